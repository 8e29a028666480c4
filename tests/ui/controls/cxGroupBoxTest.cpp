#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DynLib.h"
#include "core/ScopeGuard.h"
#include "core/Filer.h"
#include "core/TypInfo.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxGroupBox.h"
#include "ui/controls/cxRadioGroup.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"

namespace {

// ---- a theme library whose visual style the test turns on and off ----

BOOL gGroupThemeActive = TRUE;
HTHEME GroupFakeOpen(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(intptr_t(9)); }
HRESULT GroupFakeClose(HTHEME) { return S_OK; }
BOOL GroupFakeActive() { return gGroupThemeActive; }
HRESULT GroupFakeDraw(HTHEME, HDC, int, int, const RECT*, const RECT*) { return S_OK; }

// Open handles and a switchable style; every other call is the system's own.
struct TGroupFakeTheme {
  explicit TGroupFakeTheme(bool AActive) {
    gGroupThemeActive = AActive ? TRUE : FALSE;
#define QV_SYSTEM(name) {#name, 0, reinterpret_cast<void*>(&::name)}
    qvDynLib::RegisterBuiltinModule(u"uxtheme.dll",
                                    {{"OpenThemeData", 0, reinterpret_cast<void*>(&GroupFakeOpen)},
                                     {"CloseThemeData", 0, reinterpret_cast<void*>(&GroupFakeClose)},
                                     {"IsThemeActive", 0, reinterpret_cast<void*>(&GroupFakeActive)},
                                     {"IsAppThemed", 0, reinterpret_cast<void*>(&GroupFakeActive)},
                                     {"DrawThemeBackground", 0, reinterpret_cast<void*>(&GroupFakeDraw)},
                                     QV_SYSTEM(IsThemePartDefined),
                                     QV_SYSTEM(SetWindowTheme),
                                     QV_SYSTEM(GetWindowTheme),
                                     QV_SYSTEM(GetCurrentThemeName),
                                     QV_SYSTEM(DrawThemeText),
                                     QV_SYSTEM(DrawThemeTextEx),
                                     QV_SYSTEM(DrawThemeEdge),
                                     QV_SYSTEM(DrawThemeParentBackground),
                                     QV_SYSTEM(GetThemeBackgroundContentRect),
                                     QV_SYSTEM(GetThemeBackgroundRegion),
                                     QV_SYSTEM(GetThemePartSize),
                                     QV_SYSTEM(GetThemeColor),
                                     QV_SYSTEM(GetThemeMargins),
                                     QV_SYSTEM(IsThemeBackgroundPartiallyTransparent),
                                     QV_SYSTEM(BufferedPaintInit),
                                     QV_SYSTEM(BufferedPaintUnInit),
                                     QV_SYSTEM(BeginBufferedPaint),
                                     QV_SYSTEM(EndBufferedPaint),
                                     QV_SYSTEM(BufferedPaintSetAlpha)});
#undef QV_SYSTEM
    zqThemeManager::RebindThemeModules();
  }
  ~TGroupFakeTheme() {
    qvTheme::RegisterModules();
    zqThemeManager::RebindThemeModules();
  }
};

// A group box class of the tests' own: the system has none.
class TTestGroupBox : public TcxCustomGroupBox {
 public:
  using TcxCustomGroupBox::NeedsFullRepaint;
  using TcxCustomGroupBox::TcxCustomGroupBox;
};

// A skin painter whose caption band has margins of 5 above and 4 below.
class TGroupSkinPainter : public TcxStandardLookAndFeelPainter {
 public:
  TRect GroupBoxBorderSize(bool ACaption, TcxGroupBoxCaptionPosition) override {
    return ACaption ? TRect{3, 5, 3, 4} : TRect{2, 2, 2, 2};
  }
};

class cxGroupBoxTest : public testing::Test {
 public:
  void SetUp() override {
    Drv = qvTest::StartControlUnits(&cxRadioGroup::RegisterUnit);
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(30, 30, 620, 420);
    Form->SetColor(clBtnFace);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  TTestGroupBox* NewBox(Integer X, Integer Y, const String& ACaption, TcxCaptionAlignment AAlignment) {
    auto* box = new TTestGroupBox(Form);
    box->SetParent(Form);
    box->SetBounds(X, Y, 185, 105);
    box->SetCaption(ACaption);
    box->SetAlignment(AAlignment);
    Application->ProcessMessages();
    return box;
  }
  TcxRadioGroup* NewRadioGroup(Integer X, Integer Y, std::vector<String> ACaptions, Integer AColumns = 1) {
    auto* group = new TcxRadioGroup(Form);
    group->SetParent(Form);
    group->SetBounds(X, Y, 185, 105);
    group->SetCaption(u"Group");
    group->Properties()->SetColumns(AColumns);
    for (const String& c : ACaptions) group->Properties()->Items()->Add()->SetCaption(c);
    Application->ProcessMessages();
    return group;
  }
  TSize CaptionSize(TcxCustomGroupBox* ABox) {
    TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
    canvas->SetFont(ABox->CaptionFont());
    return cxGroupBox::GetCaptionTextSize(canvas, ABox->Caption(), DT_SINGLELINE);
  }
  void MoveTo(TControl* C, Integer X, Integer Y) {
    const TPoint p = C->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  void Key(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

// ---- captions ----

TEST_F(cxGroupBoxTest, ClassicCaptionAtEachPlace) {
  auto* box = NewBox(8, 8, u"Caption", alTopLeft);
  const TSize s = CaptionSize(box);
  const Integer w = s.cx, h = s.cy, W = 185, H = 105;
  const Integer fh = cxGraphics::GetFontTextHeight(box->CaptionFont());
  struct TCase {
    TcxCaptionAlignment Alignment;
    TRect Caption;
    const char* Side;  // the border extent that follows the caption
  } cases[] = {
      {alTopLeft, {8, 0, 8 + w, h}, "top"},
      {alTopCenter, {(W - w) / 2, 0, (W - w) / 2 + w, h}, "top"},
      {alTopRight, {W - 8 - w, 0, W - 8, h}, "top"},
      {alBottomLeft, {8, H - h, 8 + w, H}, "bottom"},
      {alBottomCenter, {(W - w) / 2, H - h, (W - w) / 2 + w, H}, "bottom"},
      {alBottomRight, {W - 8 - w, H - h, W - 8, H}, "bottom"},
      {alLeftTop, {0, 8, h, 8 + w + 1}, "left"},
      {alLeftCenter, {0, H - (H - w) / 2 - w - 1, h, H - (H - w) / 2}, "left"},
      {alLeftBottom, {0, H - 8 - w - 1, h, H - 8}, "left"},
      {alRightTop, {W - h, 8, W, 8 + w}, "right"},
      {alRightCenter, {W - h, (H - w) / 2, W, (H - w) / 2 + w}, "right"},
      {alRightBottom, {W - h, H - 8 - w, W, H - 8}, "right"},
      {alCenterCenter, {(W - w) / 2, (H - h) / 2, (W - w) / 2 + w, (H - h) / 2 + h}, "none"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Alignment);
    box->SetAlignment(c.Alignment);
    Application->ProcessMessages();
    TcxGroupBoxViewInfo* vi = box->ViewInfo();
    EXPECT_EQ(c.Caption, vi->CaptionRect);
    EXPECT_EQ(c.Caption, vi->TextRect);
    const TRect& b = vi->BorderRect;
    const std::string side = c.Side;
    // The frame runs through the caption's middle: half the text height in.
    const Integer expected[4] = {side == "left" ? fh / 2 : b.Left, side == "top" ? fh / 2 + 1 : b.Top,
                                 side == "right" ? W - fh / 2 : b.Right, side == "bottom" ? H - fh / 2 - 1 : b.Bottom};
    EXPECT_EQ((TRect{expected[0], expected[1], expected[2], expected[3]}), b);
    if (side != "top") {
      EXPECT_LT(b.Top, fh / 2);
    }
    if (side == "none") {
      EXPECT_EQ((TRect{b.Left, b.Left, W - b.Left, H - b.Left}), b);
    }
  }
  box->SetCaption(u"");
  Application->ProcessMessages();
  EXPECT_TRUE(cxGeometry::IsRectEmpty(box->ViewInfo()->CaptionRect));
}

// A shadowed group keeps its caption band (outside the frame) in its window
// region; only the shadow starts below and right of the frame.
TEST_F(cxGroupBoxTest, AShadowKeepsTheCaptionBandInTheWindowRegion) {
  for (TcxCaptionAlignment a : {alTopLeft, alLeftTop}) {
    auto* box = NewBox(10, 10, u"Shadowed", a);
    box->Style()->LookAndFeel()->SetNativeStyle(false);
    box->Style()->SetShadow(true);
    Application->ProcessMessages();
    const TRect frame = box->ViewInfo()->GetFrameRect();
    const bool top = a == alTopLeft;
    ASSERT_GT(top ? frame.Top : frame.Left, 2) << a;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    auto drop = ScopeExit([&] { DeleteObject(rgn); });
    ASSERT_NE(GetWindowRgn(box->Handle(), rgn), ERROR) << a;
    // The band between the control's edge and the frame, beside the caption.
    EXPECT_TRUE(PtInRegion(rgn, top ? frame.Right - 4 : 1, top ? 1 : frame.Bottom - 4)) << a;
    EXPECT_TRUE(PtInRegion(rgn, top ? 1 : frame.Left + 1, top ? frame.Top + 1 : 1)) << a;
    // The shadow: right of the frame from its top + 3, none beside the band.
    EXPECT_TRUE(PtInRegion(rgn, box->Width() - 2, frame.Top + 4)) << a;
    EXPECT_FALSE(PtInRegion(rgn, box->Width() - 2, frame.Top + 1)) << a;
    delete box;
  }
}

TEST_F(cxGroupBoxTest, PanelCaptionIndentsAndWraps) {
  auto* box = NewBox(8, 8, u"Panel caption that is long enough to wrap", alTopLeft);
  box->PanelStyle()->SetActive(true);
  box->PanelStyle()->SetCaptionIndent(0);
  EXPECT_EQ(2, box->PanelStyle()->CaptionIndent());
  box->PanelStyle()->SetCaptionIndent(1);
  EXPECT_EQ(2, box->PanelStyle()->CaptionIndent());
  box->PanelStyle()->SetCaptionIndent(6);
  Application->ProcessMessages();
  const TSize one = CaptionSize(box);
  TcxGroupBoxViewInfo* vi = box->ViewInfo();
  const Integer border = cxContainer::GetStandardContainerBorderWidth(TcxContainerBorderStyle(vi->EditBorderStyle));
  EXPECT_EQ(border + 6, vi->TextRect.Left);
  EXPECT_EQ(border + 6, vi->TextRect.Top);
  EXPECT_EQ(one.cy, vi->TextRect.Height());
  // A panel has no caption band: the border extents are the frame's alone.
  EXPECT_EQ(vi->BorderRect.Left, vi->BorderRect.Top);
  box->PanelStyle()->SetWordWrap(true);
  Application->ProcessMessages();
  EXPECT_GT(vi->TextRect.Height(), one.cy);
  EXPECT_LE(vi->TextRect.Right, 185 - border);
  // Bottom right: against the far corner, less the indent.
  box->PanelStyle()->SetWordWrap(false);
  box->SetCaption(u"Short");
  box->SetAlignment(alBottomRight);
  Application->ProcessMessages();
  EXPECT_EQ(185 - border - 6, vi->TextRect.Right);
  EXPECT_EQ(105 - border - 6, vi->TextRect.Bottom);
}

// An Office11 panel takes the dock colours of the scheme: the gradient runs
// from the first to the second, the scheme colour is their even blend.
TEST_F(cxGroupBoxTest, AnOffice11PanelTakesTheSchemesDockColours) {
  auto* box = NewBox(8, 8, u"", alTopLeft);
  box->Style()->LookAndFeel()->SetNativeStyle(false);
  box->Style()->LookAndFeel()->SetKind(lfOffice11);
  box->PanelStyle()->SetActive(true);
  zqOffice11::AcquireColorScheme();
  const TColor face = TColor(ColorToRGB(clBtnFace)), window = TColor(ColorToRGB(clWindow));
  const TColor dock1 = face, dock2 = zqOffice11::BlendColors(face, window, 20);
  const auto pixel = [&](Integer X, Integer Y) {
    HDC dc = GetDC(box->Handle());
    const COLORREF c = GetPixel(dc, X, Y);
    ReleaseDC(box->Handle(), dc);
    return TColor(c);
  };
  box->PanelStyle()->SetOfficeBackgroundKind(pobkOffice11Color);
  box->Repaint();
  Application->ProcessMessages();
  EXPECT_EQ(zqOffice11::BlendColors(dock1, dock2, 50), pixel(92, 52));
  box->PanelStyle()->SetOfficeBackgroundKind(pobkGradient);
  box->Repaint();
  Application->ProcessMessages();
  // Inside the one-pixel frame; the banded fill ends within a step of the second.
  EXPECT_EQ(dock1, pixel(92, 1));
  const TColor last = pixel(92, box->Height() - 2);
  for (Integer shift : {0, 8, 16}) EXPECT_NEAR((dock2 >> shift) & 0xFF, (last >> shift) & 0xFF, 2) << shift;
  zqOffice11::ReleaseColorScheme();
}

TEST_F(cxGroupBoxTest, APanelsBorderWidthNarrowsItsClientAndNeverWidensIt) {
  auto* box = NewBox(8, 8, u"Panel", alTopLeft);
  box->PanelStyle()->SetActive(true);
  auto* child = new TPanel(Form);
  child->SetParent(box);
  child->SetAlign(alClient);
  Application->ProcessMessages();
  const TRect plain = child->BoundsRect();
  ASSERT_GT(plain.Width(), 10);
  const struct {
    Integer Width;
    Integer Kept;
  } cases[] = {{4, 4}, {-5, 0}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    box->PanelStyle()->SetBorderWidth(c.Width);
    Application->ProcessMessages();
    EXPECT_EQ(c.Kept, box->PanelStyle()->BorderWidth());
    const TRect r = child->BoundsRect();
    EXPECT_EQ(plain.Left + c.Kept, r.Left);
    EXPECT_EQ(plain.Top + c.Kept, r.Top);
    EXPECT_EQ(plain.Right - c.Kept, r.Right);
    EXPECT_EQ(plain.Bottom - c.Kept, r.Bottom);
  }
}

TEST_F(cxGroupBoxTest, CustomDrawWithDonePaintsNothing) {
  auto* box = new TTestGroupBox(Form);
  Integer calls = 0, captions = 0;
  box->OnCustomDraw = TcxGroupBoxCustomDrawEvent([&](TcxCustomGroupBox*, bool& ADone) {
    ++calls;
    ADone = true;
  });
  box->OnCustomDrawCaption = TcxGroupBoxCustomDrawElementEvent(
      [&](TObject*, TCanvas*, const TRect&, TcxCustomLookAndFeelPainter*, bool&) { ++captions; });
  box->SetColor(clRed);
  box->Style()->SetBorderStyle(cbsSingle);
  box->SetBounds(8, 8, 185, 105);
  box->SetCaption(u"Hidden");
  box->SetParent(Form);
  box->Repaint();
  Application->ProcessMessages();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(0, captions);
  // Neither the frame nor the caption: only the window's own erasing shows.
  HDC dc = GetDC(box->Handle());
  const COLORREF erased = GetPixel(dc, 40, 40);
  for (TPoint p : {TPoint{0, 50}, TPoint{10, 3}, TPoint{184, 104}})
    EXPECT_EQ(erased, GetPixel(dc, p.X, p.Y)) << p.X << "," << p.Y;
  ReleaseDC(box->Handle(), dc);
  // Without the handler both come.
  box->OnCustomDraw = TcxGroupBoxCustomDrawEvent();
  box->Repaint();
  Application->ProcessMessages();
  EXPECT_GT(captions, 0);
}

TEST_F(cxGroupBoxTest, SkinnedTopCaptionLeavesTheClientAreaByItsMargin) {
  TGroupSkinPainter skin;
  struct TCase {
    TcxCaptionAlignment Alignment;
    bool Panel;
    Integer ClientLoss;
  } cases[] = {{alTopLeft, false, 9}, {alCenterCenter, false, 0}, {alTopLeft, true, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Alignment) + (c.Panel ? " panel" : ""));
    auto* box = NewBox(8, 8, u"Skinned", c.Alignment);
    box->Style()->LookAndFeel()->SetSkinPainter(&skin);
    box->PanelStyle()->SetActive(c.Panel);
    box->LayoutChanged();
    Application->ProcessMessages();
    EXPECT_EQ(c.ClientLoss, box->Height() - box->ClientHeight());
    EXPECT_EQ(c.ClientLoss != 0, box->HasNonClientCaption());
    box->Style()->LookAndFeel()->SetSkinPainter(nullptr);
    delete box;
  }
}

// A child aligned to the client of a skinned captioned box fills the frame:
// it stops the skin's border short of every side, the caption side counted
// from the caption band, whether the band's margin lies above, beside or
// below the client area.
TEST_F(cxGroupBoxTest, AClientAlignedChildFillsASkinnedCaptionedBox) {
  // Caption band aqua; body a 2-pixel navy frame around white, so that the
  // picture shows where the child stops.
  class TFramingSkin : public TGroupSkinPainter {
   public:
    void DrawGroupBoxCaption(TcxCanvas* ACanvas, TRect R, TcxGroupBoxCaptionPosition) override {
      ACanvas->FillRect(R, clAqua);
    }
    void DrawGroupBoxContent(TcxCanvas* ACanvas, TRect R, TcxGroupBoxCaptionPosition, TcxBorders) override {
      ACanvas->FillRect(R, clNavy);
      ACanvas->FillRect(TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2}, clWhite);
    }
  } skin;
  const TcxCaptionAlignment alignments[] = {alTopLeft, alLeftTop, alBottomLeft, alRightTop};
  std::vector<TTestGroupBox*> boxes;
  for (TcxCaptionAlignment a : alignments) {
    auto* box = NewBox(8 + Integer(boxes.size()) * 150, 8, u"Skinned", a);
    box->SetBounds(box->Left(), box->Top(), 140, 110);
    box->Style()->LookAndFeel()->SetSkinPainter(&skin);
    auto* child = new TPanel(Form);
    child->SetParent(box);
    child->SetBevelOuter(bvNone);
    child->SetParentBackground(false);
    child->SetColor(clLime);
    child->SetAlign(alClient);
    box->LayoutChanged();
    Application->ProcessMessages();
    boxes.push_back(box);
  }
  auto unskin = ScopeExit([&] {
    for (TTestGroupBox* box : boxes) box->Style()->LookAndFeel()->SetSkinPainter(nullptr);
  });
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "groupbox-skinned-client-child.png"));
  for (TTestGroupBox* box : boxes) {
    SCOPED_TRACE(std::to_string(box->Alignment()));
    ASSERT_TRUE(box->HasNonClientCaption());
    ASSERT_EQ(1, box->ControlCount());
    const TRect c = box->Controls(0)->BoundsRect();
    const TRect band = box->ViewInfo()->CaptionRect;
    Integer gaps[4] = {c.Left, c.Top, box->ClientWidth() - c.Right, box->ClientHeight() - c.Bottom};
    switch (cxGroupBox::GetCaptionPosition(box->Alignment())) {
      case cxgpTop: gaps[1] = c.Top - band.Bottom; break;
      case cxgpLeft: gaps[0] = c.Left - band.Right; break;
      case cxgpBottom: gaps[3] = band.Top - c.Bottom; break;
      case cxgpRight: gaps[2] = band.Left - c.Right; break;
      default: break;
    }
    EXPECT_GT(gaps[0], 0);
    for (Integer side = 1; side < 4; ++side) EXPECT_EQ(gaps[0], gaps[side]) << "side " << side;
  }
}

// A registered skin, reached by its name.
class TNamedGroupSkin : public TGroupSkinPainter {
 public:
  String LookAndFeelName() override { return u"GroupCaptionSkin"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
};

// Naming a skin on the box's look-and-feel moves the caption band into the
// frame, and dropping it gives the band back to the client area.
TEST_F(cxGroupBoxTest, ALookAndFeelChangeRecomputesTheFrame) {
  // The painters' manager owns the skin from here on.
  cxLookAndFeelPainters::PaintersManager()->Register(new TNamedGroupSkin);
  auto unregister = ScopeExit([] { cxLookAndFeelPainters::PaintersManager()->Unregister(u"GroupCaptionSkin"); });
  auto* box = NewBox(8, 8, u"Skinned", alTopLeft);
  box->Style()->LookAndFeel()->SetNativeStyle(false);
  Application->ProcessMessages();
  ASSERT_EQ(0, box->Height() - box->ClientHeight());
  box->Style()->LookAndFeel()->SetSkinName(u"GroupCaptionSkin");
  ASSERT_NE(nullptr, box->Style()->LookAndFeel()->SkinPainter());
  Application->ProcessMessages();
  EXPECT_EQ(9, box->Height() - box->ClientHeight());
  box->Style()->LookAndFeel()->SetSkinName(u"");
  Application->ProcessMessages();
  EXPECT_EQ(0, box->Height() - box->ClientHeight());
}

// The box is drawn natively for a native look-and-feel and also for the
// Office 2003 kind, as long as a visual style is on and no skin is set.
// A box that shows its themed parent is repainted with that parent, as a
// transparent one is; one with its own background is not.
TEST_F(cxGroupBoxTest, AThemedBoxIsRepaintedWithItsParent) {
  TGroupFakeTheme theme(true);
  auto* outer = NewBox(8, 8, u"Outer", alTopLeft);
  outer->SetBounds(8, 8, 300, 200);
  auto* inner = new TTestGroupBox(Form);
  inner->SetParent(outer);
  inner->SetBounds(10, 30, 120, 80);
  for (TTestGroupBox* box : {outer, inner}) box->Style()->LookAndFeel()->SetNativeStyle(true);
  Application->ProcessMessages();
  for (bool parentBackground : {true, false}) {
    SCOPED_TRACE(parentBackground);
    inner->SetParentBackground(parentBackground);
    Application->ProcessMessages();
    EXPECT_EQ(parentBackground, inner->UsesNativeBackground());
    ::ValidateRect(inner->Handle(), nullptr);
    outer->InvalidateControl(outer, false, true);
    RECT r{};
    EXPECT_EQ(parentBackground, ::GetUpdateRect(inner->Handle(), &r, FALSE) != FALSE);
  }
}

TEST_F(cxGroupBoxTest, NativeDrawingFollowsTheThemeForNativeAndOffice11Kinds) {
  cxLookAndFeelPainters::PaintersManager()->Register(new TNamedGroupSkin);
  auto unregister = ScopeExit([] { cxLookAndFeelPainters::PaintersManager()->Unregister(u"GroupCaptionSkin"); });
  struct TCase {
    bool Themes, Native;
    TcxLookAndFeelKind Kind;
    bool Skin, Expected, FullRepaint;
  } cases[] = {
      {true, true, lfStandard, false, true, true},    {true, false, lfOffice11, false, true, true},
      {true, false, lfFlat, false, false, true},      {true, false, lfOffice11, true, false, true},
      {false, true, lfStandard, false, false, false}, {false, false, lfOffice11, false, false, false},
      {false, false, lfFlat, true, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    TGroupFakeTheme theme(c.Themes);
    auto* box = NewBox(8, 8, u"Native", alTopLeft);
    box->Style()->LookAndFeel()->SetNativeStyle(c.Native);
    box->Style()->LookAndFeel()->SetKind(c.Kind);
    box->Style()->LookAndFeel()->SetSkinName(c.Skin ? u"GroupCaptionSkin" : u"");
    ASSERT_EQ(c.Skin, box->Style()->LookAndFeel()->SkinPainter() != nullptr);
    box->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(c.Expected, box->ViewInfo()->NativeStyle);
    // A resize repaints the whole box where themes or skins draw it.
    EXPECT_EQ(c.FullRepaint, box->NeedsFullRepaint());
    box->SetRedrawOnResize(false);
    EXPECT_FALSE(box->NeedsFullRepaint());
    delete box;
  }
}

// A skin whose caption element lets the parent show through, while its body
// does not: the parent must be painted under the box all the same.
class TSeeThroughCaptionSkin : public TGroupSkinPainter {
 public:
  bool IsGroupBoxTransparent(bool AIsCaption, TcxGroupBoxCaptionPosition) override { return AIsCaption; }
  void DrawGroupBoxContent(TcxCanvas* ACanvas, TRect R, TcxGroupBoxCaptionPosition, TcxBorders) override {
    ACanvas->FillRect(R, clYellow);
  }
};

TEST_F(cxGroupBoxTest, ASeeThroughSkinCaptionShowsTheParentUnderIt) {
  TSeeThroughCaptionSkin skin;
  Form->SetColor(clRed);
  auto* box = NewBox(8, 8, u"Skinned", alTopLeft);
  box->Style()->SetColor(clAqua);
  box->Style()->LookAndFeel()->SetSkinPainter(&skin);
  box->LayoutChanged();
  Application->ProcessMessages();
  box->Repaint();
  Application->ProcessMessages();
  ASSERT_TRUE(box->HasNonClientCaption());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "groupbox-seethrough-caption.png"));
  HDC dc = GetDC(box->Handle());
  // Right of the text, in the part of the band that lies in the client area.
  const COLORREF band = GetPixel(dc, box->ClientWidth() - 6, 1);
  const COLORREF body = GetPixel(dc, box->ClientWidth() / 2, box->ClientHeight() / 2);
  ReleaseDC(box->Handle(), dc);
  EXPECT_EQ(COLORREF(ColorToRGB(clRed)), band);
  EXPECT_EQ(COLORREF(ColorToRGB(clYellow)), body);
  // The strip of the band outside the client area shows the parent too
  // beside the text, and nothing of the classic frame and caption drawn
  // before the skin came.
  HDC window = GetWindowDC(box->Handle());
  const Integer strip = box->Height() - box->ClientHeight();
  const Integer textLeft = box->ViewInfo()->TextRect.Left, textRight = textLeft + CaptionSize(box).cx;
  Integer stale = 0;
  for (Integer y = 0; y < strip; ++y)
    for (Integer x = 0; x < box->Width(); ++x)
      if ((x < textLeft || x >= textRight) && GetPixel(window, x, y) != COLORREF(ColorToRGB(clRed))) ++stale;
  ReleaseDC(box->Handle(), window);
  EXPECT_EQ(0, stale);
  box->Style()->LookAndFeel()->SetSkinPainter(nullptr);
}

// ---- button layout ----

TEST_F(cxGroupBoxTest, ColumnsRebalanceInTheBaseButNotInTheRadioGroup) {
  struct TCase {
    Integer Items, Columns, BaseColumns, RadioColumns;
  } cases[] = {{5, 4, 3, 4}, {7, 3, 3, 3}, {3, 0, 1, 1}, {3, -2, 1, 1}, {0, 3, 0, 1}};
  for (const TCase& c : cases) {
    TcxCustomButtonGroupProperties base;
    TcxRadioGroupProperties radio;
    base.SetColumns(c.Columns);
    radio.SetColumns(c.Columns);
    for (Integer i = 0; i < c.Items; ++i) {
      base.Items()->Add();
      radio.Items()->Add();
    }
    EXPECT_EQ(c.BaseColumns, base.GetColumnCount()) << c.Items << " in " << c.Columns;
    EXPECT_EQ(c.RadioColumns, radio.GetColumnCount()) << c.Items << " in " << c.Columns;
    EXPECT_EQ(c.Items > 0, base.GetSupportedOperations().Contains(esoHotTrack));
  }
  // The cells: the items fill the first column from the top, then the next.
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C", u"D", u"E"}, 4);
  std::vector<std::pair<Integer, Integer>> cells;
  for (Integer i = 0; i < group->ButtonCount(); ++i)
    cells.emplace_back(group->Buttons(i)->Column(), group->Buttons(i)->Row());
  EXPECT_EQ((std::vector<std::pair<Integer, Integer>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}), cells);
}

