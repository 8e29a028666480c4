/*
 * Presents the bars of a window, and the things on them, as a tree of accessibility helpers and
 * uses that tree for two jobs: moving the selection by keyboard and showing and running key tips.
 * A helper finds its live object through a guarded cast of its owner, reports state and screen
 * bounds from it, and answers with null, an empty rectangle or "invisible" when the object is
 * gone. Keys go up from an item's helper to its bar's helper, which picks a neighbour by link
 * order or by geometry and hands it to the shared navigation controller. The controller holds the
 * selected object, so selecting and clearing must go through it or through the bar's own focus
 * calls. Key tips are gathered down the same tree, made unique for the level, and executed by the
 * helper that supplied them.
 */
#include "ui/bars/zqBarAccessibility.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

TzqBarNavigationController* Controller() { return zqBar::NavigationControllerInstance(); }

// Screen rectangle of the control's window, or an empty one when the control is null, has no
// handle yet or is hidden. HandleAllocated() is asked before Handle(), so that a query from an
// accessibility client does not touch the handle of a control that has none.
TRect WindowBounds(TWinControl* AControl) {
  TRect r{};
  if (AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle()))
    GetWindowRect(AControl->Handle(), &r);
  return r;
}

// Uses the same three conditions as WindowBounds, so a window reported as invisible also has empty
// bounds.
Cardinal WindowState(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle()) ? 0 : STATE_SYSTEM_INVISIBLE;
}

// Strict comparison: spans that only touch do not overlap. For 0..10 and 10..20 the test 10 < 10
// fails, so the result is false.
bool Overlaps(Integer A1, Integer A2, Integer B1, Integer B2) { return A1 < B2 && B1 < A2; }

}  // namespace

// ---- TzqBarAccessibilityHelper ----

TzqBarManager* TzqBarAccessibilityHelper::GetOwnerBarManager() { throw EzqException(String()); }

// Records this object and its parent with the controller; the focus flag is not used at this
// level. Helpers that stand for a real bar or item override this and select through the bar
// instead.
void TzqBarAccessibilityHelper::MakeSelectedObject(bool) {
  Controller()->SetAssignedSelectedObject(this);
  Controller()->SetAssignedSelectedObjectParent(BarParent());
}

// Empties the controller's assigned selection without checking that it was this object, and
// ignores which object comes next. Overrides call this first and then undo their own visual state.
void TzqBarAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper*) {
  Controller()->SetAssignedSelectedObject(nullptr);
  Controller()->SetAssignedSelectedObjectParent(nullptr);
}

// Compares helper objects and not interface pointers, since the controller hands out the
// interface.
bool TzqBarAccessibilityHelper::IsSelectedObject() {
  IzqBarAccessibilityHelper* selected = Controller()->SelectedObject();
  return selected && selected->GetBarHelper() == this;
}

// The direction plays no part here: the default is the first selectable object in tree order.
IzqBarAccessibilityHelper* TzqBarAccessibilityHelper::GetDefaultSelectableObject(TcxAccessibilityNavigationDirection) {
  TzqBarAccessibilityHelper* object = GetFirstSelectableObject();
  return object ? object->GetNavigationInterface() : nullptr;
}

// Depth first, the object itself before its children. A hidden or dead object ends the search for
// its whole subtree, even if a child would be selectable.
TzqBarAccessibilityHelper* TzqBarAccessibilityHelper::GetFirstSelectableObject() {
  if (!IsLive() || !Visible()) return nullptr;
  if (Selectable()) return this;
  for (Integer i = 0; i < GetNavigationChildCount(); ++i)
    if (TzqBarAccessibilityHelper* child = GetNavigationChild(i))
      if (TzqBarAccessibilityHelper* object = child->GetFirstSelectableObject()) return object;
  return nullptr;
}

// Mirror of GetFirstSelectableObject for going backwards, with one difference: the object itself
// is never returned. A selectable child is taken before its own descendants are looked at.
TzqBarAccessibilityHelper* TzqBarAccessibilityHelper::LastSelectableDescendant() {
  if (!IsLive() || !Visible()) return nullptr;
  for (Integer i = GetNavigationChildCount() - 1; i >= 0; --i)
    if (TzqBarAccessibilityHelper* child = GetNavigationChild(i)) {
      if (child->Visible() && child->Selectable()) return child;
      if (TzqBarAccessibilityHelper* object = child->LastSelectableDescendant()) return object;
    }
  return nullptr;
}

// Follows BarParent() until it is null. For a docked toolbar's items this ends at the dock
// control, so a search from the root spans the bars docked there.
TzqBarAccessibilityHelper* TzqBarAccessibilityHelper::GetRootObject() {
  TzqBarAccessibilityHelper* helper = this;
  while (TzqBarAccessibilityHelper* parent = helper->BarParent()) helper = parent;
  return helper;
}

// Tells whether this object may be a target when moving from ABounds. With ANearOnly it must also
// share part of the cross axis: the same columns for up and down, the same rows for left and
// right.
bool TzqBarAccessibilityHelper::IsCandidate(bool ANearOnly, TcxAccessibilityNavigationDirection ADirection,
                                            const TRect& ABounds) {
  if (!Selectable()) return false;
  TRect r = ScreenBounds();
  if (ANearOnly) {
    if ((ADirection == andUp || ADirection == andDown) && !Overlaps(r.Left, r.Right, ABounds.Left, ABounds.Right))
      return false;
    if ((ADirection == andLeft || ADirection == andRight) && !Overlaps(r.Top, r.Bottom, ABounds.Top, ABounds.Bottom))
      return false;
  }
  switch (ADirection) {
    // Vertical moves need an object wholly beyond the edge; touching is enough. From a top of 50,
    // an object with bottom 50 qualifies for up and one with bottom 51 does not.
    case andUp: return r.Bottom <= ABounds.Top;
    case andDown: return r.Top >= ABounds.Bottom;
    case andLeft:
    // Sideways only an identical horizontal span is ruled out; the side is not tested. Moving left
    // from 100..150, an object at 200..250 is still a candidate, and ChooseNavigationTarget has to
    // weigh it.
    case andRight: return r.Left != ABounds.Left || r.Right != ABounds.Right;
    default: return true;
  }
}

// Adds pointers to live helpers that the list does not own, so the list must be used before the
// tree changes. The starting object is skipped together with its subtree, which keeps a move from
// landing inside the object it leaves.
void TzqBarAccessibilityHelper::CollectNavigationCandidates(TzqBarAccessibilityHelper* ASelected, TList& AList,
                                                            bool ANearOnly,
                                                            TcxAccessibilityNavigationDirection ADirection,
                                                            const TRect& ABounds) {
  if (this == ASelected || !IsLive() || !Visible()) return;
  if (IsCandidate(ANearOnly, ADirection, ABounds)) AList.Add(this);
  for (Integer i = 0; i < GetNavigationChildCount(); ++i)
    if (TzqBarAccessibilityHelper* child = GetNavigationChild(i))
      child->CollectNavigationCandidates(ASelected, AList, ANearOnly, ADirection, ABounds);
}

// Searches the whole tree from the root, but only objects in line with this one. Item controls
// override this and ask their bar instead.
IzqBarAccessibilityHelper* TzqBarAccessibilityHelper::NeighbourInDirection(
    TcxAccessibilityNavigationDirection ADirection) {
  TList candidates;
  GetRootObject()->CollectNavigationCandidates(this, candidates, true, ADirection, ScreenBounds());
  TzqBarAccessibilityHelper* target = zqBar::ChooseNavigationTarget(this, candidates, ADirection, true);
  return target ? target->GetNavigationInterface() : nullptr;
}

IzqBarAccessibilityHelper* TzqBarAccessibilityHelper::SelectNextSibling(TShiftState AShift) {
  TzqBarAccessibilityHelper* parent = BarParent();
  if (!parent) return nullptr;
  // The parent does the search from this object's position, so a parent class can decide the
  // order; bar helpers do so by overriding GetNextNavigationChild.
  return parent->GetNextNavigationChild(parent->GetNavigationChildIndex(this), AShift);
}

// Shift turns the direction round; other modifiers are ignored here.
IzqBarAccessibilityHelper* TzqBarAccessibilityHelper::GetNextNavigationChild(Integer AIndex, TShiftState AShift) {
  TzqBarAccessibilityHelper* object = FindNextLogicalSelectable(AIndex, !AShift.Contains(ssShift));
  return object ? object->GetNavigationInterface() : nullptr;
}

