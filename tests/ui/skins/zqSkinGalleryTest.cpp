// A picture of each skin as a user meets it: a form drawn by the skin
// painter and the skin's elements, active with its menu open above an
// inactive one, with every kind of control in its states. The pictures are
// saved as skin-gallery-<skin>.png; the test checks a few pixels of each
// against the palette the skin was drawn from.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../platform/GdiTestUtil.h"
#include "../../support/SkinArt.h"
#include "BuiltInSkinsTest.h"
#include "SkinGallery.h"
#include "core/Utf.h"

namespace {

class TSkinGalleryTest : public TBuiltInSkinsTest {};

// The root-mean-square difference of two pictures of the same size, on a
// 0-1 scale over the three channels.
double GalleryDistance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // Whole numbers over plain pointers: it runs over every pixel of every
  // pair of the skins' pictures, in a test built without optimisation.
  uint64_t sum = 0;
  const uint32_t* pa = a.data();
  const uint32_t* pb = b.data();
  for (size_t i = 0, n = a.size(); i < n; ++i) {
    const uint32_t x = pa[i], y = pb[i];
    const int d0 = int(x & 0xFF) - int(y & 0xFF);
    const int d1 = int(x >> 8 & 0xFF) - int(y >> 8 & 0xFF);
    const int d2 = int(x >> 16 & 0xFF) - int(y >> 16 & 0xFF);
    sum += uint64_t(d0 * d0 + d1 * d1 + d2 * d2);
  }
  return std::sqrt(double(sum) / (255.0 * 255.0) / double(a.size() * 3));
}

}  // namespace

TEST_F(TSkinGalleryTest, EverySkinIsPicturedWithItsControlsInTheirStates) {
  int skins = 0;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> pictures;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    auto* painter = dynamic_cast<TzqSkinLookAndFeelPainter*>(
        cxLookAndFeelPainters::PaintersManager()->GetPainter(UTF8ToString(name)));
    ASSERT_NE(nullptr, painter);
    const qvTest::TSkinArt art(name);
    TCanvasFixtureLite fx(540, 560);
    fx.Cx.FillRect(TRect{0, 0, 540, 560}, TColor(0x6E6A64));
    TGallery g(painter, fx);

    g.Draw();
    const TRect c = g.Client;
    fx.Surface.SavePng("skin-gallery-" + name + ".png");

    // A few pixels from the palette: the content, the active and inactive
    // captions' faces and the pressed menu entry.
    auto pixel = [&](int x, int y) { return fx.Surface.Raw(x, y) & 0xFFFFFF; };
    EXPECT_EQ(art.Role("window"), pixel(c.Right - 12, c.Top + 120)) << "the form's content";
    // (The caption's lowest row, under its picture.)
    EXPECT_EQ(art.Face("Form/FormCaption", esActive), pixel(300, 56 + 25));
    EXPECT_EQ(art.Face("Form/FormCaption", esActiveDisabled), pixel(300, 8 + 25));
    EXPECT_NE(art.Face("Form/FormCaption", esActive), art.Face("Form/FormCaption", esActiveDisabled));
    EXPECT_EQ(art.Face("Bars/MainMenuLinkSelected", esPressed), pixel(g.FileItem.Left + 3, g.FileItem.Bottom - 4));
    EXPECT_EQ(art.Face("Bars/Bar"), pixel(g.ToolBar.Right - 20, g.ToolBar.Bottom - 6));
    pictures.emplace_back(name, fx.Surface.Pixels().Px);
    ++skins;
  }
  EXPECT_EQ(32, skins);

  // No two skins look alike: every pair of pictures differs by at least
  // 0.05; the closest pairs are listed.
  std::vector<std::pair<double, std::string>> pairs;
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      const double d = GalleryDistance(pictures[i].second, pictures[j].second);
      const std::string what = pictures[i].first + " / " + pictures[j].first;
      EXPECT_GE(d, 0.05) << what;
      pairs.emplace_back(d, what);
    }
  std::sort(pairs.begin(), pairs.end());
  for (size_t i = 0; i < std::min<size_t>(40, pairs.size()); ++i)
    std::printf("%.3f  %s\n", pairs[i].first, pairs[i].second.c_str());
}

namespace {

bool GalleryNear(uint32_t a, uint32_t b, int ATolerance = 8) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > ATolerance) return false;
  return true;
}

}  // namespace

