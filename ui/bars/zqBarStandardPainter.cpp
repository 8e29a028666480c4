/*
 * Draws toolbars, menus, buttons and combo boxes in the classic raised and sunken Windows look,
 * using plain GDI calls and the system colours. The small helpers at the top do the pixel work,
 * and the painter methods choose edges, brushes and rectangles from the state of the control or
 * bar. Brushes taken from the system or from a bar are borrowed, while those made with
 * CreateSolidBrush are deleted in the method that made them. Order matters in several places:
 * grips are cut out of the clip region once drawn, and rectangles passed by reference come back
 * shrunk for the next drawing step. The enhanced painter derives from the standard one and
 * replaces the mark's chevron and background and the grip.
 */
#include "ui/bars/zqBarStandardPainter.h"

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/skins/cxLookAndFeelPainters.h"

QV_CLASS_IMPL(TzqBarStandardPainter, TzqBarPainter)
QV_CLASS_IMPL(TzqBarEnhancedPainter, TzqBarStandardPainter)

namespace zqBarStandardPainterDraw {

// An empty or inverted rectangle is skipped, so callers may pass strips that have shrunk to
// nothing, such as a border of width 0.
void StdFill(HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  RECT r = R;
  FillRect(DC, &r, ABrush);
}
void StdFrame(HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  RECT r = R;
  FrameRect(DC, &r, ABrush);
}
void StdEdge(HDC DC, const TRect& R, UINT AEdge, UINT AFlags = BF_RECT) {
  RECT r = R;
  DrawEdge(DC, &r, AEdge, AFlags);
}
void StdPixel(HDC DC, Integer X, Integer Y, int ASysColor) { SetPixel(DC, X, Y, GetSysColor(ASysColor)); }
// Polyline leaves out the last point, so end coordinates lie one step past the last painted pixel:
// {0,0} to {3,3} paints three pixels. The old pen is selected back before the new one is deleted,
// because a pen still selected into a DC must not be deleted.
void StdLine(HDC DC, std::initializer_list<TPoint> APoints, COLORREF AColor) {
  HPEN pen = CreatePen(PS_SOLID, 1, AColor);
  HGDIOBJ old = SelectObject(DC, pen);
  std::vector<TPoint> pts(APoints);
  Polyline(DC, pts.data(), Integer(pts.size()));
  SelectObject(DC, old);
  DeleteObject(pen);
}
// The result may be inverted when R is smaller than twice the inset. StdFill and StdFrame skip
// such a rectangle, but StdEdge does not check.
TRect StdDeflate(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY};
}
// A floating bar (dsNone) is not horizontal here, so it takes the same branches as one docked left
// or right.
bool StdHorizontal(TCustomzqBarControl* ABar) {
  return ABar->DockingStyle() == dsTop || ABar->DockingStyle() == dsBottom;
}
// The brush is borrowed from the bar or the system in both cases; callers must not delete it.
HBRUSH StdBarBrush(TzqBarItemControl* AControl) {
  TCustomzqBarControl* bar = AControl ? AControl->Parent() : nullptr;
  return bar ? bar->CurrentBackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}
// With a bar the fill goes through the bar's own DrawBackground, which is given the brush; a plain
// fill is used only when there is no bar.
void StdFillOnBar(TCustomzqBarControl* ABar, HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  if (ABar)
    ABar->DrawBackground(DC, R, true, clNone, ABrush);
  else
    StdFill(DC, R, ABrush);
}

}  // namespace zqBarStandardPainterDraw

using namespace zqBarStandardPainterDraw;

// ---- glyphs ----

