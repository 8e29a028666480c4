// The textured skins: every element a part cut from the sprite sheets, the
// system-colour look of the base on 8-bit screens.
#include <string>

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/skins/cxLookAndFeelPainters.h"

// Works in two phases that share one set of part fields: the Cut methods slice GDI+ bitmaps into
// parts and store them, and the Draw methods later pick a stored part by state, side or form
// activity and paint it into a device context. Cutting has to come first, because drawing only
// reads the fields. A Cut method with a base counterpart runs that one before adding its own
// families, often through small helpers that each serve one group of elements. Many Draw methods
// first test LowColors() and hand the whole job to the base class when it holds. Colours take the
// same fork in GetPartColor, which otherwise answers from a table keyed by part number.
QV_CLASS_IMPL(TzqCustomRibbonTexturedSkin, TzqCustomRibbonSkin)

namespace zqRibbonSkinsTextured {

// "Name0", "Name1", ...: the rows of a part field with more than one row.
std::string RowName(const char* AName, Integer ARow) { return std::string(AName) + std::to_string(ARow); }

}  // namespace zqRibbonSkinsTextured

TzqCustomRibbonTexturedSkin::TzqCustomRibbonTexturedSkin() {
  // These five arrays are the ones passed to CutFamily in slices, as a pointer and a count, and
  // not as whole fields. An entry holds -1 until its slice is cut. That differs from the state
  // arrays, where the drawing code tests an entry against 0 to see whether there is a part.
  FBorderIconGlyph.fill(-1);
  FFormStatusBarLeftParts.fill(-1);
  FFormStatusBarRightParts.fill(-1);
  FGroupScrollButtons.fill(-1);
  FTabScrollButtons.fill(-1);
}

// ---- cutting -----------------------------------------------------------------

void TzqCustomRibbonTexturedSkin::CutFormParts(GpImage* ABitmap) {
  // The base step runs first and the textured families are added after it. The helpers called
  // below take the same bitmap and look their families up on FormSheet(), so a family that belongs
  // to another sheet has no place in them.
  TzqCustomRibbonSkin::CutFormParts(ABitmap);
  CutFamily(ABitmap, FormSheet(), "FRibbonTopArea", FRibbonTopArea);
  CutFormBorderParts(ABitmap);
  CutBorderIconParts(ABitmap);
  CutApplicationButtonParts(ABitmap);
}

void TzqCustomRibbonTexturedSkin::CutCommonParts(GpImage* ABitmap) {
  TzqCustomRibbonSkin::CutCommonParts(ABitmap);
  // The button faces are cut in this step, through CutButtonStateParts, because they lie on the
  // common sheet. CutButtonParts reads the colour scheme sheet and supplies arrows and group
  // borders instead.
  const TzqRibbonSheetKind sheet = CommonSheet();
  CutFamily(ABitmap, sheet, "FProgressSolidBand", FProgressSolidBand);
  CutFamily(ABitmap, sheet, "FProgressDiscreteBand", FProgressDiscreteBand);
  CutFamily(ABitmap, sheet, "FContextBackgroundGlass", FContextBackgroundGlass);
  CutButtonStateParts(ABitmap);
}

void TzqCustomRibbonTexturedSkin::CutColorSchemeParts(GpImage* ABitmap) {
  // The helpers below and the last call all use SchemeSheet() with this one bitmap. The progress
  // bar is split between steps: its substrate is cut here, while its two bands come from the
  // common sheet in CutCommonParts.
  TzqCustomRibbonSkin::CutColorSchemeParts(ABitmap);
  CutCollapsedToolbarParts(ABitmap);
  CutScrollButtonParts(ABitmap);
  CutContextParts(ABitmap);
  CutTabGroupParts(ABitmap);
  CutStatusBarParts(ABitmap);
  CutFamily(ABitmap, SchemeSheet(), "FProgressSubstrate", FProgressSubstrate);
}

void TzqCustomRibbonTexturedSkin::CutMenuParts(GpImage* ABitmap) {
  TzqCustomRibbonSkin::CutMenuParts(ABitmap);
  // Menu parts come from the common sheet, although the menu arrows are cut from the scheme sheet
  // in CutButtonParts. A menu is complete only after both steps have run.
  const TzqRibbonSheetKind sheet = CommonSheet();
  CutFamily(ABitmap, sheet, "FMenuDetachCaption", FMenuDetachCaption);
  CutFamily(ABitmap, sheet, "FMenuCheck", FMenuCheck);
  CutFamily(ABitmap, sheet, "FMenuCheckMark", FMenuCheckMark);
  // the hot and pressed scroll areas; the normal one is on the colour sheet
  CutFamily(ABitmap, sheet, "FMenuScrollArea", FMenuScrollArea);
  CutFamily(ABitmap, sheet, "FQATDefaultGlyph", FQATDefaultGlyph);
}

