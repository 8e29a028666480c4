#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DynLib.h"
#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/Classes.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxExtEditConsts.h"
#include "ui/controls/cxProgressBar.h"
#include "ui/controls/cxSpinEdit.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "platform/WinTheme.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"

namespace {

TEST(cxExtEditConstsTest, FortyOneTextsLiveFromStartUpToShutDown) {
  qvUnits::Clear();
  cxExtEditConsts::RegisterUnit();
  InitializeUnits();
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  const Integer index = repo->GetProductIndexByName(cxExtEditConsts::ProductName);
  ASSERT_GE(index, 0);
  EXPECT_EQ(41, repo->Products(index)->ResStringsCount());
  EXPECT_GE(repo->Products(index)->GetIndexByName(u"scxSEditRepositoryColorComboBoxItem"), 0);
  EXPECT_GE(repo->Products(index)->GetIndexByName(u"cxSEditRichEditSelectAllCaption"), 0);
  EXPECT_EQ(String(u"Label|Represents a Label"), cxExtEditConsts::ResolveString(scxSEditRepositoryLabelItem));
  EXPECT_EQ(String(u"The number\u00A0of items cannot be greater than 64, if the EditValueFormat is cvfInteger"),
            repo->GetOriginalValue(u"cxSCheckControlIncorrectItemCount"));
  EXPECT_EQ(String(u"ColorComboBox |Represents a editor with color functionality"),
            repo->GetOriginalValue(u"scxSEditRepositoryColorComboBoxItem"));
  FinalizeUnits();
  repo = zqCore::GetResourceStringsRepository();
  EXPECT_LT(repo->GetProductIndexByName(cxExtEditConsts::ProductName), 0);
  EXPECT_EQ(String(), repo->GetOriginalValue(u"scxSEditRepositoryLabelItem"));
  qvUnits::Clear();
}

class cxProgressBarTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxProgressBar::RegisterUnit, 300, -1); }
  // A bar whose drawing area is W x H pixels at Origin inside it.
  TcxProgressBar* NewBar(Integer X, Integer Y, Integer W, Integer H) {
    auto* bar = new TcxProgressBar(Form);
    bar->SetParent(Form);
    bar->SetBounds(X, Y, W, H);
    Application->ProcessMessages();
    const TRect b = VI(bar)->BorderRect;
    bar->SetBounds(X, Y, 2 * W - (b.Right - b.Left), 2 * H - (b.Bottom - b.Top));
    Application->ProcessMessages();
    Origin = TPoint{VI(bar)->BorderRect.Left, VI(bar)->BorderRect.Top};
    return bar;
  }
  TRect At(Integer L, Integer T, Integer R, Integer B) const {
    return TRect{L + Origin.X, T + Origin.Y, R + Origin.X, B + Origin.Y};
  }
  TPoint Origin{};
  static TcxCustomProgressBarViewInfo* VI(TcxProgressBar* ABar) { return ABar->ProgressViewInfo(); }
  static String Caption(TcxProgressBar* ABar) { return VI(ABar)->GetText(); }
  void Refresh(TcxProgressBar* ABar) {
    ABar->ShortRefreshContainer(false);
    Application->ProcessMessages();
  }
};

TEST_F(cxProgressBarTest, SettersKeepTheirRules) {
  TcxProgressBar* bar = NewBar(10, 10, 100, 20);
  TcxProgressBarProperties* p = bar->Properties();
  EXPECT_EQ(String(u"0 %"), Caption(bar));
  bar->SetPosition(55.5);
  EXPECT_EQ(String(u"56 %"), Caption(bar));
  EXPECT_EQ(56, bar->PercentDone());
  bar->SetPosition(150);
  EXPECT_EQ(100, bar->Position());
  EXPECT_EQ(String(u"100 %"), Caption(bar));
  p->SetAnimationSpeed(25);
  EXPECT_EQ(20, p->AnimationSpeed());
  p->SetBarStyle(cxbsAnimation);
  EXPECT_EQ(TColor(0x00D328), p->BeginColor());
  p->SetMin(50);
  p->SetMax(20);
  EXPECT_EQ(20, p->Min());
  EXPECT_EQ(20, p->Max());
  p->SetMax(100);
  p->SetMin(150);
  EXPECT_EQ(150, p->Max()) << "a minimum above the maximum raises it";
  p->SetMin(0);
  p->SetMax(100);
  p->SetOverloadValue(120);
  EXPECT_EQ(100, p->OverloadValue());
  // Marquee shows its text only.
  p->SetMarquee(true);
  EXPECT_EQ(cxtsText, p->ShowTextStyle());
  p->SetShowTextStyle(cxtsPercent);
  EXPECT_EQ(cxtsText, p->ShowTextStyle());
  Refresh(bar);
  EXPECT_EQ(String(), Caption(bar));
  p->SetText(u"Encoding");
  Refresh(bar);
  EXPECT_EQ(String(u"Encoding"), Caption(bar));
  p->SetMarquee(false);
  p->SetText(u"");
  p->SetShowTextStyle(cxtsPercent);
  EXPECT_EQ(cxtsPercent, p->ShowTextStyle());
}

TEST_F(cxProgressBarTest, StringValuesReadWithAPointWhateverTheLocale) {
  const std::string savedLocale = setlocale(LC_ALL, nullptr);
  const TFormatSettings saved = FormatSettings();
  auto restore = ScopeExit([&] {
    setlocale(LC_ALL, savedLocale.c_str());
    ReadFormatSettings();
    FormatSettings() = saved;
  });
  if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ReadFormatSettings();
  TcxProgressBar* bar = NewBar(10, 10, 100, 20);
  bar->Properties()->SetShowTextStyle(cxtsPosition);
  bar->SetEditValue(Variant(u"12.5"));
  EXPECT_EQ(12.5, bar->Position());
  Refresh(bar);
  EXPECT_EQ(String(u"12,5"), Caption(bar)) << "the caption is in the locale";
  bar->SetEditValue(Variant(u"12,5"));
  EXPECT_EQ(0, bar->Position());
  EXPECT_EQ(String(u"12,5"), bar->Properties()->GetDisplayText(Variant(u"12.5")));
}

