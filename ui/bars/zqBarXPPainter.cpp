/*
 * Paints bars, docks, menus, buttons, edits and progress bars with the parts of the Windows visual
 * styles. Each themed call goes through small helpers that first check the theme handle and the
 * uxtheme entry point, so without them a part is simply not drawn, a size is zero and a content
 * rectangle equals its input. The constructor measures the parts into one static store shared by
 * all painters, and the size methods read it back. Where no part is used, system colour brushes,
 * the base class or the shared flat painter do the work. Dock and status bar backgrounds are drawn
 * once into a bitmap supplied by the control and then copied from it.
 */
#include "ui/bars/zqBarXPPainter.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

QV_CLASS_IMPL(TzqBarXPPainter, TzqBarPainter)

namespace zqBarXPPainterParts {

// Parts and states of the visual-style classes the painter draws.
constexpr int TP_BUTTON = 1, TP_SPLITBUTTON = 3, TP_SPLITBUTTONDROPDOWN = 4, TP_SEPARATOR = 5, TP_SEPARATORVERT = 6;
// These are toolbar part states. TS_TRUE and TS_MIN, passed to PartSize further down, are
// THEMESIZE values of the platform and not states, in spite of the common prefix.
constexpr int TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_DISABLED = 4, TS_CHECKED = 5;
constexpr int RP_GRIPPER = 1, RP_GRIPPERVERT = 2;
constexpr int WP_MDIMINBUTTON = 16, WP_SMALLCLOSEBUTTON = 19, WP_MDICLOSEBUTTON = 20, WP_MDIRESTOREBUTTON = 22;
constexpr int CBS_NORMAL = 1, CBS_HOT = 2, CBS_PUSHED = 3;
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;
constexpr int EP_EDITTEXT = 1, ETS_NORMAL = 1, ETS_DISABLED = 4;
constexpr int SPNP_UP = 1, SPNP_DOWN = 2;
constexpr int PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4;
constexpr int SP_GRIPPER = 3;
constexpr int TMT_FILLCOLOR = 3802;

// Can be null, so the helpers below test the handle before each use.
HTHEME Theme(TzqThemedObjectType AType) { return zqThemeManager::GetThemeHandle(AType); }
bool Has(zqUxTheme::TUxThemeEntryPoint AEntry) { return zqUxTheme::EntryPoint(AEntry) != nullptr; }

// There is no fallback drawing: without a handle or the entry point the pixels under R stay as
// they were. Callers that need a background paint it first.
void DrawPart(TzqThemedObjectType AType, HDC DC, int APart, int AState, const TRect& R) {
  if (HTHEME theme = Theme(AType); theme && Has(zqUxTheme::uxDrawThemeBackground))
    zqUxTheme::CallDrawThemeBackground(theme, DC, APart, AState, R);
}
// The part's size; zero when the style cannot say.
TSize PartSize(TzqThemedObjectType AType, int APart, int AState, THEMESIZE AKind) {
  // Starts at zero because this value is returned unchanged when there is no handle or no entry
  // point.
  SIZE s{0, 0};
  if (HTHEME theme = Theme(AType); theme && Has(zqUxTheme::uxGetThemePartSize))
    zqUxTheme::CallGetThemePartSizeWithoutRect(theme, nullptr, APart, AState, AKind, &s);
  return TSize{s.cx, s.cy};
}
// The content rectangle of a part laid over R; R itself when the style cannot say.
TRect ContentRect(TzqThemedObjectType AType, int APart, int AState, const TRect& R) {
  // Starts as R and is set back to R when the call returns nonzero, so a failed query can't leave
  // a half-written rectangle. Callers that subtract the result from a probe rectangle then get a
  // border of zero.
  RECT content = R;
  if (HTHEME theme = Theme(AType); theme && Has(zqUxTheme::uxGetThemeBackgroundContentRect))
    if (zqUxTheme::CallGetThemeBackgroundContentRect(theme, nullptr, APart, AState, R, &content) != 0) content = R;
  return TRect{content.Left, content.Top, content.Right, content.Bottom};
}
// Answers false when the theme can't be asked, in which case callers skip painting a background
// under the part.
bool PartlyTransparent(TzqThemedObjectType AType, int APart, int AState) {
  HTHEME theme = Theme(AType);
  return theme && Has(zqUxTheme::uxIsThemeBackgroundPartiallyTransparent) &&
         zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, APart, AState);
}
// AColor is written only on success, so a caller must pick its own default when this returns
// false.
bool PartColor(TzqThemedObjectType AType, int APart, int AState, int AProp, TColor& AColor) {
  COLORREF c = 0;
  HTHEME theme = Theme(AType);
  if (!theme || !Has(zqUxTheme::uxGetThemeColor) || zqUxTheme::CallGetThemeColor(theme, APart, AState, AProp, &c) != 0)
    return false;
  AColor = TColor(c);
  return true;
}

