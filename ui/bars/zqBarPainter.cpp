/*
 * Measures and draws toolbars, popup menus and the items in them, and supplies plain system-colour
 * answers for the colours, brushes and sizes involved. A control hands over its draw parameters, a
 * routine here fixes the order of the steps, and nearly every step is another painter method, so a
 * derived painter can replace one step and keep the rest. The painter holds no drawing state:
 * results travel through reference rectangles that shrink as borders are drawn, and through the
 * clip region of the DC. Several routines paint front to back, excluding each finished area from
 * the clip, so their call order cannot be swapped. Brushes that a routine creates are deleted
 * there, while brushes obtained from bars, managers or painter methods are left alone.
 */
#include "ui/bars/zqBarPainter.h"

#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/bars/zqBarXPPainter.h"

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCommon.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

QV_CLASS_IMPL(TzqBarPainter, TcxIUnknownObject)

namespace {
// A missing manager counts as having no themes, so callers can pass a bar's manager untested and
// fall through to the plain system drawing.
bool ThemesAvailable(TzqBarManager* AManager) { return AManager && AManager->ThemeAvailable(); }
}  // namespace

// ---- bars ----

void TzqBarPainter::BarFillBackground(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas) {
  TRect r = ABarControl->ClientRect();
  ABarControl->DrawBackground(ACanvas->Handle(), r, true, clNone, BarToolbarBrush(ABarControl));
}

void TzqBarPainter::BarCalcFloatingCaptionRect(TCustomzqBarControl*, const TRect& AWindowRect, TRect& R) {
  // The bottom set here is replaced on the next line, so the caption height alone decides it. A
  // window of 200 by 100 with borders of 3 and a caption of 18 gives left 3, top 3, right 197,
  // bottom 21.
  R = TRect{AWindowRect.Left + BorderSizeX(), AWindowRect.Top + BorderSizeY(), AWindowRect.Right - BorderSizeX(),
            AWindowRect.Bottom - BorderSizeY()};
  R.Bottom = R.Top + BarCaptionSize();
}

// In white high contrast the menu text is treated as not flat, so GetItemTextColor answers the
// highlight text colour for a selected row instead of the normal button text.
bool TzqBarPainter::IsFlatItemTextForMenu() { return IsFlatItemText() && !zqBar::IsWhiteHighContrast(); }

TColor TzqBarPainter::GetItemTextColor(TzqBarItemControl*, bool ASelected, bool AFlat) {
  return ASelected && !AFlat ? clHighlightText : clBtnText;
}

void TzqBarPainter::GetDisabledTextColors(TzqBarItemControl*, bool ASelected, bool AFlat, TColor& AColor1,
                                          TColor& AColor2) {
  // Two equal colours make DrawItemText paint the text once. Two different ones make it paint an
  // embossed text: the first colour one pixel down and right, the second over it.
  if (ASelected || AFlat) {
    AColor1 = AColor2 = clGrayText;
    return;
  }
  AColor1 = clBtnHighlight;
  AColor2 = clBtnShadow;
}

bool TzqBarPainter::AreDisabledImagesFaded(TCustomzqBarControl* ABarControl) {
  return ABarControl->BarManager() && ABarControl->BarManager()->MakeDisabledImagesFaded();
}

TPoint TzqBarPainter::GetBarHintPosition(TCustomzqBarControl* ABarControl, const TRect& AItemRect,
                                         const TPoint& ACursorPos, Integer AHeight) {
  TPoint p = ACursorPos;
  ABarControl->CalcHintPosition(p, AHeight);
  return p;
}

TColor TzqBarPainter::GetBarCaptionBackgroundColor(TCustomzqBarControl*, bool AMainFormActive) {
  return AMainFormActive ? clActiveCaption : clInactiveCaption;
}

TColor TzqBarPainter::GetBarCaptionTextColor(TCustomzqBarControl*) { return clCaptionText; }

TColor TzqBarPainter::GetMarkArrowColor(TCustomzqBarControl*, Integer) { return clCaptionText; }

void TzqBarPainter::DrawSizeGripGlyph(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) {
  // StatusBarGripSize makes the same double test. Keep the two alike, or a themed grip would be
  // painted into a rectangle measured for the plain one, or the other way round.
  if (IsNativeBackground() && ThemesAvailable(ABarControl->BarManager())) {
    TzqBarXPPainter::DrawNativeSizeGrip(ABarControl, DC, R, ABrush);
    return;
  }
  zqBar::DrawTransparentSizeGrip(DC, R);
}

// Called only for a bar with caption buttons. The caption text then starts 5 pixels from the left
// edge instead of 2.
void TzqBarPainter::BarCalcFloatingCaptionOffset(TCustomzqBarControl*, Integer& X, TRect&) { X += 3; }

Integer TzqBarPainter::GetCustomColorButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) {
  TRect indents = GetCustomColorButtonIndents(APaintType);
  // Rounds the height less 4 down to a multiple of seven, because DrawEllipsis divides its width
  // by seven to get the dot size. With no indents and a height of 20: 16 / 7 * 7 = 14, plus 4
  // makes 18.
  return ((ARect.Height() - 4) / 7) * 7 - indents.Left - indents.Right + 4;
}

Integer TzqBarPainter::SubMenuControlScrollBandHeight(TCustomzqBarControl* AMenu) { return AMenu->TextSize(); }

TcxCustomLookAndFeelPainter* TzqBarPainter::GetLookAndFeelPainter() {
  // Null when there is no painters manager. The system panel and screen tip methods test for that
  // and fall back to a plain frame, a default colour, zero size or no drawing.
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  return manager ? manager->GetPainter(lfsStandard) : nullptr;
}

void TzqBarPainter::SysPanelCalcSize(TRect& AClientRect, TRect& AGripRect, TRect& ACloseButtonRect, TzqCorner& ACorner,
                                     TObject*, bool AAllowResizing) {
  const TRect borders{1, 1, 1, 1};
  // Null stands for two cases, a panel that may not be resized and a missing look-and-feel
  // painter, and both take the plain branch. SysPanelDraw chooses in the same way, so what is
  // drawn matches what was measured.
  TcxCustomLookAndFeelPainter* painter = AAllowResizing ? GetLookAndFeelPainter() : nullptr;
  if (!painter) {
    // Without a panel the client area loses just the one-pixel frame: 0, 0, 100, 50 becomes 1, 1,
    // 99, 49. Grip and close button come back empty, so the caller keeps no rectangle from an
    // earlier layout.
    AClientRect = TRect{AClientRect.Left + borders.Left, AClientRect.Top + borders.Top,
                        AClientRect.Right - borders.Right, AClientRect.Bottom - borders.Bottom};
    AGripRect = TRect{};
    ACloseButtonRect = TRect{};
    return;
  }
  TRect panel;
  const bool top = ACorner == coTopLeft || ACorner == coTopRight;
  // The line between panel and content lies on the side facing the content: below the panel for a
  // top corner, above it for a bottom corner. The client rectangle and the corner are passed on so
  // that the painter can work on them.
  painter->CalculatePopupPanelClientRect(AClientRect, panel, AGripRect, ACloseButtonRect, ACorner, borders,
                                         top ? TRect{0, 0, 0, 1} : TRect{0, 1, 0, 0}, SysPanelSize(), true, true);
}

void TzqBarPainter::SysPanelDraw(HWND AHandle, bool AAllowResizing, bool AMouseAboveCloseButton,
                                 bool ACloseButtonIsTracking, const TRect& ACloseButtonRect, const TRect& AGripRect,
                                 TzqCorner ACorner) {
  TcxCustomLookAndFeelPainter* painter = AAllowResizing ? GetLookAndFeelPainter() : nullptr;
  if (painter) {
    painter->DrawPopupNCPanel(AHandle, AMouseAboveCloseButton, ACloseButtonIsTracking, ACorner, ACloseButtonRect,
                              AGripRect, SysPanelBorderColor());
    return;
  }
  // The window DC covers the whole window with its origin at the window's corner, not at the
  // client area. That is why the screen rectangle is turned into one that starts at 0, 0 before it
  // is framed.
  HDC dc = GetWindowDC(AHandle);
  if (!dc) return;
  auto release = ScopeExit([&] { ReleaseDC(AHandle, dc); });
  RECT w{};
  GetWindowRect(AHandle, &w);
  const TRect frame{0, 0, w.Right - w.Left, w.Bottom - w.Top};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(SysPanelBorderColor()));
  RECT r{frame.Left, frame.Top, frame.Right, frame.Bottom};
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

Integer TzqBarPainter::SysPanelSize() { return zqCommon::GetDropDownGripPanelHeight(); }
TObject* TzqBarPainter::MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHintText, const String& AShortCut,
                                         TzqScreenTip*) {
  // The factory is a replaceable hook: while it is unset there is no hint view and the result is
  // null. The screen tip argument has no part in this answer.
  return zqBar::HintViewInfoFactory
             ? zqBar::HintViewInfoFactory(ABarManager, AHintText, AShortCut, cxControls::ReadCursorPosition())
             : nullptr;
}

// Without a look-and-feel painter a screen tip keeps its own colours (clDefault) and draws nothing.
TColor TzqBarPainter::ScreenTipGetDescriptionTextColor() {
  TcxCustomLookAndFeelPainter* p = GetLookAndFeelPainter();
  return p ? p->ScreenTipGetDescriptionTextColor() : clDefault;
}

Integer TzqBarPainter::ScreenTipGetFooterLineSize() {
  TcxCustomLookAndFeelPainter* p = GetLookAndFeelPainter();
  return p ? p->ScreenTipGetFooterLineSize() : 0;
}

TColor TzqBarPainter::ScreenTipGetTitleTextColor() {
  TcxCustomLookAndFeelPainter* p = GetLookAndFeelPainter();
  return p ? p->ScreenTipGetTitleTextColor() : clDefault;
}

void TzqBarPainter::ScreenTipDrawBackground(TcxCanvas* ACanvas, const TRect& ARect) {
  if (TcxCustomLookAndFeelPainter* p = GetLookAndFeelPainter()) p->ScreenTipDrawBackground(ACanvas, ARect);
}

void TzqBarPainter::ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) {
  if (TcxCustomLookAndFeelPainter* p = GetLookAndFeelPainter()) p->ScreenTipDrawFooterLine(ACanvas, ARect);
}

TRect TzqBarPainter::GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle ADockingStyle, bool AHasSizeGrip,
                                              TCustomzqBarControl* AControl) {
  TRect r{};
  // The result is four margins, not a rectangle in any coordinate system. There are three measured
  // cases: floating, docked with a single border, and status-like. A docked bar that is neither of
  // the last two gets zero margins.
  if (ADockingStyle == dsNone) {
    r = TRect{BorderSizeX(), BorderSizeY(), BorderSizeX(), BorderSizeY()};
    // The caption strip and the space around it belong to a window that shows
    // a caption; a bar without a window yet is measured as a floating toolbar.
    TObject* window = AControl ? AControl : ABar ? ABar->Control() : nullptr;
    auto* toolbar = dynamic_cast<TzqBarControl*>(window);
    // No window at all counts as a captioned toolbar, while a window that exists but is not a
    // toolbar, or is one without a caption, gets the bare borders.
    if (!window || (toolbar && toolbar->HasFloatingCaption())) {
      r.Left += BarHorSize();
      r.Right += BarHorSize();
      r.Top += BarCaptionAreaSize() + BarTopSize();
      r.Bottom += BarBottomSize();
    }
    return r;
  }
  if (ABar->BorderStyle() == bbsSingle) {
    // The border sizes overwrite r, so the fingers have to be added afterwards. With borders of 2
    // and fingers of 7, a bar docked at the top gets a left margin of 9 and a bar docked at the
    // left gets a top margin of 9.
    BarBorderSizes(ABar, ADockingStyle, r);
    Integer fingers = BarFingersSize(ABar);
    if (ADockingStyle == dsTop || ADockingStyle == dsBottom)
      r.Left += fingers;
    else
      r.Top += fingers;
    return r;
  }
  if (ABar->IsStatusBarLike()) {
    TRect o = StatusBarBorderOffsets();
    r = TRect{o.Left, StatusBarTopBorderSize() + o.Top, o.Right, o.Bottom};
    // Reserves the grip's width on the right, so that the items are laid out clear of it.
    if (AHasSizeGrip) r.Right += StatusBarGripSize(ABar->BarManager()).cx;
  }
  return r;
}

Integer TzqBarPainter::GetIconAreaSize(TCustomzqBarControl* ABarControl) {
  TzqBarItemLinks* links = ABarControl->ItemLinks();
  // Large items take 40 pixels scaled by the bar's ratio, for example 50 at 1.25, and others take
  // the text size. The correction that follows can still change either value, so the raw number
  // should not be used for layout.
  Integer size = links && links->ItemOptions()->Size() == misLarge ? Integer(Round(40 * ABarControl->Ratio()))
                                                                   : ABarControl->TextSize();
  CorrectButtonControlDefaultHeight(size);
  return size;
}

Integer TzqBarPainter::GetDefaultTextSize(TCanvas* ACanvas) { return ACanvas->TextHeight(u"Wg") + 6; }

