// The filers of component streams in the binary form ("TPF0"): TReader builds components
// from a stream (published and defined properties, collections, children, references between
// components), TWriter writes them, both over a buffer of the stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/automation/variant.h"
#include "platform/vcl/component.h"
#include "platform/vcl/type_info.h"

namespace vcl {

class TCollection;
class TStream;
class TReader;
class TWriter;

// The kind byte in front of every value of a component stream.
enum class TValueType : uint8_t {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
  vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
  vaInt64, vaUTF8String, vaDouble
};

// The flags in the prefix of a component's block, each the bit of its ordinal.
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };
using TFilerFlags = uint8_t;

inline constexpr std::string_view FilerSignature = "TPF0";

using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;
using TStreamProc = std::function<void(TStream& Stream)>;

class TFiler : public TObject {
  VCL_CLASS
 public:
  TFiler(TStream& Stream, int32_t BufSize);

  // Declares a property a class streams itself: the reader calls ReadData when the stream
  // holds the property, the writer calls WriteData when HasData.
  virtual void DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // The same for binary data, handed over as a stream.
  virtual void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                    bool HasData) = 0;
  // Brings the stream to the filer's position.
  virtual void FlushBuffer() = 0;

  TComponent* Root() const noexcept { return FRoot; }
  // Also the root that names of references and handlers are looked up in.
  virtual void SetRoot(TComponent* Value) noexcept;
  TComponent* LookupRoot() const noexcept { return FLookupRoot; }
  TStream& Stream() const noexcept { return FStream; }

  TPersistent* Ancestor = nullptr;
  bool IgnoreChildren = false;

 protected:
  // Guards the recursion of nested components, lists and collections.
  class NestingGuard {
   public:
    explicit NestingGuard(TFiler& filer);
    ~NestingGuard() { --filer_.FNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    TFiler& filer_;
  };
  [[noreturn]] virtual void NestingError() const = 0;

  TStream& FStream;
  std::vector<char> FBuffer;
  int32_t FBufPos = 0;
  int32_t FBufEnd = 0;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;

 private:
  int32_t FNesting = 0;
};

// How deep components, lists and collections may nest in a stream.
inline constexpr int32_t kMaxStreamNesting = 100;

class TReader : public TFiler {
  VCL_CLASS
 public:
  explicit TReader(TStream& Stream, int32_t BufSize = 4096);
  // Leaves the stream at the reader's position.
  ~TReader() override;

  void DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  void FlushBuffer() override;

  // Values. Each raises EReadError "Stream read error" at the end of the stream and
  // "Invalid property value" for a value of another kind.
  void Read(void* Buf, int32_t Count);
  TValueType NextValue();
  TValueType ReadValue();
  void CheckValue(TValueType Value);
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  // EReadError "Invalid stream format" unless the stream starts with the signature.
  void ReadSignature();
  void ReadPrefix(TFilerFlags& Flags, int32_t& AChildPos);
  // A name: at most 255 bytes after their count.
  std::string ReadStr();
  bool ReadBoolean();
  char ReadChar();
  char16_t ReadWideChar();
  int32_t ReadInteger();
  int64_t ReadInt64();
  long double ReadFloat();
  float ReadSingle();
  Currency ReadCurrency();
  double ReadDate();
  // Any string kind, as UTF-8 or UTF-16.
  std::string ReadString();
  std::u16string ReadWideString();
  // An identifier; False, True, nil and Null as those words.
  std::string ReadIdent();
  // The bits of the elements named, by the element type's names.
  uint32_t ReadSet(const TTypeInfo& SetType);
  automation::VariantHolder ReadVariant();
  // The bytes of a binary value.
  std::string ReadBinary();
  void SkipValue();
  // Writes the next value unchanged.
  void CopyValue(TWriter& Writer);

  // Components. A class the library lacks is read into a generic component.
  TComponent* ReadRootComponent(TComponent* ARoot);
  TComponent* ReadComponent(TComponent* Component);
  // The components of a stream of several, each told to Proc.
  void ReadComponents(TComponent* AOwner, TComponent* AParent, const TChildProc& Proc);
  // The properties and children of a component (TComponent::ReadState).
  void ReadData(TComponent* Instance);
  // The children in Instance's block, parented and owned as Instance says; each told to Proc.
  void ReadChildren(TComponent* Instance, const TChildProc& Proc = nullptr);
  void ReadProperty(TPersistent* AInstance);
  void ReadCollection(TCollection& Collection);
  // The references among the components read since BeginReferences are resolved at
  // EndReferences (or at FixupReferences), then each is told it is loaded.
  void BeginReferences();
  void FixupReferences();
  void EndReferences();

  // Offers an error to OnError; true when it was handled and reading goes on.
  bool Error(std::string_view Message);
  // The code of a handler named in the stream: the root class's method, else OnFindMethod's.
  void* FindMethod(TComponent* ARoot, std::string_view MethodName);
  void ReferenceName(std::string& Name);
  void SetName(TComponent* Component, std::string& Name);

  int64_t Position() const;
  void SetPosition(int64_t Value);

  TComponent* Owner = nullptr;
  TComponent* Parent = nullptr;