TEST_F(cxGroupBoxTest, RowsShareTheHeightWithHalfTheRemainderAboveTheFirst) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  for (Integer height : {105, 106, 107}) {
    group->SetHeight(height);
    Application->ProcessMessages();
    TcxCustomRadioGroupViewInfo* vi = group->ViewInfo();
    ASSERT_EQ(3, vi->ButtonCount());
    const TRect& client = vi->ClientRect;
    const Integer free = client.Height(), rowHeight = free / 3, remainder = free % 3;
    for (Integer i = 0; i < 3; ++i) {
      EXPECT_EQ(client.Top + remainder / 2 + rowHeight * i, vi->ButtonsInfo[i]->Bounds.Top) << height;
      EXPECT_EQ(rowHeight, vi->ButtonsInfo[i]->Bounds.Height());
    }
    // The child buttons sit where their view infos are.
    EXPECT_EQ(vi->ButtonsInfo[1]->Bounds, group->Buttons(1)->BoundsRect());
  }
}

TEST_F(cxGroupBoxTest, AutoSizeHeightGrowsWithWrappedCaptionsAtAFixedWidth) {
  auto* group = NewRadioGroup(8, 8, {u"One", u"A rather long caption for so narrow a group"});
  std::unique_ptr<TcxCustomEditViewData> data(group->ActiveProperties()->CreateViewData(group->Style(), false));
  data->SetEdit(group);
  TcxEditSizeProperties size;
  size.Width = 120;
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  const TSize single = data->GetEditSize(canvas, Variant(), size);
  group->Properties()->SetWordWrap(true);
  std::unique_ptr<TcxCustomEditViewData> wrapping(group->ActiveProperties()->CreateViewData(group->Style(), false));
  wrapping->SetEdit(group);
  const TSize wrapped = wrapping->GetEditSize(canvas, Variant(), size);
  EXPECT_EQ(120, single.cx);
  EXPECT_GT(wrapped.cy, single.cy);
  // Without items: one line.
  TcxRadioGroupProperties empty;
  std::unique_ptr<TcxCustomEditViewData> none(empty.CreateViewData(group->Style(), true));
  canvas->SetFont(group->Style()->GetVisibleFont());
  const Integer line = canvas->TextHeight(u"Zg");
  const Integer noneHeight = none->GetEditSize(canvas, Variant(), TcxEditSizeProperties{}).cy;
  EXPECT_GE(noneHeight, line);
  EXPECT_LT(noneHeight, 2 * line);
}

