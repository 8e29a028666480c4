// The ribbon's controller and the process's mouse-wheel hook that turns a
// wheel over a ribbon (which never has the focus) into tab switching.
#include "ui/ribbon/zqRibbonController.h"

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqHooks.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"
#include "ui/ribbon/zqRibbonTabGroupsPopup.h"

namespace zqRibbonControllerImpl {
// The tab row moves this far at the press, then by the small step per tick.
constexpr Integer TabScrollFirstStep = 14;
constexpr Integer TabScrollStep = 3;
// Both delays are in milliseconds. A held button moves the tab row by 14 at the press, waits 400
// ms for the first tick, then moves by 3 about every 20 ms, which is at most about 150 per second.
constexpr Cardinal ScrollFirstDelay = 400;
constexpr Cardinal ScrollRepeatDelay = 20;

// This range test relies on the enumeration's order: the tab and group scroll kinds must stay next
// to each other, from rhtTabScrollLeft to rhtGroupScrollRight.
bool IsScrollKind(TzqRibbonHitTest AKind) { return AKind >= rhtTabScrollLeft && AKind <= rhtGroupScrollRight; }

// These values travel as the tags of the design popup's items and are read back in
// DesignPopupClick. There deAddGroupWithToolbar is handled by the default branch, so a new entry
// needs a case of its own or it would add a group.
enum TDesignEntry { deAddTab, deDeleteTab, deAddEmptyGroup, deAddGroupWithToolbar };

// Walks the bands from header to footer and takes the first text that is not empty. A null tip, or
// one with no text in those bands, gives an empty string.
String FirstBandText(TzqScreenTip* ATip) {
  if (ATip == nullptr) return String();
  for (Integer i = stbHeader; i <= stbFooter; ++i)
    if (!ATip->GetBand(i)->Text().empty()) return ATip->GetBand(i)->Text();
  return String();
}

TPoint CursorInRibbon(TzqCustomRibbon* ARibbon) {
  POINT p{};
  GetCursorPos(&p);
  // Without a window handle there is nothing to convert against, and the point stays in screen
  // coordinates.
  if (ARibbon->HandleAllocated()) ScreenToClient(ARibbon->Handle(), &p);
  return TPoint{p.X, p.Y};
}
}  // namespace zqRibbonControllerImpl

using namespace zqRibbonControllerImpl;

TzqRibbonController::TzqRibbonController(TzqCustomRibbon* ARibbon)
    : TzqRibbonPart(ARibbon), FScrollTimer(std::make_unique<TTimer>(nullptr)) {
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TzqRibbonController::ScrollTimerHandler));
}

// UpdateHint hands this object to the bar manager, so the manager has to drop it before it goes.
// The ribbon's destructor therefore frees the controller before it clears its bar manager.
TzqRibbonController::~TzqRibbonController() {
  FScrollTimer->SetEnabled(false);
  if (Ribbon()->BarManager() && !Ribbon()->BarManager()->IsDestroying()) Ribbon()->BarManager()->ForgetHintObject(this);
}

TzqRibbonApplicationButton* TzqRibbonController::ApplicationButton() const { return Ribbon()->ApplicationButton(); }
TzqRibbonApplicationButtonViewInfo* TzqRibbonController::ApplicationButtonViewInfo() const {
  return ViewInfo()->ApplicationButtonViewInfo();
}
TzqRibbonTabsAreaButtonsViewInfo* TzqRibbonController::TabsAreaButtonsViewInfo() const {
  return ViewInfo()->TabsAreaButtonsViewInfo();
}
TzqRibbonViewInfo* TzqRibbonController::ViewInfo() const { return Ribbon()->ViewInfo(); }

void TzqRibbonController::HitTest(Integer X, Integer Y, TzqRibbonHitInfo& AHitInfo) {
  ViewInfo()->GetHitInfo(X, Y, AHitInfo);
}

// ---- tabs --------------------------------------------------------------------------------------

TzqRibbonTab* TzqRibbonController::NextTab(TzqRibbonTab* ATab) {
  // The order is that of the laid-out tabs in the view, not of the ribbon's collection. Null asks
  // for the first tab, and there is no wrapping: with tabs A, B, C, the one after B is C and after
  // C comes null.
  TzqRibbonTabsViewInfo* tabs = ViewInfo()->TabsViewInfo();
  if (ATab == nullptr) return tabs->Count() > 0 ? tabs->GetTabViewInfo(0)->Tab() : nullptr;
  for (Integer i = 0; i < tabs->Count() - 1; ++i)
    if (tabs->GetTabViewInfo(i)->Tab() == ATab) return tabs->GetTabViewInfo(i + 1)->Tab();
  return nullptr;
}

