#include <memory>
#include <string>
#include <vector>

#include "RibbonModelTestUtil.h"
#include "core/DynLib.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "platform/headless/HeadlessDriver.h"
#include "../skins/UxThemeFake.h"
#include "platform/WinText.h"
#include "framework/ExtCtrls.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

namespace zqRibbonModelTest {
const TPropInfo kTestRibbonProps[] = {
    QV_PROP_CLASS(TTestRibbon, ActiveTab, TzqRibbonTab),
    QV_PROP_CLASS(TTestRibbon, BarManager, TzqBarManager),
    QV_PROP_CLASS_RO(TTestRibbon, Contexts, TzqRibbonContexts),
};
}  // namespace zqRibbonModelTest
QV_CLASS_IMPL_PUBLISHED(TTestRibbon, TzqCustomRibbon, zqRibbonModelTest::kTestRibbonProps)

// Read before the ribbon of its form, it writes a descendant against that
// form while the form still loads.
class TGroupAncestorProbe : public TComponent {
  QV_CLASS(TGroupAncestorProbe, TComponent)
 public:
  using TComponent::TComponent;
  static inline TComponent* Descendant = nullptr;
  static inline String Written;
  void Loaded() override {
    TComponent::Loaded();
    if (!Descendant) return;
    TMemoryStream binary;
    WriteDescendentToStream(&binary, Descendant, Owner());
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&binary, &text);
    Written = UTF8ToString(std::string(static_cast<const char*>(text.Memory()), size_t(text.Size())));
  }
};
QV_CLASS_IMPL(TGroupAncestorProbe, TComponent)

namespace {

using RibbonModel = TRibbonModelTest;

std::string Raised(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no error";
}

// ---- owner ------------------------------------------------------------------------------------

TEST_F(RibbonModel, TheOwnerChecksRaiseWithTheClassNameAndLeaveNothingBehind) {
  const Integer before = Form->ComponentCount();
  EXPECT_EQ("There should be only one TTestRibbon instance on the form", Raised([&] { new TTestRibbon(Form); }));
  EXPECT_EQ("TTestRibbon should have TCustomForm as its Owner", Raised([&] { new TTestRibbon(Manager); }));
  EXPECT_EQ("TTestRibbon should have TCustomForm as its Owner", Raised([&] { new TTestRibbon(nullptr); }));
  EXPECT_EQ(before, Form->ComponentCount());

  // Without the imaging library nothing is made at all.
  zqGDIPlusAPI::UnloadGdiPlus();
  qvDynLib::SetEntryPointAbsent("GdiplusStartup", true);
  auto* other = new TForm(nullptr);
  EXPECT_EQ("TTestRibbon requires the Microsoft GDI+ library to be installed", Raised([&] { new TTestRibbon(other); }));
  qvDynLib::SetEntryPointAbsent("GdiplusStartup", false);
  ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
  EXPECT_EQ(0, other->ComponentCount());
  delete other;

  // A nil owner becomes the main form.
  TForm* main = nullptr;
  Application->CreateForm(main);
  auto* ribbon = new TTestRibbon(nullptr);
  EXPECT_EQ(main, ribbon->Owner());
  delete main;
}

// ---- tabs -------------------------------------------------------------------------------------

TEST_F(RibbonModel, NewTabsAreNamedAfterTheRibbonAndTheFirstBecomesActive) {
  TzqRibbonTab* a = Ribbon->Tabs()->Add();
  TzqRibbonTab* b = Ribbon->Tabs()->Add();
  EXPECT_EQ(u"Ribbon1Tab1", a->Name());
  EXPECT_EQ(u"Ribbon1Tab2", b->Name());
  EXPECT_EQ(u"Ribbon1Tab2", b->Caption());
  EXPECT_EQ(Form, b->Owner());
  EXPECT_EQ(a, Ribbon->ActiveTab());
  EXPECT_EQ(u"Ribbon1Tab1 - 'Ribbon1Tab1'", a->DisplayName());
  b->SetName(u"Other");
  EXPECT_EQ(u"Other", b->Caption());
  a->SetCaption(u"Home");
  a->SetName(u"Home1");
  EXPECT_EQ(u"Home", a->Caption());
}

TEST_F(RibbonModel, RemovingTheActiveTabActivatesTheNextShownElseTheNearestBefore) {
  struct Case {
    const char* name;
    std::vector<bool> visible;  // of tabs 0..3; tab 1 is active and removed
    Integer expected;           // index among the original tabs, -1 for none
  };
  const Case cases[] = {
      {"next shown after", {true, true, false, true}, 3},
      {"nearest before", {true, true, false, false}, 0},
      {"none", {false, true, false, false}, -1},
  };
  // Freed, or taken out of the ribbon alive: the same tab follows.
  for (bool freed : {true, false})
    for (const Case& c : cases) {
      std::vector<TzqRibbonTab*> tabs;
      for (Integer i = 0; i < 4; ++i) tabs.push_back(Tab(u"T"));
      tabs[1]->SetActive(true);
      for (Integer i = 0; i < 4; ++i) tabs[i]->SetVisible(c.visible[i]);
      if (freed)
        delete tabs[1];
      else
        tabs[1]->SetCollection(nullptr);
      EXPECT_EQ(c.expected < 0 ? nullptr : tabs[c.expected], Ribbon->ActiveTab()) << c.name << " freed " << freed;
      if (!freed) delete tabs[1];
      while (Ribbon->Tabs()->Count() > 0) delete Ribbon->Tabs()->Items(0);
      EXPECT_EQ(nullptr, Ribbon->ActiveTab());
    }
}

TEST_F(RibbonModel, HidingTheActiveTabsContextActivatesTheFirstShownTab) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* view = Tab(u"View");
  TzqRibbonTab* format = Tab(u"Format");
  TzqRibbonContext* context = Ribbon->Contexts()->Add();
  context->SetCaption(u"Picture");
  context->SetVisible(true);
  format->SetContext(context);
  home->SetVisible(false);
  format->SetActive(true);
  context->SetVisible(false);
  EXPECT_EQ(view, Ribbon->ActiveTab());
  EXPECT_FALSE(format->IsShown());
  // the context's tabs and their order
  EXPECT_EQ(1, context->TabCount());
  EXPECT_EQ(format, context->GetTab(0));
  EXPECT_EQ(nullptr, context->GetTab(1));
  EXPECT_EQ(nullptr, context->GetTab(-1));
  // deleting a context frees its tabs from it
  delete context;
  EXPECT_EQ(nullptr, format->Context());
  EXPECT_TRUE(format->IsShown());
}

// The tab stays active when the change away from it is refused, but the row
// no longer shows it where its context went.
TEST_F(RibbonModel, AHiddenContextLeavesTheRowEvenWhenItsActiveTabMayNotChange) {
  Tab(u"Home");
  TzqRibbonTab* format = Tab(u"Format");
  TzqRibbonContext* picture = Ribbon->Contexts()->Add();
  TzqRibbonContext* table = Ribbon->Contexts()->Add();
  picture->SetVisible(true);
  format->SetContext(picture);
  Ribbon->HandleNeeded();
  format->SetActive(true);
  ASSERT_TRUE(format->Active());
  ASSERT_NE(nullptr, format->GetViewInfo());
  Ribbon->OnTabChanging = [](TzqCustomRibbon*, TzqRibbonTab*, bool& Allow) { Allow = false; };
  picture->SetVisible(false);
  EXPECT_TRUE(format->Active());
  EXPECT_EQ(nullptr, format->GetViewInfo());
  // moved into a context that is not shown, the same
  picture->SetVisible(true);
  ASSERT_NE(nullptr, format->GetViewInfo());
  format->SetContext(table);
  EXPECT_TRUE(format->Active());
  EXPECT_EQ(nullptr, format->GetViewInfo());
}

