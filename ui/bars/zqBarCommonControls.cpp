/*
 * Implements the button, sub-item, container, static and separator controls shown on bars and in
 * menus. Opening and closing run through MakeActive and Deactivate: in a menu they may first wait
 * on one of two process-wide hover timers, whose callback calls them again with the immediate
 * flag, and DropDown and CloseUp then do the work of the class. Drawing and much of the measuring
 * start with FillDrawParams, which subclasses extend and whose record goes to the painter. Several
 * calls that can run handlers are bracketed by an object link, tested before the control's members
 * are used again.
 */
#include "ui/bars/zqBarCommonControls.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxStyles.h"

QV_CLASS_IMPL(TzqBarButtonLikeControl, TzqBarItemControl)
QV_CLASS_IMPL(TzqBarButtonControl, TzqBarButtonLikeControl)
QV_CLASS_IMPL(TzqBarLargeButtonControl, TzqBarButtonControl)
QV_CLASS_IMPL(TzqBarApplicationMenuButtonControl, TzqBarButtonLikeControl)
QV_CLASS_IMPL(TzqBarCustomStaticControl, TzqBarItemControl)
QV_CLASS_IMPL(TzqBarSeparatorControl, TzqBarCustomStaticControl)

// ---- the hover timers ----------------------------------------------------------------------------

namespace {

// One open and one close timer for the whole process, each waiting for one control.
struct THoverTimer {
  // Compared with `this` before a control stops a timer, so that it cancels only its own wait.
  TzqBarButtonLikeControl* Control = nullptr;
  // The id returned by SetTimer, by which the shared callback tells the two timers apart; 0 while
  // none runs.
  UINT_PTR Id = 0;
};
THoverTimer gOpenTimer, gCloseTimer;

// Clears the whole record along with the timer, so callers that still need the control copy the
// pointer first. On an idle timer only the reset happens.
void StopTimer(THoverTimer& ATimer) {
  if (ATimer.Id) KillTimer(nullptr, ATimer.Id);
  ATimer = THoverTimer{};
}

// Ends a hover wait. An id that matches neither record is ignored, which covers a WM_TIMER message
// still queued when KillTimer ran.
void HoverTimerProc(HWND, UINT, UINT_PTR AId, DWORD) {
  if (AId == gOpenTimer.Id) {
    TzqBarButtonLikeControl* control = gOpenTimer.Control;
    // A Windows timer repeats until killed, so it is stopped before the control acts. That also
    // leaves the record free for a new wait that the action may start.
    StopTimer(gOpenTimer);
    // The immediate flag keeps MakeActive from scheduling the same wait again.
    if (control) control->MakeActive(true, true);
  } else if (AId == gCloseTimer.Id) {
    TzqBarButtonLikeControl* control = gCloseTimer.Control;
    StopTimer(gCloseTimer);
    if (control) control->Deactivate(true);
  }
}

void StartTimer(THoverTimer& ATimer, TzqBarButtonLikeControl* AControl) {
  // A wait of the same kind for another control is dropped here: the last control hovered wins.
  StopTimer(ATimer);
  ATimer.Control = AControl;
  // Without a window SetTimer ignores the id passed in and returns a new one, so the returned
  // value is what must be kept for KillTimer and the callback.
  ATimer.Id = SetTimer(nullptr, 0, zqBarCommonControls::HoverTime, &HoverTimerProc);
}

// A control without a parent bar counts as not in a menu. Code that has seen this return true may
// therefore use FParent without a test.
bool InMenu(TzqBarItemControl* AControl) { return AControl->Parent() && AControl->Parent()->Kind() == bkSubMenu; }

bool IsCustomizing(TzqBarItemControl* AControl) {
  // The bar's answer wins; the manager is asked only for a control that has no bar.
  if (AControl->Parent()) return AControl->Parent()->IsCustomizing();
  TzqBarManager* m = AControl->GetBarManager();
  return m && m->IsCustomizing();
}

}  // namespace

// ---- TzqBarButtonLikeControl ---------------------------------------------------------------------

TzqBarButtonLikeControl::~TzqBarButtonLikeControl() { StopTimers(); }

// The timers are shared, so a wait that belongs to another control must survive this call.
void TzqBarButtonLikeControl::StopTimers() {
  if (gOpenTimer.Control == this) StopTimer(gOpenTimer);
  if (gCloseTimer.Control == this) StopTimer(gCloseTimer);
}

// Starting one wait cancels this control's opposite one, so a quick leave and return does not
// close what was just wanted. A close pending for another control is left alone here; MakeActive
// carries it out when this control really opens.
void TzqBarButtonLikeControl::ScheduleOpenOrClose(bool AOpen) {
  if (AOpen) {
    if (gCloseTimer.Control == this) StopTimer(gCloseTimer);
    StartTimer(gOpenTimer, this);
    return;
  }
  if (gOpenTimer.Control == this) StopTimer(gOpenTimer);
  // With nothing open, no timer is needed and leaving merely cancels the pending open.
  if (IsDroppedDown()) StartTimer(gCloseTimer, this);
}

Integer TzqBarButtonLikeControl::GetArrowWidth() {
  // In a menu the bar decides the arrow width, so that entries share one arrow column; elsewhere
  // the painter does, and 0 stands for no painter.
  if (InMenu(this)) return FParent->MenuArrowWidth();
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->RealButtonArrowWidth(GetBarManager()) : 0;
}

bool TzqBarButtonLikeControl::AcceptsActivation() {
  TzqBarManager* m = GetBarManager();
  // At design time a disabled control is accepted too.
  return GetEnabled() || (m && m->Designing());
}

void TzqBarButtonLikeControl::HandleMouseDown(bool) {
  // Only marks the bar as pressed. Opening is added by the overrides, which rely on this state
  // because MakeActive opens nothing on a bar that is not down.
  if (FParent) FParent->SetDowned(true);
}

bool TzqBarButtonLikeControl::IsFlatText() {
  TzqBarPainter* painter = GetPainter();
  return painter && (painter->IsFlatButtonText() || painter->UsesTextColorForArrows());
}

bool TzqBarButtonLikeControl::IsTextSelected() {
  TzqBarPainter* painter = GetPainter();
  return painter && painter->IsCustomSelectedTextColorExists(this);
}

// Stops the waits even when no menu is hidden, so that a late tick cannot reopen or close a
// drop-down whose state has already been settled.
void TzqBarButtonLikeControl::CloseUp(bool) { StopTimers(); }

bool TzqBarButtonLikeControl::CanFade() {
  // The bar selects the control under the mouse only after its hot part
  // changed, so a hot control counts as highlighted: else it could never fade in.
  return FParent && GetFader() && FParent->IsFadingAvailable() && !IsDroppedDown() &&
         FParent->HighlightsSelectedItems() && (IsHighlighted() || FHotPartIndex >= 0);
}

