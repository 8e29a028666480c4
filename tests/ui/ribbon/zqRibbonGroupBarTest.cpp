// The group windows of a ribbon tab: their frames and captions, caption
// buttons, collapsing, the collapsed group's drop-down, hints, key tips and
// the design selection of tabs and groups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "RibbonGroupsTestUtil.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqFading.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonDesignSelection.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"
#include "tests/ui/foundation/ScreenShot.h"

namespace {

class RibbonGroupBar : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    Ribbon->OnTabGroupCollapsed = [this](TzqCustomRibbon*, TzqRibbonTab* ATab, TzqRibbonTabGroup* AGroup) {
      Events.push_back("collapsed " + ToUtf8(AGroup->Caption()));
    };
    Ribbon->OnTabGroupExpanded = [this](TzqCustomRibbon*, TzqRibbonTab* ATab, TzqRibbonTabGroup* AGroup) {
      Events.push_back("expanded " + ToUtf8(AGroup->Caption()));
    };
  }
  static std::string ToUtf8(const String& S) { return std::string(S.begin(), S.end()); }
  // The window's client rectangle on the screen.
  static TRect ClientScreenRect(TWinControl* AControl) {
    const TPoint p = AControl->ClientToScreen(TPoint{0, 0});
    return TRect{p.X, p.Y, p.X + AControl->ClientWidth(), p.Y + AControl->ClientHeight()};
  }
  // What the form shows at a point of the screen, as a colour value.
  COLORREF ScreenPixel(const TPoint& P) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const uint32_t p =
        s->Pixels[size_t(P.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(P.X - s->Rect.Left)] & 0xFFFFFF;
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
  // The mouse enters AWindow at AAt (screen) with fading on: the fade starts
  // from the normal picture, which the fader shows until the clock moves on.
  // Answers that picture's colour at the client point AClientPoint and the
  // form's colour there.
  std::pair<COLORREF, COLORREF> FadeInAt(TzqRibbonGroupBarControl* AWindow, const TPoint& AAt,
                                         const TPoint& AClientPoint) {
    TcxBitmap* normal = nullptr;
    TcxBitmap* hot = nullptr;
    AWindow->PrepareFadingImages(normal, hot);
    std::unique_ptr<TcxBitmap> keepNormal(normal), keepHot(hot);
    if (!normal || !hot) return {0, 1};
    Drv->MoveMouse(AAt.X, AAt.Y);
    Application->ProcessMessages();
    EXPECT_TRUE(zqFading::GetFader()->Contains(AWindow));
    const TRect w = ScreenRect(AWindow);
    const TPoint P = AWindow->ClientToScreen(AClientPoint);
    EXPECT_NE(GetPixel(normal->Canvas()->Handle(), P.X - w.Left, P.Y - w.Top),
              GetPixel(hot->Canvas()->Handle(), P.X - w.Left, P.Y - w.Top))
        << "the point tells the two pictures apart";
    return {GetPixel(normal->Canvas()->Handle(), P.X - w.Left, P.Y - w.Top), ScreenPixel(P)};
  }
  // Fading on, the ribbon's and the fader's; the fader's until the test ends.
  TzqFader* FadingOn() {
    Ribbon->SetFading(true);
    Fader = zqFading::GetFader();
    if (Fader) Fader->SetState(fasEnabled);
    return Fader;
  }
  void TearDown() override {
    if (Fader) Fader->SetState(fasDefault);
    TRibbonGroupsTest::TearDown();
  }
  std::vector<std::string> Events;
  TzqFader* Fader = nullptr;
};

TEST_F(RibbonGroupBar, GroupsStandSideBySideInTheirTabsDockWithFrameAndCaption) {
  TzqBar* clipboard = AddGroup(Home, u"Clipboard", {u"Paste", u"Cut", u"Copy"});
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  ShowForm();
  ASSERT_NE(nullptr, Window(clipboard));
  ASSERT_NE(nullptr, Window(font));
  EXPECT_EQ(Home->DockControl(), Window(clipboard)->Parent());
  EXPECT_EQ(Home->Groups()->Items(0), Window(clipboard)->Group());
  EXPECT_EQ(Ribbon, Window(clipboard)->GetRibbon());
  EXPECT_EQ(2, DockInfo(Home)->GroupCount());
  // Laid out by the dock: one after the other with the painter's spacing, as wide as their view infos say.
  const TRect a = Window(clipboard)->BoundsRect(), b = Window(font)->BoundsRect();
  const Integer spacing = Ribbon->GroupsPainter()->GetToolbarsOffsetForAutoAlign();
  EXPECT_EQ(0, a.Left);
  EXPECT_EQ(a.Right + spacing, b.Left);
  EXPECT_EQ(Window(clipboard)->GroupViewInfo()->Size().cx, a.Width());
  EXPECT_EQ(Window(clipboard)->GroupViewInfo()->Size().cy, a.Height());
  // The frame lies around the items; the three buttons stand in the three rows.
  const TRect client = ClientScreenRect(Window(clipboard)), window = ScreenRect(Window(clipboard));
  EXPECT_GT(window.Height(), client.Height());
  const Integer row = Window(clipboard)->GroupViewInfo()->GroupRowHeight();
  EXPECT_EQ(3 * row, Window(clipboard)->GroupViewInfo()->ContentSize().cy);
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(i * row, clipboard->ItemLinks()->Items(i)->ItemRect().Top) << i;
  }
  // The groups area is exactly as high as a group: the dock holds it whole.
  EXPECT_EQ(a.Height(), Ribbon->ViewInfo()->GetGroupsHeight());
  EXPECT_EQ(a.Height(), Home->DockControl()->ClientHeight());
  EXPECT_TRUE(Save("ribbon-groups.png"));
}

// An item's region (its clip and its drop target) is its own rectangle, also
// for a link that still carries the row height of a toolbar dock it stood in.
TEST_F(RibbonGroupBar, AnItemsRegionIsItsOwnRectangle) {
  TzqBar* clipboard = AddGroup(Home, u"Clipboard", {u"Paste", u"Cut", u"Copy"});
  ShowForm();
  ASSERT_NE(nullptr, Window(clipboard));
  for (Integer i = 0; i < clipboard->ItemLinks()->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = clipboard->ItemLinks()->VisibleItems(i);
    const TRect r = link->ItemRect();
    link->SetRowHeight(r.Height() + 20);
    EXPECT_EQ(r, Window(clipboard)->CalcItemRect(link->Control())) << i;
    HRGN region = Window(clipboard)->CreateItemRegion(link->Control());
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    EXPECT_EQ(r, (TRect{box.Left, box.Top, box.Right, box.Bottom})) << i;
  }
}

