#pragma once
// The keyboard, mouse and focus logic of an editing control: the control
// controller with its focus pair (record, item), the hit test over the edit
// cells, the cell navigator, the hot-track controller with its cell hints,
// and the editing controller that decides when the in-place editor exists.

#include <memory>

#include "ui/controlbase/cxControlsControl.h"
#include "ui/controlbase/cxControlsHints.h"

class TcxEditingControl;
class TcxCustomInplaceEditContainer;
class TcxCustomDataController;
class TcxEditCellViewInfo;
class TcxCustomControlController;
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxInplaceEditList;
class TcxTimer;
class TcxHotTrackController;
class TcxCustomDesignSelectionHelper;

// A 64-bit set of hit bits; bit 0 marks a mouse event being processed, the
// others belong to descendants.
using TcxHitCode = UInt64;
constexpr TcxHitCode echc_IsMouseEvent = 1;

// An element under the mouse that tracks its hot state and may show a hint.
class IcxHotTrackElement {
 public:
  virtual ~IcxHotTrackElement() = default;
  virtual TRect GetHintBounds() = 0;
  virtual bool IsNeedHint(TcxCanvas* ACanvas, const TPoint& P, String& AText, bool& AIsMultiLine, TRect& ATextRect,
                          bool& IsNeedOffsetHint) = 0;
  virtual void UpdateHotTrackState(const TPoint& P) = 0;
};

namespace cxInplaceContainer {
// The element's hot-track update for P, when it tracks one.
void ApplyHotTrackAtPoint(TObject* AElement, const TPoint& P);
}  // namespace cxInplaceContainer

class TcxInplaceContainerHintHelper : public TcxControlHintHelper {
 public:
  explicit TcxInplaceContainerHintHelper(TcxHotTrackController* AController) : FController(AController) {}

 protected:
  void AddHintWindowMargins(TRect& R) override;
  Integer GetHintHidePause() override;
  TWinControl* GetOwnerControl() override;

 private:
  TcxHotTrackController* FController;
};

// Tracks the element under the mouse and the hint shown for one.
class TcxHotTrackController : public TObject {
  QV_CLASS(TcxHotTrackController, TObject)
 public:
  explicit TcxHotTrackController(TcxEditingControl* AControl);
  ~TcxHotTrackController() override;
  void CancelHint();
  void Clear();
  void ElementDestroying(TObject* AElement);
  void SetHotElement(TObject* AElement, const TPoint& P);
  virtual bool CanShowHint();

  TcxEditingControl* Control() const { return FControl; }
  TcxInplaceContainerHintHelper* HintHelper() const { return FHintHelper.get(); }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  TObject* HintElement = nullptr;
  bool IsNeedOffsetHint = false;
  TPoint PrevHitPoint{-1, -1};
  TObject* PrevElement = nullptr;

 protected:
  virtual void CheckHint();

 private:
  TcxEditingControl* FControl;
  std::unique_ptr<TcxInplaceContainerHintHelper> FHintHelper;
  bool FShowHint = false;
};
using TcxHotTrackControllerClass = TcxHotTrackController* (*)(TcxEditingControl*);

// Finds the cell under a point.
class TcxCustomHitTestController : public TObject {
  QV_CLASS(TcxCustomHitTestController, TObject)
 public:
  explicit TcxCustomHitTestController(TcxCustomControlController* AOwner);

  virtual bool AllowDesignMouseEvents(Integer X, Integer Y, TShiftState AShift);
  virtual bool CanShowHint(TObject* AItem);
  virtual TCursor GetCurrentCursor() { return crDefault; }

  // Again at the stored point.
  void ReCalculate();
  // Clears the hit bits; nothing more while the control is locked.
  void ReCalculate(const TPoint& APoint);
  void RecalculateOnMouseEvent(Integer X, Integer Y, TShiftState AShift);
  void CheckDestroyingItem(TObject* AItem);
  bool GetHasCode(TcxHitCode AMask) const { return (FHitState & AMask) != 0; }
  void SetHasCode(TcxHitCode AMask, bool Value);
  // Also what a descendant found with the bits: nothing stays of an old point.
  virtual void ClearHitState();
  void MarkMouseEvent(bool Value);
  // Forgets the item without telling anyone.
  void ResetHitTestItem() { FHitTestItem = nullptr; }

