// The standard (two-pixel bevels) and flat (one-pixel bevels) painters.

#include "platform/WinGdi.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/cxLookAndFeelPainters.h"

// Paints the borders, buttons, headers, tabs, scroll bars and track bars of two classic looks in
// system colours. The standard painter mostly nests two one-pixel rings, while the flat painter
// mostly gets by with one. Helpers in the unnamed namespace hold the drawing both share, and the
// methods of either painter pass them a rectangle, a state and colours. A light left and top with
// a dark right and bottom reads as raised, and the reverse as sunken. The size methods report how
// thick the matching borders are, so a ring added or removed in a drawing method needs the same
// change in its size method.
QV_CLASS_IMPL(TcxStandardLookAndFeelPainter, TcxCustomLookAndFeelPainter)
QV_CLASS_IMPL(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)

namespace {

// Moves every side in by one pixel, which is how a second ring is nested inside the first: {0, 0,
// 10, 10} becomes {1, 1, 9, 9}. Nothing is clamped, so a rectangle less than two pixels wide or
// high comes back inverted.
TRect Shrink(const TRect& R) { return TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}; }

// Inverted rectangles count as empty too, not just those of zero width or height.
bool ClassicIsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Draws one ring of a bevel. Swapping the two colours turns a raised ring into a sunken one, and
// ABorders limits which sides are drawn.
void Frame(TcxCanvas* ACanvas, const TRect& R, TColor ALeftTop, TColor ARightBottom,
           TcxBorders ABorders = cxBordersAll) {
  ACanvas->DrawComplexFrame(R, ALeftTop, ARightBottom, ABorders);
}

// A raised inner edge, then the pixels that join neighbouring headers.
void DrawClassicHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors) {
  // The edge has to come first, since the pixels below overwrite parts of it.
  ACanvas->DrawEdge(R, false, false);
  if (ANeighbors.Contains(nLeft)) {
    // Right and Bottom lie just outside the rectangle, so for a header 20 pixels high these are
    // rows 1 and 18 of the left column. The rows between them keep the edge colour and stay
    // visible as the divider.
    ACanvas->SetPixel(R.Left, R.Top + 1, clBtnFace);
    ACanvas->SetPixel(R.Left, R.Bottom - 2, clBtnFace);
  }
  if (ANeighbors.Contains(nRight)) {
    // The top pixel of the last column turns light so that the highlight along the top runs on
    // into the next header. Rows one in from the top and bottom get the face colour, as at a left
    // joint.
    ACanvas->SetPixel(R.Right - 1, R.Top, clBtnHighlight);
    ACanvas->SetPixel(R.Right - 1, R.Top + 1, clBtnFace);
    ACanvas->SetPixel(R.Right - 1, R.Bottom - 2, clBtnFace);
  }
}

// Draws the edge, fills the inside and puts the arrow on top, in that order because the fill would
// cover the arrow. The arrow goes through APainter, so the calling painter supplies its shape, and
// it is blue while the filter is active. R is a copy, so shrinking it does not affect the caller.
void DrawClassicFilterDropDownButton(TcxCustomLookAndFeelPainter* APainter, TcxCanvas* ACanvas, TRect R,
                                     TcxButtonState AState, bool AIsFilterActive) {
  ACanvas->DrawEdge(R, AState == cxbsPressed, AState == cxbsPressed);
  R = Shrink(R);
  ACanvas->FillRect(R, clBtnFace);
  APainter->FillArrowTriangle(ACanvas, R, AIsFilterActive ? clBlue : clBtnText);
}

