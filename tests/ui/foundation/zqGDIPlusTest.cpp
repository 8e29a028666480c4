/*
 * Checks the GDI+ layer from binding the library up to pictures in the clipboard, mostly by
 * drawing into bitmaps of a few pixels and comparing exact colour values. Tests on the fixture
 * start with the library loaded; several of the plain ones unload it or hide an entry point and
 * load it again. TTarget gives a bitmap to draw on, and PixelsOf reads the result back in
 * premultiplied form. Hidden entry points, the screen depth, the clipboard and the registered
 * units are state shared by the whole process, so a test that alters one has to put it back before
 * the next test runs.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "core/DynLib.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Clipbrd.h"
#include "framework/Graphics.h"
#include "framework/PngImage.h"
#include "platform/Driver.h"
#include "platform/ImageFiles.h"
#include "platform/WinShell.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/foundation/zqGDIPlusClasses.h"

// POSIX leaves this declaration to the program. Convert passes it on so that the spawned tool runs
// with the same environment.
extern char** environ;

namespace {

namespace gp = zqGDIPlusAPI;

// EnsureGdiPlus loads the library again if an earlier test left it unloaded, so these tests do not
// depend on the order they run in.
class zqGDIPlus : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gp::EnsureGdiPlus(false)); }
};

// The pixels of an imaging bitmap, premultiplied ARGB, top row first.
std::vector<uint32_t> PixelsOf(GpBitmap* ABitmap, int w, int h) {
  BitmapData data{};
  GpRect r{0, 0, w, h};
  // Asking for PARGB makes the library convert whatever format the bitmap has, so expected values
  // are written with colour already multiplied by alpha.
  EXPECT_EQ(gp::GdipBitmapLockBits(ABitmap, &r, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  // Rows are copied one at a time because Stride is the distance between rows in the locked memory
  // and need not equal w * 4.
  for (int y = 0; y < h; ++y)
    std::memcpy(&px[size_t(y) * size_t(w)], static_cast<const char*>(data.Scan0) + y * data.Stride, size_t(w) * 4);
  gp::GdipBitmapUnlockBits(ABitmap, &data);
  return px;
}

// A bitmap to draw on, with its graphics.
struct TTarget {
  GpBitmap* Bitmap;
  GpGraphics* Graphics = nullptr;
  int W, H;
  TTarget(int w, int h) : Bitmap(gp::CreateGdipBitmap(w, h)), W(w), H(h) {
    // The constructor's body can use Bitmap because members are initialised first; a failed status
    // raises here instead of leaving a null graphics for later calls.
    gp::VerifyGdipStatus(gp::GdipGetImageGraphicsContext(Bitmap, &Graphics));
  }
  ~TTarget() {
    gp::GdipDeleteGraphics(Graphics);
    gp::GdipDisposeImage(Bitmap);
  }
  std::vector<uint32_t> Pixels() { return PixelsOf(Bitmap, W, H); }
};

// Both are opaque, so their straight and premultiplied values are the same and can be compared
// directly with what PixelsOf returns.
constexpr Cardinal kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// The table covers the cases of the colour conversion: clNone gives 0 even at alpha 255, a
// TColor's red moves from the low byte to bits 16 to 23, alpha 0 still keeps the colour bytes, and
// a system colour is looked up first.
TEST(zqGDIPlusAPI, ColoursAndStatusErrors) {
  const int index = COLOR_BTNFACE;
  struct Case {
    TColor color;
    Byte alpha;
    ARGB expected;
  } cases[] = {
      {clNone, 255, 0},
      {clRed, 128, 0x80FF0000},
      {clBlue, 255, 0xFF0000FF},
      {TColor(RGB(1, 2, 3)), 0, 0x00010203},
      {clBtnFace, 255,
       0xFF000000 | (GetRValue(GetSysColor(index)) << 16) | (GetGValue(GetSysColor(index)) << 8) |
           GetBValue(GetSysColor(index))},
  };
  for (const Case& c : cases) EXPECT_EQ(gp::MakeGdipColor(c.color, c.alpha), c.expected) << std::hex << c.color;

  EXPECT_EQ(qvTest::MessageOf<EzqGdipException>([] { gp::VerifyGdipStatus(WrongState); }),
            "Invalid operation in GDI+ (Code: 8)");
  EXPECT_NO_THROW(gp::VerifyGdipStatus(Ok));
  EXPECT_THROW(gp::VerifyGdipCondition(false), EzqGdipException);
  EXPECT_EQ(EzqGdipException(OutOfMemory).Status(), OutOfMemory);
  // The right and bottom edges become a size: 11 - 1 = 10 wide and 7 - 2 = 5 high. Had the edges
  // been passed through, the sum would be 21 instead of 18.
  const GpRect r = gp::MakeGdipRect({1, 2, 11, 7});
  EXPECT_EQ(r.X + r.Y + r.Width + r.Height, 1 + 2 + 10 + 5);
}

TEST(zqGDIPlusAPI, AMissingEntryMakesTheLibraryUnusableUntilItIsThere) {
  // Unloading first forces the next EnsureGdiPlus to bind the entries again; with the library
  // still loaded, hiding one would not be noticed.
  gp::UnloadGdiPlus();
  qvDynLib::SetEntryPointAbsent("GdipCloneBitmapAreaI", true);
  EXPECT_FALSE(gp::EnsureGdiPlus(false));
  EXPECT_EQ(gp::GdipGetImageRawFormat, nullptr);  // bound after the missing one
  // A second try fails too: the first failure must not leave a half-bound library that passes for
  // a loaded one.
  EXPECT_FALSE(gp::EnsureGdiPlus(false));
  qvDynLib::SetEntryPointAbsent("GdipCloneBitmapAreaI", false);
  EXPECT_TRUE(gp::EnsureGdiPlus(false));  // tried again
  EXPECT_NE(gp::GdipGetImageRawFormat, nullptr);
  // Objects of the library's memory come from it while it is usable.
  std::unique_ptr<TzqGPCanvas> canvas(new TzqGPCanvas(static_cast<GpGraphics*>(nullptr)));
  EXPECT_NE(canvas, nullptr);
}

TEST(zqGDIPlusAPI, EncodersAreFoundByMimeTypeInAnyCase) {
  ASSERT_TRUE(gp::EnsureGdiPlus(false));
  CLSID clsid{};
  EXPECT_EQ(gp::FindEncoderClsid(u"IMAGE/Png", clsid), Ok);
  EXPECT_TRUE(clsid == EncoderClsidPNG);
  // Stays all zero after the failed search, which shows that the output is written only when an
  // encoder is found.
  CLSID none{};
  EXPECT_EQ(gp::FindEncoderClsid(u"image/x-unknown", none), GenericError);
  EXPECT_TRUE(none == CLSID{});
  // Zeroed so that a value from an earlier load cannot pass for the result of this lookup.
  gp::EncoderClsidJpeg = CLSID{};
  gp::InitImageEncoders();
  EXPECT_TRUE(gp::EncoderClsidJpeg == EncoderClsidJPEG);
  EXPECT_TRUE(gp::EncoderClsidGif == EncoderClsidGIF);
  gp::UnloadGdiPlus();
  CLSID unusable{};
  EXPECT_EQ(gp::FindEncoderClsid(u"image/png", unusable), GenericError);
  EXPECT_TRUE(unusable == CLSID{});
  // A type without an encoder is an error once the library is needed.
  ASSERT_TRUE(gp::EnsureGdiPlus(false));
  // Kept to compare with the value found after the library has failed and come back.
  const CLSID gif = gp::EncoderClsidGif;
  qvDynLib::SetEntryPointAbsent("GdipGetImageEncoders", true);
  gp::UnloadGdiPlus();
  EXPECT_FALSE(gp::EnsureGdiPlus(false));
  // Cleared while the library is unusable, so that the last check can only pass if
  // InitImageEncoders really fills it again.
  gp::EncoderClsidGif = CLSID{};
  EXPECT_THROW(gp::InitImageEncoders(), EzqGdipException);
  qvDynLib::SetEntryPointAbsent("GdipGetImageEncoders", false);
  EXPECT_TRUE(gp::EnsureGdiPlus(false));
  gp::InitImageEncoders();
  EXPECT_TRUE(gp::EncoderClsidGif == gif);
}

// The block runs in a child process, so the unloaded library, the hidden entry and the dialog
// script do not reach the other tests. The script prints the box to stderr, where the pattern is
// matched; 8208 is 0x2010, MB_TASKMODAL with MB_ICONERROR. If EnsureGdiPlus returned instead of
// exiting with code 1, the test would fail.
TEST(zqGDIPlusAPIDeathTest, WithoutTheLibraryTheErrorBoxEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        gp::UnloadGdiPlus();
        qvDynLib::SetEntryPointAbsent("GdiplusStartup", true);
        qvShell::SetDialogScript([](const qvShell::TDialogRequest& r) {
          std::cerr << "box: " << StringToUTF8(r.Caption) << " flags " << r.Flags << " text "
                    << StringToUTF8(r.Text.substr(0, 36)) << std::endl;
          return qvShell::Answer(IDOK);
        });
        gp::EnsureGdiPlus(true);
        std::cerr << "still running" << std::endl;
      },
      ::testing::ExitedWithCode(1), "box: Application Error flags 8208 text This application requires the Micros");
}

TEST_F(zqGDIPlus, PartsAreSampledInsideTheSourceAndAlphaIsPremultiplied) {
  TRGBColors bits(16 * 16, kBlue);
  // Paints the last column and the last row red around a 15 x 15 blue field, so any sampling that
  // reaches the far edge shows up as red.
  for (int i = 0; i < 16; ++i) bits[size_t(i) * 16 + 15] = bits[15 * 16 + size_t(i)] = kRed;
  TzqGPImage image(16, 16, bits, true);
  auto reds = [](const std::vector<uint32_t>& px) {
    return std::count_if(px.begin(), px.end(), [](uint32_t p) { return ((p >> 16) & 0xFF) > 0; });
  };
  TTarget enlarged(32, 32);
  zqGDIPlusClasses::DrawImagePartWithAlpha(enlarged.Graphics, {0, 0, 32, 32}, {0, 0, 16, 16}, &image, 255);
  EXPECT_EQ(reds(enlarged.Pixels()), 0);  // the 15 x 15 part
  // At its own size the part is copied whole, red edge included, and pixel for pixel.
  TTarget same(16, 16);
  zqGDIPlusClasses::DrawImagePartWithAlpha(same.Graphics, {0, 0, 16, 16}, {0, 0, 16, 16}, &image, 255);
  EXPECT_EQ(same.Pixels(), std::vector<uint32_t>(bits.begin(), bits.end()));

  // Opaque red at alpha 128 becomes alpha 0x80 and, premultiplied, red 0x80. The second pixel lies
  // outside the rectangle and stays 0.
  TzqGPImage red(1, 1, {kRed}, true);
  TTarget half(2, 1);
  zqGDIPlusClasses::DrawImagePartWithAlpha(half.Graphics, {0, 0, 1, 1}, {0, 0, 1, 1}, &red, 128);
  EXPECT_EQ(half.Pixels(), (std::vector<uint32_t>{0x80800000, 0}));
  // Empty rectangles draw nothing.
  zqGDIPlusClasses::DrawImagePartWithAlpha(half.Graphics, {1, 0, 1, 1}, {0, 0, 1, 1}, &red, 255);
  EXPECT_EQ(half.Pixels()[1], 0u);
}

TEST_F(zqGDIPlus, TilesRepeatFromTheTopLeftAndAreCutAtTheFarEdge) {
  TRGBColors bits(10 * 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) bits[size_t(y) * 10 + size_t(x)] = x < 5 ? kRed : kBlue;
  TzqGPImage image(10, 10, bits, true);
  // 25 columns hold two whole tiles and half of a third, so the row has to end after the red half.
  TTarget target(25, 10);
  zqGDIPlusClasses::DrawImageTiled(target.Graphics, {0, 0, 25, 10}, {0, 0, 10, 10}, &image, 128);
  const std::vector<uint32_t> px = target.Pixels();
  // Turns row 5 into letters; a pixel blended at a seam matches neither colour and appears as a
  // question mark.
  std::string row;
  for (int x = 0; x < 25; ++x)
    row += px[5 * 25 + size_t(x)] == 0x80800000 ? 'r' : px[5 * 25 + size_t(x)] == 0x80000080 ? 'b' : '?';
  EXPECT_EQ(row, "rrrrrbbbbbrrrrrbbbbbrrrrr");

  TTarget opaque(25, 10);  // through a texture
  zqGDIPlusClasses::DrawImageTiled(opaque.Graphics, {0, 0, 25, 10}, {0, 0, 10, 10}, &image, 255);
  // Column 24 is column 4 of its tile, in the red half; column 19 is column 9, in the blue half.
  EXPECT_EQ(opaque.Pixels()[24], kRed);
  EXPECT_EQ(opaque.Pixels()[19], kBlue);
}

TEST_F(zqGDIPlus, RoundRectRadiiAreKeptToAThirdOfTheSize) {
  // Draws a filled shape without an outline and returns its pixels. The canvas is declared after
  // the target, so it is destroyed first and frees the graphics while the bitmap still exists.
  auto draw = [](int rx, int ry) {
    TTarget t(30, 12);
    TzqGPCanvas canvas(t.Graphics);
    canvas.RoundRect({0, 0, 30, 12}, clNone, clRed, rx, ry);
    std::vector<uint32_t> px = t.Pixels();
    canvas.Rectangle({0, 0, 1, 1}, clNone, clNone);  // neither part drawn
    EXPECT_EQ(t.Pixels(), px);
    t.Graphics = nullptr;  // the canvas frees it
    return px;
  };
  // A third of 30 x 12 is 10 and 4, so radii of 100 must draw the same as 10 and 4. Radii of 5 and
  // 2 are under the limit and must look different, which proves that the radii have an effect at
  // all.
  const std::vector<uint32_t> clamped = draw(100, 100);
  EXPECT_EQ(clamped, draw(10, 4));
  EXPECT_NE(clamped, draw(5, 2));
  EXPECT_EQ(clamped[6 * 30 + 15], kRed);
  EXPECT_EQ(clamped[0], 0u);
}

// Runs ImageMagick on a file and returns what it printed; empty without it.
std::string Convert(const std::string& AFile) {
  const std::string out = AFile + ".txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes to a file beside the input, and its error output is dropped.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Held in strings because argv needs writable char pointers that stay valid during the spawn.
  std::string a0 = "convert", a1 = AFile, a2 = "txt:-";
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  pid_t pid;
  const int spawned = posix_spawnp(&pid, "convert", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::string();
  int status = 0;
  // Waiting for the child to end guarantees that the output file is complete before it is read. A
  // tool that fails gives an empty result, just like one that cannot be started.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
  return qvTest::ReadFile(out);
}

TEST_F(zqGDIPlus, SavedPngReadsBackInImageMagickAndHere) {
  qvTest::TTempDir dir;
  const std::string file = (dir.Path() / "saved.png").string();
  TzqPNGImage image(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080}, true);
  image.SaveToFile(UTF8ToString(file));
  const std::string text = Convert(file);
  // The skip leaves the test here, so without the tool the read-back below is not run either.
  if (text.empty()) GTEST_SKIP() << "ImageMagick is not installed";
  // The patterns stop before the closing bracket, so they match whether or not an alpha value
  // follows the three colours.
  for (const char* line :
       {"0,0: (255,0,0", "1,0: (0,255,0", "2,0: (0,0,255", "0,1: (255,255,255", "1,1: (0,0,0", "2,1: (128,128,128"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  TzqPNGImage back;
  back.LoadFromFile(UTF8ToString(file));
  EXPECT_EQ(back.ImageDataFormat(), zqImagePng);
  EXPECT_TRUE(back.Compare(&image));
  // The image was created with alpha allowed, but its six pixels are all opaque; the answer
  // depends on the pixels, not on the flag.
  EXPECT_FALSE(back.IsAlphaUsed());
}

TEST_F(zqGDIPlus, ImagesCompareCloneAndKeepTheirSize) {
  TzqGPImage empty1, empty2;
  EXPECT_TRUE(empty1.Compare(&empty2));
  EXPECT_TRUE(empty1.Empty());
  TzqGPImage image(2, 2, {1, 2, 3, 4}, false);
  // Setting a size on a loaded image is ignored, so the picture keeps its 2 x 2 pixels.
  image.SetWidth(7);
  image.SetHeight(9);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_FALSE(image.Compare(&empty1));
  std::unique_ptr<TzqGPImage> copy(image.Clone());
  EXPECT_TRUE(copy->Compare(&image));
  // Differs from the first image in the last pixel only, so Compare has to look beyond the size.
  TzqGPImage other(2, 2, {1, 2, 3, 5}, false);
  EXPECT_FALSE(other.Compare(&image));
  TzqGPImage alpha(1, 1, {0x80800000}, true);
  EXPECT_TRUE(alpha.IsAlphaUsed());
  int changes = 0;
  image.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  image.Clear();
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(qvTest::MessageOf<EzqException>([&] {
              TMemoryStream s;
              other.SaveToStreamByCodec(&s, zqImageUnknown);
            }),
            "zqGetImageEncoder fails");

  // A bitmap in, a bitmap out.
  TcxBitmap32 bitmap(2, 1);
  // Pixels go in through a bitmap and come out through another, and must survive both conversions
  // unchanged.
  bitmap.SetBitmapColors({0xFF102030, 0xFF405060});
  TzqGPImage fromBitmap(&bitmap);
  std::unique_ptr<TBitmap> out(fromBitmap.GetAsBitmap());
  TRGBColors px;
  zqCore::ReadBitmapPixels(out->Handle(), px, false);
  EXPECT_EQ(px, (TRGBColors{0xFF102030, 0xFF405060}));
}

// The overlay goes over a copy at its alpha; the image itself is kept.
TEST_F(zqGDIPlus, CompositionDrawsTheOverlayOverACopy) {
  TzqGPImage base(2, 1, {kRed, 0}, true);
  TzqGPImage overlay(2, 1, {kBlue, kBlue}, true);
  std::unique_ptr<TzqGPImage> made(base.MakeComposition(&overlay, 128));
  TRGBColors px;
  made->GetBitmapBits(px);
  ASSERT_EQ(px.size(), 2u);
  EXPECT_EQ(px[0] >> 24, 0xFFu);
  // Blue at alpha 128 leaves 255 - 128 = 127 of the red; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(int((px[0] >> 16) & 0xFF), 127, 1);  // red shows through half
  EXPECT_NEAR(int(px[0] & 0xFF), 128, 1);
  EXPECT_NEAR(int(px[1] >> 24), 128, 1);  // over nothing, half blue
  EXPECT_EQ((px[1] >> 16) & 0xFF, 0u);
  TRGBColors kept;
  base.GetBitmapBits(kept);
  EXPECT_EQ(kept, (TRGBColors{kRed, 0}));
}

// Angles turn counter-clockwise from three o'clock, as the system's own pies.
TEST_F(zqGDIPlus, PiesTurnCounterClockwise) {
  TTarget t(20, 20);
  TzqGPCanvas canvas(t.Graphics);
  canvas.Pie({0, 0, 20, 20}, 0, 90, clNone, clRed);
  const std::vector<uint32_t> px = t.Pixels();
  // Row 5, column 15 of a 20 x 20 target with the top row first: a quarter from 0 to 90 degrees
  // has to fill the upper right only.
  EXPECT_EQ(px[5 * 20 + 15], kRed);  // upper right
  EXPECT_EQ(px[15 * 20 + 15], 0u);   // lower right
  EXPECT_EQ(px[5 * 20 + 5], 0u);     // upper left
  t.Graphics = nullptr;              // the canvas frees it
}

// A new picture set quietly (from a bitmap) answers for its own alpha, not
// for the picture it replaced.
TEST_F(zqGDIPlus, AlphaUseFollowsAPictureSetFromABitmap) {
  TzqGPImage image(1, 1, {0x80800000}, true);
  // Also asks for the alpha use before the picture is replaced, so an answer remembered from the
  // old picture would be caught below.
  ASSERT_TRUE(image.IsAlphaUsed());
  int changes = 0;
  image.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  TcxBitmap32 opaque(1, 1);
  opaque.SetBitmapColors({0xFF102030});
  image.Assign(&opaque);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(image.IsAlphaUsed());
  EXPECT_FALSE(image.Transparent());
  TcxBitmap32 seeThrough(1, 1);
  seeThrough.SetBitmapColors({0x40102030});
  image.SetBitmap(&seeThrough);
  EXPECT_TRUE(image.IsAlphaUsed());
}

// Made from a stream an image is new, as one made from pixels; loading a
// stream into an image is a change.
TEST_F(zqGDIPlus, AnImageMadeFromAStreamIsNotModified) {
  TzqPNGImage source(2, 1, {kRed, kBlue}, true);
  TMemoryStream png;
  source.SaveToStream(&png);
  // Saving leaves the stream at its end, so it is rewound before reading, and again after the
  // constructor has read it.
  png.SetPosition(0);
  TzqGPImage made(&png);
  EXPECT_EQ(made.Width(), 2);
  EXPECT_FALSE(made.Modified());
  TzqGPImage loaded;
  int changes = 0;
  loaded.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  png.SetPosition(0);
  loaded.LoadFromStream(&png);
  EXPECT_TRUE(loaded.Compare(&made));
  EXPECT_EQ(changes, 1);
}

// Another program pasting the picture takes the clipboard's PNG: the
// picture as it shows on white, its transparent parts white, not black.
TEST_F(zqGDIPlus, ClipboardBitmapIsDrawnOntoWhite) {
  TzqPNGImage image(4, 1, {0x00000000, 0x00FFFFFF, 0x80800000, 0xFFFF0000}, true);
  Clipboard()->Assign(&image);
  std::vector<uint8_t> png;
  // Takes the PNG from the driver, as another program would, rather than through the Clipboard
  // object that put it there.
  ASSERT_TRUE(qvWm::Driver().GetClipboard("image/png", png));
  Integer w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(qvGdi::DecodePngPixels(png.data(), png.size(), w, h, px));
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 1);
  // The source pixels are premultiplied: 0x80800000 lets 0x7F of the white through, giving red
  // 0x80 + 0x7F = 0xFF and green and blue 0x7F. 0x00FFFFFF checks that colour left behind zero
  // alpha still comes out white.
  const uint32_t expected[] = {0xFFFFFF, 0xFFFFFF, 0xFF7F7F, 0xFF0000};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(px[size_t(x)] & 0xFFFFFF, expected[x]) << std::hex << px[size_t(x)] << " " << x;
  // The picture itself, alpha and all, goes in the program's own format.
  TPicture back;
  back.Assign(Clipboard());
  ASSERT_NE(back.Graphic(), nullptr);
  EXPECT_EQ(back.Graphic()->Width(), 4);
  Clipboard()->Clear();
}

TEST_F(zqGDIPlus, AClipboardBitmapLoadsAsThePicturesPixels) {
  TBitmap source;
  source.SetSize(2, 1);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(TRect{0, 0, 1, 1});
  source.Canvas()->Brush()->SetColor(clBlue);
  source.Canvas()->FillRect(TRect{1, 0, 2, 1});
  // What a bitmap puts on the clipboard: its own copy, selected in no DC.
  Word format = 0;
  uintptr_t data = 0;
  HPALETTE palette = nullptr;
  source.SaveToClipboardFormat(format, data, palette);
  ASSERT_EQ(Word(CF_BITMAP), format);
  // The handle belongs to the test, not to the image that loads from it, and is deleted on every
  // way out, including a failed assertion.
  auto release = ScopeExit([&] { DeleteObject(reinterpret_cast<HBITMAP>(data)); });
  TzqGPImage image;
  image.LoadFromClipboardFormat(format, data, palette);
  ASSERT_EQ(2, image.Width());
  ASSERT_EQ(1, image.Height());
  TRGBColors px;
  image.GetBitmapBits(px);
  ASSERT_EQ(2u, px.size());
  EXPECT_EQ(0xFFFF0000u, uint32_t(px[0])) << std::hex << px[0];
  EXPECT_EQ(0xFF0000FFu, uint32_t(px[1])) << std::hex << px[1];
  // A format that is not a bitmap leaves the picture as it was.
  image.LoadFromClipboardFormat(CF_TEXT, data, nullptr);
  EXPECT_EQ(2, image.Width());
}

TEST_F(zqGDIPlus, PaintCanvasNestsAndFillsThroughTheDC) {
  TcxBitmap32 target(4, 2, true);
  HDC dc = target.Canvas()->Handle();
  zqGDIPlusClasses::FillRectWithAlpha(dc, {0, 0, 2, 2}, clRed, 255);
  TzqGPPaintCanvas* shared = zqGDIPlusClasses::GetSharedPaintCanvas();
  shared->BeginPaint(dc, {0, 0, 4, 2});
  GpGraphics* outer = shared->Handle();
  // Filling while the shared canvas is already painting must leave the outer graphics in place and
  // the count at 1, or the EndPaint below would not match its BeginPaint. Equal start and end
  // colours make the gradient a plain blue that can be compared exactly.
  zqGDIPlusClasses::FillRectWithGradient(dc, {2, 0, 4, 2}, clBlue, 255, clBlue, 255, LinearGradientModeVertical);
  EXPECT_EQ(shared->Handle(), outer);
  EXPECT_EQ(shared->Counter(), 1);
  shared->EndPaint();
  EXPECT_EQ(shared->Counter(), 0);
  TRGBColors px;
  zqCore::ReadBitmapPixels(target.Handle(), px, true);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[3] & 0xFFFFFF, 0x0000FFu);
}

// A device that takes no alpha output is drawn through an off-screen copy
// of the target part: what lies under the drawing shows through it, and
// nothing outside the part is touched.
TEST_F(zqGDIPlus, AShallowDeviceIsDrawnThroughAnOffscreenCopy) {
  // Brings the depth back even when an assertion leaves early; the explicit reset further down
  // comes sooner so that the pixels are read at the normal depth.
  auto restore = ScopeExit([] { qvGdi::SetScreenBitsPerPixel(0); });
  TcxBitmap32 target(6, 3, true);
  HDC dc = target.Canvas()->Handle();
  zqGDIPlusClasses::FillRectWithAlpha(dc, {0, 0, 6, 3}, clBlue, 255);
  qvGdi::SetScreenBitsPerPixel(16);
  // Covers columns 2 to 4 of rows 1 and 2, six pixels in all; the other twelve must stay exactly
  // blue.
  zqGDIPlusClasses::FillRectWithAlpha(dc, {2, 1, 5, 3}, clRed, 128);
  TzqGPPaintCanvas* shared = zqGDIPlusClasses::GetSharedPaintCanvas();
  EXPECT_EQ(shared->Counter(), 0);
  qvGdi::SetScreenBitsPerPixel(0);
  TRGBColors px;
  zqCore::ReadBitmapPixels(target.Handle(), px, true);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const uint32_t p = px[size_t(y) * 6 + size_t(x)] & 0xFFFFFF;
      if (x >= 2 && x < 5 && y >= 1) {
        EXPECT_NEAR(int(p >> 16), 128, 2);  // red over blue, half each
        EXPECT_NEAR(int(p & 0xFF), 127, 2);
      } else {
        EXPECT_EQ(p, 0x0000FFu);
      }
    }
}

TEST(zqGDIPlusUnit, PicturesLoadPngThroughItOnlyWithTheLibrary) {
  qvTest::TTempDir dir;
  const String file = dir.File("p.png");
  {
    TPngImage png;
    png.SetSize(2, 2);
    png.SaveToFile(file);
  }
  // Taken before the unit is registered, as the class expected when the library is unusable and
  // again after the unit is finalised.
  const TGraphicClass framework = TPicture::FileFormatClass(u"png");
  for (bool available : {true, false}) {
    // Unloaded in each round so that hiding or showing GdipFree takes effect at the next load.
    gp::UnloadGdiPlus();
    qvDynLib::SetEntryPointAbsent("GdipFree", !available);
    // Empties the list so that InitializeUnits runs just the unit registered on the next line.
    qvUnits::Clear();
    zqGDIPlusClasses::RegisterUnit();
    InitializeUnits();
    TPicture picture;
    picture.LoadFromFile(file);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassType(), available ? TzqPNGImage::StaticClass() : framework) << available;
    EXPECT_EQ(picture.Width(), 2);
    FinalizeUnits();
    // Finalising the unit must hand the png extension back to the framework's class, whichever
    // class was in use during the round.
    EXPECT_EQ(TPicture::FileFormatClass(u"png"), framework);
    qvUnits::Clear();
  }
  // The last round leaves the entry hidden; without this line later tests could not load the
  // library.
  qvDynLib::SetEntryPointAbsent("GdipFree", false);
}

}  // namespace