// Empty and inverted rectangles are dropped here, so callers may pass strips computed by
// subtraction without checking them. The brush stays the caller's to release.
void XpFill(HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  RECT r = R;
  FillRect(DC, &r, ABrush);
}
void XpFrame(HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  RECT r = R;
  FrameRect(DC, &r, ABrush);
}
// The result isn't clamped: a width of 3 deflated by 2 on both sides gives -1. XpFill and XpFrame
// ignore such rectangles.
TRect XpDeflate(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY};
}
// Every docking style other than top and bottom counts as not horizontal, not just left and right.
bool XpHorizontal(TCustomzqBarControl* ABar) {
  return ABar->DockingStyle() == dsTop || ABar->DockingStyle() == dsBottom;
}
// With a bar, the bar's own DrawBackground does the fill; a null bar gets the plain brush.
void XpFillOnBar(TCustomzqBarControl* ABar, HDC DC, const TRect& R, HBRUSH ABrush) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  if (ABar)
    ABar->DrawBackground(DC, R, true, clNone, ABrush);
  else
    XpFill(DC, R, ABrush);
}
// Returns null for a null control and for one that isn't a TzqBarDockedControl, so the result must
// be tested before use.
TzqBar* XpToolbarOf(TCustomzqBarControl* ABar) {
  auto* docked = dynamic_cast<TzqBarDockedControl*>(ABar);
  return docked ? docked->Bar() : nullptr;
}

// The function-local static is created on first use and is the single copy for all painters.
// Constructing another painter measures again and overwrites the values the existing ones read.
TzqBarXPPainter::TMetrics& MetricsStore() {
  static TzqBarXPPainter::TMetrics m;
  return m;
}

}  // namespace zqBarXPPainterParts

using namespace zqBarXPPainterParts;

// ---- construction and metrics ----

TzqBarXPPainter::TzqBarXPPainter(TcxCustomLookAndFeelPainter* AData) : TzqBarPainter(AData) {
  TMetrics& m = MetricsStore();
  m.BeginGroupSize = PartSize(totToolBar, TP_SEPARATOR, TS_NORMAL, TS_MIN).cx;
  m.CloseButtonSize = PartSize(totWindow, WP_SMALLCLOSEBUTTON, CBS_NORMAL, TS_TRUE);
  // Probes with a 100 by 100 rectangle: a content height of 94 gives 6, the top and bottom borders
  // together. The same number serves as border width and border height. Without a theme the
  // content equals the probe and the border is 0.
  m.ButtonBorder = 100 - ContentRect(totToolBar, TP_SPLITBUTTON, TS_NORMAL, TRect{0, 0, 100, 100}).Height();
  m.ComboArrowWidth = PartSize(totComboBox, CP_DROPDOWNBUTTON, CBXS_NORMAL, TS_TRUE).cx;
  // The version 6.1 style sizes the arrow from the scroll bar instead.
  if (zqCore::IsWin7) m.ComboArrowWidth = GetSystemMetrics(SM_CYHSCROLL);
  TRect edit = ContentRect(totEdit, EP_EDITTEXT, ETS_NORMAL, TRect{0, 0, 100, 100});
  // Each member is a distance from its own side, not a coordinate: a content rectangle of 2, 2,
  // 98, 98 gives 2, 2, 2, 2.
  m.EditBorderOffsets = TRect{edit.Left, edit.Top, 100 - edit.Right, 100 - edit.Bottom};
  m.GripperSize = PartSize(totRebar, RP_GRIPPER, 1, TS_TRUE).cx;
  const TRect bar{0, 0, 100, 100};
  // The chunk's height plus both frame edges of the bar, with the edges taken from the width of
  // the square probe. A chunk of 11 and a content width of 92 give 11 + 100 - 92 = 19.
  m.ProgressBarHeight =
      PartSize(totProgress, PP_CHUNK, 0, TS_TRUE).cy + bar.Width() - ContentRect(totProgress, PP_BAR, 0, bar).Width();
  // The VERT separator is the one that lies as a horizontal line, so its cy is the height a
  // separator takes in a menu.
  m.MenuSeparatorHeight = PartSize(totToolBar, TP_SEPARATORVERT, TS_NORMAL, TS_TRUE).cy;
  m.SizeGripSize = PartSize(totStatus, SP_GRIPPER, 0, TS_TRUE);
}

const TzqBarXPPainter::TMetrics& TzqBarXPPainter::Metrics() { return MetricsStore(); }

