// The control controller with its focus pair, the hit test, the cell
// navigator, the hot-track controller and the editing controller.

#include "ui/vgrid/cxInplaceContainerController.h"

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerItems.h"
#include "ui/vgrid/cxInplaceContainerViewInfo.h"

QV_CLASS_IMPL(TcxHotTrackController, TObject)
QV_CLASS_IMPL(TcxCustomHitTestController, TObject)
QV_CLASS_IMPL(TcxCustomCellNavigator, TObject)
QV_CLASS_IMPL(TcxEditingController, TObject)
QV_CLASS_IMPL(TcxCustomControlController, TObject)

namespace {
IcxEditingControlOptions* OptionsOf(TcxEditingControl* AControl) { return AControl->GetOptionsInterface(); }
}  // namespace

namespace cxInplaceContainer {
void ApplyHotTrackAtPoint(TObject* AElement, const TPoint& P) {
  if (auto* element = dynamic_cast<IcxHotTrackElement*>(AElement)) element->UpdateHotTrackState(P);
}
}  // namespace cxInplaceContainer

// ---- hints and hot tracking ---------------------------------------------------------------

void TcxInplaceContainerHintHelper::AddHintWindowMargins(TRect& R) {
  TcxControlHintHelper::AddHintWindowMargins(R);
  if (!FController->IsNeedOffsetHint) return;
  TSize cursor{};
  cxGraphics::MeasureCursorExtent(cursor);
  R.Top += cursor.cy;
  R.Bottom += cursor.cy;
}

Integer TcxInplaceContainerHintHelper::GetHintHidePause() { return FController->Control()->GetHintHidePause(); }

TWinControl* TcxInplaceContainerHintHelper::GetOwnerControl() { return FController->Control(); }

TcxHotTrackController::TcxHotTrackController(TcxEditingControl* AControl)
    : FControl(AControl), FHintHelper(std::make_unique<TcxInplaceContainerHintHelper>(this)) {}

TcxHotTrackController::~TcxHotTrackController() = default;

void TcxHotTrackController::Clear() {
  PrevHitPoint = {-1, -1};
  PrevElement = nullptr;
}

void TcxHotTrackController::CancelHint() { FHintHelper->CancelHint(); }

void TcxHotTrackController::ElementDestroying(TObject* AElement) {
  if (AElement != PrevElement && AElement != HintElement) return;
  if (AElement == PrevElement) PrevElement = nullptr;
  if (AElement == HintElement) {
    CancelHint();
    HintElement = nullptr;
  }
  SetHotElement(nullptr, {-1, -1});
}

void TcxHotTrackController::SetHotElement(TObject* AElement, const TPoint& P) {
  if (FControl->IsLocked()) {
    Clear();
    return;
  }
  auto settle = ScopeExit([&] {
    PrevHitPoint = P;
    PrevElement = AElement;
    if (AElement != HintElement) CancelHint();
    CheckHint();
  });
  if (AElement != PrevElement) {
    HintElement = PrevElement;
    cxInplaceContainer::ApplyHotTrackAtPoint(PrevElement, {-1, -1});
    cxInplaceContainer::ApplyHotTrackAtPoint(AElement, P);
  } else if (P != PrevHitPoint) {
    cxInplaceContainer::ApplyHotTrackAtPoint(AElement, P);
  }
}

bool TcxHotTrackController::CanShowHint() {
  TcxCustomControlController* controller = FControl->Controller();
  if (!FShowHint || !controller || !controller->CanShowHint()) return false;
  if (TCustomForm* form = GetParentForm(FControl))
    if (!Application->Active() || !(form->Active() || form->FormStyle() == fsMDIForm)) return false;
  if (FControl->IsDesigning() || FControl->Dragging() || FControl->DragAndDropState() != ddsNone) return false;
  if (controller->IsEditing() && PrevElement && PrevElement == controller->GetEditingCellViewInfo()) return false;
  if (!FControl->HandleAllocated() || !IsWindowVisible(FControl->Handle())) return false;
  return cxControls::FindFrameworkControl(WindowFromPoint(cxControls::ReadCursorPosition())) == FControl;
}

