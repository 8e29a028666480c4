// The skin painter: lazy loading of its skin, and every painter operation
// drawn from the skin's elements with the Office-2003 painter's result where
// the skin lacks the piece.

#include "ui/skins/zqSkinsLookAndFeelPainter.h"

#include <algorithm>
#include <cmath>

#include "core/DateTime.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "platform/WinGdi.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

// Turns painter calls from controls into drawing with a skin. A call goes through GetSkinInfo,
// which creates one info object per painter and keeps it in FSkinInfo, then takes an element or
// colour pointer from that object; a null pointer sends the call on to a base class. The measuring
// methods read image sizes, minimum sizes and content offsets from the same elements that the
// drawing methods paint, so both sides of such a pair have to change together. DrawElement and
// SkinStateByButtonState are the usual last step of painting, and TSkinPainterClip brackets the
// methods that narrow the clip. The functions at the end create a painter for a skin resource and
// tie its registration to the start and stop of a unit.
QV_CLASS_IMPL(TzqSkinLookAndFeelPainterInfo, TzqSkinInfo)
QV_CLASS_IMPL(TzqSkinLookAndFeelPainter, TcxOffice11LookAndFeelPainter)

namespace {

// Shared by all painters of the process. It goes up before the skin is constructed, so a load that
// raises is counted as well.
Integer gSkinPainterLoadCount = 0;

// Inverted rectangles count as empty too: Left 10 with Right 8 is as empty as Left 10 with Right
// 10.
bool SkinPainterEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// AOffsets holds four distances, not a position. Nothing is clamped: a width of 10 with offsets of
// 6 and 6 comes out as -2, so a caller that needs a real area has to check the result.
TRect SkinPainterShrink(const TRect& R, const TRect& AOffsets) {
  return TRect{R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom};
}
// This helper and the two below dereference the element at once, so callers test it for null
// first.
TSize SkinPainterImageSize(TzqSkinElement* AElement) { return AElement->Image()->Size(); }
// The minimum size is a property of its own beside the image size. Which of the two a measuring
// method uses is decided method by method below.
TSize SkinPainterMinSize(TzqSkinElement* AElement) {
  return TSize{AElement->MinSize()->Width(), AElement->MinSize()->Height()};
}
// The fields of the result are the inner margins of the element on its four sides, ready for
// SkinPainterShrink. They are not coordinates.
TRect SkinPainterContent(TzqSkinElement* AElement) { return AElement->ContentOffset()->Rect(); }

// Builds one flag from each of three groups, plus the optional ellipsis. Centred both ways, single
// line and without ellipsis gives tfAlignHCenter | tfAlignVCenter | tfSingleLine. A horizontal
// value other than left or right ends up centred.
Cardinal SkinPainterTextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AShowEndEllipsis) {
  Cardinal flags = AHorz == taLeftJustify    ? cxGraphics::tfAlignLeft
                   : AHorz == taRightJustify ? cxGraphics::tfAlignRight
                                             : cxGraphics::tfAlignHCenter;
  // Vertical values other than top and bottom are centred, matching the horizontal rule.
  flags |= AVert == vaTop      ? cxGraphics::tfAlignTop
           : AVert == vaBottom ? cxGraphics::tfAlignBottom
                               : cxGraphics::tfAlignVCenter;
  // Word break and single line exclude each other, so exactly one of them is set.
  flags |= AMultiLine ? cxGraphics::tfWordBreak : cxGraphics::tfSingleLine;
  if (AShowEndEllipsis) flags |= cxGraphics::tfShowEndEllipsis;
  return flags;
}

// Saves the clip on construction and restores it however the scope ends.
class TSkinPainterClip {
 public:
  // The canvas is borrowed and has to outlive the guard. Clip calls made after this line are
  // undone when the guard goes out of scope.
  explicit TSkinPainterClip(TcxCanvas* ACanvas) : FCanvas(ACanvas) { FCanvas->SaveClipRegion(); }
  ~TSkinPainterClip() { FCanvas->RestoreClipRegion(); }
  // A copy would restore the clip a second time for a single save, so copying is ruled out.
  TSkinPainterClip(const TSkinPainterClip&) = delete;
  TSkinPainterClip& operator=(const TSkinPainterClip&) = delete;

 private:
  TcxCanvas* FCanvas;
};

}  // namespace

namespace zqSkinsLookAndFeelPainter {

// Reports load attempts over all painters, including those that raised.
Integer SkinLoadCount() { return gSkinPainterLoadCount; }

// clNone and clDefault both mean that the skin gives no colour of its own, so the caller has to
// look elsewhere.
bool IsColorAssigned(TColor AColor) { return AColor != clNone && AColor != clDefault; }

// The null test comes first, so a colour the skin does not have is treated like one that is
// present but unassigned.
bool IsSkinColorAssigned(TzqSkinColor* AColor) { return AColor && IsColorAssigned(AColor->Value()); }

// Pushes out the sides that are not in ABorders by their margin and leaves the others alone. With
// bounds 0,0..100,20, margins of 1 and borders {bLeft, bTop} the result is 0,0..101,21. Where the
// caller has clipped to the original bounds, the edge lines on the right and bottom then fall
// outside the clip and are not seen.
TRect ExtendRectOverBorders(const TRect& R, const TRect& AMargins, TcxBorders ABorders) {
  TRect result = R;
  if (!ABorders.Contains(bLeft)) result.Left -= AMargins.Left;
  if (!ABorders.Contains(bTop)) result.Top -= AMargins.Top;
  if (!ABorders.Contains(bRight)) result.Right += AMargins.Right;
  if (!ABorders.Contains(bBottom)) result.Bottom += AMargins.Bottom;
  return result;
}

}  // namespace zqSkinsLookAndFeelPainter

using zqSkinsLookAndFeelPainter::ExtendRectOverBorders;
using zqSkinsLookAndFeelPainter::IsColorAssigned;
using zqSkinsLookAndFeelPainter::IsSkinColorAssigned;

// ---- identity and loading -----------------------------------------------------------

TzqSkinLookAndFeelPainter::TzqSkinLookAndFeelPainter(const String& ASkinResName, HMODULE ASkinResInstance)
    : FSkinResInstance(ASkinResInstance), FSkinResName(ASkinResName) {}

// The info and the separately loaded details sit in smart pointers, so they go with the painter.
// Pointers handed out by GetPainterData and GetPainterDetails must not be used after that.
TzqSkinLookAndFeelPainter::~TzqSkinLookAndFeelPainter() = default;

// GetSkinInfo instantiates this class and casts the result without a check, so it has to be
// TzqSkinLookAndFeelPainterInfo or a descendant of it.
TClass TzqSkinLookAndFeelPainter::GetPainterInfoClass() { return TzqSkinLookAndFeelPainterInfo::StaticClass(); }

// The result is not null, but its members may be: with an empty resource name no skin is set at
// all. The skin is loaded on the first call, so whichever painter method happens to run first pays
// for the load and is the one that sees an exception from it.
TzqSkinLookAndFeelPainterInfo* TzqSkinLookAndFeelPainter::GetSkinInfo() {
  if (FSkinInfo) return FSkinInfo.get();
  TObject* info = GetPainterInfoClass()->Create(nullptr);
  // Stored before the skin is read. If the read raises, later calls find this object at the top of
  // the method and return it without a second attempt, so drawing continues with whatever the
  // empty info offers.
  FSkinInfo.reset(static_cast<TzqSkinLookAndFeelPainterInfo*>(info));
  if (!FSkinResName.empty()) {
    // Counted ahead of the constructor on the next line, which may raise.
    ++gSkinPainterLoadCount;
    // A resource that cannot be read raises here; the info stays without a skin.
    FSkinInfo->SetSkin(new TzqSkin(FSkinResName, FSkinResInstance, true));
    // Once the skin is there GetSkinDetails answers from it, so the copy read on its own is
    // dropped. A details pointer obtained before this moment ends here. If the load raised, this
    // line is not reached and the separate copy stays.
    FSkinDetails.reset();
  }
  return FSkinInfo.get();
}

// Gives the details without forcing the whole skin to load. They come from the skin if one is
// loaded, otherwise from a copy read straight from the resource and kept in FSkinDetails. The
// result is null if the resource name is empty and no skin is set.
TzqSkinDetails* TzqSkinLookAndFeelPainter::GetSkinDetails() {
  // Looks at FSkinInfo directly; going through GetSkinInfo would trigger the full load that this
  // method avoids.
  if (FSkinInfo && FSkinInfo->Skin()) return FSkinInfo->Skin()->Details();
  if (!FSkinDetails && !FSkinResName.empty()) {
    TResourceStream stream(FSkinResInstance, FSkinResName, zqSkinsCore::SkinResourceType);
    // Filled in a local first. If reading raises, FSkinDetails stays null and the next call tries
    // again, unlike GetSkinInfo, which does not repeat a failed load.
    auto details = std::make_unique<TzqSkinDetails>();
    details->LoadFromStream(&stream);
    FSkinDetails = std::move(details);
  }
  return FSkinDetails.get();
}

// AData must be the address of a TzqSkinInfo pointer. The painter keeps ownership of the object
// written there. True is returned even if the info carries no skin, so the caller still has to
// test the members it wants.
bool TzqSkinLookAndFeelPainter::GetPainterData(void* AData) {
  *static_cast<TzqSkinInfo**>(AData) = GetSkinInfo();
  return true;
}

// ADetails must be the address of a TzqSkinDetails pointer, and the object stays with the painter.
// The result has to be checked, because the variable is written only on success.
bool TzqSkinLookAndFeelPainter::GetPainterDetails(void* ADetails) {
  // Without details the caller's own value stays.
  TzqSkinDetails* details = GetSkinDetails();
  if (details) *static_cast<TzqSkinDetails**>(ADetails) = details;
  return details != nullptr;
}

// Asking for the name loads the whole skin on first use, since it goes through GetSkinInfo and not
// through GetSkinDetails.
String TzqSkinLookAndFeelPainter::LookAndFeelName() {
  TzqSkin* skin = GetSkinInfo()->Skin();
  // A skin that could not be read keeps the name it was to be read under.
  return skin ? skin->Name() : FSkinResName;
}

TcxLookAndFeelStyle TzqSkinLookAndFeelPainter::LookAndFeelStyle() { return lfsSkin; }

// Maps button states to the states of a skin element. The default button of a form is shown as
// active, and states without a case of their own fall to normal. LayoutViewDrawRecordCaption needs
// a different mapping and does not use this one.
TzqSkinElementState TzqSkinLookAndFeelPainter::SkinStateByButtonState(TcxButtonState AState) {
  switch (AState) {
    case cxbsDefault: return esActive;
    case cxbsHot: return esHot;
    case cxbsPressed: return esPressed;
    case cxbsDisabled: return esDisabled;
    default: return esNormal;
  }
}

// Greys the bitmap in place and leaves the alpha of each pixel as it is. DrawNavigatorGlyph uses
// it for disabled glyphs.
void TzqSkinLookAndFeelPainter::MakeBitmapDisabled(TcxBitmap32* ABitmap) {
  TRGBColors colors;
  ABitmap->GetBitmapColors(colors);
  // Writes the array back when the scope ends, so the loop below has to change the pixels in the
  // array itself. Without this line the bitmap would keep its colours.
  auto write = ScopeExit([&] { ABitmap->SetBitmapColors(colors); });
  for (Cardinal& p : colors) {
    // Blue is in the lowest byte and alpha in the highest.
    const Cardinal b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF, a = p >> 24;
    // Alpha counts twice, which lifts dark opaque pixels: opaque black gives 2 * 255 / 5 = 102,
    // opaque red (510 + 255) / 5 = 153, opaque white 1275 / 5 = 255. The result fits in a byte. If
    // no channel exceeds alpha, the grey does not exceed it either, so premultiplied pixels stay
    // valid.
    const Cardinal grey = (2 * a + b + g + r) / 5;
    p = (a << 24) | (grey << 16) | (grey << 8) | grey;
  }
}

