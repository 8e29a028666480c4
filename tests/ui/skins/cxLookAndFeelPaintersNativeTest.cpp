/*
 * Checks the native painter in two settings: without visual styles, where it must draw and measure
 * like the standard painter, and under TUxThemeFake, which stands in for the theme library for as
 * long as the object lives. TNatDrawn runs a drawing on a fresh canvas and keeps the pixels, so
 * two painters can be compared point by point. Under the fake the tests look mainly at the
 * recorded calls, whose keys read as class, part and state. The fake also answers queries for
 * sizes, margins and colours from values the test puts in first. Because calls pile up in the
 * fake, they are cleared before each drawing whose keys are examined afresh.
 */
#include <functional>
#include <string>
#include <vector>

#include "SkinsTestUtil.h"
#include "UxThemeFake.h"
#include "platform/WinText.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

using NativePainter = TPaintersTest;

constexpr COLORREF kNatBack = 0x00FF00;

COLORREF NatPx(const TTestCanvas& C, int x, int y) { return GetPixel(C.DC, x, y) & 0xFFFFFF; }

// A canvas filled with a colour no painter uses, drawn on by AOp.
struct TNatDrawn {
  // Declared as a member so that it outlives the drawing and can be read as often as a test needs.
  TTestCanvas Surface;
  TNatDrawn(int w, int h, const std::function<void(TcxCanvas*)>& AOp) : Surface(w, h, kNatBack) {
    TCanvas c;
    // The canvas objects borrow the surface's DC for the length of the constructor. The handle is
    // taken back before they go out of scope, which leaves the DC to the surface.
    c.SetHandle(Surface.DC);
    TcxCanvas cx(&c);
    AOp(&cx);
    c.SetHandle(nullptr);
    // A clip region left by a painter would make GetPixel fail for the points outside it, so it is
    // removed before anything is read.
    SelectClipRgn(Surface.DC, nullptr);
  }
  // Row by row from the top left. Two drawings of the same size can therefore be compared as plain
  // vectors.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> px;
    for (int y = 0; y < Surface.H; ++y)
      for (int x = 0; x < Surface.W; ++x) px.push_back(NatPx(Surface, x, y));
    return px;
  }
  // A painter that drew in exactly the background colour would go unnoticed, which is why that
  // colour is one the painters do not use.
  bool Untouched() const {
    for (COLORREF p : Pixels())
      if (p != kNatBack) return false;
    return true;
  }
};

TcxCustomLookAndFeelPainter* NatPainter(TcxLookAndFeelStyle AStyle) {
  return cxLookAndFeelPainters::PaintersManager()->GetPainter(AStyle);
}

// Gives the content rect for a header's bounds: {2, 2, 34, 20} becomes {4, 3, 32, 19}.
TRect NatShrinkTest(const TRect& R) { return TRect{R.Left + 2, R.Top + 1, R.Right - 2, R.Bottom - 1}; }

using TNatOp = std::function<void(TcxCustomLookAndFeelPainter*, TcxCanvas*)>;

// The order follows the numeric values 0 to 4. Tables of expected theme states further down are
// indexed by int(state), so they use the same order.
constexpr TcxButtonState kNatStates[] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
// The expected track bar parts are listed in this order of ticks, once for vertical and once for
// horizontal. Reordering this array means reordering them too.
constexpr TcxTrackBarTicksAlign kNatTicks[] = {tbtaUp, tbtaDown, tbtaBoth};

// Every drawing override with a fallback, in a few states: without visual
// styles the native painter draws what the standard painter draws.
std::vector<std::pair<std::string, TNatOp>> NatFallbackDrawings() {
  // Each entry pairs a name for the failure message with a drawing that takes the painter as an
  // argument, so the same drawing can run on two painters. The lambdas capture by value because
  // they are called long after the loop variables are gone.
  std::vector<std::pair<std::string, TNatOp>> ops;
  auto add = [&](const std::string& AName, TNatOp AOp) { ops.emplace_back(AName, std::move(AOp)); };
  // Leaves a margin of background inside the 36 x 24 test canvas, so drawing outside the rect
  // shows up as a difference too.
  const TRect r{2, 2, 34, 20};
  for (TcxButtonState s : kNatStates) {
    const std::string st = " state " + std::to_string(int(s));
    // Both directions of five parts in five states give 50 drawings. The rects differ in shape
    // between the directions, so mixing up width and height would change the pixels.
    for (bool horz : {false, true})
      for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown})
        add("scroll part " + std::to_string(part) + (horz ? " horz" : " vert") + st, [=](auto p, auto cv) {
          p->DrawScrollBarPart(cv, horz, horz ? TRect{0, 2, 30, 18} : TRect{2, 0, 18, 24}, part, s);
        });
    add("button" + st,
        [=](auto p, auto cv) { p->DrawButton(cv, r, u"Ok", s, true, clDefault, clDefault, false, false); });
    // The last argument makes it a tool button, and the empty caption keeps text out of this
    // comparison.
    add("tool button" + st,
        [=](auto p, auto cv) { p->DrawButton(cv, r, u"", s, true, clBtnFace, clBtnText, false, true); });
    for (TcxArrowDirection d : {adUp, adDown, adLeft, adRight})
      add("arrow " + std::to_string(d) + st, [=](auto p, auto cv) {
        p->DrawArrow(cv, TRect{2, 2, 18, 18}, s, d, true);
      });
    add("arrow border" + st, [=](auto p, auto cv) { p->DrawArrowBorder(cv, r, s); });
    for (bool checked : {false, true})
      add("check " + std::to_string(checked) + st, [=](auto p, auto cv) {
        p->DrawCheck(cv, TRect{2, 2, 15, 15}, s, checked, clBtnText);
      });
    for (TcxCheckBoxState cs : {cbsUnchecked, cbsChecked, cbsGrayed})
      add("check button " + std::to_string(cs) + st, [=](auto p, auto cv) {
        p->DrawCheckButton(cv, TRect{2, 2, 15, 15}, s, cs);
      });
    add("check border" + st, [=](auto p, auto cv) { p->DrawCheckBorder(cv, TRect{2, 2, 15, 15}, s); });
    for (bool last : {false, true})
      add("header last " + std::to_string(last) + st, [=](auto p, auto cv) {
        // The empty event means that no handler paints the background, so the painter has to do it
        // itself.
        p->DrawHeader(cv, r, NatShrinkTest(r), {}, cxBordersAll, s, taLeftJustify, vaCenter, false, true, u"Hd",
                      nullptr, clBtnText, clBtnFace, TcxDrawBackgroundEvent(), last, false);
      });
    add("filter close" + st, [=](auto p, auto cv) { p->DrawFilterCloseButton(cv, TRect{2, 2, 16, 16}, s); });
    add("filter drop down" + st, [=](auto p, auto cv) {
      p->DrawFilterDropDownButton(cv, TRect{2, 2, 16, 16}, s, true);
    });
    for (bool vert : {false, true})
      add("tab vertical " + std::to_string(vert) + st, [=](auto p, auto cv) {
        // The vertical tab gets a rect of its own, taller than it is wide, while the horizontal
        // one uses the common rect.
        p->DrawTab(cv, vert ? TRect{4, 0, 24, 24} : r, {bLeft, bTop, bRight}, u"Tab", s, vert, nullptr, clBtnText,
                   clBtnFace, false);
      });
    add("group expand" + st, [=](auto p, auto cv) { p->DrawGroupExpandButton(cv, TRect{2, 2, 17, 17}, true, s); });
    add("navigator button" + st, [=](auto p, auto cv) { p->DrawSchedulerNavigatorButton(cv, r, s); });
    for (bool next : {false, true})
      add("navigation face " + std::to_string(next) + st, [=](auto p, auto cv) {
        p->PaintSchedulerNavigationButtonFace(cv, TRect{2, 0, 22, 24}, s, next, TRect{8, 8, 14, 16});
      });
    for (bool horz : {false, true})
      for (TcxTrackBarTicksAlign t : kNatTicks)
        add("track thumb " + std::to_string(horz) + std::to_string(t) + st, [=](auto p, auto cv) {
          // Runs for both directions and the three tick placements, since the thumb's shape
          // depends on each of them.
          p->DrawTrackBarThumb(cv, TRect{4, 2, 15, 20}, s, horz, t, clBtnFace);
        });
  }
  for (bool expanded : {false, true}) {
    add("expand " + std::to_string(expanded), [=](auto p, auto cv) {
      p->DrawExpandButton(cv, TRect{2, 2, 13, 13}, expanded, clWindow);
    });
  }
  add("border", [=](auto p, auto cv) { p->DrawBorder(cv, r); });
  for (bool vert : {false, true})
    add("separator " + std::to_string(vert), [=](auto p, auto cv) { p->DrawSeparator(cv, r, vert); });
  add("footer border", [=](auto p, auto cv) { p->DrawFooterBorder(cv, r); });
  add("footer cell", [=](auto p, auto cv) {
    p->DrawFooterCell(cv, r, taRightJustify, vaCenter, false, u"12", nullptr, clBtnText, clBtnFace,
                      TcxDrawBackgroundEvent());
  });
  add("tab border", [=](auto p, auto cv) { p->DrawTabBorder(cv, r, bLeft, cxBordersAll, false); });
  for (bool vert : {false, true})
    add("tabs root " + std::to_string(vert), [=](auto p, auto cv) { p->DrawTabsRoot(cv, r, cxBordersAll, vert); });
  add("size grip", [=](auto p, auto cv) { p->DoDrawSizeGrip(cv, TRect{2, 2, 18, 18}); });
  add("hint background", [=](auto p, auto cv) { p->DrawHintBackground(cv, TRect{6, 6, 30, 18}, clInfoBk); });
  for (bool horz : {false, true})
    add("track " + std::to_string(horz), [=](auto p, auto cv) {
      // The second rect is the selected stretch of the track, here shorter than the track itself
      // so that its end is visible.
      p->DrawTrackBarTrack(cv, TRect{2, 8, 34, 12}, TRect{6, 8, 20, 12}, true, true, horz, clBtnShadow);
    });
  add("progress", [=](auto p, auto cv) {
    TcxViewParams params;
    params.Color = clWindow;
    p->DrawSchedulerEventProgress(cv, r, TRect{4, 4, 20, 18}, params, false);
  });
  for (bool horz : {false, true})
    add("splitter border " + std::to_string(horz), [=](auto p, auto cv) {
      TcxViewParams params;
      params.Color = clWindow;
      // The rect is long in the direction of the splitter: 32 x 6 when horizontal and 6 x 20 when
      // vertical.
      p->DrawSchedulerSplitterBorder(cv, horz ? TRect{2, 8, 34, 14} : TRect{14, 2, 20, 22}, params, horz);
    });
  for (bool enabled : {false, true})
    add("group box frame " + std::to_string(enabled),
        [=](auto p, auto cv) { p->DrawGroupBoxFrame(cv, r, enabled, cxgpTop, cxBordersAll); });
  return ops;
}

}  // namespace

