// The progress bar's settings with their setter rules, the control and its
// registration.

#include "ui/controls/cxProgressBar.h"

#include <cmath>

#include "core/Classes.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "ui/controls/cxExtEditConsts.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxFilterControlUtils.h"

namespace cxProgressBarNames {
// The names stand in the order of the enum in the header, because an enum value is looked up by
// its place in the array: cxbsGradient is 2 and finds u"cxbsGradient". A new style has to be added
// at the same place in both lists.
const char16_t* const BarStyle[] = {u"cxbsSolid",  u"cxbsLEDs",       u"cxbsGradient",  u"cxbsGradientLEDs",
                                    u"cxbsBitmap", u"cxbsBitmapLEDs", u"cxbsAnimation", u"cxbsAnimationLEDs"};
const char16_t* const Orientation[] = {u"cxorHorizontal", u"cxorVertical"};
const char16_t* const TextStyle[] = {u"cxtsPercent", u"cxtsPosition", u"cxtsText"};
const char16_t* const Bevel[] = {u"cxbvNone", u"cxbvLowered", u"cxbvRaised"};
const char16_t* const Path[] = {u"cxapCycle", u"cxapPingPong"};
}  // namespace cxProgressBarNames

// The last number is the length of the name array. It is written by hand, so it must grow together
// with the array and the enum.
const TEnumInfo cxProgressBarBarStyleInfo{u"TcxProgressBarBarStyle", cxProgressBarNames::BarStyle, 8};
const TEnumInfo cxProgressBarOrientationInfo{u"TcxProgressBarOrientation", cxProgressBarNames::Orientation, 2};
const TEnumInfo cxProgressBarTextStyleInfo{u"TcxProgressBarTextStyle", cxProgressBarNames::TextStyle, 3};
const TEnumInfo cxProgressBarBevelOuterInfo{u"TcxProgressBarBevelOuter", cxProgressBarNames::Bevel, 3};
const TEnumInfo cxProgressBarAnimationPathInfo{u"TcxProgressBarAnimationPath", cxProgressBarNames::Path, 2};

