/*
 * Keeps a list of strings and paints its rows as header sections, with one selected row, a hot row
 * under the mouse and a vertical scroll bar. Changes of the strings, the bounds or the scroll
 * position lead to LayoutChanged, which brings the top index and the selection back into range and
 * then refreshes the bars, the hot row and the window. ItemRect holds the row geometry that hit
 * testing, invalidation and painting share. BeginUpdate and EndUpdate must pair up, because string
 * changes lay nothing out while the lock count is above zero.
 */
#include "ui/controls/cxListBox.h"

#include <algorithm>

#include "core/StringList.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/cxScrollBar.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeels.h"

QV_CLASS_IMPL(TzqCustomListBox, TcxControl)

namespace cxListBox {
namespace {
// Left and top edges are inside, right and bottom edges are not, so neighbouring rows share no
// point: with rows 20 high, y = 20 belongs to the second row alone.
bool ListBoxRectHolds(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
}  // namespace
}  // namespace cxListBox

TzqCustomListBox::TzqCustomListBox(TComponent* AOwner) : TcxControl(AOwner) {
  // On Windows 7 the control base buffers its painting by itself.
  if (!zqCore::IsWin7) SetDoubleBuffered(true);
  FItems = new TStringList();
  FItems->SetOnChange(TNotifyEvent(this, &TzqCustomListBox::ItemsChanged));
  SetBorderStyle(cxcbsDefault);
  SetParentColor(false);
  SetColor(clWindow);
  SetKeys(TcxKeys{kArrows, kChars});
  // Laid out first when placed, so that the first layout's selection check
  // reaches an OnClick assigned after creation.
  FCreating = false;
}

TzqCustomListBox::~TzqCustomListBox() {
  cxControls::EndMouseTracking(this);
  // Detached first, so that freeing the strings cannot call ItemsChanged on a control that is half
  // gone.
  FItems->SetOnChange(TNotifyEvent());
  delete FItems;
  FItems = nullptr;
}

// ---- rows -------------------------------------------------------------------------------

Integer TzqCustomListBox::Add(const String& ACaption) { return AddItem(ACaption, nullptr); }

Integer TzqCustomListBox::AddItem(const String& ACaption, TObject* AObject) {
  return FItems->AddObject(ACaption, AObject);
}

void TzqCustomListBox::Clear() { FItems->Clear(); }

void TzqCustomListBox::BeginUpdate() {
  // Counted here before the strings are locked, and uncounted in EndUpdate before they are
  // released, so a change reported by the outermost FItems->EndUpdate already finds the control
  // unlocked.
  ++FLockCount;
  FItems->BeginUpdate();
}

void TzqCustomListBox::EndUpdate() {
  --FLockCount;
  FItems->EndUpdate();
  if (FLockCount == 0) LayoutChanged();
}

Integer TzqCustomListBox::Remove(TObject* AObject) {
  const Integer result = FItems->IndexOfObject(AObject);
  if (!IsLocked()) LayoutChanged();
  return result;
}

Integer TzqCustomListBox::Count() const { return FItems ? FItems->Count() : 0; }

void TzqCustomListBox::ItemsChanged(TObject*) {
  if (!IsLocked()) LayoutChanged();
}

bool TzqCustomListBox::Sorted() const { return FItems->Sorted(); }

// Sorts once per differing write; the list's own flag stays as it was, so
// later additions are not kept in order.
void TzqCustomListBox::SetSorted(bool AValue) {
  if (AValue != FItems->Sorted()) FItems->Sort();
}

// ---- metrics ----------------------------------------------------------------------------

Integer TzqCustomListBox::GetItemHeight() {
  return LookAndFeel()->Painter()->HeaderHeight(cxGraphics::GetFontTextHeight(Font()));
}

void TzqCustomListBox::SetItemHeight(Integer AValue) {
  AValue = std::max(AValue, 0);
  if (AValue == FItemHeight) return;
  FItemHeight = AValue;
  LayoutChanged();
}

Integer TzqCustomListBox::GetItemsAreaHeight() { return Height() - 2 * GetBorderSize(); }

Integer TzqCustomListBox::GetVisibleItemCount() {
  // Counts whole rows and gives at least one, so that paging still moves when the control is lower
  // than a row. An area of 100 with rows of 30 gives 3; an area of 20 gives 1.
  const Integer h = GetItemHeight();
  const Integer result = h > 0 ? GetItemsAreaHeight() / h : 0;
  return result > 0 ? result : 1;
}

// Clamped on reading, because FTopIndex itself may lie past the end or below zero until the next
// layout. An empty list gives 0.
Integer TzqCustomListBox::GetTopIndex() const { return std::max(std::min(FTopIndex, Count() - 1), 0); }

void TzqCustomListBox::SetTopIndex(Integer AValue) {
  AValue = std::max(AValue, 0);
  if (AValue == FTopIndex) return;
  FTopIndex = AValue;
  LayoutChanged();
}

TRect TzqCustomListBox::ItemRect(Integer AIndex) {
  const Integer border = GetBorderSize();
  TRect r{border, border, Width() - border, Height() - border};
  if (HandleAllocated() && IsVScrollBarVisible()) r.Right -= VScrollBar()->Width();
  const Integer top = GetTopIndex();
  // A row scrolled off at the top gets an empty rectangle, which no point can hit.
  if (AIndex < top) {
    r.Bottom = r.Top;
  } else if (AIndex < Count()) {
    // Measured from the control's top edge, not from inside the border.
    const Integer h = GetItemHeight();
    r.Top = (AIndex - top) * h;
    r.Bottom = r.Top + h;
  } else {
    // The space below the last row. With an empty list this asks for row -1, which lies above top
    // index 0, so the recursion ends there and the space starts at the border.
    r.Top = ItemRect(Count() - 1).Bottom;
  }
  return r;
}

Integer TzqCustomListBox::ItemAtPos(const TPoint& APoint, bool AExistOnly) {
  if (!cxListBox::ListBoxRectHolds(ClientRect(), APoint)) return -1;
  // With AExistOnly false the scan takes in the index Count(), the free space below the rows, and
  // Count() is also the answer when no rectangle matches. A point outside the client area gives -1
  // either way.
  const Integer last = AExistOnly ? Count() - 1 : Count();
  for (Integer i = GetTopIndex(); i <= last; ++i)
    if (cxListBox::ListBoxRectHolds(ItemRect(i), APoint)) return i;
  return AExistOnly ? -1 : Count();
}

// ---- selection and layout ---------------------------------------------------------------

void TzqCustomListBox::SetItemIndex(Integer AValue) {
  if (AValue >= Count() && Count() > 0) AValue = Count() - 1;
  if (AValue == FItemIndex) return;
  // Both rows are invalidated while the old scroll position still holds. The index is then stored
  // before SetTopIndex, whose layout pass checks it again.
  InvalidateItems(FItemIndex, AValue);
  FItemIndex = AValue;
  const Integer top = GetTopIndex();
  const Integer visible = GetVisibleItemCount();
  // Scrolls by the least that shows the row: with top 2 and 5 visible rows, row 9 moves the top to
  // 9 - 5 + 1 = 5.
  if (AValue < top)
    SetTopIndex(AValue);
  else if (AValue >= top + visible)
    SetTopIndex(AValue - visible + 1);
  Click();
}

void TzqCustomListBox::CheckItemIndex() {
  // An empty list turns index 0 into -1, and this runs Click as well; rows added later do not
  // select themselves.
  if (FItemIndex >= Count()) SetItemIndex(Count() - 1);
}

void TzqCustomListBox::CheckTopIndex() {
  if (FTopIndex < 0 && Count() > 0) FTopIndex = 0;
  const Integer visible = GetVisibleItemCount();
  // Keeps the last page full: 10 rows, 4 visible and a top of 8 give a top of 6. A list shorter
  // than a page goes negative here, and the next line brings it back to 0 when there are rows.
  if (Count() - GetTopIndex() < visible) FTopIndex = Count() - visible;
  if (FTopIndex < 0 && Count() > 0) FTopIndex = 0;
  UpdateScrollBars();
}

void TzqCustomListBox::LayoutChanged() {
  if (FCreating) return;
  CheckTopIndex();
  CheckItemIndex();
  UpdateScrollBars();
  UpdateHotTrack();
  Invalidate();
}

void TzqCustomListBox::BoundsChanged() {
  TcxControl::BoundsChanged();
  LayoutChanged();
}

TcxButtonState TzqCustomListBox::GetItemState(Integer AIndex) {
  if (AIndex == FItemIndex) return cxbsPressed;
  if (AIndex == FHotIndex) return cxbsHot;
  return cxbsNormal;
}

// ---- hot tracking -----------------------------------------------------------------------

void TzqCustomListBox::SetHotIndex(Integer AValue) {
  if (AValue == FHotIndex) return;
  InvalidateItems(FHotIndex, AValue);
  FHotIndex = AValue;
}

void TzqCustomListBox::UpdateHotTrack() {
  // Rows turn hot only while the control has the focus and nothing is being dragged. Over the
  // space below the rows the hot index becomes Count(), which matches no row when painting.
  if (HandleAllocated() && Focused() && DragAndDropState() == ddsNone)
    SetHotIndex(ItemAtPos(ScreenToClient(cxControls::ReadCursorPosition()), false));
  else
    SetHotIndex(-1);
}

void TzqCustomListBox::InvalidateItem(Integer AIndex) {
  const Integer top = GetTopIndex();
  if (AIndex >= top && AIndex <= top + GetVisibleItemCount()) InvalidateRect(ItemRect(AIndex), false);
}

void TzqCustomListBox::InvalidateItems(Integer AIndex1, Integer AIndex2) {
  if (AIndex1 == AIndex2) return;
  InvalidateItem(AIndex1);
  InvalidateItem(AIndex2);
}

void TzqCustomListBox::HandleMouseLeave() { DoMouseLeave(nullptr); }

void TzqCustomListBox::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  UpdateHotTrack();
  cxControls::BeginMouseTracking(this, Bounds(), this);
}

