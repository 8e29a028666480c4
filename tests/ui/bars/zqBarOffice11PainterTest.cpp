/*
 * Checks the colours and pixels of the Office 2003 style bar painter, both in the scheme mixed
 * from system colours and in the blue scheme of a visual style. A helper pins the system colours
 * while a test runs; a fake theme followed by a scheme refresh switches to blue. The first tests
 * call the painter straight onto small off-screen pixel maps and read single pixels back. The last
 * ones build a real window with docked, borderless and floating bars, open a menu with the mouse
 * and save a screenshot. Both fixtures drop the fake theme before they give the system colours
 * back.
 */
#include <cstdlib>

#include "ConverterBarsFixture.h"
#include "ItemControlTestUtil.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"

namespace {

namespace O = zqBar::Office11;

// The fixed system colours the scheme is mixed from.
const int O11Indexes[] = {COLOR_BTNFACE,       COLOR_WINDOW,  COLOR_BTNSHADOW, COLOR_HIGHLIGHT,
                          COLOR_HIGHLIGHTTEXT, COLOR_BTNTEXT, COLOR_GRAYTEXT};
const COLORREF O11Colors[] = {RGB(200, 180, 160), RGB(250, 245, 240), RGB(120, 110, 100), RGB(10, 36, 106),
                              RGB(255, 255, 255), RGB(0, 0, 0),       RGB(128, 128, 128)};

// Sets the fixed system colours for its life and gives them back after.
// Gradients are drawn by the platform: a channel may differ a little from the banded colour.
bool O11Near(COLORREF A, COLORREF B) {
  // A COLORREF holds red in its low byte, green from bit 8 and blue from bit 16, so each shift
  // picks one channel. The limit holds per channel, not for the sum: RGB(104, 96, 104) is near
  // RGB(100, 100, 100), RGB(105, 100, 100) is not.
  for (int shift : {0, 8, 16})
    if (std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)) > 4) return false;
  return true;
}

// SetSysColors changes the colours for the whole desktop session, not just this process, so the
// destructor has to run for the user's own colours to return. The scheme is mixed from them, hence
// a refresh after both changes.
struct TO11SystemColours {
  TO11SystemColours() {
    // The old values must be read before the next call overwrites them. Entry i of Saved,
    // O11Indexes and O11Colors belong together, so the three arrays keep one order and the length
    // 7: entry 3 pairs COLOR_HIGHLIGHT with RGB(10, 36, 106).
    for (int i = 0; i < 7; ++i) Saved[i] = GetSysColor(O11Indexes[i]);
    SetSysColors(7, O11Indexes, O11Colors);
    zqOffice11::RefreshColorScheme();
  }
  ~TO11SystemColours() {
    SetSysColors(7, O11Indexes, Saved);
    zqOffice11::RefreshColorScheme();
  }
  COLORREF Saved[7];
};

// Reports itself as a popup bar whatever it was built as, so a test can reach the colours that
// GetStateColors picks for popups without opening one.
class TO11PopupBar : public TPaintingBarControl {
 public:
  using TPaintingBarControl::TPaintingBarControl;
  bool IsPopupBar() override { return true; }
};

class Office11Painter : public TItemControlTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because Manager is used below. The colours are pinned before the
    // style is set, so the style starts out from the known scheme.
    TItemControlTest::SetUp();
    Colours = std::make_unique<TO11SystemColours>();
    Manager->SetStyle(bmsOffice11);
  }
  void TearDown() override {
    // The fake theme goes first: the destructor of Colours refreshes the scheme, and that last
    // refresh must no longer see the fake. Both are gone before the base fixture is taken down.
    Theme.reset();
    Colours.reset();
    TItemControlTest::TearDown();
  }
  // The static cast is right only while the manager's style gives this painter, as SetUp arranges.
  // A test that picks another style must not call this afterwards.
  TzqBarOffice11Painter* Painter() { return static_cast<TzqBarOffice11Painter*>(Manager->DefaultPainter()); }
  // Switches to the blue scheme of a visual style and back at the end of the test.
  void UseBlueScheme() {
    // The refresh has to follow the fake, as it is what makes the scheme notice the theme. A
    // failing ASSERT here leaves only this helper: the test is marked failed but its remaining
    // lines still run.
    Theme = std::make_unique<TUxThemeFake>();
    zqOffice11::RefreshColorScheme();
    ASSERT_EQ(1, zqOffice11::GetColorScheme());
  }
  std::unique_ptr<TO11SystemColours> Colours;
  std::unique_ptr<TUxThemeFake> Theme;
};