namespace cxProgressBarProps {

// These predicates get a bare TObject and cast it without a check. Each one may therefore be
// attached only to a table of the class it casts to: the flag pair to the assigned values,
// PositionStored to the control, the rest to the settings.
bool MaxFlagStored(TObject* o) { return static_cast<TcxProgressBarPropertiesValues*>(o)->IsMaxStored(); }
bool MinFlagStored(TObject* o) { return static_cast<TcxProgressBarPropertiesValues*>(o)->IsMinStored(); }
bool MaxStored(TObject* o) { return static_cast<TcxCustomProgressBarProperties*>(o)->IsMaxStored(); }
bool MinStored(TObject* o) { return static_cast<TcxCustomProgressBarProperties*>(o)->IsMinStored(); }
// The 80 here repeats the initial value of FOverloadValue. If the two drift apart, a bar left at
// its default would be written out, or a changed one would be dropped.
bool OverloadStored(TObject* o) { return static_cast<TcxCustomProgressBarProperties*>(o)->OverloadValue() != 80; }
bool PeakStored(TObject* o) { return static_cast<TcxCustomProgressBarProperties*>(o)->PeakValue() != 0; }
bool TextStyleStored(TObject* o) { return static_cast<TcxCustomProgressBarProperties*>(o)->IsShowTextStyleStored(); }
bool PositionStored(TObject* o) { return static_cast<TcxCustomProgressBar*>(o)->IsPositionStored(); }

// The flags have no default of their own, so the predicates alone decide whether they are written.
// That is the case when a limit was assigned and equals 0.
constexpr TPropInfo ValuesProps[] = {
    QV_PROP_BOOL(TcxProgressBarPropertiesValues, Max, false).NoDefault().WithStored(&MaxFlagStored),
    QV_PROP_BOOL(TcxProgressBarPropertiesValues, Min, false).NoDefault().WithStored(&MinFlagStored),
};

// The defaults given here must equal the field initialisers of TcxCustomProgressBarProperties,
// since a value equal to its default is left out of form data and the fresh object has to supply
// it. The order matters as well: ShowTextStyle stands before Text, which SetText relies on while
// loading, and Max and Min stand before OverloadValue, whose setter clamps to them.
constexpr TPropInfo PropertiesProps[] = {
    QV_PROP_ENUM(TcxProgressBarProperties, AnimationPath, &cxProgressBarAnimationPathInfo, cxapCycle),
    QV_PROP_INT(TcxProgressBarProperties, AnimationRestartDelay, 0),
    QV_PROP_INT(TcxProgressBarProperties, AnimationSpeed, 10),
    QV_PROP_CLASS(TcxProgressBarProperties, AssignedValues, TcxProgressBarPropertiesValues),
    QV_PROP_ENUM(TcxProgressBarProperties, BarBevelOuter, &cxProgressBarBevelOuterInfo, cxbvNone),
    QV_PROP_ENUM(TcxProgressBarProperties, BarStyle, &cxProgressBarBarStyleInfo, cxbsSolid),
    QV_PROP_INT(TcxProgressBarProperties, BeginColor, 0x800000),
    QV_PROP_INT(TcxProgressBarProperties, BorderWidth, 0),
    QV_PROP_INT(TcxProgressBarProperties, EndColor, 0xFFFFFF),
    QV_PROP_CLASS(TcxProgressBarProperties, ForegroundImage, TBitmap),
    QV_PROP_BOOL(TcxProgressBarProperties, Marquee, false),
    QV_PROP_FLOAT(TcxProgressBarProperties, Max, ftDouble).WithStored(&MaxStored),
    QV_PROP_FLOAT(TcxProgressBarProperties, Min, ftDouble).WithStored(&MinStored),
    QV_PROP_ENUM(TcxProgressBarProperties, Orientation, &cxProgressBarOrientationInfo, cxorHorizontal),
    QV_PROP_INT(TcxProgressBarProperties, OverloadBeginColor, 0x8080FF),
    QV_PROP_INT(TcxProgressBarProperties, OverloadEndColor, 0xFF00FF),
    QV_PROP_FLOAT(TcxProgressBarProperties, OverloadValue, ftDouble).WithStored(&OverloadStored),
    QV_PROP_INT(TcxProgressBarProperties, PeakColor, 0x0000FF),
    QV_PROP_INT(TcxProgressBarProperties, PeakSize, 2),
    QV_PROP_FLOAT(TcxProgressBarProperties, PeakValue, ftDouble).WithStored(&PeakStored),
    QV_PROP_BOOL(TcxProgressBarProperties, ShowOverload, false),
    QV_PROP_BOOL(TcxProgressBarProperties, ShowPeak, false),
    QV_PROP_BOOL(TcxProgressBarProperties, ShowText, true),
    QV_PROP_ENUM(TcxProgressBarProperties, ShowTextStyle, &cxProgressBarTextStyleInfo, cxtsPercent)
        .NoDefault()
        .WithStored(&TextStyleStored),
    QV_PROP_BOOL(TcxProgressBarProperties, SolidTextColor, false),
    QV_PROP_STR(TcxProgressBarProperties, Text),
    QV_PROP_ENUM(TcxProgressBarProperties, TextOrientation, &cxProgressBarOrientationInfo, cxorHorizontal),
    QV_PROP_BOOL(TcxProgressBarProperties, Transparent, false),
    QV_PROP_BOOL(TcxProgressBarProperties, TransparentImage, true),
};

// Position stands before Properties, so on loading it arrives while the range is still the one the
// control was built with. SetPosition therefore does not clamp while the control loads, and Loaded
// settles the position afterwards.
const TPropInfo ProgressBarProps[] = {
    QV_PROP_SET(TcxProgressBar, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_BOOL(TcxProgressBar, AutoSize, false),
    QV_PROP_CLASS(TcxProgressBar, Constraints, TSizeConstraints),
    QV_PROP_INT(TcxProgressBar, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxProgressBar, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxProgressBar, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxProgressBar, Enabled, true),
    QV_PROP_BOOL(TcxProgressBar, ParentColor, true),
    QV_PROP_BOOL(TcxProgressBar, ParentFont, true),
    QV_PROP_BOOL(TcxProgressBar, ParentShowHint, true),
    QV_PROP_CLASS(TcxProgressBar, PopupMenu, TPopupMenu),
    QV_PROP_FLOAT(TcxProgressBar, Position, ftDouble).WithStored(&PositionStored),
    QV_PROP_CLASS_RO(TcxProgressBar, Properties, TcxProgressBarProperties),
    QV_PROP_BOOL(TcxProgressBar, ShowHint, false),
    QV_PROP_CLASS(TcxProgressBar, Style, TcxEditStyle),
    QV_PROP_CLASS(TcxProgressBar, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxProgressBar, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxProgressBar, StyleHot, TcxEditStyle),
    QV_PROP_INT(TcxProgressBar, TabOrder, -1),
    QV_PROP_BOOL(TcxProgressBar, TabStop, true),
    QV_PROP_BOOL(TcxProgressBar, Transparent, false),
    QV_PROP_BOOL(TcxProgressBar, Visible, true),
    QV_PROP_EVENT(TcxProgressBar, OnContextPopup),
    QV_PROP_EVENT(TcxProgressBar, OnDragDrop),
    QV_PROP_EVENT(TcxProgressBar, OnDragOver),
    QV_PROP_EVENT(TcxProgressBar, OnEndDock),
    QV_PROP_EVENT(TcxProgressBar, OnEndDrag),
    QV_PROP_EVENT(TcxProgressBar, OnEnter),
    QV_PROP_EVENT(TcxProgressBar, OnExit),
    QV_PROP_EVENT(TcxProgressBar, OnKeyDown),
    QV_PROP_EVENT(TcxProgressBar, OnKeyPress),
    QV_PROP_EVENT(TcxProgressBar, OnKeyUp),
    QV_PROP_EVENT(TcxProgressBar, OnMouseDown),
    QV_PROP_EVENT(TcxProgressBar, OnMouseEnter),
    QV_PROP_EVENT(TcxProgressBar, OnMouseLeave),
    QV_PROP_EVENT(TcxProgressBar, OnMouseMove),
    QV_PROP_EVENT(TcxProgressBar, OnMouseUp),
    QV_PROP_EVENT(TcxProgressBar, OnStartDock),
    QV_PROP_EVENT(TcxProgressBar, OnStartDrag),
};

}  // namespace cxProgressBarProps

QV_CLASS_IMPL_PUBLISHED(TcxProgressBarPropertiesValues, TcxCustomEditPropertiesValues, cxProgressBarProps::ValuesProps)
QV_CLASS_IMPL(TcxCustomProgressBarProperties, TcxCustomEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxProgressBarProperties, TcxCustomProgressBarProperties, cxProgressBarProps::PropertiesProps)
QV_CLASS_IMPL(TcxCustomProgressBar, TcxCustomEdit)
QV_CLASS_IMPL_PUBLISHED(TcxProgressBar, TcxCustomProgressBar, cxProgressBarProps::ProgressBarProps)
QV_CLASS_IMPL(TcxFilterProgressBarHelper, TcxFilterSpinEditHelper)

// ---- TcxProgressBarPropertiesValues ----

bool TcxProgressBarPropertiesValues::IsMaxStored() {
  // The cast gives null when the flags belong to settings of another kind, and the flag then
  // counts as not stored.
  auto* owner = dynamic_cast<TcxCustomProgressBarProperties*>(Properties());
  // A limit of 200 is written through the Max property itself, so its flag can stay out. An
  // assigned limit of 0 needs the flag, which tells it apart from an unassigned limit that reads
  // as 100.
  return MaxValue() && owner && owner->Max() == 0;
}

// Works as IsMaxStored does, for the lower limit. An unassigned Min also reads as 0, so the
// assigned flag has to be tested along with the value.
bool TcxProgressBarPropertiesValues::IsMinStored() {
  auto* owner = dynamic_cast<TcxCustomProgressBarProperties*>(Properties());
  return MinValue() && owner && owner->Min() == 0;
}

// ---- TcxCustomProgressBarProperties ----

TcxCustomProgressBarProperties::TcxCustomProgressBarProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}

