// The key tips of the ribbon's group windows and quick access toolbar, their
// neighbour searches and key-tip levels, and the windows that show key tips.
#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

namespace zqRibbonKeyTipsImpl {

// The selected object, its parent, the key-tip state and the navigation mode are all kept by this
// controller, so the helpers below change them through it and hold no copies of their own.
TzqBarNavigationController* Nav() { return zqBar::NavigationControllerInstance(); }

// Code below sets a mark state to msPressed and then reads this to find the drop-down that has
// opened. It must therefore be called after the press, and its result can be null.
TzqBarPopupControl* CurrentQuickControl() {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  return controller ? controller->QuickControl() : nullptr;
}

// A null bar gives a null helper, so the result of CurrentQuickControl can be passed straight in.
// The cast is unchecked and relies on a bar's helper being of this type.
TCustomzqBarControlAccessibilityHelper* BarHelperOfControl(TCustomzqBarControl* ABar) {
  return ABar
             ? static_cast<TCustomzqBarControlAccessibilityHelper*>(zqRibbon::BarHelperOf(ABar->IAccessibilityHelper()))
             : nullptr;
}

// Null in, null out. Several callers use the result at once, so they must pass a control that
// exists.
TzqBarAccessibilityHelper* ItemHelper(TzqBarItemControl* AControl) {
  return AControl ? zqRibbon::BarHelperOf(AControl->IAccessibilityHelper()) : nullptr;
}

// The key tip of the i-th entry of the quick access toolbar's numbering.
String QuickAccessKeyTip(Integer AIndex) {
  // Indexes 0 to 8 give "1" to "9". No later tip starts with one of these digits, so a single key
  // is enough to tell these entries apart.
  if (AIndex < 9) return String(1, Char(u'1' + AIndex));
  // This range counts down: index 9 gives "09" and index 17 gives "01". "00" is never produced
  // here, which leaves it free for the toolbar's mark.
  if (AIndex < 18) return String(u"0") + String(1, Char(u'0' + 18 - AIndex));
  // Index 18 gives "0A" and index 43 gives "0Z". From 44 on the combinations are used up and the
  // tip is empty.
  if (AIndex < 44) return String(u"0") + String(1, Char(u'A' + AIndex - 18));
  return String();
}

// A rectangle turned inside out counts as empty too, not just one of zero width or height.
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

}  // namespace zqRibbonKeyTipsImpl

// ---- TzqRibbonGroupBarControlAccessibilityHelper -------------------------------------------------

TzqRibbonGroupBarControl* TzqRibbonGroupBarControlAccessibilityHelper::GroupBarControl() {
  // Null when the helper has no bar control, so methods that can be reached in that state test the
  // result. The cast expects the control to be a group's bar.
  return static_cast<TzqRibbonGroupBarControl*>(BarControl());
}

// A drop-down shows its items, so it never counts as collapsed, whatever Collapsed() says. A true
// result also proves that the group exists, which is why code behind this test uses
// GroupBarControl() without a null check.
bool TzqRibbonGroupBarControlAccessibilityHelper::IsCollapsed() {
  TzqRibbonGroupBarControl* group = GroupBarControl();
  return group && !group->IsPopupBar() && group->Collapsed();
}

// A collapsed group is selected as a whole, so being visible is enough for it. An expanded one
// leaves the answer to the base class.
bool TzqRibbonGroupBarControlAccessibilityHelper::GetSelectable() {
  return IsCollapsed() ? Visible() : TzqRibbonBarControlAccessibilityHelper::GetSelectable();
}

// For a collapsed group the helper itself becomes the selected object, with no item control
// involved. The group is repainted to show this and then scrolled into view if it stands in a
// groups dock.
void TzqRibbonGroupBarControlAccessibilityHelper::MakeSelectedObject(bool ASetFocus) {
  if (!IsCollapsed()) return TzqRibbonBarControlAccessibilityHelper::MakeSelectedObject(ASetFocus);
  TzqRibbonGroupBarControl* group = GroupBarControl();
  zqRibbonKeyTipsImpl::Nav()->SetAssignedSelectedObject(this);
  zqRibbonKeyTipsImpl::Nav()->SetAssignedSelectedObjectParent(BarParent());
  group->Invalidate();
  if (TzqRibbonGroupsDockControl* dock = group->GroupsDockControl(); dock && group->HandleAllocated()) {
    TRect r = zqRibbonGroupBar::WindowScreenRect(group->Handle());
    // Just the corner is mapped to the dock, and the size is added to it. A group at 300,100 to
    // 380,190 on the screen, in a dock whose client area starts at 200,80, gives 100,20 to
    // 180,110.
    const TPoint a = dock->ScreenToClient(TPoint{r.Left, r.Top});
    dock->MakeRectVisible(TRect{a.X, a.Y, a.X + r.Width(), a.Y + r.Height()});
  }
}

// Undoes what MakeSelectedObject set: both assigned references are cleared and the group is
// repainted without its selection. ANextSelectedObject matters just to the base class.
void TzqRibbonGroupBarControlAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  if (!IsCollapsed()) return TzqRibbonBarControlAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  zqRibbonKeyTipsImpl::Nav()->SetAssignedSelectedObject(nullptr);
  zqRibbonKeyTipsImpl::Nav()->SetAssignedSelectedObjectParent(nullptr);
  GroupBarControl()->Invalidate();
}

