// A user interface for tests of the library's logic: records every box, form, folder dialog and cursor
// change in order, and answers from a script, one queue per kind of question. Put it in place with
//   vorta::test::ScriptedUserInterface ui;
//   vorta::platform::ScopedOverride<vorta::platform::UserInterface> use(ui);
//   ui.AnswerMessageBox(vorta::platform::mb::IdYes).AnswerForm(ModalResult::Ok, {{u"NameEdit", u"SYSDBA"}});
// A question the script does not answer gets the answer of a dismissed box (platform::DismissedAnswer), a
// cancelled form or a cancelled folder dialog; VerifyScriptUsed() fails the test on such questions and on
// answers left over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserInterface.h"

namespace vorta::test {

class ScriptedUserInterface final : public platform::UserInterface {
 public:
  enum class Operation { MessageBox, Message, Error, ModalForm, SelectFolder, Cursor };

  struct Call {
    Operation operation = Operation::MessageBox;
    platform::WindowHandle owner = 0;  // message boxes, messages, error dialogs
    std::u16string caption;            // box caption, form caption, folder dialog caption
    std::u16string text;               // the box's text
    std::uint32_t flags = 0;           // MessageBoxW flags; messages and errors as the real ones show them
    platform::FormDescription form;    // the form as it was shown, before the scripted typing
    std::u16string root, preselect;    // the folder dialog's root and preselected folder
    platform::ScreenCursor cursor = platform::ScreenCursor::Default;
    bool scripted = true;              // false: no answer was left in the script, the default was given
  };

  // The host's registration as the fake reports it.
  std::u16string applicationTitle = u"Test";
  platform::WindowHandle mainWindow = 0;

  // Script. Each answer is used once, in order, by the next question of its kind.
  ScriptedUserInterface& AnswerMessageBox(int buttonId);
  // The user replaces the named edits' texts with these (cut to the edit's maxLength, as typing would be)
  // and closes the form with the result.
  ScriptedUserInterface& AnswerForm(platform::ModalResult result,
                                    std::map<std::u16string, std::u16string> typed = {});
  ScriptedUserInterface& ChooseFolder(std::u16string folder);
  ScriptedUserInterface& CancelFolder();

  // What was shown, in order (cursor changes included).
  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<Call> Calls(Operation operation) const;
  std::vector<platform::ScreenCursor> Cursors() const;
  // One line per call, for failure messages: EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
  std::string Transcript() const;
  // Fails the running test for each question answered by default and each answer never asked for.
  void VerifyScriptUsed() const;

  int ShowMessageBox(platform::WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                     std::uint32_t flags) override;
  void SetCursor(platform::ScreenCursor cursor) override;
  std::u16string ApplicationTitle() override { return applicationTitle; }
  platform::WindowHandle MainWindow() override { return mainWindow; }
  void ShowMessage(const std::u16string& text) override;
  void ErrorDialog(const std::u16string& text) override;
  platform::ModalResult ShowModalForm(platform::FormDescription& form) override;
  bool SelectFolder(const std::u16string& caption, const std::u16string& root, const std::u16string& preselect,
                    std::u16string& chosen) override;

 private:
  struct FormAnswer {
    platform::ModalResult result;
    std::map<std::u16string, std::u16string> typed;
  };

  Call& Record(Operation operation);

  std::deque<int> messageBoxAnswers_;
  std::deque<FormAnswer> formAnswers_;
  std::deque<std::optional<std::u16string>> folderAnswers_;  // nullopt: cancelled
  std::vector<Call> calls_;
};

}  // namespace vorta::test