// Paints one side of a tab, where R is the strip for that side, ABorder names it and ABorders
// tells which sides the tab has. Strips are shortened where they meet and single pixels are set at
// the corners, which gives a bevelled corner instead of a square one. A side that matches no case
// below is filled at its full length.
void DrawClassicTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders, bool AVertical) {
  bool highlightCorners = false;
  TPoint corner1, corner2;
  if (!AVertical) {
    if (ABorder == bLeft || ABorder == bRight) {
      // Leaves two rows free at the top: row 0 stays unpainted at the corner and row 1 is taken by
      // the corner pixel set with the top side.
      if (ABorders.Contains(bTop)) R.Top += 2;
      if (ABorders.Contains(bBottom)) R.Bottom -= 1;
    } else if (ABorder == bTop) {
      ++R.Left;
      --R.Right;
      highlightCorners = true;
      // Uses the already narrowed R, so these are the strip's original first and last columns, one
      // row down. A top strip of {0, 0, 50, 1} fills columns 1 to 48 and sets pixels at (0, 1) and
      // (49, 1).
      corner1 = TPoint{R.Left - 1, R.Top + 1};
      corner2 = TPoint{R.Right, R.Top + 1};
    }
  } else {
    if (ABorder == bLeft) {
      // A strip of {0, 0, 1, 20} with both top and bottom borders fills rows 2 to 17, with corner
      // pixels at (1, 1) and (1, 18). Without those borders it fills rows 1 to 18 and the corner
      // pixels move out to rows 0 and 19.
      R.Top += ABorders.Contains(bTop) ? 2 : 1;
      R.Bottom -= ABorders.Contains(bBottom) ? 2 : 1;
      highlightCorners = true;
      corner1 = TPoint{R.Left + 1, R.Top - 1};
      corner2 = TPoint{R.Left + 1, R.Bottom};
    } else if ((ABorder == bTop || ABorder == bBottom) && ABorders.Contains(bLeft)) {
      ++R.Left;
    }
  }
  // One side is dark: the right one for horizontal tabs, the bottom one for vertical tabs. The
  // others are light.
  const bool dark = AVertical ? ABorder == bBottom : ABorder == bRight;
  ACanvas->FillRect(R, dark ? clBtnShadow : clBtnHighlight);
  if (highlightCorners) {
    ACanvas->SetPixel(corner1.X, corner1.Y, clBtnHighlight);
    ACanvas->SetPixel(corner2.X, corner2.Y, clBtnHighlight);
  }
}

// The parts both classic painters draw alike; false when the caller is to
// draw the line buttons and the thumb.
bool DrawClassicScrollBarCommon(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart, TcxButtonState AState) {
  // True here means there is nothing to draw, not that something was drawn. A disabled scroll bar
  // therefore shows no thumb.
  if (ClassicIsEmptyRect(R) || (APart == sbpThumbnail && AState == cxbsDisabled)) return true;
  if (APart == sbpPageUp || APart == sbpPageDown) {
    cxLookAndFeelPainters::FillScrollBarPattern(ACanvas, R, AState == cxbsPressed);
    return true;
  }
  // An absent part also counts as handled. What remains for the caller is the two line buttons and
  // the thumb.
  return APart == sbpNone;
}

// Any part other than sbpLineUp yields right or down, so callers must rule out the thumb before
// using the result.
TcxArrowDirection LineArrow(bool AHorizontal, TcxScrollBarPart APart) {
  if (AHorizontal) return APart == sbpLineUp ? adLeft : adRight;
  return APart == sbpLineUp ? adUp : adDown;
}

// Leaves the canvas pen set to AColor, so later pen drawing must choose its own colour.
void DrawPolyline(TcxCanvas* ACanvas, const TPointArray& APoints, TColor AColor) {
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polyline(APoints);
}

}  // namespace

// ---- standard ------------------------------------------------------------------

String TcxStandardLookAndFeelPainter::LookAndFeelName() { return u"Standard"; }
TcxLookAndFeelStyle TcxStandardLookAndFeelPainter::LookAndFeelStyle() { return lfsStandard; }
TColor TcxStandardLookAndFeelPainter::DefaultSchedulerViewContentColor() { return clWindow; }
Integer TcxStandardLookAndFeelPainter::BorderSize() { return 2; }

