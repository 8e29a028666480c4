/*
 * Implements the static item and the progress item of the bars with the controls that measure and
 * draw them, and registers the module's item classes. An item holds the published values; once
 * loaded, its setters repaint, lay the bars out again or invalidate part of a window. The controls
 * read the item back when they are measured and painted, and FillDrawParams hands its values to
 * the painter. The progress control remembers the filled length it last painted, and the item
 * compares with it to redraw only the stretch that changed. Registration is counted, so
 * RegisterItems and UnregisterItems must be called in pairs.
 */
#include "ui/barext/items/zqBarExtItems.h"

#include <algorithm>
#include <memory>

#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarUnit.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// The names stand for the enumeration's values by position, so their order and the count in
// StaticBorderStyleInfo have to change together with it.
const char16_t* const StaticBorderStyleNames[] = {u"sbsNone", u"sbsLowered", u"sbsRaised", u"sbsEtched", u"sbsBump"};
const TEnumInfo StaticBorderStyleInfo{u"TzqBarStaticBorderStyle", StaticBorderStyleNames, 5};

const TzqBarKinds AllBarKinds{bkBarControl, bkBarQuickControl, bkSubMenu};

// Only a glyph that holds a picture is stored; a missing or empty one is left out.
bool GlyphStored(TObject* o) {
  TBitmap* glyph = static_cast<TzqBarItem*>(o)->Glyph();
  return glyph && !glyph->Empty();
}

// The last value of an entry is its default, and a property equal to its default is not stored. It
// must therefore agree with what the constructor sets, such as taCenter for Alignment, or a loaded
// item would differ from the saved one.
const TPropInfo StaticProps[] = {
    QV_PROP_ENUM(TzqBarStatic, Alignment, &AlignmentInfo, taCenter),
    QV_PROP_BOOL(TzqBarStatic, AllowClick, false),
    QV_PROP_ENUM(TzqBarStatic, BorderStyle, &StaticBorderStyleInfo, sbsNone),
    QV_PROP_CLASS(TzqBarItem, Glyph, TBitmap).WithStored(&GlyphStored),
    QV_PROP_INT(TzqBarStatic, Height, 0),
    QV_PROP_INT(TzqBarItem, ImageIndex, -1),
    QV_PROP_INT(TzqBarStatic, LeftIndent, 0),
    QV_PROP_INT(TzqBarStatic, RightIndent, 0),
    QV_PROP_BOOL(TzqBarItem, ShowCaption, true),
    QV_PROP_INT(TzqBarItem, Width, 0),
    QV_PROP_EVENT(TzqBarItem, OnClick),
};

// BorderStyle is published again because its default differs here: the progress constructor sets
// sbsLowered.
const TPropInfo ProgressProps[] = {
    QV_PROP_ENUM(TzqBarStatic, BorderStyle, &StaticBorderStyleInfo, sbsLowered),
    QV_PROP_INT(TzqBarProgressItem, Color, clDefault).WithIdents(ColorIdentMap()),
    QV_PROP_INT(TzqBarProgressItem, Max, 100),
    QV_PROP_INT(TzqBarProgressItem, Min, 0),
    QV_PROP_INT(TzqBarProgressItem, Position, 0),
    QV_PROP_BOOL(TzqBarProgressItem, Smooth, false),
    QV_PROP_INT(TzqBarProgressItem, Step, 10),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarStatic, TzqBarItem, StaticProps)
QV_CLASS_IMPL(TzqBarStaticControl, TzqBarCustomStaticControl)
QV_CLASS_IMPL_PUBLISHED(TzqBarProgressItem, TzqBarStatic, ProgressProps)
QV_CLASS_IMPL(TzqBarProgressControl, TzqBarStaticControl)

// ---- TzqBarStatic -------------------------------------------------------------------------------

TzqBarStatic::TzqBarStatic(TComponent* AOwner) : TzqBarItem(AOwner) {
  FAlignment = taCenter;
  FShowCaption = true;
}

