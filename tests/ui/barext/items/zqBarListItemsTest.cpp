/*
 * Checks two kinds of menu entry: a list of recent entries, with its order, length limit and
 * matching, and a sub-item whose content unfolds inside the menu that shows it. The first fixture
 * works on the list alone and reads it back as one joined string. The second builds a menu of four
 * items on a form, pops it up, sends clicks and keys to it and reads the captions back from the
 * menu's window. That window comes with PopupMenu, so the helpers that go through Window() have to
 * be called after it.
 */
#include <string>
#include <vector>

#include "tests/ui/barext/items/BarHostTestUtil.h"
#include "core/StringList.h"
#include "core/Utf.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarSubMenu.h"

namespace {

// Joins the entries in list order, so that one comparison checks order, length and spelling
// together. Two entries a.mkv and b.mkv give "a.mkv|b.mkv"; an empty list gives an empty string.
std::string ListItemsText(TStringList* AList) {
  std::string s;
  for (Integer i = 0; i < AList->Count(); ++i) s += (i ? "|" : "") + std::string(StringToUTF8(AList->Strings(i)));
  return s;
}

class MRUList : public TBarHostTest {
 protected:
  void SetUp() override {
    TBarHostTest::SetUp();
    Recent = AddItem<TzqBarMRUListItem>(u"RecentFiles");
  }
  TzqBarMRUListItem* Recent = nullptr;
};

TEST_F(MRUList, TheListKeepsItsOrderAndItsLength) {
  EXPECT_EQ(5, Recent->MaxItemCount());
  // Six entries follow, one more than the limit of 5 would keep. Each new one goes to the front,
  // so adding e, d, c, b, a, z reads back as z, a, b, c, d, e.
  Recent->SetMaxItemCount(0);
  for (const char16_t* s : {u"e.mkv", u"d.mkv", u"c.mkv", u"b.mkv", u"a.mkv", u"z.avi"}) Recent->AddItem(s, nullptr);
  EXPECT_EQ("z.avi|a.mkv|b.mkv|c.mkv|d.mkv|e.mkv", ListItemsText(Recent->Items())) << "0 keeps every entry";
  Recent->Items()->Delete(0);
  // Lowering the limit cuts the list at once, from the end: of a to e, a and b stay.
  Recent->SetMaxItemCount(2);
  EXPECT_EQ("a.mkv|b.mkv", ListItemsText(Recent->Items()));
  // A negative limit is stored as 0, which means no limit and not an empty list, so a.mkv and
  // b.mkv are still there for the next steps.
  Recent->SetMaxItemCount(-4);
  EXPECT_EQ(0, Recent->MaxItemCount());

  // An entry met again in other letters moves up as it was written.
  Recent->SetMaxItemCount(3);
  Recent->AddItem(u"/Videos/Holiday.MKV", nullptr);
  Recent->AddItem(u"/videos/holiday.mkv", nullptr);
  EXPECT_EQ("/Videos/Holiday.MKV|a.mkv|b.mkv", ListItemsText(Recent->Items()));
  Recent->AddItem(u"B.MKV", nullptr);
  EXPECT_EQ("b.mkv|/Videos/Holiday.MKV|a.mkv", ListItemsText(Recent->Items()));
  // A new entry pushes the last one out.
  TObject tag;
  // The list is full at three, so a.mkv at the end drops out. The address of tag identifies this
  // entry in the steps below, and the entry is removed again before tag goes out of scope.
  Recent->AddItem(u"new.webm", &tag);
  EXPECT_EQ("new.webm|b.mkv|/Videos/Holiday.MKV", ListItemsText(Recent->Items()));
  // Found by its object under another text: moved, text unchanged.
  Recent->AddItem(u"renamed.webm", nullptr);
  // Adding renamed.webm has just pushed the Holiday entry out and left renamed, new, b. The object
  // matches the entry of new.webm, so that one comes to the front and no entry is made for "other
  // text".
  Recent->AddItem(u"other text", &tag);
  EXPECT_EQ("new.webm|renamed.webm|b.mkv", ListItemsText(Recent->Items()));

  // Removing: by text, by object with an empty text, and never an entry
  // without object for a nil object.
  Recent->RemoveItem(u"", nullptr);
  Recent->RemoveItem(u"missing", nullptr);
  EXPECT_EQ("new.webm|renamed.webm|b.mkv", ListItemsText(Recent->Items()));
  Recent->RemoveItem(u"", &tag);
  EXPECT_EQ("renamed.webm|b.mkv", ListItemsText(Recent->Items()));
  Recent->RemoveItem(u"RENAMED.webm", nullptr);
  EXPECT_EQ("b.mkv", ListItemsText(Recent->Items()));
  // Letters beyond ASCII are met in other case too.
  Recent->AddItem(u"\u00c9t\u00e9.mkv", nullptr);
  Recent->AddItem(u"b.mkv", nullptr);
  // b.mkv was moved to the front in between, so the accented entry coming back to first place
  // proves a match and not just an unchanged list.
  Recent->AddItem(u"\u00e9t\u00e9.mkv", nullptr);
  EXPECT_EQ("\u00c9t\u00e9.mkv|b.mkv", ListItemsText(Recent->Items()));
  Recent->RemoveItem(u"\u00c9T\u00c9.MKV", nullptr);
  EXPECT_EQ("b.mkv", ListItemsText(Recent->Items()));
}

TEST_F(MRUList, LongPathsAreShortenedInTheMiddleForTheMenu) {
  const String longPath =
      u"/home/user/Videos/Holidays/2026/Summer in the mountains/Day three, the long walk/clip-0042-final.mkv";
  const String shown = Recent->FormatEntryText(longPath);
  EXPECT_LT(shown.size(), longPath.size());
  EXPECT_NE(String::npos, shown.find(u"..."));
  // 19 is the length of "clip-0042-final.mkv", so this compares the tail of the shortened text.
  EXPECT_EQ(u"clip-0042-final.mkv", shown.substr(shown.size() - 19)) << "the file name stays";
  EXPECT_EQ(u"short.mkv", Recent->FormatEntryText(u"short.mkv"));
}

class InPlaceMenu : public TBarHostTest {
 protected:
  // The recent list takes new entries at the front, so clip-b is added before clip-a to make
  // clip-a number 1 in the menu.
  void SetUp() override {
    TBarHostTest::SetUp();
    Menu = new TzqBarPopupMenu(Form);
    Menu->SetBarManager(Manager);
    Open = AddItem<TzqBarButton>(u"OpenEntry");
    Open->SetCaption(u"Open...");
    Recent = AddItem<TzqBarMRUListItem>(u"RecentFiles");
    Recent->SetCaption(u"Recent");
    Recent->AddItem(u"/home/user/Videos/clip-b.webm", nullptr);
    Recent->AddItem(u"/home/user/Videos/clip-a.mkv", nullptr);
    Formats = AddItem<TzqBarInPlaceSubItem>(u"Formats");
    Formats->SetCaption(u"More formats");
    for (const char16_t* name : {u"WebM", u"Matroska", u"MPEG-4"}) {
      // These three are created in the manager but linked into Formats alone, so they reach the
      // menu through its expansion and not as entries of their own.
      auto* b = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      b->SetCaption(name);
      Formats->ItemLinks()->Add(b);
    }
    Quit = AddItem<TzqBarButton>(u"QuitEntry");
    Quit->SetCaption(u"Quit");
    for (TzqBarItem* item : std::vector<TzqBarItem*>{Open, Recent, Formats, Quit}) Menu->ItemLinks()->Add(item);
  }
  // Returns with the menu still open. The messages are pumped last, so that the menu's window is
  // ready when a test looks at it.
  void PopupMenu() {
    Show();
    Menu->PopupEx(100, 110, 0, 0, false, nullptr, false);
    Application->ProcessMessages();
  }
  TzqBarSubMenuControl* Window() { return Menu->SubMenuControl(); }
  // Reads the links the open window can show, not the four the menu was given. The recent list
  // appears there as its entries, so the collapsed menu gives five captions.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    TzqBarItemLinks* links = Window()->ItemLinks();
    for (Integer i = 0; i < links->CanVisibleItemCount(); ++i)
      out.push_back(std::string(StringToUTF8(links->CanVisibleItems(i)->Item()->Caption())));
    return out;
  }
  // Needs a link that belongs to AItem and also has a control, since the bounds come from the
  // control. Without one the test is marked as failed and a default point is returned, so the
  // caller goes on.
  TPoint EntryPoint(TzqBarItem* AItem) {
    TzqBarItemLinks* links = Window()->ItemLinks();
    for (Integer i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Item() == AItem && links->Items(i)->Control())
        return Window()->ClientToScreen(Centre(links->Items(i)->Control()->GetItemBounds()));
    ADD_FAILURE() << "no entry";
    return TPoint{};
  }
  // Searches the menu's own links, where Quit stands whether or not the formats are expanded.
  // Gives nullptr if Quit is not linked.
  TzqBarItemLink* QuitLink() {
    TzqBarItemLinks* links = Menu->ItemLinks();
    for (Integer i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Item() == Quit) return links->Items(i);
    return nullptr;
  }

