// The check box editor: its properties, layout and paint data, the control
// with its click cycle, the action link and the filter editor.

#include "ui/controls/cxCheckBox.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ActnList.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxCheckBoxUnit {

// The order follows the enum values: PrepareEditValue maps 0 to unchecked, 1 to checked and 2 to
// grayed. The type info further down pairs this table with a count of 3, so a new or moved state
// has to change both.
const char16_t* const kStateNames[] = {u"cbsUnchecked", u"cbsChecked", u"cbsGrayed"};
const char16_t* const kNullStyleNames[] = {u"nssUnchecked", u"nssInactive", u"nssGrayedChecked"};

// Keeps a published property out of the form data while it can still be read. Checked uses it
// because State already carries the same fact, and the properties' Caption because the control
// publishes a caption of its own.
bool CheckBoxNeverStored(TObject*) { return false; }
// A text whose default is not empty: an emptied one is written too.
constexpr TPropInfo WithOwnDefault(TPropInfo p) {
  p.HasDefault = true;
  return p;
}
// Compares with the same resource text the constructor starts from. A text equal to the current
// resource is left out of the form data, so after loading it is whatever the resource resolves to
// then, for instance in another language.
bool DisplayCheckedStored(TObject* O) {
  return static_cast<TcxCustomCheckBoxProperties*>(O)->DisplayChecked() !=
         cxEditConsts::ResolveString(cxSEditCheckBoxChecked);
}
bool DisplayUncheckedStored(TObject* O) {
  return static_cast<TcxCustomCheckBoxProperties*>(O)->DisplayUnchecked() !=
         cxEditConsts::ResolveString(cxSEditCheckBoxUnchecked);
}
bool DisplayGrayedStored(TObject* O) {
  return static_cast<TcxCustomCheckBoxProperties*>(O)->DisplayGrayed() !=
         cxEditConsts::ResolveString(cxSEditCheckBoxGrayed);
}
// The values are stored unless they are exactly the Booleans they default to.
bool ValueCheckedStored(TObject* O) {
  return !cxEdit::AreSameTypeValuesStrictlyEqual(static_cast<TcxCustomCheckBoxProperties*>(O)->ValueChecked(),
                                                 Variant(true));
}
bool ValueUncheckedStored(TObject* O) {
  return !cxEdit::AreSameTypeValuesStrictlyEqual(static_cast<TcxCustomCheckBoxProperties*>(O)->ValueUnchecked(),
                                                 Variant(false));
}
bool CheckAlignmentStored(TObject* O) { return static_cast<TcxCustomCheckBoxProperties*>(O)->IsAlignmentStored(); }
bool CheckStateStored(TObject* O) { return static_cast<TcxCheckBox*>(O)->IsStateStored(); }

// The defaults listed here have to agree with what a newly built properties object holds: a value
// equal to its default can be left out of the form data, and then the constructor's value is what
// remains after loading.
constexpr TPropInfo CheckBoxPropertiesProps[] = {
    TPropInfo{.Name = u"Alignment",
              .Kind = tkEnumeration,
              .HasDefault = true,
              .Default = taLeftJustify,
              .Enum = &AlignmentInfo,
              .GetOrd = [](TObject* o) -> Int64 { return static_cast<TcxCheckBoxProperties*>(o)->CheckAlignment(); },
              .SetOrd =
                  [](TObject* o, Int64 v) {
                    static_cast<TcxCheckBoxProperties*>(o)->SetCheckAlignment(static_cast<TAlignment>(v));
                  }}
        .NoDefault()
        .WithStored(&CheckAlignmentStored),
    QV_PROP_BOOL(TcxCheckBoxProperties, AllowGrayed, false),
    QV_PROP_CLASS(TcxCheckBoxProperties, AssignedValues, TcxCustomEditPropertiesValues),
    QV_PROP_STR(TcxCheckBoxProperties, Caption).WithStored(&CheckBoxNeverStored),
    QV_PROP_INT(TcxCheckBoxProperties, ClearKey, 0),
    WithOwnDefault(QV_PROP_STR(TcxCheckBoxProperties, DisplayChecked).WithStored(&DisplayCheckedStored)),
    WithOwnDefault(QV_PROP_STR(TcxCheckBoxProperties, DisplayUnchecked).WithStored(&DisplayUncheckedStored)),
    WithOwnDefault(QV_PROP_STR(TcxCheckBoxProperties, DisplayGrayed).WithStored(&DisplayGrayedStored)),
    QV_PROP_BOOL(TcxCheckBoxProperties, FullFocusRect, false),
    QV_PROP_CLASS(TcxCheckBoxProperties, Glyph, TBitmap),
    QV_PROP_INT(TcxCheckBoxProperties, GlyphCount, 6),
    QV_PROP_BOOL(TcxCheckBoxProperties, ImmediatePost, false),
    QV_PROP_BOOL(TcxCheckBoxProperties, MultiLine, false),
    QV_PROP_ENUM(TcxCheckBoxProperties, NullStyle, &cxCheckBoxNullValueShowingStyleInfo, nssGrayedChecked),
    QV_PROP_BOOL(TcxCheckBoxProperties, ReadOnly, false),
    QV_PROP_BOOL(TcxCheckBoxProperties, ShowEndEllipsis, false),
    QV_PROP_BOOL(TcxCheckBoxProperties, UseAlignmentWhenInplace, false),
    QV_PROP_VARIANT(TcxCheckBoxProperties, ValueChecked).WithStored(&ValueCheckedStored),
    QV_PROP_VARIANT(TcxCheckBoxProperties, ValueGrayed),
    QV_PROP_VARIANT(TcxCheckBoxProperties, ValueUnchecked).WithStored(&ValueUncheckedStored),
    QV_PROP_EVENT(TcxCheckBoxProperties, OnChange),
    QV_PROP_EVENT(TcxCheckBoxProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxCheckBoxProperties, OnValidate),
};