IzqBarAccessibilityHelper* TzqRibbonGroupBarControlAccessibilityHelper::NeighbourInDirection(
    TcxAccessibilityNavigationDirection ADirection) {
  // The call names TzqBarAccessibilityHelper, so it passes over the closer base classes on purpose
  // of the qualified name. The collapsed group does its own search, starting from itself.
  if (!IsCollapsed()) return TzqBarAccessibilityHelper::NeighbourInDirection(ADirection);
  TzqBarAccessibilityHelper* target = NeighbourFrom(this, ADirection);
  return target ? target->GetNavigationInterface() : nullptr;
}

// An expanded group claims no key here, since its items take the keys. Escape is accepted for a
// collapsed group, but ProcessNavigationKey below acts on Return and Space alone and leaves Escape
// to the base class.
bool TzqRibbonGroupBarControlAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  return IsCollapsed() && (AKey == VK_RETURN || AKey == VK_ESCAPE || AKey == VK_SPACE);
}

bool TzqRibbonGroupBarControlAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TzqRibbonBarControlAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  if (!IsCollapsed() || (AKey != VK_RETURN && AKey != VK_SPACE)) return false;
  // The group gives up its selection first, then the press opens the drop-down, and only then can
  // CurrentQuickControl name it. Selection continues on the first selectable object in there.
  zqRibbonKeyTipsImpl::Nav()->UnselectAssignedSelectedObject();
  GroupBarControl()->SetMarkState(msPressed);
  zqRibbon::SelectFirstSelectableObject(
      zqRibbonKeyTipsImpl::BarHelperOfControl(zqRibbonKeyTipsImpl::CurrentQuickControl()));
  return true;
}

String TzqRibbonGroupBarControlAccessibilityHelper::GetUserKeyTip() {
  TzqRibbonGroupBarControl* group = GroupBarControl();
  return group && group->Bar() ? group->Bar()->KeyTip() : String();
}

// Used for a group without a key tip of its own: "Z" and the first letter of the caption, so
// "Font" gives "ZF". With no bar or an empty caption the tip is just "Z".
String TzqRibbonGroupBarControlAccessibilityHelper::CalcDefaultKeyTip() {
  TzqRibbonGroupBarControl* group = GroupBarControl();
  const String caption = group && group->Bar() ? group->Bar()->Caption() : String();
  return String(u"Z") + caption.substr(0, 1);
}

void TzqRibbonGroupBarControlAccessibilityHelper::FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) {
  TzqRibbonBarControlAccessibilityHelper::FillKeyTipInfo(AKeyTipInfo);
  const TRect r = ScreenBounds();
  // Replaces the place chosen by the base class. The tip is centred on the group, so bounds from
  // 100 to 160 give 130, and its height comes from the line that the view info keeps for bottom
  // tips.
  AKeyTipInfo.BasePoint =
      TPoint{(r.Left + r.Right) / 2, GroupBarControl()->GroupViewInfo()->BottomKeyTipsBaseLinePosition()};
  AKeyTipInfo.HorzAlign = taCenter;
  AKeyTipInfo.VertAlign = vaBottom;
  AKeyTipInfo.Enabled = true;
}

void TzqRibbonGroupBarControlAccessibilityHelper::CollectKeyTipData(TObjectList* AKeyTipsData) {
  TzqRibbonBarControlAccessibilityHelper::CollectKeyTipData(AKeyTipsData);
  TzqRibbonGroupBarControl* group = GroupBarControl();
  if (!group) return;
  // The items hidden in the collapsed group can still be typed: they run in its drop-down.
  TCustomzqBarControlViewInfo* info = group->ViewInfo();
  for (Integer i = 0; i < info->ItemControlCount(); ++i) {
    TzqBarItemControl* control = info->GetItemControlViewInfo(i);
    // Items that cannot be selected add no tip, so typing cannot reach them.
    if (control->IsSelectable()) zqRibbonKeyTipsImpl::ItemHelper(control)->CollectKeyTipData(AKeyTipsData);
  }
  // The helper of the caption buttons is asked for only when the bar has such buttons. Single
  // children may still be null and are skipped.
  if (TzqBarAccessibilityHelper* buttons =
          group->Bar() && group->Bar()->CaptionButtons()->Count() > 0 ? group->CaptionButtonsHelper() : nullptr)
    for (Integer i = 0; i < buttons->ChildCount(); ++i)
      if (TzqBarAccessibilityHelper* button = buttons->Child(i)) button->CollectKeyTipData(AKeyTipsData);
}

// A drop-down belongs to the bar it was opened from, so leaving its tips leads back there. A group
// in the ribbon follows the base class.
TzqBarAccessibilityHelper* TzqRibbonGroupBarControlAccessibilityHelper::KeyTipParent() {
  TzqRibbonGroupBarControl* group = GroupBarControl();
  if (group && group->IsPopupBar()) return zqRibbonKeyTipsImpl::BarHelperOfControl(group->ParentBar());
  return TzqRibbonBarControlAccessibilityHelper::KeyTipParent();
}

// Just a drop-down forms a level of its own. The tips of a group standing in the ribbon belong to
// a level further out.
bool TzqRibbonGroupBarControlAccessibilityHelper::HoldsKeyTips() {
  return GroupBarControl() && GroupBarControl()->IsPopupBar();
}

// The key-tip way into a collapsed group. It opens the drop-down as Return does in
// ProcessNavigationKey, but then shows the drop-down's key tips instead of selecting its first
// object. If no drop-down appears, the key-tip state is left as it is.
void TzqRibbonGroupBarControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
  TzqRibbonGroupBarControl* group = GroupBarControl();
  if (!group) return;
  zqRibbonKeyTipsImpl::Nav()->UnselectAssignedSelectedObject();
  group->SetMarkState(msPressed);
  if (TCustomzqBarControlAccessibilityHelper* popup =
          zqRibbonKeyTipsImpl::BarHelperOfControl(zqRibbonKeyTipsImpl::CurrentQuickControl()))
    zqRibbonKeyTipsImpl::Nav()->SetKeyTipsShowingState(popup, String());
}