void TzqBarButtonLikeControl::GetFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  auto* helper = dynamic_cast<IzqFadingPainterHelper*>(GetPainter());
  // Menu entries get no fading pictures. Here and for an empty size the output pointers stay
  // untouched.
  if (!helper || GetPaintType() == ptMenu) return;
  const TRect bounds = GetItemBounds();
  const TRect r{0, 0, bounds.Width(), bounds.Height()};
  if (r.Width() <= 0 || r.Height() <= 0) return;
  auto normal = std::make_unique<TcxBitmap32>(r, true);
  auto hot = std::make_unique<TcxBitmap32>(r, true);
  // Brings the record up to date before its fields are saved and borrowed for the two pictures.
  FillDrawParams(true);
  TzqBarItemControlDrawParams* p = FDrawParams.get();
  TcxCanvas* canvas = p->Canvas;
  const bool selected = p->DrawSelected;
  const Integer hotPart = p->HotPartIndex;
  // The record is the same one that normal painting uses, so the borrowed fields are put back even
  // if the painter throws.
  auto restore = ScopeExit([&] {
    p->Canvas = canvas;
    p->DrawSelected = selected;
    p->HotPartIndex = hotPart;
  });
  // The painter draws at the control's place in its bar: the pictures'
  // origin moves there.
  const auto draw = [&](TcxBitmap32* ABitmap, bool ASelected) {
    HDC dc = ABitmap->cxCanvas()->Handle();
    POINT old{};
    // For a control at (120,4) in its bar, the logical point (120,4) now lands on pixel (0,0) of
    // the bitmap.
    SetWindowOrgEx(dc, bounds.Left, bounds.Top, &old);
    p->Canvas = ABitmap->cxCanvas();
    p->DrawSelected = ASelected;
    // The hot picture needs a hot part even if none is hot at the moment, so -1 becomes 0; the
    // normal picture is drawn with -1, no hot part.
    p->HotPartIndex = ASelected ? std::max(hotPart, 0) : -1;
    helper->DrawButtonLikeControlBackground(p);
    SetWindowOrgEx(dc, old.X, old.Y, nullptr);
  };
  draw(normal.get(), false);
  draw(hot.get(), true);
  if (helper->NeedsOpaqueFadingImages()) {
    normal->MakeOpaque();
    hot->MakeOpaque();
  }
  // Ownership passes to the caller only after both pictures are complete.
  AFadeOutImage = normal.release();
  AFadeInImage = hot.release();
}

// Makes the control active and, if it has a drop-down part, opens it at once, after the hover
// delay, or not at all. On a bar the bar must be down or in customizing; in a menu a call without
// AImmediately only schedules the opening.
void TzqBarButtonLikeControl::MakeActive(bool AImmediately, bool AByMouse) {
  if (IsDroppedDown()) {
    // The mouse came back to an open control: its pending close is cancelled and the drop-down
    // stays as it is.
    StopTimers();
    return;
  }
  // Set before the tests below, so a control that opens nothing is active as well.
  // TzqBarSubItemControl::DropDown depends on it and stops when it is false.
  FIsActive = true;
  if (!HasDropDownPart() || !AcceptsActivation() || !FParent) return;
  if (!InMenu(this)) {
    // Hovering over a bar opens nothing until a press has put the bar down; after that, moving
    // from item to item opens each one.
    if (!IsCustomizing(this) && !FParent->IsDowned()) return;
  } else if (!AImmediately && !IsCustomizing(this)) {
    ScheduleOpenOrClose(true);
    return;
  }
  // Another control's drop-down still waiting for its close delay is closed now, so the two do not
  // stand open together. The pointer is copied first because StopTimer clears the record.
  if (gCloseTimer.Control && gCloseTimer.Control != this) {
    TzqBarButtonLikeControl* closing = gCloseTimer.Control;
    StopTimer(gCloseTimer);
    closing->Deactivate(true);
  }
  DropDown(AByMouse);
}

// Closes the drop-down and ends the active state, at once or, in a menu, after the hover delay.
// While the delay runs FIsActive stays true, so the control still counts as open until the timer
// calls back with AImmediately set.
void TzqBarButtonLikeControl::Deactivate(bool AImmediately) {
  // The order matters: InMenu is false without a parent, so FParent is only followed when it
  // exists. A bar being destroyed gets no delay, as the control may not live until the tick.
  bool now = !InMenu(this) || AImmediately || FParent->State().Contains(bsDestroying) || IsCustomizing(this);
  // In menus an open drop-down closes after the hover delay; with nothing open there is nothing to wait for.
  if (!now && IsDroppedDown()) {
    ScheduleOpenOrClose(false);
    return;
  }
  if (gOpenTimer.Control == this) StopTimer(gOpenTimer);
  // Cleared before CloseUp, so that a sub-item already reports itself closed while its menu is
  // being hidden.
  FIsActive = false;
  CloseUp(true);
}

// A press on the selected control whose drop-down is open makes the bar give up the focus and is
// reported as not handled. Other presses take the inherited way.
void TzqBarButtonLikeControl::PressInActiveBar(bool AIsSelected, bool& AHandled) {
  if (AIsSelected && FParent && FParent->IsDowned() && IsDroppedDown()) {
    AHandled = false;
    FParent->BarLostFocus();
    return;
  }
  TzqBarItemControl::PressInActiveBar(AIsSelected, AHandled);
}

bool TzqBarButtonLikeControl::WantsKey(Word AKey) {
  if (!HasDropDownPart()) return false;
  // The key points to where the drop-down appears: to the right of a menu entry, while on a bar
  // either vertical arrow serves.
  return InMenu(this) ? AKey == VK_RIGHT : AKey == VK_UP || AKey == VK_DOWN;
}

void TzqBarButtonLikeControl::DoKeyDown(Word& AKey, TShiftState) {
  // Goes through the virtual HandleMouseDown, so a button opens its menu from the keyboard by the
  // same path as from a press. AKey is not cleared here; TzqBarSubItemControl's override does
  // that.
  if (WantsKey(AKey)) HandleMouseDown(false);
}

TzqBarItemControlDrawParamsFactory TzqBarButtonLikeControl::GetDrawParamsClass() {
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarButtonLikeControlDrawParams(c); };
}

// A call with AFull false leaves out the group position and the text flags; it is enough where
// only sizes are wanted, as in CalcNormalHeight.
void TzqBarButtonLikeControl::FillDrawParams(bool AFull) {
  TzqBarItemControl::FillDrawParams(AFull);
  TzqBarButtonLikeControlDrawParams* p = ButtonDrawParams();
  if (AFull) {
    p->ButtonGroup = ViewInfo()->RealPositionInButtonGroup();
    p->IsTextSelected = IsTextSelected();
    p->IsFlatText = IsFlatText();
  }
  p->ArrowSize = TSize{GetArrowWidth(), FParent ? FParent->MenuArrowHeight() : 0};
  // The margins the control was measured with are the painter's to keep.
  p->ContentOffset = GetContentOffsets();
}

void TzqBarButtonLikeControl::PaintControl(const TRect& R, TzqBarPaintType) {
  if (TzqBarPainter* painter = GetPainter()) painter->DrawButtonLikeControl(ButtonDrawParams(), R);
}

// ---- TzqBarButtonControl -------------------------------------------------------------------------

TzqBarPaintStyle TzqBarButtonControl::GetButtonPaintStyle() {
  TzqBarPaintStyle style = FItemLink ? FItemLink->PaintStyle() : psStandard;
  // Only on a bar does a standard button without a picture fall back to its caption, so that it is
  // not left blank. In a menu the standard style shows the text anyway.
  if (style == psStandard && !InMenu(this)) style = CorrectPaintStyle(style);
  return style;
}

