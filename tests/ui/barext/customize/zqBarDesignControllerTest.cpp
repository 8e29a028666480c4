// The full design controller on a converter form: a main menu with a File
// menu, a toolbar, a hidden toolbar and a closed one. The customize popup of a
// link and the toolbars popup are opened with the mouse where the bars are
// drawn and used through their rows; the design-time branches run against a
// fake form designer that reports and takes a selection.

#include <algorithm>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "core/ScopeGuard.h"
#include "platform/WinShell.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/barext/customize/zqBarDesignHelpers.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/editors/cxEdit.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"

namespace {

// Drives the bar design controller through simulated mouse and keyboard input and checks what the
// popups, the links and the selection become. The fixture builds a fresh form from text for each
// test, finds its bar manager and borrows the shared controller. Run-time tests switch the manager
// to customizing, while design-time tests call Design() and steer the controller through the
// selection list of the fake designer. Input goes through a headless driver, so messages must be
// pumped, and the driven clock sometimes advanced, before a result is read. Message boxes take
// scripted answers that have to be queued before the action that raises them.
String DesignControllerFormText() { return BarExtForm("DesignController.dfm"); }

// A toolbar helper that allows every action and changes view levels live, as the ribbon's do.
class TAllActionsTestHelper : public TCustomzqBarControlDesignHelper {
  QV_CLASS(TAllActionsTestHelper, TCustomzqBarControlDesignHelper)
 public:
  bool CanDynamicallyChangeViewLevels() override { return true; }
  // An empty set forbids nothing, so under this helper the popup can offer the view level and
  // button group entries that one test below opens.
  TzqBarCustomizationActions GetForbiddenActions() override { return {}; }
};
QV_CLASS_IMPL(TAllActionsTestHelper, TCustomzqBarControlDesignHelper)

TObject* DesignControllerTestSomeForm() { return Application; }

// Owns the form and the fake designer for one test. Manager is a component found on the form and
// Controller comes from a global accessor, so neither is deleted here. An exception raised inside
// message handling is stored in Errors and fails the test at the end of TearDown, even if its own
// checks passed.
class BarDesignController : public ::testing::Test {
 protected:
  void SetUp() override {
    // Window and unit state are process-wide, so both are reset before anything registers. The
    // units must be registered before InitializeUnits runs, and the form class before the form is
    // read from its text.
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    cxBarEditItem::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    // Exceptions from message handlers end up here and not in the test body. Keeping their text
    // lets TearDown report them.
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    // From here on time is driven by the test, which is why Wait has to advance the clock itself.
    qvClock::Drive(true);
    Form = static_cast<TBarExtForm*>(ReadComponentFromText(DesignControllerFormText(), new TBarExtForm(nullptr)));
    Form->SetBounds(60, 60, 640, 300);
    // The cast is unchecked and relies on the form text naming a component BarManager of this
    // type. A missing component leaves Manager null, which TearDown allows for.
    Manager = static_cast<TzqBarManager*>(Form->FindComponent(u"BarManager"));
    Form->Show();
    Application->ProcessMessages();
    // Asked for after InitializeUnits and after the form is up. The first test checks that it is
    // not null, the others use it directly.
    Controller = zqBarDesignController::Controller();
  }
  // Undoes SetUp in reverse: the manager lets go of the designer and leaves customizing while the
  // form still lives, then the form goes, then its class registration and the units. Forms left on
  // the screen are deleted last, before the window state is reset.
  void TearDown() override {
    qvShell::ClearDialogScript();
    // One test points this global at a function without a scope guard, so it is cleared here as
    // well, in case that test stops early.
    zqBar::CustomizationFormInstance = nullptr;
    if (Manager) {
      Manager->SetDesigner(nullptr);
      Manager->Customizing(false);
    }
    delete Form;
    Form = nullptr;
    Application->OnException = nullptr;
    UnRegisterClass(TBarExtForm::StaticClass());
    // Finalizes just when the units really were initialized, so a SetUp that broke off before that
    // point can still be torn down.
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
    qvClock::Drive(false);
    // Errors.front() is evaluated only when the check fails, so an empty list is never
    // dereferenced.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
  }

  // Looks a bar up by its caption, whereas Item looks a component up by its name. The two kinds of
  // string are not interchangeable.
  TzqBar* Bar(const char16_t* ACaption) const { return Manager->BarByCaption(ACaption); }
  TzqBarItem* Item(const char16_t* AName) const { return static_cast<TzqBarItem*>(Form->FindComponent(AName)); }
  // The index is resolved anew at each call. Once a link is deleted or inserted, the same index
  // can mean another link: after Convert at 1 is deleted, ToolsLink(1) is Stop.
  TzqBarItemLink* ToolsLink(Integer AIndex) const { return Bar(u"Tools")->ItemLinks()->Items(AIndex); }