TEST_F(cxProgressBarTest, OverloadAndPeakTakeTheirPartOfTheBar) {
  TcxProgressBar* bar = NewBar(10, 10, 100, 20);
  TcxProgressBarProperties* p = bar->Properties();
  p->SetShowOverload(true);
  p->SetShowPeak(true);
  bar->SetPosition(90);
  Refresh(bar);
  auto* vi = VI(bar);
  ASSERT_EQ(At(0, 0, 100, 20), vi->BarRect);
  EXPECT_EQ(At(0, 0, 80, 20), vi->ProgressBarRect);
  EXPECT_EQ(At(80, 0, 90, 20), vi->OverloadBarRect);
  EXPECT_EQ(At(90, 0, 92, 20), vi->PeakBarRect);
  // The peak stays at the highest position shown.
  bar->SetPosition(40);
  Refresh(bar);
  EXPECT_EQ(At(90, 0, 92, 20), vi->PeakBarRect);
  EXPECT_EQ(90, p->PeakValue());
  p->SetPeakValue(100);
  Refresh(bar);
  EXPECT_EQ(At(98, 0, 100, 20), vi->PeakBarRect);
  EXPECT_FALSE(vi->FRealShowOverload) << "40 is below the threshold";
  // A vertical bar fills from the bottom.
  p->SetOrientation(cxorVertical);
  bar->SetPosition(90);
  Refresh(bar);
  EXPECT_EQ(At(0, 4, 100, 20), vi->ProgressBarRect);
  EXPECT_EQ(At(0, 2, 100, 4), vi->OverloadBarRect);
}

TEST_F(cxProgressBarTest, LedsAreTwoThirdsOfTheBarThickPlusTheirGap) {
  TcxProgressBar* bar = NewBar(10, 10, 100, 15);
  bar->Properties()->SetBarStyle(cxbsLEDs);
  bar->SetPosition(100);
  Refresh(bar);
  EXPECT_EQ(12, VI(bar)->LedStep());
  // Ten-pixel LEDs: the gap columns keep the background.
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  VI(bar)->Paint(&canvas);
  const COLORREF navy = 0x800000;
  auto at = [&](Integer X) { return bitmap.Canvas()->Pixels(Origin.X + X, Origin.Y + 7); };
  EXPECT_EQ(navy, at(0));
  EXPECT_EQ(navy, at(9));
  EXPECT_NE(navy, at(10));
  EXPECT_NE(navy, at(11));
  EXPECT_EQ(navy, at(12));
}

TEST_F(cxProgressBarTest, AHalfGradientBarIsTheLeftHalfOfTheFullOne) {
  TcxProgressBar* bar = NewBar(10, 10, 100, 20);
  bar->Properties()->SetBarStyle(cxbsGradient);
  bar->Properties()->SetShowText(false);
  auto picture = [&](double APosition) {
    bar->SetPosition(APosition);
    Refresh(bar);
    auto bitmap = std::make_unique<TBitmap>(bar->Width(), bar->Height());
    TcxCanvas canvas(bitmap->Canvas());
    VI(bar)->Paint(&canvas);
    return bitmap;
  };
  auto full = picture(100), half = picture(50);
  auto at = [&](TBitmap* ABitmap, Integer X) { return ABitmap->Canvas()->Pixels(Origin.X + X, Origin.Y + 10); };
  for (Integer x = 0; x < 50; ++x) EXPECT_EQ(at(full.get(), x), at(half.get(), x)) << x;
  EXPECT_NE(at(full.get(), 0), at(full.get(), 99));
  EXPECT_NE(at(full.get(), 60), at(half.get(), 60));
}

TEST_F(cxProgressBarTest, TheMovingHighlightIsLightestAtItsCore) {
  qvClock::Drive(true);
  auto undrive = ScopeExit([] { qvClock::Drive(false); });
  TcxProgressBar* bar = NewBar(10, 10, 200, 20);
  bar->Properties()->SetBarStyle(cxbsAnimation);
  bar->Properties()->SetShowText(false);
  bar->SetPosition(100);
  Refresh(bar);
  auto* vi = VI(bar);
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  vi->Paint(&canvas);
  ASSERT_TRUE(vi->IsAnimating());
  vi->FAnimationPosition = 100;
  vi->Paint(&canvas);
  const Integer centre = vi->ProgressBarRect.Left + 100, top = vi->ProgressBarRect.Top;
  auto at = [&](Integer X, Integer Y) { return bitmap.Canvas()->Pixels(X, Y); };
  const TColor c = vi->FBeginColor;
  // Below the glossy stripe: one colour a column, 60 % of the bar's at the core, lighter outwards.
  struct Column {
    Integer Offset;
    TColor Expected;
  };
  for (const Column& col :
       {Column{0, zqOffice11::MixColorWithWhite(c, 60)}, Column{-5, zqOffice11::MixColorWithWhite(c, 60)},
        Column{15, zqOffice11::MixColorWithWhite(c, 80)}, Column{-15, zqOffice11::MixColorWithWhite(c, 80)},
        Column{24, zqOffice11::MixColorWithWhite(c, 98)}, Column{30, c}}) {
    EXPECT_EQ(col.Expected, at(centre + col.Offset, top + 8)) << col.Offset;
    EXPECT_EQ(col.Expected, at(centre + col.Offset, top + 17)) << col.Offset;
  }
  // The stripe rows: the core lightens the row's colour, which comes back 50 pixels out.
  for (Integer y = top; y < top + 6; ++y) {
    const TColor row = at(vi->ProgressBarRect.Left + 1, y);
    EXPECT_EQ(zqOffice11::MixColorWithWhite(row, 60), at(centre + 4, y)) << y;
    EXPECT_EQ(row, at(centre - 60, y)) << y;
    EXPECT_NE(row, at(centre + 30, y)) << "the row's gradient reaches past the block";
  }
}

