// The ribbon paints its laid-out parts in every built-in skin.

#include <gtest/gtest.h>

#include "../../platform/GdiTestUtil.h"
#include "RibbonModelTestUtil.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

class RibbonPaint : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    Form->SetBounds(0, 0, 520, 400);
    Ribbon->SetColorSchemeName(u"Blue");
    Tab(u"Home");
    Tab(u"View");
    TzqRibbonContext* context = Ribbon->Contexts()->Add();
    context->SetCaption(u"Picture Tools");
    context->SetColor(0x3080E0);
    context->SetVisible(true);
    Tab(u"Format")->SetContext(context);
    TzqBar* qat = Bar(u"QAT");
    qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(qat);
  }
  // The ribbon's client area drawn into C.
  void PaintInto(TTestCanvas& C) {
    TCanvas canvas;
    canvas.SetHandle(C.DC);
    TcxCanvas cx(&canvas);
    Ribbon->ViewInfo()->Paint(&cx);
    canvas.SetHandle(nullptr);
  }
};

TEST_F(RibbonPaint, ARibbonWithTabsAContextAndTheToolbarAboveInEachSkin) {
  std::vector<std::unique_ptr<TzqCustomRibbonSkin>> skins;
  skins.emplace_back(new TzqBlueRibbonSkin);
  skins.emplace_back(new TzqBlackRibbonSkin);
  skins.emplace_back(new TzqSilverRibbonSkin);
  skins.emplace_back(new TzqBlueRibbon2010Skin);
  skins.emplace_back(new TzqSilverRibbon2010Skin);
  skins.emplace_back(new TzqBlackRibbon2010Skin);
  const Integer width = Form->ClientWidth();
  const Integer rowHeight = 170;
  TTestCanvas board(width, Integer(skins.size()) * rowHeight, RGB(255, 255, 255));
  Integer top = 0;
  for (auto& skin : skins) skin->InitializeSkin();
  for (auto& skin : skins) {
    Ribbon->SetColorScheme(skin.get());
    Ribbon->ViewInfo()->Calculate();
    TzqRibbonViewInfo* vi = Ribbon->ViewInfo();
    const Integer height = Ribbon->Height();
    ASSERT_LE(height, rowHeight);
    // The toolbar's margins above the tabs, the tabs under it, the groups under them.
    EXPECT_EQ(9 + Ribbon->QuickAccessToolbar()->DockControl()->Height(), vi->GetTabsRowBounds().Top);
    EXPECT_EQ(3, vi->TabsViewInfo()->Count());
    EXPECT_EQ(vi->GroupsDockControlSiteBounds().Bottom, height);
    TTestCanvas row(width, height, RGB(255, 0, 255));
    PaintInto(row);
    // Nothing of the ribbon is left unpainted.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{width / 2, 20}, std::pair{width - 2, height - 2}})
      EXPECT_NE(RGB(255, 0, 255), GetPixel(row.DC, x, y)) << "skin " << top / rowHeight << " at " << x << ", " << y;
    BitBlt(board.DC, 0, top, width, height, row.DC, 0, 0, SRCCOPY);
    top += rowHeight;
  }
  board.SavePng("RibbonInSixSkins.png");
  Ribbon->SetColorSchemeName(u"Blue");
}

TEST_F(RibbonPaint, EmptyApplicationButtonBoundsDrawNothing) {
  TTestCanvas c(60, 60, RGB(255, 0, 255));
  TCanvas canvas;
  canvas.SetHandle(c.DC);
  TcxCanvas cx(&canvas);
  Ribbon->Painter()->DrawApplicationButton(&cx, TRect{10, 10, 10, 50}, absNormal);
  Ribbon->Painter()->DrawApplicationButton(&cx, TRect{}, absHot);
  canvas.SetHandle(nullptr);
  for (int y = 0; y < 60; y += 5)
    for (int x = 0; x < 60; x += 5) ASSERT_EQ(RGB(255, 0, 255), GetPixel(c.DC, x, y));
}

