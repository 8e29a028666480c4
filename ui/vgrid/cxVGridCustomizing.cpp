// The customization form of the vertical grid, its two lists of hidden
// rows, and the customizing object that builds and places it.

#include "ui/vgrid/cxVGridCustomizing.h"

#include <vector>

#include "core/ScopeGuard.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "ui/controls/cxButtons.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridConsts.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridHitTest.h"
#include "ui/vgrid/cxVGridNewCategory.h"
#include "ui/vgrid/cxVGridRowList.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// Shows the grid's hidden rows in a small floating form, on one page for ordinary rows and an
// optional one for categories, from which rows can be dragged back to the grid. The customizing
// object creates the form on first showing, fills the lists from the grid's rows and refills them
// when rows change. A drag from a list is started as a drag of the grid, with the row handed over
// through the controller. A timer on the form lets it follow the grid's visibility. When the form
// is destroyed, it reports its bounds and the customizing object drops its pointers to the form's
// controls.
QV_CLASS_IMPL(TcxVerticalGridItemsCustomizeListBox, TcxCustomizeListBox)
QV_CLASS_IMPL(TcxVerticalGridCustomizationForm, TForm)
QV_CLASS_IMPL(TcxVerticalGridCustomizing, TcxOwnedInterfacedPersistent)

namespace cxVGridCustomizing {

// Milliseconds between two checks of the grid's visibility by the form's timer.
const Cardinal HookInterval = 10;
// Marks a form position that was not yet remembered; PlaceForm compares both coordinates with it
// and then picks a place beside the grid.
const TPoint NeverShown{-10000, -10000};

TcxvgController* ControllerOf(TcxCustomVerticalGrid* AGrid) { return AGrid->Controller(); }

// A null row is no category, so callers treat it like an ordinary row.
bool IsCategory(TcxCustomRow* ARow) { return ARow && ARow->InheritsFrom(TcxCategoryRow::StaticClass()); }

}  // namespace cxVGridCustomizing

using namespace cxVGridCustomizing;

// ---- The lists ----

TcxVerticalGridItemsCustomizeListBox::TcxVerticalGridItemsCustomizeListBox(TComponent* AOwner,
                                                                           TcxCustomVerticalGrid* AVerticalGrid,
                                                                           bool IsCategoryListBox)
    : TcxCustomizeListBox(AOwner), FIsCategoryListBox(IsCategoryListBox), FVerticalGrid(AVerticalGrid) {
  // Owner drawing sends the items to DrawItem, and the fixed style gives them one common height,
  // which UpdateItemHeight keeps in step with the grid's font.
  SetStyle(lbOwnerDrawFixed);
  SetDoubleBuffered(true);
  UpdateItemHeight();
  FCanvas = std::make_unique<TcxCanvas>(Canvas());
}

TcxVerticalGridItemsCustomizeListBox::~TcxVerticalGridItemsCustomizeListBox() = default;

// The height is the text height of the grid's font plus 4 pixels, so a 13-pixel font gives 17. It
// must be computed again whenever the font or the window may have changed, which is why the
// constructor, CreateWnd, RefreshItems and AdjustControls call it.
void TcxVerticalGridItemsCustomizeListBox::UpdateItemHeight() {
  const Integer height = cxGraphics::GetFontTextHeight(FVerticalGrid->Font()) + 4;
  SetItemHeight(height);
  // A window made while its page was hidden may have measured its items otherwise.
  if (HandleAllocated() && SendMessage(Handle(), LB_GETITEMHEIGHT, 0, 0) != height)
    SendMessage(Handle(), LB_SETITEMHEIGHT, 0, height);
}

void TcxVerticalGridItemsCustomizeListBox::CreateWnd() {
  TcxCustomizeListBox::CreateWnd();
  UpdateItemHeight();
}

TcxCustomRow* TcxVerticalGridItemsCustomizeListBox::RowOf(Integer AIndex) const {
  return static_cast<TcxCustomRow*>(Items()->Objects(AIndex));
}