  // Takes the middle of the link's rectangle in the bar's client coordinates and converts it to
  // the screen. A rectangle from 10 to 34 across and 2 to 24 down gives the client point 22, 13.
  // The bar must be the one that draws the link.
  TPoint CentreOf(TCustomzqBarControl* ABar, TzqBarItemLink* ALink) const {
    const TRect r = ALink->ItemRect();
    return ABar->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // The move is pumped before the click so that the bar has handled the mouse arriving over the
  // link when the button goes down. The second pump lets the click take effect before the caller
  // looks.
  void ClickAt(const TPoint& P, TMouseButton AButton = mbLeft) {
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
    Drv->Click(P.X, P.Y, AButton);
    Application->ProcessMessages();
  }
  // Advances the driven clock in steps and pumps messages after each, so timers fire in order
  // along the way. Wait(100) makes ten rounds, and a value such as 25 is rounded up to three.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  // Right click on a link of a bar window: its customize popup opens.
  TzqBarCustomizingPopup* RightClickLink(TCustomzqBarControl* ABar, TzqBarItemLink* ALink) {
    // The result is whatever popup the controller holds afterwards. It can be null or hidden, so
    // callers check it with IsShown before using its links.
    ClickAt(CentreOf(ABar, ALink), mbRight);
    return Controller->CustomizationPopup();
  }
  // Gives the captions in link order, and an empty vector for a null list. Each link must have an
  // item, since the item is dereferenced unchecked; lists holding links without an item must not
  // be passed.
  static std::vector<String> Captions(TzqBarItemLinks* ALinks) {
    std::vector<String> captions;
    for (Integer i = 0; ALinks && i < ALinks->Count(); ++i) captions.push_back(ALinks->Items(i)->Item()->Caption());
    return captions;
  }
  // Finds the first link whose item has exactly this caption, ampersand included. A null list or a
  // missing caption gives null, which also lets tests prove that an entry is absent.
  static TzqBarItemLink* Entry(TzqBarItemLinks* ALinks, const String& ACaption) {
    for (Integer i = 0; ALinks && i < ALinks->Count(); ++i)
      if (ALinks->Items(i)->Item()->Caption() == ACaption) return ALinks->Items(i);
    return nullptr;
  }
  // Tolerates null and a control without a window. HandleAllocated is asked first, so the test
  // itself does not touch Handle on a control that has none.
  static bool IsShown(TWinControl* AControl) {
    return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
  }
  // Designing with the fake designer; the toolbar's helper allows every action.
  void Design() {
    // Tests call this first, before they open a popup. The form is marked as designing before the
    // designer is attached, and TearDown detaches the designer again.
    Form->SetDesigning(true);
    Manager->SetDesigner(&Designer);
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TBarExtForm* Form = nullptr;
  TzqBarManager* Manager = nullptr;
  TzqBarDesignControllerEx* Controller = nullptr;
  // A member of the fixture, so it outlives the form, which is deleted in TearDown. Tests write to
  // Selection directly to play the part of the form designer.
  TTestBarDesigner Designer;
  std::vector<std::string> Errors;
};

// ---- the customize popup at run time ----

TEST_F(BarDesignController, TheUnitInstallsTheFullControllerWithTheBarsEditorsAndHelpers) {
  ASSERT_NE(nullptr, Controller);
  std::vector<String> editors;
  for (Integer i = 0; i < Controller->BarControlEditorCount(); ++i)
    editors.push_back(Controller->BarControlEditors(i)->Name);
  // The order counts too: the design-time popup lists its adding entries in this same sequence.
  EXPECT_EQ((std::vector<String>{u"TzqAddSubItemEditor", u"TzqAddButtonEditor", u"TzqAddLargeButtonEditor",
                                 u"TzqItemsEditorEx", u"TcxItemsEditorEx"}),
            editors);
  EXPECT_EQ(TzqBarControlDesignHelper::StaticClass(),
            Controller->GetBarControlDesignHelper(Bar(u"Tools")->BarControl()));
  // Without a bar control the lookup falls back to the base helper instead of returning null.
  EXPECT_EQ(TCustomzqBarControlDesignHelper::StaticClass(), Controller->GetBarControlDesignHelper(nullptr));
}

TEST_F(BarDesignController, ARightClickOnAToolbarButtonWhileCustomizingOpensItsRunTimePopup) {
  Manager->Customizing(true);
  Application->ProcessMessages();
  TzqBarControl* tools = Bar(u"Tools")->BarControl();
  TzqBarItemLink* convert = ToolsLink(1);
  TzqBarCustomizingPopup* popup = RightClickLink(tools, convert);
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(IsShown(popup));
  EXPECT_EQ(convert, Controller->CustomizingItemLink());
  // LastSelectedItem is an interface pointer, so SelfObject is used to get an object that can be
  // compared with the link.
  EXPECT_EQ(convert, static_cast<TObject*>(Controller->LastSelectedItem()->SelfObject()));
  TzqBarItemLinks* links = popup->ItemLinks();
  EXPECT_EQ((std::vector<String>{u"&Reset", u"&Delete", u"&Name:", u"Defa&ult style", u"&Text Only (Always)",
                                 u"Text &Only (in Menus)", u"Image &and Text", u"Begin a &Group"}),
            Captions(links));
  // Group lines where the table begins groups; the link's paint style is checked.
  std::vector<bool> groups;
  // Starts at 1, so element k describes link k + 1. The true values at 1, 2 and 6 are links 2, 3
  // and 7: the name, the default style and "Begin a Group".
  for (Integer i = 1; i < links->Count(); ++i) groups.push_back(links->Items(i)->BeginGroup());
  EXPECT_EQ((std::vector<bool>{false, true, true, false, false, false, true}), groups);
  // The link has no paint style of its own yet, so the default style entry is the one that is down
  // and "Image and Text" at 6 is up.
  auto* standard = dynamic_cast<TzqBarButton*>(links->Items(3)->Item());
  ASSERT_NE(nullptr, standard);
  EXPECT_TRUE(standard->Down());
  EXPECT_FALSE(static_cast<TzqBarButton*>(links->Items(6)->Item())->Down());
  EXPECT_EQ(u"Convert", static_cast<TzqBarEdit*>(links->Items(2)->Item())->Text());
  EXPECT_TRUE(links->Items(7)->Item()->Enabled());
  // The popup's items stay out of the manager.
  for (Integer i = 0; i < links->Count(); ++i) EXPECT_EQ(-1, Manager->ItemList()->IndexOf(links->Items(i)->Item()));
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{60, 60, 460, 360}, {Form->Handle(), popup->Handle()},
                                      "bars-customize-popup.png"));

