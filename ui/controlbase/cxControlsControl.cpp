// The base control: construction, its window, messages, painting, focus and
// the mouse. Scroll bars live in cxControlsScrolling.cpp, the in-control drag
// state machine in cxControlsDragAndDrop.cpp.
#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Menus.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/uxtheme/zqUxTheme.h"

// Gives the framework's windowed control its own handling of messages, from which the painting,
// focus, mouse and drag steps are called. WndProc normally lets the base class handle a message
// and then does the follow-up work. Steps that can run outside code hold an alive token and stop
// once the control is gone. A press arms a drag in FDragAndDropState, moves begin and feed it, and
// a release or a cancellation ends it. Painting goes straight to the window or through an
// off-screen surface. Child components are tied to a control through AddChildComponent and
// RemoveChildComponent.
QV_CLASS_IMPL(TcxControl, TCustomControl)
QV_CLASS_IMPL(TcxControlChildComponent, TcxComponent)

namespace {

// Restores a DC's state however the drawing between ends.
struct TDCStateGuard {
  HDC DC;
  int Saved;
  explicit TDCStateGuard(HDC ADC) : DC(ADC), Saved(SaveDC(ADC)) {}
  ~TDCStateGuard() { RestoreDC(DC, Saved); }
};

bool IsCtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// ---- construction ---------------------------------------------------------------------

TcxControl::TcxControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(TCustomControl::Canvas());
  FDefaultCursor = Cursor();
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxControl::LookAndFeelChangeHandler));
  CreateScrollBars();
  SetTabStop(MayFocus());
  SetControlStyle(ControlStyle() + csParentBackground);
  // The repository is given a pointer to this control, so the destructor has to take it off again.
  // Both places allow for a missing repository.
  if (TzqResourceStringsRepository* r = zqCore::GetResourceStringsRepository()) r->AddListener(this);
}

TcxControl::~TcxControl() {
  // Marks the control as going away before anything is torn down, so a late look-and-feel change
  // is dropped by LookAndFeelChangeHandler. Drags are ended next, while scroll bars, canvas and
  // look and feel still exist for whatever the ending needs.
  Destroying();
  if (TzqResourceStringsRepository* r = zqCore::GetResourceStringsRepository()) r->RemoveListener(this);
  EndDrag(false);
  FinishDragAndDrop(false);
  DestroyScrollBars();
  FFontListenerList.clear();
  FActiveCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  ResetLinksToObject(this);
}

void TcxControl::LookAndFeelChangeHandler(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  // Ignored while the application or the control shuts down, when things that LookAndFeelChanged
  // relies on may already be gone.
  if (Application && !Application->ComponentState().Contains(csDestroying) && !IsDestroying())
    LookAndFeelChanged(Sender, AChangedValues);
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's own painting off the areas covered by child windows.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  // Stays set for the whole of window creation; the guard's destructor clears it even when the
  // base class throws.
  FCreatingWindow = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FCreatingWindow};
  // Asked here rather than in the constructor, where a descendant could not answer
  // yet; once only, so that a style or a tab stop changed later stays.
  if (!FDescendantAnswersTaken) {
    FDescendantAnswersTaken = true;
    if (HasDragImages()) SetControlStyle(ControlStyle() + csDisplayDragImage);
    if (!MayFocus()) SetTabStop(false);
  }
  TCustomControl::CreateWnd();
  // Follows the base call because the internal controls need a parent whose window exists.
  CheckInternalControls();
  SetInternalControlsParent();
  FActiveCanvas.reset();  // the window's own canvas serves from now on
}

void TcxControl::DestroyWindowHandle() {
  TCustomControl::DestroyWindowHandle();
  // The release that belongs to a press in progress can no longer reach the destroyed window, so
  // the clicked state would otherwise outlive it.
  SetControlState(ControlState() - csClicked);
}

// ---- public operations ----------------------------------------------------------------

TcxCanvas* TcxControl::GetActiveCanvas() {
  // Callers get a canvas even before there is a window, without causing one to be created. The
  // screen canvas is made on first use and kept until CreateWnd drops it.
  if (HandleAllocated()) return FCanvas.get();
  if (!FActiveCanvas) FActiveCanvas = std::make_unique<TcxScreenCanvas>();
  return FActiveCanvas.get();
}

