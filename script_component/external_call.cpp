/*
 * Builds a libffi call interface from a parsed declaration once, in the constructor, and replays
 * it on each call. The constructor gives every parameter a slot offset and one or two machine
 * arguments. invokeExternal later walks the same parameters in the same order and turns the filled
 * slots into the list of value pointers that libffi reads, so both must agree on how many
 * arguments a form takes. callAndStoreResult then makes the call through callForeign and
 * constructs the native result in the caller's slot.
 */
#include "script_component/external_call.h"

#include <ffi.h>

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "platform/automation/ansi_string.h"
#include "platform/automation/dispatch.h"
#include "platform/rtl/exceptions.h"
#include "script_component/foreign_faults.h"
#include "script_component/type_handlers.h"

namespace script_component {

using automation::AnsiString;
using automation::ComPtr;
using automation::IDispatch;
using automation::Variant;
using automation::VariantHolder;

// Cif keeps a pointer to the data of ArgTypes, so the vector must live as long as Cif and must not
// change once Cif is prepared.
struct FfiSignature {
  ffi_cif Cif{};
  std::vector<ffi_type*> ArgTypes;
};

namespace {

// Slots are 16-byte aligned, so an Extended or a Variant may live in any of them.
constexpr uint32_t kSlotAlign = 16;
// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16, 20 gives 32. Zero stays 0, so a
// parameter of size 0 takes no room.
uint32_t alignSlot(uint32_t size) { return (size + kSlotAlign - 1) / kSlotAlign * kSlotAlign; }

// The records a routine may return by value: a Variant and a ShortString.
struct RecordTypes {
  ffi_type Variant{};
  ffi_type ShortString{};
  // Four 16-bit fields at offsets 0, 2, 4 and 6 and a 64-bit one at 8 make 16 bytes. The null ends
  // the list, as libffi requires.
  std::array<ffi_type*, 6> VariantElements{&ffi_type_uint16, &ffi_type_uint16, &ffi_type_uint16,
                                           &ffi_type_uint16, &ffi_type_uint64, nullptr};
  // 256 single bytes and the terminating null.
  std::array<ffi_type*, 257> ShortStringElements{};

