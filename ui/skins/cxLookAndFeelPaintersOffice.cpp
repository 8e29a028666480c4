// The ultra-flat painter and the Office-2003 painter built on it.

#include "platform/WinGdi.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"

// Paints controls in two flat styles, where the second class inherits the first and replaces
// mostly colours and headers. Drawing methods fill first, frame next and put text, arrows or
// glyphs on top, so later steps cover earlier ones. The ultra-flat class draws with system colours
// obtained through small getters, and the Office class supplies its own getters based on the
// zqOffice11 scheme, so shared shapes can serve both. For scroll bars, scheduler navigator buttons
// and group boxes the Office class first looks for the native painter and falls back to the
// inherited drawing when it gets null. Neither class keeps state here between calls.
QV_CLASS_IMPL(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
QV_CLASS_IMPL(TcxOffice11LookAndFeelPainter, TcxUltraFlatLookAndFeelPainter)

namespace {

// Moves each side in by one pixel, the thickness of the frames drawn here, so the result is the
// interior left after such a frame. It does not clamp: a rectangle under two pixels wide or high
// comes out inverted, for example 0,0,1,1 becomes 1,1,0,0.
TRect OfficeShrink(const TRect& R) { return TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}; }

// Inverted rectangles count as empty too, so the result of an inset that went too far can be
// tested directly.
bool OfficeIsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

RECT ToRECT(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }

// Sets the canvas pen colour and leaves it set, so later pen drawing on the same canvas starts
// with this colour.
void OfficeDrawPolyline(TcxCanvas* ACanvas, const TPointArray& APoints, TColor AColor) {
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polyline(APoints);
}

// Can return null when there is no painters manager, and passes on whatever the manager gives for
// lfsNative. Callers must test the result and have another way to draw.
TcxCustomLookAndFeelPainter* NativePainter() {
  TcxLookAndFeelPaintersManager* m = cxLookAndFeelPainters::PaintersManager();
  return m ? m->GetPainter(lfsNative) : nullptr;
}

// The two colours are not adjacent in the underlying call: the flag sits between them, with the
// top colour before it and the bottom colour after it.
void VerticalGradient(TcxCanvas* ACanvas, const TRect& R, TColor ATop, TColor ABottom) {
  zqOffice11::FillRectWithGradient(ACanvas->Handle(), ToRECT(R), ATop, false, ABottom);
}

}  // namespace

// ---- ultra-flat ---------------------------------------------------------------------

void TcxUltraFlatLookAndFeelPainter::DrawFooterWithSeparator(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders) {
  // Separator colour and thickness come from getters, so a derived painter can recolour the footer
  // without repeating the drawing. ABorders picks the sides that get a line.
  ACanvas->FrameRect(R, FooterSeparatorColor(), FooterSeparatorSize(), ABorders);
}

// The button is left open on one side: a next button has no right line and a previous button has
// no left line. The arrow is drawn last because the fill covers the whole of R.
void TcxUltraFlatLookAndFeelPainter::PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                                        TcxButtonState AState, bool AIsNextButton,
                                                                        const TRect& AArrowRect) {
  ACanvas->FillRect(R, clBtnFace);
  ACanvas->FrameRect(R, AState == cxbsHot ? GetBorderShadowColor() : GetBorderTextColor(), 1,
                     AIsNextButton ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom});
  DrawSchedulerNavigationButtonArrow(ACanvas, AArrowRect, AIsNextButton, ButtonSymbolColor(AState, clDefault));
}

String TcxUltraFlatLookAndFeelPainter::LookAndFeelName() { return u"UltraFlat"; }
TcxLookAndFeelStyle TcxUltraFlatLookAndFeelPainter::LookAndFeelStyle() { return lfsUltraFlat; }
TColor TcxUltraFlatLookAndFeelPainter::DefaultSchedulerBorderColor() { return clBtnShadow; }
Integer TcxUltraFlatLookAndFeelPainter::BorderSize() { return 1; }
void TcxUltraFlatLookAndFeelPainter::DrawBorder(TcxCanvas* ACanvas, TRect R) { ACanvas->FrameRect(R, clBtnShadow); }

// The line does not fill R: it is a strip of SeparatorSize thickness centred in R, so callers may
// pass a wider area than the line itself.
void TcxUltraFlatLookAndFeelPainter::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) {
  ACanvas->FillRect(CenteredStripRect(R, SeparatorSize(), AIsVertical), clBtnShadow);
}

// The default button needs two pixels because DrawButtonBorder gives it two nested one-pixel
// frames. The other states get a single frame there, so the two methods must change together.
Integer TcxUltraFlatLookAndFeelPainter::ButtonBorderSize(TcxButtonState AState) {
  return AState == cxbsDefault ? 2 : 1;
}

// Hot and pressed use highlight shades computed by cxGraphics, while normal, default and disabled
// keep the base painter's colours.
TColor TcxUltraFlatLookAndFeelPainter::ButtonColor(TcxButtonState AState) {
  if (AState == cxbsHot) return cxGraphics::GetLightHighlightColor();
  if (AState == cxbsPressed) return cxGraphics::GetMediumHighlightColor();
  return TcxCustomLookAndFeelPainter::ButtonColor(AState);
}

// Insets the focus rectangle by three pixels a side, but falls back to all of R when nothing would
// remain. A button 7 pixels wide keeps a 1-pixel column; at 6 pixels the inset is empty and R is
// returned unchanged.
TRect TcxUltraFlatLookAndFeelPainter::ButtonFocusRect(TcxCanvas*, TRect R) {
  const TRect r{R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3};
  return OfficeIsEmptyRect(r) ? R : r;
}

