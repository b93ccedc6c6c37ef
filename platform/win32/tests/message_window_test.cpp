/*
 * Exercises windows that are Unix sockets in the user's runtime directory: finding one by class
 * name, asking who owns it, and sending it a message with a timeout. A lookup connects to the
 * endpoint, so it uses up one processMessage call in the owner. The window procedure runs in the
 * thread that calls processMessage, which is why tests that send and wait give the owner a thread
 * of its own. The fixture points the runtime directory at a temporary one, which keeps real
 * windows out of reach.
 */
#include "platform/win32/message_window.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/rtl/exceptions.h"
#include "platform/win32/tests/test_support.h"

namespace win32 {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnv;
using testing::TempDir;

class MessageWindowTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Reads dir, so it must be declared after it; on the way out the variable is restored before the
  // directory goes.
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().string()};
};

// Case is folded and the blank and slash are percent-encoded, so a class name stays one file name
// and cannot add a directory level. The permissions are checked with no window made:
// windowEndpoint itself creates the directory.
TEST_F(MessageWindowTest, EndpointLivesInThePrivateRuntimeDirectoryUnderAFoldedName) {
  EXPECT_EQ(windowEndpoint("QORFormIdent"), dir.path() / "scriptel" / "windows" / "qorformident");
  EXPECT_EQ(windowEndpoint("My Class/1"), dir.path() / "scriptel" / "windows" / "my%20class%2F1");
  EXPECT_EQ(std::filesystem::status(dir.path() / "scriptel" / "windows").permissions(),
            std::filesystem::perms::owner_all);
}

TEST_F(MessageWindowTest, FindWindowSeesAWindowOnlyWhileItsOwnerLives) {
  EXPECT_FALSE(findWindow("QORFormIdent"));
  {
    MessageWindow window("QORFormIdent", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; });
    EXPECT_TRUE(findWindow("QORFormIdent"));
    EXPECT_TRUE(findWindow("qorformIDENT"));
    EXPECT_FALSE(findWindow("OtherClass"));
  }
  EXPECT_FALSE(findWindow("QORFormIdent"));
}

// The owner is the process that made the endpoint listen, as the kernel tells it: this one,
// or a child that owns the window, and nobody once the window is gone.
TEST_F(MessageWindowTest, TheOwnerIsTheProcessThatListensOnTheEndpoint) {
  EXPECT_EQ(windowOwner(findWindow("QORFormIdent")), std::nullopt);
  {
    MessageWindow window("QORFormIdent", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; });
    EXPECT_EQ(windowOwner(findWindow("QORFormIdent")), ::getpid());
  }
  // The child writes a byte once its window exists, so the parent does not look for it too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MessageWindow window("QORFormIdent", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; });
    (void)!::write(ready[1], "r", 1);
    ::alarm(30);
    while (true) ::pause();
  }
  // The parent closes its write end before reading; if the child dies early, the read then returns
  // 0 instead of blocking.
  char byte = 0;
  ::close(ready[1]);
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(windowOwner(findWindow("QORFormIdent")), child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // SIGKILL runs no destructor, so the socket file stays behind; with no process listening on it
  // there is still no owner.
  EXPECT_EQ(windowOwner(findWindow("QORFormIdent")), std::nullopt);
}

TEST_F(MessageWindowTest, SendMessageWaitsForTheWindowProcedureAndReturnsItsResult) {
  std::atomic<uint32_t> seenMessage{0};
  std::atomic<uint64_t> seenW{0};
  std::atomic<int64_t> seenL{0};
  MessageWindow window("QORFormIdent", [&](uint32_t message, uint64_t wParam, int64_t lParam) {
    seenMessage = message;
    seenW = wParam;
    seenL = lParam;
    return int64_t{-42};
  });
  std::thread owner([&] {
    // The first connection is the FindWindow probe below: no message.
    EXPECT_FALSE(window.processMessage(5s));
    EXPECT_TRUE(window.processMessage(5s));
  });
  WindowHandle handle = findWindow("QORFormIdent");
  ASSERT_TRUE(handle);
  // The first parameter needs 40 bits and the second is negative, so a cut to 32 bits or a lost
  // sign would show.
  EXPECT_EQ(sendMessage(handle, 32784, 0xFFFFFFFFFFull, -7, 5s), -42);
  owner.join();
  EXPECT_EQ(seenMessage, 32784u);
  EXPECT_EQ(seenW, 0xFFFFFFFFFFull);
  EXPECT_EQ(seenL, -7);
}

