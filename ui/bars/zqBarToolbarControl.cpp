#include "ui/bars/zqBarToolbarControl.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarMerge.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"

namespace {
// The screen cursor the bar unit loads for resizing an item.
constexpr TCursor EditSizingCursor = 1044;
bool Contains(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
bool ToolbarIsEmptyRect(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }
bool IsVerticalStyle(TzqBarDockingStyle S) { return S == dsLeft || S == dsRight; }
// Through the window handle: a floating toolbar window has no parent control.
TPoint ToClient(HWND AWnd, TPoint P) {
  ScreenToClient(AWnd, &P);
  return P;
}
TPoint ToScreen(HWND AWnd, TPoint P) {
  ClientToScreen(AWnd, &P);
  return P;
}
TRect WindowRectOf(HWND AWnd) {
  RECT r{};
  GetWindowRect(AWnd, &r);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}
}  // namespace

TSize zqBar::OrientedSize(Integer AX, Integer AY, bool AOrdinate) { return AOrdinate ? TSize{AY, AX} : TSize{AX, AY}; }

// ---- caption buttons -----------------------------------------------------------------------------

namespace {
constexpr TPropInfo CaptionButtonProps[] = {
    QV_PROP_BOOL(TzqBarCaptionButton, Enabled, true), QV_PROP_STR(TzqBarCaptionButton, Hint),
    QV_PROP_STR(TzqBarCaptionButton, KeyTip),         QV_PROP_CLASS(TzqBarCaptionButton, ScreenTip, TzqScreenTip),
    QV_PROP_EVENT(TzqBarCaptionButton, OnClick),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarCaptionButton, TCollectionItem, CaptionButtonProps)
QV_CLASS_IMPL(TzqBarCaptionButtons, TCollection)

TzqBarCaptionButton::TzqBarCaptionButton(TCollection* ACollection)
    : TCollectionItem(ACollection), FGlyph(new TBitmap()), FNotificator(new TcxFreeNotificator(nullptr)) {
  FGlyph->OnChange = TNotifyEvent([this](TObject*) { Changed(false); });
  FNotificator->OnFreeNotification = [this](TComponent* AComponent) {
    if (static_cast<TObject*>(AComponent) == static_cast<TObject*>(FScreenTip)) FScreenTip = nullptr;
  };
}

TzqBarCaptionButton::~TzqBarCaptionButton() {
  FGlyph->OnChange = nullptr;
  if (TzqBar* bar = Buttons() ? Buttons()->Bar() : nullptr; bar && bar->BarManager())
    bar->BarManager()->ForgetHintObject(this);
  SetScreenTip(nullptr);
}

void TzqBarCaptionButton::SetScreenTip(TzqScreenTip* Value) {
  if (FScreenTip == Value) return;
  if (FScreenTip) FNotificator->RemoveSender(FScreenTip);
  FScreenTip = Value;
  if (FScreenTip) FNotificator->AddSender(FScreenTip);
}

TCustomzqBarControl* TzqBarCaptionButton::BarWindow() const {
  TzqBar* bar = Buttons() ? Buttons()->Bar() : nullptr;
  return bar ? dynamic_cast<TCustomzqBarControl*>(bar->Control()) : nullptr;
}

bool TzqBarCaptionButton::DoHint(bool&, String& AHintText, String& AShortCut) {
  AShortCut.clear();
  if (FState != 2) return false;
  AHintText = FHint;
  return !AHintText.empty();
}

TObject* TzqBarCaptionButton::CreateHintViewInfo(const String& AHintText, const String& AShortCut) {
  TCustomzqBarControl* window = BarWindow();
  TzqBarPainter* painter = window ? window->GetPainter() : nullptr;
  return painter ? painter->MakeHintViewInfo(window->BarManager(), AHintText, AShortCut, FScreenTip) : nullptr;
}

TPoint TzqBarCaptionButton::GetHintPosition(const TPoint& ACursorPos, Integer AHeight) {
  TCustomzqBarControl* window = BarWindow();
  TzqBarPainter* painter = window ? window->GetPainter() : nullptr;
  if (!painter || !window->HandleAllocated()) return ACursorPos;
  // The rectangle is the window's own; the painter takes the bar's client coordinates.
  TRect w = WindowRectOf(window->Handle());
  TPoint origin = window->ClientToScreen(TPoint{0, 0});
  const Integer dx = w.Left - origin.X, dy = w.Top - origin.Y;
  const TRect r{FRect.Left + dx, FRect.Top + dy, FRect.Right + dx, FRect.Bottom + dy};
  return painter->GetBarHintPosition(window, r, ACursorPos, AHeight);
}

void TzqBarCaptionButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

TzqBarCaptionButtons* TzqBarCaptionButton::Buttons() const { return static_cast<TzqBarCaptionButtons*>(Collection()); }

void TzqBarCaptionButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  SetState(Value ? 0 : 1);
}

void TzqBarCaptionButton::SetState(Integer Value) {
  if (FState == Value) return;
  FState = Value;
  TzqBar* bar = Buttons() ? Buttons()->Bar() : nullptr;
  if (auto* window = bar ? dynamic_cast<TCustomzqBarControl*>(bar->Control()) : nullptr)
    window->ActivateBarHint(Value == 2, String(), this);
  Changed(false);
}

void TzqBarCaptionButton::SetOnClick(const TNotifyEvent& Value) {
  FOnClick = Value;
  Changed(true);
}

void TzqBarCaptionButton::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBarCaptionButton*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetEnabled(src->FEnabled);
  FHint = src->FHint;
  FKeyTip = src->FKeyTip;
  FRect = src->FRect;
  SetScreenTip(src->FScreenTip);
  FOnClick = src->FOnClick;
  FGlyph->Assign(src->FGlyph.get());
  Changed(false);
}

TzqBarCaptionButtons::TzqBarCaptionButtons(TzqBar* ABar)
    : TCollection(TzqBarCaptionButton::StaticClass()), FBar(ABar) {}

TRect TzqBarCaptionButtons::Rect() const {
  TRect result{};
  for (Integer i = 0; i < Count(); ++i) {
    TRect r = Items(i)->Rect();
    if (ToolbarIsEmptyRect(r)) continue;
    result = ToolbarIsEmptyRect(result) ? r
                                        : TRect{std::min(result.Left, r.Left), std::min(result.Top, r.Top),
                                                std::max(result.Right, r.Right), std::max(result.Bottom, r.Bottom)};
  }
  return result;
}

void TzqBarCaptionButtons::Update(TCollectionItem* Item) {
  if (FBar) FBar->CaptionButtonsChanged(static_cast<TzqBarCaptionButton*>(Item));
}

Integer TzqBarCaptionButtons::IndexAt(const TPoint& P) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Enabled() && Contains(Items(i)->Rect(), P)) return i;
  return -1;
}

void TzqBarCaptionButtons::UpdateButtonStates(const TPoint& AMousePos, bool APressed) {
  auto* window = FBar ? dynamic_cast<TzqBarControl*>(FBar->Control()) : nullptr;
  auto* helpers =
      window ? static_cast<TzqBarCaptionButtonsAccessibilityHelper*>(window->CaptionButtonsHelper()) : nullptr;
  for (Integer i = 0; i < Count(); ++i) {
    TzqBarCaptionButton* b = Items(i);
    if (!b->Enabled()) continue;
    // A button the keyboard navigation stands on stays lit wherever the mouse is.
    const bool keyed = helpers && helpers->ButtonHelper(i)->IsSelectedObject();
    if (!Contains(b->Rect(), AMousePos) && !keyed)
      b->SetState(0);
    else
      b->SetState(APressed ? 4 : 2);
  }
}

// ---- TzqBarDockedControl -------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarDockedControl, TCustomzqBarControl)

void TzqBarDockedControl::SetBar(TzqBar* Value) {
  FBar = Value;
  SetItemLinks(Value ? Value->ItemLinks() : nullptr);
}

bool TzqBarDockedControl::HidesOnNonClientClick() {
  // Inside a drop-down popup (the minimized ribbon's) the chain stays open.
  return !HandleAllocated() || !IsInsidePopupWindow();
}

bool TzqBarDockedControl::IsInsidePopupWindow() {
  // Only a real popup window counts: a dialog-style or borderless form, or
  // the form owning a floating toolbar, has the popup style as well.
  return zqBar::FindOwningPopupWindow(this, false) != nullptr;
}

Integer TzqBarDockedControl::GetCaptionButtonAtPos(const TPoint& P) {
  return FBar ? FBar->CaptionButtons()->IndexAt(P) : -1;
}

bool TzqBarDockedControl::HasLinks() { return FBar && FBar->CaptionButtons()->Count() > 0; }

void TzqBarDockedControl::ClickCaptionButton(Integer AIndex) {
  CaptionButtonClicking();
  if (FBar && AIndex >= 0 && AIndex < FBar->CaptionButtons()->Count()) FBar->CaptionButtons()->Items(AIndex)->Click();
}

void TzqBarDockedControl::UpdateCaptionButtonStates(const TPoint& P, bool APressed, Integer) {
  if (FBar) FBar->CaptionButtons()->UpdateButtonStates(P, APressed);
}

TzqBarItemControl* TzqBarDockedControl::SizingControlAt(const TPoint& P) {
  TzqBarManager* manager = BarManager();
  TzqBarItemControl* selected = manager ? manager->SelectedItem() : nullptr;
  return selected && ContainsItemControl(selected) && selected->IsEditSizingPoint(P) ? selected : nullptr;
}

void TzqBarDockedControl::BeginCustomizingDrag(const TPoint& P, bool ASelectionUnchanged) {
  TzqBarItemControl* selected = SizingControlAt(P);
  if (!selected) {
    TCustomzqBarControl::BeginCustomizingDrag(P, ASelectionUnchanged);
    return;
  }
  FIsItemResizing = true;
  FResizingControl = selected;
  selected->BeginEditSizing();
  SetCapture(Handle());
  // The captured mouse asks for no cursor: a resize begun on an item not yet selected shows it from here.
  if (Screen) ::SetCursor(Screen->Cursors(EditSizingCursor));
}

void TzqBarDockedControl::WMSetCursorDocked(TMessage& Message) {
  bool sizing = FIsItemResizing;
  // A floating toolbar's sizing border next to an item keeps the window's own cursor.
  if (!sizing && HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
      LOWORD(Message.LParam) == HTCLIENT) {
    POINT cursor{};
    GetCursorPos(&cursor);
    sizing = SizingControlAt(ToClient(Handle(), TPoint{cursor.X, cursor.Y})) != nullptr;
  }
  if (!sizing || !Screen) return TCustomzqBarControl::WndProc(Message);
  ::SetCursor(Screen->Cursors(EditSizingCursor));
  Message.Result = 1;
}

bool TzqBarDockedControl::ItemResizingMessage(TMessage& Message) {
  if (!FIsItemResizing) return false;
  TzqBarItemControl* control = FResizingControl;
  if (!control || !ContainsItemControl(control)) {
    FIsItemResizing = false;
    FResizingControl = nullptr;
    return false;
  }
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      control->DoEditSizing(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      return true;
    case WM_LBUTTONUP:
      FIsItemResizing = false;
      FResizingControl = nullptr;
      control->EndEditSizing(true);
      if (GetCapture() == Handle()) ReleaseCapture();
      return true;
    case WM_CAPTURECHANGED:
      FIsItemResizing = false;
      FResizingControl = nullptr;
      control->EndEditSizing(false);
      return true;
    default: return false;
  }
}

