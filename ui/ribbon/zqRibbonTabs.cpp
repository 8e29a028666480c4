// Tabs, their collection and their groups.
#include <memory>

#include "core/Filer.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"
#include "ui/ribbon/zqRibbonDesignSelection.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

namespace zqRibbonTabs {
// Holds a ribbon's tabs, where each tab owns a dock control and a collection of groups, and each
// group ties one toolbar to that dock. Several tabs may show the same toolbar, but it sits in one
// dock at a time: activating a tab pulls its toolbars over, and a group that lets one go passes it
// to another tab showing it. Loading takes two steps, since toolbar names, tab indexes and context
// indexes are only noted while reading and resolved afterwards. Changes reach the ribbon through
// its Changed method.
const char16_t* const kAssignedValueNames[] = {u"rtgavCaption"};
const TEnumInfo kAssignedValueInfo = {u"TzqRibbonTabGroupAssignedValue", kAssignedValueNames, 1};

const TPropInfo kGroupProps[] = {
    QV_PROP_SET(TzqRibbonTabGroup, AssignedValues, &kAssignedValueInfo, 0),
    QV_PROP_BOOL(TzqRibbonTabGroup, CanCollapse, true),
    // Non-empty assigned captions; an assigned empty one goes as "Caption" through DefineProperties.
    QV_PROP_STR(TzqRibbonTabGroup, Caption).WithStored([](TObject* o) {
      // An unassigned caption is not stored, so a loaded group goes on following its toolbar's
      // caption.
      auto* g = static_cast<TzqRibbonTabGroup*>(o);
      return g->AssignedValues().Contains(rtgavCaption) && !g->Caption().empty();
    }),
    // Streamed by name as "ToolbarName", which also finds a toolbar of an ancestor form.
    QV_PROP_CLASS(TzqRibbonTabGroup, ToolBar, TzqBar).WithStored([](TObject*) { return false; }),
};

// Active follows the ribbon's active tab and Context goes as "ContextIndex": neither is stored by value.
const TPropInfo kTabProps[] = {
    QV_PROP_BOOL(TzqRibbonTab, Active, false).WithStored([](TObject*) { return false; }),
    QV_PROP_STR(TzqRibbonTab, Caption),
    QV_PROP_CLASS(TzqRibbonTab, Context, TzqRibbonContext).WithStored([](TObject*) { return false; }),
    QV_PROP_CLASS_RO(TzqRibbonTab, Groups, TzqRibbonTabGroups),
    QV_PROP_STR(TzqRibbonTab, KeyTip),
    QV_PROP_BOOL(TzqRibbonTab, Visible, true),
    // Read-only: where the tab stands among the shown ones, never streamed.
    TPropInfo{.Name = u"VisibleIndex",
              .Kind = tkInteger,
              .GetOrd = [](TObject* o) -> Int64 { return static_cast<TzqRibbonTab*>(o)->VisibleIndex(); }},
};
}  // namespace zqRibbonTabs

QV_CLASS_IMPL_PUBLISHED(TzqRibbonTabGroup, TCollectionItem, zqRibbonTabs::kGroupProps)
QV_CLASS_IMPL(TzqRibbonTabGroups, TCollection)
QV_CLASS_IMPL_PUBLISHED(TzqRibbonTab, TcxComponentCollectionItem, zqRibbonTabs::kTabProps)
QV_CLASS_IMPL(TzqRibbonTabCollection, TcxComponentCollection)

// ---- group ------------------------------------------------------------------------------------

TzqRibbonTabGroup::TzqRibbonTabGroup(TCollection* Collection) : TCollectionItem(Collection) {}

// ReleaseToolbar finds the tab through the collection, so it has to run before the base destructor
// takes the item out of it.
TzqRibbonTabGroup::~TzqRibbonTabGroup() { ReleaseToolbar(); }

void TzqRibbonTabGroup::SetCanCollapse(bool Value) {
  if (FCanCollapse == Value) return;
  FCanCollapse = Value;
  // The group may now collapse where it did not fit, or must open again.
  if (FToolbar)
    if (TzqBarControl* control = FToolbar->BarControl()) control->RepaintBar();
}

TzqRibbonTab* TzqRibbonTabGroup::Tab() const {
  auto* groups = static_cast<TzqRibbonTabGroups*>(Collection());
  return groups ? groups->Tab() : nullptr;
}

// Once assigned, the group's own text wins even when empty. Over a toolbar captioned "Font", an
// unassigned group shows "Font" and one assigned an empty text shows nothing.
String TzqRibbonTabGroup::Caption() const {
  if (FAssignedValues.Contains(rtgavCaption)) return FCaption;
  return FToolbar ? FToolbar->Caption() : String();
}