// The TRect holds four border widths here, not a position. In a group of three, the first button
// gets left 2, the middle one 1 on both sides and the last one right 2. The additional outer pixel
// corresponds to the column that DrawButtonInGroup leaves free at the ends of the group.
TRect TcxUltraFlatLookAndFeelPainter::ButtonGroupBorderSizes(Integer AButtonCount, Integer AButtonIndex) {
  TRect r{1, 2, 1, 2};
  if (AButtonIndex == 0)
    r.Left = 2;
  else if (AButtonIndex == AButtonCount - 1)
    r.Right = 2;
  return r;
}

Integer TcxUltraFlatLookAndFeelPainter::ButtonTextOffset() { return 2; }
Integer TcxUltraFlatLookAndFeelPainter::ButtonTextShift() { return 0; }

// Pressed buttons have a highlight fill, so their symbol switches to the highlight text colour.
// The caller's default colour is used by the base for the remaining states and ignored here.
TColor TcxUltraFlatLookAndFeelPainter::ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) {
  if (AState == cxbsPressed) return clHighlightText;
  return TcxCustomLookAndFeelPainter::ButtonSymbolColor(AState, ADefaultColor);
}

// Symbols are reported as normal whatever state the button is in.
TcxButtonState TcxUltraFlatLookAndFeelPainter::ButtonSymbolState(TcxButtonState) { return cxbsNormal; }

// Paints one button of a group without touching the outermost column at either end of the group.
// Idle buttons get a one-pixel ring of background colour, which separates them; the other states
// get highlight lines towards their neighbours. What is left of the rectangle is then filled with
// the state colour.
void TcxUltraFlatLookAndFeelPainter::DrawButtonInGroup(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                       Integer AButtonCount, Integer AButtonIndex,
                                                       TColor ABackgroundColor) {
  const bool first = AButtonIndex == 0, last = AButtonIndex == AButtonCount - 1;
  TRect r = R;
  // A button that is alone in its group is both first and last, so both ends are trimmed.
  if (first) ++r.Left;
  if (last) --r.Right;
  if (AState == cxbsNormal || AState == cxbsDisabled) {
    ACanvas->FrameRect(r, ABackgroundColor);
    r = OfficeShrink(r);
  } else {
    // Lines are drawn just on inner sides and run the full height. A hot middle button spanning 0
    // to 20 gets columns 0 and 19 and a fill from 1 to 19; a hot first button has column 0 left
    // free, a line at 19 and the same fill.
    if (!first) {
      ACanvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, BorderHighlightColor());
      ++r.Left;
    }
    if (!last) {
      ACanvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, BorderHighlightColor());
      --r.Right;
    }
  }
  ACanvas->FillRect(r, ButtonColor(AState));
}

// The default state draws a second frame inside the first, which is the two-pixel border that
// ButtonBorderSize reports. Hot and pressed fall into the last branch and share the highlight
// frame.
void TcxUltraFlatLookAndFeelPainter::DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  switch (AState) {
    case cxbsDefault:
      ACanvas->FrameRect(R, clWindowFrame);
      ACanvas->FrameRect(OfficeShrink(R), clWindowFrame);
      break;
    case cxbsNormal: ACanvas->FrameRect(R, clBtnText); break;
    case cxbsDisabled: ACanvas->FrameRect(R, clBtnShadow); break;
    default: ACanvas->FrameRect(R, clHighlight);
  }
}

// AInplace takes precedence: an in-place group has the text-coloured frame even when ASelected is
// true.
void TcxUltraFlatLookAndFeelPainter::DrawButtonGroupBorder(TcxCanvas* ACanvas, TRect R, bool AInplace, bool ASelected) {
  ACanvas->FrameRect(R, AInplace ? clBtnText : ASelected ? BorderHighlightColor() : clBtnShadow);
}

// clDefault as AColor means the standard button face; any other value is used as the fill. The
// glyph is placed in the same inset area as the fill, so it stays inside the frame.
void TcxUltraFlatLookAndFeelPainter::DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor AColor) {
  ACanvas->FrameRect(R, clBtnShadow);
  ACanvas->FillRect(OfficeShrink(R), AColor == clDefault ? clBtnFace : AColor);
  DrawPlusMinusGlyph(ACanvas, OfficeShrink(R), clBtnText, AExpanded);
  // Removes the button from the clip region so that background painted later does not cover it.
  // This has to be the last step, since the button's own drawing would be clipped away as well.
  // The clip change stays in force after the method returns.
  ACanvas->ExcludeClipRect(R);
}

// An odd size leaves a 9-pixel interior inside the frame, which has a true centre pixel for the
// plus or minus glyph.
Integer TcxUltraFlatLookAndFeelPainter::ExpandButtonSize() { return 11; }
bool TcxUltraFlatLookAndFeelPainter::IsButtonHotTrack() { return true; }

// The inner ring has the check box's own state colour, so it reads as padding between the dark
// outline and the mark.
void TcxUltraFlatLookAndFeelPainter::DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  ACanvas->FrameRect(R, clBtnText);
  ACanvas->FrameRect(OfficeShrink(R), CheckButtonColor(AState));
}

// Disabled and default buttons share the button face colour, which sets them apart from the window
// colour of an idle one.
TColor TcxUltraFlatLookAndFeelPainter::RadioButtonBodyColor(TcxButtonState AState) {
  switch (AState) {
    case cxbsNormal: return clWindow;
    case cxbsHot: return cxGraphics::GetLightHighlightColor();
    case cxbsPressed: return cxGraphics::GetMediumHighlightColor();
    default: return clBtnFace;
  }
}

