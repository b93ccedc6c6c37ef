// The component level of TReader: roots and children, published and defined properties,
// collections, handler names and the references resolved after loading.
#include <algorithm>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/collection.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/fixups.h"
#include "platform/vcl/generic_component.h"
#include "platform/vcl/restore.h"
#include "platform/vcl/stream.h"

namespace vcl {

namespace {

// Whether an integer fits a property of that width, signed or unsigned (a hex colour is
// written as its unsigned bits).
bool fitsOrdinal(int64_t value, TOrdType type) {
  // The signed and unsigned ranges of a width are joined, so for a byte both 255 and -1 pass while
  // 256 and -129 fail. Types outside the byte and word cases take the 32-bit range.
  switch (type) {
    case TOrdType::otSByte:
    case TOrdType::otUByte: return value >= -128 && value <= 255;
    case TOrdType::otSWord:
    case TOrdType::otUWord: return value >= -32768 && value <= 65535;
    default: return value >= -2147483648LL && value <= 4294967295LL;
  }
}

std::string instanceName(const TPersistent* instance) {
  if (auto* c = dynamic_cast<const TComponent*>(instance); c && !c->Name().empty()) return c->Name();
  return instance->ClassName();
}

}  // namespace

// Walks a dotted path from Root, one part at a time. For "Frame1.Edit1" the first pass finds
// Frame1 and leaves "Edit1"; the second looks that up in Frame1 and empties the path, which ends
// the loop. One part that isn't found makes the whole result null.
TComponent* FindNestedComponent(TComponent* Root, std::string_view NamePath) {
  if (!Root || NamePath.empty()) return nullptr;
  TComponent* current = Root;
  while (!NamePath.empty()) {
    size_t dot = NamePath.find('.');
    std::string_view name = NamePath.substr(0, dot);
    NamePath = dot == std::string_view::npos ? std::string_view() : NamePath.substr(dot + 1);
    TComponent* found = current->FindComponent(name);
    // A component really named Owner wins; the word stands for the owner when the lookup finds
    // nothing.
    if (!found && rtl::sameName(name, "Owner")) found = current->Owner();
    if (!found) return nullptr;
    current = found;
  }
  return current;
}

bool TReader::Error(std::string_view Message) {
  bool handled = false;
  if (OnError) OnError(*this, Message, handled);
  return handled;
}

// Looks in the root's class, then lets OnFindMethod replace the address or change the error flag,
// even after a successful lookup. If a handler clears the flag but leaves the address null, null
// is returned and readMethodProperty leaves the property as it is.
void* TReader::FindMethod(TComponent* ARoot, std::string_view MethodName) {
  void* address = ARoot ? ARoot->ClassType()->MethodAddress(MethodName) : nullptr;
  bool error = address == nullptr;
  if (OnFindMethod) OnFindMethod(*this, MethodName, address, error);
  if (error) PropValueError();
  return address;
}

void TReader::ReferenceName(std::string& Name) {
  if (OnReferenceName) OnReferenceName(*this, Name);
}

void TReader::SetName(TComponent* Component, std::string& Name) {
  if (OnSetName) OnSetName(*this, Component, Name);
  Component->SetName(Name);
}

void TReader::PropertyError(std::string_view Name) {
  throw EReadError(rtl::formatMessage(rtl::Msg::SUnknownProperty, Name));
}

// OnFindComponentClass chooses first, then GetClass. A class that is unknown, has no factory or
// isn't a component becomes a TGenericComponent with the streamed class name, so reading can go
// on.
TComponent* TReader::createComponent(std::string_view ClassName, TComponent* AOwner) {
  const TClass* cls = nullptr;
  if (OnFindComponentClass) OnFindComponentClass(*this, ClassName, cls);
  if (!cls) cls = GetClass(ClassName);
  std::unique_ptr<TComponent> made;
  if (cls && cls->NewInstance && cls->InheritsFrom(&TComponent::staticClass())) {
    made.reset(static_cast<TComponent*>(cls->NewInstance()));
  } else {
    made = std::make_unique<TGenericComponent>(nullptr, ClassName);
  }
  if (AOwner) AOwner->InsertComponent(made.get());
  return made.release();
}

// Adds a number until no other global component has the name: with Form1 and Form1_1 taken, Form1
// becomes Form1_2. FRoot's own name is no clash, and an empty name comes back as it is.
std::string TReader::uniqueRootName(std::string_view Name) const {
  std::string result(Name);
  auto taken = [&](const std::string& candidate) {
    TComponent* other = FindGlobalComponent(candidate);
    return other && other != FRoot;
  };
  for (int i = 1; !Name.empty() && taken(result); ++i) result = std::string(Name) + "_" + std::to_string(i);
  return result;
}

// A given ARoot is filled in place and the streamed class name goes unused; otherwise a component
// is made, and the caller owns it. References are resolved after ReadState and before the Loaded
// calls, so Loaded can use the ones within this root.
TComponent* TReader::ReadRootComponent(TComponent* ARoot) {
  ReadSignature();
  TFilerFlags flags;
  int32_t position;
  ReadPrefix(flags, position);
  std::string className = ReadStr();
  std::unique_ptr<TComponent> made;
  TComponent* result = ARoot;
  if (!result) {
    made.reset(createComponent(className, nullptr));
    result = made.get();
  }
  SetRoot(result);
  Restore<TComponent*> keepOwner(Owner);
  Restore<TComponent*> keepParent(Parent);
  Owner = result;
  Parent = nullptr;
  try {
    result->IncludeState(csLoading | csReading);
    std::string name = ReadStr();
    if (!(result->ComponentState() & csDesigning)) result->SetName(uniqueRootName(name));
    if (auto* generic = dynamic_cast<TGenericComponent*>(result)) generic->SetStreamPrefix(flags, position);
    std::vector<TComponent*> loaded;
    // Declared after loaded, so FLoaded is put back before the vector it points to is destroyed.
    Restore<std::vector<TComponent*>*> keepLoaded(FLoaded);
    FLoaded = &loaded;
    if (!detail::addGlobalLoaded(result)) loaded.push_back(result);
    result->ReadState(*this);
    result->ExcludeState(csReading);
    doFixupReferences();
    GlobalFixupReferences();
    for (TComponent* c : loaded) c->Loaded();
  } catch (...) {
    // Fixups hold raw pointers to their instances, so they are dropped before made frees a root
    // created here.
    FFixups.clear();
    RemoveFixupReferences(result, "");
    throw;
  }
  made.release();
  return result;
}

// The component is the one passed in, an inherited one found by name in Owner, or a new one. Only
// a new one is deleted on failure, since the others existed before this call.
TComponent* TReader::ReadComponent(TComponent* Component) {
  NestingGuard guard(*this);
  TFilerFlags flags;
  int32_t position;
  ReadPrefix(flags, position);
  std::string className = ReadStr();
  std::string name = ReadStr();
  TComponent* result = Component;
  bool created = false;
  if (!result && (flags & ffInherited) && Owner) result = Owner->FindComponent(name);
  // An inherited component the owner lacks is made anew: the ancestor form is not at hand.
  if (!result) {
    result = createComponent(className, Owner);
    created = true;
  }
  try {
    result->IncludeState(csLoading | csReading);
    if (created || !(flags & ffInherited)) SetName(result, name);
    if (flags & ffInline) result->IncludeState(csInline);
    if (auto* generic = dynamic_cast<TGenericComponent*>(result)) generic->SetStreamPrefix(flags, position);
    if (Parent) result->SetParentComponent(Parent);
    {
      // References inside an inline frame are names of the frame's components.
      Restore<TComponent*> keepLookupRoot(FLookupRoot);
      // Names and handlers read by ReadState are now sought in the frame; the outer lookup root
      // returns when this block ends.
      if (result->ComponentState() & csInline) FLookupRoot = result;
      result->ReadState(*this);
    }
    result->ExcludeState(csReading);
    if ((flags & ffChildPos) && Parent) Parent->SetChildOrder(result, position);
    // Children read inside ReadState are listed ahead of their parent. The search keeps a
    // component that is already listed from getting a second Loaded call.
    if (!detail::addGlobalLoaded(result) && FLoaded &&
        std::find(FLoaded->begin(), FLoaded->end(), result) == FLoaded->end())
      FLoaded->push_back(result);
  } catch (...) {
    if (created) {
      // Both lists hold raw pointers to the component, which would be followed after the delete.
      if (FLoaded) std::erase(*FLoaded, result);
      std::erase_if(FFixups, [&](const LocalFixup& f) { return f.Owner == result; });
      delete result;
    }
    throw;
  }
  return result;
}

// Reads a list of components, each with its own signature. Proc gets each one before references
// are resolved and before Loaded, so properties that point to other components may still be unset.
void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent, const TChildProc& Proc) {
  SetRoot(AOwner);
  Restore<TComponent*> keepOwner(Owner);
  Restore<TComponent*> keepParent(Parent);
  Owner = AOwner;
  Parent = AParent;
  BeginReferences();
  struct EndOnExit {
    TReader& r;
    ~EndOnExit() { r.EndReferences(); }
  } end{*this};
  while (!EndOfList()) {
    ReadSignature();
    TComponent* component = ReadComponent(nullptr);
    if (Proc) Proc(component);
  }
  ReadListEnd();
  FixupReferences();
}

