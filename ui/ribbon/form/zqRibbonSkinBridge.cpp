// The ribbon's part table over its skin.

#include "ui/ribbon/form/zqRibbonSkinBridge.h"

#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonBarPainter.h"

// Each call asks the ribbon for its colour scheme again and keeps no copy of the pointer, so a
// change of scheme holds from the next call on. Part numbers are shared with the bar painters that
// pass them in, so a number cannot change here alone.
QV_CLASS_IMPL(TzqRibbonSkinBridge, TObject)

// The groups painter's measure, which lays the caption out: it takes fonts under 8 pt as 8 pt.
Integer TzqRibbonSkinBridge::GetGroupCaptionHeight() {
  if (TzqRibbonBarPainter* painter = FRibbon->GroupsPainter())
    return painter->GetGroupCaptionHeight(FRibbon->Fonts()->GetGroupHeaderFont());
  // Without a groups painter the height is measured directly: "Wg" reaches both above and below
  // the usual letter body, and one pixel is added, so a text height of 13 gives 14.
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  canvas->SetFont(FRibbon->Fonts()->GetGroupHeaderFont());
  return canvas->TextHeight(u"Wg") + 1;
}

// Splits the group into content above and caption band below. The 3 added to the caption height
// must match the 3 in GetPartCaptionRect and GetPartContentOffsets, or text and content would no
// longer meet the painted band. With R from 0 to 90 and a caption height of 14 the band is 17:
// content is painted from 0 to 73 and the header from 73 to 90. The skin is used unchecked,
// because DrawPartWithInnerRect returns earlier when there is none.
void TzqRibbonSkinBridge::DrawGroup(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) {
  TzqCustomRibbonSkin* skin = FRibbon->ColorScheme();
  const Integer band = GetGroupCaptionHeight() + 3;
  skin->DrawTabGroupBackground(DC, {R.Left, R.Top, R.Right, R.Bottom - band}, AState, AIsInPopup);
  skin->DrawTabGroupHeaderBackground(DC, {R.Left, R.Bottom - band, R.Right, R.Bottom}, AState, AIsInPopup);
}

// The application button shows over the open menu at its screen place, so the
// menu seems to come out of it: the menu's canvas is shifted by where the ribbon
// stands against the menu's client origin.
void TzqRibbonSkinBridge::DrawApplicationButtonOverMenu(HDC DC) {
  IzqRibbonApplicationMenu* menu = FRibbon->ApplicationButton()->IMenu();
  TzqRibbonApplicationButtonViewInfo* button = FRibbon->ViewInfo()->ApplicationButtonViewInfo();
  // Nothing is drawn without a menu, a ribbon window or a visible button. The window is tested
  // before its handle is asked for, since its screen place is needed below.
  if (menu == nullptr || !FRibbon->HandleAllocated() || !button->IsVisible()) return;
  RECT window{};
  GetWindowRect(FRibbon->Handle(), &window);
  const TPoint origin = menu->GetOrigin(true);
  const int dx = window.Left - origin.X;
  // Height less ClientHeight is the part of the ribbon's window outside its client area, and all
  // of it is counted as lying above that area. For a window at (100, 50), heights of 150 and 147
  // and a menu origin of (104, 80), dx is -4 and dy is 50 + 3 - 80 = -27.
  const int dy = window.Top + (FRibbon->Height() - FRibbon->ClientHeight()) - origin.Y;
  // The button's font and origin must not reach what the menu draws next.
  const int state = SaveDC(DC);
  // Moving the window origin by the negated distance moves the output by the distance itself: with
  // dx -4 and dy -27, a point the button paints at (10, 30) lands at (6, 3).
  OffsetWindowOrgEx(DC, -dx, -dy, nullptr);
  TCanvas canvas;
  canvas.SetHandle(DC);
  {
    // The inner scope ends the wrapper while the canvas still has its DC. The handle is then taken
    // back before the canvas goes, as the DC belongs to the caller.
    TcxCanvas cx(&canvas);
    button->Paint(&cx);
  }
  canvas.SetHandle(nullptr);
  RestoreDC(DC, state);
}

// The outer rectangle also serves as the inner one; only part 452 looks at the inner one.
void TzqRibbonSkinBridge::DrawPart(HDC DC, const TRect& R, Integer APart, Integer AState) {
  DrawPartWithInnerRect(DC, R, R, APart, AState);
}