void TzqBarStatic::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment shifts the content within the same bounds, so a repaint is enough and the bar keeps
  // its layout.
  if (!IsLoading()) RepaintControls();
}

// Nothing is repainted, since the value is asked for only when the control is clicked.
void TzqBarStatic::SetAllowClick(bool Value) { FAllowClick = Value; }

void TzqBarStatic::SetBorderStyle(TzqBarStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (IsLoading()) return;
  // Only a fixed size keeps the bar's layout when the border changes.
  if (FWidth != 0 && FHeight != 0)
    RepaintControls();
  else
    UpdateBars(AllBarKinds);
}

// Index 1 is the left indent, 2 the right indent, 3 the width, and any other the height. Negative
// values become 0, which for width and height means that the control finds its own size.
void TzqBarStatic::SetSizeValue(Integer AIndex, Integer AValue) {
  AValue = std::max(AValue, 0);
  Integer* field = AIndex == 1 ? &FLeftIndent : AIndex == 2 ? &FRightIndent : AIndex == 3 ? &FWidth : &FHeight;
  if (*field == AValue) return;
  *field = AValue;
  if (!IsLoading()) UpdateBars(AllBarKinds);
}

// ---- TzqBarStaticControl ------------------------------------------------------------------------

TAlignment TzqBarStaticControl::GetContentAlignment() {
  TzqBarStatic* item = Item();
  return item ? item->Alignment() : taCenter;
}

// With a fixed width a changed item cannot alter the layout, so repainting will do. An automatic
// width goes to the base class.
void TzqBarStaticControl::RepaintAfterChange() {
  TzqBarStatic* item = Item();
  if (item && item->Width() != 0)
    Repaint();
  else
    TzqBarCustomStaticControl::RepaintAfterChange();
}

// Without AllowClick a click neither runs the item nor, through the next method, closes the open
// menus.
bool TzqBarStaticControl::ExecutesItemOnClick() { return Item() && Item()->AllowClick(); }

bool TzqBarStaticControl::ClosesMenusOnClick() { return Item() && Item()->AllowClick(); }

bool TzqBarStaticControl::CanSelectByMouse() {
  // While customizing, an item that another manager owns stays out of reach,
  // unless this manager comes from an inherited form.
  TzqBarManager* linkManager = GetBarManager();
  TzqBarItem* item = GetItem();
  if (!linkManager || !item || !linkManager->IsCustomizing()) return true;
  return linkManager == item->BarManager() || linkManager->ComponentState().Contains(csAncestor);
}

TRect TzqBarStaticControl::BorderOffsets() {
  TzqBarPainter* painter = GetPainter();
  TzqBarStatic* item = Item();
  return painter && item ? painter->StaticControlGetBorderOffsets(FParent, item->BorderStyle()) : TRect{};
}

// Takes the first measure available: the control's own size without a parent, then the size the
// bar has measured, then a fresh measurement. Without a painter the answer is 0.
Integer TzqBarStaticControl::BarTextSize() {
  if (!FParent) return FTextSize;
  if (FParent->TextSize() > 0) return FParent->TextSize();
  // A bar lays its items out before its window has measured its text: the
  // measure is taken here as the bar will take it, in the manager's font.
  TzqBarPainter* painter = GetPainter();
  if (!painter) return 0;
  // The bitmap lends a canvas to measure on, which needs no window.
  TBitmap measure;
  TzqBarManager* manager = GetBarManager();
  measure.Canvas()->Font()->Assign(manager ? manager->Font() : FParent->Font());
  return painter->GetDefaultTextSize(measure.Canvas());
}

// A style font brings its own text size; otherwise the control follows the bar.
Integer TzqBarStaticControl::EffectiveTextSize() { return GetStyleFont() ? FTextSize : BarTextSize(); }