const TPropInfo CheckBoxProps[] = {
    QV_PROP_CLASS(TcxCheckBox, Action, TBasicAction),
    QV_PROP_SET(TcxCheckBox, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_BOOL(TcxCheckBox, AutoSize, true),
    QV_PROP_STR(TcxCheckBox, Caption),
    QV_PROP_BOOL(TcxCheckBox, Checked, false).WithStored(&CheckBoxNeverStored),
    QV_PROP_CLASS(TcxCheckBox, Constraints, TSizeConstraints),
    QV_PROP_INT(TcxCheckBox, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxCheckBox, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxCheckBox, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxCheckBox, Enabled, true),
    QV_PROP_BOOL(TcxCheckBox, ParentBackground, true),
    QV_PROP_BOOL(TcxCheckBox, ParentColor, true),
    QV_PROP_BOOL(TcxCheckBox, ParentFont, true),
    QV_PROP_BOOL(TcxCheckBox, ParentShowHint, true),
    QV_PROP_CLASS(TcxCheckBox, PopupMenu, TPopupMenu),
    QV_PROP_CLASS_RO(TcxCheckBox, Properties, TcxCheckBoxProperties),
    QV_PROP_BOOL(TcxCheckBox, ShowHint, false),
    QV_PROP_ENUM(TcxCheckBox, State, &cxCheckBoxStateInfo, cbsUnchecked).WithStored(&CheckStateStored),
    QV_PROP_CLASS(TcxCheckBox, Style, TcxEditStyle),
    QV_PROP_CLASS(TcxCheckBox, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxCheckBox, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxCheckBox, StyleHot, TcxEditStyle),
    QV_PROP_INT(TcxCheckBox, TabOrder, -1),
    QV_PROP_BOOL(TcxCheckBox, TabStop, true),
    QV_PROP_BOOL(TcxCheckBox, Transparent, false),
    QV_PROP_BOOL(TcxCheckBox, Visible, true),
    QV_PROP_EVENT(TcxCheckBox, OnClick),
    QV_PROP_EVENT(TcxCheckBox, OnContextPopup),
    QV_PROP_EVENT(TcxCheckBox, OnDragDrop),
    QV_PROP_EVENT(TcxCheckBox, OnDragOver),
    QV_PROP_EVENT(TcxCheckBox, OnEditing),
    QV_PROP_EVENT(TcxCheckBox, OnEndDock),
    QV_PROP_EVENT(TcxCheckBox, OnEndDrag),
    QV_PROP_EVENT(TcxCheckBox, OnEnter),
    QV_PROP_EVENT(TcxCheckBox, OnExit),
    QV_PROP_EVENT(TcxCheckBox, OnKeyDown),
    QV_PROP_EVENT(TcxCheckBox, OnKeyPress),
    QV_PROP_EVENT(TcxCheckBox, OnKeyUp),
    QV_PROP_EVENT(TcxCheckBox, OnMouseDown),
    QV_PROP_EVENT(TcxCheckBox, OnMouseEnter),
    QV_PROP_EVENT(TcxCheckBox, OnMouseLeave),
    QV_PROP_EVENT(TcxCheckBox, OnMouseMove),
    QV_PROP_EVENT(TcxCheckBox, OnMouseUp),
    QV_PROP_EVENT(TcxCheckBox, OnStartDock),
    QV_PROP_EVENT(TcxCheckBox, OnStartDrag),
};

bool CaptionItemTagStored(TObject* O) { return static_cast<TcxCaptionItem*>(O)->Tag() != 0; }

constexpr TPropInfo CaptionItemProps[] = {
    QV_PROP_STR(TcxCaptionItem, Caption),
    QV_PROP_INT(TcxCaptionItem, Tag, 0).WithStored(&CaptionItemTagStored),
};

// A negative D grows the rectangle, which the focus rectangle uses with -1. Nothing is clamped: a
// width of 10 with D = 2 becomes 6, but a width of 3 becomes -1, so callers that need an area test
// for emptiness.
TRect CheckShrink(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// An unchecked cast. It holds because CheckBoxClassRefs makes the editors create
// TcxCustomCheckBoxViewInfo objects; an editor with another view info class must derive it from
// that one.
TcxCustomCheckBoxViewInfo* AsCheckViewInfo(TcxCustomEditViewInfo* A) {
  return static_cast<TcxCustomCheckBoxViewInfo*>(A);
}

}  // namespace cxCheckBoxUnit

using namespace cxCheckBoxUnit;

const TEnumInfo cxCheckBoxStateInfo{u"TcxCheckBoxState", kStateNames, 3};
const TEnumInfo cxCheckBoxNullValueShowingStyleInfo{u"TcxCheckBoxNullValueShowingStyle", kNullStyleNames, 3};

QV_CLASS_IMPL(TcxCustomCheckBoxViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
QV_CLASS_IMPL(TcxCheckBoxStyle, TcxEditStyle)
QV_CLASS_IMPL(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxCheckBoxProperties, TcxCustomCheckBoxProperties, CheckBoxPropertiesProps)
QV_CLASS_IMPL(TcxCustomCheckBox, TcxCustomEdit)
QV_CLASS_IMPL_PUBLISHED(TcxCheckBox, TcxCustomCheckBox, CheckBoxProps)
QV_CLASS_IMPL(TcxCheckBoxActionLink, TWinControlActionLink)
QV_CLASS_IMPL(TcxFilterCheckBoxHelper, TcxFilterComboBoxHelper)
QV_CLASS_IMPL_PUBLISHED(TcxCaptionItem, TCollectionItem, CaptionItemProps)
QV_CLASS_IMPL(TcxCaptionItems, TcxOwnedInterfacedCollection)

// ---- properties ----------------------------------------------------------------------------

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(cxEditConsts::ResolveString(cxSEditCheckBoxChecked)),
      FDisplayGrayed(cxEditConsts::ResolveString(cxSEditCheckBoxGrayed)),
      FDisplayUnchecked(cxEditConsts::ResolveString(cxSEditCheckBoxUnchecked)),
      FValueChecked(true),
      FValueGrayed(Variant::Null()),
      FValueUnchecked(false) {}

// The bitmap belongs to this object and is created on first use by InternalGetGlyph, so it may
// still be null here.
TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() { delete FGlyph; }

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  if (!src) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // Several setters below announce a change of their own. The update bracket gathers them, and the
  // scope guard closes it even if one of the steps throws.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomEditProperties::Assign(Source);
  // These fields are written directly and announce nothing themselves. SetGlyph further down calls
  // Changed without comparing, so a source that differs in just these texts is still announced.
  FAllowGrayed = src->FAllowGrayed;
  FDisplayChecked = src->FDisplayChecked;
  FDisplayGrayed = src->FDisplayGrayed;
  FDisplayUnchecked = src->FDisplayUnchecked;
  SetFullFocusRect(src->FFullFocusRect);
  SetGlyph(src->FGlyph);
  SetGlyphCount(src->FGlyphCount);
  SetMultiLine(src->FMultiLine);
  SetNullStyle(src->FNullStyle);
  SetUseAlignmentWhenInplace(src->FUseAlignmentWhenInplace);
  // The three values go over together, because the single setters refuse a value that one of the
  // other two still holds.
  SetValues(src->FValueChecked, src->FValueGrayed, src->FValueUnchecked);
  SetShowEndEllipsis(src->FShowEndEllipsis);
}

// Goes through SetCaption so that the assigned flag is raised; HandlePropertiesChanged then hands
// the caption on to the control.
void TcxCustomCheckBoxProperties::ReadCaption(TReader* Reader) { SetCaption(Reader->ReadString()); }

void TcxCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Older form data carries the caption here; it is read, never written.
  Filer->DefineProperty(u"Caption", TReaderProc(this, &TcxCustomCheckBoxProperties::ReadCaption), TWriterProc(), false);
}

// Properties that belong to no component count as not loading, so their value setters apply the
// full checks.
bool TcxCustomCheckBoxProperties::IsLoading() {
  TComponent* owner = cxEdit::FindOwningComponent(this);
  return owner && owner->ComponentState().Contains(csLoading);
}