// A change of the system's menu font, as the settings message brings it,
// gives each shown group window its toolbar's new font.
TEST_F(RibbonGroupBar, GroupWindowsTakeTheirToolbarsFontWhenTheSystemFontChanges) {
  TzqBar* clipboard = AddGroup(Home, u"Clipboard", {u"Paste", u"Cut", u"Copy"});
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  ShowForm();
  ASSERT_NE(nullptr, Window(clipboard));
  ASSERT_TRUE(Window(clipboard)->HandleAllocated());
  Manager->SetUseSystemFont(true);
  const Integer height = clipboard->Font()->Height();
  Window(clipboard)->Font()->SetHeight(height - 5);
  Window(font)->Font()->SetHeight(height - 7);
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  const LONG was = m.lfMenuFont.lfHeight;
  auto restore = ScopeExit([&] {
    m.lfMenuFont.lfHeight = was;
    SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, 0);
  });
  m.lfMenuFont.lfHeight = was - 3;
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, 0);
  SendMessage(Form->Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  Application->ProcessMessages();
  ASSERT_EQ(was - 3, Manager->Font()->Height());
  EXPECT_EQ(was - 3, clipboard->Font()->Height());
  EXPECT_EQ(clipboard->Font()->Height(), Window(clipboard)->Font()->Height());
  EXPECT_EQ(font->Font()->Height(), Window(font)->Font()->Height());
}