void TzqCustomRibbonTexturedSkin::CutButtonParts(GpImage* ABitmap) {
  TzqCustomRibbonSkin::CutButtonParts(ABitmap);
  // The string handed to CutFamily is the family's name on the sheet and repeats the field name.
  // Renaming a field therefore leaves the lookup name as it is, and the two have to be kept
  // matched by hand.
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FArrowsDown", FArrowsDown);
  CutFamily(ABitmap, sheet, "FMenuArrowDown", FMenuArrowDown);
  CutFamily(ABitmap, sheet, "FMenuArrowRight", FMenuArrowRight);
  CutFamily(ABitmap, sheet, "FButtonGroupBorderLeft", FButtonGroupBorderLeft);
  CutFamily(ABitmap, sheet, "FButtonGroupBorderRight", FButtonGroupBorderRight);
  CutFamily(ABitmap, sheet, "FButtonGroupBorderMiddle", FButtonGroupBorderMiddle);
  CutFamily(ABitmap, sheet, "FButtonGroupSplitButtonSeparator", FButtonGroupSplitButtonSeparator);
}

void TzqCustomRibbonTexturedSkin::CutApplicationMenuParts(GpImage* ABitmap) {
  TzqCustomRibbonSkin::CutApplicationMenuParts(ABitmap);
  // Writes to the same FMenuScrollArea field that CutMenuParts fills from the common sheet.
  // DrawMenuScrollArea reads the one array, so its states depend on both cuts.
  CutFamily(ABitmap, SchemeSheet(), "FMenuScrollArea", FMenuScrollArea);
}

void TzqCustomRibbonTexturedSkin::CutGalleryParts(GpImage* ABitmap) {
  TzqCustomRibbonSkin::CutGalleryParts(ABitmap);
  // Buttons and their glyphs are separate families, cut by separate helpers, because
  // DrawInRibbonGalleryScrollBarButton stretches the button over the rectangle and then centres
  // the glyph on top.
  CutGalleryScrollButtonParts(ABitmap);
  CutGalleryScrollGlyphParts(ABitmap);
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FGalleryFilterBand", FGalleryFilterBand);
  CutFamily(ABitmap, sheet, "FGalleryGroupHeader", FGalleryGroupHeader);
  CutFamily(ABitmap, sheet, "FDropDownGalleryTopSizingBand", FDropDownGalleryTopSizingBand);
  CutFamily(ABitmap, sheet, "FDropDownGalleryBottomSizingBand", FDropDownGalleryBottomSizingBand);
}

void TzqCustomRibbonTexturedSkin::CutQuickAccessToolbarParts(GpImage* ABitmap) {
  TzqCustomRibbonSkin::CutQuickAccessToolbarParts(ABitmap);
  CutFamily(ABitmap, SchemeSheet(), "FQATPopup", FQATPopup);
  // The mark arrow for the ribbon body. The caption has its own version on the form sheet, cut in
  // CutBorderIconParts, and DrawCaptionMarkArrow falls back to this one when that has no part for
  // a state.
  CutFamily(ABitmap, SchemeSheet(), "FMarkArrow", FMarkArrow);
}

void TzqCustomRibbonTexturedSkin::CutTabParts(GpImage* ABitmap) {
  TzqCustomRibbonSkin::CutTabParts(ABitmap);
  // Both tab families are indexed directly by TzqRibbonTabState when drawn, so the order of the
  // cut entries has to follow the order of that enumeration.
  CutFamily(ABitmap, SchemeSheet(), "FTabIndex", FTabIndex);
  CutFamily(ABitmap, SchemeSheet(), "FContextTabIndex", FContextTabIndex);
}

void TzqCustomRibbonTexturedSkin::CutApplicationButtonParts(GpImage* ABitmap) {
  CutFamily(ABitmap, FormSheet(), "FApplicationButton", FApplicationButton);
}

void TzqCustomRibbonTexturedSkin::CutBorderIconParts(GpImage* ABitmap) {
  CutFamily(ABitmap, FormSheet(), "FBorderIcons", FBorderIcons);
  // Cut together with the border icons because it lies on the form sheet as well; its scheme sheet
  // counterpart is FMarkArrow.
  CutFamily(ABitmap, FormSheet(), "FCaptionMarkArrow", FCaptionMarkArrow);
  CutBorderIconGlyphs(ABitmap);
}

void TzqCustomRibbonTexturedSkin::CutBorderIconGlyphs(GpImage* ABitmap) {
  // Each of the five icons is its own family of four entries, stored one after another. Icon 3,
  // for example, is looked up as "FBorderIconGlyph3" and fills entries 12 to 15. Inside a row the
  // order is normal, hot, pressed, inactive, which is what DrawBorderIconGlyph and
  // DrawMDIButtonGlyph count on.
  for (Integer icon = 0; icon < 5; ++icon)
    CutFamily(ABitmap, FormSheet(), zqRibbonSkinsTextured::RowName("FBorderIconGlyph", icon).c_str(),
              &FBorderIconGlyph[size_t(icon * 4)], 4);
}

void TzqCustomRibbonTexturedSkin::CutCollapsedToolbarParts(GpImage* ABitmap) {
  CutFamily(ABitmap, SchemeSheet(), "FCollapsedToolbars", FCollapsedToolbars);
  CutFamily(ABitmap, SchemeSheet(), "FCollapsedToolbarGlyphBackgrounds", FCollapsedToolbarGlyphBackgrounds);
}