TEST_F(RibbonModel, AContextActivatesItsFirstTabOnlyWhenHiddenOrAsked) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* first = Tab(u"First");
  TzqRibbonTab* second = Tab(u"Second");
  TzqRibbonContext* context = Ribbon->Contexts()->Add();
  second->SetContext(context);
  first->SetContext(context);
  // empty contexts do nothing
  Ribbon->Contexts()->Add()->Activate(true);
  EXPECT_EQ(home, Ribbon->ActiveTab());
  // invisible: shown, and its first tab in collection order activated
  context->Activate(false);
  EXPECT_TRUE(context->Visible());
  EXPECT_EQ(first, Ribbon->ActiveTab());
  // visible and not asked: the active tab stays
  home->SetActive(true);
  context->Activate(false);
  EXPECT_EQ(home, Ribbon->ActiveTab());
  context->Activate(true);
  EXPECT_EQ(first, Ribbon->ActiveTab());
  EXPECT_EQ(context, Ribbon->Contexts()->ActiveContext());
}

TEST_F(RibbonModel, ARefusedTabChangeKeepsTheTabAndFiresNoChanged) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* view = Tab(u"View");
  std::vector<String> log;
  bool allow = false;
  Ribbon->OnTabChanging = [&](TzqCustomRibbon*, TzqRibbonTab* ANewTab, bool& Allow) {
    log.push_back(u"changing " + ANewTab->Caption());
    Allow = allow;
  };
  Ribbon->OnTabChanged = [&](TzqCustomRibbon* Sender) { log.push_back(u"changed " + Sender->ActiveTab()->Caption()); };
  view->SetActive(true);
  EXPECT_EQ(home, Ribbon->ActiveTab());
  EXPECT_EQ(std::vector<String>{u"changing View"}, log);
  allow = true;
  view->SetActive(true);
  EXPECT_EQ(view, Ribbon->ActiveTab());
  EXPECT_EQ((std::vector<String>{u"changing View", u"changing View", u"changed View"}), log);
  EXPECT_TRUE(view->Active());
  EXPECT_FALSE(home->Active());
}

// A refused handover cannot keep a tab that leaves the ribbon: its groups
// leave the groups area with it.
TEST_F(RibbonModel, ATabLeavingWhileTheHandoverIsRefusedTakesItsGroupsAlong) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* view = Tab(u"View");
  ASSERT_EQ(home, Ribbon->ActiveTab());
  ASSERT_TRUE(home->DockControl()->Visible());
  Ribbon->OnTabChanging = [](TzqCustomRibbon*, TzqRibbonTab*, bool& Allow) { Allow = false; };
  home->SetCollection(nullptr);
  EXPECT_EQ(nullptr, Ribbon->ActiveTab());
  EXPECT_FALSE(home->DockControl()->Visible());
  EXPECT_FALSE(view->DockControl()->Visible());
  Ribbon->OnTabChanging = nullptr;
  delete home;
}

TEST_F(RibbonModel, VisibleTabsCountOnlyTheirOwnVisibility) {
  TzqRibbonTab* a = Tab(u"A");
  TzqRibbonTab* b = Tab(u"B");
  TzqRibbonTab* c = Tab(u"C");
  b->SetVisible(false);
  c->SetContext(Ribbon->Contexts()->Add());  // an invisible context still counts
  EXPECT_EQ(3, Ribbon->TabCount());
  EXPECT_EQ(2, Ribbon->VisibleTabCount());
  EXPECT_EQ(a, Ribbon->GetVisibleTab(0));
  EXPECT_EQ(c, Ribbon->GetVisibleTab(1));
  EXPECT_EQ(nullptr, Ribbon->GetVisibleTab(2));
  EXPECT_EQ(-1, b->VisibleIndex());
  EXPECT_EQ(1, c->VisibleIndex());
  // Published for reading only: a form neither stores nor sets it.
  const TPropInfo* prop = GetPropInfo(c, u"VisibleIndex");
  ASSERT_NE(nullptr, prop);
  EXPECT_FALSE(prop->Writable());
  EXPECT_EQ(1, GetOrdProp(c, prop));
  EXPECT_EQ(-1, GetOrdProp(b, u"VisibleIndex"));
}

// ---- groups and toolbars ----------------------------------------------------------------------

TEST_F(RibbonModel, AGroupWithoutItsToolbarLeavesTheTab) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqBar* file = Bar(u"File");
  TzqBar* edit = Bar(u"Edit");
  home->AddToolBar(file);
  home->AddToolBar(edit);
  ASSERT_EQ(2, home->Groups()->Count());
  EXPECT_EQ(home->DockControl(), file->DockControl());
  EXPECT_TRUE(Ribbon->ContainsToolBar(edit));
  home->Groups()->Items(0)->SetToolBar(nullptr);
  ASSERT_EQ(1, home->Groups()->Count());
  EXPECT_EQ(edit, home->Groups()->Items(0)->ToolBar());
  EXPECT_EQ(nullptr, file->DockControl());
  EXPECT_EQ(dsNone, file->DockingStyle());
  // freeing a toolbar removes its groups
  delete edit;
  EXPECT_EQ(0, home->Groups()->Count());
}

TEST_F(RibbonModel, TheToolbarRulesRaiseTheirTextsAndRefuseOtherManagers) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqBar* file = Bar(u"File");
  TzqBar* quick = Bar(u"Quick");
  Ribbon->QuickAccessToolbar()->SetToolbar(quick);
  home->AddToolBar(file);
  TzqRibbonTabGroup* group = home->Groups()->Add();
  EXPECT_EQ("At least one group in this tab already contains this toolbar", Raised([&] { group->SetToolBar(file); }));
  EXPECT_EQ("This toolbar is already used as the QuickAccessToolbar", Raised([&] { group->SetToolBar(quick); }));
  EXPECT_EQ(nullptr, group->ToolBar());
  // a group refused another toolbar keeps its own where it was
  TzqBar* edit = Bar(u"Edit");
  edit->SetVisible(true);
  home->AddToolBar(edit);
  TzqRibbonTabGroup* editing = home->Groups()->Items(home->Groups()->Count() - 1);
  for (TzqBar* refused : {file, quick}) {
    EXPECT_FALSE(Raised([&] { editing->SetToolBar(refused); }).empty());
    EXPECT_EQ(edit, editing->ToolBar());
    EXPECT_EQ(home->DockControl(), edit->DockControl());
    EXPECT_TRUE(edit->Visible());
  }
  // a toolbar of another manager is ignored
  auto* otherForm = new TForm(Form);
  auto* other = new TzqBarManager(otherForm);
  TzqBar* foreign = other->Bars()->Add();
  group->SetToolBar(foreign);
  EXPECT_EQ(nullptr, group->ToolBar());
  delete group;
  EXPECT_EQ(2, home->Groups()->Count());
}

