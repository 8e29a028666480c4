// The page control: the framework draws the tabs itself and shows one page
// at a time.

#include <algorithm>

#include "core/Format.h"
#include "framework/ComCtrls.h"
#include "framework/ComCtrlsPrivate.h"
#include "framework/Forms.h"

namespace {
// Draws a strip of tabs and keeps one child sheet visible below it. A sheet joins or leaves the
// page list when its parent changes, and the list and the sheet's back pointer are updated
// together. Tab rectangles are measured from the captions on demand, so painting and hit testing
// agree through TabRect. Mouse and keyboard changes pass through ChangeActivePage, which asks
// OnChanging and then raises OnChange, while SetActivePage raises neither event itself.
constexpr Integer kTabPadding = 12;

const TPropInfo TabSheetProps[] = {
    QV_PROP_STR(TTabSheet, Caption),           QV_PROP_INT(TTabSheet, PageIndex, -1).NoDefault(),
    QV_PROP_BOOL(TTabSheet, TabVisible, true), QV_PROP_INT(TTabSheet, ImageIndex, -1),
    QV_PROP_CLASS(TTabSheet, Font, TFont),     QV_PROP_BOOL(TTabSheet, ParentFont, true),
    QV_PROP_EVENT(TTabSheet, OnEnter),         QV_PROP_EVENT(TTabSheet, OnExit),
    QV_PROP_EVENT(TTabSheet, OnResize),
};
const TPropInfo PageControlProps[] = {
    QV_COMCTL_PROPS(TPageControl),
    QV_PROP_BOOL(TPageControl, TabStop, true),
    QV_PROP_CLASS(TPageControl, ActivePage, TTabSheet),
    QV_PROP_INT(TPageControl, TabHeight, 0),
    QV_PROP_BOOL(TPageControl, HotTrack, false),
    QV_PROP_EVENT(TPageControl, OnChange),
    QV_PROP_EVENT(TPageControl, OnChanging),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TTabSheet, TCustomControl, TabSheetProps)
QV_CLASS_IMPL_PUBLISHED(TPageControl, TCustomControl, PageControlProps)

// ---- Tab sheets --------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle += csAcceptsControls;
  // A sheet starts hidden, and ShowActive shows it once it is the active page.
  FVisible = false;
  SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
  Destroying();
  // Without this the control would keep a pointer to a freed sheet. If the control went first, its
  // destructor has already cleared FPageControl.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetParent(TWinControl* AParent) {
  TPageControl* now = dynamic_cast<TPageControl*>(AParent);
  // The old control lets go before the parent changes, and InsertPage runs after it, so the sheet
  // is already a child when it is shown. Setting the same parent again leaves the list alone.
  if (FPageControl && FPageControl != now) FPageControl->RemovePage(this);
  TCustomControl::SetParent(AParent);
  if (now && FPageControl != now) now->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

Integer TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& p = FPageControl->FPages;
  return Integer(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(Integer Value) {
  if (!FPageControl) return;
  auto& p = FPageControl->FPages;
  // The sheet is still in the list here, so size - 1 is also the end position once it is erased.
  // With 3 pages, a request for 9 becomes 2: the erase leaves 2 pages and the insert appends.
  Value = std::clamp<Integer>(Value, 0, Integer(p.size()) - 1);
  p.erase(std::find(p.begin(), p.end(), this));
  p.insert(p.begin() + Value, this);
  FPageControl->Invalidate();
}

// Counts only the visible tabs ahead of this one. With pages A, B (tab hidden) and C, C has page
// index 2 but tab index 1.
Integer TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  Integer i = 0;
  for (TTabSheet* s : FPageControl->FPages) {
    if (s == this) return i;
    if (s->FTabVisible) ++i;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  if (FPageControl) FPageControl->Invalidate();
}

// ---- Page control ------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetTabStop(true);
  SetBounds(FLeft, FTop, 289, 193);
}

TPageControl::~TPageControl() {
  Destroying();
  // Sheets destroyed later must not call RemovePage on a control that is gone.
  for (TTabSheet* s : FPages) s->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FPages[size_t(Index)];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  // While loading, no page is activated on insertion, and Loaded falls back to the first page if
  // none was set.
  if (!FActivePage && !ComponentState().Contains(csLoading))
    SetActivePage(Page);
  else
    ShowActive();
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  // The successor has to be found while Page still has a position in the list. Removing the active
  // B from A, B, C picks C, and removing an active C wraps round to A.
  TTabSheet* next = Page == FActivePage ? FindNextPage(Page, true, false) : FActivePage;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  // A sole page finds itself as its own successor.
  if (next == Page) next = nullptr;
  if (ComponentState().Contains(csDestroying)) return;
  // Cleared first so that SetActivePage does not return early when the active page stays the same,
  // and does not touch the page that is leaving.
  FActivePage = nullptr;
  SetActivePage(next);
  Invalidate();
}

void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TTabSheet* s : FPages) Proc(s);
}

