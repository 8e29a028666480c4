/*
 * Exercises the lists of links that menus and toolbars show, and the items behind them: which
 * links are visible, how they are selected, copied, merged and ordered by recent use, and when
 * they free themselves. The tests work on a free-standing menu list that belongs to the fixture,
 * and on lists of real toolbars and submenus where a rule depends on the bar. Links refer to items
 * owned by the manager, so a link can go while its item stays, whereas an item that goes takes its
 * links along. Tests of windows build the bar control from a list, then destroy one of the two and
 * look at the other.
 */
#include <string>
#include <vector>

#include "BarControlTestUtil.h"
#include "BarsTestUtil.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "framework/ActnList.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "ui/bars/zqBarComponents.h"
#include "ui/bars/zqBarMerge.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarWindowItems.h"

namespace {

// A menu's link list: no owner refuses anything, every link may show.
class BarLinks : public TBarsTest {
 protected:
  void SetUp() override {
    // The base comes first because the manager is created on its form.
    TBarsTest::SetUp();
    Manager = new TzqBarManager(Form);
    // Belongs to no item and no bar, so the tests can fill it freely.
    Links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  }
  void TearDown() override {
    // The list refers to the manager, so it is freed before the base takes the form down.
    Links.reset();
    TBarsTest::TearDown();
  }
  // Makes a button unless told otherwise. The manager keeps the item, and it is in no list until a
  // caller links it.
  TzqBarItem* NewItem(const char16_t* ACaption, TClass AClass = TzqBarButton::StaticClass()) {
    TzqBarItem* item = Manager->AddItem(AClass);
    item->SetCaption(ACaption);
    return item;
  }
  // "A,-,C": letters are buttons of that caption, "-" separators.
  void Fill(const std::string& ASpec) {
    // Goes character by character, so a caption is one letter long and commas only help reading.
    // "A,-,C" adds three links.
    for (char c : ASpec) {
      if (c == ',') continue;
      if (c == '-')
        Links->Add(NewItem(u"", TzqBarSeparator::StaticClass()));
      else
        Links->Add(NewItem(std::u16string(1, char16_t(c)).c_str()));
    }
  }
  // Takes the counting and the reading method as member pointers, so the same code prints the
  // available, the possible and the visible links. The result has the form that Fill reads, which
  // lets a case compare the two directly; each link viewed must have an item.
  static std::string View(TzqBarItemLinks* ALinks, Integer (TzqBarItemLinks::*ACount)() const,
                          TzqBarItemLink* (TzqBarItemLinks::*AItem)(Integer) const) {
    std::string s;
    for (Integer i = 0; i < (ALinks->*ACount)(); ++i) {
      if (!s.empty()) s += ',';
      TzqBarItem* item = (ALinks->*AItem)(i)->Item();
      s += item->Is<TzqBarSeparator>() ? std::string("-") : std::string(1, char(item->Caption()[0]));
    }
    return s;
  }
  std::string Visible() {
    return View(Links.get(), &TzqBarItemLinks::VisibleItemCount, &TzqBarItemLinks::VisibleItems);
  }

