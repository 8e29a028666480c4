// Edit view data: lays out an editor's border, colours, buttons and client
// area into a view info and answers the sizes an editor needs.

#include <algorithm>

#include "core/Variants.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

// Turns an editor's bounds, style, properties and mouse position into a filled view info, and
// measures how large the editor must be. Calculate is the centre: it settles the container state
// and active style first, then the border and colours, the buttons, and finally the client
// rectangle left between them. The buttons take their space from one shared rectangle that shrinks
// as they are placed, so the passes after placement depend on its order. The size methods reuse
// this layout: they subtract the client area from the bounds to get a constant part, then add the
// measured content.
QV_CLASS_IMPL(TcxCustomEditViewData, TPersistent)

namespace {

// The theme property of a part's fill colour.
constexpr int kThemeFillColor = 3802;

// Entry 0 serves a standalone editor and entry 1 an in-place one. The four numbers are margins in
// the order left, top, right, bottom, so the two differ at the bottom alone.
const TRect DefaultContentOffsets[2] = {{1, 1, 1, 3}, {1, 1, 1, 1}};

// Indexed directly by the look-and-feel kind, with no range check, so the entries here and in
// ButtonStyleByKind must follow the order of that enum.
const TcxEditPopupBorderStyle PopupBorderByKind[] = {epbsFlat, epbsFrame3D, epbsSingle, epbsSingle};
const TcxEditButtonStyle ButtonStyleByKind[] = {btsFlat, bts3D, btsUltraFlat, btsOffice11};
// Indexed by the border style cast to Integer, as is ButtonStyleByBorder. Both tables need an
// entry for each border style, in enum order.
const TcxEditPopupBorderStyle PopupBorderByBorder[] = {epbsFlat,   epbsSingle, epbsSingle, epbsFlat,
                                                       epbsSingle, epbsSingle, epbsSingle};
const TcxEditButtonStyle ButtonStyleByBorder[] = {btsSimple, btsHotFlat,   bts3D,      btsFlat,
                                                  bts3D,     btsUltraFlat, btsOffice11};

// A rectangle whose edges have crossed counts as empty too, which covers margins larger than the
// area they were taken from.
bool ViewDataIsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// The right and bottom edges are exclusive, so two buttons that share an edge can't both contain
// the same point.
bool ViewDataPtIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// AExtent holds four inward margins, not a rectangle. For example {0, 0, 100, 20} with margins {2,
// 2, 19, 2} gives {2, 2, 81, 18}. Nothing is clamped: oversized margins give crossed edges.
TRect ShrinkBy(const TRect& R, const TRect& AExtent) {
  return TRect{R.Left + AExtent.Left, R.Top + AExtent.Top, R.Right - AExtent.Right, R.Bottom - AExtent.Bottom};
}

// A plain cast, which holds as long as both enums number their shared styles alike.
TcxContainerBorderStyle AsContainerBorderStyle(TcxEditBorderStyle AStyle) {
  return static_cast<TcxContainerBorderStyle>(AStyle);
}

// The margins of a theme part's content rectangle within 100 x 100.
TRect ThemeContentMargins(TzqThemedObjectType AType, Integer APart, Integer AState) {
  // The theme answers with a rectangle, not margins, so a 100 x 100 sample is measured and the
  // differences taken. A content rectangle of {3, 3, 97, 97} yields margins of 3 on the four
  // sides.
  const RECT bounds{0, 0, 100, 100};
  RECT content = bounds;
  HTHEME theme = zqThemeManager::GetThemeHandle(AType);
  // A missing theme or a non-zero result code gives zero margins, so the caller lays out as if the
  // part had no frame.
  if (!theme || zqUxTheme::CallGetThemeBackgroundContentRect(theme, nullptr, APart, AState, bounds, &content) != 0)
    return TRect{};
  return TRect{content.Left - bounds.Left, content.Top - bounds.Top, bounds.Right - content.Right,
               bounds.Bottom - content.Bottom};
}

}  // namespace

// FProperties and FStyle are set by the initialisers before the body runs, because
// LoadPropertiesData reads both.
TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, bool AIsInplace,
                                             TcxCustomEditStyle* AStyle)
    : FIsInplace(AIsInplace), FProperties(AProperties), FStyle(AStyle) {
  ResetState();
  SelTextColor = clDefault;
  SelBackgroundColor = clDefault;
  LoadPropertiesData();
}

void TcxCustomEditViewData::ResetState() {
  ContentOffset = TRect{};
  Enabled = true;
}

// Caches what the layout needs from the properties; without properties the cached fields stay
// untouched. NativeStyle has to be set before CalculateContentOffsets, which reads it for the
// height correction. ButtonVisibleCount later sizes the button list, so it must match the number
// of visible buttons when Calculate runs.
void TcxCustomEditViewData::LoadPropertiesData() {
  if (!FProperties) return;
  ButtonVisibleCount = FProperties->Buttons()->VisibleCount();
  IsValueSource = FProperties->GetEditValueSource(false) == evsValue;
  TcxEditAlignment* alignment = FProperties->Alignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
  NativeStyle = FStyle && IsNativeStyle(FStyle->LookAndFeel());
  CalculateContentOffsets();
}

// The look and feel asking for native style is not enough: visual styles must also be available
// for edits. A null look and feel counts as not native.
bool TcxCustomEditViewData::IsNativeStyle(TcxLookAndFeel* ALookAndFeel) {
  return ALookAndFeel && ALookAndFeel->NativeStyle() && zqThemeManager::AreVisualStylesAvailable({totEdit});
}

TRect TcxCustomEditViewData::GetEditContentDefaultOffsets() { return DefaultContentOffsets[FIsInplace ? 1 : 0]; }

// The width correction is chosen so that left offset, right offset and correction add up to 3.
// With the default offsets of 1 and 1 it is 1. The extra pixel of height applies to a native
// in-place editor with buttons.
void TcxCustomEditViewData::CalculateContentOffsets() {
  TcxEditContentParams& p = EditContentParams;
  p.Offsets = GetEditContentDefaultOffsets();
  p.SizeCorrection.cx = 3 - p.Offsets.Left - p.Offsets.Right;
  p.SizeCorrection.cy = NativeStyle && FIsInplace && cxEditUtils::HasEditButtons(FProperties) ? 1 : 0;
  p.ExternalBorderBounds = TRect{};
  p.Options = {ecoOffsetButtonContent};
}

