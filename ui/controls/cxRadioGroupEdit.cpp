// The radio group: items with values, the group's edit value mapped to the
// checked button, the child buttons, drawing the buttons from the view info
// in place, and the radio-group filter editor.

#include <algorithm>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "ui/controls/cxCheckBox.h"
#include "ui/controls/cxRadioGroup.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxRadioGroupEditUnit {

constexpr int kRadioThemePart = 2;  // BP_RADIOBUTTON

// A text whose default is not empty: an emptied one is written too.
constexpr TPropInfo WithOwnDefault(TPropInfo p) {
  p.HasDefault = true;
  return p;
}
// An untouched caption is left out of the stream, so when the form is read the constructor's
// resource string stays in force.
bool RadioDefaultCaptionStored(TObject* O) {
  return static_cast<TcxCustomRadioGroupProperties*>(O)->DefaultCaption() !=
         cxEditConsts::ResolveString(cxSRadioGroupDefaultCaption);
}
bool RadioItemTagStored(TObject* O) { return static_cast<TcxRadioGroupItem*>(O)->Tag() != 0; }

constexpr TPropInfo RadioGroupItemProps[] = {
    QV_PROP_STR(TcxRadioGroupItem, Caption),
    QV_PROP_VARIANT(TcxRadioGroupItem, Value),
    QV_PROP_INT(TcxRadioGroupItem, Tag, 0).WithStored(&RadioItemTagStored),
};

constexpr TPropInfo RadioGroupPropertiesProps[] = {
    QV_PROP_CLASS(TcxRadioGroupProperties, AssignedValues, TcxCustomEditPropertiesValues),
    QV_PROP_INT(TcxRadioGroupProperties, ClearKey, 0),
    QV_PROP_INT(TcxRadioGroupProperties, Columns, 1),
    WithOwnDefault(QV_PROP_STR(TcxRadioGroupProperties, DefaultCaption).WithStored(&RadioDefaultCaptionStored)),
    QV_PROP_VARIANT(TcxRadioGroupProperties, DefaultValue),
    QV_PROP_BOOL(TcxRadioGroupProperties, ImmediatePost, false),
    QV_PROP_CLASS(TcxRadioGroupProperties, Items, TcxButtonGroupItems),
    QV_PROP_BOOL(TcxRadioGroupProperties, ReadOnly, false),
    QV_PROP_BOOL(TcxRadioGroupProperties, ShowEndEllipsis, false),
    QV_PROP_BOOL(TcxRadioGroupProperties, WordWrap, false),
    QV_PROP_EVENT(TcxRadioGroupProperties, OnChange),
    QV_PROP_EVENT(TcxRadioGroupProperties, OnEditValueChanged),
};

