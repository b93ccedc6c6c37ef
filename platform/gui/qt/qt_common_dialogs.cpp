// The common dialogs as the toolkit's own: file, colour, font, print and page set-up
// dialogs, and a modeless find and replace dialog of our own.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/qt/qt_common_dialogs.h"

namespace gui::qt {
namespace {

using namespace ui;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The low byte is red, the next green, the third blue; the bits above them are ignored. 0x00FF8000
// gives red 0, green 128, blue 255.
QColor qtColor(uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// The inverse of qtColor: red goes back to the low byte, the top byte stays zero and the toolkit's
// alpha is dropped.
uint32_t platformColor(const QColor& color) {
  return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
         static_cast<uint32_t>(color.blue()) << 16;
}

// The toolkit reads the patterns out of the parentheses, parted by blanks: the name Text with
// *.txt and *.log gives "Text (*.txt *.log)". chooseFile also finds the chosen filter again by
// this very string.
QString filterText(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& p : filter.patterns) patterns << qs(p);
  return qs(filter.name) + " (" + patterns.join(' ') + ")";
}

// Stays open across searches: the action buttons report the fields and leave the dialog up, and
// only its end removes it. It deletes itself then, so it has to be made with new.
class FindDialog final : public QDialog {
 public:
  FindDialog(const FindRequest& request, FindListener listener) : listener_(std::move(listener)) {
    setWindowTitle(request.replace ? tr("Replace") : tr("Find"));
    // However it ends (a button, Escape, the window's close box) the listener hears Close last.
    connect(this, &QDialog::finished, this, [this] {
      tell(FindEvent::Action::Close);
      // The finished signal is still being sent from this object, so the deletion waits for the
      // event loop. The tell before it reads the fields while they still exist.
      deleteLater();
    });
    auto* form = new QFormLayout;
    findWhat_ = new QLineEdit(qs(request.findWhat));
    form->addRow(tr("Find what:"), findWhat_);
    // Without a replace request replaceWith_ stays nil, which is what tell tests before it reads
    // the field.
    if (request.replace) {
      replaceWith_ = new QLineEdit(qs(request.replaceWith));
      form->addRow(tr("Replace with:"), replaceWith_);
    }
    wholeWord_ = new QCheckBox(tr("Match whole word only"));
    wholeWord_->setChecked(request.wholeWord);
    // Hidden, not left out: tell reads the box in either case, so an option the user isn't shown
    // is still reported with the value the request gave it.
    wholeWord_->setVisible(request.showWholeWord);
    matchCase_ = new QCheckBox(tr("Match case"));
    matchCase_->setChecked(request.matchCase);
    matchCase_->setVisible(request.showMatchCase);
    auto* direction = new QGroupBox(tr("Direction"));
    auto* up = new QRadioButton(tr("Up"));
    down_ = new QRadioButton(tr("Down"));
    (request.down ? down_ : up)->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down_);
    // A replace dialog never shows the direction, yet down_ keeps the request's value and each
    // event carries it.
    direction->setVisible(request.showDirection && !request.replace);

    auto* buttons = new QDialogButtonBox(Qt::Vertical);
    // As the default button it also answers Enter in the text fields.
    addAction(buttons, tr("Find Next"), FindEvent::Action::FindNext)->setDefault(true);
    if (request.replace) {
      addAction(buttons, tr("Replace"), FindEvent::Action::Replace);
      addAction(buttons, tr("Replace All"), FindEvent::Action::ReplaceAll);
    }
    connect(buttons->addButton(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);

    auto* options = new QVBoxLayout;
    options->addLayout(form);
    options->addWidget(wholeWord_);
    options->addWidget(matchCase_);
    options->addWidget(direction);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(buttons);
  }