// This test has two uses. The setters call it to keep the three values distinct, while
// IsUnknownValue and IsEditValueValid call it to ask whether an edit value is one of the three at
// all. Loosening the comparison changes both.
bool TcxCustomCheckBoxProperties::CollidesWithValues(const Variant& AValue) const {
  return cxEdit::AreSameTypeValuesStrictlyEqual(AValue, FValueChecked) ||
         cxEdit::AreSameTypeValuesStrictlyEqual(AValue, FValueGrayed) ||
         cxEdit::AreSameTypeValuesStrictlyEqual(AValue, FValueUnchecked);
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  // Outside loading, Null and any value already in use, this property's own included, are ignored
  // without an error. While loading everything is accepted, since the values arrive one by one:
  // for checked = false and unchecked = true, the first arrives while unchecked is still false.
  if (!IsLoading() && (VarIsNull(Value) || CollidesWithValues(Value))) return;
  FValueChecked = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (!IsLoading() && (VarIsNull(Value) || CollidesWithValues(Value))) return;
  FValueUnchecked = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  // Null is let through here, unlike in the other two setters, because it is the grayed value a
  // new object starts with.
  if (!IsLoading() && CollidesWithValues(Value)) return;
  FValueGrayed = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetValues(const Variant& AValueChecked, const Variant& AValueGrayed,
                                            const Variant& AValueUnchecked) {
  using cxEdit::AreSameTypeValuesStrictlyEqual;
  // All or nothing: if the new set has a Null for checked or unchecked, or two equal values, the
  // old set stays whole. The new values are compared with each other and not with the old ones, so
  // true/false can be swapped in one call, which SetValueChecked(false) would refuse while
  // unchecked is still false. Loading makes no exception here.
  if (VarIsNull(AValueChecked) || VarIsNull(AValueUnchecked) ||
      AreSameTypeValuesStrictlyEqual(AValueChecked, AValueGrayed) ||
      AreSameTypeValuesStrictlyEqual(AValueChecked, AValueUnchecked) ||
      AreSameTypeValuesStrictlyEqual(AValueGrayed, AValueUnchecked))
    return;
  FValueChecked = AValueChecked;
  FValueGrayed = AValueGrayed;
  FValueUnchecked = AValueUnchecked;
  Changed();
}

void TcxCustomCheckBoxProperties::SetCaption(const String& Value) {
  // Raised before the comparison, so assigning the same caption again still counts as an
  // assignment. No change is announced in that case; the flag waits until the next
  // HandlePropertiesChanged picks it up.
  FIsCaptionAssigned = true;
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  // The early return matters because a change is not cheap: HandlePropertiesChanged works out the
  // state again and invalidates the whole control. The setters after this one follow the same
  // pattern.
  if (FFullFocusRect == Value) return;
  FFullFocusRect = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) {
  if (FNullStyle == Value) return;
  FNullStyle = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetShowEndEllipsis(bool Value) {
  if (FShowEndEllipsis == Value) return;
  FShowEndEllipsis = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetUseAlignmentWhenInplace(bool Value) {
  if (FUseAlignmentWhenInplace == Value) return;
  FUseAlignmentWhenInplace = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  // The count says how the bitmap is divided, so without a bitmap there is nothing to redraw.
  if (FGlyph) Changed();
}

// Creates the bitmap on demand and hooks its OnChange, so drawing into the returned bitmap is
// announced like any other property change. Code that only wants to know whether there is a glyph
// should ask GlyphAllocated first, as Calculate does, or it ends up creating an empty one.
TBitmap* TcxCustomCheckBoxProperties::InternalGetGlyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap;
    FGlyph->OnChange = TNotifyEvent(this, &TcxCustomCheckBoxProperties::GlyphChanged);
  }
  return FGlyph;
}

void TcxCustomCheckBoxProperties::GlyphChanged(TObject*) { Changed(); }

void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (Value) {
    // The picture is copied into the bitmap owned here; the caller keeps its own object and may
    // free it afterwards.
    InternalGetGlyph()->Assign(Value);
  } else {
    delete FGlyph;
    FGlyph = nullptr;
  }
  // Needed for the removal branch above all: a deleted bitmap can no longer report through
  // OnChange.
  Changed();
}

TcxCheckBoxState TcxCustomCheckBoxProperties::GetStateByValue(const Variant& AEditValue) {
  Variant display;
  // Uses the same mapping as the display value, so painting, texts, comparison and filtering agree
  // on the state of a value.
  PrepareDisplayValue(AEditValue, display, false);
  return static_cast<TcxCheckBoxState>(display.AsInteger());
}

bool TcxCustomCheckBoxProperties::IsUnknownValue(const Variant& AEditValue) { return !CollidesWithValues(AEditValue); }

void TcxCustomCheckBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  // ValueGrayed is never compared: whatever is neither the checked nor the unchecked value shows
  // as grayed. With the default values, true gives checked, false gives unchecked, and Null or a
  // foreign value gives grayed.
  if (cxVariants::AreValuesStrictlyEqual(AEditValue, FValueChecked))
    DisplayValue = Variant(Integer(cbsChecked));
  else if (cxVariants::AreValuesStrictlyEqual(AEditValue, FValueUnchecked))
    DisplayValue = Variant(Integer(cbsUnchecked));
  else
    DisplayValue = Variant(Integer(cbsGrayed));
}

bool TcxCustomCheckBoxProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Equal here means looking the same. Two different unknown values compare as equal, since both
  // show as grayed.
  return GetStateByValue(AEditValue1) == GetStateByValue(AEditValue2);
}

String TcxCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  // The states not listed fall to the grayed text, so an unknown value gets a text too and not an
  // empty string.
  switch (GetStateByValue(AEditValue)) {
    case cbsUnchecked: return FDisplayUnchecked;
    case cbsChecked: return FDisplayChecked;
    default: return FDisplayGrayed;
  }
}

bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& EditValue, bool AEditFocused) {
  // The base check takes the value by reference and runs first, so membership is tested on
  // whatever it leaves there. A value that merely shows as grayed because it is unknown fails
  // here.
  return TcxCustomEditProperties::IsEditValueValid(EditValue, AEditFocused) && CollidesWithValues(EditValue);
}

TcxEditSupportedOperations TcxCustomCheckBoxProperties::GetSupportedOperations() {
  return {esoAlwaysHotTrack, esoEditing, esoFiltering, esoHotTrack, esoShowingCaption, esoSorting, esoTransparency};
}

TcxEditSpecialFeatures TcxCustomCheckBoxProperties::GetSpecialFeatures() {
  return TcxCustomEditProperties::GetSpecialFeatures() + esfNoContentPart;
}

TcxEditClassRef TcxCustomCheckBoxProperties::GetContainerClass() {
  return {TcxCheckBox::StaticClass(), &TcxCheckBox::New};
}

// ---- view data ------------------------------------------------------------------------------

TcxCustomCheckBoxProperties* TcxCustomCheckBoxViewData::Properties() const {
  return static_cast<TcxCustomCheckBoxProperties*>(TcxCustomEditViewData::Properties());
}

Cardinal TcxCustomCheckBoxViewData::CalculateTextFlags(bool ADrawing) {
  namespace g = cxGraphics;
  // Relies on FAlignment, which Calculate sets just before asking for the flags. A right-justified
  // box still gets left-aligned text, since alignment places the box and only centring affects the
  // text.
  Cardinal flags = (FAlignment == taCenter ? g::tfAlignHCenter : g::tfAlignLeft) | g::tfShowPrefix;
  // Vertical centring is for drawing only; the measuring flags leave it out because they are used
  // to find out the height.
  if (ADrawing) flags |= g::tfAlignVCenter;
  // Wrapping and the end ellipsis exclude each other: with MultiLine set, ShowEndEllipsis has no
  // effect.
  if (Properties()->MultiLine()) {
    flags |= g::tfWordBreak | g::tfDontClip;
  } else {
    flags |= g::tfSingleLine;
    if (Properties()->ShowEndEllipsis()) flags |= g::tfShowEndEllipsis;
  }
  return flags;
}

Cardinal TcxCustomCheckBoxViewData::GetDrawTextFlags() { return CalculateTextFlags(true); }
Cardinal TcxCustomCheckBoxViewData::GetMeasureTextFlags() { return CalculateTextFlags(false); }

// Starts from a centred box and moves it sideways only if there is room. With a client area of 100
// by 20 and a box of 13 by 13, the centred box starts at 43, 3. Left-justified and stand-alone it
// spans 2 to 15, right-justified 85 to 98. CheckBoxSize and Alignment must already be set.
TRect TcxCustomCheckBoxViewData::CalculateCheckBoxRect(TcxCustomCheckBoxViewInfo* AViewInfo) {
  const TRect& c = AViewInfo->ClientRect;
  const Integer w = std::min(AViewInfo->CheckBoxSize.cx, c.Width());
  const Integer h = std::min(AViewInfo->CheckBoxSize.cy, c.Height());
  TRect r;
  r.Left = (c.Left + c.Right - w) / 2;
  r.Top = (c.Top + c.Bottom - h) / 2;
  r.Right = r.Left + w;
  r.Bottom = r.Top + h;
  // A box as wide as the client area or wider has been cut to it above and stays there, so the
  // alignment no longer matters.
  if (AViewInfo->CheckBoxSize.cx < c.Width()) {
    // The margin from the edge is 2 pixels stand-alone, 1 in place, and 0 in place when the
    // caption is shown as well.
    const Integer margin = !IsInplace() ? 2 : (Properties()->ShowsCaptionInplace() ? 0 : 1);
    if (AViewInfo->Alignment == taLeftJustify) {
      r.Left = c.Left + margin;
      r.Right = r.Left + w;
    } else if (AViewInfo->Alignment == taRightJustify) {
      r.Right = c.Right - margin;
      r.Left = r.Right - w;
    }
  }
  return r;
}

