// The label: settings, layout of the text and its line, drawing with depth
// effects and styles, and the control with its caption and accelerator.

#include "ui/controls/cxLabel.h"

#include <cmath>

#include "core/Classes.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/controls/cxExtEditConsts.h"
#include "ui/controls/cxExtEditUtils.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxLabelNames {
const char16_t* const Effect[] = {u"cxleNormal", u"cxleFun", u"cxleExtrude", u"cxleCool"};
const char16_t* const Style[] = {u"cxlsNormal", u"cxlsRaised", u"cxlsLowered", u"cxlsOutLine"};
const char16_t* const Orientation[] = {u"cxoLeft",    u"cxoRight",      u"cxoTop",      u"cxoBottom",
                                       u"cxoLeftTop", u"cxoLeftBottom", u"cxoRightTop", u"cxoRightBottom"};
const char16_t* const LineAlignment[] = {u"cxllaTop", u"cxllaCenter", u"cxllaBottom"};
}  // namespace cxLabelNames

// The counts are written by hand and equal the lengths of the name tables above: 4, 4, 8 and 3.
// Adding a name means raising its count as well, or the last entry stays out of reach.
const TEnumInfo cxLabelEffectInfo{u"TcxLabelEffect", cxLabelNames::Effect, 4};
const TEnumInfo cxLabelStyleInfo{u"TcxLabelStyle", cxLabelNames::Style, 4};
const TEnumInfo cxLabelOrientationInfo{u"TcxLabelOrientation", cxLabelNames::Orientation, 8};
const TEnumInfo cxLabelLineAlignmentInfo{u"TcxLabelLineAlignment", cxLabelNames::LineAlignment, 3};

namespace cxLabelProps {

constexpr TPropInfo LineOptionsProps[] = {
    QV_PROP_ENUM(TcxLabelLineOptions, Alignment, &cxLabelLineAlignmentInfo, cxllaCenter),
    QV_PROP_INT(TcxLabelLineOptions, InnerColor, clDefault),
    QV_PROP_INT(TcxLabelLineOptions, OuterColor, clDefault),
    QV_PROP_BOOL(TcxLabelLineOptions, Visible, false),
};

constexpr TPropInfo PropertiesProps[] = {
    QV_PROP_CLASS(TcxLabelProperties, Alignment, TcxEditAlignment),
    QV_PROP_INT(TcxLabelProperties, Angle, 0),
    QV_PROP_INT(TcxLabelProperties, Depth, 0),
    QV_PROP_CLASS(TcxLabelProperties, Glyph, TBitmap),
    QV_PROP_ENUM(TcxLabelProperties, LabelEffect, &cxLabelEffectInfo, cxleNormal),
    QV_PROP_ENUM(TcxLabelProperties, LabelStyle, &cxLabelStyleInfo, cxlsNormal),
    QV_PROP_CLASS(TcxLabelProperties, LineOptions, TcxLabelLineOptions),
    QV_PROP_ENUM(TcxLabelProperties, Orientation, &cxLabelOrientationInfo, cxoRightBottom),
    QV_PROP_INT(TcxLabelProperties, PenWidth, 1),
    QV_PROP_INT(TcxLabelProperties, ShadowedColor, clGrayText),
    QV_PROP_BOOL(TcxLabelProperties, ShowAccelChar, true),
    QV_PROP_BOOL(TcxLabelProperties, ShowEndEllipsis, false),
    QV_PROP_BOOL(TcxLabelProperties, Transparent, false),
    QV_PROP_BOOL(TcxLabelProperties, WordWrap, false),
};

const TPropInfo LabelProps[] = {
    QV_PROP_SET(TcxLabel, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_BOOL(TcxLabel, AutoSize, true),
    QV_PROP_STR(TcxLabel, Caption),
    QV_PROP_CLASS(TcxLabel, Constraints, TSizeConstraints),
    QV_PROP_INT(TcxLabel, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxLabel, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxLabel, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxLabel, Enabled, true),
    QV_PROP_CLASS(TcxLabel, FocusControl, TWinControl),
    QV_PROP_BOOL(TcxLabel, ParentColor, true),
    QV_PROP_BOOL(TcxLabel, ParentFont, true),
    QV_PROP_BOOL(TcxLabel, ParentShowHint, true),
    QV_PROP_CLASS(TcxLabel, PopupMenu, TPopupMenu),
    QV_PROP_BOOL(TcxLabel, ShowHint, false),
    QV_PROP_CLASS(TcxLabel, Style, TcxEditStyle),
    QV_PROP_CLASS(TcxLabel, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxLabel, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxLabel, StyleHot, TcxEditStyle),
    QV_PROP_CLASS_RO(TcxLabel, Properties, TcxLabelProperties),
    QV_PROP_INT(TcxLabel, TabOrder, -1),
    QV_PROP_BOOL(TcxLabel, Transparent, false),
    QV_PROP_BOOL(TcxLabel, Visible, true),
    QV_PROP_EVENT(TcxLabel, OnClick),
    QV_PROP_EVENT(TcxLabel, OnContextPopup),
    QV_PROP_EVENT(TcxLabel, OnDblClick),
    QV_PROP_EVENT(TcxLabel, OnDragDrop),
    QV_PROP_EVENT(TcxLabel, OnDragOver),
    QV_PROP_EVENT(TcxLabel, OnEndDock),
    QV_PROP_EVENT(TcxLabel, OnEndDrag),
    QV_PROP_EVENT(TcxLabel, OnEnter),
    QV_PROP_EVENT(TcxLabel, OnExit),
    QV_PROP_EVENT(TcxLabel, OnKeyDown),
    QV_PROP_EVENT(TcxLabel, OnKeyPress),
    QV_PROP_EVENT(TcxLabel, OnKeyUp),
    QV_PROP_EVENT(TcxLabel, OnMouseDown),
    QV_PROP_EVENT(TcxLabel, OnMouseEnter),
    QV_PROP_EVENT(TcxLabel, OnMouseLeave),
    QV_PROP_EVENT(TcxLabel, OnMouseMove),
    QV_PROP_EVENT(TcxLabel, OnMouseUp),
    QV_PROP_EVENT(TcxLabel, OnStartDock),
    QV_PROP_EVENT(TcxLabel, OnStartDrag),
};

}  // namespace cxLabelProps

// Only the classes given a property table use the published form. The custom classes register
// without one, so a property is streamed or inspected for TcxLabel and TcxLabelProperties because
// of the tables above, not because the custom base has it.
QV_CLASS_IMPL_PUBLISHED(TcxLabelLineOptions, TPersistent, cxLabelProps::LineOptionsProps)
QV_CLASS_IMPL(TcxCustomLabelProperties, TcxCustomEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxLabelProperties, TcxCustomLabelProperties, cxLabelProps::PropertiesProps)
QV_CLASS_IMPL(TcxLabelEditStyle, TcxEditStyle)
QV_CLASS_IMPL(TcxCustomLabelViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxCustomLabelViewData, TcxCustomEditViewData)
QV_CLASS_IMPL(TcxCustomLabel, TcxCustomEdit)
QV_CLASS_IMPL_PUBLISHED(TcxLabel, TcxCustomLabel, cxLabelProps::LabelProps)

namespace cxLabelDraw {

constexpr double kPi = 3.14159265358979323846;

// Keeps a canvas's font across a measuring or painting step that turns it.
struct TSavedFont {
  // Takes a full copy of the font rather than a pointer, since the canvas's own font object is
  // changed in place afterwards. The destructor copies it back, so the font returns on early exits
  // and exceptions too; the canvas must outlive this object.
  explicit TSavedFont(TcxCanvas* ACanvas) : Canvas(ACanvas) { Saved.Assign(ACanvas->Font()); }
  ~TSavedFont() { Canvas->Font()->Assign(&Saved); }
  TcxCanvas* Canvas;
  TFont Saved;
};

TRect LabelMoved(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
// Rectangles that only touch do not overlap: one ending at Right 10 and another starting at Left
// 10 give false. CalculateLineRect relies on this to leave text alone when the line merely borders
// it.
bool LabelOverlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// Sets exactly one horizontal and one vertical flag. Any alignment other than right or centre
// counts as left, and any other than bottom or centre counts as top.
Cardinal LabelAlignmentFlags(TcxEditAlignment& AAlignment) {
  Cardinal flags = 0;
  switch (AAlignment.Horz()) {
    case taRightJustify: flags |= cxGraphics::tfAlignRight; break;
    case taCenter: flags |= cxGraphics::tfAlignHCenter; break;
    default: flags |= cxGraphics::tfAlignLeft; break;
  }
  switch (AAlignment.Vert()) {
    case taBottomJustify: flags |= cxGraphics::tfAlignBottom; break;
    case taVCenter: flags |= cxGraphics::tfAlignVCenter; break;
    default: flags |= cxGraphics::tfAlignTop; break;
  }
  return flags;
}

// Mixes each of the three colour bytes linearly. With a background byte of 200, a shadow byte of
// 100 and a count of 4, index 1 gives 175 and index 4 gives 100, the full shadow. ACount must not
// be zero; the drawing loop calls this only when it has at least one copy.
TColor LabelBlendColor(TColor ABackground, TColor AShadow, Integer AIndex, Integer ACount) {
  const COLORREF b = ColorToRGB(ABackground), s = ColorToRGB(AShadow);
  auto channel = [&](Integer AShift) {
    const Integer bc = Integer((b >> AShift) & 0xFF), sc = Integer((s >> AShift) & 0xFF);
    return Cardinal(Integer(std::trunc(double(AIndex) * (sc - bc) / ACount + bc))) << AShift;
  };
  return TColor(channel(0) | channel(8) | channel(16));
}

// Turned text goes to the device through ExtTextOutW, which does not interpret accelerator
// prefixes, so they have to be taken out beforehand. With ShowAccelChar off the prefix characters
// are ordinary text and stay.
String LabelVisibleText(const String& AText, bool AShowAccelChar) {
  return AShowAccelChar ? cxControls::RemoveAccelChars(AText, false) : AText;
}

}  // namespace cxLabelDraw

using namespace cxLabelDraw;

// ---- TcxLabelLineOptions ----

void TcxLabelLineOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLabelLineOptions*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FAlignment = source->FAlignment;
  FInnerColor = source->FInnerColor;
  FOuterColor = source->FOuterColor;
  FVisible = source->FVisible;
  // The fields are written directly instead of through the setters, so copying all four raises one
  // notification, and raises it even when nothing differed.
  Changed();
}

// Here, as in the setters below, an equal value returns before Changed, so assigning the same
// setting again causes no new layout or repaint.
void TcxLabelLineOptions::SetAlignment(TcxLabelLineAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed();
}

void TcxLabelLineOptions::SetInnerColor(TColor Value) {
  if (FInnerColor == Value) return;
  FInnerColor = Value;
  Changed();
}

void TcxLabelLineOptions::SetOuterColor(TColor Value) {
  if (FOuterColor == Value) return;
  FOuterColor = Value;
  Changed();
}

void TcxLabelLineOptions::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

// ---- TcxCustomLabelProperties ----

TcxCustomLabelProperties::TcxCustomLabelProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FLineOptions(std::make_unique<TcxLabelLineOptions>()) {
  // The line options are a separate object, so their changes reach the owner only through this
  // handler. The glyph bitmap is connected to the same one when it is created.
  FLineOptions->OnChanged = TNotifyEvent(this, &TcxCustomLabelProperties::PartChanged);
}

TcxCustomLabelProperties::~TcxCustomLabelProperties() = default;

void TcxCustomLabelProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomLabelProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // Gathers the notifications of the setters below into one update. The scope guard makes sure
  // EndUpdate runs even if one of the steps throws; an unmatched BeginUpdate would leave the
  // object locked.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomEditProperties::Assign(Source);
  SetLabelEffect(source->LabelEffect());
  SetLabelStyle(source->LabelStyle());
  SetOrientation(source->Orientation());
  SetDepth(source->Depth());
  SetShadowedColor(source->ShadowedColor());
  SetShowEndEllipsis(source->ShowEndEllipsis());
  SetAngle(source->Angle());
  SetPenWidth(source->PenWidth());
  // Reads the field, not Glyph(), because that getter would create an empty bitmap in the source.
  // A null field makes SetGlyph drop this object's bitmap too.
  SetGlyph(source->FGlyph.get());
  SetShowAccelChar(source->ShowAccelChar());
  SetWordWrap(source->WordWrap());
  SetLineOptions(source->LineOptions());
}