// Rebuilds the list from the grid: a row gets in when it is hidden, is of this list's kind and
// allows being shown in the customization form. The item text stays empty because DrawItem paints
// the row's header instead.
void TcxVerticalGridItemsCustomizeListBox::RefreshItems() {
  // Read before Clear, which drops the selection along with the items.
  const Integer selected = ItemIndex();
  UpdateItemHeight();
  Items()->Clear();
  Items()->BeginUpdate();
  {
    auto endUpdate = ScopeExit([this] { Items()->EndUpdate(); });
    TcxVerticalGridRows* rows = FVerticalGrid->Rows();
    for (Integer i = 0; i < rows->Count(); ++i) {
      TcxCustomRow* row = rows->GetRow(i);
      // Items hold the row: its header info is the row view info's, which
      // the grid may free and make again at any layout change.
      if (IsCategory(row) == FIsCategoryListBox && !row->Visible() && row->Options()->ShowInCustomizationForm())
        Items()->AddObject(String(), row);
    }
  }
  // The selection survives a refill only while an item is pressed. It is restored by position, not
  // by row: with index 2 and two items left, nothing is selected, and with three left, whichever
  // row is now third is.
  if (FDragging && selected < Items()->Count()) SetItemIndex(selected);
  Invalidate();
}

// Looks the header info up afresh on each call rather than keeping it. The result is null for a
// null row or when the grid's view info is of another kind, so callers must check it.
TcxCustomRowHeaderInfo* TcxVerticalGridItemsCustomizeListBox::HeaderInfoOf(TcxCustomRow* ARow) const {
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(FVerticalGrid->ViewInfo());
  return ARow && viewInfo ? viewInfo->RowViewInfoOf(ARow)->HeaderInfo() : nullptr;
}

void TcxVerticalGridItemsCustomizeListBox::RemoveRow(TcxCustomRow* ARow) {
  const Integer index = Items()->IndexOfObject(ARow);
  if (index >= 0) Items()->Delete(index);
}

// Lays the header out in R, in the list's coordinates or relative to a drag point. The header info
// belongs to the grid's row view info, so this overwrites its previous layout, and it must run
// right before the header is used.
void TcxVerticalGridItemsCustomizeListBox::CalcItemHeaderInfo(const TRect& R, TcxCustomRowHeaderInfo* AHeaderInfo) {
  AHeaderInfo->Calc(R, dynamic_cast<TcxvgCustomViewInfo*>(FVerticalGrid->ViewInfo()), nullptr, false);
}

void TcxVerticalGridItemsCustomizeListBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    // Set just for the length of the list's own WM_PAINT, and reset by the guard even if painting
    // throws. DrawItem ignores requests that come at other times, so a change of selection or drag
    // state needs an Invalidate to become visible.
    IsPaint = true;
    auto done = ScopeExit([this] { IsPaint = false; });
    TcxCustomizeListBox::WndProc(Message);
    return;
  }
  TcxCustomizeListBox::WndProc(Message);
  // A cancelled mouse operation ends the press: the selection goes, and the cleared drag index
  // keeps later mouse moves from starting a drag.
  if (Message.Msg == WM_CANCELMODE) {
    FDragging = false;
    SetItemIndex(-1);
    FDragAndDropItemIndex = -1;
    Invalidate();
  }
}

void TcxVerticalGridItemsCustomizeListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState) {
  // Items are drawn only inside the list's own paint, with the grid's painter.
  if (!IsPaint) return;
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  auto* painter = dynamic_cast<TcxvgPainter*>(FVerticalGrid->GetControlPainter());
  TcxCustomRow* row = Index >= 0 ? RowOf(Index) : nullptr;
  TcxCustomRowHeaderInfo* header = HeaderInfoOf(row);
  // Without header info or a painter of the grid's kind the item is left as blank background.
  if (!header || !painter) {
    FCanvas->FillRect(Rect);
    return;
  }
  CalcItemHeaderInfo(Rect, header);
  const TPoint origin = FCanvas->WindowOrg();
  painter->PaintHeaderDragImage(FCanvas.get(), header, TRect{origin.X, origin.Y, origin.X, origin.Y});
  // The selected item is marked by inverting it, so this has to follow the painting of the header.
  if (Index == ItemIndex()) FCanvas->InvertRect(Rect);
}

