// The program routines of shellapi_imp: running and finding programs, dropped files,
// command lines, the about box, icons and environment strings. Each has an 8-bit and a
// 16-bit form; character buffers are copies of the script's text, so a routine writes at
// most as far as that copy reaches and only its result reaches the script.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/ui/prompter.h"
#include "platform/win32/process_start.h"
#include "platform/win32/shell_execute.h"
#include "script_library/shared_memory_manager.h"
#include "script_library/shellapi_imp_groups.h"

namespace script_library::shellapi {

namespace {

template <class C>
std::string utf8Of(const C* text) {
  if constexpr (std::is_same_v<C, char>) return text ? text : "";
  else return automation::utf16ToUtf8(text ? std::u16string_view(text) : std::u16string_view());
}

template <class C>
std::basic_string<C> inForm(std::string_view utf8) {
  if constexpr (std::is_same_v<C, char>) return std::string(utf8);
  else return automation::utf8ToUtf16(utf8);
}

// Writes text into the buffer, cut to at most size - 1 characters and to the buffer's own
// room, and terminates it.
template <class C>
void writeInto(C* buffer, size_t size, const std::basic_string<C>& text) {
  if (!buffer || size == 0) return;
  size_t n = std::min({text.size(), size - 1, std::char_traits<C>::length(buffer)});
  std::char_traits<C>::copy(buffer, text.data(), n);
  buffer[n] = C();
}

// --- running and finding programs ---------------------------------------------------

// The show command has nothing to act on: a started program shows its own windows.
template <class C>
int32_t shellExecute(int32_t, const C* operation, const C* file, const C* parameters, const C* directory, int32_t) {
  return win32::shellExecute({utf8Of(operation), utf8Of(file), utf8Of(parameters), utf8Of(directory)});
}

// The result buffer is the platform's MAX_PATH characters long.
template <class C>
int32_t findExecutable(const C* file, const C* directory, C* result) {
  win32::Association found = win32::findAssociatedProgram(utf8Of(file), utf8Of(directory));
  writeInto(result, 260, inForm<C>(found.program));
  return found.result;
}

// --- dropped files ------------------------------------------------------------------

// Nothing drops files on a script's windows here, so there is no drop to ask about.
void DragAcceptFiles(int32_t, bool) {}
template <class C>
uint32_t dragQueryFile(int32_t, uint32_t, C*, uint32_t) {
  return 0;
}
bool DragQueryPoint(int32_t, const automation::Variant&) { return false; }
void DragFinish(int32_t) {}

// --- command lines ------------------------------------------------------------------

// The program name is taken as the platform takes it (up to the next quote or blank, with
// no backslash rules); the arguments after it as the run time splits them. A line that
// starts with a blank has an empty program name.
std::vector<std::string> argumentsOf(std::string_view line) {
  std::vector<std::string> args;
  size_t end;
  if (!line.empty() && line[0] == '"') {
    end = line.find('"', 1);
    args.emplace_back(line.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
    end = end == std::string_view::npos ? line.size() : end + 1;
  } else {
    end = std::min(line.find_first_of(" \t"), line.size());
    args.emplace_back(line.substr(0, end));
  }
  for (std::string& arg : win32::splitCommandLine(line.substr(end))) args.push_back(std::move(arg));
  return args;
}

// One block from the shared memory manager, so the script frees it with FreeMem: the
// array of argument addresses, then the arguments as 16-bit texts.
void* CommandLineToArgvW(const char16_t* line, int32_t& count) {
  std::vector<std::string> args;
  if (!line || !*line) {
    std::error_code ec;
    args.push_back(std::filesystem::read_symlink("/proc/self/exe", ec).string());
  } else {
    args = argumentsOf(automation::utf16ToUtf8(line));
  }
  std::vector<std::u16string> wide;
  size_t size = (args.size() + 1) * sizeof(char16_t*);
  for (const std::string& arg : args) {
    wide.push_back(automation::utf8ToUtf16(arg));
    size += (wide.back().size() + 1) * sizeof(char16_t);
  }
  if (size > INT32_MAX) return nullptr;
  void* block = sharedMemoryManager().allocate(static_cast<int32_t>(size));
  if (!block) return nullptr;
  auto* pointers = static_cast<char16_t**>(block);
  auto* text = reinterpret_cast<char16_t*>(pointers + wide.size() + 1);
  for (size_t i = 0; i < wide.size(); ++i) {
    pointers[i] = text;
    std::memcpy(text, wide[i].c_str(), (wide[i].size() + 1) * sizeof(char16_t));
    text += wide[i].size() + 1;
  }
  pointers[wide.size()] = nullptr;
  count = static_cast<int32_t>(wide.size());
  return block;
}

// --- the about box ------------------------------------------------------------------

// "Title#First line": the part before # is the box's title, the part after its first line.
template <class C>
int32_t shellAbout(int32_t, const C* app, const C* otherStuff, int32_t) {
  std::string text = utf8Of(app);
  size_t hash = text.find('#');
  std::string caption = hash == std::string::npos ? "About " + text : text.substr(0, hash);
  std::string first = hash == std::string::npos ? text : text.substr(hash + 1);
  std::string other = utf8Of(otherStuff);
  ui::messageBox(other.empty() ? first : first + "\r\n" + other, caption, ui::Buttons::OK, ui::Icon::Information);
  return 1;
}

// --- icons --------------------------------------------------------------------------

// There are no icon handles here: every routine that would make one makes none. What a
// file holds is still told as the platform tells it: the number of icons of an icon file,
// none in a program, and 1 for a file that is neither.
enum class IconSource { Missing, IconFile, Program, Other };

IconSource iconSourceOf(const std::string& path, uint16_t& icons) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return IconSource::Missing;
  unsigned char head[6] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  size_t got = static_cast<size_t>(in.gcount());
  icons = 0;
  if (got == 6 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0) {
    icons = static_cast<uint16_t>(head[4] | head[5] << 8);
    return IconSource::IconFile;
  }
  if (got >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return IconSource::Program;
  if (got >= 2 && head[0] == 'M' && head[1] == 'Z') return IconSource::Program;
  return IconSource::Other;
}

constexpr uint32_t kAllIcons = 0xFFFFFFFF;

int32_t DuplicateIcon(int32_t, int32_t) { return 0; }

template <class C>
int32_t extractIcon(int32_t, const C* file, uint32_t index) {
  uint16_t icons = 0;
  switch (iconSourceOf(utf8Of(file), icons)) {
    case IconSource::Missing: return 0;
    case IconSource::Other: return 1;
    case IconSource::IconFile:
    case IconSource::Program: return index == kAllIcons ? icons : 0;
  }
  return 0;
}

template <class C>
uint32_t extractIconEx(const C* file, int32_t index, int32_t& large, int32_t& small, uint32_t) {
  large = 0;
  small = 0;
  uint16_t icons = 0;
  IconSource source = iconSourceOf(utf8Of(file), icons);
  return index == -1 && source == IconSource::IconFile ? icons : 0;
}

template <class C>
int32_t extractAssociatedIcon(int32_t, C*, uint16_t&) {
  return 0;
}

// --- environment strings ------------------------------------------------------------

// %NAME% becomes the variable's value; a name that is not set stays as written. The result
// is the new length in the low word and 1 in the high word, or, when the buffer cannot
// hold the result, the buffer's size with 0 and the text left as it was.
template <class C>
uint32_t doEnvironmentSubst(C* buffer, uint32_t size) {
  std::string text = utf8Of(static_cast<const C*>(buffer)), result;
  for (size_t i = 0; i < text.size();) {
    size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
    if (close == std::string::npos) {
      result += text[i++];
      continue;
    }
    std::string name = text.substr(i + 1, close - i - 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    result += value ? std::string(value) : text.substr(i, close - i + 1);
    i = close + 1;
  }
  std::basic_string<C> expanded = inForm<C>(result);
  if (expanded.size() + 1 > size) return size & 0xFFFF;
  writeInto(buffer, size, expanded);
  return (1u << 16) | static_cast<uint32_t>(expanded.size() & 0xFFFF);
}

}  // namespace

void registerProgramRoutines(LibraryUnit& unit) {
  unit.routine("ShellExecute", &shellExecute<char>);
  unit.routine("ShellExecuteA", &shellExecute<char>);
  unit.routine("ShellExecuteW", &shellExecute<char16_t>);
  unit.routine("FindExecutable", &findExecutable<char>);
  unit.routine("FindExecutableA", &findExecutable<char>);
  unit.routine("FindExecutableW", &findExecutable<char16_t>);
  unit.routine("DragAcceptFiles", &DragAcceptFiles);
  unit.routine("DragQueryFile", &dragQueryFile<char>);
  unit.routine("DragQueryFileA", &dragQueryFile<char>);
  unit.routine("DragQueryFileW", &dragQueryFile<char16_t>);
  unit.routine("DragQueryPoint", &DragQueryPoint);
  unit.routine("DragFinish", &DragFinish);
  unit.routine("CommandLineToArgvW", &CommandLineToArgvW);
  unit.routine("ShellAbout", &shellAbout<char>);
  unit.routine("ShellAboutA", &shellAbout<char>);
  unit.routine("ShellAboutW", &shellAbout<char16_t>);
  unit.routine("DuplicateIcon", &DuplicateIcon);
  unit.routine("ExtractIcon", &extractIcon<char>);
  unit.routine("ExtractIconA", &extractIcon<char>);
  unit.routine("ExtractIconW", &extractIcon<char16_t>);
  unit.routine("ExtractIconEx", &extractIconEx<char>);
  unit.routine("ExtractIconExA", &extractIconEx<char>);
  unit.routine("ExtractIconExW", &extractIconEx<char16_t>);
  unit.routine("ExtractAssociatedIcon", &extractAssociatedIcon<char>);
  unit.routine("ExtractAssociatedIconA", &extractAssociatedIcon<char>);
  unit.routine("ExtractAssociatedIconW", &extractAssociatedIcon<char16_t>);
  unit.routine("DoEnvironmentSubst", &doEnvironmentSubst<char>);
  unit.routine("DoEnvironmentSubstA", &doEnvironmentSubst<char>);
  unit.routine("DoEnvironmentSubstW", &doEnvironmentSubst<char16_t>);
}

}  // namespace script_library::shellapi