TEST_F(RibbonGroupBar, AnOpenMenuOfOneGroupKeepsTheOtherGroupsFromHotTracking) {
  TzqBar* clipboard = AddGroup(Home, u"Clipboard", {});
  auto* paste = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  paste->SetCaption(u"Paste");
  auto* special = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  special->SetCaption(u"Paste Special");
  paste->ItemLinks()->Add(special);
  clipboard->ItemLinks()->Add(paste);
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  ShowForm();
  TzqBarItemControl* pasteControl = clipboard->BarControl()->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, pasteControl);
  const TPoint onPaste = clipboard->BarControl()->ClientToScreen(Centre(pasteControl->GetItemBounds()));
  const TPoint onFont = Centre(ClientScreenRect(Window(font)));
  Drv->MoveMouse(onFont.X, onFont.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(Window(font)->IsMouseTrackingSuppressed(false)) << "nothing open";
  Drv->Click(onPaste.X, onPaste.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(pasteControl->IsDroppedDown());
  Drv->MoveMouse(onFont.X, onFont.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(Window(font)->IsMouseTrackingSuppressed(false)) << "the menu is open away from the mouse";
  Drv->MoveMouse(onPaste.X, onPaste.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(Window(clipboard)->IsMouseTrackingSuppressed(false)) << "over the open menu's own item";
  Drv->PressKey(VK_ESCAPE);
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
}

TEST_F(RibbonGroupBar, TheLauncherArrowGrowsInTwelfthsOfTheButton) {
  // n = max(1, round((side - 4) / 12)), halves to even; 12 n pixels while n < 2, else 11 n.
  const std::pair<TSize, Integer> cases[] = {{{20, 19}, 12}, {{12, 10}, 12}, {{29, 28}, 22},
                                             {{35, 34}, 22}, {{41, 40}, 33}, {{47, 46}, 44}};
  for (auto [button, side] : cases)
    EXPECT_EQ(side, zqRibbonGroupBar::LauncherArrowSize(button)) << button.cx << " x " << button.cy;
  // Centred in a 20 x 19 button and moved by (1, 1).
  EXPECT_EQ((TRect{5, 4, 17, 16}), zqRibbonGroupBar::LauncherArrowRect(TRect{0, 0, 20, 19}));
}

TEST_F(RibbonGroupBar, ACaptionButtonStandsAtTheCaptionsRightEndAndClicks) {
  TzqBar* font = AddGroup(Home, u"Font Settings", {u"Bold", u"Italic", u"Underline"});
  Integer clicks = 0;
  TzqBarCaptionButton* launcher = font->CaptionButtons()->Add();
  launcher->SetOnClick([&](TObject*) { ++clicks; });
  ShowForm();
  Relayout();
  TzqRibbonGroupBarControl* window = Window(font);
  window->LayoutCaptionButtons();
  const TRect w = ScreenRect(window);
  const TRect caption = window->GroupCaptionRect();
  const TRect frame = Ribbon->GroupsPainter()->GroupContentOffsets(window);
  EXPECT_EQ(w.Width() - frame.Right, caption.Right);
  EXPECT_EQ(w.Height() - 3, caption.Bottom);
  EXPECT_EQ(Ribbon->GroupsPainter()->GetGroupCaptionHeight(Ribbon->Fonts()->GetGroupHeaderFont()), caption.Height());
  const TRect button = launcher->Rect();
  EXPECT_EQ(caption.Right, button.Right);
  EXPECT_EQ(caption.Height(), button.Height());
  EXPECT_EQ(caption.Height() + 1, button.Width());
  // The group is wide enough for its caption and the button.
  EXPECT_GE(window->GroupViewInfo()->ContentSize().cx, Ribbon->GroupsPainter()->GetGroupCaptionWidth(window));
  const TPoint at = Centre(button);
  Drv->Click(w.Left + at.X, w.Top + at.Y);
  Application->ProcessMessages();
  EXPECT_EQ(1, clicks);
  // A press that ends elsewhere does not click.
  Drv->MoveMouse(w.Left + at.X, w.Top + at.Y);
  Drv->PressButton();
  Drv->MoveMouse(w.Left + 2, w.Top + 2);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(1, clicks);
}

TEST_F(RibbonGroupBar, ACaptionButtonWithAGlyphShowsItInPlaceOfTheLauncherArrow) {
  TzqBar* font = AddGroup(Home, u"Font Settings", {u"Bold", u"Italic", u"Underline"});
  TzqBarCaptionButton* launcher = font->CaptionButtons()->Add();
  // Blue inside a fuchsia border that the bottom-left pixel makes transparent.
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect{1, 1, 7, 7});
  glyph.SetTransparent(true);
  launcher->SetGlyph(&glyph);
  ShowForm();
  TzqRibbonGroupBarControl* window = Window(font);
  const TRect w = ScreenRect(window);
  const TRect square = zqRibbonGroupBar::LauncherArrowRect(launcher->Rect());
  const TPoint centre{w.Left + (square.Left + square.Right) / 2, w.Top + (square.Top + square.Bottom) / 2};
  const TPoint corner{w.Left + square.Left + (square.Width() - 8) / 2, w.Top + square.Top + (square.Height() - 8) / 2};
  EXPECT_TRUE(Save("ribbon-caption-button-glyph.png"));
  EXPECT_EQ(RGB(0, 0, 255), ScreenPixel(centre));
  EXPECT_NE(RGB(255, 0, 255), ScreenPixel(corner));
  // Disabled, it is drawn greyed.
  launcher->SetEnabled(false);
  RedrawWindow(window->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Application->ProcessMessages();
  EXPECT_NE(RGB(0, 0, 255), ScreenPixel(centre));
  // A copy of the button takes the glyph along.
  TzqBarCaptionButton copy;
  copy.Assign(launcher);
  EXPECT_EQ(8, copy.Glyph()->Width());
}

// The ribbon laying itself out again repaints the groups area under the
// group windows, and the groups stay drawn over it.
TEST_F(RibbonGroupBar, AGroupStaysOnScreenWhenTheRibbonLaysOutAgain) {
  TzqBar* font = AddGroup(Home, u"Font Settings", {u"Bold", u"Italic", u"Underline"});
  ShowForm();
  const TRect w = ScreenRect(Window(font));
  auto shown = [&] {
    std::vector<COLORREF> pixels;
    for (Integer y = w.Top; y < w.Bottom; ++y)
      for (Integer x = w.Left; x < w.Right; ++x) pixels.push_back(ScreenPixel(TPoint{x, y}));
    return pixels;
  };
  const std::vector<COLORREF> before = shown();
  Ribbon->Changed();
  Application->ProcessMessages();
  EXPECT_TRUE(Save("ribbon-groups-after-relayout.png"));
  EXPECT_TRUE(before == shown());
}

// Long captions keep the groups wide however their items shrink.
class RibbonCollapsingGroups : public RibbonGroupBar {
 protected:
  void SetUp() override {
    RibbonGroupBar::SetUp();
    Clipboard = AddGroup(Home, u"Clipboard", {u"Paste", u"Cut", u"Copy", u"Paste Special", u"Format Painter"});
    Font = AddGroup(Home, u"Font", {u"Bold", u"Italic", u"Underline", u"Strikethrough", u"Subscript"});
    Paragraph = AddGroup(Home, u"Paragraph", {u"Align Left", u"Centre", u"Align Right", u"Justify", u"Line Spacing"});
    ShowForm();
  }
  void SetFormWidth(Integer AWidth) {
    Form->SetBounds(Form->Left(), Form->Top(), AWidth, Form->Height());
    Application->ProcessMessages();
  }
  static bool HasFrame(TzqRibbonGroupBarControl* AWindow) { return ScreenRect(AWindow) != ClientScreenRect(AWindow); }
  TzqBar *Clipboard = nullptr, *Font = nullptr, *Paragraph = nullptr;
};

TEST_F(RibbonCollapsingGroups, NarrowingCollapsesFromTheLastGroupAndWideningExpandsOnce) {
  EXPECT_TRUE(Events.empty());
  EXPECT_TRUE(HasFrame(Window(Paragraph)));
  const TRect wide = ScreenRect(Window(Paragraph));
  SetFormWidth(400);
  EXPECT_TRUE(Window(Paragraph)->Collapsed());
  EXPECT_FALSE(Window(Font)->Collapsed());
  EXPECT_EQ((std::vector<std::string>{"collapsed Paragraph"}), Events);
  // A collapsed group is one button: no frame, the collapsed group's size.
  EXPECT_FALSE(HasFrame(Window(Paragraph)));
  EXPECT_EQ(Ribbon->GroupsPainter()->GetCollapsedGroupWidth(Window(Paragraph)), ScreenRect(Window(Paragraph)).Width());
  EXPECT_LT(ScreenRect(Window(Paragraph)).Width(), wide.Width());
  EXPECT_TRUE(Window(Paragraph)->HasMark());
  // The same width again: nothing new.
  Relayout();
  EXPECT_EQ(1u, Events.size());
  SetFormWidth(350);
  EXPECT_TRUE(Window(Font)->Collapsed());
  EXPECT_FALSE(Window(Clipboard)->Collapsed());
  EXPECT_EQ((std::vector<std::string>{"collapsed Paragraph", "collapsed Font"}), Events);
  EXPECT_TRUE(Save("ribbon-groups-collapsed.png"));
  SetFormWidth(700);
  EXPECT_FALSE(Window(Paragraph)->Collapsed());
  EXPECT_FALSE(Window(Font)->Collapsed());
  EXPECT_TRUE(HasFrame(Window(Paragraph)));
  EXPECT_EQ(wide.Width(), ScreenRect(Window(Paragraph)).Width());
  EXPECT_EQ((std::vector<std::string>{"collapsed Paragraph", "collapsed Font", "expanded Font", "expanded Paragraph"}),
            Events);
}

// A collapsed group's picture: the pure red pixels the form shows inside the
// group's window, as their bounding box in the window (empty when none).
class RibbonCollapsedGroupGlyph : public RibbonCollapsingGroups {
 protected:
  static constexpr uint32_t Red = 0xFF0000;
  // A red glyph whose bottom-left pixel, its transparent colour, is green.
  static void PaintRedGlyph(TBitmap& AGlyph, Integer AWidth, Integer AHeight) {
    AGlyph.SetPixelFormat(pf24bit);
    AGlyph.SetSize(AWidth, AHeight);
    RECT all{0, 0, AWidth, AHeight};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(AGlyph.Canvas()->Handle(), &all, red);
    DeleteObject(red);
    SetPixel(AGlyph.Canvas()->Handle(), 0, AHeight - 1, RGB(0, 255, 0));
  }
  TRect RedBox(TWinControl* AWindow) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const TRect w = ScreenRect(AWindow);
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (Integer y = w.Top; y < w.Bottom; ++y)
      for (Integer x = w.Left; x < w.Right; ++x) {
        const Integer sx = x - s->Rect.Left, sy = y - s->Rect.Top;
        if ((s->Pixels[size_t(sy) * size_t(s->Rect.Width()) + size_t(sx)] & 0xFFFFFF) != Red) continue;
        box = TRect{std::min(box.Left, x - w.Left), std::min(box.Top, y - w.Top), std::max(box.Right, x - w.Left + 1),
                    std::max(box.Bottom, y - w.Top + 1)};
      }
    return box.Left == INT32_MAX ? TRect{} : box;
  }
};

TEST_F(RibbonCollapsedGroupGlyph, TheToolbarsGlyphFitsCentredInTheFrameAboveTheCaption) {
  SetFormWidth(400);
  TzqRibbonGroupBarControl* group = Window(Paragraph);
  ASSERT_TRUE(group->Collapsed());
  // Without a glyph the frame stays empty.
  EXPECT_EQ(TRect{}, RedBox(group));
  const TRect caption = Ribbon->GroupsPainter()->GetCollapsedGroupCaptionBounds(group->ClientRect());
  struct Case {
    Integer Width, Height;
    TSize Shown;
  } cases[] = {{16, 16, {16, 16}}, {32, 24, {16, 12}}, {10, 14, {10, 14}}};
  for (const Case& c : cases) {
    TBitmap glyph;
    PaintRedGlyph(glyph, c.Width, c.Height);
    Paragraph->SetGlyph(&glyph);
    Application->ProcessMessages();
    const TRect box = RedBox(group);
    EXPECT_EQ(c.Shown.cx, box.Width()) << c.Width << "x" << c.Height;
    EXPECT_EQ(c.Shown.cy, box.Height()) << c.Width << "x" << c.Height;
    // Centred twice (the frame, then the glyph in it), each to the lower pixel.
    EXPECT_LE(std::abs((box.Left + box.Right) - group->ClientWidth()), 2) << "centred";
    EXPECT_LT(box.Bottom, caption.Top) << "above the caption";
    if (c.Width == 32) {
      EXPECT_TRUE(Save("ribbon-collapsed-group-glyph.png"));
    }
  }
  // Taking the glyph away empties the frame again; an expanded group shows none.
  Paragraph->SetGlyph(nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(TRect{}, RedBox(group));
  TBitmap glyph;
  PaintRedGlyph(glyph, 16, 16);
  Paragraph->SetGlyph(&glyph);
  SetFormWidth(700);
  ASSERT_FALSE(group->Collapsed());
  EXPECT_EQ(TRect{}, RedBox(group));
}

TEST_F(RibbonCollapsedGroupGlyph, ANewToolbarCaptionReachesTheCollapsedGroup) {
  SetFormWidth(400);
  TzqRibbonGroupBarControl* group = Window(Paragraph);
  ASSERT_TRUE(group->Collapsed());
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  const std::vector<uint32_t> before = s->Pixels;
  Paragraph->SetCaption(u"Layout");
  Application->ProcessMessages();
  EXPECT_EQ(u"Layout", group->Text());
  EXPECT_NE(before, Drv->SurfaceOf(Form->Handle())->Pixels) << "the group repaints with the new caption";
  // A caption another toolbar has is refused and changes nothing.
  const std::vector<uint32_t> after = Drv->SurfaceOf(Form->Handle())->Pixels;
  Paragraph->SetCaption(u"Font");
  Application->ProcessMessages();
  EXPECT_EQ(u"Layout", Paragraph->Caption());
  EXPECT_EQ(u"Layout", group->Text());
  EXPECT_EQ(after, Drv->SurfaceOf(Form->Handle())->Pixels);
}

// A collapsed group's caption is a large drop-down button's: measured and
// drawn over two lines, the arrow after the last word.
TEST_F(RibbonCollapsingGroups, ACollapsedGroupsCaptionWrapsAsALargeDropDownButtonsDoes) {
  Paragraph->SetCaption(u"Paragraph Formatting");
  SetFormWidth(400);
  TzqRibbonGroupBarControl* group = Window(Paragraph);
  ASSERT_TRUE(group->Collapsed());
  TzqRibbonBarPainter* painter = Ribbon->GroupsPainter();
  TcxScreenCanvas canvas;
  canvas.SetFont(group->Font());
  // The large-button measure: the caption and its arrow's room over at most two lines.
  TzqBarButtonLikeControlDrawParams params(nullptr);
  params.Canvas = &canvas;
  params.Caption = Paragraph->Caption();
  params.SetViewSize(cvsLarge);
  params.IsDropDown = true;
  const TRect large = painter->CalcCaptionTextRect(&params);
  const Integer lineHeight = cxGraphics::GetDCTextHeight(canvas.FontDC());
  EXPECT_EQ(2 * lineHeight, large.Height());
  EXPECT_LT(large.Width(), canvas.TextWidth(Paragraph->Caption()));
  const TRect inner = painter->GetCollapsedGroupCaptionBounds(TRect{0, 0, 100, 100});
  const Integer width = large.Right + inner.Left + (100 - inner.Right);
  EXPECT_EQ(width, painter->GetCollapsedGroupWidth(group));
  EXPECT_EQ(width, ScreenRect(group).Width());
  EXPECT_TRUE(Save("ribbon-collapsed-group-two-lines.png"));

  // In the caption band: the text's rows and, in another colour, the arrow.
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
  auto pixel = [&](Integer X, Integer Y) {
    const TPoint p = group->ClientToScreen(TPoint{X, Y});
    return s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)] & 0xFFFFFF;
  };
  const TRect K = painter->GetCollapsedGroupCaptionBounds(group->ClientRect());
  const uint32_t ground = pixel(K.Left, K.Top);
  const COLORREF text = ColorToRGB(painter->Skin()->GetPartColor(335, 0));
  const uint32_t textPixel = (uint32_t(GetRValue(text)) << 16) | (uint32_t(GetGValue(text)) << 8) | GetBValue(text);
  std::vector<std::pair<Integer, Integer>> lines;  // runs of rows holding text: first and last row
  TRect arrow{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  std::vector<Integer> textRight(size_t(K.Bottom), INT32_MIN);
  for (Integer y = K.Top; y < K.Bottom; ++y) {
    bool inked = false;
    for (Integer x = K.Left; x < K.Right; ++x) {
      const uint32_t c = pixel(x, y);
      if (c == ground) continue;
      if (c == textPixel) {
        inked = true;
        textRight[size_t(y)] = std::max(textRight[size_t(y)], x + 1);
        continue;
      }
      arrow = TRect{std::min(arrow.Left, x), std::min(arrow.Top, y), std::max(arrow.Right, x + 1),
                    std::max(arrow.Bottom, y + 1)};
    }
    if (!inked) continue;
    if (!lines.empty() && lines.back().second == y - 1)
      lines.back().second = y;
    else
      lines.emplace_back(y, y);
  }
  ASSERT_EQ(2u, lines.size()) << "the caption over two lines";
  for (const auto& line : lines) EXPECT_LE(line.second - line.first + 1, lineHeight);
  ASSERT_NE(INT32_MAX, arrow.Left) << "an arrow is drawn";
  EXPECT_EQ(painter->GetDefaultArrowSignSize().cx, arrow.Width());
  // The arrow stands on the second line, after its last letter.
  EXPECT_GE(arrow.Top, lines[1].first);
  EXPECT_LE(arrow.Bottom - 1, lines[1].second);
  for (Integer y = lines[1].first; y <= lines[1].second; ++y) EXPECT_LE(textRight[size_t(y)], arrow.Left) << y;
}

TEST_F(RibbonCollapsingGroups, TheDropDownPressesTheControlTheMouseReaches) {
  // The last entry of the group opens a menu of line spacings.
  auto* spacing = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  spacing->SetCaption(u"Spacing");
  for (const char16_t* caption : {u"Single", u"Double"}) {
    auto* entry = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    entry->SetCaption(caption);
    spacing->ItemLinks()->Add(entry);
  }
  Paragraph->ItemLinks()->Add(spacing);
  SetFormWidth(400);
  TzqRibbonGroupBarControl* group = Window(Paragraph);
  ASSERT_TRUE(group->Collapsed());
  const TRect button = ScreenRect(group);
  Drv->Click(Centre(button).X, Centre(button).Y);
  Application->ProcessMessages();
  auto* popup = dynamic_cast<TzqRibbonCollapsedGroupPopupBarControl*>(group->QuickPopup());
  ASSERT_NE(nullptr, popup);
  TzqBarItemLink* link = popup->ItemLinks()->Items(popup->ItemLinks()->Count() - 1);
  ASSERT_EQ(spacing, link->Item());
  // The mouse comes to the entry: it is selected and pressed, its menu opens.
  const TRect r = link->ItemRect();
  const TPoint p = popup->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, link->Control());
  EXPECT_EQ(link->Control(), popup->SelectedItemControl());
  EXPECT_TRUE(link->Control()->IsDroppedDown());
  auto* menu = dynamic_cast<TCustomzqBarControl*>(spacing->ItemLinks()->BarControl());
  ASSERT_NE(nullptr, menu);
  EXPECT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{0, 0, 800, 600}, {Form->Handle(), popup->Handle(), menu->Handle()},
                                      "ribbon-collapsed-group-pressed.png"));
  // Escape closes the menu, then the drop-down.
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  auto* closed = dynamic_cast<TCustomzqBarControl*>(spacing->ItemLinks()->BarControl());
  EXPECT_FALSE(closed && closed->HandleAllocated() && IsWindowVisible(closed->Handle()));
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, group->QuickPopup());
}

