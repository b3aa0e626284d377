// A small host: it includes the public headers (EnumSet.h needs C++20), has start routines of its own
// beside the package's, catches an exception that the library throws, and prints what it found:
// "vorta <version> <company>".
#include <cstdio>
#include <string>

#include "vorta/DateTime.h"
#include "vorta/EnumSet.h"
#include "vorta/Exceptions.h"
#include "vorta/GlobDefs.h"
#include "vorta/Package.h"
#include "vorta/Text.h"
#include "vorta/Version.h"

static int g_started = 0;
bool Initialize() { return ++g_started == 1; }

int main() {
  if (!Initialize()) return 1;
  if (vorta::LibraryVersionText() != vorta::Widen(VORTA_VERSION_STRING)) {
    std::printf("headers %s, library %s\n", VORTA_VERSION_STRING, vorta::ToUtf8(vorta::LibraryVersionText()).c_str());
    return 1;
  }
  try {
    vorta::EncodeDate(2026, 13, 1);
    std::printf("month 13 was taken\n");
    return 1;
  } catch (const vorta::EConvertError&) {
    // Thrown in the library, caught here: the host's frames unwind with the library's.
  }
  const vorta::TPackageInfoTable* table = vorta::GetPackageInfoTable();
  if (table == nullptr || table->UnitCount < 1) return 1;
  std::printf("vorta %s %s\n", vorta::ToUtf8(vorta::LibraryVersionText()).c_str(),
              vorta::ToUtf8(vorta::GlobDefs::COMPANY_NAME).c_str());
  return 0;
}