// Sunken border of two rings, shadow outside and the darkest colour inside, which is why
// BorderSize is 2.
void TcxStandardLookAndFeelPainter::DrawBorder(TcxCanvas* ACanvas, TRect R) {
  Frame(ACanvas, R, clBtnShadow, clBtnHighlight);
  Frame(ACanvas, Shrink(R), cl3DDkShadow, cl3DLight);
}

// The default button has a black ring around its two bevel rings, hence 3. The pressed one has a
// black and a shadow ring, hence 2.
Integer TcxStandardLookAndFeelPainter::ButtonBorderSize(TcxButtonState AState) { return AState == cxbsDefault ? 3 : 2; }
Integer TcxStandardLookAndFeelPainter::ButtonTextOffset() { return 1; }
Integer TcxStandardLookAndFeelPainter::ButtonTextShift() { return 1; }

void TcxStandardLookAndFeelPainter::DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  if (AState == cxbsPressed) {
    ACanvas->FrameRect(R, clBlack);
    Frame(ACanvas, Shrink(R), clBtnShadow, clBtnShadow);
    return;
  }
  if (AState == cxbsDefault) {
    ACanvas->FrameRect(R, clBlack);
    // Moves the bevel inside the black ring. For {0, 0, 75, 25} the rings lie at {0, 0, 75, 25},
    // {1, 1, 74, 24} and {2, 2, 73, 23}, the three pixels ButtonBorderSize reports.
    R = Shrink(R);
  }
  Frame(ACanvas, R, clBtnHighlight, cl3DDkShadow);
  Frame(ACanvas, Shrink(R), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                     TColor AColor) {
  ACanvas->DrawEdge(R, false, false, {bLeft, bTop});
  ACanvas->DrawEdge(R, false, true, {bRight, bBottom});
  TRect r = Shrink(R);
  ACanvas->DrawEdge(r, false, false, {bRight, bBottom});
  // The right and bottom sides carry two lines but the left and top just one, so the inside loses
  // one more pixel there. At the default size of 12, r goes from {1, 1, 11, 11} to {1, 1, 10, 10},
  // and nine pixels give the plus sign a true middle row and column.
  --r.Right;
  --r.Bottom;
  ACanvas->FillRect(r, AColor == clDefault ? clBtnFace : AColor);
  DrawPlusMinusGlyph(ACanvas, r, clBtnText, AExpanded);
  // Takes the button out of the clip region so that a background painted afterwards does not cover
  // it. The exclusion lasts until the clip region is restored or reset.
  ACanvas->ExcludeClipRect(R);
}

void TcxStandardLookAndFeelPainter::DrawGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                          TcxButtonState AState) {
  // Borrows the flat painter's group button. The inherited drawing is the fallback when there is
  // no paintering manager or it has no flat painter.
  TcxCustomLookAndFeelPainter* flat = nullptr;
  if (TcxLookAndFeelPaintersManager* m = cxLookAndFeelPainters::PaintersManager()) flat = m->GetPainter(lfsFlat);
  if (flat)
    flat->DrawGroupExpandButton(ACanvas, R, AExpanded, AState);
  else
    TcxCustomLookAndFeelPainter::DrawGroupExpandButton(ACanvas, R, AExpanded, AState);
}

Integer TcxStandardLookAndFeelPainter::ExpandButtonSize() { return 12; }
bool TcxStandardLookAndFeelPainter::IsButtonHotTrack() { return false; }

void TcxStandardLookAndFeelPainter::DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState) {
  ACanvas->DrawEdge(R, true, false);
  ACanvas->DrawEdge(Shrink(R), true, true);
}

void TcxStandardLookAndFeelPainter::DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors,
                                                     TcxBorders) {
  DrawClassicHeaderBorder(ACanvas, R, ANeighbors);
}

void TcxStandardLookAndFeelPainter::DrawHeaderControlSectionBorder(TcxCanvas* ACanvas, const TRect& R,
                                                                   TcxBorders ABorders, TcxButtonState AState) {
  // Pressed sections get one ring instead of two, in step with HeaderControlSectionBorderSize, so
  // the content area grows by a pixel on every side.
  if (AState == cxbsPressed) {
    Frame(ACanvas, R, clBtnShadow, clBtnShadow, ABorders);
    return;
  }
  Frame(ACanvas, R, clBtnHighlight, cl3DDkShadow, ABorders);
  // Shrink moves in all four sides, even those missing from ABorders, so the inner ring starts one
  // pixel in there as well.
  Frame(ACanvas, Shrink(R), cl3DLight, clBtnShadow, ABorders);
}