  // "Image and Text" gives the link a paint style of its own; "&Reset" drops it.
  ClickAt(CentreOf(popup, links->Items(6)));
  EXPECT_FALSE(IsShown(Controller->CustomizationPopup()));
  EXPECT_EQ(psCaptionGlyph, convert->PaintStyle());
  // Gives the link a second override beside its paint style, so that the reset below has to drop
  // both.
  convert->SetUserCaption(u"Go");
  popup = RightClickLink(tools, convert);
  ASSERT_TRUE(IsShown(popup));
  EXPECT_TRUE(static_cast<TzqBarButton*>(popup->ItemLinks()->Items(6)->Item())->Down());
  ClickAt(CentreOf(popup, popup->ItemLinks()->Items(0)));
  // An empty UserDefine means the link holds no overrides, so its caption comes from the item
  // again.
  EXPECT_TRUE(convert->UserDefine().Empty());
  EXPECT_EQ(u"Convert", convert->Caption());
  EXPECT_EQ(psStandard, convert->PaintStyle());

  // "&Delete" at run time takes the link away, not the item.
  popup = RightClickLink(tools, convert);
  ASSERT_TRUE(IsShown(popup));
  ClickAt(CentreOf(popup, popup->ItemLinks()->Items(1)));
  // Three links become two and Stop moves from index 2 to 1. The convert pointer must not be used
  // from here on, because its link is gone.
  EXPECT_EQ(2, Bar(u"Tools")->ItemLinks()->Count());
  EXPECT_EQ(u"Stop", ToolsLink(1)->Caption());
  EXPECT_NE(nullptr, Item(u"ConvertButton"));
  // The controller drops its reference when the customized link is deleted, so it does not keep a
  // dangling pointer.
  EXPECT_EQ(nullptr, Controller->CustomizingItemLink());
}

TEST_F(BarDesignController, ABlankNameIsRefusedAndATypedOneBecomesTheLinksOwnCaption) {
  Manager->Customizing(true);
  Application->ProcessMessages();
  TzqBarControl* tools = Bar(u"Tools")->BarControl();
  TzqBarItemLink* convert = ToolsLink(1);
  TzqBarCustomizingPopup* popup = RightClickLink(tools, convert);
  ASSERT_TRUE(IsShown(popup));
  // Queued before the typing, because pressing Return below brings up the message box.
  qvShell::SetDialogAnswers({qvShell::Answer(IDOK)});
  ClickAt(CentreOf(popup, popup->ItemLinks()->Items(2)));
  // Select all and Delete empty the edit, and Return then commits the blank text.
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey('A');
  Drv->KeyUp(VK_CONTROL);
  Drv->PressKey(VK_DELETE);
  Drv->PressKey(VK_RETURN);
  Application->ProcessMessages();
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(u"A command name cannot be blank. Please enter a name.", qvShell::Requests()[0].Text);
  // The masks keep just the button and icon bits, so other flags in the request do not matter.
  EXPECT_EQ(UINT(MB_OK | MB_ICONERROR), qvShell::Requests()[0].Flags & (MB_TYPEMASK | MB_ICONMASK));
  EXPECT_EQ(Application->Title(), qvShell::Requests()[0].Caption);
  // The refusal still closes the popup, and the link stays as it was, with no override recorded.
  EXPECT_FALSE(IsShown(Controller->CustomizationPopup()));
  EXPECT_EQ(u"Convert", convert->Caption());
  EXPECT_TRUE(convert->UserDefine().Empty());

  popup = RightClickLink(tools, convert);
  ASSERT_TRUE(IsShown(popup));
  ClickAt(CentreOf(popup, popup->ItemLinks()->Items(2)));
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey('A');
  Drv->KeyUp(VK_CONTROL);
  Drv->TypeText(u"Go");
  Drv->PressKey(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(u"Go", convert->Caption());
  // The typed name is stored as an override on the link. The item keeps its own caption, so its
  // other links are not renamed.
  EXPECT_TRUE(convert->UserDefine().Contains(udCaption));
  EXPECT_EQ(u"Convert", Item(u"ConvertButton")->Caption());
}

// ---- design time ----

TEST_F(BarDesignController, ADesignedMenuLinksPopupStartsWithTheEditorsAndAddsAfterTheLink) {
  Design();
  auto* file = static_cast<TzqBarSubItem*>(Item(u"FileMenu"));
  TzqBarItemLink* open = file->ItemLinks()->Items(0);
  // The designer has the link alone; its menu is open as a designer opens it.
  Controller->SelectItem(open, soExclusive);
  TzqBarControl* menuBar = Bar(u"Main Menu")->BarControl();
  // The click opens the File menu, which gives the sub item's links the bar control fetched next.
  ClickAt(CentreOf(menuBar, Bar(u"Main Menu")->ItemLinks()->Items(0)));
  auto* menu = dynamic_cast<TzqBarSubMenuControl*>(file->ItemLinks()->BarControl());
  ASSERT_TRUE(IsShown(menu));
  TzqBarCustomizingPopup* popup = RightClickLink(menu, open);
  ASSERT_TRUE(IsShown(popup));
  std::vector<String> captions = Captions(popup->ItemLinks());
  // Guards the begin() + 6 below, and stops the test here if the popup has fewer entries.
  ASSERT_GE(captions.size(), 7u);
  // Five entries come from the registered editors. The separator is the extra one for a menu, and
  // a toolbar's popup does not have it.
  EXPECT_EQ((std::vector<String>{u"Add &SubItem", u"Add &Button", u"Add L&argeButton", u"Add &Item", u"Add &cxEditItem",
                                 u"Add &Separator"}),
            std::vector<String>(captions.begin(), captions.begin() + 6));
  // "Add &Item" lists the registered classes by name.
  auto* classes = dynamic_cast<TzqBarSubItem*>(popup->ItemLinks()->Items(3)->Item());
  ASSERT_NE(nullptr, classes);
  std::vector<String> names = Captions(classes->ItemLinks());
  // Checks for two known classes rather than the whole list, so registering more classes does not
  // break the test.
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), u"TzqBarButton"));
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), u"TzqBarStatic"));
  // The menu's helper allows the recent-list setting; "Delete Link" names the link.
  EXPECT_NE(captions.end(), std::find(captions.begin(), captions.end(), u"&Most recently used"));
  EXPECT_NE(captions.end(), std::find(captions.begin(), captions.end(), u"&Caption:"));

  ClickAt(CentreOf(popup, popup->ItemLinks()->Items(1)));
  // The menu had two links. The new one goes to index 1, right after the customized link at 0, and
  // not to the end.
  ASSERT_EQ(3, file->ItemLinks()->Count());
  TzqBarItemLink* added = file->ItemLinks()->Items(1);
  TzqBarItem* item = added->Item();
  EXPECT_EQ(u"zqBarButtonDesigned", item->Name());
  EXPECT_EQ(u"New Button", item->Caption());
  EXPECT_EQ(1, item->Category());
  EXPECT_EQ(static_cast<TComponent*>(Form), item->Owner());
  // Unlike the entries of the popup itself, an item added this way belongs to the manager and is
  // owned by the form.
  EXPECT_GE(Manager->ItemList()->IndexOf(item), 0);
  EXPECT_EQ((std::vector<TPersistent*>{added}), Designer.Selection);
}