void TzqBarPainter::DrawLowered(HDC DC, TRect& R) {
  // The edge is drawn on a copy, then R shrinks by the one pixel it occupies.
  // DrawButtonLikeControl lays out glyph, caption and arrow in what remains.
  RECT r = R;
  DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

Integer TzqBarPainter::BorderSizeX() { return GetSystemMetrics(SM_CXFRAME); }
Integer TzqBarPainter::BorderSizeY() { return GetSystemMetrics(SM_CYFRAME); }

Integer TzqBarPainter::RealButtonArrowWidth(TzqBarManager* ABarManager) {
  Integer w = ABarManager->ButtonArrowWidth() * (ABarManager->LargeIcons() ? 2 : 1);
  // An even width is raised to the next odd one so that an arrow can have a middle column. A width
  // of 11 stays 11; with large icons it doubles to 22 and becomes 23.
  return w % 2 == 0 ? w + 1 : w;
}

Integer TzqBarPainter::RealLargeButtonArrowWidth(TzqBarManager* ABarManager) {
  return ABarManager->LargeButtonArrowWidth();
}

void TzqBarPainter::DockControlFillBackground(TObject*, HDC DC, const TRect& ADestR, const TRect& ASourceR,
                                              const TRect&, HBRUSH ABrush, TColor AColor) {
  zqBar::FillBackground(DC, ADestR, ASourceR, nullptr, AColor, ABrush);
}

bool TzqBarPainter::BarHasShadow(TCustomzqBarControl* ABarControl) {
  return IsButtonControlArrowFlat() && ABarControl->DockingStyle() == dsNone;
}

bool TzqBarPainter::BarLinkedOwnerHasShadow(TCustomzqBarControl* ABarControl) {
  TCustomzqBarControl* parent = ABarControl->ParentBar();
  // True for a floating bar without a parent bar or with a docked parent. A popup opened from
  // another floating bar gets false even though it may cast a shadow itself.
  return BarHasShadow(ABarControl) && (!parent || parent->DockingStyle() != dsNone);
}

HBRUSH TzqBarPainter::BarControlOwnerBrush(TzqBarManager* ABarManager) { return ABarManager->FlatToolbarsBrush(); }

HBRUSH TzqBarPainter::BarToolbarBrush(TCustomzqBarControl*) { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TzqBarPainter::BarToolbarDownedBrush(TCustomzqBarControl*) { return zqBar::PatternBrush(); }
HBRUSH TzqBarPainter::BarToolbarDownedSelBrush(TCustomzqBarControl*) { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TzqBarPainter::BarToolbarSelBrush(TCustomzqBarControl*) { return GetSysColorBrush(COLOR_HIGHLIGHT); }

void TzqBarPainter::GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom) {
  ATop = 2;
  ABottom = 2;
}

void TzqBarPainter::GetEditTextParams(TRect& AOffsets, Integer& AHeightCorrection) {
  TRect caption = GetCaptionOffsets();
  Integer top = 0, bottom = 0;
  GetEditTextVerticalOffsets(top, bottom);
  AOffsets = TRect{caption.Left, top, caption.Right, bottom};
  // The correction makes up the difference between caption and edit margins, so an edit comes out
  // as tall as a captioned item. Caption margins of 3 + 3 and text margins of 2 + 2 give a
  // correction of 2.
  AHeightCorrection = caption.Top + caption.Bottom - (top + bottom);
}

Integer TzqBarPainter::EditTextSize(TCustomzqBarControl*, Integer cY) {
  // The horizontal border is used whatever the bar's orientation. In the sum below the text
  // offsets cancel against the correction: with caption margins of 3 + 3 the height is cY plus the
  // border plus 6, whatever the edit offsets are.
  TRect border = EditControlBorderOffsets(ptHorz);
  TRect offsets;
  Integer correction = 0;
  GetEditTextParams(offsets, correction);
  return cY + border.Top + border.Bottom + offsets.Top + offsets.Bottom + correction;
}

TRect TzqBarPainter::EditControlGetContentRect(TzqBarPaintType APaintType, const TRect& ARect) {
  TRect o = EditControlBorderOffsets(APaintType);
  return TRect{ARect.Left + o.Left, ARect.Top + o.Top, ARect.Right - o.Right, ARect.Bottom - o.Bottom};
}

void TzqBarPainter::BarBorderSizes(TzqBar*, TzqBarDockingStyle, TRect& R) { R = TRect{2, 2, 2, 2}; }

Integer TzqBarPainter::BarCaptionSize() {
  NONCLIENTMETRICSW m{};
  // The structure size must be set before the call, since the system uses it to recognise the
  // layout. The structure starts zeroed, so a failed call yields a caption height of 0.
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  return m.iSmCaptionHeight;
}

TSize TzqBarPainter::BarCloseButtonSize() { return TSize{BarCaptionSize(), BarCaptionSize()}; }

TSize TzqBarPainter::StatusBarGripSize(TzqBarManager* ABarManager) {
  TSize s{};
  if (IsNativeBackground() && ThemesAvailable(ABarManager)) {
    TzqBarXPPainter::StatusBarNativeGripSize(ABarManager, s);
    return s;
  }
  return TSize{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

TSize TzqBarPainter::GetButtonSize(Integer AIconSize, Integer ATextSize) {
  return TSize{GetButtonWidth(AIconSize, ATextSize), GetButtonHeight(AIconSize, ATextSize)};
}

void TzqBarPainter::DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& ARect) {
  RECT r = ARect;
  FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  r = RECT{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1};
  // This brush is created here and therefore deleted here. The system brush of the outer frame is
  // shared and must not be deleted. The inner ring goes one pixel inside the outer one.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  FrameRect(DC, &r, brush);
  DeleteObject(brush);
}

void TzqBarPainter::SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                                    Integer& AMarkSize) {
  AMenuArrowWidth = SubMenuControlArrowWidth(ATextSize);
  AMarkSize = ACanvas->Canvas()->TextHeight(u"0") + 1;
  Integer n = SubMenuControlMarkArrowSize(AMarkSize);
  // An odd arrow size n replaces the text-based mark size. For n = 5 the mark becomes 14 high, and
  // SubMenuControlDrawMarkContent then leaves (14 - 10) / 2 = 2 pixels above the chevrons. An even
  // n keeps the height of the text plus 1.
  if (n % 2 != 0) AMarkSize = 2 * n + 4;
}

TRect TzqBarPainter::SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) {
  return TRect{AItemRect.Left, AItemRect.Top, AItemRect.Left + AIconAreaSize, AItemRect.Bottom};
}

void TzqBarPainter::SubMenuControlDrawSeparator(TcxCanvas* ACanvas, const TRect& ARect) {
  RECT r = ARect;
  DrawEdge(ACanvas->Canvas()->Handle(), &r, EDGE_ETCHED, BF_TOP);
}

TSize TzqBarPainter::GetSpinEditArrowSize(Integer AHeight) {
  // The width 2n - 1 is what a triangle of n rows needs when it narrows by one pixel on each side
  // per row. A height of 20 gives n = (10 - 2) / 2 = 4, so 7 by 4. Heights from 8 up give at least
  // one row.
  Integer n = ((AHeight / 2) - 2) / 2;
  return TSize{2 * n - 1, n};
}

Integer TzqBarPainter::BarFingersSize(TzqBar* ABar) {
  // The fingers are measured from the live control, so a bar whose window does not exist yet takes
  // the empty size, as does one that cannot be docked.
  return ABar->CanBeDocked() && ABar->Control() ? FingersSize(dynamic_cast<TCustomzqBarControl*>(ABar->Control()))
                                                : EmptyFingersSize();
}

// ---- drawing ----

namespace {

// Negative amounts grow the rectangle; DrawItemTextInSubMenu uses that to take the row's inner
// border back in. Nothing is clamped, so a small rectangle can come out with a negative width or
// height.
TRect Deflated(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY};
}
TRect Shifted(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
// An inverted rectangle counts as empty as well, which covers the results of over-deflating.
bool IsEmptyRect(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

void FillWith(HDC DC, const TRect& R, HBRUSH ABrush) {
  RECT r = R;
  FillRect(DC, &r, ABrush);
}
void FillWithColor(HDC DC, const TRect& R, TColor AColor) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
  FillWith(DC, R, b);
  DeleteObject(b);
}
void FrameWith(HDC DC, const TRect& R, HBRUSH ABrush) {
  RECT r = R;
  FrameRect(DC, &r, ABrush);
}
void LineInColor(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor AColor) {
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(AColor));
  HGDIOBJ old = SelectObject(DC, pen);
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
  // The old pen goes back first because GDI does not delete a pen that is still selected. The end
  // point itself is not painted, so a line from y to y + 6 covers exactly six pixels.
  SelectObject(DC, old);
  DeleteObject(pen);
}
void FillTriangle(HDC DC, const TPoint (&P)[3], TColor AColor) { zqBar::FillPolygonInColors(DC, P, 2, AColor, AColor); }

// The canvas an item control paints on; its font is selected into the DC.
TcxCanvas* CanvasOf(TzqBarItemControl* AItemControl) { return AItemControl ? AItemControl->CurrentCanvas() : nullptr; }

// Null for a missing item as well as for an item without a parent. Callers then use a text size of
// 0, a system brush or a plain fill.
TCustomzqBarControl* BarOf(TzqBarItemControl* AItemControl) { return AItemControl ? AItemControl->Parent() : nullptr; }

TzqBarButtonLikeControlDrawParams* AsButtonLike(TzqBarItemControlDrawParams* P) {
  return dynamic_cast<TzqBarButtonLikeControlDrawParams*>(P);
}

// The character after a single "&", with the widths of the text before it.
Integer AcceleratorIndex(const String& S) {
  // Returns the index of the "&" itself, not of the letter after it. Doubled marks are jumped over
  // as a pair: in "A&&B&C" the result is 4. A mark at the very end has no letter and is not found,
  // which gives -1.
  for (size_t i = 0; i + 1 < S.size(); ++i) {
    if (S[i] != u'&') continue;
    if (S[i + 1] == u'&') {
      ++i;
      continue;
    }
    return Integer(i);
  }
  return -1;
}

String WithoutMarks(const String& S) {
  String r;
  for (size_t i = 0; i < S.size(); ++i) {
    // Skips the mark and keeps the character after it, so "&File" becomes "File" and "R&&D"
    // becomes "R&D". A single mark at the end of the text stays.
    if (S[i] == u'&' && i + 1 < S.size()) ++i;
    r += S[i];
  }
  return r;
}

}  // namespace

void TzqBarPainter::BarFill(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush) {
  DrawBackground(AItemControl, DC, R, ABrush, false);
}

// ---- item text ----

void TzqBarPainter::DrawItemText(TzqBarItemControl* AItemControl, HDC DC, const String& S, const TRect& APaintRect,
                                 Integer AAlignment, bool AEnabled, bool ASelected, bool ARotated, bool AClipped,
                                 bool AFlatText, UINT AFormat) {
  // With an item control its canvas font is selected for both measuring and drawing. Without one,
  // whatever font is in the DC is used. The guard below puts the old font back when the method
  // ends.
  TcxCanvas* canvas = CanvasOf(AItemControl);
  HGDIOBJ oldFont = canvas ? SelectObject(DC, canvas->Font()->Handle()) : nullptr;
  auto restoreFont = ScopeExit([&] {
    if (oldFont) SelectObject(DC, oldFont);
  });
  HRGN savedClip = nullptr;
  // Text may run over its rectangle unless clipping is asked for. Horizontal text then simply
  // loses the no-clip flag. Rotated text needs a real clip region, because the rectangle later
  // handed to DrawText is shifted away from the place where the text appears.
  UINT format = AFormat | DT_NOCLIP;
  if (AClipped) {
    if (ARotated) {
      savedClip = zqBar::SaveClipRegion(DC);
      IntersectClipRect(DC, APaintRect.Left, APaintRect.Top, APaintRect.Right, APaintRect.Bottom);
    } else {
      format &= ~UINT(DT_NOCLIP);
    }
  }
  auto restoreClip = ScopeExit([&] {
    // The test includes the case of a null saved region: a DC that had no clip before must still
    // lose the one set above, or later drawing would stay confined to this item.
    if (savedClip || (AClipped && ARotated)) zqBar::RestoreClipRegion(DC, savedClip);
  });
  TRect R = APaintRect;
  String text = S;
  Integer underlineStart = 0, underlineWidth = 0, underlineX = 0;
  bool underline = false;
  TEXTMETRICW tm{};
  GetTextMetricsW(DC, &tm);
  if (!ARotated) {
    // Alignment is 0 for left, 1 for centre and 2 for right. DrawText honours vertical centring
    // only together with the single-line flag, which has to come in through AFormat.
    format |= (AAlignment == 1 ? DT_CENTER : AAlignment == 2 ? DT_RIGHT : DT_LEFT) | DT_VCENTER;
  } else {
    // Measures the text as it appears, because the "&" marks would add width that is never drawn.
    String shown = WithoutMarks(S);
    SIZE ext{};
    GetTextExtentPoint32W(DC, shown.c_str(), Integer(shown.size()), &ext);
    // The text runs down the bar, so the free space is taken from the height. A height of 60 and a
    // text 40 long leave 20: the start offset is 0, 10 or 20 for the three alignments.
    Integer free = R.Height() - ext.cx;
    Integer start = AAlignment == 0 ? 0 : AAlignment == 1 ? free / 2 : free;
    // Shifts the anchor so that the line sits in the middle of the bar's width. With a width of 22
    // and a text height of 14 it is 18, and the text then fills from 18 back to 4, leaving 4 on
    // both sides. This relies on a font turned to run downwards.
    Integer dx = (R.Width() + ext.cy) / 2;
    Integer accel = AcceleratorIndex(S);
    if (accel >= 0) {
      // The underline of the access key is drawn by hand here, as a vertical line beside the
      // letter, so the prefix handling of DrawText is switched off and the marks are already
      // removed. For "E&xit" the line starts after the width of "E" and is as long as "x" is wide.
      format |= DT_NOPREFIX;
      String before = WithoutMarks(S.substr(0, size_t(accel)));
      SIZE b{}, c{};
      GetTextExtentPoint32W(DC, before.c_str(), Integer(before.size()), &b);
      GetTextExtentPoint32W(DC, &S[size_t(accel) + 1], 1, &c);
      underlineStart = b.cx + start;
      underlineWidth = c.cx;
      underline = true;
      text = shown;
      underlineX = (R.Left + R.Right - ext.cy) / 2 + tm.tmDescent - 2;
    }
    // Moves the rectangle without resizing it. The underline above was computed from the unmoved
    // one and must stay ahead of this line.
    R = TRect{R.Left + dx, R.Top + start, R.Right + dx, R.Bottom + start};
  }
  TColor c1 = clBtnText, c2 = clBtnText;
  // The caller's flag counts only when the painter draws flat item text at all. The item control
  // is asked for colours first so that its own rules apply; the painter's colours serve calls
  // without an item.
  bool flat = IsFlatItemText() && AFlatText;
  if (AItemControl)
    AItemControl->GetTextColors(AEnabled, ASelected, flat, c1, c2);
  else if (!AEnabled)
    GetDisabledTextColors(nullptr, ASelected, flat, c1, c2);
  else
    c1 = c2 = GetEnabledTextColor(nullptr, ASelected, flat);
  SetBkMode(DC, TRANSPARENT);
  auto drawOnce = [&](TColor AColor, Integer AShift) {
    // Text and hand-drawn underline share colour and shift, so both passes of an embossed text
    // carry their own underline. The rectangle is built anew for each pass from the same R.
    SetTextColor(DC, ColorToRGB(AColor));
    RECT r = Shifted(R, AShift, AShift);
    DrawTextW(DC, text.c_str(), Integer(text.size()), &r, format);
    if (underline) {
      Integer x = underlineX + AShift, y = APaintRect.Top + underlineStart + AShift;
      LineInColor(DC, x, y, x, y + underlineWidth, AColor);
    }
  };
  if (c1 != c2) {
    // The first colour is the emboss highlight: it lies one pixel down-right,
    // under the text drawn in the second.
    drawOnce(c1, 1);
    drawOnce(c2, 0);
  } else {
    drawOnce(c1, 0);
  }
}

void TzqBarPainter::DrawItemMultilineText(TzqBarItemControlDrawParams* ADrawParams, const String& AText,
                                          const TRect& ATextRect, Integer AAlignment, Integer AMaxLineCount) {
  TcxCanvas* canvas = ADrawParams->Canvas;
  if (!canvas) return;
  TStringList lines;
  // Wraps with the item's canvas and the given rectangle. Without a canvas nothing can be
  // measured, which is why the method has already returned in that case.
  cxGraphics::WrapTextToLines(AText, canvas, ATextRect, &lines);
  std::vector<String> shown;
  for (Integer i = 0; i < lines.Count(); ++i) shown.push_back(lines.Strings(i));
  if (Integer(shown.size()) > AMaxLineCount && AMaxLineCount >= 2) {
    // The rest of the text, however long, goes on the last line.
    size_t first = shown[0].size();
    String rest = AText.substr(std::min(first, AText.size()));
    size_t b = rest.find_first_not_of(u" \t\r\n");
    size_t e = rest.find_last_not_of(u" \t\r\n");
    // A remainder made up of nothing but blanks has no first character to trim from and becomes an
    // empty string.
    rest = b == String::npos ? String() : rest.substr(b, e - b + 1);
    shown.resize(size_t(AMaxLineCount));
    shown[size_t(AMaxLineCount) - 1] = rest;
  }
  Integer h = canvas->Canvas()->TextHeight(u"Wg");
  TRect r{ATextRect.Left, ATextRect.Top, ATextRect.Right, ATextRect.Top + h};
  HDC dc = canvas->Handle();
  for (const String& line : shown) {
    DrawItemText(ADrawParams->BarItemControl(), dc, line, r, AAlignment, ADrawParams->Enabled,
                 ADrawParams->DrawSelected, false, true, IsFlatItemTextForMenu(), DT_END_ELLIPSIS | DT_SINGLELINE);
    r = Shifted(r, 0, h);
  }
}

void TzqBarPainter::DrawItemTextInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R0) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = BarOf(control);
  TcxCanvas* canvas = ADrawParams->Canvas;
  HDC dc = canvas->Handle();
  // The negative inset gives back the row's inner border above and below, so the text is centred
  // over the full row height.
  TRect R = Deflated(R0, 0, -SubMenuControlInternalBorderSize());
  Integer parentText = bar ? bar->TextSize() : 0;
  bool descriptions = control && control->ShowsDescriptions();
  std::unique_ptr<TFont> savedFont;
  if (descriptions) {
    // The font object belongs to the canvas and is changed in place to bold below. The copy lets
    // the guard undo that, so the next item does not inherit the bold style.
    savedFont = std::make_unique<TFont>();
    savedFont->Assign(canvas->Font());
    if (!ADrawParams->Description.empty()) {
      Integer h = canvas->Canvas()->TextHeight(u"Wg");
      // Splits the height left over from three text lines into quarters. In a row 60 high with
      // lines of 14, (60 - 42) / 4 = 4, so the description starts 8 + 28 = 36 pixels above the
      // bottom and the caption keeps the upper 24.
      TRect d{R.Left, R.Bottom - 2 * ((R.Height() - 3 * h) / 4) - 2 * h, R.Right - parentText, R.Bottom};
      // The description has to be drawn before the font turns bold, as the caption alone is meant
      // to be bold. R is then cut to the part above it.
      DrawItemMultilineText(ADrawParams, ADrawParams->Description, d, 0, 2);
      R.Bottom = d.Top;
    }
    TFontStyles style = canvas->Font()->Style();
    style.Include(fsBold);
    canvas->Font()->SetStyle(style);
  }
  auto restore = ScopeExit([&] {
    if (savedFont) canvas->Font()->Assign(savedFont.get());
  });
  DrawItemText(control, dc, ADrawParams->Caption, R, 0, ADrawParams->Enabled, ADrawParams->DrawSelected, false, false,
               IsFlatItemTextForMenu(), DT_SINGLELINE);
  if (control && control->ShowsShortCuts() && !ADrawParams->ShortCut.empty()) {
    TRect s = R;
    // Leaves one text-size column plus 5 pixels free at the right end of the row before the
    // shortcut is right-aligned.
    s.Right -= parentText + 5;
    DrawItemText(control, dc, ADrawParams->ShortCut, s, 2, ADrawParams->Enabled, ADrawParams->DrawSelected, false,
                 false, IsFlatItemTextForMenu(), DT_SINGLELINE);
  }
}

void TzqBarPainter::DrawGlyphAndTextInSubMenu(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R) {
  // Background first, then glyph, then text, as each later step paints over the earlier ones.
  DrawItemBackgroundInSubMenu(ADrawParams, R);
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = BarOf(control);
  TRect icon = SubMenuControlGetItemIconRect(R, bar ? bar->IconAreaSize() : 0);
  // An empty glyph is still passed to DrawGlyph, because the check sign and the frame of a checked
  // item are drawn on that path.
  bool empty = !ADrawParams->ViewStructure.Contains(cpIcon) || !control->HasGlyph(ADrawParams->ViewSize());
  DrawGlyph(control, ADrawParams->Canvas->Handle(), icon, TRect{}, ptMenu, empty, ADrawParams->DrawSelected,
            ADrawParams->Downed, ADrawParams->DrawDowned, ADrawParams->DroppedDown, false, false,
            ADrawParams->GrayScale, false);
  DrawItemTextInSubMenu(ADrawParams, SubMenuControlGetItemTextRect(ADrawParams, R));
}

void TzqBarPainter::DrawButtonLikeControlText(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R,
                                              Integer AAlignment, UINT AFormat) {
  DrawItemText(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), ADrawParams->Caption, R, AAlignment,
               ADrawParams->Enabled, ADrawParams->IsTextSelected, ADrawParams->PaintType == ptVert, true,
               ADrawParams->IsFlatText, AFormat);
}

