// Classes_imp's record types, global routines, event types, class list, constants and
// variables, and the class library's exception classes as scripts see them.
#include <string>

#include "platform/vcl/bits.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/collection.h"
#include "platform/vcl/component_resources.h"
#include "platform/vcl/events.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/fixups.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/list.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/parser.h"
#include "platform/vcl/resource_stream.h"
#include "platform/vcl/stream_adapter.h"
#include "platform/vcl/string_list.h"
#include "platform/vcl/string_stream.h"
#include "platform/vcl/thread.h"
#include "script_library/classes_imp_groups.h"
#include "script_library/geometry_records.h"
#include "script_library/member_adapters.h"
#include "script_library/record_adapters.h"
#include "script_library/sysutils_exceptions.h"

namespace script_library::classes {

using namespace members;

// The record types and the records routines return.
struct TIdentMapEntry {
  // The initialisers give a record the script has just created a defined state: the number 0 and
  // an empty name.
  int32_t Value = 0;
  std::string Name;
};
// FObject is a plain pointer and the struct has no destructor, so the record does not own the
// object. Copies of a record point to the same one, and it must outlive them all.
struct TStringItem {
  std::string FString;
  vcl::TObject* FObject = nullptr;
};
// Each coordinate has 16 bits and runs from -32768 to 32767. Scripts get this record from the
// SmallPoint routine; registerRecordTypes does not list it.
struct TSmallPoint {
  int16_t x = 0;
  int16_t y = 0;
};
// These macros supply the wrapper classes, such as TSmallPointWrapper, that createRecord, recordIn
// and wrapRecord use below. The fields are named one by one with LIBRARY_FIELD, so a field added
// to a struct needs an entry here too.
LIBRARY_RECORD_WRAPPER(TIdentMapEntry)
LIBRARY_RECORD_WRAPPER(TStringItem)
LIBRARY_RECORD_WRAPPER(TSmallPoint)
LIBRARY_WRAPPER_CLASS(TIdentMapEntry, "TIdentMapEntry", LIBRARY_FIELD(TIdentMapEntry, Value),
                      LIBRARY_FIELD(TIdentMapEntry, Name))
LIBRARY_WRAPPER_CLASS(TStringItem, "TStringItem", LIBRARY_FIELD(TStringItem, FString), LIBRARY_FIELD(TStringItem, FObject))
LIBRARY_WRAPPER_CLASS(TSmallPoint, "TSmallPoint", LIBRARY_FIELD(TSmallPoint, x), LIBRARY_FIELD(TSmallPoint, y))

// The class library's exceptions as script classes, arranged as the native ones are.
#define CLASSES_SCRIPT_EXCEPTION(Class, Parent) \
  class Class : public Parent {                 \
    VCL_CLASS                                   \
  };
namespace errors {
using sysutils::EOutOfMemory;
using sysutils::Exception;
// The same list of classes is expanded twice, first to declare each class and then to define its
// staticClass. A parent must stand before its children in the list, since a C++ base class has to
// be complete; the using lines above bring in the parents that come from sysutils. The class
// information is a local static that asks its parent for its own first, so the order in which it
// is first used does not matter.
VCL_EXCEPTION_CLASSES(CLASSES_SCRIPT_EXCEPTION)
#undef CLASSES_SCRIPT_EXCEPTION
#define CLASSES_DEFINE_EXCEPTION(Class, Parent)                                                                 \
  const vcl::TClass& Class::staticClass() {                                                                     \
    static const vcl::TClass info(#Class, &Parent::staticClass(), []() -> vcl::TObject* { return new Class; }); \
    return info;                                                                                                \
  }
VCL_EXCEPTION_CLASSES(CLASSES_DEFINE_EXCEPTION)
#undef CLASSES_DEFINE_EXCEPTION
}  // namespace errors

namespace {

using namespace vcl;
using automation::ComPtr;
using automation::IDispatch;
using automation::Variant;

// The unit wants a function without arguments that makes a new record. Fixing the wrapper as a
// template argument turns each instance of this template into such a function.
template <class W>
ComPtr<IDispatch> createRecord() {
  return script_component::TQzRecordWrapper::create<W>();
}

// A script handles a record as an IDispatch object, so the native struct is put into a wrapper
// before it is returned. SmallPoint, Rect and Bounds do the same.
ComPtr<IDispatch> Point(int32_t x, int32_t y) { return pointWrapper(TPoint{x, y}); }
ComPtr<IDispatch> SmallPoint(int16_t x, int16_t y) { return wrapRecord<TSmallPointWrapper>(TSmallPoint{x, y}); }
// All four arguments are edges and are stored as given, with no check that left lies before right.
// Bounds is the routine that takes a size.
ComPtr<IDispatch> Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return rectWrapper(TRect{left, top, right, bottom});
}
// The size is turned into the far edges: left 10, top 20, width 30 and height 40 give a rectangle
// with right 40 and bottom 60.
ComPtr<IDispatch> Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  return rectWrapper(TRect{left, top, left + width, top + height});
}

// The map is the one entry the script passes; without it nothing is found.
bool IdentToInt(const AnsiString& ident, int32_t& value, const Variant& map) {
  const TIdentMapEntry* entry = recordIn<TIdentMapEntryWrapper>(map);
  // On this path value is not written, so the script has to test the result before it uses the
  // number.
  if (!entry) return false;
  // The library searches a table, so the script's one entry becomes a table with one row. The row
  // borrows the name through c_str, which is valid because the entry stays alive and unchanged
  // during the call. The vcl:: prefix is needed as this namespace has a TIdentMapEntry of its own,
  // with a std::string for the name.
  const vcl::TIdentMapEntry native[] = {{entry->Value, entry->Name.c_str()}};
  return vcl::IdentToInt(ident.view(), value, native);
}
// The reverse lookup, with the same table of one row. An entry with Value 5 and Name "five"
// answers 5 with "five".
bool IntToIdent(int32_t value, AnsiString& ident, const Variant& map) {
  const TIdentMapEntry* entry = recordIn<TIdentMapEntryWrapper>(map);
  if (!entry) return false;
  const vcl::TIdentMapEntry native[] = {{entry->Value, entry->Name.c_str()}};
  // The library fills a std::string, while the script's variable is an AnsiString. The name is
  // converted only after a successful search, so a failed one leaves ident as it was.
  std::string found;
  if (!vcl::IntToIdent(value, found, native)) return false;
  ident = AnsiString(found);
  return true;
}

// Turns a script's object argument into the reference the library functions take. Nil must be
// caught before it is dereferenced, and the function relies on raiseNilSelf not returning.
template <class T>
T& required(T* object) {
  if (!object) script_component::raiseNilSelf();
  return *object;
}

// This wrapper and those after it convert script types to the ones the library takes. The vcl::
// prefix picks the library's function and not the wrapper of the same name.
bool InitComponentRes(const AnsiString& name, TComponent* instance) { return vcl::InitComponentRes(name.view(), instance); }
// A nil instance is passed on as it is, unlike the stream arguments further down, which go through
// required.
TComponent* ReadComponentRes(const AnsiString& name, TComponent* instance) {
  return vcl::ReadComponentRes(name.view(), instance);
}
// Scripts carry a module handle as a 64-bit integer, wide enough for a handle in both 32-bit and
// 64-bit processes.
TComponent* ReadComponentResEx(int64_t module, const AnsiString& name) {
  return vcl::ReadComponentResEx(static_cast<HINSTANCE>(module), name.view());
}
TComponent* ReadComponentResFile(const AnsiString& file, TComponent* instance) {
  return vcl::ReadComponentResFile(file.str(), instance);
}
void WriteComponentResFile(const AnsiString& file, TComponent* instance) { vcl::WriteComponentResFile(file.str(), instance); }
// Both streams are checked before the conversion starts, so nil in either place raises with
// nothing read or written. The language does not fix which check runs first, but both raise the
// same error.
void ObjectBinaryToText(TStream* input, TStream* output) { vcl::ObjectBinaryToText(required(input), required(output)); }
void ObjectTextToBinary(TStream* input, TStream* output) { vcl::ObjectTextToBinary(required(input), required(output)); }
void ObjectResourceToText(TStream* input, TStream* output) { vcl::ObjectResourceToText(required(input), required(output)); }
void ObjectTextToResource(TStream* input, TStream* output) { vcl::ObjectTextToResource(required(input), required(output)); }
// Only the list that receives the names has to exist. The root goes to the library unchecked, here
// and in GetFixupInstanceNames.
void GetFixupReferenceNames(TComponent* root, TStrings* names) { vcl::GetFixupReferenceNames(root, required(names)); }
void GetFixupInstanceNames(TComponent* root, const AnsiString& rootName, TStrings* names) {
  vcl::GetFixupInstanceNames(root, rootName.view(), required(names));
}
void RedirectFixupReferences(TComponent* root, const AnsiString& oldName, const AnsiString& newName) {
  vcl::RedirectFixupReferences(root, oldName.view(), newName.view());
}
void RemoveFixupReferences(TComponent* root, const AnsiString& rootName) {
  vcl::RemoveFixupReferences(root, rootName.view());
}
// This one works from a single object, where RemoveFixupReferences takes a root and a root name.
void RemoveFixups(TPersistent* instance) { vcl::RemoveFixups(instance); }
// The library takes the module here as an address-sized unsigned number, hence a different cast
// from the one in ReadComponentResEx.
void UnRegisterModuleClasses(int64_t module) { vcl::UnRegisterModuleClasses(static_cast<uintptr_t>(module)); }
bool CollectionsEqual(TCollection* c1, TCollection* c2) { return vcl::CollectionsEqual(c1, c2); }
// The buffer is the script's character pointer; nil gives nil.
const char* LineStart(const char* buffer, const char* position) {
  return buffer && position ? vcl::LineStart(buffer, position) : nullptr;
}

}  // namespace