// The text cell is painted over the full bounds, so the border must follow it. The border runs one
// pixel inside: with bounds 0,0,100,20 its lines follow 1,1,99,19. The text area is inset by the
// same amount.
void TcxUltraFlatLookAndFeelPainter::DrawHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds,
                                                  const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
                                                  TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz,
                                                  TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                  bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                  TColor ATextColor, TColor ABkColor,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground) {
  DrawTextCell(ACanvas, ABounds, OfficeShrink(ATextAreaBounds), AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
               AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
  DrawHeaderBorder(ACanvas, OfficeShrink(ABounds), ANeighbors, ABorders);
}

// Right and bottom lines are drawn whatever ABorders says; just left and top can be switched off.
// This fits HeaderBorders, which never removes the right or bottom side.
void TcxUltraFlatLookAndFeelPainter::DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors,
                                                      TcxBorders ABorders) {
  if (ABorders.Contains(bLeft)) ACanvas->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, clBtnText);
  if (ABorders.Contains(bTop)) ACanvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, clBtnText);
  ACanvas->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, clBtnText);
  ACanvas->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, clBtnText);
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderControlSectionBorder(TcxCanvas* ACanvas, const TRect& R,
                                                                    TcxBorders ABorders, TcxButtonState AState) {
  ACanvas->FrameRect(R, AState == cxbsDisabled ? clBtnShadow : clBlack, 1, ABorders);
}

// The caller's background colour applies in the default and normal states. In the hot, pressed and
// disabled states ButtonColor replaces it, so a custom section colour does not hide the feedback.
void TcxUltraFlatLookAndFeelPainter::DrawHeaderControlSectionContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                                     const TRect& ATextAreaBounds,
                                                                     TcxButtonState AState, TAlignment AAlignmentHorz,
                                                                     TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                                     bool AShowEndEllipsis, const String& AText,
                                                                     TFont* AFont, TColor ATextColor, TColor ABkColor) {
  ACanvas->FillRect(ABounds, AState == cxbsDefault || AState == cxbsNormal ? ABkColor : ButtonColor(AState));
  ACanvas->Font()->SetColor(ATextColor);
  DrawHeaderControlSectionText(ACanvas, ATextAreaBounds, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
                               AShowEndEllipsis, AText, AFont, ATextColor);
}

// Both edges of the arrow have the same colour, which gives a flat mark instead of a raised one.
void TcxUltraFlatLookAndFeelPainter::DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  DrawSortingArrow(ACanvas, R, AAscendingSorting, clBtnShadow, clBtnShadow);
}

// A header with a neighbour on the left or above drops that side, because the neighbour's own
// right or bottom line already marks the shared edge. Keeping both would make the line two pixels
// thick.
TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderBorders(TcxNeighbors ANeighbors) {
  TcxBorders result = cxBordersAll;
  if (ANeighbors.Contains(nLeft)) result -= TcxBorders{bLeft};
  if (ANeighbors.Contains(nTop)) result -= TcxBorders{bTop};
  return result;
}

Integer TcxUltraFlatLookAndFeelPainter::HeaderBorderSize() { return 1; }
TPoint TcxUltraFlatLookAndFeelPainter::SortingMarkSize() { return TPoint{7, 8}; }
TcxBorders TcxUltraFlatLookAndFeelPainter::FooterBorders() { return TcxBorders{bRight, bBottom}; }
Integer TcxUltraFlatLookAndFeelPainter::FooterBorderSize() { return 1; }
Integer TcxUltraFlatLookAndFeelPainter::FooterCellBorderSize() { return 1; }
Integer TcxUltraFlatLookAndFeelPainter::FooterCellOffset() { return 2; }

void TcxUltraFlatLookAndFeelPainter::DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) {
  DrawFooterWithSeparator(ACanvas, R, TcxBorders{bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainter::DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->FrameRect(R, FooterSeparatorColor());
}

// R is a copy, so shrinking it here leaves the caller's rectangle alone. Fill and arrow both use
// the interior. An active filter makes the arrow blue in every state, overriding the usual symbol
// colour.
void TcxUltraFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                              bool AIsFilterActive) {
  ACanvas->FrameRect(R, GetButtonStateBorderColor(AState));
  R = OfficeShrink(R);
  ACanvas->FillRect(R, ButtonColor(AState));
  FillArrowTriangle(ACanvas, R, AIsFilterActive ? clBlue : ButtonSymbolColor(AState, clDefault));
}

// One pixel taller than the base size; the width is unchanged.
TPoint TcxUltraFlatLookAndFeelPainter::FilterCloseButtonSize() {
  const TPoint base = TcxCustomLookAndFeelPainter::FilterCloseButtonSize();
  return TPoint{base.X, base.Y + 1};
}

// R is the strip for a single border, not the whole tab. One side is dark: the bottom for vertical
// tabs, the right for horizontal ones. The other sides use the shadow colour.
void TcxUltraFlatLookAndFeelPainter::DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders,
                                                   bool AVertical) {
  const bool dark = AVertical ? ABorder == bBottom : ABorder == bRight;
  // Shortens the dark right line by the tab border size at its lower end. With a size of 1, a
  // strip from 0 to 20 is filled from 0 to 19.
  if (dark && !AVertical) R.Bottom -= TabBorderSize(AVertical);
  ACanvas->FillRect(R, dark ? GetBorderTextColor() : GetBorderShadowColor());
}

void TcxUltraFlatLookAndFeelPainter::DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                  bool AVertical) {
  ACanvas->DrawComplexFrame(R, GetBorderShadowColor(), GetBorderShadowColor(), ABorders, TabBorderSize(AVertical));
}

Integer TcxUltraFlatLookAndFeelPainter::TabBorderSize(bool) { return 1; }

