// A private directory for one run of a script: made in the temporary path with mode 0700,
// removed with what it holds when the run is over. The run's parameter file goes there, so
// runs side by side never see each other's parameters.
#pragma once

#include <string>

namespace scriptel {

class RunDirectory {
 public:
  // Throws rtl::EInOutError with the reason when no directory can be made.
  RunDirectory();
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;
  // Also takes the parameter file back to the temporary path.
  ~RunDirectory();

  const std::string& path() const noexcept { return path_; }

  // Removes the directory of the run in progress, for a process that must end without
  // unwinding (a stop that did not take).
  static void removeActive() noexcept;

 private:
  std::string path_;
};

}  // namespace scriptel
