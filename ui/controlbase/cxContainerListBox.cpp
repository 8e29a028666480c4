// The list box inside a container: events handed to the container, its own
// incremental search, owner drawing through the library canvas, and the
// look-and-feel bars laid over the native ones.

#include "core/Clock.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/controlbase/cxScrollBar.h"

namespace {

// Raises a counter for the length of a block and lowers it on every way out, an exception
// included. Scopes nest, so a reader must test for a count above zero, not for exactly one.
struct TCountScope {
  Integer& Count;
  explicit TCountScope(Integer& ACount) : Count(ACount) { ++Count; }
  ~TCountScope() { --Count; }
};

// UTF-16 splits a character above U+FFFF into a high half followed by a low half: U+1F600 arrives
// as D83D, then DE00. DoAutoComplete needs both tests to keep the halves together.
bool IsHighSurrogate(Char C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(Char C) { return C >= 0xDC00 && C <= 0xDFFF; }

}  // namespace

QV_CLASS_IMPL(TcxCustomInnerListBox, TCustomListBox)

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(TCustomListBox::Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxCustomInnerListBox::LookAndFeelChanged));
  // Both bars start hidden and without a parent. MirrorBar gives them place, parent and range once
  // the native bars exist.
  for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    auto* bar = new TcxScrollBar(this);
    bar->SetKind(kind);
    bar->SetSmallChange(1);
    bar->SetVisible(false);
    // Asks for the notice that lets Notification clear the field if a bar is freed before the list
    // box.
    bar->FreeNotification(this);
    bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    if (kind == sbHorizontal) {
      bar->SetOnScroll(TScrollEvent(this, &TcxCustomInnerListBox::HScrollBarScroll));
      FHScrollBar = bar;
    } else {
      bar->SetOnScroll(TScrollEvent(this, &TcxCustomInnerListBox::VScrollBarScroll));
      FVScrollBar = bar;
    }
  }
  SetBorderStyle(bsNone);
  TControlStyle style = ControlStyle();
  style.Exclude(csOpaque);
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetParentColor(false);
  SetParentFont(true);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // The bars are owned components; they go with the list box.
  FLookAndFeel->SetOnChanged(nullptr);
}

// Clears the pointer to a bar or container that is going away, which is why the other methods test
// these fields for null before they use them.
void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
  if (AComponent == FContainer) FContainer = nullptr;
}

void TcxCustomInnerListBox::SetContainer(TcxContainer* Value) {
  if (FContainer == Value) return;
  // The free notice moves with the pointer: the old container no longer reports here, and the new
  // one must, or FContainer would dangle after its destruction.
  if (FContainer) FContainer->RemoveFreeNotification(this);
  FContainer = Value;
  if (FContainer) FContainer->FreeNotification(this);
}

// A container in destruction counts as well as the list box itself, because focus notices and bar
// updates would otherwise call into a half-destroyed container.
bool TcxCustomInnerListBox::IsDestroyingNow() const {
  return ComponentState().Contains(csDestroying) || (FContainer && FContainer->IsDestroying());
}

void TcxCustomInnerListBox::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (HandleAllocated()) Invalidate();
}

// An item counts as visible when one of its four corners lies inside the list box. Right and
// bottom are exclusive, hence the minus one: an item at 0,0,100,16 is tested at x 0 and 99 and y 0
// and 15.
bool TcxCustomInnerListBox::ItemVisible(Integer Index) {
  const TRect r = ItemRect(Index);
  const TRect client = Rect(0, 0, Width(), Height());
  for (const TPoint& p : {TPoint{r.Left, r.Top}, TPoint{r.Right - 1, r.Top}, TPoint{r.Left, r.Bottom - 1},
                          TPoint{r.Right - 1, r.Bottom - 1}})
    if (cxGeometry::IsPointInRect(client, p.X, p.Y)) return true;
  return false;
}