// Next selectable object in reading order. It tries the siblings after AIndex, descending into
// those that are not selectable themselves, then repeats the search one level up from this
// object's own position. With 4 children and AIndex 2, going forward tries child 3 and then the
// parent's next child.
TzqBarAccessibilityHelper* TzqBarAccessibilityHelper::FindNextLogicalSelectable(Integer AIndex, bool AForward) {
  const Integer count = GetNavigationChildCount();
  for (Integer i = AIndex + (AForward ? 1 : -1); i >= 0 && i < count; i += AForward ? 1 : -1) {
    TzqBarAccessibilityHelper* child = GetNavigationChild(i);
    if (!child || !child->Visible()) continue;
    if (child->Selectable()) return child;
    // Going back, a subtree is entered from its end, so that the backward order is the exact
    // reverse of the forward one.
    TzqBarAccessibilityHelper* object =
        AForward ? child->GetFirstSelectableObject() : child->LastSelectableDescendant();
    if (object) return object;
  }
  if (TzqBarAccessibilityHelper* parent = BarParent())
    return parent->FindNextLogicalSelectable(parent->GetNavigationChildIndex(this), AForward);
  // At the root with nothing left, the search goes round to the other end. It can therefore return
  // the object it started from when that is the only selectable one, and null only when there is
  // none.
  return AForward ? GetFirstSelectableObject() : LastSelectableDescendant();
}

// The question climbs the KeyTipParent() chain until an override answers it. At the top without an
// answer the result is false and the windows manager is null, so callers must not use the manager
// on false.
bool TzqBarAccessibilityHelper::KeyTipsAvailable(IzqBarKeyTipWindowsManager*& AWindowsManager) {
  AWindowsManager = nullptr;
  TzqBarAccessibilityHelper* parent = KeyTipParent();
  return parent ? parent->KeyTipsAvailable(AWindowsManager) : false;
}

// Goes back one level of tips: the nearest key tip container shows its tips again and this object
// becomes the selection. Without such a container there is no level to return to, and keyboard
// handling ends.
void TzqBarAccessibilityHelper::LeaveKeyTipLevel() {
  IzqBarAccessibilityHelper* container = zqBar::FindKeyTipContainer(this);
  if (!container) {
    Controller()->StopKeyboardHandling();
    return;
  }
  Controller()->SetKeyTipsShowingState(container, String());
  Controller()->ChangeSelectedObject(false, this);
}

// The user's tip wins over the calculated one, and either is cut to three characters. Digits added
// later by MakeKeyTipsUnique come on top of that limit.
String TzqBarAccessibilityHelper::GetResolvedKeyTip() {
  String tip = GetUserKeyTip();
  if (tip.empty()) tip = CalcDefaultKeyTip();
  return tip.substr(0, 3);
}

// The returned object is newly allocated and passes to the caller. FillKeyTipInfo is virtual in
// effect: the helper classes extend it with position and enabled state.
TzqBarKeyTipData* TzqBarAccessibilityHelper::CreateKeyTipData() {
  TzqBarKeyTipInfo info;
  FillKeyTipInfo(info);
  return new TzqBarKeyTipData(info);
}

void TzqBarAccessibilityHelper::FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) {
  // Starts from a clean record, so overrides must call this method before they set their own
  // values; values set earlier would be lost.
  AKeyTipInfo = TzqBarKeyTipInfo{};
  AKeyTipInfo.KeyTip = GetResolvedKeyTip();
  AKeyTipInfo.Visible = Visible();
  // Enabled stays False: only an object whose tip does something says it is enabled.
  AKeyTipInfo.OnExecute = TNotifyEvent(this, &TzqBarAccessibilityHelper::ExecuteKeyTip);
}

// A selectable child delivers its own tip data and its subtree is not entered from here; a child
// that is not selectable is a mere container and is searched instead. The children are the full
// accessible ones, not the navigation children that the selection search uses.
void TzqBarAccessibilityHelper::CollectChildrenKeyTips(TObjectList* AKeyTipsData) {
  if (!IsLive() || !Visible()) return;
  for (Integer i = 0; i < ChildCount(); ++i)
    if (TzqBarAccessibilityHelper* child = InternalGetChild(i)) {
      if (child->Selectable())
        child->CollectKeyTipData(AKeyTipsData);
      else
        child->CollectChildrenKeyTips(AKeyTipsData);
    }
}

// Only the yes or no of KeyTipsAvailable matters here; the windows manager it returns is not used.
void TzqBarAccessibilityHelper::CollectKeyTipsOfLevel(TObjectList* AKeyTipsData) {
  IzqBarKeyTipWindowsManager* windows = nullptr;
  if (KeyTipsAvailable(windows)) GetKeyTipsData(AKeyTipsData);
}

// Collecting must be finished before the tips are made unique, since clashes are judged over the
// whole level.
void TzqBarAccessibilityHelper::GetKeyTipsData(TObjectList* AKeyTipsData) {
  CollectChildrenKeyTips(AKeyTipsData);
  MakeKeyTipsUnique(AKeyTipsData);
}

// Changes the tips until no two are equal and none is the beginning of another, because a tip that
// begins a longer one would make typing ambiguous. Each change may cause a new clash, so passes
// repeat until one changes nothing. Tips "Y", "Y", "Y1" become "Y1", "Y2", "Y1" and then, later in
// the same pass, "Y11", "Y2", "Y12".
void TzqBarAccessibilityHelper::MakeKeyTipsUnique(TObjectList* AKeyTipsData) {
  auto data = [&](Integer i) { return static_cast<TzqBarKeyTipData*>(AKeyTipsData->Items(i)); };
  bool changed = true;
  while (changed) {
    changed = false;
    for (Integer i = 0; i < AKeyTipsData->Count(); ++i) {
      // A copy, because the tip of this very entry is rewritten below while the old text is still
      // needed.
      String tip = data(i)->KeyTip();
      std::vector<Integer> same;
      for (Integer j = 0; j < AKeyTipsData->Count(); ++j)
        if (data(j)->KeyTip() == tip) same.push_back(j);
      if (same.size() >= 2) {
        // Numbers get equal width, so that none begins another. Three equal tips "Y" give Y1 to
        // Y3; twelve give Y01 to Y12, where a plain Y1 would begin Y10.
        size_t digits = std::to_string(same.size()).size();
        for (size_t k = 0; k < same.size(); ++k) {
          std::string number = std::to_string(k + 1);
          number.insert(0, digits - number.size(), '0');
          data(same[k])->SetKeyTip(tip + String(number.begin(), number.end()));
        }
        changed = true;
        continue;
      }
      for (Integer j = 0; j < AKeyTipsData->Count(); ++j)
        if (j != i && data(j)->KeyTip().size() > tip.size() && data(j)->KeyTip().compare(0, tip.size(), tip) == 0) {
          // This tip begins a longer one, so it is the short one that grows: beside "FA", "F"
          // becomes "F1". The new text may clash in turn, hence another pass.
          data(i)->SetKeyTip(tip + u"1");
          changed = true;
          break;
        }
    }
  }
}

// ---- TzqDockControlAccessibilityHelper ----

TzqDockControl* TzqDockControlAccessibilityHelper::DockControl() {
  // The cast relies on this helper having been created for a dock control; once the control is
  // gone the result is null and callers must test it.
  return IsLive() ? static_cast<TzqDockControl*>(OwnerObject()) : nullptr;
}

TzqBarManager* TzqDockControlAccessibilityHelper::GetOwnerBarManager() {
  return DockControl() ? DockControl()->BarManager() : nullptr;
}

// Toolbars in row order and, within a row, in column order; docked controls of other classes are
// left out. The list is built anew on each call, and its order defines the child indexes that
// GetChild, GetChildCount and IndexOfChild agree on.
std::vector<TzqBarControl*> TzqDockControlAccessibilityHelper::Bars() {
  std::vector<TzqBarControl*> bars;
  if (TzqDockControl* dock = DockControl())
    for (Integer r = 0; r < dock->RowCount(); ++r)
      for (Integer c = 0; c < dock->GetRow(r)->ColCount(); ++c)
        if (auto* bar = dynamic_cast<TzqBarControl*>(dock->GetRow(r)->GetCol(c)->BarControl())) bars.push_back(bar);
  return bars;
}