// Distinguishes where the group stands. In the ribbon the base class decides. The current quick
// control hands the level to its parent and closes. Another drop-down either delegates to a parent
// that is no drop-down, or hides itself and returns to the drop-down that holds it.
void TzqRibbonGroupBarControlAccessibilityHelper::LeaveKeyTipLevel() {
  TzqRibbonGroupBarControl* group = GroupBarControl();
  if (!group || !group->IsPopupBar()) return TzqRibbonBarControlAccessibilityHelper::LeaveKeyTipLevel();
  TCustomzqBarControl* parent = group->ParentBar();
  TCustomzqBarControlAccessibilityHelper* parentHelper = zqRibbonKeyTipsImpl::BarHelperOfControl(parent);
  if (group == zqRibbonKeyTipsImpl::CurrentQuickControl()) {
    // The tab's key tips again with the collapsed group selected, then the drop-down closes.
    if (parentHelper) parentHelper->LeaveKeyTipLevel();
    if (parent) parent->SetMarkState(msNone);
    return;
  }
  if (!parent || !parentHelper) return;
  if (!parent->IsPopupBar()) return parentHelper->LeaveKeyTipLevel();
  // Read before the group is hidden, so the choice cannot be affected by the hiding. The parent
  // drop-down then gets its selected item back first, and its key tips after that.
  TzqBarItemControl* selected = parent->SelectedItemControl();
  group->Hide();
  if (selected) zqRibbonKeyTipsImpl::Nav()->ChangeSelectedObject(true, selected->IAccessibilityHelper());
  zqRibbonKeyTipsImpl::Nav()->SetKeyTipsShowingState(parentHelper, String());
}

// Opens the drop-down for a caller that wants to go on inside it. The group must be collapsed,
// otherwise an exception is raised. The result is null if the press has produced no quick control.
TCustomzqBarControlAccessibilityHelper* TzqRibbonGroupBarControlAccessibilityHelper::OpenExpandedPopup() {
  if (!IsCollapsed()) throw EzqException(String());
  zqRibbonKeyTipsImpl::Nav()->UnselectAssignedSelectedObject();
  GroupBarControl()->SetMarkState(msPressed);
  return zqRibbonKeyTipsImpl::BarHelperOfControl(zqRibbonKeyTipsImpl::CurrentQuickControl());
}

void TzqRibbonGroupBarControlAccessibilityHelper::GetCaptionButtonKeyTipPlace(Integer& AY,
                                                                              TcxAlignmentVert& AVertAlign) {
  // The same line as in FillKeyTipInfo, so the tips of caption buttons stand level with that of a
  // collapsed group.
  AY = GroupBarControl()->GroupViewInfo()->BottomKeyTipsBaseLinePosition();
  AVertAlign = vaBottom;
}

void TzqRibbonGroupBarControlAccessibilityHelper::GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint,
                                                                     TAlignment& AHorzAlign,
                                                                     TcxAlignmentVert& AVertAlign) {
  TzqRibbonGroupBarControlViewInfo* group = GroupBarControl()->GroupViewInfo();
  TzqBarItemControlViewInfo* info = AControl->ViewInfo();
  const bool large = info->ViewLevel() == ivlLargeIconWithText;
  // Tips are placed on base lines numbered by row, and a large item uses row 2. A small item alone
  // in its column goes to row 1. In a column of two, row 0 stays and row 1 becomes 2, so the pair
  // takes the outer lines. Other columns keep their own rows.
  Integer row = 2;
  if (!large) {
    row = info->Row();
    if (info->ColumnRowCount() == 1)
      row = 1;
    else if (info->ColumnRowCount() == 2 && row == 1)
      row = 2;
  }
  AVertAlign = vaCenter;
  ABasePoint.Y = group->GetRowKeyTipsBaseLinePosition(row);
  // A small item with an icon has its tip start at the middle of the icon. OpenTipWindow leaves X
  // untouched for taRightJustify, so the tip extends to the right from there.
  if (!large && AControl->DrawParams()->ViewStructure.Contains(cpIcon)) {
    // The icon's place is that of the latest painting.
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
    const TRect image = info->ImageBounds();
    // Only X is taken from the mapped point. Y was already set from the row's base line, which is
    // why 0 is enough here.
    ABasePoint.X = AControl->Parent()->ClientToScreen(TPoint{(image.Left + image.Right) / 2, 0}).X;
    AHorzAlign = taRightJustify;
    return;
  }
  // Large items and those without an icon have the tip centred on the bounds of the whole item.
  const TRect r = zqRibbonKeyTipsImpl::ItemHelper(AControl)->ScreenBounds();
  ABasePoint.X = (r.Left + r.Right) / 2;
  AHorzAlign = taCenter;
}

IzqBarAccessibilityHelper* TzqRibbonGroupBarControlAccessibilityHelper::NeighbourOfItemControl(
    TzqBarItemControl* AControl, TcxAccessibilityNavigationDirection ADirection) {
  // Without a control the search starts from the group itself.
  TzqBarAccessibilityHelper* target =
      NeighbourFrom(AControl ? zqRibbonKeyTipsImpl::ItemHelper(AControl) : this, ADirection);
  return target ? target->GetNavigationInterface() : nullptr;
}

