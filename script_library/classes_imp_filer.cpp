// Classes_imp's readers and writers of component streams and the form-file parser.
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/collection.h"
#include "platform/vcl/component.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/parser.h"
#include "platform/vcl/stream.h"
#include "script_library/classes_imp_groups.h"
#include "script_library/member_adapters.h"
#include "script_library/sysutils_groups.h"

namespace script_library::classes {

using namespace members;

namespace {

using namespace vcl;
using automation::Variant;
using script_component::ckConstructor;
using script_component::ckMethod;

// A filer is a reader or a writer: the class the constructor is called on says which.
TFiler* createFiler(const TClass* cls, TStream* stream, int32_t bufSize) {
  // Tested first because both constructors below take the stream by reference.
  if (!stream) script_component::raiseNilSelf();
  // Zero and negative sizes select 4096 bytes; any positive size, such as 512, is kept.
  if (bufSize <= 0) bufSize = 4096;
  // The test accepts derived classes too, but the object made is then a plain TReader, and
  // likewise a plain TWriter below. TFiler itself matches neither and ends in the abstract error,
  // as a missing class does.
  if (cls && cls->InheritsFrom(&TReader::staticClass())) return new TReader(*stream, bufSize);
  if (cls && cls->InheritsFrom(&TWriter::staticClass())) return new TWriter(*stream, bufSize);
  throw rtl::EAbstractError(std::string(rtl::messageText(rtl::Msg::SAbstractError)));
}

// The untyped buffer of Read and Write is the bytes of a string.
void readerRead(TReader* self, Variant& buffer, int32_t count) {
  // Must come before the cast to size_t, which would turn -1 into an enormous length.
  if (count < 0) raiseReadError();
  std::string bytes(static_cast<size_t>(count), '\0');
  // Reads into a local string first, so when Read throws the script's variable still has its old
  // value.
  self->Read(bytes.data(), count);
  // The buffer may be a reference to the script's variable, and the result has to land in that
  // variable. It becomes a string of exactly count bytes, zero bytes included.
  Variant& target = automation::variantDeref(buffer);
  automation::variantClear(target);
  target = Variant::fromString(bytes);
}
void writerWrite(TWriter* self, const AnsiString& buffer, int32_t count) {
  std::string_view bytes = buffer.view();
  // The count may not exceed the string: with "abc", 2 writes "ab", while 4 or -1 raises the write
  // error before anything is written.
  if (count < 0 || static_cast<size_t>(count) > bytes.size()) raiseWriteError();
  self->Write(bytes.substr(0, static_cast<size_t>(count)));
}

// Value kinds are an enumeration in C++ and travel as their numbers; the casts here and in
// readValue do the conversion.
int32_t nextValue(TReader* self) { return static_cast<int32_t>(self->NextValue()); }
int32_t readValue(TReader* self) { return static_cast<int32_t>(self->ReadValue()); }
// The cast settles on double as the type the registry sees, whatever floating type ReadFloat
// returns.
double readFloat(TReader* self) { return static_cast<double>(self->ReadFloat()); }
void writeFloat(TWriter* self, double value) { self->WriteFloat(value); }
void writeInteger(TWriter* self, int32_t value) { self->WriteInteger(value); }
void readPrefix(TReader* self, int32_t& flags, int32_t& childPos) {
  // ReadPrefix fills a variable of its own flag type, so a local stands in and is copied to the
  // script's integer afterwards. If the read throws, flags keeps its old value. The child position
  // needs no such detour.
  TFilerFlags f = 0;
  self->ReadPrefix(f, childPos);
  flags = f;
}
// The name goes in and comes back changed: it is copied to a std::string that the reader may
// alter, then stored again. When the reader throws, the script's string is untouched.
void referenceName(TReader* self, AnsiString& name) {
  std::string text = name.str();
  self->ReferenceName(text);
  name = AnsiString(text);
}
// The name is handled as in referenceName, so a change made by the reader is returned to the
// script.
void setName(TReader* self, TComponent* component, AnsiString& name) {
  std::string text = name.str();
  self->SetName(component, text);
  name = AnsiString(text);
}
// The method found is returned as a bare address, without the object it belongs to.
void* findMethod(TReader* self, TComponent* root, const AnsiString& name) { return self->FindMethod(root, name.view()); }
void writeCollection(TWriter* self, TCollection* collection) { self->WriteCollection(collection); }

// The class argument is ignored, so a TParser is made whichever class the call names. The stream
// is taken by reference, which is why nil is refused first.
TParser* createParser(const TClass*, TStream* stream) {
  if (!stream) script_component::raiseNilSelf();
  return new TParser(*stream);
}
void parserError(TParser* self, const AnsiString& message) { self->ErrorStr(message.view()); }
// The message is formatted completely before it is passed on, so a formatting error surfaces in
// place of the parser's own.
void parserErrorFmt(TParser* self, const AnsiString& format, script_component::ConstArray args) {
  self->ErrorStr(sysutils::formatText(format.view(), args));
}
// Token kinds travel as one-character strings, as the toEOF... constants are.
AnsiString nextToken(TParser* self) {
  char token = self->NextToken();
  // The length is given explicitly because a single char has no terminator; a token of character
  // zero still makes a view of length one.
  return AnsiString(std::string_view(&token, 1));
}
void checkToken(TParser* self, const AnsiString& token) {
  std::string_view kind = token.view();
  // Only the first character counts, so "AB" checks for 'A'. An empty string stands for character
  // zero, and the test also avoids reading an element that is not there.
  self->CheckToken(kind.empty() ? '\0' : kind[0]);
}
double tokenFloat(TParser* self) { return static_cast<double>(self->TokenFloat()); }
int32_t tokenInt(TParser* self) { return static_cast<int32_t>(self->TokenInt()); }

// The field is a template argument, so one pair of templates serves every property that is a plain
// TComponent pointer, and each use gets its own function.
template <class C, TComponent* C::*Field>
void readComponentField(TObject* instance, Variant*, Variant& result) {
  result = toScript(instanceOf<C>(instance).*Field);
}
template <class C, TComponent* C::*Field>
void writeComponentField(TObject* instance, Variant* args, const script_component::TPropertyInfo&) {
  // Only the pointer is stored; ownership of the component does not change hands.
  instanceOf<C>(instance).*Field = fromScript<TComponent*>(args[0]);
}

}  // namespace

// The three classes are filled in turn. Members are registered directly where their types allow
// it, and through the functions above where text, enumerations, buffers or by-reference results
// need converting.
void registerFilerMethods(LibraryUnit& unit) {
  const TClass& filer = TFiler::staticClass();
  // Registered once, on the common base class, because createFiler itself chooses between reader
  // and writer.
  unit.classRoutine(filer, "Create", ckConstructor, &createFiler);
  method<&TFiler::FlushBuffer>(unit, filer, "FlushBuffer");

  const TClass& reader = TReader::staticClass();
  method<&TReader::BeginReferences>(unit, reader, "BeginReferences");
  method<&TReader::CopyValue>(unit, reader, "CopyValue");
  method<&TReader::EndOfList>(unit, reader, "EndOfList");
  method<&TReader::EndReferences>(unit, reader, "EndReferences");
  // The unary plus turns the lambda into a plain function pointer, the form the other routines are
  // registered in. The wrapper returns whatever Error returns.
  unit.classRoutine(reader, "Error", ckMethod,
                    +[](TReader* self, const AnsiString& message) { return self->Error(message.view()); });
  unit.classRoutine(reader, "FindMethod", ckMethod, &findMethod);
  method<&TReader::FixupReferences>(unit, reader, "FixupReferences");
  unit.classRoutine(reader, "NextValue", ckMethod, &nextValue);
  // Read has an untyped buffer, so it goes through readerRead, which delivers the bytes as a
  // string; Write below has its own counterpart.
  unit.classRoutine(reader, "Read", ckMethod, &readerRead);
  method<&TReader::ReadBoolean>(unit, reader, "ReadBoolean");
  method<&TReader::ReadChar>(unit, reader, "ReadChar");
  method<&TReader::ReadCollection>(unit, reader, "ReadCollection");
  method<&TReader::ReadComponent>(unit, reader, "ReadComponent");
  unit.classRoutine(reader, "ReadFloat", ckMethod, &readFloat);
  method<&TReader::ReadIdent>(unit, reader, "ReadIdent");
  method<&TReader::ReadInteger>(unit, reader, "ReadInteger");
  method<&TReader::ReadListBegin>(unit, reader, "ReadListBegin");
  method<&TReader::ReadListEnd>(unit, reader, "ReadListEnd");
  unit.classRoutine(reader, "ReadPrefix", ckMethod, &readPrefix);
  method<&TReader::ReadRootComponent>(unit, reader, "ReadRootComponent");
  method<&TReader::ReadSignature>(unit, reader, "ReadSignature");
  method<&TReader::ReadStr>(unit, reader, "ReadStr");
  method<&TReader::ReadString>(unit, reader, "ReadString");
  unit.classRoutine(reader, "ReadValue", ckMethod, &readValue);
  unit.classRoutine(reader, "ReferenceName", ckMethod, &referenceName);
  unit.classRoutine(reader, "SetName", ckMethod, &setName);

  const TClass& writer = TWriter::staticClass();
  unit.classRoutine(writer, "Write", ckMethod, &writerWrite);
  method<&TWriter::WriteBoolean>(unit, writer, "WriteBoolean");
  method<&TWriter::WriteChar>(unit, writer, "WriteChar");
  unit.classRoutine(writer, "WriteCollection", ckMethod, &writeCollection);
  method<&TWriter::WriteComponent>(unit, writer, "WriteComponent");
  method<&TWriter::WriteData>(unit, writer, "WriteData");
  method<&TWriter::WriteDescendent>(unit, writer, "WriteDescendent");
  unit.classRoutine(writer, "WriteFloat", ckMethod, &writeFloat);
  method<&TWriter::WriteIdent>(unit, writer, "WriteIdent");
  unit.classRoutine(writer, "WriteInteger", ckMethod, &writeInteger);
  method<&TWriter::WriteListBegin>(unit, writer, "WriteListBegin");
  method<&TWriter::WriteListEnd>(unit, writer, "WriteListEnd");
  method<&TWriter::WriteRootComponent>(unit, writer, "WriteRootComponent");
  method<&TWriter::WriteSignature>(unit, writer, "WriteSignature");
  method<&TWriter::WriteStr>(unit, writer, "WriteStr");
  method<&TWriter::WriteString>(unit, writer, "WriteString");

  const TClass& parser = TParser::staticClass();
  unit.classRoutine(parser, "Create", ckConstructor, &createParser);
  unit.classRoutine(parser, "CheckToken", ckMethod, &checkToken);
  method<&TParser::CheckTokenSymbol>(unit, parser, "CheckTokenSymbol");
  // Error and ErrorStr share one function, since both take a finished message. ErrorFmt differs
  // only in building the message first.
  unit.classRoutine(parser, "Error", ckMethod, &parserError);
  unit.classRoutine(parser, "ErrorFmt", ckMethod, &parserErrorFmt);
  unit.classRoutine(parser, "ErrorStr", ckMethod, &parserError);
  method<&TParser::HexToBinary>(unit, parser, "HexToBinary");
  unit.classRoutine(parser, "NextToken", ckMethod, &nextToken);
  method<&TParser::SourcePos>(unit, parser, "SourcePos");
  method<&TParser::TokenComponentIdent>(unit, parser, "TokenComponentIdent");
  unit.classRoutine(parser, "TokenFloat", ckMethod, &tokenFloat);
  unit.classRoutine(parser, "TokenInt", ckMethod, &tokenInt);
  method<&TParser::TokenString>(unit, parser, "TokenString");
  method<&TParser::TokenSymbolIs>(unit, parser, "TokenSymbolIs");
}

void registerFilerProperties(LibraryUnit& unit) {
  const TClass& filer = TFiler::staticClass();
  property<&TFiler::Root, &TFiler::SetRoot>(unit, filer, "Root");
  // Ancestor and IgnoreChildren are data members, so lambdas access them directly, whereas Root
  // goes through its getter and setter.
  unit.property(
      filer, "Ancestor", [](TObject* o, Variant*, Variant& r) { r = toScript(instanceOf<TFiler>(o).Ancestor); },
      [](TObject* o, Variant* args, const script_component::TPropertyInfo&) {
        // Only the pointer is kept, so the ancestor has to outlive its use by the filer.
        instanceOf<TFiler>(o).Ancestor = fromScript<TPersistent*>(args[0]);
      });
  unit.property(
      filer, "IgnoreChildren", [](TObject* o, Variant*, Variant& r) { r = toScript(instanceOf<TFiler>(o).IgnoreChildren); },
      [](TObject* o, Variant* args, const script_component::TPropertyInfo&) {
        instanceOf<TFiler>(o).IgnoreChildren = fromScript<bool>(args[0]);
      });

  const TClass& reader = TReader::staticClass();
  unit.property(reader, "Owner", &readComponentField<TReader, &TReader::Owner>,
                &writeComponentField<TReader, &TReader::Owner>);
  unit.property(reader, "Parent", &readComponentField<TReader, &TReader::Parent>,
                &writeComponentField<TReader, &TReader::Parent>);
  // Position is registered separately for reader and writer, each with the accessors named through
  // its own class.
  property<&TReader::Position, &TReader::SetPosition>(unit, reader, "Position");

  const TClass& writer = TWriter::staticClass();
  property<&TWriter::Position, &TWriter::SetPosition>(unit, writer, "Position");
  unit.property(writer, "RootAncestor", &readComponentField<TWriter, &TWriter::RootAncestor>,
                &writeComponentField<TWriter, &TWriter::RootAncestor>);

  const TClass& parser = TParser::staticClass();
  // SourceLine and Token have no setter argument, so scripts can read them but not assign them;
  // they change as the parser moves on.
  property<&TParser::SourceLine>(unit, parser, "SourceLine");
  property<&TParser::Token>(unit, parser, "Token");
}

}  // namespace script_library::classes
