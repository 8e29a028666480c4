/*
 * Paints toolbars, docks, popup menus and their items in the gradient-based Office 11 look,
 * overriding steps of the flat painter and calling the inherited step where a bar or state needs
 * nothing special. Painter methods take colours and brushes through the small accessors of
 * zqBar::Office11 and draw with the rectangle, line and pixel helpers of zqBarOffice11Draw. Window
 * frame and client area are painted by separate calls, so both must compute the same gradient over
 * the same rectangle to join without a seam. State kept between calls lives in the controls, such
 * as the dock's cached background bitmap; clip regions and brushes that are swapped for a drawing
 * are put back before the method returns.
 */
#include "ui/bars/zqBarOffice11Painter.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarXPPainter.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqOffice11.h"

QV_CLASS_IMPL(TzqBarOffice11Painter, TzqBarFlatPainter)

// ---- the scheme by use ----

namespace zqBar::Office11 {
using namespace zqOffice11;
// The qualification is needed here and in DockColor2: an unqualified call would find this very
// function first and recurse without end.
TColor DockColor1() { return zqOffice11::DockColor1(); }
TColor DockColor2() { return zqOffice11::DockColor2(); }
TColor ToolbarColor1() { return SchemeGradientColor1; }
TColor ToolbarColor2() { return SchemeGradientColor2; }
TColor ToolbarShadowColor() { return SchemeDockedBarBorderColors[0]; }
TColor ToolbarCornerColor() { return SchemeDockedBarBorderColors[1]; }
// The clamp keeps the index inside the three entries used, so a state of -1 reads entry 0 and a
// state of 5 reads entry 2. The same holds for the other two mark colour lookups.
TColor MarkColors1(Integer AState) { return SchemeBarColors1[std::clamp(AState, 0, 2)]; }
TColor MarkColors2(Integer AState) { return SchemeBarColors2[std::clamp(AState, 0, 2)]; }
TColor MarkCornerColors(Integer AState) { return SchemeBarColors4[std::clamp(AState, 0, 2)]; }
TColor MenuSeparatorColor() { return SchemeSeparatorDarkColor; }
TColor MarkArrowColor() { return SchemeMarkColor; }
TColor MarkArrowLightColor() { return SchemeMarkShadowColor; }
TColor FloatingBorderColor() { return SchemeFrameColor; }
TColor FloatingInnerBorderColor() { return SchemeFloatingBorderInnerColor; }
TColor FloatingCaptionBrushColor() { return SchemeFloatingCaptionColor; }
TColor FloatingCaptionColor() { return SchemeBarCaptionBkColor; }
TColor FloatingCaptionTextColor() { return SchemeFilterBoxTextColor; }
TColor CaptionArrowSelectedColor() { return SchemeMarkArrowColor1; }
TColor CaptionArrowPressedColor() { return SchemeMarkArrowColor2; }
TColor DroppedDownColor1() { return SchemeOwnerLinkColor1; }
TColor DroppedDownColor2() { return SchemeOwnerLinkColor2; }
TColor MenuBandColor1() { return SchemeSideStripColor1; }
TColor MenuBandColor2() { return SchemeSideStripColor2; }
TColor MenuBandNonRecentColor1() { return SchemeSideStripDarkColor1; }
TColor MenuBandNonRecentColor2() { return SchemeSideStripDarkColor2; }
TColor SelectedColor1() { return SchemeHotColor1; }
TColor SelectedColor2() { return SchemeHotColor2; }
// GetStateColors compares this colour with PressedColor2; when both are equal it takes the flat
// CheckedColor instead of a gradient for a face that is down but not selected.
TColor PressedColor1() { return SchemePressedColor; }
TColor PressedColor2() { return SchemePressedColor2; }
TColor PopupDroppedDownColor() { return SchemeDownedColor; }
TColor CheckedColor() { return SchemeDownedColor; }
TColor TextColor() { return SchemeTextColor; }
TColor SelectedTextColor() { return SchemeSelectedTextColor; }
TColor DisabledTextColor() { return SchemeDisabledTextColor; }
TColor DateNavigatorHeaderColor() { return SchemeDateNavigatorHeaderColor; }
// Brushes exist while the scheme is held; the system brushes stand in otherwise.
HBRUSH Or(HBRUSH ABrush, int ASysColor) { return ABrush ? ABrush : GetSysColorBrush(ASysColor); }
// All brushes returned by this group are borrowed, either from the scheme or from the system, so a
// caller must not pass them to DeleteObject. Brushes that this painter has to delete are made with
// CreateSolidBrush at the place of use.
HBRUSH MenuSeparatorBrush() { return Or(SchemeSeparatorDarkBrush, COLOR_BTNSHADOW); }
HBRUSH MenuSeparatorLightBrush() { return Or(SchemeSeparatorLightBrush, COLOR_BTNHIGHLIGHT); }
HBRUSH MenuBrush() { return Or(SchemeMenuBrush, COLOR_WINDOW); }
HBRUSH HighlightBrush() { return Or(SchemeSelectionBorderBrush, COLOR_HIGHLIGHT); }
HBRUSH SelectedBrush() { return Or(SchemeSelectedBrush, COLOR_HIGHLIGHT); }
HBRUSH OwnerBrush() { return Or(SchemeMenuBkBrush, COLOR_WINDOW); }
HBRUSH CheckedBrush() { return Or(SchemeDownedBrush, COLOR_BTNFACE); }
HBRUSH PressedBrush() { return Or(SchemeDownedSelectedBrush, COLOR_HIGHLIGHT); }
HBRUSH BorderBrush() { return Or(SchemeBorderBrush, COLOR_BTNSHADOW); }
HBRUSH DetachCaptionBrush() { return Or(SchemeDetachCaptionBrush, COLOR_BTNFACE); }
HBRUSH InPlaceSubItemBrush() { return Or(SchemeGroupByBoxBrush, COLOR_BTNSHADOW); }
}  // namespace zqBar::Office11

namespace zqBarOffice11Draw {

namespace O = zqBar::Office11;

// Empty and inverted rectangles are skipped, so callers can pass strips found by subtraction
// without testing them. Right and bottom are exclusive: {0, 0, 10, 1} paints one row of ten
// pixels.
void O11Fill(HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  RECT r = R;
  FillRect(DC, &r, ABrush);
}
// FrameRect paints a border one pixel wide inside R, which is why callers deflate by 1 before they
// fill the interior or draw the next ring.
void O11Frame(HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  RECT r = R;
  FrameRect(DC, &r, ABrush);
}
void O11Pixel(HDC DC, Integer X, Integer Y, TColor AColor) { SetPixel(DC, X, Y, ColorToRGB(AColor)); }
// Negative amounts grow the rectangle, which ComboControlDrawSimpleButton relies on. The sides may
// cross: a width of 3 deflated by 2 becomes -1, and O11Fill and O11Frame then draw nothing.
TRect O11Deflate(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY};
}
// The bar's background, not an item's own colour: frames and fills that belong to the bar.
HBRUSH O11BarBackBrush(TzqBarItemControl* AItemControl) {
  // An item that is null or has no parent bar gets the menu brush, so callers need no check of
  // their own.
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  return bar ? bar->CurrentBackgroundBrush() : O::MenuBrush();
}
// Every style other than top and bottom counts as vertical here, a floating bar with dsNone
// included. Code that must treat floating bars differently has to test the docking style first.
bool O11Horizontal(TCustomzqBarControl* ABar) {
  return ABar->DockingStyle() == dsTop || ABar->DockingStyle() == dsBottom;
}
// Gives null for a control that is not a docked toolbar control, so the result has to be tested
// before its border style is read.
TzqBar* O11ToolbarOf(TCustomzqBarControl* ABar) {
  auto* docked = dynamic_cast<TzqBarDockedControl*>(ABar);
  return docked ? docked->Bar() : nullptr;
}
// A control without a toolbar behind it counts as borderless, and its mark is then drawn in the
// plain form.
bool O11Borderless(TCustomzqBarControl* ABar) {
  TzqBar* bar = O11ToolbarOf(ABar);
  return !bar || bar->BorderStyle() == bbsNone;
}
// With a bar the fill goes through the bar's own DrawBackground, so the bar decides what its
// background looks like; the plain brush fill serves only when there is no bar.
void O11FillOnBar(TCustomzqBarControl* ABar, HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  if (ABar)
    ABar->DrawBackground(DC, R, true, clNone, ABrush);
  else
    O11Fill(DC, R, ABrush);
}
// Polyline leaves out the last point, so a line from x to x + 5 paints the five pixels x to x + 4.
// The glyph coordinates below count on that. The old pen must be selected back before the delete,
// since GDI does not free a pen that is still selected.
void O11Line(HDC DC, std::initializer_list<TPoint> APoints, TColor AColor) {
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(AColor));
  HGDIOBJ old = SelectObject(DC, pen);
  std::vector<TPoint> pts(APoints);
  Polyline(DC, pts.data(), Integer(pts.size()));
  SelectObject(DC, old);
  DeleteObject(pen);
}
// The dock's colour at a point of a bar's window: a top or bottom dock runs
// from the first to the second dock colour across its width.
TColor DockColorAt(TCustomzqBarControl* ABar, Integer X) {
  // Must give the colours that DockControlFillBackground paints, because the blended corner pixels
  // of a toolbar are mixed with this result. X counts from the bar's window, so the bar's Left is
  // added to get the place in the dock: X 5 in a bar at Left 100 samples the gradient at 105.
  auto* dock = dynamic_cast<TzqDockControl*>(ABar->Parent());
  if (!dock) return O::DockColor1();
  switch (dock->DockingStyle()) {
    case dsLeft: return O::DockColor1();
    case dsRight: return O::DockColor2();
    default: {
      TRect whole = dock->ClientRect();
      return zqOffice11::GetGradientColorAt(whole, ABar->Left() + X, O::DockColor1(), true, O::DockColor2());
    }
  }
}

}  // namespace zqBarOffice11Draw