// A collapsed group fades too: its button starts from the fader's frame.
TEST_F(RibbonCollapsingGroups, ACollapsedGroupFadesFromTheFadersFrame) {
  SetFormWidth(400);
  TzqRibbonGroupBarControl* window = Window(Paragraph);
  ASSERT_TRUE(window->Collapsed());
  TzqFader* fader = FadingOn();
  ASSERT_NE(nullptr, fader);
  const TRect w = ScreenRect(window);
  // Near the top left corner of the button, away from its glyph frame and caption.
  const auto [frame, shown] = FadeInAt(window, Centre(w), TPoint{2, 2});
  EXPECT_EQ(frame, shown);
}

TEST_F(RibbonCollapsingGroups, AGroupThatMayNotCollapseStaysExpanded) {
  Home->Groups()->Items(2)->SetCanCollapse(false);
  SetFormWidth(400);
  SetFormWidth(350);
  EXPECT_FALSE(Window(Paragraph)->Collapsed());
  EXPECT_TRUE(Window(Font)->Collapsed());
}

TEST_F(RibbonCollapsingGroups, TheCollapsedButtonDropsTheGroupDownLaidOutExpanded) {
  SetFormWidth(400);
  TzqRibbonGroupBarControl* group = Window(Paragraph);
  ASSERT_TRUE(group->Collapsed());
  const TRect button = ScreenRect(group);
  Drv->Click(Centre(button).X, Centre(button).Y);
  Application->ProcessMessages();
  auto* popup = dynamic_cast<TzqRibbonCollapsedGroupPopupBarControl*>(group->QuickPopup());
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(msPressed, group->GetMarkState());
  ASSERT_TRUE(popup->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  // The same links, expanded, at the same row height, with a frame.
  ASSERT_EQ(Paragraph->ItemLinks()->Count(), popup->ItemLinks()->Count());
  EXPECT_FALSE(popup->Collapsed());
  EXPECT_EQ(group->GroupViewInfo()->GroupRowHeight(), popup->GroupViewInfo()->GroupRowHeight());
  EXPECT_EQ(u"Paragraph", popup->GetBarCaption());
  for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i) {
    const TRect R = popup->ItemLinks()->Items(i)->ItemRect();
    EXPECT_EQ(popup->GroupViewInfo()->GroupRowHeight(), R.Height()) << i;
    EXPECT_GT(R.Width(), 0) << i;
  }
  const TRect drop = ScreenRect(popup);
  EXPECT_EQ(popup->GroupViewInfo()->Size().cx, drop.Width());
  EXPECT_EQ(popup->GroupViewInfo()->Size().cy, drop.Height());
  // Below the collapsed group, from its left edge.
  EXPECT_EQ(button.Bottom, drop.Top);
  EXPECT_EQ(button.Left, drop.Left);
  EXPECT_TRUE(Drv->SaveToPng(popup->Handle(), "ribbon-collapsed-group-dropdown.png"));
  // A second click on the button closes it without opening it again.
  Drv->Click(Centre(button).X, Centre(button).Y);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, group->QuickPopup());
  EXPECT_NE(msPressed, group->GetMarkState());
  // The button is hot while the mouse is over it.
  Drv->MoveMouse(button.Left - 200, button.Top + 150);
  Application->ProcessMessages();
  EXPECT_EQ(msNone, group->GetMarkState());
  Drv->MoveMouse(Centre(button).X, Centre(button).Y);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, group->GetMarkState());
  // The mouse's leaving is noticed on the tracking timer.
  Drv->MoveMouse(button.Left - 200, button.Top + 150);
  qvClock::Advance(500'000);
  Application->ProcessMessages();
  EXPECT_EQ(msNone, group->GetMarkState());
}