// ---- radio values ----

// Deleting an item frees the button at its place, so the other buttons keep
// their items; the group then checks the item now at the checked index:
// deleting the checked B of A, B, C checks C, whose value it takes.
TEST_F(cxGroupBoxTest, DeletingAnItemFreesItsOwnButton) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  group->SetEditValue(Variant(u"B"));
  ASSERT_TRUE(group->Buttons(1)->Checked());
  TWinControl* a = group->Buttons(0);
  TWinControl* c = group->Buttons(2);
  Integer changes = 0;
  group->Properties()->SetOnChange([&](TObject*) { ++changes; });
  delete group->Properties()->Items()->Items(1);
  Application->ProcessMessages();
  ASSERT_EQ(2, group->ButtonCount());
  EXPECT_EQ(a, group->Buttons(0));
  EXPECT_EQ(c, group->Buttons(1));
  EXPECT_FALSE(group->Buttons(0)->Checked());
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_EQ(String(u"C"), VarToStr(group->EditValue()));
  EXPECT_EQ(1, changes);
  // An added item gets one new button after the others.
  group->Properties()->Items()->Add()->SetCaption(u"D");
  ASSERT_EQ(3, group->ButtonCount());
  EXPECT_EQ(a, group->Buttons(0));
  EXPECT_EQ(c, group->Buttons(1));
}