TzqBarPaintStyle TzqBarButtonControl::CorrectPaintStyle(TzqBarPaintStyle AStyle) {
  return AStyle == psStandard && !HasGlyph(GetViewSize()) ? psCaption : AStyle;
}

bool TzqBarButtonControl::IsDrawnPressed() {
  bool checkable = Button() && Button()->IsCheckable();
  // Held means that the pressed bar has this button's face, part 0, under the mouse. A checkable
  // button ignores FPressed, as its lasting state is drawn from Down instead.
  bool held = FParent && FParent->IsActive() && FParent->IsDowned() && FHotPartIndex == 0 && IsHighlighted();
  return held || (FPressed && !checkable);
}

// Non-flat painters never get selected text. With a flat one, a pressed button, or one that is
// down and highlighted, is selected at once if the painter inverts. Otherwise one of the three
// states is enough, provided the painter has its own selected colour or white high contrast is on
// and the menu is closed.
bool TzqBarButtonControl::IsTextSelected() {
  TzqBarPainter* painter = GetPainter();
  if (!painter || !painter->IsFlatItemText()) return false;
  bool pressed = IsDrawnPressed();
  bool down = Button() && Button()->Down();
  bool highlighted = IsHighlighted();
  if ((pressed || (down && highlighted)) && painter->IsItemTextSelectedInverted()) return true;
  return (pressed || down || highlighted) &&
         ((zqBar::IsWhiteHighContrast() && !FDroppedDown) || painter->IsCustomSelectedTextColorExists(this));
}

bool TzqBarButtonControl::IsFlatText() { return !IsTextSelected() || TzqBarButtonLikeControl::IsFlatText(); }

TObject* TzqBarButtonControl::GetSubMenuControl() {
  TzqBarButton* button = Button();
  return button ? button->GetDropDownMenuControl() : nullptr;
}

TzqBarButtonControl::~TzqBarButtonControl() {
  // Done before the menu is hidden, so no wait for this control is left while that runs.
  StopTimers();
  if (auto* menu = dynamic_cast<TzqBarSubMenuControl*>(GetSubMenuControl());
      menu && menu->ParentItemControl() == this) {
    // The menu's pointer to this button is cut before Hide, so that the closing menu has no
    // half-destroyed button to report to. The test above leaves a menu opened by another control
    // alone.
    menu->SetDropDownButton(nullptr);
    if (FDroppedDown) menu->Hide();
  }
}

void TzqBarButtonControl::HandleMouseDown(bool AByMouse) {
  TzqBarButtonLikeControl::HandleMouseDown(AByMouse);
  // A plain button pressed from code is active too; only a drop-down part opens anything.
  MakeActive(true, AByMouse);
}

// Brings the button up without hiding anything, for a menu that is already gone or never opened. A
// second call does nothing.
void TzqBarButtonControl::DropDownClosed() {
  if (!FDroppedDown) return;
  FDroppedDown = false;
  Repaint();
}

void TzqBarButtonControl::CloseUp(bool AHideMenu) {
  // Cleared before Hide, so IsDroppedDown is false for code that runs while the menu closes, and a
  // DropDownClosed call made meanwhile returns at once.
  FDroppedDown = false;
  TzqBarButtonLikeControl::CloseUp(AHideMenu);
  if (AHideMenu)
    if (auto* menu = dynamic_cast<TzqBarSubMenuControl*>(GetSubMenuControl());
        menu && menu->ParentItemControl() == this) {
      // Hiding the menu can run code that destroys this button; the link's Ref is then null and
      // the Repaint below must not happen.
      TcxObjectLink* alive = CreateObjectLink(this);
      auto release = ScopeExit([&] { DestroyObjectLink(alive); });
      menu->Hide();
      if (!alive->Ref) return;
    }
  Repaint();
}

// Opens the button's menu next to it. The button counts as dropped down from before the popup
// call, and that is taken back if no menu window exists afterwards.
void TzqBarButtonControl::DropDown(bool AByMouse) {
  TzqBarButton* button = Button();
  if (FDroppedDown || !GetEnabled() || !button || !button->DropDownEnabled() || !button->DropDownMenu() || !FParent)
    return;
  // Set before the focus change and the popup, so a nested call stops at the test above instead of
  // opening the menu twice.
  FDroppedDown = true;
  FParent->ItemFocusChanged(this);
  Repaint();
  TRect r = GetItemBounds();
  // For an item at (10,0)-(60,22) the menu starts at (10,22) on a horizontal bar and at (60,0) on
  // a vertical one. In a menu it starts at the right edge, raised by the top content offset: an
  // offset of 3 gives (60,-3).
  TPoint p{r.Left, r.Bottom};
  if (TzqBarSubMenuControl* menu = InMenu(this) ? ParentAsSubMenu() : nullptr) {
    TRect offsets = menu->GetContentOffsets(true);
    p = TPoint{r.Right, r.Top - offsets.Top};
  } else if (FParent->IsRealVertical()) {
    p = TPoint{r.Right, r.Top};
  }
  // The item's bounds are client coordinates of the bar, while the popup is placed on the screen.
  if (FParent->HandleAllocated()) p = FParent->ClientToScreen(p);
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  button->PopupDropDownMenu(this, p, AByMouse);
  // The popup call can run handlers that destroy this control, so nothing of it is touched until
  // the link has been tested.
  if (!alive->Ref) return;
  if (!GetSubMenuControl()) {
    // The menu did not open (or closed at once): the button is up again.
    DropDownClosed();
    return;
  }
  TzqBarPainter* painter = GetPainter();
  if (painter && painter->IsDropDownRepaintNeeded()) Repaint();
}

void TzqBarButtonControl::FillDrawParams(bool AFull) {
  TzqBarButtonLikeControl::FillDrawParams(AFull);
  // The fields below serve drawing and full measuring only; the short form ends with what the base
  // class filled in.
  if (!AFull) return;
  TzqBarButtonLikeControlDrawParams* p = ButtonDrawParams();
  TzqBarButton* button = Button();
  TzqBarPainter* painter = GetPainter();
  p->ShortCut = GetShortCut() ? ShortCutToText(GetShortCut()) : String();
  p->IsPressed = IsDrawnPressed();
  p->Downed = button && button->Down();
  p->DrawDowned = p->IsPressed;
  p->DroppedDown = FDroppedDown;
  p->DroppedDownFlat = painter && painter->IsFlatItemText() && FDroppedDown;
  p->SplitDropDown = true;
  p->DropDownEnabled = button && button->DropDownEnabled();
  p->GrayScale = UsesGrayScaleGlyph();
  p->IsLowered = button && button->Lowered();
}

void TzqBarButtonControl::CalcPartRects() {
  TzqBarButtonLikeControl::CalcPartRects();
  if (TzqBarPainter* painter = GetPainter()) {
    // The painter reads the record to lay out the parts, so it has to be complete before the call.
    FillDrawParams(true);
    painter->CalculateButtonParts(ButtonDrawParams(), FParts, GetItemBounds());
    // Brings the list to the count PartCount gives: one rectangle for a plain button, two with an
    // arrow. A plain button can thus have no hot part 1.
    FParts.resize(size_t(PartCount()));
  }
}

