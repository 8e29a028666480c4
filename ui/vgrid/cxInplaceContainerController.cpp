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

// Turns the mouse, key, focus and drag events of an editing control into a focused record and
// item, a hot-tracked cell and an open in-place editor. The hit test finds the cell under the
// mouse and hands it to hot tracking, while the control controller moves the focus and asks the
// editing controller for an editor. An editor is made ready in PrepareEdit and goes away through
// HideEdit, which can first post its value. These steps call handlers that may lead back into
// them, so flags such as FEditPreparing, FEditHiding and FEditingItemSetting stop re-entry.
// Placement and editor checks requested meanwhile are kept as flags and served around the next
// paint.
QV_CLASS_IMPL(TcxHotTrackController, TObject)
QV_CLASS_IMPL(TcxCustomHitTestController, TObject)
QV_CLASS_IMPL(TcxCustomCellNavigator, TObject)
QV_CLASS_IMPL(TcxEditingController, TObject)
QV_CLASS_IMPL(TcxCustomControlController, TObject)

namespace {
IcxEditingControlOptions* OptionsOf(TcxEditingControl* AControl) { return AControl->GetOptionsInterface(); }
}  // namespace

namespace cxInplaceContainer {
// Null and elements without the hot-track interface are skipped by the cast, so callers pass the
// previous or the new element unchecked. The point {-1, -1} tells an element that the mouse has
// left it.
void ApplyHotTrackAtPoint(TObject* AElement, const TPoint& P) {
  if (auto* element = dynamic_cast<IcxHotTrackElement*>(AElement)) element->UpdateHotTrackState(P);
}
}  // namespace cxInplaceContainer

// ---- hints and hot tracking ---------------------------------------------------------------

void TcxInplaceContainerHintHelper::AddHintWindowMargins(TRect& R) {
  TcxControlHintHelper::AddHintWindowMargins(R);
  // The flag is set by CheckHint for the element whose hint is about to show. Top and bottom move
  // together, so the height is kept: with a cursor 20 high, a hint from 100 to 118 goes to 120 to
  // 138.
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

// Forgets the element without telling it that the mouse has left. SetHotElement with null is the
// way that tells it.
void TcxHotTrackController::Clear() {
  PrevHitPoint = {-1, -1};
  PrevElement = nullptr;
}

void TcxHotTrackController::CancelHint() { FHintHelper->CancelHint(); }

// Both pointers to the dying element are cleared before SetHotElement runs, because that method
// calls into PrevElement. If the element was just the owner of the hint, the hot element is a live
// one and gets its leave call as usual.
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
  // A locked control may be rebuilding its cells, so the previous element is forgotten rather than
  // called.
  if (FControl->IsLocked()) {
    Clear();
    return;
  }
  // Runs on the way out, after the comparisons below have used the old element and point.
  // CheckHint comes last because it reads the PrevElement and PrevHitPoint set here.
  auto settle = ScopeExit([&] {
    PrevHitPoint = P;
    PrevElement = AElement;
    if (AElement != HintElement) CancelHint();
    CheckHint();
  });
  // Going from cell A to cell B at (40, 12), A is sent (-1, -1) and B is sent (40, 12).
  // HintElement becomes A, which differs from B, so the guard cancels A's hint, and CheckHint may
  // then make B the hint's owner. An unchanged element is told again when the point has moved.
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
  // The application has to be active in either case, but an MDI frame form passes without being
  // the active form itself.
  if (TCustomForm* form = GetParentForm(FControl))
    if (!Application->Active() || !(form->Active() || form->FormStyle() == fsMDIForm)) return false;
  if (FControl->IsDesigning() || FControl->Dragging() || FControl->DragAndDropState() != ddsNone) return false;
  // The open editor covers this cell, so a hint for the cell's text would lie over what the user
  // is typing.
  if (controller->IsEditing() && PrevElement && PrevElement == controller->GetEditingCellViewInfo()) return false;
  if (!FControl->HandleAllocated() || !IsWindowVisible(FControl->Handle())) return false;
  // The window under the cursor has to belong to this control. Another window lying over it, or a
  // child control with its own window, fails the test.
  return cxControls::FindFrameworkControl(WindowFromPoint(cxControls::ReadCursorPosition())) == FControl;
}

// Asks the hot element whether it needs a hint, lets the control have its say through GetCellHint,
// and then clips both rectangles to the client area. IsNeedOffsetHint is reset first, since the
// hint helper reads it later for the margins.
void TcxHotTrackController::CheckHint() {
  auto* element = dynamic_cast<IcxHotTrackElement*>(PrevElement);
  if (!element || !CanShowHint()) return;
  IsNeedOffsetHint = false;
  String text;
  bool multiLine = false;
  TRect textRect{};
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  // The canvas is shared, so it is put to rest on each way out, the early return included. On the
  // last path this comes after ShowHint has been given the canvas font.
  auto dormant = ScopeExit([canvas] { canvas->Dormant(); });
  bool show = element->IsNeedHint(canvas, PrevHitPoint, text, multiLine, textRect, IsNeedOffsetHint);
  TRect area = element->GetHintBounds();
  // An element that needs no hint has no text rectangle to offer. This one, two pixels into the
  // hint bounds, serves if GetCellHint turns the hint on after all.
  if (!show) textRect = cxGeometry::OffsetRectBy(area, 2, 2);
  FControl->GetCellHint(PrevElement, text, show);
  if (!show) return;
  HintElement = PrevElement;
  const TRect client = FControl->ClientBounds();
  // The margins are taken before the area is clipped, so the text keeps its distance from the
  // edges. Horizontally, with an area of 10 to 110, text of 12 to 108 and a client of 0 to 100,
  // both margins are 2; the area becomes 10 to 100 and the text 12 to 98.
  const TRect margins{textRect.Left - area.Left, textRect.Top - area.Top, area.Right - textRect.Right,
                      area.Bottom - textRect.Bottom};
  cxGeometry::IntersectRects(area, area, client);
  cxGeometry::IntersectRects(
      textRect, textRect,
      cxGeometry::InflateRectBy(client, -margins.Left, -margins.Top, -margins.Right, -margins.Bottom));
  FHintHelper->ShowHint(area, textRect, text, multiLine, PrevElement, canvas->Font());
}

// ---- hit test ------------------------------------------------------------------------------

TcxCustomHitTestController::TcxCustomHitTestController(TcxCustomControlController* AOwner) : FController(AOwner) {}

// The hit test is brought up to date even though the answer is false, so the caller can read the
// cell under the mouse at design time too.
bool TcxCustomHitTestController::AllowDesignMouseEvents(Integer X, Integer Y, TShiftState AShift) {
  RecalculateOnMouseEvent(X, Y, AShift);
  return false;
}

// The item plays no part here; the CellHints option decides for the whole control. A derived hit
// test can look at the item.
bool TcxCustomHitTestController::CanShowHint(TObject* AItem) {
  IcxEditingControlOptions* options = OptionsOf(FController->EditingControl());
  return options->GetOptionsBehavior()->CellHints();
}

TcxEditCellViewInfo* TcxCustomHitTestController::EditCellViewInfo() const {
  return dynamic_cast<TcxEditCellViewInfo*>(FHitTestItem);
}

void TcxCustomHitTestController::ReCalculate() { ReCalculate(FHitPoint); }

// The old codes are cleared first, even when a locked control stops the search; the old point and
// item then stay as they were. ValidateDirty has to come before DoCalculate, which compares the
// point with the cells' rectangles and would otherwise use an outdated layout.
void TcxCustomHitTestController::ReCalculate(const TPoint& APoint) {
  ClearHitState();
  TcxEditingControl* control = FController->EditingControl();
  if (control->IsLocked()) return;
  FHitPoint = APoint;
  control->ViewInfo()->ValidateDirty();
  DoCalculate();
}

// The mouse event mark is held just for this calculation. SetHitTestItem feeds hot tracking while
// it is set, so a plain ReCalculate, as after a drag, finds the cell without lighting it up or
// showing a hint.
void TcxCustomHitTestController::RecalculateOnMouseEvent(Integer X, Integer Y, TShiftState AShift) {
  FShift = AShift;
  MarkMouseEvent(true);
  auto unmark = ScopeExit([this] { MarkMouseEvent(false); });
  ReCalculate(TPoint{X, Y});
}