TEST_F(Office11Painter, TheSchemesValuesByTheirUse) {
  // Value is a function, called anew in both loops, while System is a copy made when the table is
  // built. The table must therefore be built before UseBlueScheme. The Blue column is written as
  // blue, green, red: 0xF5BE9E is RGB(158, 190, 245).
  struct {
    const char* Use;
    TColor (*Value)();
    TColor System;
    TColor Blue;
  } table[] = {
      {"DockColor1", O::DockColor1, zqOffice11::SchemeFaceColor, 0xF5BE9E},
      {"DockColor2", O::DockColor2, zqOffice11::SchemeTabColor, 0xF9DAC3},
      {"ToolbarColor1", O::ToolbarColor1, zqOffice11::SchemeGradientColor1, 0xFEECDD},
      {"ToolbarColor2", O::ToolbarColor2, zqOffice11::SchemeGradientColor2, 0xE2A981},
      {"ToolbarShadowColor", O::ToolbarShadowColor, zqOffice11::SchemeDockedBarBorderColors[0], 0x9C613B},
      {"ToolbarCornerColor", O::ToolbarCornerColor, zqOffice11::SchemeDockedBarBorderColors[1], 0xE0A47B},
      {"MenuSeparatorColor", O::MenuSeparatorColor, zqOffice11::SchemeSeparatorDarkColor, 0xCB8C6A},
      {"FloatingBorderColor", O::FloatingBorderColor, zqOffice11::SchemeFrameColor, 0x962D00},
      {"FloatingInnerBorderColor", O::FloatingInnerBorderColor, zqOffice11::SchemeFloatingBorderInnerColor, 0xF9DBC4},
      {"FloatingCaptionColor", O::FloatingCaptionColor, zqOffice11::SchemeBarCaptionBkColor, 0xC9662A},
      {"FloatingCaptionBrushColor", O::FloatingCaptionBrushColor, zqOffice11::SchemeFloatingCaptionColor, 0xFEECDD},
      {"FloatingCaptionTextColor", O::FloatingCaptionTextColor, zqOffice11::SchemeFilterBoxTextColor, 0xFFFFFF},
      {"DroppedDownColor1", O::DroppedDownColor1, zqOffice11::SchemeOwnerLinkColor1, 0xFEECDD},
      {"DroppedDownColor2", O::DroppedDownColor2, zqOffice11::SchemeOwnerLinkColor2, 0xE2A981},
      {"MenuBandColor1", O::MenuBandColor1, zqOffice11::SchemeSideStripColor1, 0xFEECDD},
      {"MenuBandColor2", O::MenuBandColor2, zqOffice11::SchemeSideStripColor2, 0xE2A981},
      {"SelectedColor1", O::SelectedColor1, zqOffice11::SchemeHotColor1, 0xCCF4FF},
      {"SelectedColor2", O::SelectedColor2, zqOffice11::SchemeHotColor2, 0x91D0FF},
      {"PressedColor1", O::PressedColor1, zqOffice11::SchemePressedColor, 0x8ED3FF},
      {"PressedColor2", O::PressedColor2, zqOffice11::SchemePressedColor2, 0x4E91FE},
      {"CheckedColor", O::CheckedColor, zqOffice11::SchemeDownedColor, 0x6FC0FF},
      {"PopupDroppedDownColor", O::PopupDroppedDownColor, zqOffice11::SchemeDownedColor, 0x6FC0FF},
      {"TextColor", O::TextColor, zqOffice11::SchemeTextColor, 0x000000},
      {"DisabledTextColor", O::DisabledTextColor, zqOffice11::SchemeDisabledTextColor, 0x8D8D8D},
      {"DateNavigatorHeaderColor", O::DateNavigatorHeaderColor, zqOffice11::SchemeDateNavigatorHeaderColor, 0xF5BE9E},
  };
  // The same rows run twice, first against the copied scheme values and then, after the switch,
  // against the literals. Use only names the failing row.
  for (auto& row : table) EXPECT_EQ(row.System, row.Value()) << row.Use << " with system colours";
  // The mark's colours by mark state.
  for (Integer state = 0; state < 3; ++state) {
    EXPECT_EQ(zqOffice11::SchemeBarColors1[state], O::MarkColors1(state));
    EXPECT_EQ(zqOffice11::SchemeBarColors2[state], O::MarkColors2(state));
    EXPECT_EQ(zqOffice11::SchemeBarColors4[state], O::MarkCornerColors(state));
  }
  UseBlueScheme();
  for (auto& row : table) EXPECT_EQ(row.Blue, row.Value()) << row.Use << " in the blue scheme";
  EXPECT_EQ(TColor(0x913500), O::MarkColors2(msNone));
  EXPECT_EQ(TColor(0x76C1FF), O::MarkColors2(msSelected));
  EXPECT_EQ(TColor(0x5295FE), O::MarkColors1(msPressed));
}