// Works on a copy, so the options derived from the content parameters reach the view info without
// being stored in PaintOptions.
TcxEditPaintOptions TcxCustomEditViewData::GetEffectivePaintOptions() {
  TcxEditPaintOptions result = PaintOptions;
  if (!ViewDataIsRectEmpty(EditContentParams.ExternalBorderBounds)) result += epoHasExternalBorder;
  if (EditContentParams.Options.Contains(ecoShowFocusRectWhenInplace)) result += epoShowFocusRectWhenInplace;
  return result;
}

// Gives the state of the whole container, not of one button. Disabled and designing return at
// once, so neither is ever hot or active. A held mouse button suppresses hot tracking, unless the
// edit has the mouse capture, which makes it hot wherever the pointer is.
TcxContainerState TcxCustomEditViewData::CalculateButtonState(const TPoint& P, TcxMouseButton, TShiftState AShift) {
  if (!Enabled) return {csDisabled};
  if (IsDesigning) return {csNormal};
  TcxContainerState result = Focused ? TcxContainerState{csActive} : TcxContainerState{csNormal};
  const bool mouseDown = AShift.Contains(ssLeft) || AShift.Contains(ssRight) || AShift.Contains(ssMiddle);
  // Without an edit control the area comes from Bounds, so Calculate stores Bounds before it asks
  // for the state.
  const TRect visible = FEdit ? FEdit->VisibleBounds() : ShrinkBy(Bounds, ContentOffset);
  const bool captured = FEdit && FEdit->HandleAllocated() && GetCapture() == FEdit->Handle();
  if ((!mouseDown && ViewDataPtIn(visible, P)) || captured) result += csHotTrack;
  return result;
}

// The order of the tests is the priority: a focused editor under the mouse reports the hot state,
// and read-only shows only when the editor is neither hot nor active.
Integer TcxCustomEditViewData::GetNativeState() {
  if (ContainerState.Contains(csDisabled)) return 4;
  if (ContainerState.Contains(csHotTrack)) return 2;
  if (ContainerState.Contains(csActive)) return 5;
  if (FProperties && FProperties->ReadOnly()) return 6;
  return 1;
}

// Folds two styles into ebsSingle for measuring and drawing the frame. Code that must tell them
// apart, such as GetBorderColor, reads the style's own value instead.
TcxEditBorderStyle TcxCustomEditViewData::NormalizeBorderStyle(TcxEditBorderStyle AStyle) {
  return AStyle == ebsUltraFlat || AStyle == ebsOffice11 ? ebsSingle : AStyle;
}

TcxEditBorderStyle TcxCustomEditViewData::GetBorderStyle() {
  if (FIsInplace) return ebsNone;
  return NormalizeBorderStyle(static_cast<TcxEditBorderStyle>(FStyle->BorderStyle()));
}

// A side that is switched off takes no space: a width of 2 with only the left and top edges gives
// {2, 2, 0, 0}.
TRect TcxCustomEditViewData::GetBorderExtentByEdges(Integer ABorderWidth) {
  const TcxBorders edges = FStyle->Edges();
  return TRect{edges.Contains(bLeft) ? ABorderWidth : 0, edges.Contains(bTop) ? ABorderWidth : 0,
               edges.Contains(bRight) ? ABorderWidth : 0, edges.Contains(bBottom) ? ABorderWidth : 0};
}

// Called when a skin painter exists, and dereferences it unchecked. A transparent border is
// measured as a thick one, even where the border style is ebsNone, so its space stays reserved.
TRect TcxCustomEditViewData::GetBorderExtentByPainter() {
  if (!FStyle->HasBorder()) return TRect{};
  const bool transparent = FStyle->TransparentBorder();
  if (GetBorderStyle() == ebsNone && !transparent) return TRect{};
  TcxCustomLookAndFeelPainter* painter = FStyle->LookAndFeel()->SkinPainter();
  const Integer width =
      painter->GetContainerBorderWidth(transparent ? cbsThick : AsContainerBorderStyle(GetBorderStyle()));
  return GetBorderExtentByEdges(width);
}

bool TcxCustomEditViewData::HasShadow() { return FStyle->Shadow() && !NativeStyle; }

// The branches run from strongest to weakest: in place, skin, transparent border, no border,
// native frame, standard frame. The buttons, client area and sizes all build on this result, so a
// change here moves them too.
TRect TcxCustomEditViewData::GetBorderExtent() {
  if (FIsInplace) return ContentOffset;
  TRect result;
  const TcxEditBorderStyle baseBorder = static_cast<TcxEditBorderStyle>(FStyle->EditBaseStyle()->BorderStyle());
  if (FStyle->LookAndFeel()->SkinPainter())
    result = GetBorderExtentByPainter();
  else if (FStyle->TransparentBorder())
    result = TRect{2, 2, 2, 2};
  else if (!FStyle->HasBorder() || (NativeStyle && baseBorder == ebsNone))
    result = TRect{};
  else if (NativeStyle)
    result = TRect{2, 2, 2, 2};
  else
    result =
        GetBorderExtentByEdges(cxContainer::GetStandardContainerBorderWidth(AsContainerBorderStyle(GetBorderStyle())));
  // The shadow lies to the right and below, outside the frame. A 1-pixel frame on four sides with
  // a shadow of width w gives {1, 1, 1 + w, 1 + w}.
  if (HasShadow()) {
    result.Right += cxContainer::cxContainerShadowWidth;
    result.Bottom += cxContainer::cxContainerShadowWidth;
  }
  return result;
}

