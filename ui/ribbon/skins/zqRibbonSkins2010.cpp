// The 2010 look of the textured skins.
#include <memory>
#include <string>

#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/skins/cxLookAndFeelPainters.h"

// Cuts a skin's bitmaps into numbered parts and paints the ribbon, the form caption and the
// backstage view from them, on top of what the textured base class provides. The Cut methods store
// part numbers in index fields and the Draw methods read the same fields, so cutting has to come
// first and both sides must agree on the order of the cells. Many drawing methods hand over to the
// base class when LowColors() is true. Measures and colours are switches over part numbers, and a
// few colours are asked for again through the concrete skin, which has its own palette.
QV_CLASS_IMPL(TzqCustomRibbon2010Skin, TzqCustomRibbonTexturedSkin)

TzqCustomRibbon2010Skin::TzqCustomRibbon2010Skin() {
  // Minus one stands for a glyph that has not been cut yet. CutMDIButtonGlyphParts and
  // CutBorderIconParts replace it with real part numbers.
  FMDIButtonGlyphs.fill(-1);
  FMinimizeRibbonButtonGlyph.fill(-1);
}

void TzqCustomRibbon2010Skin::LoadCommonBitmap(TzqGPImage* AImage) {
  LoadBitmapFromStream(u"RIBBONCOMMON2010", AImage);
}

// ---- cutting -----------------------------------------------------------------

void TzqCustomRibbon2010Skin::CutFormParts(GpImage* ABitmap) {
  // not the toolbar pairs of the 2007 look: one cap and one body for every case
  const TzqRibbonSheetKind sheet = FormSheet();
  CutFormBorderParts(ABitmap);
  CutBorderIconParts(ABitmap);
  Integer cap = -1, body = -1;
  CutFamily(ABitmap, sheet, "FQATAtTopLeft2010", cap);
  CutFamily(ABitmap, sheet, "FQATAtTopRight2010", body);
  // All four left entries share one part number and both right entries share the other, so code
  // that picks an entry by case gets the same picture whichever it picks.
  FQATAtTopLeft[0][0] = FQATAtTopLeft[0][1] = FQATAtTopLeft[1][0] = FQATAtTopLeft[1][1] = cap;
  FQATAtTopRight = {body, body};
  CutFamily(ABitmap, sheet, "FRibbonTopArea", FRibbonTopArea);
  CutApplicationButtonParts(ABitmap);
}

// Runs from CutFormParts and reads the same form sheet. The inherited parts are cut first, then
// the ones this look adds: close button faces, minimize glyphs and MDI glyphs.
void TzqCustomRibbon2010Skin::CutBorderIconParts(GpImage* ABitmap) {
  TzqCustomRibbonTexturedSkin::CutBorderIconParts(ABitmap);
  CutFamily(ABitmap, FormSheet(), "FCloseButton", FCloseButton);
  // Each glyph owns two neighbouring cells, so glyph 2 is cut under the name
  // FMinimizeRibbonButtonGlyph2 into indexes 4 and 5. DrawMinimizeRibbonButtonGlyph counts on this
  // layout, with the disabled picture in the second cell.
  for (Integer glyph = 0; glyph < 3; ++glyph)
    CutFamily(ABitmap, FormSheet(), ("FMinimizeRibbonButtonGlyph" + std::to_string(glyph)).c_str(),
              &FMinimizeRibbonButtonGlyph[size_t(glyph * 2)], 2);
  CutMDIButtonGlyphParts(ABitmap);
}

void TzqCustomRibbon2010Skin::CutMDIButtonGlyphParts(GpImage* ABitmap) {
  // Four cells a button: button 1 fills indexes 4 to 7. DrawMDIButtonGlyph finds them again as
  // button * 4 + column, so the two places must change together.
  for (Integer button = 0; button < 3; ++button)
    CutFamily(ABitmap, FormSheet(), ("FMDIButtonGlyphs" + std::to_string(button)).c_str(),
              &FMDIButtonGlyphs[size_t(button * 4)], 4);
}