// The common way to paint an element. A null element paints nothing, which
// PaintSchedulerNavigationButtonFace relies on for its arrow.
void TzqSkinLookAndFeelPainter::DrawElement(TcxCanvas* ACanvas, TzqSkinElement* AElement, const TRect& R,
                                            TzqSkinElementState AState, Integer AImageIndex) {
  // The element expects the image index before the state, the reverse of the parameter order of
  // this method.
  if (AElement) AElement->Draw(ACanvas->Handle(), R, AImageIndex, AState);
}

// ---- colours -------------------------------------------------------------------------------

#define QV_SKIN_COLOR_VALID(Method, Member)                                               \
  TColor TzqSkinLookAndFeelPainter::Method() {                                            \
    TzqSkinColor* c = GetSkinInfo()->Member;                                              \
    return IsSkinColorAssigned(c) ? c->Value() : TcxOffice11LookAndFeelPainter::Method(); \
  }
// Falls back only if the colour is missing. A colour that is present but holds clNone or clDefault
// is returned as it is, where the macro above would go to the base painter.
#define QV_SKIN_COLOR_PRESENT(Method, Member)                        \
  TColor TzqSkinLookAndFeelPainter::Method() {                       \
    TzqSkinColor* c = GetSkinInfo()->Member;                         \
    return c ? c->Value() : TcxOffice11LookAndFeelPainter::Method(); \
  }
// Takes the background colour of an element without testing for clNone or clDefault. Methods that
// need that test are written out below instead of using this macro.
#define QV_SKIN_ELEMENT_COLOR(Method, Member)                        \
  TColor TzqSkinLookAndFeelPainter::Method() {                       \
    TzqSkinElement* e = GetSkinInfo()->Member;                       \
    return e ? e->Color() : TcxOffice11LookAndFeelPainter::Method(); \
  }
// The same for the text colour of an element, also returned untested.
#define QV_SKIN_ELEMENT_TEXT_COLOR(Method, Member)                       \
  TColor TzqSkinLookAndFeelPainter::Method() {                           \
    TzqSkinElement* e = GetSkinInfo()->Member;                           \
    return e ? e->TextColor() : TcxOffice11LookAndFeelPainter::Method(); \
  }

// In each row the first name is the painter method and the second the member of the info object it
// reads. Members may serve several rows: ContentColor feeds five methods, three through the
// checked macro and two through the unchecked one, so an unassigned ContentColor sends the grid to
// the base colour but reaches the scheduler as it stands. Changing the macro of a row changes this
// handling of unassigned colours, not the source.
QV_SKIN_COLOR_VALID(DefaultContentColor, ContentColor)
QV_SKIN_COLOR_VALID(DefaultGridDetailsSiteColor, ContentColor)
QV_SKIN_COLOR_VALID(GetCustomizationFormListBackgroundColor, ContentColor)
QV_SKIN_COLOR_PRESENT(DefaultSchedulerBackgroundColor, ContentColor)
QV_SKIN_COLOR_PRESENT(DefaultSchedulerControlColor, ContentColor)
QV_SKIN_COLOR_VALID(DefaultContentEvenColor, ContentEvenColor)
QV_SKIN_COLOR_VALID(DefaultContentOddColor, ContentOddColor)
QV_SKIN_COLOR_VALID(DefaultContentTextColor, ContentTextColor)
QV_SKIN_COLOR_VALID(DefaultHyperlinkTextColor, HyperLinkTextColor)
QV_SKIN_ELEMENT_COLOR(DefaultFixedSeparatorColor, GridFixedLine)
QV_SKIN_ELEMENT_COLOR(DefaultRecordSeparatorColor, GridFixedLine)
QV_SKIN_ELEMENT_COLOR(DefaultGridLineColor, GridLine)
QV_SKIN_ELEMENT_COLOR(DefaultGroupColor, GridGroupRow)
QV_SKIN_ELEMENT_COLOR(DefaultHeaderColor, Header)
QV_SKIN_ELEMENT_COLOR(DefaultSeparatorColor, CardViewSeparator)
QV_SKIN_ELEMENT_COLOR(DefaultVGridCategoryColor, VGridCategory)
QV_SKIN_ELEMENT_COLOR(DefaultVGridHeaderColor, VGridRowHeader)
QV_SKIN_ELEMENT_COLOR(DefaultVGridLineColor, VGridLine[0])
QV_SKIN_ELEMENT_COLOR(DefaultVGridBandLineColor, VGridLine[1])
QV_SKIN_ELEMENT_TEXT_COLOR(DefaultFilterBoxTextColor, FilterPanel)
QV_SKIN_ELEMENT_TEXT_COLOR(DefaultGroupByBoxTextColor, GridGroupByBox)
QV_SKIN_ELEMENT_TEXT_COLOR(DefaultGroupTextColor, GridGroupRow)
QV_SKIN_ELEMENT_TEXT_COLOR(DefaultHeaderTextColor, Header)
QV_SKIN_ELEMENT_TEXT_COLOR(DefaultVGridCategoryTextColor, VGridCategory)
QV_SKIN_ELEMENT_TEXT_COLOR(DefaultVGridHeaderTextColor, VGridRowHeader)
QV_SKIN_ELEMENT_TEXT_COLOR(DefaultSchedulerViewTextColor, SchedulerAppointment[1])
QV_SKIN_ELEMENT_TEXT_COLOR(PanelTextColor, GroupBoxClient)
QV_SKIN_ELEMENT_TEXT_COLOR(EditButtonTextColor, EditButtonElements[0])
QV_SKIN_COLOR_PRESENT(DefaultHeaderBackgroundColor, HeaderBackgroundColor)
QV_SKIN_COLOR_PRESENT(DefaultHeaderBackgroundTextColor, HeaderBackgroundTextColor)
QV_SKIN_COLOR_PRESENT(DefaultSelectionColor, SelectionColor)
QV_SKIN_COLOR_PRESENT(DefaultSelectionTextColor, SelectionTextColor)
QV_SKIN_COLOR_PRESENT(LayoutControlEmptyAreaColor, LayoutControlColor)
QV_SKIN_COLOR_PRESENT(DefaultSchedulerNavigatorColor, SchedulerNavigatorColor)
QV_SKIN_COLOR_PRESENT(DefaultSchedulerBorderColor, ContainerBorderColor)
QV_SKIN_COLOR_PRESENT(ScreenTipGetDescriptionTextColor, ScreenTipItem)
QV_SKIN_COLOR_PRESENT(ScreenTipGetTitleTextColor, ScreenTipTitleItem)
QV_SKIN_COLOR_PRESENT(GridGroupRowStyleOffice11SeparatorColor, GridGroupRowStyleOffice11SeparatorColor)
QV_SKIN_COLOR_PRESENT(GridGroupRowStyleOffice11TextColor, GridGroupRowStyleOffice11TextColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorTextColor, CalendarDayTextColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorHolydayTextColor, CalendarHolidayTextColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorInactiveTextColor, CalendarInactiveDayTextColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorSelectionColor, CalendarSelectedDayColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorSelectionTextColor, CalendarSelectedDayTextColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorSeparator1Color, CalendarSeparatorColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorTodayFrameColor, CalendarTodayFrameColor)
QV_SKIN_COLOR_VALID(DefaultDateNavigatorTodayTextColor, CalendarTodayTextColor)

#undef QV_SKIN_COLOR_VALID
#undef QV_SKIN_COLOR_PRESENT
#undef QV_SKIN_ELEMENT_COLOR
#undef QV_SKIN_ELEMENT_TEXT_COLOR

TColor TzqSkinLookAndFeelPainter::DefaultPreviewTextColor() { return DefaultHyperlinkTextColor(); }

// Looks for the colour in up to three places: the entry for this kind, for some kinds the entry
// for the normal state, and then the base painter.
TColor TzqSkinLookAndFeelPainter::DefaultEditorBackgroundColorEx(TcxEditStateColorKind AKind) {
  TzqSkinColor* c = GetSkinInfo()->EditorBackgroundColors[AKind];
  if (IsSkinColorAssigned(c)) return c->Value();
  // Inactive and read-only editors look like normal ones unless the skin says otherwise. The
  // recursion goes one level deep, because esckNormal does not meet this condition.
  if (AKind == esckInactive || AKind == esckReadOnly) return DefaultEditorBackgroundColorEx(esckNormal);
  return TcxOffice11LookAndFeelPainter::DefaultEditorBackgroundColorEx(AKind);
}

// Follows the same steps as the background colour but decides on its own, so a skin that defines
// just one of the two gets the other from its normal entry or from the base painter.
TColor TzqSkinLookAndFeelPainter::DefaultEditorTextColorEx(TcxEditStateColorKind AKind) {
  TzqSkinColor* c = GetSkinInfo()->EditorTextColors[AKind];
  if (IsSkinColorAssigned(c)) return c->Value();
  if (AKind == esckInactive || AKind == esckReadOnly) return DefaultEditorTextColorEx(esckNormal);
  return TcxOffice11LookAndFeelPainter::DefaultEditorTextColorEx(AKind);
}

// The element may exist without a usable colour, so both the pointer and the value are tested
// before the skin is preferred.
TColor TzqSkinLookAndFeelPainter::DefaultSchedulerTimeRulerColor() {
  TzqSkinElement* e = GetSkinInfo()->SchedulerTimeRuler;
  return e && IsColorAssigned(e->Color()) ? e->Color()
                                          : TcxOffice11LookAndFeelPainter::DefaultSchedulerTimeRulerColor();
}

// Tested apart from the background colour: a skin can supply the ruler's background and leave its
// text to the base painter.
TColor TzqSkinLookAndFeelPainter::DefaultSchedulerTimeRulerTextColor() {
  TzqSkinElement* e = GetSkinInfo()->SchedulerTimeRuler;
  return e && IsColorAssigned(e->TextColor()) ? e->TextColor()
                                              : TcxOffice11LookAndFeelPainter::DefaultSchedulerTimeRulerTextColor();
}

// Reads the first of the time grid header elements. The minor scale takes its text colour from
// this method too.
TColor TzqSkinLookAndFeelPainter::DefaultTimeGridMajorScaleTextColor() {
  TzqSkinElement* e = GetSkinInfo()->SchedulerTimeGridHeader[0];
  return e && IsColorAssigned(e->TextColor()) ? e->TextColor()
                                              : TcxOffice11LookAndFeelPainter::DefaultTimeGridMajorScaleTextColor();
}

// Uses the group-by box of the grid for the header area of the pivot grid, and unlike the colour
// macros skips values that are clNone or clDefault.
TColor TzqSkinLookAndFeelPainter::PivotGridHeadersAreaColor() {
  TzqSkinElement* e = GetSkinInfo()->GridGroupByBox;
  return e && IsColorAssigned(e->Color()) ? e->Color() : TcxOffice11LookAndFeelPainter::PivotGridHeadersAreaColor();
}

// Shares its element with DefaultGroupByBoxTextColor, but an unassigned colour goes to the pivot
// grid default of the base painter here.
TColor TzqSkinLookAndFeelPainter::PivotGridHeadersAreaTextColor() {
  TzqSkinElement* e = GetSkinInfo()->GridGroupByBox;
  return e && IsColorAssigned(e->TextColor()) ? e->TextColor()
                                              : TcxOffice11LookAndFeelPainter::PivotGridHeadersAreaTextColor();
}

// The skin has one colour for rows with and without data; AHasData matters only to the base
// painter.
TColor TzqSkinLookAndFeelPainter::GridGroupRowStyleOffice11ContentColor(bool AHasData) {
  TzqSkinColor* c = GetSkinInfo()->GridGroupRowStyleOffice11ContentColor;
  return c ? c->Value() : TcxOffice11LookAndFeelPainter::GridGroupRowStyleOffice11ContentColor(AHasData);
}

// The button kind is the array index, so a new TcxCalcButtonKind value needs its own entry in
// CalcEditButtonTextColors.
TColor TzqSkinLookAndFeelPainter::CalcEditButtonTextColor(TcxCalcButtonKind AButtonKind) {
  TzqSkinColor* c = GetSkinInfo()->CalcEditButtonTextColors[AButtonKind];
  return IsSkinColorAssigned(c) ? c->Value() : TcxOffice11LookAndFeelPainter::CalcEditButtonTextColor(AButtonKind);
}

