// The ribbon skins' faces as their sheets draw them: the texts the colour
// tables give read on the faces under them, stretched faces stay even across,
// and the frames of the caption's toolbar, the application menu and the
// collapsed group's drop-down are drawn whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Forms.h"
#include "tests/platform/GdiTestUtil.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace {

struct TNamedSkin {
  std::unique_ptr<TzqCustomRibbonSkin> Skin;
  std::string Name;
  bool Is2010;
};

class RibbonSkinFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
    Skins.push_back({std::make_unique<TzqBlueRibbonSkin>(), "Office2007Blue", false});
    Skins.push_back({std::make_unique<TzqBlackRibbonSkin>(), "Office2007Black", false});
    Skins.push_back({std::make_unique<TzqSilverRibbonSkin>(), "Office2007Silver", false});
    Skins.push_back({std::make_unique<TzqBlueRibbon2010Skin>(), "Office2010Blue", true});
    Skins.push_back({std::make_unique<TzqBlackRibbon2010Skin>(), "Office2010Black", true});
    Skins.push_back({std::make_unique<TzqSilverRibbon2010Skin>(), "Office2010Silver", true});
    for (TNamedSkin& s : Skins) {
      s.Skin->InitializeSkin();
      s.Skin->AddReference();
    }
  }
  void TearDown() override {
    for (TNamedSkin& s : Skins) s.Skin->RemoveReference();
  }
  std::vector<TNamedSkin> Skins;
};

// Magenta shows where a part left the canvas as it was.
constexpr COLORREF FaceUntouched = 0x00FF00FF;

double FaceLuminance(COLORREF C) {
  auto lin = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(GetRValue(C)) + 0.7152 * lin(GetGValue(C)) + 0.0722 * lin(GetBValue(C));
}

