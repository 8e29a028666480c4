/*
 * Arranges toolbar windows into rows along an edge of a form and sizes the dock to fit them. A
 * dock keeps a list of rows; a row keeps two lists, the toolbars that belong to it and one column
 * for each window that stands in it, so a toolbar without a window there can still hold its row.
 * Docking runs through InsertBar, which turns a screen point or a toolbar's saved row into a row
 * and a column, and then through RealignAndResize, which lays out the rows before it measures
 * them. The row layout works on a temporary copy of limits and places and moves the windows only
 * at its end. The dock control at the end of the code adds an alignment, colour and border of its
 * own, and a least size in the designer.
 */
#include "ui/bars/zqBarDock.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarActivation.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"

// ---- TzqDockRow ----------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqDockCol, TObject)
QV_CLASS_IMPL(TzqDockRow, TObject)

TzqDockRow::~TzqDockRow() {
  while (ColCount() > 0) DeleteCol(ColCount() - 1);
  // A row freed directly, not through its dock: the dock and the toolbars
  // of the row must not keep it.
  if (FDockControl) FDockControl->FRowList.Remove(this);
  while (BarCount() > 0) {
    TzqBar* bar = Bars(BarCount() - 1);
    FBars.Delete(BarCount() - 1);
    if (bar->DockRow() == this) bar->SetDockRow(nullptr);
  }
}

// Adds the toolbar to the row's list once, then gives its window a column if it has none anywhere
// in this dock. The column starts at the toolbar's docked position; no realign is done here.
void TzqDockRow::AppendBarWindow(TzqBar* ABar) {
  if (FBars.IndexOf(ABar) < 0) FBars.Add(ABar);
  // A toolbar joining by code brings its window into the row.
  TObject* window = ABar->Control();
  auto* control = dynamic_cast<TzqBarControl*>(window);
  // With as many columns as toolbars the row has no window left to bring in. After a third toolbar
  // joins a row with two columns, 2 >= 3 fails and the search goes on.
  if (!control || ColCount() >= BarCount() || ABar->RealDockControl() != FDockControl) return;
  for (Integer i = 0; i < ColCount(); ++i)
    if (GetCol(i)->BarControl() == window) return;
  // The window may still stand in another row of the same dock, and a second column for it would
  // have it laid out twice.
  for (Integer r = 0; r < FDockControl->RowCount(); ++r)
    for (Integer c = 0; c < FDockControl->GetRow(r)->ColCount(); ++c)
      if (FDockControl->GetRow(r)->GetCol(c)->BarControl() == window) return;
  AddCol(window)->SetPos(TPoint{ABar->DockedLeft(), ABar->DockedTop()});
}

// Returns true while other toolbars remain in the row. When it returns false with AFreeWhenEmpty
// set, the row may have been deleted, so the caller must not touch it again.
bool TzqDockRow::RemoveBar(TzqBar* ABar, bool AFreeWhenEmpty) {
  FBars.Remove(ABar);
  // Counting down keeps the indexes still to be visited valid when a column is deleted.
  for (Integer i = ColCount() - 1; i >= 0; --i)
    if (ABar->Control() && GetCol(i)->BarControl() == ABar->Control()) DeleteCol(i);
  if (FBars.Count() > 0) return true;
  // Only a row its dock still lists: one on its way out is out of the list
  // already. The destructor takes it out; the toolbar keeps no stale row.
  if (AFreeWhenEmpty && ColCount() == 0 && FDockControl && FDockControl->IndexOfRow(this) >= 0) {
    // The toolbar left FBars above, so the destructor's loop no longer reaches it; its pointer has
    // to be cleared here, before the delete.
    if (ABar->FDockRow == this) ABar->FDockRow = nullptr;
    delete this;
  }
  return false;
}

// Makes the place where the window stands now the column's wished position, which later layouts
// start from. A column whose object is not a control keeps its old position.
void TzqDockCol::AssignPosition() {
  if (auto* window = dynamic_cast<TControl*>(FBarControl)) FPos = TPoint{window->Left(), window->Top()};
}

// An index below zero or past the end appends. The new column changes how many windows share the
// row, so the flags of the toolbars are refreshed after the list has it.
TzqDockCol* TzqDockRow::AddCol(TObject* ABarControl, Integer AIndex) {
  auto* col = new TzqDockCol(this, ABarControl);
  if (AIndex < 0 || AIndex > ColCount())
    FColList.Add(col);
  else
    FColList.Insert(AIndex, col);
  UpdateOneOnRow();
  return col;
}

// Deletes the column object and then its slot in the list. The flags come last because they are
// worked out from the columns that remain.
void TzqDockRow::DeleteCol(Integer AIndex) {
  delete GetCol(AIndex);
  FColList.Delete(AIndex);
  UpdateOneOnRow();
}

void TzqDockRow::DeleteCol(TObject* ABarControl) {
  for (Integer i = ColCount() - 1; i >= 0; --i)
    if (GetCol(i)->BarControl() == ABarControl) DeleteCol(i);
}

// Only the toolbars whose windows stand in the row: a hidden one keeps the
// flag its window saved on leaving, so that it comes back as it left.
void TzqDockRow::UpdateOneOnRow() {
  for (Integer i = 0; i < BarCount(); ++i)
    for (Integer c = 0; c < ColCount(); ++c)
      if (Bars(i)->Control() && GetCol(c)->BarControl() == Bars(i)->Control()) {
        // The flag is true for a sole window. When one of two windows leaves, the other turns from
        // false to true, and InsertBar later reads the flag to decide on a row of its own.
        Bars(i)->SetOneOnRow(ColCount() == 1);
        break;
      }
}

// ---- TzqDockControl ------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqDockControl, TCustomControl)

TzqDockControl::TzqDockControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      FBackgroundBitmap(zqBar::NewNotifyingBitmap(TNotifyEvent(this, &TzqDockControl::BackgroundBitmapChanged))),
      FBackgroundTempBitmap(new TBitmap) {
  SetParentColor(true);
}

TzqDockControl::TzqDockControl(TComponent* AOwner, TzqBarDockingStyle ADockingStyle, TzqBarManager* ABarManager)
    : TzqDockControl(AOwner) {
  // The style is set first because GetDockingStyle prefers it to the alignment.
  FInternalStyle = ADockingStyle;
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  // The manager's own docks are no components of the designed form.
  style.Include(csNoDesignVisible);
  if (ADockingStyle == dsTop) style.Include(csActionClient);
  SetControlStyle(style);
  // Indexed by the docking style, so the entries must keep the order of that enumeration.
  static const TAlign aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  SetAlign(aligns[ADockingStyle]);
  // Comes last, so that the manager is handed a dock whose style and alignment are already in
  // place.
  SetBarManager(ABarManager);
}

TzqDockControl::~TzqDockControl() {
  // The layout is saved while the rows and the manager link still exist; the steps below take both
  // away.
  if (FBarManager) FBarManager->SaveLayoutWithOwner();
  // Set before the helper is released, so that a late call to IAccessibilityHelper gets null
  // instead of making a new helper for a dying dock.
  FDestroyingDock = true;
  zqBar::ReleaseBarAccessibilityHelper(FIAccessibilityHelper);
  // With the manager gone, RealignAndResize returns at once, so deleting the rows below starts no
  // new layout.
  SetBarManager(nullptr);
  while (RowCount() > 0) DeleteRow(RowCount() - 1);
}

IzqBarAccessibilityHelper* TzqDockControl::IAccessibilityHelper() {
  // The helper is made on first demand and kept until the destructor releases it. During
  // destruction the result can be null.
  if (!FIAccessibilityHelper && !FDestroyingDock) FIAccessibilityHelper = NewAccessibilityHelper();
  return FIAccessibilityHelper;
}