// The parts that were drawn cut or half: the customize mark clears the
// toolbar's bottom edge, a group box's caption is a closed box the frame's
// line runs into, the selected tab opens into its page without a seam; and
// the skins named for a look show it in their pictures.
TEST_F(TSkinGalleryTest, PartsAreDrawnWholeAndLooksShow) {
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    auto* painter = dynamic_cast<TzqSkinLookAndFeelPainter*>(
        cxLookAndFeelPainters::PaintersManager()->GetPainter(UTF8ToString(name)));
    ASSERT_NE(nullptr, painter);
    const qvTest::TSkinArt art(name);
    TCanvasFixtureLite fx(540, 200);
    const uint32_t window = art.Role("window");
    fx.Cx.FillRect(TRect{0, 0, 540, 200}, TColor(qvTest::TSkinArt::Gdi(window)));
    TGallery g(painter, fx);
    g.Bars(TRect{0, 0, 540, 52});
    g.GroupBox(TRect{10, 60, 200, 120});
    g.Tabs(TRect{220, 60, 460, 130});
    g.Buttons(10, 150);
    const TTestPixels shot = fx.Surface.Pixels();
    auto pixel = [&](int x, int y) { return shot.Raw(x, y) & 0xFFFFFF; };

    // The mark in the ink of the customize button, whole and two pixels or
    // more above the toolbar's last row.
    const uint32_t ink = art.Ink("Bars/BarCustomize");
    int marks = 0, lowest = 0;
    for (int y = g.ToolBar.Top; y < g.ToolBar.Bottom; ++y)
      for (int x = g.ToolBar.Right - 8; x < g.ToolBar.Right; ++x)
        if (GalleryNear(pixel(x, y), ink, 4)) {
          ++marks;
          lowest = std::max(lowest, y);
        }
    EXPECT_GE(marks, 14) << "the customize mark";
    EXPECT_LE(lowest, g.ToolBar.Bottom - 4) << "the customize mark sits on the toolbar's edge";

    // The group box caption (at 18, 60, 72 x 17) has its left and top
    // edges; the frame's line (at y 68) stops at it.
    const uint32_t edge = art.Edge("Common/GroupPanelCaptionTop");
    EXPECT_TRUE(GalleryNear(pixel(18, 68), edge)) << "the caption's left edge";
    EXPECT_TRUE(GalleryNear(pixel(54, 60), edge)) << "the caption's top edge";
    EXPECT_NE(pixel(14, 68), pixel(22, 68)) << "the frame's line runs on inside the caption";

    // The selected tab (220..294) over the page's top edge (y 82): its
    // face meets the page's inside, its sides run down to the edge.
    for (int y = 80; y <= 82; ++y)
      for (int x = 223; x < 291; ++x)
        EXPECT_EQ(pixel(x, 90), pixel(x, y)) << "a seam under the selected tab at " << x << ", " << y;
    EXPECT_NE(pixel(400, 90), pixel(400, 82)) << "the page's top edge beside the tabs";
    EXPECT_EQ(pixel(220, 75), pixel(220, 82)) << "the tab's side down to the page";

    // The look beyond the hue, where the skin has one.
    const std::string texture = art.Look("texture"), gloss = art.Look("gloss");
    if (texture != "none") {
      // The picture over the caption: a row of a plain caption is one colour.
      TCanvasFixtureLite cap(300, 40);
      TGallery c(painter, cap);
      c.Form(TRect{0, 0, 300, 40}, true, u"");
      // The picture either changes along a row or bends a column's
      // gradient (a plain caption's column is smooth).
      const TTestPixels capShot = cap.Surface.Pixels();
      auto at = [&](int x, int y) { return capShot.Raw(x, y) & 0xFFFFFF; };
      int varied = 0;
      for (int y = 3; y < 23; ++y)
        for (int x = 40; x < 180; ++x) {
          varied += at(x, y) != at(40, y);
          for (int shift : {0, 8, 16}) {
            const int bend = int(at(x, y - 1) >> shift & 0xFF) - 2 * int(at(x, y) >> shift & 0xFF) +
                             int(at(x, y + 1) >> shift & 0xFF);
            if (std::abs(bend) > 8) {
              ++varied;
              break;
            }
          }
        }
      EXPECT_GT(varied, 20) << "the " << texture << " over the caption";
    }
    if (gloss == "glass") {
      // A hard line halfway down the face of a button.
      int step = 0;
      for (int y = 152; y < 172; ++y) {
        const uint32_t a = pixel(48, y), b = pixel(48, y + 1);
        for (int shift : {0, 8, 16}) step = std::max(step, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
      }
      EXPECT_GE(step, 12) << "the glass line on a button";
    }
    // A round button's corner is more the window's than its side's, a
    // square one's is its side's.
    auto distance = [](uint32_t a, uint32_t b) {
      int d = 0;
      for (int shift : {0, 8, 16}) d += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
      return d;
    };
    const uint32_t corner = pixel(10, 150), side = pixel(10, 162);
    if (std::stoi(art.Look("radius")) >= 2) {
      EXPECT_LT(distance(corner, window), distance(corner, side)) << "a round button's corner";
    }
    if (std::stoi(art.Look("radius")) == 0) {
      EXPECT_EQ(side, corner) << "a square button's corner";
    }
  }
  // The skins whose names promise a look have one beyond their hue.
  for (const char* name :
       {"GlassOceans", "Seven", "Xmas2008Blue", "Valentine", "Pumpkin", "Stardust", "McSkin", "iMaginary"}) {
    const qvTest::TSkinArt art(name);
    EXPECT_TRUE(art.Look("texture") != "none" || art.Look("gloss") == "glass" || art.Look("gloss") == "metal") << name;
  }
}