// A value that matches no item unchecks the checked button and does nothing
// more: no click, no OnChange; the value itself still changed.
TEST_F(cxGroupBoxTest, AValueOfNoItemOnlyUnchecksTheButton) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  group->SetEditValue(Variant(u"B"));
  ASSERT_EQ(1, group->ItemIndex());
  Integer clicks = 0, changes = 0, valueChanges = 0;
  group->SetOnClick([&](TObject*) { ++clicks; });
  group->Properties()->SetOnChange([&](TObject*) { ++changes; });
  group->Properties()->SetOnEditValueChanged([&](TObject*) { ++valueChanges; });
  group->SetEditValue(Variant(u"Z"));
  EXPECT_EQ(-1, group->ItemIndex());
  for (Integer i = 0; i < 3; ++i) EXPECT_FALSE(group->Buttons(i)->Checked()) << i;
  EXPECT_EQ(0, changes);
  EXPECT_EQ(1, valueChanges);
  // Through ItemIndex, which does not lock the click, alike.
  group->SetItemIndex(0);
  ASSERT_EQ(1, clicks);
  ASSERT_EQ(1, changes);
  group->SetItemIndex(-1);
  EXPECT_FALSE(group->Buttons(0)->Checked());
  EXPECT_TRUE(VarIsNull(group->EditValue()));
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(1, changes);
}