// Entry 1 is for text over the filled part of the bar and entry 0 for text over the rest, so a
// caption that crosses the edge can be drawn in two colours.
TColor TzqSkinLookAndFeelPainter::ProgressBarTextColorEx(bool AIsFilledArea) {
  TzqSkinColor* c = GetSkinInfo()->ProgressBarTextColors[AIsFilledArea ? 1 : 0];
  return IsSkinColorAssigned(c) ? c->Value() : TcxOffice11LookAndFeelPainter::ProgressBarTextColorEx(AIsFilledArea);
}

// Footers follow the header colour, including its fallback, so a change to DefaultHeaderColor
// reaches them and the date navigator header.
TColor TzqSkinLookAndFeelPainter::DefaultFooterColor() { return DefaultHeaderColor(); }
TColor TzqSkinLookAndFeelPainter::DefaultDateNavigatorHeaderColor() { return DefaultHeaderColor(); }
// The flag is ignored; both cases get the header text colour.
TColor TzqSkinLookAndFeelPainter::DefaultDateNavigatorHeaderTextColor(bool) { return DefaultHeaderTextColor(); }
// clNone is what IsColorAssigned treats as no colour. The value is fixed and does not depend on
// the skin.
TColor TzqSkinLookAndFeelPainter::DefaultDateNavigatorSeparator2Color() { return clNone; }
// Selected and unselected items share one text colour, so the selection has to show by other
// means.
TColor TzqSkinLookAndFeelPainter::DefaultSchedulerViewSelectedTextColor() { return DefaultSchedulerViewTextColor(); }
TColor TzqSkinLookAndFeelPainter::DefaultTimeGridMinorScaleTextColor() { return DefaultTimeGridMajorScaleTextColor(); }
// Selected categories use the selection colour and others the group row colour. The text method
// below makes the same choice, which keeps each text colour with its own background.
TColor TzqSkinLookAndFeelPainter::DefaultGridOptionsTreeViewCategoryColor(bool ASelected) {
  return ASelected ? DefaultSelectionColor() : DefaultGroupColor();
}
TColor TzqSkinLookAndFeelPainter::DefaultGridOptionsTreeViewCategoryTextColor(bool ASelected) {
  return ASelected ? DefaultSelectionTextColor() : DefaultGroupTextColor();
}
TColor TzqSkinLookAndFeelPainter::FooterSeparatorColor() { return DefaultGridLineColor(); }

// Only clDefault leads to the base painter here. clNone would be returned, unlike in the methods
// that use IsColorAssigned.
TColor TzqSkinLookAndFeelPainter::DefaultSizeGripAreaColor() {
  TzqSkinElement* e = GetSkinInfo()->FormContent;
  return e && e->Color() != clDefault ? e->Color() : TcxOffice11LookAndFeelPainter::DefaultSizeGripAreaColor();
}

// A skin without a highlight colour gets the highlight colour of the base painter, not its own
// normal border colour.
TColor TzqSkinLookAndFeelPainter::GetContainerBorderColor(bool AIsHighlightBorder) {
  TzqSkinColor* c =
      AIsHighlightBorder ? GetSkinInfo()->ContainerHighlightBorderColor : GetSkinInfo()->ContainerBorderColor;
  return c ? c->Value() : TcxOffice11LookAndFeelPainter::GetContainerBorderColor(AIsHighlightBorder);
}

// The left border stands for all four sides of the hint window.
TColor TzqSkinLookAndFeelPainter::GetHintBorderColor() {
  TzqSkinElement* e = GetSkinInfo()->ScreenTipWindow;
  return e ? e->Borders()->Left()->Color() : TcxOffice11LookAndFeelPainter::GetHintBorderColor();
}

// ADefaultColor counts only if the skin has no button element. Otherwise the result comes from the
// skin, and DrawButton uses it for captions that were given clDefault.
TColor TzqSkinLookAndFeelPainter::ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor) {
  TzqSkinLookAndFeelPainterInfo* info = GetSkinInfo();
  if (!info->ButtonElements) return TcxOffice11LookAndFeelPainter::ButtonSymbolColor(AState, ADefaultColor);
  // The disabled colour is optional. Without it a disabled button gets the same colour as an
  // enabled one, and DrawButton marks the state with the embossed look.
  if (AState == cxbsDisabled && info->ButtonDisabled) return info->ButtonDisabled->Value();
  return info->ButtonElements->TextColor();
}

// Each direction has its own element, entry 1 for next and entry 0 for previous. The element is
// asked for the colour of the given button state.
TColor TzqSkinLookAndFeelPainter::SchedulerNavigationButtonTextColor(bool AIsNextButton, TcxButtonState AState,
                                                                     TColor ADefaultColor) {
  TzqSkinElement* e = GetSkinInfo()->SchedulerNavigationButtons[AIsNextButton ? 1 : 0];
  if (!e)
    return TcxOffice11LookAndFeelPainter::SchedulerNavigationButtonTextColor(AIsNextButton, AState, ADefaultColor);
  const TColor result = e->GetTextColor(AState);
  // clDefault means the skin has no opinion for this state, so the caller's colour is used.
  return result == clDefault ? ADefaultColor : result;
}

TColor TzqSkinLookAndFeelPainter::GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) {
  // A centred position stands for a box without a caption bar, so the text lies on the panel and
  // takes the panel's colour instead of that of a caption element.
  if (ACaptionPosition == cxgpCenter) return PanelTextColor();
  TzqSkinElement* e = GetSkinInfo()->GroupBoxCaptionElements[ACaptionPosition];
  return e ? e->TextColor() : TcxOffice11LookAndFeelPainter::GroupBoxTextColor(AEnabled, ACaptionPosition);
}

// ---- borders and lines -------------------------------------------------------------------

void TzqSkinLookAndFeelPainter::DrawBorder(TcxCanvas* ACanvas, TRect R) {
  TzqSkinColor* c = GetSkinInfo()->ContainerBorderColor;
  if (!c) return TcxOffice11LookAndFeelPainter::DrawBorder(ACanvas, R);
  ACanvas->FrameRect(R, c->Value());
}

void TzqSkinLookAndFeelPainter::DrawContainerBorder(TcxCanvas* ACanvas, const TRect& R, TcxContainerBorderStyle,
                                                    Integer AWidth, TColor AColor, TcxBorders ABorders) {
  // Calls the root painter class directly and so bypasses the Office override. The style passed in
  // is dropped in favour of cbsSingle; the thickness still comes from AWidth, which a caller can
  // take from GetContainerBorderWidth.
  TcxCustomLookAndFeelPainter::DrawContainerBorder(ACanvas, R, cbsSingle, AWidth, AColor, ABorders);
}

Integer TzqSkinLookAndFeelPainter::GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle) {
  // Width for no border is left to the base painter. The remaining styles are 2 for thick and 1
  // for the others.
  if (ABorderStyle == cbsNone) return TcxOffice11LookAndFeelPainter::GetContainerBorderWidth(ABorderStyle);
  return ABorderStyle == cbsThick ? 2 : 1;
}

// Paints the frame and then moves R inside it, so the caller can go on with the area that is left.
// Style and the last flag are ignored.
void TzqSkinLookAndFeelPainter::DrawEditPopupWindowBorder(TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle, bool) {
  ACanvas->FrameRect(R, GetContainerBorderColor(false));
  // The inset of 1 has to match GetEditPopupWindowBorderWidth: a window 0..100 leaves 1..99 for
  // the content.
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

// One pixel for every style, the same amount that DrawEditPopupWindowBorder takes off the
// rectangle.
Integer TzqSkinLookAndFeelPainter::GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle) { return 1; }
Integer TzqSkinLookAndFeelPainter::GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle) { return 2; }

void TzqSkinLookAndFeelPainter::DrawSeparator(TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) {
  // Asks for a strip 2 pixels thick in the middle of R and draws it as a label line. The two
  // clDefault colours have a meaning only if DrawLabelLine falls back to the base painter.
  DrawLabelLine(ACanvas, CenteredStripRect(R, 2, AIsVertical), clDefault, clDefault, AIsVertical);
}

void TzqSkinLookAndFeelPainter::DrawLabelLine(TcxCanvas* ACanvas, const TRect& R, TColor AOuterColor,
                                              TColor AInnerColor, bool AIsVertical) {
  // Entry 1 is the vertical line and entry 0 the horizontal one. Track bars and splitters use the
  // opposite order.
  TzqSkinElement* e = GetSkinInfo()->LabelLine[AIsVertical ? 1 : 0];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawLabelLine(ACanvas, R, AOuterColor, AInnerColor, AIsVertical);
  DrawElement(ACanvas, e, R);
}

// The height is that of the horizontal line, taken from the element's minimum size and not from
// its image.
Integer TzqSkinLookAndFeelPainter::LabelLineHeight() {
  TzqSkinElement* e = GetSkinInfo()->LabelLine[0];
  return e ? SkinPainterMinSize(e).cy : TcxOffice11LookAndFeelPainter::LabelLineHeight();
}

// ---- buttons -------------------------------------------------------------------------------

Integer TzqSkinLookAndFeelPainter::ButtonBorderSize(TcxButtonState AState) {
  // With a skin the border is part of the face, so no extra border is reported. DrawButton keeps
  // the caption off the edge through the element's content offsets.
  return GetSkinInfo()->ButtonElements ? 0 : TcxOffice11LookAndFeelPainter::ButtonBorderSize(AState);
}

TRect TzqSkinLookAndFeelPainter::ButtonGroupBorderSizes(Integer AButtonCount, Integer AButtonIndex) {
  TzqSkinElement* e = GetSkinInfo()->EditButtonElements[0];
  // Count and index play no part: each button of the group has the margins of the plain editor
  // button, which is the element DrawButtonInGroup ends up painting.
  return e ? SkinPainterContent(e) : TcxOffice11LookAndFeelPainter::ButtonGroupBorderSizes(AButtonCount, AButtonIndex);
}

// With a skin, ADrawBorder, AColor and AIsToolButton have no effect. The face is drawn first, and
// then the caption goes into what the content offsets leave of R.
void TzqSkinLookAndFeelPainter::DrawButton(TcxCanvas* ACanvas, TRect R, const String& ACaption, TcxButtonState AState,
                                           bool ADrawBorder, TColor AColor, TColor ATextColor, bool AWordWrap,
                                           bool AIsToolButton) {
  TzqSkinElement* e = GetSkinInfo()->ButtonElements;
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawButton(ACanvas, R, ACaption, AState, ADrawBorder, AColor, ATextColor,
                                                     AWordWrap, AIsToolButton);
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AState));
  TRect text = SkinPainterShrink(R, SkinPainterContent(e));
  // An explicit colour wins. clDefault asks ButtonSymbolColor, which knows about the disabled
  // state.
  ACanvas->Font()->SetColor(ATextColor == clDefault ? ButtonSymbolColor(AState, clDefault) : ATextColor);
  // A clear brush keeps the text from filling its background over the face just drawn.
  ACanvas->Brush()->SetStyle(bsClear);
  // An odd height would leave half a pixel when the text is centred, so the bottom row is given
  // up: 21 becomes 20.
  if (text.Height() % 2 != 0) --text.Bottom;
  // Low buttons get their caption slightly higher. This runs on the height left by the line above:
  // 3..20 is 17 high, becomes 3..19, and then 2..19.
  if (text.Height() < 18) --text.Top;
  // The whole text rectangle moves right and down, so a pressed caption shifts without changing
  // its size.
  if (AState == cxbsPressed) text = cxGeometry::OffsetRectBy(text, ButtonTextShift(), ButtonTextShift());
  // A skin with its own disabled text colour shows the caption in it; the
  // embossed system look is for skins without one (on a dark face its white
  // highlight would stand out more than the enabled text).
  const bool embossed = AState == cxbsDisabled && !GetSkinInfo()->ButtonDisabled;
  // An empty caption leaves the bare face, without a text call.
  if (!ACaption.empty())
    ACanvas->DrawTexT(ACaption, text,
                      cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfShowPrefix |
                          (AWordWrap ? cxGraphics::tfWordBreak : cxGraphics::tfSingleLine),
                      !embossed);
  // Set back to solid, not to the style found on entry. DrawTextCell leaves the canvas the same
  // way.
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TzqSkinLookAndFeelPainter::DrawButtonInGroup(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, Integer, Integer,
                                                  TColor) {
  // Group buttons are plain editor buttons in the right-hand position. With merged borders
  // DrawEditorButton therefore pushes their right edge out of the clip, whatever the index in the
  // group.
  DrawEditorButton(ACanvas, R, cxbkEditorBtn, AState, cxbpRight);
}

