#pragma once
// The data-aware lookup combo of the bars: an item whose value is the key
// field's value of a record of a dataset and whose text is a list field of
// that record. Its drop-down is a grid-like list of the records around the
// current one, one column per list field; typing in the item searches the
// list field; clicking the item opens a "Select value" dialog with a search
// edit and the same list.

#include <memory>
#include <vector>

#include "core/Variants.h"
#include "framework/Controls.h"
#include "framework/DB.h"
#include "ui/barext/items/zqBarPopupPanel.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"

class TButton;
class TEdit;
class TForm;
class TzqBarLookupCombo;
class TzqBarPainter;
class TzqBarPopupLookupControl;

// What the list asks of the combo it belongs to; the list is the combo's
// drop-down or its dialog's list and knows nothing else of the bars.
class IzqBarLookupListOwner {
 public:
  virtual ~IzqBarLookupListOwner() = default;
  virtual bool AllowResizing() const = 0;
  // The painter of the list's bottom panel: the item control's for the
  // drop-down, the bar manager's for the dialog's list.
  virtual TzqBarPainter* ListPainter(bool AIsPopup) = 0;
  // Closes every menu and drop-down of the bars.
  virtual void CloseBars() = 0;
  // A row of the drop-down was clicked: its record is the current one.
  virtual void ListRowChosen() = 0;
  // The list moved by key: the current record goes into the edit.
  virtual void ListRecordSelected(const String& AText) = 0;
};

class TzqBarPopupLookupLink : public TDataLink {
  QV_CLASS(TzqBarPopupLookupLink, TDataLink)
 public:
  explicit TzqBarPopupLookupLink(TzqBarPopupLookupControl* ABarPopupLookup = nullptr)
      : FBarPopupLookup(ABarPopupLookup) {}
  void ClearBarPopupLookup() { FBarPopupLookup = nullptr; }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer Distance) override;

 private:
  TzqBarPopupLookupControl* FBarPopupLookup;
};

class TzqBarPopupLookupControl : public TCustomControl, private IzqBarPopupPanelOwner {
  QV_CLASS(TzqBarPopupLookupControl, TCustomControl)
 public:
  explicit TzqBarPopupLookupControl(TComponent* AOwner);
  ~TzqBarPopupLookupControl() override;

  // The drop-down (True) or the dialog's list (False).
  bool IsPopup = false;

  IzqBarLookupListOwner* Combo() const { return FCombo; }
  void SetCombo(IzqBarLookupListOwner* Value) { FCombo = Value; }
  TDataSource* ListSource() const { return FListLink->DataSource(); }
  void SetListSource(TDataSource* Value);
  TzqBarPopupLookupLink* ListLink() const { return FListLink.get(); }
  const String& ListFieldName() const { return FListFieldName; }
  void SetListFieldName(const String& Value);
  Integer ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(Integer Value);
  TField* ListField() const { return FListField; }
  const std::vector<TField*>& ListFields() const { return FListFields; }
  bool ListActive() const { return FListActive; }
  Integer RecordIndex() const { return FRecordIndex; }
  Integer RecordCount() const { return FRecordCount; }
  Integer RowCount() const { return FRowCount; }
  // Sizes the window for that many rows (1 to 100).
  void SetRowCount(Integer Value);
  Integer RowHeight();
  Integer ComboTop() const { return FComboTop; }
  void SetComboTop(Integer Value) { FComboTop = Value; }
  TzqBarPopupPanel* Panel() { return &FPanel; }
  bool Tracking() const { return FTracking; }
  bool TimerActive() const { return FTimerActive; }

  void UpdateListFields();
  void ListLinkDataChanged();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  // IzqBarPopupPanelOwner
  TzqBarPainter* PanelPainter() override;
  bool PanelAllowResizing() override;
  void PanelCloseClick() override;

  void WMSetFocusList(TMessage& Message);
  void WMMouseActivateList(TMessage& Message);
  void WMNCCalcSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMNCLButtonDown(TMessage& Message);
  void WMLButtonUpPanel(TMessage& Message);
  void WMCaptureChanged(TMessage& Message);
  void WMCancelModeList(TMessage& Message);
  void CMMouseLeaveList(TMessage& Message);
  void WMSizeList(TMessage& Message);
  void WMWindowPosChangingList(TMessage& Message);
  void WMVScrollList(TMessage& Message);
  void WMTimerList(TMessage& Message);
  void WMGetMinMaxInfoList(TMessage& Message);

  Integer GripHeight() const;
  bool AllowsResizing() const;
  void UpdateScrollBar();
  // The row under a client y, clamped into the client area.
  Integer RowAt(Integer Y);
  void SelectRowAt(Integer Y);
  void SelectCurrent();
  void AutoScroll();
  void StopTimer();
  void StopTracking();
  void PaintRow(TCanvas* ACanvas, Integer ATop, Integer AHeight, Integer ACharWidth, bool ASelected);
  // A double click on the current row: the dialog's list confirms the dialog.
  void ListDblClick();

  std::unique_ptr<TzqBarPopupLookupLink> FListLink;
  String FListFieldName;
  Integer FListFieldIndex = 0;
  TField* FListField = nullptr;
  std::vector<TField*> FListFields;
  bool FListActive = false;
  Integer FRecordIndex = 0;
  Integer FRecordCount = 0;
  Integer FRowCount = 7;
  bool FTracking = false;
  bool FTimerActive = false;
  Integer FMousePos = 0;
  Integer FComboTop = 0;
  IzqBarLookupListOwner* FCombo = nullptr;
  TzqBarPopupPanel FPanel;
};