TcxEditClassRef TcxCustomLabelProperties::GetContainerClass() { return {TcxLabel::StaticClass(), &TcxLabel::New}; }
TcxContainerStyle::TStyleFactory TcxCustomLabelProperties::GetStyleClass() { return &TcxLabelEditStyle::New; }
TcxContainer::TViewInfoFactory TcxCustomLabelProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxCustomLabelViewInfo; };
}
TcxEditViewDataClass TcxCustomLabelProperties::GetViewDataClass() { return &TcxCustomLabelViewData::New; }

// Both flags are ignored: a label shows the string form of its value, the same text
// PrepareDisplayValue produces.
String TcxCustomLabelProperties::GetDisplayText(const Variant& AEditValue, bool, bool) { return VarToStr(AEditValue); }

void TcxCustomLabelProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  DisplayValue = Variant(VarToStr(AEditValue));
}

TcxDataEditValueSource TcxCustomLabelProperties::GetEditValueSource(bool) { return evsText; }

TcxEditSupportedOperations TcxCustomLabelProperties::GetSupportedOperations() {
  return TcxEditSupportedOperations{esoAutoHeight, esoFiltering, esoShowingCaption, esoSorting, esoTransparency};
}

// The extra room the depth copies need, without a sign. For a depth of 5, cxoLeft gives 5 by 0,
// cxoTop gives 0 by 5 and cxoRightBottom gives 5 by 5. With cxleNormal it is zero whatever the
// depth. The direction is added later by CalcTextPosition.
TSize TcxCustomLabelProperties::GetDepthDeltaSize() {
  if (FLabelEffect == cxleNormal) return TSize{0, 0};
  switch (FOrientation) {
    case cxoLeft:
    case cxoRight: return TSize{FDepth, 0};
    case cxoTop:
    case cxoBottom: return TSize{0, FDepth};
    default: return TSize{FDepth, FDepth};
  }
}

// Creates the bitmap on first request, so the result is never null and cannot be used to ask
// whether a glyph was set. HasGlyph answers that without creating anything.
TBitmap* TcxCustomLabelProperties::Glyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = TNotifyEvent(this, &TcxCustomLabelProperties::PartChanged);
  }
  return FGlyph.get();
}

// An allocated but empty bitmap counts as no glyph, which covers the one Glyph() creates merely
// because somebody asked for it.
bool TcxCustomLabelProperties::HasGlyph() const { return FGlyph && !FGlyph->Empty(); }