TRect TzqBarPainter::CalcCaptionTextRect(TzqBarItemControlDrawParams* ADrawParams) {
  if (!ADrawParams->Canvas) return TRect{};
  HDC dc = ADrawParams->Canvas->Canvas()->Handle();
  // The item's font has to be in the DC before measuring, and the calculate flag makes DrawText
  // measure without painting. Prefix marks are handled as in real drawing, so an "&" adds no
  // width. Without a canvas the result is empty.
  HGDIOBJ old = SelectObject(dc, ADrawParams->Canvas->Font()->Handle());
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, ADrawParams->Caption.c_str(), Integer(ADrawParams->Caption.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dc, old);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

void TzqBarPainter::DrawCenteredButtonText(HDC DC, const TRect& R, Integer AShift, const String& AText, bool AOpaque) {
  RECT r = Shifted(R, AShift, AShift);
  SetBkMode(DC, AOpaque ? OPAQUE : TRANSPARENT);
  SetBkColor(DC, GetSysColor(COLOR_BTNFACE));
  SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  DrawTextW(DC, AText.c_str(), Integer(AText.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- glyphs ----

TRect TzqBarPainter::GetSmallImageBounds(TzqBarItemControl* AItemControl, const TSize& AImageSize,
                                         const TRect& ADrawRect, TzqBarPaintType APaintType, bool ADowned,
                                         bool ADrawDowned, bool ACenter) {
  TSize size = AImageSize;
  TSize ref{ADrawRect.Width(), ADrawRect.Height()};
  TzqBarItemControlDrawParams* params = AItemControl->DrawParams();
  // On a bar the picture is centred in a default button's place at the start of the item, not over
  // the whole item. With an item 100 wide, a default button of 23 and a picture of 16, x is (23 -
  // 16) / 2 = 3.
  if (!ACenter) {
    if (APaintType == ptHorz) ref.cx = params->DefaultButtonSize.cx;
    if (APaintType == ptVert) ref.cy = params->DefaultButtonSize.cy;
  }
  TzqBarManager* m = AItemControl->GetBarManager();
  TCustomzqBarControl* bar = BarOf(AItemControl);
  if (APaintType == ptMenu && m && m->StretchGlyphs() && bar) {
    TSize scaled{Integer(Round(size.cx * bar->Ratio())), Integer(Round(size.cy * bar->Ratio()))};
    bool grew = scaled.cx > size.cx || scaled.cy > size.cy;
    size = scaled;
    // When stretching made the picture larger and the space left is odd both ways, it gives up one
    // pixel in each direction to be exactly centred. In a place of 23 by 23, a scaled size of 20
    // leaves 3, so 19 is used with 2 pixels all round.
    if (grew && (ref.cx - size.cx) % 2 != 0 && (ref.cy - size.cy) % 2 != 0) {
      --size.cx;
      --size.cy;
    }
  } else if (APaintType != ptMenu && AItemControl->UsesLargeIcons() && m) {
    // The large image list decides the size when there is one. Otherwise a usable large glyph
    // keeps the size passed in, and a small picture standing in for it is doubled, 16 becoming 32.
    if (m->LargeImages())
      size = TSize{m->LargeImages()->Width(), m->LargeImages()->Height()};
    else if (!(m->UseLargeImagesForLargeIcons() && AItemControl->GetLargeGlyph() &&
               !AItemControl->GetLargeGlyph()->Empty()))
      size = TSize{size.cx * 2, size.cy * 2};
  }
  Integer x = ADrawRect.Left + (ref.cx - size.cx) / 2, y = ADrawRect.Top + (ref.cy - size.cy) / 2;
  TRect r{x, y, x + size.cx, y + size.cy};
  // The two shifts add up: an item that is both down and drawn down moves by the sum of its two
  // offsets. They are asked from methods, so a painter can answer 0 and keep the picture still.
  if (ADowned) r = Shifted(r, GlyphDownShift(AItemControl), GlyphDownShift(AItemControl));
  if (ADrawDowned) {
    Integer shift = GlyphDrawDownedShift(AItemControl, ADowned);
    r = Shifted(r, shift, shift);
  }
  return r;
}

TRect TzqBarPainter::GetLargeImageBounds(TzqBarItemControl* AItemControl, const TSize& AImageSize,
                                         const TRect& ADrawRect, TzqBarPaintType APaintType,
                                         TzqBarItemControlViewStructure AViewStructure,
                                         TzqBarGlyphLayout AGlyphLayout) {
  // Starts centred on both axes, and the layout below replaces just one coordinate. An item
  // without text, or in a menu, keeps the centred position.
  Integer x = (ADrawRect.Left + ADrawRect.Right - AImageSize.cx) / 2;
  Integer y = (ADrawRect.Top + ADrawRect.Bottom - AImageSize.cy) / 2;
  if (AViewStructure.Contains(cpText) && APaintType != ptMenu) {
    // In a vertical bar the layout is turned a quarter clockwise: left becomes the upper end and
    // top becomes the right side. The gap is 4 pixels for left and right layouts and 2 for top and
    // bottom.
    bool vertical = APaintType == ptVert;
    switch (AGlyphLayout) {
      case glLeft:
        if (vertical)
          y = ADrawRect.Top + 4;
        else
          x = ADrawRect.Left + 4;
        break;
      case glRight:
        if (vertical)
          y = ADrawRect.Bottom - 4 - AImageSize.cy;
        else
          x = ADrawRect.Right - 4 - AImageSize.cx;
        break;
      case glTop:
        if (vertical)
          x = ADrawRect.Right - 2 - AImageSize.cx;
        else
          y = ADrawRect.Top + 2;
        break;
      case glBottom:
        if (vertical)
          x = ADrawRect.Left + 2;
        else
          y = ADrawRect.Bottom - 2 - AImageSize.cy;
        break;
    }
  }
  return TRect{x, y, x + AImageSize.cx, y + AImageSize.cy};
}

TRect TzqBarPainter::GetImageParams(TzqBarItemControl* AItemControl, const TRect& ADrawRect, TzqBarPaintType APaintType,
                                    TzqBarItemControlViewStructure AViewStructure, TzqBarItemControlViewSize AViewSize,
                                    bool ADowned, bool ADrawDowned, bool ACenter, Integer& AImageIndex,
                                    TCustomImageList*& AImages, TBitmap*& AGlyph) {
  TSize size = AItemControl->GetGlyphSize(AViewSize);
  // When no picture is found the outputs are reset, but the bounds are still worked out from the
  // glyph size. The place stays reserved, so captions line up with those of items that have a
  // picture.
  if (!AItemControl->GetImageInfo(AViewSize, false, AImageIndex, AImages, AGlyph)) {
    AGlyph = nullptr;
    AImageIndex = -1;
  }
  if (AViewSize == cvsLarge && APaintType != ptMenu)
    return GetLargeImageBounds(AItemControl, size, ADrawRect, APaintType, AViewStructure, AItemControl->GlyphLayout());
  return GetSmallImageBounds(AItemControl, size, ADrawRect, APaintType, ADowned, ADrawDowned, ACenter);
}

void TzqBarPainter::DrawGlyph(TzqBarItemControl* AItemControl, HDC DC, const TRect& ADrawRect, const TRect& AFullBounds,
                              TzqBarPaintType APaintType, bool AGlyphEmpty, bool ASelected, bool ADowned,
                              bool ADrawDowned, bool ADroppedDown, bool ACenter, bool AForceUseBkBrush, bool AGrayScale,
                              bool AIsSplit) {
  TRect bounds;
  TzqBarItemControlDrawParams* p = AItemControl->DrawParams();
  // Takes the view structure and size from the item's own draw parameters and drops the computed
  // image bounds. Use the longer overload when the caption has to be placed beside the picture.
  DrawGlyph(AItemControl, DC, ADrawRect, AFullBounds, bounds, APaintType, p->ViewStructure, p->ViewSize(), AGlyphEmpty,
            ASelected, ADowned, ADrawDowned, ADroppedDown, ACenter, AForceUseBkBrush, AGrayScale, AIsSplit);
}

void TzqBarPainter::DrawGlyph(TzqBarItemControl* AItemControl, HDC DC, const TRect& ADrawRect, const TRect& AFullBounds,
                              TRect& AImageBounds, TzqBarPaintType APaintType,
                              TzqBarItemControlViewStructure AViewStructure, TzqBarItemControlViewSize AViewSize,
                              bool AGlyphEmpty, bool ASelected, bool ADowned, bool ADrawDowned, bool ADroppedDown,
                              bool ACenter, bool AForceUseBkBrush, bool AGrayScale, bool AIsSplit) {
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* glyph = nullptr;
  AImageBounds = GetImageParams(AItemControl, ADrawRect, APaintType, AViewStructure, AViewSize, ADowned, ADrawDowned,
                                ACenter, index, images, glyph);
  // A side effect to keep: the item's view info remembers where the picture was placed in this
  // painting.
  AItemControl->ViewInfo()->SetImageBounds(AImageBounds);
  // An empty full rectangle means that the background covers the glyph area alone.
  TRect R = IsEmptyRect(AFullBounds) ? ADrawRect : AFullBounds;
  DrawGlyphAndBkgnd(AItemControl, DC, R, AImageBounds, APaintType, AGlyphEmpty, ASelected, ADowned, ADrawDowned,
                    ADroppedDown, AForceUseBkBrush, AGrayScale, AIsSplit);
}

void TzqBarPainter::DrawGlyphAndBkgnd(TzqBarItemControl* AItemControl, HDC DC, const TRect& R,
                                      const TRect& AImageBounds, TzqBarPaintType APaintType, bool AGlyphEmpty,
                                      bool ASelected, bool ADowned, bool ADrawDowned, bool ADroppedDown,
                                      bool AForceUseBkBrush, bool AGrayScale, bool AIsSplit) {
  // The brush is chosen once, from the state flags, and then serves the frame, the background and
  // the glyph, so the three cannot disagree on the face.
  HBRUSH brush = GlyphBkgndBrush(AItemControl, APaintType, AGlyphEmpty, ASelected, ADowned, ADrawDowned, ADroppedDown,
                                 AForceUseBkBrush, AGrayScale);
  TzqBarManager* m = AItemControl->GetBarManager();
  TSize glyph{AImageBounds.Width(), AImageBounds.Height()};
  if (AGlyphEmpty) {
    Integer size = m ? m->ImageOptions()->GlyphSize() : 16;
    // With no picture the frame test still needs a size: the manager's glyph size, or 16 without a
    // manager.
    glyph = TSize{size, size};
  }
  // A border needs one free pixel on every side, so a 16-pixel glyph asks for at least 18 by 18.
  // In a tighter place the frame step is told to leave the border out, and the background takes
  // the whole rectangle.
  bool frameFits = R.Width() >= glyph.cx + 2 && R.Height() >= glyph.cy + 2;
  bool pressed = AItemControl->Pressed();
  auto frame = [&] {
    DrawGlyphFrame(AItemControl, DC, AIsSplit, ADroppedDown, pressed, ADowned, ASelected, AGlyphEmpty, APaintType, R,
                   frameFits, brush);
  };
  // The frame runs exactly once, either here or at the end. With a native background it brings the
  // face along and would hide a glyph drawn earlier; otherwise it goes on last, around the
  // finished glyph.
  if (IsNativeBackground()) frame();
  // A glyph drawn over the brush fills its full rectangle itself.
  TRect back = frameFits ? Deflated(R, 1, 1) : R;
  if (!IsNativeBackground() && (AGlyphEmpty || IsGlyphImageTransparent(AItemControl)))
    DrawBackground(AItemControl, DC, back, brush,
                   IsGlyphImageBackgroundOpaque(AItemControl, ADowned, ADrawDowned, ASelected, AGlyphEmpty));
  if (AGlyphEmpty) {
    DrawGlyphCornerCheck(AItemControl, DC, AImageBounds, APaintType, ADowned);
  } else {
    Integer index = -1;
    TCustomImageList* images = nullptr;
    TBitmap* bitmap = nullptr;
    TzqBarItemControlViewSize size = AItemControl->DrawParams()->ViewSize();
    if (!AItemControl->GetImageInfo(size, ASelected, index, images, bitmap)) bitmap = nullptr;
    zqBar::TzqGlyphDrawFlags flags;
    flags.DrawnAsEnabled = AItemControl->DrawsImageAsIs();
    // Fading, greying and the pressed look are handed over as flags, so the glyph routine alone
    // decides how they combine for a disabled or checked item.
    flags.Faded = AreDisabledImagesFaded(BarOf(AItemControl));
    flags.GrayScale = AGrayScale;
    flags.FlatGlyph = IsFlatGlyphImage();
    flags.Selected = ASelected;
    flags.Pressed = ADowned;
    flags.GlyphShadow = IsGlyphImageHasShadow();
    flags.DrawnPressed = ADrawDowned;
    // The brush object adopts a copy: the painter's brushes belong to their owners.
    TBrush background;
    LOGBRUSH lb{};
    // Reads the description of the brush and builds a new one from it. If there is no brush, or it
    // cannot be read, the background object simply keeps its default.
    if (brush && GetObjectW(brush, sizeof lb, &lb)) background.SetHandle(CreateBrushIndirect(&lb));
    bool transparent = IsGlyphImageTransparent(AItemControl);
    // A null background means that whatever has been painted so far shows through the picture's
    // transparent parts.
    zqBar::DrawItemGlyph(AItemControl, DC, transparent ? nullptr : &background,
                         m && m->ImageOptions()->UseLeftBottomPixelAsTransparent(),
                         m && m->ImageOptions()->SmoothGlyphs(), flags, m ? m->ImageListBkColor() : clNone, index,
                         images, bitmap, AImageBounds, back);
  }
  if (!IsNativeBackground()) frame();
}

void TzqBarPainter::DrawGlyphCornerCheck(TzqBarItemControl* AItemControl, HDC DC, const TRect& R,
                                         TzqBarPaintType APaintType, bool ADowned) {
  // Only a checked item in a menu gets the sign. Elsewhere, and for an unchecked item, the empty
  // glyph place stays as the background left it.
  if (!ADowned || APaintType != ptMenu) return;
  TCustomzqBarControl* bar = BarOf(AItemControl);
  Integer scale = bar && bar->Font()->Size() >= 16 ? 2 : 1;
  // The sign measures 9 by 7, doubled to 18 by 14 from a font size of 16 up. Centred in a 16 by 16
  // place it starts at 3, 4.
  Integer w = 9 * scale, h = 7 * scale;
  DrawCheckSign(AItemControl, DC, (R.Left + R.Right - w) / 2, (R.Top + R.Bottom - h) / 2, scale);
}

HBRUSH TzqBarPainter::GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType, bool, bool, bool, bool, bool,
                                      bool, bool) {
  return AItemControl->GetBackgroundBrush();
}

bool TzqBarPainter::IsGlyphImageBackgroundOpaque(TzqBarItemControl* AItemControl, bool ADown, bool ADrawDowned,
                                                 bool ASelected, bool AGlyphEmpty) {
  // An empty glyph is filled plainly when its state gives it a face; in the normal state the bar's
  // own background shows through. With a picture, state does not count, only a non-recent row or
  // an item brush does.
  if (AGlyphEmpty) return ADown || ADrawDowned || ASelected || AItemControl->NonRecent();
  return AItemControl->NonRecent() || AItemControl->BkBrush() != nullptr;
}

bool TzqBarPainter::IsGlyphImageTransparent(TzqBarItemControl* AItemControl) {
  // A native background wins over everything. After that, a non-recent row is never transparent,
  // even on a bar with a picture, because its own shade has to cover that picture.
  if (IsNativeBackground()) return true;
  if (AItemControl->NonRecent()) return false;
  TCustomzqBarControl* bar = BarOf(AItemControl);
  if (!bar) return false;
  // The bar's picture may be its own, its dock's or the manager's.
  TBitmap* background = bar->GetBackgroundBitmap();
  return (background && !background->Empty()) || bar->HasBackgroundImage();
}

Integer TzqBarPainter::TextAreaOffset(TzqBarItemControl* AItemControl) {
  TCustomzqBarControl* bar = BarOf(AItemControl);
  return bar && bar->Kind() == bkSubMenu ? bar->TextSize() + 1 : 0;
}

// ---- backgrounds ----

void TzqBarPainter::DrawBackground(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                   bool AOpaque) {
  // The one entry for item backgrounds. Opaque, or without a bar, means a plain fill with the
  // brush. Otherwise the bar paints, as it knows its picture and how R lies within it.
  if (IsEmptyRect(R)) return;
  TCustomzqBarControl* bar = BarOf(AItemControl);
  if (AOpaque || !bar) {
    FillWith(DC, R, ABrush);
    return;
  }
  bar->DrawBackground(DC, R, true, clNone, ABrush);
}

void TzqBarPainter::DrawBackgroundFrameRect(TzqBarItemControl* AItemControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                            bool AOpaque) {
  if (AOpaque) {
    FrameWith(DC, R, ABrush);
    return;
  }
  HRGN saved = zqBar::SaveClipRegion(DC);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(DC, saved); });
  // Cuts the inside out of the clip and then paints the whole rectangle as background, which
  // leaves a one-pixel ring. A picture behind the bar thus continues through the frame. The clip
  // is put back when the method ends.
  ExcludeClipRect(DC, R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  DrawBackground(AItemControl, DC, R, ABrush, false);
}

void TzqBarPainter::DrawDisabledShadowRect(TzqBarItemControl*, HDC DC, const TRect& R) {
  FillWith(DC, R, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TzqBarPainter::DrawItemBackground(TzqBarItemControl* AItemControl, TcxCanvas* ACanvas, const TRect& ASourceRect,
                                       HBRUSH ABrush) {
  if (TCustomzqBarControl* bar = BarOf(AItemControl))
    bar->DrawBackground(ACanvas->Handle(), ASourceRect, true, clNone, ABrush);
}

// ---- button-like controls ----

void TzqBarPainter::OffsetCaptionBounds(bool ADowned, bool ADrawDowned, TRect& R) {
  if (IsFlatItemText()) return;
  // A pressed face moves its content by one pixel. Both flags together move it by two, unless the
  // painter has flat arrows. Flat text never moves.
  if (ADowned || ADrawDowned) R = Shifted(R, 1, 1);
  if (ADowned && ADrawDowned && !IsButtonControlArrowFlat()) R = Shifted(R, 1, 1);
}

void TzqBarPainter::OffsetEllipsisBounds(bool APressed, TRect& R) {
  if (APressed && !IsFlatItemText()) R = Shifted(R, 1, 1);
}

void TzqBarPainter::CalcButtonCaptionRect(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R, const TRect& I,
                                          Integer& AAlignment) {
  bool vertical = ADrawParams->PaintType == ptVert;
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  // A large item places the caption next to the actual image bounds, so the glyph has to be laid
  // out first. There is a gap of 3 pixels beside the image and none above or below it, and in a
  // vertical bar the sides are turned by a quarter.
  if (ADrawParams->ViewSize() == cvsLarge) {
    switch (control->GlyphLayout()) {
      case glLeft:
        AAlignment = 0;
        if (vertical)
          R.Top = I.Bottom + 3;
        else
          R.Left = I.Right + 3;
        break;
      case glRight:
        AAlignment = 2;
        if (vertical)
          R.Bottom = I.Top - 3;
        else
          R.Right = I.Left - 3;
        break;
      case glTop:
        AAlignment = 1;
        if (vertical)
          R.Right = I.Left;
        else
          R.Top = I.Bottom;
        break;
      case glBottom:
        AAlignment = 1;
        if (vertical)
          R.Left = I.Right;
        else
          R.Bottom = I.Top;
        break;
    }
    return;
  }
  AAlignment = 0;
  // A small item leaves a whole default button's place for the icon, whatever the picture's real
  // size, so captions start at the same distance. Without an icon the item's own text indent
  // applies.
  Integer indent = ADrawParams->ViewStructure.Contains(cpIcon)
                       ? (vertical ? ADrawParams->DefaultButtonSize.cy : ADrawParams->DefaultButtonSize.cx)
                       : control->GetTextIndent();
  if (vertical)
    R.Top += indent;
  else
    R.Left += indent;
  // Items drawn as main menu entries keep their caption still when pressed.
  if (!DrawsAsMainMenuItem(control)) OffsetCaptionBounds(ADrawParams->Downed, ADrawParams->DrawDowned, R);
}

void TzqBarPainter::DrawButtonLikeControlCaption(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect,
                                                 const TRect& AImageBounds) {
  if (!ADrawParams->ViewStructure.Contains(cpText)) return;
  TRect r = ARect;
  Integer alignment = 0;
  CalcButtonCaptionRect(ADrawParams, r, AImageBounds, alignment);
  // A caption wider than a fixed-size button ends in an ellipsis rather than
  // being cut off in the middle of a letter.
  DrawButtonLikeControlText(ADrawParams, r, alignment, DT_SINGLELINE | DT_END_ELLIPSIS);
}

void TzqBarPainter::DrawButtonLikeControl(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  TRect R = ARect;
  HDC dc = ADrawParams->Canvas->Handle();
  // The lowered edge shrinks R, and everything after it, the arrow included, works with the
  // smaller rectangle.
  if (ADrawParams->IsLowered) DrawLowered(dc, R);
  if (ADrawParams->PaintType == ptMenu) {
    DrawGlyphAndTextInSubMenu(ADrawParams, R);
  } else {
    TRect content{R.Left + ADrawParams->ContentOffset.Left, R.Top + ADrawParams->ContentOffset.Top,
                  R.Right - ADrawParams->ContentOffset.Right, R.Bottom - ADrawParams->ContentOffset.Bottom};
    const bool split = ADrawParams->SplitDropDown && ADrawParams->IsDropDown;
    // Takes the arrow's column off the right end, in vertical bars too, since
    // DrawSplitControlArrow puts it there.
    if (split) content.Right -= ADrawParams->ArrowSize.cx;
    TRect full = R;
    if (ADrawParams->ViewSize() == cvsLarge) {
      // full has to be taken before content is deflated: it is the area of the face, while
      // content, one pixel in and shifted when pressed, is where picture and caption go.
      full = content;
      content = Deflated(content, 1, 1);
      OffsetCaptionBounds(ADrawParams->Downed, ADrawParams->DrawDowned, content);
    }
    // A flat dropped-down item paints its face over the whole rectangle, including the arrow part.
    // A large one paints the area without the arrow. The empty rectangle leaves the face to the
    // glyph's own place.
    TRect background = ADrawParams->DroppedDownFlat ? R : ADrawParams->ViewSize() == cvsLarge ? full : TRect{};
    TRect image;
    // image comes back from this call and the caption is laid out beside it, so the two calls
    // cannot trade places.
    DrawGlyph(ADrawParams->BarItemControl(), dc, content, background, image, ADrawParams->PaintType,
              ADrawParams->ViewStructure, ADrawParams->ViewSize(), !ADrawParams->ViewStructure.Contains(cpIcon),
              ADrawParams->DrawSelected, ADrawParams->Downed, ADrawParams->DrawDowned, ADrawParams->DroppedDown, false,
              false, ADrawParams->GrayScale, split);
    DrawButtonLikeControlCaption(ADrawParams, content, image);
  }
  // The arrow goes last, over the finished face. In a split item it has a part of its own;
  // otherwise it shares the face with the caption.
  if (ADrawParams->IsDropDown && !ADrawParams->IsMenuItem) {
    if (ADrawParams->SplitDropDown)
      DrawSplitControlArrow(ADrawParams, R);
    else
      DrawAssociateControlArrow(ADrawParams, R);
  }
}

TColor TzqBarPainter::GetDropDownArrowColor(TzqBarItemControlDrawParams* ADrawParams) {
  // The default colour leaves the choice to the arrow routine. Otherwise the second text colour is
  // used, which is the main one; the first is just the emboss highlight of disabled text.
  if (!UsesTextColorForArrows()) return clDefault;
  TColor c1 = clBtnText, c2 = clBtnText;
  if (TzqBarItemControl* control = ADrawParams->BarItemControl())
    control->GetTextColors(ADrawParams->Enabled, ADrawParams->DrawSelected, IsFlatItemText(), c1, c2);
  return c2;
}

void TzqBarPainter::DrawDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, bool AEnabled,
                                      bool ASelected, bool AFlat, TColor AColor) {
  zqBar::PaintItemArrow(DC, R, ADirection, AColor, AFlat, ASelected, AEnabled);
}

void TzqBarPainter::DrawLargeDropDownArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, Integer ASize,
                                           bool ASelected, bool AEnabled, bool AFlat, TColor AColor) {
  zqBar::PaintSizedItemArrow(DC, R, ADirection, AColor, AFlat, ASelected, AEnabled, ASize);
}

void TzqBarPainter::DrawButtonControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R1) {
  TRect r = R1;
  bool menu = ADrawParams->PaintType == ptMenu;
  // A raised-style arrow follows its face when dropped down, but on a bar a column narrower than
  // 10 pixels keeps it in place.
  if (!IsButtonControlArrowFlat() && ADrawParams->DroppedDown && (r.Width() >= 10 || menu)) r = Shifted(r, 1, 1);
  HDC dc = ADrawParams->Canvas->Handle();
  bool enabled = ADrawParams->Enabled && ADrawParams->DropDownEnabled;
  TColor color = GetDropDownArrowColor(ADrawParams);
  bool selected = IsButtonControlArrowDrawSelected(ADrawParams);
  if (menu)
    DrawLargeDropDownArrow(dc, r, adRight, ADrawParams->ArrowSize.cy, selected, enabled, IsButtonControlArrowFlat(),
                           color);
  else
    DrawDropDownArrow(dc, r, adDown, enabled, selected, IsButtonControlArrowFlat(), color);
}

void TzqBarPainter::DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R1,
                                                     HBRUSH ABrush) {
  if (IsFlatItemText() && ADrawParams->PaintType != ptMenu) {
    // With flat text the fill takes in one more column on the left, beside the body. In the
    // dropped-down state the method stops there and leaves what is already painted.
    R1.Left -= 1;
    if (ADrawParams->DroppedDown) return;
  }
  DrawBackground(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), R1, ABrush,
                 IsButtonControlArrowBackgroundOpaque(ADrawParams));
}

