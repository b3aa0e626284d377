// Off Windows there is no toolkit: message boxes are written to standard error and answered as if
// dismissed (OK for an OK-only box, otherwise Cancel or No); modal forms and the folder dialog answer
// as cancelled; the cursor does nothing.
#include "platform/UserInterface.h"

#include <unistd.h>

#include <cstdio>

#include "platform/HostState.h"
#include "platform/PathChecks.h"
#include "vorta/Text.h"

namespace vorta::platform {
namespace {

void Print(const std::u16string& caption, const std::u16string& text) {
  std::u16string shown = text;
  for (char16_t& c : shown) {
    if (c == u'\r') c = u'\n';
  }
  std::fprintf(stderr, "[%s] %s\n", ToUtf8(caption).c_str(), ToUtf8(shown).c_str());
}

class ConsoleUserInterface final : public UserInterface {
 public:
  int ShowMessageBox(WindowHandle, const std::u16string& text, const std::u16string& caption,
                 std::uint32_t flags) override {
    Print(caption, text);
    return DismissedAnswer(flags);
  }
  void SetCursor(ScreenCursor) override {}
  std::u16string ApplicationTitle() override {
    const std::u16string& title = HostState().title;
    return title.empty() ? ExecutableStem() : title;
  }
  WindowHandle MainWindow() override { return HostState().mainWindow; }
  void ShowMessage(const std::u16string& text) override { Print(ApplicationTitle(), text); }
  void ErrorDialog(const std::u16string& text) override { Print(u"Chyba", text); }
  ModalResult ShowModalForm(FormDescription&) override { return ModalResult::Cancel; }
  bool SelectFolder(const std::u16string&, const std::u16string&, const std::u16string&, std::u16string&) override {
    return false;
  }
};

}  // namespace

UserInterface& UserInterface::Default() {
  static const std::unique_ptr<UserInterface> ui = CheckingPaths(std::make_unique<ConsoleUserInterface>());
  return *ui;
}

}  // namespace vorta::platform
