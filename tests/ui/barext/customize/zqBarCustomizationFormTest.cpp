// The customization dialog as a user works it at run time: opened and closed
// through the manager, its toolbars list, its commands dragged onto a
// toolbar, its options, and the painters its commands list draws with.

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "core/ScopeGuard.h"
#include "framework/ActnList.h"
#include "framework/Buttons.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "ui/barext/customize/zqBarCustForm.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/barext/customize/zqBarNameEd.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/barext/items/zqBarListItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarSubMenu.h"
#include "platform/ImageFiles.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/skins/zqOffice11.h"
#include "tests/ui/skins/UxThemeFake.h"

namespace zqBarCustomizationFormTest {

String CustomizeFormText() { return BarExtForm("Customize.dfm"); }

// Fixture for tests that drive the dialog through simulated input. Mouse and key events go in
// through Drv, Pump and the click helpers let the application handle them, and the tests then read
// the results back from the dialog, the Manager and its toolbars. The clock moves just when a
// helper advances it, so the timing of clicks is fixed by the test.
class CustomizationDialog : public TBarExtTest {
 protected:
  void SetUp() override {
    // The order matters. The units are registered before InitializeUnits runs them, and ShowForm
    // comes last because it builds the form from text, for which the registered classes, the
    // exception handler, the driver and the clock have to be in place.
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarCustForm::RegisterUnit();
    zqBarDesignController::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    zqBarNameEd::RegisterUnit();
    cxBarEditItem::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    // An exception caught by the message loop would not fail a test by itself. It is collected
    // here, and the tests check at their end that the list is empty.
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    ShowForm(CustomizeFormText());
  }
  void TearDown() override {
    // The idle handler and the dialog script may hold lambdas that refer to locals of the finished
    // test body, so both are dropped before the base class tears down the form.
    Drv->SetIdleHandler(nullptr);
    qvShell::ClearDialogScript();
    TBarExtTest::TearDown();
  }
  // Null when no dialog is open, and also when the instance is of another class. The instance is
  // looked up on each call, so this notices a closing that a pointer kept from Open() does not.
  static TzqBarCustomizationForm* Dialog() {
    return dynamic_cast<TzqBarCustomizationForm*>(zqBarCustomCustomizationForm::CustomizationFormInstance());
  }
  TzqBar* Bar(const char16_t* AName) const { return Find<TzqBar>(AName); }
  TzqBarItem* Item(const char16_t* AName) const { return Find<TzqBarItem>(AName); }
  void Pump() {
    // Time moves first, so whatever has become due by then is handled in the same ProcessMessages
    // call.
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
  }
  // Opens customizing as "&Customize..." does and lets the dialog paint.
  TzqBarCustomizationForm* Open() {
    // Calling this while the dialog is open gives the same dialog again. The result is null if
    // nothing opened, which is why the tests assert on it before they use it.
    Manager->Customizing(true);
    Pump();
    return Dialog();
  }
  static TPoint ScreenPointOf(TControl* AControl, const TPoint& AClient) { return AControl->ClientToScreen(AClient); }
  void ClickAt(const TPoint& AScreen, bool ADouble = false) {
    // The large step separates this click from the one before, so two calls in a row are not taken
    // for a double click. The second click of a real double click follows after 50'000, a
    // twentieth of that step.
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Drv->PressButton();
    Drv->ReleaseButton();
    if (ADouble) {
      qvClock::Advance(50'000);
      Drv->PressButton();
      Drv->ReleaseButton();
    }
    Application->ProcessMessages();
  }
  // The button stays down while the press is handled, as a hand holds it.
  void HeldClickOn(TControl* AControl) {
    const TRect r = AControl->ClientRect();
    const TPoint p = ScreenPointOf(AControl, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(p.X, p.Y);
    // Messages are handled between press and release, unlike in ClickAt, which issues both before
    // it handles any. Controls that act on the press alone therefore see the button still down.
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void ClickOn(TControl* AControl, bool ADouble = false) {
    const TRect r = AControl->ClientRect();
    ClickAt(ScreenPointOf(AControl, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}), ADouble);
  }
  // The middle of a list entry, AX pixels from its left edge (-1: the middle).
  TPoint EntryPoint(TListBox* AList, Integer AIndex, Integer AX = -1) {
    // The entry has to be in view and its page showing: the point is worked out from the entry's
    // rectangle, and nothing is scrolled here. An AX of 0 means the left edge itself; any negative
    // AX means the middle.
    const TRect r = AList->ItemRect(AIndex);
    return ScreenPointOf(AList, TPoint{AX < 0 ? (r.Left + r.Right) / 2 : r.Left + AX, (r.Top + r.Bottom) / 2});
  }
  static std::vector<String> Entries(TListBox* AList) {
    std::vector<String> result;
    for (Integer i = 0; i < AList->Items()->Count(); ++i) result.push_back(AList->Items()->Strings(i));
    return result;
  }
  void ShowPage(TTabSheet* APage) {
    TPageControl* pages = Dialog()->PageControl;
    // The rectangle is asked for by TabIndex, not by page index, because a page whose tab is
    // hidden takes no place in the row of tabs. The dialog must be open, since Dialog() is used
    // unchecked.
    const TRect tab = pages->TabRect(APage->TabIndex());
    ClickAt(ScreenPointOf(pages, TPoint{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2}));
  }
  // Runs the steps one per idle turn of the modal loops that the steps start.
  void WhileModal(std::vector<std::function<void()>> ASteps) {
    // The handler outlives this call and may be copied when it is stored. Position and steps are
    // shared, so every copy goes on at the same step.
    auto next = std::make_shared<size_t>(0);
    auto steps = std::make_shared<std::vector<std::function<void()>>>(std::move(ASteps));
    Drv->SetIdleHandler([next, steps] {
      // False once the steps are used up. Otherwise the index moves on before the step is called,
      // so if a step itself starts another modal loop, the idle turns of that inner loop continue
      // with the next step and do not repeat the current one.
      if (*next >= steps->size()) return false;
      (*steps)[(*next)++]();
      return true;
    });
  }
  // Presses on a commands entry and drags it to a screen point, dropping it there.
  void DragEntryTo(TListBox* AList, Integer AIndex, const TPoint& ADrop) {
    const TPoint start = EntryPoint(AList, AIndex);
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(start.X, start.Y);
    // The steps are installed before the button goes down because the drag runs inside the
    // ProcessMessages call below, where no later line of this method could move the mouse. The
    // first move leaves the press point by 12 pixels each way to start the drag; the next two
    // arrive 3 pixels left of the target and then on it.
    WhileModal({[this, start] { Drv->MoveMouse(start.X + 12, start.Y + 12); },
                [this, ADrop] { Drv->MoveMouse(ADrop.X - 3, ADrop.Y); },
                [this, ADrop] { Drv->MoveMouse(ADrop.X, ADrop.Y); }, [this] { Drv->ReleaseButton(); }});
    Drv->PressButton();
    Application->ProcessMessages();
    // If the drag ended early, steps would be left over and the next idle turn would run them in
    // the wrong place.
    Drv->SetIdleHandler(nullptr);
    Pump();
  }
  // Captions come from the items, in link order, with their ampersands kept, so the New button
  // reads "&New".
  std::vector<String> LinkCaptions(TzqBar* ABar) {
    std::vector<String> result;
    for (Integer i = 0; i < ABar->ItemLinks()->Count(); ++i)
      result.push_back(ABar->ItemLinks()->Items(i)->Item()->Caption());
    return result;
  }
  bool SaveDialogPicture(const std::string& AFile) {
    std::vector<HWND> windows{Form->Handle(), Dialog()->Handle()};
    RECT r{};
    GetWindowRect(Dialog()->Handle(), &r);
    RECT f{};
    GetWindowRect(Form->Handle(), &f);
    // The smallest rectangle that holds both windows. A form from 0 to 640 and a dialog from 300
    // to 700 across would give 0 to 700.
    const TRect area{std::min(r.Left, f.Left), std::min(r.Top, f.Top), std::max(r.Right, f.Right),
                     std::max(r.Bottom, f.Bottom)};
    return qvTest::SaveScreenToPng(*Drv, area, windows, AFile);
  }
};

TEST_F(CustomizationDialog, OpensOnceAndClosingEndsCustomizingEveryWay) {
  Integer shown = 0, hidden = 0;
  // Counting the events shows more than that they fire: a second request to open must not raise
  // the first counter, and each way of closing must raise the second by exactly one.
  Manager->SetOnShowCustomizingForm([&](TObject*) { ++shown; });
  Manager->SetOnHideCustomizingForm([&](TObject*) { ++hidden; });
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_TRUE(Manager->IsCustomizing());
  EXPECT_EQ(u"Customize", dialog->Caption());
  EXPECT_EQ(366, dialog->ClientWidth());
  EXPECT_EQ(310, dialog->ClientHeight());
  EXPECT_FALSE(IsWindowEnabled(Form->Handle())) << "the customized form waits while the dialog is open";
  EXPECT_NE(nullptr, Manager->Designer()) << "at run time the dialog stands in for a designer";
  // A repeated request while the dialog is open keeps the same instance and tells no second
  // showing.
  Manager->Customizing(true);
  EXPECT_EQ(dialog, Dialog());
  EXPECT_EQ(1, shown);

  // "Close"
  ClickOn(dialog->BClose);
  Pump();
  // Dialog() is asked afresh here, since the pointer from Open() is not to be used once the dialog
  // has closed.
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_FALSE(Manager->IsCustomizing());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_EQ(nullptr, Manager->Designer());
  EXPECT_EQ(1, hidden);

  // the system menu's close
  dialog = Open();
  ASSERT_NE(nullptr, dialog);
  // This is the command Windows sends for the system menu's Close, so it takes the window's own
  // closing path and not the button's.
  SendMessage(dialog->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_FALSE(Manager->IsCustomizing());
  EXPECT_EQ(2, hidden);

  // the manager's own Customizing(false)
  ASSERT_NE(nullptr, Open());
  Manager->Customizing(false);
  Pump();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  // Three openings and three closings. The extra Customizing(true) made during the first round is
  // not among them.
  EXPECT_EQ(3, shown);
  EXPECT_EQ(3, hidden);
  // Errors.front() is evaluated just when the check fails, that is when the list has an entry, so
  // streaming it is valid for an empty list too.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, TheDialogGoesWithTheMainFormWhenItIsHiddenOrShown) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ASSERT_TRUE(IsWindowVisible(dialog->Handle()));
  // The call goes straight to the window and not through a method of the form object, so the
  // dialog has to react to what happens to the window itself.
  ShowWindow(Form->Handle(), SW_HIDE);
  Pump();
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
  ShowWindow(Form->Handle(), SW_SHOW);
  Pump();
  EXPECT_TRUE(IsWindowVisible(dialog->Handle()));
  // Closing is tried after the round of hiding and showing, to see that the dialog still works
  // normally afterwards.
  ClickOn(dialog->BClose);
  Pump();
  EXPECT_EQ(nullptr, Dialog());
}

TEST_F(CustomizationDialog, TabOutOfACustomizePopupsNameHandsTheFocusBackWithThePopupAboveTheDialog) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsToolbars);
  // The click gives the list the focus. Its handle is what the focus must return to at the end, so
  // this state is asserted before going on.
  ClickOn(dialog->lbBarsList);
  ASSERT_EQ(dialog->lbBarsList->Handle(), GetFocus());
  // A right click on a toolbar button opens its customize popup; the user
  // clicks into its name and leaves it with Tab.
  TzqBarControl* tools = Bar(u"ToolsBar")->BarControl();
  // The link's rectangle is in the client coordinates of the bar control, hence the conversion
  // through that control and not through the form.
  const TRect button = Bar(u"ToolsBar")->ItemLinks()->Items(0)->ItemRect();
  qvClock::Advance(1'000'000);
  const TPoint p = tools->ClientToScreen(TPoint{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton(mbRight);
  Drv->ReleaseButton(mbRight);
  Pump();
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  TzqBarCustomizingPopup* popup = controller->CustomizationPopup();
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(IsWindowVisible(popup->Handle()));
  // The name is the third link of the popup. The click lands 12 pixels inside its right edge, in
  // the part that can be edited, away from the caption on the left.
  const TRect name = popup->ItemLinks()->Items(2)->ItemRect();
  ClickAt(popup->ClientToScreen(TPoint{name.Right - 12, (name.Top + name.Bottom) / 2}));
  // Without this check the test could pass for nothing: if the focus had stayed in the list, Tab
  // would have had nothing to hand back.
  ASSERT_NE(dialog->lbBarsList->Handle(), GetFocus()) << "the name is being edited";
  Drv->PressKey(VK_TAB);
  Pump();
  EXPECT_EQ(dialog->lbBarsList->Handle(), GetFocus()) << "the focus is back in the dialog";
  ASSERT_EQ(popup, controller->CustomizationPopup());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  // The dialog came to the front under the popup, which is no topmost window now.
  bool popupAbove = false;
  // GW_HWNDPREV steps to the next window higher in the Z order. Starting from the dialog, meeting
  // the popup on the way means that it lies above.
  for (HWND w = GetWindow(dialog->Handle(), GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
    if (w == popup->Handle()) popupAbove = true;
  EXPECT_TRUE(popupAbove);
  EXPECT_EQ(0u, GetWindowLong(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{0, 0, 1024, 768}, {Form->Handle(), dialog->Handle(), popup->Handle()},
                                      "bars-customize-popup-over-dialog.png"));
  // The end of customizing takes the dialog and the popup away.
  Manager->Customizing(false);
  Pump();
  EXPECT_EQ(nullptr, Dialog());
  // Three outcomes are accepted: no popup, a popup without a window, or one whose window is
  // hidden. They are tested in that order, so IsWindowVisible is reached just when there is a
  // window to ask about.
  TzqBarCustomizingPopup* left = controller->CustomizationPopup();
  EXPECT_FALSE(left && left->HandleAllocated() && IsWindowVisible(left->Handle()));
}

// The same right click as in the previous test, but made while customizing is off, so it brings up
// the list of toolbars and not the popup for a single item.
TEST_F(CustomizationDialog, TheToolbarsPopupsCustomizeEntryOpensTheDialog) {
  TzqBarControl* tools = Bar(u"ToolsBar")->BarControl();
  const TRect button = Bar(u"ToolsBar")->ItemLinks()->Items(0)->ItemRect();
  qvClock::Advance(1'000'000);
  const TPoint p = tools->ClientToScreen(TPoint{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton(mbRight);
  Drv->ReleaseButton(mbRight);
  Wait(300);
  // The popup is taken to be the object the manager came to own last. The dynamic_cast checks
  // that, giving null for any other class, and the assertion below stops the test in that case.
  auto* popup = dynamic_cast<TzqBarToolbarsPopup*>(static_cast<TObject*>(Manager->OwnedObjects()->Last()));
  ASSERT_NE(nullptr, popup);
  // The entry is found by position, as the last link. The caption check right after it guards
  // against clicking another command if the order changes.
  TzqBarItemLink* customize = popup->ItemLinks()->Items(popup->ItemLinks()->Count() - 1);
  ASSERT_EQ(u"&Customize...", customize->Caption());
  const TRect r = customize->ItemRect();
  ClickAt(popup->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  Pump();
  ASSERT_NE(nullptr, Dialog());
  EXPECT_TRUE(Manager->IsCustomizing());
  EXPECT_TRUE(IsWindowVisible(Dialog()->Handle()));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, ShowsItsCommandsPageBesideTheToolbar) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsItems);
  // The page has to be showing first: the click goes to a screen point, not to the list directly.
  ClickAt(EntryPoint(dialog->lbItems, 0));
  Pump();
  EXPECT_TRUE(SaveDialogPicture("bars-customization-dialog.png"));
  // The label describes the entry just clicked, which is the New button at index 0.
  EXPECT_EQ(u"Starts a new job", dialog->DescriptionLabel->Caption());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, TheHiddenKeyTipsPageTreesTheSelectableObjectsOfTheMainMenu) {
  // Without a main menu the owner window has no root object: an empty tree.
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_FALSE(dialog->TabSheet1->TabVisible());
  // The tree is read directly from the control because its tab is hidden and so cannot be clicked.
  EXPECT_EQ(0, dialog->tvKeyTips->Items()->Count());
  // The dialog is closed before the toolbar becomes the main menu and opened again after, so the
  // second tree is one built with a main menu present.
  Manager->Customizing(false);
  Pump();

  Bar(u"ToolsBar")->SetIsMainMenu(true);
  Pump();
  dialog = Open();
  ASSERT_NE(nullptr, dialog);
  std::vector<String> top;
  // This walks the first node and its siblings, so just the top level is compared and child nodes
  // are left out.
  for (TTreeNode* node = dialog->tvKeyTips->Items()->GetFirstNode(); node; node = node->getNextSibling())
    top.push_back(node->Text());
  // One node for each of the toolbar's two buttons, New and Cut. The node text is a class name,
  // which is why both read the same.
  EXPECT_EQ((std::vector<String>{u"TzqBarButtonControlAccessibilityHelper", u"TzqBarButtonControlAccessibilityHelper"}),
            top);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, ToolbarsListTogglesSelectsAndDeletesAsTheUserDoes) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  TListBox* list = dialog->lbBarsList;
  EXPECT_EQ((std::vector<String>{u"Tools", u"Format", u"View"}), Entries(list)) << "a Hidden toolbar is not listed";
  // The check cell is as wide as the entry is high. Font heights may be negative, hence the abs: a
  // height of -11 would give entries and cells of 13 pixels. The clicks below are placed relative
  // to this edge.
  const Integer cell = list->ItemRect(0).Height();
  EXPECT_EQ(std::abs(list->Font()->Height()) + 2, cell);

  // a click left of the check cell's edge toggles, one on the caption only selects
  ClickAt(EntryPoint(list, 0, cell - 2));
  EXPECT_FALSE(Bar(u"ToolsBar")->Visible());
  ClickAt(EntryPoint(list, 2, cell + 20));
  // The View toolbar starts hidden, and a single click 20 pixels right of the cell leaves it so
  // while still selecting the entry.
  EXPECT_FALSE(Bar(u"ViewBar")->Visible());
  EXPECT_EQ(2, list->ItemIndex());
  EXPECT_EQ(Bar(u"ViewBar"), dialog->SelectedBar());
  // a double click on the caption toggles
  ClickAt(EntryPoint(list, 2, cell + 20), true);
  // The two clicks of the double click toggle once between them. Had each click toggled, the
  // toolbar would be hidden again.
  EXPECT_TRUE(Bar(u"ViewBar")->Visible());
  // a toolbar that cannot close stays
  ClickAt(EntryPoint(list, 1, 3));
  EXPECT_TRUE(Bar(u"FormatBar")->Visible());
  // Space toggles the focused entry
  ClickAt(EntryPoint(list, 0, cell + 20));
  Drv->PressKey(VK_SPACE);
  Pump();
  // The first click in the check cell had hidden this toolbar; Space brings it back.
  EXPECT_TRUE(Bar(u"ToolsBar")->Visible());

  // a toolbar of the program's own cannot go; one the user made can, after a question
  ClickAt(EntryPoint(list, 2, cell + 20));
  EXPECT_FALSE(dialog->aDeleteToolBar->Enabled());
  EXPECT_FALSE(dialog->aRenameToolBar->Enabled());
  // The toolbar is added behind the dialog's back, through the manager, and the list is expected
  // to pick it up by itself once messages are handled.
  TzqBar* custom = Manager->AddToolBar();
  Pump();
  ASSERT_EQ(4, list->Items()->Count());
  ClickAt(EntryPoint(list, 3, cell + 20));
  EXPECT_TRUE(dialog->aDeleteToolBar->Enabled());
  EXPECT_TRUE(dialog->aRenameToolBar->Enabled());
  // The caption was made up by AddToolBar, so it is read here and not assumed in the expected
  // question.
  const String caption = custom->Caption();
  // Cancel changes nothing; the Delete key asks as the button does
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL)});
  Drv->PressKey(VK_DELETE);
  Pump();
  // An assertion and not a mere expectation, because the next lines index the first request.
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(u"Are you sure you want to delete the '" + caption + u"' toolbar?", qvShell::Requests()[0].Text);
  // Masking keeps just the bits of the two named flags, so the check does not depend on other
  // flags the dialog may pass.
  EXPECT_EQ(UINT(MB_OKCANCEL | MB_ICONWARNING), qvShell::Requests()[0].Flags & (MB_OKCANCEL | MB_ICONWARNING));
  // Four toolbars from the form plus the new one make five, while the list shows four, since the
  // hidden one is left out. After the deletion the counts are four and three.
  EXPECT_EQ(5, Manager->Bars()->Count());
  EXPECT_EQ(4, list->Items()->Count());
  qvShell::SetDialogAnswers({qvShell::Answer(IDOK)});
  ClickOn(dialog->BBarDelete);
  EXPECT_EQ(4, Manager->Bars()->Count());
  EXPECT_EQ((std::vector<String>{u"Tools", u"Format", u"View"}), Entries(list));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// At run time the dialog's stand-in designer holds one toolbar and one item
// at most: each new one replaces the selected one of its kind, and every
// change of the selection is told.
TEST_F(CustomizationDialog, TheRunTimeSelectionHoldsOneToolbarAndOneItem) {
  // The controller is used by itself here, on the stack and without an open dialog; the bars and
  // items of the form just serve as components to select.
  TzqBarRunTimeSelectionController selection;
  std::vector<TComponent*> told;
  std::function<void(TObject*, TComponent*)> record = [&](TObject*, TComponent* AComponent) {
    told.push_back(AComponent);
  };
  selection.OnSelectionChanged = record;
  // Returns the selection in the order in which the controller holds it, so the comparisons below
  // check the order as well as the members.
  auto selected = [&] {
    TList list;
    selection.GetSelection(&list);
    std::vector<TPersistent*> result;
    for (Integer i = 0; i < list.Count(); ++i) result.push_back(static_cast<TPersistent*>(list.Items(i)));
    return result;
  };
  selection.SelectComponent(Bar(u"ToolsBar"), soExclusive);
  selection.SelectComponent(Item(u"NewButton"), soAdd);
  EXPECT_EQ((std::vector<TPersistent*>{Bar(u"ToolsBar"), Item(u"NewButton")}), selected());
  // Clearing the record leaves just what the replacement tells: first the component that goes,
  // then the one that comes.
  told.clear();
  selection.SelectComponent(Bar(u"ViewBar"), soAdd);
  // The old toolbar is taken out and the new one goes to the end. ToolsBar, NewButton thus becomes
  // NewButton, ViewBar, although the call said soAdd.
  EXPECT_EQ((std::vector<TPersistent*>{Item(u"NewButton"), Bar(u"ViewBar")}), selected());
  EXPECT_EQ((std::vector<TComponent*>{Bar(u"ToolsBar"), Bar(u"ViewBar")}), told);
  // one already selected stays, and excluding changes nothing
  told.clear();
  selection.SelectComponent(Item(u"NewButton"), soAdd);
  selection.SelectComponent(Bar(u"ViewBar"), soExclude);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(ssActiveSelected, selection.GetSelectionStatus(Bar(u"ViewBar")));
  EXPECT_EQ(ssUnselected, selection.GetSelectionStatus(Bar(u"ToolsBar")));
  selection.SelectComponent(Item(u"CutButton"), soExclusive);
  // Even soExclusive replaces within one kind: CutButton takes the place of NewButton and the
  // selected toolbar stays.
  EXPECT_EQ((std::vector<TPersistent*>{Bar(u"ViewBar"), Item(u"CutButton")}), selected());
  // nothing in place of an item takes the item off
  selection.SelectComponent(nullptr, soExclusive);
  EXPECT_EQ((std::vector<TPersistent*>{Bar(u"ViewBar")}), selected());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Several selected toolbars go after one question about all of them.
TEST_F(CustomizationDialog, SelectedToolbarsAreDeletedTogetherAfterOneQuestion) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  TListBox* list = dialog->lbBarsList;
  // as in a form designer, where the toolbars list selects several
  list->SetMultiSelect(true);
  // The two new toolbars follow Tools, Format and View, so they are entries 3 and 4.
  Manager->AddToolBar();
  Manager->AddToolBar();
  Pump();
  ASSERT_EQ(5, list->Items()->Count());
  const Integer cell = list->ItemRect(0).Height();
  ClickAt(EntryPoint(list, 3, cell + 20));
  // Ctrl is held around the second click so that it adds to the selection. It is released at once
  // because a key left down would change the meaning of later clicks.
  Drv->KeyDown(VK_CONTROL);
  ClickAt(EntryPoint(list, 4, cell + 20));
  Drv->KeyUp(VK_CONTROL);
  ASSERT_EQ(2, list->SelCount());
  ASSERT_TRUE(dialog->aDeleteToolBar->Enabled());
  qvShell::SetDialogAnswers({qvShell::Answer(IDOK)});
  // The action is run directly, without its button; the question and the deletion belong to the
  // action.
  dialog->aDeleteToolBar->Execute();
  Pump();
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(u"Are you sure you want to delete selected toolbars?", qvShell::Requests()[0].Text);
  EXPECT_EQ((std::vector<String>{u"Tools", u"Format", u"View"}), Entries(list));
  // the entry above the deleted ones is selected afterwards
  EXPECT_EQ(1, list->SelCount());
  // Entries 3 and 4 are gone and nothing follows them, so the selection falls back to entry 2,
  // View.
  EXPECT_TRUE(list->Selected(2));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, NewToolbarGoesThroughTheNameDialog) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  std::vector<String> boxes;
  // A script is used in place of a fixed list of answers so that the text of each box can be
  // recorded. It refers to a local of this test, which TearDown takes into account by clearing the
  // script.
  qvShell::SetDialogScript([&](const qvShell::TDialogRequest& r) {
    boxes.push_back(r.Text);
    return qvShell::Answer(IDOK);
  });
  // The name dialog does not exist yet when the steps are written down, so each step looks it up
  // when it runs. The result is null when none is open, and the steps rely on it being open.
  auto nameDialog = [] {
    for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* d = dynamic_cast<TzqBarNameEd*>(Screen->CustomForms(i))) return d;
    return static_cast<TzqBarNameEd*>(nullptr);
  };
  // The steps are set before the click because ClickOn returns just after the name dialog has
  // closed. The first Return meets the existing name "Tools" and brings up the message box, which
  // the script answers; the second accepts "Extra" and ends the dialog.
  WhileModal({[&] { nameDialog()->EName->SetText(u"Tools"); }, [&] { Drv->PressKey(VK_RETURN); },
              [&] {
                EXPECT_EQ(mrNone, nameDialog()->ModalResult()) << "a duplicate caption is refused";
                nameDialog()->EName->SetText(u"Extra");
              },
              [&] { Drv->PressKey(VK_RETURN); }});
  ClickOn(dialog->BBarNew);
  // The steps capture locals by reference, so the handler is removed as soon as the dialog is
  // done.
  Drv->SetIdleHandler(nullptr);
  Pump();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(u"A toolbar named 'Tools' already exists. Type another name.", boxes[0]);
  EXPECT_EQ((std::vector<String>{u"Tools", u"Format", u"View", u"Extra"}), Entries(dialog->lbBarsList));
  // The new toolbar is appended as the fourth entry, hence index 3.
  EXPECT_EQ(3, dialog->lbBarsList->ItemIndex()) << "the new toolbar is selected";
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, CommandsOfACategoryAreDraggedOntoAToolbar) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsItems);
  ClickAt(EntryPoint(dialog->lbCategories, 1));
  EXPECT_EQ((std::vector<String>{u"Cut", u"Copy", u"Paste"}), Entries(dialog->lbItems))
      << "only the category's visible commands";

