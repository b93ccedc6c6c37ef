// The standard controls: labels, buttons, check boxes, radio buttons, edits, memos, list
// boxes, combo boxes and group boxes; the string lists behind a memo's Lines and a list's
// Items, which follow the widget both ways.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/string_list.h"

namespace vcl {

enum class TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
VCL_DECLARE_TYPE_INFO(TTextLayout);
enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
VCL_DECLARE_TYPE_INFO(TScrollStyle);
enum class TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
VCL_DECLARE_TYPE_INFO(TEditCharCase);
enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
VCL_DECLARE_TYPE_INFO(TCheckBoxState);
enum class TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
VCL_DECLARE_TYPE_INFO(TComboBoxStyle);
enum class TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
VCL_DECLARE_TYPE_INFO(TListBoxStyle);

class TCustomLabel : public TGraphicControl {
  VCL_CLASS
 public:
  explicit TCustomLabel(TComponent* AOwner);

  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool Value);
  TTextLayout Layout() const noexcept { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const noexcept { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool Transparent() const noexcept { return FTransparent; }
  void SetTransparent(bool Value);
  bool ShowAccelChar = true;
  TWinControl* FocusControl() const noexcept { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::Label; }
  void InitializePeer(gui::ControlPeer& peer) override;
  void TextChanged() override { AdjustBounds(); }
  void FontChanged() override;
  void UpdatePeerColor();
  void ColorChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // With AutoSize, the label takes the size of its text.
  void AdjustBounds();

 private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
  bool FAutoSize = true;
  TTextLayout FLayout = TTextLayout::tlTop;
  bool FWordWrap = false;
  bool FTransparent = false;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  VCL_CLASS
 public:
  using TCustomLabel::TCustomLabel;
};

class TButtonControl : public TWinControl {
  VCL_CLASS
 public:
  using TWinControl::TWinControl;

 protected:
  bool ClickEvents() const override { return false; }
};

class TButton : public TButtonControl {
  VCL_CLASS
 public:
  explicit TButton(TComponent* AOwner);
  // Gives the form the button's ModalResult, then OnClick.
  void Click() override;
  bool Cancel() const noexcept { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  bool Default() const noexcept { return FDefault; }
  void SetDefault(bool Value);
  TModalResult ModalResult = mrNone;
  // Of the command-link and split styles, which the toolkit's buttons lack: kept.
  std::string CommandLinkHint;
  bool WordWrap = false;
  TNotifyEvent OnDropDownClick;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::Button; }
  void InitializePeer(gui::ControlPeer& peer) override;

 private:
  bool FCancel = false;
  bool FDefault = false;
};

class TCustomCheckBox : public TButtonControl {
  VCL_CLASS
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  bool AllowGrayed() const noexcept { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TCheckBoxState State() const noexcept { return FState; }
  // A change of state is a click, also when a program makes it.
  void SetState(TCheckBoxState Value);
  bool Checked() const noexcept { return FState == TCheckBoxState::cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::CheckBox; }
  void InitializePeer(gui::ControlPeer& peer) override;
  void clicked() override {}
  void checkChanged(int32_t state) override;

 private:
  TAlignment FAlignment = TAlignment::taRightJustify;
  bool FAllowGrayed = false;
  TCheckBoxState FState = TCheckBoxState::cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
  VCL_CLASS
 public:
  using TCustomCheckBox::TCustomCheckBox;
};

class TRadioButton : public TButtonControl {
  VCL_CLASS
 public:
  explicit TRadioButton(TComponent* AOwner);
  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  bool Checked() const noexcept { return FChecked; }
  // Checking one unchecks the radio buttons beside it, and is a click.
  void SetChecked(bool Value);

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::RadioButton; }
  void InitializePeer(gui::ControlPeer& peer) override;
  void clicked() override {}
  void checkChanged(int32_t state) override;

 private:
  TAlignment FAlignment = TAlignment::taRightJustify;
  bool FChecked = false;
};

class TCustomEdit : public TWinControl {
  VCL_CLASS
 public:
  explicit TCustomEdit(TComponent* AOwner);

  int32_t MaxLength() const noexcept { return FMaxLength; }
  void SetMaxLength(int32_t Value);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool Value);
  char PasswordChar() const noexcept { return FPasswordChar; }
  void SetPasswordChar(char Value);
  TEditCharCase CharCase() const noexcept { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }
  // Shown greyed while the edit is empty.
  const std::string& TextHint() const noexcept { return FTextHint; }
  void SetTextHint(std::string_view Value);
  bool AutoSelect = true;
  bool AutoSize = true;
  // Only digits may be typed; kept, the widget takes any text.
  bool NumbersOnly = false;
  bool HideSelection = true;
  bool OEMConvert = false;
  bool Modified = false;

  // In characters.
  int32_t SelStart() const;
  void SetSelStart(int32_t Value);
  int32_t SelLength() const;
  void SetSelLength(int32_t Value);
  std::string SelText() const;
  void SetSelText(std::string_view Value);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  void Clear() { SetText(""); }

  TNotifyEvent OnChange;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::Edit; }
  void InitializePeer(gui::ControlPeer& peer) override;
  TColor StyleColor() const override { return clWindow; }
  // A case that CharCase forbids is changed, whoever sets the text.
  void TextChanged() override;
  virtual void Change() { OnChange(this); }
  void textChanged(std::string_view text) override;
  // The text as CharCase and MaxLength have it.
  std::string Conformed(std::string_view text) const;

