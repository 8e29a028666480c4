/*
 * Checks the classic, flat, ultra-flat and Office 11 look-and-feel painters by drawing on small
 * off-screen canvases and reading the pixels back. A drawing callback runs against a green canvas,
 * and the result is compared as single pixels, as a flat pixel list or as a character picture made
 * with a colour legend. Painters come from the shared painters manager, while expected colours are
 * resolved from system colours and from the global Office 11 scheme. Tests therefore set such
 * colours before drawing, refresh the scheme after changing it, and unregister a painter only once
 * they have finished comparing with it.
 */
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "SkinsTestUtil.h"
#include "UxThemeFake.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

using PainterKinds = TPaintersTest;

// A COLORREF holds blue, green and red from the high byte down, so this is pure green. A pixel
// that still has this value after drawing counts as not painted.
constexpr COLORREF kStandardBack = 0x00FF00;

// The mask keeps the three colour bytes. GetPixel answers CLR_INVALID for a point outside the
// bitmap or clip region, and the mask turns that into white, so a wrong coordinate looks like a
// white pixel and not like an error.
COLORREF Px(const TTestCanvas& C, int x, int y) { return GetPixel(C.DC, x, y) & 0xFFFFFF; }
// Resolves system colour constants to their present value. Call it after changing system colours,
// or the expected value will be the old one.
COLORREF Rgb(TColor c) { return ColorToRGB(c); }

// Within a few steps per channel: gradients end near their colour, and
// palette bitmaps take the nearest colour they hold.
::testing::AssertionResult Near(COLORREF AWant, COLORREF AGot) {
  // Compares one byte at a time, so a large error in one channel can't hide behind the others.
  // With a wanted 0x80, a channel of 0x86 passes and 0x87 fails.
  for (int shift : {0, 8, 16})
    if (std::abs(int((AWant >> shift) & 0xFF) - int((AGot >> shift) & 0xFF)) > 6)
      return ::testing::AssertionFailure() << std::hex << AGot << " is not near " << AWant;
  return ::testing::AssertionSuccess();
}

// A canvas filled with a colour no painter uses, drawn on by AOp.
struct TDrawn {
  TTestCanvas Surface;
  // AOp runs inside the constructor, so the drawing is finished when the object exists. This lets
  // tests use an unnamed TDrawn just for its side effects on captured variables.
  TDrawn(int w, int h, const std::function<void(TcxCanvas*)>& AOp) : Surface(w, h, kStandardBack) {
    TCanvas c;
    c.SetHandle(Surface.DC);
    TcxCanvas cx(&c);
    AOp(&cx);
    // Takes the DC back from c before c goes out of scope, because Surface still needs it for
    // every later pixel read.
    c.SetHandle(nullptr);
    SelectClipRgn(Surface.DC, nullptr);  // pixels outside a clip region do not read back
  }
  // Row by row from the top left, so pixel (x, y) sits at index y * W + x. Two lists can be
  // compared directly when their canvases have the same size.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> px;
    for (int y = 0; y < Surface.H; ++y)
      for (int x = 0; x < Surface.W; ++x) px.push_back(Px(Surface, x, y));
    return px;
  }
  bool Untouched() const {
    for (COLORREF p : Pixels())
      if (p != kStandardBack) return false;
    return true;
  }
};

// The pointer is borrowed from the manager; callers here use it without deleting it.
TcxCustomLookAndFeelPainter* Painter(TcxLookAndFeelStyle AStyle) {
  return cxLookAndFeelPainters::PaintersManager()->GetPainter(AStyle);
}

// Ties the number reported by ButtonBorderSize to what DrawButtonBorder really paints: the listed
// columns must have their colours, and the next column inwards must still be background on both
// sides.
TEST_F(PainterKinds, ButtonBordersMatchTheirSizes) {
  struct {
    TcxLookAndFeelStyle Style;
    TcxButtonState State;
    Integer Size;
    // Both lists hold Size entries, because the loop below walks LeftColumns and uses the same
    // index for RightColumns. For the standard default button, Size 3 means columns 0, 1, 2 on the
    // left and 9, 8, 7 on the right.
    std::vector<TColor> LeftColumns, RightColumns;  // outermost first, along the middle row
  } cases[] = {
      {lfsStandard, cxbsDefault, 3, {clBlack, clBtnHighlight, cl3DLight}, {clBlack, cl3DDkShadow, clBtnShadow}},
      {lfsStandard, cxbsNormal, 2, {clBtnHighlight, cl3DLight}, {cl3DDkShadow, clBtnShadow}},
      {lfsStandard, cxbsPressed, 2, {clBlack, clBtnShadow}, {clBlack, clBtnShadow}},
      {lfsFlat, cxbsDefault, 2, {clBlack, clBtnHighlight}, {clBlack, clBtnShadow}},
      {lfsFlat, cxbsHot, 1, {clBtnHighlight}, {clBtnShadow}},
      {lfsFlat, cxbsPressed, 1, {clBtnShadow}, {clBtnHighlight}},
      {lfsUltraFlat, cxbsDefault, 2, {clWindowFrame, clWindowFrame}, {clWindowFrame, clWindowFrame}},
      {lfsUltraFlat, cxbsNormal, 1, {clBtnText}, {clBtnText}},
      {lfsUltraFlat, cxbsHot, 1, {clHighlight}, {clHighlight}},
      {lfsUltraFlat, cxbsDisabled, 1, {clBtnShadow}, {clBtnShadow}},
      {lfsOffice11, cxbsNormal, 1, {clBtnText}, {clBtnText}},
      {lfsOffice11, cxbsPressed, 1, {zqOffice11::SchemeSelectionBorderColor}, {zqOffice11::SchemeSelectionBorderColor}},
      {lfsOffice11, cxbsDisabled, 1, {zqOffice11::SchemeDisabledTextColor}, {zqOffice11::SchemeDisabledTextColor}},
  };
  for (const auto& c : cases) {
    TcxCustomLookAndFeelPainter* p = Painter(c.Style);
    // Names the style and state in failure messages, since all cases share the same assertions.
    SCOPED_TRACE(testing::Message() << c.Style << " " << c.State);
    EXPECT_EQ(c.Size, p->ButtonBorderSize(c.State));
    TDrawn d(10, 10, [&](TcxCanvas* cv) { p->DrawButtonBorder(cv, TRect{0, 0, 10, 10}, c.State); });
    for (size_t k = 0; k < c.LeftColumns.size(); ++k) {
      EXPECT_EQ(Rgb(c.LeftColumns[k]), Px(d.Surface, int(k), 5)) << k;
      // The right side is mirrored: k = 0 reads column 9, k = 1 reads column 8.
      EXPECT_EQ(Rgb(c.RightColumns[k]), Px(d.Surface, 9 - int(k), 5)) << k;
    }
    // First column inside the border. For Size 2 this reads column 2 here and column 7 below, so a
    // border drawn thicker than reported fails.
    EXPECT_EQ(kStandardBack, Px(d.Surface, c.Size, 5));
    EXPECT_EQ(kStandardBack, Px(d.Surface, 9 - c.Size, 5));
  }
}