void TzqBarPainter::DrawSplitControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  // r goes in by reference and may come back wider. The arrow gets a rectangle of its own below,
  // so its centre does not move with that change.
  TRect r{ARect.Right - ADrawParams->ArrowSize.cx, ARect.Top, ARect.Right, ARect.Bottom};
  DrawButtonControlArrowBackground(ADrawParams, r, ButtonControlArrowBrush(ADrawParams));
  DrawButtonControlArrow(ADrawParams,
                         TRect{ARect.Right - ADrawParams->ArrowSize.cx, ARect.Top, ARect.Right, ARect.Bottom});
}

void TzqBarPainter::DrawAssociateControlArrow(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  TRect R = ARect;
  bool menu = ADrawParams->PaintType == ptMenu;
  if (!menu) OffsetCaptionBounds(ADrawParams->Downed, ADrawParams->DroppedDown, R);
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = BarOf(control);
  Integer textSize = bar ? bar->TextSize() : 0;
  // An arrow outside menus is one pixel smaller than the measured arrow height.
  Integer size = menu ? ADrawParams->ArrowSize.cy : ADrawParams->ArrowSize.cy - 1;
  bool selected = menu ? ADrawParams->DrawSelected && !IsFlatItemTextForMenu() : ADrawParams->IsTextSelected;
  TcxArrowDirection dir = ADrawParams->PaintType == ptHorz ? adDown : adRight;
  TRect a = R;
  if (menu) {
    // Centres the arrow in a column at the right end. With a right edge of 200, an arrow of 7 and
    // a text size of 22 the column runs from 185 to 200.
    a.Left = R.Right + ADrawParams->ArrowSize.cy - textSize;
  } else {
    // A font's height is stored negative when it means the character height, hence the minus sign.
    // With 13 and a text size of 22 the arrow area is (13 + 22) / 2 = 17 pixels long, at the end
    // of the item.
    Integer charHeight = bar ? -bar->Font()->Height() : 0;
    Integer len = (charHeight + textSize) / 2;
    if (ADrawParams->PaintType == ptHorz)
      a.Left = R.Right - len;
    else
      a.Top = R.Bottom - len;
  }
  DrawLargeDropDownArrow(ADrawParams->Canvas->Handle(), a, dir, size, selected, ADrawParams->Enabled,
                         IsButtonControlArrowFlat(), GetDropDownArrowColor(ADrawParams));
}

void TzqBarPainter::CorrectButtonControlWidth(TzqBarButtonLikeControlDrawParams* ADrawParams, Integer& AWidth) {
  bool menu = ADrawParams->PaintType == ptMenu;
  // A split item grows by its arrow column plus the right text indent. An item sharing its face
  // with the arrow grows by half the text size, for example 11 for 22. Menu items get neither.
  if (ADrawParams->IsDropDown && ADrawParams->SplitDropDown && !menu) {
    AWidth += GetButtonTextIndents().Right + ADrawParams->ArrowSize.cx;
  } else if (ADrawParams->IsDropDown && !ADrawParams->SplitDropDown && !ADrawParams->IsMenuItem) {
    TCustomzqBarControl* bar = BarOf(ADrawParams->BarItemControl());
    AWidth += (bar ? bar->TextSize() : 0) / 2;
  }
}

HBRUSH TzqBarPainter::ButtonControlArrowBrush(TzqBarButtonLikeControlDrawParams* ADrawParams) {
  return ADrawParams->BarItemControl()->GetBackgroundBrush();
}

bool TzqBarPainter::IsButtonControlArrowBackgroundOpaque(TzqBarButtonLikeControlDrawParams* ADrawParams) {
  if (ADrawParams->BarItemControl()->NonRecent()) return true;
  return IsFlatItemText() && (ADrawParams->DroppedDown || ADrawParams->DrawSelected);
}

bool TzqBarPainter::IsButtonControlArrowDrawSelected(TzqBarButtonLikeControlDrawParams* ADrawParams) {
  bool menu = ADrawParams->PaintType == ptMenu;
  if (IsFlatItemText())
    return (zqBar::IsWhiteHighContrast() && ADrawParams->DrawSelected && (menu || !ADrawParams->DroppedDown)) ||
           (ADrawParams->DroppedDown && menu);
  return IsButtonControlArrowFlat() && ADrawParams->DroppedDown;
}

void TzqBarPainter::CalculateButtonParts(TzqBarButtonLikeControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                         const TRect& R) {
  // Both parts start as the whole item, and an item that is not split keeps them so. In a split
  // one the parts meet without a gap or overlap: with a width of 40 and an arrow of 11 they are 0
  // to 29 and 29 to 40.
  AParts.assign(2, R);
  if (!ADrawParams->SplitDropDown || !ADrawParams->IsDropDown) return;
  AParts[0].Right = R.Right - ADrawParams->ArrowSize.cx;
  AParts[1].Left = AParts[0].Right;
}

Integer TzqBarPainter::GetControlCaptionOffset(TzqBarItemControl* AItemControl) {
  TCustomzqBarControl* bar = BarOf(AItemControl);
  return bar ? -bar->Font()->Height() / 2 : 0;
}

Integer TzqBarPainter::GetTailAreaSize(TzqBarItemControlDrawParams* ADrawParams) {
  TCustomzqBarControl* bar = BarOf(ADrawParams->BarItemControl());
  return bar ? bar->IconAreaSize() : 0;
}

// ---- arrows ----

void TzqBarPainter::CalculateArrowPoints(const TRect& R, Integer AArrowSize, TcxArrowDirection ADirection,
                                         TPoint (&P)[3]) {
  TcxArrowPoints points;
  TcxCustomLookAndFeelPainter::CalculateArrowPoints(R, points, ADirection, true, AArrowSize);
  for (int i = 0; i < 3; ++i) P[i] = points[i];
  // Whole pixels: the tip sits on the middle row or column of the base.
  switch (ADirection) {
    case adDown:
      // When the space and the arrow size differ in parity, exact centring falls on half a pixel,
      // so the points move up by one. A height of 21 with a size of 4 is such a case. The right
      // arrow does the same sideways.
      if ((R.Height() + AArrowSize) % 2 != 0)
        for (TPoint& p : P) --p.Y;
      break;
    case adRight:
      if ((R.Width() + AArrowSize) % 2 != 0)
        for (TPoint& p : P) --p.X;
      break;
    default: break;
  }
}

TRect TzqBarPainter::GetArrowRectByPoints(const TPoint (&P)[3], TcxArrowDirection) {
  Integer l = std::min({P[0].X, P[1].X, P[2].X}), t = std::min({P[0].Y, P[1].Y, P[2].Y});
  Integer r = std::max({P[0].X, P[1].X, P[2].X}), b = std::max({P[0].Y, P[1].Y, P[2].Y});
  // The points name pixels that belong to the arrow, while a rectangle's right and bottom edges
  // lie outside it, hence the added one.
  return TRect{l, t, r + 1, b + 1};
}

void TzqBarPainter::SetArrowRegion(TcxCanvas* ACanvas, TcxArrowDirection ADirection, const TPoint (&P)[3],
                                   TcxRegionOperation AOperation) {
  // A polygon region leaves out its right and bottom edges: widen it by one pixel there.
  POINT pts[3];
  for (int i = 0; i < 3; ++i) pts[i] = POINT{P[i].X, P[i].Y};
  // Points 0 and 1 are the base and point 2 is the tip. For a down arrow the base therefore widens
  // by one pixel to either side and the tip drops by one.
  switch (ADirection) {
    case adDown:
      pts[0].X -= 1;
      pts[1].X += 1;
      pts[2].Y += 1;
      break;
    case adUp:
      pts[0].Y += 1;
      pts[1].Y += 1;
      pts[1].X += 1;
      break;
    case adRight:
      pts[0].Y -= 1;
      pts[1].Y += 1;
      pts[2].X += 1;
      break;
    case adLeft:
      pts[0].X += 1;
      pts[1].X += 1;
      pts[1].Y += 1;
      break;
  }
  TPoint tp[3];
  for (int i = 0; i < 3; ++i) tp[i] = TPoint{pts[i].X, pts[i].Y};
  HRGN rgn = CreatePolygonRgn(tp, 3, WINDING);
  int mode = AOperation == roSet        ? RGN_COPY
             : AOperation == roAdd      ? RGN_OR
             : AOperation == roSubtract ? RGN_DIFF
                                        : RGN_AND;
  ExtSelectClipRgn(ACanvas->Handle(), rgn, mode);
  // Selecting into the clip copies the region, so the handle is still owned here and has to be
  // deleted.
  DeleteObject(rgn);
}

// ---- toolbar marks, backgrounds and separators ----

TRect TzqBarPainter::BarMarkItemRect(TCustomzqBarControl* ABarControl) {
  TRect c = ABarControl->ClientRect();
  Integer mark = ABarControl->GetMarkSize();
  switch (ABarControl->DockingStyle()) {
    case dsLeft:
    // The mark takes the end of a docked bar: the bottom for the side docks, the right for top and
    // bottom.
    case dsRight: return TRect{c.Left, c.Bottom - mark, c.Right, c.Bottom};
    case dsTop:
    case dsBottom: return TRect{c.Right - mark, c.Top, c.Right, c.Bottom};
    default: {
      // Among the caption buttons in the frame: window coordinates, as the caption is drawn.
      TRect window{0, 0, ABarControl->Width(), ABarControl->Height()};
      if (ABarControl->HandleAllocated()) {
        RECT w{};
        GetWindowRect(ABarControl->Handle(), &w);
        window = TRect{0, 0, w.Right - w.Left, w.Bottom - w.Top};
      }
      TRect area;
      BarCalcFloatingCaptionRect(ABarControl, window, area);
      Integer side = area.Height();
      // A square at the right end of the caption, as wide as the caption is high. With a caption
      // from 3 to 197 and a height of 18 it is 179 to 197; a close button of 18 plus a gap of 1
      // moves it to 160 to 178.
      TRect r{area.Right - side, area.Top, area.Right, area.Bottom};
      if (ABarControl->HasCloseButton()) r = Shifted(r, -(BarCloseButtonSize().cx + 1), 0);
      // In a caption too narrow for both buttons the mark is held at the caption's left edge
      // rather than running out of the frame.
      return r.Left < area.Left ? TRect{area.Left, r.Top, area.Left + side, r.Bottom} : r;
    }
  }
}

void TzqBarPainter::BarDrawMarks(TCustomzqBarControl* ABarControl, TcxCanvas* ACanvas, const TRect& AItemRect,
                                 HBRUSH AToolbarBrush) {
  BarDrawMarkBackground(ABarControl, ACanvas->Handle(), AItemRect, AToolbarBrush);
  BarDrawMarkElements(ABarControl, ACanvas->Handle(), AItemRect);
}

