// Conversion of component streams between the text form ("object Form1: TForm1 ... end"),
// the binary form ("TPF0") and the form resource (the binary form after a resource header).
#pragma once

#include <string>

#include "platform/vcl/stream.h"

namespace vcl {

// Each converts from Input's position to its end, writing at Output's position. Text in and
// out is UTF-8 with CR LF line breaks. Errors: EParserError "... on line n" for text,
// EReadError for binary data.
void ObjectTextToBinary(TStream& Input, TStream& Output);
void ObjectBinaryToText(TStream& Input, TStream& Output);
void ObjectResourceToText(TStream& Input, TStream& Output);
// The resource is named after the root's class, upper-cased.
void ObjectTextToResource(TStream& Input, TStream& Output);

// The class name of a form file's root, in any of the three forms, leaving the position where
// it was: in the text form the name after the first ":" of the first line (or after the
// first word when the root has no name). EReadError or EParserError when there is none.
std::string ReadRootClassName(TStream& Stream);

enum class TStreamOriginalFormat { sofUnknown, sofBinary, sofText, sofResource };
// Tells from the first bytes, leaving the position where it was.
TStreamOriginalFormat TestStreamFormat(TStream& Stream);

}  // namespace vcl