// A skin decides the colour alone. Otherwise ebsUltraFlat and ebsOffice11 change colour with the
// state, and the other styles keep the style's border colour. An enabled editor at design time is
// shown highlighted, since it gets no hot or active state there.
TColor TcxCustomEditViewData::GetBorderColor() {
  const bool highlighted =
      ContainerState.Contains(csActive) || (ContainerState.Contains(csHotTrack) && FStyle->HotTrack());
  if (TcxCustomLookAndFeelPainter* skin = FStyle->LookAndFeel()->SkinPainter())
    return skin->GetContainerBorderColor(highlighted);
  // Read from the style directly, because GetBorderStyle would already have turned both special
  // styles into ebsSingle.
  const TcxEditBorderStyle style = static_cast<TcxEditBorderStyle>(FStyle->BorderStyle());
  if (style != ebsUltraFlat && style != ebsOffice11) return FStyle->BorderColor();
  if (highlighted || (IsDesigning && Enabled)) return cxEditUtils::GetHighlightBorderColor(style == ebsOffice11);
  return clBtnShadow;
}

// The view info proposes colours first, and clDefault means it leaves the choice to the style.
// NativeState must already be set in the view info, as the theme lookup below uses it.
void TcxCustomEditViewData::CalculateColors(TcxCustomEditViewInfo* AViewInfo) {
  TColor background, text;
  AViewInfo->GetColorSettings(background, text);
  if (text == clDefault) text = FStyle->TextColor();
  // Kinds that show their parent's colour (labels, check boxes, group boxes)
  // keep the style's colour under a skin too, not the skin's editor fill.
  if (FEdit && FEdit->DefaultParentColor()) background = FStyle->Color();
  if (background == clDefault) {
    const bool colorAssigned = FStyle->IsValueAssigned(csvColor);
    // The theme's fill is taken just for a disabled native editor whose style has no colour
    // assigned; an explicitly assigned colour wins. If the theme or its colour can't be had, the
    // style's colour is used.
    if (NativeStyle && !Enabled && !colorAssigned) {
      const Integer part = zqCore::IsWinVistaOrLater ? 3 : 1;
      COLORREF fill = 0;
      HTHEME theme = zqThemeManager::GetThemeHandle(totEdit);
      background =
          theme && zqUxTheme::CallGetThemeColor(theme, part, AViewInfo->NativeState, kThemeFillColor, &fill) == 0
              ? TColor(fill)
              : FStyle->Color();
    } else {
      background = FStyle->Color();
    }
  }
  AViewInfo->TextColor = text;
  AViewInfo->BackgroundColor(background);
}

// The order matters: NativeState is needed by CalculateColors, and BorderExtent by BorderRect.
// BorderColor is left as it was for an in-place editor, whose border style is ebsNone.
void TcxCustomEditViewData::CalculateBorderAndColors(TcxCustomEditViewInfo* AViewInfo) {
  AViewInfo->NativeStyle = NativeStyle;
  AViewInfo->NativeState = NativeStyle ? GetNativeState() : 0;
  AViewInfo->BorderExtent = GetBorderExtent();
  AViewInfo->BorderRect = ShrinkBy(AViewInfo->Bounds, AViewInfo->BorderExtent);
  AViewInfo->ShadowRect = AViewInfo->BorderRect;
  // ContentOffset holds four margins, not a rectangle: any margin counts.
  AViewInfo->HasContentOffsets =
      ContentOffset.Left != 0 || ContentOffset.Top != 0 || ContentOffset.Right != 0 || ContentOffset.Bottom != 0;
  if (!FIsInplace) AViewInfo->BorderColor = GetBorderColor();
  CalculateColors(AViewInfo);
}

// Besides filling the view info this changes the members ContainerState, Selected and FStyle,
// which the later steps of Calculate read. Calling it a second time is therefore a full
// re-evaluation, not just a query.
void TcxCustomEditViewData::CalculateViewInfoState(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                                   TcxCustomEditViewInfo* AViewInfo) {
  ContainerState = CalculateButtonState(P, AButton, AShift);
  AViewInfo->ContainerState = ContainerState;
  Selected = ContainerState.Contains(csActive) || ContainerState.Contains(csHotTrack);
  if (IsDesigning || FIsInplace || !FStyle->HotTrack())
    AViewInfo->HotState = chsNoHotTrack;
  else
    AViewInfo->HotState = Selected ? chsSelected : chsNormal;
  // The border is the one of the style the new state selects (hot, focused,
  // disabled), not of the one the editor showed before.
  if (FEdit) FStyle = static_cast<TcxCustomEditStyle*>(FEdit->ActiveStyle());
  // A standalone native editor takes the border of its base style, unnormalised; the others go
  // through GetBorderStyle, which gives ebsNone in place.
  AViewInfo->EditBorderStyle = FIsInplace || !NativeStyle
                                   ? GetBorderStyle()
                                   : static_cast<TcxEditBorderStyle>(FStyle->EditBaseStyle()->BorderStyle());
}