TEST_F(RibbonModel, MakingAGroupsToolbarTheQuickAccessToolbarTakesItFromEveryTab) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* view = Tab(u"View");
  TzqBar* shared = Bar(u"Shared");
  TzqBar* own = Bar(u"Own");
  home->AddToolBar(shared);
  home->AddToolBar(own);
  view->AddToolBar(shared);
  Ribbon->QuickAccessToolbar()->SetToolbar(shared);
  EXPECT_EQ(1, home->Groups()->Count());
  EXPECT_EQ(0, view->Groups()->Count());
  EXPECT_EQ(Ribbon->QuickAccessToolbar()->DockControl(), shared->DockControl());
  EXPECT_TRUE(Ribbon->IsQuickAccessToolbarAvailable());
  EXPECT_TRUE(Ribbon->ContainsToolBar(shared));
  // freeing the quick access toolbar's toolbar clears it
  delete shared;
  EXPECT_EQ(nullptr, Ribbon->QuickAccessToolbar()->Toolbar());
}

TEST_F(RibbonModel, AToolbarOfTwoTabsStaysInTheActiveTabsDock) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* view = Tab(u"View");
  TzqBar* shared = Bar(u"Shared");
  home->AddToolBar(shared);
  view->AddToolBar(shared);
  EXPECT_EQ(home->DockControl(), shared->DockControl());
  view->SetActive(true);
  EXPECT_EQ(view->DockControl(), shared->DockControl());
  EXPECT_TRUE(view->DockControl()->Visible());
  EXPECT_FALSE(home->DockControl()->Visible());
  // binding the manager again docks every tab's toolbars anew, the shared one where it is seen
  home->SetActive(true);
  Ribbon->SetBarManager(nullptr);
  Ribbon->SetBarManager(Manager);
  EXPECT_EQ(home->DockControl(), shared->DockControl());
  view->SetActive(true);
  // releasing it from the active tab moves it to the other tab that shows it
  view->Groups()->Items(0)->SetToolBar(nullptr);
  EXPECT_EQ(home->DockControl(), shared->DockControl());
}

// A toolbar three tabs show sits in the active tab's dock: a group of another
// tab that lets it go leaves it there, not in the first tab that shows it.
TEST_F(RibbonModel, AToolbarOfThreeTabsStaysSeenWhenAnInactiveGroupLetsItGo) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* insert = Tab(u"Insert");
  TzqRibbonTab* view = Tab(u"View");
  TzqBar* shared = Bar(u"Shared");
  for (TzqRibbonTab* tab : {home, insert, view}) tab->AddToolBar(shared);
  view->SetActive(true);
  ASSERT_EQ(view->DockControl(), shared->DockControl());
  insert->Groups()->Items(0)->SetToolBar(nullptr);
  EXPECT_EQ(view->DockControl(), shared->DockControl());
  // re-assigned to another toolbar, the inactive group lets it go as well
  home->Groups()->Items(0)->SetToolBar(Bar(u"Other"));
  EXPECT_EQ(view->DockControl(), shared->DockControl());
  EXPECT_EQ(home->DockControl(), Manager->BarByComponentName(u"Other")->DockControl());
}

TEST_F(RibbonModel, FreeingAToolbarOfTwoTabsDocksItNowhere) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* view = Tab(u"View");
  TzqBar* shared = Bar(u"Shared");
  home->AddToolBar(shared);
  view->AddToolBar(shared);
  Ribbon->QuickAccessToolbar()->SetToolbar(Bar(u"Quick"));
  TzqRibbonQuickAccessGroupButton* button = Ribbon->AddQuickAccessGroupButton(shared);
  ASSERT_NE(nullptr, button);
  std::vector<TzqBar*> moved;
  Manager->SetOnBarDockingStyleChange([&](TzqBarManager*, TzqBar* ABar) { moved.push_back(ABar); });
  // the first tab to hear must not hand the dying toolbar to the other
  delete shared;
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(0, home->Groups()->Count());
  EXPECT_EQ(0, view->Groups()->Count());
  EXPECT_EQ(nullptr, button->Toolbar());
}

TEST_F(RibbonModel, GroupCaptionsFollowTheToolbarUntilAssigned) {
  TzqRibbonTab* home = Tab(u"Home");
  TzqBar* file = Bar(u"File");
  home->AddToolBar(file);
  TzqRibbonTabGroup* group = home->Groups()->Items(0);
  EXPECT_EQ(u"File", group->Caption());
  group->SetCaption(String());
  EXPECT_EQ(String(), group->Caption());
  EXPECT_TRUE(group->AssignedValues().Contains(rtgavCaption));
  group->SetAssignedValues({});
  EXPECT_EQ(u"File", group->Caption());
}

// ---- fonts ------------------------------------------------------------------------------------

TEST_F(RibbonModel, AFontSetByHandStaysWhenTheManagersFontChanges) {
  Ribbon->Fonts()->UpdateFonts();
  TFont* group = Ribbon->Fonts()->Group();
  EXPECT_EQ(Manager->Font()->Name(), group->Name());
  EXPECT_EQ(Ribbon->ColorScheme()->GetPartColor(10133, 0), group->Color());
  EXPECT_TRUE(Ribbon->Fonts()->AssignedFonts().Empty());
  group->SetSize(14);
  EXPECT_EQ(TzqRibbonAssignedFonts{afGroup}, Ribbon->Fonts()->AssignedFonts());
  // the manager tells the ribbon of its font change
  Manager->Font()->SetSize(20);
  EXPECT_EQ(14, Ribbon->Fonts()->Group()->Size());
  EXPECT_EQ(20, Ribbon->Fonts()->TabHeader()->Size());
  // the getters colour a copy from the skin
  TFont* header = Ribbon->Fonts()->GetTabHeaderFont(2, true);
  EXPECT_NE(Ribbon->Fonts()->TabHeader(), header);
  EXPECT_EQ(Ribbon->ColorScheme()->GetPartColor(10154, 2), header->Color());
  EXPECT_EQ(Ribbon->ColorScheme()->GetPartColor(10067, 0), Ribbon->Fonts()->GetApplicationButtonFont()->Color());
  EXPECT_EQ(Ribbon->ColorScheme()->GetPartColor(10130, 1), Ribbon->Fonts()->GetFormCaptionFont(false)->Color());
  // un-assigning follows the manager again
  Ribbon->Fonts()->SetAssignedFonts({});
  EXPECT_EQ(20, Ribbon->Fonts()->Group()->Size());
}

TEST_F(RibbonModel, WithoutAManagerTheFontsFollowTheRibbonsOwnFont) {
  Ribbon->SetBarManager(nullptr);
  Ribbon->Font()->SetHeight(-20);
  EXPECT_EQ(-20, Ribbon->Fonts()->TabHeader()->Height());
  EXPECT_EQ(-20, Ribbon->Fonts()->Group()->Height());
  // bound to a manager, its font rules and the ribbon's own no longer counts
  Ribbon->SetBarManager(Manager);
  Ribbon->Font()->SetHeight(-30);
  EXPECT_EQ(Manager->Font()->Height(), Ribbon->Fonts()->TabHeader()->Height());
}

// ---- bar manager ------------------------------------------------------------------------------