  TcxCustomControlController* Controller() const { return FController; }
  TcxEditCellViewInfo* EditCellViewInfo() const;
  bool IsItemEditCell() const { return EditCellViewInfo() != nullptr; }
  const TPoint& HitPoint() const { return FHitPoint; }
  void SetHitPoint(const TPoint& Value) { ReCalculate(Value); }
  Integer HitX() const { return FHitPoint.X; }
  void SetHitX(Integer Value) { ReCalculate(TPoint{Value, FHitPoint.Y}); }
  Integer HitY() const { return FHitPoint.Y; }
  void SetHitY(Integer Value) { ReCalculate(TPoint{FHitPoint.X, Value}); }
  TcxHitCode HitState() const { return FHitState; }
  TObject* HitTestItem() const { return FHitTestItem; }
  TShiftState Shift() const { return FShift; }

 protected:
  virtual void DoCalculate();
  virtual void HitStateChanged(TcxHitCode APrevState) {}
  virtual void HitTestItemChanged(TObject* APrevHitTestItem) {}
  void SetHitTestItem(TObject* AItem);

  TcxCustomControlController* FController;
  TPoint FHitPoint{-1, -1};
  TObject* FHitTestItem = nullptr;
  TShiftState FShift;
  TcxHitCode FHitState = 0;
};
using TcxCustomHitTestControllerClass = TcxCustomHitTestController* (*)(TcxCustomControlController*);

// Moves the focus from cell to cell; a concrete control knows its rows.
class TcxCustomCellNavigator : public TObject {
  QV_CLASS(TcxCustomCellNavigator, TObject)
 public:
  explicit TcxCustomCellNavigator(TcxCustomControlController* AController) : FController(AController) {}

  // The item found from the cell in the direction, nil when none; ACellIndex
  // and ARowIndex hold where the search ended.
  virtual TcxCustomInplaceEditContainer* FindFocusableCell(bool AForward, bool ANextRow, Integer& ACellIndex,
                                                           Integer& ARowIndex);
  // A concrete control's rows and cells.
  virtual void CalcNextRow(bool AForward, Integer& ARowIndex, Integer& ACellIndex);
  // Nil outside the row.
  virtual TcxCustomInplaceEditContainer* GetCellContainer(Integer ARowIndex, Integer ACellIndex);
  virtual Integer GetCount(Integer ARowIndex);
  virtual void Init(Integer& ARowIndex, Integer& ACellIndex, Integer& ARowCount);
  virtual bool MayFocusedEmptyRow(Integer ARowIndex) { return false; }
  virtual void SetFocusCell(Integer ARowIndex, Integer ACellIndex, TShiftState AShift);
  // A swallowed key press is ignored once.
  virtual void DoKeyPress(Char& Key);
  // True when the focus moved.
  virtual bool FocusNextCell(bool AForward, bool ANextRow, TShiftState AShift);
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void Refresh() {}

  TcxCustomControlController* Controller() const { return FController; }
  TcxCustomDataController* DataController() const;
  bool EatKeyPress() const { return FEatKeyPress; }
  void SetEatKeyPress(bool Value) { FEatKeyPress = Value; }
  bool DownOnEnter() const { return FDownOnEnter; }
  bool DownOnTab() const { return FDownOnTab; }

 protected:
  TcxCustomControlController* FController;
  bool FEatKeyPress = false;
  bool FDownOnEnter = false;
  bool FDownOnTab = false;
  Integer RowCount = 0;
};
using TcxCustomCellNavigatorClass = TcxCustomCellNavigator* (*)(TcxCustomControlController*);

// Decides when the in-place editor exists, over which cell it sits, which
// properties it uses, and how its value and events flow back into the
// control. At most one editor exists: that of the editing item in the
// focused record; editors come from the control's in-place edit list.
class TcxEditingController : public TObject {
  QV_CLASS(TcxEditingController, TObject)
 public:
  explicit TcxEditingController(TcxCustomControlController* AController);
  ~TcxEditingController() override;

