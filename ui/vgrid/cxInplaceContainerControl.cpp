// The editing control: its parts and their order, update locks, layout
// changes, data-controller notices and the routing of window events.

#include "ui/vgrid/cxInplaceContainerControl.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxInplaceContainerData.h"
#include "ui/vgrid/cxInplaceContainerItems.h"

namespace {
// The count passed to TEnumInfo below must match the number of names here.
const char16_t* const kBorderStyleNames[] = {u"cxcbsNone", u"cxcbsDefault"};
const TEnumInfo ControlBorderStyleInfo{u"TcxControlBorderStyle", kBorderStyleNames, 2};

// The default stated here is the value the constructor sets. The two have to change together, or
// the published default no longer describes a new control.
constexpr TPropInfo ControlProps[] = {
    QV_PROP_ENUM(TcxEditingControl, BorderStyle, &ControlBorderStyleInfo, cxcbsDefault),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxEditingControl, TcxControl, ControlProps)
QV_CLASS_IMPL(TcxExtEditingControl, TcxEditingControl)

namespace cxInplaceContainer {

// While this is null, CreateDesignSelectionHelper makes no helper, even at design time.
TcxCustomDesignSelectionHelperClass DesignSelectionHelperClass = nullptr;

// Both ends belong to the range.
bool ValueInRange(Integer Value, Integer Min, Integer Max) { return Value >= Min && Value <= Max; }

// Returns true when Value was already in range and false when it had to be moved to the nearer
// end. For 0 to 9, a value of 12 becomes 9 and -3 becomes 0. With an empty range such as 0 to -1,
// a value of 0 becomes -1.
bool CorrectToRange(Integer& Value, Integer Min, Integer Max) {
  if (ValueInRange(Value, Min, Max)) return true;
  Value = Value < Min ? Min : Max;
  return false;
}

}  // namespace cxInplaceContainer

// ---- the class factories ------------------------------------------------------------------

TcxCustomControlControllerClass TcxEditingControl::GetControllerClass() const {
  // A factory passed to the constructor wins over the built-in one; the other getters follow the
  // same rule. The parts are made inside the base constructor, where an override in a derived
  // class would not be reached yet, so replacements have to arrive through FClassRefs.
  if (FClassRefs.ControllerClass) return FClassRefs.ControllerClass;
  return [](TcxEditingControl* AOwner) { return new TcxCustomControlController(AOwner); };
}

TcxCustomControlStylesClass TcxEditingControl::GetStylesClass() const {
  if (FClassRefs.StylesClass) return FClassRefs.StylesClass;
  return [](TcxEditingControl* AOwner) { return new TcxCustomControlStyles(AOwner); };
}

TcxCustomDataControllerClass TcxEditingControl::GetDataControllerClass() const {
  if (FClassRefs.DataControllerClass) return FClassRefs.DataControllerClass;
  // The stated return type turns the result into the base pointer, which the lambda needs to
  // convert to the factory's function type.
  return [](TcxEditingControl* AOwner) -> TcxCustomDataController* { return new TcxControlDataController(AOwner); };
}

TcxDragImageHelperClass TcxEditingControl::GetDragImageHelperClass() const {
  if (FClassRefs.DragImageHelperClass) return FClassRefs.DragImageHelperClass;
  return [](TcxEditingControl* AControl, const TPoint& ADragPos) { return new TcxDragImageHelper(AControl, ADragPos); };
}

TcxContainerStyle::TStyleFactory TcxEditingControl::GetEditStyleClass() const {
  // CreateSubObjects casts the result to TcxCustomEditStyle without a check, so a replacement
  // factory has to produce that type or a descendant.
  return FClassRefs.EditStyleClass ? FClassRefs.EditStyleClass : &TcxEditStyle::New;
}

TcxEditingControllerClass TcxEditingControl::GetEditingControllerClass() const {
  // The owner passed here is the controller, not the control; the hit-test controller is made the
  // same way.
  if (FClassRefs.EditingControllerClass) return FClassRefs.EditingControllerClass;
  return [](TcxCustomControlController* AOwner) { return new TcxEditingController(AOwner); };
}

TcxCustomHitTestControllerClass TcxEditingControl::GetHitTestControllerClass() const {
  if (FClassRefs.HitTestControllerClass) return FClassRefs.HitTestControllerClass;
  return [](TcxCustomControlController* AOwner) { return new TcxCustomHitTestController(AOwner); };
}

TcxHotTrackControllerClass TcxEditingControl::GetHotTrackControllerClass() const {
  if (FClassRefs.HotTrackControllerClass) return FClassRefs.HotTrackControllerClass;
  return [](TcxEditingControl* AOwner) { return new TcxHotTrackController(AOwner); };
}

TcxCustomControlViewInfoClass TcxEditingControl::GetViewInfoClass() const {
  if (FClassRefs.ViewInfoClass) return FClassRefs.ViewInfoClass;
  return [](TcxEditingControl* AOwner) { return new TcxCustomControlViewInfo(AOwner); };
}

TcxCustomControlPainterClass TcxEditingControl::GetPainterClass() const {
  if (FClassRefs.PainterClass) return FClassRefs.PainterClass;
  return [](TcxEditingControl* AOwner) { return new TcxCustomControlPainter(AOwner); };
}

// ---- creation and destruction ---------------------------------------------------------------

TcxEditingControl::TcxEditingControl(TComponent* AOwner) : TcxEditingControl(AOwner, TClassRefs{}) {}

TcxEditingControl::TcxEditingControl(TComponent* AOwner, const TClassRefs& AClassRefs)
    : TcxControl(AOwner), FClassRefs(AClassRefs) {
  // The factories are already stored in FClassRefs at this point, which the creation of the parts
  // relies on.
  CreateSubObjects();
  // Until this is set, font, bounds, parent and look changes coming from the base class do not
  // start a layout, since the parts may not exist yet.
  FSubClassesCreated = true;
  SetKeys(TcxKeys{kArrows, kChars});
  SetBorderStyle(cxcbsDefault);
  SetDragCursor(crDefault);
}

TcxEditingControl::~TcxEditingControl() { ReleaseParts(); }

// Runs twice for TcxExtEditingControl, once from its own destructor and once from the base
// destructor. The second run finds an empty item list and null parts, so the steps here must stay
// repeatable.
void TcxEditingControl::ReleaseParts() {
  Destroying();
  FreeDesignSelectionHelper();
  FreeDragImageHelper();
  // The control may be destroyed while the mouse is still inside it, before DoMouseLeave could end
  // the tracking.
  cxControls::EndMouseTracking(this);
  // The items outlive the control when their owner is another component:
  // they forget it rather than calling back into parts already gone.
  for (TcxCustomInplaceEditContainer* container : FContainerList) container->ControlDestroying();
  FContainerList.clear();
  DestroySubObjects();
}

// The order matters at the end: RecreateViewInfo uses the controller, so the view info is made
// after it. The styles, brush cache and edit style are in place before the controller is created.
void TcxEditingControl::CreateSubObjects() {
  FStyles.reset(GetStylesClass()(this));
  FBrushCache = std::make_unique<TcxBrushCache>();
  FEditStyle.reset(static_cast<TcxCustomEditStyle*>(GetEditStyleClass()(nullptr, true, nullptr, csNormal)));
  // The in-place editors' style takes its look from the control's own look and feel.
  FEditStyle->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FController.reset(GetControllerClass()(this));
  FDataController.reset(GetDataControllerClass()(this));
  RecreateViewInfo();
}

// Takes the parts down explicitly, view info first and styles last, instead of leaving it to the
// order of the fields. A reset pointer is null, which is what the checks of FController and
// FViewInfo in the event methods test.
void TcxEditingControl::DestroySubObjects() {
  FViewInfo.reset();
  FBrushCache.reset();
  FController.reset();
  FEditStyle.reset();
  FDataController.reset();
  FStyles.reset();
}

void TcxEditingControl::RecreateViewInfo() {
  if (FController) {
    // Editing is given up and the controller cleared before the old view info goes, so that
    // neither keeps hold of its cells.
    FController->EditingController()->SetEditingItem(nullptr);
    FController->Clear();
  }
  // The new painter paints as the old one did.
  const bool buffered = BufferedPaint();
  // The old view info is destroyed before its successor is created, so the two do not exist side
  // by side.
  FViewInfo.reset();
  FViewInfo.reset(GetViewInfoClass()(this));
  if (buffered) SetBufferedPaint(true);
}

// Does nothing at run time, when a helper already exists or when no helper class is installed, so
// it can be called after each window creation.
void TcxEditingControl::CreateDesignSelectionHelper() {
  if (IsDesigning() && !FDesignSelectionHelper && cxInplaceContainer::DesignSelectionHelperClass)
    FDesignSelectionHelper.reset(cxInplaceContainer::DesignSelectionHelperClass(this));
}

void TcxEditingControl::FreeDesignSelectionHelper() { FDesignSelectionHelper.reset(); }

void TcxEditingControl::FreeDragImageHelper() {
  // Another control's hook is not this one's to remove.
  if (cxInplaceContainer::DragImageHookControl() == this) cxInplaceContainer::ReleaseDragImageMouseHook();
  FDragHelper.reset();
}

// ---- updates and layout -----------------------------------------------------------------------

void TcxEditingControl::LockDataUpdate() {
  // Locks nest. A lock is closed either by UnlockDataUpdate, which asks for a layout, or by
  // CancelUpdate, which does not.
  ++FLockUpdate;
  FDataController->BeginUpdate();
}

void TcxEditingControl::UnlockDataUpdate() {
  // The data controller ends its update while the control is still locked, so a layout requested
  // by one of its notices in the meantime is only marked as due.
  FDataController->EndUpdate();
  --FLockUpdate;
  // With two locks open, the first unlock takes the count from 2 to 1: this step is skipped and
  // LayoutChanged merely marks the view dirty. The second reaches 0 and does the work.
  if (FLockUpdate == 0) BeforeLayoutChanged();
  LayoutChanged();
}

void TcxEditingControl::CancelUpdate() {
  FDataController->EndUpdate();
  --FLockUpdate;
}

// A control without a window handle counts as locked too, so no layout is calculated before the
// window exists.
bool TcxEditingControl::IsLocked() { return FLockUpdate != 0 || IsLoading() || IsDestroying() || !HandleAllocated(); }

void TcxEditingControl::LayoutChanged() {
  // Set before the lock test, so that a request made while locked is still recorded in the view
  // info.
  if (FViewInfo) FViewInfo->SetState(cvis_IsDirty, true);
  if (IsLocked()) return;
  // Counts layouts in progress, since the steps below can lead back here. A nested call raises the
  // count from 1 to 2 and leaves it at 1, skipping the final steps; the outer call reaches 0 and
  // performs them once.
  ++FChangesCount;
  FController->Reset();
  BeginUpdate();
  // Runs after CalculateViewInfo, also when that throws, so the lock and the count are restored in
  // either case.
  auto settle = ScopeExit([this] {
    FViewInfo->SetState(cvis_IsDirty, false);
    // Closes the lock without calling LayoutChanged, which would start the layout over again.
    CancelUpdate();
    SetInternalControlsBounds();
    UpdateScrollBars();
    if (--FChangesCount != 0) return;
    // The cells may have moved under a resting mouse, so the hit test is repeated against the new
    // layout before the editor is updated.
    FController->HitTestController()->ReCalculate();
    FController->EditingController()->PostEditUpdate();
    FIsLayoutChanged = true;
    AfterLayoutChanged();
    Invalidate();
  });
  CalculateViewInfo();
}

void TcxEditingControl::CalculateViewInfo() { FViewInfo->Calculate(); }

void TcxEditingControl::SizeChanged() {
  // A plain layout keeps the calculated styles. Marking them invalid first makes this the stronger
  // request, which font and look changes use as well.
  if (FViewInfo) FViewInfo->SetState(cvis_StyleInvalid, true);
  LayoutChanged();
}

TcxCustomControlPainter* TcxEditingControl::GetControlPainter() const {
  return FViewInfo ? FViewInfo->Painter() : nullptr;
}

// False as well when there is no view info and so no painter.
bool TcxEditingControl::BufferedPaint() const { return GetControlPainter() && GetControlPainter()->Buffered(); }

void TcxEditingControl::SetBufferedPaint(bool Value) {
  // Without a painter the value is dropped, not remembered for a later one.
  if (TcxCustomControlPainter* painter = GetControlPainter()) painter->SetBuffered(Value);
}

// ---- containers ---------------------------------------------------------------------------------

void TcxEditingControl::UpdateContainerIndexes() {
  // An item's index is its position in the list, so this has to follow each insertion and removal.
  for (size_t i = 0; i < FContainerList.size(); ++i) FContainerList[i]->FItemIndex = Integer(i);
}

void TcxEditingControl::AddItemContainer(TcxCustomInplaceEditContainer* AContainer) {
  // Declared first so that the layout comes last, after the data controller has heard of the item,
  // and also when a step throws.
  auto relayout = ScopeExit([this] { LayoutChanged(); });
  FContainerList.push_back(AContainer);
  // The item has its index before the data controller is told about it.
  UpdateContainerIndexes();
  FDataController->AddItem(AContainer);
}

void TcxEditingControl::RemoveItemContainer(TcxCustomInplaceEditContainer* AContainer) {
  auto relayout = ScopeExit([this] { LayoutChanged(); });
  auto it = std::find(FContainerList.begin(), FContainerList.end(), AContainer);
  if (it != FContainerList.end()) FContainerList.erase(it);
  // Nothing may keep pointing at the item: the focus, the editing and its
  // cells go with it, also while the control is locked.
  if (FController->GetEditingItem() == AContainer) FController->SetEditingItem(nullptr);
  if (FController->FocusedItem() == AContainer) FController->SetFocusedItem(nullptr);
  FController->EditingController()->ItemRemoved(AContainer);
  // Walks a copy, because RemoveEditCellViewInfo takes entries out of the list being searched.
  for (TcxEditCellViewInfo* cell : std::vector<TcxEditCellViewInfo*>(FViewInfo->EditCellViewInfoList()))
    if (cell->EditContainer() == AContainer) FViewInfo->RemoveEditCellViewInfo(cell);
  FDataController->RemoveItem(AContainer);
  // -1 marks an item that is in no list. The remaining items close up: after removing index 1 of
  // three, the former index 2 becomes 1.
  AContainer->FItemIndex = -1;
  UpdateContainerIndexes();
}

// ---- data-controller notices ------------------------------------------------------------------

void TcxEditingControl::HandleDataControllerUpdate(TcxUpdateControlInfo* AInfo) {
  // The kind of notice is told by its dynamic type and the first match wins, so a class derived
  // from one tested earlier would need its test placed before it. Null or an unknown kind matches
  // nothing and is ignored.
  if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) {
    HandleDataChanged();
  } else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) {
    HandleLayoutChanged();
  } else if (auto* focused = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo)) {
    FController->FocusedRecordChanged(focused->PrevFocusedRowIndex, focused->FocusedRowIndex);
    FController->Navigator()->Refresh();
  } else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
    HandleSelectionChanged(selection);
  } else if (auto* record = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) {
    FController->UpdateRecord(record->RecordIndex);
  }
}

