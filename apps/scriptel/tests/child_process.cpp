/*
 * Starts a program as a child over pipes or a pseudo-terminal, feeds its input, gathers its output
 * and turns its end into one status number. A descriptor of -1 counts as closed, and that is what
 * ends the read loops. Reading goes through readAvailable, which appends to result_, so
 * waitForOutput and wait build on the same text. wait comes last, as it reaps the child.
 * ScriptFolder supplies the working directory and TMPDIR for such a run.
 */
#include "apps/scriptel/tests/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace scriptel::testing {
namespace {

// The -1 makes a repeated call harmless: wait may close input_ twice, and the destructor comes
// after it.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

[[noreturn]] void execScriptel(const ChildProcess::Options& options) {
  // Comes before execvp, so a relative program name with a slash is looked up from options.dir.
  if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) ::_exit(126);
  // Set before execvp, so a PATH given here also decides where a program name without a slash is
  // found.
  for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
  const char* program = options.program.empty() ? scriptelPath() : options.program.c_str();
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

const char* scriptelPath() { return SCRIPTEL_PROGRAM; }

ChildProcess::ChildProcess(const Options& options) : terminal_(options.terminal) {
  if (terminal_) {
    int terminal = -1;
    pid_ = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) execScriptel(options);
    // A second descriptor for the same terminal, so that input_ and output_ can be closed
    // independently.
    input_ = ::dup(terminal);
    output_ = terminal;
    return;
  }
  int in[2], out[2], err[2];
  // Close-on-exec keeps these ends out of other children started meanwhile; one holding a copy of
  // in[1] would keep this child from seeing the end of its input. The copies dup2 makes stay open
  // across exec.
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    execScriptel(options);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  input_ = in[1];
  output_ = out[0];
  error_ = err[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  closeFd(input_);
  closeFd(output_);
  closeFd(error_);
}

void ChildProcess::write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(input_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(size_t(n));
  }
}

void ChildProcess::closeInput() { closeFd(input_); }

void ChildProcess::readAvailable(int timeoutMs) {
  pollfd fds[2];
  int count = 0;
  for (int fd : {output_, error_})
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
  // A timeout or an interrupted poll reads nothing; the callers loop and try again.
  if (count == 0 || ::poll(fds, nfds_t(count), timeoutMs) <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buffer[4096];
    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    const bool isOutput = fds[i].fd == output_;
    if (n > 0) {
      (isOutput ? result_.out : result_.err).append(buffer, size_t(n));
    } else if (n == 0 || errno != EINTR) {
      closeFd(isOutput ? output_ : error_);  // the end (a terminal reports EIO)
    }
  }
}

// Searches everything gathered so far, so text that arrived during an earlier wait counts at once.
bool ChildProcess::waitForOutput(std::string_view text, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (result_.out.find(text) == std::string::npos) {
    if (output_ < 0 || std::chrono::steady_clock::now() >= end) return false;
    readAvailable(50);
  }
  return true;
}

void ChildProcess::signal(int signo) { ::kill(pid_, signo); }

// Reads both streams to their end before waitpid, since a child blocked on a full pipe would never
// exit.
ProcessResult ChildProcess::wait() {
  if (!terminal_) closeInput();  // a terminal ends when the program lets go of it
  while (output_ >= 0 || error_ >= 0) readAvailable(1000);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // The process is reaped, so the destructor must not kill a number the system may have given to
  // another.
  pid_ = -1;
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
  result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  closeInput();
  return result_;
}

ScriptFolder::ScriptFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "scriptel-cli-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::create_directory(tmp());
  std::filesystem::permissions(tmp(), std::filesystem::perms::owner_all);
}

ScriptFolder::~ScriptFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScriptFolder::write(const std::string& name, std::string_view text) const {
  const std::string file = path_ + "/" + name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string ScriptFolder::read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ChildProcess::Options ScriptFolder::options(std::vector<std::string> args, bool terminal,
                                            std::vector<std::pair<std::string, std::string>> env) const {
  // Added last, so it wins over a TMPDIR in env: the child sets the pairs in order, each replacing
  // the one before.
  env.emplace_back("TMPDIR", tmp());
  return {.args = std::move(args), .dir = path_, .env = std::move(env), .terminal = terminal};
}

ProcessResult runScriptel(const ChildProcess::Options& options, std::string_view input) {
  ChildProcess process(options);
  process.write(input);
  return process.wait();
}

}  // namespace scriptel::testing
