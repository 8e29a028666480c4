/*
 * Paints bars, menu windows and the controls on them in a flat look: one-pixel frames around solid
 * fills, with a two-pixel hint of depth at floating borders. A drawing method picks its brushes
 * from the state passed in, asks the bar's manager for its flat brushes and falls back to system
 * colours when there are none, then frames the outer rectangle and fills what lies inside. Methods
 * that take their rectangle by reference usually hand back the interior, so the caller goes on
 * painting in what is left. What these methods don't decide goes to TzqBarPainter. One shared
 * instance is created on demand and lives until it is released explicitly.
 */
#include "ui/bars/zqBarFlatPainter.h"

#include <algorithm>
#include <memory>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/skins/cxLookAndFeelPainters.h"

QV_CLASS_IMPL(TzqBarFlatPainter, TzqBarPainter)

namespace {

// Negative amounts grow the rectangle, which ComboControlDrawSimpleButton relies on. Shrinking too
// far gives an inverted rectangle; nothing is checked here because FillWith and FrameWith drop
// such rectangles.
TRect Deflated(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY};
}
void FillWith(HDC DC, const TRect& R, HBRUSH ABrush) {
  // Dropping empty and inverted rectangles here lets callers compute strips and interiors without
  // testing each one. The brush stays the caller's.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  RECT r = R;
  FillRect(DC, &r, ABrush);
}
void FillWithColor(HDC DC, const TRect& R, TColor AColor) {
  // The brush is made for this one fill and deleted right after it. ColorToRGB comes first because
  // a TColor may name a system colour, which CreateSolidBrush can't take.
  HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
  FillWith(DC, R, b);
  DeleteObject(b);
}
void FrameWith(HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // FrameRect paints a border one pixel wide and leaves the inside untouched, so each frame needs
  // a separate fill for its interior.
  RECT r = R;
  FrameRect(DC, &r, ABrush);
}
// These brushes belong to the system, so no caller deletes them. That is why they can stand in for
// the manager's brushes without any ownership tracking.
HBRUSH SysBrush(int AIndex) { return GetSysColorBrush(AIndex); }
TzqBarManager* ManagerOf(TCustomzqBarControl* ABar) { return ABar ? ABar->BarManager() : nullptr; }
HBRUSH FlatBrush(TCustomzqBarControl* ABar) {
  TzqBarManager* m = ManagerOf(ABar);
  // The button face steps in at three points: no bar, a bar without a manager, or a manager whose
  // flat brush is null. FlatBorderBrush and the BarToolbar brushes follow the same pattern with
  // other colours.
  return m && m->FlatToolbarsBrush() ? m->FlatToolbarsBrush() : SysBrush(COLOR_BTNFACE);
}
HBRUSH FlatBorderBrush(TCustomzqBarControl* ABar) {
  TzqBarManager* m = ManagerOf(ABar);
  return m && m->FlatToolbarsBorderBrush() ? m->FlatToolbarsBorderBrush() : SysBrush(COLOR_BTNSHADOW);
}
bool TextIsWhite() { return (GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF) == 0xFFFFFF; }
// The bar's background, not an item's own colour: frames and fills that belong to the bar.
HBRUSH BarBackBrush(TzqBarItemControl* AItemControl) {
  // An item that is null or has no parent bar still gets a usable brush, the system button face.
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  return bar ? bar->CurrentBackgroundBrush() : SysBrush(COLOR_BTNFACE);
}

}  // namespace

void TzqBarFlatPainter::BarFillWith(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // With a bar the fill goes through the bar's own DrawBackground, so the bar decides how its
  // surface is painted; without one the brush is used directly.
  if (ABarControl)
    ABarControl->DrawBackground(DC, R, true, clNone, ABrush);
  else
    FillWith(DC, R, ABrush);
}

// ---- introduced operations ----

void TzqBarFlatPainter::DrawArrowButtonFrame(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH,
                                             TzqBarPaintType APaintType, bool ASelected, bool ADowned) {
  // An idle arrow outside a menu is framed in the bar's own background, which wipes an earlier
  // frame. In a menu an unselected arrow gets a shadow frame even when it is down. The selection
  // frame is left for selected arrows anywhere and for downed ones outside menus.
  if (!ASelected && !ADowned && APaintType != ptMenu)
    FrameWith(DC, R, BarBackBrush(AItemControl));
  else if (APaintType == ptMenu && !ASelected)
    FrameWith(DC, R, SysBrush(COLOR_BTNSHADOW));
  else
    DrawFlatSelectionFrame(DC, R);
}

HBRUSH TzqBarFlatPainter::MenuGlyphBkgndBrush(TzqBarItemControl* AItemControl) {
  return FlatBrush(AItemControl->Parent());
}

HBRUSH TzqBarFlatPainter::StaticBorderBrush(TzqBarItemControl*, TzqBarStaticBorderStyle) {
  return SysBrush(COLOR_BTNSHADOW);
}

void TzqBarFlatPainter::BarDrawBarControlOwner(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R,
                                               TCustomzqBarControl* ABarControl) {
  BarDrawBarControlOwnerBorder(ACustomBarControl, DC, R, nullptr, ABarControl);
  // The fill starts one pixel in so that the frame just drawn survives. It uses the same brush as
  // BarDrawBarControlOwnerLink, so the gap in the frame and the interior read as one surface.
  FillWith(DC, Deflated(R, 1, 1), BarControlOwnerBrush(ManagerOf(ACustomBarControl)));
}