void TzqBarPainter::BarDrawMarkArrow(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  // The triangle covers 7 by 4 pixels, from x to x + 6 and from y to y + 3, and those sizes are
  // what the centring subtracts.
  Integer x = (R.Left + R.Right - 7) / 2, y = (R.Top + R.Bottom - 4) / 2;
  TPoint p[3] = {{x, y}, {x + 6, y}, {x + 3, y + 3}};
  FillTriangle(DC, p, GetMarkArrowColor(ABarControl, ABarControl->GetMarkState()));
}

void TzqBarPainter::BarDrawMarkChevron(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AOffset) {
  bool horizontal = ABarControl->DockingStyle() == dsTop || ABarControl->DockingStyle() == dsBottom;
  // Two passes one pixel apart make the stroke two pixels thick.
  for (int k = 0; k < 2; ++k) {
    if (horizontal) {
      Integer x = R.Left + AOffset + k;
      Integer y = R.Top + (IsBarSmall(ABarControl, R) ? 3 : 4);
      // The last point lies one step beyond the visible end, because Polyline leaves its final
      // pixel out. The lower arm thus ends at x, y + 4, mirroring the start at x, y.
      TPoint pts[3] = {{x, y}, {x + 2, y + 2}, {x - 1, y + 5}};
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
      HGDIOBJ old = SelectObject(DC, pen);
      Polyline(DC, pts, 3);
      SelectObject(DC, old);
      DeleteObject(pen);
    } else {
      Integer x = R.Right - 8, y = R.Top + AOffset + k;
      TPoint pts[3] = {{x, y}, {x + 2, y + 2}, {x + 5, y - 1}};
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
      HGDIOBJ old = SelectObject(DC, pen);
      Polyline(DC, pts, 3);
      SelectObject(DC, old);
      DeleteObject(pen);
    }
  }
}

void TzqBarPainter::BarDrawMarkElements(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  bool horizontal = ABarControl->DockingStyle() == dsTop || ABarControl->DockingStyle() == dsBottom;
  // Joins the system colour flag with an index, which gives a colour that is resolved when it is
  // painted.
  TColor color = TColor(clSystemColor | GetMarkElementColorIndex(ABarControl));
  if (BarAllowQuickCustomizing()) {
    if (horizontal) {
      Integer x = R.Left + 3, y = R.Bottom - 7 + (IsBarSmall(ABarControl, R) ? 1 : 0);
      TPoint p[3] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
      FillTriangle(DC, p, color);
    } else {
      Integer x = R.Left + 5, y = R.Top + 3;
      TPoint p[3] = {{x + 2, y}, {x + 2, y + 4}, {x, y + 2}};
      FillTriangle(DC, p, color);
    }
  }
  if (ABarControl->IsTruncated()) {
    // Two chevrons, 4 pixels apart, appear only when some items do not fit. The small triangle
    // above depends on quick customizing alone, so a mark can show either, both or neither.
    BarDrawMarkChevron(ABarControl, DC, R, 2);
    BarDrawMarkChevron(ABarControl, DC, R, 6);
  }
}

void TzqBarPainter::BarDrawDockedBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                            const TRect& ASourceR, HBRUSH ABrush, TColor AColor) {
  BarFillParentBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
}

void TzqBarPainter::BarFillParentBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                            const TRect& ASourceR, HBRUSH ABrush, TColor AColor) {
  auto* dock = ABarControl ? dynamic_cast<TzqDockControl*>(ABarControl->Parent()) : nullptr;
  // A bar whose parent is not a dock paints nothing here, so the caller has to expect an untouched
  // area.
  if (!dock) return;
  const Integer dx = ABarControl->Left(), dy = ABarControl->Top();
  // Only the source rectangle moves, by the bar's place in the dock. For a bar at 10, 26 its
  // corner 0, 0 maps to the dock's 10, 26, so the dock's background continues under the bar
  // without a seam.
  dock->FillBackgroundFrom(DC, ADestR, Shifted(ASourceR, dx, dy), AColor, ABrush);
}

void TzqBarPainter::BarMarkRectInvalidate(TCustomzqBarControl* ABarControl) {
  if (!ABarControl || !ABarControl->HandleAllocated()) return;
  if (ABarControl->DockingStyle() == dsNone) {
    // The floating mark lies among the caption buttons in the frame.
    RedrawWindow(ABarControl->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return;
  }
  RECT r = BarMarkRect(ABarControl);
  InvalidateRect(ABarControl->Handle(), &r, FALSE);
}

void TzqBarPainter::StatusBarFillBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                            const TRect& ASourceR, const TRect& AWholeR, HBRUSH ABrush, TColor AColor) {
  if (IsNativeBackground() && ThemesAvailable(ABarControl->BarManager()))
    TzqBarXPPainter::StatusBarFillNativeBackground(ABarControl, DC, ADestR, ASourceR, AWholeR, ABrush, AColor);
  else
    zqBar::FillBackground(DC, ADestR, ASourceR, nullptr, AColor, ABrush);
}

void TzqBarPainter::BarDrawFloatingBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                              const TRect& ASourceR, HBRUSH ABrush, TColor AColor) {
  TzqBarManager* m = ABarControl->BarManager();
  TBitmap* bitmap = m ? m->Backgrounds()->Bar() : nullptr;
  // An empty picture counts as none, and the fill falls back to the colour or brush.
  zqBar::FillBackground(DC, ADestR, ASourceR, bitmap && !bitmap->Empty() ? bitmap : nullptr, AColor, ABrush);
}

void TzqBarPainter::BarDrawBackground(TCustomzqBarControl* ABarControl, HDC ADC, const TRect& ADestRect,
                                      const TRect& ASourceRect, HBRUSH ABrush, TColor AColor) {
  // The first match wins: the bar's own picture, then the status bar fill unless the manager has a
  // bar picture, then the bar's own colour, and last the docked or floating background. Swapping
  // two steps changes which setting overrides which.
  TBitmap* own = ABarControl->GetBackgroundBitmap();
  if (own && !own->Empty()) {
    zqBar::FillBackground(ADC, ADestRect, ASourceRect, own, AColor, ABrush);
    return;
  }
  TzqBarManager* manager = ABarControl->BarManager();
  const bool managerBitmap = manager && !manager->Backgrounds()->Bar()->Empty();
  if (ABarControl->IsStatusBar() && !managerBitmap) {
    StatusBarFillBackground(ABarControl, ADC, ADestRect, ASourceRect, ABarControl->ClientRect(), ABrush, AColor);
    return;
  }
  auto* toolbar = dynamic_cast<TzqBarControl*>(ABarControl);
  if (TzqBar* bar = toolbar ? toolbar->Bar() : nullptr; bar && bar->Color() != clDefault) {
    // The brush is passed as null so that the bar's colour decides the fill.
    zqBar::FillBackground(ADC, ADestRect, ASourceRect, nullptr, bar->Color(), nullptr);
    return;
  }
  if (ABarControl->DockingStyle() != dsNone)
    BarDrawDockedBackground(ABarControl, ADC, ADestRect, ASourceRect, ABrush, AColor);
  else
    BarDrawFloatingBackground(ABarControl, ADC, ADestRect, ASourceRect, ABrush, AColor);
}

void TzqBarPainter::BarDrawBeginGroup(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush,
                                      bool AHorz) {
  // The side strips are repainted as bar background so that they match a picture or gradient, and
  // the etched line takes the rest. A horizontal line has its strips above and below, a vertical
  // one to the left and right.
  Integer side = BarBeginGroupSideSize();
  RECT rest = R;
  if (AHorz) {
    ABarControl->DrawBackground(DC, TRect{R.Left, R.Top, R.Right, R.Top + side}, true, clNone, AToolbarBrush);
    ABarControl->DrawBackground(DC, TRect{R.Left, R.Bottom - side, R.Right, R.Bottom}, true, clNone, AToolbarBrush);
    rest = RECT{R.Left, R.Top + side, R.Right, R.Bottom - side};
    DrawEdge(DC, &rest, EDGE_ETCHED, BF_TOP);
  } else {
    ABarControl->DrawBackground(DC, TRect{R.Left, R.Top, R.Left + side, R.Bottom}, true, clNone, AToolbarBrush);
    ABarControl->DrawBackground(DC, TRect{R.Right - side, R.Top, R.Right, R.Bottom}, true, clNone, AToolbarBrush);
    rest = RECT{R.Left + side, R.Top, R.Right - side, R.Bottom};
    DrawEdge(DC, &rest, EDGE_ETCHED, BF_LEFT);
  }
}

void TzqBarPainter::BarCaptionFillBackground(TCustomzqBarControl*, HDC DC, const TRect& R, HBRUSH AToolbarBrush) {
  FillWith(DC, R, AToolbarBrush);
}

void TzqBarPainter::BarDrawCaptionElement(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AState) {
  if (AState == msNone) {
    TzqBarManager* m = ABarControl->BarManager();
    FillWithColor(DC, R, GetBarCaptionBackgroundColor(ABarControl, zqBar::IsMainFormActive(m)));
    return;
  }
  // Frame first, then the fill one pixel inside it, so the frame line stays visible in the
  // selected and pressed states.
  DrawFlatSelectionFrame(DC, R);
  FillWith(DC, Deflated(R, 1, 1),
           AState == msSelected ? BarToolbarSelBrush(ABarControl) : BarToolbarDownedSelBrush(ABarControl));
}