using namespace zqBarOffice11Draw;

// ---- introduced ----

void TzqBarOffice11Painter::BarDrawDotGripper(TCustomzqBarControl*, HDC DC, const TRect& R, bool AHorizontal) {
  zqOffice11::DrawDotStrip(DC, R, AHorizontal);
}

// A null menu leaves the painter null, and the first test then returns before the menu is used.
// SubMenuControlDrawClientBorder asks this to choose between one uniform frame and a frame whose
// left edge continues the band.
bool TzqBarOffice11Painter::SubMenuControlIsSingleMenuBorder(TCustomzqBarControl* AMenu) {
  TzqBarPainter* painter = AMenu ? AMenu->GetPainter() : nullptr;
  return !painter || !painter->SubMenuControlHasBand() || AMenu->HasSideBar();
}

// Tells whether an open item's face should run into its popup as one surface. That needs an item
// on a real toolbar, not on a popup or submenu, and either a sub item or a button with one of the
// two drop-down styles. DrawGlyphFrame and BarDrawBarControlOwnerLink must both use this answer,
// or face and link would get different colours.
bool TzqBarOffice11Painter::IsMergingOwner(TzqBarItemControl* AItemControl) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  if (!bar || bar->IsPopupBar() || bar->Kind() == bkSubMenu) return false;
  if (dynamic_cast<TzqBarSubItemControl*>(AItemControl)) return true;
  auto* button = dynamic_cast<TzqBarButtonControl*>(AItemControl);
  auto* item = button ? dynamic_cast<TzqBarButton*>(button->GetItem()) : nullptr;
  return item && (item->ButtonStyle() == bsDropDown || item->ButtonStyle() == bsCheckedDropDown);
}

// Picks the two ends of an item's gradient. A popup bar gets one flat colour; elsewhere an item
// neither pressed nor down gets the hot pair. Pressed or down together with selected uses the
// pressed pair in reverse order, from PressedColor2 to PressedColor1. Without selection the pair
// runs forward, or is the flat checked colour when both pressed colours are equal.
void TzqBarOffice11Painter::GetStateColors(TCustomzqBarControl* ABarControl, bool APressed, bool ADown, bool ASelected,
                                           TColor& ABegin, TColor& AEnd) {
  if (ABarControl && ABarControl->IsPopupBar()) {
    ABegin = AEnd = APressed || ADown ? O::PopupDroppedDownColor() : O::SelectedColor1();
  } else if (!APressed && !ADown) {
    ABegin = O::SelectedColor1();
    AEnd = O::SelectedColor2();
  } else if (ASelected) {
    ABegin = O::PressedColor2();
    AEnd = O::PressedColor1();
  } else if (O::PressedColor1() != O::PressedColor2()) {
    ABegin = O::PressedColor1();
    AEnd = O::PressedColor2();
  } else {
    ABegin = AEnd = O::CheckedColor();
  }
}

// ---- glyphs and arrows ----

void TzqBarOffice11Painter::DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool, bool ADroppedDown,
                                           bool APressed, bool ADown, bool ASelected, bool AGlyphEmpty,
                                           TzqBarPaintType APaintType, const TRect& R, bool ANeedBorder,
                                           HBRUSH ABrush) {
  // In a menu the selected face is not a gradient: it goes through DrawBackground with the
  // caller's brush, or through the plain fill below when the item has no glyph.
  const bool menu = APaintType == ptMenu;
  // An item with its own background brush skips the gradient and also the frame, since this branch
  // returns at once.
  if ((menu && ASelected && AGlyphEmpty && !ADown) || AItemControl->BkBrush()) {
    O11Fill(DC, R, ABrush);
    return;
  }
  TCustomzqBarControl* bar = AItemControl->Parent();
  const bool active = APressed || ADown || ASelected;
  // Gradients run across a horizontal bar and along a really vertical one.
  const bool across = bar && bar->IsRealVertical();
  // Tested before the active states, so an open merging item keeps the dropped-down gradient even
  // while it is also pressed or selected. An item that is down is left out and takes its state
  // colours instead.
  if (ADroppedDown && !ADown && IsMergingOwner(AItemControl)) {
    zqOffice11::FillRectWithGradient(DC, R, O::DroppedDownColor1(), across, O::DroppedDownColor2());
  } else if (active && !menu) {
    TColor begin = 0, end = 0;
    GetStateColors(bar, APressed, ADown, ASelected, begin, end);
    zqOffice11::FillRectWithGradient(DC, R, begin, across, end);
  } else {
    DrawBackground(AItemControl, DC, R, ABrush, active);
  }
  if (ADown || (ASelected && !menu) || ADroppedDown) {
    // An open item gets the owner border, which is handed the child submenu as well as the item,
    // in place of the closed frame used for the other states.
    if (ADroppedDown) {
      BarDrawBarControlOwnerBorder(bar, DC, R, AItemControl,
                                   dynamic_cast<TCustomzqBarControl*>(AItemControl->GetChildSubMenu()));
      return;
    }
    auto* button = dynamic_cast<TzqBarButton*>(AItemControl->GetItem());
    // The hot frame goes to a selected item and to a button whose Down is set. Any other item
    // drawn as down gets a plain frame in the highlight brush.
    if (ASelected || (ADown && button && button->Down()))
      zqOffice11::FrameSelectedItemRect(DC, R);
    else
      O11Frame(DC, R, O::HighlightBrush());
  } else if (ANeedBorder) {
    DrawBackgroundFrameRect(AItemControl, DC, R, ABrush, active);
  }
}

// The direction is reduced to down or not down, and the colour argument is ignored because the
// arrow's colour follows from the enabled and selected flags. DrawLargeDropDownArrow does the same
// and adds a size.
void TzqBarOffice11Painter::DrawDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, bool AEnabled,
                                              bool ASelected, bool, TColor) {
  zqOffice11::DrawArrowGlyphInRect(DC, R, ADirection == adDown, AEnabled, ASelected);
}

void TzqBarOffice11Painter::DrawLargeDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, Integer ASize,
                                                   bool ASelected, bool AEnabled, bool, TColor) {
  zqOffice11::DrawArrowGlyph(DC, R, ADirection == adDown, AEnabled, ASelected, ASize);
}

void TzqBarOffice11Painter::DrawFlatSelectionFrame(HDC DC, const TRect& R) { zqOffice11::FrameSelectedItemRect(DC, R); }

TColor TzqBarOffice11Painter::GetItemTextColor(TzqBarItemControl*, bool ASelected, bool AFlat) {
  // The selected text colour applies only when the item is not drawn flat; a selected flat item
  // keeps the normal text colour. White high contrast replaces the scheme's colour with plain
  // white.
  if (ASelected && !AFlat) return zqBar::IsWhiteHighContrast() ? clWhite : O::SelectedTextColor();
  return O::TextColor();
}