// Without a glyph of its own the application button shows the program's
// icon, as a form without an icon of its own does, on the skin's button.
TEST_F(RibbonPaint, AnApplicationButtonWithoutAGlyphShowsTheProgramsIconOnTheSkinsButton) {
  const auto icon = reinterpret_cast<HICON>(SendMessage(Application->Handle(), WM_GETICON, ICON_SMALL, 0));
  ASSERT_NE(nullptr, icon) << "the program's resources carry its icon";
  struct TCase {
    const char16_t *Common, *Scheme, *Form;
    TzqRibbonSheetKind Sheet;
  };
  const TCase cases[] = {{u"RIBBONCOMMON", u"RIBBONBLUE", u"FORMBLUE", rskForm2007},
                         {u"RIBBONCOMMON2010", u"RIBBONBLUE2010", u"FORMBLUE2010", rskForm2010}};
  // the ribbon lets go of a skin when it takes the next one
  std::vector<std::unique_ptr<TzqCustomRibbonSkin>> skins;
  for (const TCase& c : cases) {
    if (c.Sheet == rskForm2007)
      skins.push_back(std::make_unique<qvRibbonTest::TFlatSheetSkin<TzqBlueRibbonSkin>>(c.Common, c.Scheme, c.Form));
    else
      skins.push_back(
          std::make_unique<qvRibbonTest::TFlatSheetSkin<TzqBlueRibbon2010Skin>>(c.Common, c.Scheme, c.Form));
    skins.back()->InitializeSkin();
    Ribbon->SetColorScheme(skins.back().get());
    Ribbon->ViewInfo()->Calculate();
    TzqRibbonApplicationButtonViewInfo* button = Ribbon->ViewInfo()->ApplicationButtonViewInfo();
    const TRect bounds = button->ClientBounds(), iconBounds = button->IconBounds();
    SCOPED_TRACE(StringToUTF8(c.Form));
    ASSERT_GE(iconBounds.Width(), 16);
    TTestCanvas drawn(Form->ClientWidth(), Ribbon->Height(), RGB(255, 0, 255));
    PaintInto(drawn);
    drawn.SavePng("ribbon-application-button-" + StringToUTF8(c.Form) + ".png");
    // the icon as it shows at that size over the button's face
    const COLORREF face = qvRibbonTest::FlatCellColour(c.Sheet, "FApplicationButton", 0);
    TTestCanvas expected(iconBounds.Width(), iconBounds.Height(), face);
    DrawIconEx(expected.DC, 0, 0, icon, iconBounds.Width(), iconBounds.Height(), 0, nullptr, DI_NORMAL);
    // the face at the top of the button, above the icon (the round button's
    // face, inside its ring); the icon's white mark at its centre and its
    // orange disc left of it
    const TPoint top{(bounds.Left + bounds.Right) / 2, (bounds.Top + iconBounds.Top) / 2};
    EXPECT_EQ(face, qvRibbonTest::PixelAt(drawn, top.X, top.Y));
    const Integer w = iconBounds.Width(), h = iconBounds.Height();
    for (TPoint p : {TPoint{w / 2, h / 2}, TPoint{w / 4, h / 2}}) {
      const COLORREF want = qvRibbonTest::PixelAt(expected, p.X, p.Y);
      EXPECT_NE(face, want);
      EXPECT_EQ(want, qvRibbonTest::PixelAt(drawn, iconBounds.Left + p.X, iconBounds.Top + p.Y))
          << "at " << p.X << ", " << p.Y << " of the icon";
    }
  }
  Ribbon->SetColorSchemeName(u"Blue");
}

TEST_F(RibbonPaint, TheTabScrollArrowSitsInsideItsButton) {
  EXPECT_EQ((TRect{2, 0, 11, 20}), TzqRibbonPainter::GetTabScrollArrowBounds(TRect{0, 0, 13, 24}));
}

TEST_F(RibbonPaint, AThirtyTwoBitGlyphBlendsWithItsOwnAlpha) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(4, 4);
  // Half-transparent pure blue, premultiplied.
  for (int y = 0; y < 4; ++y) {
    auto* line = static_cast<uint32_t*>(glyph.ScanLine(y));
    for (int x = 0; x < 4; ++x) line[x] = 0x80000080u;
  }
  TTestCanvas c(4, 4, RGB(255, 255, 255));
  TCanvas canvas;
  canvas.SetHandle(c.DC);
  TcxCanvas cx(&canvas);
  Ribbon->Painter()->DrawApplicationButtonGlyph(&cx, TRect{0, 0, 4, 4}, &glyph);
  canvas.SetHandle(nullptr);
  const COLORREF p = GetPixel(c.DC, 1, 1);
  EXPECT_NEAR(127, GetRValue(p), 2);
  EXPECT_NEAR(255, GetBValue(p), 2);
}

// A 24-bit glyph given to the application button keeps its look: its
// transparent colour leaves the button showing, the rest is opaque.
TEST_F(RibbonPaint, AGlyphWithATransparentColourBecomesAnOpaqueGlyphWithClearPixels) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(glyph.Canvas()->Handle(), x, y, x < 2 ? RGB(255, 0, 255) : RGB(200, 80, 20));
  Ribbon->ApplicationButton()->SetGlyph(&glyph);
  TBitmap* stored = Ribbon->ApplicationButton()->Glyph();
  ASSERT_EQ(pf32bit, stored->PixelFormat());
  TTestCanvas c(4, 4, RGB(10, 120, 230));
  TCanvas canvas;
  canvas.SetHandle(c.DC);
  TcxCanvas cx(&canvas);
  Ribbon->Painter()->DrawApplicationButtonGlyph(&cx, TRect{0, 0, 4, 4}, stored);
  canvas.SetHandle(nullptr);
  EXPECT_EQ(RGB(10, 120, 230), GetPixel(c.DC, 0, 1));
  EXPECT_EQ(RGB(200, 80, 20), GetPixel(c.DC, 3, 1));
  Ribbon->ApplicationButton()->SetGlyph(nullptr);
}

}  // namespace