  // dropped on the right half of Cut, Paste comes after it
  TzqBarItemControl* cut = ControlOf(Item(u"CutButton"));
  ASSERT_NE(nullptr, cut);
  // The bounds are in the bar control's client coordinates, as the conversion below needs. A point
  // 3 pixels inside the right edge is well within the right half, the side that decides that the
  // drop goes after Cut.
  const TRect r = cut->GetItemBounds();
  TzqBarControl* tools = Bar(u"ToolsBar")->BarControl();
  DragEntryTo(dialog->lbItems, 2, tools->ClientToScreen(TPoint{r.Right - 3, (r.Top + r.Bottom) / 2}));
  EXPECT_EQ((std::vector<String>{u"&New", u"Cut", u"Paste"}), LinkCaptions(Bar(u"ToolsBar")));
  // Dragging runs its own loop over other windows, and the dialog must come out of it neither
  // closed nor replaced.
  EXPECT_EQ(dialog, Dialog()) << "the dialog stays open";

  // a drop on no bar changes nothing
  DragEntryTo(dialog->lbItems, 1, Form->ClientToScreen(TPoint{300, 170}));
  EXPECT_EQ((std::vector<String>{u"&New", u"Cut", u"Paste"}), LinkCaptions(Bar(u"ToolsBar")));
  // The dragged entry is Copy, and the Format toolbar already holds one Copy, so a stray drop
  // there would show up as a second.
  EXPECT_EQ((std::vector<String>{u"Copy"}), LinkCaptions(Bar(u"FormatBar")));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, MovingASelectionPacksItIntoOneBlockBesideItsEndMember) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsItems);
  TListBox* list = dialog->lbItems;
  // as in a form designer, where the commands list selects several
  list->SetMultiSelect(true);
  Pump();
  // This reads the manager's own item order and not the entries of the list, so it proves that the
  // move reached the items and was not just a change in the display.
  auto order = [this] {
    std::vector<String> names;
    for (Integer i = 0; i < 7; ++i) names.push_back(Manager->GetItem(i)->Name());
    return names;
  };
  ClickAt(EntryPoint(list, 1));
  Drv->KeyDown(VK_CONTROL);
  ClickAt(EntryPoint(list, 4));
  Drv->KeyUp(VK_CONTROL);
  EXPECT_EQ(2, list->SelCount());
  EXPECT_TRUE(dialog->aMoveUpItem->Enabled());
  // The items start as New, Open, Recent, WindowList, Places, NameEdit, SizeCombo, with 1 and 4
  // selected. The first member, Open, goes up from 1 to 0, and Places is pulled up right behind it
  // to 1. The items in between keep their order below the block.
  dialog->aMoveUpItem->Execute();
  EXPECT_EQ((std::vector<String>{u"OpenButton", u"Places", u"NewButton", u"RecentSub", u"WindowList", u"NameEdit",
                                 u"SizeCombo"}),
            order());
  // down, the last member moves one place and the others pack above it
  ClickAt(EntryPoint(list, 1));
  Drv->KeyDown(VK_CONTROL);
  ClickAt(EntryPoint(list, 4));
  Drv->KeyUp(VK_CONTROL);
  // The plain click before Ctrl went down dropped the earlier selection, so just the two entries
  // clicked now count.
  ASSERT_EQ(2, list->SelCount());
  // Selected are Places at 1 and WindowList at 4. WindowList goes down to 5, past NameEdit, and
  // Places is pulled down to 4, directly above it. New and Recent move up to fill the gap.
  dialog->aMoveDownItem->Execute();
  EXPECT_EQ((std::vector<String>{u"OpenButton", u"NewButton", u"RecentSub", u"NameEdit", u"Places", u"WindowList",
                                 u"SizeCombo"}),
            order());

  // the top block cannot move up, the bottom block cannot move down
  ClickAt(EntryPoint(list, 0));
  Drv->KeyDown(VK_SHIFT);
  ClickAt(EntryPoint(list, 1));
  Drv->KeyUp(VK_SHIFT);
  // The block starts at entry 0, so there is no place above its first member, while below it there
  // is room.
  EXPECT_FALSE(dialog->aMoveUpItem->Enabled());
  EXPECT_TRUE(dialog->aMoveDownItem->Enabled());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// After a deletion the first unselected entry after the current one is
