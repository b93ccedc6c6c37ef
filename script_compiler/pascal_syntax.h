// The Pascal keywords: their indexes (what the compiler compares tokens against) and texts.
#pragma once

#include <span>
#include <string_view>

namespace compiler {

// X(Name, "text"), in the sorted order that gives each keyword its index.
#define PASCAL_KEYWORDS(X)                                                                  \
  X(Absolute, "absolute") X(Abstract, "abstract") X(And, "and") X(Array, "array")          \
  X(As, "as") X(Asm, "asm") X(Assembler, "assembler") X(Automated, "automated")            \
  X(Begin, "begin") X(Break, "break") X(Case, "case") X(Cdecl, "cdecl") X(Class, "class")  \
  X(Const, "const") X(Constructor, "constructor") X(Continue, "continue")                  \
  X(Default, "default") X(Destructor, "destructor") X(Dispid, "dispid")                    \
  X(Dispinterface, "dispinterface") X(Div, "div") X(Do, "do") X(Downto, "downto")          \
  X(Dynamic, "dynamic") X(Else, "else") X(End, "end") X(Except, "except") X(Exit, "exit")  \
  X(Export, "export") X(Exports, "exports") X(External, "external") X(Far, "far")          \
  X(File, "file") X(Finalization, "finalization") X(Finally, "finally") X(For, "for")      \
  X(Forward, "forward") X(Function, "function") X(Goto, "goto") X(If, "if")                \
  X(Implementation, "implementation") X(In, "in") X(Index, "index")                        \
  X(Inherited, "inherited") X(Initialization, "initialization") X(Inline, "inline")        \
  X(Interface, "interface") X(Is, "is") X(Label, "label") X(Library, "library")            \
  X(Message, "message") X(Mod, "mod") X(Near, "near") X(Nil, "nil")                        \
  X(Nodefault, "nodefault") X(Not, "not") X(Object, "object") X(Of, "of") X(Or, "or")      \
  X(Out, "out") X(Overload, "overload") X(Override, "override") X(Packed, "packed")        \
  X(Pascal, "pascal") X(Private, "private") X(Procedure, "procedure")                      \
  X(Program, "program") X(Property, "property") X(Protected, "protected")                  \
  X(Public, "public") X(Published, "published") X(Raise, "raise") X(Read, "read")          \
  X(Readonly, "readonly") X(Record, "record") X(Register, "register")                      \
  X(Reintroduce, "reintroduce") X(Repeat, "repeat") X(Resident, "resident")                \
  X(Resourcestring, "resourcestring") X(Safecall, "safecall") X(Set, "set") X(Shl, "shl")  \
  X(Shr, "shr") X(Stdcall, "stdcall") X(Stored, "stored") X(String, "string")              \
  X(Stringresource, "stringresource") X(Then, "then") X(Threadvar, "threadvar")            \
  X(To, "to") X(Try, "try") X(Type, "type") X(Unit, "unit") X(Until, "until")              \
  X(Uses, "uses") X(Var, "var") X(Virtual, "virtual") X(While, "while") X(With, "with")    \
  X(Write, "write") X(Writeonly, "writeonly") X(Xor, "xor")

// These values must equal the keyword indexes the tokenizer reports. The tokenizer sorts its own
// copy of the list ignoring case and drops duplicates, so the two agree only while the macro list
// is sorted and free of repeats. As it stands, kwAbsolute is 0, kwAsm is 5 and kwXor is 102. A
// keyword inserted out of order would shift the tokenizer's indexes differently from the enum's,
// and tokens would be compared with the wrong names.
enum PascalKeyword : int {
// The kw prefix is pasted on because bare names such as And, If or Class differ from C++ keywords
// only by case.
#define X(name, text) kw##name,
  PASCAL_KEYWORDS(X)
#undef X
  kwCount
};
// kwCount follows the last keyword and so equals their number. Adding or removing one stops the
// build here until the figure is changed too; the check says nothing about the order of the list.
static_assert(kwCount == 103);

// The keyword texts, indexed by PascalKeyword.
std::span<const std::string_view> pascalKeywords();

}  // namespace compiler
