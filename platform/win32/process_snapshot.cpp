/*
 * Builds records about processes out of the text files under a proc root.
 * querySystemProcessInformation reads the boot time once, lists and sorts the numeric directories
 * and passes each to readProcess, which combines stat, status, the exe link and the fd directory.
 * processFacts reads a single process through the same helpers, so its creation time and name can
 * be compared with a snapshot's. The files are read one after another while processes run, so a
 * record is no atomic view.
 */
#include "platform/win32/process_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

namespace win32 {

namespace fs = std::filesystem;

namespace {

// 100-ns units from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;

// Reads a /proc file (their sizes read as 0, so read until the end or the limit).
std::optional<std::string> readFile(const fs::path& path, size_t limit = SIZE_MAX) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk;
  while (text.size() < limit) {
    ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), limit - text.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

std::optional<std::string> readLink(const fs::path& path) {
  std::error_code error;
  fs::path target = fs::read_symlink(path, error);
  if (error) return std::nullopt;
  return target.native();
}

// "/usr/bin/cat" gives "cat"; a path without a slash comes back whole, and one that ends in a
// slash gives an empty name, which imageName rejects.
std::string_view fileNamePart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Parsing stops at the first character that is no digit, so "3776 kB" gives 3776. Text that is
// empty, does not start with a number or overflows T leaves the zero, so callers cannot tell a
// failure from a real 0.
template <typename T>
T parseNumber(std::string_view text) {
  T value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// What a process's <pid>/stat line tells. The short name is in parentheses and may itself hold
// spaces and parentheses, so it ends at the last ')'.
struct ProcStat {
  char state = '?';
  std::string comm;
  uint32_t parentPid = 0;
  uint64_t pageFaults = 0;
  int32_t priority = 0;
  uint32_t threads = 0;
  uint64_t startTicks = 0;
};

std::optional<ProcStat> readStat(const fs::path& processDir) {
  std::optional<std::string> text = readFile(processDir / "stat");
  if (!text) return std::nullopt;
  // In "42 (a) b) S 1" the first '(' and the last ')' enclose the name "a) b", and the fields
  // after it begin with S.
  size_t open = text->find('(');
  size_t close = text->rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;

  // fields[0] is field 3 (state).
  std::vector<std::string_view> fields;
  std::string_view rest = std::string_view(*text).substr(close + 1);
  while (true) {
    size_t start = rest.find_first_not_of(" \n");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    size_t end = std::min(rest.find_first_of(" \n"), rest.size());
    fields.push_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  // Field numbers start at 1, and the first two, pid and name, are already cut off, hence the 3:
  // field(22) is fields[19]. A line that ends early gives an empty view, which parses as 0.
  auto field = [&fields](size_t number) {
    return number - 3 < fields.size() ? fields[number - 3] : std::string_view();
  };

  ProcStat stat;
  stat.comm = text->substr(open + 1, close - open - 1);
  stat.state = field(3).empty() ? '?' : field(3)[0];
  stat.parentPid = parseNumber<uint32_t>(field(4));
  stat.pageFaults = parseNumber<uint64_t>(field(10)) + parseNumber<uint64_t>(field(12));
  stat.priority = parseNumber<int32_t>(field(18));
  stat.threads = parseNumber<uint32_t>(field(20));
  stat.startTicks = parseNumber<uint64_t>(field(22));
  return stat;
}

// "VmPeak:\t    3776 kB" in <pid>/status, in bytes; 0 when the line is missing.
uint64_t statusBytes(std::string_view status, std::string_view key) {
  size_t pos = 0;
  while (pos < status.size()) {
    size_t end = std::min(status.find('\n', pos), status.size());
    std::string_view line = status.substr(pos, end - pos);
    // The colon must follow the key at once, so a key does not match a longer name that starts
    // with it.
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':') {
      std::string_view value = line.substr(key.size() + 1);
      value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
      // The kernel counts in units of 1024 bytes: 3776 kB becomes 3866624.
      return parseNumber<uint64_t>(value) * 1024;
    }
    pos = end + 1;
  }
  return 0;
}

std::optional<int64_t> bootTimeSeconds(const fs::path& procRoot) {
  std::optional<std::string> text = readFile(procRoot / "stat");
  if (!text) return std::nullopt;
  // The newline before the word ties the match to a line start; the 7 skipped below is the length
  // of this pattern.
  size_t pos = text->find("\nbtime ");
  if (pos == std::string::npos) return std::nullopt;
  return parseNumber<int64_t>(std::string_view(*text).substr(pos + 7));
}

// Whole seconds and the remainder are converted apart, so that the product with 10000000 stays
// small. At 100 ticks a second, 12345 ticks are 123 seconds and a remainder of 45, which makes
// 4500000 units.
int64_t createTime(int64_t bootTime, uint64_t startTicks) {
  static const uint64_t ticksPerSecond = static_cast<uint64_t>(::sysconf(_SC_CLK_TCK));
  uint64_t seconds = startTicks / ticksPerSecond;
  uint64_t fraction = (startTicks % ticksPerSecond) * kFileTimeUnitsPerSecond / ticksPerSecond;
  int64_t unixSeconds = bootTime + static_cast<int64_t>(seconds);
  return kUnixEpochAsFileTime + unixSeconds * kFileTimeUnitsPerSecond + static_cast<int64_t>(fraction);
}

// The executable's file name; where it cannot be read (another user's process, a kernel
// thread, a zombie) the kernel's short name, never the argv[0] a process chose for itself.
std::string imageName(const fs::path& processDir, const ProcStat& stat) {
  if (std::optional<std::string> exe = readLink(processDir / "exe")) {
    // The kernel marks an executable that was deleted or replaced while it ran.
    constexpr std::string_view kDeleted = " (deleted)";
    struct stat info;
    // A file whose name truly ends in the marker still exists under its full path, so lstat finds
    // it and the name is kept. Only when lstat fails are the ten characters cut off.
    if (exe->ends_with(kDeleted) && ::lstat(exe->c_str(), &info) != 0)
      exe->resize(exe->size() - kDeleted.size());
    std::string_view name = fileNamePart(*exe);
    if (!name.empty()) return std::string(name);
  }
  return stat.comm;
}

// "Uid:\t1000\t1000\t1000\t1000" (real, effective, saved, file system) in <pid>/status.
std::optional<std::array<uid_t, 3>> statusUids(std::string_view status) {
  size_t pos = status.find("\nUid:");
  if (pos == std::string_view::npos) return std::nullopt;
  std::string_view rest = status.substr(pos + 5);
  std::array<uid_t, 3> uids{};
  // The three are read in order and the fourth is left alone. A value that does not parse fails
  // the call, because a default of 0 would name root.
  for (uid_t& uid : uids) {
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), uid);
    if (error != std::errc()) return std::nullopt;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
  }
  return uids;
}

uint32_t openDescriptorCount(const fs::path& processDir) {
  std::error_code error;
  fs::directory_iterator entries(processDir / "fd", error);
  uint32_t count = 0;
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) ++count;
  return count;
}