namespace {

// The hue family of a caption colour (0xRRGGBB): "grey" where it has little
// colour, else one of twelve 30-degree sectors of the hue circle.
std::string GalleryHueFamily(uint32_t ARgb) {
  const int r = int(ARgb >> 16 & 0xFF), g = int(ARgb >> 8 & 0xFF), b = int(ARgb & 0xFF);
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi - lo < 24) return "grey";
  double h = hi == r   ? double(g - b) / (hi - lo)
             : hi == g ? 2.0 + double(b - r) / (hi - lo)
                       : 4.0 + double(r - g) / (hi - lo);
  h = std::fmod(h * 60.0 + 360.0, 360.0);
  return "hue" + std::to_string(int((h + 15.0) / 30.0) % 12);
}

}  // namespace

// Every two skins differ in at least two of: the hue family of the caption,
// the corner radius, the gloss, the caption picture and the weight of the
// window frame; and the frame's weight shows on the window's side.
TEST_F(TSkinGalleryTest, EveryTwoSkinsDifferInTwoLooks) {
  struct TLooks {
    std::string Name;
    std::vector<std::string> Features;
  };
  std::vector<TLooks> skins;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    const qvTest::TSkinArt art(name);
    skins.push_back({name,
                     {GalleryHueFamily(art.Role("caption")), art.Look("radius"), art.Look("gloss"), art.Look("texture"),
                      art.Look("frame")}});
    const int weight = std::stoi(art.Look("frame"));
    ASSERT_GE(weight, 1);
    auto* painter = dynamic_cast<TzqSkinLookAndFeelPainter*>(
        cxLookAndFeelPainters::PaintersManager()->GetPainter(UTF8ToString(name)));
    ASSERT_NE(nullptr, painter);
    TCanvasFixtureLite fx(120, 80);
    fx.Cx.FillRect(TRect{0, 0, 120, 80}, TColor(0x6E6A64));
    TGallery g(painter, fx);
    g.Form(TRect{0, 0, 120, 80}, true, u"");
    std::vector<uint32_t> bits(size_t(120 * 80));
    GetBitmapBits(fx.Surface.Bitmap, LONG(bits.size() * 4), bits.data());
    const uint32_t edge = art.Edge("Form/FormFrameLeft", esActive);
    int line = 0;
    while (line < 8 && (bits[size_t(50 * 120 + line)] & 0xFFFFFF) == edge) ++line;
    EXPECT_EQ(weight, line) << "the frame's outer line";
  }
  for (size_t i = 0; i < skins.size(); ++i)
    for (size_t j = i + 1; j < skins.size(); ++j) {
      int differ = 0;
      for (size_t f = 0; f < skins[i].Features.size(); ++f) differ += skins[i].Features[f] != skins[j].Features[f];
      EXPECT_GE(differ, 2) << skins[i].Name << " / " << skins[j].Name;
    }
}
