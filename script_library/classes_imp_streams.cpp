// Classes_imp's streams. A script's untyped buffer is the variable it names: an integer
// variable takes up to eight bytes, any other the bytes as a string.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/component.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/resource_stream.h"
#include "platform/vcl/stream_adapter.h"
#include "platform/vcl/string_stream.h"
#include "script_library/classes_imp_groups.h"
#include "script_library/member_adapters.h"
#include "script_library/sysutils_groups.h"

namespace script_library::classes {

using namespace members;

namespace {

using namespace vcl;
using automation::Variant;
using script_component::ckConstructor;

// Decides for both directions whether a script value is handled as a number or as a string:
// readInto asks about the variable it will fill, bytesOf about the value to be written. An empty
// variant counts as an integer, so an unset variable receives a number from a read of up to eight
// bytes. Floating-point values and strings fall to the default and are handled as text.
bool holdsInteger(const Variant& v) {
  switch (v.vt) {
    case automation::varEmpty: case automation::varSmallint: case automation::varInteger: case automation::varByte:
    case automation::varInt64: case automation::varBoolean:
      return true;
    default:
      return false;
  }
}

// A negative count converted to size_t would ask for an enormous buffer, so it ends in a read
// error first. Zero passes and reads nothing.
int32_t checkedCount(int32_t count) {
  if (count < 0) raiseReadError();
  return count;
}

// Reads into the variable: its integer (up to eight bytes, little-endian) or a string.
int32_t readInto(TStream& stream, Variant& buffer, int32_t count, bool whole) {
  Variant& target = automation::variantDeref(buffer);
  // The variable's old type decides, so it is looked at before anything is overwritten. A count of
  // 9 or more does not fit an int64_t and gives a string even in an integer variable, while a
  // variable that held a string gets a string even for two bytes.
  bool integer = holdsInteger(target) && count <= 8;
  std::string bytes(static_cast<size_t>(checkedCount(count)), '\0');
  int32_t got = 0;
  // ReadBuffer delivers the whole count or raises, so got is simply the count. Read may deliver
  // less, and a negative result is raised to 0 so that it cannot turn into a huge length in the
  // resize below.
  if (whole) stream.ReadBuffer(bytes.data(), count), got = count;
  else got = std::max(stream.Read(bytes.data(), count), 0);
  bytes.resize(static_cast<size_t>(got));
  Variant value;
  if (integer) {
    int64_t n = 0;
    // The copy fits because count is at most 8 on this path. n starts at zero, so bytes that did
    // not arrive count as 0. On a little-endian machine the bytes 01 02 give 0x0201, which is 513.
    std::memcpy(&n, bytes.data(), bytes.size());
    // The requested count, not the number of bytes received, chooses the width. Short values are
    // not sign-extended: FF FF with a count of 2 is 65535, while four bytes of FF with a count of
    // 4 make -1.
    value = count <= 4 ? Variant::fromInt(static_cast<int32_t>(n)) : Variant::fromInt64(n);
  } else {
    value = Variant::fromString(bytes);
  }
  // The script's variable is changed last, so if the stream raises above, it still has its old
  // value.
  automation::variantClear(target);
  target = value;
  return got;
}

// The bytes of a value: an integer's Count low bytes, a string's first Count bytes.
std::string bytesOf(const Variant& given, int32_t count) {
  const Variant& v = automation::variantDeref(given);
  std::string bytes;
  // An empty variant passes holdsInteger but is sent the text way here, so an unset variable is
  // not written out as eight zero bytes.
  if (holdsInteger(v) && v.vt != automation::varEmpty) {
    int64_t n = automation::varToInt64(v);
    // All eight bytes are copied in memory order, lowest first on a little-endian machine, so the
    // cut below keeps the low ones. The number 513 is 01 02 and six zeros, and a Count of 2 leaves
    // 01 02.
    bytes.assign(reinterpret_cast<const char*>(&n), sizeof n);
  } else {
    bytes = automation::varToAnsiString(v).str();
  }
  // The bytes are cut but never padded: "abc" with a Count of 5 stays three bytes long, and an
  // integer with a Count of 10 stays eight. Callers must therefore work with the size of the
  // result and not with Count. A negative Count cuts nothing.
  if (count >= 0 && static_cast<size_t>(count) < bytes.size()) bytes.resize(static_cast<size_t>(count));
  return bytes;
}

// A short read is no error here: the script learns from the result how many bytes came. ReadBuffer
// shares readInto but asks for the whole count.
int32_t streamRead(TStream* self, Variant& buffer, int32_t count) { return readInto(*self, buffer, count, false); }
void streamReadBuffer(TStream* self, Variant& buffer, int32_t count) { readInto(*self, buffer, count, true); }
int32_t streamWrite(TStream* self, const Variant& buffer, int32_t count) {
  std::string bytes = bytesOf(buffer, count);
  // The size passed on is that of the bytes at hand, so a value shorter than Count is written as
  // far as it goes and the result shows the difference.
  return self->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}
// Fewer bytes than Count in the value is a write error, as a short write is.
void streamWriteBuffer(TStream* self, const Variant& buffer, int32_t count) {
  std::string bytes = bytesOf(buffer, count);
  // The test comes before the write, so a value that is too short leaves the stream untouched. The
  // size is compared as a signed number, because an unsigned comparison would turn a negative
  // count into a very large one.
  if (static_cast<int64_t>(bytes.size()) < count) raiseWriteError();
  self->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}
// The offset is signed, so -10 with soFromCurrent steps back ten bytes. The registered origins 0,
// 1 and 2 fit the 16 bits the stream takes. The new position is returned as a 32-bit number.
int32_t streamSeek(TStream* self, int32_t offset, int32_t origin) {
  return static_cast<int32_t>(self->Seek(offset, static_cast<uint16_t>(origin)));
}
void streamSetSize(TStream* self, int32_t size) { self->SetSize(size); }
int32_t streamCopyFrom(TStream* self, TStream* source, int32_t count) {
  // CopyFrom takes its source by reference, so nil has to raise before it is dereferenced.
  if (!source) script_component::raiseNilSelf();
  return static_cast<int32_t>(self->CopyFrom(*source, count));
}

// Only descriptors the script library opened for the script (FileOpen, FileCreate) can
// become a stream, so a script cannot reach the host's own files this way.
THandleStream* createHandleStream(const TClass*, int32_t handle) {
  // The test comes before the stream is made, so a refused handle leaves no object behind. The
  // error message carries the handle's number.
  if (!sysutils::scriptOwnsHandle(handle))
    throw EStreamError(messageWithNumber(rtl::messageText(rtl::Msg::SInvalidHandle), handle));
  return new THandleStream(handle);
}
TFileStream* createFileStream(const TClass*, const AnsiString& name, int32_t mode) {
  return new TFileStream(name.str(), static_cast<uint16_t>(mode));
}
TStringStream* createStringStream(const TClass*, const AnsiString& text) { return new TStringStream(text.view()); }
TResourceStream* createResourceStream(const TClass*, int64_t module, const AnsiString& name, const AnsiString& type) {
  return new TResourceStream(static_cast<HINSTANCE>(module), name.view(), type.view());
}
// C++ constructors have no names of their own, so the second way to make a resource stream is a
// static function of the class. It differs from Create in that the resource is found by number.
TResourceStream* createResourceStreamFromID(const TClass*, int64_t module, int32_t id, const AnsiString& type) {
  return TResourceStream::CreateFromID(static_cast<HINSTANCE>(module), id, type.view());
}

// Realloc goes through the stream's own capacity, so its pointer never dangles.
void* memoryRealloc(TMemoryStream* self, int32_t& capacity) {
  // capacity works in both directions: it brings in the size asked for and is then overwritten
  // with the one the stream reports, which need not be the same.
  self->SetCapacity(capacity);
  capacity = static_cast<int32_t>(self->Capacity());
  // The address is good until the buffer moves again, for example when a later write makes it
  // grow. A script should ask again and not keep it.
  return self->Memory();
}

TStreamAdapter* createStreamAdapter(const TClass*, TStream* stream) {
  if (!stream) script_component::raiseNilSelf();
  return new TStreamAdapter(*stream);
}

// The stream-interface methods, each answering a status code.
int32_t adapterRead(TStreamAdapter* self, Variant& buffer, int32_t count, int32_t& read) {
  Variant& target = automation::variantDeref(buffer);
  // A negative count is taken as zero here, whereas readInto raises for it. The variable also
  // receives a string in every case, even if it held an integer before.
  std::string bytes(static_cast<size_t>(std::max(count, 0)), '\0');
  uint32_t got = 0;
  automation::HRESULT hr = self->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
  // got starts at 0, so a call that fails without setting it leaves an empty string and not the
  // zero bytes the buffer was filled with.
  bytes.resize(got);
  automation::variantClear(target);
  target = Variant::fromString(bytes);
  read = static_cast<int32_t>(got);
  return hr;
}
// A value shorter than count is not an error here as it is in streamWriteBuffer. Its bytes are
// written, and written reports how many the adapter took.
int32_t adapterWrite(TStreamAdapter* self, const Variant& buffer, int32_t count, int32_t& written) {
  std::string bytes = bytesOf(buffer, count);
  uint32_t done = 0;
  automation::HRESULT hr = self->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
  written = static_cast<int32_t>(done);
  return hr;
}
// move is signed, so a script can step backwards. position is set whatever the status says, and is
// 0 if Seek stored nothing, so the script should look at the status first.
int32_t adapterSeek(TStreamAdapter* self, int64_t move, int32_t origin, int64_t& position) {
  uint64_t at = 0;
  automation::HRESULT hr = self->Seek(move, static_cast<uint32_t>(origin), &at);
  position = static_cast<int64_t>(at);
  return hr;
}
int32_t adapterSetSize(TStreamAdapter* self, int64_t size) { return self->SetSize(static_cast<uint64_t>(size)); }
// The interface counts in unsigned 64-bit numbers and the script in signed ones, so locals take
// the results and are copied out afterwards. Both counts are handed over even when the status
// reports a failure.
int32_t adapterCopyTo(TStreamAdapter* self, TStreamAdapter* target, int64_t count, int64_t& read, int64_t& written) {
  uint64_t r = 0, w = 0;
  automation::HRESULT hr = self->CopyTo(target, static_cast<uint64_t>(count), &r, &w);
  read = static_cast<int64_t>(r);
  written = static_cast<int64_t>(w);
  return hr;
}
// The flags are bits, and the cast to unsigned keeps each of them as it is.
int32_t adapterCommit(TStreamAdapter* self, int32_t flags) { return self->Commit(static_cast<uint32_t>(flags)); }
int32_t adapterRevert(TStreamAdapter* self) { return self->Revert(); }
int32_t adapterLockRegion(TStreamAdapter* self, int64_t offset, int64_t count, int32_t type) {
  return self->LockRegion(static_cast<uint64_t>(offset), static_cast<uint64_t>(count), static_cast<uint32_t>(type));
}
int32_t adapterUnlockRegion(TStreamAdapter* self, int64_t offset, int64_t count, int32_t type) {
  return self->UnlockRegion(static_cast<uint64_t>(offset), static_cast<uint64_t>(count), static_cast<uint32_t>(type));
}
// The statistics record has no wrapper: the size is what a script can use.
int32_t adapterStat(TStreamAdapter* self, int64_t& size, int32_t flags) {
  uint64_t bytes = 0;
  automation::HRESULT hr = self->Stat(&bytes, static_cast<uint32_t>(flags));
  size = static_cast<int64_t>(bytes);
  return hr;
}
// The script's variable is emptied and then not filled again, so it holds nothing after the call
// whatever the status is.
int32_t adapterClone(TStreamAdapter* self, Variant& clone) {
  automation::variantClear(automation::variantDeref(clone));
  return self->Clone();
}

// The script gets the bare address of the stream's buffer, which is not kept alive by the variant.
// It must not be used once the stream is freed or its buffer has moved.
void readMemory(TObject* instance, Variant*, Variant& result) {
  result = Variant::fromAddress(instanceOf<TCustomMemoryStream>(instance).Memory());
}
void readHandle(TObject* instance, Variant*, Variant& result) {
  result = Variant::fromInt(instanceOf<THandleStream>(instance).Handle());
}
void readDataString(TObject* instance, Variant*, Variant& result) {
  result = Variant::fromString(instanceOf<TStringStream>(instance).DataString());
}

}  // namespace

void registerStreamMethods(LibraryUnit& unit) {
  const TClass& stream = TStream::staticClass();
  using script_component::ckMethod;
  // Read, Write and their Buffer forms are bound to the free functions above because their untyped
  // buffers have to be turned into script variables. With ckMethod, the object the script calls on
  // arrives as the function's first argument, self.
  unit.classRoutine(stream, "Read", ckMethod, &streamRead);
  unit.classRoutine(stream, "Write", ckMethod, &streamWrite);
  unit.classRoutine(stream, "Seek", ckMethod, &streamSeek);
  unit.classRoutine(stream, "SetSize", ckMethod, &streamSetSize);
  unit.classRoutine(stream, "ReadBuffer", ckMethod, &streamReadBuffer);
  unit.classRoutine(stream, "WriteBuffer", ckMethod, &streamWriteBuffer);
  unit.classRoutine(stream, "CopyFrom", ckMethod, &streamCopyFrom);
  method<&TStream::ReadComponent>(unit, stream, "ReadComponent");
  method<&TStream::ReadComponentRes>(unit, stream, "ReadComponentRes");
  method<&TStream::ReadResHeader>(unit, stream, "ReadResHeader");
  method<&TStream::WriteComponent>(unit, stream, "WriteComponent");
  method<&TStream::WriteComponentRes>(unit, stream, "WriteComponentRes");
  method<&TStream::WriteDescendent>(unit, stream, "WriteDescendent");
  method<&TStream::WriteDescendentRes>(unit, stream, "WriteDescendentRes");

  // Create is registered separately for each class that has its own constructor arguments: a
  // handle here, a name and a mode for files.
  unit.classRoutine(THandleStream::staticClass(), "Create", ckConstructor, &createHandleStream);
  unit.classRoutine(TFileStream::staticClass(), "Create", ckConstructor, &createFileStream);

  const TClass& custom = TCustomMemoryStream::staticClass();
  method<&TCustomMemoryStream::SaveToStream>(unit, custom, "SaveToStream");
  method<&TCustomMemoryStream::SaveToFile>(unit, custom, "SaveToFile");

  const TClass& memory = TMemoryStream::staticClass();
  method<&TMemoryStream::Clear>(unit, memory, "Clear");
  method<&TMemoryStream::LoadFromStream>(unit, memory, "LoadFromStream");
  method<&TMemoryStream::LoadFromFile>(unit, memory, "LoadFromFile");
  unit.classRoutine(memory, "Realloc", ckMethod, &memoryRealloc);

  const TClass& text = TStringStream::staticClass();
  unit.classRoutine(text, "Create", ckConstructor, &createStringStream);
  method<&TStringStream::ReadString>(unit, text, "ReadString");
  method<&TStringStream::WriteString>(unit, text, "WriteString");

  const TClass& resource = TResourceStream::staticClass();
  unit.classRoutine(resource, "Create", ckConstructor, &createResourceStream);
  unit.classRoutine(resource, "CreateFromID", ckConstructor, &createResourceStreamFromID);

  const TClass& adapter = TStreamAdapter::staticClass();
  unit.classRoutine(adapter, "Create", ckConstructor, &createStreamAdapter);
  // These share the names Read, Write, Seek and SetSize with TStream but behave differently: they
  // return a status code and put their counts and positions in variables the script passes.
  unit.classRoutine(adapter, "Read", ckMethod, &adapterRead);
  unit.classRoutine(adapter, "Write", ckMethod, &adapterWrite);
  unit.classRoutine(adapter, "Seek", ckMethod, &adapterSeek);
  unit.classRoutine(adapter, "SetSize", ckMethod, &adapterSetSize);
  unit.classRoutine(adapter, "CopyTo", ckMethod, &adapterCopyTo);
  unit.classRoutine(adapter, "Commit", ckMethod, &adapterCommit);
  unit.classRoutine(adapter, "Revert", ckMethod, &adapterRevert);
  unit.classRoutine(adapter, "LockRegion", ckMethod, &adapterLockRegion);
  unit.classRoutine(adapter, "UnlockRegion", ckMethod, &adapterUnlockRegion);
  unit.classRoutine(adapter, "Stat", ckMethod, &adapterStat);
  unit.classRoutine(adapter, "Clone", ckMethod, &adapterClone);
}

void registerStreamProperties(LibraryUnit& unit) {
  const TClass& stream = TStream::staticClass();
  // Reading gives a 32-bit number, so positions are exact up to 2147483647. The setter takes a
  // 64-bit one.
  unit.property(
      stream, "Position",
      [](TObject* o, Variant*, Variant& r) { r = Variant::fromInt(static_cast<int32_t>(instanceOf<TStream>(o).Position())); },
      [](TObject* o, Variant* args, const script_component::TPropertyInfo&) {
        instanceOf<TStream>(o).SetPosition(fromScript<int64_t>(args[0]));
      });
  // Writing Size resizes the stream itself. As with Position, the value is read as 32 bits and
  // written as 64.
  unit.property(
      stream, "Size",
      [](TObject* o, Variant*, Variant& r) { r = Variant::fromInt(static_cast<int32_t>(instanceOf<TStream>(o).Size())); },
      [](TObject* o, Variant* args, const script_component::TPropertyInfo&) {
        instanceOf<TStream>(o).SetSize(fromScript<int64_t>(args[0]));
      });
  // The null setter makes Handle read-only, and Memory and DataString below are registered the
  // same way.
  unit.property(THandleStream::staticClass(), "Handle", &readHandle, nullptr);
  unit.property(TCustomMemoryStream::staticClass(), "Memory", &readMemory, nullptr);
  unit.property(TStringStream::staticClass(), "DataString", &readDataString, nullptr);
}

}  // namespace script_library::classes