void TPageControl::Loaded() {
  TCustomControl::Loaded();
  if (!FActivePage && !FPages.empty()) SetActivePage(FPages.front());
  ShowActive();
}

void TPageControl::ShowActive() {
  // Loops over a copy, so a change to FPages during SetVisible cannot invalidate the iteration.
  for (TTabSheet* s : std::vector<TTabSheet*>(FPages))
    if (s != FActivePage) s->SetVisible(false);
  if (FActivePage) {
    FActivePage->SetVisible(true);
    FActivePage->BringToFront();
  }
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  // A page of another control is ignored, while null is accepted and leaves no page showing.
  if (Value && Value->FPageControl != this) return;
  if (FActivePage == Value) return;
  // a page that goes away takes the focus of its controls with it
  if (FActivePage && FActivePage->ContainsControl(Screen ? Screen->ActiveControl() : nullptr)) SetFocus();
  FActivePage = Value;
  ShowActive();
  Invalidate();
}

void TPageControl::SetActivePageIndex(Integer Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::SetTabIndex(Integer Value) {
  for (TTabSheet* s : FPages)
    if (s->TabIndex() == Value) {
      SetActivePage(s);
      return;
    }
}

Integer TPageControl::TabHeight() const {
  if (FTabHeight > 0) return FTabHeight;
  // The font height can be negative, hence the absolute value: a height of -12 gives a 22 pixel
  // tab.
  return std::abs(Font()->Height()) + 10;
}

void TPageControl::SetTabHeight(Integer Value) {
  // Zero or less goes back to the height derived from the font. Realign is needed because
  // AdjustClientRect places the pages below the tabs.
  FTabHeight = std::max(0, Value);
  Realign();
  Invalidate();
}

void TPageControl::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  if (!Value) SetHotTab(-1);
}

void TPageControl::SetHotTab(Integer Value) {
  if (FHotTab == Value) return;
  FHotTab = Value;
  Invalidate();
}

void TPageControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FHotTrack) SetHotTab(IndexOfTabAt(X, Y));
  TCustomControl::MouseMove(Shift, X, Y);
}

void TPageControl::CMMouseLeave(TMessage& Message) {
  SetHotTab(-1);
  TCustomControl::CMMouseLeave(Message);
}

void TPageControl::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Matches the body edge in Paint, which starts at TabHeight() + 2.
  Rect.Top += TabHeight() + 2;
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
}

TRect TPageControl::TabRect(Integer TabIndex) {
  Integer x = 2, i = 0;
  // Measuring must use the font Paint draws with, or the tabs would not fit their captions.
  // Captions 30 and 40 pixels wide give tabs from 2 to 44 and from 44 to 96.
  Canvas()->Font()->Assign(Font());
  for (TTabSheet* s : FPages) {
    if (!s->FTabVisible) continue;
    const Integer w = Canvas()->TextWidth(s->Caption()) + kTabPadding;
    if (i == TabIndex) return {x, 2, x + w, 2 + TabHeight()};
    x += w;
    ++i;
  }
  return {};
}