TzqBarAccessibilityHelper* TzqDockControl::NewAccessibilityHelper() {
  return new TzqDockControlAccessibilityHelper(this);
}

// Leaves the old manager before joining the new one, so the dock is not registered with both.
// Passing null just detaches it.
void TzqDockControl::SetBarManager(TzqBarManager* Value) {
  if (FBarManager == Value) return;
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = Value;
  if (FBarManager) FBarManager->AddDockControl(this);
  BarManagerChanged();
}

void TzqDockControl::BarManagerChanged() { UpdateColor(); }

TzqBars* TzqDockControl::Bars() const { return FBarManager ? FBarManager->Bars() : nullptr; }

void TzqDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // A manager that is being freed is only forgotten. RemoveDockControl is not called on it, since
  // it is already on its way out.
  if (Operation == opRemove && AComponent == FBarManager) FBarManager = nullptr;
}

// A style given at construction wins over the alignment. Without one, an alignment other than
// bottom, left or right counts as top, including none.
TzqBarDockingStyle TzqDockControl::GetDockingStyle() {
  if (FInternalStyle != dsNone) return FInternalStyle;
  switch (Align()) {
    case alBottom: return dsBottom;
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    default: return dsTop;
  }
}

bool TzqDockControl::GetSunkenBorder() { return FBarManager && FBarManager->SunkenBorder(); }

// Without a manager, or with automatic dock colour, the dock takes its parent's colour; otherwise
// the manager's DockColor is used.
void TzqDockControl::UpdateColor() {
  if (!FBarManager || FBarManager->AutoDockColor())
    SetParentColor(true);
  else
    SetColor(FBarManager->DockColor());
}

// Gives null for an index out of range, which DeleteRow, RowThickness, FindColAt and InsertBar
// rely on instead of checking the range themselves.
TzqDockRow* TzqDockControl::GetRow(Integer AIndex) const {
  return AIndex >= 0 && AIndex < RowCount() ? static_cast<TzqDockRow*>(FRowList.Items(AIndex)) : nullptr;
}

TzqDockRow* TzqDockControl::AddRow() { return InsertRow(RowCount()); }

TzqDockRow* TzqDockControl::InsertRow(Integer AIndex) {
  auto* row = new TzqDockRow(this);
  // An index out of range is pulled to the nearest end: with two rows, 5 becomes 2 and appends,
  // and -1 becomes 0.
  FRowList.Insert(std::clamp(AIndex, 0, RowCount()), row);
  return row;
}

void TzqDockControl::DeleteRow(Integer AIndex) {
  TzqDockRow* row = GetRow(AIndex);
  if (!row) return;
  // The row leaves the list before its toolbars do. RemoveBar frees only a row the dock still
  // lists, so it cannot delete this one while the loop still uses it.
  FRowList.Delete(AIndex);
  // Its toolbars lose their row first.
  while (row->BarCount() > 0) {
    TzqBar* bar = row->Bars(row->BarCount() - 1);
    row->RemoveBar(bar);
    if (bar->DockRow() == row) bar->SetDockRow(nullptr);
  }
  delete row;
}

// A row goes only when it has neither columns nor toolbars; one that a hidden toolbar still
// belongs to stays. Counting down keeps the remaining indexes right.
void TzqDockControl::DeleteEmptyRows() {
  for (Integer i = RowCount() - 1; i >= 0; --i)
    if (GetRow(i)->ColCount() == 0 && GetRow(i)->BarCount() == 0) DeleteRow(i);
}

Integer TzqDockControl::RowIndent() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarDockedGetRowIndent() : 0;
}

TzqBarPainter* TzqDockControl::GetPainter() { return FBarManager ? FBarManager->DefaultPainter() : nullptr; }

TClass TzqDockControl::GetBarControlClass() { return TzqBarControl::StaticClass(); }

void TzqDockControl::ShowToolbarsPopup() {
  if (FBarManager) zqBar::SharedDesignController()->ShowToolbarsPopup(FBarManager, GetPainter());
}

// ---- background ----

void TzqDockControl::SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }

// The cached copy is dropped before anything repaints. Double buffering is set again because it
// depends on whether there is a background, and the toolbar windows are redrawn along with the
// dock.
void TzqDockControl::BackgroundBitmapChanged(TObject*) {
  ResetBackgroundCache();
  Invalidate();
  UpdateDoubleBuffered();
  RepaintBars();
}

bool TzqDockControl::HasOwnBackground() { return !FBackgroundBitmap->Empty(); }

// Wider than HasOwnBackground: a painter with a native background or a bitmap held by the manager
// counts too. Double buffering and the extra toolbar repaints follow this answer.
bool TzqDockControl::HasBackgroundBitmap() {
  TzqBarPainter* painter = GetPainter();
  return HasOwnBackground() || (painter && painter->IsNativeBackground()) ||
         (FBarManager && !FBarManager->Backgrounds()->Bar()->Empty());
}

void TzqDockControl::ResetBackgroundCache() { FBackgroundTempBitmap->SetSize(0, 0); }

void TzqDockControl::UpdateDoubleBuffered() { SetDoubleBuffered(HasBackgroundBitmap()); }

void TzqDockControl::FillBackground(HDC DC, const TRect& ARect, TColor AColor, HBRUSH ABrush) {
  FillBackgroundFrom(DC, ARect, ARect, AColor, ABrush);
}

// Picks the background in a fixed order: the dock's own bitmap, the manager's bitmap, the painter,
// and last a plain fill with the given colour and brush. The two rectangles let a caller draw one
// part of the background at another place; FillBackground passes the same one twice.
void TzqDockControl::FillBackgroundFrom(HDC DC, const TRect& ADestR, const TRect& ASourceR, TColor AColor,
                                        HBRUSH ABrush) {
  TBitmap* bitmap = HasOwnBackground() ? FBackgroundBitmap.get() : nullptr;
  if (!bitmap && FBarManager && !FBarManager->Backgrounds()->Bar()->Empty()) bitmap = FBarManager->Backgrounds()->Bar();
  if (bitmap) {
    zqBar::TileBitmap(DC, ADestR, ASourceR, bitmap);
    return;
  }
  TRect client = ClientRect();
  // A dock without client area has nothing for the painter to fill. The bitmap branch above does
  // not depend on the client size and has returned by now.
  if (client.Width() <= 0 || client.Height() <= 0) return;
  if (TzqBarPainter* painter = GetPainter())
    painter->DockControlFillBackground(this, DC, ADestR, ASourceR, client, ABrush, AColor);
  else
    zqBar::FillBackground(DC, ADestR, ASourceR, nullptr, AColor, ABrush);
}

// Redraws frames, backgrounds and child windows of the docked toolbars. Windows without a handle
// are passed over, as asking for their handle would create it.
void TzqDockControl::RepaintBars() {
  for (Integer r = 0; r < RowCount(); ++r)
    for (Integer c = 0; c < GetRow(r)->ColCount(); ++c)
      if (auto* w = dynamic_cast<TWinControl*>(GetRow(r)->GetCol(c)->BarControl()); w && w->HandleAllocated())
        RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- the window ----

void TzqDockControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the dock's own painting out of the toolbar windows that lie on it.
  Params.Style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  // Replaces the class style instead of adding to it, so a resize does not invalidate the whole
  // window. CS_DBLCLKS is needed for Windows to send the double-click message that opens
  // customizing.
  Params.WindowClass.style = CS_DBLCLKS;
}

// An alignment pass of the framework also lays out the rows. Placing the toolbars can ask for
// another pass, and FArranging stops that one from starting over.
void TzqDockControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (FBarManager && !FBarManager->IsLoading()) RealignAndResize();
  TCustomControl::AlignControls(AControl, Rect);
}

