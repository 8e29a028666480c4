// The base look of the ribbon's drawing interface: plain GDI in system
// colours wherever the skin holds no part.
#include <algorithm>

#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqOffice11.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace zqRibbonSkinsDraw {

using zqRibbonSkins::AllSides;
using zqRibbonSkins::DrawFrame;
using zqRibbonSkins::DrawLowColorState;
using zqRibbonSkins::FillRectColor;
using zqRibbonSkins::SideBottom;
using zqRibbonSkins::SideLeft;
using zqRibbonSkins::SideRight;
using zqRibbonSkins::SideTop;

// Positive amounts shrink the rectangle and negative ones grow it, which the application menu uses
// to place frames around its content.
TRect Inset(const TRect& R, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  return {R.Left + ALeft, R.Top + ATop, R.Right - ARight, R.Bottom - ABottom};
}

// The low-colour tab: the highlight for the selected and hot looks.
void DrawLowColorTab(HDC DC, const TRect& R, TzqRibbonTabState AState) {
  // The normal look is a bare fill. The active one has white edges on three sides and an open
  // bottom, and the remaining states get a highlight with a single top line in the face colour.
  switch (AState) {
    case rtsNormal: FillRectColor(DC, R, clBtnFace); break;
    case rtsActive: DrawFrame(DC, R, clHighlight, 1, SideLeft | SideTop | SideRight, clWhite); break;
    default: DrawFrame(DC, R, clHighlight, 1, SideTop, clBtnFace); break;
  }
}

// AKind is one of the DFCS_CAPTION values, and Windows draws the whole button, frame and symbol
// together. The local RECT is there because DrawFrameControl takes a pointer it may write through.
void DrawCaptionButton(HDC DC, TRect R, UINT AKind, bool APushed) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  DrawFrameControl(DC, &r, DFC_CAPTION, AKind | (APushed ? DFCS_PUSHED : 0));
}

}  // namespace zqRibbonSkinsDraw

using namespace zqRibbonSkinsDraw;

// Translates button states into the numbers the skin draws with: hot becomes 2 and pressed becomes
// 4. In other states the background is left as it was.
void TzqCustomRibbonSkin::DrawButtonStateBackground(HDC DC, const TRect& R, TcxButtonState AState) {
  if (AState == cxbsHot)
    DrawSmallButton(DC, R, 2);
  else if (AState == cxbsPressed)
    DrawSmallButton(DC, R, 4);
}

// DrawApplicationMenuBackground passes uninitialised variables, so an override has to set all
// three. The literals are in blue, green, red order: 0x00CAAF9B is red 9B, green AF, blue CA.
void TzqCustomRibbonSkin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                          TColor& ASideFill) {
  AInnerBorder = 0x00CAAF9B;
  AOuterBorder = 0x00FFFFFF;
  ASideFill = 0x00EDD3BE;
}