// An index outside the current list gives null, which may happen when a bar was undocked after the
// count was read.
TcxAccessibilityHelper* TzqDockControlAccessibilityHelper::GetChild(Integer AIndex) {
  std::vector<TzqBarControl*> bars = Bars();
  if (AIndex < 0 || AIndex >= Integer(bars.size())) return nullptr;
  IzqBarAccessibilityHelper* helper = bars[size_t(AIndex)]->IAccessibilityHelper();
  return helper ? helper->GetBarHelper() : nullptr;
}

Integer TzqDockControlAccessibilityHelper::GetChildCount() { return Integer(Bars().size()); }

// Inverse of GetChild. Gives -1 for a helper of another kind, for one whose toolbar is gone and
// for a toolbar docked elsewhere.
Integer TzqDockControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  auto* bar = dynamic_cast<TzqBarControlAccessibilityHelper*>(AChild);
  if (!bar || !bar->ToolbarControl()) return -1;
  std::vector<TzqBarControl*> bars = Bars();
  auto it = std::find(bars.begin(), bars.end(), bar->ToolbarControl());
  return it == bars.end() ? -1 : Integer(it - bars.begin());
}

HWND TzqDockControlAccessibilityHelper::GetOwnerObjectWindow() {
  TzqDockControl* dock = DockControl();
  return dock && dock->HandleAllocated() ? dock->Handle() : nullptr;
}

TRect TzqDockControlAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  return WindowBounds(DockControl());
}

Cardinal TzqDockControlAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  return WindowState(DockControl());
}

// ---- TCustomzqBarControlAccessibilityHelper ----

TCustomzqBarControl* TCustomzqBarControlAccessibilityHelper::GetBarControl() {
  return IsLive() ? static_cast<TCustomzqBarControl*>(OwnerObject()) : nullptr;
}

TzqBarManager* TCustomzqBarControlAccessibilityHelper::GetOwnerBarManager() {
  return BarControl() ? BarControl()->BarManager() : nullptr;
}

// Raises unless a derived helper overrides it. ExecuteKeyTipInPopup calls it, so a helper class
// whose items run their tips in a popup needs a bar helper that implements it.
TCustomzqBarControlAccessibilityHelper* TCustomzqBarControlAccessibilityHelper::GetPopupBarHelper() {
  throw EzqException(String());
}

// False while the selected item control has a window of its own and is active, as an edit being
// typed in would be. The key is not looked at, and a missing bar counts as allowing navigation.
bool TCustomzqBarControlAccessibilityHelper::AllowsChildNavigation(Word) {
  TCustomzqBarControl* bar = BarControl();
  if (!bar) return true;
  TzqBarItemControl* selected = bar->SelectedItemControl();
  return !(selected && selected->HasWindow() && selected->IsActive());
}

// Zero until the bar has a window handle, which also keeps the methods below from asking the view
// info for items of a bar that has no window.
Integer TCustomzqBarControlAccessibilityHelper::ItemChildCount() {
  TCustomzqBarControl* bar = BarControl();
  return bar && bar->HandleAllocated() ? bar->ViewInfo()->ItemControlCount() : 0;
}

TcxAccessibilityHelper* TCustomzqBarControlAccessibilityHelper::GetChild(Integer AIndex) {
  if (AIndex < 0 || AIndex >= ItemChildCount()) return nullptr;
  IzqBarAccessibilityHelper* helper = BarControl()->ViewInfo()->GetItemControlViewInfo(AIndex)->IAccessibilityHelper();
  return helper ? helper->GetBarHelper() : nullptr;
}

Integer TCustomzqBarControlAccessibilityHelper::GetChildCount() { return ItemChildCount(); }

// The check for zero items covers a missing bar too, so BarControl() is not null in the last line.
Integer TCustomzqBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  auto* item = dynamic_cast<TzqBarItemControlAccessibilityHelper*>(AChild);
  if (!item || !item->ItemControl() || ItemChildCount() == 0) return -1;
  return BarControl()->ViewInfo()->GetItemControlIndex(item->ItemControl());
}

HWND TCustomzqBarControlAccessibilityHelper::GetOwnerObjectWindow() {
  TCustomzqBarControl* bar = BarControl();
  return bar && bar->HandleAllocated() ? bar->Handle() : nullptr;
}

TRect TCustomzqBarControlAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  return WindowBounds(BarControl());
}

Cardinal TCustomzqBarControlAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  return WindowState(BarControl());
}

// Default place of an item's tip: centred on the item, so an item from 100 to 140 gets its tip at
// X 120. The submenu helper overrides this.
void TCustomzqBarControlAccessibilityHelper::GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint,
                                                                TAlignment& AHorzAlign, TcxAlignmentVert& AVertAlign) {
  TRect r = AControl->IAccessibilityHelper()->GetBarHelper()->ScreenBounds();
  ABasePoint = TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  AHorzAlign = taCenter;
  AVertAlign = vaCenter;
}

// Geometric search within this bar alone, as it starts at this helper and not at the root. Items
// need not be in line with the source (ANearOnly is false). A target that is not an item control,
// such as a caption button, gives null.
TzqBarItemControl* TCustomzqBarControlAccessibilityHelper::NeighbourItemControl(
    TzqBarItemControl* AControl, TcxAccessibilityNavigationDirection ADirection) {
  TzqBarAccessibilityHelper* source = AControl->IAccessibilityHelper()->GetBarHelper();
  TList candidates;
  CollectNavigationCandidates(source, candidates, false, ADirection, source->ScreenBounds());
  auto* target = dynamic_cast<TzqBarItemControlAccessibilityHelper*>(
      zqBar::ChooseNavigationTarget(source, candidates, ADirection, false));
  return target ? target->ItemControl() : nullptr;
}

// Called when the selection leaves the bar's items. A focused bar has to give up the focus as a
// whole; for one that is not focused, dropping the selected item is enough.
void TCustomzqBarControlAccessibilityHelper::ReleaseSelection() {
  TCustomzqBarControl* bar = BarControl();
  if (!bar) return;
  if (bar->IsFocused())
    bar->BarLostFocus();
  else
    bar->SetSelectedItemControl(nullptr);
}

// Tab order within a bar. With Ctrl the move goes to the next bar, with Shift backwards. Otherwise
// the step becomes a direction along the bar: right or left on a horizontal one, down or up on a
// vertical one.
IzqBarAccessibilityHelper* TCustomzqBarControlAccessibilityHelper::GetNextNavigationChild(Integer AIndex,
                                                                                          TShiftState AShift) {
  TCustomzqBarControl* bar = BarControl();
  if (!bar) return nullptr;
  if (AShift.Contains(ssCtrl)) {
    TCustomzqBarControl* next = bar->GetNextBarControl(!AShift.Contains(ssShift));
    return next ? next->IAccessibilityHelper() : nullptr;
  }
  // AIndex has to name an existing child; unlike in the base method, -1 does not mean "start
  // before the first" and gives null.
  TzqBarAccessibilityHelper* child = InternalGetChild(AIndex);
  if (!child) return nullptr;
  bool back = AShift.Contains(ssShift);
  TcxAccessibilityNavigationDirection direction =
      bar->IsRealVertical() ? (back ? andUp : andDown) : (back ? andLeft : andRight);
  return child->NeighbourInDirection(direction);
}

// ---- TzqBarControlAccessibilityHelper ----

TzqBarControl* TzqBarControlAccessibilityHelper::ToolbarControl() { return static_cast<TzqBarControl*>(BarControl()); }

// The caption buttons count as a child only while the bar has links. GetChild, GetChildCount and
// IndexOfChild all rest on this test and must keep doing so, or their indexes disagree.
bool TzqBarControlAccessibilityHelper::HasCaptionButtonsChild() {
  TzqBarControl* bar = ToolbarControl();
  return bar && bar->HasLinks();
}

TcxAccessibilityHelper* TzqBarControlAccessibilityHelper::GetChild(Integer AIndex) {
  // The caption buttons stand right after the last item: with 5 items they are child 5 and the
  // count is 6.
  if (AIndex == ItemChildCount() && HasCaptionButtonsChild()) return ToolbarControl()->CaptionButtonsHelper();
  return TCustomzqBarControlAccessibilityHelper::GetChild(AIndex);
}

Integer TzqBarControlAccessibilityHelper::GetChildCount() {
  return ItemChildCount() + (HasCaptionButtonsChild() ? 1 : 0);
}

