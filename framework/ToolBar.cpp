// The tool bar of ComCtrls.h: a row of image buttons the framework lays out and draws
// itself, flat or raised, bound to actions.

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "framework/ActnList.h"
#include "framework/ComCtrls.h"
#include "framework/ComCtrlsPrivate.h"
#include "framework/ExtCtrls.h"
#include "framework/ImgList.h"

namespace {
constexpr const char16_t* kToolButtonStyleNames[] = {u"tbsButton", u"tbsSeparator"};
}  // namespace

// The count must equal the number of entries in kToolButtonStyleNames, so a new style needs a name
// there and a higher count here.
const TEnumInfo ToolButtonStyleInfo{u"TToolButtonStyle", kToolButtonStyleNames, 2};

namespace {
// The -1 given for ImageIndex is the value ActionChange takes as "no image chosen yet" and Paint
// skips as a negative index.
const TPropInfo ToolButtonProps[] = {
    QV_PROP_CLASS(TToolButton, Action, TBasicAction),
    QV_PROP_STR(TToolButton, Caption),
    QV_PROP_BOOL(TToolButton, Enabled, true),
    QV_PROP_BOOL(TToolButton, Visible, true),
    QV_PROP_STR(TToolButton, Hint),
    QV_PROP_BOOL(TToolButton, ShowHint, false),
    QV_PROP_BOOL(TToolButton, ParentShowHint, true),
    QV_PROP_ENUM(TToolButton, Style, &ToolButtonStyleInfo, tbsButton),
    QV_PROP_INT(TToolButton, ImageIndex, -1),
    QV_PROP_EVENT(TToolButton, OnClick),
};
const TPropInfo ToolBarProps[] = {
    QV_COMCTL_PROPS(TToolBar),
    QV_PROP_CLASS(TToolBar, Images, TCustomImageList),
    QV_PROP_BOOL(TToolBar, Flat, false),
    QV_PROP_INT(TToolBar, ButtonWidth, 23),
    QV_PROP_INT(TToolBar, ButtonHeight, 22),
};
// A separator is as wide as this unless it is given a width of its own.
constexpr Integer kSeparatorWidth = 8;
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TToolButton, TGraphicControl, ToolButtonProps)
QV_CLASS_IMPL_PUBLISHED(TToolBar, TCustomControl, ToolBarProps)

// ---- Tool buttons ------------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption};
  SetBounds(0, 0, 23, 22);
}

// Null when the button has no parent or sits on some other control, so callers must test the
// result before using it.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // ArrangeButtons leaves a separator the width it already has, so the narrow width must be in
  // place before the realign is requested. Turning back into a button needs no width here, because
  // the layout gives buttons FButtonWidth.
  if (FStyle == tbsSeparator) SetBounds(Left(), Top(), kSeparatorWidth, Height());
  RequestAlign();
  Invalidate();
}

void TToolButton::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  // With CheckDefaults set, the action's index is taken only while the button has none: a button
  // already showing image 4 keeps it. Without CheckDefaults the action's index replaces whatever
  // is there.
  if (auto* action = dynamic_cast<TCustomAction*>(Sender))
    if (!CheckDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
}

