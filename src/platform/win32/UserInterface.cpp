// Win32 user interface: placeholder until the toolkit lands (see UserInterface.h for the contract).
#include "platform/UserInterface.h"

#include "platform/HostState.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

class Win32UserInterface final : public UserInterface {
 public:
  int ShowMessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                 std::uint32_t flags) override {
    return ::MessageBoxW(reinterpret_cast<HWND>(owner), W(text), W(caption), flags);
  }
  void SetCursor(ScreenCursor) override {}
  std::u16string ApplicationTitle() override { return HostState().title; }
  WindowHandle MainWindow() override { return HostState().mainWindow; }
  void ShowMessage(const std::u16string&) override {}
  void ErrorDialog(const std::u16string&) override {}
  ModalResult ShowModalForm(FormDescription&) override { return ModalResult::Cancel; }
  bool SelectFolder(const std::u16string&, const std::u16string&, const std::u16string&, std::u16string&) override {
    return false;
  }
};

}  // namespace

UserInterface& UserInterface::Default() {
  static Win32UserInterface ui;
  return ui;
}

}  // namespace vorta::platform