void TcxHotTrackController::CheckHint() {
  auto* element = dynamic_cast<IcxHotTrackElement*>(PrevElement);
  if (!element || !CanShowHint()) return;
  IsNeedOffsetHint = false;
  String text;
  bool multiLine = false;
  TRect textRect{};
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  auto dormant = ScopeExit([canvas] { canvas->Dormant(); });
  bool show = element->IsNeedHint(canvas, PrevHitPoint, text, multiLine, textRect, IsNeedOffsetHint);
  TRect area = element->GetHintBounds();
  if (!show) textRect = cxGeometry::OffsetRectBy(area, 2, 2);
  FControl->GetCellHint(PrevElement, text, show);
  if (!show) return;
  HintElement = PrevElement;
  const TRect client = FControl->ClientBounds();
  const TRect margins{textRect.Left - area.Left, textRect.Top - area.Top, area.Right - textRect.Right,
                      area.Bottom - textRect.Bottom};
  cxGeometry::IntersectRects(area, area, client);
  cxGeometry::IntersectRects(textRect, textRect,
                             cxGeometry::InflateRectBy(client, -margins.Left, -margins.Top, -margins.Right,
                                                       -margins.Bottom));
  FHintHelper->ShowHint(area, textRect, text, multiLine, PrevElement, canvas->Font());
}

// ---- hit test ------------------------------------------------------------------------------

TcxCustomHitTestController::TcxCustomHitTestController(TcxCustomControlController* AOwner) : FController(AOwner) {}

bool TcxCustomHitTestController::AllowDesignMouseEvents(Integer X, Integer Y, TShiftState AShift) {
  RecalculateOnMouseEvent(X, Y, AShift);
  return false;
}

bool TcxCustomHitTestController::CanShowHint(TObject* AItem) {
  IcxEditingControlOptions* options = OptionsOf(FController->EditingControl());
  return options->GetOptionsBehavior()->CellHints();
}

TcxEditCellViewInfo* TcxCustomHitTestController::EditCellViewInfo() const {
  return dynamic_cast<TcxEditCellViewInfo*>(FHitTestItem);
}

void TcxCustomHitTestController::ReCalculate() { ReCalculate(FHitPoint); }

void TcxCustomHitTestController::ReCalculate(const TPoint& APoint) {
  ClearHitState();
  TcxEditingControl* control = FController->EditingControl();
  if (control->IsLocked()) return;
  FHitPoint = APoint;
  control->ViewInfo()->ValidateDirty();
  DoCalculate();
}

void TcxCustomHitTestController::RecalculateOnMouseEvent(Integer X, Integer Y, TShiftState AShift) {
  FShift = AShift;
  MarkMouseEvent(true);
  auto unmark = ScopeExit([this] { MarkMouseEvent(false); });
  ReCalculate(TPoint{X, Y});
}

void TcxCustomHitTestController::DoCalculate() {
  TObject* found = nullptr;
  for (TcxEditCellViewInfo* cell : FController->EditingControl()->ViewInfo()->EditCellViewInfoList())
    if (cell->ItemVisible && cxGeometry::IsPointInRect(cell->ClipRect, FHitPoint.X, FHitPoint.Y)) {
      found = cell;
      break;
    }
  SetHitTestItem(found);
}

void TcxCustomHitTestController::SetHitTestItem(TObject* AItem) {
  TObject* prev = FHitTestItem;
  FHitTestItem = AItem;
  if (GetHasCode(echc_IsMouseEvent)) {
    TcxHotTrackController* hotTrack = FController->HotTrackController();
    hotTrack->SetShowHint(CanShowHint(AItem));
    hotTrack->SetHotElement(AItem, FHitPoint);
  }
  if (prev != AItem) HitTestItemChanged(prev);
}

void TcxCustomHitTestController::CheckDestroyingItem(TObject* AItem) {
  if (AItem == FHitTestItem) {
    FHitTestItem = nullptr;
    ClearHitState();
  }
  FController->HotTrackController()->ElementDestroying(AItem);
}

