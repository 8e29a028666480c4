// The accessibility helpers of the ribbon's objects: the tree keyboard
// navigation walks, the arrow, Tab and Enter keys, key tips and key-tip levels.
#include "ui/ribbon/zqRibbonAccessibility.h"

#include <algorithm>

#include "framework/Forms.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"
#include "ui/ribbon/zqRibbonTabGroupsPopup.h"

namespace zqRibbonAccessibilityImpl {

// Callers in this unit test the answer for null before using it, so a helper can be asked while
// there is no navigation controller.
TzqBarNavigationController* Navigation() { return zqBar::NavigationControllerInstance(); }

// The handle is tested before it is read, because reading Handle of a VCL control creates its
// window. IsWindowVisible also answers false when a parent window is hidden, so a shown control on
// a hidden form counts as not visible.
bool IsVisibleWindow(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

TzqBarAccessibilityHelper* HelperOf(TObject* AObject) {
  return zqRibbon::BarHelperOf(zqBar::QueryBarAccessibilityHelper(AObject));
}

bool IsArrowAcross(TcxAccessibilityNavigationDirection ADirection) {
  return ADirection == andLeft || ADirection == andRight;
}

}  // namespace zqRibbonAccessibilityImpl

// ---- routines ----------------------------------------------------------------------------------

namespace zqRibbon {

// Null passes straight through, which lets the lookups below be chained without a test at each
// step: a missing object simply ends as a null helper.
TzqBarAccessibilityHelper* BarHelperOf(IzqBarAccessibilityHelper* AHelper) {
  return AHelper ? AHelper->GetBarHelper() : nullptr;
}

// With nothing selectable under AHelper, or a null AHelper, the current selection is dropped
// without a successor instead of staying on an object the user has left. Without a controller the
// call does nothing.
void SelectFirstSelectableObject(TzqBarAccessibilityHelper* AHelper) {
  TzqBarNavigationController* navigation = zqRibbonAccessibilityImpl::Navigation();
  if (!navigation) return;
  TzqBarAccessibilityHelper* object = AHelper ? AHelper->GetFirstSelectableObject() : nullptr;
  if (object) {
    navigation->ChangeSelectedObject(false, object);
  } else if (IzqBarAccessibilityHelper* selected = navigation->SelectedObject()) {
    selected->ClearSelectedObject(nullptr);
  }
}

// Finds where keyboard navigation starts for a window. The answer is null when the window has no
// ribbon, when the ribbon is hidden or not on screen, or when it shows neither tab headers nor
// groups.
IzqBarAccessibilityHelper* GetRibbonRootAccessibilityHelper(HWND AWnd) {
  TzqCustomRibbon* ribbon = FindRibbonOfWindow(AWnd);
  if (!ribbon || !zqRibbonAccessibilityImpl::IsVisibleWindow(ribbon) || ribbon->Hidden() ||
      !(ribbon->ShowTabHeaders() || ribbon->ShowTabGroups()))
    return nullptr;
  // While the application menu is open its tree takes the place of the ribbon's. If the menu
  // yields no helper, control falls through to the ribbon's own helper below.
  if (ribbon->IsApplicationMenuActive())
    if (IzqRibbonApplicationMenu* menu = ribbon->ApplicationButton()->IMenu()) {
      // The menu answers its helper, or an object that offers one.
      TObject* object = menu->GetRootAccessibilityHelper();
      // The cast also yields null for a null object, so the query that follows covers both an
      // object of another class and no object at all.
      IzqBarAccessibilityHelper* root = dynamic_cast<IzqBarAccessibilityHelper*>(object);
      if (!root) root = zqBar::QueryBarAccessibilityHelper(object);
      if (root) return root;
    }
  return ribbon->IAccessibilityHelper();
}

}  // namespace zqRibbon

// ---- the objects' helpers ----------------------------------------------------------------------

IzqBarAccessibilityHelper* TzqCustomRibbon::IAccessibilityHelper() {
  // The helper is made at the first request and reused after that. Once destruction has begun no
  // new one is made, so the answer can be null; an existing one is still handed out.
  if (!FIAccessibilityHelper && !IsDestroying()) FIAccessibilityHelper = NewAccessibilityHelper();
  return FIAccessibilityHelper;
}

TzqBarAccessibilityHelper* TzqCustomRibbon::NewAccessibilityHelper() { return new TzqRibbonAccessibilityHelper(this); }

IzqBarAccessibilityHelper* TzqCustomRibbon::GetApplicationButtonAccessibilityHelper() {
  return FApplicationButton ? FApplicationButton->IAccessibilityHelper() : nullptr;
}

IzqBarAccessibilityHelper* TzqCustomRibbon::GetTabsAccessibilityHelper() {
  return FTabs ? FTabs->IAccessibilityHelper() : nullptr;
}

// Null as long as the toolbar has no bar control. The ribbon helper's child count and the tab's Up
// key both depend on this answer to tell whether there is a quick access toolbar to go to.
IzqBarAccessibilityHelper* TzqCustomRibbon::GetQuickAccessToolbarAccessibilityHelper() {
  TzqBar* toolbar = FQuickAccessToolbar ? FQuickAccessToolbar->Toolbar() : nullptr;
  TzqBarControl* control = toolbar ? toolbar->BarControl() : nullptr;
  return control ? control->IAccessibilityHelper() : nullptr;
}

// Each entry holds one reference taken by UpdateHorizontalNavigationList. The references must be
// released before the list is emptied, or the helpers would never be freed.
void TzqCustomRibbon::ClearHorizontalNavigationList() {
  for (TzqBarAccessibilityHelper* helper : FHorizontalNavigationList) helper->Release();
  FHorizontalNavigationList.clear();
}

// Rebuilds the row that Left and Right walk: tabs first, then the tabs area buttons, then the
// application button. With 3 selectable tabs and 2 selectable buttons the application button has
// index 5. The order of the add calls is the order the user sees, so moving one changes the arrow
// keys.
void TzqCustomRibbon::UpdateHorizontalNavigationList() {
  ClearHorizontalNavigationList();
  auto add = [this](IzqBarAccessibilityHelper* AHelper) {
    TzqBarAccessibilityHelper* helper = zqRibbon::BarHelperOf(AHelper);
    // Objects that can't be selected now are left out, so a hidden tab leaves no gap for the
    // arrows to stop at.
    if (!helper || !helper->Selectable()) return;
    // The list keeps its own reference, so an entry remains a valid pointer until the next
    // clearing even if its object goes away meanwhile.
    helper->AddRef();
    FHorizontalNavigationList.push_back(helper);
  };
  for (Integer i = 0; i < FTabs->Count(); ++i) add(FTabs->Items(i)->IAccessibilityHelper());
  TzqRibbonTabsAreaButtonsViewInfo* buttons = FViewInfo->TabsAreaButtonsViewInfo();
  for (Integer i = 0; i < buttons->Count(); ++i) add(buttons->GetItem(i)->AccessibilityHelper());
  add(GetApplicationButtonAccessibilityHelper());
}

// Finds the neighbour of AHelper in the row for Left or Right. Directions other than andRight are
// treated as left, so callers check with IsArrowAcross first.
IzqBarAccessibilityHelper* TzqCustomRibbon::GetNextHorizontalNavigationObject(
    IzqBarAccessibilityHelper* AHelper, TcxAccessibilityNavigationDirection ADirection) {
  TzqBarAccessibilityHelper* helper = zqRibbon::BarHelperOf(AHelper);
  // What is selectable changes without a layout too (the ribbon's window shows, a tab hides).
  UpdateHorizontalNavigationList();
  auto it = std::find(FHorizontalNavigationList.begin(), FHorizontalNavigationList.end(), helper);
  // An object that isn't in the row, for instance because it has just become unselectable, has no
  // neighbour. The callers then fall back on their inherited handling.
  if (!helper || it == FHorizontalNavigationList.end()) return nullptr;
  const Integer count = Integer(FHorizontalNavigationList.size());
  const Integer index = Integer(it - FHorizontalNavigationList.begin());
  // Entries whose object went since the last layout are passed over; the
  // row goes round, so a lone entry is its own neighbour.
  for (Integer step = 1; step <= count; ++step) {
    // Adding count keeps the left-hand index from going negative: with 4 entries, one step left of
    // index 0 gives (0 - 1 + 4) % 4 = 3, and one step right of index 3 gives 4 % 4 = 0. As step
    // never exceeds count, one addition is enough.
    const Integer i = ADirection == andRight ? (index + step) % count : (index - step + count) % count;
    TzqBarAccessibilityHelper* next = FHorizontalNavigationList[size_t(i)];
    if (next->IsOwnerObjectLive()) return next;
  }
  return nullptr;
}

IzqBarAccessibilityHelper* TzqRibbonTab::IAccessibilityHelper() {
  if (!FIAccessibilityHelper && !IsDestroying()) FIAccessibilityHelper = NewAccessibilityHelper();
  return FIAccessibilityHelper;
}

TzqBarAccessibilityHelper* TzqRibbonTab::NewAccessibilityHelper() { return new TzqRibbonTabAccessibilityHelper(this); }

// Looks at the stored helper instead of calling IAccessibilityHelper, so asking doesn't create
// one. A tab that has no helper yet can't be the selected object. The application button's version
// works the same way.
bool TzqRibbonTab::IsKeyboardSelected() const {
  TzqBarNavigationController* navigation = zqRibbonAccessibilityImpl::Navigation();
  return FIAccessibilityHelper && navigation && navigation->AssignedSelectedObject() == FIAccessibilityHelper;
}

IzqBarAccessibilityHelper* TzqRibbonTabCollection::IAccessibilityHelper() {
  if (!FIAccessibilityHelper) FIAccessibilityHelper = NewAccessibilityHelper();
  return FIAccessibilityHelper;
}

TzqBarAccessibilityHelper* TzqRibbonTabCollection::NewAccessibilityHelper() {
  return new TzqRibbonTabCollectionAccessibilityHelper(this);
}

IzqBarAccessibilityHelper* TzqRibbonApplicationButton::IAccessibilityHelper() {
  if (!FIAccessibilityHelper) FIAccessibilityHelper = NewAccessibilityHelper();
  return FIAccessibilityHelper;
}

TzqBarAccessibilityHelper* TzqRibbonApplicationButton::NewAccessibilityHelper() {
  return new TzqRibbonApplicationButtonAccessibilityHelper(this);
}

bool TzqRibbonApplicationButton::IsKeyboardSelected() const {
  TzqBarNavigationController* navigation = zqRibbonAccessibilityImpl::Navigation();
  return FIAccessibilityHelper && navigation && navigation->AssignedSelectedObject() == FIAccessibilityHelper;
}

IzqBarAccessibilityHelper* TzqRibbonTabsAreaButtonViewInfo::AccessibilityHelper() {
  if (!FAccessibilityHelper) FAccessibilityHelper = CreateAccessibilityHelper();
  return FAccessibilityHelper;
}

// The helper's owner object is the ribbon, not this view info, which is passed separately.
// TzqRibbonTabsAreaButtonAccessibilityHelper::Ribbon relies on that when it casts OwnerObject.
TzqBarAccessibilityHelper* TzqRibbonTabsAreaButtonViewInfo::CreateAccessibilityHelper() {
  return new TzqRibbonTabsAreaButtonAccessibilityHelper(Ribbon(), this);
}

// Keyboard selection is shown as the hot state, but just over the normal one: a pressed or
// disabled button keeps its own state.
TcxButtonState TzqRibbonTabsAreaButtonViewInfo::State() const {
  if (FState == cxbsNormal && FOwner->SelectedButton() == this) return cxbsHot;
  return FState;
}

// Derives the selected button by comparing helpers with the controller's selected object, so no
// separate flag has to be kept in step. The early return matters as well: with nothing selected,
// the loop doesn't create helpers for the buttons.
TzqRibbonTabsAreaButtonViewInfo* TzqRibbonTabsAreaButtonsViewInfo::SelectedButton() const {
  TzqBarNavigationController* navigation = zqRibbonAccessibilityImpl::Navigation();
  IzqBarAccessibilityHelper* selected = navigation ? navigation->AssignedSelectedObject() : nullptr;
  if (!selected) return nullptr;
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->AccessibilityHelper() == selected) return GetItem(i);
  return nullptr;
}

