#pragma once
// The base of the lookup editors: a combo box whose edit value is a key and
// whose text is what a list source shows for that key. Typing locates
// records of the list by their display text, completes the text and, while
// the list is shown, may filter it. The base has no list source of its own:
// descendants answer the list-source operations.

#include "ui/editors/cxDropDownEdit.h"

class TcxCustomDataController;
class TcxLookAndFeel;
class TcxCustomLookupEdit;

// The list's close-up: accepted (Enter, a click) or cancelled.
using TcxLookupListCloseUpEvent = TClosure<void(TObject* Sender, bool AAccept)>;

class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
  QV_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
 public:
  explicit TcxCustomLookupEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;

  // The edit framework's answers.
  TcxEditClassRef GetContainerClass() override;
  TClass GetLookupDataClass() override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override { return true; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  Integer GetDisplayFormatFlags() override { return 0; }
  bool RequiresOwnFocus() override { return false; }
  bool IsLookupItem(const String& AText) override;
  bool IsLookupNavigationKey(WORD AKey, TShiftState AShift) override;

  // The list-source contract; the base has no list and answers nothing.
  virtual TWinControl* GetListControl() { return GetListGrid(); }
  virtual bool AdjustsListHeightToRows() { return true; }
  virtual Integer GetListColumnCount() { return 0; }
  virtual TWinControl* GetListGrid() { return nullptr; }
  virtual TcxCustomDataController* GetListDataController() { return nullptr; }
  virtual Integer GetListPreferredWidth() { return 0; }
  virtual Integer GetListNearestHeight(Integer AHeight) { return AHeight; }
  virtual Integer GetListHeightForRows(Integer ARowCount) { return 0; }
  virtual bool IsMouseOverListRows(const TPoint& P) { return false; }
  virtual void ListClosed() {}
  virtual void ListDroppedDown(bool AFindSelection) {}
  virtual void SetListEvents(const TcxLookupListCloseUpEvent& AOnCloseUp, const TNotifyEvent& AOnFocusedRowChanged,
                             const TNotifyEvent& AOnClick) {}
  virtual void ListDroppingDown() {}
  virtual void InitListAppearance(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {}
  virtual void ListShown() {}
  virtual void MakeListFocusedRowVisible() {}
  virtual void ReleaseListMouseCapture() {}
  virtual void RemoveListDataChangedListener();
  // The list record whose display text in AColumn is AText (or begins with
  // it), from the first record on; -1 when none.
  virtual Integer LocateListRecord(Integer AColumn, const String& AText, bool APartial);
  virtual Integer GetDisplayColumnIndex() { return FDisplayColumnIndex; }
  virtual String GetLookupDisplayText(const Variant& AKey) { return String(); }
  virtual bool UsesIncrementalFiltering() { return FIncrementalFiltering; }
  // The display column when the list has it, else its last column (-1 without columns).
  virtual Integer GetValidDisplayColumnIndex();
  virtual Variant GetNullKey();
  // The list controller's data-changed notice: editors repaint their texts.
  virtual void ListDataChanged(TObject* Sender);
  virtual void AddListDataChangedListener();
  virtual bool IsChangingLocked() { return FLockCount != 0; }
  virtual bool IsListDataControllerBusy();
  // True when the edit value is the typed text itself, not a key.
  virtual bool IsEditValueText() { return false; }
  virtual void LockListDataChanged();
  // Kept inside the list's columns.
  virtual void SetDisplayColumnIndex(Integer Value);
  virtual void UnlockListDataChanged();
  virtual void DetachListControl();
  virtual bool IsDefinedByLookup() { return IsLookupField(); }
  virtual bool IsLookupField() { return false; }

  // After the list's columns change: an index past them moves to the last.
  void CheckDisplayColumnIndex();
  // Brackets of the lookup data during which the editor does not change.
  void DisableChanging() { ++FLockCount; }
  void EnableChanging() { --FLockCount; }
  bool InGridDataChanged() const { return FInGridDataChanged; }

  Integer DisplayColumnIndex() { return GetDisplayColumnIndex(); }
  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool Value) { SetPopupAutoSize(Value); }
  Integer DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(Integer Value) { SetPopupHeight(Value); }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool Value) { FIncrementalFiltering = Value; }

 private:
  Integer FDisplayColumnIndex = 0;
  Integer FLockCount = 0;
  bool FInGridDataChanged = false;
  bool FIncrementalFiltering = true;
};

