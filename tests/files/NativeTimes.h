// Setting a file's or folder's last-write time through the system itself, not through the library,
// for times the library refuses to set (outside 1980 to 2107): as local time, as a program or an
// archive tool would have set it.
#pragma once

#include <filesystem>

namespace vorta::test {

struct LocalStamp {
  int year, month, day, hour, minute, second;
};

// False when the system refuses.
bool SetLastWriteLocal(const std::filesystem::path& path, const LocalStamp& stamp);

}  // namespace vorta::test