Integer TzqBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  if (AChild && HasCaptionButtonsChild() && AChild == ToolbarControl()->CaptionButtonsHelper()) return ItemChildCount();
  return TCustomzqBarControlAccessibilityHelper::IndexOfChild(AChild);
}

// Only a docked bar has a parent. A bar with style dsNone is a root of its own, so searches from
// its items stay within it.
TcxAccessibilityHelper* TzqBarControlAccessibilityHelper::GetParent() {
  TzqBarControl* bar = ToolbarControl();
  if (!bar || bar->DockingStyle() == dsNone || !bar->DockControl()) return nullptr;
  return bar->DockControl()->IAccessibilityHelper()->GetBarHelper();
}

// The base method is not called: giving the bar the focus without naming an item replaces the
// direct entry in the controller.
void TzqBarControlAccessibilityHelper::MakeSelectedObject(bool) {
  if (TzqBarControl* bar = ToolbarControl()) bar->BarGetFocus(nullptr);
}

void TzqBarControlAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  TCustomzqBarControlAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  if (TzqBarControl* bar = ToolbarControl()) bar->HideAll(bcrCancel);
}

// Offers the key to the general handling first and then to the selected item control. False means
// that nobody wanted the key.
bool TzqBarControlAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TCustomzqBarControlAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  TzqBarControl* bar = ToolbarControl();
  if (!bar) return false;
  Word key = AKey;
  // On a vertical bar the arrow keys swap axes before the item is asked, so items can be written
  // as if the bar were horizontal: Down along the bar arrives as Right, and Right, pointing away
  // from it, as Down.
  if (bar->IsRealVertical()) switch (key) {
      case VK_LEFT: key = VK_UP; break;
      case VK_UP: key = VK_LEFT; break;
      case VK_RIGHT: key = VK_DOWN; break;
      case VK_DOWN: key = VK_RIGHT; break;
      default: break;
    }
  TzqBarItemControl* selected = bar->SelectedItemControl();
  if (!selected || !selected->WantsKey(key)) return false;
  // DoKeyDown may change its key argument; the copy keeps that from the caller, who sees the key
  // as pressed.
  Word k = key;
  selected->DoKeyDown(k, AShift);
  return true;
}

// Moves along the bar follow the links; moves across it fall back on the geometric search of the
// base class.
TzqBarItemControl* TzqBarControlAccessibilityHelper::NeighbourItemControl(
    TzqBarItemControl* AControl, TcxAccessibilityNavigationDirection ADirection) {
  TzqBarControl* bar = ToolbarControl();
  if (!bar || !AControl) return nullptr;
  bool vertical = bar->IsRealVertical();
  bool along =
      vertical ? (ADirection == andUp || ADirection == andDown) : (ADirection == andLeft || ADirection == andRight);
  if (!along) return TCustomzqBarControlAccessibilityHelper::NeighbourItemControl(AControl, ADirection);
  bool forward = ADirection == andRight || ADirection == andDown;
  // The links' own order, going round at the ends as menu mode does, over
  // the links the bar really shows: those cut off stand in the mark's popup.
  TzqBarItemLinks* links = bar->ItemLinks();
  TzqBarItemLink* link = AControl->ItemLink();
  if (!links || !link) return nullptr;
  TzqBarItemLink* next = forward ? links->Next(link) : links->Prev(link);
  // With a single link the ring leads back to the start, which counts as no neighbour. A link
  // without a control gives null as well.
  return next && next != link ? next->Control() : nullptr;
}

// Raises unless a derived helper overrides it, so filling the tip data of a visible caption button
// needs a bar helper that knows the place.
void TzqBarControlAccessibilityHelper::GetCaptionButtonKeyTipPlace(Integer&, TcxAlignmentVert&) {
  throw EzqException(String());
}

// ---- TzqBarSubMenuControlAccessibilityHelper ----

TzqBarSubMenuControl* TzqBarSubMenuControlAccessibilityHelper::SubMenuControl() {
  return static_cast<TzqBarSubMenuControl*>(BarControl());
}

// Links the menu into the key tip chain through the item that opened it, though that item is not
// its accessible parent. Null for a menu that no item opened.
TzqBarAccessibilityHelper* TzqBarSubMenuControlAccessibilityHelper::KeyTipParent() {
  TzqBarSubMenuControl* menu = SubMenuControl();
  TzqBarItemControl* opener = menu ? menu->ParentItemControl() : nullptr;
  return opener ? opener->IAccessibilityHelper()->GetBarHelper() : nullptr;
}

