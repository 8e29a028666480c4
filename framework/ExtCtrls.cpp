/*
 * Implements a timer component that ticks through WM_TIMER on a hidden window, and the panel,
 * bevel and image controls. The timer's setters lead to UpdateTimer, which stops the system timer
 * and starts it again from the current fields. The visual controls share one pattern: a setter
 * stores a changed value and asks for a repaint, a new layout or a new window, and Paint works the
 * picture out from the fields. Frame3D is the common drawing step; it shrinks the rectangle it is
 * given, so calls made one after another on the same rectangle nest from the outside inwards.
 */
#include "framework/ExtCtrls.h"

#include "core/TypInfo.h"
#include "framework/Menus.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"

namespace {
constexpr UINT_PTR TimerId = 1;

// The defaults repeat the field initialisers of TTimer, true and 1000. Change both together, or
// the table no longer describes a freshly made timer.
const TPropInfo TimerProps[] = {
    QV_PROP_BOOL(TTimer, Enabled, true),
    QV_PROP_INT(TTimer, Interval, 1000),
    QV_PROP_EVENT(TTimer, OnTimer),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TTimer, TComponent, TimerProps)

namespace {
// Form resources create timers by class name.
const bool TimerClassRegistered = (RegisterClass(TTimer::StaticClass()), true);
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  // With FEnabled false, UpdateTimer stops the system timer and returns before it could allocate a
  // window or start again.
  FEnabled = false;
  UpdateTimer();
  // The window's procedure captures this, so the window has to go with the object.
  if (FWindowHandle && IsWindow(FWindowHandle)) qvWm::DeallocateUtilityWindow(FWindowHandle);
}

// Stops and starts afresh rather than adjusting a running timer, so each call begins a full new
// period: going from 1000 to 200 in mid-wait gives the next tick 200 ms after the change.
void TTimer::UpdateTimer() {
  if (FRunning && FWindowHandle && IsWindow(FWindowHandle)) KillTimer(FWindowHandle, TimerId);
  FRunning = false;
  // Form resources set the properties one by one: start once all are read.
  if (ComponentState().Contains(csLoading)) return;
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  // The window is made at the first real start and kept while the timer is stopped, so a timer
  // that does not run costs none. It is made again if it has been destroyed meanwhile.
  if (!FWindowHandle || !IsWindow(FWindowHandle))
    FWindowHandle = qvWm::AllocateUtilityWindow(
        qvWm::TUtilityProc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return WndProc(w, m, wp, lp); }));
  // FRunning is set after this succeeds, so a failure leaves the timer marked as stopped.
  if (!SetTimer(FWindowHandle, TimerId, FInterval, nullptr)) throw EOutOfResources(u"Not enough timers available");
  FRunning = true;
}

LRESULT TTimer::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_TIMER && WParam == TimerId) {
    // KillTimer does not take back a WM_TIMER already in the queue; FRunning drops such a late
    // tick after the timer was stopped.
    if (FRunning) Timer();
    return 0;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

void TTimer::Loaded() {
  TComponent::Loaded();
  // Has to follow the inherited step: UpdateTimer does not start anything while csLoading is set.
  UpdateTimer();
}

// Calls the handler without a test, because UpdateTimer sets FRunning only when there is one and
// WndProc ticks only while FRunning is set.
void TTimer::Timer() { FOnTimer(this); }

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

// Unlike the other setters it does not compare with the old value, so assigning a handler restarts
// the period. Assigning an empty one stops the timer.
void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}

// ---- Panels, bevels and images ---------------------------------------------------------

namespace {
// The position in each table is the enum's value (bvRaised is 2), so names and enum must keep one
// order, and the counts given to TEnumInfo must follow.
constexpr const char16_t* kBevelCutNames[] = {u"bvNone", u"bvLowered", u"bvRaised", u"bvSpace"};
constexpr const char16_t* kBevelShapeNames[] = {u"bsBox",      u"bsFrame",     u"bsTopLine", u"bsBottomLine",
                                                u"bsLeftLine", u"bsRightLine", u"bsSpacer"};
constexpr const char16_t* kBevelStyleNames[] = {u"bsLowered", u"bsRaised"};
}  // namespace