// In the 2010 style a drop-down's own bar part is empty: what an item draws
// behind itself must come from the groups area under the drop-down.
class RibbonDropDownBackground : public RibbonCollapsingGroups {
 protected:
  static constexpr COLORREF Magenta = 0xFF00FF;
  void SetUp() override {
    RibbonCollapsingGroups::SetUp();
    cxBarEditItem::RegisterUnit();
    InitializeUnits();
    Ribbon->SetColorScheme(zqRibbonSkins::FindRibbonSkin(u"Blue", rs2010));
    ASSERT_EQ(rs2010, Ribbon->Style());
  }
  // The collapsed group's drop-down, opened by a click on its button.
  TzqRibbonCollapsedGroupPopupBarControl* OpenDropDown(TzqBar* AGroup) {
    SetFormWidth(400);
    TzqRibbonGroupBarControl* group = Window(AGroup);
    if (!group->Collapsed()) return nullptr;
    const TPoint at = Centre(ScreenRect(group));
    Drv->Click(at.X, at.Y);
    Application->ProcessMessages();
    auto* popup = dynamic_cast<TzqRibbonCollapsedGroupPopupBarControl*>(group->QuickPopup());
    return popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle()) ? popup : nullptr;
  }
  // What a top-level window shows at a point of its client area.
  COLORREF Shown(TWinControl* AWindow, const TPoint& AClient) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(AWindow->Handle());
    const TPoint p = AWindow->ClientToScreen(AClient);
    const uint32_t v =
        s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)] & 0xFFFFFF;
    return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
  }
};

