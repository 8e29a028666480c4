/*
 * Checks how the classic bar painters draw, by letting them paint into small pixel maps and
 * comparing the result with pictures, counts or single pixels. The StandardPainter tests pick a
 * style through the manager, call one painter method directly and read the map. The
 * ConverterClassicBars tests work on real windows instead: two open a menu with the mouse and save
 * a screenshot, one inspects a window's update region. The painter belongs to the manager's
 * current style, so the style has to be set before a painter is fetched.
 */
#include <algorithm>

#include "ConverterBarsFixture.h"
#include "ItemControlTestUtil.h"
#include "core/Clock.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "core/ScopeGuard.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

// Backdrop of the pixel maps. A pixel that still has this colour was not touched by the painter,
// which several tests rely on.
const COLORREF StdGreen = RGB(0, 128, 0);
const COLORREF StdSilver = RGB(0xC0, 0xC0, 0xC0);

// A main menu bar for the MDI close button.
class TMainMenuPaintingBar : public TPaintingBarControl {
 public:
  using TPaintingBarControl::TPaintingBarControl;
  bool IsMainMenuBar() override { return true; }
};

class StandardPainter : public TItemControlTest {
 protected:
  // Fetches the painter after the style is set, because a style change makes a new one. Call this
  // again after a change of style instead of keeping an older pointer.
  TzqBarPainter* Use(TzqBarManagerStyle AStyle) {
    Manager->SetStyle(AStyle);
    return Manager->DefaultPainter();
  }
  // The first row holding a pixel of the colour; -1 for none.
  static int TopOf(TPixelMap& AMap, COLORREF AColor) {
    // Rows are the outer loop, so the first match is in the topmost row that holds the colour.
    for (int y = 0; y < AMap.Bitmap.Height(); ++y)
      for (int x = 0; x < AMap.Bitmap.Width(); ++x)
        if (AMap.At(x, y) == AColor) return y;
    return -1;
  }
};

// Asks for the painter class in two ways: straight from the style, then through the manager, which
// also weighs the look and feel and whether visual styles are present. That is why bmsXP gives the
// XP painter in the first block and the enhanced one in the table.
TEST_F(StandardPainter, TheManagerChoosesTheStyleClassesAndTheSkinSlotStartsStandard) {
  EXPECT_EQ(TzqBarStandardPainter::StaticClass(), zqBar::PainterClassOf(bmsStandard));
  EXPECT_EQ(TzqBarEnhancedPainter::StaticClass(), zqBar::PainterClassOf(bmsEnhanced));
  EXPECT_EQ(TzqBarXPPainter::StaticClass(), zqBar::PainterClassOf(bmsXP));
  EXPECT_EQ(TzqBarStandardPainter::StaticClass(), zqBar::PainterClassOf(bmsSkin));
  // The rows with a fixed style use lfUltraFlat on purpose: under bmsUseLookAndFeel that kind
  // leads to the flat painter, so a fixed style that wrongly followed the look and feel would show
  // up here.
  struct {
    TzqBarManagerStyle Style;
    TcxLookAndFeelKind Kind;
    TClass Painter;
    TzqBarManagerStyle Reported;
  } cases[] = {
      {bmsStandard, lfUltraFlat, TzqBarStandardPainter::StaticClass(), bmsStandard},
      {bmsEnhanced, lfUltraFlat, TzqBarEnhancedPainter::StaticClass(), bmsEnhanced},
      // Without visual styles the XP style paints enhanced but still reports itself.
      {bmsXP, lfUltraFlat, TzqBarEnhancedPainter::StaticClass(), bmsXP},
      {bmsUseLookAndFeel, lfStandard, TzqBarStandardPainter::StaticClass(), bmsStandard},
      {bmsUseLookAndFeel, lfFlat, TzqBarEnhancedPainter::StaticClass(), bmsEnhanced},
      {bmsUseLookAndFeel, lfUltraFlat, TzqBarFlatPainter::StaticClass(), bmsFlat},
  };
  for (auto& c : cases) {
    Manager->LookAndFeel()->SetKind(c.Kind);
    Manager->SetStyle(c.Style);
    EXPECT_EQ(c.Painter, Manager->PainterClass()) << c.Style << " " << c.Kind;
    EXPECT_EQ(c.Reported, Manager->GetPaintStyle()) << c.Style << " " << c.Kind;
  }
}