void TzqBarDockedControl::WMNCLButtonDown(TMessage& Message) {
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  if (HidesOnNonClientClick()) HideAll(bcrCancel);
  if (!alive->Ref || !HandleAllocated()) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  TRect w = WindowRectOf(Handle());
  auto relative = [&](POINT p) { return TPoint{p.X - w.Left, p.Y - w.Top}; };
  Integer index = GetCaptionButtonAtPos(relative(cursor));
  if (index == -1) {
    TCustomzqBarControl::WndProc(Message);
    return;
  }
  TzqBarManager* manager = BarManager();
  if (manager && !manager->HideFloatingBarsWhenInactive())
    if (TCustomForm* form = manager->MainForm(); form && form->HandleAllocated()) SetActiveWindow(form->Handle());
  UpdateCaptionButtonStates(relative(cursor), true, index);
  SetCapture(Handle());
  bool clicked = false;
  {
    // Keys wait while the button is held.
    zqBar::SetCaptionButtonCapture(true);
    // Also when a dispatched message raises: no button stays drawn pressed.
    auto finish = ScopeExit([&] {
      zqBar::SetCaptionButtonCapture(false);
      if (!alive->Ref || !HandleAllocated()) return;
      if (GetCapture() == Handle()) ReleaseCapture();
      POINT p{};
      GetCursorPos(&p);
      UpdateCaptionButtonStates(relative(p), false, index);
    });
    MSG msg{};
    while (alive->Ref && HandleAllocated() && GetCapture() == Handle()) {
      BOOL got = GetMessage(&msg, nullptr, 0, 0);
      if (got == -1) break;
      if (got == 0) {
        PostQuitMessage(int(msg.wParam));
        break;
      }
      if (msg.message == WM_LBUTTONUP) {
        POINT p{};
        GetCursorPos(&p);
        clicked = GetCaptionButtonAtPos(relative(p)) == index;
        break;
      }
      if (msg.message == WM_MOUSEMOVE) {
        POINT p{};
        GetCursorPos(&p);
        // Moves outside the window leave the states as they are.
        if (!Contains(w, TPoint{p.X, p.Y})) continue;
        // Back over a window that saw the mouse leave: it tracks the mouse
        // again, so that it hears the next leave after the release.
        if (FLastMousePos == TPoint{-1, -1}) {
          const TPoint c = ScreenToClient(TPoint{p.X, p.Y});
          MouseEnterBar(KeyboardStateToShiftState(), c, ItemAtPos(c));
          if (!alive->Ref || !HandleAllocated()) break;
        }
        FLastMousePos = TPoint{p.X, p.Y};
        UpdateCaptionButtonStates(relative(p), true, index);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if (alive->Ref && HandleAllocated()) w = WindowRectOf(Handle());
    }
  }
  if (clicked && alive->Ref) ClickCaptionButton(index);
}

// ---- TzqBarControlViewInfo -----------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarControlViewInfo, TCustomzqBarControlViewInfo)

void TzqBarControlViewInfo::Calculate() {
  BarControl()->CalcItemsLayout();
  TCustomzqBarControlViewInfo::Calculate();
  TzqBarItemLinks* links = BarControl()->ItemLinks();
  for (Integer i = 0; links && i < links->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = links->VisibleItems(i);
    TzqBarItemControl* control = link->Control();
    if (!control) continue;
    AppendItemControlViewInfo(control);
    CalcSeparatorForLink(link);
    if (IsLastControl(control)) break;
  }
  if (UsesButtonGroups()) CalcButtonGroups();
}

void TzqBarControlViewInfo::CalcButtonGroups() {
  const Integer count = ItemControlCount();
  std::vector<TzqBarButtonGroupPosition> declared(size_t(count), bgpNone);
  std::unique_ptr<bool[]> beginsGroup(new bool[size_t(count) + 1]);
  std::vector<TzqBarButtonGroupRealPosition> real(size_t(count), bgrpNone);
  for (Integer i = 0; i < count; ++i) {
    TzqBarItemControlViewInfo* info = GetItemControlViewInfo(i)->ViewInfo();
    declared[size_t(i)] = info->ButtonGroup();
    beginsGroup[size_t(i)] = info->BeginGroup();
  }
  zqBar::ResolveButtonGroups(count, declared.data(), beginsGroup.get(), real.data());
  for (Integer i = 0; i < count; ++i)
    GetItemControlViewInfo(i)->ViewInfo()->SetRealPositionInButtonGroup(real[size_t(i)]);
}

void TzqBarControlViewInfo::CalcSeparatorForLink(TzqBarItemLink* ALink) {
  TRect r = ALink->ItemRect();
  // The first link has no gap before it (ItemGroupOffsetFor): a separator there would stand
  // outside the client area.
  if (!NeedsSeparators() || !ALink->BeginGroup() || ToolbarIsEmptyRect(r) || ALink->VisibleIndex() == 0) return;
  auto* bar = static_cast<TzqBarControl*>(BarControl());
  Integer G = bar->GetBeginGroupSize();
  Integer m = bar->DockingStyle() == dsNone ? 0 : bar->GetMarkSize();
  Integer S = ALink->RowHeight();
  bool vertical = bar->IsRealVertical();
  TRect client = bar->ClientRect();
  // Position and size: between rows (or above an item of a column), else beside the item.
  auto at = [](Integer X, Integer Y, Integer W, Integer H) { return TRect{X, Y, X + W, Y + H}; };
  bool horizontalKind = vertical ? r.Top > 0 : (r.Left == 0 && r.Top > 0);
  if (horizontalKind) {
    if (vertical)
      AddSeparatorForLink(ALink, at(r.Left - (S + r.Left - r.Right) / 2, r.Top - G, S, G), skHorizontal);
    else
      AddSeparatorForLink(ALink, at(0, r.Top - (S - r.Height()) / 2 - G, client.Width() - m, G), skHorizontal);
  } else if (vertical) {
    AddSeparatorForLink(ALink, at(r.Right + (S + r.Left - r.Right) / 2, 0, G, client.Height() - m), skVertical);
  } else {
    AddSeparatorForLink(ALink, at(r.Left - G, r.Top - (S + r.Top - r.Bottom) / 2, G, S), skVertical);
  }
}

void TzqBarControlViewInfo::AddSeparatorForLink(TzqBarItemLink* ALink, const TRect& R, TzqBarSeparatorKind AKind) {
  AppendSeparatorInfo(R, AKind, ALink->Control());
}

// ---- TzqBarControl -------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarControl, TzqBarDockedControl)

TzqBarControl::TzqBarControl(TComponent* AOwner)
    : TzqBarDockedControl(AOwner), FMarkFadingHelper(std::make_unique<TzqBarControlMarkFadingHelper>(this)) {
  for (TzqBarMDIButton b : {mdibMinimize, mdibRestore, mdibClose})
    FMDIButtonFadingHelper[b] = std::make_unique<TzqBarControlMDIButtonFadingHelper>(this, b);
}

TzqBarControl::~TzqBarControl() {
  BeforeDestruction();
  DestroySpareWindow();
  if (TzqBarPopupControl* popup = FQuickPopup) {
    FQuickPopup = nullptr;
    delete popup;
  }
  FMarkFadingHelper.reset();
  for (auto& helper : FMDIButtonFadingHelper) helper.reset();
  zqBar::ReleaseBarAccessibilityHelper(FMarkIAccessibilityHelper);
  if (FCaptionButtonsIAccessibilityHelper)
    static_cast<TzqBarCaptionButtonsAccessibilityHelper*>(FCaptionButtonsIAccessibilityHelper->GetBarHelper())
        ->DetachButtons();
  zqBar::ReleaseBarAccessibilityHelper(FCaptionButtonsIAccessibilityHelper);
  if (FBar && FBar->Control() == this) FBar->ForgetControl();
  if (TzqDockControl* dock = DockControl(); dock && DockingStyle() != dsNone) dock->RemoveBar(this, false);
  // The bar focus goes back to the bar that held it before this one.
  if (IsFocused()) BarManager()->SetFocusedBarControl(PrevFocusedBarControl());
  DestroyObjectLink(FPrevFocusedBarControlLink);
}

TzqBarAccessibilityHelper* TzqBarControl::NewAccessibilityHelper() {
  return new TzqBarControlAccessibilityHelper(this);
}

IzqBarAccessibilityHelper* TzqBarControl::MarkIAccessibilityHelper() {
  if (!FMarkIAccessibilityHelper && !FState.Contains(bsDestroying))
    FMarkIAccessibilityHelper = NewMarkAccessibilityHelper();
  return FMarkIAccessibilityHelper;
}

TzqBarMarkState TzqBarControl::GetMarkState() const {
  if (FMarkIAccessibilityHelper)
    if (TzqBarAccessibilityHelper* mark = FMarkIAccessibilityHelper->GetBarHelper(); mark && mark->IsSelectedObject())
      return msSelected;
  return TzqBarDockedControl::GetMarkState();
}

TzqBarAccessibilityHelper* TzqBarControl::NewMarkAccessibilityHelper() {
  return new TzqBarControlMarkAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqBarControl::CaptionButtonsHelper() {
  if (!FCaptionButtonsIAccessibilityHelper && !FState.Contains(bsDestroying))
    FCaptionButtonsIAccessibilityHelper = new TzqBarCaptionButtonsAccessibilityHelper(this);
  return FCaptionButtonsIAccessibilityHelper ? FCaptionButtonsIAccessibilityHelper->GetBarHelper() : nullptr;
}

void TzqBarControl::SetBar(TzqBar* Value) {
  TzqBarDockedControl::SetBar(Value);
  if (!Value) return;
  SetDockingStyle(Value->DockingStyle());
  SetFont(Value->Font());
  UpdateDoubleBuffered();
}

TzqBarPainter* TzqBarControl::GetPainter() {
  if (!FPainter && !ParentBar())
    if (TzqDockControl* dock = DockControl())
      if (TzqBarPainter* painter = dock->GetPainter()) return painter;
  return TCustomzqBarControl::GetPainter();
}

TCustomForm* TzqBarControl::GetOwnerForm() {
  if (TzqDockControl* dock = DockControl())
    if (TCustomForm* form = GetParentForm(dock)) return form;
  return TCustomzqBarControl::GetOwnerForm();
}

TzqDockControl* TzqBarControl::DockControl() const {
  if (!FBar || FDockingStyle == dsNone) return nullptr;
  if (FBar->DockControl()) return FBar->DockControl();
  return FBar->Bars() ? FBar->Bars()->GetDockControl(FDockingStyle) : nullptr;
}

TzqDockCol* TzqBarControl::DockCol() const {
  TzqDockControl* dock = DockControl();
  for (Integer r = 0; dock && r < dock->RowCount(); ++r)
    for (Integer c = 0; c < dock->GetRow(r)->ColCount(); ++c)
      if (dock->GetRow(r)->GetCol(c)->BarControl() == this) return dock->GetRow(r)->GetCol(c);
  return nullptr;
}

Integer TzqBarControl::DockRowIndex() const {
  TzqDockCol* col = DockCol();
  return col ? col->DockRow()->DockControl()->IndexOfRow(col->DockRow()) : 0;
}

Integer TzqBarControl::DockColIndex() const {
  TzqDockCol* col = DockCol();
  if (!col) return 0;
  for (Integer c = 0; c < col->DockRow()->ColCount(); ++c)
    if (col->DockRow()->GetCol(c) == col) return c;
  return 0;
}

void TzqBarControl::Hide() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (TzqBarItemControl* selected = SelectedItemControl()) selected->ShowPopupWindows(false);
}

void TzqBarControl::UpdateFont() {
  if (TFont* font = GetBarFont()) Font()->Assign(font);
}

TFont* TzqBarControl::GetBarFont() { return FBar ? FBar->Font() : nullptr; }

TFont* TzqBarControl::GetEditFont() {
  return FBar && FBar->UseOwnFont() ? FBar->Font() : TzqBarDockedControl::GetEditFont();
}

HBRUSH TzqBarControl::GetToolbarBrush() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarBrushEx(this) : TzqBarDockedControl::GetToolbarBrush();
}

Integer TzqBarControl::GetBeginGroupSize() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarBeginGroupSize() : 6;
}

TCustomzqBarControlViewInfoFactory TzqBarControl::GetViewInfoClass() {
  return [](TCustomzqBarControl* b) -> TCustomzqBarControlViewInfo* { return new TzqBarControlViewInfo(b); };
}

void TzqBarControl::RepaintItemControl(TzqBarItemControl*) {
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TzqBarControl::DrawBackground(HDC DC, const TRect& R, bool AClientCoordinates, TColor AColor, HBRUSH ABrush) {
  // The picture is laid out in window coordinates, so that the client's
  // part continues the frame's (a drag grip shifts the client).
  TRect r = R;
  if (AClientCoordinates) {
    const TPoint o = GetClientOffset();
    r = TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
  }
  if (TzqBarPainter* painter = GetPainter()) {
    painter->BarDrawBackground(this, DC, R, r, ABrush, AColor);
    return;
  }
  RECT rr = R;
  FillRect(DC, &rr, ABrush ? ABrush : GetSysColorBrush(COLOR_BTNFACE));
}

TBitmap* TzqBarControl::GetBackgroundBitmap() {
  TBitmap* own = FBar ? FBar->BackgroundBitmap() : nullptr;
  return own && !own->Empty() ? own : nullptr;
}

bool TzqBarControl::HasBackgroundImage() {
  TzqDockControl* dock = DockControl();
  TzqBarManager* manager = BarManager();
  return (dock && dock->HasBackgroundBitmap()) || GetBackgroundBitmap() ||
         (manager && !manager->Backgrounds()->Bar()->Empty());
}

bool TzqBarControl::HasOwnBackground() {
  TzqDockControl* dock = DockControl();
  TzqBarManager* manager = BarManager();
  TzqBarPainter* painter = GetPainter();
  return (FBar && FBar->Color() != clDefault) || GetBackgroundBitmap() ||
         (manager && !manager->Backgrounds()->Bar()->Empty()) || (dock && dock->HasOwnBackground()) ||
         (painter && painter->BarDrawsOwnFrame());
}

TRect TzqBarControl::CalcItemRect(TzqBarItemControl* AControl) {
  TRect r = GetItemRect(AControl);
  TzqBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  if (!link || link->RowHeight() <= 0 || r.Width() <= 0 || r.Height() <= 0) return r;
  // The item stands in the middle of its row; the whole row height is its own.
  if (IsRealVertical()) {
    r.Left -= (link->RowHeight() - r.Width()) / 2;
    r.Right = r.Left + link->RowHeight();
  } else {
    r.Top -= (link->RowHeight() - r.Height()) / 2;
    r.Bottom = r.Top + link->RowHeight();
  }
  return r;
}

HRGN TzqBarControl::CreateItemRegion(TzqBarItemControl* AControl) {
  HRGN region = TzqBarDockedControl::CreateItemRegion(AControl);
  Integer index = -1;
  if (ViewInfo() && ViewInfo()->IsAssociatedWithSeparator(AControl, index)) {
    const TRect s = ViewInfo()->GetSeparatorInfo(index).Bounds;
    HRGN separator = CreateRectRgn(s.Left, s.Top, s.Right, s.Bottom);
    CombineRgn(region, region, separator, RGN_OR);
    DeleteObject(separator);
  }
  return region;
}

void TzqBarControl::GetDropTarget(const TPoint& P, TzqBarItemLink*& ALink, bool& AOnSeparator, bool& ABefore,
                                  bool& AVertical) {
  TzqBarDockedControl::GetDropTarget(P, ALink, AOnSeparator, ABefore, AVertical);
  if (ALink || !FItemLinks) return;
  const TRect client = ClientRect();
  if (P.X < client.Left || P.X >= client.Right || P.Y < client.Top || P.Y >= client.Bottom) return;
  const bool vertical = IsVerticalLayout();
  // The row under the point: the one whose last customizable control spans it across the bar.
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemControl* last = FItemLinks->VisibleItems(i)->Control();
    if (!last || !last->LastInRow() || !last->IsCustomizable()) continue;
    const TRect r = CalcItemRect(last);
    if (vertical ? P.X < r.Left || P.X >= r.Right : P.Y < r.Top || P.Y >= r.Bottom) continue;
    const bool before = vertical ? P.Y < r.Top : P.X < r.Left;
    if (!before) {
      ALink = last->ItemLink();
      ABefore = false;
      return;
    }
    const TzqBarItemAlign align = last->EffectiveAlign();
    if (align == iaCenter || align == iaRight) {
      ALink = last->ItemLink();
      ABefore = true;
      return;
    }
    // Back to the row's first customizable control.
    Integer first = i;
    for (Integer j = i - 1; j >= 0; --j) {
      TzqBarItemControl* c = FItemLinks->VisibleItems(j)->Control();
      if (c && c->LastInRow()) break;
      if (c && c->IsCustomizable()) first = j;
    }
    ALink = FItemLinks->VisibleItems(first);
    ABefore = true;
    return;
  }
}

TPoint TzqBarControl::GetClientOffset() {
  const TRect o = ContentOffsets(DockingStyle());
  return TPoint{o.Left, o.Top};
}