TEST_F(cxGroupBoxTest, ItemValuesDeriveFromCaptionsAndIndexes) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u""});
  TcxCustomRadioGroupProperties* p = group->Properties();
  EXPECT_EQ(String(u"A"), VarToStr(p->GetItemValue(0)));
  EXPECT_EQ(String(u"B"), VarToStr(p->GetItemValue(1)));
  EXPECT_TRUE(cxEdit::AreSameTypeValuesStrictlyEqual(Variant(2), p->GetItemValue(2)));
  group->SetEditValue(Variant(u"B"));
  EXPECT_EQ(1, group->ItemIndex());
  EXPECT_TRUE(group->Buttons(1)->Checked());
  group->SetEditValue(Variant(2));
  EXPECT_EQ(2, group->ItemIndex());
  EXPECT_FALSE(group->Buttons(1)->Checked());
  EXPECT_EQ(String(u""), p->GetDisplayText(Variant(u"nothing")));
  // Equal values: the first is found.
  p->Items()->Items(0)->SetValue(Variant(7));
  p->Items()->Items(1)->SetValue(Variant(7));
  group->SetEditValue(Variant(7));
  EXPECT_EQ(0, group->ItemIndex());
  // Out of range indexes are clamped.
  group->SetItemIndex(10);
  EXPECT_EQ(2, group->ItemIndex());
  group->SetItemIndex(-5);
  EXPECT_EQ(-1, group->ItemIndex());
  EXPECT_TRUE(VarIsNull(group->EditValue()));
}

// ---- keyboard and focus ----

TEST_F(cxGroupBoxTest, ArrowKeysMoveAndCheckWithinTheColumns) {
  // Two columns of three rows: 0 1 2 | 3 4.
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C", u"D", u"E"}, 2);
  group->Properties()->Items()->Items(0)->SetEnabled(false);
  Application->ProcessMessages();
  EXPECT_FALSE(group->Buttons(0)->Enabled());
  Integer clicks = 0, changes = 0;
  group->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  group->Properties()->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  group->SetItemIndex(4);
  group->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(group->Buttons(4)->Focused());
  clicks = changes = 0;
  struct TStep {
    uint8_t Key;
    Integer Focused;
  } steps[] = {{VK_DOWN, 4}, {VK_RIGHT, 4}, {VK_UP, 3}, {VK_LEFT, 3}, {VK_DOWN, 4}, {VK_LEFT, 1}, {VK_UP, 1}};
  // VK_LEFT from 3 would reach the disabled 0; VK_UP from 1 as well.
  for (const TStep& s : steps) {
    Key(s.Key);
    EXPECT_TRUE(group->Buttons(s.Focused)->Focused()) << "key " << int(s.Key) << " to " << s.Focused;
    EXPECT_EQ(s.Focused, group->ItemIndex());
  }
  // Three real moves: up, down, left.
  EXPECT_EQ(3, clicks);
  EXPECT_EQ(3, changes);
}

TEST_F(cxGroupBoxTest, TabbingReachesTheCheckedButtonOnly) {
  auto* before = new TButton(Form);
  before->SetParent(Form);
  before->SetBounds(300, 8, 80, 25);
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  auto* after = new TButton(Form);
  after->SetParent(Form);
  after->SetBounds(300, 40, 80, 25);
  Application->ProcessMessages();
  // None checked: the group takes no tab stop.
  before->SetFocus();
  Key(VK_TAB);
  EXPECT_TRUE(after->Focused());
  group->SetItemIndex(1);
  before->SetFocus();
  Key(VK_TAB);
  EXPECT_TRUE(group->Buttons(1)->Focused());
  EXPECT_EQ(1, group->ItemIndex());
}

TEST_F(cxGroupBoxTest, TheButtonsFollowTheGroupsDragSettingsAndParentBackground) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  ASSERT_EQ(3, group->ButtonCount());
  group->SetDragMode(dmAutomatic);
  group->SetDragKind(dkDock);
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(dmAutomatic, group->Buttons(i)->DragMode()) << i;
    EXPECT_EQ(dkDock, group->Buttons(i)->DragKind()) << i;
  }
  group->SetDragKind(dkDrag);
  // A press on a button starts the drag there, as on the group's own face.
  const TRect b = group->Buttons(1)->BoundsRect();
  MoveTo(group, b.Left + 6, b.Top + b.Height() / 2);
  Drv->PressButton();
  Application->ProcessMessages();
  MoveTo(group, b.Left + 30, b.Top + b.Height() / 2 + 20);
  // What is dragged is the group itself.
  EXPECT_TRUE(group->Dragging());
  EXPECT_FALSE(group->Buttons(1)->Dragging());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(group->Dragging());
  group->SetDragMode(dmManual);
  EXPECT_EQ(dmManual, group->Buttons(2)->DragMode());
  // The change shows with the next paint of the group.
  for (bool value : {false, true}) {
    group->SetParentBackground(value);
    UpdateWindow(group->Handle());
    Application->ProcessMessages();
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(value, group->Buttons(i)->ParentBackground()) << value << " " << i;
  }
}