Integer TzqBarXPPainter::GripperSize(TCustomzqBarControl*) { return Metrics().GripperSize; }
Integer TzqBarXPPainter::ComboBoxArrowWidth(TCustomzqBarControl*, Integer) { return Metrics().ComboArrowWidth; }
Integer TzqBarXPPainter::BarBeginGroupSize() { return Metrics().BeginGroupSize; }
TSize TzqBarXPPainter::BarCloseButtonSize() { return Metrics().CloseButtonSize; }
Integer TzqBarXPPainter::GetButtonBorderHeight() { return Metrics().ButtonBorder; }
Integer TzqBarXPPainter::GetButtonBorderWidth() { return Metrics().ButtonBorder; }
// Must equal the height SubMenuControlBeginGroupRect reserves above an item, which is why both
// come from the same metric.
Integer TzqBarXPPainter::SubMenuControlBeginGroupSize() { return Metrics().MenuSeparatorHeight; }
Integer TzqBarXPPainter::SubMenuGetSeparatorSize() { return Metrics().MenuSeparatorHeight; }
TRect TzqBarXPPainter::EditControlBorderOffsets(TzqBarPaintType) { return Metrics().EditBorderOffsets; }
Integer TzqBarXPPainter::ProgressControlBarHeight(TzqBarItemControl*) { return Metrics().ProgressBarHeight; }

// ---- glyphs ----

Integer TzqBarXPPainter::GlyphFrameState(bool AEnabled, bool ASplit, bool ADroppedDown, bool APressed, bool ADown,
                                         bool ASelected) {
  // The order of the tests is the precedence: disabled beats pressed, pressed beats checked,
  // checked beats hot. An item both down and selected is therefore drawn as TS_CHECKED. An open
  // drop-down marks only an unsplit button as checked; on a split one,
  // DrawButtonControlArrowBackground shows the open state on the arrow part.
  if (!AEnabled) return TS_DISABLED;
  if (APressed) return TS_PRESSED;
  if (ADown || (ADroppedDown && !ASplit)) return TS_CHECKED;
  if (ASelected) return TS_HOT;
  return TS_NORMAL;
}

// Chooses between three looks: a flat fill with ABrush, a flat highlight for main menu entries,
// and the themed toolbar button. Only the last one uses the state from GlyphFrameState.
void TzqBarXPPainter::DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown,
                                     bool APressed, bool ADown, bool ASelected, bool AGlyphEmpty,
                                     TzqBarPaintType APaintType, const TRect& R, bool, HBRUSH ABrush) {
  const bool menu = APaintType == ptMenu;
  // In a menu, a selected or non-recent entry with no glyph that isn't down gets no button frame,
  // so its glyph cell blends with the rest of the row. An item with its own BkBrush gets the flat
  // fill in all cases.
  if ((menu && (ASelected || AItemControl->NonRecent()) && AGlyphEmpty && !ADown) || AItemControl->BkBrush()) {
    XpFill(DC, R, ABrush);
    return;
  }
  // Comes before the themed part, which may be partly transparent and would otherwise show old
  // pixels.
  DrawBackground(AItemControl, DC, R, ABrush, false);
  // Entries of the main menu bar show a solid highlight instead of a button. When none of the four
  // states is set they fall through to the themed part below.
  if (DrawsAsMainMenuItem(AItemControl) && !menu && (ASelected || APressed || ADown || ADroppedDown)) {
    XpFill(DC, R, GetSysColorBrush(COLOR_HIGHLIGHT));
    return;
  }
  DrawPart(totToolBar, DC, ASplit ? TP_SPLITBUTTON : TP_BUTTON,
           GlyphFrameState(AItemControl->GetEnabled(), ASplit, ADroppedDown, APressed, ADown, ASelected), R);
}

void TzqBarXPPainter::DrawCheckSign(TzqBarItemControl* AItemControl, HDC DC, Integer X, Integer Y, Integer AScale) {
  zqBar::SharedFlatPainter()->DrawCheckSign(AItemControl, DC, X, Y, AScale);
}

// Accepts null: the cast of a null control fails, so the answer is false.
bool TzqBarXPPainter::DrawsAsMainMenuItem(TzqBarItemControl* AItemControl) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  return dynamic_cast<TzqBarSubItemControl*>(AItemControl) && bar && bar->IsMainMenuBar();
}

HBRUSH TzqBarXPPainter::GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType APaintType, bool AGlyphEmpty,
                                        bool ASelected, bool ADowned, bool, bool, bool, bool) {
  // Uses the same condition as the strips around the glyph cell in DrawItemBackgroundInSubMenu.
  // The two must change together, or the cell and its surroundings would differ in colour on a
  // selected entry.
  if (APaintType == ptMenu && ASelected && AGlyphEmpty && !ADowned) return BarToolbarSelBrush(AItemControl->Parent());
  return AItemControl->GetBackgroundBrush();
}

