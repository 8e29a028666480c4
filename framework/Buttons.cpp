/*
 * Implements a button that draws itself on its parent and can stay down, alone in its group or in
 * place of another. Mouse handlers, SetDown and messages change the flags FDragging, FMouseInside
 * and FDown; UpdateState turns these into one FState and asks for a repaint when it differs. Paint
 * reads FState and lays out glyph and caption. Code that changes a flag must call UpdateState
 * afterwards, or the picture stays behind.
 */
#include "framework/Buttons.h"

#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"
#include "framework/Menus.h"
#include "platform/WinText.h"

namespace {
// In the order of TButtonLayout; the count of 4 below has to follow any change.
constexpr const char16_t* kLayoutNames[] = {u"blGlyphLeft", u"blGlyphRight", u"blGlyphTop", u"blGlyphBottom"};
}  // namespace

const TEnumInfo ButtonLayoutInfo{u"TButtonLayout", kLayoutNames, 4};

namespace {
// GroupIndex stands ahead of Down: SetDown turns true into false while GroupIndex is 0, so setting
// Down first would lose it. The defaults match the initial fields, such as 4 for Spacing.
const TPropInfo SpeedButtonProps[] = {
    QV_PROP_ENUM(TSpeedButton, Align, &AlignInfo, alNone),
    QV_PROP_SET(TSpeedButton, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_STR(TSpeedButton, Caption),
    QV_PROP_BOOL(TSpeedButton, Enabled, true),
    QV_PROP_BOOL(TSpeedButton, Visible, true),
    QV_PROP_CLASS(TSpeedButton, Font, TFont),
    QV_PROP_BOOL(TSpeedButton, ParentFont, true),
    QV_PROP_BOOL(TSpeedButton, ShowHint, false),
    QV_PROP_BOOL(TSpeedButton, ParentShowHint, true),
    QV_PROP_CLASS(TSpeedButton, Glyph, TBitmap),
    QV_PROP_INT(TSpeedButton, GroupIndex, 0),
    QV_PROP_BOOL(TSpeedButton, Down, false),
    QV_PROP_BOOL(TSpeedButton, AllowAllUp, false),
    QV_PROP_BOOL(TSpeedButton, Flat, false),
    QV_PROP_ENUM(TSpeedButton, Layout, &ButtonLayoutInfo, blGlyphLeft),
    QV_PROP_INT(TSpeedButton, Spacing, 4),
    QV_PROP_EVENT(TSpeedButton, OnClick),
    QV_PROP_EVENT(TSpeedButton, OnDblClick),
    QV_PROP_EVENT(TSpeedButton, OnMouseDown),
    QV_PROP_EVENT(TSpeedButton, OnMouseMove),
    QV_PROP_EVENT(TSpeedButton, OnMouseUp),
};
// The comma expression makes registration run as part of static initialization; the bool itself
// only gives it a place to happen.
const bool SpeedButtonRegistered = (RegisterClass(TSpeedButton::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TSpeedButton, TGraphicControl, SpeedButtonProps)

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csOpaque};
  // Edits made directly to the bitmap from Glyph() also repaint the button. The button owns the
  // bitmap, so the captured pointer stays valid.
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

// Null empties the glyph instead of dropping the object, so Glyph() stays non-null and Paint finds
// a width of 0.
void TSpeedButton::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetDown(bool Value) {
  // a button outside any group never stays down
  if (FGroupIndex == 0) Value = false;
  if (FDown == Value) return;
  // the one down of a group comes up only when all may be up
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value)
    if (TWinControl* p = Parent())
      for (Integer i = 0; i < p->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i));
            b && b != this && b->FGroupIndex == FGroupIndex && b->FDown) {
          // Written directly, because SetDown(false) would refuse when that button's AllowAllUp is
          // false.
          b->FDown = false;
          b->UpdateState();
        }
  UpdateState();
}

