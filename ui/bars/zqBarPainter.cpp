#include "ui/bars/zqBarPainter.h"

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/skins/zqUxTheme.h"

QV_CLASS_IMPL(TzqBarPainter, TcxIUnknownObject)
QV_CLASS_IMPL(TzqBarXPPainter, TzqBarPainter)

namespace {
// Status theme parts.
constexpr int StatusGripper = 3;  // SP_GRIPPER
constexpr int ToolbarButton = 1;  // TP_BUTTON
constexpr int ToolbarHot = 2, ToolbarPressed = 3;

bool ThemesAvailable(TzqBarManager* AManager) { return AManager && AManager->ThemeAvailable(); }
}  // namespace

// ---- bars ----

void TzqBarPainter::BarFillBackground(TCustomzqBarControl* ABarControl) {
  TRect r = ABarControl->ClientRect();
  ABarControl->DrawBackground(ABarControl->BarCanvas()->Canvas()->Handle(), r, true, clNone,
                              BarToolbarBrush(ABarControl));
}

void TzqBarPainter::BarCalcFloatingCaptionRect(TCustomzqBarControl*, const TRect& AWindowRect, TRect& R) {
  R = TRect{AWindowRect.Left + BorderSizeX(), AWindowRect.Top + BorderSizeY(), AWindowRect.Right - BorderSizeX(),
            AWindowRect.Bottom - BorderSizeY()};
  R.Bottom = R.Top + BarCaptionSize();
}

TColor TzqBarPainter::GetItemTextColor(TzqBarItemControl*, bool ASelected, bool AFlat) {
  return ASelected && !AFlat ? clHighlightText : clBtnText;
}

void TzqBarPainter::GetDisabledTextColors(TzqBarItemControl*, bool ASelected, bool AFlat, TColor& AColor1,
                                          TColor& AColor2) {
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
  if (IsNativeBackground() && ThemesAvailable(ABarControl->BarManager())) {
    TzqBarXPPainter::DrawNativeSizeGrip(ABarControl, DC, R, ABrush);
    return;
  }
  zqBar::DrawTransparentSizeGrip(DC, R);
}

void TzqBarPainter::BarCalcFloatingCaptionOffset(TCustomzqBarControl*, Integer& X, const TRect&) { X += 3; }

Integer TzqBarPainter::GetCustomColorButtonWidth(TzqBarPaintType APaintType, const TRect& ARect) {
  TRect indents = GetCustomColorButtonIndents(APaintType);
  return ((ARect.Height() - 4) / 7) * 7 - indents.Left - indents.Right + 4;
}

Integer TzqBarPainter::SubMenuControlScrollBandHeight(TCustomzqBarControl* AMenu) { return AMenu->TextSize(); }

TcxCustomLookAndFeelPainter* TzqBarPainter::GetLookAndFeelPainter() {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  return manager ? manager->GetPainter(lfsStandard) : nullptr;
}

TRect TzqBarPainter::GetToolbarContentOffsets(TzqBar* ABar, TzqBarDockingStyle ADockingStyle, bool AHasSizeGrip) {
  TRect r{};
  if (ADockingStyle == dsNone) {
    r = TRect{BorderSizeX(), BorderSizeY(), BorderSizeX(), BorderSizeY()};
    // Every floating toolbar window of this library shows its caption.
    r.Left += BarHorSize();
    r.Right += BarHorSize();
    r.Top += BarCaptionAreaSize() + BarTopSize();
    r.Bottom += BarBottomSize();
    return r;
  }
  if (ABar->BorderStyle() == bbsSingle) {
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
    if (AHasSizeGrip) r.Right += StatusBarGripSize(ABar->BarManager()).cx;
  }
  return r;
}

Integer TzqBarPainter::GetIconAreaSize(TCustomzqBarControl* ABarControl) {
  TzqBarItemLinks* links = ABarControl->ItemLinks();
  Integer size = links && links->ItemOptions()->Size() == misLarge ? Integer(Round(40 * ABarControl->Ratio()))
                                                                   : ABarControl->TextSize();
  CorrectButtonControlDefaultHeight(size);
  return size;
}

Integer TzqBarPainter::GetDefaultTextSize(TCanvas* ACanvas) { return ACanvas->TextHeight(u"Wg") + 6; }