// Prefers the nearest key tip container above the opening item and takes the opening item itself
// if there is none. A menu without an opener ends keyboard handling altogether.
void TzqBarSubMenuControlAccessibilityHelper::LeaveKeyTipLevel() {
  TzqBarAccessibilityHelper* parent = KeyTipParent();
  IzqBarAccessibilityHelper* container = parent ? zqBar::FindKeyTipContainer(parent) : nullptr;
  if (!container && parent) container = parent;
  // The menu's own tips go while it still answers for their windows; then it closes.
  if (container)
    Controller()->SetKeyTipsShowingState(container, String());
  else
    Controller()->StopKeyboardHandling();
  // The menu is fetched afresh, as the controller call above may have closed it. Escape is sent as
  // a key message so that the menu closes by its own handling.
  if (TzqBarSubMenuControl* menu = SubMenuControl(); menu && menu->HandleAllocated())
    SendMessage(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
}

// Unlike the base class, this never takes the focus path: leaving the items of a menu only drops
// the selected item.
void TzqBarSubMenuControlAccessibilityHelper::ReleaseSelection() {
  if (TzqBarSubMenuControl* menu = SubMenuControl()) menu->SetSelectedItemControl(nullptr);
}

// Needs a live menu, as neither it nor the control is tested here. The vertical centre is that of
// the item.
void TzqBarSubMenuControlAccessibilityHelper::GetItemKeyTipPoint(TzqBarItemControl* AControl, TPoint& ABasePoint,
                                                                 TAlignment& AHorzAlign, TcxAlignmentVert& AVertAlign) {
  TzqBarSubMenuControl* menu = SubMenuControl();
  TRect r = AControl->IAccessibilityHelper()->GetBarHelper()->ScreenBounds();
  TPoint origin = menu->ClientToScreen(TPoint{0, 0});
  // The tip stands on the middle of the band the painter draws, which a skin
  // may make wider than the icons.
  TzqBarPainter* painter = menu->GetPainter();
  const Integer band = painter ? painter->SubMenuControlGetBandSize(menu) : menu->IconAreaSize();
  // With the menu's client area at X 200, a side bar ending at 20 and a band of 24, the tip stands
  // at 200 + 20 + 12 = 232.
  ABasePoint = TPoint{origin.X + menu->SideBarRect().Right + band / 2, (r.Top + r.Bottom) / 2};
  AHorzAlign = taRightJustify;
  AVertAlign = vaBottom;
}

// Next selectable item above or below the selected one, going round at the ends. Null if the menu
// has no window, no items or nothing selectable.
TzqBarItemControl* TzqBarSubMenuControlAccessibilityHelper::GetNextMenuLink(bool AUp) {
  TzqBarSubMenuControl* menu = SubMenuControl();
  if (!menu || !menu->HandleAllocated()) return nullptr;
  TCustomzqBarControlViewInfo* viewInfo = menu->ViewInfo();
  Integer count = viewInfo->ItemControlCount();
  if (count == 0) return nullptr;
  Integer index = menu->SelectedItemControl() ? viewInfo->GetItemControlIndex(menu->SelectedItemControl()) : -1;
  // Nothing selected yet: either way starts at the first link the menu really shows.
  if (index < 0 && (!menu->ItemLinks() || menu->ItemLinks()->RealVisibleItemCount() == 0)) return nullptr;
  for (Integer step = 1; step <= count; ++step) {
    // Adding count before subtracting keeps the index from going negative. With 5 items and item 1
    // selected, up tries (1 + 5 - 1) % 5 = 0, then (1 + 5 - 2) % 5 = 4. The last step comes back
    // to the selected item, so a sole selectable item is its own neighbour.
    Integer i = index < 0 ? step - 1 : (index + (AUp ? count - step : step)) % count;
    TzqBarItemControl* control = viewInfo->GetItemControlViewInfo(i);
    if (control->IsSelectable()) return control;
  }
  return nullptr;
}

// Does nothing when no item can be selected. ASetFocus is true for Tab, which lets an item with a
// window of its own be activated and not just marked.
void TzqBarSubMenuControlAccessibilityHelper::SelectInColumn(bool AUp, bool ASetFocus) {
  TzqBarSubMenuControl* menu = SubMenuControl();
  TzqBarItemControl* next = GetNextMenuLink(AUp);
  if (!menu || !next) return;
  TzqBarItemControl* selected = menu->SelectedItemControl();
  Controller()->ChangeSelectedObject(ASetFocus, next->IAccessibilityHelper(),
                                     selected ? selected->IAccessibilityHelper() : nullptr);
}

// A neighbour inside the menu is tried first, which serves menus laid out in several columns; only
// without one does the key go to the menu itself.
void TzqBarSubMenuControlAccessibilityHelper::SelectInRow(bool ALeft) {
  TzqBarSubMenuControl* menu = SubMenuControl();
  if (!menu) return;
  if (TzqBarItemControl* selected = menu->SelectedItemControl()) {
    IzqBarAccessibilityHelper* neighbour =
        selected->IAccessibilityHelper()->NeighbourInDirection(ALeft ? andLeft : andRight);
    if (neighbour) {
      Controller()->ChangeSelectedObject(false, neighbour, selected->IAccessibilityHelper());
      return;
    }
  }
  // Along the chain of open bars, as the menu's own keys go: the parent menu
  // takes the keyboard back, or the menu bar moves to its neighbour menu.
  if (menu->HandleAllocated()) SendMessage(menu->Handle(), WM_KEYDOWN, ALeft ? VK_LEFT : VK_RIGHT, 0);
}

// A menu keeps the keyboard to itself: from here on the result is true whether or not the key did
// something. The mark that expands the menu comes first, then the selected item, then movement.
bool TzqBarSubMenuControlAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TCustomzqBarControlAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  TzqBarSubMenuControl* menu = SubMenuControl();
  if (!menu) return true;
  menu->StopAnimation(true);
  // Remembered now because Tab is turned into an arrow key below, while SelectInColumn still has
  // to know that it was Tab.
  bool wasTab = AKey == VK_TAB;
  TzqBarItemControl* selected = menu->SelectedItemControl();
  if (menu->HasMark()) {
    // Ctrl+Down opens the hidden rest of the menu from wherever the selection stands.
    if (AKey == VK_DOWN && AShift == TShiftState{ssCtrl}) {
      menu->SetMarkState(msPressed);
      return true;
    }
    TzqBarItemControl* last = nullptr;
    TCustomzqBarControlViewInfo* viewInfo = menu->ViewInfo();
    for (Integer i = viewInfo->ItemControlCount() - 1; i >= 0 && !last; --i)
      if (viewInfo->GetItemControlViewInfo(i)->IsSelectable()) last = viewInfo->GetItemControlViewInfo(i);
    // Moving down past the last selectable item expands the menu instead of going round to the
    // top. Tab does so only without modifiers, since with them it moves up.
    if ((AKey == VK_DOWN || (AKey == VK_TAB && AShift.Empty())) && selected && selected == last) {
      // The link is taken before expanding because the control selected now may not outlive it,
      // while the link leads to the new control.
      TzqBarItemLink* link = selected->ItemLink();
      menu->ExpandMenu();
      // The menu is made again: select the link's new control and move on from it.
      if (!zqBar::IsLiveBarControl(menu)) return true;
      if (link && link->Control()) menu->SelectItemControlByKey(link->Control());
      SelectInColumn(false, wasTab);
      return true;
    }
  }
  // From here Tab is handled as a plain move: down without modifiers, up with any.
  if (AKey == VK_TAB) AKey = AShift.Empty() ? VK_DOWN : VK_UP;
  // The item has the first claim on the key, so a control that uses arrow keys itself gets them
  // before the selection moves.
  if (selected && selected->WantsKey(AKey)) {
    Word key = AKey;
    selected->DoKeyDown(key, AShift);
    return true;
  }
  switch (AKey) {
    case VK_LEFT:
    case VK_RIGHT: SelectInRow(AKey == VK_LEFT); break;
    case VK_UP:
    case VK_DOWN: SelectInColumn(AKey == VK_UP, wasTab); break;
    default: break;
  }
  return true;
}

// ---- TzqBarControlMarkAccessibilityHelper ----

TzqBarControl* TzqBarControlMarkAccessibilityHelper::ToolbarControl() {
  return IsLive() ? static_cast<TzqBarControl*>(OwnerObject()) : nullptr;
}

// The mark has no object of its own: its helper is owned by the toolbar and takes manager, parent
// and window from there.
TzqBarManager* TzqBarControlMarkAccessibilityHelper::GetOwnerBarManager() {
  return ToolbarControl() ? ToolbarControl()->BarManager() : nullptr;
}

TcxAccessibilityHelper* TzqBarControlMarkAccessibilityHelper::GetParent() {
  return ToolbarControl() ? ToolbarControl()->IAccessibilityHelper()->GetBarHelper() : nullptr;
}

HWND TzqBarControlMarkAccessibilityHelper::GetOwnerObjectWindow() {
  return GetParent() ? GetParent()->OwnerObjectWindow() : nullptr;
}

TRect TzqBarControlMarkAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  TzqBarControl* bar = ToolbarControl();
  if (!bar || !Visible()) return TRect{};
  // GetMarkRect is in client coordinates, so the client origin is added. A mark at 90..100 in a
  // bar whose client area starts at 300 is reported at 390..400.
  TRect r = bar->GetMarkRect();
  TPoint origin = bar->ClientToScreen(TPoint{0, 0});
  return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

// Invisible if the toolbar's window is, and also if the bar has no mark or an empty rectangle for
// it, so that navigation does not stop on nothing.
Cardinal TzqBarControlMarkAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  TzqBarControl* bar = ToolbarControl();
  if (!bar) return STATE_SYSTEM_INVISIBLE;
  Cardinal state = WindowState(bar);
  TRect r = bar->GetMarkRect();
  if (!bar->HasMark() || r.Right <= r.Left || r.Bottom <= r.Top) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

void TzqBarControlMarkAccessibilityHelper::MakeSelectedObject(bool ASetFocus) {
  TzqBarAccessibilityHelper::MakeSelectedObject(ASetFocus);
  if (TzqBarControl* bar = ToolbarControl()) bar->SetMarkState(msSelected);
}

void TzqBarControlMarkAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  TzqBarAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  // Only a mark that is merely selected is reset; a pressed one stays pressed while the selection
  // moves on.
  if (TzqBarControl* bar = ToolbarControl(); bar && bar->GetMarkState() == msSelected) bar->SetMarkState(msNone);
}

bool TzqBarControlMarkAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  return AKey == VK_RETURN || AKey == VK_ESCAPE || AKey == VK_SPACE ||
         TzqBarAccessibilityHelper::AcceptsNavigationKey(AKey);
}

// Enter and Space press the mark; other keys that the base class leaves alone are refused.
bool TzqBarControlMarkAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TzqBarAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  if (AKey != VK_RETURN && AKey != VK_SPACE) return false;
  TzqBarControl* bar = ToolbarControl();
  // The selection goes first: this takes the mark from msSelected back to msNone before it is
  // pressed. The bar was fetched beforehand.
  ClearSelectedObject(nullptr);
  if (bar) bar->SetMarkState(msPressed);
  return true;
}

// ---- TzqBarCaptionButtonsAccessibilityHelper ----

TzqBarCaptionButtonsAccessibilityHelper::TzqBarCaptionButtonsAccessibilityHelper(TObject* AOwnerObject)
    : TzqBarAccessibilityHelper(AOwnerObject) {}

TzqBarCaptionButtonsAccessibilityHelper::~TzqBarCaptionButtonsAccessibilityHelper() { DetachButtons(); }

// The button helpers belong to this object and are released through the accessibility services,
// not deleted here. The list is cleared afterwards so that no released pointer is left for
// ButtonHelper to return.
void TzqBarCaptionButtonsAccessibilityHelper::DetachButtons() {
  for (Integer i = 0; i < FButtonHelpers.Count(); ++i) {
    auto* helper = static_cast<TzqBarCaptionButtonAccessibilityHelper*>(FButtonHelpers.Items(i));
    IzqBarAccessibilityHelper* ref = helper;
    zqBar::ReleaseBarAccessibilityHelper(ref);
  }
  FButtonHelpers.Clear();
}