TEST_F(BarDesignController, AddCxEditItemListsTheEditorRegistryAndSetsTheProperties) {
  Design();
  TzqBarItemLink* convert = ToolsLink(1);
  // Set straight on the fake designer, so the link is already selected there when the popup opens.
  Designer.Selection = {convert};
  TzqBarCustomizingPopup* popup = RightClickLink(Bar(u"Tools")->BarControl(), convert);
  ASSERT_TRUE(IsShown(popup));
  TzqBarItemLink* entry = Entry(popup->ItemLinks(), u"Add &cxEditItem");
  ASSERT_NE(nullptr, entry);
  // The toolbar's helper adds no separator editor.
  EXPECT_EQ(nullptr, Entry(popup->ItemLinks(), u"Add &Separator"));
  auto* sub = static_cast<TzqBarSubItem*>(entry->Item());
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  // Must hold before the last index is computed below: an empty registry would make it -1.
  ASSERT_GT(registry->Count(), 0);
  // One entry per registered class in registry order, so an index in the sub menu is also an index
  // in the registry.
  ASSERT_EQ(registry->Count(), sub->ItemLinks()->Count());
  for (Integer i = 0; i < registry->Count(); ++i)
    EXPECT_EQ(registry->Descriptions(i), Captions(sub->ItemLinks())[size_t(i)]);
  // Opening the sub menu and clicking the last class adds an edit item after the link.
  ClickAt(CentreOf(popup, entry));
  // The sub menu is not expected at once after the click; the clock has to move on before its
  // control is looked up.
  Wait(100);
  auto* classes = dynamic_cast<TzqBarSubMenuControl*>(sub->ItemLinks()->BarControl());
  ASSERT_TRUE(IsShown(classes));
  const Integer last = registry->Count() - 1;
  ClickAt(CentreOf(classes, sub->ItemLinks()->Items(last)));
  // The customized link sits at index 1, so the new one is expected at 2.
  auto* item = dynamic_cast<TcxBarEditItem*>(ToolsLink(2)->Item());
  ASSERT_NE(nullptr, item);
  // The class chosen in the sub menu becomes the item's properties class.
  EXPECT_EQ(registry->Items(last), item->PropertiesClass());
}

