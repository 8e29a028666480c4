// The Customize dialog inside a form designer (a fake one that reports and
// takes a selection): categories inserted, renamed and deleted, commands
// added, moved, cleared and their sub menus edited, through the lists' keys
// and clicks, with the confirmations answered by script.

#include <algorithm>
#include <tuple>

#include "tests/ui/barext/customize/BarDialogTestUtil.h"
#include "framework/ActnList.h"
#include "framework/ComCtrls.h"
#include "framework/ImgList.h"
#include "core/ScopeGuard.h"
#include "framework/StdCtrls.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/barext/customize/zqBarAddGroupItemsEd.h"
#include "ui/barext/customize/zqBarCustForm.h"
#include "ui/barext/customize/zqBarCustomizationDesign.h"
#include "ui/barext/customize/zqBarItemEd.h"
#include "ui/barext/customize/zqBarNameEd.h"
#include "ui/barext/customize/zqBarPopupMenuEd.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/barext/customize/zqBarCustomizationPainters.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"

namespace zqBarCustomizationDesignTest {

// This description brings the categories File (Open, Save, Exit and the sub item File) and Encode
// (Convert, Stop) that the tests start from.
String DesignFormText() { return BarExtForm("CustomizationDesign.dfm"); }

// Opens the Customize dialog on a form in design mode, with Designer recording what the dialog
// selects. Questions are answered from the front of Answers and their texts kept in Boxes, so a
// test fills Answers before the action that asks. An answer left over at the end fails the test.
class DesignTimeCustomization : public TBarDialogTest {
 protected:
  // Stands in for the base set-up, since the units of the dialogs have to be registered between
  // Clear and InitializeUnits. It ends with the dialog open on its items page and the message box
  // script in place.
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarCustForm::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    zqBarNameEd::RegisterUnit();
    zqBarPopupMenuEd::RegisterUnit();
    zqBarItemEd::RegisterUnit();
    zqBarAddGroupItemsEd::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    ShowForm(DesignFormText());
    // Design mode and the designer are both set before Customizing(true), so the dialog opens with
    // them already there.
    Form->SetDesigning(true);
    // A form designer tells its editors when its selection changed.
    Designer.OnSelectionChanged = [] {
      // The dialog is looked up at each change rather than captured, because tests close and
      // reopen it. With no dialog open the change is ignored.
      if (TzqBarCustomCustomizationForm* dialog = zqBarCustomCustomizationForm::CustomizationFormInstance())
        dialog->DesignSelectionChanged(nullptr, nullptr);
    };
    Manager->SetDesigner(&Designer);
    Manager->Customizing(true);
    Pump();
    // A failed ASSERT leaves this function alone, not the set-ups derived from it. They check
    // HasFatalFailure before they use the dialog.
    ASSERT_NE(nullptr, Dialog());
    ShowPage(Dialog()->tsItems);
    // Installed after the dialog is up, and taken away again by the ClearDialogScript call in the
    // base TearDown.
    qvShell::SetDialogScript([this](const qvShell::TDialogRequest& ARequest) {
      Boxes.push_back(ARequest.Text);
      // Masking keeps the button set and the icon for the comparison and leaves other bits, such
      // as the default button, out of it.
      EXPECT_EQ(UINT(MB_OKCANCEL | MB_ICONWARNING), ARequest.Flags & (MB_ICONMASK | MB_TYPEMASK));
      // With no answer queued the box gets Cancel, so an unplanned question deletes nothing, yet
      // its text is still found in Boxes.
      return qvShell::Answer(Answers.empty() ? IDCANCEL : TakeAnswer());
    });
  }
  // Customizing ends and the designer is detached before the base class deletes the form, so the
  // manager no longer points at Designer while it is destroyed. The null checks cover a set-up
  // that stopped before the form was read.
  void TearDown() override {
    if (Manager) {
      Manager->Customizing(false);
      Manager->SetDesigner(nullptr);
    }
    if (Form) Form->SetDesigning(false);
    TBarDialogTest::TearDown();
    // An answer still queued means that a question the test counted on was not asked.
    EXPECT_TRUE(Answers.empty());
  }
  // Answers must not be empty; the script checks that before it calls.
  int TakeAnswer() {
    const int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  // Null when no customization dialog is open or when the open one is of another class.
  static TzqBarCustomizationForm* Dialog() {
    return dynamic_cast<TzqBarCustomizationForm*>(zqBarCustomCustomizationForm::CustomizationFormInstance());
  }
  // The clock counts microseconds, so this moves it on by one second before the messages are
  // handled. Two clicks with a Pump between them are therefore too far apart to join into a double
  // click.
  void Pump() {
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
  }
  // Turns the page by clicking the middle of its tab, so that the change runs through the page
  // control's own mouse handling.
  void ShowPage(TTabSheet* APage) {
    TPageControl* pages = Dialog()->PageControl;
    const TRect tab = pages->TabRect(APage->TabIndex());
    ClickAt(pages->ClientToScreen(TPoint{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2}));
    Pump();
  }
  // The click goes to the screen position of the entry's rectangle, so the entry has to be in
  // view. Ctrl is held around the click alone and is up again before the messages are pumped.
  void ClickEntry(TListBox* AList, Integer AIndex, bool AWithCtrl = false) {
    const TRect r = AList->ItemRect(AIndex);
    if (AWithCtrl) Drv->KeyDown(VK_CONTROL);
    ClickAt(AList->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    if (AWithCtrl) Drv->KeyUp(VK_CONTROL);
    Pump();
  }
  void ClickEntry(TListBox* AList, const String& AText, bool AWithCtrl = false) {
    // The ASSERT returns from this helper, not from the test: the failure is recorded with the
    // text looked for, and the test runs on without the click.
    ASSERT_GE(AList->Items()->IndexOf(AText), 0) << std::string(StringToUTF8(AText));
    ClickEntry(AList, AList->Items()->IndexOf(AText), AWithCtrl);
  }
  // Ctrl goes down before the key and up after it, so the key press is seen with Ctrl held.
  void CtrlKey(Word AKey) {
    Drv->KeyDown(VK_CONTROL);
    Drv->PressKey(uint8_t(AKey));
    Drv->KeyUp(VK_CONTROL);
    Pump();
  }
  // The key goes to the control that has the focus. Tests click into a list first so that the list
  // receives it.
  void Key(Word AKey) {
    Drv->PressKey(uint8_t(AKey));
    Pump();
  }
  static std::vector<String> Entries(TListBox* AList) {
    std::vector<String> result;
    for (Integer i = 0; i < AList->Items()->Count(); ++i) result.push_back(AList->Items()->Strings(i));
    return result;
  }
  // Reads the manager's own categories. Tests compare them with Entries(CategoryList()) to see
  // that model and list agree.
  std::vector<String> Categories() const {
    std::vector<String> result;
    for (Integer i = 0; i < Manager->Categories()->Count(); ++i) result.push_back(Manager->Categories()->Strings(i));
    return result;
  }
  // A click whose press is seen before its release, as a hand gives it.
  void HeldClickOn(TControl* AControl) {
    const TPoint p = CenterOf(AControl);
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(p.X, p.Y);
    Drv->PressButton();
    // The messages are handled with the button still down, so the control acts on the press before
    // there is a release. ClickAt gives both without a pause.
    Pump();
    Drv->ReleaseButton();
    Pump();
  }
  // Clicks the row of a popup menu that shows AItem.
  void ClickMenuRow(TzqBarPopupMenu* AMenu, TzqBarItem* AItem) {
    // This is null unless the menu is open, so the menu has to be dropped before a row can be
    // clicked.
    TzqBarSubMenuControl* menu = AMenu->SubMenuControl();
    ASSERT_NE(nullptr, menu);
    // The row is found by the item its link shows. The click is not pumped here; that is left to
    // the menu's loop or to the caller.
    for (Integer i = 0; i < AMenu->ItemLinks()->Count(); ++i)
      if (AMenu->ItemLinks()->Items(i)->Item() == AItem) {
        const TRect r = AMenu->ItemLinks()->Items(i)->ItemRect();
        ClickAt(menu->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
        return;
      }
    ADD_FAILURE() << "no row for " << StringToUTF8(AItem->Name());
  }
  // Runs the steps one per idle turn while the popup menu's loop waits; a
  // menu still open after them fails the test and is closed.
  void WhileMenuOpen(TzqBarPopupMenu* AMenu, std::vector<std::function<void()>> ASteps) {
    // The handler outlives this call, so it shares ownership of the counter and the steps instead
    // of referring to locals.
    auto next = std::make_shared<size_t>(0);
    auto steps = std::make_shared<std::vector<std::function<void()>>>(std::move(ASteps));
    Drv->SetIdleHandler([this, AMenu, next, steps] {
      // The counter moves on before the step runs. A step that lets the loop turn again therefore
      // reaches the following step and not itself.
      if (*next < steps->size()) {
        (*steps)[(*next)++]();
        return true;
      }
      // Raising the counter past the end makes this report happen once: with two steps it goes
      // from 2 to 3, and later idle turns fall through to false.
      if (*next == steps->size() && AMenu->Visible()) {
        ++*next;
        ADD_FAILURE() << "the popup menu stayed open";
        Drv->PressKey(VK_ESCAPE);
        return true;
      }
      return false;
    });
  }
  TListBox* CategoryList() const { return Dialog()->lbCategories; }
  TListBox* CommandList() const { return Dialog()->lbItems; }
  TzqBarItem* Item(const char16_t* AName) const { return Find<TzqBarItem>(AName); }

  // The manager holds a pointer to it from SetUp until TearDown detaches it.
  TTestBarDesigner Designer;
  // The texts of the questions asked so far, in order. They are not cleared between steps, so
  // tests compare against the running total.
  std::vector<String> Boxes;
  // Results for the coming questions, used from the front, one for each box.
  std::vector<int> Answers;
};

TEST_F(DesignTimeCustomization, InsertPutsANamedCategoryBeforeTheCurrentAndDeleteAsksFirst) {
  // Encode, at index 1, is made current because a new category goes in before the current one.
  ClickEntry(CategoryList(), u"Encode");
  WhileModal<TzqBarNameEd>({
      [&] {
        ASSERT_NE(nullptr, OpenForm<TzqBarNameEd>());
        EXPECT_EQ(u"Insert Category", OpenForm<TzqBarNameEd>()->Caption());
        Drv->TypeText(u"Video");
      },
      [&] { Drv->PressKey(VK_RETURN); },
  });
  // The key is handled inside Pump, and the name dialog's modal loop runs there until the steps
  // have closed it. That is why the steps are set up first.
  Key(VK_INSERT);
  // The steps are used up, but the handler would go on being called in later idle turns.
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ((std::vector<String>{u"File", u"Video", u"Encode"}), Categories());
  EXPECT_EQ((std::vector<String>{u"File", u"Video", u"Encode"}), Entries(CategoryList()));
  // Video took index 1 from Encode, which moved to 2, and the new entry is the current one.
  EXPECT_EQ(1, CategoryList()->ItemIndex());
  // the items follow their category
  EXPECT_EQ(2, Item(u"ConvertButton")->Category());
  EXPECT_TRUE(Entries(CommandList()).empty());
  EXPECT_EQ(CategoryList()->Handle(), GetFocus());

  // Cancel on the question keeps the category
  Key(VK_DELETE);
  // Answers is empty at this point, so the script answered Cancel.
  EXPECT_EQ((std::vector<String>{u"Are you sure you want to delete the 'Video' category?"}), Boxes);
  EXPECT_EQ((std::vector<String>{u"File", u"Video", u"Encode"}), Categories());
  Answers = {IDOK};
  Key(VK_DELETE);
  // The cancelled question and the confirmed one.
  EXPECT_EQ(2u, Boxes.size());
  EXPECT_EQ((std::vector<String>{u"File", u"Encode"}), Categories());
  EXPECT_EQ((std::vector<String>{u"File", u"Encode"}), Entries(CategoryList()));
  // the entry at the same place becomes current, the manager the selection
  EXPECT_EQ(1, CategoryList()->ItemIndex());
  EXPECT_EQ((std::vector<String>{u"Convert", u"Stop"}), Entries(CommandList()));
  EXPECT_EQ((std::vector<TPersistent*>{Manager}), Designer.Selection);
  // With Video gone, Encode's commands go back from category 2 to 1.
  EXPECT_EQ(1, Item(u"ConvertButton")->Category());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, DeletingTheLastCategoryMakesThePreviousCurrentAndTheOnlyOneStays) {
  // commands that the designer keeps make their category stay, without a question
  Designer.AllowDeletion = false;
  ClickEntry(CategoryList(), u"Encode");
  EXPECT_FALSE(Dialog()->CanDeleteCategory());
  Key(VK_DELETE);
  // The refusal comes before the question, so no box appeared.
  EXPECT_TRUE(Boxes.empty());
  Designer.AllowDeletion = true;

  Answers = {IDOK};
  Key(VK_DELETE);
  EXPECT_EQ((std::vector<String>{u"File"}), Categories());
  // Encode was last, at index 1. Nothing follows it to take its place, so the entry before it
  // becomes current.
  EXPECT_EQ(0, CategoryList()->ItemIndex());
  EXPECT_EQ(u"File", CategoryList()->Items()->Strings(CategoryList()->ItemIndex()));
  // the only category cannot go
  EXPECT_FALSE(Dialog()->CanDeleteCategory());
  Key(VK_DELETE);
  // Still the one box from deleting Encode: the second Delete asked nothing.
  EXPECT_EQ(1u, Boxes.size());
  EXPECT_EQ((std::vector<String>{u"File"}), Categories());
}

TEST_F(DesignTimeCustomization, ADraggedCategoryMovesWithItsCommandsAndEmptySpaceChangesNothing) {
  TListBox* list = CategoryList();
  // Messages are pumped after each change of the mouse, so the list sees the press, the start of
  // the drag and the target one after the other. The move of 8 pixels lets the drag begin before
  // the pointer jumps to its target.
  const auto drag = [&](Integer AFrom, const TPoint& ATo) {
    const TRect from = list->ItemRect(AFrom);
    const TPoint start = list->ClientToScreen(TPoint{from.Left + 10, (from.Top + from.Bottom) / 2});
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(start.X, start.Y);
    Pump();
    Drv->PressButton();
    Pump();
    Drv->MoveMouse(start.X, start.Y + 8);
    Pump();
    Drv->MoveMouse(ATo.X, ATo.Y);
    Pump();
    Drv->ReleaseButton();
    Pump();
  };
  const TRect second = list->ItemRect(1);
  // File is dropped on the middle of the second entry and takes that place, so Encode moves up to
  // index 0.
  drag(0, list->ClientToScreen(TPoint{second.Left + 10, (second.Top + second.Bottom) / 2}));
  EXPECT_EQ((std::vector<String>{u"Encode", u"File"}), Categories());
  EXPECT_EQ((std::vector<String>{u"Encode", u"File"}), Entries(list));
  EXPECT_EQ(1, list->ItemIndex());
  // Items refer to their category by index, so the move has to renumber them: Encode's go from 1
  // to 0 and File's from 0 to 1.
  EXPECT_EQ(0, Item(u"ConvertButton")->Category());
  EXPECT_EQ(1, Item(u"OpenButton")->Category());
  EXPECT_EQ((std::vector<String>{u"Open", u"Save", u"Exit", u"File"}), Entries(CommandList()));
  EXPECT_EQ(dmManual, list->DragMode());

  // dropped below the entries, nothing moves
  drag(1, list->ClientToScreen(TPoint{10, list->ClientHeight() - 3}));
  EXPECT_EQ((std::vector<String>{u"Encode", u"File"}), Categories());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, ACommandDraggedOntoACategoryMovesIntoIt) {
  ClickEntry(CategoryList(), u"File");
  const auto centreOf = [](TListBox* AList, Integer AIndex) {
    const TRect r = AList->ItemRect(AIndex);
    return AList->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const TPoint start = centreOf(CommandList(), CommandList()->Items()->IndexOf(u"Open"));
  const TPoint encode = centreOf(CategoryList(), 1);
  // A point in the categories list 3 pixels above its bottom edge, under the last entry.
  const TPoint below = CategoryList()->ClientToScreen(TPoint{10, CategoryList()->ClientHeight() - 3});
  std::vector<Integer> shown;
  // Builds a step for later. P is copied into the inner lambda because the argument may be a
  // temporary that is gone when the step runs.
  const auto move = [&](const TPoint& P) { return [this, P] { Drv->MoveMouse(P.X, P.Y); }; };
  // Notes which category is current after the move made by the step before it.
  const auto note = [&] { shown.push_back(CategoryList()->ItemIndex()); };
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(start.X, start.Y);
  // The dialog class serves merely to satisfy the template. No name dialog opens, so after the
  // last step the handler finds nothing left open and returns false.
  WhileModal<TzqBarNameEd>({move(TPoint{start.X + 12, start.Y + 12}), move(encode), note, move(below), note,
                            move(encode), note, [this] { Drv->ReleaseButton(); }});
  // The press begins the drag, and the steps then play it out in the idle turns, from the first
  // move of 12 pixels to the release.
  Drv->PressButton();
  Pump();
  Drv->SetIdleHandler(nullptr);
  Pump();
  // over a category its entry is current; off the entries the command's own one is again
  EXPECT_EQ((std::vector<Integer>{1, 0, 1}), shown);
  EXPECT_EQ(1, Item(u"OpenButton")->Category());
  // The moved command goes to the end of its new category.
  EXPECT_EQ((std::vector<String>{u"Convert", u"Stop", u"Open"}), Entries(CommandList()));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, TheCategoriesPopupComesWithTheRightButtonAndFromItsModifyButton) {
  TzqBarCustomizationForm* d = Dialog();
  ASSERT_NE(nullptr, d->CategoriesModifyButton);
  ASSERT_NE(nullptr, d->CommandsModifyButton);
  EXPECT_EQ(u"... modify", d->CategoriesModifyButton->Caption());
  // The button stands 5 pixels to the right of its label: a label at 8 with a width of 60 puts it
  // at 73.
  EXPECT_EQ(d->LabelCategories->Left() + d->LabelCategories->Width() + 5, d->CategoriesModifyButton->Left());
  EXPECT_EQ(d->LabelCommands->Left() + d->LabelCommands->Width() + 5, d->CommandsModifyButton->Left());
  EXPECT_EQ(d->CategoriesPopupMenu, d->CategoriesModifyButton->DropDownMenu());
  EXPECT_EQ(d->CommandsPopupMenu, d->CommandsModifyButton->DropDownMenu());
  EXPECT_EQ(u"BarManager1", d->BarManager1->Name());
  EXPECT_EQ(6, d->CategoriesPopupMenu->ItemLinks()->Count());
  EXPECT_EQ(6, d->CommandsPopupMenu->ItemLinks()->Count());

  // a right click on "Encode": its entry becomes current and the popup shows its state
  bool shown = false;
  // Finds the row by its item and clicks its middle; the rectangle is relative to the menu, hence
  // the conversion to screen coordinates.
  const auto clickRow = [&](TzqBarPopupMenu* AMenu, TzqBarItem* AItem) {
    TzqBarSubMenuControl* menu = AMenu->SubMenuControl();
    ASSERT_NE(nullptr, menu);
    for (Integer i = 0; i < AMenu->ItemLinks()->Count(); ++i)
      if (AMenu->ItemLinks()->Items(i)->Item() == AItem) {
        const TRect r = AMenu->ItemLinks()->Items(i)->ItemRect();
        ClickAt(menu->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
      }
  };
  auto step = std::make_shared<Integer>(0);
  // One case for each idle turn: the first looks at the states in the open menu, the second clicks
  // "Visible", and later turns watch that the menu closes. The handler refers to locals of this
  // test, so it is removed before they go out of scope.
  Drv->SetIdleHandler([&, step] {
    switch ((*step)++) {
      case 0:
        shown = d->CategoriesPopupMenu->SubMenuControl() != nullptr;
        EXPECT_TRUE(d->CategoriesInsert->Enabled());
        EXPECT_TRUE(d->CategoriesRename->Enabled());
        EXPECT_TRUE(static_cast<TzqBarButton*>(d->CategoriesVisible)->Down());
        EXPECT_TRUE(d->CategoriesDelete->Enabled());
        EXPECT_EQ(2, static_cast<TzqBarCombo*>(d->CategoriesItemsVisible)->ItemIndex());
        return true;
      case 1: clickRow(d->CategoriesPopupMenu, d->CategoriesVisible); return true;
      // The switch has already raised step, so it is 3 on the first turn here. Turns with 3, 4 and
      // 5 report a menu still open and press Escape, after which the handler gives up.
      default:
        // a menu still open after the steps fails the test and is closed
        if (*step < 6 && d->CategoriesPopupMenu->Visible()) {
          ADD_FAILURE() << "the popup menu stayed open";
          Drv->PressKey(VK_ESCAPE);
          return true;
        }
        return false;
    }
  });
  const TRect encode = CategoryList()->ItemRect(1);
  const TPoint at = CategoryList()->ClientToScreen(TPoint{encode.Left + 10, (encode.Top + encode.Bottom) / 2});
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(at.X, at.Y);
  Drv->Click(at.X, at.Y, mbRight);
  Pump();
  Drv->SetIdleHandler(nullptr);
  Pump();
  // Set in the first idle step, so this also tells that the state checks there were reached with
  // the menu open.
  EXPECT_TRUE(shown);
  EXPECT_EQ(1, CategoryList()->ItemIndex());
  // "Visible" was down: the click hides the category in customization
  EXPECT_FALSE(Manager->GetCategoryVisible(1));
  EXPECT_TRUE(Manager->GetCategoryVisible(0));

  // the commands popup takes its items' states from the actions
  ClickEntry(CategoryList(), u"File");
  ClickEntry(CommandList(), u"Open");
  // Calls the popup's handler directly, which brings the items' states up to date without opening
  // the menu.
  d->CommandsPopupMenuPopup(nullptr);
  EXPECT_TRUE(d->CommandsAdd->Enabled());
  EXPECT_TRUE(d->CommandsDelete->Enabled());
  // Open is the first command, so it can move down but not up, and it is no sub item whose menu
  // could be edited.
  EXPECT_FALSE(d->CommandsMoveUp->Enabled());
  EXPECT_TRUE(d->CommandsMoveDown->Enabled());
  EXPECT_FALSE(d->CommandsSubMenuEditor->Enabled());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, RenameAndAddGoThroughTheNameDialog) {
  ClickEntry(CategoryList(), u"File");
  // End puts the caret behind "File" before the "s" is typed, so the letter is added to the name
  // instead of replacing selected text.
  WhileModal<TzqBarNameEd>({
      [&] {
        EXPECT_EQ(u"Rename Category", OpenForm<TzqBarNameEd>()->Caption());
        EXPECT_EQ(u"File", OpenForm<TzqBarNameEd>()->EName->Text());
        Drv->PressKey(VK_END);
        Drv->TypeText(u"s");
      },
      [&] { Drv->PressKey(VK_RETURN); },
  });
  // The handler is called directly and comes back once the name dialog has closed, so no Pump is
  // needed before the checks.
  Dialog()->CategoriesRenameClick(nullptr);
  EXPECT_EQ((std::vector<String>{u"Files", u"Encode"}), Categories());
  EXPECT_EQ((std::vector<String>{u"Files", u"Encode"}), Entries(CategoryList()));

  WhileModal<TzqBarNameEd>({
      [&] {
        EXPECT_EQ(u"Add Category", OpenForm<TzqBarNameEd>()->Caption());
        Drv->TypeText(u"Player");
      },
      [&] { Drv->PressKey(VK_RETURN); },
  });
  // Add puts the category at the end, at index 2, whereas Insert puts it before the current one.
  Dialog()->CategoriesAddClick(nullptr);
  EXPECT_EQ((std::vector<String>{u"Files", u"Encode", u"Player"}), Categories());
  EXPECT_EQ(2, CategoryList()->ItemIndex());
  EXPECT_TRUE(Entries(CommandList()).empty());
}

TEST_F(DesignTimeCustomization, CommandsAreAddedMovedAsABlockAndClearedAfterAQuestion) {
  ClickEntry(CategoryList(), u"File");
  EXPECT_EQ((std::vector<String>{u"Open", u"Save", u"Exit", u"File"}), Entries(CommandList()));

  // Ctrl+Up packs a selection with a gap one place above its first member
  ClickEntry(CommandList(), u"Save");
  ClickEntry(CommandList(), u"File", true);
  CtrlKey(VK_UP);
  // The selection was Save at 1 and File at 3. The block starts one above Save, at 0, and closes
  // up, so File lands at 1 and the unselected Open and Exit follow in their old order.
  EXPECT_EQ((std::vector<String>{u"Save", u"File", u"Open", u"Exit"}), Entries(CommandList()));

  // Insert opens the add-item dialog on the current category
  WhileModal<TzqBarItemAddEditor>({
      [&] {
        ASSERT_NE(nullptr, OpenForm<TzqBarItemAddEditor>());
        EXPECT_EQ(0, OpenForm<TzqBarItemAddEditor>()->ComboBox2->ItemIndex());
        EXPECT_EQ(u"zqBarButtonDesigned", OpenForm<TzqBarItemAddEditor>()->Edit1->Text());
      },
      [&] { ClickOn(OpenForm<TzqBarItemAddEditor>()->BOk); },
  });
  ClickEntry(CommandList(), u"Open");
  // The dialog starts on category 0, that of File, because File is the current category when
  // Insert is pressed.
  Key(VK_INSERT);
  Drv->SetIdleHandler(nullptr);
  Pump();
  TzqBarItem* added = Item(u"zqBarButtonDesigned");
  ASSERT_NE(nullptr, added);
  EXPECT_EQ(0, added->Category());
  EXPECT_EQ((std::vector<TPersistent*>{added}), Designer.Selection);
  // File's four commands and the new one.
  EXPECT_EQ(5, CommandList()->Items()->Count());

  // a double click shows the command's event handler in the designer
  ClickEntry(CommandList(), u"Exit");
  const TRect exit = CommandList()->ItemRect(CommandList()->Items()->IndexOf(u"Exit"));
  // A double click put together by hand. The first click comes a second after the one before it,
  // and the second press follows after 50 ms at the same place. Calling ClickAt twice would not
  // do, since it advances the clock by a whole second.
  qvClock::Advance(1'000'000);
  ClickAt(CommandList()->ClientToScreen(TPoint{exit.Left + 10, exit.Top + 5}));
  qvClock::Advance(50'000);
  Drv->PressButton();
  Drv->ReleaseButton();
  Pump();
  EXPECT_EQ((std::vector<TComponent*>{Item(u"ExitButton")}), Designer.EventHandlersShown);

  // Clear asks with the category's name; Cancel keeps every command
  Dialog()->aClearItemList->Execute();
  // No answer was queued for this first question, so it was cancelled.
  EXPECT_EQ((std::vector<String>{u"Are you sure you want to delete all commands in the 'File' category?"}), Boxes);
  EXPECT_EQ(5, CommandList()->Items()->Count());
  Answers = {IDOK};
  Dialog()->aClearItemList->Execute();
  Pump();
  EXPECT_TRUE(Entries(CommandList()).empty());
  // Clearing frees the commands themselves, but just those of the current category: Convert in
  // Encode is still there.
  EXPECT_EQ(nullptr, Item(u"OpenButton"));
  EXPECT_NE(nullptr, Item(u"ConvertButton"));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, TheSubMenuEditorOpensOnTheCurrentSubItem) {
  ClickEntry(CategoryList(), u"File");
  ClickEntry(CommandList(), u"File");
  // The editor is not modal: Execute returns with it open, and the dialog's lists can go on being
  // used.
  Dialog()->aSubMenuEditor->Execute();
  Pump();
  ASSERT_NE(nullptr, zqBarPopupMenuEd::SubMenuEditorInstance());
  EXPECT_EQ(Find<TzqBarSubItem>(u"FileMenu")->ItemLinks(), zqBarPopupMenuEd::SubMenuEditorInstance()->ItemLinks());
  // Delete on a command frees it, and the editor goes with the sub item
  ClickEntry(CommandList(), u"File");
  // No answer is queued here, so the command is deleted without the question that a category's
  // deletion asks.
  Key(VK_DELETE);
  Pump();
  EXPECT_EQ(nullptr, Item(u"FileMenu"));
  // The editor was showing the links of the sub item just freed, so it must not stay open.
  EXPECT_EQ(nullptr, zqBarPopupMenuEd::SubMenuEditorInstance());
  EXPECT_EQ((std::vector<String>{u"Open", u"Save", u"Exit"}), Entries(CommandList()));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, TheCommandsPopupOpensWhereTheRightButtonIsReleasedOverTheCommands) {
  TzqBarCustomizationForm* d = Dialog();
  ClickEntry(CategoryList(), u"File");
  ClickEntry(CommandList(), u"Save");
  // Entry 2 is Exit. Save was selected beforehand, so the change made by the right click can be
  // seen.
  const TRect exit = CommandList()->ItemRect(2);
  const TPoint at = CommandList()->ClientToScreen(TPoint{exit.Left + 10, (exit.Top + exit.Bottom) / 2});
  // A position no menu is expected at, so the later comparison fails if the menu did not open.
  TPoint menuAt{-1, -1};
  WhileMenuOpen(d->CommandsPopupMenu, {
                                          [&] {
                                            ASSERT_NE(nullptr, d->CommandsPopupMenu->SubMenuControl());
                                            menuAt = d->CommandsPopupMenu->SubMenuControl()->BoundsRect().TopLeft();
                                            // the entries follow the actions for "Exit" alone
                                            EXPECT_TRUE(d->CommandsMoveUp->Enabled());
                                            EXPECT_TRUE(d->CommandsMoveDown->Enabled());
                                            EXPECT_TRUE(d->CommandsDelete->Enabled());
                                            EXPECT_FALSE(d->CommandsSubMenuEditor->Enabled());
                                          },
                                          [&] { ClickMenuRow(d->CommandsPopupMenu, d->CommandsMoveUp); },
                                      });
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(at.X, at.Y);
  // The popup's loop runs from here on and takes the steps in its idle turns, so the handler is in
  // place before the click.
  Drv->Click(at.X, at.Y, mbRight);
  Pump();
  Drv->SetIdleHandler(nullptr);
  Pump();
  // The menu's top left corner lies exactly at the mouse position.
  EXPECT_EQ(at, menuAt);
  // the right button selected "Exit" alone, and "Move Up" moved it
  EXPECT_EQ((std::vector<String>{u"Open", u"Exit", u"Save", u"File"}), Entries(CommandList()));
  // Had the right click left Save selected, Save would have moved and would be the designer's
  // selection.
  EXPECT_EQ((std::vector<TPersistent*>{Item(u"ExitButton")}), Designer.Selection);
  EXPECT_FALSE(d->CommandsPopupMenu->Visible());
  // moved from elsewhere, the commands list takes the keys
  CategoryList()->SetFocus();
  // Makes sure that the focus really was elsewhere, or the check after the move would prove
  // nothing.
  ASSERT_FALSE(CommandList()->Focused());
  d->aMoveDownItem->Execute();
  EXPECT_EQ((std::vector<String>{u"Open", u"Save", u"Exit", u"File"}), Entries(CommandList()));
  EXPECT_TRUE(CommandList()->Focused());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, TheDesignMenusSpeakInTheDesignedManagersFont) {
  // The designed program's bars in a large font (unscaled, so that the
  // system's menu font leaves it); the dialog keeps its own size.
  Manager->Customizing(false);
  Pump();
  // Scaling is turned off before the height is set, and the value is checked again once the dialog
  // has been reopened.
  Manager->SetScaled(false);
  Manager->Font()->SetHeight(-19);
  // Customizing again opens the dialog anew, so its pointer is fetched after this and not before.
  Manager->Customizing(true);
  Pump();
  TzqBarCustomizationForm* d = Dialog();
  ASSERT_NE(nullptr, d);
  ASSERT_EQ(-19, Manager->Font()->Height());
  // The two heights have to differ, or a menu drawn in the dialog's font would pass the checks
  // below.
  ASSERT_NE(d->Font()->Height(), Manager->Font()->Height());
  ShowPage(d->tsItems);
  ClickEntry(CategoryList(), u"File");
  ClickEntry(CommandList(), u"Open");
  HeldClickOn(d->CommandsModifyButton);
  TzqBarSubMenuControl* menu = d->CommandsPopupMenu->SubMenuControl();
  ASSERT_NE(nullptr, menu);
  // The design menus belong to the dialog's own bar manager, so the designed manager's font has to
  // be carried over to it.
  EXPECT_EQ(Manager->Font()->Height(), d->BarManager1->Font()->Height());
  EXPECT_EQ(Manager->Font()->Name(), d->BarManager1->Font()->Name());
  // The menu's rows are measured in that font.
  EXPECT_EQ(Manager->Font()->Height(), menu->Font()->Height());
  const TRect dialog = d->BoundsRect(), dropped = menu->BoundsRect();
  // The smallest rectangle around dialog and menu, as the menu may reach beyond the dialog: {100,
  // 100, 500, 400} and {450, 380, 600, 520} give {100, 100, 600, 520}.
  const TRect shown{std::min(dialog.Left, dropped.Left), std::min(dialog.Top, dropped.Top),
                    std::max(dialog.Right, dropped.Right), std::max(dialog.Bottom, dropped.Bottom)};
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, shown, {d->Handle(), menu->Handle()}, "bars-customization-menu-font.png"));
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, TheDesignMenusFollowTheManagersStyleAndLookAndFeel) {
  TzqBarCustomizationForm* d = Dialog();
  ASSERT_NE(nullptr, d->BarManager1);
  // The dialog's bar manager takes the style over when the dialog opens.
  EXPECT_EQ(Manager->Style(), d->BarManager1->Style());
  Manager->LookAndFeel()->SetKind(lfOffice11);
  Manager->SetStyle(bmsOffice11);
  // Changes made while the dialog is open arrive at once, with no messages pumped in between.
  EXPECT_EQ(bmsOffice11, d->BarManager1->Style());
  EXPECT_EQ(lfOffice11, d->BarManager1->LookAndFeel()->Kind());
  Manager->SetStyle(bmsFlat);
  EXPECT_EQ(bmsFlat, d->BarManager1->Style());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeCustomization, AModifyButtonDropsItsPopupBelowItselfAndComesUpWhenItCloses) {
  TzqBarCustomizationForm* d = Dialog();
  ClickEntry(CategoryList(), u"File");
  ClickEntry(CommandList(), u"Open");
  // the menu stays open without a loop of its own: the dialog's lists go on working beneath it
  TCheckableButton* modify = d->CommandsModifyButton;
  // The press is pumped before the release, so this also shows that letting the button go does not
  // close the menu again.
  HeldClickOn(modify);
  TzqBarSubMenuControl* menu = d->CommandsPopupMenu->SubMenuControl();
  ASSERT_NE(nullptr, menu);
  EXPECT_TRUE(modify->Down());
  // Client point (0, Height) is the button's lower left corner, where the menu's top left corner
  // has to be.
  EXPECT_EQ(modify->ClientToScreen(TPoint{0, modify->Height()}), menu->BoundsRect().TopLeft());
  const TRect dialog = d->BoundsRect(), dropped = menu->BoundsRect();
  const TRect shown{std::min(dialog.Left, dropped.Left), std::min(dialog.Top, dropped.Top),
                    std::max(dialog.Right, dropped.Right), std::max(dialog.Bottom, dropped.Bottom)};
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, shown, {d->Handle(), menu->Handle()}, "bars-customization-modify.png"));
  EXPECT_FALSE(d->CommandsMoveUp->Enabled());
  EXPECT_TRUE(d->CommandsMoveDown->Enabled());
  ClickMenuRow(d->CommandsPopupMenu, d->CommandsMoveDown);
  // The menu has no loop of its own here, so the click on its row is handled by this Pump.
  Pump();
  EXPECT_FALSE(d->CommandsPopupMenu->Visible());
  EXPECT_FALSE(modify->Down());
  EXPECT_EQ((std::vector<String>{u"Save", u"Open", u"Exit", u"File"}), Entries(CommandList()));

  // the categories' button drops its own menu; a second click on it closes the menu and changes nothing
  TCheckableButton* categories = d->CategoriesModifyButton;
  HeldClickOn(categories);
  EXPECT_NE(nullptr, d->CategoriesPopupMenu->SubMenuControl());
  EXPECT_TRUE(categories->Down());
  // The press finds the menu open. The whole click has to leave it closed, and not close it on the
  // press just to drop it once more.
  HeldClickOn(categories);
  EXPECT_FALSE(d->CategoriesPopupMenu->Visible());
  EXPECT_FALSE(categories->Down());
  EXPECT_EQ((std::vector<String>{u"File", u"Encode"}), Categories());
  EXPECT_TRUE(Errors.empty());
}

// The same dialog turned to its groups page. Groups are made through the manager, and the lists on
// the page are expected to follow.
class DesignTimeGroups : public DesignTimeCustomization {
 protected:
  void SetUp() override {
    DesignTimeCustomization::SetUp();
    // If the base set-up failed there may be no dialog, and the next line uses it.
    if (HasFatalFailure()) return;
    ShowPage(Dialog()->tsGroups);
  }
  TzqBarGroup* NewGroup(const String& AName) {
    TzqBarGroup* group = Manager->CreateGroup();
    group->SetName(AName);
    // Lets the page take in the new group and its name before a test reads the lists.
    Pump();
    return group;
  }
  TListBox* GroupList() const { return Dialog()->lbGroups; }
  TListBox* MemberList() const { return Dialog()->lbGroupItems; }
  TzqBarCustomizationFormGroupsHelper* Groups() const { return Dialog()->GroupsHelper(); }
  // Picks entries of the add-group-items dialog and confirms.
  void PickInAddGroupItems(std::vector<String> AEntries) {
    // Prepares the steps without opening the dialog, so it is called before the action that does.
    // The first entry gets a plain click, which starts a new selection, and later ones a click
    // with Ctrl, which adds to it. {"Open", "Save"} thus gives three steps: click, Ctrl and click,
    // OK.
    std::vector<std::function<void()>> steps;
    bool first = true;
    for (const String& entry : AEntries) {
      // The entry and the flag are copied, because the loop has moved on by the time the step
      // runs.
      steps.push_back([this, entry, first] {
        TfrmAddGroupItems* d = OpenForm<TfrmAddGroupItems>();
        ASSERT_NE(nullptr, d);
        const Integer index = d->lbGroupItems->Items()->IndexOf(entry);
        // A failure ends this step but not the ones after it, so OK is still clicked and the modal
        // loop ends.
        ASSERT_GE(index, 0);
        const TRect r = d->lbGroupItems->ItemRect(index);
        if (!first) Drv->KeyDown(VK_CONTROL);
        ClickAt(d->lbGroupItems->ClientToScreen(TPoint{r.Left + 20, (r.Top + r.Bottom) / 2}));
        if (!first) Drv->KeyUp(VK_CONTROL);
      });
      first = false;
    }
    steps.push_back([this] { ClickOn(OpenForm<TfrmAddGroupItems>()->btnOk); });
    WhileModal<TfrmAddGroupItems>(steps);
  }
};

TEST_F(DesignTimeGroups, InsertAddsAGroupNamedByTheDesignerAndSelectsIt) {
  EXPECT_TRUE(GroupList()->Parent()->Showing());
  // The list is empty; the click is there to give it the focus for Insert.
  ClickOn(GroupList());
  // Cleared so that the later check can tell that Insert set it.
  Manager->SetModified(false);
  Key(VK_INSERT);
  ASSERT_EQ(1, Manager->GroupCount());
  TzqBarGroup* group = Manager->GetGroup(0);
  EXPECT_EQ(u"zqBarGroupDesigned", group->Name());
  EXPECT_EQ((std::vector<TPersistent*>{group}), Designer.Selection);
  EXPECT_EQ((std::vector<String>{u"zqBarGroupDesigned"}), Entries(GroupList()));
  EXPECT_TRUE(GroupList()->Selected(0));
  EXPECT_TRUE(Manager->Modified());
  // Members can be added because the new group is selected.
  EXPECT_TRUE(Groups()->aAddGroupItem->Enabled());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeGroups, MembersAreAddedThroughTheDialogAndRemovedWithoutBeingFreed) {
  TzqBarGroup* players = NewGroup(u"Players");
  players->Add(Item(u"OpenButton"));
  Pump();
  ClickEntry(GroupList(), u"Players");
  // The members' list shows component names, here OpenButton, while the add dialog lists the same
  // command as Open.
  EXPECT_EQ((std::vector<String>{u"OpenButton"}), Entries(MemberList()));
  // a member already there may be picked again: it stays once
  PickInAddGroupItems({u"Open", u"Save"});
  // Gives the members' list the focus, so that Insert adds members and not a group.
  ClickOn(MemberList());
  Key(VK_INSERT);
  Drv->SetIdleHandler(nullptr);
  Pump();
  EXPECT_EQ((std::vector<String>{u"OpenButton", u"SaveButton"}), Entries(MemberList()));
  // The entries picked in the dialog end up selected, including Open, which was a member before.
  EXPECT_EQ(2, Groups()->FSelectedGroupItems.Count());
  EXPECT_TRUE(MemberList()->Selected(0) && MemberList()->Selected(1));

  ClickEntry(MemberList(), u"OpenButton");
  Key(VK_DELETE);
  EXPECT_EQ((std::vector<String>{u"SaveButton"}), Entries(MemberList()));
  EXPECT_EQ(1, players->Count());
  // Delete takes the command out of the group; the command itself lives on in the manager.
  EXPECT_NE(nullptr, Item(u"OpenButton"));
  EXPECT_TRUE(Errors.empty());
}

// The members' list names commands: a rename shows there at once, and a
// command freed leaves it, chosen or not.
TEST_F(DesignTimeGroups, MembersRenamedOrFreedElsewhereShowAtOnce) {
  TzqBarGroup* players = NewGroup(u"Players");
  players->Add(Item(u"OpenButton"));
  players->Add(Item(u"SaveButton"));
  Pump();
  ClickEntry(GroupList(), u"Players");
  // Save is selected so that the deletion below also covers the list of selected members.
  ClickEntry(MemberList(), u"SaveButton");
  ASSERT_EQ(1, Groups()->FSelectedGroupItems.Count());
  Item(u"OpenButton")->SetName(u"OpenFileButton");
  // No messages are pumped after the rename, so the entry has to change within SetName. The
  // selection of the other entry survives it.
  EXPECT_EQ((std::vector<String>{u"OpenFileButton", u"SaveButton"}), Entries(MemberList()));
  EXPECT_TRUE(MemberList()->Selected(1));
  delete Item(u"SaveButton");
  Pump();
  EXPECT_EQ((std::vector<String>{u"OpenFileButton"}), Entries(MemberList()));
  // The freed command must leave the selected members as well, or the page would keep a pointer to
  // a deleted object.
  EXPECT_EQ(0, Groups()->FSelectedGroupItems.Count());
  // Draws the remaining rows once more, with the freed command gone.
  MemberList()->Repaint();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeGroups, AGroupThatWouldContainItselfIsRefusedAndTheManagerIsModifiedAllTheSame) {
  TzqBarGroup* spare = NewGroup(u"Spare");
  TzqBarGroup* outer = NewGroup(u"Outer");
  TzqBarGroup* inner = NewGroup(u"Inner");
  // Outer contains Inner, so adding Outer to Inner would close a circle.
  outer->Add(inner);
  Pump();
  ClickEntry(GroupList(), u"Inner");
  Manager->SetModified(false);
  // the dialog lists the groups first: Spare goes in, Outer fails, Open is not reached
  PickInAddGroupItems({u"Spare", u"Outer", u"Open"});
  ClickOn(MemberList());
  Key(VK_INSERT);
  Drv->SetIdleHandler(nullptr);
  Pump();
  // The exception ends the adding and reaches Application's OnException, which stores its text in
  // Errors.
  ASSERT_EQ(1u, Errors.size());
  EXPECT_EQ("You cannot create recursive groups", Errors[0]);
  Errors.clear();
  // the member before the failing one stays
  ASSERT_EQ(1, inner->Count());
  EXPECT_EQ(spare, inner->GetItem(0));
  EXPECT_EQ(-1, inner->IndexOf(outer));
  // Spare was added before the exception, so the manager has changed although the run did not
  // finish.
  EXPECT_TRUE(Manager->Modified());
  EXPECT_EQ((std::vector<String>{u"Spare"}), Entries(MemberList()));
}

TEST_F(DesignTimeGroups, TheToolBarButtonsRunTheGroupActionsAndFollowTheirState) {
  TzqBarCustomizationForm* d = Dialog();
  TzqBarCustomizationFormGroupsHelper* g = Groups();
  // Button, action and image index. The two tool bars share the same four images, which is why 0
  // to 3 appear twice.
  const std::tuple<TToolButton*, TAction*, Integer> bindings[] = {{d->tbAddGroup, g->aAddGroup, 0},
                                                                  {d->tbDeleteGroup, g->aDeleteGroup, 1},
                                                                  {d->tbMoveUpGroup, g->aMoveUpGroup, 2},
                                                                  {d->tbMoveDownGroup, g->aMoveDownGroup, 3},
                                                                  {d->tbAddGroupItem, g->aAddGroupItem, 0},
                                                                  {d->tbDeleteGroupItem, g->aDeleteGroupItem, 1},
                                                                  {d->tbMoveUpGroupItem, g->aMoveUpGroupItem, 2},
                                                                  {d->tbMoveDownGroupItem, g->aMoveDownGroupItem, 3}};
  for (const auto& [button, action, image] : bindings) {
    EXPECT_EQ(action, button->Action()) << StringToUTF8(button->Name());
    EXPECT_EQ(image, button->ImageIndex()) << StringToUTF8(button->Name());
    EXPECT_TRUE(button->Showing()) << StringToUTF8(button->Name());
  }
  EXPECT_EQ(4, d->imgGroups->Count());
  EXPECT_EQ(d->imgGroups, g->alGroupCustomize->Images());
  EXPECT_EQ(u"Add Group (Ins)", d->tbAddGroup->Hint());
  EXPECT_EQ(u"Delete Group (Del)", d->tbDeleteGroup->Hint());
  // A gap of 8 pixels parts the move buttons from the others: Delete at 23 with a width of 23 puts
  // Move Up at 54.
  EXPECT_EQ(d->tbDeleteGroup->Left() + d->tbDeleteGroup->Width() + 8, d->tbMoveUpGroup->Left());

  // Add Group: a group named by the designer becomes the selection
  Manager->SetModified(false);
  ClickOn(d->tbAddGroup);
  Pump();
  ASSERT_EQ(1, Manager->GroupCount());
  TzqBarGroup* added = Manager->GetGroup(0);
  EXPECT_EQ(u"zqBarGroupDesigned", added->Name());
  EXPECT_EQ((std::vector<TPersistent*>{added}), Designer.Selection);
  EXPECT_TRUE(Manager->Modified());
  // A single group is both first and last, so neither move is possible.
  EXPECT_FALSE(d->tbMoveUpGroup->Enabled());
  EXPECT_FALSE(d->tbMoveDownGroup->Enabled());
  EXPECT_TRUE(d->tbDeleteGroup->Enabled());

  // the move buttons follow the selection's place; a disabled one does nothing
  TzqBarGroup* players = NewGroup(u"Players");
  NewGroup(u"Encoders");
  ClickEntry(GroupList(), u"zqBarGroupDesigned");
  EXPECT_FALSE(d->tbMoveUpGroup->Enabled());
  EXPECT_TRUE(d->tbMoveDownGroup->Enabled());
  ClickOn(d->tbMoveUpGroup);
  Pump();
  EXPECT_EQ((std::vector<String>{u"zqBarGroupDesigned", u"Players", u"Encoders"}), Entries(GroupList()));
  ClickOn(d->tbMoveDownGroup);
  Pump();
  EXPECT_EQ((std::vector<String>{u"Players", u"zqBarGroupDesigned", u"Encoders"}), Entries(GroupList()));
  EXPECT_EQ(added, Manager->GetGroup(1));
  // At the middle of three both moves are open.
  EXPECT_TRUE(d->tbMoveUpGroup->Enabled());
  EXPECT_TRUE(d->tbMoveDownGroup->Enabled());
  ClickEntry(GroupList(), u"Encoders");
  EXPECT_TRUE(d->tbMoveUpGroup->Enabled());
  EXPECT_FALSE(d->tbMoveDownGroup->Enabled());

  // the Items bar works on the members of the selected group
  players->Add(Item(u"OpenButton"));
  players->Add(Item(u"SaveButton"));
  ClickEntry(GroupList(), u"Players");
  EXPECT_EQ((std::vector<String>{u"OpenButton", u"SaveButton"}), Entries(MemberList()));
  EXPECT_TRUE(d->tbAddGroupItem->Enabled());
  // A group is selected but none of its members, so adding is possible while deleting and moving
  // are not.
  EXPECT_FALSE(d->tbDeleteGroupItem->Enabled());
  EXPECT_FALSE(d->tbMoveUpGroupItem->Enabled());
  EXPECT_FALSE(d->tbMoveDownGroupItem->Enabled());
  ClickEntry(MemberList(), u"OpenButton");
  EXPECT_TRUE(d->tbDeleteGroupItem->Enabled());
  EXPECT_FALSE(d->tbMoveUpGroupItem->Enabled());
  EXPECT_TRUE(d->tbMoveDownGroupItem->Enabled());
  ClickOn(d->tbMoveDownGroupItem);
  Pump();
  EXPECT_EQ((std::vector<String>{u"SaveButton", u"OpenButton"}), Entries(MemberList()));
  EXPECT_EQ(Item(u"OpenButton"), players->GetItem(1));
  // The moved member stays selected at its new place. It is now the last one, so further moves can
  // go up and not down.
  EXPECT_TRUE(MemberList()->Selected(1));
  EXPECT_TRUE(d->tbMoveUpGroupItem->Enabled());
  EXPECT_FALSE(d->tbMoveDownGroupItem->Enabled());
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, d->BoundsRect(), {d->Handle()}, "bars-customization-groups.png"));