// In the 2010 style the button is just a tab. Otherwise it is drawn as an ellipse in two passes.
void TzqCustomRibbonSkin::DrawApplicationButton(HDC DC, const TRect& R, TzqApplicationButtonState AState) {
  if (GetRibbonStyle() == rs2010) {
    // Indexed directly by AState, so the order must follow the enum, and a new state would need an
    // entry here.
    static const TzqRibbonTabState tab[] = {rtsNormal, rtsHot, rtsActive};
    DrawTab(DC, R, tab[AState]);
    return;
  }
  // the round button in system colours
  const int saved = SaveDC(DC);
  const TRect r = Inset(R, 1, 1, 1, 1);
  HPEN pen = CreatePen(PS_SOLID, 3, ColorToRGB(AState == absPressed ? clBtnShadow : clWhite));
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AState == absNormal ? clBtnFace : clHighlight));
  SelectObject(DC, pen);
  SelectObject(DC, brush);
  // The first pass lays down the fill with a ring three pixels wide. The second traces the same
  // box with a thin black pen, and its hollow brush keeps the fill visible.
  Ellipse(DC, r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  SelectObject(DC, GetStockObject(BLACK_PEN));
  SelectObject(DC, GetStockObject(HOLLOW_BRUSH));
  Ellipse(DC, r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  // Restoring comes before the deletes because it puts the old pen and brush back, and a GDI
  // object must not be deleted while it is selected into a DC.
  RestoreDC(DC, saved);
  DeleteObject(pen);
  DeleteObject(brush);
}

// Paints a header and a footer across the inner width, two nested frames around the content, and
// side strips in the gaps. With R {0,0,100,100} and content {10,20,80,90}, the outer frame is
// {8,18,82,92}, the header {2,2,98,18}, the footer {2,92,98,98}, and the side strips run from row
// 18 to 92.
void TzqCustomRibbonSkin::DrawApplicationMenuBackground(HDC DC, const TRect& R, const TRect& AContentRect) {
  const TRect inner = Inset(R, 2, 2, 2, 2);
  const TRect content1 = Inset(AContentRect, -1, -1, -1, -1);
  const TRect content2 = Inset(AContentRect, -2, -2, -2, -2);
  const TRect header{inner.Left, inner.Top, inner.Right, content2.Top};
  const TRect footer{inner.Left, content2.Bottom, inner.Right, inner.Bottom};
  if (LowColors()) {
    FillRectColor(DC, header, clMenu);
    FillRectColor(DC, footer, clMenu);
    DrawFrame(DC, R, clMenu, 1, AllSides, clBlack);
  } else {
    DrawPart(FApplicationMenuContentHeader, DC, header);
    DrawPart(FApplicationMenuContentFooter, DC, footer);
    // Drawn after the header and footer so that the border lies over their edges.
    DrawPart(FApplicationMenuBorder, DC, R);
  }
  TColor innerBorder, outerBorder, side;
  GetApplicationMenuContentColors(innerBorder, outerBorder, side);
  // Both frames have no fill, so whatever has been painted inside the content area survives.
  DrawFrame(DC, content1, clNone, 1, AllSides, innerBorder);
  DrawFrame(DC, content2, clNone, 1, AllSides, outerBorder);
  FillRectColor(DC, {content2.Right, header.Bottom, inner.Right, footer.Top}, side);
  FillRectColor(DC, {inner.Left, header.Bottom, content2.Left, footer.Top}, side);
}

// State 2 swaps the part for the highlighted small button. The other states share one part.
void TzqCustomRibbonSkin::DrawApplicationMenuButton(HDC DC, const TRect& R, Integer AState) {
  if (AState == 2)
    DrawSmallButton(DC, R, 2);
  else
    DrawPart(FApplicationMenuButton, DC, R);
}

// States 2 and 7 get a highlight and the rest show the menu beneath. For the pin button 7 also
// means checked, so its highlight appears with either glyph.
void TzqCustomRibbonSkin::DrawApplicationMenuExtraPaneButton(HDC DC, const TRect& R, Integer AState) {
  if (AState == 2 || AState == 7) DrawSmallButton(DC, R, 2);
}

// The background goes first so that the glyph stays on top. State 6 shows the checked glyph
// without a highlight.
void TzqCustomRibbonSkin::DrawApplicationMenuExtraPanePinButton(HDC DC, const TRect& R, Integer AState) {
  DrawApplicationMenuExtraPaneButton(DC, R, AState);
  DrawApplicationMenuExtraPanePinButtonGlyph(DC, R, AState == 6 || AState == 7);
}

// Slot 0 holds the unchecked glyph and slot 1 the checked one, drawn centred at the part's own
// size.
void TzqCustomRibbonSkin::DrawApplicationMenuExtraPanePinButtonGlyph(HDC DC, const TRect& R, bool AChecked) {
  DrawPartCentered(FPinButtonGlyphs[AChecked ? 1 : 0], DC, R);
}

// The state is ignored: DrawArrow paints in black, so a disabled arrow looks the same as an
// enabled one.
void TzqCustomRibbonSkin::DrawArrowDown(HDC DC, const TRect& R, Integer) { DrawArrow(DC, R, adDown); }
void TzqCustomRibbonSkin::DrawMenuArrowDown(HDC DC, const TRect& R) { DrawArrow(DC, R, adDown); }
void TzqCustomRibbonSkin::DrawMenuArrowRight(HDC DC, const TRect& R) { DrawArrow(DC, R, adRight); }

// A state for which no part was cut leaves the group background as it is.
void TzqCustomRibbonSkin::DrawButtonGroup(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FButtonGroup, DC, AState, R);
}

// The border and separator methods here draw nothing, so in the base look a group consists of what
// DrawButtonGroup paints.
void TzqCustomRibbonSkin::DrawButtonGroupBorderLeft(HDC, const TRect&) {}
void TzqCustomRibbonSkin::DrawButtonGroupBorderMiddle(HDC, const TRect&, Integer) {}
void TzqCustomRibbonSkin::DrawButtonGroupBorderRight(HDC, const TRect&) {}
void TzqCustomRibbonSkin::DrawButtonGroupSplitButtonSeparator(HDC, const TRect&, Integer) {}