TzqBarAccessibilityHelper* TzqRibbonGroupsDockControl::NewAccessibilityHelper() {
  return new TzqRibbonGroupsDockControlAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqRibbonGroupBarControl::NewAccessibilityHelper() {
  return new TzqRibbonGroupBarControlAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqRibbonQuickAccessBarControl::NewAccessibilityHelper() {
  return new TzqRibbonQuickAccessBarControlAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqRibbonQuickAccessBarControl::NewMarkAccessibilityHelper() {
  return new TzqRibbonQuickAccessBarControlMarkAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqRibbonQuickAccessGroupButtonControl::NewAccessibilityHelper() {
  return new TzqRibbonQuickAccessGroupButtonControlAccessibilityHelper(this);
}

// ---- TzqRibbonAccessibilityHelper --------------------------------------------------------------

TzqRibbonAccessibilityHelper::TzqRibbonAccessibilityHelper(TObject* AOwnerObject)
    : TzqBarAccessibilityHelper(AOwnerObject) {}

TzqRibbonAccessibilityHelper::~TzqRibbonAccessibilityHelper() = default;

// Null once the owner object is gone, since a helper may outlive its ribbon. The cast holds
// because TzqCustomRibbon::NewAccessibilityHelper passes the ribbon itself as owner.
TzqCustomRibbon* TzqRibbonAccessibilityHelper::Ribbon() {
  return IsLive() ? static_cast<TzqCustomRibbon*>(OwnerObject()) : nullptr;
}

TzqBarManager* TzqRibbonAccessibilityHelper::GetOwnerBarManager() {
  return Ribbon() ? Ribbon()->BarManager() : nullptr;
}

// The key tip windows are made at the first request and owned by this helper; later calls hand out
// the same manager, and the caller must not free it.
bool TzqRibbonAccessibilityHelper::KeyTipsAvailable(IzqBarKeyTipWindowsManager*& AWindowsManager) {
  if (!FKeyTipWindowsManager && Ribbon()) FKeyTipWindowsManager.reset(new TzqRibbonKeyTipWindows(Ribbon()));
  AWindowsManager = FKeyTipWindowsManager.get();
  return true;
}

// Children lie in a fixed order: the tab collection at 0, the n tabs area buttons at 1 to n, the
// application button at n + 1 and the quick access toolbar at n + 2. With 2 buttons these are 0, 1
// and 2, 3, and 4. A change here must be matched in GetChildCount.
TcxAccessibilityHelper* TzqRibbonAccessibilityHelper::GetChild(Integer AIndex) {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon || AIndex < 0) return nullptr;
  if (AIndex == 0) return zqRibbon::BarHelperOf(ribbon->GetTabsAccessibilityHelper());
  TzqRibbonTabsAreaButtonsViewInfo* buttons = ribbon->ViewInfo()->TabsAreaButtonsViewInfo();
  const Integer n = buttons->Count();
  if (AIndex <= n) return zqRibbon::BarHelperOf(buttons->GetItem(AIndex - 1)->AccessibilityHelper());
  if (AIndex == n + 1) return zqRibbon::BarHelperOf(ribbon->GetApplicationButtonAccessibilityHelper());
  if (AIndex == n + 2) return zqRibbon::BarHelperOf(ribbon->GetQuickAccessToolbarAccessibilityHelper());
  return nullptr;
}

// The 2 stands for the tab collection and the application button, which are counted even when
// GetChild answers null for them. The toolbar is last and optional, so leaving it out moves no
// other index: 2 buttons give 4 children without it and 5 with it.
Integer TzqRibbonAccessibilityHelper::GetChildCount() {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return 0;
  return ribbon->ViewInfo()->TabsAreaButtonsViewInfo()->Count() + 2 +
         (ribbon->GetQuickAccessToolbarAccessibilityHelper() ? 1 : 0);
}

// Null is refused at the start because GetChild may answer null for a counted slot, and a null
// AChild would then match it.
Integer TzqRibbonAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  if (!AChild) return -1;
  for (Integer i = 0; i < GetChildCount(); ++i)
    if (GetChild(i) == AChild) return i;
  return -1;
}

HWND TzqRibbonAccessibilityHelper::GetOwnerObjectWindow() {
  TzqCustomRibbon* ribbon = Ribbon();
  return ribbon && ribbon->HandleAllocated() ? ribbon->Handle() : nullptr;
}

TRect TzqRibbonAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  TRect r{};
  if (zqRibbonAccessibilityImpl::IsVisibleWindow(Ribbon())) GetWindowRect(Ribbon()->Handle(), &r);
  return r;
}

Cardinal TzqRibbonAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  return zqRibbonAccessibilityImpl::IsVisibleWindow(Ribbon()) ? 0 : STATE_SYSTEM_INVISIBLE;
}