// Connects the editor's text to the list: keys are the list's record indexes.
class TcxCustomLookupEditLookupData : public TcxCustomTextEditLookupData {
  QV_CLASS(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)
 public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;

  // IcxTextEditLookupData
  bool CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight = 0, Integer AMaxWidth = 0) override;
  void CloseUp() override;
  void Deinitialize() override;
  void DropDown() override;
  void DroppedDown(const String& AFindStr) override;
  bool Find(const String& AText) override;
  TWinControl* GetActiveControl() override;
  Variant GetCurrentKey() override { return FLookupKey; }
  String GetDisplayText(const Variant& AKey) override;
  TSize GetVisualAreaPreferredSize(Integer AMaxHeight, Integer AWidth = 0) override;
  void Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) override;
  void Initialize(TWinControl* AVisualControlsParent) override;
  bool IsEmpty() override;
  bool IsMouseOverList(const TPoint& P) override;
  bool Locate(String& AText, String& ATail, bool ANext) override;
  void PositionVisualArea(const TRect& AClientRect) override;
  void PropertiesChanged() override {}
  void SelectItem() override;
  void SetCurrentKey(const Variant& AKey) override;
  void TextChanged() override;

  virtual void DoCurrentKeyChanged();
  virtual void SetCurrentKeyByRecordIndex(Integer ARecordIndex);
  virtual void SyncListWithCurrentKey();
  virtual void ListClick(TObject* Sender);
  virtual void ListCloseUp(TObject* Sender, bool AAccept);
  virtual void ListFocusedRowChanged(TObject* Sender) {}
  virtual bool IsFocusedRowSelected();
  // Whole-text locate in the display column: focused, current and selected when found.
  virtual bool LocateText(const String& AText);
  virtual void CancelIncrementalFiltering();
  virtual void SyncListSelection();
  // Typing into the editor: the list follows its text.
  virtual void UpdateListFromText();
  virtual void UpdateDropDownHeight();

  bool Visible() const { return FVisible; }
  TcxCustomLookupEditProperties* Properties() const;
  TcxCustomLookupEdit* Edit() const;

 protected:
  void DoSelectItem() override;
  // The current key, set by descendants that key records otherwise.
  Variant FLookupKey = Variant::Null();

 private:
  TcxCustomDataController* ListController() const;
  // The record becomes the current key; a new key is reported.
  void MakeRecordCurrent(Integer ARecordIndex);
  // The focused row becomes the only selected one, or none is.
  void SelectFocusedRow(bool ASelect);

  bool FVisible = false;
};

class TcxCustomLookupEdit : public TcxCustomComboBox {
  QV_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)
 public:
  explicit TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomLookupEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCustomLookupEditProperties::StaticClass(); }
  TcxCustomLookupEditProperties* Properties() const {
    return static_cast<TcxCustomLookupEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomLookupEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomLookupEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomLookupEditLookupData* LookupEditData() const {
    return static_cast<TcxCustomLookupEditLookupData*>(LookupData());
  }

  // The current key when the text is its display text; else the key of the
  // record with that text; else the null key.
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  // Places the open popup again after the list's height changed.
  void RepositionPopup();

 protected:
  TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  Variant ConvertDisplayTextToValue() override;
  void BeginPosting() override;
  void EndPosting() override;
  void HandleFocusEnter() override;
  void OpenPopup() override;
  void SynchronizeDisplayValue() override;
  bool HasExternalDataBinding() override { return false; }
  void BeforeRepositoryItemChange() override;
};

namespace cxLookupEdit {
void RegisterUnit();
}  // namespace cxLookupEdit
