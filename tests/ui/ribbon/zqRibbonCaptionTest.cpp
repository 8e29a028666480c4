// The ribbon under a ribbon form's caption: the context headers, the caption
// text's place beside them, the regions handed to the caption, and the
// caption bar's drawing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "../../platform/GdiTestUtil.h"
#include "RibbonModelTestUtil.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinImage.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/skins/cxDWMApi.h"

namespace {

// What a ribbon form's caption would tell the ribbon.
class TRibbonCaptionTestFacts : public IzqRibbonFormCaptionInfo {
 public:
  bool On = true;
  bool Glass = false;
  bool Active = true;
  Integer Height = 30;
  TRect Text{30, 0, 600, 30};
  TRect Icon{6, 7, 22, 23};
  String FormText = u"Converter";
  Integer Calculations = 0;

  bool IsNonClientDrawingOn() override { return On; }
  bool IsGlass() override { return Glass; }
  bool IsActive() override { return Active; }
  Integer GetCaptionHeight() override { return Height; }
  TRect GetTextBounds() override { return Text; }
  TRect GetSysMenuIconBounds() override { return Icon; }
  String GetFormText() override { return FormText; }
  bool HasStatusBar() override { return false; }
  void CalculateCaption() override { ++Calculations; }
};

class RibbonCaption : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    Form->SetBounds(0, 0, 640, 480);
    Ribbon->SetColorSchemeName(u"Blue");
    Ribbon->Fonts()->TabHeader()->SetHeight(-11);
    for (const char16_t* caption : {u"Home", u"Insert", u"View"}) Tab(caption);
    Context = Ribbon->Contexts()->Add();
    Context->SetCaption(u"Picture Tools");
    Context->SetColor(0x3080E0);
    Context->SetVisible(true);
    Format = Tab(u"Format");
    Format->SetContext(Context);
    VI()->SetFormCaptionInfo(&Caption);
    VI()->Calculate();
  }
  void TearDown() override {
    VI()->SetFormCaptionInfo(nullptr);
    TRibbonModelTest::TearDown();
  }
  TzqRibbonViewInfo* VI() { return Ribbon->ViewInfo(); }
  TzqRibbonTabViewInfo* FormatTab() { return Format->GetViewInfo(); }
  Integer CaptionWidth(const String& AText) {
    TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
    canvas->SetFont(VI()->GetFormCaptionFont(true));
    return canvas->TextWidth(AText);
  }
  void Paint(TTestCanvas& C, const std::function<void(TcxCanvas*)>& ADraw) {
    TCanvas canvas;
    canvas.SetHandle(C.DC);
    TcxCanvas cx(&canvas);
    ADraw(&cx);
    canvas.SetHandle(nullptr);
  }

  TRibbonCaptionTestFacts Caption;
  TzqRibbonContext* Context = nullptr;
  TzqRibbonTab* Format = nullptr;
};

TEST_F(RibbonCaption, UnderTheCaptionTheTabsMoveDownAndTheContextGetsAHeader) {
  ASSERT_TRUE(VI()->SupportNonClientDrawing());
  EXPECT_EQ(1, Caption.Calculations);
  EXPECT_EQ(30, VI()->GetTabsRowBounds().Top);
  // The application button shows beside the caption and the caption area starts after it.
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->IsVisible());
  const TRect area = VI()->GetCaptionAreaBounds();
  EXPECT_EQ((TRect{button->Bounds().Right, 0, 600, 30}), area);

  TzqRibbonContextsViewInfo* headers = VI()->ContextsViewInfo();
  ASSERT_EQ(1, headers->Count());
  TzqRibbonContextViewInfo* header = headers->GetItem(0);
  EXPECT_EQ(Context, header->Context());
  // One pixel up off glass, over the context's tabs.
  EXPECT_EQ((TRect{FormatTab()->Bounds().Left, -1, FormatTab()->Bounds().Right, 29}), header->Bounds());
  EXPECT_EQ((TRect{header->Bounds().Left, 0, header->Bounds().Right, 30}), headers->Bounds());
  EXPECT_EQ(u"Picture Tools", header->Text());
  EXPECT_FALSE(header->NeedShowHint());
  EXPECT_EQ(header, headers->GetContextViewInfo(Context));

  // The one-tab context is at least as wide as its header's caption.
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  canvas->SetFont(Ribbon->Fonts()->GetContextFont());
  const Integer captionWidth = canvas->TextWidth(u"Picture Tools") + 16;
  EXPECT_EQ(captionWidth, VI()->GetContextCaptionWidth(u"Picture Tools"));
  EXPECT_EQ(std::max(FormatTab()->TextWidth() + 29, captionWidth + 2), FormatTab()->OptimalWidth());

  TzqRibbonHitInfo hit;
  VI()->GetHitInfo(header->Bounds().Left + 3, 10, hit);
  EXPECT_EQ(rhtContext, hit.HitTest);
  EXPECT_EQ(Context, hit.Context);

  // Without the form's caption none of this exists.
  Caption.On = false;
  VI()->Calculate();
  EXPECT_EQ(0, VI()->ContextsViewInfo()->Count());
  EXPECT_EQ(0, VI()->GetTabsRowBounds().Top);
  EXPECT_TRUE(cxGeometry::IsRectEmpty(VI()->FormCaptionBounds()));
  EXPECT_EQ(nullptr, VI()->CreateContextsRegion());
}