// Prepares a drag without starting one: stores where in the item the press fell, which item is
// selected and the press point. MouseMove starts the drag once the mouse has left the threshold
// around that point. A press below the last item prepares nothing.
void TcxVerticalGridItemsCustomizeListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer index = ItemAtPos(TPoint{X, Y}, true);
  if (index < 0) return;
  const TRect r = ItemRect(index);
  FOffset = TPoint{X - r.Left, Y - r.Top};
  FDragging = true;
  // The base class has handled the press by now, so the selected item is the one just pressed.
  FDragAndDropItemIndex = ItemIndex();
  FMouseDownPos = TPoint{X, Y};
  Invalidate();
}

void TcxVerticalGridItemsCustomizeListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseMove(Shift, X, Y);
  // An index of -1 means no drag is prepared, either because no item was pressed or because the
  // drag has already begun.
  if (FDragAndDropItemIndex == -1 || cxControls::IsWithinDragThreshold(FMouseDownPos, X, Y)) return;
  BeginDragRow();
  // Cleared so that further moves of the same press don't begin a second drag.
  FDragAndDropItemIndex = -1;
}

void TcxVerticalGridItemsCustomizeListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseUp(Button, Shift, X, Y);
  FDragging = false;
  FDragAndDropItemIndex = -1;
  Invalidate();
  ControllerOf(FVerticalGrid)->CheckEdit();
}

// Hands the row to the controller and lets the grid, not the list, start the drag. The grid is
// therefore the drag's source, which IsAcceptedRowDrag and the grid's own drop handling rely on.
void TcxVerticalGridItemsCustomizeListBox::BeginDragRow() {
  if (FDragAndDropItemIndex < 0 || FDragAndDropItemIndex >= Items()->Count()) return;
  TcxvgController* controller = ControllerOf(FVerticalGrid);
  controller->EditingController()->HideEdit(false);
  TcxCustomRow* row = RowOf(FDragAndDropItemIndex);
  TcxCustomRowHeaderInfo* header = HeaderInfoOf(row);
  if (!header) return;
  TRect r = ItemRect(FDragAndDropItemIndex);
  // Moves the item's rectangle so that the press point is its origin. An item at (0, 36, 150, 54)
  // pressed at (20, 40) becomes (-20, -4, 130, 14); with the offset (20, 4) the drag position
  // below comes to (0, 0).
  r = TRect{r.Left - FMouseDownPos.X, r.Top - FMouseDownPos.Y, r.Right - FMouseDownPos.X, r.Bottom - FMouseDownPos.Y};
  CalcItemHeaderInfo(r, header);
  // The row must be set before BeginDrag, since the drag handlers ask the controller for it.
  controller->SetDragRow(row);
  FVerticalGrid->SetDragPos(TPoint{FOffset.X + r.Left, FOffset.Y + r.Top});
  FVerticalGrid->BeginDrag(true, -1);
}

// The source can arrive as the grid itself or as the drag object. For the grid, the drag object is
// fetched from the controller. A drag object of another grid gets past the source test but fails
// the comparison with this controller's drag row. The row must also permit being moved to the
// form.
bool TcxVerticalGridItemsCustomizeListBox::IsAcceptedRowDrag(TObject* Source) {
  TcxCustomRow* row = ControllerOf(FVerticalGrid)->DragRow();
  auto* drag = dynamic_cast<TcxvgDragRowObject*>(Source);
  if (!drag) drag = dynamic_cast<TcxvgDragRowObject*>(ControllerOf(FVerticalGrid)->DragObject());
  const bool fromGrid = Source == FVerticalGrid || (drag && drag == Source);
  return fromGrid && drag && drag->Row() == row && row && row->Options()->CanMovedToCustomizationForm();
}

void TcxVerticalGridItemsCustomizeListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State,
                                                    bool& Accept) {
  // The base class's answer is overwritten: the row test alone decides.
  TcxCustomizeListBox::DragOver(Source, X, Y, State, Accept);
  Accept = IsAcceptedRowDrag(Source);
}

void TcxVerticalGridItemsCustomizeListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (!IsAcceptedRowDrag(Source)) {
    TcxCustomizeListBox::DragDrop(Source, X, Y);
    return;
  }
  // The grid's own drop, at the same point in its coordinates.
  const TPoint p = FVerticalGrid->ScreenToClient(ClientToScreen(TPoint{X, Y}));
  FVerticalGrid->DragDrop(Source, p.X, p.Y);
}

// ---- The form ----

TcxVerticalGridCustomizationForm::TcxVerticalGridCustomizationForm(TcxVerticalGridCustomizing* AOwner)
    : TForm(nullptr), FOwner(AOwner) {
  FHookTimer = new TcxTimer(this);
  FHookTimer->SetEnabled(false);
  FHookTimer->SetInterval(HookInterval);
  FHookTimer->SetOnTimer(TNotifyEvent(this, &TcxVerticalGridCustomizationForm::HookTimerTick));
  SetOnClose(TCloseEvent(this, &TcxVerticalGridCustomizationForm::FormClose));
}

// Runs before the base destructor frees the child controls, so the customizing object can still
// read the lists' selected items while it handles the report. The timer is stopped first so that
// no tick reaches a half-destroyed form.
TcxVerticalGridCustomizationForm::~TcxVerticalGridCustomizationForm() {
  FHookTimer->SetEnabled(false);
  if (FOwner) FOwner->FormObjectDestroyed(this, BoundsRect());
}

void TcxVerticalGridCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style |= WS_POPUP;
  TcxCustomVerticalGrid* grid = FOwner ? FOwner->VerticalGrid() : nullptr;
  // As a popup window with the grid as its parent window, the form stays above the grid's window.
  // A grid being destroyed is left out, because asking for its handle could create a window again.
  if (grid && !grid->ComponentState().Contains(csDestroying)) Params.WndParent = grid->Handle();
}

// Brings the form back without taking the focus from the window the user works in. The window is
// shown first; SetVisible then only brings the form's state into line, and CMShowingChanged sees
// the flag and skips the usual, activating way of showing.
void TcxVerticalGridCustomizationForm::ShowNoActivate() {
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  FShowingNoActivate = true;
  auto done = ScopeExit([this] { FShowingNoActivate = false; });
  SetVisible(true);
}

void TcxVerticalGridCustomizationForm::CMShowingChanged(TMessage& Message) {
  // The window is shown already; showing it the usual way would activate it.
  if (FShowingNoActivate && Showing()) return;
  TForm::CMShowingChanged(Message);
}

// Closing the form with its close button destroys it rather than hiding it; the destructor then
// reports to the customizing object.
void TcxVerticalGridCustomizationForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TcxVerticalGridCustomizationForm::HookTimerTick(TObject*) {
  if (FOwner) FOwner->HookTick();
}

// ---- The customizing object ----

TcxVerticalGridCustomizing::TcxVerticalGridCustomizing(TcxCustomVerticalGrid* AOwner)
    : TcxOwnedInterfacedPersistent(AOwner), FVerticalGrid(AOwner) {}

TcxVerticalGridCustomizing::~TcxVerticalGridCustomizing() {
  // Releases a visible form, which then waits in FReleasedForm. A form merely hidden, as HookTick
  // does while the application is minimized, doesn't count as visible, so it stays in FForm and is
  // deleted further down.
  SetVisible(false);
  // A released form still waiting for its release goes now, without
  // reporting to an object that is going away.
  if (FReleasedForm) {
    TcxVerticalGridCustomizationForm* form = FReleasedForm;
    FReleasedForm = nullptr;
    form->DetachOwner();
    delete form;
  }
  if (FForm) {
    FForm->DetachOwner();
    delete FForm;
  }
}

