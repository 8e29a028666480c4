// The drawing routines of the base painter that every painter inherits or
// calls: arrows, buttons, check marks, expand glyphs, header and footer
// parts, popup borders and bands, size grips, scheduler buttons, the clock,
// progress text, track-bar thumbs, splitters and print-preview pages.

#include <algorithm>
#include <cmath>

#include "core/DateTime.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

using namespace cxGeometry;
using cxGraphics::GetSharedPaintCanvas;

namespace {

// x / 2 rounded to the nearest integer, halves away from zero.
Integer HalfToNearest(Integer x) { return x >= 0 ? (x + 1) / 2 : -((1 - x) / 2); }

// Nothing is clamped here: a rectangle narrower than twice D comes back with its edges crossed. A
// 3-pixel width shrunk by 2 runs from 2 to 1, which IsEmptyRect reports as empty.
TRect Shrink(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// Crossed edges count as empty as well as zero sizes, so the result of Shrink can be tested
// directly before a bitmap is made from it.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Pen and brush get the same colour because a GDI polygon fill stops short of the right and bottom
// edges; the one-pixel outline covers those. Both settings stay on the canvas afterwards.
void SetPenAndBrush(TcxCanvas* ACanvas, TColor AColor) {
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(AColor);
}

void FilledPolygon(TcxCanvas* ACanvas, const TPointArray& APoints, TColor AColor) {
  SetPenAndBrush(ACanvas, AColor);
  ACanvas->Polygon(APoints);
}

TPointArray ToArray(const TcxArrowPoints& P) { return TPointArray{P[0], P[1], P[2]}; }

// The points are taken by value, so the caller can draw the shifted copy and then the original
// from the same array.
TPointArray Offset(TPointArray P, Integer DX, Integer DY) {
  for (TPoint& pt : P) pt = TPoint{pt.X + DX, pt.Y + DY};
  return P;
}

// LineTo leaves out the end pixel but moves the pen position there. DrawCheck and DrawSortingArrow
// rely on this and carry on with further LineTo calls from (X2, Y2), so the end point must stay
// the last position set here.
void Line(TcxCanvas* ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor AColor) {
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->MoveTo(X1, Y1);
  ACanvas->LineTo(X2, Y2);
}

// Alignments other than the two named in each switch fall back to centring. Word break and single
// line exclude each other, so AMultiLine picks exactly one of them.
Cardinal TextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AShowEndEllipsis) {
  Cardinal flags = 0;
  switch (AHorz) {
    case taLeftJustify: flags |= cxGraphics::tfAlignLeft; break;
    case taRightJustify: flags |= cxGraphics::tfAlignRight; break;
    default: flags |= cxGraphics::tfAlignHCenter;
  }
  switch (AVert) {
    case vaTop: flags |= cxGraphics::tfAlignTop; break;
    case vaBottom: flags |= cxGraphics::tfAlignBottom; break;
    default: flags |= cxGraphics::tfAlignVCenter;
  }
  flags |= AMultiLine ? cxGraphics::tfWordBreak : cxGraphics::tfSingleLine;
  if (AShowEndEllipsis) flags |= cxGraphics::tfShowEndEllipsis;
  return flags;
}

// A null font keeps the one already selected. The colour is set after the font so that it applies
// to the font the text is drawn with.
void SetFontAndColor(TcxCanvas* ACanvas, TFont* AFont, TColor AColor) {
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->Font()->SetColor(AColor);
}

}  // namespace

// ---- arrows --------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::CalculateArrowPoints(TRect R, TcxArrowPoints& P, TcxArrowDirection AArrowDirection,
                                                       bool AProportional, Integer AArrowSize) {
  // Trims the longer side equally at both ends so that the arrow is fitted into a centred square:
  // 20 x 10 gives d = 5 and leaves 10 x 10. When the height is larger d is negative, so
  // subtracting it moves Top down. A difference of one pixel is left as it is.
  if (AProportional) {
    const Integer d = (R.Width() - R.Height()) / 2;
    if (d > 0) {
      R.Left += d;
      R.Right -= d;
    } else if (d < 0) {
      R.Top -= d;
      R.Bottom += d;
    }
  }
  const bool vertical = AArrowDirection == adUp || AArrowDirection == adDown;
  Integer S = AArrowSize;
  // A size of 0 derives S, the arrow's depth from base to tip, from the side along the base. The
  // base is 2 * S - 1 pixels, an odd number, so the tip falls on one pixel and the sides run at 45
  // degrees. A width of 17 gives S = 5 and a base of 9.
  if (S == 0) S = (vertical ? (R.Width() - 1) : (R.Height() - 1)) / 4 + 1;
  const Integer cx = vertical ? 2 * S - 1 : S, cy = vertical ? S : 2 * S - 1;
  // The two roundings differ on purpose and must match the tip formulas below. Truncating x0 puts
  // the middle of the base at (Left + Right - 1) / 2, while rounding y0 up on a half puts it at
  // (Top + Bottom) / 2. Changing one side alone would make the arrow lopsided.
  const Integer x0 = (R.Left + R.Right - cx) / 2, y0 = HalfToNearest(R.Top + R.Bottom - cy);
  // P[1] is the tip in each direction and the other two are the ends of the base. Coordinates name
  // the last pixel itself, hence the - 1 terms. A down arrow in a 17 x 17 box at the origin gets
  // (12, 6), (8, 10) and (4, 6).
  switch (AArrowDirection) {
    case adUp:
      P[0] = TPoint{x0, y0 + cy - 1};
      P[1] = TPoint{(R.Left + R.Right - 1) / 2, y0};
      P[2] = TPoint{x0 + cx - 1, y0 + cy - 1};
      break;
    case adDown:
      P[0] = TPoint{x0 + cx - 1, y0};
      P[1] = TPoint{(R.Left + R.Right - 1) / 2, y0 + cy - 1};
      P[2] = TPoint{x0, y0};
      break;
    case adLeft:
      P[0] = TPoint{x0 + cx - 1, y0 + cy - 1};
      P[1] = TPoint{x0, (R.Top + R.Bottom) / 2};
      P[2] = TPoint{x0 + cx - 1, y0};
      break;
    case adRight:
      P[0] = TPoint{x0, y0};
      P[1] = TPoint{x0 + cx - 1, (R.Top + R.Bottom) / 2};
      P[2] = TPoint{x0, y0 + cy - 1};
      break;
  }
}

// The plain arrow paints no background. It is fitted into the centred square of R, so a long
// rectangle does not stretch it.
void TcxCustomLookAndFeelPainter::DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection AArrowDirection,
                                            TColor AColor) {
  TcxArrowPoints P;
  CalculateArrowPoints(R, P, AArrowDirection, true, 0);
  FilledPolygon(ACanvas, ToArray(P), AColor);
}

