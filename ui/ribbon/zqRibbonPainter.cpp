// The ribbon's drawing: the painter over the skin, and the paint of each
// laid-out part in the order the ribbon shows them.

#include <algorithm>

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/foundation/cxDrawTextUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbonDesignSelection.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace zqRibbonPainterImpl {
// The scroll buttons' state codes of the skin.
Integer ScrollButtonState(bool AHot, bool APressed) { return APressed ? 4 : AHot ? 2 : 0; }
}  // namespace zqRibbonPainterImpl

// ---- the painter ------------------------------------------------------------------------------

TzqCustomRibbonSkin* TzqRibbonPainter::ColorScheme() const { return Ribbon()->ColorScheme(); }

TzqRibbonViewInfo* TzqRibbonPainter::ViewInfo() const { return Ribbon()->ViewInfo(); }

// The scheme is read through the ribbon on every call and may be null, so the drawing methods test
// it before use. With no skin they mostly paint nothing, while text, the form's icon and the tab
// scroll arrows do not depend on it.
TzqCustomRibbonSkin* TzqRibbonPainter::Skin() const { return ColorScheme(); }

// The skin keeps the icon's margins and the glyph's size at 96 pixels per inch.
TRect TzqRibbonPainter::GetApplicationButtonIconOffset() {
  if (Skin() == nullptr) return TRect();
  const TRect R = Skin()->GetPartContentOffsets(459);
  return {cxGraphics::ScaleByScreenDPI(R.Left), cxGraphics::ScaleByScreenDPI(R.Top),
          cxGraphics::ScaleByScreenDPI(R.Right), cxGraphics::ScaleByScreenDPI(R.Bottom)};
}

TRect TzqRibbonPainter::GetApplicationButtonOffset() { return Skin() ? Skin()->GetPartContentOffsets(455) : TRect(); }

// Takes the skin's glyph size and scales it to the screen, so a 32 pixel glyph becomes 48 at 144
// pixels per inch. Without a skin the size is zero by zero.
TSize TzqRibbonPainter::GetApplicationButtonSize() {
  if (Skin() == nullptr) return TSize{0, 0};
  const TSize size = Skin()->GetApplicationMenuGlyphSize();
  return {cxGraphics::ScaleByScreenDPI(size.cx), cxGraphics::ScaleByScreenDPI(size.cy)};
}

void TzqRibbonPainter::DrawApplicationButton(TcxCanvas* ACanvas, const TRect& ABounds,
                                             TzqApplicationButtonState AState) {
  if (cxGeometry::IsRectEmpty(ABounds) || Skin() == nullptr) return;
  Skin()->DrawApplicationButton(ACanvas->Handle(), ABounds, AState);
}

// A missing or empty glyph falls back to the form's icon, so the button still shows something.
// Otherwise the bitmap is stretched to the bounds, and its pixel format decides how its
// transparent parts are treated.
void TzqRibbonPainter::DrawApplicationButtonGlyph(TcxCanvas* ACanvas, const TRect& ABounds, TBitmap* AGlyph) {
  if (AGlyph == nullptr || AGlyph->Empty()) {
    DrawDefaultFormIcon(ACanvas, ABounds);
    return;
  }
  if (cxGeometry::IsRectEmpty(ABounds)) return;
  HDC src = AGlyph->Canvas()->Handle();
  if (AGlyph->PixelFormat() == pf32bit) {
    // The constant alpha of 255 leaves the blending to the bitmap's own alpha channel. AlphaBlend
    // expects the colours to be premultiplied by that alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(ACanvas->Handle(), ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height(), src, 0, 0,
               AGlyph->Width(), AGlyph->Height(), blend);
  } else {
    // Bitmaps without alpha are keyed on one colour instead. TransparentBlt needs a real RGB
    // value, so ColorToRGB first resolves a system colour.
    TransparentBlt(ACanvas->Handle(), ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height(), src, 0, 0,
                   AGlyph->Width(), AGlyph->Height(), ColorToRGB(AGlyph->TransparentColor()));
  }
}