TEST_F(BarDesignController, AllViewLevelsKeepsItsMenuOpenAndGroupWithoutSelectionStartsOnlyTheLink) {
  Design();
  // Registered after Design and before the popup opens, so that the popup is built with this
  // helper in place.
  Controller->RegisterBarControlDesignHelper(TzqBarControl::StaticClass(), TAllActionsTestHelper::StaticClass());
  // Runs also when an ASSERT leaves the test early. The controller is shared, so the registration
  // must not stay behind for other tests.
  auto done = ScopeExit([&] {
    Controller->UnregisterBarControlDesignHelper(TzqBarControl::StaticClass(), TAllActionsTestHelper::StaticClass());
  });
  TzqBarItemLinks* tools = Bar(u"Tools")->ItemLinks();
  TzqBarItemLink* play = tools->Items(2);
  // Starts from a single level, so that choosing "All" makes a visible change.
  play->SetViewLevels({ivlSmallIcon});
  Application->ProcessMessages();
  Designer.Selection = {play};
  TzqBarCustomizingPopup* popup = RightClickLink(Bar(u"Tools")->BarControl(), play);
  ASSERT_TRUE(IsShown(popup));
  TzqBarItemLink* levelsEntry = Entry(popup->ItemLinks(), u"View&Levels");
  ASSERT_NE(nullptr, levelsEntry);
  auto* levels = static_cast<TzqBarSubItem*>(levelsEntry->Item());
  // Nine entries: the four levels at 0 to 3, "All" at 4, then one entry per level that allows just
  // that level.
  EXPECT_EQ((std::vector<String>{u"ivlLargeIconWithText", u"ivlSmallIconWithText", u"ivlSmallIcon", u"ivlControlOnly",
                                 u"All", u"ivlLargeIconWithText ONLY", u"ivlSmallIconWithText ONLY",
                                 u"ivlSmallIcon ONLY", u"ivlControlOnly ONLY"}),
            Captions(levels->ItemLinks()));
  EXPECT_FALSE(levelsEntry->BeginGroup());
  ClickAt(CentreOf(popup, levelsEntry));
  Wait(100);
  auto* levelsMenu = dynamic_cast<TzqBarSubMenuControl*>(levels->ItemLinks()->BarControl());
  ASSERT_TRUE(IsShown(levelsMenu));
  ClickAt(CentreOf(levelsMenu, levels->ItemLinks()->Items(4)));
  EXPECT_EQ((TzqBarItemViewLevels{ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly}),
            play->ViewLevels());
  EXPECT_TRUE(IsShown(levelsMenu));
  // The menu is still open, so its four level entries must have been updated in place and now show
  // as down.
  for (Integer i = 0; i < 4; ++i)
    EXPECT_TRUE(static_cast<TzqBarButton*>(levels->ItemLinks()->Items(i)->Item())->Down()) << i;
  // The choice left the menu open, so it is closed by hand before the next right click.
  levelsMenu->HideAll(bcrEscape);
  Application->ProcessMessages();

  // "Group" with no designer-selected link makes only the customized link start a group.
  Designer.Selection.clear();
  popup = RightClickLink(Bar(u"Tools")->BarControl(), play);
  ASSERT_TRUE(IsShown(popup));
  // Cleared a second time now that the popup is up, so that anything the right click selected is
  // gone when "Group" runs.
  Designer.Selection.clear();
  TzqBarItemLink* groupEntry = Entry(popup->ItemLinks(), u"ButtonG&roup");
  ASSERT_NE(nullptr, groupEntry);
  auto* group = static_cast<TzqBarSubItem*>(groupEntry->Item());
  EXPECT_EQ((std::vector<String>{u"bgpNone", u"bgpStart", u"bgpMember", u"Group", u"Ungroup"}),
            Captions(group->ItemLinks()));
  ClickAt(CentreOf(popup, groupEntry));
  Wait(100);
  auto* groupMenu = dynamic_cast<TzqBarSubMenuControl*>(group->ItemLinks()->BarControl());
  ASSERT_TRUE(IsShown(groupMenu));
  ClickAt(CentreOf(groupMenu, group->ItemLinks()->Items(3)));
  // Walks the whole toolbar to show that the neighbours were left alone: play at index 2 starts a
  // group and the others stay at none.
  for (Integer i = 0; i < tools->Count(); ++i)
    EXPECT_EQ(tools->Items(i) == play ? bgpStart : bgpNone, tools->Items(i)->ButtonGroup()) << i;
}

TEST_F(BarDesignController, ADesignEditTellsTheFormDesignerUnlessTheControllerIsLocked) {
  // Static so that the lambda below can reach it without a capture. It outlives the test for the
  // same reason, hence the clear at the start.
  static std::vector<TComponent*> told;
  told.clear();
  cxControls::DesignerModifiedProc = [](TComponent* ARoot) { told.push_back(ARoot); };
  // The hook is global, so it is taken off again however the test ends.
  auto restore = ScopeExit([] { cxControls::DesignerModifiedProc = nullptr; });
  Design();
  TzqBarItemLink* convert = ToolsLink(1);
  // Clicks "Begin a Group" once, which toggles the flag: the first call sets it and the second
  // takes it back. An ASSERT in here returns from the lambda alone, and the test body goes on.
  auto beginGroup = [&] {
    Designer.Selection = {convert};
    TzqBarCustomizingPopup* popup = RightClickLink(Bar(u"Tools")->BarControl(), convert);
    ASSERT_TRUE(IsShown(popup));
    TzqBarItemLink* entry = Entry(popup->ItemLinks(), u"Begin a &Group");
    ASSERT_NE(nullptr, entry);
    ClickAt(CentreOf(popup, entry));
  };
  beginGroup();
  EXPECT_TRUE(convert->BeginGroup());
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(Form, told.back());
  // Locked, the same edit is made without a word to the designer.
  told.clear();
  // Lock and unlock must be paired. The last check of the test shows that no lock is left on the
  // shared controller.
  Controller->LockDesignerModified();
  beginGroup();
  Controller->UnLockDesignerModified();
  // The flag has gone back to false, so the edit did happen under the lock and just the notice was
  // held back.
  EXPECT_FALSE(convert->BeginGroup());
  EXPECT_TRUE(told.empty());
  EXPECT_FALSE(Controller->IsDesignerModifiedLocked());
}

// ---- the toolbars popup ----

