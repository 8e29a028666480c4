// The ribbon's drawing: the painter over the skin, and the paint of each
// laid-out part in the order the ribbon shows them.

#include <algorithm>

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace zqRibbonPainterImpl {
// The scroll buttons' state codes of the skin.
Integer ScrollButtonState(bool AHot, bool APressed) { return APressed ? 4 : AHot ? 2 : 0; }
}  // namespace zqRibbonPainterImpl

// ---- the painter ------------------------------------------------------------------------------

TzqCustomRibbonSkin* TzqRibbonPainter::Skin() const { return Ribbon()->ColorScheme(); }

TRect TzqRibbonPainter::GetApplicationButtonIconOffset() { return Skin() ? Skin()->GetPartContentOffsets(459) : TRect(); }

TRect TzqRibbonPainter::GetApplicationButtonOffset() { return Skin() ? Skin()->GetPartContentOffsets(455) : TRect(); }

TSize TzqRibbonPainter::GetApplicationButtonSize() {
  return Skin() ? Skin()->GetApplicationMenuGlyphSize() : TSize{0, 0};
}

void TzqRibbonPainter::DrawApplicationButton(TcxCanvas* ACanvas, const TRect& ABounds,
                                             TzqApplicationButtonState AState) {
  if (cxGeometry::IsRectEmpty(ABounds) || Skin() == nullptr) return;
  Skin()->DrawApplicationButton(ACanvas->Handle(), ABounds, AState);
}

void TzqRibbonPainter::DrawApplicationButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TBitmap* AGlyph) {
  if (AGlyph == nullptr || AGlyph->Empty() || cxGeometry::IsRectEmpty(ABounds)) return;
  HDC src = AGlyph->Canvas()->Handle();
  if (AGlyph->PixelFormat() == pf32bit) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(ACanvas->Handle(), ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height(), src, 0, 0,
               AGlyph->Width(), AGlyph->Height(), blend);
  } else {
    TransparentBlt(ACanvas->Handle(), ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height(), src, 0, 0,
                   AGlyph->Width(), AGlyph->Height(), ColorToRGB(AGlyph->TransparentColor()));
  }
}