void TzqCustomRibbonSkin::DrawCollapsedToolbarBackground(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawCollapsedToolbarGlyphBackground(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawDropDownBorder(HDC DC, const TRect& R) { DrawPart(FDropDownBorder, DC, R); }

// Part 56 has no case in BasePartColor, so the base colour is the button face.
void TzqCustomRibbonSkin::DrawDropDownGalleryBackground(HDC DC, const TRect& R) {
  FillRectColor(DC, R, GetPartColor(56, 0));
}

void TzqCustomRibbonSkin::DrawDropDownGalleryBottomSizeGrip(HDC DC, const TRect& R) {
  // The grip is a square sized from the height of the band. With R {0,0,100,12} the side is 11 - 3
  // = 8 and the grip lands at {90,3,98,11}, two pixels from the right edge.
  const Integer side = (R.Bottom - 1) - (R.Top + 3);
  DrawPart(FDropDownGalleryBottomSizeGrip, DC, {R.Right - 2 - side, R.Top + 3, R.Right - 2, R.Bottom - 1});
}

void TzqCustomRibbonSkin::DrawDropDownGalleryBottomSizingBand(HDC DC, const TRect& R) {
  FillRectColor(DC, R, clWindow);
}

void TzqCustomRibbonSkin::DrawDropDownGalleryBottomVerticalSizeGrip(HDC DC, const TRect& R) {
  // Leaves the top row of the band free, while the grip of the top band leaves its bottom row
  // free.
  DrawVerticalSizeGrip(DC, {R.Left, R.Top + 1, R.Right, R.Bottom});
}

void TzqCustomRibbonSkin::DrawDropDownGalleryTopSizeGrip(HDC DC, const TRect& R) {
  // Mirrors the bottom grip: one row free above and three below. R {0,0,100,12} gives {90,1,98,9}.
  const Integer side = (R.Bottom - 3) - (R.Top + 1);
  DrawPart(FDropDownGalleryTopSizeGrip, DC, {R.Right - 2 - side, R.Top + 1, R.Right - 2, R.Bottom - 3});
}

void TzqCustomRibbonSkin::DrawDropDownGalleryTopSizingBand(HDC DC, const TRect& R) { FillRectColor(DC, R, clWindow); }

void TzqCustomRibbonSkin::DrawDropDownGalleryTopVerticalSizeGrip(HDC DC, const TRect& R) {
  DrawVerticalSizeGrip(DC, {R.Left, R.Top, R.Right, R.Bottom - 1});
}

void TzqCustomRibbonSkin::DrawEditArrowButton(HDC, const TRect&, Integer) {}

// The one edit button that paints something in the base look. The arrow, ellipsis and spin
// variants are empty.
void TzqCustomRibbonSkin::DrawEditButton(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FEditButtons, DC, AState, R);
}

void TzqCustomRibbonSkin::DrawEditEllipsisButton(HDC, const TRect&, Integer) {}
void TzqCustomRibbonSkin::DrawEditSpinDownButton(HDC, const TRect&, Integer) {}
void TzqCustomRibbonSkin::DrawEditSpinUpButton(HDC, const TRect&, Integer) {}

// ABordersWidth holds the thickness of each side, not a position. The top is not painted, and the
// caption height is ignored.
void TzqCustomRibbonSkin::DrawFormBorders(HDC DC, const TRect& ABordersWidth, Integer, const TzqRibbonFormData& AData) {
  const TRect& b = AData.Bounds;
  // left: a light edge two pixels wide, then the face
  const Integer light = std::min<Integer>(2, ABordersWidth.Left);
  FillRectColor(DC, {b.Left, b.Top, b.Left + light, b.Bottom}, clBtnHighlight);
  FillRectColor(DC, {b.Left + light, b.Top, b.Left + ABordersWidth.Left, b.Bottom}, clBtnFace);
  // right: the darkest edge outermost, the shadow, then the face
  if (ABordersWidth.Right > 0) {
    FillRectColor(DC, {b.Right - 1, b.Top, b.Right, b.Bottom}, cl3DDkShadow);
    if (ABordersWidth.Right > 1) FillRectColor(DC, {b.Right - 2, b.Top, b.Right - 1, b.Bottom}, clBtnShadow);
    // With a width of 4 the face covers the two inner columns, next to the shadow and the darkest
    // edge. With a width of 1 this strip is inside out and is skipped.
    FillRectColor(DC, {b.Right - ABordersWidth.Right, b.Top, b.Right - 2, b.Bottom}, clBtnFace);
  }
  // bottom: the face with the darkest edge in its last row
  if (ABordersWidth.Bottom > 0) {
    // The bottom comes last and spans the full width, so it covers the lower ends of both side
    // borders, including their light and dark edges.
    FillRectColor(DC, {b.Left, b.Bottom - ABordersWidth.Bottom, b.Right, b.Bottom - 1}, clBtnFace);
    FillRectColor(DC, {b.Left, b.Bottom - 1, b.Right, b.Bottom}, cl3DDkShadow);
  }
}

// The caption height and its extension are summed for DrawFormBorders, whose base form ignores the
// value. An override of that method would receive the full height.
void TzqCustomRibbonSkin::DrawFormBordersEx(HDC DC, const TRect& ABordersWidth, Integer ACaptionHeight,
                                            Integer ACaptionAreaExtention, Integer, const TzqRibbonFormData& AData,
                                            bool) {
  DrawFormBorders(DC, ABordersWidth, ACaptionHeight + ACaptionAreaExtention, AData);
}

void TzqCustomRibbonSkin::DrawFormBorderIcon(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon,
                                             TzqBorderIconState AState) {
  // Indexed directly by AIcon, so the order has to match TzqBorderDrawIcon.
  static const UINT kind[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE,
                              DFCS_CAPTIONHELP};
  DrawCaptionButton(DC, Inset(R, 1, 2, 1, 0), kind[AIcon], AState == bisPressed);
}

// Unless the window is maximised, the top two rows hold a light line and a face line above the
// caption colour.
void TzqCustomRibbonSkin::DrawFormCaption(HDC DC, const TRect& R, const TzqRibbonFormData& AData, bool) {
  TRect r = R;
  if (AData.State != wsMaximized) {
    FillRectColor(DC, {r.Left, r.Top, r.Right, r.Top + 1}, clBtnHighlight);
    FillRectColor(DC, {r.Left, r.Top + 1, r.Right, r.Top + 2}, clBtnFace);
    // Takes the two edge rows out of the clip region, as the caption fill below covers the whole
    // of R and would paint over them.
    ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Top + 2);
  }
  FillRectColor(DC, r, AData.Active ? clActiveCaption : clInactiveCaption);
}