// The standard look with the native look's caption placement: what the
// native painter falls back to.
class TNatStillCaptions : public TcxStandardLookAndFeelPainter {
 public:
  // The native painter reports an offset of 2 and a shift of 0 even when it falls back. Without
  // these two overrides the standard painter would move a pressed caption by a pixel, and the
  // button drawings in the pressed state would not match.
  Integer ButtonTextOffset() override { return 2; }
  Integer ButtonTextShift() override { return 0; }
};

// No fake is created here, so the native painter takes its fallback path. Each drawing runs on two
// fresh canvases, once with the standard look and once with the native painter, and the pixels
// must agree one by one.
TEST_F(NativePainter, WithoutVisualStylesDrawsTheFallbackPixels) {
  TcxCustomLookAndFeelPainter* native = NatPainter(lfsNative);
  TNatStillCaptions stillStandard;
  TcxCustomLookAndFeelPainter* standard = &stillStandard;
  ASSERT_TRUE(native);
  for (auto& drawing : NatFallbackDrawings()) {
    const auto& op = drawing.second;
    const TNatDrawn want(36, 24, [&](TcxCanvas* cv) { op(standard, cv); });
    const TNatDrawn got(36, 24, [&](TcxCanvas* cv) { op(native, cv); });
    EXPECT_EQ(want.Pixels(), got.Pixels()) << drawing.first;
  }
  // The small expand button falls back to the base glyph framed in the fill colour.
  TcxCustomLookAndFeelPainter base;
  for (bool expanded : {false, true}) {
    const TNatDrawn want(16, 16, [&](TcxCanvas* cv) {
      base.DrawSmallExpandButton(cv, TRect{2, 2, 11, 11}, expanded, clRed, clDefault);
    });
    const TNatDrawn got(16, 16, [&](TcxCanvas* cv) {
      // The two colours are different on purpose. The fallback has to use the last one, red, for
      // the frame, where the base painter takes it as its first colour. Blue must leave no trace,
      // and it would show at once if the arguments were passed straight through.
      native->DrawSmallExpandButton(cv, TRect{2, 2, 11, 11}, expanded, clBlue, clRed);
    });
    EXPECT_EQ(want.Pixels(), got.Pixels()) << expanded;
  }
}

TEST_F(NativePainter, WithoutVisualStylesMeasuresAsTheFallback) {
  // Most values are compared with those of the standard painter. The ones given as literals are
  // the native painter's own and do not come from the fallback.
  TcxCustomLookAndFeelPainter* n = NatPainter(lfsNative);
  TcxCustomLookAndFeelPainter* s = NatPainter(lfsStandard);
  EXPECT_EQ(u"Native", n->LookAndFeelName());
  EXPECT_EQ(lfsNative, n->LookAndFeelStyle());
  EXPECT_FALSE(n->NeedRedrawOnResize());
  EXPECT_EQ(s->BorderSize(), n->BorderSize());
  EXPECT_EQ(2, n->ButtonTextOffset()) << "the native value, themed or not";
  EXPECT_EQ(0, n->ButtonTextShift());
  for (TcxButtonState st : kNatStates) {
    EXPECT_EQ(s->ButtonBorderSize(st), n->ButtonBorderSize(st));
    EXPECT_EQ(s->ButtonColor(st), n->ButtonColor(st));
    EXPECT_EQ(s->ButtonSymbolColor(st, clRed), n->ButtonSymbolColor(st, clRed));
  }
  // The drawing itself is thrown away. The object is there to supply a live canvas, which the
  // measuring calls take as an argument.
  TNatDrawn(40, 20, [&](TcxCanvas* cv) {
    EXPECT_EQ(s->ButtonFocusRect(cv, TRect{0, 0, 40, 20}), n->ButtonFocusRect(cv, TRect{0, 0, 40, 20}));
    for (bool horz : {false, true})
      for (TcxTrackBarTicksAlign t : kNatTicks) {
        // CorrectThumbRect changes the rect in place, so each painter gets its own copy of the
        // same start value.
        TRect a{0, 0, 30, 20}, b = a;
        s->CorrectThumbRect(cv, a, horz, t);
        n->CorrectThumbRect(cv, b, horz, t);
        EXPECT_EQ(a, b);
      }
  });
  EXPECT_EQ(s->DefaultSchedulerBorderColor(), n->DefaultSchedulerBorderColor());
  EXPECT_EQ(s->ExpandButtonSize(), n->ExpandButtonSize());
  EXPECT_EQ(15, n->GroupExpandButtonSize());
  EXPECT_EQ(9, n->SmallExpandButtonSize());
  EXPECT_EQ(s->IsPointOverGroupExpandButton(TRect{0, 0, 15, 15}, TPoint{7, 7}),
            n->IsPointOverGroupExpandButton(TRect{0, 0, 15, 15}, TPoint{7, 7}));
  EXPECT_EQ(2, n->CheckBorderSize());
  EXPECT_EQ(s->CheckButtonSize(), n->CheckButtonSize());
  EXPECT_EQ(s->HeaderBorderSize(), n->HeaderBorderSize());
  EXPECT_EQ(s->FooterBorderSize(), n->FooterBorderSize());
  EXPECT_EQ(s->FooterCellBorderSize(), n->FooterCellBorderSize());
  EXPECT_EQ(s->FooterCellOffset(), n->FooterCellOffset());
  EXPECT_EQ(s->FilterActivateButtonSize(), n->FilterActivateButtonSize());
  EXPECT_EQ(s->FilterCloseButtonSize(), n->FilterCloseButtonSize());
  for (bool vert : {false, true}) {
    EXPECT_EQ(s->TabBorderSize(vert), n->TabBorderSize(vert));
    EXPECT_EQ(s->IsDrawTabImplemented(vert), n->IsDrawTabImplemented(vert));
    EXPECT_EQ(s->IsTabHotTrack(vert), n->IsTabHotTrack(vert));
    // Eight is the value used when no theme can be asked for a minimum size.
    EXPECT_EQ(8, n->ScrollBarMinimalThumbSize(vert));
  }
  EXPECT_EQ(s->GetHintBorderColor(), n->GetHintBorderColor());
  EXPECT_EQ(s->ScreenTipGetDescriptionTextColor(), n->ScreenTipGetDescriptionTextColor());
  EXPECT_EQ(s->ScreenTipGetTitleTextColor(), n->ScreenTipGetTitleTextColor());
  for (bool enabled : {false, true})
    EXPECT_EQ(s->GroupBoxTextColor(enabled, cxgpTop), n->GroupBoxTextColor(enabled, cxgpTop));
  // Overrides without a fallback draw nothing and measure zero.
  EXPECT_EQ((TSize{0, 0}), n->RadioButtonSize());
  EXPECT_EQ((TSize{0, 0}), n->SizeGripSize());
  EXPECT_EQ((TSize{0, 0}), n->SmallCloseButtonSize());
  EXPECT_EQ((TRect{0, 0, 0, 0}), n->ButtonGroupBorderSizes(3, 1));
  // These four calls must leave the whole canvas in its background colour, so a single changed
  // pixel fails the test.
  EXPECT_TRUE(TNatDrawn(20, 20, [&](TcxCanvas* cv) {
                n->DrawRadioButton(cv, 2, 2, cxbsNormal, true, true, clWindow, false);
                TRect r{0, 0, 20, 20};
                n->DrawDateNavigatorDateHeader(cv, r);
                n->DrawHeaderPressed(cv, r);
                n->DrawSplitter(cv, r, true, true, true);
              }).Untouched());
  // The colour goes in as red and must still be red afterwards: a failed lookup returns false and
  // leaves the caller's value alone.
  TColor color = clRed;
  EXPECT_FALSE(cxLookAndFeelPainters::GetThemeColorOf(totButton, 1, 1, color, 3803));
  EXPECT_EQ(clRed, color);
}