void TzqBarXPPainter::DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* menu = control->Parent();
  HDC dc = ADrawParams->Canvas->Handle();
  const bool selected = ADrawParams->DrawSelected;
  const bool plain = selected || control->NonRecent();
  // Null for entries that aren't button-like; these count as not down.
  auto* button = dynamic_cast<TzqBarButtonLikeControlDrawParams*>(ADrawParams);
  const bool down = button && button->Downed;
  // An entry lacks a glyph either because its view has no icon part or because the control has
  // none at this view size.
  const bool noGlyph = !ADrawParams->ViewStructure.Contains(cpIcon) || !control->HasGlyph(ADrawParams->ViewSize());
  HBRUSH back = menu ? menu->CurrentBackgroundBrush() : GetSysColorBrush(COLOR_MENU);
  // The selection colour reaches the strips around the cell only when there is no glyph and the
  // entry isn't down. Otherwise they keep the menu background, so the button frame in the cell
  // stands apart from the highlighted text.
  HBRUSH around = selected && noGlyph && !down ? BarToolbarSelBrush(menu) : back;
  HBRUSH text = selected ? BarToolbarSelBrush(menu) : back;
  TRect G = SubMenuControlGetItemIconRect(R, menu ? menu->IconAreaSize() : 0);
  DrawBackground(control, dc, TRect{G.Right, G.Top, G.Right + 1, G.Bottom}, around, plain);
  if (R.Top < G.Top) DrawBackground(control, dc, TRect{G.Left, R.Top, G.Right + 1, G.Top}, around, plain);
  if (G.Bottom < R.Bottom) DrawBackground(control, dc, TRect{G.Left, G.Bottom, G.Right + 1, R.Bottom}, around, plain);
  DrawBackground(control, dc, TRect{G.Right + 1, R.Top, R.Right, R.Bottom}, text, plain);
}

// Only the enabled dot is drawn here, in the button text colour; the disabled look is left to the
// base class.
void TzqBarXPPainter::DrawEllipsisDot(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) {
  if (!ADrawParams->Enabled) {
    TzqBarPainter::DrawEllipsisDot(ADrawParams, R);
    return;
  }
  XpFill(ADrawParams->Canvas->Handle(), R, GetSysColorBrush(COLOR_BTNTEXT));
}

// Returns null while there is no painters manager, so callers must be ready for that.
TcxCustomLookAndFeelPainter* TzqBarXPPainter::GetLookAndFeelPainter() {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  return manager ? manager->GetPainter(lfsNative) : nullptr;
}

// ---- bars and docks ----

void TzqBarXPPainter::BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R0, HBRUSH ABrush) {
  // Fills the whole of R0 before R is narrowed, so the strips cut off below still get the bar's
  // background.
  XpFillOnBar(ABarControl, DC, R0, ABrush);
  TRect R = R0;
  TzqBar* bar = XpToolbarOf(ABarControl);
  // On a borderless bar the button is shortened by 2 pixels at both ends across the bar. Docked at
  // the top, a mark of 0, 0, 12, 26 is drawn as 0, 2, 12, 24.
  if (bar && bar->BorderStyle() == bbsNone) R = XpHorizontal(ABarControl) ? XpDeflate(R, 0, 2) : XpDeflate(R, 2, 0);
  Integer state = ABarControl->GetMarkState() == msSelected  ? TS_HOT
                  : ABarControl->GetMarkState() == msPressed ? TS_PRESSED
                                                             : TS_NORMAL;
  DrawPart(totToolBar, DC, TP_BUTTON, state, R);
}

void TzqBarXPPainter::BarCalcFloatingCaptionOffset(TCustomzqBarControl* ABarControl, Integer& X, TRect& R) {
  X += 2;
  // Ends the caption where the mark begins, so that the text can't run under it.
  if (ABarControl->HasMark()) R.Right = BarMarkRect(ABarControl).Left;
}