// selected, else the nearest unselected one before it.
TEST_F(CustomizationDialog, ADeletionSelectsTheNeighbourOfTheCurrentEntry) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  TListBox* list = dialog->lbItems;
  list->SetMultiSelect(true);
  Pump();
  ASSERT_GE(list->Items()->Count(), 5);
  // Each case gives the current entry, the selected ones and the expected neighbour. In the first,
  // entry 2 is selected, so the search from 1 goes on to 3. In the second, nothing after 3 is
  // free, so it turns back to 2. In the last, every entry is selected and the answer is -1.
  const struct {
    Integer Current;
    std::vector<Integer> Selected;
    Integer Neighbour;
  } cases[] = {
      {1, {1, 2}, 3},  // after the current entry
      {3, {3, 4}, 2},  // none after it: before it
      {2, {3, 4}, 1},  // an unselected current entry is not its own neighbour
      {0, {0, 1, 2, 3, 4}, -1},
  };
  for (const auto& c : cases) {
    const Integer count = list->Items()->Count();
    // entries past the fifth are selected too, so only the first five can be neighbours
    for (Integer i = 0; i < count; ++i)
      list->SetSelected(i, i >= 5 || std::find(c.Selected.begin(), c.Selected.end(), i) != c.Selected.end());
    // The caret is moved by message because that leaves the selection as it was just set, so an
    // entry can be current without being selected, as the third case needs.
    SendMessage(list->Handle(), LB_SETCARETINDEX, WPARAM(c.Current), 0);
    ASSERT_EQ(c.Current, list->ItemIndex());
    // This is a query alone: nothing is deleted, so the same list serves all the cases.
    EXPECT_EQ(c.Neighbour, dialog->FindSelectionNeighbour(list)) << c.Current;
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A click that activates the commands list makes the entry under the
// cursor current, and a multi-selection stays as it was.
TEST_F(CustomizationDialog, ActivatingTheCommandsListMakesTheEntryUnderTheCursorCurrent) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  TListBox* list = dialog->lbItems;
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi);
    list->SetMultiSelect(multi);
    Pump();
    ASSERT_GE(list->Items()->Count(), 4);
    if (multi) {
      // Entries 0 and 1 are selected and the cursor will be over 3, outside the selection, so a
      // change to either would show.
      for (Integer i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, i < 2);
    } else {
      list->SetItemIndex(0);
    }
    const TPoint p = EntryPoint(list, 3);
    // WM_MOUSEACTIVATE carries a hit-test code and a mouse message but no position, so the list
    // has to find the entry from the cursor itself. The cursor must therefore be in place before
    // the message is sent.
    Drv->MoveMouse(p.X, p.Y);
    SendMessage(list->Handle(), WM_MOUSEACTIVATE, WPARAM(dialog->Handle()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(3, list->ItemIndex());
    if (multi) {
      EXPECT_TRUE(list->Selected(0));
      EXPECT_TRUE(list->Selected(1));
      // In a multi-selection list the current entry and the selected ones are separate: entry 3
      // becomes current without being selected.
      EXPECT_FALSE(list->Selected(3));
    }
  }
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, ListColoursFollowTheStyleAndTheDialogGrowsOnlyInHeight) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(clBtnFace, dialog->lbItems->Color());
  EXPECT_EQ(u"TzqBarCustomizationFormStandardPainter", String(dialog->PainterClass()->ClassName()));
  // The style changes while the dialog is open, and colour and painter are checked without pumping
  // messages, so the dialog has to follow within the call itself.
  Manager->SetStyle(bmsFlat);
  EXPECT_EQ(clWindow, dialog->lbItems->Color());
  EXPECT_EQ(u"TzqBarCustomizationFormFlatPainter", String(dialog->PainterClass()->ClassName()));
  EXPECT_TRUE(dialog->EnhancedOptionsPanel->Visible());
  Manager->SetStyle(bmsOffice11);
  EXPECT_EQ(clBtnFace, dialog->lbItems->Color());
  EXPECT_EQ(u"TzqBarCustomizationFormOffice11Painter", String(dialog->PainterClass()->ClassName()));

  // the bottom-right corner drags only the bottom border
  RECT before{};
  GetWindowRect(dialog->Handle(), &before);
  // The moves are prepared before the press below, since the sizing loop runs inside
  // ProcessMessages. The last move sets the final size and the release ends the loop.
  WhileModal({[&] { Drv->MoveMouse(before.Right + 29, before.Bottom + 39); },
              [&] { Drv->MoveMouse(before.Right + 30, before.Bottom + 40); }, [&] { Drv->ReleaseButton(); }});
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(before.Right - 2, before.Bottom - 2);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  Pump();
  RECT after{};
  GetWindowRect(dialog->Handle(), &after);
  // The cursor went 32 pixels to the right, from 2 inside the edge to 30 outside it, and none of
  // that may reach the width.
  EXPECT_EQ(before.Right - before.Left, after.Right - after.Left);
  // The corner was gripped 2 pixels above the bottom edge and let go 40 below it, so the height
  // grows by 42.
  EXPECT_EQ(before.Bottom - before.Top + 42, after.Bottom - after.Top);
  // One pixel inside the left edge would normally be the sizing border. Answering HTCLIENT there
  // keeps Windows from offering to drag the width.
  EXPECT_EQ(HTCLIENT, SendMessage(dialog->Handle(), WM_NCHITTEST, 0, MAKELPARAM(before.Left + 1, before.Top + 100)));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, OptionsFollowTheManagerBothWays) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsOptions);
  EXPECT_TRUE(dialog->StandardOptionsPanel->Visible());
  EXPECT_EQ((std::vector<String>{u"(None)", u"Random", u"Unfold", u"Slide", u"Fade"}), [&] {
    std::vector<String> r;
    for (Integer i = 0; i < dialog->ComboBoxMenuAnimations->Items()->Count(); ++i)
      r.push_back(dialog->ComboBoxMenuAnimations->Items()->Strings(i));
    return r;
  }());
  EXPECT_TRUE(dialog->CBHint1->Checked());
  // From here the dialog's controls change the manager; further down the manager's properties
  // change and the open dialog has to show it.
  ClickOn(dialog->CBHint1);
  EXPECT_FALSE(Manager->ShowHint());
  ClickOn(dialog->CBLargeIcons);
  EXPECT_TRUE(Manager->LargeIcons());
  Manager->SetMenuAnimations(maSlide);
  // The index follows the list checked above: (None) is 0, Random 1, Unfold 2 and Slide 3.
  EXPECT_EQ(3, dialog->ComboBoxMenuAnimations->ItemIndex());
  Manager->SetShowShortCutInHint(true);
  EXPECT_TRUE(dialog->CBHint2->Checked());
  Manager->SetShowHelpButton(true);
  EXPECT_TRUE(dialog->BHelp->Visible());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, CustomizingTakesMergedToolbarsApartAndBackTogether) {
  auto* other = new TBarExtForm(nullptr);
  // The guard deletes the second form even when an assertion leaves the test early. The child
  // manager was created with that form as its owner and goes with it.
  auto closeOther = ScopeExit([other] { delete other; });
  auto* child = new TzqBarManager(other);
  TzqBar* childTools = child->Bars()->Add();
  // The caption matches that of the main form's toolbar, into which the merge below brings this
  // toolbar's link.
  childTools->SetCaption(u"Tools");
  auto* merged = static_cast<TzqBarButton*>(child->AddItem(TzqBarButton::StaticClass()));
  merged->SetCaption(u"Merged");
  childTools->ItemLinks()->Add(merged);
  childTools->SetDockingStyle(dsTop);
  childTools->SetVisible(true);
  Manager->Merge(child);
  const std::vector<String> together{u"&New", u"Cut", u"Merged"};
  ASSERT_EQ(together, LinkCaptions(Bar(u"ToolsBar")));
  // Opening the dialog takes the merged link out of the toolbar, and closing it puts the link back
  // without another call to Merge.
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ((std::vector<String>{u"&New", u"Cut"}), LinkCaptions(Bar(u"ToolsBar")))
      << "the merged links are not customized with the toolbar";
  ClickOn(Dialog()->BClose);
  Pump();
  EXPECT_EQ(together, LinkCaptions(Bar(u"ToolsBar")));
  // The managers are separated before the guard deletes the form that owns the merged one.
  Manager->Unmerge(child);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, TheWheelScrollsTheListUnderTheCursor) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsItems);
  // The focus is put on the button on purpose. The wheel must then reach the list by the position
  // of the cursor, as it could not do by focus.
  dialog->BClose->SetFocus();
  Pump();
  TListBox* list = dialog->lbItems;
  ASSERT_EQ(0, list->TopIndex());
  const TPoint over = EntryPoint(list, 2);
  Drv->MoveMouse(over.X, over.Y);
  Drv->Wheel(-WHEEL_DELTA);
  Pump();
  // Entries are 22 pixels high, so the division gives the number of whole entries in view, and the
  // count less that number is the last possible top entry. With 8 entries and a height of 110, 5
  // would fit and the top would be 3.
  EXPECT_EQ(list->Items()->Count() - list->ClientHeight() / 22, list->TopIndex());
  Drv->Wheel(WHEEL_DELTA);
  Pump();
  EXPECT_EQ(0, list->TopIndex());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationDialog, DeferredRefreshesOfAListCoalesce) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  TListBox* list = dialog->lbItems;
  Integer refills = 0;
  // The previous window procedure is kept to pass every message on, so the list still refreshes
  // while the messages are being counted.
  const TWndMethod helper = list->WindowProc();
  list->SetWindowProc([&](TMessage& AMessage) {
    if (AMessage.Msg == zqBarCustomCustomizationForm::WM_LISTREFRESH && AMessage.WParam == 0) ++refills;
    helper(AMessage);
  });
  // All three requests are posted before any message is handled, so they are pending together and
  // can be merged into one refill.
  for (Integer i = 0; i < 3; ++i) dialog->PostRefreshListBox(list);
  Pump();
  // The counting procedure refers to locals of this test, so the previous one is put back before
  // they go out of scope.
  list->SetWindowProc(helper);
  EXPECT_EQ(1, refills);
  EXPECT_EQ(8, list->Items()->Count());
}