void TzqBarOffice11Painter::GetDisabledTextColors(TzqBarItemControl*, bool, bool, TColor& AColor1, TColor& AColor2) {
  AColor1 = AColor2 = O::DisabledTextColor();
}

TColor TzqBarOffice11Painter::GetBarCaptionBackgroundColor(TCustomzqBarControl*, bool) {
  return O::FloatingCaptionColor();
}
TColor TzqBarOffice11Painter::GetBarCaptionTextColor(TCustomzqBarControl*) { return O::FloatingCaptionTextColor(); }

TColor TzqBarOffice11Painter::GetMarkArrowColor(TCustomzqBarControl*, Integer AState) {
  if (AState == msSelected) return O::CaptionArrowSelectedColor();
  if (AState == msPressed) return O::CaptionArrowPressedColor();
  return O::FloatingCaptionTextColor();
}

// Gives null while there is no painters manager, so a caller has to test the result.
TcxCustomLookAndFeelPainter* TzqBarOffice11Painter::GetLookAndFeelPainter() {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  return manager ? manager->GetPainter(lfsOffice11) : nullptr;
}

// Under a visual style colour scheme selected text is never inverted; otherwise the flat painter
// decides.
bool TzqBarOffice11Painter::IsItemTextSelectedInverted() {
  return zqOffice11::UsesVisualStyleColorScheme() ? false : TzqBarFlatPainter::IsItemTextSelectedInverted();
}

// ---- the toolbar mark ----

void TzqBarOffice11Painter::BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                  HBRUSH ABrush) {
  const Integer state = ABarControl->GetMarkState();
  const bool horizontal = O11Horizontal(ABarControl);
  // The gradient runs across the bar.
  if (O11Borderless(ABarControl) || ABarControl->IsMainMenuBar()) {
    zqOffice11::FillRectWithTwoStageGradient(DC, R, O::MarkColors1(state), !horizontal, O::MarkColors2(state));
    return;
  }
  // A horizontal mark R of {100, 0, 112, 22} splits into a lead {100, 0, 102, 22}, filled as bar
  // background, and a body {102, -2, 112, 24}. The lead keeps two pixels of the toolbar visible
  // beside the mark.
  TRect lead = horizontal ? TRect{R.Left, R.Top, R.Left + 2, R.Bottom} : TRect{R.Left, R.Top, R.Right, R.Top + 2};
  O11FillOnBar(ABarControl, DC, lead, ABrush);
  // The body reaches two pixels past R on both sides across the bar, so the gradient is spread
  // over a longer stretch than R itself, 26 pixels instead of 22 in the example above. Changing
  // this shifts the shades in the client part against those that BarDrawDockedBarBorder paints in
  // the frame.
  TRect body = horizontal ? TRect{R.Left + 2, R.Top - 2, R.Right, R.Bottom + 2}
                          : TRect{R.Left - 2, R.Top + 2, R.Right + 2, R.Bottom};
  zqOffice11::FillRectWithTwoStageGradient(DC, body, O::MarkColors1(state), !horizontal, O::MarkColors2(state));
  // The rounded corner where the mark meets the toolbar's body.
  const Integer cx = horizontal ? R.Left + 2 : R.Left, cy = horizontal ? R.Bottom - 1 : R.Top + 2;
  // Samples the toolbar's gradient at the height of the corner pixel, or at its x on a vertical
  // bar, so that the mixed pixel fits the shade beside it. It has to be drawn after the body,
  // which would otherwise cover it.
  const TColor toolbar =
      zqOffice11::GetGradientColorAt(body, horizontal ? cy : cx, O::ToolbarColor1(), !horizontal, O::ToolbarColor2());
  O11Pixel(DC, cx, cy, zqOffice11::BlendColors(O::MarkCornerColors(state), toolbar, 50));
}

void TzqBarOffice11Painter::BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R0) {
  const bool horizontal = O11Horizontal(ABarControl);
  TRect R = R0;
  // Inside the plain mark of a borderless bar the glyphs sit further in.
  if (O11Borderless(ABarControl) || ABarControl->IsMainMenuBar())
    R = horizontal ? TRect{R.Left + 1, R.Top + 2, R.Right + 1, R.Bottom - 2}
                   : TRect{R.Left + 2, R.Top + 1, R.Right - 2, R.Bottom + 1};
  // Draws the light copy one pixel right and down first and the dark glyph over it. The other
  // order would let the light copy eat into the dark one.
  auto twice = [&](auto ADraw) {
    ADraw(1, O::MarkArrowLightColor());
    ADraw(0, O::MarkArrowColor());
  };
  if (BarAllowQuickCustomizing()) {
    if (horizontal) {
      // Centres a glyph five pixels wide: with R from 100 to 112, x is (212 - 5) / 2 = 103. The
      // line then covers 103 to 107, and the triangle below it has its tip at 105, in the middle.
      const Integer x = (R.Left + R.Right - 5) / 2, y = R.Bottom - 9;
      twice([&](Integer d, TColor c) {
        O11Line(DC, {{x + d, y + d}, {x + 5 + d, y + d}}, c);
        TPoint p[3] = {{x + d, y + 3 + d}, {x + 4 + d, y + 3 + d}, {x + 2 + d, y + 5 + d}};
        zqBar::FillPolygonInColors(DC, p, 2, c, c);
      });
    } else {
      // The same glyph turned by a quarter: a vertical line, centred along y, with a triangle
      // pointing right, placed from the right edge instead of the bottom.
      const Integer x = R.Right - 9, y = (R.Top + R.Bottom - 5) / 2;
      twice([&](Integer d, TColor c) {
        O11Line(DC, {{x + d, y + d}, {x + d, y + 5 + d}}, c);
        TPoint p[3] = {{x + 3 + d, y + d}, {x + 3 + d, y + 4 + d}, {x + 5 + d, y + 2 + d}};
        zqBar::FillPolygonInColors(DC, p, 2, c, c);
      });
    }
  }
  if (ABarControl->IsTruncated()) {
    // Two chevrons four pixels apart, each made of two polylines one pixel apart to give it
    // thickness.
    for (Integer k : {0, 4})
      twice([&](Integer d, TColor c) {
        if (horizontal) {
          const Integer x = R.Left + 3 + k + d, y = R.Top + 4 + d;
          // The end point {x - 1, y + 5} is not painted, so the last pixel set is {x, y + 4}. The
          // chevron therefore covers five rows and is symmetric about y + 2.
          O11Line(DC, {{x, y}, {x + 2, y + 2}, {x - 1, y + 5}}, c);
          O11Line(DC, {{x + 1, y}, {x + 3, y + 2}, {x, y + 5}}, c);
        } else {
          const Integer x = R.Right - 8 + d, y = R.Top + 3 + k + d;
          O11Line(DC, {{x, y}, {x + 2, y + 2}, {x + 5, y - 1}}, c);
          O11Line(DC, {{x, y + 1}, {x + 2, y + 3}, {x + 5, y}}, c);
        }
      });
  }
}

void TzqBarOffice11Painter::SubMenuControlDrawMarkContent(TCustomzqBarControl*, HDC DC, const TRect& R, bool) {
  // Without a glyph bitmap the mark stays empty, and SubMenuControlCalcDrawingConsts then leaves
  // the inherited mark size in place too.
  TBitmap* glyph = zqOffice11::SubMenuExpandBitmap();
  if (!glyph || glyph->Empty()) return;
  // SubMenuControlCalcDrawingConsts makes the mark two pixels higher than the glyph, and taking
  // the two off again gives a square as high as the glyph. A glyph 16 high gives a mark of 18 and
  // a square of 16.
  const Integer side = R.Height() - 2;
  const Integer x = (R.Left + R.Right - side) / 2, y = (R.Top + R.Bottom - side) / 2;
  const TRect square{x, y, x + side, y + side};
  const Integer gx = (square.Left + square.Right - glyph->Width()) / 2,
                gy = (square.Top + square.Bottom - glyph->Height()) / 2;
  HDC gdc = glyph->Canvas()->Handle();
  // The colour of the glyph's top left pixel is the transparent one, so that pixel must belong to
  // the background, and no visible part of the glyph may use the same colour.
  TransparentBlt(DC, gx, gy, glyph->Width(), glyph->Height(), gdc, 0, 0, glyph->Width(), glyph->Height(),
                 GetPixel(gdc, 0, 0));
}