void TzqBarPainter::BarDrawFloatingBarCaption(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R0,
                                              const TRect& CR, HBRUSH AToolbarBrush) {
  TRect R = R0;
  FillWith(DC, TRect{R.Left, R.Bottom, R.Right, R.Bottom + 1}, AToolbarBrush);
  // A transparent caption fills its whole width before any button is drawn. An opaque one fills
  // later, when R has already lost the close button, so neither fill covers the button.
  if (BarCaptionTransparent()) BarCaptionFillBackground(ABarControl, DC, R, AToolbarBrush);
  bool closable = ABarControl->HasCloseButton();
  if (closable) {
    TRect button{R.Right - BarCaptionSize(), R.Top, R.Right, R.Bottom};
    R.Right = button.Left;
    BarDrawCloseButton(ABarControl, DC, button);
  }
  Integer x = R.Left + 2;
  if (ABarControl->HasCaptionButtons()) BarCalcFloatingCaptionOffset(ABarControl, x, R);
  TzqBarManager* m = ABarControl->BarManager();
  TFont* font = m && m->UseSystemFont() ? m->BarCaptionFont() : ABarControl->Font();
  TColor back = GetBarCaptionBackgroundColor(ABarControl, zqBar::IsMainFormActive(m));
  if (!BarCaptionTransparent()) FillWithColor(DC, R, back);
  HGDIOBJ old = SelectObject(DC, font->Handle());
  // The clip keeps a long caption out of the button area and is restored before the mark is drawn.
  // The no-prefix flag shows an "&" in a caption as it is.
  HRGN saved = zqBar::SaveClipRegion(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  SetTextColor(DC, ColorToRGB(GetBarCaptionTextColor(ABarControl)));
  SetBkMode(DC, TRANSPARENT);
  RECT text = TRect{x, R.Top, R.Right, R.Bottom};
  String caption = ABarControl->BarCaption();
  DrawTextW(DC, caption.c_str(), Integer(caption.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  zqBar::RestoreClipRegion(DC, saved);
  SelectObject(DC, old);
  // A running fade shows the fader's frame in place of the mark's picture.
  if (ABarControl->HasMark()) {
    const TRect mark = BarMarkRect(ABarControl);
    if (!zqBar::DrawMarkFadingImage(ABarControl, DC, mark)) BarDrawMark(ABarControl, DC, mark);
  }
  (void)CR;
}

void TzqBarPainter::DrawQuickCustItemFrame(TzqBarItemControl*, HDC, TRect& R, TRect& ARect, bool) {
  // Cuts a square off the left end of the row for the check box and leaves the rest as the item: a
  // row from 0 to 200 that is 22 high splits at 22.
  R.Right = R.Left + R.Height();
  ARect.Left = R.Right;
}

// ---- menu windows ----

TRect TzqBarPainter::SubMenuControlGetItemTextRect(TzqBarItemControlDrawParams* ADrawParams, const TRect& AItemRect) {
  TRect r = AItemRect;
  r.Left += SubMenuControlGetItemTextIndent(ADrawParams);
  return r;
}

Integer TzqBarPainter::SubMenuControlGetItemTextIndent(TzqBarItemControlDrawParams* ADrawParams) {
  TCustomzqBarControl* bar = BarOf(ADrawParams->BarItemControl());
  return (bar ? SubMenuControlGetBandSize(bar) : 0) + 3;
}

Integer TzqBarPainter::SubMenuControlGetBandSize(TCustomzqBarControl* AMenu) { return AMenu->IconAreaSize(); }

TRect TzqBarPainter::SubMenuControlBeginGroupRect(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                                  const TRect& AItemRect) {
  Integer bottom = AItemRect.Top;
  // The gap lies directly above the item. Before the first row of a non-recent group it moves up
  // by one pixel, which keeps the row just above the item out of it.
  if (AControl && AControl->ChangeRecentGroup() && AControl->NonRecent()) --bottom;
  return TRect{AItemRect.Left, bottom - SubMenuControlBeginGroupSize(), AItemRect.Right, bottom};
}

void TzqBarPainter::SubMenuControlOffsetDetachCaptionRect(TCustomzqBarControl*, TRect& R) { R = Deflated(R, 3, 3); }

Integer TzqBarPainter::SubMenuControlDetachCaptionAreaSize(TCustomzqBarControl* AMenu) {
  return AMenu->DetachCaptionHeight() + 3;
}

void TzqBarPainter::SubMenuControlDrawBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  // Left and top are plain lines in the face colour, right and bottom a raised edge. A menu that
  // cannot be detached ends there; the others add an inner edge and the detach caption strip.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillWith(DC, TRect{R.Left, R.Top, R.Left + 1, R.Bottom - 1}, face);
  FillWith(DC, TRect{R.Left + 1, R.Top, R.Right - 1, R.Top + 1}, face);
  RECT r = R;
  DrawEdge(DC, &r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  if (!AMenu->IsDetachable()) return;
  TRect inner = Deflated(R, 1, 1);
  RECT ir = inner;
  DrawEdge(DC, &ir, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
  TRect area = Deflated(inner, 1, 1);
  // The reserved height and the caption inset come from two separate methods that derived painters
  // may change, and both have to fit one another or the caption leaves its strip.
  area.Bottom = area.Top + SubMenuControlDetachCaptionAreaSize(AMenu) - 1;
  FrameWith(DC, area, face);
  TRect caption = area;
  SubMenuControlOffsetDetachCaptionRect(AMenu, caption);
  SubMenuControlDrawDetachCaption(AMenu, DC, caption);
}

void TzqBarPainter::SubMenuControlDrawClientBorder(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, HBRUSH ABrush) {
  RECT r = R;
  if (AMenu->IsDetachable()) r.Top -= 2;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  FrameWith(DC, Deflated(R, 1, 1), ABrush);
}

void TzqBarPainter::SubMenuControlDrawDetachCaption(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  FillWith(DC, R, GetSysColorBrush(AMenu->IsDetachCaptionSelected() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

void TzqBarPainter::SubMenuControlDrawBeginGroup(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl,
                                                 TcxCanvas* ACanvas, const TRect& ABeginGroupRect) {
  bool nonRecent = AControl && AControl->NonRecent();
  bool changed = AControl && AControl->ChangeRecentGroup();
  // The gap above the first non-recent row still belongs to the recent part and takes the bar's
  // brush. A gap inside the non-recent part takes the menu's current brush.
  HBRUSH brush = changed && nonRecent ? BarToolbarBrush(AMenu) : AMenu->CurrentBackgroundBrush();
  TRect r = ABeginGroupRect;
  if (nonRecent && !changed) {
    // Inside a non-recent group the strip widens by two pixels on the right and, without a side
    // bar, by one on the left. The separator below still uses the original rectangle.
    r.Right += 2;
    if (!AMenu->HasSideBar()) r.Left -= 1;
  }
  DrawBackground(AControl, ACanvas->Handle(), r, brush, nonRecent && !changed);
  SubMenuControlDrawSeparator(ACanvas, Deflated(ABeginGroupRect, SubMenuBeginGroupIndent(), 4));
}

HBRUSH TzqBarPainter::SubMenuControlToolbarItemsBrush(TCustomzqBarControl*) { return GetSysColorBrush(COLOR_BTNFACE); }

TRect TzqBarPainter::SubMenuControlGetScrollBandRect(TCustomzqBarControl* AMenu, bool ADown) {
  // The band lies inside the items rectangle, at its top or bottom, so it covers rows instead of
  // taking space from them.
  TRect r = AMenu->ItemsRect();
  Integer h = SubMenuControlScrollBandHeight(AMenu);
  if (ADown)
    r.Top = r.Bottom - h;
  else
    r.Bottom = r.Top + h;
  return r;
}

void TzqBarPainter::SubMenuControlPaintScrollArrow(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->FillRect(R, AColor);
}

void TzqBarPainter::SubMenuControlDrawScrollArrow(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                                  TColor AColor, bool ADown) {
  TcxArrowDirection dir = ADown ? adDown : adUp;
  TPoint p[3];
  CalculateArrowPoints(R, SubMenuControlScrollArrowSize(AMenu->TextSize()), dir, p);
  HDC dc = ACanvas->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  // The clip is narrowed to the arrow's shape and its bounding box is painted. After the old clip
  // is back, the arrow is cut out of it, so the button and background painted later flow around
  // the arrow.
  SetArrowRegion(ACanvas, dir, p, roIntersect);
  SubMenuControlPaintScrollArrow(ACanvas, GetArrowRectByPoints(p, dir), AColor);
  zqBar::RestoreClipRegion(dc, saved);
  SetArrowRegion(ACanvas, dir, p, roSubtract);
}

void TzqBarPainter::SubMenuControlDrawScrollBand(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown) {
  // Painted front to back: arrow, button, dividing line, row background. The arrow and the line
  // take themselves out of the clip, so reversing the order would bury them.
  TRect band = SubMenuControlGetScrollBandRect(AMenu, ADown);
  SubMenuControlDrawScrollArrow(AMenu, ACanvas, band, clBtnText, ADown);
  SubMenuControlDrawScrollButton(AMenu, ACanvas, ADown);
  SubMenuControlDrawScrollRecentLine(AMenu, ACanvas, ADown);
  SubMenuControlDrawScrollBandBackground(AMenu, ACanvas, ADown);
}

namespace {

// The first or last row laid out in the menu window: the rows a scroll band
// covers when the bands lie over rows. Rows scrolled away have no rectangle.
TzqBarItemLink* EdgeLaidOutLink(TCustomzqBarControl* AMenu, bool ALast) {
  TzqBarItemLinks* links = AMenu->ItemLinks();
  if (!links) return nullptr;
  const Integer count = links->VisibleItemCount();
  for (Integer k = 0; k < count; ++k) {
    TzqBarItemLink* link = links->VisibleItems(ALast ? count - 1 - k : k);
    if (!IsEmptyRect(link->ItemRect())) return link;
  }
  return nullptr;
}

}  // namespace

void TzqBarPainter::SubMenuControlDrawScrollRecentLine(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown) {
  // Only the lower band can cover the divide between recent and non-recent rows. The line is
  // redrawn at the top of the last laid-out row, one pixel longer at both ends, and then cut out
  // of the clip so that the band background leaves it alone.
  if (!ADown) return;
  TzqBarItemLink* last = EdgeLaidOutLink(AMenu, true);
  if (!last) return;
  TzqBarItemControl* control = last->Control();
  if (!control || !control->ChangeRecentGroup()) return;
  TRect item = last->ItemRect();
  TRect line{item.Left - 1, item.Top, item.Right + 1, item.Top + 1};
  ACanvas->FillRect(line, control->NonRecent() ? clBtnShadow : clBtnHighlight);
  ACanvas->ExcludeClipRect(line);
}

void TzqBarPainter::SubMenuControlDrawScrollBandBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, bool ADown) {
  TzqBarItemLink* link = EdgeLaidOutLink(AMenu, ADown);
  if (!link) return;
  DrawBackground(link->Control(), ACanvas->Handle(), link->ItemRect(), SubMenuControlToolbarItemsBrush(AMenu), false);
}

void TzqBarPainter::SubMenuControlDrawMark(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                           bool ASelected) {
  if (IsEmptyRect(R)) return;
  // Composes the mark in memory and copies it in one go, so the screen never shows the background
  // without its content.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(R.Width(), R.Height());
  HDC dc = bitmap.Canvas()->Handle();
  POINT old{};
  // Moves the origin so that the menu coordinates in R land at 0, 0 of the bitmap. The drawing
  // methods can then use R unchanged.
  SetWindowOrgEx(dc, R.Left, R.Top, &old);
  AMenu->DrawBackground(dc, R, true, clNone, SubMenuControlToolbarItemsBrush(AMenu));
  if (ASelected) SubMenuControlPaintMarkSelection(AMenu, dc, R);
  SubMenuControlDrawMarkContent(AMenu, dc, R, ASelected);
  // The origin has to go back before the copy, because the copy reads the bitmap from 0, 0.
  SetWindowOrgEx(dc, old.X, old.Y, nullptr);
  BitBlt(ACanvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), dc, 0, 0, SRCCOPY);
  // Keeps later background painting from covering the finished mark.
  ACanvas->ExcludeClipRect(R);
}

void TzqBarPainter::SubMenuControlPaintMarkSelection(TCustomzqBarControl* AMenu, HDC DC, const TRect& R) {
  RECT r = R;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  FillWith(DC, Deflated(R, 1, 1), AMenu->LightBrush());
}

void TzqBarPainter::SubMenuControlDrawMarkContent(TCustomzqBarControl* AMenu, HDC DC, const TRect& R, bool ASelected) {
  Integer n = SubMenuControlMarkArrowSize(AMenu->GetMarkSize());
  bool face = ASelected && IsFlatItemText() && zqBar::IsWhiteHighContrast();
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(face ? COLOR_BTNFACE : COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(DC, pen);
  Integer x0 = (R.Left + R.Right - n - 1) / 2, y0 = R.Top + (AMenu->GetMarkSize() - 2 * n) / 2;
  // Draws two chevrons, each n / 2 lines thick, with n / 2 rows between them. For n = 4 the lines
  // start at y0 and y0 + 1, then at y0 + 4 and y0 + 5. The last point goes one step too far
  // because Polyline omits its final pixel.
  for (Integer k = 0; k < n; ++k) {
    Integer y = k < n / 2 ? y0 + k : y0 + k + n / 2;
    TPoint pts[3] = {{x0, y}, {x0 + n / 2, y + n / 2}, {x0 + n + 1, y - 1}};
    Polyline(DC, pts, 3);
  }
  SelectObject(DC, old);
  DeleteObject(pen);
}

// ---- edit-like controls ----

void TzqBarPainter::GetEditTextRect(TzqBarItemControlDrawParams*, TRect& R) {
  TRect offsets;
  Integer correction = 0;
  // The height correction is fetched but not used, as it matters for measuring an edit and not for
  // placing the text inside one.
  GetEditTextParams(offsets, correction);
  R = TRect{R.Left + offsets.Left, R.Top + offsets.Top, R.Right - offsets.Right, R.Bottom - offsets.Bottom};
}

void TzqBarPainter::DrawEditLikeControl(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  EditControlDrawBackground(ADrawParams);
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  bool menu = ADrawParams->PaintType == ptMenu;
  if (menu && ADrawParams->DrawSelected) EditControlDrawSelectionFrame(ADrawParams, ARect);
  // Part 1 is the caption and part 2 the glyph, as CalculateEditParts fills them. Part 0, the
  // field itself, is not painted here. The size tests cover a control whose parts have not been
  // worked out yet.
  const std::vector<TRect>& parts = control->Parts();
  if (ADrawParams->ViewStructure.Contains(cpIcon) && parts.size() > 2) EditControlDrawGlyph(ADrawParams, parts[2]);
  if (ADrawParams->ViewStructure.Contains(cpText) && parts.size() > 1) EditControlDrawCaption(ADrawParams, parts[1]);
}

void TzqBarPainter::EditControlDrawBackground(TzqBarEditLikeControlDrawParams* ADrawParams) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  const std::vector<TRect>& parts = control->Parts();
  if (parts.size() < 3) return;
  HDC dc = ADrawParams->Canvas->Handle();
  bool menu = ADrawParams->PaintType == ptMenu;
  bool icon = ADrawParams->ViewStructure.Contains(cpIcon);
  // A menu row without an icon paints the caption area even without text, provided the menu has a
  // band, as the band would otherwise stay unpainted in that row.
  if (ADrawParams->ViewStructure.Contains(cpText) || (menu && SubMenuControlHasBand() && !icon)) {
    TRect caption = parts[1];
    Integer indent = EditControlCaptionRightIndent();
    // The caption area is painted in two pieces. The strip at its right end has a brush and an
    // opacity rule of its own, so a selected row's face can stop before the field.
    TRect body{caption.Left, caption.Top, caption.Right - indent, caption.Bottom};
    DrawBackground(control, dc, body, control->GetBackgroundBrush(), EditControlCaptionBackgroundIsOpaque(ADrawParams));
    DrawBackground(control, dc, TRect{body.Right, caption.Top, caption.Right, caption.Bottom},
                   EditControlGetRightCaptionIndentBrush(control), EditControlCaptionRightIndentIsOpaque(ADrawParams));
  }
  if (!menu && icon)
    DrawBackground(control, dc, parts[2], control->GetBackgroundBrush(),
                   EditControlCaptionBackgroundIsOpaque(ADrawParams));
}

void TzqBarPainter::EditControlDrawCaption(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  // The caption is right-aligned and ends before the strip that separates it from the field.
  TRect r{ARect.Left, ARect.Top, ARect.Right - EditControlCaptionRightIndent(), ARect.Bottom};
  bool menu = ADrawParams->PaintType == ptMenu;
  DrawItemText(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), ADrawParams->Caption, r, 2,
               ADrawParams->Enabled, menu && ADrawParams->DrawSelected, false, true, IsFlatItemTextForMenu(),
               DT_SINGLELINE);
  // The whole caption area, strip included, leaves the clip, so nothing painted afterwards can
  // overwrite the text.
  ADrawParams->Canvas->ExcludeClipRect(ARect);
}

void TzqBarPainter::EditControlDrawGlyph(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  TRect r = ARect;
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  if (ADrawParams->PaintType != ptMenu) {
    // The same indents that measured the icon area.
    TRect i = EditControlIndents(ADrawParams, iatIcon);
    r.Left += i.Left;
    r.Right -= i.Right;
  }
  DrawGlyph(control, ADrawParams->Canvas->Handle(), r, TRect{}, ADrawParams->PaintType, false,
            EditControlGlyphIsDrawSelected(control), false, false, false, false, false, false, false);
  // As with the caption, the finished glyph area is protected from everything painted after it.
  ADrawParams->Canvas->ExcludeClipRect(ARect);
}

void TzqBarPainter::EditControlDrawSelectionFrame(TzqBarEditLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  DrawFlatSelectionFrame(ADrawParams->Canvas->Handle(), ARect);
}

void TzqBarPainter::EditControlDrawBorder(TzqBarEditLikeControlDrawParams* ADrawParams, TRect& ARect) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  HBRUSH back = BarOf(control) ? BarOf(control)->GetToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE);
  bool nonRecent = control->NonRecent();
  // The outer ring is painted in both states, so a field that loses the selection also loses its
  // sunken edge.
  if (ADrawParams->DrawSelected) {
    RECT r = ARect;
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  } else {
    DrawBackgroundFrameRect(control, dc, ARect, back, nonRecent);
  }
  TRect inner = Deflated(ARect, 1, 1);
  bool transparent = ADrawParams->IsTransparent;
  // The inner ring is in the bar's brush for an enabled or transparent field and in the highlight
  // colour for a disabled one.
  HBRUSH innerBrush = ADrawParams->Enabled || transparent ? back : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  bool opaque = nonRecent || (!transparent && (ADrawParams->DrawSelected || !ADrawParams->Enabled));
  DrawBackgroundFrameRect(control, dc, inner, innerBrush, opaque);
  // Two rings have been drawn, so a field of 100 by 22 hands back an area of 96 by 18.
  ARect = Deflated(ARect, 2, 2);
}

bool TzqBarPainter::EditControlCaptionBackgroundIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) {
  return ADrawParams->PaintType == ptMenu && (ADrawParams->DrawSelected || ADrawParams->BarItemControl()->NonRecent());
}

bool TzqBarPainter::EditControlCaptionRightIndentIsOpaque(TzqBarEditLikeControlDrawParams* ADrawParams) {
  return ADrawParams->PaintType == ptMenu && ADrawParams->BarItemControl()->NonRecent();
}

HBRUSH TzqBarPainter::EditControlGetRightCaptionIndentBrush(TzqBarItemControl* AEditControl) {
  TCustomzqBarControl* bar = BarOf(AEditControl);
  return bar ? bar->GetToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TzqBarPainter::ComboControlButtonBrush(TzqBarItemControlDrawParams* ADrawParams) {
  if (auto* p = AsButtonLike(ADrawParams)) return ButtonControlArrowBrush(p);
  // A combo's arrow takes the brush of a button's arrow in the same state.
  TzqBarButtonLikeControlDrawParams button(ADrawParams->BarItemControl());
  button.Canvas = ADrawParams->Canvas;
  button.PaintType = ADrawParams->PaintType;
  button.Enabled = ADrawParams->Enabled;
  button.DrawSelected = ADrawParams->DrawSelected;
  button.DroppedDown = ADrawParams->DroppedDown;
  return ButtonControlArrowBrush(&button);
}

void TzqBarPainter::ComboControlDrawArrowButton(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect,
                                                bool AInClientArea) {
  // The arrow goes where the button's face ended: a pressed face moves it.
  TRect r = ARect;
  ComboControlDrawSimpleButton(ADrawParams, r, ComboControlButtonBrush(ADrawParams));
  // The result is always odd, which gives the arrow a single tip pixel. A quarter of the width is
  // odd exactly when the bit of value 4 is set, and otherwise one is added: 13 gives 3, 11 gives 2
  // + 1 = 3, 16 gives 4 + 1 = 5.
  Integer size = r.Width() / 4 + ((r.Width() & 4) == 0 ? 1 : 0);
  ComboControlDrawArrow(ADrawParams, r, size, ComboControlArrowColor(ADrawParams));
}

void TzqBarPainter::ComboControlDrawArrow(TzqBarItemControlDrawParams* ADrawParams, const TRect& R, Integer ASize,
                                          TColor AColor) {
  // A disabled arrow in a painter without flat text gets the default colour, which leaves its
  // disabled look to the arrow routine.
  TColor color = !ADrawParams->Enabled && !IsFlatItemText() ? clDefault : AColor;
  zqBar::PaintSizedItemArrow(ADrawParams->Canvas->Handle(), R, adDown, color, IsFlatItemText(),
                             ADrawParams->DrawSelected, ADrawParams->Enabled, ASize);
}

void TzqBarPainter::CalculateEditParts(TzqBarEditLikeControlDrawParams* ADrawParams, std::vector<TRect>& AParts) {
  auto* control = dynamic_cast<TzqBarCustomEditControl*>(ADrawParams->BarItemControl());
  // There are three parts in any case, so readers may index them; for an item that is not an edit
  // control they stay empty.
  AParts.assign(3, TRect{});
  if (!control) return;
  TRect bounds = control->GetItemBounds();
  Integer x = bounds.Left;
  // A transparent field on a bar starts its caption after the border's width. The caption and the
  // glyph then follow one another without a gap.
  if (ADrawParams->PaintType != ptMenu && ADrawParams->IsTransparent)
    x += EditControlBorderOffsets(ADrawParams->PaintType).Left;
  TRect caption{x, bounds.Top, x + control->GetTextAreaWidth(), bounds.Bottom};
  TRect glyph{caption.Right, bounds.Top, caption.Right + control->GetIconAreaWidth(), bounds.Bottom};
  TRect edit;
  control->GetEditRect(edit);
  // Stores the field without its border, so the part is smaller than the edit rectangle the
  // control reported.
  AParts[0] = EditControlGetContentRect(ADrawParams->PaintType, edit);
  AParts[1] = caption;
  AParts[2] = glyph;
}

namespace {

// Through the canvas, so that its font is the one selected into the DC.
void DrawTransparentText(TCanvas* ACanvas, TRect R, String AText, TTextFormat AFormat) {
  TBrushStyle style = ACanvas->Brush()->Style();
  // A clear brush keeps the text from filling its cell over the background already painted. The
  // old style is restored because the canvas is shared with other drawing code.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(R, AText, AFormat);
  ACanvas->Brush()->SetStyle(style);
}

}  // namespace

void TzqBarPainter::EditDrawInterior(TzqBarItemControl* ABarEditControl, TzqBarEdit* ABarEdit, TcxCanvas* ACanvas,
                                     const TRect& R, TzqBarItemLink* AItemLink) {
  TCanvas* canvas = ACanvas->Canvas();
  // Fills with the brush already set on the canvas. EditControlDrawTextField sets brush and font
  // colours before it lets the item draw.
  canvas->FillRect(R);
  TRect r = R;
  GetEditTextRect(ABarEditControl->DrawParams(), r);
  String text = ABarEdit->Text();
  // While this link has the focus, the text being typed lives in the control, so that is shown
  // instead of the item's stored text.
  if (AItemLink && AItemLink == ABarEdit->FocusedItemLink())
    if (auto* control = dynamic_cast<TzqBarWinControl*>(ABarEditControl)) text = control->Text();
  DrawTransparentText(canvas, r, text, TTextFormat{tfLeft, tfSingleLine, tfEndEllipsis, tfNoPrefix});
}

void TzqBarPainter::CustomComboDrawItem(TzqBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                        const TRect& ARect, TOwnerDrawState, bool) {
  if (!ACanvas) return;
  ACanvas->FillRect(ARect);
  TStrings* items = ABarCustomCombo->Items();
  // An index outside the list, such as -1 for no selection, shows the combo's own text.
  String text = AIndex >= 0 && AIndex < items->Count() ? items->Strings(AIndex) : ABarCustomCombo->Text();
  DrawTransparentText(ACanvas, TRect{ARect.Left + 2, ARect.Top, ARect.Right, ARect.Bottom}, text,
                      TTextFormat{tfLeft, tfSingleLine, tfVerticalCenter, tfNoPrefix});
}

void TzqBarPainter::EditControlDrawTextField(TzqBarItemControl* ABarEditControl, TcxCanvas* ACanvas,
                                             const TRect& ARect) {
  auto* edit = dynamic_cast<TzqBarEdit*>(ABarEditControl->GetItem());
  if (!edit) return;
  TColor text = clWindowText, background = clWindow;
  // Both colours have to be on the canvas before the item draws its content. The clip around the
  // call keeps that content within the field.
  EditGetColors(ABarEditControl, text, background);
  TCanvas* canvas = ACanvas->Canvas();
  canvas->Font()->SetColor(text);
  canvas->Brush()->SetColor(background);
  HRGN saved = zqBar::SaveClipRegion(canvas->Handle());
  IntersectClipRect(canvas->Handle(), ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  edit->DrawTextFieldContent(ABarEditControl, ACanvas, ARect, ABarEditControl->ItemLink());
  zqBar::RestoreClipRegion(canvas->Handle(), saved);
}

void TzqBarPainter::EditControlUpdateWndText(TzqBarItemControl*, HWND AHandle, bool ANotEqual) {
  // Posts the change as the notification a text edit by the user would cause, addressed to the
  // edit window itself, and only if the text really differs. Afterwards the whole text is
  // selected, from 0 to -1.
  if (ANotEqual) SendMessage(AHandle, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(AHandle));
  SendMessage(AHandle, EM_SETSEL, 0, -1);
}

void TzqBarPainter::CalculateComboParts(TzqBarItemControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                        const TRect& R) {
  TRect o = ComboControlButtonOffsets(ADrawParams->PaintType);
  TRect content{R.Left + o.Left, R.Top + o.Top, R.Right - o.Right, R.Bottom - o.Bottom};
  TCustomzqBarControl* bar = BarOf(ADrawParams->BarItemControl());
  Integer arrow = bar ? bar->ComboBoxArrowWidth() : 0;
  // The arrow is laid out from the right end and the text gets what is left, less the arrow
  // offset. For a width of 100, offsets of 1 and an arrow of 13 the button covers 86 to 99.
  TRect button{content.Right - arrow, content.Top, content.Right, content.Bottom};
  TRect text{content.Left, content.Top, button.Left - ComboControlArrowOffset(), content.Bottom};
  AParts = {text, button};
}

TRect TzqBarPainter::CalcCustomColorButtonRect(TzqBarColorComboControlDrawParams* ADrawParams,
                                               const TRect& AComboRect) {
  if (!ADrawParams->ShowCustomColorButton) return TRect{};
  TRect indents = GetCustomColorButtonIndents(ADrawParams->PaintType);
  // The indents were subtracted inside the width method and are added back here, which gives the
  // full column.
  Integer column = GetCustomColorButtonWidth(ADrawParams->PaintType, AComboRect) + indents.Left + indents.Right;
  // The button gives way when it would leave no more than its own width to the combo. A column of
  // 20 needs a combo at least 41 wide. The empty rectangle tells the caller that there is no
  // button.
  if (2 * column >= AComboRect.Width()) return TRect{};
  TRect r{AComboRect.Right - column, AComboRect.Top, AComboRect.Right, AComboRect.Bottom};
  return TRect{r.Left + indents.Left, r.Top + indents.Top, r.Right - indents.Right, r.Bottom - indents.Bottom};
}

bool TzqBarPainter::IsCustomColorButtonVisible(TzqBarColorComboControlDrawParams* ADrawParams) {
  // Part 4 of a colour combo's control, after the field, caption, glyph and arrow.
  const std::vector<TRect>& parts = ADrawParams->BarItemControl()->Parts();
  return parts.size() > 4 && parts[4].Width() > 0;
}

void TzqBarPainter::CalculateColorComboParts(TzqBarColorComboControlDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                             const TRect& R) {
  TRect custom = CalcCustomColorButtonRect(ADrawParams, R);
  TRect dropDown = R;
  // The combo proper ends before the custom button and its left indent, and its own text and arrow
  // are then laid out in the shorter rectangle.
  if (custom.Width() > 0) dropDown.Right = custom.Left - GetCustomColorButtonIndents(ADrawParams->PaintType).Left;
  if (!ColorComboHasCompleteFrame()) dropDown.Right -= ComboControlButtonOffsets(ADrawParams->PaintType).Right;
  std::vector<TRect> combo;
  CalculateComboParts(ADrawParams, combo, dropDown);
  AParts = combo;
  // The custom part is appended even when empty, so the number and order of the parts do not
  // depend on the width.
  AParts.push_back(custom);
}

void TzqBarPainter::ColorComboDrawCustomButton(TzqBarColorComboControlDrawParams* ADrawParams, const TRect& ARect) {
  TRect r = ARect;
  FrameAndFillRect(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), r, ADrawParams->Enabled,
                   ADrawParams->DrawSelected, ADrawParams->IsPressed);
  DrawEllipsis(ADrawParams, r);
}

void TzqBarPainter::DrawEllipsisDot(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) {
  HDC dc = ADrawParams->Canvas->Handle();
  if (!ADrawParams->Enabled) {
    DrawDisabledShadowRect(ADrawParams->BarItemControl(), dc, R);
    return;
  }
  bool face = ADrawParams->DrawSelected && zqBar::IsWhiteHighContrast();
  FillWith(dc, R, GetSysColorBrush(face ? COLOR_BTNFACE : COLOR_BTNTEXT));
}

void TzqBarPainter::DrawEllipsis(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) {
  // Three dots and two gaps of the same size take five sevenths of the width. For 14 pixels the
  // dot is 2, the offset (14 - 10) / 2 = 2, and the dots start at 2, 6 and 10. Below 7 pixels
  // nothing is drawn.
  Integer d = R.Width() / 7;
  if (d <= 0) return;
  TRect dot{R.Left, R.Bottom - d, R.Left + d, R.Bottom};
  dot = Shifted(dot, (R.Width() - 5 * d) / 2, -GetEllipsisDotOffset(d));
  OffsetEllipsisBounds(ADrawParams->IsPressed, dot);
  for (int i = 0; i < 3; ++i) {
    DrawEllipsisDot(ADrawParams, dot);
    dot = Shifted(dot, 2 * d, 0);
  }
}

// ---- spin edits ----

Integer TzqBarPainter::GetSpinEditButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) {
  TSize arrow = GetSpinEditArrowSize(ARect.Height());
  TRect i = GetSpinEditButtonIndents(APaintType);
  return arrow.cx + 2 * arrow.cy - i.Left - i.Right + 4;
}

TRect TzqBarPainter::GetSpinEditButtonBounds(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                             Integer AButtonIndex) {
  TRect i = GetSpinEditButtonIndents(ADrawParams->PaintType);
  Integer column = GetSpinEditButtonWidth(ADrawParams->PaintType, ARect) + i.Left + i.Right;
  // The same rule as for the colour button: with no more than two columns of width the field keeps
  // all of it and the bounds come back empty.
  if (2 * column >= ARect.Width()) return TRect{};
  TRect r{ARect.Right - column + i.Left, ARect.Top + i.Top, ARect.Right - i.Right, ARect.Bottom - i.Bottom};
  // The upper button ends where the lower one begins. Between 1 and 21 the middle is 11, and an
  // odd height gives the extra row to the lower button.
  Integer middle = (r.Top + r.Bottom) / 2;
  if (AButtonIndex == SpinEditUpButtonIndex) return TRect{r.Left, r.Top, r.Right, middle};
  return TRect{r.Left, middle, r.Right, r.Bottom};
}

void TzqBarPainter::CalculateSpinEditParts(TzqBarSpinEditDrawParams* ADrawParams, std::vector<TRect>& AParts,
                                           const TRect& R) {
  // Five parts are always present, and those not assigned below stay empty. The constants place
  // the two buttons, and index 2 holds the text.
  AParts.assign(5, TRect{});
  TRect up = GetSpinEditButtonBounds(ADrawParams, R, SpinEditUpButtonIndex);
  TRect down = GetSpinEditButtonBounds(ADrawParams, R, SpinEditDownButtonIndex);
  AParts[SpinEditUpButtonIndex] = up;
  AParts[SpinEditDownButtonIndex] = down;
  TRect text = R;
  // Without buttons the text keeps the whole rectangle. With them it ends before their left indent
  // and the field's right border.
  if (up.Width() > 0)
    text.Right = up.Left - GetSpinEditButtonIndents(ADrawParams->PaintType).Left -
                 EditControlBorderOffsets(ADrawParams->PaintType).Right;
  AParts[2] = text;
}

TPoint TzqBarPainter::GetSpinEditArrowPos(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                          Integer AButtonIndex) {
  Integer h = ADrawParams->ArrowSize.cy;
  Integer y = (ARect.Top + ARect.Bottom - h) / 2;
  if (AButtonIndex == SpinEditDownButtonIndex) y += h - 1;
  return TPoint{ARect.Left + h, y};
}

Integer TzqBarPainter::GetSpinEditButtonState(TzqBarSpinEditDrawParams* ADrawParams, Integer AButtonIndex) {
  // Order matters: disabled beats pressed and pressed beats hot, as a pressed button usually has
  // the pointer over it as well.
  if (!ADrawParams->Enabled) return 4;
  if (ADrawParams->ActiveButtonIndex == AButtonIndex) return 3;
  if (ADrawParams->HotPartIndex == AButtonIndex) return 2;
  return 1;
}

void TzqBarPainter::SpinEditControlDrawButton(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect,
                                              Integer AButtonIndex) {
  TRect r = ARect;
  bool pressed = ADrawParams->ActiveButtonIndex == AButtonIndex;
  FrameAndFillRect(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), r, ADrawParams->Enabled,
                   ADrawParams->DrawSelected, pressed);
  // The arrow is placed from the original rectangle, not from r, which the frame step may have
  // changed.
  TPoint p = GetSpinEditArrowPos(ADrawParams, ARect, AButtonIndex);
  if (pressed) p = TPoint{p.X + 1, p.Y + 1};
  SpinEditControlDrawArrow(ADrawParams, p, AButtonIndex);
}