TzqRibbonTab* TzqRibbonController::PrevTab(TzqRibbonTab* ATab) {
  TzqRibbonTabsViewInfo* tabs = ViewInfo()->TabsViewInfo();
  if (ATab == nullptr) return tabs->Count() > 0 ? tabs->Last()->Tab() : nullptr;
  // Starting at 1 keeps i - 1 in range, so the first tab has no predecessor and gives null, as
  // does a tab that is not in the view.
  for (Integer i = 1; i < tabs->Count(); ++i)
    if (tabs->GetTabViewInfo(i)->Tab() == ATab) return tabs->GetTabViewInfo(i - 1)->Tab();
  return nullptr;
}

// ---- application menu --------------------------------------------------------------------------

bool TzqRibbonController::IsApplicationMenuActive() { return Ribbon()->InternalState().Contains(risAppMenuActive); }

bool TzqRibbonController::IsApplicationMenuCoveringGroups() {
  IzqRibbonApplicationMenu* menu = ApplicationButton()->IMenu();
  return IsApplicationMenuActive() && menu && menu->IsGroupsAreaCovered();
}

// The result tells whether there was an open menu to close. The active state itself is not cleared
// here: the ribbon's ApplicationMenuPopup drops it once the menu's Popup call returns.
bool TzqRibbonController::CloseApplicationMenu() {
  IzqRibbonApplicationMenu* menu = ApplicationButton()->IMenu();
  if (!IsApplicationMenuActive() || !menu) return false;
  menu->ClosePopup();
  return true;
}

void TzqRibbonController::RibbonFormResized() {
  if (IzqRibbonApplicationMenu* menu = ApplicationButton()->IMenu(); menu && IsApplicationMenuActive())
    menu->RibbonFormResized();
}

// ---- mouse -------------------------------------------------------------------------------------

void TzqRibbonController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The hint is hidden but its target stays remembered, so moving on over the same element does
  // not bring it up again after the press.
  HideHint();
  // A menu that covers the groups stays open at this point; the tab and context branches below
  // close it themselves.
  if (IsApplicationMenuActive() && !IsApplicationMenuCoveringGroups()) CloseApplicationMenu();
  TzqRibbonHitInfo hit;
  HitTest(X, Y, hit);
  if (hit.HitTest == rhtTab) TabMouseDown(Button, Shift, hit);
  if (hit.HitTest == rhtApplicationMenu && ApplicationButtonMouseDown(Button, Shift)) return;
  if (IsScrollKind(hit.HitTest)) {
    if (Button == mbLeft) StartScrolling(hit.HitTest);
  } else if (hit.HitTest != rhtTab && hit.HitTest != rhtApplicationMenu && Button == mbRight) {
    const TPoint p{X, Y};
    // A right press on a free spot of the tab row, or on the quick access toolbar while it sits
    // below the ribbon, opens the customize popup. Presses on a tab reach the same popup through
    // TabClick.
    const bool inTabs = cxGeometry::IsPointInRect(ViewInfo()->TabsViewInfo()->Bounds(), p.X, p.Y);
    const bool inQAT = Ribbon()->IsQuickAccessToolbarAvailable() && ViewInfo()->IsQATBelowRibbon() &&
                       cxGeometry::IsPointInRect(ViewInfo()->QuickAccessToolbarBounds(), p.X, p.Y);
    if (inTabs || inQAT) Ribbon()->ShowCustomizePopup();
  }
  if (Button == mbLeft) {
    // The pressed button is remembered here so that MouseUp can compare it with the button under
    // the release; without that, a release after dragging off would still click.
    TabsAreaButtonsViewInfo()->SetPressedButton(hit.TabAreaButton);
    SetPressedObject(hit.HitTest);
  }
  // Called for hits outside the contexts too, because it also resets FPressedContext; otherwise a
  // context from an earlier press could be activated by a later release.
  ContextMouseDown(Shift.Contains(ssDouble), hit);
}

