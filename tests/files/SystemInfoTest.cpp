// The system, disk and special-folder routines' own logic, in both builds: the error box after a failed
// open, which drive the disk queries ask under the Windows drive rules (a file system that keeps to
// them on Linux too), the drives of a kind, the special folders' identifiers, and the shared data
// folder of an application created in a private folder. The disks and folders the real systems answer
// are tested in win32/ and posix/.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "platform/Disks.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/ForwardingFileSystem.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

namespace fs = std::filesystem;
using platform::ScopedOverride;

// ---- The error box ------------------------------------------------------------------------------------

// A host whose main-window query touches the last error, as any system call may.
class ErrorTouchingUi final : public platform::UserInterface {
 public:
  // The wrapped host is held by reference, so it must outlive this object; every call except
  // MainWindow passes straight through to it.
  explicit ErrorTouchingUi(test::ScriptedUserInterface& inner) : inner_(inner) {}
  int ShowMessageBox(platform::WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                     std::uint32_t flags) override {
    return inner_.ShowMessageBox(owner, text, caption, flags);
  }
  void SetCursor(platform::ScreenCursor cursor) override { inner_.SetCursor(cursor); }
  std::u16string ApplicationTitle() override { return inner_.ApplicationTitle(); }
  platform::WindowHandle MainWindow() override {
    // Setting the last error before answering means anything that asks for the main window
    // overwrites the error a caller has not yet read.
    platform::Use<platform::SystemErrors>().SetLastError(5);
    return inner_.MainWindow();
  }
  void ShowMessage(const std::u16string& text) override { inner_.ShowMessage(text); }
  void ErrorDialog(const std::u16string& text) override { inner_.ErrorDialog(text); }
  platform::ModalResult ShowModalForm(platform::FormDescription& form) override { return inner_.ShowModalForm(form); }
  bool SelectFolder(const std::u16string& caption, const std::u16string& root, const std::u16string& preselect,
                    std::u16string& chosen) override {
    return inner_.SelectFolder(caption, root, preselect, chosen);
  }

 private:
  test::ScriptedUserInterface& inner_;
};

// The box must still show error 2 from the failed open, although MainWindow sets error 5 while the
// box is being built; so the routine has to take the error before it asks for the owner window, or
// keep it across that query.
TEST(SystemErrorBox, TheLastErrorOfAFailedOpen) {
  test::ScriptedUserInterface ui;
  ui.mainWindow = 0x4321;
  ui.AnswerMessageBox(platform::mb::IdOk);
  ErrorTouchingUi host(ui);
  ScopedOverride<platform::UserInterface> use(host);
  test::TempDir dir;
  ASSERT_EQ(FRGetFileSize(dir.File(u"chybí.txt")), -1);  // a missing file: error 2 on either system

  FRShowSystemError(u"Soubor nelze otevřít.");

  // The system's own text for error 2 is checked to be non-empty, so the expected message below
  // really includes it.
  const std::u16string systemText = platform::SystemErrors::Default().Text(2);
  EXPECT_FALSE(systemText.empty());
  ASSERT_EQ(ui.Calls().size(), 1u) << ui.Transcript();
  const auto& box = ui.Calls()[0];
  EXPECT_EQ(box.operation, test::ScriptedUserInterface::Operation::MessageBox);
  EXPECT_EQ(ToUtf8(box.text), ToUtf8(u"Soubor nelze otevřít.\rChyba číslo: 2 " + systemText));
  EXPECT_EQ(box.caption, u"Chyba");
  EXPECT_EQ(box.flags, platform::mb::Ok | platform::mb::IconError);
  // The owner is the main window, 0x4321, that the scripted interface gave through the touching
  // host.
  EXPECT_EQ(box.owner, 0x4321u);
  // This fails if the scripted OK answer was never consumed, that is, if no box was shown.
  ui.VerifyScriptUsed();
}

// ---- Disks under the Windows drive rules -------------------------------------------------------------

class WindowsRules final : public test::ForwardingFileSystem {
 public:
  // The backslash delimiter and the drive letters make the disk routines follow the Windows rules
  // on Linux too.
  char16_t PathDelimiter() override { return u'\\'; }
  bool HasDrives() override { return true; }
  // Each path asked is recorded, and it is looked up by its first character alone, so "C:\" finds
  // the "C" entry. A letter with no entry answers NoRootDir.
  platform::DriveType DriveTypeOf(const std::u16string& path) override {
    asked.push_back(path);
    const auto it = types.find(path.substr(0, 1));
    return it == types.end() ? platform::DriveType::NoRootDir : it->second;
  }
  std::map<std::u16string, platform::DriveType> types;
  std::vector<std::u16string> asked;
};