void TcxControl::InvalidateRect(const TRect& R, bool EraseBackground) {
  if (HandleAllocated()) ::InvalidateRect(FHandle, &R, EraseBackground);
}

void TcxControl::InvalidateRgn(TcxRegion* ARegion, bool EraseBackground) {
  // Windows takes a null region handle to mean the whole client area, so a missing region has to
  // stop here.
  if (HandleAllocated() && ARegion && !ARegion->IsEmpty()) ::InvalidateRgn(FHandle, ARegion->Handle(), EraseBackground);
}

void TcxControl::InvalidateWithChildren() {
  if (HandleAllocated()) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
}

void TcxControl::UpdateWithChildren() {
  if (HandleAllocated()) RedrawWindow(FHandle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TcxControl::PostMouseMove() {
  if (!HandleAllocated()) return;
  PostMouseMove(ScreenToClient(cxControls::ReadCursorPosition()));
}

void TcxControl::PostMouseMove(const TPoint& AMousePos) {
  // Nothing is posted while a window of this thread holds the mouse, so a press or drag gets no
  // artificial move. X goes into the low 16 bits and Y above them; the mask keeps a negative X
  // from spilling into Y, so -3 becomes 0xFFFD.
  if (HandleAllocated() && GetCapture() == nullptr)
    PostMessage(FHandle, WM_MOUSEMOVE, 0, LPARAM((AMousePos.Y << 16) | (AMousePos.X & 0xFFFF)));
}

bool TcxControl::IsMouseInPressedArea(Integer X, Integer Y) {
  return cxControls::IsWithinDragThreshold(FMouseDownPos, X, Y);
}

// Adds the state of the form to the control's own answer; a control without a form passes on its
// own.
bool TcxControl::CanFocusEx() {
  if (!CanFocus()) return false;
  TCustomForm* form = ::GetParentForm(this);
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

// Outside manual drag mode a click has to end near the press, since a pointer that went further
// belongs to a drag.
bool TcxControl::AcceptMousePosForClick(Integer X, Integer Y) {
  return DragMode() == dmManual || IsMouseInPressedArea(X, Y);
}

// Listeners are not owned and duplicates are not filtered: one added twice is called twice by
// FontChanged, and RemoveFontListener takes out both entries.
void TcxControl::AddFontListener(IcxFontListener* AListener) { FFontListenerList.push_back(AListener); }

void TcxControl::RemoveFontListener(IcxFontListener* AListener) {
  FFontListenerList.erase(std::remove(FFontListenerList.begin(), FFontListenerList.end(), AListener),
                          FFontListenerList.end());
}

void TcxControl::SetBorderStyle(TcxControlBorderStyle Value) {
  FBorderStyle = Value;
  BoundsChanged();
}

// Assigns to the existing object instead of replacing it, which keeps the one whose change event
// the constructor connected.
void TcxControl::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TcxControl::SetPopupMenu(TComponent* Value) { cxControls::AssignPopupMenu(this, FPopupMenu, Value); }

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

void TcxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Without this the pointer would dangle once the menu is destroyed elsewhere.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

TPopupMenu* TcxControl::GetPopupMenu() { return dynamic_cast<TPopupMenu*>(FPopupMenu); }

void TcxControl::InvalidateControl(TWinControl* AControl, bool AInvalidateSelf, bool AInvalidateChildren) {
  if (!AControl->HandleAllocated()) return;
  // In a TcxControl parent, CMInvalidate takes WParam 1 to mean that neither the parent's own area
  // nor its children are invalidated, so the message merely travels on up the chain. WParam 0 is
  // the full request.
  if (AControl->Parent()) AControl->Parent()->Perform(CM_INVALIDATE, 1, 0);
  if (AInvalidateSelf) ::InvalidateRect(AControl->Handle(), nullptr, !AControl->ControlStyle().Contains(csOpaque));
  if (!AInvalidateChildren) return;
  for (Integer i = 0; i < AControl->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(AControl->Controls(i));
    if (!child) continue;
    // Just the children that let this control show through have to be repainted with it. An
    // IcxTransparentControl answers for itself; for others a missing csOpaque or a set
    // csParentBackground decides, so an opaque child with a parent background is still included.
    bool showsBackground;
    if (auto* t = dynamic_cast<IcxTransparentControl*>(child))
      showsBackground = t->IsTransparentBackground();
    else
      showsBackground = !child->ControlStyle().Contains(csOpaque) || child->ControlStyle().Contains(csParentBackground);
    if (showsBackground) child->Invalidate();
  }
}

// ---- virtual defaults -------------------------------------------------------------------

bool TcxControl::ShowPopupMenu(TComponent* APopupMenu, Integer X, Integer Y) {
  return cxControls::ShowPopupMenuAt(this, APopupMenu, X, Y);
}

void TcxControl::SetDesignerModified() { cxControls::SetDesignerModified(this); }

void TcxControl::EraseBackground(HDC DC) {
  // The parent's background is drawn when styles are enabled and the control is flagged for it; in
  // other cases the client area is filled with the control's own colour.
  if (cxControls::AreStyleServicesEnabled() && Parent() && ControlStyle().Contains(csParentBackground)) {
    TcxPaintCanvas* canvas = cxGraphics::GetSharedPaintCanvas();
    canvas->BeginPaint(DC);
    cxGraphics::DrawParentBackgroundThemed(this, canvas, ClientRect());
    canvas->EndPaint();
    return;
  }
  TRect r = ClientRect();
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(DC, &r, b);
  DeleteObject(b);
}

// Ends the drag as accepted, where WMCancelMode ends it as not accepted. The drag is finished
// before the capture goes, so that SetMouseCaptureObject does not take the release for a
// broken-off drag start.
void TcxControl::EndMouseOperations() {
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

Integer TcxControl::GetBorderSize() { return FBorderStyle == cxcbsNone ? 0 : GetPainter()->BorderSize(); }

// FBounds takes precedence as long as it has an area. Otherwise the client rectangle serves, or
// the plain size while there is no window.
TRect TcxControl::GetBounds() {
  if (!(FBounds.Width() <= 0 || FBounds.Height() <= 0)) return FBounds;
  if (HandleAllocated()) return ClientRect();
  return {0, 0, Width(), Height()};
}

// The border comes off the four sides, then the visible bars off the bottom and the right. A 200
// by 100 control with a border of 2 and both bars 17 thick leaves 2,2,181,81.
TRect TcxControl::GetClientBounds() {
  TRect r = GetBounds();
  const Integer border = GetBorderSize();
  r = {r.Left + border, r.Top + border, r.Right - border, r.Bottom - border};
  if (IsHScrollBarVisible()) r.Bottom -= FHScrollBar->Height();
  if (IsVScrollBarVisible()) r.Right -= FVScrollBar->Width();
  return r;
}

bool TcxControl::CanFocusOnClick() { return !IsDesigning() && FFocusOnClick && MayFocus() && CanFocus(); }

bool TcxControl::IsInternalControl(TControl* AControl) {
  // The null test comes first because the bars and the grip may be null themselves and would then
  // match a null AControl.
  return AControl && (AControl == FHScrollBar.get() || AControl == FVScrollBar.get() || AControl == FSizeGrip.get());
}

TcxCustomLookAndFeelPainter* TcxControl::GetPainter() { return FLookAndFeel->Painter(); }

bool TcxControl::IsCopyDragDrop() { return IsCtrlDown(); }

void TcxControl::AddChildComponent(TcxControlChildComponent* AComponent) { AComponent->SetControl(this); }
void TcxControl::RemoveChildComponent(TcxControlChildComponent* AComponent) { AComponent->SetControl(nullptr); }

void TcxControl::CancelMouseOperations() {
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

bool TcxControl::GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) {
  // The position plays no part: the control keeps the mouse at design time for as long as a drag
  // is on or a press is held.
  return FDragAndDropState != ddsNone || FMouseButtonPressed;
}

void TcxControl::DoMouseEnter(TControl* AControl) { OnMouseEnter()(this); }
void TcxControl::DoMouseLeave(TControl* AControl) { OnMouseLeave()(this); }

void TcxControl::BoundsChanged() {
  UpdateScrollBars();
  if (NeedsFullRepaint()) Invalidate();
}

void TcxControl::FocusChanged() { FOnFocusChanged(this); }

void TcxControl::FontChanged() {
  auto alive = AliveToken();
  if (auto* h = dynamic_cast<IcxFontChangeHandler*>(this)) h->FontChanged(Font());
  // Runs over a copy, so a listener may add or remove entries during its call. The token is
  // checked after each call because a listener may also destroy the control together with the
  // list.
  for (IcxFontListener* l : std::vector<IcxFontListener*>(FFontListenerList)) {
    l->Changed(this, Font());
    if (!*alive) return;
  }
  Invalidate();
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

// ---- messages --------------------------------------------------------------------------

void TcxControl::WndProc(TMessage& Message) {
  // Taken before the message is handled, which may destroy the control; after that the token can
  // still be read, but no member can.
  auto alive = AliveToken();
  const bool leftDown = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
  const TPoint pos = Message.Pos();
  bool direct = false;
  if (leftDown && !DragControl()) {
    // At design time the control's own hit test decides; at run time automatic drag mode does.
    direct = IsDesigning() ? GetDesignHitTest(pos.X, pos.Y, TShiftState{ssLeft}) : DragMode() == dmAutomatic;
  }
  if (direct) {
    // past the framework's own automatic drag start: this control detects the drag itself
    if (!IsControlMouseMsg(Message)) {
      // Dispatch skips the base WndProc, so csLButtonDown has to be set here for as long as the
      // handlers run. A press that IsControlMouseMsg has passed to a child control needs nothing
      // more.
      SetControlState(ControlState() + csLButtonDown);
      Dispatch(Message);
      if (*alive) SetControlState(ControlState() - csLButtonDown);
    }
  } else {
    // Set while the base class handles the release, so code called from there can see it; the
    // switch below clears it.
    if (Message.Msg == WM_RBUTTONUP) FMouseRightButtonReleased = true;
    TCustomControl::WndProc(Message);
  }
  if (!*alive || IsDestroying()) return;
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: FocusChanged(); break;
    case WM_PAINT:
      // A change of csParentBackground is noticed here, at the next paint, by comparison with the
      // value seen last.
      if (ControlStyle().Contains(csParentBackground) != FLastParentBackground) {
        FLastParentBackground = ControlStyle().Contains(csParentBackground);
        ParentBackgroundChanged();
      }
      break;
    case WM_RBUTTONUP: FMouseRightButtonReleased = false; break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      TPoint p = pos;
      // the message's 16-bit coordinates cannot reach past 32767
      if (HandleAllocated() && (Width() > 0x8000 || Height() > 0x8000))
        p = ScreenToClient(cxControls::ReadCursorPosition());
      const TMouseButton button = Message.Msg == WM_LBUTTONDOWN   ? mbLeft
                                  : Message.Msg == WM_RBUTTONDOWN ? mbRight
                                                                  : mbMiddle;
      // Comes after the normal handling, when MouseDown has settled focus and capture;
      // AfterMouseDown tests the capture.
      AfterMouseDown(button, p.X, p.Y);
      break;
    }
    default: break;
  }
}

void TcxControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      TCustomControl::Dispatch(Message);
      // Posted rather than called, since the new frame is not in effect until this message has
      // returned.
      if (HandleAllocated()) PostMessage(FHandle, DXM_RECALCSCROLLBARSIZES, 0, 0);
      return;
    case DXM_RECALCSCROLLBARSIZES: RecalcScrollBarSizes(); return;
    default: TCustomControl::Dispatch(Message); return;
  }
}

void TcxControl::WMCancelMode(TMessage& Message) {
  auto alive = AliveToken();
  // Ended first: the framework's step lets go of the button with a release
  // of its own, which would otherwise drop what is being dragged.
  FinishDragAndDrop(false);
  TCustomControl::WMCancelMode(Message);
  if (!*alive) return;
  CancelMouseOperations();
}

void TcxControl::WMEraseBkgnd(TMessage& Message) {
  // The control's own requests are carried out in any case; PaintBuffered sends them with its
  // memory DC in both parameters. A request from Windows is not painted when the control is double
  // buffered, because the buffer gets an erase of its own, but it is still answered with 1 so that
  // Windows does not ask for the erase again.
  const bool own = cxControls::IsOwnEraseBackgroundMessage(Message);
  if (!own && !HandlesEraseBackground()) {
    Message.Result = 0;
    return;
  }
  if (own || !DoubleBuffered()) {
    TDCStateGuard guard(reinterpret_cast<HDC>(Message.WParam));
    EraseBackground(guard.DC);
  }
  Message.Result = 1;
}

// Tells the dialog manager which keys the control wants for itself. Ctrl+Tab is not claimed even
// with kTab, so it stays free for navigation. The base handler is not called; the result comes
// from FKeys alone.
void TcxControl::WMGetDlgCode(TMessage& Message) {
  LRESULT code = 0;
  if (FKeys.Contains(kAll)) code |= DLGC_WANTALLKEYS;
  if (FKeys.Contains(kArrows)) code |= DLGC_WANTARROWS;
  if (FKeys.Contains(kChars)) code |= DLGC_WANTCHARS;
  if (FKeys.Contains(kTab) && !IsCtrlDown()) code |= DLGC_WANTTAB;
  Message.Result = code;
}

void TcxControl::WMSetCursor(TMessage& Message) {
  // At design time the control shows its own cursor where its hit test claims the mouse. Result 1
  // tells Windows that the cursor is set, so it does not put another in its place.
  if (IsDesigning() && FDragAndDropState == ddsNone) {
    const TPoint p = ScreenToClient(cxControls::ReadCursorPosition());
    if (GetDesignHitTest(p.X, p.Y, TShiftState{ssLeft})) {
      ::SetCursor(Screen->Cursors(GetCursorAt(p.X, p.Y)));
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::WMSetCursor(Message);
}

void TcxControl::CMColorChanged(TMessage& Message) {
  ColorChanged();
  TCustomControl::CMColorChanged(Message);
}

void TcxControl::CMCursorChanged(TMessage& Message) {
  CursorChanged();
  TCustomControl::CMCursorChanged(Message);
}

void TcxControl::CMDesignHitTest(TMessage& Message) {
  TCustomControl::CMDesignHitTest(Message);
  // A claim made by the framework stands; the control's own test is asked after a refusal.
  if (Message.Result == 0)
    Message.Result = GetDesignHitTest(Message.XPos(), Message.YPos(), KeysToShiftState(Message.Keys())) ? 1 : 0;
}

void TcxControl::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  FontChanged();
}

void TcxControl::CMInvalidate(TMessage& Message) {
  if (!HandleAllocated() || IsDestroying()) return;
  InvalidateControl(this, Message.WParam == 0, Message.WParam == 0 && NeedsFullRepaint());
}

void TcxControl::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  // A null LParam means that the mouse entered this control itself rather than a child.
  DoMouseEnter(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
}

void TcxControl::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  DoMouseLeave(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
}

void TcxControl::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  TextChanged();
}

void TcxControl::CMVisibleChanged(TMessage& Message) {
  TCustomControl::CMVisibleChanged(Message);
  VisibleChanged();
}

bool TcxControl::IsPopupMenuShortCut(TMessage& Message) {
  if (IsDesigning()) return false;
  // The search climbs the chain of parents, so a shortcut in a parent's popup menu works while
  // this control has the focus. Parents of other classes are passed over and do not end the
  // search.
  for (TControl* c = this; c; c = c->Parent())
    if (auto* cx = dynamic_cast<TcxControl*>(c))
      if (cx->FPopupMenu && cxControls::IsPopupMenuShortCut(cx->FPopupMenu, Message)) return true;
  return false;
}

void TcxControl::CNKeyDown(TMessage& Message) {
  // Tested before the drag, so a key that is a menu shortcut is used up here and does not reach
  // the step that ends the drag.
  if (IsPopupMenuShortCut(Message)) {
    Message.Result = 1;
    return;
  }
  if (FDragAndDropState != ddsNone) {
    // a key during a drag ends it unaccepted and goes no further
    FinishDragAndDrop(false);
    Message.Result = 1;
    return;
  }
  TCustomControl::CNKeyDown(Message);
}

void TcxControl::CNSysKeyDown(TMessage& Message) {
  if (IsPopupMenuShortCut(Message)) {
    Message.Result = 1;
    return;
  }
  TCustomControl::CNSysKeyDown(Message);
}

// ---- painting -------------------------------------------------------------------------

void TcxControl::WMPaint(TMessage& Message) {
  // a drag image lying over the control would be painted over and then put back stale
  TDragImageList* dragged = cxControls::DraggedImages();
  if (dragged) dragged->HideDragImage();
  // Runs on leaving the method, after either way of painting and also after an exception, so the
  // drag image cannot stay hidden.
  auto showAgain = ScopeExit([dragged] {
    if (dragged) dragged->ShowDragImage();
  });
  // A DC in WParam means that the sender supplies the surface, so no buffer and no BeginPaint are
  // wanted.
  if (Message.WParam != 0 || (!DoubleBuffered() && !zqCore::IsWin7))
    PaintPlain(Message);
  else
    PaintBuffered(Message);
}

void TcxControl::PaintPlain(TMessage& Message) {
  // the framework's handler paints the window and then its graphic children
  PaintHandler(Message);
}

void TcxControl::PaintBuffered(TMessage& Message) {
  PAINTSTRUCT ps{};
  // Called even when the update rectangle turns out empty, because it validates the window;
  // without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(FHandle, &ps);
  const TRect r = ps.rcPaint;
  auto alive = AliveToken();
  if (r.Width() > 0 && r.Height() > 0) {
    if (cxDWMApi::IsDwmCompositionActive() && NeedsBufferedPaintOnGlass()) {
      HDC mem = nullptr;
      HPAINTBUFFER buffer = zqUxTheme::CallBeginBufferedPaint(dc, &ps.rcPaint, BPBF_TOPDOWNDIB, nullptr, &mem);
      if (buffer) {
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
        Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        // Many GDI calls leave the alpha at 0, which glass would show as transparent. The painted
        // area is therefore made opaque, unless the control looks after its alpha itself.
        if (*alive && !KeepsPaintAlphaOnGlass()) zqUxTheme::CallBufferedPaintSetAlpha(buffer, &ps.rcPaint, 255);
        zqUxTheme::CallEndBufferedPaint(buffer, TRUE);
      }
    } else {
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP bmp = CreateCompatibleBitmap(dc, r.Width(), r.Height());
      HGDIOBJ old = SelectObject(mem, bmp);
      // Lets the handlers paint in client coordinates on a bitmap no larger than the update
      // rectangle. With rcPaint 40,10,140,60 the bitmap is 100 by 50 and client point 40,10 falls
      // on its first pixel; BitBlt below reads with the same shifted coordinates.
      SetWindowOrgEx(mem, r.Left, r.Top, nullptr);
      Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
      if (*alive) {
        TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(mem), 0, 0};
        PaintPlain(m);
      }
      if (*alive) BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), mem, r.Left, r.Top, SRCCOPY);
      // Done even when the control is gone, since these objects are local. The bitmap has to leave
      // the DC before it can be deleted.
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
    }
  }
  // FHandle is a member and cannot be read once the control is destroyed.
  if (*alive) EndPaint(FHandle, &ps);
}