  ClickOn(d->tbDeleteGroupItem);
  Pump();
  EXPECT_EQ((std::vector<String>{u"SaveButton"}), Entries(MemberList()));
  EXPECT_NE(nullptr, Item(u"OpenButton"));
  PickInAddGroupItems({u"Exit"});
  // The dialog opens from this click, and the steps prepared above pick Exit and confirm.
  ClickOn(d->tbAddGroupItem);
  Pump();
  Drv->SetIdleHandler(nullptr);
  Pump();
  EXPECT_EQ((std::vector<String>{u"SaveButton", u"ExitButton"}), Entries(MemberList()));

  // Delete Group frees the selected group
  ClickEntry(GroupList(), u"Encoders");
  ClickOn(d->tbDeleteGroup);
  Pump();
  EXPECT_EQ((std::vector<String>{u"Players", u"zqBarGroupDesigned"}), Entries(GroupList()));
  EXPECT_EQ(2, Manager->GroupCount());
  EXPECT_TRUE(Errors.empty());
}

// The same dialog turned to the page that lists the commands of all categories together.
class DesignTimeAllCommands : public DesignTimeCustomization {
 protected:
  void SetUp() override {
    DesignTimeCustomization::SetUp();
    // As for the groups page, the dialog may not exist after a failed base set-up.
    if (HasFatalFailure()) return;
    ShowPage(Dialog()->tsCommands);
  }
  TListBox* AllCommands() const { return Dialog()->LAllCommands; }
  // Takes the names from the commands behind the entries and not from the entries' texts.
  std::vector<String> Names() const {
    std::vector<String> names;
    for (Integer i = 0; i < AllCommands()->Items()->Count(); ++i)
      names.push_back(Dialog()->GetAllCommandList(i)->Name());
    return names;
  }
  // The screen's colour at a client point of the all-commands list.
  TColor ListPixel(Integer AX, Integer AY) const {
    const TPoint p = AllCommands()->ClientToScreen(TPoint{AX, AY});
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Dialog()->Handle());
    // The list is drawn on the dialog's surface, stored row after row from the window's corner. A
    // point 20 pixels right of that corner and 3 below it, on a surface 500 wide, has index 3 *
    // 500 + 20 = 1520.
    const uint32_t rgb = s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)];
    // Red and blue change places on the way to a TColor, so 0x112233 becomes 0x332211.
    return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
  }
};

