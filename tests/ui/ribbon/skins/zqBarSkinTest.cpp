/*
 * Draws skin parts from small generated sheets onto a test canvas and reads the pixels back. In
 * the gradient sheets a pixel's colour tells its position, so a drawn pixel shows which source
 * pixel it came from. The tests cover the layout of nine-part pictures, stretching, when a part
 * composes its picture again, blending and finding parts, and finally the manager that lists skins
 * by name. Some tests change program-wide switches, which the fixture restores after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/GdiTestUtil.h"
#include "core/DynLib.h"
#include "core/Process.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/ribbon/skins/zqBarSkin.h"

namespace {

// Premultiplied ARGB, top row first.
std::unique_ptr<TzqGPImage> BarSkinTestImage(int w, int h, const std::vector<Cardinal>& bits) {
  return std::unique_ptr<TzqGPImage>(TzqGPImage::CreateFromBits(w, h, bits, true));
}

// A sheet whose pixel (x, y) is opaque with red x * 10, green y * 10.
std::unique_ptr<TzqGPImage> BarSkinGradientSheet(int w, int h) {
  // Ten steps of colour per pixel fit a byte up to coordinate 25. At 26 the value is 260, and
  // green would spill into red, so sheets have to stay smaller than that.
  std::vector<Cardinal> bits;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits.push_back(0xFF000000u | Cardinal(x * 10) << 16 | Cardinal(y * 10) << 8);
  return BarSkinTestImage(w, h, bits);
}

COLORREF BarSkinPixel(const TTestCanvas& c, int x, int y) {
  // The raw pixel holds red in bits 16 to 23, while a COLORREF holds it in the lowest byte. Taking
  // the bytes apart lets tests compare with RGB(): 0x00BE0000 becomes RGB(190, 0, 0).
  const uint32_t p = c.Raw(x, y);
  return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

// The least a usable skin needs, with a lock that the manager's test can set.
class TBarSkinTestSkin : public TzqCustomBarSkin {
 public:
  using TzqCustomBarSkin::TzqCustomBarSkin;
  String GetSkinDisplayName() override { return Name(); }
  bool Locked = false;
  bool IsLocked() override { return Locked; }
};

class BarSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sheets and parts are GDI+ images, so nothing here can run without it.
    ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
    FWin7 = zqCore::IsWin7;
  }
  // The Windows 7 flag and the list of entry points declared absent outlive a test, so both are
  // put back, even after a failure.
  void TearDown() override {
    zqCore::IsWin7 = FWin7;
    qvDynLib::ClearAbsentEntryPoints();
  }
  bool FWin7 = false;
};

TEST_F(BarSkin, NinePartsAreClampedInsideTheRectangleAndTextBoundsFollowTheMargins) {
  auto sheet = BarSkinGradientSheet(20, 20);
  TBarSkinTestSkin skin(u"Test");
  // Margins of 8 on all sides of a 20 x 20 cell leave a middle of 4 x 4. The smallest size at
  // which the corners do not overlap is 8 + 8 = 16.
  const Integer i = skin.AddPart3x3(sheet->Handle(), {0, 0, 20, 20}, {8, 8, 8, 8});
  TzqSkinnedRect* part = skin.Parts(i);
  EXPECT_EQ(TSize({16, 16}), part->MinSize());
  EXPECT_EQ(TSize({20, 20}), part->Size());
  // Narrower than the minimum of 16. The left corner covers 0 to 8 and the right one starts at 10
  // - 8 = 2, so the two overlap but neither leaves the rectangle.
  TTestCanvas canvas(10, 30);
  part->Draw(canvas.DC, {0, 0, 10, 30});
  EXPECT_EQ(TSize({10, 30}), part->CalculatedSize());
  EXPECT_EQ(TRect({0, 0, 8, 8}), part->PartBounds(0));
  EXPECT_EQ(TRect({8, 0, 2, 8}), part->PartBounds(1));  // the lines cross: the middle is empty
  EXPECT_EQ(TRect({2, 0, 10, 8}), part->PartBounds(2));
  EXPECT_EQ(TRect({0, 8, 8, 22}), part->PartBounds(3));
  EXPECT_EQ(TRect({2, 22, 10, 30}), part->PartBounds(8));
  // In the sheet the last corner starts at 20 - 8 = 12 and is not clamped, as the cell is large
  // enough.
  EXPECT_EQ(TRect({12, 12, 20, 20}), part->SourcePartBounds(8));
  // the corners keep their pixels: the right column shows the sheet's right side
  EXPECT_EQ(RGB(0, 0, 0), BarSkinPixel(canvas, 0, 0));
  // Column 9 lies 7 pixels into the right corner, which starts at 2. In the sheet that is column
  // 12 + 7 = 19, so red is 190. Row 29 gives green 190 in the same way.
  EXPECT_EQ(RGB(190, 0, 0), BarSkinPixel(canvas, 9, 0));
  EXPECT_EQ(RGB(190, 190, 0), BarSkinPixel(canvas, 9, 29));

  const Integer j = skin.AddPart3x3(sheet->Handle(), {0, 0, 20, 20}, {3, 4, 5, 6});
  // The margins are taken off each side: left 3, top 4, right 100 - 5 = 95, bottom 30 - 6 = 24.
  EXPECT_EQ(TRect({3, 4, 95, 24}), skin.Parts(j)->GetTextBounds({0, 0, 100, 30}));
  TzqSkinnedRect fresh(false);
  EXPECT_EQ(TRect({8, 8, 8, 8}), fresh.TextOffset());
  EXPECT_EQ(255, fresh.AlphaValue());
  EXPECT_EQ(-1, fresh.ID());
}

TEST_F(BarSkin, AWholePartStretchesByNearestNeighbourInModeFive) {
  // With the flag set the part would keep mode 0, as the Windows 7 test below shows.
  zqCore::IsWin7 = false;
  auto sheet = BarSkinGradientSheet(8, 6);
  TBarSkinTestSkin skin(u"Test");
  // the cell is the sheet's (2, 1)-(6, 3): 4 x 2 pixels
  TzqSkinnedRect* part = skin.Parts(skin.AddPart1x1(sheet->Handle(), {2, 1, 6, 3}, 1, u"", 5));
  ASSERT_EQ(5, part->InterpolationMode());
  TTestCanvas canvas(40, 20);
  part->Draw(canvas.DC, {0, 0, 40, 20});
  canvas.SavePng("BarSkinWholePart40x20.png");
  // Wrong pixels are counted, so a failure reports one number instead of up to 800 messages.
  int wrong = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      // Each source pixel fills a block of 10 x 10. Column 39 gives 2 + 39 * 4 / 40 = 5 in whole
      // numbers, row 19 gives 1 + 19 * 2 / 20 = 2, the last pixel of the cell.
      const int sx = 2 + x * 4 / 40, sy = 1 + y * 2 / 20;
      if (BarSkinPixel(canvas, x, y) != RGB(sx * 10, sy * 10, 0)) ++wrong;
    }
  EXPECT_EQ(0, wrong);

  // and ImageMagick's point filter makes the same picture of the cell
  qvTest::TTempDir dir;
  TTestCanvas cell(4, 2);
  // Drawn at its own size the part is not stretched, which gives ImageMagick the bare cell to
  // enlarge.
  part->Draw(cell.DC, {0, 0, 4, 2});
  ASSERT_TRUE(cell.SavePng((dir.Path() / "cell.png").string()));
  ASSERT_TRUE(canvas.SavePng((dir.Path() / "ours.png").string()));
  // Runs a program to its end and is true only if it started and returned 0. Both output streams
  // are collected, because compare writes its result to the error stream.
  auto run = [](const std::string& AProgram, const std::vector<std::string>& AArguments, std::string* AOutput) {
    TProcess process;
    process.SetProgram(UTF8ToString(AProgram));
    for (const std::string& a : AArguments) process.Arguments().push_back(UTF8ToString(a));
    if (!process.Start()) return false;
    process.WaitFor();  // the test's time limit ends a hang, not a busy machine
    *AOutput = process.Output() + process.ErrorOutput();
    return process.ExitCode() == 0;
  };
  const std::string d = dir.Path().string() + "/";
  std::string out;
  ASSERT_TRUE(
      run("convert", {d + "cell.png", "-alpha", "off", "-filter", "point", "-resize", "40x20!", d + "im.png"}, &out))
      << out;
  // The alpha channel is dropped from both pictures, so that only the colours are compared.
  ASSERT_TRUE(run("convert", {d + "ours.png", "-alpha", "off", d + "ours-rgb.png"}, &out)) << out;
  EXPECT_TRUE(run("compare", {"-metric", "AE", d + "ours-rgb.png", d + "im.png", "null:"}, &out)) << out;
  // The AE metric is the number of pixels that differ.
  EXPECT_EQ("0", out);
}

TEST_F(BarSkin, InterpolationStaysDefaultOnWindows7) {
  zqCore::IsWin7 = true;
  TzqSkinnedRect part(false);
  // The mode stays 0 whichever value is asked for, not just for mode 5.
  for (Integer mode : {5, 7, 2}) {
    part.SetInterpolationMode(mode);
    EXPECT_EQ(0, part.InterpolationMode());
  }
}

TEST_F(BarSkin, EmptyRectanglesDrawNothingAndOneSizeComposesOnce) {
  auto sheet = BarSkinGradientSheet(10, 10);
  TBarSkinTestSkin skin(u"Test");
  TzqSkinnedRect* part = skin.Parts(skin.AddPart3x3(sheet->Handle(), {0, 0, 10, 10}, {2, 2, 2, 2}));
  TTestCanvas canvas(30, 30, RGB(1, 2, 3));
  part->Draw(canvas.DC, {0, 0, 20, 12});
  EXPECT_EQ(1, part->CompositionCount());
  // Another place and another alpha, but again 20 x 12: the composed picture is used as it is.
  part->Draw(canvas.DC, {5, 5, 25, 17}, 128);
  EXPECT_EQ(1, part->CompositionCount());
  EXPECT_EQ(128, part->AlphaValue());
  // No width, no height, and a right edge left of the left one. Such a draw must not touch the
  // stored size, or the next real draw would compose for nothing.
  for (TRect r : {TRect{4, 4, 4, 20}, TRect{4, 20, 10, 20}, TRect{10, 4, 2, 8}}) {
    part->Draw(canvas.DC, r);
    EXPECT_EQ(TSize({20, 12}), part->CalculatedSize());
  }
  EXPECT_EQ(1, part->CompositionCount());
  // One pixel wider is a new size and needs a new picture.
  part->Draw(canvas.DC, {0, 0, 21, 12});
  EXPECT_EQ(2, part->CompositionCount());
  // a change of stretch mode lays out again at the next draw
  part->SetStretchMode(srsmTile);
  EXPECT_EQ(TSize({0, 0}), part->CalculatedSize());
  TTestCanvas untouched(5, 5, RGB(1, 2, 3));
  part->Draw(untouched.DC, {2, 2, 2, 4});
  EXPECT_EQ(RGB(1, 2, 3), BarSkinPixel(untouched, 2, 2));
  // and composes the picture again in the new mode, at the size it had
  part->Draw(canvas.DC, {0, 0, 21, 12});
  EXPECT_EQ(3, part->CompositionCount());
}

// The device bitmap kept for drawing follows the picture composed for a new
// size: what a part shows after another size is what a new part shows.
TEST_F(BarSkin, ADrawAtANewSizeShowsThePictureComposedForIt) {
  auto sheet = BarSkinGradientSheet(10, 10);
  TBarSkinTestSkin skin(u"Test");
  TzqSkinnedRect* part = skin.Parts(skin.AddPart3x3(sheet->Handle(), {0, 0, 10, 10}, {2, 2, 2, 2}));
  // Same cell and margins as the first part, but drawn only once and at the final size, so it has
  // no earlier picture that could show.
  TzqSkinnedRect* fresh = skin.Parts(skin.AddPart3x3(sheet->Handle(), {0, 0, 10, 10}, {2, 2, 2, 2}));
  TTestCanvas before(12, 8);
  part->Draw(before.DC, {0, 0, 12, 8});
  TTestCanvas seen(30, 20, RGB(1, 2, 3)), expected(30, 20, RGB(1, 2, 3));
  part->Draw(seen.DC, {0, 0, 30, 20});
  fresh->Draw(expected.DC, {0, 0, 30, 20});
  // One composition for 12 x 8 and one for 30 x 20.
  EXPECT_EQ(2, part->CompositionCount());
  int differ = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) differ += BarSkinPixel(seen, x, y) != BarSkinPixel(expected, x, y);
  EXPECT_EQ(0, differ);
  // Two untouched canvases would be equal as well, so this makes sure that something was drawn.
  EXPECT_NE(BarSkinPixel(seen, 20, 12), RGB(1, 2, 3));
}

TEST_F(BarSkin, OpaquePartsCopyOthersBlendAndCopyWithoutTheSystemBlend) {
  // half-transparent white (premultiplied)
  auto sheet = BarSkinTestImage(2, 2, std::vector<Cardinal>(4, 0x80808080u));
  struct Case {
    const char* name;
    bool opaque;
    Byte alpha;
    bool blendAbsent;
    COLORREF expected;
  };
  // The sheet's colour of 128 is already multiplied by its alpha. Over black it stays 128 at full
  // alpha and becomes 128 * 128 / 255, about 64, at half. A copy takes no notice of alpha, so
  // without the system's blend the half case shows 128 again.
  const Case cases[] = {
      {"blend", false, 255, false, RGB(128, 128, 128)},
      {"blend at half", false, 128, false, RGB(64, 64, 64)},
      {"opaque copies", true, 255, false, RGB(128, 128, 128)},
      {"no system blend", false, 128, true, RGB(128, 128, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, so the absence does not carry over from one to the next.
    qvDynLib::SetEntryPointAbsent("AlphaBlend", c.blendAbsent);
    TzqSkinnedRect part(c.opaque);
    part.LoadFromBitmap(sheet->Handle(), {0, 0, 2, 2}, {});
    TTestCanvas canvas(6, 6, RGB(0, 0, 0));
    part.Draw(canvas.DC, {1, 1, 5, 5}, c.alpha);
    const COLORREF got = BarSkinPixel(canvas, 2, 2);
    // One step of tolerance for the rounding in the blend. Red is enough, as the three channels
    // are equal.
    EXPECT_NEAR(GetRValue(c.expected), GetRValue(got), 1);
    EXPECT_EQ(RGB(0, 0, 0), BarSkinPixel(canvas, 0, 0));
    // AlphaBlendRect reports failure when the entry point is absent. For the opaque case its
    // answer does not count.
    EXPECT_EQ(c.blendAbsent ? false : true,
              zqBarSkin::AlphaBlendRect(canvas.DC, {0, 0, 1, 1}, canvas.DC, 255, {0, 0, 1, 1}) || c.opaque);
  }
}

TEST_F(BarSkin, PartsAreFoundByIndexIdAndNameAndDuplicatesRaise) {
  auto sheet = BarSkinGradientSheet(4, 4);
  TBarSkinTestSkin skin(u"Test");
  const TRect cell{0, 0, 4, 4};
  // An ID of -1 means no ID, so it may occur more than once, as the next line shows.
  EXPECT_EQ(0, skin.AddPart1x1(sheet->Handle(), cell, -1));
  EXPECT_EQ(1, skin.AddPart1x1(sheet->Handle(), cell, -1));
  // The 1 and 2 are the top and bottom margins, which become the part's text offset. 12 is the ID;
  // the index is 2.
  EXPECT_EQ(2, skin.AddPart1x3(sheet->Handle(), cell, 1, 2, 12, u"Tab"));
  EXPECT_EQ(TRect({0, 1, 0, 2}), skin.Parts(2)->TextOffset());
  // A null part is turned down without an exception and takes no place in the list.
  EXPECT_EQ(-1, skin.Add(nullptr));
  struct Case {
    Integer id;
    const char16_t* name;
    const char* message;
  };
  // The second case has an unused ID and fails on the name alone: "TAB" equals "Tab", as names are
  // compared without regard to case.
  const Case cases[] = {
      {12, u"", "ERROR: Duplicate part's ID = 12"},
      {13, u"TAB", "ERROR: Duplicate part's name = \"TAB\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.message,
              qvTest::MessageOf<EzqException>([&] { skin.AddPart1x1(sheet->Handle(), cell, c.id, c.name); }));
    // A part that was refused must not stay in the list.
    EXPECT_EQ(3, skin.Count());
  }
  EXPECT_EQ(skin.Parts(2), skin.PartByName(u"tab"));
  EXPECT_EQ(skin.Parts(2), skin.PartByID(12));
  EXPECT_EQ(nullptr, skin.PartByID(99));
  EXPECT_EQ(nullptr, skin.PartByName(u"Group"));
  // outside the list: nothing, and nothing drawn
  for (Integer index : {-1, 3, 1000}) EXPECT_EQ(nullptr, skin.Parts(index));
  skin.Clear();
  EXPECT_EQ(0, skin.Count());
}

TEST_F(BarSkin, TheManagerRegistersSkinsByNameIgnoringCase) {
  TzqBarSkinManager manager;
  auto* blue = new TBarSkinTestSkin(u"Blue");
  auto* locked = new TBarSkinTestSkin(u"");
  locked->Locked = true;
  EXPECT_EQ(0, manager.AddSkin(blue));
  EXPECT_EQ(1, manager.AddSkin(locked));
  // These two live on the stack. Neither gets into the manager's list: one is refused and the
  // other is never added.
  TBarSkinTestSkin lower(u"blue"), stranger(u"Other");
  EXPECT_EQ(-1, manager.AddSkin(&lower));
  EXPECT_EQ(2, manager.SkinCount());
  EXPECT_EQ(blue, manager.SkinByName(u"BLUE"));
  EXPECT_EQ(nullptr, manager.SkinByName(u"Black"));
  // True although nothing was removed: a skin the list does not hold counts as gone. False is the
  // answer for a locked skin, which stays.
  EXPECT_TRUE(manager.RemoveSkin(&stranger));
  EXPECT_EQ(2, manager.SkinCount());
  EXPECT_FALSE(manager.RemoveSkin(locked));
  EXPECT_EQ(2, manager.SkinCount());
  EXPECT_TRUE(manager.RemoveSkin(blue));
  EXPECT_EQ(1, manager.SkinCount());
  // The remaining skin moves up from index 1 to 0, so indexes do not last beyond a removal.
  EXPECT_EQ(locked, manager.Skins(0));
  // An index outside the list raises here, whereas a skin's Parts answers null.
  EXPECT_THROW(manager.Skins(1), Exception);
  // Both calls must give the same shared manager, which is then freed so that it does not outlive
  // the test.
  EXPECT_EQ(zqBarSkin::BarSkinManager(), zqBarSkin::BarSkinManager());
  zqBarSkin::FreeBarSkinManager();
}

}  // namespace