TEST_F(StandardPainter, CheckMarksInThreeColoursAtScalesOneAndTwo) {
  AddButton(u"Check");
  ShowLinks(bkSubMenu);
  TzqBarPainter* painter = Use(bmsStandard);
  // At scale 1 the mark covers columns 0 to 8 and rows 1 to 8. Twice that is 18 by 16, which from
  // (0, 2) just fits the height of the 20 by 18 map.
  TPixelMap one(11, 10, StdGreen), two(20, 18, StdGreen);
  painter->DrawCheckSign(ControlOf(0), one.DC(), 0, 1, 1);
  painter->DrawCheckSign(ControlOf(0), two.DC(), 0, 2, 2);
  const std::vector<std::pair<COLORREF, char>> key{
      {StdSilver, 's'}, {RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), 'w'}, {StdGreen, '.'}};
  // The black cells per row are 1, 2, 3, 4, 3 and 1, so 14 in all, and the count further down
  // therefore asks for more than 28 at scale 2.
  EXPECT_EQ(std::string("...........\n"
                        ".......s...\n"
                        "......s#w..\n"
                        ".s...s##w..\n"
                        "w#s.s##w...\n"
                        "w##s##w....\n"
                        ".w###w.....\n"
                        "..w#w......\n"
                        "...w.......\n"
                        "...........\n"),
            one.Map(TRect{0, 0, 11, 10}, key));
  // Each run is s strokes of silver, 2s of black and s of white.
  EXPECT_GT(two.Count(TRect{0, 0, 20, 18}, RGB(0, 0, 0)), 2 * one.Count(TRect{0, 0, 11, 10}, RGB(0, 0, 0)))
      << two.Map(TRect{0, 0, 20, 18}, key);
  one.Save("bars-standard-check-1x.png", 8);
  two.Save("bars-standard-check-2x.png", 8);
}

TEST_F(StandardPainter, ADisabledCheckMarkLiesOnePixelLowerAndABlackFaceSwapsBlackAndWhite) {
  AddButton(u"Check");
  ShowLinks(bkSubMenu);
  TzqBarPainter* painter = Use(bmsStandard);
  TPixelMap enabled(12, 12, StdGreen), disabled(12, 12, StdGreen);
  painter->DrawCheckSign(ControlOf(0), enabled.DC(), 1, 2, 1);
  // The draw call has no parameter for the enabled state; the painter takes it from the control's
  // item, so the item is switched between the two drawings.
  ControlOf(0)->GetItem()->SetEnabled(false);
  painter->DrawCheckSign(ControlOf(0), disabled.DC(), 1, 2, 1);
  // The topmost row of the enabled mark is pure silver, so drawn at y = 2 it starts in row 2 and
  // the shadow of the disabled mark has to start in row 3.
  EXPECT_EQ(TopOf(enabled, StdSilver) + 1, TopOf(disabled, SysRGB(COLOR_BTNSHADOW)))
      << disabled.Map(TRect{0, 0, 12, 12}, {{SysRGB(COLOR_BTNSHADOW), 'd'}, {SysRGB(COLOR_BTNHIGHLIGHT), 'h'}});
  EXPECT_GT(disabled.Count(TRect{0, 0, 12, 12}, SysRGB(COLOR_BTNHIGHLIGHT)), 0);
  // The swapped mark below is compared with the enabled one, so the item must be enabled again
  // first.
  ControlOf(0)->GetItem()->SetEnabled(true);

  int index = COLOR_BTNFACE;
  COLORREF saved = GetSysColor(COLOR_BTNFACE), black = 0;
  SetSysColors(1, &index, &black);
  // SetSysColors changes the colour for the whole desktop, not just for this process, so the guard
  // puts the saved value back however the test ends.
  auto restore = ScopeExit([&] { SetSysColors(1, &index, &saved); });
  TPixelMap swapped(12, 12, StdGreen);
  painter->DrawCheckSign(ControlOf(0), swapped.DC(), 1, 2, 1);
  // The body that was black is white now, the white lower edge black.
  EXPECT_EQ(enabled.Count(TRect{0, 0, 12, 12}, RGB(0, 0, 0)), swapped.Count(TRect{0, 0, 12, 12}, RGB(255, 255, 255)));
  // With the mark pictured in the test above, 14 black and 11 white pixels become 14 white and 11
  // black.
  EXPECT_EQ(enabled.Count(TRect{0, 0, 12, 12}, RGB(255, 255, 255)), swapped.Count(TRect{0, 0, 12, 12}, RGB(0, 0, 0)));
}