void TzqCustomRibbonSkin::DrawFormStatusBarPart(HDC DC, const TRect& R, bool, bool, bool, bool) {
  FillRectColor(DC, R, clBtnFace);
}

void TzqCustomRibbonSkin::DrawHelpButton(HDC DC, const TRect& R, TcxButtonState AState) {
  DrawButtonStateBackground(DC, R, AState);
}

// The glyph is placed in a fixed 16 by 16 box whatever the size of R, and the bitmap argument is
// ignored. In a width of 21 the box starts at (21 - 16) / 2 = 2.
void TzqCustomRibbonSkin::DrawHelpButtonGlyph(HDC DC, const TRect& R, TBitmap*) {
  const Integer x = R.Left + (R.Width() - 16) / 2, y = R.Top + (R.Height() - 16) / 2;
  DrawPart(FHelpButton, DC, {x, y, x + 16, y + 16});
}

void TzqCustomRibbonSkin::DrawGalleryFilterBandBackground(HDC DC, const TRect& R) { FillRectColor(DC, R, clWindow); }

void TzqCustomRibbonSkin::DrawGalleryGroupHeaderBackground(HDC DC, const TRect& R) {
  FillRectColor(DC, R, clBtnShadow);
}

// The frame goes first because the button is painted over the same rectangle. The direction of
// scrolling makes no difference here.
void TzqCustomRibbonSkin::DrawGroupScrollButton(HDC DC, const TRect& R, bool, Integer AState) {
  DrawFrame(DC, R, clBtnFace, 1, AllSides, clBlack);
  DrawSmallButton(DC, R, AState);
}

// In the base colours part 51 falls to the button face and part 52 is the button shadow, whatever
// the state.
void TzqCustomRibbonSkin::DrawInRibbonGalleryBackground(HDC DC, const TRect& R, Integer AState) {
  DrawFrame(DC, R, GetPartColor(51, AState), 1, AllSides, GetPartColor(52, AState));
}

void TzqCustomRibbonSkin::DrawInRibbonGalleryScrollBarBackground(HDC, const TRect&, Integer) {}

void TzqCustomRibbonSkin::DrawInRibbonGalleryScrollBarButton(HDC DC, const TRect& R,
                                                             TzqInRibbonGalleryScrollBarButtonKind AButtonKind,
                                                             Integer AState) {
  const int saved = SaveDC(DC);
  // The clip hides the extra row given to the line buttons below. Their bottom border therefore
  // falls outside R and does not show, and the top border of the next button divides the two.
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  TRect button = R;
  // the line buttons share their border row with the next button
  if (AButtonKind != gsbkDropDown) button.Bottom += 1;
  // The same colours as DrawLowColorState, but applied to the rectangle with the extra row.
  switch (AState) {
    case 2:
    case 6:
    case 7: DrawFrame(DC, button, clHighlight, 1, AllSides, clWhite); break;
    case 4: DrawFrame(DC, button, clHighlight, 1, AllSides, clBtnShadow); break;
    default: DrawFrame(DC, button, clBtnFace, 1, AllSides, clBtnShadow); break;
  }
  // A box of 4 by 4 near the centre, one pixel to the right. With R {0,0,15,20} this gives x = 11
  // / 2 + 1 = 6 and y = 16 / 2 = 8.
  const Integer x = (R.Left + R.Right - 4) / 2 + 1, y = (R.Top + R.Bottom - 4) / 2;
  TRect box{x, y, x + 4, y + 4};
  switch (AButtonKind) {
    case gsbkLineUp: DrawArrow(DC, box, adUp); break;
    case gsbkLineDown: DrawArrow(DC, box, adDown); break;
    case gsbkDropDown:
      // The arrow moves down two rows to make room for a black bar above it. Continuing the
      // example, the arrow box is {6,10,10,14} and the bar {3,9,10,10}.
      box = {box.Left, box.Top + 2, box.Right, box.Bottom + 2};
      DrawArrow(DC, box, adDown);
      FillRectColor(DC, {box.Left - 3, box.Top - 1, box.Right, box.Top}, clBlack);
      break;
  }
  RestoreDC(DC, saved);
}

// The light colour is passed before the dark one. DrawSeparator decides which side each falls on.
void TzqCustomRibbonSkin::DrawItemSeparator(HDC DC, const TRect& R, bool AHorizontal) {
  DrawSeparator(DC, R, AHorizontal, 0x00EBE8E6, 0x00AAA6A2);
}

// Key tips share the screen tip part, so a change to that part or to DrawScreenTip shows in both.
void TzqCustomRibbonSkin::DrawKeyTip(HDC DC, const TRect& R) { DrawScreenTip(DC, R); }

// Uses the low colour look at any colour depth, since DrawLowColorState does not ask LowColors.
// The same holds for the glyph, drop button, launch button and menu check methods that call it
// directly.
void TzqCustomRibbonSkin::DrawLargeButton(HDC DC, const TRect& R, Integer AState) { DrawLowColorState(DC, R, AState); }

