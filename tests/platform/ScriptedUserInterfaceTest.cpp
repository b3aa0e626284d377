// The scripted user interface that tests of the library's logic put in place of the real one: each kind
// of question takes its own answers in order, unanswered questions get the dismissed answer, typing
// obeys the edits' limits, and a script that does not fit what was shown fails the test.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Facility.h"
#include "support/ScriptedUserInterface.h"

namespace vorta::test {
namespace {

using platform::FormControl;
using platform::FormDescription;
using platform::ModalResult;
using platform::ScreenCursor;
using platform::UserInterface;
using platform::Use;
namespace mb = platform::mb;
using Operation = ScriptedUserInterface::Operation;
using testing::ElementsAre;
using testing::HasSubstr;

// The failures `step` reports, caught instead of failing this test.
std::vector<std::string> FailuresOf(const std::function<void()>& step) {
  testing::TestPartResultArray results;
  {
    // Interception covers only this thread's failures and ends with the inner scope, before the
    // results are read; failures from other threads still fail the test.
    testing::ScopedFakeTestPartResultReporter catcher(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    step();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) messages.emplace_back(results.GetTestPartResult(i).message());
  return messages;
}

// Control 0 is a label, and controls 1 and 2 are edits limited to 20 and 15 characters; the name
// edit starts as "puvodni" so the tests can see whether typing replaced it.
FormDescription LoginForm() {
  FormDescription form;
  form.caption = u"Přihlášení";
  FormControl label;
  label.name = u"Label1";
  label.caption = u"Jméno:";
  FormControl name;
  name.kind = FormControl::Kind::Edit;
  name.name = u"NameEdit";
  name.maxLength = 20;
  name.text = u"puvodni";
  FormControl password;
  password.kind = FormControl::Kind::Edit;
  password.name = u"PasswordEdit";
  password.maxLength = 15;
  form.controls = {label, name, password};
  return form;
}

class ScriptedUi : public testing::Test {
 protected:
  ScriptedUserInterface ui_;
  platform::ScopedOverride<UserInterface> use_{ui_};
};

TEST_F(ScriptedUi, EachKindOfQuestionTakesItsOwnAnswersInOrder) {
  // Message-box and folder answers sit in separate queues, so each is taken by the next question
  // of its own kind, whatever other questions come in between.
  ui_.AnswerMessageBox(mb::IdYes).AnswerMessageBox(mb::IdNo);
  ui_.ChooseFolder(u"D:\\Zaloha").CancelFolder();
  ui_.AnswerForm(ModalResult::Ok);
  UserInterface& ui = Use<UserInterface>();
  std::u16string chosen = u"D:\\Work";

  ui.SetCursor(ScreenCursor::Hourglass);
  EXPECT_EQ(ui.ShowMessageBox(0, u"Spustit server?", u"Dotaz", mb::YesNo), mb::IdYes);
  EXPECT_TRUE(ui.SelectFolder(u"Vyberte", u"D:", u"D:\\Work", chosen));
  EXPECT_EQ(chosen, u"D:\\Zaloha");
  EXPECT_EQ(ui.ShowMessageBox(0, u"Znovu?", u"Dotaz", mb::YesNoCancel), mb::IdNo);
  FormDescription form = LoginForm();
  EXPECT_EQ(ui.ShowModalForm(form), ModalResult::Ok);
  // The cancelled folder answer returns false and leaves the argument as it was.
  EXPECT_FALSE(ui.SelectFolder(u"Vyberte", u"", u"C:\\", chosen));
  EXPECT_EQ(chosen, u"D:\\Zaloha") << "a cancelled folder dialog changed the argument";
  ui.SetCursor(ScreenCursor::Default);

  std::vector<Operation> order;
  for (const auto& call : ui_.Calls()) order.push_back(call.operation);
  EXPECT_EQ(order, (std::vector<Operation>{Operation::Cursor, Operation::MessageBox, Operation::SelectFolder,
                                           Operation::MessageBox, Operation::ModalForm, Operation::SelectFolder,
                                           Operation::Cursor}))
      << ui_.Transcript();
  EXPECT_EQ(ui_.Cursors(), (std::vector<ScreenCursor>{ScreenCursor::Hourglass, ScreenCursor::Default}));
  const auto folders = ui_.Calls(Operation::SelectFolder);
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0].root, u"D:");
  EXPECT_EQ(folders[0].preselect, u"D:\\Work");
  // This passes only when every scripted answer was taken.
  ui_.VerifyScriptUsed();
}

TEST_F(ScriptedUi, UnscriptedQuestionsAreAnsweredAsDismissedAndReported) {
  UserInterface& ui = Use<UserInterface>();
  // With no script, an Ok box gets IdOk, a YesNo box IdNo and an OkCancel box IdCancel, and a form
  // gets Cancel with its texts untouched.
  EXPECT_EQ(ui.ShowMessageBox(0, u"Hotovo", u"Zpráva", mb::Ok | mb::IconInformation), mb::IdOk);
  EXPECT_EQ(ui.ShowMessageBox(0, u"Smazat?", u"Dotaz", mb::YesNo), mb::IdNo);
  EXPECT_EQ(ui.ShowMessageBox(0, u"Pokračovat?", u"Dotaz", mb::OkCancel), mb::IdCancel);
  FormDescription form = LoginForm();
  EXPECT_EQ(ui.ShowModalForm(form), ModalResult::Cancel);
  EXPECT_EQ(form.controls[1].text, u"puvodni");
  std::u16string chosen = u"C:\\Data";
  EXPECT_FALSE(ui.SelectFolder(u"Vyberte", u"", u"", chosen));
  EXPECT_EQ(chosen, u"C:\\Data");

  EXPECT_THAT(FailuresOf([this] { ui_.VerifyScriptUsed(); }),
              ElementsAre(HasSubstr("Unexpected: MessageBox owner=0 flags=0x40 \"Zpráva\": \"Hotovo\""),
                          HasSubstr("Unexpected: MessageBox owner=0 flags=0x4 \"Dotaz\": \"Smazat?\""),
                          HasSubstr("Unexpected: MessageBox owner=0 flags=0x1 \"Dotaz\": \"Pokračovat?\""),
                          HasSubstr("Unexpected: ShowModalForm \"Přihlášení\""),
                          HasSubstr("Unexpected: SelectFolder \"Vyberte\"")));
}

TEST_F(ScriptedUi, MessagesNeedNoScriptAndCarryTheHostsCaptionAndOwner) {
  // These two fields stand for the host's registered title and main window.
  ui_.applicationTitle = u"Kalos";
  ui_.mainWindow = 0x42;
  Use<UserInterface>().ShowMessage(u"Záloha hotova.");
  Use<UserInterface>().ErrorDialog(u"Záloha selhala.");
  const auto& calls = ui_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].caption, u"Kalos");
  EXPECT_EQ(calls[0].flags, mb::Ok);
  // ErrorDialog uses its own caption and adds the error icon, while ShowMessage takes the
  // registered title; both are owned by the main window.
  EXPECT_EQ(calls[1].caption, u"Chyba");
  EXPECT_EQ(calls[1].flags, mb::Ok | mb::IconError);
  for (const auto& call : calls) EXPECT_EQ(call.owner, 0x42u);
  ui_.VerifyScriptUsed();  // nothing unscripted: these ask nothing
}

