// The skinned status bar: each operation asks the bar's skin for its part
// and falls back, one by one, to the standard painter's way.

#include "ui/barext/statusbar/zqSkinszqStatusBarPainter.h"

#include "core/Units.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinInfo.h"
#include "ui/skins/zqSkinsCore.h"

namespace {

// The content offset's rectangle holds four edge widths, not a position: Left is the left margin,
// Bottom the bottom margin, and so on.
TRect SkinStatusBarOffset(TzqSkinElement* AElement) { return AElement->ContentOffset()->Rect(); }

// E is read as four edge widths. R {0,0,200,22} with E {1,3,1,1} gives {1,3,199,21}.
TRect SkinStatusBarShrink(const TRect& R, const TRect& E) {
  return TRect{R.Left + E.Left, R.Top + E.Top, R.Right - E.Right, R.Bottom - E.Bottom};
}

// Null covers a bar without skin data as well as a skin without this element, so callers need one
// test before they turn to the standard painter.
TzqSkinElement* SkinStatusBarElement(TzqCustomStatusBar* AStatusBar) {
  TzqSkinInfo* info = TzqStatusBarSkinPainter::SkinData(AStatusBar);
  return info ? info->FormStatusBar : nullptr;
}

TzqSkinElement* SkinStatusBarLinkElement(TzqCustomStatusBar* AStatusBar) {
  TzqSkinInfo* info = TzqStatusBarSkinPainter::SkinData(AStatusBar);
  return info ? info->LinkBorderPainter : nullptr;
}

}  // namespace

TzqStatusBarPainterClass TzqStatusBarSkinPainter::Class() {
  // The painter keeps no state of its own, so one object can serve several bars, and its address
  // stays valid for as long as a bar may hold it.
  static const TzqStatusBarSkinPainter painter;
  return &painter;
}

TzqSkinInfo* TzqStatusBarSkinPainter::SkinData(TzqCustomStatusBar* AStatusBar) {
  if (!AStatusBar || !AStatusBar->LookAndFeel()) return nullptr;
  TcxCustomLookAndFeelPainter* painter = AStatusBar->LookAndFeel()->SkinPainter();
  // The info starts as null and is handed on only when GetPainterData succeeds, so callers can
  // treat a skinless bar, a missing look-and-feel and a painter without data alike.
  TzqSkinInfo* info = nullptr;
  if (!painter || !painter->GetPainterData(&info)) return nullptr;
  return info;
}

TRect TzqStatusBarSkinPainter::ExpandByContentOffset(TzqSkinElement* AElement, const TRect& R) {
  const TRect o = SkinStatusBarOffset(AElement);
  // Growing the rectangle pushes the element's side and bottom edges out of the visible bar while
  // its top edge stays in. R {0,0,200,22} with offsets {2,3,2,2} becomes {-2,0,202,24}; the clip
  // then cuts off what lies beyond the bar.
  return TRect{R.Left - o.Left, R.Top, R.Right + o.Right, R.Bottom + o.Bottom};
}

void TzqStatusBarSkinPainter::DrawClippedElement(TzqSkinElement* AElement, TcxCanvas* ACanvas,
                                                 TcxRegionOperation AOperation, const TRect& AClipRect,
                                                 const TRect& ADrawRect) {
  // The clip is saved first because AOperation may replace it altogether; without the restore,
  // later drawing would stay confined to AClipRect.
  ACanvas->SaveClipRegion();
  ACanvas->SetClipRegion(new TcxRegion(AClipRect), AOperation);
  AElement->Draw(ACanvas->Handle(), ADrawRect, 0, esNormal);
  ACanvas->RestoreClipRegion();
}

void TzqStatusBarSkinPainter::AdjustTextColor(TzqCustomStatusBar* AStatusBar, TColor& AColor, bool AActive) const {
  TzqStatusBarStandardPainter::AdjustTextColor(AStatusBar, AColor, AActive);
  // Only a colour that is still clWindowText after the standard adjustment is taken from the skin,
  // so another colour picked for the font or key state survives. A missing skin part leaves the
  // colour as it is.
  if (AColor != clWindowText) return;
  TzqSkinInfo* info = SkinData(AStatusBar);
  if (!info) return;
  if (AActive) {
    if (info->FormStatusBar) AColor = info->FormStatusBar->TextColor();
  } else if (info->BarDisabledTextColor) {
    AColor = info->BarDisabledTextColor->Value();
  }
}

TRect TzqStatusBarSkinPainter::ContentExtents(TzqCustomStatusBar* AStatusBar) const {
  TzqSkinElement* element = SkinStatusBarElement(AStatusBar);
  if (!element) return TzqStatusBarStandardPainter::ContentExtents(AStatusBar);
  const Integer bw = AStatusBar->BorderWidth();
  // The top margin follows the skin, while the sides and bottom take one pixel because
  // ExpandByContentOffset moves those edges out of view. BorderWidth 2 and a top offset of 3 give
  // {3,5,3,3}. Layout and DrawBorder both use this result, so panels and border agree.
  return TRect{1 + bw, SkinStatusBarOffset(element).Top + bw, 1 + bw, 1 + bw};
}

bool TzqStatusBarSkinPainter::IsGripClippedOut(TzqCustomStatusBar* AStatusBar) const {
  // False under a skin painter makes DrawPanel shorten the last visible panel by the grip area.
  // That is needed here because the grip is drawn after the panels and would cover their content.
  return !(AStatusBar && AStatusBar->LookAndFeel() && AStatusBar->LookAndFeel()->SkinPainter());
}