// Takes what the box leaves, with a gap of 3 pixels. For a client area of 100 by 20 and a left box
// ending at 15, the shrunk area 2..98 becomes 18..98. CheckBoxRect has to be computed first, and
// IsTextColorAssigned too, because IsCaptionEnabledLook reads it.
TRect TcxCustomCheckBoxViewData::CalculateTextRect(TcxCustomCheckBoxViewInfo* AViewInfo) {
  TRect r = CheckShrink(AViewInfo->ClientRect, IsInplace() ? 1 : 2);
  if (AViewInfo->CheckBoxRect.Width() >= AViewInfo->ClientRect.Width()) {
    // The box takes the full width, so the caption area is collapsed to zero width.
    r.Right = r.Left;
  } else if (AViewInfo->Alignment == taLeftJustify) {
    r.Left = AViewInfo->CheckBoxRect.Right + 3;
  } else if (AViewInfo->Alignment == taRightJustify) {
    r.Right = AViewInfo->CheckBoxRect.Left - 3;
  }
  // The disabled look without a skin gets one more pixel to the right and below.
  // CalculateContentSize allows for a similar pixel when it works out the wrapping width.
  if (!AViewInfo->IsCaptionEnabledLook() && !Style()->LookAndFeel()->SkinPainter()) {
    ++r.Right;
    ++r.Bottom;
  }
  return r;
}

namespace cxCheckBoxUnit {

// The focus rectangle of the caption, or of the whole box when centred.
void CalculateCheckFocusRect(TcxCustomCheckBoxViewData* AViewData, TcxCustomCheckBoxViewInfo* AViewInfo) {
  // Set ahead of the early returns, because PaintContent needs the background colour whether or
  // not the editor has the focus.
  AViewInfo->BackgroundColor(AViewData->Style()->Color());
  // Cleared first, so that each early return below leaves an empty rectangle, which PaintContent
  // takes as no focus to draw.
  AViewInfo->FocusRect = TRect{};
  const bool standAloneLike = !AViewData->IsInplace() || AViewData->Properties()->ShowsCaptionInplace();
  if (!AViewInfo->Focused) return;
  const bool centred = AViewInfo->Alignment == taCenter;
  // Two cases get a rectangle: a box beside its caption, stand-alone or in place with the caption
  // shown, and a centred box in place if the paint options ask for it. A centred stand-alone box
  // gets none.
  if (!((standAloneLike && !centred) ||
        (AViewData->IsInplace() && centred && AViewInfo->PaintOptions.Contains(epoShowFocusRectWhenInplace))))
    return;
  TRect r;
  if (centred) {
    r = CheckShrink(AViewInfo->ClientRect, 1);
  } else {
    // Beside a box the focus surrounds the caption, so without a caption there is nothing to
    // surround.
    if (AViewInfo->Text.empty()) return;
    r = AViewInfo->TextRect;
    // FullFocusRect keeps the whole caption area; otherwise the rectangle is narrowed to the
    // measured text.
    if (!AViewData->Properties()->FullFocusRect()) {
      TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
      canvas->SetFont(AViewInfo->Font);
      TRect text = r;
      canvas->TextExtent(AViewInfo->Text, text, AViewInfo->DrawTextFlags);
      // The measured rectangle keeps the text's place inside the caption area.
      const Integer h = text.Height();
      // For a caption area from 2 to 18 and a text height of 13, the text runs from (2 + 18 - 13)
      // / 2 = 3 to 16. Growing it by one pixel and adding one more below gives 2 to 18.
      text.Top = (r.Top + r.Bottom - h) / 2;
      text.Bottom = text.Top + h;
      r = text;
    }
    r = CheckShrink(r, -1);
    ++r.Bottom;
  }
  if (cxGeometry::IsRectEmpty(r)) return;
  if (centred) {
    r.Top = std::max(r.Top, AViewInfo->ClientRect.Top);
    r.Bottom = std::min(r.Bottom, AViewInfo->ClientRect.Bottom);
  } else {
    // In place the vertical limits are two pixels tighter on both sides. For a caption area from 1
    // to 19 the rectangle may reach from 0 to 20 stand-alone, but only from 2 to 18 in place. The
    // right side also stays one pixel inside the border.
    const Integer i = AViewData->IsInplace() ? 1 : 0;
    const TRect& t = AViewInfo->TextRect;
    r.Left = std::max(r.Left, t.Left - 1);
    r.Top = std::max(r.Top, t.Top - 1 + 2 * i);
    r.Right = std::min({r.Right, t.Right + 1, AViewInfo->BorderRect.Right - 1});
    r.Bottom = std::min(r.Bottom, t.Bottom + 1 - 2 * i);
  }
  AViewInfo->FocusRect = r;
}

// The hot border is one step stronger than the plain one: none becomes flat, single becomes thick,
// flat becomes 3D. Thick and 3D are already at the top of their line and stay as they are.
TcxEditBorderStyle CheckBorderStyleForHotState(TcxEditBorderStyle AStyle, TcxContainerHotState AHot) {
  if (AHot != chsSelected) return AStyle;
  switch (AStyle) {
    case ebsNone: return ebsFlat;
    case ebsSingle:
    case ebsThick: return ebsThick;
    case ebsFlat:
    case ebs3D: return ebs3D;
    default: return AStyle;
  }
}

}  // namespace cxCheckBoxUnit