TEST_F(PainterKinds, ClassicHeadersScrollPartsFiltersAndTabs) {
  for (TcxLookAndFeelStyle style : {lfsStandard, lfsFlat}) {
    TcxCustomLookAndFeelPainter* p = Painter(style);
    SCOPED_TRACE(style);
    // Neighbours change exactly five pixels of the raised edge.
    TDrawn plain(12, 10, [&](TcxCanvas* cv) { p->DrawHeaderBorder(cv, TRect{0, 0, 12, 10}, {}, cxBordersAll); });
    TDrawn joined(12, 10, [&](TcxCanvas* cv) {
      p->DrawHeaderBorder(cv, TRect{0, 0, 12, 10}, {nLeft, nRight}, cxBordersAll);
    });
    // Both canvases are 12 by 10, so the same index means the same pixel in each. The comparison
    // yields 0 or 1, and the sum is the number of changed pixels.
    int differ = 0;
    for (size_t k = 0; k < plain.Pixels().size(); ++k) differ += plain.Pixels()[k] != joined.Pixels()[k];
    EXPECT_EQ(5, differ);

    // Scroll-bar parts: nothing for an empty rect or a disabled thumb; hot as normal.
    EXPECT_TRUE(TDrawn(16, 16, [&](TcxCanvas* cv) {
                  p->DrawScrollBarPart(cv, false, TRect{2, 2, 2, 14}, sbpLineUp, cxbsNormal);
                }).Untouched());
    EXPECT_TRUE(TDrawn(16, 16, [&](TcxCanvas* cv) {
                  p->DrawScrollBarPart(cv, false, TRect{0, 0, 16, 16}, sbpThumbnail, cxbsDisabled);
                }).Untouched());
    // Compares the full pixel lists of two separate drawings, so even one pixel of hot
    // highlighting on a classic part fails.
    for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp})
      EXPECT_EQ(TDrawn(16, 16,
                       [&](TcxCanvas* cv) {
                         p->DrawScrollBarPart(cv, true, TRect{0, 0, 16, 16}, part, cxbsNormal);
                       })
                    .Pixels(),
                TDrawn(16, 16,
                       [&](TcxCanvas* cv) {
                         p->DrawScrollBarPart(cv, true, TRect{0, 0, 16, 16}, part, cxbsHot);
                       })
                    .Pixels())
          << part;

    // An active filter's arrow is blue in every state.
    for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
      // The last argument marks the filter as active. Pixel (7, 7) is near the middle of the 16 by
      // 16 button, where the arrow lies.
      TDrawn d(16, 16, [&](TcxCanvas* cv) { p->DrawFilterDropDownButton(cv, TRect{0, 0, 16, 16}, state, true); });
      EXPECT_EQ(Rgb(clBlue), Px(d.Surface, 7, 7)) << state;
    }

    // Tab sides are trimmed at the corners.
    const std::map<COLORREF, char> legend{{kStandardBack, '.'}, {Rgb(clBtnHighlight), 'h'}, {Rgb(clBtnShadow), 's'}};
    // The left side of an 8 pixel high tab with top and bottom borders covers rows 2 to 6; rows 0,
    // 1 and 7 are left for the corners. The canvas is one column wider than the rect to show that
    // nothing spills to the right.
    EXPECT_EQ(Rows({"..", "..", "h.", "h.", "h.", "h.", "h.", ".."}),
              TDrawn(2, 8, [&](TcxCanvas* cv) {
                p->DrawTabBorder(cv, TRect{0, 0, 1, 8}, bLeft, {bLeft, bTop, bBottom}, false);
              }).Surface.Map(legend));
    // The rect covers only row 1, yet the corner pixels appear in row 2, below its Bottom. The
    // canvas therefore needs a spare row under the rect, and the spare row above must stay empty.
    EXPECT_EQ(Rows({".........", ".hhhhhhh.", "h.......h"}),
              TDrawn(9, 3, [&](TcxCanvas* cv) {
                p->DrawTabBorder(cv, TRect{0, 1, 9, 2}, bTop, {bLeft, bTop, bRight}, false);
              }).Surface.Map(legend));
    // With the last argument true the side is two pixels thick. The inner column covers rows 1 to
    // 7 and the outer one rows 2 to 6, which rounds the corner by one pixel at both ends.
    EXPECT_EQ(Rows({"...", ".h.", "hh.", "hh.", "hh.", "hh.", "hh.", ".h."}),
              TDrawn(3, 8, [&](TcxCanvas* cv) {
                p->DrawTabBorder(cv, TRect{0, 0, 2, 8}, bLeft, {bLeft, bTop}, true);
              }).Surface.Map(legend));
  }
}

// Covers two standard painter behaviours: the month header's black lines above and below, and the
// group expand button, which depends on whether the flat painter is registered.
TEST_F(PainterKinds, StandardMonthHeaderAndGroupExpandButton) {
  TcxCustomLookAndFeelPainter* standard = Painter(lfsStandard);
  TcxViewParams params;
  params.Color = clWindow;
  TDrawn d(30, 12, [&](TcxCanvas* cv) {
    standard->DrawMonthHeader(cv, TRect{0, 0, 30, 12}, u"", {nLeft, nRight}, params, haNone, 0,
                              TcxDrawBackgroundEvent());
  });
  // Black runs over the whole width of the top and bottom rows, corners included.
  for (int x = 0; x < 30; ++x) {
    EXPECT_EQ(0u, Px(d.Surface, x, 0)) << x;
    EXPECT_EQ(0u, Px(d.Surface, x, 11)) << x;
  }
  // With neighbours on both sides there is no black line at either end. Rows 0 and 11 are skipped
  // because they belong to the horizontal lines.
  for (int y = 1; y < 11; ++y) {
    EXPECT_NE(0u, Px(d.Surface, 0, y)) << y;
    EXPECT_NE(0u, Px(d.Surface, 29, y)) << y;
  }

  // With the flat painter registered its button is drawn; without, the base one.
  auto group = [&] {
    // Draws afresh on each call, so the same call before and after Unregister shows the effect of
    // the registration.
    return TDrawn(15, 15,
                  [&](TcxCanvas* cv) {
                    standard->DrawGroupExpandButton(cv, TRect{0, 0, 15, 15}, true, cxbsNormal);
                  })
        .Pixels();
  };
  const auto viaFlat = group();
  EXPECT_EQ(viaFlat, TDrawn(15, 15, [&](TcxCanvas* cv) {
                       Painter(lfsFlat)->DrawGroupExpandButton(cv, TRect{0, 0, 15, 15}, true, cxbsNormal);
                     }).Pixels());
  // Must follow both drawings above, since they need the flat painter. ASSERT stops the test here
  // if the removal fails, because the comparisons below would then mean nothing.
  ASSERT_TRUE(cxLookAndFeelPainters::PaintersManager()->Unregister(u"Flat"));
  const auto alone = group();
  EXPECT_NE(viaFlat, alone);
  // Index 15 * 7 in a canvas 15 pixels wide is x = 0, y = 7: the middle of the left edge.
  EXPECT_EQ(Rgb(clBtnHighlight), alone[size_t(15 * 7)]);  // the standard two-pixel bevel
}

