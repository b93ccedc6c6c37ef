/*
 * Runs copy, move, delete and rename requests through runFileOperation on a temporary tree, then
 * compares the result code, the aborted flag and the files left on disk. The fixture supplies the
 * paths, and its Answers object plays the user: queued replies go in, and the questions and error
 * reports are recorded. That object lives for a whole test, so replies and records carry over from
 * one run to the next unless a test resets them. XDG_DATA_HOME points into the tree, which keeps
 * the home trash there too. The last two tests need a second file system and skip themselves where
 * /dev/shm cannot be used.
 */
#include "platform/win32/shell_file_operation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

#include "platform/win32/tests/test_support.h"
#include "platform/win32/trash.h"

namespace win32 {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

// Answers the operation's questions from a queue (beyond it: yes) and keeps what it was
// asked and told.
struct Answers {
  std::deque<Reply> replies;
  std::vector<std::string> asked, reported;
  // Both callbacks capture this, so the Answers object must stay in place for as long as the
  // prompter is used. The first takes replies in order and the second only records.
  FileOpPrompter prompter() {
    return {[this](std::string_view text, std::string_view, bool) {
              asked.emplace_back(text);
              if (replies.empty()) return Reply::Yes;
              Reply r = replies.front();
              replies.pop_front();
              return r;
            },
            [this](std::string_view text, std::string_view) { reported.emplace_back(text); }};
  }
};

class FileOperationTest : public ::testing::Test {
 protected:
  // Deleting with undo would otherwise fill the trash of whoever runs the tests.
  FileOperationTest() : dataHome_("XDG_DATA_HOME", (dir / "data").string()) {}
  std::string at(const std::string& name) const { return (dir / name).string(); }
  void file(const std::string& name, const std::string& text = "x") {
    fs::create_directories((dir / name).parent_path());
    testing::writeFile(dir / name, text);
  }
  std::string read(const std::string& name) const { return testing::readFile(dir / name); }
  // Looks at the name itself without following it, so a dangling symlink still counts as present.
  bool has(const std::string& name) const { return fs::exists(fs::symlink_status(dir / name)); }
  FileOpOutcome run(int32_t func, std::vector<std::string> from, std::vector<std::string> to, uint16_t flags) {
    return runFileOperation({func, std::move(from), std::move(to), flags}, answers.prompter());
  }
  // The numbers are those of the platform's FO_MOVE, FO_COPY, FO_DELETE and FO_RENAME.
  static constexpr int32_t kCopy = 2, kMove = 1, kDelete = 3, kRename = 4;
  // Suppresses both questions and error messages. Tests that check either one pass narrower flags.
  static constexpr uint16_t kQuiet = FOF_NOCONFIRMATION | FOF_NOERRORUI;
  TempDir dir;
  Answers answers;