  TzqBarPopupMenu* Menu = nullptr;
  TzqBarButton* Open = nullptr;
  TzqBarMRUListItem* Recent = nullptr;
  TzqBarInPlaceSubItem* Formats = nullptr;
  TzqBarButton* Quit = nullptr;
};

TEST_F(InPlaceMenu, AClickExpandsTheContentBelowTheItemAndASecondCollapsesIt) {
  // With this set, the link after the expanded block begins a group as long as the block is open:
  // Quit has none at first, gets one on expanding and loses it on collapsing.
  Formats->SetKeepBeginGroupWhileExpanded(true);
  std::vector<std::string> events;
  Formats->SetOnAfterExpand([&](TzqBarInPlaceSubItem* s, TzqBarItemLink* link) {
    EXPECT_EQ(Formats, s);
    EXPECT_EQ(Formats, link->Item());
    // Laid out again before the event: the content is in the menu.
    events.push_back("after expand, " + std::to_string(Window()->ItemLinks()->CanVisibleItemCount()) + " entries");
  });
  // Comes while the content is still in the menu: the 5 collapsed entries and the 3 formats make
  // 8, the same count the expand event sees.
  Formats->SetOnBeforeCollapse([&](TzqBarInPlaceSubItem*, TzqBarItemLink*) {
    events.push_back("before collapse, " + std::to_string(Window()->ItemLinks()->CanVisibleItemCount()) + " entries");
  });
  PopupMenu();
  ASSERT_NE(nullptr, Window());
  const std::vector<std::string> collapsed{"Open...", "&1 /home/user/Videos/clip-a.mkv",
                                           "&2 /home/user/Videos/clip-b.webm", "More formats", "Quit"};
  EXPECT_EQ(collapsed, Captions());
  EXPECT_FALSE(QuitLink()->BeginGroup());
  const Integer height = WindowRect(Window()->Handle()).Height();

  ClickAt(EntryPoint(Formats));
  ASSERT_NE(nullptr, Window()) << "the menu stays open";
  EXPECT_TRUE(Formats->Expanded());
  const std::vector<std::string> expanded{"Open...",
                                          "&1 /home/user/Videos/clip-a.mkv",
                                          "&2 /home/user/Videos/clip-b.webm",
                                          "More formats",
                                          "WebM",
                                          "Matroska",
                                          "MPEG-4",
                                          "Quit"};
  EXPECT_EQ(expanded, Captions());
  EXPECT_GT(WindowRect(Window()->Handle()).Height(), height);
  EXPECT_TRUE(QuitLink()->BeginGroup()) << "a group after the expanded block";
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ("after expand, 8 entries", events[0]);
  Wait(100);
  EXPECT_TRUE(SavePicture(TRect{40, 40, 520, 380}, "barext-inplace-menu.png", {Window()->Handle()}));

  ClickAt(EntryPoint(Formats));
  ASSERT_NE(nullptr, Window());
  EXPECT_FALSE(Formats->Expanded());
  EXPECT_EQ(collapsed, Captions());
  EXPECT_FALSE(QuitLink()->BeginGroup());
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ("before collapse, 8 entries", events[1]);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(InPlaceMenu, ADoubleClickTogglesTheItemOpenAndShutAgain) {
  PopupMenu();
  ASSERT_NE(nullptr, Window());
  const TPoint at = EntryPoint(Formats);
  // The first press of a double click opens the item; the second, marked as
  // a double click, shuts it instead of holding it open like a sub-menu.
  ClickAt(at);
  ASSERT_TRUE(Formats->Expanded());
  // Sent straight to the driver without moving the mouse, so this press falls on the point of the
  // first click.
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(Formats->Expanded());
  ASSERT_NE(nullptr, Window()) << "the menu stays open";
  EXPECT_EQ(5u, Captions().size());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(InPlaceMenu, TheFormGoesWithTheMenuOpenAndItsContentExpanded) {
  PopupMenu();
  ASSERT_NE(nullptr, Window());
  ClickAt(EntryPoint(Formats));
  ASSERT_TRUE(Formats->Expanded());
  // The form, its bar manager and every item go while the menu shows them.
  delete Form;
  // The fixture's pointers to the menu and its items dangle from here on, so nothing below may use
  // them. Pumping the messages lets whatever is still queued arrive after the deletion.
  Form = nullptr;
  Application->ProcessMessages();
  EXPECT_TRUE(Errors.empty());
}

TEST_F(InPlaceMenu, ArrowKeysToggleTheItemWhereTheMenuHasTheSelection) {
  PopupMenu();
  ASSERT_NE(nullptr, Window());
  // Four presses walk over Open..., the two recent files and then More formats.
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_DOWN);
  TzqBarItemControl* selected = Window()->SelectedItemControl();
  ASSERT_NE(nullptr, selected);
  ASSERT_EQ(Formats, selected->GetItem());
  Press(VK_RIGHT);
  EXPECT_TRUE(Formats->Expanded());
  ASSERT_NE(nullptr, Window()->SelectedItemControl());
  EXPECT_EQ(Formats, Window()->SelectedItemControl()->GetItem()) << "the selection stays on the item";
  Press(VK_RIGHT);
  EXPECT_TRUE(Formats->Expanded()) << "Right only opens";
  Press(VK_LEFT);
  EXPECT_FALSE(Formats->Expanded());
  EXPECT_NE(nullptr, Window()) << "Left on an expanded item does not close the menu";
  EXPECT_TRUE(Errors.empty());
}

TEST_F(InPlaceMenu, AnMRUEntryClickedIsRemovedWhenTheListSaysSo) {
  Recent->SetRemoveItemOnClick(true);
  Integer clicks = 0;
  // ItemIndex gives -1 outside a click, so the start value is -2 to tell a handler that never ran
  // from one that saw no entry.
  Integer clickedIndex = -2;
  Recent->SetOnClick([&](TObject*) {
    ++clicks;
    clickedIndex = Recent->ItemIndex();
  });
  PopupMenu();
  // Entry 1 is clip-b, the second in the list. The handler still sees index 1; after the click the
  // entry is gone, clip-a is left and the index is back at -1.
  ClickAt(
      EntryPoint(Recent->ItemList()->Count() > 0 ? static_cast<TzqBarItem*>(Recent->ItemList()->Items(1)) : nullptr));
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(1, clickedIndex);
  EXPECT_EQ("/home/user/Videos/clip-a.mkv", ListItemsText(Recent->Items()));
  EXPECT_EQ(-1, Recent->ItemIndex());
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