void TzqBarPainter::SpinEditControlDrawArrow(TzqBarSpinEditDrawParams* ADrawParams, const TPoint& P,
                                             Integer AButtonIndex) {
  Integer w = ADrawParams->ArrowSize.cx;
  Integer dy = AButtonIndex == SpinEditUpButtonIndex ? -(w / 2) : w / 2;
  HDC dc = ADrawParams->Canvas->Handle();
  auto triangle = [&](Integer AShift, TColor AColor) {
    TPoint p[3] = {
        {P.X + AShift, P.Y + AShift}, {P.X + w - 1 + AShift, P.Y + AShift}, {P.X + w / 2 + AShift, P.Y + dy + AShift}};
    FillTriangle(dc, p, AColor);
  };
  if (ADrawParams->Enabled) {
    triangle(0, clBtnText);
  } else {
    // The disabled arrow is embossed like disabled text: the highlight one pixel down and right
    // first, then the shadow colour over it.
    triangle(1, clBtnHighlight);
    triangle(0, clBtnShadow);
  }
}

void TzqBarPainter::SpinEditControlDrawButtonsAdjacentZone(TzqBarSpinEditDrawParams* ADrawParams, const TRect& ARect) {
  TCustomzqBarControl* bar = BarOf(ADrawParams->BarItemControl());
  FillWith(ADrawParams->Canvas->Handle(), ARect, bar ? bar->GetToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE));
}

// ---- progress bars ----

void TzqBarPainter::ProgressControlDrawBackground(TzqBarProgressControlDrawParams* ADrawParams, TRect& R) {
  TCustomzqBarControl* bar = BarOf(ADrawParams->BarItemControl());
  FillWith(ADrawParams->Canvas->Handle(), R, bar ? bar->GetToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE));
}

void TzqBarPainter::ProgressControlFillContent(TzqBarProgressControlDrawParams* ADrawParams, const TRect& R,
                                               HBRUSH ABarBrush) {
  FillWith(ADrawParams->Canvas->Handle(), R, ABarBrush);
}

void TzqBarPainter::ProgressControlDrawBar(TzqBarProgressControlDrawParams* ADrawParams, const TRect& BarR,
                                           TColor ABarBrushColor) {
  TRect background = BarR;
  // Gets a copy, as the step takes its rectangle by reference and the band below has to be
  // measured from the original.
  ProgressControlDrawBackground(ADrawParams, background);
  bool vertical = ADrawParams->PaintType == ptVert;
  Integer length = vertical ? BarR.Height() : BarR.Width();
  // The platform's multiply-divide answers -1 for a zero range: nothing is filled.
  Integer filled = MulDiv(length, ADrawParams->Position - ADrawParams->Min, ADrawParams->Max - ADrawParams->Min);
  // This also covers a position below the minimum, which gives a negative length. For a length of
  // 100, a position of 30 and a range from 0 to 120 the filled part is 25.
  if (filled <= 0) return;
  // A position beyond the maximum fills the bar and no more.
  filled = std::min(filled, length);
  TRect band = BarR;
  if (vertical)
    band.Bottom = band.Top + filled;
  else
    band.Right = band.Left + filled;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(ABarBrushColor));
  auto free = ScopeExit([&] { DeleteObject(brush); });
  if (ADrawParams->Smooth)
    ProgressControlFillContent(ADrawParams, band, brush);
  else
    ProgressControlDrawChunks(ADrawParams, band, brush);
}

void TzqBarPainter::ProgressControlDrawChunks(TzqBarProgressControlDrawParams* ADrawParams, const TRect& BarR,
                                              HBRUSH ABarBrush) {
  bool vertical = ADrawParams->PaintType == ptVert;
  Integer thickness = vertical ? BarR.Width() : BarR.Height();
  // A chunk is two thirds of the bar's thickness with a gap of 2 after it. A thickness of 15 gives
  // 10, so a band of 30 shows 0 to 10, 12 to 22 and a last one cut at 30. The minimum of 1 keeps
  // very thin bars visible.
  Integer chunk = std::max(thickness * 2 / 3, 1);
  Integer end = vertical ? BarR.Bottom : BarR.Right;
  for (Integer pos = vertical ? BarR.Top : BarR.Left; pos < end; pos += chunk + 2) {
    Integer stop = std::min(pos + chunk, end);
    TRect r = vertical ? TRect{BarR.Left, pos, BarR.Right, stop} : TRect{pos, BarR.Top, stop, BarR.Bottom};
    ProgressControlFillDiscreteContent(ADrawParams, r, ABarBrush);
  }
}

void TzqBarPainter::DateNavigatorDrawButton(TObject*, HDC DC, const TRect& R, const String& ACaption, bool APressed) {
  RECT r = R;
  if (APressed) {
    DrawFrameControl(DC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  } else {
    // Two raised rings: dark outside at the bottom right, light inside at the top left.
    FillWith(DC, R, GetSysColorBrush(COLOR_BTNFACE));
    FillWith(DC, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, GetSysColorBrush(COLOR_BTNTEXT));
    FillWith(DC, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, GetSysColorBrush(COLOR_BTNTEXT));
    TRect in = Deflated(R, 1, 1);
    FillWith(DC, TRect{in.Left, in.Bottom - 1, in.Right, in.Bottom}, GetSysColorBrush(COLOR_BTNSHADOW));
    FillWith(DC, TRect{in.Right - 1, in.Top, in.Right, in.Bottom}, GetSysColorBrush(COLOR_BTNSHADOW));
    // The light lines go on last and stop one pixel short, so the inner ring's top right and
    // bottom left corners keep the shadow colour.
    FillWith(DC, TRect{in.Left, in.Top, in.Right - 1, in.Top + 1}, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FillWith(DC, TRect{in.Left, in.Top, in.Left + 1, in.Bottom - 1}, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  }
  DrawCenteredButtonText(DC, Deflated(R, 2, 2), APressed ? 1 : 0, ACaption, false);
}

// ---- in-place sub-items, statics and separators ----

HBRUSH TzqBarPainter::InPlaceSubItemControlBrush() { return GetSysColorBrush(COLOR_BTNSHADOW); }

bool TzqBarPainter::InPlaceSubItemControlIsFlatItemText(TzqBarItemControlDrawParams* ADrawParams) {
  return ADrawParams->DrawSelected;
}

void TzqBarPainter::InPlaceSubItemControlDrawBackground(TzqBarItemControlDrawParams* ADrawParams, const TRect& ARect) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = BarOf(control);
  HDC dc = ADrawParams->Canvas->Handle();
  FillWith(dc, ARect, bar ? bar->GetToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE));
  // The last row stays in the bar's colour painted above, as a thin gap below the header.
  TRect header{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom - 1};
  if (ADrawParams->DrawSelected) {
    // The selection frame follows the fill because both cover the same rectangle.
    FillWith(dc, header, BarToolbarSelBrush(bar));
    DrawFlatSelectionFrame(dc, header);
  } else {
    DrawBackground(control, dc, header, InPlaceSubItemControlBrush(), true);
  }
}

bool TzqBarPainter::StaticBackgroundIsOpaque(TzqBarStaticLikeControlDrawParams* ADrawParams) {
  return ADrawParams->BarItemControl()->NonRecent() || ADrawParams->BarItemControl()->BkBrush() != nullptr;
}

void TzqBarPainter::DrawStaticBackground(TzqBarStaticLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  DrawBackground(control, ADrawParams->Canvas->Handle(), ARect, control->GetBackgroundBrush(),
                 StaticBackgroundIsOpaque(ADrawParams));
}

TRect TzqBarPainter::StaticControlGetBorderOffsets(TCustomzqBarControl*, TzqBarStaticBorderStyle ABorderStyle) {
  // The widths have to match what DrawStaticBorder paints: none, one line for lowered and raised,
  // two for the remaining styles.
  Integer w = ABorderStyle == sbsNone ? 0 : ABorderStyle == sbsLowered || ABorderStyle == sbsRaised ? 1 : 2;
  return TRect{w, w, w, w};
}

void TzqBarPainter::DrawStaticBorder(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& ARect) {
  HDC dc = ADrawParams->Canvas->Handle();
  RECT r = ARect;
  switch (ADrawParams->BorderStyle) {
    case sbsBump:
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      r = Deflated(ARect, 1, 1);
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
      // The bump style insets the rectangle itself and returns, as the general step below would
      // inset it a second time.
      ARect = Deflated(ARect, 2, 2);
      return;
    case sbsLowered: DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT); break;
    case sbsRaised: DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT); break;
    case sbsEtched: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); break;
    default: break;
  }
  const TRect& o = ADrawParams->BorderOffsets;
  ARect = TRect{ARect.Left + o.Left, ARect.Top + o.Top, ARect.Right - o.Right, ARect.Bottom - o.Bottom};
}