TRect TzqStatusBarSkinPainter::PanelContentExtents(TzqStatusBarPanel* APanel, bool AHasBorders) const {
  if (!AHasBorders) return TRect{};
  TzqCustomStatusBar* bar = APanel ? APanel->StatusBarControl() : nullptr;
  if (TzqSkinElement* link = SkinStatusBarLinkElement(bar)) return SkinStatusBarOffset(link);
  return TzqStatusBarStandardPainter::PanelContentExtents(APanel, AHasBorders);
}

void TzqStatusBarSkinPainter::DrawBorder(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const {
  TzqSkinElement* element = SkinStatusBarElement(AStatusBar);
  if (!element) {
    TzqStatusBarStandardPainter::DrawBorder(AStatusBar, ACanvas, R);
    return;
  }
  // The clip is the bar's visible rectangle, the drawing rectangle the enlarged one. Intersecting
  // keeps the clip already in force, and R then shrinks to the area left for the panels.
  DrawClippedElement(element, ACanvas, roIntersect, R, ExpandByContentOffset(element, AStatusBar->ClientBounds()));
  R = SkinStatusBarShrink(R, ContentExtents(AStatusBar));
}

void TzqStatusBarSkinPainter::DrawContainerChildBackground(TzqStatusBarContainerPanelStyle* APanelStyle) const {
  TzqStatusBarContainerControl* container = APanelStyle->Container();
  TzqCustomStatusBar* bar = APanelStyle->StatusBarControl();
  TzqSkinElement* element = SkinStatusBarElement(bar);
  if (container == nullptr || element == nullptr) {
    TzqStatusBarStandardPainter::DrawContainerChildBackground(APanelStyle);
    return;
  }
  TRect R = bar->ClientBounds();
  // The bar's rectangle is moved into the container's coordinates, so the container shows the
  // piece of background it covers. For a container at (40,3) on a 200 by 22 bar this gives
  // {-40,-3,160,19}.
  R = TRect{R.Left - container->Left(), R.Top - container->Top(), R.Right - container->Left(),
            R.Bottom - container->Top()};
  DrawClippedElement(element, container->Canvas(), roIntersect, container->ClientBounds(),
                     ExpandByContentOffset(element, R));
}

void TzqStatusBarSkinPainter::DrawEmptyPanel(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect R) const {
  TzqSkinElement* element = SkinStatusBarElement(AStatusBar);
  if (!element) {
    TzqStatusBarStandardPainter::DrawEmptyPanel(AStatusBar, ACanvas, R);
    return;
  }
  DrawClippedElement(element, ACanvas, roSet, R, ExpandByContentOffset(element, AStatusBar->ClientBounds()));
}

void TzqStatusBarSkinPainter::DrawPanelBorder(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanelBevel ABevel, TRect& R,
                                              TcxCanvas* ACanvas) const {
  // A panel without bevel takes the standard path, which draws nothing and leaves R unchanged.
  TzqSkinElement* link = ABevel != zqpbNone ? SkinStatusBarLinkElement(AStatusBar) : nullptr;
  if (!link) {
    TzqStatusBarStandardPainter::DrawPanelBorder(AStatusBar, ABevel, R, ACanvas);
    return;
  }
  link->Draw(ACanvas->Handle(), R, 0, esNormal);
  R = SkinStatusBarShrink(R, SkinStatusBarOffset(link));
}

void TzqStatusBarSkinPainter::DrawPanelSeparator(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas,
                                                 const TRect& R) const {
  // Under a skin nothing is painted here, so the bar element that DrawBorder laid over the whole
  // client area shows through between the panels.
  if (!SkinData(AStatusBar)) TzqStatusBarStandardPainter::DrawPanelSeparator(AStatusBar, ACanvas, R);
}

void TzqStatusBarSkinPainter::FillBackground(TzqCustomStatusBar* AStatusBar, TzqStatusBarPanel* APanel, const TRect& R,
                                             TcxCanvas* ACanvas) const {
  // With skin data the panel's own colour is not painted either, since a fill would hide the bar
  // element.
  if (!SkinData(AStatusBar)) TzqStatusBarStandardPainter::FillBackground(AStatusBar, APanel, R, ACanvas);
}

void TzqStatusBarSkinPainter::DrawSizeGrip(TzqCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, bool AOverlapped,
                                           TRect R) const {
  TzqSkinInfo* info = SkinData(AStatusBar);
  if (!info || !info->FormStatusBar || !info->SizeGrip) {
    TzqStatusBarStandardPainter::DrawSizeGrip(AStatusBar, ACanvas, AOverlapped, R);
    return;
  }
  const TRect R2 = SkinStatusBarShrink(R, SkinStatusBarOffset(info->FormStatusBar));
  const TSize size = info->SizeGrip->Image()->Size();
  // The grip keeps the natural size of its image and sits in the lower right corner. With R2
  // ending at (197,19) and a 12 by 12 image it is drawn in {185,7,197,19}.
  info->SizeGrip->Draw(ACanvas->Handle(), TRect{R2.Right - size.cx, R2.Bottom - size.cy, R2.Right, R2.Bottom}, 0,
                       esNormal);
}

namespace zqSkinszqStatusBarPainter {

void RegisterUnit() {
  // The status bar unit is registered ahead of this one, whose start and end set and clear the
  // class that ResolvePainterClass reads. After the clearing, a newly resolved painter is one of
  // the unskinned ones.
  zqStatusBar::RegisterUnit();
  ::RegisterUnit(
      u"zqSkinszqStatusBarPainter", [] { zqStatusBar::RegisteredSkinPainterClass = TzqStatusBarSkinPainter::Class(); },
      [] { zqStatusBar::RegisteredSkinPainterClass = nullptr; });
}

}  // namespace zqSkinszqStatusBarPainter