// Nothing is drawn for an empty rectangle or for the thumb of a disabled bar. Line buttons and the
// thumb are ordinary buttons with an empty caption, and the page areas between them get a pattern
// that changes while pressed. Unlisted parts are ignored.
void TcxUltraFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R,
                                                       TcxScrollBarPart APart, TcxButtonState AState) {
  if (OfficeIsEmptyRect(R) || (APart == sbpThumbnail && AState == cxbsDisabled)) return;
  switch (APart) {
    case sbpLineUp:
    case sbpLineDown:
    case sbpThumbnail:
      DrawButton(ACanvas, R, String(), AState, true, clDefault, clDefault, false, false);
      if (APart != sbpThumbnail) {
        // The part names follow a vertical bar; on a horizontal one, line up points left and line
        // down points right. The thumb shares the button drawing above but gets no arrow.
        const TcxArrowDirection dir =
            AHorizontal ? (APart == sbpLineUp ? adLeft : adRight) : (APart == sbpLineUp ? adUp : adDown);
        DrawScrollBarArrow(ACanvas, R, AState, dir);
      }
      break;
    case sbpPageUp:
    case sbpPageDown: cxLookAndFeelPainters::FillScrollBarPattern(ACanvas, R, AState == cxbsPressed); break;
    default: break;
  }
}

void TcxUltraFlatLookAndFeelPainter::DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  DrawButton(ACanvas, R, String(), AState, AState == cxbsHot || AState == cxbsPressed, clDefault, clDefault, false,
             false);
}

// The same colour is passed for both lines, so the splitter edge looks flat. It comes from
// DefaultSchedulerBorderColor, which keeps it equal to the scheduler's other borders.
void TcxUltraFlatLookAndFeelPainter::DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R,
                                                                 const TcxViewParams& AViewParams, bool AIsHorizontal) {
  const TColor c = DefaultSchedulerBorderColor();
  cxLookAndFeelPainters::DrawSplitterBorderLines(ACanvas, R, AViewParams, AIsHorizontal, {{c, c}});
}

void TcxUltraFlatLookAndFeelPainter::DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled,
                                                       TcxGroupBoxCaptionPosition, TcxBorders ABorders) {
  ACanvas->FrameRect(R, AEnabled ? clHighlight : clBtnShadow, 1, ABorders, true);
}

void TcxUltraFlatLookAndFeelPainter::DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FrameRect(ARect, clWindowText);
}

// The light and dark outlines get one colour, which removes the bevel. The middle point array,
// which has no name here, is not drawn.
void TcxUltraFlatLookAndFeelPainter::DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALight,
                                                                   const TPointArray&, const TPointArray& ADark) {
  OfficeDrawPolyline(ACanvas, ALight, clWindowText);
  OfficeDrawPolyline(ACanvas, ADark, clWindowText);
}

void TcxUltraFlatLookAndFeelPainter::DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FrameRect(ARect, clWindowText);
}

TColor TcxUltraFlatLookAndFeelPainter::GetSplitterOuterColor(bool AHighlighted) {
  return AHighlighted ? clHighlight : TcxCustomLookAndFeelPainter::GetSplitterOuterColor(false);
}

// Overrides just the thickness, which is the height of a horizontal splitter and the width of a
// vertical one. The other dimension stays as the base returned it.
TSize TcxUltraFlatLookAndFeelPainter::GetSplitterSize(bool AHorizontal) {
  TSize size = TcxCustomLookAndFeelPainter::GetSplitterSize(AHorizontal);
  (AHorizontal ? size.cy : size.cx) = 1;
  return size;
}

// Fills with the shadow colour moved a third of the way to white. A channel of 0 becomes 85, 128
// becomes 170 because 127 / 3 gives 42, and 255 stays 255, so the sum never overflows a byte.
void TcxUltraFlatLookAndFeelPainter::DrawPrintPreviewBackground(TcxCanvas* ACanvas, const TRect& R) {
  // The system colour constant must be resolved to real RGB first, since its own bits are not red,
  // green and blue values.
  const COLORREF c = ColorToRGB(clBtnShadow);
  auto lighten = [](BYTE v) { return BYTE(v + (255 - v) / 3); };
  ACanvas->FillRect(R, TColor(RGB(lighten(GetRValue(c)), lighten(GetGValue(c)), lighten(GetBValue(c)))));
}

// Just the normal state has the quiet shadow colour. Default, hot, pressed and disabled share the
// highlight colour.
TColor TcxUltraFlatLookAndFeelPainter::GetButtonStateBorderColor(TcxButtonState AState) {
  return AState == cxbsNormal ? clBtnShadow : clHighlight;
}
// This getter and the next two are the points where a derived painter changes the colours of tabs,
// scheduler buttons and grouped buttons without redrawing them.
TColor TcxUltraFlatLookAndFeelPainter::GetBorderShadowColor() { return clBtnShadow; }
TColor TcxUltraFlatLookAndFeelPainter::GetBorderTextColor() { return clBtnText; }
TColor TcxUltraFlatLookAndFeelPainter::BorderHighlightColor() { return clHighlight; }

// ---- Office 2003 ------------------------------------------------------------------------

using namespace zqOffice11;