class TRecordingListener : public IzqRibbonListener {
 public:
  explicit TRecordingListener(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {}
  void BarManagerChanged() override { Log.push_back("changed " + Name()); }
  void BarManagerChanging() override { Log.push_back("changing " + Name()); }
  std::string Name() { return FRibbon->BarManager() ? StringToUTF8(FRibbon->BarManager()->Name()) : "nil"; }
  std::vector<std::string> Log;

 private:
  TzqCustomRibbon* FRibbon;
};

TEST_F(RibbonModel, ListenersHearTheManagerChangeAndItsEnd) {
  TRecordingListener listener(Ribbon);
  Ribbon->AddListener(&listener);
  TzqRibbonTab* home = Tab(u"Home");
  auto* second = new TzqBarManager(new TForm(Form));
  second->SetName(u"Second");
  Ribbon->SetBarManager(second);
  EXPECT_EQ(second, home->DockControl()->BarManager());
  EXPECT_EQ(second, Ribbon->QuickAccessToolbar()->DockControl()->BarManager());
  delete second;
  EXPECT_EQ(nullptr, Ribbon->BarManager());
  EXPECT_EQ((std::vector<std::string>{"changing Manager", "changed Second", "changing Second", "changed nil"}),
            listener.Log);
  Ribbon->RemoveListener(&listener);
}

// ---- skins ------------------------------------------------------------------------------------

TEST_F(RibbonModel, SkinChoiceByNameAndStyleMovesTheReference) {
  TzqCustomRibbonSkin* blue2007 = zqRibbonSkins::FindRibbonSkin(u"Blue", rs2007);
  TzqCustomRibbonSkin* blue2010 = zqRibbonSkins::FindRibbonSkin(u"Blue", rs2010);
  ASSERT_EQ(blue2007, Ribbon->ColorScheme());
  EXPECT_EQ(1, blue2007->ReferenceCount());
  Integer notified = 0;
  struct TCounter : TObject {
    Integer* N;
    void Handle(TObject*, const void*) { ++*N; }
  } counter;
  counter.N = &notified;
  Ribbon->ColorSchemeHandlers()->Add(TcxEventHandler(&counter, &TCounter::Handle));
  Ribbon->SetStyle(rs2010);
  Ribbon->SetColorSchemeName(u"blue");
  EXPECT_EQ(blue2010, Ribbon->ColorScheme());
  EXPECT_EQ(0, blue2007->ReferenceCount());
  EXPECT_EQ(0, blue2007->Count());  // parts freed with the last reference
  EXPECT_EQ(1, blue2010->ReferenceCount());
  EXPECT_GT(blue2010->Count(), 0);
  EXPECT_EQ(1, notified);
  Ribbon->SetColorSchemeName(u"NoSuchSkin");
  Ribbon->SetColorScheme(nullptr);
  EXPECT_EQ(blue2010, Ribbon->ColorScheme());
  Ribbon->SetStyle(rs2007);
  Ribbon->SetColorSchemeName(u"BLACK");
  EXPECT_EQ(u"Black", Ribbon->ColorSchemeName());
  EXPECT_EQ(rs2007, Ribbon->Style());
  EXPECT_EQ(3, notified);
}

TEST_F(RibbonModel, RibbonsOnOneSkinShareItsPartsUntilTheLastGoes) {
  TzqCustomRibbonSkin* blue = zqRibbonSkins::FindRibbonSkin(u"Blue", rs2007);
  ASSERT_EQ(blue, Ribbon->ColorScheme());
  const Integer count = blue->Count();
  ASSERT_GT(count, 0);
  TzqSkinnedRect* first = blue->Parts(0);
  const TStatesArray group = blue->PartsOf("FButtonGroup");
  // one ribbon per form: the others stand on forms of their own
  TForm* secondForm = new TForm(nullptr);
  TForm* thirdForm = new TForm(nullptr);
  TTestRibbon* second = new TTestRibbon(secondForm);
  EXPECT_EQ(blue, second->ColorScheme());
  EXPECT_EQ(2, blue->ReferenceCount());
  EXPECT_EQ(first, blue->Parts(0));  // not cut again
  delete Ribbon;
  Ribbon = nullptr;
  EXPECT_EQ(1, blue->ReferenceCount());
  EXPECT_EQ(first, blue->Parts(0));
  delete second;
  EXPECT_EQ(0, blue->ReferenceCount());
  EXPECT_EQ(0, blue->Count());
  TTestRibbon* third = new TTestRibbon(thirdForm);
  EXPECT_EQ(blue, third->ColorScheme());
  EXPECT_EQ(count, blue->Count());
  EXPECT_EQ(group, blue->PartsOf("FButtonGroup"));
  delete thirdForm;
  delete secondForm;
  EXPECT_EQ(0, blue->ReferenceCount());
}

// A registered skin whose colour-scheme sheet is not there.
class TMissingSheetSkin : public qvRibbonTest::TFlatSheetSkin<TzqBlueRibbonSkin> {
 public:
  TMissingSheetSkin() : TFlatSheetSkin(u"RIBBONCOMMON", u"RIBBONNOSUCHSHEET", u"FORMBLUE") {}
  String GetSkinDisplayName() override { return u"Missing"; }
};

TEST_F(RibbonModel, ASkinThatFailsToLoadLeavesTheRibbonOnTheSkinItHad) {
  TzqCustomRibbonSkin* blue = Ribbon->ColorScheme();
  ASSERT_NE(nullptr, blue);
  auto* missing = new TMissingSheetSkin;
  missing->InitializeSkin();
  ASSERT_GE(zqBarSkin::BarSkinManager()->AddSkin(missing), 0);
  EXPECT_ANY_THROW(Ribbon->SetColorSchemeName(u"Missing"));
  EXPECT_EQ(blue, Ribbon->ColorScheme());
  EXPECT_EQ(1, blue->ReferenceCount());
  EXPECT_GT(blue->Count(), 0);
  EXPECT_EQ(0, missing->ReferenceCount());
  EXPECT_EQ(0, missing->Count());
}

// ---- streaming --------------------------------------------------------------------------------

TEST_F(RibbonModel, TabsGroupsAndContextsSurviveAFormDescription) {
  // the unit's start-up made tabs readable by class name
  EXPECT_EQ(TzqRibbonTab::StaticClass(), GetClass(u"TzqRibbonTab"));
  TzqBar* file = Bar(u"File");
  TzqBar* edit = Bar(u"Edit");
  TzqRibbonContext* picture = Ribbon->Contexts()->Add();
  picture->SetCaption(u"Picture");
  picture->SetVisible(true);
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* view = Tab(u"View");
  TzqRibbonTab* format = Tab(u"Format");
  home->AddToolBar(file);
  home->AddToolBar(edit);
  home->Groups()->Items(1)->SetCaption(String());
  format->SetContext(picture);
  format->AddToolBar(edit);
  view->SetIndex(0);
  format->SetActive(true);
  // Whatever height is asked, the ribbon takes its layout's.
  Ribbon->SetHeight(1);
  const Integer height = Ribbon->Height();
  EXPECT_EQ(Ribbon->ViewInfo()->GetRibbonHeight(), height);
  const String text = WriteText(Form);
  // The tab's Active and Context and the group's ToolBar are published, yet streamed only by index and name.
  for (const auto& [object, name] : {std::pair<TObject*, const char16_t*>{format, u"Active"},
                                     {format, u"Context"},
                                     {home->Groups()->Items(0), u"ToolBar"}}) {
    const TPropInfo* prop = GetPropInfo(object, name);
    ASSERT_NE(nullptr, prop) << StringToUTF8(name);
    EXPECT_FALSE(prop->Stored(object)) << StringToUTF8(name);
  }
  EXPECT_EQ(static_cast<TObject*>(picture), GetObjectProp(format, u"Context"));
  EXPECT_EQ(static_cast<TObject*>(file), GetObjectProp(home->Groups()->Items(0), u"ToolBar"));
  EXPECT_EQ(String::npos, text.find(u"Active = "));

  delete Form;
  Form = nullptr;
  Form = static_cast<TForm*>(ReadComponentFromText(text, new TForm(nullptr)));
  auto* ribbon = dynamic_cast<TTestRibbon*>(Form->FindComponent(u"Ribbon1"));
  auto* manager = dynamic_cast<TzqBarManager*>(Form->FindComponent(u"Manager"));
  ASSERT_TRUE(ribbon && manager);
  EXPECT_EQ(manager, ribbon->BarManager());
  // The streamed height is remembered.
  EXPECT_EQ(height, ribbon->LoadedHeight());
  ASSERT_EQ(3, ribbon->Tabs()->Count());
  EXPECT_EQ(u"View", ribbon->Tabs()->Items(0)->Caption());
  EXPECT_EQ(u"Home", ribbon->Tabs()->Items(1)->Caption());
  TzqRibbonTab* format2 = ribbon->Tabs()->Items(2);
  EXPECT_EQ(format2, ribbon->ActiveTab());
  ASSERT_EQ(1, ribbon->Contexts()->Count());
  EXPECT_EQ(ribbon->Contexts()->Items(0), format2->Context());
  TzqRibbonTabGroups* groups = ribbon->Tabs()->Items(1)->Groups();
  ASSERT_EQ(2, groups->Count());
  EXPECT_EQ(manager->BarByComponentName(u"File"), groups->Items(0)->ToolBar());
  EXPECT_EQ(u"File", groups->Items(0)->Caption());
  EXPECT_EQ(String(), groups->Items(1)->Caption());
  EXPECT_EQ(format2->DockControl(), manager->BarByComponentName(u"Edit")->DockControl());
  // and written again it reads the same
  EXPECT_EQ(text, WriteText(Form));
}

TEST_F(RibbonModel, StreamedReferencesOutOfRangeResolveToNothing) {
  const String text =
      u"object Form: TForm\n"
      u"  object Manager: TzqBarManager\n"
      u"  end\n"
      u"  object Ribbon1: TTestRibbon\n"
      u"    BarManager = Manager\n"
      u"    object Ribbon1Tab1: TzqRibbonTab\n"
      u"      Index = 0\n"
      u"      ContextIndex = 4\n"
      u"      Groups = <\n"
      u"        item\n"
      u"          ToolbarName = 'Missing'\n"
      u"        end>\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  delete Form;
  Form = nullptr;
  Form = static_cast<TForm*>(ReadComponentFromText(text, new TForm(nullptr)));
  auto* ribbon = dynamic_cast<TTestRibbon*>(Form->FindComponent(u"Ribbon1"));
  ASSERT_TRUE(ribbon);
  ASSERT_EQ(1, ribbon->Tabs()->Count());
  EXPECT_EQ(nullptr, ribbon->Tabs()->Items(0)->Context());
  EXPECT_EQ(ribbon->Tabs()->Items(0), ribbon->ActiveTab());
  ASSERT_EQ(1, ribbon->Tabs()->Items(0)->Groups()->Count());
  EXPECT_EQ(nullptr, ribbon->Tabs()->Items(0)->Groups()->Items(0)->ToolBar());
}

// Tabs read in another order (an inherited form's own come after its
// ancestor's) take the places their "Index" names.
TEST_F(RibbonModel, StreamedTabsTakeTheirStreamedPlaces) {
  String text = u"object Form: TForm\n  object Ribbon1: TTestRibbon\n";
  for (const auto& [name, index] : {std::pair<const char16_t*, Integer>{u"Third", 2}, {u"First", 0}, {u"Second", 1}})
    text += u"    object " + String(name) + u": TzqRibbonTab\n      Caption = '" + String(name) + u"'\n      Index = " +
            IntToStr(index) + u"\n    end\n";
  text += u"  end\nend\n";
  delete Form;
  Form = nullptr;
  Form = static_cast<TForm*>(ReadComponentFromText(text, new TForm(nullptr)));
  auto* ribbon = dynamic_cast<TTestRibbon*>(Form->FindComponent(u"Ribbon1"));
  ASSERT_TRUE(ribbon);
  ASSERT_EQ(3, ribbon->Tabs()->Count());
  EXPECT_EQ(u"First", ribbon->Tabs()->Items(0)->Caption());
  EXPECT_EQ(u"Second", ribbon->Tabs()->Items(1)->Caption());
  EXPECT_EQ(u"Third", ribbon->Tabs()->Items(2)->Caption());
}

// An inherited form written against an ancestor that is still loading
// stores its group's toolbar only where it differs from the ancestor's.
TEST_F(RibbonModel, AGroupStoresNoToolbarNameItsLoadingAncestorShares) {
  TzqBar* file = Bar(u"File");
  TzqBar* edit = Bar(u"Edit");
  TzqRibbonTab* home = Tab(u"Home");
  home->AddToolBar(file);
  String text = WriteText(Form);
  const size_t ribbonAt = text.find(u"  object Ribbon1");
  ASSERT_NE(String::npos, ribbonAt);
  text.insert(ribbonAt, u"  object Probe: TGroupAncestorProbe\n  end\n");
  RegisterClass(TGroupAncestorProbe::StaticClass());
  auto unregister = ScopeExit([] {
    TGroupAncestorProbe::Descendant = nullptr;
    UnRegisterClass(TGroupAncestorProbe::StaticClass());
  });
  struct TCase {
    TzqBar* Shown;
    const char16_t* Expected;  // the stored name, or null for none
  } cases[] = {{file, nullptr}, {edit, u"ToolbarName = 'Edit'"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Shown->Name()));
    home->Groups()->Items(0)->SetToolBar(c.Shown);
    ASSERT_EQ(c.Shown, home->Groups()->Items(0)->ToolBar());
    TGroupAncestorProbe::Descendant = Form;
    TGroupAncestorProbe::Written.clear();
    std::unique_ptr<TComponent> ancestor(ReadComponentFromText(text, new TForm(nullptr)));
    TGroupAncestorProbe::Descendant = nullptr;
    const String& written = TGroupAncestorProbe::Written;
    ASSERT_FALSE(written.empty());
    if (c.Expected)
      EXPECT_NE(String::npos, written.find(c.Expected)) << StringToUTF8(written);
    else
      EXPECT_EQ(String::npos, written.find(u"ToolbarName")) << StringToUTF8(written);
    // Loaded, the ancestor's group has resolved its own toolbar.
    auto* loadedRibbon = dynamic_cast<TTestRibbon*>(ancestor->FindComponent(u"Ribbon1"));
    ASSERT_NE(nullptr, loadedRibbon);
    EXPECT_EQ(u"File", loadedRibbon->Tabs()->Items(0)->Groups()->Items(0)->ToolBar()->Name());
  }
}