TEST_F(StandardPainter, GlyphFramesBevelCheckedButtonsAndLeaveGlyphlessMenuItemsBare) {
  AddButton(u"Button");
  ShowLinks();
  TzqBarPainter* painter = Use(bmsStandard);
  // Light at the top left with shadow at the bottom right looks raised; the reverse looks sunken.
  const COLORREF light = SysRGB(COLOR_BTNHIGHLIGHT), shadow = SysRGB(COLOR_BTNSHADOW);
  // Backdrop green in both corners means that no frame is drawn. An empty glyph suppresses the
  // frame of a menu item that is merely selected, but not that of a checked one.
  struct {
    const char* Name;
    bool Down, Selected, Pressed, GlyphEmpty;
    TzqBarPaintType Type;
    COLORREF TopLeft, BottomRight;
  } cases[] = {
      {"checked, not selected", true, false, false, false, ptHorz, shadow, light},
      {"selected", false, true, false, false, ptHorz, light, shadow},
      {"selected and pressed", false, true, true, false, ptHorz, shadow, light},
      {"selected menu glyph", false, true, false, false, ptMenu, light, shadow},
      {"selected glyph-less menu item", false, true, false, true, ptMenu, StdGreen, StdGreen},
      {"checked glyph-less menu item", true, false, false, true, ptMenu, shadow, light},
  };
  for (auto& c : cases) {
    TPixelMap map(8, 8, StdGreen);
    painter->DrawGlyphFrame(ControlOf(0), map.DC(), false, false, c.Pressed, c.Down, c.Selected, c.GlyphEmpty, c.Type,
                            TRect{0, 0, 8, 8}, false, nullptr);
    // Two opposite corners are enough to tell a raised, a sunken and an absent frame apart.
    EXPECT_EQ(c.TopLeft, map.At(0, 0)) << c.Name;
    EXPECT_EQ(c.BottomRight, map.At(7, 7)) << c.Name;
  }
}

TEST_F(StandardPainter, GlyphBackgroundsOfCheckedAndOfSelectedGlyphlessMenuItems) {
  TzqBarButton* button = AddButton(u"Button");
  TPaintingBarControl* bar = ShowLinks(bkSubMenu);
  TzqBarPainter* painter = Use(bmsStandard);
  // The control's own background is the fallback when neither the checked nor the selection brush
  // applies.
  HBRUSH back = ControlOf(0)->GetBackgroundBrush();
  // Brushes are compared by handle, so a new brush of the same colour would not pass. In the fifth
  // row being disabled rules out the checked brush and being down rules out the selection brush,
  // which leaves the background; the sixth row is not down and gets the selection brush.
  struct {
    const char* Name;
    bool Enabled, Down, Selected, GlyphEmpty;
    HBRUSH Expected;
  } cases[] = {
      {"checked", true, true, false, false, painter->BarToolbarDownedBrush(bar)},
      {"checked and selected", true, true, true, false, painter->BarToolbarDownedSelBrush(bar)},
      {"selected, no glyph", true, false, true, true, painter->BarToolbarSelBrush(bar)},
      {"selected with a glyph", true, false, true, false, back},
      // Not down is asked of the selection brush too, also when disabled.
      {"disabled, checked, selected, no glyph", false, true, true, true, back},
      {"disabled, selected, no glyph", false, false, true, true, painter->BarToolbarSelBrush(bar)},
  };
  for (auto& c : cases) {
    button->SetEnabled(c.Enabled);
    EXPECT_EQ(c.Expected, painter->GlyphBkgndBrush(ControlOf(0), ptMenu, c.GlyphEmpty, c.Selected, c.Down, false, false,
                                                   false, false))
        << c.Name;
  }
}

TEST_F(StandardPainter, MarksGrippersAndSizesOfBothStyles) {
  TPaintingBarControl* bar = NewBar();
  bar->SetDockingStyle(dsNone);
  bar->HandleNeeded();
  TzqBarPainter* standard = Use(bmsStandard);
  EXPECT_EQ(13, standard->BarMarkItemRect(bar).Width());
  EXPECT_EQ(9, standard->FingersSize(bar));
  EXPECT_FALSE(standard->BarAllowHotTrack());
  EXPECT_FALSE(standard->BarAllowQuickCustomizing());
  EXPECT_EQ(2, standard->SubMenuControlClientBorderSize());
  EXPECT_TRUE(standard->BarUseSystemNCBorder());
  // The style changes here, so the standard painter fetched above is not used past this point.
  TzqBarPainter* enhanced = Use(bmsEnhanced);
  EXPECT_EQ(6, enhanced->FingersSize(bar));
  EXPECT_TRUE(enhanced->BarAllowQuickCustomizing());
  EXPECT_EQ(12, enhanced->SubMenuBeginGroupIndent());
  // Docked, the mark keeps its own size (the style change made a new painter).
  bar->SetDockingStyle(dsTop);
  EXPECT_EQ(bar->GetMarkSize(), Use(bmsStandard)->BarMarkItemRect(bar).Width());
}

