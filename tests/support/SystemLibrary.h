// A library every machine of the platform has, with one entry point it exports, for tests of loading.
#pragma once

#include <string>

namespace vorta::test {

struct SystemLibrary {
  std::u16string fileName;
  std::u16string entryName;
};

SystemLibrary AnySystemLibrary();

}  // namespace vorta::test