// Nothing to draw here: DrawButtonInGroup paints a complete face for each button.
void TzqSkinLookAndFeelPainter::DrawButtonGroupBorder(TcxCanvas*, TRect, bool, bool) {}

void TzqSkinLookAndFeelPainter::DrawExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  TzqSkinElement* e = GetSkinInfo()->ExpandButton;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawExpandButton(ACanvas, R, AExpanded, AColor);
  // Image 1 is the expanded picture and image 0 the collapsed one. The expand buttons of group
  // boxes and layout records number them the other way round.
  DrawElement(ACanvas, e, R, esNormal, AExpanded ? 1 : 0);
}

// Uses the same element as the large button. The two colours are of use only to the base painter.
void TzqSkinLookAndFeelPainter::DrawSmallExpandButton(TcxCanvas* ACanvas, TRect R, bool AExpanded, TColor ABorderColor,
                                                      TColor AColor) {
  TzqSkinElement* e = GetSkinInfo()->ExpandButton;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawSmallExpandButton(ACanvas, R, AExpanded, ABorderColor, AColor);
  DrawElement(ACanvas, e, R, esNormal, AExpanded ? 1 : 0);
}

// State and rotation are dropped, so the button looks the same however it is turned and whether it
// is hot or not.
void TzqSkinLookAndFeelPainter::DrawExpandButtonEx(TcxCanvas* ACanvas, const TRect& R, TcxButtonState, bool AExpanded,
                                                   TcxRotationAngle) {
  DrawExpandButton(ACanvas, R, AExpanded, clDefault);
}

Integer TzqSkinLookAndFeelPainter::ExpandButtonSize() {
  TzqSkinElement* e = GetSkinInfo()->ExpandButton;
  // The image height serves as the size for both directions, so the expand picture is taken to be
  // square.
  return e ? SkinPainterImageSize(e).cy : TcxOffice11LookAndFeelPainter::ExpandButtonSize();
}

void TzqSkinLookAndFeelPainter::DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                TcxCheckBoxState ACheckState) {
  TzqSkinElement* e = GetSkinInfo()->CheckboxElement;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawCheckButton(ACanvas, R, AState, ACheckState);
  // The ordinal of the check state is the image index, so the images of the element have to be in
  // the order of the TcxCheckBoxState values.
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AState), Integer(ACheckState));
}

TSize TzqSkinLookAndFeelPainter::CheckButtonSize() {
  TzqSkinElement* e = GetSkinInfo()->CheckboxElement;
  return e ? SkinPainterImageSize(e) : TcxOffice11LookAndFeelPainter::CheckButtonSize();
}

// The caller gives just the top left corner. Width and height come from the image, the same size
// that RadioButtonSize reports.
void TzqSkinLookAndFeelPainter::DrawRadioButton(TcxCanvas* ACanvas, Integer X, Integer Y, TcxButtonState AButtonState,
                                                bool AChecked, bool AFocused, TColor ABrushColor, bool AIsDesigning) {
  TzqSkinElement* e = GetSkinInfo()->RadioGroupButton;
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawRadioButton(ACanvas, X, Y, AButtonState, AChecked, AFocused, ABrushColor,
                                                          AIsDesigning);
  const TSize size = SkinPainterImageSize(e);
  const TRect R = Bounds(X, Y, size.cx, size.cy);
  // The background goes in before the button, so it shows where the picture is transparent.
  // clDefault leaves what is already on the canvas.
  if (ABrushColor != clDefault) ACanvas->FillRect(R, ABrushColor);
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AButtonState), AChecked ? 1 : 0);
}

TSize TzqSkinLookAndFeelPainter::RadioButtonSize() {
  TzqSkinElement* e = GetSkinInfo()->RadioGroupButton;
  return e ? SkinPainterImageSize(e) : TcxOffice11LookAndFeelPainter::RadioButtonSize();
}

TSize TzqSkinLookAndFeelPainter::SizeGripSize() {
  TzqSkinElement* e = GetSkinInfo()->SizeGrip;
  return e ? SkinPainterImageSize(e) : TcxOffice11LookAndFeelPainter::SizeGripSize();
}

void TzqSkinLookAndFeelPainter::DoDrawSizeGrip(TcxCanvas* ACanvas, const TRect& ARect) {
  TzqSkinElement* e = GetSkinInfo()->SizeGrip;
  if (!e) return TcxOffice11LookAndFeelPainter::DoDrawSizeGrip(ACanvas, ARect);
  DrawElement(ACanvas, e, ARect);
}

// Takes the minimum size, so the button can be larger or smaller than its picture.
TSize TzqSkinLookAndFeelPainter::SmallCloseButtonSize() {
  TzqSkinElement* e = GetSkinInfo()->PageControlCloseButton;
  return e ? SkinPainterMinSize(e) : TcxOffice11LookAndFeelPainter::SmallCloseButtonSize();
}

void TzqSkinLookAndFeelPainter::DrawSmallCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  TzqSkinElement* e = GetSkinInfo()->PageControlCloseButton;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawSmallCloseButton(ACanvas, R, AState);
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AState));
}

TPoint TzqSkinLookAndFeelPainter::FilterCloseButtonSize() {
  TzqSkinElement* e = GetSkinInfo()->EditButtonElements[1];
  if (!e) return TcxOffice11LookAndFeelPainter::FilterCloseButtonSize();
  const TSize size = SkinPainterMinSize(e);
  // The point carries a size: X is the width and Y the height. It belongs to the second editor
  // button element, which DrawFilterCloseButton paints.
  return TPoint{size.cx, size.cy};
}

void TzqSkinLookAndFeelPainter::DrawFilterCloseButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  TzqSkinElement* e = GetSkinInfo()->EditButtonElements[1];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawFilterCloseButton(ACanvas, R, AState);
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AState));
}

void TzqSkinLookAndFeelPainter::DrawFilterDropDownButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState,
                                                         bool AIsFilterActive) {
  // An active filter has an element of its own, entry 1, apart from the hot and pressed states
  // that each of the two can show.
  TzqSkinElement* e = GetSkinInfo()->FilterButtons[AIsFilterActive ? 1 : 0];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawFilterDropDownButton(ACanvas, R, AState, AIsFilterActive);
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AState));
}

void TzqSkinLookAndFeelPainter::DrawFilterPanel(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent,
                                                TColor ABackgroundColor, TBitmap* ABackgroundBitmap) {
  TzqSkinElement* e = GetSkinInfo()->FilterPanel;
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawFilterPanel(ACanvas, ARect, ATransparent, ABackgroundColor,
                                                          ABackgroundBitmap);
  // Transparency, background colour and bitmap are not looked at: if the skin has the panel, it
  // covers the area in their place.
  DrawElement(ACanvas, e, ARect);
}

void TzqSkinLookAndFeelPainter::DrawGroupByBox(TcxCanvas* ACanvas, const TRect& ARect, bool ATransparent,
                                               TColor ABackgroundColor, TBitmap* ABackgroundBitmap) {
  TzqSkinElement* e = GetSkinInfo()->GridGroupByBox;
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawGroupByBox(ACanvas, ARect, ATransparent, ABackgroundColor,
                                                         ABackgroundBitmap);
  // As with the filter panel, the caller's background settings count only without a skin element.
  DrawElement(ACanvas, e, ARect);
}

TSize TzqSkinLookAndFeelPainter::EditButtonSize() {
  TzqSkinElement* e = GetSkinInfo()->EditButtonElements[0];
  return e ? SkinPainterImageSize(e) : TcxOffice11LookAndFeelPainter::EditButtonSize();
}

Integer TzqSkinLookAndFeelPainter::EditButtonTextOffset() { return 1; }

// Draws the face and then the sign on it, either three dots or the glyph for the button kind. With
// merged borders the face is drawn one pixel beyond ARect on three sides, and the clip removes
// that pixel.
void TzqSkinLookAndFeelPainter::DrawEditorButton(TcxCanvas* ACanvas, const TRect& ARect, TcxEditBtnKind AButtonKind,
                                                 TcxButtonState AState, TcxEditBtnPosition APosition) {
  TzqSkinLookAndFeelPainterInfo* info = GetSkinInfo();
  // Both elements are required even though one button uses just one of them, so the buttons of an
  // editor do not mix skin and base looks.
  if (!info->EditButtonElements[0] || !info->EditButtonElements[1])
    return TcxOffice11LookAndFeelPainter::DrawEditorButton(ACanvas, ARect, AButtonKind, AState, APosition);
  TSkinPainterClip clip(ACanvas);
  // Has to come before the face is drawn, because R may grow beyond ARect below.
  ACanvas->IntersectClipRect(ARect);
  // The close button has its own face in entry 1; the other kinds share entry 0 and differ by
  // glyph.
  TzqSkinElement* e = info->EditButtonElements[AButtonKind == cxbkCloseBtn ? 1 : 0];
  TRect R = ARect;
  // The outer side is right or left by position, and the inner side keeps its line. For a
  // right-hand button 80,0..100,20 becomes 80,-1..101,21, so the outermost pixels of the face at
  // top, bottom and right are cut off by the clip.
  if (info->EditButtonMergeBorders) {
    --R.Top;
    ++R.Bottom;
    if (APosition == cxbpRight)
      ++R.Right;
    else
      --R.Left;
  }
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AState));
  const TRect offsets = SkinPainterContent(e);
  TRect content = SkinPainterShrink(R, offsets);
  // Gives the content the room of the edge that was cut away. With a right edge of 101 and an
  // offset of 3 the content ended at 98; adding 3 - 1 brings it to 100, which is the edge of
  // ARect.
  if (info->EditButtonMergeBorders) {
    if (APosition == cxbpRight)
      content.Right += offsets.Right - 1;
    else
      content.Left -= offsets.Left - 1;
  }
  if (AButtonKind == cxbkEllipsisBtn) {
    // The dots are 1 pixel in narrow buttons and 2 in others, with a gap of 2 between them.
    const Integer s = content.Width() < 12 ? 1 : 2;
    // The three dots and two gaps take 3 * s + 4 pixels. In a content 16 wide, s is 2 and they
    // take 10, so x is 3 from the left; the dots start at 3, 7 and 11 and leave 3 on the right.
    const Integer x = content.Left + (content.Width() - 3 * s - 4) / 2;
    const Integer y = content.Top + (content.Height() - s) / 2;
    const TColor color = info->EditButtonElements[0]->TextColor();
    for (Integer i = 0; i < 3; ++i) ACanvas->FillRect(Bounds(x + i * (s + 2), y, s, s), color);
  } else if (TzqSkinElement* glyph = info->EditButtonGlyphs[AButtonKind]) {
    // Only the glyph layer of the element is drawn here, over the face. A kind without a glyph
    // element keeps the bare face.
    glyph->Glyph()->Draw(ACanvas->Handle(), content, 0, SkinStateByButtonState(AState));
  }
}

// Paints just the face of a plain editor button, without clipping, merged borders or glyph.
void TzqSkinLookAndFeelPainter::DrawSchedulerNavigatorButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState) {
  TzqSkinElement* e = GetSkinInfo()->EditButtonElements[0];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawSchedulerNavigatorButton(ACanvas, R, AState);
  DrawElement(ACanvas, e, R, SkinStateByButtonState(AState));
}

TSize TzqSkinLookAndFeelPainter::NavigatorGlyphSize() {
  TzqSkinElement* e = GetSkinInfo()->NavigatorGlyphs;
  return e ? SkinPainterImageSize(e) : TcxOffice11LookAndFeelPainter::NavigatorGlyphSize();
}