void TcxCustomHitTestController::SetHasCode(TcxHitCode AMask, bool Value) {
  if (GetHasCode(AMask) == Value) return;
  const TcxHitCode prev = FHitState;
  if (Value)
    FHitState |= AMask;
  else
    FHitState &= ~AMask;
  HitStateChanged(prev);
}

void TcxCustomHitTestController::ClearHitState() { FHitState &= echc_IsMouseEvent; }

void TcxCustomHitTestController::MarkMouseEvent(bool Value) {
  if (Value)
    FHitState |= echc_IsMouseEvent;
  else
    FHitState &= ~echc_IsMouseEvent;
}

// ---- cell navigator ------------------------------------------------------------------------

TcxCustomDataController* TcxCustomCellNavigator::DataController() const { return FController->DataController(); }

void TcxCustomCellNavigator::DoKeyPress(Char& Key) {
  if (FEatKeyPress) {
    FEatKeyPress = false;
    return;
  }
  KeyPress(Key);
}

void TcxCustomCellNavigator::CalcNextRow(bool, Integer&, Integer&) { AbstractError(); }
TcxCustomInplaceEditContainer* TcxCustomCellNavigator::GetCellContainer(Integer, Integer) { AbstractError(); }
Integer TcxCustomCellNavigator::GetCount(Integer) { AbstractError(); }
void TcxCustomCellNavigator::Init(Integer&, Integer&, Integer&) { AbstractError(); }
void TcxCustomCellNavigator::SetFocusCell(Integer, Integer, TShiftState) { AbstractError(); }

// ---- editing controller ----------------------------------------------------------------------

TcxEditingController::TcxEditingController(TcxCustomControlController* AController)
    : FController(AController),
      FEditList(std::make_unique<TcxInplaceEditList>(AController->EditingControl())) {}

TcxEditingController::~TcxEditingController() { StopEditShowingTimer(); }

TcxEditingControl* TcxEditingController::EditingControl() const { return FController->EditingControl(); }

bool TcxEditingController::IsDragging() {
  TcxEditingControl* control = EditingControl();
  return control->Dragging() || control->DragAndDropState() == ddsInProcess;
}

void TcxEditingController::SetEditingItem(TcxCustomInplaceEditContainer* Value) {
  if (Value == FEditingItem || FEditingItemSetting) return;
  FEditingItemSetting = true;
  auto done = ScopeExit([this] { FEditingItemSetting = false; });
  if (Value) {
    if (!Value->IsEditable() || !EditingControl()->FireEditing(Value)) return;
    Value->SetFocused(true);
  }
  HideEdit(false);
  FEditingItem = Value;
  if (!FEditingItem) return;
  {
    auto drop = ScopeFail([this] { FEditingItem = nullptr; });
    ShowEdit(Value);
  }
  if (!FEditPreparing && !FEdit) FEditingItem = nullptr;
}

void TcxEditingController::ShowEdit(TcxCustomInplaceEditContainer* AItem) {
  if (!AItem) AItem = FController->FocusedItem();
  PrepareEdit(AItem, false);
}

void TcxEditingController::ShowEdit(TcxCustomInplaceEditContainer* AItem, Char) { PrepareEdit(AItem, false); }

void TcxEditingController::ShowEdit(TcxCustomInplaceEditContainer* AItem, TShiftState, Integer, Integer) {
  PrepareEdit(AItem, true);
}

bool TcxEditingController::PrepareEdit(TcxCustomInplaceEditContainer* AItem, bool) {
  FController->CancelCheckEdit();
  // No editor is made here yet: the answer is always that none is to be activated.
  return false;
}

void TcxEditingController::HideEdit(bool Accept) {
  FController->CancelCheckEdit();
  CancelEditUpdate();
  StopEditShowingTimer();
  TcxEditingControl* control = EditingControl();
  if (FEditHiding || !IsEditing() || control->IsDestroying()) return;
  FEditHiding = true;
  auto done = ScopeExit([this, control] {
    FEditHiding = false;
    if (control->ViewInfo() && control->ViewInfo()->GetState(cvis_IsDirty)) control->LayoutChanged();
  });
  TcxCustomInplaceEditContainer* item = FEditingItem;
  if (!control->IsDestroying()) control->FireEdited(item);
  SetEditingItem(nullptr);
  FController->RefreshEditedCell(item);
  FIsErrorOnEditExit = false;
}