void TcxControl::PaintWindow(HDC DC) {
  // The paint lets go of a DC the canvas made itself; a state saved with it
  // would bring back a released DC. Only a DC lent to the canvas is kept.
  static_cast<TControlCanvas*>(TCustomControl::Canvas())->FreeHandle();
  const bool hadHandle = TCustomControl::Canvas()->HandleAllocated();
  if (hadHandle) FCanvas->SaveState();
  TCustomControl::PaintWindow(DC);
  if (hadHandle && FCanvas) FCanvas->RestoreState();
}

void TcxControl::Paint() {
  // While a locked image exists it is shown in place of normal painting; a null image falls
  // through to DoPaint. The control's own image is stretched to its present size. From another
  // control's image the matching part is copied: a control at 30,10 within the owner copies from
  // 30,10.
  if (auto* locked = dynamic_cast<IcxLockedStateImage*>(this)) {
    if (TcxBitmap* image = locked->GetImage()) {
      TWinControl* owner = locked->GetControl();
      if (owner == this) {
        TRect r{0, 0, Width(), Height()};
        ActiveCanvas()->Canvas()->StretchDraw(r, image);
      } else {
        TPoint p = owner ? owner->ScreenToClient(ClientToScreen({0, 0})) : TPoint{0, 0};
        BitBlt(ActiveCanvas()->Handle(), 0, 0, Width(), Height(), image->Canvas()->Handle(), p.X, p.Y, SRCCOPY);
      }
      return;
    }
  }
  DoPaint();
}