TEST_F(Office11Painter, GlyphFrameStateColours) {
  AddButton(u"Button");
  TPaintingBarControl* bar = ShowLinks();
  auto* popup = new TO11PopupBar(Manager);
  popup->SetParent(Form);
  Bars.push_back(popup);
  // A null Begin and End do not mean a missing colour: they mark the rows whose result depends on
  // the scheme, worked out in the loop below.
  struct {
    const char* Name;
    bool Popup, Pressed, Down, Selected;
    TColor (*Begin)();
    TColor (*End)();
  } cases[] = {
      {"selected", false, false, false, true, O::SelectedColor1, O::SelectedColor2},
      {"pressed", false, true, false, false, nullptr, nullptr},
      {"down", false, false, true, false, nullptr, nullptr},
      {"pressed while selected", false, true, false, true, O::PressedColor2, O::PressedColor1},
      {"down while selected", false, false, true, true, O::PressedColor2, O::PressedColor1},
      {"popup down", true, false, true, false, O::PopupDroppedDownColor, O::PopupDroppedDownColor},
      {"popup selected", true, false, false, true, O::SelectedColor1, O::SelectedColor1},
  };
  // The system scheme's pressed colours are equal: a checked button is solid.
  EXPECT_EQ(O::PressedColor1(), O::PressedColor2());
  // System colours have to come first, since UseBlueScheme is undone only in TearDown.
  for (bool blue : {false, true}) {
    if (blue) UseBlueScheme();
    for (auto& c : cases) {
      TColor begin = 0, end = 0;
      TzqBarOffice11Painter::GetStateColors(c.Popup ? popup : bar, c.Pressed, c.Down, c.Selected, begin, end);
      // For the row "pressed", the system scheme has equal pressed colours, so both ends become
      // CheckedColor. In the blue scheme they differ, 0x8ED3FF and 0x4E91FE, so the expected
      // gradient runs from the first to the second. Rows with their own functions skip this and
      // are the same rule in both schemes.
      TColor wantBegin = c.Begin ? c.Begin() : O::PressedColor1(), wantEnd = c.End ? c.End() : O::PressedColor2();
      // Not selected, equal pressed colours give the solid checked colour.
      if (!c.Begin && O::PressedColor1() == O::PressedColor2()) wantBegin = wantEnd = O::CheckedColor();
      EXPECT_EQ(wantBegin, begin) << c.Name << (blue ? " blue" : " system");
      EXPECT_EQ(wantEnd, end) << c.Name << (blue ? " blue" : " system");
    }
  }
}