void TzqCustomListBox::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  UpdateHotTrack();
}

// ---- input ------------------------------------------------------------------------------

void TzqCustomListBox::KeyDown(WORD& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_PRIOR: SetItemIndex(ctrl ? 0 : FItemIndex - GetVisibleItemCount()); break;
    case VK_NEXT: SetItemIndex(ctrl ? Count() : FItemIndex + GetVisibleItemCount()); break;
    case VK_UP:
      if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
      break;
    case VK_DOWN: SetItemIndex(FItemIndex + 1); break;
    default: break;
  }
}

void TzqCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The inherited handler, or a Click raised by the new selection, may free the control, so the
  // token is read after each of them before a member is touched.
  auto alive = AliveToken();
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!*alive) return;
  // The click is the mouse-down's; the button's release adds none.
  SetControlState(ControlState() - csClicked);
  if (Button == mbLeft && cxListBox::ListBoxRectHolds(ClientRect(), TPoint{X, Y}))
    SetItemIndex(ItemAtPos({X, Y}, true));
  if (!*alive) return;
  Click();
}

void TzqCustomListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  UpdateHotTrack();
}

// ---- scrolling --------------------------------------------------------------------------

void TzqCustomListBox::InitScrollBarsParameters() {
  SetScrollBarInfo(sbVertical, 0, Count() - 1, 1, GetVisibleItemCount(), GetTopIndex(), true, true);
  // A maximum below the minimum leaves nothing to scroll sideways.
  SetScrollBarInfo(sbHorizontal, 0, -1, 1, 1, 1, true, true);
}