void TcxStandardLookAndFeelPainter::DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  DrawSortingArrow(ACanvas, R, AAscendingSorting, clBtnHighlight, clBtnShadow);
}

Integer TcxStandardLookAndFeelPainter::HeaderBorderSize() { return 1; }
Integer TcxStandardLookAndFeelPainter::HeaderControlSectionBorderSize(TcxButtonState AState) {
  return AState == cxbsPressed ? 1 : 2;
}
TPoint TcxStandardLookAndFeelPainter::SortingMarkSize() { return TPoint{8, 7}; }
Integer TcxStandardLookAndFeelPainter::FooterBorderSize() { return 1; }
Integer TcxStandardLookAndFeelPainter::FooterCellBorderSize() { return 1; }
Integer TcxStandardLookAndFeelPainter::FooterCellOffset() { return 1; }
void TcxStandardLookAndFeelPainter::DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawEdge(R, false, false);
}
void TcxStandardLookAndFeelPainter::DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawEdge(R, true, true);
}

void TcxStandardLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                             bool AIsFilterActive) {
  DrawClassicFilterDropDownButton(this, ACanvas, R, AState, AIsFilterActive);
}

void TcxStandardLookAndFeelPainter::DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders,
                                                  bool AVertical) {
  DrawClassicTabBorder(ACanvas, R, ABorder, ABorders, AVertical);
}

void TcxStandardLookAndFeelPainter::DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool) {
  ACanvas->DrawEdge(R, false, false, ABorders);
}

Integer TcxStandardLookAndFeelPainter::TabBorderSize(bool) { return 1; }

void TcxStandardLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R,
                                                      TcxScrollBarPart APart, TcxButtonState AState) {
  // Hot looks the same as normal here. Folding it in first means the code below need not deal with
  // it.
  if (AState == cxbsHot) AState = cxbsNormal;
  if (DrawClassicScrollBarCommon(ACanvas, R, APart, AState)) return;
  // Only line buttons look pushed in. A pressed thumb keeps its raised bevel while it is dragged.
  const bool pressedLine = AState == cxbsPressed && APart != sbpThumbnail;
  if (APart != sbpThumbnail) {
    UINT state = 0;
    switch (LineArrow(AHorizontal, APart)) {
      case adUp: state = DFCS_SCROLLUP; break;
      case adDown: state = DFCS_SCROLLDOWN; break;
      case adLeft: state = DFCS_SCROLLLEFT; break;
      case adRight: state = DFCS_SCROLLRIGHT; break;
    }
    if (AState == cxbsDisabled) state |= DFCS_INACTIVE;
    if (AState == cxbsPressed) state |= DFCS_FLAT;
    // A pressed arrow moves one pixel right and down, so {0, 0, 17, 17} is passed as {1, 1, 18,
    // 18}. The rings below still use the unshifted R.
    const Integer shift = AState == cxbsPressed ? 1 : 0;
    RECT r{R.Left + shift, R.Top + shift, R.Right + shift, R.Bottom + shift};
    // Windows paints the arrow, the button face and an edge of its own. This has to run before the
    // rings, which then replace that edge with the painter's colours.
    DrawFrameControl(ACanvas->Handle(), &r, DFC_SCROLL, state);
  }
  if (pressedLine) {
    Frame(ACanvas, R, clBtnShadow, clBtnShadow);
    // The inner ring takes the face colour, which leaves a pressed button with a single flat
    // outline.
    Frame(ACanvas, Shrink(R), clBtnFace, clBtnFace);
  } else {
    Frame(ACanvas, R, clBtnFace, cl3DDkShadow);
    Frame(ACanvas, Shrink(R), clBtnHighlight, clBtnShadow);
  }
  if (APart == sbpThumbnail) {
    // The thumb did not go through DrawFrameControl, so its face still has to be filled. With a
    // border of 2, a thumb of {0, 0, 17, 30} is filled over {2, 2, 15, 28}.
    const Integer b = ButtonBorderSize(cxbsNormal);
    ACanvas->FillRect(TRect{R.Left + b, R.Top + b, R.Right - b, R.Bottom - b}, clBtnFace);
  }
}