void TcxCustomLookAndFeelPainter::DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                            TcxArrowDirection AArrowDirection, bool ADrawBorder) {
  TcxArrowPoints P;
  CalculateArrowPoints(R, P, AArrowDirection, false, 0);
  // The face has to be painted before the arrow, with or without a border. This overload sizes the
  // arrow from R as it stands, not from a square: an up arrow in a 30 x 10 box gets S = 29 / 4 + 1
  // = 8 and a base of 15.
  if (ADrawBorder)
    DrawArrowBorder(ACanvas, R, AState);
  else
    ACanvas->FillRect(R, ButtonColor(AState));
  FilledPolygon(ACanvas, ToArray(P), ButtonSymbolColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawArrowBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The face fills the whole rectangle and the border goes over its edge, so the reverse order
  // would wipe the border out.
  ACanvas->FillRect(R, ButtonColor(AState));
  DrawButtonBorder(ACanvas, R, AState);
}

void TcxCustomLookAndFeelPainter::DrawScrollBarArrow(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                     TcxArrowDirection AArrowDirection) {
  // R is a copy, so the pressed shift moves the arrow alone. No background is painted here; the
  // caller's must already be in place.
  if (AState == cxbsPressed) R = OffsetRectBy(R, ButtonTextShift(), ButtonTextShift());
  TcxArrowPoints P;
  CalculateArrowPoints(R, P, AArrowDirection, true, 0);
  if (AState == cxbsDisabled) {
    // The disabled look is an embossed one: a highlight copy one pixel down and right, then the
    // shadow-coloured arrow over it. Drawn the other way round, the highlight would cover most of
    // the arrow.
    FilledPolygon(ACanvas, Offset(ToArray(P), 1, 1), clBtnHighlight);
    FilledPolygon(ACanvas, ToArray(P), clBtnShadow);
  } else {
    FilledPolygon(ACanvas, ToArray(P), ButtonSymbolColor(AState, clDefault));
  }
}

// Draws a downward triangle half as wide as R. The width is made odd so that the tip is a single
// centred pixel, and the height follows from it. In a 16 x 16 box at the origin X goes from 8 to 9
// and Y is 5, giving (3, 6), (11, 6) and (7, 10).
void TcxCustomLookAndFeelPainter::FillArrowTriangle(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  Integer X = R.Width() / 2;
  if (X % 2 == 0) ++X;
  const Integer Y = X / 2 + 1;
  const Integer x0 = (R.Left + R.Right - X) / 2, y0 = HalfToNearest(R.Top + R.Bottom - Y);
  FilledPolygon(ACanvas, {{x0, y0}, {x0 + X - 1, y0}, {x0 + X / 2, y0 + Y - 1}}, AColor);
}

// ---- borders and separators ---------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawContainerBorder(TcxCanvas* ACanvas, const TRect& R,
                                                      TcxContainerBorderStyle AStyle, Integer AWidth, TColor AColor,
                                                      TcxBorders ABorders) {
  // Single and thick frames share one path and differ through AWidth alone. ABorders selects the
  // sides of the edge and of the 3D inner frame.
  switch (AStyle) {
    case cbsSingle:
    case cbsThick: ACanvas->FrameRect(R, AColor, AWidth); break;
    case cbsFlat:
      ACanvas->DrawEdge(R, true, true, ABorders);
      ACanvas->FrameRect(Shrink(R, 1), clBtnFace);
      break;
    // The inner frame moves in by a pixel just on the sides where the outer edge was drawn. On a
    // side left out of ABorders it runs right up to the rectangle's edge, so no gap appears there.
    case cbs3D: {
      ACanvas->DrawEdge(R, true, true, ABorders);
      TRect r = R;
      if (ABorders.Contains(bLeft)) ++r.Left;
      if (ABorders.Contains(bTop)) ++r.Top;
      if (ABorders.Contains(bRight)) --r.Right;
      if (ABorders.Contains(bBottom)) --r.Bottom;
      ACanvas->DrawComplexFrame(r, cl3DDkShadow, cl3DLight, ABorders);
      break;
    }
    default: break;
  }
}

// Draws an etched line from two overlapping fills. The strip first loses a pixel at the right and
// bottom, so the highlight copy moved by (1, 1) still ends inside the original strip. With a
// separator size of 2 this gives one shadow row with one highlight row below it.
void TcxCustomLookAndFeelPainter::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) {
  TRect strip = CenteredStripRect(R, SeparatorSize(), AIsVertical);
  --strip.Right;
  --strip.Bottom;
  ACanvas->FillRect(strip, clBtnShadow);
  ACanvas->FillRect(OffsetRectBy(strip, 1, 1), clBtnHighlight);
}

// ---- buttons -------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawButton(TcxCanvas* ACanvas, TRect R, const String& ACaption, TcxButtonState AState,
                                             bool ADrawBorder, TColor AColor, TColor ATextColor, bool AWordWrap, bool) {
  // From here on R is the face inside the border. Without a border the face takes the whole
  // rectangle.
  if (ADrawBorder) {
    DrawButtonBorder(ACanvas, R, AState);
    R = Shrink(R, ButtonBorderSize(AState));
  }
  // clDefault asks for the state's own colour, for the face here and for the text on the next
  // line.
  ACanvas->FillRect(R, AColor == clDefault ? ButtonColor(AState) : AColor);
  ACanvas->Font()->SetColor(ATextColor == clDefault ? ButtonSymbolColor(AState, clDefault) : ATextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  // These adjustments come after the fill, so they move the caption and not the face. The text box
  // is given an even height, and a low one is then raised at the top: rows 10 to 27 become 9 to
  // 26, which lifts the centred caption by one pixel.
  if (R.Height() % 2 != 0) --R.Bottom;
  if (R.Height() < 18) --R.Top;
  if (AState == cxbsPressed) R = OffsetRectBy(R, ButtonTextShift(), ButtonTextShift());
  // The expand buttons pass an empty caption to get just the border and face, then draw their own
  // glyph on top.
  if (!ACaption.empty())
    ACanvas->DrawTexT(ACaption, R,
                      cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfShowPrefix |
                          (AWordWrap ? cxGraphics::tfWordBreak : cxGraphics::tfSingleLine),
                      AState != cxbsDisabled);
  // Puts the brush back to solid after the clear one used for text. DrawCheck reads the brush
  // style to decide whether it fills its background, so a clear brush left behind would change
  // later drawing.
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::DrawButtonCross(TcxCanvas* ACanvas, const TRect& R, TColor AColor,
                                                  TcxButtonState AState) {
  // The cross is half as wide as the close button, cut down to an odd number so that both
  // diagonals share a centre pixel: 16 gives 8 and then 7.
  Integer s = FilterCloseButtonSize().X / 2;
  if (s % 2 == 0) --s;
  Integer l = (R.Left + R.Right - s) / 2, t = (R.Top + R.Bottom - s) / 2;
  if (AState == cxbsPressed) {
    ++l;
    ++t;
  }
  // Two passes one column apart make the strokes two pixels thick. The end points lie one step
  // beyond the cross because LineTo omits them. For s = 7 each stroke covers rows t to t + 6.
  for (Integer dx = 0; dx < 2; ++dx) {
    Line(ACanvas, l + dx, t, l + dx + s, t + s, AColor);
    Line(ACanvas, l + dx + s - 1, t, l + dx - 1, t + s, AColor);
  }
}

void TcxCustomLookAndFeelPainter::DrawFilterCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  DrawButtonBorder(ACanvas, R, AState);
  // The border size of the normal state is used whatever AState is, so the face and the cross keep
  // their place when the state changes. The cross gets its own state from ButtonSymbolState, which
  // therefore decides whether it shifts when pressed.
  R = Shrink(R, ButtonBorderSize(cxbsNormal));
  ACanvas->FillRect(R, ButtonColor(AState));
  DrawButtonCross(ACanvas, R, ButtonSymbolColor(AState, clDefault), ButtonSymbolState(AState));
}

// ---- expand buttons ------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawPlusMinusGlyph(TcxCanvas* ACanvas, const TRect& R, TColor AColor,
                                                     bool AExpanded) {
  // The arm length comes from the width alone and serves both bars. A 9 x 9 box at the origin
  // gives a centre of 4 and h = 2, so the bar covers pixels 2 to 6. An odd box size is needed for
  // the glyph to sit exactly in the middle.
  const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2, h = (R.Width() - 4) / 2;
  ACanvas->FillRect(TRect{cx - h, cy, cx + h + 1, cy + 1}, AColor);
  if (!AExpanded) ACanvas->FillRect(TRect{cx, cy - h, cx + 1, cy + h + 1}, AColor);
}

// clDefault leaves whatever is already painted inside the frame. The fill is inset by one pixel to
// spare the frame, and the glyph has to come last because the fill would cover it.
void TcxCustomLookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded,
                                                        TColor ABorderColor, TColor AColor) {
  ACanvas->FrameRect(R, ABorderColor);
  if (AColor != clDefault) ACanvas->FillRect(Shrink(R, 1), AColor);
  DrawPlusMinusGlyph(ACanvas, R, clBtnText, AExpanded);
}

void TcxCustomLookAndFeelPainter::DrawGroupExpandChevrons(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                          bool AExpanded) {
  const TColor color = ButtonSymbolColor(AState, clDefault);
  // Centres a block of 7 columns by 8 rows, the extent of the two chevrons together.
  const Integer x0 = (R.Left + R.Right - 7) / 2, y0 = (R.Top + R.Bottom - 8) / 2;
  // Each leg rises 2 rows over 3 columns: the apex, two pixels each side on
  // the middle row, the ends 3 columns out.
  static const Integer kLegRow[] = {0, 1, 1, 2};
  // Each chevron is drawn twice, one row apart, which makes its legs two pixels thick. The second
  // starts four rows below the first, and its last row is y0 + 5 + 2, the eighth of the block.
  for (Integer top : {y0, y0 + 1, y0 + 4, y0 + 5})
    for (Integer s = 0; s < 4; ++s) {
      // The table counts rows from the apex outwards. Used as it is, the apex is on top and the
      // chevrons point up for an expanded group; subtracted from 2, the apex is at the bottom and
      // they point down. At s = 0 both pixels coincide.
      const Integer row = top + (AExpanded ? kLegRow[s] : 2 - kLegRow[s]);
      ACanvas->SetPixel(x0 + 3 - s, row, color);
      ACanvas->SetPixel(x0 + 3 + s, row, color);
    }
}