void TcxEditingControl::HandleDataChanged() {
  // Keeps layouts requested by the items from running one by one; they only mark the view dirty
  // until the lock is released.
  ++FLockUpdate;
  auto unlock = ScopeExit([this] {
    --FLockUpdate;
    // An outer lock may still be open, in which case the refresh is left out here.
    if (!IsLocked()) FController->RefreshCells();
  });
  // The copy keeps the loop valid if an item's reaction changes FContainerList.
  for (TcxCustomInplaceEditContainer* container : std::vector<TcxCustomInplaceEditContainer*>(FContainerList))
    container->DataChanged();
}

void TcxEditingControl::HandleLayoutChanged() {
  // The open editor takes its value again before the cells are refreshed.
  FController->EditingController()->InitEditValue();
  FController->RefreshCells();
}

// ---- events -----------------------------------------------------------------------------------

void TcxEditingControl::FireEditChanged(TcxCustomInplaceEditContainer* AItem) {
  if (FOnEditChanged) FOnEditChanged(this, AItem);
}

void TcxEditingControl::FireEdited(TcxCustomInplaceEditContainer* AItem) {
  if (FOnEdited) FOnEdited(this, AItem);
}

bool TcxEditingControl::FireEditing(TcxCustomInplaceEditContainer* AItem) {
  // Editing is allowed unless a handler clears the flag.
  bool allow = true;
  if (FOnEditing) FOnEditing(this, AItem, allow);
  return allow;
}

