// The machine-level call of an external procedure: its TMethodInfo, built from the
// declaration, with a libffi call interface that CallNative's invoker uses.
#pragma once

#include <memory>
#include <vector>

#include "script_component/external_declaration.h"
#include "script_component/registration_records.h"

namespace script_component {

struct FfiSignature;

// A TMethodInfo whose invoker calls Code through libffi with the declared native forms.
// Every calling-convention keyword maps to the platform's C convention (there is one on
// x86-64); the keyword stays in CallConv.
struct TExternalMethodInfo : TMethodInfo {
  TExternalMethodInfo(const ExternalDeclaration& declaration, void* code);
  ~TExternalMethodInfo();
  TExternalMethodInfo(const TExternalMethodInfo&) = delete;
  TExternalMethodInfo& operator=(const TExternalMethodInfo&) = delete;

  std::vector<NativeForm> ParamForms;
  NativeForm ResultForm = NativeForm::Int32;  // meaningful when ResultHandler is set
  std::unique_ptr<FfiSignature> Signature;
};

}  // namespace script_component