void TzqBarFlatPainter::BarDrawBarControlOwnerBorder(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R,
                                                     TzqBarItemControl* AItemControl,
                                                     TCustomzqBarControl* ABarControl) {
  HRGN saved = nullptr;
  bool clipped = false;
  // Without a child bar that has a window there is nothing to link to, and the frame is drawn
  // closed.
  if (ABarControl && ABarControl->HandleAllocated()) {
    TRect link = ABarControl->GetOwnerLinkBounds(true);
    if (link.Width() > 0 && link.Height() > 0) {
      TCustomzqBarControl* owner = ACustomBarControl;
      if (owner && owner->HandleAllocated()) {
        // The link bounds are treated as screen coordinates and moved to the space the owner is
        // painted in. The client area is tried first; if the strip misses it, window coordinates
        // are used. With the window at (100, 200), a link at (110, 222) becomes (10, 22).
        TPoint topLeft = owner->ScreenToClient(TPoint{link.Left, link.Top});
        TRect client = owner->ClientRect();
        TRect local{topLeft.X, topLeft.Y, topLeft.X + link.Width(), topLeft.Y + link.Height()};
        // This is an overlap test on half-open ranges, so touching edges do not count: with a
        // client width of 100, a strip from 100 to 120 gives 100 < 100 and is taken as lying
        // outside.
        bool inside = std::max(local.Left, client.Left) < std::min(local.Right, client.Right) &&
                      std::max(local.Top, client.Top) < std::min(local.Bottom, client.Bottom);
        if (!inside) {
          // Relative to the window rectangle: the strip lies in the frame.
          RECT w{};
          GetWindowRect(owner->Handle(), &w);
          local = TRect{link.Left - w.Left, link.Top - w.Top, link.Right - w.Left, link.Bottom - w.Top};
        }
        link = local;
      } else {
        POINT org{};
        GetWindowOrgEx(DC, &org);
        link = TRect{link.Left + org.X, link.Top + org.Y, link.Right + org.X, link.Bottom + org.Y};
      }
      BarDrawBarControlOwnerLink(ACustomBarControl, DC, R, link, AItemControl);
      // The link is painted first and then cut out of the clip region, so the frame drawn next
      // leaves the gap open. Drawing the frame first would need the gap painted over it.
      saved = zqBar::SaveClipRegion(DC);
      clipped = true;
      ExcludeClipRect(DC, link.Left, link.Top, link.Right, link.Bottom);
    }
  }
  BarDrawBarControlOwnerFrame(ACustomBarControl, DC, R);
  // The flag decides, not the handle, so a null saved region is passed on for restoring too.
  // Skipping this would leave the link cut out of everything painted on this DC later.
  if (clipped) zqBar::RestoreClipRegion(DC, saved);
}

void TzqBarFlatPainter::BarDrawBarControlOwnerFrame(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect& R) {
  FrameWith(DC, R, FlatBorderBrush(ACustomBarControl));
}

void TzqBarFlatPainter::BarDrawBarControlOwnerLink(TCustomzqBarControl* ACustomBarControl, HDC DC, const TRect&,
                                                   const TRect& ALinkR, TzqBarItemControl*) {
  FillWith(DC, ALinkR, BarControlOwnerBrush(ManagerOf(ACustomBarControl)));
}

// ---- glyphs, marks and frames ----

void TzqBarFlatPainter::DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool, bool ADroppedDown, bool APressed,
                                       bool ADown, bool ASelected, bool, TzqBarPaintType APaintType, const TRect& R,
                                       bool ANeedBorder, HBRUSH ABrush) {
  // The states are tested in order of strength: an open drop-down wins over down and selected. If
  // the child submenu is not a bar control the cast gives null, and the frame is drawn without a
  // link.
  if (ADroppedDown) {
    BarDrawBarControlOwnerBorder(AItemControl->Parent(), DC, R, AItemControl,
                                 dynamic_cast<TCustomzqBarControl*>(AItemControl->GetChildSubMenu()));
    return;
  }
  // Selection alone earns a frame only outside menus. A selected menu item goes on to the
  // background frame below, and gets that only when a border is asked for.
  if (ADown || (ASelected && APaintType != ptMenu)) {
    DrawFlatSelectionFrame(DC, R);
    return;
  }
  if (ANeedBorder)
    DrawBackgroundFrameRect(AItemControl, DC, R, ABrush,
                            ADown || ASelected || APressed || AItemControl->NonRecent() || AItemControl->BkBrush());
}

void TzqBarFlatPainter::DrawCheckSign(TzqBarItemControl* AItemControl, HDC DC, Integer X, Integer Y, Integer AScale) {
  const Integer s = AScale;
  bool enabled = !AItemControl || AItemControl->GetEnabled();
  COLORREF color = RGB(0, 0, 0);
  // The mark is black unless a high contrast scheme calls for white. The disabled test comes last
  // so that the shadow colour overrides either choice.
  if (zqBar::IsWhiteHighContrast() || (zqBar::IsBlackHighContrast() && !TextIsWhite())) color = RGB(255, 255, 255);
  if (!enabled) color = GetSysColor(COLOR_BTNSHADOW);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(DC, pen);
  // The tick is the same three-point line repeated 2 * s times, one pixel lower each time. At
  // scale 1 the first enabled stroke runs (X+1, Y+2), (X+3, Y+4), (X+8, Y-1) and the second lies
  // one row below. A disabled tick starts one row lower.
  Integer first = enabled ? 0 : 1;
  for (Integer c = first; c < first + 2 * s; ++c) {
    TPoint pts[3] = {{X + s, Y + c + 2 * s}, {X + 3 * s, Y + c + 4 * s}, {X + 8 * s, Y + c - s}};
    Polyline(DC, pts, 3);
  }
  // The old pen has to go back before the delete, because GDI will not free an object that is
  // still selected into a DC.
  SelectObject(DC, old);
  DeleteObject(pen);
}

void TzqBarFlatPainter::DrawFlatSelectionFrame(HDC DC, const TRect& R) {
  // In black high contrast the highlight text colour is used for the line in place of the
  // highlight colour itself.
  FrameWith(DC, R, SysBrush(zqBar::IsBlackHighContrast() ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT));
}

TColor TzqBarFlatPainter::GetBarCaptionBackgroundColor(TCustomzqBarControl* ABarControl, bool) {
  // The caller's flag is dropped and false is passed on. BarDrawMark hands in whether the main
  // form is active, so the caption colour here does not follow activation.
  return TzqBarPainter::GetBarCaptionBackgroundColor(ABarControl, false);
}

TColor TzqBarFlatPainter::GetMarkArrowColor(TCustomzqBarControl* ABarControl, Integer AState) {
  if (AState == msSelected || AState == msPressed) return clBtnText;
  return TzqBarPainter::GetMarkArrowColor(ABarControl, AState);
}

void TzqBarFlatPainter::BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) {
  switch (ABarControl->GetMarkState()) {
    // A pressed mark is drawn as the owner of the bar it opened, with the frame left open towards
    // ChildBar. A selected one gets the selection look, and other states are wiped with the given
    // brush.
    case msPressed: BarDrawBarControlOwner(ABarControl, DC, R, ABarControl->ChildBar()); break;
    case msSelected:
      DrawFlatSelectionFrame(DC, R);
      FillWith(DC, Deflated(R, 1, 1), BarToolbarSelBrush(ABarControl));
      break;
    default:
      FrameWith(DC, R, ABrush);
      BarFillWith(ABarControl, DC, Deflated(R, 1, 1), ABrush);
      break;
  }
}