void TcxStandardLookAndFeelPainter::DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                    TcxNeighbors ANeighbors, const TcxViewParams& AViewParams,
                                                    TcxHeaderArrows AArrows, Integer ASideWidth,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // A side with a neighbour loses its black line, so months standing next to each other are not
  // separated by one. HeaderContentBounds gets the same set of sides, which keeps the content in
  // line with the frame drawn.
  TcxBorders sides = cxBordersAll;
  if (ANeighbors.Contains(nLeft)) sides -= TcxBorders{bLeft};
  if (ANeighbors.Contains(nRight)) sides -= TcxBorders{bRight};
  ACanvas->FrameRect(ABounds, clBlack, 1, sides);
  const TRect content = HeaderContentBounds(ABounds, sides);
  DrawHeader(ACanvas, content, content, ANeighbors, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, AText,
             AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false, false);
  // Drawn last, because the header background would otherwise cover the arrows. They are placed by
  // the full ABounds, not by the inner content area.
  DrawMonthHeaderArrows(ACanvas, ABounds, clWindowText, ASideWidth, AArrows);
}

void TcxStandardLookAndFeelPainter::DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R,
                                                                const TcxViewParams& AViewParams, bool AIsHorizontal) {
  // Two colour pairs make a two-line border. The flat painter passes a single pair.
  cxLookAndFeelPainters::DrawSplitterBorderLines(ACanvas, R, AViewParams, AIsHorizontal,
                                                 {{clBtnFace, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}});
}

void TcxStandardLookAndFeelPainter::DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool, TcxGroupBoxCaptionPosition,
                                                      TcxBorders ABorders) {
  // Trimming the right and bottom leaves room for the second frame, which is the same one moved by
  // (1, 1). For {0, 0, 100, 50} the frames are {0, 0, 99, 49} and {1, 1, 100, 50}, so both stay
  // inside R. The light line follows the dark one right and below on all sides, which looks like
  // an engraved groove.
  const TRect r{R.Left, R.Top, R.Right - 1, R.Bottom - 1};
  ACanvas->FrameRect(r, clBtnShadow, 1, ABorders, true);
  ACanvas->FrameRect(cxGeometry::OffsetRectBy(r, 1, 1), clBtnHighlight, 1, ABorders, true);
}

void TcxStandardLookAndFeelPainter::DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) {
  Frame(ACanvas, ARect, clBtnShadow, clBtnHighlight);
  Frame(ACanvas, Shrink(ARect), cl3DDkShadow, cl3DLight);
}

void TcxStandardLookAndFeelPainter::DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALight,
                                                                  const TPointArray& AShadow,
                                                                  const TPointArray& ADark) {
  // The order matters where the polylines share points: the later and darker colour stays visible.
  DrawPolyline(ACanvas, ALight, clBtnHighlight);
  DrawPolyline(ACanvas, AShadow, clBtnShadow);
  DrawPolyline(ACanvas, ADark, cl3DDkShadow);
}

void TcxStandardLookAndFeelPainter::DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) {
  Frame(ACanvas, ARect, clBtnHighlight, cl3DDkShadow);
  Frame(ACanvas, Shrink(ARect), cl3DLight, clBtnShadow);
}

// ---- flat ----------------------------------------------------------------------