// Defined here and not in the header, because destroying the unique_ptr needs the full TBitmap
// type, which the header merely declares.
TcxCustomProgressBarProperties::~TcxCustomProgressBarProperties() = default;

// Copies through the setters, so the values pass the same clamping and the same side effects as
// values set one by one. Several setters change other settings too, which makes the order of the
// calls part of the result.
void TcxCustomProgressBarProperties::Assign(TPersistent* Source) {
  // A source that is no progress bar's settings, or null, is left to the base class alone.
  auto* source = dynamic_cast<TcxCustomProgressBarProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The guard ends the update on every way out, an exception from a setter included, so the
  // settings cannot stay locked in an open update.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomEditProperties::Assign(Source);
  // Every setting is copied, the animation speed and the caption text too: a copy that
  // ran at another speed or lost its text would not show what the original shows.
  SetAnimationPath(source->AnimationPath());
  SetAnimationRestartDelay(source->AnimationRestartDelay());
  SetAnimationSpeed(source->AnimationSpeed());
  SetBeginColor(source->BeginColor());
  SetBarBevelOuter(source->BarBevelOuter());
  SetEndColor(source->EndColor());
  // The field is read directly, because calling ForegroundImage() on the source would create an
  // empty picture in it. A null here removes the target's picture.
  SetForegroundImage(source->FForegroundImage.get());
  // Comes before the caption style: with the marquee on, SetShowTextStyle refuses everything but
  // cxtsText.
  SetMarquee(source->Marquee());
  // Setting one limit may push the other, and the second call puts that right. Copying 200..300
  // onto 0..100, SetMin(200) lifts Max to 200 and SetMax(300) then gives 200..300.
  SetMin(source->Min());
  SetMax(source->Max());
  SetOrientation(source->Orientation());
  SetShowText(source->ShowText());
  // The caption before its style: a text set on its own turns the style to cxtsText.
  SetText(source->Text());
  SetShowTextStyle(source->ShowTextStyle());
  SetTextOrientation(source->TextOrientation());
  SetSolidTextColor(source->SolidTextColor());
  SetBarStyle(source->BarStyle());
  SetTransparentImage(source->TransparentImage());
  SetBorderWidth(source->BorderWidth());
  // Has to follow the range, since the setter clamps to the limits in force and SetMin and SetMax
  // may have moved the old overload value.
  SetOverloadValue(source->OverloadValue());
  SetShowOverload(source->ShowOverload());
  SetOverloadBeginColor(source->OverloadBeginColor());
  SetOverloadEndColor(source->OverloadEndColor());
  // Also follows the range: SetMin and SetMax pull the peak inside the limits, so a peak copied
  // earlier could be altered by them.
  SetPeakValue(source->PeakValue());
  SetShowPeak(source->ShowPeak());
  SetPeakColor(source->PeakColor());
  SetPeakSize(source->PeakSize());
}