TEST_F(BarDesignController, ARightClickOnTheDockListsTheClosableToolbars) {
  TzqDockControl* dock = Bar(u"Tools")->BarControl()->DockControl();
  ASSERT_NE(nullptr, dock);
  // The empty dock beside the toolbar.
  TzqBarControl* tools = Bar(u"Tools")->BarControl();
  // A point in the dock's client coordinates, 40 to the right of the toolbar's right edge and 6
  // below its top. For a toolbar at left 0 with width 100 that is x 140.
  const TPoint p = dock->ClientToScreen(TPoint{tools->Left() + tools->Width() + 40, tools->Top() + 6});
  ClickAt(p, mbRight);
  Wait(300);
  // The popup is expected to be the newest object the manager owns. The dynamic cast gives null if
  // the last object is of another class, which the next check catches.
  auto* popup = dynamic_cast<TzqBarToolbarsPopup*>(static_cast<TObject*>(Manager->OwnedObjects()->Last()));
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(IsShown(popup));
  EXPECT_EQ((std::vector<String>{u"Tools", u"Player", u"&Customize..."}), Captions(popup->ItemLinks()));
  // The mark follows visibility: Tools is shown and so is down, while Player is listed although it
  // is still hidden.
  EXPECT_TRUE(static_cast<TzqBarButton*>(popup->ItemLinks()->Items(0)->Item())->Down());
  EXPECT_FALSE(static_cast<TzqBarButton*>(popup->ItemLinks()->Items(1)->Item())->Down());
  EXPECT_TRUE(popup->ItemLinks()->Items(2)->BeginGroup());
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{60, 60, 460, 260}, {Form->Handle(), popup->Handle()},
                                      "bars-toolbars-popup.png"));
  // A click on "Player" shows that toolbar.
  ClickAt(CentreOf(popup, popup->ItemLinks()->Items(1)));
  // The entry acts on the toolbar itself, and the popup opened next reflects the change.
  EXPECT_TRUE(Bar(u"Player")->Visible());
  // A right click on a toolbar's button lists them too, "Player" now checked.
  ClickAt(CentreOf(tools, Bar(u"Tools")->ItemLinks()->Items(0)), mbRight);
  Wait(300);
  popup = dynamic_cast<TzqBarToolbarsPopup*>(static_cast<TObject*>(Manager->OwnedObjects()->Last()));
  ASSERT_TRUE(IsShown(popup));
  EXPECT_EQ((std::vector<String>{u"Tools", u"Player", u"&Customize..."}), Captions(popup->ItemLinks()));
  EXPECT_TRUE(static_cast<TzqBarButton*>(popup->ItemLinks()->Items(1)->Item())->Down());
  // The manager is not customizing here, so a right click on a button brings the toolbars popup
  // and no customize popup.
  EXPECT_EQ(nullptr, Controller->CustomizationPopup());
  popup->HideAll(bcrEscape);
}

TEST_F(BarDesignController, TheToolbarsPopupLeavesOutMergedToolbarsAndFollowsCanCustomize) {
  // This popup is never shown. It just supplies a link list to fill, and the holder frees it at
  // the end.
  std::unique_ptr<TzqBarToolbarsPopup> holder(new TzqBarToolbarsPopup(Manager));
  TzqBarItemLinks& links = *holder->ItemLinks();
  Bar(u"Player")->MergeData()->MergedWith = Bar(u"Tools");
  // Clears the merge before TearDown deletes the form, also when a check stops the test early.
  auto unmerge = ScopeExit([&] { Bar(u"Player")->MergeData()->MergedWith = nullptr; });
  Controller->InitToolBarPopup(&links);
  EXPECT_EQ((std::vector<String>{u"Tools", u"&Customize..."}), Captions(&links));
  EXPECT_TRUE(links.Items(1)->Item()->Enabled());
  // The global takes a function and not a form. While it is set, "Customize..." stays in the list
  // but is disabled.
  zqBar::CustomizationFormInstance = &DesignControllerTestSomeForm;
  // Fills the same list again. The old entries are replaced and not added to, so index 1 is still
  // "Customize...".
  Controller->InitToolBarPopup(&links);
  EXPECT_FALSE(links.Items(1)->Item()->Enabled());
  zqBar::CustomizationFormInstance = nullptr;
  // Turning customizing off removes the entry altogether, where an existing customization form
  // merely disables it.
  Manager->SetCanCustomize(false);
  Controller->InitToolBarPopup(&links);
  EXPECT_EQ((std::vector<String>{u"Tools"}), Captions(&links));
  // Nothing to list: nothing is shown.
  Bar(u"Tools")->SetAllowClose(false);
  // A popup would be owned by the manager, so an unchanged count shows that none was created.
  const Integer owned = Manager->OwnedObjects()->Count();
  Controller->ShowToolbarsPopup(Manager, Manager->DefaultPainter());
  EXPECT_EQ(owned, Manager->OwnedObjects()->Count());
  Controller->ClearItemLinks(&links);
}

// ---- deleting the selection ----

TEST_F(BarDesignController, AtRunTimeEscapeSelectsTheToolbarAndDeleteTakesTheSelectedLink) {
  Manager->Customizing(true);
  Application->ProcessMessages();
  TzqBarControl* tools = Bar(u"Tools")->BarControl();
  // Escape selects the link's toolbar instead.
  ClickAt(CentreOf(tools, ToolsLink(2)));
  ASSERT_EQ(ToolsLink(2), Manager->LastSelectedLink());
  // Escape moves the selection up from the link to its toolbar. The manager then has no selected
  // link, while the controller still has a selected item.
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Controller->LastSelectedItem());
  EXPECT_EQ(static_cast<TObject*>(Bar(u"Tools")), Controller->LastSelectedItem()->SelfObject());
  EXPECT_EQ(nullptr, Manager->LastSelectedLink());
  ClickAt(CentreOf(tools, ToolsLink(2)));
  ASSERT_EQ(ToolsLink(2), Manager->LastSelectedLink());
  // The link has to be selected again first, because Escape has just moved the selection to the
  // toolbar.
  Drv->PressKey(VK_DELETE);
  Application->ProcessMessages();
  EXPECT_EQ(2, Bar(u"Tools")->ItemLinks()->Count());
  EXPECT_EQ(nullptr, Controller->LastSelectedItem());
  Controller->SelectItem(ToolsLink(0), soExclusive);
  // At run time the result is false although the link is deleted: the count below goes from two to
  // one. The result therefore does not say whether anything was removed.
  EXPECT_FALSE(Controller->DeleteSelectedObjects(false, false));
  EXPECT_EQ(1, Bar(u"Tools")->ItemLinks()->Count());
  // The link is gone but its item remains on the form.
  EXPECT_NE(nullptr, Item(u"OpenButton"));
}