void TzqRibbonTabGroup::SetCaption(const String& Value) {
  // Taken before the flag is set, because setting it can already change what Caption answers. With
  // no text of its own over a toolbar "Font", assigning an empty text leaves FCaption equal but
  // turns "Font" into nothing, so the method must go on.
  const String shown = Caption();
  FAssignedValues.Include(rtgavCaption);
  // Assigning the text it already had still replaces the toolbar's caption.
  if (FCaption == Value && shown == Caption()) return;
  FCaption = Value;
  Changed(false);
  // The bar is redrawn only when the visible text differs: assigning "Font" over a toolbar "Font"
  // marks a change but needs no new drawing.
  if (shown != Caption()) UpdateBarCaption();
}

void TzqRibbonTabGroup::SetAssignedValues(TzqRibbonTabGroupAssignedValues Value) {
  if (FAssignedValues == Value) return;
  const String shown = Caption();
  // Clearing the flag leaves FCaption as it is, so setting the flag again brings the old text
  // back.
  FAssignedValues = Value;
  Changed(false);
  if (shown != Caption()) UpdateBarCaption();
}

void TzqRibbonTabGroup::UpdateBarCaption() {
  // A caption of the same width changes no layout: the group draws it anew.
  if (FToolbar)
    if (TzqBarControl* control = FToolbar->BarControl()) control->UpdateCaption();
}

void TzqRibbonTabGroup::SetAssignedValuesInt(Integer Value) {
  SetAssignedValues(TzqRibbonTabGroupAssignedValues::FromLow64(UInt64(Value)));
}

TzqBar* TzqRibbonTabGroup::ToolBar() const {
  // A loading form compared as an inherited form's ancestor has not resolved
  // its toolbar's name yet: it answers the toolbar the name stands for, so
  // that a descendant showing the same toolbar stores no name of its own.
  if (FLoadedToolbarName.empty()) return FToolbar;
  TzqRibbonTab* tab = Tab();
  TzqCustomRibbon* ribbon = tab ? tab->Ribbon() : nullptr;
  // The name answers only while the tab loads, serves as the compared ancestor and can reach a bar
  // manager. Otherwise the field counts, which is still null until ResolveLoadedToolbar has run.
  if (ribbon == nullptr || !tab->ComponentState().Contains(csLoading) || !IsAncestorBeingCompared(tab->Owner()) ||
      !ribbon->IsBarManagerAvailable())
    return FToolbar;
  return ribbon->BarManager()->BarByComponentName(FLoadedToolbarName);
}

// Passing null to a group that has a toolbar deletes the group, so a caller must not touch it
// afterwards. A group without a toolbar returns at the equality test and stays.
void TzqRibbonTabGroup::SetToolBar(TzqBar* Value) {
  TzqRibbonTab* tab = Tab();
  TzqCustomRibbon* ribbon = tab ? tab->Ribbon() : nullptr;
  if (Value == FToolbar) return;
  // A toolbar of another bar manager is refused silently, so callers that need to know must read
  // ToolBar back. Past this test a non-null toolbar implies a ribbon, on which the lines below
  // rely.
  if (Value && (ribbon == nullptr || ribbon->BarManager() == nullptr || Value->GetBarManager() != ribbon->BarManager()))
    return;
  // A refused toolbar leaves the group as it was, its toolbar still docked and seen.
  if (Value && ribbon->QuickAccessToolbar()->Toolbar() == Value)
    throw EzqRibbonException(u"This toolbar is already used as the QuickAccessToolbar");
  if (Value && tab->Groups()->ContainsToolBar(Value))
    throw EzqRibbonException(u"At least one group in this tab already contains this toolbar");
  // Runs while FToolbar still holds the old toolbar, since that is the one it hands on or undocks.
  ReleaseToolbar();
  if (Value == nullptr) {
    if (ribbon && FToolbar) ribbon->QuickAccessToolbar()->UpdateGroupButton(FToolbar, true);
    // Cleared before the deletion, so that the destructor's own ReleaseToolbar finds nothing left
    // to release.
    FToolbar = nullptr;
    delete this;
    return;
  }
  if (FToolbar) ribbon->QuickAccessToolbar()->UpdateGroupButton(FToolbar, true);
  FToolbar = Value;
  // The tab, being a component, is told when the toolbar is freed; its Notification then clears
  // the group that shows it.
  Value->FreeNotification(tab);
  DockToolbar(Value);
}