  // Nil: the focused item.
  void ShowEdit(TcxCustomInplaceEditContainer* AItem = nullptr);
  void ShowEdit(TcxCustomInplaceEditContainer* AItem, Char Key);
  // The press at (X, Y) in the control is replayed into the editor.
  void ShowEdit(TcxCustomInplaceEditContainer* AItem, TShiftState AShift, Integer X, Integer Y);
  virtual void HideEdit(bool Accept);
  virtual void RemoveEdit(TcxCustomEditProperties* AProperties);
  void PostEditUpdate() { FEditUpdateNeeded = true; }
  void CheckEditUpdate();
  void CancelEditUpdate() { FEditUpdateNeeded = false; }
  void InitEditValue();
  // A modified editor's value goes into the editing item; an invalid one raises.
  void UpdateValue();
  void StartEditShowingTimer(TcxCustomInplaceEditContainer* AItem);
  void StopEditShowingTimer();
  // An item that goes is shown by no timer that waits for it.
  void ItemRemoved(TcxCustomInplaceEditContainer* AItem);
  TcxCustomEditProperties* GetEditingProperties();

  virtual void MoveEditOutOfSight();
  virtual void ResetEditPlacement() { FIsEditPlaced = false; }
  virtual bool CanRemoveEditFocus();
  virtual bool CanInitEditValue();
  virtual bool CanHideEditOnExit();
  virtual bool NeedsHideOnRecordChange();

  TcxCustomControlController* Controller() const { return FController; }
  TcxEditingControl* EditingControl() const;
  TcxCustomEdit* Edit() const { return FEdit; }
  TcxCustomInplaceEditContainer* EditingItem() const { return FEditingItem; }
  void SetEditingItem(TcxCustomInplaceEditContainer* Value);
  bool EditingItemSetting() const { return FEditingItemSetting; }
  bool EditHiding() const { return FEditHiding; }
  bool EditPreparing() const { return FEditPreparing; }
  bool EditUpdateNeeded() const { return FEditUpdateNeeded; }
  bool IsEditPlaced() const { return FIsEditPlaced; }
  bool IsEditShowingTimerRunning() const { return FEditShowingTimer != nullptr; }
  bool IsErrorOnEditExit() const { return FIsErrorOnEditExit; }
  bool IsDragging();
  bool IsEditing() const { return FEditingItem != nullptr; }
  TcxInplaceEditList* EditList() const { return FEditList.get(); }

 protected:
  virtual void AssignEditEvents();
  virtual void UnassignEditEvents();
  virtual void InitEdit();
  // True: the caller activates the editor.
  virtual bool PrepareEdit(TcxCustomInplaceEditContainer* AItem, bool AIsMouseEvent);
  virtual void HandleEditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void HandleEditChanged(TObject* Sender);
  virtual void HandleEditDblClick(TObject* Sender);
  virtual void HandleEditEditing(TObject* Sender, bool& CanEdit);
  virtual void HandleEditEnter(TObject* Sender);
  virtual void HandleEditExit(TObject* Sender);
  virtual void HandleEditFocusChanged(TObject* Sender);
  virtual void HandleEditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void HandleEditKeyPress(TObject* Sender, Char& Key);
  virtual void HandleEditKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void HandleEditPostEditValue(TObject* Sender);
  virtual void HandleEditValueChanged(TObject* Sender);
  virtual void UpdateEditPosition();
  void PlaceEdit();
  void ReleaseEdit();

  TcxCustomControlController* FController;
  TcxCustomEdit* FEdit = nullptr;
  bool FEditHiding = false;
  TcxCustomInplaceEditContainer* FEditingItem = nullptr;
  bool FEditingItemSetting = false;
  std::unique_ptr<TcxInplaceEditList> FEditList;
  bool FEditPreparing = false;
  std::unique_ptr<TcxTimer> FEditShowingTimer;
  TcxCustomInplaceEditContainer* FEditShowingTimerItem = nullptr;
  bool FEditUpdateNeeded = false;
  bool FInitiatingEditing = false;
  bool FIsEditPlaced = false;
  bool FIsErrorOnEditExit = false;
  TNotifyEvent FPrevEditOnChange;
  TNotifyEvent FPrevEditOnEditValueChanged;

 private:
  void HandleEditShowingTimer(TObject* Sender);
  // Runs the activation with the item's edit data, which the item keeps.
  template <class F>
  void ActivateEdit(TcxCustomInplaceEditContainer* AItem, F AActivate);
};
using TcxEditingControllerClass = TcxEditingController* (*)(TcxCustomControlController*);