TEST_F(MessageWindowTest, SendMessageGivesUpOnAWindowThatNeverAnswers) {
  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
  MessageWindow window("Hung", [&](uint32_t, uint64_t, int64_t) {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return done; });
    return int64_t{1};
  });
  std::thread owner([&] { window.processMessage(5s); });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sendMessage(findWindow("Hung"), 1, 0, 0, 300ms), std::nullopt);
  // The lower bound shows that the full timeout was waited out, the upper one that the sender did
  // not stay for the owner's five seconds.
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3s);
  {
    // The flag changes under the mutex, so a procedure about to wait cannot miss it; a procedure
    // still waiting would block the join below.
    std::lock_guard lock(mutex);
    done = true;
  }
  released.notify_all();
  owner.join();
}

TEST_F(MessageWindowTest, NoWindowMeansNoMessage) {
  EXPECT_EQ(sendMessage(WindowHandle(), 1, 0, 0, 1s), std::nullopt);
  // A handle may outlive its window; sending through it then gives no result.
  WindowHandle gone;
  {
    MessageWindow window("Brief", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; });
    gone = findWindow("Brief");
  }
  EXPECT_EQ(sendMessage(gone, 1, 0, 0, 1s), std::nullopt);
}

TEST_F(MessageWindowTest, AStaleEndpointCountsAsNoWindowAndIsTakenOver) {
  // A socket bound and closed without unlinking: what a crashed owner leaves.
  std::filesystem::path endpoint = windowEndpoint("QORFormIdent");
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, endpoint.c_str());
  // Binding needs the directory to exist, and here it is the windowEndpoint call that made it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(endpoint));

  EXPECT_FALSE(findWindow("QORFormIdent"));
  // The leftover file would make a plain bind fail with "address in use", so the new owner has to
  // clear it first.
  MessageWindow window("QORFormIdent", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; });
  EXPECT_TRUE(findWindow("QORFormIdent"));
}

TEST_F(MessageWindowTest, ASecondLiveOwnerIsRefused) {
  MessageWindow first("QORFormIdent", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; });
  EXPECT_THROW(MessageWindow("QORFormIdent", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; }),
               rtl::EWin32Error);
  // The refused second owner must not have removed the endpoint of the first.
  EXPECT_TRUE(findWindow("QORFormIdent"));
}

TEST_F(MessageWindowTest, AClassNameTooLongForAnEndpointFindsNothingAndCannotBeOwned) {
  // A Unix socket address on Linux holds 108 bytes of path, fewer than this name alone.
  std::string name(200, 'x');
  EXPECT_FALSE(findWindow(name));
  EXPECT_THROW(MessageWindow(name, [](uint32_t, uint64_t, int64_t) { return int64_t{0}; }), rtl::EWin32Error);
}

TEST_F(MessageWindowTest, AForeignRuntimeDirectoryHoldsNoWindows) {
  std::filesystem::create_directories(dir.path() / "scriptel");
  // A directory that other users may write to is not accepted as private, neither for looking up a
  // window nor for making one.
  std::filesystem::permissions(dir.path() / "scriptel", std::filesystem::perms::all);
  EXPECT_FALSE(findWindow("QORFormIdent"));
  EXPECT_THROW(MessageWindow("QORFormIdent", [](uint32_t, uint64_t, int64_t) { return int64_t{0}; }),
               rtl::EWin32Error);
}

}  // namespace
}  // namespace win32
