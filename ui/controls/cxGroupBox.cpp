// The group box: caption layout at its thirteen places, frame, backgrounds,
// panel mode and the skinned caption band in the non-client area.

#include "ui/controls/cxGroupBox.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxGroupBoxUnit {

// Thirteen names, the count handed to cxCaptionAlignmentInfo below; a new alignment means changing
// both, and also the predicates and switches that sort alignments by side.
const char16_t* const kCaptionAlignmentNames[] = {
    u"alTopLeft",     u"alTopCenter",   u"alTopRight",    u"alBottomLeft", u"alBottomCenter",
    u"alBottomRight", u"alLeftTop",     u"alLeftCenter",  u"alLeftBottom", u"alRightTop",
    u"alRightCenter", u"alRightBottom", u"alCenterCenter"};
const char16_t* const kOfficeBackgroundNames[] = {u"pobkGradient", u"pobkOffice11Color", u"pobkStyleColor"};

constexpr int kGroupBoxThemePart = 4;  // BP_GROUPBOX
// States of the theme's group box part, picked from Enabled. They serve the question whether the
// themed background is partly see-through, which decides if the parent has to be painted first.
constexpr int kGroupBoxNormal = 1, kGroupBoxDisabled = 2;

// The 2 given for CaptionIndent is also the floor that SetCaptionIndent enforces, so the two
// should be changed together.
constexpr TPropInfo PanelStyleProps[] = {
    QV_PROP_BOOL(TcxPanelStyle, Active, false),
    QV_PROP_INT(TcxPanelStyle, BorderWidth, 0),
    QV_PROP_INT(TcxPanelStyle, CaptionIndent, 2),
    QV_PROP_ENUM(TcxPanelStyle, OfficeBackgroundKind, &cxPanelOffice11BackgroundKindInfo, pobkOffice11Color),
    QV_PROP_BOOL(TcxPanelStyle, WordWrap, false),
};

// D is not a rectangle here but four edge widths. Nothing is clamped: a box from 0 to 10 shrunk by
// 6 on both sides runs from 6 to 4, so callers must cope with an inverted result when the box is
// small.
TRect GroupShrink(const TRect& R, const TRect& D) {
  return TRect{R.Left + D.Left, R.Top + D.Top, R.Right - D.Right, R.Bottom - D.Bottom};
}

// Together with the five predicates below this splits an alignment into a horizontal and a
// vertical part. Each of the thirteen values meets exactly one horizontal and one vertical test;
// alLeftTop, for example, is left and top. Panel mode relies on this, since there a side caption
// is laid out as ordinary upright text.
bool IsLeftAligned(TcxCaptionAlignment A) {
  return A == alTopLeft || A == alBottomLeft || A == alLeftTop || A == alLeftCenter || A == alLeftBottom;
}
bool IsRightAligned(TcxCaptionAlignment A) {
  return A == alTopRight || A == alBottomRight || A == alRightTop || A == alRightCenter || A == alRightBottom;
}
bool IsHCentred(TcxCaptionAlignment A) { return A == alTopCenter || A == alBottomCenter || A == alCenterCenter; }
bool IsTopAligned(TcxCaptionAlignment A) {
  return A == alTopLeft || A == alTopCenter || A == alTopRight || A == alLeftTop || A == alRightTop;
}
bool IsBottomAligned(TcxCaptionAlignment A) {
  return A == alBottomLeft || A == alBottomCenter || A == alBottomRight || A == alLeftBottom || A == alRightBottom;
}
bool IsVCentred(TcxCaptionAlignment A) { return A == alLeftCenter || A == alRightCenter || A == alCenterCenter; }

}  // namespace cxGroupBoxUnit

using namespace cxGroupBoxUnit;

const TEnumInfo cxCaptionAlignmentInfo{u"TcxCaptionAlignment", kCaptionAlignmentNames, 13};
const TEnumInfo cxPanelOffice11BackgroundKindInfo{u"TcxPanelOffice11BackgroundKind", kOfficeBackgroundNames, 3};

QV_CLASS_IMPL(TcxGroupBoxViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxGroupBoxViewData, TcxCustomEditViewData)
QV_CLASS_IMPL(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxPanelStyle, TPersistent, PanelStyleProps)
QV_CLASS_IMPL(TcxCustomGroupBox, TcxCustomEdit)

// ---- the unit's routines ----------------------------------------------------------------------