// ---- the painters ----

class CustomizationPainters : public CustomizationDialog {
 protected:
  void SetUp() override {
    CustomizationDialog::SetUp();
    // Acquired for the painters and released again in TearDown, so the two calls stay paired for
    // each test.
    zqOffice11::AcquireColorScheme();
    TBitmap* glyph = Item(u"NewButton")->Glyph();
    glyph->SetSize(16, 16);
    // A glyph of one solid colour lets a single pixel tell whether the glyph was drawn there.
    glyph->Canvas()->Brush()->SetColor(clRed);
    glyph->Canvas()->FillRect(TRect{0, 0, 16, 16});
  }
  void TearDown() override {
    // The slot is global and a test may point it at its own painter, so the saved value is put
    // back before the rest is torn down.
    zqBar::CommandsListPainter = SavedSlot;
    zqOffice11::ReleaseColorScheme();
    CustomizationDialog::TearDown();
  }
  // A fresh canvas of one entry, filled with a colour no painter uses.
  static std::unique_ptr<TBitmap> Canvas(Integer AWidth = 200, Integer AHeight = 22) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(AWidth, AHeight);
    bitmap->Canvas()->Brush()->SetColor(TColor(0x123456));
    bitmap->Canvas()->FillRect(TRect{0, 0, AWidth, AHeight});
    // Font and size are fixed so that the text drawn does not depend on the defaults of a new
    // canvas.
    bitmap->Canvas()->Font()->SetName(u"Tahoma");
    bitmap->Canvas()->Font()->SetHeight(-11);
    return bitmap;
  }
  static TColor At(TBitmap* ABitmap, Integer X, Integer Y) { return ABitmap->Canvas()->Pixels(X, Y); }
  // Resolves system colours such as clBtnFace to plain RGB values, without which they would not
  // compare equal to pixels read from a bitmap.
  static TColor Rgb(TColor AColor) { return TColor(ColorToRGB(AColor)); }
  // Read when the fixture object is constructed, which is before SetUp runs.
  decltype(zqBar::CommandsListPainter) SavedSlot = zqBar::CommandsListPainter;
};