TEST_F(RibbonDropDownBackground, AnItemsBackgroundInTheDropDownIsTheGroupsAreaBehindIt) {
  TzqRibbonCollapsedGroupPopupBarControl* popup = OpenDropDown(Paragraph);
  ASSERT_NE(nullptr, popup);
  const TRect R = popup->ClientRect();
  TTestCanvas c(R.Width(), R.Height(), Magenta);
  // As an item asks for it: on a DC of its own, in the bar's client coordinates.
  popup->DrawBackground(c.DC, R, true, clNone, nullptr);
  c.SavePng("ribbon-2010-dropdown-item-background.png");
  Integer unpainted = 0;
  for (Integer y = 0; y < R.Height(); ++y)
    for (Integer x = 0; x < R.Width(); ++x) unpainted += GetPixel(c.DC, x, y) == Magenta;
  EXPECT_EQ(0, unpainted) << "of " << R.Width() << " x " << R.Height();
  // It is what the drop-down itself shows where no item lies.
  Integer compared = 0;
  for (Integer y = 0; y < R.Height(); y += 3)
    for (Integer x = 0; x < R.Width(); x += 3) {
      bool onItem = false;
      for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i)
        onItem = onItem || cxGeometry::IsPointInRect(popup->ItemLinks()->Items(i)->ItemRect(), x, y);
      if (onItem) continue;
      ++compared;
      ASSERT_EQ(Shown(popup, TPoint{x, y}), GetPixel(c.DC, x, y)) << x << ", " << y;
    }
  EXPECT_GT(compared, 0);
  // Clipped to the rectangle asked for.
  TTestCanvas part(R.Width(), R.Height(), Magenta);
  popup->DrawBackground(part.DC, TRect{0, 0, 10, 10}, true, clNone, nullptr);
  EXPECT_NE(Magenta, GetPixel(part.DC, 9, 9));
  EXPECT_EQ(Magenta, GetPixel(part.DC, 10, 10));
}

TEST_F(RibbonDropDownBackground, ACheckBoxItemActivatedInTheDropDownShowsTheGroupsAreaAroundItsBox) {
  auto* check = static_cast<TcxBarEditItem*>(Manager->AddItem(TcxBarEditItem::StaticClass()));
  check->SetCaption(u"Wrap");
  check->SetWidth(70);
  check->SetPropertiesClassName(u"TcxCheckBoxProperties");
  check->SetEditValue(true);
  Paragraph->ItemLinks()->Add(check);
  Application->ProcessMessages();
  TzqRibbonCollapsedGroupPopupBarControl* popup = OpenDropDown(Paragraph);
  ASSERT_NE(nullptr, popup);
  TzqBarItemLink* link = popup->ItemLinks()->Items(popup->ItemLinks()->Count() - 1);
  ASSERT_EQ(check, link->Item());
  const TRect item = link->ItemRect();
  // A click on the item's right end makes its editor active in a window of its own.
  const TPoint p = popup->ClientToScreen(TPoint{item.Right - 4, (item.Top + item.Bottom) / 2});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  auto* control = dynamic_cast<TcxBarEditItemControl*>(link->Control());
  ASSERT_NE(nullptr, control);
  ASSERT_NE(nullptr, control->Edit());
  ASSERT_TRUE(control->Edit()->HandleAllocated() && IsWindowVisible(control->Edit()->Handle()));
  RedrawWindow(control->Edit()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  EXPECT_TRUE(
      qvTest::SaveScreenToPng(*Drv, ScreenRect(popup), {popup->Handle()}, "ribbon-2010-dropdown-active-checkbox.png"));
  // The background the drop-down has behind the item, as the painter draws it.
  const TRect R = popup->ClientRect();
  TTestCanvas behind(R.Width(), R.Height(), Magenta);
  popup->DrawBackground(behind.DC, R, true, clNone, nullptr);
  // Beside its box the active editor shows that background, top to bottom.
  const TRect edit = zqRibbonGroupBar::WindowScreenRect(control->Edit()->Handle());
  const TPoint origin = popup->ClientToScreen(TPoint{0, 0});
  for (const Integer x : {edit.Left + 1 - origin.X, edit.Right - 2 - origin.X})
    for (Integer y = edit.Top - origin.Y; y < edit.Bottom - origin.Y; ++y)
      ASSERT_EQ(GetPixel(behind.DC, x, y), Shown(popup, TPoint{x, y})) << x << ", " << y;
}

// The second click on the collapsed button closes the drop-down whether it
// comes quick (a double click) or slow (a press of its own), and the click
// after that drops it down again.
TEST_F(RibbonCollapsingGroups, EachSecondClickOnTheCollapsedButtonClosesTheDropDown) {
  SetFormWidth(400);
  TzqRibbonGroupBarControl* group = Window(Paragraph);
  ASSERT_TRUE(group->Collapsed());
  const TPoint at = Centre(ScreenRect(group));
  const struct {
    const char* What;
    Int64 Pause;  // microseconds between the clicks
  } cases[] = {{"double click", 0}, {"slow clicks", 1'000'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    for (int round = 0; round < 2; ++round) {
      Drv->Click(at.X, at.Y);
      Application->ProcessMessages();
      ASSERT_NE(nullptr, group->QuickPopup()) << round;
      qvClock::Advance(c.Pause);
      Drv->Click(at.X, at.Y);
      Application->ProcessMessages();
      EXPECT_EQ(nullptr, group->QuickPopup()) << round;
      EXPECT_NE(msPressed, group->GetMarkState()) << round;
      // Apart from the next round's first click.
      qvClock::Advance(1'000'000);
    }
  }
}

TEST_F(RibbonGroupBar, AnItemsHintNearTheScreensBottomShowsAboveTheRibbon) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  ShowForm();
  TzqRibbonGroupBarControl* window = Window(font);
  TzqBarItemControl* bold = font->ItemLinks()->Items(0)->Control();
  ASSERT_NE(nullptr, bold);
  const Integer h = 40;
  // High on the screen: below the group, at least at the ribbon's bottom edge.
  const TRect ribbon = ScreenRect(Ribbon), group = ScreenRect(window);
  TPoint p = bold->GetHintPosition(TPoint{100, group.Top + 10}, h);
  EXPECT_EQ(100, p.X);
  EXPECT_EQ(std::max(ribbon.Bottom, group.Bottom + 2), p.Y);
  // Near the bottom of the work area (728 of the 768-pixel screen): above the ribbon.
  Form->SetBounds(40, 620, 700, 320);
  Application->ProcessMessages();
  const TRect ribbon2 = ScreenRect(Ribbon);
  const TPoint client = window->ClientToScreen(TPoint{0, 0});
  p = bold->GetHintPosition(TPoint{100, ScreenRect(window).Top + 10}, h);
  EXPECT_EQ(std::min(ribbon2.Top - h - 2, client.Y - h - 4), p.Y);
  EXPECT_LT(p.Y + h, ribbon2.Top);
}

TEST_F(RibbonGroupBar, KeyTipBaseLinesFollowTheGroupAndRaiseForAHiddenOne) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic", u"Underline"});
  ShowForm();
  TzqRibbonGroupBarControlViewInfo* info = Window(font)->GroupViewInfo();
  const TRect w = ScreenRect(Window(font));
  const TRect client = ClientScreenRect(Window(font));
  const TRect caption = Window(font)->GroupCaptionRect();
  EXPECT_EQ(client.Top, info->GetRowKeyTipsBaseLinePosition(0));
  EXPECT_EQ(w.Top + caption.Top, info->GetRowKeyTipsBaseLinePosition(2));
  EXPECT_EQ((client.Top - w.Top + caption.Top) / 2 + w.Top, info->GetRowKeyTipsBaseLinePosition(1));
  EXPECT_EQ(w.Bottom - Ribbon->GroupsPainter()->Skin()->GetPartContentOffsets(1000).Bottom,
            info->BottomKeyTipsBaseLinePosition());
  EXPECT_THROW(info->GetRowKeyTipsBaseLinePosition(3), EzqException);
  EXPECT_THROW(info->GetRowKeyTipsBaseLinePosition(-1), EzqException);
  Form->Hide();
  Application->ProcessMessages();
  EXPECT_THROW(info->GetRowKeyTipsBaseLinePosition(0), EzqException);
  EXPECT_THROW(info->BottomKeyTipsBaseLinePosition(), EzqException);
}