// Null releases the bitmap; any other value is copied into this object's own bitmap, so the caller
// keeps ownership of what it passed.
void TcxCustomLabelProperties::SetGlyph(TBitmap* Value) {
  if (!Value)
    FGlyph.reset();
  else
    Glyph()->Assign(Value);
  Changed();
}

// Generates the plain setters with one shared rule: an equal value returns early, a new one is
// stored before Changed runs, so that listeners already read the new setting. A setter that needs
// more than this should be written out by hand.
#define QV_LABEL_SETTER(Name, Type, Field)               \
  void TcxCustomLabelProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                          \
    Field = Value;                                       \
    Changed();                                           \
  }
QV_LABEL_SETTER(Angle, Integer, FAngle)
QV_LABEL_SETTER(Depth, Word, FDepth)
QV_LABEL_SETTER(LabelEffect, TcxLabelEffect, FLabelEffect)
QV_LABEL_SETTER(LabelStyle, TcxLabelStyle, FLabelStyle)
QV_LABEL_SETTER(Orientation, TcxLabelOrientation, FOrientation)
QV_LABEL_SETTER(PenWidth, Integer, FPenWidth)
QV_LABEL_SETTER(ShadowedColor, TColor, FShadowedColor)
QV_LABEL_SETTER(ShowAccelChar, bool, FShowAccelChar)
QV_LABEL_SETTER(ShowEndEllipsis, bool, FShowEndEllipsis)
QV_LABEL_SETTER(WordWrap, bool, FWordWrap)
#undef QV_LABEL_SETTER

TcxContainerBorderStyle TcxLabelEditStyle::DefaultBorderStyle() {
  // Only the base style defaults to no border. The other styles keep the inherited default.
  return IsBaseStyle() ? cbsNone : TcxEditStyle::DefaultBorderStyle();
}

// ---- positions ----

namespace cxLabel {

// Brings the angle into 0 to 359. The remainder in C++ keeps the sign, hence the added 360: -90
// becomes 270, 450 becomes 90 and 360 becomes 0. A font that is not TrueType yields 0, so the rest
// of the layout treats the text as lying flat. The canvas must already hold the label's font.
Integer GetEffectiveTextAngle(TcxCanvas* ACanvas, Integer AAngle) {
  if (!cxExtEditUtils::IsTrueTypeFont(ACanvas)) return 0;
  return ((AAngle % 360) + 360) % 360;
}

// Finds where the first copy of the text goes and how far each following depth copy moves. For
// turned text AOrigin is a point on the canvas; for flat text it is only a shift from the text
// rectangle, starting at 0, 0, since the alignment flags place the text then. drawAt in
// DrawLabelContent follows the same convention.
void CalcTextPosition(TcxCanvas* ACanvas, TcxCustomLabelViewInfo* AViewInfo, const TRect& ATextRect,
                      const String& AText, Integer AAngle, TPoint& AOrigin, TPoint& AStep) {
  const TSize depth = AViewInfo->FDepthDeltaSize;
  AOrigin = TPoint{0, 0};
  if (AAngle != 0) {
    LOGFONTW logFont{};
    cxEditUtils::GetCanvasLogFont(ACanvas, logFont);
    // The extent of the text laid flat.
    TFont flat;
    flat.Assign(ACanvas->Font());
    LOGFONTW straight = logFont;
    // Both angles are cleared so that TextExtent measures the unturned text. The turned font is
    // put back straight afterwards, because the caller goes on to draw with it.
    straight.lfEscapement = straight.lfOrientation = 0;
    cxEditUtils::SetCanvasFontFromLogFont(ACanvas, straight);
    const TSize extent = ACanvas->TextExtent(LabelVisibleText(AText, AViewInfo->ShowAccelChar));
    cxEditUtils::SetCanvasFontFromLogFont(ACanvas, logFont);
    const double r = AAngle * kPi / 180, s = std::sin(r), c = std::cos(r);
    const double cx = extent.cx, cy = extent.cy;
    // The box enclosing the turned text, plus the depth. Text of 100 by 20 turned by 90 degrees
    // needs a box 20 wide and 100 high.
    const double w = std::fabs(c * cx) + std::fabs(s * cy) + depth.cx;
    const double h = std::fabs(s * cx) + std::fabs(c * cy) + depth.cy;
    // The distance from the top left of that box to the corner where the text starts, which
    // depends on the quadrant. At 90 degrees the text runs upwards, so with a length of 100 the
    // start lies 100 below the top of the box.
    double ox = 0, oy = 0;
    if (AAngle <= 90) {
      oy = std::fabs(s * cx);
    } else if (AAngle < 180) {
      ox = std::fabs(c * cx);
      oy = h;
    } else if (AAngle < 270) {
      ox = w;
      oy = std::fabs(c * cy);
    } else {
      ox = std::fabs(s * cy);
    }
    const TcxEditAlignment& alignment = AViewInfo->FAlignment;
    switch (alignment.Horz()) {
      case taRightJustify: AOrigin.X = Integer(std::lround(ATextRect.Right + 1 - w + ox)); break;
      case taCenter:
        // Puts the middle of the turned text, not its starting corner, on the middle of the
        // rectangle. With 100 by 20 text at 90 degrees and a rectangle from 0 to 60, X is (60 -
        // 20) / 2 = 20. The vertical case works alike: from 0 to 200, Y is (200 + 100) / 2 = 150,
        // and the text climbs from 150 to 50.
        AOrigin.X = Integer(std::lround((ATextRect.Left + ATextRect.Right - (c * cx + s * cy)) / 2));
        break;
      default: AOrigin.X = Integer(std::lround(ATextRect.Left + ox)); break;
    }
    switch (alignment.Vert()) {
      case taBottomJustify: AOrigin.Y = Integer(std::lround(ATextRect.Bottom - h + oy)); break;
      case taVCenter: AOrigin.Y = Integer(std::lround((ATextRect.Top + ATextRect.Bottom + s * cx - c * cy) / 2)); break;
      default: AOrigin.Y = Integer(std::lround(ATextRect.Top + oy)); break;
    }
  }
  AStep = TPoint{0, 0};
  if (AViewInfo->FLabelEffect == cxleNormal || AViewInfo->FDepth == 0) return;
  AStep = TPoint{depth.cx, depth.cy};
  const TcxLabelOrientation o = AViewInfo->FOrientation;
  // For the right and bottom orientations the first copy starts at the far side and the steps lead
  // back, hence the negative sign. The style offset is added here as well and taken off again in
  // DrawLabelContent once the copies are drawn; change both places together.
  if (o == cxoRight || o == cxoRightTop || o == cxoRightBottom) {
    AOrigin.X += depth.cx + AViewInfo->FLabelStyleOffset;
    AStep.X = -AStep.X;
  }
  if (o == cxoBottom || o == cxoLeftBottom || o == cxoRightBottom) {
    AOrigin.Y += depth.cy + AViewInfo->FLabelStyleOffset;
    AStep.Y = -AStep.Y;
  }
  // These two effects fill the depth pixel by pixel, so only the direction of the step is kept.
  // The remaining effect keeps the whole depth as its step and gets a single copy. With a depth of
  // 4 and cxoRightBottom, extrude draws copies at 4, 3, 2 and 1, while the other draws just one at
  // 4.
  if (AViewInfo->FLabelEffect == cxleFun || AViewInfo->FLabelEffect == cxleExtrude) {
    AStep.X = AStep.X > 0 ? 1 : AStep.X < 0 ? -1 : 0;
    AStep.Y = AStep.Y > 0 ? 1 : AStep.Y < 0 ? -1 : 0;
  }
}

}  // namespace cxLabel

