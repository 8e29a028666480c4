/*
 * Opens, lays out, paints and closes the popup that hangs from a quick access toolbar's mark.
 * InitPopup binds it to its parent bar, and the ribbon, the painter and the fit test all come from
 * that parent. AllItemsFit chooses between the two modes, and Popup, layout, shadow and the
 * customize control's CloseUp each ask it afresh instead of storing the answer. Closing runs
 * through the customize control and the bar, which settle the mark's state and selection
 * afterwards. Both hold an object link to the toolbar, because it may be gone once the inherited
 * CloseUp returns.
 */
#include "ui/ribbon/zqRibbonQuickAccessPopup.h"

#include <climits>

#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonAccessibility.h"

QV_CLASS_IMPL(TzqRibbonQuickAccessPopupPainter, TzqRibbonQuickAccessPainter)
QV_CLASS_IMPL(TzqRibbonQuickAccessPopupBarControl, TzqRibbonQuickAccessBarControl)
QV_CLASS_IMPL(TzqRibbonQuickAccessPopupSubItemControl, TzqBarSubItemControl)
QV_CLASS_IMPL(TzqRibbonQuickAccessPopupSubMenuControl, TzqBarSubMenuControl)
QV_CLASS_IMPL(TzqRibbonQuickAccessPopupSubItemButtonControl, TzqBarButtonControl)

namespace zqRibbonQuickAccessPopup {

// Skin identifiers and states of the customize arrow.
constexpr Integer SmallButtonPart = 3;
constexpr Integer MarkArrowPart = 336;
// The arrow part numbers its highlighted state differently from the button part (2 against 3), so
// DrawPopupSubItemButton has to translate it.
constexpr Integer ArrowHot = 2;
constexpr Integer StateHighlighted = 3;
constexpr Integer StateDroppedDown = 4;

// Without a navigation controller this counts as not navigating, so Popup treats the opening as
// done by mouse.
bool KeyboardNavigating() {
  TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
  return nav && nav->NavigationMode();
}

void RegisterItemControls() {
  // Never offered in the customization dialog: they exist only inside the drop-down.
  zqBar::RegisterBarItemClass(TzqRibbonQuickAccessPopupSubItem::StaticClass(),
                              TzqRibbonQuickAccessPopupSubItemControl::StaticClass(), false);
  zqBar::RegisterBarItemClass(TzqRibbonQuickAccessPopupSubItemButton::StaticClass(),
                              TzqRibbonQuickAccessPopupSubItemButtonControl::StaticClass(), false);
}

void UnregisterItemControls() {
  zqBar::UnregisterBarItemClass(TzqRibbonQuickAccessPopupSubItemButton::StaticClass());
  zqBar::UnregisterBarItemClass(TzqRibbonQuickAccessPopupSubItem::StaticClass());
}

}  // namespace zqRibbonQuickAccessPopup

// ---- painter ----------------------------------------------------------------------------------

void TzqRibbonQuickAccessPopupPainter::BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) {
  TzqCustomRibbon* ribbon = Ribbon();
  TcxCanvas* canvas = ACanvas;
  // Without a ribbon or a colour scheme nothing is painted, not even a plain fill.
  if (ribbon == nullptr || ribbon->ColorScheme() == nullptr || canvas == nullptr) return;
  ribbon->ColorScheme()->DrawQuickAccessToolbarPopup(canvas->Handle(), ABarControl->ClientRect());
}

void TzqRibbonQuickAccessPopupPainter::DrawPopupSubItemButton(HDC DC, const TRect& R, Integer AState) {
  using namespace zqRibbonQuickAccessPopup;
  IzqSkin* skin = Skin();
  if (skin == nullptr) return;
  // The normal state has no button face, only the arrow. State 3 draws the face in 3 and the arrow
  // in 2; state 4 draws both in 4.
  if (AState != 0) skin->DrawPart(DC, R, SmallButtonPart, AState);
  skin->DrawPart(DC, R, MarkArrowPart, AState == StateHighlighted ? ArrowHot : AState);
}

// ---- the drop-down ----------------------------------------------------------------------------

TzqRibbonQuickAccessPopupBarControl::TzqRibbonQuickAccessPopupBarControl(TComponent* AOwner)
    : TzqRibbonQuickAccessBarControl(AOwner) {}

TzqRibbonQuickAccessPopupBarControl::~TzqRibbonQuickAccessPopupBarControl() {
  // Inactive before the painter goes: leaving menu mode still paints.
  if (IsActive()) SetIsActive(false);
  // The window goes while FPainter still exists, so anything that asks GetPainter during
  // destruction still gets the popup's own painter. Left to the base destructor, this would run
  // when the overrides of this class no longer apply.
  DestroyHandle();
  FPainter.reset();
}