// The first visible cell in list order wins. The clip rectangle is tested, so a part of a cell
// that is cut off cannot be hit. A point outside all cells gives a null item.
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
    // Set before SetHotElement, which ends in CheckHint and reads this permission there.
    hotTrack->SetShowHint(CanShowHint(AItem));
    hotTrack->SetHotElement(AItem, FHitPoint);
  }
  // Sent after the new item is stored and hot tracking has moved on, with the previous item as the
  // argument.
  if (prev != AItem) HitTestItemChanged(prev);
}

// The pointer is dropped directly and not through SetHitTestItem, so HitTestItemChanged is not
// handed a dying object. Hot tracking is told in each case, because it may still hold the item as
// its previous or hint element when the hit test has moved elsewhere.
void TcxCustomHitTestController::CheckDestroyingItem(TObject* AItem) {
  if (AItem == FHitTestItem) {
    FHitTestItem = nullptr;
    ClearHitState();
  }
  FController->HotTrackController()->ElementDestroying(AItem);
}

void TcxCustomHitTestController::SetHasCode(TcxHitCode AMask, bool Value) {
  // A value that is already set causes no notice, so HitStateChanged runs for real changes and
  // gets the state from before.
  if (GetHasCode(AMask) == Value) return;
  const TcxHitCode prev = FHitState;
  if (Value)
    FHitState |= AMask;
  else
    FHitState &= ~AMask;
  HitStateChanged(prev);
}

// The mouse event bit survives: RecalculateOnMouseEvent sets it before ReCalculate calls this, and
// SetHitTestItem needs it afterwards.
void TcxCustomHitTestController::ClearHitState() { FHitState &= echc_IsMouseEvent; }

// Writes the bit directly, without HitStateChanged: the mark describes the call in progress, not
// what lies under the mouse.
void TcxCustomHitTestController::MarkMouseEvent(bool Value) {
  if (Value)
    FHitState |= echc_IsMouseEvent;
  else
    FHitState &= ~echc_IsMouseEvent;
}

// ---- cell navigator ------------------------------------------------------------------------

TcxCustomDataController* TcxCustomCellNavigator::DataController() const { return FController->DataController(); }

void TcxCustomCellNavigator::DoKeyPress(Char& Key) {
  // The flag swallows one key press and then clears itself; the next one goes through as usual.
  if (FEatKeyPress) {
    FEatKeyPress = false;
    return;
  }
  KeyPress(Key);
}

void TcxCustomCellNavigator::KeyPress(Char& Key) {
  TcxCustomInplaceEditContainer* item = FController->FocusedItem();
  if (!cxControls::StartsEditing(Key) || !item) return;
  // The character opens the editor and is passed on to it by ActivateByKey. It is then zeroed so
  // that the caller does not handle it a second time, and that happens even if the editor was
  // refused.
  FController->EditingController()->ShowEdit(item, Key);
  Key = 0;
}

// A key that was used is set to 0, which tells the control controller to leave it alone. Enter and
// F2 open the editor when no shift key is held. The arrows are used up even when the focus had
// nowhere to go.
void TcxCustomCellNavigator::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_RETURN:
    case VK_F2:
      if (Shift.Empty())
        if (TcxCustomInplaceEditContainer* item = FController->FocusedItem()) {
          item->SetEditing(true);
          // An item that cannot be edited lets Enter move the focus on.
          if (item->IsEditing()) Key = 0;
        }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      FocusNextCell(Key == VK_RIGHT, false, Shift);
      Key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
      FocusNextCell(Key == VK_DOWN, true, Shift);
      Key = 0;
      break;
    default: break;
  }
}

// Moves one step from the position given by Init, then lets FindFocusableCell correct both
// indexes. At cell 3 of row 2, Right tries cell 4 and then those after it; if none takes the focus
// and cycling is off, the position goes back to cell 3 and the answer is false. KeyDown in the
// control controller relies on that answer to pass the focus on.
bool TcxCustomCellNavigator::FocusNextCell(bool AForward, bool ANextRow, TShiftState AShift) {
  Integer row = -1, cell = -1, count = 0;
  Init(row, cell, count);
  const Integer startRow = row, startCell = cell;
  if (ANextRow)
    CalcNextRow(AForward, row, cell);
  else
    cell += AForward ? 1 : -1;
  TcxCustomInplaceEditContainer* item = FindFocusableCell(AForward, ANextRow, cell, row);
  const Integer cells = GetCount(row);
  // A row of cells that cannot take the focus is no place to go.
  const bool valid = (item && cell >= 0 && cell < cells) || (cells == 0 && MayFocusedEmptyRow(row));
  if (!valid) {
    row = startRow;
    cell = startCell;
  }
  if (row == startRow && cell == startCell) return false;
  SetFocusCell(row, cell, AShift);
  return true;
}

// Searches along the row from the given cell, changing the caller's indexes as it goes, and
// returns null when nothing is found. GetCellContainer has to return null past either end of a
// row, as that ends the inner loop. The step is along the row even for a vertical move: going down
// takes the first fit at or after the column, going up the first at or before it.
TcxCustomInplaceEditContainer* TcxCustomCellNavigator::FindFocusableCell(bool AForward, bool ANextRow,
                                                                         Integer& ACellIndex, Integer& ARowIndex) {
  const Integer step = AForward ? 1 : -1;
  const Integer startCell = ACellIndex;
  for (;;) {
    while (TcxCustomInplaceEditContainer* item = GetCellContainer(ARowIndex, ACellIndex)) {
      if (item->IsFocusable() && item->IsTabStop()) return item;
      ACellIndex += step;
    }
    // The starting column is put back before CalcNextRow, which receives it by reference, and it
    // is also what the caller sees when the search fails.
    ACellIndex = startCell;
    const Integer prevRow = ARowIndex;
    if (FController->GetFocusCellOnCycle() && !ANextRow) CalcNextRow(AForward, ARowIndex, ACellIndex);
    // An unchanged row index means there is no further row, or that changing rows is not allowed.
    // It is what ends the outer loop, so CalcNextRow must leave the row alone at the last one.
    if (ARowIndex == prevRow) return nullptr;
    const Integer count = GetCount(ARowIndex);
    // The null is no failure here: FocusNextCell sees a row with 0 cells that may take the focus
    // and accepts it.
    if (count == 0 && MayFocusedEmptyRow(ARowIndex)) return nullptr;
    // A new row is entered at its near end. In a row of 5 cells, going forward starts at cell 0
    // and going back at cell 4.
    ACellIndex = AForward ? 0 : count - 1;
  }
}

// The layout of rows and cells belongs to derived navigators, which have to override this and the
// four methods below. Init fills in the current row, cell and cell count; CalcNextRow changes the
// row and may change the cell.
void TcxCustomCellNavigator::CalcNextRow(bool, Integer&, Integer&) { AbstractError(); }
TcxCustomInplaceEditContainer* TcxCustomCellNavigator::GetCellContainer(Integer, Integer) { AbstractError(); }
Integer TcxCustomCellNavigator::GetCount(Integer) { AbstractError(); }
void TcxCustomCellNavigator::Init(Integer&, Integer&, Integer&) { AbstractError(); }
void TcxCustomCellNavigator::SetFocusCell(Integer, Integer, TShiftState) { AbstractError(); }

// ---- editing controller ----------------------------------------------------------------------

TcxEditingController::TcxEditingController(TcxCustomControlController* AController)
    : FController(AController), FEditList(std::make_unique<TcxInplaceEditList>(AController->EditingControl())) {}

// ReleaseEdit is not used here, as it calls back into the control controller, whose destructor is
// what brings this one about.
TcxEditingController::~TcxEditingController() {
  StopEditShowingTimer();
  // The editor goes with the list; nothing it does meanwhile may reach this controller.
  if (FEdit) UnassignEditEvents();
  FEdit = nullptr;
}

TcxEditingControl* TcxEditingController::EditingControl() const { return FController->EditingControl(); }

// Covers both kinds of drag, the control's ordinary one and a drag and drop that is in process.
// PrepareEdit opens no editor during either.
bool TcxEditingController::IsDragging() {
  TcxEditingControl* control = EditingControl();
  return control->Dragging() || control->DragAndDropState() == ddsInProcess;
}