// Searches in stages: first among items and collapsed groups, then, going up, the active tab, and
// going down, the group's caption buttons and after them the quick access toolbar. Left and right
// have no further stage and end with null.
TzqBarAccessibilityHelper* TzqRibbonGroupBarControlAccessibilityHelper::NeighbourFrom(
    TzqBarAccessibilityHelper* AStart, TcxAccessibilityNavigationDirection ADirection) {
  TzqRibbonGroupBarControl* group = GroupBarControl();
  if (!group || !AStart) return nullptr;
  const TRect r = AStart->ScreenBounds();
  const bool vertical = ADirection == andUp || ADirection == andDown;
  TList candidates;
  // Adds the items of one expanded group. The start object and its bounds are the same for each
  // group, so the candidates can be compared with one another afterwards.
  auto collectItems = [&](TzqBarAccessibilityHelper* AGroup) {
    auto* bar = static_cast<TCustomzqBarControlAccessibilityHelper*>(AGroup);
    TCustomzqBarControl* control = bar->BarControl();
    if (!control) return;
    TCustomzqBarControlViewInfo* info = control->ViewInfo();
    for (Integer i = 0; i < info->ItemControlCount(); ++i)
      zqRibbonKeyTipsImpl::ItemHelper(info->GetItemControlViewInfo(i))
          ->CollectNavigationCandidates(AStart, candidates, false, ADirection, r);
  };
  TzqBarAccessibilityHelper* dock = nullptr;
  // In a drop-down the arrows stay among its own items. The groups in the dock are not searched.
  if (group->IsPopupBar()) {
    collectItems(this);
  } else if (group->GroupsDockControl() &&
             (dock = zqRibbon::BarHelperOf(group->GroupsDockControl()->IAccessibilityHelper())) != nullptr) {
    for (Integer i = 0; i < dock->ChildCount(); ++i) {
      auto* other = dynamic_cast<TzqRibbonGroupBarControlAccessibilityHelper*>(dock->Child(i));
      if (!other) continue;
      // A collapsed group is one candidate as a whole, since its items are not on show. Expanded
      // groups offer their items, but for up and down only the own group does, so a vertical move
      // cannot jump into a neighbouring expanded group.
      if (other->IsCollapsed())
        other->CollectNavigationCandidates(AStart, candidates, false, ADirection, r);
      else if (!vertical || other == this)
        collectItems(other);
    }
  }
  if (TzqBarAccessibilityHelper* target = zqBar::ChooseNavigationTarget(AStart, candidates, ADirection, true))
    return target;
  TzqCustomRibbon* ribbon = Ribbon();
  // From a drop-down, or while the ribbon shows its groups in a popup, the tabs and the quick
  // access toolbar are not offered as targets.
  const bool inRibbon = ribbon && !group->IsPopupBar() && !ribbon->IsPopupGroupsMode();
  if (ADirection == andUp) {
    TzqRibbonTab* tab = inRibbon ? ribbon->ActiveTab() : nullptr;
    return tab ? zqRibbon::BarHelperOf(tab->IAccessibilityHelper()) : nullptr;
  }
  if (ADirection != andDown) return nullptr;
  if (!IsCollapsed() && group->Bar() && group->Bar()->CaptionButtons()->Count() > 0)
    if (TzqBarAccessibilityHelper* buttons = group->CaptionButtonsHelper()) {
      // Starting from -1 asks for the first selectable button. A negative result means there is
      // none, and the search goes on to the toolbar.
      const Integer index = buttons->GetNextSelectableChildIndex(-1, false);
      if (index >= 0) return buttons->Child(index);
    }
  TzqBarAccessibilityHelper* qat =
      inRibbon ? zqRibbon::BarHelperOf(ribbon->GetQuickAccessToolbarAccessibilityHelper()) : nullptr;
  if (!qat) return nullptr;
  // The list still holds what the first stage collected. It is emptied so that only the toolbar's
  // objects are weighed in this stage.
  candidates.Clear();
  qat->CollectNavigationCandidates(AStart, candidates, false, ADirection, r);
  return zqBar::ChooseNavigationTarget(AStart, candidates, ADirection, true);
}

void TzqRibbonGroupBarControlAccessibilityHelper::CloseUpHandler(TzqBarCloseUpReason AReason) {
  // Only Escape during keyboard navigation brings the selection back to the group. After other
  // kinds of closing the selection is left alone.
  if (AReason != bcrEscape || !zqRibbonKeyTipsImpl::Nav()->NavigationMode() || !GroupBarControl()) return;
  // A bar of the drop-down may still hold the keyboard: it gives it up to the group.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(zqRibbonKeyTipsImpl::Nav()->NavigationBarControl()))
    zqRibbonKeyTipsImpl::BarHelperOfControl(bar)->ReleaseSelection();
  zqRibbonKeyTipsImpl::Nav()->ChangeSelectedObject(false, this);
}

// ---- TzqRibbonQuickAccessBarControlAccessibilityHelper -------------------------------------------

bool TzqRibbonQuickAccessBarControlAccessibilityHelper::AllItemsFit() {
  // Tells whether the mark has anything to show behind it. With no bar or no links there is
  // nothing that could be missing, so the answer is true.
  TCustomzqBarControl* bar = BarControl();
  TzqBarItemLinks* links = bar ? bar->ItemLinks() : nullptr;
  if (!links) return true;
  for (Integer i = 0; i < links->CanVisibleItemCount(); ++i) {
    TzqBarItemLink* link = links->CanVisibleItems(i);
    // A negative index means that the link got no place among the visible ones. A link may also
    // have an index and yet an empty rectangle, which the next test catches for links that have a
    // control.
    if (link->VisibleIndex() < 0) return false;
    if (link->Control() && zqRibbonKeyTipsImpl::IsEmpty(link->ItemRect())) return false;
  }
  return true;
}