void TzqBarOffice11Painter::BarMarkRectInvalidate(TCustomzqBarControl* ABarControl) {
  TzqBarFlatPainter::BarMarkRectInvalidate(ABarControl);
  // The mark's rounded end lies in the frame of a docked toolbar.
  if (ABarControl && ABarControl->HandleAllocated() && ABarControl->DockingStyle() != dsNone)
    SendMessage(ABarControl->Handle(), WM_NCPAINT, 1, 0);
}

// A docked toolbar with a single border has a mark that reaches into the frame. On a horizontal
// bar {100, 0, 112, 22} becomes {100, -1, 114, 23}; on a vertical one the two extra pixels go to
// the bottom. Floating, borderless and main menu bars keep the inherited rectangle. The result is
// in client coordinates and may lie outside the client area.
TRect TzqBarOffice11Painter::BarMarkRect(TCustomzqBarControl* ABarControl) {
  TRect r = TzqBarFlatPainter::BarMarkRect(ABarControl);
  TzqBar* bar = O11ToolbarOf(ABarControl);
  if (ABarControl->DockingStyle() == dsNone || !bar || bar->BorderStyle() != bbsSingle || ABarControl->IsMainMenuBar())
    return r;
  if (O11Horizontal(ABarControl)) return TRect{r.Left, r.Top - 1, r.Right + 2, r.Bottom + 1};
  return TRect{r.Left - 1, r.Top, r.Right + 1, r.Bottom + 2};
}

// ---- menus ----

void TzqBarOffice11Painter::DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R0) {
  // Paints a menu row around its icon. The icon's rectangle G is not filled here; the strips
  // beside, above and below it are filled one by one so that nothing is drawn over it.
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* menu = control->Parent();
  HDC dc = ADrawParams->Canvas->Handle();
  const bool selected = ADrawParams->DrawSelected;
  Integer iconArea = menu ? menu->IconAreaSize() : 0;
  TRect G = SubMenuControlGetItemIconRect(R0, iconArea);
  auto fill = [&](const TRect& R, HBRUSH ABrush) { DrawBackground(control, dc, R, ABrush, selected); };
  HBRUSH back = menu ? menu->CurrentBackgroundBrush() : O::MenuBrush();
  // The outer edge of an unselected row uses the menu's background, while the inside uses this
  // face, which differs from the background only when the row is selected.
  HBRUSH face = selected ? BarToolbarSelBrush(menu) : back;
  TRect R = R0;
  if (selected) {
    DrawFlatSelectionFrame(dc, R);
  } else {
    fill(TRect{R.Left, R.Top, R.Right, R.Top + 1}, back);
    fill(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, back);
    fill(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, back);
    fill(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, back);
  }
  R = O11Deflate(R, 1, 1);
  // With R0 {0, 0, 200, 22} and G {1, 1, 21, 21}, the deflated row is {1, 1, 199, 21}. This line
  // fills {21, 1, 23, 21}, the next two do nothing because G is as high as the row, and the last
  // fills {23, 1, 199, 21}.
  fill(TRect{G.Right, G.Top, G.Right + 2, G.Bottom}, face);
  if (R.Top < G.Top) fill(TRect{G.Left, R.Top, G.Right + 2, G.Top}, face);
  if (G.Bottom < R.Bottom) fill(TRect{G.Left, G.Bottom, G.Right + 2, R.Bottom}, face);
  fill(TRect{G.Right + 2, R.Top, R.Right, R.Bottom}, face);
}

void TzqBarOffice11Painter::SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize,
                                                            Integer& AMenuArrowWidth, Integer& AMarkSize) {
  TzqBarFlatPainter::SubMenuControlCalcDrawingConsts(ACanvas, ATextSize, AMenuArrowWidth, AMarkSize);
  // Has to follow the inherited call, which sets the mark size too. The two extra pixels are taken
  // off again in SubMenuControlDrawMarkContent.
  if (TBitmap* glyph = zqOffice11::SubMenuExpandBitmap(); glyph && !glyph->Empty()) AMarkSize = glyph->Height() + 2;
}

// SubMenuControlDrawBorder repeats this sum when it lays out the caption area, so the 5 must be
// changed in both places. A caption height of 10 gives an area of 15, and
// SubMenuControlOffsetDetachCaptionRect leaves 15 - 8 = 7 of it for the caption itself.
Integer TzqBarOffice11Painter::SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) {
  return AMenu->DetachCaptionHeight() + 5;
}

void TzqBarOffice11Painter::SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl*, TRect& R) {
  R = O11Deflate(R, 2, 4);
}

// Fills R with three columns: the side bar if there is one, the gradient band behind the icons,
// and the plain menu face. Without a band or a menu the flat painter does the work.
void TzqBarOffice11Painter::SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                                         HBRUSH ABrush, TColor AColor) {
  if (!SubMenuControlHasBand() || !AMenu) {
    TzqBarFlatPainter::SubMenuControlDrawBackground(AMenu, ACanvas, R, ABrush, AColor);
    return;
  }
  HDC dc = ACanvas->Handle();
  // The clip must be saved before it is narrowed to R. The scope guard puts it back on every way
  // out, so later drawing on the same canvas is not cut to this rectangle.
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
  // The band takes the non-recent colours behind a non-recent row.
  bool nonRecent = false;
  // Only the top of R decides the colours: the first visible link with a control whose row holds
  // R.Top is used. Rows are half-open, so with rows 0 to 20 and 20 to 40 a top of 20 belongs to
  // the second. A rectangle over several rows therefore takes the colours of the first one, and
  // recent and non-recent rows need separate calls.
  if (TzqBarItemLinks* links = AMenu->ItemLinks())
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
      TzqBarItemLink* link = links->VisibleItems(i);
      TRect item = link->ItemRect();
      if (link->Control() && item.Top <= R.Top && R.Top < item.Bottom) {
        nonRecent = link->Control()->NonRecent();
        break;
      }
    }
  const TColor c1 = nonRecent ? O::MenuBandNonRecentColor1() : O::MenuBandColor1();
  const TColor c2 = nonRecent ? O::MenuBandNonRecentColor2() : O::MenuBandColor2();
  const Integer side = AMenu->HasSideBar() ? AMenu->SideBarWidth() : 0;
  const Integer band = SubMenuControlGetBandSize(AMenu);
  const TRect client = AMenu->ClientRect();
  if (side > 0) zqOffice11::PaintSolidRect(dc, TRect{0, client.Top, side, client.Bottom}, c2);
  // The gradient is laid over the full width of the band and not just the part inside R, so the
  // shades agree however the menu is cut into pieces. The clip keeps the painting inside R.
  const TRect bandR{side, std::min(R.Top, client.Top), side + band, std::max(R.Bottom, client.Bottom)};
  zqOffice11::FillRectWithTwoStageGradient(dc, bandR, c1, true, c2);
  // Starts right of the band even when R begins further left. When R lies wholly inside the band
  // this rectangle is inverted, and O11Fill skips it.
  TRect rest{std::max(R.Left, side + band), R.Top, R.Right, R.Bottom};
  O11Fill(dc, rest, ABrush ? ABrush : O::MenuBrush());
}

void TzqBarOffice11Painter::SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  O11Frame(DC, R, O::BorderBrush());
  // Comes after the frame because it paints over the part of it that touches the owner item, which
  // opens the border between the two.
  BarDrawOwnerLink(AMenu, DC);
  if (!AMenu->IsDetachable()) return;
  TRect r = O11Deflate(R, 1, 1);
  TRect top{r.Left, r.Top, r.Right, r.Top + AMenu->DetachCaptionHeight() + 5};
  O11Frame(DC, top, O::MenuBrush());
  O11Fill(DC, TRect{top.Left + 1, top.Top + 1, top.Right - 1, top.Top + 2}, O::MenuBrush());
  O11Fill(DC, TRect{top.Left + 1, top.Bottom - 2, top.Right - 1, top.Bottom - 1}, O::MenuBrush());
  // A copy is taken because SubMenuControlOffsetDetachCaptionRect changes its argument in place.
  TRect caption = top;
  SubMenuControlOffsetDetachCaptionRect(AMenu, caption);
  SubMenuControlDrawDetachCaption(AMenu, DC, caption);
}

void TzqBarOffice11Painter::SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH) {
  if (SubMenuControlIsSingleMenuBorder(AMenu)) {
    O11Frame(DC, R, O::MenuBrush());
    return;
  }
  // Top, right and bottom take the menu colour. The left edge takes the first band colour between
  // the two corner pixels, so that the band reaches the outer frame without a gap.
  O11Fill(DC, TRect{R.Left, R.Top, R.Right, R.Top + 1}, O::MenuBrush());
  O11Fill(DC, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, O::MenuBrush());
  O11Fill(DC, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, O::MenuBrush());
  zqOffice11::PaintSolidRect(DC, TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, O::MenuBandColor1());
}