// Changes which item is being edited and brings its editor up. FEditingItemSetting turns calls
// that come back here from SetFocused, HideEdit or ShowEdit into no-ops, so the outermost call
// decides the item.
void TcxEditingController::SetEditingItem(TcxCustomInplaceEditContainer* Value) {
  if (Value == FEditingItem || FEditingItemSetting) return;
  FEditingItemSetting = true;
  auto done = ScopeExit([this] { FEditingItemSetting = false; });
  if (Value) {
    // Both refusals come before anything is changed, so a veto leaves the present editor open.
    if (!Value->IsEditable() || !EditingControl()->FireEditing(Value)) return;
    Value->SetFocused(true);
  }
  // The old editor goes without posting its value, so whatever is to be kept must have been posted
  // before this point. HideEdit's own SetEditingItem call returns at once, and the next line sets
  // the item.
  HideEdit(false);
  FEditingItem = Value;
  if (!FEditingItem) return;
  {
    auto drop = ScopeFail([this] { FEditingItem = nullptr; });
    ShowEdit(Value);
  }
  // Without an editor the item must not count as being edited. The exception is a call from inside
  // PrepareEdit: ShowEdit was refused there because of FEditPreparing, and PrepareEdit makes the
  // editor itself once this returns with the item set.
  if (!FEditPreparing && !FEdit) FEditingItem = nullptr;
}

// Common part of the three ShowEdit variants, run after PrepareEdit has set FEdit. The activation
// gets the item's edit data by reference and may put another object in its place, which the item
// then owns.
template <class F>
void TcxEditingController::ActivateEdit(TcxCustomInplaceEditContainer* AItem, F AActivate) {
  TcxCustomEditData* data = AItem->FEditData.get();
  // The editor may make the data; the item keeps it even when the activation fails.
  auto keep = ScopeExit([AItem, &data] {
    // Compared first, because resetting the owner with the pointer it already holds would delete
    // the data and keep a dangling pointer.
    if (data != AItem->FEditData.get()) AItem->FEditData.reset(data);
  });
  AActivate(data);
}

// A null item stands for the focused one, which lets CheckEdit and the Enter handling reopen an
// editor without knowing where the focus went.
void TcxEditingController::ShowEdit(TcxCustomInplaceEditContainer* AItem) {
  if (!AItem) AItem = FController->FocusedItem();
  if (!PrepareEdit(AItem, false)) return;
  ActivateEdit(AItem, [this](TcxCustomEditData*& AData) { FEdit->Activate(AData); });
}

// The key goes to the editor as its first input. There is no fallback to the focused item here:
// PrepareEdit refuses null.
void TcxEditingController::ShowEdit(TcxCustomInplaceEditContainer* AItem, Char Key) {
  if (!PrepareEdit(AItem, false)) return;
  ActivateEdit(AItem, [this, Key](TcxCustomEditData*& AData) { FEdit->ActivateByKey(Key, AData); });
}

// Passes the mouse flag to PrepareEdit, so a click on the item already being edited still
// activates its editor with the shift state and position.
void TcxEditingController::ShowEdit(TcxCustomInplaceEditContainer* AItem, TShiftState AShift, Integer X, Integer Y) {
  if (!PrepareEdit(AItem, true)) return;
  ActivateEdit(AItem, [&](TcxCustomEditData*& AData) { FEdit->ActivateByMouse(AShift, X, Y, AData); });
}

// Returns true when FEdit is ready for the caller to activate. A pending check is cancelled first,
// since this call takes its place. The item becomes the editing item through SetEditing, then an
// editor is taken from the list, given its parent and filled by InitEdit. Refusals, such as a drag
// or a control without focus, return false.
bool TcxEditingController::PrepareEdit(TcxCustomInplaceEditContainer* AItem, bool AIsMouseEvent) {
  FController->CancelCheckEdit();
  if (FEditPreparing || FEditHiding || !AItem || IsDragging()) return false;
  TcxEditingControl* control = EditingControl();
  // An item that already has its editor needs no new one; activating again makes sense when the
  // focus is on the control instead of the editor, or for a click. While SetEditingItem is
  // running, the item is set but its editor is still to be made, so that case goes on below.
  if (AItem == FEditingItem && !FEditingItemSetting) {
    if (!FEdit) return false;
    return (control->Focused() && !FEdit->Focused()) || AIsMouseEvent;
  }
  control->ViewInfo()->ValidateDirty();
  bool prepared = false;
  {
    FEditPreparing = true;
    auto done = ScopeExit([this] { FEditPreparing = false; });
    if (control->Focused()) {
      FController->BeforeShowEdit();
      // An item without a cell in the focused record has no place for an editor.
      if (FController->GetFocusedCellViewInfo(AItem)) {
        AItem->SetEditing(true);
        // SetEditing can be refused by the item or by a handler, so success is read from the
        // editing item itself.
        prepared = AItem == FEditingItem;
      }
      // Handlers run by the steps above may have made the layout dirty again, and InitEdit needs
      // valid cell rectangles.
      control->ViewInfo()->ValidateDirty();
    }
    if (!prepared) return false;
    // An editor that cannot be set up is not left half made.
    auto undo = ScopeFail([this, AItem] {
      if (FEdit) ReleaseEdit();
      AItem->SetEditing(false);
    });
    // Depends on FEditingItem, so it has to wait until the item has been accepted above.
    TcxCustomEditProperties* properties = GetEditingProperties();
    AItem->SetLastEditingProperties(properties);
    const bool bound =
        cxEdit::PrepareRepositoryItemProperties(AItem->Properties(), AItem->RepositoryItem(), properties);
    FEdit = FEditList->GetEdit(properties);
    if (bound) FEdit->SetRepositoryItem(AItem->RepositoryItem());
    // Kept hidden while it changes its parent; UpdateEditPosition shows it after its bounds are
    // set.
    FEdit->SetVisible(false);
    FEdit->SetParent(nullptr);
    FEdit->SetParent(control);
    if (TcxEditCellViewInfo* cell = FController->GetFocusedCellViewInfo(FEditingItem)) cell->Invalidate(false);
    // Called while FEditPreparing is still set, so that PlaceEdit positions the editor at once and
    // gives it the cell's style.
    InitEdit();
  }
  return true;
}

// The properties' own change handlers are put aside and removed before the value is loaded, so
// loading does not reach them. AssignEditEvents then installs handlers that pass on to the saved
// ones, and UnassignEditEvents puts the saved ones back. FireInitEdit comes last, so its handlers
// see an editor that is placed and filled.
void TcxEditingController::InitEdit() {
  TcxCustomEditProperties* properties = FEdit->Properties();
  FPrevEditOnChange = properties->OnChange();
  FPrevEditOnEditValueChanged = properties->OnEditValueChanged();
  properties->SetOnChange(TNotifyEvent());
  properties->SetOnEditValueChanged(TNotifyEvent());
  TcxEditCellViewInfo* cell = FController->GetFocusedCellViewInfo(FEditingItem);
  // If the cell is not laid out, the focused record stands in for its record, as in
  // GetEditingProperties.
  FEdit->InplaceParams.Position = {FEditingItem, cell ? cell->RecordIndex() : FController->FocusedRecordIndex()};
  PlaceEdit();
  InitEditValue();
  AssignEditEvents();
  EditingControl()->FireInitEdit(FEditingItem, FEdit);
}

void TcxEditingController::PlaceEdit() {
  if (!FEdit || !FController->GetFocusedCellViewInfo(FEditingItem)) return;
  // During preparation the place is needed now; later changes are posted and picked up by
  // CheckEditUpdate before the next paint.
  if (FEditPreparing)
    UpdateEditPosition();
  else
    PostEditUpdate();
  FIsEditPlaced = true;
}

void TcxEditingController::CheckEditUpdate() {
  if (FEditUpdateNeeded) UpdateEditPosition();
}