void TzqCustomRibbon2010Skin::CutCommonParts(GpImage* ABitmap) {
  TzqCustomRibbonTexturedSkin::CutCommonParts(ABitmap);
  CutFamily(ABitmap, CommonSheet(), "FBackstageViewFrame", FBackstageViewFrame);
}

void TzqCustomRibbon2010Skin::CutColorSchemeParts(GpImage* ABitmap) {
  TzqCustomRibbonTexturedSkin::CutColorSchemeParts(ABitmap);
  // Index 0 is the vertical line and index 1 the horizontal one. DrawItemSeparator selects by the
  // same order.
  CutFamily(ABitmap, SchemeSheet(), "FItemsSeparatorVertical", FItemsSeparator[0]);
  CutFamily(ABitmap, SchemeSheet(), "FItemsSeparatorHorizontal", FItemsSeparator[1]);
  CutBackstageViewParts(ABitmap);
}

void TzqCustomRibbon2010Skin::CutMenuParts(GpImage* ABitmap) {
  TzqCustomRibbonTexturedSkin::CutMenuParts(ABitmap);
  // The pointer is tested because there may be no part behind the index. Tiling repeats the
  // separator's picture instead of stretching it.
  if (TzqSkinnedRect* part = Parts(FMenuSeparatorHorz)) part->SetStretchMode(srsmTile);
}

// No inherited method is called here, so a tab part that this method is to cut has to be named in
// it.
void TzqCustomRibbon2010Skin::CutTabParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FTabIndex", FTabIndex);
  CutFamily(ABitmap, sheet, "FContextTabIndex", FContextTabIndex);
  CutFamily(ABitmap, sheet, "FContextTabMaskIndex", FContextTabMaskIndex);
  CutFamily(ABitmap, sheet, "FContextBackgroundMask", FContextBackgroundMask);
  CutFamily(ABitmap, sheet, "FTabSeparator2010", FTabSeparator);
  CutFamily(ABitmap, sheet, "FTabsAreaOnGlass", FTabsAreaOnGlass);
}

// Called last by CutColorSchemeParts, so these pictures come from the colour scheme sheet. The
// frame of the backstage view does not: CutCommonParts takes it from the common sheet.
void TzqCustomRibbon2010Skin::CutBackstageViewParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FBackstageViewMenuBackground", FBackstageViewMenuBackground);
  CutFamily(ABitmap, sheet, "FBackstageViewMenuButton", FBackstageViewMenuButton);
  CutFamily(ABitmap, sheet, "FBackstageViewTabs", FBackstageViewTabs);
  CutFamily(ABitmap, sheet, "FBackstageViewTabArrow", FBackstageViewTabArrow);
}

// ---- drawing -----------------------------------------------------------------

#define QV_RIBBON_LOW(call) \
  if (LowColors()) {        \
    call;                   \
    return;                 \
  }

// DrawFormCaption calls this for the last row of the caption. Here it paints nothing; the Blue,
// Silver and Black 2010 skins override it with a solid fill.
void TzqCustomRibbon2010Skin::DrawCaptionSeparatorLine(HDC, const TRect&) {}

// Uses a part as a mask for one colour. The part is drawn alone into a 32-bit bitmap of R's size,
// every visible pixel keeps its alpha but takes AColor, and the result is blended over what DC
// already shows. The colours of the part's own picture are lost; only its alpha counts.
void TzqCustomRibbon2010Skin::DrawColorizedPart(Integer APart, HDC DC, TColor AColor, const TRect& R) {
  // An empty or inverted rectangle would ask for a bitmap without pixels.
  if (R.Left >= R.Right || R.Top >= R.Bottom) return;
  TcxBitmap32 bitmap(R.Width(), R.Height(), true);
  DrawPart(APart, bitmap.Canvas()->Handle(), {0, 0, R.Width(), R.Height()});
  // every pixel that shows takes the colour, premultiplied by its own alpha
  const COLORREF rgb = ColorToRGB(AColor);
  TRGBColors colors;
  bitmap.GetBitmapColors(colors);
  for (Cardinal& p : colors) {
    const Cardinal a = p >> 24;
    if (a == 0) continue;
    // A COLORREF has red in its lowest byte, while these pixels have it in bits 16 to 23, so the
    // channels are placed one by one. With alpha 128 a red of 200 becomes 200 * 128 / 255 = 100.
    // No channel can come out larger than the alpha.
    p = a << 24 | (GetRValue(rgb) * a / 255) << 16 | (GetGValue(rgb) * a / 255) << 8 | (GetBValue(rgb) * a / 255);
  }
  bitmap.SetBitmapColors(colors);
  cxGraphics::BlendBitmapOntoDC(DC, &bitmap, R, 255);
}