// The strip the native painter draws, to look at.
void NatDrawStrip(TcxCustomLookAndFeelPainter* p, TcxCanvas* cv) {
  // The coordinates are fixed for a canvas of 548 x 74, with the controls laid out from left to
  // right in two rows. Widening one of them means moving its neighbours and perhaps enlarging the
  // canvas.
  p->DrawButton(cv, TRect{4, 4, 64, 28}, u"Button", cxbsNormal, true, clDefault, clDefault, false, false);
  p->DrawButton(cv, TRect{68, 4, 128, 28}, u"Hot", cxbsHot, true, clDefault, clDefault, false, false);
  p->DrawCheckButton(cv, TRect{134, 8, 147, 21}, cxbsNormal, cbsChecked);
  p->DrawCheckButton(cv, TRect{152, 8, 165, 21}, cxbsNormal, cbsGrayed);
  // This header ends at x = 232, where the next one begins, so the seam between two neighbours can
  // be seen. The second is pressed and marked as the last.
  p->DrawHeader(cv, TRect{172, 4, 232, 24}, TRect{176, 6, 228, 22}, {}, cxBordersAll, cxbsNormal, taLeftJustify,
                vaCenter, false, true, u"Header", nullptr, clBtnText, clBtnFace, TcxDrawBackgroundEvent(), false,
                false);
  p->DrawHeader(cv, TRect{232, 4, 292, 24}, TRect{236, 6, 288, 22}, {}, cxBordersAll, cxbsPressed, taLeftJustify,
                vaCenter, false, true, u"Pressed", nullptr, clBtnText, clBtnFace, TcxDrawBackgroundEvent(), true,
                false);
  // The pane comes first and starts at y = 24, where the tabs end, so whatever a tab paints over
  // the pane's edge stays visible.
  p->DrawTabsRoot(cv, TRect{300, 24, 420, 30}, cxBordersAll, false);
  p->DrawTab(cv, TRect{300, 6, 350, 24}, {bLeft, bTop, bRight}, u"Tab", cxbsPressed, false, nullptr, clBtnText,
             clBtnFace, false);
  p->DrawTab(cv, TRect{350, 6, 400, 24}, {bLeft, bTop, bRight}, u"Other", cxbsNormal, false, nullptr, clBtnText,
             clBtnFace, false);
  // Four parts put together give one vertical bar from y = 4 to 68: the up arrow, the thumb, the
  // page area below it and the down arrow.
  p->DrawScrollBarPart(cv, false, TRect{428, 4, 444, 20}, sbpLineUp, cxbsNormal);
  p->DrawScrollBarPart(cv, false, TRect{428, 20, 444, 40}, sbpThumbnail, cxbsNormal);
  p->DrawScrollBarPart(cv, false, TRect{428, 40, 444, 52}, sbpPageDown, cxbsNormal);
  p->DrawScrollBarPart(cv, false, TRect{428, 52, 444, 68}, sbpLineDown, cxbsNormal);
  p->DrawExpandButton(cv, TRect{452, 8, 463, 19}, false, clWindow);
  // No selection is shown, so its rect can stay empty.
  p->DrawTrackBarTrack(cv, TRect{470, 14, 540, 18}, TRect{}, false, true, true, clBtnShadow);
  p->DrawTrackBarThumb(cv, TRect{490, 6, 501, 26}, cxbsNormal, true, tbtaDown, clBtnFace);
  TcxViewParams params;
  params.Color = clWindow;
  p->DrawSchedulerEventProgress(cv, TRect{4, 40, 120, 56}, TRect{6, 42, 60, 54}, params, false);
  p->DrawGroupBoxFrame(cv, TRect{130, 34, 290, 70}, true, cxgpTop, cxBordersAll);
  p->DrawFooterCell(cv, TRect{300, 40, 380, 60}, taRightJustify, vaCenter, false, u"Sum", nullptr, clBtnText, clBtnFace,
                    TcxDrawBackgroundEvent());
  p->DoDrawSizeGrip(cv, TRect{524, 52, 540, 68});
}

// The places of the caption's pixels inside the borders of a 60 x 24 button
// drawn at (ALeft, 2), relative to its left edge.
std::vector<TPoint> NatCaptionPixels(const TNatDrawn& ADrawn, int ALeft, COLORREF AText) {
  // Three pixels are skipped on every side: a button at y 2 to 26 is scanned from 5 to 22, and x
  // runs from ALeft + 3 to ALeft + 56. This keeps out border pixels that share the text's colour.
  // Only x is made relative, as the buttons compared stand side by side at the same height.
  std::vector<TPoint> at;
  for (int y = 5; y < 23; ++y)
    for (int x = ALeft + 3; x < ALeft + 57; ++x)
      if (NatPx(ADrawn.Surface, x, y) == AText) at.push_back(TPoint{x - ALeft, y});
  return at;
}

// A pressed button keeps its caption where the normal one has it, with the
// visual styles and without them; the standard look moves it by a pixel.
TEST_F(NativePainter, APressedButtonKeepsItsCaptionInPlace) {
  // Both buttons go on one canvas, the normal one at x = 4 and the pressed one at x = 68, so the
  // captions differ by state and not by surroundings.
  auto draw = [](TcxCustomLookAndFeelPainter* p) {
    return TNatDrawn(128, 28, [&](TcxCanvas* cv) {
      p->DrawButton(cv, TRect{4, 2, 64, 26}, u"Ok", cxbsNormal, true, clDefault, clDefault, false, false);
      p->DrawButton(cv, TRect{68, 2, 128, 26}, u"Ok", cxbsPressed, true, clDefault, clDefault, false, false);
    });
  };
  const COLORREF text = ColorToRGB(clBtnText);
  const TNatDrawn standard = draw(NatPainter(lfsStandard));
  const TNatDrawn native = draw(NatPainter(lfsNative));
  SavePng(standard.Surface, "native_pressed_caption_standard");
  SavePng(native.Surface, "native_pressed_caption");
  const std::vector<TPoint> normal = NatCaptionPixels(native, 4, text);
  // Two empty lists would compare as equal, so the caption must first be shown to have been found.
  ASSERT_FALSE(normal.empty());
  EXPECT_EQ(normal, NatCaptionPixels(native, 68, text));
  std::vector<TPoint> moved;
  // Moving each point by (1, 1) does not change the scan order, so the shifted list can be
  // compared directly, without sorting.
  for (const TPoint& p : NatCaptionPixels(standard, 4, text)) moved.push_back(TPoint{p.X + 1, p.Y + 1});
  EXPECT_EQ(moved, NatCaptionPixels(standard, 68, text));
  EXPECT_EQ(normal, NatCaptionPixels(standard, 4, text)) << "the same caption before the press";
}