TEST_F(RibbonGroupBar, FadingImagesShowTheGroupNormalAndHot) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  ShowForm();
  TzqRibbonGroupBarControl* window = Window(font);
  Ribbon->SetFading(false);
  EXPECT_FALSE(window->CanFade());
  EXPECT_FALSE(window->HighlightsSelectedItems());
  Ribbon->SetFading(true);
  EXPECT_TRUE(window->CanFade());
  EXPECT_TRUE(window->HighlightsSelectedItems());
  TcxBitmap* normal = nullptr;
  TcxBitmap* hot = nullptr;
  window->PrepareFadingImages(normal, hot);
  std::unique_ptr<TcxBitmap> keepNormal(normal), keepHot(hot);
  ASSERT_NE(nullptr, normal);
  ASSERT_NE(nullptr, hot);
  const TRect w = ScreenRect(window);
  EXPECT_EQ(w.Width(), normal->Width());
  EXPECT_EQ(w.Height(), hot->Height());
  // The frame differs between the two states.
  const TPoint at{w.Width() / 2, 1};
  EXPECT_NE(GetPixel(normal->Canvas()->Handle(), at.X, at.Y), GetPixel(hot->Canvas()->Handle(), at.X, at.Y));
}

// Entering a group starts its fade from the normal look: the inside shows
// the fader's frame as the frame does, not the hot look at once.
TEST_F(RibbonGroupBar, AFadingGroupShowsTheFadersFrameInsideItsFrameToo) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  ShowForm();
  TzqFader* fader = FadingOn();
  ASSERT_NE(nullptr, fader);
  TzqRibbonGroupBarControl* window = Window(font);
  const TRect caption = window->GroupCaptionRect();
  const TRect w = ScreenRect(window);
  // Between the two items, in no item's rectangle: the group's inside.
  const TRect bold = font->ItemLinks()->Items(0)->ItemRect(), italic = font->ItemLinks()->Items(1)->ItemRect();
  ASSERT_LT(bold.Bottom, italic.Top);
  const auto [frame, shown] = FadeInAt(window, TPoint{w.Left + caption.Left + 2, w.Top + caption.Top + 2},
                                       TPoint{bold.Left + 2, (bold.Bottom + italic.Top) / 2});
  EXPECT_EQ(frame, shown);
  EXPECT_TRUE(Save("ribbon-group-fading.png"));
}

TEST_F(RibbonGroupBar, GroupAndQuickAccessWindowsShowTheRibbonsGroupFont) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  TzqBar* qat = Bar(u"Qat");
  auto* save = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  save->SetCaption(u"Save");
  qat->ItemLinks()->Add(save);
  qat->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(qat);
  ShowForm();
  ASSERT_NE(nullptr, qat->BarControl());
  TFont group;
  group.Assign(Ribbon->Fonts()->Group());
  group.SetHeight(-17);
  Ribbon->Fonts()->SetGroup(&group);
  Application->ProcessMessages();
  EXPECT_EQ(-17, Window(font)->Font()->Height());
  // A change of the toolbars' own fonts refreshes the windows with the ribbon's
  // group font all the same: their rows are measured in it.
  font->Font()->SetHeight(-9);
  qat->Font()->SetHeight(-9);
  Application->ProcessMessages();
  EXPECT_EQ(-17, Window(font)->Font()->Height());
  EXPECT_EQ(-17, qat->BarControl()->Font()->Height());
}

TEST_F(RibbonGroupBar, TheDesignHelperOfGroupsForbidsPaintStylesAndRecentLists) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold"});
  ShowForm();
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(nullptr, controller);
  EXPECT_EQ(TzqRibbonGroupBarControlDesignHelper::StaticClass(), controller->GetBarControlDesignHelper(Window(font)));
  TzqRibbonGroupBarControlDesignHelper helper;
  EXPECT_TRUE(helper.CanDynamicallyChangeViewLevels());
  TzqBarCustomizationActions actions{caChangeCaption, caChangeButtonPaintStyle, caChangeRecentList};
  helper.FilterItemActions(actions);
  EXPECT_TRUE((TzqBarCustomizationActions{caChangeCaption}) == actions);
}

TEST_F(RibbonGroupBar, TheMouseOverAGroupFadesItInUntilTheRibbonLaysOutAgain) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  AddGroup(Home, u"Paragraph", {u"Left", u"Right"});
  ShowForm();
  TzqFader* fader = FadingOn();
  ASSERT_NE(nullptr, fader);
  TzqRibbonGroupBarControl* window = Window(font);
  const TRect caption = window->GroupCaptionRect();
  const TRect w = ScreenRect(window);
  // Over the group's caption band, away from its items.
  Drv->MoveMouse(w.Left + caption.Left + 2, w.Top + caption.Top + 2);
  Application->ProcessMessages();
  EXPECT_EQ(TzqBarViewState::bvsHot, window->ViewState());
  EXPECT_TRUE(fader->Contains(window));
  // A new layout of the ribbon ends every fade.
  Relayout();
  EXPECT_FALSE(fader->Contains(window));
  // So does a new layout of the group window alone: the fade's pictures show
  // the group as it was.
  fader->FadeIn(window);
  ASSERT_TRUE(fader->Contains(window));
  window->CalcViewInfo();
  EXPECT_FALSE(fader->Contains(window));
}