// With the groups hidden, a double click on a tab may bring them back. With the groups shown, it
// may hide them only on the tab that was active before the double click began, which FSkipDblClick
// tracks.
bool TzqRibbonController::CanMinimizeOnDblClick(const TzqRibbonHitInfo& AHitInfo) {
  if (Ribbon()->IsDesigning() || !Ribbon()->MinimizeOnTabDblClick()) return false;
  return !(Ribbon()->ShowTabGroups() && (FSkipDblClick || AHitInfo.Tab != Ribbon()->ActiveTab()));
}

void TzqRibbonController::TabMouseDown(TMouseButton Button, TShiftState Shift, const TzqRibbonHitInfo& AHitInfo) {
  CloseApplicationMenu();
  TzqRibbonTab* was = Ribbon()->ActiveTab();
  if (Button == mbLeft && Shift.Contains(ssDouble) && CanMinimizeOnDblClick(AHitInfo))
    Ribbon()->SetShowTabGroups(!Ribbon()->ShowTabGroups());
  else
    TabClick(Button, Shift, AHitInfo);
  // True when this press switched tabs. Example: A is active and B is double-clicked. The first
  // press activates B and sets the flag, so the second press, though B is now active, does not
  // minimize; it goes to TabClick, changes nothing and clears the flag again.
  FSkipDblClick = was != Ribbon()->ActiveTab();
}

void TzqRibbonController::TabClick(TMouseButton Button, TShiftState Shift, const TzqRibbonHitInfo& AHitInfo) {
  if (Ribbon()->IsDesigning()) {
    if (!Ribbon()->BarManager()) return;
    Ribbon()->SetActiveTab(AHitInfo.Tab);
    // The tab is selected before the popup opens, since InitDesignPopup offers the delete entry
    // only when the design controller has a selected item.
    if (AHitInfo.Tab) AHitInfo.Tab->SelectionHelper()->ChangeSelection(soExclusive);
    if (Button == mbRight) ShowDesignPopup();
    return;
  }
  if (Button == mbLeft) {
    Ribbon()->SetActiveTab(AHitInfo.Tab);
    // The second press of a double click does not ask for the popup again; the first press has
    // already dealt with it.
    if (!Ribbon()->ShowTabGroups() && !Shift.Contains(ssDouble)) {
      TzqRibbonTabGroupsPopupWindow* popup = Ribbon()->TabGroupsPopupWindow();
      // The click that just closed the popup on this tab does not open it again.
      if (popup == nullptr || !popup->JustClosed()) Ribbon()->ShowTabGroupsPopupWindow();
    }
  } else if (Button == mbRight) {
    Ribbon()->ShowCustomizePopup();
  }
}

bool TzqRibbonController::ApplicationButtonMouseDown(TMouseButton Button, TShiftState Shift) {
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    // A double click on the button closes the form in the rs2007 style alone; in other styles it
    // does nothing.
    if (Ribbon()->Style() == rs2007)
      if (TCustomForm* form = GetParentForm(Ribbon())) form->Close();
    return false;
  }
  if (Button != mbLeft) return false;
  // This makes the button a toggle: a press that closes the open menu must not go on and open it
  // again.
  if (CloseApplicationMenu()) return false;
  return Ribbon()->ApplicationMenuPopup();
}

void TzqRibbonController::ContextMouseDown(bool ADoubleClick, const TzqRibbonHitInfo& AHitInfo) {
  FPressedContext = AHitInfo.Context;
  if (AHitInfo.HitTest != rhtContext) return;
  CloseApplicationMenu();
  if (ADoubleClick) {
    // Forgetting the context here keeps the release that follows the double click from activating
    // it.
    FPressedContext = nullptr;
    // A double click on a context acts like one on a window caption: it switches between maximized
    // and normal, and leaves a minimized form alone.
    if (TCustomForm* form = GetParentForm(Ribbon()); form && form->WindowState() != wsMinimized)
      form->SetWindowState(form->WindowState() == wsMaximized ? wsNormal : wsMaximized);
  } else if (!Ribbon()->ShowTabGroups() && Ribbon()->TabGroupsPopupWindow() == nullptr) {
    // A single press on a context brings hidden groups back in place, unless the tab groups popup
    // window exists.
    Ribbon()->SetShowTabGroups(true);
  }
}