TEST_F(PainterKinds, UltraFlatMetricsAndDrawing) {
  // The cast is not checked at run time. It relies on lfsUltraFlat being registered with this
  // class; the assertion below only rules out null.
  auto* p = static_cast<TcxUltraFlatLookAndFeelPainter*>(Painter(lfsUltraFlat));
  ASSERT_TRUE(p);
  struct {
    Integer Count, Index;
    // Not a rectangle but four border widths: left, top, right, bottom. In a group of three, the
    // first button has 2 on the left, the last has 2 on the right, and inner sides have 1.
    TRect Want;
  } groups[] = {{1, 0, {2, 2, 1, 2}}, {3, 0, {2, 2, 1, 2}}, {3, 1, {1, 2, 1, 2}}, {3, 2, {1, 2, 2, 2}}};
  for (const auto& g : groups) EXPECT_EQ(g.Want, p->ButtonGroupBorderSizes(g.Count, g.Index)) << g.Index;
  // A 6 by 6 rect comes back unchanged. Taking 3 pixels off each side would leave it empty.
  EXPECT_EQ((TRect{0, 0, 6, 6}), p->ButtonFocusRect(nullptr, TRect{0, 0, 6, 6}));
  // One pixel wider and two higher, the inset of 3 applies: left and top become 3, right 7 - 3 =
  // 4, bottom 8 - 3 = 5.
  EXPECT_EQ((TRect{3, 3, 4, 5}), p->ButtonFocusRect(nullptr, TRect{0, 0, 7, 8}));
  // A disabled symbol has the normal state's shape; the next check shows that its colour is what
  // sets it apart.
  EXPECT_EQ(cxbsNormal, p->ButtonSymbolState(cxbsDisabled));
  EXPECT_EQ(clBtnShadow, p->ButtonSymbolColor(cxbsDisabled, clDefault));
  EXPECT_EQ(clHighlightText, p->ButtonSymbolColor(cxbsPressed, clDefault));

  // No borders asked: the right and bottom lines are still there.
  EXPECT_EQ(Rows({"...#", "...#", "####"}), TDrawn(4, 3, [&](TcxCanvas* cv) {
                                              p->DrawHeaderBorder(cv, TRect{0, 0, 4, 3}, {}, {});
                                            }).Surface.Map({{kStandardBack, '.'}, {Rgb(clBtnText), '#'}}));

  // A hot line button: light highlight face inside a highlight border.
  TDrawn hot(16, 16, [&](TcxCanvas* cv) { p->DrawScrollBarPart(cv, false, TRect{0, 0, 16, 16}, sbpLineUp, cxbsHot); });
  // Pixel (0, 8) is on the left border halfway down. Pixel (2, 2) is on the face, near the corner
  // and away from the arrow.
  EXPECT_EQ(Rgb(clHighlight), Px(hot.Surface, 0, 8));
  EXPECT_EQ(Rgb(cxGraphics::GetLightHighlightColor()), Px(hot.Surface, 2, 2));

  // Fixes the input of the preview colour, so it has to come before the drawing. The expected 0xAA
  // is 170, a third of the way from 0x80 (128) to white: 128 + 127 / 3, rounded down.
  SetSysColor(COLOR_BTNSHADOW, 0x808080);
  TDrawn preview(4, 4, [&](TcxCanvas* cv) { p->DrawPrintPreviewBackground(cv, TRect{0, 0, 4, 4}); });
  EXPECT_EQ(0xAAAAAAu, Px(preview.Surface, 1, 1));

  for (bool enabled : {true, false}) {
    TDrawn frame(6, 6, [&](TcxCanvas* cv) {
      p->DrawGroupBoxFrame(cv, TRect{0, 0, 6, 6}, enabled, cxgpTop, cxBordersAll);
      // Runs over the full rect in black after the frame. Border pixels keep their colour only if
      // DrawGroupBoxFrame took them out of the clip region.
      cv->FillRect(TRect{0, 0, 6, 6}, clBlack);  // the frame left the clip region
    });
    EXPECT_EQ(Rgb(enabled ? clHighlight : clBtnShadow), Px(frame.Surface, 0, 3)) << enabled;
    // Prints the picture for a reader of the test log; nothing is asserted on it.
    std::cout << frame.Surface.Map({{0, '#'}, {kStandardBack, '.'}, {0xFFFFFF, 'w'}}) << std::endl;
  }
}