void TcxVerticalGridCustomizing::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxVerticalGridCustomizing*>(Source)) {
    SetRowCount(source->RowCount());
    return;
  }
  TcxOwnedInterfacedPersistent::Assign(Source);
}

// False also for a form that exists but is hidden, and for one already given up for release.
bool TcxVerticalGridCustomizing::Visible() const { return FForm && FForm->Visible(); }

// Showing needs a grid with rows and reuses a form that is only hidden. Hiding gives the form up:
// it moves from FForm to FReleasedForm and is destroyed later, and the grid's visibility event is
// fired from FormDestroyed at that point.
void TcxVerticalGridCustomizing::SetVisible(bool Value) {
  if (Value) {
    if (!FVerticalGrid->HasRows() || Visible()) return;
    if (!FForm) CreateCustomizingForm();
    PlaceForm();
    // The lists get back the selection they had when the last form was destroyed, as far as the
    // index still exists.
    RefreshListBox(FRowListBox, FLastHeaderIndex);
    RefreshListBox(FCategoryListBox, FLastBandIndex);
    FForm->Show();
    TCustomForm* parentForm = GetParentForm(FVerticalGrid);
    if (parentForm && parentForm->FormStyle() == fsStayOnTop)
      SetWindowPos(FForm->Handle(), Application->Handle(), 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    FForm->HookTimer()->SetEnabled(true);
    FVerticalGrid->FireCustomizationFormVisibleChanged();
    return;
  }
  if (!Visible()) return;
  FForm->HookTimer()->SetEnabled(false);
  // Stored now, so that a new form shown before this one is destroyed opens in the same place.
  FLastPosition = TPoint{FForm->Left(), FForm->Top()};
  FReleasedForm = FForm;
  TCustomForm* form = FForm;
  // The release helper clears just the local variable, so FForm is cleared here. A new showing
  // then creates a fresh form instead of reusing the one on its way out.
  FForm = nullptr;
  cxControls::ReleaseFormAndNil(form);
}

// A remembered position is used as it is. Otherwise the form goes to the right of the grid's top
// edge and is pushed back onto the desktop: with a desktop ending at 1920, a 200 wide form meant
// for 1800 goes to 1720. The left and top limits are applied last, so a form larger than the
// desktop keeps its upper left corner in view.
void TcxVerticalGridCustomizing::PlaceForm() {
  TPoint p = FLastPosition;
  if (p.X == NeverShown.X && p.Y == NeverShown.Y) {
    p = FVerticalGrid->ClientToScreen(TPoint{FVerticalGrid->Width(), 0});
    const TRect desktop = Screen->DesktopRect();
    const Integer w = FForm->Width(), h = FForm->Height();
    if (p.X + w > desktop.Right) p.X = desktop.Right - w;
    if (p.Y + h > desktop.Bottom) p.Y = desktop.Bottom - h;
    if (p.X < desktop.Left) p.X = desktop.Left;
    if (p.Y < desktop.Top) p.Y = desktop.Top;
  }
  FForm->SetBounds(p.X, p.Y, FForm->Width(), FForm->Height());
}

void TcxVerticalGridCustomizing::CreateCustomizingForm() {
  FForm = new TcxVerticalGridCustomizationForm(this);
  FForm->AfterConstruction();
  FForm->SetVisible(false);
  FForm->SetPosition(poDesigned);
  FForm->SetCaption(cxVGridConsts::ResolveString(cxSvgCustomizeCaption));
  FForm->SetBorderStyle(bsSizeToolWin);
  FForm->SetBorderIcons(TBorderIcons{biSystemMenu});
  FForm->Font()->Assign(FVerticalGrid->Font());
  const TPoint metrics = GetFormMetrics();
  // The width is counted in characters, measured by the digit 0 in the form's font, so the font
  // has to be assigned before this.
  FForm->SetClientWidth(metrics.X * cxGraphics::GetFontTextWidth(FForm->Font(), u"0"));
  FLineHeight = metrics.Y + cxGraphics::GetFontTextHeight(FForm->Font());
  // Room for FRowCount lines and one more: a 13-pixel font with a vertical metric of 5 gives lines
  // of 18, and 10 rows then make a client height of 198.
  FForm->SetClientHeight(FLineHeight * (FRowCount + 1));
  // The initial outer width becomes the least one, so the user can widen the form but not make it
  // narrower.
  FForm->Constraints()->SetMinWidth(FForm->Width());
  FForm->SetColor(clBtnFace);
  if (HMENU menu = GetSystemMenu(FForm->Handle(), FALSE)) {
    // Position 7 goes before position 5, because each removal shifts the entries after it. The
    // removals by command don't depend on positions.
    DeleteMenu(menu, 7, MF_BYPOSITION);
    DeleteMenu(menu, 5, MF_BYPOSITION);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
  }
  CreateControls();
}

void TcxVerticalGridCustomizing::CreateControls() {
  FSaveDragMode = FVerticalGrid->DragMode();
  FVerticalGrid->SetDragMode(dmAutomatic);
  FRowListBox = new TcxVerticalGridItemsCustomizeListBox(FForm, FVerticalGrid, false);
  FPageControl = new TPageControl(FForm);
  FPageControl->SetHotTrack(true);
  FTabSheetRows = new TTabSheet(FForm);
  FTabSheetRows->SetCaption(cxVGridConsts::ResolveString(cxSvgCustomizeRowsCaption));
  FTabSheetRows->SetTabVisible(true);
  if (FShowCategoryTab) {
    FCategoryListBox = new TcxVerticalGridItemsCustomizeListBox(FForm, FVerticalGrid, true);
    FCategoryListBox->SetOnClick(TNotifyEvent(this, &TcxVerticalGridCustomizing::CategoryListClick));
    FTabSheetCategories = new TTabSheet(FForm);
    FTabSheetCategories->SetCaption(cxVGridConsts::ResolveString(cxSvgCustomizeCategoriesCaption));
    FTabSheetCategories->SetTabVisible(true);
    // The button panel takes the category sheet as its parent, so the sheet must exist by now.
    CreateCategoryButtons();
  }
  AdjustControls();
}

void TcxVerticalGridCustomizing::AdjustControls() {
  // The parent is set first, since the alignment and the inherited font and color all refer to it.
  auto place = [](TControl* AControl, TWinControl* AParent) {
    AControl->SetParent(AParent);
    AControl->SetAlign(alClient);
    AControl->SetParentFont(true);
    AControl->SetParentColor(true);
  };
  place(FPageControl, FForm);
  FTabSheetRows->SetPageControl(FPageControl);
  place(FTabSheetRows, FPageControl);
  place(FRowListBox, FTabSheetRows);
  FRowListBox->UpdateItemHeight();
  if (FTabSheetCategories) {
    FTabSheetCategories->SetPageControl(FPageControl);
    place(FTabSheetCategories, FPageControl);
    place(FCategoryListBox, FTabSheetCategories);
    // a font taken from the parent sets the item height anew
    FCategoryListBox->UpdateItemHeight();
  }
  FPageControl->SetActivePage(FTabSheetRows);
}

// The panel takes 35 pixels at the bottom of the category page and the list fills the rest. The
// buttons are 75 wide, so the first ends at 82 and the second starts at 90. Delete starts
// disabled, as nothing is selected yet.
void TcxVerticalGridCustomizing::CreateCategoryButtons() {
  FPanel = new TPanel(FForm);
  FPanel->SetAlign(alBottom);
  FPanel->SetHeight(35);
  FPanel->SetBevelOuter(bvNone);
  FPanel->SetVisible(FShowCategoryButtons);
  FPanel->SetParent(FTabSheetCategories);
  auto button = [this](const TResStringRec& ACaption, Integer ALeft, Integer ATabOrder, bool AEnabled,
                       void (TcxVerticalGridCustomizing::*AClick)(TObject*)) {
    auto* b = new TcxButton(FForm);
    b->SetParent(FPanel);
    b->SetBounds(ALeft, 7, 75, 25);
    b->SetCaption(cxVGridConsts::ResolveString(ACaption));
    b->SetTabOrder(ATabOrder);
    b->SetEnabled(AEnabled);
    b->LookAndFeel()->SetMasterLookAndFeel(FVerticalGrid->LookAndFeel());
    b->SetOnClick(TNotifyEvent(this, AClick));
    return b;
  };
  FButtonNew = button(cxSvgCustomizeNewCategory, 7, 0, true, &TcxVerticalGridCustomizing::CreateCategoryClick);
  FButtonDelete = button(cxSvgCustomizeDeleteCategory, 90, 1, false, &TcxVerticalGridCustomizing::DeleteCategoryClick);
}

void TcxVerticalGridCustomizing::SetShowCategoryButtons(bool Value) {
  FShowCategoryButtons = Value;
  if (FPanel) FPanel->SetVisible(Value);
}

// Adds a category that is hidden from the start, since the list shows hidden rows only. Cancelling
// the dialog changes nothing. The grid's update lock ends with the inner block, so the lists are
// refilled after the grid has taken in the new row.
void TcxVerticalGridCustomizing::CreateCategoryClick(TObject*) {
  String caption;
  if (!cxVGridNewCategory::ShowNewCategoryDialog(FForm, caption, FVerticalGrid->LookAndFeel())) return;
  {
    FVerticalGrid->BeginUpdate();
    auto unlock = ScopeExit([this] { FVerticalGrid->EndUpdate(); });
    auto* row = static_cast<TcxCategoryRow*>(FVerticalGrid->Add(TcxCategoryRow::StaticClass()));
    row->SetVisible(false);
    row->Properties()->SetCaption(caption);
    row->SetName(CreateUniqueComponentName(FVerticalGrid->Owner(), FVerticalGrid, row, u"Tcx", u"RuntimeCreatedRow"));
  }
  RowsModified();
}

void TcxVerticalGridCustomizing::DeleteCategoryClick(TObject*) {
  if (!FCategoryListBox || FCategoryListBox->ItemIndex() < 0) return;
  const Integer index = FCategoryListBox->ItemIndex();
  TcxCustomRow* row = FCategoryListBox->RowOf(index);
  // The item holds a plain pointer to the row, so it goes before the row is deleted; otherwise a
  // repaint could reach a freed row.
  FCategoryListBox->Items()->Delete(index);
  delete row;
  RowsModified();
}

void TcxVerticalGridCustomizing::CategoryListClick(TObject*) { UpdateDeleteButton(); }

void TcxVerticalGridCustomizing::UpdateDeleteButton() {
  if (FButtonDelete && FCategoryListBox) FButtonDelete->SetEnabled(FCategoryListBox->ItemIndex() >= 0);
}

// A list without a parent is skipped, as it can have no window to hold its items. An index of -1
// or one past the end leaves the selection alone.
void TcxVerticalGridCustomizing::RefreshListBox(TcxVerticalGridItemsCustomizeListBox* AListBox, Integer AIndex) {
  if (!AListBox || !AListBox->Parent()) return;
  AListBox->RefreshItems();
  if (AIndex >= 0 && AIndex < AListBox->Items()->Count()) AListBox->SetItemIndex(AIndex);
}

void TcxVerticalGridCustomizing::RefreshLists() { RowsModified(); }

// Refilling usually clears the selection, so the Delete button is brought up to date right after
// the category list.
void TcxVerticalGridCustomizing::RowsModified() {
  if (!FForm) return;
  if (FRowListBox && FRowListBox->Parent()) FRowListBox->RefreshItems();
  if (FCategoryListBox && FCategoryListBox->Parent()) {
    FCategoryListBox->RefreshItems();
    UpdateDeleteButton();
  }
}

void TcxVerticalGridCustomizing::RowDestroying(TcxCustomRow* ARow) {
  // The lists live as long as a form, shown or waiting for its release.
  if (!FForm && !FReleasedForm) return;
  if (FRowListBox) FRowListBox->RemoveRow(ARow);
  if (FCategoryListBox) FCategoryListBox->RemoveRow(ARow);
}

void TcxVerticalGridCustomizing::InvalidateControls() {
  // Only what was built: without the category tab there is no category list.
  if (FCategoryListBox) FCategoryListBox->Invalidate();
  if (FRowListBox) FRowListBox->Invalidate();
  if (FPageControl) FPageControl->Invalidate();
}

// P is in screen coordinates. The kind of the dragged row picks the list, and a list on the page
// not in front has no visible window: a category held over the rows page is therefore not in the
// box.
bool TcxVerticalGridCustomizing::PtInCustomizingBox(const TPoint& P) {
  if (!Visible()) return false;
  TcxVerticalGridItemsCustomizeListBox* list =
      IsCategory(ControllerOf(FVerticalGrid)->DragRow()) ? FCategoryListBox : FRowListBox;
  if (!list || !list->HandleAllocated() || !IsWindowVisible(list->Handle())) return false;
  const TPoint p = list->ScreenToClient(P);
  return cxGeometry::IsPointInRect(list->ClientRect(), p.X, p.Y);
}

// Changes the page only for a visible form whose list really sits on that sheet, so a call without
// a category tab does nothing.
void TcxVerticalGridCustomizing::ShowPage(TTabSheet* ASheet, TcxVerticalGridItemsCustomizeListBox* AListBox) {
  if (Visible() && ASheet && AListBox && AListBox->Parent() == ASheet) FPageControl->SetActivePage(ASheet);
}

void TcxVerticalGridCustomizing::MakeCategorySheetVisible() { ShowPage(FTabSheetCategories, FCategoryListBox); }

void TcxVerticalGridCustomizing::MakeRowSheetVisible() { ShowPage(FTabSheetRows, FRowListBox); }

// With a newer form already in FForm, the list and button pointers belong to that one, and
// clearing them here would cut it off from its own controls. In the other cases the full cleanup
// runs.
void TcxVerticalGridCustomizing::FormObjectDestroyed(TcxVerticalGridCustomizationForm* AForm, const TRect& ABounds) {
  // A form given up while a newer one is already shown just goes.
  if (AForm == FReleasedForm && FForm && FForm != AForm) {
    FReleasedForm = nullptr;
    return;
  }
  FormDestroyed(ABounds);
}

// Keeps the selections and the position for the next form, then clears the pointers to controls
// about to be freed. The selections must be read before the list pointers are cleared. The event
// comes last, when Visible already answers false.
void TcxVerticalGridCustomizing::FormDestroyed(const TRect& AFormBounds) {
  auto selected = [](TcxVerticalGridItemsCustomizeListBox* AList) {
    return AList && AList->Parent() ? AList->ItemIndex() : -1;
  };
  FLastHeaderIndex = selected(FRowListBox);
  FLastBandIndex = selected(FCategoryListBox);
  FLastPosition = TPoint{AFormBounds.Left, AFormBounds.Top};
  FForm = nullptr;
  FReleasedForm = nullptr;
  FRowListBox = FCategoryListBox = nullptr;
  FPageControl = nullptr;
  FPanel = nullptr;
  FButtonNew = FButtonDelete = nullptr;
  FTabSheetRows = FTabSheetCategories = nullptr;
  FVerticalGrid->FireCustomizationFormVisibleChanged();
}

// While the application is minimized the form is hidden but kept, and it comes back without
// activation on a later tick. If the grid's own window is no longer visible, the form is given up
// and has to be shown anew.
void TcxVerticalGridCustomizing::HookTick() {
  if (!FForm) return;
  if (IsIconic(Application->Handle())) {
    if (FForm->Visible()) FForm->Hide();
    return;
  }
  if (!cxControls::IsControlWindowVisible(FVerticalGrid)) {
    SetVisible(false);
    return;
  }
  if (!FForm->Visible()) FForm->ShowNoActivate();
}
