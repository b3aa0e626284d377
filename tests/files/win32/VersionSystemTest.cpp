// The library's own reader of version resources against the system's: for each file the build makes,
// GetFileVersionInfoW and VerQueryValueW on one side, the reader on the file's bytes on the other,
// asked the same paths, must give the same values. Of several languages the reader takes the one of the
// locale variables this process was started with, as the Linux build does: the system's choice, by the
// locale Wine took from the same variables, must be the same resource.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "files/VersionFixtures.h"
#include "platform/PeVersionResource.h"
#include "platform/ResourceLanguage.h"
#include "vorta/Text.h"

namespace vorta::platform {
namespace {

struct Answer {
  bool found = false;
  std::string bytes;  // for text, the UTF-16 up to the first zero character
};

std::string TextBytes(const char* data, std::size_t characters) {
  std::string bytes;
  for (std::size_t i = 0; i < characters && (data[2 * i] || data[2 * i + 1]); ++i) bytes.append(data + 2 * i, 2);
  return bytes;
}

Answer System(std::vector<char>& block, const std::u16string& path, bool text) {
  Answer a;
  void* value = nullptr;
  UINT length = 0;
  a.found = ::VerQueryValueW(block.data(), reinterpret_cast<const wchar_t*>(path.c_str()), &value, &length) != FALSE;
  if (a.found) {
    a.bytes = text ? TextBytes(static_cast<const char*>(value), length)
                   : std::string(static_cast<const char*>(value), length);
  }
  return a;
}

Answer Ours(const std::string& block, const std::u16string& path, bool text) {
  Answer a;
  VersionValue value;
  a.found = QueryVersionValue(std::as_bytes(std::span<const char>(block.data(), block.size())), path, value);
  if (a.found) {
    const auto* data = reinterpret_cast<const char*>(value.bytes.data());
    a.bytes = text ? TextBytes(data, value.bytes.size() / 2) : std::string(data, value.bytes.size());
  }
  return a;
}

TEST(VersionReaderAgainstSystem, SameValuesForEveryFixture) {
  if (!test::VersionFixturesBuilt()) GTEST_SKIP() << "the build made no version fixtures";
  const std::u16string tables[] = {u"040504E2", u"040504e2", u"040904B0", u"040704E4", u"041B04E2", u"000004B0"};
  const LanguagePreference preference = PreferenceOfLocales(
      {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LC_CTYPE"), std::getenv("LANG")});
  for (const char16_t* name : {u"vercs.dll", u"vermulti.dll", u"vernostr.exe", u"verpart.dll", u"vernolang.dll",
                               u"verlangs.dll", u"verlangsub.dll", u"verlangneu.dll"}) {
    SCOPED_TRACE(ToUtf8(name));
    const std::u16string file = test::VersionFixture(name);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(reinterpret_cast<const wchar_t*>(file.c_str()), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> system(size);
    ASSERT_TRUE(::GetFileVersionInfoW(reinterpret_cast<const wchar_t*>(file.c_str()), 0, size, system.data()));
    const std::vector<char> bytes = [&] {
      const std::string image = test::ReadFileBytes(file);
      return std::vector<char>(image.begin(), image.end());
    }();
    std::string ours;
    ASSERT_EQ(ReadVersionResource(std::as_bytes(std::span<const char>(bytes)), preference, ours),
              VersionResourceStatus::Found);

    std::vector<std::pair<std::u16string, bool>> paths = {
        {u"\\", false}, {u"\\VarFileInfo\\Translation", false}, {u"\\VarFileInfo\\Nothing", false},
        {u"\\StringFileInfo\\Nothing\\CompanyName", true}};
    for (const std::u16string& table : tables) {
      for (std::u16string_view key : {u"CompanyName", u"FileDescription", u"FileVersion", u"ProductName", u"Comments",
                                      u"companyname", u"LegalCopyright"}) {
        paths.emplace_back(u"\\StringFileInfo\\" + table + u"\\" + std::u16string(key), true);
      }
    }
    int found = 0;
    for (const auto& [path, text] : paths) {
      SCOPED_TRACE(ToUtf8(path));
      const Answer expected = System(system, path, text);
      const Answer actual = Ours(ours, path, text);
      EXPECT_EQ(actual.found, expected.found);
      EXPECT_EQ(actual.bytes, expected.bytes);
      found += expected.found;
    }
    EXPECT_GE(found, 2);  // the fixed record and the translation at least
  }
}

}  // namespace
}  // namespace vorta::platform