// Finds the toolbar a new dock without clearing FToolbar, which is left to the caller. Of the
// other tabs showing it, the first found that holds it or is active takes it at once; failing
// that, the first in order does.
void TzqRibbonTabGroup::ReleaseToolbar() {
  TzqBar* bar = FToolbar;
  TzqRibbonTab* tab = Tab();
  // A toolbar that goes is heard of after its own destruction: it docks nowhere.
  if (bar == nullptr || tab == nullptr || bar->ComponentState().Contains(csDestroying)) return;
  TzqCustomRibbon* ribbon = tab->Ribbon();
  // A ribbon that goes has let go of its tabs already: no other tab keeps the toolbar.
  // Another tab that shows it keeps it: the one it sits in, else the active
  // one, where it is seen, else the first.
  TzqRibbonTab* keeper = nullptr;
  // Say tabs 0, 1 and 2 show a toolbar, it sits in tab 0, tab 2 is active and tab 0 lets go. Tab 1
  // is noted as a fallback, then tab 2 matches as active and ends the search.
  for (Integer i = 0; ribbon && ribbon->Tabs() && i < ribbon->Tabs()->Count(); ++i) {
    TzqRibbonTab* other = ribbon->Tabs()->Items(i);
    if (other == tab || other->IsDestroying() || !other->Groups()->ContainsToolBar(bar)) continue;
    if (other->DockControl() == bar->DockControl() || other->Active()) {
      keeper = other;
      break;
    }
    if (keeper == nullptr) keeper = other;
  }
  // With no other tab showing it, the toolbar is left undocked.
  if (keeper)
    zqRibbon::MoveBarToDockControl(bar, keeper->DockControl());
  else
    zqRibbon::UndockBar(bar);
}

void TzqRibbonTabGroup::DockToolbar(TzqBar* AToolbar) {
  TzqRibbonTab* tab = Tab();
  TzqCustomRibbon* ribbon = tab ? tab->Ribbon() : nullptr;
  if (tab == nullptr) return;
  TzqRibbonTab* active = ribbon ? ribbon->ActiveTab() : nullptr;
  // A toolbar the active tab shows too stays where it is seen.
  if (active && active != tab && AToolbar->DockControl() == active->DockControl()) return;
  zqRibbon::MoveBarToDockControl(AToolbar, tab->DockControl());
}

void TzqRibbonTabGroup::ResolveLoadedToolbar() {
  const String name = FLoadedToolbarName;
  // Cleared before any early return, so from here on ToolBar answers the field and no longer the
  // noted name.
  FLoadedToolbarName.clear();
  TzqRibbonTab* tab = Tab();
  TzqCustomRibbon* ribbon = tab ? tab->Ribbon() : nullptr;
  if (name.empty() || ribbon == nullptr || !ribbon->IsBarManagerAvailable()) return;
  if (TzqBar* bar = ribbon->BarManager()->BarByComponentName(name)) {
    // The field is set directly, so SetToolBar's exceptions are not raised during loading. A name
    // that finds no toolbar leaves the group without one.
    FToolbar = bar;
    bar->FreeNotification(tab);
    DockToolbar(bar);
  }
}

void TzqRibbonTabGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqRibbonTabGroup*>(Source);
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // This copies the shown text, which may be the source toolbar's caption. Without the assigned
  // flag, copied below, it stays unused and the group follows its own toolbar.
  FCaption = source->Caption();
  FCanCollapse = source->CanCollapse();
  FAssignedValues = source->AssignedValues();
  TzqBar* toolbar = source->ToolBar();
  // An inherited form's update copies the ancestor's groups: the toolbar is
  // this form's toolbar of the same name, not the ancestor's object.
  TzqRibbonTab* tab = Tab();
  if (toolbar && tab && tab->ComponentState().Contains(csUpdating)) {
    TzqBarManager* manager = tab->Ribbon() ? tab->Ribbon()->BarManager() : nullptr;
    // A toolbar "BarFont" of the ancestor becomes this form's "BarFont", or null when there is
    // none or no bar manager.
    toolbar = manager ? manager->BarByComponentName(toolbar->Name()) : nullptr;
  }
  // Comes last because null deletes a group that already has a toolbar, after which no member may
  // be touched. It also throws when the tab already shows the toolbar in another group.
  SetToolBar(toolbar);
}