TEST_F(RibbonCaption, HeadersEndAtTheCaptionAreaAndBelowNinePixels) {
  const Integer left = FormatTab()->Bounds().Left;
  struct Case {
    Integer AreaRight;  // the caption area's right less the 5 kept free
    Integer Headers;
  };
  for (const Case& c : {Case{left, 0}, Case{left + 8, 0}, Case{left + 9, 1}, Case{left + 400, 1}}) {
    SCOPED_TRACE(c.AreaRight - left);
    Caption.Text.Right = c.AreaRight + 5;
    VI()->Calculate();
    ASSERT_EQ(left, FormatTab()->Bounds().Left);
    ASSERT_EQ(c.Headers, VI()->ContextsViewInfo()->Count());
    if (c.Headers > 0) {
      EXPECT_EQ(std::min(FormatTab()->Bounds().Right, c.AreaRight),
                VI()->ContextsViewInfo()->GetItem(0)->Bounds().Right);
    }
  }
  // A cut header shortens its caption and wants a hint.
  Caption.Text.Right = left + 40 + 5;
  VI()->Calculate();
  TzqRibbonContextViewInfo* header = VI()->ContextsViewInfo()->GetItem(0);
  EXPECT_TRUE(header->NeedShowHint());
  EXPECT_TRUE(VI()->ContextsViewInfo()->NeedShowHint(Context));
  EXPECT_NE(u"Picture Tools", header->Text());
  EXPECT_EQ(u"...", header->Text().substr(header->Text().size() - 3));
}

TEST_F(RibbonCaption, TheCaptionIsCentredInTheFreeAreaOrBesideTheContexts) {
  // No context: centred over the whole ribbon when it fits the free area.
  Context->SetVisible(false);
  VI()->Calculate();
  const Integer W = VI()->Bounds().Width();
  Integer w = CaptionWidth(u"Converter");
  Integer h = (W - 8 - w) / 2;
  EXPECT_EQ((TRect{4 + h, 0, W - 4 - h + 1, 30}), VI()->FormCaptionBounds());

  // A free area that does not hold the centred text: the free area, less 4 on each side.
  Caption.Text = TRect{30, 0, 300, 30};
  VI()->Calculate();
  const Integer buttonRight = VI()->ApplicationButtonViewInfo()->Bounds().Right;
  EXPECT_EQ((TRect{buttonRight + 4, 0, 296, 30}), VI()->FormCaptionBounds());

  // A document name comes first, then " - " and the form's text.
  Ribbon->SetDocumentName(u"clip.avi");
  EXPECT_EQ(u"clip.avi - Converter", VI()->GetFormCaptionText());

  // Beside the header: on its left when there is room, else on its right.
  Ribbon->SetDocumentName(String());
  Context->SetVisible(true);
  Caption.Text = TRect{30, 0, 600, 30};
  VI()->Calculate();
  const TRect headers = VI()->ContextsViewInfo()->Bounds();
  const TRect R = VI()->FormCaptionBounds();
  EXPECT_TRUE(R.Right <= headers.Left - 4 || R.Left >= headers.Right + 4) << "the caption keeps off the header";
  const TRect area = VI()->GetCaptionAreaBounds();
  const Integer leftWidth = headers.Left - 4 - (area.Left + 4);
  if (!VI()->FormCaptionTheLeftOfContext()) {
    // the centred caption lies right of the header already
    EXPECT_GE(R.Left, headers.Right + 4);
  } else {
    EXPECT_GE(leftWidth, R.Width());
  }
  // A long text that fits neither side takes the wider one.
  Ribbon->SetDocumentName(String(300, u'W'));
  VI()->Calculate();
  const TRect wide = VI()->FormCaptionBounds();
  const Integer rightWidth = area.Right - 4 - (headers.Right + 4);
  if (rightWidth < leftWidth) {
    EXPECT_TRUE(VI()->FormCaptionTheLeftOfContext());
    EXPECT_EQ((TRect{area.Left + 4, 0, headers.Left - 4, 30}), wide);
  } else {
    EXPECT_FALSE(VI()->FormCaptionTheLeftOfContext());
    EXPECT_EQ((TRect{headers.Right + 4, 0, area.Right - 4, 30}), wide);
  }
}