void TcxControl::DoPaint() {
  if (FBorderStyle == cxcbsDefault) {
    GetPainter()->DrawBorder(FCanvas.get(), GetBounds());
    // Clipping follows the border, so that what is painted next cannot cover the border or the
    // strips of the scroll bars.
    FCanvas->IntersectClipRect(GetClientBounds());
  }
  UpdateInternalControlsState();
}

// ---- mouse ------------------------------------------------------------------------------

void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (FMouseCaptureObject == Value) return;
  // The old holder is told while FMouseCaptureObject still names it; an object without the
  // interface is replaced without notice.
  if (auto* release = dynamic_cast<IcxMouseCaptureRelease*>(FMouseCaptureObject)) release->ReleaseMouseCapture();
  const bool hadCapture = MouseCapture();
  FMouseCaptureObject = Value;
  SetMouseCapture(Value != nullptr);
  // A drag that is armed but not begun would go on waiting after the capture is lost. Where
  // CancelDragStartOnCaptureLoss agrees, WM_CANCELMODE ends it through WMCancelMode.
  if (hadCapture && !MouseCapture() && FDragAndDropState == ddsStarting && CancelDragStartOnCaptureLoss())
    Perform(WM_CANCELMODE, 0, 0);
}

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Recorded before the focus change can move the control. The drag threshold and the click test
  // compare later positions with it.
  FMouseDownPos = {X, Y};
  auto alive = AliveToken();
  // Its destructor sets FMouseButtonPressed on whichever return is taken, provided the press
  // leaves the control alive and holding the capture.
  struct TPressedMark {
    TcxControl* Self;
    std::shared_ptr<const bool> Alive;
    ~TPressedMark() {
      if (*Alive && Self->MouseCapture()) Self->FMouseButtonPressed = true;
    }
  } mark{this, alive};

  if (CanFocusOnClickAt(X, Y) && !Shift.Contains(ssDouble)) {
    const TRect before = BoundsRect();
    SetFocus();
    if (!*alive) return;
    TCustomForm* form = ::GetParentForm(this);
    // The form may already name this control as active while the window focus is elsewhere, so the
    // focus is then requested from Windows directly.
    if (form && form->ActiveControl() == this && !IsFocused() && HandleAllocated()) ::SetFocus(FHandle);
    // When the focus was refused the press is dropped: the capture is let go, and neither a drag
    // nor the base handler follows.
    if (!IsFocused() && !AllowUnfocusedMouseDown()) {
      SetMouseCapture(false);
      return;
    }
    if (CorrectsMouseDownPos()) {
      // Taking the focus can move the control, for instance when a parent scrolls it into view.
      // The correction keeps the same point on the screen: Left going from 50 to 30 turns X 10
      // into 30.
      X += before.Left - Left();
      Y += before.Top - Top();
    }
  }
  // An immediate drag begins with the press. Another one is merely armed, and MouseMove begins it
  // when the pointer leaves the threshold area. Other presses, such as the right button or a
  // double-click, end a drag without accepting it.
  if (Button == mbLeft && !Shift.Contains(ssDouble) && StartDragAndDrop({X, Y})) {
    if (DragAndDropObject()->ImmediateStart())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsStarting);
  } else {
    FinishDragAndDrop(false);
  }
  if (!*alive) return;
  BeforeMouseDown(Button, Shift, X, Y);
  if (!*alive) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TcxControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  // Kept across SetCursor, so that the pointer shape for this one position does not become the
  // control's default.
  const TCursor saved = FDefaultCursor;
  SetCursor(GetCursorAt(X, Y));
  FDefaultCursor = saved;
  TCustomControl::MouseMove(Shift, X, Y);
  if (!*alive) return;
  // The state is tested again right after this, so the move that begins a drag can also be its
  // first step.
  if (FDragAndDropState == ddsStarting && !IsMouseInPressedArea(X, Y)) BeginDragAndDrop();
  if (!*alive) return;
  if (FDragAndDropState == ddsInProcess) {
    bool accepted = false;
    DoDragAndDrop({X, Y}, accepted);
  }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  // The pressed flag and the drag are settled before the base class handles the release, so its
  // handlers find the control out of the drag.
  FMouseButtonPressed = false;
  EndMouseOperations();
  if (!*alive) return;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) {
  if (AButton == mbLeft) {
    // WndProc sent this press past the framework's drag start, so the movement is watched for
    // here. Without the capture there is no press left to turn into a drag.
    if (DragMode() == dmAutomatic && MouseCapture() && (!IsDesigning() || AllowDesignTimeDragAt(X, Y)) &&
        CanDrag(X, Y)) {
      if (cxControls::DetectDragStart(Handle(), ClientToScreen({X, Y})) == cxControls::cxDragStartMoved)
        BeginDrag(true, -1);
    }
  } else if (AButton == mbMiddle) {
    RunMouseScrolling();
  }
}