void TcxCustomLookAndFeelPainter::DrawGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TcxButtonState AState) {
  DrawButton(ACanvas, R, String(), AState, true, clDefault, clDefault, false, false);
  DrawGroupExpandChevrons(ACanvas, R, AState, AExpanded);
}

void TcxCustomLookAndFeelPainter::DrawExpandButtonEx(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                     bool AExpanded, TcxRotationAngle ARotationAngle) {
  DrawButton(ACanvas, R, String(), AState, true, clDefault, clDefault, false, false);
  // The chevrons are drawn upright and turned; the bitmap covers the
  // button's face only, so its border stays.
  const TRect face = Shrink(R, ButtonBorderSize(AState));
  // A border that uses up the whole button leaves no face, and a bitmap of zero or negative size
  // must not be created.
  if (IsEmptyRect(face)) return;
  // A quarter turn swaps width and height, so the bitmap starts with them exchanged: for a face of
  // 10 x 20 it is made 20 x 10 and has the face's size once rotated. The copy below depends on
  // that match.
  const bool turned = ARotationAngle == raPlus90 || ARotationAngle == raMinus90;
  TcxBitmap bitmap(turned ? face.Height() : face.Width(), turned ? face.Width() : face.Height());
  const TRect client = bitmap.ClientRect();
  bitmap.cxCanvas()->FillRect(client, ButtonColor(AState));
  DrawGroupExpandChevrons(bitmap.cxCanvas(), client, AState, AExpanded);
  if (ARotationAngle != ra0) bitmap.Rotate(ARotationAngle);
  BitBlt(ACanvas->Handle(), face.Left, face.Top, face.Width(), face.Height(), bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---- check boxes and radio buttons ---------------------------------------------

TSize TcxCustomLookAndFeelPainter::CheckButtonSize() { return cxLookAndFeelPainters::SystemCheckBoxSize; }

void TcxCustomLookAndFeelPainter::DrawCheck(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                                            TColor AColor) {
  // The brush style acts as a switch: a solid brush means the box is filled first, a clear one
  // keeps the background already there. Callers have to set the style before the call.
  if (ACanvas->Brush()->Style() == bsSolid) ACanvas->FillRect(R, CheckButtonColor(AState));
  if (!AChecked) return;
  // The tick is three thin strokes stacked one row apart. For a 9 x 9 box from 2 to 11, w = 7, h =
  // 5 and x = 5; the first stroke runs from (3, 5) down to (5, 7) and up towards (10, 2), whose
  // pixel is left out. The three together fill columns 3 to 9 and rows 3 to 9.
  const Integer w = R.Width() - 2, h = R.Height() - 4, x = (R.Left + R.Right) / 2 - 1;
  for (Integer d = 0; d < 3; ++d) {
    const Integer y = (R.Top + R.Bottom + h) / 2 - 2 + d;
    Line(ACanvas, x + 1 - w / 2, y - h / 2, x, y, AColor);
    // Continues from the corner where Line stopped. The corner pixel, omitted there, is drawn as
    // the start of this leg.
    ACanvas->LineTo(x + w / 2 + 2, y - h);
  }
}

// The border is drawn on the full rectangle and the rest is confined to the area within it. A tick
// is requested for cbsChecked alone, so a grayed box passes false to DrawCheck.
void TcxCustomLookAndFeelPainter::DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                  TcxCheckBoxState ACheckState) {
  DrawCheckBorder(ACanvas, R, AState);
  R = Shrink(R, CheckBorderSize());
  const TColor color = AState == cxbsDisabled || ACheckState == cbsGrayed ? clGrayText : clBtnText;
  DrawCheck(ACanvas, R, AState, ACheckState == cbsChecked, color);
}

// The picture comes from a shared set of images, looked up by the kind of the painter's style and
// the button's states. RadioButtonSize asks the same set, which keeps layout and drawing in step.
void TcxCustomLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AButtonState,
                                                  bool AChecked, bool AFocused, TColor ABrushColor, bool AIsDesigning) {
  cxLookAndFeelPainters::GetRadioButtonImages()->Draw(ACanvas, X, Y, ABrushColor,
                                                      cxLookAndFeels::KindOfStyle(LookAndFeelStyle()), AButtonState,
                                                      AChecked, AFocused, AIsDesigning);
}

TSize TcxCustomLookAndFeelPainter::RadioButtonSize() {
  return cxLookAndFeelPainters::GetRadioButtonImages()->GetSize();
}

// ---- label lines, headers and sorting marks -------------------------------------

void TcxCustomLookAndFeelPainter::DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor AOuterColor,
                                                TColor AInnerColor, bool AIsVertical) {
  // A vertical line is made of the left and right sides of the frame, a horizontal one of the top
  // and bottom, so the two colours lie side by side as a groove. clDefault picks the system shadow
  // and highlight.
  ACanvas->DrawComplexFrame(R, AOuterColor == clDefault ? clBtnShadow : AOuterColor,
                            AInnerColor == clDefault ? clBtnHighlight : AInnerColor,
                            AIsVertical ? TcxBorders{bLeft, bRight} : TcxBorders{bTop, bBottom});
}

void TcxCustomLookAndFeelPainter::DrawTextCell(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                               TcxButtonState, TAlignment AAlignmentHorz,
                                               TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                               const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                                               const TcxDrawBackgroundEvent& AOnDrawBackground, bool) {
  // A handler that returns true has painted the background itself. With no handler, or one
  // returning false, the plain fill is used. The background is dealt with before the empty text
  // check, so a cell without text is still painted.
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) ACanvas->FillRect(ABounds, ABkColor);
  if (AText.empty()) return;
  // A clear brush keeps the text from painting a box over the background just drawn; it is set
  // back to solid at the end.
  ACanvas->Brush()->SetStyle(bsClear);
  SetFontAndColor(ACanvas, AFont, ATextColor);
  ACanvas->DrawTexT(AText, ATextAreaBounds, TextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis),
                    true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// The pressed look is made by inverting the pixels already on the canvas, so the header has to be
// painted before this call.
void TcxCustomLookAndFeelPainter::DrawHeaderPressed(TcxCanvas* ACanvas, const TRect& ABounds) {
  ACanvas->InvertRect(ABounds);
}

void TcxCustomLookAndFeelPainter::DrawHeaderControlSectionText(TcxCanvas* ACanvas, const TRect& ATextAreaBounds,
                                                               TcxButtonState AState, TAlignment AAlignmentHorz,
                                                               TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                               bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                               TColor ATextColor) {
  if (AText.empty()) return;
  const Cardinal flags = TextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis);
  ACanvas->Brush()->SetStyle(bsClear);
  // Disabled text is embossed: a highlight copy one pixel down and right first, then the
  // shadow-coloured text over it through the common call below. The font is already selected by
  // then, so just its colour changes.
  if (AState == cxbsDisabled) {
    SetFontAndColor(ACanvas, AFont, clBtnHighlight);
    ACanvas->DrawTexT(AText, OffsetRectBy(ATextAreaBounds, 1, 1), flags, true);
    ACanvas->Font()->SetColor(clBtnShadow);
  } else {
    SetFontAndColor(ACanvas, AFont, ATextColor);
  }
  ACanvas->DrawTexT(AText, ATextAreaBounds, flags, true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndentSize,
                                                      TColor AColor, const TcxViewParams& AViewParams) {
  // Indents wider than half the separator meet: the separator's colour then
  // shows nowhere, and neither indent reaches past the bounds.
  const Integer indent = std::clamp(AIndentSize, 0, std::max(ABounds.Width(), 0));
  ACanvas->FillRect(TRect{ABounds.Left, ABounds.Top, ABounds.Left + indent, ABounds.Bottom}, AViewParams);
  ACanvas->FillRect(TRect{ABounds.Right - indent, ABounds.Top, ABounds.Right, ABounds.Bottom}, AViewParams);
  // With bounds 10 wide and an indent of 3, the indents cover 0 to 3 and 7 to 10 and the separator
  // 4 pixels between them. With an indent of 6 they overlap from 4 to 6, and this test skips what
  // would be a crossed rectangle.
  if (ABounds.Left + indent < ABounds.Right - indent)
    ACanvas->FillRect(TRect{ABounds.Left + indent, ABounds.Top, ABounds.Right - indent, ABounds.Bottom}, AColor);
}