void TcxCustomInnerListBox::DefaultHandler(TMessage& Message) {
  // The container has first refusal; true means it dealt with the message and the native list
  // never sees it.
  if (FContainer && FContainer->InnerControlDefaultHandler(Message)) return;
  TCustomListBox::DefaultHandler(Message);
}

// ---- scroll-bar mirroring ----------------------------------------------------------------------

void TcxCustomInnerListBox::MirrorBar(TcxScrollBar* ABar, LONG AObject, int ABarKind) {
  // AObject selects the native bar for its place and state, ABarKind the same bar for its range,
  // so a caller must pass a matching pair. A bar that was already freed is skipped.
  if (!ABar) return;
  bool visible = false;
  SCROLLBARINFO info;
  // Element 0 of rgstate describes the bar as a whole. A native bar that is invisible or off
  // screen sends the mirror to the else branch.
  if (Parent() && cxContainer::QueryScrollBarInfo(Handle(), AObject, info) &&
      !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
    visible = true;
    ABar->SetEnabled(!(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && Parent()->Enabled());
    TRect r = info.rcScrollBar;
    // The native rectangle is in screen coordinates, the bar's bounds in those of the parent. With
    // the parent's client origin at 400,250, a 17 by 200 bar at 500,300 lands at 100,50 to
    // 117,250.
    const TPoint p = Parent()->ScreenToClient(r.TopLeft());
    r = Rect(p.X, p.Y, p.X + r.Width(), p.Y + r.Height());
    if (r.Left >= 0 && r.Top >= 0) ABar->SetBoundsRect(r);
    if (ABar->Parent() != Parent()) {
      // Changing the parent can send messages that lead back to SetExternalScrollBarsParameters,
      // which returns at once while this count is above zero.
      TCountScope lock(FScrollBarsLockCount);
      ABar->SetParent(Parent());
    }
    ABar->SetCtl3D(false);
    // Bar and list box are siblings under the same parent, so the bar must be on top to cover the
    // native one.
    ABar->BringToFront();
  } else {
    ABar->SetBoundsRect(TRect{});
  }
  ABar->SetVisible(visible);
  if (!visible) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  if (!GetScrollInfo(Handle(), ABarKind, &si)) return;
  // Keeps the page within 0 and nMax: a page of 12 with nMax 9 becomes 9, and an nMax of -1 gives
  // 0.
  const Integer page = std::max(0, std::min<Integer>(Integer(si.nPage), si.nMax));
  ABar->SetScrollParams(si.nMin, si.nMax, si.nPos, page, true);
}

void TcxCustomInnerListBox::SetExternalScrollBarsParameters() {
  // While redrawing is locked nothing is mirrored; WndProc catches up when WM_SETREDRAW turns
  // drawing on again.
  if (IsDestroyingNow() || FScrollBarsLockCount > 0 || !cxContainer::CanDrawOwnScrollBars() || FIsRedrawLocked ||
      !HandleAllocated())
    return;
  // The flag keeps WM_NCCALCSIZE from starting another round during this one. The earlier value is
  // put back, not false, so that a nested call does not clear it for the outer one.
  const bool saved = FScrollBarsCalculating;
  FScrollBarsCalculating = true;
  struct TRestore {
    bool& Flag;
    bool Saved;
    ~TRestore() { Flag = Saved; }
  } restore{FScrollBarsCalculating, saved};
  MirrorBar(FHScrollBar, OBJID_HSCROLL, SB_HORZ);
  MirrorBar(FVScrollBar, OBJID_VSCROLL, SB_VERT);
}

TRect TcxCustomInnerListBox::GetSizeGripBounds() {
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible() || !Parent() ||
      !HandleAllocated())
    return TRect{};
  // The grip is the corner where the bars meet: the vertical bar's columns and the horizontal
  // bar's rows, still in the parent's coordinates.
  TRect r = Rect(FVScrollBar->Left(), FHScrollBar->Top(), FVScrollBar->Left() + FVScrollBar->Width(),
                 FHScrollBar->Top() + FHScrollBar->Height());
  const TPoint origin = Parent()->ClientToScreen(TPoint{0, 0});
  RECT w{};
  GetWindowRect(Handle(), &w);
  // Moves the corner from the parent's coordinates to those of the list box window. With the
  // parent's origin at 400,250 and the window at 410,260, a left edge of 200 becomes 190.
  r = cxGeometry::OffsetRectBy(r, origin.X - w.Left, origin.Y - w.Top);
  return r;
}

