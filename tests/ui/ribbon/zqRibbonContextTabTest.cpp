// A context tab under the mouse in each of the six ribbon skins, on a ribbon
// form driven through the display's input: the tab lights up as a hot tab
// does, and its caption reads on the lit face. The tabs row in each state
// (at rest, hot, selected and hot, selected) is saved side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RibbonHostFormTest.h"
#include "RibbonModelTestUtil.h"
#include "core/ScopeGuard.h"
#include "platform/ImageFiles.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"
#include "ui/ribbon/form/zqRibbonForm.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace {

// The tab faces that tools/make-ribbon-sheets.py means, keyed "SHEET LOOK":
// a tab lit as hot and the sheet's face greyed as disabled, at the middle
// row of a tab.
std::map<std::string, COLORREF> TabFaces() {
  std::map<std::string, COLORREF> faces;
  std::ifstream in(qvTest::SourceDir() + "/tests/ui/ribbon/data/RibbonTabFaces.txt");
  std::string sheet, look, hex;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    if (row >> sheet >> look >> hex) {
      const unsigned long v = std::stoul(hex, nullptr, 16);
      faces[sheet + " " + look] = RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
    }
  }
  return faces;
}

double Luminance(COLORREF C) {
  auto lin = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(GetRValue(C)) + 0.7152 * lin(GetGValue(C)) + 0.0722 * lin(GetBValue(C));
}

double Contrast(COLORREF A, COLORREF B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::string Hex(COLORREF C) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(C), GetGValue(C), GetBValue(C));
  return text;
}

int Distance(COLORREF A, COLORREF B) {
  return std::abs(int(GetRValue(A)) - int(GetRValue(B))) + std::abs(int(GetGValue(A)) - int(GetGValue(B))) +
         std::abs(int(GetBValue(A)) - int(GetBValue(B)));
}