// ABounds and P must share one coordinate system. A right edge of MaxInt marks a measuring pass,
// not a real layout. The view info also carries state from the previous pass: its old border style
// and its pressed button are read before they are replaced.
void TcxCustomEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                      TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                      const TPoint& P) {
  AShift -= TShiftState{ssShift, ssAlt, ssCtrl, ssTouch, ssPen};
  Bounds = ABounds;
  // Taken now because CalculateViewInfoState overwrites EditBorderStyle. If the frame goes from 2
  // pixels to 1, for instance, the state is worked out again below.
  const Integer previousWidth =
      cxContainer::GetStandardContainerBorderWidth(AsContainerBorderStyle(AViewInfo->EditBorderStyle));
  CalculateViewInfoState(P, AButton, AShift, AViewInfo);
  // A thinner border widens what the mouse may be over: the state once more.
  if (!FIsInplace && !NativeStyle &&
      cxContainer::GetStandardContainerBorderWidth(AsContainerBorderStyle(AViewInfo->EditBorderStyle)) < previousWidth)
    CalculateViewInfoState(P, AButton, AShift, AViewInfo);
  AViewInfo->BorderStyle = AsContainerBorderStyle(AViewInfo->EditBorderStyle);
  ContainerState = AViewInfo->ContainerState;
  AViewInfo->EditProperties = FProperties;

  // In place, any view style but the normal one makes the buttons fill the editor, except while
  // measuring with a right edge of MaxInt, where there is no real width to fill. A standalone
  // editor does so for bvsButtonsOnly alone.
  if (FIsInplace)
    ButtonsOnlyStyle = ABounds.Right != MaxInt && FProperties->ButtonsViewStyle() != bvsNormal;
  else
    ButtonsOnlyStyle = FProperties->ButtonsViewStyle() == bvsButtonsOnly;

  // Must follow the state calculation, which may have switched FStyle to the edit's active style.
  AViewInfo->UpdateStyle(FStyle);
  AViewInfo->Bounds = ABounds;
  AViewInfo->Enabled = Enabled;
  AViewInfo->Focused = Focused;
  AViewInfo->HasBackgroundErase = FEdit && FEdit->HandlesEraseBackgroundQuery();
  AViewInfo->HasInnerEdit = InnerEdit && InnerEdit->GetControl()->Visible();
  AViewInfo->IsDBEditPaintCopyDrawing = FEdit && FEdit->IsPaintCopyDrawing();
  AViewInfo->IsContainerInnerControl = FEdit && dynamic_cast<IcxContainerInnerControl*>(FEdit) != nullptr;
  AViewInfo->IsDesigning = IsDesigning;
  AViewInfo->IsInplace = FIsInplace;
  AViewInfo->IsSelected = IsSelected;
  AViewInfo->PaintOptions = GetEffectivePaintOptions();
  AViewInfo->Edges = FStyle->Edges();
  AViewInfo->Font = FStyle->DirectAccessMode() ? FStyle->Font() : FStyle->GetVisibleFont();
  AViewInfo->Shadow = !FIsInplace && HasShadow();
  AViewInfo->SetEdit(FEdit);

  // Each step feeds the next: the buttons copy the background colour set here, the client
  // rectangle is what the placed buttons leave free, and the popup border looks at the button
  // count.
  CalculateBorderAndColors(AViewInfo);
  CalculateButtonsViewInfo(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  AViewInfo->ClientRect = ShrinkBy(ABounds, GetClientExtent(ACanvas, AViewInfo));
  // A real inner control reports where it actually sits; without one the text area is the whole
  // client rectangle.
  AViewInfo->InnerEditRect = InnerEdit ? InnerEdit->GetControl()->BoundsRect() : AViewInfo->ClientRect;
  CalculatePopupBorderStyle(AViewInfo);
}

// Lays out at the origin and keeps the position apart in Left and Top. Bounds {10, 20, 110, 40}
// with the mouse at (15, 25) become {0, 0, 100, 20} and (5, 5), so the rectangles in the view info
// are relative to the editor's corner.
void TcxCustomEditViewData::CalculateEx(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                        TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                        const TPoint& P) {
  AViewInfo->Left = ABounds.Left;
  AViewInfo->Top = ABounds.Top;
  TRect bounds = ABounds;
  bounds = cxGeometry::OffsetRectBy(bounds, -ABounds.Left, -ABounds.Top);
  Calculate(ACanvas, bounds, AIsMouseEvent, AViewInfo, AShift, AButton, TPoint{P.X - ABounds.Left, P.Y - ABounds.Top});
}

// An explicit style passes through, and without an edit control epbsDefault stays as it is.
// Otherwise the popup follows the look and feel in place, the border when there is one or when no
// buttons exist, and else the style of the first button.
void TcxCustomEditViewData::CalculatePopupBorderStyle(TcxCustomEditViewInfo* AViewInfo) {
  TcxEditPopupBorderStyle style = FStyle->PopupBorderStyle();
  if (style == epbsDefault && FEdit) {
    if (FIsInplace)
      style = PopupBorderByKind[FStyle->LookAndFeel()->Kind()];
    else if (FStyle->HasBorder() || AViewInfo->ButtonCount() == 0)
      style = PopupBorderByBorder[static_cast<Integer>(FStyle->BorderStyle())];
    else
      style = PopupBorderByKind[cxEdit::GetPopupControlsKind(AViewInfo, FStyle, FIsInplace)];
  }
  AViewInfo->PopupBorderStyle = style;
}

// ---- buttons ----

TcxEditButtonStyle TcxCustomEditViewData::ResolveDefaultButtonStyle() {
  // With neither a border nor hot tracking, or in place, the border style says nothing about the
  // look, so the look-and-feel kind decides.
  if (FIsInplace || (!FStyle->HasBorder() && !FStyle->HotTrack()))
    return ButtonStyleByKind[FStyle->LookAndFeel()->Kind()];
  return ButtonStyleByBorder[static_cast<Integer>(FStyle->BorderStyle())];
}

TcxEditButtonStyle TcxCustomEditViewData::GetEffectiveButtonStyle() {
  const TcxEditButtonStyle style = FStyle->ButtonStyle();
  return style == btsDefault ? ResolveDefaultButtonStyle() : style;
}

// The frame the buttons keep clear of. It differs from GetBorderExtent for a native standalone
// editor, where the theme's content margins replace the fixed 2 pixels if the base style has a
// border.
TRect TcxCustomEditViewData::GetButtonsExtent(TcxCanvas*) {
  if (FIsInplace) return ContentOffset;
  if (!NativeStyle) return GetBorderExtent();
  const bool baseBorder = static_cast<TcxEditBorderStyle>(FStyle->EditBaseStyle()->BorderStyle()) != ebsNone;
  if (!FStyle->TransparentBorder() && !baseBorder) return TRect{};
  if (baseBorder) return ThemeContentMargins(totEdit, 1, 1);
  return TRect{2, 2, 2, 2};
}

void TcxCustomEditViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                                     TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                                     TcxMouseButton AButton, const TPoint& P) {
  const bool active = ContainerState.Contains(csActive);
  const TcxEditButtonTransparency transparency = FStyle->ButtonTransparency();
  // Hidden buttons are removed from the view info entirely, so the client area grows into their
  // space. Both indexes are reset along with them, since they would otherwise point past the empty
  // list.
  if (ButtonVisibleCount == 0 || (!active && transparency == ebtHideInactive) ||
      (!Selected && transparency == ebtHideUnselected)) {
    AViewInfo->SetButtonCount(0);
    AViewInfo->PressedButton = -1;
    AViewInfo->SelectedButton = -1;
    return;
  }
  AViewInfo->SetButtonCount(ButtonVisibleCount);
  AViewInfo->IsButtonReallyPressed = false;
  // The pressed button is remembered only across mouse events. In other passes -1 matches no
  // index, so a button can't stay pressed by this route.
  const Integer prevPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  // -1 means that side has no button yet. CalculateButtonBounds fills these in and
  // CalculateButtonEdgeFlags reads them.
  FLeftSideLeftmostButtonIndex = FLeftSideRightmostButtonIndex = -1;
  FRightSideLeftmostButtonIndex = FRightSideRightmostButtonIndex = -1;

  // From Vista on a standalone native editor whose one button is a drop-down
  // arrow is drawn as a combo box: its drop-down part runs over the frame.
  bool comboFrame = !FIsInplace && NativeStyle && zqCore::IsWinVistaOrLater && ButtonVisibleCount == 1;
  // Exactly one button is expected to be visible here, so the loop skips the hidden ones and takes
  // the verdict from that one's kind.
  for (Integer i = 0; comboFrame && i < FProperties->Buttons()->Count(); ++i)
    if (TcxEditButton* button = FProperties->Buttons()->Items(i); button->Visible())
      comboFrame = button->Kind() == bkDown;
  TRect buttonsRect = comboFrame ? ABounds : ShrinkBy(ABounds, GetButtonsExtent(ACanvas));
  // Kept because placing the buttons shrinks buttonsRect; the difference afterwards is the width
  // they took.
  const Integer widthBefore = std::max(0, buttonsRect.Right - buttonsRect.Left);
  AViewInfo->HasTextButtons = false;
  const TcxEditButtonStyle buttonStyle = GetEffectiveButtonStyle();
  TcxEditButtons* buttons = FProperties->Buttons();
  // The walk goes backwards so that the last right-aligned button gets the right edge.
  // visibleIndex counts visible buttons only: with three buttons and the middle one hidden, button
  // 2 goes to slot 1 and button 0 to slot 0.
  Integer visibleIndex = ButtonVisibleCount - 1;
  for (Integer i = buttons->Count() - 1; i >= 0 && visibleIndex >= 0; --i) {
    TcxEditButton* button = buttons->Items(i);
    if (!button->Visible()) continue;
    if (button->Kind() == bkText && !AViewInfo->HasTextButtons) {
      AViewInfo->HasTextButtons = true;
      // The font has to be on the canvas before a caption is measured for the button's width. It
      // is set once, at the first text button met.
      if (ACanvas) {
        ACanvas->SetFont(FStyle->GetVisibleFont());
        AViewInfo->PrepareCanvasFont(ACanvas);
      }
    }
    TcxEditButtonViewInfo* info = AViewInfo->ButtonsInfo[visibleIndex].get();
    info->ButtonIndex = i;
    info->Data.Style = buttonStyle;
    CalculateButtonViewInfo(ACanvas, AViewInfo, visibleIndex, buttonsRect);
    --visibleIndex;
  }
  // Stretching comes first because it moves the rectangles the mouse is tested against. The edge
  // flags come last because they may clear LeftAlignment, which both the stretching and the native
  // button part still need.
  CheckButtonsOnly(AViewInfo, widthBefore, std::max(0, buttonsRect.Right - buttonsRect.Left));
  CalculateButtonStates(P, AButton, AShift, AViewInfo, prevPressed);
  CalculateButtonEdgeFlags(AViewInfo);
}

