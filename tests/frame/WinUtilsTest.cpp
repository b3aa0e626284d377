// WinUtils: the library-wide failure message, lazy library loading and lookup, and taskbar attention
// by Windows version.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Library.h"
#include "platform/System.h"
#include "platform/Windowing.h"
#include "support/SystemLibrary.h"
#include "vorta/Exceptions.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::WinUtils {
namespace {

TEST(WUCreateException, SystemTextThenTheSubject) {
  auto& errors = platform::SystemErrors::Default();
  // The last error is set through the default error source, and the expected message is built from
  // that same source's text for code 2. The test therefore holds whatever the system's wording is.
  errors.SetLastError(2);
  try {
    WUCreateException(u"soubor.ini");
    FAIL() << "no exception";
  } catch (const EOSError&) {
    // EOSError is caught before Exception, so an OS-error-class throw ends here as a failure
    // instead of falling into the general handler.
    FAIL() << "raises the general class, not the OS-error class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), errors.Text(2) + u". soubor.ini");
  }
}

// Counts what is loaded and looked up, answering from the real loader.
class CountingLoader final : public platform::LibraryLoader {
 public:
  // Each call is recorded and then passed to the real loader, so lookups and frees work on genuine
  // modules.
  platform::ModuleHandle Load(const std::u16string& name) override {
    loads.push_back(name);
    return real.Load(name);
  }
  void* Lookup(platform::ModuleHandle module, const std::string& entry) override {
    lookups.push_back(entry);
    return real.Lookup(module, entry);
  }
  void Free(platform::ModuleHandle module) override { real.Free(module); }
  std::vector<std::u16string> loads;
  std::vector<std::string> lookups;
  // This is bound when the loader is built, which is before each test installs its override.
  platform::LibraryLoader& real = platform::LibraryLoader::Default();
};

TEST(WULoadLibrary, ANonZeroHandleLoadsNothing) {
  CountingLoader loader;
  platform::ScopedOverride<platform::LibraryLoader> counting(loader);
  THandle module = 42;
  // Loading a library that does not exist would raise, so the unchanged handle and the empty load
  // list both show that a nonzero handle returns at once.
  WULoadLibrary(u"nikde-neni.dll", module);
  EXPECT_EQ(module, 42u);
  EXPECT_TRUE(loader.loads.empty());
}

TEST(WULoadLibrary, AMissingLibraryRaisesNamingItAndLeavesTheHandleZero) {
  // No override is installed here, so the default loader really fails on the missing file.
  THandle module = 0;
  try {
    WULoadLibrary(u"vorta-chybi.dll", module);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().ends_with(u". vorta-chybi.dll")) << e.what();
  }
  EXPECT_EQ(module, 0u);
}

TEST(WUGetProcAdress, ANonNullAddressLooksNothingUp) {
  CountingLoader loader;
  platform::ScopedOverride<platform::LibraryLoader> counting(loader);
  int marker = 0;
  void* address = &marker;
  WUGetProcAdress(u"Cokoliv", 0, address);
  THandle module = 0;
  // Module 0 with the missing library would force a load that raises. The non-null address must
  // therefore short-circuit before the library is touched.
  WUGetProcAdressEx(u"Cokoliv", address, u"nikde-neni.dll", module);
  EXPECT_EQ(address, &marker);
  EXPECT_EQ(module, 0u);
  EXPECT_TRUE(loader.loads.empty());
  EXPECT_TRUE(loader.lookups.empty());
}

TEST(WUGetProcAdressEx, LoadsAndLooksUpOnTheFirstCallOnly) {
  CountingLoader loader;
  platform::ScopedOverride<platform::LibraryLoader> counting(loader);
  const test::SystemLibrary library = test::AnySystemLibrary();
  THandle module = 0;
  void* address = nullptr;
  WUGetProcAdressEx(library.entryName.c_str(), address, library.fileName.c_str(), module);
  EXPECT_NE(module, 0u);
  EXPECT_NE(address, nullptr);
  // With both module and address now nonzero, the second call neither loads nor looks up, which
  // leaves one of each.
  WUGetProcAdressEx(library.entryName.c_str(), address, library.fileName.c_str(), module);
  EXPECT_EQ(loader.loads.size(), 1u);
  EXPECT_EQ(loader.lookups.size(), 1u);
  // The module loaded through the counting loader is released through it too.
  loader.Free(module);
}