// Picks the object that stands for the ribbon when navigation enters it: the active tab while the
// groups are visible, otherwise the application button if that is visible. Without either the
// answer is null and there is nothing to select.
IzqBarAccessibilityHelper* TzqRibbonAccessibilityHelper::GetNavigationInterface() {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return nullptr;
  IzqBarAccessibilityHelper* result = nullptr;
  if (ribbon->AreGroupsVisible())
    if (TzqBarAccessibilityHelper* tabs = zqRibbon::BarHelperOf(ribbon->GetTabsAccessibilityHelper()))
      result = tabs->GetNavigationInterface();
  if (!result) {
    TzqBarAccessibilityHelper* button = zqRibbon::BarHelperOf(ribbon->GetApplicationButtonAccessibilityHelper());
    if (button && button->Visible()) result = button;
  }
  return result;
}

IzqBarAccessibilityHelper* TzqRibbonAccessibilityHelper::GetDefaultSelectableObject(
    TcxAccessibilityNavigationDirection) {
  return GetNavigationInterface();
}

// Navigation uses the same order as the accessibility tree, unlike the tab collection, which
// narrows its children to one.
TzqBarAccessibilityHelper* TzqRibbonAccessibilityHelper::GetNavigationChild(Integer AIndex) {
  return InternalGetChild(AIndex);
}