void TzqCustomRibbonTexturedSkin::CutContextParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FContextBackground", FContextBackground);
  // Entry 0 is used with the quick access toolbar at the top and entry 1 with it at the bottom,
  // unlike FTabGroupsArea, which has a third entry for popups.
  CutFamily(ABitmap, sheet, "FContextTabGroupsArea", FContextTabGroupsArea);
  CutFamily(ABitmap, sheet, "FContextTabSeparator", FContextTabSeparator);
}

void TzqCustomRibbonTexturedSkin::CutTabGroupParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  // Entries are read as 0 for the plain area, 1 for the quick access toolbar at the bottom and 2
  // for a popup.
  CutFamily(ABitmap, sheet, "FTabGroupsArea", FTabGroupsArea);
  CutFamily(ABitmap, sheet, "FToolbar", FToolbar);
  CutFamily(ABitmap, sheet, "FToolbarHeader", FToolbarHeader);
}

void TzqCustomRibbonTexturedSkin::CutFormBorderParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = FormSheet();
  // The caption and side border families hold the active look in entry 0 and the inactive look in
  // entry 1. FBottomBorderThick is read as two such pairs, 0 and 1 for sizeable forms and 2 and 3
  // for the thin border styles.
  CutFamily(ABitmap, sheet, "FCaption", FCaption);
  CutFamily(ABitmap, sheet, "FCaptionZoomed", FCaptionZoomed);
  CutFamily(ABitmap, sheet, "FCaptionLeftBorder", FCaptionLeftBorder);
  CutFamily(ABitmap, sheet, "FCaptionRightBorder", FCaptionRightBorder);
  CutFamily(ABitmap, sheet, "FLeftBorder", FLeftBorder);
  CutFamily(ABitmap, sheet, "FRightBorder", FRightBorder);
  CutFamily(ABitmap, sheet, "FBottomBorderThin", FBottomBorderThin);
  CutFamily(ABitmap, sheet, "FBottomBorderThick", FBottomBorderThick);
}

void TzqCustomRibbonTexturedSkin::CutGalleryScrollButtonParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FInRibbonGalleryScrollBarLineUpButton", FInRibbonGalleryScrollBarLineUpButton);
  CutFamily(ABitmap, sheet, "FInRibbonGalleryScrollBarLineDownButton", FInRibbonGalleryScrollBarLineDownButton);
  CutFamily(ABitmap, sheet, "FInRibbonGalleryScrollBarDropDownButton", FInRibbonGalleryScrollBarDropDownButton);
}

void TzqCustomRibbonTexturedSkin::CutGalleryScrollGlyphParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FInRibbonGalleryScrollBarLineUpButtonGlyph", FInRibbonGalleryScrollBarLineUpButtonGlyph);
  CutFamily(ABitmap, sheet, "FInRibbonGalleryScrollBarLineDownButtonGlyph",
            FInRibbonGalleryScrollBarLineDownButtonGlyph);
  CutFamily(ABitmap, sheet, "FInRibbonGalleryScrollBarDropDownButtonGlyph",
            FInRibbonGalleryScrollBarDropDownButtonGlyph);
}

void TzqCustomRibbonTexturedSkin::CutScrollButtonParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  // Right comes first and left second in both arrays, three cells each: right fills entries 0 to
  // 2, left entries 3 to 5. The drawing methods add 3 for the left button, so swapping these
  // slices would turn the arrows round.
  CutFamily(ABitmap, sheet, "FGroupScrollButtonsRight", &FGroupScrollButtons[0], 3);
  CutFamily(ABitmap, sheet, "FGroupScrollButtonsLeft", &FGroupScrollButtons[3], 3);
  CutFamily(ABitmap, sheet, "FTabScrollButtonsRight", &FTabScrollButtons[0], 3);
  CutFamily(ABitmap, sheet, "FTabScrollButtonsLeft", &FTabScrollButtons[3], 3);
}

void TzqCustomRibbonTexturedSkin::CutStatusBarParts(GpImage* ABitmap) {
  const TzqRibbonSheetKind sheet = SchemeSheet();
  CutFamily(ABitmap, sheet, "FStatusBar", FStatusBar);
  CutFamily(ABitmap, sheet, "FStatusBarPanelRaised", FStatusBarPanelRaised);
  CutFamily(ABitmap, sheet, "FStatusBarPanelSeparator", FStatusBarPanelSeparator);
  CutFamily(ABitmap, sheet, "FStatusBarGripBackground", FStatusBarGripBackground);
  CutFamily(ABitmap, sheet, "FStatusBarToolbarSeparator", FStatusBarToolbarSeparator);
  // Row 0 goes to entries 0 to 3 and row 1 to entries 4 to 7. DrawFormStatusBarPart adds 4 for a
  // rectangular part, so row 1 is the rectangular set on both sides.
  CutFamily(ABitmap, sheet, "FFormStatusBarLeftParts0", &FFormStatusBarLeftParts[0], 4);
  CutFamily(ABitmap, sheet, "FFormStatusBarLeftParts1", &FFormStatusBarLeftParts[4], 4);
  CutFamily(ABitmap, sheet, "FFormStatusBarRightParts0", &FFormStatusBarRightParts[0], 4);
  CutFamily(ABitmap, sheet, "FFormStatusBarRightParts1", &FFormStatusBarRightParts[4], 4);
}