// Header, footer and the framed content meet without overlapping, because the content frame
// reaches one pixel above and below AContentRect. With R from 0 to 300 and content from 40 to 270
// vertically, the header covers 2 to 39, the frame 39 to 271 and the footer 271 to 298.
void TzqCustomRibbon2010Skin::DrawApplicationMenuBackground(HDC DC, const TRect& R, const TRect& AContentRect) {
  const TRect inner{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  const TRect content{AContentRect.Left, AContentRect.Top - 1, AContentRect.Right, AContentRect.Bottom + 1};
  const TRect header{inner.Left, inner.Top, inner.Right, AContentRect.Top - 1};
  const TRect footer{inner.Left, AContentRect.Bottom + 1, inner.Right, inner.Bottom};
  if (LowColors()) {
    zqRibbonSkins::FillRectColor(DC, header, clMenu);
    zqRibbonSkins::FillRectColor(DC, footer, clMenu);
    zqRibbonSkins::DrawFrame(DC, R, clMenu, 1, zqRibbonSkins::AllSides, clBlack);
  } else {
    DrawPart(FApplicationMenuContentHeader, DC, header);
    DrawPart(FApplicationMenuContentFooter, DC, footer);
    DrawPart(FApplicationMenuBorder, DC, R);
  }
  TColor innerBorder, outerBorder, side;
  // The getter hands back three colours together, but only the outer border is used here. The
  // built-in 2010 skins answer clNone for the other two.
  GetApplicationMenuContentColors(innerBorder, outerBorder, side);
  zqRibbonSkins::DrawFrame(DC, content, clNone, 1, zqRibbonSkins::AllSides, outerBorder);
}

void TzqCustomRibbon2010Skin::DrawBackstageViewFrame(HDC DC, const TRect& R) {
  // Paints just a strip two pixels high along the top edge of R.
  DrawPart(FBackstageViewFrame, DC, {R.Left, R.Top, R.Right, R.Top + 2});
}

void TzqCustomRibbon2010Skin::DrawBackstageViewMenuBackground(HDC DC, const TRect& R) {
  // In low colours the macro lets the base class draw and then returns from this method, so the
  // line below it runs only with full colours. The other methods that open with the macro work the
  // same way.
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawBackstageViewMenuBackground(DC, R));
  DrawPart(FBackstageViewMenuBackground, DC, R);
}

void TzqCustomRibbon2010Skin::DrawBackstageViewMenuButton(HDC DC, const TRect& R, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawBackstageViewMenuButton(DC, R, AState));
  // States 2 to 4 share the first cell and state 8 has the second. In other states nothing is
  // drawn and the background stays as it was.
  if (AState >= 2 && AState <= 4)
    DrawPart(FBackstageViewMenuButton[0], DC, R);
  else if (AState == 8)
    DrawPart(FBackstageViewMenuButton[1], DC, R);
}