// Part 0 is the button's face, part 1 its arrow. ExecuteClick, DoActivate and PressInActiveBar
// test FHotPartIndex by these numbers.
Integer TzqBarButtonControl::PartCount() { return HasDropDownPart() ? 2 : 1; }

bool TzqBarButtonControl::HasDropDownPart() {
  // A control without an item is treated as a plain button.
  TzqBarButtonStyle style = Button() ? Button()->ButtonStyle() : bsDefault;
  return style == bsDropDown || style == bsCheckedDropDown;
}

void TzqBarButtonControl::DoActivate(bool AByMouse, bool) {
  if (!FParent) return;
  // A mouse press on the arrow part presses the bar, as opening a sub-item's
  // menu does, so that the drop-down opens from a toolbar too.
  if (HasDropDownPart() && AByMouse && FHotPartIndex == 1) {
    if (!InMenu(this)) {
      // MakeActive refuses to open on a bar that is not down, so the bar is pressed and activated
      // before HandleMouseDown. In a menu neither is needed.
      FParent->SetDowned(true);
      if (!FParent->IsActive()) FParent->SetIsActive(true);
    }
    if (FParent->IsDowned() || InMenu(this)) HandleMouseDown(AByMouse);
    return;
  }
  // On a bar that is not down there is no pressed look to show, so no repaint is asked for.
  if (!InMenu(this) && !FParent->IsDowned()) return;
  if (!InMenu(this) || HasDropDownPart()) Repaint();
}

void TzqBarButtonControl::ExecuteClick(bool AByMouse) {
  // A mouse click counts only on the face: part 1 is the arrow, which opens the menu, and -1 means
  // no part is hot. Clicks from the keyboard or from code pass whatever the hot part is.
  if (AByMouse && FHotPartIndex != 0) return;
  if (TzqBarButton* button = Button(); button && button->IsCheckable()) {
    // Changing the down state can run handlers that destroy the control, and the steps below need
    // it alive.
    TcxObjectLink* alive = CreateObjectLink(this);
    auto release = ScopeExit([&] { DestroyObjectLink(alive); });
    button->SetDown(!button->Down());
    if (!alive->Ref) return;
  }
  // The drop-down is closed and the control inactive before the inherited click runs, so handlers
  // do not meet an open menu of this button.
  Deactivate(true);
  TzqBarButtonLikeControl::ExecuteClick(AByMouse);
}

void TzqBarButtonControl::PressInActiveBar(bool AIsSelected, bool& AHandled) {
  // Pressing the face while the arrow's menu is open keeps the focus on this button: BarGetFocus
  // comes last, so it also holds after a BarLostFocus. A press on the arrow takes the inherited
  // way, which lets the focus go.
  if (AIsSelected && FParent && FParent->IsDowned() && IsDroppedDown() && FHotPartIndex == 0) {
    AHandled = false;
    if (FParent->GetBehaviorOptions().Contains(bboSubMenuCaptureMouse)) FParent->BarLostFocus();
    FParent->BarGetFocus(this);
    return;
  }
  TzqBarButtonLikeControl::PressInActiveBar(AIsSelected, AHandled);
}

bool TzqBarButtonControl::IsHighlighted() {
  // Customizing suppresses the hover highlight, but a button held by FPressed stays highlighted
  // even then.
  return (TzqBarButtonLikeControl::IsHighlighted() && !IsCustomizing(this)) || FPressed;
}

// The flag alone is not enough, since the menu window can vanish without the button being told.
bool TzqBarButtonControl::IsDroppedDown() { return FDroppedDown && GetSubMenuControl(); }

TzqBarItemControlViewStructure TzqBarButtonControl::GetDefaultViewStructure() {
  bool menu = InMenu(this);
  switch (GetButtonPaintStyle()) {
    case psStandard:
      if (menu) return {cpIcon, cpText};
      return HasGlyph(GetViewSize()) ? TzqBarItemControlViewStructure{cpIcon} : TzqBarItemControlViewStructure{cpText};
    case psCaption: return {cpText};
    // The style's name describes the menu side only: on a bar it shows the icon alone.
    case psCaptionInMenu: return menu ? TzqBarItemControlViewStructure{cpText} : TzqBarItemControlViewStructure{cpIcon};
    case psCaptionGlyph: return {cpIcon, cpText};
  }
  return {};
}

TzqBarItemControlViewStructure TzqBarButtonControl::GetViewLevelPaintStyle() {
  // The small-icon level drops the text whatever the paint style says.
  if (ViewLevel() == ivlSmallIcon) return {cpIcon};
  return TzqBarButtonLikeControl::GetViewLevelPaintStyle();
}

bool TzqBarButtonControl::ClosesMenusOnClick() {
  if (!InMenu(this)) return true;
  // The item can keep the menus open after a click; this applies only to a button inside a menu.
  return !Button() || Button()->CloseSubMenuOnClick();
}

bool TzqBarButtonControl::CapturesMouseOnPress() {
  // Only the quick controls of a bar capture the mouse, and not while their menu is open.
  return !FDroppedDown && FParent && FParent->Kind() == bkBarQuickControl;
}

Integer TzqBarButtonControl::CalcNormalHeight() {
  Integer h = TzqBarButtonLikeControl::CalcNormalHeight();
  if (GetViewLevelPaintStyle().Contains(cpText)) {
    FillDrawParams(false);
    // A button with text is at least as tall as the painter's default button: 18 measured against
    // a default of 22 gives 22. A vertical control compares with cx, as its width and height
    // change places.
    h = std::max(h, IsVertical() ? DrawParams()->DefaultButtonSize.cx : DrawParams()->DefaultButtonSize.cy);
  }
  return h;
}

Integer TzqBarButtonControl::HeightInParent() {
  Integer h = TzqBarButtonLikeControl::HeightInParent();
  TzqBarPainter* painter = GetPainter();
  // The border lies on both sides: a height of 20 with a border of 1 and offsets of 2 above and 2
  // below gives 20 + 2 + 4 = 26.
  if (painter && Button() && Button()->Lowered()) h += 2 * painter->LoweredBorderSize(this);
  TRect offsets = GetContentOffsets();
  return h + offsets.Top + offsets.Bottom;
}

Integer TzqBarButtonControl::WidthInParent() {
  Integer w = TzqBarButtonLikeControl::WidthInParent();
  TzqBarPainter* painter = GetPainter();
  if (painter) {
    FillDrawParams(true);
    // The painter corrects the bare content width; border and content offsets are added after it
    // and are not part of what it sees.
    painter->CorrectButtonControlWidth(ButtonDrawParams(), w);
    if (Button() && Button()->Lowered()) w += 2 * painter->LoweredBorderSize(this);
  }
  TRect offsets = GetContentOffsets();
  return w + offsets.Left + offsets.Right;
}

// ---- TzqBarLargeButtonControl --------------------------------------------------------------------

Integer TzqBarLargeButtonControl::GetArrowWidth() {
  if (InMenu(this)) return TzqBarButtonControl::GetArrowWidth();
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->RealLargeButtonArrowWidth(GetBarManager()) : 0;
}