bool TzqBarControl::HasMark() {
  if (!FBar || !FBar->ShowMark()) return false;
  TzqBarPainter* painter = GetPainter();
  return FTruncated || (painter && painter->BarAllowQuickCustomizing() && FBar->AllowQuickCustomizing());
}

void TzqBarControl::SetMarkState(TzqBarMarkState AValue) {
  if (BarManager() && BarManager()->IsCustomizing()) return;
  if (FMarkState == AValue) return;
  const TzqBarMarkState previous = FMarkState;
  FMarkState = AValue;
  if (HandleAllocated()) KillTimer(Handle(), zqBar::MarkHintTimerId);
  if (AValue == msPressed) {
    if (TzqBarDesignController* controller = zqBar::SharedDesignController())
      FQuickPopup = controller->ShowQuickControl(this, MarkScreenRect());
  } else if (TzqBarPopupControl* popup = FQuickPopup) {
    // Freed once the message that closed it is handled: it may be the popup's own.
    FQuickPopup = nullptr;
    popup->Release();
  }
  if (AValue == msSelected) {
    if (DockingStyle() == dsNone && HandleAllocated()) SetTimer(Handle(), zqBar::MarkHintTimerId, 50, nullptr);
    ActivateBarHint(true, GetMarkHintText(), this);
  } else if (AValue == msNone && !SelectedItemControl() && BarManager()) {
    BarManager()->HideHint();
  }
  if (FMarkFadingHelper && FMarkFadingHelper->CanFade())
    if (TzqFader* fader = zqFading::GetFader()) {
      if (previous == msSelected)
        fader->FadeOut(FMarkFadingHelper.get());
      else if (previous == msNone)
        fader->FadeIn(FMarkFadingHelper.get());
    }
  if (TzqBarPainter* painter = GetPainter())
    painter->BarMarkRectInvalidate(this);
  else if (HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

TRect TzqBarControl::MarkScreenRect() {
  TRect r = GetMarkRect();
  if (!HandleAllocated()) return r;
  POINT a{r.Left, r.Top}, b{r.Right, r.Bottom};
  ::ClientToScreen(Handle(), &a);
  ::ClientToScreen(Handle(), &b);
  return TRect{a.X, a.Y, b.X, b.Y};
}

TClass TzqBarControl::GetQuickControlClass() { return TzqBarQuickControl::StaticClass(); }

void TzqBarControl::ShowCustomizePopup() {
  TzqBarManager* manager = BarManager();
  if (!manager || manager->IsCustomizing()) {
    TCustomzqBarControl::ShowCustomizePopup();
    return;
  }
  if (TzqBarDesignController* controller = zqBar::SharedDesignController())
    controller->ShowToolbarsPopup(manager, GetPainter());
}

void TzqBarControl::AddHiddenLinksToPopup(TzqBarPopupControl* APopup) {
  TzqBar* internal = APopup ? APopup->InternalBar() : nullptr;
  if (!internal || !FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->CanVisibleItems(i);
    bool shown = link->VisibleIndex() >= 0 && !(link->Control() && ToolbarIsEmptyRect(link->ItemRect()));
    if (shown) continue;
    TzqBarItemLink* copy = internal->ItemLinks()->Add();
    copy->Assign(link);
    if (copy->Item() != link->Item()) copy->SetItem(link->Item());
    copy->SetOriginalItemLink(link);
  }
  if (AllowsQuickCustomizing()) AddQuickCustomizeItem(internal->ItemLinks());
}

void TzqBarControl::AddQuickCustomizeItem(TzqBarItemLinks* ALinks) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (!controller || !ALinks) return;
  TzqBarItemLink* link =
      controller->AddInternalItem(ALinks, TzqBarQuickAccessItem::StaticClass(),
                                  ResolveResourceString(&zqSBAR_ADDREMOVEBUTTONS), TNotifyEvent(), 0, true);
  if (auto* item = link ? dynamic_cast<TzqBarQuickAccessItem*>(link->Item()) : nullptr) item->SetToolbarControl(this);
}

void TzqBarControl::FillQuickCustomizePopup(TzqBarItemLinks* ALinks) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (!controller || !ALinks || !FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->AvailableItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->AvailableItems(i);
    // The merged MDI child's system menu is no link the user can hide.
    if (link->Control() && !link->Control()->IsCustomizable()) continue;
    TzqBarItemLink* entry =
        controller->AddInternalItem(ALinks, TzqBarQuickCustItem::StaticClass(), link->Caption(), TNotifyEvent());
    auto* item = entry ? dynamic_cast<TzqBarQuickCustItem*>(entry->Item()) : nullptr;
    if (!item) continue;
    // Each entry has an item of its own that carries the toolbar's link (a
    // pointer does not fit the link's Integer Data, which stays the
    // application's); the items go with the popup.
    item->SetCarriedLink(link);
    if (TzqBarItem* source = link->Item()) {
      item->SetImageIndex(source->ImageIndex());
      item->Glyph()->Assign(source->Glyph());
    }
  }
  TzqBarManager* manager = BarManager();
  bool reset = manager && manager->AllowReset() && FBar && FBar->CanReset();
  if (reset) {
    TzqBar* bar = FBar;
    controller->AddInternalItem(ALinks, TzqBarQuickCustExtButton::StaticClass(),
                                ResolveResourceString(&zqSBAR_RESETTOOLBAR),
                                TNotifyEvent([bar](TObject*) { bar->ResetWithConfirmation(); }), 0, true);
  }
  controller->AddCustomizeItem(ALinks, TzqBarQuickCustExtButton::StaticClass(), !reset);
}

String TzqBarControl::GetMarkHintText() { return ResolveResourceString(&zqSBAR_MOREBUTTONS); }

bool TzqBarControl::AllowsDocking() { return FBar && FBar->CanBeDocked(); }

bool TzqBarControl::AllowsCustomizing() {
  TzqBarManager* manager = BarManager();
  return (manager && manager->Designing()) || !FBar || FBar->AllowCustomizing();
}

TRect TzqBarControl::GetMarkRect() {
  TzqBarPainter* painter = GetPainter();
  if (!painter || !HasMark()) return TRect{};
  TRect r = painter->BarMarkRect(this);
  if (DockingStyle() != dsNone || !HandleAllocated()) return r;
  // The painter places a floating bar's mark in its frame; mouse and hints speak client coordinates.
  const TRect w = WindowRectOf(Handle());
  const TPoint origin = ToScreen(Handle(), TPoint{0, 0});
  return TRect{r.Left + w.Left - origin.X, r.Top + w.Top - origin.Y, r.Right + w.Left - origin.X,
               r.Bottom + w.Top - origin.Y};
}

bool TzqBarControl::PaintsNonClientArea() {
  if (!HandleAllocated() || FState.Contains(bsDestroying)) return false;
  TRect w = WindowRectOf(Handle());
  return w.Width() != ClientWidth() || w.Height() != ClientHeight();
}

bool TzqBarControl::AcceptsActivation() {
  return DockingStyle() != dsNone || !BarManager() || BarManager()->Style() != bmsFlat;
}

bool TzqBarControl::AllowsItemAlign(TzqBarItemControl* AControl) {
  if (!FBar || !FBar->UseRestSpace() || !FItemLinks || !AControl) return false;
  Integer n = FItemLinks->CanVisibleItemCount();
  return n > 0 && FItemLinks->CanVisibleItems(n - 1) == AControl->ItemLink();
}

bool TzqBarControl::ShowsCloseButton() {
  return DockingStyle() == dsNone && FBar && FBar->AllowClose() && !FBar->IsMainMenu() && HasFloatingCaption();
}

void TzqBarControl::UpdateCaption() {
  if (!HandleAllocated()) return;
  SetWindowText(Handle(), GetBarCaption().c_str());
  SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

TRect TzqBarControl::GetDragGripRect() {
  if (DockingStyle() == dsNone || !FBar || FBar->BorderStyle() == bbsNone) return TRect{};
  return IsRealVertical() ? TRect{-100, -100, 100, 0} : TRect{-100, -100, 0, 100};
}

void TzqBarControl::SetCloseButtonState(Integer AValue) {
  if (FCloseButtonState == AValue) return;
  FCloseButtonState = AValue;
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  auto release = ScopeExit([&] { ReleaseDC(Handle(), dc); });
  if (TzqBarPainter* painter = GetPainter(); painter && !ToolbarIsEmptyRect(CloseButtonRect()))
    painter->BarDrawCloseButton(this, dc, CloseButtonRect());
}

// ---- frame and caption ----

TRect TzqBarControl::ContentOffsets(TzqBarDockingStyle AStyle) {
  TzqBarPainter* painter = GetPainter();
  if (!painter || !FBar) return TRect{};
  // The window itself is asked about its caption: a popup shows its master toolbar without one.
  return painter->GetToolbarContentOffsets(FBar, AStyle, AStyle == DockingStyle() && FHasSizeGrip, this);
}

TSize TzqBarControl::NonClientSize(TzqBarDockingStyle AStyle) {
  TRect o = ContentOffsets(AStyle);
  return TSize{o.Left + o.Right, o.Top + o.Bottom};
}

TRect TzqBarControl::CloseButtonRect() {
  TzqBarPainter* painter = GetPainter();
  if (!ShowsCloseButton() || !painter || !HandleAllocated()) return TRect{};
  TRect w = WindowRectOf(Handle());
  TRect caption;
  painter->BarCalcFloatingCaptionRect(this, TRect{0, 0, w.Width(), w.Height()}, caption);
  Integer side = painter->BarCaptionSize();
  TSize button = painter->BarCloseButtonSize();
  TRect area{caption.Right - side, caption.Top, caption.Right, caption.Top + side};
  Integer x = area.Left + (area.Width() - button.cx) / 2, y = area.Top + (area.Height() - button.cy) / 2;
  return TRect{x, y, x + button.cx, y + button.cy};
}

void TzqBarControl::WMNCCalcSize(TMessage& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  if (Message.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
  if (FBar && !FMovingChanging) {
    // The request holds the window's new place, in its parent's client
    // coordinates; the window is not there yet.
    const Integer bottom = r->Bottom;
    FHasSizeGrip = FBar->ShowsSizeGrip(&bottom);
  }
  TRect o = ContentOffsets(DockingStyle());
  *r = RECT{r->Left + o.Left, r->Top + o.Top, r->Right - o.Right, r->Bottom - o.Bottom};
  if (r->Right < r->Left) r->Right = r->Left;
  if (r->Bottom < r->Top) r->Bottom = r->Top;
  Message.Result = 0;
}

HDC TzqBarControl::GetNonClientDC(HRGN AUpdateRegion) {
  TzqBarManager* manager = BarManager();
  if (!manager || !manager->IsCustomizingElsewhere() || FDrawBitmap)
    return TzqBarDockedControl::GetNonClientDC(AUpdateRegion);
  const TRect w = WindowRectOf(Handle());
  FPrevClipRgn = CreateRectRgn(0, 0, w.Width(), w.Height());
  if (AUpdateRegion && AUpdateRegion != HRGN(1)) {
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(update, AUpdateRegion, nullptr, RGN_COPY);
    OffsetRgn(update, -w.Left, -w.Top);
    CombineRgn(FPrevClipRgn, FPrevClipRgn, update, RGN_AND);
    DeleteObject(update);
  }
  const TRect o = ContentOffsets(DockingStyle());
  HRGN client = CreateRectRgn(o.Left, o.Top, w.Width() - o.Right, w.Height() - o.Bottom);
  CombineRgn(FPrevClipRgn, FPrevClipRgn, client, RGN_DIFF);
  DeleteObject(client);
  FDrawBitmap = std::make_unique<TBitmap>();
  FDrawBitmap->SetSize(w.Width(), w.Height());
  HDC dc = FDrawBitmap->Canvas()->Handle();
  SelectClipRgn(dc, FPrevClipRgn);
  return dc;
}

void TzqBarControl::ReleaseNonClientDC(HDC DC) {
  if (!FDrawBitmap || DC != FDrawBitmap->Canvas()->Handle()) {
    TzqBarDockedControl::ReleaseNonClientDC(DC);
    return;
  }
  FDrawBitmap.reset();
  DeleteObject(FPrevClipRgn);
  FPrevClipRgn = nullptr;
}

void TzqBarControl::DrawNonClient(HDC DC) {
  DrawNonClientArea(DC);
  if (!FDrawBitmap || DC != FDrawBitmap->Canvas()->Handle() || !HandleAllocated()) return;
  // Another manager customizes: the frame is hatched, then shown through its clip region.
  const TRect w = WindowRectOf(Handle());
  const TRect whole{0, 0, w.Width(), w.Height()};
  SelectClipRgn(DC, FPrevClipRgn);
  zqBar::HatchDisabledArea(DC, whole);
  HDC window = GetWindowDC(Handle());
  SelectClipRgn(window, FPrevClipRgn);
  BitBlt(window, 0, 0, whole.Width(), whole.Height(), DC, 0, 0, SRCCOPY);
  SelectClipRgn(window, nullptr);
  ReleaseDC(Handle(), window);
}

void TzqBarControl::DrawNonClientArea(HDC DC) {
  TzqBarPainter* painter = GetPainter();
  if (!painter || !FBar || !HandleAllocated()) return;
  TRect w = WindowRectOf(Handle());
  TRect whole{0, 0, w.Width(), w.Height()};
  TRect o = ContentOffsets(DockingStyle());
  TRect client{o.Left, o.Top, whole.Right - o.Right, whole.Bottom - o.Bottom};
  if (painter->BarDrawsOwnFrame()) {
    painter->BarDrawNonClient(this, DC);
    return;
  }
  HBRUSH brush = GetToolbarBrush();
  if (DockingStyle() == dsNone || FBar->BorderStyle() == bbsSingle) {
    HRGN saved = zqBar::SaveClipRegion(DC);
    auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(DC, saved); });
    ExcludeClipRect(DC, client.Left, client.Top, client.Right, client.Bottom);
    DrawBackground(DC, whole, false, Color(), brush);
    if (DockingStyle() == dsNone) {
      painter->BarDrawFloatingBarBorder(this, DC, whole, client, brush);
      if (HasFloatingCaption()) {
        TRect caption;
        painter->BarCalcFloatingCaptionRect(this, whole, caption);
        painter->BarDrawFloatingBarCaption(this, DC, caption, client, brush);
      }
    } else {
      painter->BarDrawDockedBarBorder(this, DC, whole, brush);
    }
    return;
  }
  if (IsStatusBar()) {
    painter->BarDrawStatusBarBorder(this, DC, whole, brush);
    if (FHasSizeGrip) {
      TSize grip = painter->StatusBarGripSize(BarManager());
      painter->BarDrawStatusBarGrip(
          this, DC, TRect{client.Right, whole.Bottom - grip.cy, client.Right + grip.cx, whole.Bottom}, brush);
    }
  }
}