// The order of the steps matters. Alignment feeds the text flags, border style and glyph feed the
// border offset, the size feeds the box rectangle, that feeds the caption rectangle, and the focus
// rectangle comes last because it reads the caption, its rectangle and the flags. Moving a step up
// makes it work with values from the previous calculation.
void TcxCustomCheckBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                          TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                          const TPoint& P) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* vi = AsCheckViewInfo(AViewInfo);
  TcxCustomCheckBoxProperties* properties = Properties();
  vi->IsEditClass = true;
  vi->DrawSelectionBar = false;
  vi->HasPopupWindow = false;
  // There may be no check box behind this view data, or another kind of edit. The caption already
  // in the view info is then left alone.
  auto* edit = dynamic_cast<TcxCustomCheckBox*>(Edit());
  if (edit) vi->Text = edit->Caption();
  vi->Alignment = properties->CheckAlignment();
  // In place, a box with neither a visible caption nor a requested alignment sits in the middle.
  // Centred also means without a caption for PaintContent and CalculateContentSize.
  if (IsInplace() && !properties->ShowsCaptionInplace() && !properties->UseAlignmentWhenInplace() && vi->Text.empty())
    vi->Alignment = taCenter;
  FAlignment = vi->Alignment;
  vi->DrawTextFlags = GetDrawTextFlags();
  vi->CheckBoxBorderStyle =
      CheckBorderStyleForHotState(static_cast<TcxEditBorderStyle>(Style()->BorderStyle()), vi->HotState);
  // GlyphAllocated is asked first so that merely painting does not create an empty bitmap through
  // the lazy getter.
  vi->CheckBoxGlyph = properties->GlyphAllocated() ? properties->Glyph() : nullptr;
  vi->CheckBoxGlyphCount = properties->GlyphCount();
  vi->NullValueShowingStyle = properties->NullStyle();
  vi->HasGlyph = cxCheckBox::HasUsableGlyph(vi->CheckBoxGlyph, vi->CheckBoxGlyphCount);
  TcxCustomLookAndFeelPainter* skin = Style()->LookAndFeel()->SkinPainter();
  vi->CheckBorderOffset =
      cxCheckBox::CalculateCheckBorderOffset(vi->CheckBoxBorderStyle, NativeStyle, vi->HasGlyph, skin);
  vi->IsTextColorAssigned =
      Style()->IsValueAssigned(csvTextColor) || (skin && skin->DefaultEditorTextColor(true) != clDefault);
  vi->CheckBoxSize =
      cxCheckBox::CalculateCheckSize(ACanvas, NativeStyle, vi->CheckBoxGlyph, vi->CheckBoxGlyphCount, vi->Painter);
  FCheckBoxSize = vi->CheckBoxSize;
  vi->CheckBoxRect = CalculateCheckBoxRect(vi);
  vi->TextRect = CalculateTextRect(vi);
  // The checks go by rank: disabled beats everything, then a press held by the space key, which
  // does not depend on the mouse, then design time, and only then the mouse position.
  if (!Enabled) {
    vi->CheckBoxState = ecsDisabled;
  } else if (edit && edit->IsCheckPressed()) {
    vi->CheckBoxState = ecsPressed;
  } else if (IsDesigning) {
    vi->CheckBoxState = ecsNormal;
  } else if (cxGeometry::IsPointInRect(vi->BorderRect, P.X, P.Y)) {
    // Without a button down the box is hot. It is pressed if this is the left button's own event,
    // or if it was pressed already and the button is still held. Moving in with a button held down
    // elsewhere therefore leaves it normal, and no click can come of it.
    if (!AShift.Contains(ssLeft) && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle))
      vi->CheckBoxState = ecsHot;
    else if (AShift.Contains(ssLeft) && (AButton == cxmbLeft || vi->CheckBoxState == ecsPressed))
      vi->CheckBoxState = ecsPressed;
    else
      vi->CheckBoxState = ecsNormal;
  } else {
    vi->CheckBoxState = ecsNormal;
  }
  FText = vi->Text;
  CalculateCheckFocusRect(this, vi);
  if (IsInplace() && vi->CheckBoxBorderStyle == ebsSingle)
    vi->BorderColor =
        vi->CheckBoxState == ecsHot || (IsDesigning && vi->CheckBoxState != ecsDisabled) ? clHighlight : clBtnShadow;
}

void TcxCustomCheckBoxViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = AsCheckViewInfo(AViewInfo);
  // A preview shows the box checked whatever the value is.
  vi->State = PreviewMode ? cbsChecked : Properties()->GetStateByValue(AEditValue);
  // The focus rectangle depends on the caption, so after dropping the text the one from Calculate
  // would be stale; the call below works it out again.
  if (IsInplace() && !Properties()->ShowsCaptionInplace()) vi->Text.clear();
  CalculateCheckFocusRect(this, vi);
}

TSize TcxCustomCheckBoxViewData::GetEditConstantPartSize(TcxCanvas* ACanvas,
                                                         const TcxEditSizeProperties& AEditSizeProperties,
                                                         TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo) {
  // Passes the requested width to CalculateContentSize, which has no parameter for it, and holds
  // it for the length of this call only.
  TValueScope<Integer> request(FRequestWidth, AEditSizeProperties.Width);
  return TcxCustomEditViewData::GetEditConstantPartSize(ACanvas, AEditSizeProperties, MinContentSize, AViewInfo);
}

void TcxCustomCheckBoxViewData::CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                     TSize& AResult, TSize& MinContentSize) {
  TcxCustomEditViewData::CalculateContentSize(ACanvas, AViewInfo, AResult, MinContentSize);
  auto* vi = AsCheckViewInfo(AViewInfo);
  const Integer b = IsInplace() ? 1 : 2;
  TSize text{0, 0};
  // Only a stand-alone box beside a non-empty caption takes its width from the text. In place or
  // centred, the box and its margins are the content.
  const bool measured = vi->Alignment != taCenter && !IsInplace() && !vi->Text.empty();
  if (measured) {
    // The accelerator mark is not drawn as a character, so it must not add to the measured width.
    const String caption = cxControls::RemoveAccelChars(vi->Text, false);
    // The caption wraps at the width being asked for, which during a resize
    // is not yet the control's own.
    Integer width = MaxInt / 2;
    if (FRequestWidth >= 0) {
      // Takes off everything that is not caption. For a request of 121, with 4 pixels already in
      // the result, margins of 2 and a box of 13, this leaves 121 - (4 + 2 + 13 + 3 + 2) = 97. The
      // sum after measuring adds the same parts, so a caption 97 wide gives 121 again; the two
      // have to change together.
      width = FRequestWidth - (AResult.cx + b + vi->CheckBoxSize.cx + 3 + b);
      if (!Enabled && !NativeStyle) --width;
    }
    TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
    canvas->SetFont(Style()->GetVisibleFont());
    // A request narrower than the box and its margins gives a negative width; at least one pixel
    // keeps the measuring rectangle valid.
    TRect r{0, 0, std::max(width, 1), 1};
    cxGraphics::DrawTextColored(canvas->FontDC(), caption, r, TRANSPARENT, clDefault, -1,
                                cxGraphics::TextFlagsToDrawTextFlags(GetMeasureTextFlags()) | DT_CALCRECT);
    text = TSize{r.Width(), r.Height()};
    AResult.cx += b + vi->CheckBoxSize.cx + 3 + text.cx + b;
  } else {
    AResult.cx += b + vi->CheckBoxSize.cx + b;
  }
  // The taller of caption and box decides. With margins of 2, a caption 13 high and a box 15 high
  // add 2 + 15 + 2 = 19.
  AResult.cy += b + std::max(text.cy, vi->CheckBoxSize.cy) + b;
}

// ---- view info ---------------------------------------------------------------------------------

void TcxCustomCheckBoxViewInfo::Assign(TObject* Source) {
  // These two states are what GetUpdateRegion and Repaint compare between the old and the new view
  // info, so a copy without them would miss a change of the box.
  if (auto* src = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
    CheckBoxState = src->CheckBoxState;
    State = src->State;
  }
  TcxCustomTextEditViewInfo::Assign(Source);
}

void TcxCustomCheckBoxViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Offset(DX, DY);
  // The base class does not know these two rectangles. Left behind, they would paint the box and
  // the focus at the old place.
  CheckBoxRect = cxGeometry::OffsetRectBy(CheckBoxRect, DX, DY);
  FocusRect = cxGeometry::OffsetRectBy(FocusRect, DX, DY);
}

TcxRegion* TcxCustomCheckBoxViewInfo::GetUpdateRegion(TcxContainerViewInfo* AViewInfo) {
  TcxRegion* result = TcxCustomTextEditViewInfo::GetUpdateRegion(AViewInfo);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  // The box is added to the region only if its look changed, so a mouse move that alters nothing
  // does not redraw it.
  if (old && (old->CheckBoxState != CheckBoxState || old->State != State))
    cxEdit::AddRegion(result, new TcxRegion(CheckBoxRect));
  return result;
}