// Adds to the inherited update the actions linked to items on the manager's visible toolbars. It
// covers the toolbars of the whole manager, not just those in this dock.
void TzqDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  TzqBars* bars = Bars();
  for (Integer i = 0; bars && i < bars->Count(); ++i) {
    TzqBar* bar = bars->Items(i);
    if (!bar->Visible() || !bar->ItemLinks()) continue;
    for (Integer j = 0; j < bar->ItemLinks()->Count(); ++j)
      if (TzqBarItem* item = bar->ItemLinks()->Items(j)->Item(); item && item->ActionLink())
        item->ActionLink()->Update();
  }
}

// The framework draws on device-independent surfaces only, so the system
// colour change that a left internal dock passes on to its manager where
// bitmaps are device-dependent never arises: the owner's own message does it.
void TzqDockControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CREATE: WMCreate(Message); return;
    case WM_DESTROY: WMDestroy(Message); return;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message a window gets. The flag is cleared here so that a window
      // made again for the same control aligns normally.
      FWindowDestroying = false;
      TCustomControl::WndProc(Message);
      return;
    case WM_GETOBJECT: WMGetObject(Message); return;
    case WM_MOUSEACTIVATE: WMMouseActivateDock(Message); return;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    default: TCustomControl::WndProc(Message);
  }
}

void TzqDockControl::WMCreate(TMessage& Message) { TCustomControl::WndProc(Message); }

// Requests that arrive while the window is being destroyed are dropped; aligning then would work
// on child windows that are going away.
void TzqDockControl::RequestAlign() {
  if (FWindowDestroying || ControlState().Contains(csDestroyingHandle)) return;
  TCustomControl::RequestAlign();
}

void TzqDockControl::WMDestroy(TMessage& Message) {
  // Windows sends WM_DESTROY to a parent before its children are destroyed, so the flag and the
  // restoring list are in place before the toolbars' windows go.
  FWindowDestroying = true;
  // Toolbars that lose their windows with this one come back when it is made again.
  if (FBarManager) FBarManager->StartRestoringList();
  TCustomControl::WndProc(Message);
}

void TzqDockControl::WMEraseBkgnd(TMessage& Message) {
  FillBackground(reinterpret_cast<HDC>(Message.WParam), ClientRect(), Color(), nullptr);
  // A result of 1 tells Windows that the background is done, which avoids a second erase and
  // flicker.
  Message.Result = 1;
}

void TzqDockControl::WMGetObject(TMessage& Message) {
  // Goes straight to the system's default handling; the inherited window procedure does not see
  // this message.
  Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
}

void TzqDockControl::WMLButtonDblClk(TMessage& Message) {
  TCustomControl::WMLButtonDblClk(Message);
  if (CanCustomize()) FBarManager->Customizing(true);
}

bool TzqDockControl::IsInsidePopupWindow() {
  // A dialog-style or borderless form has the popup style too; only a drop-down popup counts.
  return zqBar::FindOwningPopupWindow(this, false) != nullptr;
}