void TzqBarControl::HideUnshownHostedControls() {
  TzqBarManager* manager = BarManager();
  if (!ItemLinks() || (manager && manager->Designing())) return;
  for (Integer i = 0; i < ItemLinks()->CanVisibleItemCount(); ++i) {
    TzqBarItemLink* link = ItemLinks()->CanVisibleItems(i);
    TzqBarItem* item = link->Item();
    if (link->VisibleIndex() == -1 && item && item->HasHostedControl()) item->HideHostedControl(link->Control());
  }
}

void TzqBarControl::DrawBeginGroup(const TRect& R, bool AHorizontal) {
  if (TzqBarPainter* painter = GetPainter())
    painter->BarDrawBeginGroup(this, BarCanvas()->Canvas()->Handle(), R, GetToolbarBrush(), AHorizontal);
}

void TzqBarControl::Paint() {
  HideUnshownHostedControls();
  HDC dc = BarCanvas()->Canvas()->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  TzqBarPainter* painter = GetPainter();
  bool ownFrame = painter && painter->BarDrawsOwnFrame();
  if (ownFrame) painter->BarFillBackground(this, BarCanvas());
  DrawItemControls();
  for (Integer i = 0; i < ViewInfo()->SeparatorCount(); ++i) {
    TzqBarSeparatorInfo s = ViewInfo()->GetSeparatorInfo(i);
    DrawBeginGroup(s.Bounds, s.Kind == skHorizontal);
    ExcludeClipRect(dc, s.Bounds.Left, s.Bounds.Top, s.Bounds.Right, s.Bounds.Bottom);
  }
  if (ShowsMDIButtons()) DrawMDIButtons(true);
  if (DockingStyle() != dsNone && HasMark() && painter) {
    TRect mark = painter->BarMarkItemRect(this);
    // A running fade shows the fader's frame in place of the mark's background;
    // the customize arrow and the chevrons stay drawn over it.
    if (FMarkFadingHelper && !FMarkFadingHelper->IsEmpty() && FMarkFadingHelper->DrawImage(dc, GetMarkRect()))
      painter->BarDrawMarkElements(this, dc, mark);
    else
      painter->BarDrawMarks(this, BarCanvas(), mark, GetToolbarBrush());
    ExcludeClipRect(dc, mark.Left, mark.Top, mark.Right, mark.Bottom);
  }
  if (!ownFrame) DrawBackground(dc, ClientRect(), true, Color(), GetToolbarBrush());
  zqBar::RestoreClipRegion(dc, saved);
  restore.Dismiss();
  // Another manager customizes: this one's bars are out of use meanwhile.
  if (TzqBarManager* manager = BarManager(); manager && manager->IsCustomizingElsewhere())
    zqBar::HatchDisabledArea(dc, ClientRect());
  DrawSelectionFrame(dc);
}

void TzqBarControl::DrawSelectionFrame(HDC DC) {
  // A toolbar selected in the designer shows it with a frame around its client area.
  TzqBarManager* manager = BarManager();
  IzqBarDesigner* designer = manager ? manager->Designer() : nullptr;
  if (!designer || !Bar() || !designer->IsComponentSelected(Bar())) return;
  TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController();
  const RECT frame = ClientRect();
  if (controller && controller->NeedDefaultSelection(Bar()))
    FrameRect(DC, &frame, GetSysColorBrush(COLOR_WINDOWTEXT));
  else
    DrawFocusRect(DC, &frame);
}

// ---- window ----