void TReader::ReadData(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  ReadChildren(Instance);
}

// Owner and Parent are switched for the children and restored on return. A button on a panel gets
// the panel's GetChildParent as its parent but, if the panel names no child owner, keeps the owner
// in effect.
void TReader::ReadChildren(TComponent* Instance, const TChildProc& Proc) {
  Restore<TComponent*> keepOwner(Owner);
  Restore<TComponent*> keepParent(Parent);
  Parent = Instance->GetChildParent();
  // Children belong to the component that owns its children (a frame), else to the owner in
  // effect: the root, or the frame this component lies in.
  if (TComponent* childOwner = Instance->GetChildOwner()) Owner = childOwner;
  if (!Owner) Owner = FRoot;
  while (!EndOfList()) {
    TComponent* child = ReadComponent(nullptr);
    if (Proc) Proc(child);
  }
  ReadListEnd();
}

// A dotted name such as Font.Size is followed through object properties to its last part, which is
// set as a published property or offered to DefineProperties. A failure becomes an EReadError
// naming the instance and path, thrown unless OnError handles it.
void TReader::ReadProperty(TPersistent* AInstance) {
  std::string path = ReadStr();
  // Where the value starts, to step over it when an error is handled and reading goes on.
  const int64_t valueStart = OnError ? Position() : -1;
  // A collection item leaves FReading at the component around it, so references in items are tied
  // to that component.
  Restore<TComponent*> keepReading(FReading);
  if (auto* c = dynamic_cast<TComponent*>(AInstance)) FReading = c;
  try {
    TPersistent* instance = AInstance;
    std::string_view rest = path;
    for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
      std::string_view part = rest.substr(0, dot);
      const TPropInfo* prop = instance->ClassType()->FindProperty(part);
      if (!prop) PropertyError(part);
      auto* next = prop->Access == TPropAccess::Object ? dynamic_cast<TPersistent*>(prop->GetObj(instance)) : nullptr;
      if (!next) raiseReadError(rtl::Msg::SInvalidPropertyPath);
      instance = next;
    }
    FPropName = rest;
    if (const TPropInfo* prop = instance->ClassType()->FindProperty(FPropName)) {
      ReadPropValue(instance, *prop);
    } else {
      // DefineProperties has to empty FPropName when it takes the value; a name still there counts
      // as unknown.
      instance->DefineProperties(*this);
      if (!FPropName.empty()) PropertyError(FPropName);
    }
  } catch (const rtl::Exception& e) {
    EReadError error(propertyErrorText(instanceName(AInstance), path, e.message()));
    if (valueStart < 0) throw error;
    try {
      // The failure may have come midway through the value, so reading returns to its start and
      // skips it whole. The next ReadProperty then begins at a name.
      SetPosition(valueStart);
      SkipValue();
    } catch (const rtl::Exception&) {
      throw error;  // the value cannot be stepped over: reading cannot go on
    }
    if (!Error(error.message())) throw error;
  }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Prop) {
  const TTypeInfo& type = *Prop.PropType;
  // A read-only property takes nothing, except an object one whose parts are read in place.
  if (Prop.isReadOnly() && Prop.Access != TPropAccess::Object) PropertyError(Prop.Name);
  switch (Prop.Access) {
    case TPropAccess::Ordinal: {
      int64_t value;
      switch (type.Kind) {
        case TTypeKind::tkEnumeration:
          if (Prop.isBoolean()) {
            value = ReadBoolean();
          } else {
            value = GetEnumValue(type, ReadIdent());
            if (value < 0) PropValueError();
          }
          break;
        case TTypeKind::tkSet: value = ReadSet(type); break;
        // Without the cast a signed char would turn byte 0xE9 into -23 instead of 233.
        case TTypeKind::tkChar: value = static_cast<unsigned char>(ReadChar()); break;
        case TTypeKind::tkWChar: value = ReadWideChar(); break;
        default:
          if (NextValue() == TValueType::vaIdent) {
            int32_t mapped = 0;
            if (!IdentToInt(ReadIdent(), mapped, type.Idents)) PropValueError();
            value = mapped;
          } else {
            value = ReadInt64();
            // Other kinds that reach this branch take the int64 value without a range check.
            if (type.Kind == TTypeKind::tkInteger && !fitsOrdinal(value, type.OrdType)) PropValueError();
          }
      }
      Prop.SetOrd(Instance, value);
      break;
    }
    case TPropAccess::Float: Prop.SetFloat(Instance, static_cast<double>(ReadFloat())); break;
    case TPropAccess::String: Prop.SetStr(Instance, ReadString()); break;
    case TPropAccess::Object: readObjectProperty(Instance, Prop); break;
    case TPropAccess::Method: readMethodProperty(Instance, Prop); break;
    case TPropAccess::Variant: Prop.SetVariant(Instance, ReadVariant().get()); break;
  }
}