namespace cxGroupBox {

// Tells which side of the box carries the caption. A centred caption, or a value outside the list,
// gives cxgpCenter, which the layout code treats as having no band to reserve.
TcxGroupBoxCaptionPosition GetCaptionPosition(TcxCaptionAlignment AAlignment) {
  switch (AAlignment) {
    case alTopLeft:
    case alTopCenter:
    case alTopRight: return cxgpTop;
    case alBottomLeft:
    case alBottomCenter:
    case alBottomRight: return cxgpBottom;
    case alLeftTop:
    case alLeftCenter:
    case alLeftBottom: return cxgpLeft;
    case alRightTop:
    case alRightCenter:
    case alRightBottom: return cxgpRight;
    default: return cxgpCenter;
  }
}

// DT_CALCRECT makes DrawText measure without drawing, using the font already selected in the
// canvas, so the caption font must be prepared first. The starting rectangle is one pixel wide,
// which suits the single-line flags of group mode; wrapped panel text needs a real width and is
// measured in CalculatePanelCaption. For a side caption the answer is still unrotated: cx is the
// length along the edge and cy the thickness.
TSize GetCaptionTextSize(TcxCanvas* ACanvas, const String& AText, Cardinal AFlags) {
  if (AText.empty()) return TSize{0, 0};
  RECT r{0, 0, 1, 1};
  DrawTextW(ACanvas->Handle(), AText.c_str(), Integer(AText.size()), &r, AFlags | DT_CALCRECT);
  return TSize{r.Right - r.Left, r.Bottom - r.Top};
}

// Folds the two borders of the skin's caption element that lie across the band into one margin on
// the caption's side. With borders of 3 above and 4 below, a top caption gives 7 at Top and zero
// elsewhere. Without a painter all four are zero, so code for unskinned boxes can call this too.
TRect GetSkinCaptionMargins(TcxCustomLookAndFeelPainter* APainter, TcxCaptionAlignment AAlignment) {
  if (!APainter) return TRect{};
  const TcxGroupBoxCaptionPosition position = GetCaptionPosition(AAlignment);
  const TRect m = APainter->GroupBoxBorderSize(true, position);
  switch (position) {
    case cxgpTop: return TRect{0, m.Top + m.Bottom, 0, 0};
    case cxgpBottom: return TRect{0, 0, 0, m.Top + m.Bottom};
    case cxgpLeft: return TRect{m.Left + m.Right, 0, 0, 0};
    case cxgpRight: return TRect{0, 0, m.Left + m.Right, 0};
    default: return TRect{};
  }
}

// Thickness of the caption band without the skin margin, which is accounted for separately. A top
// caption 20 high with a margin of 7 gives 13; with no skin the margin is zero and the full 20
// comes back. CaptionRect must have been calculated before.
Integer GetCaptionBandExtent(TcxGroupBoxViewInfo* AViewInfo, TcxCaptionAlignment AAlignment,
                             TcxCustomLookAndFeelPainter* ASkin) {
  const TRect m = GetSkinCaptionMargins(ASkin, AAlignment);
  const TRect& c = AViewInfo->CaptionRect;
  switch (GetCaptionPosition(AAlignment)) {
    case cxgpTop: return c.Height() - m.Top;
    case cxgpBottom: return c.Height() - m.Bottom;
    case cxgpLeft: return c.Width() - m.Left;
    case cxgpRight: return c.Width() - m.Right;
    default: return 0;
  }
}

// Lays out an unskinned caption in box-relative coordinates and moves the result to the origin of
// Bounds at the end. Text and caption share one rectangle here, so the gap left in the frame is
// exactly as large as the text.
void CalculateClassicCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo, TcxCustomGroupBox* AGroupBox,
                             Integer AShadowSize) {
  const String& text = AViewInfo->Text;
  // An empty caption must clear both rectangles; old values would keep a gap in the frame and hold
  // back client space for text that is gone.
  if (text.empty()) {
    AViewInfo->TextRect = TRect{};
    AViewInfo->CaptionRect = TRect{};
    return;
  }
  const TSize size = GetCaptionTextSize(ACanvas, text, AGroupBox->GetCaptionTextFlags());
  const Integer W = AViewInfo->Bounds.Width(), H = AViewInfo->Bounds.Height();
  const Integer w = size.cx, h = size.cy, s = AShadowSize;
  TRect r{8, 0, 8 + w, h};
  // This first switch settles the horizontal place for top, bottom and centred captions. Side
  // captions pass through the default, because the second switch replaces their whole rectangle.
  switch (AGroupBox->Alignment()) {
    case alTopCenter:
    case alBottomCenter:
    case alCenterCenter:
      r.Left = (W - s - w) / 2;
      r.Right = r.Left + w;
      break;
    case alTopRight:
    case alBottomRight:
      r.Right = W - 8 - s;
      r.Left = r.Right - w;
      break;
    default: break;
  }
  switch (AGroupBox->Alignment()) {
    case alBottomLeft:
    case alBottomCenter:
    case alBottomRight: r.Top = H - h, r.Bottom = H; break;
    case alCenterCenter: r.Top = (H - s - h) / 2, r.Bottom = r.Top + h; break;
    // Side captions are drawn rotated, so the roles swap: the text height h becomes the width of
    // the rectangle and the text width w its height.
    case alLeftTop: r = TRect{0, 8, h, 8 + w + 1}; break;
    case alLeftCenter: {
      // c is the lower end of the rectangle, found by centring in the height left after the
      // shadow. With H = 105, s = 3 and w = 40 it is 102 - 31 = 71, so the rectangle runs from 30
      // to 71, one pixel longer than the text.
      const Integer c = (H - s) - (H - s - w) / 2;
      r = TRect{0, c - w - 1, h, c};
      break;
    }
    case alLeftBottom: {
      const Integer c = H - s - 8;
      r = TRect{0, c - w - 1, h, c};
      break;
    }
    case alRightTop: r = TRect{W - h, 8, W, 8 + w}; break;
    case alRightCenter: r = TRect{W - h, (H - w) / 2, W, (H - w) / 2 + w}; break;
    case alRightBottom: r = TRect{W - h, H - 8 - w, W, H - 8}; break;
    default: break;
  }
  r = cxGeometry::OffsetRectBy(r, AViewInfo->Bounds.Left, AViewInfo->Bounds.Top);
  AViewInfo->TextRect = r;
  AViewInfo->CaptionRect = r;
}

// Lays out the caption of a panel, where the text sits inside the border, is not rotated and may
// wrap. The free area is narrowed step by step by shadow, border and indent, and the measured text
// is then placed in what remains.
void CalculatePanelCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo, TcxCustomGroupBox* AGroupBox,
                           bool AHasShadow) {
  const TcxCaptionAlignment a = AGroupBox->Alignment();
  TRect area = AViewInfo->Bounds;
  // These are the same three pixels, under the same conditions, that GetBoundsWithoutShadow takes
  // off. Change both together, or the caption will be centred in a different box from the one
  // painted.
  if (AHasShadow && !AViewInfo->NativeStyle && !AViewInfo->UseSkins) {
    area.Right -= 3;
    area.Bottom -= 3;
  }
  const Integer border =
      cxContainer::GetStandardContainerBorderWidth(TcxContainerBorderStyle(AViewInfo->EditBorderStyle));
  area = GroupShrink(area, TRect{border, border, border, border});
  const Integer indent = AGroupBox->PanelStyle()->CaptionIndent();
  // The indent applies on the sides the text leans against, while a centred direction loses a
  // fixed 2 pixels at both ends. alTopCenter therefore gets the indent at the top and 2 pixels
  // left and right.
  if (IsLeftAligned(a)) area.Left += indent;
  if (IsRightAligned(a)) area.Right -= indent;
  if (IsHCentred(a)) area = GroupShrink(area, TRect{2, 0, 2, 0});
  if (IsTopAligned(a)) area.Top += indent;
  if (IsBottomAligned(a)) area.Bottom -= indent;
  if (IsVCentred(a)) area = GroupShrink(area, TRect{0, 2, 0, 2});
  TRect text{0, 0, 0, 0};
  if (!AViewInfo->Text.empty()) {
    // The width is what DrawText wraps to when word wrap is on. It is held to at least 1 because a
    // very small panel can leave an area of zero or negative width.
    RECT r{0, 0, std::max(area.Width(), 1), 1};
    DrawTextW(ACanvas->Handle(), AViewInfo->Text.c_str(), Integer(AViewInfo->Text.size()), &r,
              AGroupBox->GetCaptionTextFlags() | DT_CALCRECT);
    text = TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top};
  }
  const Integer w = text.Width(), h = text.Height();
  Integer left = area.Left, top = area.Top;
  // Centring uses the sum of both edges: an area from 10 to 110 with text 30 wide gives (120 - 30)
  // / 2 = 45, so the text runs from 45 to 75.
  if (IsHCentred(a))
    left = (area.Left + area.Right - w) / 2;
  else if (IsRightAligned(a))
    left = area.Right - w;
  if (IsVCentred(a))
    top = (area.Top + area.Bottom - h) / 2;
  else if (IsBottomAligned(a))
    top = area.Bottom - h;
  AViewInfo->TextRect = TRect{left, top, left + w, top + h};
  TRect caption;
  // TextRect may be larger than the area when the text does not fit. CaptionRect keeps just the
  // part inside, and DrawCaption clips to it, so long text is cut at the border while its
  // alignment stays as calculated.
  cxGeometry::IntersectRects(caption, AViewInfo->TextRect, area);
  AViewInfo->CaptionRect = caption;
}