TEST_F(PainterKinds, Office11HeadersColoursAndFallbacks) {
  auto* p = static_cast<TcxOffice11LookAndFeelPainter*>(Painter(lfsOffice11));
  ASSERT_TRUE(p);
  // Worked out from the scheme as it stands now: an even mix of the two gradient colours. Later
  // checks in this test reuse it for the plain part of cells and captions.
  const TColor top = zqOffice11::BlendColors(zqOffice11::SchemeGradientColor1, zqOffice11::SchemeGradientColor2, 50);
  EXPECT_EQ(top, p->DefaultHeaderColor());
  // The borders stay complete even with neighbours on the left and top.
  EXPECT_EQ(cxBordersAll, p->HeaderBorders({nLeft, nTop}));

  // A normal cell: plain to Bottom - 3, then four gradient rows; a hot one:
  // plain gradient colour 1, and a three-row underline one pixel onto the
  // left and bottom borders.
  TDrawn normal(12, 14, [&](TcxCanvas* cv) {
    // The cell lies one pixel inside the canvas on all sides, so anything drawn past its edges can
    // be seen.
    p->DrawTextCell(cv, TRect{1, 1, 11, 13}, TRect{1, 1, 11, 13}, cxbsNormal, taLeftJustify, vaTop, false, false, u"",
                    nullptr, clDefault, clDefault, TcxDrawBackgroundEvent(), false);
  });
  EXPECT_EQ(Rgb(top), Px(normal.Surface, 5, 1));
  // Row 9 is just above Bottom - 3 = 10 and still plain, while row 12 is the last row of the cell
  // and the end of the gradient.
  EXPECT_EQ(Rgb(top), Px(normal.Surface, 5, 9));
  EXPECT_TRUE(Near(Rgb(zqOffice11::SchemeGradientColor2), Px(normal.Surface, 5, 12)));
  EXPECT_EQ(kStandardBack, Px(normal.Surface, 0, 12));
  EXPECT_EQ(kStandardBack, Px(normal.Surface, 5, 13));
  TDrawn hot(12, 14, [&](TcxCanvas* cv) {
    p->DrawTextCell(cv, TRect{1, 1, 11, 13}, TRect{1, 1, 11, 13}, cxbsHot, taLeftJustify, vaTop, false, false, u"",
                    nullptr, clDefault, clDefault, TcxDrawBackgroundEvent(), false);
  });
  EXPECT_EQ(Rgb(zqOffice11::SchemeGradientColor1), Px(hot.Surface, 5, 9));
  // The underline covers rows 11 to 13. Column 0 is one left of the cell and row 13 one below it,
  // so both pixels lie outside the rect that was passed in.
  EXPECT_EQ(Rgb(zqOffice11::SchemeHotColor1), Px(hot.Surface, 0, 11));
  EXPECT_EQ(Rgb(zqOffice11::SchemeHotColor2), Px(hot.Surface, 5, 13));
  // Column 11 is just right of the cell: the underline spills to the left and downwards, but not
  // to the right.
  EXPECT_EQ(kStandardBack, Px(hot.Surface, 11, 12));

  // Record captions: plain at the top, with the bottom gradient elsewhere.
  for (TcxGroupBoxCaptionPosition pos : {cxgpTop, cxgpLeft}) {
    TDrawn d(10, 10, [&](TcxCanvas* cv) { p->LayoutViewDrawRecordCaption(cv, TRect{0, 0, 10, 10}, pos, cxbsNormal); });
    // The same pixel near the bottom tells the two layouts apart: plain for a caption at the top,
    // the end of the gradient for one at the left.
    if (pos == cxgpTop)
      EXPECT_EQ(Rgb(top), Px(d.Surface, 5, 8));
    else
      EXPECT_TRUE(Near(Rgb(zqOffice11::SchemeGradientColor2), Px(d.Surface, 5, 8)));
  }

  // With the colour scheme in force at this point, a pressed symbol ignores the colour passed in
  // (clRed).
  EXPECT_EQ(clHighlightText, p->ButtonSymbolColor(cxbsPressed, clRed));
  {
    // The fake theme lives until the end of this block, and the scheme must be refreshed while it
    // exists to pick up the Luna colours.
    TUxThemeFake fake(true, u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", u"NormalColor");
    zqOffice11::RefreshColorScheme();
    ASSERT_TRUE(zqOffice11::UsesVisualStyleColorScheme());
    EXPECT_EQ(zqOffice11::SchemeTextColor, p->ButtonSymbolColor(cxbsPressed, clRed));
  }
  // The fake is gone by now, so this second refresh moves the global scheme off the Luna colours
  // before the remaining checks.
  zqOffice11::RefreshColorScheme();

  // The expand button's top-left corner blends with the white under it.
  TTestCanvas white(11, 11);
  {
    // Wraps the DC by hand because TDrawn would put green under the button, and this check needs
    // the white canvas for the corner blend.
    TCanvas c;
    c.SetHandle(white.DC);
    TcxCanvas cx(&c);
    p->DrawExpandButton(&cx, TRect{0, 0, 11, 11}, false, clDefault);
    c.SetHandle(nullptr);
  }
  EXPECT_TRUE(
      Near(Rgb(zqOffice11::BlendColors(zqOffice11::ExpandButtonLightCornerColor, clWhite, 25)), Px(white, 0, 0)));

  // The header never asks the background handler; the month header does.
  int asked = 0;
  // Counts the call and then returns true through the comma operator, which tells the painter that
  // the background has been handled.
  const TcxDrawBackgroundEvent handler([&](TcxCanvas*, const TRect&) { return ++asked, true; });
  // The drawing itself is thrown away; what matters is the count kept by the handler.
  TDrawn(20, 12, [&](TcxCanvas* cv) {
    p->DrawHeader(cv, TRect{0, 0, 20, 12}, TRect{0, 0, 20, 12}, {}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop,
                  false, false, u"", nullptr, clDefault, clDefault, handler, false, false);
  });
  EXPECT_EQ(0, asked);
  TcxViewParams params;
  params.Color = clWindow;
  TDrawn(20, 12, [&](TcxCanvas* cv) {
    p->DrawMonthHeader(cv, TRect{0, 0, 20, 12}, u"", {}, params, haNone, 0, handler);
  });
  EXPECT_EQ(1, asked);

  // Without a native painter the scroll bar is the ultra-flat one.
  ASSERT_TRUE(cxLookAndFeelPainters::PaintersManager()->Unregister(u"Native"));
  for (TcxScrollBarPart part : {sbpLineUp, sbpThumbnail, sbpPageDown})
    for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed}) {
      // Takes the painter as a parameter, so that both sides of the comparison go through
      // identical drawing code.
      auto draw = [&](TcxCustomLookAndFeelPainter* APainter) {
        return TDrawn(16, 16,
                      [&](TcxCanvas* cv) {
                        APainter->DrawScrollBarPart(cv, false, TRect{0, 0, 16, 16}, part, state);
                      })
            .Pixels();
      };
      EXPECT_EQ(draw(Painter(lfsUltraFlat)), draw(p)) << part << " " << state;
    }
}

// Follows a look-and-feel object without settings of its own: it resolves a painter at once,
// changes its painter along with the root, and reports the change.
TEST_F(PainterKinds, RootResolvesARealPainter) {
  // Registration has to come before InitializeUnits, which then runs what was registered; the root
  // is asked for after that.
  cxLookAndFeels::RegisterUnit();
  InitializeUnits();
  TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel();
  ASSERT_TRUE(root);
  // Nothing but a change handler is ever set on this object, so a change of its painter can only
  // come from the root.
  TcxLookAndFeel own;
  ASSERT_TRUE(own.Painter());
  EXPECT_EQ(u"UltraFlat", own.Painter()->LookAndFeelName());
  int changes = 0;
  // Installed before the root is altered, or the notification would be missed.
  own.SetOnChanged([&](TcxLookAndFeel*, TcxLookAndFeelValues) { ++changes; });
  root->SetKind(lfOffice11);
  root->SetNativeStyle(false);
  EXPECT_EQ(u"Office11", root->Painter()->LookAndFeelName());
  EXPECT_EQ(u"Office11", own.Painter()->LookAndFeelName());
  // Asks for at least one notification, not an exact number, since two root settings are changed
  // above.
  EXPECT_GT(changes, 0);
}

// Distinct system colours, so that each pixel tells which colour it got.
void DistinctClassicColours() {
  // Each index is paired by position with a value in the colours array, and both must have the 8
  // entries passed to SetSysColors. Button highlight and window differ slightly (0xFFFFFF and
  // 0xF0F0FA), so a mix-up of the two shows.
  const int indexes[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW,
                         COLOR_3DLIGHT, COLOR_WINDOW,    COLOR_BTNTEXT,      COLOR_HIGHLIGHT};
  const COLORREF colors[] = {0xC0C0C0, 0x808080, 0xFFFFFF, 0x202020, 0xE0E0E0, 0xF0F0FA, 0x000040, 0xC06000};
  SetSysColors(8, indexes, colors);
}

// One drawing on its own canvas of W by H, with the pixels to look at afterwards. Draw may call
// several painter methods side by side; coordinates in Pixels count from the canvas corner.
struct TPixelCase {
  const char* Name;
  TcxLookAndFeelStyle Style;
  int W, H;
  std::function<void(TcxCustomLookAndFeelPainter*, TcxCanvas*)> Draw;
  std::vector<std::tuple<int, int, TColor>> Pixels;  // clNone: the background stays
};

// Draws each case once and then checks its listed pixels. Colours are resolved here and not when
// the table is built, so the system colours must stay the same until this returns.
void CheckPixelCases(const std::vector<TPixelCase>& ACases) {
  for (const TPixelCase& c : ACases) {
    TcxCustomLookAndFeelPainter* p = Painter(c.Style);
    TDrawn d(c.W, c.H, [&](TcxCanvas* cv) { c.Draw(p, cv); });
    // clNone is a marker and not a colour, so it is tested before Rgb gets to see it.
    for (const auto& [x, y, color] : c.Pixels)
      EXPECT_EQ(color == clNone ? kStandardBack : Rgb(color), Px(d.Surface, x, y)) << c.Name << " at " << x << "," << y;
  }
}