 private:
  int32_t FMaxLength = 0;
  bool FReadOnly = false;
  char FPasswordChar = 0;
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
  std::string FTextHint;
  int32_t FSelStart = 0, FSelLength = 0;
};

class TEdit : public TCustomEdit {
  VCL_CLASS
 public:
  using TCustomEdit::TCustomEdit;
};

class TCustomMemo;

// A memo's lines: its text cut at line breaks; a change of either is the other's.
class TMemoStrings : public TStrings {
  VCL_CLASS
 public:
  explicit TMemoStrings(TCustomMemo& memo) : FMemo(memo) {}
  void Clear() override;
  void Delete(int32_t Index) override;
  std::string Get(int32_t Index) const override;
  int32_t GetCount() const override;
  void Insert(int32_t Index, std::string_view S) override;
  void Put(int32_t Index, std::string_view S) override;
  std::string GetTextStr() const override;
  void SetTextStr(std::string_view Value) override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  TCustomMemo& FMemo;
};

class TCustomMemo : public TCustomEdit {
  VCL_CLASS
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TStrings* Lines() const noexcept { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TScrollStyle ScrollBars() const noexcept { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const noexcept { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns = true;
  bool WantTabs = false;

 protected:
  friend class TMemoStrings;
  gui::ControlKind PeerKind() const override { return gui::ControlKind::Memo; }
  void InitializePeer(gui::ControlPeer& peer) override;
  void TextChanged() override;
  void textChanged(std::string_view text) override;
  // The lines as a list, made from the text when it changed.
  std::vector<std::string>& LineList() const;
  // The lines changed: the text and the widget follow (not while the lines are updated).
  void LinesChanged();

 private:
  std::unique_ptr<TMemoStrings> FLines;
  mutable std::vector<std::string> FLineList;
  mutable bool FLineListValid = true;
  bool FUpdatingLines = false;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  bool FWordWrap = true;
};

class TMemo : public TCustomMemo {
  VCL_CLASS
 public:
  using TCustomMemo::TCustomMemo;
};

// The items of a list box or combo box, kept here and in the widget alike.
class TListControlStrings : public TStrings {
  VCL_CLASS
 public:
  explicit TListControlStrings(TWinControl& control) : FControl(control) {}
  void Clear() override;
  void Delete(int32_t Index) override;
  std::string Get(int32_t Index) const override;
  int32_t GetCount() const override { return static_cast<int32_t>(FItems.size()); }
  TObject* GetObject(int32_t Index) const override;
  void Insert(int32_t Index, std::string_view S) override;
  void PutObject(int32_t Index, TObject* AObject) override;
  // In a sorted list the string goes to its place.
  int32_t Add(std::string_view S) override;
  bool Sorted() const noexcept { return FSorted; }
  // Sorts what is there, and keeps the order from then on.
  void SetSorted(bool Value);
  // Pushes every item to a new widget.
  void FillPeer(gui::ControlPeer& peer) const;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  void checkIndex(int32_t Index) const;
  void changed();
  TWinControl& FControl;
  std::vector<TStringItem> FItems;
  bool FSorted = false;
};

class TCustomListBox : public TWinControl {
  VCL_CLASS
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const noexcept { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int32_t ItemIndex() const noexcept { return FItemIndex; }
  void SetItemIndex(int32_t Value);
  bool MultiSelect() const noexcept { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool Sorted() const noexcept { return FItems->Sorted(); }
  void SetSorted(bool Value);
  bool Selected(int32_t Index) const;
  void SetSelected(int32_t Index, bool Value);
  int32_t SelCount() const;
  void Clear() { FItems->Clear(); }
  bool ExtendedSelect = true;
  bool IntegralHeight = false;
  int32_t ItemHeight = 13;
  int32_t Columns = 0;
  TListBoxStyle Style = TListBoxStyle::lbStandard;
  int32_t TopIndex = 0;
  // Items changed: the index stays in range.
  void ItemsChanged();

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::ListBox; }
  void InitializePeer(gui::ControlPeer& peer) override;
  TColor StyleColor() const override { return clWindow; }
  bool ClickEvents() const override { return false; }
  void selectionChanged(int32_t index) override;

 private:
  std::unique_ptr<TListControlStrings> FItems;
  std::vector<bool> FSelected;  // with MultiSelect, before the widget exists
  int32_t FItemIndex = -1;
  bool FMultiSelect = false;
};

class TListBox : public TCustomListBox {
  VCL_CLASS
 public:
  using TCustomListBox::TCustomListBox;
};

class TCustomComboBox : public TWinControl {
  VCL_CLASS
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const noexcept { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int32_t ItemIndex() const noexcept { return FItemIndex; }
  // Selecting an item makes its text the combo box's.
  void SetItemIndex(int32_t Value);
  TComboBoxStyle Style() const noexcept { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  bool Sorted() const noexcept { return FItems->Sorted(); }
  void SetSorted(bool Value);
  // Shown greyed while nothing is chosen or typed.
  const std::string& TextHint() const noexcept { return FTextHint; }
  void SetTextHint(std::string_view Value);
  int32_t DropDownCount = 8;
  bool AutoDropDownWidth = false;  // kept: the toolkit's list is as wide as its items
  int32_t MaxLength = 0;
  int32_t ItemHeight = 16;
  void Clear();
  void ItemsChanged();

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  // An item chosen from the list; without a handler, OnChange is told instead.
  TNotifyEvent OnSelect;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::ComboBox; }
  void InitializePeer(gui::ControlPeer& peer) override;
  TColor StyleColor() const override { return clWindow; }
  bool ClickEvents() const override { return false; }
  void TextChanged() override;
  void textChanged(std::string_view text) override;
  void selectionChanged(int32_t index) override;

 private:
  std::unique_ptr<TListControlStrings> FItems;
  int32_t FItemIndex = -1;
  TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
  std::string FTextHint;
};

class TComboBox : public TCustomComboBox {
  VCL_CLASS
 public:
  using TCustomComboBox::TCustomComboBox;
};

class TCustomGroupBox : public TCustomControl {
  VCL_CLASS
 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::GroupBox; }
  TRect AdjustClientRect(TRect rect) const override;
};

class TGroupBox : public TCustomGroupBox {
  VCL_CLASS
 public:
  using TCustomGroupBox::TCustomGroupBox;
};

}  // namespace vcl
