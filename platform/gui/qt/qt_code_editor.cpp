/*
 * Turns a plain text widget into a code editor: a highlighter asks CodeEditorEvents for the
 * colours of each line, a signal reports caret moves, and an event filter holds the font to a
 * fixed pitch. Colour spans count UTF-8 bytes, caret columns count code points and Qt counts
 * UTF-16 units, so positions are converted on the way. The helpers are Qt children of the widget
 * or its document, which may die before QtCodeEditor; hence its QPointers.
 */
#include "platform/gui/qt/qt_code_editor.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <algorithm>
#include <vector>

#include "platform/gui/qt/qt_peer.h"

namespace gui::qt {
namespace {

// For each byte of a line's UTF-8 text (and the end), the index of its character in the
// toolkit's UTF-16 text.
std::vector<int> utf16IndexOfBytes(const QString& text) {
  // For "aé" the bytes number 1 and 2, so the result is 0, 1, 1, 2: the last entry is the end. A
  // byte inside a character maps to that character's start, so a span cannot split a surrogate
  // pair.
  std::vector<int> index;
  index.reserve(static_cast<size_t>(text.size()) * 3 + 1);
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    int units = 1, bytes;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      units = 2;
      bytes = 4;
    } else {
      const char16_t u = c.unicode();
      bytes = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;  // a lone surrogate is written as U+FFFD
    }
    index.insert(index.end(), static_cast<size_t>(bytes), static_cast<int>(i));
    i += units;
  }
  index.push_back(static_cast<int>(text.size()));
  return index;
}

// The UTF-16 position of a character (code point) of a line, clamped to its end.
int utf16Position(const QString& text, int column) {
  // A surrogate pair is one column but two units: in a line of one pair and then "b", column 2
  // gives position 3.
  qsizetype i = 0;
  for (int n = 0; n < column && i < text.size(); ++n)
    i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
  return static_cast<int>(i);
}

class LineColourer final : public QSyntaxHighlighter {
 public:
  LineColourer(QTextDocument* document, CodeEditorEvents& events) : QSyntaxHighlighter(document), events_(&events) {}
  void detach() noexcept { events_ = nullptr; }
  CodeEditorEvents* events() const noexcept { return events_; }

 protected:
  void highlightBlock(const QString& text) override {
    // After detach the events object may be gone, so lines are left uncoloured.
    if (!events_) return;
    const QByteArray utf8 = text.toUtf8();
    const int after = events_->colourLine(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                                          std::max(previousBlockState(), 0), spans_);
    if (!spans_.empty()) {
      const std::vector<int> at = utf16IndexOfBytes(text);
      const auto last = static_cast<int32_t>(at.size() - 1);
      for (const StyledSpan& span : spans_) {
        // Spans are cut to the line, which keeps the index lookups in range. With 10 bytes, last
        // is 10, and a span at 8 of length 5 covers 8 to 10.
        const int32_t from = std::clamp(span.Start, 0, last), to = std::clamp(span.Start + span.Length, from, last);
        QTextCharFormat format;
        format.setForeground(toQColor(span.Rgb));
        if (span.Bold) format.setFontWeight(QFont::Bold);
        if (span.Italic) format.setFontItalic(true);
        setFormat(at[size_t(from)], at[size_t(to)] - at[size_t(from)], format);
      }
    }
    // The state is handed to the next line through previousBlockState, where -1 for no state
    // becomes 0. Qt goes on to the next line when this value changes, so an opened multi-line
    // construct recolours what follows.
    setCurrentBlockState(after);
  }

 private:
  CodeEditorEvents* events_;
  // Kept between lines to reuse its storage. Nothing here empties it, so colourLine must leave
  // just the current line's spans.
  std::vector<StyledSpan> spans_;
};

// Code is read in columns: a font without a fixed pitch gives way to the system's fixed one.
class FixedPitchKeeper final : public QObject {
 public:
  explicit FixedPitchKeeper(QWidget* widget) : QObject(widget) {
    // The font already set sends no change event, so it is checked once by hand.
    keep(widget);
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FontChange) keep(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  static void keep(QWidget* widget) {
    QFont font = widget->font();
    // Asks about the font actually matched, not the one requested. This return also ends the
    // recursion, since setFont below raises another FontChange.
    if (QFontInfo(font).fixedPitch()) return;
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    widget->setFont(font);
  }
};

class QtCodeEditor final : public CodeEditorPeer {
 public:
  QtCodeEditor(QPlainTextEdit* memo, CodeEditorEvents& events)
      : memo_(memo), colourer_(new LineColourer(memo->document(), events)), keeper_(new FixedPitchKeeper(memo)) {
    // The colourer is the connection's context object: when it is deleted the connection goes too,
    // so the captured pointers are not used afterwards.
    QObject::connect(memo, &QPlainTextEdit::cursorPositionChanged, colourer_.data(),
                     [memo, colourer = colourer_.data()] {
                       CodeEditorEvents* e = colourer->events();
                       if (!e) return;
                       const QTextCursor cursor = memo->textCursor();
                       const QString left = cursor.block().text().left(cursor.positionInBlock());
                       // Counting code points makes the column the inverse of placeCaret: after a
                       // surrogate pair and "b" the position is 3 and the column 2.
                       e->caretMoved(cursor.blockNumber(), static_cast<int32_t>(left.toUcs4().size()));
                     });
    // The text there already is coloured now, not from the event loop.
    colourer_->rehighlight();
  }
  ~QtCodeEditor() override {
    if (colourer_) {
      // Detaching first keeps signals raised during the deletion from reaching events. If the
      // widget died earlier, the pointers are already null.
      colourer_->detach();
      delete colourer_.data();
    }
    delete keeper_.data();
  }

  void placeCaret(int32_t line, int32_t column) override {
    if (!memo_) return;
    QTextDocument* document = memo_->document();
    const QTextBlock block = document->findBlockByNumber(std::clamp(line, 0, document->blockCount() - 1));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + utf16Position(block.text(), std::max(column, 0)));
    memo_->setTextCursor(cursor);
    memo_->ensureCursorVisible();
  }

 private:
  QPointer<QPlainTextEdit> memo_;
  QPointer<LineColourer> colourer_;
  QPointer<FixedPitchKeeper> keeper_;
};

}  // namespace

// The new editor keeps a pointer to events, which must therefore outlive it.
std::unique_ptr<CodeEditorPeer> makeCodeEditor(ControlPeer& memo, CodeEditorEvents& events) {
  auto* edit = qobject_cast<QPlainTextEdit*>(static_cast<QWidget*>(memo.nativeHandle()));
  if (!edit) return nullptr;
  return std::make_unique<QtCodeEditor>(edit, events);
}

}  // namespace gui::qt