TEST_F(RibbonGroupBar, ADoubleClickOnTheGroupsDockCustomizesNothingAtRunTime) {
  AddGroup(Home, u"Font", {u"Bold"});
  ShowForm();
  TzqRibbonGroupsDockControl* dock = Home->DockControl();
  const TPoint empty = dock->ClientToScreen(TPoint{dock->ClientWidth() - 5, 5});
  Drv->Click(empty.X, empty.Y);
  Drv->Click(empty.X, empty.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(Manager->IsCustomizing());
}

TEST_F(RibbonGroupBar, TabsAndGroupsAnswerTheSelectionThroughTheManagersDesigner) {
  AddGroup(Home, u"Font", {u"Bold"});
  AddGroup(Home, u"Paragraph", {u"Left"});
  TzqRibbonTabGroup* font = Home->Groups()->Items(0);
  IzqBarSelectableItem* tab = Home->SelectionHelper();
  IzqBarSelectableItem* group = font->SelectionHelper();
  // Without a designer nothing is selected and both may go.
  for (IzqBarSelectableItem* item : {tab, group}) {
    EXPECT_FALSE(item->IsSelectedNow());
    EXPECT_EQ(ssUnselected, item->SelectionState());
    EXPECT_TRUE(item->AllowsDeletion(false));
    EXPECT_TRUE(item->SelectOwnerInstead());
    EXPECT_TRUE(item->AvailableActions().Empty());
  }
  EXPECT_EQ(Home, tab->SelfObject());
  EXPECT_EQ(Home, group->SelectionParent());
  TList masters;
  group->CollectMasterObjects(&masters);
  ASSERT_EQ(1, masters.Count());
  EXPECT_EQ(Home, masters.Items(0));
  // With one, the designer decides.
  TTestBarDesigner designer;
  designer.AllowDeletion = false;
  Manager->SetDesigner(&designer);
  group->ChangeSelection(soExclusive);
  EXPECT_TRUE(group->IsSelectedNow());
  EXPECT_EQ(ssActiveSelected, group->SelectionState());
  EXPECT_FALSE(tab->IsSelectedNow());
  group->SelectOwnerInstead();
  EXPECT_TRUE(tab->IsSelectedNow());
  // The tab is a component the designer keeps; a group is no component.
  EXPECT_FALSE(tab->AllowsDeletion(false));
  EXPECT_TRUE(group->AllowsDeletion(false));
  Manager->SetDesigner(nullptr);
  // Deleting a group takes it out of its tab.
  IzqBarSelectableItem* reference = group;
  group->DeleteSelf(reference, false);
  EXPECT_EQ(nullptr, reference);
  ASSERT_EQ(1, Home->Groups()->Count());
  EXPECT_EQ(u"Paragraph", Home->Groups()->Items(0)->Caption());
}

// A collapsed group has no frame to carry the mark: it shows in the client area.
TEST_F(RibbonGroupBar, ACollapsedGroupShowsItsDesignMarkInItsClientArea) {
  for (const char16_t* name : {u"Clipboard", u"Font", u"Paragraph", u"Styles", u"Editing"})
    AddGroup(Home, name, {u"Align Left", u"Centre", u"Align Right", u"Justify", u"Line Spacing"});
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  Ribbon->SetDesigning(true, false);
  Form->SetBounds(Form->Left(), Form->Top(), 330, Form->Height());
  ShowForm();
  TzqRibbonGroupBarControl* group = nullptr;
  TzqRibbonTabGroup* tabGroup = nullptr;
  for (Integer i = 0; i < Home->Groups()->Count() && !group; ++i)
    if (auto* window = Window(Home->Groups()->Items(i)->ToolBar()); window && window->Collapsed()) {
      group = window;
      tabGroup = Home->Groups()->Items(i);
    }
  ASSERT_NE(nullptr, group);
  EXPECT_EQ(ScreenRect(group), ClientScreenRect(group));
  const TRect w = ScreenRect(group);
  const TRect mark = group->DesignMarkRect();
  const TPoint corner{w.Left + mark.Left, w.Top + mark.Top};
  EXPECT_EQ(RGB(128, 128, 128), ScreenPixel(corner));
  tabGroup->SelectionHelper()->ChangeSelection(soExclusive);
  group->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(TPoint{corner.X + 7, corner.Y + 7}));
  Ribbon->SetDesigning(false, false);
  Manager->SetDesigner(nullptr);
}

TEST_F(RibbonGroupBar, TheDesignMarkSelectsTheGroupAndOffersGroupsToAddOrDelete) {
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic", u"Underline"});
  TTestBarDesigner designer;
  designer.AllowDeletion = false;
  Manager->SetDesigner(&designer);
  Ribbon->SetDesigning(true, false);
  ShowForm();
  TzqRibbonGroupBarControl* window = Window(font);
  const TRect w = ScreenRect(window);
  const TRect mark = window->DesignMarkRect();
  EXPECT_EQ((TRect{3, w.Height() - 17, 17, w.Height() - 3}), mark);
  const TPoint at{w.Left + mark.Left + 7, w.Top + mark.Top + 7};
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_EQ(Home->Groups()->Items(0), designer.Selected());
  // A right click offers three entries.
  designer.Select(nullptr);
  Drv->Click(at.X, at.Y, mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(Home->Groups()->Items(0), designer.Selected());
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(nullptr, controller->CustomizationPopup());
  TzqBarItemLinks* links = controller->CustomizationPopup()->ItemLinks();
  ASSERT_EQ(3, links->Count());
  EXPECT_EQ(u"Add Empty Group", links->Items(0)->Item()->Caption());
  EXPECT_EQ(u"Add Group With Toolbar", links->Items(1)->Item()->Caption());
  EXPECT_EQ(u"Delete Group", links->Items(2)->Item()->Caption());
  // Adding a group with a toolbar gives the tab a new group and selects the new toolbar.
  TzqBarItem* add = links->Items(1)->Item();
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, controller->CustomizationPopup());
  add->Click();
  Application->ProcessMessages();
  ASSERT_EQ(2, Home->Groups()->Count());
  EXPECT_NE(nullptr, Home->Groups()->Items(1)->ToolBar());
  EXPECT_EQ(Home->Groups()->Items(1)->ToolBar(), designer.Selected());
  Ribbon->SetDesigning(false, false);
  Manager->SetDesigner(nullptr);
}

}  // namespace