void TzqBarPainter::DrawStaticGlyphAndCaption(TzqBarStaticLikeControlDrawParams* ADrawParams, const TRect& ARect) {
  DrawStaticBackground(ADrawParams, ARect);
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = BarOf(control);
  HDC dc = ADrawParams->Canvas->Handle();
  bool menu = ADrawParams->PaintType == ptMenu;
  bool vertical = ADrawParams->PaintType == ptVert;
  bool icon = ADrawParams->ViewStructure.Contains(cpIcon);
  bool text = ADrawParams->ViewStructure.Contains(cpText);
  if (icon) {
    // In bars the glyph is centred in a button's place at the start, where the caption leaves room for it.
    bool center = !menu || (ADrawParams->AllowCenter && !text);
    // Stays the whole rectangle only for a menu item that is centred and has no text. A bar item
    // is narrowed to a button's place and another menu item to the icon column.
    TRect r = ARect;
    if (!menu) {
      if (vertical)
        r.Bottom = r.Top + ADrawParams->DefaultButtonSize.cy;
      else
        r.Right = r.Left + ADrawParams->DefaultButtonSize.cx;
    } else if (!center) {
      r = SubMenuControlGetItemIconRect(ARect, bar ? bar->IconAreaSize() : 0);
    }
    DrawGlyph(control, dc, r, TRect{}, ADrawParams->PaintType, false, false, false, false, false, center, false, false,
              false);
  }
  if (!text) return;
  TRect r = ARect;
  Integer alignment = ADrawParams->Alignment == taLeftJustify ? 0 : ADrawParams->Alignment == taCenter ? 1 : 2;
  // A centred caption becomes left-aligned where centring is not allowed, so the indents below
  // have to be chosen after this line.
  if (alignment == 1 && !ADrawParams->AllowCenter) alignment = 0;
  // Right-aligned text keeps 2 pixels from the end. Next to an icon the text starts after the
  // icon's place, and centred text is then centred in the remainder. Left-aligned text without an
  // icon starts a quarter of the text size in, 5 pixels for 22.
  if (alignment == 2) {
    if (vertical)
      r.Bottom -= 2;
    else
      r.Right -= 2;
  } else if (icon) {
    Integer start = menu && alignment == 0
                        ? SubMenuControlGetItemTextIndent(ADrawParams)
                        : (vertical ? ADrawParams->DefaultButtonSize.cy : ADrawParams->DefaultButtonSize.cx) + 2;
    if (vertical)
      r.Top += start;
    else
      r.Left += start;
  } else if (alignment != 1) {
    Integer start = (bar ? bar->TextSize() : 0) / 4;
    if (vertical)
      r.Top += start;
    else
      r.Left += start;
  }
  DrawItemText(control, dc, ADrawParams->Caption, r, alignment, ADrawParams->Enabled, false, vertical, false, true,
               DT_SINGLELINE);
}

void TzqBarPainter::DrawSeparatorControl(TzqBarSeparatorControlDrawParams* ADrawParams, const TRect& ARect) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = BarOf(control);
  if (!ADrawParams->Caption.empty()) {
    DrawSeparatorGlyphAndCaption(ADrawParams, ARect);
    // The lines go over the caption's background at the edges, so they must follow it. The
    // separator at the top of a menu omits its upper line.
    Integer size = SeparatorControlSeparatorSize();
    if (!ADrawParams->IsTop)
      DrawSeparatorControlLine(ADrawParams->Canvas, TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + size});
    DrawSeparatorControlLine(ADrawParams->Canvas, TRect{ARect.Left, ARect.Bottom - size, ARect.Right, ARect.Bottom});
    return;
  }
  if (ADrawParams->PaintType == ptMenu) {
    // In a menu the separator is drawn like a group gap, so it follows the same recent and
    // non-recent shading.
    if (bar) SubMenuControlDrawBeginGroup(bar, control, ADrawParams->Canvas, ARect);
  } else if (bar) {
    // A vertical toolbar lays the separator across its width: its line runs
    // across too, as a horizontal separator.
    BarDrawBeginGroup(bar, ADrawParams->Canvas->Handle(), ARect, bar->GetToolbarBrush(),
                      ADrawParams->PaintType == ptVert);
  }
}

// ---- menus, edits and the rest ----

TRect TzqBarPainter::SubMenuControlContentRectOffset(TCustomzqBarControl*) {
  Integer b = SubMenuControlClientBorderSize();
  return TRect{b, b, b, b};
}

Integer TzqBarPainter::SubMenuControlGetControlContentIndent(TCustomzqBarControl* AMenu) {
  // The row content starts behind the side bar and the icon column. The correction is applied to
  // their sum, not to the icon column alone.
  Integer indent = AMenu->SideBarWidth() + AMenu->IconAreaSize();
  CorrectButtonControlDefaultHeight(indent);
  return indent;
}

void TzqBarPainter::SubMenuControlDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& ARect,
                                                 HBRUSH ABrush, TColor AColor) {
  TzqBarManager* m = AMenu->BarManager();
  TBitmap* bitmap = m ? m->Backgrounds()->SubMenu() : nullptr;
  // The same rectangle serves as destination and source, so a picture stays fixed to the menu's
  // corner while parts are repainted.
  zqBar::FillBackground(ACanvas->Handle(), ARect, ARect, bitmap && !bitmap->Empty() ? bitmap : nullptr, AColor, ABrush);
}

void TzqBarPainter::ApplicationMenuDrawBackground(TCustomzqBarControl* AMenu, TcxCanvas* ACanvas, const TRect& R,
                                                  const TRect& AItemsArea) {
  HDC dc = ACanvas->Handle();
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  // Leaves the items area untouched, so just the margins around it take this background. The clip
  // is restored when the method ends.
  ExcludeClipRect(dc, AItemsArea.Left, AItemsArea.Top, AItemsArea.Right, AItemsArea.Bottom);
  SubMenuControlDrawBackground(AMenu, ACanvas, R, BarToolbarDownedBrush(AMenu), clNone);
}

void TzqBarPainter::ExtraMenuControlDrawBackground(TCustomzqBarControl* AExtraMenuControl, TcxCanvas* ACanvas,
                                                   const TRect& ARect, HBRUSH ABrush, TColor AColor) {
  TBitmap* bitmap = AExtraMenuControl ? AExtraMenuControl->GetBackgroundBitmap() : nullptr;
  zqBar::FillBackground(ACanvas->Handle(), ARect, ARect, bitmap && !bitmap->Empty() ? bitmap : nullptr, AColor, ABrush);
}

void TzqBarPainter::ExtraMenuControlDrawBeginGroup(TCustomzqBarControl* AExtraMenuControl, TcxCanvas* ACanvas,
                                                   const TRect& ABeginGroupRect, HBRUSH AToolbarBrush, bool AHorz) {
  BarDrawBeginGroup(AExtraMenuControl, ACanvas->Handle(), ABeginGroupRect, AToolbarBrush, AHorz);
}

void TzqBarPainter::EditGetRealLookAndFeel(TzqBarManager* ABarManager, TcxLookAndFeel* ALookAndFeel) {
  if (ABarManager) ABarManager->FillEditorLookAndFeel(ALookAndFeel);
}

void TzqBarPainter::SubMenuControlPrepareBkBrush(TCustomzqBarControl* AMenu, HBRUSH& ABkBrush) {
  // The brush passed in stays as it is when the painter has no hot tracking.
  if (BarAllowHotTrack()) ABkBrush = SubMenuControlToolbarItemsBrush(AMenu);
}

void TzqBarPainter::CalculateExtraMenuButtonParts(TzqBarButtonLikeControlDrawParams*, std::vector<TRect>& AParts,
                                                  const TRect& R) {
  AParts.assign(2, R);
  // The pin part is cut from the right end. In a button narrower than the pin the maximum holds it
  // at the left edge, so the pin gets everything and the main part is empty.
  AParts[1].Left = std::max(R.Left, R.Right - ExtraMenuPinButtonSize());
  AParts[0].Right = AParts[1].Left;
}

TColor TzqBarPainter::EditGetDisabledBkColor(TzqBarItemControl* AItemControl) {
  TCustomzqBarControl* bar = AItemControl ? AItemControl->Parent() : nullptr;
  LOGBRUSH lb{};
  // Takes the colour out of the bar's brush, which is meaningful for a solid one. Without a bar,
  // or if the brush cannot be read, the face colour is used.
  if (bar && GetObjectW(bar->GetToolbarBrush(), sizeof lb, &lb)) return TColor(lb.lbColor);
  return clBtnFace;
}

TColor TzqBarPainter::EditGetBkColor(TzqBarItemControlDrawParams* ADrawParams) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  // The disabled colour comes first, so a colour set in the item's style shows only while the item
  // is enabled. The default value in a style means that no colour was set.
  if (!ADrawParams->Enabled) return EditGetDisabledBkColor(control);
  TzqBarItem* item = control ? control->GetItem() : nullptr;
  TColor own = item ? item->GetStyleValues().Color : clDefault;
  return own != clDefault ? own : EditGetEnabledBkColor(control);
}

TColor TzqBarPainter::EditGetTextColor(TzqBarItemControl* AItemControl) {
  // A missing control is treated like a disabled one, so the code below can use it without a test.
  if (!AItemControl || !AItemControl->GetEnabled()) return EditGetDisabledTextColor();
  TzqBarItem* item = AItemControl->GetItem();
  TColor own = item ? item->GetStyleValues().TextColor : clDefault;
  return own != clDefault ? own : EditGetEnabledTextColor();
}

void TzqBarPainter::EditGetColors(TzqBarItemControl* AItemControl, TColor& ATextColor, TColor& ABkColor) {
  ATextColor = EditGetTextColor(AItemControl);
  ABkColor = EditGetBkColor(AItemControl->DrawParams());
}

bool TzqBarPainter::EditButtonAllowHotTrack(TzqBarItemControlDrawParams* ADrawParams) {
  return ADrawParams->DrawSelected;
}

Integer TzqBarPainter::EditControlCaptionLeftIndent(TzqBarEditLikeControlDrawParams* ADrawParams) {
  // Without an icon the caption keeps its own distance from the item's edge. With one it has none
  // on a bar, as the icon's indents already make the gap.
  if (!ADrawParams->ViewStructure.Contains(cpIcon)) return EditControlCaptionAbsoluteLeftIndent(ADrawParams);
  return ADrawParams->PaintType == ptMenu ? EditControlCaptionRelativeLeftIndent(ADrawParams) : 0;
}

TRect TzqBarPainter::EditControlIndents(TzqBarEditLikeControlDrawParams* ADrawParams, TzqBarItemControlAreaType AArea) {
  if (AArea == iatCaption)
    return TRect{EditControlCaptionLeftIndent(ADrawParams), 0, EditControlCaptionRightIndent(), 0};
  if (ADrawParams->PaintType == ptMenu) return EditControlSubMenuGlyphIndents(ADrawParams);
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  Integer image = control ? control->GetGlyphSize(ADrawParams->ViewSize()).cx : GetSmallIconSize();
  // Centres the icon in a default button's place, (23 - 16) / 2 = 3 for common sizes, and ends
  // with the button text's left indent. The other two members are 0 because the height is not
  // measured here.
  return TRect{(ADrawParams->DefaultButtonSize.cx - image) / 2, 0, GetButtonTextIndents().Left, 0};
}

void TzqBarPainter::ColorComboCorrectFrameRect(TzqBarColorComboControlDrawParams* ADrawParams, TRect& ARect) {
  if (!ColorComboHasCompleteFrame() || !IsCustomColorButtonVisible(ADrawParams)) return;
  const std::vector<TRect>& parts = ADrawParams->BarItemControl()->Parts();
  // The frame stretches over the custom button only if the painter draws one frame around both and
  // the button is really shown.
  ARect.Right = parts[4].Right + GetCustomColorButtonIndents(ADrawParams->PaintType).Right;
}

void TzqBarPainter::ColorComboDrawCustomButtonAdjacentZone(TzqBarColorComboControlDrawParams* ADrawParams,
                                                           const TRect& ARect) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  HBRUSH brush = control->Parent() ? control->Parent()->GetToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE);
  DrawBackground(control, dc, ARect, brush, false);
  DrawBackground(control, dc, Deflated(ARect, 0, 1), brush, false);
}

void TzqBarPainter::SpinEditCorrectFrameRect(TzqBarSpinEditDrawParams* ADrawParams, TRect& ARect) {
  TRect up = GetSpinEditButtonBounds(ADrawParams, ARect, SpinEditUpButtonIndex);
  // Ends the frame before the buttons. When they do not fit, their bounds are empty and the frame
  // keeps the full width.
  if (up.Width() > 0) ARect.Right = up.Left - GetSpinEditButtonIndents(ADrawParams->PaintType).Left;
}

Integer TzqBarPainter::InPlaceSubItemGetArrowWidth(TzqBarItemControlDrawParams* ADrawParams) {
  TCustomzqBarControl* bar = BarOf(ADrawParams->BarItemControl());
  return bar ? bar->TextSize() : 0;
}

void TzqBarPainter::InPlaceSubItemControlDrawArrow(TzqBarInPlaceSubItemControlDrawParams* ADrawParams,
                                                   TcxArrowDirection ADirection, const TRect& ARect) {
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TCustomzqBarControl* bar = BarOf(control);
  // Without a bar the arrow falls back to a size of 4 and the column below to a width of 0.
  Integer size = bar ? bar->MenuArrowHeight() : 4;
  Integer width = InPlaceSubItemGetArrowWidth(ADrawParams);
  TRect r{ARect.Right - width, ARect.Top, ARect.Right, ARect.Bottom};
  // The collapsed arrow, which points right, sits further right by its own size than the expanded
  // one.
  if (!ADrawParams->IsExpanded) r = Shifted(r, size, 0);
  DrawLargeDropDownArrow(ADrawParams->Canvas->Handle(), r, ADirection, size,
                         InPlaceSubItemControlIsArrowSelected(ADrawParams), ADrawParams->Enabled, IsFlatItemText(),
                         GetDropDownArrowColor(ADrawParams));
}

void TzqBarPainter::InPlaceSubItemControlDrawInMenu(TzqBarInPlaceSubItemControlDrawParams* ADrawParams,
                                                    const TRect& ARect) {
  InPlaceSubItemControlDrawBackground(ADrawParams, ARect);
  TRect text = ARect;
  text.Left += InPlaceSubItemGetTextIndent();
  DrawItemText(ADrawParams->BarItemControl(), ADrawParams->Canvas->Handle(), ADrawParams->Caption, text, 0,
               ADrawParams->Enabled, ADrawParams->DrawSelected, false, true,
               InPlaceSubItemControlIsFlatItemText(ADrawParams), DT_SINGLELINE);
  // A disabled sub-item shows no arrow at all, whether it is expanded or not.
  if (ADrawParams->Enabled)
    InPlaceSubItemControlDrawArrow(ADrawParams, ADrawParams->IsExpanded ? adDown : adRight, ARect);
}

void TzqBarPainter::DrawStaticLikeControl(TzqBarStaticLikeControlDrawParams* ADrawParams, TRect& ARect,
                                          const TRect& AIndentsRect) {
  // The indents' Left member is the leading strip, Right the trailing one,
  // along the bar: left and right, or top and bottom in vertical bars.
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  HDC dc = ADrawParams->Canvas->Handle();
  HBRUSH brush = control->Parent() ? control->Parent()->GetToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE);
  // Negative indents count as zero, so the content never grows beyond the item.
  const Integer leading = std::max(AIndentsRect.Left, 0), trailing = std::max(AIndentsRect.Right, 0);
  TRect content = ARect;
  if (ADrawParams->PaintType == ptVert) {
    content.Top += leading;
    content.Bottom -= trailing;
    // The two strips outside the content are painted as bar background, since the content's own
    // painting does not reach them.
    DrawBackground(control, dc, TRect{ARect.Left, ARect.Top, ARect.Right, content.Top}, brush, false);
    DrawBackground(control, dc, TRect{ARect.Left, content.Bottom, ARect.Right, ARect.Bottom}, brush, false);
  } else {
    content.Left += leading;
    content.Right -= trailing;
    DrawBackground(control, dc, TRect{ARect.Left, ARect.Top, content.Left, ARect.Bottom}, brush, false);
    DrawBackground(control, dc, TRect{content.Right, ARect.Top, ARect.Right, ARect.Bottom}, brush, false);
  }
  // The rectangle shrinks twice, by the indents here and by the border in the next call. The
  // control then paints its content in what is left, so the three steps have to stay in this
  // order.
  ARect = content;
  DrawStaticBorder(ADrawParams, ARect);
  if (auto* statics = dynamic_cast<TzqBarCustomStaticControl*>(control)) statics->PaintContent(ARect);
}

void TzqBarPainter::DrawSeparatorGlyphAndCaption(TzqBarSeparatorControlDrawParams* ADrawParams, const TRect& ARect) {
  DrawStaticGlyphAndCaption(ADrawParams, ARect);
}

void TzqBarPainter::BarBorderPaintSizes(TCustomzqBarControl*, TRect& R) {
  Integer b = BarBorderSize();
  R = TRect{b, b, b, b};
}

void TzqBarPainter::BarDrawStatusBarGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                         HBRUSH AToolbarBrush) {
  TRect o = StatusBarBorderOffsets();
  TRect inner{R.Left + o.Left, R.Top + o.Top, R.Right - o.Right, R.Bottom - o.Bottom};
  TSize grip = StatusBarGripSize(ABarControl->BarManager());
  // The grip sits in the lower right corner, inside the status bar's border offsets.
  TRect g{inner.Right - grip.cx, inner.Bottom - grip.cy, inner.Right, inner.Bottom};
  // The background under the grip is painted first, because the plain grip is transparent and
  // would otherwise lie over its own earlier image.
  ABarControl->DrawBackground(DC, g, false, clNone, AToolbarBrush);
  DrawSizeGripGlyph(ABarControl, DC, g, AToolbarBrush);
}

void TzqBarPainter::BarDrawStatusBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                           HBRUSH AToolbarBrush) {
  ABarControl->DrawBackground(DC, TRect{R.Left, R.Top, R.Right, R.Top + StatusBarTopBorderSize()}, false, clNone,
                              AToolbarBrush);
}

void TzqBarPainter::BarDrawOwnerLink(TCustomzqBarControl* ABarControl, HDC DC) {
  TRect r = ABarControl->GetOwnerLinkBounds(false);
  // An empty link rectangle means that there is nothing to join, and without a manager there is no
  // brush to ask for.
  if (r.Width() <= 0 || r.Height() <= 0 || !ABarControl->BarManager()) return;
  FillRect(DC, &r, BarControlOwnerBrush(ABarControl->BarManager()));
}