// An inherited form read over its ancestor keeps the tab's context as the
// form had it, a context cleared or changed from the ancestor's included.
TEST_F(RibbonModel, AnInheritedFormKeepsItsTabsContextOverTheAncestors) {
  TzqRibbonContext* first = Ribbon->Contexts()->Add();
  Ribbon->Contexts()->Add();
  TzqRibbonTab* home = Tab(u"Home");
  struct TCase {
    Integer Ancestor;    // the ancestor's context index, -1 for none
    Integer Descendant;  // the form's
  } cases[] = {{0, -1}, {-1, 1}, {0, 1}, {1, 1}, {-1, -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Ancestor << " -> " << c.Descendant);
    home->SetContext(c.Ancestor < 0 ? nullptr : Ribbon->Contexts()->Items(c.Ancestor));
    const String ancestorText = WriteText(Form);
    std::unique_ptr<TComponent> ancestor(ReadComponentFromText(ancestorText, new TForm(nullptr)));
    home->SetContext(c.Descendant < 0 ? nullptr : Ribbon->Contexts()->Items(c.Descendant));
    TMemoryStream diff;
    WriteDescendentToStream(&diff, Form, ancestor.get());
    std::unique_ptr<TComponent> copy(ReadComponentFromText(ancestorText, new TForm(nullptr)));
    diff.SetPosition(0);
    ReadComponentFromStream(&diff, copy.get());
    auto* ribbon = dynamic_cast<TTestRibbon*>(copy->FindComponent(u"Ribbon1"));
    ASSERT_NE(nullptr, ribbon);
    ASSERT_EQ(1, ribbon->Tabs()->Count());
    TzqRibbonContext* context = ribbon->Tabs()->Items(0)->Context();
    EXPECT_EQ(c.Descendant, context ? context->Index() : -1);
  }
  // Without an ancestor a tab of no context stores none.
  home->SetContext(nullptr);
  EXPECT_EQ(String::npos, WriteText(Form).find(u"ContextIndex"));
  home->SetContext(first);
  EXPECT_NE(String::npos, WriteText(Form).find(u"ContextIndex = 0"));
}