// An item of its own colour keeps it inside; the frames and arrow faces that
// belong to the bar stay in the bar's background.
TEST_F(Office11Painter, AnItemsOwnColourStaysOffTheBarsFramesAndArrowFaces) {
  AddButton(u"Red");
  TPaintingBarControl* bar = ShowLinks();
  TTestItemControl* red = ControlOf(0);
  // The control owns the brush it is lent here.
  red->SetBkBrush(CreateSolidBrush(RGB(255, 0, 0)));
  // The bar's brush is the yardstick for the rest of the test. The assertion below makes sure it
  // is not red itself, or the item's colour could not be told from the bar's.
  HBRUSH barBrush = bar->CurrentBackgroundBrush();
  const COLORREF barColour = BrushColor(barBrush);
  ASSERT_NE(RGB(255, 0, 0), barColour);

  // The map starts out green, so a pixel that was left alone can be told from a painted one. The
  // corner stands for the frame, which takes the bar's colour, and (4, 4) for the face inside it.
  TPixelMap spin(8, 8, RGB(0, 128, 0));
  TRect r{0, 0, 8, 8};
  Painter()->FrameAndFillRect(red, spin.DC(), r, true, false, false);
  EXPECT_EQ(barColour, spin.At(0, 0));
  EXPECT_EQ(BrushColor(zqOffice11::SchemeMenuBkBrush), spin.At(4, 4));

  TzqBarButtonLikeControlDrawParams button(red);
  button.Enabled = true;
  button.DrawSelected = false;
  // Brush handles are compared here, not colours: an idle arrow face must give back the very brush
  // of the bar, not an equal one.
  EXPECT_EQ(barBrush, Painter()->ButtonControlArrowBrush(&button));
  TzqBarItemControlDrawParams combo(red);
  combo.Enabled = true;
  combo.DrawSelected = false;
  EXPECT_EQ(barBrush, Painter()->ComboControlButtonBrush(&combo));

  // Right and bottom edges are exclusive, so (0, 0) and (9, 7) are opposite corners of the 10 by 8
  // frame. The middle must stay green, because the border only draws around the edit and does not
  // fill it.
  TzqBarEditLikeControlDrawParams edit(red);
  TPixelMap border(10, 8, RGB(0, 128, 0));
  edit.Canvas = border.Canvas.get();
  edit.PaintType = ptHorz;
  edit.Enabled = true;
  edit.DrawSelected = false;
  TRect e{0, 0, 10, 8};
  Painter()->EditControlDrawBorder(&edit, e);
  EXPECT_EQ(barColour, border.At(0, 0));
  EXPECT_EQ(barColour, border.At(9, 7));
  EXPECT_EQ(RGB(0, 128, 0), border.At(4, 4));
}

TEST_F(Office11Painter, AGlyphFrameIsAGradientInsideTheSelectionOutline) {
  AddButton(u"Button");
  ShowLinks();
  UseBlueScheme();
  TPixelMap map(20, 22);
  const TRect R{0, 0, 20, 22};
  Painter()->DrawGlyphFrame(ControlOf(0), map.DC(), false, false, true, false, true, false, ptHorz, R, true,
                            ControlOf(0)->GetBackgroundBrush());
  // The corner belongs to the outline. The gradient is then read at rows 1, 10 and 20: the first,
  // a middle and the last row inside a height of 22. The expected colours are worked out over the
  // whole of R, outline included.
  EXPECT_EQ(ColorToRGB(zqOffice11::SchemeSelectionBorderColor), map.At(0, 0));
  // Pressed while selected: the pressed gradient reversed.
  for (int y : {1, 10, 20})
    EXPECT_TRUE(O11Near(ColorToRGB(zqOffice11::GetGradientColorAt(R, y, O::PressedColor2(), false, O::PressedColor1())),
                        map.At(10, y)))
        << y;
  map.Save("bars-office11-glyph-frame.png", 8);
}

// Hot or idle, a combo's button face leaves the arrow the same room, one
// pixel further on while dropped down.
TEST_F(Office11Painter, ACombosButtonFaceLeavesTheArrowTheSameRoomInEveryState) {
  AddButton(u"Combo");
  ShowLinks();
  for (bool selected : {false, true})
    for (bool dropped : {false, true}) {
      TzqBarItemControlDrawParams params(ControlOf(0));
      TPixelMap map(16, 16);
      params.Canvas = map.Canvas.get();
      params.PaintType = ptHorz;
      params.Enabled = true;
      params.DrawSelected = selected;
      params.DroppedDown = dropped;
      // The rectangle goes in as the button and comes back as the arrow's room. Idle, {1, 1, 14,
      // 15} shrinks by one pixel on each side to {2, 2, 13, 14}; dropped down it becomes {3, 3,
      // 14, 15}, so the size stays 11 by 12.
      TRect r{1, 1, 14, 15};
      Painter()->ComboControlDrawSimpleButton(&params, r, Painter()->ComboControlButtonBrush(&params));
      const Integer d = dropped ? 1 : 0;
      EXPECT_EQ((TRect{2 + d, 2 + d, 13 + d, 14 + d}), r) << selected << dropped;
    }
}