// Draws the outline of a triangle in one run of connected lines, so the order of the calls
// matters: each LineTo starts where the previous one ended. The pen colour changes at the corners.
void TcxCustomLookAndFeelPainter::DrawSortingArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting,
                                                   TColor ALightColor, TColor ADarkColor) {
  const TPoint size = SortingMarkSize();
  const Integer bw = size.X, bh = size.Y;
  Integer x = (R.Left + R.Right) / 2;
  if (bw % 2 == 0) --x;
  const Integer dir = AAscendingSorting ? 1 : -1;
  // y is the row of the apex and dir points from it to the base. For R from 0 to 20 and a mark 7
  // high, ascending puts the apex on row 6 and the base on row 12, and descending swaps them, so
  // both marks fill the same rows.
  const Integer y = AAscendingSorting ? (R.Top + R.Bottom - bh) / 2 : (R.Top + R.Bottom + bh) / 2 - 1;
  // An even width needs an apex two pixels wide. For a width of 8, f = 4 and g = 3, so the base
  // runs from x - 3 to x + 4 and the apex covers x and x + 1. For a width of 7 both are 3 and the
  // apex is one pixel.
  const Integer f = bw / 2, g = bw % 2 == 0 ? f - 1 : f;
  Line(ACanvas, x + f, y + (bh - 2) * dir, x + f - g, y, ALightColor);
  ACanvas->LineTo(x + f, y + (bh - 1) * dir);
  // The right side is light and the left dark. The base is at the bottom when ascending and at the
  // top when descending, so its colour changes too; lower and right edges stay light and upper and
  // left ones dark either way.
  ACanvas->Pen()->SetColor(AAscendingSorting ? ALightColor : ADarkColor);
  ACanvas->LineTo(x - g, y + (bh - 1) * dir);
  ACanvas->Pen()->SetColor(ADarkColor);
  ACanvas->LineTo(x, y);
  ACanvas->LineTo(x - g, y + (bh - bw % 2) * dir);
}

void TcxCustomLookAndFeelPainter::DrawMonthHeaderArrows(TcxCanvas* ACanvas, const TRect& ABounds, TColor AColor,
                                                        Integer ASideWidth, TcxHeaderArrows AArrows) {
  TRect r = ABounds;
  // Keeps the arrows clear of the header's border before their size is taken from the height that
  // remains.
  r.Top += BorderSize() + 1;
  --r.Bottom;
  // The arrow's base is half that height, made odd. A header 20 high with a border of 1 leaves 17
  // rows, so d = 9, k = 4 and yc = 6; the base then runs from 5 to 15 and the tip lies on row 10,
  // five columns out.
  Integer d = r.Height() / 2;
  if (d % 2 == 0) ++d;
  const Integer k = d / 2, yc = (r.Top + r.Bottom - d) / 2;
  if (AArrows == haLeft || AArrows == haBoth) {
    const Integer x = r.Left + ASideWidth - 1;
    FilledPolygon(ACanvas, {{x, yc - 1}, {x, yc + d}, {x - k - 1, yc + k}}, AColor);
  }
  if (AArrows == haRight || AArrows == haBoth) {
    // Mirrors the left arrow: the base stands ASideWidth - 1 pixels in from the edge and the tip
    // points outwards.
    const Integer x = r.Right - ASideWidth + 1;
    FilledPolygon(ACanvas, {{x, yc - 1}, {x, yc + d}, {x + k + 1, yc + k}}, AColor);
  }
}

void TcxCustomLookAndFeelPainter::DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                  TcxNeighbors ANeighbors, const TcxViewParams& AViewParams,
                                                  TcxHeaderArrows AArrows, Integer ASideWidth,
                                                  const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The header goes first, since its painting would otherwise cover the arrows, which are laid
  // over its two sides.
  DrawHeader(ACanvas, ABounds, ABounds, ANeighbors, HeaderBorders(ANeighbors), cxbsNormal, taCenter, vaCenter, false,
             false, AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground,
             !ANeighbors.Contains(nRight), false);
  DrawMonthHeaderArrows(ACanvas, ABounds, clWindowText, ASideWidth, AArrows);
}

// Draws five lines on alternate rows, nine rows in all, centred in height. The first, third and
// fifth have a dot in front of them. For a rectangle 12 wide at 0 the lines cover columns 5 to 8
// and the dot is at column 3, leaving three columns free on the right.
void TcxCustomLookAndFeelPainter::DrawIndicatorCustomizationMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  const Integer top = (R.Top + R.Bottom - 9) / 2;
  for (Integer i = 0; i < 5; ++i) {
    const Integer y = top + 2 * i;
    ACanvas->FillRect(TRect{R.Left + 5, y, R.Left + 3 + (R.Width() - 6), y + 1}, AColor);
    if (i % 2 == 0) ACanvas->SetPixel(R.Left + 3, y, AColor);
  }
}

void TcxCustomLookAndFeelPainter::DrawIndicatorImage(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind) {
  HIMAGELIST images = cxLookAndFeelPainters::IndicatorImages();
  // ikNone has no picture, and the list may be missing; in both cases nothing is drawn. The other
  // kinds are shifted down by one to index the list, so the order of the enumeration has to match
  // the order of the images.
  if (AKind == ikNone || !images) return;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(images, &cx, &cy);
  ImageList_Draw(images, Integer(AKind) - 1, ACanvas->Handle(), R.Left + (R.Width() - cx) / 2,
                 R.Top + (R.Height() - cy) / 2, ILD_TRANSPARENT);
}

// ---- footers and message boxes ---------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawFooterContent(TcxCanvas* ACanvas, const TRect& ARect,
                                                    const TcxViewParams& AViewParams) {
  // The test keeps crossed rectangles, such as a footer too small for its borders, away from the
  // fill.
  if (!IsEmptyRect(ARect)) ACanvas->FillRect(ARect, AViewParams);
}

void TcxCustomLookAndFeelPainter::DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->FillRect(R, FooterSeparatorColor());
}

// The separator takes the top rows and the border gets the rest, so the two do not overlap. The
// set of borders is ignored here.
void TcxCustomLookAndFeelPainter::DrawFooterWithSeparator(TcxCanvas* ACanvas, const TRect& R, TcxBorders) {
  const Integer s = FooterSeparatorSize();
  DrawFooterSeparator(ACanvas, TRect{R.Left, R.Top, R.Right, R.Top + s});
  DrawFooterBorder(ACanvas, TRect{R.Left, R.Top + s, R.Right, R.Bottom});
}

// The clip region keeps the parts from painting outside the panel and is restored before
// returning. The content goes first because it fills the whole area that the separator and border
// are then drawn over.
void TcxCustomLookAndFeelPainter::DrawFooterPanel(TcxCanvas* ACanvas, const TRect& ABounds,
                                                  const TcxViewParams& AViewParams, TcxBorders ABorders) {
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(ABounds);
  DrawFooterContent(ACanvas, ABounds, AViewParams);
  DrawFooterWithSeparator(ACanvas, ABounds, ABorders);
  ACanvas->RestoreClipRegion();
}