// ---- TcxCustomLabelViewData ----

TcxEditPaintOptions TcxCustomLabelViewData::GetEffectivePaintOptions() {
  // Adds the ellipsis option to the inherited ones. GetDrawTextFlags looks at this combined
  // result, so an ellipsis asked for by the base options takes effect too.
  TcxEditPaintOptions result = TcxCustomEditViewData::GetEffectivePaintOptions();
  if (Properties()->ShowEndEllipsis()) result += epoShowEndEllipsis;
  return result;
}

// Room for the shifted highlight and shadow of the raised and lowered styles: 1 below font size
// 12, otherwise 2. DrawLabelContent switches on its extra shadow copy at the same size, so the two
// limits belong together.
Integer TcxCustomLabelViewData::GetLabelStyleOffset(TcxCanvas* ACanvas) {
  const TcxLabelStyle style = Properties()->LabelStyle();
  if (style != cxlsRaised && style != cxlsLowered) return 0;
  return ACanvas->Font()->Size() < 12 ? 1 : 2;
}

// Uses the painter of the edit's own look only when there is an edit; otherwise the standard
// painter. The height falls back to 2 if no painter can be found.
Integer TcxCustomLabelViewData::GetLineHeight() {
  TcxCustomLookAndFeelPainter* painter = Edit() ? Style()->LookAndFeel()->Painter() : nullptr;
  if (!painter) painter = cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
  return painter ? painter->LabelLineHeight() : 2;
}

// Expects the effective angle, not the raw setting. A setting of -270 arrives here as 90 and shows
// the line, and a font that cannot be turned arrives as 0 and gets a horizontal one.
bool TcxCustomLabelViewData::IsLineVisible(Integer AAngle) {
  return LineOptions()->Visible() && (AAngle == 0 || AAngle == 90);
}

// Words break only for text that lies flat, including full turns such as 360. The flags are kept
// in the view info and used again when the text is drawn.
Cardinal TcxCustomLabelViewData::GetDrawTextFlags() {
  Cardinal flags = LabelAlignmentFlags(*Properties()->Alignment());
  if (GetEffectivePaintOptions().Contains(epoShowEndEllipsis)) flags |= cxGraphics::tfShowEndEllipsis;
  if (Properties()->WordWrap() && Properties()->Angle() % 360 == 0) flags |= cxGraphics::tfWordBreak;
  return flags;
}

// Measures the text within the width of R and returns a size that already includes the depth and
// the style offset. Flat text of 100 by 20 with a diagonal depth of 3 and a style offset of 1
// comes back as 104 by 24. The canvas must hold the label's font.
void TcxCustomLabelViewData::CalculateTextSize(TcxCanvas* ACanvas, const TRect& R, TSize& ASize, bool ASecondPass,
                                               const String& AText) {
  TcxCustomLabelProperties* p = Properties();
  const Integer angle = cxLabel::GetEffectiveTextAngle(ACanvas, p->Angle());
  const String text = angle != 0 ? LabelVisibleText(AText, p->ShowAccelChar()) : AText;
  Cardinal flags = cxGraphics::tfAlignLeft | cxGraphics::tfAlignTop;
  // An in-place label with no width yet is measured as if it did not wrap, since breaking words
  // against a width of zero would give a meaningless height.
  if (p->WordWrap() && angle == 0 && !(IsInplace() && R.Right <= 0)) flags |= cxGraphics::tfWordBreak;
  if (p->ShowAccelChar() && angle == 0) flags |= cxGraphics::tfShowPrefix;
  // The first pass finds the width the words want, so it never breaks
  // inside a word; the second, in the narrowed rect, breaks as the edits do.
  if ((flags & cxGraphics::tfWordBreak) && !ASecondPass) flags |= cxGraphics::tfDontBreakChars;
  TRect r = R;
  if (angle != 0) {
    // Measured laid flat, then turned.
    LOGFONTW logFont{};
    cxEditUtils::GetCanvasLogFont(ACanvas, logFont);
    LOGFONTW straight = logFont;
    straight.lfEscapement = straight.lfOrientation = 0;
    cxEditUtils::SetCanvasFontFromLogFont(ACanvas, straight);
    ACanvas->TextExtent(text, r, flags);
    cxEditUtils::SetCanvasFontFromLogFont(ACanvas, logFont);
    // The size of the box around the turned text. Adding 0.5 before cutting off the fraction
    // rounds to the nearest pixel; both terms are absolute, so this holds for each quadrant.
    const double rad = angle * kPi / 180, w = r.Right - r.Left, h = r.Bottom - r.Top;
    ASize = TSize{Integer(std::trunc(std::fabs(std::sin(rad) * h) + std::fabs(std::cos(rad) * w) + 0.5)),
                  Integer(std::trunc(std::fabs(std::sin(rad) * w) + std::fabs(std::cos(rad) * h) + 0.5))};
  } else {
    ACanvas->TextExtent(text, r, flags);
    ASize = TSize{r.Right - r.Left, r.Bottom - r.Top};
  }
  const TSize depth = p->GetDepthDeltaSize();
  const Integer offset = GetLabelStyleOffset(ACanvas);
  ASize.cx += depth.cx + offset;
  ASize.cy += depth.cy + offset;
}

void TcxCustomLabelViewData::CalculateLabelTextRect(TcxCanvas* ACanvas, const TRect& AClient, TRect& ATextRect,
                                                    Integer AAngle, const String& AText) {
  ATextRect = AClient;
  // An unturned in-place label without a line keeps the whole client area, and the alignment flags
  // position the text when it is drawn. Measuring would be wasted here.
  if (IsInplace() && AAngle == 0 && !IsLineVisible(AAngle)) return;
  TSize size;
  CalculateTextSize(ACanvas, ATextRect, size, false, AText);
  TcxEditAlignment* alignment = Properties()->Alignment();
  switch (alignment->Horz()) {
    // Left and right alignment clip the width to the client area, but centring does not. Text 140
    // wide in an area from 0 to 100 runs from -20 to 120, so it sticks out equally on both sides.
    case taLeftJustify: ATextRect.Right = std::min(ATextRect.Left + size.cx, ATextRect.Right); break;
    case taRightJustify: ATextRect.Left = std::max(ATextRect.Right - size.cx, ATextRect.Left); break;
    default:
      ATextRect.Left = (ATextRect.Left + ATextRect.Right - size.cx) / 2;
      ATextRect.Right = ATextRect.Left + size.cx;
      break;
  }
  // Measured again because the width has now been settled, and with word wrap the height depends
  // on it. The horizontal step therefore has to stay before the vertical one.
  CalculateTextSize(ACanvas, ATextRect, size, true, AText);
  switch (alignment->Vert()) {
    case taTopJustify: ATextRect.Bottom = std::min(ATextRect.Top + size.cy, ATextRect.Bottom); break;
    case taBottomJustify: ATextRect.Top = std::max(ATextRect.Bottom - size.cy, ATextRect.Top); break;
    default:
      ATextRect.Top = (ATextRect.Top + ATextRect.Bottom - size.cy) / 2;
      ATextRect.Bottom = ATextRect.Top + size.cy;
      break;
  }
}