void TToolButton::SetHotState(bool AInside, bool APressing) {
  // Mouse moves during a press arrive here one after another, so the early return keeps them from
  // repainting a button whose look has not changed.
  if (FMouseInside == AInside && FPressing == APressing) return;
  FMouseInside = AInside;
  FPressing = APressing;
  Invalidate();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Disabled buttons and separators never enter the pressed state. The state changes before the
  // inherited call, so handlers run from there already see it.
  if (Button == mbLeft && Enabled() && FStyle == tbsButton) SetHotState(true, true);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The mouse is captured during a press, so X and Y can lie outside the button: on one 23 wide, X
  // = 22 is inside and X = 23 is not. Dragging off clears only FMouseInside; FPressing stays set,
  // so dragging back restores the pressed state.
  if (FPressing) SetHotState(X >= 0 && Y >= 0 && X < Width() && Y < Height(), true);
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Neither Enabled nor the style is tested here, so a button disabled in the middle of a press
  // still drops FPressing.
  if (Button == mbLeft) SetHotState(X >= 0 && Y >= 0 && X < Width() && Y < Height(), false);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::DoMouseEnter() {
  SetHotState(true, FPressing);
  TGraphicControl::DoMouseEnter();
}

void TToolButton::DoMouseLeave() {
  SetHotState(false, FPressing);
  TGraphicControl::DoMouseLeave();
}

void TToolButton::Dispatch(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  // Paint chooses between the normal and the embossed image by Enabled(), so a change of it needs
  // a repaint.
  if (Message.Msg == CM_ENABLEDCHANGED) Invalidate();
}

void TToolButton::Paint() {
  TCanvas* canvas = Canvas();
  const TToolBar* bar = ToolBar();
  const bool flat = bar && bar->Flat();
  if (FStyle == tbsSeparator) {
    // a flat bar parts its groups with an etched line down the middle of the gap
    if (!flat) return;
    // At the default width of 8, x is 3: the shadow falls in column 3 and the highlight in column
    // 4, the middle two of 0 to 7.
    const Integer x = Width() / 2 - 1;
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(x, 0);
    canvas->LineTo(x, Height());
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->MoveTo(x + 1, 0);
    canvas->LineTo(x + 1, Height());
    return;
  }
  TRect r = ClientRect();
  // Pressing swaps the two frame colours so the button looks sunken. On a flat bar a button that
  // is neither pressed nor hot gets no frame at all.
  const bool pressed = Pressed();
  if (pressed)
    Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  else if (Hot() || !flat)
    Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  // An index past the end of the list leaves just the frame, so a list shorter than the buttons
  // expect does no harm here.
  if (!images || FImageIndex < 0 || FImageIndex >= images->Count()) return;
  const Integer shift = pressed ? 1 : 0;
  // A 16 by 16 image on a 23 by 22 button starts at (3, 3), and at (4, 4) while pressed, so that
  // it moves with the sunken frame.
  const Integer x = (Width() - images->Width()) / 2 + shift, y = (Height() - images->Height()) / 2 + shift;
  if (Enabled())
    images->Draw(canvas, x, y, FImageIndex);
  else
    DrawEmbossed(images, x, y);
}

// A disabled image is its shape alone, etched into the face: a highlight
// copy one pixel down and right under a shadow copy. Greyed colours would
// keep dark images as strong as enabled ones.
void TToolButton::DrawEmbossed(TCustomImageList* AImages, Integer X, Integer Y) {
  TBitmap mask;
  mask.SetSize(AImages->Width(), AImages->Height());
  // The image's own pixels are the black ones in the mask. They are gathered once into shape and
  // then drawn in both colours.
  AImages->Draw(mask.Canvas(), 0, 0, FImageIndex, dsNormal, itMask);
  std::vector<TPoint> shape;
  for (Integer y = 0; y < AImages->Height(); ++y)
    for (Integer x = 0; x < AImages->Width(); ++x)
      if (ColorToRGB(mask.Canvas()->Pixels(x, y)) == 0) shape.push_back(TPoint{x, y});
  TCanvas* canvas = Canvas();
  // The highlight must go first: a shape pixel at (5, 5) puts highlight on (6, 6), and if (6, 6)
  // belongs to the shape too, the shadow pass has to cover it.
  for (const auto& [colour, offset] : {std::pair{clBtnHighlight, 1}, std::pair{clBtnShadow, 0}})
    for (const TPoint& p : shape) canvas->SetPixels(X + p.X + offset, Y + p.Y + offset, TColor(ColorToRGB(colour)));
}

// ---- Tool bars ---------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner), FImageChangeLink(std::make_unique<TChangeLink>()) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  FImageChangeLink->OnChange = TNotifyEvent(this, &TToolBar::ImagesChanged);
  SetBounds(0, 0, 150, 29);
}

TToolBar::~TToolBar() {
  Destroying();
  // The link is a member and dies with the bar, so the list must let go of it first or it would
  // later notify a freed object.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
}

Integer TToolBar::ButtonCount() const {
  Integer count = 0;
  for (Integer i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++count;
  return count;
}

TToolButton* TToolBar::Buttons(Integer Index) const {
  Integer seen = 0;
  // Index counts tool buttons only, passing over other controls on the bar, because seen advances
  // only after the cast succeeds. A negative index matches nothing and ends in the exception.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* button = dynamic_cast<TToolButton*>(Controls(i)); button && seen++ == Index) return button;
  throw EListError(Format(u"List index out of bounds (%d)", {Index}));
}

void TToolBar::SetImages(TCustomImageList* Value) {
  qvComCtrls::SwapImageList(this, FImageChangeLink.get(), FImages, Value);
  Invalidate();
}

void TToolBar::ImagesChanged(TObject*) { Invalidate(); }

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // The list is going away, so the pointer is dropped before Paint or the destructor can reach
    // through it.
    FImages = nullptr;
    Invalidate();
  }
}

void TToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TToolBar::SetButtonWidth(Integer Value) {
  if (FButtonWidth == Value) return;
  FButtonWidth = Value;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(Integer Value) {
  if (FButtonHeight == Value) return;
  FButtonHeight = Value;
  ArrangeButtons();
}

void TToolBar::Loaded() {
  TCustomControl::Loaded();
  // ArrangeButtons does nothing while csLoading is set, so the layouts skipped during loading are
  // made up for here, after the inherited call.
  ArrangeButtons();
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  ArrangeButtons();
}

// Places the visible buttons left to right in Controls order. With a ButtonWidth of 23, a button,
// a separator of 8 and another button start at 0, 23 and 31. Hidden buttons and ALeaving take no
// room and keep their old bounds.
void TToolBar::ArrangeButtons(TControl* ALeaving) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  Integer x = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    auto* button = dynamic_cast<TToolButton*>(Controls(i));
    if (!button || button == ALeaving || !button->Visible()) continue;
    const Integer width = button->Style() == tbsSeparator ? button->Width() : FButtonWidth;
    button->SetBounds(x, 0, width, FButtonHeight);
    x += width;
  }
}

void TToolBar::Dispatch(TMessage& Message) {
  // LParam is zero when the control in WParam is leaving. It can still be listed in Controls then,
  // so it is passed on to be skipped; for an arriving control nothing is skipped.
  TCustomControl::Dispatch(Message);
  // told before a control leaves: the others close the gap it leaves
  if (Message.Msg == CM_CONTROLCHANGE)
    ArrangeButtons(Message.LParam ? nullptr : reinterpret_cast<TControl*>(Message.WParam));
}

void TToolBar::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
}

namespace {
// The constant exists for its initialiser, which registers both classes at program start so that
// they can be found by name.
const bool ToolBarRegistered =
    (RegisterClass(TToolBar::StaticClass()), RegisterClass(TToolButton::StaticClass()), true);
}  // namespace