bool TcxCustomCheckBoxViewInfo::Repaint(TWinControl* AControl, const TRect& AInnerEditRect,
                                        TcxContainerViewInfo* AOldViewInfo) {
  if (!AControl->HandleAllocated()) return false;
  bool result = TcxCustomTextEditViewInfo::Repaint(AControl, AInnerEditRect, AOldViewInfo);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOldViewInfo);
  // Without an earlier view info to compare with, the box counts as changed.
  if (!old || old->CheckBoxState != CheckBoxState || old->State != State) {
    // The rectangle is moved by the view's own position to get control coordinates. The FALSE
    // below leaves the background unerased, which avoids flicker, as PaintContent draws the
    // background itself.
    RECT r = cxGeometry::OffsetRectBy(CheckBoxRect, Left, Top);
    InvalidateRect(AControl->Handle(), &r, FALSE);
    result = true;
  }
  return result;
}

void TcxCustomCheckBoxViewInfo::SavePressedState() {
  TcxCustomTextEditViewInfo::SavePressedState();
  // Remembers the look before the next mouse step. ProcessPendingEvents compares the two to
  // recognise a completed click.
  CheckBoxLastState = CheckBoxState;
}

bool TcxCustomCheckBoxViewInfo::IsCaptionEnabledLook() {
  // Any one of these is enough for the normal look, so a disabled caption with a text colour of
  // its own, or in native style, is not drawn in the disabled way.
  return IsContainerInnerControl || Enabled || IsTextColorAssigned || NativeStyle;
}

void TcxCustomCheckBoxViewInfo::DrawText(TcxCanvas* ACanvas) {
  ACanvas->Font()->Assign(Font);
  ACanvas->Font()->SetColor(TextColor);
  const TBrushStyle oldStyle = ACanvas->Brush()->Style();
  // A clear brush keeps the text from painting a filled block over the background. The old style
  // is put back afterwards, because the canvas is shared with the painting that follows.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(Text, TextRect, DrawTextFlags, IsCaptionEnabledLook());
  ACanvas->Brush()->SetStyle(oldStyle);
}

void TcxCustomCheckBoxViewInfo::PaintContent(TcxCanvas* ACanvas) {
  const bool transparent = IsBackgroundTransparent();
  // The inner area of the box without its border, passed on so that the background drawing can
  // treat it separately.
  const TRect inner = CheckShrink(CheckBoxRect, CheckBorderOffset);
  // Skins and glyphs count as see-through at once; the theme is asked only for a native box
  // without either.
  bool seeThroughBox = UseSkins || HasGlyph;
  if (!seeThroughBox && NativeStyle)
    if (HTHEME theme = zqThemeManager::GetThemeHandle(totButton))
      seeThroughBox = zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(
          theme, 3, cxCheckBox::GetThemeCheckState(State, CheckBoxState));
  // A box that does not paint its own background shows what lies behind it.
  DrawEditBackground(ACanvas, Bounds, transparent && seeThroughBox, inner);
  cxCheckBox::DrawCheckBox(ACanvas, CheckBoxRect, State, CheckBoxState, CheckBoxGlyph, CheckBoxGlyphCount,
                           CheckBoxBorderStyle, NativeStyle, BorderColor, BackgroundColor(), !transparent, IsDesigning,
                           Focused, true, UseSkins ? Painter : nullptr, NullValueShowingStyle);
  // The order is background, box, caption, focus rectangle, each over the one before. A centred
  // box has no room for a caption, so none is drawn.
  if (Alignment != taCenter) DrawText(ACanvas);
  if (!cxGeometry::IsRectEmpty(FocusRect)) {
    ACanvas->Font()->SetColor(clBtnText);
    ACanvas->SetBrushColor(BackgroundColor());
    ACanvas->DrawFocusRect(FocusRect);
  }
}

// ---- the editor ----------------------------------------------------------------------------------

TcxCustomEdit::TEditClassRefs TcxCustomCheckBox::CheckBoxClassRefs(TClass APropertiesClass) {
  // The constructors differ only in the properties class they pass; style and view info are the
  // same for all check boxes built this way.
  TEditClassRefs refs;
  refs.PropertiesClass = APropertiesClass;
  refs.StyleClass = &TcxCheckBoxStyle::New;
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomCheckBoxViewInfo; };
  return refs;
}

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCheckBox(AOwner, AIsInplace, CheckBoxClassRefs(TcxCustomCheckBoxProperties::StaticClass())) {}

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomEdit(AOwner, AIsInplace, AClassRefs) {
  // Without this style a quick second press arrives as an ordinary click, so clicking fast toggles
  // the box every time.
  SetControlStyle(ControlStyle() - csDoubleClicks);
  InitParentColor();
  SetWidth(121);
  Variant value;
  // The starting value is worked out from the properties and put straight into the field, so
  // building the control raises no Click and no change events.
  PrepareEditValue(Variant(Integer(cbsUnchecked)), value, false);
  FEditValue = value;
}

// The state is not stored. It follows from the edit value and the properties, so changing
// ValueChecked can change it with the edit value untouched. ViewInfo()->State is a copy for
// painting and has to be brought up to date by hand.
TcxCheckBoxState TcxCustomCheckBox::State() { return ActiveProperties()->GetStateByValue(EditValue()); }

void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  // While the form loads, the values behind the states may not have been read yet. The state is
  // parked here and applied by Loaded.
  if (ComponentState().Contains(csLoading)) {
    FLoadingState = Value;
    FIsLoadingStateAssigned = true;
    return;
  }
  if (Value == State()) return;
  Variant value;
  PrepareEditValue(Variant(Integer(Value)), value, InternalFocused());
  SetInternalEditValue(value);
}

void TcxCustomCheckBox::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  TcxCustomCheckBoxProperties* properties = ActiveProperties();
  // Null and Empty are turned into -1 first, as they have no integer to read. They and any number
  // outside 0 to 2 give an Empty value.
  switch (VarIsNull(ADisplayValue) || VarIsEmpty(ADisplayValue) ? -1 : ADisplayValue.AsInteger()) {
    case 0: EditValue = properties->ValueUnchecked(); break;
    case 1: EditValue = properties->ValueChecked(); break;
    case 2: EditValue = properties->ValueGrayed(); break;
    default: EditValue = Variant(); break;
  }
}

void TcxCustomCheckBox::SetCheckedLocked(bool Value) {
  // For changes that come from the action and not from the user: StoreEditValue would otherwise
  // raise Click and the change events for them. The guard releases both locks in reverse order,
  // even if an exception passes through.
  LockClick(true);
  LockChangeEvents(true, false);
  auto unlock = ScopeExit([&] {
    LockChangeEvents(false, false);
    LockClick(false);
  });
  SetChecked(Value);
}

void TcxCustomCheckBox::Toggle() {
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  {
    // The flag covers the change of state only and is down again before the value is posted.
    SetKeyboardAction(true);
    auto reset = ScopeExit([&] { SetKeyboardAction(false); });
    switch (State()) {
      // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it the grayed
      // step is skipped, but a box that is already grayed, for instance through a Null value,
      // still leaves that state for checked.
      case cbsUnchecked: SetState(ActiveProperties()->AllowGrayed() ? cbsGrayed : cbsChecked); break;
      case cbsChecked: SetState(cbsUnchecked); break;
      case cbsGrayed: SetState(cbsChecked); break;
    }
  }
  // The tests run from left to right: validation happens only if an immediate post is wanted and
  // possible, and a value that fails it is not posted. The change events stay locked until after
  // this line.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) PostValueToBinding(false);
}

void TcxCustomCheckBox::StoreEditValue(const Variant& Value) {
  // The states before and after are compared, not the values. Going from one unknown value to
  // another stays grayed and raises no Click.
  const TcxCheckBoxState before = State();
  TcxCustomEdit::StoreEditValue(Value);
  const TcxCheckBoxState after = State();
  if (after != before) {
    // The painted state is set before Click, so a handler that repaints the control already sees
    // the new box.
    ViewInfo()->State = after;
    InvalidateCheckBox();
    Click();
    ProcessChange();
  }
  ShortRefreshContainer(false);
}