void TcxEditingControl::FireEditValueChanged(TcxCustomInplaceEditContainer* AItem) {
  if (FOnEditValueChanged) FOnEditValueChanged(this, AItem);
}

void TcxEditingControl::FireInitEdit(TcxCustomInplaceEditContainer* AItem, TcxCustomEdit* AEdit) {
  if (FOnInitEdit) FOnInitEdit(this, AItem, AEdit);
}

// There is no default answer: a descendant has to override this, and HasDragImage uses the result
// without testing it for null.
IcxEditingControlOptions* TcxEditingControl::GetOptionsInterface() { AbstractError(); }

void TcxEditingControl::PostEditorValue() { FController->EditingController()->UpdateValue(); }

bool TcxEditingControl::HasDragImage() { return GetOptionsInterface()->GetOptionsBehavior()->DragDropText(); }

// ---- public framework operations --------------------------------------------------------------

void TcxEditingControl::BeginDragAndDrop() {
  FController->BeginDragAndDrop();
  TcxControl::BeginDragAndDrop();
}

bool TcxEditingControl::ExecuteAction(TBasicAction* Action) {
  // The data controller is asked only when the base class did not handle the action; UpdateAction
  // uses the same order.
  return TcxControl::ExecuteAction(Action) || (FDataController && FDataController->ExecuteAction(Action));
}