// AImageIndex counts through two elements in a row, first the images of NavigatorGlyphs and then
// those of NavigatorGlyphsVert.
void TzqSkinLookAndFeelPainter::DrawNavigatorGlyph(TcxCanvas* ACanvas, TCustomImageList* AImageList,
                                                   Integer AImageIndex, Integer AButtonIndex, const TRect& AGlyphRect,
                                                   bool AEnabled, bool AUserGlyphs) {
  TzqSkinLookAndFeelPainterInfo* info = GetSkinInfo();
  // Glyphs supplied by the user go to the base painter along with their image list. Both skin
  // elements are needed, since the index may point into either.
  if (AUserGlyphs || !info->NavigatorGlyphs || !info->NavigatorGlyphsVert)
    return TcxOffice11LookAndFeelPainter::DrawNavigatorGlyph(ACanvas, AImageList, AImageIndex, AButtonIndex, AGlyphRect,
                                                             AEnabled, AUserGlyphs);
  // Checked before the disabled path creates a bitmap of this size.
  if (SkinPainterEmptyRect(AGlyphRect)) return;
  TzqSkinElement* glyph = info->NavigatorGlyphs;
  Integer index = AImageIndex;
  // If the first element has 12 images, index 11 is its last one and index 14 becomes image 2 of
  // the second element.
  if (index >= glyph->ImageCount()) {
    index -= glyph->ImageCount();
    glyph = info->NavigatorGlyphsVert;
  }
  if (AEnabled) {
    DrawElement(ACanvas, glyph, AGlyphRect, esNormal, index);
    return;
  }
  // The disabled look is made here: the normal glyph is drawn into a bitmap of its own, greyed and
  // then blended over the canvas, so transparent parts still show what is beneath.
  TcxBitmap32 bitmap(AGlyphRect.Width(), AGlyphRect.Height(), true);
  // The bitmap has its own origin, so the target starts at 0,0 and not at the corner of
  // AGlyphRect.
  glyph->Draw(bitmap.Canvas()->Handle(), TRect{0, 0, AGlyphRect.Width(), AGlyphRect.Height()}, index, esNormal);
  MakeBitmapDisabled(&bitmap);
  cxGraphics::BlendBitmapOntoDC(ACanvas->Handle(), &bitmap, AGlyphRect, 255);
}

// ---- progress, group boxes, panels ----------------------------------------------------------

void TzqSkinLookAndFeelPainter::DrawProgressBarBorder(TcxCanvas* ACanvas, TRect ARect, bool AVertical) {
  // ProgressBarElements holds the borders in entries 0 and 1 and the filled parts in 2 and 3, the
  // horizontal one first in each pair.
  TzqSkinElement* e = GetSkinInfo()->ProgressBarElements[AVertical ? 1 : 0];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawProgressBarBorder(ACanvas, ARect, AVertical);
  DrawElement(ACanvas, e, ARect);
}

void TzqSkinLookAndFeelPainter::DrawProgressBarChunk(TcxCanvas* ACanvas, TRect ARect, bool AVertical) {
  TzqSkinElement* e = GetSkinInfo()->ProgressBarElements[AVertical ? 3 : 2];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawProgressBarChunk(ACanvas, ARect, AVertical);
  DrawElement(ACanvas, e, ARect);
}

TRect TzqSkinLookAndFeelPainter::ProgressBarBorderSize(bool AVertical) {
  TzqSkinElement* e = GetSkinInfo()->ProgressBarElements[AVertical ? 1 : 0];
  // The inset is taken from the border element of the same direction, so the filled part fits
  // inside what DrawProgressBarBorder paints.
  return e ? SkinPainterContent(e) : TcxOffice11LookAndFeelPainter::ProgressBarBorderSize(AVertical);
}

void TzqSkinLookAndFeelPainter::DrawSchedulerEventProgress(TcxCanvas* ACanvas, const TRect& ABounds,
                                                           const TRect& AProgress, const TcxViewParams& AViewParams,
                                                           bool ATransparent) {
  TzqSkinLookAndFeelPainterInfo* info = GetSkinInfo();
  // Both pieces are needed; otherwise the base painter draws the whole bar, so a skinned border
  // does not enclose a filled part in another style. Just the horizontal elements are used.
  if (!info->ProgressBarElements[0] || !info->ProgressBarElements[2])
    return TcxOffice11LookAndFeelPainter::DrawSchedulerEventProgress(ACanvas, ABounds, AProgress, AViewParams,
                                                                     ATransparent);
  DrawElement(ACanvas, info->ProgressBarElements[0], ABounds);
  DrawElement(ACanvas, info->ProgressBarElements[2], AProgress);
}

TRect TzqSkinLookAndFeelPainter::SchedulerEventProgressOffsets() {
  TzqSkinElement* e = GetSkinInfo()->ProgressBarElements[0];
  return e ? SkinPainterContent(e) : TcxOffice11LookAndFeelPainter::SchedulerEventProgressOffsets();
}

TRect TzqSkinLookAndFeelPainter::GroupBoxBorderSize(bool ACaption, TcxGroupBoxCaptionPosition ACaptionPosition) {
  // Caption and frame are separate elements, each with one entry per caption position.
  // IsGroupBoxTransparent below picks in the same way.
  TzqSkinElement* e = ACaption ? GetSkinInfo()->GroupBoxCaptionElements[ACaptionPosition]
                               : GetSkinInfo()->GroupBoxElements[ACaptionPosition];
  return e ? SkinPainterContent(e) : TcxOffice11LookAndFeelPainter::GroupBoxBorderSize(ACaption, ACaptionPosition);
}

bool TzqSkinLookAndFeelPainter::IsGroupBoxTransparent(bool AIsCaption, TcxGroupBoxCaptionPosition ACaptionPosition) {
  TzqSkinElement* e = AIsCaption ? GetSkinInfo()->GroupBoxCaptionElements[ACaptionPosition]
                                 : GetSkinInfo()->GroupBoxElements[ACaptionPosition];
  // An element with alpha lets its surroundings show through, so the answer depends on the picture
  // and not on a setting.
  return e ? e->IsAlphaUsed() : TcxOffice11LookAndFeelPainter::IsGroupBoxTransparent(AIsCaption, ACaptionPosition);
}

void TzqSkinLookAndFeelPainter::DrawGroupBoxCaption(TcxCanvas* ACanvas, TRect ACaptionRect,
                                                    TcxGroupBoxCaptionPosition ACaptionPosition) {
  TzqSkinElement* e = GetSkinInfo()->GroupBoxCaptionElements[ACaptionPosition];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawGroupBoxCaption(ACanvas, ACaptionRect, ACaptionPosition);
  DrawElement(ACanvas, e, ACaptionRect);
}

void TzqSkinLookAndFeelPainter::DrawGroupBoxFrame(TcxCanvas* ACanvas, TRect R, bool,
                                                  TcxGroupBoxCaptionPosition ACaptionPosition, TcxBorders ABorders) {
  // The first flag is ignored; the frame comes with its background, since DrawGroupBoxContent
  // paints both.
  DrawGroupBoxContent(ACanvas, R, ACaptionPosition, ABorders);
}

void TzqSkinLookAndFeelPainter::DrawGroupBoxBackground(TcxCanvas* ACanvas, TRect ABounds, TRect ARect) {
  TzqSkinElement* e = GetSkinInfo()->GroupBoxClient;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawGroupBoxBackground(ACanvas, ABounds, ARect);
  // The element is laid out over the full ABounds. ARect is of use only to the base painter.
  DrawElement(ACanvas, e, ABounds);
}

// Paints the client background over the whole rectangle and then the frame over its edge, with the
// inside masked out so that the frame picture cannot cover the background.
void TzqSkinLookAndFeelPainter::DrawGroupBoxContent(TcxCanvas* ACanvas, TRect ABorderRect,
                                                    TcxGroupBoxCaptionPosition ACaptionPosition, TcxBorders ABorders) {
  TzqSkinLookAndFeelPainterInfo* info = GetSkinInfo();
  TzqSkinElement* frame = info->GroupBoxElements[ACaptionPosition];
  if (!frame || !info->GroupBoxClient)
    return TcxOffice11LookAndFeelPainter::DrawGroupBoxContent(ACanvas, ABorderRect, ACaptionPosition, cxBordersAll);
  if (SkinPainterEmptyRect(ABorderRect)) return;
  const TRect offsets = SkinPainterContent(frame);
  TzqSkinBorders* borders = frame->Borders();
  TRect inner = ABorderRect;
  // For a side in ABorders the inside begins after the content offset plus the border's Thin
  // value: offset 3 and Thin 1 put it 4 pixels in. A side not in ABorders stays at the outer edge,
  // so the mask reaches that far and hides the frame there.
  if (ABorders.Contains(bLeft)) inner.Left += offsets.Left + borders->Left()->Thin();
  if (ABorders.Contains(bTop)) inner.Top += offsets.Top + borders->Top()->Thin();
  if (ABorders.Contains(bRight)) inner.Right -= offsets.Right + borders->Right()->Thin();
  if (ABorders.Contains(bBottom)) inner.Bottom -= offsets.Bottom + borders->Bottom()->Thin();
  TSkinPainterClip clip(ACanvas);
  ACanvas->IntersectClipRect(ABorderRect);
  // Must run before the inside is excluded, or the background would be missing exactly where it is
  // needed.
  DrawElement(ACanvas, info->GroupBoxClient, ABorderRect);
  // From here on painting reaches only the ring between ABorderRect and inner. The guard lifts
  // this at the end of the method.
  ACanvas->ExcludeClipRect(inner);
  DrawElement(ACanvas, frame, ABorderRect);
}

void TzqSkinLookAndFeelPainter::DrawGroupBoxExpandButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                         bool AExpanded, TcxRotationAngle ARotationAngle) {
  TzqSkinElement* e = GetSkinInfo()->GroupExpandButton;
  // Goes straight to the root painter class and not to the Office painter that the other fallbacks
  // use.
  if (!e) return TcxCustomLookAndFeelPainter::DrawGroupBoxExpandButton(ACanvas, R, AState, AExpanded, ARotationAngle);
  const TzqSkinElementState state = SkinStateByButtonState(AState);
  // Image 0 is the expanded state here, the reverse of DrawExpandButton.
  const Integer index = AExpanded ? 0 : 1;
  // Without rotation the element can go straight to the canvas, which saves the bitmap.
  if (ARotationAngle == ra0) {
    DrawElement(ACanvas, e, R, state, index);
    return;
  }
  const bool swap = ARotationAngle == raPlus90 || ARotationAngle == raMinus90;
  // For a quarter turn the bitmap is made with the sides exchanged, so that it fits R once turned:
  // for R of 10 by 20 it is 20 by 10 and becomes 10 by 20. A half turn keeps the size.
  const Integer w = swap ? R.Height() : R.Width(), h = swap ? R.Width() : R.Height();
  TcxBitmap32 bitmap(w, h, true);
  e->Draw(bitmap.Canvas()->Handle(), TRect{0, 0, w, h}, index, state);
  bitmap.cxCanvas()->RotateBitmap(&bitmap, ARotationAngle);
  // Blended and not copied, so transparent parts of the button leave the caption behind it
  // visible.
  cxGraphics::BlendBitmapOntoDC(ACanvas->Handle(), &bitmap, R, 255);
}

void TzqSkinLookAndFeelPainter::DrawPanelContent(TcxCanvas* ACanvas, const TRect& ABorderRect, bool ABorder) {
  TzqSkinElement* e = GetSkinInfo()->GroupBoxClient;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawPanelContent(ACanvas, ABorderRect, ABorder);
  DrawElement(ACanvas, e, ABorderRect);
  // The border comes second, since the client element fills the rectangle up to its edge.
  if (ABorder) DrawPanelBorders(ACanvas, ABorderRect);
}

// Draws the frame of the group box without caption, and only its rim.
void TzqSkinLookAndFeelPainter::DrawPanelBorders(TcxCanvas* ACanvas, const TRect& ABorderRect) {
  TzqSkinElement* e = GetSkinInfo()->GroupBoxElements[cxgpCenter];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawPanelBorders(ACanvas, ABorderRect);
  TSkinPainterClip clip(ACanvas);
  // Takes the inside out of the clip, which keeps the panel content already on the canvas.
  ACanvas->ExcludeClipRect(SkinPainterShrink(ABorderRect, SkinPainterContent(e)));
  DrawElement(ACanvas, e, ABorderRect);
}

// ---- headers, indicators, footers ------------------------------------------------------------