void TcxCustomCheckBox::HandlePropertiesChanged(TObject* Sender) {
  TcxCustomCheckBoxProperties* properties = ActiveProperties();
  if (properties->IsCaptionAssigned()) {
    // Cleared before the caption is handed over, so each assignment reaches the control once and
    // later property changes do not overwrite a caption set on the control since.
    properties->ClearCaptionAssigned();
    SetCaption(properties->Caption());
  }
  const TcxCheckBoxState state = State();
  // New check values can change the state of an unchanged edit value: if the value is true and
  // ValueChecked changes from true to "Y", the box turns grayed.
  if (ViewInfo()->State != state) {
    ViewInfo()->State = state;
    InvalidateCheckBox();
    if (!ChangeEventsCatcher()->IsLocked()) {
      Click();
      ProcessChange();
    }
  }
  TcxCustomEdit::HandlePropertiesChanged(Sender);
  // Alignment, glyph and caption options move the box and the caption.
  Invalidate();
}

void TcxCustomCheckBox::InvalidateCheckBox() {
  // Asking for Handle would create the window; without one there is nothing to redraw.
  if (!HandleAllocated()) return;
  RECT r = ViewInfo()->CheckBoxRect;
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TcxCustomCheckBox::Loaded() {
  // True only while this method runs. ActionChange reads it to tell a late part of loading from a
  // later change of the action.
  FIsLoaded = true;
  LockChangeEvents(true, false);
  LockClick(true);
  auto unlock = ScopeExit([&] {
    LockClick(false);
    LockChangeEvents(false, false);
    FIsLoaded = false;
  });
  // Must run before the state is set: the base call ends csLoading, and while that flag is up
  // SetState would only park the value again.
  TcxCustomEdit::Loaded();
  // Even without a stored state the value may need setting. The constructor used false for
  // unchecked; if the form data made ValueUnchecked "N", false is now unknown and shows as grayed
  // until it is replaced by "N". A bound editor is skipped, since its value comes from the
  // binding.
  if (FIsLoadingStateAssigned)
    SetState(FLoadingState);
  else if (!IsBindingDataStorage())
    SetState(cbsUnchecked);
}

void TcxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // A state read from the form data wins over the action.
  if ((ComponentState().Contains(csLoading) || FIsLoaded) && FIsLoadingStateAssigned) return;
  // With CheckDefaults an already checked box keeps its state; otherwise the action decides. The
  // locked setter keeps this from looking like a user's click.
  if (!CheckDefaults || !Checked()) SetCheckedLocked(action->Checked());
}

TBasicActionLink* TcxCustomCheckBox::CreateActionLink() { return new TcxCheckBoxActionLink(this); }

bool TcxCustomCheckBox::IsTransparentBorderUsed() {
  if (!IsInplace() || ActiveProperties()->ShowsCaptionInplace()) return true;
  return TcxCustomEdit::IsTransparentBorderUsed();
}

TcxEditStateColorKind TcxCustomCheckBox::GetEditStateColorKind() { return Enabled() ? esckNormal : esckDisabled; }

TcxContainerStyleValues TcxCustomCheckBox::GetUnusedStyleValues() {
  return TcxCustomEdit::GetUnusedStyleValues() | cxContainerStyleValueMask(csvEdges);
}

TRect TcxCustomCheckBox::GetShadowBounds() {
  // A stand-alone native box with a transparent border pulls its shadow in by 2 pixels: 121 by 21
  // gives 2, 2 to 119, 19.
  if (!IsInplace() && IsNativeStyle() && Style()->TransparentBorder())
    return CheckShrink(TRect{0, 0, Width(), Height()}, 2);
  return TcxCustomEdit::GetShadowBounds();
}

TcxEditSizeProperties TcxCustomCheckBox::GetEditSizeProperties() {
  TcxEditSizeProperties result;
  result.MaxLineCount = ActiveProperties()->MultiLine() ? 0 : 1;
  result.Width = ViewInfo()->TextRect.Width();
  return result;
}

bool TcxCustomCheckBox::UsesNativeBackground() {
  return IsNativeStyle() && ParentBackground() && !IsInplace() && !FTransparent;
}

void TcxCustomCheckBox::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomEdit::EditKeyDown(Key, Shift);
  // Space only presses the box; the toggle waits for the key to come up, as with the mouse. If the
  // base call or a handler has cleared the key, nothing happens.
  if (Key == VK_SPACE && (ViewInfo()->CheckBoxState == ecsNormal || ViewInfo()->CheckBoxState == ecsHot)) {
    // Set before the refresh, because Calculate would otherwise derive the state from the mouse
    // position and undo the press.
    FIsCheckPressed = true;
    ViewInfo()->CheckBoxState = ecsPressed;
    ShortRefreshContainer(false);
    Key = 0;
  }
}

void TcxCustomCheckBox::EditKeyUp(WORD& Key, TShiftState Shift) {
  TcxCustomEdit::EditKeyUp(Key, Shift);
  // Needs the box to be still pressed, so a space that went down in another control does not
  // toggle this one when released.
  if (Key == VK_SPACE && ViewInfo()->CheckBoxState == ecsPressed) {
    FIsCheckPressed = false;
    ViewInfo()->CheckBoxState = ecsNormal;
    InvalidateCheckBox();
    Toggle();
  }
}

void TcxCustomCheckBox::EditKeyPress(Char& Key) {
  TcxCustomEdit::EditKeyPress(Key);
  // Serves a space character that reaches an in-place editor without a key-down having pressed the
  // box. After EditKeyDown the box is pressed and this test fails, so one keystroke does not
  // toggle twice.
  if (Key == u' ' && IsInplace() && (ViewInfo()->CheckBoxState == ecsNormal || ViewInfo()->CheckBoxState == ecsHot)) {
    Toggle();
    Key = 0;
  }
}

void TcxCustomCheckBox::ProcessPendingEvents() {
  TcxCustomCheckBoxViewInfo* vi = ViewInfo();
  // A click is complete when the box goes from pressed to hot, that is, when the button is
  // released over it. Released outside, the box becomes normal and nothing toggles.
  if (vi->CheckBoxLastState == ecsPressed && vi->CheckBoxState == ecsHot) Toggle();
}

void TcxCustomCheckBox::DoExit() {
  // If the focus leaves while space is held, the key-up goes elsewhere; without this Calculate
  // would keep the box pressed.
  FIsCheckPressed = false;
  TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::TextChanged() {
  TcxCustomEdit::TextChanged();
  // The view info holds a copy of the caption, and the box and focus rectangles are laid out with
  // it, so a new text needs a new calculation.
  ShortRefreshContainer(false);
}

void TcxCustomCheckBox::WndProc(TMessage& Message) {
  // Clearing the flag before the base class sees the button-up keeps it from raising its own
  // Click. Here Click comes from StoreEditValue, when the state has really changed.
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - csClicked);
  TcxCustomEdit::WndProc(Message);
  if (Message.Msg == CM_PARENTCOLORCHANGED && ViewInfo()->NativeStyle && ParentBackground()) Repaint();
}

