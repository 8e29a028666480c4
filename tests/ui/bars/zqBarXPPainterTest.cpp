/*
 * Checks which theme parts, sizes and colours TzqBarXPPainter asks for, against a fake theme
 * library that logs the calls. A test sets up a control or draw params, draws into a small pixel
 * map, then reads back the last logged key, written as class, part and state, or looks at the
 * pixels. The dock and status bar tests at the end deal with backgrounds that are drawn into a
 * cache and copied from it. Both fixtures install the fake after their base SetUp and drop it
 * before the base TearDown.
 */
#include "ConverterBarsFixture.h"
#include "ItemControlTestUtil.h"
#include "core/ScopeGuard.h"
#include "ui/skins/cxLookAndFeels.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "ui/foundation/zqCore.h"

namespace {

const COLORREF XPGreen = RGB(0, 128, 0);

// A painter whose every item control counts as a top-level main-menu entry.
class TMainMenuXPPainter : public TzqBarXPPainter {
 public:
  bool DrawsAsMainMenuItem(TzqBarItemControl*) override { return true; }
};

class XPPainter : public TItemControlTest {
 protected:
  // The theme library stands in once the units have started.
  void SetUp() override {
    TItemControlTest::SetUp();
    FTheme = std::make_unique<TUxThemeFake>();
  }
  void TearDown() override {
    FTheme.reset();
    TItemControlTest::TearDown();
  }
  // An empty log gives "none" instead of calling back() on an empty vector, which is undefined, so
  // a painter that drew nothing shows up as a readable mismatch.
  std::string LastKey() { return Theme().Calls.empty() ? std::string("none") : Theme().CallKeys().back(); }
  TUxThemeFake& Theme() { return *FTheme; }
  std::unique_ptr<TUxThemeFake> FTheme;
};

TEST_F(XPPainter, GlyphFrameStatesTakeTheFirstThatApplies) {
  AddButton(u"Button");
  ShowLinks();
  TzqBarXPPainter painter;
  // Rows raise the weaker flags along with the one under test, so the order shows: with Pressed,
  // Down and Selected all true a disabled item gives state 4 and an enabled one 3; without Pressed
  // it is 5. A dropped-down plain button looks checked (5), while a split one uses part 3 and is
  // hot (2).
  struct {
    const char* Name;
    bool Enabled, Split, DroppedDown, Pressed, Down, Selected;
    const char* Key;
  } cases[] = {
      {"disabled", false, false, false, true, true, true, "TOOLBAR 1 4"},
      {"pressed before checked", true, false, false, true, true, true, "TOOLBAR 1 3"},
      {"checked before hot", true, false, false, false, true, true, "TOOLBAR 1 5"},
      {"dropped down", true, false, true, false, false, true, "TOOLBAR 1 5"},
      {"dropped down split", true, true, true, false, false, true, "TOOLBAR 3 2"},
      {"hot", true, false, false, false, false, true, "TOOLBAR 1 2"},
      {"normal", true, false, false, false, false, false, "TOOLBAR 1 1"},
      {"normal split", true, true, false, false, false, false, "TOOLBAR 3 1"},
  };
  for (auto& c : cases) {
    // The enabled state is read from the item and not passed to DrawGlyphFrame, so each row sets
    // it; otherwise the first row's false would carry over.
    ControlOf(0)->GetItem()->SetEnabled(c.Enabled);
    TPixelMap map(20, 20, XPGreen);
    painter.DrawGlyphFrame(ControlOf(0), map.DC(), c.Split, c.DroppedDown, c.Pressed, c.Down, c.Selected, false, ptHorz,
                           TRect{2, 3, 18, 19}, true, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(c.Key, LastKey()) << c.Name;
    EXPECT_EQ((TRect{2, 3, 18, 19}), (Theme().Calls.empty() ? TRect{} : Theme().Calls.back().Rect)) << c.Name;
  }
}

TEST_F(XPPainter, SplitArrowPartsAndTheirStates) {
  AddButton(u"Button");
  ShowLinks();
  TzqBarXPPainter painter;
  // The arrow uses part 4 in a toolbar but part 1 in a menu, where pressed is reduced to hot: the
  // same flags give 4 3 with ptHorz and 1 2 with ptMenu. A false DropDownEnabled beats the other
  // flags, and dropping down alone is enough for state 3.
  struct {
    const char* Name;
    TzqBarPaintType Type;
    bool DropDownEnabled, DroppedDown, Pressed, Down, Selected;
    const char* Key;
  } cases[] = {
      {"drop-down disabled", ptHorz, false, true, true, true, true, "TOOLBAR 4 4"},
      {"dropped down", ptHorz, true, true, false, false, false, "TOOLBAR 4 3"},
      {"pressed", ptHorz, true, false, true, true, true, "TOOLBAR 4 3"},
      {"checked", ptHorz, true, false, false, true, true, "TOOLBAR 4 5"},
      {"hot", ptHorz, true, false, false, false, true, "TOOLBAR 4 2"},
      {"pressed in a menu is only hot", ptMenu, true, false, true, true, true, "TOOLBAR 1 2"},
      {"normal in a menu", ptMenu, true, false, false, false, false, "TOOLBAR 1 1"},
  };
  for (auto& c : cases) {
    TPixelMap map(12, 20, XPGreen);
    // Declared inside the loop and after the map, so no flag carries over between rows and the raw
    // canvas pointer is gone before the map that owns the canvas.
    TzqBarButtonLikeControlDrawParams params(ControlOf(0));
    params.Canvas = map.Canvas.get();
    params.PaintType = c.Type;
    params.DropDownEnabled = c.DropDownEnabled;
    params.DroppedDown = c.DroppedDown;
    params.IsPressed = c.Pressed;
    params.Downed = c.Down;
    params.DrawSelected = c.Selected;
    TRect r{0, 0, 12, 20};
    painter.DrawButtonControlArrowBackground(&params, r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(c.Key, LastKey()) << c.Name;
  }
}

TEST_F(XPPainter, AHotMainMenuEntryIsFilledWithTheHighlightAndNoPart) {
  AddButton(u"Task");
  ShowLinks();
  TMainMenuXPPainter painter;
  for (bool hot : {true, false}) {
    // Emptied on each pass, so that the hot case can prove that no part was drawn; the fill must
    // then cover all 20 by 20 = 400 pixels.
    Theme().Calls.clear();
    TPixelMap map(20, 20, XPGreen);
    painter.DrawGlyphFrame(ControlOf(0), map.DC(), false, false, false, false, hot, false, ptHorz, TRect{0, 0, 20, 20},
                           true, GetSysColorBrush(COLOR_BTNFACE));
    if (hot) {
      EXPECT_TRUE(Theme().Calls.empty());
      EXPECT_EQ(400, map.Count(TRect{0, 0, 20, 20}, SysRGB(COLOR_HIGHLIGHT)));
    } else {
      EXPECT_EQ("TOOLBAR 1 1", LastKey());
    }
  }
  // In a menu window the entry is an ordinary button.
  TPixelMap menu(20, 20, XPGreen);
  painter.DrawGlyphFrame(ControlOf(0), menu.DC(), false, false, false, false, true, false, ptMenu, TRect{0, 0, 20, 20},
                         true, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ("TOOLBAR 1 2", LastKey());
}

TEST_F(XPPainter, SpinPartThreeIsTheUpButtonAndEveryOtherTheDownOne) {
  AddButton(u"Spin");
  ShowLinks();
  TzqBarXPPainter painter;
  TPixelMap map(12, 20, XPGreen);
  TzqBarSpinEditDrawParams params(ControlOf(0));
  params.Canvas = map.Canvas.get();
  params.ActiveButtonIndex = 4;
  std::vector<std::string> keys;
  // Index 5 shows that the down part is the fallback: 3 gives part 1, while 4 and 5 both give part
  // 2 and differ in state because ActiveButtonIndex is 4.
  for (Integer index : {3, 4, 5}) {
    painter.SpinEditControlDrawButton(&params, TRect{0, 0, 12, 10}, index);
    keys.push_back(LastKey());
  }
  // The pressed down button draws pressed (3); the others normal.
  EXPECT_EQ((std::vector<std::string>{"SPIN 1 1", "SPIN 2 3", "SPIN 2 1"}), keys);
  params.Enabled = false;
  painter.SpinEditControlDrawButton(&params, TRect{0, 0, 12, 10}, 3);
  EXPECT_EQ("SPIN 1 4", LastKey());
}

TEST_F(XPPainter, MetricsComeFromTheStyleInTheirOrderAndTheComboArrowFollowsTheVersion) {
  // Sizes are keyed by class, part and state. Their two sides differ, so a result tells which one
  // was read: the PROGRESS size of 8 by 11 counts with its height 11, the REBAR size of 5 by 40
  // with its width 5.
  Theme().MinSizes[{"TOOLBAR", 5, 1}] = TSize{7, 20};
  Theme().TrueSizes[{"WINDOW", 19, 1}] = TSize{13, 14};
  Theme().TrueSizes[{"COMBOBOX", 1, 1}] = TSize{19, 21};
  Theme().TrueSizes[{"REBAR", 1, 1}] = TSize{5, 40};
  Theme().TrueSizes[{"PROGRESS", 3, 0}] = TSize{8, 11};
  Theme().TrueSizes[{"TOOLBAR", 6, 1}] = TSize{30, 3};
  Theme().TrueSizes[{"STATUS", 3, 0}] = TSize{17, 18};
  Theme().ContentMargin = 2;
  Theme().ContentMarginRight = 5;
  Theme().ContentMarginBottom = 3;
  // The system version and the flags computed from it are global, so the guard puts both back
  // however the test is left, and later tests see the default version.
  auto restore = ScopeExit([] {
    qvWm::SetSystemVersion(qvWm::TSystemVersion{});
    zqCore::InitVersionFlags();
  });
  qvWm::TSystemVersion vista;
  vista.Minor = 0;
  qvWm::SetSystemVersion(vista);
  zqCore::InitVersionFlags();
  // Handles still open would hide the opens this test looks for. They are closed first, then the
  // log is cleared, so that what follows comes from constructing the painter.
  zqThemeManager::CloseAllThemeHandles();
  Theme().Log.clear();
  TzqBarXPPainter painter;
  // The classes open in the order of the metrics they serve.
  std::vector<std::string> opened;
  // Keeps the class name between "open " and the arrow: in "open toolbar ->" the arrow's space is
  // at 12, so 12 - 5 = 7 characters are taken from position 5.
  for (const std::string& line : Theme().Log)
    if (line.rfind("open ", 0) == 0) opened.push_back(line.substr(5, line.find(" ->") - 5));
  for (std::string& name : opened)
    for (char& ch : name) ch = char(toupper(ch));
  EXPECT_EQ((std::vector<std::string>{"TOOLBAR", "WINDOW", "COMBOBOX", "EDIT", "REBAR", "PROGRESS", "STATUS"}), opened);
  const TzqBarXPPainter::TMetrics& m = TzqBarXPPainter::Metrics();
  EXPECT_EQ(7, painter.BarBeginGroupSize());
  EXPECT_EQ(3, painter.BarBeginGroupSideSize());
  EXPECT_EQ((TSize{13, 14}), painter.BarCloseButtonSize());
  // 100 less the content height of a 100-pixel split button: the top and bottom margins.
  EXPECT_EQ(5, painter.GetButtonBorderHeight());
  // This is not the sum of the left and right margins, which would be 2 + 5 = 7.
  EXPECT_EQ(5, painter.GetButtonBorderWidth());
  EXPECT_EQ(19, painter.ComboBoxArrowWidth(nullptr, 8));
  EXPECT_EQ((TRect{2, 2, 5, 3}), painter.EditControlBorderOffsets(ptHorz));
  EXPECT_EQ(5, painter.GripperSize(nullptr));
  EXPECT_EQ(7, painter.FingersSize(nullptr));
  // The chunk's height and the bar's left and right margins.
  EXPECT_EQ(11 + 7, painter.ProgressControlBarHeight(nullptr));
  EXPECT_EQ(3, painter.SubMenuControlBeginGroupSize());
  EXPECT_EQ(3, painter.SubMenuGetSeparatorSize());
  EXPECT_EQ((TSize{17, 18}), m.SizeGripSize);
  // The version 6.1 style takes the scroll bar's height whatever the part says.
  qvWm::SetSystemVersion(qvWm::TSystemVersion{});
  zqCore::InitVersionFlags();
  TzqBarXPPainter seven;
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), seven.ComboBoxArrowWidth(nullptr, 8));
}

TEST_F(XPPainter, ColoursFallBackToSystemColoursWhenTheStyleHasNone) {
  AddButton(u"Edit");
  ShowLinks();
  TzqBarXPPainter painter;
  // The two fill colours fall back to the symbolic clWindow and clHighlight, the text colours to
  // values already resolved by GetSysColor; the comparisons keep the two forms apart.
  EXPECT_EQ(clWindow, painter.EditGetDisabledBkColor(ControlOf(0)));
  EXPECT_EQ(clHighlight, painter.ProgressControlBarBrushColor());
  EXPECT_EQ(TColor(GetSysColor(COLOR_WINDOWTEXT)), painter.EditGetEnabledTextColor());
  EXPECT_EQ(TColor(GetSysColor(COLOR_GRAYTEXT)), painter.EditGetDisabledTextColor());
  // The painter made before these entries were set has to return them, so colours are looked up
  // when asked for and not fixed at construction.
  Theme().Colors[3802] = 0x123456;
  Theme().Colors[3803] = 0x654321;
  EXPECT_EQ(TColor(0x123456), painter.EditGetDisabledBkColor(ControlOf(0)));
  EXPECT_EQ(TColor(0x123456), painter.ProgressControlBarBrushColor());
  EXPECT_EQ(TColor(0x654321), painter.EditGetEnabledTextColor());
  // The enabled background is the window colour in every theme.
  EXPECT_EQ(clWindow, painter.EditGetEnabledBkColor(ControlOf(0)));
}

TEST_F(XPPainter, TheManagerPicksThePainterByStyleNativeStyleVisualStylesAndKind) {
  // With themes active, bmsXP and a native look-and-feel both lead to the XP painter. Without
  // themes, bmsXP gives the enhanced one and the native look goes by kind: lfUltraFlat to flat,
  // lfStandard to standard. The last two rows show themes being on without effect, once for a look
  // that is not native and once for bmsStandard.
  struct {
    bool Themes;
    TzqBarManagerStyle Style;
    bool Native;
    TcxLookAndFeelKind Kind;
    TClass Painter;
  } cases[] = {
      {true, bmsXP, false, lfUltraFlat, TzqBarXPPainter::StaticClass()},
      {false, bmsXP, false, lfUltraFlat, TzqBarEnhancedPainter::StaticClass()},
      {true, bmsUseLookAndFeel, true, lfUltraFlat, TzqBarXPPainter::StaticClass()},
      {false, bmsUseLookAndFeel, true, lfUltraFlat, TzqBarFlatPainter::StaticClass()},
      {false, bmsUseLookAndFeel, true, lfStandard, TzqBarStandardPainter::StaticClass()},
      {true, bmsUseLookAndFeel, false, lfFlat, TzqBarEnhancedPainter::StaticClass()},
      {true, bmsStandard, true, lfUltraFlat, TzqBarStandardPainter::StaticClass()},
  };
  for (auto& c : cases) {
    Theme().Active = c.Themes;
    zqThemeManager::RebindThemeModules();
    Manager->LookAndFeel()->SetKind(c.Kind);
    Manager->LookAndFeel()->SetNativeStyle(c.Native);
    Manager->SetStyle(c.Style);
    Manager->StyleChanged();
    EXPECT_EQ(c.Painter, Manager->PainterClass())
        << "themes " << c.Themes << " style " << c.Style << " native " << c.Native << " kind " << c.Kind;
  }
}

TEST_F(XPPainter, ASelectedMenuItemWithoutAGlyphTakesTheSelectionAroundItsGlyphArea) {
  SetSquareGlyph(AddButton(u"Open"), clRed);
  AddButton(u"Plain");
  TPaintingBarControl* menu = ShowLinks(bkSubMenu);
  TzqBarXPPainter painter;
  menu->SetOwnPainter(&painter);
  // Declared after the painter and so run before its destructor: the menu lets go of the pointer
  // while the local painter still exists.
  auto unset = ScopeExit([&] { menu->SetOwnPainter(nullptr); });
  Script().Structure = {cpIcon, cpText};
  const COLORREF selection = SysRGB(COLOR_HIGHLIGHT);
  for (Integer i : {0, 1}) {
    TPixelMap map(120, 22, XPGreen);
    TzqBarItemControlDrawParams* params = ControlOf(i)->DrawParams();
    ControlOf(i)->FillDrawParams(true);
    params->Canvas = map.Canvas.get();
    params->DrawSelected = true;
    params->ViewStructure = {cpIcon, cpText};
    painter.DrawItemBackgroundInSubMenu(params, TRect{0, 0, 120, 22});
    // Asking the painter for the rectangle makes the probed column follow the layout. Right is
    // exclusive, so it is the first column outside the glyph area.
    const TRect icon = painter.SubMenuControlGetItemIconRect(TRect{0, 0, 120, 22}, menu->IconAreaSize());
    // The column right of the glyph area: the selection only without a glyph.
    EXPECT_EQ(i == 1 ? selection : BrushColor(menu->CurrentBackgroundBrush()), map.At(icon.Right, 10)) << i;
    EXPECT_EQ(selection, map.At(icon.Right + 5, 10)) << i;
  }
}

// The converter's top dock: the menu bar's row and the toolbar's row.
class XPDock : public ConverterBarsTest {
 protected:
  COLORREF CacheAt(TzqDockControl* ADock, int X, int Y) {
    return GetPixel(ADock->BackgroundTempBitmap()->Canvas()->Handle(), X, Y);
  }
  // Fills the dock's cache afresh and copies a rectangle of it.
  void Fill(TzqDockControl* ADock) {
    ADock->ResetBackgroundCache();
    TPixelMap copy(4, 4);
    TRect whole = ADock->ClientRect();
    // The copied 4 by 4 pixels are dropped; the call is made for its side effect of painting the
    // dock's cache, which CacheAt then reads.
    Painter.DockControlFillBackground(ADock, copy.DC(), TRect{0, 0, 4, 4}, TRect{1, 1, 5, 5}, whole, nullptr, clNone);
  }
  void SetUp() override {
    ConverterBarsTest::SetUp();
    FTheme = std::make_unique<TUxThemeFake>();
  }
  void TearDown() override {
    FTheme.reset();
    ConverterBarsTest::TearDown();
  }
  TUxThemeFake& Theme() { return *FTheme; }
  std::unique_ptr<TUxThemeFake> FTheme;
  TzqBarXPPainter Painter;
};

TEST_F(XPDock, RowEdgesLeaveOutTheOuterLinesOfATopDockAndBorderlessRows) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  ASSERT_EQ(2, top->RowCount());
  // Both rows get a border first, as a row without one has no edges to compare.
  Menu->SetBorderStyle(bbsSingle);
  Tools->SetBorderStyle(bbsSingle);
  Fill(top);
  const TRect first = top->GetRowBounds(0), second = top->GetRowBounds(1);
  const COLORREF rebar = TUxThemeFake::PartColor(0, 1), light = SysRGB(COLOR_BTNHIGHLIGHT),
                 shadow = SysRGB(COLOR_BTNSHADOW);
  const int x = first.Width() / 2;
  EXPECT_EQ(rebar, CacheAt(top, x, first.Top)) << "no highlight line on the first row of a top dock";
  EXPECT_EQ(shadow, CacheAt(top, x, first.Bottom - 1));
  EXPECT_EQ(light, CacheAt(top, x, second.Top));
  EXPECT_EQ(rebar, CacheAt(top, x, second.Bottom - 1)) << "no shadow line on the last row of a top dock";
  // A borderless toolbar's row gets neither edge.
  Tools->SetBorderStyle(bbsNone);
  Fill(top);
  EXPECT_EQ(rebar, CacheAt(top, x, second.Top));
  EXPECT_EQ(shadow, CacheAt(top, x, first.Bottom - 1));
  // The cache is drawn once while it is kept.
  Theme().Calls.clear();
  TPixelMap copy(4, 4);
  Painter.DockControlFillBackground(top, copy.DC(), TRect{0, 0, 4, 4},
                                    TRect{x, first.Bottom - 2, x + 4, first.Bottom + 2}, top->ClientRect(), nullptr,
                                    clNone);
  EXPECT_TRUE(Theme().Calls.empty());
  EXPECT_EQ(shadow, copy.At(0, 1));
  EXPECT_EQ(rebar, copy.At(0, 0));
}

TEST_F(XPDock, AStatusBarLikeToolbarDrawsTheStatusBackgroundOnceIntoItsCache) {
  Tools->SetBorderStyle(bbsNone);
  Tools->SetDockingStyle(dsBottom);
  Tools->SetWholeRow(true);
  ASSERT_TRUE(Tools->IsStatusBarLike());
  TzqBarControl* bar = Window(Tools);
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(nullptr, bar->GetBackgroundBitmap()) << "no picture of its own";
  const TRect whole = bar->ClientRect();
  const COLORREF status = TUxThemeFake::PartColor(0, 0);
  Theme().Calls.clear();
  TPixelMap copy(4, 4, XPGreen);
  TzqBarXPPainter::StatusBarFillNativeBackground(bar, copy.DC(), TRect{0, 0, 4, 4}, TRect{1, 1, 5, 5}, whole, nullptr,
                                                 clNone);
  ASSERT_EQ(1u, Theme().Calls.size());
  EXPECT_EQ("STATUS 0 0", Theme().CallKeys().back());
  // A request for 4 by 4 pixels draws the part once over the bar's whole client size, starting at
  // the origin; the piece wanted is then copied out.
  EXPECT_EQ((TRect{0, 0, whole.Width(), whole.Height()}), Theme().Calls.back().Rect);
  EXPECT_EQ(status, copy.At(0, 0));
  EXPECT_EQ(status, copy.At(3, 3));
  // Kept until emptied: the next copy draws nothing new.
  Theme().Calls.clear();
  TPixelMap again(4, 4, XPGreen);
  TzqBarXPPainter::StatusBarFillNativeBackground(bar, again.DC(), TRect{0, 0, 4, 4}, TRect{0, 0, 4, 4}, whole, nullptr,
                                                 clNone);
  EXPECT_TRUE(Theme().Calls.empty());
  EXPECT_EQ(status, again.At(2, 2));
  bar->ClearBackgroundCache();
  TzqBarXPPainter::StatusBarFillNativeBackground(bar, again.DC(), TRect{0, 0, 4, 4}, TRect{0, 0, 4, 4}, whole, nullptr,
                                                 clNone);
  // The log was still empty before the cache was cleared, so this one call is the redraw.
  EXPECT_EQ(1u, Theme().Calls.size());
}

}  // namespace