bool TzqSkinLookAndFeelPainter::HeaderDrawCellsFirst() { return false; }
bool TzqSkinLookAndFeelPainter::FooterDrawCellsFirst() { return false; }
bool TzqSkinLookAndFeelPainter::IndicatorDrawItemsFirst() { return true; }

bool TzqSkinLookAndFeelPainter::GridDrawHeaderCellsFirst() {
  TzqSkinElement* e = GetSkinInfo()->Header;
  // An opaque header can be painted before the background around it. With alpha the background has
  // to be there first, because the header is blended over it.
  return e ? !e->IsAlphaUsed() : TcxOffice11LookAndFeelPainter::GridDrawHeaderCellsFirst();
}

// Drops the left and top borders where a neighbour touches, so a shared edge is not drawn by both
// cells. A header with neighbours {nLeft} loses bLeft and keeps bTop if the base painter gave it.
TcxBorders TzqSkinLookAndFeelPainter::HeaderBorders(TcxNeighbors ANeighbors) {
  TcxBorders result = TcxOffice11LookAndFeelPainter::HeaderBorders(ANeighbors);
  if (ANeighbors.Contains(nLeft)) result = result - TcxBorders{bLeft};
  if (ANeighbors.Contains(nTop)) result = result - TcxBorders{bTop};
  return result;
}

// Draws the face clipped to ABounds and then the text. The background event is not called on this
// path, because DrawTextCell ignores it; the last-item flag and the neighbours matter only to the
// base painter.
void TzqSkinLookAndFeelPainter::DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                           TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                           TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                           bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                           TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                                           bool AIsLast, bool AIsGroup) {
  // Group headers have a separate element. If it is missing the base painter draws them, even if
  // the skin has a normal header.
  TzqSkinElement* e = AIsGroup ? GetSkinInfo()->HeaderSpecial : GetSkinInfo()->Header;
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawHeader(
        ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert, AMultiLine,
        AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, AIsLast, AIsGroup);
  TSkinPainterClip clip(ACanvas);
  ACanvas->IntersectClipRect(ABounds);
  // Sides without a border are moved one pixel out of the clip, so the line of the picture on that
  // side disappears. This is how ABorders takes effect, as the picture itself has all four edges.
  DrawElement(ACanvas, e, ExtendRectOverBorders(ABounds, TRect{1, 1, 1, 1}, ABorders), SkinStateByButtonState(AState));
  DrawTextCell(ACanvas, HeaderContentBounds(ABounds, ABorders), ATextAreaBounds, AState, AAlignmentHorz, AAlignmentVert,
               AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false);
}

void TzqSkinLookAndFeelPainter::DrawHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                             TcxNeighbors ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                             TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                             bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                             TColor ATextColor, TColor ABkColor,
                                             const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Both trailing flags are false, so the normal header element is used and not the one for
  // groups.
  DrawHeader(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
             AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground, false, false);
}

// Draws text only. The cell bounds, state, background colour and event are unnamed because the
// header face is already on the canvas and must not be filled again.
void TzqSkinLookAndFeelPainter::DrawTextCell(TcxCanvas* ACanvas, const TRect&, const TRect& ATextAreaBounds,
                                             TcxButtonState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                             bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                             TColor ATextColor, TColor, const TcxDrawBackgroundEvent&, bool) {
  // Returns before the font or brush is touched. DrawIndicatorItem and DrawDateNavigatorDateHeader
  // depend on this, as they pass no font and clNone as text colour.
  if (AText.empty()) return;
  ACanvas->Brush()->SetStyle(bsClear);
  // Without a font the one on the canvas stays. The colour is set afterwards, so it applies to the
  // font just selected.
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->Font()->SetColor(ATextColor);
  ACanvas->DrawTexT(AText, ATextAreaBounds,
                    SkinPainterTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis), true);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TzqSkinLookAndFeelPainter::DrawHeaderSeparator(TcxCanvas* ACanvas, const TRect& ABounds, Integer AIndentSize,
                                                    TColor AColor, const TcxViewParams& AViewParams) {
  TzqSkinColor* c = GetSkinInfo()->HeaderBackgroundColor;
  if (!c) return TcxOffice11LookAndFeelPainter::DrawHeaderSeparator(ACanvas, ABounds, AIndentSize, AColor, AViewParams);
  // The separator is shortened at both ends: bounds 0..100 with an indent of 5 are filled from 5
  // to 95. AColor is not used, since the skin's own colour takes its place.
  ACanvas->FillRect(TRect{ABounds.Left + AIndentSize, ABounds.Top, ABounds.Right - AIndentSize, ABounds.Bottom},
                    c->Value());
}

// Draws the indicator picture at its natural size in the middle of R, without scaling it to the
// cell.
void TzqSkinLookAndFeelPainter::DrawIndicatorImage(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind) {
  TzqSkinElement* e = GetSkinInfo()->IndicatorImages;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawIndicatorImage(ACanvas, R, AKind);
  // Tested after the fallback, so the base painter still decides for itself what to do with
  // ikNone.
  if (AKind == ikNone) return;
  // Image numbers by the ordinal of TcxIndicatorKind. The table has seven entries, so a new kind
  // needs one here; kinds may share an image.
  static const Integer indexes[] = {0, 0, 1, 2, 0, 0, 8};
  const TSize size = SkinPainterImageSize(e);
  // In a cell 20 wide an image of 12 starts 4 pixels in. An image larger than the cell sticks out
  // on both sides: 12 in 10 starts at -1.
  const TRect target = Bounds(R.Left + (R.Width() - size.cx) / 2, R.Top + (R.Height() - size.cy) / 2, size.cx, size.cy);
  DrawElement(ACanvas, e, target, esNormal, indexes[AKind]);
}

void TzqSkinLookAndFeelPainter::DrawIndicatorCustomizationMark(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  TzqSkinElement* e = GetSkinInfo()->IndicatorImages;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawIndicatorCustomizationMark(ACanvas, R, AColor);
  const TSize size = SkinPainterImageSize(e);
  // Centred by the same arithmetic as DrawIndicatorImage, with a fixed image number. AColor is
  // left to the base painter.
  DrawElement(ACanvas, e,
              Bounds(R.Left + (R.Width() - size.cx) / 2, R.Top + (R.Height() - size.cy) / 2, size.cx, size.cy),
              esNormal, 2);
}

void TzqSkinLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                  TColor AColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The face is drawn over bounds that start a header border higher than R, so its upper edge
  // overlaps the item above. The image below is still centred in R itself.
  TRect bounds = R;
  bounds.Top -= HeaderBorderSize();
  // Neighbours above and below make HeaderBorders drop the top border, which DrawHeader then
  // pushes out of the clip. The text is empty, so just the face appears.
  DrawHeader(ACanvas, bounds, bounds, TcxNeighbors{}, HeaderBorders(TcxNeighbors{nTop, nBottom}), cxbsNormal,
             taLeftJustify, vaTop, false, false, String(), nullptr, clNone, AColor, AOnDrawBackground, false, false);
  DrawIndicatorImage(ACanvas, R, AKind);
}

void TzqSkinLookAndFeelPainter::DrawIndicatorItemEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                    TColor AColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
}

// The header is drawn first with its centred caption and the arrows go over it; the other order
// would cover them.
void TzqSkinLookAndFeelPainter::DrawMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                                TcxNeighbors ANeighbors, const TcxViewParams& AViewParams,
                                                TcxHeaderArrows AArrows, Integer ASideWidth,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground) {
  DrawHeader(ACanvas, ABounds, ABounds, ANeighbors, HeaderBorders(ANeighbors), cxbsNormal, taCenter, vaCenter, false,
             false, AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground, false, false);
  // The arrows take the navigator's header text colour, which may differ from the caption colour
  // in AViewParams.
  DrawMonthHeaderArrows(ACanvas, ABounds, DefaultDateNavigatorHeaderTextColor(false), ASideWidth, AArrows);
}

// Widens R by one pixel on both sides and hands the wider rectangle back to the caller.
void TzqSkinLookAndFeelPainter::DrawDateNavigatorDateHeader(TcxCanvas* ACanvas, TRect& R) {
  TRect bounds{R.Left - 1, R.Top, R.Right + 1, R.Bottom};
  R = bounds;
  // With no borders at all DrawHeader enlarges the face on four sides. For R of 10..110 the bounds
  // become 9..111 and the face is drawn over 8..112, so its outer lines are clipped away.
  DrawHeader(ACanvas, bounds, bounds, TcxNeighbors{}, TcxBorders{}, cxbsNormal, taLeftJustify, vaTop, false, false,
             String(), nullptr, clNone, clDefault, TcxDrawBackgroundEvent(), false, false);
}

void TzqSkinLookAndFeelPainter::DrawFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) {
  // With a skin the border is part of the element that DrawFooterCellContent paints, so nothing is
  // drawn here.
  if (!GetSkinInfo()->FooterCell) TcxOffice11LookAndFeelPainter::DrawFooterCellBorder(ACanvas, R);
}

Integer TzqSkinLookAndFeelPainter::FooterCellBorderSize() {
  TzqSkinElement* e = GetSkinInfo()->FooterCell;
  if (!e) return TcxOffice11LookAndFeelPainter::FooterCellBorderSize();
  const TRect c = SkinPainterContent(e);
  // The caller wants one number for four sides, so the largest margin is used: 2, 1, 2 and 3 give
  // 3, which keeps the text clear of the widest side.
  return std::max({c.Left, c.Top, c.Right, c.Bottom});
}

void TzqSkinLookAndFeelPainter::DrawFooterCellContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                      TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                      bool AMultiLine, const String& AText, TFont* AFont,
                                                      TColor ATextColor, TColor ABkColor,
                                                      const TcxDrawBackgroundEvent& AOnDrawBackground) {
  TzqSkinElement* e = GetSkinInfo()->FooterCell;
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawFooterCellContent(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert,
                                                                AMultiLine, AText, AFont, ATextColor, ABkColor,
                                                                AOnDrawBackground);
  // The whole cell, border included, is painted before the text.
  DrawElement(ACanvas, e, ABounds);
  // The root painter class is called for the text. The handler passed to it paints nothing and
  // returns true, to report the background as done; otherwise a fill in ABkColor could cover the
  // skin. The caller's own handler is not called here.
  TcxCustomLookAndFeelPainter::DrawFooterCellContent(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine,
                                                     AText, AFont, ATextColor, ABkColor,
                                                     [](TcxCanvas*, const TRect&) { return true; });
}

// Paints the inside of the footer panel; DrawFooterWithSeparator is the counterpart that paints
// its rim.
void TzqSkinLookAndFeelPainter::DrawFooterContent(TcxCanvas* ACanvas, const TRect& ARect,
                                                  const TcxViewParams& AViewParams) {
  TzqSkinElement* e = GetSkinInfo()->FooterPanel;
  // A background bitmap chosen for the view takes precedence over the skin.
  if (!e || (AViewParams.Bitmap && !AViewParams.Bitmap->Empty()))
    return TcxOffice11LookAndFeelPainter::DrawFooterContent(ACanvas, ARect, AViewParams);
  TSkinPainterClip clip(ACanvas);
  ACanvas->IntersectClipRect(ARect);
  // The panel is drawn larger than ARect by its border, and by the separator size at the top. The
  // clip set above cuts that rim off, so only the inside of the picture shows.
  const Integer border = FooterBorderSize();
  DrawElement(
      ACanvas, e,
      TRect{ARect.Left - border, ARect.Top - FooterSeparatorSize(), ARect.Right + border, ARect.Bottom + border});
}

void TzqSkinLookAndFeelPainter::DrawFooterWithSeparator(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders) {
  TzqSkinElement* e = GetSkinInfo()->FooterPanel;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawFooterWithSeparator(ACanvas, R, ABorders);
  TRect margins = SkinPainterContent(e);
  // The top margin of the element is replaced by the separator size, so the rim left free below is
  // as high as the separator the layout has reserved.
  margins.Top = FooterSeparatorSize();
  TSkinPainterClip clip(ACanvas);
  // Masks the inside, so content painted before stays as it is and just the separator and border
  // are drawn.
  ACanvas->ExcludeClipRect(SkinPainterShrink(R, margins));
  DrawElement(ACanvas, e, ExtendRectOverBorders(R, margins, ABorders));
}