TEST_F(CustomizationPainters, SideStripKeepsItsColourUnderAGlyph) {
  TzqBarCustomizationFormPainterClass standard = TzqBarCustomizationFormStandardPainter::Class();
  const TRect r{0, 0, 200, 22};
  auto withGlyph = Canvas();
  standard->DrawButtonOrSubItem(withGlyph->Canvas(), r, true, u"New", Item(u"NewButton"));
  // The 16-pixel glyph centred in a 22-pixel strip covers 3 to 18 both ways. Pixel (1, 1) is thus
  // strip alone, and (11, 11) is glyph.
  EXPECT_EQ(Rgb(clBtnFace), At(withGlyph.get(), 1, 1)) << "the strip behind a glyph stays unselected";
  EXPECT_EQ(Rgb(clRed), At(withGlyph.get(), 11, 11)) << "the glyph is centred in the 22-pixel strip";
  EXPECT_EQ(Rgb(clHighlight), At(withGlyph.get(), 150, 2));
  auto noGlyph = Canvas();
  standard->DrawButtonOrSubItem(noGlyph->Canvas(), r, true, u"Cut", Item(u"CutButton"));
  // With no glyph the selection covers the strip too, from its corner to its last column at 21.
  EXPECT_EQ(Rgb(clHighlight), At(noGlyph.get(), 1, 1));
  EXPECT_EQ(Rgb(clHighlight), At(noGlyph.get(), 21, 11));
}