// The request is cleared first, even if there is no editor left to move. An editor whose cell
// cannot be seen is moved far to the right instead of being hidden, because hiding would take the
// focus from it.
void TcxEditingController::UpdateEditPosition() {
  FEditUpdateNeeded = false;
  if (!IsEditing() || !FEdit) return;
  FController->BeforeShowEdit();
  TcxEditCellViewInfo* cell = FController->GetFocusedCellViewInfo(FController->FocusedItem());
  if (!cell || !cell->ItemVisible || cxGeometry::IsRectEmpty(cell->GetEditRect())) {
    // Out of sight, yet still focused: typing goes on into the editor.
    FEdit->SetLeft(30000);
    return;
  }
  // The style is set once, when the editor is opened. Later calls, as after scrolling, change just
  // the bounds and the visibility.
  if (FEditPreparing) {
    cell->Refresh(false);
    TcxEditingControl* control = EditingControl();
    cxInplaceContainer::PrepareCellEditStyle(control->EditStyle(), cell);
    FEdit->SetStyle(control->EditStyle());
  }
  FEdit->SetBoundsRect(cell->GetEditRect());
  FEdit->SetVisible(true);
}

void TcxEditingController::MoveEditOutOfSight() {
  if (!IsEditing() || !FEdit) return;
  TcxEditCellViewInfo* cell = FController->GetFocusedCellViewInfo(FEditingItem);
  // An editor already placed whose cell is out of sight is left alone. One whose cell is visible,
  // or that has not been placed yet, is moved away.
  if (FIsEditPlaced && !(cell && cell->ItemVisible)) return;
  // A pending update would bring the editor back over its cell at the next paint.
  CancelEditUpdate();
  FEdit->SetLeft(30000);
}

// Loads the item's value into the open editor, both on opening and when the focused record
// changes. Change events are locked meanwhile, so the load does not pass for typing by the user.
void TcxEditingController::InitEditValue() {
  if (!CanInitEditValue()) return;
  FEdit->LockChangeEvents(true);
  {
    auto unlock = ScopeExit([this] { FEdit->LockChangeEvents(false, false); });
    FEdit->SetEditValue(FEditingItem->GetEditValue());
  }
  FEdit->SelectAll();
}

// Writes the editor's value to the item if the user changed it since the last write. Clearing the
// mark at the end keeps a second post from writing the same value again.
void TcxEditingController::UpdateValue() {
  if (!IsEditing() || !FEdit || !FEdit->ModifiedAfterEnter()) return;
  FEdit->ValidateEdit(true);
  // Validation can run handlers that close the editor, so the pointer is tested once more.
  if (!FEdit) return;
  FEditingItem->SetEditValue(FEdit->EditValue());
  FEdit->SetModifiedAfterEnter(false);
}

// Ends the editing, posting the value first if Accept is true. The pending check, placement and
// timer are cancelled even when nothing is being edited. FEditHiding makes nested calls return at
// once, and its guard resets it when a refusal or an exception leaves early. The exception then
// reaches the caller, so code that moves the focus after HideEdit(true) does not run.
void TcxEditingController::HideEdit(bool Accept) {
  FController->CancelCheckEdit();
  CancelEditUpdate();
  StopEditShowingTimer();
  TcxEditingControl* control = EditingControl();
  if (FEditHiding || !IsEditing() || control->IsDestroying()) return;
  FEditHiding = true;
  auto done = ScopeExit([this, control] {
    FEditHiding = false;
    // Layout changes asked for during hiding are caught up here, after the flag is off.
    if (control->ViewInfo() && control->ViewInfo()->GetState(cvis_IsDirty)) control->LayoutChanged();
  });
  if (Accept) {
    // A refusing editor keeps its value and the focus; nobody is told.
    if (FEdit && !FEdit->Deactivate()) Abort();
    FController->DataController()->PostEditingData();
    if (FController->PostsImmediately()) FController->DataController()->Post();
    // Posting may have ended the editing already; its editor is not left behind.
    if (!FEditingItem) {
      ReleaseEdit();
      return;
    }
    if (FEdit)
      if (TcxEditCellViewInfo* cell = FController->GetFocusedCellViewInfo(FEditingItem))
        if (cell->Properties) FEdit->Properties()->Update(cell->Properties);
  }
  // Kept in a local, as the next steps clear FEditingItem and the cell still has to be refreshed.
  TcxCustomInplaceEditContainer* item = FEditingItem;
  if (!control->IsDestroying()) control->FireEdited(item);
  // The nested HideEdit stops at FEditHiding, and the item is cleared. If SetEditingItem is what
  // called this method, the call does nothing and the caller stores the next item.
  SetEditingItem(nullptr);
  FController->RefreshEditedCell(item);
  ReleaseEdit();
  FIsErrorOnEditExit = false;
}

// Lets go of the editor without destroying it; it stays in FEditList for the next use. The events
// come off first, so that losing the focus and being hidden do not start HandleEditExit. The focus
// is given back before the editor is hidden.
void TcxEditingController::ReleaseEdit() {
  if (!FEdit) return;
  UnassignEditEvents();
  FEdit->SetEditModified(false);
  {
    // RestoreControlFocus posts an edit check, which would reopen an editor while this one is
    // closing. The earlier value is restored rather than true, because SetFocusedRecordItem may
    // have turned checks off for longer.
    const bool allow = FController->FAllowCheckEdit;
    FController->FAllowCheckEdit = false;
    auto restore = ScopeExit([this, allow] { FController->FAllowCheckEdit = allow; });
    FController->RestoreControlFocus();
  }
  FEdit->SetVisible(false);
  FEdit->SetRepositoryItem(nullptr);
  FEdit = nullptr;
}

// The order matters: first the editing that uses these properties ends, then an editor still held
// is let go, and last the list drops its entry. The null test is needed because
// GetEditingProperties returns null when nothing is edited and would match.
void TcxEditingController::RemoveEdit(TcxCustomEditProperties* AProperties) {
  if (AProperties && AProperties == GetEditingProperties()) SetEditingItem(nullptr);
  if (FEdit && FEditList->FindEdit(AProperties) == FEdit) ReleaseEdit();
  FEditList->RemoveItem(AProperties);
}

// Holds one item at a time: a new start replaces the timer and the item before it.
void TcxEditingController::StartEditShowingTimer(TcxCustomInplaceEditContainer* AItem) {
  StopEditShowingTimer();
  FEditShowingTimerItem = AItem;
  FEditShowingTimer = std::make_unique<TcxTimer>(nullptr);
  FEditShowingTimer->SetInterval(cxControls::GetDoubleClickInterval());
  FEditShowingTimer->SetOnTimer(TNotifyEvent(this, &TcxEditingController::HandleEditShowingTimer));
  FEditShowingTimer->SetEnabled(true);
}

void TcxEditingController::StopEditShowingTimer() {
  FEditShowingTimer.reset();
  FEditShowingTimerItem = nullptr;
}

// The timer keeps a plain pointer to its item, so it must be stopped before the item goes away.
void TcxEditingController::ItemRemoved(TcxCustomInplaceEditContainer* AItem) {
  if (AItem && AItem == FEditShowingTimerItem) StopEditShowingTimer();
}

void TcxEditingController::HandleEditShowingTimer(TObject*) {
  // Copied before the timer is stopped, since stopping clears the field. The timer fires once per
  // start.
  TcxCustomInplaceEditContainer* item = FEditShowingTimerItem;
  StopEditShowingTimer();
  if (item) item->SetEditing(true);
  // Records that the click has opened an editor, so that DoEndDrag reopens it if a drag follows.
  FController->SetEditingBeforeDrag(IsEditing());
}

// Null means that nothing is edited or that the control is being destroyed. The properties can
// differ from record to record, so the item is asked for the record of its cell, or for the
// focused record if there is no cell.
TcxCustomEditProperties* TcxEditingController::GetEditingProperties() {
  if (!IsEditing() || EditingControl()->IsDestroying()) return nullptr;
  TcxEditCellViewInfo* cell = FController->GetFocusedCellViewInfo(FEditingItem);
  const Integer record = cell ? cell->RecordIndex() : FController->FocusedRecordIndex();
  TcxCustomEditProperties* properties = FEditingItem->GetEditPropertiesFor(record);
  FEditingItem->GetEditingPropertiesFor(record, properties);
  return properties;
}