void TzqBarStandardPainter::DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown,
                                           bool APressed, bool ADown, bool ASelected, bool AGlyphEmpty,
                                           TzqBarPaintType APaintType, const TRect& R, bool ANeedBorder,
                                           HBRUSH ABrush) {
  // A selected menu item without a glyph gets no edge here and falls through to the border branch.
  if (ADown || (ASelected && (APaintType != ptMenu || !AGlyphEmpty))) {
    // An open drop-down sinks the frame only on an undivided button. On a split button the glyph
    // part stays raised unless it is itself down or pressed.
    const bool sunken = ADown || APressed || (ADroppedDown && !ASplit);
    StdEdge(DC, R, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
  } else if (ANeedBorder) {
    DrawBackgroundFrameRect(AItemControl, DC, R, ABrush,
                            ADown || ASelected || APressed || AItemControl->NonRecent() || AItemControl->BkBrush());
  }
}

// Builds the tick from strokes of the same shape, each one pixel below the last, because c grows
// with every stroke. At scale 1 an enabled tick has a grey stroke at c = 0, the body at 1 and 2,
// and the edge at 3. A null control is drawn as enabled.
void TzqBarStandardPainter::DrawCheckSign(TzqBarItemControl* AItemControl, HDC DC, Integer X, Integer Y,
                                          Integer AScale) {
  const Integer s = AScale;
  Integer c = 0;
  auto stroke = [&](COLORREF AColor) {
    StdLine(DC, {{X + s, Y + c + 2 * s}, {X + 3 * s, Y + c + 4 * s}, {X + 8 * s, Y + c - s}}, AColor);
    ++c;
  };
  if (AItemControl && !AItemControl->GetEnabled()) {
    // A disabled tick starts one pixel lower and has shadow strokes only. The highlight lines then
    // follow its long arm on the right and below: at scale 1 the last shadow stroke runs from X+3,
    // Y+6 and the first light line from X+4, Y+6.
    c = 1;
    for (Integer i = 0; i < 2 * s; ++i) stroke(GetSysColor(COLOR_BTNSHADOW));
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (Integer k = 0; k < s; ++k) {
      StdLine(DC, {{X + 3 * s + 1, Y + 7 * s - k - 1}, {X + 9 * s, Y + s - k}}, light);
      StdLine(DC, {{X + 4 * s, Y + 7 * s - k}, {X + 9 * s, Y + 2 * s - k}}, light);
    }
    return;
  }
  COLORREF body = RGB(0, 0, 0), edge = RGB(255, 255, 255);
  // On a black button face the black body would vanish: the runs swap.
  if ((GetSysColor(COLOR_BTNFACE) & 0xFFFFFF) == 0) std::swap(body, edge);
  for (Integer i = 0; i < s; ++i) stroke(RGB(0xC0, 0xC0, 0xC0));
  for (Integer i = 0; i < 2 * s; ++i) stroke(body);
  for (Integer i = 0; i < s; ++i) stroke(edge);
  // These two verticals close the ends of the tick. The right one is needed because the strokes
  // stop one pixel short of X + 8 * s.
  StdLine(DC, {{X + s - 1, Y + 2 * s + 1}, {X + s - 1, Y + 6 * s - 1}}, edge);
  StdLine(DC, {{X + 8 * s, Y - s + 2}, {X + 8 * s, Y + 3 * s}}, edge);
}

// The down brushes need an enabled control; a disabled one that is down gets its ordinary
// background, since the selection case also excludes ADowned. The selection brush is used only for
// a menu item with no glyph, so that the highlight can run through the empty icon column.
HBRUSH TzqBarStandardPainter::GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType APaintType,
                                              bool AGlyphEmpty, bool ASelected, bool ADowned, bool, bool, bool, bool) {
  TCustomzqBarControl* bar = AItemControl->Parent();
  if (ADowned && AItemControl->GetEnabled())
    return ASelected ? BarToolbarDownedSelBrush(bar) : BarToolbarDownedBrush(bar);
  if (ASelected && AGlyphEmpty && APaintType == ptMenu && !ADowned) return BarToolbarSelBrush(bar);
  return AItemControl->GetBackgroundBrush();
}