bool TzqBarLargeButtonControl::GetImageInfo(TzqBarItemControlViewSize AViewSize, bool AHot, Integer& AIndex,
                                            TCustomImageList*& AImages, TBitmap*& AGlyph) {
  // Only the large view has the hot and large pictures to choose from; other sizes use the normal
  // button's search.
  if (AViewSize != cvsLarge) return TzqBarButtonControl::GetImageInfo(AViewSize, AHot, AIndex, AImages, AGlyph);
  AIndex = -1;
  AImages = nullptr;
  AGlyph = nullptr;
  TzqBarLargeButton* item = LargeButton();
  TzqBarManager* m = GetBarManager();
  TCustomImageList* hotImages = m ? m->HotImages() : nullptr;
  TCustomImageList* largeImages = GetLargeImageList();
  auto hotPicture = [&] {
    if (item && item->HotGlyph() && !item->HotGlyph()->Empty()) {
      AGlyph = item->HotGlyph();
      return true;
    }
    if (item && item->HasHotImage()) {
      AImages = hotImages;
      AIndex = item->HotImageIndex();
      return true;
    }
    return false;
  };
  auto largePicture = [&] {
    TBitmap* large = GetLargeGlyph();
    if (large && !large->Empty()) {
      AGlyph = large;
      return true;
    }
    if (cxGraphics::IsImageIndexValid(largeImages, GetLargeImageIndex())) {
      AImages = largeImages;
      AIndex = GetLargeImageIndex();
      return true;
    }
    return false;
  };
  // Both pictures stand in for each other, and only the order changes: a hot request prefers the
  // hot picture, a normal one the large picture. A button that has just one of them shows it in
  // both states.
  if (AHot ? hotPicture() || largePicture() : largePicture() || hotPicture()) return true;
  // Nothing was found: AIndex is still -1 and AGlyph null, but an image list is handed back if
  // there is one.
  AImages = largeImages ? largeImages : hotImages;
  return false;
}

void TzqBarLargeButtonControl::LargeGlyphChanged() {
  if (GetViewSize() != cvsLarge) return;
  // The cached picture has to go before the repaint, or the old glyph would be drawn again.
  CachedImageOptions()->Drop();
  TzqBarLargeButton* item = LargeButton();
  // Both sizes must be fixed for the glyph to leave the layout alone. With Width 80 and Height 0
  // the height is still measured, so the whole bar is repainted.
  bool fixedSize = item && item->Width() != 0 && item->Height() != 0;
  if (fixedSize || InMenu(this))
    Repaint();
  else
    RepaintParentBar();
}

TzqBarItemControlViewStructure TzqBarLargeButtonControl::GetDefaultViewStructure() {
  if (InMenu(this)) return TzqBarButtonControl::GetDefaultViewStructure();
  TzqBarLargeButton* item = LargeButton();
  if (item && item->ShowCaption()) return {cpIcon, cpText};
  return {cpIcon};
}

TzqBarItemControlViewSize TzqBarLargeButtonControl::GetDefaultViewSize() {
  return InMenu(this) ? TzqBarButtonControl::GetDefaultViewSize() : cvsLarge;
}

TzqBarItemViewLevels TzqBarLargeButtonControl::GetPossibleViewLevels() {
  TzqBarItemViewLevels levels = TzqBarButtonControl::GetPossibleViewLevels();
  levels.Include(ivlLargeIconWithText);
  return levels;
}

bool TzqBarLargeButtonControl::UsesGrayScaleGlyph() {
  TzqBarLargeButton* item = LargeButton();
  // Gray is for the resting state only: highlighting brings the colours back, and a disabled
  // button is not marked this way.
  return !IsHighlighted() && GetEnabled() && item && item->AutoGrayScale();
}

Integer TzqBarLargeButtonControl::CalcSizeAcrossBar() {
  TzqBarLargeButton* item = LargeButton();
  // A Height of 0 means measured; any other value replaces the measured size. Width works the same
  // way along the bar.
  return item && item->Height() != 0 ? item->Height() : TzqBarButtonControl::CalcSizeAcrossBar();
}

Integer TzqBarLargeButtonControl::CalcSizeAlongBar() {
  TzqBarLargeButton* item = LargeButton();
  return item && item->Width() != 0 ? item->Width() : TzqBarButtonControl::CalcSizeAlongBar();
}

bool TzqBarLargeButtonControl::IsVertical() {
  TzqBarLargeButton* item = LargeButton();
  // Only a caption is worth turning: on a vertical bar a large button that shows just its icon
  // stays upright.
  return TzqBarButtonControl::IsVertical() && item && item->ShowCaption();
}

// ---- TzqBarApplicationMenuButtonControl ----------------------------------------------------------

TzqBarItemControlViewStructure TzqBarApplicationMenuButtonControl::GetDefaultViewStructure() {
  return HasGlyph(GetViewSize()) ? TzqBarItemControlViewStructure{cpIcon, cpText}
                                 : TzqBarItemControlViewStructure{cpText};
}

TzqBarItemControlDrawParamsFactory TzqBarApplicationMenuButtonControl::GetDrawParamsClass() {
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* {
    return new TzqBarApplicationMenuButtonControlDrawParams(c);
  };
}

void TzqBarApplicationMenuButtonControl::FillDrawParams(bool AFull) {
  TzqBarButtonLikeControl::FillDrawParams(AFull);
  // The measured width, kept even where a fixed item width overrides it: with Width 120 and a
  // content of 90 the control takes 120 and ContentWidth is 90. The base version is named
  // explicitly, since this class's own returns the fixed width.
  static_cast<TzqBarApplicationMenuButtonControlDrawParams*>(DrawParams())->ContentWidth =
      TzqBarButtonLikeControl::CalcSizeAlongBar();
}

void TzqBarApplicationMenuButtonControl::PaintControl(const TRect& R, TzqBarPaintType) {
  TRect r = R;
  if (TzqBarPainter* painter = GetPainter()) painter->ApplicationMenuDrawButton(ButtonDrawParams(), r);
}

Integer TzqBarApplicationMenuButtonControl::CalcSizeAlongBar() {
  TzqBarItem* item = GetItem();
  return item && item->Width() != 0 ? item->Width() : TzqBarButtonLikeControl::CalcSizeAlongBar();
}

// ---- TzqBarCustomStaticControl -------------------------------------------------------------------

bool TzqBarCustomStaticControl::IsSelectable() { return IsCustomizing(this) && TzqBarItemControl::IsSelectable(); }

void TzqBarCustomStaticControl::PaintControl(const TRect& R, TzqBarPaintType) {
  if (TzqBarPainter* painter = GetPainter())
    painter->DrawStaticGlyphAndCaption(static_cast<TzqBarStaticLikeControlDrawParams*>(DrawParams()), R);
}

TzqBarItemControlViewStructure TzqBarCustomStaticControl::GetDefaultViewStructure() {
  // The set starts empty and can stay so, when the item neither shows its caption nor has a glyph.
  TzqBarItemControlViewStructure s;
  TzqBarItem* item = GetItem();
  if (item && item->ShowCaption()) s.Include(cpText);
  if (HasGlyph(GetViewSize())) s.Include(cpIcon);
  return s;
}