// The keyboard, mouse and focus logic of a control. The keys, the mouse
// buttons and the focus reach it through the control; a concrete control
// answers which cell of an item is focused and how the focus is made visible.
class TcxCustomControlController : public TObject {
  QV_CLASS(TcxCustomControlController, TObject)
 public:
  // ANavigatorClass nil: the base navigator.
  explicit TcxCustomControlController(TcxEditingControl* AOwner, TcxCustomCellNavigatorClass ANavigatorClass = nullptr);
  ~TcxCustomControlController() override;

  // Mouse entering and leaving, painting, drags.
  virtual void HandleMouseEnter();
  virtual void HandleMouseLeave();
  virtual void HandleCancelMouseOperations() { HandleFocusChanged(); }
  virtual void AfterPaint();
  virtual void BeforeEditKeyDown(Word& Key, TShiftState Shift) {}
  virtual void BeforeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void BeforePaint();
  virtual void BeforeShowEdit() {}
  virtual void BehaviorChanged();
  virtual bool CanHandleDeleteRecordKey() { return false; }
  virtual bool CanFocusRecord(Integer ARecordIndex) { return true; }
  virtual bool CanShowHint();
  virtual void CheckEdit();
  virtual void DoEditDblClick(TObject* Sender);
  virtual void DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void DoMouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void DoNextPage(bool AForward, TShiftState Shift) {}
  virtual TcxEditCellViewInfo* GetEditingCellViewInfo();
  virtual bool GetFocused() { return FFocused; }
  virtual TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AEditContainer);
  virtual Integer GetFocusedRecordIndex();
  virtual bool IsRowSizing() { return false; }
  virtual void FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem);
  virtual void FocusedRecordChanged(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex);
  virtual bool GetEditFocused();
  virtual void HideHint();
  virtual Word ProcessIncSearchKey(Word Key, TShiftState Shift);
  virtual bool PostsImmediately() { return false; }
  // Keys typed into the editor that the controller handles as its own.
  virtual bool HandlesKeyItself(Word Key, TShiftState Shift);
  virtual void RefreshEditedCell(TcxCustomInplaceEditContainer* AItem);
  virtual void RefreshCells();
  virtual void SetFocused(bool Value) { FFocused = Value; }
  virtual void SetFocusedItem(TcxCustomInplaceEditContainer* Value);
  virtual void SetFocusedRecordIndex(Integer Value);
  virtual bool GetAlwaysShowEditor();
  virtual bool GetCancelEditingOnExit();
  virtual bool GetFocusCellOnCycle();
  virtual bool GetGoToNextCellOnEnter();
  virtual bool GetGoToNextCellOnTab();
  virtual bool GetImmediateEditor();
  virtual void BeforeStartDrag() {}
  virtual bool AllowsDragStart(Integer X, Integer Y) { return false; }
  virtual void DoDragDrop(TObject* Source, Integer X, Integer Y) {}
  virtual void DoDragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
  virtual TcxDragAndDropObjectClass GetDragAndDropObjectClass() { return nullptr; }
  virtual TcxCustomCellNavigatorClass GetNavigatorClass() { return nullptr; }
  virtual void DoStartDrag(TDragObject*& DragObject) {}
  virtual TScrollStyle GetMouseWheelScrollKind() { return TScrollStyle::ssNone; }
  virtual bool NeedsScrollPositionCheck(TScrollBarKind AKind) { return false; }
  virtual void HandleControlExit();
  // False keeps the focus in an editor whose value does not validate.
  virtual bool MayFocusControl();
  virtual void HandleFocusChanged();
  virtual void RestoreControlFocus();
  virtual void CancelIncSearching();
  virtual TcxCustomInplaceEditContainer* GetIncSearchingItem();
  virtual String GetIncSearchText();
  virtual bool IsIncSearching();
  virtual void SearchLocate(TcxCustomInplaceEditContainer* AItem, const String& AText);
  virtual void SearchLocateNext(TcxCustomInplaceEditContainer* AItem, bool AForward);
  virtual void RefreshEditValue();
  // The data controller's notice that a record changed.
  virtual void UpdateRecord(Integer ARecordIndex) { RefreshEditValue(); }
  virtual void ClearHitTestItem();
  virtual void Clear();
  virtual void ControlFocusChanged();
  virtual void DblClick() {}
  virtual TCursor GetCursor(Integer X, Integer Y) { return crDefault; }
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift) {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {}
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y) {}
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {}
  virtual void WndProc(TMessage& Message);
  virtual void BeginDragAndDrop();
  virtual void DragAndDrop(const TPoint& P, bool& Accepted) {}
  virtual void EndDragAndDrop(bool Accepted);
  virtual bool StartDragAndDrop(const TPoint& P) { return false; }
  virtual void InitScrollBarsParameters() {}
  virtual void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {}
  virtual void SetFocusedRecordItem(Integer ARecordIndex, TcxCustomInplaceEditContainer* AItem);
  virtual void MakeFocusedItemVisible();
  virtual void MakeFocusedRecordVisible();

  // Called when the view info is rebuilt or freed.
  void Reset();
  void PostCheckEdit();
  void PostCheckEditAtHitPoint();
  void ProcessCheckEditPost();
  void CancelCheckEdit() { FCheckEditNeeded = false; }
  TcxCustomInplaceEditContainer* GetIncSearchItem();
  void SetIncSearchText(const String& AText);
  void SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                        Integer APos, bool AAllowShow, bool AAllowHide);

  TcxEditingControl* EditingControl() const { return FEditingControl; }
  TcxCustomDataController* DataController() const;
  bool Focused() { return GetFocused(); }
  TcxCustomInplaceEditContainer* FocusedItem() const { return FFocusedItem; }
  Integer FocusedRecordIndex() { return GetFocusedRecordIndex(); }
  bool IsDblClick() const { return FIsDblClick; }
  bool IsEditing() const;
  TcxEditingController* EditingController() const { return FEditingController.get(); }
  TcxCustomHitTestController* HitTestController() const { return FHitTestController.get(); }
  TcxHotTrackController* HotTrackController() const { return FHotTrackController.get(); }
  TcxCustomCellNavigator* Navigator() const { return FNavigator.get(); }
  // The control's form-designer selection; nil outside a designer.
  TcxCustomDesignSelectionHelper* GetDesignSelectionHelper() const;
  TcxCustomInplaceEditContainer* GetEditingItem() const;
  void SetEditingItem(TcxCustomInplaceEditContainer* Value);

  bool AllowCheckEdit() const { return FAllowCheckEdit; }
  bool BlockRecordKeyboardHandling() const { return FBlockRecordKeyboardHandling; }
  void SetBlockRecordKeyboardHandling(bool Value) { FBlockRecordKeyboardHandling = Value; }
  bool CheckEditNeeded() const { return FCheckEditNeeded; }
  bool DisableCellsRefresh() const { return FDisableCellsRefresh; }
  bool DragCancel() const { return FDragCancel; }
  void SetDragCancel(bool Value) { FDragCancel = Value; }
  TObject* DragItem() const { return FDragItem; }
  void SetDragItem(TObject* Value) { FDragItem = Value; }
  bool EatKeyPress() const { return FEatKeyPress; }
  void SetEatKeyPress(bool Value) { FEatKeyPress = Value; }
  bool EditingBeforeDrag() const { return FEditingBeforeDrag; }
  void SetEditingBeforeDrag(bool Value) { FEditingBeforeDrag = Value; }
  bool LockShowHint() const { return FLockShowHint; }
  void SetLockShowHint(bool Value) { FLockShowHint = Value; }
  bool WasFocusedBeforeClick() const { return FWasFocusedBeforeClick; }

 protected:
  friend class TcxEditingController;
  bool FAllowCheckEdit = true;
  bool FBlockRecordKeyboardHandling = false;
  bool FCheckEditNeeded = false;
  bool FDisableCellsRefresh = false;
  bool FDragCancel = false;
  TObject* FDragItem = nullptr;
  bool FEatKeyPress = false;
  bool FEditingBeforeDrag = false;
  std::unique_ptr<TcxEditingController> FEditingController;
  TcxEditingControl* FEditingControl;
  bool FFocused = false;
  TcxCustomInplaceEditContainer* FFocusedItem = nullptr;
  std::unique_ptr<TcxCustomHitTestController> FHitTestController;
  std::unique_ptr<TcxHotTrackController> FHotTrackController;
  bool FIsDblClick = false;
  bool FIsHandleTabStop = false;
  bool FLockShowHint = false;
  std::unique_ptr<TcxCustomCellNavigator> FNavigator;
  bool FWasFocusedBeforeClick = false;
};
using TcxCustomControlControllerClass = TcxCustomControlController* (*)(TcxEditingControl*);