TEST_F(CustomizationPainters, DropDownPartsArrowsAndContainers) {
  struct Case {
    const char16_t* Item;
    bool Arrow;
  };
  const TRect r{0, 0, 200, 22};
  TzqBarCustomizationFormPainterClass standard = TzqBarCustomizationFormStandardPainter::Class();
  for (const Case& c : {Case{u"OpenButton", true}, Case{u"RecentSub", true}, Case{u"WindowList", false},
                        Case{u"Places", true}, Case{u"CutButton", false}}) {
    auto bitmap = Canvas();
    standard->DrawButtonOrSubItem(bitmap->Canvas(), r, false, Item(c.Item)->Caption(), Item(c.Item));
    // the arrow's tip row at the entry's right end
    EXPECT_EQ(c.Arrow, At(bitmap.get(), 200 - 9, 10) == Rgb(clBtnText)) << StringToUTF8(c.Item);
    // The class's own answer is held against the same expectation as the drawn pixel, so the two
    // cannot drift apart.
    EXPECT_EQ(c.Arrow, TzqBarCustomizationFormPainter::HasArrow(Item(c.Item))) << StringToUTF8(c.Item);
  }
  // a drop-down button's part is 13 pixels wide, divided from the text
  TRect arrow, text, strip;
  standard->CalcEntryRects(Item(u"OpenButton"), r, arrow, text, strip);
  // The strip is a square of the entry's height, 22. The text starts 5 pixels after it at 27 and
  // ends at 200 - 13 = 187, where the arrow part begins.
  EXPECT_EQ((TRect{0, 0, 22, 22}), strip);
  EXPECT_EQ((TRect{27, 0, 187, 22}), text);
  EXPECT_EQ((TRect{187, 0, 200, 22}), arrow);
  auto open = Canvas();
  standard->DrawButtonOrSubItem(open->Canvas(), r, false, u"Open", Item(u"OpenButton"));
  // Column 186 is the last one before the arrow part at 187.
  EXPECT_NE(Rgb(clBtnFace), At(open.get(), 186, 11)) << "the divider left of the part";
  EXPECT_EQ(Rgb(clBtnFace), At(open.get(), 190, 2));
  standard->CalcEntryRects(Item(u"RecentSub"), r, arrow, text, strip);
  // RecentSub has an arrow as well, yet its text rectangle runs to the full width of 200.
  EXPECT_EQ(200, text.Right) << "only drop-down buttons give up text room";
}