// Derives each button's state from the mouse, the held buttons and the state of the previous pass.
// Dragging onto a button with the left button already held leaves it normal, unless it was pressed
// before or has the capture.
void TcxCustomEditViewData::CalculateButtonStates(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                                  TcxCustomEditViewInfo* AViewInfo, Integer APrevPressedButton) {
  const bool leftHeld = AShift.Contains(ssLeft);
  const bool onlyLeft = leftHeld && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle);
  const bool anyHeld = leftHeld || AShift.Contains(ssRight) || AShift.Contains(ssMiddle);
  TcxEditButtons* buttons = FProperties->Buttons();
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* info = AViewInfo->ButtonsInfo[i].get();
    const TcxEditButtonState previous = info->Data.State;
    TcxEditButtonState state = ebsNormal;
    if (!Enabled || !buttons->Items(info->ButtonIndex)->Enabled()) {
      state = ebsDisabled;
    } else {
      // A button held down by the editor itself counts as pressed wherever the mouse is, and at
      // design time too.
      const bool down = IsButtonDown(i);
      if (down || (!IsDesigning && ViewDataPtIn(info->VisibleBounds, P))) {
        // The pointer has come back, still held, onto the button that captured the mouse. That
        // button turned normal when the pointer left, so its previous state alone would not show
        // it as pressed again.
        const bool captureReturn = AButton == cxmbNone && leftHeld && previous == ebsNormal && FEdit &&
                                   FEdit->CaptureButtonVisibleIndex() == i;
        const bool leftPress = AButton == cxmbLeft && onlyLeft;
        const bool stillPressed = previous == ebsPressed && leftHeld;
        // Set even if the button then isn't shown as pressed, for example on a left press where
        // CanHotTrackButton refuses.
        if (down || leftPress || stillPressed || captureReturn) AViewInfo->IsButtonReallyPressed = true;
        if (!down && !anyHeld && !captureReturn) {
          state = ebsSelected;
          AViewInfo->SelectedButton = i;
        } else if (down || (captureReturn && CanHotTrackButton(i)) ||
                   (onlyLeft && ((leftPress && CanHotTrackButton(i)) || i == APrevPressedButton)) || stillPressed) {
          state = ebsPressed;
          AViewInfo->PressedButton = i;
        }
      }
    }
    // The handler can replace the state before it is stored, and the native state is then derived
    // from its choice. SelectedButton and PressedButton have been recorded by this point.
    if (AViewInfo->OnGetButtonState) AViewInfo->OnGetButtonState(AViewInfo, i, state);
    info->Data.State = state;
    CalculateNativeButtonState(info);
  }
}