// ItemIndex is read while the component is still loading, when SetItemIndex only remembers it, so
// it does not matter whether the items have been read by then.
const TPropInfo RadioGroupProps[] = {
    QV_PROP_ENUM(TcxRadioGroup, Alignment, &cxCaptionAlignmentInfo, alTopLeft),
    QV_PROP_SET(TcxRadioGroup, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_ENUM(TcxRadioGroup, BiDiMode, &BiDiModeInfo, bdLeftToRight),
    QV_PROP_STR(TcxRadioGroup, Caption),
    QV_PROP_CLASS(TcxRadioGroup, Constraints, TSizeConstraints),
    QV_PROP_BOOL(TcxRadioGroup, Ctl3D, true),
    QV_PROP_INT(TcxRadioGroup, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxRadioGroup, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxRadioGroup, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxRadioGroup, Enabled, true),
    QV_PROP_BOOL(TcxRadioGroup, ParentBackground, true),
    QV_PROP_BOOL(TcxRadioGroup, ParentBiDiMode, true),
    QV_PROP_BOOL(TcxRadioGroup, ParentColor, true),
    QV_PROP_BOOL(TcxRadioGroup, ParentCtl3D, true),
    QV_PROP_BOOL(TcxRadioGroup, ParentFont, true),
    QV_PROP_BOOL(TcxRadioGroup, ParentShowHint, true),
    QV_PROP_CLASS(TcxRadioGroup, PopupMenu, TPopupMenu),
    QV_PROP_CLASS_RO(TcxRadioGroup, Properties, TcxRadioGroupProperties),
    QV_PROP_INT(TcxRadioGroup, ItemIndex, -1),
    QV_PROP_BOOL(TcxRadioGroup, ShowHint, false),
    QV_PROP_CLASS(TcxRadioGroup, Style, TcxEditStyle),
    QV_PROP_CLASS(TcxRadioGroup, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxRadioGroup, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxRadioGroup, StyleHot, TcxEditStyle),
    QV_PROP_INT(TcxRadioGroup, TabOrder, -1),
    QV_PROP_BOOL(TcxRadioGroup, TabStop, true),
    QV_PROP_BOOL(TcxRadioGroup, Transparent, false),
    QV_PROP_BOOL(TcxRadioGroup, Visible, true),
    QV_PROP_EVENT(TcxRadioGroup, OnClick),
    QV_PROP_EVENT(TcxRadioGroup, OnContextPopup),
    QV_PROP_EVENT(TcxRadioGroup, OnDragDrop),
    QV_PROP_EVENT(TcxRadioGroup, OnDragOver),
    QV_PROP_EVENT(TcxRadioGroup, OnEditing),
    QV_PROP_EVENT(TcxRadioGroup, OnEndDock),
    QV_PROP_EVENT(TcxRadioGroup, OnEndDrag),
    QV_PROP_EVENT(TcxRadioGroup, OnEnter),
    QV_PROP_EVENT(TcxRadioGroup, OnExit),
    QV_PROP_EVENT(TcxRadioGroup, OnStartDock),
    QV_PROP_EVENT(TcxRadioGroup, OnStartDrag),
};

// Used when the view info paints the buttons itself. Selected is the edit button's name for the
// state the painter calls hot.
TcxButtonState RadioGroupButtonState(TcxEditButtonState AState) {
  switch (AState) {
    case ebsDisabled: return cxbsDisabled;
    case ebsPressed: return cxbsPressed;
    case ebsSelected: return cxbsHot;
    default: return cxbsNormal;
  }
}

// The same mapping for the child buttons, which keep a state of their own type.
TcxButtonState RadioGroupButtonVisualState(TcxRadioButtonState AState) {
  switch (AState) {
    case rbsDisabled: return cxbsDisabled;
    case rbsHot: return cxbsHot;
    case rbsPressed: return cxbsPressed;
    default: return cxbsNormal;
  }
}

// Used both to choose a painter for drawn buttons and to set the child buttons' look, so that the
// two look alike. Any other style falls back to the standard look.
TcxLookAndFeelKind KindOfButtonStyle(TcxEditButtonStyle AStyle) {
  switch (AStyle) {
    case btsFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

}  // namespace cxRadioGroupEditUnit

using namespace cxRadioGroupEditUnit;

QV_CLASS_IMPL(TcxRadioGroupButtonViewInfo, TcxGroupBoxButtonViewInfo)
QV_CLASS_IMPL(TcxCustomRadioGroupViewInfo, TcxButtonGroupViewInfo)
QV_CLASS_IMPL(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)
QV_CLASS_IMPL_PUBLISHED(TcxRadioGroupItem, TcxButtonGroupItem, RadioGroupItemProps)
QV_CLASS_IMPL(TcxRadioGroupItems, TcxButtonGroupItems)
QV_CLASS_IMPL(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
QV_CLASS_IMPL_PUBLISHED(TcxRadioGroupProperties, TcxCustomRadioGroupProperties, RadioGroupPropertiesProps)
QV_CLASS_IMPL(TcxCustomRadioGroupButton, TcxRadioButton)
QV_CLASS_IMPL(TcxCustomRadioGroup, TcxCustomButtonGroup)
QV_CLASS_IMPL_PUBLISHED(TcxRadioGroup, TcxCustomRadioGroup, RadioGroupProps)
QV_CLASS_IMPL(TcxFilterRadioGroupHelper, TcxFilterComboBoxHelper)

// ---- items -------------------------------------------------------------------------------------------

void TcxRadioGroupItem::Assign(TPersistent* Source) {
  // A source of another class has no value to copy and is left to the base. The base then takes
  // the remaining fields.
  if (auto* src = dynamic_cast<TcxRadioGroupItem*>(Source)) SetValue(src->FValue);
  TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& Value) {
  // Returning here keeps an assignment of the same value from notifying the collection and
  // rebuilding the group for nothing.
  if (cxEdit::AreSameTypeValuesStrictlyEqual(FValue, Value)) return;
  FValue = Value;
  DoChanged(Collection(), copChanged, Index());
}

// ---- properties -----------------------------------------------------------------------------------------

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner),
      FDefaultCaption(cxEditConsts::ResolveString(cxSRadioGroupDefaultCaption)) {
  // Called here and not left to the base constructor, because a virtual call made there would not
  // yet reach this class's CreateItems.
  InitItems();
}

TcxButtonGroupItems* TcxCustomRadioGroupProperties::CreateItems() {
  // The item class given here is what makes the casts in Items and Add valid.
  return new TcxRadioGroupItems(this, TcxRadioGroupItem::StaticClass());
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  // A source that is not a radio group's properties has no default caption or value, so only the
  // base part is tried.
  if (!src) {
    TcxCustomButtonGroupProperties::Assign(Source);
    return;
  }
  // Holds the separate changes together until the copy is complete; the scope guard ends the
  // update even if an assignment throws.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomButtonGroupProperties::Assign(Source);
  SetDefaultCaption(src->FDefaultCaption);
  SetDefaultValue(src->FDefaultValue);
}

TcxEditClassRef TcxCustomRadioGroupProperties::GetContainerClass() {
  // The class and the factory must belong together: the second has to create an instance of the
  // first.
  return {TcxRadioGroup::StaticClass(), &TcxRadioGroup::New};
}

// Limits the columns to the items there are: 3 columns with 2 items give 2. Without items min
// gives 0 and max lifts it to 1, so a division by the result stays defined.
Integer TcxCustomRadioGroupProperties::GetColumnCount() { return std::max(1, std::min(Columns(), Items()->Count())); }

void TcxCustomRadioGroupProperties::SetDefaultCaption(const String& Value) {
  if (FDefaultCaption == Value) return;
  FDefaultCaption = Value;
  Changed();
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (cxEdit::AreSameTypeValuesStrictlyEqual(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  Changed();
}

Variant TcxCustomRadioGroupProperties::GetItemValue(Integer AIndex) {
  // Covers every index outside the list and not just -1, so callers may pass an index they have
  // not checked.
  if (AIndex < 0 || AIndex >= Items()->Count()) return FDefaultValue;
  TcxRadioGroupItem* item = Items()->Items(AIndex);
  // An item at index 2 with a Null value and the caption Blue yields the text Blue, and without a
  // caption the number 2. So renaming a caption, or moving an item without one, changes the value
  // under which such items are stored, and data saved earlier no longer matches.
  if (!VarIsNull(item->Value())) return item->Value();
  if (!item->Caption().empty()) return Variant(item->Caption());
  return Variant(AIndex);
}

// The inverse of GetItemValue, by linear search. The first match wins: if items 0 and 2 both have
// the value 5, looking up 5 gives 0. Since it compares effective values, items without a value of
// their own are found by caption or index.
Integer TcxCustomRadioGroupProperties::GetRadioGroupItemIndex(const Variant& AEditValue) {
  for (Integer i = 0; i < Items()->Count(); ++i)
    if (cxVariants::AreValuesEqual(GetItemValue(i), AEditValue)) return i;
  return -1;
}

void TcxCustomRadioGroupProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  // The display value is the item's index and not its text; PrepareEditValue in the group turns it
  // back into a value.
  DisplayValue = Variant(GetRadioGroupItemIndex(AEditValue));
}

String TcxCustomRadioGroupProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  const Integer index = GetRadioGroupItemIndex(AEditValue);
  // The index must be tested first, as -1 is not a valid position in the items.
  return index < 0 ? FDefaultCaption : Items()->Items(index)->Caption();
}

bool TcxCustomRadioGroupProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  return GetRadioGroupItemIndex(AEditValue1) == GetRadioGroupItemIndex(AEditValue2);
}

TcxEditSupportedOperations TcxCustomRadioGroupProperties::GetSupportedOperations() {
  return TcxCustomButtonGroupProperties::GetSupportedOperations() + esoHorzAlignment + esoSortingByDisplayText;
}

// ---- view data and view info ---------------------------------------------------------------------------------

TRect TcxRadioGroupButtonViewInfo::GetGlyphRect(TcxCanvas* ACanvas, const TSize& AGlyphSize, TLeftRight AAlignment,
                                                bool AIsPaintCopy) {
  // The base places the glyph; only the paint copy with a non-native button is then shifted.
  TRect r = TcxGroupBoxButtonViewInfo::GetGlyphRect(ACanvas, AGlyphSize, AAlignment, AIsPaintCopy);
  if (AIsPaintCopy && !Data.NativeStyle) r = cxGeometry::OffsetRectBy(r, 1, 0);
  return r;
}

void TcxCustomRadioGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                            TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                            TcxMouseButton AButton, const TPoint& P) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // Set before the base calculation, which lays out this same view info. It puts the caption to
  // the right of the glyph.
  vi->Alignment = taRightJustify;
  TcxButtonGroupViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  // Written after the base call so that these values are the ones that remain. The painter is
  // asked again each time because the style may have changed since the last calculation.
  vi->GlyphSize = Style()->LookAndFeel()->GetAvailablePainter(totButton)->RadioButtonSize();
  vi->BackgroundColor(Style()->Color());
}

void TcxCustomRadioGroupViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                       TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // A preview has no real value to look up, so it shows the first item as checked.
  vi->ItemIndex =
      PreviewMode ? 0 : static_cast<TcxCustomRadioGroupProperties*>(Properties())->GetRadioGroupItemIndex(AEditValue);
  if (GetEffectivePaintOptions().Contains(epoAutoHeight)) vi->PaintOptions += epoAutoHeight;
}

void TcxCustomRadioGroupViewData::GetButtonMetrics(bool AIsButtonNativeStyle, TcxCanvas* ACanvas,
                                                   TcxButtonGroupMetrics& AMetrics) {
  // One factor switches between the two sets of offsets. Stand-alone it is 0 and gives a left
  // offset of 6, a cell correction of -6, a width correction of -6 and a margin of 6; in place it
  // is 1 and gives 1, -2, -5 and 1.
  const Integer i = IsInplace() ? 1 : 0;
  AMetrics.ButtonLeftOffset = 6 - 5 * i;
  AMetrics.CellWidthCorrection = 4 * i - 6;
  AMetrics.ColumnSpacing = 0;
  // Without a canvas only the three fields above are set, and the others keep what the caller put
  // in them.
  if (!ACanvas) return;
  AMetrics.GlyphToTextOffset = AIsButtonNativeStyle ? 1 : 3;
  AMetrics.WidthCorrection = i - 6;
  AMetrics.CaptionOffset = AIsButtonNativeStyle ? 5 : 7;
  AMetrics.HorizontalMargin = 6 - 5 * i;
  // Measured with the same painter call as in Calculate, so the space reserved for the glyph
  // agrees with the size it is drawn in.
  const TSize glyph = Style()->LookAndFeel()->GetAvailablePainter(totButton)->RadioButtonSize();
  AMetrics.GlyphWidth = glyph.cx;
  AMetrics.GlyphHeight = glyph.cy;
}

void TcxCustomRadioGroupViewData::CalculateButtonNativeState(TcxCustomEditViewInfo* AViewInfo,
                                                             TcxGroupBoxButtonViewInfo* AButton) {
  // Buttons that are not drawn by the theme have no part or state, and their data is left alone.
  if (!AButton->Data.NativeStyle) return;
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  const bool checked = vi->ItemIndex == AButton->ButtonIndex;
  // The theme numbers the unchecked states 1 to 4 as normal, hot, pressed and disabled.
  Integer state = 1;
  switch (AButton->Data.State) {
    case ebsDisabled: state = 4; break;
    case ebsPressed: state = 3; break;
    case ebsSelected: state = 2; break;
    default: state = 1; break;
  }
  AButton->Data.NativePart = kRadioThemePart;
  // The checked states follow in the same order four places later: a hot button is 2 unchecked and
  // 6 checked.
  AButton->Data.NativeState = state + (checked ? 4 : 0);
  HTHEME theme = zqThemeManager::GetThemeHandle(totButton);
  // Must come after NativeState is set, since the answer can differ by state. Without a theme
  // handle the result is false and the theme is not asked.
  AButton->Data.BackgroundPartiallyTransparent =
      theme && zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, kRadioThemePart, AButton->Data.NativeState);
}

// Called for its effect, as the result is dropped, so it has run before this view info paints
// anything.
TcxCustomRadioGroupViewInfo::TcxCustomRadioGroupViewInfo() { cxLookAndFeelPainters::GetRadioButtonImages(); }

bool TcxCustomRadioGroupViewInfo::IsButtonGlyphTransparent(TcxGroupBoxButtonViewInfo* AButton) {
  // A theme image that is partly see-through needs the background painted under it just as a
  // transparent group does.
  return Transparent || (AButton->Data.NativeStyle && AButton->Data.BackgroundPartiallyTransparent);
}

void TcxCustomRadioGroupViewInfo::DrawButtonGlyph(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AButton,
                                                  const TRect& AGlyphRect) {
  // The guard restores the clip region on each way out, including the early return after native
  // drawing.
  ACanvas->SaveClipRegion();
  auto restore = ScopeExit([&] { ACanvas->RestoreClipRegion(); });
  // Keeps a glyph larger than its cell from painting over the neighbouring buttons.
  ACanvas->IntersectClipRect(AButton->Bounds);
  if (AButton->Data.NativeStyle) {
    if (HTHEME theme = zqThemeManager::GetThemeHandle(totButton))
      zqUxTheme::CallDrawThemeBackground(theme, ACanvas->Handle(), kRadioThemePart, AButton->Data.NativeState,
                                         AGlyphRect);
    return;
  }
  // The skin's painter comes first; without one, the painter is chosen by the button style.
  TcxCustomLookAndFeelPainter* painter = UseSkins && Painter
                                             ? Painter
                                             : cxLookAndFeelPainters::PaintersManager()->GetPainter(
                                                   cxLookAndFeels::StyleOfKind(KindOfButtonStyle(AButton->Data.Style)));
  // The result is dereferenced below, so a style without a painter of its own falls back to the
  // standard one.
  if (!painter) painter = cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
  // A skinned group outside a grid cell gets no fill at all, so its background shows around the
  // glyph. Otherwise a transparent group passes the default colour and an opaque one its own
  // background.
  const TColor brush = UseSkins && !IsInplace ? clNone : Transparent ? clDefault : BackgroundColor();
  // The argument after the checked flag is the focus, given as false: the focus is shown by the
  // rectangle around the caption in DrawButtonCaption.
  painter->DrawRadioButton(ACanvas, AGlyphRect.Left, AGlyphRect.Top, RadioGroupButtonState(AButton->Data.State),
                           ItemIndex == AButton->ButtonIndex, false, brush, IsDesigning);
}