// Answers for any drive asked; exactly 1.5 times as much free as total, as no real disk answers.
class RecordingDisks final : public platform::Disks {
 public:
  // Each root asked is recorded. With known set, the free space is 1.5e12 and the total is 1e12,
  // so a result shows which field the routine took. With known cleared, the query fails as an
  // absent drive would.
  bool Space(const std::u16string& where, platform::DiskSpace& space) override {
    asked.push_back(where);
    if (!known) return false;
    space = {1'500'000'000'000, 1'000'000'000'000};
    return true;
  }
  // The volume query always fails, so FRGetDiskVolume can only take its error path here.
  bool Volume(const std::u16string&, std::u16string&, std::u16string&) override { return false; }
  std::vector<std::u16string> asked;
  bool known = true;
};

// The overrides are declared after the fakes they install, so they are built after them and
// removed before the fakes are destroyed.
class DiskRules : public ::testing::Test {
 protected:
  WindowsRules files;
  RecordingDisks disks;
  ScopedOverride<platform::FileSystem> useFiles{files};
  ScopedOverride<platform::Disks> useDisks{disks};
};

// Only an Exception carrying the unknown-disk message passes. Any other exception type escapes the
// lambda and fails the test.
void ExpectUnknownDisk(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Neznámý disk!");
  }
}

// Whatever the form of the path, exactly one root is asked, built from the upper-cased letter plus
// ":\". For example, "z:relative\x" asks "Z:\" although the path is relative to that drive.
TEST_F(DiskRules, FreeSpaceAsksTheDriveOfThePath) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"c:\\temp\\x.dat", u"C:\\"}, {u"C:", u"C:\\"}, {u"z:relative\\x", u"Z:\\"}, {u"A:\\", u"A:\\"}};
  for (const auto& [path, root] : cases) {
    SCOPED_TRACE(ToUtf8(path));
    disks.asked.clear();
    EXPECT_EQ(FRGetDiskFreeSpace(path), 1'500'000'000'000);
    EXPECT_EQ(disks.asked, std::vector<std::u16string>{root});
  }
}

// Only the first character counts, so "d" and "d:\anything\at\all" both ask "D:\".
TEST_F(DiskRules, SizeAsksTheDriveOfTheFirstCharacter) {
  for (const char16_t* drive : {u"d", u"D", u"D:", u"d:\\anything\\at\\all"}) {
    SCOPED_TRACE(ToUtf8(drive));
    disks.asked.clear();
    EXPECT_EQ(FRGetDiskSize(drive), 1'000'000'000'000);
    EXPECT_EQ(disks.asked, std::vector<std::u16string>{u"D:\\"});
  }
}

// These paths start with no drive letter: they are empty, relative, UNC or root-relative, or they
// start with a digit, with '@' or '[' (the characters on either side of A–Z), or with a non-ASCII
// letter. Each is rejected before any disk is asked.
TEST_F(DiskRules, PathsWithoutADriveLetterAreUnknownDisks) {
  const char16_t* paths[] = {u"",      u"temp\\x.dat", u"\\\\server\\share\\x", u"\\", u"\\\\",
                             u"1:\\x", u"@:\\x",       u"[:\\x",                u"č:\\x", u"\\temp\\x.dat"};
  for (const char16_t* path : paths) {
    SCOPED_TRACE(ToUtf8(path));
    ExpectUnknownDisk([&] { FRGetDiskFreeSpace(path); });
  }
  // For the size query, the same rule applies to the first character alone.
  for (const char16_t* drive : {u"", u"\\\\server", u"5", u"@", u"\\"}) {
    SCOPED_TRACE(ToUtf8(drive));
    ExpectUnknownDisk([&] { FRGetDiskSize(drive); });
  }
  EXPECT_TRUE(disks.asked.empty());
}

// A letter that is accepted but whose query fails gives the same message as a bad path. Each
// routine asks exactly once, "Q:\" both times.
TEST_F(DiskRules, ADriveThatDoesNotAnswerIsUnknown) {
  disks.known = false;
  ExpectUnknownDisk([] { FRGetDiskFreeSpace(u"Q:\\data"); });
  ExpectUnknownDisk([] { FRGetDiskSize(u"Q"); });
  EXPECT_EQ(disks.asked, (std::vector<std::u16string>{u"Q:\\", u"Q:\\"}));
}