void TzqRibbonTabGroup::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(u"Caption", TReaderProc(this, &TzqRibbonTabGroup::ReadCaption),
                        TWriterProc(this, &TzqRibbonTabGroup::WriteCaption),
                        FAssignedValues.Contains(rtgavCaption) && FCaption.empty());
  auto* ancestor = dynamic_cast<TzqRibbonTabGroup*>(Filer->Ancestor());
  TzqBar* toolbar = ToolBar();
  TzqBar* ancestorToolbar = ancestor ? ancestor->ToolBar() : nullptr;
  // Against an ancestor only a difference is written: both showing "BarFont" writes nothing,
  // another name writes that name, and a toolbar taken away writes an empty name.
  bool has = ancestor == nullptr ? toolbar != nullptr
                                 : (ancestorToolbar == nullptr) != (toolbar == nullptr) ||
                                       (toolbar && ancestorToolbar->Name() != toolbar->Name());
  Filer->DefineProperty(u"ToolbarName", TReaderProc(this, &TzqRibbonTabGroup::ReadToolbarName),
                        TWriterProc(this, &TzqRibbonTabGroup::WriteToolbarName), has);
}

void TzqRibbonTabGroup::ReadCaption(TReader* Reader) {
  // Sets the fields directly rather than through SetCaption, so reading sends out no change
  // notices.
  FCaption = Reader->ReadString();
  FAssignedValues.Include(rtgavCaption);
}
void TzqRibbonTabGroup::WriteCaption(TWriter* Writer) { Writer->WriteString(FCaption); }
// Only noted here, as the toolbar may be read later than this tab; ResolveLoadedToolbar looks it
// up.
void TzqRibbonTabGroup::ReadToolbarName(TReader* Reader) { FLoadedToolbarName = Reader->ReadString(); }
void TzqRibbonTabGroup::WriteToolbarName(TWriter* Writer) {
  TzqBar* toolbar = ToolBar();
  Writer->WriteString(toolbar ? toolbar->Name() : String());
}

// ---- groups -----------------------------------------------------------------------------------

TzqRibbonTabGroups::TzqRibbonTabGroups(TzqRibbonTab* ATab) : TCollection(ATab->GetGroupClass()), FTab(ATab) {}

TPersistent* TzqRibbonTabGroups::GetOwner() { return FTab; }

// Comparison goes through ToolBar, so asking for null finds a group that has no toolbar.
bool TzqRibbonTabGroups::ContainsToolBar(TzqBar* AToolBar) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ToolBar() == AToolBar) return true;
  return false;
}

void TzqRibbonTabGroups::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  // While the tab is being destroyed its groups go one by one, and the ribbon is not told about
  // each.
  if (FTab->Ribbon() && !FTab->IsDestroying()) FTab->Ribbon()->Changed();
}

void TzqRibbonTabGroups::Update(TCollectionItem* Item) {
  TzqCustomRibbon* ribbon = FTab->Ribbon();
  if (ribbon == nullptr) return;
  ribbon->Changed();
  // Only the active tab's dock is laid out again; an inactive one gets its layout when
  // UpdateDockControl runs for it as the active tab.
  if (FTab->Active() && !ribbon->IsUpdateLocked()) FTab->DockControl()->RealignAndResize();
}

// ---- tab --------------------------------------------------------------------------------------

TzqRibbonTab::TzqRibbonTab(TComponent* AOwner)
    : TcxComponentCollectionItem(AOwner), FDockControl(new TzqRibbonGroupsDockControl(this)) {
  FGroups.reset(new TzqRibbonTabGroups(this));
}

// The order matters throughout: the tab is marked as going first, so that the groups' notices stay
// quiet, and it leaves its collection last.
TzqRibbonTab::~TzqRibbonTab() {
  Destroying();
  zqBar::ReleaseBarAccessibilityHelper(FIAccessibilityHelper);
  // The index is gone once the tab is out of the collection, so it is noted while it still counts.
  FLastIndex = Index();
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(this, true);
  // Groups release their toolbars before the dock they sit in goes.
  FGroups.reset();
  FDockControl.reset();
  // Done here rather than left to the base destructor, so that NotifyItem, which casts the item to
  // a tab, still meets a TzqRibbonTab.
  SetCollection(nullptr);
}

void TzqRibbonTab::MakeVisible() {
  SetVisible(true);
  if (FRibbon) FRibbon->ViewInfo()->TabsViewInfo()->MakeTabVisible(this);
}

// Null without a ribbon, and also for a tab that has no header in the row at the moment; callers
// have to test for it.
TzqRibbonTabViewInfo* TzqRibbonTab::GetViewInfo() const {
  if (FRibbon == nullptr) return nullptr;
  TzqRibbonTabsViewInfo* tabs = FRibbon->ViewInfo()->TabsViewInfo();
  for (Integer i = 0; i < tabs->Count(); ++i)
    if (tabs->GetTabViewInfo(i)->Tab() == this) return tabs->GetTabViewInfo(i);
  return nullptr;
}

