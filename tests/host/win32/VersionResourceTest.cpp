// vorta.dll and vortactl.exe carry the project's version in a Czech version resource, read back as an
// installer reads it (FRGetFileVersion), so an installer can compare them with FRCompareFilesVersion.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "vorta/FileRoutines.h"
#include "vorta/Text.h"
#include "vorta/Version.h"

namespace vorta {
namespace {

namespace fr = FileRoutines;

// Takes the full path of the loaded vorta.dll and keeps it up to and including the last slash or
// backslash, so a file name can be appended directly; a path with no separator gives npos + 1 = 0
// and thus an empty folder, which the test refuses.
std::u16string ModuleFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(::GetModuleHandleW(L"vorta.dll"), path, MAX_PATH);
  std::u16string text(reinterpret_cast<const char16_t*>(path), length);
  return text.substr(0, text.find_last_of(u"\\/") + 1);
}

TEST(VersionResource, TheDllAndTheDemoHostCarryTheProjectVersionInCzech) {
  // The fixed info packs major into the high 16 bits and minor into the low ones, and the patch
  // into the high half of the second word with a zero low half: 1.2.3 gives 0x00010002 and
  // 0x00030000.
  const std::uint32_t ms = (VORTA_VERSION_MAJOR << 16) | VORTA_VERSION_MINOR;
  const std::uint32_t ls = VORTA_VERSION_PATCH << 16;
  const std::u16string version = fr::FRFileVersionToText(ms, ls, false);
  const struct {
    const char16_t* file;
    std::uint32_t type;  // VFT_DLL, VFT_APP
    const char16_t* description;
  } cases[] = {
      {u"vorta.dll", 2, u"Sdílená knihovna aplikací Kalos, Olm a Zeb"},
      {u"vortactl.exe", 1, u"Ukázkový hostitel knihovny vorta pro příkazovou řádku"},
  };
  const std::u16string folder = ModuleFolder();
  ASSERT_FALSE(folder.empty());
  // The records are kept so that, after the loop, the two files can be compared with each other.
  fr::TFileVersionInfo records[2];
  for (int i = 0; i < 2; ++i) {
    // The file names are ASCII, so narrowing each char16_t to char keeps them readable in the
    // trace.
    SCOPED_TRACE(std::string(cases[i].file, cases[i].file + std::char_traits<char16_t>::length(cases[i].file)));
    const fr::TFileVersionInfo record = fr::FRGetFileVersion(folder + cases[i].file);
    const fr::TVSFixedFileInfo& fixed = record.fviFixedInfo;
    EXPECT_EQ(fixed.dwFileVersionMS, ms);
    EXPECT_EQ(fixed.dwFileVersionLS, ls);
    EXPECT_EQ(fixed.dwProductVersionMS, ms);
    EXPECT_EQ(fixed.dwProductVersionLS, ls);
    EXPECT_EQ(fixed.dwFileType, cases[i].type);
    EXPECT_EQ(record.fviLang, u"Czech");
    EXPECT_EQ(record.fviDesc[fr::viCompanyName], u"VORTA s.r.o.");
    EXPECT_EQ(record.fviDesc[fr::viFileDescription], cases[i].description);
    EXPECT_EQ(record.fviDesc[fr::viFileVersion], version);
    EXPECT_EQ(record.fviDesc[fr::viProductVersion], Widen(VORTA_VERSION_STRING));
    EXPECT_EQ(record.fviDesc[fr::viOriginalFilename], cases[i].file);
    records[i] = record;
  }
  // Both files carry the same version, so the comparison is expected to report them equal (0).
  EXPECT_EQ(fr::FRCompareFilesVersion(records[0], records[1]), 0);
}

}  // namespace
}  // namespace vorta