TEST_F(DiskRules, AFailedVolumeQueryRaisesWithTheSystemsText) {
  std::u16string label = u"před", fileSystem = u"před";
  // The fake volume query sets no error itself, so the test sets error 3 so that the expected
  // system text is known.
  platform::SystemErrors::Default().SetLastError(3);
  try {
    FRGetDiskVolume(u"Q:\\", label, fileSystem);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message is the system-error text for 3 followed by ". ".
    EXPECT_EQ(e.Message(), EOSError(3).Message() + u". ");
  }
  // On failure, both output strings keep the values they had before the call.
  EXPECT_EQ(label, u"před");
  EXPECT_EQ(fileSystem, u"před");
}

// The map's order does not matter. The routine asks each root from "A:\" to "Z:\" in turn, so
// matches come out alphabetically.
TEST_F(DiskRules, DrivesOfAKindInAlphabeticalOrder) {
  files.types = {{u"C", platform::DriveType::Fixed},
                 {u"E", platform::DriveType::CdRom},
                 {u"D", platform::DriveType::CdRom},
                 {u"Z", platform::DriveType::Remote}};
  TStringList list;
  list.Add(u"předtím");
  // With false, the existing line "předtím" is kept, and the matching letters follow it.
  FRFindDrives(list, false, dtCDRom);
  EXPECT_EQ(list.Text(), u"předtím\r\nD\r\nE\r\n");
  ASSERT_EQ(files.asked.size(), 26u);
  EXPECT_EQ(files.asked.front(), u"A:\\");
  EXPECT_EQ(files.asked.back(), u"Z:\\");

  // With true, the list is cleared first.
  FRFindDrives(list, true, dtRemote);
  EXPECT_EQ(list.Text(), u"Z\r\n");
  // Here 22 equals the 26 letters minus the 4 with entries, so dtErr matches exactly the letters
  // that answer NoRootDir.
  FRFindDrives(list, true, dtErr);
  EXPECT_EQ(list.Count(), 22);
  // A kind value that matches no drive leaves the cleared list empty.
  FRFindDrives(list, true, 9);
  EXPECT_EQ(list.Count(), 0);
}

// ---- Special folders ------------------------------------------------------------------------------------

class RecordingFolders final : public platform::SpecialFolders {
 public:
  // The answer carries the identifier after "#", so a returned path shows which identifier was
  // asked. An empty answer makes the query fail.
  bool Path(std::int32_t csidl, std::u16string& path) override {
    asked.push_back(csidl);
    if (answer.empty()) return false;
    path = answer + u"#" + IntToStr(csidl);
    return true;
  }
  std::vector<std::int32_t> asked;
  std::u16string answer = u"složka";
};

TEST(SpecialFolders, EachValueAsksItsFolderIdentifier) {
  RecordingFolders folders;
  ScopedOverride<platform::SpecialFolders> use(folders);
  const std::pair<TFRSpecialFolder, std::int32_t> cases[] = {{frsfPersonal, 5},
                                                             {frsfCommonAppdata, 35},
                                                             {frsfLocalAppdata, 28},
                                                             {frsfProgramFiles, 38},
                                                             {frsfCommonDocuments, 46}};
  for (const auto& [folder, id] : cases) {
    SCOPED_TRACE(id);
    folders.asked.clear();
    EXPECT_EQ(FRGetSpecialFolderPath(folder), u"složka#" + IntToStr(id));
    EXPECT_EQ(folders.asked, std::vector<std::int32_t>{id});
  }
  folders.asked.clear();
  // Values outside the known special folders give "" without asking the system at all.
  EXPECT_EQ(FRGetSpecialFolderPath(static_cast<TFRSpecialFolder>(5)), u"");
  EXPECT_EQ(FRGetSpecialFolderPath(static_cast<TFRSpecialFolder>(255)), u"");
  EXPECT_TRUE(folders.asked.empty());
}