Integer TzqRibbonAccessibilityHelper::GetNavigationChildIndex(TzqBarAccessibilityHelper* AChild) {
  return IndexOfChild(AChild);
}

// ---- the parts under the ribbon ----------------------------------------------------------------

TzqBarManager* TzqRibbonPartAccessibilityHelper::GetOwnerBarManager() {
  return Ribbon() ? Ribbon()->BarManager() : nullptr;
}

// The parts have no window of their own, so the question climbs the parents until it reaches the
// ribbon's helper, which answers the ribbon's window.
HWND TzqRibbonPartAccessibilityHelper::GetOwnerObjectWindow() {
  TcxAccessibilityHelper* parent = IsLive() ? GetParent() : nullptr;
  return parent ? parent->OwnerObjectWindow() : nullptr;
}

// A part is invisible when its parent is, or when it is hidden itself. The test of Ribbon() has to
// come before IsObjectHidden, because the overrides of that method use the ribbon or the tab
// without testing for null.
Cardinal TzqRibbonPartAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  TcxAccessibilityHelper* parent = IsLive() ? GetParent() : nullptr;
  if (!parent || !Ribbon()) return STATE_SYSTEM_INVISIBLE;
  Cardinal state = parent->Visible() ? 0 : STATE_SYSTEM_INVISIBLE;
  if (IsObjectHidden()) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

// Moves a rectangle from the ribbon's client coordinates to the screen. With the client origin at
// (100, 50), the rectangle 10, 5, 60, 25 becomes 110, 55, 160, 75. Without a window handle there
// is no origin, and the result is empty.
TRect TzqRibbonPartAccessibilityHelper::RibbonToScreen(const TRect& R) {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon || !ribbon->HandleAllocated()) return TRect{};
  const TPoint origin = ribbon->ClientToScreen(TPoint{0, 0});
  return TRect{R.Left + origin.X, R.Top + origin.Y, R.Right + origin.X, R.Bottom + origin.Y};
}

// ---- TzqRibbonTabCollectionAccessibilityHelper ---------------------------------------------------

TzqRibbonTabCollection* TzqRibbonTabCollectionAccessibilityHelper::Tabs() {
  return IsLive() ? static_cast<TzqRibbonTabCollection*>(OwnerObject()) : nullptr;
}

TzqCustomRibbon* TzqRibbonTabCollectionAccessibilityHelper::Ribbon() { return Tabs() ? Tabs()->Owner() : nullptr; }

TcxAccessibilityHelper* TzqRibbonTabCollectionAccessibilityHelper::GetChild(Integer AIndex) {
  TzqRibbonTabCollection* tabs = Tabs();
  if (!tabs || AIndex < 0 || AIndex >= tabs->Count()) return nullptr;
  return zqRibbon::BarHelperOf(tabs->Items(AIndex)->IAccessibilityHelper());
}

Integer TzqRibbonTabCollectionAccessibilityHelper::GetChildCount() { return Tabs() ? Tabs()->Count() : 0; }

// Asks the tab for its index instead of searching. The class, a live tab and the parent are
// checked first, so a null, a foreign helper or a tab of another collection gives -1.
Integer TzqRibbonTabCollectionAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  auto* tab = dynamic_cast<TzqRibbonTabAccessibilityHelper*>(AChild);
  if (!tab || !tab->Tab() || tab->Parent() != this) return -1;
  return tab->Tab()->Index();
}

TcxAccessibilityHelper* TzqRibbonTabCollectionAccessibilityHelper::GetParent() {
  return Ribbon() ? zqRibbon::BarHelperOf(Ribbon()->IAccessibilityHelper()) : nullptr;
}

TRect TzqRibbonTabCollectionAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  if (!Visible()) return TRect{};
  return RibbonToScreen(Ribbon()->ViewInfo()->TabsViewInfo()->Bounds());
}

bool TzqRibbonTabCollectionAccessibilityHelper::IsObjectHidden() { return !Ribbon()->ViewInfo()->IsTabsVisible(false); }