TEST_F(StandardPainter, TheChevronIsBevelledInTheStandardStyleOnly) {
  TPaintingBarControl* bar = NewBar();
  bar->SetDockingStyle(dsTop);
  TPixelMap standard(8, 10, StdGreen), enhanced(8, 10, StdGreen);
  Use(bmsStandard)->BarDrawMarkChevron(bar, standard.DC(), TRect{0, 0, 8, 10}, 2);
  Use(bmsEnhanced)->BarDrawMarkChevron(bar, enhanced.DC(), TRect{0, 0, 8, 10}, 2);
  const std::vector<std::pair<COLORREF, char>> key{
      {SysRGB(COLOR_BTNHIGHLIGHT), 'h'}, {SysRGB(COLOR_BTNSHADOW), 's'}, {SysRGB(COLOR_BTNTEXT), '#'}};
  // The standard chevron consists of highlight and shadow only. The text colour is in the key so
  // that a stray pixel of it would appear as '#' and break the match.
  EXPECT_EQ(std::string("........\n"
                        ".hs.....\n"
                        "..hs....\n"
                        "...hs...\n"
                        "....sh..\n"
                        "...sh...\n"
                        "..sh....\n"
                        "..h.....\n"
                        "........\n"
                        "........\n"),
            standard.Map(TRect{0, 0, 8, 10}, key));
  // The enhanced chevron is the plain bold one in the text colour.
  EXPECT_EQ(0, enhanced.Count(TRect{0, 0, 8, 10}, SysRGB(COLOR_BTNHIGHLIGHT)));
  // Without this check a chevron that was not drawn at all would also pass the highlight count of
  // zero.
  EXPECT_GT(enhanced.Count(TRect{0, 0, 8, 10}, SysRGB(COLOR_BTNTEXT)), 0);
  standard.Save("bars-standard-chevron.png", 8);
}

TEST_F(StandardPainter, RecentGroupsOfAMenuAreSetOffByBevelLines) {
  AddButton(u"Recent");
  AddButton(u"Rare");
  TPaintingBarControl* menu = ShowLinks(bkSubMenu);
  // The menu gets the size of the pixel maps, so its client height can be used to find the bottom
  // row in them.
  menu->SetBounds(0, 0, 60, 50);
  TzqBarPainter* painter = Use(bmsStandard);
  ControlOf(0)->SetChangeRecentGroup(true);
  TPixelMap recent(60, 50, StdGreen);
  painter->SubMenuControlDrawItemFrame(menu, ControlOf(0), recent.DC(), TRect{4, 10, 50, 30}, 1);
  // A highlight line just above the recent item, from its left less one (no side strip) to its right + 1.
  EXPECT_EQ(48, recent.Count(TRect{0, 9, 60, 10}, SysRGB(COLOR_BTNHIGHLIGHT)));
  // The line runs from column 3 to column 50, both included: 50 - 3 + 1 = 48 pixels.
  EXPECT_EQ(SysRGB(COLOR_BTNHIGHLIGHT), recent.At(3, 9));
  EXPECT_EQ(SysRGB(COLOR_BTNHIGHLIGHT), recent.At(50, 9));
  // The same 48 over the whole map shows that no highlight was drawn outside row 9.
  EXPECT_EQ(48, recent.Count(TRect{0, 0, 60, 50}, SysRGB(COLOR_BTNHIGHLIGHT)));

  ControlOf(1)->SetChangeRecentGroup(true);
  ControlOf(1)->SetNonRecent(true);
  TPixelMap rare(60, 50, StdGreen);
  painter->SubMenuControlDrawItemFrame(menu, ControlOf(1), rare.DC(), TRect{4, 10, 50, 30}, 1);
  const COLORREF face = BrushColor(menu->GetToolbarBrush());
  // The line above a non-recent item is in the shadow colour, where a recent item has the
  // highlight.
  EXPECT_EQ(SysRGB(COLOR_BTNSHADOW), rare.At(20, 9));
  // The columns beside a non-recent item show the menu's face.
  EXPECT_EQ(face, rare.At(3, 20));
  EXPECT_EQ(face, rare.At(51, 20));
  // The inside of the item's rectangle stays untouched; the frame paints only around it.
  EXPECT_EQ(StdGreen, rare.At(5, 20));
  // The last visible item fills down to the bottom with a highlight pixel at the corner.
  EXPECT_EQ(face, rare.At(20, 40));
  EXPECT_EQ(SysRGB(COLOR_BTNHIGHLIGHT), rare.At(2, menu->ClientHeight() - 1));
  rare.Save("bars-standard-non-recent.png", 4);
}