// The size calculations call this with false and get only what the base class fills in. The values
// below are needed for drawing alone.
void TzqBarStaticControl::FillDrawParams(bool AFull) {
  TzqBarCustomStaticControl::FillDrawParams(AFull);
  if (!AFull) return;
  TzqBarStaticLikeControlDrawParams* p = StaticDrawParams();
  TzqBarStatic* item = Item();
  p->Alignment = GetContentAlignment();
  p->AllowCenter = true;
  p->BorderOffsets = BorderOffsets();
  p->BorderStyle = item ? item->BorderStyle() : sbsNone;
}

void TzqBarStaticControl::PaintControl(const TRect& R, TzqBarPaintType) {
  TzqBarPainter* painter = GetPainter();
  TzqBarStatic* item = Item();
  if (!painter || !item) return;
  TRect r = R;
  // The left indent also stands for the top and the right one for the bottom, so one rectangle
  // describes both directions of a bar.
  const TRect indents{item->LeftIndent(), item->LeftIndent(), item->RightIndent(), item->RightIndent()};
  painter->DrawStaticLikeControl(StaticDrawParams(), r, indents);
}

void TzqBarStaticControl::PaintContent(const TRect& R) {
  if (TzqBarPainter* painter = GetPainter()) painter->DrawStaticGlyphAndCaption(StaticDrawParams(), R);
}

Integer TzqBarStaticControl::HeightInParent() { return IsVertical() ? CalcSizeAlongBar() : CalcSizeAcrossBar(); }

Integer TzqBarStaticControl::WidthInParent() { return IsVertical() ? CalcSizeAcrossBar() : CalcSizeAlongBar(); }

// A fixed Height wins in both directions. Otherwise, with a button size of 22 and a text size of
// 20, a caption alone gives 17, and a caption with an icon gives max(22, 17) = 22. In a submenu
// the row takes the full text size of 20. The border is added last.
Integer TzqBarStaticControl::CalcSizeAcrossBar() {
  TzqBarStatic* item = Item();
  if (item && item->Height() != 0) return item->Height();
  FillDrawParams(false);
  const Integer d = IsVertical() ? DrawParams()->DefaultButtonSize.cx : DrawParams()->DefaultButtonSize.cy;
  const TzqBarItemControlViewStructure structure = GetViewLevelPaintStyle();
  const bool caption = structure.Contains(cpText), icon = structure.Contains(cpIcon);
  const Integer text = EffectiveTextSize();
  Integer size;
  if (BarKind() == bkSubMenu)
    size = text;
  else if (caption)
    size = icon ? std::max(d, text - 3) : text - 3;
  else if (!icon)
    size = HidesEmptyGlyphArea() ? text - 3 : d;
  else
    size = d;
  const TRect o = BorderOffsets();
  return size + o.Top + o.Bottom;
}

// Leaves a fixed Width out of account, because GetBarLength subtracts this size from the room it
// has to find the space for the bar.
Integer TzqBarStaticControl::CalcAutoSizeAlongBar() {
  TzqBarStatic* item = Item();
  FillDrawParams(false);
  const Integer d = IsVertical() ? DrawParams()->DefaultButtonSize.cy : DrawParams()->DefaultButtonSize.cx;
  const TzqBarItemControlViewStructure structure = GetViewLevelPaintStyle();
  const bool caption = structure.Contains(cpText), icon = structure.Contains(cpIcon);
  Integer size;
  if (caption && !icon) {
    // Half the text size serves as margin: a caption of 60 with a text size of 20 gives 70.
    size = CalcCaptionWidth() + BarTextSize() / 2;
  } else if (caption) {
    TzqBarPainter* painter = GetPainter();
    // In a menu the caption starts at the painter's text indent; elsewhere the icon takes one
    // button size. With 23 for the icon and a caption of 60 the size is 23 + 60 + 4 = 87.
    const Integer glyphArea =
        GetPaintType() == ptMenu && painter ? painter->SubMenuControlGetItemTextIndent(DrawParams()) : d;
    size = glyphArea + CalcCaptionWidth() + 4;
  } else if (!icon) {
    size = HidesEmptyGlyphArea() ? 0 : d;
  } else {
    size = d;
  }
  const TRect o = BorderOffsets();
  return size + (item ? item->LeftIndent() + item->RightIndent() : 0) + o.Left + o.Right;
}