TEST_F(cxProgressBarTest, TheAnimationMovesOnTheDriversClock) {
  qvClock::Drive(true);
  auto undrive = ScopeExit([] { qvClock::Drive(false); });
  TcxProgressBar* bar = NewBar(10, 10, 200, 20);
  TcxProgressBarProperties* p = bar->Properties();
  p->SetMarquee(true);
  Refresh(bar);
  auto* vi = VI(bar);
  ASSERT_TRUE(vi->IsAnimating());
  EXPECT_EQ(-25, vi->AnimationPosition());
  for (Integer tick = 1; tick <= 3; ++tick) {
    qvClock::Advance(30 * 1000);
    Application->ProcessMessages();
    EXPECT_EQ(-25 + 20 * tick, vi->AnimationPosition()) << "speed 10: 20 pixels a tick";
  }
  // Ping-pong turns when the block's far edge passes the filled end (the whole bar in marquee).
  p->SetAnimationPath(cxapPingPong);
  p->SetAnimationRestartDelay(100);
  Refresh(bar);
  EXPECT_EQ(25, vi->AnimationPosition());
  Integer turnedAt = -1;
  for (Integer tick = 0; tick < 20 && turnedAt < 0; ++tick) {
    qvClock::Advance(30 * 1000);
    Application->ProcessMessages();
    if (vi->AnimationDirection() < 0) turnedAt = vi->AnimationPosition();
  }
  EXPECT_EQ(184, turnedAt) << "185 + 25 passed 200; one pixel back";
  EXPECT_TRUE(vi->IsPausing());
  qvClock::Advance(30 * 1000);
  Application->ProcessMessages();
  EXPECT_EQ(184, vi->AnimationPosition()) << "paused";
  qvClock::Advance(100 * 1000);
  Application->ProcessMessages();
  EXPECT_FALSE(vi->IsPausing());
  qvClock::Advance(30 * 1000);
  Application->ProcessMessages();
  EXPECT_EQ(164, vi->AnimationPosition());
  p->SetAnimationSpeed(0);
  Refresh(bar);
  EXPECT_FALSE(vi->IsAnimating());
  // In place nothing animates.
  auto* cell = new TcxProgressBar(Form, true);
  cell->Properties()->SetMarquee(true);
  cell->SetParent(Form);
  cell->SetBounds(10, 40, 100, 20);
  Application->ProcessMessages();
  EXPECT_FALSE(cell->ProgressViewInfo()->IsAnimating());
}

TEST_F(cxProgressBarTest, BarsInEachStyle) {
  Form->SetBounds(40, 40, 330, 330);
  Application->ProcessMessages();
  TBitmap image(8, 8);
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) image.Canvas()->SetPixels(x, y, (x + y) % 4 < 2 ? 0x00A0A0 : 0xA06000);
  Integer y = 8;
  std::vector<TcxProgressBar*> bars;
  for (auto style : {cxbsSolid, cxbsLEDs, cxbsGradient, cxbsGradientLEDs, cxbsBitmap, cxbsBitmapLEDs, cxbsAnimation,
                     cxbsAnimationLEDs}) {
    auto* bar = new TcxProgressBar(Form);
    bars.push_back(bar);
    bar->SetParent(Form);
    bar->SetBounds(8, y, 200, 22);
    bar->Properties()->SetBarStyle(style);
    bar->Properties()->SetForegroundImage(&image);
    bar->Properties()->SetAnimationSpeed(0);
    bar->Properties()->SetBarBevelOuter(style == cxbsLEDs ? cxbvRaised : cxbvNone);
    bar->SetPosition(20 + 10 * y / 28);
    y += 28;
  }
  auto* overload = new TcxProgressBar(Form);
  overload->SetParent(Form);
  overload->SetBounds(8, y, 200, 22);
  overload->Properties()->SetShowOverload(true);
  overload->Properties()->SetShowPeak(true);
  overload->Properties()->SetPeakValue(97);
  overload->Properties()->SetBarStyle(cxbsGradient);
  overload->SetPosition(90);
  auto* vertical = new TcxProgressBar(Form);
  vertical->SetParent(Form);
  vertical->SetBounds(230, 8, 26, 250);
  vertical->Properties()->SetOrientation(cxorVertical);
  vertical->Properties()->SetTextOrientation(cxorVertical);
  vertical->Properties()->SetShowOverload(true);
  vertical->Properties()->SetShowPeak(true);
  vertical->Properties()->SetPeakValue(95);
  vertical->SetPosition(85);
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "progress-bars.png"));
  // Pixels of a row or a column of a bar, from its start (left, or bottom
  // for the vertical one).
  const auto line = [](TcxProgressBar* ABar, bool AVertical, Integer AAt) {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(ABar->Handle());
    const Integer length = AVertical ? ABar->Height() : ABar->Width();
    for (Integer i = 0; i < length; ++i)
      pixels.push_back(AVertical ? GetPixel(dc, AAt, length - 1 - i) : GetPixel(dc, i, AAt));
    ReleaseDC(ABar->Handle(), dc);
    return pixels;
  };
  // The last pixel unlike the empty end (its last but two), as a share of the length.
  const auto filledTo = [](const std::vector<COLORREF>& APixels) {
    const COLORREF empty = APixels[APixels.size() - 3];
    size_t last = 0;
    for (size_t i = 0; i + 3 < APixels.size(); ++i)
      if (APixels[i] != empty) last = i;
    return 100 * Integer(last) / Integer(APixels.size());
  };
  // Above the text each bar fills to its position, give or take an LED.
  for (TcxProgressBar* bar : bars) {
    SCOPED_TRACE(int(bar->Properties()->BarStyle()));
    EXPECT_NEAR(filledTo(line(bar, false, 3)), Integer(bar->Position()), 6);
  }
  // Over 80 % the overloaded bar changes colour, and its peak stands at 97 %.
  const std::vector<COLORREF> over = line(overload, false, 3);
  EXPECT_NE(over[size_t(overload->Width() * 40 / 100)], over[size_t(overload->Width() * 85 / 100)]);
  EXPECT_NEAR(filledTo(over), 97, 2);
  // The vertical one fills from the bottom: beside its turned text, to its peak at 95 %.
  const std::vector<COLORREF> column = line(vertical, true, 3);
  EXPECT_NEAR(filledTo(column), 95, 2);
  EXPECT_NE(column[size_t(vertical->Height() / 2)], column[column.size() - 3]);
}