void TcxCustomRadioGroupViewInfo::DrawButtonCaption(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* AButton,
                                                    const TRect& AGlyphRect) {
  ACanvas->Font()->Assign(Font);
  ACanvas->Font()->SetColor(TextColor);
  TRect r = AButton->Bounds;
  // The caption gets what is left of the button beside the glyph, on the side that Calculate chose
  // through Alignment.
  if (Alignment == taRightJustify)
    r.Left = AGlyphRect.Right;
  else
    r.Right = AGlyphRect.Left;
  // Left, top, right and bottom. With a glyph ending at 19 in bounds from 0 to 100, a non-native
  // caption runs from 24 to 99 and a native one from 22 to 100. The negative margins make the
  // native rectangle one pixel taller at the top and at the bottom.
  const TRect m = AButton->Data.NativeStyle ? TRect{3, -1, 0, -1} : TRect{5, 0, 1, 0};
  r = TRect{r.Left + m.Left, r.Top + m.Top, r.Right - m.Right, r.Bottom - m.Bottom};
  // GroupBox can be null, so it is tested before it is asked about paint copies.
  if (GroupBox() && GroupBox()->IsPaintCopyDrawing()) r = cxGeometry::OffsetRectBy(r, 0, -1);
  const TBrushStyle oldStyle = ACanvas->Brush()->Style();
  // A clear brush lets the background already painted show behind the letters; the old style is
  // put back right after the text.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(AButton->Caption, r, DrawTextFlags, true);
  ACanvas->Brush()->SetStyle(oldStyle);
  // In place the grid cell shows the focus, and an empty caption would leave nothing to frame.
  if (!Focused || IsInplace || AButton->Caption.empty()) return;
  TRect focus = r;
  // Shrinks the rectangle to the measured text, which starts from the same area and flags as the
  // drawn text, so wrapping and alignment agree.
  ACanvas->TextExtent(AButton->Caption, focus, DrawTextFlags);
  const Integer h = focus.Height();
  // Centres the measured height in the caption area: a text 13 high between 0 and 20 starts at 3
  // and ends at 16. It is then enlarged a little so that the frame does not touch the letters.
  focus.Top = (r.Top + r.Bottom - h) / 2;
  focus.Bottom = focus.Top + h;
  focus = cxGeometry::InflateRectBy(focus, 1, 1, 1, 2);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(BackgroundColor());
  ACanvas->DrawFocusRect(focus);
}

// ---- the group's buttons -------------------------------------------------------------------------------------

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TComponent* AOwner)
    : TcxRadioButton(AOwner), FRadioGroup(dynamic_cast<TcxCustomRadioGroup*>(AOwner)) {
  // With any other owner the button works as a plain radio button and enters no list.
  if (!FRadioGroup) return;
  // Appended in order of creation, which makes the position in the list the item index;
  // ButtonChecked relies on it.
  FRadioGroup->FButtons.push_back(this);
  // The button takes its look from the group's style, so a change there reaches it without being
  // copied.
  LookAndFeel()->SetMasterLookAndFeel(FRadioGroup->Style()->LookAndFeel());
}

TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() {
  if (!FRadioGroup) return;
  auto& buttons = FRadioGroup->FButtons;
  // The group's destructor deletes the last button until the list is empty; without this removal
  // that loop would delete the same button again.
  buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

TcxContainer* TcxCustomRadioGroupButton::GetControlContainer() { return FRadioGroup; }

bool TcxCustomRadioGroupButton::IsInplace() { return FRadioGroup && FRadioGroup->IsInplace(); }
bool TcxCustomRadioGroupButton::UsesNativeBackground() {
  return FRadioGroup ? FRadioGroup->UsesNativeBackgroundQuery() : TcxRadioButton::UsesNativeBackground();
}
bool TcxCustomRadioGroupButton::IsNativeStyle() {
  return FRadioGroup ? FRadioGroup->IsButtonNativeStyle() : TcxRadioButton::IsNativeStyle();
}
// A themed group shows its parent through it as a transparent one does, so
// the button paints the group under it in both cases.
bool TcxCustomRadioGroupButton::IsTransparent() {
  return FRadioGroup ? FRadioGroup->IsTransparentBackground() : TcxRadioButton::IsTransparent();
}

// The button's own answer too: a disabled item's button, checked, must not
// take the focus that the group moves to its checked button.
bool TcxCustomRadioGroupButton::CanFocus() {
  return FRadioGroup ? FRadioGroup->CanFocus() && TcxRadioButton::CanFocus() : TcxRadioButton::CanFocus();
}

bool TcxCustomRadioGroupButton::HasSeeThroughBackground() {
  // A custom group background has to be painted under the button even when neither the theme nor
  // transparency asks for it.
  return TcxRadioButton::HasSeeThroughBackground() || (FRadioGroup && FRadioGroup->ViewInfo()->IsCustomBackground());
}

void TcxCustomRadioGroupButton::DrawBackground() {
  if (FRadioGroup && FRadioGroup->ViewInfo()->IsCustomBackground()) {
    // The group's own background, as if the button were not there.
    FRadioGroup->ViewInfo()->DrawBackground(Canvas(), TPoint{Left(), Top()});
    return;
  }
  TcxRadioButton::DrawBackground();
}

void TcxCustomRadioGroupButton::DrawItem(bool AFocusOnly) {
  // Without a skin or a group the base class draws. With both, AFocusOnly plays no part and the
  // whole button is painted each time.
  TcxCustomLookAndFeelPainter* skin = LookAndFeel()->SkinPainter();
  if (!FRadioGroup || !skin) {
    TcxRadioButton::DrawItem(AFocusOnly);
    return;
  }
  // A skin draws with alpha over the group's face: compose off screen, then
  // copy, so that the button never shows a half-drawn state.
  const TRect client{0, 0, Width(), Height()};
  TcxBitmap32 bitmap(client.Width(), client.Height());
  TcxCanvas* canvas = bitmap.cxCanvas();
  // Must come before the glyph and the caption, which are blended onto what the bitmap holds by
  // then.
  cxGraphics::PaintParentUnderControl(this, canvas, client, false);
  // Stored as the base's paint would store it, so that ButtonRect is right after skinned painting
  // too; the glyph is then drawn from it.
  SetButtonRect(CalculateButtonRect(skin->RadioButtonSize(), false));
  skin->DrawRadioButton(canvas, ButtonRect().Left, ButtonRect().Top, RadioGroupButtonVisualState(State()), Checked(),
                        Focused(), clNone, ComponentState().Contains(csDesigning));
  DrawCaption(canvas, false);
  // One copy of the finished picture to the screen replaces several visible drawing steps.
  BitBlt(Canvas()->Handle(), 0, 0, client.Width(), client.Height(), canvas->Handle(), 0, 0, SRCCOPY);
}

bool TcxCustomRadioGroupButton::ExecuteAction(TBasicAction* Action) {
  // The button is asked first, then the group's data binding, so that actions on the bound data
  // work while a button has the focus. The binding can be null and is tested before use.
  return TcxRadioButton::ExecuteAction(Action) ||
         (FRadioGroup && FRadioGroup->DataBinding() && FRadioGroup->DataBinding()->ExecuteAction(Action));
}

bool TcxCustomRadioGroupButton::UpdateAction(TBasicAction* Action) {
  return TcxRadioButton::UpdateAction(Action) ||
         (FRadioGroup && FRadioGroup->DataBinding() && FRadioGroup->DataBinding()->UpdateAction(Action));
}

void TcxCustomRadioGroupButton::DefaultHandler(TMessage& Message) {
  // The group sees the message first; only what it does not handle goes on to the button.
  if (FRadioGroup && FRadioGroup->InnerControlDefaultHandler(Message)) return;
  TcxRadioButton::DefaultHandler(Message);
}

void TcxCustomRadioGroupButton::SetChecked(bool Value) {
  // Setting the state the button already has must not reach the group, where it would count as a
  // new choice.
  if (Checked() == Value) return;
  // Changing the check must not look like a click by the user, so clicks are off while the base
  // does it.
  SetClicksDisabled(true);
  TcxRadioButton::SetChecked(Value);
  SetClicksDisabled(false);
  // Comes last, when the button already reports itself as checked, which is why ButtonChecked
  // stores its value with AForced set.
  if (Value && !FInternalSettingChecked && FRadioGroup) FRadioGroup->ButtonChecked(this);
}

void TcxCustomRadioGroupButton::InternalSetChecked(bool Value) {
  // The guard clears the flag even if the change throws; left set, it would keep later clicks from
  // reaching the group.
  FInternalSettingChecked = true;
  auto reset = ScopeExit([&] { FInternalSettingChecked = false; });
  SetChecked(Value);
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  if (FRadioGroup) {
    // Messages that the group's menu handling takes must not reach the button as well.
    if (FRadioGroup->InnerControlMenuHandler(Message)) return;
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FRadioGroup->DragMode() == dmAutomatic &&
        !FRadioGroup->ComponentState().Contains(csDesigning)) {
      // What is dragged is the group, whichever button the press fell on.
      TcxContainerAccess::BeginAutoDrag(FRadioGroup);
      return;
    }
  }
  TcxRadioButton::WndProc(Message);
}