TzqBarControl* TzqBarCaptionButtonsAccessibilityHelper::ToolbarControl() {
  return IsLive() ? static_cast<TzqBarControl*>(OwnerObject()) : nullptr;
}

// Null if the toolbar is gone or has no bar definition behind it, so callers test the result.
TzqBarCaptionButtons* TzqBarCaptionButtonsAccessibilityHelper::Buttons() {
  TzqBarControl* bar = ToolbarControl();
  return bar && bar->Bar() ? bar->Bar()->CaptionButtons() : nullptr;
}

TzqBarManager* TzqBarCaptionButtonsAccessibilityHelper::GetOwnerBarManager() {
  return ToolbarControl() ? ToolbarControl()->BarManager() : nullptr;
}

// Helpers are made on demand, and a helper's place in the list equals its button index. Asking for
// index 2 with an empty list creates 0, 1 and 2. The index must not be negative. The list does not
// shrink with the buttons, so helpers compare their index with the current count.
TzqBarCaptionButtonAccessibilityHelper* TzqBarCaptionButtonsAccessibilityHelper::ButtonHelper(Integer AButtonIndex) {
  while (FButtonHelpers.Count() <= AButtonIndex)
    FButtonHelpers.Add(new TzqBarCaptionButtonAccessibilityHelper(this, FButtonHelpers.Count()));
  return static_cast<TzqBarCaptionButtonAccessibilityHelper*>(FButtonHelpers.Items(AButtonIndex));
}

TcxAccessibilityHelper* TzqBarCaptionButtonsAccessibilityHelper::GetChild(Integer AIndex) {
  Integer count = GetChildCount();
  if (AIndex < 0 || AIndex >= count) return nullptr;
  // The last button comes first.
  return ButtonHelper(count - 1 - AIndex);
}

Integer TzqBarCaptionButtonsAccessibilityHelper::GetChildCount() { return Buttons() ? Buttons()->Count() : 0; }

// Undoes the reversal in GetChild: of 3 buttons, button 2 is child 0 and button 0 is child 2. A
// helper of another bar, or one whose button no longer exists, gives -1.
Integer TzqBarCaptionButtonsAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  auto* button = dynamic_cast<TzqBarCaptionButtonAccessibilityHelper*>(AChild);
  if (!button || FButtonHelpers.IndexOf(button) < 0 || button->ButtonIndex() >= GetChildCount()) return -1;
  return GetChildCount() - 1 - button->ButtonIndex();
}

TcxAccessibilityHelper* TzqBarCaptionButtonsAccessibilityHelper::GetParent() {
  return ToolbarControl() ? ToolbarControl()->IAccessibilityHelper()->GetBarHelper() : nullptr;
}

HWND TzqBarCaptionButtonsAccessibilityHelper::GetOwnerObjectWindow() {
  return GetParent() ? GetParent()->OwnerObjectWindow() : nullptr;
}

TRect TzqBarCaptionButtonsAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  TzqBarControl* bar = ToolbarControl();
  if (!bar || !Buttons() || !bar->HandleAllocated()) return TRect{};
  TRect r = Buttons()->Rect(), w{};
  // The buttons' rectangles count from the corner of the whole window, not of its client area, so
  // the window rectangle is the origin here, unlike for items and the mark.
  GetWindowRect(bar->Handle(), &w);
  return TRect{r.Left + w.Left, r.Top + w.Top, r.Right + w.Left, r.Bottom + w.Top};
}

Cardinal TzqBarCaptionButtonsAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  TzqBarControl* bar = ToolbarControl();
  if (!bar || !Buttons()) return STATE_SYSTEM_INVISIBLE;
  Cardinal state = WindowState(bar);
  TRect r = Buttons()->Rect();
  // A collapsed bar (a ribbon group shown as one button) shows no caption
  // buttons, whatever rectangles they kept from before.
  auto* barHelper = dynamic_cast<TCustomzqBarControlAccessibilityHelper*>(bar->IAccessibilityHelper()->GetBarHelper());
  if (r.Right <= r.Left || r.Bottom <= r.Top || !barHelper || barHelper->IsCollapsed()) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

// Has the bar work out afresh how its caption buttons look, with the real mouse position in window
// coordinates. Called after the selection moved onto or off a button. The cast requires the
// toolbar to be a TzqBarDockedControl.
void TzqBarCaptionButtonsAccessibilityHelper::UpdateButtonStates() {
  TzqBarControl* bar = ToolbarControl();
  if (!bar || !bar->HandleAllocated()) return;
  TPoint p{};
  GetCursorPos(&p);
  TRect w{};
  GetWindowRect(bar->Handle(), &w);
  static_cast<TzqBarDockedControl*>(bar)->UpdateCaptionButtonStates(TPoint{p.X - w.Left, p.Y - w.Top}, false, -1);
}

void TzqBarCaptionButtonsAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  TzqBarAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  UpdateButtonStates();
}

// ---- TzqBarCaptionButtonAccessibilityHelper ----

TzqBarCaptionButtonAccessibilityHelper::TzqBarCaptionButtonAccessibilityHelper(
    TzqBarCaptionButtonsAccessibilityHelper* AButtons, Integer AButtonIndex)
    : TzqBarAccessibilityHelper(AButtons), FButtons(AButtons), FButtonIndex(AButtonIndex) {}

TzqBarManager* TzqBarCaptionButtonAccessibilityHelper::GetOwnerBarManager() {
  return IsLive() ? FButtons->GetOwnerBarManager() : nullptr;
}

HWND TzqBarCaptionButtonAccessibilityHelper::GetOwnerObjectWindow() {
  return IsLive() ? FButtons->OwnerObjectWindow() : nullptr;
}

// Empty once the button index lies beyond the current count, as the helper can outlast its button.
TRect TzqBarCaptionButtonAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  TzqBarControl* bar = IsLive() ? FButtons->ToolbarControl() : nullptr;
  TzqBarCaptionButtons* buttons = IsLive() ? FButtons->Buttons() : nullptr;
  if (!bar || !buttons || FButtonIndex >= buttons->Count() || !bar->HandleAllocated()) return TRect{};
  TRect r = buttons->Items(FButtonIndex)->Rect(), w{};
  GetWindowRect(bar->Handle(), &w);
  return TRect{r.Left + w.Left, r.Top + w.Top, r.Right + w.Left, r.Bottom + w.Top};
}

Cardinal TzqBarCaptionButtonAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  TzqBarCaptionButtons* buttons = IsLive() ? FButtons->Buttons() : nullptr;
  if (!buttons || FButtonIndex >= buttons->Count()) return STATE_SYSTEM_INVISIBLE;
  // Starts from the state of the whole group, so a hidden or collapsed bar hides its buttons too;
  // an empty rectangle hides just this one.
  Cardinal state = FButtons->State();
  TRect r = buttons->Items(FButtonIndex)->Rect();
  if (r.Right <= r.Left || r.Bottom <= r.Top) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

void TzqBarCaptionButtonAccessibilityHelper::MakeSelectedObject(bool ASetFocus) {
  // The selection is recorded before the button states are refreshed, so that the refresh finds
  // the new selection in place.
  TzqBarAccessibilityHelper::MakeSelectedObject(ASetFocus);
  if (IsLive()) FButtons->UpdateButtonStates();
}

void TzqBarCaptionButtonAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  TzqBarAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  if (IsLive()) FButtons->UpdateButtonStates();
}

// The base class is not asked, so arrow keys are not claimed here, unlike for the mark.
bool TzqBarCaptionButtonAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  return AKey == VK_RETURN || AKey == VK_ESCAPE || AKey == VK_SPACE;
}

// Enter and Space click the button, Escape closes the open bars. In both cases the bar is fetched
// and the selection cleared before the action, which may change or close the bar.
bool TzqBarCaptionButtonAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TzqBarAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  TzqBarControl* bar = IsLive() ? FButtons->ToolbarControl() : nullptr;
  if (AKey == VK_RETURN || AKey == VK_SPACE) {
    ClearSelectedObject(nullptr);
    if (bar) static_cast<TzqBarDockedControl*>(bar)->ClickCaptionButton(FButtonIndex);
    return true;
  }
  if (AKey == VK_ESCAPE) {
    ClearSelectedObject(nullptr);
    if (bar) bar->HideAllByEscape();
    return true;
  }
  return false;
}