String TcxFlatLookAndFeelPainter::LookAndFeelName() { return u"Flat"; }
TcxLookAndFeelStyle TcxFlatLookAndFeelPainter::LookAndFeelStyle() { return lfsFlat; }
Integer TcxFlatLookAndFeelPainter::BorderSize() { return 1; }
Integer TcxFlatLookAndFeelPainter::SeparatorSize() { return 2; }
void TcxFlatLookAndFeelPainter::DrawBorder(TcxCanvas* ACanvas, TRect R) { ACanvas->DrawEdge(R, true, true); }
// One bevel ring, plus the black ring around a default button.
Integer TcxFlatLookAndFeelPainter::ButtonBorderSize(TcxButtonState AState) { return AState == cxbsDefault ? 2 : 1; }
Integer TcxFlatLookAndFeelPainter::ButtonTextOffset() { return 1; }
Integer TcxFlatLookAndFeelPainter::ButtonTextShift() { return 1; }

void TcxFlatLookAndFeelPainter::DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  if (AState == cxbsPressed) {
    // Pressing swaps the two colours and adds no ring, so the border keeps its width of 1 and the
    // content area does not change size.
    Frame(ACanvas, R, clBtnShadow, clBtnHighlight);
    return;
  }
  if (AState == cxbsDefault) {
    ACanvas->FrameRect(R, clBlack);
    // The bevel moves inside the black ring, which gives the two pixels ButtonBorderSize reports
    // for this state.
    R = Shrink(R);
  }
  Frame(ACanvas, R, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  DrawButton(ACanvas, R, String(), cxbsNormal, true, AColor, clDefault, false, false);
  // The glyph goes on after the button, whose face would hide it. Shrinking the default 11 pixels
  // by the one-pixel border leaves nine, again an odd number with a true middle.
  DrawPlusMinusGlyph(ACanvas, Shrink(R), clBtnText, AExpanded);
  ACanvas->ExcludeClipRect(R);
}

Integer TcxFlatLookAndFeelPainter::ExpandButtonSize() { return 11; }
bool TcxFlatLookAndFeelPainter::IsButtonHotTrack() { return false; }

void TcxFlatLookAndFeelPainter::DrawCheckBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  ACanvas->DrawEdge(R, true, true);
  // The inner ring takes the check button colour for the state, where the standard painter draws a
  // second sunken edge.
  ACanvas->FrameRect(Shrink(R), CheckButtonColor(AState));
}

void TcxFlatLookAndFeelPainter::DrawHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors,
                                                 TcxBorders) {
  DrawClassicHeaderBorder(ACanvas, R, ANeighbors);
}

void TcxFlatLookAndFeelPainter::DrawHeaderControlSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                               TcxButtonState AState) {
  // Pressed and raised sections both use one ring with the colours swapped, so the thickness is
  // the same in either state.
  if (AState == cxbsPressed)
    Frame(ACanvas, R, clBtnShadow, clBtnHighlight, ABorders);
  else
    Frame(ACanvas, R, clBtnHighlight, clBtnShadow, ABorders);
}

void TcxFlatLookAndFeelPainter::DrawSortingMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  DrawSortingArrow(ACanvas, R, AAscendingSorting, clBtnHighlight, clBtnShadow);
}

Integer TcxFlatLookAndFeelPainter::HeaderBorderSize() { return 1; }
TPoint TcxFlatLookAndFeelPainter::SortingMarkSize() { return TPoint{8, 7}; }
Integer TcxFlatLookAndFeelPainter::FooterBorderSize() { return 1; }
Integer TcxFlatLookAndFeelPainter::FooterCellBorderSize() { return 1; }
Integer TcxFlatLookAndFeelPainter::FooterCellOffset() { return 1; }
void TcxFlatLookAndFeelPainter::DrawFooterBorder(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawEdge(R, false, false);
}
void TcxFlatLookAndFeelPainter::DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawEdge(R, true, true);
}

void TcxFlatLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                         bool AIsFilterActive) {
  DrawClassicFilterDropDownButton(this, ACanvas, R, AState, AIsFilterActive);
}