// Lays out the caption band of a skinned group box, either wholly inside the client area or partly
// in the window frame. In the second case coordinates are still relative to the client area, so
// part of a top or left band gets negative positions.
void CalculateSkinCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo, TcxCustomGroupBox* AGroupBox,
                          bool ANonClientCaption) {
  TcxCustomLookAndFeelPainter* skin = AViewInfo->Painter;
  const TcxCaptionAlignment a = AGroupBox->Alignment();
  const TcxGroupBoxCaptionPosition position = GetCaptionPosition(a);
  const TRect margins = GetSkinCaptionMargins(skin, a);
  // At most one of the four margins is nonzero, so the sum is simply the margin on the caption's
  // side.
  const Integer M = margins.Left + margins.Top + margins.Right + margins.Bottom;
  const TRect all = AViewInfo->Bounds;
  AViewInfo->BorderRect = all;
  TRect band = all;
  TSize size = GetCaptionTextSize(ACanvas, AViewInfo->Text, AGroupBox->GetCaptionTextFlags());
  // A line height is kept even when the text is empty, so the band does not collapse.
  size.cy = std::max(size.cy, ACanvas->TextHeight(u"Zg"));
  switch (position) {
    case cxgpTop:
      band.Bottom = band.Top + size.cy;
      // WM_NCCALCSIZE moves the client origin down by M for a top caption, so the band has to
      // start above zero. With a line of 13 and M = 7 it runs from -7 to 13, against 0 to 20 when
      // the caption is inside. Bottom and right bands need no such case, because the origin stays
      // where it is.
      if (ANonClientCaption)
        band.Top -= M;
      else
        band.Bottom += M;
      break;
    case cxgpBottom: band.Top = band.Bottom - size.cy - M; break;
    case cxgpLeft:
      band.Right = band.Left + size.cy;
      if (ANonClientCaption)
        band.Left -= M;
      else
        band.Right += M;
      break;
    case cxgpRight: band.Left = band.Right - size.cy - M; break;
    default:
      band = TRect{(all.Left + all.Right - size.cx) / 2, (all.Top + all.Bottom - size.cy) / 2, 0, 0};
      band.Right = band.Left + size.cx;
      band.Bottom = band.Top + size.cy;
      break;
  }
  // Bounds has the size of the whole window, but the client area was pushed down or right by M.
  // Its last M pixels lie outside the client area, so the border rectangle gives them up.
  if (ANonClientCaption) {
    if (position == cxgpTop) AViewInfo->BorderRect.Bottom -= M;
    if (position == cxgpLeft) AViewInfo->BorderRect.Right -= M;
  }
  AViewInfo->CaptionRect = band;
  TRect text = skin ? GroupShrink(band, skin->GroupBoxBorderSize(true, position)) : band;
  // Up to here the text fills the band inside the caption element's borders. This switch narrows
  // it along the band to the measured length; for side captions that is size.cx applied
  // vertically. Left-aligned and centred captions keep the rectangle as it is.
  switch (a) {
    case alTopRight:
    case alBottomRight: text.Left = text.Right - size.cx; break;
    case alTopCenter:
    case alBottomCenter: text.Left = (text.Left + text.Right - size.cx) / 2; break;
    case alLeftTop:
    case alRightTop: text.Bottom = text.Top + size.cx; break;
    case alLeftBottom:
    case alRightBottom: text.Top = text.Bottom - size.cx; break;
    case alLeftCenter:
    case alRightCenter:
      text.Top = (text.Top + text.Bottom - size.cx) / 2;
      text.Bottom = text.Top + size.cx;
      break;
    default: break;
  }
  AViewInfo->TextRect = text;
  // The measured thickness of the band, which the owner may change.
  const bool vertical = position == cxgpLeft || position == cxgpRight;
  // This comes after TextRect is set, so an owner who changes the thickness moves the inner edge
  // of the band and not the text. The outer edge stays fixed: a top band from 0 to 20 measured as
  // 30 becomes 0 to 30. The client area follows, because GetCaptionBandExtent reads CaptionRect.
  const Integer thickness = AGroupBox->DoMeasureCaptionHeight(skin, vertical ? band.Width() : band.Height());
  switch (position) {
    case cxgpTop: AViewInfo->CaptionRect.Bottom = band.Top + thickness; break;
    case cxgpBottom: AViewInfo->CaptionRect.Top = band.Bottom - thickness; break;
    case cxgpLeft: AViewInfo->CaptionRect.Right = band.Left + thickness; break;
    case cxgpRight: AViewInfo->CaptionRect.Left = band.Right - thickness; break;
    default: break;
  }
}

}  // namespace cxGroupBox

// ---- panel style ----------------------------------------------------------------------------------

TPersistent* TcxPanelStyle::GetOwner() { return FEdit; }

void TcxPanelStyle::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxPanelStyle*>(Source)) {
    SetActive(src->FActive);
    SetCaptionIndent(src->FCaptionIndent);
    SetWordWrap(src->FWordWrap);
    SetOfficeBackgroundKind(src->FOfficeBackgroundKind);
    return;
  }
  TPersistent::Assign(Source);
}

// A style without an edit just stores its values. With one, the edit recalculates its caption,
// frame and client area.
void TcxPanelStyle::Changed() {
  if (FEdit) FEdit->LayoutChanged();
}

// Switching the mode changes the layout in both directions, so this setter reports every real
// change. The others report while the style is active; a value set earlier is picked up by the
// layout that activation triggers.
void TcxPanelStyle::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

void TcxPanelStyle::SetBorderWidth(Integer Value) {
  // A margin, never negative: less than none would widen the client area past the box.
  Value = std::max(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  if (FActive) Changed();
}

void TcxPanelStyle::SetCaptionIndent(Integer Value) {
  // Clamping comes before the comparison, so setting 0 on an indent of 2 counts as no change and
  // causes no layout.
  Value = std::max(Value, 2);
  if (FCaptionIndent == Value) return;
  FCaptionIndent = Value;
  if (FActive) Changed();
}

void TcxPanelStyle::SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind Value) {
  if (FOfficeBackgroundKind == Value) return;
  FOfficeBackgroundKind = Value;
  // The kind of background matters for the Office 11 look alone, so under another look the value
  // is stored without a new layout.
  if (FActive && FEdit && FEdit->Style()->LookAndFeel()->Kind() == lfOffice11) Changed();
}

void TcxPanelStyle::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (FActive) Changed();
}

// ---- properties -------------------------------------------------------------------------------------

TcxEditClassRef TcxCustomGroupBoxProperties::GetContainerClass() {
  return {TcxCustomGroupBox::StaticClass(), [](TComponent* AOwner, bool AIsInplace) -> TcxCustomEdit* {
            return new TcxCustomGroupBox(AOwner, AIsInplace);
          }};
}

// ---- view data ----------------------------------------------------------------------------------------

TcxCustomGroupBox* TcxGroupBoxViewData::GroupBox() const { return dynamic_cast<TcxCustomGroupBox*>(Edit()); }

TcxGroupBoxViewData::TcxGroupBoxViewData(TcxCustomEditProperties* AProperties, bool AIsInplace,
                                         TcxCustomEditStyle* AStyle)
    : TcxCustomEditViewData(AProperties, AIsInplace, AStyle) {
  // The base constructor's LoadPropertiesData cannot reach this class's part.
  if (Style()) NativeStyle = IsGroupNativeStyle(Style()->LookAndFeel());
}

void TcxGroupBoxViewData::LoadPropertiesData() {
  TcxCustomEditViewData::LoadPropertiesData();
  if (Style()) NativeStyle = IsGroupNativeStyle(Style()->LookAndFeel());
}