void TzqBarFlatPainter::BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, TRect& R) {
  X += 2;
  // The caption text stops where the mark begins. Taking the smaller value means an already
  // narrower rectangle is never widened.
  if (ABarControl->HasMark()) R.Right = std::min(R.Right, BarMarkRect(ABarControl).Left);
}

Integer TzqBarFlatPainter::GetMarkElementColorIndex(TCustomzqBarControl* ABarControl) {
  // The result is a system colour index, not a colour, so callers have to look it up. A selected
  // mark in white high contrast switches to the face colour; other cases keep the base choice.
  if (zqBar::IsWhiteHighContrast() && ABarControl->GetMarkState() == msSelected) return COLOR_BTNFACE;
  return TzqBarPainter::GetMarkElementColorIndex(ABarControl);
}

void TzqBarFlatPainter::SubMenuControlPaintMarkSelection(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  DrawFlatSelectionFrame(DC, R);
  FillWith(DC, Deflated(R, 1, 1), BarToolbarSelBrush(AMenu));
}

void TzqBarFlatPainter::SpinEditControlDrawArrow(TzqBarSpinEditDrawParams* ADrawParams, const TPoint& P,
                                                 Integer AButtonIndex) {
  TColor color = clBtnText;
  // Disabled is tested before selected, so a disabled arrow stays grey even while the control is
  // highlighted.
  if (!ADrawParams->Enabled)
    color = clBtnShadow;
  else if (ADrawParams->DrawSelected && zqBar::IsWhiteHighContrast())
    color = clBtnFace;
  Integer w = ADrawParams->ArrowSize.cx;
  // P is the left end of the triangle's base and the tip lies half the width away, upwards for the
  // up button. With a width of 7 the base runs from P.X to P.X + 6 and the tip is at P.X + 3,
  // three rows above or below.
  Integer dy = AButtonIndex == SpinEditUpButtonIndex ? -(w / 2) : w / 2;
  TPoint p[3] = {{P.X, P.Y}, {P.X + w - 1, P.Y}, {P.X + w / 2, P.Y + dy}};
  zqBar::FillPolygonInColors(ADrawParams->Canvas->Handle(), p, 2, color, color);
}

TcxCustomLookAndFeelPainter* TzqBarFlatPainter::GetLookAndFeelPainter() {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  // Null comes back when there is no painters manager, so callers have to allow for it.
  return manager ? manager->GetPainter(lfsUltraFlat) : nullptr;
}

void TzqBarFlatPainter::CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                            const TRect& ARect, TOwnerDrawState AState, bool) {
  if (!ACanvas) return;
  ACanvas->FillRect(ARect);
  TStrings* items = ABarCustomCombo->Items();
  // An index outside the list, such as -1, draws the combo's current text instead of an entry.
  String text = AIndex >= 0 && AIndex < items->Count() ? items->Strings(AIndex) : ABarCustomCombo->Text();
  // The state's value can be thousands (the edit part's flag): past the row's
  // room the text would be cut or gone, so it stops where it still shows whole.
  const Integer lineHeight = ACanvas->TextHeight(u"Wg");
  const Integer centred = ARect.Top + (ARect.Height() - lineHeight) / 2;
  // With a row from 0 to 20 and a line height of 14, the centred top is 3 and the lowest is 6: a
  // state value of 1 gives 5, and 4096 is held at 6. If the line is taller than the row, the
  // maximum keeps the centred position. The 64-bit arithmetic stops the doubled state value from
  // overflowing.
  const Int64 lowest = std::max<Int64>(centred, ARect.Bottom - lineHeight);
  const Integer top = Integer(std::min<Int64>(centred + 2 * Int64(AState.Low64()), lowest));
  // The row is already filled, so the text is drawn with a clear brush and lets that fill show
  // through. The brush belongs to the canvas, so its style is put back for whoever draws next.
  const TBrushStyle style = ACanvas->Brush()->Style();
  ACanvas->Brush()->SetStyle(bsClear);
  TRect r{ARect.Left + 2, top, ARect.Right, ARect.Bottom};
  ACanvas->TextRect(r, text, TTextFormat{tfLeft, tfSingleLine, tfTop, tfNoPrefix});
  ACanvas->Brush()->SetStyle(style);
}

void TzqBarFlatPainter::CalculateSpinEditParts(TzqBarSpinEditDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                               const TRect& R) {
  TzqBarPainter::CalculateSpinEditParts(ADrawParams, AParts, R);
  // The two buttons share one pixel row.
  if (AParts[SpinEditUpButtonIndex].Height() > 0) AParts[SpinEditUpButtonIndex].Bottom += 1;
}

Integer TzqBarFlatPainter::GetControlCaptionOffset(TzqBarItemControl* AItemControl) {
  if (AItemControl && AItemControl->IsInMainMenu()) return 8;
  return TzqBarPainter::GetControlCaptionOffset(AItemControl);
}

// Paints the row in pieces around the icon cell G, which no fill here covers, so the glyph's own
// background has to be painted separately. The outer pixel ring comes first, then the strips
// beside, above and below G, then the text area.
void TzqBarFlatPainter::DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R0) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* menu = control->Parent();
  HDC dc = ADrawParams->Canvas->Handle();
  bool selected = ADrawParams->DrawSelected;
  bool plain = selected || control->NonRecent();
  Integer iconArea = menu ? menu->IconAreaSize() : 0;
  TRect G = SubMenuControlGetItemIconRect(R0, iconArea);
  // Every piece goes through this helper with the same flag, so that a selected or non-recent row
  // is treated alike in all its parts.
  auto fill = [&](const TRect& R, HBRUSH ABrush) { DrawBackground(control, dc, R, ABrush, plain); };
  HBRUSH light = FlatBrush(menu);
  HBRUSH back = control->GetBackgroundBrush();
  TRect R = R0;
  if (selected) {
    DrawFlatSelectionFrame(dc, R);
  } else {
    // The unselected ring has two colours: the icon column up to the split takes the light brush
    // and the rest takes the menu's background. With the left edge at 0 and an icon area of 24,
    // the light part covers 0 to 24 and the other starts at 25.
    Integer split = R.Left + iconArea + 1;
    HBRUSH menuBack = BarBackBrush(control);
    fill(TRect{R.Left, R.Top, split, R.Top + 1}, light);
    fill(TRect{R.Left, R.Bottom - 1, split, R.Bottom}, light);
    fill(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, light);
    fill(TRect{split, R.Top, R.Right, R.Top + 1}, menuBack);
    fill(TRect{split, R.Bottom - 1, R.Right, R.Bottom}, menuBack);
    fill(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, menuBack);
  }
  R = Deflated(R, 1, 1);
  HBRUSH around = selected ? BarToolbarSelBrush(menu) : light;
  fill(TRect{G.Right, G.Top, G.Right + 2, G.Bottom}, around);
  // These strips exist only when the icon cell is shorter than the row's interior; otherwise there
  // is nothing above or below it to cover.
  if (R.Top < G.Top) fill(TRect{G.Left, R.Top, G.Right + 2, G.Top}, around);
  if (G.Bottom < R.Bottom) fill(TRect{G.Left, G.Bottom, G.Right + 2, R.Bottom}, around);
  fill(TRect{G.Right + 2, R.Top, R.Right, R.Bottom}, selected ? BarToolbarSelBrush(menu) : back);
}