TEST_F(BarDesignController, AtDesignTimeDeletingAnswersTrueAndAsksForItemsWithSeveralLinks) {
  Design();
  TzqBarItem* stop = Item(u"StopButton");
  // The question is asked for an item with several links, so the test depends on the form giving
  // this one two.
  ASSERT_EQ(2, stop->LinkCount());
  Controller->SelectItem(stop, soExclusive);
  qvShell::SetDialogAnswers({qvShell::Answer(IDNO)});
  // True comes back even when the question is answered No. The unchanged link count is what shows
  // that nothing was deleted.
  EXPECT_TRUE(Controller->DeleteSelectedObjects(false, false));
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(
      u"One of the selected objects is an item which has several links. Are you sure you want to delete "
      u"these links?",
      qvShell::Requests()[0].Text);
  EXPECT_EQ(2, stop->LinkCount());
  qvShell::SetDialogAnswers({qvShell::Answer(IDYES)});
  EXPECT_TRUE(Controller->DeleteSelectedObjects(false, false));
  // Both links are gone, yet the item itself survives, because the first argument is false.
  EXPECT_EQ(0, stop->LinkCount());
  EXPECT_EQ(stop, Item(u"StopButton"));
  EXPECT_TRUE(Manager->Modified());

  // A destructive delete of a link with its item frees each once; the next link is selected.
  TzqBarItemLink* convert = ToolsLink(1);
  TzqBarItem* convertItem = convert->Item();
  // Selects the link together with its own item. Deleting either one must not leave the other to
  // be freed a second time.
  Designer.Selection = {convert, convertItem};
  qvShell::SetDialogAnswers({});
  EXPECT_TRUE(Controller->DeleteSelectedObjects(true, false));
  EXPECT_EQ(nullptr, Item(u"ConvertButton"));
  // The toolbar began with three links. The Stop link went with the answer Yes and the Convert
  // link goes here, which leaves one.
  ASSERT_EQ(1, Bar(u"Tools")->ItemLinks()->Count());
  // Nothing deletable: false.
  Designer.Selection.clear();
  // With an empty selection the result is false even at design time.
  EXPECT_FALSE(Controller->DeleteSelectedObjects(false, false));
}

TEST_F(BarDesignController, ASelectedItemMovesOnToAnotherItemsLinkAndGoesUpToItsToolbar) {
  Design();
  TzqBarItemLink* first = ToolsLink(0);
  TzqBarItem* item = first->Item();
  ASSERT_NE(item, ToolsLink(1)->Item());
  // A second link of the same item right after the design link is passed over.
  TzqBarItemLink* again = Bar(u"Tools")->ItemLinks()->Add(item);
  // The toolbar now reads Open, Open, Convert, Stop. Index 1 is skipped as a link of the same
  // item, so the next selectable is the link at 2.
  again->SetIndex(1);
  // The selected link is the item's design link.
  Controller->SelectItem(first, soExclusive);
  IzqBarSelectableItem* next = nullptr;
  item->NextSelectable(next);
  ASSERT_NE(nullptr, next);
  EXPECT_EQ(static_cast<TObject*>(ToolsLink(2)), next->SelfObject());
  // Nothing after the design link: nothing to move on to.
  TzqBarItem* last = Bar(u"Tools")->ItemLinks()->Items(Bar(u"Tools")->ItemLinks()->Count() - 1)->Item();
  // Runs just when the last link is its item's sole link. With several links, the design link
  // could be another one that does have something after it.
  if (last->LinkCount() == 1) {
    last->NextSelectable(next);
    EXPECT_EQ(nullptr, next);
  }
  // Escape on the selected item selects the toolbar of its design link.
  Controller->SelectItem(first, soExclusive);
  // Called on the item and not on the link, so the toolbar has to be found through the item's
  // design link.
  EXPECT_TRUE(item->SelectOwnerInstead());
  ASSERT_NE(nullptr, Controller->LastSelectedItem());
  EXPECT_EQ(static_cast<TObject*>(Bar(u"Tools")), Controller->LastSelectedItem()->SelfObject());
}

// At design time Escape on a toolbar selects its parent in the designer, and
// deleting every toolbar leaves the form selected: an internal dock is no
// component of the form.
TEST_F(BarDesignController, AtDesignTimeAToolbarsParentIsTheFormThatEscapeAndDeletingSelect) {
  Design();
  TzqBar* tools = Bar(u"Tools");
  Designer.Select(tools);
  // At design time the selection moves in the form designer, so the result is read from
  // Designer.Selection and not from the controller.
  EXPECT_TRUE(tools->SelectOwnerInstead());
  EXPECT_EQ(std::vector<TPersistent*>{Form}, Designer.Selection);
  Designer.Selection.clear();
  for (Integer i = 0; i < Manager->Bars()->Count(); ++i) Designer.Selection.push_back(Manager->Bars()->Items(i));
  // Checks that the whole set of bars is selected before the delete, so that the empty bar list
  // afterwards means something.
  ASSERT_EQ(4u, Designer.Selection.size());
  EXPECT_TRUE(Controller->DeleteSelectedObjects(true, false));
  EXPECT_EQ(0, Manager->Bars()->Count());
  EXPECT_EQ(std::vector<TPersistent*>{Form}, Designer.Selection);
}

// A toolbar selected while customizing stops being the last selected item
// once another application takes the activation.
TEST_F(BarDesignController, TheLastSelectedToolbarIsDroppedWhenTheApplicationIsDeactivated) {
  Controller->SelectItem(Bar(u"Tools"), soExclusive);
  ASSERT_NE(nullptr, Controller->LastSelectedItem());
  // Activating first shows that this step alone keeps the selection. What drops it is the
  // deactivation that follows.
  Drv->ActivateApp(true);
  Application->ProcessMessages();
  EXPECT_NE(nullptr, Controller->LastSelectedItem());
  Drv->ActivateApp(false);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Controller->LastSelectedItem());
  // Leaves the application active again before TearDown runs.
  Drv->ActivateApp(true);
  Application->ProcessMessages();
}