TzqRibbonQuickAccessBarControl* TzqRibbonQuickAccessPopupBarControl::ParentToolbar() const {
  TCustomzqBarControl* parent = ParentBar();
  // Liveness is tested before the cast, since dynamic_cast on a freed object is undefined. The
  // result is null for a missing, dead or different kind of parent, so callers must check it.
  return parent && zqBar::IsLiveBarControl(parent) ? dynamic_cast<TzqRibbonQuickAccessBarControl*>(parent) : nullptr;
}

void TzqRibbonQuickAccessPopupBarControl::InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) {
  TzqRibbonQuickAccessBarControl::InitPopup(AParentBar, AMasterBar);
  // GetRibbon works through the parent bar, so the painter is created only after the inherited
  // call has received AParentBar. Until then GetPainter falls back to the inherited painter.
  FPainter = std::make_unique<TzqRibbonQuickAccessPopupPainter>(GetRibbon());
  SetDoubleBuffered(true);
}

TzqCustomRibbon* TzqRibbonQuickAccessPopupBarControl::GetRibbon() {
  TzqRibbonQuickAccessBarControl* parent = ParentToolbar();
  return parent ? parent->GetRibbon() : nullptr;
}

TzqBarPainter* TzqRibbonQuickAccessPopupBarControl::GetPainter() {
  return FPainter ? FPainter.get() : TzqRibbonQuickAccessBarControl::GetPainter();
}

bool TzqRibbonQuickAccessPopupBarControl::AllItemsFit() {
  TzqRibbonQuickAccessBarControl* parent = ParentToolbar();
  TzqBarItemLinks* links = parent ? parent->ItemLinks() : nullptr;
  if (links == nullptr) return true;
  // These are the parent toolbar's links, not the popup's own. A link fails when it has no visible
  // index, or when its control was given an empty rectangle; a link without a control is judged by
  // its index alone. With five links of which the third has width 0, the loop returns false at i =
  // 2.
  for (Integer i = 0; i < links->CanVisibleItemCount(); ++i) {
    TzqBarItemLink* link = links->CanVisibleItems(i);
    if (link->VisibleIndex() < 0) return false;
    if (link->Control() && (link->ItemRect().Width() <= 0 || link->ItemRect().Height() <= 0)) return false;
  }
  return true;
}

TzqRibbonQuickAccessPopupSubItemControl* TzqRibbonQuickAccessPopupBarControl::CustomizeItemControl() {
  TzqBarItemLinks* links = ItemLinks();
  // Relies on the customize item being the last link of the row. Anything appended after it would
  // make this return null, and Popup would then open no menu.
  TzqBarItemLink* last = links && links->Count() > 0 ? links->Items(links->Count() - 1) : nullptr;
  return last ? dynamic_cast<TzqRibbonQuickAccessPopupSubItemControl*>(last->Control()) : nullptr;
}

bool TzqRibbonQuickAccessPopupBarControl::HasShadow() {
  return !AllItemsFit() && TzqRibbonQuickAccessBarControl::HasShadow();
}

TSize TzqRibbonQuickAccessPopupBarControl::GetMinPopupSize() { return CalcBarSizeForWidth(INT_MAX); }

void TzqRibbonQuickAccessPopupBarControl::Popup(const TRect& AOwnerRect) {
  PopupEx(AOwnerRect, xdLeft);
  // The inherited popup comes first because the steps below need a window handle. On success the
  // system owns the region passed to SetWindowRgn, so it must not be deleted here.
  if (!HandleAllocated() || !AllItemsFit()) return;
  // Nothing to show but the customize menu: the window stays, unseen and untouchable,
  // and its arrow sits over the mark so that the menu drops from there.
  SetWindowRgn(Handle(), CreateRectRgn(0, 0, 0, 0), TRUE);
  PlaceCustomizeItemOverMark();
  TzqRibbonQuickAccessPopupSubItemControl* control = CustomizeItemControl();
  if (control == nullptr) return;
  // Selected as a press would select it, so that the menu's Esc finds its opener.
  const bool byMouse = !zqRibbonQuickAccessPopup::KeyboardNavigating();
  control->SetSelectedByMouse(byMouse);
  SetSelectedItemControl(control);
  control->Activate(byMouse);
}

void TzqRibbonQuickAccessPopupBarControl::CloseUp() {
  // Read before the inherited call, which may change the state and the reason.
  const bool escape = State().Contains(bsHideAll) && CloseUpReason() == bcrEscape;
  TzqRibbonQuickAccessBarControl* toolbar = ParentToolbar();
  TcxObjectLink* alive = toolbar ? CreateObjectLink(toolbar) : nullptr;
  auto release = ScopeExit([&] {
    if (alive) DestroyObjectLink(alive);
  });
  TzqRibbonQuickAccessBarControl::CloseUp();
  // Either there was no toolbar to begin with, or it was destroyed while the popup closed; its
  // mark must not be touched in both cases.
  if (alive == nullptr || alive->Ref == nullptr) return;
  if (auto* mark = dynamic_cast<TzqRibbonQuickAccessBarControlMarkAccessibilityHelper*>(
          zqRibbon::BarHelperOf(toolbar->MarkIAccessibilityHelper())))
    mark->CloseUpHandler(escape ? bcrEscape : bcrUnknown);
}