// Decides between themed and own drawing for a look and feel, which must not be null. Office 11
// counts as native as well, and a skin painter overrules both. View data, shadow and repaint logic
// share this answer, so a change here reaches all of them.
bool TcxGroupBoxViewData::IsGroupNativeStyle(TcxLookAndFeel* ALookAndFeel) {
  return cxContainer::ShouldUseThemes(ALookAndFeel->NativeStyle() || ALookAndFeel->Kind() == lfOffice11, totEdit) &&
         !ALookAndFeel->SkinPainter();
}

void TcxGroupBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                    TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                    const TPoint& P) {
  AViewInfo->IsDesigning = IsDesigning;
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
}

// Mouse position, button and shift state are ignored: a group box has no hot or pressed look, just
// normal and disabled.
TcxContainerState TcxGroupBoxViewData::CalculateButtonState(const TPoint&, TcxMouseButton, TShiftState) {
  TcxContainerState state;
  state += Enabled ? csNormal : csDisabled;
  return state;
}

// Refreshes font, text and painter, then picks one of three layouts. The order matters: the canvas
// must hold the caption font before a layout measures text with it. Panel mode is tested before
// the skin, so a skinned panel gets the panel layout and no caption band.
void TcxGroupBoxViewData::CalculateCaption(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* AViewInfo) {
  TcxCustomGroupBox* box = GroupBox();
  if (!box) return;
  box->UpdateCaptionFont();
  AViewInfo->Text = box->Caption();
  TcxCustomLookAndFeelPainter* skin = Style()->LookAndFeel()->SkinPainter();
  AViewInfo->UseSkins = skin != nullptr;
  if (skin) AViewInfo->Painter = skin;
  box->PrepareCaptionFont(ACanvas, AViewInfo->Painter);
  if (box->IsPanelMode())
    cxGroupBox::CalculatePanelCaption(ACanvas, AViewInfo, box, HasShadow());
  else if (skin)
    cxGroupBox::CalculateSkinCaption(ACanvas, AViewInfo, box, HasNonClientCaption());
  else
    cxGroupBox::CalculateClassicCaption(ACanvas, AViewInfo, box, GetShadowSize());
}

// The step meant for buttons is used to lay out the caption. The cast is unchecked, so the view
// info must be the class that GroupBoxClassRefs creates. An in-place box has no caption and leaves
// its rectangles alone.
void TcxGroupBoxViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect&, bool,
                                                   TcxCustomEditViewInfo* AViewInfo, TShiftState, TcxMouseButton,
                                                   const TPoint&) {
  if (IsInplace()) return;
  CalculateCaption(ACanvas, static_cast<TcxGroupBoxViewInfo*>(AViewInfo));
}

bool TcxGroupBoxViewData::HasNonClientCaption() {
  TcxCustomGroupBox* box = GroupBox();
  return box && box->HasNonClientCaption();
}

TColor TcxGroupBoxViewData::GetBorderColor() {
  const auto border = static_cast<TcxEditBorderStyle>(Style()->BorderStyle());
  if (border == ebsUltraFlat || border == ebsOffice11)
    return Enabled ? cxEditUtils::GetHighlightBorderColor(border == ebsOffice11) : clBtnShadow;
  return Style()->BorderColor();
}

// Puts the frame line through the middle of the caption: a font 13 high gives a top extent of 13 /
// 2 + 1 = 7. The value replaces the base border on that side instead of adding to it. Panels,
// centred captions and in-place boxes keep the base border.
TRect TcxGroupBoxViewData::GetBorderExtent() {
  TRect result = TcxCustomEditViewData::GetBorderExtent();
  TcxCustomGroupBox* box = GroupBox();
  if (IsInplace() || !box || box->Alignment() == alCenterCenter || box->IsPanelMode()) return result;
  const Integer h = cxGraphics::GetFontTextHeight(box->CaptionFont());
  switch (cxGroupBox::GetCaptionPosition(box->Alignment())) {
    case cxgpTop: result.Top = h / 2 + 1; break;
    case cxgpBottom: result.Bottom = h / 2 + 1; break;
    case cxgpLeft: result.Left = h / 2; break;
    case cxgpRight: result.Right = h / 2; break;
    default: break;
  }
  return result;
}

TRect TcxGroupBoxViewData::GetSkinBorderExtents(TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomGroupBox* box = GroupBox();
  TcxCustomLookAndFeelPainter* skin = Style()->LookAndFeel()->SkinPainter();
  if (!box || !skin) return TRect{};
  const TcxGroupBoxCaptionPosition position = cxGroupBox::GetCaptionPosition(box->Alignment());
  TRect result = box->IsPanelMode() ? skin->PanelBorderSize() : skin->GroupBoxBorderSize(false, position);
  const TRect margins = cxGroupBox::GetSkinCaptionMargins(skin, box->Alignment());
  const bool nonClient = HasNonClientCaption();
  // The conditional picks which field is increased. When the caption's margin lies in the window
  // frame, the client origin has already moved past it, so the margin is counted on the far side,
  // where Bounds reaches beyond the client area. AdjustClientRect depends on this choice.
  if (position == cxgpTop) (nonClient ? result.Bottom : result.Top) += margins.Top;
  if (position == cxgpLeft) (nonClient ? result.Right : result.Left) += margins.Left;
  return result;
}

// Gives the space child controls must stay out of. It starts from the base class's border extent
// on purpose, because this class's own version covers half the caption and the whole band is added
// below. ViewInfo must already hold a current CaptionRect.
TRect TcxGroupBoxViewData::GetClientExtent(TcxCanvas*, TcxCustomEditViewInfo* AViewInfo) {
  TRect result = TcxCustomEditViewData::GetBorderExtent();
  TcxCustomGroupBox* box = GroupBox();
  if (!box) return result;
  TcxCustomLookAndFeelPainter* skin = Style()->LookAndFeel()->SkinPainter();
  if (!IsInplace() && skin) {
    const TRect e = GetSkinBorderExtents(AViewInfo);
    result = TRect{result.Left + e.Left, result.Top + e.Top, result.Right + e.Right, result.Bottom + e.Bottom};
  }
  if (IsInplace() || box->IsPanelMode() || box->Alignment() == alCenterCenter) return result;
  // For an unskinned top caption 13 high and a base border of 2 this is 13 + 2 + 3 = 18: the band,
  // the border and a gap of 3. A skin gets no extra gap, since its border sizes are already in the
  // result.
  const Integer v =
      cxGroupBox::GetCaptionBandExtent(static_cast<TcxGroupBoxViewInfo*>(AViewInfo), box->Alignment(), skin) +
      result.Top + (skin ? 0 : 3);
  switch (cxGroupBox::GetCaptionPosition(box->Alignment())) {
    case cxgpTop: result.Top = v; break;
    case cxgpBottom: result.Bottom = v; break;
    case cxgpLeft: result.Left = v; break;
    case cxgpRight: result.Right = v; break;
    default: break;
  }
  return result;
}

bool TcxGroupBoxViewData::HasShadow() {
  TcxCustomGroupBox* box = GroupBox();
  return box && box->HasShadow() && TcxCustomEditViewData::HasShadow();
}

// ---- view info ------------------------------------------------------------------------------------------

TcxCustomGroupBox* TcxGroupBoxViewInfo::GroupBox() const { return dynamic_cast<TcxCustomGroupBox*>(Edit()); }

// CaptionRect has to travel with the rest, because painting clips the caption to it and keeps the
// frame out of it.
void TcxGroupBoxViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Offset(DX, DY);
  CaptionRect = cxGeometry::OffsetRectBy(CaptionRect, DX, DY);
}

