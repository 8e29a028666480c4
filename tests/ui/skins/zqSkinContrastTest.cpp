// Every text colour of every built-in skin (and the default user skin) is
// readable on the fill it is drawn on: the table is computed from the skins
// as loaded, the fills taken from their textures.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

#include "../../support/SkinArt.h"
#include "BuiltInSkinsTest.h"
#include "SkinGallery.h"
#include "SkinsCoreTestUtil.h"
#include "core/Utf.h"

namespace {

class TSkinContrastTest : public TSkinsCoreTest {};

double ContrastLuminance(uint32_t ARgb) {
  auto lin = [](uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(ARgb >> 16 & 0xFF) + 0.7152 * lin(ARgb >> 8 & 0xFF) + 0.0722 * lin(ARgb & 0xFF);
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = ContrastLuminance(a), lb = ContrastLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ContrastRgb(TColor AColor) {
  const uint32_t c = uint32_t(AColor);
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// The flat fill of an element's frame: the middle of its lowest inside row.
std::optional<uint32_t> ContrastFill(TzqSkinElement* AElement, TzqSkinElementState AState) {
  if (!AElement) return std::nullopt;
  if (AElement->Image()->Empty()) {
    if (AElement->Color() == clDefault || AElement->Color() == clNone) return std::nullopt;
    return ContrastRgb(AElement->Color());
  }
  TzqSkinImage* image = AElement->Image();
  if (!((image->States() >> AState) & 1)) return std::nullopt;
  const TRect r = image->GetStateBounds(0, AState);
  const TRGBColors bits = SkinsCorePixels(image->Texture());
  const int x = r.Left + r.Width() / 2, y = r.Bottom - 1 - image->Margins()->Rect().Bottom;
  const uint32_t p = bits[size_t(y) * size_t(image->Texture()->Width()) + size_t(x)];
  if ((p >> 24) != 0xFF) return std::nullopt;
  return p & 0xFFFFFF;
}

TColor ContrastColorOf(TzqSkinPersistent* AOwner, const char16_t* AName) {
  auto* c = AOwner ? dynamic_cast<TzqSkinColor*>(AOwner->GetPropertyByName(AName)) : nullptr;
  return c ? c->Value() : clNone;
}

TColor ContrastSkinColor(TzqSkin& ASkin, const char16_t* AName) {
  TzqSkinColor* c = ASkin.GetColorByName(AName);
  return c ? c->Value() : clNone;
}

TzqSkinElement* ContrastElementOf(TzqSkin& ASkin, const char16_t* AGroup, const char16_t* AName) {
  TzqSkinControlGroup* g = ASkin.GetGroupByName(AGroup);
  return g ? g->GetElementByName(AName) : nullptr;
}

}  // namespace

TEST_F(TSkinContrastTest, EveryTextColourReadsOnItsFill) {
  std::printf("%-18s %10s %10s  %s\n", "skin", "min text", "min dim", "lowest pair");
  int pairs = 0;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    TzqSkin skin(name == "UserSkin" ? String(u"DefaultUserSkinData") : UTF8ToString(name), HInstance, true);
    const qvTest::TSkinArt art(name);
    double minText = 100, minDim = 100;
    std::string worst;
    auto check = [&](const std::string& what, TColor text, std::optional<uint32_t> fill, bool dimmed) {
      ASSERT_TRUE(fill.has_value()) << what << ": no fill";
      ASSERT_NE(text, clNone) << what << ": no text colour";
      const double ratio = ContrastRatio(ContrastRgb(text), *fill);
      EXPECT_GE(ratio, dimmed ? 3.0 : 4.5) << what;
      double& least = dimmed ? minDim : minText;
      if (ratio < least) {
        least = ratio;
        if (!dimmed) worst = what;
      }
      ++pairs;
    };
    // Each element's text colour on its own face, where it has one (not
    // glyphs, grips and separators, which are clear around their marks).
    for (Integer g = 0; g < skin.GroupCount(); ++g)
      for (Integer e = 0; e < skin.Groups(g)->Count(); ++e) {
        TzqSkinElement* element = skin.Groups(g)->Elements(e);
        if (element->Image()->Empty()) continue;
        TzqSkinElementState first = esNormal;
        for (int s = zqSkinElementStateCount - 1; s >= 0; --s)
          if ((element->Image()->States() >> s) & 1) first = TzqSkinElementState(s);
        const std::string what = StringToUTF8(skin.Groups(g)->Name() + u"/" + element->Name());
        if (art.Face(what, first) == qvTest::kSkinArtClear) continue;
        check(what, element->TextColor(), ContrastFill(element, first), false);
      }
    // The skin's named colours.
    check("content", ContrastSkinColor(skin, u"ContentTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"ContentColor")), false);
    check("odd rows", ContrastSkinColor(skin, u"ContentTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"ContentOddColor")), false);
    check("form content", ContrastSkinColor(skin, u"ContentTextColor"),
          ContrastFill(ContrastElementOf(skin, u"Form", u"FormContent"), esNormal), false);
    check("header", ContrastSkinColor(skin, u"HeaderBackgroundTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"HeaderBackgroundColor")), false);
    check("selection", ContrastSkinColor(skin, u"SelectionTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"SelectionColor")), false);
    // Editors.
    TzqSkinControlGroup* editors = skin.GetGroupByName(u"Editors");
    check("editor", ContrastColorOf(editors, u"TextColor"), ContrastRgb(ContrastColorOf(editors, u"BackgroundColor")),
          false);
    check("read-only editor", ContrastColorOf(editors, u"TextReadOnlyColor"),
          ContrastRgb(ContrastColorOf(editors, u"BackgroundReadOnlyColor")), false);
    check("hyperlink", ContrastColorOf(editors, u"HyperLinkTextColor"),
          ContrastRgb(ContrastColorOf(editors, u"BackgroundColor")), false);
    check("selected day", ContrastColorOf(editors, u"CalendarSelectedDayTextColor"),
          ContrastRgb(ContrastColorOf(editors, u"CalendarSelectedDayColor")), false);
    check("disabled editor", ContrastColorOf(editors, u"TextDisabledColor"),
          ContrastRgb(ContrastColorOf(editors, u"BackgroundDisabledColor")), true);
    // Disabled and inactive texts on the faces they are drawn on.
    check("disabled bar item", ContrastColorOf(skin.GetGroupByName(u"Bars"), u"DisabledTextColor"),
          ContrastFill(ContrastElementOf(skin, u"Bars", u"Bar"), esNormal), true);
    check("disabled button", ContrastColorOf(ContrastElementOf(skin, u"Common", u"Button"), u"DisabledText"),
          ContrastFill(ContrastElementOf(skin, u"Common", u"Button"), esDisabled), true);
    check("inactive caption", ContrastColorOf(skin.GetGroupByName(u"Form"), u"TextColorInactive"),
          ContrastFill(ContrastElementOf(skin, u"Form", u"FormCaption"), esActiveDisabled), false);
    TzqSkinElement* tabs = ContrastElementOf(skin, u"PageControl", u"TabHeader");
    TzqSkinElement* tab = ContrastElementOf(skin, u"PageControl", u"TabButtonHorz");
    check("tab", ContrastColorOf(tabs, u"TextColor"), ContrastFill(tab, esNormal), false);
    check("hot tab", ContrastColorOf(tabs, u"TextColorHot"), ContrastFill(tab, esHot), false);
    check("selected tab", ContrastColorOf(tabs, u"TextColorSelected"), ContrastFill(tab, esPressed), false);
    check("disabled tab", ContrastColorOf(tabs, u"TextColorDisabled"), ContrastFill(tab, esDisabled), true);
    std::printf("%-18s %10.2f %10.2f  %s\n", name.c_str(), minText, minDim, worst.c_str());
  }
  EXPECT_GT(pairs, 32 * 150);
}

namespace {

// A pixel of a texture laid over an opaque ground (both 0xRRGGBB; the pixel
// with its alpha).
uint32_t ContrastOver(uint32_t APixel, uint32_t AGround) {
  const uint32_t a = APixel >> 24;
  auto channel = [&](int shift) {
    return ((APixel >> shift & 0xFF) * a + (AGround >> shift & 0xFF) * (255 - a) + 127) / 255 << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// One frame of an element's texture, laid over a ground.
struct TContrastFrame {
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  uint32_t At(int x, int y) const { return Pixels[size_t(y * Width + x)]; }
  // The ratio of the pixel that differs most from AFill, AInset pixels in
  // from the frame's sides (inside a box's outline).
  double Most(uint32_t AFill, int AInset = 0) const {
    double best = 1;
    for (int y = AInset; y < Height - AInset; ++y)
      for (int x = AInset; x < Width - AInset; ++x) best = std::max(best, ContrastRatio(At(x, y), AFill));
    return best;
  }
};

std::optional<TContrastFrame> ContrastFrameOf(TzqSkinImage* AImage, Integer AIndex, TzqSkinElementState AState,
                                              uint32_t AGround) {
  if (AImage->Empty() || !((AImage->States() >> AState) & 1)) return std::nullopt;
  const TRect r = AImage->GetStateBounds(AIndex, AState);
  const TRGBColors bits = SkinsCorePixels(AImage->Texture());
  TContrastFrame f;
  f.Width = r.Width();
  f.Height = r.Height();
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      f.Pixels.push_back(ContrastOver(bits[size_t(y) * size_t(AImage->Texture()->Width()) + size_t(x)], AGround));
  return f;
}

// The least ratio met in each kind of state, over the skins.
struct TContrastLeast {
  std::map<std::string, std::pair<double, std::string>> Least;
  void Note(const std::string& AKind, double ARatio, const std::string& AWhat) {
    auto it = Least.find(AKind);
    if (it == Least.end() || ARatio < it->second.first) Least[AKind] = {ARatio, AWhat};
  }
};

}  // namespace

// Text on the faces of every state its element is drawn in (a button keeps
// one text colour when hot and pressed), and the marks, dots, arrows and
// outlines of check boxes, radio buttons, editor buttons and edit frames.
TEST_F(TSkinContrastTest, EveryStateOfEveryPartReads) {
  const TzqSkinElementState states[] = {esNormal, esHot, esPressed, esDisabled};
  const char* stateNames[] = {"normal", "hot", "pressed", "disabled"};
  TContrastLeast least;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    TzqSkin skin(name == "UserSkin" ? String(u"DefaultUserSkinData") : UTF8ToString(name), HInstance, true);
    const qvTest::TSkinArt art(name);
    const uint32_t window = art.Role("window");
    auto expect = [&](const std::string& kind, double ratio, double floor, const std::string& what) {
      EXPECT_GE(ratio, floor) << kind << ": " << what;
      least.Note(kind, ratio, name + " " + what);
    };
    // Text on buttons, headers and selected entries in each state; a
    // disabled button has its own text colour.
    for (Integer g = 0; g < skin.GroupCount(); ++g)
      for (Integer e = 0; e < skin.Groups(g)->Count(); ++e) {
        TzqSkinElement* element = skin.Groups(g)->Elements(e);
        const std::string what = StringToUTF8(skin.Groups(g)->Name() + u"/" + element->Name());
        const std::string kind = art.Element(what).Kind;
        if (kind != "button" && kind != "header" && kind != "select") continue;
        for (int s = 0; s < 3; ++s)
          if (auto fill = ContrastFill(element, states[s]))
            expect(std::string("text ") + stateNames[s], ContrastRatio(ContrastRgb(element->TextColor()), *fill), 4.5,
                   what);
      }
    TzqSkinElement* button = ContrastElementOf(skin, u"Common", u"Button");
    expect("text disabled",
           ContrastRatio(ContrastRgb(ContrastColorOf(button, u"DisabledText")), *ContrastFill(button, esDisabled)), 3.0,
           "Common/Button");
    expect("text selected",
           ContrastRatio(ContrastRgb(ContrastSkinColor(skin, u"SelectionTextColor")),
                         ContrastRgb(ContrastSkinColor(skin, u"SelectionColor"))),
           4.5, "selection");
    // Check boxes (empty, checked, mixed) and radio buttons (empty, checked):
    // the outline against the window around them, the mark against the box.
    for (const char16_t* part : {u"Checkbox", u"RadioButton"}) {
      TzqSkinElement* box = ContrastElementOf(skin, u"Editors", part);
      ASSERT_NE(nullptr, box);
      const std::string what = "Editors/" + StringToUTF8(part);
      for (int s = 0; s < 4; ++s) {
        const auto empty = ContrastFrameOf(box->Image(), 0, states[s], window);
        ASSERT_TRUE(empty.has_value()) << what;
        const uint32_t fill = empty->At(empty->Width / 2, empty->Height / 2);
        double outline = 1;
        for (int x = 0; x < empty->Width / 2; ++x)
          outline = std::max(outline, ContrastRatio(empty->At(x, empty->Height / 2), window));
        expect("outline", outline, 3.0, what + " " + stateNames[s]);
        // No band of light across the box: its inside keeps near its face.
        for (int y = 2; y < empty->Height - 2; ++y)
          EXPECT_LT(ContrastRatio(empty->At(empty->Width / 2, y), fill), 1.5)
              << what << " " << stateNames[s] << " row " << y;
        for (Integer i = 1; i < box->ImageCount(); ++i)
          expect("mark", ContrastFrameOf(box->Image(), i, states[s], window)->Most(fill, 2), 3.0,
                 what + " " + stateNames[s] + " " + std::to_string(i));
      }
      // A disabled box stands out from the window less than an enabled one,
      // and in a dark skin its face is the darker.
      const auto enabled = ContrastFrameOf(box->Image(), 0, esNormal, window);
      const auto disabled = ContrastFrameOf(box->Image(), 0, esDisabled, window);
      EXPECT_LT(disabled->Most(window), enabled->Most(window)) << what;
      if (art.Dark()) {
        EXPECT_LT(ContrastLuminance(disabled->At(6, 6)), ContrastLuminance(enabled->At(6, 6))) << what;
      }
    }
    // Edit frames against the editor inside and the window outside.
    const uint32_t border = ContrastRgb(ContrastSkinColor(skin, u"ContainerBorderColor"));
    expect("outline", ContrastRatio(border, window), 3.0, "edit frame on the window");
    expect("outline", ContrastRatio(border, ContrastRgb(ContrastSkinColor(skin, u"ContentColor"))), 3.0,
           "edit frame on the editor");
    // Arrows of the editor buttons and scroll buttons on their faces.
    TzqSkinElement* editorButton = ContrastElementOf(skin, u"Editors", u"EditorButton");
    for (const char16_t* glyph : {u"ComboButtonGlyph", u"SpinUpGlyph", u"SpinDownGlyph"}) {
      TzqSkinElement* arrow = ContrastElementOf(skin, u"Editors", glyph);
      ASSERT_NE(nullptr, arrow);
      for (int s = 0; s < 3; ++s) {
        const auto fill = ContrastFill(editorButton, states[s]);
        if (!fill) continue;
        const auto frame = ContrastFrameOf(arrow->Glyph(), 0, states[s], *fill);
        if (frame) expect("arrow", frame->Most(*fill), 3.0, StringToUTF8(glyph) + " " + stateNames[s]);
      }
    }
    TzqSkinElement* scroll = ContrastElementOf(skin, u"Common", u"ScrollButton");
    for (int s = 0; s < 3; ++s)
      for (Integer i = 0; i < scroll->ImageCount(); ++i) {
        const auto fill = ContrastFill(scroll, states[s]);
        expect("arrow", ContrastFrameOf(scroll->Image(), i, states[s], window)->Most(*fill), 3.0,
               std::string("Common/ScrollButton ") + stateNames[s]);
      }
  }
  std::printf("%-16s %6s  %s\n", "state", "least", "where");
  for (const auto& [kind, value] : least.Least)
    std::printf("%-16s %6.2f  %s\n", kind.c_str(), value.first, value.second.c_str());
}

namespace {

// Pictures drawn by the painters, as a user reads them.
class TSkinReadingTest : public TBuiltInSkinsTest {};

// A canvas's pixels (0xRRGGBB), read once.
struct TReadPicture {
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  TReadPicture(const TTestCanvas& ASurface, int AWidth, int AHeight)
      : Pixels(size_t(AWidth * AHeight)), Width(AWidth), Height(AHeight) {
    GetBitmapBits(ASurface.Bitmap, LONG(Pixels.size() * 4), Pixels.data());
  }
  uint32_t At(int x, int y) const { return Pixels[size_t(y * Width + x)] & 0xFFFFFF; }
};

// The least contrast of a text with the pixels under its glyphs: the ink is
// where the picture with the text differs from the bare one, each run of
// columns with ink is a glyph (or glyphs that touch), and every bare pixel in
// a glyph's box counts, so that the lightest and the darkest pixel under it
// are met. A text that left no ink reads as 1:1.
double ReadingLeast(const TReadPicture& AWith, const TReadPicture& ABare, const TRect& ABox, uint32_t AText) {
  const int left = std::max(0, ABox.Left), right = std::min(AWith.Width, ABox.Right);
  const int top = std::max(0, ABox.Top), bottom = std::min(AWith.Height, ABox.Bottom);
  double least = 100;
  bool inked = false;
  for (int x = left; x < right;) {
    int x1 = x, y0 = bottom, y1 = top - 1;
    for (; x1 < right; ++x1) {
      bool ink = false;
      for (int y = top; y < bottom; ++y)
        if (AWith.At(x1, y) != ABare.At(x1, y)) {
          ink = true;
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      if (!ink) break;
    }
    if (x1 == x) {
      ++x;
      continue;
    }
    inked = true;
    for (int gx = x; gx < x1; ++gx)
      for (int gy = y0; gy <= y1; ++gy) least = std::min(least, ContrastRatio(AText, ABare.At(gx, gy)));
    x = x1;
  }
  return inked ? least : 1.0;
}

// The strongest of a frame's two outermost pixels (at AX, AY, then one step
// inward by ADx) against the pixel just outside it.
double ReadingFrame(const TReadPicture& APicture, int AX, int AY, int ADx) {
  const uint32_t outside = APicture.At(AX - ADx, AY);
  return std::max(ContrastRatio(APicture.At(AX, AY), outside), ContrastRatio(APicture.At(AX + ADx, AY), outside));
}

// CIE L*a*b* of a pixel (sRGB, D65).
void ReadingLab(uint32_t ARgb, double& L, double& A, double& B) {
  auto lin = [](uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double r = lin(ARgb >> 16 & 0xFF), g = lin(ARgb >> 8 & 0xFF), b = lin(ARgb & 0xFF);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
               z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  L = 116 * f(y) - 16;
  A = 500 * (f(x) - f(y));
  B = 200 * (f(y) - f(z));
}

double ReadingDeltaE(uint32_t a, uint32_t b) {
  double l1, a1, b1, l2, a2, b2;
  ReadingLab(a, l1, a1, b1);
  ReadingLab(b, l2, a2, b2);
  return std::sqrt((l1 - l2) * (l1 - l2) + (a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2));
}

// The mean colour difference of two faces, pixel by pixel inside their
// frames, their bottoms aligned (a selected tab stands taller).
double ReadingFaces(const TReadPicture& APicture, const TRect& a, const TRect& b) {
  const int w = std::min(a.Width(), b.Width()) - 4, h = std::min(a.Height(), b.Height()) - 4;
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      sum += ReadingDeltaE(APicture.At(a.Left + 2 + x, a.Bottom - 2 - h + y),
                           APicture.At(b.Left + 2 + x, b.Bottom - 2 - h + y));
  return sum / double(w * h);
}

// A skin's gallery drawn with and without its texts.
struct TReadingGallery {
  static constexpr int kWidth = 540, kHeight = 560;
  TCanvasFixtureLite With{kWidth, kHeight}, Bare{kWidth, kHeight};
  std::vector<TGalleryLabel> Labels;
  std::map<std::string, TRect> Parts;
  TRect Client;
  explicit TReadingGallery(TzqSkinLookAndFeelPainter* APainter) {
    for (TCanvasFixtureLite* fx : {&With, &Bare}) {
      fx->Cx.FillRect(TRect{0, 0, kWidth, kHeight}, TColor(0x6E6A64));
      TGallery g(APainter, *fx);
      g.Bare = fx == &Bare;
      g.Draw();
      Labels = g.Labels;
      Parts = g.Parts;
      Client = g.Client;
    }
  }
};

TzqSkinLookAndFeelPainter* ReadingPainter(const std::string& AName) {
  return dynamic_cast<TzqSkinLookAndFeelPainter*>(
      cxLookAndFeelPainters::PaintersManager()->GetPainter(UTF8ToString(AName)));
}

}  // namespace

// Every text of the gallery against the lightest and the darkest pixel under
// each of its glyphs, in every state the gallery draws; the focus ring
// against the face it inverts; the frames of group boxes, tab pages, editors
// and progress troughs against the window around them.
TEST_F(TSkinReadingTest, TextsAndMarksReadOnThePixelsUnderThem) {
  TContrastLeast least;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    TzqSkinLookAndFeelPainter* painter = ReadingPainter(name);
    ASSERT_NE(nullptr, painter);
    const TReadingGallery gallery(painter);
    const TReadPicture with(gallery.With.Surface, gallery.kWidth, gallery.kHeight);
    const TReadPicture bare(gallery.Bare.Surface, gallery.kWidth, gallery.kHeight);
    auto expect = [&](const std::string& what, double ratio, double floor) {
      EXPECT_GE(ratio, floor) << what;
      least.Note(what, ratio, name);
    };
    int texts = 0;
    for (const TGalleryLabel& label : gallery.Labels) {
      if (label.Box.Width() <= 0) continue;
      expect(label.What, ReadingLeast(with, bare, label.Box, ContrastRgb(ColorToRGB(label.Color))),
             label.Dimmed ? 3.0 : 4.5);
      ++texts;
    }
    EXPECT_GE(texts, 30);
    // The focus ring: each pixel it inverts against the pixel it was.
    {
      TCanvasFixtureLite fx(80, 32);
      TGallery g(painter, fx);
      g.Bare = true;
      g.Buttons(4, 4);
      const TReadPicture before(fx.Surface, 80, 32);
      g.FocusRing(TGallery::ButtonAt(4, 4, 0));
      const TReadPicture after(fx.Surface, 80, 32);
      double ring = 100;
      int pixels = 0;
      for (size_t i = 0; i < after.Pixels.size(); ++i)
        if ((after.Pixels[i] & 0xFFFFFF) != (before.Pixels[i] & 0xFFFFFF)) {
          ring = std::min(ring, ContrastRatio(after.Pixels[i] & 0xFFFFFF, before.Pixels[i] & 0xFFFFFF));
          ++pixels;
        }
      EXPECT_GT(pixels, 40) << "the focus ring";
      expect("focus ring", pixels ? ring : 1.0, 3.0);
    }
    // Frames, on the sides that face the window.
    const TRect& c = gallery.Client;
    expect("group box frame", ReadingFrame(bare, c.Left + 280, c.Top + 180, 1), 3.0);
    expect("tab page edge", ReadingFrame(bare, c.Left + 249, c.Top + 320, -1), 3.0);
    expect("progress trough", ReadingFrame(bare, c.Right - 11, c.Top + 257, -1), 3.0);
    expect("editor frame", ReadingFrame(bare, c.Left + 10, c.Top + 157, 1), 3.0);
  }
  std::printf("%-26s %6s  %s\n", "what", "least", "skin");
  for (const auto& [what, value] : least.Least)
    std::printf("%-26s %6.2f  %s\n", what.c_str(), value.first, value.second.c_str());
}

// A hot header, tab, button or menu entry stands out from one at rest, a
// tab or header at rest does not look like the selected or pressed one, and
// a hot part does not look pressed.
TEST_F(TSkinReadingTest, HotPartsLookHot) {
  std::map<std::string, std::pair<double, std::string>> smallest;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    TzqSkinLookAndFeelPainter* painter = ReadingPainter(name);
    ASSERT_NE(nullptr, painter);
    const TReadingGallery gallery(painter);
    const TReadPicture bare(gallery.Bare.Surface, gallery.kWidth, gallery.kHeight);
    struct TPair {
      const char* Rest;
      const char* Other;
      const char* Kind;
    };
    const TPair pairs[] = {{"button", "hot button", "hot / rest"},
                           {"header", "hot header", "hot / rest"},
                           {"tab", "hot tab", "hot / rest"},
                           {"menu entry", "hot menu entry", "hot / rest"},
                           {"tab", "selected tab", "rest / selected"},
                           {"header", "pressed header", "rest / selected"},
                           {"hot button", "pressed button", "hot / pressed"},
                           {"hot header", "pressed header", "hot / pressed"},
                           {"hot tab", "selected tab", "hot / pressed"}};
    for (const TPair& pair : pairs) {
      ASSERT_TRUE(gallery.Parts.count(pair.Rest) && gallery.Parts.count(pair.Other)) << pair.Other;
      const double d = ReadingFaces(bare, gallery.Parts.at(pair.Rest), gallery.Parts.at(pair.Other));
      EXPECT_GE(d, 10.0) << pair.Rest << " / " << pair.Other;
      auto it = smallest.find(pair.Kind);
      if (it == smallest.end() || d < it->second.first)
        smallest[pair.Kind] = {d, name + " " + pair.Rest + " / " + pair.Other};
    }
  }
  for (const auto& [kind, value] : smallest)
    std::printf("smallest %-16s %5.1f  %s\n", kind.c_str(), value.first, value.second.c_str());
}