void TcxFlatLookAndFeelPainter::DrawTabBorder(TcxCanvas* ACanvas, TRect R, TcxBorder ABorder, TcxBorders ABorders,
                                              bool AVertical) {
  DrawClassicTabBorder(ACanvas, R, ABorder, ABorders, AVertical);
}

void TcxFlatLookAndFeelPainter::DrawTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool) {
  ACanvas->DrawEdge(R, false, false, ABorders);
}

Integer TcxFlatLookAndFeelPainter::TabBorderSize(bool) { return 1; }

void TcxFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                                                  TcxButtonState AState) {
  // As in the standard painter, hot is treated as normal before anything else looks at the state.
  if (AState == cxbsHot) AState = cxbsNormal;
  if (DrawClassicScrollBarCommon(ACanvas, R, APart, AState)) return;
  // The thumb is given its real state too, whereas the standard painter draws a pressed thumb like
  // a normal one.
  DrawButton(ACanvas, R, String(), AState, true, clDefault, clDefault, false, false);
  const Integer b = ButtonBorderSize(cxbsNormal);
  // Keeps the arrow clear of the border: with a border of 1, {0, 0, 17, 17} leaves {1, 1, 16, 16}.
  R = TRect{R.Left + b, R.Top + b, R.Right - b, R.Bottom - b};
  if (APart != sbpThumbnail) DrawScrollBarArrow(ACanvas, R, AState, LineArrow(AHorizontal, APart));
}

void TcxFlatLookAndFeelPainter::DrawSchedulerSplitterBorder(TcxCanvas* ACanvas, TRect R,
                                                            const TcxViewParams& AViewParams, bool AIsHorizontal) {
  cxLookAndFeelPainters::DrawSplitterBorderLines(ACanvas, R, AViewParams, AIsHorizontal,
                                                 {{clBtnHighlight, clBtnShadow}});
}

// R is both input and output. The fill comes before the bottom line, which it would otherwise
// erase, and R then loses that row so that the caller's later drawing stays above the line. A
// header 20 pixels high comes back as 19.
void TcxFlatLookAndFeelPainter::DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) {
  ACanvas->FillRect(R, DefaultDateNavigatorHeaderColor());
  ACanvas->FrameRect(R, clBtnFace, 1, {bBottom});
  --R.Bottom;
}

void TcxFlatLookAndFeelPainter::DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool, TcxGroupBoxCaptionPosition,
                                                  TcxBorders ABorders) {
  ACanvas->FrameRect(R, clBtnShadow, 1, ABorders, true);
  // The light frame is nested inside the dark one, so it lies on the inner side all round. The
  // standard painter shifts it right and down instead.
  ACanvas->FrameRect(Shrink(R), clBtnHighlight, 1, ABorders, true);
}

void TcxFlatLookAndFeelPainter::DrawTrackBarTrackBounds(TcxCanvas* ACanvas, const TRect& ARect) {
  Frame(ACanvas, ARect, clBtnShadow, clBtnHighlight);
  // The inner ring has the face colour, so just the outer ring is seen as a sunken edge.
  Frame(ACanvas, Shrink(ARect), clBtnFace, clBtnFace);
}

void TcxFlatLookAndFeelPainter::DrawTrackBarThumbBorderUpDown(TcxCanvas* ACanvas, const TPointArray& ALight,
                                                              const TPointArray&, const TPointArray& ADark) {
  // The middle polyline is left out, and the dark one uses the softer shadow colour, which thins
  // the thumb's edge to one light and one dark line.
  DrawPolyline(ACanvas, ALight, clBtnHighlight);
  DrawPolyline(ACanvas, ADark, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawTrackBarThumbBorderBoth(TcxCanvas* ACanvas, const TRect& ARect) {
  Frame(ACanvas, ARect, clBtnHighlight, clBtnShadow);
}

TColor TcxFlatLookAndFeelPainter::GetSplitterOuterColor(bool AHighlighted) {
  // The highlighted case is settled here, so the inherited method is asked just for its normal
  // colour.
  return AHighlighted ? cl3DDkShadow : TcxCustomLookAndFeelPainter::GetSplitterOuterColor(false);
}