namespace {

class RibbonGroupsScrollButton : public RibbonPaint {};

// The groups' and the tabs' scroll buttons take their arguments in one
// order: the side, pressed, hot.
TEST_F(RibbonGroupsScrollButton, PressedHotAndNormalBecomeTheSkinsStatesAndTheArrowIsBlack) {
  struct Case {
    bool Pressed, Hot;
    Integer State;
  };
  const TRect R{0, 0, 13, 60};
  TzqCustomRibbonSkin* skin = Ribbon->ColorScheme();
  EXPECT_EQ(Ribbon->Painter()->ColorScheme(), skin);
  EXPECT_EQ(Ribbon->Painter()->ViewInfo(), Ribbon->ViewInfo());
  for (bool tabs : {false, true})
    for (const Case& c : {Case{false, false, 0}, Case{false, true, 2}, Case{true, false, 4}, Case{true, true, 4}}) {
      for (bool left : {true, false}) {
        SCOPED_TRACE(testing::Message() << tabs << c.Pressed << c.Hot << left);
        TTestCanvas painted(13, 60, RGB(255, 0, 255)), expected(13, 60, RGB(255, 0, 255));
        TCanvas canvas;
        canvas.SetHandle(painted.DC);
        TcxCanvas cx(&canvas);
        if (tabs)
          Ribbon->Painter()->DrawTabScrollButton(&cx, R, left, c.Pressed, c.Hot);
        else
          Ribbon->Painter()->DrawGroupsScrollButton(&cx, R, left, c.Pressed, c.Hot);
        canvas.SetHandle(nullptr);
        if (tabs)
          skin->DrawTabScrollButton(expected.DC, R, left, c.State);
        else
          skin->DrawGroupScrollButton(expected.DC, R, left, c.State);
        for (int y = 0; y < 60; y += 3)
          for (int x = 0; x < 13; x += 2)
            ASSERT_EQ(GetPixel(expected.DC, x, y), GetPixel(painted.DC, x, y)) << x << "," << y;
      }
    }
  // The arrow: black, inside the button less 2 on each side and at the bottom.
  EXPECT_EQ((TRect{2, 0, 11, 58}), TzqRibbonPainter::GetGroupsScrollArrowBounds(R));
  TTestCanvas arrow(13, 60, RGB(255, 255, 255));
  TCanvas canvas;
  canvas.SetHandle(arrow.DC);
  TcxCanvas cx(&canvas);
  Ribbon->Painter()->DrawGroupsScrollButtonArrow(&cx, R, true);
  canvas.SetHandle(nullptr);
  int black = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 13; ++x)
      if (GetPixel(arrow.DC, x, y) == RGB(0, 0, 0)) {
        ++black;
        EXPECT_TRUE(x >= 2 && x < 11 && y < 58) << x << "," << y;
      }
  EXPECT_GT(black, 3);
}

}  // namespace

namespace {

// The units read the screen's resolution when they start, so it is set first.
class RibbonPaintAt144Dpi : public TRibbonModelTest {
 protected:
  void SetUp() override {
    qvGdi::SetScreenPixelsPerInch(144);
    TRibbonModelTest::SetUp();
  }
  void TearDown() override {
    TRibbonModelTest::TearDown();
    qvGdi::SetScreenPixelsPerInch(96);
  }
};

// The skin gives the application button's icon margins and glyph size at 96
// pixels per inch; the painter answers them for the screen.
TEST_F(RibbonPaintAt144Dpi, TheApplicationButtonsIconMarginsAndSizeFollowTheScreen) {
  Ribbon->SetColorSchemeName(u"Blue");
  TzqCustomRibbonSkin* skin = Ribbon->ColorScheme();
  ASSERT_NE(nullptr, skin);
  const TRect margins = skin->GetPartContentOffsets(459);
  const TSize glyph = skin->GetApplicationMenuGlyphSize();
  ASSERT_NE(TRect(), margins);
  EXPECT_EQ((TRect{margins.Left * 3 / 2, margins.Top * 3 / 2, margins.Right * 3 / 2, margins.Bottom * 3 / 2}),
            Ribbon->Painter()->GetApplicationButtonIconOffset());
  const TSize size = Ribbon->Painter()->GetApplicationButtonSize();
  EXPECT_EQ(glyph.cx * 3 / 2, size.cx);
  EXPECT_EQ(glyph.cy * 3 / 2, size.cy);
  // The button's own offsets the skin already answers for the screen.
  const TRect offset = skin->GetPartContentOffsets(455);
  EXPECT_EQ(offset, Ribbon->Painter()->GetApplicationButtonOffset());
  // The button, shown beside a quick access toolbar above the ribbon, is laid out by those measures.
  TzqBar* qat = Manager->AddToolBar();
  qat->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(qat);
  Ribbon->Tabs()->Add()->SetCaption(u"Home");
  TzqRibbonApplicationButtonViewInfo* button = Ribbon->ViewInfo()->ApplicationButtonViewInfo();
  button->Calculate();
  ASSERT_TRUE(button->IsVisible());
  if (!button->IsPlacedOnTabsArea()) {
    EXPECT_EQ(size.cy + offset.Top + offset.Bottom, button->Bounds().Height());
  }
  EXPECT_EQ(size.cx + offset.Left + offset.Right, button->Bounds().Width());
}

}  // namespace
