/*
 * Keeps one table of class descriptors and passes each entry to RegisterClass.
 * RegisterVisualClasses iterates over the span that VisualClasses returns, so a class added to the
 * array is registered with no further change here. Neither function keeps state beyond the table
 * itself.
 */
#include "platform/vcl/visual_classes.h"

#include "platform/vcl/application.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"

namespace vcl {

std::span<const TClass* const> VisualClasses() {
  // Built on the first call, so the staticClass() functions run then and not during static
  // initialisation. Being static, the array outlives the call, which keeps the returned span
  // valid.
  static const TClass* const classes[] = {
      &TForm::staticClass(),        &TDataModule::staticClass(),   &TScrollBox::staticClass(),
      &TLabel::staticClass(),       &TButton::staticClass(),       &TBitBtn::staticClass(),
      &TSpeedButton::staticClass(), &TCheckBox::staticClass(),     &TRadioButton::staticClass(),
      &TEdit::staticClass(),        &TMemo::staticClass(),         &TListBox::staticClass(),
      &TComboBox::staticClass(),    &TGroupBox::staticClass(),     &TPanel::staticClass(),
      &TBevel::staticClass(),       &TImage::staticClass(),        &TTimer::staticClass(),
      &TStatusBar::staticClass(),   &TPageControl::staticClass(),  &TTabSheet::staticClass(),
      &TMainMenu::staticClass(),    &TPopupMenu::staticClass(),    &TMenuItem::staticClass(),
      &TOpenDialog::staticClass(),  &TSaveDialog::staticClass(),   &TColorDialog::staticClass(),
      &TFontDialog::staticClass(),  &TPrintDialog::staticClass(),  &TPrinterSetupDialog::staticClass(),
      &TFindDialog::staticClass(),  &TReplaceDialog::staticClass(),
  };
  return classes;
}

void RegisterVisualClasses() {
  for (const TClass* cls : VisualClasses()) RegisterClass(*cls);
}

}  // namespace vcl