void TSpeedButton::UpdateState() {
  // The order sets the priority: disabled wins over down, and down over a mouse press. A button
  // that is down and being pressed therefore shows bsExclusive, not bsDown.
  const TButtonState state = !Enabled() ? bsDisabled : FDown ? bsExclusive : FDragging && FMouseInside ? bsDown : bsUp;
  if (state == FState) return;
  FState = state;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  FDragging = true;
  FMouseInside = true;
  UpdateState();
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // During a drag the mouse may leave the button, so it is drawn up outside and down again on
  // return. The far edges are outside: with a width of 23, X from 0 to 22 counts as inside.
  FMouseInside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  UpdateState();
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Cleared before the inherited call, so handlers run from there see the button no longer
  // pressed.
  FDragging = false;
  UpdateState();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Click() {
  // The group state changes before the inherited Click, so code run from there reads the new Down.
  // A button that is down goes up with AllowAllUp; without it SetDown(true) finds no change and it
  // stays down.
  if (FGroupIndex != 0) {
    if (FDown && FAllowAllUp)
      SetDown(false);
    else
      SetDown(true);
  }
  TGraphicControl::Click();
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      TGraphicControl::Dispatch(Message);
      UpdateState();
      // A new caption or font may leave FState as it was, and UpdateState then skips the repaint,
      // so it is asked for here.
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      // An accelerator counts only while the button can be used and its parent is showing. Result
      // is set to 1 only when the key was taken.
      if (IsAccel(Message.CharCode(), Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
        Click();
        Message.Result = 1;
      }
      return;
    default: TGraphicControl::Dispatch(Message); return;
  }
}

void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  const bool pressed = FState == bsDown || FState == bsExclusive;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(FState == bsExclusive ? clBtnHighlight : Color());
  canvas->FillRect(r);
  // A flat button gets a frame only while pressed or dragged. Dragging outside gives a raised
  // frame, since FDragging is still true but the state is bsUp.
  if (!FFlat || pressed || FDragging) {
    if (pressed)
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
    else
      Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
  }
  const Integer shift = pressed ? 1 : 0;
  const Integer gw = FGlyph->Empty() ? 0 : FGlyph->Width(), gh = FGlyph->Empty() ? 0 : FGlyph->Height();
  const String text = Caption();
  canvas->SetFont(Font());
  const TSize ts = text.empty() ? TSize{0, 0} : canvas->TextExtent(text);
  // Spacing counts only between two parts; a glyph or caption alone is centred without it.
  const Integer gap = gw > 0 && ts.cx > 0 ? FSpacing : 0;
  const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  const Integer totalW = horizontal ? gw + gap + ts.cx : std::max(gw, Integer(ts.cx));
  const Integer totalH = horizontal ? std::max(gh, Integer(ts.cy)) : gh + gap + ts.cy;
  // Centres glyph and caption as one block and moves it by one pixel when pressed. A 16 by 16
  // glyph alone on a 23 by 22 button starts at 3, 3, or at 4, 4 when pressed.
  Integer x = (Width() - totalW) / 2 + shift, y = (Height() - totalH) / 2 + shift;
  TPoint glyphAt, textAt;
  // Along the layout direction the parts follow each other; across it each is centred in the
  // block. With blGlyphLeft, a glyph 16 wide and a gap of 4, the text starts at x + 20.
  switch (FLayout) {
    case blGlyphLeft:
      glyphAt = {x, y + (totalH - gh) / 2};
      textAt = {x + gw + gap, y + (totalH - ts.cy) / 2};
      break;
    case blGlyphRight:
      textAt = {x, y + (totalH - ts.cy) / 2};
      glyphAt = {x + ts.cx + gap, y + (totalH - gh) / 2};
      break;
    case blGlyphTop:
      glyphAt = {x + (totalW - gw) / 2, y};
      textAt = {x + (totalW - ts.cx) / 2, y + gh + gap};
      break;
    case blGlyphBottom:
      textAt = {x + (totalW - ts.cx) / 2, y};
      glyphAt = {x + (totalW - gw) / 2, y + ts.cy + gap};
      break;
  }
  if (gw > 0) canvas->Draw(glyphAt.X, glyphAt.Y, FGlyph.get());
  if (!text.empty()) {
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
    // A clear brush keeps the text from painting a background box over the fill.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(textAt.X, textAt.Y, text);
  }
}