void TzqDockControl::WMMouseActivateDock(TMessage& Message) {
  if (!FBarManager || IsDesigning() || IsInsidePopupWindow()) {
    TCustomControl::WndProc(Message);
    return;
  }
  // The click still arrives as a mouse message, but it does not activate the window.
  Message.Result = MA_NOACTIVATE;
  // A click on a dock brings its form forward all the same.
  TCustomForm* form = GetParentForm(this);
  if (!form) form = FBarManager->MainForm();
  // SWP_NOACTIVATE is left out, so the form is activated as well as raised, which the answer above
  // would otherwise prevent.
  if (form && form->HandleAllocated()) SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Takes one pixel off each side of the client area for the sunken border. CalcDockSize adds the
// matching 2 pixels to the dock's size.
void TzqDockControl::WMNCCalcSize(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (!GetSunkenBorder()) return;
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  // With a nonzero WParam, LParam points to NCCALCSIZE_PARAMS, whose first rectangle is the one to
  // shrink; otherwise it points to a single RECT.
  if (Message.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
  *r = RECT{r->Left + 1, r->Top + 1, r->Right - 1, r->Bottom - 1};
}

void TzqDockControl::WMNCPaint(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (!GetSunkenBorder() || !HandleAllocated()) return;
  // A window DC has its origin at the window's corner, not the client's, so the rectangle from 0,0
  // to Width and Height covers the outer pixels that WMNCCalcSize set aside.
  HDC dc = GetWindowDC(Handle());
  auto release = ScopeExit([&] { ReleaseDC(Handle(), dc); });
  RECT r{0, 0, Width(), Height()};
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

void TzqDockControl::WMSize(TMessage& Message) {
  // Alignment is held back while the inherited handler works and is then done once at the end,
  // instead of at each step on the way.
  DisableAlign();
  {
    auto enable = ScopeExit([&] { EnableAlign(); });
    ResetBackgroundCache();
    TCustomControl::WMSize(Message);
  }
  Realign();
}

void TzqDockControl::WMRButtonDown(TMessage& Message) {
  TCustomControl::WMRButtonDown(Message);
  if (FBarManager && !FBarManager->IsCustomizing()) ShowToolbarsPopup();
}

void TzqDockControl::WMWindowPosChanged(TMessage& Message) {
  TCustomControl::WMWindowPosChanged(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  // Both flags together mean that neither place nor size changed, for example when only the
  // z-order did, so there is nothing to follow up.
  if (!pos || (pos->flags & SWP_NOSIZE && pos->flags & SWP_NOMOVE)) return;
  if (FBarManager) {
    FBarManager->BeginUpdate();
    auto unlock = ScopeExit([&] { FBarManager->EndUpdate(false); });
    // The size grip of a status-bar-like toolbar follows the dock's place.
    if (DockingStyle() == dsBottom)
      for (Integer r = 0; r < RowCount(); ++r)
        for (Integer c = 0; c < GetRow(r)->ColCount(); ++c)
          if (auto* bar = dynamic_cast<TCustomzqBarControl*>(GetRow(r)->GetCol(c)->BarControl());
              bar && bar->IsStatusBar() && bar->HandleAllocated())
            SetWindowPos(bar->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (HasBackgroundBitmap()) RepaintBars();
}

// A row is as thick as its thickest window, measured across the dock, plus the indent unless it is
// the last row. Windows of 26 and 30 with an indent of 2 give 32, or 30 in the last row. A row
// that is not visible counts as 0, without indent.
Integer TzqDockControl::RowThickness(Integer AIndex) {
  TzqDockRow* row = GetRow(AIndex);
  if (!row || !row->Visible()) return 0;
  Integer thickness = 0;
  for (Integer i = 0; i < row->ColCount(); ++i)
    if (auto* w = dynamic_cast<TControl*>(row->GetCol(i)->BarControl()))
      thickness = std::max(thickness, IsVertical() ? w->Width() : w->Height());
  return thickness + (AIndex < RowCount() - 1 ? RowIndent() : 0);
}

Integer TzqDockControl::GetRowsSize() {
  Integer size = 0;
  for (Integer i = 0; i < RowCount(); ++i) size += RowThickness(i);
  return size;
}

// Stacks the rows from the start of the client area. While a toolbar is being moved in a far-side
// dock they are stacked back from the far edge instead: with a client height of 60 and rows of 28
// and 26, row 0 starts at 6 and row 1 at 34. An index out of range gives an empty rectangle.
TRect TzqDockControl::GetRowBounds(Integer AIndex) {
  if (AIndex < 0 || AIndex >= RowCount()) return TRect{};
  Integer start = 0;
  if (Bars() && Bars()->IsMoving() && IsFarSide()) {
    start = IsVertical() ? ClientWidth() : ClientHeight();
    for (Integer i = AIndex; i < RowCount(); ++i) start -= RowThickness(i);
  } else {
    for (Integer i = 0; i < AIndex; ++i) start += RowThickness(i);
  }
  Integer thickness = RowThickness(AIndex);
  if (IsVertical()) return TRect{start, 0, start + thickness, ClientHeight()};
  return TRect{0, start, ClientWidth(), start + thickness};
}

// Cuts the stretch of a row across the dock into three bands: before, a strip of 5 pixels, and
// after. Row -1 and row RowCount stand for the zones just outside the rows. For a zone size of 23
// and a first row of 26, the bands are 0 to 9, 9 to 14 and 14 to 26. FindRowAt reads the strip as
// the place for a new row, and GetRowCenter inverts that mapping.
std::pair<Integer, Integer> TzqDockControl::GetZoneBand(Integer ARow, Integer APart) {
  const Integer Z = Bars() ? Bars()->DockingZoneSize() : 23;
  const Integer E = IsVertical() ? ClientWidth() : ClientHeight();
  const Integer S = GetRowsSize();
  Integer q, p;
  if (ARow == -1) {
    // The zone before the first row ends where the rows begin. In a far-side dock the rows end at
    // the client edge E, so with E 60 and rows of 54 in all it ends at 6.
    q = IsFarSide() ? E - S - Z : -Z;
    p = q + Z;
  } else if (ARow >= RowCount()) {
    q = IsFarSide() ? E : S;
    p = q + Z;
  } else {
    TRect r = GetRowBounds(ARow);
    q = IsVertical() ? r.Left : r.Top;
    p = IsVertical() ? r.Right : r.Bottom;
  }
  // The strip lies 9 pixels in from the near edge for a zone size of 23. In a far-side dock it is
  // mirrored and ends 9 pixels before the far edge: a row from 0 to 26 then has its strip at 12 to
  // 17.
  Integer m = IsFarSide() ? p - (Z - 5) / 2 - 5 : q + (Z - 5) / 2;
  switch (APart) {
    case 0: return {q, m};
    case 1: return {m, m + 5};
    default: return {m + 5, p};
  }
}

// Returns the row index for a screen point and says through ANewRow whether a row is to be
// inserted there. With one row of 26 in a top dock and a zone size of 23, 5 joins row 0, 11
// inserts a row at 1, 20 also gives a new row 1 because there is none to join, and -5 joins row 0
// from outside.
Integer TzqDockControl::FindRowAt(const TPoint& AScreenPoint, bool& ANewRow) {
  ANewRow = true;
  if (RowCount() == 0) return 0;
  TPoint c = ScreenToClient(AScreenPoint);
  Integer a = IsVertical() ? c.X : c.Y;
  Integer result = -1;
  bool found = false;
  for (Integer b = -1; b < RowCount() && !found; ++b)
    for (Integer part = 0; part < 3 && !found; ++part) {
      auto [lo, hi] = GetZoneBand(b, part);
      if (a >= lo && a < hi) {
        found = true;
        // The first band belongs to its own row. The strip and the last band point to the next
        // index, but only the strip asks for a new row.
        result = part == 0 ? b : b + 1;
        ANewRow = part == 1;
      }
    }
  // A point outside the bands, or in the outermost one before row 0, makes a new row at the nearer
  // end.
  if (!found || result == -1) {
    ANewRow = true;
    return a >= GetRowsSize() ? RowCount() : 0;
  }
  if (result >= RowCount()) ANewRow = true;
  return result;
}

// Returns the index before which a window dropped at the point is to be inserted, that is the
// first column that starts at or beyond it. With columns at 0 and 200, 120 gives 1 and 250 gives
// 2, which appends. A missing or empty row gives 0.
Integer TzqDockControl::FindColAt(Integer ARow, const TPoint& AScreenPoint) {
  TzqDockRow* row = GetRow(ARow);
  if (!row || row->ColCount() == 0) return 0;
  // The caller has taken a dragged window's grab offset off the point already.
  TPoint c = ScreenToClient(AScreenPoint);
  // Where the toolbars stand, not where they would rather stand: a dock grown
  // too short keeps their wishes, but the user aims at what is drawn.
  for (Integer i = 0; i < row->ColCount(); ++i) {
    auto* window = dynamic_cast<TzqBarControl*>(row->GetCol(i)->BarControl());
    TzqBar* bar = window ? window->Bar() : nullptr;
    // The column's wished position is used only when there is no toolbar to ask for its docked
    // place.
    TPoint pos = bar ? TPoint{bar->DockedLeft(), bar->DockedTop()} : row->GetCol(i)->Pos();
    if ((IsVertical() ? pos.Y : pos.X) >= (IsVertical() ? c.Y : c.X)) return i;
  }
  return row->ColCount();
}

// Moves a screen point across the dock to where FindRowAt would answer ARow, and keeps its place
// along the dock.
TPoint TzqDockControl::GetRowCenter(Integer ARow, bool AOneOnRow, const TPoint& AScreenPoint) {
  Integer middle;
  if (AOneOnRow && ARow != RowCount()) {
    // For a toolbar alone on its row the target is the strip of the row before. For row 0 and a
    // zone size of 23 that is -14 to -9, and its middle, -11, inserts a new row 0.
    auto [x, z] = GetZoneBand(ARow - 1, 1);
    middle = (x + z) / 2;
  } else {
    auto [x, y] = GetZoneBand(ARow - 1, 2);
    auto [y2, z] = GetZoneBand(ARow, 0);
    // The last band of the row before and the first band of this row both lead to ARow. If the
    // first stretch is longer, it is cut to the length of the second, so the middle falls on their
    // border: for two rows of 26, 14 to 26 and 26 to 35 give 26, not 24.
    if (y - x > z - y2) x = y2 - (z - y2);
    middle = (x + z) / 2;
  }
  TPoint c = ScreenToClient(AScreenPoint);
  (IsVertical() ? c.X : c.Y) = middle;
  return ClientToScreen(c);
}

// The area in screen coordinates where a dragged toolbar counts as near the dock. A horizontal
// dock grows by the zone size on all four sides, a vertical one only to the left and right.
// Without a parent there is nothing to convert with, and the rectangle stays in the dock's own
// bounds coordinates.
TRect TzqDockControl::GetDockingZone() {
  const Integer Z = Bars() ? Bars()->DockingZoneSize() : 23;
  TRect r = BoundsRect();
  r.Left -= Z;
  r.Right += Z;
  if (!IsVertical()) {
    r.Top -= Z;
    r.Bottom += Z;
  }
  if (Parent()) {
    TPoint tl = Parent()->ClientToScreen(TPoint{r.Left, r.Top});
    return TRect{tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height()};
  }
  return r;
}

void TzqDockControl::CalcDockSize() {
  Integer size = GetRowsSize();
  // The border takes a pixel on each side, so rows of 54 need a dock of 56. An empty dock stays at
  // 0 and does not show a bare border.
  if (size > 0 && GetSunkenBorder()) size += 2;
  if (IsVertical()) {
    // An unchanged size returns early, which also leaves an open menu chain alone.
    if (size == Width()) return;
    // A far-side dock keeps its outer edge where it is.
    if (IsFarSide())
      SetBounds(Left() + Width() - size, Top(), size, Height());
    else
      SetWidth(size);
  } else {
    if (size == Height()) return;
    // A bottom dock at top 500 with height 28 that grows to 56 moves to 472, so its lower edge
    // stays at 528.
    if (IsFarSide())
      SetBounds(Left(), Top() + Height() - size, Width(), size);
    else
      SetHeight(size);
  }
  CloseActiveChain();
}

void TzqDockControl::CloseActiveChain() {
  // A dock that changes size under an open menu chain closes it: the menus
  // would hang from places that moved.
  if (!Visible()) return;
  auto* current = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  if (!current || !zqBar::IsLiveBarControl(current)) return;
  // A toolbar that holds the mouse capture is in the middle of a mouse action, and closing its
  // menus now would break that off.
  if (current->HandleAllocated() && GetCapture() == current->Handle()) return;
  // The quick popup and its menus follow their toolbar wherever it goes.
  if (TCustomzqBarControl* root = zqBar::RootBarControl(current); root && root->IsQuickControl()) return;
  // Climbs from the current menu to the bar that opened the chain, since both the tests below and
  // the closing apply to the chain as a whole.
  TCustomzqBarControl* first = current;
  while (first->ParentBar()) first = first->ParentBar();
  if (first->BarManager() != FBarManager && GetParentForm(this)) return;
  // A user dock moves only what lies in user docks: the menus of a toolbar
  // in an internal dock, or of a floating one, stay where they are.
  if (auto* firstToolbar = dynamic_cast<TzqBarControl*>(first); firstToolbar && !IsInternal()) {
    TzqDockControl* dock = firstToolbar->DockingStyle() == dsNone ? nullptr : firstToolbar->DockControl();
    if (!dock || dock->IsInternal()) return;
  }
  first->HideAll(bcrCancel);
}

// The entry point for a new layout: places the windows, then fits the dock to them. It does
// nothing while the manager is locked or going away, or while an arrangement is already running.
void TzqDockControl::RealignAndResize() {
  // A manager that goes takes its toolbars down one by one; the rest are not measured again.
  if (!FBarManager || FBarManager->IsDestroying() || FBarManager->IsUpdateLocked() ||
      ComponentState().Contains(csDestroying) || FArranging)
    return;
  // Rows whose toolbars wait for their windows, and a dock that never held
  // a window, keep the size the form gave; a dock whose last window went shrinks.
  bool anyVisible = false;
  for (Integer i = 0; i < RowCount() && !anyVisible; ++i) anyVisible = GetRow(i)->Visible();
  if (!anyVisible && !FHadWindows) return;
  // Remembers this pass for the next one. When the last window goes, the flag is still true, so
  // the dock is measured once more and shrinks; the call after that returns early.
  FHadWindows = anyVisible;
  // Must come before CalcDockSize, which measures rows by the sizes the windows have been given
  // here.
  ArrangeAndRepaint();
  CalcDockSize();
}

void TzqDockControl::ArrangeAndRepaint() {
  if (RowCount() == 0 || !FBarManager || FBarManager->BarsLoading() || FBarManager->IsLoading() ||
      ComponentState().Contains(csDestroying) || FArranging)
    return;
  // Brings the dock to the top among its siblings, without activation and only at run time.
  if (HandleAllocated() && !IsDesigning())
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  FArranging = true;
  {
    auto done = ScopeExit([&] { FArranging = false; });
    DisableAlign();
    // Declared after the flag's reset, so it runs first on the way out. An alignment that
    // EnableAlign triggers therefore still finds FArranging set and does not start the layout
    // again.
    auto enable = ScopeExit([&] { EnableAlign(); });
    ArrangeRows();
  }
  if (HandleAllocated()) Invalidate();
}

void TzqDockControl::ArrangeRows() {
  Integer length = IsVertical() ? ClientHeight() : ClientWidth();
  // Goes in ascending order because GetRowBounds places a row after the ones before it, and those
  // must already have their new thickness.
  for (Integer i = 0; i < RowCount(); ++i)
    if (GetRow(i)->Visible()) ArrangeRow(i, length);
}

namespace {

// One toolbar window of a row being laid out: its limits along the row, its
// frame, and the place it gets.
struct TDockRowColumn {
  TzqDockCol* Col;
  TzqBarControl* W;
  // Min to Left and Width are measured along the row and Height across it, also in a vertical
  // dock, where the real width and height are swapped. Along and Across are the frame's share in
  // each direction.
  Integer Min = 0, Max = 0, Along = 0, Across = 0, Left = 0, Width = 0, Height = 0;
  bool Truncated = false;
};

// The windows of one row and the measures they share.
struct TDockRowLayout {
  bool Vertical;
  TzqBarDockingStyle Style;
  TzqBarPainter* Painter;
  std::vector<TDockRowColumn> Cols;

  // The size across the row for a length along it; the window lays itself out for that length too.
  Integer SizeFor(TDockRowColumn& c, Integer w) const {
    // Takes the frame, and the mark where the painter allows no quick customizing, off the length
    // before the content is laid out. The result leaves out the frame across the row, which
    // callers add from c.Across.
    Integer length = w - c.Along - (Painter && !Painter->BarAllowQuickCustomizing() ? c.W->GetMarkSize() : 0);
    if (!Vertical) return c.W->CalcBarSize(Style, length).cy;
    return c.W->CalcSizeForCrossLength(Style, length, false).cx;
  }
  Integer FullAcross(TDockRowColumn& c) const {
    // A multi-line toolbar is laid out at its full length to learn its thickness; others have a
    // size of their own that does not depend on the length.
    if (c.W->IsMultiLineLayout()) return SizeFor(c, c.Max);
    return Vertical ? c.W->CalcRowWidth(Style) : c.W->CalcColumnHeight(Style);
  }
  Integer SumBefore(size_t k, bool AMax) const {
    // Adds up the windows before index k. With least lengths of 50 and 60, the third window cannot
    // start before 110.
    Integer s = 0;
    for (size_t j = 0; j < k; ++j) s += AMax ? Cols[j].Max : Cols[j].Min;
    return s;
  }
  Integer Along(const TPoint& P) const { return Vertical ? P.Y : P.X; }
};

std::vector<TDockRowColumn> DockRowColumns(TzqDockRow* ARow) {
  std::vector<TDockRowColumn> cols;
  for (Integer i = 0; i < ARow->ColCount(); ++i)
    if (auto* w = dynamic_cast<TzqBarControl*>(ARow->GetCol(i)->BarControl()))
      cols.push_back(TDockRowColumn{ARow->GetCol(i), w});
  return cols;
}

// Takes every window's limits along the row; returns the length they want together.
Integer MeasureDockColumns(TDockRowLayout& L) {
  Integer totalMax = 0;
  for (TDockRowColumn& c : L.Cols) {
    // Cleared before measuring, so that the cut state of an earlier layout does not affect the
    // limits taken now.
    c.W->SetTruncated(false);
    TRect o = c.W->ContentOffsets(L.Style);
    c.Along = L.Vertical ? o.Top + o.Bottom : o.Left + o.Right;
    c.Across = L.Vertical ? o.Left + o.Right : o.Top + o.Bottom;
    // The least length has room for the largest single control plus the frame. A control of 40 in
    // a frame of 4 and 4 gives 48.
    c.Min = (L.Vertical ? c.W->CalcMaxControlHeight(L.Style) : c.W->CalcMaxControlWidth(L.Style)) + c.Along;
    c.Max = (L.Vertical ? c.W->CalcColumnHeight(L.Style) : c.W->CalcRowWidth(L.Style)) + c.Along;
    // A window that can shrink but shows no mark yet needs room for one when cut, so 48 becomes 60
    // for a mark of 12.
    if (!c.W->HasMark() && c.Min != c.Max) c.Min += c.W->MarkSize();
    totalMax += c.Max;
  }
  return totalMax;
}

// A toolbar that wants the whole row takes it alone; returns the row's height.
Integer LayWholeDockRow(TDockRowLayout& L, Integer ALength) {
  TDockRowColumn& c = L.Cols[0];
  c.Left = 0;
  // Covers the whole row but does not go below the least length, so a very short dock lets the
  // window run past its end.
  c.Width = std::max(c.Min, ALength);
  c.Height = L.SizeFor(c, c.Width) + c.Across;
  c.Truncated = !c.W->IsMultiLineLayout() && c.Width < c.Max;
  const Integer rowHeight = c.Height;
  // Other windows in the row are dropped from this layout and stay where they are. The height was
  // copied beforehand, and the caller uses only that.
  L.Cols.resize(1);
  return rowHeight;
}

// Every window gets its full length, pushed left from the end where they
// would overlap; returns the row's height.
Integer LayDockRowAtFullSize(TDockRowLayout& L, Integer ALength) {
  Integer rowHeight = 0;
  // The right end of the space still free, working from the last window to the first. In a row of
  // 500, windows of 200 wished at 100 and 250 end up at 50 and 250: the second fits, the first is
  // pushed left.
  Integer right = ALength;
  for (size_t k = L.Cols.size(); k-- > 0;) {
    TDockRowColumn& c = L.Cols[k];
    c.Width = c.Max;
    c.Height = (c.W->IsMultiLineLayout() ? L.SizeFor(c, c.Width) : L.FullAcross(c)) + c.Across;
    Integer d = L.Along(c.Col->Pos());
    if (d + c.Width > right) d = right - c.Width;
    // Leaves the windows before this one their full length. The row is long enough for all of them
    // here, so this floor cannot push the window over its right neighbour.
    d = std::max(d, L.SumBefore(k, true));
    c.Left = d;
    right = d;
    rowHeight = std::max(rowHeight, c.Height);
  }
  return rowHeight;
}

// The row is too short: windows shrink toward their least length from the
// end, and the one before a moving toolbar keeps its place; returns the row's height.
Integer LayShortDockRow(TDockRowLayout& L, Integer ALength, TzqBars* ABars) {
  Integer rowHeight = 0;
  Integer rest = ALength;
  std::vector<TDockRowColumn>& cols = L.Cols;
  for (size_t k = cols.size(); k-- > 0;) {
    TDockRowColumn& c = cols[k];
    // The wish is held between the least and the full lengths of the windows before it. The upper
    // bound goes through max because a mark added to Min can make it exceed Max, and std::clamp
    // needs ordered bounds.
    Integer d =
        std::clamp(L.Along(c.Col->Pos()), L.SumBefore(k, false), std::max(L.SumBefore(k, false), L.SumBefore(k, true)));
    if (k > 0 && ABars && ABars->MovingBarControl() == cols[k - 1].W) {
      Integer p = L.Along(cols[k - 1].Col->Pos());
      // The end of the moving window if it gets its full length from where it wants to stand. With
      // limits 60 to 200 for each window, the moving second one wished at 100 ends at 300, so a
      // third at 400 starts at 300 instead.
      Integer g = std::max(L.SumBefore(k, false) - cols[k - 1].Min, p) + cols[k - 1].Max;
      if (g < d) {
        TPoint pos = c.Col->Pos();
        (L.Vertical ? pos.Y : pos.X) = g;
        // Written back to the column, so the neighbour keeps this place in later layouts as well.
        c.Col->SetPos(pos);
        d = g;
      }
    }
    Integer f = rest - d;
    if (f < c.Max) {
      c.Truncated = !c.W->IsMultiLineLayout() && c.Min != c.Max;
      // Takes what is left after its position but not less than its least length, even if it then
      // overlaps the start it asked for.
      c.Width = std::max(f, c.Min);
      c.Height = L.SizeFor(c, c.Width);
    } else {
      c.Width = c.Max;
      c.Height = c.W->IsMultiLineLayout() ? L.SizeFor(c, c.Width) : L.FullAcross(c);
    }
    // The first window takes all the length that remains, so the row has no gap at its beginning.
    if (k == 0) c.Width = std::max(c.Width, rest);
    // Uses rest before this window's width is taken off, because it places the window against the
    // end of the space still free.
    c.Left = std::clamp(rest - c.Width, L.SumBefore(k, false), std::max(L.SumBefore(k, false), L.SumBefore(k, true)));
    c.Height += c.Across;
    rest -= c.Width;
    rowHeight = std::max(rowHeight, c.Height);
  }
  return rowHeight;
}

// Aligned bars close up to the one before; a bar that uses the rest space
// stretches to the next.
void SpreadDockRow(TDockRowLayout& L, bool AAutoAlign, Integer ALength) {
  std::vector<TDockRowColumn>& cols = L.Cols;
  for (size_t k = 0; k < cols.size(); ++k) {
    TDockRowColumn& c = cols[k];
    bool rest = c.W->Bar() && c.W->Bar()->UseRestSpace();
    if (!rest && !AAutoAlign) continue;
    // Closes up to the end of the window before, whose place and width are final at this point.
    c.Left = k == 0 ? 0 : cols[k - 1].Left + cols[k - 1].Width;
    // The next window still has its place from the earlier step, as the loop has not reached it.
    // With this one at 0 and the next at 300 the width becomes 300; the last one stretches to the
    // end of the row.
    if (rest) c.Width = std::max(c.Min, (k + 1 < cols.size() ? cols[k + 1].Left : ALength) - c.Left);
  }
}

void PlaceDockRowWindows(TDockRowLayout& L, Integer ARowTop, Integer ARowHeight, Integer ALength) {
  for (size_t k = 0; k < L.Cols.size(); ++k) {
    TDockRowColumn& c = L.Cols[k];
    // A cut window at the end of the row reaches to the row's end, so that no gap is left there.
    if (c.Truncated && k + 1 == L.Cols.size()) c.Width = std::max(c.Min, ALength - c.Left);
    c.W->SetTruncated(c.Truncated);
    // Called for its effect and not its result: the window has to lay itself out for the final
    // width, which may have changed since it was measured.
    L.SizeFor(c, c.Width);
    // Each window gets the full thickness of the row, not just its own. In a vertical dock the two
    // axes change places.
    TRect r = L.Vertical ? TRect{ARowTop, c.Left, ARowTop + ARowHeight, c.Left + c.Width}
                         : TRect{c.Left, ARowTop, c.Left + c.Width, ARowTop + ARowHeight};
    // Unchanged bounds are not set again, which saves the messages and alignment a move would
    // cause.
    if (!(r == c.W->BoundsRect())) c.W->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    c.W->CalcViewInfo();
  }
}

}  // namespace

// Measures the windows, picks one of three ways to share the length, then spreads and places them.
// A length of 500 with full lengths adding up to 400 uses the full sizes, while 300 shrinks the
// windows.
void TzqDockControl::ArrangeRow(Integer AIndex, Integer ALength) {
  TzqDockRow* row = GetRow(AIndex);
  if (!row || row->ColCount() == 0) return;
  TDockRowLayout layout{IsVertical(), DockingStyle(), GetPainter(), {}};
  TRect bounds = GetRowBounds(AIndex);
  // Only the start of the row is taken from the old bounds; its thickness is worked out anew
  // below.
  const Integer rowTop = layout.Vertical ? bounds.Left : bounds.Top;
  layout.Cols = DockRowColumns(row);
  if (layout.Cols.empty()) return;
  const Integer totalMax = MeasureDockColumns(layout);
  Integer rowHeight;
  TzqBar* first = layout.Cols[0].W->Bar();
  if (first && first->WholeRow())
    rowHeight = LayWholeDockRow(layout, ALength);
  else if (ALength >= totalMax)
    rowHeight = LayDockRowAtFullSize(layout, ALength);
  else
    rowHeight = LayShortDockRow(layout, ALength, Bars());
  SpreadDockRow(layout, FBarManager && FBarManager->AutoAlignBars(), ALength);
  PlaceDockRowWindows(layout, rowTop, rowHeight, ALength);
}

// SWP_FRAMECHANGED makes Windows calculate the non-client area again although nothing moves, for
// the dock and then for its toolbars. The sizes follow last, since a border that comes or goes
// changes what the dock needs.
void TzqDockControl::RecreateFrames() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (Integer r = 0; r < RowCount(); ++r)
    for (Integer c = 0; c < GetRow(r)->ColCount(); ++c)
      if (auto* w = dynamic_cast<TWinControl*>(GetRow(r)->GetCol(c)->BarControl()); w && w->HandleAllocated())
        SetWindowPos(w->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RealignAndResize();
}

void TzqDockControl::MoveBar(TObject* ABarControl, const TPoint& AScreenPoint) {
  auto* control = dynamic_cast<TzqBarControl*>(ABarControl);
  if (!control || !control->Bar()) return;
  // Taken out without a realign, so the layout runs once, after the window has its new place. The
  // toolbar is still listed in its row; InsertBar gives it the new one.
  RemoveBar(ABarControl, false);
  InsertBar(control->Bar(), ABarControl, AScreenPoint, false, true);
  if (HasBackgroundBitmap()) {
    ResetBackgroundCache();
    RepaintBars();
  }
}

// Takes the present places of the windows over as their wished positions, which gives up wishes a
// short row could not meet.
void TzqDockControl::AssignPositions() {
  for (Integer r = 0; r < RowCount(); ++r)
    for (Integer c = 0; c < GetRow(r)->ColCount(); ++c) GetRow(r)->GetCol(c)->AssignPosition();
}

// Finds or makes the row, adds a column for the window if there is one, and records the wished
// position. AByCode can take the row from the toolbar's saved values; otherwise the screen point
// decides.
void TzqDockControl::InsertBar(TzqBar* ABar, TObject* ABarControl, const TPoint& AScreenPoint, bool AByCode,
                               bool ARealign) {
  Integer r;
  bool n;
  // Toolbars coming back with their owner's window arrive as loaded ones do,
  // last first: each takes its own row, which may not exist yet.
  bool loading =
      FBarManager && (FBarManager->BarsLoading() || FBarManager->IsLoading() || FBarManager->HandlesCreating());
  if (AByCode && UsesBarRows()) {
    r = ABar->Row();
    n = ABar->OneOnRow();
    if (loading)
      while (RowCount() <= r) AddRow();
  } else {
    r = FindRowAt(AScreenPoint, n);
  }
  if (ABar->WholeRow()) n = true;
  // A new row may go after the last one, an existing row must exist: with two rows the limit is 2
  // or 1. In an empty dock the result is 0, which the next line turns into a new row.
  r = std::max(0, std::min(r, n ? RowCount() : RowCount() - 1));
  if (r >= RowCount()) n = true;
  // Only a whole-row toolbar that stands in the row keeps others out: a
  // hidden one takes a row of its own again when it is shown.
  if (TzqDockRow* existing = GetRow(r))
    for (Integer i = 0; i < existing->ColCount(); ++i)
      if (auto* w = dynamic_cast<TzqBarControl*>(existing->GetCol(i)->BarControl());
          w && w->Bar() && w->Bar() != ABar && w->Bar()->WholeRow())
        n = true;
  TzqDockRow* row;
  TzqDockCol* col = nullptr;
  auto* control = dynamic_cast<TzqBarControl*>(ABarControl);
  // A window dragged by the mouse is held at the point where it was grabbed.
  TPoint P = AScreenPoint;
  if (!AByCode && control) {
    TzqBars* bars = Bars();
    if (bars && bars->IsMoving()) P = TPoint{P.X - bars->MovingOffset().X, P.Y - bars->MovingOffset().Y};
    TPoint grab = control->GetDockGrabOffset(DockingStyle());
    P = TPoint{P.X - grab.X, P.Y - grab.Y};
  }
  if (n) {
    // While loading, a row already standing at the saved index is used even for a toolbar alone on
    // its row; inserting one would shift the rows of toolbars yet to come.
    row = (AByCode && loading && GetRow(r)) ? GetRow(r) : InsertRow(r);
    if (ABarControl) col = row->AddCol(ABarControl);
  } else {
    row = GetRow(r);
    if (ABarControl) col = row->AddCol(ABarControl, FindColAt(r, P));
  }
  ABar->SetDockRow(row);
  // A toolbar without a window only joins the row; it has no position to record.
  if (!col) {
    if (ARealign) RealignAndResize();
    return;
  }
  TPoint c = ScreenToClient(P);
  (IsVertical() ? c.Y : c.X) = std::max(IsVertical() ? c.Y : c.X, 0);
  // Set before the realign, which reads this wish to order and place the window.
  col->SetPos(c);
  if (!ARealign) return;
  if (control && !control->Moving()) {
    control->BeginInternal();
    auto unlock = ScopeExit([&] { control->EndInternal(); });
    control->SetBounds(c.X, c.Y, control->Width(), control->Height());
  }
  RealignAndResize();
  // After the layout the place the window really got becomes its wish. While loading, the position
  // asked for is kept, since neighbours still to arrive may change the row.
  if (!loading && control) col->SetPos(TPoint{control->Left(), control->Top()});
}

// Takes the window or its column.
void TzqDockControl::RemoveBar(TObject* ABarControl, bool ARealign) {
  if (!ABarControl) return;
  for (Integer r = 0; r < RowCount(); ++r) {
    TzqDockRow* row = GetRow(r);
    for (Integer c = 0; c < row->ColCount(); ++c)
      if (row->GetCol(c) == ABarControl || row->GetCol(c)->BarControl() == ABarControl) {
        // Only the column goes. The toolbar stays in the row's own list, so a hidden one still
        // knows its row. The function returns right after, as the row's indexes have changed.
        row->DeleteCol(c);
        if (ARealign) RealignAndResize();
        return;
      }
  }
}

// ---- TzqBarDockControl ---------------------------------------------------------------------------

namespace {
// Listed in the order of the alignment's values, since a value is looked up by its index; the
// count below must match.
const char16_t* const BarDockAlignNames[] = {u"dalNone", u"dalTop", u"dalBottom", u"dalLeft", u"dalRight"};
const TEnumInfo BarDockAlignInfo{u"TzqBarDockAlign", BarDockAlignNames, 5};

// Colour and border are written only where the dock keeps its own.
bool DockColorStored(TObject* o) {
  // Shared by Color and ParentColor: a dock that follows its parent stores neither, even when
  // UseOwnColor is set.
  auto* dock = static_cast<TzqBarDockControl*>(o);
  return dock->UseOwnColor() && !dock->ParentColor();
}
bool DockSunkenBorderStored(TObject* o) { return static_cast<TzqBarDockControl*>(o)->UseOwnSunkenBorder(); }
bool DockBackgroundStored(TObject* o) { return !static_cast<TzqBarDockControl*>(o)->BackgroundBitmap()->Empty(); }

const TPropInfo BarDockControlProps[] = {
    // The dock's own alignment, which the framework's Align follows.
    TPropInfo{
        .Name = u"Align",
        .Kind = tkEnumeration,
        .Enum = &BarDockAlignInfo,
        .GetOrd = [](TObject* o) -> Int64 { return static_cast<TzqBarDockControl*>(o)->DockAlign(); },
        .SetOrd = [](TObject* o, Int64 v) { static_cast<TzqBarDockControl*>(o)->SetDockAlign(TzqBarDockAlign(v)); }},
    QV_PROP_BOOL(TzqBarDockControl, AllowDocking, true),
    QV_PROP_BOOL(TzqBarDockControl, AllowZeroSizeInDesignTime, false),
    QV_PROP_SET(TzqBarDockControl, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_CLASS(TzqBarDockControl, BarManager, TzqBarManager),
    QV_PROP_INT(TzqBarDockControl, Color, clWindow).WithIdents(ColorIdentMap()).WithStored(&DockColorStored),
    QV_PROP_BOOL(TzqBarDockControl, ParentColor, true).NoDefault().WithStored(&DockColorStored),
    QV_PROP_BOOL(TzqBarDockControl, SunkenBorder, false).NoDefault().WithStored(&DockSunkenBorderStored),
    QV_PROP_BOOL(TzqBarDockControl, UseOwnColor, false),
    QV_PROP_BOOL(TzqBarDockControl, UseOwnSunkenBorder, false),
    QV_PROP_BOOL(TzqBarDockControl, Visible, true),
    QV_PROP_CLASS(TzqBarDockControl, BackgroundBitmap, TBitmap).WithStored(&DockBackgroundStored),
    QV_PROP_EVENT(TzqBarDockControl, OnClick),
    QV_PROP_EVENT(TzqBarDockControl, OnDblClick),
    QV_PROP_EVENT(TzqBarDockControl, OnMouseDown),
    QV_PROP_EVENT(TzqBarDockControl, OnMouseMove),
    QV_PROP_EVENT(TzqBarDockControl, OnMouseUp),
    QV_PROP_EVENT(TzqBarDockControl, OnResize),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarDockControl, TzqDockControl, BarDockControlProps)

static bool DockOrBarsLoading(TzqDockControl* ADock) {
  // True while the dock, its manager or the manager's toolbars are still being read. Sizes and
  // flags from the form must not be overwritten during that time.
  return ADock->ComponentState().Contains(csLoading) ||
         (ADock->BarManager() && (ADock->BarManager()->IsLoading() || ADock->BarManager()->BarsLoading()));
}

TzqBarDockControl::TzqBarDockControl(TComponent* AOwner) : TzqDockControl(AOwner) {
  SetDockAlign(dalTop);
  // Dropped on a form in the designer, it works for the manager there.
  if (!ComponentState().Contains(csDesigning) || !AOwner) return;
  // The owner may itself be a manager; otherwise the first one among its components is taken, and
  // with none the dock stays without.
  auto* manager = dynamic_cast<TzqBarManager*>(AOwner);
  for (Integer i = 0; !manager && i < AOwner->ComponentCount(); ++i)
    manager = dynamic_cast<TzqBarManager*>(AOwner->Components(i));
  if (manager) SetBarManager(manager);
}

void TzqBarDockControl::BarManagerChanged() {
  TzqDockControl::BarManagerChanged();
  if (!ComponentState().Contains(csDestroying)) RecreateFrames();
}

void TzqBarDockControl::Paint() {
  TzqDockControl::Paint();
  if (!ComponentState().Contains(csDesigning)) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetStyle(psDot);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(ClientRect());
}

bool TzqBarDockControl::CanDockBar(TzqBar* ABar) {
  if (!TzqDockControl::CanDockBar(ABar)) return false;
  auto* window = ABar ? dynamic_cast<TWinControl*>(ABar->Control()) : nullptr;
  // Climbs from the dock's parent upward. A toolbar whose window contains this dock is refused, as
  // it would become a child of its own child.
  for (TWinControl* p = Parent(); window && p; p = p->Parent())
    if (p == window) return false;
  return true;
}

void TzqBarDockControl::SetDockAlign(TzqBarDockAlign Value) {
  FDockAlign = Value;
  // Follows the order of this control's own alignment values, which differs from that of the
  // docking styles in the base class.
  static const TAlign aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  SetAlign(aligns[Value]);
}

void TzqBarDockControl::CreateParams(TCreateParams& Params) {
  TzqDockControl::CreateParams(Params);
  // The dotted frame drawn at design time follows the client edges, so the whole window must be
  // redrawn when its size changes.
  if (IsDesigning()) Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TzqBarDockControl::WMCreate(TMessage& Message) {
  TzqDockControl::WMCreate(Message);
  // Runs after the inherited handler and is the counterpart of StartRestoringList in WMDestroy:
  // toolbars that lost their windows with the dock are shown again.
  if (BarManager()) BarManager()->ShowRestoredBars(this);
}

void TzqBarDockControl::WMSize(TMessage& Message) {
  TzqDockControl::WMSize(Message);
  // An empty dock shrinks to its design minimum: nothing at run time.
  if (RowCount() > 0 || DockOrBarsLoading(this)) return;
  Integer size = GetDesignMinSize();
  // Setting the client size brings another size message; the comparison ends that round once the
  // size is right.
  if (IsVertical() ? ClientWidth() != size : ClientHeight() != size) {
    if (IsVertical())
      SetClientWidth(size);
    else
      SetClientHeight(size);
  }
}

// Reads the dock's own alignment instead of the framework's. No alignment counts as top.
TzqBarDockingStyle TzqBarDockControl::GetDockingStyle() {
  switch (FDockAlign) {
    case dalBottom: return dsBottom;
    case dalLeft: return dsLeft;
    case dalRight: return dsRight;
    default: return dsTop;
  }
}

bool TzqBarDockControl::GetSunkenBorder() {
  return FUseOwnSunkenBorder ? FSunkenBorder : TzqDockControl::GetSunkenBorder();
}

void TzqBarDockControl::SetSunkenBorder(bool Value) {
  FSunkenBorder = Value;
  // Setting the border makes it the dock's own, so the manager's setting no longer applies until
  // UseOwnSunkenBorder is switched off.
  FUseOwnSunkenBorder = true;
  RecreateFrames();
}

void TzqBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (FUseOwnSunkenBorder == Value) return;
  const bool before = GetSunkenBorder();
  // Taking the border over keeps what shows now.
  if (Value) FSunkenBorder = before;
  FUseOwnSunkenBorder = Value;
  // The frames are built again only if the visible result differs. Giving up an own border that
  // equals the manager's changes nothing on screen.
  if (GetSunkenBorder() != before) RecreateFrames();
}

void TzqBarDockControl::SetUseOwnColor(bool Value) {
  if (FUseOwnColor == Value) return;
  FUseOwnColor = Value;
  // Giving up the own colour brings the manager's choice back at once, while switching it on
  // leaves the present colour as it is.
  if (!Value) UpdateColor();
}

void TzqBarDockControl::SetColor(TColor Value) {
  TzqDockControl::SetColor(Value);
  // A colour read from the form does not raise the flag, so the stored UseOwnColor decides; a
  // later change by code does.
  if (!DockOrBarsLoading(this)) FUseOwnColor = true;
}

void TzqBarDockControl::SetParentColor(bool Value) {
  TzqDockControl::SetParentColor(Value);
  if (!DockOrBarsLoading(this)) FUseOwnColor = true;
}

void TzqBarDockControl::UpdateColor() {
  if (!FUseOwnColor) TzqDockControl::UpdateColor();
}

void TzqBarDockControl::SetAllowZeroSizeInDesignTime(bool Value) {
  if (FAllowZeroSizeInDesignTime == Value) return;
  FAllowZeroSizeInDesignTime = Value;
  // The size handler takes the new least size.
  if (HandleAllocated()) SendMessage(Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
}

Integer TzqBarDockControl::GetDesignMinSize() {
  // An empty dock keeps 3 pixels in the designer, so that it can still be seen and picked there,
  // unless zero size is allowed.
  return ComponentState().Contains(csDesigning) && !FAllowZeroSizeInDesignTime ? 3 : 0;
}

Integer TzqBarDockControl::GetRowsSize() {
  // While loading the dock keeps the size the form gave it.
  if (DockOrBarsLoading(this)) return IsVertical() ? ClientWidth() : ClientHeight();
  // With no rows, CalcDockSize gets the design minimum: 0 at run time, or 3 in the designer, to
  // which a sunken border adds 2.
  return RowCount() > 0 ? TzqDockControl::GetRowsSize() : GetDesignMinSize();
}