void TzqRibbonTab::Invalidate() {
  TzqRibbonTabViewInfo* info = GetViewInfo();
  if (info == nullptr) return;
  FRibbon->ViewInfo()->TabsViewInfo()->InvalidateRect(info->Bounds());
  // The site paints over its children: they paint again on top.
  if (TzqRibbonGroupsDockControlSite* site = FRibbon->GroupsDockControlSite(); site && site->HandleAllocated())
    RedrawWindow(site->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool TzqRibbonTab::CanFade() { return FRibbon != nullptr && FRibbon->IsFadingAvailable() && GetViewInfo() != nullptr; }

void TzqRibbonTab::RedrawFadingElement() {
  if (!IsDestroying()) Invalidate();
}

void TzqRibbonTab::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  TzqRibbonTabViewInfo* info = GetViewInfo();
  AFadeOutImage = info ? info->CreateFadingImage(false) : nullptr;
  AFadeInImage = info ? info->CreateFadingImage(true) : nullptr;
}

TcxComponentCollection* TzqRibbonTab::GetCollectionFromParent(TComponent* AParent) {
  auto* ribbon = dynamic_cast<TzqCustomRibbon*>(AParent);
  return ribbon ? ribbon->Tabs() : nullptr;
}

// A tab named "Tab1" with the caption "Home" reads "Tab1 - 'Home'".
String TzqRibbonTab::GetDisplayName() { return Format(u"%s - '%s'", {Name(), FCaption}); }

void TzqRibbonTab::BindRibbon(TzqCustomRibbon* ARibbon) {
  FRibbon = ARibbon;
  FDockControl->SetBarManager(ARibbon->BarManager());
  FDockControl->SetParent(ARibbon->GroupsDockControlSite());
}

bool TzqRibbonTab::Active() { return FRibbon && FRibbon->ActiveTab() == this; }

void TzqRibbonTab::SetActive(bool Value) {
  // Assigning false does nothing: a tab stops being active only when another takes its place.
  if (Value && FRibbon) FRibbon->SetActiveTab(this);
}

void TzqRibbonTab::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (FRibbon) FRibbon->Changed();
}

void TzqRibbonTab::SetGroups(TzqRibbonTabGroups* Value) { FGroups->Assign(Value); }

// A tab can be visible by its own flag and still not be shown, because its context is hidden.
bool TzqRibbonTab::IsShown() const { return FVisible && (FContext == nullptr || FContext->Visible()); }

void TzqRibbonTab::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FRibbon == nullptr) return;
  // FVisible is already false when the successor is sought, so the search sees this tab as hidden.
  if (!Value && Active()) FRibbon->SetActiveTab(FRibbon->FindVisibleTabFrom(this));
  FRibbon->Changed();
}

void TzqRibbonTab::SetContext(TzqRibbonContext* Value) {
  if (FContext == Value) return;
  FContext = Value;
  // Kept in step with the pointer, because ResolveContexts and the ancestor test in
  // DefineProperties go by the index.
  FContextIndex = Value ? Value->Index() : -1;
  if (FRibbon == nullptr) return;
  // An active tab put into a hidden context would vanish from the row while its groups stayed in
  // view, so another tab is activated first.
  if (Active() && !IsShown()) {
    FRibbon->SetActiveTab(FRibbon->FindVisibleTabFrom(this));
    // A refused change keeps this tab active: the row still loses its header,
    // and its groups area leaves the old context's colour.
    if (Active()) {
      FRibbon->Changed();
      UpdateColorScheme();
    }
  } else {
    FRibbon->Changed();
    if (Active()) UpdateColorScheme();
  }
}

// Counts the visible tabs in front of this one. For tabs A, B and C with B hidden, A answers 0, B
// -1 and C 1.
Integer TzqRibbonTab::VisibleIndex() {
  if (FRibbon == nullptr || !FVisible) return -1;
  Integer n = 0;
  for (Integer i = 0; i < FRibbon->Tabs()->Count(); ++i) {
    TzqRibbonTab* t = FRibbon->Tabs()->Items(i);
    if (t == this) return n;
    if (t->Visible()) ++n;
  }
  return -1;
}

void TzqRibbonTab::AddToolBar(TzqBar* AToolBar) {
  // Keeping null out also matters below: SetToolBar is then never asked to delete the group that
  // the smart pointer holds.
  if (AToolBar == nullptr) return;
  // The group stays only when it took the toolbar: one the ribbon refused,
  // or a throw, leaves no empty group behind.
  std::unique_ptr<TzqRibbonTabGroup> group(FGroups->Add());
  group->SetToolBar(AToolBar);
  if (group->ToolBar() != nullptr) group.release();
}