TEST_F(Office11Painter, DocksArePlainAtTheSidesAndAGradientAtTheTopFilledOnce) {
  TzqDockControl* dock = Manager->GetInternalDockControl(dsLeft);
  TzqDockControl* right = Manager->GetInternalDockControl(dsRight);
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  UseBlueScheme();
  const TRect whole{0, 0, 100, 30};
  // Paints a 4 by 4 piece into a map of its own. ASource tells where in the 100 by 30 dock the
  // piece lies, so a gradient must be taken from that position and not from the target's.
  auto fill = [&](TzqDockControl* ADock, const TRect& ASource) {
    auto map = std::make_unique<TPixelMap>(4, 4);
    Painter()->DockControlFillBackground(ADock, map->DC(), TRect{0, 0, 4, 4}, ASource, whole, nullptr, clNone);
    return map;
  };
  // Empties the caches so that no picture made under the system colours is reused in the blue
  // scheme.
  for (TzqDockControl* d : {dock, right, top}) d->ResetBackgroundCache();
  // The piece starts at column 90 of 100 and still has the plain first colour, which shows that a
  // side dock has no gradient across its width.
  EXPECT_EQ(ColorToRGB(O::DockColor1()), fill(dock, TRect{90, 0, 94, 4})->At(3, 3));
  EXPECT_EQ(ColorToRGB(O::DockColor2()), fill(right, TRect{0, 0, 4, 4})->At(0, 0));
  // Pixel 0 of the left piece is column 0 of the dock, and pixel 3 of the far piece is column 96 +
  // 3 = 99, the last. These are the two ends of the gradient.
  auto left = fill(top, TRect{0, 10, 4, 14}), far = fill(top, TRect{96, 10, 100, 14});
  EXPECT_TRUE(O11Near(ColorToRGB(O::DockColor1()), left->At(0, 0)));
  EXPECT_TRUE(O11Near(ColorToRGB(O::DockColor2()), far->At(3, 0)));
  EXPECT_NE(left->At(0, 0), far->At(3, 0));
  // The cache keeps its picture until the dock empties it.
  zqOffice11::PaintSolidRect(top->BackgroundTempBitmap()->Canvas()->Handle(), TRect{0, 0, 1, 1}, clRed);
  // The red pixel was painted into the cached bitmap, not the dock. Seeing it in the next fill
  // proves that the fill copies the cache; after the reset the gradient colour is back.
  EXPECT_EQ(ColorToRGB(clRed), fill(top, TRect{0, 0, 4, 4})->At(0, 0));
  top->ResetBackgroundCache();
  EXPECT_TRUE(O11Near(ColorToRGB(O::DockColor1()), fill(top, TRect{0, 0, 4, 4})->At(0, 0)));
}