TEST_F(RibbonCaption, RegionsCoverTheApplicationButtonAndTheHeaders) {
  struct Case {
    HRGN Region;
    TRect Expected;
  } cases[] = {{VI()->CreateApplicationButtonRegion(), VI()->ApplicationButtonViewInfo()->Bounds()},
               {VI()->CreateContextsRegion(), VI()->ContextsViewInfo()->GetItem(0)->Bounds()}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.Region);
    RECT box{};
    GetRgnBox(c.Region, &box);
    EXPECT_EQ(c.Expected, box);
    DeleteObject(c.Region);
  }
  Ribbon->ApplicationButton()->SetVisible(false);
  Context->SetVisible(false);
  VI()->Calculate();
  EXPECT_EQ(nullptr, VI()->CreateApplicationButtonRegion());
  EXPECT_EQ(nullptr, VI()->CreateContextsRegion());
}

TEST_F(RibbonCaption, TheDocumentNameAloneIsHighlighted) {
  Ribbon->Fonts()->SetDocumentNameColor(RGB(255, 0, 0));
  TzqRibbonFormData data;
  data.Active = true;
  auto RedColumns = [&](const String& ADocumentName) {
    TTestCanvas c(300, 30, RGB(255, 255, 255));
    Paint(c, [&](TcxCanvas* cx) {
      Ribbon->Painter()->DrawRibbonFormCaptionText(cx, TRect{0, 0, 300, 30}, ADocumentName, u" - Converter", data);
    });
    std::vector<int> columns;
    for (int x = 0; x < 300; ++x)
      for (int y = 0; y < 30; ++y)
        if (GetPixel(c.DC, x, y) == RGB(255, 0, 0)) {
          columns.push_back(x);
          break;
        }
    return columns;
  };
  EXPECT_TRUE(RedColumns(String()).empty());
  const std::vector<int> red = RedColumns(u"clip");
  ASSERT_FALSE(red.empty());
  // The highlight ends where the document name does: the text is centred.
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  canvas->SetFont(VI()->GetFormCaptionFont(true));
  const Integer all = canvas->TextWidth(u"clip - Converter");
  const Integer start = (300 - all) / 2;
  EXPECT_GE(red.front(), start - 1);
  EXPECT_LE(red.back(), start + canvas->TextWidth(u"clip") + 1);
}

// A painter that keeps what it was asked to draw on glass.
class TGlassCaptionRecorder : public TzqRibbonPainter {
 public:
  using TzqRibbonPainter::TzqRibbonPainter;
  std::vector<bool> Active;
  void DrawRibbonGlassFormCaptionText(TcxCanvas*, const TRect&, const String&, const String&, bool AIsActive) override {
    Active.push_back(AIsActive);
  }
};

// On glass the caption glows as an active one whether or not its form is active.
TEST_F(RibbonCaption, GlassCaptionTextIsDrawnAsActiveForAnInactiveFormToo) {
  if (!cxDWMApi::IsDwmLoaded()) cxDWMApi::LoadDwmApi();
  ASSERT_TRUE(cxDWMApi::IsDwmLoaded());
  const auto saved = cxDWMApi::DwmIsCompositionEnabled;
  auto restore = ScopeExit([&] { cxDWMApi::DwmIsCompositionEnabled = saved; });
  cxDWMApi::DwmIsCompositionEnabled = [](BOOL* AEnabled) -> HRESULT {
    *AEnabled = TRUE;
    return S_OK;
  };
  TGlassCaptionRecorder painter(Ribbon);
  TzqRibbonFormData data;
  data.Handle = Application->Handle();
  TTestCanvas c(300, 30, RGB(255, 255, 255));
  for (const bool active : {false, true}) {
    data.Active = active;
    Paint(c, [&](TcxCanvas* cx) {
      painter.DrawRibbonFormCaptionText(cx, TRect{0, 0, 300, 30}, u"clip", u" - Converter", data);
    });
  }
  EXPECT_EQ((std::vector<bool>{true, true}), painter.Active);
  // Off glass the text is drawn in place, never through the glass routine.
  data.DontUseAero = true;
  Paint(c, [&](TcxCanvas* cx) {
    painter.DrawRibbonFormCaptionText(cx, TRect{0, 0, 300, 30}, u"clip", u" - Converter", data);
  });
  EXPECT_EQ(2u, painter.Active.size());
}