TRect TcxGroupBoxViewInfo::GetBoundsWithoutShadow() {
  TRect r = Bounds;
  if (Shadow && !NativeStyle && !UseSkins) {
    r.Right -= 3;
    r.Bottom -= 3;
  }
  return r;
}

// BorderRect lies inside the border, so it is grown by the border width to reach the outer edge.
// Hidden edges are not grown: with a width of 2 and no left edge, 2 to 98 becomes 2 to 100. A
// panel uses its whole bounds less the shadow.
TRect TcxGroupBoxViewInfo::GetFrameRect() {
  TcxCustomGroupBox* box = GroupBox();
  if (box && box->IsPanelMode()) return GetBoundsWithoutShadow();
  const Integer w = cxContainer::GetStandardContainerBorderWidth(TcxContainerBorderStyle(EditBorderStyle));
  TRect r = BorderRect;
  if (Edges.Contains(bLeft)) r.Left -= w;
  if (Edges.Contains(bTop)) r.Top -= w;
  if (Edges.Contains(bRight)) r.Right += w;
  if (Edges.Contains(bBottom)) r.Bottom += w;
  return r;
}

// The themed frame starts half a text line in from the caption's side, so its line meets the
// middle of the caption. The height comes from the font selected in the canvas at that moment.
TRect TcxGroupBoxViewInfo::GetNativeFrameRect(TcxCanvas* ACanvas) {
  TRect r{0, 0, Bounds.Width(), Bounds.Height()};
  TcxCustomGroupBox* box = GroupBox();
  if (!box || box->IsPanelMode()) return r;
  const Integer h = ACanvas->TextHeight(u"Zg") / 2;
  switch (cxGroupBox::GetCaptionPosition(box->Alignment())) {
    case cxgpTop: r.Top = h; break;
    case cxgpBottom: r.Bottom -= h; break;
    case cxgpLeft: r.Left = h; break;
    case cxgpRight: r.Right -= h; break;
    default: break;
  }
  return r;
}

// Paints background, caption and frame in that order. The frame comes last with the caption's
// rectangle cut out of the clip, which is what leaves the gap in the line. In a panel the caption
// lies inside the border, so nothing is cut out.
void TcxGroupBoxViewInfo::PaintContent(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  if (IsInplace || !box) {
    if (!box)
      TcxCustomTextEditViewInfo::PaintContent(ACanvas);
    else if (!DrawBackground(ACanvas))
      ACanvas->FillRect(Bounds, BackgroundColor());
    if (IsInplace) DrawButtons(ACanvas);
    return;
  }
  DrawGroupBackground(ACanvas);
  DrawCaption(ACanvas);
  ACanvas->SaveClipRegion();
  if (!box->IsPanelMode()) ACanvas->ExcludeClipRect(CaptionRect);
  DrawFrame(ACanvas, GetFrameRect());
  ACanvas->RestoreClipRegion();
  if (box->IsPaintCopyDrawing()) DrawButtons(ACanvas);
}

// Chooses one of four background routines. An Office 11 panel goes the panel way even when it is
// not native, because its dock colours are handled there.
void TcxGroupBoxViewInfo::DrawGroupBackground(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  const bool office11Panel = box->IsPanelMode() && Painter && Painter->LookAndFeelStyle() == lfsOffice11;
  if (NativeStyle || office11Panel) {
    if (box->IsPanelMode())
      DrawPanelBackground(ACanvas);
    else
      DrawThemedGroupBackground(ACanvas);
    return;
  }
  ACanvas->SaveClipRegion();
  if (UseSkins)
    DrawSkinBackground(ACanvas);
  else
    DrawClassicBackground(ACanvas);
  ACanvas->RestoreClipRegion();
}

void TcxGroupBoxViewInfo::DrawClassicBackground(TcxCanvas* ACanvas) {
  // The shadow comes before the test for transparency, so a transparent box still shows it; just
  // the fill is skipped.
  if (Shadow) cxContainer::PaintContainerShadow(ACanvas, GetFrameRect());
  if (Transparent) return;
  TcxCustomGroupBox* box = GroupBox();
  const TRect r = GetBoundsWithoutShadow();
  if (box->IsOwnBackgroundTransparent())
    cxGraphics::PaintParentUnderControl(box, ACanvas, r, false);
  else
    ACanvas->FillRect(r, BackgroundColor());
}

void TcxGroupBoxViewInfo::DrawThemedGroupBackground(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  ACanvas->SaveClipRegion();
  HTHEME theme = zqThemeManager::GetThemeHandle(totButton);
  const int state = Enabled ? kGroupBoxNormal : kGroupBoxDisabled;
  // Three cases in order: a box with a see-through background shows its parent, a partly
  // transparent theme part gets the themed parent background, and all others are filled with the
  // plain colour. A missing theme handle also ends in the fill.
  if (box->IsOwnBackgroundTransparent())
    cxGraphics::PaintParentUnderControl(box, ACanvas, Bounds, false);
  else if (theme && box->UsesNativeBackground() &&
           zqUxTheme::CallIsThemeBackgroundPartiallyTransparent(theme, kGroupBoxThemePart, state))
    cxGraphics::DrawParentBackgroundThemed(box, ACanvas, Bounds);
  else
    ACanvas->FillRect(Bounds, BackgroundColor());
  ACanvas->RestoreClipRegion();
}

void TcxGroupBoxViewInfo::DrawPanelBackground(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  TcxCustomLookAndFeelPainter* painter = Painter ? Painter : box->Style()->LookAndFeel()->Painter();
  const TRect outer = GetBoundsWithoutShadow();
  TRect r = outer;
  if (EditBorderStyle != ebsNone) {
    const Integer b = painter->BorderSize();
    r = GroupShrink(r, TRect{b, b, b, b});
  }
  // The clip is the area inside the border, but the painter receives the outer rectangle, so what
  // it draws is cut at the border instead of being squeezed into it.
  if (box->IsOwnBackgroundTransparent()) {
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(r);
    painter->DrawPanelBackground(ACanvas, box, outer, clDefault, clDefault);
    ACanvas->RestoreClipRegion();
  } else if (NativeStyle) {
    if (box->UsesNativeBackground())
      cxGraphics::DrawParentBackgroundThemed(box, ACanvas, r);
    else
      painter->DrawPanelBackground(ACanvas, box, r, BackgroundColor(), BackgroundColor());
  } else {
    switch (box->PanelStyle()->OfficeBackgroundKind()) {
      case pobkGradient:
        painter->DrawPanelBackground(ACanvas, box, r, zqOffice11::DockColor1(), zqOffice11::DockColor2());
        break;
      // Passing one blended colour twice gives a flat fill from the same call that draws the
      // gradient between the two dock colours.
      case pobkOffice11Color: {
        const TColor c = zqOffice11::BlendColors(zqOffice11::DockColor1(), zqOffice11::DockColor2(), 50);
        painter->DrawPanelBackground(ACanvas, box, r, c, c);
        break;
      }
      default: painter->DrawPanelBackground(ACanvas, box, r, BackgroundColor(), BackgroundColor()); break;
    }
  }
}