// With the groups on show, the dock is laid out, filled and only then made visible. In a minimized
// ribbon the toolbars are docked all the same, and the popup's DoShowing makes the dock visible.
void TzqRibbonTab::Activate() {
  MakeVisible();
  if (FRibbon && FRibbon->ShowTabGroups()) {
    UpdateDockControl();
    DockToolbars();
    // UpdateDockControl returns early while updates are locked, so the dock is shown here
    // regardless.
    FDockControl->SetVisible(true);
  } else {
    DockToolbars();
  }
}

void TzqRibbonTab::Deactivate() {
  // Only the dock is hidden; its toolbars stay in it until another tab that shows them fetches
  // them.
  if (!IsDestroying()) FDockControl->SetVisible(false);
}

TClass TzqRibbonTab::GetGroupClass() { return TzqRibbonTabGroup::StaticClass(); }

void TzqRibbonTab::UpdateColorScheme() { FDockControl->UpdateColorScheme(); }

void TzqRibbonTab::DockToolbars() {
  for (Integer i = 0; i < FGroups->Count(); ++i) {
    TzqBar* bar = FGroups->Items(i)->ToolBar();
    // Toolbars already in place are passed over, so activating a tab moves only those another dock
    // holds.
    if (bar && bar->DockControl() != FDockControl.get()) zqRibbon::MoveBarToDockControl(bar, FDockControl.get());
  }
}

void TzqRibbonTab::UpdateDockControl() {
  if (FRibbon == nullptr || FRibbon->IsUpdateLocked()) return;
  // In the minimized ribbon's popup the dock fills the popup's room, less
  // the room of the scroll buttons shown there, as it does in the ribbon.
  TzqRibbonGroupsDockControlSite* site = FRibbon->GroupsDockControlSite();
  // The site hangs on something other than the ribbon only while the popup has borrowed it, so its
  // client size is then the popup's room.
  if (FRibbon->IsPopupGroupsMode() && Active() && FDockControl->Parent() == site && site->Parent() != FRibbon) {
    const TRect offsets = FRibbon->ViewInfo()->GetTabGroupsContentOffsets();
    // For a site of 800 by 100 and offsets of 4, 3, 4 and 5 (left, top, right, bottom), the dock
    // gets 4, 3 to 796, 95.
    const TRect R{offsets.Left, offsets.Top, site->ClientWidth() - offsets.Right,
                  site->ClientHeight() - offsets.Bottom};
    FDockControl->ViewInfo()->Calculate(R);
    FDockControl->SetBoundsRect(R);
    zqRibbonGroupsSite::RecalculateScrollButtons(FRibbon);
    return;
  }
  // All the conditions must hold at once; a minimized ribbon fails on ShowTabGroups, so its dock
  // is hidden here unless the popup branch above took over.
  const bool visible = FVisible && !FRibbon->Hidden() && FRibbon->ShowTabGroups() && Active();
  if (visible) {
    const TRect R = GetDockControlBounds();
    FDockControl->ViewInfo()->Calculate(R);
    FDockControl->SetBoundsRect(R);
  }
  FDockControl->SetVisible(visible);
  // Follows the layout, whose result decides about the scroll buttons; an inactive tab leaves the
  // active one's buttons alone.
  if (Active()) zqRibbonGroupsSite::RecalculateScrollButtons(FRibbon);
}

TRect TzqRibbonTab::GetDockControlBounds() {
  return FRibbon ? FRibbon->ViewInfo()->TabGroupsDockControlBounds() : TRect{};
}

void TzqRibbonTab::ScrollGroups(bool ARight) {
  if (FRibbon == nullptr) return;
  const TRect offsets = FRibbon->ViewInfo()->GetTabGroupsContentOffsets();
  // The room left for the groups: a site 1000 wide with offsets of 4 and 4 gives 992.
  const Integer room = FRibbon->GroupsDockControlSite()->Width() - offsets.Left - offsets.Right;
  FDockControl->ViewInfo()->ScrollGroups(ARight, room);
}

void TzqRibbonTab::UpdateBarManager(TzqBarManager* AManager) {
  FDockControl->SetBarManager(AManager);
  for (Integer i = 0; i < FGroups->Count(); ++i) {
    TzqBar* bar = FGroups->Items(i)->ToolBar();
    if (bar == nullptr) continue;
    // Undocked first even when it already sits in this dock, so that each toolbar is docked afresh
    // under the new manager. DockToolbars would skip it as being in place.
    zqRibbon::UndockBar(bar);
    zqRibbon::MoveBarToDockControl(bar, FDockControl.get());
  }
}