 private:
  ScopedEnv dataHome_;
};

TEST_F(FileOperationTest, CopiesFilesAndFoldersIntoAFolderKeepingContentModeAndTime) {
  file("src/a.txt", "alpha");
  file("src/b.log", "beta");
  file("src/sub/c.txt", "gamma");
  ::chmod(at("src/b.log").c_str(), 0640);
  // Two days back, so a copy stamped with the current time cannot match by chance.
  fs::last_write_time(dir / "src/a.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
  fs::create_directories(dir / "dst");
  FileOpOutcome outcome = run(kCopy, {at("src/*"), at("src/sub")}, {at("dst")}, kQuiet);
  EXPECT_EQ(outcome.result, kFileOpDone);
  EXPECT_FALSE(outcome.aborted);
  EXPECT_EQ(read("dst/a.txt"), "alpha");
  EXPECT_EQ(read("dst/b.log"), "beta");
  EXPECT_EQ(read("dst/sub/c.txt"), "gamma");
  EXPECT_EQ(fs::status(dir / "dst/b.log").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(fs::last_write_time(dir / "dst/a.txt"), fs::last_write_time(dir / "src/a.txt"));
  EXPECT_TRUE(has("src/a.txt")) << "a copy leaves the source";
  for (const auto& entry : fs::directory_iterator(dir / "dst"))
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
}

TEST_F(FileOperationTest, WildcardsMatchAsTheShellMatchesAndFilesOnlyLeavesFolders) {
  file("src/a.txt");
  file("src/.hidden");
  file("src/README");
  file("src/sub.txt/inner");
  fs::create_directories(dir / "dst");
  // sub.txt fits the pattern as well, but it is a folder and FOF_FILESONLY leaves it out. README
  // matches although it has no dot.
  EXPECT_EQ(run(kCopy, {at("src/*.*")}, {at("dst")}, kQuiet | FOF_FILESONLY).result, kFileOpDone);
  EXPECT_TRUE(has("dst/a.txt") && has("dst/.hidden") && has("dst/README")) << "*.* is every name";
  EXPECT_FALSE(has("dst/sub.txt"));
  // The first pattern does match a.txt. One pattern without a match is enough to make the whole
  // request fail.
  EXPECT_EQ(run(kCopy, {at("src/?.txt"), at("src/*.none")}, {at("dst")}, kQuiet).result, kFileNotFound);
}

TEST_F(FileOperationTest, OneFileToANameThatIsNoFolderTakesThatName) {
  file("letter.txt", "text");
  // The folder "new" does not exist yet and is made on the way, without a question under these
  // flags.
  EXPECT_EQ(run(kCopy, {at("letter.txt")}, {at("new/copy.txt")}, kQuiet).result, kFileOpDone);
  EXPECT_EQ(read("new/copy.txt"), "text");
  EXPECT_EQ(run(kMove, {at("letter.txt")}, {at("moved.txt")}, kQuiet).result, kFileOpDone);
  EXPECT_FALSE(has("letter.txt"));
  EXPECT_EQ(read("moved.txt"), "text");
}

TEST_F(FileOperationTest, AMissingFolderIsMadeOnlyWhenTheUserAgrees) {
  file("a.txt");
  file("b.txt");
  answers.replies = {Reply::No};
  // Two sources need a folder as destination, so the missing "out" raises the question.
  // FOF_NOERRORUI silences messages but not questions.
  FileOpOutcome refused = run(kCopy, {at("a.txt"), at("b.txt")}, {at("out")}, FOF_NOERRORUI);
  EXPECT_EQ(refused.result, DE_OPCANCELLED);
  EXPECT_TRUE(refused.aborted);
  EXPECT_FALSE(has("out"));
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_THAT(answers.asked[0], ::testing::HasSubstr("does not exist"));
  EXPECT_EQ(run(kCopy, {at("a.txt"), at("b.txt")}, {at("out")}, FOF_NOCONFIRMMKDIR).result, kFileOpDone);
  EXPECT_TRUE(has("out/a.txt") && has("out/b.txt"));
  // The queue is empty by now and a question would have been answered yes, so the files alone
  // prove nothing. The unchanged count does.
  EXPECT_EQ(answers.asked.size(), 1u) << "not asked again";
}

// The second of three sources cannot be copied or moved: the first is done, the third is
// not tried, and the result is the failure.
TEST_F(FileOperationTest, AFailureHalfwayStopsThereAndIsReported) {
  for (int32_t func : {kCopy, kMove}) {
    SCOPED_TRACE(func == kCopy ? "copy" : "move");
    // The move round needs the sources again, and a dst/a.txt left from the copy round would stand
    // in its way.
    fs::remove_all(dir / "src");
    fs::remove_all(dir / "dst");
    file("src/a.txt", "a");
    file("src/b.txt", "b");
    file("src/c.txt", "c");
    fs::create_directories(dir / "dst/b.txt");  // a folder where the file should go
    answers.reported.clear();
    // FOF_NOERRORUI is left out so that the failure reaches the recorded reports.
    FileOpOutcome outcome = run(func, {at("src/a.txt"), at("src/b.txt"), at("src/c.txt")}, {at("dst")}, FOF_NOCONFIRMATION);
    EXPECT_EQ(outcome.result, DE_FILEDESTISFLD);
    EXPECT_FALSE(outcome.aborted) << "a failure is no user's abort";
    EXPECT_EQ(read("dst/a.txt"), "a");
    EXPECT_FALSE(has("dst/c.txt"));
    EXPECT_TRUE(has("src/b.txt") && has("src/c.txt"));
    // Work finished before the failure is not rolled back: a.txt is still in src after the copy
    // but gone after the move.
    EXPECT_EQ(has("src/a.txt"), func == kCopy);
    ASSERT_EQ(answers.reported.size(), 1u);
    EXPECT_THAT(answers.reported[0], ::testing::HasSubstr("src/b.txt"));
  }
}

TEST_F(FileOperationTest, AMissingSourceStopsTheOperationBeforeAnythingIsDone) {
  file("a.txt");
  file("c.txt");
  fs::create_directories(dir / "dst");
  const std::pair<int32_t, uint16_t> operations[] = {{kCopy, kQuiet}, {kMove, kQuiet}, {kDelete, kQuiet}};
  for (auto [func, flags] : operations) {
    SCOPED_TRACE(func);
    // a.txt comes before the missing b.txt and is still untouched, so the sources are checked
    // before the first one is handled. That also leaves the files in place for the next round.
    EXPECT_EQ(run(func, {at("a.txt"), at("b.txt"), at("c.txt")}, {at("dst")}, flags).result, kFileNotFound);
    EXPECT_TRUE(has("a.txt") && has("c.txt"));
    EXPECT_FALSE(has("dst/a.txt"));
  }
  // Here the source's folder is missing too, which has its own code.
  EXPECT_EQ(run(kCopy, {at("gone/a.txt")}, {at("dst")}, kQuiet).result, kPathNotFound);
}

TEST_F(FileOperationTest, AnExistingFileIsReplacedSkippedOrKeptAsTheUserSays) {
  struct Case {
    const char* name;
    uint16_t flags;
    std::deque<Reply> replies;
    int32_t result;
    bool aborted;
    const char* target;  // the content of dst/a.txt afterwards
    bool renamedCopy;
  };
  // Declining the replacement still gives kFileOpDone but sets aborted, while cancelling also
  // changes the result. The last two cases queue a No that must stay unused: had it been asked
  // for, "not asked" would end with "old", and the renamed copy would not exist.
  const Case cases[] = {
      {"replace", 0, {Reply::Yes}, kFileOpDone, false, "new", false},
      {"skip", 0, {Reply::No}, kFileOpDone, true, "old", false},
      {"cancel", 0, {Reply::Cancel}, DE_OPCANCELLED, true, "old", false},
      {"not asked", FOF_NOCONFIRMATION, {Reply::No}, kFileOpDone, false, "new", false},
      {"renamed on collision", FOF_RENAMEONCOLLISION, {Reply::No}, kFileOpDone, false, "old", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "dst");
    file("src/a.txt", "new");
    file("dst/a.txt", "old");
    // Assigning the whole queue also discards a reply the previous case left unused.
    answers.replies = c.replies;
    FileOpOutcome outcome = run(kCopy, {at("src/a.txt")}, {at("dst")}, c.flags | FOF_NOERRORUI);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.aborted, c.aborted);
    EXPECT_EQ(read("dst/a.txt"), c.target);
    EXPECT_EQ(has("dst/Copy of a.txt"), c.renamedCopy);
  }
}

TEST_F(FileOperationTest, DeletingAsksOnceAndRemovesFoldersWithTheirContent) {
  file("a.txt");
  file("folder/deep/b.txt");
  answers.replies = {Reply::No};
  FileOpOutcome refused = run(kDelete, {at("a.txt"), at("folder")}, {}, 0);
  EXPECT_EQ(refused.result, DE_OPCANCELLED);
  EXPECT_TRUE(refused.aborted);
  EXPECT_TRUE(has("a.txt") && has("folder/deep/b.txt"));
  // The count is of the sources named, not of the files inside them: the folder is one item. "For
  // good" goes with the absence of FOF_ALLOWUNDO.
  EXPECT_THAT(answers.asked, ElementsAre("Are you sure you want to delete these 2 items for good?"));
  // No reply is queued, so the question is answered yes.
  EXPECT_EQ(run(kDelete, {at("a.txt"), at("folder")}, {}, 0).result, kFileOpDone);
  EXPECT_FALSE(has("a.txt") || has("folder"));
}

TEST_F(FileOperationTest, DeletingWithUndoMovesIntoTheTrashWithItsRecord) {
  file("notes.txt", "first");
  file("old/notes.txt", "second");
  file("a b%.txt", "third");
  // Two sources share the name notes.txt, which forces a clash inside the trash.
  EXPECT_EQ(run(kDelete, {at("notes.txt"), at("old/notes.txt"), at("a b%.txt")}, {}, FOF_ALLOWUNDO | kQuiet).result,
            kFileOpDone);
  EXPECT_FALSE(has("notes.txt") || has("old/notes.txt"));
  fs::path trash = dir / "data/Trash";
  EXPECT_EQ(homeTrash(), trash);
  EXPECT_EQ(testing::readFile(trash / "files/notes.txt"), "first");
  EXPECT_EQ(testing::readFile(trash / "files/notes.txt.2"), "second") << "a name in use gets a number";
  // The record carries the same numbered name as the stored file, which is what ties the two
  // together. Its Path still gives the original place.
  std::string info = testing::readFile(trash / "info/notes.txt.2.trashinfo");
  EXPECT_THAT(info, ::testing::StartsWith("[Trash Info]\nPath=" + at("old/notes.txt") + "\nDeletionDate="));
  // Only the path inside the record is percent-encoded, a space as %20 and the percent sign itself
  // as %25. The record's own file name keeps both characters.
  EXPECT_THAT(testing::readFile(trash / "info/a b%.txt.trashinfo"), ::testing::HasSubstr("/a%20b%25.txt\n"));
  EXPECT_EQ(fs::status(trash / "files").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FileOperationTest, RenamingTakesOneFileAndNeverReplaces) {
  file("old.txt", "o");
  file("taken.txt", "t");
  EXPECT_EQ(run(kRename, {at("old.txt")}, {"new.txt"}, kQuiet).result, kFileOpDone) << "a bare name stays in the folder";
  EXPECT_EQ(read("new.txt"), "o");
  // The quiet flags let a copy replace an existing file, but a rename fails instead.
  EXPECT_EQ(run(kRename, {at("new.txt")}, {at("taken.txt")}, kQuiet).result, kAlreadyExists);
  EXPECT_EQ(read("taken.txt"), "t");
  EXPECT_EQ(run(kRename, {at("new.txt"), at("taken.txt")}, {at("x")}, kQuiet).result, DE_MANYSRC1DEST);
}

TEST_F(FileOperationTest, RequestsThePlatformRefuses) {
  file("a.txt");
  file("folder/b.txt");
  struct Case {
    const char* name;
    int32_t func;
    std::vector<std::string> from, to;
    int32_t result;
  };
  // Refused requests must leave the tree as it was, so the cases can share it and run in any
  // order. Copying folder to folder/inner would keep feeding the copy its own output, and a single
  // source cannot be matched with two destinations.
  const Case cases[] = {
      {"no operation", 9, {at("a.txt")}, {at("x")}, kInvalidParameter},
      {"no sources", kCopy, {}, {at("x")}, DE_INVALIDFILES},
      {"onto itself", kCopy, {at("a.txt")}, {at("a.txt")}, DE_SAMEFILE},
      {"a folder into itself", kCopy, {at("folder")}, {at("folder/inner")}, DE_DESTSUBTREE},
      {"destinations that do not pair", kCopy, {at("a.txt")}, {at("x"), at("y")}, DE_MANYSRC1DEST},
      {"a folder onto a file", kCopy, {at("folder")}, {at("a.txt")}, DE_FLDDESTISFILE},
      // Renaming is the one case that, unguarded, would still fail harmlessly.
      {"renaming the root", kRename, {"/"}, {at("x")}, DE_ROOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.func, c.from, c.to, kQuiet).result, c.result);
  }
  EXPECT_TRUE(has("a.txt") && has("folder/b.txt"));
  EXPECT_FALSE(has("folder/inner") || has("x"));
}

TEST_F(FileOperationTest, MovesAcrossFileSystemsByCopyingThenRemoving) {
  struct stat shm {};
  if (::stat("/dev/shm", &shm) != 0 || ::access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "no second file system";
  // mkdtemp replaces the X's in the string itself, so "other" holds the real directory name
  // afterwards.
  std::string other = "/dev/shm/scriptel-move-XXXXXX";
  ASSERT_NE(::mkdtemp(other.data()), nullptr);
  file("folder/a.txt", "a");
  file("folder/sub/b.txt", "b");
  // The destination already exists, so the folder lands inside it under its own name. A plain
  // rename cannot cross file systems, so the content has to be copied before the source is
  // removed.
  EXPECT_EQ(run(kMove, {at("folder")}, {other}, kQuiet).result, kFileOpDone);
  EXPECT_EQ(testing::readFile(other + "/folder/sub/b.txt"), "b");
  EXPECT_FALSE(has("folder"));
  // This directory lies outside the fixture's temporary tree and has to be removed by hand.
  fs::remove_all(other);
}

// A file on another file system than the home trash goes to that file system's own trash,
// its record naming it from the file system's top.
TEST_F(FileOperationTest, TrashingOnAnotherFileSystemUsesThatFileSystemsTrash) {
  if (::access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "no second file system";
  std::string other = "/dev/shm/scriptel-trash-XXXXXX";
  ASSERT_NE(::mkdtemp(other.data()), nullptr);
  testing::writeFile(other + "/note.txt", "kept");
  ASSERT_EQ(moveToTrash(other + "/note.txt"), 0);
  // A file system's own trash sits at its top and is named after the user's numeric id.
  fs::path trash = "/dev/shm/.Trash-" + std::to_string(::getuid());
  std::string name = fs::path(other).filename().string();
  // The trash's entry for the file is named after it; several runs may share the trash.
  fs::path entry;
  for (const auto& e : fs::directory_iterator(trash / "info")) {
    // Matching on the record's text is needed because another run may have trashed a note.txt of
    // its own. The path is relative to /dev/shm, for example scriptel-trash-abc123/note.txt, and
    // the line break rules out longer names.
    if (testing::readFile(e.path()).find("Path=" + name + "/note.txt\n") != std::string::npos) entry = e.path();
  }
  ASSERT_FALSE(entry.empty());
  // Dropping the .trashinfo ending gives the stored name, so note.txt.2.trashinfo leads to
  // files/note.txt.2.
  fs::path stored = trash / "files" / entry.stem();
  EXPECT_EQ(testing::readFile(stored), "kept");
  EXPECT_FALSE(fs::exists(other + "/note.txt"));
  // Only this run's two entries are removed, because the trash may hold those of others.
  fs::remove(stored);
  fs::remove(entry);
  fs::remove_all(other);
}

}  // namespace
}  // namespace win32