void TcxGroupBoxViewInfo::DrawSkinBackground(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  const bool border = EditBorderStyle != ebsNone;
  TRect r = box->IsPanelMode() ? GetBoundsWithoutShadow() : border ? BorderRect : Bounds;
  // The owner's handler is asked first and can replace the whole background, including the skin's
  // content and the parent painted under a see-through skin.
  if (box->DoCustomDrawContentBackground(ACanvas, r, Painter)) return;
  if (box->IsPanelMode()) {
    Painter->DrawPanelContent(ACanvas, r, border);
    return;
  }
  if (!border) {
    Painter->DrawGroupBoxBackground(ACanvas, r, r);
    return;
  }
  const TcxGroupBoxCaptionPosition position =
      Text.empty() ? cxgpCenter : cxGroupBox::GetCaptionPosition(box->Alignment());
  // A see-through caption element needs the parent under it as much as a see-through body.
  if (Painter->IsGroupBoxTransparent(false, position) || Painter->IsGroupBoxTransparent(true, position))
    cxGraphics::PaintParentUnderControl(box, ACanvas, Bounds, false);
  // The body begins where the band ends, so the two skin elements meet without overlapping, also
  // when the owner has changed the band's thickness.
  switch (position) {
    case cxgpTop: r.Top = CaptionRect.Bottom; break;
    case cxgpBottom: r.Bottom = CaptionRect.Top; break;
    case cxgpLeft: r.Left = CaptionRect.Right; break;
    case cxgpRight: r.Right = CaptionRect.Left; break;
    default: break;
  }
  Painter->DrawGroupBoxContent(ACanvas, r, position, Edges);
}

// Draws the border according to style. R is used by the unthemed branches; the native ones work
// out their own rectangle. A skin needs nothing here, because its border is part of the content
// drawn in DrawSkinBackground.
void TcxGroupBoxViewInfo::DrawFrame(TcxCanvas* ACanvas, const TRect& R) {
  TcxCustomGroupBox* box = GroupBox();
  auto* manager = cxLookAndFeelPainters::PaintersManager();
  if (!NativeStyle) {
    if (UseSkins) return;
    switch (EditBorderStyle) {
      case ebsSingle: ACanvas->FrameRect(R, BorderColor, 1, Edges); break;
      case ebsThick: ACanvas->FrameRect(R, BorderColor, 2, Edges); break;
      case ebsFlat: manager->GetPainter(lfsFlat)->DrawGroupBoxFrame(ACanvas, R, Enabled, cxgpCenter, Edges); break;
      case ebs3D:
        if (box->Ctl3D()) {
          manager->GetPainter(lfsStandard)->DrawGroupBoxFrame(ACanvas, R, Enabled, cxgpCenter, Edges);
        } else {
          // Without the 3D look the two rings keep the border two pixels thick: a window frame
          // line outside and a line in the background colour inside it.
          ACanvas->FrameRect(R, clWindowFrame, 1, Edges);
          ACanvas->FrameRect(cxGeometry::InflateRectBy(R, -1, -1, -1, -1), BackgroundColor(), 1, Edges);
        }
        break;
      default: break;
    }
    return;
  }
  if (EditBorderStyle == ebsNone) return;
  if (box->IsPanelMode()) {
    (Painter ? Painter : box->Style()->LookAndFeel()->Painter())->DrawBorder(ACanvas, GetBoundsWithoutShadow());
    return;
  }
  // The native painter can be missing, in which case the standard one draws the frame.
  TcxCustomLookAndFeelPainter* native = manager->GetPainter(lfsNative);
  if (!native) native = manager->GetPainter(lfsStandard);
  native->DrawGroupBoxFrame(ACanvas, GetNativeFrameRect(ACanvas), Enabled, cxgpCenter, cxBordersAll);
}

// Draws the band and its text, both from PaintContent and from DrawNonClientArea, so it must
// depend on nothing but the view info and the canvas it is given. The scope guard restores the
// clip on each of the early returns.
void TcxGroupBoxViewInfo::DrawCaption(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = GroupBox();
  if (!box) return;
  ACanvas->SaveClipRegion();
  auto restore = ScopeExit([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(CaptionRect);
  if (Text.empty()) return;
  if (box->DoCustomDrawCaption(ACanvas, CaptionRect, Painter)) return;
  box->PrepareCaptionFont(ACanvas, NativeStyle ? nullptr : Painter);
  const TcxGroupBoxCaptionPosition position = cxGroupBox::GetCaptionPosition(box->Alignment());
  if (UseSkins && !box->IsPanelMode()) {
    TRect r = CaptionRect;
    if (EditBorderStyle == ebsNone) {
      // The table is indexed by the position's value, so it relies on the enumeration running top,
      // bottom, left, right, centre. Without a border the caption element is stretched by the
      // opposite side's border size; the clip still stands at CaptionRect, so the stretched edges
      // are cut off and do not show.
      static const TcxGroupBoxCaptionPosition opposite[] = {cxgpBottom, cxgpTop, cxgpRight, cxgpLeft, cxgpCenter};
      const TRect b = Painter->GroupBoxBorderSize(false, opposite[position]);
      r = cxGeometry::InflateRectBy(r, b.Left, b.Top, b.Right, b.Bottom);
    }
    Painter->DrawGroupBoxCaption(ACanvas, r, position);
  }
  // A clear brush keeps the text output from filling over the band that was just painted.
  ACanvas->Brush()->SetStyle(bsClear);
  if (box->IsVerticalCaption()) {
    cxGraphics::DrawTextRotated(ACanvas, Text, TextRect, position == cxgpLeft ? raPlus90 : raMinus90, clDefault,
                                DT_VCENTER | DT_SINGLELINE);
  } else {
    TRect r = TextRect;
    cxGraphics::DrawTextColored(ACanvas->Handle(), Text, r, TRANSPARENT, clDefault, -1, box->GetCaptionTextFlags());
  }
}

// ---- the group box ----------------------------------------------------------------------------------------

TcxCustomEdit::TEditClassRefs TcxCustomGroupBox::GroupBoxClassRefs(TClass APropertiesClass) {
  TEditClassRefs refs;
  refs.PropertiesClass = APropertiesClass;
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxGroupBoxViewInfo; };
  return refs;
}

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomGroupBox(AOwner, AIsInplace, GroupBoxClassRefs(TcxCustomGroupBoxProperties::StaticClass())) {}

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomEdit(AOwner, AIsInplace, AClassRefs) {
  InitializeGroupBox();
}

// The font object must exist before UpdateCaptionFont can copy into it. The size is set earlier
// than that, so size handling has to work while the font is not yet there, which is why
// UpdateCaptionFont tests the pointer.
void TcxCustomGroupBox::InitializeGroupBox() {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents});
  SetBounds(Left(), Top(), 185, 105);
  FCaptionFont = new TFont;
  UpdateCaptionFont();
  SetTabStop(false);
  FPanelStyle = CreatePanelStyle();
  InitParentColor();
}

TcxCustomGroupBox::~TcxCustomGroupBox() {
  // Marks the component as being destroyed before anything is freed, so that LayoutChanged and
  // AdjustClientRect return early instead of using the font or panel style that is about to go.
  Destroying();
  delete FCaptionFont;
  FCaptionFont = nullptr;
  delete FPanelStyle;
  FPanelStyle = nullptr;
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  LayoutChanged();
}