TzqBarAccessibilityHelper* TzqRibbonQuickAccessBarControlAccessibilityHelper::MarkHelper() {
  TzqBarControl* bar = ToolbarControl();
  return bar && bar->HasMark() ? zqRibbon::BarHelperOf(bar->MarkIAccessibilityHelper()) : nullptr;
}

TcxAccessibilityHelper* TzqRibbonQuickAccessBarControlAccessibilityHelper::GetChild(Integer AIndex) {
  // The mark comes after the items as one more child. With 5 items it has index 5 and the count is
  // 6. GetChild, GetChildCount and IndexOfChild must agree on this. Without a mark this index
  // yields null.
  if (AIndex == ItemChildCount()) return MarkHelper();
  return TCustomzqBarControlAccessibilityHelper::GetChild(AIndex);
}

Integer TzqRibbonQuickAccessBarControlAccessibilityHelper::GetChildCount() {
  return ItemChildCount() + (MarkHelper() ? 1 : 0);
}

Integer TzqRibbonQuickAccessBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  // The null test matters: without a mark MarkHelper() is null too, and a null child would be
  // taken for it.
  if (AChild && AChild == MarkHelper()) return ItemChildCount();
  return TCustomzqBarControlAccessibilityHelper::IndexOfChild(AChild);
}

TcxAccessibilityHelper* TzqRibbonQuickAccessBarControlAccessibilityHelper::GetParent() {
  TzqCustomRibbon* ribbon = Ribbon();
  return ribbon ? zqRibbon::BarHelperOf(ribbon->IAccessibilityHelper()) : nullptr;
}

void TzqRibbonQuickAccessBarControlAccessibilityHelper::CollectChildrenKeyTips(TObjectList* AKeyTipsData) {
  TCustomzqBarControl* bar = BarControl();
  if (!bar || !IsLive() || !Visible()) return;
  // Tips are gathered here first and numbered at the end, because the number is the position in
  // this list. Entries that are not shown still take up a number.
  std::vector<TzqBarKeyTipInfo> local;
  // AHidden: the item went behind the mark; its tip opens the drop-down and runs there.
  auto add = [&](TzqBarItemLink* ALink, bool AVisible, bool AHidden) {
    // The tip data comes from the control's helper, so a link that has no control yet gets one
    // now.
    if (!ALink->Control()) ALink->CreateControl();
    auto* helper =
        dynamic_cast<TzqBarItemControlAccessibilityHelper*>(zqRibbonKeyTipsImpl::ItemHelper(ALink->Control()));
    // A control whose helper is of another type is left out and uses no number, so the following
    // entries move up by one.
    if (!helper) return;
    TzqBarKeyTipInfo info;
    helper->FillKeyTipInfo(info);
    info.Visible = AVisible;
    if (AHidden) info.OnExecute = TNotifyEvent(helper, &TzqBarItemControlAccessibilityHelper::ExecuteKeyTipInPopup);
    local.push_back(info);
  };
  if (!bar->IsPopupBar()) {
    TzqBarItemLinks* links = bar->ItemLinks();
    const Integer fit = links->RealVisibleItemCount();
    // Links from fit on are hidden but keep their numbers. With 6 links of which 4 fit, "1" to "4"
    // are shown, while "5" and "6" can be typed and run through the drop-down.
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) add(links->VisibleItems(i), i < fit, i >= fit);
    // The mark has its tip only while something is hidden behind it. It goes straight into the
    // result, so it takes no number from the items.
    if (!AllItemsFit())
      if (TzqBarAccessibilityHelper* mark = MarkHelper()) mark->CollectKeyTipData(AKeyTipsData);
  } else {
    // The drop-down: the toolbar's fitting items keep their numbers without showing.
    TCustomzqBarControl* qat = bar->ParentBar();
    if (TzqBarItemLinks* links = qat ? qat->ItemLinks() : nullptr) {
      const Integer fit = links->RealVisibleItemCount();
      // These placeholders keep the numbering equal on both levels. If 4 items fit, the first item
      // in the drop-down gets "5", the number it already had while hidden in the toolbar.
      for (Integer i = 0; i < fit; ++i) add(links->VisibleItems(i), false, false);
    }
    TzqBarItemLinks* own = bar->ItemLinks();
    // The bound i + 1 leaves out the last visible link of the drop-down, which therefore gets no
    // number.
    for (Integer i = 0; i + 1 < own->VisibleItemCount(); ++i) add(own->VisibleItems(i), true, false);
  }
  for (size_t i = 0; i < local.size(); ++i) {
    // Entries past the 44 available combinations receive an empty tip, but are still added to the
    // list.
    local[i].KeyTip = zqRibbonKeyTipsImpl::QuickAccessKeyTip(Integer(i));
    AKeyTipsData->Add(new TzqBarKeyTipData(local[i]));
  }
}

TzqBarAccessibilityHelper* TzqRibbonQuickAccessBarControlAccessibilityHelper::KeyTipParent() {
  TCustomzqBarControl* bar = BarControl();
  if (bar && bar->IsPopupBar()) return zqRibbonKeyTipsImpl::BarHelperOfControl(bar->ParentBar());
  return TzqRibbonBarControlAccessibilityHelper::KeyTipParent();
}