void TzqRibbonController::MouseUp(TMouseButton Button, TShiftState, Integer X, Integer Y) {
  // Scrolling ends with the release of whichever button, even if the pointer has left the scroll
  // button.
  StopScrolling();
  TzqRibbonHitInfo hit;
  HitTest(X, Y, hit);
  if (Button == mbLeft) {
    if (GetCapture() == Ribbon()->Handle()) ReleaseCapture();
    // The pressed button is read first and the pressed state cleared before Click, so code run by
    // the click finds nothing pressed. The click needs the release on the same button, and the
    // button enabled.
    TzqRibbonTabsAreaButtonViewInfo* pressed = TabsAreaButtonsViewInfo()->PressedButton();
    TabsAreaButtonsViewInfo()->SetPressedButton(nullptr);
    SetPressedObject(rhtNone);
    if (pressed && pressed == hit.TabAreaButton && pressed->Enabled()) pressed->Click();
  }
  if (FPressedContext && hit.HitTest == rhtContext && hit.Context == FPressedContext) {
    // The field is cleared before Activate for the same reason: code run by the activation sees no
    // pending press.
    TzqRibbonContext* context = FPressedContext;
    FPressedContext = nullptr;
    context->Activate(true);
  }
}

// Hot tracking needs a usable bar manager, run time, no scrolling in progress and an active
// window. The tab groups popup counts as active in its own right, since the main form is not the
// active window while the popup is.
bool TzqRibbonController::IsHotTrackingLocked() {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon->IsBarManagerAvailable() || ribbon->IsDesigning() || FScrollKind != rhtNone) return true;
  TzqRibbonTabGroupsPopupWindow* popup = ribbon->TabGroupsPopupWindow();
  const bool active = cxContainer::IsFormActive(ribbon->BarManager()->MainForm()) ||
                      (popup && popup->HandleAllocated() && GetActiveWindow() == popup->Handle());
  return !active || TCustomzqBarControl::IsOtherPopupActive(nullptr, false);
}

void TzqRibbonController::MouseMove(TShiftState, Integer X, Integer Y) {
  TzqRibbonHitInfo hit;
  HitTest(X, Y, hit);
  // The application button follows the pointer even while hot tracking is locked, so this stands
  // before the check.
  ApplicationButtonViewInfo()->SetIsHot(hit.HitTest == rhtApplicationMenu);
  if (IsHotTrackingLocked()) return;
  TabsAreaButtonsViewInfo()->SetHotButton(hit.TabAreaButton);
  Ribbon()->SetHighlightedTab(hit.Tab);
  SetHotObject(hit.HitTest);
  UpdateHint(hit);
}

void TzqRibbonController::MouseLeave() {
  // HideHint works on the bar manager's hint, so it is called only when the last target was a kind
  // this controller shows hints for.
  if (IsHintableHitTest(FHintInfo.HitTest)) CancelHint();
  ApplicationButtonViewInfo()->SetIsHot(false);
  TabsAreaButtonsViewInfo()->SetHotButton(nullptr);
  Ribbon()->SetHighlightedTab(nullptr);
  SetHotObject(rhtNone);
}

void TzqRibbonController::CancelMode() {
  Ribbon()->SetHighlightedTab(nullptr);
  // The mouse-up that normally ends scrolling may not arrive after the mode is cancelled, and the
  // timer would keep stepping.
  StopScrolling();
  CancelHint();
}

void TzqRibbonController::KeyDown(WORD&, TShiftState) { HideHint(); }

// ---- hot and pressed objects -------------------------------------------------------------------

void TzqRibbonController::SetHotObject(TzqRibbonHitTest Value) {
  if (FHotObject == Value) return;
  const TzqRibbonHitTest old = FHotObject;
  // The field changes before the helpers and the repaint, so whatever reads the hot object from
  // then on gets the new one. Old and new are both invalidated because both change their look.
  FHotObject = Value;
  // Every fading helper hears of the change; its own kinds fade.
  TzqCustomRibbon* ribbon = Ribbon();
  for (Integer i = 0; i < ribbon->FadingHelperCount(); ++i)
    if (auto* helper = dynamic_cast<TzqRibbonElementCustomFadingHelper*>(ribbon->GetFadingHelper(i)))
      helper->UpdateHotObject(old, Value);
  InvalidateObject(old);
  InvalidateObject(Value);
}