void TzqCustomRibbon2010Skin::DrawBackstageViewTabButton(HDC DC, const TRect& R, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawBackstageViewTabButton(DC, R, AState));
  Integer cell;
  // States that look alike share a cell. A state without one leaves the method at once, so it gets
  // neither face nor arrow.
  switch (AState) {
    case 2:
    case 3: cell = 0; break;
    case 4:
    case 6: cell = 1; break;
    case 7: cell = 2; break;
    case 8: cell = 3; break;
    default: return;
  }
  DrawPart(FBackstageViewTabs[size_t(cell)], DC, R);
  if (cell == 1 || cell == 2) {
    const TSize size = PartSize(FBackstageViewTabArrow);
    // The arrow sits flush with the right edge, centred in height. In a tab 30 pixels high a 16
    // pixel arrow starts (30 - 16) / 2 = 7 pixels below the top.
    const Integer y = R.Top + (R.Height() - size.cy) / 2;
    DrawPart(FBackstageViewTabArrow, DC, {R.Right - size.cx, y, R.Right, y + size.cy});
  }
}

void TzqCustomRibbon2010Skin::DrawButtonGroup(HDC DC, const TRect& R, Integer AState) {
  DrawSmallButton(DC, R, AState);
}

void TzqCustomRibbon2010Skin::DrawContextBackground(HDC DC, const TRect& R, TColor AColor) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawContextBackground(DC, R, AColor));
  // Both layers reach one pixel below R. The tinted mask must go first, since the picture is laid
  // over it.
  const TRect rect{R.Left, R.Top, R.Right, R.Bottom + 1};
  DrawColorizedPart(FContextBackgroundMask, DC, AColor, rect);
  DrawPart(FContextBackground, DC, rect);
}

void TzqCustomRibbon2010Skin::DrawContextBackgroundGlass(HDC DC, const TRect& R, TColor AColor) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawContextBackgroundGlass(DC, R, AColor));
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  // DrawContextBackground adds a row at the bottom, so the rectangle is moved up by one to end at
  // R.Bottom again. For R from 10 to 40 it gets 9 to 39 and paints 9 to 40; the clip cuts off row
  // 9. RestoreDC then gives the caller's clip region back.
  DrawContextBackground(DC, {R.Left, R.Top - 1, R.Right, R.Bottom - 1}, AColor);
  RestoreDC(DC, saved);
}

void TzqCustomRibbon2010Skin::DrawContextTabBackground(HDC DC, const TRect& R, TzqRibbonTabState AState,
                                                       TColor AColor) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawContextTabBackground(DC, R, AState, AColor));
  // Mask and picture are both indexed by the tab state, so a new state needs a cell in both
  // arrays.
  DrawColorizedPart(FContextTabMaskIndex[size_t(AState)], DC, AColor, R);
  DrawPart(FContextTabIndex[size_t(AState)], DC, R);
}

void TzqCustomRibbon2010Skin::DrawContextTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom, bool AIsInPopup) {
  // In a drop-down a context tab's groups area is drawn like that of an ordinary tab.
  if (AIsInPopup)
    DrawTabGroupsArea(DC, R, AIsQATAtBottom, AIsInPopup);
  else
    TzqCustomRibbonTexturedSkin::DrawContextTabGroupsArea(DC, R, AIsQATAtBottom, AIsInPopup);
}

void TzqCustomRibbon2010Skin::DrawFormBorderIcon(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon,
                                                 TzqBorderIconState AState) {
  // Only the close button has faces of its own here; the other icons, and all icons in low
  // colours, are left to the base class.
  if (AIcon != bdiClose || LowColors()) {
    TzqCustomRibbonTexturedSkin::DrawFormBorderIcon(DC, R, AIcon, AState);
    return;
  }
  // States outside these three get no face, but the glyph is drawn on top in every state.
  switch (AState) {
    case bisHot: DrawPart(FCloseButton[0], DC, R); break;
    case bisPressed: DrawPart(FCloseButton[1], DC, R); break;
    case bisHotInactive: DrawPart(FCloseButton[2], DC, R); break;
    default: break;
  }
  DrawBorderIconGlyph(DC, R, AIcon, AState);
}

void TzqCustomRibbon2010Skin::DrawFormCaption(HDC DC, const TRect& R, const TzqRibbonFormData& AData,
                                              bool ARibbonHidden) {
  TzqCustomRibbonTexturedSkin::DrawFormCaption(DC, R, AData, ARibbonHidden);
  if (ARibbonHidden && AData.State != wsMinimized)
    DrawCaptionSeparatorLine(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom});
}

