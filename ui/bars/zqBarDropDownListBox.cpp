/*
 * The list that drops from a bar combo, floating above the bars as a top-level window while its
 * combo keeps the keyboard focus. Moving the pointer over it only lights an entry; with the button
 * held, each change is also previewed in the combo's control. Releasing the button closes the list
 * and makes the lit entry the combo's item. Two flags drive this: one waits for a press begun
 * elsewhere to reach the list, the other marks a press being tracked, and losing the mouse capture
 * clears both.
 */
#include "ui/bars/zqBarDropDownListBox.h"

#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/foundation/cxClasses.h"

QV_CLASS_IMPL(TzqBarDropDownListBox, TCustomListBox)

TzqBarDropDownListBox::TzqBarDropDownListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  // The border is reserved and painted in the non-client area by the painter instead.
  SetBorderStyle(bsNone);
  // With this style the height is asked for each entry, which CNMeasureItem answers.
  SetStyle(lbOwnerDrawVariable);
  // The combo gives the list the edit's font and colours each time it drops.
  SetParentFont(false);
  SetParentColor(false);
  SetVisible(false);
}

// The framework's parent is still the bar although CreateWnd detaches the window itself. Null when
// the parent is no bar, so callers must check.
TzqBarPainter* TzqBarDropDownListBox::Painter() const {
  auto* bar = dynamic_cast<TCustomzqBarControl*>(Parent());
  return bar ? bar->GetPainter() : nullptr;
}

// For a button already held down outside the list: the first move inside turns the wait into
// tracking, while a release before that chooses nothing.
void TzqBarDropDownListBox::BeginWaitForCapture() {
  FWaitForCapture = true;
  FTracking = false;
  SetCapture(Handle());
}

void TzqBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // A tool window gets no taskbar button, and topmost keeps it above the bars.
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TzqBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // A top-level window above the bars; its notifications still go to the
  // bar it was made in. It shows its selection as focused without the focus.
  ::SetParent(FHandle, nullptr);
  CallDefault(WM_SETFOCUS, 0, 0);
}

// Goes straight to the native window procedure, past WndProc and the framework's own focus
// handling.
void TzqBarDropDownListBox::CallDefault(UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  if (FDefWndProc && FHandle) CallWindowProc(FDefWndProc, FHandle, AMsg, AWParam, ALParam);
}

void TzqBarDropDownListBox::CNMeasureItem(TMessage& Message) {
  auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  // The handler starts from the height the system proposes, and the outcome is held to at least 1.
  Integer height = Integer(m->itemHeight);
  if (FOnMeasureItem) FOnMeasureItem(this, Integer(m->itemID), height);
  m->itemHeight = UINT(std::max(height, 1));
  Message.Result = 1;
}

// Only previews the entry in the control of the combo's current link; the combo's own item index
// changes in Choose. Does nothing without a selection, a combo or a combo control.
void TzqBarDropDownListBox::Click() {
  TCustomListBox::Click();
  Integer index = ItemIndex();
  if (index < 0 || !FCombo) return;
  TzqBarItemLink* link = FCombo->CurItemLink();
  if (auto* control = link ? dynamic_cast<TzqBarComboControl*>(link->Control()) : nullptr)
    control->SetLocalItemIndex(index);
}

void TzqBarDropDownListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CAPTURECHANGED: return ListCaptureChanged(Message);
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCCALCSIZE: return ListNCCalcSize(Message);
    case WM_NCPAINT: return ListNCPaint(Message);
    // A click must not activate the list, or the bar's window would lose its activation.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_MOUSEMOVE: return ListMouseMove(Message);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ListLButtonDown(Message);
    case WM_LBUTTONUP: return ListLButtonUp(Message);
    case WM_KEYDOWN: return ListKeyDown(Message);
    default: TCustomListBox::WndProc(Message);
  }
}

// Runs for the list's own ReleaseCapture as well, so each way of ending a press resets both flags
// here.
void TzqBarDropDownListBox::ListCaptureChanged(TMessage& Message) {
  TCustomListBox::WndProc(Message);
  FWaitForCapture = false;
  FTracking = false;
}