// Pairs the control's class with the function that constructs it. Settings of the custom class
// name the published TcxProgressBar as well.
TcxEditClassRef TcxCustomProgressBarProperties::GetContainerClass() {
  return {TcxProgressBar::StaticClass(), &TcxProgressBar::New};
}

// Returns a maker, not an object: each call of the lambda allocates a new view info.
TcxContainer::TViewInfoFactory TcxCustomProgressBarProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxCustomProgressBarViewInfo; };
}

// Passes the address of the static factory, which constructs the view data from the settings, the
// in-place flag and the style.
TcxEditViewDataClass TcxCustomProgressBarProperties::GetViewDataClass() { return &TcxCustomProgressBarViewData::New; }

TcxEditSupportedOperations TcxCustomProgressBarProperties::GetSupportedOperations() {
  return TcxEditSupportedOperations{esoAlwaysHotTrack, esoFiltering, esoSorting};
}

// An unassigned limit reads as 100, whatever the base class holds. Max() goes through here, so the
// clamping, the stored checks and the filter helper all see the same limit.
double TcxCustomProgressBarProperties::GetMaxValue() {
  return AssignedValues()->MaxValue() ? TcxCustomEditProperties::GetMaxValue() : 100;
}

// The lower counterpart, with 0 for an unassigned limit; untouched settings thus span 0..100.
double TcxCustomProgressBarProperties::GetMinValue() {
  return AssignedValues()->MinValue() ? TcxCustomEditProperties::GetMinValue() : 0;
}

// Strings are read with "." whatever the locale, and only when they convert whole.
void TcxCustomProgressBarProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  // Zero is the answer for whatever fails to convert below, such as a null value or the text
  // "abc". Callers can then take AsDouble without testing first.
  DisplayValue = Variant(Integer(0));
  if (VarIsStr(AEditValue)) {
    // "12.5" gives 12.5, while "75%" does not convert whole and leaves the 0 in place.
    Double value = 0;
    if (TryStrToFloat(AEditValue.AsString(), value, InvariantFormatSettings())) DisplayValue = Variant(value);
  } else if (cxVariants::HasNumericType(AEditValue) || VarIsType(AEditValue, varDate)) {
    // Numbers and dates go through with their own variant type; the conversion to double is left
    // to the caller.
    DisplayValue = AEditValue;
  }
}

void TcxCustomProgressBarProperties::ClampPosition(TcxCustomProgressBarViewInfo* AViewInfo) {
  const double max = Max(), min = Min();
  // With 0..100 a position of 130 becomes 100 and -5 becomes 0. When both limits are equal there
  // is no range to clamp to, and the position stays as it is.
  if (max > min) AViewInfo->FPosition = std::min(std::max(AViewInfo->FPosition, min), max);
}

// Builds a temporary view info without a control and lets its GetText make the caption, so the
// text handed to a host comes from the same routine as the caption the bar shows. Both flags of
// the signature are ignored.
String TcxCustomProgressBarProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  TcxCustomProgressBarViewInfo viewInfo;
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  viewInfo.FPosition = display.AsDouble();
  // Clamping reads the limits from these settings, not from the view info, so it can run before
  // FMin and FMax are filled in.
  ClampPosition(&viewInfo);
  viewInfo.FMin = Min();
  viewInfo.FMax = Max();
  viewInfo.FMarquee = Marquee();
  viewInfo.FShowTextStyle = ShowTextStyle();
  viewInfo.FText = Text();
  return viewInfo.GetText();
}