// Keeps the dock's whole background in a bitmap and copies the requested piece from it. Docks
// without such a bitmap, and objects that aren't a TzqDockControl, go to the base class.
void TzqBarXPPainter::DockControlFillBackground(TObject* ADockControl, HDC DC, const TRect& ADestR,
                                                const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush,
                                                TColor AColor) {
  auto* dock = dynamic_cast<TzqDockControl*>(ADockControl);
  TBitmap* cache = dock ? dock->BackgroundTempBitmap() : nullptr;
  if (!cache) {
    TzqBarPainter::DockControlFillBackground(ADockControl, DC, ADestR, ASourceR, AWholeR, ABrush, AColor);
    return;
  }
  // The bitmap is built only while it is empty. A change of rows, border styles, size or theme
  // therefore shows up only after the bitmap has been emptied elsewhere.
  if (cache->Empty()) {
    cache->SetPixelFormat(pf32bit);
    cache->SetSize(AWholeR.Width(), AWholeR.Height());
    HDC cdc = cache->Canvas()->Handle();
    // The bitmap's origin stands for the top left corner of AWholeR, so the theme part is drawn
    // from 0, 0.
    DrawPart(totRebar, cdc, 0, 1, TRect{0, 0, AWholeR.Width(), AWholeR.Height()});
    const TzqBarDockingStyle style = dock->DockingStyle();
    const bool vertical = style == dsLeft || style == dsRight;
    // Only rows that show a window count: an empty row has no edges to draw.
    std::vector<Integer> rows;
    for (Integer i = 0; i < dock->RowCount(); ++i)
      if (dock->GetRow(i)->Visible()) rows.push_back(i);
    for (size_t k = 0; k < rows.size(); ++k) {
      TzqDockRow* row = dock->GetRow(rows[k]);
      if (row->BarCount() == 0) continue;
      // One bar decides for the whole row: the first with a single border, else the first bar. A
      // row whose bars are all borderless gets no edge lines.
      TzqBar* key = row->Bars(0);
      for (Integer b = 0; b < row->BarCount(); ++b)
        if (row->Bars(b)->BorderStyle() == bbsSingle) {
          key = row->Bars(b);
          break;
        }
      if (key->BorderStyle() == bbsNone) continue;
      TRect r = dock->GetRowBounds(rows[k]);
      // Moves the row from the dock's coordinates to those of the bitmap.
      r = TRect{r.Left - AWholeR.Left, r.Top - AWholeR.Top, r.Right - AWholeR.Left, r.Bottom - AWholeR.Top};
      TRect upper = vertical ? TRect{r.Left, r.Top, r.Left + 1, r.Bottom} : TRect{r.Left, r.Top, r.Right, r.Top + 1};
      TRect lower =
          vertical ? TRect{r.Right - 1, r.Top, r.Right, r.Bottom} : TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom};
      // First and last refer to the visible rows collected above, not to row indexes, so hidden
      // rows at either end don't bring back an outer line.
      const bool first = k == 0, last = k + 1 == rows.size();
      // Outer edges are left out according to the docking side. In a top dock with three visible
      // rows the first gets only the shadow at its bottom, the second both lines, and the third
      // only the highlight at its top. A left dock differs: its last row keeps the shadow on the
      // right.
      if (!(first && (style == dsTop || style == dsLeft))) XpFill(cdc, upper, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      if (!(last && (style == dsTop || style == dsBottom || style == dsRight)))
        XpFill(cdc, lower, GetSysColorBrush(COLOR_BTNSHADOW));
    }
  }
  // ASourceR shares the coordinates of AWholeR, so its offset within it is the position in the
  // bitmap: with AWholeR.Left 10 and ASourceR.Left 35 copying starts at column 25. Nothing is
  // scaled; the size comes from ADestR.
  BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), cache->Canvas()->Handle(),
         ASourceR.Left - AWholeR.Left, ASourceR.Top - AWholeR.Top, SRCCOPY);
}

HBRUSH TzqBarXPPainter::BarToolbarBrush(TCustomzqBarControl* ABarControl) {
  TzqBarManager* m = ABarControl ? ABarControl->BarManager() : nullptr;
  // The manager's themed brush wins when it has one. A null bar, a bar without a manager or a
  // manager without the brush all fall back to the button face colour.
  return m && m->ThemeToolbarsBrush() ? m->ThemeToolbarsBrush() : GetSysColorBrush(COLOR_BTNFACE);
}
HBRUSH TzqBarXPPainter::BarToolbarDownedBrush(TCustomzqBarControl*) { return zqBar::PatternBrush(); }
HBRUSH TzqBarXPPainter::BarToolbarDownedSelBrush(TCustomzqBarControl*) { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TzqBarXPPainter::BarToolbarSelBrush(TCustomzqBarControl*) { return GetSysColorBrush(COLOR_HIGHLIGHT); }

void TzqBarXPPainter::BarCaptionFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH) {
  // The caption colour follows the activation of the main form, not that of the floating bar
  // itself.
  const bool active = zqBar::IsMainFormActive(ABarControl ? ABarControl->BarManager() : nullptr);
  XpFill(DC, R, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

void TzqBarXPPainter::BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                        bool AHorizontal) {
  XpFillOnBar(ABarControl, DC, R, ABrush);
  // AHorizontal describes the line and not the bar, hence the VERT part for a horizontal line.
  DrawPart(totToolBar, DC, AHorizontal ? TP_SEPARATORVERT : TP_SEPARATOR, TS_NORMAL, R);
}

void TzqBarXPPainter::BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  Integer state = ABarControl->CloseButtonState();
  DrawPart(totWindow, DC, WP_SMALLCLOSEBUTTON,
           state == msPressed    ? CBS_PUSHED
           : state == msSelected ? CBS_HOT
                                 : CBS_NORMAL,
           R);
}

void TzqBarXPPainter::BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R0, HBRUSH) {
  // The gripper lies inside a 2 pixel margin, at the start of the bar and across its full
  // remaining thickness. For a top-docked bar of 0, 0, 300, 26 with a lead of 2 and a gripper of
  // 5, it covers 4..9 by 2..24. Bars that don't allow docking get none.
  TRect R = XpDeflate(R0, 2, 2);
  if (!ABarControl->AllowsDocking()) return;
  const Integer start = BeforeFingersSize(), length = GripperSize(ABarControl);
  if (XpHorizontal(ABarControl))
    DrawPart(totRebar, DC, RP_GRIPPER, 1, TRect{R.Left + start, R.Top, R.Left + start + length, R.Bottom});
  else
    DrawPart(totRebar, DC, RP_GRIPPERVERT, 1, TRect{R.Left, R.Top + start, R.Right, R.Top + start + length});
}