TEST_F(RibbonCaption, AnEmptyGlyphShowsTheFormIcon) {
  // A green 16 x 16 icon for the application's window (the form has none).
  std::vector<uint32_t> px(16 * 16, 0xFF00FF00u);
  HBITMAP color = CreateBitmap(16, 16, 1, 32, px.data());
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  HWND app = Application->Handle();
  const LRESULT previous = SendMessage(app, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  EXPECT_EQ(icon, Ribbon->Painter()->GetFormIcon());

  TTestCanvas c(40, 40, RGB(255, 255, 255));
  Paint(c, [&](TcxCanvas* cx) {
    Ribbon->Painter()->DrawApplicationButtonGlyph(cx, TRect{10, 10, 26, 26}, nullptr);
    TBitmap empty;
    Ribbon->Painter()->DrawApplicationButtonGlyph(cx, TRect{0, 0, 0, 0}, &empty);  // empty bounds: nothing
  });
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(c.DC, 12, 12));
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(c.DC, 25, 25));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(c.DC, 26, 26));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(c.DC, 5, 5));

  SendMessage(app, WM_SETICON, ICON_SMALL, previous);
  DestroyIcon(icon);
  DeleteObject(color);
  DeleteObject(mask);
}

TEST_F(RibbonCaption, AMinimizedFormsCaptionShowsOnlyItsIconAndText) {
  // Drawn the whole caption bar shows the application button and the header;
  // minimized, neither.
  Ribbon->SetDocumentName(u"clip.avi");
  auto Draw = [&](Byte AState) {
    auto c = std::make_unique<TTestCanvas>(640, 30, RGB(255, 0, 255));
    TzqRibbonFormData data;
    data.Active = true;
    data.State = AState;
    data.Bounds = TRect{0, 0, 640, 480};
    Paint(*c, [&](TcxCanvas* cx) { Ribbon->Painter()->DrawRibbonFormCaption(cx, TRect{0, 0, 640, 30}, data); });
    return c;
  };
  auto normal = Draw(Byte(wsNormal));
  auto minimized = Draw(Byte(wsMinimized));
  const TRect header = VI()->ContextsViewInfo()->GetItem(0)->Bounds();
  const TRect button = VI()->ApplicationButtonViewInfo()->ClientBounds();
  const int hx = (header.Left + header.Right) / 2, bx = (button.Left + button.Right) / 2;
  EXPECT_NE(GetPixel(normal->DC, hx, 3), GetPixel(minimized->DC, hx, 3))
      << "the header is drawn only when not minimized";
  EXPECT_NE(GetPixel(normal->DC, bx, 10), GetPixel(minimized->DC, bx, 10)) << "so is the application button";
}

// The caption bar and the ribbon under it, in each built-in skin.
TEST_F(RibbonCaption, TheCaptionBarInEachSkin) {
  std::vector<std::unique_ptr<TzqCustomRibbonSkin>> skins;
  skins.emplace_back(new TzqBlueRibbonSkin);
  skins.emplace_back(new TzqBlackRibbonSkin);
  skins.emplace_back(new TzqSilverRibbonSkin);
  skins.emplace_back(new TzqBlueRibbon2010Skin);
  skins.emplace_back(new TzqSilverRibbon2010Skin);
  skins.emplace_back(new TzqBlackRibbon2010Skin);
  for (auto& skin : skins) skin->InitializeSkin();
  Ribbon->SetDocumentName(u"clip.avi");
  const Integer width = 640, rowHeight = 200;
  TTestCanvas board(width, Integer(skins.size()) * rowHeight, RGB(255, 255, 255));
  Integer top = 0;
  TzqRibbonFormData data;
  data.Active = true;
  data.Bounds = TRect{0, 0, width, 480};
  for (auto& skin : skins) {
    Ribbon->SetColorScheme(skin.get());
    VI()->Calculate();
    ASSERT_EQ(1, VI()->ContextsViewInfo()->Count());
    const Integer height = Ribbon->Height();
    ASSERT_LE(height, rowHeight);
    // The caption bar, then the client area under it.
    TTestCanvas row(width, height, RGB(255, 0, 255));
    Paint(row, [&](TcxCanvas* cx) {
      Ribbon->Painter()->DrawRibbonFormCaption(cx, TRect{0, 0, width, 30}, data);
      cx->SaveClipRegion();
      cx->IntersectClipRect(TRect{0, 30, width, height});
      VI()->Paint(cx);
      cx->RestoreClipRegion();
    });
    BitBlt(board.DC, 0, top, width, height, row.DC, 0, 0, SRCCOPY);
    top += rowHeight;
  }
  board.SavePng("RibbonCaptionInSixSkins.png");
  Ribbon->SetColorSchemeName(u"Blue");
}

}  // namespace