// The collection is never selected for itself here: it hands navigation on to the active tab, or
// answers null when there is none.
IzqBarAccessibilityHelper* TzqRibbonTabCollectionAccessibilityHelper::GetNavigationInterface() {
  TzqRibbonTab* tab = Ribbon() ? Ribbon()->ActiveTab() : nullptr;
  return tab ? tab->IAccessibilityHelper() : nullptr;
}

// For the Tab order the whole collection counts as one stop. While the groups are visible that
// stop is the active tab; otherwise it is the first selectable one. With 5 tabs GetChildCount is
// 5, but GetNavigationChildCount is 1, and the remaining tabs are reached with Left and Right.
TzqBarAccessibilityHelper* TzqRibbonTabCollectionAccessibilityHelper::LogicalChild() {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return nullptr;
  if (ribbon->AreGroupsVisible())
    return ribbon->ActiveTab() ? zqRibbon::BarHelperOf(GetNavigationInterface()) : nullptr;
  return GetFirstSelectableObject();
}

TzqBarAccessibilityHelper* TzqRibbonTabCollectionAccessibilityHelper::GetNavigationChild(Integer AIndex) {
  return AIndex == 0 ? LogicalChild() : nullptr;
}

Integer TzqRibbonTabCollectionAccessibilityHelper::GetNavigationChildCount() { return LogicalChild() ? 1 : 0; }

// AChild is tested first because LogicalChild can be null too, and two nulls would otherwise
// compare as child 0.
Integer TzqRibbonTabCollectionAccessibilityHelper::GetNavigationChildIndex(TzqBarAccessibilityHelper* AChild) {
  return AChild && AChild == LogicalChild() ? 0 : -1;
}

// ---- TzqRibbonTabAccessibilityHelper -------------------------------------------------------------

TzqRibbonTab* TzqRibbonTabAccessibilityHelper::Tab() {
  return IsLive() ? static_cast<TzqRibbonTab*>(OwnerObject()) : nullptr;
}

TzqCustomRibbon* TzqRibbonTabAccessibilityHelper::Ribbon() { return Tab() ? Tab()->Ribbon() : nullptr; }

// The dock control with the tab's groups is the tab's single child. A tab without a dock has no
// children, and the methods below derive their count and index from this answer.
TzqBarAccessibilityHelper* TzqRibbonTabAccessibilityHelper::DockHelper() {
  TzqRibbonTab* tab = Tab();
  return tab && tab->DockControl() ? zqRibbon::BarHelperOf(tab->DockControl()->IAccessibilityHelper()) : nullptr;
}

TcxAccessibilityHelper* TzqRibbonTabAccessibilityHelper::GetChild(Integer AIndex) {
  return AIndex == 0 ? DockHelper() : nullptr;
}

Integer TzqRibbonTabAccessibilityHelper::GetChildCount() { return DockHelper() ? 1 : 0; }

Integer TzqRibbonTabAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  return AChild && AChild == DockHelper() ? 0 : -1;
}

TcxAccessibilityHelper* TzqRibbonTabAccessibilityHelper::GetParent() {
  return Ribbon() ? zqRibbon::BarHelperOf(Ribbon()->GetTabsAccessibilityHelper()) : nullptr;
}

TRect TzqRibbonTabAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  TzqRibbonTabViewInfo* info = Visible() ? Tab()->GetViewInfo() : nullptr;
  return info ? RibbonToScreen(info->Bounds()) : TRect{};
}

bool TzqRibbonTabAccessibilityHelper::IsObjectHidden() { return !Tab()->IsShown(); }

// While the groups are visible, selecting a tab also activates it, so walking the row with the
// arrows switches the groups along. With the groups hidden the tab is just highlighted, and Enter
// or Space has to open it.
void TzqRibbonTabAccessibilityHelper::MakeSelectedObject(bool ASetFocus) {
  TzqRibbonPartAccessibilityHelper::MakeSelectedObject(ASetFocus);
  TzqRibbonTab* tab = Tab();
  if (!tab) return;
  if (Ribbon()->AreGroupsVisible()) Ribbon()->SetActiveTab(tab);
  tab->Invalidate();
}

// The repaint is requested after the inherited call, when the selection has already been taken
// from the tab.
void TzqRibbonTabAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  TzqRibbonPartAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  if (TzqRibbonTab* tab = Tab()) tab->Invalidate();
}

IzqBarAccessibilityHelper* TzqRibbonTabAccessibilityHelper::NeighbourInDirection(
    TcxAccessibilityNavigationDirection ADirection) {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return nullptr;
  IzqBarAccessibilityHelper* result = nullptr;
  if (zqRibbonAccessibilityImpl::IsArrowAcross(ADirection)) {
    result = ribbon->GetNextHorizontalNavigationObject(this, ADirection);
  } else if (ADirection == andUp) {
    // Without a quick access toolbar there is nothing above the tabs, so Up stays on this tab.
    // When there is one, result remains null and the inherited search decides.
    if (!ribbon->GetQuickAccessToolbarAccessibilityHelper()) result = this;
  } else if (ADirection == andDown) {
    TzqBarAccessibilityHelper* dock = DockHelper();
    // Down enters the groups, but not a dock that is out of sight, as happens while the groups are
    // hidden.
    if (dock && dock->Visible()) result = dock->GetFirstSelectableObject();
  }
  return result ? result : TzqRibbonPartAccessibilityHelper::NeighbourInDirection(ADirection);
}

