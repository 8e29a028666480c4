#pragma once
// The standard controls: labels, edits and memos, list and combo boxes, push
// buttons, check boxes, radio buttons and group boxes. Each windowed one is a
// native control of the window layer subclassed by the framework; its
// notifications come back reflected as CN_COMMAND.

#include <memory>
#include <vector>

#include "core/StringList.h"
#include "framework/Controls.h"

// TAlignment (taLeftJustify, taRightJustify, taCenter) is the runtime's.
using TLeftRight = TAlignment;
enum TTextLayout { tlTop, tlCenter, tlBottom };
// Scoped: the shift state already has an ssHorizontal.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

extern const TEnumInfo TextLayoutInfo, ScrollStyleInfo, EditCharCaseInfo, ComboBoxStyleInfo, CheckBoxStateInfo;

// ---- Labels --------------------------------------------------------------------------
// Text drawn on the parent; "&" marks an accelerator that focuses FocusControl.
class TCustomLabel : public TGraphicControl {
  QV_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  // The DrawText flags the label's settings call for.
  UINT TextFlags() const;
  void AdjustBounds();

 private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  QV_CLASS(TLabel, TCustomLabel)
 public:
  using TCustomLabel::TCustomLabel;
};

// ---- Edits ---------------------------------------------------------------------------
class TCustomEdit : public TWinControl {
  QV_CLASS(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  // The cue banner the edit shows while it is empty and not focused.
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& Value);
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  const TImeName& ImeName() const { return FImeName; }
  void SetImeName(const TImeName& Value) { FImeName = Value; }
  bool Modified() const;
  void SetModified(bool Value);