void TcxCustomRadioGroupButton::Dispatch(TMessage& Message) {
  if (!FRadioGroup) {
    TcxRadioButton::Dispatch(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The press gives the button the focus and so runs DoEnter. With the flag set, DoEnter
      // leaves the check to the click, which arrives as CN_COMMAND and asks for permission there.
      FFocusingByMouse = true;
      auto reset = ScopeExit([&] { FFocusingByMouse = false; });
      TcxRadioButton::Dispatch(Message);
      return;
    }
    case WM_SETFOCUS: {
      // The group decides whether the focus checks the button (DoEnter).
      SetClicksDisabled(true);
      auto reset = ScopeExit([&] { SetClicksDisabled(false); });
      TcxRadioButton::Dispatch(Message);
      // WParam is the window that lost the focus. If it is the group itself, the focus has only
      // moved inside the edit, and nothing is reported.
      if (!ComponentState().Contains(csDestroying) && HWND(Message.WParam) != FRadioGroup->Handle())
        FRadioGroup->FocusChanged();
      return;
    }
    case WM_KILLFOCUS:
      TcxRadioButton::Dispatch(Message);
      // Here WParam is the window that receives the focus, tested for the same reason.
      if (!ComponentState().Contains(csDestroying) && HWND(Message.WParam) != FRadioGroup->Handle())
        FRadioGroup->FocusChanged();
      return;
    case WM_GETDLGCODE:
      // The base goes first because it sets the result; the flags are then added to it.
      TcxRadioButton::Dispatch(Message);
      // The group moves between its rows and columns itself.
      Message.Result |= DLGC_WANTARROWS;
      // GetKeyState is negative while a key is down, so Tab is claimed only without Ctrl, and
      // Ctrl+Tab stays free for others.
      if (FRadioGroup->HandlesTabKey() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      return;
    case CN_COMMAND: {
      // Handlers run by a click can process messages and bring in another command; it is dropped,
      // so one click is not handled inside another.
      if (FIsClickLocked) return;
      FIsClickLocked = true;
      auto reset = ScopeExit([&] { FIsClickLocked = false; });
      const WORD code = HIWORD(Message.WParam);
      // Only clicks need the group's permission; other notifications pass unchanged.
      if (code != BN_CLICKED && code != BN_DOUBLECLICKED) {
        TcxRadioButton::Dispatch(Message);
        return;
      }
      try {
        // A checked button changes nothing and may pass. For an unchecked one the group is asked
        // whether the value can change and editing may start; if not, the base does not see the
        // click and the old choice stays.
        if (Checked() || (FRadioGroup->CanModifyValueQuery() && FRadioGroup->DoEditingQuery()))
          TcxRadioButton::Dispatch(Message);
      } catch (Exception&) {
        // Reported here so that the exception does not leave the message handler; the lock is
        // released by its guard either way.
        Application->HandleException(this);
      }
      return;
    }
    default: break;
  }
  TcxRadioButton::Dispatch(Message);
}

void TcxCustomRadioGroupButton::DoEnter() {
  TRadioButton::DoEnter();
  if (!FRadioGroup) return;
  FRadioGroup->ShortRefreshContainer(false);
  // Moving the focus by keyboard selects the button, as arrow keys are expected to do. In place
  // the focus comes from opening the cell, which must not change the value. Permission to edit is
  // asked last, so only when a change would really follow.
  if (!Checked() && !FRadioGroup->IsInplace() && !FFocusingByMouse && FRadioGroup->DoEditingQuery()) SetChecked(true);
}

void TcxCustomRadioGroupButton::DoExit() {
  TcxRadioButton::DoExit();
  if (FRadioGroup) FRadioGroup->ShortRefreshContainer(false);
}

void TcxCustomRadioGroupButton::KeyDown(WORD& Key, TShiftState Shift) {
  TcxRadioButton::KeyDown(Key, Shift);
  // A handler that has dealt with the key sets it to 0, and then the group must not act on it a
  // second time.
  if (Key != 0 && FRadioGroup) FRadioGroup->ButtonKeyDown(Key, Shift);
}

void TcxCustomRadioGroupButton::KeyPress(Char& Key) {
  TcxRadioButton::KeyPress(Key);
  // When the value cannot be modified, Space and Backspace are swallowed before they can act on
  // it. The test below then also keeps them from the group.
  if ((Key == VK_BACK || Key == u' ') && FRadioGroup && !FRadioGroup->CanModifyValueQuery()) Key = 0;
  if (Key != 0 && FRadioGroup) FRadioGroup->ButtonKeyPress(Key);
}

void TcxCustomRadioGroupButton::KeyUp(WORD& Key, TShiftState Shift) {
  TcxRadioButton::KeyUp(Key, Shift);
  if (Key != 0 && FRadioGroup) FRadioGroup->ButtonKeyUp(Key, Shift);
}

// ---- the radio group -------------------------------------------------------------------------------------

TcxCustomEdit::TEditClassRefs TcxCustomRadioGroup::RadioGroupClassRefs(TClass APropertiesClass) {
  TEditClassRefs refs;
  refs.PropertiesClass = APropertiesClass;
  // Must create this type or a descendant, because ViewInfo casts to it without a check.
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomRadioGroupViewInfo; };
  return refs;
}

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TcxCustomRadioGroup(AOwner, AIsInplace, RadioGroupClassRefs(TcxCustomRadioGroupProperties::StaticClass())) {}

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomButtonGroup(AOwner, AIsInplace, AClassRefs) {
  InitializeRadioGroup();
}

// The buttons go here and not in a base destructor, where the object would no longer be a radio
// group and the buttons' calls to it would be invalid.
TcxCustomRadioGroup::~TcxCustomRadioGroup() {
  // The buttons ask their group while they go: it must still be a radio group.
  Destroying();
  while (!FButtons.empty()) delete FButtons.back();
}

void TcxCustomRadioGroup::InitializeRadioGroup() {
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                                 csReplicatable, csParentBackground});
  FLoadedItemIndex = -1;
  // Gives a new group its default size and leaves its position as it is.
  SetBounds(Left(), Top(), 185, 105);
}

bool TcxCustomRadioGroup::IsLoadingState() {
  // In any of these states the items and buttons may be incomplete, so ItemIndex and SetItemIndex
  // work on the remembered index instead.
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading) ||
         ComponentState().Contains(csUpdating);
}

Integer TcxCustomRadioGroup::GetCheckedButtonIndex() {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Checked()) return i;
  return -1;
}

bool TcxCustomRadioGroup::IsInternalControl(TControl* AControl) {
  if (TcxCustomButtonGroup::IsInternalControl(AControl)) return true;
  // The buttons are children with windows of their own; counting them as internal makes the focus
  // on one of them belong to the group.
  return AControl && std::find(FButtons.begin(), FButtons.end(), AControl) != FButtons.end();
}

Integer TcxCustomRadioGroup::ItemIndex() { return IsLoadingState() ? FLoadedItemIndex : GetCheckedButtonIndex(); }

void TcxCustomRadioGroup::SetItemIndex(Integer Value) {
  if (IsLoadingState()) {
    FLoadedItemIndex = Value;
    return;
  }
  // With three items 7 becomes 2 and -5 becomes -1. Without items the upper limit is -1 as well,
  // so every index becomes -1.
  Value = std::clamp(Value, -1, ActiveProperties()->Items()->Count() - 1);
  Variant value;
  // From index to value, and in the next step from value to button, so setting the index takes the
  // same path as setting the value.
  PrepareEditValue(Variant(Value), value, InternalFocused());
  InternalStoreEditValue(value, false);
}

void TcxCustomRadioGroup::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  // A Null or empty display value stands for no item and gives DefaultValue; it must be caught
  // before AsInteger.
  EditValue = ActiveProperties()->GetItemValue(
      VarIsNull(ADisplayValue) || VarIsEmpty(ADisplayValue) ? -1 : ADisplayValue.AsInteger());
}

void TcxCustomRadioGroup::StoreEditValue(const Variant& Value) { InternalStoreEditValue(Value, false); }

void TcxCustomRadioGroup::FocusButton(Integer AIndex) {
  if (AIndex < 0 || AIndex >= ButtonCount()) return;
  // The focus moves only if the group already has it, so setting a value from code does not take
  // it from another control. A disabled button is passed over.
  if (Focused() && HandleAllocated() && GetFocus() != Buttons(AIndex)->Handle() && Buttons(AIndex)->CanFocus())
    Buttons(AIndex)->SetFocus();
}