// ---- routines ---------------------------------------------------------------------------------

class TLoadingBar : public TzqBar {
 public:
  using TzqBar::TzqBar;
  void SetLoading(bool AValue) { SetComponentState(csLoading, AValue); }
};

TEST_F(RibbonModel, MovingALoadingToolbarNeverHidesIt) {
  auto* bar = new TLoadingBar(Form);
  bar->SetParentComponent(Manager);
  bar->SetVisible(true);
  std::vector<bool> seen;
  Manager->SetOnBarVisibleChange([&](TzqBarManager*, TzqBar* ABar) { seen.push_back(ABar->Visible()); });
  // A dock of no manager, which the toolbar refuses: what is seen is the routine's own doing.
  auto* dock = new TzqBarDockControl(Form);
  bar->SetLoading(true);
  zqRibbon::MoveBarToDockControl(bar, dock);
  EXPECT_TRUE(seen.empty());
  bar->SetLoading(false);
  zqRibbon::MoveBarToDockControl(bar, dock);
  EXPECT_EQ((std::vector<bool>{false, true}), seen);
  EXPECT_TRUE(bar->Visible());
  seen.clear();
  zqRibbon::MoveBarToDockControl(nullptr, dock);
  zqRibbon::MoveBarToDockControl(bar, bar->DockControl());
  EXPECT_TRUE(seen.empty());
  // a toolbar in a ribbon dock is taken out of every dock, its visibility kept
  TzqRibbonTab* home = Tab(u"Home");
  zqRibbon::MoveBarToDockControl(bar, home->DockControl());
  EXPECT_EQ(home->DockControl(), bar->DockControl());
  zqRibbon::UndockBar(bar);
  EXPECT_EQ(nullptr, bar->DockControl());
  EXPECT_EQ(dsNone, bar->DockingStyle());
  EXPECT_TRUE(bar->Visible());
}

TEST_F(RibbonModel, TheWorkAreaIsTheMonitorsUnderTheCursorOrOfTheWindow) {
  auto& drv = qvHeadless::Driver();
  drv.SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"one"},
                   TMonitorDesc{TRect{1024, 0, 2304, 1024}, TRect{1064, 0, 2304, 1024}, 96, false, u"two"}});
  drv.MoveMouse(1500, 300);
  TRect r;
  zqRibbon::GetMonitorWorkArea(nullptr, r);
  EXPECT_EQ((TRect{1064, 0, 2304, 1024}), r);
  Form->SetBounds(100, 100, 300, 200);
  zqRibbon::GetMonitorWorkArea(Form->Handle(), r);
  EXPECT_EQ((TRect{0, 0, 1024, 728}), r);
}

TEST_F(RibbonModel, TheRibbonOfAComponentOrWindowIsTheOneOnItsForm) {
  EXPECT_EQ(Form, zqRibbon::GetOwnerForm(Manager));
  EXPECT_EQ(nullptr, zqRibbon::GetOwnerForm(nullptr));
  EXPECT_EQ(Ribbon, zqRibbon::FindRibbonOfComponent(Manager));
  EXPECT_EQ(Ribbon, zqRibbon::FindRibbonOfWindow(Form->Handle()));
  EXPECT_EQ(nullptr, zqRibbon::FindRibbonOfWindow(nullptr));
  EXPECT_TRUE(zqRibbon::HasComponentOfClass(Form, TzqCustomRibbon::StaticClass()));
  EXPECT_FALSE(zqRibbon::HasComponentOfClass(Manager, TzqCustomRibbon::StaticClass()));
}

// ---- update locking ---------------------------------------------------------------------------

TEST_F(RibbonModel, WithoutAWindowChangesOnlyStoreValues) {
  const Integer before = Ribbon->ViewInfo()->CalculateCount();
  Ribbon->BeginUpdate();
  Ribbon->BeginUpdate();
  Tab(u"Home");
  Ribbon->SetShowTabGroups(false);
  Ribbon->EndUpdate();
  Ribbon->EndUpdate();
  EXPECT_EQ(0, Ribbon->LockCount());
  EXPECT_EQ(before, Ribbon->ViewInfo()->CalculateCount());
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  EXPECT_FALSE(Ribbon->CanFocus());

  // With its window the ribbon recalculates once, when the last lock ends.
  Ribbon->HandleNeeded();
  const Integer start = Ribbon->ViewInfo()->CalculateCount();
  Ribbon->BeginUpdate();
  Ribbon->BeginUpdate();
  Tab(u"View");
  Ribbon->EndUpdate();
  EXPECT_EQ(start, Ribbon->ViewInfo()->CalculateCount());
  Ribbon->EndUpdate();
  EXPECT_EQ(start + 1, Ribbon->ViewInfo()->CalculateCount());
}

}  // namespace