  Integer SelStart() const;
  void SetSelStart(Integer Value);
  Integer SelLength() const;
  void SetSelLength(Integer Value);
  String SelText() const;
  // Replaces the selection, as typing would (undoable).
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection() { SetSelText(u""); }
  void Clear() { SetText(u""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void DoEnter() override;
  virtual void Change();

 private:
  // Paints the edit's background in its Color.
  std::unique_ptr<TBrush> FBrush;
  bool FReadOnly = false;
  Integer FMaxLength = 0;
  Char FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FOEMConvert = false;
  String FTextHint;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
  bool FModified = false;
  Integer FSelStart = 0, FSelLength = 0;
  TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
  QV_CLASS(TEdit, TCustomEdit)
 public:
  using TCustomEdit::TCustomEdit;
};

class TCustomMemo : public TCustomEdit {
  QV_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  // The memo's text as lines; a final line break starts no further line.
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void KeyPress(Char& Key) override;

 private:
  std::unique_ptr<TStrings> FLines;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  TAlignment FAlignment = taLeftJustify;
};

class TMemo : public TCustomMemo {
  QV_CLASS(TMemo, TCustomMemo)
 public:
  using TCustomMemo::TCustomMemo;
};

// ---- List and combo boxes ------------------------------------------------------------
// The items of a list or combo box: kept by the control, so that they outlive
// its window, and given to the window as they change.
class TNativeItems : public TStrings {
  QV_CLASS(TNativeItems, TStrings)
 public:
  struct TMessages {
    UINT Add, Insert, Delete, Reset, SetData;
  };
  TNativeItems(TWinControl* Control, const TMessages& Messages) : FControl(Control), FMsg(Messages) {}
  Integer Count() const override { return static_cast<Integer>(FItems.size()); }
  Integer Add(const String& s) override;
  void Insert(Integer index, const String& s) override;
  void Delete(Integer index) override;
  void Clear() override;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // Gives every item to the control's new window.
  void Fill(HWND Wnd) const;
  // The object kept with an item, past what its list box makes of it.
  TObject* StoredObject(Integer index) const;
  void StoreObject(Integer index, TObject* obj);

 protected:
  String Get(Integer index) const override;
  void Put(Integer index, const String& s) override;
  TObject* GetObject(Integer index) const override;
  void PutObject(Integer index, TObject* obj) override;

 private:
  void CheckIndex(Integer index) const;
  HWND Window() const;
  struct TItem {
    String Text;
    TObject* Object = nullptr;
  };
  TWinControl* FControl;
  TMessages FMsg;
  std::vector<TItem> FItems;
  bool FSorted = false;
};

enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TDrawItemEvent = TClosure<void(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TClosure<void(TWinControl* Control, Integer Index, Integer& Height)>;
// Asked for the item that begins with a text; -1 when none does.
using TLBFindDataEvent = TClosure<Integer(TWinControl* Control, const String& FindString)>;

class TCustomListBox : public TWinControl {
  QV_CLASS(TCustomListBox, TWinControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // The owner-drawn item height; the list's own height answers ItemHeight.
  void SetItemHeight(Integer Value);
  TCanvas* Canvas() const;
  // Typing selects the first item that begins with the letters typed within the delay.
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  Cardinal AutoCompleteDelay() const { return FAutoCompleteDelay; }
  void SetAutoCompleteDelay(Cardinal Value) { FAutoCompleteDelay = Value; }
  const TDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TLBFindDataEvent& OnDataFind() const { return FOnDataFind; }
  void SetOnDataFind(const TLBFindDataEvent& Value) { FOnDataFind = Value; }
  // The item that begins with AText, ignoring case: the data-find event
  // when one is assigned, else the list's own items.
  Integer FindItemStartingWith(const String& AText);

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // -1 without a selected (in multi-select: focused) item.
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool Selected(Integer Index) const;
  void SetSelected(Integer Index, bool Value);
  Integer SelCount() const;
  bool Sorted() const;
  void SetSorted(bool Value);
  Integer ItemHeight() const;
  Integer TopIndex() const;
  void SetTopIndex(Integer Value);
  // The item at a client point, -1 (or the count, when not Existing) below the last.
  Integer ItemAtPos(const TPoint& Pos, bool Existing) const;
  TRect ItemRect(Integer Index) const;
  void Clear() { FItems->Clear(); }
  void DeleteSelected();
  void SelectAll();
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyPress(Char& Key) override;
  // Draws one owner-drawn item: OnDrawItem, or the item's text.
  virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
  virtual void CNDrawItem(TMessage& Message);
  virtual void CNMeasureItem(TMessage& Message);
  // The object of an item (Items()->Objects): the one set for it, here.
  virtual TObject* GetItemData(Integer Index) const { return FItems->StoredObject(Index); }
  virtual void SetItemData(Integer Index, TObject* AData) { FItems->StoreObject(Index, AData); }
  friend class TNativeItems;

 private:
  TListBoxStyle FStyle = lbStandard;
  Integer FItemHeight = 16;
  bool FAutoComplete = true;
  Cardinal FAutoCompleteDelay = 500;
  String FFilter;
  Cardinal FLastKeyTime = 0;
  std::unique_ptr<TControlCanvas> FCanvas;
  TDrawItemEvent FOnDrawItem;
  TLBFindDataEvent FOnDataFind;
  std::unique_ptr<TNativeItems> FItems;
  bool FMultiSelect = false, FExtendedSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  // The selection while there is no window.
  Integer FItemIndex = -1;
  std::vector<bool> FSavedSelection;
};

class TListBox : public TCustomListBox {
  QV_CLASS(TListBox, TCustomListBox)
 public:
  using TCustomListBox::TCustomListBox;
};

class TCustomComboBox : public TWinControl {
  QV_CLASS(TCustomComboBox, TWinControl)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool Value) { FItems->SetSorted(Value); }
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  void Clear();

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TNotifyEvent& OnSelect() const { return FOnSelect; }
  void SetOnSelect(const TNotifyEvent& Value) { FOnSelect = Value; }
  const TNotifyEvent& OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(const TNotifyEvent& Value) { FOnDropDown = Value; }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void Change() { FOnChange(this); }
  // A pick from the list: OnSelect, or OnChange without one.
  virtual void Select();

 private:
  std::unique_ptr<TNativeItems> FItems;
  TComboBoxStyle FStyle = csDropDown;
  Integer FDropDownCount = 8;
  Integer FMaxLength = 0;
  Integer FItemIndex = -1;
  TNotifyEvent FOnChange, FOnSelect, FOnDropDown, FOnCloseUp;
};

class TComboBox : public TCustomComboBox {
  QV_CLASS(TComboBox, TCustomComboBox)
 public:
  using TCustomComboBox::TCustomComboBox;
};

// ---- Buttons -------------------------------------------------------------------------
class TButtonControl : public TWinControl {
  QV_CLASS(TButtonControl, TWinControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  virtual bool Checked() const { return false; }
  virtual void SetChecked(bool Value) {}
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  // Set while the control changes its own check, so that no click follows.
  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }

 private:
  bool FClicksDisabled = false;
  bool FWordWrap = false;
};

// A push button. The default button takes Return and the cancel button
// Escape anywhere on the form; a click sets the form's ModalResult.
class TCustomButton : public TButtonControl {
  QV_CLASS(TCustomButton, TButtonControl)
 public:
  explicit TCustomButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  void Click() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  // Return presses this button: it has the focus, or it is the default and
  // no other button has it.
  bool Active();
  void UpdateStyle();

 private:
  bool FDefault = false, FCancel = false;
  TModalResult FModalResult = mrNone;
};

class TButton : public TCustomButton {
  QV_CLASS(TButton, TCustomButton)
 public:
  using TCustomButton::TCustomButton;
};

class TCustomCheckBox : public TButtonControl {
  QV_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const override { return FState == cbChecked; }
  void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // taRightJustify puts the text right of the box.
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  // The user's click: unchecked, (grayed,) checked in turn.
  virtual void Toggle();

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TLeftRight FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  QV_CLASS(TCheckBox, TCustomCheckBox)
 public:
  using TCustomCheckBox::TCustomCheckBox;
};

// Checking a radio button unchecks the others of its parent; one that gets
// the focus from the keyboard checks itself.
class TRadioButton : public TButtonControl {
  QV_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const override { return FChecked; }
  void SetChecked(bool Value) override;
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;

 private:
  bool FChecked = false;
  TLeftRight FAlignment = taRightJustify;
};

// A framed box with a caption that holds other controls.
class TCustomGroupBox : public TCustomControl {
  QV_CLASS(TCustomGroupBox, TCustomControl)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

class TGroupBox : public TCustomGroupBox {
  QV_CLASS(TGroupBox, TCustomGroupBox)
 public:
  using TCustomGroupBox::TCustomGroupBox;
};