bool TcxCustomGroupBox::IsVerticalCaption() {
  const TcxGroupBoxCaptionPosition p = cxGroupBox::GetCaptionPosition(FAlignment);
  return !IsPanelMode() && (p == cxgpLeft || p == cxgpRight);
}

// In group mode the rectangle is already placed by the layout, so one flag is enough. A panel
// needs the alignment too: alBottomRight without wrap gives DT_RIGHT, DT_BOTTOM and DT_SINGLELINE.
// DrawText honours vertical flags for single lines only, so wrapped text gets its vertical place
// from TextRect.
Cardinal TcxCustomGroupBox::GetCaptionTextFlags() {
  if (!IsPanelMode()) return DT_SINGLELINE;
  Cardinal flags = 0;
  if (IsHCentred(FAlignment))
    flags |= DT_CENTER;
  else if (IsRightAligned(FAlignment))
    flags |= DT_RIGHT;
  if (IsVCentred(FAlignment))
    flags |= DT_VCENTER;
  else if (IsBottomAligned(FAlignment))
    flags |= DT_BOTTOM;
  flags |= FPanelStyle->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  return flags;
}

void TcxCustomGroupBox::UpdateCaptionFont() {
  if (FCaptionFont) FCaptionFont->Assign(cxContainer::GetVisibleFontWithSkinColor(this));
}

// Null stands for native drawing, for which DrawCaption passes it. The native painter then
// supplies the colour, or the standard one when there is none.
TColor TcxCustomGroupBox::GetCaptionTextColor(TcxCustomLookAndFeelPainter* APainter) {
  if (!APainter) {
    auto* manager = cxLookAndFeelPainters::PaintersManager();
    APainter = manager->GetPainter(lfsNative);
    if (!APainter) APainter = manager->GetPainter(lfsStandard);
  }
  return IsPanelMode() ? APainter->PanelTextColor()
                       : APainter->GroupBoxTextColor(Enabled(), cxGroupBox::GetCaptionPosition(FAlignment));
}

void TcxCustomGroupBox::PrepareCaptionFont(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter) {
  ACanvas->Font()->Assign(FCaptionFont);
  // A text colour set explicitly in the active style wins over the painter's. clDefault from the
  // painter means no opinion, and the colour copied with the font stays.
  if (ActiveStyle()->IsValueAssigned(csvTextColor)) return;
  const TColor c = GetCaptionTextColor(APainter);
  if (c != clDefault) ACanvas->Font()->SetColor(c);
}

bool TcxCustomGroupBox::DoCustomDrawCaption(TcxCanvas* ACanvas, const TRect& ABounds,
                                            TcxCustomLookAndFeelPainter* APainter) {
  bool done = false;
  if (OnCustomDrawCaption) OnCustomDrawCaption(this, ACanvas->Canvas(), ABounds, APainter, done);
  return done;
}

bool TcxCustomGroupBox::DoCustomDrawContentBackground(TcxCanvas* ACanvas, const TRect& ABounds,
                                                      TcxCustomLookAndFeelPainter* APainter) {
  bool done = false;
  if (OnCustomDrawContentBackground) OnCustomDrawContentBackground(this, ACanvas->Canvas(), ABounds, APainter, done);
  return done;
}

Integer TcxCustomGroupBox::DoMeasureCaptionHeight(TcxCustomLookAndFeelPainter* APainter, Integer AHeight) {
  if (OnMeasureCaptionHeight) OnMeasureCaptionHeight(this, APainter, AHeight);
  return AHeight;
}

bool TcxCustomGroupBox::AllowsNonClientCaption() { return true; }

// Tells whether part of the band lies in the window frame. Layout, message handling and painting
// all ask this one question and must agree; if one of them judged differently, the caption would
// be shifted by the skin margin or drawn twice.
bool TcxCustomGroupBox::HasNonClientCaption() {
  return !IsPanelMode() && AllowsNonClientCaption() && Style()->LookAndFeel()->SkinPainter() && !Caption().empty() &&
         FAlignment != alCenterCenter;
}

// Each step needs the one before: the font is used to measure the caption, the refreshed view info
// holds the band, the frame takes its part of it, and Realign then places child controls in the
// new client area.
void TcxCustomGroupBox::LayoutChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  UpdateCaptionFont();
  ShortRefreshContainer(false);
  FrameChanged();
  Realign();
  Invalidate();
}

void TcxCustomGroupBox::FrameChanged() {
  if (!HandleAllocated() || !AllowsNonClientCaption()) return;
  // With no size, move or order change, the call serves to make Windows send WM_NCCALCSIZE again,
  // which it would otherwise skip for an unchanged size. Repainting and realigning follow through
  // the posted message, after the current one is finished.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  PostMessage(Handle(), CM_GROUPBOXFRAMECHANGED, 0, 0);
}

void TcxCustomGroupBox::CreateWnd() {
  TcxCustomEdit::CreateWnd();
  // FrameChanged does nothing while there is no handle, so changes made earlier had no effect on
  // the frame. It is repeated once the window exists.
  FrameChanged();
}

void TcxCustomGroupBox::TextChanged() {
  TcxCustomEdit::TextChanged();
  ShortRefreshContainer(false);
  if (HasNonClientCaption()) FrameChanged();
  Invalidate();
}

void TcxCustomGroupBox::ContainerStyleChanged(TObject* Sender) {
  UpdateCaptionFont();
  TcxCustomEdit::ContainerStyleChanged(Sender);
  Realign();
}

// The state passed in is ignored; the view info's own state decides. Before there is a view info
// the normal style is used.
TcxContainerStyle* TcxCustomGroupBox::GetStyleForState(TcxContainerState AState) {
  return ViewInfo() && ViewInfo()->ContainerState.Contains(csDisabled) ? StyleDisabled() : Style();
}

TcxContainerStyleValues TcxCustomGroupBox::GetUnusedStyleValues() {
  return TcxCustomEdit::GetUnusedStyleValues() | cxContainerStyleValueMask(csvHotTrack);
}

bool TcxCustomGroupBox::UsesNativeBackground() {
  return IsNativeStyle() && ParentBackground() && !IsInplace() && !FTransparent;
}

// A shadow falls to the right and below, so outside panel mode it is kept to boxes with a top or
// left caption, whose band is out of its way. Centred captions get none either, and themes and
// skins rule it out.
bool TcxCustomGroupBox::HasShadow() {
  const TcxGroupBoxCaptionPosition p = cxGroupBox::GetCaptionPosition(FAlignment);
  return TcxCustomEdit::HasShadow() && (IsPanelMode() || p == cxgpTop || p == cxgpLeft) &&
         !TcxGroupBoxViewData::IsGroupNativeStyle(Style()->LookAndFeel()) && !Style()->LookAndFeel()->SkinPainter();
}

// Stretches the caption's side to the edge of the control, so the caption belongs to the bounds.
// GetShadowBoundsExtent takes that strip off again: with the frame at 6 and these bounds at 0 the
// top extent is 6, and the shadow starts at the frame instead of at the text.
TRect TcxCustomGroupBox::GetShadowBounds() {
  TRect r = IsPanelMode() ? ViewInfo()->GetBoundsWithoutShadow() : TcxCustomEdit::GetShadowBounds();
  switch (cxGroupBox::GetCaptionPosition(FAlignment)) {
    case cxgpTop: r.Top = 0; break;
    case cxgpBottom: r.Bottom = Height(); break;
    case cxgpLeft: r.Left = 0; break;
    case cxgpRight: r.Right = Width(); break;
    default: break;
  }
  return r;
}