// ---- TzqBarItemControlAccessibilityHelper ----

TzqBarItemControl* TzqBarItemControlAccessibilityHelper::ItemControl() {
  return IsLive() ? static_cast<TzqBarItemControl*>(OwnerObject()) : nullptr;
}

TzqBarManager* TzqBarItemControlAccessibilityHelper::GetOwnerBarManager() {
  return ItemControl() ? ItemControl()->GetBarManager() : nullptr;
}

// Null while the control has no parent bar. The cast relies on the helper of a bar control being
// derived from TCustomzqBarControlAccessibilityHelper.
TCustomzqBarControlAccessibilityHelper* TzqBarItemControlAccessibilityHelper::BarHelper() {
  TzqBarItemControl* control = ItemControl();
  if (!control || !control->Parent()) return nullptr;
  return static_cast<TCustomzqBarControlAccessibilityHelper*>(
      control->Parent()->IAccessibilityHelper()->GetBarHelper());
}

TcxAccessibilityHelper* TzqBarItemControlAccessibilityHelper::GetParent() { return BarHelper(); }

HWND TzqBarItemControlAccessibilityHelper::GetOwnerObjectWindow() {
  return BarHelper() ? BarHelper()->OwnerObjectWindow() : nullptr;
}

Cardinal TzqBarItemControlAccessibilityHelper::GetState(TcxAccessibleSimpleChildElementID) {
  TCustomzqBarControlAccessibilityHelper* bar = BarHelper();
  if (!bar || !bar->Visible() || bar->IsCollapsed()) return STATE_SYSTEM_INVISIBLE;
  TzqBarItemControl* control = ItemControl();
  // A control the bar does not lay out (cut off, or not laid out yet) has no
  // bounds to show: reported as visible it would be offered to navigation and
  // key tips at an empty rectangle.
  return bar->BarControl()->ViewInfo()->IsItemControlVisible(control) ? 0 : STATE_SYSTEM_INVISIBLE;
}

TRect TzqBarItemControlAccessibilityHelper::GetScreenBounds(TcxAccessibleSimpleChildElementID) {
  // Below, the control and its parent are used untested, so this relies on Visible() being false
  // when either is missing.
  if (!Visible()) return TRect{};
  TzqBarItemControl* control = ItemControl();
  TRect r = control->Parent()->GetItemRect(control);
  TPoint origin = control->Parent()->ClientToScreen(TPoint{0, 0});
  return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

bool TzqBarItemControlAccessibilityHelper::GetSelectable() { return Visible() && ItemControl()->IsSelectable(); }

// Selects through the bar and not through the base method. An active bar only changes its item; an
// inactive one has to take the focus first and gets the item along with it.
void TzqBarItemControlAccessibilityHelper::MakeSelectedObject(bool ASetFocus) {
  TzqBarItemControl* control = ItemControl();
  if (!control || !control->Parent()) return;
  TCustomzqBarControl* bar = control->Parent();
  if (bar->IsActive())
    bar->SelectItemControlByKey(control);
  else
    bar->BarGetFocus(control);
  // An item with its own window is activated if focus was asked for, or if the bar does not allow
  // such items to be selected without focusing them.
  if (control->HasWindow() &&
      (ASetFocus || !bar->GetBehaviorOptions().Contains(bboAllowSelectWindowItemsWithoutFocusing)))
    control->Activate(false);
}

// The next object decides how much is undone. If it is an item of the same bar, the bar keeps its
// focus and selection, since the next item will replace it; otherwise, or with no next object, the
// bar releases its selection.
void TzqBarItemControlAccessibilityHelper::ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) {
  TzqBarAccessibilityHelper::ClearSelectedObject(ANextSelectedObject);
  TCustomzqBarControlAccessibilityHelper* bar = BarHelper();
  if (!bar) return;
  auto* next = ANextSelectedObject
                   ? dynamic_cast<TzqBarItemControlAccessibilityHelper*>(ANextSelectedObject->GetBarHelper())
                   : nullptr;
  if (next && next->BarHelper() == bar) return;
  bar->ReleaseSelection();
}

// Second step of the key's way: what the general handling does not take goes to the bar's helper,
// which knows the layout.
bool TzqBarItemControlAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  if (TzqBarAccessibilityHelper::ProcessNavigationKey(AKey, AShift)) return true;
  TCustomzqBarControlAccessibilityHelper* bar = BarHelper();
  return bar && bar->ProcessNavigationKey(AKey, AShift);
}

// Replaces the search over the whole tree with the bar's own idea of a neighbour, so link order
// applies on toolbars.
IzqBarAccessibilityHelper* TzqBarItemControlAccessibilityHelper::NeighbourInDirection(
    TcxAccessibilityNavigationDirection ADirection) {
  TCustomzqBarControlAccessibilityHelper* bar = BarHelper();
  if (!bar) return nullptr;
  return bar->NeighbourOfItemControl(ItemControl(), ADirection);
}

// Turns the neighbour control into its helper. Bars change the behaviour by overriding
// NeighbourItemControl, not this.
IzqBarAccessibilityHelper* TCustomzqBarControlAccessibilityHelper::NeighbourOfItemControl(
    TzqBarItemControl* AControl, TcxAccessibilityNavigationDirection ADirection) {
  TzqBarItemControl* control = NeighbourItemControl(AControl, ADirection);
  return control ? control->IAccessibilityHelper() : nullptr;
}

QV_CLASS_IMPL(TzqBarAccessibilityHelper, TcxAccessibilityHelper)
QV_CLASS_IMPL(TzqDockControlAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TCustomzqBarControlAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TzqBarControlAccessibilityHelper, TCustomzqBarControlAccessibilityHelper)
QV_CLASS_IMPL(TzqBarControlMarkAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TzqBarCaptionButtonsAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TzqBarCaptionButtonAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TzqBarItemControlAccessibilityHelper, TzqBarAccessibilityHelper)
QV_CLASS_IMPL(TzqBarButtonLikeControlAccessibilityHelper, TzqBarItemControlAccessibilityHelper)
QV_CLASS_IMPL(TzqBarButtonControlAccessibilityHelper, TzqBarButtonLikeControlAccessibilityHelper)
QV_CLASS_IMPL(TzqBarSubMenuControlAccessibilityHelper, TCustomzqBarControlAccessibilityHelper)
QV_CLASS_IMPL(TzqBarSubItemControlAccessibilityHelper, TzqBarButtonLikeControlAccessibilityHelper)
QV_CLASS_IMPL(TzqBarWinControlAccessibilityHelper, TzqBarItemControlAccessibilityHelper)

// ---- key tips of the caption buttons and item controls ----

String TzqBarCaptionButtonAccessibilityHelper::GetUserKeyTip() {
  TzqBarCaptionButtons* buttons = IsLive() ? FButtons->Buttons() : nullptr;
  return buttons && FButtonIndex < buttons->Count() ? buttons->Items(FButtonIndex)->KeyTip() : String();
}

// The position is worked out only for a visible button, since the bar helper is reached through
// FButtons without a further test.
void TzqBarCaptionButtonAccessibilityHelper::FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) {
  TzqBarAccessibilityHelper::FillKeyTipInfo(AKeyTipInfo);
  TzqBarCaptionButtons* buttons = IsLive() ? FButtons->Buttons() : nullptr;
  if (AKeyTipInfo.Visible) {
    TRect r = ScreenBounds();
    AKeyTipInfo.BasePoint.X = (r.Left + r.Right) / 2;
    // The host says where tips stand over caption buttons; without one this raises.
    auto* bar = static_cast<TzqBarControlAccessibilityHelper*>(
        FButtons->ToolbarControl()->IAccessibilityHelper()->GetBarHelper());
    bar->GetCaptionButtonKeyTipPlace(AKeyTipInfo.BasePoint.Y, AKeyTipInfo.VertAlign);
    AKeyTipInfo.HorzAlign = taCenter;
  }
  // A tip is still listed for a disabled button, but marked as not enabled.
  AKeyTipInfo.Enabled = buttons && FButtonIndex < buttons->Count() && buttons->Items(FButtonIndex)->Enabled();
}

// Keyboard handling ends before the click, so the tips are gone by the time the button's action
// runs.
void TzqBarCaptionButtonAccessibilityHelper::ExecuteKeyTip(TObject*) {
  Controller()->StopKeyboardHandling();
  if (TzqBarControl* bar = IsLive() ? FButtons->ToolbarControl() : nullptr)
    static_cast<TzqBarDockedControl*>(bar)->ClickCaptionButton(FButtonIndex);
}