void TzqBarFlatPainter::DrawLowered(HDC DC, TRect& R) {
  FrameWith(DC, R, SysBrush(COLOR_BTNSHADOW));
  // The caller gets the interior back and is expected to draw inside it.
  R = Deflated(R, 1, 1);
}

void TzqBarFlatPainter::FrameAndFillRect(TzqBarItemControl* AItemControl, HDC DC, TRect& R, bool, bool ASelected,
                                         bool APressed) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  HBRUSH fill;
  // The pressed state matters only together with selection. Otherwise the frame and the fill share
  // the bar's background brush, which wipes any earlier highlight. R comes back one pixel smaller
  // on each side either way.
  if (ASelected) {
    DrawFlatSelectionFrame(DC, R);
    fill = APressed ? BarToolbarDownedSelBrush(bar) : BarToolbarSelBrush(bar);
  } else {
    fill = BarBackBrush(AItemControl);
    FrameWith(DC, R, fill);
  }
  R = Deflated(R, 1, 1);
  FillWith(DC, R, fill);
}

HBRUSH TzqBarFlatPainter::GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType APaintType, bool,
                                          bool ASelected, bool ADowned, bool, bool ADroppedDown, bool AForceUseBkBrush,
                                          bool) {
  TCustomzqBarControl* bar = AItemControl->Parent();
  // The first matching state wins: dropped down, selected, downed, then plain. An item both
  // selected and downed takes the downed-selected brush, and one that is dropped down but not
  // downed takes the owner brush, matching the interior BarDrawBarControlOwner paints.
  if (ADroppedDown) return ADowned ? BarToolbarDownedSelBrush(bar) : BarControlOwnerBrush(ManagerOf(bar));
  if (ASelected) return ADowned || AItemControl->Pressed() ? BarToolbarDownedSelBrush(bar) : BarToolbarSelBrush(bar);
  if (ADowned) return BarToolbarDownedBrush(bar);
  // The light glyph column is for plain menu items only, and the force flag sends even those to
  // the item's own background.
  if (APaintType == ptMenu && !AForceUseBkBrush) return MenuGlyphBkgndBrush(AItemControl);
  return AItemControl->GetBackgroundBrush();
}

bool TzqBarFlatPainter::IsGlyphImageBackgroundOpaque(TzqBarItemControl* AItemControl, bool ADown, bool ADrawDowned,
                                                     bool ASelected, bool AGlyphEmpty) {
  bool base = TzqBarPainter::IsGlyphImageBackgroundOpaque(AItemControl, ADown, ADrawDowned, ASelected, AGlyphEmpty);
  // A selected item keeps the base answer. Unselected ones also count as opaque when they are
  // down, drawn down or dropped down, since GlyphBkgndBrush then gives them a state brush.
  if (ASelected) return base;
  return base || ADown || ADrawDowned || AItemControl->IsDroppedDown();
}

Integer TzqBarFlatPainter::TextAreaOffset(TzqBarItemControl* AItemControl) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  // Zero outside submenus, also for an item that is null or has no bar.
  // SubMenuControlDrawBeginGroup uses the value as the width of its left strip, so that strip
  // vanishes there.
  return bar && bar->Kind() == bkSubMenu ? bar->TextSize() + 3 : 0;
}

// ---- brushes ----

HBRUSH TzqBarFlatPainter::BarToolbarBrush(TCustomzqBarControl* ABarControl) { return FlatBrush(ABarControl); }

HBRUSH TzqBarFlatPainter::BarToolbarBrushEx(TCustomzqBarControl* ABarControl) {
  // Main menus and status bars take the system face colour even when the manager has a flat
  // toolbar brush.
  if (ABarControl && (ABarControl->IsMainMenuBar() || ABarControl->IsStatusBar())) return SysBrush(COLOR_BTNFACE);
  return TzqBarPainter::BarToolbarBrushEx(ABarControl);
}

HBRUSH TzqBarFlatPainter::BarToolbarDownedBrush(TCustomzqBarControl* ABarControl) {
  TzqBarManager* m = ManagerOf(ABarControl);
  return m && m->FlatToolbarsDownedBrush() ? m->FlatToolbarsDownedBrush() : SysBrush(COLOR_BTNFACE);
}

HBRUSH TzqBarFlatPainter::BarToolbarDownedSelBrush(TCustomzqBarControl* ABarControl) {
  TzqBarManager* m = ManagerOf(ABarControl);
  // This and BarToolbarSelBrush both fall back to the highlight colour, so without manager brushes
  // a pressed selected item is filled like one that is merely selected. BarToolbarDownedBrush
  // falls back to the button face instead.
  return m && m->FlatToolbarsDownedSelBrush() ? m->FlatToolbarsDownedSelBrush() : SysBrush(COLOR_HIGHLIGHT);
}

HBRUSH TzqBarFlatPainter::BarToolbarSelBrush(TCustomzqBarControl* ABarControl) {
  TzqBarManager* m = ManagerOf(ABarControl);
  return m && m->FlatToolbarsSelBrush() ? m->FlatToolbarsSelBrush() : SysBrush(COLOR_HIGHLIGHT);
}

HBRUSH TzqBarFlatPainter::BarToolbarBrushEx2(TCustomzqBarControl*) { return SysBrush(COLOR_WINDOW); }

HBRUSH TzqBarFlatPainter::SubMenuControlToolbarItemsBrush(TCustomzqBarControl*) { return SysBrush(COLOR_WINDOW); }

// ---- toolbars ----