void TzqRibbonController::SetScrollKind(TzqRibbonHitTest Value) {
  if (FScrollKind == Value) return;
  const TzqRibbonHitTest old = FScrollKind;
  FScrollKind = Value;
  InvalidateObject(old);
  InvalidateObject(Value);
}

void TzqRibbonController::SetPressedObject(TzqRibbonHitTest Value) {
  if (FPressedObject == Value) return;
  const TzqRibbonHitTest old = FPressedObject;
  FPressedObject = Value;
  // Capture lets the ribbon receive the release even outside its window; MouseUp gives it back.
  // The test depends on the enumeration's order: only kinds placed after rhtApplicationMenu
  // capture, so the application button does not.
  if (Value > rhtApplicationMenu && Ribbon()->HandleAllocated()) SetCapture(Ribbon()->Handle());
  InvalidateObject(old);
  InvalidateObject(Value);
}

// Only the scroll buttons and the kinds from rhtHelpButton to rhtMDICloseButton are repainted from
// here; for other kinds the call does nothing.
void TzqRibbonController::InvalidateObject(TzqRibbonHitTest AKind) {
  if (!Ribbon()->HandleAllocated()) return;
  if (IsScrollKind(AKind)) {
    zqRibbonGroupsSite::InvalidateScrollButtons(Ribbon());
  } else if (AKind >= rhtHelpButton && AKind <= rhtMDICloseButton) {
    TabsAreaButtonsViewInfo()->Invalidate();
  }
}

// ---- scrolling ---------------------------------------------------------------------------------

void TzqRibbonController::StartScrolling(TzqRibbonHitTest AKind) {
  if (!IsScrollKind(AKind)) return;
  // The kind must be set before ScrollStep, which reads it to choose the direction. The interval
  // is set back to the long delay because an earlier run leaves it at the short one.
  SetScrollKind(AKind);
  FScrollTimer->SetInterval(ScrollFirstDelay);
  ScrollStep(true);
  FScrollTimer->SetEnabled(true);
}

void TzqRibbonController::StopScrolling() {
  FScrollTimer->SetEnabled(false);
  // Clearing the kind also lifts the lock that IsHotTrackingLocked puts on hot tracking during
  // scrolling.
  SetScrollKind(rhtNone);
}

void TzqRibbonController::ScrollTimerHandler(TObject*) {
  FScrollTimer->SetInterval(ScrollRepeatDelay);
  // A timer tick carries no mouse position, so the cursor is read afresh and hit-tested on each
  // tick.
  const TPoint p = CursorInRibbon(Ribbon());
  TzqRibbonHitInfo hit;
  HitTest(p.X, p.Y, hit);
  // Off the button the timer runs on; back on it stepping resumes.
  if (hit.HitTest == FScrollKind) ScrollStep(false);
}

void TzqRibbonController::ScrollStep(bool AFirst) {
  // The elements move under a resting pointer, so the hint would belong to something no longer
  // there.
  CancelHint();
  TzqRibbonTabsViewInfo* tabs = ViewInfo()->TabsViewInfo();
  // The step applies to the tab row: from position 40, holding the left button gives 26, then 23,
  // then 20. Groups receive just a direction, and the active tab decides how far they move.
  const Integer step = AFirst ? TabScrollFirstStep : TabScrollStep;
  switch (FScrollKind) {
    case rhtTabScrollLeft: tabs->SetScrollPosition(tabs->ScrollPosition() - step); break;
    case rhtTabScrollRight: tabs->SetScrollPosition(tabs->ScrollPosition() + step); break;
    case rhtGroupScrollLeft:
    case rhtGroupScrollRight:
      if (TzqRibbonTab* tab = Ribbon()->ActiveTab()) tab->ScrollGroups(FScrollKind == rhtGroupScrollRight);
      break;
    default: break;
  }
}

// ---- wheel -------------------------------------------------------------------------------------

bool TzqRibbonController::CanSwitchTabsByWheel() {
  if (!Ribbon()->AreGroupsVisible() || Ribbon()->IsPopupGroupsMode()) return false;
  // The current bar control comes as an untyped pointer, so it is checked to be live before a
  // member is called on it.
  auto* bar = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  if (bar && !zqBar::IsLiveBarControl(bar)) bar = nullptr;
  // A collapsed group's drop-down keeps the wheel for itself.
  if (bar && bar->IsPopupBar()) return false;
  return !TCustomzqBarControl::IsOtherPopupActive(bar, false);
}