String TzqBarItemControlAccessibilityHelper::GetUserKeyTip() {
  TzqBarItemControl* control = ItemControl();
  TzqBarItem* item = control ? control->GetItem() : nullptr;
  return item ? item->KeyTip() : String();
}

// Tries the item's shortcut, then the letter marked in the caption, and gives "Y" if neither
// exists. Many items may end up with "Y"; MakeKeyTipsUnique numbers them.
String TzqBarItemControlAccessibilityHelper::CalcDefaultKeyTip() {
  TzqBarItemControl* control = ItemControl();
  TzqBarItem* item = control ? control->GetItem() : nullptr;
  if (!item) return u"Y";
  // Ctrl with a letter gives that letter.
  const TShortCut shortCut = item->ShortCut();
  // The low byte is the letter's key code: 0x4053 gives 0x53, which is "S". Shortcuts with further
  // modifiers lie outside the range and are passed over.
  if (shortCut >= 0x4041 && shortCut <= 0x405A) return String(1, Char(shortCut & 0xFF));
  const String caption = control->ItemLink() ? control->ItemLink()->Caption() : item->Caption();
  // Stopping one short leaves room to read the character after the ampersand, and writing i + 1
  // keeps an empty caption from wrapping below zero. For "Cut && &Paste" the pair is skipped and
  // the result is "P".
  for (size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == u'&') {
      if (caption[i + 1] != u'&') return AnsiUpperCase(caption.substr(i + 1, 1));
      ++i;  // "&&" is a plain ampersand
    }
  return u"Y";
}

// A visible item has its tip placed by its bar. An item that is not visible, for example on a
// collapsed bar, gets no place, and its tip is run through the bar's popup instead.
void TzqBarItemControlAccessibilityHelper::FillKeyTipInfo(TzqBarKeyTipInfo& AKeyTipInfo) {
  TzqBarAccessibilityHelper::FillKeyTipInfo(AKeyTipInfo);
  TzqBarItemControl* control = ItemControl();
  if (AKeyTipInfo.Visible) {
    if (TCustomzqBarControlAccessibilityHelper* bar = BarHelper())
      bar->GetItemKeyTipPoint(control, AKeyTipInfo.BasePoint, AKeyTipInfo.HorzAlign, AKeyTipInfo.VertAlign);
  } else {
    AKeyTipInfo.OnExecute = TNotifyEvent(this, &TzqBarItemControlAccessibilityHelper::ExecuteKeyTipInPopup);
  }
  AKeyTipInfo.Enabled = control && control->GetEnabled();
}

// Runs the tip on the matching control in the popup that stands in for the bar. Classes that do
// not want this, and items without a bar, execute directly.
void TzqBarItemControlAccessibilityHelper::ExecuteKeyTipInPopup(TObject* Sender) {
  TzqBarItemControl* control = ItemControl();
  TCustomzqBarControlAccessibilityHelper* bar = BarHelper();
  if (!ExecutesKeyTipInPopup() || !control || !bar || !bar->BarControl()) {
    ExecuteKeyTip(Sender);
    return;
  }
  // Index and item are read before the popup is asked for, while the control is known to be there.
  const Integer index = bar->BarControl()->ViewInfo()->GetItemControlIndex(control);
  TzqBarItem* item = control->GetItem();
  TCustomzqBarControlAccessibilityHelper* popup = bar->GetPopupBarHelper();
  TCustomzqBarControl* popupBar = popup ? popup->BarControl() : nullptr;
  if (!popupBar) return;
  // The popup's control of the same item; a popup that shows only some of the
  // bar's items has it elsewhere than at the same place.
  TCustomzqBarControlViewInfo* info = popupBar->ViewInfo();
  TzqBarItemControl* target = nullptr;
  for (Integer i = 0; i < info->ItemControlCount() && !target; ++i)
    if (info->GetItemControlViewInfo(i)->GetItem() == item) target = info->GetItemControlViewInfo(i);
  // The same position is only a fallback for when no control in the popup shows the item, and it
  // has to lie within the popup's range.
  if (!target && index >= 0 && index < info->ItemControlCount()) target = info->GetItemControlViewInfo(index);
  if (target) target->IAccessibilityHelper()->GetBarHelper()->ExecuteKeyTip(Sender);
}

// Either opens the control's menu and moves the tips into it, or ends keyboard handling and
// clicks.
void TzqBarButtonLikeControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
  TzqBarItemControl* control = ItemControl();
  if (!control) return;
  if (OpensByKeyTip()) {
    Controller()->ChangeSelectedObject(false, this);
    // Opening may run handlers that destroy the control. The link's Ref turns null in that case,
    // so it is read before the link is destroyed, and nothing of the control is used afterwards
    // unless it is still there.
    TcxObjectLink* alive = CreateObjectLink(control);
    const bool dropped = DropDownByKeyTip();
    const bool live = alive->Ref != nullptr;
    DestroyObjectLink(alive);
    if (!dropped || !live) return;
    // The opened menu's own tips take over from this level's.
    auto* button = dynamic_cast<TzqBarButtonLikeControl*>(control);
    auto* menu = button ? dynamic_cast<TCustomzqBarControl*>(button->GetSubMenuControl()) : nullptr;
    // The tips of this level are taken down first. If the control opened something that is not a
    // bar, no new tips are shown.
    Controller()->SetKeyTipsShowingState(nullptr, String());
    if (menu) Controller()->SetKeyTipsShowingState(menu->IAccessibilityHelper(), String());
    return;
  }
  Controller()->StopKeyboardHandling();
  ClickByKeyTip();
}

// Clicks with UnclickAfterDoing switched off for the time of the click, then puts the item's own
// setting back.
void TzqBarButtonLikeControlAccessibilityHelper::ClickByKeyTip() {
  TzqBarItemControl* control = ItemControl();
  TzqBarItem* item = control ? control->GetItem() : nullptr;
  if (!item) return;
  const bool unclick = item->UnclickAfterDoing();
  item->SetUnclickAfterDoing(false);
  TcxObjectLink* alive = CreateObjectLink(item);
  // Runs on each way out, an exception from the click included. The item is written to only if the
  // click did not destroy it.
  auto restore = ScopeExit([&] {
    if (alive->Ref) item->SetUnclickAfterDoing(unclick);
    DestroyObjectLink(alive);
  });
  control->ExecuteClick(false);
}

// Only the two drop-down styles open a menu by key tip; other buttons are clicked.
bool TzqBarButtonControlAccessibilityHelper::OpensByKeyTip() {
  auto* control = dynamic_cast<TzqBarButtonControl*>(ItemControl());
  TzqBarButton* button = control ? control->Button() : nullptr;
  return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

// Returns whether the menu is open afterwards; one that was open before counts as well.
bool TzqBarButtonControlAccessibilityHelper::DropDownByKeyTip() {
  auto* control = dynamic_cast<TzqBarButtonControl*>(ItemControl());
  if (!control) return false;
  TcxObjectLink* alive = CreateObjectLink(control);
  // As a press from the keyboard: the bar is downed and the control opens.
  if (!control->DroppedDown()) control->HandleMouseDown(false);
  // The link has to be tested first: only if the control survived may it be asked for its state.
  const bool dropped = alive->Ref && control->DroppedDown();
  DestroyObjectLink(alive);
  return dropped;
}

// The same steps as for a button, with the subitem's own test for being open. Without the test
// before the press, a menu already open would receive a second one.
bool TzqBarSubItemControlAccessibilityHelper::DropDownByKeyTip() {
  auto* control = dynamic_cast<TzqBarSubItemControl*>(ItemControl());
  if (!control) return false;
  TcxObjectLink* alive = CreateObjectLink(control);
  if (!control->IsDroppedDown()) control->HandleMouseDown(false);
  const bool dropped = alive->Ref && control->IsDroppedDown();
  DestroyObjectLink(alive);
  return dropped;
}

// A control with its own window is not clicked but entered: true asks for the focus, which makes
// MakeSelectedObject activate the window. The tips end first, so that typing then goes to the
// control.
void TzqBarWinControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
  Controller()->StopKeyboardHandling();
  Controller()->ChangeSelectedObject(true, this);
}