 private:
  // A button in the action role neither accepts nor rejects the dialog, so a press reports its
  // action and the dialog stays open for the next one.
  QPushButton* addAction(QDialogButtonBox* box, const QString& text, FindEvent::Action action) {
    QPushButton* button = box->addButton(text, QDialogButtonBox::ActionRole);
    connect(button, &QPushButton::clicked, this, [this, action] { tell(action); });
    return button;
  }
  // Reads the fields anew for each event, so the listener gets the text and options as they stand
  // at that press, and at Close as they were left.
  void tell(FindEvent::Action action) {
    FindEvent event;
    event.action = action;
    event.findWhat = findWhat_->text().toStdString();
    if (replaceWith_) event.replaceWith = replaceWith_->text().toStdString();
    event.down = down_->isChecked();
    event.wholeWord = wholeWord_->isChecked();
    event.matchCase = matchCase_->isChecked();
    listener_(event);
  }

  FindListener listener_;
  QLineEdit* findWhat_ = nullptr;
  QLineEdit* replaceWith_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QRadioButton* down_ = nullptr;
};

}  // namespace

// Nil when the user cancels.
std::optional<FileChoice> chooseFile(const FileRequest& request) {
  QFileDialog dialog(nullptr, qs(request.title), qs(request.directory));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The order of the tests matters: saving takes a new name whatever the other flags say, and
  // choosing several files asks for existing ones even without fileMustExist.
  dialog.setFileMode(request.save             ? QFileDialog::AnyFile
                     : request.multiple       ? QFileDialog::ExistingFiles
                     : request.fileMustExist  ? QFileDialog::ExistingFile
                                              : QFileDialog::AnyFile);
  // The toolkit's option is the negative one, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  QStringList filters;
  for (const FileFilter& f : request.filters) filters << filterText(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The index counts from zero; one past the list leaves the toolkit's own first choice.
    if (request.filterIndex < static_cast<size_t>(filters.size()))
      dialog.selectNameFilter(filters[request.filterIndex]);
  }
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(qs(request.defaultExtension));
  if (!request.fileName.empty()) dialog.selectFile(qs(request.fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  FileChoice choice;
  for (const QString& file : dialog.selectedFiles()) choice.files.push_back(file.toStdString());
  // With no filters the search gives -1, which becomes 0. Two filters with the same text can't be
  // told apart: the first one's index is reported.
  choice.filterIndex = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
  choice.readOnly = request.readOnly;  // the toolkit's dialog has no read-only box
  return choice;
}

std::optional<ColorChoice> chooseColor(const ColorRequest& request) {
  // The toolkit keeps the custom colours for the whole application, not per dialog, so they are
  // loaded before it opens and read back after it is accepted. On Cancel the caller gets nothing,
  // its custom colours included.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, qtColor(request.custom[i]));
  QColorDialog dialog(qtColor(request.color));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  ColorChoice choice{platformColor(dialog.selectedColor()), {}};
  for (int i = 0; i < 16; ++i) choice.custom[i] = platformColor(QColorDialog::customColor(i));
  return choice;
}

std::optional<Font> chooseFont(const FontRequest& request) {
  QFont initial(qs(request.font.face));
  // The size is in tenths of a point: 105 asks for 10.5. Zero or less leaves the toolkit's default
  // size.
  if (request.font.pointSize10 > 0) initial.setPointSizeF(request.font.pointSize10 / 10.0);
  // A weight outside 100 to 900 is brought to the nearer end.
  initial.setWeight(static_cast<QFont::Weight>(std::clamp(request.font.weight, 100, 900)));
  initial.setItalic(request.font.italic);
  initial.setUnderline(request.font.underline);
  initial.setStrikeOut(request.font.strikeOut);
  QFontDialog dialog(initial);
  if (request.fixedPitchOnly) dialog.setOption(QFontDialog::MonospacedFonts);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QFont chosen = dialog.selectedFont();
  Font font = request.font;  // the colour is not the toolkit dialog's to change
  font.face = chosen.family().toStdString();
  // The half rounds to the nearest tenth, as the cast alone would cut off: 10.5 points give 105.5
  // and so 105.
  font.pointSize10 = static_cast<int32_t>(chosen.pointSizeF() * 10 + 0.5);
  font.weight = chosen.weight();
  font.italic = chosen.italic();
  // Without effects the request's underline and strike-out are kept, whatever the dialog shows for
  // them.
  if (request.effects) {
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
  }
  return font;
}

std::optional<PrintChoice> choosePrinter(const PrintRequest& request) {
  // Carries the settings both ways: the request goes into it, the dialog changes it, and the
  // choice is read from it before it goes out of scope.
  QPrinter printer;
  printer.setCopyCount(std::max(1, request.copies));
  printer.setCollateCopies(request.collate);
  if (request.range == PrintRange::Pages) printer.setFromTo(request.fromPage, request.toPage);
  QPrintDialog dialog(&printer);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, request.allowSelection);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.allowPages);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, request.allowPrintToFile);
  // A maxPage of zero means no known limits, and the dialog keeps its own.
  if (request.maxPage > 0) dialog.setMinMax(request.minPage, request.maxPage);
  dialog.setPrintRange(request.range == PrintRange::Selection ? QAbstractPrintDialog::Selection
                       : request.range == PrintRange::Pages   ? QAbstractPrintDialog::PageRange
                                                              : QAbstractPrintDialog::AllPages);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  PrintChoice choice;
  switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: choice.range = PrintRange::Selection; break;
    case QAbstractPrintDialog::PageRange: choice.range = PrintRange::Pages; break;
    // All pages, and any range that has no counterpart in PrintRange.
    default: choice.range = PrintRange::All; break;
  }
  choice.fromPage = printer.fromPage();
  choice.toPage = printer.toPage();
  choice.copies = printer.copyCount();
  choice.collate = printer.collateCopies();
  // An output file name is how the printer shows that the user chose printing to a file.
  choice.printToFile = !printer.outputFileName().isEmpty();
  choice.printer = printer.printerName().toStdString();
  return choice;
}