TColor TcxOffice11LookAndFeelPainter::DateHeaderAccentTextColor() { return clHighlightText; }
// Scheme colours are looked up when a getter is called and are not stored in the painter, so a
// changed scheme shows at the next paint.
TColor TcxOffice11LookAndFeelPainter::DefaultFilterBoxColor() { return SchemeFilterBoxColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultFilterBoxTextColor() { return SchemeFilterBoxTextColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultFooterColor() { return SchemeFaceColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultFooterTextColor() { return DefaultHeaderTextColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultGroupByBoxColor() { return SchemeGroupByBoxColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultGroupByBoxTextColor() { return SchemeGradientColor1; }
TColor TcxOffice11LookAndFeelPainter::DefaultGroupColor() { return SchemeGroupColor; }
// Some defaults go through another getter instead of naming a scheme colour, so linked areas stay
// equal: here the header background follows the group-by box.
TColor TcxOffice11LookAndFeelPainter::DefaultHeaderBackgroundColor() { return DefaultGroupByBoxColor(); }
// Returns the colour that DrawTextCell uses for the body of an idle header, so flat areas filled
// with it join header cells without a visible step.
TColor TcxOffice11LookAndFeelPainter::DefaultHeaderColor() { return HeaderTopColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultDateNavigatorHeaderColor() { return SchemeFaceColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultDateNavigatorSelectionColor() { return SchemeSelectionColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultDateNavigatorSelectionTextColor() { return clWindowText; }
TColor TcxOffice11LookAndFeelPainter::DefaultSchedulerBorderColor() { return SchemeSchedulerBorderColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultSchedulerControlColor() { return SchemeSchedulerControlColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultTabColor() { return SchemeTabColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultTabsBackgroundColor() { return DefaultTabColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultTimeGridMinorScaleColor() { return SchemeFaceColor; }
TColor TcxOffice11LookAndFeelPainter::DefaultTimeGridSelectionBarColor() { return DefaultSchedulerControlColor(); }

// Paints the cell in up to three layers: background, text, then a band along the bottom when hot.
// The background colour parameter is unnamed and has no effect, because the fill comes from the
// scheme.
void TcxOffice11LookAndFeelPainter::DrawTextCell(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                                 TcxButtonState AState, TAlignment AAlignmentHorz,
                                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                 bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                 TColor ATextColor, TColor,
                                                 const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolidFill) {
  // A handler that returns true has painted the background itself, so the cell's fill is skipped.
  // A missing handler or a false result leads to the scheme fill. The text and the hot band follow
  // in either case.
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) {
    // When hot, both ends have the same colour, so the gradient below turns into a plain fill.
    const TColor c1 = AState == cxbsHot ? SchemeGradientColor1 : HeaderTopColor();
    const TColor c2 = AState == cxbsHot ? SchemeGradientColor1 : HeaderShadowColor();
    if (ASolidFill) {
      PaintSolidRect(ACanvas->Handle(), ToRECT(ABounds), c1);
    } else {
      // The fill is flat except for the bottom four rows, which shade into c2. For a cell from 0
      // to 20, the solid part covers rows 0 to 16 and the gradient rows 16 to 19. The one-row
      // overlap leaves no gap, and the gradient starts at c1, so the join does not show.
      PaintSolidRect(ACanvas->Handle(), RECT{ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom - 3}, c1);
      VerticalGradient(ACanvas, TRect{ABounds.Left, ABounds.Bottom - 4, ABounds.Right, ABounds.Bottom}, c1, c2);
    }
  }
  // The text as the base draws it, over what is already there.
  if (!AText.empty())
    TcxCustomLookAndFeelPainter::DrawTextCell(
        ACanvas, ABounds, ATextAreaBounds, AState, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
        AFont, ATextColor, clNone, [](TcxCanvas*, const TRect&) { return true; }, ASolidFill);
  // Drawn last so the text cannot cover it. The band is three rows high and reaches one pixel past
  // the bounds to the left and below: bounds 10,0,110,20 give 9,18,110,21. A clip set exactly to
  // the bounds would cut part of it off.
  if (AState == cxbsHot)
    VerticalGradient(ACanvas, TRect{ABounds.Left - 1, ABounds.Bottom - 2, ABounds.Right, ABounds.Bottom + 1},
                     SchemeHotColor1, SchemeHotColor2);
}

// Has the same shape and order as the ultra-flat version, but the state shows in the fill instead
// of the frame, which keeps one border colour throughout.
void TcxOffice11LookAndFeelPainter::PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                                       TcxButtonState AState, bool AIsNextButton,
                                                                       const TRect& AArrowRect) {
  ACanvas->FillRect(R, AState == cxbsHot       ? SchemeHotColor1
                       : AState == cxbsPressed ? SchemePressedColor
                                               : SchemeFaceColor);
  ACanvas->FrameRect(R, SchemeSchedulerBorderColor, 1,
                     AIsNextButton ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom});
  DrawSchedulerNavigationButtonArrow(ACanvas, AArrowRect, AIsNextButton, ButtonSymbolColor(AState, clDefault));
}

String TcxOffice11LookAndFeelPainter::LookAndFeelName() { return u"Office11"; }
TcxLookAndFeelStyle TcxOffice11LookAndFeelPainter::LookAndFeelStyle() { return lfsOffice11; }
// Gradients are laid out from the edges of the bounds, as in DrawTextCell and
// DrawLayoutControlBackground. After a resize the old pixels no longer match the new layout, so
// repainting just the exposed strip would leave a seam.
bool TcxOffice11LookAndFeelPainter::NeedRedrawOnResize() { return true; }
void TcxOffice11LookAndFeelPainter::DrawBorder(TcxCanvas* ACanvas, TRect R) {
  ACanvas->FrameRect(R, SchemeBorderColor);
}

void TcxOffice11LookAndFeelPainter::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) {
  TRect s = CenteredStripRect(R, 2, AIsVertical);
  --s.Right;
  --s.Bottom;
  ACanvas->FillRect(s, SchemeSeparatorDarkColor);
  ACanvas->FillRect(cxGeometry::OffsetRectBy(s, 1, 1), SchemeSeparatorLightColor);
}

// Default and normal share the scheme face colour, while disabled falls back to the system button
// face.
TColor TcxOffice11LookAndFeelPainter::ButtonColor(TcxButtonState AState) {
  switch (AState) {
    case cxbsHot: return SchemeHotColor1;
    case cxbsPressed: return SchemePressedColor;
    case cxbsDisabled: return clBtnFace;
    default: return SchemeFaceColor;
  }
}

// The caller's default colour is ignored. Pressed symbols turn to highlight text just when the
// scheme does not come from a visual style; otherwise they keep the normal scheme text colour.
TColor TcxOffice11LookAndFeelPainter::ButtonSymbolColor(TcxButtonState AState, TColor) {
  if (AState == cxbsPressed && !UsesVisualStyleColorScheme()) return clHighlightText;
  return AState == cxbsDisabled ? SchemeDisabledTextColor : SchemeTextColor;
}

// The default state reuses the inherited double frame, so the inherited ButtonBorderSize of 2
// still holds. Hot and pressed share the selection border colour.
void TcxOffice11LookAndFeelPainter::DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  switch (AState) {
    case cxbsDefault: TcxUltraFlatLookAndFeelPainter::DrawButtonBorder(ACanvas, R, AState); break;
    case cxbsNormal: ACanvas->FrameRect(R, clBtnText); break;
    case cxbsDisabled: ACanvas->FrameRect(R, SchemeDisabledTextColor); break;
    default: ACanvas->FrameRect(R, SchemeSelectionBorderColor);
  }
}

// Draws a ready-made bitmap whose corner pixels are first blended with what lies under them, so
// the button seems rounded on any background. Without a bitmap nothing is drawn. The bitmap is not
// freed here, and its corners are rewritten on every call, so values left from an earlier
// background do no harm.
void TcxOffice11LookAndFeelPainter::DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor) {
  TBitmap* bitmap = AExpanded ? ExpandButtonMinusBitmap() : ExpandButtonPlusBitmap();
  if (!bitmap) return;
  // The background must be read before Draw covers it. GetPixel returns 0xFFFFFFFF for a point
  // outside the clip region; the mask turns that into white, 0xFFFFFF, so the blend still gets an
  // ordinary colour.
  const TColor topLeft = TColor(GetPixel(ACanvas->Handle(), R.Left, R.Top) & 0xFFFFFF);
  const TColor bottomRight = TColor(GetPixel(ACanvas->Handle(), R.Right - 1, R.Bottom - 1) & 0xFFFFFF);
  TCanvas* c = bitmap->Canvas();
  c->SetPixels(0, 0, BlendColors(ExpandButtonLightCornerColor, topLeft, 25));
  const TColor dark = BlendColors(ExpandButtonDarkCornerColor, bottomRight, 25);
  // Index 10 is the last row and column of an 11-pixel button, matching ExpandButtonSize. These
  // three corners share one colour taken from the bottom-right sample, while the top-left corner
  // has its own lighter blend.
  c->SetPixels(10, 10, dark);
  c->SetPixels(0, 10, dark);
  c->SetPixels(10, 0, dark);
  ACanvas->Draw(R.Left, R.Top, bitmap);
}

// DrawExpandButton blends with the pixels below it and does not exclude its area from the clip
// region, so the background has to be painted before the button.
bool TcxOffice11LookAndFeelPainter::DrawExpandButtonFirst() { return false; }

// Small and normal buttons use the same bitmaps, which is why both sizes are 11.
void TcxOffice11LookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded, TColor,
                                                          TColor AColor) {
  DrawExpandButton(ACanvas, R, AExpanded, AColor);
}

Integer TcxOffice11LookAndFeelPainter::ExpandButtonSize() { return 11; }
Integer TcxOffice11LookAndFeelPainter::SmallExpandButtonSize() { return 11; }

// Normal and default boxes keep the base colour; the other three states follow the buttons of this
// style.
TColor TcxOffice11LookAndFeelPainter::CheckButtonColor(TcxButtonState AState) {
  if (AState == cxbsHot || AState == cxbsPressed || AState == cxbsDisabled) return ButtonColor(AState);
  return TcxCustomLookAndFeelPainter::CheckButtonColor(AState);
}

// The default state also goes through ButtonColor and gets the scheme face colour, so just
// cxbsNormal shows the window colour.
TColor TcxOffice11LookAndFeelPainter::RadioButtonBodyColor(TcxButtonState AState) {
  return AState == cxbsNormal ? clWindow : ButtonColor(AState);
}

// Passes on an empty background handler instead of the caller's, so that DrawTextCell takes its
// own fill path and headers keep the scheme gradient. The last flag is likewise forced to false.
void TcxOffice11LookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                               TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                               TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                               bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                               TFont* AFont, TColor ATextColor, TColor ABkColor,
                                               const TcxDrawBackgroundEvent&, bool AIsLast, bool) {
  TcxUltraFlatLookAndFeelPainter::DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState,
                                             AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont,
                                             ATextColor, ABkColor, TcxDrawBackgroundEvent(), AIsLast, false);
}

// Draws horizontal lines first and the side columns over them. Next to a neighbour, a dark right
// column meets the light left column of the following header, and together they look like a
// groove. These columns stop short of the top and bottom so the groove floats inside the header;
// at a free edge they run almost the full height.
void TcxOffice11LookAndFeelPainter::DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors,
                                                     TcxBorders ABorders) {
  const TColor T = HeaderTopColor(), S = HeaderShadowColor(), D = HeaderDarkEdgeColor(), L = HeaderLightEdgeColor();
  // Draws a one-pixel column whose bottom is exclusive, so the row named by bottom keeps the pixel
  // set before the call.
  auto column = [&](Integer x, Integer top, Integer bottom, TColor c) {
    ACanvas->FillRect(TRect{x, top, x + 1, bottom}, c);
  };
  if (ABorders.Contains(bTop)) ACanvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, T);
  if (ABorders.Contains(bBottom)) ACanvas->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, D);
  if (ABorders.Contains(bLeft)) {
    ACanvas->SetPixel(R.Left, R.Top + 1, T);
    if (ANeighbors.Contains(nLeft)) {
      ACanvas->SetPixel(R.Left, R.Top + 2, T);
      // Fades the end of the groove into the header's bottom shading. In a header 20 rows high,
      // the light column covers rows 2 to 16, row 17 is a blend of top and shadow colour, row 18
      // is the shadow colour and row 19 belongs to the bottom line.
      ACanvas->SetPixel(R.Left, R.Bottom - 3, BlendColors(T, S, 25));
      ACanvas->SetPixel(R.Left, R.Bottom - 2, S);
      column(R.Left, R.Top + 2, R.Bottom - 3, L);
    } else {
      ACanvas->SetPixel(R.Left, R.Bottom - 2, S);
      column(R.Left, R.Top + 1, R.Bottom - 2, L);
    }
  }
  if (ABorders.Contains(bRight)) {
    const Integer x = R.Right - 1;
    if (ANeighbors.Contains(nRight)) {
      ACanvas->SetPixel(x, R.Top + 1, T);
      ACanvas->SetPixel(x, R.Top + 2, T);
      ACanvas->SetPixel(x, R.Bottom - 3, BlendColors(T, S, 25));
      ACanvas->SetPixel(x, R.Bottom - 2, S);
      column(x, R.Top + 2, R.Bottom - 3, D);
    } else {
      // At a free right edge the corner is softened. This pixel replaces the end of the top line,
      // so it must come after that line. With 20 rows, row 0 is a blend, rows 1 to 17 are dark,
      // row 18 is a blend with the shadow colour and row 19 is the bottom line.
      ACanvas->SetPixel(x, R.Top, BlendColors(T, D, 50));
      ACanvas->SetPixel(x, R.Bottom - 2, BlendColors(S, D, 50));
      column(x, R.Top + 1, R.Bottom - 2, D);
    }
  }
}