bool TcxEditingControl::UpdateAction(TBasicAction* Action) {
  return TcxControl::UpdateAction(Action) || (FDataController && FDataController->UpdateAction(Action));
}

void TcxEditingControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  FController->DoDragDrop(Source, X, Y);
  TcxControl::DragDrop(Source, X, Y);
}

// ---- framework steps ------------------------------------------------------------------------------

void TcxEditingControl::Loaded() {
  TcxControl::Loaded();
  FDataController->Loaded();
  // Items read with the control are told to finish loading here, in one
  // batch, rather than each relayouting the control later on its own.
  LockDataUpdate();
  {
    auto unlock = ScopeExit([this] { CancelUpdate(); });
    // Items no longer marked as loading are passed over, so they are not told a second time.
    for (TcxCustomInplaceEditContainer* container : std::vector<TcxCustomInplaceEditContainer*>(FContainerList))
      if (container->ComponentState().Contains(csLoading)) container->Loaded();
  }
  LayoutChanged();
  CreateDesignSelectionHelper();
}

void TcxEditingControl::WndProc(TMessage& Message) {
  // The controller sees the message before the control does and receives it by reference, so the
  // base class works with whatever it left there. There may be no controller yet, or no longer,
  // when a message arrives.
  if (FController) FController->WndProc(Message);
  TcxControl::WndProc(Message);
}