// A screen rectangle as the display shows it, from one top-level window.
struct TShot {
  TRect Area;
  std::vector<uint32_t> Pixels;
  static TShot Take(HWND AWnd, const TRect& AArea) {
    TShot shot{AArea, std::vector<uint32_t>(size_t(AArea.Width()) * AArea.Height(), 0xFF6E6A64u)};
    const THeadlessDriver::TSurface* s = qvHeadless::Driver().SurfaceOf(AWnd);
    if (!s) return shot;
    for (Integer y = AArea.Top; y < AArea.Bottom; ++y)
      for (Integer x = AArea.Left; x < AArea.Right; ++x) {
        const Integer sx = x - s->Rect.Left, sy = y - s->Rect.Top;
        if (sx < 0 || sy < 0 || sx >= s->Rect.Width() || sy >= s->Rect.Height()) continue;
        shot.Pixels[size_t(y - AArea.Top) * AArea.Width() + (x - AArea.Left)] =
            0xFF000000u | s->Pixels[size_t(sy) * s->Rect.Width() + sx];
      }
    return shot;
  }
  // The pixel at a screen point.
  COLORREF At(Integer X, Integer Y) const {
    const uint32_t p = Pixels[size_t(Y - Area.Top) * Area.Width() + (X - Area.Left)];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
};

// The shots one under another, 4 pixels apart, saved as one PNG.
bool SaveStacked(const std::vector<TShot>& AShots, const std::string& AFileName) {
  Integer w = 0, h = 0;
  for (const TShot& s : AShots) {
    w = std::max(w, s.Area.Width());
    h += s.Area.Height() + 4;
  }
  std::vector<uint32_t> pixels(size_t(w) * h, 0xFF6E6A64u);
  Integer top = 0;
  for (const TShot& s : AShots) {
    for (Integer y = 0; y < s.Area.Height(); ++y)
      std::copy_n(&s.Pixels[size_t(y) * s.Area.Width()], s.Area.Width(), &pixels[size_t(top + y) * w]);
    top += s.Area.Height() + 4;
  }
  std::vector<unsigned char> png;
  if (!qvGdi::EncodePngPixels(w, h, pixels.data(), png, false)) return false;
  std::ofstream out(AFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return bool(out);
}

class RibbonContextTab : public TRibbonHostFormTest {
 protected:
  void SetUp() override {
    TRibbonHostFormTest::SetUp();
    MakeHost(520);
    HostRibbon->Tabs()->Add()->SetCaption(u"Home");
    HostRibbon->Tabs()->Add()->SetCaption(u"View");
    TzqRibbonContext* context = HostRibbon->Contexts()->Add();
    context->SetCaption(u"Video Tools");
    context->SetColor(0x3080E0);
    context->SetVisible(true);
    for (const char16_t* caption : {u"Trim", u"Filters"}) {
      TzqRibbonTab* tab = HostRibbon->Tabs()->Add();
      tab->SetCaption(caption);
      tab->SetContext(context);
    }
    Host->Show();
    HostRibbon->SetSupportNonClientDrawing(true);
    Pump();
  }
  void TearDown() override {
    FreeHost();
    TRibbonHostFormTest::TearDown();
  }
  // A tab's drawn rectangle on the screen.
  TRect TabOnScreen(Integer AIndex) {
    const TRect b = HostRibbon->ViewInfo()->TabsViewInfo()->GetTabViewInfo(AIndex)->Bounds();
    const TPoint o = HostRibbon->ClientToScreen(TPoint{b.Left, b.Top});
    return TRect{o.X, o.Y, o.X + b.Width(), o.Y + b.Height()};
  }
  TzqRibbonTabState StateOf(Integer AIndex) {
    return HostRibbon->ViewInfo()->TabsViewInfo()->GetTabViewInfo(AIndex)->State();
  }
};

}  // namespace

// The mouse over a context tab lights it as the skin lights a hot tab, not
// greyed as a disabled part; its caption reads on the lit face.
TEST_F(RibbonContextTab, AHotContextTabIsLitAndItsCaptionReads) {
  struct TSkin {
    std::unique_ptr<TzqCustomRibbonSkin> Skin;
    std::string Name, Sheet;
  };
  std::vector<TSkin> skins;
  skins.push_back({std::make_unique<TzqBlueRibbonSkin>(), "Office2007Blue", "RIBBONBLUE"});
  skins.push_back({std::make_unique<TzqBlackRibbonSkin>(), "Office2007Black", "RIBBONBLACK"});
  skins.push_back({std::make_unique<TzqSilverRibbonSkin>(), "Office2007Silver", "RIBBONSILVER"});
  skins.push_back({std::make_unique<TzqBlueRibbon2010Skin>(), "Office2010Blue", "RIBBONBLUE2010"});
  skins.push_back({std::make_unique<TzqBlackRibbon2010Skin>(), "Office2010Black", "RIBBONBLACK2010"});
  skins.push_back({std::make_unique<TzqSilverRibbon2010Skin>(), "Office2010Silver", "RIBBONSILVER2010"});
  const std::map<std::string, COLORREF> faces = TabFaces();
  // the flat skin again before the skins go
  auto restore = ScopeExit([&] {
    HostRibbon->SetColorSchemeName(u"Blue");
    Pump();
  });
  const Integer trim = 2;
  for (TSkin& s : skins) {
    SCOPED_TRACE(s.Name);
    ASSERT_EQ(1u, faces.count(s.Sheet + " hot")) << "no hot tab face for " << s.Sheet;
    ASSERT_EQ(1u, faces.count(s.Sheet + " disabled")) << "no disabled face for " << s.Sheet;
    s.Skin->InitializeSkin();
    HostRibbon->SetColorScheme(s.Skin.get());
    HostRibbon->SetActiveTab(HostRibbon->Tabs()->Items(0));
    Pump();
    const TRect tab = TabOnScreen(trim), home = TabOnScreen(0);
    RECT client{};
    GetWindowRect(Host->Handle(), &client);
    // the caption with the context's header down to just below the tabs
    const TRect row{client.Left, client.Top, client.Right, tab.Bottom + 6};
    // a point of the face clear of its edges and of the caption, half way down
    const TPoint face{tab.Left + 3, (tab.Top + tab.Bottom) / 2};
    const TPoint over{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2};
    std::vector<TShot> shots;

    qvHeadless::Driver().MoveMouse(client.Left + 20, client.Bottom - 20);
    Pump();
    ASSERT_EQ(rtsNormal, StateOf(trim));
    shots.push_back(TShot::Take(Host->Handle(), row));
    const COLORREF normal = shots.back().At(face.X, face.Y);

    qvHeadless::Driver().MoveMouse(over.X, over.Y);
    Pump();
    ASSERT_EQ(rtsHot, StateOf(trim));
    shots.push_back(TShot::Take(Host->Handle(), row));
    const COLORREF hot = shots.back().At(face.X, face.Y);
    const COLORREF lit = faces.at(s.Sheet + " hot"), greyed = faces.at(s.Sheet + " disabled");
    EXPECT_NE(normal, hot) << "the hot context tab is drawn as at rest";
    EXPECT_LT(Distance(hot, lit), Distance(hot, greyed))
        << "hot face " << Hex(hot) << ", lit " << Hex(lit) << ", disabled " << Hex(greyed);
    // the caption's colour against the face beside it, over the caption's rows
    TzqRibbonTabViewInfo* info = HostRibbon->ViewInfo()->TabsViewInfo()->GetTabViewInfo(trim);
    const Integer dy = tab.Top - info->Bounds().Top;
    const COLORREF ink = ColorToRGB(s.Skin->GetPartColor(10154, 2));
    double worst = 100;
    for (Integer y = info->TextBounds().Top + dy + 2; y < info->TextBounds().Bottom + dy - 2; ++y)
      worst = std::min(worst, Contrast(ink, shots.back().At(face.X, y)));
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.2f", worst);
    RecordProperty(s.Name + " hot face", Hex(hot));
    RecordProperty(s.Name + " hot caption contrast", figure);
    EXPECT_GE(worst, 4.5) << "the hot context tab's caption";

    // selected, the mouse still over it, then away from it
    qvHeadless::Driver().Click(over.X, over.Y);
    Pump();
    // the hand rests on it after the click
    qvHeadless::Driver().MoveMouse(over.X + 1, over.Y);
    Pump();
    ASSERT_EQ(rtsActiveHot, StateOf(trim));
    shots.push_back(TShot::Take(Host->Handle(), row));
    qvHeadless::Driver().MoveMouse(client.Left + 20, client.Bottom - 20);
    Pump();
    ASSERT_EQ(rtsActive, StateOf(trim));
    shots.push_back(TShot::Take(Host->Handle(), row));
    EXPECT_NE(shots[2].At(face.X, face.Y), shots[3].At(face.X, face.Y))
        << "the selected context tab shows no change under the mouse";
    EXPECT_TRUE(SaveStacked(shots, "ribbon-context-tab-" + s.Name + ".png"));
    qvHeadless::Driver().Click((home.Left + home.Right) / 2, (home.Top + home.Bottom) / 2);
    Pump();
  }
}