TEST_F(Office11Painter, MenusShowTheBandGradientAndSingleOrSplitBorders) {
  AddButton(u"Open");
  AddButton(u"Rare");
  TPaintingBarControl* menu = ShowLinks(bkSubMenu);
  menu->SetBounds(0, 0, 120, 60);
  menu->CalcDrawingConsts();
  const Integer band = Painter()->SubMenuControlGetBandSize(menu);
  // The probes below need a band of some width: band / 2 must lie away from column 0, and band + 5
  // must fall on the menu's plain part.
  ASSERT_GT(band, 4);
  // The rows are placed by hand at 0 to 20 and 20 to 40, so the probes at y = 5 and y = 25 hit the
  // normal and the non-recent item for sure.
  Links->Items(0)->SetItemRect(TRect{0, 0, 120, 20});
  Links->Items(1)->SetItemRect(TRect{0, 20, 120, 40});
  ControlOf(1)->SetNonRecent(true);
  TPixelMap map(120, 60);
  Painter()->SubMenuControlDrawBackground(menu, map.Canvas.get(), TRect{0, 0, 120, 20}, O::MenuBrush(), clNone);
  Painter()->SubMenuControlDrawBackground(menu, map.Canvas.get(), TRect{0, 20, 120, 40}, O::MenuBrush(), clNone);
  EXPECT_EQ(ColorToRGB(O::MenuBandColor1()), map.At(0, 5));
  EXPECT_EQ(ColorToRGB(O::MenuBandNonRecentColor1()), map.At(0, 25));
  EXPECT_EQ(BrushColor(O::MenuBrush()), map.At(band + 5, 5));
  // The two-stage gradient's middle lies between its ends.
  EXPECT_NE(map.At(0, 5), map.At(band / 2, 5));
  // With a band the client border is split: the left column takes the band's first colour.
  EXPECT_FALSE(TzqBarOffice11Painter::SubMenuControlIsSingleMenuBorder(menu));
  TPixelMap border(40, 40);
  // Row 20 is half way down the 40 pixel border, away from the corners. Column 0 shows the band's
  // colour and column 39, the last, the menu's own.
  Painter()->SubMenuControlDrawClientBorder(menu, border.DC(), TRect{0, 0, 40, 40}, nullptr);
  EXPECT_EQ(ColorToRGB(O::MenuBandColor1()), border.At(0, 20));
  EXPECT_EQ(BrushColor(O::MenuBrush()), border.At(39, 20));
  // The detach caption's dotted grip.
  TPixelMap caption(60, 10);
  Painter()->SubMenuControlDrawDetachCaption(menu, caption.DC(), TRect{0, 0, 60, 10});
  EXPECT_GT(caption.Count(TRect{0, 0, 60, 10}, ColorToRGB(zqOffice11::SchemeGripDarkColor)), 4);
  EXPECT_EQ(BrushColor(O::DetachCaptionBrush()), caption.At(1, 1));
  map.Save("bars-office11-menu-band.png", 4);
}

TEST_F(Office11Painter, TheManagerChoosesOffice11UnlessTheNativeStyleApplies) {
  // The native style alone is not enough: it gives the XP painter only together with available
  // themes and a style that follows the look and feel. With bmsOffice11 set outright, the last row
  // keeps the Office 11 painter although both flags are on.
  struct {
    TzqBarManagerStyle Style;
    TcxLookAndFeelKind Kind;
    bool Native, Themes;
    TClass Painter;
  } cases[] = {
      {bmsOffice11, lfUltraFlat, false, false, TzqBarOffice11Painter::StaticClass()},
      {bmsUseLookAndFeel, lfOffice11, false, false, TzqBarOffice11Painter::StaticClass()},
      {bmsUseLookAndFeel, lfOffice11, true, false, TzqBarOffice11Painter::StaticClass()},
      {bmsUseLookAndFeel, lfOffice11, true, true, TzqBarXPPainter::StaticClass()},
      {bmsOffice11, lfUltraFlat, true, true, TzqBarOffice11Painter::StaticClass()},
  };
  for (auto& c : cases) {
    // The fake theme is made or dropped before the styles are set, and rows in sequence that need
    // it share one. StyleChanged comes last, when all settings of the row are in place.
    if (c.Themes && !Theme) Theme = std::make_unique<TUxThemeFake>();
    if (!c.Themes) Theme.reset();
    Manager->LookAndFeel()->SetKind(c.Kind);
    Manager->LookAndFeel()->SetNativeStyle(c.Native);
    Manager->SetStyle(c.Style);
    Manager->StyleChanged();
    EXPECT_EQ(c.Painter, Manager->PainterClass()) << c.Style << " " << c.Kind << " " << c.Native << " " << c.Themes;
  }
}