void TcxEditingControl::AlignControls(TControl* AControl, TRect& Rect) {
  // The in-place editor keeps the bounds the control gives it.
  if (dynamic_cast<TcxCustomEdit*>(AControl)) return;
  TcxControl::AlignControls(AControl, Rect);
}

void TcxEditingControl::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without these styles Windows does not repaint the whole window on each resize; LayoutChanged
  // invalidates the control itself.
  Params.WindowClass.style &= ~(CS_VREDRAW | CS_HREDRAW);
}

void TcxEditingControl::CreateWnd() {
  // The helper is tied to the window's lifetime: it is dropped before the window is created or
  // destroyed and made again once the new one exists.
  FreeDesignSelectionHelper();
  TcxControl::CreateWnd();
  CreateDesignSelectionHelper();
}

void TcxEditingControl::DestroyWnd() {
  FreeDesignSelectionHelper();
  TcxControl::DestroyWnd();
}

void TcxEditingControl::DoPaint() {
  FController->BeforePaint();
  // AfterPaint follows BeforePaint even when painting throws. The controller is tested again
  // because it may be gone by then.
  auto after = ScopeExit([this] {
    if (FController) FController->AfterPaint();
  });
  TcxControl::DoPaint();
  // Comes after the base class's painting, so the cells are drawn over it.
  if (TcxCustomControlPainter* painter = GetControlPainter()) painter->Paint();
}

void TcxEditingControl::DoExit() {
  if (FController) FController->HandleControlExit();
  TcxControl::DoExit();
}

void TcxEditingControl::DblClick() {
  FController->DblClick();
  TcxControl::DblClick();
}

void TcxEditingControl::KeyDown(Word& Key, TShiftState Shift) {
  // Lets code running during this key press see that Escape is cancelling a drag; the guard below
  // takes the mark back.
  FController->SetDragCancel(Key == VK_ESCAPE);
  // The base class runs key handlers that may destroy the control. The token outlives it and is
  // checked before members are touched again; the other key and mouse methods use it in the same
  // way.
  auto alive = AliveToken();
  auto clear = ScopeExit([this, alive] {
    if (*alive && FController) FController->SetDragCancel(false);
  });
  TcxControl::KeyDown(Key, Shift);
  // Key is passed by reference, so the controller sees it as the base class and its handlers left
  // it.
  if (*alive) FController->KeyDown(Key, Shift);
}