// The highlight copy, moved one pixel right and down, goes first so that the base class draws over
// it. It reaches one pixel beyond R on those two sides.
void TzqBarStandardPainter::DrawDisabledShadowRect(TzqBarItemControl* AItemControl, HDC DC, const TRect& R) {
  StdFill(DC, TRect{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1}, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  TzqBarPainter::DrawDisabledShadowRect(AItemControl, DC, R);
}

// Paints the item in up to four strips around the icon rectangle G and leaves G itself untouched.
// With R = {0,0,200,22} and G = {0,2,20,20}, the strips are column 20 beside the icon, rows 0-1
// above, rows 20-21 below, and the text area from x = 21.
void TzqBarStandardPainter::DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* menu = control->Parent();
  HDC dc = ADrawParams->Canvas->Handle();
  const bool selected = ADrawParams->DrawSelected;
  const bool plain = selected || control->NonRecent();
  auto* button = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(ADrawParams);
  const bool down = button && button->Downed;
  const bool noGlyph = !ADrawParams->ViewStructure.Contains(cpIcon) || !control->HasGlyph(ADrawParams->ViewSize());
  HBRUSH back = control->GetBackgroundBrush();
  // The strips around the icon take the selection colour only when there is no glyph and the item
  // is not down, the same condition under which GlyphBkgndBrush selects it. Otherwise only the
  // text area is highlighted.
  HBRUSH around = selected && noGlyph && !down ? BarToolbarSelBrush(menu) : back;
  HBRUSH text = selected ? BarToolbarSelBrush(menu) : back;
  TRect G = SubMenuControlGetItemIconRect(R, menu ? menu->IconAreaSize() : 0);
  DrawBackground(control, dc, TRect{G.Right, G.Top, G.Right + 1, G.Bottom}, around, plain);
  if (R.Top < G.Top) DrawBackground(control, dc, TRect{G.Left, R.Top, G.Right + 1, G.Top}, around, plain);
  if (G.Bottom < R.Bottom) DrawBackground(control, dc, TRect{G.Left, G.Bottom, G.Right + 1, R.Bottom}, around, plain);
  DrawBackground(control, dc, TRect{G.Right + 1, R.Top, R.Right, R.Bottom}, text, plain);
}

// R is returned one pixel smaller on each side, so the caller continues inside the frame. APressed
// matters only when ASelected is set; otherwise the frame is drawn in the bar's brush and blends
// with the fill.
void TzqBarStandardPainter::FrameAndFillRect(TzqBarItemControl* AItemControl, HDC DC, TRect& R, bool, bool ASelected,
                                             bool APressed) {
  HBRUSH brush = StdBarBrush(AItemControl);
  if (ASelected)
    StdEdge(DC, R, APressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
  else
    StdFrame(DC, R, brush);
  R = StdDeflate(R, 1, 1);
  StdFill(DC, R, brush);
}

// Returns null when there is no painters manager, so callers must be ready for that.
TcxCustomLookAndFeelPainter* TzqBarStandardPainter::GetLookAndFeelPainter() {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  return manager ? manager->GetPainter(lfsFlat) : nullptr;
}

// ---- toolbars ----

void TzqBarStandardPainter::BarDrawMarkChevron(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                               Integer AOffset) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // The horizontal form is measured from the left and top edges with AOffset running right; the
  // other is measured from the right edge with AOffset running down. Each pairs a shadow stroke
  // with a highlight stroke beside it.
  if (StdHorizontal(ABarControl)) {
    const Integer a = R.Left + AOffset, t = R.Top;
    StdLine(DC, {{a - 1, t + 1}, {a + 2, t + 4}}, light);
    StdLine(DC, {{a + 3, t + 4}, {a - 1, t + 8}}, light);
    StdLine(DC, {{a, t + 1}, {a + 2, t + 3}, {a + 2, t + 4}, {a - 1, t + 7}}, shadow);
  } else {
    const Integer w = R.Right, a = R.Top + AOffset;
    StdLine(DC, {{w - 8, a}, {w - 4, a + 4}}, shadow);
    StdLine(DC, {{w - 4, a + 1}, {w - 2, a - 1}}, shadow);
    StdLine(DC, {{w - 7, a}, {w - 5, a + 2}, {w - 4, a + 2}, {w - 1, a - 1}}, light);
  }
}

