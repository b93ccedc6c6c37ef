/*
 * Tests the scripted prompter that other tests rely on: queued answers come back in order, an
 * empty queue gives the negative answer or a cancel, and requests are recorded. Some tests call
 * the prompter directly; others install it with a ScopedPrompter and call the free functions,
 * which also checks that those reach the current prompter. The queues are filled before the
 * dialogs are shown, as nothing waits for an answer.
 */
#include "platform/ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace ui {
namespace {

TEST(ScriptedPrompter, GivesTheQueuedAnswersThenTheNegativeOne) {
  ScriptedPrompter prompter;
  prompter.queueAnswer(IDOK);
  prompter.queueAnswer(IDYES);
  EXPECT_EQ(prompter.messageBox({"first", "A", Buttons::OKCancel, Icon::Error}), IDOK);
  EXPECT_EQ(prompter.messageBox({"second", "B", Buttons::YesNoCancel, Icon::Question}), IDYES);
  // Both answers are used up, so this box gets the negative one of its own button set, IDCANCEL.
  EXPECT_EQ(prompter.messageBox({"third", "C", Buttons::OKCancel, Icon::Error}), IDCANCEL);
  EXPECT_EQ(prompter.pendingAnswers(), 0u);
  std::vector<MessageBoxRequest> shown = prompter.shown();
  // An assertion, since the lines below index into the list and must not run if it is shorter.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].text, "second");
  EXPECT_EQ(shown[1].caption, "B");
  EXPECT_EQ(shown[1].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(shown[1].icon, Icon::Question);
}

// IDYES is a valid answer in general but not for OK and Cancel. The box is recorded before the
// check, so it counts as shown although the call throws.
TEST(ScriptedPrompter, RefusesAnAnswerThatIsNoButtonOfTheBox) {
  ScriptedPrompter prompter;
  prompter.queueAnswer(IDYES);
  EXPECT_THROW(prompter.messageBox({"t", "c", Buttons::OKCancel, Icon::Error}), std::logic_error);
  EXPECT_EQ(prompter.shown().size(), 1u);
}

// Boxes and message dialogs take their answers from one queue, in the order they are shown.
TEST(ScriptedPrompter, AnswersMessageDialogsFromTheBoxesQueueWithAnyButtonsAnswer) {
  ScriptedPrompter prompter;
  prompter.queueAnswer(IDNO);
  prompter.queueAnswer(10);
  prompter.queueAnswer(IDOK);
  // The third button has an answer of the dialog's own, 10, which must be accepted because the
  // check goes by the request's buttons and not by a fixed set.
  MessageDialogRequest dialog{"t", "Confirm", Icon::Question, {{"&Yes", IDYES}, {"&No", IDNO}, {"Yes to &All", 10}},
                              0, IDNO, {}};
  EXPECT_EQ(prompter.messageDialog(dialog), IDNO);
  EXPECT_EQ(prompter.messageDialog(dialog), 10);
  EXPECT_THROW(prompter.messageDialog(dialog), std::logic_error) << "OK is no button of it";
  // The refused IDOK was taken from the queue by the call that threw, so the queue is empty here
  // and the dialog is dismissed with IDNO.
  EXPECT_EQ(prompter.messageDialog(dialog), IDNO) << "beyond the queue: the dismiss answer";
  ASSERT_EQ(prompter.dialogsShown().size(), 4u);
  EXPECT_EQ(prompter.dialogsShown()[0].buttons[2].caption, "Yes to &All");
  // Message dialogs share the boxes' answers but not their record.
  EXPECT_TRUE(prompter.shown().empty());
}

TEST(ScriptedPrompter, AnswersTextRequestsThroughTheCurrentOne) {
  auto scripted = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scoped(scripted);
  scripted->texts.queue("typed");
  // A queued nothing is a Cancel at that place in the order. The third call below also gives
  // nullopt, but because the queue has run out.
  scripted->texts.queue(std::nullopt);
  EXPECT_EQ(askText({"Caption", "Prompt", "initial"}), "typed");
  EXPECT_EQ(askText({"Caption", "Again", ""}), std::nullopt);
  EXPECT_EQ(askText({"Caption", "Beyond", ""}), std::nullopt);
  ASSERT_EQ(scripted->texts.asked().size(), 3u);
  EXPECT_EQ(scripted->texts.asked()[0].initial, "initial");
}

// The second chooser is cancelled by a queued nothing and the third by the empty queue; both are
// recorded.
TEST(ScriptedPrompter, AnswersDirectoryChoosersFromItsOwnQueue) {
  ScriptedPrompter prompter;
  prompter.queueDirectory("/home/u/mail");
  prompter.queueDirectory(std::nullopt);
  // Queued for a box that is not shown, to prove that the choosers leave it alone.
  prompter.queueAnswer(IDYES);
  EXPECT_EQ(prompter.chooseDirectory({"Where?", "/start"}), "/home/u/mail");
  EXPECT_EQ(prompter.chooseDirectory({"Again?", ""}), std::nullopt);
  EXPECT_EQ(prompter.chooseDirectory({"Beyond", ""}), std::nullopt);
  EXPECT_EQ(prompter.pendingAnswers(), 1u);  // a box's answer is never taken by a chooser
  std::vector<DirectoryRequest> asked = prompter.directoriesAsked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].prompt, "Where?");
  EXPECT_EQ(asked[0].initial, "/start");
  EXPECT_TRUE(prompter.shown().empty());
}