void TzqCustomListBox::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (IsLocked() || AScrollCode == scEndScroll) return;
  if (AScrollBarKind == sbHorizontal) {
    TcxControl::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  const Integer visible = GetVisibleItemCount();
  // The steps may leave the range; LayoutChanged pulls FTopIndex back, and the corrected position
  // is returned in AScrollPos for the bar.
  switch (AScrollCode) {
    case scLineUp: --FTopIndex; break;
    case scLineDown: ++FTopIndex; break;
    case scPageUp: FTopIndex -= visible; break;
    case scPageDown: FTopIndex += visible; break;
    case scTrack: FTopIndex = AScrollPos; break;
    case scTop: FTopIndex = 0; break;
    case scBottom: FTopIndex = Count() - visible; break;
    default: break;
  }
  LayoutChanged();
  AScrollPos = GetTopIndex();
  Update();
}

// ---- painting ---------------------------------------------------------------------------

void TzqCustomListBox::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // A resize repaints only what it uncovers.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TzqCustomListBox::DrawItem(const TRect& ARect, Integer, const String& AText, TObject*, TcxButtonState AState) {
  LookAndFeel()->Painter()->DrawHeader(Canvas(), ARect, ARect, TcxNeighbors{}, cxBordersAll, AState, taLeftJustify,
                                       vaCenter, false, false, AText, Font(), Font()->Color(), Color(),
                                       TcxDrawBackgroundEvent(), false, false);
}

void TzqCustomListBox::DoPaint() {
  TcxControl::DoPaint();
  // String changes made under a lock are not laid out, so the selection may still point past the
  // end when a paint arrives.
  CheckItemIndex();
  TcxCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  TRect r{};
  for (Integer i = GetTopIndex(); i < Count(); ++i) {
    r = ItemRect(i);
    if (canvas->RectVisible(r)) DrawItem(r, i, FItems->Strings(i), FItems->Objects(i), GetItemState(i));
    if (r.Bottom >= client.Bottom) return;
  }
  const TRect rest = Count() > 0 ? TRect{r.Left, r.Bottom, r.Right, client.Bottom} : client;
  if (canvas->RectVisible(rest)) canvas->FillRect(rest, Color());
}

// ---- unit -------------------------------------------------------------------------------

namespace cxListBox {

namespace {
void RegisterListBox() { RegisterClass(TzqCustomListBox::StaticClass()); }
void UnregisterListBox() { UnRegisterClass(TzqCustomListBox::StaticClass()); }
}  // namespace

void RegisterUnit() {
  cxControls::RegisterUnit();
  cxLookAndFeels::RegisterUnit();
  ::RegisterUnit(u"cxListBox", &RegisterListBox, &UnregisterListBox);
}

}  // namespace cxListBox