// Rolling down goes to the next tab and up to the previous one, stopping at the ends. False means
// no switch was tried; true is returned even when an OnTabChanging handler refuses the change, as
// SetActiveTab reports nothing back.
bool TzqRibbonController::MouseWheelDown(TShiftState, const TPoint&) {
  TzqRibbonTab* tab = NextTab(Ribbon()->ActiveTab());
  if (!tab || !CanSwitchTabsByWheel()) return false;
  Ribbon()->SetActiveTab(tab);
  return true;
}

bool TzqRibbonController::MouseWheelUp(TShiftState, const TPoint&) {
  TzqRibbonTab* tab = PrevTab(Ribbon()->ActiveTab());
  if (!tab || !CanSwitchTabsByWheel()) return false;
  Ribbon()->SetActiveTab(tab);
  return true;
}

// ---- hints -------------------------------------------------------------------------------------

bool TzqRibbonController::IsHintableHitTest(TzqRibbonHitTest AHitTest) {
  switch (AHitTest) {
    case rhtTab:
    case rhtApplicationMenu:
    case rhtContext:
    case rhtHelpButton:
    case rhtMDIMinimizeButton:
    case rhtMDIRestoreButton:
    case rhtMDICloseButton: return true;
    default: return false;
  }
}

// The tab and context checks read FHintInfo, so the argument must be the kind stored there, as
// DoHint passes it. The MDI buttons need no further condition, their texts being fixed resource
// strings.
bool TzqRibbonController::NeedShowHint(TzqRibbonHitTest AHitTest) {
  if (!IsHintableHitTest(AHitTest)) return false;
  switch (AHitTest) {
    case rhtTab: return FHintInfo.Tab && ViewInfo()->TabsViewInfo()->NeedShowHint();
    case rhtApplicationMenu: return ApplicationButton()->ScreenTip() && !IsApplicationMenuActive();
    case rhtContext: return FHintInfo.Context && ViewInfo()->ContextsViewInfo()->NeedShowHint(FHintInfo.Context);
    case rhtHelpButton: return Ribbon()->HelpButtonScreenTip() != nullptr;
    default: return true;
  }
}

void TzqRibbonController::UpdateHint(const TzqRibbonHitInfo& AHitInfo) {
  if (Ribbon()->IsUpdateLocked() || !Ribbon()->IsBarManagerAvailable()) return;
  // Moves within one element end here and do not restart its hint, while going from one tab to
  // another passes because the tab differs.
  if (AHitInfo.HitTest == FHintInfo.HitTest && AHitInfo.Tab == FHintInfo.Tab && AHitInfo.Context == FHintInfo.Context)
    return;
  // Has to be read before FHintInfo is overwritten: it tells whether a hint for the previous
  // target may need hiding.
  const bool wasHintable = IsHintableHitTest(FHintInfo.HitTest);
  FHintInfo = AHitInfo;
  if (IsHintableHitTest(AHitInfo.HitTest))
    Ribbon()->BarManager()->ActivateHint(true, String(), this);
  else if (wasHintable)
    HideHint();
}

// Unlike HideHint, this also forgets the target, so the next mouse move over the same element can
// raise its hint again. The ribbon's Changed calls it before a new layout, unless
// FLockedCancelHint is set.
void TzqRibbonController::CancelHint() {
  FHintInfo.HitTest = rhtNone;
  FHintInfo.Tab = nullptr;
  HideHint();
}

void TzqRibbonController::HideHint() {
  if (Ribbon()->IsBarManagerAvailable()) Ribbon()->BarManager()->HideHint();
}

