/*
 * Joins the memo control to a code editor peer that asks for each line's colours and reports caret
 * moves. Colouring passes a lexer state from line to line, while the caret's place is cached here
 * and announced through OnCaretMove. The peer exists only between InitializePeer and
 * DestroyHandle, so code using it must allow for null.
 */
#include "script_host/editor/code_memo.h"

#include <algorithm>

#include "platform/gui/gui_loader.h"
#include "platform/vcl/string_list.h"

namespace script_host {
namespace {

// The styles of the kinds of text; the rest keeps the memo's own font.
gui::StyledSpan styled(const SyntaxSpan& span) {
  gui::StyledSpan out{span.Start, span.Length};
  switch (span.Kind) {
    case SyntaxKind::Keyword: out.Rgb = 0x000080; out.Bold = true; break;
    case SyntaxKind::Comment: out.Rgb = 0x008000; out.Italic = true; break;
    case SyntaxKind::String: out.Rgb = 0x800000; break;
    case SyntaxKind::Number: out.Rgb = 0x800080; break;
  }
  return out;
}

// The characters of UTF-8 text in its first bytes (a cut character counts).
int32_t charactersIn(std::string_view text, size_t bytes) {
  // Continuation bytes have the form 10xxxxxx and are skipped. A two-byte letter after "a" makes
  // three bytes but counts 2; with bytes at 2 the letter is cut and the count is still 2.
  bytes = std::min(bytes, text.size());
  int32_t count = 0;
  for (size_t i = 0; i < bytes; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

const vcl::TClass& TCodeMemo::staticClass() {
  static const vcl::TClass info("TCodeMemo", &vcl::TMemo::staticClass(),
                                []() -> vcl::TObject* { return new TCodeMemo(nullptr); });
  return info;
}

TCodeMemo::TCodeMemo(vcl::TComponent* AOwner) : vcl::TMemo(AOwner) {}
TCodeMemo::~TCodeMemo() { FCodeEditor.reset(); }

void TCodeMemo::InitializePeer(gui::ControlPeer& peer) {
  vcl::TMemo::InitializePeer(peer);
  FCodeEditor = gui::application().createCodeEditor(peer, *this);
}

void TCodeMemo::DestroyHandle() {
  // The code editor was made on top of the control's peer, so it goes first.
  FCodeEditor.reset();
  vcl::TMemo::DestroyHandle();
}

void TCodeMemo::PlaceCaret(int32_t line, int32_t byteColumn) {
  const int32_t count = Lines()->Count();
  // An empty memo has a count of 0; the line then becomes 0 and the text below stays empty, which
  // gives column 0.
  line = std::clamp(line, 0, std::max(count - 1, 0));
  const std::string text = line < count ? Lines()->Get(line) : std::string();
  const int32_t column = charactersIn(text, static_cast<size_t>(std::max(byteColumn, 0)));
  if (FCodeEditor) FCodeEditor->placeCaret(line, column);
  // Called directly so that the cached place is right even without a peer; a repeated report of
  // the same place is dropped there.
  caretMoved(line, column);
}

int32_t TCodeMemo::colourLine(std::string_view line, int32_t stateBefore, std::vector<gui::StyledSpan>& spans) {
  LineColouring colouring = FColouring.colourLine(line, stateBefore);
  spans.clear();
  for (const SyntaxSpan& span : colouring.Spans) spans.push_back(styled(span));
  return colouring.StateAfter;
}

void TCodeMemo::caretMoved(int32_t line, int32_t column) {
  if (line == FCaretLine && column == FCaretColumn) return;
  FCaretLine = line;
  FCaretColumn = column;
  if (EventsAllowed()) OnCaretMove(this);
}

}  // namespace script_host