void TcxEditingControl::KeyPress(Char& Key) {
  auto alive = AliveToken();
  TcxControl::KeyPress(Key);
  if (*alive) FController->KeyPress(Key);
}

void TcxEditingControl::KeyUp(Word& Key, TShiftState Shift) {
  auto alive = AliveToken();
  TcxControl::KeyUp(Key, Shift);
  if (*alive) FController->KeyUp(Key, Shift);
}

void TcxEditingControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  FController->HideHint();
  // Hints stay locked while the button is down. MouseUp releases the lock, or DoEndDrag when the
  // press turned into a drag.
  FController->SetLockShowHint(true);
  FController->BeforeMouseDown(Button, Shift, X, Y);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!*alive) return;
  // Determined afresh, since the base class's handling may have changed the layout since the
  // press.
  FController->HitTestController()->RecalculateOnMouseEvent(X, Y, Shift);
  // When closing the editor failed, the click is not passed on and so cannot move the focus away
  // from the rejected value.
  if (!FController->EditingController()->IsErrorOnEditExit()) FController->DoMouseDown(Button, Shift, X, Y);
}

void TcxEditingControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  TcxControl::MouseMove(Shift, X, Y);
  if (!*alive) return;
  FController->HitTestController()->RecalculateOnMouseEvent(X, Y, Shift);
  // While a drag-and-drop operation runs, it handles the movement and the controller's ordinary
  // tracking rests.
  if (DragAndDropState() == ddsNone) FController->DoMouseMove(Shift, X, Y);
}

void TcxEditingControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  FController->HitTestController()->RecalculateOnMouseEvent(X, Y, Shift);
  // During drag and drop the base class handles the release before the controller does; otherwise
  // the controller comes first. Either call may destroy the control, so the token is tested
  // between them and after them.
  if (DragAndDropState() != ddsNone) {
    TcxControl::MouseUp(Button, Shift, X, Y);
    if (!*alive) return;
    FController->DoMouseUp(Button, Shift, X, Y);
  } else {
    FController->DoMouseUp(Button, Shift, X, Y);
    if (!*alive) return;
    TcxControl::MouseUp(Button, Shift, X, Y);
  }
  if (!*alive) return;
  FController->PostCheckEditAtHitPoint();
  FController->SetLockShowHint(false);
}

void TcxEditingControl::BeginAutoDrag() {
  auto alive = AliveToken();
  FController->HideHint();
  // The value typed so far stays: a drag is no reason to lose it.
  if (FController->EditingController()->IsEditing()) FController->EditingController()->HideEdit(true);
  // Hiding the editor stores its value, which can run handlers that destroy the control.
  if (!*alive) return;
  BeginDrag(false, Mouse ? Mouse->DragThreshold() : -1);
}

void TcxEditingControl::DoStartDrag(TDragObject*& DragObject) {
  // Uses the point where the button went down, not the current position, so the drag concerns the
  // item that was pressed.
  FController->HitTestController()->SetHitPoint(FDragPos);
  FController->BeforeStartDrag();
  TcxControl::DoStartDrag(DragObject);
  FController->DoStartDrag(DragObject);
  // Removes what an earlier drag left behind, and the hook with it, before a new helper may take
  // its place.
  FreeDragImageHelper();
  if (!HasDragImage()) return;
  FDragHelper.reset(GetDragImageHelperClass()(this, FDragPos));
  // Installed last, when the helper that draws the image exists.
  cxInplaceContainer::SetDragImageMouseHook(this);
}

void TcxEditingControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  // Accept already holds the base class's answer, and the controller has the last word on it.
  FController->DoDragOver(Source, X, Y, State, Accept);
}

void TcxEditingControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  FController->DoEndDrag(Target, X, Y);
  TcxControl::DoEndDrag(Target, X, Y);
  // Undoes the lock taken in MouseDown.
  FController->SetLockShowHint(false);
  FController->PostCheckEditAtHitPoint();
  FreeDragImageHelper();
  FDragPos = TPoint{};
}

void TcxEditingControl::WMCancelMode(TMessage& Message) {
  auto alive = AliveToken();
  // Marks the loss of the mouse as a cancelled drag while the base class handles it, just as
  // KeyDown does for Escape.
  FController->SetDragCancel(true);
  auto clear = ScopeExit([this, alive] {
    if (*alive && FController) FController->SetDragCancel(false);
  });
  TcxControl::WMCancelMode(Message);
}