  std::function<void(TReader& Reader, std::string_view Message, bool& Handled)> OnError;
  // A handler name the root class lacks; Address stays nil and Error true unless the hook
  // gives a code (form-file handler numbers below 65536 are codes too).
  std::function<void(TReader& Reader, std::string_view MethodName, void*& Address, bool& Error)> OnFindMethod;
  std::function<void(TReader& Reader, TComponent* Component, std::string& Name)> OnSetName;
  std::function<void(TReader& Reader, std::string& Name)> OnReferenceName;
  std::function<void(TReader& Reader, std::string_view ClassName, const TClass*& ComponentClass)> OnFindComponentClass;

 protected:
  [[noreturn]] void NestingError() const override;

 private:
  // A property naming a component, set once the whole root is read.
  struct LocalFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    TComponent* Owner;       // the component Instance belongs to
    TComponent* LookupRoot;  // where the name is looked up
    std::string Name;
  };

  uint8_t readByte();
  void passValue(TWriter* Writer);
  void skipBytes(int64_t Count);
  std::string readBytes(int64_t Count);
  int32_t readCount();
  [[noreturn]] void PropValueError();
  [[noreturn]] void PropertyError(std::string_view Name);
  void ReadPropValue(TPersistent* Instance, const TPropInfo& Prop);
  void readObjectProperty(TPersistent* Instance, const TPropInfo& Prop);
  void readMethodProperty(TPersistent* Instance, const TPropInfo& Prop);
  TComponent* createComponent(std::string_view ClassName, TComponent* Owner);
  std::string uniqueRootName(std::string_view Name) const;
  void doFixupReferences();
  void notifyLoaded();

  std::string FPropName;
  bool FCanHandleExcepts = false;
  std::vector<LocalFixup> FFixups;
  std::vector<TComponent*>* FLoaded = nullptr;  // FOwnLoaded, or the global loading's list
  std::vector<TComponent*> FOwnLoaded;
  TComponent* FReading = nullptr;  // the component whose properties are being read
};

class TWriter : public TFiler {
  VCL_CLASS
 public:
  explicit TWriter(TStream& Stream, int32_t BufSize = 4096);
  // Writes out what is buffered.
  ~TWriter() override;

  void DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  void FlushBuffer() override;
  void SetRoot(TComponent* Value) noexcept override;

  void Write(const void* Buf, int32_t Count);
  void Write(std::string_view Bytes);
  void WriteValue(TValueType Value);
  void WriteListBegin();
  void WriteListEnd();
  void WriteSignature();
  void WritePrefix(TFilerFlags Flags, int32_t AChildPos);
  // A name of at most 255 bytes; EWriteError for a longer one.
  void WriteStr(std::string_view Value);
  void WriteBoolean(bool Value);
  void WriteChar(char Value);
  void WriteWideChar(char16_t Value);
  // In the smallest kind that holds it.
  void WriteInteger(int64_t Value);
  void WriteFloat(long double Value);
  void WriteSingle(float Value);
  void WriteCurrency(Currency Value);
  void WriteDate(double Value);
  // ASCII as a short or long string, anything else as a UTF-8 string.
  void WriteString(std::string_view Value);
  void WriteWideString(std::u16string_view Value);
  // False, True, nil and Null become their own kinds.
  void WriteIdent(std::string_view Ident);
  void WriteSet(uint32_t Bits, const TTypeInfo& SetType);
  void WriteVariant(const automation::Variant& Value);
  void WriteBinary(std::string_view Bytes);
  void WriteCollection(TCollection* Value);

  // Components: a component's block is its prefix, class and name, its properties (those
  // that differ from their default or from the ancestor's), and its children.
  void WriteRootComponent(TComponent* ARoot);
  void WriteDescendent(TComponent* ARoot, TComponent* AAncestor);
  void WriteComponent(TComponent* Component);
  void WriteData(TComponent* Instance);
  void WriteProperties(TPersistent* Instance);

  int64_t Position() const;
  void SetPosition(int64_t Value);

  TComponent* RootAncestor = nullptr;
  // The name of a handler whose code the root class does not list (a form-file handler number).
  std::function<std::string(TWriter& Writer, const TMethod& Method)> OnFindMethodName;

 protected:
  [[noreturn]] void NestingError() const override;

 private:
  void WriteProperty(TPersistent* Instance, const TPropInfo& Prop);
  void writeObjectProperty(TPersistent* Instance, const TPropInfo& Prop, TPersistent* AncestorObject);
  void writePropName(std::string_view Name);
  void writeCounted(std::string_view Bytes, int64_t Count);
  void writeAdoptedChildren(TComponent* Instance, const std::unordered_set<TComponent*>& written);
  std::string componentReference(const TComponent* Component) const;
  std::string methodName(const TMethod& Method);

  std::string FPropPath;
  bool FHasAncestorList = false;
  std::vector<TComponent*> FAncestorList;
  size_t FAncestorPos = 0;
  int32_t FChildPos = 0;
};

// Whether two collections stream to the same contents.
bool CollectionsEqual(TCollection* C1, TCollection* C2);

// The component at a dotted path of owned components ("Panel1.Button1"); "Owner" names the
// owner of the component reached so far. Nil when there is none.
TComponent* FindNestedComponent(TComponent* Root, std::string_view NamePath);

}  // namespace vcl