  TzqBarManager* Manager = nullptr;
  // Owned by the fixture, while the items its links point to belong to the manager.
  std::unique_ptr<TzqBarItemLinks> Links;
};

// Three views narrow the list step by step: available links include hidden ones, links that can be
// visible leave those out, and visible links also drop separators that separate nothing.
TEST_F(BarLinks, ViewsLeaveOutHiddenLinksAndSurplusSeparators) {
  Fill("A,B,C");
  Links->Items(1)->SetVisible(false);
  EXPECT_EQ("A,B,C", View(Links.get(), &TzqBarItemLinks::AvailableItemCount, &TzqBarItemLinks::AvailableItems));
  EXPECT_EQ("A,C", View(Links.get(), &TzqBarItemLinks::CanVisibleItemCount, &TzqBarItemLinks::CanVisibleItems));
  EXPECT_EQ("A,C", Visible());
  // A hidden link has no place among the visible ones, and the links after it move up: C goes from
  // 2 to 1.
  EXPECT_EQ(-1, Links->Items(1)->VisibleIndex());
  EXPECT_EQ(1, Links->Items(2)->VisibleIndex());

  struct TCase {
    const char* Links;
    // A run of separators shrinks to one and one at the end is dropped, but one at the start
    // stays: "A,-,B,-,-,-,C" shows as "A,-,B,-,C".
    const char* Visible;
  } cases[] = {{"A,-,-,C,-", "A,-,C"}, {"A,-,-", "A"}, {"-,A", "-,A"}, {"A,-,B,-,-,-,C", "A,-,B,-,C"}};
  for (const TCase& c : cases) {
    // The cases share one list, so it is emptied before each.
    Links->Clear();
    Fill(c.Links);
    EXPECT_EQ(c.Visible, Visible()) << c.Links;
  }
}

// Covers the selection used while customizing: which link is next, how item and link selection go
// together, and what deleting a selected link does to the reference held by the caller.
TEST_F(BarLinks, ALinkIsSelectedWithItsItemAndDeletesItself) {
  Fill("A,B");
  TzqBarItemLink* a = Links->Items(0);
  TzqBarItemLink* b = Links->Items(1);
  IzqBarSelectableItem* next = nullptr;
  // B is the last link, so the search goes on to the other one.
  b->NextSelectable(next);
  EXPECT_EQ(a, next);

  // Selecting the item selects every link of it; adding selects the link too.
  a->Item()->ChangeSelection(soExclusive);
  EXPECT_EQ(ssActiveSelected, a->SelectionState());
  EXPECT_EQ(ssUnselected, b->SelectionState());
  b->ChangeSelection(soAdd);
  // One selected object is the active one: adding B takes that role from A, which stays selected
  // but inactive.
  EXPECT_EQ(ssInactiveSelected, a->SelectionState());
  EXPECT_EQ(ssActiveSelected, b->SelectionState());
  b->ChangeSelection(soExclude);
  EXPECT_EQ(ssUnselected, b->SelectionState());

  IzqBarSelectableItem* ref = a;
  // The reference is passed in so that it can be cleared; otherwise the caller would be left with
  // a pointer to a freed link.
  a->DeleteSelf(ref, false);
  EXPECT_EQ(nullptr, ref);
  ASSERT_EQ(1, Links->Count());
  b->NextSelectable(next);
  EXPECT_EQ(nullptr, next);  // the only link
}

// The list is A, separator, B, C, D at places 0 to 4. BeginGroup tells what is drawn, which can
// differ from what was set.
TEST_F(BarLinks, BeginGroupAfterAVisibleSeparatorDrawsNoSecondOne) {
  Fill("A,-,B,C,D");
  Links->Items(2)->SetBeginGroup(true);
  // B follows the separator directly, so a group line here would be a second one at the same spot.
  EXPECT_FALSE(Links->Items(2)->BeginGroup());
  Links->Items(0)->SetBeginGroup(true);
  EXPECT_FALSE(Links->Items(0)->BeginGroup());  // the first visible link never begins a group
  // A hidden link's group boundary moves onto the next visible link.
  Links->Items(3)->SetBeginGroup(true);
  Links->Items(3)->SetVisible(false);
  EXPECT_TRUE(Links->Items(4)->BeginGroup());
  // Hidden C still reports the boundary as its own; D reports it as taken over while C is hidden.
  EXPECT_TRUE(Links->Items(3)->BeginGroup());
}

// A hidden link's boundary passes to the next visible link only where that link follows the others
// from the left. Links aligned to the centre or the right stand apart and do not inherit it.
TEST_F(BarLinks, ARightOrCentreAlignedControlTakesOverNoHiddenGroupBoundary) {
  TzqBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->SetUseRestSpace(true);
  for (const char16_t* caption : {u"A", u"B", u"C"}) bar->ItemLinks()->Add(NewItem(caption));
  TzqBarItemLink* hidden = bar->ItemLinks()->Items(1);
  TzqBarItemLink* last = bar->ItemLinks()->Items(2);
  hidden->SetBeginGroup(true);
  hidden->SetVisible(false);
  bar->SetVisible(true);
  // The alignment matters to links that have a control, so the form has to be showing.
  Form->Show();
  Application->ProcessMessages();
  ASSERT_NE(nullptr, last->Control());
  struct TCase {
    TzqBarItemAlign Align;
    bool BeginsGroup;
  } cases[] = {{iaLeft, true}, {iaClient, true}, {iaCenter, false}, {iaRight, false}};
  for (const TCase& c : cases) {
    // The alignment belongs to the item; the link reads it through the item, so its answer changes
    // without touching the link.
    last->Item()->SetAlign(c.Align);
    EXPECT_EQ(c.BeginsGroup, last->BeginGroup()) << int(c.Align);
  }
  // Its own boundary still counts.
  last->SetBeginGroup(true);
  // The loop ended with right alignment, so this shows the link's own setting holding where an
  // inherited one does not.
  EXPECT_TRUE(last->BeginGroup());
}

// Assigning replaces the contents except for a system menu, which stays at the front. Here A goes,
// and the system menu is followed by the two copies, giving three links.
TEST_F(BarLinks, AssigningKeepsTheSystemMenuInFront) {
  TzqBarItem* systemMenu = Manager->AddItem(TSystemMenuSubItem::StaticClass());
  Links->Add(systemMenu);
  Fill("A");
  TzqBarSubMenuControlItemLinks source(Manager);
  source.Add(NewItem(u"B"))->SetVisible(false);
  source.Add(NewItem(u"C"));
  Links->Assign(&source);
  ASSERT_EQ(3, Links->Count());
  EXPECT_EQ(systemMenu, Links->Items(0)->Item());
  EXPECT_EQ(u"B", Links->Items(1)->Caption());
  // The copy takes over the visibility of the link, not just its item.
  EXPECT_FALSE(Links->Items(1)->Visible());
  EXPECT_EQ(u"C", Links->Items(2)->Caption());
  // A list that brings the system menu along gets it once.
  source.Insert(0)->SetItem(systemMenu);
  Links->Assign(&source);
  // Still three: the system menu kept by the target and the one in the source end up as a single
  // link instead of two.
  EXPECT_EQ(3, Links->Count());
}

// A link copied from another manager's list while the toolbar updates takes
// this manager's item of the same name; outside any update, the source's item.
TEST_F(BarLinks, ALinkCopiedInsideAToolbarsUpdateTakesTheManagersItemOfTheName) {
  TForm* otherForm = new TForm(nullptr);
  // Frees the other form with its manager, items and bars on the way out, also when a check throws
  // or returns early.
  auto freeForm = ScopeExit([&] { delete otherForm; });
  auto* other = new TzqBarManager(otherForm);
  TzqBarItem* theirs = other->AddItem(TzqBarButton::StaticClass());
  theirs->SetName(u"ConvertEntry");
  TzqBar* source = other->Bars()->Add();
  TzqBarItemLink* link = source->ItemLinks()->Add(theirs);
  TzqBarItem* ours = NewItem(u"Convert");
  // The same name as the other manager's item; the differing captions and owners make the two
  // distinguishable.
  ours->SetName(u"ConvertEntry");
  TzqBar* bar = Manager->Bars()->Add();
  // Added without an item and filled by Assign, the way links are copied from list to list.
  TzqBarItemLink* plain = bar->ItemLinks()->Add();
  plain->Assign(link);
  EXPECT_EQ(theirs, plain->Item());
  // Has to be matched by Updated below; the copy between the two calls is what makes the lookup by
  // name happen.
  bar->Updating();
  TzqBarItemLink* copied = bar->ItemLinks()->Add();
  copied->Assign(link);
  bar->Updated();
  EXPECT_EQ(ours, copied->Item());
}

// Differs from setting a link's item to null, which frees the link: here the target survives and
// takes over the source's own caption and group setting.
TEST_F(BarLinks, CopyingALinkWithoutItemKeepsTheTargetAndDropsItsItem) {
  Fill("A,B");
  TzqBarItem* a = Links->Items(0)->Item();
  TzqBarSubMenuControlItemLinks empty(Manager);
  TzqBarItemLink* source = empty.Add();
  // The source has no item that could supply a caption, so what the target shows afterwards can
  // only be the user's text.
  source->SetUserCaption(u"Own");
  source->SetBeginGroup(true);
  TzqBarItemLink* target = Links->Items(0);
  target->Assign(source);
  ASSERT_EQ(2, Links->Count()) << "the copy is still in its list";
  EXPECT_EQ(target, Links->Items(0));
  EXPECT_EQ(nullptr, target->Item());
  // The old item must forget the link, or it would go on notifying one that no longer shows it.
  EXPECT_EQ(0, a->LinkCount());
  EXPECT_EQ(u"Own", target->Caption());
  EXPECT_EQ(1, Links->AvailableItemCount()) << "a link without item is not available";
}

// The number of links a shortened menu shows is worked out from the use counts in recency order. A
// result of -1 means no limit, as for four equal counts, where no link stands out.
TEST_F(BarLinks, RecentCountFollowsTheUseCounts) {
  Fill("A,B,C,D");
  struct TCase {
    std::vector<Integer> UseCounts;  // in recency order
    Integer Expected;
  } cases[] = {{{20, 20, 40, 0}, 3}, {{5, 5, 5, 5}, -1}, {{100, 0, 0, 0}, 1}};
  for (const TCase& c : cases) {
    // Goes through RecentItems and not Items, since the order of the counts is the order of recent
    // use.
    for (Integer i = 0; i < 4; ++i) Links->RecentItems(i)->SetUseCount(c.UseCounts[size_t(i)]);
    EXPECT_EQ(c.Expected, Links->GetRecentItemCount());
  }
  // Toolbars and lists that keep no recency show all.
  Links->SetUseRecentItems(false);
  EXPECT_EQ(-1, Links->GetRecentItemCount());
}

// The recent order chooses the links, the list order arranges them.
TEST_F(BarLinks, ARecentCountShowsTheMostRecentLinksInListOrder) {
  Fill("A,B,C,D");
  // Raising D and then B gives the recent order B, D, A, C. A count of 2 picks B and D; once D is
  // sent to the bottom, the first two are B and A.
  Links->Items(3)->BringToTopInRecentList(true);
  Links->Items(1)->BringToTopInRecentList(true);
  Links->SetRecentItemCount(2);
  EXPECT_EQ("B,D", Visible());
  Links->Items(3)->SendToBottomInRecentList();
  EXPECT_EQ("A,B", Visible());
  // -1 lifts the limit, so the whole list shows again whatever the recent order.
  Links->SetRecentItemCount(-1);
  EXPECT_EQ("A,B,C,D", Visible());
}

// The bar is told about a raised link only if that link was not showing, because a visible one
// changes nothing about what fits.
TEST_F(BarLinks, ABarHearsOfALinkBroughtUpThatItDidNotShow) {
  Fill("A,B");
  auto* bar = new TTestBarControl(Form);
  Links->SetBarControl(bar);
  // Detaches the bar from the list before deleting it, so the list holds no pointer to a freed
  // window, even if a check ends the test early.
  auto freeBar = ScopeExit([&] {
    Links->SetBarControl(nullptr);
    delete bar;
  });
  Links->Items(0)->BringToTopInRecentList(false);
  EXPECT_EQ(0, bar->RecentChanges);  // shown already
  // A recent count of 0 shows nothing: the bar has to count again.
  Links->SetRecentItemCount(0);
  Links->Items(1)->BringToTopInRecentList(false);
  EXPECT_EQ(1, bar->RecentChanges);
}

// Showing a link normally gives it a control on the open menu. While that menu is being destroyed
// this must not happen, as the new control would belong to a window about to vanish.
TEST_F(BarLinks, AWindowOnItsWayOutTakesNoNewItemControl) {
  TzqBarItemLinks* links = Manager->AddSubItem()->ItemLinks();
  links->AddButton();
  TzqBarItemLink* hidden = links->AddButton();
  hidden->SetVisible(false);
  auto* menu = dynamic_cast<TzqBarSubMenuControl*>(links->CreateBarControl());
  ASSERT_NE(nullptr, menu);
  // Creates the controls for the links visible now, so the hidden one has none when destruction
  // starts.
  menu->CreateControls();
  bool shown = false;
  TzqBarItemControl* made = nullptr;
  // Runs in the middle of the destruction and notes what the link got at that moment, since a
  // check afterwards could miss a control made and freed again.
  menu->OnDestroy = [&](TObject*) {
    hidden->SetVisible(true);
    shown = true;
    made = hidden->Control();
  };
  delete menu;  // as a closing menu goes, the list still naming it
  EXPECT_EQ(nullptr, links->BarControl());
  // Makes sure that the handler ran; otherwise the null control would be no proof.
  EXPECT_TRUE(shown);
  EXPECT_EQ(nullptr, made);
  EXPECT_EQ(nullptr, hidden->Control());
}

TEST_F(BarLinks, AssigningNoItemFreesTheLinkAndARefusedItemRaises) {
  Fill("A,B");
  // The link removes itself from the list, so a pointer to it must not be used after this call.
  Links->Items(0)->SetItem(nullptr);
  ASSERT_EQ(1, Links->Count());
  EXPECT_EQ(u"B", Links->Items(0)->Caption());

  // Toolbars refuse separator items, which menus accept; the same item is tried in both.
  TzqBar* bar = Manager->Bars()->Add();
  TzqBarItem* separator = NewItem(u"", TzqBarSeparator::StaticClass());
  EXPECT_EQ("A separator item cannot be placed on the specified toolbar",
            qvTest::MessageOf<EzqException>([&] { bar->ItemLinks()->Add(separator); }));
  // The failed call must leave nothing behind, neither a link in the bar nor one counted at the
  // item.
  EXPECT_EQ(0, bar->ItemLinks()->Count());
  EXPECT_EQ(0, separator->LinkCount());
  Links->Add(separator);  // menus take separators
  EXPECT_EQ(2, Links->Count());
  // An item that goes takes its links with it.
  delete separator;
  // The separator's link disappears with it and leaves B.
  EXPECT_EQ(1, Links->Count());
}

// Three sources in order of rank: the width set by the user, the width of an edit item, and 0 for
// items without one.
TEST_F(BarLinks, ALinksWidthIsItsUsersElseAnEditsOwnElseNone) {
  auto* edit = static_cast<TzqBarEdit*>(NewItem(u"Edit", TzqBarEdit::StaticClass()));
  edit->SetWidth(120);
  TzqBarItemLink* editLink = Links->Add(edit);
  TzqBarItemLink* buttonLink = Links->Add(NewItem(u"Button"));
  EXPECT_EQ(120, editLink->Width());
  EXPECT_EQ(0, buttonLink->Width());
  // The item's width follows until the user sizes the link.
  edit->SetWidth(90);
  EXPECT_EQ(90, editLink->Width());
  editLink->SetUserWidth(150);
  buttonLink->SetUserWidth(40);
  edit->SetWidth(60);
  // The item is 60 wide by now, but the user's 150 has priority.
  EXPECT_EQ(150, editLink->Width());
  EXPECT_EQ(40, buttonLink->Width());
  // Emptying the set of user values clears the stored width too, so the link goes back to the
  // item's 60.
  editLink->SetUserDefine({});
  EXPECT_EQ(0, editLink->UserWidth());
  EXPECT_EQ(60, editLink->Width());
}

// Setting a value that the link already shows is not recorded as the user's choice. Otherwise a
// dialog that writes all its values back would cut the link off from later changes to the item.
TEST_F(BarLinks, AUserValueEqualToWhatTheLinkShowsKeepsFollowingTheItem) {
  auto* edit = static_cast<TzqBarEdit*>(NewItem(u"Edit", TzqBarEdit::StaticClass()));
  edit->SetWidth(120);
  TzqBarItemLink* link = Links->Add(edit);
  link->SetUserWidth(120);
  link->SetUserPaintStyle(edit->PaintStyle());
  // Neither of the two calls above left a mark, since 120 and the paint style are what the item
  // gave.
  EXPECT_TRUE(link->UserDefine().Empty());
  edit->SetWidth(90);
  edit->SetPaintStyle(psCaptionGlyph);
  EXPECT_EQ(90, link->Width());
  EXPECT_EQ(psCaptionGlyph, link->PaintStyle());
  // Another value becomes the user's.
  link->SetUserPaintStyle(psCaption);
  EXPECT_TRUE(link->UserDefine().Contains(udPaintStyle));
  EXPECT_EQ(psCaption, link->PaintStyle());
}

TEST_F(BarLinks, ANewItemOfAClassJoinsTheDefaultCategory) {
  // "Default" is put second on purpose: an index of 1 shows that the category is found by name and
  // not taken as the first.
  Manager->Categories()->Clear();
  Manager->Categories()->Add(u"Tools");
  Manager->Categories()->Add(u"Default");
  TzqBarItemLink* link = Links->AddNewItemOfClass(TzqBarButton::StaticClass());
  ASSERT_NE(nullptr, link);
  EXPECT_EQ(1, link->Item()->Category());
  EXPECT_EQ(Manager, link->Item()->BarManager());
}

TEST_F(BarLinks, ConveniencesLinkNewManagerItemsOfTheirClass) {
  Manager->Categories()->Clear();
  Manager->Categories()->Add(u"Tools");
  Manager->Categories()->Add(u"Default");
  // Compared at the end, to show that a failed attempt does not leave an item in the manager.
  const Integer before = Manager->ItemCount();
  const struct {
    // A member pointer, so that one loop covers both convenience methods.
    TzqBarItemLink* (TzqBarItemLinks::*Add)();
    TClass Class;
  } cases[] = {{&TzqBarItemLinks::AddButton, TzqBarButton::StaticClass()},
               {&TzqBarItemLinks::AddSubItem, TzqBarSubItem::StaticClass()}};
  for (const auto& c : cases) {
    TzqBarItemLink* link = (Links.get()->*c.Add)();
    ASSERT_NE(nullptr, link);
    // The new link is put at the end of the list.
    EXPECT_EQ(Links->Count() - 1, link->Index());
    EXPECT_EQ(c.Class, link->Item()->ClassType());
    EXPECT_EQ(Manager, link->Item()->Owner());
    EXPECT_EQ(1, link->Item()->Category());
  }
  // A class that makes no item links nothing and leaves no item behind.
  EXPECT_EQ(nullptr, Links->AddItem(TComponent::StaticClass()));
  EXPECT_EQ(2, Links->Count());
  // Two items from the loop and none from the refused class.
  EXPECT_EQ(before + 2, Manager->ItemCount());
  // The manager's own methods make the item without linking it anywhere.
  EXPECT_EQ(TzqBarButton::StaticClass(), Manager->AddButton()->ClassType());
  EXPECT_EQ(TzqBarSubItem::StaticClass(), Manager->AddSubItem()->ClassType());
}

// List and window know each other: the list hands out its window, the window its list, and a
// control counts as existing for the list whose link it shows.
TEST_F(BarLinks, AListMakesFindsAndFreesTheWindowShowingIt) {
  TzqBarItemLinks* links = Manager->AddSubItem()->ItemLinks();
  links->AddButton();
  auto* menu = dynamic_cast<TzqBarSubMenuControl*>(links->CreateBarControl());
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(menu, links->BarControl());
  EXPECT_EQ(links, menu->ItemLinks());
  menu->CreateControls();
  TzqBarItemControl* control = links->Items(0)->Control();
  ASSERT_NE(nullptr, control);
  EXPECT_TRUE(links->IsControlExists(control));
  // The fixture's own list did not make this control, so it must deny it; null is accepted and
  // denied as well.
  EXPECT_FALSE(Links->IsControlExists(control));
  EXPECT_FALSE(links->IsControlExists(nullptr));
  // A shared flag that outlives the window, which makes it possible to ask about the window after
  // it has been freed.
  auto alive = menu->AliveToken();
  links->DestroyBarControl();
  EXPECT_FALSE(*alive);
  EXPECT_EQ(nullptr, links->BarControl());
  // With no window left, a second call does nothing.
  links->DestroyBarControl();
}

// The opposite direction to the test above: the list goes first. Its window must go along, since
// it would otherwise be left pointing at a freed list.
TEST_F(BarLinks, AListFreedWhileAWindowShowsItFreesTheWindow) {
  auto* sub = static_cast<TzqBarSubItem*>(Manager->AddSubItem());
  // Names the submenu as the list's owner but lives apart from the submenu's built-in list, so the
  // test can free it alone.
  auto own = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager, sub);
  own->AddButton();
  auto* menu = dynamic_cast<TzqBarSubMenuControl*>(own->CreateBarControl());
  ASSERT_NE(nullptr, menu);
  menu->CreateControls();
  auto alive = menu->AliveToken();
  own.reset();
  EXPECT_FALSE(*alive);
}

