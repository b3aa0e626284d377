// vortactl's output on a Windows console: UTF-16 through the console, so Czech letters arrive whole
// whatever the console's code page (437 here, which has none of them); UTF-8 bytes to a file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "vortactl/Commands.h"

namespace vortactl {
namespace {

const std::u16string kCzech = u"Příliš žluťoučký kůň úpěl ďábelské ódy";

class ConsoleOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOut_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // A console of the test's own: the process may have none (started with pipes) or one it shares.
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole()) << "no console could be made: " << ::GetLastError();
    console_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console_, INVALID_HANDLE_VALUE) << "no console: " << ::GetLastError();
    ::SetStdHandle(STD_OUTPUT_HANDLE, console_);
  }
  void TearDown() override {
    ::SetStdHandle(STD_OUTPUT_HANDLE, savedOut_);
    if (console_ != INVALID_HANDLE_VALUE) ::CloseHandle(console_);
  }

  HANDLE savedOut_ = nullptr;
  HANDLE console_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleOutput, CzechLettersReachTheConsoleWhateverItsCodePage) {
  ::SetConsoleOutputCP(437);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(console_, &info));
  const COORD start = info.dwCursorPosition;
  Print(kCzech);
  std::wstring read(kCzech.size(), L'\0');
  DWORD count = 0;
  ASSERT_TRUE(::ReadConsoleOutputCharacterW(console_, read.data(), static_cast<DWORD>(read.size()), start, &count));
  read.resize(count);
  EXPECT_EQ(std::u16string(read.begin(), read.end()), kCzech);
  EXPECT_EQ(FinishOutput(), u"");
}

}  // namespace
}  // namespace vortactl
