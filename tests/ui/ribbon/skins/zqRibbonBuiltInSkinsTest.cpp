/*
 * Checks the six built-in ribbon skins: how they enter and leave the skin manager, which colours
 * their tables answer, and which piece of which sheet each drawing call puts on screen. Skins come
 * from two sources. NewFlatBuiltIn builds one whose sheet cells are flat colours, so a single
 * pixel tells which cell was drawn; BuiltInSkins builds the plain six, whose order the row tables
 * rely on. RunBuiltInDrawCases paints each case on a fresh canvas and compares pixels. The screen
 * depth is shared global state: tests lower it to 8 bits and the fixture resets it afterwards.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

#include "tests/ui/ribbon/skins/RibbonSkinTestUtil.h"
#include "core/DynLib.h"
#include "core/Exceptions.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinShell.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

using qvRibbonTest::FlatCellColour;
using qvRibbonTest::PixelAt;
using qvRibbonTest::TFlatSheetSkin;

// The fill of an untouched canvas. It is close to black but not equal to it, so a part painted in
// pure black still differs from a pixel that nothing painted.
const COLORREF BuiltInPaper = RGB(1, 2, 3);

// Builds one flat-sheet skin, ready to draw. The caller owns it through the unique_ptr and also
// holds one reference, which it gives back with RemoveReference before the pointer frees the skin.
template <class TSkin>
std::unique_ptr<TzqCustomRibbonSkin> NewFlatBuiltIn(const char16_t* AScheme, const char16_t* AForm) {
  // The common sheet follows from the scheme name: "RIBBONBLUE2010" contains "2010" and selects
  // RIBBONCOMMON2010, while "RIBBONBLUE" selects RIBBONCOMMON. A new scheme name must keep to this
  // pattern to get the right sheet.
  const bool style2010 = std::u16string(AScheme).find(u"2010") != std::u16string::npos;
  auto* skin = new TFlatSheetSkin<TSkin>(style2010 ? u"RIBBONCOMMON2010" : u"RIBBONCOMMON", AScheme, AForm);
  skin->InitializeSkin();
  skin->AddReference();
  return std::unique_ptr<TzqCustomRibbonSkin>(skin);
}

// The skin class and its two sheet names have to belong together, since the probes look cells up
// by sheet kind and not by skin class.
std::unique_ptr<TzqCustomRibbonSkin> FlatBlue2007() {
  return NewFlatBuiltIn<TzqBlueRibbonSkin>(u"RIBBONBLUE", u"FORMBLUE");
}
std::unique_ptr<TzqCustomRibbonSkin> FlatBlue2010() {
  return NewFlatBuiltIn<TzqBlueRibbon2010Skin>(u"RIBBONBLUE2010", u"FORMBLUE2010");
}

// The six skins in their registration order, created plainly.
std::vector<std::unique_ptr<TzqCustomRibbonSkin>> BuiltInSkins() {
  std::vector<std::unique_ptr<TzqCustomRibbonSkin>> out;
  // Positions matter here. The enum in the colour test, the row table in the separator test and
  // the bare index 2 for Silver 2007 all count on this order, in which the 2010 group has Silver
  // before Black and the 2007 group has Black before Silver.
  out.emplace_back(new TzqBlueRibbonSkin);
  out.emplace_back(new TzqBlackRibbonSkin);
  out.emplace_back(new TzqSilverRibbonSkin);
  out.emplace_back(new TzqBlueRibbon2010Skin);
  out.emplace_back(new TzqSilverRibbon2010Skin);
  out.emplace_back(new TzqBlackRibbon2010Skin);
  // No reference is taken here, unlike in NewFlatBuiltIn; the board test adds and removes its own
  // around the drawing.
  for (auto& skin : out) skin->InitializeSkin();
  return out;
}

// A bar skin that is not a ribbon skin, with just enough to be registered. It lets the test prove
// that unregistering picks out ribbon skins instead of emptying the manager.
class TOtherBarSkin : public TzqCustomBarSkin {
 public:
  TOtherBarSkin() : TzqCustomBarSkin(u"Other") {}
  String GetSkinDisplayName() override { return u"Other"; }
};

class BuiltInRibbonSkins : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so no drawing is tried when the
  // imaging library cannot be started.
  void SetUp() override { ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false)); }
  // Runs even when a test has failed, so the 8-bit depth set by some tests does not carry over
  // into the next one.
  void TearDown() override { qvGdi::SetScreenBitsPerPixel(0); }
};

TEST_F(BuiltInRibbonSkins, TheUnitRegistersTheSixSkinsOnceAndRemovesOnlyRibbonSkins) {
  qvUnits::Clear();
  zqCore::RegisterUnit();
  // The core unit is registered ahead of the skins' unit, and the skins are counted after
  // InitializeUnits has run.
  zqRibbonSkins::RegisterUnit();
  InitializeUnits();
  TzqBarSkinManager* manager = zqBarSkin::BarSkinManager();
  const char16_t* names[] = {u"Blue2007", u"Black2007", u"Silver2007", u"Blue2010", u"Silver2010", u"Black2010"};
  ASSERT_EQ(6, manager->SkinCount());
  // Compared index by index, so a changed registration order fails as well as a missing skin.
  for (Integer i = 0; i < 6; ++i) EXPECT_EQ(names[i], manager->Skins(i)->Name()) << i;
  EXPECT_EQ(u"Silver", manager->Skins(2)->DisplayName());
  // The name carries no year and is in lower case: the style argument has to choose between the
  // 2007 and 2010 Silver skins, and the match has to ignore case.
  EXPECT_EQ(rs2010, zqRibbonSkins::FindRibbonSkin(u"silver", rs2010)->Style());
  // a second start and a second registration add nothing
  zqRibbonSkins::RegisterUnit();
  InitializeUnits();
  zqRibbonSkins::RegisterRibbonSkins();
  EXPECT_EQ(6, manager->SkinCount());
  // another bar skin stays when the ribbon skins go
  TOtherBarSkin* other = new TOtherBarSkin;
  // AddSkin answers the index of the new entry. With six skins at 0 to 5, the next one is 6.
  ASSERT_EQ(6, manager->AddSkin(other));
  zqRibbonSkins::UnregisterRibbonSkins();
  ASSERT_EQ(1, manager->SkinCount());
  // With the six in front of it gone, the other skin moves from index 6 to index 0 and is still
  // the same object.
  EXPECT_EQ(other, manager->Skins(0));
  zqRibbonSkins::RegisterRibbonSkins();
  // Registering works again after a removal: the one remaining skin plus six makes seven.
  EXPECT_EQ(7, manager->SkinCount());
  // the end removes the ribbon skins, then frees the registry with the rest
  FinalizeUnits();
  qvUnits::Clear();
  // Asking for the manager after the shutdown must still give a usable, empty one, so
  // FreeBarSkinManager follows to leave none behind for later tests.
  EXPECT_EQ(0, zqBarSkin::BarSkinManager()->SkinCount());
  zqBarSkin::FreeBarSkinManager();
}

// Uses plain TEST and not the fixture, whose SetUp demands a working GDI+, the very thing taken
// away here.
TEST(BuiltInRibbonSkinsDeathTest, WithoutTheImagingLibraryTheStartShowsTheErrorBoxAndHalts) {
  // In this style googletest starts the test program anew for the child process, so the child does
  // not inherit threads or half-held locks from tests that ran before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child, so the unloaded library, the hidden entry point and the
  // dialog script do not touch the parent. The scripted dialog writes its caption to stderr, where
  // the pattern is looked for. If RegisterRibbonSkins returned, the child would not exit with code
  // 1 and the check would fail.
  EXPECT_EXIT(
      {
        zqGDIPlusAPI::UnloadGdiPlus();
        qvDynLib::SetEntryPointAbsent("GdiplusStartup", true);
        qvShell::SetDialogScript([](const qvShell::TDialogRequest& r) {
          std::cerr << "box: " << StringToUTF8(r.Caption) << std::endl;
          return qvShell::Answer(IDOK);
        });
        zqRibbonSkins::RegisterRibbonSkins();
        std::cerr << "still running" << std::endl;
      },
      ::testing::ExitedWithCode(1), "box: Application Error");
}

TEST_F(BuiltInRibbonSkins, TheColourTablesAnswerPerSkinIdAndState) {
  auto skins = BuiltInSkins();
  // Indexes into the result of BuiltInSkins, so the two orders must be changed together.
  enum { Blue7, Black7, Silver7, Blue10, Silver10, Black10 };
  struct Row {
    int skin;
    Integer id, state;
    TColor colour;
  };
  // Colours are written as 0x00BBGGRR: 0x00FBF2EA is blue FB, green F2 and red EA. Rows with id
  // 99999 cover an id without an entry, which answers clDefault at normal colour depth.
  const Row rows[] = {
      // 2007 tables and Silver through Black
      {Blue7, 9, 0, 0x00FBF2EA},
      {Blue7, 9, 5, 0x00FFFFFF},
      {Blue7, 9, 6, clDefault},
      {Black10, 10, 7, clDefault},
      {Blue7, 12, 3, 0x00DEC7AD},
      {Blue7, 12, 8, 0x00C6BBB1},
      {Blue7, 12, 6, clDefault},
      {Blue7, 362, 1, 0x00A7A7A7},
      {Blue7, 362, 4, 0x006E1500},
      {Blue7, 10138, 1, 0x00606060},
      {Black7, 10132, 3, 0x00000000},
      {Black7, 10132, 0, 0x00FFFFFF},
      {Black7, 10138, 7, 0x00000000},
      {Black7, 10138, 5, 0x00C2C2C2},
      {Silver7, 9, 0, 0x00E8E8E8},
      {Silver7, 12, 3, 0x00B7B7B7},
      {Silver7, 52, 3, 0x00A4A4A4},
      {Silver7, 10099, 0, 0x00D9D0CD},
      {Silver7, 10098, 0, 0x00A29A96},
      {Silver7, 66, 2, 0x0032D2FF},
      // the textured base under every skin
      {Blue7, 44, 0, 0x004C4C4C},
      {Black7, 67, 6, 0x001048EF},
      {Silver7, 68, 3, clDefault},
      {Blue7, 335, 0, 0x008B4215},
      {Black7, 335, 8, 0x008D8D8D},
      {Blue7, 64, 5, 0x006E1500},
      {Black7, 10154, 3, 0x00000000},
      {Blue7, 10139, 1, 0x008B4215},
      {Blue10, 10142, 0, clNone},
      {Blue7, 99999, 0, clDefault},
      {Silver10, 99999, 4, clDefault},
      // the 2010 base asks the concrete skin
      {Blue10, 12, 0, 0x00FDF5ED},
      {Black10, 12, 1, 0x00C6C6C6},
      {Silver10, 12, 3, 0x00C4BFBB},
      {Blue10, 52, 0, 0x00D6C0B1},
      {Black10, 391, 0, 0x00C6C6C6},
      {Blue10, 10551, 6, 0x00FFFFFF},
      {Blue10, 10551, 3, 0x00000000},
      {Black10, 10551, 3, 0x00FFFFFF},
      {Blue10, 10130, 0, 0x005B391E},
      {Blue10, 10130, 1, 0x006E4A28},
      {Black10, 10130, 0, 0x00E2E2E2},
      {Silver10, 10139, 0, 0x00808080},
      {Blue10, 10139, 0, 0x00FFFFFF},
      {Silver10, 10141, 0, 0x00FFFFFF},
      {Black10, 10141, 0, 0x00808080},
      {Blue10, 66, 1, clDefault},
      {Black10, 66, 1, 0x00FFFFFF},
      {Black10, 10154, 2, 0x00F0F0F0},
      {Blue10, 10154, 0, 0x005B391E},
      {Silver10, 10018, 0, 0x00F1EDE9},
      {Black10, 10098, 0, 0x001B1B1B},
  };
  for (const Row& r : rows) {
    // A failing row is reported by skin, id and state, for example "Blue2007 9/5".
    SCOPED_TRACE(StringToUTF8(skins[size_t(r.skin)]->Name()) + " " + std::to_string(r.id) + "/" +
                 std::to_string(r.state));
    // clNone and clDefault are markers and not colours, so they are compared as they stand; the
    // other values pass through ColorToRGB first.
    const TColor expected = r.colour == clNone || r.colour == clDefault ? r.colour : TColor(ColorToRGB(r.colour));
    EXPECT_EQ(expected, skins[size_t(r.skin)]->GetPartColor(r.id, r.state));
  }
  // colour 66 knows the normal and hot states only in the 2007 skins
  for (int s : {Blue7, Black7, Silver7}) {
    // Caught by hand so that the exception's message can be compared too. Reaching ADD_FAILURE
    // means that GetPartColor returned a colour for a state it should reject.
    try {
      skins[size_t(s)]->GetPartColor(66, 1);
      ADD_FAILURE() << "no exception from " << StringToUTF8(skins[size_t(s)]->Name());
    } catch (const EzqException& e) {
      EXPECT_EQ(u"", e.Message());
    }
  }
  // The same id and state that throws in the 2007 skins has an answer here: the rows above expect
  // clDefault from Blue 2010 and white from Black 2010.
  for (int s : {Blue10, Silver10, Black10}) EXPECT_NO_THROW(skins[size_t(s)]->GetPartColor(66, 1));
  // on an 8-bit screen every skin answers the base table
  qvGdi::SetScreenBitsPerPixel(8);
  for (auto& skin : skins) {
    // These skins were initialised before the depth changed, so they have to be told to read it
    // again. The 8-bit drawing test sets the depth before it creates its skin and needs no such
    // call.
    skin->UpdateBitsPerPixel();
    SCOPED_TRACE(StringToUTF8(skin->Name()));
    EXPECT_EQ(TColor(ColorToRGB(clBtnShadow)), skin->GetPartColor(10, 1));
    // The unknown id, which gave clDefault above, now falls back to the button face colour.
    EXPECT_EQ(TColor(ColorToRGB(clBtnFace)), skin->GetPartColor(99999, 0));
    // This pair made the 2007 skins throw at full depth; with 8 bits every skin answers it.
    EXPECT_EQ(TColor(ColorToRGB(clBtnText)), skin->GetPartColor(66, 1));
    EXPECT_EQ(TColor(ColorToRGB(clWindowText)), skin->GetPartColor(10154, 0));
  }
}

// What a drawing put at a pixel, named by the flat cell it shows.
struct TBuiltInProbe {
  int x, y;
  TzqRibbonSheetKind sheet;
  // Also shown in the failure trace. With a negative cell it is not looked up, so such a probe may
  // leave it empty.
  const char* family;
  int cell;  // -1: the paper shows
};

// One drawing and what it must leave behind: a canvas of w by h pixels, the skin style to draw
// with, and the pixels to check afterwards.
struct TBuiltInDrawCase {
  const char* name;
  bool style2010;
  int w, h;
  // A plain function pointer, so the lambdas given here cannot capture anything; whatever they
  // need must come from the skin, the DC or constants.
  void (*draw)(TzqCustomRibbonSkin*, HDC);
  std::vector<TBuiltInProbe> probes;
};

// The two skins are built once and serve all cases, while each case gets a new canvas. Clip or
// origin changes a drawing leaves in its DC therefore end with that case, but state kept inside a
// skin would last.
void RunBuiltInDrawCases(const std::vector<TBuiltInDrawCase>& ACases) {
  auto skin2007 = FlatBlue2007();
  auto skin2010 = FlatBlue2010();
  for (const TBuiltInDrawCase& c : ACases) {
    SCOPED_TRACE(c.name);
    TTestCanvas canvas(c.w, c.h, BuiltInPaper);
    c.draw(c.style2010 ? skin2010.get() : skin2007.get(), canvas.DC);
    for (const TBuiltInProbe& p : c.probes) {
      SCOPED_TRACE(std::string(p.family) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
      EXPECT_EQ(p.cell < 0 ? BuiltInPaper : FlatCellColour(p.sheet, p.family, p.cell), PixelAt(canvas, p.x, p.y));
    }
  }
  // Gives back the references NewFlatBuiltIn took, before the unique_ptrs free the skins at the
  // end of the function.
  skin2007->RemoveReference();
  skin2010->RemoveReference();
}

TEST_F(BuiltInRibbonSkins, TheCutFamiliesLandOnTheirCells) {
  const auto S7 = rskScheme2007, S10 = rskScheme2010, F7 = rskForm2007, F10 = rskForm2010, C7 = rskCommon2007;
  RunBuiltInDrawCases({
      {"2007 tab, hot",
       false,
       30,
       30,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // Cells follow the order of the tab states: hot is 1, active 2 and focused 4 in the cases
         // here. Probing two opposite corners shows that the part fills the whole rectangle.
         s->DrawTab(dc, {0, 0, 30, 30}, rtsHot);
       },
       {{0, 0, S7, "FTabIndex", 1}, {29, 29, S7, "FTabIndex", 1}}},
      {"2007 context tab, focused",
       false,
       30,
       30,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The red passed in must not show at the centre, because the tab's own cell is drawn over
         // the tinted background.
         s->DrawContextTabBackground(dc, {0, 0, 30, 30}, rtsFocused, clRed);
       },
       {{15, 15, S7, "FContextTabIndex", 4}}},
      {"2010 tab, active",
       true,
       30,
       30,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawTab(dc, {0, 0, 30, 30}, rtsActive);
       },
       {{15, 15, S10, "FTabIndex", 2}}},
      {"editor button, disabled but selected, reuses the disabled cell",
       false,
       20,
       20,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawEditButton(dc, {0, 0, 20, 20}, 8);
       },
       {{10, 10, S7, "FEditButtons", 1}}},
      {"editor button, checked: no part",
       false,
       20,
       20,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawEditButton(dc, {0, 0, 20, 20}, 6);
       },
       {{10, 10, S7, "FEditButtons", -1}}},
      {"application button 2007, pressed",
       false,
       42,
       42,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawApplicationButton(dc, {0, 0, 42, 42}, absPressed);
       },
       {{20, 20, F7, "FApplicationButton", 2}}},
      {"application button 2010, hot",
       true,
       56,
       24,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawApplicationButton(dc, {0, 0, 56, 24}, absHot);
       },
       {{20, 12, F10, "FApplicationButton", 1}}},
      {"close button 2007, hot: background and centred glyph one pixel low",
       false,
       21,
       21,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // A nine-pixel glyph centred in 21 starts at (21 - 9) / 2 = 6 and covers columns 6 to 14.
         // Vertically it sits one lower, on rows 7 to 15, so (6,6) still shows the background.
         s->DrawFormBorderIcon(dc, {0, 0, 21, 21}, bdiClose, bisHot);
       },
       {{0, 0, F7, "FBorderIcons", 0},
        {6, 7, F7, "FBorderIconGlyph3", 1},
        {14, 15, F7, "FBorderIconGlyph3", 1},
        {6, 6, F7, "FBorderIcons", 0}}},
      {"close button 2010, pressed: its own background",
       true,
       21,
       21,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // Background and glyph count their cells differently: pressed is cell 1 of FCloseButton
         // but cell 2 of the glyph row.
         s->DrawFormBorderIcon(dc, {0, 0, 21, 21}, bdiClose, bisPressed);
       },
       {{0, 0, F10, "FCloseButton", 1}, {10, 11, F10, "FBorderIconGlyph3", 2}}},
      {"minimize button 2010, inactive: glyph only",
       true,
       21,
       21,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawFormBorderIcon(dc, {0, 0, 21, 21}, bdiMinimize, bisInactive);
       },
       {{0, 0, F10, "FBorderIcons", -1}, {10, 11, F10, "FBorderIconGlyph0", 3}}},
      {"in-ribbon gallery drop-down, pressed",
       false,
       15,
       20,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // State 4 takes button cell 2 and glyph cell 3, while state 1 in the next case takes
         // button cell 3 and glyph cell 1. One index cannot serve both families.
         s->DrawInRibbonGalleryScrollBarButton(dc, {0, 0, 15, 20}, gsbkDropDown, 4);
       },
       {{0, 0, S7, "FInRibbonGalleryScrollBarDropDownButton", 2},
        {7, 11, S7, "FInRibbonGalleryScrollBarDropDownButtonGlyph", 3}}},
      {"in-ribbon gallery line-up, disabled",
       false,
       15,
       20,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawInRibbonGalleryScrollBarButton(dc, {0, 0, 15, 20}, gsbkLineUp, 1);
       },
       {{0, 0, S7, "FInRibbonGalleryScrollBarLineUpButton", 3},
        {7, 10, S7, "FInRibbonGalleryScrollBarLineUpButtonGlyph", 1}}},
      {"group scroll buttons: left pressed, right hot, right in state 6",
       false,
       30,
       16,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // State 4 maps to cell 2, state 2 to cell 1, and state 6 falls back to cell 0. Left and
         // right, group and tab buttons each read their own family.
         s->DrawGroupScrollButton(dc, {0, 0, 10, 16}, true, 4);
         s->DrawGroupScrollButton(dc, {10, 0, 20, 16}, false, 2);
         s->DrawTabScrollButton(dc, {20, 0, 30, 16}, false, 6);
       },
       {{5, 8, S7, "FGroupScrollButtonsLeft", 2},
        {15, 8, S7, "FGroupScrollButtonsRight", 1},
        {25, 8, S7, "FTabScrollButtonsRight", 0}}},
      {"collapsed groups: states 5-8 as state 0, hot as hot",
       false,
       40,
       30,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The mapping differs from that of the scroll buttons: state 4 gives cell 3 here, where
         // they use cell 2.
         s->DrawCollapsedToolbarBackground(dc, {0, 0, 10, 30}, 7);
         s->DrawCollapsedToolbarBackground(dc, {10, 0, 20, 30}, 5);
         s->DrawCollapsedToolbarBackground(dc, {20, 0, 30, 30}, 2);
         s->DrawCollapsedToolbarBackground(dc, {30, 0, 40, 30}, 4);
       },
       {{5, 15, S7, "FCollapsedToolbars", 0},
        {15, 15, S7, "FCollapsedToolbars", 0},
        {25, 15, S7, "FCollapsedToolbars", 1},
        {35, 15, S7, "FCollapsedToolbars", 3}}},
      {"MDI glyphs 2007: a 9 x 9 box from the system-button rows",
       false,
       20,
       20,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The box starts at (20 - 9) / 2 = 5 across and one pixel lower, at 6, down. It covers
         // columns 5 to 13 and rows 6 to 14, so (5,5) and (14,14) lie just outside.
         s->DrawMDIButtonGlyph(dc, {0, 0, 20, 20}, mdibRestore, cxbsDisabled);
       },
       {{5, 6, F7, "FBorderIconGlyph2", 3},
        {13, 14, F7, "FBorderIconGlyph2", 3},
        {5, 5, F7, "", -1},
        {14, 14, F7, "", -1}}},
      {"MDI glyphs 2010: their own rows and columns",
       true,
       20,
       20,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // Close reads row 2 of the MDI glyphs, although the same button is row 3 among the
         // caption glyphs; the suffixes are not interchangeable.
         s->DrawMDIButtonGlyph(dc, {0, 0, 10, 20}, mdibClose, cxbsHot);
         s->DrawMDIButtonGlyph(dc, {10, 0, 20, 20}, mdibMinimize, cxbsPressed);
       },
       {{5, 10, F10, "FMDIButtonGlyphs2", 1}, {15, 10, F10, "FMDIButtonGlyphs0", 2}}},
      {"minimize-ribbon glyph: the disabled cell only when disabled",
       true,
       30,
       10,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The glyph kind selects the family, restore reading 1 and pin reading 2. The state then
         // matters solely for disabled, so pressed and hot share cell 0.
         s->DrawMinimizeRibbonButtonGlyph(dc, {0, 0, 10, 10}, cxbsDisabled, rmbRestore);
         s->DrawMinimizeRibbonButtonGlyph(dc, {10, 0, 20, 10}, cxbsPressed, rmbRestore);
         s->DrawMinimizeRibbonButtonGlyph(dc, {20, 0, 30, 10}, cxbsHot, rmbPin);
       },
       {{5, 5, F10, "FMinimizeRibbonButtonGlyph1", 1},
        {15, 5, F10, "FMinimizeRibbonButtonGlyph1", 0},
        {25, 5, F10, "FMinimizeRibbonButtonGlyph2", 0}}},
      {"status-bar frame parts by their four flags",
       false,
       40,
       22,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The sums at the line ends show the choice. A 4 selects the Parts1 family instead of
         // Parts0, and what remains is the cell: 7 gives Parts1 cell 3, 6 gives Parts1 cell 2, and
         // 1 gives Parts0 cell 1. The first flag picks left or right and the third adds the 1.
         s->DrawFormStatusBarPart(dc, {0, 0, 10, 22}, true, false, true, true);     // left, 4 + 2 + 1
         s->DrawFormStatusBarPart(dc, {10, 0, 20, 22}, false, true, false, false);  // right, 0
         s->DrawFormStatusBarPart(dc, {20, 0, 30, 22}, false, false, false, true);  // right, 4 + 2
         s->DrawFormStatusBarPart(dc, {30, 0, 40, 22}, true, true, true, false);    // left, 1
       },
       {{5, 11, S7, "FFormStatusBarLeftParts1", 3},
        {15, 11, S7, "FFormStatusBarRightParts0", 0},
        {25, 11, S7, "FFormStatusBarRightParts1", 2},
        {35, 11, S7, "FFormStatusBarLeftParts0", 1}}},
      {"2010 backstage tabs: nothing in states 0, 1, 5; the arrow with pressed and checked cells",
       true,
       100,
       24,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // States 3, 6, 7 and 8 take cells 0 to 3. In states 6 and 7 an arrow covers the right
         // edge: for the tab at 40 to 60 it begins at column 54, and for the next one row 5 is
         // still tab and row 6 is arrow. The edge pixels 39 and 99 show that states 3 and 8 have
         // none.
         s->DrawBackstageViewTabButton(dc, {0, 0, 20, 24}, 5);
         s->DrawBackstageViewTabButton(dc, {20, 0, 40, 24}, 3);
         s->DrawBackstageViewTabButton(dc, {40, 0, 60, 24}, 6);
         s->DrawBackstageViewTabButton(dc, {60, 0, 80, 24}, 7);
         s->DrawBackstageViewTabButton(dc, {80, 0, 100, 24}, 8);
       },
       {{10, 12, S10, "FBackstageViewTabs", -1},
        {30, 12, S10, "FBackstageViewTabs", 0},
        {39, 12, S10, "FBackstageViewTabs", 0},
        {45, 12, S10, "FBackstageViewTabs", 1},
        {59, 12, S10, "FBackstageViewTabArrow", 0},
        {54, 12, S10, "FBackstageViewTabArrow", 0},
        {53, 12, S10, "FBackstageViewTabs", 1},
        {79, 6, S10, "FBackstageViewTabArrow", 0},
        {79, 5, S10, "FBackstageViewTabs", 2},
        {99, 12, S10, "FBackstageViewTabs", 3}}},
      {"2010 toolbar above the tabs: one cap with or without the button",
       true,
       60,
       26,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // Two bars, each 13 high, are stacked. Rows 4 and 17 are the same place in each, four
         // rows below its top, so equal probes mean equal caps despite the different flags.
         s->DrawQuickAccessToolbar(dc, {0, 0, 60, 13}, false, false, true, true, false);
         s->DrawQuickAccessToolbar(dc, {0, 13, 60, 26}, false, true, false, false, false);
       },
       {{1, 4, F10, "FQATAtTopLeft2010", 0},
        {1, 17, F10, "FQATAtTopLeft2010", 0},
        {20, 17, F10, "FQATAtTopRight2010", 0}}},
      {"2007 small and large buttons, launch button",
       false,
       60,
       34,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // These families live in the common sheet, not in the scheme or form sheet. State 7 keeps
         // its number for the small button, state 8 shares cell 1 for the large one, and a launch
         // button in state 0 draws nothing.
         s->DrawSmallButton(dc, {0, 0, 20, 34}, 7);
         s->DrawLargeButton(dc, {20, 0, 40, 34}, 8);
         s->DrawLaunchButtonBackground(dc, {40, 0, 60, 17}, 4);
         s->DrawLaunchButtonBackground(dc, {40, 17, 60, 34}, 0);
       },
       {{10, 17, C7, "FSmallButtons", 7},
        {30, 17, C7, "FLargeButtons", 1},
        {50, 8, C7, "FLaunchButtonBackgrounds", 2},
        {50, 25, C7, "FLaunchButtonBackgrounds", -1}}},
  });
}

TEST_F(BuiltInRibbonSkins, FormFramesAndCaptionsPickTheirPartsByBorderStateAndActivity) {
  const auto F7 = rskForm2007, F10 = rskForm2010;
  RunBuiltInDrawCases({
      {"thick sizeable frame, active: bottom kept out of the clip",
       false,
       40,
       40,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         TzqRibbonFormData data;
         data.Active = true;
         data.Border = bsSizeable;
         data.Bounds = {0, 0, 40, 40};
         // The widths are left, top, right and bottom, followed by the caption height.
         s->DrawFormBorders(dc, {4, 0, 4, 4}, 10, data);
         // Repaints the canvas in the value of BuiltInPaper. Where the clip still allows drawing,
         // the frame disappears, as the side probes at rows 5 and 35 show; the bottom band, from
         // row 40 - 4 = 36 on, must survive because DrawFormBorders left it outside the clip.
         zqRibbonSkins::FillRectColor(dc, {0, 0, 40, 40}, RGB(1, 2, 3));
       },
       {{20, 37, F7, "FBottomBorderThick", 0},
        {1, 36, F7, "FBottomBorderThick", 0},
        {1, 5, F7, "", -1},
        {1, 35, F7, "", -1}}},
      {"thick single frame, inactive: thin-frame cells, sides to the bottom",
       false,
       40,
       40,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         TzqRibbonFormData data;
         data.Border = bsSingle;
         data.Bounds = {0, 0, 40, 40};
         // Saving and restoring the DC drops clip changes made by DrawFormBorders before the
         // pixels are read.
         const int saved = SaveDC(dc);
         // The caption height of 10 divides the sides: row 9 still shows FCaptionLeftBorder and
         // row 20 shows FLeftBorder. The bottom takes cell 3 and the sides take cell 1, so the
         // bottom's cell depends on the border style as well as on activity.
         s->DrawFormBorders(dc, {4, 0, 4, 4}, 10, data);
         RestoreDC(dc, saved);
       },
       {{20, 38, F7, "FBottomBorderThick", 3},
        {1, 20, F7, "FLeftBorder", 1},
        {38, 20, F7, "FRightBorder", 1},
        {1, 9, F7, "FCaptionLeftBorder", 1},
        {20, 20, F7, "", -1}}},
      {"thin bottom, sizeable: between the sides; the sides stop a row short",
       false,
       40,
       40,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         TzqRibbonFormData data;
         data.Active = true;
         data.Bounds = {0, 0, 40, 40};
         data.Border = bsSizeable;
         // With a bottom width of 1, the bottom is just row 39 between columns 4 and 35, so (3,39)
         // stays paper. A caption height of 0 lets the plain side border start at row 0.
         s->DrawFormBorders(dc, {4, 0, 4, 1}, 0, data);
       },
       {{20, 39, F7, "FBottomBorderThin", 0},
        {3, 39, F7, "", -1},
        {1, 38, F7, "FLeftBorder", 0},
        {1, 0, F7, "FLeftBorder", 0}}},
      {"caption: normal, maximized, minimized",
       false,
       30,
       30,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         TzqRibbonFormData data;
         data.Active = true;
         s->DrawFormCaption(dc, {0, 0, 30, 10}, data, false);
         data.State = wsMaximized;
         // Stays false for the minimized caption below as well, which is why both expect the
         // inactive cell 1.
         data.Active = false;
         s->DrawFormCaption(dc, {0, 10, 30, 20}, data, false);
         data.State = wsMinimized;
         // A minimized caption also stands for the window's lower edge: its last row, 29, comes
         // from the thin bottom border and row 28 is still caption.
         s->DrawFormCaption(dc, {0, 20, 30, 30}, data, false);
       },
       {{15, 5, F7, "FCaption", 0},
        {15, 15, F7, "FCaptionZoomed", 1},
        {15, 28, F7, "FCaption", 1},
        {15, 29, F7, "FBottomBorderThin", 1}}},
      {"2010 caption with the ribbon hidden: the separator line",
       true,
       30,
       10,
       [](TzqCustomRibbonSkin* s, HDC dc) {
         TzqRibbonFormData data;
         data.Active = true;
         // Here the probe confirms only that the caption is still drawn under the separator. The
         // line itself is a plain colour and not a sheet cell, so it is checked after the table.
         s->DrawFormCaption(dc, {0, 0, 30, 10}, data, true);
       },
       {{15, 5, F10, "FCaption", 0}}},
  });
  // the Blue 2010 separator line in its colour
  auto skin = NewFlatBuiltIn<TzqBlueRibbon2010Skin>(u"RIBBONBLUE2010", u"FORMBLUE2010");
  TTestCanvas canvas(30, 10, BuiltInPaper);
  TzqRibbonFormData data;
  skin->DrawFormCaption(canvas.DC, {0, 0, 30, 10}, data, true);
  // Row 9 is the last of the ten caption rows. The value equals the Blue 2010 band colour in the
  // separator test's table.
  EXPECT_EQ(COLORREF(0x00AD8E72), PixelAt(canvas, 15, 9));
  skin->RemoveReference();
}

TEST_F(BuiltInRibbonSkins, ColorizedPartsTakeTheColourAndKeepTheirShape) {
  auto skin = FlatBlue2010();
  // DrawColorizedPart is reached through the 2010 base class. The cast holds because FlatBlue2010
  // always builds a 2010 skin.
  auto* skin2010 = static_cast<TzqCustomRibbon2010Skin*>(skin.get());
  TTestCanvas canvas(30, 30, BuiltInPaper);
  // Right and bottom are exclusive: (24,24) is the last pixel painted, and (25,24) and (4,5) stay
  // paper.
  skin2010->DrawColorizedPart(skin->PartsOf("FContextBackgroundMask")[0], canvas.DC, clRed, {5, 5, 25, 25});
  EXPECT_EQ(RGB(255, 0, 0), PixelAt(canvas, 5, 5));
  EXPECT_EQ(RGB(255, 0, 0), PixelAt(canvas, 24, 24));
  EXPECT_EQ(BuiltInPaper, PixelAt(canvas, 4, 5));
  EXPECT_EQ(BuiltInPaper, PixelAt(canvas, 25, 24));
  // a half-transparent grey part comes out half-transparent red
  std::unique_ptr<TzqGPImage> grey(TzqGPImage::CreateFromBits(2, 2, TRGBColors(4, 0x80404040u), true));
  TStatesArray half{};
  skin->LoadElementParts(grey->Handle(), half.data(), 0, true, 0x1, {}, {}, 900, {0, 0, 2, 2});
  TTestCanvas white(4, 4, RGB(255, 255, 255));
  skin2010->DrawColorizedPart(half[0], white.DC, clRed, {0, 0, 4, 4});
  // The alpha is 0x80, or 128 of 255. Red over white keeps red at 255 and leaves green and blue at
  // about 255 - 128 = 127; the tolerance of 2 absorbs rounding. Full red also shows that the
  // part's grey is replaced and does not darken the result.
  const COLORREF blended = PixelAt(white, 2, 2);
  EXPECT_EQ(255, GetRValue(blended));
  EXPECT_NEAR(127, GetGValue(blended), 2);
  EXPECT_NEAR(127, GetBValue(blended), 2);
  // the context tab: the mask tinted, then the tab over it
  TTestCanvas tab(30, 30, BuiltInPaper);
  skin->DrawContextTabBackground(tab.DC, {0, 0, 30, 30}, rtsHot, clRed);
  EXPECT_EQ(FlatCellColour(rskScheme2010, "FContextTabIndex", 1), PixelAt(tab, 15, 15));
  skin->RemoveReference();
}

TEST_F(BuiltInRibbonSkins, EachSkinPaintsItsOwnSeparatorsTabAreaAndMenuColours) {
  auto skins = BuiltInSkins();
  struct Row {
    TColor topDark, topLight;  // the band under the caption, top row and bottom row
    TColor inner, outer, side;
    TColor tabArea, tabAreaActive;  // clNone: the ribbon background
    TColor extraDark;
  };
  // One row per skin in the order of BuiltInSkins. In the two tab area columns clNone stands for
  // the ribbon background, but under inner and side it is the very value the skin must answer. The
  // 2010 rows repeat one colour for the band because it has no shading there.
  const Row rows[] = {
      {0x00EBC3A4, 0x00F3E2D5, 0x00CAAF9B, 0x00FFFFFF, 0x00EDD3BE, clNone, clNone, 0x00D8D8D8},
      {0x004F4F4F, 0x00626262, 0x00414243, 0x00716C6B, 0x00504F4F, clNone, clNone, 0x00D8D8D8},
      {0x00808080, 0x00DCE1EB, 0x00B4AEA9, 0x00FAFAFA, 0x00D8D2CD, clNone, clNone, 0x00D8D8D8},
      {0x00AD8E72, 0x00AD8E72, clNone, 0x00B9AFA8, clNone, 0x00F7EBDF, 0x00E8D0BD, 0x00EBDBCF},
      {0x00928C87, 0x00928C87, clNone, 0x00C6C3C0, clNone, 0x00FCFCFC, 0x00E8E6E3, 0x00EBDBCF},
      {0x00484848, 0x00484848, clNone, 0x00ABABAB, clNone, 0x00646464, 0x005A5A5A, 0x00ABABAB},
  };
  for (size_t i = 0; i < skins.size(); ++i) {
    TzqCustomRibbonSkin* skin = skins[i].get();
    const Row& r = rows[i];
    SCOPED_TRACE(StringToUTF8(skin->Name()));
    TTestCanvas band(4, 3, BuiltInPaper);
    skin->DrawRibbonTopFrameAreaSeparator(band.DC, {0, 0, 4, 3});
    EXPECT_EQ(COLORREF(r.topDark), PixelAt(band, 0, 0));
    EXPECT_EQ(COLORREF(r.topLight), PixelAt(band, 0, 2));
    TColor inner, outer, side;
    skin->GetApplicationMenuContentColors(inner, outer, side);
    EXPECT_EQ(r.inner, inner);
    EXPECT_EQ(r.outer, outer);
    EXPECT_EQ(r.side, side);
    TTestCanvas area(2, 2, BuiltInPaper);
    skin->DrawTabAreaBackground(area.DC, {0, 0, 1, 2}, false, false);
    // Both variants share one canvas, inactive in column 0 and active in column 1.
    skin->DrawTabAreaBackground(area.DC, {1, 0, 2, 2}, true, false);
    // Part colour 10065 is the ribbon background that the 2007 skins use for the tab area.
    const COLORREF ribbon = ColorToRGB(skin->GetPartColor(10065, 0));
    EXPECT_EQ(r.tabArea == clNone ? ribbon : COLORREF(r.tabArea), PixelAt(area, 0, 0));
    EXPECT_EQ(r.tabAreaActive == clNone ? ribbon : COLORREF(r.tabAreaActive), PixelAt(area, 1, 0));
    TTestCanvas glass(2, 2, BuiltInPaper);
    // With the last flag set, nothing may be painted, so whatever lies beneath shows through.
    skin->DrawTabAreaBackground(glass.DC, {0, 0, 2, 2}, true, true);
    EXPECT_EQ(BuiltInPaper, PixelAt(glass, 0, 0));
    TTestCanvas extra(3, 4, BuiltInPaper);
    skin->DrawMenuExtraSeparator(extra.DC, {0, 0, 3, 4}, true);
    EXPECT_EQ(COLORREF(r.extraDark), PixelAt(extra, 0, 1));
  }
  // in low colours Silver answers the Black skin's content colours, which are the base's
  qvGdi::SetScreenBitsPerPixel(8);
  // The skin was initialised at full depth and has to read the new one. The expected values then
  // match the Blue 2007 row above instead of Silver's own 0x00B4AEA9 and 0x00D8D2CD.
  skins[2]->UpdateBitsPerPixel();
  TColor inner, outer, side;
  skins[2]->GetApplicationMenuContentColors(inner, outer, side);
  EXPECT_EQ(TColor(0x00CAAF9B), inner);
  EXPECT_EQ(TColor(0x00EDD3BE), side);
}

TEST_F(BuiltInRibbonSkins, OnEightBitScreensTheTexturedSkinsDrawTheSystemColourLook) {
  // Set before the skin is created, so its initialisation already sees the low depth.
  qvGdi::SetScreenBitsPerPixel(8);
  auto skin = FlatBlue2010();
  // Turns pixels into letters for the small pictures below. A map keeps one entry per key, so the
  // pictures read correctly while these system colours differ from each other.
  const std::map<COLORREF, char> legend{{BuiltInPaper, '.'},
                                        {ColorToRGB(clHighlight), 'h'},
                                        {ColorToRGB(clBtnFace), 'f'},
                                        {ColorToRGB(clBtnShadow), 's'},
                                        {RGB(255, 255, 255), 'w'}};
  TTestCanvas tab(5, 4, BuiltInPaper);
  skin->DrawTab(tab.DC, {0, 0, 5, 4}, rtsActive);
  // The last row stays paper: the active tab is framed and filled on the three rows above it.
  EXPECT_EQ(Rows({"wwwww", "whhhw", "whhhw", "....."}), tab.Map(legend));
  TTestCanvas button(4, 3, BuiltInPaper);
  skin->DrawSmallButton(button.DC, {0, 0, 4, 3}, 4);
  EXPECT_EQ(Rows({"ssss", "shhs", "ssss"}), button.Map(legend));
  TTestCanvas collapsed(4, 3, BuiltInPaper);
  skin->DrawCollapsedToolbarBackground(collapsed.DC, {0, 0, 4, 3}, 0);
  EXPECT_EQ(Rows({"ssss", "sffs", "ssss"}), collapsed.Map(legend));
  // the close button is the system's caption button, not the skin's part
  TTestCanvas close(21, 21, BuiltInPaper);
  skin->DrawFormBorderIcon(close.DC, {0, 0, 21, 21}, bdiClose, bisHot);
  // The look of the system's button is not fixed, so the test checks just that something was drawn
  // and that it is not the skin's cell.
  EXPECT_NE(FlatCellColour(rskForm2010, "FCloseButton", 0), PixelAt(close, 10, 10));
  EXPECT_NE(BuiltInPaper, PixelAt(close, 10, 10));
  skin->RemoveReference();
}

// A board per skin: tabs in every state, small and large buttons in every
// state, the frame, caption and system buttons, status-bar pieces.
void DrawBuiltInBoard(TzqCustomRibbonSkin* skin, TTestCanvas& board, int top) {
  HDC dc = board.DC;
  // The positions used from here on are repeated as rectangles in the board test: tabs 34 wide
  // every 38 pixels, buttons 30 wide every 34, and the frame from column 310 to 450. Moving a
  // piece means changing both places.
  const int saved = SaveDC(dc);
  int x = 4;
  for (auto tab : {rtsNormal, rtsHot, rtsActive, rtsActiveHot, rtsFocused}) {
    skin->DrawTab(dc, {x, top, x + 34, top + 24}, tab);
    x += 38;
  }
  skin->DrawContextTabBackground(dc, {x, top, x + 34, top + 24}, rtsActive, clYellow);
  x += 38;
  skin->DrawApplicationButton(dc, {x, top, x + 36, top + 36}, absNormal);
  x += 38;
  skin->DrawApplicationButton(dc, {x, top, x + 36, top + 36}, absHot);
  x = 4;
  for (Integer state = 0; state < 9; ++state) {
    skin->DrawSmallButton(dc, {x, top + 46, x + 30, top + 68}, state);
    skin->DrawLargeButton(dc, {x, top + 72, x + 30, top + 122}, state);
    x += 34;
  }
  TzqRibbonFormData data;
  data.Active = true;
  data.Border = bsSizeable;
  x = 4 + 9 * 34;
  const TRect frame{x, top, x + 140, top + 122};
  const int frameDC = SaveDC(dc);
  // Moves the origin to the frame's corner, so the form pieces can use coordinates from 0,0 that
  // agree with data.Bounds. RestoreDC puts it back.
  SetViewportOrgEx(dc, frame.Left, frame.Top, nullptr);
  data.Bounds = {0, 0, frame.Width(), frame.Height()};
  skin->DrawFormCaption(dc, {0, 0, frame.Width(), 26}, data, false);
  skin->DrawFormBorderIcon(dc, {frame.Width() - 28, 2, frame.Width() - 4, 22}, bdiClose, bisHot);
  skin->DrawFormBorderIcon(dc, {frame.Width() - 54, 2, frame.Width() - 30, 22}, bdiMaximize, bisNormal);
  skin->DrawFormBorderIcon(dc, {frame.Width() - 80, 2, frame.Width() - 56, 22}, bdiMinimize, bisPressed);
  skin->DrawQuickAccessToolbar(dc, {4, 0, 70, 26}, false, true, true, true, false);
  skin->DrawRibbonBackground(dc, {skin->GetWindowBordersWidth(false).Left, 26, frame.Width() - 8, frame.Height() - 30});
  skin->DrawStatusBar(dc, {0, frame.Height() - 26, frame.Width(), frame.Height() - 4});
  skin->DrawStatusBarPanelSeparator(dc, {50, frame.Height() - 26, 53, frame.Height() - 4});
  skin->DrawStatusBarPanel(dc, {}, {53, frame.Height() - 26, 90, frame.Height() - 4}, false);
  skin->DrawStatusBarSizeGrip(dc, {frame.Width() - 20, frame.Height() - 24, frame.Width() - 6, frame.Height() - 6});
  // Comes last because it can take the border out of the clip, which would cut off pieces drawn
  // after it. The RestoreDC below lifts that again before the next skin draws.
  skin->DrawFormBorders(dc, skin->GetWindowBordersWidth(false), 26, data);
  RestoreDC(dc, frameDC);
  RestoreDC(dc, saved);
}

TEST_F(BuiltInRibbonSkins, EachSkinDrawsABoardFromItsSheetsInItsColours) {
  auto skins = BuiltInSkins();
  // Each skin gets a strip 130 high, of which it uses 122. The last strip starts at 4 + 5 * 130 =
  // 654 and ends at 776, inside the 780 rows.
  TTestCanvas board(4 + 9 * 34 + 150, 6 * 130, RGB(255, 255, 255));
  auto pixels = [&](TRect r) {
    std::vector<COLORREF> v;
    // Reads row by row, right and bottom exclusive. The mask turns the CLR_INVALID of a failed
    // GetPixel into white, so such a pixel counts as bare in ink.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) v.push_back(GetPixel(board.DC, x, y) & 0xFFFFFF);
    return v;
  };
  // Counts pixels that are not white. White inside a drawn piece is not counted, which is why the
  // limits below are fractions of the area and not the full area.
  auto ink = [&](TRect r) {
    int n = 0;
    for (COLORREF c : pixels(r)) n += c != RGB(255, 255, 255);
    return n;
  };
  std::vector<std::vector<COLORREF>> rows;
  int top = 4;
  for (auto& skin : skins) {
    skin->AddReference();
    DrawBuiltInBoard(skin.get(), board, top);
    skin->RemoveReference();
    // Every piece of the board fills much of its place, but a tab at rest and
    // a button in its normal state (0) leave the ribbon under them as it is.
    EXPECT_EQ(0, ink({4, top, 38, top + 24})) << top << " tab at rest";
    // Slots 1 to 4 are the remaining tab states and slot 5 is the context tab. More than 272 of
    // the 816 pixels must be inked.
    for (int i = 1; i < 6; ++i)
      EXPECT_GT(ink({4 + i * 38, top, 38 + i * 38, top + 24}), 34 * 24 / 3) << top << " tab " << i;
    for (int i = 0; i < 9; ++i) {
      const int small = ink({4 + i * 34, top + 46, 34 + i * 34, top + 68});
      const int large = ink({4 + i * 34, top + 72, 34 + i * 34, top + 122});
      if (i == 0) {
        EXPECT_EQ(0, small) << top;
        EXPECT_EQ(0, large) << top;
        continue;
      }
      // Half the area is required: 330 pixels for a small button and, on the next line, 750 for a
      // large one.
      EXPECT_GT(small, 30 * 22 / 2) << top << " small button " << i;
      EXPECT_GT(large, 30 * 50 / 2) << top << " large button " << i;
    }
    EXPECT_GT(ink({310, top, 450, top + 122}), 140 * 122 * 3 / 4) << top << " frame";
    // Keeps the whole strip, including the application buttons that have no ink check of their
    // own, for the comparison of every pair of skins.
    rows.push_back(pixels({4, top, 450, top + 122}));
    top += 130;
  }
  // Each skin draws in its own colours.
  for (size_t a = 0; a < rows.size(); ++a)
    for (size_t b = a + 1; b < rows.size(); ++b) EXPECT_NE(rows[a], rows[b]) << a << " and " << b;
  // The checks above are non-fatal, so the picture is written even when some fail and can be used
  // to see what went wrong.
  board.SavePng("RibbonBuiltInSkins.png");
}

}  // namespace