// The second argument lets links without a control take part. Without it, links that cannot be
// selected on a window are skipped, and no window exists here.
TEST_F(BarLinks, NextAndPrevWrapAroundTheVisibleLinks) {
  Fill("A,B,C");
  TzqBarItemLink *a = Links->Items(0), *c = Links->Items(2);
  EXPECT_EQ(a, Links->Next(c, true));
  EXPECT_EQ(c, Links->Prev(a, true));
  // Starting from no link gives the first one.
  EXPECT_EQ(a, Links->Next(nullptr, true));
  // Without controls nothing can be selected.
  EXPECT_EQ(nullptr, Links->Next(a));
  EXPECT_EQ(nullptr, Links->First());
  Links->Clear();
  // On an empty list the search must end with null instead of going round.
  EXPECT_EQ(nullptr, Links->Next(nullptr, true));
}

// Shift does not matter for a letter but does for a digit, Ctrl rules a match out, and the number
// pad's 1 does not count as the digit of the caption.
TEST_F(BarLinks, AcceleratorsMatchDigitsAndLettersButNeverCtrl) {
  TzqBarItemLink* link = Links->Add(NewItem(u"&Save"));
  TzqBarItemLink* digit = Links->Add(NewItem(u"Recent &1"));
  struct TCase {
    TzqBarItemLink* Link;
    Word Key;
    TShiftState Shift;
    bool Match;
  } cases[] = {
      {link, 'S', {}, true},  {link, 'S', {ssShift}, true},   {link, 'S', {ssCtrl}, false},   {link, 'A', {}, false},
      {digit, '1', {}, true}, {digit, '1', {ssShift}, false}, {digit, VK_NUMPAD1, {}, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Match, c.Link->IsAccelerator(c.Key, c.Shift)) << c.Key;
  EXPECT_EQ(digit, Links->FindByAccelerator('1', {}, link));
  // The letter's link stands before the one passed in, so the search goes round to the start of
  // the list.
  EXPECT_EQ(link, Links->FindByAccelerator('S', {}, digit));
  // Typed with Alt held, a digit finds its link only through the form that ignores Alt.
  EXPECT_EQ(nullptr, Links->FindByAccelerator('1', {ssAlt}, nullptr));
  EXPECT_EQ(digit, Links->FindByAcceleratorIgnoringAlt('1', {ssAlt}, nullptr));
  link->Item()->SetEnabled(false);
  // A disabled item is no target for its accelerator, though its caption still matches.
  EXPECT_EQ(nullptr, Links->FindByAccelerator('S', {}, nullptr));
}

// Merged links are placed by merge order, and the marks they carry let Unmerge take them out
// again.
TEST_F(BarLinks, MergingPlacesLinksByMergeOrderAndCaption) {
  auto target = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  auto make = [&](TzqBarItemLinks* ALinks, const char16_t* ACaption, Integer AOrder, TzqBarItemMergeKind AKind) {
    TzqBarItem* item = NewItem(ACaption);
    item->SetMergeOrder(AOrder);
    item->SetMergeKind(AKind);
    // Order and kind are set before linking, so the item is complete when the merge reads it.
    ALinks->Add(item);
  };
  make(target.get(), u"File", 0, mkAdd);
  make(target.get(), u"Help", 9, mkAdd);
  make(Links.get(), u"Edit", 5, mkAdd);
  make(Links.get(), u"First", 0, mkAdd);
  make(Links.get(), u"Never", 1, mkNone);
  TzqBar* merging = Manager->Bars()->Add();
  target->Merge(Links.get(), merging);
  std::string order;
  for (Integer i = 0; i < target->Count(); ++i) order += StringToUTF8(target->Items(i)->Caption()) + " ";
  // File and First share order 0, and the one already there stays in front; Edit with 5 goes
  // before Help with 9. Never has the kind mkNone and is left out.
  EXPECT_EQ("File First Edit Help ", order);

  // The manager's event may move or cancel a link.
  Manager->SetOnMergeItemLink(
      [](TzqBarManager*, TzqBarItemLinks*, TzqBarItemLinks*, TzqBarItemLink* l, TzqBarItemMergeKind&, Integer& index) {
        // A negative index cancels the link. Of the three links in the source, Edit is dropped
        // here and Never by its kind, so one is left.
        if (l->Caption() == u"Edit") index = -1;
      });
  auto again = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  again->Merge(Links.get(), nullptr);
  EXPECT_EQ(1, again->Count());
  // Removed so that merges and lists after this point are not affected by the handler.
  Manager->SetOnMergeItemLink(nullptr);

  // Null stands for any merging bar, so the two links merged in go and the two original ones stay.
  target->Unmerge(nullptr);
  EXPECT_EQ(2, target->Count());
}

// A merged link remembers the bar it came from, and Unmerge goes by that mark. Copying other
// contents over the link clears it, so the link then counts as the list's own.
TEST_F(BarLinks, ALinkCopiedOutsideAMergeIsNoLongerTakenAwayByUnmerging) {
  auto target = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  Links->Add(NewItem(u"Merged"));
  TzqBar* merging = Manager->Bars()->Add();
  target->Merge(Links.get(), merging);
  ASSERT_EQ(1, target->Count());
  TzqBarItemLink* link = target->Items(0);
  // Confirms the mark before the copy; otherwise its absence afterwards would say nothing.
  ASSERT_EQ(merging, link->CreatedFromMergingWith());
  // The user's own copy over the merged placement belongs to the list now.
  auto own = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  own->Add(NewItem(u"Own"));
  link->Assign(own->Items(0));
  EXPECT_EQ(nullptr, link->CreatedFromMergingWith());
  target->Unmerge(merging);
  ASSERT_EQ(1, target->Count());
  EXPECT_EQ(u"Own", target->Items(0)->Caption());
}

TEST_F(BarLinks, LinkEventsReachTheManager) {
  std::vector<std::string> log;
  Manager->SetOnItemLinkAdd([&](TzqBarManager*, TzqBarItemLink*) { log.push_back("add"); });
  Manager->SetOnItemLinkDelete([&](TzqBarManager*, TzqBarItemLink*) { log.push_back("delete"); });
  TzqBarItemLink* link = Links->Add(NewItem(u"A"));
  // Deleted inside the test, while the log the handlers refer to still exists; the list is then
  // empty when the fixture frees it.
  delete link;
  EXPECT_EQ((std::vector<std::string>{"add", "delete"}), log);
}

// The enabled state may be out of date between two idle updates, so handling a shortcut has to
// update the action first and then decide.
TEST_F(BarLinks, AShortCutGoesByWhatTheActionsSayNow) {
  bool ready = false, ran = false;
  auto* action = new TAction(Form);
  action->SetShortCut(0x4000 | 'K');
  action->SetEnabled(false);
  // Copies the outside condition into the action, as a program's update handler would; "ready"
  // plays that condition.
  action->SetOnUpdate([&](TObject* ASender) { static_cast<TAction*>(ASender)->SetEnabled(ready); });
  action->SetOnExecute([&](TObject*) { ran = true; });
  TzqBarItem* item = NewItem(u"Convert");
  item->SetAction(action);
  Links->Add(item);
  // Enabled since the last idle update: the key runs it.
  ready = true;
  EXPECT_TRUE(Links->HandleShortCut(0x4000 | 'K'));
  EXPECT_TRUE(ran);
  // Disabled since: the key is left to others.
  ran = false;
  ready = false;
  // Sets the stale state on purpose: the action claims to be enabled, but its update will disable
  // it. The false result tells the caller that the key was not used.
  action->SetEnabled(true);
  EXPECT_FALSE(Links->HandleShortCut(0x4000 | 'K'));
  EXPECT_FALSE(ran);
}

// Uses the same fixture; the name only groups the tests about button items.
class BarButtons : public BarLinks {};

// Being down and belonging to a group are limited to the checkable styles. Within a group one
// button is down at a time, and whether the last one can be released is a setting the group
// shares.
TEST_F(BarButtons, DownFollowsTheStyleAndTheGroup) {
  auto* plain = static_cast<TzqBarButton*>(NewItem(u"Plain"));
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down());
  plain->SetGroupIndex(3);
  EXPECT_EQ(0, plain->GroupIndex());

  std::vector<TzqBarButton*> group;
  for (const char16_t* c : {u"One", u"Two", u"Three"}) {
    auto* b = static_cast<TzqBarButton*>(NewItem(c));
    // The style comes before the group index, because a plain button keeps its index at 0, as
    // shown above.
    b->SetButtonStyle(bsChecked);
    b->SetGroupIndex(1);
    group.push_back(b);
  }
  group[0]->Click();
  group[1]->Click();
  EXPECT_FALSE(group[0]->Down());
  EXPECT_TRUE(group[1]->Down());
  group[1]->Click();  // the last down button of a group stays down
  EXPECT_TRUE(group[1]->Down());
  group[2]->SetAllowAllUp(true);
  // Set on the third button and read from the first: the setting reaches the whole group.
  EXPECT_TRUE(group[0]->AllowAllUp());
  group[1]->Click();
  EXPECT_FALSE(group[1]->Down());
  group[1]->SetDown(true);
  group[1]->SetButtonStyle(bsCheckedDropDown);
  EXPECT_FALSE(group[1]->Down());  // a new style always starts up
}