void TcxCustomLookAndFeelPainter::DrawMessageBox(TcxCanvas* ACanvas, const TRect& ABounds, const String& AMessage,
                                                 TFont* AFont, TColor AColor) {
  ACanvas->FrameRect(ABounds, DefaultGridLineColor(), 1, cxBordersAll, true);
  // clNone asks for the default group colour. The fill is inset by one pixel to keep the frame
  // just drawn.
  ACanvas->FillRect(Shrink(ABounds, 1), AColor == clNone ? DefaultGroupColor() : AColor);
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(AMessage, Shrink(ABounds, 1),
                    cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine, true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// ---- popup windows and screen tips ------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawEditPopupWindowBorder(TcxCanvas* ACanvas, TRect& R,
                                                            TcxEditPopupBorderStyle ABorderStyle, bool AClientEdge) {
  // R is passed by reference and leaves as the area inside the border, moved in by a pixel per
  // layer. A single border takes 1 pixel a side, flat 2 and the 3D frame 4, so 100 x 50 at the
  // origin ends as (4, 4, 96, 46) for the last.
  switch (ABorderStyle) {
    case epbsSingle: ACanvas->FrameRect(R, clBtnText); break;
    case epbsFrame3D:
    case epbsFlat:
      ACanvas->DrawEdge(R, false, true);
      R = Shrink(R, 1);
      ACanvas->DrawEdge(R, false, false);
      if (ABorderStyle == epbsFrame3D) {
        R = Shrink(R, 1);
        ACanvas->FrameRect(R, AClientEdge ? clInactiveBorder : clBtnFace);
        R = Shrink(R, 1);
        if (AClientEdge)
          ACanvas->FrameRect(R, clBtnFace);
        else
          ACanvas->DrawEdge(R, true, true);
      }
      break;
    default: break;
  }
  // Applies to the default case as well, so R loses one pixel a side even when nothing was drawn.
  R = Shrink(R, 1);
}

// The band must hold the tallest of its parts with their margins. The 4 added to the grip matches
// the 2 pixels that CalculatePopupPanelClientRect leaves above and below it. A scroll bar of 17, a
// grip of 16 and a button of 12 give max(20, 20, 18) = 20.
Integer TcxCustomLookAndFeelPainter::PopupPanelSize() {
  return std::max({GetSystemMetrics(SM_CYHSCROLL) + 3, SizeGripSize().cy + 4, SmallCloseButtonSize().cy + 6});
}

void TcxCustomLookAndFeelPainter::CalculatePopupPanelClientRect(TRect& AClientRect, TRect& APanelRect, TRect& AGripRect,
                                                                TRect& ACloseButtonRect, TzqCorner ACorner,
                                                                const TRect& ABorders, const TRect& APanelBorders,
                                                                Integer APanelHeight, bool AShowCloseButton,
                                                                bool AShowGripSize) {
  // AClientRect arrives as the whole area and leaves as what remains after the borders and the
  // band. ABorders and APanelBorders hold four widths, not positions.
  AClientRect = TRect{AClientRect.Left + ABorders.Left, AClientRect.Top + ABorders.Top,
                      AClientRect.Right - ABorders.Right, AClientRect.Bottom - ABorders.Bottom};
  APanelRect = AClientRect;
  const Integer height = APanelHeight == 0 ? PopupPanelSize() : APanelHeight;
  const bool top = ACorner == coTopLeft || ACorner == coTopRight;
  const bool right = ACorner == coTopRight || ACorner == coBottomRight;
  // The band is cut from the side where the grip's corner lies. With (0, 0, 200, 150), borders of
  // 1, a height of 20 and the bottom right corner, the panel is (1, 129, 199, 149) and the client
  // area ends at 129. A 16 x 16 grip then lands at (181, 131).
  if (top) {
    APanelRect.Bottom = APanelRect.Top + height;
    AClientRect.Top += height;
  } else {
    APanelRect.Top = APanelRect.Bottom - height;
    AClientRect.Bottom -= height;
  }
  // Cleared before the test so that a caller reusing its variables gets an empty rectangle for a
  // part that is not shown. DrawPopupPanelBand skips the grip on that basis; the close button is
  // treated likewise below.
  AGripRect = TRect{};
  if (AShowGripSize) {
    const TSize grip = SizeGripSize();
    const Integer l = right ? APanelRect.Right - 2 - grip.cx : APanelRect.Left + 2;
    const Integer t = top ? APanelRect.Top + 2 : APanelRect.Bottom - 2 - grip.cy;
    AGripRect = Bounds(l, t, grip.cx, grip.cy);
  }
  ACloseButtonRect = TRect{};
  if (AShowCloseButton) {
    const TRect inner{APanelRect.Left + APanelBorders.Left, APanelRect.Top + APanelBorders.Top,
                      APanelRect.Right - APanelBorders.Right, APanelRect.Bottom - APanelBorders.Bottom};
    // The close button goes to the end opposite the grip. It is centred in a square as high as the
    // band inside its borders, which gives it equal margins to the side and above.
    const Integer side = inner.Height();
    const TRect square = right ? TRect{inner.Left, inner.Top, inner.Left + side, inner.Bottom}
                               : TRect{inner.Right - side, inner.Top, inner.Right, inner.Bottom};
    const TSize close = SmallCloseButtonSize();
    ACloseButtonRect = CenterSizeInRect(square, close.cx, close.cy);
  }
}

void TcxCustomLookAndFeelPainter::DrawPopupPanelBand(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AGripRect,
                                                     const TRect& ACloseButtonRect, TzqCorner AGripCorner,
                                                     TcxButtonState ACloseButtonState, TRect ABorders,
                                                     TColor ABorderColor, bool AShowGripSize, bool AShowCloseButton) {
  const TRect& b = ABounds;
  ACanvas->FillRect(TRect{b.Left, b.Top, b.Left + ABorders.Left, b.Bottom}, ABorderColor);
  ACanvas->FillRect(TRect{b.Left, b.Top, b.Right, b.Top + ABorders.Top}, ABorderColor);
  ACanvas->FillRect(TRect{b.Right - ABorders.Right, b.Top, b.Right, b.Bottom}, ABorderColor);
  ACanvas->FillRect(TRect{b.Left, b.Bottom - ABorders.Bottom, b.Right, b.Bottom}, ABorderColor);
  const TRect inside{b.Left + ABorders.Left, b.Top + ABorders.Top, b.Right - ABorders.Right,
                     b.Bottom - ABorders.Bottom};
  // The parts are painted from the front backwards: each finished one is cut out of the clip
  // region, so the content drawn last fills just the space around them. The saved region brings
  // the cut-outs back afterwards.
  ACanvas->SaveClipRegion();
  if (AShowGripSize && !IsEmptyRect(AGripRect)) {
    TcxBitmap grip(AGripRect.Width(), AGripRect.Height());
    // The grip is put together in a bitmap with its background. This must come before
    // DrawSizeGrip, which on clNone copies the background from the canvas it is given.
    DrawWindowContent(grip.cxCanvas(), grip.ClientRect());
    DrawSizeGrip(grip.cxCanvas(), grip.ClientRect(), clNone, AGripCorner);
    BitBlt(ACanvas->Handle(), AGripRect.Left, AGripRect.Top, AGripRect.Width(), AGripRect.Height(),
           grip.Canvas()->Handle(), 0, 0, SRCCOPY);
    ACanvas->ExcludeClipRect(AGripRect);
  }
  if (AShowCloseButton) {
    DrawWindowContent(ACanvas, ACloseButtonRect);
    DrawSmallCloseButton(ACanvas, ACloseButtonRect, ACloseButtonState);
    ACanvas->ExcludeClipRect(ACloseButtonRect);
  }
  DrawWindowContent(ACanvas, inside);
  ACanvas->RestoreClipRegion();
  // Done after the restore, so it outlasts this call: what the caller paints next cannot touch the
  // band. A caller that needs the area again has to save and restore the clip region itself.
  ACanvas->ExcludeClipRect(ABounds);
}

void TcxCustomLookAndFeelPainter::DrawPopupNCPanel(HWND AHandle, bool AMouseAboveCloseButton,
                                                   bool ACloseButtonIsTracking, TzqCorner ACorner,
                                                   TRect ACloseButtonRect, TRect AGripRect, TColor ABorderColor) {
  RECT window{}, client{};
  GetWindowRect(AHandle, &window);
  GetClientRect(AHandle, &client);
  // Both corners of the client area are turned into screen coordinates so that they can be
  // compared with the window rectangle, which is in screen coordinates too.
  POINT origin{0, 0}, far{client.Right, client.Bottom};
  ClientToScreen(AHandle, &origin);
  ClientToScreen(AHandle, &far);
  // The left border's width stands for all four sides in the frame and the band below.
  const Integer border = origin.X - window.Left;
  const TRect r{0, 0, window.Right - window.Left, window.Bottom - window.Top};
  const Integer clientTop = origin.Y - window.Top, clientBottom = far.Y - window.Top;
  const bool top = ACorner == coTopLeft || ACorner == coTopRight;
  // The band is the strip between the window's border and its client area. For a window 150 high
  // with a border of 1 and a client area 128 high from row 1, the lower band runs from row 129 to
  // 149.
  const TRect band = top ? TRect{border, border, r.Right - border, clientTop}
                         : TRect{border, clientBottom, r.Right - border, r.Bottom - border};
  // The button and grip rectangles arrive in screen coordinates, while the window's device context
  // has its origin at the window's top left corner.
  auto toWindow = [&](const TRect& R) { return OffsetRectBy(R, -window.Left, -window.Top); };
  // Pressed needs both the mouse over the button and a press being tracked. With one of the two,
  // such as after dragging off the button while tracking, it shows hot.
  const TcxButtonState state = AMouseAboveCloseButton && ACloseButtonIsTracking   ? cxbsPressed
                               : AMouseAboveCloseButton || ACloseButtonIsTracking ? cxbsHot
                                                                                  : cxbsNormal;
  HDC dc = GetWindowDC(AHandle);
  if (!dc) return;
  TcxPaintCanvas* canvas = GetSharedPaintCanvas();
  // The device context has been obtained by now, so this exit has to release it itself; the guard
  // that does so is set up further down.
  if (!canvas) {
    ReleaseDC(AHandle, dc);
    return;
  }
  canvas->BeginPaint(dc);
  // Runs on leaving the method, by an exception too. The canvas has to let go of the device
  // context before it is released.
  auto endPaint = ScopeExit([&] {
    canvas->EndPaint();
    ReleaseDC(AHandle, dc);
  });
  canvas->FrameRect(r, ABorderColor, border);
  // The band gets a one-pixel line on the side facing the client area: its bottom when the band is
  // on top, its top otherwise.
  DrawPopupPanelBand(canvas, band, toWindow(AGripRect), toWindow(ACloseButtonRect), ACorner, state,
                     top ? TRect{0, 0, 0, 1} : TRect{0, 1, 0, 0}, ABorderColor, true, true);
}

void TcxCustomLookAndFeelPainter::ScreenTipDrawBackground(TcxCanvas* ACanvas, TRect ARect) {
  // The background stays a pixel inside so that it does not show outside the rounded corners. The
  // outline is then drawn with a clear brush, since RoundRect would otherwise fill over the
  // background.
  DrawHintBackground(ACanvas, Shrink(ARect, 1), clDefault);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Pen()->SetColor(clWindowFrame);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->Canvas()->RoundRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, 2, 2);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// A dark row with a white one under it looks etched. Two rows are painted whatever the height of
// ARect.
void TcxCustomLookAndFeelPainter::ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FillRect(TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + 1}, clWindowFrame);
  ACanvas->FillRect(TRect{ARect.Left, ARect.Top + 1, ARect.Right, ARect.Top + 2}, clWhite);
}

