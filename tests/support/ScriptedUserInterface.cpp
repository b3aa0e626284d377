// The scripted user interface of the tests (see ScriptedUserInterface.h).
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "vorta/Text.h"

namespace vorta::test {
namespace {

using platform::ModalResult;
namespace mb = platform::mb;

// The buttons a box of these flags has; empty when the library never shows such a box (any answer goes).
std::vector<int> ButtonsOf(std::uint32_t flags) {
  // The low four bits of MessageBoxW flags select the button set, so icon and default-button bits
  // are ignored here; for example, mb::YesNo combined with an icon flag still yields Yes and No.
  switch (flags & 0xF) {
    case mb::Ok:
      return {mb::IdOk};
    case mb::OkCancel:
      return {mb::IdOk, mb::IdCancel};
    case mb::YesNoCancel:
      return {mb::IdYes, mb::IdNo, mb::IdCancel};
    case mb::YesNo:
      return {mb::IdYes, mb::IdNo};
    // Any other button set gives an empty list, which ShowMessageBox reads as "accept whatever the
    // script answers".
    default:
      return {};
  }
}

// Each name is that of the UserInterface call that records the operation, so transcript lines read
// like the calls the library made.
const char* NameOf(ScriptedUserInterface::Operation operation) {
  switch (operation) {
    case ScriptedUserInterface::Operation::MessageBox:
      return "MessageBox";
    case ScriptedUserInterface::Operation::Message:
      return "ShowMessage";
    case ScriptedUserInterface::Operation::Error:
      return "ErrorDialog";
    case ScriptedUserInterface::Operation::ModalForm:
      return "ShowModalForm";
    case ScriptedUserInterface::Operation::SelectFolder:
      return "SelectFolder";
    case ScriptedUserInterface::Operation::Cursor:
      return "SetCursor";
  }
  // Every enumerator returns above, so this line is reached only for a value outside the
  // enumeration.
  return "?";
}

std::string Quoted(const std::u16string& text) { return "\"" + ToUtf8(text) + "\""; }

// Builds one transcript line from the operation's name and only the fields that kind of call fills
// in, e.g. owner 0, flags 0x24, caption "Save" and text "Overwrite?" give MessageBox owner=0
// flags=0x24 "Save": "Overwrite?".
std::string Describe(const ScriptedUserInterface::Call& call) {
  using Operation = ScriptedUserInterface::Operation;
  std::string line = NameOf(call.operation);
  // There is room for a 16-digit owner and an 8-digit flags value with their labels, about 42
  // characters.
  char number[64];
  switch (call.operation) {
    case Operation::MessageBox:
    case Operation::Message:
    case Operation::Error:
      std::snprintf(number, sizeof number, " owner=%#llx flags=%#x ", static_cast<unsigned long long>(call.owner),
                    static_cast<unsigned>(call.flags));
      line += number + Quoted(call.caption) + ": " + Quoted(call.text);
      break;
    case Operation::ModalForm:
      line += " " + Quoted(call.caption);
      break;
    case Operation::SelectFolder:
      line += " " + Quoted(call.caption) + " root=" + Quoted(call.root) + " preselect=" + Quoted(call.preselect);
      break;
    case Operation::Cursor:
      line += call.cursor == platform::ScreenCursor::Hourglass ? " hourglass" : " default";
      break;
  }
  // Calls that got a default answer are marked, so a transcript shows where the script ran short.
  if (!call.scripted) line += " (not in the script: default answer)";
  return line;
}

}  // namespace

// Answers queue up in the order they are given, and each is taken by the next box; returning *this
// lets script steps be chained.
ScriptedUserInterface& ScriptedUserInterface::AnswerMessageBox(int buttonId) {
  messageBoxAnswers_.push_back(buttonId);
  return *this;
}

ScriptedUserInterface& ScriptedUserInterface::AnswerForm(ModalResult result,
                                                         std::map<std::u16string, std::u16string> typed) {
  formAnswers_.push_back({result, std::move(typed)});
  return *this;
}

ScriptedUserInterface& ScriptedUserInterface::ChooseFolder(std::u16string folder) {
  folderAnswers_.emplace_back(std::move(folder));
  return *this;
}

ScriptedUserInterface& ScriptedUserInterface::CancelFolder() {
  // nullopt takes one turn in the queue like a chosen folder, but makes SelectFolder answer false.
  folderAnswers_.emplace_back(std::nullopt);
  return *this;
}

// Copies the matching calls, keeping the order in which they were recorded.
std::vector<ScriptedUserInterface::Call> ScriptedUserInterface::Calls(Operation operation) const {
  std::vector<Call> found;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
               [operation](const Call& call) { return call.operation == operation; });
  return found;
}

std::vector<platform::ScreenCursor> ScriptedUserInterface::Cursors() const {
  std::vector<platform::ScreenCursor> cursors;
  for (const Call& call : Calls(Operation::Cursor)) cursors.push_back(call.cursor);
  return cursors;
}

std::string ScriptedUserInterface::Transcript() const {
  std::string lines;
  // Every call is included, scripted or not, one line each.
  for (const Call& call : calls_) lines += Describe(call) + "\n";
  return lines;
}