// Both indexes move together until the small one is set by itself. Here 3 sets both, then 7 ends
// the pairing, so 4 changes the large one alone; pairing them again copies the 4.
TEST_F(BarButtons, LargeButtonKeepsItsImageIndexInStepWithTheLargeOne) {
  auto* large = static_cast<TzqBarLargeButton*>(NewItem(u"Play", TzqBarLargeButton::StaticClass()));
  large->SetLargeImageIndex(3);
  EXPECT_EQ(3, large->ImageIndex());
  large->SetImageIndex(7);
  EXPECT_FALSE(large->SyncImageIndex());
  large->SetLargeImageIndex(4);
  EXPECT_EQ(7, large->ImageIndex());
  large->SetSyncImageIndex(true);
  EXPECT_EQ(4, large->ImageIndex());
}

// The same rule when properties come from a form's text, where they arrive one by one and the
// pairing has to be worked out from which ones are present.
TEST_F(BarButtons, LargeButtonImageIndexFromForms) {
  RegisterClass(TForm::StaticClass());
  struct TCase {
    const char16_t* Body;
    // The values expected after reading, not those written in the text: a lone ImageIndex of 4
    // also sets the large index to 4.
    Integer Image, Large;
    bool Sync;
  } cases[] = {
      {u"      LargeImageIndex = 3\n", 3, 3, true},
      {u"      LargeImageIndex = 3\n      SyncImageIndex = False\n      ImageIndex = 5\n", 5, 3, false},
      // An index of its own beside the large one ends the pairing, though the form did not say so.
      {u"      LargeImageIndex = 3\n      ImageIndex = 5\n", 5, 3, false},
      {u"      ImageIndex = 4\n", 4, 4, true},
  };
  for (const TCase& c : cases) {
    String text = String(
                      u"object F: TForm\n  object M: TzqBarManager\n    object B: TzqBarLargeButton\n"
                      u"      Category = 0\n") +
                  c.Body + u"      Visible = ivAlways\n    end\n  end\nend\n";
    // The reader fills the form passed to it, so the form is created first and deleted at the end
    // of each case.
    auto* form = static_cast<TForm*>(ReadComponentFromText(text, new TForm(nullptr)));
    auto* b = static_cast<TzqBarLargeButton*>(form->FindComponent(u"B"));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(c.Image, b->ImageIndex());
    EXPECT_EQ(c.Large, b->LargeImageIndex());
    EXPECT_EQ(c.Sync, b->SyncImageIndex());
    delete form;
  }
}