// Each name is paired by hand with the factory of its wrapper. The factories all have the same
// signature, so a mismatched pair would still compile and give scripts the wrong record.
void registerRecordTypes(LibraryUnit& unit) {
  unit.record("TIdentMapEntry", &createRecord<TIdentMapEntryWrapper>);
  unit.record("TStringItem", &createRecord<TStringItemWrapper>);
}

// The names without a prefix are the wrappers above. A routine is bound through the address of its
// function, so changing a wrapper's parameters changes what scripts have to pass.
void registerRoutines(LibraryUnit& unit) {
  unit.routine("Point", &Point);
  unit.routine("SmallPoint", &SmallPoint);
  unit.routine("Rect", &Rect);
  unit.routine("Bounds", &Bounds);
  unit.routine("IdentToInt", &IdentToInt);
  unit.routine("IntToIdent", &IntToIdent);
  unit.routine("InitComponentRes", &InitComponentRes);
  unit.routine("ReadComponentRes", &ReadComponentRes);
  unit.routine("ReadComponentResEx", &ReadComponentResEx);
  unit.routine("ReadComponentResFile", &ReadComponentResFile);
  unit.routine("WriteComponentResFile", &WriteComponentResFile);
  unit.routine("ObjectBinaryToText", &ObjectBinaryToText);
  unit.routine("ObjectTextToBinary", &ObjectTextToBinary);
  unit.routine("ObjectResourceToText", &ObjectResourceToText);
  unit.routine("ObjectTextToResource", &ObjectTextToResource);
  // This function and the three for global loading are registered directly, without a wrapper to
  // convert or check arguments.
  unit.routine("GlobalFixupReferences", &vcl::GlobalFixupReferences);
  unit.routine("GetFixupReferenceNames", &GetFixupReferenceNames);
  unit.routine("GetFixupInstanceNames", &GetFixupInstanceNames);
  unit.routine("RedirectFixupReferences", &RedirectFixupReferences);
  unit.routine("RemoveFixupReferences", &RemoveFixupReferences);
  unit.routine("RemoveFixups", &RemoveFixups);
  unit.routine("BeginGlobalLoading", &vcl::BeginGlobalLoading);
  unit.routine("NotifyGlobalLoading", &vcl::NotifyGlobalLoading);
  unit.routine("EndGlobalLoading", &vcl::EndGlobalLoading);
  unit.routine("UnRegisterModuleClasses", &UnRegisterModuleClasses);
  unit.routine("CollectionsEqual", &CollectionsEqual);
  unit.routine("LineStart", &LineStart);
}

