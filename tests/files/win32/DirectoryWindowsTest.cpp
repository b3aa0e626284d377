// What only Windows (here: Wine) answers in the directory routines: a file held open without sharing
// cannot be measured (it counts -1) nor stamped (FRSetDateTime answers false), the three times that
// FRSetDateTime sets, read back with GetFileTime (Wine keeps only two of them), and the helper readers
// of a caller that impersonates.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "files/SearchThreads.h"
#include "platform/Facility.h"
#include "support/FileTree.h"
#include "vorta/FileRoutines.h"

namespace vorta::FileRoutines {
namespace {

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Holds a file open without sharing it, as another program might.
class HeldOpen {
 public:
  explicit HeldOpen(const std::u16string& path)
      : handle_(CreateFileW(W(path), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  ~HeldOpen() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(WindowsDirectorySizes, AFileHeldWithoutSharingCountsMinusOne) {
  test::FileTree tree;
  tree.File("a", 10);
  const std::u16string held = tree.File("sub/b", 20);
  tree.File("sub/c", 40);
  HeldOpen open(held);
  ASSERT_TRUE(open.Held());
  EXPECT_EQ(FRGetDirFilesSize(tree.Root(), true, faAnyFile), 49);
  EXPECT_EQ(FRGetDirFilesSize(tree.Path("sub"), false, faAnyFile), 39);
  // The 64-bit sizes open nothing.
  EXPECT_EQ(FRGetDirFilesSize64(tree.Root(), true, faAnyFile), 70);
  EXPECT_EQ(FRGetDirFilesSize64(tree.Path("sub"), false, faAnyFile), 60);
}

TEST(WindowsFileTimes, AFileOrFolderHeldWithoutSharingIsNotStamped) {
  test::FileTree tree;
  const TDateTime date = EncodeDate(2001, 2, 3);
  for (const std::u16string& path : {tree.File("soubor"), tree.Folder("složka")}) {
    HeldOpen open(path);
    ASSERT_TRUE(open.Held());
    EXPECT_FALSE(FRSetDateTime(path, date, date, date));
  }
}

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::uint64_t Ticks(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

TEST(WindowsFileTimes, TheThreeTimesInTheirOrder) {
  test::FileTree tree;
  const TDateTime created = EncodeDate(2001, 1, 2) + EncodeTime(3, 4, 6, 0),
                  accessed = EncodeDate(2002, 1, 3) + EncodeTime(4, 5, 8, 0),
                  written = EncodeDate(2003, 1, 4) + EncodeTime(5, 6, 10, 0);
  for (const std::u16string& path : {tree.File("soubor"), tree.Folder("složka")}) {
    ASSERT_TRUE(FRSetDateTime(path, created, accessed, written));
    const HANDLE h = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME c{}, a{}, w{};
    ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
    CloseHandle(h);
    // Differences in seconds only: the local-time bias cancels out.
    const auto seconds = [](TDateTime later, TDateTime earlier) { return std::llround((later - earlier) * 86400); };
    EXPECT_EQ(static_cast<long long>((Ticks(w) - Ticks(a)) / 10'000'000), seconds(written, accessed));
    // Wine keeps no creation time that can be set on a Linux file system: that one counts on Windows only.
    if (!UnderWine()) {
      EXPECT_EQ(static_cast<long long>((Ticks(a) - Ticks(c)) / 10'000'000), seconds(accessed, created));
    }
    EXPECT_EQ(FRGetFileDateTime(path), written);
  }
}

// The token the calling thread acts with, told by its identifier: "none" when the thread does not
// impersonate (Wine enforces no access rights on files, so which token searched is what can be seen).
std::string ThreadTokenId() {
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return "none";
  TOKEN_STATISTICS statistics{};
  DWORD size = 0;
  const BOOL read = GetTokenInformation(token, TokenStatistics, &statistics, sizeof statistics, &size);
  CloseHandle(token);
  if (!read) return "unreadable";
  return std::to_string(statistics.TokenId.HighPart) + ":" + std::to_string(statistics.TokenId.LowPart);
}

// A caller that impersonates (an installer's service acting for a user): the helpers search with its
// token, never with the process's own.
TEST(WindowsTreeReaders, HelpersSearchWithTheTokenOfACallerThatImpersonates) {
  test::FileTree tree;
  for (int a = 0; a < 8; ++a) tree.File("r/d" + std::to_string(a) + "/e/f.txt");
  test::TreeReadersSetting restore;
  FRSetTreeReaders(2);
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation)) << GetLastError();
  const std::string callerToken = ThreadTokenId();
  test::SearchThreads searches(tree.Path("r/"), true, ThreadTokenId);
  TStringList list;
  {
    platform::ScopedOverride<platform::FileSystem> fake(searches);
    FRFindCompleteDirList(tree.Path("r"), list, faAnyFile, true);
  }
  RevertToSelf();
  ASSERT_NE(callerToken, "none");
  EXPECT_EQ(list.Count(), 24);
  const auto made = searches.Searches();
  EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const auto& m) { return m.thread != searches.Caller(); }));
  for (const auto& m : made) EXPECT_EQ(m.access, callerToken);
  EXPECT_EQ(ThreadTokenId(), "none");
}

}  // namespace
}  // namespace vorta::FileRoutines