// ---- scroll bars and size grips ---------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawScrollBarBackground(TcxCanvas* ACanvas, const TRect& R, bool AHorizontal) {
  // The empty bar is painted as one page area in its normal state, so painters that change that
  // part change the background as well.
  DrawScrollBarPart(ACanvas, AHorizontal, R, sbpPageUp, cxbsNormal);
}

void TcxCustomLookAndFeelPainter::DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect) {
  RECT r{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
  DrawFrameControl(ACanvas->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void TcxCustomLookAndFeelPainter::DrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect, TColor ABackgroundColor,
                                               TzqCorner ACorner) {
  // An empty area would mean a bitmap without a size.
  if (IsEmptyRect(ARect)) return;
  TcxBitmap bitmap(ARect.Width(), ARect.Height());
  bitmap.cxCanvas()->SetBrush(ACanvas->Brush());
  // The grip is drawn for the bottom-right corner and then turned; each turn
  // is its own inverse, so a background copied from the canvas is turned
  // once before the grip too and comes back as it was.
  auto turnForCorner = [&] {
    // The bottom right corner needs no turn. The opposite corner takes a half turn, and the two
    // others are mirror images, which the second argument of Rotate asks for.
    switch (ACorner) {
      case coTopRight: bitmap.Rotate(ra0, true); break;
      case coTopLeft: bitmap.Rotate(ra180); break;
      case coBottomLeft: bitmap.Rotate(ra180, true); break;
      default: break;
    }
  };
  // clNone stands for a transparent grip over what the canvas already shows, so the target's
  // background must be painted before the call. A plain colour looks the same after turning and
  // needs no turn beforehand.
  if (ABackgroundColor == clNone) {
    BitBlt(bitmap.Canvas()->Handle(), 0, 0, ARect.Width(), ARect.Height(), ACanvas->Handle(), ARect.Left, ARect.Top,
           SRCCOPY);
    turnForCorner();
  } else {
    bitmap.cxCanvas()->FillRect(bitmap.ClientRect(), ABackgroundColor);
  }
  DoDrawSizeGrip(bitmap.cxCanvas(), bitmap.ClientRect());
  turnForCorner();
  BitBlt(ACanvas->Handle(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), bitmap.Canvas()->Handle(), 0, 0,
         SRCCOPY);
}

// ---- scheduler and date navigator ---------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                                     TcxButtonState AState, bool AIsNextButton,
                                                                     const TRect& AArrowRect) {
  ACanvas->FillRect(R, clBtnFace);
  // The line is left out on one side: the right for the next button and the left for the previous
  // one. The inner rectangle below moves in just where a line was drawn, so the inner frame
  // reaches the open edge as well.
  const TcxBorders sides{bTop, bBottom, AIsNextButton ? bLeft : bRight};
  ACanvas->FrameRect(R, clBtnShadow, 1, sides);
  TRect r = R;
  ++r.Top;
  --r.Bottom;
  if (AIsNextButton)
    ++r.Left;
  else
    --r.Right;
  // A pressed button swaps the light edge for a dark one, which makes it look sunken.
  if (AState == cxbsPressed)
    ACanvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight, sides);
  else
    ACanvas->DrawComplexFrame(r, clBtnHighlight, clBtnFace, sides);
  DrawSchedulerNavigationButtonArrow(ACanvas, AArrowRect, AIsNextButton, ButtonSymbolColor(AState, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawSchedulerNavigationButtonArrow(TcxCanvas* ACanvas, const TRect& ARect,
                                                                     bool AIsNextButton, TColor AColor) {
  // The arrow is built from two-pixel runs that start at the top and bottom rows and step inwards
  // until they meet. A height of 7 gives n = 4: rows 0 to 3 from above and 6 to 3 from below, with
  // the middle row drawn twice. The bar then closes the side the arrow points to.
  const Integer n = (ARect.Height() + 1) / 2;
  for (Integer i = 0; i < n; ++i) {
    const Integer x = AIsNextButton ? ARect.Left + i : ARect.Right - 2 - i;
    ACanvas->FillRect(TRect{x, ARect.Top + i, x + 2, ARect.Top + i + 1}, AColor);
    ACanvas->FillRect(TRect{x, ARect.Bottom - 1 - i, x + 2, ARect.Bottom - i}, AColor);
  }
  const Integer bar = AIsNextButton ? ARect.Right - 1 : ARect.Left;
  ACanvas->FillRect(TRect{bar, ARect.Top, bar + 1, ARect.Bottom}, AColor);
}

void TcxCustomLookAndFeelPainter::DrawSchedulerNavigationButton(TcxCanvas* ACanvas, const TRect& ARect,
                                                                bool AIsNextButton, TcxButtonState AState,
                                                                const String& AText, const TRect& ATextRect,
                                                                const TRect& AArrowRect) {
  PaintSchedulerNavigationButtonFace(ACanvas, ARect, AState, AIsNextButton, AArrowRect);
  // The colour is first asked for with clDefault as a probe, where clNone means that this button
  // shows no text. The second call passes the font's current colour as the default to fall back
  // on.
  if (IsEmptyRect(ATextRect) || SchedulerNavigationButtonTextColor(AIsNextButton, AState, clDefault) == clNone) return;
  ACanvas->Font()->SetColor(SchedulerNavigationButtonTextColor(AIsNextButton, AState, ACanvas->Font()->Color()));
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(AText, ATextRect,
                    cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfSingleLine, true, raPlus90);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::CalculateSchedulerNavigationButtonRects(bool AIsNextButton, bool ACollapsed,
                                                                          TSize APrevButtonTextSize,
                                                                          TSize ANextButtonTextSize, TRect& ABounds,
                                                                          TRect& ATextRect, TRect& AArrowRect) {
  TRect borders;
  TSize arrow;
  bool hasTextArea = false;
  SchedulerNavigationButtonSizes(AIsNextButton, borders, arrow, hasTextArea);
  // The arrow gets a field three times its height, which centres it with one arrow height free
  // above and below.
  const Integer A = 3 * arrow.cy;
  // Without text the button shrinks to the arrow field and its borders, around the middle of the
  // old bounds. An arrow 7 high and borders of 2 need 21 + 4 = 25 rows, so bounds from 0 to 100
  // become 37 to 62.
  if (ACollapsed || !hasTextArea) {
    ATextRect = TRect{};
    const Integer height = borders.Top + A + borders.Bottom;
    const Integer top = ABounds.Top + (ABounds.Height() - height) / 2;
    ABounds.Top = top;
    ABounds.Bottom = top + height;
    AArrowRect = CenterSizeInRect(ABounds, arrow.cx, arrow.cy);
    return;
  }
  AArrowRect = CenterSizeInRect(TRect{ABounds.Left + borders.Left, ABounds.Top + borders.Top,
                                      ABounds.Right - borders.Right, ABounds.Top + borders.Top + A},
                                arrow.cx, arrow.cy);
  // The text starts 5 pixels below the arrow field and stops two arrow heights above the lower
  // border.
  ATextRect = TRect{ABounds.Left + borders.Left, ABounds.Top + borders.Top + A + 5, ABounds.Right - borders.Right,
                    ABounds.Bottom - borders.Bottom - 2 * arrow.cy};
  // The text is turned, so its width counts as height here. The longer of the two captions is used
  // for both buttons, which keeps them equally tall. Captions of 60 and 40 with an arrow 7 high
  // need 60 + 14 + 21 + 5 = 100.
  const Integer needed = std::max(APrevButtonTextSize.cx, ANextButtonTextSize.cx) + 2 * arrow.cy + A + 5;
  const Integer dy = needed - ((ABounds.Bottom - borders.Bottom) - (ABounds.Top + borders.Top));
  // The button grows when it is too short and is left alone otherwise. Top and bottom move by the
  // same amount, so its centre stays put, and the arrow follows the top edge.
  if (dy >= 1) {
    AArrowRect = OffsetRectBy(AArrowRect, 0, -dy);
    ATextRect.Top -= dy;
    ATextRect.Bottom += dy;
    ABounds.Top -= dy;
    ABounds.Bottom += dy;
  }
}

// The progress is painted last, over the background, in the rectangle as given; the caller has to
// keep it inside the frame. A transparent event skips the background fill.
void TcxCustomLookAndFeelPainter::DrawSchedulerEventProgress(TcxCanvas* ACanvas, const TRect& ABounds,
                                                             const TRect& AProgress, const TcxViewParams& AViewParams,
                                                             bool ATransparent) {
  ACanvas->FrameRect(ABounds, TColor(0x808080));
  if (!ATransparent) ACanvas->FillRect(Shrink(ABounds, 1), AViewParams);
  ACanvas->FillRect(AProgress, TColor(0x800000));
}

// ---- clock ----------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawClock(TcxCanvas* ACanvas, const TRect& ARect, TDateTime ADateTime,
                                            TColor ABackgroundColor) {
  const Integer cx = (ARect.Left + ARect.Right) / 2, cy = (ARect.Top + ARect.Bottom) / 2;
  // The radii stop 2 pixels short of the edge so that the 3 x 3 hour marks stay inside the
  // rectangle. They are separate, so a rectangle that is not square gives an oval dial.
  const double rx = ARect.Width() / 2.0 - 2, ry = ARect.Height() / 2.0 - 2;
  const double pi = 3.14159265358979323846;
  // Angle 0 points to three o'clock, and angles grow clockwise because Y runs downwards. The hands
  // below subtract a quarter turn to count from twelve.
  auto at = [&](double a, double rxs, double rys) {
    return TPoint{Integer(std::lround(cx + rxs * std::cos(a))), Integer(std::lround(cy + rys * std::sin(a)))};
  };
  ACanvas->SaveClipRegion();
  for (Integer i = 0; i < 60; i += 5) {
    const TPoint p = at(i * 2 * pi / 60, rx, ry);
    ACanvas->SetPixel(p.X, p.Y, TColor(0x808000));
    // Lights the left and upper pixels round the centre; the next loop darkens the right and lower
    // ones, so the mark looks raised.
    for (TPoint q : {TPoint{p.X - 1, p.Y + 1}, TPoint{p.X - 1, p.Y}, TPoint{p.X - 1, p.Y - 1}, TPoint{p.X, p.Y - 1}})
      ACanvas->SetPixel(q.X, q.Y, TColor(0xFFFF00));
    for (TPoint q : {TPoint{p.X, p.Y + 1}, TPoint{p.X + 1, p.Y + 1}, TPoint{p.X + 1, p.Y}, TPoint{p.X + 1, p.Y - 1}})
      ACanvas->SetPixel(q.X, q.Y, clBtnText);
    // Protects the finished mark from the background fill, which comes after the loop. The clip
    // region has to be restored before the hands are drawn, or they would have holes where they
    // cross a mark.
    ACanvas->ExcludeClipRect(TRect{p.X - 1, p.Y - 1, p.X + 2, p.Y + 2});
  }
  ACanvas->FillRect(ARect, ABackgroundColor);
  ACanvas->RestoreClipRegion();

  Word hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(ADateTime, hour, minute, second, msec);
  // A hand is a four-cornered shape: a tip at the fraction t of the radius, a short tail at u on
  // the opposite side, and a width of w across the centre.
  auto hand = [&](double a, double w, double t, double u) {
    FilledPolygon(
        ACanvas,
        {at(a, t * rx, t * ry), at(a + pi / 2, w / 2, w / 2), at(a + pi, u * rx, u * ry), at(a - pi / 2, w / 2, w / 2)},
        TColor(0x808000));
  };
  // Seconds since twelve, less the 10800 of three hours, as a share of the 43200 in twelve hours.
  // Six o'clock gives 10800 / 43200, a quarter turn from three o'clock, so the hand points
  // straight down. Minutes and seconds are included, which makes the hand creep between the hours.
  hand(((hour % 12) * 3600.0 + minute * 60.0 + second - 10800) * 2 * pi / 43200, 9, 0.75, 0.15);
  // The same with an hour of 3600 seconds and a quarter of 900: at half past, (1800 - 900) / 3600
  // is again a quarter turn, pointing down.
  hand((minute * 60.0 + second - 900) * 2 * pi / 3600, 7, 0.85, 0.2);
  const TPoint tip = at((second - 15) * 2 * pi / 60, 0.9 * rx, 0.9 * ry);
  Line(ACanvas, cx, cy, tip.X, tip.Y, TColor(0x0000FF));
}

// ---- progress bar ---------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawProgressBarText(TcxCanvas* ACanvas, bool AVertical, bool ASolid,
                                                      const String& AText, const TRect& ATextRect,
                                                      const TRect& AProgressBarRect, const TRect& AProgressChunkRect,
                                                      TColor ATextColor) {
  (void)AProgressBarRect;
  // drawText changes the font's colour and angle and the brush, so the canvas state is saved here
  // and restored on the way out.
  ACanvas->SaveState();
  // The text's origin: vertical text runs downwards from the right edge.
  auto drawText = [&](TcxCanvas* ATarget, Integer X, Integer Y, TColor AColor) {
    ATarget->Font()->SetColor(AColor);
    ATarget->Brush()->SetStyle(bsClear);
    if (AVertical) ATarget->SetFontAngle(270);
    ATarget->Canvas()->TextOut(X, Y, AText);
  };
  const Integer x = AVertical ? ATextRect.Right : ATextRect.Left, y = ATextRect.Top;
  // The caller's colour counts for solid text alone; otherwise the painter's own colours apply.
  const TColor color = ATextColor == clDefault || !ASolid ? ProgressBarTextColor() : ATextColor;
  if (ASolid) {
    drawText(ACanvas, x, y, color);
  } else if (ProgressBarTextColorEx(true) == clDefault) {
    // The bar must already be painted, since the text inverts what lies beneath it. Black pixels
    // of the mask leave the target unchanged and white ones flip it, so the text contrasts with
    // both the filled and the empty part.
    if (!IsEmptyRect(ATextRect)) {
      // A white-on-black mask of the glyphs, combined by exclusive-or.
      TcxBitmap mask(ATextRect.Width(), ATextRect.Height());
      mask.cxCanvas()->FillRect(mask.ClientRect(), clBlack);
      mask.cxCanvas()->SetFont(ACanvas->Font());
      // The origin is made relative to the bitmap. For vertical text that is the bitmap's right
      // edge, from which the turned text runs down.
      drawText(mask.cxCanvas(), x - ATextRect.Left, 0, clWhite);
      BitBlt(ACanvas->Handle(), ATextRect.Left, ATextRect.Top, ATextRect.Width(), ATextRect.Height(),
             mask.Canvas()->Handle(), 0, 0, SRCINVERT);
    }
  } else {
    TRect overlap;
    // Text that does not touch the filled part needs one colour and one pass.
    if (!IntersectRects(overlap, ATextRect, AProgressChunkRect)) {
      drawText(ACanvas, x, y, ProgressBarTextColorEx(false));
    } else {
      // The text over the filled part takes a second colour. The bar's pixels there are saved
      // first, the whole text is drawn in the outer colour, the saved pixels are put back, and the
      // text is drawn again clipped to the overlap. Without putting them back, smoothed glyph
      // edges of the first pass would show around the second.
      TcxBitmap saved(overlap.Width(), overlap.Height());
      BitBlt(saved.Canvas()->Handle(), 0, 0, overlap.Width(), overlap.Height(), ACanvas->Handle(), overlap.Left,
             overlap.Top, SRCCOPY);
      drawText(ACanvas, x, y, ProgressBarTextColorEx(false));
      BitBlt(ACanvas->Handle(), overlap.Left, overlap.Top, overlap.Width(), overlap.Height(), saved.Canvas()->Handle(),
             0, 0, SRCCOPY);
      ACanvas->SaveClipRegion();
      ACanvas->IntersectClipRect(overlap);
      drawText(ACanvas, x, y, ProgressBarTextColorEx(true));
      ACanvas->RestoreClipRegion();
    }
  }
  ACanvas->RestoreState();
}

// ---- track bar ---------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::CorrectThumbRect(TcxCanvas*, TRect& ARect, bool, TcxTrackBarTicksAlign) {
  ++ARect.Right;
  ++ARect.Bottom;
}

void TcxCustomLookAndFeelPainter::DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState,
                                                    bool AHorizontal, TcxTrackBarTicksAlign ATicks,
                                                    TColor AThumbColor) {
  SetPenAndBrush(ACanvas, AThumbColor);
  // With ticks on both sides the thumb has no point and is a plain rectangle with its own border
  // routine.
  if (ATicks == tbtaBoth) {
    ACanvas->FillRect(ARect, AThumbColor);
    DrawTrackBarThumbBorderBoth(ACanvas, ARect);
    return;
  }
  // The shape of a horizontal thumb in a (W x H) box at the origin; a
  // vertical one is the same shape transposed.
  const Integer W = AHorizontal ? ARect.Width() : ARect.Height();
  // Taking the sides crosswise for a vertical thumb lets the shapes below be written once, for the
  // horizontal case.
  const Integer H = AHorizontal ? ARect.Height() : ARect.Width();
  // The point is half as high as the thumb is wide, so its slopes run at about 45 degrees.
  const Integer L = 0, T = 0, R = W, B = H, h = W / 2;
  TPointArray body, light, dark, shadow;
  // The point is at the bottom for this value and at the top otherwise. A thumb of 11 x 21 has h =
  // 5: the light line runs (11, 0), (0, 0), (0, 16), (5, 21), the dark one closes the right side
  // through (11, 16), and the shadow follows one pixel inside the dark one.
  if (ATicks == tbtaDown) {
    body = {{R - 1, T + 1}, {L + 1, T + 1}, {L + 1, B - h}, {L + h, B - 1}, {R - 1, B - h}};
    light = {{R, T}, {L, T}, {L, B - h}, {L + h, B}};
    dark = {{L + h, B}, {R, B - h}, {R, T}};
    shadow = {{L + h, B - 1}, {R - 1, B - h}, {R - 1, T}};
  } else {
    body = {{R - 1, B - 1}, {L + 1, B - 1}, {L + 1, T + h}, {L + h, T + 1}, {R - 1, T + h}};
    light = {{L, B}, {L, T + h}, {L + h, T}};
    dark = {{L + h, T}, {R, T + h}, {R, B}, {L, B}};
    shadow = {{L + h, T + 1}, {R - 1, T + h}, {R - 1, B - 1}, {L + 1, B - 1}};
  }
  // Exchanging X and Y turns the shape for a vertical thumb, so a point at the bottom becomes one
  // at the right. The points are then moved to the thumb's place.
  auto place = [&](TPointArray P) {
    for (TPoint& p : P)
      p = AHorizontal ? TPoint{ARect.Left + p.X, ARect.Top + p.Y} : TPoint{ARect.Left + p.Y, ARect.Top + p.X};
    return P;
  };
  // Uses the pen and brush set at the start. The body has to come before the border lines, which
  // lie along its rim.
  ACanvas->Polygon(place(body));
  DrawTrackBarThumbBorderUpDown(ACanvas, place(light), place(shadow), place(dark));
}

