/*
 * Checks the contract of bar items through their public calls: how captions, hints and categories
 * are set, what an attached action supplies, what goes into the form data, and who is told when
 * something changes or is freed. The fixture builds a manager on the inherited Form and one plain
 * item, and the tests add buttons, sub-items, bars and menus as they need them. Tests about
 * painting show the form, run the message loop until the window has nothing left to paint, make
 * one change and then ask Windows for a new update region. Tests about lifetime delete one object
 * and look at the pointers that others held to it.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/ScopeGuard.h"
#include "framework/ActnList.h"
#include "ui/foundation/cxStyles.h"

namespace {

// A form whose sub-item draws its menu's side bar with one of its methods.
class TSideBarForm : public TForm {
  QV_CLASS(TSideBarForm, TForm)
 public:
  using TForm::TForm;
  // Leaves the canvas parameter unnamed and unused, which is what lets the test below pass a null
  // canvas.
  void PaintSideBar(TObject* Sender, TCanvas*, const TRect& R) {
    PaintedBy = Sender;
    Painted = R;
  }
  // Stays null until the handler runs, so comparing it with the sub-item also proves that the
  // event arrived.
  TObject* PaintedBy = nullptr;
  TRect Painted{};
};

}  // namespace

namespace {
// The form text binds OnPaintBar by the name PaintSideBar, so the method has to be listed here to
// be found when the form is read.
const TMethodEntry SideBarFormMethods[] = {QV_METHOD(TSideBarForm, PaintSideBar)};
}  // namespace
QV_CLASS_IMPL_METHODS(TSideBarForm, TForm, SideBarFormMethods)

namespace {

// Records calls in the order they happen, with a different word for each of its two handlers, so
// one comparison checks both which handler ran and when. Events are bound to the log's address, so
// it must be alive whenever an item is clicked.
struct TItemsClickLog {
  std::vector<std::string> Calls;
  void Item(TObject*) { Calls.push_back("OnClick"); }
  void Execute(TObject*) { Calls.push_back("action"); }
};

class BarItems : public TBarsTest {
 protected:
  // The base class goes first because the manager is built on Form.
  void SetUp() override {
    TBarsTest::SetUp();
    Manager = new TzqBarManager(Form);
    Item = Manager->AddItem(TzqBarItem::StaticClass());
  }
  // An action whose every value differs from an item's default.
  TAction* NewConvertAction() {
    auto* action = new TAction(Form);
    action->SetCaption(u"&Convert");
    action->SetHint(u"Converts the queue");
    action->SetEnabled(false);
    action->SetHelpContext(7);
    action->SetImageIndex(3);
    action->SetShortCut(0x4000 | 'K');
    action->SetVisible(false);
    return action;
  }
  // Owned by Form: a test that deletes the form or the manager takes Item with it and must not use
  // these pointers afterwards.
  TzqBarManager* Manager = nullptr;
  TzqBarItem* Item = nullptr;
};

// The part of the hint before '|' is compared with the caption stripped of '&' and the trailing
// dots. If they match, that part is replaced and the rest is kept: "Open|Opens a file" under
// "Open" becomes "Close|Opens a file" under "Close". "Other|long" does not match and stays whole.
// Empty caption and empty hint also match, so the first caption of a new item fills its hint.
TEST_F(BarItems, TheHintFollowsTheCaptionWhileItWasTheCaptionsHint) {
  struct TCase {
    const char16_t *Caption, *Hint, *NewCaption, *ExpectedHint;
  } cases[] = {
      {u"", u"", u"&Save...", u"Save"},
      {u"Open", u"Open|Opens a file", u"Close", u"Close|Opens a file"},
      {u"&Open", u"Open", u"E&xit", u"Exit"},
      {u"Open", u"Something else", u"Close", u"Something else"},
      {u"Open", u"Other|long", u"Close", u"Other|long"},
      {u"Save...", u"Save", u"Save", u"Save"},
  };
  for (const TCase& c : cases) {
    // Narrows one char16_t to one char, which is enough because the captions here are plain ASCII.
    SCOPED_TRACE(std::string(c.NewCaption, c.NewCaption + std::char_traits<char16_t>::length(c.NewCaption)));
    TzqBarItem* item = Manager->AddItem(TzqBarItem::StaticClass());
    item->SetCaption(c.Caption);
    // Comes after the caption because setting the caption on a new item fills the hint too; the
    // other order could overwrite the case's hint.
    item->SetHint(c.Hint);
    item->SetCaption(c.NewCaption);
    EXPECT_EQ(String(c.ExpectedHint), item->Hint());
    EXPECT_EQ(String(c.NewCaption), item->Caption());
  }
}

// ActionChange is called directly so that its flag can be chosen. With the flag set, only values
// still at their default are replaced; without it all the values checked here are. The filled item
// therefore keeps "Mine" in the second case and gets "&Convert" in the third.
TEST_F(BarItems, ActionValuesFillOnlyDefaultsWhenCheckingDefaults) {
  TAction* action = NewConvertAction();
  TItemsClickLog handlers;
  TNotifyEvent execute(&handlers, &TItemsClickLog::Execute);
  action->SetOnExecute(execute);

  struct TCase {
    const char* Name;
    bool Filled;  // the item had its own values before
    bool CheckDefaults;
  } cases[] = {{"empty, checking", false, true}, {"filled, checking", true, true}, {"filled, always", true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TzqBarItem* item = Manager->AddItem(TzqBarItem::StaticClass());
    // Bound to the same object as the action's handler but to another method, so IsSameMethod has
    // to compare the method as well.
    TNotifyEvent own(&handlers, &TItemsClickLog::Item);
    if (c.Filled) {
      item->SetCaption(u"Mine");
      item->SetHint(u"My hint");
      item->SetHelpContext(2);
      item->SetImageIndex(1);
      item->SetShortCut(0x4000 | 'M');
      item->SetVisible(ivInCustomizing);
      item->SetOnClick(own);
    }
    item->ActionChange(action, c.CheckDefaults);
    // False only for the filled item that is checked for defaults, the one case in which its own
    // values survive.
    bool take = !c.Filled || !c.CheckDefaults;
    EXPECT_EQ(take ? u"&Convert" : u"Mine", item->Caption());
    // The caption comes from the action without dragging the hint along.
    EXPECT_EQ(take ? u"Converts the queue" : u"My hint", item->Hint());
    EXPECT_FALSE(item->Enabled());  // an enabled item counts as holding the default
    EXPECT_EQ(take ? 7 : 2, item->HelpContext());
    EXPECT_EQ(take ? 3 : 1, item->ImageIndex());
    EXPECT_EQ(take ? (0x4000 | 'K') : (0x4000 | 'M'), item->ShortCut());
    // An action knows only visible or not; its false arrives at the item as ivNever.
    EXPECT_EQ(take ? ivNever : ivInCustomizing, item->Visible());
    EXPECT_TRUE(IsSameMethod(item->OnClick(), take ? execute : own));
  }
}

TEST_F(BarItems, SettersIgnoreOrClampInvalidValues) {
  // Three lines make 0 to 2 the valid categories, so both 5 and -1 below are out of range and
  // leave the 1 in place.
  Manager->Categories()->SetText(u"A\nB\nC\n");
  Item->SetCategory(1);
  Item->SetCategory(5);
  EXPECT_EQ(1, Item->Category());
  Item->SetCategory(-1);
  EXPECT_EQ(1, Item->Category());
  // A negative merge order reads back as 0, whereas the negative width below is dropped and leaves
  // the 40 set before it.
  Item->SetMergeOrder(-3);
  EXPECT_EQ(0, Item->MergeOrder());
  Item->SetWidth(40);
  Item->SetWidth(-1);
  EXPECT_EQ(40, Item->Width());
  // The item has been placed nowhere, so even index 0 lies past the end of its links, and the
  // answer is null.
  EXPECT_EQ(nullptr, Item->GetLinks(0));
  EXPECT_EQ(nullptr, Item->GetLinks(-1));
}

// A new category moves the item in the manager's list next to the last item
// already in that category, so that a category's items stand together.
TEST_F(BarItems, ANewCategoryMovesTheItemNextToThatCategorysLastItem) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Categories;  // of the items, in list order
    // Moving is an index into Categories. In the first case item 0 goes to category 1, whose last
    // item is 3, so it lands behind it: 1, 2, 3, 0. In the second, item 2 goes to the category
    // held by item 0 alone and lands right behind that: 0, 2, 1. In the third nobody is in
    // category 2, so nothing moves.
    Integer Moving, Target;
    std::vector<Integer> Order;  // the items afterwards, by their first positions
  } cases[] = {
      {"the category's last item lies after it", {0, 1, 0, 1}, 0, 1, {1, 2, 3, 0}},
      {"the category's last item lies before it", {1, 0, 0}, 2, 1, {0, 2, 1}},
      {"an empty category keeps the position", {0, 0, 0}, 0, 2, {0, 1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A form and manager of its own for each case keep the fixture's item and earlier cases out of
    // the list being compared.
    auto* form = new TForm(nullptr);
    // Set up before the assertion below, which leaves the test on failure and would otherwise leak
    // the form with its manager.
    auto free = ScopeExit([&] { delete form; });
    auto* manager = new TzqBarManager(form);
    manager->Categories()->SetText(u"A\nB\nC\n");
    std::vector<TzqBarItem*> items;
    for (Integer category : c.Categories) {
      items.push_back(manager->AddItem(TzqBarItem::StaticClass()));
      items.back()->SetCategory(category);
    }
    // Setting the categories above grouped the items already: put them back
    // into the order of the case.
    for (Integer i = 0; i < Integer(items.size()); ++i) items[size_t(i)]->SetIndex(i);
    ASSERT_EQ(manager->GetItem(0), items[0]);
    items[size_t(c.Moving)]->SetCategory(c.Target);
    EXPECT_EQ(c.Target, items[size_t(c.Moving)]->Category());
    // Translates the manager's list back into the indexes of the case, so that the orders can be
    // compared as plain numbers.
    std::vector<Integer> order;
    for (Integer i = 0; i < manager->ItemCount(); ++i)
      order.push_back(Integer(std::find(items.begin(), items.end(), manager->GetItem(i)) - items.begin()));
    EXPECT_EQ(c.Order, order);
  }
}

// The text has a single category, so 5 is out of range. The setter would ignore it on a finished
// item, but while the form is being read the value is kept as it stands.
TEST_F(BarItems, CategoryReadWhileLoadingIsStoredUnchecked) {
  const char16_t* text =
      u"object Form: TForm\n"
      u"  object Manager: TzqBarManager\n"
      u"    Categories.Strings = (\n"
      u"      'Default')\n"
      u"    object Far: TzqBarItem\n"
      u"      Category = 5\n"
      u"      Visible = ivAlways\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  delete Form;
  Form = nullptr;
  // The reader finds classes by name, so the item's class has to be registered before the text is
  // read. The guard takes it out again, even if an assertion ends the test early.
  RegisterClass(TzqBarItem::StaticClass());
  auto unregister = ScopeExit([] { UnRegisterClass(TzqBarItem::StaticClass()); });
  auto* form = static_cast<TForm*>(ReadComponentFromText(text, new TForm(nullptr)));
  // Puts the loaded form in the place of the fixture's deleted one. Manager and Item went with the
  // old form and are not used from here on.
  Form = form;
  auto* far = static_cast<TzqBarItem*>(form->FindComponent(u"Far"));
  ASSERT_NE(nullptr, far);
  EXPECT_EQ(5, far->Category());
}

// A colour change is reported as sckDrawing and a font change as sckStructure. The data listens to
// a style as long as at least one slot holds it, and stops when the last one lets go.
TEST_F(BarItems, AStyleInTwoSlotsIsListenedToOnce) {
  // Declared before the data, so it is destroyed after it.
  TcxStyle style(nullptr);
  TzqBarItemStylesData data(nullptr, 2);
  std::vector<TzqBarItemStyleChangeKind> changes;
  data.OnChange = [&](TzqBarItemStyleChangeKind k) { changes.push_back(k); };
  data.SetStyle(0, &style);
  data.SetStyle(1, &style);
  style.SetColor(clRed);
  // One report for the two slots holding it.
  EXPECT_EQ(std::vector<TzqBarItemStyleChangeKind>{sckDrawing}, changes);
  data.SetStyle(0, nullptr);
  // Drops whatever emptying slot 0 reported, so that only the font change is counted. Slot 1 still
  // holds the style, which is why that change must come through.
  changes.clear();
  style.Font()->SetHeight(-20);
  EXPECT_EQ(std::vector<TzqBarItemStyleChangeKind>{sckStructure}, changes);
  data.SetStyle(1, nullptr);
  changes.clear();
  style.SetColor(clBlue);
  EXPECT_TRUE(changes.empty());
}

TEST_F(BarItems, AStyleThatGoesLeavesEverySlot) {
  auto* style = new TcxStyle(nullptr);
  Item->SetStyle(style);
  EXPECT_EQ(style, Item->Style());
  // The item is not told by the test; it has to learn of the deletion from the style itself, or it
  // would keep a dangling pointer.
  delete style;
  EXPECT_EQ(nullptr, Item->Style());
}

TEST_F(BarItems, DirectClickFiresOnClickItemThenTheCommand) {
  TItemsClickLog log;
  // A click that names another item is logged as "?", so the comparisons fail on a wrong sender
  // too.
  Manager->SetOnClickItem([&](TzqBarManager*, TzqBarItem* i) { log.Calls.push_back(i == Item ? "OnClickItem" : "?"); });
  Item->SetOnClick(TNotifyEvent(&log, &TItemsClickLog::Item));
  Item->Click();
  EXPECT_EQ((std::vector<std::string>{"OnClickItem", "OnClick"}), log.Calls);

  // An OnClick that is the action's OnExecute runs the action.
  log.Calls.clear();
  auto* action = new TAction(Form);
  action->SetOnExecute(TNotifyEvent(&log, &TItemsClickLog::Execute));
  // Replaces the OnClick set above with the action's handler. The expected log holds "action"
  // once, so the command must not run both as the item's event and through the action.
  Item->SetAction(action);
  EXPECT_TRUE(IsSameMethod(Item->OnClick(), action->OnExecute()));
  Item->Click();
  EXPECT_EQ((std::vector<std::string>{"OnClickItem", "action"}), log.Calls);
  // The designer's click runs no command.
  log.Calls.clear();
  Form->SetDesigning(true);
  // The item's own state follows from the form's, which is what the click looks at.
  EXPECT_TRUE(Item->ComponentState().Contains(csDesigning));
  Item->Click();
  Form->SetDesigning(false);
  EXPECT_EQ((std::vector<std::string>{"OnClickItem"}), log.Calls);

  log.Calls.clear();
  // The action is taken away first so that the item's own Enabled decides. A disabled item stays
  // fully silent: not even the manager's OnClickItem is fired.
  Item->SetAction(nullptr);
  Item->SetEnabled(false);
  Item->DirectClick();
  EXPECT_TRUE(log.Calls.empty());
  EXPECT_FALSE(Item->HandleShortCut(0));
}

// An item with a link class of its own gets that link when an action is set.
class TOwnCaptionActionLink : public TzqBarItemActionLink {
 public:
  using TzqBarItemActionLink::TzqBarItemActionLink;
  // Says that the caption does not come from the action, even though the two texts are equal.
  bool IsCaptionLinked() override { return false; }
};
class TOwnLinkItem : public TzqBarItem {
 public:
  using TzqBarItem::TzqBarItem;
  TzqBarItemActionLink* CreateActionLink() override { return new TOwnCaptionActionLink(this); }
};

TEST_F(BarItems, AnItemMakesTheActionLinkOfItsOwnClass) {
  auto* item = new TOwnLinkItem(Manager);
  TAction* action = NewConvertAction();
  // This is the call that makes the item ask its virtual CreateActionLink for a link.
  item->SetAction(action);
  EXPECT_NE(nullptr, dynamic_cast<TOwnCaptionActionLink*>(item->ActionLink()));
  // its link says the caption is its own, so the caption is written
  EXPECT_EQ(item->Caption(), u"&Convert");
  EXPECT_TRUE(item->IsCaptionStored());
  delete item;
}

TEST_F(BarItems, AnExceptionOfAClickReachesTheApplication) {
  // The exception must not escape from HandleShortCut. Its message ends up in Errors, and the
  // shortcut still counts as handled.
  Item->SetOnClick([](TObject*) { throw Exception(u"Disk full"); });
  Item->SetShortCut(0x4000 | 'S');
  EXPECT_TRUE(Item->HandleShortCut(0x4000 | 'S'));
  EXPECT_EQ(std::vector<std::string>{"Disk full"}, Errors);
  EXPECT_FALSE(Item->HandleShortCut(0x4000 | 'T'));
  // A disabled item refuses even its own shortcut, so the handler does not run again and the error
  // count stays at 1.
  Item->SetEnabled(false);
  EXPECT_FALSE(Item->HandleShortCut(0x4000 | 'S'));
  EXPECT_EQ(1u, Errors.size());
}

TEST_F(BarItems, AButtonOffersAShortCutToTheItemsOfItsDropDownMenu) {
  TItemsClickLog log;
  auto* save = Manager->AddItem(TzqBarButton::StaticClass());
  save->SetShortCut(0x4000 | 'S');
  save->SetOnClick(TNotifyEvent(&log, &TItemsClickLog::Item));
  auto* menu = new TzqBarPopupMenu(Form);
  menu->ItemLinks()->Add(save);
  auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  // Differs from the menu item's shortcut, so 'S' can be answered only by way of the menu.
  button->SetShortCut(0x4000 | 'B');
  // The menu is not attached yet, so the button knows no item with this shortcut. It needs the
  // drop-down style and the menu set below before it passes keys on.
  EXPECT_FALSE(button->HandleShortCut(0x4000 | 'S'));
  button->SetButtonStyle(bsDropDown);
  button->SetDropDownMenu(menu);
  EXPECT_TRUE(button->HandleShortCut(0x4000 | 'S'));
  EXPECT_EQ(std::vector<std::string>{"OnClick"}, log.Calls);
  EXPECT_FALSE(button->HandleShortCut(0x4000 | 'T'));
  // A disabled button hands nothing on.
  button->SetEnabled(false);
  EXPECT_FALSE(button->HandleShortCut(0x4000 | 'S'));
  EXPECT_EQ(1u, log.Calls.size());
}

// A value that still comes from the action is not written, because the action would supply it
// again on loading. Once the item has a value that differs, it must be written or it would be
// lost.
TEST_F(BarItems, WhatTheActionSuppliesStaysOutOfTheFormData) {
  TAction* action = NewConvertAction();
  TItemsClickLog handlers;
  action->SetOnExecute(TNotifyEvent(&handlers, &TItemsClickLog::Execute));
  struct TCase {
    const char16_t* Property;
    std::function<void(TzqBarItem*)> MakeOwn;  // nil: the item's own value would be the default
  } cases[] = {
      {u"Caption", [](TzqBarItem* i) { i->SetCaption(u"Mine"); }},
      {u"Hint", [](TzqBarItem* i) { i->SetHint(u"Mine"); }},
      {u"Enabled", nullptr},
      {u"HelpContext", [](TzqBarItem* i) { i->SetHelpContext(2); }},
      {u"ImageIndex", [](TzqBarItem* i) { i->SetImageIndex(1); }},
      {u"ShortCut", [](TzqBarItem* i) { i->SetShortCut(0x4000 | 'M'); }},
      {u"Visible", [](TzqBarItem* i) { i->SetVisible(ivInCustomizing); }},
      {u"OnClick", [&](TzqBarItem* i) { i->SetOnClick(TNotifyEvent(&handlers, &TItemsClickLog::Item)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Property));
    // A new button for each case, so that a property changed in one cannot affect the next.
    TzqBarItem* button = Manager->AddItem(TzqBarButton::StaticClass());
    button->SetAction(action);
    const TPropInfo* prop = GetPropInfo(button, c.Property);
    ASSERT_NE(nullptr, prop);
    EXPECT_FALSE(IsStoredProp(button, prop));
    // Enabled stops here: the action holds false, so the only differing value is true, which is
    // the default and would not be written either.
    if (!c.MakeOwn) continue;
    c.MakeOwn(button);
    EXPECT_TRUE(IsStoredProp(button, prop));
  }
  // Without an action the visibility and the category are always written.
  for (const char16_t* always : {u"Visible", u"Category"})
    EXPECT_TRUE(IsStoredProp(Item, GetPropInfo(Item, always))) << StringToUTF8(always);
}

// A hint that goes with the caption counts as the action's and stays out of
// the form data; a sub-item's hint never goes with its caption, so its own
// hint is written even when it reads as the caption.
TEST_F(BarItems, ASubItemsOwnHintIsWrittenEvenWhenItReadsAsTheCaption) {
  const struct {
    TClass ItemClass;
    const char16_t* OwnHint;
    bool Stored;
  } cases[] = {
      {TzqBarButton::StaticClass(), u"Open", false},
      {TzqBarButton::StaticClass(), u"Open|Opens a clip", false},
      {TzqBarButton::StaticClass(), u"Mine", true},
      {TzqBarSubItem::StaticClass(), u"Open", true},
      {TzqBarSubItem::StaticClass(), u"Open|Opens a clip", true},
  };
  auto* action = new TAction(Form);
  action->SetCaption(u"&Open...");
  // Differs from all the hints in the cases, so a hint left unwritten is recognised by the
  // caption, not by the action's hint. "&Open..." reads as "Open", which matches the part before
  // '|' in "Open|Opens a clip" but not "Mine".
  action->SetHint(u"Opens a file");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << StringToUTF8(c.ItemClass->ClassName()) << " with hint '"
                                    << StringToUTF8(c.OwnHint) << "'");
    TzqBarItem* item = Manager->AddItem(c.ItemClass);
    item->SetAction(action);
    item->SetHint(c.OwnHint);
    EXPECT_EQ(c.Stored, IsStoredProp(item, GetPropInfo(item, u"Hint")));
  }
}

TEST_F(BarItems, ACheckedActionKeepsTheButtonsDownStateOutOfTheFormData) {
  auto* action = new TAction(Form);
  action->SetChecked(true);
  auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  button->SetButtonStyle(bsChecked);
  button->SetAction(action);
  const TPropInfo* down = GetPropInfo(button, u"Down");
  ASSERT_NE(nullptr, down);
  EXPECT_TRUE(button->Down());
  EXPECT_FALSE(IsStoredProp(button, down));
  // The button follows the action while linked, so both are up now, and pressing the button below
  // makes them differ.
  action->SetChecked(false);
  EXPECT_FALSE(button->Down());
  // A button whose own state differs from the action's keeps it in the form data.
  button->SetDown(true);
  EXPECT_TRUE(IsStoredProp(button, down));
}

// ApplyCustomizationAction carries a setting from the link being customized, here the source with
// its group start, over to the single link of the item it is called on.
TEST_F(BarItems, ACustomizationActionChangesTheItemsOnlyLink) {
  TzqBar* bar = Manager->Bars()->Add();
  TzqBarItem* model = Manager->AddItem(TzqBarButton::StaticClass());
  TzqBarItemLink* source = bar->ItemLinks()->Add(model);
  source->SetBeginGroup(true);
  TzqBarItem* item = Manager->AddItem(TzqBarButton::StaticClass());
  TzqBarItemLink* link = bar->ItemLinks()->Add(item);
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  controller->SetCustomizingItemLink(source);
  // The controller is shared and outlives this test, so it must let go of the links before they
  // are freed.
  auto forget = ScopeExit([&] {
    controller->SetCustomizingItemLink(nullptr);
    controller->ClearSelection();
  });
  // The link selected last is where the settings are being taken to already.
  controller->SelectItem(link, soExclusive);
  item->ApplyCustomizationAction(caChangeBeginGroup);
  EXPECT_FALSE(link->BeginGroup());
  // With nothing selected the same call goes through, which shows that the selection alone had
  // stopped it.
  controller->ClearSelection();
  item->ApplyCustomizationAction(caChangeBeginGroup);
  EXPECT_TRUE(link->BeginGroup());
  // With a second placement there is no single link to change.
  link->SetBeginGroup(false);
  TzqBarItemLink* second = bar->ItemLinks()->Add(item);
  item->ApplyCustomizationAction(caChangeBeginGroup);
  EXPECT_FALSE(link->BeginGroup());
  EXPECT_FALSE(second->BeginGroup());
}

TEST_F(BarItems, AChangedSelectionRepaintsTheItemsControls) {
  Form->Show();
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  TzqBarItem* item = Manager->AddItem(TzqBarButton::StaticClass());
  item->SetCaption(u"Open");
  bar->ItemLinks()->Add(item);
  bar->SetVisible(true);
  // Lets the waiting paint messages run, so that the window starts with an empty update region.
  Application->ProcessMessages();
  TzqBarControl* w = bar->BarControl();
  ASSERT_TRUE(w && w->HandleAllocated());
  RECT r{};
  // Without this the last check would prove nothing, since a leftover region would satisfy it as
  // well.
  ASSERT_FALSE(GetUpdateRect(w->Handle(), &r, FALSE));
  item->SelectionChanged();
  EXPECT_TRUE(GetUpdateRect(w->Handle(), &r, FALSE));
}

// What decides is where the item is placed, not whether it can be seen: a hidden link on a toolbar
// is also deleted under the manager's update lock, while one in a closed menu is not.
TEST_F(BarItems, AnItemOnAToolbarLosesItsLinksInOneManagerUpdate) {
  Form->Show();
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  auto* menu = new TzqBarPopupMenu(Form);
  std::vector<bool> locked;
  // Notes, at the moment a link is deleted, whether the manager is locked.
  Manager->SetOnItemLinkDelete(
      [&](TzqBarManager* Sender, TzqBarItemLink*) { locked.push_back(Sender->IsUpdateLocked()); });
  struct TCase {
    const char* Placement;
    bool OnToolbar, Shown, Locked;
  };
  for (const TCase& c : {TCase{"shown on a toolbar", true, true, true}, TCase{"hidden on a toolbar", true, false, true},
                         TCase{"in a closed menu", false, false, false}}) {
    SCOPED_TRACE(c.Placement);
    TzqBarItem* item = Manager->AddItem(TzqBarButton::StaticClass());
    item->SetCaption(u"Join");
    TzqBarItemLink* link = (c.OnToolbar ? bar->ItemLinks() : menu->ItemLinks())->Add(item);
    link->SetVisible(c.Shown);
    Application->ProcessMessages();
    // Makes sure the case is what it claims to be: only a shown link has a control.
    ASSERT_EQ(c.Shown, link->Control() != nullptr);
    locked.clear();
    delete item;
    // A single entry is expected because the item has a single link.
    EXPECT_EQ(std::vector<bool>{c.Locked}, locked);
    // The lock must be released again, or the manager would stop updating for the following cases.
    EXPECT_FALSE(Manager->IsUpdateLocked());
  }
}

TEST_F(BarItems, AButtonReleasedByANewGroupIsPaintedUp) {
  Form->Show();
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  button->SetCaption(u"Preview");
  button->SetButtonStyle(bsChecked);
  button->SetDown(true);
  bar->ItemLinks()->Add(button);
  bar->SetVisible(true);
  Application->ProcessMessages();
  TzqBarControl* w = bar->BarControl();
  ASSERT_TRUE(w && w->HandleAllocated());
  RECT r{};
  ASSERT_FALSE(GetUpdateRect(w->Handle(), &r, FALSE));
  // Joining group 2 releases the button although SetDown is not called, so this setter has to
  // cause the repaint as well.
  button->SetGroupIndex(2);
  EXPECT_FALSE(button->Down());
  EXPECT_TRUE(GetUpdateRect(w->Handle(), &r, FALSE));
}

TEST_F(BarItems, ASubItemsSideBarHandlerComesFromTheFormAndGoesBackIntoIt) {
  const String text =
      u"object SideBarForm: TSideBarForm\n"
      u"  object Manager: TzqBarManager\n"
      u"    Categories.Strings = (\n"
      u"      'Default')\n"
      u"    object FileMenu: TzqBarSubItem\n"
      u"      Caption = '&File'\n"
      u"      Category = 0\n"
      u"      Visible = ivAlways\n"
      u"      OnPaintBar = PaintSideBar\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  // Owns the loaded form and, through it, the manager and the sub-item, so nothing else is freed
  // here.
  std::unique_ptr<TSideBarForm> form(
      static_cast<TSideBarForm*>(ReadComponentFromText(text, new TSideBarForm(nullptr))));
  auto* file = dynamic_cast<TzqBarSubItem*>(form->FindComponent(u"FileMenu"));
  ASSERT_NE(nullptr, file);
  // Stops the test if the name was not bound, since the call below relies on the handler.
  ASSERT_TRUE(file->OnPaintBar());
  // Calls the painting directly, without opening a menu, and expects the sub-item as sender and
  // the rectangle unchanged.
  file->PaintSubMenuBar(nullptr, TRect{0, 0, 20, 90});
  EXPECT_EQ(file, form->PaintedBy);
  EXPECT_EQ((TRect{0, 0, 20, 90}), form->Painted);
  const TPropInfo* event = GetPropInfo(file, u"OnPaintBar");
  ASSERT_NE(nullptr, event);
  EXPECT_TRUE(IsStoredProp(file, event));
}

TEST_F(BarItems, AStylesFontRebuildsTheItemsControlsAndItsColourRepaintsThem) {
  Form->Show();
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  TzqBarItem* item = Manager->AddItem(TzqBarButton::StaticClass());
  item->SetCaption(u"Convert");
  item->SetPaintStyle(psCaption);
  TzqBarItemLink* link = bar->ItemLinks()->Add(item);
  bar->SetVisible(true);
  Application->ProcessMessages();
  TzqBarControl* w = bar->BarControl();
  ASSERT_TRUE(w && w->HandleAllocated() && link->Control());
  const Integer narrow = link->ItemRect().Width();
  TcxStyle style(nullptr);
  // Declared after the style, so it runs first and the item drops the style before that is
  // destroyed.
  auto unset = ScopeExit([&] { item->SetStyle(nullptr); });
  item->SetStyle(&style);
  Application->ProcessMessages();

  // The object link's Ref turns null when the control it watches is freed, which tells a rebuilt
  // control from a reused one without touching the old pointer.
  TcxObjectLink* first = CreateObjectLink(link->Control());
  auto releaseFirst = ScopeExit([&] { DestroyObjectLink(first); });
  style.Font()->SetHeight(-30);
  EXPECT_EQ(nullptr, first->Ref);
  // The replacement must be there at once, before messages are processed; its new width is only
  // measured after that.
  ASSERT_NE(nullptr, link->Control());
  Application->ProcessMessages();
  EXPECT_GT(link->ItemRect().Width(), narrow);

  // Watches the new control. A colour does not change the size, so this one must survive and
  // merely be repainted.
  TcxObjectLink* second = CreateObjectLink(link->Control());
  auto releaseSecond = ScopeExit([&] { DestroyObjectLink(second); });
  RECT r{};
  ASSERT_FALSE(GetUpdateRect(w->Handle(), &r, FALSE));
  style.SetColor(clYellow);
  EXPECT_NE(nullptr, second->Ref);
  EXPECT_TRUE(GetUpdateRect(w->Handle(), &r, FALSE));
}

TEST_F(BarItems, ASubItemOffersItsButtonGroupOnlyToTheDesigner) {
  TzqBarItem* sub = Manager->AddItem(TzqBarSubItem::StaticClass());
  EXPECT_FALSE(sub->AvailableActions().Contains(caChangeButtonGroup));
  EXPECT_TRUE(sub->AvailableActions().Contains(caChangeCaption));
  // Set up before the form is switched, so the design state is undone even if the assertion below
  // ends the test.
  auto restore = ScopeExit([&] { Form->SetDesigning(false); });
  Form->SetDesigning(true);
  ASSERT_TRUE(sub->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(sub->AvailableActions().Contains(caChangeButtonGroup));
}

// Customizing overrides what the item says about itself without changing it. The false set first
// shows again once customizing ends, and an ivInCustomizing item is visible only in between.
TEST_F(BarItems, CustomizingEnablesCategorisedItemsAtRunTime) {
  Item->SetEnabled(false);
  Manager->Customizing(true);
  EXPECT_TRUE(Item->Enabled());
  EXPECT_TRUE(Item->ActuallyVisible());
  Item->SetVisible(ivInCustomizing);
  EXPECT_TRUE(Item->ActuallyVisible());
  Manager->Customizing(false);
  EXPECT_FALSE(Item->Enabled());
  EXPECT_FALSE(Item->ActuallyVisible());
}

TEST_F(BarItems, AssigningCopiesTheItemAndFillsAnAction) {
  Item->SetCaption(u"&Play");
  Item->SetHint(u"Plays|Plays the clip");
  Item->SetImageIndex(4);
  Item->SetShortCut(0x20);
  Item->SetMergeOrder(3);
  TzqBarItem* copy = Manager->AddItem(TzqBarItem::StaticClass());
  copy->Assign(Item);
  EXPECT_EQ(u"&Play", copy->Caption());
  EXPECT_EQ(u"Plays|Plays the clip", copy->Hint());
  EXPECT_EQ(4, copy->ImageIndex());
  EXPECT_EQ(3, copy->MergeOrder());

  TAction action(nullptr);
  action.SetChecked(true);
  // The action takes what it has a counterpart for: caption, image, shortcut and visibility.
  action.Assign(Item);
  EXPECT_TRUE(action.Checked());  // left alone by an item that is no button
  EXPECT_EQ(u"&Play", action.Caption());
  EXPECT_EQ(4, action.ImageIndex());
  EXPECT_EQ(0x20, action.ShortCut());
  EXPECT_TRUE(action.Visible());

  // A button hands over whether it is down.
  auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  button->SetButtonStyle(bsChecked);
  for (bool down : {true, false}) {
    button->SetDown(down);
    // Starts from the opposite state, so a match can only come from the assignment.
    action.SetChecked(!down);
    action.Assign(button);
    EXPECT_EQ(down, action.Checked());
  }
}

TEST_F(BarItems, AScreenTipThatGoesLeavesTheItemsThatShowIt) {
  auto* tip = new TzqBarScreenTip(Form);
  TzqBarItem* other = Manager->AddItem(TzqBarItem::StaticClass());
  Item->SetScreenTip(tip);
  // The second item gets the tip by assignment only, so it must also be signed up to hear of its
  // deletion.
  other->Assign(Item);
  EXPECT_EQ(tip, other->ScreenTip());
  EXPECT_EQ(TzqBarScreenTip::StaticClass(), GetClass(u"TzqBarScreenTip"));
  delete tip;
  EXPECT_EQ(nullptr, Item->ScreenTip());
  EXPECT_EQ(nullptr, other->ScreenTip());
}

TEST_F(BarItems, RegistryPairsItemClassesWithControlClasses) {
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  // The registry is shared with other tests, so counts are compared with this start value and the
  // entries are removed again at the end.
  Integer before = registry->Count();
  zqBar::RegisterBarItemClass(TzqBarItem::StaticClass(), TzqBarItemControl::StaticClass(), true);
  // Registering the same class again adds a second entry instead of replacing the first. The
  // lookup below still finds the first one's control class, and this hidden entry does not count
  // among the visible classes.
  zqBar::RegisterBarItemClass(TzqBarItem::StaticClass(), nullptr, false);
  EXPECT_EQ(before + 2, registry->Count());
  EXPECT_EQ(TzqBarItemControl::StaticClass(), Item->GetControlClass(false));
  EXPECT_EQ(TzqBarItem::StaticClass(), GetClass(u"TzqBarItem"));
  EXPECT_EQ(TzqBarItem::StaticClass(), registry->GetVisibleItemClass(registry->VisibleItemCount() - 1));
  EXPECT_EQ(nullptr, registry->GetVisibleItemClass(registry->VisibleItemCount()));
  // Removes one entry, the earlier one: the lookup now reaches the second, which has no control
  // class. It therefore takes as many calls to unregister as to register.
  zqBar::UnregisterBarItemClass(TzqBarItem::StaticClass());
  EXPECT_EQ(nullptr, Item->GetControlClass(false));
  zqBar::UnregisterBarItemClass(TzqBarItem::StaticClass());
  EXPECT_EQ(before, registry->Count());
}

TEST_F(BarItems, ANewParentManagerTakesTheItemAndAnyOtherParentIsRefused) {
  auto otherForm = std::make_unique<TForm>(nullptr);
  auto* other = new TzqBarManager(otherForm.get());
  // A form is no manager, so the call throws, and it must do so before the item has left its
  // present one. In the index checks, 0 or more means the item is listed and a negative value that
  // it is not.
  EXPECT_THROW(Item->SetParentComponent(Form), EInvalidCast);
  EXPECT_EQ(Manager, Item->BarManager());
  EXPECT_LE(0, Manager->ItemList()->IndexOf(Item));
  Item->SetParentComponent(other);
  EXPECT_EQ(other, Item->BarManager());
  EXPECT_GT(0, Manager->ItemList()->IndexOf(Item));
  EXPECT_LE(0, other->ItemList()->IndexOf(Item));
  // Freed while its new manager is alive; that one goes with otherForm when the test ends.
  delete Item;
}

// An item made in code finds its manager through its owner, else takes the
// first live one; with no manager at all it is made without one.
TEST_F(BarItems, AnItemWithoutAManagerOwnerTakesTheFirstManagerOrNone) {
  delete Manager;
  // The item went with its manager, so both pointers are cleared. The test then needs the count to
  // be 0, because a manager left alive elsewhere would be taken by the first item.
  Manager = nullptr;
  Item = nullptr;
  ASSERT_EQ(0, ManagerCount());
  std::unique_ptr<TzqBarItem> lone;
  ASSERT_NO_THROW(lone = std::make_unique<TzqBarButton>(Form));
  EXPECT_EQ(nullptr, lone->BarManager());
  auto otherForm = std::make_unique<TForm>(nullptr);
  auto* other = new TzqBarManager(otherForm.get());
  // Without an owner there is nothing to search, so the only live manager is taken, although
  // nobody named it.
  auto* taken = new TzqBarButton(nullptr);
  EXPECT_EQ(other, taken->BarManager());
  EXPECT_LE(0, other->ItemList()->IndexOf(taken));
  delete taken;
}

TEST_F(BarItems, FreeingTheManagerFreesItsItems) {
  auto* other = new TzqBarManager(new TForm(nullptr));
  TzqBarItem* item = other->AddItem(TzqBarItem::StaticClass());
  // Watches the item, since its own pointer may not be used once the manager is gone.
  TcxObjectLink* link = CreateObjectLink(item);
  // Fetched before the manager is deleted. A component does not free its owner, so the form has to
  // be deleted separately at the end.
  TForm* owner = static_cast<TForm*>(other->Owner());
  delete other;
  EXPECT_EQ(nullptr, link->Ref);
  DestroyObjectLink(link);
  delete owner;
}

}  // namespace