// Each question answered by default is its own failure; then each queue with answers left over
// gives one failure, with the whole transcript attached to show where script and code parted.
void ScriptedUserInterface::VerifyScriptUsed() const {
  for (const Call& call : calls_) {
    if (!call.scripted) ADD_FAILURE() << "Unexpected: " << Describe(call);
  }
  if (!messageBoxAnswers_.empty()) {
    ADD_FAILURE() << messageBoxAnswers_.size() << " message-box answer(s) never asked for\n" << Transcript();
  }
  if (!formAnswers_.empty()) {
    ADD_FAILURE() << formAnswers_.size() << " form answer(s) never asked for\n" << Transcript();
  }
  if (!folderAnswers_.empty()) {
    ADD_FAILURE() << folderAnswers_.size() << " folder answer(s) never asked for\n" << Transcript();
  }
}

// calls_ is a vector, so the returned reference is valid only until the next Record; each caller
// fills it in before anything else is recorded.
ScriptedUserInterface::Call& ScriptedUserInterface::Record(Operation operation) {
  Call& call = calls_.emplace_back();
  call.operation = operation;
  return call;
}

int ScriptedUserInterface::ShowMessageBox(platform::WindowHandle owner, const std::u16string& text,
                                          const std::u16string& caption, std::uint32_t flags) {
  Call& call = Record(Operation::MessageBox);
  call.owner = owner;
  call.text = text;
  call.caption = caption;
  call.flags = flags;
  // An empty queue is not a failure here: the call is marked and VerifyScriptUsed reports it,
  // while the code under test gets the answer a dismissed box would give.
  if (messageBoxAnswers_.empty()) {
    call.scripted = false;
    return platform::DismissedAnswer(flags);
  }
  // The answer is taken before it is checked, so a wrong answer still uses its turn and later
  // answers stay in step.
  const int answer = messageBoxAnswers_.front();
  messageBoxAnswers_.pop_front();
  const std::vector<int> buttons = ButtonsOf(flags);
  // The check runs only when the button set is known; answering IdYes to an OK box fails the test,
  // yet IdYes is still returned.
  if (!buttons.empty() && std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
    ADD_FAILURE() << "The script answers " << answer << ", which is not a button of " << Describe(call);
  }
  return answer;
}

void ScriptedUserInterface::SetCursor(platform::ScreenCursor cursor) { Record(Operation::Cursor).cursor = cursor; }

void ScriptedUserInterface::ShowMessage(const std::u16string& text) {
  Call& call = Record(Operation::Message);
  // Messages and error dialogs ask nothing, so they take no answer and stay scripted; they record
  // the owner, caption and flags of the box that shows them.
  call.owner = mainWindow;
  call.caption = applicationTitle;
  call.text = text;
  call.flags = mb::Ok;
}

void ScriptedUserInterface::ErrorDialog(const std::u16string& text) {
  Call& call = Record(Operation::Error);
  call.owner = mainWindow;
  // The error dialog's caption is fixed, unlike a message's, which is the application title.
  call.caption = u"Chyba";
  call.text = text;
  call.flags = mb::Ok | mb::IconError;
}

ModalResult ScriptedUserInterface::ShowModalForm(platform::FormDescription& form) {
  Call& call = Record(Operation::ModalForm);
  call.caption = form.caption;
  // The copy is taken before the scripted typing below, so the record shows the form as it was
  // shown.
  call.form = form;
  // With no form answer left, the form counts as cancelled.
  if (formAnswers_.empty()) {
    call.scripted = false;
    return ModalResult::Cancel;
  }
  FormAnswer answer = std::move(formAnswers_.front());
  formAnswers_.pop_front();
  // A name that is missing or not an edit fails the test, but the remaining names are still typed.
  for (const auto& [name, text] : answer.typed) {
    platform::FormControl* edit = form.Find(name);
    if (!edit || edit->kind != platform::FormControl::Kind::Edit) {
      ADD_FAILURE() << "The script types into " << Quoted(name) << ", which is no edit of " << Describe(call);
      continue;
    }
    // A maxLength of 0 or less means no limit; with maxLength 8, "SYSDBA_LONG" becomes "SYSDBA_L".
    edit->text = edit->maxLength > 0 ? text.substr(0, static_cast<std::size_t>(edit->maxLength)) : text;
  }
  return answer.result;
}

bool ScriptedUserInterface::SelectFolder(const std::u16string& caption, const std::u16string& root,
                                         const std::u16string& preselect, std::u16string& chosen) {
  Call& call = Record(Operation::SelectFolder);
  call.caption = caption;
  call.root = root;
  call.preselect = preselect;
  // An unscripted dialog answers false and leaves chosen as it was.
  if (folderAnswers_.empty()) {
    call.scripted = false;
    return false;
  }
  std::optional<std::u16string> answer = std::move(folderAnswers_.front());
  folderAnswers_.pop_front();
  // A scripted cancel also leaves chosen untouched.
  if (!answer) return false;
  chosen = *answer;
  return true;
}

}  // namespace vorta::test
