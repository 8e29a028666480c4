/*
 * Loads the bitmap parts a ribbon skin draws with, and answers questions about part colours,
 * margins and sizes. The first AddReference loads the form, common and colour scheme sheets in
 * that order, and the last RemoveReference clears them again. The cutting methods pass a sheet and
 * a family name to CutFamily, which looks up the cell layout and lets LoadElementParts add a part
 * for the states it selects. The part indexes end up in the skin's member fields, which the
 * drawing methods read, and in FFamilyParts under the family name. An index of 0 in a state array
 * means that the state has no part. The free functions paint plain GDI frames and find a
 * registered skin by name.
 */
#include <cstring>
#include <memory>

#include "core/Resources.h"
#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

QV_CLASS_IMPL(TzqCustomRibbonSkin, TzqCustomBarSkin)

TzqCustomRibbonSkin::TzqCustomRibbonSkin() : TzqCustomBarSkin(String()) {}

// The name is composed here from the display name and a style suffix, so a display name of Blue
// under rs2007 becomes Blue2007. FindRibbonSkin builds the same form, so the skin cannot be found
// that way until this has run.
void TzqCustomRibbonSkin::InitializeSkin() {
  SetName(GetSkinDisplayName() + (GetRibbonStyle() == rs2007 ? u"2007" : u"2010"));
  UpdateBitsPerPixel();
}

// Samples the screen's colour depth and keeps the answer in FLowColors: 8 bits per pixel counts as
// low, 16 does not. A later change of depth is noticed when this runs again.
void TzqCustomRibbonSkin::UpdateBitsPerPixel() {
  HDC dc = GetDC(nullptr);
  FLowColors = GetDeviceCaps(dc, BITSPIXEL) < 9;
  ReleaseDC(nullptr, dc);
}

// Pairs with RemoveReference. The cutting happens when the count goes from 0 to 1, and further
// references share the same parts.
void TzqCustomRibbonSkin::AddReference() {
  // The count is raised before the test on its old value: 0 becomes 1 and falls through to
  // loading, 1 becomes 2 and returns.
  if (FReferenceCount++ > 0) return;
  // The guard is set up before the first load, so an exception from any sheet or family, such as
  // an unknown name in CutFamily, is covered.
  auto undo = ScopeFail([&] {
    // nothing half cut stays behind: the next reference tries again
    --FReferenceCount;
    Clear();
  });
  LoadFormParts();
  LoadCommonAndColorSchemeParts();
}

// A call with the count already at zero is ignored, which keeps the count from going negative and
// spoiling the test in AddReference.
void TzqCustomRibbonSkin::RemoveReference() {
  if (FReferenceCount <= 0) return;
  if (--FReferenceCount == 0) Clear();
}

// Returns a copy. An unknown family gives an array of zeros, which DrawStatePart takes as nothing
// to draw.
TStatesArray TzqCustomRibbonSkin::PartsOf(const std::string& AFamily) const {
  auto it = FFamilyParts.find(AFamily);
  return it == FFamilyParts.end() ? TStatesArray{} : it->second;
}

void TzqCustomRibbonSkin::DrawPart(Integer AIndex, HDC DC, const TRect& R, Byte AAlpha) {
  if (TzqSkinnedRect* part = Parts(AIndex)) part->Draw(DC, R, AAlpha);
}

// States run from 0 to 8. The range and part checks come before the low colour branch, so a state
// without a part stays blank at low depth too.
void TzqCustomRibbonSkin::DrawStatePart(const TStatesArray& AParts, HDC DC, Integer AState, const TRect& R) {
  if (AState < 0 || AState > 8 || AParts[size_t(AState)] == 0) return;
  if (FLowColors)
    zqRibbonSkins::DrawLowColorState(DC, R, AState);
  else
    DrawPart(AParts[size_t(AState)], DC, R);
}

