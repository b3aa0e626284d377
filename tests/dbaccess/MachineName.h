// This machine's host name as the system reports it outside the library's own way of asking, to
// compare the library's answer with.
#pragma once

#include <string>

namespace vorta::test {

std::u16string MachineHostName();

}  // namespace vorta::test