void TzqBarXPPainter::BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                               const TRect& CR, HBRUSH AToolbarBrush) {
  zqBar::SharedFlatPainter()->BarDrawFloatingBarBorder(ABarControl, DC, R, CR, AToolbarBrush);
}

void TzqBarXPPainter::BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                                       const TRect& R) {
  XpFillOnBar(ABarControl, DC, R, ABarControl->GetToolbarBrush());
  const int part = AButton == 0 ? WP_MDIMINBUTTON : AButton == 1 ? WP_MDIRESTOREBUTTON : WP_MDICLOSEBUTTON;
  // AState has its own numbering and must be translated to the theme's: 1 becomes 4, 2 stays 2, 4
  // becomes 3, and any other value, such as 0 or 3, becomes 1.
  const int state = AState == 1 ? 4 : AState == 2 ? 2 : AState == 4 ? 3 : 1;
  DrawPart(totWindow, DC, part, state, R);
}

// ---- buttons and combos ----

void TzqBarXPPainter::DrawButtonControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R) {
  // On toolbars the split part carries its own arrow.
  if (ADrawParams->PaintType == ptMenu) TzqBarPainter::DrawButtonControlArrow(ADrawParams, R);
}

void TzqBarXPPainter::DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R,
                                                       HBRUSH ABrush) {
  // Runs first because it paints the background under the themed part and takes R by reference, so
  // the part is laid over whatever R is afterwards.
  TzqBarPainter::DrawButtonControlArrowBackground(ADrawParams, R, ABrush);
  const bool menu = ADrawParams->PaintType == ptMenu;
  int state = TS_NORMAL;
  // A disabled drop-down looks disabled even on an enabled button. In menus the pressed and down
  // states are ignored, so an arrow there shows only disabled, open, hot or normal.
  if (!ADrawParams->Enabled || !ADrawParams->DropDownEnabled)
    state = TS_DISABLED;
  else if (ADrawParams->DroppedDown || (ADrawParams->IsPressed && !menu))
    state = TS_PRESSED;
  else if (ADrawParams->Downed && !menu)
    state = TS_CHECKED;
  else if (ADrawParams->DrawSelected)
    state = TS_HOT;
  DrawPart(totToolBar, ADrawParams->Canvas->Handle(), menu ? TP_BUTTON : TP_SPLITBUTTONDROPDOWN, state, R);
}

void TzqBarXPPainter::ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& R, bool) {
  HDC dc = ADrawParams->Canvas->Handle();
  const int state = !ADrawParams->Enabled       ? CBXS_DISABLED
                    : ADrawParams->DroppedDown  ? CBXS_PRESSED
                    : ADrawParams->DrawSelected ? CBXS_HOT
                                                : CBXS_NORMAL;
  // A partly transparent button would show old pixels, so the edit's background colour goes under
  // it first. The colour may be a system colour index, which ColorToRGB resolves for
  // CreateSolidBrush. The brush is made for this call and must be deleted here, unlike the shared
  // and system brushes used elsewhere.
  if (PartlyTransparent(totComboBox, CP_DROPDOWNBUTTON, state)) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(EditGetBkColor(ADrawParams)));
    XpFill(dc, R, b);
    DeleteObject(b);
  }
  DrawPart(totComboBox, dc, CP_DROPDOWNBUTTON, state, R);
}

void TzqBarXPPainter::ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  // Passing ptHorz keeps DrawGlyphFrame out of its menu case, so the button gets a frame even when
  // the combo sits in a menu, unless the control has its own BkBrush.
  DrawGlyphFrame(control, ADrawParams->Canvas->Handle(), false, false, ADrawParams->IsPressed, false,
                 ADrawParams->DrawSelected, true, ptHorz, R, true, control->Parent()->CurrentBackgroundBrush());
  DrawEllipsis(ADrawParams, R);
}

void TzqBarXPPainter::ColorComboDrawCustomButtonAdjacentZone(TzqBarColorComboControlDrawParams* ADrawParams,
                                                             const TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  DrawBackgroundFrameRect(control, ADrawParams->Canvas->Handle(), R, control->Parent()->CurrentBackgroundBrush(),
                          false);
}

void TzqBarXPPainter::SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& R,
                                                Integer AButtonIndex) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  DrawBackground(control, dc, R, control->Parent()->CurrentBackgroundBrush(), false);
  // The button state as the look-and-feel names it: default and normal draw alike.
  const Integer state = std::max<Integer>(GetSpinEditButtonState(ADrawParams, AButtonIndex), cxbsNormal);
  DrawPart(totSpin, dc, AButtonIndex == SpinEditUpButtonIndex ? SPNP_UP : SPNP_DOWN, state, R);
}