void TzqBarControl::CreateParams(TCreateParams& Params) {
  TzqBarDockedControl::CreateParams(Params);
  Params.Style = (Params.Style & ~DWORD(WS_CHILD | WS_POPUP)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // The spare window of a move is of the other kind: a docked one waits in a
  // dock of the manager until it is let go of its parent.
  const bool docked = FMakingSpare ? DockingStyle() == dsNone : DockingStyle() != dsNone;
  if (docked && FMakingSpare) {
    Params.Style |= WS_CHILD;
    TzqDockControl* dock = FBar && FBar->Bars() ? FBar->Bars()->GetDockControl(dsLeft) : nullptr;
    TCustomForm* form = BarManager() ? BarManager()->MainForm() : nullptr;
    if (dock && dock->HandleAllocated())
      Params.WndParent = dock->Handle();
    else if (form && form->HandleAllocated())
      Params.WndParent = form->Handle();
  } else if (docked) {
    Params.Style |= WS_CHILD;
    if (TzqDockControl* dock = DockControl(); dock && dock->HandleAllocated()) Params.WndParent = dock->Handle();
  } else {
    Params.Style |= WS_POPUP;
    TCustomForm* form = BarManager() ? BarManager()->MainForm() : nullptr;
    Params.WndParent = form && form->HandleAllocated() ? form->Handle() : nullptr;
  }
}

TPoint TzqBarControl::GetClientOrigin() {
  if (Parent() || !HandleAllocated()) return Parent() ? TzqBarDockedControl::GetClientOrigin() : TPoint{Left(), Top()};
  return ToScreen(Handle(), TPoint{0, 0});
}

void TzqBarControl::CreateWnd() {
  if (TakeKeptWindow()) return;
  {
    // The window takes its font as it is made, with its controls made just
    // before: a rebuild then would lay the bar out before its dock did.
    FCreatingWnd = true;
    auto done = ScopeExit([&] { FCreatingWnd = false; });
    TzqBarDockedControl::CreateWnd();
  }
  SetWindowText(Handle(), GetBarCaption().c_str());
  SendMessage(Handle(), WM_NCACTIVATE, 1, 0);
}

void TzqBarControl::CalcDrawingConsts() {
  TCustomzqBarControl::CalcDrawingConsts();
  const Integer before = FMarkSize;
  if (TzqBarPainter* painter = GetPainter()) FMarkSize = painter->MarkSizeX(this);
  // A bar docked on a form and measured before it had a window was measured
  // without its mark: the dock measures the row again, or the mark covers the
  // last item. (Docks of other kinds, the ribbon's, size their bars themselves.)
  if (FMarkSize != before && HasMark() && DockingStyle() != dsNone)
    if (TzqDockControl* dock = DockControl(); dock && (dock->ClassType() == TzqDockControl::StaticClass() ||
                                                       dock->ClassType() == TzqBarDockControl::StaticClass()))
      dock->RealignAndResize();
  FMDIButtonWidth = GetSystemMetrics(SM_CXMENUSIZE) - 2;
  FMDIButtonHeight = GetSystemMetrics(SM_CYMENUSIZE) - 4;
}

// ---- MDI buttons ----

bool TzqBarControl::ShowsMDIChildSystemMenu() {
  TzqBarManager* manager = BarManager();
  if (!IsMainMenuBar() || !manager || !manager->IsMDIMaximized()) return false;
  HWND child = manager->ActiveMDIChild();
  return child && GetSystemMenu(child, FALSE);
}

bool TzqBarControl::ShowsMDIButtons() {
  if (ShowsMDIChildSystemMenu()) return true;
  TzqBarManager* manager = BarManager();
  return IsMainMenuBar() && manager && manager->ShowCloseButton();
}

TSize TzqBarControl::MDIButtonsSizeFor(bool AVertical) {
  if (!ShowsMDIButtons()) return TSize{};
  if (!ShowsMDIChildSystemMenu()) return TSize{FMDIButtonWidth, FMDIButtonHeight};
  return AVertical ? TSize{FMDIButtonWidth, 3 * FMDIButtonHeight + 2}
                   : TSize{3 * FMDIButtonWidth + 2, FMDIButtonHeight};
}

HMENU TzqBarControl::MDIChildSystemMenu() {
  TzqBarManager* manager = BarManager();
  HWND child = manager ? manager->ActiveMDIChild() : nullptr;
  return child ? GetSystemMenu(child, FALSE) : nullptr;
}

bool TzqBarControl::IsMDIButtonEnabled(TzqBarMDIButton AButton) {
  if (AButton == mdibRestore) return true;
  TzqBarManager* manager = BarManager();
  if (AButton == mdibClose && !ShowsMDIChildSystemMenu() && manager && manager->ShowCloseButton()) return true;
  HMENU menu = MDIChildSystemMenu();
  if (!menu) return false;
  UINT state = GetMenuState(menu, AButton == mdibMinimize ? SC_MINIMIZE : SC_CLOSE, MF_BYCOMMAND);
  return state != UINT(-1) && !(state & MFS_GRAYED);
}

TRect TzqBarControl::GetMDIButtonRect(TzqBarMDIButton AButton) {
  if (!ShowsMDIButtons()) return TRect{};
  const bool three = ShowsMDIChildSystemMenu();
  if (!three && AButton != mdibClose) return TRect{};
  const bool vertical = IsRealVertical();
  const TRect client = ClientRect();
  const Integer clientCross = vertical ? client.Width() : client.Height();
  // Along and across the bar.
  const Integer bw = vertical ? FMDIButtonHeight : FMDIButtonWidth;
  const Integer bh = vertical ? FMDIButtonWidth : FMDIButtonHeight;
  const Integer total = three ? 3 * bw + 2 : bw;
  Integer length = vertical ? client.Height() : client.Width();
  if (DockingStyle() != dsNone) length -= GetMarkSize();
  Integer top = (clientCross - bh) / 2;
  // On a multi-line bar the buttons stand in the last row, or, when they do not fit there, on the
  // row of their own that CalcMultiLineSize added for them: centred across the whole bar they
  // would cover the items of the middle rows.
  if (IsMultiLineLayout() && FLastRowCross > 0) {
    if (FLastRowEnd + total <= length)
      top = FLastRowStart + (FLastRowCross - bh) / 2;
    else if (vertical)
      top = (FLastRowStart - bh) / 2;  // a column of their own, left of the last one
    else
      top = FLastRowStart + FLastRowCross + (clientCross - FLastRowStart - FLastRowCross - bh) / 2;
  }
  const Integer along = three ? length + Integer(AButton) * bw - total + (AButton == mdibClose ? 2 : 0) : length - bw;
  return vertical ? TRect{top, along, top + bh, along + bw} : TRect{along, top, along + bw, top + bh};
}

Integer TzqBarControl::MDIButtonAtPos(const TPoint& P) {
  if (!ShowsMDIButtons()) return -1;
  for (TzqBarMDIButton b : {mdibMinimize, mdibRestore, mdibClose})
    if (Contains(GetMDIButtonRect(b), P)) return Integer(b);
  return -1;
}

void TzqBarControl::DrawMDIButtons(bool AExclude) {
  TzqBarPainter* painter = GetPainter();
  if (!painter || !ShowsMDIButtons()) return;
  HDC dc = BarCanvas()->Canvas()->Handle();
  for (TzqBarMDIButton b : {mdibMinimize, mdibRestore, mdibClose}) {
    TRect r = GetMDIButtonRect(b);
    if (ToolbarIsEmptyRect(r)) continue;
    Integer state = !IsMDIButtonEnabled(b)            ? 1
                    : FTrackedMDIButton == Integer(b) ? (FTrackedMDIButtonInside ? 4 : 3)
                    : FHotMDIButton == Integer(b)     ? 2
                                                      : 0;
    // A running fade shows the fader's frame in place of the painter's button.
    TzqBarControlMDIButtonFadingHelper* fading = FMDIButtonFadingHelper[b].get();
    if (!fading || fading->IsEmpty() || !fading->DrawImage(dc, r))
      painter->BarDrawMDIButton(this, Integer(b), state, dc, r);
    if (AExclude) ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  }
}

void TzqBarControl::RedrawMDIButtons() {
  if (!HandleAllocated()) return;
  for (TzqBarMDIButton b : {mdibMinimize, mdibRestore, mdibClose}) {
    TRect r = GetMDIButtonRect(b);
    if (ToolbarIsEmptyRect(r)) continue;
    RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(Handle(), &rect, FALSE);
  }
}

void TzqBarControl::EndMDIButtonTracking() {
  if (FTrackedMDIButton < 0) return;
  FTrackedMDIButton = -1;
  FTrackedMDIButtonInside = false;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  RedrawMDIButtons();
}

void TzqBarControl::MouseLeaveBar() {
  TzqBarDockedControl::MouseLeaveBar();
  // No point of the window is under the mouse any more.
  if (FBar) FBar->CaptionButtons()->UpdateButtonStates(TPoint{-32000, -32000}, false);
  if (!IsActive()) {
    SetCloseButtonState(0);
    SetHotMDIButton(-1);
  } else if (auto* button = dynamic_cast<TzqBarButtonControl*>(SelectedItemControl())) {
    button->Repaint();
  }
}

void TzqBarControl::SetHotMDIButton(Integer AValue) {
  if (AValue == FHotMDIButton) return;
  const Integer previous = FHotMDIButton;
  FHotMDIButton = AValue;
  if (previous >= 0) FMDIButtonFadingHelper[previous]->FadeOut();
  if (AValue >= 0) FMDIButtonFadingHelper[AValue]->FadeIn();
  RedrawMDIButtons();
}

void TzqBarControl::ProcessLButtonUp(TMessage& Message) {
  if (FTrackedMDIButton >= 0 && ShowsMDIButtons()) {
    const auto button = TzqBarMDIButton(FTrackedMDIButton);
    const bool three = ShowsMDIChildSystemMenu();
    TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    TcxObjectLink* alive = CreateObjectLink(this);
    auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
    EndMDIButtonTracking();
    if (TzqBarManager* manager = BarManager(); manager && MDIButtonAtPos(p) == Integer(button)) {
      if (three)
        manager->DoMDIButtonCommand(button);
      else if (button == mdibClose)
        CallNotifyEvent(manager, manager->OnCloseButtonClick());
    }
    if (!alive->Ref) return;
  }
  TzqBarDockedControl::ProcessLButtonUp(Message);
}

void TzqBarControl::RebuildBar(bool ARecreateControls) {
  TzqBarDockedControl::RebuildBar(ARecreateControls);
  if (DockingStyle() != dsNone) {
    if (TzqDockControl* dock = DockControl()) dock->RealignAndResize();
  } else if (HandleAllocated()) {
    TRect o = ContentOffsets(dsNone);
    TSize s = CalcBarSize(dsNone, Width() - o.Left - o.Right);
    SetBounds(Left(), Top(), s.cx + o.Left + o.Right, s.cy + o.Top + o.Bottom);
  }
  CalcViewInfo();
  if (HandleAllocated() && Visible()) {
    Invalidate();
    // The frame shows the hatch, or a background that runs on into the client.
    // Region 1 (the whole window) also for an own background: outside the hatch
    // the frame is drawn whole into the window DC, whatever region is given.
    TzqBarManager* manager = BarManager();
    if ((manager && manager->IsCustomizingElsewhere()) || HasOwnBackground()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
  }
}

void TzqBarControl::RecentListChanged() {
  // Rebuilt later: the change may come while the links are being walked.
  // Its own rebuilding moves links about: that is no news to it.
  if (State().Contains(bsCreatingControls) || State().Contains(bsDestroyingControls)) return;
  TzqBarManager* manager = BarManager();
  if (manager && manager->CanShowRecentItems() && DockingStyle() != dsNone && HandleAllocated())
    PostMessage(Handle(), zqBar::WM_REBUILDBAR, 0, 0);
}

bool TzqBarControl::IsLocked() {
  bool locked = TzqBarDockedControl::IsLocked();
  if (locked && FBar) FBar->FChanged = true;
  return locked;
}

void TzqBarControl::ResetLook() {
  UpdateDoubleClicks();
  if (!HandleAllocated()) return;
  CalcDrawingConsts();
  if (DockingStyle() != dsNone) {
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RebuildBar(true);
  } else if (IsWindowVisible(Handle())) {
    // The frame of a floating window is measured by the painter: it is shown
    // again to take the new one around the client it had, as a toolbar shown
    // again takes its floating client width.
    const Integer clientWidth = ClientWidth();
    ShowWindow(Handle(), SW_HIDE);
    const TRect o = ContentOffsets(dsNone);
    SetBounds(Left(), Top(), clientWidth + o.Left + o.Right, Height());
    RebuildBar(true);
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
}

void TzqBarControl::ApplyNewBounds() {
  if (NewLeft != Left() || NewTop != Top() || NewWidth != Width() || NewHeight != Height())
    SetBounds(NewLeft, NewTop, NewWidth, NewHeight);
}

void TzqBarControl::SavePosition() {
  if (!FBar || !SavesPosition() || !FBar->Visible() || FMoving || FInternalLockCount > 0) return;
  TzqBarManager* manager = BarManager();
  if (manager && manager->IsDestroying()) return;
  // The stores below tell no designer, so nothing is batched under a lock; and
  // a layout being restored shows each window where its toolbar says, so
  // writing that place back changes nothing.
  FPosSaving = true;
  auto done = ScopeExit([&] { FPosSaving = false; });
  if (DockingStyle() != dsNone) {
    TzqDockControl* dock = DockControl();
    if (dock && dock->IsBarHandleDestroying()) return;
    FBar->SetDockedDockingStyle(DockingStyle());
    FBar->SetDockedDockControl(dock && !dock->IsInternal() ? dock : nullptr);
    if (TzqDockCol* col = DockCol()) {
      FBar->SetOneOnRow(col->DockRow()->ColCount() == 1);
      FBar->StoreDockedPosition(Left(), Top());
    }
  } else {
    FBar->StoreFloatingPosition(Left(), Top(), ClientWidth(), ClientHeight());
  }
}

// ---- menu mode ----

void TzqBarControl::ProcessKey(Word& AKey) {
  if (AKey != VK_ESCAPE) {
    TzqBarDockedControl::ProcessKey(AKey);
    return;
  }
  AKey = 0;
  HideAllByEscape();
}

void TzqBarControl::DeactivateBar() {
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  if (HandleAllocated() && GetFocus() == Handle()) ReturnFocus();
  if (alive->Ref) TzqBarDockedControl::DeactivateBar();
}

void TzqBarControl::DoSetIsActive(bool Value) {
  if (!Value) {
    TzqBarManager* manager = BarManager();
    if (manager && manager->IsCustomizing() && SelectedItemControl()) SelectItemControl(nullptr);
    FIsDowned = false;
  }
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  TzqBarDockedControl::DoSetIsActive(Value);
  // Out of menu mode by any road, the window holds the bar focus no more.
  if (!Value && alive->Ref && IsFocused()) BarManager()->SetFocusedBarControl(PrevFocusedBarControl());
}

void TzqBarControl::DoBarGetFocus(TzqBarItemControl* AControl) {
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  // The keyboard leads now: the bar under the mouse lets its hot item go.
  POINT cursor{};
  GetCursorPos(&cursor);
  auto* hovered = dynamic_cast<TCustomzqBarControl*>(FindControl(WindowFromPoint(cursor)));
  if (hovered && hovered != this && zqBar::IsLiveBarControl(hovered)) {
    TzqBarManager* owner = hovered->BarManager();
    if (owner && owner->IsMouseTracking(hovered)) owner->StopMouseTracking(hovered);
    hovered->MouseLeaveBar();
  }
  zqBar::CancelActiveFormModes();
  if (!alive->Ref) return;
  FBeforeBarGetFocusFocusedWnd = GetFocus();
  TCustomzqBarControl* parent = ParentBar();
  const bool parentHoldsFocus =
      IsStandalonePopup() && parent && parent->HandleAllocated() && GetFocus() == parent->Handle();
  if (!IsCustomizing() && !parentHoldsFocus && !IsInsidePopupWindow()) {
    // The menu mode shows over the form the bar works for, which keeps its activation as it is.
    TzqBarManager* manager = BarManager();
    TCustomForm* master = DockControl() ? GetParentForm(DockControl()) : nullptr;
    if (!master && manager) master = manager->MasterForm();
    if (master && master->HandleAllocated())
      SetWindowPos(master->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Without a control the bar starts at its first one; the child's system menu is no start.
  for (Integer i = 0; !AControl && FItemLinks && i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemControl* control = FItemLinks->VisibleItems(i)->Control();
    if (!dynamic_cast<TSystemMenuSubItemControl*>(control)) AControl = control;
  }
  TzqBarDockedControl::DoBarGetFocus(AControl);
  if (!alive->Ref) return;
  TzqBarManager* manager = BarManager();
  if (manager && !IsFocused()) {
    DestroyObjectLink(FPrevFocusedBarControlLink);
    FPrevFocusedBarControlLink =
        manager->FocusedBarControl() ? CreateObjectLink(manager->FocusedBarControl()) : nullptr;
    manager->SetFocusedBarControl(this);
  }
}

TCustomzqBarControl* TzqBarControl::PrevFocusedBarControl() const {
  return FPrevFocusedBarControlLink ? static_cast<TCustomzqBarControl*>(FPrevFocusedBarControlLink->Ref) : nullptr;
}

void TzqBarControl::DoBarLostFocus() {
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  // A toolbar that does not hold the focus leaves the one that does alone.
  if (TzqBarManager* manager = BarManager(); manager && manager->FocusedBarControl() == this)
    manager->SetFocusedBarControl(PrevFocusedBarControl());
  TzqBarDockedControl::DoBarLostFocus();
  if (!alive->Ref) return;
  // The item under the mouse lights without waiting for the mouse to move.
  if (NotifiesManagerOnFocusLoss())
    if (TzqBarManager* manager = BarManager()) manager->RefreshHotTracking();
  // The focus goes back where it was when it is still there to take it.
  HWND before = FBeforeBarGetFocusFocusedWnd;
  FBeforeBarGetFocusFocusedWnd = nullptr;
  if (before && IsWindow(before) && IsWindowVisible(before) && HandleAllocated() && GetFocus() == Handle())
    ::SetFocus(before);
}

TRect TzqBarControl::MouseTrackingRect() {
  TRect r = TzqBarDockedControl::MouseTrackingRect();
  TzqDockControl* dock = DockingStyle() != dsNone ? DockControl() : nullptr;
  if (!dock || !dock->HandleAllocated() || !HandleAllocated()) return r;
  // Past the dock's edge the mouse is over whatever lies there, not this bar.
  const TPoint a = ScreenToClient(dock->ClientToScreen(TPoint{0, 0}));
  const TRect visible{a.X, a.Y, a.X + dock->ClientWidth(), a.Y + dock->ClientHeight()};
  r = TRect{std::max(r.Left, visible.Left), std::max(r.Top, visible.Top), std::min(r.Right, visible.Right),
            std::min(r.Bottom, visible.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

bool TzqBarControl::IsMouseTrackingSuppressed(bool ACheckUnmoved) {
  if (TzqBarDockedControl::IsMouseTrackingSuppressed(ACheckUnmoved)) return true;
  if (DockingStyle() != dsNone) {
    TCustomForm* form = GetOwnerForm();
    HWND active = GetActiveWindow();
    TzqBarManager* manager = BarManager();
    TWinControl* owner = manager ? manager->Owner() : nullptr;
    const bool formActive = form && form->HandleAllocated() && form->Handle() == active;
    const bool ownedByOwner =
        active && owner && owner->HandleAllocated() && GetWindow(active, GW_OWNER) == owner->Handle();
    if (!formActive && !ownedByOwner) return true;
  }
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBarPopupControl* popup = controller ? controller->QuickControl() : nullptr;
  return popup && popup != this && popup->ParentBar() != this && popup->LocksOtherBarsTracking();
}

void TzqBarControl::PressItemControl(TzqBarItemControl* AControl) {
  bool usable = AControl && ContainsItemControl(AControl) && AControl->GetEnabled() && AControl->IsInteractive();
  // A press beside every usable control ends menu mode.
  if (!usable) {
    SetIsActive(false);
    return;
  }
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  // A press on a bar outside menu mode enters it with the control selected;
  // a bar that wants the keyboard in menu mode takes it as well.
  if (!IsActive() || (GetBehaviorOptions().Contains(bboNeedsFocusWhenActive) && !IsFocused())) {
    BarGetFocus(AControl);
    if (!alive->Ref || !ContainsItemControl(AControl)) return;
  }
  TzqBarDockedControl::PressItemControl(AControl);
  if (!alive->Ref || !HandleAllocated() || !ContainsItemControl(AControl)) return;
  // A control that holds the mouse (a button of the quick-customize popup)
  // waits for its release wherever it comes; one elsewhere closes the chain.
  if (SelectedItemControl() == AControl && AControl->CapturesMouseOnPress()) {
    SetClickedControl(AControl);
    SetCapture(Handle());
    AControl->Repaint();
  }
}

void TzqBarControl::HandleItemMouseDown(TMouseButton AButton, TShiftState AShift, bool AInClient,
                                        TzqBarItemControl* AControl, const TPoint& P) {
  // What a right press opens (a popup menu) needs the mouse: the bar lets it go.
  if (AButton == mbRight && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  TzqBarDockedControl::HandleItemMouseDown(AButton, AShift, AInClient, AControl, P);
}

void TzqBarControl::SelectItemControlByKey(TzqBarItemControl* AControl) {
  TzqBarItemControl* old = SelectedItemControl();
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  TzqBarDockedControl::SelectItemControlByKey(AControl);
  if (!alive->Ref || !AControl || old == AControl || SelectedItemControl() != AControl) return;
  if (AControl->IsActive() || IsCustomizing()) return;
  // A sub item opens its menu at once only while the bar is pressed (a menu
  // was open): a menu bar entered by Alt or F10 only lights the entries the
  // arrows move to, as every desktop's menu bar does.
  auto* sub = dynamic_cast<TzqBarSubItemControl*>(AControl);
  if (sub && IsDowned())
    sub->DoActivate(false, false);
  else
    AControl->EnterActiveState(true, false);
}

// ---- layout ----

Integer TzqBarControl::ItemGroupOffsetFor(TzqBarItemLink* ALink) {
  return ALink->BeginGroup() && ALink->VisibleIndex() > 0 ? GetBeginGroupSize() : 0;
}

void TzqBarControl::CalcItemsLayout() {
  CalcItemsRect();
  CalcItemPositions(0, 0);
}

void TzqBarControl::FinishRow(Integer AFirst, Integer ALast, Integer ASize, bool AVertical) {
  for (Integer i = AFirst; i <= ALast && FItemLinks && i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TRect r = link->ItemRect();
    if (ToolbarIsEmptyRect(r) && !link->Control()) continue;
    Integer C = AVertical ? r.Width() : r.Height();
    Integer d = AVertical ? (C - ASize) / 2 : (ASize - C) / 2;
    if (AVertical) {
      r.Left += d;
      r.Right += d;
    } else {
      r.Top += d;
      r.Bottom += d;
    }
    link->SetItemRect(r);
    link->SetRowHeight(ASize);
  }
}

void TzqBarControl::CalcControlsPositions() {
  if (!FItemLinks) return;
  const bool vertical = IsRealVertical();
  const bool multi = IsMultiLineLayout();
  const TRect client = ClientRect();
  Integer L = vertical ? client.Height() : client.Width();
  if (DockingStyle() != dsNone) L -= GetMarkSize();
  Integer crossOffset = 0, rowCross = 0;
  const Integer crossExtent = client.Width();
  const TSize mdi = MDIButtonsSize();
  const Integer mdiMain = vertical ? mdi.cy : mdi.cx;
  if (!multi) {
    rowCross = vertical ? client.Width() : client.Height();
    L -= mdiMain;
  }
  FLastRowEnd = FLastRowStart = FLastRowCross = 0;
  Integer P = 0, rowFirst = 0;
  TzqBarItemControl* lastPlaced = nullptr;
  Integer lastPlacedIndex = -1;
  const Integer count = FItemLinks->VisibleItemCount();
  for (Integer i = 0; i < count; ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    if (!link->Control()) link->CreateControl();
    TzqBarItemControl* control = link->Control();
    if (!control) continue;
    Integer M = vertical ? control->CalcHeight() : control->CalcWidth();
    Integer C = vertical ? control->CalcWidth() : control->CalcHeight();
    control->SetLastInRow(false);
    Integer G = link->BeginGroup() && P > 0 ? GetBeginGroupSize() : 0;
    bool noFit = ((P > 0 || (!multi && ChecksFirstItemFit())) && P + G + M > L) || (multi && control->BreakingRow());
    if (noFit) {
      if (!multi) break;
      if (lastPlaced) lastPlaced->SetLastInRow(true);
      FinishRow(rowFirst, i - 1, rowCross, vertical);
      crossOffset += rowCross + G;
      rowFirst = i;
      P = 0;
      G = 0;
      rowCross = 0;
    }
    TRect R;
    if (multi)
      R = vertical ? TRect{crossExtent - crossOffset - C, P + G, crossExtent - crossOffset, P + G + M}
                   : TRect{P + G, crossOffset, P + G + M, crossOffset + C};
    else if (vertical)
      R = TRect{(rowCross - C) / 2, P + G, (rowCross - C) / 2 + C, P + G + M};
    else
      R = TRect{P + G, (rowCross - C) / 2, P + G + M, (rowCross - C) / 2 + C};
    bool tookRest = false;
    if (AllowsItemAlign(control)) {
      TzqBarItemAlign align = control->EffectiveAlign();
      auto nearEdge = [&]() -> Integer& { return vertical ? R.Top : R.Left; };
      auto farEdge = [&]() -> Integer& { return vertical ? R.Bottom : R.Right; };
      // The buttons keep their place at the end of the line.
      if (multi && mdiMain > 0 && farEdge() + mdiMain <= L) L -= mdiMain;
      Integer shift = 0;
      if (align == iaCenter) shift = (L - farEdge()) / 2;
      if (align == iaRight) shift = L - farEdge();
      nearEdge() += shift;
      farEdge() += shift;
      if (align == iaClient) farEdge() = std::max(L, nearEdge() + control->GetMinWidth());
      if (align != iaLeft) {
        tookRest = true;
        P = L;
        if (i < count - 1) FTruncated = true;
      }
    }
    link->SetItemRect(R);
    link->SetRowHeight(rowCross);
    if (!tookRest) P += G + M;
    rowCross = std::max(rowCross, C);
    lastPlaced = control;
    lastPlacedIndex = i;
  }
  if (lastPlaced) lastPlaced->SetLastInRow(true);
  if (multi && lastPlacedIndex >= 0) {
    FinishRow(rowFirst, lastPlacedIndex, rowCross, vertical);
    FLastRowEnd = P;
    FLastRowCross = rowCross;
    FLastRowStart = vertical ? crossExtent - crossOffset - rowCross : crossOffset;
  }
}

// ---- sizes ----

namespace {
// The links show a number of their recent items (-1: all) until the scope ends.
class TRecentItemsShown {
 public:
  TRecentItemsShown(TzqBarItemLinks* ALinks, Integer ACount)
      : FLinks(ALinks), FSaved(ALinks ? ALinks->RecentItemCount() : -1) {
    if (FLinks && FSaved != ACount) FLinks->SetRecentItemCount(ACount);
  }
  ~TRecentItemsShown() {
    if (FLinks && FLinks->RecentItemCount() != FSaved) FLinks->SetRecentItemCount(FSaved);
  }
  TRecentItemsShown(const TRecentItemsShown&) = delete;
  TRecentItemsShown& operator=(const TRecentItemsShown&) = delete;

 private:
  TzqBarItemLinks* FLinks;
  Integer FSaved;
};
}  // namespace

TSize TzqBarControl::FitRecentItems(Integer ALength, bool AReverse) {
  TSize fitting{};
  bool truncated = false;
  TzqBarManager* manager = BarManager();
  if (!FItemLinks) return fitting;
  if (!ShowsRecentItemsWhenShort() || !FItemLinks->UsesRecentItems() || (manager && manager->Designing())) {
    FItemLinks->SetRecentItemCount(-1);
    CalcFittingLine(ALength, AReverse, fitting, truncated);
    return fitting;
  }
  // One more recent item at a time while the line still holds them all.
  const Integer all = FItemLinks->CanVisibleItemCount();
  Integer fitted = 1;
  for (Integer count = 1; count <= all; ++count) {
    FItemLinks->SetRecentItemCount(count == all ? -1 : count);
    TSize line{};
    CalcFittingLine(ALength, AReverse, line, truncated);
    if (truncated) break;
    fitted = count;
    fitting = line;
  }
  FItemLinks->SetRecentItemCount(fitted >= all ? -1 : fitted);
  return fitting;
}

Integer TzqBarControl::CalcMaxControlWidth(TzqBarDockingStyle AStyle) {
  Integer result = 0;
  const bool docked = AStyle != dsNone;
  TzqBarPainter* painter = GetPainter();
  if (IsVerticalStyle(AStyle) || IsMultiLineFor(AStyle)) {
    bool any = false;
    for (Integer i = 0; FItemLinks && i < FItemLinks->CanVisibleItemCount(); ++i)
      if (TzqBarItemControl* c = FItemLinks->CanVisibleItems(i)->Control()) {
        result = std::max(result, c->CalcWidth());
        any = true;
      }
    if (!any && painter) result = painter->GetButtonWidth(0, TextSize());
    result = std::max(result, MDIButtonsSizeFor(IsVerticalStyle(AStyle)).cx);
    if (AStyle == dsNone) {
      Integer close = 0;
      if (painter && FBar && FBar->AllowClose() && !FBar->IsMainMenu() && HasFloatingCaption())
        close = painter->BarCaptionSize();
      result = std::max({result, GetMarkSize() + close, 51});
    }
  } else if (FItemLinks) {
    // The least a line shows is the most recent item.
    TRecentItemsShown one(FItemLinks, ShowsRecentItemsWhenShort() ? 1 : -1);
    if (FItemLinks->VisibleItemCount() > 0 && FItemLinks->VisibleItems(0)->Control())
      result = FItemLinks->VisibleItems(0)->Control()->CalcWidth();
  }
  if (!IsVerticalStyle(AStyle) && !IsMultiLineFor(AStyle)) result += MDIButtonsSizeFor(false).cx;
  if (docked && !IsVerticalStyle(AStyle)) result += GetMarkSize();
  return result;
}

Integer TzqBarControl::CalcMaxControlHeight(TzqBarDockingStyle AStyle) {
  Integer result = 0;
  TzqBarPainter* painter = GetPainter();
  if (!IsVerticalStyle(AStyle) || IsMultiLineFor(AStyle)) {
    bool any = false;
    for (Integer i = 0; FItemLinks && i < FItemLinks->CanVisibleItemCount(); ++i)
      if (TzqBarItemControl* c = FItemLinks->CanVisibleItems(i)->Control()) {
        result = std::max(result, c->CalcHeight());
        any = true;
      }
    if (!any && painter) result = painter->GetButtonHeight(0, TextSize());
    result = std::max(result, MDIButtonsSizeFor(IsVerticalStyle(AStyle)).cy);
  } else if (FItemLinks) {
    TRecentItemsShown one(FItemLinks, ShowsRecentItemsWhenShort() ? 1 : -1);
    if (FItemLinks->VisibleItemCount() > 0 && FItemLinks->VisibleItems(0)->Control())
      result = FItemLinks->VisibleItems(0)->Control()->CalcHeight() + MDIButtonsSizeFor(true).cy;
  }
  if (IsVerticalStyle(AStyle)) result += GetMarkSize();
  return result;
}

Integer TzqBarControl::CalcRowWidth(TzqBarDockingStyle AStyle) {
  Integer result = 0;
  TRecentItemsShown all(FItemLinks, -1);
  if (!IsVerticalStyle(AStyle) || IsMultiLineFor(AStyle)) {
    for (Integer i = 0; FItemLinks && i < FItemLinks->VisibleItemCount(); ++i) {
      TzqBarItemLink* link = FItemLinks->VisibleItems(i);
      if (TzqBarItemControl* c = link->Control()) result += ItemGroupOffsetFor(link) + c->CalcWidth();
    }
    result += MDIButtonsSizeFor(false).cx;
    if (AStyle == dsTop || AStyle == dsBottom) result += GetMarkSize();
  } else {
    for (Integer i = 0; FItemLinks && i < FItemLinks->VisibleItemCount(); ++i)
      if (TzqBarItemControl* c = FItemLinks->VisibleItems(i)->Control()) result = std::max(result, c->CalcWidth());
    result = std::max(result, MDIButtonsSizeFor(true).cx);
  }
  return std::max(result, CalcMaxControlWidth(AStyle));
}

Integer TzqBarControl::CalcColumnHeight(TzqBarDockingStyle AStyle) {
  Integer result = 0;
  TRecentItemsShown all(FItemLinks, -1);
  if (IsVerticalStyle(AStyle)) {
    for (Integer i = 0; FItemLinks && i < FItemLinks->VisibleItemCount(); ++i) {
      TzqBarItemLink* link = FItemLinks->VisibleItems(i);
      if (TzqBarItemControl* c = link->Control()) result += ItemGroupOffsetFor(link) + c->CalcHeight();
    }
    result += MDIButtonsSizeFor(true).cy + GetMarkSize();
  } else {
    for (Integer i = 0; FItemLinks && i < FItemLinks->VisibleItemCount(); ++i)
      if (TzqBarItemControl* c = FItemLinks->VisibleItems(i)->Control()) result = std::max(result, c->CalcHeight());
    result = std::max(result, MDIButtonsSizeFor(false).cy);
  }
  return std::max(result, CalcMaxControlHeight(AStyle));
}

void TzqBarControl::CalcFittingLine(Integer ALength, bool AReverse, TSize& ASize, bool& ATruncated) {
  ATruncated = false;
  Integer running = 0, cross = 0;
  for (Integer i = 0; FItemLinks && i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TzqBarItemControl* c = link->Control();
    if (!c) continue;
    Integer gap = link->BeginGroup() ? GetBeginGroupSize() : 0;
    Integer main = AReverse ? c->CalcHeight() : c->CalcWidth();
    Integer across = AReverse ? c->CalcWidth() : c->CalcHeight();
    if (i > 0 && running + gap + main > ALength) {
      ATruncated = true;
      break;
    }
    running += gap + main;
    cross = std::max(cross, across);
  }
  TReverseSize s(AReverse);
  s.SetX(running);
  s.SetY(cross);
  ASize = s.Size;
}

void TzqBarControl::CalcMultiLineSize(bool ADocked, Integer AMinLength, TSize& ASize, bool AVertical) {
  const bool reverse = AVertical;
  TReverseSize size(reverse, ASize);
  Integer A = std::max(size.X(), AMinLength);
  if (ADocked) A -= GetMarkSize();
  Integer W = 0, D = 0, T = 0, E = 0;
  Integer groupStart = -1, groupW = 0, groupD = 0;
  bool rescan = false, groupWrapAllowed = true, any = false;
  const Integer count = FItemLinks ? FItemLinks->VisibleItemCount() : 0;
  for (Integer i = 0; i < count; ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TzqBarItemControl* c = link->Control();
    if (!c) continue;
    any = true;
    Integer H = 0;
    if (link->BeginGroup() && W > 0) {
      H = GetBeginGroupSize();
      if (!rescan || groupStart != i) {
        groupStart = i;
        groupW = W;
        groupD = D;
      }
    }
    Integer main = reverse ? c->CalcHeight() : c->CalcWidth();
    Integer cross = reverse ? c->CalcWidth() : c->CalcHeight();
    if ((W > 0 && W + H + main > A) || rescan || (H > 0 && !groupWrapAllowed)) {
      c->SetBreakingRow(true);
      groupWrapAllowed = false;
      if (groupStart >= 0 && !rescan) {
        // The whole group goes to the next row: start again at its first item
        // (this one, when it begins the group), which then lets later groups
        // share the new row again.
        W = groupW;
        D = groupD;
        rescan = true;
        groupWrapAllowed = true;
        c->SetBreakingRow(false);
        i = groupStart - 1;
        groupStart = -1;
        continue;
      }
      if (rescan) {
        rescan = false;
        groupWrapAllowed = true;
      }
      groupStart = -1;
      E = std::max(E, W);
      W = main;
      T += (link->BeginGroup() && i > 0 ? GetBeginGroupSize() : H) + D;
      D = 0;
    } else {
      c->SetBreakingRow(false);
      W += H + main;
    }
    D = std::max(D, cross);
  }
  Integer cross = any ? D + T : 0;
  // The MDI buttons end the last row, or take a row of their own.
  TReverseSize mdi(reverse, MDIButtonsSizeFor(reverse));
  if (mdi.X() > 0) {
    if (W + mdi.X() <= A)
      W += mdi.X();
    else
      cross += mdi.Y();
  }
  TReverseSize result(reverse);
  result.SetY(cross);
  result.SetX(std::max({size.X(), E, W}));
  ASize = result.Size;
  CalcViewInfo();
}

TSize TzqBarControl::CalcBarSize(TzqBarDockingStyle AStyle, Integer ALength) {
  TSize result{};
  if (IsMultiLineFor(AStyle)) {
    // Rows wrap instead: every item is shown, and the count stays so. A multi-line window lays out
    // what its links show, so putting back a count that a docked line had fitted would hide items
    // of a floating bar; a size merely asked for is put back by CalcSizeForDockingStyle.
    if (FItemLinks) FItemLinks->SetRecentItemCount(-1);
    Integer minimum = IsVerticalStyle(AStyle) ? CalcMaxControlHeight(AStyle) : CalcMaxControlWidth(AStyle);
    Integer length = std::max(ALength, minimum);
    result = IsVerticalStyle(AStyle) ? TSize{0, length} : TSize{length, 0};
    CalcMultiLineSize(AStyle != dsNone, minimum, result, IsVerticalStyle(AStyle));
    return result;
  }
  if (IsVerticalStyle(AStyle)) return TSize{CalcMaxControlWidth(AStyle), CalcColumnHeight(AStyle)};
  result = TSize{CalcMaxControlWidth(AStyle), CalcMaxControlHeight(AStyle)};
  if (!FItemLinks || FItemLinks->CanVisibleItemCount() == 0) return result;
  const TSize mdi = MDIButtonsSizeFor(false);
  Integer usable = std::max(ALength, result.cx) - mdi.cx - GetMarkSize();
  const TSize fitting = FitRecentItems(usable, false);
  result.cx = std::max(result.cx, GetMarkSize() + fitting.cx);
  result.cy = fitting.cy;
  if (mdi.cx > 0) {
    result.cx += mdi.cx;
    result.cy = std::max(result.cy, mdi.cy);
  }
  return result;
}

TSize TzqBarControl::CalcSizeForCrossLength(TzqBarDockingStyle AStyle, Integer ACrossLength, bool APrevious) {
  if (!IsMultiLineFor(AStyle)) {
    if (IsVerticalStyle(AStyle)) {
      // The column mirror of a top or bottom line.
      TSize result{CalcMaxControlWidth(AStyle), CalcMaxControlHeight(AStyle)};
      if (!FItemLinks || FItemLinks->CanVisibleItemCount() == 0) return result;
      const TSize mdi = MDIButtonsSizeFor(true);
      const TSize fitting = FitRecentItems(std::max(ACrossLength, result.cy) - mdi.cy - GetMarkSize(), true);
      result.cy = std::max(result.cy, GetMarkSize() + fitting.cy);
      result.cx = fitting.cx;
      if (mdi.cy > 0) {
        result.cy += mdi.cy;
        result.cx = std::max(result.cx, mdi.cx);
      }
      return result;
    }
    return TSize{CalcRowWidth(AStyle), CalcMaxControlHeight(AStyle)};
  }
  const bool reverse = IsVerticalStyle(AStyle);
  Integer length = reverse ? CalcColumnHeight(AStyle) : CalcRowWidth(AStyle);
  TSize size = CalcBarSize(AStyle, length);
  TSize previous = size;
  for (;;) {
    TReverseSize s(reverse, size);
    if (s.Y() >= ACrossLength) break;
    previous = size;
    TSize next = CalcBarSize(AStyle, s.X() - 1);
    if (TReverseSize(reverse, next).X() == s.X()) break;
    size = next;
  }
  return APrevious ? previous : size;
}

TSize TzqBarControl::CalcSizeForDockingStyle(TzqBarDockingStyle AStyle) {
  if (!FBar) return TSize{};
  // A window that never moves keeps the size it has where it stands.
  if (GetBehaviorOptions().Contains(bboUnmoved)) AStyle = dsNone;
  // A size asked for is no layout: what the window shows stays.
  const Integer shown = FItemLinks ? FItemLinks->RecentItemCount() : -1;
  auto restore = ScopeExit([&] {
    if (!FItemLinks || FItemLinks->RecentItemCount() == shown) return;
    FItemLinks->SetRecentItemCount(shown);
    CalcViewInfo();
  });
  TSize nc = NonClientSize(AStyle);
  if (AStyle == dsNone) {
    TSize s = CalcBarSize(dsNone, FBar->FloatClientWidth());
    return TSize{s.cx + nc.cx, s.cy + nc.cy};
  }
  TzqDockControl* dock = FBar->RealDockControl();
  if (IsVerticalStyle(AStyle)) {
    Integer height = FBar->WholeRow() && dock ? dock->ClientHeight() - nc.cy : CalcColumnHeight(AStyle);
    TSize s = CalcSizeForCrossLength(AStyle, height, false);
    return TSize{s.cx + nc.cx, FBar->WholeRow() && dock ? dock->ClientHeight() : s.cy + nc.cy};
  }
  Integer width = FBar->WholeRow() && dock ? dock->ClientWidth() - nc.cx : CalcRowWidth(AStyle);
  TSize s = CalcBarSize(AStyle, width);
  return TSize{FBar->WholeRow() && dock ? dock->ClientWidth() : s.cx + nc.cx, s.cy + nc.cy};
}

// ---- moving ----

void TzqBarControl::SetGrabRatio(const TPoint& AScreenPoint) {
  TRect w = HandleAllocated() ? WindowRectOf(Handle()) : BoundsRect();
  FGrab = TPoint{AScreenPoint.X - w.Left, AScreenPoint.Y - w.Top};
  FGrabSize = TSize{w.Width(), w.Height()};
}

TPoint TzqBarControl::GetDockGrabOffset(TzqBarDockingStyle AStyle) {
  TzqBars* bars = FBar ? FBar->Bars() : nullptr;
  if (bars && bars->MovingBarControl() == this && AStyle == bars->MovingBarOriginalDockingStyle()) {
    // A move that began floating holds the window where it was grabbed, across as well.
    if (AStyle == dsNone) return bars->MovingStaticOffset();
    if (IsVerticalStyle(AStyle)) return TPoint{-bars->MovingOffset().X, bars->MovingStaticOffset().Y};
    return TPoint{bars->MovingStaticOffset().X, -bars->MovingOffset().Y};
  }
  TSize s = CalcSizeForDockingStyle(AStyle);
  return TPoint{FGrabSize.cx > 0 ? MulDiv(s.cx, FGrab.X, FGrabSize.cx) : 0,
                FGrabSize.cy > 0 ? MulDiv(s.cy, FGrab.Y, FGrabSize.cy) : 0};
}

void TzqBarControl::UpdateWindowTransparency() {
  if (!HandleAllocated()) return;
  // Only a floating window shows through; a docked one, moved or not, stays
  // opaque. During a move each kept window gets its value as it becomes the
  // current one (ChangeDock), so the floating one carries it.
  const bool floating = DockingStyle() == dsNone;
  const bool seeThrough = FBar && (FMoving || (floating && !IsStandalonePopup()));
  cxControls::SetWindowAlphaBlend(Handle(), seeThrough && floating ? FBar->AlphaBlendValue() : Byte(255));
}

void TzqBarControl::SetMoving(bool Value) {
  if (FMoving == Value) return;
  FMoving = Value;
  if (Value) {
    // The edits give up their windows for the move, which swaps the bar's.
    for (Integer i = 0; FItemLinks && i < FItemLinks->Count(); ++i)
      if (auto* control = dynamic_cast<TzqBarWinControl*>(FItemLinks->Items(i)->Control())) control->DetachWindow();
    // The spare is made aside: the window keeps its own handle, size and
    // picture, so nothing is laid out or painted again here.
    if (HandleAllocated()) MakeSpareWindow();
  } else {
    DestroySpareWindow();
  }
  UpdateWindowTransparency();
  SetDragCursor(Value);
  if (Value) {
    if (HandleAllocated()) ::SetCursor(Screen->Cursors(crSizeAll));
    return;
  }
  // The edits of a moved toolbar get their windows now.
  for (Integer i = 0; FItemLinks && i < FItemLinks->Count(); ++i)
    if (auto* control = dynamic_cast<TzqBarWinControl*>(FItemLinks->Items(i)->Control())) control->AttachWindow();
  SavePosition();
}

void TzqBarControl::MakeSpareWindow() {
  BeginInternal();
  FMovingChanging = true;
  auto done = ScopeExit([&] {
    FMovingChanging = false;
    FMakingSpare = false;
    EndInternal();
  });
  const bool docked = DockingStyle() != dsNone;
  HWND current = DetachHandle();
  (docked ? FDockedHandle : FFloatingHandle) = current;
  HWND spare = nullptr;
  try {
    FMakingSpare = true;
    CreateWnd();
    FMakingSpare = false;
    spare = DetachHandle();
  } catch (...) {
    // Without a spare the move makes the window anew at each switch.
    FMakingSpare = false;
    if (HandleAllocated()) spare = DetachHandle();
    if (spare) ::DestroyWindow(spare);
    spare = nullptr;
  }
  if (spare) {
    ShowWindow(spare, SW_HIDE);
    if (!docked) ::SetParent(spare, nullptr);
    (docked ? FFloatingHandle : FDockedHandle) = spare;
  }
  AdoptHandle(current);
}

bool TzqBarControl::TakeKeptWindow() {
  if (!FMoving || !IsInternallyLocked() || FMakingSpare) return false;
  const bool docked = DockingStyle() != dsNone;
  HWND kept = docked ? FDockedHandle : FFloatingHandle;
  if (!kept || !IsWindow(kept)) return false;
  AdoptHandle(kept);
  if (!HandleAllocated()) return false;
  if (docked) {
    if (TzqDockControl* dock = DockControl(); dock && dock->HandleAllocated()) ::SetParent(kept, dock->Handle());
  }
  // Its frame is measured again for the new place.
  SetWindowPos(kept, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowText(kept, GetBarCaption().c_str());
  SendMessage(kept, WM_NCACTIVATE, 1, 0);
  return true;
}

void TzqBarControl::DestroySpareWindow() {
  HWND current = HandleAllocated() ? Handle() : nullptr;
  for (HWND* kept : {&FDockedHandle, &FFloatingHandle}) {
    HWND h = *kept;
    *kept = nullptr;
    // A spare was detached: its end reaches neither the bar nor its toolbar.
    if (h && h != current && IsWindow(h)) ::DestroyWindow(h);
  }
}

void TzqBarControl::ChangeDock(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl) {
  // The window is made again for its new place, its position left for the caller to give;
  // during a move it switches to the window kept for that place instead.
  BeginInternal();
  auto done = ScopeExit([&] { EndInternal(); });
  bool wasVisible = Visible();
  const bool swapping = FMoving && HandleAllocated();
  FMovingChanging = swapping;
  auto swapped = ScopeExit([&] { FMovingChanging = false; });
  if (swapping) {
    const bool wasDocked = DockingStyle() != dsNone;
    ShowWindow(Handle(), SW_HIDE);
    HWND old = DetachHandle();
    (wasDocked ? FDockedHandle : FFloatingHandle) = old;
    if (wasDocked) ::SetParent(old, nullptr);
  }
  if (HandleAllocated()) DestroyHandle();
  FBar->SetInternalDocking(AStyle, ADockControl);
  SetDockingStyle(AStyle);
  // A dock with a picture of its own (or none, floating) decides the buffering.
  UpdateDoubleBuffered();
  if (AStyle == dsNone) {
    SetParent(nullptr);
  } else {
    SetParent(DockControl());
  }
  // Outside a move the window is made anew here, already docked or floating:
  // it measures its frame (WM_NCCALCSIZE) as it is created, so no frame
  // change needs to follow. A kept window of a move is measured as it is taken.
  HandleNeeded();
  SetVisible(wasVisible);
  if (swapping) {
    UpdateWindowTransparency();
    RepaintBar();
  }
}

// ---- messages ----

void TzqBarControl::WndProc(TMessage& Message) {
  if (ItemResizingMessage(Message)) return;
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); return;
    case WM_LBUTTONDOWN: WMLButtonDownToolbar(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClkToolbar(Message); return;
    case WM_MOUSEMOVE: WMMouseMoveToolbar(Message); return;
    case WM_SIZING: WMSizing(Message); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); return;
    case WM_WINDOWPOSCHANGING: WMWindowPosChangingToolbar(Message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChangedToolbar(Message); return;
    case WM_SIZE: WMSizeToolbar(Message); return;
    case WM_SETCURSOR: WMSetCursorToolbar(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_DESTROY: WMDestroyToolbar(Message); return;
    case WM_NCDESTROY: WMNCDestroyToolbar(Message); return;
    case CM_FONTCHANGED: CMFontChangedToolbar(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChangedToolbar(Message); return;
    case WM_MOUSEACTIVATE:
      // A click on a floating toolbar brings it above the others without activating it.
      if (DockingStyle() == dsNone && HandleAllocated())
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      TzqBarDockedControl::WndProc(Message);
      return;
    case WM_TIMER: WMTimerToolbar(Message); return;
    case WM_SETFOCUS: return;
    case WM_CANCELMODE:
      EndMDIButtonTracking();
      TzqBarDockedControl::WndProc(Message);
      return;
    default: TzqBarDockedControl::WndProc(Message);
  }
}

void TzqBarControl::WMNCHitTest(TMessage& Message) {
  TPoint screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TRect w = WindowRectOf(Handle());
  TPoint p = ToClient(Handle(), screen);
  TRect client = ClientRect();
  Integer base = !Contains(w, screen) ? HTNOWHERE : Contains(client, p) ? HTCLIENT : HTNOWHERE;
  Message.Result = base;
  if (GetBehaviorOptions().Contains(bboUnmoved)) {
    FHitTest = base;
    return;
  }
  FHitTest = 0;
  TzqBarPainter* painter = GetPainter();
  bool customizing = BarManager() && BarManager()->IsCustomizing();
  TzqBarItemControl* item = ItemAtPos(p);
  bool interactive = item && !customizing && item->IsInteractive();
  TPoint rel{screen.X - w.Left, screen.Y - w.Top};
  bool onClose = Contains(CloseButtonRect(), rel);
  bool onMark = HasMark() && Contains(GetMarkRect(), p);
  bool onMDI = MDIButtonAtPos(p) >= 0;
  if (DockingStyle() == dsNone) {
    if (base == HTNOWHERE) {
      if (!Contains(w, screen)) return;
      Integer bx = painter ? painter->BorderSizeX() : 0, by = painter ? painter->BorderSizeY() : 0;
      if (rel.Y < by)
        Message.Result = HTTOP;
      else if (rel.X >= w.Width() - bx)
        Message.Result = HTRIGHT;
      else if (rel.Y >= w.Height() - by)
        Message.Result = HTBOTTOM;
      else if (rel.X < bx)
        Message.Result = HTLEFT;
      if (Message.Result != HTNOWHERE) return;
      Message.Result = HTCLIENT;
      if (!customizing && onMark)
        FHitTest = HTCLIENT;
      else if (onClose) {
        if (painter && painter->BarUseSystemClose()) {
          Message.Result = HTCLOSE;
          FHitTest = HTCLIENT;
        } else {
          FHitTest = HTCLOSE;
        }
      } else {
        FHitTest = HTCAPTION;
      }
      return;
    }
    if (base == HTCLIENT) {
      if (!interactive && !onClose && !onMDI) FHitTest = HTCAPTION;
      return;
    }
    FHitTest = Integer(base);
    return;
  }
  // Docked, an item takes its press also while customizing (dragged or resized there).
  bool itemHit = item && item->IsInteractive();
  if (base == HTCLIENT && itemHit) {
    FHitTest = HTCLIENT;
    Message.Result = HTCLIENT;
    return;
  }
  bool beforeClient = IsRealVertical() ? p.Y < 0 : p.X < 0;
  if (!beforeClient && (itemHit || onClose || onMark || onMDI)) return;
  if (FHasSizeGrip && painter) {
    TSize grip = painter->StatusBarGripSize(BarManager());
    TRect gripRect{client.Right, client.Bottom - grip.cy, client.Right + grip.cx, client.Bottom};
    if (Contains(gripRect, p)) {
      FHitTest = HTBOTTOMRIGHT;
      Message.Result = HTBOTTOMRIGHT;
      return;
    }
  }
  FHitTest = HTCAPTION;
  Message.Result = HTCLIENT;
}

void TzqBarControl::WMLButtonDownToolbar(TMessage& Message) {
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  TzqBarManager* manager = BarManager();
  // A press on a floating toolbar brings its form forward; a standalone popup
  // (the mark's) works for the form without taking activation from its windows.
  if (DockingStyle() == dsNone && !IsStandalonePopup() && manager && !manager->HideFloatingBarsWhenInactive())
    if (TCustomForm* form = manager->MainForm(); form && form->HandleAllocated()) SetActiveWindow(form->Handle());
  TzqBarDockedControl::WndProc(Message);
  if (!alive->Ref || !HandleAllocated()) return;
  if (ShowsMDIButtons() && !(manager && manager->IsCustomizing())) {
    TPoint at{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    Integer button = MDIButtonAtPos(at);
    if (button >= 0 && IsMDIButtonEnabled(TzqBarMDIButton(button))) {
      FTrackedMDIButton = button;
      FTrackedMDIButtonInside = true;
      RedrawMDIButtons();
      SetCapture(Handle());
      return;
    }
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  if (FHitTest == HTCAPTION) {
    SetGrabRatio(TPoint{cursor.X, cursor.Y});
    if (FBar && FBar->Bars()) FBar->Bars()->MoveBar(this);
    return;
  }
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // Every mark that shows answers a click, also the one a truncated bar
  // shows under a painter without quick customizing: it lists what is hidden.
  if (HasMark() && Contains(GetMarkRect(), p)) {
    if (FIgnoreMarkPress) {
      FIgnoreMarkPress = false;
      return;
    }
    SetMarkState(FMarkState == msPressed ? msSelected : msPressed);
    return;
  }
  if (!(manager && manager->IsCustomizing()) && !Contains(ClientRect(), p))
    SendMessage(Handle(), WM_NCLBUTTONDOWN, WPARAM(FHitTest), MAKELPARAM(cursor.X, cursor.Y));
}

void TzqBarControl::WMLButtonDblClkToolbar(TMessage& Message) {
  if (FHitTest == HTCAPTION && !(BarManager() && BarManager()->Designing())) {
    ToggleDocking();
    return;
  }
  // A quick second click on the mark closed its popup already: the next
  // press opens it again.
  const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  if (HasMark() && Contains(GetMarkRect(), p)) TakeIgnoredMarkPress();
  TzqBarDockedControl::WndProc(Message);
}

void TzqBarControl::ToggleDocking() {
  TzqBar* bar = FBar;
  TzqBarManager* manager = BarManager();
  if (!bar || !manager) return;
  TzqBarDockingStyle style = dsNone;
  TzqDockControl* dock = nullptr;
  if (DockingStyle() == dsNone) {
    if (bar->HasBeenDocked()) {
      style = bar->DockedDockingStyle();
      dock = bar->DockedDockControl();
    } else {
      style = dsTop;
    }
    if (!dock && bar->Bars()) dock = bar->Bars()->GetDockControl(style);
  }
  if (!manager->CanDockBar(bar, style, dock)) return;
  bool neverDocked = !bar->HasBeenDocked();
  bar->SetVisible(false);
  if (style != dsNone && neverDocked && dock) {
    bar->SetOneOnRow(true);
    bar->SetRow(dock->RowCount());
  }
  bar->ChangeDockingStyle(style, dock && !dock->IsInternal() ? dock : nullptr);
  bar->SetVisible(true);
}

void TzqBarControl::WMMouseMoveToolbar(TMessage& Message) {
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  if (FTrackedMDIButton >= 0 && ShowsMDIButtons()) {
    bool inside = MDIButtonAtPos(p) == FTrackedMDIButton;
    if (inside != FTrackedMDIButtonInside) {
      FTrackedMDIButtonInside = inside;
      RedrawMDIButtons();
    }
    return;
  }
  if (ShowsMDIButtons()) {
    Integer hot = MDIButtonAtPos(p);
    if (hot >= 0 && !IsMDIButtonEnabled(TzqBarMDIButton(hot))) hot = -1;
    SetHotMDIButton(hot);
  }
  TzqBarPainter* painter = GetPainter();
  // A bar whose window is not the active one (or under another bar's open
  // quick popup) lights nothing for a passing mouse.
  if (IsMouseTrackingSuppressed(false)) {
    TzqBarDockedControl::WndProc(Message);
    return;
  }
  if (FBar) {
    TRect w = WindowRectOf(Handle());
    TPoint screen = ToScreen(Handle(), p);
    UpdateCaptionButtonStates(TPoint{screen.X - w.Left, screen.Y - w.Top}, false, -1);
  }
  // The mark lights under the mouse only while no bar is in menu mode.
  if (painter && painter->BarAllowQuickCustomizing() && HasMark() && FMarkState != msPressed &&
      !zqBar::CurrentBarControl())
    SetMarkState(Contains(GetMarkRect(), p) ? msSelected : msNone);
  TzqBarDockedControl::WndProc(Message);
}

void TzqBarControl::UpdateCaptionButtonStates(const TPoint& P, bool APressed, Integer AIndex) {
  if (AIndex == -2 || (AIndex == -1 && ShowsCloseButton())) {
    bool over = Contains(CloseButtonRect(), P);
    if (AIndex == -2)
      SetCloseButtonState(over ? (APressed ? 2 : 1) : (APressed ? 1 : 0));
    else if (TzqBarPainter* painter = GetPainter(); painter && painter->BarAllowHotTrack())
      SetCloseButtonState(over ? 1 : 0);
  }
  if (AIndex != -2) TzqBarDockedControl::UpdateCaptionButtonStates(P, APressed, AIndex);
}

Integer TzqBarControl::GetCaptionButtonAtPos(const TPoint& P) {
  if (Contains(CloseButtonRect(), P)) return -2;
  return TzqBarDockedControl::GetCaptionButtonAtPos(P);
}

void TzqBarControl::ClickCaptionButton(Integer AIndex) {
  if (AIndex != -2) {
    TzqBarDockedControl::ClickCaptionButton(AIndex);
    return;
  }
  CaptionButtonClicking();
  TzqBar* bar = FBar;
  TzqBarManager* manager = BarManager();
  if (!bar) return;
  bar->SetVisible(false);
  if (manager) {
    manager->MarkModified();
    if (manager->OnBarClose()) manager->OnBarClose()(manager, bar);
  }
}

void TzqBarControl::WMSizing(TMessage& Message) {
  if (DockingStyle() != dsNone) {
    TzqBarDockedControl::WndProc(Message);
    return;
  }
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  TSize nc{Width() - ClientWidth(), Height() - ClientHeight()};
  switch (Message.WParam) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: {
      TSize s = CalcBarSize(dsNone, (r->Right - r->Left) - nc.cx);
      if (Message.WParam == WMSZ_LEFT)
        r->Left = r->Right - (s.cx + nc.cx);
      else
        r->Right = r->Left + s.cx + nc.cx;
      r->Bottom = r->Top + s.cy + nc.cy;
      break;
    }
    case WMSZ_TOP:
    case WMSZ_BOTTOM: {
      TSize s = CalcSizeForCrossLength(dsNone, (r->Bottom - r->Top) - nc.cy, false);
      r->Right = r->Left + s.cx + nc.cx;
      if (Message.WParam == WMSZ_TOP)
        r->Top = r->Bottom - (s.cy + nc.cy);
      else
        r->Bottom = r->Top + s.cy + nc.cy;
      break;
    }
    default: *r = RECT{Left(), Top(), Left() + Width(), Top() + Height()};
  }
  if (r->Top < -15) {
    Integer d = -15 - r->Top;
    r->Top += d;
    r->Bottom += d;
  }
  Message.Result = 1;
}

void TzqBarControl::WMGetMinMaxInfo(TMessage& Message) {
  TzqBarDockedControl::WndProc(Message);
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  info->ptMinTrackSize = POINT{10, 10};
  info->ptMaxTrackSize = POINT{30000, 30000};
  info->ptMaxSize = POINT{30000, 30000};
  info->ptMaxPosition = POINT{30000, 30000};
}

void TzqBarControl::WMWindowPosChangingToolbar(TMessage& Message) {
  TzqBarDockedControl::WndProc(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (DockingStyle() != dsNone || !pos || ((pos->flags & SWP_NOMOVE) && (pos->flags & SWP_NOSIZE))) return;
  TRect current = HandleAllocated() ? WindowRectOf(Handle()) : BoundsRect();
  Integer x = (pos->flags & SWP_NOMOVE) ? current.Left : pos->x;
  Integer y = (pos->flags & SWP_NOMOVE) ? current.Top : pos->y;
  Integer w = (pos->flags & SWP_NOSIZE) ? current.Width() : pos->cx;
  Integer h = (pos->flags & SWP_NOSIZE) ? current.Height() : pos->cy;
  TRect r{x, y, x + w, y + h};
  for (Integer i = 0; i < Screen->MonitorCount(); ++i) {
    TRect work = cxControls::GetWorkAreaAtPoint(TPoint{Screen->Monitors(i)->Left(), Screen->Monitors(i)->Top()});
    if (std::max(work.Left, r.Left) < std::min(work.Right, r.Right) &&
        std::max(work.Top, r.Top) < std::min(work.Bottom, r.Bottom))
      return;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  TRect work = cxControls::GetWorkAreaAtPoint(TPoint{cursor.X, cursor.Y});
  if (r.Right <= work.Left) x = work.Left;
  if (r.Bottom <= work.Top) y = work.Top;
  if (r.Left >= work.Right) x = work.Right - w;
  if (r.Top >= work.Bottom) y = work.Bottom - h;
  pos->x = x;
  pos->y = y;
  pos->flags &= ~UINT(SWP_NOMOVE);
}

void TzqBarControl::WMWindowPosChangedToolbar(TMessage& Message) {
  TzqBarDockedControl::WndProc(Message);
  if (!FBar || FInternalLockCount > 0) return;
  // The toolbar's docking state is not set from here: the window changes its
  // place only through ChangeDock, which records it in the toolbar, or through
  // the toolbar itself; its setter would make the window again mid-message.
  SavePosition();
  // An open quick popup stays joined to the mark where it now is.
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
  TzqBarPopupControl* popup = FQuickPopup;
  if (popup && pos && (~pos->flags & (SWP_NOMOVE | SWP_NOSIZE))) {
    popup->SetOwnerBounds(MarkScreenRect());
    popup->UpdateShadow();
    if (popup->HandleAllocated()) RedrawWindow(popup->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
  // The size grip needs no second look here: WM_NCCALCSIZE decided it from
  // the window's new place, before the window got there.
}

// The items are laid out again in the client they now have: a frame that
// changes with the window's size kept (a new look, a new place) changes the
// client alone, and items left where the old client put them would stand
// partly outside the new one, counted as cut off by the keyboard and the mark.
void TzqBarControl::WMSizeToolbar(TMessage& Message) {
  TzqBarDockedControl::WndProc(Message);
  if (FState.Contains(bsDestroying) || ComponentState().Contains(csDestroying)) return;
  CalcViewInfo();
}

void TzqBarControl::WMSetCursorToolbar(TMessage& Message) {
  if (!FMoving && !FIsItemResizing && AllowsDocking()) {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (Contains(GetDragGripRect(), ToClient(Handle(), TPoint{cursor.X, cursor.Y}))) {
      ::SetCursor(Screen->Cursors(crSizeAll));
      Message.Result = 1;
      return;
    }
  }
  WMSetCursorDocked(Message);
}

void TzqBarControl::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TzqBarControl::WMTimerToolbar(TMessage& Message) {
  if (Message.WParam != zqBar::MarkHintTimerId) {
    TzqBarDockedControl::WndProc(Message);
    return;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  TPoint p = ToClient(Handle(), TPoint{cursor.X, cursor.Y});
  if (IsWindowVisible(Handle()) && Contains(GetMarkRect(), p)) return;
  KillTimer(Handle(), zqBar::MarkHintTimerId);
  if (FMarkState == msSelected) SetMarkState(msNone);
}

void TzqBarControl::WMDestroyToolbar(TMessage& Message) {
  TzqDockControl* dock = DockControl();
  if (dock) dock->SetBarHandleDestroying(true);
  auto done = ScopeExit([&] {
    if (dock) dock->SetBarHandleDestroying(false);
  });
  KillTimer(Handle(), zqBar::MarkHintTimerId);
  TzqBarDockedControl::WndProc(Message);
  // The framework destroys its handles itself when it means to make them
  // again; a window destroyed from outside leaves a toolbar without one.
  TzqBarManager* manager = BarManager();
  FWindowLost = FBar && FBar->Control() == this && FBar->Visible() && FInternalLockCount == 0 && !IsStandalonePopup() &&
                !ControlState().Contains(csDestroyingHandle) && !FState.Contains(bsDestroying) && manager &&
                !manager->IsDestroying();
}

void TzqBarControl::CMFontChangedToolbar(TMessage& Message) {
  BarCanvas()->Canvas()->Font()->Assign(Font());
  // The text size the items are measured with follows the font.
  if (HandleAllocated()) {
    CalcDrawingConsts();
    // A font change lays the items out again with the new text sizes.
    if (FInternalLockCount == 0 && !FCreatingWnd) {
      FSelectedLink = nullptr;
      RebuildBar(true);
    }
  }
  TzqBarDockedControl::WndProc(Message);
}

void TzqBarControl::CMEnabledChangedToolbar(TMessage& Message) {
  TzqBarDockedControl::WndProc(Message);
  if (FInternalLockCount == 0) RepaintBar();
}

void TzqBarControl::WMNCDestroyToolbar(TMessage& Message) {
  TzqBarDockedControl::WndProc(Message);
  if (!FWindowLost) return;
  FWindowLost = false;
  // The toolbar comes back when its owner's window is made again; hiding it
  // frees this window, so nothing is touched afterwards.
  TzqBar* bar = FBar;
  BarManager()->AddToRestoringList(bar);
  bar->SetVisible(false);
}