// Places the line relative to the text and moves the text out of its way where needed. It needs
// the finished text rectangle, so it runs after CalculateLabelTextRect. When no line is shown the
// line rectangle stays empty, which makes DrawLabelContent skip it.
void TcxCustomLabelViewData::CalculateLineRect(TcxCanvas*, const TRect& AClient, const TRect& ATextRect, Integer AAngle,
                                               TRect& ALineRect, TRect& AMovedTextRect) {
  AMovedTextRect = ATextRect;
  ALineRect = TRect{};
  if (!IsLineVisible(AAngle)) return;
  const Integer h = GetLineHeight();
  const TcxLabelLineAlignment alignment = LineOptions()->Alignment();
  TcxEditAlignment* textAlignment = Properties()->Alignment();
  ALineRect = AClient;
  if (AAngle == 0) {
    switch (alignment) {
      case cxllaTop: ALineRect.Bottom = ALineRect.Top + h; break;
      case cxllaBottom: ALineRect.Top = ALineRect.Bottom - h; break;
      // The line is centred across the client height: for a height of 21 and a line of 2 it runs
      // from 9 to 11. Beside left- or right-aligned text it starts 3 pixels away from the text.
      // With centred text it keeps the full width, and the drawing code cuts the gap.
      case cxllaCenter:
        ALineRect.Top = (ALineRect.Top + ALineRect.Bottom - h) / 2;
        ALineRect.Bottom = ALineRect.Top + h;
        if (textAlignment->Horz() == taLeftJustify) ALineRect.Left = ATextRect.Right + 3;
        if (textAlignment->Horz() == taRightJustify) ALineRect.Right = ATextRect.Left - 3;
        break;
    }
    // Only a line at the top or bottom pushes the text, and only if the two really meet: text
    // starting at 0 under a line of 2 moves down to 2. A centred line leaves the text where it is.
    if (LabelOverlap(ALineRect, ATextRect)) {
      if (alignment == cxllaTop) AMovedTextRect = LabelMoved(ATextRect, 0, h);
      if (alignment == cxllaBottom) AMovedTextRect = LabelMoved(ATextRect, 0, -h);
    }
  } else {
    // With the text turned by 90 degrees the same settings apply sideways: cxllaTop puts the line
    // at the left edge and cxllaBottom at the right, and the text moves horizontally.
    switch (alignment) {
      case cxllaTop: ALineRect.Right = ALineRect.Left + h; break;
      case cxllaBottom: ALineRect.Left = ALineRect.Right - h; break;
      case cxllaCenter:
        ALineRect.Left = (ALineRect.Left + ALineRect.Right - h) / 2;
        ALineRect.Right = ALineRect.Left + h;
        if (textAlignment->Vert() == taTopJustify) ALineRect.Top = ATextRect.Bottom - 3;
        if (textAlignment->Vert() == taBottomJustify) ALineRect.Bottom = ATextRect.Top + 3;
        break;
    }
    if (LabelOverlap(ALineRect, ATextRect)) {
      if (alignment == cxllaTop) AMovedTextRect = LabelMoved(ATextRect, h, 0);
      if (alignment == cxllaBottom) AMovedTextRect = LabelMoved(ATextRect, -h, 0);
    }
  }
}

// Supplies the text when there is no edit control, as when a cell is drawn. Calculate replaces it
// with the control's own text if there is one. The text is kept in both objects.
void TcxCustomLabelViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                  TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomLabelViewInfo*>(AViewInfo);
  vi->Text = VarToStr(AEditValue);
  Text = vi->Text;
}

void TcxCustomLabelViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                       TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                       const TPoint& P) {
  // The inherited layout goes first: ClientRect is read further down, and the flags set below must
  // not be overwritten by it.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  // Unlimited in-place bounds give no area to lay text out in, so the label's own part is skipped
  // and the view info keeps its earlier label fields.
  if (IsInplace() && (ABounds.Right == MaxInt || ABounds.Bottom == MaxInt)) return;
  auto* vi = static_cast<TcxCustomLabelViewInfo*>(AViewInfo);
  TcxCustomLabelProperties* p = Properties();
  vi->IsEditClass = false;
  vi->DrawSelectionBar = false;
  vi->HasPopupWindow = false;
  vi->DrawTextFlags = GetDrawTextFlags();
  // Without a border there is no themed frame to draw.
  if (vi->NativeStyle && Style()->BorderStyle() == cbsNone) {
    NativeStyle = false;
    vi->NativeStyle = false;
  }
  if (!IsInplace() && Edit()) vi->Transparent = Edit()->IsOwnBackgroundTransparent();
  vi->FAlignment.Assign(p->Alignment());
  vi->FAngle = p->Angle();
  vi->FDepth = p->Depth();
  // A borrowed pointer to the properties' bitmap, fetched anew at each layout. It is null for a
  // missing or empty glyph, and the HasGlyph flag below follows from it, so the drawing code can
  // test the flag before using the pointer.
  vi->FGlyph = p->HasGlyph() ? p->Glyph() : nullptr;
  vi->HasGlyph = vi->FGlyph != nullptr;
  vi->FLabelEffect = p->LabelEffect();
  vi->FLabelStyle = p->LabelStyle();
  vi->FLineInnerColor = LineOptions()->InnerColor();
  vi->FLineOuterColor = LineOptions()->OuterColor();
  vi->FOrientation = p->Orientation();
  vi->FPenWidth = p->PenWidth();
  vi->FShadowedColor = p->ShadowedColor();
  vi->FWordWrap = p->WordWrap();
  vi->ShowAccelChar = p->ShowAccelChar();
  vi->FDepthDeltaSize = p->GetDepthDeltaSize();
  if (Edit()) {
    vi->Text = Edit()->Text();
    Text = vi->Text;
  }
  // Without a canvas nothing can be measured, so the rectangles keep the values of the last layout
  // that had one.
  if (ACanvas) {
    TSavedFont saved(ACanvas);
    // The font has to be on the canvas before the effective angle is asked for, because that
    // answer depends on whether the canvas font is TrueType. The saved copy above undoes the
    // change at the end of this block.
    cxExtEditUtils::SetCanvasFontAngle(ACanvas, Style()->GetVisibleFont(), p->Angle());
    const Integer angle = cxLabel::GetEffectiveTextAngle(ACanvas, p->Angle());
    vi->FLabelStyleOffset = GetLabelStyleOffset(ACanvas);
    TRect textRect;
    CalculateLabelTextRect(ACanvas, vi->ClientRect, textRect, angle, vi->Text);
    vi->FLineOrientation = angle == 0 ? cxlloHorizontal : cxlloVertical;
    TRect lineRect, moved;
    CalculateLineRect(ACanvas, vi->ClientRect, textRect, angle, lineRect, moved);
    vi->FLabelTextRect = moved;
    vi->TextRect = moved;
    vi->FLineRect = lineRect;
  }
  // Cleared first, so the rectangle is set only for a standalone label that has the focus and some
  // text. It surrounds the text by one pixel on each side.
  vi->FocusRect = TRect{};
  if (!IsInplace() && Focused && !vi->Text.empty())
    vi->FocusRect = TRect{vi->FLabelTextRect.Left - 1, vi->FLabelTextRect.Top - 1, vi->FLabelTextRect.Right + 1,
                          vi->FLabelTextRect.Bottom + 1};
  // The text keeps the inner margins the text editors keep.
  vi->DrawTextOffsets = EditContentParams.Offsets;
  vi->LeftTop = Edit() ? TPoint{Edit()->Left(), Edit()->Top()} : TPoint{0, 0};
  // Marks the cached picture as outdated; any of the fields set above may have changed what it
  // shows.
  vi->FIsDrawBitmapDirty = true;
}