void TReader::readObjectProperty(TPersistent* Instance, const TPropInfo& Prop) {
  switch (NextValue()) {
    case TValueType::vaNil:
      ReadValue();
      if (Prop.isReadOnly()) PropertyError(Prop.Name);
      Prop.SetObj(Instance, nullptr);
      return;
    case TValueType::vaCollection: {
      // The collection the property already holds is filled, not replaced, so read-only properties
      // work too.
      auto* collection = dynamic_cast<TCollection*>(Prop.GetObj(Instance));
      if (!collection) {
        SkipValue();
        PropValueError();
      }
      ReadValue();
      ReadCollection(*collection);
      return;
    }
    default: {
      // A reference to a component, by name, set once the names are all known.
      const TClass* target = Prop.PropType->ClassType;
      if (Prop.isReadOnly() || !target || !target->InheritsFrom(&TComponent::staticClass())) {
        SkipValue();
        PropValueError();
      }
      std::string name = ReadIdent();
      // FReading and FLookupRoot are recorded now because they may differ when doFixupReferences
      // runs.
      FFixups.push_back({Instance, &Prop, FReading, FLookupRoot, std::move(name)});
    }
  }
}

// The code comes from FindMethod and the object it runs on is FLookupRoot, so handlers inside an
// inline frame are sought in the frame. Nil clears the property.
void TReader::readMethodProperty(TPersistent* Instance, const TPropInfo& Prop) {
  if (NextValue() == TValueType::vaNil) {
    ReadValue();
    Prop.SetMethod(Instance, TMethod{});
    return;
  }
  std::string name = ReadIdent();
  void* code = FindMethod(FLookupRoot, name);
  if (code) Prop.SetMethod(Instance, TMethod{code, static_cast<TObject*>(FLookupRoot)});
}