void TzqRibbonPainter::DrawBackground(TcxCanvas* ACanvas, const TRect& ABounds) {
  if (Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  HDC dc = ACanvas->Handle();
  // The split applies when the toolbar stands above the tabs and the ribbon does not draw the
  // window's caption itself. With bounds from 0 to 150 and a toolbar ending at 26, the client top
  // area covers 0 to 26 and the ordinary background 26 to 150. In the other cases the background
  // takes the whole rectangle.
  if (vi->IsQATVisible() && !vi->IsQATBelowRibbon() && !vi->SupportNonClientDrawing()) {
    // The toolbar above the tabs sits on the client top area.
    const Integer split = vi->QuickAccessToolbarBounds().Bottom;
    Skin()->DrawRibbonClientTopArea(dc, {ABounds.Left, ABounds.Top, ABounds.Right, split});
    Skin()->DrawRibbonBackground(dc, {ABounds.Left, split, ABounds.Right, ABounds.Bottom});
  } else {
    Skin()->DrawRibbonBackground(dc, ABounds);
  }
}

// Picks between the plain groups area and the one tinted for a context tab. The skin is also told
// whether the quick access toolbar lies below, which counts only while that toolbar is visible.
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

// Reads the active tab and its context without testing either, and uses the skin unchecked.
// DrawGroupsArea calls it after testing the skin and HasActiveContextTab, and another caller has
// to make sure of the same. The fill must come before the skin's pictures, or it would cover them.
void TzqRibbonPainter::DrawContextGroupsArea(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsQATAtBottom,
                                             bool AIsInPopup) {
  // The context colour shows through wherever the skin's pictures are translucent.
  ACanvas->FillRect(ABounds, Ribbon()->ActiveTab()->Context()->Color());
  Skin()->DrawContextTabGroupsArea(ACanvas->Handle(), ABounds, AIsQATAtBottom, AIsInPopup);
}

// Draws a strip two pixels high across the lower edge of the tabs row: for a row ending at 50 it
// spans 49 to 51. The upper of the two lines is then cut out of the clip region, so tabs painted
// later cannot cover it. The exclusion outlives this call and ends when the caller restores the
// clip region, as TzqRibbonViewInfo::Paint does.
void TzqRibbonPainter::DrawRibbonTopFrameAreaSeparator(TcxCanvas* ACanvas) {
  if (Skin() == nullptr) return;
  const TRect row = Ribbon()->ViewInfo()->GetTabsRowBounds();
  Skin()->DrawRibbonTopFrameAreaSeparator(ACanvas->Handle(), {row.Left, row.Bottom - 1, row.Right, row.Bottom + 1});
  ACanvas->ExcludeClipRect({row.Left, row.Bottom - 1, row.Right, row.Bottom});
}

void TzqRibbonPainter::DrawQuickAccessToolbar(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsActive) {
  if (Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  // Outside the caption the ribbon's background is laid under the toolbar first. It is drawn with
  // the full ribbon bounds and clipped to the toolbar, so that the pictures line up with the
  // surrounding background instead of being fitted to the small rectangle. In the caption this
  // step is skipped, as DrawRibbonFormCaption has painted what lies beneath.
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
  // The row follows the form's active state only where the ribbon draws the caption. Otherwise it
  // is painted as active, whatever the form's state.
  Skin()->DrawTabAreaBackground(ACanvas->Handle(), ABounds, vi->IsFormCaptionActive() || !vi->SupportNonClientDrawing(),
                                onGlass);
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(ABounds);
  // The frame picture starts above the row by the height of the non-client area and is clipped
  // back to the row, so it runs on from the caption without a seam. With a caption of 30 and a row
  // from 0 to 24, the picture spans -30 to 24 and the lower 24 pixels show.
  // DrawRibbonFormCaptionFrameArea paints the matching upper part.
  Skin()->DrawRibbonTopFrameArea(
      ACanvas->Handle(), {ABounds.Left, ABounds.Top - vi->GetNonClientAreaHeight(), ABounds.Right, ABounds.Bottom},
      onGlass);
  ACanvas->RestoreClipRegion();
}

// Pressed wins over hot when both are set: the skin then gets state 4, a button that is merely hot
// gets 2, and an idle one 0.
void TzqRibbonPainter::DrawTabScrollButton(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft, bool APressed,
                                           bool AHot) {
  if (Skin())
    Skin()->DrawTabScrollButton(ACanvas->Handle(), ABounds, ALeft,
                                zqRibbonPainterImpl::ScrollButtonState(AHot, APressed));
}

// The arrow comes from the standard look and feel painter, not from the ribbon's skin, so it is
// drawn even when no skin is set. The button's face is a separate call and must be painted first.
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

void TzqRibbonPainter::DrawContextBackground(TcxCanvas* ACanvas, const TRect& ABounds, TColor AColor) {
  if (Skin()) Skin()->DrawContextBackground(ACanvas->Handle(), ABounds, AColor);
}

void TzqRibbonPainter::DrawContextBackgroundGlass(TcxCanvas* ACanvas, const TRect& ABounds, TColor AColor) {
  if (Skin()) Skin()->DrawContextBackgroundGlass(ACanvas->Handle(), ABounds, AColor);
}

void TzqRibbonPainter::DrawGroupsScrollButton(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft, bool APressed,
                                              bool AHot) {
  if (Skin())
    Skin()->DrawGroupScrollButton(ACanvas->Handle(), ABounds, ALeft,
                                  zqRibbonPainterImpl::ScrollButtonState(AHot, APressed));
}

// Unlike the tab arrows, these are drawn only if the skin asks for them through
// NeedDrawGroupScrollArrow. Without a skin nothing is drawn.
void TzqRibbonPainter::DrawGroupsScrollButtonArrow(TcxCanvas* ACanvas, const TRect& ABounds, bool ALeft) {
  if (Skin() == nullptr || !Skin()->NeedDrawGroupScrollArrow()) return;
  TcxCustomLookAndFeelPainter* painter = cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
  if (painter) painter->DrawArrow(ACanvas, GetGroupsScrollArrowBounds(ABounds), ALeft ? adLeft : adRight, 0);
}

// Glass needs four things at once: the form has not opted out, it is not an MDI child, it has a
// window handle, and desktop composition is on. The composition state is queried last, after the
// plain field tests.
bool TzqRibbonPainter::IsGlassForm(const TzqRibbonFormData& AData) {
  return !AData.DontUseAero && AData.Style != Byte(fsMDIChild) && AData.Handle != nullptr &&
         cxDWMApi::IsDwmCompositionActive();
}

// The answer is true only where the ribbon draws the caption and its owner is a form whose window
// exists and is maximized. HandleAllocated is tested before Handle is read, so that asking does
// not create the window.
bool TzqRibbonPainter::IsFormZoomed() const {
  auto* form = dynamic_cast<TCustomForm*>(Ribbon()->Owner());
  return Ribbon()->ViewInfo()->SupportNonClientDrawing() && form != nullptr && form->HandleAllocated() &&
         IsZoomed(form->Handle());
}

// Paints the caption from back to front: the skin's caption, the frame area, the toolbar, the
// application button, the icon, the contexts and last the text, so later parts lie over earlier
// ones. On glass the skin's caption is left out, because the desktop's composition supplies that
// surface.
void TzqRibbonPainter::DrawRibbonFormCaption(TcxCanvas* ACanvas, const TRect& ABounds, const TzqRibbonFormData& AData) {
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  if (!IsGlassForm(AData) && Skin()) Skin()->DrawFormCaption(ACanvas->Handle(), ABounds, AData, Ribbon()->Hidden());
  if (Ribbon()->Hidden() || AData.State == Byte(wsMinimized)) {
    // Folded away, the caption keeps only the form's icon and text.
    DrawDefaultFormIcon(ACanvas, vi->GetSysMenuIconBounds());
  } else {
    if (Ribbon()->ShowTabHeaders()) DrawRibbonFormCaptionFrameArea(ACanvas, ABounds, AData);
    if (vi->IsQATAtNonClientArea()) DrawQuickAccessToolbar(ACanvas, vi->QuickAccessToolbarBounds(), AData.Active);
    if (vi->ApplicationButtonViewInfo()->IsVisible()) vi->ApplicationButtonViewInfo()->Paint(ACanvas);
    if (vi->CanDrawDefaultFormIcon()) DrawDefaultFormIcon(ACanvas, vi->GetSysMenuIconBounds());
    if (vi->IsContextsVisible()) vi->ContextsViewInfo()->Paint(ACanvas);
  }
  DrawRibbonFormCaptionText(ACanvas, vi->FormCaptionBounds(), vi->GetDocumentName(), vi->GetFormCaption(), AData);
}

void TzqRibbonPainter::DrawRibbonFormCaptionFrameArea(TcxCanvas* ACanvas, const TRect& R,
                                                      const TzqRibbonFormData& AData) {
  if (Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  IzqRibbonFormCaptionInfo* info = vi->FormCaptionInfo();
  // A null caption info counts as a form without a status bar. The skin's border widths may depend
  // on that answer, so it is settled before the area is computed.
  const TRect borders = Skin()->GetWindowBordersWidth(info != nullptr && info->HasStatusBar());
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(R);
  // The rectangle reaches down by the tabs' height while the clip stays at the caption, so only
  // the upper part of the picture appears. A caption from 0 to 30 with tabs of 24 gives a picture
  // from 0 to 54, of which DrawTabAreaBackground shows the rest.
  const TRect area{R.Left + borders.Left, R.Top, R.Right - borders.Right, R.Bottom + vi->GetTabsHeight()};
  Skin()->DrawRibbonTopFrameArea(ACanvas->Handle(), area, vi->IsTabsAreaOnGlass());
  ACanvas->RestoreClipRegion();
  (void)AData;
}

void TzqRibbonPainter::DrawRibbonFormBorderIcon(TcxCanvas* ACanvas, const TRect& ABounds, TzqBorderDrawIcon AIcon,
                                                TzqBorderIconState AState) {
  if (Skin()) Skin()->DrawFormBorderIcon(ACanvas->Handle(), ABounds, AIcon, AState);
}

// Passes the skin the caption height, the tabs' height and the extension over the tabs. The
// extension is the full tabs' height or zero: the skin must ask for it, and on glass the ribbon
// must also have EnableTabAero set.
void TzqRibbonPainter::DrawRibbonFormBorders(TcxCanvas* ACanvas, const TRect& ABordersWidth,
                                             const TzqRibbonFormData& AData) {
  if (Skin() == nullptr) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  IzqRibbonFormCaptionInfo* info = vi->FormCaptionInfo();
  // The caption reaches over the tabs where the skin extends it there.
  const Integer extension =
      Skin()->ExtendCaptionAreaOnTabs() && (!vi->UseGlass() || Ribbon()->EnableTabAero()) ? vi->GetTabsHeight() : 0;
  Skin()->DrawFormBordersEx(ACanvas->Handle(), ABordersWidth, vi->GetNonClientAreaHeight(), extension,
                            vi->GetTabsHeight(), AData, info != nullptr && info->HasStatusBar());
}

// Draws the document name and the caption as one string. The font is set on the canvas before the
// branch, because the glass variant reads it back from there.
void TzqRibbonPainter::DrawRibbonFormCaptionText(TcxCanvas* ACanvas, const TRect& ABounds, const String& ADocumentName,
                                                 const String& ACaption, const TzqRibbonFormData& AData) {
  if (cxGeometry::IsRectEmpty(ABounds)) return;
  TzqRibbonViewInfo* vi = Ribbon()->ViewInfo();
  TFont* font = vi->GetFormCaptionFont(AData.Active);
  ACanvas->SetFont(font);
  if (IsGlassForm(AData)) {
    DrawRibbonGlassFormCaptionText(ACanvas, ABounds, ADocumentName, ACaption, true);
    return;
  }
  HDC dc = ACanvas->Handle();
  const int mode = SetBkMode(dc, TRANSPARENT);
  TRect R = ABounds;
  // The range from 0 to the document name's length gets its own text colour. For \"Report\"
  // followed by \" - Editor\", the first six characters take the document name's colour and the
  // others keep the font's.
  cxDrawTextUtils::DrawFormattedText(dc, ADocumentName + ACaption, R,
                                     cxDrawTextUtils::CXTO_CENTER_HORIZONTALLY |
                                         cxDrawTextUtils::CXTO_CENTER_VERTICALLY | cxDrawTextUtils::CXTO_SINGLELINE |
                                         cxDrawTextUtils::CXTO_END_ELLIPSIS | cxDrawTextUtils::CXTO_PREVENT_LEFT_EXCEED,
                                     0, Integer(ADocumentName.size()), font, clNone,
                                     vi->GetDocumentNameTextColor(AData.Active));
  SetBkMode(dc, mode);
}

// Takes its font from the canvas, so the caller must set it first. The text is shortened to fit,
// measured, and drawn in a rectangle just wide enough for it, which places it at the left of the
// bounds although the flags centre it.
void TzqRibbonPainter::DrawRibbonGlassFormCaptionText(TcxCanvas* ACanvas, const TRect& ABounds,
                                                      const String& ADocumentName, const String& ACaption,
                                                      bool AIsActive) {
  (void)AIsActive;
  HDC dc = ACanvas->Handle();
  TFont* font = ACanvas->Font();
  const String text = ADocumentName + ACaption;
  if (!IsFormZoomed() || zqCore::IsWin7) {
    String shown;
    // Twenty pixels are held back from the width and added again around the measured text, ten on
    // either side once centred. With bounds of 200 the text may take 180, and a text measuring 90
    // gets a rectangle of 110.
    cxGraphics::ShortenTextWithEllipsis(dc, font, text, shown, 0, ABounds.Width() - 20);
    TcxScreenCanvas* measure = cxGraphics::GetSharedScreenCanvas();
    measure->SetFont(font);
    const Integer w = measure->TextWidth(shown);
    const TRect R{ABounds.Left, ABounds.Top, ABounds.Left + w + 20, ABounds.Bottom};
    // The rectangle can still be too wide, for instance when the bounds are narrower than the 20
    // pixels of margin alone. Clipping to the bounds then keeps the drawing off the neighbouring
    // parts.
    const bool clip = R.Right > ABounds.Right;
    if (clip) {
      ACanvas->SaveClipRegion();
      ACanvas->IntersectClipRect(ABounds);
    }
    DrawGlowingText(dc, shown, font, R, font->Color(),
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, true);
    if (clip) ACanvas->RestoreClipRegion();
  } else {
    // Maximized on glass before Windows 7 the caption is plain white text.
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF color = SetTextColor(dc, 0xFFFFFF);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    RECT r{ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom};
    ::DrawText(dc, text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    SetTextColor(dc, color);
    SetBkMode(dc, mode);
  }
}

// Shares DrawTextOnGlass with the tabs and the application button, but passes 10 where those pass
// 0.
void TzqRibbonPainter::DrawGlowingText(HDC DC, const String& AText, TFont* AFont, const TRect& R, TColor AColor,
                                       DWORD ADTFlags, bool ACopyBackground) {
  zqRibbon::DrawTextOnGlass(DC, AText, AFont, R, AColor, ADTFlags, 10, ACopyBackground);
}

// Looks for a small icon in order: the one the parent form's window reports, then the one of its
// window class, then the same two for the application's window. The result may be null. The handle
// still belongs to the window or its class, so callers must not destroy it.
HICON TzqRibbonPainter::GetFormIcon() {
  auto IconOf = [](HWND AWnd) -> HICON {
    if (AWnd == nullptr) return nullptr;
    if (auto icon = reinterpret_cast<HICON>(SendMessage(AWnd, WM_GETICON, ICON_SMALL2, 0))) return icon;
    return reinterpret_cast<HICON>(GetClassLongPtr(AWnd, GCLP_HICONSM));
  };
  auto* form = dynamic_cast<TCustomForm*>(Ribbon()->Parent());
  if (form != nullptr && form->HandleAllocated())
    if (HICON icon = IconOf(form->Handle())) return icon;
  return Application ? IconOf(Application->Handle()) : nullptr;
}

// Empty bounds must return early: DrawIconEx takes a width or height of zero as the icon's or the
// resource's own size, not as nothing to draw. With no icon found, the place is left as it is.
void TzqRibbonPainter::DrawDefaultFormIcon(TcxCanvas* ACanvas, const TRect& ABounds) {
  if (cxGeometry::IsRectEmpty(ABounds)) return;
  HICON icon = GetFormIcon();
  // The icon's own alpha is kept, on glass too.
  if (icon != nullptr)
    DrawIconEx(ACanvas->Handle(), ABounds.Left, ABounds.Top, icon, ABounds.Width(), ABounds.Height(), 0, nullptr,
               DI_NORMAL);
}

// Fills the ribbon's bounds with black diagonal lines on light grey. The gaps of a hatch brush
// take the device context's background colour, so that has to be set before the fill and put back
// afterwards. The brush is never selected into the context and can be deleted right after use.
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
  DrawBackground(ACanvas);
  DrawContent(ACanvas);
}

// While a fade is running the fader paints the frame, with this object as its key. The painter
// draws the button's present state when there is no fader or it reports that it drew nothing.
void TzqRibbonApplicationButtonViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  TzqFader* fader = zqFading::GetFader();
  if (fader == nullptr || !fader->DrawFadeImage(this, ACanvas->Handle(), ClientBounds()))
    FRibbon->Painter()->DrawApplicationButton(ACanvas, ClientBounds(), State());
}

// The button shows either its text or its glyph, never both. Both variants go over the background
// that Paint has just drawn.
void TzqRibbonApplicationButtonViewInfo::DrawContent(TcxCanvas* ACanvas) {
  if (HasText())
    DrawText(ACanvas);
  else
    DrawGlyph(ACanvas);
}

void TzqRibbonApplicationButtonViewInfo::DrawGlyph(TcxCanvas* ACanvas) {
  FRibbon->Painter()->DrawApplicationButtonGlyph(ACanvas, IconBounds(), ApplicationButton()->Glyph());
}

// Plain GDI text leaves the alpha channel at zero, which makes it look wrong on glass, so that
// case goes through DrawTextOnGlass. The ordinary path puts back the font, text colour and
// background mode it changed, since the device context is shared with the parts painted next.
void TzqRibbonApplicationButtonViewInfo::DrawText(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  const TRect R = ClientBounds();
  if (IsPaintOnGlass()) {
    zqRibbon::DrawTextOnGlass(dc, ApplicationButton()->Text(), Font(), R, Font()->Color(),
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, true);
    return;
  }
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF color = SetTextColor(dc, ColorToRGB(Font()->Color()));
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::DrawText(dc, ApplicationButton()->Text().c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  SetTextColor(dc, color);
  SetBkMode(dc, mode);
}

// ---- tabs -------------------------------------------------------------------------------------

void TzqRibbonTabPainter::DrawBackground(TcxCanvas* ACanvas, const TRect& R, TzqRibbonTabState AState) {
  if (FColorScheme) FColorScheme->DrawTab(ACanvas->Handle(), R, AState);
}

void TzqRibbonTabPainter::DrawContextBackground(TcxCanvas* ACanvas, const TRect& R, TzqRibbonTabState AState,
                                                TColor AContextColor) {
  if (FColorScheme) FColorScheme->DrawContextTabBackground(ACanvas->Handle(), R, AState, AContextColor);
}

void TzqRibbonTabPainter::DrawContextSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsLeftEdge) {
  if (FColorScheme) FColorScheme->DrawContextTabSeparator(ACanvas->Handle(), R, AIsLeftEdge);
}

void TzqRibbonTabPainter::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, Byte AAlpha) {
  if (FColorScheme) FColorScheme->DrawTabSeparator(ACanvas->Handle(), R, AAlpha);
}

// Uses the canvas's font and its colour, so the caller sets the font beforehand. DT_BOTTOM takes
// effect only together with DT_SINGLELINE. As with the application button, glass needs its own
// text routine, and the ordinary path restores the device context's settings.
void TzqRibbonTabPainter::DrawText(TcxCanvas* ACanvas, const TRect& R, bool AOnGlass, bool ALeftAligned,
                                   const String& AText) {
  HDC dc = ACanvas->Handle();
  TFont* font = ACanvas->Font();
  const UINT flags = DT_SINGLELINE | DT_BOTTOM | (ALeftAligned ? DT_LEFT : DT_CENTER);
  if (AOnGlass) {
    zqRibbon::DrawTextOnGlass(dc, AText, font, R, font->Color(), flags, 0, true);
    return;
  }
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF color = SetTextColor(dc, ColorToRGB(font->Color()));
  HGDIOBJ old = SelectObject(dc, font->Handle());
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::DrawText(dc, AText.c_str(), -1, &r, flags);
  SelectObject(dc, old);
  SetTextColor(dc, color);
  SetBkMode(dc, mode);
}

// Layers one tab: background, caption, separator, context edges and the design selection on top.
// The fader is keyed by the tab itself, not by this view info, and replaces only the background,
// so the caption is drawn over a fade frame as well.
void TzqRibbonTabViewInfo::Paint(TcxCanvas* ACanvas) {
  TzqCustomRibbon* ribbon = FTab->Ribbon();
  TzqFader* fader = zqFading::GetFader();
  if (fader == nullptr || !fader->DrawFadeImage(FTab, ACanvas->Handle(), FBounds))
    DrawBackground(ACanvas, FBounds, State());
  ACanvas->SetFont(Font());
  // Trimmed to the full, the captions start at the left.
  FPainter->DrawText(ACanvas, FTextBounds, ribbon->ViewInfo()->IsTabsAreaOnGlass(), FSeparatorAlphaValue == 255,
                     FTab->Caption());
  if (!cxGeometry::IsRectEmpty(FSeparatorBounds))
    FPainter->DrawSeparator(ACanvas, FSeparatorBounds, Byte(FSeparatorAlphaValue));
  // The width of the context edges comes from the skin, and without one it is zero, which makes
  // both edge rectangles empty. With a width of 2 and a tab from 100 to 160, the left edge covers
  // 100 to 102 and the right one 158 to 160.
  const Integer w = ribbon->ColorScheme() ? ribbon->ColorScheme()->GetPartOffset(10150) : 0;
  if (FContextBegin)
    FPainter->DrawContextSeparator(ACanvas, {FBounds.Left, FBounds.Top, FBounds.Left + w, FBounds.Bottom}, true);
  if (FContextEnd)
    FPainter->DrawContextSeparator(ACanvas, {FBounds.Right - w, FBounds.Top, FBounds.Right, FBounds.Bottom}, false);
  if (IzqBarSelectableItem* selection = FTab->SelectionHelper(); selection && selection->IsSelectedNow())
    ACanvas->DrawDesignSelection(cxGeometry::InflateRectBy(FBounds, -2, -2, -2, -2));
}

// Must run before the tabs are painted, because it takes the buttons' rectangles out of the clip
// region. The caller has to save that region first and restore it later.
void TzqRibbonTabsViewInfo::DrawScrollButtons(TcxCanvas* ACanvas) {
  TzqRibbonPainter* painter = Owner()->Ribbon()->Painter();
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight}) {
    if (!FScrollButtons.Contains(b)) continue;
    TzqRibbonController* controller = Owner()->Ribbon()->Controller();
    const TzqRibbonHitTest kind = b == rsbLeft ? rhtTabScrollLeft : rhtTabScrollRight;
    TzqRibbonTabScrollButtonFadingHelper* helper = FScrollButtonFadingHelpers[b].get();
    // A fade frame stands in for the button's face when the helper has one to draw. Otherwise the
    // state comes from the controller: pressed while it scrolls in this direction, hot while this
    // button is its hot object. Without a controller the button is drawn idle. The arrow follows
    // in either case.
    if (!helper || helper->IsEmpty() || !helper->DrawImage(ACanvas->Handle(), FScrollButtonBounds[b]))
      painter->DrawTabScrollButton(ACanvas, FScrollButtonBounds[b], b == rsbLeft,
                                   controller && controller->ScrollKind() == kind,
                                   controller && controller->HotObject() == kind);
    painter->DrawTabScrollButtonGlyph(ACanvas, FScrollButtonBounds[b], b == rsbLeft);
    // The tabs scroll under the buttons.
    ACanvas->ExcludeClipRect(FScrollButtonBounds[b]);
  }
}