// Supplies the text that UpdateHint left empty when it activated the hint. The outputs are reset
// first, so a false result leaves them empty. For the application and help buttons a tip with no
// band text still gives true, with an empty text.
bool TzqRibbonController::DoHint(bool& ANeedDeactivate, String& AHintText, String& AShortCut) {
  ANeedDeactivate = false;
  AHintText.clear();
  AShortCut.clear();
  if (!NeedShowHint(FHintInfo.HitTest)) return false;
  switch (FHintInfo.HitTest) {
    case rhtTab: AHintText = FHintInfo.Tab->Caption(); break;
    case rhtApplicationMenu: AHintText = FirstBandText(ApplicationButton()->ScreenTip()); break;
    case rhtContext: AHintText = FHintInfo.Context->Caption(); break;
    case rhtHelpButton: AHintText = FirstBandText(Ribbon()->HelpButtonScreenTip()); break;
    case rhtMDIMinimizeButton: AHintText = ResolveResourceString(&zqSBAR_MDIMINIMIZE); break;
    case rhtMDIRestoreButton: AHintText = ResolveResourceString(&zqSBAR_MDIRESTORE); break;
    case rhtMDICloseButton: AHintText = ResolveResourceString(&zqSBAR_MDICLOSE); break;
    default: break;
  }
  return true;
}

TObject* TzqRibbonController::CreateHintViewInfo(const String& AHintText, const String& AShortCut) {
  // Only the application and help buttons have a screen tip to pass on; for other targets the tip
  // is null and the hint is built from the text.
  TzqScreenTip* tip = nullptr;
  if (FHintInfo.HitTest == rhtApplicationMenu) tip = ApplicationButton()->ScreenTip();
  if (FHintInfo.HitTest == rhtHelpButton) tip = Ribbon()->HelpButtonScreenTip();
  TzqBarManager* manager = Ribbon()->IsBarManagerAvailable() ? Ribbon()->BarManager() : nullptr;
  return zqBar::CreateBarHintViewInfo(manager, AHintText, AShortCut, tip, Ribbon()->GroupsPainter());
}

TPoint TzqRibbonController::GetHintPosition(const TPoint& ACursorPos, Integer AHeight) {
  if (FHintInfo.HitTest != rhtApplicationMenu || !Ribbon()->HandleAllocated())
    return TPoint{ACursorPos.X, ACursorPos.Y + 20};
  const TRect b = ApplicationButtonViewInfo()->Bounds();
  POINT p{b.Left, b.Bottom};
  ClientToScreen(Ribbon()->Handle(), &p);
  const TRect work = cxControls::GetWorkAreaAtPoint(TPoint{p.X, p.Y});
  // The hint goes under the application button if it fits in the work area, otherwise above the
  // ribbon. With the work area ending at 1040 and the button at 1000, a height of 40 still fits; a
  // height of 60 does not, and with the ribbon's top at 946 the hint starts at 886.
  if (work.Bottom - p.Y >= AHeight) return TPoint{p.X, p.Y};
  POINT top{0, 0};
  ClientToScreen(Ribbon()->Handle(), &top);
  return TPoint{p.X, top.Y - AHeight};
}

// ---- design time -------------------------------------------------------------------------------

void TzqRibbonController::InitDesignPopup(TzqBarItemLinks* AItemLinks) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (!controller) return;
  const TNotifyEvent click(this, &TzqRibbonController::DesignPopupClick);
  controller->AddInternalItem(AItemLinks, TzqBarButton::StaticClass(), ResolveResourceString(&zqSBAR_RIBBONADDTAB),
                              click, deAddTab);
  if (controller->LastSelectedItem())
    controller->AddInternalItem(AItemLinks, TzqBarButton::StaticClass(), ResolveResourceString(&zqSBAR_RIBBONDELETETAB),
                                click, deDeleteTab);
  controller->AddInternalItem(AItemLinks, TzqBarButton::StaticClass(),
                              ResolveResourceString(&zqSBAR_RIBBONADDEMPTYGROUP), click, deAddEmptyGroup, true);
  controller->AddInternalItem(AItemLinks, TzqBarButton::StaticClass(),
                              ResolveResourceString(&zqSBAR_RIBBONADDGROUPWITHTOOLBAR), click, deAddGroupWithToolbar);
}

void TzqRibbonController::ShowDesignPopup() {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (!controller || !Ribbon()->BarManager()) return;
  controller->ShowCustomCustomizePopup(Ribbon()->BarManager(), Ribbon()->GroupsPainter(), nullptr, nullptr,
                                       [this](TzqBarItemLinks* ALinks) { InitDesignPopup(ALinks); });
}

