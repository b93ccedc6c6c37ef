// TWriter: values in their smallest kind, and components with the properties that differ
// from their defaults or their ancestor's, their defined properties and their children.
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "platform/automation/bstr.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/collection.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/generic_component.h"
#include "platform/vcl/restore.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/string_stream.h"

namespace vcl {

const TClass& TWriter::staticClass() {
  static const TClass info("TWriter", &TFiler::staticClass(), nullptr);
  return info;
}

namespace {
// Lets WriteString choose a kind: a single byte of 0x80 or above makes the whole string UTF-8.
bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

TWriter::TWriter(TStream& Stream, int32_t BufSize) : TFiler(Stream, BufSize) {}

TWriter::~TWriter() {
  // What is still buffered goes out; a caller that must know of a failure flushes first.
  try {
    FlushBuffer();
  } catch (const rtl::Exception&) {
  }
}

void TWriter::NestingError() const { throw EWriteError(std::string(rtl::messageText(rtl::Msg::SNestingTooDeep))); }

void TWriter::FlushBuffer() {
  // The position is reset before the write, so when WriteBuffer throws, these bytes are dropped
  // and the destructor's flush does not send them a second time.
  int32_t n = FBufPos;
  FBufPos = 0;
  FStream.WriteBuffer(FBuffer.data(), n);
}

void TWriter::SetRoot(TComponent* Value) noexcept { TFiler::SetRoot(Value); }

// Bytes still in the buffer count as written, so the result is where the next byte will land.
int64_t TWriter::Position() const { return FStream.Position() + FBufPos; }

void TWriter::SetPosition(int64_t Value) {
  // Buffered bytes belong at the old position, so they must leave before the stream moves.
  FlushBuffer();
  FStream.SetPosition(Value);
}

void TWriter::Write(const void* Buf, int32_t Count) {
  const auto* in = static_cast<const char*>(Buf);
  // Fills the buffer piece by piece and flushes only when more bytes arrive at a full one. With a
  // 4096-byte buffer holding 4090, a write of 10 copies 6, flushes, then copies the other 4.
  while (Count > 0) {
    if (FBufPos == static_cast<int32_t>(FBuffer.size())) FlushBuffer();
    int32_t n = std::min(Count, static_cast<int32_t>(FBuffer.size()) - FBufPos);
    std::memcpy(FBuffer.data() + FBufPos, in, static_cast<size_t>(n));
    FBufPos += n;
    in += n;
    Count -= n;
  }
}

void TWriter::Write(std::string_view Bytes) {
  while (!Bytes.empty()) {
    // The other overload counts in int32_t, so longer data goes out in pieces of at most 1 << 30
    // bytes.
    auto n = static_cast<int32_t>(std::min<size_t>(Bytes.size(), 1 << 30));
    Write(Bytes.data(), n);
    Bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TWriter::WriteValue(TValueType Value) {
  auto b = static_cast<uint8_t>(Value);
  Write(&b, 1);
}

void TWriter::WriteListBegin() { WriteValue(TValueType::vaList); }

void TWriter::WriteListEnd() { WriteValue(TValueType::vaNull); }

void TWriter::WriteSignature() { Write(FilerSignature); }

// Without flags no byte is written and the block starts directly with the class name. Otherwise
// the four high bits mark the byte as a prefix, which leaves the low four for the flags; the child
// position follows only if ffChildPos is among them.
void TWriter::WritePrefix(TFilerFlags Flags, int32_t AChildPos) {
  if (!Flags) return;
  auto prefix = static_cast<uint8_t>(0xF0 | Flags);
  Write(&prefix, 1);
  if (Flags & ffChildPos) WriteInteger(AChildPos);
}

void TWriter::WriteStr(std::string_view Value) {
  // A count byte holds no more; cutting the name would change what is read back.
  if (Value.size() > 255) raiseWriteError();
  auto n = static_cast<uint8_t>(Value.size());
  Write(&n, 1);
  Write(Value);
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteChar(char Value) { WriteString(std::string_view(&Value, 1)); }

void TWriter::WriteWideChar(char16_t Value) { WriteWideString(std::u16string_view(&Value, 1)); }

// Picks the first width that holds the value, so equal values give equal bytes, which
// CollectionsEqual relies on. 100 takes a kind byte and one data byte; 200 is beyond 127 and takes
// vaInt16 with two.
void TWriter::WriteInteger(int64_t Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(TValueType::vaInt8);
    auto v = static_cast<int8_t>(Value);
    Write(&v, 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(TValueType::vaInt16);
    auto v = static_cast<int16_t>(Value);
    Write(&v, 2);
  } else if (Value >= std::numeric_limits<int32_t>::min() && Value <= std::numeric_limits<int32_t>::max()) {
    WriteValue(TValueType::vaInt32);
    auto v = static_cast<int32_t>(Value);
    Write(&v, 4);
  } else {
    WriteValue(TValueType::vaInt64);
    Write(&Value, 8);
  }
}

void TWriter::WriteFloat(long double Value) {
  WriteValue(TValueType::vaExtended);
  Write(&Value, 10);  // the 80-bit extended, as the binary form holds it
}

void TWriter::WriteSingle(float Value) {
  WriteValue(TValueType::vaSingle);
  Write(&Value, 4);
}

void TWriter::WriteCurrency(Currency Value) {
  WriteValue(TValueType::vaCurrency);
  Write(&Value.Scaled, 8);
}

void TWriter::WriteDate(double Value) {
  WriteValue(TValueType::vaDate);
  Write(&Value, 8);
}

// Count is passed apart from the bytes because wide strings count characters: u"ab" writes the
// count 2 and then 4 bytes. The count is a 32-bit field, so a larger one raises the write error
// before any of it is written.
void TWriter::writeCounted(std::string_view Bytes, int64_t Count) {
  if (Count > std::numeric_limits<int32_t>::max()) raiseWriteError();
  auto n = static_cast<int32_t>(Count);
  Write(&n, 4);
  Write(Bytes);
}

// Three forms: ASCII up to 255 bytes gets a one-byte count, longer ASCII a four-byte count, and
// anything non-ASCII is vaUTF8String with a four-byte count of bytes, however short it is.
void TWriter::WriteString(std::string_view Value) {
  if (!isAscii(Value)) {
    WriteValue(TValueType::vaUTF8String);
  } else if (Value.size() <= 255) {
    WriteValue(TValueType::vaString);
    WriteStr(Value);
    return;
  } else {
    WriteValue(TValueType::vaLString);
  }
  writeCounted(Value, static_cast<int64_t>(Value.size()));
}

void TWriter::WriteWideString(std::u16string_view Value) {
  WriteValue(TValueType::vaWString);
  writeCounted(std::string_view(reinterpret_cast<const char*>(Value.data()), Value.size() * 2),
               static_cast<int64_t>(Value.size()));
}

// These four names have value kinds of their own and are written as that single byte; any other
// identifier is vaIdent followed by its counted name.
void TWriter::WriteIdent(std::string_view Ident) {
  if (rtl::sameName(Ident, "False")) return WriteValue(TValueType::vaFalse);
  if (rtl::sameName(Ident, "True")) return WriteValue(TValueType::vaTrue);
  if (rtl::sameName(Ident, "Null")) return WriteValue(TValueType::vaNull);
  if (rtl::sameName(Ident, "nil")) return WriteValue(TValueType::vaNil);
  WriteValue(TValueType::vaIdent);
  WriteStr(Ident);
}

void TWriter::WriteSet(uint32_t Bits, const TTypeInfo& SetType) {
  WriteValue(TValueType::vaSet);
  // Bit i stands for element i of the set's component type. Bits of 5 (binary 101) write the names
  // of elements 0 and 2, then the empty string that ends the list.
  for (int32_t i = 0; i < 32; ++i)
    if ((Bits >> i) & 1) {
      std::string_view name = SetType.CompType ? GetEnumName(*SetType.CompType, i) : std::string_view();
      if (name.empty()) raiseWriteError();  // an element without a name cannot be read back
      WriteStr(name);
    }
  WriteStr("");
}

void TWriter::WriteVariant(const automation::Variant& Value) {
  using namespace automation;
  // A variant that refers to another is followed first, so the switch sees the type of the value
  // itself.
  const Variant& v = variantDeref(Value);
  switch (v.vt) {
    // Empty and Null stay distinct in the stream: vaNil for the first, vaNull for the second.
    case varEmpty: return WriteValue(TValueType::vaNil);
    case varNull: return WriteValue(TValueType::vaNull);
    case varShortInt: return WriteInteger(v.cVal);
    case varByte: return WriteInteger(v.bVal);
    case varSmallint: return WriteInteger(v.iVal);
    case varWord: return WriteInteger(v.uiVal);
    case varInteger: return WriteInteger(v.lVal);
    case varLongWord: return WriteInteger(v.ulVal);
    case varInt64: return WriteInteger(v.llVal);
    case varSingle: return WriteSingle(v.fltVal);
    case varDouble: return WriteFloat(v.dblVal);
    case varCurrency: return WriteCurrency(Currency{v.cyVal});
    case varDate: return WriteDate(v.date);
    case varBoolean: return WriteBoolean(v.boolVal != 0);
    case varString: return WriteString(v.asString().view());
    case varOleStr: return WriteWideString(v.asWide());
    default: raiseWriteError();  // objects and arrays have no streamed form
  }
}

void TWriter::WriteBinary(std::string_view Bytes) {
  WriteValue(TValueType::vaBinary);
  writeCounted(Bytes, static_cast<int64_t>(Bytes.size()));
}

// A null collection is written like an empty one: the kind and the list end. Each item is a list
// of its own properties, and the last WriteListEnd closes the collection.
void TWriter::WriteCollection(TCollection* Value) {
  NestingGuard guard(*this);
  WriteValue(TValueType::vaCollection);
  if (Value) {
    // Items are written whole, their property names from the item itself.
    Restore<TPersistent*> keepAncestor(Ancestor);
    Restore<std::string> keepPath(FPropPath);
    Ancestor = nullptr;
    FPropPath.clear();
    for (int32_t i = 0; i < Value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
  }
  WriteListEnd();
}

// Called back from an object's DefineProperties. The reader procedure is ignored here, and without
// data not even the name is written.
void TWriter::DefineProperty(std::string_view Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  writePropName(Name);
  WriteData(*this);
}

void TWriter::DefineBinaryProperty(std::string_view Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  // The data is gathered first because its length precedes it in the stream. It also means that a
  // WriteData that throws leaves no property name without a value.
  TStringStream data;
  WriteData(data);
  writePropName(Name);
  WriteBinary(data.DataString());
}

// Properties of a nested object carry the path to it: with FPropPath "Font." the name "Size" is
// written as "Font.Size". The 255-byte limit of WriteStr applies to the joined name.
void TWriter::writePropName(std::string_view Name) {
  if (FPropPath.empty()) return WriteStr(Name);
  WriteStr(FPropPath + std::string(Name));
}

void TWriter::WriteRootComponent(TComponent* ARoot) { WriteDescendent(ARoot, nullptr); }

// Ancestors and root must be set before WriteComponent, which compares and resolves names against
// them. With a null ancestor, values are compared with their defaults. Nothing is flushed here, so
// the end may still be in the buffer on return.
void TWriter::WriteDescendent(TComponent* ARoot, TComponent* AAncestor) {
  RootAncestor = AAncestor;
  Ancestor = AAncestor;
  SetRoot(ARoot);
  WriteSignature();
  WriteComponent(ARoot);
}

void TWriter::WriteComponent(TComponent* Component) {
  NestingGuard guard(*this);
  Restore<TPersistent*> keepAncestor(Ancestor);
  Restore<TComponent*> keepRootAncestor(RootAncestor);
  // Inside a parent that has an ancestor, the counterpart is found by name among that ancestor's
  // children. No match leaves Ancestor null, which marks the component as new and has it written
  // against defaults. The root skips this and keeps the ancestor set by WriteDescendent.
  if (FHasAncestorList) {
    Ancestor = nullptr;
    for (TComponent* candidate : FAncestorList)
      if (rtl::sameName(candidate->Name(), Component->Name())) {
        Ancestor = candidate;
        break;
      }
  }
  Component->IncludeState(csWriting);
  // Cleared in a destructor so that csWriting is removed even when WriteState throws.
  struct ClearOnExit {
    TComponent* c;
    ~ClearOnExit() { c->ExcludeState(csWriting); }
  } clear{Component};
  Component->WriteState(*this);
}

// Writes one block: optional prefix, class name, name, properties, list end, children, list end.
void TWriter::WriteData(TComponent* Instance) {
  TFilerFlags flags = 0;
  if (Instance->ComponentState() & csInline)
    flags |= (Ancestor && (Instance->ComponentState() & csAncestor) && FHasAncestorList) ? ffInherited : ffInline;
  else if (Ancestor)
    flags |= ffInherited;
  const bool inAncestorOrder = FHasAncestorList && FAncestorPos < FAncestorList.size();
  // A position is written only where the order departs from the ancestor's. With ancestor children
  // A, B and ours A, X, B, A matches entry 0 and needs none, X is new and gets position 1, and B
  // matches entry 1 and needs none. Once the ancestor's list is used up, later children simply
  // follow.
  if (inAncestorOrder && (!Ancestor || FAncestorList[FAncestorPos] != Ancestor)) flags |= ffChildPos;
  WritePrefix(flags, FChildPos);
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  if (inAncestorOrder) {
    // Advanced before the Restore guards below take their copies, so the step survives this call
    // and the next sibling sees it. A new component moves only the child position, since it uses
    // up no ancestor entry.
    if (Ancestor) ++FAncestorPos;
    ++FChildPos;
  }
  WriteProperties(Instance);
  WriteListEnd();

  // The children need lists and counters of their own; the guards give this level's back for the
  // siblings that follow.
  Restore<std::vector<TComponent*>> keepAncestors(FAncestorList);
  Restore<bool> keepHasAncestors(FHasAncestorList);
  Restore<size_t> keepAncestorPos(FAncestorPos);
  Restore<int32_t> keepChildPos(FChildPos);
  Restore<TComponent*> keepRoot(FRoot);
  Restore<TComponent*> keepRootAncestor(RootAncestor);
  FAncestorList.clear();
  FHasAncestorList = false;
  FAncestorPos = 0;
  FChildPos = 0;
  if (!IgnoreChildren) {
    if (auto* ancestor = dynamic_cast<TComponent*>(Ancestor)) {
      // An inline component is the root for its own children, so both the ancestor side and,
      // below, the instance side switch roots before their children are listed.
      if (ancestor->ComponentState() & csInline) RootAncestor = ancestor;
      FHasAncestorList = true;
      ancestor->GetChildren([this](TComponent* c) { FAncestorList.push_back(c); }, RootAncestor);
    }
    if (Instance->ComponentState() & csInline) FRoot = Instance;
    std::unordered_set<TComponent*> written;
    Instance->GetChildren(
        [&](TComponent* c) {
          written.insert(c);
          WriteComponent(c);
        },
        FRoot);
    writeAdoptedChildren(Instance, written);
  }
  // Written even when IgnoreChildren is set, so the block has the same shape either way.
  WriteListEnd();
}

// Generic components read inside a known component's block: the known class does not list
// them among its children, so they are written after those it lists.
void TWriter::writeAdoptedChildren(TComponent* Instance, const std::unordered_set<TComponent*>& written) {
  std::vector<TComponent*> adopted;
  auto collect = [&](TComponent* owner) {
    if (!owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      // A generic component may be owned by the root or by the instance, so both are searched. For
      // an inline instance or the root itself they are the same object, and the check against
      // adopted keeps a component from being written twice.
      auto* generic = dynamic_cast<TGenericComponent*>(owner->Components(i));
      if (generic && generic->GetParentComponent() == Instance && !written.contains(generic) &&
          std::find(adopted.begin(), adopted.end(), generic) == adopted.end())
        adopted.push_back(generic);
    }
  };
  collect(FRoot);
  collect(Instance);
  for (TComponent* c : adopted) WriteComponent(c);
}

// Declared properties come first; DefineProperties then calls back into DefineProperty and
// DefineBinaryProperty for the rest.
void TWriter::WriteProperties(TPersistent* Instance) {
  for (const TPropInfo* p : Instance->ClassType()->AllProperties())
    if (p->isStoredIn(Instance)) WriteProperty(Instance, *p);
  Instance->DefineProperties(*this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo& Prop) {
  // A read-only object property still passes, since the contents of the object it returns can be
  // set although the reference cannot.
  if (Prop.isReadOnly() && Prop.Access != TPropAccess::Object) return;
  // The ancestor counts only if its class has this very property; reading the property from an
  // unrelated class would be invalid.
  TPersistent* ancestor = Ancestor && Ancestor->ClassType()->OwnsProperty(&Prop) ? Ancestor : nullptr;
  const TTypeInfo& type = *Prop.PropType;
  switch (Prop.Access) {
    case TPropAccess::Ordinal: {
      int64_t value = Prop.GetOrd(Instance);
      // With an ancestor, its value replaces the default in the comparison. If the ancestor holds
      // 5 and this instance the default 0, the 0 is written, since leaving it out would mean 5.
      if (ancestor ? value == Prop.GetOrd(ancestor) : value == Prop.Default) return;
      writePropName(Prop.Name);
      switch (type.Kind) {
        case TTypeKind::tkEnumeration: {
          std::string_view name = Prop.isBoolean() ? (value ? "True" : "False") : GetEnumName(type, value);
          if (name.empty()) return WriteInteger(value);
          return WriteIdent(name);
        }
        case TTypeKind::tkSet: return WriteSet(static_cast<uint32_t>(value), type);
        case TTypeKind::tkChar: return WriteChar(static_cast<char>(value));
        case TTypeKind::tkWChar: return WriteWideChar(static_cast<char16_t>(value));
        default: {
          std::string ident;
          // The range check comes first because IntToIdent takes 32 bits, and a narrowed value
          // could match the wrong identifier. Values without an identifier go out as numbers.
          if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max() &&
              IntToIdent(static_cast<int32_t>(value), ident, type.Idents))
            return WriteIdent(ident);
          return WriteInteger(value);
        }
      }
    }
    case TPropAccess::Float: {
      double value = Prop.GetFloat(Instance);
      if (ancestor ? value == Prop.GetFloat(ancestor) : value == 0) return;
      writePropName(Prop.Name);
      switch (type.FloatType) {
        case TFloatType::ftSingle: return WriteSingle(static_cast<float>(value));
        // Currency is scaled by 10000, so 12.34 becomes 123400; rounding absorbs the binary error
        // of the product, which truncation could turn into one unit less.
        case TFloatType::ftCurr: return WriteCurrency(Currency{static_cast<int64_t>(std::llround(value * 10000))});
        default:
          if (rtl::sameName(type.Name, "TDateTime")) return WriteDate(value);
          return WriteFloat(value);
      }
    }
    case TPropAccess::String: {
      std::string value = Prop.GetStr(Instance);
      if (ancestor ? value == Prop.GetStr(ancestor) : value.empty()) return;
      writePropName(Prop.Name);
      return WriteString(value);
    }
    case TPropAccess::Object: return writeObjectProperty(Instance, Prop, ancestor);
    case TPropAccess::Method: {
      TMethod value = Prop.GetMethod(Instance);
      if (!value.Code || (ancestor && value == Prop.GetMethod(ancestor))) return;
      std::string name = methodName(value);
      // Checked before the property name goes out, so a handler without a name leaves no name
      // without a value.
      if (name.empty()) return;
      writePropName(Prop.Name);
      return WriteIdent(name);
    }
    case TPropAccess::Variant: {
      automation::VariantHolder value = Prop.GetVariant(Instance);
      // An empty value is written only to override an ancestor's non-empty one.
      if (value.get().isEmpty() && (!ancestor || Prop.GetVariant(ancestor).get().isEmpty())) return;
      writePropName(Prop.Name);
      return WriteVariant(value.get());
    }
  }
}

// Four cases: null, a reference to another component (written by name), a collection (written
// whole), and any other persistent object, subcomponents included, whose properties are written in
// place under a dotted path.
void TWriter::writeObjectProperty(TPersistent* Instance, const TPropInfo& Prop, TPersistent* AncestorObject) {
  TObject* value = Prop.GetObj(Instance);
  TObject* ancestorValue = AncestorObject ? Prop.GetObj(AncestorObject) : nullptr;
  if (!value) {
    // Null is written only if the ancestor has an object here, as that difference would otherwise
    // be lost.
    if (ancestorValue && !Prop.isReadOnly()) {
      writePropName(Prop.Name);
      WriteValue(TValueType::vaNil);
    }
    return;
  }
  if (auto* component = dynamic_cast<TComponent*>(value); component && !(component->ComponentStyle() & csSubComponent)) {
    if (Prop.isReadOnly()) return;
    std::string reference = componentReference(component);
    auto* ancestorComponent = dynamic_cast<TComponent*>(ancestorValue);
    // References are compared by name, not by pointer: Button1 on this form and Button1 on the
    // ancestor are different objects but the same reference.
    if (reference.empty() || (ancestorComponent && rtl::sameName(ancestorComponent->Name(), component->Name()))) return;
    writePropName(Prop.Name);
    return WriteIdent(reference);
  }
  if (auto* collection = dynamic_cast<TCollection*>(value)) {
    if (AncestorObject && CollectionsEqual(collection, dynamic_cast<TCollection*>(ancestorValue))) return;
    writePropName(Prop.Name);
    return WriteCollection(collection);
  }
  if (auto* part = dynamic_cast<TPersistent*>(value)) {
    Restore<std::string> keepPath(FPropPath);
    Restore<TPersistent*> keepAncestor(Ancestor);
    FPropPath += Prop.Name;
    FPropPath += '.';
    // The nested object is compared with the ancestor's object of the same property, or with
    // defaults if there is none. The guards put path and ancestor back for the next property.
    Ancestor = dynamic_cast<TPersistent*>(ancestorValue);
    WriteProperties(part);
  }
}

std::string TWriter::componentReference(const TComponent* Component) const {
  // Resolved against FLookupRoot, not FRoot, which WriteData replaces while it writes the children
  // of an inline component. A component of the lookup root needs only its name; one owned
  // elsewhere is written as owner.name.
  if (Component->Owner() == FLookupRoot) return Component->Name();
  if (Component == FLookupRoot) return "Owner";
  if (Component->Owner() && !Component->Owner()->Name().empty() && !Component->Name().empty())
    return Component->Owner()->Name() + "." + Component->Name();
  if (!Component->Name().empty()) return Component->Name() + ".Owner";
  return {};
}

std::string TWriter::methodName(const TMethod& Method) {
  if (FLookupRoot) {
    // The root class's own method table is asked first; OnFindMethodName is consulted only when
    // that has no name.
    if (const char* name = FLookupRoot->ClassType()->MethodName(Method.Code)) return name;
  }
  return OnFindMethodName ? OnFindMethodName(*this, Method) : std::string();
}

// Compares what would be streamed, so the order of the items matters. Different classes or counts
// are ruled out first, without writing anything.
bool CollectionsEqual(TCollection* C1, TCollection* C2) {
  if (C1 == C2) return true;
  if (!C1 || !C2 || C1->ClassType() != C2->ClassType() || C1->Count() != C2->Count()) return false;
  auto streamed = [](TCollection* c) {
    TStringStream out;
    TWriter writer(out);
    writer.WriteCollection(c);
    // The string is read while the writer still exists, so the buffered tail must be flushed
    // first.
    writer.FlushBuffer();
    return out.DataString();
  };
  return streamed(C1) == streamed(C2);
}

}  // namespace vcl