// An active theme library that opens every class and records its progress parts.
std::vector<std::string> gBarThemeDrawn;
// The themed chunk's drawing rectangle and clip, each time it is rendered.
std::vector<std::pair<TRect, TRect>> gBarChunkDrawn;
HTHEME BarFakeOpen(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(intptr_t(11)); }
HRESULT BarFakeClose(HTHEME) { return S_OK; }
BOOL BarFakeActive() { return TRUE; }
HRESULT BarFakeDraw(HTHEME, HDC, int part, int state, const RECT* rect, const RECT* clip) {
  gBarThemeDrawn.push_back("part " + std::to_string(part) + " state " + std::to_string(state));
  if (part == 3 && rect && clip) gBarChunkDrawn.push_back({TRect(*rect), TRect(*clip)});
  return S_OK;
}
HRESULT BarFakePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE* out) {
  *out = SIZE{11, 13};
  return S_OK;
}
HRESULT BarFakeContentRect(HTHEME, HDC, int, int, const RECT* bounds, RECT* content) {
  *content = *bounds;
  return S_OK;
}
BOOL BarFakeTransparent(HTHEME, int, int) { return FALSE; }
HRESULT BarFakeColor(HTHEME, int, int, int, COLORREF*) { return E_FAIL; }
HRESULT BarFakeMargins(HTHEME, HDC, int, int, int, const RECT*, MARGINS* out) {
  *out = MARGINS{};
  return S_OK;
}
HRESULT BarFakeParentBackground(HWND, HDC, const RECT*) { return S_OK; }

TEST_F(cxProgressBarTest, NativeBarsUseTheThemesPartsAndNoOverloadZone) {
  gBarThemeDrawn.clear();
  gBarChunkDrawn.clear();
  qvDynLib::RegisterBuiltinModule(
      u"uxtheme.dll", {{"OpenThemeData", 0, reinterpret_cast<void*>(&BarFakeOpen)},
                       {"CloseThemeData", 0, reinterpret_cast<void*>(&BarFakeClose)},
                       {"IsThemeActive", 0, reinterpret_cast<void*>(&BarFakeActive)},
                       {"DrawThemeBackground", 0, reinterpret_cast<void*>(&BarFakeDraw)},
                       {"GetThemePartSize", 0, reinterpret_cast<void*>(&BarFakePartSize)},
                       {"GetThemeBackgroundContentRect", 0, reinterpret_cast<void*>(&BarFakeContentRect)},
                       {"IsThemeBackgroundPartiallyTransparent", 0, reinterpret_cast<void*>(&BarFakeTransparent)},
                       {"GetThemeColor", 0, reinterpret_cast<void*>(&BarFakeColor)},
                       {"GetThemeMargins", 0, reinterpret_cast<void*>(&BarFakeMargins)},
                       {"DrawThemeParentBackground", 0, reinterpret_cast<void*>(&BarFakeParentBackground)}});
  zqThemeManager::RebindThemeModules();
  auto restore = ScopeExit([] {
    qvTheme::RegisterModules();
    zqThemeManager::RebindThemeModules();
  });
  auto* bar = new TcxProgressBar(Form);
  bar->Style()->LookAndFeel()->SetNativeStyle(true);
  bar->SetParent(Form);
  bar->SetBounds(10, 10, 105, 25);
  bar->Properties()->SetShowOverload(true);
  bar->SetPosition(90);
  Refresh(bar);
  auto* vi = VI(bar);
  EXPECT_TRUE(vi->NativeStyle);
  EXPECT_FALSE(vi->FRealShowOverload);
  EXPECT_EQ(TRect{}, vi->OverloadBarRect);
  // The area is the bounds less 3 pixels at the left and top, 2 at the right and bottom.
  EXPECT_EQ(TRect({3, 3, 3 + 90, 23}), vi->ProgressBarRect);
  gBarThemeDrawn.clear();
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  vi->Paint(&canvas);
  EXPECT_NE(std::find(gBarThemeDrawn.begin(), gBarThemeDrawn.end(), "part 1 state 1"), gBarThemeDrawn.end());
  // The chunk is rendered once, into a one-pixel slice cut from inside it, and stretched.
  ASSERT_EQ(1u, gBarChunkDrawn.size());
  EXPECT_EQ(TRect({-4, 0, 1, 20}), gBarChunkDrawn[0].first);
  EXPECT_EQ(TRect({0, 0, 1, 20}), gBarChunkDrawn[0].second);
  bar->SetPosition(40);
  Refresh(bar);
  vi->Paint(&canvas);
  EXPECT_EQ(1u, gBarChunkDrawn.size());
  // A thicker bar needs a new slice.
  bar->SetBounds(10, 10, 105, 35);
  Refresh(bar);
  vi->Paint(&canvas);
  ASSERT_EQ(2u, gBarChunkDrawn.size());
  EXPECT_EQ(TRect({0, 0, 1, 30}), gBarChunkDrawn[1].second);
  // An animated native bar stays inside the frame's rounded corners.
  bar->Properties()->SetBarStyle(cxbsAnimation);
  bar->Properties()->SetShowText(false);
  Refresh(bar);
  TBitmap animated(bar->Width(), bar->Height());
  TcxCanvas animatedCanvas(animated.Canvas());
  vi->Paint(&animatedCanvas);
  const TRect b = vi->BarRect;
  const TColor background = ColorToRGB(vi->BackgroundColor());
  auto px = [&](Integer X, Integer Y) { return animated.Canvas()->Pixels(X, Y); };
  for (const TPoint& corner : {TPoint{b.Left, b.Top}, TPoint{b.Right - 1, b.Top}, TPoint{b.Left, b.Bottom - 1},
                               TPoint{b.Right - 1, b.Bottom - 1}})
    EXPECT_EQ(background, px(corner.X, corner.Y)) << corner.X << "," << corner.Y;
  EXPECT_NE(background, px(b.Right - 2, b.Bottom - 2)) << "the glossy background's darker end";
  EXPECT_NE(background, px(b.Right - 1, b.Bottom - 4));
}