// A button lets the group show through it whenever the group lets its
// parent show: by its own transparency or by a themed background.
TEST_F(cxGroupBoxTest, AButtonIsSeeThroughWhereverItsGroupIs) {
  struct TButtonAccess : TcxCustomRadioGroupButton {
    using TcxCustomRadioGroupButton::IsTransparent;
  };
  struct TCase {
    bool Themes, Native, ParentBackground, Transparent, Expected;
  } cases[] = {
      {true, true, true, false, true},   {true, true, false, false, false}, {false, true, true, false, false},
      {true, false, true, false, false}, {true, false, true, true, true},   {true, true, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    TGroupFakeTheme theme(c.Themes);
    auto* group = NewRadioGroup(8, 8, {u"A", u"B"});
    group->Style()->LookAndFeel()->SetNativeStyle(c.Native);
    group->SetParentBackground(c.ParentBackground);
    group->SetTransparent(c.Transparent);
    Application->ProcessMessages();
    ASSERT_EQ(2, group->ButtonCount());
    EXPECT_EQ(c.Expected, group->IsTransparentBackground());
    for (Integer i = 0; i < group->ButtonCount(); ++i)
      EXPECT_EQ(c.Expected, (group->Buttons(i)->*(&TButtonAccess::IsTransparent))()) << i;
    delete group;
  }
}

// What the mouse and a drag do on a button is the group's, at the group's
// own client point.
TEST_F(cxGroupBoxTest, MouseAndDropsOnAButtonReachTheGroupAtItsPoint) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  auto* source = new TPanel(Form);
  source->SetParent(Form);
  source->SetBounds(300, 20, 60, 40);
  source->SetDragMode(dmAutomatic);
  Application->ProcessMessages();
  std::vector<std::string> seen;
  const auto at = [](const char* AWhat, Integer X, Integer Y) {
    return std::string(AWhat) + " " + std::to_string(X) + "," + std::to_string(Y);
  };
  group->SetOnMouseDown(TMouseEvent([&](TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y) {
    EXPECT_EQ(group, Sender);
    seen.push_back(at("down", X, Y));
  }));
  group->SetOnMouseUp(
      TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { seen.push_back(at("up", X, Y)); }));
  group->SetOnMouseMove(
      TMouseMoveEvent([&](TObject*, TShiftState, Integer X, Integer Y) { seen.push_back(at("move", X, Y)); }));
  const TRect b = group->Buttons(1)->BoundsRect();
  const Integer x = b.Left + 20, y = b.Top + b.Height() / 2;
  MoveTo(group, x, y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), at("move", x, y)));
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), at("down", x, y)));
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), at("up", x, y)));
  // A panel dragged onto the button is offered to the group, which takes it.
  Integer overs = 0;
  TPoint dropped{-1, -1};
  TObject* droppedSource = nullptr;
  group->SetOnDragOver(TDragOverEvent([&](TObject*, TObject* ASource, Integer, Integer, TDragState, bool& Accept) {
    ++overs;
    Accept = ASource == source;
  }));
  group->SetOnDragDrop(TDragDropEvent([&](TObject*, TObject* ASource, Integer X, Integer Y) {
    droppedSource = ASource;
    dropped = TPoint{X, Y};
  }));
  MoveTo(source, 10, 10);
  Drv->PressButton();
  Application->ProcessMessages();
  MoveTo(source, 30, 30);
  MoveTo(group, x - 4, y);
  MoveTo(group, x, y);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_GT(overs, 0);
  EXPECT_EQ(source, droppedSource);
  EXPECT_EQ(x, dropped.X);
  EXPECT_EQ(y, dropped.Y);
}

// A radio group in a form description keeps every setting and event it
// publishes; the checked item comes back once the form has loaded.
TEST_F(cxGroupBoxTest, TheRadioGroupPublishesItsSettingsAndEvents) {
  auto* group = NewRadioGroup(8, 8, {u"A"});
  cxPublished::ExpectPublished(
      group, {u"Alignment",   u"Anchors",     u"BiDiMode",    u"Caption",        u"Constraints",      u"Ctl3D",
              u"DragCursor",  u"DragKind",    u"DragMode",    u"Enabled",        u"ParentBackground", u"ParentBiDiMode",
              u"ParentColor", u"ParentCtl3D", u"ParentFont",  u"ParentShowHint", u"PopupMenu",        u"Properties",
              u"ItemIndex",   u"ShowHint",    u"Style",       u"StyleDisabled",  u"StyleFocused",     u"StyleHot",
              u"TabOrder",    u"TabStop",     u"Transparent", u"Visible",        u"OnClick",          u"OnContextPopup",
              u"OnDragDrop",  u"OnDragOver",  u"OnEditing",   u"OnEndDock",      u"OnEndDrag",        u"OnEnter",
              u"OnExit",      u"OnStartDock", u"OnStartDrag"});
  cxPublished::ExpectPublished(
      group->Properties(),
      {u"AssignedValues", u"ClearKey", u"Columns", u"DefaultCaption", u"DefaultValue", u"ImmediatePost", u"Items",
       u"ReadOnly", u"ShowEndEllipsis", u"WordWrap", u"OnChange", u"OnEditValueChanged"});
  cxPublished::ExpectPublished(group->Properties()->Items()->Items(0), {u"Caption", u"Value", u"Tag"});
  // The defaults the list declares are a new group's.
  for (bool value : {group->Ctl3D(), group->ParentBackground(), group->ParentColor(), group->TabStop()})
    EXPECT_TRUE(value);
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Groups");
  auto* saved = new TcxRadioGroup(written.get());
  saved->SetParent(written.get());
  saved->SetName(u"Quality");
  for (const char16_t* c : {u"Low", u"High"}) saved->Properties()->Items()->Add()->SetCaption(c);
  saved->Properties()->Items()->Items(1)->SetValue(Variant(9));
  saved->Properties()->SetDefaultValue(Variant(u"none"));
  saved->SetItemIndex(1);
  saved->SetCtl3D(false);
  saved->SetParentShowHint(false);
  cxPublished::GiveSettings(saved);
  saved->SetTabStop(false);
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = cxPublished::FindWithSettings<TcxRadioGroup>(read.get(), u"Quality");
  ASSERT_NE(nullptr, loaded);
  EXPECT_FALSE(loaded->Ctl3D());
  EXPECT_FALSE(loaded->TabStop());
  ASSERT_EQ(2, loaded->Properties()->Items()->Count());
  EXPECT_EQ(1, loaded->ItemIndex());
  EXPECT_EQ(9, loaded->EditValue().AsInteger());
  EXPECT_TRUE(VarIsNull(loaded->Properties()->Items()->Items(0)->Value()));
  EXPECT_EQ(u"none", VarToStr(loaded->Properties()->DefaultValue()));
}

// An update of the group, like loading, takes ItemIndex on the side and
// applies it at its end; an update that sets none keeps the checked item.
TEST_F(cxGroupBoxTest, AnUpdateAppliesTheItemIndexAtItsEnd) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  group->SetItemIndex(0);
  group->Updating();
  group->SetItemIndex(2);
  EXPECT_EQ(2, group->ItemIndex());
  EXPECT_TRUE(group->Buttons(0)->Checked());
  group->Updated();
  EXPECT_TRUE(group->Buttons(2)->Checked());
  EXPECT_EQ(String(u"C"), VarToStr(group->EditValue()));
  group->SetItemIndex(1);
  group->Updating();
  group->Updated();
  EXPECT_EQ(1, group->ItemIndex());
  EXPECT_TRUE(group->Buttons(1)->Checked());
}

// A skin paints each real button off screen over the group's face, its glyph
// with no brush of its own.
TEST_F(cxGroupBoxTest, SkinnedButtonsDrawOverTheGroupsFaceWithoutABrush) {
  class TRecordingSkin : public TGroupSkinPainter {
   public:
    std::vector<TColor> Brushes;
    void DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AButtonState, bool AChecked,
                         bool AFocused, TColor ABrushColor, bool AIsDesigning) override {
      Brushes.push_back(ABrushColor);
      TGroupSkinPainter::DrawRadioButton(ACanvas, X, Y, AButtonState, AChecked, AFocused, ABrushColor, AIsDesigning);
    }
  } skin;
  auto* group = NewRadioGroup(8, 8, {u"A", u"B"});
  group->Style()->SetColor(clAqua);
  Application->ProcessMessages();
  for (Integer i = 0; i < group->ButtonCount(); ++i) group->Buttons(i)->LookAndFeel()->SetSkinPainter(&skin);
  group->SetItemIndex(1);
  group->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "radiogroup-skinned-buttons.png"));
  ASSERT_FALSE(skin.Brushes.empty());
  for (TColor c : skin.Brushes) EXPECT_EQ(clNone, c);
  TcxCustomRadioGroupButton* button = group->Buttons(1);
  HDC dc = GetDC(button->Handle());
  const COLORREF right = GetPixel(dc, button->Width() - 3, button->Height() / 2);
  ReleaseDC(button->Handle(), dc);
  EXPECT_EQ(COLORREF(ColorToRGB(clAqua)), right);
  for (Integer i = 0; i < group->ButtonCount(); ++i) group->Buttons(i)->LookAndFeel()->SetSkinPainter(nullptr);
}