// The first two strips are drawn before the fake exists and must match. From the fake's
// construction on, the same painter object draws through the theme, which the changed pixels
// prove.
TEST_F(NativePainter, StripsWithThePlatformModuleAndUnderTheFake) {
  const TNatDrawn standard(548, 74, [&](TcxCanvas* cv) { NatDrawStrip(NatPainter(lfsStandard), cv); });
  const TNatDrawn native(548, 74, [&](TcxCanvas* cv) { NatDrawStrip(NatPainter(lfsNative), cv); });
  SavePng(native.Surface, "native_strip_platform");
  EXPECT_EQ(standard.Pixels(), native.Pixels());
  TUxThemeFake fake;
  const TNatDrawn themed(548, 74, [&](TcxCanvas* cv) { NatDrawStrip(NatPainter(lfsNative), cv); });
  SavePng(themed.Surface, "native_strip_fake");
  EXPECT_NE(standard.Pixels(), themed.Pixels());
  // The point lies inside the first button, near its upper left corner. PartColor(1, 1) is what
  // the fake paints for part 1 in state 1.
  EXPECT_EQ(TUxThemeFake::PartColor(1, 1), NatPx(themed.Surface, 10, 8)) << "a normal push button";
}

// Each case runs one or more drawings and lists the theme calls expected from them, in order. A
// caption adds a second call with the same key as the background, so drawings with text expect
// their key twice and those with an empty caption expect it once.
TEST_F(NativePainter, UnderTheFakeRecordsTheMappedParts) {
  TUxThemeFake fake;
  TcxCustomLookAndFeelPainter* p = NatPainter(lfsNative);
  struct TCase {
    std::string Name;
    TNatOp Op;
    std::vector<std::string> Want;
  };
  std::vector<TCase> cases;
  const TRect r{0, 0, 20, 16};
  // These tables give the theme state for default, normal, hot, pressed and disabled, in that
  // order. Only push buttons have a state of their own for default. Elsewhere it borrows another:
  // normal for items, headers, check boxes and the navigator, hot for track bar thumbs. A disabled
  // header is drawn as a normal one.
  const char* const push[] = {"5", "1", "2", "3", "4"};
  const char* const navigator[] = {"2", "2", "5", "3", "4"};
  const char* const item[] = {"1", "1", "2", "3", "4"};
  const char* const header[] = {"1", "1", "2", "3", "1"};
  const char* const unchecked[] = {"1", "1", "2", "3", "4"};
  // Each checked state is the unchecked one plus 4, so a disabled checked box gives "BUTTON 3 8".
  const char* const checked[] = {"5", "5", "6", "7", "8"};
  const char* const thumb[] = {"2", "1", "2", "3", "5"};
  for (TcxButtonState s : kNatStates) {
    const std::string st = " " + std::to_string(int(s));
    const int i = int(s);
    cases.push_back({"push" + st,
                     [=](auto pp, auto cv) { pp->DrawButton(cv, r, u"Ok", s, false, clRed, clRed, true, false); },
                     {std::string("BUTTON 1 ") + push[i], std::string("BUTTON 1 ") + push[i]}});
    cases.push_back({"tool" + st,
                     [=](auto pp, auto cv) { pp->DrawButton(cv, r, u"", s, false, clRed, clRed, true, true); },
                     {std::string("TOOLBAR 1 ") + push[i]}});
    cases.push_back({"navigator" + st,
                     [=](auto pp, auto cv) { pp->DrawSchedulerNavigatorButton(cv, r, s); },
                     {std::string("TOOLBAR 1 ") + navigator[i]}});
    cases.push_back({"check" + st,
                     [=](auto pp, auto cv) {
                       // Unchecked is drawn before checked, and the expected keys stand in the
                       // same order.
                       pp->DrawCheck(cv, r, s, false, clRed);
                       pp->DrawCheck(cv, r, s, true, clRed);
                     },
                     {std::string("BUTTON 3 ") + unchecked[i], std::string("BUTTON 3 ") + checked[i]}});
    cases.push_back({"radio" + st,
                     [=](auto pp, auto cv) {
                       pp->DrawRadioButton(cv, 0, 0, s, false, false, clRed, false);
                       pp->DrawRadioButton(cv, 0, 0, s, true, false, clRed, false);
                     },
                     {std::string("BUTTON 2 ") + unchecked[i], std::string("BUTTON 2 ") + checked[i]}});
    cases.push_back({"header" + st,
                     [=](auto pp, auto cv) {
                       pp->DrawHeader(cv, r, r, {}, cxBordersAll, s, taLeftJustify, vaTop, false, false, u"H", nullptr,
                                      clBtnText, clBtnFace, TcxDrawBackgroundEvent(), false, false);
                     },
                     {std::string("HEADER 1 ") + header[i], std::string("HEADER 1 ") + header[i]}});
    cases.push_back({"tab" + st,
                     [=](auto pp, auto cv) {
                       pp->DrawTab(cv, r, cxBordersAll, u"", s, false, nullptr, clBtnText, clBtnFace, false);
                     },
                     {std::string("TAB 1 ") + item[i]}});
    cases.push_back({"small close" + st,
                     [=](auto pp, auto cv) { pp->DrawFilterCloseButton(cv, r, s); },
                     {std::string("WINDOW 19 ") + item[i]}});
    cases.push_back({"combo" + st,
                     [=](auto pp, auto cv) { pp->DrawFilterDropDownButton(cv, r, s, false); },
                     {std::string("COMBOBOX 1 ") + item[i]}});
    std::vector<std::string> arrows;
    // An arrow's state is 4 times its direction plus the item state, with the directions counted
    // up, down, left, right from 0. A pressed left arrow is thus 4 * 2 + 3 = 11.
    for (int d = 0; d < 4; ++d) arrows.push_back("SCROLLBAR 1 " + std::to_string(4 * d + std::stoi(item[i])));
    cases.push_back({"arrows" + st,
                     [=](auto pp, auto cv) {
                       for (TcxArrowDirection d : {adUp, adDown, adLeft, adRight}) pp->DrawArrow(cv, r, s, d, true);
                     },
                     arrows});
    std::vector<std::string> thumbs;
    // The first three parts are the vertical thumbs with ticks up, down and on both sides, the
    // last three the horizontal ones. The order has to match the two nested loops in the drawing
    // below.
    for (const char* part : {"7", "8", "6", "5", "4", "3"})
      thumbs.push_back(std::string("TRACKBAR ") + part + " " + thumb[i]);
    cases.push_back({"thumbs" + st,
                     [=](auto pp, auto cv) {
                       for (bool horz : {false, true})
                         for (TcxTrackBarTicksAlign t : kNatTicks) pp->DrawTrackBarThumb(cv, r, s, horz, t, clRed);
                     },
                     thumbs});
  }
  // The theme call for a grayed box is the one for an unchecked box in its normal state.
  cases.push_back({"grayed check button",
                   [=](auto pp, auto cv) { pp->DrawCheckButton(cv, r, cxbsNormal, cbsGrayed); },
                   {"BUTTON 3 1"}});
  cases.push_back({"separators",
                   [=](auto pp, auto cv) {
                     pp->DrawSeparator(cv, r, true);
                     pp->DrawSeparator(cv, r, false);
                   },
                   {"TOOLBAR 5 1", "TOOLBAR 6 1"}});
  // Expanded is state 2 of one tree view part, but a separate part for the group button: 6 when
  // expanded and 7 when collapsed. A disabled group button falls back to state 1.
  cases.push_back({"expand buttons",
                   [=](auto pp, auto cv) {
                     pp->DrawExpandButton(cv, r, false, clRed);
                     pp->DrawSmallExpandButton(cv, r, true, clRed, clRed);
                     pp->DrawGroupExpandButton(cv, r, false, cxbsPressed);
                     pp->DrawGroupExpandButton(cv, r, true, cxbsDisabled);
                   },
                   {"TREEVIEW 2 1", "TREEVIEW 2 2", "EXPLORERBAR 7 3", "EXPLORERBAR 6 1"}});
  // The enabled flag alone decides between states 1 and 2.
  cases.push_back({"group box",
                   [=](auto pp, auto cv) {
                     pp->DrawGroupBoxFrame(cv, r, true, cxgpTop, cxBordersAll);
                     pp->DrawGroupBoxFrame(cv, r, false, cxgpTop, cxBordersAll);
                   },
                   {"BUTTON 4 1", "BUTTON 4 2"}});
  cases.push_back({"footer",
                   [=](auto pp, auto cv) {
                     pp->DrawFooterBorder(cv, r);
                     pp->DrawFooterCell(cv, r, taLeftJustify, vaTop, false, u"1", nullptr, clRed, clRed,
                                        TcxDrawBackgroundEvent());
                   },
                   {"EDIT 0 0", "TRACKBAR 1 1", "TRACKBAR 1 1"}});
  // The progress drawing makes two calls, one for the bar and one for its filled part. The tracks
  // make one each, part 1 when horizontal and part 2 when vertical.
  cases.push_back({"progress and tracks",
                   [=](auto pp, auto cv) {
                     TcxViewParams params;
                     pp->DrawSchedulerEventProgress(cv, r, r, params, false);
                     pp->DrawTrackBarTrack(cv, r, r, false, true, true, clRed);
                     pp->DrawTrackBarTrack(cv, r, r, false, true, false, clRed);
                   },
                   {"PROGRESS 1 0", "PROGRESS 3 0", "TRACKBAR 1 1", "TRACKBAR 2 1"}});
  cases.push_back({"hint, grip, border, date header, navigator face",
                   [=](auto pp, auto cv) {
                     pp->DrawHintBackground(cv, r, clRed);
                     pp->DoDrawSizeGrip(cv, r);
                     pp->DrawBorder(cv, r);
                     TRect h = r;
                     pp->DrawDateNavigatorDateHeader(cv, h);
                     pp->PaintSchedulerNavigationButtonFace(cv, r, cxbsHot, true, TRect{4, 4, 8, 10});
                   },
                   {"TOOLTIP 1 1", "SCROLLBAR 10 1", "LISTVIEW 5 0", "HEADER 2 1", "TAB 1 2"}});
  // One surface serves all the cases, since this loop compares just the recorded calls and not the
  // pixels.
  TTestCanvas surface(24, 20, kNatBack);
  TCanvas c;
  c.SetHandle(surface.DC);
  TcxCanvas cx(&c);
  for (const TCase& k : cases) {
    // Without this the keys of the previous case would still be in the list.
    fake.Calls.clear();
    k.Op(p, &cx);
    EXPECT_EQ(k.Want, fake.CallKeys()) << k.Name;
  }
  c.SetHandle(nullptr);
  // The pressed header's text moves by one pixel right and down.
  fake.Calls.clear();
  TNatDrawn pressed(24, 20, [&](TcxCanvas* cv) {
    p->DrawHeader(cv, TRect{0, 0, 24, 20}, TRect{2, 3, 20, 17}, {}, cxBordersAll, cxbsPressed, taLeftJustify, vaTop,
                  false, false, u"H", nullptr, clBtnText, clBtnFace, TcxDrawBackgroundEvent(), false, false);
  });
  ASSERT_EQ(2u, fake.Calls.size());
  // The content rect {2, 3, 20, 17} comes back as {3, 4, 21, 18}. The background is the first call
  // and the text the second.
  EXPECT_EQ((TRect{3, 4, 21, 18}), fake.Calls[1].Rect);
  EXPECT_EQ(u"H", fake.Calls[1].Text);
  EXPECT_EQ(TUxThemeFake::PartColor(1, 3), NatPx(pressed.Surface, 1, 1)) << "never inverted";
}