// Uses the grid header drawing for the section, then lays the pressed look over the finished
// result. Doing it earlier would let the header's fill and text cover it.
void TcxOffice11LookAndFeelPainter::DrawHeaderControlSection(
    TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxNeighbors ANeighbors,
    TcxBorders ABorders, TcxButtonState AState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
    bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor) {
  DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
             AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, TcxDrawBackgroundEvent(), false, false);
  if (AState == cxbsPressed) DrawHeaderPressed(ACanvas, ABounds);
}

// A light and a dark edge give the arrow the same engraved look as the header grooves.
void TcxOffice11LookAndFeelPainter::DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  DrawSortingArrow(ACanvas, R, AAscendingSorting, HeaderLightEdgeColor(), HeaderDarkEdgeColor());
}

// Neighbours do not remove borders here as they do in the ultra-flat painter. All four sides are
// passed on, and DrawHeaderBorder uses the neighbours to pick a groove or a full edge.
TcxBorders TcxOffice11LookAndFeelPainter::HeaderBorders(TcxNeighbors) { return cxBordersAll; }
Integer TcxOffice11LookAndFeelPainter::HeaderBorderSize() { return 1; }
bool TcxOffice11LookAndFeelPainter::IsHeaderHotTrack() { return true; }

// Draws the border, then the caption background inside it. DrawTextCell gets an empty string, so
// its text step is skipped and the null font is never used. A caption at the top is filled with
// one flat colour; in other positions it gets the gradient along the bottom.
void TcxOffice11LookAndFeelPainter::LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds,
                                                                TcxGroupBoxCaptionPosition APosition,
                                                                TcxButtonState AState) {
  LayoutViewDrawRecordBorder(ACanvas, ABounds, AState, cxBordersAll);
  cxLookAndFeelPainters::DrawInsideFrame(ACanvas, ABounds, cxBordersAll, [&] {
    DrawTextCell(ACanvas, ABounds, ABounds, AState, taLeftJustify, vaTop, false, false, String(), nullptr, clDefault,
                 clDefault, TcxDrawBackgroundEvent(), APosition == cxgpTop);
  });
}