void TzqRibbonSkinBridge::DrawPartWithInnerRect(HDC DC, const TRect& R, const TRect& AInnerRect, Integer APart,
                                                Integer AState) {
  TzqCustomRibbonSkin* s = FRibbon->ColorScheme();
  // With no skin nothing is drawn, and the cases below, DrawGroup among them, count on this check.
  if (s == nullptr) return;
  TzqRibbonViewInfo* vi = FRibbon->ViewInfo();
  switch (APart) {
    // Parts 0 and 2 share one skin operation and differ only in its flag, as do 396 and 397. The
    // three gallery buttons 53 to 55 likewise differ only in the button kind.
    case 0: s->DrawItemSeparator(DC, R, true); break;
    case 2: s->DrawItemSeparator(DC, R, false); break;
    case 1: DrawGroup(DC, R, AState, false); break;
    case 1003: DrawGroup(DC, R, AState, true); break;
    case 3: s->DrawSmallButton(DC, R, AState); break;
    case 4: s->DrawSmallButtonDropButton(DC, R, AState); break;
    case 5: s->DrawSmallButtonGlyphBackground(DC, R, AState); break;
    case 6: s->DrawLargeButton(DC, R, AState); break;
    case 7: s->DrawLargeButtonDropButton(DC, R, AState); break;
    case 8: s->DrawLargeButtonGlyphBackground(DC, R, AState); break;
    case 11: s->DrawEditButton(DC, R, AState); break;
    case 13: s->DrawEditArrowButton(DC, R, AState); break;
    case 14: s->DrawEditEllipsisButton(DC, R, AState); break;
    case 15: s->DrawEditSpinDownButton(DC, R, AState); break;
    case 16: s->DrawEditSpinUpButton(DC, R, AState); break;
    case 20: s->DrawSeparatorBackground(DC, R); break;
    case 21: s->DrawSeparatorLine(DC, R); break;
    case 30: s->DrawProgressSolidBand(DC, R); break;
    case 31: s->DrawProgressDiscreteBand(DC, R); break;
    case 32: s->DrawProgressSubstrate(DC, R); break;
    case 40: s->DrawScreenTip(DC, R); break;
    case 50: s->DrawInRibbonGalleryBackground(DC, R, AState); break;
    case 53: s->DrawInRibbonGalleryScrollBarButton(DC, R, gsbkLineUp, AState); break;
    case 54: s->DrawInRibbonGalleryScrollBarButton(DC, R, gsbkLineDown, AState); break;
    case 55: s->DrawInRibbonGalleryScrollBarButton(DC, R, gsbkDropDown, AState); break;
    case 56: s->DrawDropDownGalleryBackground(DC, R); break;
    case 57: s->DrawDropDownGalleryTopSizingBand(DC, R); break;
    case 58: s->DrawDropDownGalleryBottomSizingBand(DC, R); break;
    case 59: s->DrawDropDownGalleryTopSizeGrip(DC, R); break;
    case 60: s->DrawDropDownGalleryBottomSizeGrip(DC, R); break;
    case 61: s->DrawDropDownGalleryTopVerticalSizeGrip(DC, R); break;
    case 62: s->DrawDropDownGalleryBottomVerticalSizeGrip(DC, R); break;
    case 63: s->DrawGalleryGroupHeaderBackground(DC, R); break;
    case 65: s->DrawGalleryFilterBandBackground(DC, R); break;
    case 69: s->DrawInRibbonGalleryScrollBarBackground(DC, R, AState); break;
    case 71: s->DrawMiniToolbarBackground(DC, R); break;
    case 336: s->DrawMarkArrow(DC, R, AState); break;
    case 337: s->DrawMarkTruncated(DC, R, AState); break;
    case 340: s->DrawArrowDown(DC, R, AState); break;
    case 360: s->DrawScrollArrow(DC, R); break;
    case 365: s->DrawMenuArrowDown(DC, R); break;
    case 366: s->DrawMenuArrowRight(DC, R); break;
    case 370: s->DrawMenuDetachCaption(DC, R, AState); break;
    case 380: s->DrawMenuGlyph(DC, R); break;
    case 390: s->DrawMenuContent(DC, R); break;
    case 392: s->DrawApplicationMenuExtraPaneButton(DC, R, AState); break;
    case 395: s->DrawApplicationMenuExtraPanePinButton(DC, R, AState); break;
    case 396: s->DrawMenuExtraSeparator(DC, R, true); break;
    case 397: s->DrawMenuExtraSeparator(DC, R, false); break;
    case 400: s->DrawMenuSeparatorHorz(DC, R); break;
    case 410: s->DrawMenuSeparatorVert(DC, R); break;
    case 430: s->DrawMenuCheck(DC, R, AState); break;
    case 440: s->DrawMenuCheckMark(DC, R, AState); break;
    case 442: s->DrawMenuMark(DC, R); break;
    case 446: s->DrawMenuScrollArea(DC, R, AState); break;
    case 450: s->DrawDropDownBorder(DC, R); break;
    case 452:
      s->DrawApplicationMenuBackground(DC, R, AInnerRect);
      // The button comes after the background, which would otherwise paint over it.
      DrawApplicationButtonOverMenu(DC);
      break;
    case 454: s->DrawApplicationMenuButton(DC, R, AState); break;
    case 460: s->DrawButtonGroup(DC, R, AState); break;
    case 470: s->DrawButtonGroupBorderLeft(DC, R); break;
    case 480: s->DrawButtonGroupBorderMiddle(DC, R, AState); break;
    case 490: s->DrawButtonGroupBorderRight(DC, R); break;
    case 500: s->DrawButtonGroupSplitButtonSeparator(DC, R, AState); break;
    case 510: s->DrawLaunchButtonDefaultGlyph(DC, R, AState); break;
    case 515: s->DrawLaunchButtonBackground(DC, R, AState); break;
    // This button's look also depends on the ribbon's layout and on its form, so the view info
    // supplies three more answers besides the state.
    case 520:
      s->DrawQuickAccessToolbarGroupButton(DC, R, vi->IsQATBelowRibbon(), vi->SupportNonClientDrawing(),
                                           vi->IsFormCaptionActive(), AState);
      break;
    case 1000: s->DrawCollapsedToolbarBackground(DC, R, AState); break;
    case 1001: s->DrawCollapsedToolbarGlyphBackground(DC, R, AState); break;
    case 10545: s->DrawBackstageViewBackground(DC, R); break;
    case 10546: s->DrawBackstageViewFrame(DC, R); break;
    case 10547: s->DrawBackstageViewMenuBackground(DC, R); break;
    case 10548: s->DrawBackstageViewMenuButton(DC, R, AState); break;
    case 10551: s->DrawBackstageViewTabButton(DC, R, AState); break;
    default: break;  // a part the ribbon does not draw
  }
}