// Draws two adjacent one-pixel lines about the middle of R. The horizontal form has the dark line
// above the light one, the vertical form the light line to the left of the dark one.
void TzqCustomRibbonSkin::DrawSeparator(HDC DC, const TRect& R, bool AHorizontal, TColor ALightColor,
                                        TColor ADarkColor) {
  // With no sides given, DrawFrame just fills the rectangle, so the border arguments have no
  // effect.
  auto line = [DC](TRect ALine, TColor AColor) { zqRibbonSkins::DrawFrame(DC, ALine, AColor, 0, 0, clNone); };
  if (AHorizontal) {
    // With Top 0 and Bottom 4 this gives 3 / 2 = 1, so the dark line takes row 1 and the light one
    // row 2.
    const Integer y0 = (R.Top + R.Bottom - 1) / 2;
    line({R.Left, y0, R.Right, y0 + 1}, ADarkColor);
    line({R.Left, y0 + 1, R.Right, y0 + 2}, ALightColor);
  } else {
    const Integer x0 = (R.Left + R.Right - 1) / 2;
    line({x0, R.Top, x0 + 1, R.Bottom}, ALightColor);
    line({x0 + 1, R.Top, x0 + 2, R.Bottom}, ADarkColor);
  }
}

void TzqCustomRibbonSkin::LoadBitmapFromStream(const String& AResName, TzqGPImage* AImage) {
  TResourceStream stream(HInstance, AResName, RT_RCDATA);
  AImage->LoadFromStream(&stream);
}

// Adds one part for each selected state and stores its index in the slot of that state. Slots of
// unselected states are left alone, and AParts must have room for the highest selected state. The
// part ID follows the state, not the cell: AID + s.
void TzqCustomRibbonSkin::LoadElementParts(GpImage* ABitmap, Integer* AParts, Integer AInterpolationMode,
                                           bool AVertical, Cardinal AStates, const std::vector<Integer>& AIndexes,
                                           const TRect& AFixedSize, Integer AID, const TRect& R) {
  // Margins of zero on all four sides mean the cell is added as a single piece instead of a 3x3
  // grid.
  const bool whole = AFixedSize.Left == 0 && AFixedSize.Top == 0 && AFixedSize.Right == 0 && AFixedSize.Bottom == 0;
  Integer j = 0;
  for (Integer s = 0; s < 9; ++s) {
    // A mask of 0 selects all nine states. A mask of 0x5 selects states 0 and 2.
    if (AStates != 0 && !(AStates & (1u << s))) continue;
    // The list is indexed by the running count of selected states. With mask 0x5 and indexes {3,
    // 1}, state 0 takes cell 3 and state 2 takes cell 1. Without a list the cells are taken in
    // sequence, and a list that runs out falls back to cell 0.
    const Integer c = AIndexes.empty() ? j : (j < Integer(AIndexes.size()) ? AIndexes[size_t(j)] : 0);
    TRect cell = R;
    // R is cell 0 and the others lie whole multiples of its size away. With Top 10, Bottom 30 and
    // c = 2, a vertical strip gives rows 50 to 70.
    if (AVertical)
      cell = {R.Left, R.Top + c * R.Height(), R.Right, R.Bottom + c * R.Height()};
    else
      cell = {R.Left + c * R.Width(), R.Top, R.Right + c * R.Width(), R.Bottom};
    AParts[s] = whole ? AddPart1x1(ABitmap, cell, AID + s, String(), AInterpolationMode)
                      : AddPart3x3(ABitmap, cell, AFixedSize, AID + s, String(), AInterpolationMode);
    // Counts selected states only, since the continue above skips it.
    ++j;
  }
}

void TzqCustomRibbonSkin::LoadElementPartsFromFile(const String& AFileName, Integer* AParts, Cardinal AStates,
                                                   const std::vector<Integer>& AIndexes, const TRect& AFixedSize,
                                                   Integer AID) {
  // Without GDI+ the method returns quietly and AParts keeps its old indexes.
  if (!zqGDIPlusAPI::EnsureGdiPlus(false)) return;
  GpBitmap* bitmap = nullptr;
  zqGDIPlusAPI::VerifyGdipStatus(zqGDIPlusAPI::GdipCreateBitmapFromFile(AFileName.c_str(), &bitmap));
  // Set as soon as the bitmap exists, so it is disposed of on each later way out, including an
  // exception.
  auto dispose = ScopeExit([&] { zqGDIPlusAPI::GdipDisposeImage(bitmap); });
  UINT w = 0, h = 0;
  zqGDIPlusAPI::VerifyGdipStatus(zqGDIPlusAPI::GdipGetImageWidth(bitmap, &w));
  zqGDIPlusAPI::VerifyGdipStatus(zqGDIPlusAPI::GdipGetImageHeight(bitmap, &h));
  LoadElementParts(bitmap, AParts, 0, true, AStates, AIndexes, AFixedSize, AID, {0, 0, Integer(w), Integer(h)});
}