Integer TzqBarStaticControl::CalcSizeAlongBar() {
  TzqBarStatic* item = Item();
  if (item && item->Width() != 0) return item->Width();
  return CalcAutoSizeAlongBar();
}

// ---- TzqBarProgressItem -------------------------------------------------------------------------

TzqBarProgressItem::TzqBarProgressItem(TComponent* AOwner) : TzqBarStatic(AOwner) {
  SetBorderStyle(sbsLowered);
  FColor = clDefault;
  FMax = 100;
  FStep = 10;
}

// Visits the progress controls whose parent has a window, as the others have nothing to
// invalidate. A link without a control fails the cast and is skipped.
template <class F>
void TzqBarProgressItem::ForEachProgressControl(F AProc) {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* control = dynamic_cast<TzqBarProgressControl*>(GetLinks(i)->Control()))
      if (control->Parent() && control->Parent()->HandleAllocated()) AProc(control);
}

void TzqBarProgressItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  UpdateBarRects();
}

void TzqBarProgressItem::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  UpdateBarRects();
}

// Takes Min along when Max drops below it: with Min 10, setting Max to 5 makes both 5. SetMin does
// the same upwards, so setting Min to 120 over a Max of 100 makes both 120.
void TzqBarProgressItem::SetMax(Integer Value) {
  if (FMax != Value) SetParams(std::min(Value, FMin), Value);
}

void TzqBarProgressItem::SetMin(Integer Value) {
  if (FMin != Value) SetParams(Value, std::max(FMax, Value));
}

void TzqBarProgressItem::SetParams(Integer AMin, Integer AMax) {
  if (FMin == AMin && FMax == AMax) return;
  FMin = AMin;
  FMax = AMax;
  // While loading, the bounds are stored as they come, since the position and the other bound may
  // still follow.
  if (IsLoading()) return;
  // A reversed pair gives way at the lower bound: 50 and 20 become 20 and 20.
  if (FMax < FMin) FMin = FMax;
  // A position outside the new bounds goes through SetPosition, which also redraws. One that stays
  // inside now fills a different length, so the whole bar is invalidated.
  if (FPosition < FMin)
    SetPosition(FMin);
  else if (FPosition > FMax)
    SetPosition(FMax);
  else
    UpdateBarRects();
}

void TzqBarProgressItem::SetPosition(Integer Value) {
  // While loading the bounds may still cross: the lower one wins.
  if (Value > FMax) Value = FMax;
  if (Value < FMin) Value = FMin;
  if (FPosition == Value) return;
  FPosition = Value;
  UpdatePosition();
}

void TzqBarProgressItem::StepIt() {
  // Past Max the sum starts again from zero, which the setter lifts to Min;
  // below Min it comes round by the whole range.
  Integer s = FPosition + FStep;
  // With Max 100 and Step 10, position 95 gives 105 and starts again at 5, or at 20 when Min is
  // 20. With Min 20 and Step -10, position 25 gives 15, which comes round to 15 + 80 = 95.
  if (s > FMax)
    s -= FMax;
  else if (s < FMin)
    s += FMax - FMin;
  SetPosition(s);
}

// The bar's rectangle is in the coordinates of the parent's window, so that window is the one
// invalidated.
void TzqBarProgressItem::UpdateBarRects() {
  if (IsLoading()) return;
  ForEachProgressControl([](TzqBarProgressControl* AControl) {
    const TRect r = AControl->GetBarRect();
    InvalidateRect(AControl->Parent()->Handle(), &r, FALSE);
  });
}