// Recolours the inherited DrawFooterBorder and DrawFooterCellBorder, which ask for this colour.
TColor TcxOffice11LookAndFeelPainter::FooterSeparatorColor() { return HeaderDarkEdgeColor(); }

void TcxOffice11LookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                             bool AIsFilterActive) {
  TcxUltraFlatLookAndFeelPainter::DrawFilterDropDownButton(ACanvas, R, AState, AIsFilterActive);
}

// Prefers the native look for scroll bars and uses the inherited flat drawing when no native
// painter exists. The arguments go through unchanged, so either painter handles all parts and
// states.
void TcxOffice11LookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R,
                                                      TcxScrollBarPart APart, TcxButtonState AState) {
  if (TcxCustomLookAndFeelPainter* native = NativePainter())
    native->DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
  else
    TcxUltraFlatLookAndFeelPainter::DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
}

void TcxOffice11LookAndFeelPainter::DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect) {
  DrawSizeGripDots(ACanvas->Handle(), ToRECT(ARect), clDefault, clDefault);
}

// The background and text use an area one pixel inside the bounds, while the arrows are placed by
// the full bounds and drawn last. A handler that returns true replaces the fill, but text and
// arrows are still drawn. Neighbours have no effect.
void TcxOffice11LookAndFeelPainter::DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                    TcxNeighbors, const TcxViewParams& AViewParams,
                                                    TcxHeaderArrows AArrows, Integer ASideWidth,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  const TRect r = OfficeShrink(ABounds);
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, r)) ACanvas->FillRect(r, AViewParams);
  if (!AText.empty()) {
    // A clear brush keeps the text from painting a box over the background, which may be the
    // handler's own drawing. The style is set back to solid afterwards so later fills on this
    // canvas work as usual.
    ACanvas->Brush()->SetStyle(bsClear);
    // Without a font in the view parameters, the text uses the font already selected in the
    // canvas.
    if (AViewParams.Font) ACanvas->SetFont(AViewParams.Font);
    ACanvas->Font()->SetColor(AViewParams.TextColor);
    ACanvas->DrawTexT(AText, r, cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  DrawMonthHeaderArrows(ACanvas, ABounds, clWindowText, ASideWidth, AArrows);
}

void TcxOffice11LookAndFeelPainter::DrawSchedulerBorder(TcxCanvas* ACanvas, TRect R) {
  ACanvas->FrameRect(R, DefaultSchedulerBorderColor());
}

void TcxOffice11LookAndFeelPainter::DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  if (TcxCustomLookAndFeelPainter* native = NativePainter())
    native->DrawSchedulerNavigatorButton(ACanvas, R, AState);
  else
    TcxUltraFlatLookAndFeelPainter::DrawSchedulerNavigatorButton(ACanvas, R, AState);
}