// The box round the pixels of a colour.
TRect InkBox(TPixelMap& AMap, COLORREF AColor) {
  // The box starts inside out, so the first match replaces all four sides. Right and Bottom are
  // exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}. With no match Left stays 1000 and
  // Right -1, which callers can test for. The map has to be smaller than 1000 pixels each way.
  TRect box{1000, 1000, -1, -1};
  for (int y = 0; y < AMap.Bitmap.Height(); ++y)
    for (int x = 0; x < AMap.Bitmap.Width(); ++x)
      if (AMap.At(x, y) == AColor)
        box =
            TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
  return box;
}

TEST_F(StandardPainter, ADroppedDownCombosArrowMovesWithItsPressedFace) {
  AddButton(u"Combo");
  ShowLinks();
  for (TzqBarManagerStyle style : {bmsStandard, bmsEnhanced}) {
    TzqBarPainter* painter = Use(style);
    // Each call draws on a fresh map and asks the painter for the arrow colour with the same
    // parameters, so the arrow is found even if its colour depends on the dropped state.
    auto arrowOf = [&](bool ADroppedDown) {
      TzqBarItemControlDrawParams params(ControlOf(0));
      TPixelMap map(16, 16, StdGreen);
      params.Canvas = map.Canvas.get();
      params.PaintType = ptHorz;
      params.Enabled = true;
      params.DrawSelected = false;
      params.DroppedDown = ADroppedDown;
      painter->ComboControlDrawArrowButton(&params, TRect{0, 0, 16, 16}, true);
      return InkBox(map, ColorToRGB(painter->ComboControlArrowColor(&params)));
    };
    const TRect idle = arrowOf(false), dropped = arrowOf(true);
    ASSERT_LT(idle.Left, idle.Right) << style << ": an arrow is drawn";
    // The whole box moves one pixel right and down without changing size: {5, 6, 10, 9} would
    // become {6, 7, 11, 10}.
    EXPECT_EQ((TRect{idle.Left + 1, idle.Top + 1, idle.Right + 1, idle.Bottom + 1}), dropped) << style;
  }
}

TEST_F(StandardPainter, TheMainMenusFlatCloseButtonGetsABevel) {
  auto* bar = new TMainMenuPaintingBar(Manager);
  bar->SetParent(Form);
  Bars.push_back(bar);
  TzqBarPainter* painter = Use(bmsStandard);
  Manager->SetShowCloseButton(true);
  const TRect R{0, 0, 16, 14};
  // Returns the map by pointer so that several drawings can be kept, compared and saved side by
  // side.
  auto draw = [&](Integer AState) {
    auto map = std::make_unique<TPixelMap>(16, 14, StdGreen);
    painter->BarDrawMDIButton(bar, 2, AState, map->DC(), R);
    return map;
  };
  // Drawn before the flat option is switched on, because the painter follows the manager's setting
  // at the time of the call.
  auto system = draw(0);
  Manager->SetFlatCloseButton(true);
  auto flat = draw(0), pressed = draw(4);
  // State 0 gives a raised bevel and state 4 the same bevel sunken; (0, 0) and (15, 13) are the
  // outermost pixels of the 16 by 14 rectangle.
  EXPECT_EQ(SysRGB(COLOR_BTNHIGHLIGHT), flat->At(0, 0));
  EXPECT_EQ(SysRGB(COLOR_BTNSHADOW), flat->At(15, 13));
  EXPECT_EQ(SysRGB(COLOR_BTNSHADOW), pressed->At(0, 0));
  EXPECT_EQ(SysRGB(COLOR_BTNHIGHLIGHT), pressed->At(15, 13));
  // Counts the pixels in which the two buttons differ. One is enough to show that the flat option
  // changes the drawing.
  int differing = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 16; ++x) differing += system->At(x, y) != flat->At(x, y);
  EXPECT_GT(differing, 0);
  system->Save("bars-standard-system-close.png", 8);
  flat->Save("bars-standard-flat-close.png", 8);
}