  RecordTypes() {
    ShortStringElements.fill(&ffi_type_uint8);
    ShortStringElements.back() = nullptr;
    describe(Variant, VariantElements.data());
    describe(ShortString, ShortStringElements.data());
  }
  // Lays the record out now, so that later call interfaces only read it.
  static void describe(ffi_type& type, ffi_type** elements) {
    type.type = FFI_TYPE_STRUCT;
    type.elements = elements;
    // With no offsets array to fill, this only computes the size and alignment in type.
    ffi_get_struct_offsets(FFI_DEFAULT_ABI, &type, nullptr);
  }
};
// One instance for the whole program. Its ffi_types point into its own arrays and prepared call
// interfaces point at the ffi_types, so it must be neither copied nor moved.
RecordTypes& recordTypes() {
  static RecordTypes types;
  return types;
}
// The element lists above describe exactly these sizes; a change to either type needs a matching
// change to its list.
static_assert(sizeof(Variant) == 16 && sizeof(vcl::ShortString) == 256);

// The machine type of a value passed or returned directly. The two record types are reached for
// results only, because the constructor turns record parameters into addresses.
ffi_type* ffiTypeOf(NativeForm form) {
  using enum NativeForm;
  switch (form) {
    case Int8: return &ffi_type_sint8;
    case UInt8:
    case Bool8: return &ffi_type_uint8;
    case Int16: return &ffi_type_sint16;
    case UInt16: return &ffi_type_uint16;
    case Int32: return &ffi_type_sint32;
    case UInt32: return &ffi_type_uint32;
    case Int64: return &ffi_type_sint64;
    case Float: return &ffi_type_float;
    case Double: return &ffi_type_double;
    case LongDouble: return &ffi_type_longdouble;
    case VariantRecord: return &recordTypes().Variant;
    case ShortStringRecord: return &recordTypes().ShortString;
    case Address:
    case Interface:
    case LongText:
    case WideText:
    case OpenArray:
    case ConstArray:
    case Untyped: return &ffi_type_pointer;
  }
  return &ffi_type_pointer;
}

bool isArrayForm(NativeForm form) { return form == NativeForm::OpenArray || form == NativeForm::ConstArray; }

// True when the routine gets the address of the slot itself, so that whatever it writes lands in
// the slot. The constructor and invokeExternal both ask this, which keeps the argument types and
// the values in step.
bool passedByAddress(const TParamDescriptor& p, NativeForm form) {
  return (p.Flags & pfVar) || form == NativeForm::Untyped;
}

// One machine word of an argument that is not read from its slot as it stands.
union ArgWord {
  void* Pointer;
  int32_t Integer;
};

void normalizeBoolean(void* slot) {
  auto* byte = static_cast<uint8_t*>(slot);
  *byte = *byte != 0;  // a bool holding any other byte is not a value
}

// One call through libffi, with a fault inside the routine raised as an access violation.
void callForeign(ffi_cif* cif, void (*fn)(), void* returned, void** values) {
  // The lambda below captures nothing; the arguments of ffi_call reach it through the context
  // pointer.
  struct Call {
    ffi_cif* cif;
    void (*fn)();
    void* returned;
    void** values;
  } call{cif, fn, returned, values};
  runForeign([](void* context) {
    auto* c = static_cast<Call*>(context);
    ffi_call(c->cif, c->fn, c->returned, c->values);
  }, &call);
}

// Calls the routine and constructs the native result in the result slot.
void callAndStoreResult(const TExternalMethodInfo& info, void* code, void** values, void* result) {
  ffi_cif* cif = &info.Signature->Cif;
  auto fn = FFI_FN(code);
  if (!result) {
    ffi_arg ignored = 0;
    callForeign(cif, fn, &ignored, values);
    return;
  }
  using enum NativeForm;
  switch (info.ResultForm) {
    case LongText:
    case WideText:
    case Interface: {
      // The routine returns a bare pointer, while the slot is raw storage for a C++ object.
      // Receiving the pointer in a local means nothing has been constructed in the slot if the
      // call raises. A null text pointer becomes an empty string.
      void* p = nullptr;
      callForeign(cif, fn, &p, values);
      if (info.ResultForm == LongText)
        new (result) AnsiString(std::string_view(p ? static_cast<const char*>(p) : ""));
      else if (info.ResultForm == WideText)
        new (result) std::u16string(p ? static_cast<const char16_t*>(p) : u"");
      else
        new (result) ComPtr<IDispatch>(ComPtr<IDispatch>::adopt(static_cast<IDispatch*>(p)));
      return;
    }
    case VariantRecord: {
      Variant v = Variant::empty();
      callForeign(cif, fn, &v, values);
      new (result) VariantHolder(VariantHolder::adopt(v));
      return;
    }
    // libffi widens a small integer result to a whole ffi_arg, so more than one byte of the slot
    // is written; ResultSize leaves room for that. The low byte is then reduced to 0 or 1.
    case Bool8:
      callForeign(cif, fn, result, values);
      normalizeBoolean(result);
      return;
    default:
      callForeign(cif, fn, result, values);  // the slot holds at least an ffi_arg
      return;
  }
}

// The downcast holds because the TExternalMethodInfo constructor installs this function as
// Invoker. As an example, an Integer followed by an open array of 3 elements yields three values:
// the Integer's slot, a word with the array's address, and a word with 2.
void invokeExternal(const TMethodInfo& base, void* code, TSelfRef, std::byte* slots, void* result) {
  const auto& info = static_cast<const TExternalMethodInfo&>(base);
  size_t count = info.Signature->ArgTypes.size();
  std::vector<void*> values(count);
  // Full size from the start: values holds addresses of these elements, and growing the vector
  // would leave them dangling.
  std::vector<ArgWord> words(count);
  size_t k = 0;
  auto word = [&](ArgWord w) {
    words[k] = w;
    values[k] = &words[k];
    ++k;
  };
  for (size_t i = 0; i < info.Params.size(); ++i) {
    const TParamDescriptor& p = info.Params[i];
    NativeForm form = info.ParamForms[i];
    void* slot = slots + p.Offset;
    if (passedByAddress(p, form)) {
      // libffi passes what a value pointer points at, so the address to pass must itself lie in a
      // word. Entering the slot directly would pass its contents instead.
      word({.Pointer = slot});
      continue;
    }
    // The pointers taken here belong to objects in the slots, which must stay alive and unchanged
    // until the call returns.
    switch (form) {
      case NativeForm::LongText:
        word({.Pointer = const_cast<char*>(static_cast<AnsiString*>(slot)->c_str())});
        break;
      case NativeForm::WideText:
        word({.Pointer = static_cast<std::u16string*>(slot)->data()});
        break;
      case NativeForm::Interface:
        word({.Pointer = static_cast<ComPtr<IDispatch>*>(slot)->get()});
        break;
      case NativeForm::OpenArray: {
        auto* s = static_cast<OpenArrayStorage*>(slot);
        word({.Pointer = s->Data});
        // A Pascal open array passes its highest index, not its count: 3 elements give 2, an empty
        // array gives -1.
        word({.Integer = s->Count - 1});
        break;
      }
      case NativeForm::ConstArray: {
        auto* s = static_cast<ConstArrayStorage*>(slot);
        word({.Pointer = s->Items.data()});
        word({.Integer = static_cast<int32_t>(s->Items.size()) - 1});
        break;
      }
      default:
        values[k++] = slot;
        break;
    }
  }

  callAndStoreResult(info, code, values.data(), result);

  // The routine may have left any byte in a Boolean it received by address. The slot is put right
  // before the caller reads it back as a bool.
  for (size_t i = 0; i < info.Params.size(); ++i)
    if (info.ParamForms[i] == NativeForm::Bool8 && passedByAddress(info.Params[i], NativeForm::Bool8))
      normalizeBoolean(slots + info.Params[i].Offset);
}

}  // namespace

TExternalMethodInfo::TExternalMethodInfo(const ExternalDeclaration& declaration, void* code)
    : Signature(std::make_unique<FfiSignature>()) {
  Code = reinterpret_cast<intptr_t>(code);
  CallKind = ckRoutine;
  CallConv = declaration.CallConv;
  IsMember = declaration.IsMember;
  Invoker = invokeExternal;
  ParamCount = static_cast<int32_t>(declaration.Params.size());

  uint32_t offset = 0;
  for (const ExternalParam& param : declaration.Params) {
    const ExternalType& type = *param.Type;
    TParamDescriptor p;
    p.Type = type.Type;
    p.Flags = param.Flags;
    p.Handler = type.Handler;
    NativeForm form = type.Form;
    // An array of a named type gets a handler built from its element's handler, while Type stays
    // the element's. An array of const already has a type entry for the whole array and keeps its
    // handler.
    if ((p.Flags & pfArray) && form != NativeForm::ConstArray) {
      p.Handler = openArrayHandler(type.Handler);
      form = NativeForm::OpenArray;
    }
    // Arrays travel as address and bound; records always by address.
    if (isArrayForm(form)) p.Flags &= static_cast<uint8_t>(~pfVar);
    if (form == NativeForm::VariantRecord || form == NativeForm::ShortStringRecord) p.Flags |= pfVar;
    p.Size = p.Handler ? p.Handler->Size : 0;
    // An Integer of 4 bytes or a Double of 8 passes the size test, an Extended of 16 does not, and
    // a Single is excluded by its form. Long strings and arrays count whatever their size.
    p.InRegister = form == NativeForm::LongText || isArrayForm(form) ||
                   (p.Size <= sizeof(void*) && form != NativeForm::Float);
    // Sizes 4, 16 and 20 get the offsets 0, 16 and 32, and the buffer ends at 64.
    p.Offset = offset;
    offset += alignSlot(p.Size);
    Params.push_back(p);
    ParamForms.push_back(form);

    // Tests the flags as adjusted above. With pfVar still set, a var array would count as a single
    // address and lose its bound.
    if (passedByAddress(p, form)) {
      Signature->ArgTypes.push_back(&ffi_type_pointer);
    } else if (isArrayForm(form)) {
      Signature->ArgTypes.push_back(&ffi_type_pointer);
      Signature->ArgTypes.push_back(&ffi_type_sint32);
    } else {
      Signature->ArgTypes.push_back(ffiTypeOf(form));
    }
  }
  ArgBufferSize = static_cast<int32_t>(offset);

  ffi_type* resultType = &ffi_type_void;
  if (const ExternalType* result = declaration.Result) {
    ResultType = result->Type;
    ResultHandler = result->Handler;
    // Even a one-byte result needs room for the ffi_arg that libffi writes; rounded up, that makes
    // 16 bytes.
    ResultSize = alignSlot(std::max<uint32_t>(result->Handler->Size, sizeof(ffi_arg)));
    ResultForm = result->Form;
    resultType = ffiTypeOf(result->Form);
  }
  // Comes after the last push_back, because growing ArgTypes could move the data that Cif refers
  // to.
  if (ffi_prep_cif(&Signature->Cif, FFI_DEFAULT_ABI, static_cast<unsigned>(Signature->ArgTypes.size()), resultType,
                   Signature->ArgTypes.data()) != FFI_OK)
    throw rtl::Exception("Unsupported external procedure signature");
}

// Defined here because unique_ptr needs the complete FfiSignature to delete it, and the header
// only declares that type.
TExternalMethodInfo::~TExternalMethodInfo() = default;

}  // namespace script_component