// Works out the size the label wants. It uses the same font, angle and measuring routine as
// Calculate, so a change to the text measuring reaches both; the border and line allowances are
// added only here.
TSize TcxCustomLabelViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                 const TcxEditSizeProperties& AEditSizeProperties) {
  TcxCustomLabelProperties* p = Properties();
  TSavedFont saved(ACanvas);
  cxExtEditUtils::SetCanvasFontAngle(ACanvas, Style()->GetVisibleFont(), p->Angle());
  const Integer angle = cxLabel::GetEffectiveTextAngle(ACanvas, p->Angle());
  const Integer offset = GetLabelStyleOffset(ACanvas);
  const TSize depth = p->GetDepthDeltaSize();
  const bool bordered = !IsInplace() && Style()->BorderStyle() != cbsNone;
  const TSize correction = IsInplace() ? GetEditContentSizeCorrection() : TSize{bordered ? 2 : 0, 0};
  // Stands for no limit. Half of MaxInt leaves room for the depth and offsets to be added without
  // overflowing.
  TRect r{0, 0, MaxInt / 2, MaxInt / 2};
  // A width of zero or more is a limit. Depth and offset are taken off because CalculateTextSize
  // adds them back: 100 less an offset of 1, a depth of 3 and a border correction of 2 leaves 94
  // for the words. A limit too small for these ends at 0, not below.
  if (AEditSizeProperties.Width >= 0)
    r.Right = std::max(0, AEditSizeProperties.Width - offset - depth.cx - correction.cx);
  String text = Edit() ? Edit()->Text() : VarToStr(AEditValue);
  // A space stands in for empty text, so that an empty label still gets the height of a line.
  if (text.empty()) text.push_back(u' ');
  TSize size;
  CalculateTextSize(ACanvas, r, size, false, text);
  size.cx += correction.cx;
  size.cy += IsInplace() ? correction.cy : 0;
  // A line at the top or bottom needs its own strip. A centred one shares the row with the text
  // and adds nothing.
  if (IsLineVisible(angle) && LineOptions()->Alignment() != cxllaCenter) {
    // Turned by 90 degrees the line stands beside the text and widens it.
    if (angle == 0)
      size.cy += GetLineHeight();
    else
      size.cx += GetLineHeight();
  }
  return size;
}

// ---- TcxCustomLabelViewInfo ----

TcxCustomLabelViewInfo::TcxCustomLabelViewInfo() : FDrawBitmap(std::make_unique<TcxBitmap>(0, 0, pf32bit)) {}
TcxCustomLabelViewInfo::~TcxCustomLabelViewInfo() = default;

void TcxCustomLabelViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Offset(DX, DY);
  FLabelTextRect = LabelMoved(FLabelTextRect, DX, DY);
  FocusRect = LabelMoved(FocusRect, DX, DY);
  FLineRect = LabelMoved(FLineRect, DX, DY);
  // The cached picture of a transparent label may hold the background of the old place, so moving
  // makes it stale. An opaque one moves along unchanged.
  if (Transparent) FIsDrawBitmapDirty = true;
}

void TcxCustomLabelViewInfo::SetBackgroundColor(TColor Value) {
  // The comparison has to come before the base call, which replaces the old colour it compares
  // with.
  if (Value != BackgroundColor()) FIsDrawBitmapDirty = true;
  TcxCustomTextEditViewInfo::SetBackgroundColor(Value);
}

// An opaque label first gets the ordinary edit background over its whole area, as the label itself
// may be painted in a smaller one when a themed frame is in use.
void TcxCustomLabelViewInfo::PaintContent(TcxCanvas* ACanvas) {
  if (!Transparent) cxEditUtils::DrawEditBackgroundWithButtons(ACanvas, this, true);
  DrawLabel(ACanvas);
}

// A transparent label shows what lies below it, except in place while it has
// the focus: the open editor paints its background colour.
static bool ShowsWhatLiesBelow(const TcxCustomLabelViewInfo& AViewInfo) {
  return AViewInfo.Transparent && !(AViewInfo.IsInplace && AViewInfo.Focused);
}

// The event handler goes first and can take over the background entirely by setting handled. A
// label that shows what lies below needs no fill, because those pixels are already on the canvas
// it draws to.
void TcxCustomLabelViewInfo::DrawLabelBackground(TcxCanvas* ACanvas, const TRect& R) {
  bool handled = false;
  if (OnDrawBackground) OnDrawBackground(this, ACanvas, handled);
  if (handled || ShowsWhatLiesBelow(*this)) return;
  cxEditUtils::FillRectByColor(ACanvas, R, BackgroundColor());
}