// The last header has a part of its own in the first two colour schemes, while the third uses the
// ordinary header part. The hot state keeps to part 1 in each scheme, so just the normal and
// disabled keys follow LastPart.
TEST_F(NativePainter, LastHeaderItemPartFollowsTheScheme) {
  struct {
    const char16_t* ColorName;
    Integer Scheme;
    int LastPart;
  } cases[] = {{u"NormalColor", 1, 3}, {u"HomeStead", 2, 3}, {u"Metallic", 3, 1}};
  for (const auto& k : cases) {
    // The fake is built anew for each scheme and is gone at the end of the loop body.
    TUxThemeFake fake(true, u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", k.ColorName);
    // The scheme is worked out from the active theme and then kept, so it has to be refreshed
    // after the fake is in place. The check that follows makes sure the right scheme is being
    // tested.
    zqOffice11::RefreshColorScheme();
    ASSERT_EQ(k.Scheme, zqOffice11::GetColorScheme());
    TNatDrawn(24, 20, [&](TcxCanvas* cv) {
      for (TcxButtonState s : {cxbsNormal, cxbsHot, cxbsDisabled})
        NatPainter(lfsNative)->DrawHeader(cv, TRect{0, 0, 24, 20}, TRect{0, 0, 24, 20}, {}, cxBordersAll, s,
                                          taLeftJustify, vaTop, false, false, u"", nullptr, clBtnText, clBtnFace,
                                          TcxDrawBackgroundEvent(), true, false);
    });
    const std::string last = "HEADER " + std::to_string(k.LastPart) + " 1";
    // The caption is empty, so each of the three headers leaves exactly one key.
    EXPECT_EQ((std::vector<std::string>{last, "HEADER 1 2", last}), fake.CallKeys()) << k.Scheme;
  }
  // The last fake has been destroyed by now. Refreshing again keeps its scheme from lingering
  // after this test.
  zqOffice11::RefreshColorScheme();
}

TEST_F(NativePainter, ScrollBarPartsAndGripper) {
  TUxThemeFake fake;
  TcxCustomLookAndFeelPainter* p = NatPainter(lfsNative);
  // Draws one part on a fresh canvas and returns the keys of that drawing alone.
  auto keys = [&](bool AHorizontal, const TRect& R, TcxScrollBarPart APart, TcxButtonState AState) {
    fake.Calls.clear();
    TNatDrawn(40, 40, [&](TcxCanvas* cv) { p->DrawScrollBarPart(cv, AHorizontal, R, APart, AState); });
    return fake.CallKeys();
  };
  using V = std::vector<std::string>;
  // A rect without width or without height makes no theme call at all.
  EXPECT_EQ(V{}, keys(true, TRect{4, 4, 4, 20}, sbpThumbnail, cxbsNormal));
  EXPECT_EQ(V{}, keys(false, TRect{4, 20, 20, 20}, sbpLineUp, cxbsNormal));
  // No true size of the gripper: drawn.
  EXPECT_EQ((V{"SCROLLBAR 2 2", "SCROLLBAR 8 2"}), keys(true, TRect{0, 0, 6, 16}, sbpThumbnail, cxbsHot));
  fake.TrueSizes[{"SCROLLBAR", 8, 1}] = TSize{30, 8};  // horizontal: the thumb's width against its height
  fake.TrueSizes[{"SCROLLBAR", 9, 3}] = TSize{8, 30};  // vertical: the thumb's height against its width
  // The gripper's smaller side, 8, is the limit. A thumb 9 long still gets its gripper and one 8
  // long does not, although the gripper's other side is 30.
  EXPECT_EQ((V{"SCROLLBAR 2 1", "SCROLLBAR 8 1"}), keys(true, TRect{0, 0, 9, 16}, sbpThumbnail, cxbsNormal));
  EXPECT_EQ((V{"SCROLLBAR 2 1"}), keys(true, TRect{0, 0, 8, 16}, sbpThumbnail, cxbsDefault));
  // For a vertical thumb the height is what counts. The size is looked up for the state being
  // drawn, here 3 for pressed.
  EXPECT_EQ((V{"SCROLLBAR 3 3", "SCROLLBAR 9 3"}), keys(false, TRect{0, 0, 16, 9}, sbpThumbnail, cxbsPressed));
  EXPECT_EQ((V{"SCROLLBAR 3 3"}), keys(false, TRect{0, 0, 16, 8}, sbpThumbnail, cxbsPressed));
  // Page areas use parts 4 and 5 when horizontal, up before down, and 6 and 7 when vertical.
  EXPECT_EQ((V{"SCROLLBAR 4 4"}), keys(true, TRect{0, 0, 16, 16}, sbpPageUp, cxbsDisabled));
  EXPECT_EQ((V{"SCROLLBAR 5 1"}), keys(true, TRect{0, 0, 16, 16}, sbpPageDown, cxbsNormal));
  EXPECT_EQ((V{"SCROLLBAR 6 2"}), keys(false, TRect{0, 0, 16, 16}, sbpPageUp, cxbsHot));
  EXPECT_EQ((V{"SCROLLBAR 7 1"}), keys(false, TRect{0, 0, 16, 16}, sbpPageDown, cxbsDefault));
  // Line buttons share part 1 and choose the arrow by state: horizontal ones point left and right,
  // starting at states 9 and 13, vertical ones up and down, starting at 1 and 5.
  EXPECT_EQ((V{"SCROLLBAR 1 11"}), keys(true, TRect{0, 0, 16, 16}, sbpLineUp, cxbsPressed));
  EXPECT_EQ((V{"SCROLLBAR 1 13"}), keys(true, TRect{0, 0, 16, 16}, sbpLineDown, cxbsNormal));
  EXPECT_EQ((V{"SCROLLBAR 1 1"}), keys(false, TRect{0, 0, 16, 16}, sbpLineUp, cxbsNormal));
  EXPECT_EQ((V{"SCROLLBAR 1 8"}), keys(false, TRect{0, 0, 16, 16}, sbpLineDown, cxbsDisabled));
  // The Office-2003 painter's scroll bars are the native ones.
  fake.Calls.clear();
  TNatDrawn(20, 20, [&](TcxCanvas* cv) {
    NatPainter(lfsOffice11)->DrawScrollBarPart(cv, false, TRect{0, 0, 16, 16}, sbpPageDown, cxbsNormal);
  });
  EXPECT_EQ((V{"SCROLLBAR 7 1"}), fake.CallKeys());
}

TEST_F(NativePainter, PopupBorderHintAndSplitterCoverTheirRects) {
  TUxThemeFake fake;
  TcxCustomLookAndFeelPainter* p = NatPainter(lfsNative);
  using V = std::vector<std::string>;
  // The popup border is the list box's from version 6 on, a plain frame
  // before; either way the rect loses one pixel on each side.
  for (DWORD major : {6u, 5u}) {
    SetVersion(major, 1);
    fake.Calls.clear();
    // The rect is passed by reference and shrunk by the call, so it has to be set again for each
    // version.
    TRect r{0, 0, 20, 16};
    const TNatDrawn d(20, 16, [&](TcxCanvas* cv) { p->DrawEditPopupWindowBorder(cv, r, epbsFrame3D, true); });
    EXPECT_EQ((TRect{1, 1, 19, 15}), r) << major;
    if (major == 6) {
      EXPECT_EQ(V{"LISTBOX 3 3"}, fake.CallKeys());
      ASSERT_EQ(1u, fake.Calls.size());
      // The theme call gets the full rect. The shrinking is meant for the caller, who goes on to
      // draw the contents.
      EXPECT_EQ((TRect{0, 0, 20, 16}), fake.Calls[0].Rect);
    } else {
      EXPECT_EQ(V{}, fake.CallKeys());
      // The frame is one pixel thick: x = 0 has the text colour and x = 1 is still background.
      EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), NatPx(d.Surface, 0, 8));
      EXPECT_EQ(kNatBack, NatPx(d.Surface, 1, 8));
    }
  }
  // The tooltip background reaches four pixels beyond the hint's rect.
  fake.Calls.clear();
  TNatDrawn(20, 16, [&](TcxCanvas* cv) { p->DrawHintBackground(cv, TRect{5, 5, 15, 11}, clRed); });
  // The rect {5, 5, 15, 11} grows by 4 on each side to {1, 1, 19, 15}, which fits the 20 x 16
  // canvas.
  ASSERT_EQ(1u, fake.Calls.size());
  EXPECT_EQ((TRect{1, 1, 19, 15}), fake.Calls[0].Rect);
  // Splitter borders: lines in the combo box's border colour on both long
  // sides, the view's colour between them and one pixel beyond each end.
  fake.Colors[3801] = 0x654321;
  TcxViewParams params;
  params.Color = TColor(0x0000FF);
  for (bool horizontal : {true, false}) {
    const TNatDrawn d(20, 16, [&](TcxCanvas* cv) {
      // Right and bottom are exclusive. The horizontal rect {2, 4, 18, 10} has its lines at y = 4
      // and y = 9, and the fill reaches from x = 1 to x = 18. The vertical one has lines at x = 4
      // and x = 9 and fills from y = 1 to y = 14.
      p->DrawSchedulerSplitterBorder(cv, horizontal ? TRect{2, 4, 18, 10} : TRect{4, 2, 10, 14}, params, horizontal);
    });
    if (horizontal) {
      EXPECT_EQ(0x654321u, NatPx(d.Surface, 10, 4));
      EXPECT_EQ(0x654321u, NatPx(d.Surface, 10, 9));
      EXPECT_EQ(0x0000FFu, NatPx(d.Surface, 10, 6));
      EXPECT_EQ(0x0000FFu, NatPx(d.Surface, 1, 6));
      EXPECT_EQ(0x0000FFu, NatPx(d.Surface, 18, 6));
    } else {
      EXPECT_EQ(0x654321u, NatPx(d.Surface, 4, 8));
      EXPECT_EQ(0x654321u, NatPx(d.Surface, 9, 8));
      EXPECT_EQ(0x0000FFu, NatPx(d.Surface, 6, 8));
      EXPECT_EQ(0x0000FFu, NatPx(d.Surface, 6, 1));
      EXPECT_EQ(0x0000FFu, NatPx(d.Surface, 6, 14));
    }
  }
}