TEST(WUGetProcAdress, AMissingEntryRaisesEndingInItsName) {
  CountingLoader loader;
  platform::ScopedOverride<platform::LibraryLoader> counting(loader);
  THandle module = 0;
  WULoadLibrary(test::AnySystemLibrary().fileName.c_str(), module);
  void* address = nullptr;
  try {
    WUGetProcAdress(u"ŽádnáFunkce", module, address);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().ends_with(u". ŽádnáFunkce")) << e.what();
  }
  EXPECT_EQ(address, nullptr);
  // Exactly one lookup was attempted, and it was made through the counting loader; the failure
  // left the address null.
  ASSERT_EQ(loader.lookups.size(), 1u);
  EXPECT_EQ(loader.lookups[0], ToAnsi(u"ŽádnáFunkce"));  // looked up in the ANSI code page
  loader.Free(module);
}

// Records the window calls and answers them as a real system would for a live window.
class RecordingWindowing final : public platform::Windowing {
 public:
  // Both calls report success, so any false result from WinUtils comes from its version choice and
  // not from the window calls.
  bool SetExtendedStyle(platform::WindowHandle window, std::uint32_t style) override {
    styles.emplace_back(window, style);
    return true;
  }
  bool Flash(platform::WindowHandle window, std::uint32_t flags, std::uint32_t count) override {
    flashes.push_back({window, flags, count});
    return true;
  }
  // These two are never reached by these tests. They return no window and a failed post.
  platform::WindowHandle FindTopLevel(const std::u16string&, const std::u16string*) override { return 0; }
  bool Post(platform::WindowHandle, std::uint32_t) override { return false; }
  struct FlashCall {
    platform::WindowHandle window;
    std::uint32_t flags, count;
  };
  std::vector<std::pair<platform::WindowHandle, std::uint32_t>> styles;
  std::vector<FlashCall> flashes;
};

class FixedVersion final : public platform::VersionQuery {
 public:
  // The query always succeeds with whatever version holds, and each case sets it before calling.
  bool Query(platform::OsVersion& v) override {
    v = version;
    return true;
  }
  platform::OsVersion version;
};

TEST(WUFlashWindow, FlashesOnXpVistaAndSevenOnly) {
  struct Case {
    const char* name;
    std::uint32_t platform, major, minor;
    bool flashes;
  };
  // Platform 1 is used only for Windows 98 and 2 for the NT line, and each case passes major and
  // minor.
  const Case cases[] = {{"Windows 98", 1, 4, 10, false}, {"Windows 2000", 2, 5, 0, false},
                        {"Windows XP", 2, 5, 1, true},   {"Windows Vista", 2, 6, 0, true},
                        {"Windows 7", 2, 6, 1, true},    {"Windows 8", 2, 6, 2, false},
                        {"Windows 10", 2, 10, 0, false}};
  FixedVersion version;
  platform::ScopedOverride<platform::VersionQuery> fakeVersion(version);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder per case keeps each case's style and flash counts separate.
    RecordingWindowing windows;
    platform::ScopedOverride<platform::Windowing> recording(windows);
    version.version = {c.platform, c.major, c.minor, 0, u""};
    EXPECT_EQ(WUFlashWindow(0x1234), c.flashes);
    // WUShowInTaskbar sets the style whatever the version, then returns the same flash result as
    // WUFlashWindow.
    EXPECT_EQ(WUShowInTaskbar(0x5678), c.flashes);
    ASSERT_EQ(windows.styles.size(), 1u);
    EXPECT_EQ(windows.styles[0].first, 0x5678u);
    EXPECT_EQ(windows.styles[0].second, 0x40000u);  // exactly WS_EX_APPWINDOW
    if (c.flashes) {
      // One flash comes from each call, and only the first, from WUFlashWindow on 0x1234, has its
      // flags and count checked.
      ASSERT_EQ(windows.flashes.size(), 2u);
      EXPECT_EQ(windows.flashes[0].window, 0x1234u);
      EXPECT_EQ(windows.flashes[0].flags, 15u);
      EXPECT_EQ(windows.flashes[0].count, 0u);
    } else {
      EXPECT_TRUE(windows.flashes.empty());
    }
  }
}

}  // namespace
}  // namespace vorta::WinUtils