TEST_F(BarDesignController, TheLastSelectedItemIsForgottenWhenItsComponentGoes) {
  TzqBarItem* exit = Item(u"ExitButton");
  Controller->SelectItem(exit, soExclusive);
  ASSERT_EQ(static_cast<IzqBarSelectableItem*>(exit), Controller->LastSelectedItem());
  // Deleted directly, without telling the controller. The controller must still let go of the
  // item, or the interface pointer would dangle.
  delete exit;
  EXPECT_EQ(nullptr, Controller->LastSelectedItem());
  // A link too, and an excluded object leaves it when it is no longer selected.
  Controller->SelectItem(ToolsLink(0), soExclusive);
  // Excluding the object takes it out of the selection without putting another in its place, so
  // there is no last selected item left.
  Controller->SelectItem(ToolsLink(0), soExclude);
  EXPECT_EQ(nullptr, Controller->LastSelectedItem());
  Controller->SelectItem(ToolsLink(2), soExclusive);
  // The same rule for a link that is deleted behind the controller's back.
  delete ToolsLink(2);
  EXPECT_EQ(nullptr, Controller->LastSelectedItem());
}

TEST_F(BarDesignController, AnItemHearingOfANewSelectionForgetsItselfAsTheLastSelected) {
  TzqBarItem* exit = Item(u"ExitButton");
  Controller->SelectItem(exit, soExclusive);
  ASSERT_EQ(static_cast<IzqBarSelectableItem*>(exit), Controller->LastSelectedItem());
  // The selection moves on behind the controller's back, as the form designer moves it.
  Controller->ClearSelection();
  // This call stands for the designer's notice. The item is no longer selected, so it gives up its
  // place as the last selected one.
  exit->SelectionChanged();
  EXPECT_EQ(nullptr, Controller->LastSelectedItem());
}

}  // namespace

namespace {

TEST_F(BarDesignController, ThePopupGoesTopmostWhileTheDialogTakesTheFocusAndBackAfter) {
  Manager->Customizing(true);
  Application->ProcessMessages();
  TzqBarCustomizingPopup* popup = RightClickLink(Bar(u"Tools")->BarControl(), ToolsLink(1));
  ASSERT_TRUE(IsShown(popup));
  EXPECT_TRUE(Controller->IsCustomizedByPopup());
  EXPECT_TRUE(Controller->IsItemLinkCustomized());
  // The question is about the link in the popup, so another link on the same toolbar answers
  // false.
  EXPECT_TRUE(Controller->IsItemCustomized(ToolsLink(1)));
  EXPECT_FALSE(Controller->IsItemCustomized(ToolsLink(0)));
  Controller->SetCustomizePopupTopMosts(true);
  // Reads the style from the real window, which shows that the call reached the popup's window and
  // did not merely set a flag.
  EXPECT_TRUE(GetWindowLongPtr(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  Controller->SetCustomizePopupTopMosts(false);
  EXPECT_FALSE(GetWindowLongPtr(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  popup->HideAll(bcrEscape);
  Application->ProcessMessages();
  // Hiding the popup ends customizing by popup and clears the bar control, but the customized link
  // is kept, as the last check shows.
  EXPECT_FALSE(Controller->IsCustomizedByPopup());
  EXPECT_EQ(nullptr, Controller->CustomizingBarControl());
  // The link stays the customizing one until the next popup.
  EXPECT_EQ(ToolsLink(1), Controller->CustomizingItemLink());
}

TEST_F(BarDesignController, ADesignedManagerOffersToFreeLinksWithoutAnItem) {
  Design();
  // The starting point: a form without broken links passes and uses up no dialog answer.
  EXPECT_TRUE(Manager->CheckBrokenLinks());
  // Add without an argument makes a link that has no item, which is what counts as broken. One
  // goes into the toolbar and one into the File menu, so both places are searched.
  Bar(u"Tools")->ItemLinks()->Add();
  static_cast<TzqBarSubItem*>(Item(u"FileMenu"))->ItemLinks()->Add();
  // One answer is used per call, in this order, so the three calls below see Cancel, No and Yes.
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL), qvShell::Answer(IDNO), qvShell::Answer(IDYES)});
  // Cancel ends the load; No keeps the links; Yes frees them.
  EXPECT_FALSE(Manager->CheckBrokenLinks());
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(
      u"BarManager has broken bar item links. These links are not associated with any bar item, and may cause "
      u"problems when creating a bar layout.\n\nDo you want to delete broken bar item links?",
      qvShell::Requests()[0].Text);
  EXPECT_TRUE(Manager->CheckBrokenLinks());
  // After No the check passes but the broken link stays: the three links of the toolbar plus the
  // added one.
  EXPECT_EQ(4, Bar(u"Tools")->ItemLinks()->Count());
  // Reset here so that the flag checked at the end can come only from the deletion that follows.
  Manager->SetModified(false);
  EXPECT_TRUE(Manager->CheckBrokenLinks());
  EXPECT_EQ(3, Bar(u"Tools")->ItemLinks()->Count());
  // The menu is back to its own two links, so the broken ones were freed in sub items as well as
  // in toolbars.
  EXPECT_EQ(2, static_cast<TzqBarSubItem*>(Item(u"FileMenu"))->ItemLinks()->Count());
  EXPECT_TRUE(Manager->Modified());
}

}  // namespace