class TzqBarLookupLink : public TDataLink {
  QV_CLASS(TzqBarLookupLink, TDataLink)
 public:
  explicit TzqBarLookupLink(TzqBarLookupCombo* ABarLookupCombo = nullptr) : FBarLookupCombo(ABarLookupCombo) {}
  void ClearBarLookupCombo() { FBarLookupCombo = nullptr; }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;

 private:
  TzqBarLookupCombo* FBarLookupCombo;
};

class TzqBarLookupCombo : public TCustomzqBarCombo, public IzqBarLookupListOwner {
  QV_CLASS(TzqBarLookupCombo, TCustomzqBarCombo)
 public:
  explicit TzqBarLookupCombo(TComponent* AOwner);
  ~TzqBarLookupCombo() override;

  bool AllowResizing() const override { return FAllowResizing; }
  void SetAllowResizing(bool Value) { FAllowResizing = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool ImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { FImmediateDropDown = Value; }
  const String& KeyField() const { return FKeyFieldName; }
  void SetKeyField(const String& Value);
  const String& ListField() const { return FListFieldName; }
  void SetListField(const String& Value);
  Integer ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(Integer Value);
  TDataSource* ListSource() const { return FListLink->DataSource(); }
  void SetListSource(TDataSource* Value);
  Integer PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(Integer Value) { FPopupWidth = Value; }
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  const Variant& KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value);
  const TNotifyEvent& OnKeyValueChange() const { return FOnKeyValueChange; }
  void SetOnKeyValueChange(const TNotifyEvent& Value) { FOnKeyValueChange = Value; }

  TzqBarPopupLookupControl* PopupList() const { return FPopupList; }
  TField* KeyFieldObject() const { return FKeyField; }
  TField* ListFieldObject() const { return FListField; }
  const std::vector<TField*>& ListFields() const { return FListFields; }
  bool ListActive() const { return FListActive; }
  bool ListVisible() const { return FListVisible; }
  bool FindSelection() const { return FFindSelection; }
  const String& FindStr() const { return FFindStr; }
  // The dialog while it runs (nil otherwise), for those who drive it.
  TForm* Form() const { return FForm; }
  TEdit* LocateEdit() const { return FLocateEdit; }
  TzqBarPopupLookupControl* LocateList() const { return FLocateList; }
  TButton* ButtonOk = nullptr;
  TButton* ButtonCancel = nullptr;

  void UpdateListFields();
  void ListLinkDataChanged();
  // Shows the key's record: the text of its list field, or of the first record.
  void KeyValueChanged();
  bool LocateKey();

  // IzqBarLookupListOwner
  TzqBarPainter* ListPainter(bool AIsPopup) override;
  void CloseBars() override;
  void ListRowChosen() override;
  void ListRecordSelected(const String& AText) override;

  bool IsKeyForDropDownWindow(Word AKey, TShiftState AShift) override;
  HWND GetDropDownWindow() override;
  void HandleDropDown(Integer X, Integer Y) override;
  void HandleCloseUp() override;
  void AdjustDropDownPosition(Integer& X, Integer& Y) override;
  void DoKeyPress(Char& AKey) override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  void DoEnter() override;
  void DoClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Enter, Tab, a chosen row or the dialog's OK: the current record's key.
  void StoreCurrentKey();

 private:
  friend class TzqBarLookupComboControl;
  HWND SearchEditHandle();
  void EndSearch();
  void StylePopup();
  Variant CurrentKey() const;
  void DialogEditKeyPress(TObject* Sender, Char& Key);
  void DialogEditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void DialogResize(TObject* Sender);
  void RunDialog();

  bool FAllowResizing = true;
  Variant FCurKeyValue = Variant::Null();
  std::unique_ptr<TzqBarLookupLink> FListLink;
  TzqBarPopupLookupControl* FPopupList = nullptr;
  String FKeyFieldName;
  String FListFieldName;
  Integer FListFieldIndex = 0;
  TField* FKeyField = nullptr;
  TField* FListField = nullptr;
  std::vector<TField*> FListFields;
  Variant FKeyValue = Variant::Null();
  bool FSetValue = false;
  bool FListActive = false;
  TColor FColor = clWindow;
  bool FImmediateDropDown = false;
  Integer FPopupWidth = 0;
  Integer FRowCount = 7;
  bool FListVisible = false;
  bool FFindSelection = false;
  String FFindStr;
  bool FInFindSelection = false;
  TEdit* FLocateEdit = nullptr;
  TzqBarPopupLookupControl* FLocateList = nullptr;
  TNotifyEvent FOnKeyValueChange;
  TForm* FForm = nullptr;
  // The dialog's layout, from its edit's height.
  Integer FDialogButtonWidth = 0, FDialogButtonHeight = 0, FDialogGap = 0;
};

class TzqBarLookupComboControl : public TCustomzqBarComboControl {
  QV_CLASS(TzqBarLookupComboControl, TCustomzqBarComboControl)
 public:
  TzqBarLookupCombo* Combo() const;
  void SetFocused(bool Value) override;
  void ProcessWindowMessage(TMessage& Message) override;
};

namespace zqBarExtDBItems {
// The layout of the "Select value" dialog from its edit's height: button
// height 43/42 of it, button width 13/4 of the button height, gaps a quarter.
void DialogMetrics(Integer AEditHeight, Integer& AButtonWidth, Integer& AButtonHeight, Integer& AGap);
void RegisterItems();
void UnregisterItems();
// Enters the unit after the extended items' unit.
void RegisterUnit();
}  // namespace zqBarExtDBItems