TRect TcxCustomGroupBox::GetShadowBoundsExtent() {
  TRect r = TcxCustomEdit::GetShadowBoundsExtent();
  const TRect frame = ViewInfo()->GetFrameRect();
  const TRect shadow = GetShadowBounds();
  switch (cxGroupBox::GetCaptionPosition(FAlignment)) {
    case cxgpTop: r.Top = frame.Top - shadow.Top; break;
    case cxgpLeft: r.Left = frame.Left - shadow.Left; break;
    default: break;
  }
  return r;
}

void TcxCustomGroupBox::AdjustClientRect(TRect& Rect) {
  if (ComponentState().Contains(csDestroying)) return;
  // The view data is made for this one calculation and freed at the end. SetEdit must come before
  // GetClientExtent, which finds the box through it and would otherwise answer with the plain
  // border.
  std::unique_ptr<TcxCustomEditViewData> data(
      ActiveProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(ActiveStyle()), IsInplace()));
  data->SetEdit(this);
  data->Enabled = Enabled();
  TRect r = GroupShrink(TRect{0, 0, Width(), Height()}, data->GetClientExtent(Canvas(), ViewInfo()));
  if (IsPanelMode()) {
    const Integer b = FPanelStyle->BorderWidth();
    r = GroupShrink(r, TRect{b, b, b, b});
  }
  // The window's own client area may already have lost the non-client caption
  // band. For top and left captions the extent holds that margin already, on
  // the far side, so only what it does not hold is taken off.
  const TRect client = GetClientRect();
  TRect held{};
  if (HasNonClientCaption())
    held = cxGroupBox::GetSkinCaptionMargins(Style()->LookAndFeel()->SkinPainter(), FAlignment);
  r.Right -= Width() - client.Width() - held.Left;
  // Take a height of 105 and a margin of 7, which leaves a client height of 98. For a top caption
  // held.Top is 7, so 105 - 98 - 7 = 0 and nothing more comes off. For a bottom caption held.Top
  // is 0 and the missing 7 are taken off here.
  r.Bottom -= Height() - client.Height() - held.Top;
  Rect = r;
}

bool TcxCustomGroupBox::NeedsFullRepaint() {
  return FRedrawOnResize && (TcxGroupBoxViewData::IsGroupNativeStyle(Style()->LookAndFeel()) ||
                             Style()->LookAndFeel()->SkinPainter() || zqThemeManager::AreVisualStylesAvailable());
}

void TcxCustomGroupBox::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxCustomEdit::LookAndFeelChanged(Sender, AChangedValues);
  // A skin painter coming or going moves the caption band into or out of the frame.
  FrameChanged();
  Invalidate();
}

void TcxCustomGroupBox::Paint() {
  bool done = false;
  if (OnCustomDraw) OnCustomDraw(this, done);
  if (done) return;
  TcxCustomEdit::Paint();
}

void TcxCustomGroupBox::Resize() {
  TcxCustomEdit::Resize();
  // The frame and a centred or far caption move with the size.
  if (FRedrawOnResize) Invalidate();
  // Invalidate reaches the client area alone, so the strip of the caption in the window frame has
  // to be redrawn by its own call.
  if (HasNonClientCaption() && HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Paints the part of the band that lies outside the client area, while PaintContent draws the rest
// through the same DrawCaption. A window DC starts at the window's corner but the view info counts
// from the client area, so both the clip and the origin have to be shifted by the margin.
void TcxCustomGroupBox::DrawNonClientArea() {
  HDC dc = GetWindowDC(Handle());
  TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
  canvas->BeginPaint(dc);
  const TRect m = cxGroupBox::GetSkinCaptionMargins(Style()->LookAndFeel()->SkinPainter(), FAlignment);
  TRect clip = ViewInfo()->CaptionRect;
  switch (cxGroupBox::GetCaptionPosition(FAlignment)) {
    case cxgpTop: clip.Bottom = clip.Top + m.Top; break;
    case cxgpBottom: clip.Top = clip.Bottom - m.Bottom; break;
    case cxgpLeft: clip.Right = clip.Left + m.Left; break;
    case cxgpRight: clip.Left = clip.Right - m.Right; break;
    default: break;
  }
  // The clip is set while the origin is still unshifted, so it must be in window coordinates. With
  // a margin of 7 the strip from -7 to 0 becomes 0 to 7. After SetWindowOrgEx the drawing can use
  // client coordinates, and -7 lands on the window's first row.
  clip = cxGeometry::OffsetRectBy(clip, m.Left, m.Top);
  canvas->IntersectClipRect(clip);
  SetWindowOrgEx(dc, -m.Left, -m.Top, nullptr);
  // A see-through caption element would leave whatever the strip showed
  // before, such as the frame drawn before a skin was chosen.
  TcxCustomLookAndFeelPainter* skin = Style()->LookAndFeel()->SkinPainter();
  if (skin && skin->IsGroupBoxTransparent(true, cxGroupBox::GetCaptionPosition(FAlignment)))
    cxGraphics::PaintParentUnderControl(this, canvas, ViewInfo()->CaptionRect, false);
  ViewInfo()->DrawCaption(canvas);
  // The shared canvas must let go of the DC before it is released.
  canvas->EndPaint();
  ReleaseDC(Handle(), dc);
}

void TcxCustomGroupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      if (HasNonClientCaption()) {
        // The container's handling runs first and the skin margin is then taken from the rectangle
        // it leaves. LParam can be read as a RECT in both forms of this message, because the
        // longer structure begins with the new window rectangle.
        TcxContainer::WndProc(Message);
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        const TRect m = cxGroupBox::GetSkinCaptionMargins(Style()->LookAndFeel()->SkinPainter(), FAlignment);
        r->Left += m.Left;
        r->Top += m.Top;
        r->Right -= m.Right;
        r->Bottom -= m.Bottom;
        return;
      }
      break;
    case WM_NCPAINT:
      // The inherited handling paints the frame first; the caption strip goes on top and would be
      // wiped out in the other order.
      TcxCustomEdit::WndProc(Message);
      if (HasNonClientCaption()) DrawNonClientArea();
      return;
    case CM_GROUPBOXFRAMECHANGED:
      // The message was posted, so the handle may have gone in the meantime and is tested again
      // before the redraw.
      if (AllowsNonClientCaption() && HandleAllocated()) {
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        Realign();
      }
      return;
    default: break;
  }
  TcxCustomEdit::WndProc(Message);
}

void TcxCustomGroupBox::CMDialogChar(TMessage& Message) {
  if (IsAccel(static_cast<Char>(Message.WParam), Caption()) && CanFocus()) {
    // The flag is up just while SelectFirst runs, so code called from there can tell an
    // accelerator from other focus changes. The scope guard lowers it even if an exception leaves
    // the block.
    FIsAccelCharHandling = true;
    auto reset = ScopeExit([&] { FIsAccelCharHandling = false; });
    SelectFirst();
    Message.Result = 1;
    return;
  }
  TcxCustomEdit::CMDialogChar(Message);
}