void TcxControl::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  auto alive = AliveToken();
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled || !*alive) return;
  TPoint p = MousePos;
  if (p.X == -1 && p.Y == -1) p = {0, 0};  // from the keyboard: the client origin
  p = ClientToScreen(p);
  // The spell checker is asked first and is handed the control's menu; once it reports the popup
  // as handled, that menu is not shown a second time.
  if (IzqSpellCheckerHook* checker = cxControls::SpellChecker) {
    Handled = checker->ShowPopupMenu(this, FPopupMenu, p.X, p.Y);
    if (Handled || !*alive) return;
  }
  Handled = ShowPopupMenu(FPopupMenu, p.X, p.Y);
}

// ---- child components ------------------------------------------------------------------------

TcxControlChildComponent::TcxControlChildComponent(TComponent* AOwner) : TcxComponent(AOwner) { Initialize(); }

// The control's owner becomes the component's owner when AAssignOwner is set. Without a control,
// or with the flag off, the component has no owner and its creator has to delete it.
TcxControlChildComponent::TcxControlChildComponent(TcxControl* AControl, bool AAssignOwner)
    : TcxControlChildComponent(AAssignOwner && AControl ? AControl->Owner() : nullptr) {
  SetControl(AControl);
}

TcxControlChildComponent::~TcxControlChildComponent() {
  // Goes through the control rather than clearing the link here, so that a class overriding
  // RemoveChildComponent can drop its own record of the component.
  if (FControl) FControl->RemoveChildComponent(this);
}

TComponent* TcxControlChildComponent::GetParentComponent() { return FControl; }

void TcxControlChildComponent::SetParentComponent(TComponent* Value) {
  TcxComponent::SetParentComponent(Value);
  // Attaches through the control for the same reason as in the destructor; a parent of another
  // class adds no link here.
  if (auto* control = dynamic_cast<TcxControl*>(Value)) control->AddChildComponent(this);
}

namespace cxControls {

void RegisterControlUnit() {
  // Scroll bars are registered first, as the base control is built on them. The two functions
  // passed below undo each other: what one registers, the other unregisters.
  cxScrollBar::RegisterUnit();
  ::RegisterUnit(
      u"cxControlsControl", [] { RegisterClass(TcxControlChildComponent::StaticClass()); },
      [] { UnRegisterClass(TcxControlChildComponent::StaticClass()); });
}

}  // namespace cxControls