void TzqCustomRibbon2010Skin::DrawItemSeparator(HDC DC, const TRect& R, bool AHorizontal) {
  // The line is centred across its thickness and fills R along its length.
  const Integer part = FItemsSeparator[AHorizontal ? 1 : 0];
  const TSize size = PartSize(part);
  if (AHorizontal) {
    const Integer y = R.Top + (R.Height() - size.cy) / 2;
    DrawPart(part, DC, {R.Left, y, R.Right, y + size.cy});
  } else {
    const Integer x = R.Left + (R.Width() - size.cx) / 2;
    DrawPart(part, DC, {x, R.Top, x + size.cx, R.Bottom});
  }
}

void TzqCustomRibbon2010Skin::DrawMenuExtraSeparator(HDC DC, const TRect& R, bool AHorizontal) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawMenuExtraSeparator(DC, R, AHorizontal));
  DrawSeparator(DC, R, AHorizontal, 0x00FFFFFF, 0x00EBDBCF);
}

void TzqCustomRibbon2010Skin::DrawMDIButtonGlyph(HDC DC, const TRect& R, TzqBarMDIButton AButton,
                                                 TcxButtonState AState) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawMDIButtonGlyph(DC, R, AButton, AState));
  // States not listed below, the normal one included, use column 0. A pressed button with enum
  // value 2 reads cell 2 * 4 + 2 = 10.
  Integer col = 0;
  switch (AState) {
    case cxbsHot: col = 1; break;
    case cxbsPressed: col = 2; break;
    case cxbsDisabled: col = 3; break;
    default: break;
  }
  DrawPartCentered(FMDIButtonGlyphs[size_t(AButton * 4 + col)], DC, R);
}

void TzqCustomRibbon2010Skin::DrawMinimizeRibbonButtonGlyph(HDC DC, const TRect& R, TcxButtonState AState,
                                                            TzqRibbonMinimizeButtonGlyph AGlyph) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawMinimizeRibbonButtonGlyph(DC, R, AState, AGlyph));
  // Hot and pressed share the first cell with the normal state. Glyph 1 when disabled is cell 1 *
  // 2 + 1 = 3.
  DrawPartCentered(FMinimizeRibbonButtonGlyph[size_t(AGlyph * 2 + (AState == cxbsDisabled ? 1 : 0))], DC, R);
}

void TzqCustomRibbon2010Skin::DrawQuickAccessToolbar(HDC DC, const TRect& R, bool ABellow, bool ANonClientDraw, bool,
                                                     bool AIsActive, bool ADontUseAero) {
  // The unnamed flag is dropped: the base class gets false whatever the caller passed.
  TzqCustomRibbonTexturedSkin::DrawQuickAccessToolbar(DC, R, ABellow, ANonClientDraw, false, AIsActive, ADontUseAero);
}

void TzqCustomRibbon2010Skin::DrawRibbonTopFrameArea(HDC DC, const TRect& R, bool AUseAeroGlass) {
  QV_RIBBON_LOW(TzqCustomRibbonTexturedSkin::DrawRibbonTopFrameArea(DC, R, AUseAeroGlass));
  // Without glass nothing is painted here. On glass the bottom pixel row is left out.
  if (AUseAeroGlass) DrawPart(FTabsAreaOnGlass, DC, {R.Left, R.Top, R.Right, R.Bottom - 1});
}

void TzqCustomRibbon2010Skin::DrawSeparatorLine(HDC, const TRect&) {}

// In a collapsed group's drop-down the face and the caption band are the
// drop-down's own groups area: the group draws no body and no caption bar.
void TzqCustomRibbon2010Skin::DrawTabGroupBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) {
  if (!AIsInPopup) TzqCustomRibbonTexturedSkin::DrawTabGroupBackground(DC, R, AState, AIsInPopup);
}

void TzqCustomRibbon2010Skin::DrawTabGroupHeaderBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) {
  if (!AIsInPopup) TzqCustomRibbonTexturedSkin::DrawTabGroupHeaderBackground(DC, R, AState, AIsInPopup);
}