// An editor that has the focus keeps it unless it is being hidden.
bool TcxEditingController::CanRemoveEditFocus() { return !IsEditing() || !FEdit || !FEdit->Focused() || FEditHiding; }

// Refuses while the value must not be replaced: during hiding, during the editor's own post, and
// while HandleEditEditing asks whether typing may begin.
bool TcxEditingController::CanInitEditValue() {
  return IsEditing() && FEdit && !FEditHiding && !FInitiatingEditing && !FEdit->IsPosting();
}

// With AlwaysShowEditor on, the editor stays open when the focus goes elsewhere and closes just
// when the control itself has it.
bool TcxEditingController::CanHideEditOnExit() {
  return !FController->GetAlwaysShowEditor() || EditingControl()->Focused();
}

// An editor that is shown permanently can stay open from record to record and merely load the new
// value. That does not hold if a handler may choose other properties, veto the editing or set the
// editor up for each record; it is then closed and opened anew.
bool TcxEditingController::NeedsHideOnRecordChange() {
  if (!FController->GetAlwaysShowEditor()) return true;
  TcxEditingControl* control = EditingControl();
  return (FEditingItem && FEditingItem->OnGetEditProperties()) || control->OnEditing() || control->OnInitEdit();
}

// The editor's events while the controller holds it.
void TcxEditingController::AssignEditEvents() {
  FEdit->SetOnAfterKeyDown(TKeyEvent(this, &TcxEditingController::HandleEditAfterKeyDown));
  FEdit->SetOnEditing(TcxEditEditingEvent(this, &TcxEditingController::HandleEditEditing));
  FEdit->SetOnPostEditValue(TNotifyEvent(this, &TcxEditingController::HandleEditPostEditValue));
  FEdit->SetOnExit(TNotifyEvent(this, &TcxEditingController::HandleEditExit));
  FEdit->SetOnDblClick(TNotifyEvent(this, &TcxEditingController::HandleEditDblClick));
  FEdit->SetOnFocusChanged(TNotifyEvent(this, &TcxEditingController::HandleEditFocusChanged));
  FEdit->SetOnKeyDown(TKeyEvent(this, &TcxEditingController::HandleEditKeyDown));
  FEdit->SetOnKeyPress(TKeyPressEvent(this, &TcxEditingController::HandleEditKeyPress));
  FEdit->SetOnKeyUp(TKeyEvent(this, &TcxEditingController::HandleEditKeyUp));
  // These two events belong to the properties, whose earlier handlers InitEdit has saved. It must
  // have done so before this runs.
  TcxCustomEditProperties* properties = FEdit->Properties();
  properties->SetOnChange(TNotifyEvent(this, &TcxEditingController::HandleEditChanged));
  properties->SetOnEditValueChanged(TNotifyEvent(this, &TcxEditingController::HandleEditValueChanged));
}

// Mirrors AssignEditEvents, so an event added there has to be cleared here. It may run once for
// each InitEdit: the saved handlers are emptied at the end, and a second run would put empty ones
// on the properties.
void TcxEditingController::UnassignEditEvents() {
  FEdit->SetOnAfterKeyDown(TKeyEvent());
  FEdit->SetOnEditing(TcxEditEditingEvent());
  FEdit->SetOnPostEditValue(TNotifyEvent());
  FEdit->SetOnExit(TNotifyEvent());
  FEdit->SetOnDblClick(TNotifyEvent());
  FEdit->SetOnFocusChanged(TNotifyEvent());
  FEdit->SetOnKeyDown(TKeyEvent());
  FEdit->SetOnKeyPress(TKeyPressEvent());
  FEdit->SetOnKeyUp(TKeyEvent());
  TcxCustomEditProperties* properties = FEdit->Properties();
  properties->SetOnChange(FPrevEditOnChange);
  properties->SetOnEditValueChanged(FPrevEditOnEditValueChanged);
  FPrevEditOnChange = TNotifyEvent();
  FPrevEditOnEditValueChanged = TNotifyEvent();
}

void TcxEditingController::HandleEditAfterKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Keys that step through an open popup's list are the popup's.
  if (FEdit && FEdit->HasPopupWindow()) return;
  // Reached after the editor has seen the key. Keys that HandlesKeyItself accepts, such as the
  // arrows and Page Down, go on to the control's own handling.
  if (FController->HandlesKeyItself(Key, Shift)) FController->KeyDown(Key, Shift);
}

void TcxEditingController::HandleEditChanged(TObject* Sender) {
  // The properties' own handler runs before the control's event, as it would without this
  // controller in between.
  CallNotifyEvent(Sender, FPrevEditOnChange);
  EditingControl()->FireEditChanged(FEditingItem);
}

void TcxEditingController::HandleEditValueChanged(TObject* Sender) {
  CallNotifyEvent(Sender, FPrevEditOnEditValueChanged);
  EditingControl()->FireEditValueChanged(FEditingItem);
}

void TcxEditingController::HandleEditDblClick(TObject* Sender) { FController->DoEditDblClick(Sender); }

// Asked by the editor when the user starts to change the value. Should CanInitEditing lead to
// InitEditValue, FInitiatingEditing makes that call refuse, so the text in the editor is not
// overwritten.
void TcxEditingController::HandleEditEditing(TObject*, bool& CanEdit) {
  FInitiatingEditing = true;
  auto done = ScopeExit([this] { FInitiatingEditing = false; });
  CanEdit = FEditingItem && FEditingItem->CanInitEditing();
}

void TcxEditingController::HandleEditEnter(TObject*) {
  if (FController->Focused()) return;
  FController->SetFocused(true);
  FController->ControlFocusChanged();
}

// Closes the editor when the focus leaves it, accepting the value unless an untouched new record
// is to be cancelled.
void TcxEditingController::HandleEditExit(TObject*) {
  TcxEditingControl* control = EditingControl();
  if (CanHideEditOnExit()) {
    // If closing fails, for instance on a refused value, the focus goes back to the editor and the
    // error is noted until a later HideEdit succeeds. The exception goes on, so FocusChanged below
    // is not reached.
    auto refocus = ScopeFail([this] {
      if (!IsEditing() || !FEdit) return;
      FEdit->SetFocus();
      FIsErrorOnEditExit = true;
    });
    HideEdit(!FController->GetCancelEditingOnExit());
  }
  control->FocusChanged();
}

void TcxEditingController::HandleEditFocusChanged(TObject*) {
  TcxEditingControl* control = EditingControl();
  // The control counts as focused while either it or its editor has the focus, so moving between
  // the two does not look like leaving.
  FController->SetFocused(control->Focused() || (IsEditing() && FEdit && FEdit->Focused()));
  if (TcxCustomControlViewInfo* viewInfo = control->ViewInfo()) viewInfo->RefreshSelectionParams();
}

// The control's own handler sees the key first. It may destroy the control, so the token is tested
// before any member is used again.
void TcxEditingController::HandleEditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  TcxEditingControl* control = EditingControl();
  auto alive = control->AliveToken();
  if (control->OnKeyDown()) control->OnKeyDown()(control, Key, Shift);
  if (!*alive) return;
  FController->BeforeEditKeyDown(Key, Shift);
  // Enter and Escape in an open popup close the popup, not the editor.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && FEdit && FEdit->HasPopupWindow()) return;
  if (!control->IsScrollingContent() && FController->HandlesKeyItself(Key, Shift))
    FController->MakeFocusedItemVisible();
  switch (Key) {
    case VK_RETURN:
      // Posts the value before the focus moves. If the editor refuses it, the exception ends the
      // method here and the focus stays.
      HideEdit(true);
      if (FController->GetGoToNextCellOnEnter()) {
        // Makes KeyDown skip the navigator and go straight to the next-cell step. The navigator
        // would take Enter as a request to edit and reopen the cell that was just closed.
        FController->FBlockRecordKeyboardHandling = true;
        {
          auto unblock = ScopeExit([this] { FController->FBlockRecordKeyboardHandling = false; });
          FController->KeyDown(Key, Shift);
        }
        // Opens the editor on the cell that now has the focus. Without the next-cell option,
        // CheckEdit reopens one just when editors are permanently shown.
        ShowEdit(nullptr);
      } else {
        FController->CheckEdit();
      }
      Key = 0;
      break;
    case VK_ESCAPE: {
      // Read before HideEdit, which resets the mark and drops the editor. With changes, Escape is
      // used up by discarding them; without changes, the key keeps its value for further handling.
      const bool modified = FEdit && FEdit->EditModified();
      HideEdit(false);
      FController->CheckEdit();
      if (modified) Key = 0;
      break;
    }
    case VK_DELETE:
      // Plain Delete stays with the editor; with Ctrl alone it goes to the control and is used up
      // if the control can delete a record.
      if (Shift == TShiftState{ssCtrl}) {
        FController->KeyDown(Key, Shift);
        if (FController->CanHandleDeleteRecordKey()) Key = 0;
      }
      break;
    default: break;
  }
}

