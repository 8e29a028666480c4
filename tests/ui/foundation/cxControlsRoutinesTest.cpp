/*
 * Tests the free helper functions for keys, work areas, window lookup, window menus and form
 * handles against a headless platform driver. The fixture resets the window manager around each
 * test and creates the application window; tests then build real forms and menus and ask the
 * helpers about them. Input and window changes pass through the message queue, so tests process
 * messages before reading their effect. Monitors, keyboard state, format settings and
 * layered-window support are shared by all tests, and whatever a test changes has to be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FormatSettings.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/foundation/cxControls.h"

namespace {

using namespace cxControls;

// Owns the clean-up: forms that a test leaves open are found through Screen and deleted, so tests
// may create them without an owner.
class cxControlsRoutinesTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
  }
  // Deleting a form takes it out of Screen's list, which is why index 0 is used each time and the
  // loop ends. The single monitor is restored for whichever test comes next.
  void TearDown() override {
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    Drv->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"main"}});
    qvWm::ResetForTests();
  }
  // Two screens side by side: the second one's task bar is on its left.
  void TwoMonitors() {
    // The first work area loses 40 pixels at the bottom (768 to 728), the second 60 at the left
    // (1024 to 1084).
    Drv->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"one"},
                      {{1024, 0, 2304, 1024}, {1084, 0, 2304, 1024}, 96, false, u"two"}});
  }
  // Processes the queue after showing, so the window is in place before the test measures or
  // searches it.
  TForm* NewForm(const TRect& r) {
    auto* f = new TForm(nullptr);
    f->SetBoundsRect(r);
    f->Show();
    Application->ProcessMessages();
    return f;
  }
  THeadlessDriver* Drv = nullptr;
};

TEST_F(cxControlsRoutinesTest, RemoveAccelChars) {
  // A single "&" is dropped and a pair becomes one "&". The lone mark at the end turns into "_"
  // when the flag is true and vanishes when it is false.
  EXPECT_EQ(RemoveAccelChars(u"&File&&Edit&", true), u"File&Edit_");
  EXPECT_EQ(RemoveAccelChars(u"&File&&Edit&", false), u"File&Edit");
  EXPECT_EQ(RemoveAccelChars(u"&&&&", true), u"&&");
  EXPECT_EQ(RemoveAccelChars(u"", true), u"");
}

TEST_F(cxControlsRoutinesTest, CharacterClasses) {
  // The number columns widen step by step: kind 0 takes digits and the minus sign, kind 1 adds the
  // decimal separator, kind 2 adds the exponent letter. Backspace (8) starts both editing and
  // searching, while Ctrl+V (22) and Ctrl+X (24) start editing alone.
  struct TCase {
    char16_t Ch;
    bool Number0, Number1, Number2, Editing, Search;
  } cases[] = {
      {u'7', true, true, true, true, true},      {u'-', true, true, true, true, true},
      {u'.', false, true, true, true, true},     {u'e', false, false, true, true, true},
      {u'E', false, false, true, true, true},    {8, false, false, false, true, true},
      {22, false, false, false, true, false},    {24, false, false, false, true, false},
      {3, false, false, false, false, false},    {0x7F, false, false, false, false, false},
      {0x9B, false, false, false, false, false}, {u'ä', false, false, false, true, true},
      {u'日', false, false, false, true, true},
  };
  // Set explicitly because the answers for '.' and ',' depend on this shared setting rather than
  // on a fixed character.
  FormatSettings().DecimalSeparator = u'.';
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Ch));
    EXPECT_EQ(IsNumberChar(c.Ch, 0), c.Number0);
    EXPECT_EQ(IsNumberChar(c.Ch, 1), c.Number1);
    EXPECT_EQ(IsNumberChar(c.Ch, 2), c.Number2);
    EXPECT_EQ(StartsEditing(c.Ch), c.Editing);
    EXPECT_EQ(StartsIncrementalSearch(c.Ch), c.Search);
  }
  FormatSettings().DecimalSeparator = u',';
  EXPECT_TRUE(IsNumberChar(u',', 1));
  EXPECT_FALSE(IsNumberChar(u'.', 1));
  // Reads the settings anew, so the comma does not leak into later tests.
  ReadFormatSettings();
}

TEST_F(cxControlsRoutinesTest, SystemKeys) {
  // The values sit on the edges of the accepted ranges: 0xA0 and 0xA5 are in, 0x9F and 0xA6 are
  // out, and 0xE5 stands alone between two refusals. 0x10D is there because cutting it to a byte
  // would give 0x0D, which is accepted.
  const Word yes[] = {0x03, 0x08, 0x09, 0x0C, 0x0D, 0x10, 0x14, 0x1B, 0x21,
                      0x2F, 0x5B, 0x70, 0x91, 0xA0, 0xA5, 0xE5, 0xF6, 0xFE};
  const Word no[] = {0x00, 0x01, 0x07, 0x0A, 0x0E, 0x15, 0x1A, 0x20, 0x30,  0x41,
                     0x5A, 0x92, 0x9F, 0xA6, 0xE4, 0xE6, 0xF5, 0xFF, 0x100, 0x10D};
  for (Word k : yes) EXPECT_TRUE(IsSystemKey(k)) << k;
  for (Word k : no) EXPECT_FALSE(IsSystemKey(k)) << k;
}

TEST_F(cxControlsRoutinesTest, KeyCodeToCharFollowsTheKeyboardState) {
  EXPECT_EQ(KeyCodeToChar('A'), u'a');
  EXPECT_EQ(KeyCodeToChar('5'), u'5');
  EXPECT_EQ(KeyCodeToChar(VK_F1), 0);
  // The key goes in through the driver, so the queue has to be processed before the keyboard state
  // shows it. It is released again below to keep Shift from staying down.
  Drv->KeyDown(VK_SHIFT);
  Application->ProcessMessages();
  EXPECT_EQ(KeyCodeToChar('A'), u'A');
  Drv->KeyUp(VK_SHIFT);
  Application->ProcessMessages();
}

TEST_F(cxControlsRoutinesTest, DragThreshold) {
  // A move must stay below the threshold on both axes: a distance of 4 is within, a distance of 5
  // in either direction is not.
  Mouse->SetDragThreshold(5);
  const TPoint down{100, 100};
  struct TCase {
    Integer X, Y;
    bool Within;
  } cases[] = {{100, 100, true}, {104, 96, true}, {105, 100, false}, {100, 95, false}, {96, 104, true}};
  for (const TCase& c : cases) EXPECT_EQ(IsWithinDragThreshold(down, c.X, c.Y), c.Within) << c.X << "," << c.Y;
}

TEST_F(cxControlsRoutinesTest, WorkAreasAndVisibleRectanglesOnTwoMonitors) {
  TwoMonitors();
  EXPECT_EQ(GetWorkAreaAtPoint({10, 10}), Rect(0, 0, 1024, 728));
  EXPECT_EQ(GetWorkAreaAtPoint({1500, 900}), Rect(1084, 0, 2304, 1024));
  EXPECT_EQ(GetWorkAreaAtPoint({5000, 100}), Rect(1084, 0, 2304, 1024));  // the nearest one
  // The point chooses the monitor, and the rectangle is shifted without changing its size. In the
  // first case the right edge 1100 passes 1024, so left becomes 1024 - 200 = 824; the bottom 800
  // passes 728, so top becomes 628. In the oversized case aligning right would give 1024 - 2000 =
  // -976, and the left edge then wins with 0.
  struct TCase {
    TRect In;
    TPoint At;
    TRect Out;
  } cases[] = {
      {Bounds(900, 700, 200, 100), {10, 10}, Bounds(824, 628, 200, 100)},  // past right and bottom
      {Bounds(-50, -20, 100, 100), {10, 10}, Bounds(0, 0, 100, 100)},      // past left and top
      {Bounds(300, 300, 2000, 900), {10, 10}, Bounds(0, 0, 2000, 900)},    // larger: left and top win
      {Bounds(1030, 10, 100, 50), {1500, 10}, Bounds(1084, 10, 100, 50)},  // under the second's task bar
      {Bounds(10, 10, 100, 50), {10, 10}, Bounds(10, 10, 100, 50)},        // inside already
  };
  for (const TCase& c : cases) {
    // The helper changes its argument in place, so it works on a copy of the constant case.
    TRect r = c.In;
    MakeVisibleOnDesktop(r, c.At);
    EXPECT_EQ(r, c.Out) << c.In.Left << "," << c.In.Top;
  }
}

TEST_F(cxControlsRoutinesTest, DeepestWindowAtAPoint) {
  TForm* form = NewForm(Bounds(100, 100, 300, 200));
  // The constructor argument is the owner, which frees the panel; SetParent decides the window
  // nesting that the lookups follow.
  auto* outer = new TPanel(form);
  outer->SetParent(form);
  outer->SetBounds(10, 10, 200, 150);
  auto* inner = new TPanel(form);
  inner->SetParent(outer);
  inner->SetBounds(20, 20, 50, 50);
  auto* hidden = new TPanel(form);
  hidden->SetParent(inner);
  // Covers the inner panel completely, so if visibility were ignored the lookup would return this
  // one.
  hidden->SetBounds(0, 0, 50, 50);
  hidden->SetVisible(false);
  Application->ProcessMessages();
  const TPoint inInner = inner->ClientToScreen({5, 5});
  EXPECT_EQ(FindDeepestWindowAtPoint(inInner), inner->Handle());  // the hidden child is skipped
  // The inner panel spans 20 to 70 across, so x = 150 falls on the outer panel alone.
  EXPECT_EQ(FindDeepestWindowAtPoint(outer->ClientToScreen({150, 5})), outer->Handle());
  EXPECT_EQ(FindFrameworkControl(inner->Handle()), inner);
  EXPECT_TRUE(IsAncestorWindow(form->Handle(), inner->Handle()));
  EXPECT_FALSE(IsAncestorWindow(nullptr, inner->Handle()));
  // A window counts as its own match here. The parent comes first: the outer window is no child of
  // the inner one, hence the false below.
  EXPECT_TRUE(IsSelfOrChildWindow(outer->Handle(), outer->Handle()));
  EXPECT_FALSE(IsSelfOrChildWindow(inner->Handle(), outer->Handle()));
  // The inner panel is itself still enabled; the disabled parent above it is enough to break the
  // chain.
  outer->SetEnabled(false);
  EXPECT_FALSE(IsWindowChainEnabled(inner->Handle()));
  outer->SetEnabled(true);
  EXPECT_TRUE(IsWindowChainEnabled(inner->Handle()));
}

// The window menu of a headless form after adjusting, item by item:
// "+" enabled, "-" grayed, "*" the default item.
std::string MenuStates(HMENU m) {
  std::string s;
  for (int i = 0, n = GetMenuItemCount(m); i < n; ++i) {
    const UINT id = GetMenuItemID(m, i);
    // A separator has the id 0 and is left out of the result.
    if (!id) continue;
    char16_t text[64] = {};
    GetMenuString(m, i, text, 63, MF_BYPOSITION);
    // Cuts off the shortcut text after the tab. Without a tab, find gives npos and the whole
    // caption is kept.
    const String caption = RemoveAccelChars(String(text).substr(0, String(text).find(u'\t')), false);
    s += (GetMenuState(m, i, MF_BYPOSITION) & MF_GRAYED ? "-" : "+");
    s += std::string(caption.begin(), caption.end());
    if (GetMenuDefaultItem(m, FALSE, 0) == id) s += "*";
    s += " ";
  }
  return s;
}

TEST_F(cxControlsRoutinesTest, AdjustSystemMenuFollowsTheWindowState) {
  TForm* form = NewForm(Bounds(100, 100, 300, 200));
  HWND wnd = form->Handle();
  const LONG full = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // The styles and State are given separately, and the expected text shows what each takes away:
  // dropping WS_THICKFRAME grays Size, dropping a box grays its command. The default is Restore
  // for a minimized window and Close in the others.
  struct TCase {
    const char* Name;
    LONG Style;
    TWindowState State;
    bool Dialog;
    const char* Expected;
  } cases[] = {
      {"normal", full, wsNormal, false, "-Restore +Move +Size +Minimize +Maximize +Close* "},
      {"iconic", full | WS_MINIMIZE, wsMinimized, false, "+Restore* +Move -Size -Minimize +Maximize +Close "},
      {"zoomed", full | WS_MAXIMIZE, wsMaximized, false, "+Restore +Move -Size +Minimize -Maximize +Close* "},
      {"dialog", full, wsNormal, true, "+Move +Close* "},
      {"no maximize box", full & ~WS_MAXIMIZEBOX, wsNormal, false, "-Restore +Move +Size +Minimize -Maximize +Close* "},
      {"no thick frame", full & ~WS_THICKFRAME, wsNormal, false, "-Restore +Move -Size +Minimize +Maximize +Close* "},
      {"no boxes", full & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX), wsNormal, false,
       "-Restore +Move +Size -Minimize -Maximize +Close* "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // TRUE throws away the changed menu, so a case does not start from the previous one's grayed
    // items; the call with FALSE then fetches a fresh copy.
    GetSystemMenu(wnd, TRUE);
    HMENU m = GetSystemMenu(wnd, FALSE);
    SetWindowLong(wnd, GWL_STYLE, c.Style);
    AdjustSystemMenu(m, wnd, c.Dialog, true, c.State, {biSystemMenu, biMinimize, biMaximize});
    EXPECT_EQ(MenuStates(m), c.Expected);
  }
  // Without the system menu icon nothing is touched.
  GetSystemMenu(wnd, TRUE);
  HMENU m = GetSystemMenu(wnd, FALSE);
  // The dialog flag is set so that an adjustment would be visible as lost items. All 7 remain: six
  // commands and a separator.
  AdjustSystemMenu(m, wnd, true, false, wsNormal, {biMinimize});
  EXPECT_EQ(GetMenuItemCount(m), 7);
}

TEST_F(cxControlsRoutinesTest, ZoomedWindowsMoveOnlyWhenSmallerThanTheWorkArea) {
  // Exactly the size of the work area, which leaves a zoomed window no room to move.
  TForm* form = NewForm(Bounds(0, 0, 1024, 728));
  HWND wnd = form->Handle();
  HMENU m = GetSystemMenu(wnd, FALSE);
  SetWindowLong(wnd, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_MAXIMIZE);
  AdjustSystemMenu(m, wnd, false, false, wsMaximized, {biSystemMenu});
  EXPECT_TRUE(GetMenuState(m, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
  // 800 is narrower than the work area's 1024, so Move becomes available although the style still
  // says maximized.
  SetWindowPos(wnd, nullptr, 0, 0, 800, 728, SWP_NOZORDER | SWP_NOMOVE);
  AdjustSystemMenu(m, wnd, false, false, wsMaximized, {biSystemMenu});
  EXPECT_FALSE(GetMenuState(m, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(cxControlsRoutinesTest, SystemMenuTemplates) {
  struct TCase {
    Integer Index;
    int Items;
    bool SizingBitmaps;
  } cases[] = {{0, 7, true}, {1, 9, true}, {2, 3, false}};
  for (const TCase& c : cases) {
    HMENU bar = LoadSystemMenuTemplate(c.Index);
    ASSERT_NE(bar, nullptr) << c.Index;
    // The template is a menu bar whose first submenu is the window menu. The submenu belongs to
    // the bar and goes with it when the bar is destroyed.
    HMENU m = GetSubMenu(bar, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetMenuItemCount(m), c.Items);
    MENUINFO mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIM_STYLE;
    GetMenuInfo(m, &mi);
    EXPECT_TRUE(mi.dwStyle & MNS_CHECKORBMP);
    MENUITEMINFOW ii{};
    ii.cbSize = sizeof(ii);
    ii.fMask = MIIM_BITMAP;
    ASSERT_TRUE(GetMenuItemInfo(m, SC_CLOSE, FALSE, &ii));
    EXPECT_EQ(ii.hbmpItem, HBMMENU_POPUP_CLOSE);
    // Cleared so that the picture read for Close cannot be taken for that of Minimize when the
    // lookup fails, as it may in a template without that command.
    ii.hbmpItem = nullptr;
    const BOOL hasMinimize = GetMenuItemInfo(m, SC_MINIMIZE, FALSE, &ii);
    EXPECT_EQ(hasMinimize && ii.hbmpItem == HBMMENU_POPUP_MINIMIZE, c.SizingBitmaps);
    DestroyMenu(bar);
  }
  EXPECT_EQ(LoadSystemMenuTemplate(3), nullptr);
}

TEST_F(cxControlsRoutinesTest, CopyMenuItemsReplacesTheDestination) {
  HMENU src = CreatePopupMenu(), dst = CreatePopupMenu(), sub = CreatePopupMenu();
  AppendMenu(src, MF_STRING | MF_CHECKED, 11, u"&One");
  AppendMenu(src, MF_SEPARATOR, 0, nullptr);
  AppendMenu(src, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
  AppendMenu(src, MF_STRING | MF_GRAYED, SC_CLOSE, u"Close");
  AppendMenu(dst, MF_STRING, 99, u"Old");
  CopyMenuItems(src, dst);
  // The earlier "Old" item is gone and the four source items, separator included, stand in its
  // place.
  ASSERT_EQ(GetMenuItemCount(dst), 4);
  EXPECT_EQ(GetMenuItemID(dst, 0), 11u);
  EXPECT_TRUE(GetMenuState(dst, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(dst, 1, MF_BYPOSITION) & MF_SEPARATOR);
  // The submenu handle itself is shared between the two menus, not duplicated.
  EXPECT_EQ(GetSubMenu(dst, 2), sub);
  EXPECT_TRUE(GetMenuState(dst, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);  // its own state survives the refresh
  char16_t text[16] = {};
  GetMenuString(dst, 0, text, 15, MF_BYPOSITION);
  EXPECT_EQ(String(text), u"&One");
  CopyMenuItems(dst, dst);  // the same menu: nothing
  EXPECT_EQ(GetMenuItemCount(dst), 4);
  // RemoveMenu detaches the submenu without destroying it. DestroyMenu works recursively, so
  // otherwise destroying both menus would hit the same submenu twice.
  RemoveMenu(dst, 2, MF_BYPOSITION);  // the submenu belongs to src
  DestroyMenu(dst);
  DestroyMenu(src);
}

TEST_F(cxControlsRoutinesTest, PopupMenuHeightTakesTheTallestColumn) {
  TPopupMenu menu(nullptr);
  auto add = [&](const String& caption, TMenuBreak brk = mbNone, bool visible = true) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(caption);
    item->SetBreak(brk);
    item->SetVisible(visible);
    menu.Items()->Add(item);
    return item;
  };
  TCanvas canvas;
  HDC dc = GetDC(nullptr);
  canvas.SetHandle(dc);
  canvas.SetFont(Screen->MenuFont());
  // The expected height of a text item is worked out from the menu font, so the test does not
  // depend on fixed font sizes.
  const Integer plain = canvas.TextHeight(u"Qg") + 4;
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);

  add(u"One");
  TMenuItem* pictured = add(u"Two");
  add(u"Hidden", mbNone, false);
  // Two visible items plus 4 for the menu as a whole; the hidden item adds nothing.
  EXPECT_EQ(GetPopupMenuHeight(&menu), 2 * plain + 4);
  // An item with a picture is as tall as its picture asks.
  TBitmap picture;
  picture.SetSize(16, 30);
  pictured->SetBitmap(&picture);
  // The pictured item takes 30 + 4, the text item its plain height, and the last 4 belongs to the
  // menu.
  EXPECT_EQ(GetPopupMenuHeight(&menu), plain + 30 + 4 + 4);
  pictured->SetBitmap(nullptr);
  // The break starts a second column with three items, against two in the first. The menu is as
  // tall as the taller column, not as the sum of both.
  add(u"Three", mbBreak);
  add(u"Four");
  TMenuItem* tall = add(u"Five");
  tall->SetOnMeasureItem([](TObject*, TCanvas*, Integer&, Integer& h) { h = 40; });
  menu.SetOwnerDraw(true);
  // The second column is tallest; owner-drawn items measure themselves.
  Integer w = 0, measured = 0;
  canvas.SetHandle(GetDC(nullptr));
  // An owner-drawn text item may differ from the plain height, so one is measured and used for the
  // two text items of the second column.
  menu.Items()->Items(0)->MeasureItem(&canvas, w, measured);
  ReleaseDC(nullptr, canvas.Handle());
  canvas.SetHandle(nullptr);
  EXPECT_EQ(GetPopupMenuHeight(&menu), 2 * measured + 40 + 4);
  EXPECT_EQ(GetPopupMenuHeight(nullptr), 0);
}

TEST_F(cxControlsRoutinesTest, ShiftStatesAndMouseKeys) {
  EXPECT_TRUE(IsNoButtonShiftState({}));
  // A double click alone already counts as a button state.
  EXPECT_FALSE(IsNoButtonShiftState({ssDouble}));
  EXPECT_TRUE(IsLeftButtonOnlyShiftState({ssLeft}, false));
  EXPECT_FALSE(IsLeftButtonOnlyShiftState({ssLeft, ssDouble}, false));
  EXPECT_TRUE(IsLeftButtonOnlyShiftState({ssLeft, ssDouble}, true));
  EXPECT_FALSE(IsLeftButtonOnlyShiftState({ssLeft, ssCtrl}, true));
  // The sum of the mouse-key flags: left 1, right 2, Shift 4, Ctrl 8, middle 16.
  EXPECT_EQ(ShiftStateToMouseKeys({ssShift, ssCtrl, ssLeft, ssRight, ssMiddle}), 1 | 2 | 4 | 8 | 16);
}

TEST_F(cxControlsRoutinesTest, HandlesNamesAndAlphaOfWindows) {
  // Whether a window can be had: through the control, its parent chain, or as a form.
  EXPECT_FALSE(CanHaveWindowHandle(nullptr));
  auto* form = new TForm(nullptr);
  form->SetName(u"Main");
  auto* panel = new TPanel(form);
  panel->SetName(u"Body");
  EXPECT_TRUE(CanHaveWindowHandle(form));  // no parent: a form while the application window exists
  EXPECT_FALSE(CanHaveWindowHandle(panel));
  panel->SetParent(form);
  EXPECT_TRUE(CanHaveWindowHandle(panel));
  // Asking whether a handle can be had must not create one.
  EXPECT_FALSE(panel->HandleAllocated());

  // Owner names joined by dots.
  EXPECT_EQ(GetFullComponentName(nullptr), u"");
  EXPECT_EQ(GetFullComponentName(form), u"Main");
  EXPECT_EQ(GetFullComponentName(panel), u"Main.Body");

  // Translucency comes with the layered style and goes with it.
  form->SetBounds(10, 10, 200, 100);
  form->Show();
  Application->ProcessMessages();
  const HWND wnd = form->Handle();
  qvWm::SetLayeredWindowsAvailable(true);
  // An alpha of 128 needs the layered style, which the call adds itself; 255 is fully opaque, so
  // the style is taken off again further down.
  SetWindowAlphaBlend(wnd, 128);
  EXPECT_TRUE(GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(wnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, DWORD(LWA_ALPHA));
  SetWindowAlphaBlend(wnd, 255);
  EXPECT_FALSE(GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  qvWm::SetLayeredWindowsAvailable(false);
  SetWindowAlphaBlend(wnd, 100);  // no layered windows: nothing changes
  EXPECT_FALSE(GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  // The switch is global to the window manager, so it is turned back on.
  qvWm::SetLayeredWindowsAvailable(true);

  EXPECT_EQ(GetClientRectOrEmpty(nullptr), TRect());
  EXPECT_EQ(GetControlWindowRect(panel), GetWindowRectOrEmpty(panel->Handle()));
  // A second pointer, since the call sets its argument to null; wnd is kept to check that the
  // window survives until the queue is processed.
  TCustomForm* released = form;
  ReleaseFormAndNil(released);  // with a window: released after the queued messages
  EXPECT_EQ(released, nullptr);
  EXPECT_TRUE(IsWindow(wnd));
  Application->ProcessMessages();
  EXPECT_FALSE(IsWindow(wnd));
}

}  // namespace