void TzqBarFlatPainter::BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R0, HBRUSH ABrush,
                                          bool AHorizontal) {
  // A margin of this size goes on either side of a one-pixel line. The three pieces cover R0 when
  // it measures 2 * side + 1 across the line, for example 7 pixels with a side of 3.
  Integer side = BarBeginGroupSideSize();
  TRect R = R0;
  if (AHorizontal) {
    BarFillWith(ABarControl, DC, TRect{R.Left, R.Top, R.Right, R.Top + side}, ABrush);
    BarFillWith(ABarControl, DC, TRect{R.Left, R.Bottom - side, R.Right, R.Bottom}, ABrush);
    R.Top += side;
    R.Bottom -= side;
    FillWith(DC, TRect{R.Left, R.Top, R.Right, R.Top + 1}, SysBrush(COLOR_BTNSHADOW));
  } else {
    BarFillWith(ABarControl, DC, TRect{R.Left, R.Top, R.Left + side, R.Bottom}, ABrush);
    BarFillWith(ABarControl, DC, TRect{R.Right - side, R.Top, R.Right, R.Bottom}, ABrush);
    R.Left += side;
    R.Right -= side;
    FillWith(DC, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, SysBrush(COLOR_BTNSHADOW));
  }
}

void TzqBarFlatPainter::BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  Integer state = ABarControl->CloseButtonState();
  BarDrawCaptionElement(ABarControl, DC, R, state);
  // The cross needs an even width and one row fewer than that. For a 14 by 14 button the box is
  // columns 3 to 10 and rows 4 to 10; an odd width loses its last column first.
  TRect c = Deflated(R, 3, 4);
  if (c.Width() % 2 != 0) c.Right -= 1;
  c.Bottom = c.Top + c.Width() - 1;
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(GetMarkArrowColor(ABarControl, state)));
  HGDIOBJ old = SelectObject(DC, pen);
  auto line = [&](Integer X1, Integer Y1, Integer X2, Integer Y2) {
    MoveToEx(DC, X1, Y1, nullptr);
    LineTo(DC, X2, Y2);
  };
  // Each diagonal is drawn twice, shifted one column, to make it two pixels thick. LineTo leaves
  // out its end point, so the targets lie one step beyond the last pixel; this keeps both
  // diagonals on the same rows.
  line(c.Left, c.Top, c.Right - 1, c.Bottom);
  line(c.Left + 1, c.Top, c.Right, c.Bottom);
  line(c.Left, c.Bottom - 1, c.Right - 1, c.Top - 1);
  line(c.Left + 1, c.Bottom - 1, c.Right, c.Top - 1);
  SelectObject(DC, old);
  DeleteObject(pen);
}

void TzqBarFlatPainter::BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R0,
                                               HBRUSH AToolbarBrush) {
  HBRUSH face = SysBrush(COLOR_BTNFACE);
  FrameWith(DC, R0, face);
  TRect R = Deflated(R0, 1, 1);
  // Single face-coloured pixels in the corners of the second ring take the edge off the bar's
  // outline. The rest of that ring is not touched here.
  for (TPoint p : {TPoint{R.Left, R.Top}, TPoint{R.Right - 1, R.Top}, TPoint{R.Left, R.Bottom - 1},
                   TPoint{R.Right - 1, R.Bottom - 1}})
    FillWith(DC, TRect{p.X, p.Y, p.X + 1, p.Y + 1}, face);
  R = Deflated(R, 1, 1);
  // A bar that can't be docked elsewhere gets no gripper, so the border is finished at this point.
  if (!ABarControl->AllowsDocking()) return;
  bool horizontal = ABarControl->DockingStyle() == dsTop || ABarControl->DockingStyle() == dsBottom;
  Integer start = BeforeFingersSize(), length = GripperSize(ABarControl);
  // The gripper lies along the bar's leading end: at the left for top and bottom docking, at the
  // top for other styles. It keeps three pixels clear of the sides, on top of the two rings
  // already taken off.
  TRect g = horizontal ? TRect{R.Left + start, R.Top + 3, R.Left + start + length, R.Bottom - 3}
                       : TRect{R.Left + 3, R.Top + start, R.Right - 3, R.Top + start + length};
  if (horizontal)
    for (Integer y = g.Top; y < g.Bottom; ++y)
      FillWith(DC, TRect{g.Left, y, g.Right, y + 1}, (y - g.Top) % 2 == 0 ? SysBrush(COLOR_BTNSHADOW) : AToolbarBrush);
  else
    for (Integer x = g.Left; x < g.Right; ++x)
      FillWith(DC, TRect{x, g.Top, x + 1, g.Bottom}, (x - g.Left) % 2 == 0 ? SysBrush(COLOR_BTNSHADOW) : AToolbarBrush);
}

void TzqBarFlatPainter::BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                 const TRect& CR, HBRUSH AToolbarBrush) {
  FrameWith(DC, R, FlatBorderBrush(ABarControl));
  TRect r = Deflated(R, 1, 1);
  FrameWith(DC, r, SysBrush(COLOR_BTNHIGHLIGHT));
  r = Deflated(r, 1, 1);
  // Toolbar-coloured rings fill the space up to the client rectangle, counted on the left edge
  // alone, so the margins need to be equal on all sides. With R.Left at 0 and CR.Left at 4, ring 0
  // is the border, 1 the highlight, and 2 and 3 are filled here. The size tests end the loop if
  // the rectangle collapses first.
  while (r.Left < CR.Left && r.Width() > 0 && r.Height() > 0) {
    FrameWith(DC, r, AToolbarBrush);
    r = Deflated(r, 1, 1);
  }
}

void TzqBarFlatPainter::BarDrawMark(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  // On a floating bar with a close button, the pixel column just right of the mark is painted in
  // the caption colour, as it lies outside R and no other call here reaches it.
  if (ABarControl->DockingStyle() == dsNone && ABarControl->HasCloseButton())
    FillWithColor(DC, TRect{R.Right, R.Top, R.Right + 1, R.Bottom},
                  GetBarCaptionBackgroundColor(ABarControl, zqBar::IsMainFormActive(ManagerOf(ABarControl))));
  if (ABarControl->GetMarkState() == msPressed)
    BarDrawBarControlOwner(ABarControl, DC, R, ABarControl->ChildBar());
  else
    BarDrawCaptionElement(ABarControl, DC, R, ABarControl->GetMarkState());
  // The base call comes last because the background painted above would otherwise cover what it
  // draws.
  TzqBarPainter::BarDrawMark(ABarControl, DC, R);
}