// ---- edits ----

TColor TzqBarXPPainter::EditGetEnabledBkColor(TzqBarItemControl*) {
  return zqBar::ThemedEditBackColor(Theme(totEdit), ETS_NORMAL);
}
TColor TzqBarXPPainter::EditGetDisabledBkColor(TzqBarItemControl*) {
  TColor c = clWindow;
  return PartColor(totEdit, EP_EDITTEXT, ETS_DISABLED, TMT_FILLCOLOR, c) ? c : clWindow;
}
TColor TzqBarXPPainter::EditGetEnabledTextColor() { return zqBar::ThemedEditTextColor(Theme(totEdit), ETS_NORMAL); }
TColor TzqBarXPPainter::EditGetDisabledTextColor() { return zqBar::ThemedEditTextColor(Theme(totEdit), ETS_DISABLED); }

void TzqBarXPPainter::CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                          const TRect& ARect, TOwnerDrawState AState, bool AInteriorIsDrawing) {
  zqBar::SharedFlatPainter()->CustomComboDrawItem(ABarCustomCombo, ACanvas, AIndex, ARect, AState, AInteriorIsDrawing);
}

// R comes in as the outer rectangle and goes out as the content rectangle, which the caller uses
// for the inside of the edit.
void TzqBarXPPainter::EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& R) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  const int state = ADrawParams->Enabled ? ETS_NORMAL : ETS_DISABLED;
  const TRect outer = R;
  R = ContentRect(totEdit, EP_EDITTEXT, state, outer);
  // The clip region is changed below, so it is saved here and put back by the scope guard however
  // the method ends.
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  // Keeps the content out of the drawing, so that the background or theme part touches only the
  // border ring.
  ExcludeClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
  // In a menu an enabled edit keeps the themed border even when it isn't hot, unless it is
  // transparent. A selected edit has it in every case.
  const bool menu = ADrawParams->PaintType == ptMenu;
  // On toolbars the themed border shows only while hot or disabled.
  if (((ADrawParams->Enabled && !menu) || ADrawParams->IsTransparent) && !ADrawParams->DrawSelected)
    DrawBackground(control, dc, outer, control->Parent()->CurrentBackgroundBrush(), control->NonRecent());
  else
    DrawPart(totEdit, dc, EP_EDITTEXT, state, outer);
}

bool TzqBarXPPainter::EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) {
  return ADrawParams->PaintType == ptMenu && (ADrawParams->DrawSelected || ADrawParams->BarItemControl()->NonRecent());
}

HBRUSH TzqBarXPPainter::EditControlGetRightCaptionIndentBrush(TzqBarItemControl* AEditControl) {
  return AEditControl->GetBackgroundBrush();
}

// ---- menus ----

Integer TzqBarXPPainter::SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) {
  // The extra pixel is part of the area's size; SubMenuControlDrawBorder adds one more for the
  // frame's lower edge.
  return AMenu->DetachCaptionHeight() + 1;
}

TRect TzqBarXPPainter::SubMenuControlBeginGroupRect(TCustomzqBarControl*, TzqBarItemControl*, const TRect& AItemRect) {
  // The separator's space lies directly above the item and outside its rectangle: with a height of
  // 8 and an item top of 50 it spans 42..50.
  return TRect{AItemRect.Left, AItemRect.Top - SubMenuControlBeginGroupSize(), AItemRect.Right, AItemRect.Top};
}

void TzqBarXPPainter::SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl*, TRect& R) { R = XpDeflate(R, 2, 2); }

void TzqBarXPPainter::SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  XpFrame(DC, R, GetSysColorBrush(COLOR_BTNSHADOW));
  if (!AMenu->IsDetachable()) return;
  // With R 0, 0, 100, 200 and a caption height of 7 the area is 1, 1, 99, 10, since 8 + 1 is added
  // to its top. The caption inside it, deflated by 2, is 3, 3, 97, 8.
  TRect area = XpDeflate(R, 1, 1);
  area.Bottom = area.Top + SubMenuControlDetachCaptionAreaSize(AMenu) + 1;
  XpFrame(DC, area, SubMenuControlToolbarItemsBrush(AMenu));
  TRect caption = area;
  SubMenuControlOffsetDetachCaptionRect(AMenu, caption);
  SubMenuControlDrawDetachCaption(AMenu, DC, caption);
}

void TzqBarXPPainter::SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH) {
  XpFrame(DC, R, SubMenuControlToolbarItemsBrush(AMenu));
}