void TzqRibbonPainter::DrawBackground(TcxCanvas* ACanvas, const TRect& ABounds) {
  if (Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  HDC dc = ACanvas->Handle();
  if (vi->IsQATVisible() && !vi->IsQATBelowRibbon() && !vi->SupportNonClientDrawing()) {
    // The toolbar above the tabs sits on the client top area.
    const Integer split = vi->QuickAccessToolbarBounds().Bottom;
    Skin()->DrawRibbonClientTopArea(dc, {ABounds.Left, ABounds.Top, ABounds.Right, split});
    Skin()->DrawRibbonBackground(dc, {ABounds.Left, split, ABounds.Right, ABounds.Bottom});
  } else {
    Skin()->DrawRibbonBackground(dc, ABounds);
  }
}

void TzqRibbonPainter::DrawGroupsArea(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsAllowContextPaint,
                                      bool AIsInPopup) {
  if (Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  const bool atBottom = vi->IsQATVisible() && vi->IsQATBelowRibbon();
  if (AIsAllowContextPaint && vi->HasActiveContextTab())
    DrawContextGroupsArea(ACanvas, ABounds, atBottom, AIsInPopup);
  else
    Skin()->DrawTabGroupsArea(ACanvas->Handle(), ABounds, atBottom, AIsInPopup);
}

void TzqRibbonPainter::DrawContextGroupsArea(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsQATAtBottom,
                                             bool AIsInPopup) {
  // The context colour shows through wherever the skin's pictures are translucent.
  ACanvas->FillRect(ABounds, Ribbon()->ActiveTab()->Context()->Color());
  Skin()->DrawContextTabGroupsArea(ACanvas->Handle(), ABounds, AIsQATAtBottom, AIsInPopup);
}

void TzqRibbonPainter::DrawRibbonTopFrameAreaSeparator(TcxCanvas* ACanvas) {
  if (Skin() == nullptr) return;
  const TRect row = Ribbon()->ViewInfo()->GetTabsRowBounds();
  Skin()->DrawRibbonTopFrameAreaSeparator(ACanvas->Handle(), {row.Left, row.Bottom - 1, row.Right, row.Bottom + 1});
  ACanvas->ExcludeClipRect({row.Left, row.Bottom - 1, row.Right, row.Bottom});
}

void TzqRibbonPainter::DrawQuickAccessToolbar(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsActive) {
  if (Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  if (!vi->IsQATAtNonClientArea()) {
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(ABounds);
    DrawBackground(ACanvas, vi->Bounds());
    ACanvas->RestoreClipRegion();
  }
  Skin()->DrawQuickAccessToolbar(ACanvas->Handle(), ABounds, vi->IsQATBelowRibbon(), vi->SupportNonClientDrawing(),
                                 vi->IsApplicationButtonNearQAT(), AIsActive, !vi->UseGlass());
}

void TzqRibbonPainter::DrawTabAreaBackground(TcxCanvas* ACanvas, const TRect& ABounds) {
  if (cxGeometry::IsRectEmpty(ABounds) || Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  const bool onGlass = vi->IsTabsAreaOnGlass();
  Skin()->DrawTabAreaBackground(ACanvas->Handle(), ABounds, vi->IsFormCaptionActive() || !vi->SupportNonClientDrawing(),
                                onGlass);
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(ABounds);
  Skin()->DrawRibbonTopFrameArea(ACanvas->Handle(),
                                 {ABounds.Left, ABounds.Top - vi->GetNonClientAreaHeight(), ABounds.Right, ABounds.Bottom},
                                 onGlass);
  ACanvas->RestoreClipRegion();
}

void TzqRibbonPainter::DrawTabScrollButton(TcxCanvas* ACanvas, const TRect& ABounds, bool AHot, bool APressed,
                                           bool ALeft) {
  if (Skin())
    Skin()->DrawTabScrollButton(ACanvas->Handle(), ABounds, ALeft, zqRibbonPainterImpl::ScrollButtonState(AHot, APressed));
}

void TzqRibbonPainter::DrawTabScrollButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft) {
  TcxCustomLookAndFeelPainter* painter = cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
  if (painter) painter->DrawArrow(ACanvas, GetTabScrollArrowBounds(ABounds), ALeft ? adLeft : adRight, 0);
}

void TzqRibbonPainter::DrawHelpButton(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState) {
  if (Skin()) Skin()->DrawHelpButton(ACanvas->Handle(), ABounds, AState);
}

void TzqRibbonPainter::DrawHelpButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState) {
  if (Skin()) Skin()->DrawHelpButtonGlyph(ACanvas->Handle(), ABounds, nullptr);
}

void TzqRibbonPainter::DrawMDIButton(TcxCanvas* ACanvas, const TRect& ABounds, TzqBarMDIButton AButton,
                                     TcxButtonState AState) {
  if (Skin()) Skin()->DrawMDIButton(ACanvas->Handle(), ABounds, AButton, AState);
}

void TzqRibbonPainter::DrawMDIButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TzqBarMDIButton AButton,
                                          TcxButtonState AState) {
  if (Skin()) Skin()->DrawMDIButtonGlyph(ACanvas->Handle(), ABounds, AButton, AState);
}

void TzqRibbonPainter::DrawMinimizeButton(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                          bool AMinimized) {
  if (Skin()) Skin()->DrawMinimizeRibbonButton(ACanvas->Handle(), ABounds, AState, AMinimized);
}

void TzqRibbonPainter::DrawMinimizeButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                               TzqRibbonMinimizeButtonGlyph AGlyph) {
  if (Skin()) Skin()->DrawMinimizeRibbonButtonGlyph(ACanvas->Handle(), ABounds, AState, AGlyph);
}

void TzqRibbonPainter::DrawEmptyRibbon(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  const TColor saved = ::SetBkColor(dc, 0xC0C0C0);
  HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, 0);
  const TRect R = Ribbon()->ViewInfo()->Bounds();
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::FillRect(dc, &r, brush);
  DeleteObject(brush);
  ::SetBkColor(dc, saved);
}

// ---- the parts' paint -------------------------------------------------------------------------

