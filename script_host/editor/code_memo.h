// The editor window's memo: Pascal text coloured by the compiler's tokenizer, with the
// caret's line and column told as it moves and placeable from outside.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/vcl/std_ctrls.h"
#include "script_host/editor/pascal_colouring.h"

namespace script_host {

class TCodeMemo : public vcl::TMemo, protected gui::CodeEditorEvents {
  VCL_CLASS
 public:
  explicit TCodeMemo(vcl::TComponent* AOwner);
  ~TCodeMemo() override;

  // 0-based; the column in characters.
  int32_t CaretLine() const noexcept { return FCaretLine; }
  int32_t CaretColumn() const noexcept { return FCaretColumn; }
  // Moves the caret to a line and a byte offset in it (as the compiler counts columns),
  // both clamped to the text, and brings it into view.
  void PlaceCaret(int32_t line, int32_t byteColumn);

  vcl::TNotifyEvent OnCaretMove;

 protected:
  void InitializePeer(gui::ControlPeer& peer) override;
  void DestroyHandle() override;

  int32_t colourLine(std::string_view line, int32_t stateBefore, std::vector<gui::StyledSpan>& spans) override;
  void caretMoved(int32_t line, int32_t column) override;

 private:
  PascalColouring FColouring;
  std::unique_ptr<gui::CodeEditorPeer> FCodeEditor;
  int32_t FCaretLine = 0;
  int32_t FCaretColumn = 0;
};

}  // namespace script_host