void TzqRibbonTab::UpdateBarControlFonts() {
  // Group windows take a font change at once, not at their next recreation.
  for (Integer i = 0; i < FDockControl->ControlCount(); ++i) {
    auto* control = dynamic_cast<TzqBarControl*>(FDockControl->Controls(i));
    if (control && control->HandleAllocated()) control->UpdateFont();
  }
}

void TzqRibbonTab::SetName(const String& NewName) {
  const String old = Name();
  TcxComponentCollectionItem::SetName(NewName);
  const bool loading = IsLoading() || (Owner() && Owner()->ComponentState().Contains(csLoading));
  // The caption follows the name until it gets a text of its own. Renaming "Tab1" to "TabHome"
  // changes a caption "Tab1" but not a caption "Home", and a new tab with both empty takes its
  // name as caption. While loading, the streamed caption is left alone.
  if (!loading && FCaption == old) SetCaption(NewName);
}

void TzqRibbonTab::Notification(TComponent* AComponent, TOperation Operation) {
  TcxComponentCollectionItem::Notification(AComponent, Operation);
  // Notices can arrive before the groups exist or after the destructor has let them go.
  if (Operation != opRemove || !FGroups) return;
  const bool going = IsDestroying() || (FRibbon && FRibbon->IsDestroying());
  // Goes from the back because SetToolBar with null deletes the group and moves the later ones up.
  for (Integer i = FGroups->Count() - 1; i >= 0; --i) {
    // One deletion may take more than one group with it, so the index is checked again.
    if (i >= FGroups->Count()) continue;
    TzqRibbonTabGroup* group = FGroups->Items(i);
    if (group->ToolBar() != AComponent) continue;
    // While the tab goes its groups stay, but must not keep the freed toolbar.
    if (going)
      group->ForgetToolbar();
    else
      group->SetToolBar(nullptr);
  }
}

void TzqRibbonTab::Loaded() {
  TcxComponentCollectionItem::Loaded();
  // By now the form's components have been read, so a toolbar that follows the tab in the stream
  // is found as well.
  for (Integer i = FGroups->Count() - 1; i >= 0; --i) FGroups->Items(i)->ResolveLoadedToolbar();
}

void TzqRibbonTab::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqRibbonTab*>(Source);
  if (source == nullptr) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  if (FRibbon) FRibbon->BeginUpdate();
  // The update lock is lifted even when assigning the groups throws, as SetToolBar may.
  auto endUpdate = ScopeExit([&] {
    if (FRibbon) FRibbon->EndUpdate();
  });
  SetCaption(source->Caption());
  FGroups->Assign(source->Groups());
  SetKeyTip(source->KeyTip());
  SetVisible(source->Visible());
  // Activation waits until the groups and visibility are copied; an inactive source leaves the
  // active tab unchanged.
  if (source->Active()) SetActive(true);
}

void TzqRibbonTab::DefineProperties(TFiler* Filer) {
  TcxComponentCollectionItem::DefineProperties(Filer);
  // Written every time, without comparing against an ancestor, because RestoreLoadedOrder sorts by
  // it.
  Filer->DefineProperty(u"Index", TReaderProc(this, &TzqRibbonTab::ReadIndex),
                        TWriterProc(this, &TzqRibbonTab::WriteIndex), true);
  // An inherited form read over its ancestor would take the ancestor's
  // context back: a context cleared against it goes out as -1.
  auto* ancestor = dynamic_cast<TzqRibbonTab*>(Filer->Ancestor());
  // An ancestor still loading may have only its context index and no resolved context yet, so
  // either one counts.
  const bool ancestorHasContext = ancestor && (ancestor->Context() || ancestor->FContextIndex >= 0);
  Filer->DefineProperty(u"ContextIndex", TReaderProc(this, &TzqRibbonTab::ReadContextIndex),
                        TWriterProc(this, &TzqRibbonTab::WriteContextIndex), FContext || ancestorHasContext);
}

void TzqRibbonTab::ReadState(TReader* Reader) {
  // A tab made by the reader rather than by the collection's Add joins the ribbon's tabs before
  // its own properties are read.
  if (Reader->Parent() && Collection() == nullptr) SetParentComponent(Reader->Parent());
  TcxComponentCollectionItem::ReadState(Reader);
}

void TzqRibbonTab::ReadIndex(TReader* Reader) { FLoadedIndex = Reader->ReadInteger(); }
void TzqRibbonTab::WriteIndex(TWriter* Writer) {
  FLoadedIndex = Index();
  Writer->WriteInteger(FLoadedIndex);
}
// Only the number is kept until ResolveContexts turns it into a context.
void TzqRibbonTab::ReadContextIndex(TReader* Reader) { FContextIndex = Reader->ReadInteger(); }
void TzqRibbonTab::WriteContextIndex(TWriter* Writer) { Writer->WriteInteger(FContext ? FContext->Index() : -1); }

