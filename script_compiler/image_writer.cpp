// Writing the compiled image: constant pool, name table, code, global count, init entry.
#include "script_compiler/compile_errors.h"
#include "script_compiler/hal_compiler.h"
#include "script_vm/program_image.h"

namespace compiler {

void THalCompiler::WriteImage() {
  script_vm::ImageWriter writer;
  for (const VariantHolder& constant : FConsts)
    if (!writer.addConst(constant.get())) ReportError(kUnknownVariableType);
  for (const std::string& name : FNames) writer.addName(name);
  writer.reserveInstructions(FCode.size());
  for (const TProgItem& item : FCode) writer.addInstruction({item.A, item.B, item.Op, item.Line, item.Col});
  writer.finishInto(*FOutput, FGlobalCount, FInitEntry);
}

}  // namespace compiler
