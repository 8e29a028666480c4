#pragma once
// Items whose links show a real edit window inside a toolbar or menu: the
// window-item base with its text and key events, the edit, the combo whose
// drop-down window the application supplies, and the combo with its own
// list of strings. The item keeps the committed value; the controls show it,
// edit a local copy and commit on Enter, Tab, a list choice or focus loss.

#include <memory>

#include "framework/Controls.h"
#include "framework/StdCtrls.h"
#include "ui/bars/zqBarItems.h"

class TBitmap;
class TStringList;
class TStrings;
class TcxCanvas;
class TzqBarPainter;
class TzqBarDropDownListBox;
class TzqBarItemControl;
class TzqBarItemLink;
class TzqBarCustomCombo;

using TzqBarCheckKeyForDropDownWindowEvent =
    TClosure<void(TObject* Sender, Word AKey, bool& AResult, TShiftState AShift)>;
using TzqBarGetDropDownWindowEvent = TClosure<void(TObject* Sender, HWND& AWnd)>;
using TzqBarDrawItemEvent =
    TClosure<void(TzqBarCustomCombo* Sender, Integer AIndex, const TRect& ARect, TOwnerDrawState AState)>;
using TzqBarMeasureItemEvent = TClosure<void(TzqBarCustomCombo* Sender, Integer AIndex, Integer& AHeight)>;

class TzqBarWindowItem : public TzqBarItem {
  QV_CLASS(TzqBarWindowItem, TzqBarItem)
 public:
  explicit TzqBarWindowItem(TComponent* AOwner) : TzqBarItem(AOwner) {}

  String Text() { return GetText(); }
  // The link whose window control has the focus now; nil when none.
  TzqBarItemLink* FocusedItemLink();

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TNotifyEvent& OnCurChange() const { return FOnCurChange; }
  void SetOnCurChange(const TNotifyEvent& Value) { FOnCurChange = Value; }
  const TNotifyEvent& OnEnter() const { return FOnEnter; }
  void SetOnEnter(const TNotifyEvent& Value) { FOnEnter = Value; }
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(const TNotifyEvent& Value) { FOnExit = Value; }
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(const TKeyEvent& Value) { FOnKeyDown = Value; }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(const TKeyPressEvent& Value) { FOnKeyPress = Value; }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(const TKeyEvent& Value) { FOnKeyUp = Value; }

  virtual void DoChange();
  virtual void DoCurChange();
  virtual void DoEnter();
  void DoExit();
  virtual void DoKeyDown(Word& AKey, TShiftState AShift);
  virtual void DoKeyPress(Char& AKey);
  virtual void DoKeyUp(Word& AKey, TShiftState AShift);

  virtual String GetText() { return FText; }
  virtual void SetText(const String& Value);
  // The first link with a window control, on a visible bar window when asked, gets the focus.
  virtual void SetFocus(bool ACheckBarVisible = false);

  bool IsClickable() override { return false; }
  TClass GetControlClass(bool AVertical) override;

 protected:
  // Stores the text and tells the controls and OnChange, without the list lookup of combos.
  void ChangeText(const String& Value, bool AForce);

  bool FEmptyWindow = false;
  String FText;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnCurChange;
  TNotifyEvent FOnEnter;
  TNotifyEvent FOnExit;
  TKeyEvent FOnKeyDown;
  TKeyPressEvent FOnKeyPress;
  TKeyEvent FOnKeyUp;
};

class TzqCustomBarEdit : public TzqBarWindowItem {
  QV_CLASS(TzqCustomBarEdit, TzqBarWindowItem)
 public:
  explicit TzqCustomBarEdit(TComponent* AOwner);

  Integer GetStyleCount() override { return 2; }
  bool AcceptsAccelerator(TzqBarItemLink* ALink) override;
  void SetWidth(Integer Value) override;
  void WidthChanged() override;
  void ReadState(TReader* Reader) override;

 protected:
  bool FGlyphLoaded = false;
};

class TzqBarEdit : public TzqCustomBarEdit {
  QV_CLASS(TzqBarEdit, TzqCustomBarEdit)
 public:
  explicit TzqBarEdit(TComponent* AOwner) : TzqCustomBarEdit(AOwner) {}

  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TcxStyle* StyleEdit() const;
  void SetStyleEdit(TcxStyle* Value);
  // The text in the current link's window, else Text.
  String CurText();
  void SetCurText(const String& Value);

  virtual void DrawTextFieldContent(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& ARect,
                                    TzqBarItemLink* ALink);
  // An edit entry in the customization dialog (a combo's with its button part).
  void DrawCommandsListItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected) override;

 protected:
  virtual bool HasCommandsListButton() { return false; }
  Integer FMaxLength = 0;
  bool FReadOnly = false;
};

class TCustomzqBarCombo : public TzqBarEdit {
  QV_CLASS(TCustomzqBarCombo, TzqBarEdit)
 public:
  explicit TCustomzqBarCombo(TComponent* AOwner) : TzqBarEdit(AOwner) {}

  bool ShowEditor() const { return !FEmptyWindow; }
  void SetShowEditor(bool Value);
  HWND DropDownWindow() { return GetDropDownWindow(); }
  bool DroppedDown();
  void SetDroppedDown(bool Value);