// Compares the standard and flat painters' edges. Standard ones are mostly two pixels deep, flat
// ones mostly one, and swapping light and dark sides turns raised into sunken.
TEST_F(PainterKinds, ClassicEdgesFramesAndSplittersByThePixel) {
  DistinctClassicColours();
  TcxViewParams window;
  window.Color = clWindow;
  // Fills all after drawing: only what left the clip region keeps its colour.
  auto thenFill = [](TcxCanvas* cv) { cv->FillRect(TRect{0, 0, 40, 40}, clRed); };
  // Some of the lambdas hold references to window and thenFill, so the table must be used while
  // these locals exist.
  const std::vector<TPixelCase> cases = {
      {"standard expand button",
       lfsStandard,
       14,
       12,
       [&](auto p, auto cv) {
         // False gives a plus: (5, 5) is on both bars and (5, 3) only on the upright one. The
         // canvas is two columns wider than the button, and red at (12, 5) proves that the later
         // fill did run.
         p->DrawExpandButton(cv, TRect{0, 0, 12, 12}, false, clYellow);
         thenFill(cv);
       },
       {{0, 2, clBtnHighlight},
        {2, 0, clBtnHighlight},
        {11, 2, cl3DDkShadow},
        {2, 11, cl3DDkShadow},
        {10, 2, clBtnShadow},
        {2, 10, clBtnShadow},
        {1, 1, clYellow},
        {9, 9, clYellow},
        {5, 5, clBtnText},
        {5, 3, clBtnText},
        {12, 5, clRed}}},
      {"standard expand button in the face colour",
       lfsStandard,
       12,
       12,
       [](auto p, auto cv) {
         // True leaves out the upright bar, so (5, 3) shows the face. clDefault is replaced by
         // clBtnFace.
         p->DrawExpandButton(cv, TRect{0, 0, 12, 12}, true, clDefault);
       },
       {{2, 2, clBtnFace}, {5, 5, clBtnText}, {5, 3, clBtnFace}}},
      {"flat expand button",
       lfsFlat,
       11,
       11,
       [](auto p, auto cv) {
         p->DrawExpandButton(cv, TRect{0, 0, 11, 11}, false, clYellow);
       },
       {{0, 2, clBtnHighlight}, {10, 2, clBtnShadow}, {5, 5, clBtnText}, {5, 3, clBtnText}}},
      {"standard check border",
       lfsStandard,
       6,
       6,
       [](auto p, auto cv) {
         // Only the edges are painted: (2, 3) keeps the background.
         p->DrawCheckBorder(cv, TRect{0, 0, 6, 6}, cxbsNormal);
       },
       {{0, 3, cl3DDkShadow}, {5, 3, cl3DLight}, {1, 3, clBtnShadow}, {4, 3, clBtnHighlight}, {2, 3, clNone}}},
      {"flat check border",
       lfsFlat,
       6,
       6,
       [](auto p, auto cv) {
         // The flat inner ring is filled with the face colour, unlike the flat border further
         // down, which leaves that column alone.
         p->DrawCheckBorder(cv, TRect{0, 0, 6, 6}, cxbsPressed);
       },
       {{0, 3, clBtnShadow}, {5, 3, clBtnHighlight}, {1, 3, clBtnFace}, {4, 3, clBtnFace}, {2, 3, clNone}}},
      {"standard border",
       lfsStandard,
       6,
       6,
       [](auto p, auto cv) {
         // Uses the same colours on the left as the check border, but in the other order: shadow
         // outside and dark shadow inside.
         p->DrawBorder(cv, TRect{0, 0, 6, 6});
       },
       {{0, 3, clBtnShadow}, {5, 3, clBtnHighlight}, {1, 3, cl3DDkShadow}, {4, 3, cl3DLight}, {2, 3, clNone}}},
      {"flat border",
       lfsFlat,
       6,
       6,
       [](auto p, auto cv) {
         p->DrawBorder(cv, TRect{0, 0, 6, 6});
       },
       {{0, 3, clBtnShadow}, {5, 3, clBtnHighlight}, {1, 3, clNone}}},
      {"footer border and cell",
       lfsFlat,
       12,
       6,
       [](auto p, auto cv) {
         // Two adjoining rects show the contrast: the footer is raised (light left, dark right)
         // and its cell sunken (the reverse).
         p->DrawFooterBorder(cv, TRect{0, 0, 6, 6});
         p->DrawFooterCellBorder(cv, TRect{6, 0, 12, 6});
       },
       {{0, 3, clBtnHighlight}, {5, 3, clBtnShadow}, {6, 3, clBtnShadow}, {11, 3, clBtnHighlight}}},
      {"standard etched group box",
       lfsStandard,
       8,
       8,
       [&](auto p, auto cv) {
         // An etched line is two frames one pixel apart: shadow at 0 and 6, highlight at 1 and 7.
         // Red in the middle shows that the interior stays in the clip region.
         p->DrawGroupBoxFrame(cv, TRect{0, 0, 8, 8}, true, cxgpTop, cxBordersAll);
         thenFill(cv);
       },
       {{0, 3, clBtnShadow},
        {1, 3, clBtnHighlight},
        {6, 3, clBtnShadow},
        {7, 3, clBtnHighlight},
        {3, 0, clBtnShadow},
        {3, 1, clBtnHighlight},
        {3, 6, clBtnShadow},
        {3, 7, clBtnHighlight},
        {6, 1, clBtnShadow},
        {1, 6, clBtnShadow},
        {3, 3, clRed}}},
      {"flat group box",
       lfsFlat,
       8,
       8,
       [&](auto p, auto cv) {
         // Only left and right are asked for, so the top row is free for the fill. Here shadow is
         // outermost on both sides, while the standard box has highlight outermost on the right.
         p->DrawGroupBoxFrame(cv, TRect{0, 0, 8, 8}, false, cxgpTop, {bLeft, bRight});
         thenFill(cv);
       },
       {{0, 3, clBtnShadow}, {1, 3, clBtnHighlight}, {7, 3, clBtnShadow}, {6, 3, clBtnHighlight}, {3, 0, clRed}}},
      {"standard horizontal splitter",
       lfsStandard,
       10,
       10,
       [&](auto p, auto cv) {
         // The splitter takes rows 2 to 7. Two edge rows at the top and two at the bottom leave
         // rows 4 and 5 for the window colour at the ends; rows 1 and 8 must stay untouched.
         p->DrawSchedulerSplitterBorder(cv, TRect{0, 2, 10, 8}, window, true);
       },
       {{5, 1, clNone},
        {5, 2, clBtnFace},
        {5, 7, cl3DDkShadow},
        {5, 3, clBtnHighlight},
        {5, 6, clBtnShadow},
        {0, 4, clWindow},
        {9, 5, clWindow},
        {5, 8, clNone}}},
      {"flat vertical splitter",
       lfsFlat,
       10,
       10,
       [&](auto p, auto cv) {
         // Upright, with single lines at columns 2 and 7, and the window colour in the first and
         // last rows between them.
         p->DrawSchedulerSplitterBorder(cv, TRect{2, 0, 8, 10}, window, false);
       },
       {{1, 5, clNone}, {2, 5, clBtnHighlight}, {7, 5, clBtnShadow}, {3, 0, clWindow}, {6, 9, clWindow}}},
      {"standard track and thumb",
       lfsStandard,
       12,
       6,
       [](auto p, auto cv) {
         // The track is sunken and the thumb raised, so the same four colours appear in mirrored
         // order.
         p->DrawTrackBarTrackBounds(cv, TRect{0, 0, 6, 6});
         p->DrawTrackBarThumbBorderBoth(cv, TRect{6, 0, 12, 6});
       },
       {{0, 3, clBtnShadow},
        {5, 3, clBtnHighlight},
        {1, 3, cl3DDkShadow},
        {4, 3, cl3DLight},
        {6, 3, clBtnHighlight},
        {11, 3, cl3DDkShadow},
        {7, 3, cl3DLight},
        {10, 3, clBtnShadow}}},
      {"flat track and thumb",
       lfsFlat,
       12,
       6,
       [](auto p, auto cv) {
         // The track's inner ring is filled with the face colour, but the thumb leaves column 7 as
         // it was.
         p->DrawTrackBarTrackBounds(cv, TRect{0, 0, 6, 6});
         p->DrawTrackBarThumbBorderBoth(cv, TRect{6, 0, 12, 6});
       },
       {{0, 3, clBtnShadow},
        {1, 3, clBtnFace},
        {4, 3, clBtnFace},
        {6, 3, clBtnHighlight},
        {11, 3, clBtnShadow},
        {7, 3, clNone}}},
      {"standard section borders on two sides",
       lfsStandard,
       12,
       6,
       [](auto p, auto cv) {
         // Without top and bottom borders the top row stays clear. Pressed replaces the two-pixel
         // bevel with a single shadow line on both sides.
         p->DrawHeaderControlSectionBorder(cv, TRect{0, 0, 6, 6}, {bLeft, bRight}, cxbsNormal);
         p->DrawHeaderControlSectionBorder(cv, TRect{6, 0, 12, 6}, {bLeft, bRight}, cxbsPressed);
       },
       {{0, 3, clBtnHighlight},
        {5, 3, cl3DDkShadow},
        {1, 3, cl3DLight},
        {4, 3, clBtnShadow},
        {3, 0, clNone},
        {6, 3, clBtnShadow},
        {11, 3, clBtnShadow},
        {7, 3, clNone}}},
      {"flat section borders",
       lfsFlat,
       12,
       6,
       [](auto p, auto cv) {
         // Pressing swaps the light and dark sides; the hot state looks raised.
         p->DrawHeaderControlSectionBorder(cv, TRect{0, 0, 6, 6}, cxBordersAll, cxbsHot);
         p->DrawHeaderControlSectionBorder(cv, TRect{6, 0, 12, 6}, cxBordersAll, cxbsPressed);
       },
       {{0, 3, clBtnHighlight}, {5, 3, clBtnShadow}, {6, 3, clBtnShadow}, {11, 3, clBtnHighlight}, {1, 3, clNone}}},
      {"standard thumb and pressed line button",
       lfsStandard,
       20,
       10,
       [](auto p, auto cv) {
         // A pressed thumb keeps its raised edge, whereas a pressed line button gets a plain
         // shadow frame one pixel wide.
         p->DrawScrollBarPart(cv, false, TRect{0, 0, 10, 10}, sbpThumbnail, cxbsPressed);
         p->DrawScrollBarPart(cv, false, TRect{10, 0, 20, 10}, sbpLineDown, cxbsPressed);
       },
       {{0, 5, clBtnFace},
        {9, 5, cl3DDkShadow},
        {1, 5, clBtnHighlight},
        {8, 5, clBtnShadow},
        {2, 5, clBtnFace},
        {10, 5, clBtnShadow},
        {19, 5, clBtnShadow},
        {11, 5, clBtnFace},
        {18, 5, clBtnFace}}},
  };
  CheckPixelCases(cases);

  // The flat date header gives its bottom row away; the splitter turns darker when highlighted.
  TRect header{0, 0, 6, 5};
  // The painter changes header through its reference parameter: Bottom goes from 5 to 4. The
  // drawing is not looked at.
  TDrawn(6, 5, [&](TcxCanvas* cv) { Painter(lfsFlat)->DrawDateNavigatorDateHeader(cv, header); });
  EXPECT_EQ((TRect{0, 0, 6, 4}), header);
  EXPECT_EQ(cl3DDkShadow, Painter(lfsFlat)->GetSplitterOuterColor(true));
  EXPECT_EQ(clBtnShadow, Painter(lfsFlat)->GetSplitterOuterColor(false));
}