TzqBarItemControlDrawParamsFactory TzqBarCustomStaticControl::GetDrawParamsClass() {
  // FillDrawParams and PaintControl cast the record without a check, so an override must return
  // this type or one derived from it. The separator does so with its own record.
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarStaticLikeControlDrawParams(c); };
}

// ---- TzqBarSeparatorControl ----------------------------------------------------------------------

bool TzqBarSeparatorControl::IsTop() { return FItemLink && FItemLink->VisibleIndex() == 0; }

void TzqBarSeparatorControl::FillDrawParams(bool AFull) {
  TzqBarCustomStaticControl::FillDrawParams(AFull);
  auto* p = static_cast<TzqBarSeparatorControlDrawParams*>(DrawParams());
  p->IsTop = IsTop();
  // The painter writes a caption whenever it gets one: only a separator that shows its text gives it.
  if (!p->ViewStructure.Contains(cpText)) p->Caption = String();
}

void TzqBarSeparatorControl::PaintControl(const TRect& R, TzqBarPaintType) {
  if (TzqBarPainter* painter = GetPainter())
    painter->DrawSeparatorControl(static_cast<TzqBarSeparatorControlDrawParams*>(DrawParams()), R);
}

TRect TzqBarSeparatorControl::GetIndents() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->SeparatorControlGetIndents(DrawParams(), iatCaption) : TRect{};
}

Integer TzqBarSeparatorControl::CalcMenuItemHeight() {
  if (!GetViewLevelPaintStyle().Contains(cpText)) return FParent ? FParent->GetBeginGroupSize() : 0;
  TzqBarPainter* painter = GetPainter();
  Integer separator = painter ? painter->SeparatorControlSeparatorSize() : 0;
  // The separator size is counted above and below the caption, but only once for the first visible
  // entry, which needs no line above it. With a caption height of 18 and a size of 3 that is 21 at
  // the top and 24 elsewhere.
  return TzqBarCustomStaticControl::CalcMenuItemHeight() + separator * (IsTop() ? 1 : 2);
}

Integer TzqBarSeparatorControl::GetMinWidth() {
  TzqBarPainter* painter = GetPainter();
  return (painter ? painter->GetTailAreaSize(DrawParams()) : 0) + (FParent ? FParent->IconAreaSize() : 0);
}

Integer TzqBarSeparatorControl::CalcSizeAcrossBar() { return EffectiveTextSize(); }

Integer TzqBarSeparatorControl::CalcSizeAlongBar() { return FParent ? FParent->GetBeginGroupSize() : 0; }

void TzqBarSeparatorControl::SelectStyleFont(HFONT AHandle, TcxStyle* AStyle, std::unique_ptr<TFont>& ASaved) {
  // A font given by handle or by style wins; bold is only the default. On that default path ASaved
  // is not filled, and RestoreFont uses this to tell the two cases apart.
  if (AHandle || (AStyle && AStyle->AssignedValues().Contains(svFont))) {
    TzqBarCustomStaticControl::SelectStyleFont(AHandle, AStyle, ASaved);
    return;
  }
  if (TcxCanvas* canvas = CurrentCanvas()) canvas->Font()->SetStyle({fsBold});
}

void TzqBarSeparatorControl::RestoreFont(std::unique_ptr<TFont>& ASaved) {
  if (ASaved) {
    TzqBarCustomStaticControl::RestoreFont(ASaved);
    return;
  }
  // No saved font means SelectStyleFont only set the bold style, so clearing the style is enough
  // to undo it.
  if (TcxCanvas* canvas = CurrentCanvas()) canvas->Font()->SetStyle({});
}

TzqBarItemControlViewStructure TzqBarSeparatorControl::GetDefaultViewStructure() {
  TzqBarItem* item = GetItem();
  // Text is shown in menus only. On a bar the set is empty, and the separator takes just the group
  // gap along it.
  if (InMenu(this) && item && item->ShowCaption()) return {cpText};
  return {};
}

TzqBarItemControlDrawParamsFactory TzqBarSeparatorControl::GetDrawParamsClass() {
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarSeparatorControlDrawParams(c); };
}

// ---- unit routines -------------------------------------------------------------------------------

namespace zqBarCommonControls {

// Null once the timer has fired or been stopped, as both clear the record.
TzqBarButtonLikeControl* PendingOpen() { return gOpenTimer.Control; }
TzqBarButtonLikeControl* PendingClose() { return gCloseTimer.Control; }

}  // namespace zqBarCommonControls

// ---- TzqBarSubItemControl ------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarSubItemControl, TzqBarButtonLikeControl)
QV_CLASS_IMPL(TzqBarContainerItemControl, TzqBarSubItemControl)

TzqBarSubItemControl::~TzqBarSubItemControl() {
  // Cleared before Hide, so IsDroppedDown is false for code that asks while the menu goes.
  FIsActive = false;
  StopTimers();
  if (TzqBarSubMenuControl* menu = SubMenu(); menu && menu->ParentItemControl() == this) {
    // Cut before Hide, so that the menu does not call back into a control being destroyed. A menu
    // that another control has taken over is left alone.
    menu->SetSubItem(nullptr);
    menu->Hide();
  }
}

TCustomzqBarSubItem* TzqBarSubItemControl::SubItem() const { return dynamic_cast<TCustomzqBarSubItem*>(GetItem()); }

TzqBarSubMenuControl* TzqBarSubItemControl::SubMenu() {
  return dynamic_cast<TzqBarSubMenuControl*>(GetSubMenuControl());
}

// The window hangs on the item's links, not on this control, so several controls of one item share
// it. That is why closing code compares ParentItemControl() with `this` before it hides the menu.
TObject* TzqBarSubItemControl::GetSubMenuControl() {
  TCustomzqBarSubItem* item = SubItem();
  return item && item->ItemLinks() ? item->ItemLinks()->BarControl() : nullptr;
}

void TzqBarSubItemControl::CreateSubMenuControl() {
  TCustomzqBarSubItem* item = SubItem();
  // An existing window is reused; a second one for the same links is never made here.
  if (!item || !item->ItemLinks() || item->ItemLinks()->BarControl()) return;
  if (auto* menu = dynamic_cast<TzqBarSubMenuControl*>(item->CreateSubMenuWindow())) {
    // Ties the window to the links, through which GetSubMenuControl finds it again.
    menu->SetItemLinks(item->ItemLinks());
    if (!menu->ParentBar()) menu->SetParentBar(FParent);
  }
}

void TzqBarSubItemControl::PrepareSubMenu() {
  CreateSubMenuControl();
  TzqBarSubMenuControl* menu = SubMenu();
  if (!menu) return;
  // Claims the shared window for this control. This has to precede the IsDroppedDown test below,
  // which holds only while the menu names this control as its parent item.
  menu->SetSubItem(this);
  // A reused window may still belong to the bar on which another control of the item opened it.
  if (menu->ParentBar() != FParent) menu->SetParentBar(FParent);
  if (ChildWindowsHaveShadows() && IsDroppedDown() && FParent && FParent->HandleAllocated()) {
    TRect r = GetItemBounds();
    TPoint tl = FParent->ClientToScreen(TPoint{r.Left, r.Top});
    menu->SetOwnerBounds(TRect{tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height()});
  }
}

