// The engine's announcements of script errors: every error the scripter reports itself
// (no OnError of the host's) is told to the listeners, before its box and again when the
// run goes on after it, so that a development window can show where it happened. A script
// read in the legacy code page is announced on the same channel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace script_component {

class TQzScripter;

// The code an error record is announced with.
inline constexpr int32_t kScriptErrorAnnouncement = 2061;

struct ScriptErrorRecord {
  const TQzScripter* Scripter = nullptr;  // the scripter whose run failed, for its text
  std::string FilerID;
  std::string FileName;  // the scripter's script file; empty for a script given as text
  int32_t CharNo = 0;    // 0-based
  int32_t LineNo = 0;    // 0-based
  // The include file the position lies in, as it was found, and its text; empty when it
  // lies in the script's own text.
  std::string IncludeFile;
  std::string IncludeText;
  std::string Source;
  std::string Description;
  bool Continued = false;  // announced again: the user chose to go on
};

class ScriptErrorListener {
 public:
  virtual void ScriptErrorAnnounced(int32_t code, const ScriptErrorRecord& record) = 0;
  // A script that is not valid UTF-8 was read in the legacy code page named; fileName is
  // empty for a script given as text.
  virtual void SourceRecoded(std::string_view /*fileName*/, std::string_view /*codePage*/) {}

 protected:
  ~ScriptErrorListener() = default;
};

// Tells every listener, in the order they came.
void AnnounceScriptError(const ScriptErrorRecord& record);
void AnnounceSourceRecoded(std::string_view fileName, std::string_view codePage);

// Listens from construction to destruction; on the thread that runs the scripts.
class ScopedScriptErrorListener {
 public:
  explicit ScopedScriptErrorListener(ScriptErrorListener& listener);
  ~ScopedScriptErrorListener();
  ScopedScriptErrorListener(const ScopedScriptErrorListener&) = delete;
  ScopedScriptErrorListener& operator=(const ScopedScriptErrorListener&) = delete;

 private:
  ScriptErrorListener& FListener;
};

}  // namespace script_component