TEST_F(PainterKinds, UltraFlatGroupButtonsTabsAndFacesByThePixel) {
  DistinctClassicColours();
  // Must be read after the system colours are set, as the highlight they define is what this light
  // shade is expected to follow.
  const TColor light = cxGraphics::GetLightHighlightColor();
  TcxViewParams window;
  window.Color = clWindow;
  const std::vector<TPixelCase> cases = {
      {"hot middle button of three",
       lfsUltraFlat,
       8,
       6,
       [](auto p, auto cv) {
         // The hot middle button has highlight lines at the left and right, but its face reaches
         // the top and bottom rows, which are the group's edges.
         p->DrawButtonInGroup(cv, TRect{0, 0, 8, 6}, cxbsHot, 3, 1, clYellow);
       },
       {{0, 3, clHighlight}, {7, 3, clHighlight}, {1, 3, light}, {3, 0, light}, {6, 5, light}}},
      {"normal first button of three",
       lfsUltraFlat,
       8,
       6,
       [](auto p, auto cv) {
         // In the normal state the passed yellow is used for the lines. The first button starts
         // them at column 1 and leaves column 0 to the group.
         p->DrawButtonInGroup(cv, TRect{0, 0, 8, 6}, cxbsNormal, 3, 0, clYellow);
       },
       {{0, 3, clNone}, {1, 3, clYellow}, {7, 3, clYellow}, {3, 0, clYellow}, {3, 5, clYellow}, {2, 2, clBtnFace}}},
      {"hot single button",
       lfsUltraFlat,
       8,
       6,
       [](auto p, auto cv) {
         // A lone button leaves the outer columns 0 and 7 alone, and its light face fills the
         // space between them.
         p->DrawButtonInGroup(cv, TRect{0, 0, 8, 6}, cxbsHot, 1, 0, clYellow);
       },
       {{0, 3, clNone}, {7, 3, clNone}, {1, 3, light}, {6, 3, light}}},
      {"tab sides",
       lfsUltraFlat,
       12,
       6,
       [](auto p, auto cv) {
         // The right side stops one row short of the bottom, so (0, 5) stays clear, while the left
         // side goes down to row 5 and uses the shadow colour.
         p->DrawTabBorder(cv, TRect{0, 0, 1, 6}, bRight, cxBordersAll, false);
         p->DrawTabBorder(cv, TRect{2, 0, 3, 6}, bLeft, cxBordersAll, false);
         p->DrawTabBorder(cv, TRect{4, 5, 10, 6}, bBottom, cxBordersAll, true);
       },
       {{0, 4, clBtnText}, {0, 5, clNone}, {2, 5, clBtnShadow}, {9, 5, clBtnText}}},
      {"normal filter button",
       lfsUltraFlat,
       16,
       16,
       [](auto p, auto cv) {
         p->DrawFilterDropDownButton(cv, TRect{0, 0, 16, 16}, cxbsNormal, false);
       },
       {{0, 8, clBtnShadow}, {15, 8, clBtnShadow}, {1, 1, clBtnFace}}},
      {"navigation faces",
       lfsUltraFlat,
       20,
       8,
       [](auto p, auto cv) {
         // Each face is open on one side: the first at the left, where (0, 4) shows the face, and
         // the second at the right, at (19, 4). The hot frame is drawn in shadow instead of text
         // colour.
         p->PaintSchedulerNavigationButtonFace(cv, TRect{0, 0, 10, 8}, cxbsNormal, false, TRect{3, 2, 6, 6});
         p->PaintSchedulerNavigationButtonFace(cv, TRect{10, 0, 20, 8}, cxbsHot, true, TRect{13, 2, 16, 6});
       },
       {{0, 7, clBtnText}, {0, 4, clBtnFace}, {9, 4, clBtnText}, {10, 4, clBtnShadow}, {19, 4, clBtnFace}}},
      {"splitter",
       lfsUltraFlat,
       10,
       6,
       [&](auto p, auto cv) {
         p->DrawSchedulerSplitterBorder(cv, TRect{0, 0, 10, 6}, window, true);
       },
       {{5, 0, clBtnShadow}, {5, 5, clBtnShadow}, {0, 2, clWindow}}},
      {"expand button and check border",
       lfsUltraFlat,
       20,
       11,
       [](auto p, auto cv) {
         // A minus on the passed yellow: the centre is dark but (5, 3) is not. The check border
         // next to it is one dark ring and one window-coloured ring, with nothing inside.
         p->DrawExpandButton(cv, TRect{0, 0, 11, 11}, true, clYellow);
         p->DrawCheckBorder(cv, TRect{12, 0, 18, 6}, cxbsNormal);
       },
       {{0, 2, clBtnShadow},
        {1, 1, clYellow},
        {5, 5, clBtnText},
        {5, 3, clYellow},
        {12, 3, clBtnText},
        {13, 3, clWindow},
        {14, 3, clNone}}},
  };
  CheckPixelCases(cases);
  TcxCustomLookAndFeelPainter* p = Painter(lfsUltraFlat);
  // The argument selects horizontal, and the upright size is the same pair swapped.
  EXPECT_EQ((TSize{17, 1}), p->GetSplitterSize(true));
  EXPECT_EQ((TSize{1, 17}), p->GetSplitterSize(false));
  EXPECT_EQ(clHighlight, p->GetSplitterOuterColor(true));
  const std::pair<TcxButtonState, TColor> bodies[] = {{cxbsDefault, clBtnFace},
                                                      {cxbsNormal, clWindow},
                                                      {cxbsHot, light},
                                                      {cxbsPressed, cxGraphics::GetMediumHighlightColor()},
                                                      {cxbsDisabled, clBtnFace}};
  for (const auto& [state, color] : bodies) EXPECT_EQ(color, p->RadioButtonBodyColor(state)) << state;
}