void TcxCustomInnerListBox::FillSizeGrip() {
  if (FContainer) cxContainer::FillInnerControlRect(FContainer, GetSizeGripBounds());
}

void TcxCustomInnerListBox::HScrollBarScroll(TObject*, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (!FHScrollBar || !FHScrollBar->HandleAllocated() || !HandleAllocated()) return;
  // Builds the message a native bar would send, with the code in the low word and the position in
  // the high word. Calling the base DefaultHandler directly passes over WndProc and the
  // container's hook.
  TMessage message{WM_HSCROLL, MAKEWPARAM(WORD(AScrollCode), WORD(AScrollPos)),
                   reinterpret_cast<LPARAM>(FHScrollBar->Handle()), 0};
  TCustomListBox::DefaultHandler(message);
  // The list may have limited or ignored the request, so the bar gets the position the list really
  // took.
  AScrollPos = GetScrollPos(Handle(), SB_HORZ);
}

void TcxCustomInnerListBox::VScrollBarScroll(TObject*, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (!HandleAllocated()) return;
  switch (AScrollCode) {
    // For these codes the position is used as the index of the top item. SetTopIndex takes it
    // whole, whereas the message below has only 16 bits for it: 70000 would arrive as 4464.
    case scLineUp:
    case scLineDown:
    case scPosition:
    case scTrack: SetTopIndex(AScrollPos); break;
    default: {
      if (!FVScrollBar || !FVScrollBar->HandleAllocated()) return;
      TMessage message{WM_VSCROLL, MAKEWPARAM(WORD(AScrollCode), WORD(AScrollPos)),
                       reinterpret_cast<LPARAM>(FVScrollBar->Handle()), 0};
      TCustomListBox::DefaultHandler(message);
    }
  }
  // After a line step the position proposed by the bar stands; after other codes it is read back
  // from the list.
  if (AScrollCode != scLineUp && AScrollCode != scLineDown) AScrollPos = GetScrollPos(Handle(), SB_VERT);
}

// Names the messages that can alter the range, position or place of the native bars. WndProc asks
// after the message has been handled, when the native bars already hold their new values.
bool TcxCustomInnerListBox::ChangesScrollBars(const TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETREDRAW: return Message.WParam != 0;
    case WM_WINDOWPOSCHANGED:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case CM_WININICHANGE: return true;
    default: return false;
  }
}