void TzqRibbonQuickAccessPopupBarControl::CalcItemsLayout() {
  TzqRibbonQuickAccessBarControl::CalcItemsLayout();
  // The inherited layout has just put the arrow at its place in the row, so the move over the mark
  // has to come after it, at every layout.
  if (AllItemsFit()) PlaceCustomizeItemOverMark();
}

void TzqRibbonQuickAccessPopupBarControl::PlaceCustomizeItemOverMark() {
  TzqRibbonQuickAccessBarControl* parent = ParentToolbar();
  TzqBarItemLinks* links = ItemLinks();
  TzqBarItemLink* last = links && links->Count() > 0 ? links->Items(links->Count() - 1) : nullptr;
  if (parent == nullptr || last == nullptr || !HandleAllocated() || !parent->HandleAllocated()) return;
  const TRect mark = parent->MarkScreenRect();
  // The rectangle is in the popup's client coordinates and may lie outside its client area. With
  // the mark at screen (500, 20), sized 12 by 22, and the client origin at (490, 45), it becomes
  // (10, -25, 22, -3).
  const TPoint at = ScreenToClient(TPoint{mark.Left, mark.Top});
  last->SetItemRect(TRect{at.X, at.Y, at.X + mark.Width(), at.Y + mark.Height()});
}

// ---- the customize arrow and its menu ---------------------------------------------------------

Integer TzqRibbonQuickAccessPopupSubItemControl::WidthInParent() {
  auto* painter = dynamic_cast<TzqRibbonQuickAccessPainter*>(GetPainter());
  return painter ? painter->MarkArrowWidth() : TzqBarSubItemControl::WidthInParent();
}

void TzqRibbonQuickAccessPopupSubItemControl::PaintControl(const TRect& R, TzqBarPaintType APaintType) {
  using namespace zqRibbonQuickAccessPopup;
  auto* painter = dynamic_cast<TzqRibbonQuickAccessPopupPainter*>(GetPainter());
  TzqBarButtonLikeControlDrawParams* p = ButtonDrawParams();
  if (painter == nullptr || p == nullptr || p->Canvas == nullptr) {
    TzqBarSubItemControl::PaintControl(R, APaintType);
    return;
  }
  // Dropped down wins over highlighted, so the arrow keeps its pressed look while the menu is
  // open, even under the mouse.
  const Integer state = IsDroppedDown() ? StateDroppedDown : IsHighlighted() ? StateHighlighted : 0;
  painter->DrawPopupSubItemButton(p->Canvas->Handle(), R, state);
}

void TzqRibbonQuickAccessPopupSubItemControl::CloseUp(bool AHideMenu) {
  TzqBarSubMenuControl* menu = SubMenu();
  // The reason, the toolbar and the fit result are all collected before the inherited CloseUp,
  // after which the menu and the popup may no longer exist. From there on only the toolbar is
  // used, and only while its link still holds.
  const TzqBarCloseUpReason reason = menu ? menu->CloseUpReason() : bcrUnknown;
  auto* popup = dynamic_cast<TzqRibbonQuickAccessPopupBarControl*>(FParent);
  TzqRibbonQuickAccessBarControl* toolbar = popup ? popup->ParentToolbar() : nullptr;
  TcxObjectLink* alive = CreateObjectLink(toolbar);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  const bool invisible = popup && popup->AllItemsFit();
  TzqBarSubItemControl::CloseUp(AHideMenu);
  if (toolbar == nullptr || alive->Ref == nullptr) return;
  TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
  IzqBarAccessibilityHelper* mark = toolbar->MarkIAccessibilityHelper();
  if (reason == bcrEscape && invisible) {
    // The drop-down has nothing else to show: Esc ends it as a whole.
    toolbar->SetMarkState(msNone);
    // In keyboard navigation the selection moves to the mark, so the user can carry on from where
    // the menu was opened.
    if (nav && nav->NavigationMode() && mark) nav->ChangeSelectedObject(false, mark);
  } else if (nav && mark && nav->AssignedSelectedObject() == mark) {
    nav->UnselectAssignedSelectedObject();
  }
}

TObject* TzqRibbonQuickAccessPopupSubItem::CreateSubMenuWindow() {
  TzqBarItemLink* current = CurItemLink();
  // The manager of the link being opened is preferred; the item's own serves when there is no
  // current link or it has no manager.
  TzqBarManager* manager = current && current->BarManager() ? current->BarManager() : BarManager();
  auto* menu = new TzqRibbonQuickAccessPopupSubMenuControl(manager);
  if (current)
    if (auto* parent = dynamic_cast<TCustomzqBarControl*>(current->BarControl())) menu->SetParentBar(parent);
  return menu;
}