void TcxEditingController::RemoveEdit(TcxCustomEditProperties* AProperties) {
  if (AProperties && AProperties == GetEditingProperties()) SetEditingItem(nullptr);
  FEditList->RemoveItem(AProperties);
}

void TcxEditingController::CheckEditUpdate() {
  if (FEditUpdateNeeded) UpdateEditPosition();
}

void TcxEditingController::UpdateEditPosition() {
  FEditUpdateNeeded = false;
  if (!IsEditing() || !FEdit) return;
}

void TcxEditingController::InitEditValue() {
  if (!CanInitEditValue()) return;
}

void TcxEditingController::UpdateValue() {
  if (!IsEditing() || !FEdit) return;
}

void TcxEditingController::StartEditShowingTimer(TcxCustomInplaceEditContainer* AItem) {
  StopEditShowingTimer();
  FEditShowingTimerItem = AItem;
  FEditShowingTimer = std::make_unique<TcxTimer>(nullptr);
  FEditShowingTimer->SetInterval(cxControls::GetDoubleClickInterval());
  FEditShowingTimer->SetOnTimer(TNotifyEvent(this, &TcxEditingController::HandleEditShowingTimer));
  FEditShowingTimer->SetEnabled(true);
}

void TcxEditingController::StopEditShowingTimer() { FEditShowingTimer.reset(); }

void TcxEditingController::HandleEditShowingTimer(TObject*) {
  TcxCustomInplaceEditContainer* item = FEditShowingTimerItem;
  StopEditShowingTimer();
  if (item) item->SetEditing(true);
  FController->SetEditingBeforeDrag(IsEditing());
}

TcxCustomEditProperties* TcxEditingController::GetEditingProperties() {
  if (!IsEditing() || EditingControl()->IsDestroying()) return nullptr;
  TcxEditCellViewInfo* cell = FController->GetFocusedCellViewInfo(FEditingItem);
  const Integer record = cell ? cell->RecordIndex() : FController->FocusedRecordIndex();
  TcxCustomEditProperties* properties = FEditingItem->GetEditPropertiesFor(record);
  FEditingItem->GetEditingPropertiesFor(record, properties);
  return properties;
}

void TcxEditingController::MoveEditOutOfSight() {
  if (!IsEditing() || !FEdit) return;
}

bool TcxEditingController::CanRemoveEditFocus() { return !IsEditing() || !FEdit || FEditHiding; }

bool TcxEditingController::CanInitEditValue() { return IsEditing() && FEdit && !FEditHiding && !FInitiatingEditing; }

bool TcxEditingController::CanHideEditOnExit() {
  return !FController->GetAlwaysShowEditor() || EditingControl()->Focused();
}

bool TcxEditingController::NeedsHideOnRecordChange() {
  if (!FController->GetAlwaysShowEditor()) return true;
  TcxEditingControl* control = EditingControl();
  return (FEditingItem && FEditingItem->OnGetEditProperties()) || control->OnEditing() || control->OnInitEdit();
}

// ---- control controller --------------------------------------------------------------------

TcxCustomControlController::TcxCustomControlController(TcxEditingControl* AOwner,
                                                       TcxCustomCellNavigatorClass ANavigatorClass)
    : FEditingControl(AOwner) {
  FEditingController.reset(AOwner->GetEditingControllerClass()(this));
  FHitTestController.reset(AOwner->GetHitTestControllerClass()(this));
  FHotTrackController.reset(AOwner->GetHotTrackControllerClass()(AOwner));
  FNavigator.reset(ANavigatorClass ? ANavigatorClass(this) : new TcxCustomCellNavigator(this));
}