TEST_F(DesignTimeAllCommands, ListsCommandsThatMayHaveAShortcutInFourMeasuredColumns) {
  // a sub item has no shortcut to offer
  EXPECT_EQ((std::vector<String>{u"OpenButton", u"SaveButton", u"ExitButton", u"ConvertButton", u"StopButton"}),
            Names());
  EXPECT_EQ(16, AllCommands()->ItemHeight());
  // The columns count from 0: component name, caption, number of links and shortcut.
  EXPECT_EQ(u"1 link(s)", TzqBarCustomizationFormAllCommandsHelper::ColumnText(Item(u"ConvertButton"), 2));
  EXPECT_EQ(u"Ctrl+O", TzqBarCustomizationFormAllCommandsHelper::ColumnText(Item(u"OpenButton"), 3));
  TCanvas* canvas = AllCommands()->Canvas();
  // Without the list's font on the canvas the widths measured here could not match the helper's.
  canvas->Font()->Assign(AllCommands()->Font());
  const TzqBarCustomizationFormAllCommandsHelper* helper = Dialog()->AllCommandsHelper();
  EXPECT_EQ(canvas->TextWidth(u"ConvertButton"), helper->ColumnWidth(0));
  EXPECT_EQ(canvas->TextWidth(u"Convert"), helper->ColumnWidth(1));
  EXPECT_EQ(canvas->TextWidth(u"Ctrl+O"), helper->ColumnWidth(3));
  // the separating lines, 10 pixels past each column's widest text, run on below the last entry
  const Integer below = AllCommands()->ItemRect(4).Bottom + 10;
  // Adds up the columns so far. Widths of 80, 45 and 40 put the lines at 90, 145 and 195; the
  // fourth column has no line after it.
  Integer x = 0;
  for (Integer column = 0; column < 3; ++column) {
    x += helper->ColumnWidth(column) + 10;
    EXPECT_EQ(ColorToRGB(clWindowText), ColorToRGB(ListPixel(x, below))) << column;
    // The next pixel is background again, so the line is one pixel wide.
    EXPECT_EQ(ColorToRGB(clWindow), ColorToRGB(ListPixel(x + 1, below))) << column;
  }
  ClickEntry(AllCommands(), 3);
  EXPECT_EQ((std::vector<TPersistent*>{Item(u"ConvertButton")}), Designer.Selection);
  // a selection made in the designer shows in the list
  Manager->SelectInDesigner(Item(u"SaveButton"), soExclusive);
  EXPECT_TRUE(AllCommands()->Selected(1));
  EXPECT_FALSE(AllCommands()->Selected(3));
  Manager->SelectInDesigner(Item(u"ConvertButton"), soExclusive);
  EXPECT_TRUE(
      qvTest::SaveScreenToPng(*Drv, Dialog()->BoundsRect(), {Dialog()->Handle()}, "bars-customization-design.png"));

  // unchecked, every command with a category is listed
  ClickOn(Dialog()->CBShowCommandsWithShortCut);
  Pump();
  // The five commands from before and the sub item FileMenu.
  EXPECT_EQ(6, AllCommands()->Items()->Count());
  EXPECT_NE(Names().end(), std::find(Names().begin(), Names().end(), u"FileMenu"));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DesignTimeAllCommands, LinksAddedElsewhereRefreshTheListOncePerBurst) {
  Integer refills = 0;
  const TWndMethod inner = AllCommands()->WindowProc();
  // Counts the refill messages on their way and passes each message on, so the list works as
  // before.
  AllCommands()->SetWindowProc([&refills, inner](TMessage& Message) {
    if (Message.Msg == zqBarCustomCustomizationForm::WM_LISTREFRESH && Message.WParam == 0) ++refills;
    inner(Message);
  });
  TzqBarItemLinks* tools = Manager->BarByCaption(u"Tools")->ItemLinks();
  tools->Add(Item(u"StopButton"));
  tools->Add(Item(u"StopButton"));
  tools->Add(Item(u"OpenButton"));
  // Adding a link just posts a request; the list is not refilled until messages are handled.
  EXPECT_EQ(0, refills);
  Pump();
  // Three links were added, yet one refill serves them together.
  EXPECT_EQ(1, refills);
  EXPECT_EQ(u"2 link(s)", TzqBarCustomizationFormAllCommandsHelper::ColumnText(Item(u"StopButton"), 2));
  // Delete frees the selected commands
  ClickEntry(AllCommands(), 4);
  Key(VK_DELETE);
  Pump();
  EXPECT_EQ(nullptr, Item(u"StopButton"));
  EXPECT_EQ((std::vector<String>{u"OpenButton", u"SaveButton", u"ExitButton", u"ConvertButton"}), Names());
  // The counting procedure refers to a local of this test, so it is taken out before the test
  // ends.
  AllCommands()->SetWindowProc(inner);
  EXPECT_TRUE(Errors.empty());
}