// ---- the window procedure ------------------------------------------------------------------------

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  if (FContainer && FContainer->InnerControlMenuHandler(Message)) return;
  const bool api = cxContainer::CanDrawOwnScrollBars();
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The base class goes first because its answer is the one the extra flags are added to.
      TCustomListBox::WndProc(Message);
      if (FContainer) {
        Message.Result |= DLGC_WANTCHARS;
        // Tab goes to the container, which moves the focus on.
        if (!(GetKeyState(VK_CONTROL) < 0)) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_LBUTTONDOWN:
      // With automatic dragging the press is handled here, so that the drag begins on the
      // container and not on the list box.
      if (FContainer && DragMode() == dmAutomatic && !ComponentState().Contains(csDesigning))
        return HandleLButtonDown(Message);
      break;
    case WM_SETFOCUS:
      TCustomListBox::WndProc(Message);
      // WParam is the window that lost the focus. When that is the container's own window, the
      // focus has only moved inside the container and no change is reported.
      if (FContainer && !IsDestroyingNow() && reinterpret_cast<HWND>(Message.WParam) != FContainer->Handle())
        FContainer->FocusChanged();
      return;
    case WM_KILLFOCUS:
      TCustomListBox::WndProc(Message);
      if (FContainer && !IsDestroyingNow()) FContainer->FocusChanged();
      return;
    case WM_NCCALCSIZE:
      TCustomListBox::WndProc(Message);
      if (!FScrollBarsCalculating) SetExternalScrollBarsParameters();
      return;
    case WM_NCPAINT:
      TCustomListBox::WndProc(Message);
      if (api && FHScrollBar && FVScrollBar && FHScrollBar->Visible() && FVScrollBar->Visible()) FillSizeGrip();
      return;
    case WM_PRINT:
      if (api && (Message.LParam & PRF_NONCLIENT)) {
        // Without this flag the default printing leaves out the non-client area, so the native
        // bars do not appear in the output.
        Message.LParam &= ~PRF_NONCLIENT;
        FillSizeGrip();
      }
      return TCustomListBox::DefaultHandler(Message);
    case WM_PRINTCLIENT: return TCustomListBox::DefaultHandler(Message);
    case WM_SETREDRAW:
      TCustomListBox::DefaultHandler(Message);
      // Other updates are skipped while this is set, so turning drawing on must bring the bars up
      // to date.
      FIsRedrawLocked = Message.WParam == 0;
      if (!FIsRedrawLocked && !IsDestroyingNow()) SetExternalScrollBarsParameters();
      return;
    case WM_WINDOWPOSCHANGED:
      TCustomListBox::WndProc(Message);
      if (!IsDestroyingNow() && FHScrollBar && FVScrollBar && FHScrollBar->Visible() && FVScrollBar->Visible()) {
        const TRect grip = GetSizeGripBounds();
        HRGN region = CreateRectRgn(grip.Left, grip.Top, grip.Right, grip.Bottom);
        // SendMessageW returns only when the painting is done, so the region can be deleted
        // straight after it.
        SendMessageW(Handle(), WM_NCPAINT, WPARAM(region), 0);
        DeleteObject(region);
      }
      SetExternalScrollBarsParameters();
      return;
    case CM_MOUSEENTER:
      TCustomListBox::WndProc(Message);
      DoMouseEnter(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    case CM_MOUSELEAVE:
      TCustomListBox::WndProc(Message);
      DoMouseLeave(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    default: break;
  }
  TCustomListBox::WndProc(Message);
  if (ChangesScrollBars(Message)) SetExternalScrollBarsParameters();
}

void TcxCustomInnerListBox::HandleLButtonDown(TMessage& Message) {
  // In manual mode the base class does not start a drag of its own on the press. The restore
  // object brings automatic mode back on each return below.
  SetDragMode(dmManual);
  struct TRestore {
    TcxCustomInnerListBox* ListBox;
    ~TRestore() { ListBox->SetDragMode(dmAutomatic); }
  } restore{this};
  const TShiftState shift = KeysToShiftState(WORD(Message.WParam));
  // Shift alone extends a range, so such a press must reach the list even on a selected item. With
  // Ctrl, or no key, a press on a selected item starts a drag of the selection.
  const bool shiftOnly = shift.Contains(ssShift) && !shift.Contains(ssCtrl);
  if (MultiSelect() && !shiftOnly) {
    const Integer index = ItemAtPos(Message.Pos(), true);
    // The whole selection goes with the drag, so the list must not see the click.
    if (index >= 0 && Selected(index)) {
      // False means that the drag waits until the mouse has moved, and -1 stands for the default
      // distance.
      FContainer->BeginDrag(false, -1);
      return;
    }
  }
  TCustomListBox::WndProc(Message);
  // In a multi-select list a press with Ctrl or Shift edits the selection, so no drag follows it.
  if (!(MultiSelect() && (shift.Contains(ssCtrl) || shift.Contains(ssShift))) && FContainer)
    FContainer->BeginDrag(false, -1);
}

// ---- keyboard -----------------------------------------------------------------------------------------

void TcxCustomInnerListBox::KeyDown(WORD& Key, TShiftState Shift) {
  // The container may use up the key by setting it to 0; the list then does nothing with it.
  if (FContainer) TcxContainerAccess::KeyDown(FContainer, Key, Shift);
  if (Key != 0) TCustomListBox::KeyDown(Key, Shift);
}

void TcxCustomInnerListBox::KeyPress(Char& Key) {
  // WM_GETDLGCODE asks for Tab, so it also arrives as a character, which must not enter the typed
  // prefix.
  if (Key == VK_TAB) {
    Key = 0;
    return;
  }
  if (FContainer) TcxContainerAccess::KeyPress(FContainer, Key);
  // The container has seen Return by now; the event handler and the search never do.
  if (Key == VK_RETURN) Key = 0;
  if (Key == 0) return;
  if (OnKeyPress()) OnKeyPress()(this, Key);
  if (Key != 0) DoAutoComplete(Key);
}

void TcxCustomInnerListBox::KeyUp(WORD& Key, TShiftState Shift) {
  // The container is still called for Tab, but with key 0.
  if (Key == VK_TAB) Key = 0;
  if (FContainer) TcxContainerAccess::KeyUp(FContainer, Key, Shift);
  if (Key != 0) TCustomListBox::KeyUp(Key, Shift);
}

void TcxCustomInnerListBox::DoAutoComplete(Char& Key) {
  // Collects characters typed in quick succession and selects an item that starts with them: b,
  // then e within the delay, looks for "be", while after a longer pause e is looked for alone.
  if (!AutoComplete()) return;
  // A control character (Esc, Ctrl+letter) is no text of any item: it
  // leaves the typed prefix, the selection and the delay as they are,
  // rather than searching the old prefix again (a Click, and a multi-select
  // list losing its other items) or ending the prefix so that nothing typed
  // next within the delay could match.
  if (Key < 0x20 && Key != VK_BACK) return;
  const Cardinal now = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: from FFFFFFF0 to 10 hex is 32
  // milliseconds. As each key renews the time, the delay limits the gap between keys, not the
  // whole word.
  if (now - FPrevKeyPressTime >= AutoCompleteDelay()) FAutoCompleteFilter.clear();
  FPrevKeyPressTime = now;
  if (Key == VK_BACK) {
    if (!FAutoCompleteFilter.empty()) {
      FAutoCompleteFilter.pop_back();
      // A surrogate pair goes as one character.
      if (!FAutoCompleteFilter.empty() && IsHighSurrogate(FAutoCompleteFilter.back())) FAutoCompleteFilter.pop_back();
    }
  } else if (IsHighSurrogate(Key)) {
    FAutoCompleteFilter += Key;
    MSG msg;
    if (HandleAllocated() && PeekMessageW(&msg, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE) &&
        IsLowSurrogate(Char(msg.wParam)))
      FAutoCompleteFilter += Char(msg.wParam);
    // Its second half is taken from the queue: the first half alone must not
    // reach the list's own search either, found or not.
    Key = 0;
  } else {
    FAutoCompleteFilter += Key;
  }
  // Only Backspace leads here, since the other branches add a character. Typing a and then
  // Backspace selects the first item.
  if (FAutoCompleteFilter.empty()) {
    SetItemIndex(0);
    Click();
    return;
  }
  const Integer index = FindItemStartingWith(FAutoCompleteFilter);
  // Without a match the prefix stays as typed, and an ordinary key is left for whoever handles it
  // next.
  if (index < 0) return;
  if (MultiSelect()) {
    // Selecting an item in a multi-select list does not deselect the others, so they are cleared
    // first.
    for (Integer i = 0; i < Items()->Count(); ++i)
      if (Selected(i)) SetSelected(i, false);
    SetSelected(index, true);
  }
  SetItemIndex(index);
  // Setting the index from code raises no click by itself; this call tells the handlers, the
  // vertical bar and the container.
  Click();
  // A used key is cleared so that the list's own search does not move the selection again.
  if (Key != VK_BACK && Key != VK_RETURN && Key != VK_ESCAPE) Key = 0;
}

// ---- mouse, focus and drags ---------------------------------------------------------------------------

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (FContainer) TcxContainerAccess::InnerControlMouseDown(FContainer, this, Button, Shift, X, Y);
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseMove(Shift, X, Y);
  // The container expects its own coordinates: with the list box at 2,3, the point 10,20 is passed
  // on as 12,23.
  if (FContainer) TcxContainerAccess::MouseMove(FContainer, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  if (FContainer) TcxContainerAccess::MouseUp(FContainer, Button, Shift, X + Left(), Y + Top());
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (FContainer && TcxContainerAccess::DoMouseWheel(FContainer, Shift, WheelDelta, MousePos)) return true;
  return TCustomListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListBox::Click() {
  TCustomListBox::Click();
  // Choosing an item may have scrolled the list, so the bar is set to the present top item.
  if (FVScrollBar && HandleAllocated()) FVScrollBar->SetPosition(TopIndex());
  if (FContainer) TcxContainerAccess::Click(FContainer);
}

void TcxCustomInnerListBox::DblClick() {
  TCustomListBox::DblClick();
  if (FContainer) TcxContainerAccess::DblClick(FContainer);
}

void TcxCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // When there is a container it alone answers the drag; the list box's own handling runs only
  // without one.
  if (!FContainer) return TCustomListBox::DragOver(Source, X, Y, State, Accept);
  TcxContainerAccess::DragOver(FContainer, Source, X + Left(), Y + Top(), State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (!FContainer) return TCustomListBox::DragDrop(Source, X, Y);
  TcxContainerAccess::DragDrop(FContainer, Source, X + Left(), Y + Top());
}

TPopupMenu* TcxCustomInnerListBox::GetPopupMenu() {
  if (!FContainer) return TCustomListBox::GetPopupMenu();
  // The result is null when the container's menu is of another class.
  return dynamic_cast<TPopupMenu*>(FContainer->PopupMenu());
}

void TcxCustomInnerListBox::DoMouseLeave(TControl*) {
  if (FContainer) FContainer->ShortRefreshContainer(true);
}

void TcxCustomInnerListBox::CNDrawItem(TMessage& Message) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  TOwnerDrawState state;
  if (d->itemState & ODS_SELECTED) state.Include(odSelected);
  if (d->itemState & ODS_FOCUS) state.Include(odFocused);
  if (d->itemState & ODS_DISABLED) state.Include(odDisabled);
  TCanvas* canvas = FCanvas->Canvas();
  // The canvas borrows the device context for this one item and must have it before anything is
  // drawn. It is given back below, because the context belongs to the sender of the message.
  canvas->SetHandle(d->hDC);
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  // An empty list sends an item ID of -1, which asks for the focus only: the background is filled
  // and DrawItem is not called.
  const Integer index = Integer(d->itemID);
  if (index >= 0 && state.Contains(odSelected)) {
    // The highlight colours are set before DrawItem, so an override starts with them already on
    // the canvas.
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  const TRect r = d->rcItem;
  if (index >= 0) {
    DrawItem(index, r, state);
  } else {
    canvas->FillRect(r);
  }
  // Whoever draws the items is told of the focus and shows it as it likes.
  if (state.Contains(odFocused) && DrawsFocusRect()) canvas->DrawFocusRect(r);
  canvas->SetHandle(nullptr);
  Message.Result = 1;
}