void TzqBarOffice11Painter::SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  const bool selected = AMenu->IsDetachCaptionSelected();
  if (selected) {
    zqOffice11::FrameSelectedItemRect(DC, R);
    O11Fill(DC, O11Deflate(R, 1, 1), O::SelectedBrush());
  } else {
    O11Fill(DC, R, O::DetachCaptionBrush());
  }
  // The dots take the middle half of the caption: at a width of 100 they run from 25 to 75 when
  // selected and from 27 to 73 otherwise.
  const Integer dx = R.Width() / 4 + (selected ? 0 : 2), dy = selected ? 1 : 2;
  BarDrawDotGripper(AMenu, DC, O11Deflate(R, dx, dy), false);
}

HBRUSH TzqBarOffice11Painter::SubMenuControlToolbarItemsBrush(TCustomzqBarControl*) { return O::MenuBrush(); }
TColor TzqBarOffice11Painter::SubMenuControlGetSeparatorColor() { return O::MenuSeparatorColor(); }

// ---- frames and brushes ----

void TzqBarOffice11Painter::FrameAndFillRect(TzqBarItemControl* AItemControl, HDC DC, TRect& R, bool AEnabled,
                                             bool ASelected, bool APressed) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  HBRUSH fill;
  // Selection is tested before the enabled flag, so a selected item that is disabled still gets
  // the selected look. R comes back one pixel smaller on each side, as the face left for the
  // caller's content.
  if (ASelected) {
    DrawFlatSelectionFrame(DC, R);
    fill = APressed ? BarToolbarDownedSelBrush(bar) : BarToolbarSelBrush(bar);
  } else if (AEnabled) {
    O11Frame(DC, R, O11BarBackBrush(AItemControl));
    fill = O::OwnerBrush();
  } else {
    zqOffice11::PaintRectOutline(DC, R, O::DisabledTextColor());
    fill = GetSysColorBrush(COLOR_BTNFACE);
  }
  R = O11Deflate(R, 1, 1);
  O11Fill(DC, R, fill);
}

HBRUSH TzqBarOffice11Painter::BarControlOwnerBrush(TzqBarManager*) { return O::OwnerBrush(); }
HBRUSH TzqBarOffice11Painter::BarToolbarBrush(TCustomzqBarControl*) { return O::MenuBrush(); }
// Main menu and status bars use the system's button face in place of the brush that the flat
// painter would choose.
HBRUSH TzqBarOffice11Painter::BarToolbarBrushEx(TCustomzqBarControl* ABarControl) {
  if (ABarControl && (ABarControl->IsMainMenuBar() || ABarControl->IsStatusBar()))
    return GetSysColorBrush(COLOR_BTNFACE);
  return TzqBarFlatPainter::BarToolbarBrushEx(ABarControl);
}
HBRUSH TzqBarOffice11Painter::BarToolbarDownedBrush(TCustomzqBarControl*) { return O::CheckedBrush(); }
HBRUSH TzqBarOffice11Painter::BarToolbarDownedSelBrush(TCustomzqBarControl*) { return O::PressedBrush(); }
HBRUSH TzqBarOffice11Painter::BarToolbarSelBrush(TCustomzqBarControl*) { return O::SelectedBrush(); }
HBRUSH TzqBarOffice11Painter::BarToolbarBrushEx2(TCustomzqBarControl*) { return O::MenuBrush(); }
HBRUSH TzqBarOffice11Painter::MenuGlyphBkgndBrush(TzqBarItemControl* AItemControl) {
  return BarToolbarBrush(AItemControl ? AItemControl->Parent() : nullptr);
}
HBRUSH TzqBarOffice11Painter::StaticBorderBrush(TzqBarItemControl*, TzqBarStaticBorderStyle) {
  return O::BorderBrush();
}
HBRUSH TzqBarOffice11Painter::InPlaceSubItemControlBrush() { return O::InPlaceSubItemBrush(); }

void TzqBarOffice11Painter::BarDrawOwnerLink(TCustomzqBarControl* ABarControl, HDC DC) {
  TRect r = ABarControl->GetOwnerLinkBounds(false);
  O11Fill(DC, r, O::MenuBrush());
}

void TzqBarOffice11Painter::BarDrawBarControlOwnerFrame(TCustomzqBarControl*, HDC DC, const TRect& R) {
  O11Frame(DC, R, O::BorderBrush());
}

void TzqBarOffice11Painter::BarDrawBarControlOwnerLink(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R,
                                                       const TRect& ALinkR, TzqBarItemControl* AItemControl) {
  // An owner that does not merge with its popup keeps the flat painter's link.
  if (!IsMergingOwner(AItemControl)) {
    TzqBarFlatPainter::BarDrawBarControlOwnerLink(ACustomBarControl, DC, R, ALinkR, AItemControl);
    return;
  }
  // The strip continues the face's gradient on the side where it lies.
  const bool beyond =
      ALinkR.Width() > ALinkR.Height() ? ALinkR.Top >= (R.Top + R.Bottom) / 2 : ALinkR.Left >= (R.Left + R.Right) / 2;
  // The long side of the strip tells which way it lies, and its position against the middle of the
  // face tells which end of the gradient it meets. For a face {0, 0, 40, 22} and a strip {1, 21,
  // 39, 22}, the top 21 is past the middle 11, so the second colour is used.
  zqOffice11::PaintSolidRect(DC, ALinkR, beyond ? O::DroppedDownColor2() : O::DroppedDownColor1());
}

void TzqBarOffice11Painter::DrawQuickCustItemFrameSelected(TzqBarItemControl* AItemControl, HDC DC,
                                                           const TRect& AWholeR, const TRect& R, bool ASelected) {
  // An unselected item gets no painting here. For a selected one the frame goes round the whole
  // item, and the two pixels right of R are filled so that no gap shows in the selection.
  if (!ASelected) return;
  zqOffice11::FrameSelectedItemRect(DC, AWholeR);
  O11Fill(DC, TRect{R.Right, R.Top, R.Right + 2, R.Bottom}, BarToolbarSelBrush(AItemControl->Parent()));
}

void TzqBarOffice11Painter::DrawArrowButtonFrame(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                                 TzqBarPaintType APaintType, bool ASelected, bool ADowned) {
  // Three looks: an idle arrow on a bar melts into the background, an unselected one in a menu
  // gets a separator-coloured frame even while it is down, and every other state gets the
  // selection frame.
  if (!ASelected && !ADowned && APaintType != ptMenu)
    DrawBackgroundFrameRect(AItemControl, DC, R, ABrush, false);
  else if (APaintType == ptMenu && !ASelected)
    O11Frame(DC, R, O::MenuSeparatorBrush());
  else
    zqOffice11::FrameSelectedItemRect(DC, R);
}

// ---- docks and toolbars ----

void TzqBarOffice11Painter::DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR,
                                                      const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush,
                                                      TColor AColor) {
  // Only a dock that offers a cache bitmap is handled here; for anything else the flat painter
  // fills the background.
  auto* dock = dynamic_cast<TzqDockControl*>(ADockControl);
  TBitmap* cache = dock ? dock->BackgroundTempBitmap() : nullptr;
  if (!cache) {
    TzqBarFlatPainter::DockControlFillBackground(ADockControl, DC, ADestR, ASourceR, AWholeR, ABrush, AColor);
    return;
  }
  // The bitmap is drawn once and then reused while it is not empty. Whoever changes the dock's
  // size or the colour scheme has to empty it, or the old picture goes on being copied.
  if (cache->Empty()) {
    cache->SetPixelFormat(pf32bit);
    cache->SetSize(AWholeR.Width(), AWholeR.Height());
    HDC cdc = cache->Canvas()->Handle();
    const TRect all{0, 0, AWholeR.Width(), AWholeR.Height()};
    switch (dock->DockingStyle()) {
      // These colours must match those in DockColorAt, or the blended corners of docked toolbars
      // would stand out against the dock.
      case dsLeft: zqOffice11::PaintSolidRect(cdc, all, O::DockColor1()); break;
      case dsRight: zqOffice11::PaintSolidRect(cdc, all, O::DockColor2()); break;
      default: zqOffice11::FillRectWithGradient(cdc, all, O::DockColor1(), true, O::DockColor2()); break;
    }
  }
  // The bitmap starts at the origin of AWholeR, so that origin is subtracted from the source: a
  // source Left of 110 in a whole that starts at 10 is read from column 100.
  BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), cache->Canvas()->Handle(),
         ASourceR.Left - AWholeR.Left, ASourceR.Top - AWholeR.Top, SRCCOPY);
}