void TzqBarProgressItem::UpdatePosition() {
  if (IsLoading()) return;
  ForEachProgressControl([](TzqBarProgressControl* AControl) {
    const TRect bar = AControl->GetBarRect();
    TzqBarPainter* painter = AControl->GetPainter();
    // A painter that cannot draw part of a bar gets all of it invalidated.
    if (!painter || !painter->CanUpdateBarPartly()) {
      InvalidateRect(AControl->Parent()->Handle(), &bar, FALSE);
      return;
    }
    // The comparison is with the length last painted, not with the last position set, so several
    // changes before a paint still add up. On a bar of 150 pixels with a range of 0 to 100, going
    // from 20 to 30 invalidates only pixels 30 to 45.
    const Integer now = AControl->FilledLength(bar), before = AControl->PrevPos();
    if (now == before) return;
    const Integer from = std::min(now, before), to = std::max(now, before);
    const TRect stretch = AControl->GetPaintType() == ptVert
                              ? TRect{bar.Left, bar.Top + from, bar.Right, bar.Top + to}
                              : TRect{bar.Left + from, bar.Top, bar.Left + to, bar.Bottom};
    InvalidateRect(AControl->Parent()->Handle(), &stretch, FALSE);
  });
}

// ---- TzqBarProgressControl ----------------------------------------------------------------------

TColor TzqBarProgressControl::GetBarColor() {
  TzqBarProgressItem* item = Item();
  if (item && item->Color() != clDefault) return ColorToRGB(item->Color());
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->ProgressControlBarBrushColor() : clHighlight;
}

// The parameters must be of the progress type, because FillDrawParams writes the range, the
// position and Smooth into them.
TzqBarItemControlDrawParamsFactory TzqBarProgressControl::GetDrawParamsClass() {
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarProgressControlDrawParams(c); };
}

TzqBarItemViewLevels TzqBarProgressControl::GetPossibleViewLevels() {
  TzqBarItemViewLevels levels = TzqBarStaticControl::GetPossibleViewLevels();
  levels.Include(ivlControlOnly);
  return levels;
}

void TzqBarProgressControl::FillDrawParams(bool AFull) {
  TzqBarStaticControl::FillDrawParams(AFull);
  TzqBarProgressItem* item = Item();
  if (!AFull || !item) return;
  TzqBarProgressControlDrawParams* p = ProgressDrawParams();
  // The static control's version has just set this to true, so it has to be cleared after the
  // inherited call.
  p->AllowCenter = false;
  p->Max = item->Max();
  p->Min = item->Min();
  p->Position = item->Position();
  p->Smooth = item->Smooth();
}

Integer TzqBarProgressControl::CalcSizeAcrossBar() {
  TzqBarPainter* painter = GetPainter();
  const TRect o = BorderOffsets();
  // The painter's bar height plus the border and 2 pixels of room: 14 with a border of 1 on each
  // side gives 18. The control is never thinner than the static one would be.
  const Integer bar = (painter ? painter->ProgressControlBarHeight(this) : 0) + o.Top + o.Bottom + 2;
  return std::max(TzqBarStaticControl::CalcSizeAcrossBar(), bar);
}

Integer TzqBarProgressControl::CalcSizeAlongBar() {
  TzqBarProgressItem* item = Item();
  Integer size = TzqBarStaticControl::CalcSizeAlongBar();
  // An automatic width makes room for a bar of 150 pixels and the gap that GetBarLength leaves: 2
  // beside a caption, 4 without one.
  if (item && item->Width() == 0) size += GetViewLevelPaintStyle().Contains(cpText) ? 152 : 154;
  if (TzqBarPainter* painter = GetPainter()) {
    // With a fixed width the inherited call returns before it fills the parameters, so they are
    // filled here before the painter reads them.
    FillDrawParams(false);
    size += painter->ProgressControlIndent(ProgressDrawParams());
  }
  return size;
}

Integer TzqBarProgressControl::GetBarThickness() {
  const TRect bounds = GetItemBounds();
  const TRect o = BorderOffsets();
  const Integer across = GetPaintType() == ptVert ? bounds.Width() : bounds.Height();
  // Two thirds of the space inside the border, rounded. A control 24 pixels across with a border
  // of 1 on each side gives 22 * 2 / 3 = 15, which the parity step raises to 16, leaving 4 pixels
  // on either side.
  Integer thickness = MulDiv(across - o.Top - o.Bottom, 2, 3);
  // The same parity as the control, so that the bar sits exactly in the middle.
  if ((thickness - across) % 2 != 0) ++thickness;
  return thickness;
}