// Marks the outer ends of each group of buttons. In buttons-only style with both groups present
// they meet in the middle, so the two inner ends are not marked and the row has one left and one
// right end.
void TcxCustomEditViewData::CalculateButtonEdgeFlags(TcxCustomEditViewInfo* AViewInfo) {
  auto at = [&](Integer i) { return AViewInfo->ButtonsInfo[i].get(); };
  const bool hasLeft = FLeftSideLeftmostButtonIndex >= 0, hasRight = FRightSideRightmostButtonIndex >= 0;
  if (hasLeft) {
    at(FLeftSideLeftmostButtonIndex)->Data.Leftmost = true;
    if (!(ButtonsOnlyStyle && hasRight)) at(FLeftSideRightmostButtonIndex)->Data.Rightmost = true;
  }
  if (hasRight) {
    if (!(ButtonsOnlyStyle && hasLeft)) at(FRightSideLeftmostButtonIndex)->Data.Leftmost = true;
    at(FRightSideRightmostButtonIndex)->Data.Rightmost = true;
  }
  // From here on the row counts as one right-aligned group, so GetClientExtent measures its whole
  // width from the right edge.
  if (ButtonsOnlyStyle)
    for (auto& info : AViewInfo->ButtonsInfo) info->Data.LeftAlignment = false;
}

// The caller must have set ButtonIndex and the style already. AButtonsRect is passed on by
// reference and comes back smaller by the space this button took.
void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                    Integer AButtonVisibleIndex, TRect& AButtonsRect) {
  TcxEditButtonViewInfo* info = AViewInfo->ButtonsInfo[AButtonVisibleIndex].get();
  TcxEditButton* button = FProperties->Buttons()->Items(info->ButtonIndex);
  TcxEditButtonViewInfoData& d = info->Data;
  d.ComboBoxStyle = AViewInfo->ButtonCount() == 1 && button->Kind() == bkDown;
  d.UseSkins = AViewInfo->UseSkins;
  d.Kind = button->Kind();
  if (d.Kind == bkText) {
    d.Caption = button->Caption();
    TcxCustomLookAndFeelPainter* skin = FStyle->LookAndFeel()->SkinPainter();
    d.TextColor = AViewInfo->UseSkins && skin ? skin->EditButtonTextColor() : button->TextColor();
    d.VisibleCaption = button->VisibleCaption();
  }
  d.ContentAlignment = button->ContentAlignment();
  d.Default = button->Default();
  info->Glyph = button->GlyphAllocated() ? button->Glyph() : nullptr;
  info->HasBackground = AViewInfo->HasBackgroundErase;
  d.Gradient = FStyle->GradientButtons();
  d.Hint = button->Hint();
  d.IsInplace = FIsInplace;
  d.LeftAlignment = button->LeftAlignment();
  // Cleared in each pass, because CalculateButtonEdgeFlags only ever sets these flags.
  d.Leftmost = false;
  d.Rightmost = false;
  d.NativeStyle = AViewInfo->NativeStyle;
  info->Stretchable = button->Stretchable();
  info->Width = button->Width();
  // A width of 0 means none was given. The handler may supply one; if it stays 0,
  // CalculateEditButtonWidth measures the button.
  if (info->Width == 0) {
    Integer width = 0;
    if (OnGetDefaultButtonWidth) OnGetDefaultButtonWidth(this, AButtonVisibleIndex, width);
    info->Width = width;
  }
  const TcxEditButtonTransparency transparency = FStyle->ButtonTransparency();
  // ebtInactive makes a button transparent while the editor is neither active nor hot, which is
  // what Selected records.
  d.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !Selected);
  d.BackgroundColor = AViewInfo->BackgroundColor();
  CalculateButtonBounds(ACanvas, AViewInfo, AButtonVisibleIndex, AButtonsRect);
}

void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                  Integer AButtonVisibleIndex, TRect& AButtonsRect) {
  TcxEditButtonViewInfo* info = AViewInfo->ButtonsInfo[AButtonVisibleIndex].get();
  // No room is left, so the button gets empty rectangles and isn't recorded as an end of its side.
  if (ViewDataIsRectEmpty(AButtonsRect)) {
    info->Bounds = info->VisibleBounds = TRect{};
    return;
  }
  // Bounds keeps the full width while VisibleBounds is cut to the room left. A 17-pixel button
  // with 10 pixels remaining has Bounds 17 wide and VisibleBounds 10 wide, and the rectangle is
  // then empty for the buttons that follow.
  const Integer width = cxEditUtils::CalculateEditButtonWidth(ACanvas, info);
  const Integer visibleWidth = std::min(width, AButtonsRect.Right - AButtonsRect.Left);
  if (info->Data.LeftAlignment) {
    info->Bounds = TRect{AButtonsRect.Left, AButtonsRect.Top, AButtonsRect.Left + width, AButtonsRect.Bottom};
    info->VisibleBounds =
        TRect{AButtonsRect.Left, AButtonsRect.Top, AButtonsRect.Left + visibleWidth, AButtonsRect.Bottom};
    AButtonsRect.Left += visibleWidth;
    // Left-aligned buttons are placed from the left edge inwards, so the first one placed is the
    // leftmost and the latest is the rightmost. On the right side it is the other way round.
    if (FLeftSideLeftmostButtonIndex == -1) FLeftSideLeftmostButtonIndex = AButtonVisibleIndex;
    FLeftSideRightmostButtonIndex = AButtonVisibleIndex;
  } else {
    info->Bounds = TRect{AButtonsRect.Right - width, AButtonsRect.Top, AButtonsRect.Right, AButtonsRect.Bottom};
    info->VisibleBounds =
        TRect{AButtonsRect.Right - visibleWidth, AButtonsRect.Top, AButtonsRect.Right, AButtonsRect.Bottom};
    AButtonsRect.Right -= visibleWidth;
    if (FRightSideRightmostButtonIndex == -1) FRightSideRightmostButtonIndex = AButtonVisibleIndex;
    FRightSideLeftmostButtonIndex = AButtonVisibleIndex;
  }
}

