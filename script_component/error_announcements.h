// The engine's announcements of script errors: every error the scripter reports itself
// (no OnError of the host's) is told to the listeners, before its box and again when the
// run goes on after it, so that a development window can show where it happened.
#pragma once

#include <cstdint>
#include <string>

namespace script_component {

// The code an error record is announced with.
inline constexpr int32_t kScriptErrorAnnouncement = 2061;

struct ScriptErrorRecord {
  std::string FilerID;
  std::string FileName;  // the scripter's script file; empty for a script given as text
  int32_t CharNo = 0;    // 0-based
  int32_t LineNo = 0;    // 0-based
  std::string Source;
  std::string Description;
  bool Continued = false;  // announced again: the user chose to go on
};

class ScriptErrorListener {
 public:
  virtual void ScriptErrorAnnounced(int32_t code, const ScriptErrorRecord& record) = 0;

 protected:
  ~ScriptErrorListener() = default;
};

// Tells every listener, in the order they came.
void AnnounceScriptError(const ScriptErrorRecord& record);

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