// An index counts as a picture only with a list set and an entry at that place.
TEST_F(BarButtons, LargeButtonTellsWhetherItsIndexesNameAPicture) {
  auto* large = static_cast<TzqBarLargeButton*>(NewItem(u"Play", TzqBarLargeButton::StaticClass()));
  large->SetHotImageIndex(1);
  large->SetLargeImageIndex(1);
  EXPECT_FALSE(large->HasHotImage());  // no lists yet
  EXPECT_FALSE(large->HasLargeImage());
  auto* hot = new TImageList(Form);
  auto* big = new TImageList(Form);
  // One blank bitmap is enough, as only the number of entries matters; adding it twice makes 0 and
  // 1 the valid indexes.
  TBitmap picture;
  picture.SetSize(16, 16);
  for (TImageList* list : {hot, big})
    for (int i = 0; i < 2; ++i) list->Add(&picture, nullptr);
  Manager->ImageOptions()->SetHotImages(hot);
  Manager->ImageOptions()->SetLargeImages(big);
  EXPECT_TRUE(large->HasHotImage());
  EXPECT_TRUE(large->HasLargeImage());
  // 2 is one past the last entry, and -1 means that no picture was chosen; both must be answered
  // with no.
  large->SetHotImageIndex(2);
  large->SetLargeImageIndex(-1);
  EXPECT_FALSE(large->HasHotImage());
  EXPECT_FALSE(large->HasLargeImage());
  delete hot;
  delete big;
}

// On a toolbar an accelerator works only when its letter can be seen, so the same item answers
// differently for its link on a bar and its link in a menu.
TEST_F(BarButtons, AcceleratorsOfToolbarButtonsNeedAShownCaption) {
  TzqBar* bar = Manager->Bars()->Add();
  auto* large = static_cast<TzqBarLargeButton*>(NewItem(u"&Play", TzqBarLargeButton::StaticClass()));
  TzqBarItemLink* onBar = bar->ItemLinks()->Add(large);
  TzqBarItemLink* inMenu = Links->Add(large);
  large->SetPaintStyle(psCaptionGlyph);
  EXPECT_TRUE(large->AcceptsAccelerator(onBar));
  // Hides the caption on the toolbar but not in the menu, where the accelerator goes on working.
  large->SetShowCaption(false);
  EXPECT_FALSE(large->AcceptsAccelerator(onBar));
  EXPECT_TRUE(large->AcceptsAccelerator(inMenu));
  auto* button = static_cast<TzqBarButton*>(NewItem(u"&Open"));
  EXPECT_FALSE(button->AcceptsAccelerator(bar->ItemLinks()->Add(button)));  // glyph only on a toolbar
}

}  // namespace