// The converter's window in the Office 2003 style.
class ConverterOffice11Bars : public ConverterBarsTest {
 protected:
  void SetUp() override {
    ConverterBarsTest::SetUp();
    Colours = std::make_unique<TO11SystemColours>();
  }
  void TearDown() override {
    Theme.reset();
    Colours.reset();
    ConverterBarsTest::TearDown();
  }
  // Builds the bars, opens the task menu by mouse and checks the picture and two docked borders.
  // The scheme must already be chosen by the caller, since the style is set and the windows are
  // painted here. A failing ASSERT leaves only this method, without closing the menu.
  void Show(const char* APng) {
    Manager->SetStyle(bmsOffice11);
    TzqBar* marked = AddToolbar(u"Marked", {u"Cut", u"Copy", u"Paste"});
    marked->SetBorderStyle(bbsSingle);
    marked->SetAllowQuickCustomizing(true);
    marked->SetShowMark(true);
    Tools->SetBorderStyle(bbsNone);
    TzqBar* floating = Manager->Bars()->Add();
    floating->SetCaption(u"Floating");
    for (const char16_t* caption : {u"Add", u"Remove"}) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      floating->ItemLinks()->Add(item);
    }
    floating->SetFloatLeft(520);
    floating->SetFloatTop(260);
    floating->SetDockingStyle(dsNone);
    floating->SetVisible(true);
    Manager->StyleChanged();
    Application->ProcessMessages();
    auto* task = static_cast<TzqBarSubItem*>(Form->FindComponent(u"TaskMenu"));
    // The item's rectangle is in the menu bar's client coordinates while the mouse driver takes
    // screen positions, so the centre of the item is converted first.
    TRect r = task->GetLinks(0)->ItemRect();
    TPoint p = Window(Menu)->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    qvClock::Advance(1'000'000);
    // Messages are processed after the move, the press and the release, so that the window has
    // handled one step before the next arrives.
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
    auto* menu = dynamic_cast<TCustomzqBarControl*>(task->ItemLinks()->BarControl());
    // The cast gives null when the sub-item has no such bar control, and the condition then stops
    // before using it. The screenshot below needs the window to exist and be visible.
    ASSERT_TRUE(menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
    EXPECT_TRUE(TzqBarOffice11Painter::IsMergingOwner(task->GetLinks(0)->Control()));
    EXPECT_EQ(20, Window(Menu)->GetPainter()->SubMenuControlNormalItemHeight());
    ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 760, 400},
                                        {Form->Handle(), Window(floating)->Handle(), menu->Handle()}, APng));
    // Marked: a single border gives rounded ends and the shadow line along its bottom.
    TzqBarControl* w = Window(marked);
    RECT wr{};
    // Only the size of the window is used. The border is drawn again into an off-screen map of
    // that size with its origin at 0, 0, so nothing on the screen can cover it.
    GetWindowRect(w->Handle(), &wr);
    TPixelMap frame(wr.Right - wr.Left, wr.Bottom - wr.Top);
    const TRect all{0, 0, wr.Right - wr.Left, wr.Bottom - wr.Top};
    w->GetPainter()->BarDrawDockedBarBorder(w, frame.DC(), all, w->GetToolbarBrush());
    // A third of the way along keeps the probe clear of the rounded ends. Bottom is exclusive, so
    // the last row is Bottom - 1.
    EXPECT_EQ(ColorToRGB(O::ToolbarShadowColor()), frame.At(all.Width() / 3, all.Bottom - 1));
    // Borderless: neither.
    TzqBarControl* plain = Window(Tools);
    GetWindowRect(plain->Handle(), &wr);
    TPixelMap none(wr.Right - wr.Left, wr.Bottom - wr.Top);
    plain->GetPainter()->BarDrawDockedBarBorder(plain, none.DC(), TRect{0, 0, wr.Right - wr.Left, wr.Bottom - wr.Top},
                                                plain->GetToolbarBrush());
    // The whole map is counted, not one pixel, so a shadow line drawn in any place would show up.
    EXPECT_EQ(0, none.Count(TRect{0, 0, wr.Right - wr.Left, wr.Bottom - wr.Top}, ColorToRGB(O::ToolbarShadowColor())));
    Window(Menu)->HideAll(bcrCancel);
  }
  std::unique_ptr<TO11SystemColours> Colours;
  // Declared after Colours and therefore destroyed before it, which is the same order that
  // TearDown follows.
  std::unique_ptr<TUxThemeFake> Theme;
};

TEST_F(ConverterOffice11Bars, TheSystemColourScheme) { Show("bars-office11.png"); }

TEST_F(ConverterOffice11Bars, TheBlueScheme) {
  // The theme and the refresh come before Show, so the windows are created in the blue scheme. The
  // ASSERT stands in the test's own body, so a wrong scheme ends the test before a picture is
  // saved.
  Theme = std::make_unique<TUxThemeFake>();
  zqOffice11::RefreshColorScheme();
  ASSERT_EQ(1, zqOffice11::GetColorScheme());
  Show("bars-office11-blue.png");
}

}  // namespace