void TzqCustomRibbonSkin::DrawLargeButtonGlyphBackground(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawLargeButtonDropButton(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawLaunchButtonBackground(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawLaunchButtonDefaultGlyph(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

// Nothing is needed behind the button, because DrawMDIButtonGlyph has Windows draw a complete
// caption button, pressed look included.
void TzqCustomRibbonSkin::DrawMDIButton(HDC, const TRect&, TzqBarMDIButton, TcxButtonState) {}

void TzqCustomRibbonSkin::DrawMDIButtonGlyph(HDC DC, const TRect& R, TzqBarMDIButton AButton, TcxButtonState AState) {
  // Indexed directly by AButton, so the order has to match TzqBarMDIButton.
  static const UINT kind[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  DrawCaptionButton(DC, Inset(R, 1, 3, 1, 3), kind[AButton], AState == cxbsPressed);
}

void TzqCustomRibbonSkin::DrawMenuCheck(HDC DC, const TRect& R, Integer AState) { DrawLowColorState(DC, R, AState); }

void TzqCustomRibbonSkin::DrawMenuCheckMark(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawMenuContent(HDC DC, const TRect& R) { DrawPart(FMenuContent, DC, R); }

void TzqCustomRibbonSkin::DrawMenuDetachCaption(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

// Same layout as DrawItemSeparator, with a lighter pair of greys.
void TzqCustomRibbonSkin::DrawMenuExtraSeparator(HDC DC, const TRect& R, bool AHorizontal) {
  DrawSeparator(DC, R, AHorizontal, 0x00F5F5F5, 0x00D8D8D8);
}

void TzqCustomRibbonSkin::DrawMenuGlyph(HDC DC, const TRect& R) { DrawPart(FMenuGlyph, DC, R); }
void TzqCustomRibbonSkin::DrawMenuMark(HDC DC, const TRect& R) { DrawPart(FMenuMark, DC, R); }

void TzqCustomRibbonSkin::DrawMenuScrollArea(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawMenuSeparatorHorz(HDC DC, const TRect& R) { DrawPart(FMenuSeparatorHorz, DC, R); }
void TzqCustomRibbonSkin::DrawMenuSeparatorVert(HDC DC, const TRect& R) { DrawPart(FMenuSeparatorVert, DC, R); }

void TzqCustomRibbonSkin::DrawMiniToolbarBackground(HDC DC, const TRect& R) {
  FillRectColor(DC, R, GetPartColor(71, 0));
}

void TzqCustomRibbonSkin::DrawMinimizeRibbonButton(HDC DC, const TRect& R, TcxButtonState AState, bool) {
  DrawButtonStateBackground(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawMinimizeRibbonButtonGlyph(HDC, const TRect&, TcxButtonState,
                                                        TzqRibbonMinimizeButtonGlyph) {}

void TzqCustomRibbonSkin::DrawProgressDiscreteBand(HDC DC, const TRect& R) { FillRectColor(DC, R, clHighlight); }
void TzqCustomRibbonSkin::DrawProgressSolidBand(HDC DC, const TRect& R) { FillRectColor(DC, R, clHighlight); }
void TzqCustomRibbonSkin::DrawProgressSubstrate(HDC DC, const TRect& R) { FillRectColor(DC, R, clBtnFace); }

// Part 10065 has no case in BasePartColor, so this is the button face. DrawTabAreaBackground
// reaches the screen through here as well.
void TzqCustomRibbonSkin::DrawRibbonBackground(HDC DC, const TRect& R) { FillRectColor(DC, R, GetPartColor(10065, 0)); }

void TzqCustomRibbonSkin::DrawRibbonClientTopArea(HDC, const TRect&) {}
void TzqCustomRibbonSkin::DrawRibbonTopFrameArea(HDC, const TRect&, bool) {}
void TzqCustomRibbonSkin::DrawRibbonTopFrameAreaSeparator(HDC, const TRect&) {}

void TzqCustomRibbonSkin::DrawScreenTip(HDC DC, const TRect& R) { DrawPart(FScreenTip, DC, R); }
void TzqCustomRibbonSkin::DrawScrollArrow(HDC DC, const TRect& R) { DrawPart(FScrollArrow, DC, R); }

void TzqCustomRibbonSkin::DrawSeparatorBackground(HDC DC, const TRect& R) { FillRectColor(DC, R, GetPartColor(20, 0)); }

// Borrows the horizontal menu separator, so a skin without that part shows no line.
void TzqCustomRibbonSkin::DrawSeparatorLine(HDC DC, const TRect& R) { DrawMenuSeparatorHorz(DC, R); }

void TzqCustomRibbonSkin::DrawSmallButton(HDC DC, const TRect& R, Integer AState) { DrawLowColorState(DC, R, AState); }

void TzqCustomRibbonSkin::DrawSmallButtonDropButton(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawSmallButtonGlyphBackground(HDC DC, const TRect& R, Integer AState) {
  DrawLowColorState(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawBackstageViewBackground(HDC DC, const TRect& R) {
  FillRectColor(DC, R, GetPartColor(10545, 0));
}

void TzqCustomRibbonSkin::DrawBackstageViewFrame(HDC, const TRect&) {}

// The fill covers the full width first. The darker last column then goes over it as a dividing
// line.
void TzqCustomRibbonSkin::DrawBackstageViewMenuBackground(HDC DC, const TRect& R) {
  FillRectColor(DC, R, 0x00FCFCFC);
  FillRectColor(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, 0x00F0F0F0);
}

void TzqCustomRibbonSkin::DrawBackstageViewMenuButton(HDC DC, const TRect& R, Integer AState) {
  DrawSmallButton(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawBackstageViewTabButton(HDC DC, const TRect& R, Integer AState) {
  DrawSmallButton(DC, R, AState);
}

// Leaves the last row of R unpainted. The application button of the 2010 style comes through here
// too.
void TzqCustomRibbonSkin::DrawTab(HDC DC, const TRect& R, TzqRibbonTabState AState) {
  DrawLowColorTab(DC, {R.Left, R.Top, R.Right, R.Bottom - 1}, AState);
}

// With Aero glass nothing is painted, so the glass stays visible behind the tabs.
void TzqCustomRibbonSkin::DrawTabAreaBackground(HDC DC, const TRect& R, bool, bool AUseAeroGlass) {
  if (!AUseAeroGlass) DrawRibbonBackground(DC, R);
}

// The frame has no bottom edge, so the fill runs down to the last row of R.
void TzqCustomRibbonSkin::DrawTabGroupBackground(HDC DC, const TRect& R, Integer, bool) {
  DrawFrame(DC, R, clBtnFace, 1, SideLeft | SideTop | SideRight, clBtnShadow);
}

// The top line stops four pixels short of each side: for R from 0 to 50 it covers columns 4 to 45.
// It is clipped out before the rest is drawn, because the frame has no top edge and its fill would
// cover the line.
void TzqCustomRibbonSkin::DrawTabGroupHeaderBackground(HDC DC, const TRect& R, Integer, bool) {
  FillRectColor(DC, {R.Left + 4, R.Top, R.Right - 4, R.Top + 1}, clBtnShadow);
  ExcludeClipRect(DC, R.Left + 4, R.Top, R.Right - 4, R.Top + 1);
  DrawFrame(DC, R, clBtnFace, 1, SideLeft | SideRight | SideBottom, clBtnShadow);
}

void TzqCustomRibbonSkin::DrawContextTabBackground(HDC DC, const TRect& R, TzqRibbonTabState AState, TColor AColor) {
  FillRectColor(DC, R, AColor);
  DrawLowColorTab(DC, R, AState);
}

void TzqCustomRibbonSkin::DrawContextTabSeparator(HDC, const TRect&, bool) {}

// Fills the inside with the highlight, then paints AColor as a band around it: 2 pixels left and
// right, 4 on top and 2 at the bottom.
void TzqCustomRibbonSkin::DrawContextBackground(HDC DC, const TRect& R, TColor AColor) {
  const TRect inner{R.Left + 2, R.Top + 4, R.Right - 2, R.Bottom - 2};
  FillRectColor(DC, inner, clHighlight);
  const int saved = SaveDC(DC);
  // With the inside excluded, the second fill can take the whole of R and still colour just the
  // band. RestoreDC then gives the caller its old clip back.
  ExcludeClipRect(DC, inner.Left, inner.Top, inner.Right, inner.Bottom);
  FillRectColor(DC, R, AColor);
  RestoreDC(DC, saved);
}

void TzqCustomRibbonSkin::DrawContextBackgroundGlass(HDC DC, const TRect& R, TColor) {
  FillRectColor(DC, R, clBtnFace);
}

// Divides the height into sevenths and draws a band that starts three sevenths down and ends two
// sevenths above the bottom. A height of 21 gives k = 3 and a band of 21 - 9 - 6 = 6 rows. Below a
// height of 7, k is 0 and the band takes the full height.
void TzqCustomRibbonSkin::DrawMarkArrow(HDC DC, const TRect& R, Integer AState) {
  const Integer k = R.Height() / 7;
  DrawLowColorState(DC, {R.Left + 3, R.Top + 3 * k, R.Right - 3, R.Bottom - 2 * k}, AState);
}

void TzqCustomRibbonSkin::DrawCaptionMarkArrow(HDC DC, const TRect& R, Integer AState) { DrawMarkArrow(DC, R, AState); }

// At low colour depth a band is drawn for any state: R {0,0,21,21} gives {4,9,19,15}. Otherwise
// the state must lie between 0 and 8, checked before it is used as an index, and must have a part,
// which is drawn centred at its own size.
void TzqCustomRibbonSkin::DrawMarkTruncated(HDC DC, const TRect& R, Integer AState) {
  if (LowColors()) {
    const Integer k = R.Height() / 7;
    DrawLowColorState(DC, {R.Left + k + 1, R.Top + 3 * k, R.Right - k + 1, R.Bottom - 2 * k}, AState);
  } else if (AState >= 0 && AState <= 8 && FMarkTruncated[size_t(AState)] != 0) {
    DrawPartCentered(FMarkTruncated[size_t(AState)], DC, R);
  }
}

void TzqCustomRibbonSkin::DrawTabGroupsArea(HDC DC, const TRect& R, bool, bool) {
  DrawFrame(DC, R, clBtnFace, 1, AllSides, clBtnShadow);
}

void TzqCustomRibbonSkin::DrawContextTabGroupsArea(HDC DC, const TRect& R, bool, bool) {
  DrawFrame(DC, R, clBtnFace, 1, AllSides, clBtnShadow);
}

// Shares the group scroll button, so an override of DrawGroupScrollButton changes the tab buttons
// too.
void TzqCustomRibbonSkin::DrawTabScrollButton(HDC DC, const TRect& R, bool ALeft, Integer AState) {
  DrawGroupScrollButton(DC, R, ALeft, AState);
}

// The base class cuts this part for rs2007 only. Other styles show a separator if the skin fills
// FTabSeparator itself.
void TzqCustomRibbonSkin::DrawTabSeparator(HDC DC, const TRect& R, Byte Alpha) {
  DrawPart(FTabSeparator, DC, R, Alpha);
}

// Below the ribbon the toolbar is a single part. At the top it is made of a left cap and a body,
// chosen by glass, by the application button and by whether the window is active.
void TzqCustomRibbonSkin::DrawQuickAccessToolbar(HDC DC, const TRect& R, bool ABellow, bool ANonClientDraw,
                                                 bool AHasApplicationButton, bool AIsActive, bool ADontUseAero) {
  if (ABellow) {
    DrawPart(FQATAtBottom, DC, R);
    return;
  }
  // Half the height is kept free at the right end. With a height of 26, h is 13, and a toolbar
  // narrower than 26 is not drawn at all.
  const Integer h = R.Height() / 2;
  if (R.Width() < 2 * h) return;
  Integer left, body;
  // The glass parts need caption drawing, active DWM composition and no request to avoid Aero.
  // This must agree with the test in AdjustQuickAccessToolbarVertical, or the parts would get the
  // margins of the other look.
  if (ANonClientDraw && cxDWMApi::IsDwmCompositionActive() && !ADontUseAero) {
    left = FQATGlassAtTopLeft[AHasApplicationButton ? 1 : 0];
    body = FQATGlassAtTopRight;
  } else {
    // A toolbar drawn in the client area uses the active parts even when the window is inactive.
    const bool inactive = ANonClientDraw && !AIsActive;
    left = FQATAtTopLeft[AHasApplicationButton ? 1 : 0][inactive ? 1 : 0];
    body = FQATAtTopRight[inactive ? 1 : 0];
  }
  // The cap keeps its own width and the body starts where it ends. Without a cap the width is 0
  // and the body starts at R.Left.
  TRect r{R.Left, R.Top, R.Left + PartSize(left).cx, R.Bottom};
  // Adjusted before either part is drawn, so that cap and body share the same top and bottom.
  AdjustQuickAccessToolbarVertical(r, ANonClientDraw, ADontUseAero);
  DrawPart(left, DC, r);
  DrawPart(body, DC, {r.Right, r.Top, R.Right - h, r.Bottom});
}

void TzqCustomRibbonSkin::DrawQuickAccessToolbarDefaultGlyph(HDC DC, const TRect& R) {
  FillRectColor(DC, R, clBtnFace);
}

void TzqCustomRibbonSkin::DrawQuickAccessToolbarGroupButton(HDC DC, const TRect& R, bool ABellow, bool ANonClientDraw,
                                                            bool AIsActive, Integer AState) {
  // Below the ribbon the buttons use the inactive set whether or not the window is active.
  if (ABellow || (ANonClientDraw && !AIsActive))
    DrawStatePart(FQATGroupButtonInactive, DC, AState, R);
  else
    DrawStatePart(FQATGroupButtonActive, DC, AState, R);
}

void TzqCustomRibbonSkin::DrawQuickAccessToolbarPopup(HDC DC, const TRect& R) { FillRectColor(DC, R, clBtnFace); }
void TzqCustomRibbonSkin::DrawStatusBar(HDC DC, const TRect& R) { FillRectColor(DC, R, clBtnFace); }
void TzqCustomRibbonSkin::DrawStatusBarGripBackground(HDC DC, const TRect& R) { FillRectColor(DC, R, clBtnFace); }

void TzqCustomRibbonSkin::DrawStatusBarPanel(HDC DC, const TRect&, const TRect& R, bool) {
  FillRectColor(DC, R, clBtnFace);
}

void TzqCustomRibbonSkin::DrawStatusBarPanelSeparator(HDC DC, const TRect& R) {
  FillRectColor(DC, R, clBtnFace);
  // A line one pixel wide at the left edge, leaving a row free at the top and the bottom. The
  // toolbar separator leaves just the bottom row free.
  FillRectColor(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, clBtnShadow);
}

void TzqCustomRibbonSkin::DrawStatusBarSizeGrip(HDC DC, const TRect& R) {
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  zqOffice11::DrawSizeGripDots(DC, r, GetPartColor(10098, 0), GetPartColor(10099, 0));
}

void TzqCustomRibbonSkin::DrawStatusBarToolbarSeparator(HDC DC, const TRect& R) {
  FillRectColor(DC, R, clBtnFace);
  FillRectColor(DC, {R.Left, R.Top, R.Left + 1, R.Bottom - 1}, clBtnShadow);
}

Integer TzqCustomRibbonSkin::AdjustCaptionFontSize(Integer ASize, bool) { return ASize; }

// Changes ABounds in place. Rows 0 to 30 become 4 to 27 in a caption without glass, 3 to 28 on
// glass, and 0 to 26 in the client area.
void TzqCustomRibbonSkin::AdjustQuickAccessToolbarVertical(TRect& ABounds, bool ANonClientDraw, bool ADontUseAero) {
  if (ANonClientDraw && (!cxDWMApi::IsDwmCompositionActive() || ADontUseAero)) {
    ABounds.Top += 4;
    ABounds.Bottom -= 3;
  } else if (ANonClientDraw) {
    ABounds.Top += 3;
    ABounds.Bottom -= 2;
  } else {
    ABounds.Bottom -= 4;
  }
}

bool TzqCustomRibbonSkin::ExtendCaptionAreaOnTabs() { return GetRibbonStyle() == rs2010; }

// The menu's own rectangle is ignored, and the margins are the fixed ones of part 453: {4, 16, 4,
// 29}.
TRect TzqCustomRibbonSkin::GetApplicationMenuContentOffset(const TRect&) { return GetPartContentOffsets(453); }

TSize TzqCustomRibbonSkin::GetApplicationMenuGlyphSize() { return {42, 42}; }

TFontStyles TzqCustomRibbonSkin::GetContextFontStyle(const TFontStyles& ACurrentFontStyle) { return ACurrentFontStyle; }

bool TzqCustomRibbonSkin::GetIsAlphaUsed(Integer) { return false; }
Integer TzqCustomRibbonSkin::GetMenuSeparatorSize() { return 2; }
String TzqCustomRibbonSkin::GetSkinName() { return String(); }
Integer TzqCustomRibbonSkin::GetQuickAccessToolbarLeftIndent(bool, bool) { return 0; }

Integer TzqCustomRibbonSkin::GetQuickAccessToolbarMarkButtonOffset(bool, bool ABelow) { return ABelow ? 5 : 12; }

Integer TzqCustomRibbonSkin::GetQuickAccessToolbarOverrideWidth(bool AHasApplicationButton, bool) {
  return AHasApplicationButton ? 14 : 0;
}

Integer TzqCustomRibbonSkin::GetQuickAccessToolbarRightIndent(bool) { return 0; }
Integer TzqCustomRibbonSkin::GetStatusBarSeparatorSize() { return 3; }

// These are thicknesses in the form DrawFormBorders takes. The top is 0, and with a status bar the
// bottom shrinks from 4 to 1.
TRect TzqCustomRibbonSkin::GetWindowBordersWidth(bool AHasStatusBar) { return {4, 0, 4, AHasStatusBar ? 1 : 4}; }

bool TzqCustomRibbonSkin::NeedDrawGroupScrollArrow() { return true; }

// ---- routines of the drawing operations -------------------------------------

void TzqCustomRibbonSkin::DrawPartCentered(Integer AIndex, HDC DC, const TRect& R, Integer ADX, Integer ADY) {
  // The part keeps its own size, and ADX and ADY shift it from the centre. A part 12 wide in an R
  // of width 20 starts 4 pixels in. One wider than R gives a negative offset and sticks out on
  // both sides.
  const TSize size = PartSize(AIndex);
  const Integer x = R.Left + (R.Width() - size.cx) / 2 + ADX, y = R.Top + (R.Height() - size.cy) / 2 + ADY;
  DrawPart(AIndex, DC, {x, y, x + size.cx, y + size.cy});
}

// Takes the three corners from the look and feel painter at arrow size 4, corrects them by a
// pixel, and fills the triangle in black.
void TzqCustomRibbonSkin::DrawArrow(HDC DC, const TRect& R, Integer ADirection) {
  TcxArrowPoints p;
  const TcxArrowDirection direction = TcxArrowDirection(ADirection);
  TcxCustomLookAndFeelPainter::CalculateArrowPoints(R, p, direction, true, 4);
  // For vertical arrows points 0 and 1 move one pixel left while point 2 stays, and an up arrow
  // also has point 1 raised. Left and right arrows are used as computed.
  if (direction == adUp || direction == adDown) {
    p[0].X -= 1;
    p[1].X -= 1;
    if (direction == adUp) p[1].Y -= 1;
  }
  const POINT points[3] = {{p[0].X, p[0].Y}, {p[1].X, p[1].Y}, {p[2].X, p[2].Y}};
  // Filling a region draws no outline and leaves the DC's selected pen and brush alone. The region
  // must be deleted afterwards, the stock brush must not.
  HRGN region = CreatePolygonRgn(points, 3, WINDING);
  FillRgn(DC, region, HBRUSH(GetStockObject(BLACK_BRUSH)));
  DeleteObject(region);
}

void TzqCustomRibbonSkin::DrawVerticalSizeGrip(HDC DC, const TRect& R) {
  // Keeps the grip at a ratio of 18 to 7. Multiplying first matters in integers: a height of 6
  // gives 108 / 7 = 15, while 18 / 7 taken first would be 2 and give 12.
  const Integer w = R.Height() * 18 / 7;
  const Integer x = R.Left + (R.Width() - w) / 2;
  DrawPart(FDropDownGalleryVerticalSizeGrip, DC, {x, R.Top, x + w, R.Bottom});
}

namespace zqRibbonSkins {

// Empty or inverted rectangles are skipped, so callers can pass computed strips without checking
// them. The markers clNone and clDefault paint nothing, and system colours are resolved first
// because CreateSolidBrush needs a plain RGB value.
void FillRectColor(HDC DC, const TRect& R, TColor AColor) {
  if (R.Left >= R.Right || R.Top >= R.Bottom || AColor == clNone || AColor == clDefault) return;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(DC, &r, brush);
  DeleteObject(brush);
}

}  // namespace zqRibbonSkins