void TzqRibbonTabsViewInfo::Paint(TcxCanvas* ACanvas) {
  const TRect& R = Bounds();
  if (cxGeometry::IsRectEmpty(R)) return;
  // Composed off screen over what was painted before, then copied back at once.
  FBitmap->SetSize(R.Width(), R.Height());
  TcxCanvas* buffer = FBitmap->cxCanvas();
  HDC dc = buffer->Handle();
  // The first copy brings in the background already on the target, which the tabs may leave
  // visible. It runs before the origin is moved, so that 0, 0 still means the bitmap's corner.
  BitBlt(dc, 0, 0, R.Width(), R.Height(), ACanvas->Handle(), R.Left, R.Top, SRCCOPY);
  // With the origin moved, tabs and buttons can paint at their ribbon coordinates: a tab at R.Left
  // lands in column 0 of the bitmap.
  buffer->SetWindowOrg(TPoint{R.Left, R.Top});
  buffer->SaveClipRegion();
  DrawScrollButtons(buffer);
  for (Integer i = 0; i < Count(); ++i) GetTabViewInfo(i)->Paint(buffer);
  // The buttons' exclusions are dropped here, so they do not carry over into the next paint of the
  // same bitmap.
  buffer->RestoreClipRegion();
  // The origin must be back at zero before the final copy, which reads from 0, 0 in the bitmap's
  // logical coordinates.
  buffer->SetWindowOrg(TPoint{0, 0});
  BitBlt(ACanvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), dc, 0, 0, SRCCOPY);
}