void TcxEditingControl::WMSetCursor(TMessage& Message) {
  if (IsDesigning() && DragAndDropState() == ddsNone) {
    const TPoint p = ScreenToClient(cxControls::ReadCursorPosition());
    TcxCustomHitTestController* hitTest = FController->HitTestController();
    // Asks as if the left button were pressed: where the control would take a design-time click,
    // it also shows its own cursor.
    if (hitTest->AllowDesignMouseEvents(p.X, p.Y, TShiftState{ssLeft})) {
      ::SetCursor(Screen->Cursors(hitTest->GetCurrentCursor()));
      // Reports the message as handled, so the base class does not set another cursor.
      Message.Result = 1;
      return;
    }
  }
  TcxControl::WMSetCursor(Message);
}

// ---- the library control's steps -------------------------------------------------------------

void TcxEditingControl::AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) {
  // Recorded before the base class continues, because the drag methods later read this point.
  FDragPos = TPoint{X, Y};
  TcxControl::AfterMouseDown(AButton, X, Y);
}

TCursor TcxEditingControl::GetCursorAt(Integer X, Integer Y) {
  const TCursor cursor = FController ? FController->GetCursor(X, Y) : crDefault;
  // crDefault from the controller means that it has no preference, and the base class decides.
  return cursor != crDefault ? cursor : TcxControl::GetCursorAt(X, Y);
}

bool TcxEditingControl::GetIsFocused() {
  // While an in-place editor holds the focus, the control counts as focused too.
  return TcxControl::GetIsFocused() || (FController && FController->GetEditFocused());
}

TScrollStyle TcxEditingControl::GetMouseWheelScrollKind() {
  const TScrollStyle kind = TcxControl::GetMouseWheelScrollKind();
  // The base class's answer stands unless it names no direction; only then is the controller
  // asked.
  if (kind != TScrollStyle::ssNone || !FController) return kind;
  return FController->GetMouseWheelScrollKind();
}

void TcxEditingControl::SetInternalControlsParent() {
  TcxControl::SetInternalControlsParent();
  if (FSubClassesCreated) LayoutChanged();
}

void TcxEditingControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  bool hidden = false;
  if (FController && FController->IsEditing()) {
    // The editor is closed with its value kept before the look changes, and the flag remembers to
    // open it again.
    FController->EditingController()->HideEdit(true);
    hidden = true;
  }
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  if (!FSubClassesCreated) return;
  BeginUpdate();
  // Runs after the items have updated their properties: the styles are marked invalid, the lock is
  // released, and then the editor returns on the focused item.
  auto settle = ScopeExit([this, hidden] {
    SizeChanged();
    EndUpdate();
    if (hidden) FController->EditingController()->ShowEdit(FController->FocusedItem());
  });
  for (TcxCustomInplaceEditContainer* container : std::vector<TcxCustomInplaceEditContainer*>(FContainerList))
    container->UpdateProperties();
}

void TcxEditingControl::InitScrollBarsParameters() {
  if (FController) FController->InitScrollBarsParameters();
}

bool TcxEditingControl::NeedsScrollPositionCheck(TScrollBarKind AKind) {
  return FController && FController->NeedsScrollPositionCheck(AKind);
}

void TcxEditingControl::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  // Pending editor changes are settled before the content moves beneath it.
  FController->EditingController()->PostEditUpdate();
  FController->Scroll(AScrollBarKind, AScrollCode, AScrollPos);
}

TcxDragAndDropObjectClass TcxEditingControl::GetDragAndDropObjectClass() {
  return FController ? FController->GetDragAndDropObjectClass() : nullptr;
}

void TcxEditingControl::FocusChanged() {
  auto alive = AliveToken();
  TcxControl::FocusChanged();
  // Handlers of the focus change may have destroyed the control, and during destruction the
  // controller is no longer told.
  if (*alive && !IsDestroying() && FController) FController->HandleFocusChanged();
}

void TcxEditingControl::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  cxControls::BeginMouseTracking(this, GetBounds(), this);
  if (FController) FController->HandleMouseEnter();
}

void TcxEditingControl::DoMouseLeave(TControl* AControl) {
  // Tracking ends before the controller and the base class react, the reverse of the order in
  // DoMouseEnter's last steps.
  cxControls::EndMouseTracking(this);
  if (FController) FController->HandleMouseLeave();
  TcxControl::DoMouseLeave(AControl);
}