void TzqCustomRibbonTexturedSkin::CutButtonStateParts(GpImage* ABitmap) {
  // These families are drawn by methods that pass the state straight to DrawStatePart, with no
  // LowColors() branch of their own.
  const TzqRibbonSheetKind sheet = CommonSheet();
  CutFamily(ABitmap, sheet, "FSmallButtons", FSmallButtons);
  CutFamily(ABitmap, sheet, "FSmallButtonGlyphBackgrounds", FSmallButtonGlyphBackgrounds);
  CutFamily(ABitmap, sheet, "FSmallButtonDropButtons", FSmallButtonDropButtons);
  CutFamily(ABitmap, sheet, "FLargeButtons", FLargeButtons);
  CutFamily(ABitmap, sheet, "FLargeButtonGlyphBackgrounds", FLargeButtonGlyphBackgrounds);
  CutFamily(ABitmap, sheet, "FLargeButtonDropButtons", FLargeButtonDropButtons);
  CutFamily(ABitmap, sheet, "FLaunchButtonBackgrounds", FLaunchButtonBackgrounds);
}

// ---- drawing -----------------------------------------------------------------

void TzqCustomRibbonTexturedSkin::DrawStateEntry(const TStatesArray& AParts, Integer AState, HDC DC, const TRect& R) {
  // Draws nothing for a state outside 0 to 8 or for an entry of 0, so a caller may pass a state
  // that has no picture. The range test has to stay in front, since AState is used as an index
  // right after it.
  if (AState >= 0 && AState <= 8 && AParts[size_t(AState)] != 0) DrawPart(AParts[size_t(AState)], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawBorderIconGlyph(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon,
                                                      TzqBorderIconState AState) {
  // Column 0, the normal glyph, also serves every state not named in the switch. Both inactive
  // states share column 3, so an inactive icon under the mouse changes only its background, which
  // DrawFormBorderIcon paints.
  Integer glyph = 0;
  switch (AState) {
    case bisHot: glyph = 1; break;
    case bisPressed: glyph = 2; break;
    case bisInactive:
    case bisHotInactive: glyph = 3; break;
    default: break;
  }
  // Four columns per icon: icon 2 in the pressed state reads 2 * 4 + 2 = entry 10. AIcon is not
  // checked, so it has to lie in the five rows that CutBorderIconGlyphs fills.
  DrawPartCentered(FBorderIconGlyph[size_t(AIcon * 4 + glyph)], DC, R, 0, 1);
}

// Runs the base version and leaves the calling method when LowColors() holds. It returns without a
// value, so it fits void methods only. Commas in the argument are harmless because they sit inside
// the parentheses of the call. It has to come before any drawing, or textured parts would mix with
// the base look.
#define QV_RIBBON_LOW(call) \
  if (LowColors()) {        \
    call;                   \
    return;                 \
  }

void TzqCustomRibbonTexturedSkin::DrawApplicationButton(HDC DC, const TRect& R, TzqApplicationButtonState AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawApplicationButton(DC, R, AState));
  // The state is the index itself, with no range check, so the enumeration order and the order of
  // the cut entries have to agree.
  DrawPart(FApplicationButton[size_t(AState)], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawArrowDown(HDC DC, const TRect& R, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawArrowDown(DC, R, AState));
  DrawStatePart(FArrowsDown, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawButtonGroupBorderLeft(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawButtonGroupBorderLeft(DC, R));
  DrawPart(FButtonGroupBorderLeft, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawButtonGroupBorderMiddle(HDC DC, const TRect& R, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawButtonGroupBorderMiddle(DC, R, AState));
  DrawStatePart(FButtonGroupBorderMiddle, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawButtonGroupBorderRight(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawButtonGroupBorderRight(DC, R));
  DrawPart(FButtonGroupBorderRight, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawButtonGroupSplitButtonSeparator(HDC DC, const TRect& R, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawButtonGroupSplitButtonSeparator(DC, R, AState));
  DrawStatePart(FButtonGroupSplitButtonSeparator, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawCollapsedToolbarBackground(HDC DC, const TRect& R, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawCollapsedToolbarBackground(DC, R, AState));
  // Only states 0, 2, 3 and 4 use their own picture; any other state takes the normal one. State
  // 1, for example, is drawn from entry 0 and not left blank, as a direct lookup of an empty entry
  // would be.
  const bool own = AState == 0 || AState == 2 || AState == 3 || AState == 4;
  DrawStateEntry(FCollapsedToolbars, own ? AState : 0, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawCollapsedToolbarGlyphBackground(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FCollapsedToolbarGlyphBackgrounds, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawContextBackground(HDC DC, const TRect& R, TColor AColor) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawContextBackground(DC, R, AColor));
  // The plain colour goes down first and the textured part over it, so one set of parts serves
  // contexts of any colour. In the reverse order the fill would cover the texture.
  zqRibbonSkins::FillRectColor(DC, R, AColor);
  DrawPart(FContextBackground, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawContextBackgroundGlass(HDC DC, const TRect& R, TColor AColor) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawContextBackgroundGlass(DC, R, AColor));
  // The gradient runs from fully transparent black to AColor at alpha 220 of 255, about 86
  // percent, so what lies under the rectangle keeps showing through. The glass part is then laid
  // over it.
  zqGDIPlusClasses::FillRectGradientWithAlpha(DC, R, clBlack, 0, AColor, 220, LinearGradientModeVertical);
  DrawPart(FContextBackgroundGlass, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawContextTabBackground(HDC DC, const TRect& R, TzqRibbonTabState AState,
                                                           TColor AColor) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawContextTabBackground(DC, R, AState, AColor));
  // Alpha 255 makes the fill opaque, so the context colour replaces whatever was there before the
  // tab part for the state is blended on top.
  zqGDIPlusClasses::FillRectWithAlpha(DC, R, AColor, 255);
  DrawPart(FContextTabIndex[size_t(AState)], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawContextTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom,
                                                           bool AIsInPopup) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawContextTabGroupsArea(DC, R, AIsQATAtBottom, AIsInPopup));
  // AIsInPopup matters only to the base version; the textured area looks the same in a popup.
  DrawPart(FContextTabGroupsArea[AIsQATAtBottom ? 1 : 0], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawContextTabSeparator(HDC DC, const TRect& R, bool ABeginGroup) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawContextTabSeparator(DC, R, ABeginGroup));
  DrawPart(FContextTabSeparator[ABeginGroup ? 1 : 0], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawDropDownGalleryBottomSizingBand(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawDropDownGalleryBottomSizingBand(DC, R));
  DrawPart(FDropDownGalleryBottomSizingBand, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawDropDownGalleryTopSizingBand(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawDropDownGalleryTopSizingBand(DC, R));
  DrawPart(FDropDownGalleryTopSizingBand, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawFormBorders(HDC DC, const TRect& ABordersWidth, Integer ACaptionHeight,
                                                  const TzqRibbonFormData& AData) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawFormBorders(DC, ABordersWidth, ACaptionHeight, AData));
  // Active looks sit at even entries and inactive ones right after them, so this value is either
  // the index itself or the last term of it.
  const size_t inactive = AData.Active ? 0 : 1;
  const TRect& b = AData.Bounds;
  // A caption height of 0 means there are no caption side pieces to draw. The height is used
  // directly as the lower y coordinate here, which fits bounds whose top is 0.
  if (ACaptionHeight > 0) {
    DrawPart(FCaptionLeftBorder[inactive], DC, {b.Left, b.Top, b.Left + ABordersWidth.Left, ACaptionHeight});
    DrawPart(FCaptionRightBorder[inactive], DC, {b.Right - ABordersWidth.Right, b.Top, b.Right, ACaptionHeight});
  }
  // Forms with a fixed border, MDI children and minimized forms count as thin. The flag picks the
  // second pair of thick bottom parts and also decides where the side borders end.
  const bool thin = AData.Border == bsSingle || AData.Border == bsDialog || AData.Border == bsToolWindow ||
                    AData.Style == fsMDIChild || AData.State == wsMinimized;
  // A bottom border under 2 pixels is drawn only between the side borders, which then run down
  // beside it. A higher one spans the full width and brings its own corners.
  if (ABordersWidth.Bottom < 2) {
    DrawPart(FBottomBorderThin[inactive], DC,
             {b.Left + ABordersWidth.Left, b.Bottom - ABordersWidth.Bottom, b.Right - ABordersWidth.Right, b.Bottom});
  } else {
    const TRect bottom{b.Left, b.Bottom - ABordersWidth.Bottom, b.Right, b.Bottom};
    // An inactive dialog reads entry 2 + 1 = 3, an active sizeable form entry 0.
    DrawPart(FBottomBorderThick[(thin ? 2 : 0) + inactive], DC, bottom);
    // Keeps the side borders, drawn next, from painting over the corners of the bottom part. The
    // exclusion is not undone here, so later drawing into the same DC also skips this strip until
    // the caller restores the clip region.
    ExcludeClipRect(DC, bottom.Left, bottom.Top, bottom.Right, bottom.Bottom);
  }
  // The sides start under the caption and stop one pixel short of the bottom unless the form is
  // thin. With a caption of 25, a top border of 0 and a bottom at 300, they run from 25 to 299, or
  // to 300 for a thin form.
  const Integer top = ACaptionHeight + ABordersWidth.Top, bottom = thin ? b.Bottom : b.Bottom - 1;
  DrawPart(FLeftBorder[inactive], DC, {b.Left, top, b.Left + ABordersWidth.Left, bottom});
  DrawPart(FRightBorder[inactive], DC, {b.Right - ABordersWidth.Right, top, b.Right, bottom});
}

void TzqCustomRibbonTexturedSkin::DrawFormBorderIcon(HDC DC, const TRect& R, TzqBorderDrawIcon AIcon,
                                                     TzqBorderIconState AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawFormBorderIcon(DC, R, AIcon, AState));
  // Background first, glyph second. Normal and inactive icons have no background, so only the
  // glyph is drawn for them. The background entries are 0 hot, 1 pressed and 2 hot on an inactive
  // form, an order unrelated to the glyph columns.
  switch (AState) {
    case bisHot: DrawPart(FBorderIcons[0], DC, R); break;
    case bisPressed: DrawPart(FBorderIcons[1], DC, R); break;
    case bisHotInactive: DrawPart(FBorderIcons[2], DC, R); break;
    default: break;
  }
  DrawBorderIconGlyph(DC, R, AIcon, AState);
}

void TzqCustomRibbonTexturedSkin::DrawFormCaption(HDC DC, const TRect& R, const TzqRibbonFormData& AData,
                                                  bool ARibbonHidden) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawFormCaption(DC, R, AData, ARibbonHidden));
  const size_t inactive = AData.Active ? 0 : 1;
  if (AData.State == wsMaximized) {
    DrawPart(FCaptionZoomed[inactive], DC, R);
  } else if (AData.State == wsMinimized) {
    // A minimized form gives the last pixel row of its caption to the thin bottom border. With
    // R.Bottom at 26 the caption covers the rows up to 25 and the border takes the single row from
    // 25 to 26, so the two do not overlap.
    DrawPart(FCaption[inactive], DC, {R.Left, R.Top, R.Right, R.Bottom - 1});
    DrawPart(FBottomBorderThin[inactive], DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom});
  } else {
    DrawPart(FCaption[inactive], DC, R);
  }
}

void TzqCustomRibbonTexturedSkin::DrawFormStatusBarPart(HDC DC, const TRect& R, bool AIsLeft, bool AIsActive,
                                                        bool AIsRaised, bool AIsRectangular) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawFormStatusBarPart(DC, R, AIsLeft, AIsActive, AIsRaised, AIsRectangular));
  // The three flags form an index from 0 to 7: 4 for rectangular, 2 for inactive, 1 for raised. A
  // rectangular, active, raised part is 4 + 0 + 1 = entry 5. The layout is the same for left and
  // right, and CutStatusBarParts has to fill both arrays in this order.
  const size_t index = (AIsRectangular ? 4 : 0) + (AIsActive ? 0 : 2) + (AIsRaised ? 1 : 0);
  DrawPart(AIsLeft ? FFormStatusBarLeftParts[index] : FFormStatusBarRightParts[index], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawGalleryFilterBandBackground(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawGalleryFilterBandBackground(DC, R));
  DrawPart(FGalleryFilterBand, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawGalleryGroupHeaderBackground(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawGalleryGroupHeaderBackground(DC, R));
  DrawPart(FGalleryGroupHeader, DC, R);
}

namespace zqRibbonSkinsTextured {

// Maps a button state to one of the three cells cut per direction: state 2 gives cell 1, state 4
// gives cell 2, and any other state the normal cell 0. The result therefore stays inside a slice
// whatever state comes in.
Integer ScrollButtonCell(Integer AState) { return AState == 2 ? 1 : AState == 4 ? 2 : 0; }

}  // namespace zqRibbonSkinsTextured

void TzqCustomRibbonTexturedSkin::DrawGroupScrollButton(HDC DC, const TRect& R, bool ALeft, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawGroupScrollButton(DC, R, ALeft, AState));
  // The left buttons follow the three right ones, so a left button in state 4 reads 3 + 2 = entry
  // 5.
  DrawPart(FGroupScrollButtons[size_t((ALeft ? 3 : 0) + zqRibbonSkinsTextured::ScrollButtonCell(AState))], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawTabScrollButton(HDC DC, const TRect& R, bool ALeft, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawTabScrollButton(DC, R, ALeft, AState));
  DrawPart(FTabScrollButtons[size_t((ALeft ? 3 : 0) + zqRibbonSkinsTextured::ScrollButtonCell(AState))], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawInRibbonGalleryScrollBarButton(HDC DC, const TRect& R,
                                                                     TzqInRibbonGalleryScrollBarButtonKind AButtonKind,
                                                                     Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawInRibbonGalleryScrollBarButton(DC, R, AButtonKind, AState));
  // Both tables are indexed by AButtonKind and have to keep the order line up, line down, drop
  // down in step with each other and with the enumeration. They hold pointers, so no part array is
  // copied on a draw.
  const TStatesArray* buttons[] = {&FInRibbonGalleryScrollBarLineUpButton, &FInRibbonGalleryScrollBarLineDownButton,
                                   &FInRibbonGalleryScrollBarDropDownButton};
  const TStatesArray* glyphs[] = {&FInRibbonGalleryScrollBarLineUpButtonGlyph,
                                  &FInRibbonGalleryScrollBarLineDownButtonGlyph,
                                  &FInRibbonGalleryScrollBarDropDownButtonGlyph};
  DrawStatePart(*buttons[AButtonKind], DC, AState, R);
  // The glyph needs its own check because it is drawn by DrawPartCentered and not by a state
  // helper. A state with no glyph still shows its button.
  if (AState >= 0 && AState <= 8 && (*glyphs[AButtonKind])[size_t(AState)] != 0)
    DrawPartCentered((*glyphs[AButtonKind])[size_t(AState)], DC, R, 0, 1);
}

void TzqCustomRibbonTexturedSkin::DrawLargeButton(HDC DC, const TRect& R, Integer AState) {
  // The button methods from here on go to DrawStatePart at any colour depth, as they make no
  // LowColors() test themselves.
  DrawStatePart(FLargeButtons, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawLargeButtonGlyphBackground(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FLargeButtonGlyphBackgrounds, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawLargeButtonDropButton(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FLargeButtonDropButtons, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawLaunchButtonBackground(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FLaunchButtonBackgrounds, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawLaunchButtonDefaultGlyph(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FLaunchButtonDefaultGlyphs, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawMarkArrow(HDC DC, const TRect& R, Integer AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawMarkArrow(DC, R, AState));
  // Centred at its own size and not stretched over R. A state outside 0 to 8 or without a part
  // draws nothing.
  if (AState >= 0 && AState <= 8 && FMarkArrow[size_t(AState)] != 0)
    DrawPartCentered(FMarkArrow[size_t(AState)], DC, R, 0, 1);
}

void TzqCustomRibbonTexturedSkin::DrawCaptionMarkArrow(HDC DC, const TRect& R, Integer AState) {
  // The range tests have to precede the array access. In each fallback case DrawMarkArrow decides
  // again for itself: on low colours it goes on to the base class, for a missing caption part it
  // tries FMarkArrow, and for a state out of range it draws nothing.
  if (LowColors() || AState < 0 || AState > 8 || FCaptionMarkArrow[size_t(AState)] == 0) {
    DrawMarkArrow(DC, R, AState);
    return;
  }
  DrawPartCentered(FCaptionMarkArrow[size_t(AState)], DC, R, 0, 1);
}

void TzqCustomRibbonTexturedSkin::DrawMDIButton(HDC DC, const TRect& R, TzqBarMDIButton, TcxButtonState AState) {
  // The background depends on the state alone, which is why the button kind is left unnamed; the
  // glyph is what tells the MDI buttons apart.
  DrawButtonStateBackground(DC, R, AState);
}

void TzqCustomRibbonTexturedSkin::DrawMDIButtonGlyph(HDC DC, const TRect& R, TzqBarMDIButton AButton,
                                                     TcxButtonState AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawMDIButtonGlyph(DC, R, AButton, AState));
  // Reuses the form's border icon glyphs. The three MDI buttons map to rows 0, 2 and 3 in the
  // order of TzqBarMDIButton, so a new button kind needs an entry here as well.
  static const Integer row[] = {0, 2, 3};
  Integer col = 0;
  switch (AState) {
    case cxbsHot: col = 1; break;
    case cxbsPressed: col = 2; break;
    // A disabled MDI button borrows the glyph column of an inactive form icon.
    case cxbsDisabled: col = 3; break;
    default: break;
  }
  // Centres a 9 by 9 square and moves it down one pixel. In a 20 by 20 rectangle (20 - 9) / 2 is 5
  // after integer division, so the glyph starts 5 pixels from the left and 6 from the top.
  const Integer x = R.Left + (R.Width() - 9) / 2, y = R.Top + (R.Height() - 9) / 2 + 1;
  DrawPart(FBorderIconGlyph[size_t(row[AButton] * 4 + col)], DC, {x, y, x + 9, y + 9});
}

void TzqCustomRibbonTexturedSkin::DrawMenuArrowDown(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawMenuArrowDown(DC, R));
  DrawPart(FMenuArrowDown, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawMenuArrowRight(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawMenuArrowRight(DC, R));
  DrawPart(FMenuArrowRight, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawMenuCheck(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FMenuCheck, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawMenuCheckMark(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FMenuCheckMark, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawMenuDetachCaption(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FMenuDetachCaption, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawMenuScrollArea(HDC DC, const TRect& R, Integer AState) {
  // The states in this array come from two sheets, so CutMenuParts and CutApplicationMenuParts
  // both have to run before all of them can be drawn.
  DrawStatePart(FMenuScrollArea, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawProgressSolidBand(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawProgressSolidBand(DC, R));
  DrawPart(FProgressSolidBand, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawProgressSubstrate(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawProgressSubstrate(DC, R));
  DrawPart(FProgressSubstrate, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawProgressDiscreteBand(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawProgressDiscreteBand(DC, R));
  DrawPart(FProgressDiscreteBand, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawQuickAccessToolbarDefaultGlyph(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawQuickAccessToolbarDefaultGlyph(DC, R));
  DrawPart(FQATDefaultGlyph, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawQuickAccessToolbarPopup(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawQuickAccessToolbarPopup(DC, R));
  DrawPart(FQATPopup, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawRibbonClientTopArea(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawRibbonClientTopArea(DC, R));
  DrawPart(FRibbonTopArea, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawSmallButton(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FSmallButtons, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawSmallButtonGlyphBackground(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FSmallButtonGlyphBackgrounds, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawSmallButtonDropButton(HDC DC, const TRect& R, Integer AState) {
  DrawStatePart(FSmallButtonDropButtons, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawStatusBar(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawStatusBar(DC, R));
  DrawPart(FStatusBar, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawStatusBarGripBackground(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawStatusBarGripBackground(DC, R));
  DrawPart(FStatusBarGripBackground, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawStatusBarPanelSeparator(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawStatusBarPanelSeparator(DC, R));
  DrawPart(FStatusBarPanelSeparator, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawStatusBarToolbarSeparator(HDC DC, const TRect& R) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawStatusBarToolbarSeparator(DC, R));
  DrawPart(FStatusBarToolbarSeparator, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawStatusBarPanel(HDC DC, const TRect& Bounds, const TRect& R, bool AIsLowered) {
  // Bounds is needed only by the base version; the textured panel is drawn into R alone.
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawStatusBarPanel(DC, Bounds, R, AIsLowered));
  // the lowered panel is the status bar's own part
  DrawPart(AIsLowered ? FStatusBar : FStatusBarPanelRaised, DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawTab(HDC DC, const TRect& R, TzqRibbonTabState AState) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawTab(DC, R, AState));
  // An ordinary tab is drawn from its part alone, without the colour fill that a context tab gets
  // underneath.
  DrawPart(FTabIndex[size_t(AState)], DC, R);
}

void TzqCustomRibbonTexturedSkin::DrawTabGroupBackground(HDC DC, const TRect& R, Integer AState, bool AIsInPopup) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawTabGroupBackground(DC, R, AState, AIsInPopup));
  // AIsInPopup reaches only the base version; the textured group has the same background in a
  // popup.
  DrawStatePart(FToolbar, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawTabGroupHeaderBackground(HDC DC, const TRect& R, Integer AState,
                                                               bool AIsInPopup) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawTabGroupHeaderBackground(DC, R, AState, AIsInPopup));
  DrawStatePart(FToolbarHeader, DC, AState, R);
}

void TzqCustomRibbonTexturedSkin::DrawTabGroupsArea(HDC DC, const TRect& R, bool AIsQATAtBottom, bool AIsInPopup) {
  QV_RIBBON_LOW(TzqCustomRibbonSkin::DrawTabGroupsArea(DC, R, AIsQATAtBottom, AIsInPopup));
  // The popup test comes first and wins: with both flags set entry 2 is used, and the toolbar
  // position counts only outside a popup.
  DrawPart(FTabGroupsArea[AIsInPopup ? 2 : AIsQATAtBottom ? 1 : 0], DC, R);
}

#undef QV_RIBBON_LOW

// ---- colours -----------------------------------------------------------------

TColor TzqCustomRibbonTexturedSkin::TexturedPartColor(Integer APart, Integer AState) {
  // Looks a colour up by part number and, for some parts, by state; clDefault means this skin sets
  // none. Literals are in TColor order, blue, green, red from the high byte down, so 0x003694F2 is
  // red F2, green 94, blue 36, an orange.
  switch (APart) {
    case 17: return TzqCustomRibbonSkin::GetPartColor(17, AState);
    case 44: return 0x004C4C4C;
    case 56: return 0x00FAFAFA;
    // Redirected parts go back through GetPartColor, so the low colour test applies to them too.
    // Here state 0 is asked of part 362, which has a colour only for states 1 and 8, so the answer
    // is clDefault. A new redirection must not lead back to its own part, or the calls would never
    // end.
    case 64: return GetPartColor(362, 0);
    case 67:
      return AState == 2   ? TColor(0x003694F2)
             : AState == 6 ? TColor(0x001048EF)
             : AState == 7 ? TColor(0x003695F2)
                           : clDefault;
    case 68: return AState == 2 || AState == 6 ? TColor(0x0094E2FF) : AState == 7 ? TColor(0x0095E3FF) : clDefault;
    case 71:
    case 451: return 0x00F5F5F5;
    // States 1 and 8 get a fixed grey. For the others part 10133 is asked, which has no case in
    // this table and so ends as clDefault here.
    case 335: return AState == 1 || AState == 8 ? TColor(0x008D8D8D) : GetPartColor(10133, 0);
    case 362:
    case 10548:
    case 10551: return AState == 1 || AState == 8 ? TColor(0x00A7A7A7) : clDefault;
    case 375: return 0x00F7F7F7;
    case 391: return 0x00EEEAE9;
    case 393:
    // Passes the state on, unlike part 64: state 1 gives the grey 0x00A7A7A7 of part 362, state 2
    // gives clDefault.
    case 394: return GetPartColor(362, AState);
    case 420: return 0x00BDB6A5;
    case 10139: return GetPartColor(10132, 0);
    case 10140: return 0x00000000;
    // clNone asks for no colour at all, which is different from the clDefault returned for parts
    // this table does not list.
    case 10141:
    case 10142: return clNone;
    case 10154: return GetPartColor(10132, AState);
    case 10545: return 0x00FFFFFF;
    default: return clDefault;
  }
}

TColor TzqCustomRibbonTexturedSkin::GetPartColor(Integer APart, Integer AState) {
  // Written out because QV_RIBBON_LOW returns no value and is no longer defined at this point. On
  // low colours the whole table is bypassed, so the text and fill colours stay matched to the base
  // drawing.
  if (LowColors()) return TzqCustomRibbonSkin::GetPartColor(APart, AState);
  return TexturedPartColor(APart, AState);
}