// ---- layout view -------------------------------------------------------------------------------

void TzqSkinLookAndFeelPainter::LayoutViewDrawItem(TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                                   TcxBorders ABorders) {
  TzqSkinElement* e = GetSkinInfo()->LayoutViewItem;
  if (!e) return TcxOffice11LookAndFeelPainter::LayoutViewDrawItem(ACanvas, ABounds, AState, ABorders);
  // Items that are hot, pressed, disabled or default show the full element, whatever ABorders
  // says.
  if (AState != cxbsNormal) {
    DrawElement(ACanvas, e, ABounds, SkinStateByButtonState(AState));
    return;
  }
  // A normal item without borders would have nothing but its background, so it is left out.
  if (ABorders.Empty()) return;
  TSkinPainterClip clip(ACanvas);
  ACanvas->IntersectClipRect(ABounds);
  // Sides without a border are moved out by the margins of the image and clipped. The margins are
  // used here in place of the fixed single pixel of DrawHeader because they cover the whole edge
  // part of the picture.
  DrawElement(ACanvas, e, ExtendRectOverBorders(ABounds, e->Image()->Margins()->Rect(), ABorders));
}

void TzqSkinLookAndFeelPainter::LayoutViewDrawRecordCaption(TcxCanvas* ACanvas, const TRect& ABounds,
                                                            TcxGroupBoxCaptionPosition APosition,
                                                            TcxButtonState AState) {
  TzqSkinElement* e = GetSkinInfo()->LayoutViewRecordCaptionElements[APosition];
  if (!e) return TcxOffice11LookAndFeelPainter::LayoutViewDrawRecordCaption(ACanvas, ABounds, APosition, AState);
  // Hot and pressed captions both show as active, and a default button state counts as normal.
  // SkinStateByButtonState would separate the first two and turn the last into active.
  const TzqSkinElementState state = AState == cxbsDisabled                       ? esDisabled
                                    : AState == cxbsHot || AState == cxbsPressed ? esActive
                                                                                 : esNormal;
  DrawElement(ACanvas, e, ABounds, state);
}

void TzqSkinLookAndFeelPainter::LayoutViewDrawRecordContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                            TcxGroupBoxCaptionPosition ACaptionPosition,
                                                            TcxButtonState AState, TcxBorders ABorders) {
  TzqSkinElement* e = GetSkinInfo()->LayoutViewRecordElements[ACaptionPosition];
  if (!e)
    return TcxOffice11LookAndFeelPainter::LayoutViewDrawRecordContent(ACanvas, ABounds, ACaptionPosition, AState,
                                                                      ABorders);
  // Position picks the element; state and borders are not used by the skin.
  DrawElement(ACanvas, e, ABounds);
}

void TzqSkinLookAndFeelPainter::LayoutViewDrawRecordExpandButton(TcxCanvas* ACanvas, const TRect& ABounds,
                                                                 TcxButtonState AState, bool AExpanded) {
  TzqSkinElement* e = GetSkinInfo()->LayoutViewRecordExpandButton;
  if (!e) return TcxOffice11LookAndFeelPainter::LayoutViewDrawRecordExpandButton(ACanvas, ABounds, AState, AExpanded);
  // Image 0 is the expanded state, as in DrawGroupBoxExpandButton.
  DrawElement(ACanvas, e, ABounds, SkinStateByButtonState(AState), AExpanded ? 0 : 1);
}

TRect TzqSkinLookAndFeelPainter::LayoutViewGetPadding(TcxLayoutElement AElement) {
  // Stored by layout element as a rectangle property, whose four fields are distances. A missing
  // entry falls back for that element alone, so values from skin and base painter can mix.
  TzqSkinRectProperty* p = GetSkinInfo()->LayoutViewElementPadding[AElement];
  return p ? p->Rect() : TcxOffice11LookAndFeelPainter::LayoutViewGetPadding(AElement);
}

TRect TzqSkinLookAndFeelPainter::LayoutViewGetSpacing(TcxLayoutElement AElement) {
  TzqSkinRectProperty* p = GetSkinInfo()->LayoutViewElementSpacing[AElement];
  return p ? p->Rect() : TcxOffice11LookAndFeelPainter::LayoutViewGetSpacing(AElement);
}

// ---- track bars, splitters, hints, windows, printing -------------------------------------------

void TzqSkinLookAndFeelPainter::DrawTrackBarTrack(TcxCanvas* ACanvas, const TRect& ARect, const TRect& ASelection,
                                                  bool AShowSelection, bool AEnabled, bool AHorizontal,
                                                  TColor ATrackColor) {
  // Entry 1 is horizontal here, while LabelLine and ProgressBarElements keep horizontal in entry
  // 0.
  TzqSkinElement* e = GetSkinInfo()->TrackBarTrack[AHorizontal ? 1 : 0];
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawTrackBarTrack(ACanvas, ARect, ASelection, AShowSelection, AEnabled,
                                                            AHorizontal, ATrackColor);
  // Images 0 and 1 are the track and the selected range of an enabled bar, 2 and 3 the same for a
  // disabled one.
  DrawElement(ACanvas, e, ARect, esNormal, AEnabled ? 0 : 2);
  // Painted second, so that the selected range lies over the track.
  if (AShowSelection) DrawElement(ACanvas, e, ASelection, esNormal, AEnabled ? 1 : 3);
}

void TzqSkinLookAndFeelPainter::DrawTrackBarThumb(TcxCanvas* ACanvas, const TRect& ARect, TcxButtonState AState,
                                                  bool AHorizontal, TcxTrackBarTicksAlign ATicks, TColor AThumbColor) {
  // Chosen by direction first and by tick alignment second, since the shape of the thumb depends
  // on the side of the ticks. A missing combination falls back alone.
  TzqSkinElement* e = GetSkinInfo()->TrackBarThumb[AHorizontal ? 1 : 0][ATicks];
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawTrackBarThumb(ACanvas, ARect, AState, AHorizontal, ATicks, AThumbColor);
  DrawElement(ACanvas, e, ARect, SkinStateByButtonState(AState));
}

TSize TzqSkinLookAndFeelPainter::TrackBarThumbSize(bool AHorizontal) {
  // The thumb for ticks below gives the size for every alignment, so the other thumb pictures of
  // the same direction have to match it.
  TzqSkinElement* e = GetSkinInfo()->TrackBarThumb[AHorizontal ? 1 : 0][tbtaDown];
  return e ? SkinPainterImageSize(e) : TcxOffice11LookAndFeelPainter::TrackBarThumbSize(AHorizontal);
}

Integer TzqSkinLookAndFeelPainter::TrackBarTrackSize() {
  TzqSkinElement* e = GetSkinInfo()->TrackBarTrack[1];
  // One thickness serves both directions and comes from the height of the horizontal track.
  return e ? SkinPainterImageSize(e).cy : TcxOffice11LookAndFeelPainter::TrackBarTrackSize();
}

void TzqSkinLookAndFeelPainter::DrawSplitter(TcxCanvas* ACanvas, const TRect& ARect, bool AHighlighted, bool AClicked,
                                             bool AHorizontal) {
  // Entry 1 is horizontal, in agreement with GetSplitterSize.
  TzqSkinElement* e = GetSkinInfo()->Splitter[AHorizontal ? 1 : 0];
  if (!e) return TcxOffice11LookAndFeelPainter::DrawSplitter(ACanvas, ARect, AHighlighted, AClicked, AHorizontal);
  // AClicked has no look of its own; a splitter is either highlighted or normal.
  DrawElement(ACanvas, e, ARect, AHighlighted ? esHot : esNormal);
}

TSize TzqSkinLookAndFeelPainter::GetSplitterSize(bool AHorizontal) {
  TzqSkinElement* e = GetSkinInfo()->Splitter[AHorizontal ? 1 : 0];
  return e ? SkinPainterMinSize(e) : TcxOffice11LookAndFeelPainter::GetSplitterSize(AHorizontal);
}

void TzqSkinLookAndFeelPainter::DrawHintBackground(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  TzqSkinElement* e = GetSkinInfo()->ScreenTipWindow;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawHintBackground(ACanvas, ARect, AColor);
  // The window picture is drawn larger than ARect by its content offsets, so ARect shows the
  // inside without the frame. With offsets of 3, 0..100 becomes -3..103. ScreenTipDrawBackground
  // uses the same element at its exact size, with the frame.
  const TRect c = SkinPainterContent(e);
  DrawElement(ACanvas, e,
              TRect{ARect.Left - c.Left, ARect.Top - c.Top, ARect.Right + c.Right, ARect.Bottom + c.Bottom});
}

void TzqSkinLookAndFeelPainter::ScreenTipDrawBackground(TcxCanvas* ACanvas, TRect ARect) {
  TzqSkinElement* e = GetSkinInfo()->ScreenTipWindow;
  if (!e) return TcxOffice11LookAndFeelPainter::ScreenTipDrawBackground(ACanvas, ARect);
  DrawElement(ACanvas, e, ARect);
}

Integer TzqSkinLookAndFeelPainter::ScreenTipGetFooterLineSize() {
  TzqSkinElement* e = GetSkinInfo()->ScreenTipSeparator;
  // The height of the image is the thickness of the line, so the layout reserves what the picture
  // needs.
  return e ? SkinPainterImageSize(e).cy : TcxOffice11LookAndFeelPainter::ScreenTipGetFooterLineSize();
}

void TzqSkinLookAndFeelPainter::ScreenTipDrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) {
  TzqSkinElement* e = GetSkinInfo()->ScreenTipSeparator;
  if (!e) return TcxOffice11LookAndFeelPainter::ScreenTipDrawFooterLine(ACanvas, ARect);
  DrawElement(ACanvas, e, ARect);
}

void TzqSkinLookAndFeelPainter::DrawWindowContent(TcxCanvas* ACanvas, const TRect& ARect) {
  TzqSkinElement* e = GetSkinInfo()->FormContent;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawWindowContent(ACanvas, ARect);
  // Just the colour of the form element is used, not its picture. DefaultSizeGripAreaColor reads
  // the same element, so the grip area matches the window.
  ACanvas->FillRect(ARect, e->Color());
}

void TzqSkinLookAndFeelPainter::DrawLayoutControlBackground(TcxCanvas* ACanvas, const TRect& R) {
  // No test for a missing skin is needed, because the colour method brings its own fallback.
  ACanvas->FillRect(R, LayoutControlEmptyAreaColor());
}

TRect TzqSkinLookAndFeelPainter::PrintPreviewPageBordersWidth() {
  TzqSkinElement* e = GetSkinInfo()->PrintingPageBorder;
  // These widths describe the frame that DrawPrintPreviewPageBackground paints from the same
  // element.
  return e ? SkinPainterContent(e) : TcxOffice11LookAndFeelPainter::PrintPreviewPageBordersWidth();
}

void TzqSkinLookAndFeelPainter::DrawPrintPreviewBackground(TcxCanvas* ACanvas, const TRect& R) {
  TzqSkinElement* e = GetSkinInfo()->PrintingPreviewBackground;
  if (!e) return TcxOffice11LookAndFeelPainter::DrawPrintPreviewBackground(ACanvas, R);
  // Switched on before drawing, so this call can already use the cache. The setting stays on the
  // element afterwards.
  e->SetUseCache(true);
  DrawElement(ACanvas, e, R);
}

void TzqSkinLookAndFeelPainter::DrawPrintPreviewPageBackground(TcxCanvas* ACanvas, const TRect& ABorderRect,
                                                               const TRect& AContentRect, bool ASelected,
                                                               bool ADrawContent) {
  TzqSkinElement* e = GetSkinInfo()->PrintingPageBorder;
  if (!e)
    return TcxOffice11LookAndFeelPainter::DrawPrintPreviewPageBackground(ACanvas, ABorderRect, AContentRect, ASelected,
                                                                         ADrawContent);
  TSkinPainterClip clip(ACanvas);
  // The page is filled with white, not with a skin colour. Without ADrawContent the content area
  // is left as it is.
  if (ADrawContent) ACanvas->FillRect(AContentRect, TColor(0xFFFFFF));
  // Follows the fill, which would otherwise be clipped away. After this the border element can be
  // drawn over the whole rectangle without touching the page.
  ACanvas->ExcludeClipRect(AContentRect);
  DrawElement(ACanvas, e, ABorderRect, ASelected ? esActive : esNormal);
}