void TzqBarStandardPainter::BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                  HBRUSH ABrush) {
  StdFillOnBar(ABarControl, DC, R, ABrush);
}

void TzqBarStandardPainter::BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  // The outermost pixel ring takes the caption colour, which depends on whether the main form is
  // active, and the system close button is drawn inside it.
  HBRUSH caption = CreateSolidBrush(
      ColorToRGB(GetBarCaptionBackgroundColor(ABarControl, zqBar::IsMainFormActive(ABarControl->BarManager()))));
  StdFrame(DC, R, caption);
  DeleteObject(caption);
  RECT inner = StdDeflate(R, 1, 1);
  DrawFrameControl(DC, &inner, DFC_CAPTION,
                   DFCS_CAPTIONCLOSE | (ABarControl->CloseButtonState() == msPressed ? DFCS_PUSHED : 0));
}

// Draws two raised grips next to each other along the bar: with a start of 2 and a size of 3 they
// begin at 2 and 5.
void TzqBarStandardPainter::DrawFingers(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  const bool horizontal = StdHorizontal(ABarControl);
  const Integer start = BeforeFingersSize(), size = GripperSize(ABarControl);
  for (Integer k = 0; k < 2; ++k) {
    const Integer at = start + k * size;
    TRect F = horizontal ? TRect{R.Left + at, R.Top, R.Left + at + size, R.Bottom}
                         : TRect{R.Left, R.Top + at, R.Right, R.Top + at + size};
    StdEdge(DC, F, BDR_RAISEDINNER);
    if (horizontal)
      StdPixel(DC, F.Left, F.Bottom - 1, COLOR_BTNHIGHLIGHT);
    else
      StdPixel(DC, F.Right - 1, F.Top, COLOR_BTNHIGHLIGHT);
    StdFill(DC, StdDeflate(F, 1, 1), GetSysColorBrush(COLOR_BTNFACE));
    // Keeps later background painting on this DC from covering the grip. The clip region remains
    // reduced after the method returns.
    ExcludeClipRect(DC, F.Left, F.Top, F.Right, F.Bottom);
  }
}

void TzqBarStandardPainter::BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH) {
  StdEdge(DC, R, BDR_RAISEDINNER);
  if (ABarControl->AllowsDocking()) DrawFingers(ABarControl, DC, StdDeflate(R, 2, 2));
}

// The border is four pixels deep: two for the raised edge, then two one-pixel frames in the face
// colour.
void TzqBarStandardPainter::BarDrawFloatingBarBorder(TCustomzqBarControl*, HDC DC, const TRect& R, const TRect&,
                                                     HBRUSH) {
  StdEdge(DC, R, EDGE_RAISED);
  TRect r = StdDeflate(R, 2, 2);
  StdFrame(DC, r, GetSysColorBrush(COLOR_BTNFACE));
  StdFrame(DC, StdDeflate(r, 1, 1), GetSysColorBrush(COLOR_BTNFACE));
}