void TzqBarXPPainter::SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                                   TcxCanvas* ACanvas, const TRect& R) {
  // A non-recent item gets the plain menu brush, except where the recent group changes; there, as
  // for recent items, DrawBackground paints the strip for the item.
  const bool plain = AControl && AControl->NonRecent() && !AControl->ChangeRecentGroup();
  HBRUSH brush = AMenu ? AMenu->CurrentBackgroundBrush() : GetSysColorBrush(COLOR_MENU);
  if (plain || !AControl)
    XpFill(ACanvas->Handle(), R, brush);
  else
    DrawBackground(AControl, ACanvas->Handle(), R, brush, false);
  SubMenuControlDrawSeparator(ACanvas, R);
}

void TzqBarXPPainter::SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& R) {
  DrawPart(totToolBar, ACanvas->Handle(), TP_SEPARATORVERT, TS_NORMAL, R);
}

HBRUSH TzqBarXPPainter::SubMenuControlToolbarItemsBrush(TCustomzqBarControl*) { return GetSysColorBrush(COLOR_MENU); }

// ---- panels, date navigator and progress ----

Integer TzqBarXPPainter::SysPanelSize() {
  // SizeBoxSize already adds two pixels to the size box.
  return std::max(zqBar::SmallCloseButtonSize().cy + 4, zqBar::SizeBoxSize().cy + 1);
}

void TzqBarXPPainter::DateNavigatorDrawButton(TObject* AItem, HDC DC, const TRect& R, const String& ACaption,
                                              bool APressed) {
  DateNavigatorDrawNativeButton(AItem, DC, R, ACaption, APressed);
}

TColor TzqBarXPPainter::ProgressControlBarBrushColor() {
  TColor c = clNone;
  // Falls back to the base class colour when the theme gives no fill colour for the chunk.
  return PartColor(totProgress, PP_CHUNK, 0, TMT_FILLCOLOR, c) ? c : TzqBarPainter::ProgressControlBarBrushColor();
}

// Draws the frame and shrinks BarR to its inside, so that what is drawn into BarR afterwards stays
// within the frame. The background goes under the part only when the part is partly transparent.
void TzqBarXPPainter::ProgressControlDrawBackground(TzqBarProgressControlDrawParams* ADrawParams, TRect& BarR) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  const int part = ADrawParams->PaintType == ptVert ? PP_BARVERT : PP_BAR;
  if (PartlyTransparent(totProgress, part, 0))
    DrawBackground(control, dc, BarR, control->Parent()->CurrentBackgroundBrush(), false);
  DrawPart(totProgress, dc, part, 0, BarR);
  BarR = ContentRect(totProgress, part, 0, BarR);
}

void TzqBarXPPainter::ProgressControlDrawChunks(TzqBarProgressControlDrawParams* ADrawParams, const TRect& BarR,
                                                HBRUSH) {
  // Fills all of BarR; the caller must already have cut it to the share of progress to show.
  DrawPart(totProgress, ADrawParams->Canvas->Handle(), ADrawParams->PaintType == ptVert ? PP_CHUNKVERT : PP_CHUNK, 0,
           BarR);
}

// ---- class-level operations ----

void TzqBarXPPainter::StatusBarNativeGripSize(TzqBarManager*, TSize& ASize) {
  // Asks the theme on each call instead of reading the stored metric, so it follows a theme change
  // without a new painter.
  ASize = PartSize(totStatus, SP_GRIPPER, 0, TS_TRUE);
}

void TzqBarXPPainter::StatusBarFillNativeBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                    const TRect& ASourceR, const TRect& AWholeR, HBRUSH, TColor) {
  TBitmap* bitmap = ABarControl->BackgroundTempBitmap();
  // Built once, as for docks, and reused until the control empties the bitmap. Here ASourceR is
  // read directly as a position in the bitmap.
  if (bitmap->Empty()) {
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(AWholeR.Width(), AWholeR.Height());
    DrawPart(totStatus, bitmap->Canvas()->Handle(), 0, 0, TRect{0, 0, AWholeR.Width(), AWholeR.Height()});
  }
  BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), bitmap->Canvas()->Handle(), ASourceR.Left,
         ASourceR.Top, SRCCOPY);
}

void TzqBarXPPainter::DrawNativeSizeGrip(TCustomzqBarControl*, HDC DC, const TRect& R, HBRUSH) {
  DrawPart(totStatus, DC, SP_GRIPPER, 0, R);
}

void TzqBarXPPainter::DateNavigatorDrawNativeButton(TObject*, HDC DC, const TRect& R, const String& AText,
                                                    bool APressed) {
  XpFill(DC, R, GetSysColorBrush(COLOR_WINDOW));
  // A button at rest uses the hot state, so that it has a visible button shape and not the flat
  // look of an idle toolbar button. The text goes on last, over the part.
  DrawPart(totToolBar, DC, TP_BUTTON, APressed ? TS_PRESSED : TS_HOT, R);
  zqBar::SharedFlatPainter()->DrawCenteredButtonText(DC, R, APressed ? 1 : 0, AText, false);
}