// Handles docked toolbars with a single border; main menu, status and other bars go to the flat
// painter. The gradient is measured over the whole window and clipped to the wanted part, so that
// separately painted pieces show one continuous run of shades.
void TzqBarOffice11Painter::BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                    const TRect& ASourceR, HBRUSH ABrush, TColor AColor) {
  TzqBar* bar = O11ToolbarOf(ABarControl);
  if (!bar || bar->BorderStyle() != bbsSingle || ABarControl->IsMainMenuBar() || ABarControl->IsStatusBar()) {
    TzqBarFlatPainter::BarDrawDockedBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  const bool horizontal = O11Horizontal(ABarControl);
  RECT w{};
  // The window rectangle is used and not the client's, since the gradient also has to span the
  // frame. Only its size matters; the screen position is dropped.
  GetWindowRect(ABarControl->Handle(), &w);
  const Integer width = w.Right - w.Left, height = w.Bottom - w.Top;
  // The body over the whole window less a pixel at both ends across the bar,
  // in the coordinates the caller passes.
  TRect body = horizontal ? TRect{0, 1, width, height - 1} : TRect{1, 0, width - 1, height};
  // The caller's drawing surface may be shifted against the bar, as when an item paints its
  // background. This difference moves the body by the same amount.
  const Integer dx = ADestR.Left - ASourceR.Left, dy = ADestR.Top - ASourceR.Top;
  if (auto* toolbar = dynamic_cast<TzqBarControl*>(ABarControl)) {
    // Turns window coordinates into client ones. A horizontal window of 200 by 26 has the body {0,
    // 1, 200, 25}; content offsets of 10 left and 2 at the top make it {-10, -1, 190, 23}.
    TRect o = toolbar->ContentOffsets(ABarControl->DockingStyle());
    body = TRect{body.Left - o.Left, body.Top - o.Top, body.Right - o.Left, body.Bottom - o.Top};
  }
  body = TRect{body.Left + dx, body.Top + dy, body.Right + dx, body.Bottom + dy};
  HRGN saved = zqBar::SaveClipRegion(DC);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(DC, saved); });
  IntersectClipRect(DC, ADestR.Left, ADestR.Top, ADestR.Right, ADestR.Bottom);
  zqOffice11::FillRectWithTwoStageGradient(DC, body, O::ToolbarColor1(), !horizontal, O::ToolbarColor2());
}

// Only a floating bar of kind bkBarControl that is neither popup nor status bar gets the gradient.
// It covers the full client area, moved by the distance between source and destination, and is
// clipped to ADestR, so partial repaints keep the same shades.
void TzqBarOffice11Painter::BarDrawFloatingBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                      const TRect& ASourceR, HBRUSH ABrush, TColor AColor) {
  if (ABarControl->IsPopupBar() || ABarControl->IsStatusBar() || ABarControl->Kind() != bkBarControl) {
    TzqBarFlatPainter::BarDrawFloatingBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  TRect client = ABarControl->ClientRect();
  const Integer dx = ADestR.Left - ASourceR.Left, dy = ADestR.Top - ASourceR.Top;
  client = TRect{client.Left + dx, client.Top + dy, client.Right + dx, client.Bottom + dy};
  HRGN saved = zqBar::SaveClipRegion(DC);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(DC, saved); });
  IntersectClipRect(DC, ADestR.Left, ADestR.Top, ADestR.Right, ADestR.Bottom);
  zqOffice11::FillRectWithGradient(DC, client, O::ToolbarColor1(), false, O::ToolbarColor2());
}

void TzqBarOffice11Painter::BarBorderPaintSizes(TCustomzqBarControl* ABarControl, TRect& R) {
  BarBorderSizes(O11ToolbarOf(ABarControl), ABarControl->DockingStyle(), R);
}

// A main menu has two pixels of border on each side across the bar and none at its ends.
// BarDrawDockedBarBorder fills strips of the same width, so the two must change together. A null
// bar goes to the flat painter.
void TzqBarOffice11Painter::BarBorderSizes(TzqBar* ABar, TzqBarDockingStyle AStyle, TRect& R) {
  if (ABar && ABar->IsMainMenu()) {
    R = AStyle == dsTop || AStyle == dsBottom ? TRect{0, 2, 0, 2} : TRect{2, 0, 2, 0};
    return;
  }
  TzqBarFlatPainter::BarBorderSizes(ABar, AStyle, R);
}

void TzqBarOffice11Painter::BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R0, HBRUSH ABrush,
                                              bool AHorizontal) {
  O11FillOnBar(ABarControl, DC, R0, ABrush);
  const Integer side = BarBeginGroupSideSize();
  TRect R = AHorizontal ? TRect{R0.Left, R0.Top + side, R0.Right, R0.Bottom - side}
                        : TRect{R0.Left + side, R0.Top, R0.Right - side, R0.Bottom};
  // The light line lies one pixel right and down of the dark one, which gives an etched look. With
  // R from 0 to 100 the dark line covers 3 to 95 and the light one 4 to 96, both 93 pixels long.
  if (AHorizontal) {
    O11Fill(DC, TRect{R.Left + 3, R.Top, R.Right - 4, R.Top + 1}, O::MenuSeparatorBrush());
    O11Fill(DC, TRect{R.Left + 4, R.Top + 1, R.Right - 3, R.Top + 2}, O::MenuSeparatorLightBrush());
  } else {
    O11Fill(DC, TRect{R.Left, R.Top + 3, R.Left + 1, R.Bottom - 4}, O::MenuSeparatorBrush());
    O11Fill(DC, TRect{R.Left + 1, R.Top + 4, R.Left + 2, R.Bottom - 3}, O::MenuSeparatorLightBrush());
  }
}

void TzqBarOffice11Painter::BarDrawCaptionElement(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                  Integer AState) {
  // An idle caption element is painted in the caption's own colour, so it does not show as a
  // button. The other states get a frame and a flat face, which takes the second hot colour in any
  // state but msSelected.
  if (AState == msNone) {
    zqOffice11::PaintSolidRect(DC, R, GetBarCaptionBackgroundColor(ABarControl, false));
    return;
  }
  zqOffice11::FrameSelectedItemRect(DC, R);
  zqOffice11::PaintSolidRect(DC, O11Deflate(R, 1, 1), AState == msSelected ? O::SelectedColor1() : O::SelectedColor2());
}