void TcxOffice11LookAndFeelPainter::DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) {
  ACanvas->FillRect(R, DefaultDateNavigatorHeaderColor());
}

namespace {
// The native painter, while visual styles draw buttons.
TcxCustomLookAndFeelPainter* NativeGroupBoxPainter() {
  // Windows themes treat the group box as a part of the button class, so the button theme is the
  // one to test. The result is null both when that theme is unavailable and when there is no
  // native painter.
  return zqThemeManager::AreVisualStylesAvailable({totButton}) ? NativePainter() : nullptr;
}
}  // namespace

// Chooses the painter with the same test as GroupBoxTextColor, so frame and caption text come from
// the same look. Changing the test in one place could put a themed text colour on a flat frame.
void TcxOffice11LookAndFeelPainter::DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool AEnabled,
                                                      TcxGroupBoxCaptionPosition ACaptionPosition,
                                                      TcxBorders ABorders) {
  if (TcxCustomLookAndFeelPainter* native = NativeGroupBoxPainter())
    native->DrawGroupBoxFrame(ACanvas, R, AEnabled, ACaptionPosition, ABorders);
  else
    TcxUltraFlatLookAndFeelPainter::DrawGroupBoxFrame(ACanvas, R, AEnabled, ACaptionPosition, ABorders);
}

TColor TcxOffice11LookAndFeelPainter::GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) {
  if (TcxCustomLookAndFeelPainter* native = NativeGroupBoxPainter())
    return native->GroupBoxTextColor(AEnabled, ACaptionPosition);
  return TcxCustomLookAndFeelPainter::GroupBoxTextColor(AEnabled, ACaptionPosition);
}

// The two colours select one of three modes. A default first colour shows the parent through,
// whatever the second one is; a default second colour gives a flat fill; two real colours give a
// vertical gradient. AControl is used just in the first mode.
void TcxOffice11LookAndFeelPainter::DrawPanelBackground(TcxCanvas* ACanvas, TWinControl* AControl, TRect ABounds,
                                                        TColor AColorFrom, TColor AColorTo) {
  if (AColorFrom == clDefault)
    cxGraphics::PaintParentUnderControl(AControl, ACanvas, ABounds, false);
  else if (AColorTo == clDefault)
    ACanvas->FillRect(ABounds, AColorFrom);
  else
    VerticalGradient(ACanvas, ABounds, AColorFrom, AColorTo);
}

void TcxOffice11LookAndFeelPainter::DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FrameRect(ARect, clBtnText);
}

// Light and dark outlines are both button text colour, so the thumb stays flat. The middle array
// is not drawn here either.
void TcxOffice11LookAndFeelPainter::DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALight,
                                                                  const TPointArray&, const TPointArray& ADark) {
  OfficeDrawPolyline(ACanvas, ALight, clBtnText);
  OfficeDrawPolyline(ACanvas, ADark, clBtnText);
}

void TcxOffice11LookAndFeelPainter::DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FrameRect(ARect, clBtnText);
}

// The splitter's inner line stays light even when highlighted; the highlight shows in the outer
// colour.
TColor TcxOffice11LookAndFeelPainter::GetSplitterInnerColor(bool) { return SchemeSeparatorLightColor; }
TColor TcxOffice11LookAndFeelPainter::GetSplitterOuterColor(bool AHighlighted) {
  return AHighlighted ? SchemeSelectionBorderColor : SchemeSeparatorDarkColor;
}

void TcxOffice11LookAndFeelPainter::DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) {
  VerticalGradient(ACanvas, R, SchemeGradientColor1, SchemeGradientColor2);
}

// Gives the inherited filter button a header-edge frame when idle and the selection border in the
// other states, so it blends with the header around it until it is used.
TColor TcxOffice11LookAndFeelPainter::GetButtonStateBorderColor(TcxButtonState AState) {
  return AState == cxbsNormal ? HeaderDarkEdgeColor() : SchemeSelectionBorderColor;
}
// This getter and BorderHighlightColor carry the Office colours into the inherited tab and
// grouped-button drawing.
TColor TcxOffice11LookAndFeelPainter::GetBorderShadowColor() { return HeaderDarkEdgeColor(); }
TColor TcxOffice11LookAndFeelPainter::GetBorderTextColor() {
  return TcxUltraFlatLookAndFeelPainter::GetBorderTextColor();
}
TColor TcxOffice11LookAndFeelPainter::BorderHighlightColor() { return SchemeSelectionBorderColor; }

// The header colours are named once here and shared by DrawTextCell, DrawHeaderBorder and the
// sorting mark, so a change in one of these getters keeps fill, edges and arrow in step.
TColor TcxOffice11LookAndFeelPainter::HeaderShadowColor() { return SchemeGradientColor2; }
TColor TcxOffice11LookAndFeelPainter::HeaderDarkEdgeColor() { return SchemeSeparatorDarkColor; }
TColor TcxOffice11LookAndFeelPainter::HeaderLightEdgeColor() { return SchemeSeparatorLightColor; }
// Blends the two gradient colours evenly, so channels of 200 and 100 give about 150. Since the
// bottom of a header runs to SchemeGradientColor2, the shading covers just half the scheme's
// range. The top border line uses this colour too and merges with the body.
TColor TcxOffice11LookAndFeelPainter::HeaderTopColor() {
  return BlendColors(SchemeGradientColor1, SchemeGradientColor2, 50);
}