bool TzqRibbonQuickAccessBarControlAccessibilityHelper::HoldsKeyTips() {
  return BarControl() && BarControl()->IsPopupBar();
}

// Called on the drop-down, it goes back to the toolbar with the mark selected. Called on the
// toolbar, it leaves through the base class and keeps the item that was selected.
void TzqRibbonQuickAccessBarControlAccessibilityHelper::LeaveKeyTipLevel() {
  TCustomzqBarControl* bar = BarControl();
  if (!bar) return;
  if (bar->IsPopupBar()) {
    TCustomzqBarControl* qat = bar->ParentBar();
    // The next level is set up while the drop-down is still open, since the search starts from
    // this helper. If no container is found, keyboard handling ends altogether.
    if (IzqBarAccessibilityHelper* container = zqBar::FindKeyTipContainer(this))
      zqRibbonKeyTipsImpl::Nav()->SetKeyTipsShowingState(container, String());
    else
      zqRibbonKeyTipsImpl::Nav()->StopKeyboardHandling();
    if (!qat) return;
    TzqBarAccessibilityHelper* mark =
        static_cast<TzqRibbonQuickAccessBarControlAccessibilityHelper*>(zqRibbonKeyTipsImpl::BarHelperOfControl(qat))
            ->MarkHelper();
    // The mark's helper may go with the drop-down's closing: it is held meanwhile.
    if (mark) mark->AddRef();
    qat->SetMarkState(msNone);
    if (mark) {
      // The reference keeps the helper itself, but not the mark it describes. That may be gone
      // after the closing, so it is tested before being selected.
      if (mark->IsOwnerObjectLive()) zqRibbonKeyTipsImpl::Nav()->ChangeSelectedObject(true, mark);
      mark->Release();
    }
    return;
  }
  // Taken before the base class leaves the level, so that the same item can be selected again
  // whatever that call does to the selection.
  TzqBarItemControl* selected = bar->SelectedItemControl();
  TzqRibbonBarControlAccessibilityHelper::LeaveKeyTipLevel();
  if (selected) zqRibbonKeyTipsImpl::Nav()->ChangeSelectedObject(true, selected->IAccessibilityHelper());
}

TCustomzqBarControlAccessibilityHelper* TzqRibbonQuickAccessBarControlAccessibilityHelper::OpenExpandedPopup() {
  TCustomzqBarControl* bar = BarControl();
  // A drop-down cannot be expanded again, and without a bar there is nothing to open. Both cases
  // raise an exception instead of returning null.
  if (!bar || bar->IsPopupBar()) throw EzqException(String());
  zqRibbonKeyTipsImpl::Nav()->UnselectAssignedSelectedObject();
  bar->SetMarkState(msPressed);
  return zqRibbonKeyTipsImpl::BarHelperOfControl(zqRibbonKeyTipsImpl::CurrentQuickControl());
}

void TzqRibbonQuickAccessBarControlAccessibilityHelper::GetItemKeyTipPoint(TzqBarItemControl* AControl,
                                                                           TPoint& ABasePoint, TAlignment& AHorzAlign,
                                                                           TcxAlignmentVert& AVertAlign) {
  TzqRibbonBarControlAccessibilityHelper::GetItemKeyTipPoint(AControl, ABasePoint, AHorzAlign, AVertAlign);
  // The base class's point is kept and only the vertical alignment replaced. OpenTipWindow leaves
  // Y unchanged for vaBottom, so the tip hangs down from that point.
  AVertAlign = vaBottom;
}

IzqBarAccessibilityHelper* TzqRibbonQuickAccessBarControlAccessibilityHelper::NeighbourOfItemControl(
    TzqBarItemControl* AControl, TcxAccessibilityNavigationDirection ADirection) {
  TzqBarAccessibilityHelper* start = zqRibbonKeyTipsImpl::ItemHelper(AControl);
  TCustomzqBarControl* bar = BarControl();
  if (!start || !bar) return nullptr;
  // In a drop-down the search is limited to its own objects. From the toolbar it starts at the
  // root object, so the arrows can lead out of the toolbar.
  TzqBarAccessibilityHelper* root = bar->IsPopupBar() ? this : GetRootObject();
  TList candidates;
  root->CollectNavigationCandidates(start, candidates, true, ADirection, start->ScreenBounds());
  TzqBarAccessibilityHelper* target = zqBar::ChooseNavigationTarget(start, candidates, ADirection, true);
  return target ? target->GetNavigationInterface() : nullptr;
}

// ---- TzqRibbonQuickAccessBarControlMarkAccessibilityHelper ---------------------------------------

TzqRibbonQuickAccessBarControlAccessibilityHelper* TzqRibbonQuickAccessBarControlMarkAccessibilityHelper::BarHelper() {
  return static_cast<TzqRibbonQuickAccessBarControlAccessibilityHelper*>(
      zqRibbonKeyTipsImpl::BarHelperOfControl(ToolbarControl()));
}

String TzqRibbonQuickAccessBarControlMarkAccessibilityHelper::GetResolvedKeyTip() {
  TzqRibbonQuickAccessBarControlAccessibilityHelper* bar = BarHelper();
  // "00" cannot clash with an item, since QuickAccessKeyTip gives no such text. When all items fit
  // there is nothing to open and the tip is empty.
  return bar && !bar->AllItemsFit() ? String(u"00") : String();
}

