// The hourglass holds for the application's windows until the default cursor is set again, also when
// a window handles WM_SETCURSOR and puts its own cursor; dialog boxes keep theirs.
#include <gtest/gtest.h>

#include "support/win32/DialogDriver.h"
#include "platform/UserInterface.h"

namespace vorta::test {
namespace {

using platform::ScreenCursor;

// What a window's WM_SETCURSOR leaves, as when the mouse moves over its client area.
HCURSOR CursorAfterMouseOver(HWND window) {
  ::SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return ::GetCursor();
}

class Win32Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = ::CreateWindowExW(0, L"#32770", L"Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 40, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    ui_.SetCursor(ScreenCursor::Default);
    ::DestroyWindow(dialog_);
  }
  platform::UserInterface& ui_ = platform::UserInterface::Default();
  HostWindow host_;
  HWND dialog_ = nullptr;
  const HCURSOR wait_ = ::LoadCursorW(nullptr, IDC_WAIT);
  const HCURSOR arrow_ = ::LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR cross_ = ::LoadCursorW(nullptr, IDC_CROSS);  // the host window's class cursor
};

TEST_F(Win32Cursor, HourglassHoldsOverTheApplicationUntilTheDefaultIsSet) {
  ui_.SetCursor(ScreenCursor::Hourglass);
  EXPECT_EQ(::GetCursor(), wait_);
  EXPECT_EQ(CursorAfterMouseOver(host_.Handle()), wait_);
  EXPECT_EQ(CursorAfterMouseOver(host_.Handle()), wait_);
  EXPECT_EQ(CursorAfterMouseOver(dialog_), arrow_) << "a dialog box got the hourglass";
  ui_.SetCursor(ScreenCursor::Hourglass);  // twice in a row, then one default ends it
  ui_.SetCursor(ScreenCursor::Default);
  EXPECT_EQ(::GetCursor(), arrow_);
  EXPECT_EQ(CursorAfterMouseOver(host_.Handle()), cross_) << "the hourglass outlived the default cursor";
}

}  // namespace
}  // namespace vorta::test