// Gives the menu's screen position and the extent of the opener on one axis; the other stays 0. An
// item at (40,0)-(90,20) gives (40,20) with height 20 on a horizontal bar, and (90,0) with width
// 50 on a vertical one. FParent must exist, which MakeActive has tested before it opens anything.
void TzqBarSubItemControl::GetSubMenuPosition(TPoint& APoint, Integer& AOwnerWidth, Integer& AOwnerHeight) {
  TRect r = GetItemBounds();
  AOwnerWidth = 0;
  AOwnerHeight = 0;
  if (TzqBarSubMenuControl* menu = InMenu(this) ? ParentAsSubMenu() : nullptr) {
    TRect offsets = menu->GetContentOffsets(true);
    APoint = TPoint{r.Right, r.Top - offsets.Top};
    AOwnerWidth = r.Width();
  } else if (FParent->IsRealVertical()) {
    APoint = TPoint{r.Right, r.Top};
    AOwnerWidth = r.Width();
  } else {
    APoint = TPoint{r.Left, r.Bottom};
    AOwnerHeight = r.Height();
  }
  if (FParent->HandleAllocated()) APoint = FParent->ClientToScreen(APoint);
}

void TzqBarSubItemControl::ShowSubMenu() {
  TzqBarSubMenuControl* menu = SubMenu();
  if (!menu) return;
  TPoint p{};
  Integer ownerWidth = 0, ownerHeight = 0;
  GetSubMenuPosition(p, ownerWidth, ownerHeight);
  menu->SetOwnerWidth(ownerWidth);
  menu->SetOwnerHeight(ownerHeight);
  // Position and owner extents are set while the menu is not yet shown, so Show finds them ready.
  menu->SetBounds(p.X, p.Y, menu->Width(), menu->Height());
  FParent->SetChildBar(menu);
  if (!InMenu(this)) Repaint();
  menu->SetShowAnimation(FShowAnimation);
  // The request for an animation holds for one opening and is used up here.
  FShowAnimation = false;
  // Showing the menu can end in this control's destruction, so the link is tested before the
  // painter's wish for a repaint is followed.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  menu->Show();
  TzqBarPainter* painter = GetPainter();
  if (alive->Ref && painter && painter->IsDropDownRepaintNeeded()) Repaint();
}

bool TzqBarSubItemControl::IsDrawnPressed() {
  // Pressed only while the left button is physically held over the control; an open menu alone
  // shows through DrawDowned instead.
  return SubMenu() && FHotPartIndex >= 0 && FParent && FParent->IsDowned() && zqBar::IsLeftButtonDown();
}

// As a button's: an entry with text is as tall as a button of that text, so that a menu bar of
// captions alone (File, Task, Help) is not lower than a toolbar of the same font.
Integer TzqBarSubItemControl::CalcNormalHeight() {
  Integer h = TzqBarButtonLikeControl::CalcNormalHeight();
  if (GetViewLevelPaintStyle().Contains(cpText)) {
    FillDrawParams(false);
    h = std::max(h, IsVertical() ? DrawParams()->DefaultButtonSize.cx : DrawParams()->DefaultButtonSize.cy);
  }
  return h;
}

bool TzqBarSubItemControl::AcceptsActivation() {
  TCustomzqBarSubItem* item = SubItem();
  // Takes back the design-time exception for internal sub-items: a disabled one does not open even
  // there.
  return TzqBarButtonLikeControl::AcceptsActivation() && !(!GetEnabled() && item && item->IsInternal());
}

void TzqBarSubItemControl::HandleMouseDown(bool AByMouse) {
  // The bar goes down first, because MakeActive opens nothing on a bar that is not.
  if (FParent) FParent->SetDowned(true);
  Activate(AByMouse);
}

bool TzqBarSubItemControl::IsFlatText() {
  TzqBarPainter* painter = GetPainter();
  if (!painter || !painter->IsFlatItemText()) return false;
  if (zqBar::IsWhiteHighContrast()) return TzqBarButtonLikeControl::IsFlatText();
  return true;
}

bool TzqBarSubItemControl::IsTextSelected() {
  if (!IsHighlighted()) return false;
  TzqBarPainter* painter = GetPainter();
  bool flat = painter && painter->IsFlatItemText();
  bool white = zqBar::IsWhiteHighContrast();
  // A highlighted main-menu entry has selected text, except in white high contrast with a flat
  // painter. There the text is selected while the menu is closed, and once it is open the base
  // rule decides.
  if (!(white && flat) && painter && painter->DrawsAsMainMenuItem(this)) return true;
  if (white && flat && !IsDroppedDown()) return true;
  return TzqBarButtonLikeControl::IsTextSelected();
}

void TzqBarSubItemControl::CloseUp(bool AHideMenu) {
  TzqBarButtonLikeControl::CloseUp(AHideMenu);
  TzqBarSubMenuControl* menu = SubMenu();
  if (AHideMenu && menu && menu->ParentItemControl() == this) {
    // The menu fires the item's OnCloseUp as it goes (SubMenuClosed).
    TcxObjectLink* alive = CreateObjectLink(this);
    auto release = ScopeExit([&] { DestroyObjectLink(alive); });
    menu->Hide();
    // With the control destroyed during Hide, the Repaint below would touch freed memory.
    if (!alive->Ref) return;
  }
  Repaint();
}

void TzqBarSubItemControl::SubMenuClosed() {
  if (TCustomzqBarSubItem* item = SubItem()) item->DoCloseUp();
}

// Runs the item's popup and click handlers first, then builds, places and shows the menu. The
// handlers may fill the menu, close things or destroy objects, so the state is tested again after
// each.
void TzqBarSubItemControl::DropDown(bool AByMouse) {
  // Whether a disabled sub-item opens is AcceptsActivation's answer (the designer
  // opens one to edit its menu), asked before this step.
  if (FOpening || IsDroppedDown()) return;
  // Keeps a handler that activates this control again from starting a second opening inside the
  // first.
  FOpening = true;
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] {
    // The flag is a member, so it is reset only if the control still exists; the link itself is
    // released in either case.
    if (alive->Ref) FOpening = false;
    DestroyObjectLink(alive);
  });
  if (TCustomzqBarSubItem* item = SubItem()) {
    // Item and control can die independently of each other, so each has its own link, and both
    // must hold before the next call.
    TcxObjectLink* itemAlive = CreateObjectLink(item);
    auto releaseItem = ScopeExit([&] { DestroyObjectLink(itemAlive); });
    item->DoPopup();
    if (!alive->Ref || !itemAlive->Ref) return;
    item->DirectClick();
    if (!alive->Ref || !itemAlive->Ref) return;
  }
  // A handler may have deactivated the control meanwhile; the opening then ends without a menu.
  if (!FIsActive) return;
  PrepareSubMenu();
  if (alive->Ref) ShowSubMenu();
}

bool TzqBarSubItemControl::IsDroppedDown() {
  TzqBarSubMenuControl* menu = SubMenu();
  // All three parts are needed: the window may exist unused, or be open for another control of the
  // same item.
  return menu && FIsActive && menu->ParentItemControl() == this;
}