// Enter and Space matter to a tab just while its groups are hidden, since they open the popup in
// ProcessNavigationKey. With visible groups the tab is already active when selected.
bool TzqRibbonTabAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  if (AKey == VK_ESCAPE) return true;
  return (AKey == VK_RETURN || AKey == VK_SPACE) && Ribbon() && !Ribbon()->AreGroupsVisible();
}

// Runs after the inherited handling has declined the key. The order of the steps counts: the tab
// becomes active, the popup shows its groups, and then the first selectable object in them takes
// the selection. If the groups hold none, the selection is cleared.
bool TzqRibbonTabAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TzqRibbonPartAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon || ribbon->AreGroupsVisible() || (AKey != VK_RETURN && AKey != VK_SPACE)) return false;
  ribbon->SetActiveTab(Tab());
  ribbon->ShowTabGroupsPopupWindow();
  zqRibbon::SelectFirstSelectableObject(DockHelper());
  return true;
}

IzqBarAccessibilityHelper* TzqRibbonTabAccessibilityHelper::SelectNextSibling(TShiftState AShift) {
  if (AShift.Contains(ssShift)) return TzqRibbonPartAccessibilityHelper::SelectNextSibling(AShift);
  // From before the tab's first child: Tab enters the tab's groups first.
  TzqBarAccessibilityHelper* object = FindNextLogicalSelectable(-1, true);
  return object ? object->GetNavigationInterface() : nullptr;
}

// A tip that begins with a digit is treated as if the user had set none: "1A" gives an empty
// string, while "A1" is kept.
String TzqRibbonTabAccessibilityHelper::GetUserKeyTip() {
  String tip = Tab() ? Tab()->KeyTip() : String();
  if (!tip.empty() && tip[0] >= u'0' && tip[0] <= u'9') return String();
  return tip;
}

// Places the tip at the middle of the tab's text, on its baseline. A text from 20 to 60 with its
// bottom at 40 and a font descent of 4 gives the point (40, 36) in the ribbon, which is then moved
// to the screen.
void TzqRibbonTabAccessibilityHelper::FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) {
  TzqRibbonPartAccessibilityHelper::FillKeyTipInfo(AKeyTipInfo);
  TzqRibbonTabViewInfo* info = Tab() ? Tab()->GetViewInfo() : nullptr;
  if (info) {
    const TRect text = info->TextBounds();
    Integer descent = 0;
    // The screen's device context serves just for measuring the tab's font. The former font must
    // be selected again before the context is released. If the metrics can't be read, descent
    // stays 0 and the tip sits at the bottom of the text.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info->Font()->Handle());
    TEXTMETRICW metrics{};
    if (GetTextMetrics(dc, &metrics)) descent = metrics.tmDescent;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Just the left and top of this rectangle carry the point; its other two sides are fillers for
    // RibbonToScreen and are ignored afterwards.
    const TRect at = RibbonToScreen(TRect{(text.Left + text.Right) / 2, text.Bottom - descent, 0, 0});
    AKeyTipInfo.BasePoint = TPoint{at.Left, at.Top};
  }
  AKeyTipInfo.HorzAlign = taCenter;
  AKeyTipInfo.VertAlign = vaBottom;
  AKeyTipInfo.Enabled = true;
}

// Typing a tab's key tip selects the tab and then moves the key tips to the level of this helper.
// With hidden groups the popup has to be open before that last step, since the tips of the next
// level belong to the groups shown in it.
void TzqRibbonTabAccessibilityHelper::ExecuteKeyTip(TObject*) {
  TzqBarNavigationController* navigation = zqRibbonAccessibilityImpl::Navigation();
  TzqCustomRibbon* ribbon = Ribbon();
  if (!navigation || !ribbon) return;
  navigation->ChangeSelectedObject(true, this);
  if (!ribbon->AreGroupsVisible()) {
    ribbon->SetActiveTab(Tab());
    navigation->UnselectAssignedSelectedObject();
    ribbon->ShowTabGroupsPopupWindow();
  }
  navigation->SetKeyTipsShowingState(this, String());
}

// Going back a level also closes the popup that ExecuteKeyTip may have opened, and does so before
// the inherited code leaves the level.
void TzqRibbonTabAccessibilityHelper::LeaveKeyTipLevel() {
  if (TzqCustomRibbon* ribbon = Ribbon()) ribbon->CloseTabGroupsPopupWindow();
  TzqRibbonPartAccessibilityHelper::LeaveKeyTipLevel();
}

// When the popup with the groups is closed by Esc during keyboard navigation, the selection
// returns to the tab it was opened from. After another close reason, or outside navigation mode,
// the selection is left alone.
void TzqRibbonTabAccessibilityHelper::CloseUpHandler(TzqBarCloseUpReason AReason) {
  TzqBarNavigationController* navigation = zqRibbonAccessibilityImpl::Navigation();
  if (AReason != bcrEscape || !navigation || !navigation->NavigationMode() || !Tab()) return;
  // A bar of the popup may still hold the keyboard: it gives it up to the tab.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(navigation->NavigationBarControl()))
    static_cast<TCustomzqBarControlAccessibilityHelper*>(zqRibbon::BarHelperOf(bar->IAccessibilityHelper()))
        ->ReleaseSelection();
  navigation->ChangeSelectedObject(false, this);
}

// ---- TzqRibbonApplicationButtonAccessibilityHelper -----------------------------------------------

TzqRibbonApplicationButton* TzqRibbonApplicationButtonAccessibilityHelper::Button() {
  return IsLive() ? static_cast<TzqRibbonApplicationButton*>(OwnerObject()) : nullptr;
}

TzqCustomRibbon* TzqRibbonApplicationButtonAccessibilityHelper::Ribbon() {
  return Button() ? Button()->Ribbon() : nullptr;
}