TEST_F(CustomizationPainters, OnlyTheStandardAndXPLooksDrawAFocusRectangle) {
  struct Case {
    TzqBarCustomizationFormPainterClass Painter;
    bool Draws;
  };
  for (const Case& c : {Case{TzqBarCustomizationFormStandardPainter::Class(), true},
                        Case{TzqBarCustomizationFormFlatPainter::Class(), false},
                        Case{TzqBarCustomizationFormOffice11Painter::Class(), false}}) {
    auto bitmap = Canvas();
    c.Painter->DrawFocusedRect(bitmap->Canvas(), TRect{0, 0, 200, 22}, Item(u"CutButton"));
    bool changed = false;
    // The canvas starts in one colour that no painter uses, so a single different pixel in this
    // row proves that something was drawn.
    for (Integer x = 0; x < 200 && !changed; ++x) changed = At(bitmap.get(), x, 2) != TColor(0x123456);
    EXPECT_EQ(c.Draws, changed) << StringToUTF8(String(c.Painter->ClassName()));
  }
}

TEST_F(CustomizationPainters, TheFocusedCommandShowsOnlyThePaintersFocusRectangle) {
  TzqBarCustomizationForm* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  ShowPage(dialog->tsItems);
  TListBox* list = dialog->lbItems;
  std::vector<String> looks;
  for (TzqBarManagerStyle style : {bmsStandard, bmsFlat, bmsXP, bmsOffice11}) {
    // The XP look needs visual styles.
    std::unique_ptr<TUxThemeFake> theme;
    // Created before SetStyle so the theme is there when the XP look is chosen, and destroyed at
    // the end of this pass, so the Office 11 pass runs without it.
    if (style == bmsXP) theme = std::make_unique<TUxThemeFake>();
    Manager->SetStyle(style);
    Pump();
    ClickAt(EntryPoint(list, 0));
    Pump();
    ASSERT_EQ(list->Handle(), GetFocus());
    // The entry as its painter alone draws it: item, then the painter's frame.
    const TRect r = list->ItemRect(0);
    const TRect local{0, 0, r.Width(), r.Height()};
    // The comparison bitmap starts at the entry's own corner, so the entry is drawn into the same
    // rectangle moved to 0, 0. It takes the list's font, since the text must match pixel for
    // pixel.
    auto expected = Canvas(r.Width(), r.Height());
    expected->Canvas()->Font()->Assign(list->Font());
    TzqBarItem* item = dialog->GetItemList(0);
    ASSERT_NE(nullptr, item);
    item->DrawCommandsListItem(expected->Canvas(), local, true);
    dialog->PainterClass()->DrawFocusedRect(expected->Canvas(), local, item);
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(dialog->Handle());
    ASSERT_NE(nullptr, surface);
    // The surface is looked up by the dialog's handle, so the entry's corner is taken to screen
    // coordinates and the surface's origin subtracted when indexing its rows.
    const TPoint origin = list->ClientToScreen(TPoint{r.Left, r.Top});
    Integer differ = 0;
    for (Integer y = 0; y < r.Height(); ++y)
      for (Integer x = 0; x < r.Width(); ++x) {
        const uint32_t shown =
            surface->Pixels[size_t(origin.Y - surface->Rect.Top + y) * size_t(surface->Rect.Width()) +
                            size_t(origin.X - surface->Rect.Left + x)];
        const TColor drawn = At(expected.get(), x, y);
        // A TColor has red in its low byte and the surface has blue there, so the outer bytes are
        // swapped: 0x123456 becomes 0x563412. The top byte of the surface pixel is masked off
        // below.
        const uint32_t want =
            uint32_t((drawn & 0xFF) << 16) | uint32_t(drawn & 0xFF00) | uint32_t((drawn >> 16) & 0xFF);
        if ((shown & 0xFFFFFF) != want) ++differ;
      }
    looks.push_back(dialog->PainterClass()->ClassName());
    EXPECT_EQ(0, differ) << StringToUTF8(looks.back());
  }
  // The names show that each style really used a painter of its own; otherwise the four
  // comparisons might all have tested the same one.
  EXPECT_EQ((std::vector<String>{u"TzqBarCustomizationFormStandardPainter", u"TzqBarCustomizationFormFlatPainter",
                                 u"TzqBarCustomizationFormXPPainter", u"TzqBarCustomizationFormOffice11Painter"}),
            looks);
  EXPECT_TRUE(SaveDialogPicture("bars-customization-focused-command.png"));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(CustomizationPainters, EntriesOfEveryKindInThreeLooks) {
  const char16_t* items[] = {u"NewButton", u"OpenButton", u"RecentSub", u"WindowList",
                             u"Places",    u"NameEdit",   u"SizeCombo", u"SpeedEdit"};
  const TzqBarCustomizationFormPainterClass painters[] = {TzqBarCustomizationFormStandardPainter::Class(),
                                                          TzqBarCustomizationFormFlatPainter::Class(),
                                                          TzqBarCustomizationFormOffice11Painter::Class()};
  constexpr Integer width = 194, height = 22, gap = 6;
  auto bitmap = Canvas(3 * (width + gap), Integer(std::size(items)) * height);
  // Static because the lambda below captures nothing and can still reach it. The loop changes it
  // for each column, and the slot then returns the painter of that column.
  static TzqBarCustomizationFormPainterClass current = nullptr;
  zqBar::CommandsListPainter = [] { return static_cast<const IzqBarCommandsListPainter*>(current); };
  for (Integer column = 0; column < 3; ++column) {
    current = painters[column];
    for (Integer row = 0; row < Integer(std::size(items)); ++row) {
      // One column per painter and one row per item. Column 2, row 0 covers 400 to 594 across and
      // 0 to 22 down, with a gap of 6 between columns.
      const TRect r{column * (width + gap), row * height, column * (width + gap) + width, (row + 1) * height};
      // the first and the edit entries selected, as the list shows them
      Item(items[row])->DrawCommandsListItem(bitmap->Canvas(), r, row == 0 || row == 5);
    }
  }
  // the bar edit item's preview cell: an empty combo box right of its caption cell
  const Integer speedRow = 7 * height + 11;
  bool previewed = false;
  // Row 165 is the middle of the last entry, SpeedEdit, which spans 154 to 176. The scan stays in
  // the first column, the standard look, and starts at 60 to leave out the left part of the entry.
  for (Integer x = 60; x < width && !previewed; ++x) previewed = At(bitmap.get(), x, speedRow) == Rgb(clWindow);
  EXPECT_TRUE(previewed);
  std::vector<uint32_t> pixels;
  for (Integer y = 0; y < bitmap->Height(); ++y)
    for (Integer x = 0; x < bitmap->Width(); ++x) {
      const TColor c = At(bitmap.get(), x, y);
      // The encoder gets pixels with red above blue and full opacity, so the bytes of the TColor
      // are swapped and the alpha byte is set.
      pixels.push_back(0xFF000000u | (uint32_t(c & 0xFF) << 16) | uint32_t(c & 0xFF00) | uint32_t((c >> 16) & 0xFF));
    }
  std::vector<unsigned char> png;
  ASSERT_TRUE(qvGdi::EncodePngPixels(bitmap->Width(), bitmap->Height(), pixels.data(), png, false));
  std::ofstream("bars-commands-list.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

TEST_F(CustomizationPainters, ASelectedComboArrowIsWhiteUnderAWhiteButtonFace) {
  const int index[] = {COLOR_BTNFACE};
  // The old colour is read before the change, since the guard below needs it to restore the system
  // setting.
  const COLORREF oldFace = GetSysColor(COLOR_BTNFACE);
  const COLORREF white[] = {RGB(255, 255, 255)};
  SetSysColors(1, index, white);
  // The scheme has to be refreshed after the system colour changes, both here and when the guard
  // puts the old colour back; otherwise it would go on with the earlier face colour.
  zqOffice11::RefreshColorScheme();
  auto restore = ScopeExit([&] {
    SetSysColors(1, index, &oldFace);
    zqOffice11::RefreshColorScheme();
  });
  ASSERT_TRUE(zqOffice11::IsButtonFaceWhite());
  for (TzqBarCustomizationFormPainterClass painter :
       {TzqBarCustomizationFormFlatPainter::Class(), TzqBarCustomizationFormOffice11Painter::Class()}) {
    const String name = painter->ClassName();
    auto bitmap = Canvas(13, 22);
    painter->DrawComboBoxButton(bitmap->Canvas(), Item(u"SizeCombo"), true, TRect{0, 0, 13, 22});
    // This corner of the area scanned below must not be white, or counting white pixels would say
    // nothing about the arrow.
    ASSERT_NE(Rgb(clWhite), At(bitmap.get(), 3, 4)) << "the selected fill " << StringToUTF8(name);
    Integer whites = 0;
    // Scans 7 by 14 pixels inside the button and away from its edges, so that a light border is
    // not counted as the arrow.
    for (Integer y = 4; y < 18; ++y)
      for (Integer x = 3; x < 10; ++x) whites += At(bitmap.get(), x, y) == Rgb(clWhite) ? 1 : 0;
    EXPECT_GT(whites, 0) << "the arrow " << StringToUTF8(name);
  }
}

TEST_F(CustomizationPainters, CheckableButtonClosesItsMenuWithoutReopeningIt) {
  auto* button = new TCheckableButton(Form);
  button->SetParent(Form);
  button->SetBounds(300, 120, 80, 20);
  button->SetCaption(u"... modify");
  auto* menu = new TzqBarPopupMenu(Form);
  menu->ItemLinks()->Add(Item(u"CutButton"));
  button->SetDropDownMenu(menu);
  Pump();
  // The menu's control is asked for again on each call, as it may not exist before the first
  // opening.
  auto menuOpen = [menu] {
    TzqBarSubMenuControl* control = menu->SubMenuControl();
    return control && control->HandleAllocated() && IsWindowVisible(control->Handle());
  };
  HeldClickOn(button);
  Pump();
  EXPECT_TRUE(button->Down());
  EXPECT_TRUE(menuOpen());
  // The press is handled while the button is down, so the menu can close on the press. The release
  // that follows must then not count as a new request to open it.
  HeldClickOn(button);
  Pump();
  EXPECT_FALSE(button->Down());
  EXPECT_FALSE(menuOpen()) << "the click that closed the menu does not open it again";
  HeldClickOn(button);
  Pump();
  EXPECT_TRUE(button->Down());
  EXPECT_TRUE(menuOpen());
  // The third click left the menu open, so button and menu are put back at rest before the fixture
  // takes the form down. HideAll is called just when the menu has a control.
  button->SetDown(false);
  menu->SubMenuControl() ? menu->SubMenuControl()->HideAll() : void();
  Pump();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace zqBarCustomizationFormTest
