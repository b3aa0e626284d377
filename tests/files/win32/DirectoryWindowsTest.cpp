// What only Windows (here: Wine) answers in the directory routines: a file held open without sharing
// cannot be measured (it counts -1) nor stamped (FRSetDateTime answers false), and the three times
// that FRSetDateTime sets, read back with GetFileTime (Wine keeps only two of them).
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>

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

}  // namespace
}  // namespace vorta::FileRoutines