const TEnumInfo BevelCutInfo{u"TBevelCut", kBevelCutNames, 4};
const TEnumInfo BevelShapeInfo{u"TBevelShape", kBevelShapeNames, 7};
const TEnumInfo BevelStyleInfo{u"TBevelStyle", kBevelStyleNames, 2};

// The properties that panels and images have in common. TBevel lists its own shorter set because
// it publishes no mouse events, hints or popup menu.
#define QV_EXT_PROPS(C)                                                                                              \
  QV_PROP_ENUM(C, Align, &AlignInfo, alNone),                                                                        \
      QV_PROP_SET(C, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})), QV_PROP_BOOL(C, Enabled, true), \
      QV_PROP_BOOL(C, Visible, true), QV_PROP_BOOL(C, ShowHint, false), QV_PROP_BOOL(C, ParentShowHint, true),       \
      QV_PROP_CLASS(C, PopupMenu, TPopupMenu), QV_PROP_EVENT(C, OnClick), QV_PROP_EVENT(C, OnDblClick),              \
      QV_PROP_EVENT(C, OnMouseDown), QV_PROP_EVENT(C, OnMouseMove), QV_PROP_EVENT(C, OnMouseUp)

namespace {
const TPropInfo PanelProps[] = {
    QV_EXT_PROPS(TPanel),
    QV_PROP_STR(TPanel, Caption),
    QV_PROP_INT(TPanel, Color, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TPanel, ParentColor, false),
    QV_PROP_CLASS(TPanel, Font, TFont),
    QV_PROP_BOOL(TPanel, ParentFont, true),
    QV_PROP_BOOL(TPanel, ParentBackground, true),
    QV_PROP_ENUM(TPanel, BevelInner, &BevelCutInfo, bvNone),
    QV_PROP_ENUM(TPanel, BevelOuter, &BevelCutInfo, bvRaised),
    QV_PROP_INT(TPanel, BevelWidth, 1),
    QV_PROP_INT(TPanel, BorderWidth, 0),
    QV_PROP_ENUM(TPanel, BorderStyle, &BorderStyleInfo, bsNone),
    QV_PROP_ENUM(TPanel, Alignment, &AlignmentInfo, taCenter),
    QV_PROP_ENUM(TPanel, VerticalAlignment, &TextLayoutInfo, tlCenter),
    QV_PROP_BOOL(TPanel, ShowCaption, true),
    QV_PROP_BOOL(TPanel, TabStop, false),
    QV_PROP_INT(TPanel, TabOrder, -1),
    QV_PROP_BOOL(TPanel, DoubleBuffered, false),
    QV_PROP_EVENT(TPanel, OnResize),
    QV_PROP_EVENT(TPanel, OnEnter),
    QV_PROP_EVENT(TPanel, OnExit),
};
const TPropInfo BevelProps[] = {
    QV_PROP_ENUM(TBevel, Align, &AlignInfo, alNone),
    QV_PROP_SET(TBevel, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_BOOL(TBevel, Visible, true),
    QV_PROP_ENUM(TBevel, Shape, &BevelShapeInfo, bsBox),
    QV_PROP_ENUM(TBevel, Style, &BevelStyleInfo, bsLowered),
};
const TPropInfo ImageProps[] = {
    QV_EXT_PROPS(TImage),
    QV_PROP_CLASS(TImage, Picture, TPicture),
    QV_PROP_BOOL(TImage, Stretch, false),
    QV_PROP_BOOL(TImage, Center, false),
    QV_PROP_BOOL(TImage, Proportional, false),
    QV_PROP_BOOL(TImage, AutoSize, false),
};
}  // namespace

QV_CLASS_IMPL(TCustomPanel, TCustomControl)
QV_CLASS_IMPL_PUBLISHED(TPanel, TCustomPanel, PanelProps)
QV_CLASS_IMPL_PUBLISHED(TBevel, TGraphicControl, BevelProps)
QV_CLASS_IMPL_PUBLISHED(TImage, TGraphicControl, ImageProps)

namespace {
const bool ExtClassesRegistered =
    (RegisterClasses({TPanel::StaticClass(), TBevel::StaticClass(), TImage::StaticClass()}), true);
}  // namespace

// The bottom colour takes the top right and bottom left corners. For 0,0,10,10 and Width 1 the top
// strip covers x 0 to 8, while the right column covers y 0 to 9; Rect then becomes 1,1,9,9.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  TBrush* brush = Canvas->Brush();
  const TColor savedColor = brush->Color();
  const TBrushStyle savedStyle = brush->Style();
  brush->SetStyle(bsSolid);
  // Stops when nothing is left inside: a 10 by 10 rectangle with Width 8 is used up after five
  // rounds, and Rect ends empty instead of turned inside out.
  for (Integer i = 0; i < Width && Rect.Width() > 0 && Rect.Height() > 0; ++i) {
    const TRect& r = Rect;
    brush->SetColor(TopColor);
    Canvas->FillRect(TRect{r.Left, r.Top, r.Right - 1, r.Top + 1});
    Canvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom - 1});
    brush->SetColor(BottomColor);
    Canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
    Canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
    Rect = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  brush->SetColor(savedColor);
  brush->SetStyle(savedStyle);
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,  csSetCaption,
                                csOpaque,          csDoubleClicks, csReplicatable, csParentBackground};
  FParentColor = false;
  FColor = clBtnFace;
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::BevelChanged() {
  // The bevels take part in AdjustClientRect, so children have to be placed again, not just the
  // frame painted.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  BevelChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  BevelChanged();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // Raised to 1 before the comparison, so that setting 0 on a width of 1 counts as no change.
  if (Value < 1) Value = 1;
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  BevelChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style chosen in CreateParams, so it takes a new window to show it.
  RecreateWnd();
  BevelChanged();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TTextLayout Value) {
  if (FVerticalAlignment == Value) return;
  FVerticalAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // With these class styles Windows would invalidate the whole client area at every change of
  // size, which makes a panel full of children flicker.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// Each bevel that is present takes FBevelWidth from all four sides. With width 2 and both bevels
// the inset is 4, so 0,0,100,20 becomes 4,4,96,16.
void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);  // the border width
  Integer inset = 0;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  Rect = TRect{Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset};
  // A panel smaller than its bevels gets an empty area at its left or top edge, not one of
  // negative size.
  if (Rect.Right < Rect.Left) Rect.Right = Rect.Left;
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
}