void TzqBarOffice11Painter::BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH) {
  const bool horizontal = O11Horizontal(ABarControl);
  // Lets the dock's background show in the parts of the frame that do not belong to the toolbar's
  // body. Empty strips are dropped before the call.
  auto dockFill = [&](const TRect& AStrip) {
    if (AStrip.Width() > 0 && AStrip.Height() > 0)
      BarFillParentBackground(ABarControl, DC, AStrip, AStrip, nullptr, clNone);
  };
  TzqBar* bar = O11ToolbarOf(ABarControl);
  if (ABarControl->IsMainMenuBar()) {
    if (horizontal) {
      dockFill(TRect{R.Left, R.Top, R.Right, R.Top + 2});
      dockFill(TRect{R.Left, R.Bottom - 2, R.Right, R.Bottom});
    } else {
      dockFill(TRect{R.Left, R.Top, R.Left + 2, R.Bottom});
      dockFill(TRect{R.Right - 2, R.Top, R.Right, R.Bottom});
    }
  } else if (bar && bar->BorderStyle() == bbsSingle) {
    HBRUSH shadow = CreateSolidBrush(ColorToRGB(O::ToolbarShadowColor()));
    auto freeShadow = ScopeExit([&] { DeleteObject(shadow); });
    // The space before the gripper belongs to the dock and not to the body, so the body B starts
    // after it.
    const Integer indent = BarBeforeFingersIndent();
    // The lead, the line along the dock edge, then the body with its cut corners.
    TRect B = R;
    if (horizontal) {
      dockFill(TRect{R.Left, R.Top, R.Left + indent, R.Bottom});
      dockFill(TRect{R.Left + indent, R.Top, R.Right, R.Top + 1});
      B = TRect{R.Left + indent, R.Top + 1, R.Right, R.Bottom};
      // The shadow stops two pixels short of both ends, because the corner loop below sets those
      // pixels.
      O11Fill(DC, TRect{B.Left + 2, B.Bottom - 1, B.Right - 2, B.Bottom}, shadow);
      O11Fill(DC, TRect{B.Right - 1, B.Top + 2, B.Right, B.Bottom - 2}, shadow);
    } else {
      dockFill(TRect{R.Left, R.Top, R.Right, R.Top + indent});
      dockFill(TRect{R.Left, R.Top + indent, R.Left + 1, R.Bottom});
      B = TRect{R.Left + 1, R.Top + indent, R.Right, R.Bottom};
      O11Fill(DC, TRect{B.Right - 1, B.Top + 2, B.Right, B.Bottom - 2}, shadow);
      O11Fill(DC, TRect{B.Left + 2, B.Bottom - 1, B.Right - 2, B.Bottom}, shadow);
    }
    // X and Y name the outermost pixel of a corner, and DX and DY step from it towards the inside
    // of the body.
    struct TCorner {
      Integer X, Y, DX, DY;
      bool OnDockEdge;
    };
    // Corners on the dock edge mix the toolbar's own colour, the others the corner colour.
    const TCorner corners[] = {{B.Left, B.Top, 1, 1, true},
                               {B.Right - 1, B.Top, -1, 1, horizontal},
                               {B.Left, B.Bottom - 1, 1, -1, !horizontal},
                               {B.Right - 1, B.Bottom - 1, -1, -1, false}};
    for (const TCorner& c : corners) {
      // Rounds a corner with four pixels. For B {10, 1, 200, 25} the top right corner starts at
      // (199, 1): that pixel becomes dock, (198, 2) gets the corner colour, and (198, 1) and (199,
      // 2) get a mix with the dock's colour at their x, which softens the edge.
      dockFill(TRect{c.X, c.Y, c.X + 1, c.Y + 1});
      O11Pixel(DC, c.X + c.DX, c.Y + c.DY, O::ToolbarCornerColor());
      const TColor own = c.OnDockEdge ? O::ToolbarColor1() : O::ToolbarCornerColor();
      O11Pixel(DC, c.X + c.DX, c.Y, zqOffice11::BlendColors(own, DockColorAt(ABarControl, c.X + c.DX), 50));
      O11Pixel(DC, c.X, c.Y + c.DY, zqOffice11::BlendColors(own, DockColorAt(ABarControl, c.X), 50));
    }
    // The mark's end keeps the mark's own rounded corner and gradient.
    auto* toolbar = dynamic_cast<TzqBarControl*>(ABarControl);
    if (toolbar && ABarControl->HasMark()) {
      TRect o = toolbar->ContentOffsets(ABarControl->DockingStyle());
      // BarMarkRect answers in client coordinates while the frame is drawn in window coordinates,
      // so the content offsets are added.
      TRect mark = BarMarkRect(ABarControl);
      mark = TRect{mark.Left + o.Left, mark.Top + o.Top, mark.Right + o.Left, mark.Bottom + o.Top};
      const Integer state = ABarControl->GetMarkState();
      TRect end = horizontal ? TRect{mark.Left, B.Top, B.Right, B.Bottom} : TRect{B.Left, mark.Top, B.Right, B.Bottom};
      HRGN clip = zqBar::SaveClipRegion(DC);
      // Takes the client area out of the clip, as BarDrawMarkBackground paints the mark there.
      // Only the part in the frame is drawn here.
      ExcludeClipRect(DC, o.Left, o.Top, o.Left + ABarControl->ClientWidth(), o.Top + ABarControl->ClientHeight());
      // A round region leaves out its right and bottom edge, hence the + 1 on both. The clip keeps
      // its own copy of the region, so the outline can be deleted right after it is combined.
      HRGN outline = CreateRoundRectRgn(end.Left, end.Top, end.Right + 1, end.Bottom + 1, 3, 3);
      ExtSelectClipRgn(DC, outline, RGN_AND);
      DeleteObject(outline);
      zqOffice11::FillRectWithTwoStageGradient(DC, end, O::MarkColors1(state), !horizontal, O::MarkColors2(state));
      // Restored before the two pixels below are set, so the round outline can no longer cut them
      // off.
      zqBar::RestoreClipRegion(DC, clip);
      const TColor corner = O::MarkCornerColors(state);
      O11Pixel(DC, end.Right - 1, end.Bottom - 2,
               zqOffice11::BlendColors(corner, DockColorAt(ABarControl, end.Right - 1), 50));
      O11Pixel(DC, end.Right - 2, end.Bottom - 1,
               zqOffice11::BlendColors(corner, DockColorAt(ABarControl, end.Right - 2), 50));
    }
  }
  // A bar that cannot be docked elsewhere has no gripper, and nothing after this point concerns
  // it.
  if (!ABarControl->AllowsDocking()) return;
  TRect g = O11Deflate(R, 2, 2);
  const Integer start = BeforeFingersSize(), length = GripperSize(ABarControl);
  // The gripper starts after the leading space along the bar and stays five pixels inside the
  // frame across it. With R {0, 0, 200, 26}, a start of 4 and a length of 3, a horizontal bar gets
  // {6, 5, 9, 21}.
  g = horizontal ? TRect{g.Left + start, g.Top + 3, g.Left + start + length, g.Bottom - 3}
                 : TRect{g.Left + 3, g.Top + start, g.Right - 3, g.Top + start + length};
  BarDrawDotGripper(ABarControl, DC, g, horizontal);
}

// A popup gets one border ring and then toolbar-coloured rings up to its client area. A floating
// toolbar gets three rings, the inner one in a second colour with its corner pixels set back to
// the outer colour, so that the inside looks rounded.
void TzqBarOffice11Painter::BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                     const TRect& CR, HBRUSH AToolbarBrush) {
  if (ABarControl->IsPopupBar()) {
    O11Frame(DC, R, O::BorderBrush());
    TRect r = O11Deflate(R, 1, 1);
    // Only the left side is compared with the client rectangle: with CR.Left 3 and R.Left 0, rings
    // are drawn at 1 and 2. The size tests end the loop when the window is too small to hold them.
    while (r.Left < CR.Left && r.Width() > 0 && r.Height() > 0) {
      O11Frame(DC, r, AToolbarBrush);
      r = O11Deflate(r, 1, 1);
    }
    return;
  }
  zqOffice11::PaintRectOutline(DC, R, O::FloatingBorderColor());
  zqOffice11::PaintRectOutline(DC, O11Deflate(R, 1, 1), O::FloatingBorderColor());
  const TRect inner = O11Deflate(R, 2, 2);
  zqOffice11::PaintRectOutline(DC, inner, O::FloatingInnerBorderColor());
  for (TPoint p : {TPoint{inner.Left, inner.Top}, TPoint{inner.Right - 1, inner.Top},
                   TPoint{inner.Left, inner.Bottom - 1}, TPoint{inner.Right - 1, inner.Bottom - 1}})
    O11Pixel(DC, p.X, p.Y, O::FloatingBorderColor());
}

void TzqBarOffice11Painter::BarDrawFloatingBarCaption(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                      const TRect& CR, HBRUSH) {
  // The flat painter draws the caption; only the brush is replaced. It is made for this call and
  // deleted by the guard after the inherited drawing has finished with it.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(O::FloatingCaptionBrushColor()));
  auto freeBrush = ScopeExit([&] { DeleteObject(brush); });
  TzqBarFlatPainter::BarDrawFloatingBarCaption(ABarControl, DC, R, CR, brush);
}

// ---- buttons, combos and edits ----

HBRUSH TzqBarOffice11Painter::ButtonControlArrowBrush(TzqBarButtonLikeControlDrawParams* ADrawParams) {
  TCustomzqBarControl* bar = ADrawParams->BarItemControl()->Parent();
  // Disabled wins over selected, and selected is needed before the open state has any effect, so
  // an open button that is not selected keeps the bar's background.
  if (!ADrawParams->Enabled) return GetSysColorBrush(COLOR_BTNFACE);
  if (!ADrawParams->DrawSelected) return O11BarBackBrush(ADrawParams->BarItemControl());
  return ADrawParams->DroppedDown ? BarToolbarDownedSelBrush(bar) : BarToolbarSelBrush(bar);
}

