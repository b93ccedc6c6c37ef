// A throwaway process for the tests: reports that it runs, then waits to be killed. It dies with
// the test that started it, and on its own after a while, so that none is ever left behind.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

// Arguments: the parent's pid, and optionally a user id to run as (the caller must be root).
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  if (argc == 3) {
    auto id = static_cast<uid_t>(std::atol(argv[2]));
    if (::setgid(id) != 0 || ::setuid(id) != 0) return 5;
  }
  // Armed after any change of user, which clears it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before the death signal was armed.
  if (::getppid() != static_cast<pid_t>(std::atol(argv[1]))) return 3;
  ::alarm(120);
  if (::write(STDOUT_FILENO, "r", 1) != 1) return 4;
  ::close(STDOUT_FILENO);
  while (true) ::pause();
}