void TzqBarPainter::DrawLowered(HDC DC, TRect& R) {
  RECT r = R;
  DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

Integer TzqBarPainter::BorderSizeX() { return GetSystemMetrics(SM_CXFRAME); }
Integer TzqBarPainter::BorderSizeY() { return GetSystemMetrics(SM_CYFRAME); }

Integer TzqBarPainter::RealButtonArrowWidth(TzqBarManager* ABarManager) {
  Integer w = ABarManager->ButtonArrowWidth() * (ABarManager->LargeIcons() ? 2 : 1);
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
  AHeightCorrection = caption.Top + caption.Bottom - (top + bottom);
}

Integer TzqBarPainter::EditTextSize(TCustomzqBarControl*, Integer cY) {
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
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  FrameRect(DC, &r, brush);
  DeleteObject(brush);
}

void TzqBarPainter::SubMenuControlCalcDrawingConsts(TcxCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                                    Integer& AMarkSize) {
  AMenuArrowWidth = SubMenuControlArrowWidth(ATextSize);
  AMarkSize = ACanvas->Canvas()->TextHeight(u"0") + 1;
  Integer n = SubMenuControlMarkArrowSize(AMarkSize);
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
  Integer n = ((AHeight / 2) - 2) / 2;
  return TSize{2 * n - 1, n};
}

Integer TzqBarPainter::BarFingersSize(TzqBar* ABar) {
  return ABar->CanBeDocked() && ABar->Control() ? FingersSize(dynamic_cast<TCustomzqBarControl*>(ABar->Control()))
                                                : EmptyFingersSize();
}

// ---- the native painter's class-level operations ----

void TzqBarXPPainter::StatusBarNativeGripSize(TzqBarManager*, TSize& ASize) {
  SIZE s{0, 0};
  if (HTHEME theme = zqThemeManager::GetThemeHandle(totStatus); theme && zqBar::HasThemeEntry("GetThemePartSize"))
    zqUxTheme::CallGetThemePartSizeWithoutRect(theme, nullptr, StatusGripper, 0, TS_TRUE, &s);
  ASize = TSize{s.cx, s.cy};
}

void TzqBarXPPainter::StatusBarFillNativeBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& ADestR,
                                                     const TRect& ASourceR, const TRect& AWholeR, HBRUSH, TColor) {
  TBitmap* bitmap = ABarControl->GetBackgroundBitmap();
  if (!bitmap) return;
  if (bitmap->Empty()) {
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(AWholeR.Width(), AWholeR.Height());
    if (HTHEME theme = zqThemeManager::GetThemeHandle(totStatus); theme && zqBar::HasThemeEntry("DrawThemeBackground"))
      zqUxTheme::CallDrawThemeBackground(theme, bitmap->Canvas()->Handle(), 0, 0,
                                         TRect{0, 0, AWholeR.Width(), AWholeR.Height()});
  }
  BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), bitmap->Canvas()->Handle(), ASourceR.Left,
         ASourceR.Top, SRCCOPY);
}

void TzqBarXPPainter::DrawNativeSizeGrip(TCustomzqBarControl*, HDC DC, const TRect& R, HBRUSH) {
  if (HTHEME theme = zqThemeManager::GetThemeHandle(totStatus); theme && zqBar::HasThemeEntry("DrawThemeBackground"))
    zqUxTheme::CallDrawThemeBackground(theme, DC, StatusGripper, 0, R);
}

void TzqBarXPPainter::DateNavigatorDrawNativeButton(TObject*, HDC DC, const TRect& R, const String& AText,
                                                    bool APressed) {
  RECT r = R;
  FillRect(DC, &r, GetSysColorBrush(COLOR_WINDOW));
  if (HTHEME theme = zqThemeManager::GetThemeHandle(totToolBar); theme && zqBar::HasThemeEntry("DrawThemeBackground"))
    zqUxTheme::CallDrawThemeBackground(theme, DC, ToolbarButton, APressed ? ToolbarPressed : ToolbarHot, R);
  Integer shift = APressed ? 1 : 0;
  TRect text{R.Left + shift, R.Top + shift, R.Right + shift, R.Bottom + shift};
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  DrawTextW(DC, AText.c_str(), Integer(AText.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- drawing that the item controls bring ----

void TzqBarPainter::BarDrawBackground(TCustomzqBarControl*, HDC, const TRect&, const TRect&, HBRUSH, TColor) {
  AbstractError();
}
void TzqBarPainter::BarDrawBeginGroup(TCustomzqBarControl*, HDC, const TRect&, HBRUSH, bool) { AbstractError(); }
void TzqBarPainter::BarDrawFloatingBarCaption(TCustomzqBarControl*, HDC, const TRect&, const TRect&, HBRUSH) {
  AbstractError();
}
TRect TzqBarPainter::BarMarkItemRect(TCustomzqBarControl*) { AbstractError(); }
void TzqBarPainter::BarDrawMarkArrow(TCustomzqBarControl*, HDC, const TRect&) { AbstractError(); }
void TzqBarPainter::BarDrawMarkChevron(TCustomzqBarControl*, HDC, const TRect&, Integer) { AbstractError(); }
void TzqBarPainter::BarDrawMarkElements(TCustomzqBarControl*, HDC, const TRect&) { AbstractError(); }
void TzqBarPainter::SubMenuControlDrawBorder(TCustomzqBarControl*, HDC, const TRect&) { AbstractError(); }
void TzqBarPainter::SubMenuControlDrawBeginGroup(TCustomzqBarControl*, TzqBarItemControl*, TcxCanvas*,
                                                 const TRect&) {
  AbstractError();
}

void TzqBarPainter::BarDrawStatusBarGrip(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                         HBRUSH AToolbarBrush) {
  TRect o = StatusBarBorderOffsets();
  TRect inner{R.Left + o.Left, R.Top + o.Top, R.Right - o.Right, R.Bottom - o.Bottom};
  TSize grip = StatusBarGripSize(ABarControl->BarManager());
  TRect g{inner.Right - grip.cx, inner.Bottom - grip.cy, inner.Right, inner.Bottom};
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
  if (r.Width() <= 0 || r.Height() <= 0 || !ABarControl->BarManager()) return;
  FillRect(DC, &r, BarControlOwnerBrush(ABarControl->BarManager()));
}