void TzqBarFlatPainter::BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                                         const TRect& R0) {
  TRect R = Deflated(R0, 1, 1);
  Integer w = R.Width(), h = R.Height();
  // Returning here avoids creating a bitmap without area when the button is too small to have an
  // interior.
  if (w <= 0 || h <= 0) return;
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(w, h);
  HDC gdc = glyph.Canvas()->Handle();
  RECT all{0, 0, w, h};
  // The glyph is drawn off screen on the button face colour, which the final copy treats as
  // transparent. Changing this fill means changing the key colour in TransparentBlt with it.
  FillRect(gdc, &all, SysBrush(COLOR_BTNFACE));
  UINT kind = AButton == 0 ? DFCS_CAPTIONMIN : AButton == 1 ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONCLOSE;
  // The control is drawn one pixel larger than the bitmap on each side, so its outermost ring
  // falls outside and is cut off. For a 16 pixel wide bitmap it runs from -1 to 17.
  RECT face{-1, -1, w + 1, h + 1};
  DrawFrameControl(gdc, &face, DFC_CAPTION, kind | DFCS_FLAT | (AState == 1 ? DFCS_INACTIVE : 0));
  // The background goes straight to the target, before the glyph is laid over it. States 2, 3 and
  // 4 get a state brush and a selection frame; the others, including the greyed state 1, show the
  // toolbar.
  switch (AState) {
    case 2:
    case 3:
    case 4:
      FillWith(DC, R,
               AState == 2   ? BarToolbarSelBrush(ABarControl)
               : AState == 3 ? BarToolbarDownedBrush(ABarControl)
                             : BarToolbarDownedSelBrush(ABarControl));
      DrawFlatSelectionFrame(DC, R);
      break;
    default: BarFillWith(ABarControl, DC, R, ABarControl->GetToolbarBrush()); break;
  }
  TransparentBlt(DC, R.Left, R.Top, w, h, gdc, 0, 0, w, h, GetSysColor(COLOR_BTNFACE));
}

void TzqBarFlatPainter::DrawQuickCustItemFrame(TzqBarItemControl* AItemControl, HDC DC, TRect& R, TRect& ARect,
                                               bool ASelected) {
  TzqBarPainter::DrawQuickCustItemFrame(AItemControl, DC, R, ARect, ASelected);
  // Painting the toolbar brush over the outline after the base call leaves an unselected item
  // without a visible frame. R shrinks below whether or not the item is selected.
  if (!ASelected) DrawBackgroundFrameRect(AItemControl, DC, R, BarToolbarBrush(AItemControl->Parent()), false);
  R = Deflated(R, 1, 1);
}

void TzqBarFlatPainter::DrawQuickCustItemFrameSelected(TzqBarItemControl* AItemControl, HDC DC, const TRect& AWholeR,
                                                       const TRect& R, bool ASelected) {
  if (!ASelected) return;
  DrawFlatSelectionFrame(DC, AWholeR);
  // The frame spans the whole row, and this two-pixel strip closes the gap to the right of R so
  // that the highlight is not interrupted there.
  FillWith(DC, TRect{R.Right, R.Top, R.Right + 2, R.Bottom}, BarToolbarSelBrush(AItemControl->Parent()));
}

// ---- buttons and combos ----

HBRUSH TzqBarFlatPainter::ButtonControlArrowBrush(TzqBarButtonLikeControlDrawParams* ADrawParams) {
  if (!ADrawParams->DrawSelected) return TzqBarPainter::ButtonControlArrowBrush(ADrawParams);
  TCustomzqBarControl* bar = ADrawParams->BarItemControl()->Parent();
  // Only a selected arrow is decided here. White high contrast uses the pressed brush even while
  // the list is closed.
  if (ADrawParams->DroppedDown || zqBar::IsWhiteHighContrast()) return BarToolbarDownedSelBrush(bar);
  return BarToolbarSelBrush(bar);
}

void TzqBarFlatPainter::DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R1,
                                                         HBRUSH ABrush) {
  TzqBarPainter::DrawButtonControlArrowBackground(ADrawParams, R1, ABrush);
  bool menu = ADrawParams->PaintType == ptMenu;
  // A dropped-down button outside a menu keeps just the background from the base; adding the arrow
  // frame would put a dividing line into the open button.
  if (ADrawParams->DroppedDown && !menu) return;
  DrawArrowButtonFrame(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), R1, ABrush, ADrawParams->PaintType,
                       ADrawParams->DrawSelected, ADrawParams->Downed);
}

TColor TzqBarFlatPainter::ComboControlArrowColor(TzqBarItemControlDrawParams* ADrawParams) {
  // The highlight text colour goes with the downed-selected brush. Selection is tested before
  // disabled, so a selected but disabled combo is left to the base.
  if (ADrawParams->DrawSelected && (ADrawParams->DroppedDown || zqBar::IsWhiteHighContrast())) return clHighlightText;
  if (!ADrawParams->DrawSelected && !ADrawParams->Enabled) return clBtnShadow;
  return TzqBarPainter::ComboControlArrowColor(ADrawParams);
}

HBRUSH TzqBarFlatPainter::ComboControlButtonBrush(TzqBarItemControlDrawParams* ADrawParams) {
  if (ADrawParams->PaintType == ptMenu && !ADrawParams->DrawSelected)
    return BarToolbarBrush(ADrawParams->BarItemControl()->Parent());
  return TzqBarPainter::ComboControlButtonBrush(ADrawParams);
}

void TzqBarFlatPainter::ComboControlDrawSimpleButton(TzqBarItemControlDrawParams* ADrawParams, TRect& R,
                                                     HBRUSH ABrush) {
  HDC dc = ADrawParams->Canvas->Handle();
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  if (ADrawParams->DrawSelected) {
    // The selected frame lies one pixel outside R, and the deflation below brings R back to where
    // it was. {10, 2, 20, 18} is framed at {9, 1, 21, 19} and returned unchanged, while an
    // unselected button is framed at R itself and returned as {11, 3, 19, 17}.
    R = Deflated(R, -1, -1);
    DrawFlatSelectionFrame(dc, R);
  } else {
    // Enabled, the button sits in the edit's own colour; disabled, in the bar's.
    HBRUSH edit = ADrawParams->Enabled ? CreateSolidBrush(ColorToRGB(EditGetBkColor(ADrawParams))) : nullptr;
    // Only the brush created above may be deleted; the bar's brush is borrowed. Testing edit
    // instead of frame at the end keeps the two apart.
    HBRUSH frame = edit ? edit : BarBackBrush(control);
    FrameWith(dc, R, frame);
    // This is the column left of R that the selected frame covers. Repainting it removes that part
    // of the highlight once the selection leaves.
    FillWith(dc, TRect{R.Left - 1, R.Top, R.Left, R.Bottom}, frame);
    if (edit) DeleteObject(edit);
  }
  R = Deflated(R, 1, 1);
  FillWith(dc, R, ABrush);
}