TEST_F(ScriptedUi, TypingReplacesTheTextUpToTheLimitWhicheverButtonCloses) {
  for (ModalResult result : {ModalResult::Ok, ModalResult::Cancel}) {
    SCOPED_TRACE(result == ModalResult::Ok ? "OK" : "Cancel");
    // The name's 25 letters are cut to its limit of 20; "kratke" fits in 15 and is kept.
    ui_.AnswerForm(result, {{u"NameEdit", u"ABCDEFGHIJKLMNOPQRSTUVWXY"}, {u"PasswordEdit", u"kratke"}});
    FormDescription form = LoginForm();
    EXPECT_EQ(Use<UserInterface>().ShowModalForm(form), result);
    EXPECT_EQ(form.Find(u"NameEdit")->text, u"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(form.Find(u"PasswordEdit")->text, u"kratke");
    // The call log keeps the form as it was shown, before the typing was applied.
    EXPECT_EQ(ui_.Calls().back().form.controls[1].text, u"puvodni") << "the record shows the typing";
  }
}

TEST_F(ScriptedUi, AScriptThatDoesNotFitWhatWasShownFailsTheTest) {
  FormDescription form = LoginForm();
  // A label and a name that is not in the form fail with the same message.
  ui_.AnswerForm(ModalResult::Ok, {{u"Label1", u"x"}});
  EXPECT_NONFATAL_FAILURE(Use<UserInterface>().ShowModalForm(form), "\"Label1\", which is no edit");
  ui_.AnswerForm(ModalResult::Ok, {{u"HesloEdit", u"x"}});
  EXPECT_NONFATAL_FAILURE(Use<UserInterface>().ShowModalForm(form), "\"HesloEdit\", which is no edit");

  ui_.AnswerMessageBox(mb::IdYes);
  // IdYes is not one of an OkCancel box's buttons, so the scripted answer is reported as a
  // failure.
  EXPECT_NONFATAL_FAILURE(Use<UserInterface>().ShowMessageBox(0, u"Chyba disku", u"Chyba", mb::OkCancel),
                          "answers 6, which is not a button");

  ui_.AnswerMessageBox(mb::IdOk).CancelFolder();
  // Each kind of answer left unused is counted and reported separately.
  EXPECT_THAT(FailuresOf([this] { ui_.VerifyScriptUsed(); }),
              ElementsAre(HasSubstr("1 message-box answer(s) never asked for"),
                          HasSubstr("1 folder answer(s) never asked for")));
}

}  // namespace
}  // namespace vorta::test
