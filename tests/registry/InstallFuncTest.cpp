// InstallFunc's LoadRegistryString against the real registry (Wine's under test) in a private key,
// what it answers off Windows, and BrowseForFolderUn's Browse through a scripted folder dialog: the
// root and the preselected folder it asks for, and what it does with the answer.
#include <gtest/gtest.h>

#include "registry/RegistryTestKey.h"
#include "registry/Units.h"
#include "support/ScriptedUserInterface.h"
#include "vorta/BrowseForFolderUn.h"
#include "vorta/Exceptions.h"
#include "vorta/InstallFunc.h"
#include "vorta/Package.h"
#include "platform/Files.h"

namespace vorta::InstallFunc {
namespace {

using test::HasRegistry;

// The value read, or what was raised ("ERegistryException: <message>").
std::u16string Loaded(const std::u16string& root, const std::u16string& key, const std::u16string& name) {
  // The catch clauses are tried in order, so a registry error gets its own prefix and any other
  // Exception gets the general prefix.
  try {
    return LoadRegistryString(root, key, name);
  } catch (const ERegistryException& e) {
    return u"ERegistryException: " + e.Message();
  } catch (const Exception& e) {
    return u"Exception: " + e.Message();
  }
}

// Each unit must appear exactly once in the package table with its own init and finalization
// routines, and its lifetime must have been started exactly once.
TEST(InstallerUnits, ArePackageUnitsStartedWithIt) {
  struct Unit {
    std::u16string name;
    void (*init)();
    void (*fini)();
    frame::UnitLifetime& lifetime;
  };
  const Unit units[] = {
      {u"InstallFunc", &initialization, &Finalization, Lifetime()},
      {u"BrowseForFolderUn", &BrowseForFolderUn::initialization, &BrowseForFolderUn::Finalization,
       BrowseForFolderUn::Lifetime()},
  };
  const TPackageInfoTable* table = GetPackageInfoTable();
  for (const Unit& unit : units) {
    SCOPED_TRACE(ToUtf8(unit.name));
    int found = 0;
    for (int i = 0; i < table->UnitCount; ++i) {
      // The table's name is turned into a u16string so that the text is compared rather than the
      // pointer.
      if (std::u16string(table->Units[i].Name) != unit.name) continue;
      ++found;
      EXPECT_EQ(table->Units[i].Init, unit.init);
      EXPECT_EQ(table->Units[i].FInit, unit.fini);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(unit.lifetime.StartCount(), 1);  // the test main started the package once
  }
}

TEST(EExitException, IsTheGeneralExceptionWithItsMessage) {
  try {
    throw EExitException(u"Instalace přerušena");
  } catch (const Exception& e) {
    // Caught through the base class, the object keeps its dynamic type and its message.
    EXPECT_NE(dynamic_cast<const EExitException*>(&e), nullptr);
    EXPECT_EQ(e.Message(), u"Instalace přerušena");
  }
}

// Runs only where there is no registry; there every root, key and value name, empty ones included,
// gives the empty text.
TEST(LoadRegistryStringOffWindows, AnswersEmptyForEveryKey) {
  if (HasRegistry()) GTEST_SKIP() << "this system has a registry";
  const std::u16string keys[] = {u"", u"Software", u"\\Software\\Vorta", u"SYSTEM\\CurrentControlSet"};
  for (const std::u16string& key : keys) {
    SCOPED_TRACE(ToUtf8(key));
    EXPECT_EQ(Loaded(u"HKEY_LOCAL_MACHINE", key, u"RootDirectory"), u"");
    EXPECT_EQ(Loaded(u"HKEY_CURRENT_USER", key, u""), u"");
  }
}

class LoadRegistryStringKey : public test::RegistryTestKey {
 protected:
  void SetUp() override {
    RegistryTestKey::SetUp();
    // The base fixture skips when there is no registry; nothing is created in that case.
    if (IsSkipped()) return;
    Make(key_ + u"\\Server", {{u"RootDirectory", u"C:\\Program Files\\Firebird\\"},
                              {u"", u"výchozí"},
                              {u"Název", u"Účetnictví"},
                              {u"Prázdná", u""}});
    platform::RegistryKey key;
    ASSERT_EQ(platform::Use<platform::Registry>().OpenKey(root_, key_ + u"\\Server", platform::regaccess::AllAccess,
                                                          key),
              0u);
    // Port is stored as a number, not a string, for the data-type error test below.
    platform::Use<platform::Registry>().WriteInteger(key.get(), u"Port", 3050);
  }
};

TEST_F(LoadRegistryStringKey, AnswersTheValueOrEmptyText) {
  const std::u16string server = key_ + u"\\Server";
  struct Case {
    const char* what;
    std::u16string root, key, name, expected;
  };
  // Root names must match exactly: an abbreviation, a different case, a trailing blank or an empty
  // root give the empty text. Value names match in any case. The two length cases exceed the
  // registry's limits, 16383 characters for a value name and 255 for a key name, and also give the
  // empty text instead of failing.
  const Case cases[] = {
      {"existing value", u"HKEY_CURRENT_USER", server, u"RootDirectory", u"C:\\Program Files\\Firebird\\"},
      {"Czech name and text", u"HKEY_CURRENT_USER", server, u"Název", u"Účetnictví"},
      {"value names in any case", u"HKEY_CURRENT_USER", server, u"ROOTDIRECTORY", u"C:\\Program Files\\Firebird\\"},
      {"default value", u"HKEY_CURRENT_USER", server, u"", u"výchozí"},
      {"empty value", u"HKEY_CURRENT_USER", server, u"Prázdná", u""},
      {"leading backslash", u"HKEY_CURRENT_USER", u"\\" + server, u"RootDirectory", u"C:\\Program Files\\Firebird\\"},
      {"missing value", u"HKEY_CURRENT_USER", server, u"Chybí", u""},
      {"missing key", u"HKEY_CURRENT_USER", key_ + u"\\Chybí", u"RootDirectory", u""},
      {"missing parent", u"HKEY_CURRENT_USER", key_ + u"\\Chybí\\Server", u"RootDirectory", u""},
      {"root outside the table", u"HKEY_LOCAL", server, u"RootDirectory", u""},
      {"abbreviated root", u"HKCU", server, u"RootDirectory", u""},
      {"root in another case", u"hkey_current_user", server, u"RootDirectory", u""},
      {"root with a blank", u"HKEY_CURRENT_USER ", server, u"RootDirectory", u""},
      {"empty root", u"", server, u"RootDirectory", u""},
      {"value name longer than the registry allows", u"HKEY_CURRENT_USER", server, std::u16string(16384, u'n'), u""},
      {"key name longer than the registry allows", u"HKEY_CURRENT_USER", key_ + u"\\" + std::u16string(300, u'k'),
       u"RootDirectory", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(ToUtf8(Loaded(c.root, c.key, c.name)), ToUtf8(c.expected));
  }
}

TEST_F(LoadRegistryStringKey, ANumberRaisesTheRegistryErrorNamingIt) {
  // Reading a number as a string raises ERegistryException, and its message names the value.
  EXPECT_EQ(Loaded(u"HKEY_CURRENT_USER", key_ + u"\\Server", u"Port"),
            u"ERegistryException: Neplatný datový typ hodnoty 'Port'");
}

TEST_F(LoadRegistryStringKey, DoubledBackslashesAnswerWhatTheRegistryFinds) {
  // The system decides whether an empty level between two backslashes names anything; the routine
  // answers the value where the key opens and the empty text where it does not, and never fails.
  const std::u16string doubled = key_ + u"\\\\Server";
  platform::RegistryKey key;
  // Opens the doubled path directly to learn what the system does with it, and the expectation
  // follows from that.
  const bool opens = platform::Use<platform::Registry>().OpenKey(root_, doubled, platform::regaccess::Read, key) == 0;
  EXPECT_EQ(ToUtf8(Loaded(u"HKEY_CURRENT_USER", doubled, u"RootDirectory")),
            opens ? "C:\\Program Files\\Firebird\\" : "");
}

}  // namespace
}  // namespace vorta::InstallFunc

namespace vorta::BrowseForFolderUn {
namespace {

using Operation = test::ScriptedUserInterface::Operation;

// Browse asks the dialog for the folder's drive part as root (by the platform's path rules: drive
// letters and "\" on Windows, "/" elsewhere) and the folder itself as the preselection.
TEST(Browse, RootsTheDialogAtTheFoldersDrive) {
  struct Case {
    const char* what;
    std::u16string folder, windowsRoot, posixRoot;
  };
  const Case cases[] = {
      {"folder on a drive", u"D:\\Work", u"D:", u""},
      {"drive's root", u"C:\\", u"C:", u""},
      {"drive alone", u"E:", u"E:", u""},
      {"drive in lower case", u"e:\\data", u"e:", u""},
      {"Czech folder", u"C:\\Účetnictví\\Data", u"C:", u""},
      {"UNC path", u"\\\\server\\share\\Data", u"\\\\server\\share", u""},
      {"UNC share alone", u"\\\\server\\share", u"\\\\server\\share", u""},
      {"network path with slashes", u"//server/share/Data", u"", u"//server/share"},
      {"relative path", u"Data\\Zálohy", u"", u""},
      {"empty folder", u"", u"", u""},
      {"absolute path without a drive", u"\\Data", u"", u""},
      {"absolute Linux path", u"/srv/data", u"", u""},
  };
  // Where the file system has drives, the Windows roots are expected; otherwise the POSIX roots
  // are.
  const bool windowsRules = platform::Use<platform::FileSystem>().HasDrives();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new scripted interface, installed as the user interface only for that
    // case's scope.
    test::ScriptedUserInterface ui;
    platform::ScopedOverride<platform::UserInterface> use(ui);
    // The script cancels, so Browse must answer false and leave the folder exactly as it was.
    ui.CancelFolder();
    std::u16string folder = c.folder;
    EXPECT_FALSE(Browse(folder, u"Vyberte adresář"));
    EXPECT_EQ(ToUtf8(folder), ToUtf8(c.folder));
    // Exactly one folder dialog must be requested; on failure the transcript shows every call that
    // was made.
    const auto calls = ui.Calls(Operation::SelectFolder);
    ASSERT_EQ(calls.size(), 1u) << ui.Transcript();
    EXPECT_EQ(ToUtf8(calls[0].caption), "Vyberte adresář");
    EXPECT_EQ(ToUtf8(calls[0].root), ToUtf8(windowsRules ? c.windowsRoot : c.posixRoot));
    EXPECT_EQ(ToUtf8(calls[0].preselect), ToUtf8(c.folder));
    ui.VerifyScriptUsed();
  }
}

TEST(BrowseOffWindows, ShowsNoDialogAndAnswersFalse) {
  if (platform::Use<platform::FileSystem>().HasDrives()) GTEST_SKIP() << "this system has a folder dialog";
  // Each start is copied into the loop variable, and folder gets its own copy, so a change by
  // Browse would show up in the comparison.
  for (const std::u16string start : {u"/srv/data", u"", u"relativní/složka"}) {
    std::u16string folder = start;
    EXPECT_FALSE(Browse(folder, u"Vyberte adresář"));
    EXPECT_EQ(ToUtf8(folder), ToUtf8(start));
  }
}

TEST(Browse, StoresTheConfirmedFolderOnly) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> use(ui);
  // The two answers are used in order: the first Browse gets the chosen folder and the second one
  // is cancelled.
  ui.ChooseFolder(u"D:\\Nová složka").CancelFolder();
  std::u16string folder = u"D:\\Work";
  EXPECT_TRUE(Browse(folder, u""));
  EXPECT_EQ(ToUtf8(folder), "D:\\Nová složka");
  // A cancel leaves the folder from the earlier confirmed choice unchanged.
  EXPECT_FALSE(Browse(folder, u""));
  EXPECT_EQ(ToUtf8(folder), "D:\\Nová složka");
  ui.VerifyScriptUsed();
}

}  // namespace
}  // namespace vorta::BrowseForFolderUn