// Draws the header border as a character picture with and without neighbours, including the
// blended pixels where two edges meet.
TEST_F(PainterKinds, Office11HeaderBorderJoinsNeighbours) {
  auto* p = static_cast<TcxOffice11LookAndFeelPainter*>(Painter(lfsOffice11));
  // Scheme colours far apart, so that each blend is a colour of its own.
  zqOffice11::SchemeGradientColor1 = 0xF0C080;
  // These scheme colours are globals shared by other tests, which is why the test ends by
  // refreshing the scheme.
  zqOffice11::SchemeGradientColor2 = 0x906020;
  zqOffice11::SchemeSeparatorDarkColor = 0x402000;
  zqOffice11::SchemeSeparatorLightColor = 0xFFFFF0;
  // Derived from the scheme, so they are read after the assignments above.
  const TColor T = p->HeaderTopColor(), S = p->HeaderShadowColor(), D = p->HeaderDarkEdgeColor(),
               L = p->HeaderLightEdgeColor();
  const std::map<COLORREF, char> legend{{kStandardBack, '.'},
                                        {Rgb(T), 'T'},
                                        {Rgb(S), 'S'},
                                        {Rgb(D), 'D'},
                                        {Rgb(L), 'L'},
                                        {Rgb(zqOffice11::BlendColors(T, S, 25)), 'a'},
                                        {Rgb(zqOffice11::BlendColors(T, D, 50)), 'b'},
                                        {Rgb(zqOffice11::BlendColors(S, D, 50)), 'c'}};
  // A map drops repeated keys, so a size of 8 proves that all eight colours differ. If two were
  // equal, one letter would stand for both and the pictures could pass wrongly.
  ASSERT_EQ(8u, legend.size());
  auto draw = [&](TcxNeighbors ANeighbors, TcxBorders ABorders) {
    return TDrawn(4, 8,
                  [&](TcxCanvas* cv) {
                    p->DrawHeaderBorder(cv, TRect{0, 0, 4, 8}, ANeighbors, ABorders);
                  })
        .Surface.Map(legend);
  };
  // Standing alone, the edges run the full height. The right corners are mixes: b is top with dark
  // edge, c is shadow with dark edge.
  EXPECT_EQ(Rows({"TTTb", "L..D", "L..D", "L..D", "L..D", "L..D", "S..c", "DDDD"}), draw({}, cxBordersAll));
  // Between neighbours the side lines shrink to rows 2 to 4, and row 5 blends a quarter step
  // between top and shadow colour, so adjoining headers read as one band.
  EXPECT_EQ(Rows({"TTTT", "T..T", "L..D", "L..D", "L..D", "a..a", "S..S", "DDDD"}),
            draw({nLeft, nRight}, cxBordersAll));
  // Without borders nothing is painted, whatever the neighbours are.
  EXPECT_EQ(Rows({"....", "....", "....", "....", "....", "....", "....", "...."}), draw({nLeft, nRight}, {}));
  zqOffice11::RefreshColorScheme();
}