// The page listens to the manager's link events through the manager's own
// handlers: those of the designed form keep running and come back after it.
TEST_F(DesignTimeAllCommands, TheManagersOwnLinkHandlersKeepRunningAndComeBack) {
  // The dialog is closed first, so that the form's handlers are in place before the page adds its
  // own.
  Manager->Customizing(false);
  Pump();
  Integer added = 0, changed = 0, deleted = 0;
  Manager->SetOnItemLinkAdd([&added](TzqBarManager*, TzqBarItemLink*) { ++added; });
  Manager->SetOnItemLinkChange([&changed](TzqBarManager*, TzqBarItemLink*) { ++changed; });
  Manager->SetOnItemLinkDelete([&deleted](TzqBarManager*, TzqBarItemLink*) { ++deleted; });
  // The handlers refer to the counters above. Clearing them on scope exit also covers an ASSERT
  // that leaves the test early.
  auto clear = ScopeExit([this] {
    Manager->SetOnItemLinkAdd(nullptr);
    Manager->SetOnItemLinkChange(nullptr);
    Manager->SetOnItemLinkDelete(nullptr);
  });
  Manager->Customizing(true);
  Pump();
  ASSERT_NE(nullptr, Dialog());
  ShowPage(Dialog()->tsCommands);
  Integer refills = 0;
  const TWndMethod inner = AllCommands()->WindowProc();
  AllCommands()->SetWindowProc([&refills, inner](TMessage& Message) {
    if (Message.Msg == zqBarCustomCustomizationForm::WM_LISTREFRESH && Message.WParam == 0) ++refills;
    inner(Message);
  });
  TzqBarItemLinks* tools = Manager->BarByCaption(u"Tools")->ItemLinks();
  TzqBarItemLink* link = tools->Add(Item(u"StopButton"));
  // Calls whichever handler is set now, which must pass the event on to the form's own for the
  // count to rise.
  Manager->OnItemLinkChange()(Manager, link);
  delete link;
  tools->Add(Item(u"StopButton"));
  Pump();
  EXPECT_EQ(2, added);
  EXPECT_EQ(1, changed);
  EXPECT_EQ(1, deleted);
  // Two links added, one changed and one deleted make four events, and one refill covers them.
  EXPECT_EQ(1, refills);
  // Taken out while the dialog still exists, because the next step closes it.
  AllCommands()->SetWindowProc(inner);

  Manager->Customizing(false);
  Pump();
  link = tools->Add(Item(u"OpenButton"));
  Manager->OnItemLinkChange()(Manager, link);
  delete link;
  // One more of each event raises each count by one, from 2, 1 and 1 to 3, 2 and 2. The form's
  // handlers are back and run once per event.
  EXPECT_EQ(3, added);
  EXPECT_EQ(2, changed);
  EXPECT_EQ(2, deleted);
  EXPECT_TRUE(Errors.empty());
}

}  // namespace zqBarCustomizationDesignTest