void TcxEditingController::HandleEditKeyPress(TObject*, Char& Key) {
  TcxEditingControl* control = EditingControl();
  if (control->OnKeyPress()) control->OnKeyPress()(control, Key);
  // Escape has been dealt with on key down, so its character is dropped here.
  if (Key == Char(27)) Key = 0;
  FController->MakeFocusedItemVisible();
}

void TcxEditingController::HandleEditKeyUp(TObject*, Word& Key, TShiftState Shift) {
  TcxEditingControl* control = EditingControl();
  if (control->OnKeyUp()) control->OnKeyUp()(control, Key, Shift);
}

void TcxEditingController::HandleEditPostEditValue(TObject*) { UpdateValue(); }

// ---- control controller --------------------------------------------------------------------

TcxCustomControlController::TcxCustomControlController(TcxEditingControl* AOwner,
                                                       TcxCustomCellNavigatorClass ANavigatorClass)
    : FEditingControl(AOwner) {
  FEditingController.reset(AOwner->GetEditingControllerClass()(this));
  FHitTestController.reset(AOwner->GetHitTestControllerClass()(this));
  FHotTrackController.reset(AOwner->GetHotTrackControllerClass()(AOwner));
  // Without a navigator class the base navigator is used. It has no layout of rows and cells, so
  // FocusNextCell needs a derived one.
  FNavigator.reset(ANavigatorClass ? ANavigatorClass(this) : new TcxCustomCellNavigator(this));
}

// The hit test and hot tracking outlive the editing controller, so events caused by an editor
// going away can still reach them. Hot tracking goes before the hit test.
TcxCustomControlController::~TcxCustomControlController() {
  FNavigator.reset();
  FEditingController.reset();
  FHotTrackController.reset();
  FHitTestController.reset();
}

TcxCustomDesignSelectionHelper* TcxCustomControlController::GetDesignSelectionHelper() const {
  return FEditingControl->DesignSelectionHelper();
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

// Leaves the hit item in place. Reset drops that too and asks for the editor to be placed again.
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
  // Goes through SetHotElement and not Clear, so the element that was hot is told that the mouse
  // has left.
  FHotTrackController->SetHotElement(nullptr, FHitTestController->HitPoint());
}

// Runs without the mouse event mark, so hot tracking waits for the first move.
void TcxCustomControlController::HandleMouseEnter() { FHitTestController->ReCalculate(); }

void TcxCustomControlController::HandleMouseLeave() {
  HideHint();
  FHitTestController->MarkMouseEvent(true);
  auto unmark = ScopeExit([this] { FHitTestController->MarkMouseEvent(false); });
  // The item is reset directly, since a recalculation at the last point would find the same cell
  // again.
  FHitTestController->ResetHitTestItem();
  FHotTrackController->SetHotElement(nullptr, FHitTestController->HitPoint());
}

void TcxCustomControlController::BeforeMouseDown(TMouseButton, TShiftState, Integer, Integer) {
  // Has to be read before the press is handled, because focusing another cell or starting a drag
  // closes the editor. DoEndDrag uses it.
  FEditingBeforeDrag = IsEditing();
}

namespace {
// The sizing drag running in the control, nil without one.
TcxSizingDragAndDropObject* RunningSizing(TcxEditingControl* AControl) {
  if (AControl->DragAndDropState() != ddsInProcess) return nullptr;
  return dynamic_cast<TcxSizingDragAndDropObject*>(AControl->DragAndDropObject());
}
}  // namespace

void TcxCustomControlController::BeforePaint() {
  // The posted placement is carried out before the cells are drawn, so the editor is in place when
  // its cell is painted.
  FEditingController->CheckEditUpdate();
  if (TcxSizingDragAndDropObject* sizing = RunningSizing(FEditingControl)) sizing->BeforePaint();
}

void TcxCustomControlController::AfterPaint() {
  if (TcxSizingDragAndDropObject* sizing = RunningSizing(FEditingControl)) sizing->AfterPaint();
  ProcessCheckEditPost();
}

void TcxCustomControlController::BehaviorChanged() {
  if (TcxCustomControlViewInfo* viewInfo = FEditingControl->ViewInfo()) viewInfo->RefreshSelectionParams();
}

// Focus of the control and its editor.
void TcxCustomControlController::HandleFocusChanged() {
  // Focus in the editor counts as focus in the control.
  const bool focused = FEditingControl->IsFocused() || (IsEditing() && GetEditFocused());
  if (focused) {
    CheckEdit();
    // Read after CheckEdit, which may just have opened an editor.
    TcxCustomEdit* edit = FEditingController->Edit();
    const bool always = GetAlwaysShowEditor();
    // With permanent editors the focus is handed on to the open editor. Otherwise an editor left
    // open while the focus is on the control is closed and its value posted. The last case opens
    // an editor that CheckEdit could not.
    if (IsEditing() && always && edit && !edit->Focused() && edit->CanFocus())
      edit->SetFocus();
    else if (edit && !edit->Focused() && !always)
      FEditingController->HideEdit(true);
    else if (always && !IsEditing() && GetImmediateEditor())
      FEditingController->ShowEdit(FFocusedItem);
  }
  // Refreshing the selection and closing the editor are needed when the state really changes, not
  // on each notice.
  if (focused == FFocused) return;
  FFocused = focused;
  ControlFocusChanged();
}

void TcxCustomControlController::ControlFocusChanged() {
  if (!Focused() && FEditingController->CanHideEditOnExit()) FEditingController->HideEdit(true);
  if (TcxCustomControlViewInfo* viewInfo = FEditingControl->ViewInfo()) viewInfo->RefreshSelectionParams();
}

// Answers whether the control may take the focus from its open editor. With permanent editors it
// may not; otherwise the value has to pass validation first.
bool TcxCustomControlController::MayFocusControl() {
  TcxCustomEdit* edit = FEditingController->Edit();
  if (!FEditingControl->IsFocused() || !IsEditing() || !edit) return true;
  // The editor reports an invalid value itself.
  return !GetAlwaysShowEditor() && edit->ValidateEdit(true);
}

// An untouched new record is cancelled on leaving. In other cases the edited values are handed
// over, and the record itself is posted if the data controller posts immediately.
void TcxCustomControlController::HandleControlExit() {
  TcxCustomDataController* data = DataController();
  if (GetCancelEditingOnExit()) {
    data->Cancel();
    return;
  }
  data->PostEditingData();
  if (data->IsImmediatePost()) data->Post();
}

void TcxCustomControlController::RestoreControlFocus() {
  if (!FEditingController->CanRemoveEditFocus()) return;
  if (FEditingControl->CanFocusEx() && FEditingControl->IsFocused()) FEditingControl->SetFocus();
  // Does nothing while FAllowCheckEdit is off, which is how ReleaseEdit prevents a new editor
  // here.
  PostCheckEdit();
}

bool TcxCustomControlController::CanShowHint() {
  // A hint is held back while a click is waiting to open the editor.
  return !FLockShowHint && !FEditingController->IsEditShowingTimerRunning();
}

void TcxCustomControlController::HideHint() { FHotTrackController->CancelHint(); }

void TcxCustomControlController::DoEditDblClick(TObject*) { FEditingControl->DblClick(); }