// The entries share this handler and are told apart by their tag. Both group entries need an
// active tab and add nothing without one.
void TzqRibbonController::DesignPopupClick(TObject* Sender) {
  auto* item = dynamic_cast<TzqBarItem*>(Sender);
  if (!item) return;
  TzqCustomRibbon* ribbon = Ribbon();
  switch (item->Tag()) {
    case deAddTab: ribbon->Tabs()->Add()->SelectionHelper()->ChangeSelection(soExclusive); break;
    case deDeleteTab:
      if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
        controller->DeleteSelectedObjects(true, false);
      break;
    case deAddEmptyGroup:
      if (ribbon->ActiveTab()) zqRibbonGroupBar::DesignAddEmptyGroup(ribbon->ActiveTab());
      break;
    default:
      if (ribbon->ActiveTab()) zqRibbonGroupBar::DesignAddGroupWithToolbar(ribbon->ActiveTab());
      break;
  }
  ribbon->SetDesignerModified();
}

// ---- the mouse-wheel hook ----------------------------------------------------------------------

namespace zqRibbonController {
namespace {
// A flag, not a counter: repeated installs set one hook, and a single RemoveMouseWheelHook takes
// it away.
bool GMouseWheelHookInstalled = false;
}  // namespace

void InstallMouseWheelHook() {
  // The hook procedure reads mouseData from MOUSEHOOKSTRUCTEX, which Windows provides from Windows
  // 2000 on.
  if (GMouseWheelHookInstalled || !zqCore::IsWin2KOrLater) return;
  zqHooks::SetHookProc(htMouse, RibbonMouseHookProc);
  GMouseWheelHookInstalled = true;
}

bool IsMouseWheelHookInstalled() { return GMouseWheelHookInstalled; }

void RemoveMouseWheelHook() {
  if (!GMouseWheelHookInstalled) return;
  GMouseWheelHookInstalled = false;
  zqHooks::ReleaseHookProc(RibbonMouseHookProc);
}

IzqRibbonMouseWheelReceiver* FindMouseWheelReceiver(HWND AWnd) {
  for (HWND wnd = AWnd; wnd;) {
    if (auto* receiver = dynamic_cast<IzqRibbonMouseWheelReceiver*>(FindControl(wnd))) return receiver;
    // The climb ends at the first window that is not a child: for a top-level popup GetParent
    // returns the owner, and the search would carry on into a different window.
    if ((GetWindowLong(wnd, GWL_STYLE) & WS_CHILD) == 0) break;
    wnd = GetParent(wnd);
  }
  return nullptr;
}

void RibbonMouseHookProc(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult) {
  // Win32 requires a hook to leave negative codes alone. For a mouse hook wParam is the message
  // identifier, so everything but the wheel passes untouched.
  if (ACode < 0 || wParam != WM_MOUSEWHEEL || !GetSystemMetrics(SM_MOUSEWHEELPRESENT)) return;
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
  // The high word is a signed amount: 0xFF88 reads as 65416 unsigned, but as -120, one notch down,
  // after the cast.
  const int16_t delta = int16_t(HIWORD(info->mouseData));
  switch (zqBar::GetMouseWheelTargetKind()) {
    case 1: {
      auto* bar = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
      if (!bar || !bar->HandleAllocated()) return;
      POINT p{};
      GetCursorPos(&p);
      // Rebuilds the wheel message's wParam, with the amount in the high word and the key flags in
      // the low one. Going through uint16_t keeps a negative amount from spreading its sign into
      // the upper half of a 64-bit value: -120 becomes 0xFF880000.
      const WPARAM w = (WPARAM(uint16_t(delta)) << 16) |
                       WPARAM(cxControls::ShiftStateToMouseKeys(cxContainer::GetKeyboardShiftState()));
      SendMessage(bar->Handle(), WM_MOUSEWHEEL, w, MAKELPARAM(p.X, p.Y));
      // A nonzero hook result keeps the original message from its target window, so the wheel is
      // not handled twice.
      AHookResult = 1;
      return;
    }
    case 3: {
      POINT p{};
      GetCursorPos(&p);
      IzqRibbonMouseWheelReceiver* receiver = FindMouseWheelReceiver(WindowFromPoint(p));
      // The result is set only if the receiver took the wheel. Otherwise it is left as it was and
      // the message can go on to the window it was meant for.
      if (receiver && receiver->CanProcessMouseWheel() &&
          receiver->DoMouseWheel(cxContainer::GetKeyboardShiftState(), delta, TPoint{-1, -1}))
        AHookResult = 1;
      return;
    }
    default: return;
  }
}
}  // namespace zqRibbonController
