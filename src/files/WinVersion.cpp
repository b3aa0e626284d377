// Which Windows the program runs on, from the version the system reports.
#include "platform/System.h"
#include "vorta/FileRoutines.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

// Asks the platform for the version. A failed query goes to WinUtils::WUCreateException with empty
// text, so FRSystemNT and FRSystem2000 never read a version the query did not fill.
platform::OsVersion QueryOrRaise() {
  platform::OsVersion v;
  if (!platform::Use<platform::VersionQuery>().Query(v)) WinUtils::WUCreateException(u"");
  return v;
}

// Every platform id below PlatformPosix counts as Windows, whichever family it is.
bool IsWindows(const platform::OsVersion& v) { return v.platformId < platform::PlatformPosix; }

}  // namespace

bool FRSystemNT() { return QueryOrRaise().platformId == platform::PlatformWinNT; }

bool FRSystem2000() {
  const platform::OsVersion v = QueryOrRaise();
  // Five and above passes, so 5.0, 5.1 and 6.x all give true.
  return IsWindows(v) && v.major >= 5;
}

// Unlike the two checks above, a failed query here gives frwvUnknown rather than going to
// WUCreateException.
TFRWinVersion FRGetWinVersion() {
  platform::OsVersion v;
  if (!platform::Use<platform::VersionQuery>().Query(v)) return frwvUnknown;
  if (v.platformId == platform::PlatformWin9x && v.major == 4) {
    switch (v.minor) {
      case 0:
        return frwvWin95;
      case 10:
        // The second edition of Windows 98 says " A " in its service-pack text.
        return v.servicePack.size() >= 2 && v.servicePack[1] == u'A' ? frwvWin98SE : frwvWin98;
      case 90:
        return frwvWinME;
      default:
        return frwvUnknown;
    }
  }
  if (v.platformId == platform::PlatformWinNT) {
    // Every NT with major 4 or lower is one value. Versions past 6.2, for example 6.3 or 10.0,
    // fall through to frwvUnknown.
    if (v.major <= 4) return frwvWinNT;
    if (v.major == 5 && v.minor == 0) return frwvWin2000;
    if (v.major == 5 && v.minor == 1) return frwvWinXP;
    if (v.major == 6 && v.minor == 0) return frwvWinVista;
    if (v.major == 6 && v.minor == 1) return frwvWin7;
    if (v.major == 6 && v.minor == 2) return frwvWin8;
  }
  return frwvUnknown;
}

}  // namespace vorta::FileRoutines