TcxCustomControlController::~TcxCustomControlController() {
  FNavigator.reset();
  FEditingController.reset();
  FHotTrackController.reset();
  FHitTestController.reset();
}

TcxCustomDataController* TcxCustomControlController::DataController() const {
  return FEditingControl->DataController();
}

bool TcxCustomControlController::IsEditing() const { return FEditingController->IsEditing(); }

TcxCustomInplaceEditContainer* TcxCustomControlController::GetEditingItem() const {
  return FEditingController->EditingItem();
}

void TcxCustomControlController::SetEditingItem(TcxCustomInplaceEditContainer* Value) {
  FEditingController->SetEditingItem(Value);
}

void TcxCustomControlController::Clear() {
  FHitTestController->ClearHitState();
  FHotTrackController->Clear();
}

void TcxCustomControlController::Reset() {
  FEditingController->PostEditUpdate();
  FHitTestController->ClearHitState();
  FHitTestController->ResetHitTestItem();
  FHotTrackController->Clear();
}

void TcxCustomControlController::ClearHitTestItem() {
  FHitTestController->ResetHitTestItem();
  FHotTrackController->SetHotElement(nullptr, FHitTestController->HitPoint());
}

void TcxCustomControlController::HandleMouseEnter() { FHitTestController->ReCalculate(); }

void TcxCustomControlController::HandleMouseLeave() {
  HideHint();
  FHitTestController->MarkMouseEvent(true);
  auto unmark = ScopeExit([this] { FHitTestController->MarkMouseEvent(false); });
  FHitTestController->ResetHitTestItem();
  FHotTrackController->SetHotElement(nullptr, FHitTestController->HitPoint());
}

void TcxCustomControlController::BeforeMouseDown(TMouseButton, TShiftState, Integer, Integer) {
  FEditingBeforeDrag = IsEditing();
}

void TcxCustomControlController::BeforePaint() { FEditingController->CheckEditUpdate(); }

void TcxCustomControlController::AfterPaint() { ProcessCheckEditPost(); }

void TcxCustomControlController::BehaviorChanged() {
  if (TcxCustomControlViewInfo* viewInfo = FEditingControl->ViewInfo()) viewInfo->RefreshSelectionParams();
}

bool TcxCustomControlController::CanShowHint() {
  return !FLockShowHint && !FEditingController->IsEditShowingTimerRunning();
}

void TcxCustomControlController::HideHint() { FHotTrackController->CancelHint(); }

void TcxCustomControlController::DoEditDblClick(TObject*) { FEditingControl->DblClick(); }

void TcxCustomControlController::DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  MouseDown(Button, Shift, X, Y);
}

void TcxCustomControlController::DoMouseMove(TShiftState Shift, Integer X, Integer Y) {
  MouseMove(Shift, X, Y);
  FHitTestController->RecalculateOnMouseEvent(X, Y, Shift);
}

void TcxCustomControlController::DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  MouseUp(Button, Shift, X, Y);
}

TcxEditCellViewInfo* TcxCustomControlController::GetEditingCellViewInfo() {
  return GetFocusedCellViewInfo(GetEditingItem());
}

TcxEditCellViewInfo* TcxCustomControlController::GetFocusedCellViewInfo(TcxCustomInplaceEditContainer*) {
  AbstractError();
}

void TcxCustomControlController::MakeFocusedItemVisible() { AbstractError(); }
void TcxCustomControlController::MakeFocusedRecordVisible() { AbstractError(); }

Integer TcxCustomControlController::GetFocusedRecordIndex() { return DataController()->FocusedRecordIndex(); }

bool TcxCustomControlController::GetEditFocused() {
  TcxCustomEdit* edit = FEditingController->Edit();
  return edit && edit->Focused();
}

// Edit checks: requested while the focus settles, run after the next paint.
void TcxCustomControlController::PostCheckEdit() {
  if (FAllowCheckEdit) FCheckEditNeeded = true;
}

void TcxCustomControlController::ProcessCheckEditPost() {
  if (FCheckEditNeeded) CheckEdit();
}