TEST_F(NativePainter, ThemedTextFlagsFollowTheArguments) {
  TUxThemeFake fake;
  TcxCustomLookAndFeelPainter* p = NatPainter(lfsNative);
  const TRect r{0, 0, 40, 20};
  // Returns the flags of the first text call in the drawing. If there is none, the result is ~0u,
  // a value that no real set of flags takes.
  auto textFlags = [&](const TNatOp& AOp) {
    fake.Calls.clear();
    TNatDrawn(40, 20, [&](TcxCanvas* cv) { AOp(p, cv); });
    for (const auto& c : fake.Calls)
      if (c.Op == "text") return c.Flags;
    return ~0u;
  };
  EXPECT_EQ(unsigned(DT_RIGHT | DT_VCENTER | DT_EDITCONTROL | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX),
            textFlags([&](auto pp, auto cv) {
              // The two booleans after the alignments are multiline and ellipsis: single line with
              // an ellipsis here, word wrapping in the footer below. Both drawings switch off the
              // accelerator prefix.
              pp->DrawHeader(cv, r, r, {}, cxBordersAll, cxbsNormal, taRightJustify, vaCenter, false, true, u"Name",
                             nullptr, clBtnText, clBtnFace, TcxDrawBackgroundEvent(), false, false);
            }));
  EXPECT_EQ(unsigned(DT_LEFT | DT_BOTTOM | DT_EDITCONTROL | DT_WORDBREAK | DT_NOPREFIX),
            textFlags([&](auto pp, auto cv) {
              pp->DrawFooterCell(cv, r, taLeftJustify, vaBottom, true, u"Sum", nullptr, clBtnText, clBtnFace,
                                 TcxDrawBackgroundEvent());
            }));
  // A tab may show its accelerator prefix.
  EXPECT_EQ(unsigned(DT_CENTER | DT_VCENTER | DT_EDITCONTROL | DT_SINGLELINE), textFlags([&](auto pp, auto cv) {
              // The final true is what removes DT_NOPREFIX, so the ampersand can underline the V.
              pp->DrawTab(cv, r, cxBordersAll, u"&Video", cxbsNormal, false, nullptr, clBtnText, clBtnFace, true);
            }));
  EXPECT_EQ(~0u, textFlags([&](auto pp, auto cv) {
    pp->DrawHeader(cv, r, r, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, u"", nullptr, clBtnText,
                   clBtnFace, TcxDrawBackgroundEvent(), false, false);
  })) << "no text, no call";
}

