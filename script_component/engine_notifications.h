// The engine's notification channel: what the scripter announces while it reports errors
// and reads script files, for hosts that show such things their own way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"

namespace script_component {

class TQzScripter;

// The code under which script errors are announced.
inline constexpr int32_t kScriptErrorNotification = 2061;

// One error as the scripter reports it; positions are 0-based.
struct TScriptErrorRecord {
  const TQzScripter* Scripter = nullptr;  // the scripter whose runner failed
  std::string FilerID;
  std::string FileName;
  int32_t CharNo = 0;
  int32_t LineNo = 0;
  const automation::EXCEPINFO* ExcepInfo = nullptr;
  bool Continued = false;  // the continue mark: the run goes on after this error
};

// Listeners are told on the thread that reports; they must not throw, nor start or stop
// listening while they are told.
class EngineListener {
 public:
  virtual void Notify(int32_t code, const TScriptErrorRecord& record) noexcept = 0;
  // A script file (empty: a source text without file) that is not valid UTF-8 was read in
  // the legacy code page named.
  virtual void SourceRecoded(std::string_view fileName, std::string_view codePage) noexcept = 0;

 protected:
  ~EngineListener() = default;
};

// Listens for as long as it lives.
class ScopedEngineListener {
 public:
  explicit ScopedEngineListener(EngineListener& listener);
  ScopedEngineListener(const ScopedEngineListener&) = delete;
  ScopedEngineListener& operator=(const ScopedEngineListener&) = delete;
  ~ScopedEngineListener();

 private:
  EngineListener& listener_;
};

void AnnounceScriptError(const TScriptErrorRecord& record) noexcept;
void AnnounceSourceRecoded(std::string_view fileName, std::string_view codePage) noexcept;

}  // namespace script_component