// Shares the width left over among the stretchable buttons in proportion to their own widths, so
// that the row fills the editor. Widths 20 and 30 with 51 pixels left: the second gets 30 * 51 /
// 50 = 30 and the first the remaining 21.
void TcxCustomEditViewData::CheckButtonsOnly(TcxCustomEditViewInfo* AViewInfo, Integer APrevButtonsWidth,
                                             Integer AButtonsWidth) {
  if (!ButtonsOnlyStyle || AButtonsWidth <= 0) return;
  const Integer count = AViewInfo->ButtonCount();
  auto widthOf = [&](Integer i) {
    const TRect& b = AViewInfo->ButtonsInfo[i]->Bounds;
    return b.Right - b.Left;
  };
  std::vector<bool> counted(count, false);
  Integer total = 0;
  for (Integer i = 0; i < count; ++i)
    if (AViewInfo->ButtonsInfo[i]->Stretchable && !IgnoreButtonWhileStretching(i)) {
      counted[i] = true;
      total += widthOf(i);
    }
  // If no button may stretch, or those that may have no width, all of them share. The total is
  // then the width the buttons took from the rectangle.
  if (total == 0) {
    std::fill(counted.begin(), counted.end(), true);
    total = APrevButtonsWidth - AButtonsWidth;
  }
  // The loop below runs downwards, so the lowest counted index is the last handled and receives
  // the remainder.
  Integer firstCounted = count;
  for (Integer i = count - 1; i >= 0; --i)
    if (counted[i]) firstCounted = i;
  Integer remaining = AButtonsWidth;
  for (Integer i = count - 1; i >= 0; --i) {
    if (!counted[i]) continue;
    // The last one handled takes what the divisions left over.
    const Integer extra = i == firstCounted ? remaining : (total == 0 ? 0 : widthOf(i) * AButtonsWidth / total);
    remaining -= extra;
    TcxEditButtonViewInfo* info = AViewInfo->ButtonsInfo[i].get();
    const bool left = info->Data.LeftAlignment;
    // The outer edge stays fixed while the button grows inwards, and neighbours further in must
    // move by the same amount. With 10 extra pixels, a right-aligned button at 80..100 becomes
    // 70..100 and its neighbour at 60..80 moves to 50..70.
    const Integer edge = left ? info->Bounds.Left : info->Bounds.Right;
    for (auto& other : AViewInfo->ButtonsInfo) {
      if (other.get() == info || other->Data.LeftAlignment != left) continue;
      if (left ? other->Bounds.Left >= edge : other->Bounds.Right <= edge) {
        other->Bounds = cxGeometry::OffsetRectBy(other->Bounds, left ? extra : -extra, 0);
        other->VisibleBounds = cxGeometry::OffsetRectBy(other->VisibleBounds, left ? extra : -extra, 0);
      }
    }
    if (left) {
      info->Bounds.Right += extra;
      info->VisibleBounds.Right += extra;
    } else {
      info->Bounds.Left -= extra;
      info->VisibleBounds.Left -= extra;
    }
  }
}

// Needs the final State and LeftAlignment. Without native style or a theme, part and state stay 0,
// and the background counts as partly transparent just under a skin.
void TcxCustomEditViewData::CalculateNativeButtonState(TcxEditButtonViewInfo* AViewInfo) {
  TcxEditButtonViewInfoData& d = AViewInfo->Data;
  d.NativePart = 0;
  d.NativeState = 0;
  d.BackgroundPartiallyTransparent = d.UseSkins;
  if (!NativeStyle) return;
  const TzqThemedObjectType type = d.ComboBoxStyle ? totComboBox : totButton;
  HTHEME theme = zqThemeManager::GetThemeHandle(type);
  if (!theme) return;
  if (d.ComboBoxStyle && !FIsInplace && zqCore::IsWinVistaOrLater)
    d.NativePart = d.LeftAlignment ? 7 : 6;
  else
    d.NativePart = 1;
  // Indexed by the button state, so the entries must keep the order of TcxEditButtonState.
  static const Integer stateOf[] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
  d.NativeState = stateOf[d.State];
  d.BackgroundPartiallyTransparent =
      d.UseSkins || zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, d.NativePart, d.NativeState);
}

// Returns the margins between the outer bounds and the text area. It must run after the buttons
// are placed, and reads their full Bounds, not the visible part.
TRect TcxCustomEditViewData::GetClientExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  TRect result = GetBorderExtent();
  if (FProperties->ButtonsViewStyle() != bvsNormal && AViewInfo->ButtonCount() > 0) {
    const TRect buttonsExtent = GetButtonsExtent(ACanvas);
    result.Left = buttonsExtent.Left;
    result.Right = buttonsExtent.Right;
  }
  if (HScrollBar) result.Bottom += HScrollBar->Height();
  if (VScrollBar) result.Right += VScrollBar->Width();
  const TRect& bounds = AViewInfo->Bounds;
  // The larger value is taken, not the sum, because a button's distance from the outer edge
  // already includes the frame. In bounds 100 wide, a right button starting at 81 gives 19, which
  // replaces a frame margin of 2.
  for (auto& info : AViewInfo->ButtonsInfo) {
    if (info->Data.LeftAlignment)
      result.Left = std::max(result.Left, info->Bounds.Right - bounds.Left);
    else
      result.Right = std::max(result.Right, bounds.Right - info->Bounds.Left);
  }
  return result;
}

// ---- sizes ----

void TcxCustomEditViewData::CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& AResult,
                                                 TSize& MinContentSize) {
  // What the frame, shadow, scroll bars and buttons take up together: bounds of 100 x 21 with a
  // client area of 77 x 17 give 23 x 4.
  AResult = TSize{
      (AViewInfo->Bounds.Right - AViewInfo->Bounds.Left) - (AViewInfo->ClientRect.Right - AViewInfo->ClientRect.Left),
      (AViewInfo->Bounds.Bottom - AViewInfo->Bounds.Top) - (AViewInfo->ClientRect.Bottom - AViewInfo->ClientRect.Top)};
  MinContentSize = TSize{0, 0};
  TcxEditButtons* buttons = FProperties->Buttons();
  Integer h = 0;
  bool fontSet = false;
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TcxEditButton* button = buttons->Items(i);
    if (!button->Visible()) continue;
    if (button->Kind() == bkGlyph && button->GlyphAllocated() && cxEditUtils::IsGlyphUsable(button->Glyph()))
      h = std::max(h, button->Glyph()->Height());
    // Caption height matters in place only, and needs a canvas. The font is set once and remains
    // on the canvas afterwards.
    if (FIsInplace && button->Kind() == bkText && !button->VisibleCaption().empty() && ACanvas) {
      if (!fontSet) {
        ACanvas->SetFont(FStyle->GetVisibleFont());
        fontSet = true;
      }
      h = std::max(h, ACanvas->TextHeight(button->VisibleCaption()));
    }
  }
  if (h > 0) {
    // The frame around the buttons is added only without a skin painter.
    if (!FStyle->LookAndFeel()->SkinPainter()) {
      const TRect extent = GetButtonsExtent(ACanvas);
      h += extent.Top + extent.Bottom;
    }
    // The constant part is added again later, so only the excess becomes minimum content height.
    // Buttons of 20 plus a margin of 2, less a constant part of 4, ask for 18.
    MinContentSize.cy = std::max(
        0, h + cxEditUtils::GetEditButtonsVerticalMargin(ACanvas, GetEffectiveButtonStyle(), NativeStyle) - AResult.cy);
  }
}