std::optional<SystemProcessInformation> readProcess(const fs::path& procRoot, uint32_t pid,
                                                    int64_t bootTime) {
  fs::path processDir = procRoot / std::to_string(pid);
  std::optional<ProcStat> stat = readStat(processDir);
  if (!stat) return std::nullopt;
  // An unreadable status does not lose the record: with empty text, statusBytes gives 0 for every
  // key.
  std::string status = readFile(processDir / "status").value_or(std::string());

  SystemProcessInformation record;
  record.NumberOfThreads = stat->threads;
  record.CreateTime = createTime(bootTime, stat->startTicks);
  record.ImageName = imageName(processDir, *stat);
  record.BasePriority = stat->priority;
  record.UniqueProcessId = pid;
  record.InheritedFromUniqueProcessId = stat->parentPid;
  record.HandleCount = openDescriptorCount(processDir);
  record.PeakVirtualSize = statusBytes(status, "VmPeak");
  record.VirtualSize = statusBytes(status, "VmSize");
  record.PageFaultCount = stat->pageFaults;
  record.PeakWorkingSetSize = statusBytes(status, "VmHWM");
  record.WorkingSetSize = statusBytes(status, "VmRSS");
  record.QuotaNonPagedPoolUsage = statusBytes(status, "VmPTE");
  record.PagefileUsage = statusBytes(status, "VmSwap");
  record.PeakPagefileUsage = record.PagefileUsage;
  record.PrivatePageCount = statusBytes(status, "RssAnon") + record.PagefileUsage;
  return record;
}

// A directory entry that is a process id ("1234"); threads and other entries are not.
std::optional<uint32_t> processIdOf(std::string_view name) {
  uint32_t pid = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // from_chars must have used up the name: "12ab" stops after 12 and is refused, as are "self", 0
  // and a number that does not fit 32 bits.
  if (error != std::errc() || end != name.data() + name.size() || pid == 0) return std::nullopt;
  return pid;
}

}  // namespace

std::optional<std::vector<SystemProcessInformation>> querySystemProcessInformation(
    const fs::path& procRoot) {
  std::optional<int64_t> bootTime = bootTimeSeconds(procRoot);
  std::error_code error;
  fs::directory_iterator entries(procRoot, error);
  if (!bootTime || error) return std::nullopt;

  std::vector<uint32_t> pids;
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    if (std::optional<uint32_t> pid = processIdOf(entries->path().filename().native()))
      pids.push_back(*pid);
  }
  // A listing that breaks off fails as a whole, so callers do not take a partial list for the full
  // set.
  if (error) return std::nullopt;
  std::sort(pids.begin(), pids.end());

  std::vector<SystemProcessInformation> records;
  records.reserve(pids.size());
  for (uint32_t pid : pids) {
    if (std::optional<SystemProcessInformation> record = readProcess(procRoot, pid, *bootTime))
      records.push_back(std::move(*record));
  }
  return records;
}

std::optional<ProcessFacts> processFacts(pid_t pid, const fs::path& procRoot) {
  if (pid <= 0) return std::nullopt;
  const fs::path processDir = procRoot / std::to_string(pid);
  std::optional<int64_t> bootTime = bootTimeSeconds(procRoot);
  std::optional<ProcStat> stat = readStat(processDir);
  std::optional<std::string> status = readFile(processDir / "status");
  std::optional<std::array<uid_t, 3>> uids = status ? statusUids(*status) : std::nullopt;
  // Unlike in a snapshot, status is required here, as the user ids come from it.
  if (!bootTime || !stat || !uids) return std::nullopt;
  ProcessFacts facts;
  facts.CreateTime = createTime(*bootTime, stat->startTicks);
  facts.ImageName = imageName(processDir, *stat);
  // A zombie (Z) or dead process (X or x) can still have a stat file, so finding one does not
  // prove that it runs.
  facts.Running = stat->state != 'Z' && stat->state != 'X' && stat->state != 'x';
  facts.RealUid = (*uids)[0];
  facts.SavedUid = (*uids)[2];
  return facts;
}

}  // namespace win32