std::optional<PageLayout> choosePageSetup(const PageSetupRequest& request) {
  const PageLayout& given = request.layout;
  QPrinter printer;
  // Layouts count in hundredths of a millimetre: 21000 by 29700 is a sheet of 210 by 297 mm. The
  // size is the upright sheet's; landscape is told apart from it and doesn't swap the two.
  QPageSize size(QSizeF(given.paperWidth / 100.0, given.paperHeight / 100.0), QPageSize::Millimeter);
  printer.setPageLayout(QPageLayout(size, given.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(given.left / 100.0, given.top / 100.0, given.right / 100.0,
                                              given.bottom / 100.0),
                                    QPageLayout::Millimeter));
  QPageSetupDialog dialog(&printer);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QPageLayout chosen = printer.pageLayout();
  QSizeF paper = chosen.pageSize().size(QPageSize::Millimeter);
  QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
  // Rounds to the nearest hundredth; without the half, a 12.7 mm margin held as slightly less
  // would come back as 1269, not 1270.
  auto hundredths = [](double mm) { return static_cast<int32_t>(mm * 100 + 0.5); };
  // Begins as the given layout, so margins or an orientation the request doesn't let the user
  // change come back as they were.
  PageLayout layout = given;
  layout.paperWidth = hundredths(paper.width());
  layout.paperHeight = hundredths(paper.height());
  if (request.allowMargins) {
    layout.left = hundredths(margins.left());
    layout.top = hundredths(margins.top());
    layout.right = hundredths(margins.right());
    layout.bottom = hundredths(margins.bottom());
  }
  if (request.allowOrientation) layout.landscape = chosen.orientation() == QPageLayout::Landscape;
  return layout;
}

// The listener is called later, from the event loop, so whatever it refers to must last until it
// has heard Close.
bool openFindDialog(const FindRequest& request, FindListener listener) {
  auto* dialog = new FindDialog(request, std::move(listener));  // deletes itself when it ends
  dialog->show();
  return true;
}

}  // namespace gui::qt