TEST_F(NativePainter, TabsAreTurnedForVerticalAndThePaneReachesBeyond) {
  TUxThemeFake fake;
  TcxCustomLookAndFeelPainter* p = NatPainter(lfsNative);
  const COLORREF normal = TUxThemeFake::PartColor(1, 1);
  // A vertical tab: 20 wide, 40 high, drawn as a 40 x 20 tab turned.
  TNatDrawn vertical(40, 50, [&](TcxCanvas* cv) {
    // The tab is recorded as lying flat at the origin and is then turned into place. That is why
    // the expected rects below measure 40 x 20 and start at 0, while the pixels are read at the
    // tab's real position.
    p->DrawTab(cv, TRect{10, 5, 30, 45}, {bLeft, bRight, bBottom}, u"", cxbsNormal, true, nullptr, clBtnText, clBtnFace,
               false);
  });
  ASSERT_EQ(1u, fake.Calls.size());
  EXPECT_EQ((TRect{-2, 0, 40, 20}), fake.Calls[0].Rect) << "no top border: two more pixels before";
  EXPECT_EQ((TRect{0, 0, 40, 19}), fake.Calls[0].Clip) << "clipped one short at the bottom";
  // Together these points mark out the painted area: it includes (10, 5) and (28, 44), and it
  // stops short of x = 29, y = 4 and y = 45.
  EXPECT_EQ(normal, NatPx(vertical.Surface, 10, 5));
  EXPECT_EQ(normal, NatPx(vertical.Surface, 28, 44));
  EXPECT_EQ(kNatBack, NatPx(vertical.Surface, 29, 20)) << "the short side lands on the right";
  EXPECT_EQ(kNatBack, NatPx(vertical.Surface, 20, 4));
  EXPECT_EQ(kNatBack, NatPx(vertical.Surface, 20, 45));
  // Selected: one pixel more, the text two pixels off the far side.
  fake.Calls.clear();
  TNatDrawn selected(40, 50, [&](TcxCanvas* cv) {
    p->DrawTab(cv, TRect{10, 5, 30, 45}, cxBordersAll, u"T", cxbsPressed, true, nullptr, clBtnText, clBtnFace, false);
  });
  ASSERT_EQ(2u, fake.Calls.size());
  // The part is now 21 high and the clip covers the full 20, so the column at x = 29, left blank
  // for a normal tab, is painted.
  EXPECT_EQ((TRect{0, 0, 40, 21}), fake.Calls[0].Rect);
  EXPECT_EQ((TRect{0, 0, 40, 20}), fake.Calls[0].Clip);
  // The text keeps the tab's real coordinates. Its right edge is 29, two less than the 31 reached
  // by the enlarged tab.
  EXPECT_EQ((TRect{10, 5, 29, 45}), fake.Calls[1].Rect);
  EXPECT_EQ(TUxThemeFake::PartColor(1, 3), NatPx(selected.Surface, 29, 20));
  // Horizontal without side borders.
  fake.Calls.clear();
  TNatDrawn(50, 30, [&](TcxCanvas* cv) {
    p->DrawTab(cv, TRect{5, 5, 45, 25}, {bTop}, u"", cxbsHot, false, nullptr, clBtnText, clBtnFace, false);
  });
  ASSERT_EQ(1u, fake.Calls.size());
  // With neither side border the rect grows by 2 on both sides, from 5..45 to 3..47, and the clip
  // at the tab's own width hides the excess. The bottom is clipped one short, as for the vertical
  // tab.
  EXPECT_EQ((TRect{3, 5, 47, 25}), fake.Calls[0].Rect);
  EXPECT_EQ((TRect{5, 5, 45, 24}), fake.Calls[0].Clip);
  EXPECT_EQ(2, fake.Calls[0].State);

  // Three different margins, so that a mix-up between the sides would change the expected rects.
  fake.ContentMargin = 2;
  fake.ContentMarginRight = 5;
  fake.ContentMarginBottom = 6;
  fake.Calls.clear();
  TNatDrawn(80, 40, [&](TcxCanvas* cv) {
    p->DrawTabsRoot(cv, TRect{0, 0, 50, 20}, cxBordersAll, false);
    p->DrawTabsRoot(cv, TRect{0, 0, 50, 20}, cxBordersAll, true);
  });
  ASSERT_EQ(2u, fake.Calls.size());
  EXPECT_EQ((std::vector<std::string>{"TAB 9 0", "TAB 9 0"}), fake.CallKeys());
  // The horizontal pane grows by 3 to the right and 10 downwards, the vertical one by 10 to the
  // right and 4 downwards. The clip keeps the visible part to the 50 x 20 that was asked for.
  EXPECT_EQ((TRect{0, 0, 53, 30}), fake.Calls[0].Rect);
  EXPECT_EQ((TRect{0, 0, 60, 24}), fake.Calls[1].Rect);
  EXPECT_EQ((TRect{0, 0, 50, 20}), fake.Calls[1].Clip);
}