void TzqRibbonQuickAccessBarControlMarkAccessibilityHelper::FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) {
  TzqBarControlMarkAccessibilityHelper::FillKeyTipInfo(AKeyTipInfo);
  const TRect r = ScreenBounds();
  // The base point is the middle of the mark. With vaBottom the tip's upper edge is at that
  // height, so it covers the lower half of the mark and reaches below.
  AKeyTipInfo.BasePoint = TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  AKeyTipInfo.HorzAlign = taCenter;
  AKeyTipInfo.VertAlign = vaBottom;
  AKeyTipInfo.Enabled = true;
}

void TzqRibbonQuickAccessBarControlMarkAccessibilityHelper::SelectInDropDown() {
  TzqBarControl* bar = ToolbarControl();
  TzqRibbonQuickAccessBarControlAccessibilityHelper* helper = BarHelper();
  // Three things must hold before the selection moves: the bar and its helper exist, the mark is
  // pressed, and some items are hidden.
  if (bar && helper && bar->GetMarkState() == msPressed && !helper->AllItemsFit())
    zqRibbon::SelectFirstSelectableObject(
        zqRibbonKeyTipsImpl::BarHelperOfControl(zqRibbonKeyTipsImpl::CurrentQuickControl()));
}

bool TzqRibbonQuickAccessBarControlMarkAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  const bool handled = TzqBarControlMarkAccessibilityHelper::ProcessNavigationKey(AKey, AShift);
  // Called after the base class because the key may be what presses the mark. The return value
  // still tells what the base class did with the key.
  SelectInDropDown();
  return handled;
}

void TzqRibbonQuickAccessBarControlMarkAccessibilityHelper::ExecuteKeyTip(TObject*) {
  TzqBarControl* bar = ToolbarControl();
  if (!bar) return;
  // The mark gives up its selection before the press, so that it is not selected while the
  // drop-down shows its tips.
  ClearSelectedObject(nullptr);
  bar->SetMarkState(msPressed);
  if (TCustomzqBarControlAccessibilityHelper* popup =
          zqRibbonKeyTipsImpl::BarHelperOfControl(zqRibbonKeyTipsImpl::CurrentQuickControl()))
    zqRibbonKeyTipsImpl::Nav()->SetKeyTipsShowingState(popup, String());
}

void TzqRibbonQuickAccessBarControlMarkAccessibilityHelper::CloseUpHandler(TzqBarCloseUpReason AReason) {
  if (AReason != bcrEscape || !zqRibbonKeyTipsImpl::Nav()->NavigationMode() || !ToolbarControl()) return;
  // A bar of the drop-down may still hold the keyboard: it gives it up to the mark.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(zqRibbonKeyTipsImpl::Nav()->NavigationBarControl()))
    zqRibbonKeyTipsImpl::BarHelperOfControl(bar)->ReleaseSelection();
  // The drop-down's bar has released its selection above, so the mark can take it over as the
  // place to continue from.
  zqRibbonKeyTipsImpl::Nav()->ChangeSelectedObject(false, this);
}

// ---- TzqRibbonQuickAccessGroupButtonControlAccessibilityHelper -----------------------------------

bool TzqRibbonQuickAccessGroupButtonControlAccessibilityHelper::DropDownByKeyTip() {
  // Returns true only if the group is really down at the end. A control of another type is refused
  // before anything is pressed.
  auto* control = dynamic_cast<TzqRibbonQuickAccessGroupButtonControl*>(ItemControl());
  if (!control) return false;
  // Pressing and activating run other code that may destroy the control. The link's Ref shows
  // whether it still exists and is tested before each further use.
  TcxObjectLink* alive = CreateObjectLink(control);
  // As a mouse press: the bar goes down and the button, activated, drops its group down.
  control->HandleMouseDown(true);
  // The press alone may already have dropped the group. Activation follows only if it has not.
  if (alive->Ref && !control->IsDroppedDown()) control->DoActivate(true);
  const bool dropped = alive->Ref && control->IsDroppedDown();
  DestroyObjectLink(alive);
  return dropped;
}

// ---- TzqRibbonKeyTipWindow -----------------------------------------------------------------------

TzqRibbonKeyTipWindow::TzqRibbonKeyTipWindow(TzqCustomRibbonSkin* AColorScheme)
    : TCustomControl(nullptr), FColorScheme(AColorScheme) {
  if (Screen) Canvas()->Font()->Assign(Screen->HintFont());
  // With a clear brush, text output does not paint over the background drawn by the skin.
  Canvas()->Brush()->SetStyle(bsClear);
}

void TzqRibbonKeyTipWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The style is replaced rather than extended, so the window has no frame or caption. As a tool
  // window it gets no taskbar button, and as a topmost one it stays above the ribbon.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

void TzqRibbonKeyTipWindow::CreateWnd() {
  TCustomControl::CreateWnd();
  // The blending for a disabled tip is applied only while the window is being created, which is
  // why CMEnabledChanged recreates an existing window.
  if (!Enabled()) cxControls::SetWindowAlphaBlend(Handle(), 153);
}

void TzqRibbonKeyTipWindow::AdjustSize() {
  TRect r{};
  // Measures with the screen's DC, so the size is known before the tip has a window. The old font
  // is put back before the DC is released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Canvas()->Font()->Handle());
  const String text = Text();
  DrawText(dc, text.c_str(), -1, reinterpret_cast<LPRECT>(&r), DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Adds 6 to the text's width and 2 to its height, with a minimum width of 16. A text 8 wide
  // gives 14 and is raised to 16, one 20 wide gives 26.
  SetBounds(Left(), Top(), std::max(r.Width() + 6, Integer(16)), r.Height() + 2);
}

// Keeps the size in step with the text. OpenTipWindow relies on this: it reads width and height
// right after setting the text.
void TzqRibbonKeyTipWindow::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  AdjustSize();
}