namespace {

TEST_F(RibbonModel, TextOnGlassGoesThroughTheThemeTextCallWithItsFlagsAndGlow) {
  TUxThemeFake fake;
  TTestCanvas canvas(60, 30, RGB(0, 0, 255));
  TFont font;
  struct Case {
    Integer glow;
    unsigned flags;
  };
  for (const Case& c : {Case{0, 0x2001}, Case{10, 0x2801}}) {
    fake.Calls.clear();
    zqRibbon::DrawTextOnGlass(canvas.DC, u"Home", &font, TRect{10, 5, 50, 25}, clRed, DT_SINGLELINE, c.glow, true);
    ASSERT_EQ(1u, fake.Calls.size()) << c.glow;
    const TUxThemeFake::TCall& call = fake.Calls[0];
    EXPECT_EQ("textex", call.Op);
    EXPECT_EQ("WINDOW", call.Class);
    EXPECT_EQ(u"Home", call.Text);
    EXPECT_EQ(unsigned(DT_SINGLELINE), call.Flags);
    EXPECT_EQ(c.flags, call.OptionFlags);
    EXPECT_EQ(c.glow, call.GlowSize);
    EXPECT_EQ(RGB(255, 0, 0), call.TextColor);
    EXPECT_EQ((TRect{0, 0, 40, 20}), call.Rect);
  }
  // the background was copied in and back: outside the text it is untouched
  EXPECT_EQ(RGB(0, 0, 255), qvRibbonTest::PixelAt(canvas, 11, 6));
  EXPECT_EQ(RGB(0, 0, 255), qvRibbonTest::PixelAt(canvas, 2, 2));
}

TEST_F(RibbonModel, FillingARectCanTakeItOutOfTheClip) {
  TTestCanvas canvas(20, 10, RGB(255, 255, 255));
  zqRibbon::FillRectAndExcludeClip(canvas.DC, TRect{0, 0, 10, 10}, clLime, true);
  zqRibbon::FillRectAndExcludeClip(canvas.DC, TRect{0, 0, 20, 10}, clBlue, false);
  EXPECT_EQ(RGB(0, 255, 0), qvRibbonTest::PixelAt(canvas, 5, 5));
  EXPECT_EQ(RGB(0, 0, 255), qvRibbonTest::PixelAt(canvas, 15, 5));
}

}  // namespace

namespace {

// A menu component offering the ribbon's menu contract, recording its use.
class TTestAppMenu : public TComponent, public IzqRibbonApplicationMenu {
 public:
  using TComponent::TComponent;
  bool CanShow(TzqCustomRibbon*) override {
    Log.push_back("canshow");
    return Allow;
  }
  void ClosePopup() override { Log.push_back("close"); }
  TPoint GetOrigin(bool) override { return TPoint{0, 0}; }
  TObject* GetRootAccessibilityHelper() override { return nullptr; }
  bool IsGroupsAreaCovered() override { return false; }
  bool Popup(TzqCustomRibbon* ARibbon, bool&) override {
    Log.push_back("popup");
    // a second popup while open opens nothing
    Nested = ARibbon->ApplicationMenuPopup();
    return true;
  }
  void RibbonFormResized() override {}
  void OpenedByKeyboard() override {}
  void OpenedByKeyTip() override {}
  void UpdateColorScheme() override { Log.push_back("scheme"); }
  std::vector<std::string> Log;
  bool Allow = true, Nested = true;
};

TEST_F(RibbonModel, TheApplicationButtonTakesOnlyAMenuOfferingTheContract) {
  TzqRibbonApplicationButton* button = Ribbon->ApplicationButton();
  button->SetMenu(Manager);
  EXPECT_EQ(nullptr, button->Menu());
  EXPECT_FALSE(Ribbon->ApplicationMenuPopup());

  auto* menu = new TTestAppMenu(Form);
  button->SetMenu(menu);
  ASSERT_EQ(menu, button->Menu());
  EXPECT_TRUE(Ribbon->ApplicationMenuPopup());
  EXPECT_FALSE(menu->Nested);
  EXPECT_EQ((std::vector<std::string>{"canshow", "popup"}), menu->Log);
  EXPECT_FALSE(Ribbon->InternalState().Contains(risAppMenuActive));

  // a handled click or a refusing menu opens nothing
  menu->Log.clear();
  menu->Allow = false;
  EXPECT_FALSE(Ribbon->ApplicationMenuPopup());
  Ribbon->OnApplicationMenuClick = [](TzqCustomRibbon*, bool& AHandled) { AHandled = true; };
  // the handled click also ends the keyboard handling the Alt key began
  zqBar::SetAltPressedAlone(true);
  EXPECT_FALSE(Ribbon->ApplicationMenuPopup());
  EXPECT_FALSE(zqBar::AltPressedAlone());
  EXPECT_EQ((std::vector<std::string>{"canshow"}), menu->Log);

  // a skin change reaches the menu; replacing it closes it; freeing it clears it
  menu->Log.clear();
  Ribbon->SetColorSchemeName(u"Black");
  EXPECT_EQ((std::vector<std::string>{"scheme"}), menu->Log);
  auto* second = new TTestAppMenu(Form);
  button->SetMenu(second);
  EXPECT_EQ((std::vector<std::string>{"scheme", "close"}), menu->Log);
  delete second;
  EXPECT_EQ(nullptr, button->Menu());
}

// A click handler that frees the ribbon leaves nothing to open the menu for.
TEST_F(RibbonModel, AClickHandlerFreeingTheRibbonOpensNoMenu) {
  auto* menu = new TTestAppMenu(Form);
  Ribbon->ApplicationButton()->SetMenu(menu);
  TTestRibbon* ribbon = Ribbon;
  // the handler goes with the ribbon: nothing of it is touched after the delete
  ribbon->OnApplicationMenuClick = [this](TzqCustomRibbon*, bool&) {
    TTestRibbon* doomed = Ribbon;
    Ribbon = nullptr;
    delete doomed;
  };
  EXPECT_FALSE(ribbon->ApplicationMenuPopup());
  EXPECT_EQ(nullptr, Ribbon);
  // the ribbon let go of its menu as it went, and asked it nothing more
  EXPECT_EQ((std::vector<std::string>{"close"}), menu->Log);
}

TEST_F(RibbonModel, MinimizingHidesTheActiveTabsGroupsAndTellsOnce) {
  TzqRibbonTab* home = Tab(u"Home");
  Integer told = 0;
  Ribbon->OnMinimizedChanged = [&](TzqCustomRibbon*) { ++told; };
  EXPECT_TRUE(home->DockControl()->Visible());
  Ribbon->SetShowTabGroups(false);
  Ribbon->SetShowTabGroups(false);
  EXPECT_FALSE(home->DockControl()->Visible());
  EXPECT_FALSE(Ribbon->AreGroupsVisible());
  // a tab activated while minimized keeps its groups hidden
  TzqRibbonTab* view = Tab(u"View");
  view->SetActive(true);
  EXPECT_FALSE(view->DockControl()->Visible());
  Ribbon->SetShowTabGroups(true);
  EXPECT_TRUE(view->DockControl()->Visible());
  EXPECT_EQ(2, told);
}

// A minimizing handler that frees the ribbon: nothing of it is laid out after.
TEST_F(RibbonModel, AMinimizingHandlerFreeingTheRibbonLeavesItAlone) {
  Ribbon->HandleNeeded();
  Ribbon->OnMinimizedChanged = [this](TzqCustomRibbon*) {
    TTestRibbon* doomed = Ribbon;
    Ribbon = nullptr;
    delete doomed;
  };
  TTestRibbon* ribbon = Ribbon;
  ribbon->SetShowTabGroups(false);
  EXPECT_EQ(nullptr, Ribbon);
}

TEST_F(RibbonModel, TheRibbonSitsAtTheTopOfTheFormOfItsParent) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  Ribbon->SetTop(40);
  Ribbon->SetParent(panel);
  EXPECT_EQ(Form, Ribbon->Parent());
  EXPECT_EQ(0, Ribbon->Top());
  EXPECT_EQ(alTop, Ribbon->Align());
  // It never takes the focus, nor a place in the form's tab order.
  Ribbon->HandleNeeded();
  EXPECT_FALSE(Ribbon->CanFocus());
  EXPECT_FALSE(Ribbon->TabStop());
}

}  // namespace

