// The Windows version table, through a version query that reports what a test asks for: every row,
// including the versions Wine cannot report (the second edition of Windows 98, ME, NT 4, unknown
// platforms) and a failing query.
#include <gtest/gtest.h>

#include "platform/System.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

// ReportedVersion takes the place of the platform's version query while a ScopedOverride holds it.
// With fail false it hands back the stored version. With fail set it records error 87 as the last
// system error and reports failure.
class ReportedVersion final : public platform::VersionQuery {
 public:
  bool Query(platform::OsVersion& v) override {
    if (fail) {
      platform::SystemErrors::Default().SetLastError(87);
      return false;
    }
    v = version;
    return true;
  }
  platform::OsVersion version;
  bool fail = false;
};

struct VersionCase {
  std::uint32_t platform, major, minor;
  std::u16string servicePack;
  TFRWinVersion expected;
  bool nt, w2000;
};

// Each row gives the platform, major and minor version, service-pack text, then the expected
// version, NT flag and 2000 flag. NT is true only for platform 2. A service pack marks 98 SE only
// when its second character is 'A', so " A " gives SE but "A" and " B" do not.
const VersionCase kVersions[] = {
    {1, 4, 0, u"", frwvWin95, false, false},
    {1, 4, 0, u" C", frwvWin95, false, false},
    {1, 4, 10, u"", frwvWin98, false, false},
    {1, 4, 10, u" A ", frwvWin98SE, false, false},
    {1, 4, 10, u"A", frwvWin98, false, false},  // the letter must be the second character
    {1, 4, 10, u" B", frwvWin98, false, false},
    {1, 4, 90, u" ", frwvWinME, false, false},
    {1, 4, 3, u"", frwvUnknown, false, false},
    {1, 5, 0, u"", frwvUnknown, false, true},
    {2, 3, 51, u"", frwvWinNT, true, false},
    {2, 4, 0, u"Service Pack 6", frwvWinNT, true, false},
    {2, 5, 0, u"", frwvWin2000, true, true},
    {2, 5, 1, u"Service Pack 3", frwvWinXP, true, true},
    {2, 5, 2, u"", frwvUnknown, true, true},  // Windows Server 2003
    {2, 6, 0, u"", frwvWinVista, true, true},
    {2, 6, 1, u"", frwvWin7, true, true},
    {2, 6, 2, u"", frwvWin8, true, true},
    {2, 6, 3, u"", frwvUnknown, true, true},
    {2, 10, 0, u"", frwvUnknown, true, true},
    {0, 3, 10, u"", frwvUnknown, false, false},  // Win32s
    {3, 5, 0, u"", frwvUnknown, false, true},    // Windows CE
    {platform::PlatformPosix, 6, 1, u"", frwvUnknown, false, false},
};

TEST(WinVersion, EveryRowOfTheTable) {
  ReportedVersion reported;
  // The override lasts until fake leaves scope. Because version is reassigned per row, the
  // expectations hold only if every routine queries again on each call.
  platform::ScopedOverride<platform::VersionQuery> fake(reported);
  for (const VersionCase& c : kVersions) {
    SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor << " '"
                                    << ToUtf8(c.servicePack) << "'");
    reported.version = {c.platform, c.major, c.minor, 0, c.servicePack};
    EXPECT_EQ(FRGetWinVersion(), c.expected);
    EXPECT_EQ(FRSystemNT(), c.nt);
    EXPECT_EQ(FRSystem2000(), c.w2000);
  }
}

// On a failed query, FRGetWinVersion answers unknown, while FRSystemNT and FRSystem2000 throw.
TEST(WinVersion, AFailedQuery) {
  ReportedVersion reported;
  reported.fail = true;
  platform::ScopedOverride<platform::VersionQuery> fake(reported);
  EXPECT_EQ(FRGetWinVersion(), frwvUnknown);
  for (auto query : {&FRSystemNT, &FRSystem2000}) {
    try {
      query();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // The expected message is the text of the recorded error 87 followed by ". ".
      EXPECT_EQ(e.Message(), EOSError(87).Message() + u". ");
    }
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