void TzqRibbonApplicationButtonViewInfo::Paint(TcxCanvas* ACanvas) {
  if (cxGeometry::IsRectEmpty(FBounds)) return;
  TzqRibbonPainter* painter = FRibbon->Painter();
  painter->DrawApplicationButton(ACanvas, ClientBounds(), State());
  if (HasText()) {
    HDC dc = ACanvas->Handle();
    ACanvas->SetFont(Font());
    const int mode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    TRect R = ClientBounds();
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    ::DrawText(dc, ApplicationButton()->Text().c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    SetBkMode(dc, mode);
  } else {
    painter->DrawApplicationButtonGlyph(ACanvas, IconBounds(), ApplicationButton()->Glyph());
  }
}

void TzqRibbonTabViewInfo::Paint(TcxCanvas* ACanvas) {
  TzqCustomRibbon* ribbon = FTab->Ribbon();
  TzqCustomRibbonSkin* skin = ribbon->ColorScheme();
  if (skin == nullptr) return;
  HDC dc = ACanvas->Handle();
  const TzqRibbonTabState state = State();
  TzqRibbonContext* context = FTab->Context();
  if (context != nullptr)
    skin->DrawContextTabBackground(dc, FBounds, state, context->Color());
  else
    skin->DrawTab(dc, FBounds, state);
  const bool activeWithGroups = ribbon->ActiveTab() == FTab && ribbon->AreGroupsVisible();
  TFont* font = ribbon->Fonts()->GetTabHeaderFont(activeWithGroups ? 3 : state != rtsNormal ? 2 : 0, context != nullptr);
  const int mode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(font->Color()));
  HGDIOBJ old = SelectObject(dc, font->Handle());
  RECT r{FTextBounds.Left, FTextBounds.Top, FTextBounds.Right, FTextBounds.Bottom};
  // Trimmed to the full, the captions start at the left and end in an ellipsis.
  const UINT align = FSeparatorAlphaValue == 255 ? DT_LEFT : DT_CENTER;
  ::DrawText(dc, FTab->Caption().c_str(), -1, &r, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  SetBkMode(dc, mode);
  if (!cxGeometry::IsRectEmpty(FSeparatorBounds)) skin->DrawTabSeparator(dc, FSeparatorBounds, Byte(FSeparatorAlphaValue));
  const Integer w = skin->GetPartOffset(10150);
  if (FContextBegin) skin->DrawContextTabSeparator(dc, {FBounds.Left, FBounds.Top, FBounds.Left + w, FBounds.Bottom}, true);
  if (FContextEnd) skin->DrawContextTabSeparator(dc, {FBounds.Right - w, FBounds.Top, FBounds.Right, FBounds.Bottom}, false);
}

void TzqRibbonTabsViewInfo::Paint(TcxCanvas* ACanvas) {
  TzqRibbonPainter* painter = Owner()->Ribbon()->Painter();
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(Bounds());
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight}) {
    if (!FScrollButtons.Contains(b)) continue;
    painter->DrawTabScrollButton(ACanvas, FScrollButtonBounds[b], false, false, b == rsbLeft);
    painter->DrawTabScrollButtonGlyph(ACanvas, FScrollButtonBounds[b], b == rsbLeft);
    // The tabs scroll under the buttons.
    ACanvas->ExcludeClipRect(FScrollButtonBounds[b]);
  }
  for (Integer i = 0; i < Count(); ++i) GetTabViewInfo(i)->Paint(ACanvas);
  ACanvas->RestoreClipRegion();
}

void TzqRibbonTabsAreaMinimizeButtonViewInfo::DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  Ribbon()->Painter()->DrawMinimizeButton(ACanvas, R, AState, !Ribbon()->ShowTabGroups());
}

void TzqRibbonTabsAreaMinimizeButtonViewInfo::DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  Ribbon()->Painter()->DrawMinimizeButtonGlyph(ACanvas, R, AState, Ribbon()->ShowTabGroups() ? rmbMinimize : rmbRestore);
}

void TzqRibbonTabsAreaHelpButtonViewInfo::DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  Ribbon()->Painter()->DrawHelpButton(ACanvas, R, AState);
}

void TzqRibbonTabsAreaHelpButtonViewInfo::DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  Ribbon()->Painter()->DrawHelpButtonGlyph(ACanvas, R, AState);
}

void TzqRibbonTabsAreaMDIButtonViewInfo::DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  Ribbon()->Painter()->DrawMDIButton(ACanvas, R, FButtonType, AState);
}

void TzqRibbonTabsAreaMDIButtonViewInfo::DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  Ribbon()->Painter()->DrawMDIButtonGlyph(ACanvas, R, FButtonType, AState);
}

void TzqRibbonViewInfo::Paint(TcxCanvas* ACanvas) {
  TzqRibbonPainter* painter = Ribbon()->Painter();
  if (FDrawEmptyRibbon) {
    painter->DrawEmptyRibbon(ACanvas);
    return;
  }
  ACanvas->SaveClipRegion();
  TRect R = FBounds;
  ACanvas->IntersectClipRect(R);
  const TRect row = GetTabsRowBounds();
  painter->DrawTabAreaBackground(ACanvas, row);
  ACanvas->ExcludeClipRect(row);
  painter->DrawBackground(ACanvas, R);
  ACanvas->RestoreClipRegion();
  ACanvas->SaveClipRegion();
  FTabsAreaButtonsViewInfo->Draw(ACanvas);
  if (HasTopFrameAreaSeparator()) painter->DrawRibbonTopFrameAreaSeparator(ACanvas);
  if (IsQATVisible() && !IsQATAtNonClientArea()) painter->DrawQuickAccessToolbar(ACanvas, FQuickAccessToolbarBounds, true);
  if (IsTabsVisible() && FTabsViewInfo->Count() > 0) FTabsViewInfo->Paint(ACanvas);
  if (IsTabGroupsVisible()) painter->DrawGroupsArea(ACanvas, FGroupsDockControlSiteBounds);
  if (FApplicationButtonViewInfo->IsVisible()) FApplicationButtonViewInfo->Paint(ACanvas);
  ACanvas->RestoreClipRegion();
}

void TzqCustomRibbon::Paint() {
  PaintFormCaption();
  FViewInfo->Paint(Canvas());
}