namespace {

TEST_F(RibbonModel, ModelObjectsCopyFromTheirLikes) {
  TzqBar* file = Bar(u"File");
  TzqBar* quick = Bar(u"Quick");
  TzqRibbonTab* home = Tab(u"Home");
  home->AddToolBar(file);
  home->Groups()->Items(0)->SetCaption(u"Files");
  home->Groups()->Items(0)->SetCanCollapse(false);
  home->SetKeyTip(u"H");
  TzqRibbonTab* copy = Tab(u"Copy");
  copy->Assign(home);
  EXPECT_EQ(u"Home", copy->Caption());
  EXPECT_EQ(u"H", copy->KeyTip());
  ASSERT_EQ(1, copy->Groups()->Count());
  EXPECT_EQ(file, copy->Groups()->Items(0)->ToolBar());
  EXPECT_EQ(u"Files", copy->Groups()->Items(0)->Caption());
  EXPECT_FALSE(copy->Groups()->Items(0)->CanCollapse());
  EXPECT_EQ(copy, Ribbon->ActiveTab());  // the source was active
  EXPECT_EQ(copy->DockControl(), file->DockControl());

  // settings of a ribbon on another form
  auto* other = new TForm(Form);
  auto* source = new TTestRibbon(other);
  source->Fonts()->Group()->SetSize(15);
  source->Fonts()->SetDocumentNameColor(clRed);
  TzqRibbonContext* context = source->Contexts()->Add();
  context->SetCaption(u"Table");
  context->SetColor(clYellow);
  context->SetVisible(true);
  source->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  source->QuickAccessToolbar()->SetVisible(false);
  Ribbon->SetFonts(source->Fonts());
  Ribbon->SetContexts(source->Contexts());
  Ribbon->SetQuickAccessToolbar(source->QuickAccessToolbar());
  EXPECT_EQ(15, Ribbon->Fonts()->Group()->Size());
  EXPECT_EQ(TzqRibbonAssignedFonts{afGroup}, Ribbon->Fonts()->AssignedFonts());
  EXPECT_EQ(TColor(clRed), Ribbon->Fonts()->DocumentNameColor());
  ASSERT_EQ(1, Ribbon->Contexts()->Count());
  EXPECT_EQ(u"Table", Ribbon->Contexts()->Items(0)->DisplayName());
  EXPECT_EQ(TColor(clYellow), Ribbon->Contexts()->Items(0)->Color());
  EXPECT_TRUE(Ribbon->Contexts()->Items(0)->Visible());
  EXPECT_EQ(qtpBelowRibbon, Ribbon->QuickAccessToolbar()->Position());
  EXPECT_FALSE(Ribbon->QuickAccessToolbar()->Visible());
  // the quick access toolbar without a toolbar is not available
  Ribbon->QuickAccessToolbar()->SetVisible(true);
  EXPECT_FALSE(Ribbon->IsQuickAccessToolbarAvailable());
  Ribbon->QuickAccessToolbar()->SetToolbar(quick);
  EXPECT_TRUE(Ribbon->IsQuickAccessToolbarAvailable());
  EXPECT_FALSE(Ribbon->QuickAccessToolbar()->GetValidPopupMenuItems().Contains(rpmiQATAddRemoveItem));
  EXPECT_TRUE(Ribbon->QuickAccessToolbar()->GetValidPopupMenuItems().Contains(rpmiQATPosition));
}

}  // namespace

namespace {

TEST_F(RibbonModel, ANewRibbonAtDesignTimeBindsTheFormsManagerAndStartsWithOneTab) {
  auto* form = new TForm(Form);
  form->SetDesigning(true);
  auto* manager = new TzqBarManager(form);
  auto* ribbon = new TTestRibbon(form);
  EXPECT_EQ(manager, ribbon->BarManager());
  ASSERT_EQ(1, ribbon->TabCount());
  ribbon->SetName(u"Main");
  EXPECT_EQ(u"MainTab1", ribbon->Tabs()->Items(0)->Name());
  EXPECT_EQ(u"MainTab1", ribbon->Tabs()->Items(0)->Caption());
  // at run time a new ribbon starts empty
  EXPECT_EQ(0, Ribbon->TabCount());
}

}  // namespace

namespace {

// An inherited form's update copies the ancestor's tabs into the descendant
// and re-reads what it streams; references must land on the descendant's own
// objects afterwards.
TEST_F(RibbonModel, AnInheritedFormsUpdateKeepsContextsByIndexAndTakesSameNamedToolbars) {
  TzqRibbonContext* first = Ribbon->Contexts()->Add();
  TzqRibbonContext* second = Ribbon->Contexts()->Add();
  TzqRibbonTab* home = Tab(u"Home");
  TzqRibbonTab* table = Tab(u"Table");
  table->SetContext(second);
  home->SetContext(first);
  Ribbon->Updating();
  EXPECT_TRUE(Ribbon->ComponentState().Contains(csUpdating));
  // the update replaces the contexts and reads stale indexes
  Ribbon->Contexts()->Clear();
  EXPECT_EQ(nullptr, table->Context());
  TzqRibbonContext* newFirst = Ribbon->Contexts()->Add();
  TzqRibbonContext* newSecond = Ribbon->Contexts()->Add();
  table->FContextIndex = 7;
  Ribbon->Updated();
  EXPECT_FALSE(Ribbon->ComponentState().Contains(csUpdating));
  EXPECT_EQ(newSecond, table->Context());
  EXPECT_EQ(newFirst, home->Context());

  // the ancestor: another form with its own manager and a toolbar of the same name
  auto* ancestor = new TForm(Form);
  auto* ancestorManager = new TzqBarManager(ancestor);
  TzqBar* ancestorFile = ancestorManager->Bars()->Add();
  ancestorFile->SetName(u"File");
  auto* ancestorRibbon = new TTestRibbon(ancestor);
  ancestorRibbon->SetBarManager(ancestorManager);
  TzqRibbonTab* ancestorHome = ancestorRibbon->Tabs()->Add();
  ancestorHome->AddToolBar(ancestorFile);
  ancestorHome->Groups()->Items(0)->SetCaption(u"Files");
  TzqBar* file = Bar(u"File");

  // outside an update the foreign toolbar is refused and the group stays empty
  table->Assign(ancestorHome);
  ASSERT_EQ(1, table->Groups()->Count());
  EXPECT_EQ(nullptr, table->Groups()->Items(0)->ToolBar());
  // during it the group takes this form's toolbar of that name
  home->Updating();
  home->Assign(ancestorHome);
  home->Updated();
  ASSERT_EQ(1, home->Groups()->Count());
  EXPECT_EQ(file, home->Groups()->Items(0)->ToolBar());
  EXPECT_EQ(u"Files", home->Groups()->Items(0)->Caption());
}

}  // namespace