// The converter's window in a classic style: the menu bar with "Task" open,
// the toolbar, and a floating toolbar.
class ConverterClassicBars : public ConverterBarsTest {
 protected:
  // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and
  // the calling test goes on to its own check.
  void ShowWithTaskOpen(TzqBarManagerStyle AStyle, const char* APng) {
    Manager->SetStyle(AStyle);
    TzqBar* floating = Manager->Bars()->Add();
    floating->SetCaption(u"Floating");
    for (const char16_t* caption : {u"Add", u"Remove"}) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      floating->ItemLinks()->Add(item);
    }
    // The position lies within the screen area captured below, so the floating bar gets into the
    // picture.
    floating->SetFloatLeft(520);
    floating->SetFloatTop(250);
    floating->SetDockingStyle(dsNone);
    floating->SetVisible(true);
    Application->ProcessMessages();
    TzqBarControl* menuBar = Window(Menu);
    auto* task = static_cast<TzqBarSubItem*>(Form->FindComponent(u"TaskMenu"));
    ASSERT_NE(nullptr, task);
    TRect r = task->GetLinks(0)->ItemRect();
    // The item's rectangle is in client coordinates of the menu bar, while the mouse is moved in
    // screen coordinates.
    TPoint p = menuBar->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    // Messages are processed after each mouse step, so the move, the press and the release are
    // handled one at a time and in order.
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
    // The cast gives null when there is no bar control or one of another type, and the check below
    // then stops before touching its window.
    auto* menu = dynamic_cast<TCustomzqBarControl*>(task->ItemLinks()->BarControl());
    ASSERT_TRUE(menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
    TzqBarControl* floatingWindow = Window(floating);
    ASSERT_TRUE(floatingWindow && floatingWindow->HandleAllocated());
    // Both classic styles run through here, so the floating mark is 13 wide in the enhanced style
    // as well.
    EXPECT_EQ(13, Window(floating)->GetPainter()->BarMarkItemRect(floatingWindow).Width());
    // RDW_FRAME makes the non-client area repaint too, and it takes effect only together with
    // RDW_INVALIDATE. The painting itself happens when the messages are processed, which has to
    // come before the screenshot.
    for (TzqBar* bar : {Menu, Tools})
      RedrawWindow(Window(bar)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    Application->ProcessMessages();
    ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 760, 380},
                                        {Form->Handle(), floatingWindow->Handle(), menu->Handle()}, APng));
    // Closes the menu that the click opened, so it is not left open when the test ends.
    menuBar->HideAll(bcrCancel);
  }
};

TEST_F(ConverterClassicBars, TheStandardStyleShowsBevelsFingersAndTheSystemClose) {
  ShowWithTaskOpen(bmsStandard, "bars-standard.png");
  EXPECT_EQ(TzqBarStandardPainter::StaticClass(), Manager->PainterClass());
}

TEST_F(ConverterClassicBars, TheEnhancedStyleShowsOneFingerAndABevelledMark) {
  ShowWithTaskOpen(bmsEnhanced, "bars-enhanced.png");
  EXPECT_EQ(TzqBarEnhancedPainter::StaticClass(), Manager->PainterClass());
}

TEST_F(ConverterClassicBars, AMarkStateChangeInvalidatesOnlyTheDockedMark) {
  Manager->SetStyle(bmsEnhanced);
  Application->ProcessMessages();
  TzqBarControl* tools = Window(Tools);
  ASSERT_TRUE(tools->HasMark());
  const TRect mark = tools->GetPainter()->BarMarkRect(tools);
  ASSERT_GT(mark.Width(), 0);
  // Clears the update region, so that what is found in it afterwards comes from the change of the
  // mark state alone.
  ValidateRect(tools->Handle(), nullptr);
  tools->SetMarkState(msSelected);
  RECT update{};
  // No messages may be processed between the state change and this call, since painting would
  // empty the region. GetUpdateRect returns zero for an empty region, so a missing invalidation
  // fails here.
  ASSERT_TRUE(GetUpdateRect(tools->Handle(), &update, FALSE));
  // The update rectangle encloses the whole region, so equality with the mark shows that nothing
  // outside it was invalidated.
  EXPECT_EQ(mark, (TRect{update.Left, update.Top, update.Right, update.Bottom}));
  tools->SetMarkState(msNone);
}

}  // namespace