void TzqBarStandardPainter::BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                                             const TRect& R) {
  constexpr Integer CloseButton = 2, Disabled = 1, Pressed = 4;
  TzqBarManager* manager = ABarControl->BarManager();
  auto* toolbar = dynamic_cast<TzqBarControl*>(ABarControl);
  // Flat drawing applies only to the close button of the main menu bar, when the manager asks for
  // it and shows that button, and the toolbar does not show the MDI child's system menu. A bar
  // that is not a TzqBarControl passes the last test.
  const bool flat = AButton == CloseButton && manager && manager->FlatCloseButton() && ABarControl->IsMainMenuBar() &&
                    manager->ShowCloseButton() && !(toolbar && toolbar->ShowsMDIChildSystemMenu());
  UINT flags = AButton == 0 ? DFCS_CAPTIONMIN : AButton == 1 ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONCLOSE;
  if (AState == Disabled) flags |= DFCS_INACTIVE;
  if (AState == Pressed) flags |= DFCS_PUSHED;
  if (flat) flags |= DFCS_FLAT;
  RECT r = R;
  if (flat) {
    // The system button is drawn at full size but clipped by one pixel, which hides its own outer
    // frame. The clip must be restored before StdEdge, or the thin edge in that outer ring would
    // be clipped away too.
    HRGN saved = zqBar::SaveClipRegion(DC);
    TRect inner = StdDeflate(R, 1, 1);
    IntersectClipRect(DC, inner.Left, inner.Top, inner.Right, inner.Bottom);
    DrawFrameControl(DC, &r, DFC_CAPTION, flags);
    zqBar::RestoreClipRegion(DC, saved);
    StdEdge(DC, R, AState == Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
  } else {
    DrawFrameControl(DC, &r, DFC_CAPTION, flags);
  }
}

TRect TzqBarStandardPainter::BarMarkItemRect(TCustomzqBarControl* ABarControl) {
  TRect r = TzqBarPainter::BarMarkItemRect(ABarControl);
  // On a floating bar the mark is always 13 pixels wide, counted from its left side.
  if (ABarControl->DockingStyle() == dsNone) r.Right = r.Left + 13;
  return r;
}

// ---- buttons, combos and lists ----

void TzqBarStandardPainter::DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R,
                                                             HBRUSH ABrush) {
  // The base class goes first, because the edges must lie over its background and R may be changed
  // by the call.
  TzqBarPainter::DrawButtonControlArrowBackground(ADrawParams, R, ABrush);
  HDC dc = ADrawParams->Canvas->Handle();
  if (ADrawParams->DrawSelected)
    StdEdge(dc, R, ADrawParams->DroppedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
  else if (ADrawParams->PaintType == ptMenu)
    StdEdge(dc, TRect{R.Left - 1, R.Top, R.Left + 1, R.Bottom}, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
}

// Draws the frame, the column to its left and the face, then leaves in R the area for the arrow.
// For R = {10,0,22,20} the face is {11,1,21,19}, and a dropped-down button returns {12,2,22,20}.
void TzqBarStandardPainter::ComboControlDrawSimpleButton(TzqBarItemControlDrawParams* ADrawParams, TRect& R,
                                                         HBRUSH ABrush) {
  HDC dc = ADrawParams->Canvas->Handle();
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HBRUSH frame = StdBarBrush(control);
  HBRUSH edit = nullptr;
  if (ADrawParams->DrawSelected && ADrawParams->Enabled) {
    StdEdge(dc, R, ADrawParams->DroppedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
  } else {
    // An enabled, unselected button is framed in the edit's background colour so that it merges
    // with the field; a disabled one keeps the bar's brush. A non-null edit marks the brush as
    // created here, and only then is it deleted.
    if (ADrawParams->Enabled) frame = edit = CreateSolidBrush(ColorToRGB(EditGetBkColor(ADrawParams)));
    StdFrame(dc, R, frame);
  }
  // This column lies one pixel outside R, between the field and the button, and must be filled
  // before the brush is deleted.
  StdFill(dc, TRect{R.Left - 1, R.Top, R.Left, R.Bottom}, frame);
  if (edit) DeleteObject(edit);
  R = StdDeflate(R, 1, 1);
  StdFill(dc, R, ABrush);
  // The arrow drawn next follows the pressed face.
  if (ADrawParams->DroppedDown) R = TRect{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
}

void TzqBarStandardPainter::DropDownListBoxDrawBorder(HDC DC, TColor, const TRect& R) { StdEdge(DC, R, EDGE_RAISED); }

// ---- menus ----

TRect TzqBarStandardPainter::SubMenuControlContentRectOffset(TCustomzqBarControl* AMenu) {
  TRect r = TzqBarPainter::SubMenuControlContentRectOffset(AMenu);
  // A detachable menu has no top offset; its other three sides keep the base class's values, as
  // does a null menu.
  if (AMenu && AMenu->IsDetachable()) r.Top = 0;
  return r;
}

// Draws the line where recent and non-recent items meet, then extends the background of a
// non-recent item into the margins around it. A recent item needs only the line.
void TzqBarStandardPainter::SubMenuControlDrawItemFrame(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, HDC DC,
                                                        const TRect& R, Integer AIndex) {
  if (!AMenu || !AControl) return;
  // Width of the left margin to fill. With a side bar it is 0, and the left fill below becomes an
  // empty rectangle that StdFill skips.
  const Integer b = AMenu->HasSideBar() ? 0 : 1;
  const bool recent = !AControl->NonRecent();
  if (AControl->ChangeRecentGroup()) {
    Integer top = R.Top;
    Integer separator = -1;
    // When the recent item has a separator, the line moves above the separator so that both stay
    // on the same side of it.
    if (recent && AMenu->ViewInfo()->IsAssociatedWithSeparator(AControl, separator))
      top = AMenu->ViewInfo()->GetSeparatorInfo(separator).Bounds.Top;
    StdFill(DC, TRect{R.Left - b, top - 1, R.Right + 1, top},
            GetSysColorBrush(recent ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
  }
  if (recent) return;
  HBRUSH back = AMenu->GetToolbarBrush();
  // The first item also fills the row above it. This comes after the group line because it covers
  // that line when both fall on the same row.
  if (AIndex == 0 && !AMenu->IsDetachable()) {
    StdFill(DC, TRect{R.Left - b, R.Top - 1, R.Right + 2, R.Top}, back);
    StdPixel(DC, R.Right + 1, R.Top - 2, COLOR_BTNHIGHLIGHT);
  }
  StdFill(DC, TRect{R.Left - b, R.Top, R.Left, R.Bottom}, back);
  StdFill(DC, TRect{R.Right, R.Top, R.Right + 2, R.Bottom}, back);
  TzqBarItemLinks* links = AMenu->ItemLinks();
  // The count is tested first so that the index of the last visible item cannot become -1.
  if (links && links->VisibleItemCount() > 0 &&
      links->VisibleItems(links->VisibleItemCount() - 1) == AControl->ItemLink()) {
    const Integer height = AMenu->ClientHeight();
    // Below the last visible item the fill continues to the bottom of the client area, leaving no
    // strip in another colour.
    StdFill(DC, TRect{R.Left - b, R.Bottom, R.Right + 2, height}, back);
    if (b == 1) StdPixel(DC, R.Left - 2, height - 1, COLOR_BTNHIGHLIGHT);
  }
}

// ---- the enhanced painter ----

void TzqBarEnhancedPainter::BarDrawMarkChevron(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                               Integer AOffset) {
  // Calls TzqBarPainter directly and so bypasses the chevron of the standard painter.
  TzqBarPainter::BarDrawMarkChevron(ABarControl, DC, R, AOffset);
}

// The outer pixel shows the mark's state as raised, sunken or plain; the fill is inset by one
// pixel so that it does not erase that edge.
void TzqBarEnhancedPainter::BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                                  HBRUSH ABrush) {
  switch (ABarControl->GetMarkState()) {
    case msSelected: StdEdge(DC, R, BDR_RAISEDINNER); break;
    case msPressed: StdEdge(DC, R, BDR_SUNKENOUTER); break;
    default: StdFrame(DC, R, ABrush); break;
  }
  StdFillOnBar(ABarControl, DC, StdDeflate(R, 1, 1), ABrush);
}

// Draws a single grip, inset one pixel at both ends across the bar, and cuts it out of the clip
// region as the standard painter does with its two.
void TzqBarEnhancedPainter::DrawFingers(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  const bool horizontal = StdHorizontal(ABarControl);
  const Integer start = BeforeFingersSize(), size = GripperSize(ABarControl);
  TRect F = horizontal ? TRect{R.Left + start, R.Top + 1, R.Left + start + size, R.Bottom - 1}
                       : TRect{R.Left + 1, R.Top + start, R.Right - 1, R.Top + start + size};
  StdEdge(DC, F, BDR_RAISEDINNER);
  StdFill(DC, StdDeflate(F, 1, 1), GetSysColorBrush(COLOR_BTNFACE));
  ExcludeClipRect(DC, F.Left, F.Top, F.Right, F.Bottom);
}