// EndUpdate runs from a destructor, so an item that fails to load doesn't leave the collection in
// its update state.
void TReader::ReadCollection(TCollection& Collection) {
  NestingGuard guard(*this);
  Collection.BeginUpdate();
  struct EndOnExit {
    TCollection& c;
    ~EndOnExit() { c.EndUpdate(); }
  } end{Collection};
  // Existing items go only when the stream brings some; an empty list leaves them.
  if (!EndOfList()) Collection.Clear();
  while (!EndOfList()) {
    TValueType next = NextValue();
    // The number is read to get past it and isn't used: items are added in stream order.
    if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32) ReadInteger();
    TCollectionItem* item = Collection.Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

// Edit1 is sought under the recorded lookup root and set. DataModule1.Table1, if not found there,
// is split at the first dot and queued as Table1 of root DataModule1. A name without a dot that
// isn't found sets the property to null.
void TReader::doFixupReferences() {
  // The list is taken out first, so fixups queued by the setters below can't disturb the loop.
  std::vector<LocalFixup> fixups = std::move(FFixups);
  FFixups.clear();
  for (LocalFixup& f : fixups) {
    std::string name = f.Name;
    ReferenceName(name);
    TComponent* reference = FindNestedComponent(f.LookupRoot, name);
    size_t dot = name.find('.');
    if (!reference && dot != std::string::npos) {
      // A component of another root: it waits until that root is there.
      AddGlobalFixup(f.Instance, *f.Prop, f.Owner, FRoot, std::string_view(name).substr(0, dot),
                     std::string_view(name).substr(dot + 1));
      continue;
    }
    f.Prop->SetObj(f.Instance, reference);
  }
}

// From here ReadComponent collects components in FOwnLoaded; EndReferences must follow, or FLoaded
// goes on pointing there.
void TReader::BeginReferences() {
  FOwnLoaded.clear();
  FLoaded = &FOwnLoaded;
  FFixups.clear();
}

void TReader::FixupReferences() {
  doFixupReferences();
  GlobalFixupReferences();
  if (!FLoaded) return;
  // Copied because Loaded runs component code, which might change the list during the loop.
  std::vector<TComponent*> loaded = *FLoaded;
  for (TComponent* c : loaded) c->Loaded();
}

void TReader::EndReferences() {
  FFixups.clear();
  FOwnLoaded.clear();
  FLoaded = nullptr;
}

}  // namespace vcl