void TcxEditingControl::BoundsChanged() {
  // The new bounds are laid out before the base class goes on with its own reaction.
  if (FSubClassesCreated) LayoutChanged();
  TcxControl::BoundsChanged();
}

bool TcxEditingControl::CanDrag(Integer X, Integer Y) { return FController && FController->AllowsDragStart(X, Y); }

void TcxEditingControl::CancelMouseOperations() {
  TcxControl::CancelMouseOperations();
  if (FController) FController->HandleCancelMouseOperations();
}

void TcxEditingControl::FontChanged() {
  TcxControl::FontChanged();
  // The calculated styles depend on the font, so they are invalidated along with the layout.
  if (FSubClassesCreated) SizeChanged();
}

bool TcxEditingControl::GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) {
  return FController && FController->HitTestController()->AllowDesignMouseEvents(X, Y, Shift);
}

bool TcxEditingControl::MayFocus() {
  // The base class and the controller must both agree; a missing controller is no objection.
  return TcxControl::MayFocus() && (!FController || FController->MayFocusControl());
}

void TcxEditingControl::DoDragAndDrop(const TPoint& P, bool& Accepted) {
  TcxControl::DoDragAndDrop(P, Accepted);
  FController->DragAndDrop(P, Accepted);
}

void TcxEditingControl::EndDragAndDrop(bool Accepted) {
  TcxControl::EndDragAndDrop(Accepted);
  FController->EndDragAndDrop(Accepted);
  // The press point belongs to the finished operation and is cleared, as after an ordinary drag.
  FDragPos = TPoint{};
}

bool TcxEditingControl::StartDragAndDrop(const TPoint& P) {
  // The controller alone decides whether the operation starts; a refusal leaves a visible hint
  // where it is.
  if (!FController->StartDragAndDrop(P)) return false;
  FController->HideHint();
  return true;
}

// ---- the extended control -------------------------------------------------------------------

TcxExtEditingControl::TcxExtEditingControl(TComponent* AOwner)
    : TcxExtEditingControl(AOwner, TClassRefs{}, TOptionsClassRefs{}) {}

TcxExtEditingControl::TcxExtEditingControl(TComponent* AOwner, const TClassRefs& AClassRefs,
                                           const TOptionsClassRefs& AOptionsClassRefs)
    : TcxEditingControl(AOwner, AClassRefs), FOptionsClassRefs(AOptionsClassRefs) {
  // Nothing of the base's parts reads an option while it is made, so the
  // options may follow them.
  FOptionsBehavior.reset(GetOptionsBehaviorClass()(this));
  FOptionsData.reset(GetOptionsDataClass()(this));
  FOptionsView.reset(GetOptionsViewClass()(this));
}

TcxExtEditingControl::~TcxExtEditingControl() {
  // The base's parts go first: they may read the options until then.
  ReleaseParts();
  FOptionsBehavior.reset();
  FOptionsData.reset();
  FOptionsView.reset();
}

TcxControlOptionsBehaviorClass TcxExtEditingControl::GetOptionsBehaviorClass() const {
  // Works like the factories of the base class: a class given to the constructor replaces the
  // built-in one.
  if (FOptionsClassRefs.OptionsBehaviorClass) return FOptionsClassRefs.OptionsBehaviorClass;
  return [](TcxEditingControl* AOwner) { return new TcxControlOptionsBehavior(AOwner); };
}

TcxControlOptionsDataClass TcxExtEditingControl::GetOptionsDataClass() const {
  if (FOptionsClassRefs.OptionsDataClass) return FOptionsClassRefs.OptionsDataClass;
  return [](TcxEditingControl* AOwner) { return new TcxControlOptionsData(AOwner); };
}

TcxControlOptionsViewClass TcxExtEditingControl::GetOptionsViewClass() const {
  if (FOptionsClassRefs.OptionsViewClass) return FOptionsClassRefs.OptionsViewClass;
  return [](TcxEditingControl* AOwner) { return new TcxControlOptionsView(AOwner); };
}

// Passes Value to Assign and keeps its own object, so the control does not take ownership of Value
// and pointers to the options stay valid.
void TcxExtEditingControl::SetOptionsData(TcxControlOptionsData* Value) { FOptionsData->Assign(Value); }

Integer TcxExtEditingControl::GetHintHidePause() { return FOptionsBehavior->HintHidePause(); }
