/*
 * Compiles script source and turns the emitted records into short text that tests compare with
 * literals. compileMain and compileError each run a THalCompiler over a local image; the first
 * renders the main block and lets exceptions pass, the second hands back their text. The two fakes
 * answer the compiler's questions from containers the test fills beforehand, and FakeRunner also
 * keeps the reports it is handed.
 */
#include "script_compiler/tests/compile_test_support.h"

#include <exception>

#include "platform/automation/bstr.h"
#include "script_vm/opcodes.h"

namespace compiler::testing {

using namespace script_vm;

void FakeRunner::handleError(const automation::EXCEPINFO& info, int32_t col, int32_t line,
                             const TIncludeBuffer* include, bool& handled) {
  Reports.push_back({automation::bstrToUtf8(info.bstrDescription), line, col, include ? include->FileName : ""});
  handled = MarkHandled;
}

bool FakeRunner::isItemName(std::string_view name) {
  for (const std::string& item : Items)
    if (sameIgnoringCase(item, name)) return true;
  return false;
}

bool FakeNatives::findConstant(std::string_view name, automation::Variant& value) {
  auto it = Constants.find(name);
  if (it == Constants.end()) return false;
  automation::variantCopy(value, it->second.get());
  return true;
}

bool FakeNatives::isClassName(std::string_view name) { return Classes.count(name) != 0; }

namespace {

std::string operandText(int32_t value) {
  // The larger base is tested first, since a global reference would pass the second test too. Big
  // plain numbers are shortened as well: 2147483647 reads g2145386495.
  if (value >= kGlobalRefBase) return "g" + std::to_string(value - kGlobalRefBase);
  if (value >= kByRefParamBase) return "r" + std::to_string(value - kByRefParamBase);
  return std::to_string(value);
}

}  // namespace

std::string renderCode(const std::vector<TProgItem>& code, size_t from, size_t to) {
  std::string out;
  size_t operandRecords = 0;
  // Starts at 0 even for a later range, because only the preceding instruction tells whether a
  // record holds operands.
  for (size_t i = 0; i < to && i < code.size(); ++i) {
    const Instruction ins{code[i].A, code[i].B, code[i].Op, 0, 0};
    std::string name;
    if (operandRecords > 0) {
      --operandRecords;
      name = "(operands) " + std::to_string(ins.Op);
    } else {
      name = std::string(opcodeInfo(ins.Op).name);
      operandRecords = size_t(operandRecordCount(ins));
    }
    if (i >= from) out += name + " " + operandText(ins.A) + " " + operandText(ins.B) + "\n";
  }
  return out;
}

std::string mainBlockCode(const THalCompiler& compiler) {
  const std::vector<TProgItem>& code = compiler.Code();
  // With routines ahead of it, the main block's opEnterFrame is the target of the jump in record
  // 0: opJumpOut 9 0 gives 9.
  const size_t enter = code[0].Op == opNop ? 1 : size_t(code[0].A);
  return renderCode(code, enter + 1, size_t(compiler.InitEntry()) - 1);
}

std::string compileMain(const std::string& source, FakeNatives* natives) {
  std::vector<uint8_t> image;
  THalCompiler compiler(source, nullptr, &image, natives);
  compiler.Compile();
  return mainBlockCode(compiler);
}

std::string compileError(const std::string& source, FakeRunner* runner) {
  std::vector<uint8_t> image;
  THalCompiler compiler(source, runner, &image);
  try {
    compiler.Compile();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace compiler::testing