// A host that draws the group's background (a bar's edit item) shows it
// through the real buttons too.
TEST_F(cxGroupBoxTest, ButtonsShowTheGroupsCustomBackground) {
  auto* group = new TcxRadioGroup(Form, true);
  group->SetParent(Form);
  group->SetBounds(8, 8, 185, 60);
  for (const char16_t* c : {u"A", u"B"}) group->Properties()->Items()->Add()->SetCaption(c);
  group->Style()->SetColor(clAqua);
  Application->ProcessMessages();
  ASSERT_EQ(2, group->ButtonCount());
  group->ViewInfo()->OnDrawBackground =
      TcxEditDrawBackgroundEvent([](TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, bool& AHandled) {
        // Stripes in the group's own coordinates: the offset shows in the buttons.
        if (ACanvas)
          for (Integer y = Sender->Bounds.Top; y < Sender->Bounds.Bottom; ++y)
            ACanvas->FillRect(TRect{Sender->Bounds.Left, y, Sender->Bounds.Right, y + 1}, y % 2 ? clLime : clRed);
        AHandled = true;
      });
  for (Integer i = 0; i < group->ButtonCount(); ++i) group->Buttons(i)->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "radiogroup-custom-background.png"));
  for (Integer i = 0; i < group->ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* button = group->Buttons(i);
    HDC dc = GetDC(button->Handle());
    for (Integer y : {2, 3}) {
      const TColor expected = (button->Top() + y) % 2 ? clLime : clRed;
      EXPECT_EQ(COLORREF(ColorToRGB(expected)), GetPixel(dc, button->Width() - 3, y)) << i << " " << y;
    }
    ReleaseDC(button->Handle(), dc);
  }
  group->ViewInfo()->OnDrawBackground = {};
}

// The group's buttons count as its internal controls, beside the inherited
// scroll bars; other controls do not.
TEST_F(cxGroupBoxTest, TheButtonsAreTheGroupsInternalControls) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"}, 2);
  auto* other = NewRadioGroup(8, 120, {u"D"});
  EXPECT_FALSE(group->IsInternalControl(nullptr));
  EXPECT_FALSE(group->IsInternalControl(Form));
  EXPECT_FALSE(group->IsInternalControl(other->Buttons(0)));
  for (Integer i = 0; i < group->ButtonCount(); ++i) EXPECT_TRUE(group->IsInternalControl(group->Buttons(i))) << i;
}

TEST_F(cxGroupBoxTest, AReadOnlyGroupRefusesClicksAndSpace) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  group->Properties()->SetReadOnly(true);
  const TRect b = group->Buttons(2)->BoundsRect();
  qvClock::Advance(1'000'000);
  MoveTo(group, b.Left + 8, (b.Top + b.Bottom) / 2);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(-1, group->ItemIndex());
  group->Buttons(2)->SetFocus();
  Application->ProcessMessages();
  Key(VK_SPACE);
  EXPECT_EQ(-1, group->ItemIndex());

  group->Properties()->SetReadOnly(false);
  qvClock::Advance(1'000'000);
  MoveTo(group, b.Left + 8, (b.Top + b.Bottom) / 2);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(2, group->ItemIndex());
}

TEST_F(cxGroupBoxTest, ImmediatePostPostsOnlyWhileTheGroupHasTheFocus) {
  // In place, where posting reaches OnPostEditValue.
  auto* group = new TcxRadioGroup(Form, true);
  group->SetParent(Form);
  group->SetBounds(8, 8, 185, 105);
  for (const char16_t* c : {u"A", u"B", u"C"}) group->Properties()->Items()->Add()->SetCaption(c);
  group->Properties()->SetImmediatePost(true);
  Application->ProcessMessages();
  ASSERT_EQ(3, group->ButtonCount());
  Integer posts = 0;
  group->SetOnPostEditValue(TNotifyEvent([&](TObject*) { ++posts; }));
  group->Buttons(1)->SetChecked(true);
  EXPECT_EQ(1, group->ItemIndex());
  EXPECT_EQ(0, posts);
  group->Buttons(2)->SetFocus();
  Application->ProcessMessages();
  group->Buttons(2)->SetChecked(true);
  EXPECT_EQ(2, group->ItemIndex());
  EXPECT_EQ(1, posts);
}

// A checked button of a disabled item never takes the focus the group hands
// to its checked button: the group keeps it itself.
TEST_F(cxGroupBoxTest, ADisabledItemsCheckedButtonTakesNoFocus) {
  auto* group = NewRadioGroup(8, 8, {u"A", u"B", u"C"});
  group->Properties()->Items()->Items(1)->SetEnabled(false);
  group->SetItemIndex(1);
  Application->ProcessMessages();
  ASSERT_TRUE(group->Buttons(1)->Checked());
  ASSERT_FALSE(group->Buttons(1)->Enabled());
  EXPECT_FALSE(group->Buttons(1)->CanFocus());
  EXPECT_TRUE(group->Buttons(2)->CanFocus());
  group->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(group->Buttons(1)->Focused());
  EXPECT_EQ(1, group->ItemIndex());
}

// A grid opening the group hands the focus to the checked button, or to the
// first without one, so that the arrow keys move from there.
TEST_F(cxGroupBoxTest, ActivatingFocusesTheCheckedOrTheFirstButton) {
  std::unique_ptr<TcxCustomEditData> data;
  auto* group = new TcxRadioGroup(Form, true);
  group->SetParent(Form);
  group->SetBounds(8, 8, 185, 105);
  for (const char16_t* c : {u"A", u"B", u"C"}) group->Properties()->Items()->Add()->SetCaption(c);
  Application->ProcessMessages();
  ASSERT_EQ(3, group->ButtonCount());
  struct TCase {
    Integer ItemIndex, Focused;
  } cases[] = {{-1, 0}, {2, 2}};
  for (const TCase& c : cases) {
    group->SetItemIndex(c.ItemIndex);
    Form->SetFocus();
    Application->ProcessMessages();
    TcxCustomEditData* editData = data.get();
    group->Activate(editData);
    if (!data) data.reset(editData);
    Application->ProcessMessages();
    EXPECT_TRUE(group->Buttons(c.Focused)->Focused()) << c.ItemIndex;
    // In place, the focus alone checks nothing.
    EXPECT_EQ(c.ItemIndex, group->ItemIndex());
  }
  delete group;
}

// ---- in place ----