#undef QV_RIBBON_LOW

// ---- measures and colours ------------------------------------------------------

TRect TzqCustomRibbon2010Skin::GetApplicationMenuContentOffset(const TRect&) {
  // the menu opens under the tabs row: no header stands in for the row
  return {2, 2, 2, 30};
}

TSize TzqCustomRibbon2010Skin::GetApplicationMenuGlyphSize() { return {56, 25}; }

// Adds bold and keeps the styles the font already has.
TFontStyles TzqCustomRibbon2010Skin::GetContextFontStyle(const TFontStyles& ACurrentFontStyle) {
  return ACurrentFontStyle + fsBold;
}

// Values are in the order left, top, right, bottom. Only part 455 is scaled by the screen DPI in
// this method; the other listed parts use fixed numbers.
TRect TzqCustomRibbon2010Skin::GetPartContentOffsets(Integer APart) {
  switch (APart) {
    case 1: return {0, 3, 5, 1};
    case 454: return {0, 4, 2, 4};
    case 455: return {0, 0, cxGraphics::ScaleByScreenDPI(4), 0};
    case 459: return {12, 5, 12, 4};
    case 1000: return {2, 2, 5, 2};
    case 1001: return {7, 7, 7, 7};
    case 1003: return {2, 3, 2, 1};
    case 10546: return {0, 2, 0, 0};
    default: return TzqCustomRibbonTexturedSkin::GetPartContentOffsets(APart);
  }
}

Integer TzqCustomRibbon2010Skin::GetPartOffset(Integer APart) {
  switch (APart) {
    case 1:
    case 21:
    case 1003: return 0;
    case 10150:
    case 10151: return 2;
    default: return TzqCustomRibbonTexturedSkin::GetPartOffset(APart);
  }
}

Integer TzqCustomRibbon2010Skin::GetQuickAccessToolbarMarkButtonOffset(bool, bool) { return 8; }
Integer TzqCustomRibbon2010Skin::GetQuickAccessToolbarOverrideWidth(bool, bool) { return 4; }
TRect TzqCustomRibbon2010Skin::GetWindowBordersWidth(bool) { return {8, 0, 8, 8}; }

// The base class answers first, and in low colours its answer stands. Some parts borrow the colour
// of part 9 or 10 by calling GetPartColor again, which starts at the concrete skin: part 52 on the
// Blue 2010 skin becomes part 10 in state 0, and its table gives 0x00D6C0B1. Parts 9 and 10 must
// not be redirected here to a part that borrows from them, or the calls would never end.
TColor TzqCustomRibbon2010Skin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbonTexturedSkin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  switch (APart) {
    case 12:
      switch (AState) {
        case 0:
        case 1:
        case 8: return GetPartColor(9, 0);
        case 2: return 0x0054CCF0;
        case 3: return GetPartColor(10, 3);
        case 4:
        case 5: return 0x003888C2;
        default: return inherited;
      }
    case 19:
    case 20: return 0x00F5F2F0;
    case 52: return GetPartColor(10, 0);
    case 391: return GetPartColor(9, 0);
    case 362: return AState == 1 || AState == 8 ? inherited : TColor(0x005B391E);
    case 10130:
    case 10131:
    case 10132:
    case 10133:
    case 10134:
    case 10138:
    case 10140: return 0x005B391E;
    case 10141: return 0x00808080;
    case 10548: return AState == 1 || AState == 8 ? TColor(0x00AAA6A5) : TColor(0x00000000);
    case 10551:
      // States 1 and 8 are grey, states 4, 6 and 7 white, and the remaining ones black.
      return AState == 1 || AState == 8                  ? TColor(0x00AAA6A5)
             : AState == 4 || AState == 6 || AState == 7 ? TColor(0x00FFFFFF)
                                                         : TColor(0x00000000);
    case 56:
    case 10067:
    case 10068:
    case 10069:
    case 10139: return 0x00FFFFFF;
    default: return inherited;
  }
}