TEST(Prompter, ChooseDirectoryGoesThroughTheCurrentImplementation) {
  auto scripted = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scoped(scripted);
  // No such directory has to exist, since the queued name is given back unchecked.
  scripted->queueDirectory("/var/mail");
  EXPECT_EQ(chooseDirectory("Prompt", "/init"), "/var/mail");
  ASSERT_EQ(scripted->directoriesAsked().size(), 1u);
  EXPECT_EQ(scripted->directoriesAsked()[0].initial, "/init");
}

// Each kind of dialog has a separate queue and record, so answers may be queued in a different
// order from the one in which the dialogs are shown.
TEST(ScriptedPrompter, AnswersEachCommonDialogFromItsOwnQueueThroughTheCurrentOne) {
  auto scripted = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scoped(scripted);
  scripted->files.queue(FileChoice{{"/tmp/a.txt"}, 1, true});
  scripted->colors.queue(ColorChoice{0x0000FF, {}});
  scripted->fonts.queue(std::nullopt);
  FileRequest request;
  request.title = "Open";
  std::optional<FileChoice> file = chooseFile(request);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->files, std::vector<std::string>{"/tmp/a.txt"});
  EXPECT_EQ(file->filterIndex, 1u);
  // The same request again: the one queued choice is gone, and the cancelled dialog still adds a
  // second entry to asked().
  EXPECT_EQ(chooseFile(request), std::nullopt) << "beyond the queue the dialog is cancelled";
  EXPECT_EQ(chooseColor({})->color, 0x0000FFu);
  EXPECT_EQ(chooseFont({}), std::nullopt);
  // Nothing was queued for the printer dialog, which therefore counts as cancelled.
  EXPECT_EQ(choosePrinter({}), std::nullopt);
  ASSERT_EQ(scripted->files.asked().size(), 2u);
  EXPECT_EQ(scripted->files.asked()[0].title, "Open");
  // A cancelled dialog is recorded too.
  EXPECT_EQ(scripted->fonts.asked().size(), 1u);
  EXPECT_EQ(scripted->pendingAnswers(), 0u);
}

// The queued events reach the listener during the call to openFindDialog, so they can be checked
// as soon as it returns.
TEST(ScriptedPrompter, TellsAFindDialogsActionsAsItOpensOrRefusesToOpenIt) {
  ScriptedPrompter prompter;
  FindEvent next{FindEvent::Action::FindNext, "needle", "", false, true, false};
  FindEvent close{FindEvent::Action::Close, "needle", "", false, true, false};
  prompter.findDialogs.queue(std::vector<FindEvent>{next, close});
  std::vector<FindEvent::Action> heard;
  auto listener = [&](const FindEvent& e) { heard.push_back(e.action); };
  EXPECT_TRUE(prompter.openFindDialog({}, listener));
  EXPECT_EQ(heard, (std::vector<FindEvent::Action>{FindEvent::Action::FindNext, FindEvent::Action::Close}));
  EXPECT_FALSE(prompter.openFindDialog({}, listener)) << "nothing queued: it cannot be shown";
  // Still the two events of the first dialog: one that does not open calls no listener.
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace ui