TcxAccessibilityHelper* TzqRibbonApplicationButtonAccessibilityHelper::GetParent() {
  return Ribbon() ? zqRibbon::BarHelperOf(Ribbon()->IAccessibilityHelper()) : nullptr;
}

TRect TzqRibbonApplicationButtonAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  if (!Visible()) return TRect{};
  return RibbonToScreen(Ribbon()->ViewInfo()->ApplicationButtonViewInfo()->Bounds());
}

bool TzqRibbonApplicationButtonAccessibilityHelper::IsObjectHidden() {
  return !Ribbon()->ViewInfo()->ApplicationButtonViewInfo()->IsVisible();
}

// The button is repainted after the inherited call, once the selection has changed;
// ClearSelectedObject does the same on the way out.
void TzqRibbonApplicationButtonAccessibilityHelper::MakeSelectedObject(bool ASetFocus) {
  TzqRibbonPartAccessibilityHelper::MakeSelectedObject(ASetFocus);
  if (Ribbon()) Ribbon()->ViewInfo()->ApplicationButtonViewInfo()->Invalidate();
}

void TzqRibbonApplicationButtonAccessibilityHelper::ClearSelectedObject(
    IzqBarAccessibilityHelper* ANextSelectedObject) {
  TzqRibbonPartAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  if (Ribbon()) Ribbon()->ViewInfo()->ApplicationButtonViewInfo()->Invalidate();
}

// Left and Right walk the shared row of tabs and buttons. Up keeps the selection here, and Down,
// or an arrow without a neighbour in the row, goes to the inherited search.
IzqBarAccessibilityHelper* TzqRibbonApplicationButtonAccessibilityHelper::NeighbourInDirection(
    TcxAccessibilityNavigationDirection ADirection) {
  IzqBarAccessibilityHelper* result = nullptr;
  if (zqRibbonAccessibilityImpl::IsArrowAcross(ADirection) && Ribbon())
    result = Ribbon()->GetNextHorizontalNavigationObject(this, ADirection);
  else if (ADirection == andUp)
    result = this;
  return result ? result : TzqRibbonPartAccessibilityHelper::NeighbourInDirection(ADirection);
}

bool TzqRibbonApplicationButtonAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  return AKey == VK_RETURN || AKey == VK_ESCAPE || AKey == VK_SPACE;
}

// Enter, Space and Down open the menu, but the inherited handling sees the key first and may use
// it up. AKey is passed by reference, so the test below sees whatever value that call left.
bool TzqRibbonApplicationButtonAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TzqRibbonPartAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  if (AKey != VK_RETURN && AKey != VK_SPACE && AKey != VK_DOWN) return false;
  OpenApplicationMenu(TzqCustomRibbon::CM_APPMENUOPENEDBYKEYBOARD);
  return true;
}

String TzqRibbonApplicationButtonAccessibilityHelper::GetUserKeyTip() {
  return Button() ? Button()->KeyTip() : String();
}

// The tip is centred on the button in both directions: screen bounds of 10, 10, 50, 50 give the
// point (30, 30).
void TzqRibbonApplicationButtonAccessibilityHelper::FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) {
  TzqRibbonPartAccessibilityHelper::FillKeyTipInfo(AKeyTipInfo);
  const TRect r = ScreenBounds();
  AKeyTipInfo.BasePoint = TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  AKeyTipInfo.HorzAlign = taCenter;
  AKeyTipInfo.VertAlign = vaCenter;
  AKeyTipInfo.Enabled = true;
}

// Takes the same path as the keyboard; the different message lets the receiver tell an opening by
// key tip from one by key.
void TzqRibbonApplicationButtonAccessibilityHelper::ExecuteKeyTip(TObject*) {
  OpenApplicationMenu(TzqCustomRibbon::CM_APPMENUOPENEDBYKEYTIP);
}

// The selection is given up first, then the message is posted, and the menu is opened last.
// Posting after ApplicationMenuPopup would be too late, as the modal loop that should hear the
// message would have ended. Without a menu interface or a window nothing is posted, but the popup
// is still called.
void TzqRibbonApplicationButtonAccessibilityHelper::OpenApplicationMenu(UINT AMessage) {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return;
  if (TzqBarNavigationController* navigation = zqRibbonAccessibilityImpl::Navigation())
    navigation->UnselectAssignedSelectedObject();
  // Posted: the menu's modal loop hears it once the menu is open.
  if (Button()->IMenu() && ribbon->HandleAllocated()) PostMessage(ribbon->Handle(), AMessage, 0, 0);
  ribbon->ApplicationMenuPopup();
}

// ---- TzqRibbonTabsAreaButtonAccessibilityHelper --------------------------------------------------

TzqCustomRibbon* TzqRibbonTabsAreaButtonAccessibilityHelper::Ribbon() {
  return IsLive() ? static_cast<TzqCustomRibbon*>(OwnerObject()) : nullptr;
}

TcxAccessibilityHelper* TzqRibbonTabsAreaButtonAccessibilityHelper::GetParent() {
  return Ribbon() ? zqRibbon::BarHelperOf(Ribbon()->IAccessibilityHelper()) : nullptr;
}

TRect TzqRibbonTabsAreaButtonAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  return Visible() ? RibbonToScreen(ButtonViewInfo()->Bounds()) : TRect{};
}

void TzqRibbonTabsAreaButtonAccessibilityHelper::MakeSelectedObject(bool ASetFocus) {
  TzqRibbonPartAccessibilityHelper::MakeSelectedObject(ASetFocus);
  if (ButtonViewInfo()) ButtonViewInfo()->Invalidate();
}

void TzqRibbonTabsAreaButtonAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  TzqRibbonPartAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  if (ButtonViewInfo()) ButtonViewInfo()->Invalidate();
}

// The button shares the row with the tabs and the application button, so Left and Right can leave
// the tabs area buttons at either end. Up stays where it is.
IzqBarAccessibilityHelper* TzqRibbonTabsAreaButtonAccessibilityHelper::NeighbourInDirection(
    TcxAccessibilityNavigationDirection ADirection) {
  IzqBarAccessibilityHelper* result = nullptr;
  if (zqRibbonAccessibilityImpl::IsArrowAcross(ADirection) && Ribbon())
    result = Ribbon()->GetNextHorizontalNavigationObject(this, ADirection);
  else if (ADirection == andUp)
    result = this;
  return result ? result : TzqRibbonPartAccessibilityHelper::NeighbourInDirection(ADirection);
}

bool TzqRibbonTabsAreaButtonAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  return TzqRibbonPartAccessibilityHelper::AcceptsNavigationKey(AKey) || AKey == VK_RETURN || AKey == VK_ESCAPE ||
         AKey == VK_SPACE;
}

// The view info is fetched before the selection is cleared, and the click comes last. Nothing of
// this helper is used after Click, so it doesn't matter here what the click changes in the ribbon.
bool TzqRibbonTabsAreaButtonAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TzqRibbonPartAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  if (AKey != VK_RETURN && AKey != VK_SPACE) return false;
  TzqRibbonTabsAreaButtonViewInfo* button = ButtonViewInfo();
  ClearSelectedObject(nullptr);
  if (button) button->Click();
  return true;
}

// ---- TzqRibbonGroupsDockControlAccessibilityHelper -----------------------------------------------

TzqRibbonGroupsDockControl* TzqRibbonGroupsDockControlAccessibilityHelper::GroupsDock() {
  // The cast holds because TzqRibbonGroupsDockControl::NewAccessibilityHelper creates this helper
  // for a dock of that class.
  return static_cast<TzqRibbonGroupsDockControl*>(DockControl());
}

// The children are the bar controls of the groups in the order of the dock's view info, so
// navigation follows the layout and not the order in which the bars were created.
TcxAccessibilityHelper* TzqRibbonGroupsDockControlAccessibilityHelper::GetChild(Integer AIndex) {
  TzqRibbonGroupsDockControl* dock = GroupsDock();
  if (!dock || AIndex < 0 || AIndex >= dock->ViewInfo()->GroupCount()) return nullptr;
  return zqRibbonAccessibilityImpl::HelperOf(dock->ViewInfo()->GetGroupViewInfo(AIndex)->BarControl());
}

Integer TzqRibbonGroupsDockControlAccessibilityHelper::GetChildCount() {
  return GroupsDock() ? GroupsDock()->ViewInfo()->GroupCount() : 0;
}

// Null is refused first, since a group whose bar control has no helper makes GetChild answer null.
Integer TzqRibbonGroupsDockControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  if (!AChild) return -1;
  for (Integer i = 0; i < GetChildCount(); ++i)
    if (GetChild(i) == AChild) return i;
  return -1;
}

// While the dock sits in a popup window it has no parent, so the popup's groups form a tree of
// their own and navigation doesn't climb from them to the tab. In the ribbon itself the parent is
// the tab.
TcxAccessibilityHelper* TzqRibbonGroupsDockControlAccessibilityHelper::GetParent() {
  TzqRibbonGroupsDockControl* dock = GroupsDock();
  if (!dock || !dock->Tab() || zqBar::FindOwningPopupWindow(dock, false)) return nullptr;
  return zqRibbon::BarHelperOf(dock->Tab()->IAccessibilityHelper());
}

// Key tips need the way back to the tab even from the popup, where GetParent answers null, so this
// leaves out the popup test.
TzqBarAccessibilityHelper* TzqRibbonGroupsDockControlAccessibilityHelper::KeyTipParent() {
  TzqRibbonGroupsDockControl* dock = GroupsDock();
  return dock && dock->Tab() ? zqRibbon::BarHelperOf(dock->Tab()->IAccessibilityHelper()) : nullptr;
}

// The inherited state is kept and the invisible bit is added when the ribbon's groups aren't
// visible. A dock without a ribbon counts as invisible too.
Cardinal TzqRibbonGroupsDockControlAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID AChildID) {
  Cardinal state = TzqDockControlAccessibilityHelper::GetState(AChildID);
  TzqRibbonGroupsDockControl* dock = GroupsDock();
  if (!dock || !dock->Ribbon() || !dock->Ribbon()->AreGroupsVisible()) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

// ---- TzqRibbonBarControlAccessibilityHelper ------------------------------------------------------

TzqRibbonCustomBarControl* TzqRibbonBarControlAccessibilityHelper::RibbonBarControl() {
  return static_cast<TzqRibbonCustomBarControl*>(BarControl());
}

// Null when the bar control is gone, so callers have to test it as with the other helpers.
TzqCustomRibbon* TzqRibbonBarControlAccessibilityHelper::Ribbon() {
  return RibbonBarControl() ? RibbonBarControl()->GetRibbon() : nullptr;
}

IzqBarAccessibilityHelper* TzqRibbonBarControlAccessibilityHelper::GetNextNavigationChild(Integer AIndex,
                                                                                          TShiftState AShift) {
  // The ribbon's logical order, not the toolbar's own Tab and Ctrl+Tab.
  return TzqBarAccessibilityHelper::GetNextNavigationChild(AIndex, AShift);
}