// ---- scheduler -------------------------------------------------------------------------------

void TzqSkinLookAndFeelPainter::SchedulerNavigationButtonSizes(bool AIsNextButton, TRect& ABorders, TSize& AArrowSize,
                                                               bool& AHasTextArea) {
  const int n = AIsNextButton ? 1 : 0;
  TzqSkinElement* button = GetSkinInfo()->SchedulerNavigationButtons[n];
  TzqSkinElement* arrow = GetSkinInfo()->SchedulerNavigationButtonsArrow[n];
  // Borders come from one element and the arrow from the other, so both must exist before any of
  // the three results is taken from the skin.
  if (!button || !arrow)
    return TcxOffice11LookAndFeelPainter::SchedulerNavigationButtonSizes(AIsNextButton, ABorders, AArrowSize,
                                                                         AHasTextArea);
  ABorders = SkinPainterContent(button);
  AArrowSize = SkinPainterImageSize(arrow);
  // A button without a picture of its own has no face to hold text and is reduced to its arrow.
  AHasTextArea = !button->Image()->Empty();
}

// Brings the bounds up to the skin's minimum width and then leaves the placing of text and arrow
// to the base painter.
void TzqSkinLookAndFeelPainter::CalculateSchedulerNavigationButtonRects(bool AIsNextButton, bool ACollapsed,
                                                                        TSize APrevButtonTextSize,
                                                                        TSize ANextButtonTextSize, TRect& ABounds,
                                                                        TRect& ATextRect, TRect& AArrowRect) {
  TzqSkinElement* button = GetSkinInfo()->SchedulerNavigationButtons[AIsNextButton ? 1 : 0];
  // Zero stands for no minimum and also covers a missing button element, so the widening below is
  // skipped in both cases.
  const Integer w = button ? button->MinSize()->Width() : 0;
  // The button grows towards the inside: a next button keeps its right edge and a previous button
  // its left one. With a minimum of 20, a next button at 300..310 becomes 290..310.
  if (w > 0 && ABounds.Width() < w) {
    if (AIsNextButton)
      ABounds.Left = ABounds.Right - w;
    else
      ABounds.Right = ABounds.Left + w;
  }
  // Called after the widening, so that text and arrow are placed in the final bounds.
  TcxOffice11LookAndFeelPainter::CalculateSchedulerNavigationButtonRects(
      AIsNextButton, ACollapsed, APrevButtonTextSize, ANextButtonTextSize, ABounds, ATextRect, AArrowRect);
}

void TzqSkinLookAndFeelPainter::PaintSchedulerNavigationButtonFace(TcxCanvas* ACanvas, const TRect& R,
                                                                   TcxButtonState AState, bool AIsNextButton,
                                                                   const TRect& AArrowRect) {
  const int n = AIsNextButton ? 1 : 0;
  TzqSkinElement* button = GetSkinInfo()->SchedulerNavigationButtons[n];
  if (!button)
    return TcxOffice11LookAndFeelPainter::PaintSchedulerNavigationButtonFace(ACanvas, R, AState, AIsNextButton,
                                                                             AArrowRect);
  const TzqSkinElementState state = SkinStateByButtonState(AState);
  // The face is one pixel wider than R on the outer side, right for next and left for previous.
  // Clipped to R, it loses its outermost column there: a previous button at 0..20 is drawn over
  // -1..20.
  TRect face = R;
  if (AIsNextButton)
    ++face.Right;
  else
    --face.Left;
  {
    // The inner block ends the guard before the arrow is drawn, so the arrow is not cut off at R.
    TSkinPainterClip clip(ACanvas);
    ACanvas->IntersectClipRect(R);
    DrawElement(ACanvas, button, face, state);
  }
  // The arrow element may be missing even though the button is there; DrawElement then draws
  // nothing.
  DrawElement(ACanvas, GetSkinInfo()->SchedulerNavigationButtonsArrow[n], AArrowRect, state);
}

// ---- scroll bars, clock -------------------------------------------------------------------------

Integer TzqSkinLookAndFeelPainter::ScrollBarMinimalThumbSize(bool AVertical) {
  // The lookup asks for horizontal while this method is given vertical, hence the negation.
  TzqSkinScrollInfo* info = GetSkinInfo()->ScrollBar_Elements(!AVertical, sbpThumbnail);
  // An entry can exist without an element, so both are tested. The other scroll bar methods do the
  // same.
  if (!info || !info->Element()) return TcxOffice11LookAndFeelPainter::ScrollBarMinimalThumbSize(AVertical);
  const TSize size = SkinPainterImageSize(info->Element());
  // The thumb must not be shorter than its picture along the bar: height for a vertical bar, width
  // for a horizontal one.
  return AVertical ? size.cy : size.cx;
}

void TzqSkinLookAndFeelPainter::DrawScrollBarBackground(TcxCanvas* ACanvas, const TRect& R, bool AHorizontal) {
  // The bar has no background element of its own; the page-up part is spread over the whole of R.
  TzqSkinScrollInfo* info = GetSkinInfo()->ScrollBar_Elements(AHorizontal, sbpPageUp);
  if (!info || !info->Element()) return TcxOffice11LookAndFeelPainter::DrawScrollBarBackground(ACanvas, R, AHorizontal);
  info->Element()->SetUseCache(true);
  DrawElement(ACanvas, info->Element(), R);
}

void TzqSkinLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, TRect R, TcxScrollBarPart APart,
                                                  TcxButtonState AState) {
  TzqSkinScrollInfo* info = GetSkinInfo()->ScrollBar_Elements(AHorizontal, APart);
  if (!info || !info->Element())
    return TcxOffice11LookAndFeelPainter::DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
  // The page areas show the background unless they are hot or pressed.
  if ((APart == sbpPageUp || APart == sbpPageDown) && AState == cxbsNormal) return;
  // Drawn through the info object and not through DrawElement, since a scroll bar part is
  // described by more than its element.
  info->Draw(ACanvas->Handle(), R, SkinStateByButtonState(AState));
}

// Builds the clock in a bitmap and copies it in one step, so the canvas does not show the parts
// being drawn. The order is background, face, hour hand, minute hand, second hand and glass, each
// over the one before.
void TzqSkinLookAndFeelPainter::DrawClock(TcxCanvas* ACanvas, const TRect& ARect, TDateTime ADateTime,
                                          TColor ABackgroundColor) {
  TzqSkinElement* face = GetSkinInfo()->ClockElements[0];
  TzqSkinElement* glass = GetSkinInfo()->ClockElements[1];
  if (!face || !glass) return TcxOffice11LookAndFeelPainter::DrawClock(ACanvas, ARect, ADateTime, ABackgroundColor);
  const Integer w = ARect.Width(), h = ARect.Height();
  // A bitmap needs a real size, so an empty or inverted rectangle ends the call here.
  if (w <= 0 || h <= 0) return;
  TcxBitmap bitmap(w, h, pf32bit);
  TcxCanvas* canvas = bitmap.cxCanvas();
  const TRect all{0, 0, w, h};
  // Needed because the final copy is opaque: where the face is transparent, this colour is what
  // appears on the canvas.
  canvas->FillRect(all, ABackgroundColor);
  face->Draw(canvas->Handle(), all);

  // The seconds shown are the whole seconds gone: 10:00:05.600 is 10:00:05.
  Word hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(ADateTime, hour, minute, second, msec);
  const Integer hh = hour, mm = minute, ss = second;
  const TPoint c{w / 2, h / 2};
  // The radii stop 2 pixels short of the edge. Width and height have separate ones, so in a
  // rectangle that is not square the hands follow an ellipse.
  const double rx = w / 2.0 - 2, ry = h / 2.0 - 2;
  const TColor color = face->TextColor();
  // Draws one hand as a filled four-cornered shape through the centre. Tail and tip are fractions
  // of the radius, the width is in pixels, and the angle runs clockwise from three o'clock because
  // Y grows downwards.
  auto hand = [&](double AAngle, double AWidth, double ATail, double ATip) {
    const double cs = std::cos(AAngle), sn = std::sin(AAngle);
    auto at = [&](double k, double side) {
      // k moves along the hand and is scaled by the radius, side moves across it and is not
      // scaled, so hands get longer in a large clock but not thicker.
      return TPoint{Integer(std::lround(c.X + k * rx * cs - side * sn)),
                    Integer(std::lround(c.Y + k * ry * sn + side * cs))};
    };
    // Tip, one side at the centre, tail and the other side, in that order, so the outline does not
    // cross itself.
    const TPointArray points{at(ATip, 0), at(0, AWidth / 2), at(-ATail, 0), at(0, -AWidth / 2)};
    // Brush and pen get the same colour, so the outline does not stand out from the filling.
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(color);
    canvas->Polygon(points);
  };
  constexpr double pi = 3.14159265358979323846;
  // A full turn is 43200 seconds, and 10800 is three hours, taken off because angle 0 points to
  // three o'clock. 15:00:00 gives 3 * 3600 - 10800 = 0; 12:00:00 gives -10800, a quarter turn
  // back, which is straight up. Minutes and seconds are included, so the hand creeps between the
  // hours.
  hand(((hh % 12) * 3600 + mm * 60 + ss - 10800) * 2 * pi / 43200, 9, 0.15, 0.75);
  // The same with 3600 seconds to a turn and 900 for a quarter of an hour: at half past, 1800 -
  // 900 is a quarter turn, straight down.
  hand((mm * 60 + ss - 900) * 2 * pi / 3600, 7, 0.2, 0.85);
  // Sixty steps to a turn, with 15 as the zero point: second 45 gives 30 steps, half a turn,
  // pointing left.
  const double secondAngle = (ss - 15) * 2 * pi / 60;
  canvas->Pen()->SetColor(color);
  canvas->MoveTo(c.X, c.Y);
  canvas->LineTo(Integer(std::lround(c.X + 0.9 * rx * std::cos(secondAngle))),
                 Integer(std::lround(c.Y + 0.9 * ry * std::sin(secondAngle))));
  // Comes last so that the glass covers the hands too.
  glass->Draw(canvas->Handle(), all);
  // Copies the finished picture over the target without blending, so earlier content of ARect is
  // replaced.
  BitBlt(ACanvas->Handle(), ARect.Left, ARect.Top, w, h, canvas->Handle(), 0, 0, SRCCOPY);
}

// ---- skin units ---------------------------------------------------------------------------------

namespace zqSkinsLookAndFeelPainter {

// Meant as the start step of a skin unit. The factory is called only if there is a manager to take
// the painter.
void StartSkinUnit(const String& ASkinResName, TzqSkinPainterFactory AFactory) {
  // Without GDI+ no skin painter is registered at all, so the skin is simply not among the
  // painters to choose from.
  if (!zqSkinsCore::IsGdiPlusAvailable()) return;
  if (TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager())
    manager->Register(AFactory(ASkinResName, HInstance));
}

// Does not repeat the GDI+ test, so the name may be one that StartSkinUnit did not register. The
// manager can be missing here too, hence the test.
void StopSkinUnit(const String& APainterName) {
  if (TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager())
    manager->Unregister(APainterName);
}

// Registers a unit whose two steps do not run AInitialize and AFinalize themselves but add them to
// the units loader and remove them from it. The unit is removed by its AFinalize pointer alone, so
// each skin unit needs a finalizer function of its own.
void RegisterSkinUnit(const String& AUnitName, void (*AInitialize)(), void (*AFinalize)()) {
  // The skin core and the painters are registered ahead of the skin unit, because starting a skin
  // needs both the GDI+ check and the painters manager.
  zqSkinsCore::RegisterUnit();
  cxLookAndFeelPainters::RegisterUnit();
  ::RegisterUnit(
      AUnitName, [AInitialize, AFinalize] { zqCore::GetUnitsLoader()->AddUnit(AInitialize, AFinalize); },
      [AFinalize] { zqCore::GetUnitsLoader()->RemoveUnit(AFinalize); });
}

}  // namespace zqSkinsLookAndFeelPainter