// A control of automatic width that is not client aligned has a bar of 150. The others get what
// the caption, icon, indents and border leave: a width of 300 with 87 for these and a gap of 2
// gives 211. The length is 0 when nothing is left.
Integer TzqBarProgressControl::GetBarLength() {
  TzqBarProgressItem* item = Item();
  if (!item) return 0;
  const bool client = EffectiveAlign() == iaClient;
  if (item->Width() == 0 && !client) return 150;
  const TRect bounds = GetItemBounds();
  Integer along = GetPaintType() == ptVert ? bounds.Height() : bounds.Width();
  // In a submenu or with client alignment the real bounds count, as the control may be stretched
  // beyond the item's Width.
  if (BarKind() != bkSubMenu && !client) along = item->Width();
  const Integer gap = GetViewLevelPaintStyle().Contains(cpText) ? 2 : 4;
  return std::max(along - CalcAutoSizeAlongBar() - gap, 0);
}

// The bar is placed from the far end, right or bottom, and centred across. With a right edge of
// 400, a length of 150, no indent and a border of 1, the offset is 153 and the bar runs from 247
// to 397.
TRect TzqBarProgressControl::GetBarRect() {
  TzqBarProgressItem* item = Item();
  if (!item) return TRect{};
  const TRect bounds = GetItemBounds();
  const Integer length = GetBarLength(), thickness = GetBarThickness();
  const Integer e = length + item->RightIndent() + BorderOffsets().Right + 2;
  if (GetPaintType() == ptVert) {
    const Integer left = bounds.Left + (bounds.Width() - thickness) / 2;
    const Integer top = bounds.Bottom - e;
    return TRect{left, top, left + thickness, top + length};
  }
  const Integer left = bounds.Right - e;
  const Integer top = bounds.Top + (bounds.Height() - thickness) / 2;
  return TRect{left, top, left + length, top + thickness};
}

// Scales the position within the range to pixels: 30 in a range of 0 to 100 fills 45 of 150. The
// result is kept between 0 and the bar's length.
Integer TzqBarProgressControl::FilledLength(const TRect& ABarRect) {
  TzqBarProgressItem* item = Item();
  if (!item) return 0;
  const Integer length = GetPaintType() == ptVert ? ABarRect.Height() : ABarRect.Width();
  // An empty range answers -1 from MulDiv: nothing is filled then.
  return std::clamp(MulDiv(length, item->Position() - item->Min(), item->Max() - item->Min()), 0, std::max(length, 0));
}

void TzqBarProgressControl::PaintContent(const TRect& R) {
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas) return;
  TzqBarProgressControlDrawParams* p = ProgressDrawParams();
  const TRect bar = GetBarRect();
  canvas->SaveState();
  // Takes the bar out of the clipping area, so the background and caption do not paint over it and
  // make it flicker.
  canvas->ExcludeClipRect(bar);
  TRect rest = R;
  // The painter's indent is filled with background and cut off, and the static content starts
  // after it.
  if (const Integer indent = painter->ProgressControlIndent(p)) {
    painter->DrawBackground(this, canvas->Handle(), TRect{rest.Left, rest.Top, rest.Left + indent, rest.Bottom},
                            GetBackgroundBrush(), false);
    rest.Left += indent;
  }
  TzqBarStaticControl::PaintContent(rest);
  // The clipping must be restored before the bar is drawn, or the bar itself would be cut out.
  canvas->RestoreState();
  if (bar.Width() > 0 && bar.Height() > 0) painter->ProgressControlDrawBar(p, bar, GetBarColor());
  // UpdatePosition measures the next change from this length, so it may be stored only once the
  // bar has been painted.
  if (painter->CanUpdateBarPartly()) FPrevPos = FilledLength(bar);
}

// ---- the unit -----------------------------------------------------------------------------------