namespace {
void DrawCut(TCanvas* Canvas, TRect& R, TBevelCut Cut, Integer Width, TColor Face) {
  switch (Cut) {
    case bvNone: return;
    case bvLowered: Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, Width); return;
    case bvRaised: Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, Width); return;
    case bvSpace: Frame3D(Canvas, R, Face, Face, Width); return;
  }
}
}  // namespace

// Works inwards on one rectangle: outer bevel, border, inner bevel, then the caption in what is
// left. With bevels of 1 and a border of 3 the text area starts 5 pixels in.
void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  DrawCut(canvas, r, FBevelOuter, FBevelWidth, Color());
  // Both colours are the panel's own, so this shows nothing new; it is here to move r past the
  // border width.
  Frame3D(canvas, r, Color(), Color(), BorderWidth());
  DrawCut(canvas, r, FBevelInner, FBevelWidth, Color());
  const String text = Caption();
  if (!FShowCaption || text.empty()) return;
  UINT flags = DT_SINGLELINE | DT_EXPANDTABS;
  flags |= FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
  flags |= FVerticalAlignment == tlTop ? DT_TOP : FVerticalAlignment == tlBottom ? DT_BOTTOM : DT_VCENTER;
  canvas->SetFont(Font());
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  canvas->Brush()->SetStyle(bsClear);
  String s = text;
  TTextFormat format;
  // DT_LEFT and DT_TOP are zero and cannot be tested as bits, so left and top are simply what
  // remains when no other flag is set.
  if (flags & DT_CENTER) format += tfCenter;
  if (flags & DT_RIGHT) format += tfRight;
  if (flags & DT_VCENTER) format += tfVerticalCenter;
  if (flags & DT_BOTTOM) format += tfBottom;
  format += tfSingleLine;
  format += tfExpandTabs;
  canvas->TextRect(r, s, format);
}

void TCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      // Text, colour, font and enabled state all show in Paint; the inherited handling comes first
      // so that the repaint follows it.
      Invalidate();
      return;
    default: TCustomControl::Dispatch(Message); return;
  }
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle += csReplicatable;
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  // first goes to the top and left, or to the first of two lines. Shadow there and highlight
  // opposite looks sunken; raised swaps them.
  const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const Integer w = Width(), h = Height();
  canvas->Brush()->SetStyle(bsSolid);
  auto line = [&](TColor c, const TRect& r) {
    canvas->Brush()->SetColor(c);
    canvas->FillRect(r);
  };
  TRect r{0, 0, w, h};
  switch (FShape) {
    case bsBox: Frame3D(canvas, r, first, second, 1); break;
    case bsFrame: {
      // two boxes of one pixel each, offset: an etched frame
      TRect outer{0, 0, w - 1, h - 1};
      // In a 10 by 10 control the first box covers 0 to 8 and the second 1 to 9 in both
      // directions; the second is painted last and wins where they cross.
      Frame3D(canvas, outer, first, first, 1);
      TRect inner{1, 1, w, h};
      Frame3D(canvas, inner, second, second, 1);
      break;
    }
    case bsTopLine:
      line(first, TRect{0, 0, w, 1});
      line(second, TRect{0, 1, w, 2});
      break;
    case bsBottomLine:
      line(first, TRect{0, h - 2, w, h - 1});
      line(second, TRect{0, h - 1, w, h});
      break;
    case bsLeftLine:
      line(first, TRect{0, 0, 1, h});
      line(second, TRect{1, 0, 2, h});
      break;
    case bsRightLine:
      line(first, TRect{w - 2, 0, w - 1, h});
      line(second, TRect{w - 1, 0, w, h});
      break;
    // A spacer takes up room in the layout and paints nothing.
    case bsSpacer: break;
  }
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle += csReplicatable;
  FPicture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

// Assigns into the picture the control owns, so the pointer from Picture() stays the same and
// OnChange can lead to PictureChanged.
void TImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  Invalidate();
}

// Runs PictureChanged at once so that the control takes the picture's size now. Switching it off
// leaves the size as it is.
void TImage::SetAutoSize(bool Value) {
  FAutoSize = Value;
  PictureChanged(this);
}

void TImage::PictureChanged(TObject*) {
  // A picture without a size leaves the control's bounds alone, so that it does not collapse to
  // nothing.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

TRect TImage::DestRect() {
  Integer w = FPicture->Width(), h = FPicture->Height();
  const Integer cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone only shrinks a picture that is too large; together with Stretch it enlarges
  // a small one as well.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // the side that fits first decides the scale
      if (Int64(cw) * h > Int64(ch) * w) {
        // A 200 by 400 picture in a 100 by 100 control: 100*400 is more than 100*200, so the
        // height decides and the result is 50 by 100. The products are 64-bit so that large sizes
        // do not overflow.
        w = Integer(Int64(ch) * w / h);
        h = ch;
      } else {
        // A 400 by 200 picture in the same control: the width decides, giving 100 by 50.
        h = Integer(Int64(cw) * h / w);
        w = cw;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  // The offset is negative for a picture larger than the control: 300 wide in 100 starts at -100,
  // so both sides are cut equally.
  if (FCenter) r = TRect{(cw - w) / 2, (ch - h) / 2, (cw - w) / 2 + w, (ch - h) / 2 + h};
  return r;
}

void TImage::Paint() {
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  Canvas()->StretchDraw(DestRect(), graphic);
}