void TcxCustomControlController::CheckEdit() {
  CancelCheckEdit();
  if (FAllowCheckEdit && GetAlwaysShowEditor()) FEditingController->ShowEdit(nullptr);
}

void TcxCustomControlController::PostCheckEditAtHitPoint() {
  if (!IsEditing() && (GetImmediateEditor() || GetAlwaysShowEditor()) &&
      FEditingControl->DragAndDropState() == ddsNone && FHitTestController->IsItemEditCell())
    PostCheckEdit();
}

// Focusing a record and an item.
void TcxCustomControlController::SetFocusedRecordItem(Integer ARecordIndex, TcxCustomInplaceEditContainer* AItem) {
  FEditingController->HideEdit(true);
  FAllowCheckEdit = false;
  auto settle = ScopeExit([this] {
    FAllowCheckEdit = true;
    CheckEdit();
    FDisableCellsRefresh = false;
  });
  FDisableCellsRefresh = ARecordIndex == FocusedRecordIndex();
  SetFocusedRecordIndex(ARecordIndex);
  FDisableCellsRefresh = FDisableCellsRefresh && AItem == FFocusedItem;
  SetFocusedItem(AItem);
}

void TcxCustomControlController::SetFocusedRecordIndex(Integer Value) {
  TcxCustomDataController* data = DataController();
  if (!cxInplaceContainer::ValueInRange(Value, 0, data->GetRecordCount() - 1)) return;
  if (!CanFocusRecord(Value) || !data->ChangeFocusedRowIndex(data->GetRowIndexByRecordIndex(Value, true))) return;
  if (Value == FocusedRecordIndex()) MakeFocusedRecordVisible();
}

void TcxCustomControlController::SetFocusedItem(TcxCustomInplaceEditContainer* Value) {
  FEditingController->HideEdit(true);
  if (Value && !Value->IsFocusable()) return;
  if (Value != FFocusedItem) {
    TcxCustomInplaceEditContainer* prev = FFocusedItem;
    if (prev && !FEditingController->EditingItemSetting()) FEditingController->HideEdit(true);
    FFocusedItem = Value;
    FocusedItemChanged(prev);
  } else if (Value) {
    MakeFocusedItemVisible();
  }
  PostCheckEdit();
}

void TcxCustomControlController::FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem) {
  if (FEditingControl->IsLoading() || FEditingControl->IsDestroying()) return;
  CancelIncSearching();
  MakeFocusedItemVisible();
  if (APrevFocusedItem != FFocusedItem && !FDisableCellsRefresh) {
    if (APrevFocusedItem)
      if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(APrevFocusedItem)) cell->Refresh(false);
    if (FFocusedItem)
      if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(FFocusedItem)) cell->Refresh(false);
  }
  FNavigator->Refresh();
}

void TcxCustomControlController::FocusedRecordChanged(Integer, Integer) {
  if (FEditingController->NeedsHideOnRecordChange()) FEditingController->HideEdit(true);
  CheckEdit();
  FEditingController->InitEditValue();
}

void TcxCustomControlController::RefreshEditedCell(TcxCustomInplaceEditContainer* AItem) {
  if (FDisableCellsRefresh || !AItem) return;
  if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(AItem))
    if (cell->Refresh(true)) FEditingControl->LayoutChanged();
}

void TcxCustomControlController::RefreshCells() {
  bool changed = false;
  {
    ++FEditingControl->FLockUpdate;
    auto unlock = ScopeExit([this] { --FEditingControl->FLockUpdate; });
    for (Integer i = 0; i < FEditingControl->ContainerCount() && !changed; ++i)
      if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(FEditingControl->Containers(i)))
        changed = cell->Refresh(true);
  }
  if (changed && !FEditingControl->IsLocked()) {
    FEditingControl->BeforeLayoutChanged();
    FEditingControl->LayoutChanged();
  }
}

void TcxCustomControlController::RefreshEditValue() { FEditingController->InitEditValue(); }

// Options.
bool TcxCustomControlController::GetAlwaysShowEditor() {
  return OptionsOf(FEditingControl)->GetOptionsBehavior()->AlwaysShowEditor();
}

