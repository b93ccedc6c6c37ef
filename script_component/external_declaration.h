// The declaration of an external procedure: "procedure(var P; const S: PChar); stdcall;"
// read with the Pascal tokenizer into its parameters, result type and calling convention.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "script_component/external_types.h"
#include "script_component/registration_records.h"

namespace script_component {

struct ExternalParam {
  const ExternalType* Type;
  uint8_t Flags;  // pfVar, pfConst, pfArray, pfOut
};

struct ExternalDeclaration {
  bool IsFunction = false;
  std::vector<ExternalParam> Params;
  const ExternalType* Result = nullptr;  // nil: no result type
  TCallConv CallConv = ccRegister;
  bool IsMember = false;  // the keyword "of"
};

// Raises rtl::Exception with the declaration's error; errors found after the routine
// keyword carry the offending token's position.
ExternalDeclaration ParseExternalDeclaration(std::string_view text);

}  // namespace script_component