void TzqBarDropDownListBox::ListNCCalcSize(TMessage& Message) {
  // The list's own scroll bar first, then the painter's border round it all.
  TCustomListBox::WndProc(Message);
  TzqBarPainter* painter = Painter();
  Integer border = painter ? painter->DropDownListBoxBorderSize() : 2;
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  // When WParam is set, LParam points to NCCALCSIZE_PARAMS, whose first rectangle is the one to
  // shrink; otherwise it points to a single RECT.
  if (Message.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
  r->Left += border;
  r->Top += border;
  r->Right -= border;
  r->Bottom -= border;
}

void TzqBarDropDownListBox::ListNCPaint(TMessage& Message) {
  TzqBarPainter* painter = Painter();
  if (!painter || !HandleAllocated()) return;
  HDC dc = GetWindowDC(FHandle);
  auto release = ScopeExit([&] { ReleaseDC(FHandle, dc); });
  RECT wr{};
  ::GetWindowRect(FHandle, &wr);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved to (0, 0).
  TRect r{0, 0, wr.Right - wr.Left, wr.Bottom - wr.Top};
  Integer border = painter->DropDownListBoxBorderSize();
  // Keeps the border drawing off everything within the border.
  ExcludeClipRect(dc, r.Left + border, r.Top + border, r.Right - border, r.Bottom - border);
  painter->DropDownListBoxDrawBorder(dc, Color(), r);
  // The scroll bar lies in the non-client area too.
  TCustomListBox::WndProc(Message);
}

void TzqBarDropDownListBox::ListMouseMove(TMessage& Message) {
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  RECT c{};
  ::GetClientRect(FHandle, &c);
  bool inside = p.X >= c.Left && p.X < c.Right && p.Y >= c.Top && p.Y < c.Bottom;
  if (FWaitForCapture && GetCapture() == FHandle && inside) {
    FWaitForCapture = false;
    FTracking = true;
  }
  // An entry already lit is skipped, so small moves over it don't repeat the preview.
  Integer index = ItemAtPos(p, true);
  if (index < 0 || index == ItemIndex() || !(inside || FTracking)) return;
  if (FTracking)
    TrackTo(index);
  else
    SetItemIndex(index);
}

// A selection made with the button held is a native list's own change: the
// combo previews it as a key would.
void TzqBarDropDownListBox::TrackTo(Integer AIndex) {
  SetItemIndex(AIndex);
  Click();
}

// The list tracks a press itself: the native list would take the keyboard
// focus from the combo's edit.
void TzqBarDropDownListBox::ListLButtonDown(TMessage& Message) {
  // Ending the wait makes the coming release choose an entry instead of just giving up the
  // capture.
  FWaitForCapture = false;
  if (GetCapture() != FHandle) SetCapture(FHandle);
  FTracking = true;
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // As a native press, one on the entry already lit reports it too.
  Integer index = ItemAtPos(p, true);
  if (index >= 0) TrackTo(index);
}

void TzqBarDropDownListBox::ListLButtonUp(TMessage&) {
  // The press never reached the list, so it stays open; ReleaseCapture also clears the wait
  // through ListCaptureChanged.
  if (FWaitForCapture) {
    ReleaseCapture();
    return;
  }
  FTracking = false;
  if (GetCapture() == FHandle) ReleaseCapture();
  Choose();
}

// Closing the list or hiding the bars can destroy the combo, so an object link watches it and is
// checked after each step. The index, links and bar are read before closing, and no member is used
// afterwards. The item index is set last, and an index of -1 closes the list without changing the
// item.
void TzqBarDropDownListBox::Choose() {
  if (!FCombo) return;
  Integer index = ItemIndex();
  TzqBarCustomCombo* combo = FCombo;
  TcxObjectLink* alive = CreateObjectLink(combo);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  TzqBarItemLink* link = combo->CurItemLink();
  TzqBarItemLink* real = link ? link->RealItemLink() : nullptr;
  auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr;
  combo->SetDroppedDown(false);
  if (!alive->Ref) return;
  if (real) real->BringToTopInRecentList(true);
  if (zqBar::IsLiveBarControl(bar)) bar->HideAll(bcrEnter);
  if (alive->Ref && index >= 0) combo->SetItemIndex(index);
}

void TzqBarDropDownListBox::ListKeyDown(TMessage& Message) {
  // With nothing selected, the first visible entry is selected before the native list handles the
  // key, so movement starts from what the user sees.
  if (ItemIndex() < 0 && Items()->Count() > 0) SetItemIndex(TopIndex());
  TCustomListBox::WndProc(Message);
}