  const TzqBarCheckKeyForDropDownWindowEvent& OnCheckKeyForDropDownWindow() const {
    return FOnCheckKeyForDropDownWindow;
  }
  void SetOnCheckKeyForDropDownWindow(const TzqBarCheckKeyForDropDownWindowEvent& Value) {
    FOnCheckKeyForDropDownWindow = Value;
  }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }
  const TNotifyEvent& OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(const TNotifyEvent& Value) { FOnDropDown = Value; }
  const TzqBarGetDropDownWindowEvent& OnGetDropDownWindow() const { return FOnGetDropDownWindow; }
  void SetOnGetDropDownWindow(const TzqBarGetDropDownWindowEvent& Value) { FOnGetDropDownWindow = Value; }

  // The drop-down of the current link's control opens at a screen point.
  virtual void HandleDropDown(Integer X, Integer Y);
  virtual void HandleCloseUp();
  virtual void AfterDropDown() {}

  virtual void AdjustDropDownPosition(Integer& X, Integer& Y);
  virtual bool IsKeyForDropDownWindow(Word AKey, TShiftState AShift);
  virtual HWND GetDropDownWindow();
  virtual void PrepareDropDownWindow() {}
  // A drop-down control takes the edit font and the edit colours of the current link's control.
  void StyleDropDownControl(TControl* AControl);

 protected:
  bool HasCommandsListButton() override { return true; }
  TzqBarCheckKeyForDropDownWindowEvent FOnCheckKeyForDropDownWindow;
  TNotifyEvent FOnCloseUp;
  TNotifyEvent FOnDropDown;
  TzqBarGetDropDownWindowEvent FOnGetDropDownWindow;
};

class TzqBarCustomCombo : public TCustomzqBarCombo {
  QV_CLASS(TzqBarCustomCombo, TCustomzqBarCombo)
 public:
  explicit TzqBarCustomCombo(TComponent* AOwner);
  ~TzqBarCustomCombo() override;

  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = std::max(Value, 1); }
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value) { FDropDownWidth = std::max(Value, 0); }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = std::max(Value, 0); }
  TStringList* Items() const { return FItems.get(); }
  void SetItems(TStringList* Value);
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TCanvas* Canvas() { return GetCanvas(); }
  // The focused control's local index, else ItemIndex.
  Integer CurItemIndex();
  void SetCurItemIndex(Integer Value);
  Integer GetItemsHeight(Integer AIndex);
  TzqBarDropDownListBox* ListBox() const { return FListBox.get(); }
  bool InteriorIsDrawing() const { return FInteriorIsDrawing; }
  const TzqBarDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TzqBarDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TzqBarMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TzqBarMeasureItemEvent& Value) { FOnMeasureItem = Value; }

  // The first entry that begins with the whole text ignoring case, else the
  // first sharing the longest beginning with it; -1 for an empty text or no match.
  Integer FindByPrefix(const String& AText) const;
  // Looks the current control's text up in the list (see the combo control).
  void SyncListWithText();

  virtual void DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  virtual TCanvas* GetCanvas();
  virtual Integer GetDropDownWidth();
  virtual void MeasureListItemHeight(Integer AIndex, Integer& AHeight);
  virtual void MeasureListItemWidth(Integer AIndex, Integer& AWidth);

  void SetText(const String& Value) override;
  void DoCurChange() override;
  void DrawTextFieldContent(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& ARect,
                            TzqBarItemLink* ALink) override;
  void HandleDropDown(Integer X, Integer Y) override;
  void HandleCloseUp() override;
  void AfterDropDown() override;
  bool IsKeyForDropDownWindow(Word AKey, TShiftState AShift) override;
  HWND GetDropDownWindow() override;
  void PrepareDropDownWindow() override;

 protected:
  void ItemsChanged(TObject* Sender);
  void DrawListItemHandler(TWinControl* AControl, Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  void MeasureListItemHandler(TWinControl* AControl, Integer AIndex, Integer& AHeight);
  TzqBarPainter* CurrentPainter();
  TCanvas* MeasuringCanvas();

  Integer FDropDownCount = 8;
  Integer FDropDownWidth = 0;
  bool FInteriorIsDrawing = false;
  Integer FItemHeight = 0;
  Integer FItemIndex = -1;
  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TzqBarDropDownListBox> FListBox;
  bool FSorted = false;
  TzqBarDrawItemEvent FOnDrawItem;
  TzqBarMeasureItemEvent FOnMeasureItem;
  TCanvas* FCanvas = nullptr;
  // Entries measured before the list has a window to measure with.
  std::unique_ptr<TBitmap> FMeasureBitmap;
};

class TzqBarCombo : public TzqBarCustomCombo {
  QV_CLASS(TzqBarCombo, TzqBarCustomCombo)
 public:
  explicit TzqBarCombo(TComponent* AOwner) : TzqBarCustomCombo(AOwner) {}
};

namespace zqBarWindowItems {
// Pairs the window items with their controls in the item-class registry and
// makes them known to form descriptions.
void RegisterItems();
void UnregisterItems();
}  // namespace zqBarWindowItems