// The pattern of the plain setters below: an equal value returns early, which spares the listeners
// a notice and a new layout; otherwise the field is stored first and Changed comes last, so
// listeners read the new value.
void TcxCustomProgressBarProperties::SetAnimationPath(TcxProgressBarAnimationPath Value) {
  if (FAnimationPath == Value) return;
  FAnimationPath = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetAnimationRestartDelay(Cardinal Value) {
  if (FAnimationRestartDelay == Value) return;
  FAnimationRestartDelay = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetAnimationSpeed(TcxProgressBarAnimationSpeed Value) {
  // Clamped before the comparison, so asking for 25 when the speed is already 20 counts as no
  // change.
  Value = std::min(std::max(Value, 0), 20);
  if (FAnimationSpeed == Value) return;
  FAnimationSpeed = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetBeginColor(TColor Value) {
  if (FBeginColor == Value) return;
  FBeginColor = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetBarBevelOuter(TcxProgressBarBevelOuter Value) {
  if (FBarBevelOuter == Value) return;
  FBarBevelOuter = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetBarStyle(TcxProgressBarBarStyle Value) {
  if (FBarStyle == Value) return;
  FBarStyle = Value;
  // Switching to an animated style replaces the begin colour, whatever it was. Code that wants
  // another colour with these styles has to set it after the style. Leaving the style does not
  // bring the former colour back.
  if (Value == cxbsAnimation || Value == cxbsAnimationLEDs) FBeginColor = 0x00D328;
  Changed();
}

void TcxCustomProgressBarProperties::SetBorderWidth(TcxBorderWidth Value) {
  // As with the speed, the value is brought into range before it is compared: -3 becomes 0 and is
  // then no change on a bar without a border.
  Value = std::min(std::max(Value, 0), 65535);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetEndColor(TColor Value) {
  if (FEndColor == Value) return;
  FEndColor = Value;
  Changed();
}

// Creates the picture on first use, so merely asking for it makes HasForegroundImage true. The
// settings own the bitmap; callers must not delete it.
TBitmap* TcxCustomProgressBarProperties::ForegroundImage() {
  if (!FForegroundImage) {
    FForegroundImage = std::make_unique<TBitmap>();
    // Hooks the picture's own change event, so drawing into the returned bitmap is noticed without
    // a call of SetForegroundImage.
    FForegroundImage->OnChange = TNotifyEvent(this, &TcxCustomProgressBarProperties::ForegroundImageChanged);
  }
  return FForegroundImage.get();
}

void TcxCustomProgressBarProperties::ForegroundImageChanged(TObject*) {
  // The count is raised before the notice, so a view info that reacts to Changed already finds its
  // prepared copy outdated.
  ++FForegroundImageVersion;
  Changed();
}

void TcxCustomProgressBarProperties::SetForegroundImage(TBitmap* Value) {
  // Null drops the picture altogether. Otherwise the content is copied into the settings' own
  // bitmap, and the caller keeps Value.
  if (!Value)
    FForegroundImage.reset();
  else
    ForegroundImage()->Assign(Value);
  FChangedForegroundImage = true;
  // Needed for the reset above, which leaves no bitmap to report a change. After an Assign the
  // count may rise twice, which does no harm because it just has to differ from the count
  // remembered by a view info.
  ++FForegroundImageVersion;
  Changed();
}

void TcxCustomProgressBarProperties::SetMarquee(bool Value) {
  if (FMarquee == Value) return;
  FMarquee = Value;
  // A marquee has no progress to put into a caption, so the style becomes cxtsText. The field is
  // written directly, as the one notice below covers both changes. Turning the marquee off leaves
  // the style at cxtsText.
  if (Value) FShowTextStyle = cxtsText;
  Changed();
}

// Sets the upper limit and then repairs what depends on it, in that order. Lowering Max to -20 on
// a bar of 0..100 with overload 80 and peak 0 moves Min, the overload value and the peak all to
// -20.
void TcxCustomProgressBarProperties::SetMax(double Value) {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  SetMaxValue(Value);
  // Calls the base setter and not SetMin, so the two limit setters do not call each other.
  // Afterwards Max is never below Min, though they may be equal.
  if (Max() < Min()) SetMinValue(Max());
  if (FOverloadValue > Max()) FOverloadValue = Max();
  if (FPeakValue > Max()) FPeakValue = Max();
}

// The mirror of SetMax: the lower limit wins and the others follow. Raising Min to 150 on a bar of
// 0..100 lifts Max to 150, and an overload value of 80 and a peak of 0 to 150 as well.
void TcxCustomProgressBarProperties::SetMin(double Value) {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  SetMinValue(Value);
  if (Max() < Min()) SetMaxValue(Min());
  if (FOverloadValue < Min()) FOverloadValue = Min();
  if (FPeakValue < Min()) FPeakValue = Min();
}

void TcxCustomProgressBarProperties::SetOrientation(TcxProgressBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetOverloadBeginColor(TColor Value) {
  if (FOverloadBeginColor == Value) return;
  FOverloadBeginColor = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetOverloadEndColor(TColor Value) {
  if (FOverloadEndColor == Value) return;
  FOverloadEndColor = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetOverloadValue(double Value) {
  if (FOverloadValue == Value) return;
  // Kept inside the range in force now: on 0..100 a value of 150 is stored as 100. The limits
  // therefore have to be set before the overload value, or it is cut to the old ones.
  FOverloadValue = std::min(std::max(Value, Min()), Max());
  Changed();
}

void TcxCustomProgressBarProperties::SetPeakColor(TColor Value) {
  if (FPeakColor == Value) return;
  FPeakColor = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetPeakSize(TcxNaturalNumber Value) {
  // A peak marker is at least 1 thick, so 0 and negative sizes become 1 before the comparison.
  Value = std::max(Value, 1);
  if (FPeakSize == Value) return;
  FPeakSize = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetPeakValue(double Value) {
  if (FPeakValue == Value) return;
  // Stored as given, unlike the overload value; it is the next SetMin or SetMax that brings a peak
  // outside the limits back to them.
  FPeakValue = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetShowOverload(bool Value) {
  if (FShowOverload == Value) return;
  FShowOverload = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetShowPeak(bool Value) {
  if (FShowPeak == Value) return;
  FShowPeak = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetShowText(bool Value) {
  if (FShowText == Value) return;
  FShowText = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetShowTextStyle(TcxProgressBarTextStyle Value) {
  // While the marquee runs, the style stays at the cxtsText that SetMarquee chose. A refused
  // request is dropped silently and is not remembered for later.
  if (FMarquee && Value != cxtsText) return;
  if (FShowTextStyle == Value) return;
  FShowTextStyle = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetSolidTextColor(bool Value) {
  if (FSolidTextColor == Value) return;
  FSolidTextColor = Value;
  Changed();
}

// Whether the component that owns these settings is being read from form data.
bool TcxCustomProgressBarProperties::IsOwnerLoading() {
  // Climbs the owner chain to the first component, which may be several steps up, and its loading
  // state alone decides. Settings without any component above them count as not loading.
  for (TPersistent* owner = GetOwner(); owner; owner = owner->GetOwner())
    if (auto* component = dynamic_cast<TComponent*>(owner)) return component->ComponentState().Contains(csLoading);
  return false;
}

void TcxCustomProgressBarProperties::SetText(const String& Value) {
  if (FText == Value) return;
  // Clearing the caption leaves the style untouched, so a bar on cxtsText stays there with an
  // empty text. Setting a text in code switches the style, and a caller who wants another style
  // has to set it afterwards.
  FText = Value;
  // Form data holds the caption style before the text, and leaves out cxtsPercent: while
  // reading, the style read (or its default) stands.
  if (!Value.empty() && !IsOwnerLoading()) FShowTextStyle = cxtsText;
  Changed();
}

void TcxCustomProgressBarProperties::SetTextOrientation(TcxProgressBarOrientation Value) {
  if (FTextOrientation == Value) return;
  FTextOrientation = Value;
  Changed();
}

void TcxCustomProgressBarProperties::SetTransparentImage(bool Value) {
  if (FTransparentImage == Value) return;
  FTransparentImage = Value;
  // The prepared picture depends on it.
  FChangedForegroundImage = true;
  ++FForegroundImageVersion;
  Changed();
}

// ---- the control ----

TcxCustomProgressBar::TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace)
    : TcxCustomProgressBar(AOwner, AIsInplace, [] {
        // The settings class is handed over as data, because a virtual call made while the base
        // class is under construction would not reach GetPropertiesClass of this class.
        TEditClassRefs refs;
        refs.PropertiesClass = TcxCustomProgressBarProperties::StaticClass();
        return refs;
      }()) {}

TcxCustomProgressBar::TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomEdit(AOwner, AIsInplace, [&] {
        TEditClassRefs refs = AClassRefs;
        // Replaces any view info factory in the refs passed in, since ProgressViewInfo casts
        // without a check and depends on getting this type.
        refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomProgressBarViewInfo; };
        return refs;
      }()) {
  // Runs after the base constructor, when the view info it writes to exists.
  InitializeProgressBar();
}

void TcxCustomProgressBar::InitializeProgressBar() {
  // Takes mouse capture, clicks and double clicks out of the styles the base set; the other styles
  // stay.
  SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
  // A bar keeps the size it is given; it is not a line of text.
  SetAutoSize(false);
  // The size is set here, after automatic sizing is off, while the place the base gave is kept.
  SetBounds(Left(), Top(), 121, 21);
  // The base construction chose the colour from its own answer to DefaultParentColor.
  InitParentColor();
  // A bar drawn in place for a host does not animate by itself; a stand-alone bar may.
  ProgressViewInfo()->CanAnimate = !IsInplace();
  ProgressViewInfo()->AnimationControl = this;
}

// Reads the position shown, not the edit value. With an edit value of 150 on 0..100 this returns
// 100.
double TcxCustomProgressBar::Position() const { return ProgressViewInfo()->FPosition; }

// The edit value is set even when the position shown already equals the value: an edit
// value outside the range shows clamped, and must not come back when the range widens.
void TcxCustomProgressBar::SetPosition(double Value) {
  TcxCustomProgressBarProperties* properties = ActiveProperties();
  // Compared with the value as asked for, before it is clamped below.
  const bool changed = Value != Position();
  if (changed) {
    // The flag is up while SetEditValue runs, so the code it calls can tell a mere move of the
    // position from other changes. PositionLaidOut is reset along with it, so that the new move is
    // laid out once.
    properties->SetChangedPosition(true);
    ProgressViewInfo()->PositionLaidOut = false;
  }
  // While a form loads, the limits may not have been read yet, and clamping would lose data: a
  // saved 150 with a saved Max of 200 would be cut to 100. An empty range does not clamp either.
  if (!ComponentState().Contains(csLoading) && properties->Max() > properties->Min())
    Value = std::min(std::max(Value, properties->Min()), properties->Max());
  SetEditValue(Variant(Value));
  // Lowered again whether or not it was raised here, so later repaints do not pass for position
  // moves.
  properties->SetChangedPosition(false);
}

Integer TcxCustomProgressBar::PercentDone() const { return ProgressViewInfo()->GetPercentDone(); }

// A stand-alone bar takes no focus at all, as it has nothing to edit. In place, the base class
// decides.
bool TcxCustomProgressBar::CanFocus() { return IsInplace() && TcxCustomEdit::CanFocus(); }

bool TcxCustomProgressBar::CanFocusOnClick() { return TcxCustomEdit::CanFocusOnClick() && IsInplace(); }

// Adds hot tracking to the values the base already reports as unused, since the bar does not look
// different under the mouse.
TcxContainerStyleValues TcxCustomProgressBar::GetUnusedStyleValues() {
  return TcxCustomEdit::GetUnusedStyleValues() | cxContainerStyleValueMask(csvHotTrack);
}

// Two states are told apart, enabled and disabled; focus and hot tracking do not change the colour
// kind.
TcxEditStateColorKind TcxCustomProgressBar::GetEditStateColorKind() { return Enabled() ? esckNormal : esckDisabled; }

TcxEditSizeProperties TcxCustomProgressBar::GetEditSizeProperties() {
  TcxEditSizeProperties result;
  result.MaxLineCount = 1;
  // The width comes from the caption rectangle of the last layout, so it reflects what was laid
  // out and not a pending change.
  result.Width = ProgressViewInfo()->TextRect.Right - ProgressViewInfo()->TextRect.Left;
  return result;
}

// Writes the edit value itself, unlike ClampPosition, which touches just the position shown. With
// 0..100 an edit value of 130 becomes 100, while one inside the range is not stored again and
// keeps its type, so the text "50" stays text.
void TcxCustomProgressBar::ForceEditValueIntoRange() {
  TcxCustomProgressBarProperties* properties = ActiveProperties();
  if (!(properties->Max() > properties->Min())) return;
  Variant display;
  // Makes a number of strings and nulls before the comparison. What does not convert counts as 0,
  // so with a Min of 10 it is replaced by 10.
  properties->PrepareDisplayValue(EditValue(), display, false);
  const double value = display.AsDouble();
  const bool saved = FKeyboardAction;
  FKeyboardAction = true;
  // Puts the former state back and not plain false, so a call made from within a keyboard action
  // leaves that action's flag as it was, even if storing throws.
  auto restore = ScopeExit([&] { FKeyboardAction = saved; });
  if (value < properties->Min())
    StoreEditValue(Variant(properties->Min()));
  else if (value > properties->Max())
    StoreEditValue(Variant(properties->Max()));
}

void TcxCustomProgressBar::CheckEditValueRange() {
  // The value is left alone when it belongs to a host or to a data source, where a change of the
  // limits must not alter the data, and when the control is being destroyed.
  if (IsInplace() || IsBindingDataStorage() || ComponentState().Contains(csDestroying)) return;
  ForceEditValueIntoRange();
}

// Answers a change of the settings. The edit value is brought into range first and the position
// shown second, so the base handler that follows works from values that agree with the new limits.
void TcxCustomProgressBar::HandlePropertiesChanged(TObject* Sender) {
  CheckEditValueRange();
  ActiveProperties()->ClampPosition(ProgressViewInfo());
  TcxCustomEdit::HandlePropertiesChanged(Sender);
  // A transparent bar shows what lies behind it, so the whole control is painted again.
  if (ActiveProperties()->Transparent()) Invalidate();
}

// The position read from a form was clamped to the range in force before the
// properties were read; it is taken again from the value under the read range.
void TcxCustomProgressBar::Loaded() {
  TcxCustomEdit::Loaded();
  SynchronizeDisplayValue();
}

// Takes the position from the edit value again, which brings back a value that an earlier,
// narrower range had cut on screen. The clamp has to come before the refresh, which lays out from
// FPosition.
void TcxCustomProgressBar::SynchronizeDisplayValue() {
  TcxCustomProgressBarProperties* properties = ActiveProperties();
  Variant display;
  properties->PrepareDisplayValue(EditValue(), display, false);
  ProgressViewInfo()->FPosition = display.AsDouble();
  if (properties->Transparent()) Invalidate();
  properties->ClampPosition(ProgressViewInfo());
  ShortRefreshContainer(false);
  // Lowered after the refresh, so that the refresh can still see that just the position moved.
  properties->SetChangedPosition(false);
}

TcxProgressBar::TcxProgressBar(TComponent* AOwner, bool AIsInplace)
    : TcxCustomProgressBar(AOwner, AIsInplace, [] {
        TEditClassRefs refs;
        // Names the published settings class, so that the control's Properties carry the property
        // table defined above.
        refs.PropertiesClass = TcxProgressBarProperties::StaticClass();
        return refs;
      }()) {}

// ---- the filter helper ----

TcxCustomFilterEditHelperClass TcxFilterProgressBarHelper::Class() {
  // One shared instance stands for the class, so registering and unregistering pass the same
  // address.
  static const TcxFilterProgressBarHelper instance;
  return &instance;
}

void TcxFilterProgressBarHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                      TcxCustomEditProperties* AEditProperties,
                                                      bool AHasButtons) const {
  // The base sets up the filter's editor first; the buttons and the limits below are added to what
  // it made.
  TcxFilterSpinEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  AProperties->Buttons()->Add();
  AProperties->Buttons()->Add();
  // Carries the bar's limits over to the filter's editor. Unassigned limits read as 0 and 100
  // here, so they are set explicitly too. Settings of another kind leave the editor's limits as
  // they are.
  if (auto* bar = dynamic_cast<TcxCustomProgressBarProperties*>(AEditProperties)) {
    AProperties->SetMinValue(bar->Min());
    AProperties->SetMaxValue(bar->Max());
  }
}

// ---- the unit ----

namespace cxProgressBar {

namespace {

// Makes the bar known in three places: as an editor kind under its display name, to the filter
// control with its helper, and as a class that form data can name. UnregisterProgressBar has to
// undo the same three.
void RegisterProgressBar() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxProgressBarProperties::StaticClass(),
                                                cxExtEditConsts::ResolveString(scxSEditRepositoryProgressBarItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxProgressBarProperties::StaticClass(),
                                                             TcxFilterProgressBarHelper::Class());
  RegisterClass(TcxProgressBar::StaticClass());
}

// Withdraws the helper with the same class and address it was registered with, then the settings
// and the control.
void UnregisterProgressBar() {
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxProgressBarProperties::StaticClass(),
                                                               TcxFilterProgressBarHelper::Class());
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxProgressBarProperties::StaticClass());
  UnRegisterClass(TcxProgressBar::StaticClass());
}

}  // namespace

// The units this one builds on come first: the registration resolves a string of the constants
// unit, and the filter helper derives from the spin edit's. The leading :: in the last call picks
// the global function and not this one.
void RegisterUnit() {
  cxExtEditConsts::RegisterUnit();
  cxSpinEdit::RegisterUnit();
  ::RegisterUnit(u"cxProgressBar", &RegisterProgressBar, &UnregisterProgressBar);
}

}  // namespace cxProgressBar