void TcxCustomCheckBox::CMDialogChar(TMessage& Message) {
  if (IsAccel(static_cast<Char>(Message.WParam), Caption()) && CanFocus()) {
    SetFocus();
    // Moving the focus can fail, for example if the control being left holds it back. The box then
    // stays as it is, but the key still counts as handled.
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  TcxCustomEdit::CMDialogChar(Message);
}

TcxCheckBox::TcxCheckBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCheckBox(AOwner, AIsInplace, CheckBoxClassRefs(TcxCheckBoxProperties::StaticClass())) {}

// With an action attached, only a state that differs from it is stored. A checked box on a checked
// action is left out, and ActionChange takes the state from the action on loading. Grayed matches
// neither side, so it is stored.
bool TcxCheckBox::IsStateStored() {
  auto* link = dynamic_cast<TActionLink*>(ActionLink());
  auto* action = link ? dynamic_cast<TCustomAction*>(link->Action()) : nullptr;
  if (!action) return true;
  return State() != (action->Checked() ? cbsChecked : cbsUnchecked);
}

// ---- action link -----------------------------------------------------------------------------------

TcxCheckBoxActionLink::TcxCheckBoxActionLink(TObject* AClient)
    : TWinControlActionLink(AClient), FClient(dynamic_cast<TcxCustomCheckBox*>(AClient)) {}

bool TcxCheckBoxActionLink::IsCheckedLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  // A grayed box, or one that no longer matches the action, counts as having its own state, and
  // SetChecked leaves it alone.
  return TWinControlActionLink::IsCheckedLinked() && FClient && action && FClient->State() != cbsGrayed &&
         FClient->Checked() == action->Checked();
}

void TcxCheckBoxActionLink::SetChecked(bool Value) {
  // IsCheckedLinked has already ruled out a null client.
  if (IsCheckedLinked()) FClient->SetCheckedLocked(Value);
}

// ---- filter editing -----------------------------------------------------------------------------------

TcxCustomFilterEditHelperClass TcxFilterCheckBoxHelper::Class() {
  // One shared instance stands for the class. The controller is given its address both to register
  // and to unregister, so it must be the same object each time.
  static const TcxFilterCheckBoxHelper instance;
  return &instance;
}

void TcxFilterCheckBoxHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  TcxFilterComboBoxHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  auto* check = dynamic_cast<TcxCustomCheckBoxProperties*>(AEditProperties);
  if (!combo || !check) return;
  TStrings* items = combo->Items();
  items->Clear();
  // The positions are fixed: item 0 is checked and item 1 unchecked, and GetFilterValue and
  // SetFilterValue count on that. Grayed is not offered; the blank operators cover empty values.
  items->Add(check->GetDisplayText(check->ValueChecked(), false, true));
  items->Add(check->GetDisplayText(check->ValueUnchecked(), false, true));
  combo->SetDropDownListStyle(lsFixedList);
  combo->SetIDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(combo);
}

void TcxFilterCheckBoxHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties, Variant& V,
                                             String& S) const {
  auto* check = static_cast<TcxCustomCheckBoxProperties*>(AEditProperties);
  auto* combo = static_cast<TcxCustomTextEdit*>(AEdit);
  switch (combo->ItemIndex()) {
    case 0: V = check->ValueChecked(); break;
    case 1: V = check->ValueUnchecked(); break;
    // With nothing selected the value is Null and the text is emptied, so the caller is not left
    // with the text of an earlier choice.
    default:
      V = Variant::Null();
      S.clear();
      return;
  }
  S = check->GetDisplayText(V, false, true);
}

void TcxFilterCheckBoxHelper::SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                                             const Variant& AValue) const {
  auto* check = static_cast<TcxCustomCheckBoxProperties*>(AEditProperties);
  auto* combo = static_cast<TcxCustomTextEdit*>(AEdit);
  switch (check->GetStateByValue(AValue)) {
    case cbsChecked: combo->SetItemIndex(0); break;
    case cbsUnchecked: combo->SetItemIndex(1); break;
    // Grayed has no entry in the list, so Null and unknown values clear the selection. Checked and
    // unchecked survive the way there and back: unchecked selects item 1, which GetFilterValue
    // turns into ValueUnchecked again.
    default: combo->SetItemIndex(-1); break;
  }
}

TcxFilterControlOperators TcxFilterCheckBoxHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               TcxValueTypeClass, bool) const {
  // The values are mere marks for a state, so there is no greater, less or partial match to offer.
  return {fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
}

// ---- caption items -------------------------------------------------------------------------------------

void TcxCaptionItem::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxCaptionItem*>(Source)) {
    SetCaption(src->FCaption);
    // The tag is copied without a notice, while SetCaption reports a change, as only the caption
    // affects the sort order.
    FTag = src->FTag;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TcxCaptionItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  auto* items = dynamic_cast<TcxOwnedInterfacedCollection*>(Collection());
  // A sorted collection sorts itself when all of its items changed.
  Changed(items && items->Sorted());
}

TcxCaptionItems::TcxCaptionItems(TPersistent* AOwner, TClass AItemClass)
    : TcxOwnedInterfacedCollection(AOwner, AItemClass) {
  // The handler captures this collection and is held by it, so it does not outlive the object it
  // calls.
  OnCompare = TcxCollectionCompareEvent(
      [this](TObject*, TCollectionItem* A, TCollectionItem* B) -> Integer { return DoCompareItems(A, B); });
}

Integer TcxCaptionItems::DoCompareItems(TCollectionItem* AItem1, TCollectionItem* AItem2) {
  // The comparison follows the locale and ignores case, so "apple" and "Apple" rank as equal. The
  // casts are unchecked: the item class given to the constructor must derive from TcxCaptionItem.
  return AnsiCompareText(static_cast<TcxCaptionItem*>(AItem1)->Caption(),
                         static_cast<TcxCaptionItem*>(AItem2)->Caption());
}

// ---- the unit ------------------------------------------------------------------------------------------

namespace cxCheckBox {

namespace {

void StartCheckBoxUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxCheckBoxProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryCheckBoxItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxCheckBoxProperties::StaticClass(),
                                                             TcxFilterCheckBoxHelper::Class());
  RegisterClass(TcxCheckBox::StaticClass());
  LoadCheckMask();
}

// Undoes StartCheckBoxUnit step by step. A registration added there needs its counterpart here, or
// the registries keep pointing to something that is gone.
void StopCheckBoxUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxCheckBoxProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxCheckBoxProperties::StaticClass(),
                                                               TcxFilterCheckBoxHelper::Class());
  UnRegisterClass(TcxCheckBox::StaticClass());
  FreeCheckMask();
}

}  // namespace

void RegisterUnit() {
  // The filter helper builds on the combo box helper, so the drop-down unit has to be registered
  // first.
  cxDropDownEdit::RegisterUnit();
  ::RegisterUnit(u"cxCheckBox", &StartCheckBoxUnit, &StopCheckBoxUnit);
}

Variant ReadStreamValue(TReader* R) {
  // NextValue only looks at the type, and the matching read then consumes the value. Null needs a
  // read as well, or the reader would stop at the same place again. Integers up to 32 bits come
  // back as Integer, and floating-point numbers as Double.
  switch (R->NextValue()) {
    case vaNull:
    case vaNil: R->ReadValue(); return Variant::Null();
    case vaFalse:
    case vaTrue: return Variant(R->ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(R->ReadInteger());
    case vaInt64: return Variant(R->ReadInt64());
    case vaExtended:
    case vaDouble:
    case vaSingle: return Variant(double(R->ReadFloat()));
    default: return Variant(R->ReadString());
  }
}

void WriteStreamValue(TWriter* W, const Variant& V) {
  // The exact type is not always kept. Empty is written as null and comes back as Null, a Byte
  // comes back as an integer, and types not listed are written as text and come back as strings.
  // This matters to code that compares values strictly by type.
  switch (VarType(V)) {
    case varNull:
    case varEmpty: W->WriteValue(vaNull); break;
    case varBoolean: W->WriteBoolean(V.AsBoolean()); break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: W->WriteInteger(V.AsInt64()); break;
    case varSingle:
    case varDouble: W->WriteFloat(V.AsDouble()); break;
    default: W->WriteString(VarToStr(V)); break;
  }
}

}  // namespace cxCheckBox