// ---- tab collection ---------------------------------------------------------------------------

TzqRibbonTabCollection::TzqRibbonTabCollection(TzqCustomRibbon* AOwner)
    : TcxComponentCollection(AOwner, AOwner->GetTabClass()), FOwner(AOwner) {}

TzqRibbonTabCollection::~TzqRibbonTabCollection() {
  zqBar::ReleaseBarAccessibilityHelper(FIAccessibilityHelper);
  // Going from the back keeps the remaining indexes valid, as each deleted tab takes itself out of
  // the collection.
  for (Integer i = Count() - 1; i >= 0; --i) delete Items(i);
}

bool TzqRibbonTabCollection::ContainsToolBar(TzqBar* AToolBar) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Groups()->ContainsToolBar(AToolBar)) return true;
  return false;
}

void TzqRibbonTabCollection::NotifyItem(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
  TcxComponentCollection::NotifyItem(AItem, AAction);
  auto* tab = static_cast<TzqRibbonTab*>(AItem);
  // A tab taken out alive has no index once out: the ribbon looks on from where it stood.
  if (AAction == ccnExtracting) tab->FLastIndex = tab->Index();
  if (AAction == ccnAdded) FOwner->TabAdded(tab);
  if (AAction == ccnExtracted) FOwner->TabRemoved(tab);
}

void TzqRibbonTabCollection::SetItemName(TcxComponentCollectionItem* AItem) {
  AItem->SetName(CreateUniqueComponentName(FOwner->Owner(), FOwner, AItem, u"TzqRibbon", String()));
}

void TzqRibbonTabCollection::HandleChange(TcxComponentCollectionItem* AItem,
                                          TcxComponentCollectionNotification AAction) {
  TcxComponentCollection::HandleChange(AItem, AAction);
  // A null item means a change of the collection as a whole; a single tab's setters call Changed
  // themselves.
  if (AItem == nullptr && !FOwner->IsUpdateLocked()) FOwner->Changed();
}

void TzqRibbonTabCollection::UpdateBarManager(TzqBarManager* AManager) {
  for (Integer i = 0; i < Count(); ++i) Items(i)->UpdateBarManager(AManager);
  // A toolbar that several tabs show went to the last of them: it belongs
  // where it is seen. A loading ribbon docks its active tab's once loaded.
  if (FOwner->ComponentState().Contains(csLoading)) return;
  if (TzqRibbonTab* active = FOwner->ActiveTab()) active->DockToolbars();
}

// Settles the positions from the front, so each move leaves the earlier ones alone. Tabs read as
// A(2), B(0), C(1) become B, A, C at the first step and B, C, A at the second. Where two tabs
// carry the same index, the first found takes the place.
void TzqRibbonTabCollection::RestoreLoadedOrder() {
  for (Integer i = 0; i < Count(); ++i)
    for (Integer j = 0; j < Count(); ++j)
      if (Items(j)->FLoadedIndex == i) {
        Items(j)->SetIndex(i);
        break;
      }
}

void TzqRibbonTabCollection::ResolveContexts() {
  TzqRibbonContexts* contexts = FOwner->Contexts();
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTab* tab = Items(i);
    // Read before SetContext, which overwrites it. An index outside the list gives no context:
    // with two contexts, 2 and -1 both yield null.
    const Integer index = tab->FContextIndex;
    tab->SetContext(index >= 0 && index < contexts->Count() ? contexts->Items(index) : nullptr);
  }
}

void TzqRibbonTabCollection::SaveContextIndexes() {
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTab* tab = Items(i);
    // Keeps positions rather than pointers, so contexts replaced between saving and restoring are
    // found again by their place in the list.
    tab->FSaveContextIndex = tab->Context() ? tab->Context()->Index() : -1;
  }
}

void TzqRibbonTabCollection::RestoreContextIndexes() {
  for (Integer i = 0; i < Count(); ++i) Items(i)->FContextIndex = Items(i)->FSaveContextIndex;
  ResolveContexts();
}

void TzqRibbonTabCollection::RemoveContext(TCollectionItem* AContext) {
  // An active tab losing its context stays active if its own flag is visible, since a tab without
  // a context depends on that alone.
  for (Integer i = 0; i < Count(); ++i)
    if (static_cast<TCollectionItem*>(Items(i)->Context()) == AContext) Items(i)->SetContext(nullptr);
  // Reported with a null item even when no tab used the context, so HandleChange can pass it on to
  // the ribbon unless updates are locked.
  ReportChange(nullptr, ccnChanged);
}