// Mask 0x3 cuts two stacked cells: slot 0 from R itself and slot 1 from the cell right below it.
// Both parts must exist afterwards, because the interpolation mode is set on them directly.
void TzqCustomRibbonSkin::LoadActiveInactiveParts(GpImage* ABitmap, TTwoStateArray& AParts, const TRect& R,
                                                  const TRect& AFixedSize, Integer AID, Integer AInterpolationMode) {
  LoadElementParts(ABitmap, AParts.data(), 0, true, 0x3, {}, AFixedSize, AID, R);
  for (Integer index : AParts) Parts(index)->SetInterpolationMode(AInterpolationMode);
}

// Mask 0x7 cuts states 0 to 2 from three stacked cells, with R as the topmost.
void TzqCustomRibbonSkin::LoadThreeStateParts(GpImage* ABitmap, TThreeStateArray& AParts, const TRect& R,
                                              const TRect& AFixedSize, Integer AID, Integer AInterpolationMode) {
  LoadElementParts(ABitmap, AParts.data(), AInterpolationMode, true, 0x7, {}, AFixedSize, AID, R);
}

void TzqCustomRibbonSkin::LoadCommonBitmap(TzqGPImage* AImage) {
  LoadBitmapFromStream(GetRibbonStyle() == rs2007 ? u"RIBBONCOMMON" : u"RIBBONCOMMON2010", AImage);
}

// Cuts into a local array of nine slots, because LoadElementParts may write up to slot 8 while the
// caller's field can be shorter. The first ACount slots are then copied back, and the whole array
// is kept by name for PartsOf.
void TzqCustomRibbonSkin::CutFamily(GpImage* ABitmap, TzqRibbonSheetKind ASheet, const char* AName, Integer* AParts,
                                    size_t ACount) {
  const TzqRibbonSkinCellFamily* f = zqRibbonSkinCells::FindFamily(ASheet, AName);
  // During AddReference this exception undoes the whole load.
  if (!f) throw EzqException(Format(u"ERROR: No cells for the part family \"%s\"", {UTF8ToString(AName)}));
  TStatesArray parts{};
  // Starting from the current values means that states the family does not select come back
  // unchanged.
  for (size_t i = 0; i < ACount && i < parts.size(); ++i) parts[i] = AParts[i];
  const std::vector<Integer> indexes(f->Indexes, f->Indexes + f->IndexCount);
  // The nine characters compared match FQATAtTopLeft and FQATAtTopRight names, but not the
  // FQATGlass or FQATAtBottom ones.
  if (f->Vertical && f->States == 0x3 && f->IndexCount == 0 && std::strncmp(AName, "FQATAtTop", 9) == 0) {
    // the toolbar above the tabs: active over inactive, the mode set after the cut
    TTwoStateArray pair{};
    LoadActiveInactiveParts(ABitmap, pair, f->FirstCell, f->Margins, f->FirstID, f->InterpolationMode);
    parts[0] = pair[0];
    parts[1] = pair[1];
  } else {
    LoadElementParts(ABitmap, parts.data(), f->InterpolationMode, f->Vertical, f->States, indexes, f->Margins,
                     f->FirstID, f->FirstCell);
  }
  for (size_t i = 0; i < ACount && i < parts.size(); ++i) AParts[i] = parts[i];
  FFamilyParts[AName] = parts;
}

// The first index of FQATGlassAtTopLeft is 1 with an application button and 0 without, the same
// choice DrawQuickAccessToolbar makes.
void TzqCustomRibbonSkin::CutCommonParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = CommonSheet();
  CutFamily(ABitmap, sheet, "FQATGlassAtTopLeftWithButton", FQATGlassAtTopLeft[1]);
  CutFamily(ABitmap, sheet, "FQATGlassAtTopRight", FQATGlassAtTopRight);
  CutFamily(ABitmap, sheet, "FQATGlassAtTopLeftWithoutButton", FQATGlassAtTopLeft[0]);
  CutFamily(ABitmap, sheet, "FHelpButton", FHelpButton);
  CutFamily(ABitmap, sheet, "FPinButtonGlyphs", FPinButtonGlyphs);
  CutMenuParts(ABitmap);
}