// ---- splitter ------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawSplitter(TcxCanvas* ACanvas, const TRect& ARect, bool AHighlighted, bool,
                                               bool AHorizontal) {
  const TSize size = GetSplitterSize(AHorizontal);
  const Integer across = AHorizontal ? size.cy : size.cx;
  const Integer first = AHorizontal ? ARect.Left : ARect.Top;
  // The line normally ends a pixel early, which leaves room for the inner copy shifted by one. A
  // horizontal splitter two pixels thick uses the full length.
  const Integer last = (AHorizontal ? ARect.Right : ARect.Bottom) - (AHorizontal && across == 2 ? 0 : 1);
  const Integer c = (first + (AHorizontal ? ARect.Right : ARect.Bottom)) / 2;
  const Integer row = AHorizontal ? (ARect.Top + ARect.Bottom - 1) / 2 : (ARect.Left + ARect.Right - 1) / 2;
  auto runs = [&](Integer AShift, TColor AColor) {
    // A long line with three two-pixel dashes in its middle, set apart by one-pixel gaps. From 0
    // to 100 with c = 50 the pieces are 0 to 45, 46 to 48, 49 to 51, 52 to 54 and 55 to 99.
    const std::pair<Integer, Integer> parts[] = {
        {first, c - 5}, {c - 4, c - 2}, {c - 1, c + 1}, {c + 2, c + 4}, {c + 5, last}};
    for (auto [a, b] : parts) {
      // On a short splitter the pieces reach past its ends, so they are cut to its length and
      // those with nothing left are skipped. At a length of 6 just 0 to 1 and 2 to 4 remain.
      a = std::max(a, first) + AShift;
      b = std::min(b, last) + AShift;
      if (b <= a) continue;
      ACanvas->FillRect(
          AHorizontal ? TRect{a, row + AShift, b, row + AShift + 1} : TRect{row + AShift, a, row + AShift + 1, b},
          AColor);
    }
  };
  runs(0, GetSplitterOuterColor(AHighlighted));
  // The inner colour is the same pattern moved one pixel along and across. A splitter one pixel
  // thick has no room for it.
  if (across > 1) runs(1, GetSplitterInnerColor(AHighlighted));
}