// ---- menu windows ----

void TzqBarFlatPainter::SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                                        Integer& AMarkSize) {
  TzqBarPainter::SubMenuControlCalcDrawingConsts(ACanvas, ATextSize, AMenuArrowWidth, AMarkSize);
  // The mark is resized only when its arrow would come out odd, which happens for small marks
  // because larger arrows are already evened. A size of 12 gives (10 - 4) / 2 = 3 and is reduced
  // to 2 * 3 + 4 = 10; a size of 20 gives 6 and stays.
  Integer n = SubMenuControlMarkArrowSize(AMarkSize - 2);
  if (n % 2 != 0) AMarkSize = 2 * n + 4;
}

Integer TzqBarFlatPainter::SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) {
  // The extra row is the window-coloured line that SubMenuControlDrawBorder puts above the
  // caption. The two have to change together.
  return AMenu->DetachCaptionHeight() + 1;
}

Integer TzqBarFlatPainter::SubMenuControlMarkArrowSize(Integer AMarkSize) {
  Integer m = (AMarkSize - 4) / 2;
  // Odd arrows from 5 upwards lose one pixel, while smaller ones are kept: a mark of 14 gives 5
  // and then 4, a mark of 10 stays at 3.
  if (m >= 5 && m % 2 != 0) --m;
  return m;
}

TRect TzqBarFlatPainter::SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) {
  // The item is shrunk by its one-pixel frame and the icon area by both sides of it, so the icon
  // cell stays clear of the selection frame.
  return TzqBarPainter::SubMenuControlGetItemIconRect(Deflated(AItemRect, 1, 1), AIconAreaSize - 2);
}

TRect TzqBarFlatPainter::SubMenuControlGetItemTextRect(TzqBarItemControlDrawParams* ADrawParams,
                                                       const TRect& AItemRect) {
  // The left edge is kept, since the text does not border on the frame there; the other three
  // sides give up one pixel to it.
  return TzqBarPainter::SubMenuControlGetItemTextRect(
      ADrawParams, TRect{AItemRect.Left, AItemRect.Top + 1, AItemRect.Right - 1, AItemRect.Bottom - 1});
}

Integer TzqBarFlatPainter::SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams) {
  return TzqBarPainter::SubMenuControlGetItemTextIndent(ADrawParams) + 6;
}

TRect TzqBarFlatPainter::SubMenuControlBeginGroupRect(TCustomzqBarControl*, TzqBarItemControl*,
                                                      const TRect& AItemRect) {
  // The separator's room lies above the item, outside its rectangle. For an item starting at 40
  // and a group size of 5 it covers rows 35 to 39.
  return TRect{AItemRect.Left, AItemRect.Top - SubMenuControlBeginGroupSize(), AItemRect.Right, AItemRect.Top};
}

// Two pixels are the border plus the window-coloured line inside it, which is where
// SubMenuControlDrawBorder starts the caption.
void TzqBarFlatPainter::SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl*, TRect& R) { R = Deflated(R, 2, 2); }

void TzqBarFlatPainter::SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R0) {
  FrameWith(DC, R0, FlatBorderBrush(AMenu));
  // The owner link comes after the frame because it has to open a gap in it.
  BarDrawOwnerLink(AMenu, DC);
  if (!AMenu->IsDetachable()) return;
  TRect R = Deflated(R0, 1, 1);
  HBRUSH window = SysBrush(COLOR_WINDOW);
  Integer h = AMenu->DetachCaptionHeight();
  // A window-coloured line surrounds the caption on top and at both sides. In a menu 100 wide with
  // a caption height of 7, row 0 is the border, row 1 this line, columns 1 and 98 the sides, and
  // the caption fills columns 2 to 97 in rows 2 to 8.
  FillWith(DC, TRect{R.Left, R.Top, R.Right, R.Top + 1}, window);
  FillWith(DC, TRect{R.Left, R.Top + 1, R.Left + 1, R.Top + 1 + h}, window);
  FillWith(DC, TRect{R.Right - 1, R.Top + 1, R.Right, R.Top + 1 + h}, window);
  SubMenuControlDrawDetachCaption(AMenu, DC, TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Top + 1 + h});
}

void TzqBarFlatPainter::SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  bool selected = AMenu->IsDetachCaptionSelected();
  if (selected) {
    DrawFlatSelectionFrame(DC, R);
    FillWith(DC, Deflated(R, 1, 1), BarToolbarSelBrush(AMenu));
  } else {
    FillWith(DC, R, FlatBrush(AMenu));
  }
  // The grip is 33 pixels wide and centred: a caption from 2 to 98 puts it at 33 to 66. Its lines
  // take every second row and leave the first and last row of the caption free.
  Integer left = (R.Left + R.Right - 33) / 2;
  TRect grip{left, R.Top + 1, left + 33, R.Bottom - 1};
  HBRUSH line = SysBrush(selected ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  for (Integer y = grip.Top; y < grip.Bottom; y += 2) FillWith(DC, TRect{grip.Left, y, grip.Right, y + 1}, line);
}

void TzqBarFlatPainter::SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R,
                                                       HBRUSH ABrush) {
  FrameWith(DC, R, SubMenuControlToolbarItemsBrush(AMenu));
  // The left column is painted over in the given brush, except for its end pixels, which keep the
  // frame colour.
  FillWith(DC, TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, ABrush);
}

void TzqBarFlatPainter::SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                                     TcxCanvas* ACanvas, const TRect& R) {
  HDC dc = ACanvas->Handle();
  Integer n = TextAreaOffset(AControl);
  bool skips = SubMenuControlSkipsNonRecentFill();
  bool nonRecent = AControl && AControl->NonRecent();
  bool newGroup = AControl && AControl->ChangeRecentGroup();
  // Three cases are kept apart. A separator inside the non-recent items gets their look, the one
  // where the recent group changes gets the items brush, and all others the menu's background. A
  // painter that skips the non-recent fill treats every separator as the last case.
  bool nonRecentLook = !skips && nonRecent && !newGroup;
  DrawBackground(AControl, dc, TRect{R.Left, R.Top, R.Left + n, R.Bottom}, FlatBrush(AMenu), nonRecentLook);
  HBRUSH rest =
      !skips && nonRecent && newGroup ? SubMenuControlToolbarItemsBrush(AMenu) : AMenu->CurrentBackgroundBrush();
  DrawBackground(AControl, dc, TRect{R.Left + n, R.Top, R.Right, R.Bottom}, rest, nonRecentLook);
  // The line sits on the middle row, 37 for a strip from 35 to 40, and starts after the left strip
  // plus an indent, so the icon column stays unbroken.
  Integer y = (R.Top + R.Bottom) / 2;
  SubMenuControlDrawSeparator(ACanvas, TRect{R.Left + n + SubMenuBeginGroupIndent(), y, R.Right + 1, y + 1});
}

