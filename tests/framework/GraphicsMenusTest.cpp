/*
 * Checks menu items as a tree of objects, as the system menu built from that tree, and as
 * something a user operates. The fixture resets the window system, drives the clock and creates an
 * active form for each test. Popup does not return until the menu closes, so the user's keys are
 * queued beforehand with Script and played from the driver's idle handler while the menu waits.
 * Clicks are checked after a further Pump, which dispatches what the closed menu left in the
 * queue.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "core/Clock.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"

namespace {

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window system outlives a test, so the reset comes first and the class and form below are
    // created on a clean state.
    qvWm::ResetForTests();
    qvClock::Drive(true);
    Drv = &qvHeadless::Driver();
    Drv->SetIdleHandler(nullptr);
    // The form the menu pops up over has the keyboard.
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = u"MenuTestForm";
    RegisterClass(&wc);
    Form = CreateWindowEx(0, u"MenuTestForm", u"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                          nullptr, 0, nullptr);
    SetActiveWindow(Form);
    // Clears the messages from creating and activating the form, so that a test starts with an
    // empty queue.
    Pump();
  }
  void TearDown() override {
    // The handler captures this fixture, so it must leave the driver before the fixture is
    // destroyed.
    Drv->SetIdleHandler(nullptr);
    qvWm::ResetForTests();
    qvClock::Drive(false);
  }
  // The user's next steps, one each time the menu loop waits; a menu left
  // open when they run out is ended.
  void Script(std::deque<std::function<void()>> steps) {
    Steps = std::move(steps);
    Drv->SetIdleHandler([this] {
      // With no steps left, EndMenu closes the menu; without this a script that chooses nothing
      // would leave Popup waiting forever.
      if (Steps.empty()) return EndMenu() != FALSE_;
      // Copied out first, because pop_front destroys the stored function, which must not happen
      // while it runs.
      auto step = Steps.front();
      Steps.pop_front();
      step();
      return true;
    });
  }
  void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // Owner owns the item, while parent gives it its place in the menu. The handler keeps the clicks
  // pointer itself, so the counter must live as long as the item can be clicked; without a counter
  // no handler is set.
  TMenuItem* NewItem(TMenuItem* parent, const String& caption, int* clicks = nullptr) {
    auto* item = new TMenuItem(&Owner);
    item->SetCaption(caption);
    if (clicks) item->SetOnClick(TNotifyEvent([clicks](TObject*) { ++*clicks; }));
    parent->Add(item);
    return item;
  }
  String Text(HMENU m, UINT pos) {
    // Room for 63 characters and the terminator; longer captions are cut. The zero fill gives an
    // empty string if the call fails.
    char16_t buf[64] = {};
    GetMenuString(m, pos, buf, 64, MF_BYPOSITION);
    return buf;
  }

  THeadlessDriver* Drv = nullptr;
  HWND Form = nullptr;
  std::deque<std::function<void()>> Steps;
  TComponent Owner{nullptr};
};

}  // namespace

TEST(MenuShortCuts, ValuesTextsAndBack) {
  // The Ctrl flag 16384 plus 13, the code of Enter.
  EXPECT_EQ(ShortCut(VK_RETURN, {ssCtrl}), 16397);
  // Each row is checked in both directions. When written out, Shift comes before Ctrl whatever the
  // order in the set.
  struct {
    TShortCut Value;
    const char16_t* Text;
  } cases[] = {{ShortCut(VK_RETURN, {ssCtrl}), u"Ctrl+Enter"}, {ShortCut(VK_F5, {ssShift, ssCtrl}), u"Shift+Ctrl+F5"},
               {ShortCut(VK_DELETE, {ssAlt}), u"Alt+Del"},     {ShortCut('A', {}), u"A"},
               {ShortCut(VK_NUMPAD3, {}), u"Num 3"},           {ShortCut(VK_ESCAPE, {}), u"Esc"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShortCutToText(c.Value), String(c.Text));
    EXPECT_EQ(TextToShortCut(c.Text), c.Value);
  }
  // Reading is more lenient than writing: case and the order of the modifiers do not matter.
  EXPECT_EQ(TextToShortCut(u"ctrl+shift+a"), scCtrl | scShift | 'A');
  // An unknown key name and a missing one both give 0, the value for no shortcut, even though the
  // modifier was readable.
  EXPECT_EQ(TextToShortCut(u"Ctrl+Nope"), 0);
  EXPECT_EQ(TextToShortCut(u"Ctrl+"), 0);
  EXPECT_EQ(ShortCutToText(0), u"");
  Word key = 0;
  TShiftState shift;
  ShortCutToKey(scAlt | scShift | VK_F2, key, shift);
  EXPECT_EQ(key, VK_F2);
  EXPECT_EQ(shift, TShiftState({ssAlt, ssShift}));
  // A single & marks the hotkey and is dropped, while a doubled && stands for one real &.
  EXPECT_EQ(StripHotkey(u"&Save && E&xit"), u"Save & Exit");
}

TEST_F(MenuTest, ItemsFormATreeThatTheMenuMirrors) {
  TPopupMenu menu(&Owner);
  TMenuItem* open = NewItem(menu.Items(), u"&Open");
  open->SetShortCut(ShortCut('O', {ssCtrl}));
  NewItem(menu.Items(), u"-");
  TMenuItem* print = NewItem(menu.Items(), u"&Print");
  print->SetEnabled(false);
  TMenuItem* hidden = NewItem(menu.Items(), u"Hidden");
  hidden->SetVisible(false);
  TMenuItem* exportItem = NewItem(menu.Items(), u"E&xport");
  NewItem(exportItem, u"PNG");
  // The hidden item counts here, so Export has index 4 among the items but position 3 in the
  // system menu below.
  EXPECT_EQ(menu.Items()->Count(), 5);
  // Find ignores both the hotkey mark and the case: "export" matches "E&xport".
  EXPECT_EQ(menu.Items()->Find(u"export"), exportItem);
  EXPECT_EQ(print->MenuIndex(), 2);
  EXPECT_EQ(exportItem->Items(0)->GetParentMenu(), &menu);
  EXPECT_THROW(menu.Items()->Items(5), EMenuError);
  EXPECT_THROW(exportItem->Add(open), EMenuError);  // already in a menu
  // exportItem is the parent of this item, so the call would close a loop in the tree.
  EXPECT_THROW(exportItem->Items(0)->Add(exportItem), EMenuError);

  HMENU h = menu.Handle();
  ASSERT_EQ(GetMenuItemCount(h), 4);  // the hidden item is left out
  // The shortcut is part of the system menu's text, set off from the caption by a tab.
  EXPECT_EQ(Text(h, 0), u"&Open\tCtrl+O");
  EXPECT_NE(GetMenuState(h, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_NE(GetMenuState(h, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
  HMENU sub = GetSubMenu(h, 3);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Text(sub, 0), u"PNG");
  // A submenu's handle leads back to the item that opens it, not to an item inside it.
  EXPECT_EQ(menu.FindItem(reinterpret_cast<uintptr_t>(sub), fkHandle), exportItem);

  // A change makes the menu again.
  open->SetChecked(true);
  // The handle is fetched again after the change, since the earlier one may belong to a menu that
  // no longer exists.
  h = menu.Handle();
  EXPECT_NE(GetMenuState(h, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  print->SetMenuIndex(0);
  EXPECT_EQ(Text(menu.Handle(), 0), u"&Print");
  // Deleting an item takes it out of its parent: five items become four, and Open moves back to
  // position 0.
  delete print;
  EXPECT_EQ(menu.Items()->Count(), 4);
  EXPECT_EQ(Text(menu.Handle(), 0), u"&Open\tCtrl+O");
}

TEST_F(MenuTest, RadioGroupsAndAutoCheck) {
  TPopupMenu menu(&Owner);
  TMenuItem* a = NewItem(menu.Items(), u"A");
  TMenuItem* b = NewItem(menu.Items(), u"B");
  TMenuItem* other = NewItem(menu.Items(), u"Other");
  // Radio items with the same group index exclude each other; auto check makes Click set the mark,
  // so no handler is needed.
  for (TMenuItem* i : {a, b}) {
    i->SetRadioItem(true);
    i->SetGroupIndex(1);
    i->SetAutoCheck(true);
  }
  other->SetRadioItem(true);
  other->SetChecked(true);
  a->Click();
  EXPECT_TRUE(a->Checked());
  b->Click();
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  b->Click();  // a checked radio item stays checked
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());  // another group
}

TEST_F(MenuTest, ShortCutsClickOnlyUsableItems) {
  TPopupMenu menu(&Owner);
  int saves = 0, nested = 0;
  TMenuItem* save = NewItem(menu.Items(), u"Save", &saves);
  save->SetShortCut(ShortCut('S', {ssCtrl}));
  TMenuItem* group = NewItem(menu.Items(), u"Group");
  TMenuItem* inner = NewItem(group, u"Inner", &nested);
  inner->SetShortCut(ShortCut(VK_F7, {}));
  // IsShortCut clicks the item it finds, so each true result here also raises a counter by one.
  EXPECT_TRUE(menu.IsShortCut(ShortCut('S', {ssCtrl})));
  EXPECT_TRUE(menu.IsShortCut(VK_F7, 0));
  EXPECT_FALSE(menu.IsShortCut(ShortCut('S', {})));
  // Bit 29 of a key message's data is set while Alt is down, so the key no longer equals the plain
  // F7 of the item.
  EXPECT_FALSE(menu.IsShortCut(VK_F7, 0x20000000));  // Alt+F7
  // Inner itself stays enabled; a disabled parent is enough to make its shortcut unusable.
  group->SetEnabled(false);
  EXPECT_FALSE(menu.IsShortCut(VK_F7, 0));
  // The refused calls must not have clicked anything, so both counters stand at one.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(nested, 1);
}

TEST_F(MenuTest, PopupRunsModallyAndTheChosenItemIsClicked) {
  TPopupMenu menu(&Owner);
  int first = 0, second = 0, popups = 0;
  NewItem(menu.Items(), u"&First", &first);
  NewItem(menu.Items(), u"&Second", &second);
  menu.SetOnPopup(TNotifyEvent([&](TObject* s) {
    EXPECT_EQ(s, &menu);
    ++popups;
  }));
  // The first Down selects First, the second moves to Second and Enter chooses it, one step per
  // wait of the menu loop.
  Script({[&] { Drv->PressKey(VK_DOWN); }, [&] { Drv->PressKey(VK_DOWN); }, [&] { Drv->PressKey(VK_RETURN); }});
  menu.Popup(200, 150);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(menu.PopupPoint(), Point(200, 150));
  // The click is looked for only after the queue has been emptied.
  Pump();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
  // Escape chooses nothing.
  Script({[&] { Drv->PressKey(VK_ESCAPE); }});
  menu.Popup(10, 10);
  Pump();
  // The sum is still the single click from the first popup.
  EXPECT_EQ(first + second, 1);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEvents) {
  TPopupMenu menu(&Owner);
  menu.SetOwnerDraw(true);
  TMenuItem* item = NewItem(menu.Items(), u"Drawn");
  int measured = 0, drawn = 0;
  item->SetOnMeasureItem(TMenuMeasureItemEvent([&](TObject*, TCanvas* c, Integer& w, Integer& h) {
    EXPECT_NE(c, nullptr);
    ++measured;
    // Width and height are passed by reference, and the height of 30 set here must come back as
    // the height of the drawing rectangle.
    w = 120;
    h = 30;
  }));
  item->SetOnDrawItem(TMenuDrawItemEvent([&](TObject*, TCanvas* c, const TRect& r, bool) {
    ++drawn;
    EXPECT_EQ(r.Height(), 30);
    c->Brush()->SetColor(clRed);
    c->FillRect(r);
  }));
  Script({[&] { Drv->PressKey(VK_ESCAPE); }});
  menu.Popup(100, 100);
  // Lower bounds only, as the menu may measure or paint an item more than once before Escape
  // closes it.
  EXPECT_GE(measured, 1);
  EXPECT_GE(drawn, 1);
}

TEST_F(MenuTest, LinksToImagesAndPopupComponentClearWhenTheyGo) {
  TPopupMenu menu(&Owner);
  auto* images = new TImageList(&Owner);
  auto* control = new TComponent(&Owner);
  menu.SetImages(images);
  menu.SetPopupComponent(control);
  TMenuItem* item = NewItem(menu.Items(), u"Pic");
  EXPECT_EQ(item->GetImageList(), images);
  // The item has no drawing event or picture of its own; the menu's image list alone makes it
  // owner drawn, and this ends when the list is freed.
  EXPECT_TRUE(item->IsOwnerDraw());
  delete images;
  delete control;
  EXPECT_EQ(menu.Images(), nullptr);
  EXPECT_EQ(menu.PopupComponent(), nullptr);
  EXPECT_FALSE(item->IsOwnerDraw());
}

TEST_F(MenuTest, AnItemsOwnBitmapIsDrawnTransparentWhereNoListImageIs) {
  TPopupMenu menu(&Owner);
  TMenuItem* item = NewItem(menu.Items(), u"Own");
  EXPECT_FALSE(item->IsOwnerDraw());
  // A 12 x 10 red square on magenta, the corner colour taken as transparent.
  TBitmap glyph;
  glyph.SetSize(12, 10);
  glyph.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
  glyph.Canvas()->FillRect(TRect{0, 0, 12, 10});
  glyph.Canvas()->Brush()->SetColor(clRed);
  // Right and bottom are excluded, so red covers x 3 to 8 and y 3 to 6, and the corners keep the
  // magenta.
  glyph.Canvas()->FillRect(TRect{3, 3, 9, 7});
  glyph.SetTransparent(true);
  item->SetBitmap(&glyph);
  EXPECT_TRUE(item->IsOwnerDraw());
  TBitmap canvas;
  canvas.SetSize(100, 20);
  Integer w = 0, h = 0;
  item->MeasureItem(canvas.Canvas(), w, h);
  // The 10 rows of the bitmap plus at least 4 of margin.
  EXPECT_GE(h, 14);
  item->DrawItem(canvas.Canvas(), TRect{0, 0, 100, 20}, false);
  // The bitmap is centred in the row: (20 - 10) / 2 = 5. With a left margin of 4, its pixel (4, 4)
  // lands on (8, 9), inside the red square, and its pixel (1, 1) on (5, 6), where the menu colour
  // must show.
  const Integer top = (20 - 10) / 2;
  EXPECT_EQ(ColorToRGB(clRed), ColorToRGB(canvas.Canvas()->Pixels(4 + 4, top + 4)));
  EXPECT_EQ(ColorToRGB(clMenu), ColorToRGB(canvas.Canvas()->Pixels(4 + 1, top + 1))) << "magenta stays unpainted";
  item->SetBitmap(nullptr);
  EXPECT_FALSE(item->HasBitmap());
  EXPECT_FALSE(item->IsOwnerDraw());
}

TEST_F(MenuTest, ModifiersHeldOnTheKeyboardCountForKeyMessages) {
  TPopupMenu menu(&Owner);
  int saves = 0;
  NewItem(menu.Items(), u"Save", &saves)->SetShortCut(ShortCut('S', {ssCtrl}));
  EXPECT_FALSE(menu.IsShortCut('S', 0));  // Ctrl is not down
  Drv->KeyDown(VK_CONTROL);
  // The key state follows the messages as they are read, so the press counts only after this.
  Pump();
  // Alt comes from bit 29 of the message data, Ctrl from the keyboard, and the result joins both.
  EXPECT_EQ(KeyDataToShiftState(0x20000000), TShiftState({ssCtrl, ssAlt}));
  EXPECT_TRUE(menu.IsShortCut('S', 0));
  // Released again so that the last check sees no modifier and no key stays down.
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(KeyDataToShiftState(0), TShiftState());
}
