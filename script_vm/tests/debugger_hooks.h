// A debugger double: records each hook call as a line of text.
#pragma once

#include <string>
#include <vector>

#include "script_vm/bin_prog.h"

namespace script_vm::testing {

// Events are compared as exact text and in order, so a change to a wording here changes what the
// tests must expect.
class RecordingHooks : public IDebuggerHooks {
 public:
  void OnStatement(int32_t, int32_t current) override {
    // The line is read through prog, which starts null and isn't owned, so it must be set before
    // the run reaches its first statement.
    events.push_back("line " + std::to_string(prog->FCode[current].Line));
  }
  void OnEnter(int32_t, int32_t, const Variant* args, int32_t count, std::string_view name) override {
    std::string e("enter ");
    e.append(name);
    // Reads lVal whatever kind the argument has, so the text is meaningful for integer arguments.
    for (int32_t i = 0; i < count; ++i) e.append(" ").append(std::to_string(args[i].lVal));
    events.push_back(e);
  }
  void OnLeave(int32_t, int32_t) override { events.push_back("leave"); }
  void OnException(const std::exception& error) override {
    events.push_back(std::string("exception ") + error.what());
  }
  int32_t Depth() override { return depth; }
  void SetDepth(int32_t d) override { depth = d; }
  void Break() override { events.push_back("break"); }

  TBinProg* prog = nullptr;
  std::vector<std::string> events;
  int32_t depth = 0;
};

}  // namespace script_vm::testing