// ---- other ----------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintBackgroundArea(TcxCanvas* ACanvas, const TRect& R, TBitmap* ABackgroundBitmap,
                                                      TColor ABackgroundColor, bool ATransparent) {
  // The bitmap matters for transparent areas alone; otherwise the colour is used even when a
  // bitmap is given. A transparent area without a bitmap is left untouched.
  if (!ATransparent)
    ACanvas->FillRect(R, ABackgroundColor);
  else if (ABackgroundBitmap)
    ACanvas->FillRect(R, ABackgroundBitmap);
}

void TcxCustomLookAndFeelPainter::DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* AImageList,
                                                     Integer AImageIndex, Integer, const TRect& AGlyphRect,
                                                     bool AEnabled, bool) {
  // The image is placed at the top left of the glyph rectangle and is not centred or scaled here.
  ACanvas->DrawImage(AImageList, AGlyphRect.Left, AGlyphRect.Top, AImageIndex, AEnabled);
}

void TcxCustomLookAndFeelPainter::DrawPrintPreviewPageBackground(TcxCanvas* ACanvas, const TRect& ABorderRect,
                                                                 const TRect& AContentRect, bool ASelected,
                                                                 bool ADrawContent) {
  // Two pixels at the right and bottom are kept for the page's shadow.
  const TRect page{ABorderRect.Left, ABorderRect.Top, ABorderRect.Right - 2, ABorderRect.Bottom - 2};
  ACanvas->SaveClipRegion();
  if (ADrawContent) ACanvas->FillRect(AContentRect, clWindow);
  // The content is cut out whether or not it was painted, so the fill of the whole page that
  // follows shows as a frame around it.
  ACanvas->ExcludeClipRect(AContentRect);
  // A selected page has its frame out to the edge. Otherwise the frame starts one pixel further
  // in, and since the page is cut out next, that outer ring keeps what was on the canvas before.
  ACanvas->FillRect(ASelected ? page : Shrink(page, 1), ASelected ? clHighlight : clWindowText);
  ACanvas->ExcludeClipRect(page);
  // With the page cut out, just the part of the moved copy that sticks out is painted. For a
  // border rectangle of 100 x 140 the page ends at 98 and 138, leaving a strip two pixels wide
  // along the right and bottom.
  ACanvas->FillRect(OffsetRectBy(page, 2, 2), clWindowText);
  ACanvas->RestoreClipRegion();
}