TColor TzqBarOffice11Painter::ComboControlArrowColor(TzqBarItemControlDrawParams* ADrawParams) {
  if (!ADrawParams->Enabled) return O::DisabledTextColor();
  if (ADrawParams->DrawSelected) {
    if (zqBar::IsWhiteHighContrast()) return clWhite;
    // The system's highlight text colour is used only for an open, selected combo when no visual
    // style colour scheme applies.
    if (ADrawParams->DroppedDown && !zqOffice11::UsesVisualStyleColorScheme()) return clHighlightText;
  }
  return O::TextColor();
}

HBRUSH TzqBarOffice11Painter::ComboControlButtonBrush(TzqBarItemControlDrawParams* ADrawParams) {
  TCustomzqBarControl* bar = ADrawParams->BarItemControl()->Parent();
  // Tested before the open state, so a combo that is both selected and open keeps the selected
  // brush.
  if (ADrawParams->DrawSelected) return BarToolbarSelBrush(bar);
  if (ADrawParams->DroppedDown) return BarToolbarDownedSelBrush(bar);
  if (auto* button = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(ADrawParams))
    return ButtonControlArrowBrush(button);
  return ADrawParams->Enabled ? O11BarBackBrush(ADrawParams->BarItemControl()) : GetSysColorBrush(COLOR_BTNFACE);
}

void TzqBarOffice11Painter::ComboControlDrawSimpleButton(TzqBarItemControlDrawParams* ADrawParams, TRect& R,
                                                         HBRUSH ABrush) {
  HDC dc = ADrawParams->Canvas->Handle();
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  if (ADrawParams->DrawSelected) {
    // Grows R by one so that the selection frame covers the edit's border around the button. For R
    // {10, 10, 20, 30} the frame is {9, 9, 21, 31}, the gradient fills the original R, and the
    // arrow is left {11, 11, 19, 29}, the same as in the unselected branch.
    R = O11Deflate(R, -1, -1);
    zqOffice11::FrameSelectedItemRect(dc, R);
    TColor begin = 0, end = 0;
    GetStateColors(control->Parent(), ADrawParams->DroppedDown, false, true, begin, end);
    R = O11Deflate(R, 1, 1);
    zqOffice11::FillRectWithGradient(dc, R, begin, false, end);
    // Both faces leave the same room for the arrow drawn next.
    R = O11Deflate(R, 1, 1);
  } else {
    HBRUSH edit = nullptr;
    HBRUSH frame = ABrush;
    // An enabled button is framed in the edit's background colour, so it blends into the edit.
    // Only this brush is deleted below; ABrush stays the caller's.
    if (ADrawParams->Enabled) frame = edit = CreateSolidBrush(ColorToRGB(EditGetBkColor(ADrawParams)));
    O11Frame(dc, R, frame);
    // Paints the column just left of R, outside the button itself, so that no line shows between
    // edit and button.
    O11Fill(dc, TRect{R.Left - 1, R.Top, R.Left, R.Bottom}, frame);
    if (edit) DeleteObject(edit);
    R = O11Deflate(R, 1, 1);
    if (ADrawParams->Enabled && ADrawParams->PaintType == ptMenu)
      O11Fill(dc, R, O::OwnerBrush());
    else
      DrawBackground(control, dc, R, ABrush, !ADrawParams->Enabled);
  }
  // Moves the rectangle one pixel right and down while the list is open, so the arrow drawn next
  // looks pressed in.
  if (ADrawParams->DroppedDown) R = TRect{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
}

void TzqBarOffice11Painter::DropDownListBoxDrawBorder(HDC DC, TColor, const TRect& R) {
  O11Frame(DC, R, O::BorderBrush());
  O11Frame(DC, O11Deflate(R, 1, 1), O::MenuBrush());
}

TColor TzqBarOffice11Painter::EditGetDisabledTextColor() { return O::DisabledTextColor(); }

void TzqBarOffice11Painter::EditButtonDrawBackground(TzqBarItemControlDrawParams* ADrawParams, Integer, const TRect& R,
                                                     HBRUSH ABrush) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  if (ADrawParams->PaintType == ptMenu)
    O11Fill(dc, R, O::OwnerBrush());
  else
    DrawBackground(control, dc, R, ABrush, control->NonRecent());
}

void TzqBarOffice11Painter::EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  const bool menu = ADrawParams->PaintType == ptMenu;
  // The order sets the priority: selected first, then disabled and opaque, then anything on a bar
  // or transparent, and last an idle edit in a menu. R shrinks by one pixel in every case, so the
  // content does not move when the state changes.
  if (ADrawParams->DrawSelected)
    zqOffice11::FrameSelectedItemRect(dc, R);
  else if (!ADrawParams->Enabled && !ADrawParams->IsTransparent)
    zqOffice11::PaintRectOutline(dc, R, O::DisabledTextColor());
  else if (!menu || ADrawParams->IsTransparent)
    DrawBackgroundFrameRect(control, dc, R, O11BarBackBrush(control), false);
  else
    O11Frame(dc, R, O::OwnerBrush());
  R = O11Deflate(R, 1, 1);
}

// In a menu the selection covers the whole row, so the caption of a selected edit paints its own
// background. The right indent below follows the same rule, and both must agree or the selection
// would show a gap.
bool TzqBarOffice11Painter::EditControlCaptionBackgroundIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) {
  return ADrawParams->PaintType == ptMenu && ADrawParams->DrawSelected;
}
bool TzqBarOffice11Painter::EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) {
  return ADrawParams->PaintType == ptMenu && ADrawParams->DrawSelected;
}
bool TzqBarOffice11Painter::EditControlShowIconDefault(TzqBarEditLikeControlDrawParams* ADrawParams) {
  return ADrawParams->PaintType == ptMenu;
}
Integer TzqBarOffice11Painter::EditControlCaptionAbsoluteLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) {
  if (ADrawParams->PaintType == ptMenu) return SubMenuControlGetItemTextIndent(ADrawParams);
  return TzqBarFlatPainter::EditControlCaptionAbsoluteLeftIndent(ADrawParams);
}
TRect TzqBarOffice11Painter::EditControlSubMenuGlyphIndents(TzqBarEditLikeControlDrawParams* ADrawParams) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* menu = control->Parent();
  // The left indent is what remains of the icon column beside the glyph: a column of 24 and a
  // small icon of 16 leave 8. In the large view the glyph counts as twice the small icon size.
  const Integer glyph = ADrawParams->ViewSize() == cvsLarge ? 2 * GetSmallIconSize() : GetSmallIconSize();
  return TRect{(menu ? menu->IconAreaSize() : 0) - glyph, 0, 0, 0};
}

Integer TzqBarOffice11Painter::ProgressControlIndent(TzqBarProgressControlDrawParams* ADrawParams) {
  TCustomzqBarControl* menu = ADrawParams->BarItemControl()->Parent();
  // A menu row without an icon leaves the icon column free, so its content starts where that of
  // the other rows does.
  if (ADrawParams->PaintType == ptMenu && !ADrawParams->ViewStructure.Contains(cpIcon) && menu)
    return menu->IconAreaSize();
  return 0;
}

// ---- date navigator and separators ----

void TzqBarOffice11Painter::DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption,
                                                    bool APressed) {
  auto* item = dynamic_cast<TzqBarItem*>(AItem);
  TzqBarManager* manager = item ? item->BarManager() : nullptr;
  // An item without a manager, or an object that is not a bar item, takes the flat button; the
  // native one needs a manager with themes available.
  if (manager && manager->ThemeAvailable())
    TzqBarXPPainter::DateNavigatorDrawNativeButton(AItem, DC, R, ACaption, APressed);
  else
    TzqBarFlatPainter::DateNavigatorDrawButton(AItem, DC, R, ACaption, APressed);
}

TColor TzqBarOffice11Painter::DateNavigatorHeaderColor() { return O::DateNavigatorHeaderColor(); }

void TzqBarOffice11Painter::DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* ADrawParams,
                                                         const TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HBRUSH band = CreateSolidBrush(ColorToRGB(O::MenuBandColor2()));
  HBRUSH own = control->BkBrush();
  // Lends the item the band colour as its own background brush while the inherited method draws.
  // The guard puts the item's brush back before it deletes the band, even when the drawing throws,
  // so the item is never left holding a deleted brush.
  control->SetBkBrush(band);
  auto restore = ScopeExit([&] {
    control->SetBkBrush(own);
    DeleteObject(band);
  });
  TzqBarFlatPainter::DrawSeparatorGlyphAndCaption(ADrawParams, R);
}