void TzqBarSubItemControl::FillDrawParams(bool AFull) {
  TzqBarButtonLikeControl::FillDrawParams(AFull);
  if (!AFull) return;
  TzqBarButtonLikeControlDrawParams* p = ButtonDrawParams();
  bool dropped = IsDroppedDown();
  p->IsPressed = IsDrawnPressed();
  // Unlike a button's, the lowered look follows the open menu and not the press.
  p->DrawDowned = dropped;
  p->DroppedDown = dropped;
  p->IsMenuItem = IsInMainMenu();
  p->IsDropDown = true;
}

void TzqBarSubItemControl::MakeActive(bool AImmediately, bool AByMouse) {
  // The same test guards Deactivate, so a control that does not handle activation neither opens
  // nor closes through these two.
  if (HandlesActivation()) TzqBarButtonLikeControl::MakeActive(AImmediately, AByMouse);
}

void TzqBarSubItemControl::Deactivate(bool AImmediately) {
  if (HandlesActivation()) TzqBarButtonLikeControl::Deactivate(AImmediately);
}

void TzqBarSubItemControl::DoActivate(bool AByMouse, bool) {
  if (!FParent) return;
  TzqBarManager* manager = GetBarManager();
  if (IsDroppedDown()) {
    // Activating an open sub-item closes it while customizing or in the bmsStandard paint style;
    // otherwise the menu stays open.
    if (IsCustomizing(this) || (manager && manager->GetPaintStyle() == bmsStandard)) Deactivate(true);
    return;
  }
  // Opening a menu from a bar puts the bar into menu mode, pressed.
  if (!InMenu(this)) {
    FParent->SetDowned(true);
    if (!FParent->IsActive()) FParent->SetIsActive(true);
  }
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  // MakeActive sets this again; if HandlesActivation refuses, the control is left inactive.
  FIsActive = false;
  MakeActive(true, AByMouse);
  // Opening by mouse selects nothing. From the keyboard the first entry is selected, where the
  // menu asks for it, so that the arrow keys have a place to start.
  if (!alive->Ref || AByMouse) return;
  TzqBarSubMenuControl* menu = SubMenu();
  if (menu && menu->SelectsFirstItemOnOpen() && menu->ItemLinks())
    if (TzqBarItemLink* first = menu->ItemLinks()->First()) menu->SelectItemControlByKey(first->Control());
}

Integer TzqBarSubItemControl::GetTextAreaWidth() {
  Integer w = TzqBarButtonLikeControl::GetTextAreaWidth();
  if (TzqBarPainter* painter = GetPainter()) {
    // The painter's correction reads the full record, so it is refilled before the call.
    FillDrawParams(true);
    painter->CorrectButtonControlWidth(ButtonDrawParams(), w);
  }
  return w;
}

Integer TzqBarSubItemControl::GetTextIndent() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->GetControlCaptionOffset(this) : TzqBarButtonLikeControl::GetTextIndent();
}

bool TzqBarSubItemControl::IsInMainMenu() { return FParent && FParent->IsMainMenuBar(); }

// Return opens a sub-item as well, in addition to the arrow keys of the base class.
bool TzqBarSubItemControl::WantsKey(Word AKey) { return TzqBarButtonLikeControl::WantsKey(AKey) || AKey == VK_RETURN; }

void TzqBarSubItemControl::DoKeyDown(Word& AKey, TShiftState) {
  if (!WantsKey(AKey)) return;
  if (FParent) FParent->SetDowned(true);
  Activate(false);
  // Marks the key as used. After Activate only the caller's variable is touched, so this line does
  // not depend on the control having survived.
  AKey = 0;
}

TzqBarItemViewLevels TzqBarSubItemControl::GetPossibleViewLevels() {
  TzqBarItemViewLevels levels = TzqBarButtonLikeControl::GetPossibleViewLevels();
  levels.Include(ivlLargeIconWithText);
  return levels;
}

TzqBarItemControlViewStructure TzqBarSubItemControl::GetDefaultViewStructure() {
  TzqBarItem* item = GetItem();
  TzqBarItemControlViewStructure s;
  bool text = (item && item->ShowCaption()) || InMenu(this);
  if (text) s.Include(cpText);
  // Without text the icon is included even if there is no glyph, so the set is never empty.
  if (HasGlyph(GetViewSize()) || !text) s.Include(cpIcon);
  return s;
}

bool TzqBarSubItemControl::HandlesDoubleClicks() {
  TzqBarManager* manager = GetBarManager();
  // In the designer a double click is not treated as one of the control's own.
  return TzqBarButtonLikeControl::HandlesDoubleClicks() && !(manager && manager->Designing());
}

// ---- TzqBarContainerItemControl ------------------------------------------------------------------

void TzqBarContainerItemControl::CreateSubMenuControl() {
  auto* item = dynamic_cast<TCustomzqBarContainerItem*>(GetItem());
  TzqBarManager* manager = GetBarManager();
  // While customizing no window is made, and an existing one is kept.
  if (!item || (manager && manager->IsCustomizing()) || item->ItemLinks()->BarControl()) return;
  auto* menu = new TContainerItemSubMenuControl(manager, item, FItemLink);
  menu->SetItemLinks(item->ItemLinks());
  menu->SetParentBar(FParent);
  // Filling comes last, as it writes into the link data that belongs to the new window.
  zqBar::PopulateContainer(item, item->ItemLinks(), menu->ContainerLinkData(), 0);
}

void TzqBarContainerItemControl::PaintControl(const TRect& R, TzqBarPaintType APaintType) {
  TzqBarPainter* painter = GetPainter();
  // Inside a menu a container is drawn as plain glyph and text; on a bar it looks like any other
  // sub-item.
  if (painter && InMenu(this))
    painter->DrawGlyphAndTextInSubMenu(ButtonDrawParams(), R);
  else
    TzqBarSubItemControl::PaintControl(R, APaintType);
}

bool TzqBarContainerItemControl::IsHighlighted() {
  return !IsCustomizing(this) && TzqBarSubItemControl::IsHighlighted();
}

String TzqBarContainerItemControl::GetCaption() {
  String caption = FItemLink ? FItemLink->Caption() : String();
  auto* item = dynamic_cast<TCustomzqBarContainerItem*>(GetItem());
  bool keepsLink = item && !item->ReplacesLinkWithContent();
  // On a bar, or if the item keeps its link, the caption is shown as it is. In a menu a container
  // whose link is replaced by its content reads "(Files)" instead of "Files"; the same happens
  // without a parent bar.
  if ((FParent && FParent->Kind() != bkSubMenu) || keepsLink) return caption;
  return u"(" + caption + u")";
}

// While customizing, the container is treated as a plain entry, in step with CreateSubMenuControl,
// which makes no window then.
bool TzqBarContainerItemControl::IsSubMenuOwner() { return !IsCustomizing(this); }

TzqBarAccessibilityHelper* TzqBarButtonLikeControl::NewAccessibilityHelper() {
  return new TzqBarButtonLikeControlAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqBarButtonControl::NewAccessibilityHelper() {
  return new TzqBarButtonControlAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqBarSubItemControl::NewAccessibilityHelper() {
  return new TzqBarSubItemControlAccessibilityHelper(this);
}