void TcxCustomRadioGroup::InternalStoreEditValue(const Variant& Value, bool AForced) {
  // The change events are held back until the value and the buttons agree; the guard then releases
  // them and repaints on any way out.
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] {
    LockChangeEvents(false);
    ShortRefreshContainer(false);
  });
  // The value is stored first, even if no button changes: two values may lead to the same item, or
  // to none, and still differ.
  TcxCustomButtonGroup::StoreEditValue(Value);
  const Integer index = ActiveProperties()->GetRadioGroupItemIndex(Value);
  // Read before any button is touched, to tell which one has to give up its check.
  const Integer checked = GetCheckedButtonIndex();
  if (AForced || index != checked) {
    bool checksAnItem = true;
    if (!AForced) {
      if (index >= 0 && index < ButtonCount()) {
        // The silent form, because SetChecked would call ButtonChecked and store the value a
        // second time.
        Buttons(index)->InternalSetChecked(true);
      } else if (checked >= 0) {
        // A value of no item only clears the check: no button was chosen, so
        // there is no click, no change of a button and no focus to move.
        Buttons(checked)->InternalSetChecked(false);
        checksAnItem = false;
      }
    }
    if (checksAnItem) {
      // The focus moves first, so that click and change handlers already find it on the new
      // button. For -1 FocusButton does nothing.
      FocusButton(index);
      MarkModifiedAndClick();
      ProcessChange();
    }
  }
  // Only a choice made by the user in a focused group leaves the edit marked as modified; a value
  // from code clears the mark.
  if (!KeyboardAction()) SetEditModified(false);
}

void TcxCustomRadioGroup::ButtonChecked(TcxCustomRadioGroupButton* AButton) {
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  // Read once at the start, since the handlers run by the store below can move the focus, and the
  // decision to post depends on where it was.
  const bool focused = Focused();
  SetKeyboardAction(focused);
  // The position in the list is the item index that PrepareEditValue expects.
  const auto it = std::find(FButtons.begin(), FButtons.end(), AButton);
  Variant value;
  PrepareEditValue(Variant(Integer(it - FButtons.begin())), value, InternalFocused());
  // Forced, because the button is checked by now, and an ordinary comparison of value and button
  // would skip the click and change events.
  InternalStoreEditValue(value, true);
  SetKeyboardAction(false);
  // Posts at once only for a focused group. The tests run from left to right, so the value is
  // validated only when it could really be posted.
  if (focused && ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true))
    PostValueToBinding(false);
}

void TcxCustomRadioGroup::ButtonClick(TObject*) {}

void TcxCustomRadioGroup::SetFocus() {
  const Integer checked = GetCheckedButtonIndex();
  // Goes straight to the checked button; without one, or if it cannot take the focus, the base
  // decides.
  if (checked >= 0 && Buttons(checked)->CanFocus()) {
    Buttons(checked)->SetFocus();
    return;
  }
  TcxCustomButtonGroup::SetFocus();
}

void TcxCustomRadioGroup::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomButtonGroup::Activate(AEditData);
  // No checked item becomes 0, the first button. In a group without buttons the test below fails
  // and the focus stays where the base put it.
  const Integer index = std::max(ItemIndex(), 0);
  if (index < ButtonCount() && Buttons(index)->CanFocus()) Buttons(index)->SetFocus();
}

bool TcxCustomRadioGroup::IsContainerFocused() {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Focused()) return false;
  return TcxCustomButtonGroup::Focused();
}

void TcxCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TcxCustomButtonGroup::GetTabOrderList(List);
  // The group's own entry is taken out, as the focus is meant to land on its buttons.
  List.erase(std::remove(List.begin(), List.end(), static_cast<TWinControl*>(this)), List.end());
  // The buttons are added only when an item is checked and the group is a tab stop or has the
  // focus; disabled ones are left out.
  if ((TabStop() || Focused()) && ItemIndex() != -1)
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (Buttons(i)->Enabled()) List.push_back(Buttons(i));
}

void TcxCustomRadioGroup::CMDialogChar(TMessage& Message) {
  // Handles only the accelerator of the group's own caption; other characters go on to the base. A
  // result of 1 tells the sender that the key is used.
  if (IsAccel(static_cast<Char>(Message.WParam), Caption()) && CanFocus()) {
    SelectFirst();
    Message.Result = 1;
    return;
  }
  TcxCustomButtonGroup::CMDialogChar(Message);
}

HDC TcxCustomRadioGroup::GetButtonDC(Integer AIndex) {
  return AIndex >= 0 && AIndex < ButtonCount() && Buttons(AIndex)->Canvas() ? Buttons(AIndex)->Canvas()->Handle()
                                                                            : nullptr;
}

TWinControl* TcxCustomRadioGroup::CreateButtonInstance() {
  // The flag is raised just while the button's constructor runs, and the guard lowers it even if
  // that throws. The constructor itself adds the button to FButtons, so nothing is added here.
  FCreatingButtons = true;
  auto reset = ScopeExit([&] { FCreatingButtons = false; });
  return new TcxCustomRadioGroupButton(this);
}

void TcxCustomRadioGroup::SetDragMode(TDragMode Value) {
  TcxCustomButtonGroup::SetDragMode(Value);
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragMode(Value);
}

void TcxCustomRadioGroup::SetDragKind(TDragKind Value) {
  TcxCustomButtonGroup::SetDragKind(Value);
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragKind(Value);
}

void TcxCustomRadioGroup::ParentBackgroundChanged() {
  TcxCustomButtonGroup::ParentBackgroundChanged();
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetParentBackground(ParentBackground());
}

void TcxCustomRadioGroup::ArrangeButtons() {
  TcxCustomButtonGroup::ArrangeButtons();
  TcxCustomRadioGroupViewInfo* vi = ViewInfo();
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (Integer i = 0; i < ButtonCount() && i < vi->ButtonCount(); ++i) {
    auto* info = static_cast<TcxGroupBoxButtonViewInfo*>(vi->ButtonsInfo[size_t(i)].get());
    Buttons(i)->SetColumn(info->Column);
    Buttons(i)->SetRow(info->Row);
  }
}

void TcxCustomRadioGroup::UpdateButtonsColor() {
  TcxCustomButtonGroup::UpdateButtonsColor();
  // The first entry is read below, so a view info without buttons has to leave here.
  if (ViewInfo()->ButtonCount() == 0) return;
  // The first button's style decides for the whole group.
  const TcxLookAndFeelKind kind = KindOfButtonStyle(ViewInfo()->ButtonsInfo[0]->Data.Style);
  for (Integer i = 0; i < ButtonCount(); ++i) {
    Buttons(i)->LookAndFeel()->SetKind(kind);
    Buttons(i)->SetTransparent(Transparent());
  }
}