TEST_F(cxGroupBoxTest, InPlaceButtonsArePaintedFromTheViewInfo) {
  TcxRadioGroupProperties props;
  for (const char16_t* c : {u"A", u"B", u"C"}) props.Items()->Add()->SetCaption(c);
  auto* host = NewRadioGroup(8, 8, {});
  struct TCase {
    bool Inplace;
  } cases[] = {{true}, {false}};
  for (const TCase& c : cases) {
    std::unique_ptr<TcxCustomEditViewData> data(props.CreateViewData(host->Style(), c.Inplace));
    data->Focused = true;
    TcxCustomRadioGroupViewInfo vi;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(120, 66);
    TcxCanvas canvas(bitmap.Canvas());
    data->EditValueToDrawValue(&canvas, Variant(u"B"), &vi);
    data->Calculate(&canvas, TRect{0, 0, 120, 66}, false, &vi);
    EXPECT_EQ(1, vi.ItemIndex);
    ASSERT_EQ(3, vi.ButtonCount());
    vi.Paint(&canvas);
    // The checked glyph has a dot: its centre differs from an unchecked one's.
    auto centre = [&](Integer i) {
      auto* b = static_cast<TcxGroupBoxButtonViewInfo*>(vi.ButtonsInfo[size_t(i)].get());
      const TRect g = b->GetGlyphRect(&canvas, vi.GlyphSize, vi.Alignment, false);
      return GetPixel(bitmap.Canvas()->Handle(), (g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2);
    };
    EXPECT_NE(centre(0), centre(1)) << c.Inplace;
    EXPECT_EQ(centre(0), centre(2)) << c.Inplace;
  }
  EXPECT_EQ(0, host->ButtonCount());
}

// A grid cell's own background shows behind each in-place button, where a
// flat fill would cover it.
TEST_F(cxGroupBoxTest, InPlaceButtonsKeepACustomCellBackground) {
  TcxRadioGroupProperties props;
  for (const char16_t* c : {u"A", u"B"}) props.Items()->Add()->SetCaption(c);
  auto* host = NewRadioGroup(8, 8, {});
  host->Style()->SetColor(clAqua);
  std::unique_ptr<TcxCustomEditViewData> data(props.CreateViewData(host->Style(), true));
  TcxCustomRadioGroupViewInfo vi;
  vi.OnDrawBackground =
      TcxEditDrawBackgroundEvent([](TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, bool& AHandled) {
        if (ACanvas) ACanvas->FillRect(Sender->Bounds, clLime);
        AHandled = true;
      });
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(160, 40);
  TcxCanvas canvas(bitmap.Canvas());
  data->EditValueToDrawValue(&canvas, Variant(u"A"), &vi);
  data->Calculate(&canvas, TRect{0, 0, 160, 40}, false, &vi);
  ASSERT_EQ(2, vi.ButtonCount());
  vi.Paint(&canvas);
  for (Integer i = 0; i < 2; ++i) {
    // Right of the short caption, inside the button.
    const TRect& b = vi.ButtonsInfo[size_t(i)]->Bounds;
    ASSERT_GT(b.Width(), 60) << i;
    EXPECT_EQ(COLORREF(ColorToRGB(clLime)), GetPixel(bitmap.Canvas()->Handle(), b.Right - 3, (b.Top + b.Bottom) / 2))
        << i;
  }
}

TEST_F(cxGroupBoxTest, FormShowsCaptionsPanelsAndARadioGroup) {
  TTestGroupBox* topLeft = NewBox(8, 8, u"Top left", alTopLeft);
  TTestGroupBox* bottomRight = NewBox(203, 8, u"Bottom right", alBottomRight);
  TTestGroupBox* leftCenter = NewBox(398, 8, u"Left center", alLeftCenter);
  TTestGroupBox* rightTop = NewBox(8, 123, u"Right top", alRightTop);
  auto* panel = NewBox(203, 123, u"Panel centre", alCenterCenter);
  panel->PanelStyle()->SetActive(true);
  auto* group = NewRadioGroup(398, 123, {u"One", u"Two", u"Three", u"Four", u"Five"}, 4);
  group->SetWidth(210);
  group->SetItemIndex(2);
  TTestGroupBox* topCenter = NewBox(8, 238, u"Top center", alTopCenter);
  Application->ProcessMessages();
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "groupbox-radiogroup.png"));
  // The bounds and count of the dark (text and dot) pixels of a control's
  // first AColumns columns.
  const auto ink = [](TWinControl* AControl, Integer AColumns, Integer* ACount = nullptr) {
    TRect r{AControl->Width(), AControl->Height(), 0, 0};
    HDC dc = GetDC(AControl->Handle());
    for (Integer y = 0; y < AControl->Height(); ++y)
      for (Integer x = 0; x < std::min(AColumns, AControl->Width()); ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) >= 96 || GetGValue(c) >= 96 || GetBValue(c) >= 96) continue;
        r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
        if (ACount) ++*ACount;
      }
    ReleaseDC(AControl->Handle(), dc);
    return r;
  };
  const Integer w = 185, h = 105;
  struct TCase {
    TTestGroupBox* Box;
    bool (*Placed)(const TRect& AInk, Integer W, Integer H);
  };
  const TCase cases[] = {
      {topLeft, [](const TRect& r, Integer, Integer) { return r.Top < 4 && r.Left < 20 && r.Bottom < 20; }},
      {bottomRight,
       [](const TRect& r, Integer W, Integer H) { return r.Bottom > H - 4 && r.Right > W - 20 && r.Top > H - 20; }},
      // turned, as the side captions are: taller than wide
      {leftCenter,
       [](const TRect& r, Integer, Integer H) {
         return r.Left < 4 && r.Right < 20 && std::abs((r.Top + r.Bottom) / 2 - H / 2) < 6 && r.Height() > r.Width();
       }},
      {rightTop,
       [](const TRect& r, Integer W, Integer H) {
         return r.Right > W - 4 && r.Left > W - 20 && r.Top < 20 && r.Bottom < H / 2 + 10 && r.Height() > r.Width();
       }},
      {panel,
       [](const TRect& r, Integer W, Integer H) {
         return std::abs((r.Left + r.Right) / 2 - W / 2) < 6 && std::abs((r.Top + r.Bottom) / 2 - H / 2) < 6;
       }},
      {topCenter,
       [](const TRect& r, Integer W, Integer) { return r.Top < 4 && std::abs((r.Left + r.Right) / 2 - W / 2) < 6; }},
  };
  for (const TCase& c : cases) {
    const TRect r = ink(c.Box, w);
    EXPECT_TRUE(c.Placed(r, w, h)) << StringToUTF8(c.Box->Caption()) << ": " << r.Left << "," << r.Top << "-" << r.Right
                                   << "," << r.Bottom;
  }
  // Only the chosen item's glyph has its dot.
  std::vector<Integer> glyphInk(5, 0);
  for (Integer i = 0; i < 5; ++i) ink(group->Buttons(i), 16, &glyphInk[size_t(i)]);
  for (Integer i : {0, 1, 3, 4}) EXPECT_GT(glyphInk[2], glyphInk[size_t(i)] + 3) << i;
}

}  // namespace

// An item without a value stands for its caption in the editor's value, so a
// filter on it must ask for the caption too and find the item again.
TEST(cxRadioGroupFilter, AnItemWithoutAValueFiltersByTheValueTheEditorStores) {
  qvTest::StartControlUnits(&cxRadioGroup::RegisterUnit);
  auto stop = ScopeExit([] { qvTest::StopControlUnits(); });
  TcxRadioGroupProperties props;
  for (const char16_t* caption : {u"A", u"B"})
    static_cast<TcxRadioGroupItem*>(props.Items()->Add())->SetCaption(caption);
  static_cast<TcxRadioGroupItem*>(props.Items()->Add())->SetValue(Variant(Integer(7)));
  props.Items()->Items(2)->SetCaption(u"Seven");
  TcxCustomFilterEditHelperClass helper =
      cxFilterControlUtils::GetFilterEditsController()->FindHelper(TcxRadioGroupProperties::StaticClass());
  ASSERT_NE(nullptr, helper);
  std::unique_ptr<TcxCustomEdit> edit(helper->GetFilterEdit(&props));
  auto* combo = dynamic_cast<TcxCustomTextEdit*>(edit.get());
  ASSERT_NE(nullptr, combo);
  struct TCase {
    Integer Index;
    Variant Value;
    const char16_t* Text;
  } cases[] = {{1, Variant(String(u"B")), u"B"}, {2, Variant(Integer(7)), u"Seven"}};
  for (const TCase& c : cases) {
    combo->SetItemIndex(c.Index);
    Variant v;
    String s;
    helper->GetFilterValue(combo, &props, v, s);
    EXPECT_TRUE(cxVariants::AreValuesEqual(c.Value, v)) << c.Index;
    EXPECT_EQ(String(c.Text), s);
    combo->SetItemIndex(-1);
    helper->SetFilterValue(combo, &props, v);
    EXPECT_EQ(c.Index, combo->ItemIndex());
  }
}
