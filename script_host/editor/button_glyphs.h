// The pictures of the editor window's tool buttons, drawn for it as small pixmaps in the
// text image format the toolkit reads.
#pragma once

#include <string>

namespace script_host {

enum class EditorGlyph { New, Open, Save, SaveAs, Run, Exit };

// The picture's file bytes, for a button's glyph.
const std::string& editorGlyph(EditorGlyph glyph);

}  // namespace script_host