// The families cut below are looked up for the scheme sheet, so ABitmap must be the bitmap from
// LoadColorSchemeBitmap.
void TzqCustomRibbonSkin::CutColorSchemeParts(GpImage* ABitmap) {
  CutTabParts(ABitmap);
  CutButtonParts(ABitmap);
  CutApplicationMenuParts(ABitmap);
  CutScrollArrowParts(ABitmap);
  CutScreenTipParts(ABitmap);
  CutQuickAccessToolbarParts(ABitmap);
  CutGalleryParts(ABitmap);
}

// In FQATAtTopLeft the first index tells whether there is an application button and the second
// picks active (0) or inactive (1), hence two slots per row.
void TzqCustomRibbonSkin::CutFormParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = FormSheet();
  CutFamily(ABitmap, sheet, "FQATAtTopLeftWithButton", FQATAtTopLeft[1], 2);
  CutFamily(ABitmap, sheet, "FQATAtTopLeftWithoutButton", FQATAtTopLeft[0], 2);
  CutFamily(ABitmap, sheet, "FQATAtTopRight", FQATAtTopRight);
}

void TzqCustomRibbonSkin::CutMenuParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = CommonSheet();
  CutFamily(ABitmap, sheet, "FMenuContent", FMenuContent);
  CutFamily(ABitmap, sheet, "FMenuGlyph", FMenuGlyph);
  CutFamily(ABitmap, sheet, "FMenuMark", FMenuMark);
  CutFamily(ABitmap, sheet, "FMenuSeparatorHorz", FMenuSeparatorHorz);
  CutFamily(ABitmap, sheet, "FMenuSeparatorVert", FMenuSeparatorVert);
  CutFamily(ABitmap, sheet, "FDropDownBorder", FDropDownBorder);
}

void TzqCustomRibbonSkin::CutButtonParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FButtonGroup", FButtonGroup);
  CutFamily(ABitmap, sheet, "FEditButtons", FEditButtons);
  CutFamily(ABitmap, sheet, "FMarkTruncated", FMarkTruncated);
  CutFamily(ABitmap, sheet, "FLaunchButtonDefaultGlyphs", FLaunchButtonDefaultGlyphs);
}

void TzqCustomRibbonSkin::CutApplicationMenuParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FApplicationMenuBorder", FApplicationMenuBorder);
  CutFamily(ABitmap, sheet, "FApplicationMenuButton", FApplicationMenuButton);
  CutFamily(ABitmap, sheet, "FApplicationMenuContentHeader", FApplicationMenuContentHeader);
  CutFamily(ABitmap, sheet, "FApplicationMenuContentFooter", FApplicationMenuContentFooter);
}

void TzqCustomRibbonSkin::CutScreenTipParts(GpImage* ABitmap) {
  CutFamily(ABitmap, SchemeSheet(), "FScreenTip", FScreenTip);
}

void TzqCustomRibbonSkin::CutScrollArrowParts(GpImage* ABitmap) {
  CutFamily(ABitmap, SchemeSheet(), "FScrollArrow", FScrollArrow);
}

void TzqCustomRibbonSkin::CutGalleryParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FDropDownGalleryTopSizeGrip", FDropDownGalleryTopSizeGrip);
  CutFamily(ABitmap, sheet, "FDropDownGalleryBottomSizeGrip", FDropDownGalleryBottomSizeGrip);
  CutFamily(ABitmap, sheet, "FDropDownGalleryVerticalSizeGrip", FDropDownGalleryVerticalSizeGrip);
}

void TzqCustomRibbonSkin::CutQuickAccessToolbarParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FQATAtBottom", FQATAtBottom);
  CutFamily(ABitmap, sheet, "FQATGroupButtonActive", FQATGroupButtonActive);
  CutFamily(ABitmap, sheet, "FQATGroupButtonInactive", FQATGroupButtonInactive);
}

void TzqCustomRibbonSkin::CutTabParts(GpImage* ABitmap) {
  // the 2010 skins cut their own tab separator
  if (GetRibbonStyle() == rs2007) CutFamily(ABitmap, SchemeSheet(), "FTabSeparator", FTabSeparator);
}

// A missing part has a zero size, which DrawPartCentered and the toolbar layout can compute with.
TSize TzqCustomRibbonSkin::PartSize(Integer AIndex) const {
  TzqSkinnedRect* part = Parts(AIndex);
  return part ? part->Size() : TSize{};
}