void TzqRibbonKeyTipWindow::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  if (HandleAllocated()) RecreateWnd();
}

void TzqRibbonKeyTipWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // The tip lets the mouse through to the window of the same thread that lies below it, so it
    // never takes a click meant for the ribbon.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::WndProc(Message);
}

void TzqRibbonKeyTipWindow::ShowKeyTip() {
  // The parent is set before HandleNeeded, so that the window is created with it.
  SetParentWindow(Application->Handle());
  HandleNeeded();
  // A region leaves out its right and bottom edge, hence the added 1. After SetWindowRgn the
  // region belongs to the system and must not be deleted here.
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 2, 2), TRUE);
  // Shown without activation, so the focus and with it the typed keys stay where they are.
  if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  Invalidate();
}

void TzqRibbonKeyTipWindow::Paint() {
  const TRect r = ClientRect();
  if (FColorScheme) FColorScheme->DrawKeyTip(Canvas()->Handle(), r);
  // The colour must be set before the DC is fetched for the text below. Without a skin there is
  // neither a background nor a change of colour.
  if (FColorScheme) Canvas()->Font()->SetColor(FColorScheme->GetPartColor(44));
  TRect text = r;
  // Asked again: the DC takes the font with its new colour only now.
  HDC dc = Canvas()->Handle();
  cxGraphics::DrawTextColored(dc, Text(), text, TRANSPARENT, clDefault, -1,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- TzqRibbonKeyTipWindows ----------------------------------------------------------------------

TzqRibbonKeyTipWindows::TzqRibbonKeyTipWindows(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {}

TzqRibbonKeyTipWindows::~TzqRibbonKeyTipWindows() {
  // The list does not delete its windows when cleared, so those still open are deleted here one by
  // one.
  for (Integer i = FWindowList.Count() - 1; i >= 0; --i) delete Items(i);
  FWindowList.Clear();
}

// Creates the tip at its final place but does not show it. That happens in DisplayTipWindows, so
// many tips can be prepared first. AWindow receives the window, which is what CloseTipWindow
// expects later.
void TzqRibbonKeyTipWindows::OpenTipWindow(const String& AKeyTip, const TPoint& ABasePoint, TAlignment AHorzAlign,
                                           TcxAlignmentVert AVertAlign, bool AEnabled, TObject*& AWindow) {
  auto* window = new TzqRibbonKeyTipWindow(FRibbon->ColorScheme());
  window->SetVisible(false);
  window->SetText(AKeyTip);
  window->SetEnabled(AEnabled);
  const Integer w = window->Width(), h = window->Height();
  Integer x = ABasePoint.X, y = ABasePoint.Y;
  // The alignment tells on which side of the base point the tip lies. For X = 100 and a width of
  // 16, taLeftJustify gives 84, taCenter 92 and taRightJustify 100.
  switch (AHorzAlign) {
    case taLeftJustify: x -= w; break;
    case taCenter: x -= w / 2; break;
    default: break;
  }
  switch (AVertAlign) {
    case vaTop: y -= h; break;
    case vaCenter: y -= h / 2; break;
    default: break;
  }
  window->SetBounds(x, y, w, h);
  FWindowList.Add(window);
  AWindow = window;
}

// AWindow must be a window from OpenTipWindow that is still open. It leaves the list before it is
// deleted, so the list never holds a dead pointer, and the caller's variable is cleared.
void TzqRibbonKeyTipWindows::CloseTipWindow(TObject*& AWindow) {
  FWindowList.Delete(FWindowList.IndexOf(AWindow));
  delete static_cast<TzqRibbonKeyTipWindow*>(AWindow);
  AWindow = nullptr;
}

void TzqRibbonKeyTipWindows::DisplayTipWindows() {
  if (FWindowList.Count() == 0) return;
  HDWP batch = BeginDeferWindowPos(FWindowList.Count());
  // Captured by reference because DeferWindowPos may return a different handle each time, and the
  // last one is what must be ended.
  auto endDefer = ScopeExit([&] { EndDeferWindowPos(batch); });
  for (Integer i = 0; i < FWindowList.Count(); ++i) {
    TzqRibbonKeyTipWindow* window = Items(i);
    // A tip shown for the first time has no window yet. It is created at its bounds by ShowKeyTip,
    // so only windows that exist already join the batch.
    if (window->HandleAllocated())
      batch = DeferWindowPos(batch, window->Handle(), HWND_TOPMOST, window->Left(), window->Top(), window->Width(),
                             window->Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    window->ShowKeyTip();
  }
}

// Each entry names a class and then its base. A base that has an entry of its own stands above the
// classes derived from it.
QV_CLASS_IMPL(TzqRibbonAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonPartAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonTabCollectionAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonTabAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonApplicationButtonAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonTabsAreaButtonAccessibilityHelper, TzqRibbonPartAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonGroupsDockControlAccessibilityHelper, TzqDockControlAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonBarControlAccessibilityHelper, TzqBarControlAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonGroupBarControlAccessibilityHelper, TzqRibbonBarControlAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonQuickAccessBarControlAccessibilityHelper, TzqRibbonBarControlAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonQuickAccessBarControlMarkAccessibilityHelper, TzqBarControlMarkAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonQuickAccessGroupButtonControlAccessibilityHelper, TzqBarButtonLikeControlAccessibilityHelper)
QV_CLASS_IMPL(TzqRibbonKeyTipWindow, TCustomControl)
QV_CLASS_IMPL(TzqRibbonKeyTipWindows, TObject)