// Keys.
void TcxCustomControlController::KeyDown(Word& Key, TShiftState Shift) {
  if (!FBlockRecordKeyboardHandling) {
    // A key used by the search comes back as 0, so the navigator and the steps below ignore it.
    if (IsIncSearching()) Key = ProcessIncSearchKey(Key, Shift);
    FNavigator->KeyDown(Key, Shift);
  }
  const bool plain = Shift.Empty() || Shift == TShiftState{ssShift};
  // The navigator ran first, so Enter gets this far if the item did not go into editing, or if the
  // editor's handler has blocked the navigator. Other shift keys rule the step out; Shift alone
  // reverses it.
  if (plain && ((Key == VK_RETURN && GetGoToNextCellOnEnter()) || (Key == VK_TAB && GetGoToNextCellOnTab()))) {
    const bool downOnKey = Key == VK_RETURN ? FNavigator->DownOnEnter() : FNavigator->DownOnTab();
    // An empty shift state means forward. If there is no next cell and no editor, WM_NEXTDLGCTL is
    // posted to the form, with 1 for the previous control and 0 for the next. Posting lets this
    // key be finished before the focus leaves.
    if (FNavigator->FocusNextCell(Shift.Empty(), downOnKey, Shift)) {
      Key = 0;
    } else if (!IsEditing() && FEditingControl->IsFocused()) {
      // The last cell hands the focus on to the form's next control.
      if (TCustomForm* form = GetParentForm(FEditingControl))
        if (form->HandleAllocated()) PostMessage(form->Handle(), WM_NEXTDLGCTL, Shift.Contains(ssShift) ? 1 : 0, 0);
    }
  }
  // An Escape that the search has not used cancels the pending changes of the data.
  if (Key == VK_ESCAPE) DataController()->Cancel();
  if (Key == VK_PRIOR || Key == VK_NEXT) DoNextPage(Key == VK_NEXT, Shift);
}

void TcxCustomControlController::KeyPress(Char& Key) {
  if (FEatKeyPress) {
    FEatKeyPress = false;
    return;
  }
  TcxCustomInplaceEditContainer* item = GetIncSearchItem();
  if (cxControls::StartsIncrementalSearch(Key) && item && item->CanIncSearch()) {
    const TcxDataControllerEditState state = DataController()->EditState();
    // While a record is being inserted or edited, characters are for the editor and not for the
    // search.
    if (!state.Contains(dceInsert) && !state.Contains(dceEdit)) {
      // Backspace has already shortened the text in ProcessIncSearchKey on key down. Its character
      // must not be appended, but it is still used up.
      if (Key != Char(VK_BACK)) SetIncSearchText(GetIncSearchText() + Key);
      Key = 0;
    }
  }
  FNavigator->DoKeyPress(Key);
}

// Returns 0 for a key the search has used and the key itself otherwise.
Word TcxCustomControlController::ProcessIncSearchKey(Word Key, TShiftState Shift) {
  TcxCustomInplaceEditContainer* item = GetIncSearchItem();
  if (!item) return Key;
  switch (Key) {
    case VK_BACK: {
      const String text = GetIncSearchText();
      // "abc" becomes "ab", and "a" becomes empty, which makes SetIncSearchText end the search. An
      // empty text stays empty.
      SetIncSearchText(text.substr(0, text.empty() ? 0 : text.size() - 1));
      return 0;
    }
    case VK_ESCAPE: item->CancelIncSearching(); return 0;
    case VK_UP:
    case VK_DOWN:
      // Ctrl with Up or Down goes to the previous or next match; without Ctrl the arrows are left
      // to the navigator.
      if (Shift != TShiftState{ssCtrl}) return Key;
      SearchLocateNext(item, Key == VK_DOWN);
      return 0;
    default: return Key;
  }
}

// Names the keys that go on to the control from an open editor, whatever the shift state. Enter is
// missing because HandleEditKeyDown deals with it itself.
bool TcxCustomControlController::HandlesKeyItself(Word Key, TShiftState) {
  switch (Key) {
    case VK_TAB: return GetGoToNextCellOnTab();
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT: return true;
    default: return false;
  }
}

// Mouse. The press, the release and the showing timer carry the click's state.
void TcxCustomControlController::DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Kept for the comparison at the end, which tells a click on the focused cell from one that
  // moves the focus.
  const Integer prevRecord = FocusedRecordIndex();
  TcxCustomInplaceEditContainer* prevItem = FFocusedItem;
  FIsDblClick = Shift.Contains(ssDouble);
  FWasFocusedBeforeClick = false;
  // A further press, such as the second of a double click, calls off the editor that the first
  // click was about to open.
  FEditingController->StopEditShowingTimer();
  // The press on a button the cell draws is remembered by the cell's item and
  // record: focusing may lay the cells out anew.
  bool hot = false;
  TcxCustomInplaceEditContainer* hotItem = nullptr;
  Integer hotRecord = -1;
  if (TcxEditCellViewInfo* cell = FHitTestController->EditCellViewInfo())
    if (cell->ViewInfo && cell->ViewInfo->IsHotTrack(FHitTestController->HitPoint())) {
      hot = true;
      hotItem = cell->EditContainer();
      hotRecord = cell->RecordIndex();
    }
  auto alive = FEditingControl->AliveToken();
  MouseDown(Button, Shift, X, Y);
  // The press may have run a handler that destroyed the control.
  if (!*alive) return;
  // The press may also have changed the layout, so the cell is looked up again before it is used.
  FHitTestController->RecalculateOnMouseEvent(X, Y, Shift);
  TcxEditCellViewInfo* cell = FHitTestController->EditCellViewInfo();
  if (Button == mbMiddle || !cell) return;
  SetFocusedRecordItem(cell->RecordIndex(), cell->EditContainer());
  // Focusing can scroll or rebuild the cells, which makes the old cell pointer unusable and may
  // put another cell under the mouse.
  FHitTestController->RecalculateOnMouseEvent(X, Y, Shift);
  cell = FHitTestController->EditCellViewInfo();
  if (!cell) return;
  TcxCustomInplaceEditContainer* item = cell->EditContainer();
  const bool onHotPart = hot && item == hotItem && cell->RecordIndex() == hotRecord;
  if (GetImmediateEditor() || onHotPart) {
    if (Button != mbLeft) return;
    // A press on a drawn button is passed on with its position, so the editor's real button takes
    // the same click. Elsewhere the editor opens with an empty shift state and the point (-1, -1),
    // not the position of the press.
    if (onHotPart)
      FEditingController->ShowEdit(item, Shift, X, Y);
    else
      FEditingController->ShowEdit(item, TShiftState{}, -1, -1);
    return;
  }
  // True when neither record nor item changed. With item A focused in record 4, a press on A there
  // gives true and the release may start the timer; a press on A in record 5 gives false, and the
  // search on the item is cancelled.
  FWasFocusedBeforeClick = FFocusedItem && FocusedRecordIndex() == prevRecord && FFocusedItem == prevItem;
  if (!FWasFocusedBeforeClick && FFocusedItem) FFocusedItem->CancelIncSearching();
}

void TcxCustomControlController::DoMouseMove(TShiftState Shift, Integer X, Integer Y) {
  MouseMove(Shift, X, Y);
  FHitTestController->RecalculateOnMouseEvent(X, Y, Shift);
}

void TcxCustomControlController::DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = FEditingControl->AliveToken();
  MouseUp(Button, Shift, X, Y);
  if (!*alive) return;
  TcxEditCellViewInfo* cell = FHitTestController->EditCellViewInfo();
  // A second click on the focused cell opens its editor once no double click can follow.
  if (FWasFocusedBeforeClick && !IsEditing() && !FIsDblClick && cell && Button == mbLeft)
    FEditingController->StartEditShowingTimer(cell->EditContainer());
  // The layout may have changed since the press, so the cell is looked up anew for the immediate
  // editor. If the press has opened that editor already, the next test ends the method.
  FHitTestController->RecalculateOnMouseEvent(X, Y, Shift);
  cell = FHitTestController->EditCellViewInfo();
  if (IsEditing() || FIsDblClick || !cell || !GetImmediateEditor()) return;
  FEditingController->StopEditShowingTimer();
  if (Button == mbLeft) FEditingController->ShowEdit(cell->EditContainer());
}

TcxEditCellViewInfo* TcxCustomControlController::GetEditingCellViewInfo() {
  return GetFocusedCellViewInfo(GetEditingItem());
}