namespace zqBarExtItems {

namespace {

// Holds functions that return the classes, so a class is asked for only when registration runs.
struct TRegistration {
  TClass (*Item)();
  TClass (*Control)();
};

// The items of the module in the order they register.
const TRegistration Registrations[] = {
    {&TzqBarStatic::StaticClass, &TzqBarStaticControl::StaticClass},
    {&TzqBarColorCombo::StaticClass, &TzqBarColorComboControl::StaticClass},
    {&TzqBarFontNameCombo::StaticClass, &TzqBarComboControl::StaticClass},
    {&TzqBarDateCombo::StaticClass, &TzqBarDateComboControl::StaticClass},
    {&TzqBarTreeViewCombo::StaticClass, &TzqBarTreeViewComboControl::StaticClass},
    {&TzqBarImageCombo::StaticClass, &TzqBarImageComboControl::StaticClass},
    {&TzqBarToolbarsListItem::StaticClass, &TzqBarToolbarsListItemControl::StaticClass},
    {&TzqBarSpinEdit::StaticClass, &TzqBarSpinEditControl::StaticClass},
    {&TzqBarControlContainerItem::StaticClass, &TzqBarControlContainerControl::StaticClass},
    {&TzqBarProgressItem::StaticClass, &TzqBarProgressControl::StaticClass},
    {&TzqBarMRUListItem::StaticClass, &TzqBarContainerItemControl::StaticClass},
    {&TzqBarInPlaceSubItem::StaticClass, &TzqBarInPlaceSubItemControl::StaticClass},
};

struct TUnitState {
  Integer UseCount = 0;
  std::unique_ptr<TBitmap> TrueTypeFontMark;
  std::unique_ptr<TBitmap> NonTrueTypeFontMark;
};

TUnitState& State() {
  static TUnitState state;
  return state;
}

// A missing resource gives an empty bitmap rather than an error, so the result is never null.
std::unique_ptr<TBitmap> LoadMark(const char16_t* AName) {
  auto bitmap = std::make_unique<TBitmap>();
  if (FindResource(HInstance, AName, RT_BITMAP)) bitmap->LoadFromResourceName(HInstance, AName);
  return bitmap;
}

}  // namespace

// Only the first call loads the bitmaps and registers the classes; later ones just raise the
// count.
void RegisterItems() {
  TUnitState& s = State();
  if (s.UseCount++ > 0) return;
  s.TrueTypeFontMark = LoadMark(u"ZQBARTRUETYPEFONT");
  s.NonTrueTypeFontMark = LoadMark(u"ZQBARNONTRUETYPEFONT");
  for (const TRegistration& r : Registrations) {
    // Form descriptions create the items by name.
    RegisterClass(r.Item());
    zqBar::RegisterBarItemClass(r.Item(), r.Control(), true);
  }
}

// Only the call that brings the count to zero undoes the registration, and a call without a
// matching RegisterItems does nothing. Each class leaves the bar library before its name is
// withdrawn, and the shared dialogs and bitmaps go last.
void UnregisterItems() {
  TUnitState& s = State();
  if (s.UseCount == 0 || --s.UseCount > 0) return;
  for (const TRegistration& r : Registrations) {
    zqBar::UnregisterBarItemClass(r.Item());
    UnRegisterClass(r.Item());
  }
  FreeSharedDialogs();
  s.NonTrueTypeFontMark.reset();
  s.TrueTypeFontMark.reset();
}

// Null before the first RegisterItems and after the last UnregisterItems. The bitmap stays owned
// by the unit's state, so callers must neither free it nor keep it beyond that.
TBitmap* TrueTypeFontMark() { return State().TrueTypeFontMark.get(); }
TBitmap* NonTrueTypeFontMark() { return State().NonTrueTypeFontMark.get(); }

void RegisterUnit() {
  // The units this one builds on are registered before it.
  zqBar::RegisterUnit();
  // The toolbars list fills its menu through the design controller.
  zqBarDesignController::RegisterUnit();
  ::RegisterUnit(u"zqBarExtItems", &RegisterItems, &UnregisterItems);
}

}  // namespace zqBarExtItems