double FaceContrast(COLORREF A, COLORREF B) {
  const double a = FaceLuminance(A), b = FaceLuminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The largest step of any channel between neighbouring pixels of a row.
int FaceRowStep(const TTestCanvas& ACanvas, Integer AY, Integer ALeft, Integer ARight) {
  int step = 0;
  for (Integer x = ALeft + 1; x < ARight; ++x) {
    const COLORREF a = GetPixel(ACanvas.DC, x - 1, AY), b = GetPixel(ACanvas.DC, x, AY);
    step = std::max({step, std::abs(int(GetRValue(a)) - int(GetRValue(b))),
                     std::abs(int(GetGValue(a)) - int(GetGValue(b))), std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
  }
  return step;
}

TzqRibbonFormData FaceFormData(bool AActive, const TRect& R) {
  TzqRibbonFormData data;
  data.Active = AActive;
  data.Bounds = R;
  data.State = wsNormal;
  return data;
}

}  // namespace

// Every text of the caption, the group captions, the buttons under the mouse
// and the status bar against
// the face under it, over the rows the text stands on: at least 4.5:1, and
// 3:1 for dimmed texts (an inactive window's title, a disabled panel). The
// lowest ratio of each case is recorded as a property of the test.
TEST_F(RibbonSkinFaces, CaptionAndStatusBarTextsReadOnTheirFaces) {
  for (TNamedSkin& entry : Skins) {
    SCOPED_TRACE(entry.Name);
    TzqCustomRibbonSkin* skin = entry.Skin.get();
    struct Case {
      const char* What;
      std::function<void(HDC, const TRect&)> Draw;
      Integer Part, State;
      double Least;
      TRect Face, Text;  // the face drawn, and the rows and columns its text takes
    };
    std::vector<Case> cases = {
        {"active caption title",
         [&](HDC dc, const TRect& r) { skin->DrawFormCaption(dc, r, FaceFormData(true, r), false); },
         10130,
         0,
         4.5,
         {0, 0, 400, 26},
         {60, 8, 340, 19}},
        {"inactive caption title",
         [&](HDC dc, const TRect& r) { skin->DrawFormCaption(dc, r, FaceFormData(false, r), false); },
         10130,
         1,
         3.0,
         {0, 0, 400, 26},
         {60, 8, 340, 19}},
        {"group caption",
         [&](HDC dc, const TRect& r) { skin->DrawTabGroupHeaderBackground(dc, r, 0, false); },
         10134,
         0,
         4.5,
         {0, 0, 120, 17},
         {6, 3, 114, 14}},
        {"group caption in a drop-down",
         [&](HDC dc, const TRect& r) {
           skin->DrawTabGroupsArea(dc, r, false, true);
           skin->DrawTabGroupHeaderBackground(dc, r, 0, true);
         },
         10134,
         0,
         4.5,
         {0, 0, 120, 17},
         {6, 3, 114, 14}},
        {"active tab",
         [&](HDC dc, const TRect& r) { skin->DrawTab(dc, r, rtsActive); },
         10132,
         3,
         4.5,
         {0, 0, 60, 23},
         {8, 6, 52, 18}},
        {"hot button",
         [&](HDC dc, const TRect& r) { skin->DrawLargeButton(dc, r, 2); },
         10133,
         0,
         4.5,
         {0, 0, 60, 66},
         {4, 44, 56, 62}},
        {"pressed button",
         [&](HDC dc, const TRect& r) { skin->DrawLargeButton(dc, r, 4); },
         10133,
         0,
         4.5,
         {0, 0, 60, 66},
         {4, 44, 56, 62}},
        {"status bar",
         [&](HDC dc, const TRect& r) { skin->DrawStatusBarPanel(dc, r, r, true); },
         10138,
         0,
         4.5,
         {0, 0, 120, 22},
         {3, 5, 117, 17}},
        {"raised status bar panel",
         [&](HDC dc, const TRect& r) { skin->DrawStatusBarPanel(dc, r, r, false); },
         10138,
         0,
         4.5,
         {0, 0, 120, 22},
         {3, 5, 117, 17}},
        {"disabled status bar text",
         [&](HDC dc, const TRect& r) { skin->DrawStatusBarPanel(dc, r, r, true); },
         10138,
         1,
         3.0,
         {0, 0, 120, 22},
         {3, 5, 117, 17}},
    };
    if (entry.Is2010) {
      // the 2010 tabs stand on a band of their own
      cases.push_back({"tab caption",
                       [&](HDC dc, const TRect& r) { skin->DrawTabAreaBackground(dc, r, true, false); },
                       10132,
                       0,
                       4.5,
                       {0, 0, 60, 23},
                       {8, 6, 52, 18}});
      cases.push_back({"hot tab caption",
                       [&](HDC dc, const TRect& r) {
                         skin->DrawTabAreaBackground(dc, r, true, false);
                         skin->DrawTab(dc, r, rtsHot);
                       },
                       10132,
                       1,
                       4.5,
                       {0, 0, 60, 23},
                       {8, 6, 52, 18}});
    }
    for (const Case& c : cases) {
      TTestCanvas face(c.Face.Width(), c.Face.Height(), FaceUntouched);
      c.Draw(face.DC, c.Face);
      const COLORREF text = ColorToRGB(skin->GetPartColor(c.Part, c.State));
      double worst = 100;
      for (Integer y = c.Text.Top; y < c.Text.Bottom; ++y)
        for (Integer x = c.Text.Left; x < c.Text.Right; x += 4) {
          const COLORREF under = GetPixel(face.DC, x, y);
          ASSERT_NE(FaceUntouched, under) << c.What << " leaves its face undrawn at " << x << ", " << y;
          worst = std::min(worst, FaceContrast(text, under));
        }
      char figure[16];
      std::snprintf(figure, sizeof figure, "%.2f", worst);
      RecordProperty(entry.Name + " " + c.What, figure);
      EXPECT_GE(worst, c.Least) << c.What;
    }
  }
}

// The caption band and the status bar panels are stretched across the form:
// each row of them is one even gradient, with no dark edge drawn out over
// the left of the band and no light streak behind the panels' texts. The
// quick access toolbar in the caption is one band from under the
// application button to its rounded end, with no box of its own beside the
// button and no seam where its cap meets its body.
TEST_F(RibbonSkinFaces, StretchedCaptionBandAndPanelsAreEvenAcross) {
  for (TNamedSkin& entry : Skins) {
    SCOPED_TRACE(entry.Name);
    TzqCustomRibbonSkin* skin = entry.Skin.get();
    {
      TTestCanvas caption(640, 30, FaceUntouched);
      const TRect r{0, 0, 640, 30};
      skin->DrawFormCaption(caption.DC, r, FaceFormData(true, r), false);
      for (Integer y = 2; y < 28; ++y) EXPECT_LE(FaceRowStep(caption, y, 0, 640), 2) << "caption row " << y;
      // the left third as light as the middle
      const COLORREF left = GetPixel(caption.DC, 100, 15), middle = GetPixel(caption.DC, 320, 15);
      EXPECT_LT(FaceContrast(left, middle), 1.05);
    }
    for (bool raised : {false, true}) {
      TTestCanvas panel(120, 22, FaceUntouched);
      const TRect r{0, 0, 120, 22};
      skin->DrawStatusBarPanel(panel.DC, r, r, !raised);
      for (Integer y = 4; y < 18; ++y) EXPECT_LE(FaceRowStep(panel, y, 2, 118), 2) << "panel row " << y << raised;
    }
    for (bool withButton : {true, false}) {
      // a caption behind it: the toolbar's clear corners show the caption
      TTestCanvas band(240, 30, FaceUntouched);
      const TRect r{0, 0, 240, 30};
      skin->DrawFormCaption(band.DC, r, FaceFormData(true, r), false);
      skin->DrawQuickAccessToolbar(band.DC, {0, 0, 200, 30}, false, true, withButton, true, true);
      // its middle row, from the left end to where the right end rounds off
      EXPECT_LE(FaceRowStep(band, 15, withButton && !entry.Is2010 ? 0 : 2, 180), 24)
          << (withButton ? "beside the application button" : "alone");
    }
  }
}

// The application menu's frame is a soft outline drawn whole: no ring of it
// is left undrawn (what shows there is nothing, black) and none is black.
// In a collapsed group's drop-down the 2007 skins keep the bar under the
// group's caption; the 2010 skins draw neither that bar nor the group's body
// there, while outside a drop-down they draw both.
TEST_F(RibbonSkinFaces, MenuFrameAndDropDownCaptionAreDrawnWhole) {
  for (TNamedSkin& entry : Skins) {
    SCOPED_TRACE(entry.Name);
    TzqCustomRibbonSkin* skin = entry.Skin.get();
    TTestCanvas menu(200, 160, FaceUntouched);
    const TRect content{10, 30, 190, 130};
    skin->DrawApplicationMenuBackground(menu.DC, {0, 0, 200, 160}, content);
    for (Integer ring = 0; ring < 2; ++ring)
      for (Integer i = ring; i < 160 - ring; i += 3)
        for (const TPoint& p :
             {TPoint{ring, i}, TPoint{199 - ring, i}, TPoint{i + 20, ring}, TPoint{i + 20, 159 - ring}}) {
          const COLORREF c = GetPixel(menu.DC, p.X, p.Y);
          EXPECT_NE(FaceUntouched, c) << "ring " << ring << " at " << p.X << ", " << p.Y;
          EXPECT_GT(FaceLuminance(c), 0.02) << "ring " << ring << " at " << p.X << ", " << p.Y;
        }

    struct TGroupPart {
      const char* What;
      std::function<void(HDC, const TRect&, bool)> Draw;
    } parts[] = {
        {"caption bar",
         [&](HDC dc, const TRect& r, bool popup) { skin->DrawTabGroupHeaderBackground(dc, r, 0, popup); }},
        {"group body", [&](HDC dc, const TRect& r, bool popup) { skin->DrawTabGroupBackground(dc, r, 0, popup); }},
    };
    for (const TGroupPart& part : parts)
      for (bool popup : {false, true}) {
        TTestCanvas face(120, 17, FaceUntouched);
        part.Draw(face.DC, {0, 0, 120, 17}, popup);
        Integer untouched = 0;
        for (Integer y = 0; y < 17; ++y)
          for (Integer x = 0; x < 120; ++x) untouched += GetPixel(face.DC, x, y) == FaceUntouched;
        if (popup && entry.Is2010)
          EXPECT_EQ(120 * 17, untouched) << part.What << " drawn in the drop-down";
        else
          EXPECT_NE(FaceUntouched, GetPixel(face.DC, 60, 8))
              << part.What << (popup ? " missing in the drop-down" : " missing");
      }
  }
}