TEST_F(NativePainter, MetricsUnderTheFake) {
  TcxCustomLookAndFeelPainter* p = NatPainter(lfsNative);
  TUxThemeFake fake;
  EXPECT_TRUE(p->NeedRedrawOnResize());
  // This is the horizontal thumb. The vertical one is part 3, which has no entry yet, so the first
  // query below gets the default of 8.
  fake.MinSizes[{"SCROLLBAR", 2, 1}] = TSize{9, 17};
  fake.MarginsOk = true;
  fake.MarginLeft = 1;
  fake.MarginRight = 2;
  fake.MarginTop = 3;
  fake.MarginBottom = 4;
  EXPECT_EQ(8, p->ScrollBarMinimalThumbSize(true)) << "no minimum size to read";
  fake.MinSizes[{"SCROLLBAR", 3, 1}] = TSize{17, 11};
  SetVersion(6, 1);
  // From version 6 on the margins are added to the minimum size: 11 + 3 + 4 = 18 for the height
  // and 9 + 1 + 2 = 12 for the width. Under version 5 the bare sizes, 11 and 9, are returned.
  EXPECT_EQ(18, p->ScrollBarMinimalThumbSize(true));
  EXPECT_EQ(12, p->ScrollBarMinimalThumbSize(false));
  SetVersion(5, 1);
  EXPECT_EQ(11, p->ScrollBarMinimalThumbSize(true));
  EXPECT_EQ(9, p->ScrollBarMinimalThumbSize(false));

  fake.ContentMargin = 3;
  EXPECT_EQ(3, p->ButtonBorderSize(cxbsHot));
  EXPECT_EQ(3, p->HeaderBorderSize());
  EXPECT_EQ(3, p->HeaderControlSectionBorderSize(cxbsNormal));
  // The content margin of 3 is taken off each side of {10, 0, 40, 20}.
  EXPECT_EQ((TRect{13, 3, 37, 17}), p->HeaderControlSectionContentBounds(TRect{10, 0, 40, 20}, cxbsNormal));
  EXPECT_EQ(3, p->FooterCellBorderSize());
  EXPECT_EQ((TRect{3, 3, 3, 3}), p->ButtonGroupBorderSizes(2, 0));
  EXPECT_EQ((TRect{0, 0, 10, 10}), p->AdjustGroupButtonDisplayRect(TRect{0, 0, 10, 10}, 2, 0));
  // With a partly transparent button the group's border shrinks from 3 to 2, and the display rect
  // grows by one pixel on each side in return.
  fake.PartiallyTransparent = true;
  EXPECT_EQ((TRect{2, 2, 2, 2}), p->ButtonGroupBorderSizes(2, 0));
  EXPECT_EQ((TRect{-1, -1, 11, 11}), p->AdjustGroupButtonDisplayRect(TRect{0, 0, 10, 10}, 2, 0));
  fake.ContentMargin = 0;
  EXPECT_EQ(1, p->HeaderBorderSize()) << "at least one";

  // Width and height differ in each entry, so a swapped pair would be noticed. The check box is
  // measured in its checked normal state.
  fake.TrueSizes[{"BUTTON", 3, 5}] = TSize{13, 14};
  fake.TrueSizes[{"BUTTON", 2, 1}] = TSize{12, 11};
  fake.TrueSizes[{"WINDOW", 19, 1}] = TSize{9, 10};
  fake.TrueSizes[{"SCROLLBAR", 10, 1}] = TSize{15, 16};
  fake.TrueSizes[{"TREEVIEW", 2, 2}] = TSize{9, 8};
  fake.TrueSizes[{"EXPLORERBAR", 7, 1}] = TSize{19, 18};
  EXPECT_EQ((TSize{13, 14}), p->CheckButtonSize());
  EXPECT_EQ((TPoint{13, 14}), p->FilterActivateButtonSize());
  EXPECT_EQ((TSize{12, 11}), p->RadioButtonSize());
  EXPECT_EQ((TSize{9, 10}), p->SmallCloseButtonSize());
  // The filter's close button takes the check box's size and not the 9 x 10 of the small close
  // button.
  EXPECT_EQ((TPoint{13, 14}), p->FilterCloseButtonSize());
  EXPECT_EQ((TSize{15, 16}), p->SizeGripSize());
  // Expand buttons are given by one number, which is the width of the theme part: 9 from 9 x 8,
  // and 19 from 19 x 18 for the group button.
  EXPECT_EQ(9, p->ExpandButtonSize());
  EXPECT_EQ(9, p->SmallExpandButtonSize());
  EXPECT_EQ(19, p->GroupExpandButtonSize());
  EXPECT_EQ(0, p->CheckBorderSize());
  EXPECT_EQ(1, p->BorderSize());
  EXPECT_EQ(1, p->TabBorderSize(true));
  EXPECT_EQ(1, p->FooterCellOffset());
  fake.TrueSizes[{"TRACKBAR", 4, 1}] = TSize{11, 21};
  fake.TrueSizes[{"TRACKBAR", 7, 1}] = TSize{21, 11};
  TNatDrawn(4, 4, [&](TcxCanvas* cv) {
    // The thumb is centred at its true size. In 31 x 41 an 11 x 21 thumb starts at (10, 10). The
    // second rect begins at (5, 5), so a 21 x 11 thumb starts at 5 + 5 = 10 and 5 + 15 = 20.
    TRect thumb{0, 0, 31, 41};
    p->CorrectThumbRect(cv, thumb, true, tbtaDown);
    EXPECT_EQ((TRect{10, 10, 21, 31}), thumb);
    thumb = TRect{5, 5, 36, 46};
    p->CorrectThumbRect(cv, thumb, false, tbtaUp);
    EXPECT_EQ((TRect{10, 20, 31, 31}), thumb);
  });
  EXPECT_EQ(2, p->ButtonTextOffset());
  EXPECT_EQ(0, p->ButtonTextShift());

  fake.RegionOk = true;
  // The region is relative to the button. For a button at (20, 20) it covers 22 to 30, so (25, 25)
  // is a hit, while (21, 25) misses although it lies within the button's rect.
  fake.Region = TRect{2, 2, 10, 10};
  EXPECT_TRUE(p->IsPointOverGroupExpandButton(TRect{20, 20, 40, 40}, TPoint{25, 25}));
  EXPECT_FALSE(p->IsPointOverGroupExpandButton(TRect{20, 20, 40, 40}, TPoint{21, 25}));

  fake.Colors[3803] = 0x123456;
  fake.Colors[3801] = 0x654321;
  TColor color = clRed;
  EXPECT_TRUE(cxLookAndFeelPainters::GetThemeColorOf(totButton, 1, 1, color, 3803));
  EXPECT_EQ(0x123456, color);
  // The fake has no entry under this number, so the lookup reports failure.
  EXPECT_FALSE(cxLookAndFeelPainters::GetThemeColorOf(totButton, 1, 1, color, 204));
  EXPECT_EQ(0x123456, p->ButtonSymbolColor(cxbsNormal, clRed));
  EXPECT_EQ(0x123456, p->GroupBoxTextColor(true, cxgpTop));
  EXPECT_EQ(0x654321, p->DefaultSchedulerBorderColor());
  EXPECT_EQ(NatPainter(lfsStandard)->ButtonColor(cxbsHot), p->ButtonColor(cxbsHot)) << "no fill colour to read";
  fake.Failing.insert("TOOLTIP");
  // A theme handle already open would go on working. Closing the handles forces the next lookup to
  // open the class again, which now fails.
  zqThemeManager::CloseAllThemeHandles();
  EXPECT_FALSE(cxLookAndFeelPainters::GetThemeColorOf(totToolTip, 1, 1, color, 3803));

  // Indicator cells are the flat painter's even under visual styles.
  for (TcxIndicatorKind kind : {ikArrow, ikEdit, ikInsert}) {
    // Both painters draw while the fake is active, and the pixels must match for each of the three
    // kinds.
    const TNatDrawn want(20, 20, [&](TcxCanvas* cv) {
      NatPainter(lfsFlat)->DrawIndicatorItem(cv, TRect{0, 0, 20, 20}, kind, clBtnFace, TcxDrawBackgroundEvent());
    });
    const TNatDrawn got(20, 20, [&](TcxCanvas* cv) {
      p->DrawIndicatorItem(cv, TRect{0, 0, 20, 20}, kind, clBtnFace, TcxDrawBackgroundEvent());
    });
    EXPECT_EQ(want.Pixels(), got.Pixels()) << kind;
  }
}

TEST_F(NativePainter, RegistryAndResolution) {
  TcxLookAndFeelPaintersManager* m = cxLookAndFeelPainters::PaintersManager();
  std::vector<String> names;
  for (Integer i = 0; i < m->Count(); ++i) names.push_back(m->Items(i)->LookAndFeelName());
  // The registry lists its painters by name in alphabetical order, whatever the order in which
  // they were registered.
  EXPECT_EQ((std::vector<String>{u"Flat", u"Native", u"Office11", u"Standard", u"UltraFlat"}), names);
  EXPECT_TRUE(dynamic_cast<TcxWinXPLookAndFeelPainter*>(m->GetPainter(lfsNative)));
  // Names are matched without regard to case, and both lookups return the same object.
  EXPECT_EQ(m->GetPainter(lfsNative), m->GetPainter(u"NATIVE"));

  // The Office-2003 painter's scroll-bar parts are the native painter's.
  for (TcxScrollBarPart part : {sbpLineUp, sbpThumbnail, sbpPageDown})
    for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed}) {
      // Each call draws on a canvas of its own and hands back a copy of the pixels. No fake is
      // active, so this compares the two painters on the fallback path.
      auto draw = [&](TcxCustomLookAndFeelPainter* APainter) {
        return TNatDrawn(16, 16,
                         [&](TcxCanvas* cv) {
                           APainter->DrawScrollBarPart(cv, false, TRect{0, 0, 16, 16}, part, state);
                         })
            .Pixels();
      };
      EXPECT_EQ(draw(NatPainter(lfsNative)), draw(NatPainter(lfsOffice11))) << part << " " << state;
    }

  // The unit is registered and then initialised before the look and feel object is made.
  cxLookAndFeels::RegisterUnit();
  InitializeUnits();
  TcxLookAndFeel laf;
  laf.SetKind(lfFlat);
  EXPECT_EQ(NatPainter(lfsFlat), laf.Painter());
  {
    TUxThemeFake fake;
    // The look and feel keeps the painter it has resolved, so it must be refreshed after the theme
    // appears, and again after the fake has gone at the end of the block.
    laf.Refresh();
    EXPECT_EQ(NatPainter(lfsNative), laf.Painter());
    // With the scroll bar class failing, that one kind of object goes back to the painter of the
    // chosen kind, here the flat one. The handles are closed so that the failure takes effect.
    fake.Failing.insert("SCROLLBAR");
    zqThemeManager::CloseAllThemeHandles();
    EXPECT_EQ(NatPainter(lfsFlat), laf.GetAvailablePainter(totScrollBar));
  }
  laf.Refresh();
  EXPECT_EQ(NatPainter(lfsFlat), laf.Painter());
}