// Takes one of two paths: a transparent standalone label draws straight onto the target canvas,
// the rest goes through a cached bitmap that is then copied over. Both end in DrawLabelContent. An
// empty client area draws nothing.
void TcxCustomLabelViewInfo::DrawLabel(TcxCanvas* ACanvas) {
  if (ClientRect.Right <= ClientRect.Left || ClientRect.Bottom <= ClientRect.Top) return;
  TRect textRect = FLabelTextRect;
  if (IsInplace)
    textRect = TRect{textRect.Left + DrawTextOffsets.Left, textRect.Top + DrawTextOffsets.Top,
                     textRect.Right - DrawTextOffsets.Right, textRect.Bottom - DrawTextOffsets.Bottom};
  if (Transparent && !IsInplace) {
    DrawLabelContent(ACanvas, textRect, FLineRect, ClientRect);
    return;
  }
  TRect content = ClientRect;
  if (!IsInplace && NativeStyle) {
    // A themed frame keeps its edge: the label paints inside the edit theme's content.
    const RECT bounds{content.Left, content.Top, content.Right, content.Bottom};
    RECT inner = bounds;
    // The content area is used only if the theme call succeeds; otherwise the full client area
    // stays in force.
    if (zqUxTheme::CallGetThemeBackgroundContentRect(zqThemeManager::GetThemeHandle(totEdit), ACanvas->Handle(), 1,
                                                     NativeState, bounds, &inner) == S_OK)
      content = TRect{inner.Left, inner.Top, inner.Right, inner.Bottom};
  }
  const Integer w = content.Right - content.Left, h = content.Bottom - content.Top;
  if (w <= 0 || h <= 0) return;
  TcxCanvas* c = FDrawBitmap->cxCanvas();
  // The cached picture serves again until the label changes or, in place, moves.
  const TPoint position{content.Left, content.Top};
  const bool moved = IsInplace && (position.X != FInplaceOffset.X || position.Y != FInplaceOffset.Y);
  // A transparent label that gets here is redrawn each time, because the pixels below it may have
  // changed without any notice to the label. The others are redrawn only for a move in place, a
  // change of size or the dirty mark.
  if (moved || FIsDrawBitmapDirty || Transparent || FDrawBitmap->Width() != w || FDrawBitmap->Height() != h) {
    if (IsInplace) FInplaceOffset = position;
    FDrawBitmap->SetSize(w, h);
    c = FDrawBitmap->cxCanvas();
    // The pixels of the target are copied in first, so that text drawn over them with no
    // background fill blends with what was there. The copy must precede DrawLabelContent.
    if (ShowsWhatLiesBelow(*this))
      BitBlt(c->Handle(), 0, 0, w, h, ACanvas->Handle(), content.Left, content.Top, SRCCOPY);
    // The bitmap has its own origin, so all rectangles are shifted by the content position: with
    // content at 10, 5, a text rectangle starting at 14, 8 starts at 4, 3 in the bitmap.
    DrawLabelContent(c, LabelMoved(textRect, -content.Left, -content.Top),
                     LabelMoved(FLineRect, -content.Left, -content.Top), TRect{0, 0, w, h});
    // Cleared only after the drawing is done, so a failure on the way leaves the picture marked
    // for another attempt.
    FIsDrawBitmapDirty = false;
  }
  BitBlt(ACanvas->Handle(), content.Left, content.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
}

void TcxCustomLabelViewInfo::DrawLabelContent(TcxCanvas* ACanvas, const TRect& ATextRect, const TRect& ALineRect,
                                              const TRect& AClient) {
  DrawLabelBackground(ACanvas, AClient);
  TSavedFont saved(ACanvas);
  // Prefers the view info's font and falls back to the one on the canvas. The result tells whether
  // the font is TrueType; the glyph fill and the outline below depend on it, because they need the
  // letters as a path.
  const bool trueType = cxExtEditUtils::SetCanvasFontAngle(ACanvas, Font ? Font : ACanvas->Font(), FAngle);
  const Integer angle = cxLabel::GetEffectiveTextAngle(ACanvas, FAngle);
  TPoint origin, step;
  cxLabel::CalcTextPosition(ACanvas, this, ATextRect, Text, angle, origin, step);
  HDC dc = ACanvas->Handle();
  ACanvas->Brush()->SetStyle(bsClear);
  // Keeps the later copies of the text from wiping out the earlier ones with their background. It
  // also matters for the paths below, since in opaque mode GDI adds the text's background box to
  // the path.
  SetBkMode(dc, TRANSPARENT);
  const String flatText = LabelVisibleText(Text, ShowAccelChar);
  const Cardinal flags = DrawTextFlags | (ShowAccelChar ? cxGraphics::tfShowPrefix : 0);
  // The text rectangle includes the room for the depth. It is removed here so that flat text is
  // aligned within its own part, and each copy is then shifted by drawAt.
  const TRect unrotated{ATextRect.Left, ATextRect.Top, ATextRect.Right - FDepthDeltaSize.cx,
                        ATextRect.Bottom - FDepthDeltaSize.cy};
  // Draws one copy of the text in one colour. P is a canvas position for turned text and a shift
  // of the rectangle for flat text, matching what CalcTextPosition returned.
  auto drawAt = [&](const TPoint& P, TColor AColor) {
    ACanvas->Font()->SetColor(AColor);
    if (angle != 0) {
      // Straight to the device: the turned font and its colour are selected first.
      SelectObject(dc, ACanvas->Font()->Handle());
      SetTextColor(dc, ColorToRGB(AColor));
      ExtTextOutW(dc, P.X, P.Y, 0, nullptr, flatText.c_str(), UINT(flatText.size()), nullptr);
    } else
      ACanvas->DrawTexT(Text, LabelMoved(unrotated, P.X, P.Y), flags, true);
  };
  // The depth copies, farthest first; a zero step has none.
  if (step.X != 0 || step.Y != 0) {
    // The number of copies is the depth divided by the step. A depth of 4 gives four copies with a
    // step of 1 and a single one with a step of 4. Either axis will do, as both steps have the
    // same size when neither is zero.
    const Integer count = FDepth / std::abs(step.X != 0 ? step.X : step.Y);
    for (Integer i = 1; i <= count; ++i) {
      // With the fun effect the copies run from near the background colour, at the far end, to the
      // full shadow colour right behind the text. The other effects use the shadow colour
      // throughout.
      const TColor color =
          FLabelEffect == cxleFun ? LabelBlendColor(BackgroundColor(), FShadowedColor, i, count) : FShadowedColor;
      drawAt(origin, color);
      origin.X += step.X;
      origin.Y += step.Y;
    }
    // Removes the style offset that CalcTextPosition added on this axis. With a depth of 4 and an
    // offset of 1 the copies stand at 5, 4, 3 and 2, the loop ends at 1 and the text itself lands
    // on 0.
    if (step.X < 0) origin.X -= FLabelStyleOffset;
    if (step.Y < 0) origin.Y -= FLabelStyleOffset;
  }
  // Records the position after the depth steps and before the small shifts of the raised and
  // lowered styles.
  LastTextOrigin = origin;
  const TColor textColor = TextColor;
  // Fills the letters with the tiled glyph and reports whether it did. False means there is no
  // glyph or the font gives no outline, and the caller has to draw the text plainly.
  auto glyphFill = [&](const TPoint& P) {
    if (!HasGlyph || !trueType) return false;
    // The text's outline is taken inside the clip already set, and that clip
    // comes back afterwards: a label never paints outside its own clip.
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn fills an existing region, which is why one is created first. It returns 1 only
    // when a clip is set; otherwise the clip is removed again at the end, not replaced by the
    // empty region.
    const bool clipped = GetClipRgn(dc, saved) == 1;
    BeginPath(dc);
    drawAt(P, textColor);
    EndPath(dc);
    SelectClipPath(dc, RGN_AND);
    // Tiles from the top left of the text rectangle; the path clip trims what lies outside the
    // letters. The step is at least 1, so a bitmap without width or height cannot keep the loops
    // from ending.
    for (Integer y = ATextRect.Top; y < ATextRect.Bottom; y += std::max(1, FGlyph->Height()))
      for (Integer x = ATextRect.Left; x < ATextRect.Right; x += std::max(1, FGlyph->Width()))
        ACanvas->Canvas()->Draw(x, y, FGlyph);
    SelectClipRgn(dc, clipped ? saved : nullptr);
    // Selecting a clip region makes GDI take a copy, so this handle is still ours to delete.
    DeleteObject(saved);
    return true;
  };
  const bool bigFont = ACanvas->Font()->Size() > 11;
  switch (FLabelStyle) {
    case cxlsNormal:
      if (!glyphFill(origin)) drawAt(origin, textColor);
      break;
    // The order of the copies makes the effect: highlight at the origin, for large fonts a shadow
    // 2 pixels down and right, and the text itself last, 1 pixel in, so that it covers both.
    case cxlsRaised:
      drawAt(origin, clBtnHighlight);
      if (bigFont) drawAt(TPoint{origin.X + 2, origin.Y + 2}, clBtnShadow);
      drawAt(TPoint{origin.X + 1, origin.Y + 1}, textColor);
      break;
    case cxlsLowered:
      if (bigFont) drawAt(origin, clBtnShadow);
      drawAt(TPoint{origin.X + 2, origin.Y + 2}, clBtnHighlight);
      drawAt(TPoint{origin.X + 1, origin.Y + 1}, textColor);
      break;
    // The result of the fill does not matter here, since the outline is drawn over it in any case.
    // A font without outlines gets plain text instead.
    case cxlsOutLine:
      glyphFill(origin);
      if (trueType) {
        BeginPath(dc);
        drawAt(origin, textColor);
        EndPath(dc);
        ACanvas->Pen()->SetColor(textColor);
        ACanvas->Pen()->SetWidth(FPenWidth);
        ACanvas->Canvas()->Pen()->SetColor(textColor);
        ACanvas->Canvas()->Pen()->SetWidth(FPenWidth);
        // StrokePath uses whatever pen the device holds, and setting the canvas pen's properties
        // alone does not have to select it yet, so it is selected by hand.
        SelectObject(dc, ACanvas->Canvas()->Pen()->Handle());
        StrokePath(dc);
        ACanvas->Pen()->SetWidth(1);
      } else {
        drawAt(origin, textColor);
      }
      break;
  }
  if (ALineRect.Right > ALineRect.Left && ALineRect.Bottom > ALineRect.Top) {
    // The excluded area below must affect only the line. Saving and restoring the device state
    // brings back the previous clip once the line is drawn.
    const int savedDC = SaveDC(dc);
    const bool vertical = FLineOrientation == cxlloVertical;
    // Leaves a gap of 3 pixels around the text in the direction of the line, so that a centred
    // line running across the whole label breaks where the text stands.
    const TRect excluded = vertical ? TRect{ATextRect.Left, ATextRect.Top - 3, ATextRect.Right, ATextRect.Bottom + 3}
                                    : TRect{ATextRect.Left - 3, ATextRect.Top, ATextRect.Right + 3, ATextRect.Bottom};
    ExcludeClipRect(dc, excluded.Left, excluded.Top, excluded.Right, excluded.Bottom);
    TcxCustomLookAndFeelPainter* painter =
        Painter ? Painter : cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
    if (painter) painter->DrawLabelLine(ACanvas, ALineRect, FLineOuterColor, FLineInnerColor, vertical);
    RestoreDC(dc, savedDC);
  }
  // The brush was set to clear for the text; later painting on this canvas expects a solid one.
  ACanvas->Brush()->SetStyle(bsSolid);
}

// ---- TcxCustomLabel ----

TcxCustomLabel::TcxCustomLabel(TComponent* AOwner, bool AIsInplace)
    : TcxCustomLabel(AOwner, AIsInplace, [] {
        TEditClassRefs refs;
        refs.PropertiesClass = TcxCustomLabelProperties::StaticClass();
        return refs;
      }()) {}

// Descendants choose the properties class through AClassRefs. The style and view info classes are
// set here regardless of what was passed, because the label's drawing code casts to its own view
// info.
TcxCustomLabel::TcxCustomLabel(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomEdit(AOwner, AIsInplace, [&] {
        TEditClassRefs refs = AClassRefs;
        refs.StyleClass = &TcxLabelEditStyle::New;
        refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomLabelViewInfo; };
        return refs;
      }()) {
  SetControlStyle(ControlStyle() - csCaptureMouse);
  // The base construction chose the colour from its own answer to DefaultParentColor.
  InitParentColor();
  SetBounds(Left(), Top(), 121, 21);
}

// A standalone label never takes the focus itself. It can pass the focus on to another control
// through its accelerator; see CMDialogChar. Only the in-place editor follows the inherited rule.
bool TcxCustomLabel::CanFocus() { return IsInplace() && TcxCustomEdit::CanFocus(); }
bool TcxCustomLabel::CanFocusOnClick() { return TcxCustomEdit::CanFocusOnClick() && IsInplace(); }

TcxEditStateColorKind TcxCustomLabel::GetEditStateColorKind() { return Enabled() ? esckNormal : esckDisabled; }

// A label counts as anchored on an axis as soon as its text is not aligned to the left or, for the
// vertical axis, to the top.
bool TcxCustomLabel::IsAnchoredHorizontally() { return ActiveProperties()->Alignment()->Horz() != taLeftJustify; }
bool TcxCustomLabel::IsAnchoredVertically() { return ActiveProperties()->Alignment()->Vert() != taTopJustify; }

// Automatic sizing and a visible line exclude each other, and the latest request wins. Turning on
// the size hides the line here first, so that HandlePropertiesChanged does not see both at once;
// that method does the reverse when a line is shown.
void TcxCustomLabel::SetAutoSize(bool Value) {
  if (Value) Properties()->LineOptions()->SetVisible(false);
  TcxCustomEdit::SetAutoSize(Value);
}

void TcxCustomLabel::HandlePropertiesChanged(TObject* Sender) {
  if (ActiveProperties()->LineOptions()->Visible() && AutoSize()) TcxCustomEdit::SetAutoSize(false);
  TcxCustomEdit::HandlePropertiesChanged(Sender);
  Invalidate();
}

// A label cannot be its own target, so passing itself clears the link. The free notification is
// moved from the old control to the new one; it lets Notification clear the pointer when the
// target is destroyed.
void TcxCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == this) Value = nullptr;
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TcxCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Keeps caption and value equal in one direction, while CMTextChanged covers the other.
// FLockCaption stops the two from calling each other endlessly: SetText under the lock makes
// CMTextChanged return early. The view info gets the new text even when the caption is left alone.
void TcxCustomLabel::StoreEditValue(const Variant& Value) {
  TcxCustomEdit::StoreEditValue(Value);
  if (!FLockCaption) {
    FLockCaption = true;
    auto unlock = ScopeExit([&] { FLockCaption = false; });
    SetText(VarToStr(Value));
  }
  LabelViewInfo()->Text = VarToStr(Value);
  ShortRefreshContainer(false);
}