void TzqRibbonTabsAreaMinimizeButtonViewInfo::DrawButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  Ribbon()->Painter()->DrawMinimizeButton(ACanvas, R, AState, !Ribbon()->ShowTabGroups());
}

void TzqRibbonTabsAreaMinimizeButtonViewInfo::DrawGlyph(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // Visible groups offer minimizing. Hidden groups offer the pin while they are shown as a popup,
  // and restoring otherwise.
  const TzqRibbonMinimizeButtonGlyph glyph = Ribbon()->ShowTabGroups()       ? rmbMinimize
                                             : Ribbon()->IsPopupGroupsMode() ? rmbPin
                                                                             : rmbRestore;
  Ribbon()->Painter()->DrawMinimizeButtonGlyph(ACanvas, R, AState, glyph);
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

// Works in two passes, each with its own saved clip region. The first lays down the backgrounds,
// and the second paints the parts over them, ending with the application button so that it may
// overlap its neighbours.
void TzqRibbonViewInfo::Paint(TcxCanvas* ACanvas) {
  TzqRibbonPainter* painter = Ribbon()->Painter();
  if (FDrawEmptyRibbon) {
    painter->DrawEmptyRibbon(ACanvas);
    return;
  }
  ACanvas->SaveClipRegion();
  TRect R = FBounds;
  // The caption strip is the form caption's to paint.
  if (FSupportNonClientDrawing) R.Top = GetCaptionAreaBounds().Bottom;
  ACanvas->IntersectClipRect(R);
  const TRect row = GetTabsRowBounds();
  painter->DrawTabAreaBackground(ACanvas, row);
  // Once painted, the tabs row is cut out, so the ribbon's background fills the rest without
  // covering it.
  ACanvas->ExcludeClipRect(row);
  painter->DrawBackground(ACanvas, R);
  ACanvas->RestoreClipRegion();
  // The second pass starts from the caller's clip region, without the limit to R or the cut-out
  // row. The separator's own exclusion holds from its drawing until the final restore and protects
  // it from the tabs.
  ACanvas->SaveClipRegion();
  FTabsAreaButtonsViewInfo->Draw(ACanvas);
  if (HasTopFrameAreaSeparator()) painter->DrawRibbonTopFrameAreaSeparator(ACanvas);
  // A toolbar in the caption is left to DrawRibbonFormCaption. Here it is drawn as active
  // regardless of the form's state.
  if (IsQATVisible() && !IsQATAtNonClientArea())
    painter->DrawQuickAccessToolbar(ACanvas, FQuickAccessToolbarBounds, true);
  if (IsTabsVisible() && FTabsViewInfo->Count() > 0) FTabsViewInfo->Paint(ACanvas);
  if (AreTabGroupsInPlace()) painter->DrawGroupsArea(ACanvas, FGroupsDockControlSiteBounds);
  if (FApplicationButtonViewInfo->IsVisible()) FApplicationButtonViewInfo->Paint(ACanvas);
  ACanvas->RestoreClipRegion();
}

void TzqCustomRibbon::Paint() {
  // The caption goes first and the view info then leaves that strip alone. The design-time copy of
  // the toolbar comes last, on top of the finished ribbon.
  PaintFormCaption();
  FViewInfo->Paint(Canvas());
  zqRibbonDesignSelection::PaintQuickAccessToolbarCopy(this, Canvas()->Handle());
}