// A view info passed in is used as it stands, so it must have been calculated. Otherwise a
// temporary one, freed on return, is laid out in practically unlimited bounds so that no button is
// cut off.
TSize TcxCustomEditViewData::GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties&,
                                                     TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo) {
  std::unique_ptr<TcxCustomEditViewInfo> own;
  if (!AViewInfo) {
    own.reset(static_cast<TcxCustomEditViewInfo*>(FProperties->GetViewInfoClass()()));
    AViewInfo = own.get();
    Calculate(ACanvas, TRect{0, 0, MaxInt, MaxInt}, false, AViewInfo);
  }
  TSize result;
  CalculateContentSize(ACanvas, AViewInfo, result, MinContentSize);
  return result;
}

// When the buttons take over the view the value isn't measured: the width is 0 and the height that
// of a sample with a tall letter and a descender.
TSize TcxCustomEditViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                const TcxEditSizeProperties& AEditSizeProperties) {
  if (FProperties->ButtonsViewStyle() != bvsNormal) {
    ACanvas->SetFont(FStyle->GetVisibleFont());
    return TSize{0, EditContentParams.SizeCorrection.cy + ACanvas->TextHeight(u"Wg")};
  }
  return MeasureContent(ACanvas, AEditValue, AEditSizeProperties);
}

// With the default offsets a standalone editor gets 1 + 1 + 1 = 3 by 1 + 3 + 0 = 4.
TSize TcxCustomEditViewData::GetEditContentSizeCorrection() {
  const TcxEditContentParams& p = EditContentParams;
  return TSize{p.Offsets.Left + p.Offsets.Right + p.SizeCorrection.cx,
               p.Offsets.Top + p.Offsets.Bottom + p.SizeCorrection.cy};
}

// The limits in AEditSizeProperties cover the whole editor, while the content is measured alone. A
// width limit of 100 with a constant part of 23 leaves 77 for the content, and adding the 23 back
// gives 100. The parameter is a copy, so the caller's limits don't change.
TSize TcxCustomEditViewData::GetEditSizeEx(TcxCanvas* ACanvas, const Variant& AEditValue, bool AIsEditing,
                                           TcxCustomEditViewInfo* AViewInfo,
                                           TcxEditSizeProperties AEditSizeProperties) {
  TSize minContent;
  const TSize constant = GetEditConstantPartSize(ACanvas, AEditSizeProperties, minContent, AViewInfo);
  // Only a limit above 0 shrinks: a negative one means none, and a limit of
  // 0 stays the 0 the host asked for rather than turning into none.
  if (AEditSizeProperties.Height > 0) AEditSizeProperties.Height -= constant.cy;
  if (AEditSizeProperties.Width > 0) AEditSizeProperties.Width -= constant.cx;
  TSize content = AIsEditing && FProperties->GetSupportedOperations().Contains(esoEditingAutoHeight)
                      ? GetEditingContentSize(ACanvas, AEditValue, AEditSizeProperties)
                      : GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  // Applied after measuring, so short text can't make the editor too low for its glyphs or
  // captions.
  content.cx = std::max(content.cx, minContent.cx);
  content.cy = std::max(content.cy, minContent.cy);
  TSize result{constant.cx + content.cx, constant.cy + content.cy};
  if (!FIsInplace && FEdit) ApplyConstraints(result);
  return result;
}

// A limit of 0 or less is ignored. The minimum is applied after the maximum and wins a conflict:
// maximum 20 and minimum 30 give 30. FEdit must not be null, which GetEditSizeEx checks.
void TcxCustomEditViewData::ApplyConstraints(TSize& ASize) {
  const TSizeConstraints* c = FEdit->Constraints();
  if (c->MaxHeight() > 0) ASize.cy = std::min(ASize.cy, c->MaxHeight());
  if (c->MinHeight() > 0) ASize.cy = std::max(ASize.cy, c->MinHeight());
  if (c->MaxWidth() > 0) ASize.cx = std::min(ASize.cx, c->MaxWidth());
  if (c->MinWidth() > 0) ASize.cx = std::max(ASize.cx, c->MinWidth());
}

TSize TcxCustomEditViewData::GetEditSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                         const TcxEditSizeProperties& AEditSizeProperties,
                                         TcxCustomEditViewInfo* AViewInfo) {
  return GetEditSizeEx(ACanvas, AEditValue, false, AViewInfo, AEditSizeProperties);
}

TSize TcxCustomEditViewData::GetEditingSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                            const TcxEditSizeProperties& AEditSizeProperties,
                                            TcxCustomEditViewInfo* AViewInfo) {
  return GetEditSizeEx(ACanvas, AEditValue, true, AViewInfo, AEditSizeProperties);
}

// The handler runs last and can replace the text derived from the value.
String TcxCustomEditViewData::GetDisplayTextForValue(const Variant& AEditValue) {
  String text = GetValueDisplayText(AEditValue);
  if (OnGetDisplayText) OnGetDisplayText(this, text);
  return text;
}

// Judges by the first visible button's style. Without buttons an in-place editor uses the
// look-and-feel kind and a standalone one lfStandard, which also covers the styles not named in
// the switch, bts3D among them.
TcxLookAndFeelKind cxEdit::GetPopupControlsKind(TcxCustomEditViewInfo* AViewInfo, TcxCustomEditStyle* AStyle,
                                                bool AIsInplace) {
  if (AViewInfo->ButtonCount() == 0) return AIsInplace ? AStyle->LookAndFeel()->Kind() : lfStandard;
  switch (AViewInfo->ButtonsInfo[0]->Data.Style) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}