void TzqRibbonSkinBridge::DrawPartCaption(HDC DC, const String& AText, const TRect& R, Integer APart, Integer) {
  // Only groups, in the ribbon (1) or in a popup (1003), have a caption.
  if (APart != 1 && APart != 1003) return;
  TFont* font = FRibbon->Fonts()->GetGroupHeaderFont();
  HGDIOBJ oldFont = SelectObject(DC, font->Handle());
  const COLORREF oldColor = SetTextColor(DC, ColorToRGB(font->Color()));
  SetBkMode(DC, TRANSPARENT);
  // Both edges move down by one pixel, so the height stays the same and the centred text sits one
  // pixel lower: a caption rectangle from 73 to 87 is drawn in 74 to 88.
  RECT r{R.Left, R.Top + 1, R.Right, R.Bottom + 1};
  ::DrawText(DC, AText.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetBkMode(DC, OPAQUE);
  SetTextColor(DC, oldColor);
  SelectObject(DC, oldFont);
}

TRect TzqRibbonSkinBridge::GetPartCaptionRect(const TRect& R, Integer APart) {
  if (APart != 1 && APart != 1003) return TRect();
  // R is the group's window: the band lies inside its frame, 3 pixels above its bottom edge.
  const TRect offsets = FRibbon->ColorScheme() ? FRibbon->ColorScheme()->GetPartContentOffsets(APart) : TRect();
  // Only the side offsets of the skin are used. For R from 0 to 90 and a caption height of 14, the
  // bottom is 87 and the top 73, where DrawGroup starts the band.
  TRect C{R.Left + offsets.Left, 0, R.Right - offsets.Right, R.Bottom - 3};
  C.Top = C.Bottom - GetGroupCaptionHeight();
  return C;
}

TRect TzqRibbonSkinBridge::GetPartContentOffsets(Integer APart) {
  TzqCustomRibbonSkin* s = FRibbon->ColorScheme();
  if (s == nullptr) return TRect();
  // Part 453 is answered apart from the skin's general table because its offset depends on where
  // the tabs lie.
  if (APart == 453) return s->GetApplicationMenuContentOffset(FRibbon->ViewInfo()->TabsBounds());
  // For a group the caption band is added to the skin's own bottom offset: an offset of 2 and a
  // caption height of 14 give 2 + 14 + 3 = 19.
  TRect R = s->GetPartContentOffsets(APart);
  // A group keeps its caption band below its content.
  if (APart == 1 || APart == 1003) R.Bottom += GetGroupCaptionHeight() + 3;
  return R;
}

// This query and the three after it stay callable without a colour scheme and then give a neutral
// answer: False, an empty name, clNone or 0.
bool TzqRibbonSkinBridge::GetIsAlphaUsed(Integer APart) {
  return FRibbon->ColorScheme() && FRibbon->ColorScheme()->GetIsAlphaUsed(APart);
}

String TzqRibbonSkinBridge::GetSkinName() {
  return FRibbon->ColorScheme() ? FRibbon->ColorScheme()->GetSkinName() : String();
}

// The answer without a skin is clNone and not 0, because 0 is a real colour, black.
TColor TzqRibbonSkinBridge::GetPartColor(Integer APart, Integer AState) {
  return FRibbon->ColorScheme() ? FRibbon->ColorScheme()->GetPartColor(APart, AState) : clNone;
}

Integer TzqRibbonSkinBridge::GetPartOffset(Integer APart) {
  return FRibbon->ColorScheme() ? FRibbon->ColorScheme()->GetPartOffset(APart) : 0;
}
