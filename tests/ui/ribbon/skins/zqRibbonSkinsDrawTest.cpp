/*
 * Draws parts of the flat base ribbon skin on small canvases and compares the pixels with the
 * sheet cell or system colour they must have. The tests that need a skin get it from
 * NewRibbonDrawSkin, initialised and with a reference taken, and give the reference back at their
 * end. Many looks are compared as letter maps, one letter a pixel, through a legend of colours.
 * The fixture starts GDI+ before each test and afterwards undoes changes to the colour depth and
 * to the composition query, which outlive a single test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include "tests/ui/ribbon/skins/RibbonSkinTestUtil.h"
#include "framework/Forms.h"
#include "core/Units.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

using qvRibbonTest::FlatCellColour;
using qvRibbonTest::PixelAt;

// The flat base skin with its part fields open to the test.
class TRibbonDrawTestSkin : public qvRibbonTest::TRibbonFlatBaseSkin {
 public:
  using TRibbonFlatBaseSkin::TRibbonFlatBaseSkin;
  using TzqCustomRibbonSkin::FQATAtTopLeft;
};

// Hands the skin over initialised and with one reference, which the caller gives back with
// RemoveReference before the pointer deletes the object.
std::unique_ptr<TRibbonDrawTestSkin> NewRibbonDrawSkin(TzqRibbonStyle AStyle = rs2007) {
  std::unique_ptr<TRibbonDrawTestSkin> skin(new TRibbonDrawTestSkin(AStyle));
  skin->InitializeSkin();
  skin->AddReference();
  return skin;
}

// Close to black but not black, so an untouched pixel is told apart from a black outline or arrow.
const COLORREF RibbonDrawPaper = RGB(1, 2, 3);

// A part drawn alone on paper, and the map of the pixels it must give.
struct TPartMap {
  const char* name;
  void (*draw)(TzqCustomRibbonSkin*, HDC);
  int w, h;
  std::string map;
};

class RibbonSkinDraw : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false)); }
  void TearDown() override {
    // Reset here, not in the tests, so that a test ended early by an ASSERT cannot leave 8 bits to
    // the next one.
    qvGdi::SetScreenBitsPerPixel(0);
    // Without a call of SetComposition the saved pointer is null, and writing it back would wipe
    // out the function in use.
    if (FComposition) cxDWMApi::DwmIsCompositionEnabled = FSavedComposition;
  }
  // Desktop composition reported on or off from now on.
  void SetComposition(bool AOn) {
    // Loaded first, so that the pointer saved below is the one in place after loading.
    if (!cxDWMApi::IsDwmLoaded()) cxDWMApi::LoadDwmApi();
    ASSERT_TRUE(cxDWMApi::IsDwmLoaded());
    // Saved on the first call only: a later call would otherwise save the replacement set by the
    // first, and TearDown could not bring the earlier function back.
    if (!FComposition) FSavedComposition = cxDWMApi::DwmIsCompositionEnabled;
    FComposition = true;
    // The unary plus turns each lambda into a plain function pointer; the two lambdas have
    // different types, which the conditional operator could not bring together by itself.
    cxDWMApi::DwmIsCompositionEnabled = AOn ? +[](BOOL* AEnabled) -> HRESULT {
      *AEnabled = TRUE;
      return S_OK;
    }
    : +[](BOOL* AEnabled) -> HRESULT {
        *AEnabled = FALSE;
        return S_OK;
      };
  }
  bool FComposition = false;
  HRESULT (*FSavedComposition)(BOOL*) = nullptr;
};

TEST_F(RibbonSkinDraw, TheQuickAccessToolbarPicksItsPartsAndBandByPlaceActivityAndGlass) {
  auto skin = NewRibbonDrawSkin();
  struct Case {
    const char* name;
    bool below, nonClient, hasButton, active, dontUseAero, glass;
    const char* left;  // family of the left cap
    int leftCell;
    const char* body;
    int top, bottom;  // the band drawn
  };
  // Off glass, inactive parts come from cell 1. The band depends on the place: rows 0 to 15 in the
  // client, 4 to 16 in a caption, 3 to 17 on glass. The last case has composition on but
  // dontUseAero set, and must get the plain caption parts.
  const Case cases[] = {
      {"client, active", false, false, true, true, false, false, "FQATAtTopLeftWithButton", 0, "FQATAtTopRight", 0, 16},
      {"caption, inactive", false, true, true, false, false, false, "FQATAtTopLeftWithButton", 1, "FQATAtTopRight", 4,
       17},
      {"caption without the button", false, true, false, true, false, false, "FQATAtTopLeftWithoutButton", 0,
       "FQATAtTopRight", 4, 17},
      {"caption on glass", false, true, true, false, false, true, "FQATGlassAtTopLeftWithButton", 0,
       "FQATGlassAtTopRight", 3, 18},
      {"glass refused", false, true, true, true, true, true, "FQATAtTopLeftWithButton", 0, "FQATAtTopRight", 4, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetComposition(c.glass);
    // The glass parts are cut from the common sheet, the other caps from the form sheet, and the
    // family's name tells which.
    const bool glassPart = std::string(c.left).find("Glass") != std::string::npos;
    const TzqRibbonSheetKind sheet = glassPart ? rskCommon2007 : rskForm2007;
    TTestCanvas canvas(60, 20, RibbonDrawPaper);
    skin->DrawQuickAccessToolbar(canvas.DC, {0, 0, 60, 20}, c.below, c.nonClient, c.hasButton, c.active, c.dontUseAero);
    const COLORREF left = FlatCellColour(sheet, c.left, c.leftCell);
    // The cap without a button is 4 pixels wide, the other 16, so the body starts at x = 4 or 16.
    const int leftWidth = std::string(c.left).find("Without") != std::string::npos ? 4 : 16;
    // On glass the body is cell 0, though that case is inactive; elsewhere it follows its cap, 0
    // active and 1 inactive.
    const int bodyCell = glassPart ? 0 : c.leftCell;
    EXPECT_EQ(left, PixelAt(canvas, 1, c.top));
    EXPECT_EQ(left, PixelAt(canvas, leftWidth - 1, c.bottom - 1));
    if (c.top > 0) {
      EXPECT_EQ(RibbonDrawPaper, PixelAt(canvas, 1, c.top - 1));
    }
    EXPECT_EQ(RibbonDrawPaper, PixelAt(canvas, 1, c.bottom));
    // the body runs to the customize button's square
    EXPECT_EQ(FlatCellColour(sheet, c.body, bodyCell), PixelAt(canvas, leftWidth, 10));
    // The rectangle ends at 60, the body at 50: x = 49 is its last column and 50 is paper again.
    EXPECT_EQ(FlatCellColour(sheet, c.body, bodyCell), PixelAt(canvas, 49, 10));
    EXPECT_EQ(RibbonDrawPaper, PixelAt(canvas, 50, 10));
  }
  // below the ribbon: one band over the whole rectangle
  TTestCanvas below(60, 20, RibbonDrawPaper);
  skin->DrawQuickAccessToolbar(below.DC, {0, 0, 60, 20}, true, false, true, true, false);
  // The far corner is looked at because this band, unlike the others, leaves no margin and no room
  // for the customize button.
  EXPECT_EQ(FlatCellColour(rskScheme2007, "FQATAtBottom", 0), PixelAt(below, 59, 19));
  // narrower than high: nothing
  TTestCanvas narrow(60, 20, RibbonDrawPaper);
  skin->DrawQuickAccessToolbar(narrow.DC, {0, 0, 19, 20}, false, false, true, true, false);
  EXPECT_EQ(std::string(20 * 61, '.').size(), narrow.Map({{RibbonDrawPaper, '.'}}).size());
  // Map writes '?' for a colour that is not in the legend, so finding none means the paper is
  // untouched.
  EXPECT_EQ(std::string::npos, narrow.Map({{RibbonDrawPaper, '.'}}).find('?'));
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, PartsDrawnAtTheirOwnSizeSitCentredAndGripsInTheirSquares) {
  auto skin = NewRibbonDrawSkin();
  struct Case {
    const char* name;
    void (*draw)(TzqCustomRibbonSkin*, HDC, const TRect&);
    TRect r;
    TzqRibbonSheetKind sheet;
    const char* family;
    int cell;
    TRect expected;
  };
  // A part keeps the size of its cell and is centred with the remainder rounded down: 12 x 12 in
  // 21 x 20 gives (21 - 12) / 2 = 4 and (20 - 12) / 2 = 4. A corner grip of 8 x 8 is centred
  // across the 12 x 12 square at the right end, x = 8 + 2 = 10, but sits one row below the middle
  // at the bottom and one above it at the top. The vertical grip, 23 x 9, goes to the lower or
  // upper edge.
  const Case cases[] = {
      {"mark truncated, hot",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawMarkTruncated(dc, r, 2); },
       {0, 0, 21, 20},
       rskScheme2007,
       "FMarkTruncated",
       1,
       {4, 4, 16, 16}},
      {"help glyph",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawHelpButtonGlyph(dc, r, nullptr); },
       {0, 0, 20, 20},
       rskCommon2007,
       "FHelpButton",
       0,
       {2, 2, 18, 18}},
      {"pin, checked",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawApplicationMenuExtraPanePinButton(dc, r, 6); },
       {0, 0, 20, 20},
       rskCommon2007,
       "FPinButtonGlyphs",
       1,
       {2, 2, 18, 18}},
      {"bottom size grip",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawDropDownGalleryBottomSizeGrip(dc, r); },
       {0, 0, 20, 12},
       rskScheme2007,
       "FDropDownGalleryBottomSizeGrip",
       0,
       {10, 3, 18, 11}},
      {"top size grip",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawDropDownGalleryTopSizeGrip(dc, r); },
       {0, 0, 20, 12},
       rskScheme2007,
       "FDropDownGalleryTopSizeGrip",
       0,
       {10, 1, 18, 9}},
      {"vertical grip below",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawDropDownGalleryBottomVerticalSizeGrip(dc, r); },
       {0, 0, 40, 10},
       rskScheme2007,
       "FDropDownGalleryVerticalSizeGrip",
       0,
       {8, 1, 31, 10}},
      {"vertical grip above",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawDropDownGalleryTopVerticalSizeGrip(dc, r); },
       {0, 0, 40, 10},
       rskScheme2007,
       "FDropDownGalleryVerticalSizeGrip",
       0,
       {8, 0, 31, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One pixel larger than the rectangle each way, so the pixels just outside a part that reaches
    // the edge can still be read.
    TTestCanvas canvas(c.r.Right + 1, c.r.Bottom + 1, RibbonDrawPaper);
    c.draw(skin.get(), canvas.DC, c.r);
    const COLORREF cell = FlatCellColour(c.sheet, c.family, c.cell);
    const TRect& e = c.expected;
    EXPECT_EQ(cell, PixelAt(canvas, e.Left, e.Top));
    EXPECT_EQ(cell, PixelAt(canvas, e.Right - 1, e.Bottom - 1));
    // Only the cell's own colour is ruled out here, rather than paper asked for, which leaves room
    // for a background drawn round the part.
    EXPECT_NE(cell, PixelAt(canvas, e.Left - 1, e.Top));
    EXPECT_NE(cell, PixelAt(canvas, e.Right, e.Bottom - 1));
    if (e.Top > 0) {
      EXPECT_NE(cell, PixelAt(canvas, e.Left, e.Top - 1));
    }
    EXPECT_NE(cell, PixelAt(canvas, e.Left, e.Bottom));
  }
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, TheApplicationMenuFramesItsContentInTheSkinsColours) {
  auto skin = NewRibbonDrawSkin();
  TTestCanvas canvas(60, 60, RibbonDrawPaper);
  // The content starts at x = 10, so the inner border is column 9 and the outer one column 8; row
  // 20 lies inside the content's height, 15 to 39. Colours are written blue, green, red:
  // 0x00CAAF9B is red 9B, green AF, blue CA.
  skin->DrawApplicationMenuBackground(canvas.DC, {0, 0, 60, 60}, {10, 15, 50, 40});
  EXPECT_EQ(FlatCellColour(rskScheme2007, "FApplicationMenuBorder", 0), PixelAt(canvas, 4, 4));
  EXPECT_EQ(COLORREF(0x00CAAF9B), PixelAt(canvas, 9, 20));   // inner border
  EXPECT_EQ(COLORREF(0x00FFFFFF), PixelAt(canvas, 8, 20));   // outer border
  EXPECT_EQ(COLORREF(0x00EDD3BE), PixelAt(canvas, 55, 20));  // the sides
  EXPECT_EQ(COLORREF(0x00EDD3BE), PixelAt(canvas, 3, 41));
  skin->RemoveReference();

  qvGdi::SetScreenBitsPerPixel(8);
  auto low = NewRibbonDrawSkin();
  TTestCanvas plain(60, 60, RibbonDrawPaper);
  low->DrawApplicationMenuBackground(plain.DC, {0, 0, 60, 60}, {10, 15, 50, 40});
  // At 8 bits a black outline and the menu colour take the place of the sheet's border, while the
  // inner border round the content keeps its colour.
  EXPECT_EQ(RGB(0, 0, 0), PixelAt(plain, 0, 0));
  EXPECT_EQ(ColorToRGB(clMenu), PixelAt(plain, 4, 4));
  EXPECT_EQ(COLORREF(0x00CAAF9B), PixelAt(plain, 9, 20));
  low->RemoveReference();
}

TEST_F(RibbonSkinDraw, TheSystemColourLooksOfTabsButtonsAndGalleryButtons) {
  auto skin = NewRibbonDrawSkin();
  const std::map<COLORREF, char> legend{{RibbonDrawPaper, '.'},         {ColorToRGB(clBtnFace), 'f'},
                                        {ColorToRGB(clHighlight), 'h'}, {ColorToRGB(clBtnShadow), 's'},
                                        {RGB(255, 255, 255), 'w'},      {RGB(0, 0, 0), '#'}};
  const TPartMap cases[] = {
      {"active tab",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The bottom row is left alone and no line closes the box, so the tab stays open towards
         // what lies under it.
         s->DrawTab(dc, {0, 0, 5, 4}, rtsActive);
       },
       5, 4, Rows({"wwwww", "whhhw", "whhhw", "....."})},
      {"hot tab",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawTab(dc, {0, 0, 5, 4}, rtsHot);
       },
       5, 4, Rows({"fffff", "hhhhh", "hhhhh", "....."})},
      {"context tab, focused, over its colour",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The black handed over as the context's colour must not show: the look covers the whole
         // rectangle.
         s->DrawContextTabBackground(dc, {0, 0, 5, 3}, rtsFocused, clBlack);
       },
       5, 3, Rows({"fffff", "hhhhh", "hhhhh"})},
      {"group scroll button, pressed",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawGroupScrollButton(dc, {0, 0, 4, 3}, true, 4);
       },
       4, 3, Rows({"ssss", "shhs", "ssss"})},
      {"gallery drop-down button",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The arrow is four rows of 7, 5, 3 and 1 pixels, rows 5 to 8, pointing down.
         s->DrawInRibbonGalleryScrollBarButton(dc, {0, 0, 12, 12}, gsbkDropDown, 0);
       },
       12, 12,
       Rows({"ssssssssssss", "sffffffffffs", "sffffffffffs", "sffffffffffs", "sffffffffffs", "sf#######ffs",
             "sff#####fffs", "sfff###ffffs", "sffff#fffffs", "sffffffffffs", "sffffffffffs", "ssssssssssss"})},
      {"gallery line-up button, hot, open below",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The box has no bottom line, unlike the drop-down button's; the arrow is 1, 3 and 5
         // pixels wide from row 2 down.
         s->DrawInRibbonGalleryScrollBarButton(dc, {0, 0, 12, 8}, gsbkLineUp, 2);
       },
       12, 8,
       Rows({"wwwwwwwwwwww", "whhhhhhhhhhw", "whhhh#hhhhhw", "whhh###hhhhw", "whh#####hhhw", "whhhhhhhhhhw",
             "whhhhhhhhhhw", "whhhhhhhhhhw"})},
      {"status bar panel separator",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The shadow line takes the first column and keeps one pixel off the top and the bottom;
         // the rest is button face.
         s->DrawStatusBarPanelSeparator(dc, {0, 0, 3, 4});
       },
       3, 4, Rows({"fff", "sff", "sff", "fff"})},
  };
  for (const TPartMap& c : cases) {
    SCOPED_TRACE(c.name);
    TTestCanvas canvas(c.w, c.h, RibbonDrawPaper);
    c.draw(skin.get(), canvas.DC);
    // The whole canvas is compared, so ink outside the rectangle fails as well as missing ink.
    EXPECT_EQ(c.map, canvas.Map(legend));
  }
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, StateBackgroundsGroupFramesBandsAndToolbarButtonsKeepToTheirRectangles) {
  auto skin = NewRibbonDrawSkin();
  // clBtnFace is 0x00F0F0F0 here, the colour of the backstage menu's edge
  std::map<COLORREF, char> legend{{RibbonDrawPaper, '.'},         {ColorToRGB(clBtnFace), 'f'},
                                  {ColorToRGB(clHighlight), 'h'}, {ColorToRGB(clBtnShadow), 's'},
                                  {RGB(255, 255, 255), 'w'},      {RGB(0, 0, 0), '#'},
                                  {RGB(255, 255, 0), 'y'},        {RGB(0xFC, 0xFC, 0xFC), 'c'},
                                  {RGB(0xE6, 0xE8, 0xEB), 'l'},   {RGB(0xA2, 0xA6, 0xAA), 'd'}};
  // state 2 is the second cell of the toolbar's group buttons
  legend[FlatCellColour(rskScheme2007, "FQATGroupButtonActive", 1)] = 'A';
  legend[FlatCellColour(rskScheme2007, "FQATGroupButtonInactive", 1)] = 'I';
  const TPartMap cases[] = {
      {"help button, hot",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawHelpButton(dc, {0, 0, 4, 3}, cxbsHot);
       },
       4, 3, Rows({"wwww", "whhw", "wwww"})},
      {"minimize button, pressed",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawMinimizeRibbonButton(dc, {0, 0, 4, 3}, cxbsPressed, false);
       },
       4, 3, Rows({"ssss", "shhs", "ssss"})},
      {"button background, normal and disabled: nothing",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawButtonStateBackground(dc, {0, 0, 2, 2}, cxbsNormal);
         s->DrawButtonStateBackground(dc, {2, 0, 4, 2}, cxbsDisabled);
       },
       4, 2, Rows({"....", "...."})},
      {"recent-items button: checked and hot lights, checked alone does not",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawApplicationMenuExtraPaneButton(dc, {0, 0, 4, 3}, 7);
         s->DrawApplicationMenuExtraPaneButton(dc, {4, 0, 8, 3}, 6);
       },
       8, 3, Rows({"wwww....", "whhw....", "wwww...."})},
      {"group over its caption band, the band's top line short of the corners",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The body has a top line and sides but no bottom line, so it runs into the caption band.
         // The band's own top line takes columns 4 to 7 of 12, three pixels of button face away
         // from each side.
         s->DrawTabGroupBackground(dc, {0, 0, 12, 3}, 0, false);
         const int saved = SaveDC(dc);
         s->DrawTabGroupHeaderBackground(dc, {0, 3, 12, 6}, 0, false);
         RestoreDC(dc, saved);
       },
       12, 6, Rows({"ssssssssssss", "sffffffffffs", "sffffffffffs", "sfffssssfffs", "sffffffffffs", "ssssssssssss"})},
      {"context background, its clip given back",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawContextBackground(dc, {0, 0, 6, 8}, clYellow);
         // Drawn afterwards over row 4, columns 2 and 3: the black would be missing if the
         // background had left those pixels clipped out. Row 5 still shows the highlight that the
         // background itself draws.
         zqRibbonSkins::FillRectColor(dc, {2, 4, 4, 5}, clBlack);
       },
       6, 8, Rows({"yyyyyy", "yyyyyy", "yyyyyy", "yyyyyy", "yy##yy", "yyhhyy", "yyyyyy", "yyyyyy"})},
      {"mark arrow in the middle band of its rectangle",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawMarkArrow(dc, {0, 0, 10, 14}, 0);
       },
       10, 14,
       Rows({"..........", "..........", "..........", "..........", "..........", "..........", "...ssss...",
             "...sffs...", "...sffs...", "...ssss...", "..........", "..........", "..........", ".........."})},
      {"tab groups areas, plain and of a context",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawTabGroupsArea(dc, {0, 0, 4, 3}, false, false);
         s->DrawContextTabGroupsArea(dc, {4, 0, 8, 3}, true, true);
       },
       8, 3, Rows({"ssssssss", "sffssffs", "ssssssss"})},
      {"status bar toolbar separator",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // This line starts at the very top and stops one pixel short of the bottom, where the
         // panel separator keeps off both ends.
         s->DrawStatusBarToolbarSeparator(dc, {0, 0, 3, 4});
       },
       3, 4, Rows({"sff", "sff", "sff", "fff"})},
      {"backstage menu with its right edge",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawBackstageViewMenuBackground(dc, {0, 0, 4, 2});
       },
       4, 2, Rows({"cccf", "cccf"})},
      {"tab area: the ribbon's colour, nothing on glass",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawTabAreaBackground(dc, {0, 0, 3, 1}, true, false);
         s->DrawTabAreaBackground(dc, {0, 1, 3, 2}, true, true);
       },
       3, 2, Rows({"fff", "..."})},
      {"in-ribbon gallery, hot",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawInRibbonGalleryBackground(dc, {0, 0, 4, 3}, 2);
       },
       4, 3, Rows({"ssss", "sffs", "ssss"})},
      {"item separator, vertical: light left of dark",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         s->DrawItemSeparator(dc, {0, 0, 4, 2}, false);
       },
       4, 2, Rows({".ld.", ".ld."})},
      {"toolbar group buttons: below, on an inactive caption, on an active one, in the client; no part for state 1",
       [](TzqCustomRibbonSkin* s, HDC dc) {
         // The activity counts in the caption alone. The button below gets the inactive part
         // although active is set, and the one in the client the active part although it is not.
         s->DrawQuickAccessToolbarGroupButton(dc, {0, 0, 3, 3}, true, false, true, 2);
         s->DrawQuickAccessToolbarGroupButton(dc, {3, 0, 6, 3}, false, true, false, 2);
         s->DrawQuickAccessToolbarGroupButton(dc, {6, 0, 9, 3}, false, true, true, 2);
         s->DrawQuickAccessToolbarGroupButton(dc, {9, 0, 12, 3}, false, false, false, 2);
         s->DrawQuickAccessToolbarGroupButton(dc, {0, 3, 12, 4}, false, false, true, 1);
       },
       12, 4, Rows({"IIIIIIAAAAAA", "IIIIIIAAAAAA", "IIIIIIAAAAAA", "............"})},
  };
  const int scale = 8;
  // Each look gets a field of 16 x 16 pixels enlarged eight times; the widest map, 12 pixels, and
  // the highest, 14, fit in it. The picture is for looking at, and no check depends on it.
  TTestCanvas board(16 * scale, int(std::size(cases)) * 16 * scale, RGB(120, 160, 120));
  int row = 0;
  for (const TPartMap& c : cases) {
    SCOPED_TRACE(c.name);
    TTestCanvas canvas(c.w, c.h, RibbonDrawPaper);
    c.draw(skin.get(), canvas.DC);
    EXPECT_EQ(c.map, canvas.Map(legend));
    StretchBlt(board.DC, 0, row * 16 * scale, c.w * scale, c.h * scale, canvas.DC, 0, 0, c.w, c.h, SRCCOPY);
    ++row;
  }
  board.SavePng("RibbonBaseSkinSystemLooks.png");
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, OnEightBitScreensTheMoreItemsMarkIsAStateBoxEvenWithoutAPart) {
  qvGdi::SetScreenBitsPerPixel(8);
  auto skin = NewRibbonDrawSkin();
  ASSERT_TRUE(skin->LowColors());
  const std::map<COLORREF, char> legend{{RibbonDrawPaper, '.'},
                                        {ColorToRGB(clBtnFace), 'f'},
                                        {ColorToRGB(clHighlight), 'h'},
                                        {ColorToRGB(clBtnShadow), 's'},
                                        {RGB(255, 255, 255), 'w'}};
  // k = 14 div 7: the box runs from k + 1 right of the left edge to k - 1
  // left of the right one, between 3k below the top and 2k above the bottom
  TTestCanvas hot(10, 14, RibbonDrawPaper);
  // With k = 2 that makes {3, 6, 9, 10}: columns 3 to 8 and rows 6 to 9.
  skin->DrawMarkTruncated(hot.DC, {0, 0, 10, 14}, 2);
  EXPECT_EQ(Rows({"..........", "..........", "..........", "..........", "..........", "..........", "...wwwwww.",
                  "...whhhhw.", "...whhhhw.", "...wwwwww.", "..........", "..........", "..........", ".........."}),
            hot.Map(legend));
  // the disabled state has no part on the sheet, yet draws its look
  ASSERT_EQ(0, skin->PartsOf("FMarkTruncated")[1]);
  TTestCanvas disabled(10, 14, RibbonDrawPaper);
  skin->DrawMarkTruncated(disabled.DC, {0, 0, 10, 14}, 1);
  EXPECT_EQ(Rows({"..........", "..........", "..........", "..........", "..........", "..........", "...ssssss.",
                  "...sffffs.", "...sffffs.", "...ssssss.", "..........", "..........", "..........", ".........."}),
            disabled.Map(legend));
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, SystemCaptionButtonsSitInsideTheirInsets) {
  auto skin = NewRibbonDrawSkin();
  struct Case {
    const char* name;
    void (*draw)(TzqCustomRibbonSkin*, HDC, const TRect&);
    TRect expected;  // the ink's bounds in a 20 x 20 rectangle
  };
  const Case cases[] = {
      {"form close button: 1 left, 2 top, 1 right",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawFormBorderIcon(dc, r, bdiClose, bisNormal); },
       {1, 2, 19, 20}},
      {"form help button, pressed",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawFormBorderIcon(dc, r, bdiHelp, bisPressed); },
       {1, 2, 19, 20}},
      {"MDI restore button: 1 left, 3 top, 1 right, 3 bottom",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawMDIButtonGlyph(dc, r, mdibRestore, cxbsNormal); },
       {1, 3, 19, 17}},
      {"MDI close button, pressed",
       [](TzqCustomRibbonSkin* s, HDC dc, const TRect& r) { s->DrawMDIButtonGlyph(dc, r, mdibClose, cxbsPressed); },
       {1, 3, 19, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestCanvas canvas(20, 20, RibbonDrawPaper);
    c.draw(skin.get(), canvas.DC, {0, 0, 20, 20});
    const TTestPixels px = canvas.Pixels();
    // Starts inside out, so the first inked pixel sets all four sides: one at (5, 7) alone gives
    // {5, 7, 6, 8}. An empty canvas leaves {20, 20, 0, 0}, which matches no case.
    TRect ink{20, 20, 0, 0};
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (px.At(x, y) != RibbonDrawPaper)
          ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1)};
    EXPECT_EQ(c.expected, ink);
  }
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, FormFramesAndCaptionsInSystemColours) {
  auto skin = NewRibbonDrawSkin();
  TzqRibbonFormData data;
  data.Active = true;
  data.Bounds = {0, 0, 12, 8};
  const std::map<COLORREF, char> legend{{RibbonDrawPaper, '.'},
                                        {ColorToRGB(clBtnFace), 'f'},
                                        {ColorToRGB(clBtnHighlight), 'l'},
                                        {ColorToRGB(clBtnShadow), 's'},
                                        {ColorToRGB(cl3DDkShadow), 'd'},
                                        {ColorToRGB(clActiveCaption), 'a'},
                                        {ColorToRGB(clInactiveCaption), 'i'}};
  TTestCanvas borders(12, 8, RibbonDrawPaper);
  // The sides are 4 pixels each, which leaves columns 4 to 7 of the 12 as paper, and the bottom
  // frame takes rows 4 to 7. The light edge is on the left, the dark ones on the right and at the
  // bottom.
  skin->DrawFormBorders(borders.DC, skin->GetWindowBordersWidth(false), 3, data);
  EXPECT_EQ(Rows({"llff....ffsd", "llff....ffsd", "llff....ffsd", "llff....ffsd", "ffffffffffff", "ffffffffffff",
                  "ffffffffffff", "dddddddddddd"}),
            borders.Map(legend));

  TTestCanvas caption(6, 4, RibbonDrawPaper);
  // The caption's first two rows are the window's top edge, light and then button face.
  skin->DrawFormCaption(caption.DC, {0, 0, 6, 4}, data, false);
  // the two top rows are kept out of later drawing
  zqRibbonSkins::FillRectColor(caption.DC, {0, 0, 6, 4}, clBtnShadow);
  EXPECT_EQ(Rows({"llllll", "ffffff", "ssssss", "ssssss"}), caption.Map(legend));
  data.Active = false;
  // In this case the caption has no edge rows: the inactive colour starts in row 0.
  data.State = wsMaximized;
  TTestCanvas zoomed(6, 2, RibbonDrawPaper);
  skin->DrawFormCaption(zoomed.DC, {0, 0, 6, 2}, data, false);
  EXPECT_EQ(Rows({"iiiiii", "iiiiii"}), zoomed.Map(legend));
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, TheApplicationButtonIsRoundIn2007AndATabIn2010) {
  const TColor legendFace = clBtnFace;
  auto round = NewRibbonDrawSkin(rs2007);
  TTestCanvas canvas(30, 30, RibbonDrawPaper);
  round->DrawApplicationButton(canvas.DC, {0, 0, 30, 30}, absNormal);
  EXPECT_EQ(ColorToRGB(legendFace), PixelAt(canvas, 15, 15));
  // A square button would colour this pixel; the circle leaves the corner alone.
  EXPECT_EQ(RibbonDrawPaper, PixelAt(canvas, 1, 1));
  round->DrawApplicationButton(canvas.DC, {0, 0, 30, 30}, absHot);
  EXPECT_EQ(ColorToRGB(clHighlight), PixelAt(canvas, 15, 15));
  EXPECT_EQ(RGB(0, 0, 0), PixelAt(canvas, 1, 14));  // the black outline
  round->RemoveReference();

  auto tab = NewRibbonDrawSkin(rs2010);
  EXPECT_TRUE(tab->ExtendCaptionAreaOnTabs());
  EXPECT_EQ(u"Flat2010", tab->Name());
  TTestCanvas flat(5, 4, RibbonDrawPaper);
  // The same open box as an active tab: white top and sides, highlight inside, bottom row free.
  tab->DrawApplicationButton(flat.DC, {0, 0, 5, 4}, absPressed);
  EXPECT_EQ(Rows({"wwwww", "whhhw", "whhhw", "....."}),
            flat.Map({{RibbonDrawPaper, '.'}, {ColorToRGB(clHighlight), 'h'}, {RGB(255, 255, 255), 'w'}}));
  tab->RemoveReference();
}

TEST_F(RibbonSkinDraw, ArrowsAreSmallBlackTriangles) {
  TTestCanvas down(9, 6);
  // Called on the class, as an arrow needs no skin object. It is 5, 3 and 1 pixels wide over rows
  // 1 to 3; the right arrow has the same steps in columns 1 to 3.
  TzqCustomRibbonSkin::DrawArrow(down.DC, {0, 0, 9, 6}, adDown);
  TTestCanvas right(6, 9);
  TzqCustomRibbonSkin::DrawArrow(right.DC, {0, 0, 6, 9}, adRight);
  EXPECT_EQ(Rows({".........", ".#####...", "..###....", "...#.....", ".........", "........."}), down.Map(BW()));
  EXPECT_EQ(Rows({"......", "......", ".#....", ".##...", ".###..", ".##...", ".#....", "......", "......"}),
            right.Map(BW()));
}

TEST_F(RibbonSkinDraw, TheApplicationButtonOffsetFollowsTheScreensResolution) {
  auto skin = NewRibbonDrawSkin();
  EXPECT_EQ(TRect({3, 5, 4, 0}), skin->GetPartContentOffsets(455));
  // At 144 dots per inch the offsets grow by 144 / 96 = 1.5 and halves round up: 3 gives 4.5 and
  // so 5, 5 gives 7.5 and so 8, 4 gives 6.
  qvGdi::SetScreenPixelsPerInch(144);
  // The units are cleared, registered and initialised again after the change of resolution. The
  // skin is not made anew, yet must answer with the new offsets.
  qvUnits::Clear();
  cxGraphics::RegisterUnit();
  InitializeUnits();
  EXPECT_EQ(TRect({5, 8, 6, 0}), skin->GetPartContentOffsets(455));
  // Back to 96 by hand, since TearDown does not touch the resolution; later tests would otherwise
  // measure at 144.
  FinalizeUnits();
  qvUnits::Clear();
  qvGdi::SetScreenPixelsPerInch(96);
  cxGraphics::RegisterUnit();
  InitializeUnits();
  EXPECT_EQ(TRect({3, 5, 4, 0}), skin->GetPartContentOffsets(455));
  skin->RemoveReference();
}

TEST_F(RibbonSkinDraw, FormDataRecordsAreEqualFieldByField) {
  TzqRibbonFormData a, b;
  a.Bounds = b.Bounds = {0, 0, 10, 10};
  EXPECT_EQ(a, b);
  b.DontUseAero = true;
  EXPECT_NE(a, b);
  // Takes DontUseAero back, so that State is the only difference in the next comparison.
  b = a;
  b.State = wsMinimized;
  EXPECT_NE(a, b);
}

}  // namespace