void TzqCustomRibbonSkin::LoadFormParts() {
  std::unique_ptr<TzqGPImage> image(new TzqGPImage);
  LoadFormBitmap(image.get());
  CutFormParts(image->Handle());
}

// One image object serves both sheets, so the common parts must be cut before the scheme bitmap is
// loaded into it, and the handle is asked for again after that load.
void TzqCustomRibbonSkin::LoadCommonAndColorSchemeParts() {
  std::unique_ptr<TzqGPImage> image(new TzqGPImage);
  LoadCommonBitmap(image.get());
  CutCommonParts(image->Handle());
  LoadColorSchemeBitmap(image.get());
  CutColorSchemeParts(image->Handle());
}

namespace zqRibbonSkinsCore {

// The result may be a system colour, a literal in blue, green, red byte order, or one of the
// markers clNone and clDefault. Parts without a case get the button face.
TColor BasePartColor(Integer APart, Integer AState) {
  switch (APart) {
    case 10:
    case 12: return AState >= 2 ? TColor(0x00FFFFFF) : clBtnShadow;
    case 52:
    case 10018: return clBtnShadow;
    case 17: return AState == 1 ? clGrayText : clWindowText;
    case 10134: return clWindowText;
    case 19: return 0x00DAD5D2;
    case 20: return 0x00EFE7DE;
    case 41: return 0x00DDBB9E;
    case 44:
    case 66:
    case 10067:
    case 10068:
    case 10069: return clBtnText;
    case 64:
    case 362:
    case 393:
    // State 0 is the normal text, 1 the greyed text, and the remaining states use the highlighted
    // text.
    case 394: return AState == 0 ? clMenuText : AState == 1 ? clGrayText : clHighlightText;
    case 67:
    case 68: return clHighlight;
    case 71: return 0x00F5F5F5;
    case 335:
    case 10133: return AState == 0 ? clWindowText : AState == 1 ? clGrayText : clHighlightText;
    // States other than 3 and 8 have no colour of their own and return the clDefault marker.
    case 425: return AState == 3 ? TColor(0x0085B6CA) : AState == 8 ? TColor(0x00CDCDCD) : clDefault;
    case 10066: return 0x00F3E2D5;
    case 10130:
    case 10131: return AState == 0 ? clCaptionText : clInactiveCaptionText;
    case 10132:
    case 10139:
    case 10140:
    case 10154: return AState == 0 ? clWindowText : clHighlightText;
    case 10138: return AState == 0 || AState == 6 ? clWindowText : AState == 1 ? clGrayText : clHighlightText;
    case 10141:
    case 10142: return clNone;
    case 10548:
    case 10551: return AState == 0 ? clWindowText : AState == 1 || AState == 8 ? clGrayText : clHighlightText;
    default: return clBtnFace;
  }
}

}  // namespace zqRibbonSkinsCore

// Turns system colours into plain RGB but passes clNone and clDefault through, so that callers can
// still recognise them. FillRectColor, for one, paints nothing for either.
TColor TzqCustomRibbonSkin::GetPartColor(Integer APart, Integer AState) {
  const TColor color = zqRibbonSkinsCore::BasePartColor(APart, AState);
  return color == clNone || color == clDefault ? color : TColor(ColorToRGB(color));
}

// The rectangle holds four margins, not a position. Parts without a case have none.
TRect TzqCustomRibbonSkin::GetPartContentOffsets(Integer APart) {
  switch (APart) {
    case 1:
    case 1003: return {2, 2, 2, 1};
    case 3:
    case 520: return {3, 3, 3, 3};
    case 395: return {7, 0, 8, 0};
    case 453: return {4, 16, 4, 29};
    case 454: return {0, 5, 2, 5};
    case 455:
      // These margins are scaled by the screen DPI, while the other cases are fixed numbers.
      return {cxGraphics::ScaleByScreenDPI(3), cxGraphics::ScaleByScreenDPI(5), cxGraphics::ScaleByScreenDPI(4), 0};
    case 459: return {8, 8, 10, 10};
    case 1000:
    case 1002: return {2, 2, 2, 2};
    case 1001: return {7, 4, 7, 11};
    case 1010:
    case 1011: return {3, 3, 3, 4};
    case 10547: return {6, 5, 6, 6};
    case 10548: return {10, 0, 0, 0};
    case 10551: return {21, 12, 11, 12};
    default: return {};
  }
}