TEST_F(cxProgressBarTest, APositionChangeBelowAPixelIsNotComposedAgain) {
  qvClock::Drive(true);
  auto undrive = ScopeExit([] { qvClock::Drive(false); });
  TcxProgressBar* bar = NewBar(10, 10, 100, 20);
  bar->Properties()->SetShowText(false);
  bar->SetPosition(50);
  Refresh(bar);
  auto* vi = VI(bar);
  const TColor marker = 0x00FF00, navy = 0x800000;
  // Paints onto a marked canvas and reads the filled part and the first pixel of the bar.
  auto paintOnMarker = [&] {
    TBitmap bitmap(bar->Width(), bar->Height());
    bitmap.Canvas()->Brush()->SetColor(marker);
    bitmap.Canvas()->FillRect(TRect{0, 0, bar->Width(), bar->Height()});
    TcxCanvas canvas(bitmap.Canvas());
    vi->Paint(&canvas);
    return std::make_pair(bitmap.Canvas()->Pixels(vi->ProgressBarRect.Left + 2, vi->ProgressBarRect.Top + 2),
                          bitmap.Canvas()->Pixels(vi->BarRect.Left, vi->BarRect.Top));
  };
  EXPECT_EQ(navy, paintOnMarker().first);
  // The position's own recalculation finds every rectangle where it was: the last
  // composition is copied as it stands (a pixel put into it shows).
  bar->SetPosition(50.3);
  EXPECT_FALSE(vi->ChangedBounds);
  vi->FUsualBitmap->Canvas()->SetPixels(0, 0, 0x0000FF);
  EXPECT_EQ(std::make_pair(navy, TColor(0x0000FF)), paintOnMarker());
  // So an uncovered window shows the bar, not its erased background.
  InvalidateRect(bar->Handle(), nullptr, TRUE);
  Application->ProcessMessages();
  HDC dc = GetDC(bar->Handle());
  EXPECT_EQ(COLORREF(navy), GetPixel(dc, vi->ProgressBarRect.Left + 2, vi->ProgressBarRect.Top + 2));
  ReleaseDC(bar->Handle(), dc);
  // A caption may change with the value, so a bar that shows one is composed each time.
  bar->Properties()->SetShowText(true);
  bar->SetPosition(50.4);
  vi->FUsualBitmap->Canvas()->SetPixels(0, 0, 0x0000FF);
  EXPECT_NE(TColor(0x0000FF), paintOnMarker().second);
  bar->Properties()->SetShowText(false);
  bar->SetPosition(60);
  EXPECT_TRUE(vi->ChangedBounds);
  // An animation step moves the block: the bar is composed again.
  bar->Properties()->SetBarStyle(cxbsAnimation);
  Refresh(bar);
  bar->SetPosition(60.2);
  ASSERT_FALSE(vi->ChangedBounds);
  ASSERT_TRUE(vi->IsAnimating());
  vi->AnimationStep();
  EXPECT_TRUE(vi->ChangedBounds);
}