TEST(SpecialFolders, SystemFolderIsProgramFilesWhateverTheArgument) {
  RecordingFolders folders;
  ScopedOverride<platform::SpecialFolders> use(folders);
  // Every argument, including the int extremes, asks identifier 38 and nothing else.
  for (const std::int32_t argument : {0, 5, 38, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(argument);
    EXPECT_EQ(GetSystemFolder(argument), u"složka#38");
  }
  // Once the folder query fails, both routines return "" rather than raising.
  folders.answer.clear();
  EXPECT_EQ(GetSystemFolder(0), u"");
  EXPECT_EQ(FRGetSpecialFolderPath(frsfPersonal), u"");
}

// ---- The shared data folder ----------------------------------------------------------------------------

class CountingFolders final : public test::ForwardingFileSystem {
 public:
  // Each created path is recorded, and the call is forwarded, so the folders really appear in the
  // temporary directory.
  bool CreateFolder(const std::u16string& path) override {
    created.push_back(path);
    return ForwardingFileSystem::CreateFolder(path);
  }
  std::vector<std::u16string> created;
};

class FixedFolder final : public platform::SpecialFolders {
 public:
  explicit FixedFolder(std::u16string path) : path_(std::move(path)) {}
  bool Path(std::int32_t csidl, std::u16string& path) override {
    // Only identifier 46, the shared-documents folder in the table above, is answered, and an
    // empty path counts as a failure.
    if (csidl != 46 || path_.empty()) return false;
    path = path_;
    return true;
  }

 private:
  std::u16string path_;
};

class CommonDocFolder : public ::testing::Test {
 protected:
  // The delimiter comes from the installed file system, so the expected paths follow whichever
  // build runs.
  std::u16string Delimiter() { return {platform::Use<platform::FileSystem>().PathDelimiter()}; }
  test::TempDir dir;
  CountingFolders files;
  ScopedOverride<platform::FileSystem> useFiles{files};
};

TEST_F(CommonDocFolder, CreatedOnceAndReturnedWithoutADelimiter) {
  FixedFolder folders(dir.Path().u16string());
  ScopedOverride<platform::SpecialFolders> use(folders);
  const std::u16string d = Delimiter();
  const std::u16string expected = dir.Path().u16string() + d + u"VORTA" + d + u"Olm";

  EXPECT_EQ(FRGetCommonDocFolder(GlobDefs::iaOLM), expected);
  EXPECT_TRUE(fs::is_directory(fs::path(expected)));
  // Both levels are missing on the first call, so two folders are created. The returned path has
  // no trailing delimiter.
  EXPECT_EQ(files.created.size(), 2u);  // VORTA, then Olm

  files.created.clear();
  // A second call finds both levels present and creates nothing.
  EXPECT_EQ(FRGetCommonDocFolder(GlobDefs::iaOLM), expected);
  EXPECT_TRUE(files.created.empty());

  // VORTA already exists, so only the application's leaf folder is created.
  EXPECT_EQ(FRGetCommonDocFolder(GlobDefs::iaNedef), dir.Path().u16string() + d + u"VORTA" + d + u"Neznámá aplikace");
  EXPECT_EQ(files.created.size(), 1u);
  // A value outside the applications raises some std::exception.
  EXPECT_THROW(FRGetCommonDocFolder(static_cast<GlobDefs::TInstAplikace>(4)), std::exception);
}

// The base's trailing delimiter is reused, not doubled.
TEST_F(CommonDocFolder, ABaseEndingInADelimiterGetsNoSecondOne) {
  FixedFolder folders(dir.Path().u16string() + Delimiter());
  ScopedOverride<platform::SpecialFolders> use(folders);
  EXPECT_EQ(FRGetCommonDocFolder(GlobDefs::iaZEB),
            dir.Path().u16string() + Delimiter() + u"VORTA" + Delimiter() + u"Zeb");
}

TEST_F(CommonDocFolder, NoSharedDocumentsFolder) {
  FixedFolder folders(u"");
  ScopedOverride<platform::SpecialFolders> use(folders);
  try {
    FRGetCommonDocFolder(GlobDefs::iaKALOS);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Nepodařilo se získat systémovou cestu");
  }
  // The routine raises before it creates anything.
  EXPECT_TRUE(files.created.empty());
}

TEST_F(CommonDocFolder, ALevelThatCannotBeCreated) {
  // A file named VORTA occupies the place of the first level, so creating that folder fails.
  dir.Write(u"VORTA", "a file where the folder belongs");
  FixedFolder folders(dir.Path().u16string());
  ScopedOverride<platform::SpecialFolders> use(folders);
  try {
    FRGetCommonDocFolder(GlobDefs::iaKALOS);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message ends with ". " and the path of the failed level, with its delimiter. what() is
    // printed only when the check fails.
    EXPECT_TRUE(e.Message().ends_with(u". " + dir.Path().u16string() + Delimiter() + u"VORTA" + Delimiter()))
        << e.what();
  }
}

}  // namespace
}  // namespace vorta::FileRoutines