Integer TPageControl::IndexOfTabAt(Integer X, Integer Y) {
  for (Integer i = 0;; ++i) {
    const TRect r = TabRect(i);
    // An empty rectangle means the index is past the last tab. The padding keeps real tabs wider
    // than zero even with an empty caption.
    if (r.Width() <= 0) return -1;
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  if (FPages.empty()) return nullptr;
  const Integer n = PageCount();
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // An unknown or null page starts just outside the list's end, so the first step lands on page 0
  // going forward and on page n - 1 going back.
  Integer start = it == FPages.end() ? (GoForward ? n - 1 : 0) : Integer(it - FPages.begin());
  Integer i = start;
  // The n-th step returns to the starting page, so a page with no other candidate can be its own
  // result.
  for (Integer k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* s = FPages[size_t(i)];
    if (!CheckTabVisible || s->FTabVisible) return s;
  }
  return nullptr;
}

bool TPageControl::CanChange() {
  bool allow = true;
  FOnChanging(this, allow);
  return allow;
}

void TPageControl::Change() { FOnChange(this); }

bool TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (!Page || Page == FActivePage) return false;
  // The OnChanging handler may destroy this control, and the token still tells so afterwards.
  auto alive = AliveToken();
  if (!CanChange() || !*alive) return false;
  SetActivePage(Page);
  Change();
  return true;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  ChangeActivePage(FindNextPage(FActivePage, GoForward, CheckTabVisible));
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    const Integer tab = IndexOfTabAt(X, Y);
    if (tab >= 0) {
      auto alive = AliveToken();
      if (CanFocus()) SetFocus();
      if (!*alive) return;
      for (TTabSheet* s : FPages)
        if (s->TabIndex() == tab) {
          // The loop must stop here, because the change handlers may alter FPages.
          ChangeActivePage(s);
          break;
        }
      if (!*alive) return;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::KeyDown(WORD& Key, TShiftState Shift) {
  // The inherited call comes first, so a key it sets to zero no longer turns the page.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_LEFT || Key == VK_RIGHT) {
    SelectNextPage(Key == VK_RIGHT);
    Key = 0;
  }
}

void TPageControl::CMDialogKey(TMessage& Message) {
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from inside them
  if (Message.CharCode() == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) && Screen &&
      (Focused() || ContainsControl(Screen->ActiveControl()))) {
    SelectNextPage(!(GetKeyState(VK_SHIFT) & 0x8000));
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogKey(Message);
}

void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Claims the arrow keys, which dialog navigation would otherwise take before KeyDown sees
    // them.
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  TRect body = ClientRect();
  body.Top += TabHeight() + 2;
  HDC dc = c->Handle();
  RECT edge = body;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  for (TTabSheet* s : FPages) {
    const Integer i = s->TabIndex();
    if (i < 0) continue;
    TRect r = TabRect(i);
    const bool active = s == FActivePage;
    if (active) r = {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 3};
    RECT er = r;
    DrawEdge(dc, &er, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    const TSize ext = c->TextExtent(s->Caption());
    // Set after TabRect, whose font assignment would put the normal colour back.
    c->Font()->SetColor(i == FHotTab ? clHotLight : Font()->Color());
    c->TextOut(r.Left + (r.Width() - ext.cx) / 2, r.Top + (TabHeight() - ext.cy) / 2, s->Caption());
    if (active && Focused()) {
      TRect fr{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3};
      c->DrawFocusRect(fr);
    }
  }
  c->Brush()->SetStyle(bsSolid);
}

namespace {
const bool PagesRegistered =
    (RegisterClass(TPageControl::StaticClass()), RegisterClass(TTabSheet::StaticClass()), true);
}  // namespace