// An event type is given as a template argument alone, so no script name is spelled out here as it
// is for routines and classes.
void registerEventTypes(LibraryUnit& unit) {
  unit.eventType<TNotifyEvent>();
  unit.eventType<THelpEvent>();
  unit.eventType<TGetStrProc>();
  unit.eventType<TGetChildProc>();
  unit.eventType<TReadComponentsProc>();
  unit.eventType<TReaderProcEvent>();
  unit.eventType<TWriterProcEvent>();
  unit.eventType<TStreamProcEvent>();
  unit.eventType<TReaderError>();
  unit.eventType<TFindMethodEvent>();
  unit.eventType<TReferenceNameEvent>();
  unit.eventType<TSetNameEvent>();
  unit.eventType<TThreadMethod>();
}

void registerClasses(LibraryUnit& unit) {
  // The table is static, so it outlives this call and is filled once, on the first run; filling it
  // runs the staticClass of each entry. The exceptions carry the errors prefix because scripts get
  // the classes declared above, not the native ones that share their names.
  static const TClass* const classes[] = {
      &TPersistent::staticClass(),          &TList::staticClass(),
      &TThreadList::staticClass(),          &TBits::staticClass(),
      &TCollection::staticClass(),          &TCollectionItem::staticClass(),
      &TStrings::staticClass(),             &TStringList::staticClass(),
      &TStream::staticClass(),              &THandleStream::staticClass(),
      &TFileStream::staticClass(),          &TCustomMemoryStream::staticClass(),
      &TMemoryStream::staticClass(),        &TStringStream::staticClass(),
      &TResourceStream::staticClass(),      &TStreamAdapter::staticClass(),
      &TFiler::staticClass(),               &TReader::staticClass(),
      &TWriter::staticClass(),              &TParser::staticClass(),
      &TComponent::staticClass(),           &TThread::staticClass(),
      &errors::EBitsError::staticClass(),   &errors::EClassNotFound::staticClass(),
      &errors::EComponentError::staticClass(), &errors::EFCreateError::staticClass(),
      &errors::EFilerError::staticClass(),  &errors::EFOpenError::staticClass(),
      &errors::EInvalidImage::staticClass(), &errors::EInvalidOperation::staticClass(),
      &errors::EListError::staticClass(),   &errors::EMethodNotFound::staticClass(),
      &errors::EOutOfResources::staticClass(), &errors::EParserError::staticClass(),
      &errors::EReadError::staticClass(),   &errors::EResNotFound::staticClass(),
      &errors::EStreamError::staticClass(), &errors::EStringListError::staticClass(),
      &errors::EThread::staticClass(),      &errors::EWriteError::staticClass()};
  unit.classes(classes);
}