bool TcxCustomControlController::GetCancelEditingOnExit() {
  if (!OptionsOf(FEditingControl)->GetOptionsData()->CancelOnExit()) return false;
  const TcxDataControllerEditState state = DataController()->EditState();
  return state.Contains(dceInsert) && !state.Contains(dceChanging) && !state.Contains(dceModified);
}

bool TcxCustomControlController::GetFocusCellOnCycle() {
  return OptionsOf(FEditingControl)->GetOptionsBehavior()->FocusCellOnCycle();
}

bool TcxCustomControlController::GetGoToNextCellOnEnter() {
  return OptionsOf(FEditingControl)->GetOptionsBehavior()->GoToNextCellOnEnter();
}

bool TcxCustomControlController::GetGoToNextCellOnTab() {
  return OptionsOf(FEditingControl)->GetOptionsBehavior()->GoToNextCellOnTab();
}

bool TcxCustomControlController::GetImmediateEditor() {
  TcxControlOptionsBehavior* behavior = OptionsOf(FEditingControl)->GetOptionsBehavior();
  return (behavior->ImmediateEditor() || behavior->AlwaysShowEditor()) && FEditingControl->DragMode() == dmManual;
}

// Drags.
void TcxCustomControlController::BeginDragAndDrop() { FEditingController->HideEdit(true); }

void TcxCustomControlController::DoDragOver(TObject*, Integer, Integer, TDragState, bool&) {
  FEditingController->HideEdit(true);
}

void TcxCustomControlController::DoEndDrag(TObject*, Integer X, Integer Y) {
  FHitTestController->ReCalculate(TPoint{X, Y});
  if (FEditingBeforeDrag || GetAlwaysShowEditor()) FEditingController->ShowEdit(FFocusedItem);
}

void TcxCustomControlController::EndDragAndDrop(bool) {
  if (FEditingControl->DragAndDropState() == ddsNone) CheckEdit();
}

void TcxCustomControlController::WndProc(TMessage& Message) {
  if (Message.Msg == WM_IME_STARTCOMPOSITION) FEditingController->ShowEdit(nullptr);
}

void TcxCustomControlController::SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax,
                                                  Integer AStep, Integer APage, Integer APos, bool AAllowShow,
                                                  bool AAllowHide) {
  FEditingControl->SetScrollBarInfo(AScrollBarKind, AMin, AMax, AStep, APage, APos, AAllowShow, AAllowHide);
}

// Incremental search through the data controller's search object.
bool TcxCustomControlController::IsIncSearching() { return DataController()->Search()->Searching(); }

String TcxCustomControlController::GetIncSearchText() { return DataController()->Search()->SearchText(); }

TcxCustomInplaceEditContainer* TcxCustomControlController::GetIncSearchingItem() {
  if (!IsIncSearching()) return nullptr;
  const Integer index = DataController()->Search()->ItemIndex();
  return cxInplaceContainer::ValueInRange(index, 0, FEditingControl->ContainerCount() - 1)
             ? FEditingControl->Containers(index)
             : nullptr;
}

TcxCustomInplaceEditContainer* TcxCustomControlController::GetIncSearchItem() {
  TcxControlOptionsBehavior* behavior = OptionsOf(FEditingControl)->GetOptionsBehavior();
  if (behavior->IncSearch() && behavior->IncSearchItem()) return behavior->IncSearchItem();
  return FFocusedItem;
}

void TcxCustomControlController::CancelIncSearching() {
  TcxCustomInplaceEditContainer* item = GetIncSearchItem();
  DataController()->Search()->Cancel();
  if (item)
    if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(item)) cell->Refresh(true);
}

void TcxCustomControlController::SearchLocate(TcxCustomInplaceEditContainer* AItem, const String& AText) {
  DataController()->Search()->Locate(AItem->ItemIndex(), AText);
}

void TcxCustomControlController::SearchLocateNext(TcxCustomInplaceEditContainer*, bool AForward) {
  DataController()->Search()->LocateNext(AForward);
}