// A derived controller returns the item's cell in the focused record, or null if there is none.
// Callers here test for null.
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
  // While checks are off the request is dropped, not kept for later; whoever turned them off has
  // to call CheckEdit itself if it wants one.
  if (FAllowCheckEdit) FCheckEditNeeded = true;
}

void TcxCustomControlController::ProcessCheckEditPost() {
  if (FCheckEditNeeded) CheckEdit();
}

void TcxCustomControlController::CheckEdit() {
  // This call serves any pending request, so the request is removed before ShowEdit can lead back
  // here.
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
  // The value is posted while its own record still has the focus. If the editor refuses it, the
  // exception leaves before anything has moved.
  FEditingController->HideEdit(true);
  // Between the two changes below, the new record is paired with the old item. Checks are off so
  // that no editor opens there, and the guard runs a single check once both are set.
  FAllowCheckEdit = false;
  auto settle = ScopeExit([this] {
    FAllowCheckEdit = true;
    CheckEdit();
    FDisableCellsRefresh = false;
  });
  // Cells need no refresh when the focus stays on the same cell. Staying in record 3 on item A
  // keeps the flag on; going to item B in record 3 turns it off below, so both cells are redrawn.
  FDisableCellsRefresh = ARecordIndex == FocusedRecordIndex();
  SetFocusedRecordIndex(ARecordIndex);
  FDisableCellsRefresh = FDisableCellsRefresh && AItem == FFocusedItem;
  SetFocusedItem(AItem);
}

void TcxCustomControlController::SetFocusedRecordIndex(Integer Value) {
  TcxCustomDataController* data = DataController();
  // An index out of range is ignored. With no records the upper limit is -1, so no index passes.
  if (!cxInplaceContainer::ValueInRange(Value, 0, data->GetRecordCount() - 1)) return;
  // The data controller moves its focus by row, so the record index is translated first.
  if (!CanFocusRecord(Value) || !data->ChangeFocusedRowIndex(data->GetRowIndexByRecordIndex(Value, true))) return;
  // The focus may have ended on another record, and then this one is not scrolled into view.
  if (Value == FocusedRecordIndex()) MakeFocusedRecordVisible();
}

void TcxCustomControlController::SetFocusedItem(TcxCustomInplaceEditContainer* Value) {
  FEditingController->HideEdit(true);
  // The editor has been closed by now even if the item turns out not to take the focus. Null is
  // allowed and clears the focus.
  if (Value && !Value->IsFocusable()) return;
  if (Value != FFocusedItem) {
    TcxCustomInplaceEditContainer* prev = FFocusedItem;
    if (prev && !FEditingController->EditingItemSetting()) FEditingController->HideEdit(true);
    // Stored before FocusedItemChanged, which reads the new item from the field.
    FFocusedItem = Value;
    FocusedItemChanged(prev);
  } else if (Value) {
    MakeFocusedItemVisible();
  }
  PostCheckEdit();
}

void TcxCustomControlController::FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem) {
  // The cells are not ready for use while the control loads or is being destroyed.
  if (FEditingControl->IsLoading() || FEditingControl->IsDestroying()) return;
  CancelIncSearching();
  MakeFocusedItemVisible();
  // Both cells are redrawn, one to lose the focused look and the other to gain it.
  if (APrevFocusedItem != FFocusedItem && !FDisableCellsRefresh) {
    if (APrevFocusedItem)
      if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(APrevFocusedItem)) cell->Refresh(false);
    if (FFocusedItem)
      if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(FFocusedItem)) cell->Refresh(false);
  }
  FNavigator->Refresh();
}

// The editor is closed if it cannot serve the new record, then reopened where editors are
// permanent. InitEditValue at the end is for one that stayed open and still shows the old record's
// value.
void TcxCustomControlController::FocusedRecordChanged(Integer, Integer) {
  if (FEditingController->NeedsHideOnRecordChange()) FEditingController->HideEdit(true);
  CheckEdit();
  FEditingController->InitEditValue();
}

void TcxCustomControlController::RefreshEditedCell(TcxCustomInplaceEditContainer* AItem) {
  if (FDisableCellsRefresh || !AItem) return;
  // Refresh reports whether the cell needs a new layout, for instance because its height changed;
  // if so, the whole control is laid out again.
  if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(AItem))
    if (cell->Refresh(true)) FEditingControl->LayoutChanged();
}

void TcxCustomControlController::RefreshCells() {
  bool changed = false;
  {
    // The lock keeps each Refresh from starting a layout of its own. The loop stops at the first
    // cell that asks for one, as a single layout covers the rest. If an outer lock is still on
    // afterwards, none is done here.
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

// Applies to a record that was inserted and then left alone. Once its state contains dceChanging
// or dceModified the answer is false, so what was entered is posted and not thrown away.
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
  // With automatic dragging a press starts a drag, so it must not open an editor as well.
  // Permanent editors imply immediate ones.
  return (behavior->ImmediateEditor() || behavior->AlwaysShowEditor()) && FEditingControl->DragMode() == dmManual;
}

// Drags.
void TcxCustomControlController::BeginDragAndDrop() { FEditingController->HideEdit(true); }

// Closes the editor with its value posted, as BeginDragAndDrop does, so that it does not stay over
// the cells during the drag.
void TcxCustomControlController::DoDragOver(TObject*, Integer, Integer, TDragState, bool&) {
  FEditingController->HideEdit(true);
}

void TcxCustomControlController::DoEndDrag(TObject*, Integer X, Integer Y) {
  FHitTestController->ReCalculate(TPoint{X, Y});
  // The drag has closed the editor; it comes back if one was open before the press or if editors
  // are permanent.
  if (FEditingBeforeDrag || GetAlwaysShowEditor()) FEditingController->ShowEdit(FFocusedItem);
}

void TcxCustomControlController::EndDragAndDrop(bool) {
  if (FEditingControl->DragAndDropState() == ddsNone) CheckEdit();
}

void TcxCustomControlController::WndProc(TMessage& Message) {
  // Opens the focused item's editor as soon as an input method starts composing, since no ordinary
  // key press announces this text.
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

// The search knows its item by index. An index that no longer matches a container gives null.
TcxCustomInplaceEditContainer* TcxCustomControlController::GetIncSearchingItem() {
  if (!IsIncSearching()) return nullptr;
  const Integer index = DataController()->Search()->ItemIndex();
  return cxInplaceContainer::ValueInRange(index, 0, FEditingControl->ContainerCount() - 1)
             ? FEditingControl->Containers(index)
             : nullptr;
}

TcxCustomInplaceEditContainer* TcxCustomControlController::GetIncSearchItem() {
  TcxControlOptionsBehavior* behavior = OptionsOf(FEditingControl)->GetOptionsBehavior();
  // The item set in the options comes first if incremental search is on; otherwise the focused
  // item is searched.
  if (behavior->IncSearch() && behavior->IncSearchItem()) return behavior->IncSearchItem();
  return FFocusedItem;
}

void TcxCustomControlController::SetIncSearchText(const String& AText) {
  if (AText == GetIncSearchText()) return;
  // A running search stays with the item it began on, even if another one would be chosen for a
  // new search.
  TcxCustomInplaceEditContainer* item = IsIncSearching() ? GetIncSearchingItem() : GetIncSearchItem();
  if (!item) return;
  if (AText.empty())
    CancelIncSearching();
  else
    SearchLocate(item, AText);
  // Redraws the cell, whose search text has changed even if the search stayed on the same record.
  if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(item)) cell->Invalidate(false);
}

void TcxCustomControlController::CancelIncSearching() {
  TcxCustomInplaceEditContainer* item = GetIncSearchItem();
  DataController()->Search()->Cancel();
  if (item)
    if (TcxEditCellViewInfo* cell = GetFocusedCellViewInfo(item)) cell->Refresh(true);
}

void TcxCustomControlController::SearchLocate(TcxCustomInplaceEditContainer* AItem, const String& AText) {
  // The item index passed here is the one GetIncSearchingItem turns back into an item.
  DataController()->Search()->Locate(AItem->ItemIndex(), AText);
}

void TcxCustomControlController::SearchLocateNext(TcxCustomInplaceEditContainer*, bool AForward) {
  DataController()->Search()->LocateNext(AForward);
}