// The two-tone separator and the scheduler's navigation buttons, framed on
// every side but the one that meets the time grid.
TEST_F(PainterKinds, Office11SeparatorAndNavigationButtonFaces) {
  auto* p = static_cast<TcxOffice11LookAndFeelPainter*>(Painter(lfsOffice11));
  zqOffice11::SchemeSeparatorDarkColor = 0x402000;
  zqOffice11::SchemeSeparatorLightColor = 0xFFFFF0;
  zqOffice11::SchemeSchedulerBorderColor = 0x0000C0;
  zqOffice11::SchemeFaceColor = 0x80C0C0;
  zqOffice11::SchemeHotColor1 = 0x00C000;
  const std::map<COLORREF, char> legend{{kStandardBack, '.'},
                                        {Rgb(zqOffice11::SchemeSeparatorDarkColor), 'D'},
                                        {Rgb(zqOffice11::SchemeSeparatorLightColor), 'L'},
                                        {Rgb(zqOffice11::SchemeSchedulerBorderColor), 'B'},
                                        {Rgb(zqOffice11::SchemeFaceColor), 'f'},
                                        {Rgb(zqOffice11::SchemeHotColor1), 'h'}};
  // Asks the painter where the strip goes, so the expected picture below follows its centring and
  // checks just the two tones.
  const TRect strip = p->CenteredStripRect(TRect{0, 0, 6, 4}, 2, true);
  const std::string dark = TDrawn(6, 4, [&](TcxCanvas* cv) {
                             p->DrawSeparator(cv, TRect{0, 0, 6, 4}, true);
                           }).Surface.Map(legend);
  // The dark strip, one pixel narrower and shorter than the centred one, and
  // the light one a pixel down and right of it.
  std::vector<std::string> want(4, "......");
  // A strip over rows 0 to 3 would give dark rows 0 to 2 here and light rows 1 to 3 in the next
  // loop. The strip has to lie inside the 6 by 4 picture, as it indexes want directly.
  for (int y = strip.Top; y < strip.Bottom - 1; ++y) want[y][strip.Left] = 'D';
  for (int y = strip.Top + 1; y < strip.Bottom; ++y) want[y][strip.Left + 1] = 'L';
  std::string joined;
  // Ends each row with a newline to match the text that Map returns.
  for (const std::string& row : want) joined += row + "\n";
  EXPECT_EQ(joined, dark);

  // The last rect is empty, so the expected pictures hold just frame and face.
  auto face = [&](TcxButtonState AState, bool ANext) {
    return TDrawn(6, 4,
                  [&](TcxCanvas* cv) {
                    p->PaintSchedulerNavigationButtonFace(cv, TRect{0, 0, 6, 4}, AState, ANext, TRect{0, 0, 0, 0});
                  })
        .Surface.Map(legend);
  };
  // With false the left side is open, with true the right one. The frame colour stays the same
  // when hot and only the face changes.
  EXPECT_EQ(Rows({"BBBBBB", "fffffB", "fffffB", "BBBBBB"}), face(cxbsNormal, false));
  EXPECT_EQ(Rows({"BBBBBB", "Bhhhhh", "Bhhhhh", "BBBBBB"}), face(cxbsHot, true));
  zqOffice11::RefreshColorScheme();
}

// One strip per painter of buttons, headers, check boxes and scroll parts.
TEST_F(PainterKinds, StripsForReview) {
  const TcxLookAndFeelStyle styles[] = {lfsStandard, lfsFlat, lfsUltraFlat, lfsOffice11};
  // Four rows of 26 pixels and a margin of 2 at the top give a height of 106.
  TCanvasFixtureLite f(400, 4 * 26 + 2);
  // The face colour is the ground against which ink counts, so it must be laid down before any
  // part is drawn.
  f.Cx.FillRect(TRect{0, 0, 400, 106}, clBtnFace);
  const COLORREF face = ColorToRGB(clBtnFace);
  // The pixels of a part, and how many of them differ from the face.
  auto pixels = [&](TRect r) {
    std::vector<COLORREF> v;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) v.push_back(Px(f.Surface, x, y));
    return v;
  };
  // Counts pixels that differ from the ground. The limits used below are low on purpose: they show
  // that something was drawn, not that it is right.
  auto ink = [&](TRect r) {
    int n = 0;
    for (COLORREF c : pixels(r)) n += c != face;
    return n;
  };
  std::vector<std::vector<COLORREF>> rows;
  for (int row = 0; row < 4; ++row) {
    TcxCustomLookAndFeelPainter* p = Painter(styles[row]);
    const int y = 2 + row * 26;
    // The fixed coordinates in the checks below come from this running x: buttons start at 2, 38,
    // 74, 110 and 146, headers at 182, check boxes at 266, the radio button at 298 and scroll
    // parts at 314. Changing a width or step here means changing those too.
    int x = 2;
    for (TcxButtonState s : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
      p->DrawButton(&f.Cx, TRect{x, y, x + 34, y + 22}, u"OK", s, true, clDefault, clDefault, false, false);
      x += 36;
    }
    // The two headers touch at x + 40, so this one has a right neighbour and the next one a left
    // neighbour.
    p->DrawHeader(&f.Cx, TRect{x, y, x + 40, y + 20}, TRect{x + 2, y, x + 38, y + 20}, {nRight}, cxBordersAll,
                  cxbsNormal, taLeftJustify, vaCenter, false, false, u"Name", nullptr, clBtnText,
                  p->DefaultHeaderColor(), TcxDrawBackgroundEvent(), false, false);
    p->DrawHeader(&f.Cx, TRect{x + 40, y, x + 80, y + 20}, TRect{x + 42, y, x + 78, y + 20}, {nLeft}, cxBordersAll,
                  cxbsHot, taLeftJustify, vaCenter, false, false, u"Size", nullptr, clBtnText, p->DefaultHeaderColor(),
                  TcxDrawBackgroundEvent(), false, false);
    x += 84;
    p->DrawCheckButton(&f.Cx, TRect{x, y + 4, x + 13, y + 17}, cxbsNormal, cbsChecked);
    p->DrawCheckButton(&f.Cx, TRect{x + 16, y + 4, x + 29, y + 17}, cxbsDisabled, cbsUnchecked);
    p->DrawRadioButton(&f.Cx, x + 32, y + 4, cxbsNormal, true, false, clDefault, false);
    x += 48;
    // The five parts follow each other without gaps, with widths 17, 13, 20, 10 and 17, as in a
    // real bar 77 pixels long.
    p->DrawScrollBarPart(&f.Cx, true, TRect{x, y + 2, x + 17, y + 19}, sbpLineUp, cxbsNormal);
    p->DrawScrollBarPart(&f.Cx, true, TRect{x + 17, y + 2, x + 30, y + 19}, sbpPageUp, cxbsNormal);
    p->DrawScrollBarPart(&f.Cx, true, TRect{x + 30, y + 2, x + 50, y + 19}, sbpThumbnail, cxbsHot);
    p->DrawScrollBarPart(&f.Cx, true, TRect{x + 50, y + 2, x + 60, y + 19}, sbpPageDown, cxbsPressed);
    p->DrawScrollBarPart(&f.Cx, true, TRect{x + 60, y + 2, x + 77, y + 19}, sbpLineDown, cxbsHot);
    // Each part drew inside its place: buttons with their caption, headers, marks, scroll parts.
    for (int b = 0; b < 5; ++b) EXPECT_GT(ink(TRect{2 + b * 36, y, 36 + b * 36, y + 22}), 20) << row << " button " << b;
    EXPECT_GT(ink(TRect{182, y, 262, y + 20}), 40) << row << " headers";
    EXPECT_GT(ink(TRect{266, y + 4, 279, y + 17}), 10) << row << " check";
    EXPECT_GT(ink(TRect{298, y + 4, 311, y + 17}), 10) << row << " radio";
    EXPECT_GT(ink(TRect{314, y + 2, 331, y + 19}), 10) << row << " line up";
    EXPECT_GT(ink(TRect{344, y + 2, 364, y + 19}), 10) << row << " thumb";
    // Keeps the full row for the comparison between painters. The last one starts at 80 and ends
    // at 106, exactly the canvas height.
    rows.push_back(pixels(TRect{0, y, 400, y + 26}));
  }
  // Every painter draws in its own way (UltraFlat and Office11 share their
  // buttons and differ in the scroll bar).
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(rows[a], rows[b]) << a << " and " << b;
  // Failed EXPECT checks do not stop a test, so the picture is written even when one above has
  // failed, which is when it helps most.
  SavePng(f.Surface, "painters-strip");
}

}  // namespace