void registerConstants(LibraryUnit& unit) {
  // The number has seven hexadecimal digits and not eight: 134217727, one less than 2 to the power
  // 27.
  unit.constant("MaxListSize", 0x7FFFFFF);
  // These three numbers are what a script passes as the origin of a stream's Seek.
  unit.constant("soFromBeginning", 0);
  unit.constant("soFromCurrent", 1);
  unit.constant("soFromEnd", 2);
  // The value fills all 16 bits of an unsigned file mode. createFileStream narrows the mode to
  // that width, so it arrives there unchanged.
  unit.constant("fmCreate", 0xFFFF);
  // Enumerations: each name is its ordinal number.
  const std::initializer_list<std::initializer_list<const char*>> enumerations = {
      {"taLeftJustify", "taRightJustify", "taCenter"},
      {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"},
      {"dupIgnore", "dupAccept", "dupError"},
      {"vaNull", "vaList", "vaInt8", "vaInt16", "vaInt32", "vaExtended", "vaString", "vaIdent", "vaFalse", "vaTrue",
       "vaBinary", "vaSet", "vaLString", "vaNil", "vaCollection"},
      {"ffInherited", "ffChildPos"},
      {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"},
      {"opInsert", "opRemove"},
      {"csLoading", "csReading", "csWriting", "csDestroying", "csDesigning", "csAncestor", "csUpdating", "csFixups"},
      {"csInheritable", "csCheckPropAvail"},
      {"axrComponentOnly", "axrIncludeDescendants"}};
  // The position of a name in its list is its value, so a name put in the middle would shift all
  // those after it. The count starts again at 0 for each list: taCenter is 2, and so is dupError.
  // The names that belong to sets are numbered in the same way, so ssCtrl is 2, its ordinal, and
  // not the mask 4.
  for (const auto& names : enumerations) {
    int32_t ordinal = 0;
    for (const char* name : names) unit.constant(name, ordinal++);
  }
  // The parser's token kinds are the characters 0 to 4.
  const char* const tokens[] = {"toEOF", "toSymbol", "toString", "toInteger", "toFloat"};
  // The constant is a string of one character, and its length is given explicitly because toEOF is
  // the character 0. Taken as a C string, it would come out empty.
  for (char code = 0; code < 5; ++code) unit.constant(tokens[static_cast<int>(code)], std::string_view(&code, 1));
}

void registerVariables(LibraryUnit& unit) {
  // A variable belongs to no object, so both functions ignore the instance. The first one reads,
  // and the second finds the new value in args[0].
  unit.variable(
      "CurrentGroup", [](TObject*, Variant*, Variant& r) { r = Variant::fromInt(vcl::CurrentGroup()); },
      [](TObject*, Variant* args) { vcl::SetCurrentGroup(script_component::ordinalOf(automation::variantDeref(args[0]), true)); });
  // A thread ID is an unsigned 32-bit number, but scripts see it as a signed one. An ID of
  // 4000000000 reads as -294967296, and the cast in the setter turns that back into 4000000000, so
  // a saved ID can be restored unchanged.
  unit.variable(
      "MainThreadID", [](TObject*, Variant*, Variant& r) { r = Variant::fromInt(static_cast<int32_t>(vcl::MainThreadID())); },
      [](TObject*, Variant* args) {
        vcl::SetMainThreadID(static_cast<uint32_t>(script_component::ordinalOf(automation::variantDeref(args[0]), true)));
      });
}

}  // namespace script_library::classes