Integer TzqCustomRibbonSkin::GetPartOffset(Integer APart) {
  switch (APart) {
    case 1:
    case 21:
    case 1003:
    case 1013:
    case 10150:
    case 10151: return 1;
    // The width of the pin glyph plus its side margins: 7 + 8 = 15, so a glyph 16 wide gives 31.
    // Without a loaded glyph the result is 15.
    case 395: {
      const TRect r = GetPartContentOffsets(395);
      TzqSkinnedRect* part = Parts(FPinButtonGlyphs[0]);
      return r.Left + r.Right + (part ? part->MinSize().cx : 0);
    }
    case 460: return 3;
    case 10550: return 25;
    case 10555: return 40;
    default: return 0;
  }
}

namespace zqRibbonSkins {

// Peels the border strips off in the order left, top, right, bottom, then fills what is left. For
// a 10 by 10 rectangle with width 1 on all sides, left takes {0,0,1,10}, top {1,0,10,1}, right
// {9,1,10,10}, bottom {1,9,9,10}, and the fill {1,1,9,9}.
void DrawFrame(HDC DC, const TRect& R, TColor AFillColor, Integer ABorderWidth, Integer ASides, TColor ABorderColor) {
  if (R.Left >= R.Right || R.Top >= R.Bottom) return;
  TRect rest = R;
  if (ASides != 0) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(ABorderColor));
    auto fill = [&](TRect strip) {
      if (strip.Left < strip.Right && strip.Top < strip.Bottom) FillRect(DC, &strip, brush);
    };
    if (ASides & SideLeft) {
      // The clamp keeps a border wider than R inside it. The rest may then turn inside out, which
      // the later emptiness checks catch.
      fill({rest.Left, rest.Top, std::min(rest.Left + ABorderWidth, rest.Right), rest.Bottom});
      rest.Left += ABorderWidth;
    }
    if (ASides & SideTop) {
      fill({rest.Left, rest.Top, rest.Right, std::min(rest.Top + ABorderWidth, rest.Bottom)});
      rest.Top += ABorderWidth;
    }
    if (ASides & SideRight) {
      fill({std::max(rest.Right - ABorderWidth, rest.Left), rest.Top, rest.Right, rest.Bottom});
      rest.Right -= ABorderWidth;
    }
    if (ASides & SideBottom) {
      fill({rest.Left, std::max(rest.Bottom - ABorderWidth, rest.Top), rest.Right, rest.Bottom});
      rest.Bottom -= ABorderWidth;
    }
    DeleteObject(brush);
  }
  // A fill of clNone leaves the inside untouched, so a frame can be laid over finished drawing.
  if (AFillColor != clNone && rest.Left < rest.Right && rest.Top < rest.Bottom) {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(AFillColor));
    FillRect(DC, &rest, brush);
    DeleteObject(brush);
  }
}

// States 2, 4, 6 and 7 are highlighted, and 4 gets a dark edge where the others get a white one.
// Any other value is drawn as a plain button face.
void DrawLowColorState(HDC DC, const TRect& R, Integer AState) {
  switch (AState) {
    case 2:
    case 4:
    case 6:
    case 7: DrawFrame(DC, R, clHighlight, 1, AllSides, AState == 4 ? clBtnShadow : clWhite); break;
    default: DrawFrame(DC, R, clBtnFace, 1, AllSides, clBtnShadow);
  }
}

// Returns the match with the lowest index, ignoring case, or null. Skins of other classes in the
// manager are passed over by the cast.
TzqCustomRibbonSkin* FindRibbonSkinByName(const String& AName) {
  TzqBarSkinManager* manager = zqBarSkin::BarSkinManager();
  for (Integer i = 0; i < manager->SkinCount(); ++i) {
    auto* skin = dynamic_cast<TzqCustomRibbonSkin*>(manager->Skins(i));
    if (skin && AnsiSameText(skin->Name(), AName)) return skin;
  }
  return nullptr;
}

// AName comes without the style suffix. The suffix chosen here must stay in step with
// InitializeSkin.
TzqCustomRibbonSkin* FindRibbonSkin(const String& AName, TzqRibbonStyle AStyle) {
  return FindRibbonSkinByName(AName + (AStyle == rs2007 ? u"2007" : u"2010"));
}

}  // namespace zqRibbonSkins