// A skin that records the progress-bar elements it is asked to draw.
class TBarRecordingSkin : public TcxUltraFlatLookAndFeelPainter {
 public:
  void DrawProgressBarBorder(TcxCanvas*, TRect ARect, bool AVertical) override { Borders.push_back(ARect); }
  void DrawProgressBarChunk(TcxCanvas*, TRect ARect, bool AVertical) override { Chunks.push_back(ARect); }
  void DrawProgressBarText(TcxCanvas*, bool, bool, const String&, const TRect& ATextRect, const TRect& ABarRect,
                           const TRect& AChunkRect, TColor) override {
    Texts.push_back({ATextRect, ABarRect, AChunkRect});
  }
  TRect ProgressBarBorderSize(bool) override { return TRect{2, 3, 2, 3}; }
  String LookAndFeelName() override { return u"RecordingBarSkin"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
  std::vector<TRect> Borders, Chunks;
  struct TText {
    TRect Text, Bar, Filled;
  };
  std::vector<TText> Texts;
};

TEST_F(cxProgressBarTest, ASkinDrawsTheBorderAndTheChunkCutAtThePosition) {
  // The painters' manager owns the skin from here on.
  auto* skinPainter = new TBarRecordingSkin;
  TBarRecordingSkin& skin = *skinPainter;
  cxLookAndFeelPainters::PaintersManager()->Register(skinPainter);
  auto unregister = ScopeExit([] { cxLookAndFeelPainters::PaintersManager()->Unregister(u"RecordingBarSkin"); });
  auto* bar = new TcxProgressBar(Form);
  bar->SetParent(Form);
  bar->SetBounds(10, 10, 104, 24);
  bar->Style()->LookAndFeel()->SetNativeStyle(false);
  bar->Style()->LookAndFeel()->SetSkinName(u"RecordingBarSkin");
  ASSERT_EQ(&skin, bar->Style()->LookAndFeel()->SkinPainter()) << cxLookAndFeels::UseSkins;
  bar->SetPosition(25);
  Refresh(bar);
  auto* vi = VI(bar);
  ASSERT_TRUE(vi->UseSkins);
  ASSERT_EQ(&skin, vi->Painter);
  // only what this paint draws: the shown bar may have painted already
  skin.Borders.clear();
  skin.Chunks.clear();
  skin.Texts.clear();
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  vi->Paint(&canvas);
  const TRect bar_rect{vi->BarRect.Left - vi->Bounds.Left, vi->BarRect.Top - vi->Bounds.Top,
                       vi->BarRect.Right - vi->Bounds.Left, vi->BarRect.Bottom - vi->Bounds.Top};
  ASSERT_EQ(1u, skin.Borders.size());
  EXPECT_EQ(bar_rect, skin.Borders[0]);
  ASSERT_EQ(1u, skin.Chunks.size());
  const Integer chunkWidth = bar_rect.Right - bar_rect.Left - 4;
  EXPECT_EQ(TRect({bar_rect.Left + 2, bar_rect.Top + 3, bar_rect.Left + 2 + (chunkWidth + 2) / 4, bar_rect.Bottom - 3}),
            skin.Chunks[0]);
  // The caption lands where the bar is in the bounds-sized composition, centred in it.
  ASSERT_EQ(1u, skin.Texts.size());
  const TRect caption = vi->CaptionRect(&canvas);
  EXPECT_EQ(bar_rect, skin.Texts[0].Bar);
  EXPECT_EQ(TRect({caption.Left - vi->Bounds.Left, caption.Top - vi->Bounds.Top, caption.Right - vi->Bounds.Left,
                   caption.Bottom - vi->Bounds.Top}),
            skin.Texts[0].Text);
  delete bar;
}

}  // namespace
namespace {

// A bar in a form description keeps its position beyond the default range,
// its transparency and its control settings.
TEST_F(cxProgressBarTest, ABarInAFormKeepsItsPublishedSettings) {
  TcxProgressBar* probe = NewBar(10, 10, 100, 16);
  cxPublished::ExpectPublished(
      probe, {u"Anchors",    u"AutoSize",    u"Constraints", u"DragCursor",     u"DragKind",       u"DragMode",
              u"Enabled",    u"ParentColor", u"ParentFont",  u"ParentShowHint", u"PopupMenu",      u"Position",
              u"Properties", u"ShowHint",    u"Style",       u"StyleDisabled",  u"StyleFocused",   u"StyleHot",
              u"TabOrder",   u"TabStop",     u"Transparent", u"Visible",        u"OnContextPopup", u"OnDragDrop",
              u"OnDragOver", u"OnEndDock",   u"OnEndDrag",   u"OnEnter",        u"OnExit",         u"OnKeyDown",
              u"OnKeyPress", u"OnKeyUp",     u"OnMouseDown", u"OnMouseEnter",   u"OnMouseLeave",   u"OnMouseMove",
              u"OnMouseUp",  u"OnStartDock", u"OnStartDrag"});

  RegisterClasses({TcxProgressBar::StaticClass()});
  auto writeForm = std::make_unique<TForm>(nullptr);
  writeForm->SetName(u"Job");
  auto* written = new TcxProgressBar(writeForm.get());
  written->SetParent(writeForm.get());
  written->SetName(u"Done");
  written->Properties()->SetMax(200);
  written->SetPosition(150);
  written->SetTransparent(true);
  cxPublished::GiveSettings(written);
  // A caption text kept beside another caption style; the percent style is the unstored default.
  struct Caption {
    const char16_t* Name;
    TcxProgressBarTextStyle Style;
  };
  const Caption captions[] = {{u"ByPosition", cxtsPosition}, {u"ByPercent", cxtsPercent}};
  for (const Caption& caption : captions) {
    auto* bar = new TcxProgressBar(writeForm.get());
    bar->SetParent(writeForm.get());
    bar->SetName(caption.Name);
    bar->Properties()->SetText(u"Encoding");
    bar->Properties()->SetShowTextStyle(caption.Style);
  }
  auto readForm = cxPublished::ReadBack(std::move(writeForm));
  auto* read = cxPublished::FindWithSettings<TcxProgressBar>(readForm.get(), u"Done");
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(150, read->Position());
  EXPECT_TRUE(read->Transparent());
  EXPECT_TRUE(read->ParentColor());
  for (const Caption& caption : captions) {
    auto* bar = dynamic_cast<TcxProgressBar*>(readForm->FindComponent(caption.Name));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(String(u"Encoding"), bar->Properties()->Text());
    EXPECT_EQ(caption.Style, bar->Properties()->ShowTextStyle()) << int(caption.Style);
  }
  // Set afterwards, a text turns the caption to it.
  read->Properties()->SetText(u"Muxing");
  EXPECT_EQ(cxtsText, read->Properties()->ShowTextStyle());
}

// A copy of the settings shows the same caption and moves at the same
// speed; a text whose style was turned back to the percent stays percent.
TEST_F(cxProgressBarTest, AssignCopiesTheCaptionTextAndTheAnimationSpeed) {
  TcxProgressBarProperties source;
  source.SetText(u"Encoding");
  source.SetAnimationSpeed(3);
  TcxProgressBarProperties copy;
  copy.Assign(&source);
  EXPECT_EQ(String(u"Encoding"), copy.Text());
  EXPECT_EQ(cxtsText, copy.ShowTextStyle());
  EXPECT_EQ(3, copy.AnimationSpeed());
  source.SetShowTextStyle(cxtsPercent);
  TcxProgressBarProperties second;
  second.Assign(&source);
  EXPECT_EQ(String(u"Encoding"), second.Text());
  EXPECT_EQ(cxtsPercent, second.ShowTextStyle());
}

// The running block of a marquee LED bar shows the bar's LEDs where they
// stand: the gaps do not move with the block.
TEST_F(cxProgressBarTest, AMarqueeBlockRevealsLedsThatStayInPlace) {
  qvClock::Drive(true);
  auto undrive = ScopeExit([] { qvClock::Drive(false); });
  TcxProgressBar* bar = NewBar(10, 10, 100, 15);
  bar->Properties()->SetBarStyle(cxbsLEDs);
  bar->Properties()->SetMarquee(true);
  Refresh(bar);
  auto* vi = VI(bar);
  ASSERT_EQ(12, vi->LedStep());
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  const COLORREF navy = 0x800000;
  auto at = [&](Integer X) { return bitmap.Canvas()->Pixels(Origin.X + X, Origin.Y + 7); };
  // The 50-pixel block rests centred on the bar's left edge; these put it at 30..80 and 31..81.
  for (Integer position : {55, 56}) {
    SCOPED_TRACE(position);
    vi->FAnimationPosition = position;
    vi->ChangedBounds = true;
    vi->Paint(&canvas);
    EXPECT_NE(navy, at(34)) << "a gap of the bar";
    EXPECT_NE(navy, at(35)) << "a gap of the bar";
    EXPECT_EQ(navy, at(36));
    EXPECT_EQ(navy, at(45));
    EXPECT_NE(navy, at(46)) << "a gap of the bar";
    EXPECT_NE(navy, at(20)) << "outside the block";
    EXPECT_NE(navy, at(85)) << "outside the block";
  }
}

// At design time a marquee animation bar shows no block.
TEST_F(cxProgressBarTest, ADesignedMarqueeAnimationBarDrawsNoBlock) {
  qvClock::Drive(true);
  auto undrive = ScopeExit([] { qvClock::Drive(false); });
  TcxProgressBar* bar = NewBar(10, 10, 100, 15);
  bar->Properties()->SetBarStyle(cxbsAnimation);
  bar->Properties()->SetMarquee(true);
  Refresh(bar);
  auto* vi = VI(bar);
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  auto blockPixel = [&](bool ADesigning) {
    vi->IsDesigning = ADesigning;
    vi->FAnimationPosition = 55;
    vi->ChangedBounds = true;
    vi->Paint(&canvas);
    return bitmap.Canvas()->Pixels(Origin.X + 55, Origin.Y + 10);
  };
  // Left of the 30..80 block the bar shows its plain background.
  auto background = [&] { return bitmap.Canvas()->Pixels(Origin.X + 20, Origin.Y + 10); };
  EXPECT_NE(background(), blockPixel(false));
  const TColor designed = blockPixel(true);
  EXPECT_EQ(background(), designed);
}

// The picture of a marquee bitmap bar stays in place under the running block.
TEST_F(cxProgressBarTest, AMarqueeBlockRevealsAPictureThatStaysInPlace) {
  qvClock::Drive(true);
  auto undrive = ScopeExit([] { qvClock::Drive(false); });
  TcxProgressBar* bar = NewBar(10, 10, 100, 15);
  TBitmap stripes(7, 4);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 7; ++x) stripes.Canvas()->SetPixels(x, y, x < 3 ? 0x00A0A0 : 0xA06000);
  bar->Properties()->SetBarStyle(cxbsBitmap);
  bar->Properties()->SetTransparentImage(false);
  bar->Properties()->SetForegroundImage(&stripes);
  bar->Properties()->SetMarquee(true);
  Refresh(bar);
  auto* vi = VI(bar);
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  auto row = [&](Integer APosition) {
    vi->FAnimationPosition = APosition;
    vi->ChangedBounds = true;
    vi->Paint(&canvas);
    std::vector<TColor> pixels;
    for (Integer x = 40; x < 70; ++x) pixels.push_back(bitmap.Canvas()->Pixels(Origin.X + x, Origin.Y + 5));
    return pixels;
  };
  const std::vector<TColor> first = row(55), second = row(58);
  EXPECT_EQ(first, second);
  EXPECT_NE(first[0], first[3]) << "the stripes show";
}

}  // namespace
namespace {

// A skin whose chunk is a plain colour and whose border draws nothing.
class TBarFillingSkin : public TcxUltraFlatLookAndFeelPainter {
 public:
  void DrawProgressBarBorder(TcxCanvas*, TRect, bool) override {}
  void DrawProgressBarChunk(TcxCanvas* ACanvas, TRect ARect, bool) override { ACanvas->FillRect(ARect, 0x00FF00); }
  TRect ProgressBarBorderSize(bool) override { return TRect{2, 3, 2, 3}; }
  String LookAndFeelName() override { return u"FillingBarSkin"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
};

// Under a skin the overload zone is the chunk's part from the threshold to
// the position, both placed on the chunk area: nothing beyond the chunk.
TEST_F(cxProgressBarTest, ASkinInvertsOnlyTheOverloadedPartOfTheChunk) {
  cxLookAndFeelPainters::PaintersManager()->Register(new TBarFillingSkin);
  auto unregister = ScopeExit([] { cxLookAndFeelPainters::PaintersManager()->Unregister(u"FillingBarSkin"); });
  auto* bar = new TcxProgressBar(Form);
  bar->SetParent(Form);
  bar->SetBounds(10, 10, 104, 24);
  bar->Style()->LookAndFeel()->SetNativeStyle(false);
  bar->Style()->LookAndFeel()->SetSkinName(u"FillingBarSkin");
  bar->Properties()->SetShowText(false);
  bar->Properties()->SetShowOverload(true);
  bar->SetPosition(90);
  Refresh(bar);
  auto* vi = VI(bar);
  ASSERT_TRUE(vi->UseSkins);
  ASSERT_TRUE(vi->FRealShowOverload);
  ASSERT_EQ(vi->Bounds, vi->BarRect);
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  vi->Paint(&canvas);
  // The chunk area is 2..102: the chunk ends at 92, the threshold of 80 stands at 82.
  auto at = [&](Integer X) { return bitmap.Canvas()->Pixels(X, 12); };
  const TColor empty = at(97);
  EXPECT_NE(TColor(0x00FF00), empty);
  EXPECT_EQ(TColor(0x00FF00), at(81));
  EXPECT_EQ(TColor(0xFF00FF), at(82));
  EXPECT_EQ(TColor(0xFF00FF), at(91));
  EXPECT_EQ(empty, at(92));
  EXPECT_EQ(empty, at(93));
  delete bar;
}

// A transparent bar shows its parent's painting, not its own colour, where
// it is not filled; a new bar takes its parent's colour.
TEST_F(cxProgressBarTest, ATransparentBarShowsItsParentUnderTheEmptyPart) {
  Form->SetColor(0x00FF00);
  auto* bar = new TcxProgressBar(Form);
  EXPECT_TRUE(bar->ParentColor());
  bar->SetParent(Form);
  bar->SetBounds(10, 10, 104, 24);
  bar->Properties()->SetShowText(false);
  bar->SetPosition(50);
  Application->ProcessMessages();
  EXPECT_EQ(TColor(0x00FF00), ColorToRGB(bar->Color()));
  bar->SetColor(0xFFFFFF);
  bar->SetTransparent(true);
  Application->ProcessMessages();
  HDC dc = GetDC(bar->Handle());
  const COLORREF filled = GetPixel(dc, 20, 12), empty = GetPixel(dc, 90, 12);
  ReleaseDC(bar->Handle(), dc);
  EXPECT_EQ(COLORREF(0x800000), filled);
  EXPECT_EQ(COLORREF(0x00FF00), empty);
}

// Setting the position over an edit value that shows clamped replaces the
// value: a wider range later does not bring the old value back.
TEST_F(cxProgressBarTest, APositionSetOverAClampedValueReplacesIt) {
  TcxProgressBar* bar = NewBar(10, 10, 100, 20);
  bar->SetEditValue(Variant(150.0));
  ASSERT_EQ(100, bar->Position());
  bar->SetPosition(100);
  EXPECT_EQ(100, bar->EditValue().AsDouble());
  bar->Properties()->SetMax(200);
  EXPECT_EQ(100, bar->Position());
}

// The prepared picture follows the settings though another bar sharing them
// took the change flag, and it is flattened again onto a new background.
TEST_F(cxProgressBarTest, ThePreparedPictureFollowsTheSettingsAndTheBackground) {
  TcxProgressBar* bar = NewBar(10, 10, 100, 20);
  TcxProgressBarProperties* p = bar->Properties();
  p->SetShowText(false);
  p->SetBarStyle(cxbsBitmap);
  bar->SetPosition(100);
  // The bottom-left pixel's colour is the transparent one.
  auto picture = [](TColor AMark) {
    auto image = std::make_unique<TBitmap>(4, 4);
    for (Integer y = 0; y < 4; ++y)
      for (Integer x = 0; x < 4; ++x) image->Canvas()->SetPixels(x, y, x == 3 ? AMark : TColor(0x00A0A0));
    return image;
  };
  p->SetForegroundImage(picture(0x000080).get());
  Refresh(bar);
  auto* vi = VI(bar);
  TBitmap bitmap(bar->Width(), bar->Height());
  TcxCanvas canvas(bitmap.Canvas());
  auto at = [&](Integer X) {
    vi->ChangedBounds = true;
    vi->Paint(&canvas);
    return bitmap.Canvas()->Pixels(Origin.X + X, Origin.Y + 5);
  };
  EXPECT_EQ(TColor(0x000080), at(3));
  p->BeginUpdate();
  p->SetForegroundImage(picture(0x800000).get());
  p->SetChangedForegroundImage(false);
  p->EndUpdate();
  Refresh(bar);
  EXPECT_EQ(TColor(0x800000), at(3));
  // A picture changed in place is prepared again too.
  p->ForegroundImage()->Assign(picture(0x008000).get());
  Refresh(bar);
  EXPECT_EQ(TColor(0x008000), at(3));
  bar->Style()->SetColor(0x00FFFF);
  Refresh(bar);
  EXPECT_EQ(TColor(0x00FFFF), at(0));
}

}  // namespace
namespace {

// A filter cell of a bar column types a number in a spin editor bounded by
// the bar's range.
TEST_F(cxProgressBarTest, AFilterCellEditsANumberWithinTheBarsRange) {
  TcxCustomFilterEditHelperClass helper =
      cxFilterControlUtils::GetFilterEditsController()->FindHelper(TcxProgressBarProperties::StaticClass());
  ASSERT_EQ(TcxFilterProgressBarHelper::Class(), helper);
  TcxProgressBarProperties column;
  column.SetMin(-20);
  column.SetMax(250);
  std::unique_ptr<TcxCustomEdit> edit(helper->GetFilterEdit(&column));
  auto* spin = dynamic_cast<TcxSpinEdit*>(edit.get());
  ASSERT_NE(nullptr, spin);
  TcxCustomEditProperties* p = spin->ActiveProperties();
  EXPECT_EQ(-20, p->MinValue());
  EXPECT_EQ(250, p->MaxValue());
  TcxSpinEditProperties plain;
  std::unique_ptr<TcxCustomEdit> plainEdit(TcxFilterSpinEditHelper::Class()->GetFilterEdit(&plain));
  EXPECT_EQ(2, p->Buttons()->Count()) << "the bar has none: the spin editor gets its two";
  EXPECT_EQ(plainEdit->ActiveProperties()->Buttons()->Count(), p->Buttons()->Count());
}

// A focused stand-alone bar rings its caption; a cell or a bar without a
// caption does not.
TEST_F(cxProgressBarTest, AFocusedBarRingsItsCaption) {
  TcxProgressBar* host = NewBar(10, 10, 100, 20);
  TcxScreenCanvas canvas;
  struct Case {
    bool Inplace, Focused, ShowText, Ringed;
  };
  for (const Case& c : {Case{false, true, true, true}, Case{false, false, true, false}, Case{true, true, true, false},
                        Case{false, true, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.Inplace << c.Focused << c.ShowText);
    TcxProgressBarProperties properties;
    properties.SetShowText(c.ShowText);
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(host->Style(), c.Inplace));
    std::unique_ptr<TcxContainerViewInfo> info(properties.GetViewInfoClass()());
    auto* vi = static_cast<TcxCustomProgressBarViewInfo*>(info.get());
    data->Focused = c.Focused;
    data->EditValueToDrawValue(&canvas, Variant(40.0), vi);
    data->Calculate(&canvas, TRect{0, 0, 100, 20}, false, vi);
    // The text rectangle is the caption's, centred in the bar.
    const TRect t = vi->TextRect, b = vi->BarRect;
    if (!c.ShowText) {
      EXPECT_EQ(TRect{}, t);
    } else {
      ASSERT_GT(t.Right, t.Left);
      EXPECT_EQ((b.Left + b.Right - t.Width()) / 2, t.Left);
      EXPECT_EQ((b.Top + b.Bottom - t.Height()) / 2, t.Top);
    }
    EXPECT_EQ(c.Ringed ? (TRect{t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + 1}) : TRect{}, vi->FocusRect);
  }
  canvas.Dormant();
}

}  // namespace