void TcxCustomRadioGroup::UpdateButtons() {
  // Read before the base touches the buttons, since the checked one may be lost with them.
  const Integer remembered = ItemIndex();
  TcxCustomButtonGroup::UpdateButtons();
  // While loading, the rest can wait: ApplyLoadedItemIndex calls this method again once the state
  // is over.
  if (IsLoadingState()) return;
  // Checks the item again if the check was lost. SetItemIndex clamps, so a remembered 4 with only
  // three items left gives 2.
  if (remembered != GetCheckedButtonIndex()) SetItemIndex(remembered);
  TcxCustomRadioGroupProperties* properties = ActiveProperties();
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* button = Buttons(i);
    // Relies on the base having brought the number of buttons in line with the items; with more
    // buttons than items this would read past the end.
    button->SetCaption(properties->Items()->Items(i)->Caption());
    button->SetShowEndEllipsis(properties->ShowEndEllipsis());
    button->SetWordWrap(properties->WordWrap());
    button->SetOnClick(TNotifyEvent(this, &TcxCustomRadioGroup::ButtonClick));
    button->Invalidate();
  }
}

void TcxCustomRadioGroup::ApplyLoadedItemIndex() {
  // Putting back a loaded state is no action of the user, so both change events and clicks are
  // held back until the guard releases them in reverse order.
  LockChangeEvents(true, false);
  LockClick(true);
  auto unlock = ScopeExit([&] {
    LockClick(false);
    LockChangeEvents(false, false);
  });
  // A bound group takes its value from the data, which the loaded index must not overwrite.
  if (!IsBindingDataStorage()) {
    // Stores the default at the base level without touching the buttons, so the edit has a defined
    // value before the index is applied. If the index is -1 and the default equals an item's
    // value, SetItemIndex checks that item.
    TcxCustomEdit::StoreEditValue(ActiveProperties()->DefaultValue());
    SetItemIndex(FLoadedItemIndex);
  }
  UpdateButtons();
}

void TcxCustomRadioGroup::Loaded() {
  // Must come first: it ends the loading state, and until then SetItemIndex would only remember
  // the index again.
  TcxCustomButtonGroup::Loaded();
  ApplyLoadedItemIndex();
}

void TcxCustomRadioGroup::Updating() {
  // An update that reads no ItemIndex keeps the checked item.
  if (!IsLoadingState()) FLoadedItemIndex = GetCheckedButtonIndex();
  // Comes after the index is saved, because from here on ItemIndex returns the saved one and not
  // that of the buttons.
  TcxCustomButtonGroup::Updating();
}

void TcxCustomRadioGroup::Updated() {
  // Ends the updating state first, for the same reason as in Loaded.
  TcxCustomButtonGroup::Updated();
  ApplyLoadedItemIndex();
}

void TcxCustomRadioGroup::Resize() {
  TcxCustomButtonGroup::Resize();
  // The themed parent shows through the buttons' gaps at the new size too.
  if (ComponentState().Contains(csDesigning) && UsesNativeBackground()) Invalidate();
}

void TcxCustomRadioGroup::WndProc(TMessage& Message) {
  TcxCustomButtonGroup::WndProc(Message);
  // Repaints after the base has handled the message, so the new border setting is already in
  // force.
  if (Message.Msg == CM_CTL3DCHANGED) ShortRefreshContainer(false);
}

TcxRadioGroup::TcxRadioGroup(TComponent* AOwner, bool AIsInplace)
    : TcxCustomRadioGroup(AOwner, AIsInplace, RadioGroupClassRefs(TcxRadioGroupProperties::StaticClass())) {}

// ---- filter editing ----------------------------------------------------------------------------------------

TcxCustomFilterEditHelperClass TcxFilterRadioGroupHelper::Class() {
  // Created on the first call and kept until the program ends, so the returned pointer stays
  // valid.
  static const TcxFilterRadioGroupHelper instance;
  return &instance;
}

void TcxFilterRadioGroupHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                     TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  // The base sets up an ordinary combo box first; what follows replaces parts of that.
  TcxFilterComboBoxHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  auto* radio = dynamic_cast<TcxCustomRadioGroupProperties*>(AEditProperties);
  if (!combo || !radio) return;
  TStrings* items = combo->Items();
  items->Clear();
  // The captions are added in item order without leaving any out, so a position in the drop-down
  // list is also the radio item's index. GetFilterValue and SetFilterValue depend on this.
  for (Integer i = 0; i < radio->Items()->Count(); ++i) items->Add(radio->Items()->Items(i)->Caption());
  // Only listed captions can be chosen, as free text would match no item.
  combo->SetDropDownListStyle(lsFixedList);
  combo->SetIDefaultValuesProvider(nullptr);
  // The filter editor must not run the event handlers meant for the edit in the column.
  ClearPropertiesEvents(combo);
}

void TcxFilterRadioGroupHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                                               Variant& V, String& S) const {
  auto* radio = static_cast<TcxCustomRadioGroupProperties*>(AEditProperties);
  const Integer index = static_cast<TcxCustomTextEdit*>(AEdit)->ItemIndex();
  // With nothing chosen the filter uses the same value and text that the group has for no item.
  if (index < 0 || index >= radio->Items()->Count()) {
    V = radio->DefaultValue();
    S = radio->DefaultCaption();
    return;
  }
  // The value the editor itself stores for the item: one without a value of
  // its own filters by its caption (or index), so the row's value matches and
  // the filter row finds the item again.
  V = radio->GetItemValue(index);
  S = radio->Items()->Items(index)->Caption();
}

void TcxFilterRadioGroupHelper::SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                                               const Variant& AValue) const {
  auto* radio = static_cast<TcxCustomRadioGroupProperties*>(AEditProperties);
  // A value of no item gives -1, which leaves the list without a selection.
  static_cast<TcxCustomTextEdit*>(AEdit)->SetItemIndex(radio->GetRadioGroupItemIndex(AValue));
}

TcxFilterControlOperators TcxFilterRadioGroupHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                 TcxValueTypeClass,
                                                                                 bool AExtendedSet) const {
  // Choices have no useful order and are no text to search, so only equality and blank tests are
  // offered; the extended set adds lists of values.
  TcxFilterControlOperators result{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
  if (AExtendedSet) result += TcxFilterControlOperators{fcoInList, fcoNotInList};
  return result;
}