void TcxCustomLabel::Loaded() {
  // The caption read from the form is laid out against a real window.
  if (Parent() || ParentWindow()) HandleNeeded();
  TcxCustomEdit::Loaded();
}

// The display text of a label is its caption, so it is copied to the view info as it stands; the
// refresh then lays it out before the repaint is requested.
void TcxCustomLabel::SynchronizeDisplayValue() {
  LabelViewInfo()->Text = Text();
  ShortRefreshContainer(false);
  Invalidate();
}

void TcxCustomLabel::CMTextChanged(TMessage& Message) {
  TcxCustomEdit::CMTextChanged(Message);
  if (FLockCaption) return;
  FLockCaption = true;
  // Released by a scope guard, because a lock left behind after an exception would cut the link
  // between caption and value for good.
  auto unlock = ScopeExit([&] { FLockCaption = false; });
  SetInternalEditValue(Variant(Text()));
  LabelViewInfo()->Text = Text();
  ShortRefreshContainer(false);
  Invalidate();
}

// Passes the focus to the linked control when the typed character is the caption's accelerator.
// That needs an enabled label, ShowAccelChar switched on and a target able to take the focus;
// otherwise the message goes on to the base class. A result of 1 reports the character as handled.
void TcxCustomLabel::CMDialogChar(TMessage& Message) {
  if (FFocusControl && Enabled() && ActiveProperties()->ShowAccelChar() && IsAccel(WORD(Message.WParam), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  TcxCustomEdit::CMDialogChar(Message);
}

// Differs from the custom label only in naming the published properties class; the style and view
// info come from the constructor it calls.
TcxLabel::TcxLabel(TComponent* AOwner, bool AIsInplace)
    : TcxCustomLabel(AOwner, AIsInplace, [] {
        TEditClassRefs refs;
        refs.PropertiesClass = TcxLabelProperties::StaticClass();
        return refs;
      }()) {}

// ---- the unit ----

namespace cxLabel {

namespace {

// Makes the label known in three places: as an editor that can be chosen by its properties class,
// as a column type filtered with the plain text helper, and as a class that can be created by name
// when a form is read.
void RegisterLabel() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxLabelProperties::StaticClass(),
                                                cxExtEditConsts::ResolveString(scxSEditRepositoryLabelItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxLabelProperties::StaticClass(),
                                                             TcxFilterTextEditHelper::Class());
  RegisterClass(TcxLabel::StaticClass());
}

// Takes back each of the three registrations. The filter entry is removed with the same pair of
// classes it was registered with; keep the two functions in step when one changes.
void UnregisterLabel() {
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxLabelProperties::StaticClass(),
                                                               TcxFilterTextEditHelper::Class());
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxLabelProperties::StaticClass());
  UnRegisterClass(TcxLabel::StaticClass());
}

}  // namespace

// The units this one builds on are registered first: RegisterLabel resolves its display name from
// the strings of cxExtEditConsts.
void RegisterUnit() {
  cxExtEditConsts::RegisterUnit();
  cxTextEdit::RegisterUnit();
  ::RegisterUnit(u"cxLabel", &RegisterLabel, &UnregisterLabel);
}

}  // namespace cxLabel
