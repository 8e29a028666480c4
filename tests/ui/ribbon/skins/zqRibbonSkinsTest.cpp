/*
 * Checks a ribbon skin that cuts its parts out of picture sheets: when the parts are cut and
 * dropped, which sheet cell each state gets, and what the drawing operations leave on a canvas. A
 * small skin subclass names the sheets, a helper builds and initializes it, and the first
 * AddReference does the cutting, so tests that look at stock parts take a reference before asking
 * for them. Loader tests pass in a generated gradient sheet instead, where a pixel's colour tells
 * its source position. The fixture starts GDI+ before each test and resets the screen depth
 * afterwards, since both are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "tests/platform/GdiTestUtil.h"
#include "core/DynLib.h"
#include "core/Exceptions.h"
#include "core/Resources.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

// Supplies the two sheets the base skin asks for. The scheme sheet is chosen per instance and the
// form sheet is fixed, so a test can make the scheme sheet missing or unreadable while the form
// sheet stays good.
class TRibbonTestSkin : public TzqCustomRibbonSkin {
 public:
  explicit TRibbonTestSkin(const String& AScheme = u"RIBBONBLUE") : FScheme(AScheme) {}
  String GetSkinDisplayName() override { return u"Test"; }

 protected:
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override { LoadBitmapFromStream(FScheme, AImage); }
  void LoadFormBitmap(TzqGPImage* AImage) override { LoadBitmapFromStream(u"FORMBLUE", AImage); }

 private:
  String FScheme;
};

// Returns a skin that is initialized but holds no reference, so it has no parts yet.
// InitializeSkin runs on the finished object, where any virtual call it makes reaches the
// overrides of TRibbonTestSkin, which would not happen from a base constructor.
std::unique_ptr<TRibbonTestSkin> NewRibbonTestSkin(const String& AScheme = u"RIBBONBLUE") {
  std::unique_ptr<TRibbonTestSkin> skin(new TRibbonTestSkin(AScheme));
  skin->InitializeSkin();
  return skin;
}

// Turns a raw canvas pixel, with red in bits 16 to 23, into a COLORREF, which keeps red in the low
// byte. Raw 0xFF140C00 becomes RGB(20, 12, 0), so results compare directly with RGB() values.
COLORREF RibbonSkinPixel(const TTestCanvas& c, int x, int y) {
  const uint32_t p = c.Raw(x, y);
  return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

// Pixel (x, y) opaque with red x * 4, green y * 4.
std::unique_ptr<TzqGPImage> RibbonGradientSheet(int w, int h) {
  std::vector<Cardinal> bits;
  // Rows go in from the top, each from left to right. Pixel (5, 3) becomes 0xFF140C00. Width and
  // height must stay at 64 or below, because x * 4 or y * 4 would otherwise outgrow its byte and
  // spill into the next channel.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits.push_back(0xFF000000u | Cardinal(x * 4) << 16 | Cardinal(y * 4) << 8);
  return std::unique_ptr<TzqGPImage>(TzqGPImage::CreateFromBits(w, h, bits, true));
}

class RibbonSkins : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs without
  // GDI+.
  void SetUp() override { ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false)); }
  // Drops the depth of 8 that the low colour tests set, even when a failed ASSERT leaves the test
  // early, so the next test starts with the normal depth.
  void TearDown() override { qvGdi::SetScreenBitsPerPixel(0); }
};

TEST_F(RibbonSkins, PartsAreCutOnTheFirstReferenceKeptAndCutAgainAtTheSameIndexes) {
  auto skin = NewRibbonTestSkin();
  EXPECT_EQ(u"Test2007", skin->Name());
  EXPECT_EQ(0, skin->Count());
  skin->AddReference();
  const Integer count = skin->Count();
  ASSERT_GT(count, 0);
  const TStatesArray edit = skin->PartsOf("FEditButtons");
  for (Integer s = 0; s < 9; ++s) {
    SCOPED_TRACE(s);
    // These two states have no part of their own, and 0 in a states array says so. The IDs still
    // follow the state number: state 8 has ID 10289, with no closing up over the gap.
    if (s == 6 || s == 7) {
      EXPECT_EQ(0, edit[size_t(s)]);
    } else {
      ASSERT_NE(0, edit[size_t(s)]);
      EXPECT_EQ(10281 + s, skin->Parts(edit[size_t(s)])->ID());
      EXPECT_EQ(TRect({2, 2, 2, 2}), skin->Parts(edit[size_t(s)])->TextOffset());
    }
  }
  // the form sheet is cut first: index 0 is a form part, which no states array holds
  EXPECT_EQ(skin->PartsOf("FQATAtTopLeftWithButton")[0], 0);
  // A second reference must not cut again, and dropping it must not free anything: the parts go
  // with the last reference.
  skin->AddReference();
  EXPECT_EQ(count, skin->Count());
  skin->RemoveReference();
  EXPECT_EQ(count, skin->Count());
  skin->RemoveReference();
  EXPECT_EQ(0, skin->Count());
  skin->AddReference();
  EXPECT_EQ(count, skin->Count());
  // Cutting again has to give the same indexes, because the states arrays store indexes into the
  // part list and not the parts themselves.
  EXPECT_EQ(edit, skin->PartsOf("FEditButtons"));
  skin->RemoveReference();
}

// A first reference that fails is not counted and leaves no parts behind, so the caller owes no
// RemoveReference after the exception.
TEST_F(RibbonSkins, AMissingSheetRaisesFromTheFirstReference) {
  auto skin = NewRibbonTestSkin(u"RIBBONNOSUCH");
  EXPECT_THROW(skin->AddReference(), EResNotFound);
  EXPECT_EQ(0, skin->ReferenceCount());
  EXPECT_EQ(0, skin->Count());
}

// Runs LoadElementParts over the gradient sheet with a first cell of 3 x 2 at (2, 1). The step is
// one cell height downwards or one cell width to the right, and a states mask of 0 means all nine
// states.
TEST_F(RibbonSkins, ElementPartsFollowTheirStepStatesIndexesAndMargins) {
  auto sheet = RibbonGradientSheet(40, 40);
  struct Case {
    const char* name;
    bool vertical;
    Cardinal states;
    std::vector<Integer> indexes;
    TRect margins;
    // the top-left corner of each state's cell, (-1, -1) when not cut
    std::vector<TPoint> corners;
  };
  const TPoint no{-1, -1};
  const Case cases[] = {
      {"down, every state",
       true,
       0,
       {},
       {},
       {{2, 1}, {2, 3}, {2, 5}, {2, 7}, {2, 9}, {2, 11}, {2, 13}, {2, 15}, {2, 17}}},
      {"right, a subset", false, 0x15, {}, {1, 1, 1, 1}, {{2, 1}, no, {5, 1}, no, {8, 1}, no, no, no, no}},
      {"indexes with a repeat and 0 after them",
       true,
       0x13F,
       {0, 3, 1, 2, 1},
       {},
       {{2, 1}, {2, 7}, {2, 3}, {2, 5}, {2, 3}, {2, 1}, no, no, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto skin = NewRibbonTestSkin();
    TStatesArray parts{};
    parts[7] = 0;
    skin->LoadElementParts(sheet->Handle(), parts.data(), 0, c.vertical, c.states, c.indexes, c.margins, 500,
                           {2, 1, 5, 3});
    for (Integer s = 0; s < 9; ++s) {
      SCOPED_TRACE(s);
      const TPoint corner = c.corners[size_t(s)];
      if (corner.X < 0) {
        EXPECT_EQ(0, parts[size_t(s)]);
        continue;
      }
      TzqSkinnedRect* part = skin->Parts(parts[size_t(s)]);
      ASSERT_NE(nullptr, part);
      // The ID is the base plus the state, not the position in the sheet: in the subset case state
      // 2 has ID 502 although it is the second cell.
      EXPECT_EQ(500 + s, part->ID());
      EXPECT_EQ(u"", part->Name());
      EXPECT_EQ(TSize({3, 2}), part->Size());
      // The fixed margins set the least width: 1 + 1 = 2 in the subset case, 0 in the others.
      EXPECT_EQ(c.margins.Left + c.margins.Right, part->MinSize().cx);
      TTestCanvas canvas(3, 2);
      // Drawn at its own size the part is not scaled, so the top-left pixel shows the cell's
      // source corner. Corner (2, 5) must read as RGB(8, 20, 0).
      part->Draw(canvas.DC, {0, 0, 3, 2});
      EXPECT_EQ(RGB(corner.X * 4, corner.Y * 4, 0), RibbonSkinPixel(canvas, 0, 0));
    }
  }
}

TEST_F(RibbonSkins, TheActiveInactiveThreeStateAndFileLoadersCutTheirRows) {
  auto sheet = RibbonGradientSheet(40, 40);
  auto skin = NewRibbonTestSkin();
  const bool win7 = zqCore::IsWin7;
  zqCore::IsWin7 = false;  // the mode asked is kept
  TTwoStateArray pair{};
  skin->LoadActiveInactiveParts(sheet->Handle(), pair, {4, 2, 8, 5}, {1, 1, 1, 1}, 700, 5);
  TThreeStateArray three{};
  skin->LoadThreeStateParts(sheet->Handle(), three, {0, 0, 6, 4}, {}, 710, 7);
  // Put back before the first ASSERT, which could otherwise leave the test with the global still
  // changed.
  zqCore::IsWin7 = win7;
  for (Integer i = 0; i < 2; ++i) {
    TzqSkinnedRect* part = skin->Parts(pair[size_t(i)]);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(700 + i, part->ID());
    EXPECT_EQ(5, part->InterpolationMode());
    TTestCanvas canvas(4, 3);
    part->Draw(canvas.DC, {0, 0, 4, 3});
    // The cell is 3 high and starts at y = 2, so the inactive one starts at y = 5 and its green is
    // 20.
    EXPECT_EQ(RGB(16, (2 + 3 * i) * 4, 0), RibbonSkinPixel(canvas, 0, 0));  // the inactive cell below
  }
  for (Integer i = 0; i < 3; ++i) {
    TzqSkinnedRect* part = skin->Parts(three[size_t(i)]);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(710 + i, part->ID());
    EXPECT_EQ(7, part->InterpolationMode());
    TTestCanvas canvas(6, 4);
    part->Draw(canvas.DC, {0, 0, 6, 4});
    // Cells 4 high from y = 0 start at 0, 4 and 8, which gives green 0, 16 and 32.
    EXPECT_EQ(RGB(0, 16 * i, 0), RibbonSkinPixel(canvas, 0, 0));
  }
  // a file: the whole picture is the cell
  TStatesArray file{};
  // Mask 0x1 asks for state 0 alone, so entry 1 must stay 0.
  skin->LoadElementPartsFromFile(UTF8ToString(std::string(QV_RIBBON_FLAT_SHEETS) + "/resources/RCDATA/FORMBLUE.png"),
                                 file.data(), 0x1, {}, {}, 720);
  ASSERT_NE(0, file[0]);
  EXPECT_EQ(TSize({50, 292}), skin->Parts(file[0])->Size());
  EXPECT_EQ(720, skin->Parts(file[0])->ID());
  EXPECT_EQ(0, file[1]);
  EXPECT_THROW(skin->LoadElementPartsFromFile(u"/nonexistent/sheet.png", file.data(), 0x1, {}, {}, 730),
               EzqGdipException);
}

// With GDI+ gone the file loader returns quietly, unlike the missing file above, which raises. The
// path names a picture that exists, so the empty result can only come from the absent library.
TEST_F(RibbonSkins, WithoutTheImagingLibraryTheFileLoaderCutsNothing) {
  const String path = UTF8ToString(std::string(QV_RIBBON_FLAT_SHEETS) + "/resources/RCDATA/FORMBLUE.png");
  auto skin = NewRibbonTestSkin();
  zqGDIPlusAPI::UnloadGdiPlus();
  // Hiding the entry point after the unload keeps the loader from simply starting GDI+ again.
  qvDynLib::SetEntryPointAbsent("GdiplusStartup", true);
  TStatesArray file{};
  EXPECT_NO_THROW(skin->LoadElementPartsFromFile(path, file.data(), 0x1, {}, {}, 740));
  // The entry point and the library come back before the checks, so later tests find GDI+ working
  // whatever the results are.
  qvDynLib::SetEntryPointAbsent("GdiplusStartup", false);
  ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
  EXPECT_EQ(0, file[0]);
  EXPECT_EQ(0, skin->Count());
}

TEST_F(RibbonSkins, ASheetTheImagingLibraryCannotReadRaisesAndLeavesNothingCut) {
  // Begins like a PNG signature and then breaks off. The resource is therefore found, and the
  // error must come from reading the picture (EzqGdipException), not from the lookup
  // (EResNotFound).
  static const unsigned char kNotAPicture[] = "\x89PNG but nothing after";
  const TResourceEntry entry{RT_RCDATA, u"RIBBONBROKEN", kNotAPicture, kNotAPicture + sizeof(kNotAPicture)};
  qvResources::RegisterTable(HInstance, &entry, 1);
  auto skin = NewRibbonTestSkin(u"RIBBONBROKEN");
  EXPECT_THROW(skin->AddReference(), EzqGdipException);
  // The table entry is a local variable, so it has to be unregistered before the test returns.
  qvResources::UnregisterTable(&entry);
  EXPECT_EQ(0, skin->ReferenceCount());
  EXPECT_EQ(0, skin->Count());
}

TEST_F(RibbonSkins, TheLowColourLookReplacesThePartsPerState) {
  // Set before the skin is created, so the skin sees 8 bits per pixel from the start.
  qvGdi::SetScreenBitsPerPixel(8);
  auto skin = NewRibbonTestSkin();
  ASSERT_TRUE(skin->LowColors());
  skin->AddReference();
  const TStatesArray group = skin->PartsOf("FButtonGroup");
  struct Case {
    Integer state;
    TColor border, fill;
  };
  const Case cases[] = {{0, clBtnShadow, clBtnFace},   {1, clBtnShadow, clBtnFace}, {2, clWhite, clHighlight},
                        {4, clBtnShadow, clHighlight}, {6, clWhite, clHighlight},   {7, clWhite, clHighlight},
                        {8, clBtnShadow, clBtnFace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TTestCanvas canvas(8, 6, RGB(1, 2, 3));
    // The right and bottom edges are exclusive: {1, 1, 7, 5} covers pixels (1, 1) to (6, 4). Those
    // two corners show the border, (3, 2) the fill, and (0, 0) must keep the background.
    skin->DrawStatePart(group, canvas.DC, c.state, {1, 1, 7, 5});
    EXPECT_EQ(ColorToRGB(c.border), RibbonSkinPixel(canvas, 1, 1));
    EXPECT_EQ(ColorToRGB(c.border), RibbonSkinPixel(canvas, 6, 4));
    EXPECT_EQ(ColorToRGB(c.fill), RibbonSkinPixel(canvas, 3, 2));
    EXPECT_EQ(RGB(1, 2, 3), RibbonSkinPixel(canvas, 0, 0));
  }
  // a state without a part draws nothing at all
  TTestCanvas canvas(4, 4, RGB(1, 2, 3));
  skin->DrawStatePart(skin->PartsOf("FEditButtons"), canvas.DC, 6, {0, 0, 4, 4});
  EXPECT_EQ(RGB(1, 2, 3), RibbonSkinPixel(canvas, 1, 1));
  skin->RemoveReference();
  qvGdi::SetScreenBitsPerPixel(0);
  skin->UpdateBitsPerPixel();
  EXPECT_FALSE(skin->LowColors());
}

TEST_F(RibbonSkins, ColoursComeFromTheBaseTableAsRgbAndOffsetsFromTheirTables) {
  auto skin = NewRibbonTestSkin();
  struct Case {
    Integer part, state;
    TColor expected;
  };
  // TColor keeps red in the low byte, so 0x0085B6CA is red CA, green B6, blue 85. System colours
  // come back resolved to RGB, while clDefault and clNone are passed through as they are, so
  // callers have to handle those two themselves.
  const Case cases[] = {
      {10, 1, TColor(ColorToRGB(clBtnShadow))},
      {10, 2, 0x00FFFFFF},
      {17, 1, TColor(ColorToRGB(clGrayText))},
      {17, 0, TColor(ColorToRGB(clWindowText))},
      {425, 3, 0x0085B6CA},
      {425, 0, clDefault},
      {10141, 0, clNone},
      {99999, 0, TColor(ColorToRGB(clBtnFace))},
      {394, 1, TColor(ColorToRGB(clGrayText))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + "/" + std::to_string(c.state));
    EXPECT_EQ(c.expected, skin->GetPartColor(c.part, c.state));
  }
  EXPECT_EQ(TRect({3, 5, 4, 0}), skin->GetPartContentOffsets(455));
  // A part without offsets answers an empty rectangle here, and 0 from GetPartOffset below.
  EXPECT_EQ(TRect({}), skin->GetPartContentOffsets(7));
  EXPECT_EQ(15, skin->GetPartOffset(395));
  EXPECT_EQ(3, skin->GetPartOffset(460));
  EXPECT_EQ(0, skin->GetPartOffset(2));
}

TEST_F(RibbonSkins, DrawFrameFillsTheSidesInOrderOfLeftTopRightBottom) {
  TTestCanvas canvas(5, 4, RGB(0, 0, 0));
  // A content colour of clNone leaves the inside untouched, so only the two requested sides
  // appear.
  zqRibbonSkins::DrawFrame(canvas.DC, {0, 0, 5, 4}, clNone, 1, zqRibbonSkins::SideLeft | zqRibbonSkins::SideBottom,
                           clWhite);
  EXPECT_EQ("w....\nw....\nw....\nwwwww\n", canvas.Map({{RGB(255, 255, 255), 'w'}, {RGB(0, 0, 0), '.'}}));
  zqRibbonSkins::DrawFrame(canvas.DC, {0, 0, 0, 4}, clWhite, 1, 15, clWhite);  // empty: nothing
  // The top side takes row 0 of the rectangle and red fills what is left, rows 1 and 2 in columns
  // 1 to 3. Sides not asked for get no line, so the red reaches those edges.
  zqRibbonSkins::DrawFrame(canvas.DC, {1, 0, 4, 3}, clRed, 1, zqRibbonSkins::SideTop, clWhite);
  EXPECT_EQ("wwww.\nwrrr.\nwrrr.\nwwwww\n",
            canvas.Map({{RGB(255, 255, 255), 'w'}, {RGB(0, 0, 0), '.'}, {RGB(255, 0, 0), 'r'}}));
}

// The line order depends on the direction. In a height of 5 the dark line is row 2 with the light
// one below it; in a width of 4 the light line is column 1 with the dark one to its right.
TEST_F(RibbonSkins, SeparatorsAreTwoLinesAcrossTheMiddle) {
  const std::map<COLORREF, char> legend{{RGB(255, 255, 255), 'l'}, {RGB(0, 0, 0), 'd'}, {RGB(9, 9, 9), '.'}};
  TTestCanvas horizontal(3, 5, RGB(9, 9, 9));
  TzqCustomRibbonSkin::DrawSeparator(horizontal.DC, {0, 0, 3, 5}, true, clWhite, clBlack);
  EXPECT_EQ("...\n...\nddd\nlll\n...\n", horizontal.Map(legend));
  TTestCanvas vertical(4, 2, RGB(9, 9, 9));
  TzqCustomRibbonSkin::DrawSeparator(vertical.DC, {0, 0, 4, 2}, false, clWhite, clBlack);
  EXPECT_EQ(".ld.\n.ld.\n", vertical.Map(legend));
}

TEST_F(RibbonSkins, SkinsAreFoundByNameAndStyleIgnoringCase) {
  TzqBarSkinManager* manager = zqBarSkin::BarSkinManager();
  // release() keeps the skin alive past this statement, so the raw pointer given to the manager
  // stays valid.
  TRibbonTestSkin* skin = NewRibbonTestSkin().release();
  ASSERT_GE(manager->AddSkin(skin), 0);
  // This lookup takes the display name and the style apart, the next one the joined name
  // "Test2007". The right name with another style must find nothing.
  EXPECT_EQ(skin, zqRibbonSkins::FindRibbonSkin(u"TEST", rs2007));
  EXPECT_EQ(skin, zqRibbonSkins::FindRibbonSkinByName(u"test2007"));
  EXPECT_EQ(nullptr, zqRibbonSkins::FindRibbonSkin(u"Test", rs2010));
  EXPECT_TRUE(manager->RemoveSkin(skin));
  // Ends the shared manager so that later tests do not inherit it.
  zqBarSkin::FreeBarSkinManager();
}

TEST_F(RibbonSkins, TheBaseElementsDrawFromTheBlueSheetsAtTheirSizeAndStretched) {
  auto skin = NewRibbonTestSkin();
  skin->AddReference();
  TTestCanvas sheet(480, 420, RGB(255, 255, 255));
  int x = 4, y = 4, rowHeight = 0;
  int drawn = 0;
  // every part the skin cut, in cutting order: at its size, then twice as large
  for (Integer i = 0; i < skin->Count(); ++i) {
    TzqSkinnedRect* part = skin->Parts(i);
    const TSize size = part->Size();
    // Room for the part at its size, a gap of 3 and the doubled copy: a 10 x 8 part needs 10 + 3 +
    // 20 = 33 by 16. When that would cross the right edge, a new row starts below the tallest item
    // of the current one.
    const int w = size.cx + 3 + size.cx * 2, h = size.cy * 2;
    if (x + w > sheet.W) {
      x = 4;
      y += rowHeight + 4;
      rowHeight = 0;
    }
    part->Draw(sheet.DC, {x, y, x + size.cx, y + size.cy});
    part->Draw(sheet.DC, {x + size.cx + 3, y, x + w, y + h});
    x += w + 6;
    rowHeight = std::max(rowHeight, h);
    ++drawn;
  }
  sheet.SavePng("RibbonBaseSkinBlueElements.png");
  EXPECT_EQ(skin->Count(), drawn);
  // Parts placed below the canvas would be clipped without notice, so a skin with more or larger
  // parts needs a higher canvas.
  EXPECT_LT(y + rowHeight, sheet.H);
  skin->RemoveReference();
}

// The number of cells that may stay white on a board, the same limit for full and low colours.
constexpr int MaxBlankCells = 6;

// Every drawing operation of the base once, in a grid of 64 x 34 cells;
// answers the board's pixels.
std::vector<COLORREF> DrawRibbonBaseBoard(TzqCustomRibbonSkin* skin, const std::string& AFileName) {
  TTestCanvas board(8 * 64, 9 * 34, RGB(255, 255, 255));
  int n = 0;
  // Hands out the next cell, less a margin of 2 pixels on each side, counting along rows of eight.
  // The tenth call (n = 9) gives column 1, row 1, so x = 66 and y = 36. Each call moves on, so a
  // rectangle needed twice, like menu below, must be stored first.
  auto next = [&]() -> TRect {
    const int x = (n % 8) * 64 + 2, y = (n / 8) * 34 + 2;
    ++n;
    return {x, y, x + 60, y + 30};
  };
  HDC dc = board.DC;
  for (Integer state : {0, 1, 2, 4, 6}) skin->DrawButtonGroup(dc, next(), state);
  for (Integer state : {0, 2, 4}) skin->DrawEditButton(dc, next(), state);
  for (Integer state : {0, 2, 4, 6}) skin->DrawSmallButton(dc, next(), state);
  for (auto tab : {rtsNormal, rtsHot, rtsActive, rtsFocused}) skin->DrawTab(dc, next(), tab);
  skin->DrawApplicationButton(dc, next(), absNormal);
  skin->DrawApplicationButton(dc, next(), absHot);
  const TRect menu = next();
  skin->DrawApplicationMenuBackground(dc, menu, {menu.Left + 12, menu.Top + 10, menu.Right - 12, menu.Bottom - 8});
  skin->DrawApplicationMenuButton(dc, next(), 0);
  skin->DrawApplicationMenuExtraPanePinButton(dc, next(), 7);
  skin->DrawArrowDown(dc, next(), 0);
  skin->DrawMenuArrowRight(dc, next());
  skin->DrawCollapsedToolbarBackground(dc, next(), 2);
  skin->DrawDropDownBorder(dc, next());
  skin->DrawDropDownGalleryBackground(dc, next());
  skin->DrawDropDownGalleryBottomSizeGrip(dc, next());
  skin->DrawDropDownGalleryTopVerticalSizeGrip(dc, next());
  TzqRibbonFormData data;
  data.Active = true;
  data.Bounds = next();
  skin->DrawFormBorders(dc, skin->GetWindowBordersWidth(false), 0, data);
  skin->DrawFormBorderIcon(dc, next(), bdiClose, bisHot);
  // the caption and the group header keep rows out of the clip
  const int saved = SaveDC(dc);
  skin->DrawFormCaption(dc, next(), data, false);
  RestoreDC(dc, saved);
  skin->DrawHelpButtonGlyph(dc, next(), nullptr);
  skin->DrawGroupScrollButton(dc, next(), true, 2);
  skin->DrawInRibbonGalleryBackground(dc, next(), 2);
  skin->DrawInRibbonGalleryScrollBarButton(dc, next(), gsbkDropDown, 2);
  skin->DrawItemSeparator(dc, next(), false);
  skin->DrawLargeButton(dc, next(), 4);
  skin->DrawMDIButtonGlyph(dc, next(), mdibRestore, cxbsNormal);
  skin->DrawMenuContent(dc, next());
  skin->DrawMenuGlyph(dc, next());
  skin->DrawMenuMark(dc, next());
  skin->DrawMenuSeparatorHorz(dc, next());
  skin->DrawMenuSeparatorVert(dc, next());
  skin->DrawMenuExtraSeparator(dc, next(), true);
  skin->DrawMiniToolbarBackground(dc, next());
  skin->DrawProgressSolidBand(dc, next());
  skin->DrawRibbonBackground(dc, next());
  skin->DrawScreenTip(dc, next());
  skin->DrawScrollArrow(dc, next());
  skin->DrawSeparatorBackground(dc, next());
  skin->DrawBackstageViewMenuBackground(dc, next());
  skin->DrawTabGroupBackground(dc, next(), 0, false);
  const int header = SaveDC(dc);
  skin->DrawTabGroupHeaderBackground(dc, next(), 0, false);
  RestoreDC(dc, header);
  skin->DrawContextTabBackground(dc, next(), rtsActive, clYellow);
  skin->DrawContextBackground(dc, next(), clYellow);
  skin->DrawMarkArrow(dc, next(), 2);
  skin->DrawMarkTruncated(dc, next(), 2);
  skin->DrawTabGroupsArea(dc, next(), false, false);
  skin->DrawTabSeparator(dc, next(), 255);
  skin->DrawQuickAccessToolbar(dc, next(), false, false, true, true, false);
  skin->DrawQuickAccessToolbar(dc, next(), false, true, false, false, false);
  skin->DrawQuickAccessToolbar(dc, next(), true, false, true, true, false);
  for (Integer state : {0, 2, 4}) skin->DrawQuickAccessToolbarGroupButton(dc, next(), false, false, true, state);
  skin->DrawStatusBar(dc, next());
  skin->DrawStatusBarPanelSeparator(dc, next());
  skin->DrawStatusBarSizeGrip(dc, next());
  skin->DrawStatusBarToolbarSeparator(dc, next());
  // The calls above use 69 of the 72 cells. New operations beyond the last three need more rows in
  // the canvas height and in this limit.
  EXPECT_LE(n, 8 * 9);
  board.SavePng(AFileName);
  // Nearly every operation leaves ink in its cell; a few draw nothing on a
  // board (a glyph without an image, a separator too thin for the cell).
  std::vector<COLORREF> pixels;
  int inked = 0;
  for (int cell = 0; cell < n; ++cell) {
    const int x0 = (cell % 8) * 64 + 2, y0 = (cell / 8) * 34 + 2;
    int ink = 0;
    for (int y = y0; y < y0 + 30; ++y)
      for (int x = x0; x < x0 + 60; ++x) {
        // The mask keeps the three colour bytes. It also turns CLR_INVALID, which GetPixel gives
        // outside the bitmap, into white, so such a pixel counts as blank.
        const COLORREF c = GetPixel(board.DC, x, y) & 0xFFFFFF;
        ink += c != RGB(255, 255, 255);
        pixels.push_back(c);
      }
    inked += ink > 0;
  }
  // With 69 cells at least 63 must show ink. The file name in the message tells which of the two
  // boards failed.
  EXPECT_GE(inked, n - MaxBlankCells) << AFileName;
  return pixels;
}

TEST_F(RibbonSkins, EveryBaseOperationDrawsOnABoardFromTheSheetsAndInLowColours) {
  auto skin = NewRibbonTestSkin();
  skin->AddReference();
  const std::vector<COLORREF> full = DrawRibbonBaseBoard(skin.get(), "RibbonBaseSkinBoard.png");
  skin->RemoveReference();
  qvGdi::SetScreenBitsPerPixel(8);
  // A second skin is made after the depth changes, so it is low colour from its creation on. Both
  // boards run the same calls in the same order, so their pixel lists have equal length and line
  // up cell by cell.
  auto low = NewRibbonTestSkin();
  low->AddReference();
  const std::vector<COLORREF> lowColour = DrawRibbonBaseBoard(low.get(), "RibbonBaseSkinBoardLowColour.png");
  low->RemoveReference();
  // With few colours the skin draws otherwise.
  EXPECT_NE(full, lowColour);
}

}  // namespace