void TzqBarFlatPainter::SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& R) {
  // Only the top row of R is painted, whatever its height.
  FillWithColor(ACanvas->Handle(), TRect{R.Left, R.Top, R.Right, R.Top + 1}, SubMenuControlGetSeparatorColor());
}

// ---- edits, spins, statics ----

void TzqBarFlatPainter::EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  TCustomzqBarControl* bar = control->Parent();
  // The order decides: selection first, then opaque edits in menus, then enabled or transparent
  // ones. What remains is a disabled opaque edit outside a menu, the only one shown with a shadow
  // frame. R comes back as the interior in each case.
  if (ADrawParams->DrawSelected)
    DrawFlatSelectionFrame(dc, R);
  else if (ADrawParams->PaintType == ptMenu && !ADrawParams->IsTransparent)
    FrameWith(dc, R, BarToolbarBrush(bar));
  else if (ADrawParams->Enabled || ADrawParams->IsTransparent)
    DrawBackgroundFrameRect(control, dc, R, bar ? bar->GetToolbarBrush() : SysBrush(COLOR_BTNFACE),
                            ADrawParams->IsTransparent && control->NonRecent());
  else
    FrameWith(dc, R, SysBrush(COLOR_BTNSHADOW));
  R = Deflated(R, 1, 1);
}

void TzqBarFlatPainter::EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& R) {
  TzqBarPainter::EditControlDrawSelectionFrame(ADrawParams, R);
  // Taking the frame out of the clip region keeps later painting on this canvas from covering it,
  // so this has to follow the base call that draws it.
  ADrawParams->Canvas->ExcludeFrameRect(R);
}

bool TzqBarFlatPainter::EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) {
  return ADrawParams->PaintType == ptMenu && (ADrawParams->DrawSelected || ADrawParams->BarItemControl()->NonRecent());
}

Integer TzqBarFlatPainter::EditControlCaptionRelativeLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) {
  TCustomzqBarControl* bar = ADrawParams->BarItemControl()->Parent();
  // The base-style indent counts from the item's left edge; subtracting the icon area makes it
  // relative to where that area ends. Without a bar nothing is subtracted.
  return SubMenuControlGetItemTextIndent(ADrawParams) - (bar ? GetIconAreaSize(bar) : 0);
}

HBRUSH TzqBarFlatPainter::EditControlGetRightCaptionIndentBrush(TzqBarItemControl* AEditControl) {
  return AEditControl->GetBackgroundBrush();
}

bool TzqBarFlatPainter::EditControlGlyphIsDrawSelected(TzqBarItemControl* AEditControl) {
  // Outside menus the glyph is not drawn as selected, even when the edit is highlighted.
  return AEditControl->IsHighlighted() && AEditControl->GetPaintType() == ptMenu;
}

void TzqBarFlatPainter::DateNavigatorDrawButton(TObject*, HDC DC, const TRect& R, const String& ACaption, bool) {
  FrameWith(DC, R, SysBrush(COLOR_BTNSHADOW));
  TRect r = Deflated(R, 1, 1);
  FrameWith(DC, r, SysBrush(COLOR_BTNFACE));
  r = Deflated(r, 1, 1);
  DrawCenteredButtonText(DC, r, 0, ACaption, true);
}

void TzqBarFlatPainter::SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& R,
                                                  Integer AButtonIndex) {
  // FrameAndFillRect shrinks the rectangle it is given, so it works on a copy; the arrow position
  // below needs the full button. Only the active button is shown pressed, and only while the
  // control is selected.
  TRect r = R;
  FrameAndFillRect(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), r, ADrawParams->Enabled,
                   ADrawParams->DrawSelected, ADrawParams->ActiveButtonIndex == AButtonIndex);
  SpinEditControlDrawArrow(ADrawParams, GetSpinEditArrowPos(ADrawParams, R, AButtonIndex), AButtonIndex);
}

bool TzqBarFlatPainter::InPlaceSubItemControlIsFlatItemText(TzqBarItemControlDrawParams* ADrawParams) {
  return TzqBarPainter::InPlaceSubItemControlIsFlatItemText(ADrawParams) && IsFlatItemTextForMenu();
}

bool TzqBarFlatPainter::InPlaceSubItemControlIsArrowSelected(TzqBarItemControlDrawParams* ADrawParams) {
  // True for an unselected item, and for a selected one only in white high contrast.
  return !ADrawParams->DrawSelected || zqBar::IsWhiteHighContrast();
}

void TzqBarFlatPainter::DrawStaticBorder(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& R) {
  const TRect& o = ADrawParams->BorderOffsets;
  // Each side has its own width, so a border can be missing on some sides. {0, 0, 50, 20} with
  // offsets 1, 1, 1, 0 leaves {1, 1, 49, 20}, which has no line at the bottom.
  TRect inner{R.Left + o.Left, R.Top + o.Top, R.Right - o.Right, R.Bottom - o.Bottom};
  HDC dc = ADrawParams->Canvas->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  // With the interior cut out of the clip region, a single fill of R paints just the border and
  // leaves the inside as it was. The old region has to be restored before the caller draws into
  // the interior returned in R.
  ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
  FillWith(dc, R, StaticBorderBrush(ADrawParams->BarItemControl(), ADrawParams->BorderStyle));
  zqBar::RestoreClipRegion(dc, saved);
  R = inner;
}

// ---- the shared flat painter ----

namespace zqBar {

namespace {
// The pointer is a static inside a function, so it exists from the first use on, independent of
// the order in which other globals are initialised.
std::unique_ptr<TzqBarFlatPainter>& SharedFlat() {
  static std::unique_ptr<TzqBarFlatPainter> painter;
  return painter;
}
}  // namespace

TzqBarFlatPainter* SharedFlatPainter() {
  // The painter is created on the first request and again on the next one after it was freed.
  // Callers borrow the pointer and must not delete it.
  if (!SharedFlat()) SharedFlat() = std::make_unique<TzqBarFlatPainter>();
  return SharedFlat().get();
}

// Pointers handed out earlier are dangling after this, so no bar may still be painting with the
// shared painter. Calling it with nothing created, or twice, does no harm.
void FreeSharedFlatPainter() { SharedFlat().reset(); }

}  // namespace zqBar
