/*
 * Runs a tree of controls on top of native windows. Messages enter at ControlWindowProc, which
 * finds the control through a window property and calls its FWindowProc; from there WndProc
 * filters, Dispatch picks a handler, and DefaultHandler takes what is left. Graphic controls have
 * no window, so their parent forwards mouse and paint messages to them through Perform. A change
 * of bounds asks the parent to align, which places the children again. Window creation, mouse
 * capture and the running drag are kept in shared variables. Handlers may free the control they
 * run on, so code holds an alive token across such calls.
 */
#include "framework/Controls.h"

#include "framework/PaintBuffer.h"

#include <algorithm>
#include <cstdlib>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"

namespace {

// Window property under which a control's pointer is stored. ControlWindowProc and FindControl
// read it; DetachHandle and WMNCDestroy remove it, after which messages to that window no longer
// reach the control.
constexpr const char16_t* kControlProp = u"QvFrameworkControl";

// The control whose window is being created: its first messages arrive
// before CreateWindowEx returns the handle.
TWinControl* gCreationControl = nullptr;
// A graphic control holding the mouse through its parent's window.
TControl* gCaptureControl = nullptr;

// Left and top edges belong to the rectangle, right and bottom do not: in {0, 0, 10, 10} the point
// (9, 9) is inside and (10, 5) is outside. An empty rectangle contains no point.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

const char16_t* const kAlignNames[] = {u"alNone",  u"alTop",    u"alBottom", u"alLeft",
                                       u"alRight", u"alClient", u"alCustom"};
const char16_t* const kAnchorNames[] = {u"akLeft", u"akTop", u"akRight", u"akBottom"};
const char16_t* const kDragModeNames[] = {u"dmManual", u"dmAutomatic"};
const char16_t* const kDragKindNames[] = {u"dkDrag", u"dkDock"};
const char16_t* const kBiDiNames[] = {u"bdLeftToRight", u"bdRightToLeft", u"bdRightToLeftNoAlign",
                                      u"bdRightToLeftReadingOnly"};
const char16_t* const kBorderStyleNames[] = {u"bsNone",   u"bsSingle",     u"bsSizeable",
                                             u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"};
const TIdentMapEntry kCursorEntries[] = {
    {crDefault, u"crDefault"},     {crNone, u"crNone"},           {crArrow, u"crArrow"},
    {crCross, u"crCross"},         {crIBeam, u"crIBeam"},         {crSizeNESW, u"crSizeNESW"},
    {crSizeNS, u"crSizeNS"},       {crSizeNWSE, u"crSizeNWSE"},   {crSizeWE, u"crSizeWE"},
    {crUpArrow, u"crUpArrow"},     {crHourGlass, u"crHourGlass"}, {crDrag, u"crDrag"},
    {crNoDrop, u"crNoDrop"},       {crHSplit, u"crHSplit"},       {crVSplit, u"crVSplit"},
    {crMultiDrag, u"crMultiDrag"}, {crSQLWait, u"crSQLWait"},     {crNo, u"crNo"},
    {crAppStart, u"crAppStart"},   {crHelp, u"crHelp"},           {crHandPoint, u"crHandPoint"},
    {crSizeAll, u"crSizeAll"}};

constexpr const char16_t* kAlignmentNames[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
constexpr const char16_t* kImeModeNames[] = {u"imDisable", u"imClose",   u"imOpen",     u"imDontCare",
                                             u"imSAlpha",  u"imAlpha",   u"imHira",     u"imSKata",
                                             u"imKata",    u"imChinese", u"imSHanguel", u"imHanguel"};

}  // namespace

// The counts in this group are written by hand and must equal the number of names in the matching
// array, such as 7 for kAlignNames. Adding a name means changing the count too.
const TEnumInfo AlignInfo{u"TAlign", kAlignNames, 7};
const TEnumInfo AlignmentInfo{u"TAlignment", kAlignmentNames, 3};
const TEnumInfo AnchorKindInfo{u"TAnchorKind", kAnchorNames, 4};
const TEnumInfo DragModeInfo{u"TDragMode", kDragModeNames, 2};
const TEnumInfo DragKindInfo{u"TDragKind", kDragKindNames, 2};
const TEnumInfo BiDiModeInfo{u"TBiDiMode", kBiDiNames, 4};
const TEnumInfo BorderStyleInfo{u"TFormBorderStyle", kBorderStyleNames, 6};
const TEnumInfo ImeModeInfo{u"TImeMode", kImeModeNames, 12};
// The count is taken from the array itself, so a new cursor entry needs no second change.
const TIdentMap CursorIdents{kCursorEntries, static_cast<Integer>(std::size(kCursorEntries))};

TMouse* Mouse = new TMouse();

// ---- Shift states and accelerators ------------------------------------------------------

TShiftState KeysToShiftState(WORD Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s += ssShift;
  if (Keys & MK_CONTROL) s += ssCtrl;
  if (Keys & MK_LBUTTON) s += ssLeft;
  if (Keys & MK_RBUTTON) s += ssRight;
  if (Keys & MK_MBUTTON) s += ssMiddle;
  // The MK_ flags that arrive with a mouse message have no bit for Alt, so its state is read from
  // the keyboard. A negative GetKeyState value means that the key is down.
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

// For places that have no MK_ flags to decode, such as WMMouseActivate. Buttons and keys are both
// read with GetKeyState, so the answer matches the input message being handled rather than the
// hardware at this instant.
TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s += ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
  return s;
}

// The first single '&' decides the result and later ones are not looked at; "&&" is a literal
// ampersand and is stepped over. For "Save && E&xit" the pair is skipped and 'x' is compared,
// ignoring case. An '&' at the very end marks nothing, and empty text gives false.
bool IsAccel(WORD Key, const String& Text) {
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != u'&') continue;
    if (Text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return AnsiUpperCase(String(1, Text[i + 1])) == AnsiUpperCase(String(1, Char(Key)));
  }
  return false;
}

// ---- Constraints ----------------------------------------------------------------------------

namespace {
const TPropInfo SizeConstraintsProps[] = {
    QV_PROP_INT(TSizeConstraints, MaxHeight, 0),
    QV_PROP_INT(TSizeConstraints, MaxWidth, 0),
    QV_PROP_INT(TSizeConstraints, MinHeight, 0),
    QV_PROP_INT(TSizeConstraints, MinWidth, 0),
};
}  // namespace
QV_CLASS_IMPL_PUBLISHED(TSizeConstraints, TPersistent, SizeConstraintsProps)

void TSizeConstraints::Assign(TPersistent* Source) {
  // The four fields are copied directly, not through the setters, so no limit is adjusted against
  // a half-copied partner and Change is raised once.
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMaxHeight = s->FMaxHeight;
    FMaxWidth = s->FMaxWidth;
    FMinHeight = s->FMinHeight;
    FMinWidth = s->FMinWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TSizeConstraints::GetOwner() { return FControl; }

// Zero means no limit, and a negative value is stored as zero. The minimum is pulled along when
// the two would cross: with a minimum of 50, setting the maximum to 30 makes the minimum 30 as
// well. Both fields are settled before Change tells the control.
void TSizeConstraints::SetMaxHeight(Integer Value) {
  if (Value == FMaxHeight) return;
  FMaxHeight = std::max(Value, 0);
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
  Change();
}
void TSizeConstraints::SetMaxWidth(Integer Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
  Change();
}
// Mirror of SetMaxHeight: the later setting wins, so with a maximum of 30 a minimum of 50 raises
// the maximum to 50. A maximum of 0 stays 0, because it is no limit and not a small one.
void TSizeConstraints::SetMinHeight(Integer Value) {
  if (Value == FMinHeight) return;
  FMinHeight = std::max(Value, 0);
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Change();
}
void TSizeConstraints::SetMinWidth(Integer Value) {
  if (Value == FMinWidth) return;
  FMinWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Change();
}
// The control's constructor hooks OnChange to ConstraintsChanged, which runs its current bounds
// through the new limits at once.
void TSizeConstraints::Change() { OnChange(this); }

// ---- TControl ----------------------------------------------------------------------------------

namespace {
constexpr TPropInfo ControlProps[] = {
    QV_PROP_INT_ND(TControl, Left),
    QV_PROP_INT_ND(TControl, Top),
    QV_PROP_INT_ND(TControl, Width),
    QV_PROP_INT_ND(TControl, Height),
    QV_PROP_INT(TControl, Cursor, crDefault).WithIdents(&CursorIdents),
    QV_PROP_STR(TControl, Hint),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TControl, TComponent, ControlProps)

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks},
      FFont(std::make_unique<TFont>()),
      FScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont},
      FConstraints(std::make_unique<TSizeConstraints>(this)),
      FAlive(std::make_shared<bool>(true)) {
  // Perform, Broadcast and ControlWindowProc call FWindowProc instead of WndProc, so replacing
  // this member intercepts messages from all three.
  FWindowProc = TWndMethod(this, &TControl::WndProc);
  // Editing the font object in place ends up in FontChanged, so the control hears of it without
  // SetFont being called.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
}

// The shared flag is cleared first, so that callers further up the stack that hold a copy see the
// object is gone. It also makes the drag's Finish skip the source's end events when CancelDrag
// runs below.
TControl::~TControl() {
  *FAlive = false;
  if (Application) Application->ControlDestroying(this);
  if (DragControl() == this) CancelDrag();
  // A graphic control holds the mouse through its parent's window, so the system capture is
  // released only if that window still has it.
  if (gCaptureControl == this) {
    gCaptureControl = nullptr;
    if (FParent && FParent->HandleAllocated() && GetCapture() == FParent->FHandle) ReleaseCapture();
  }
  // Matters for graphic controls: a windowed control has left its parent in its own destructor,
  // and RemoveControl set FParent to null there.
  if (FParent) FParent->RemoveControl(this);
}

// Mouse messages are adjusted before they are dispatched: double clicks may be turned into
// presses, an automatic drag may take the press over, and the state of the left button is recorded
// for WMCancelMode.
void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    if (!FControlStyle.Contains(csDoubleClicks)) {
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        // A control without csDoubleClicks sees the second press as an ordinary one. The three
        // buttons have the same spacing between their messages, so one subtraction serves all:
        // 0x0203 - 0x0201 = 2 turns 0x0206 into 0x0204 and 0x0209 into 0x0207.
        case WM_MBUTTONDBLCLK: Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
        default: break;
      }
    }
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, Message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // The press is not dispatched, so MouseDown does not run and csClicked is not set. When
        // the button comes up before the drag has started, TDragSession::Finish raises the click
        // instead.
        if (FDragMode == dmAutomatic && !Dragging()) {
          BeginAutoDrag();
          return;
        }
        FControlState += csLButtonDown;
        break;
      case WM_LBUTTONUP: FControlState -= csLButtonDown; break;
      default: break;
    }
  }
  Dispatch(Message);
}

// Maps a message to its handler. TWinControl and TGraphicControl look at their own messages first
// and pass the rest here, and a message that is not listed ends in DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_LBUTTONUP: WMLButtonUp(Message); return;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(Message); return;
    case WM_RBUTTONUP: WMRButtonUp(Message); return;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); return;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(Message); return;
    case WM_MBUTTONUP: WMMButtonUp(Message); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case WM_CANCELMODE: WMCancelMode(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); return;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_HITTEST: CMHitTest(Message); return;
    case CM_DESIGNHITTEST: CMDesignHitTest(Message); return;
    case CM_CURSORCHANGED: CMCursorChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_HINTSHOW: CMHintShow(Message); return;
    case CM_MOUSEWHEEL: CMMouseWheel(Message); return;
    case CM_DRAG: CMDrag(Message); return;
    default: DefaultHandler(Message); return;
  }
}

// Plays the part of a native window procedure for a control without a window: the three text
// messages work on FText and others answer 0.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char16_t*>(Message.LParam);
      if (!buf || Message.WParam == 0) {
        Message.Result = 0;
        return;
      }
      // WParam is the buffer size including the terminator. With the text "Hello" and a size of 4,
      // three characters and a zero are written and the result is 3.
      const size_t n = std::min<size_t>(FText.size(), Message.WParam - 1);
      std::copy(FText.begin(), FText.begin() + static_cast<ptrdiff_t>(n), buf);
      buf[n] = 0;
      Message.Result = LRESULT(n);
      return;
    }
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FText.size()); return;
    case WM_SETTEXT:
      FText = Message.LParam ? reinterpret_cast<const char16_t*>(Message.LParam) : u"";
      Message.Result = 1;
      return;
    default: Message.Result = 0; return;
  }
}

// Calls the window procedure directly and returns when it is done. No handle is needed, so it
// works for graphic controls and before a window has been created.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  FWindowProc(m);
  return m.Result;
}

// Passing null just takes the control out of its parent. RemoveControl clears FParent before the
// new parent inserts the control, so the control is never in two child lists.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // While a form is loading the positions are not final yet, so the anchor distances are taken
    // later, in Loaded.
    if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() { return FParent; }

// A component that is not a windowed control cannot hold children and is ignored without an error.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// CanResize may change the wanted size, so it has to run before the test for "nothing changed".
// With a maximum width of 100 and a present width of 100, a request for 150 becomes 100 and the
// call ends there if nothing else differs.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!CanResize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Invalidated once with the old bounds and once with the new, so that the parent repaints both
  // the place the control leaves and the one it takes.
  InvalidateParentRect();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  InvalidateParentRect();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  // The anchor distances are taken from the new place before the parent lays out again, since the
  // layout works from them. When the layout itself made this call, FAnchorMove keeps the old
  // distances.
  UpdateAnchorRules();
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

// The last argument asks for the background to be erased. An opaque control covers its whole area
// itself, so erasing beneath it would only flicker.
void TControl::InvalidateParentRect() {
  if (FParent && FParent->HandleAllocated() && FVisible) {
    TRect r = BoundsRect();
    ::InvalidateRect(FParent->FHandle, &r, !FControlStyle.Contains(csOpaque));
  }
}

// OnCanResize is asked only when the size would change, so a plain move cannot be refused. Both
// arguments are passed by reference, and they come back limited by the constraints.
bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool result = true;
  if (NewWidth != FWidth || NewHeight != FHeight) {
    FOnCanResize(this, NewWidth, NewHeight, result);
    if (!result) return false;
  }
  DoConstrainedResize(NewWidth, NewHeight);
  return true;
}

// The maximum is applied before the minimum, so the minimum wins if the two disagree. A limit of 0
// is skipped: with a minimum of 20 and no maximum, 5 becomes 20 and 500 stays. Finally, negative
// sizes become 0.
void TControl::DoConstrainedResize(Integer& NewWidth, Integer& NewHeight) {
  Integer minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  Integer maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
  if (minW > 0 && NewWidth < minW) NewWidth = minW;
  if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
  if (minH > 0 && NewHeight < minH) NewHeight = minH;
  if (NewWidth < 0) NewWidth = 0;
  if (NewHeight < 0) NewHeight = 0;
}

// Setting the same bounds again is enough, because SetBounds limits the size and returns early
// when nothing had to change.
void TControl::ConstraintsChanged(TObject*) {
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::Resize() { FOnResize(this); }

// Stores the bounds without events, repainting or layout. It is meant for a window that has
// already moved, where UpdateBounds only has to catch up.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
}

TPoint TControl::AnchorOrigin() { return FParent ? TPoint{FParent->ClientWidth(), FParent->ClientHeight()} : TPoint{}; }

// Records what DoPositionAnchored needs later. With akRight, X is the gap to the parent's right
// edge; with neither side, it is the control's centre. In a parent 400 wide, a control at 250 with
// width 100 gets 50 in the first case and 300 in the second. With akLeft alone X is not used. Y
// works the same way.
void TControl::UpdateAnchorRules() {
  // FAnchorMove is set while the parent places the control. Taking new distances then would
  // replace the original ones with rounded results, and the error would grow with each resize.
  if (FAnchorMove || !FParent || ComponentState().Contains(csLoading)) return;
  const TPoint size = AnchorOrigin();
  FOriginalParentSize = size;
  if (FAnchors.Contains(akRight))
    FAnchorRules.X = size.X - FLeft - FWidth;
  else if (!FAnchors.Contains(akLeft))
    FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRules.Y = size.Y - FTop - FHeight;
  else if (!FAnchors.Contains(akTop))
    FAnchorRules.Y = FTop + FHeight / 2;
}

TRect TControl::GetClientRect() { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientWidth(Integer Value) { SetWidth(Value); }
void TControl::SetClientHeight(Integer Value) { SetHeight(Value); }

// A graphic control's origin is its parent's origin plus its own position. The sum climbs until it
// reaches a control with a window, which can ask the system. Without a parent there is no place on
// the screen, hence the exception.
TPoint TControl::GetClientOrigin() {
  if (!FParent) throw EInvalidOperation(Format(u"Control '%s' has no parent window", {Name()}));
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) {
  TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) {
  TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

// Adds up positions on the way to AParent without needing a window. For a control at (10, 20) in a
// panel at (5, 5), point (1, 1) becomes (16, 26) in the panel's parent. The walk throws if it runs
// out of parents before meeting AParent.
TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(Format(u"Control '%s' has no parent window", {Name()}));
  TPoint r = P;
  for (TControl* c = this; c != AParent; c = c->FParent) {
    if (!c->FParent) throw EInvalidOperation(Format(u"'%s' is not a parent of '%s'", {AParent->Name(), Name()}));
    r.X += c->FLeft;
    r.Y += c->FTop;
  }
  return r;
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign old = FAlign;
  FAlign = Value;
  // Anchors chosen earlier are dropped whenever the alignment changes, so code that wants both has
  // to set the anchors after the alignment.
  FAnchors = TAnchors{akLeft, akTop};
  if (!ComponentState().Contains(csLoading) && old != alNone && Value == alNone) {
    // a control freed from alignment keeps the size it had before it was aligned
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

// VisibleChanging still sees the old value in FVisible. The parent lays out last, so that aligned
// neighbours take over the space of a hidden control or make room for a shown one.
void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value, 0);
  RequestAlign();
}

void TControl::Show() {
  if (FParent) FParent->ShowControl(this);
  if (!ComponentState().Contains(csDesigning) || FParent) SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// For a control without its own window: it shows when it is visible and its parent is showing.
// IsControlVisible below differs in that it looks only at the flags up the chain, whether or not
// windows exist.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

bool TControl::IsControlVisible() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

String TControl::GetText() const { return FText; }

// The text is stored first and announced second, so that handlers of CM_TEXTCHANGED read the new
// value.
void TControl::SetTextBuf(const String& Value) {
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetText(const String& Value) {
  if (GetText() != Value) SetTextBuf(Value);
}

// Choosing a colour ends the link to the parent's colour; later changes of the parent leave this
// control alone until ParentColor is set again.
void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

// Switching the flag on takes the parent's colour at once; switching it off keeps the present one.
// While properties are being read the request is left for Loaded.
void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// FUpdatingFont is set while CMParentFontChanged copies the parent's font. A change at any other
// time was made to this control itself, so it stops following its parent.
void TControl::FontChanged(TObject*) {
  if (!FUpdatingFont) FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

// The menu may be freed before the control. The free notification brings that to Notification,
// which clears the pointer; the old menu's notification is withdrawn first.
void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// A window can hold the mouse for itself or for one of its graphic children. If gCaptureControl
// names such a child, the windowed control answers false although the system capture is on its
// window.
bool TControl::MouseCapture() const {
  if (auto* w = dynamic_cast<const TWinControl*>(this))
    return w->FHandle && GetCapture() == w->FHandle && (gCaptureControl == this || !gCaptureControl);
  return gCaptureControl == this;
}

// The first test also protects other controls: setting false does nothing unless this control
// holds the mouse, so it cannot take the capture away from another.
void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  if (Value)
    SetCaptureControl(this);
  else
    SetCaptureControl(nullptr);
}

void TControl::Invalidate() { InvalidateControl(Visible(), FControlStyle.Contains(csOpaque)); }

// At design time a hidden control is repainted as well, since it still appears on the designer's
// surface.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if ((IsVisible || ComponentState().Contains(csDesigning)) && FParent && FParent->HandleAllocated()) {
    TRect r = BoundsRect();
    ::InvalidateRect(FParent->FHandle, &r, !IsOpaque);
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (FVisible && FParent && FParent->HandleAllocated()) {
    Invalidate();
    FParent->Update();
  }
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// The child list runs from back to front: PaintControls paints it forwards and ControlAtPos
// searches it backwards. The last entry is therefore drawn on top and hit first.
void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  InvalidateControl(FVisible, false);
}

void TControl::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  if (M == D) return;
  Integer l = FLeft, t = FTop, w = FWidth, h = FHeight;
  // Rounds to the nearest whole number by adding half the divisor, and multiplies in 64 bits so
  // that large values do not overflow. From 96 to 120, 50 becomes (6000 + 48) / 96 = 63.
  auto scale = [&](Integer v) { return static_cast<Integer>((static_cast<Int64>(v) * M + D / 2) / D); };
  if (FScalingFlags.Contains(sfLeft)) l = scale(FLeft);
  if (FScalingFlags.Contains(sfTop)) t = scale(FTop);
  // The size is the distance between the scaled edges, not the scaled size, so controls that
  // touched still touch. From 96 to 120, left 50 and width 51 give edges 63 and 126 and thus a
  // width of 63; scaling 51 alone would give 64.
  if (FScalingFlags.Contains(sfWidth)) w = scale(FLeft + FWidth) - scale(FLeft);
  if (FScalingFlags.Contains(sfHeight)) h = scale(FTop + FHeight) - scale(FTop);
  SetBounds(l, t, w, h);
  FScalingFlags = TScalingFlags{};
}

// ActionChange copies the action's OnExecute into FOnClick, so finding the two equal means that
// nobody has put another handler in its place.
void TControl::Click() {
  // the action runs unless the control has a handler of its own
  if (FActionLink && FOnClick == FActionLink->Action()->OnExecute()) {
    FActionLink->Execute(this);
    return;
  }
  FOnClick(this);
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// A null action drops the link but leaves the caption, handler and other values it had copied. The
// link object is kept when one action replaces another.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink.reset(CreateActionLink());
  FActionLink->SetAction(Value);
  FActionLink->OnChange = TNotifyEvent(this, &TControl::DoActionChange);
  // During loading the second argument is true, so values that the stored form gave this control
  // are not overwritten by the action's.
  ActionChange(Value, ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

TBasicActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }
TBasicActionLink* TWinControl::CreateActionLink() { return new TWinControlActionLink(this); }

// A notice counts only if it comes from the action linked at this moment.
void TControl::DoActionChange(TObject* Sender) {
  if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
}

// With CheckDefaults, a property is taken over only while it still has its initial value: an empty
// caption or hint, enabled, visible, no click handler. A button loaded with the caption "Store"
// keeps it, while one without a caption gets the action's.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Caption().empty()) SetCaption(a->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || !FOnClick) FOnClick = a->OnExecute();
}

// The action itself decides whether this control is a fitting target. False tells the caller to go
// on looking elsewhere.
bool TControl::ExecuteAction(TBasicAction* Action) {
  if (Action->HandlesTarget(this)) {
    Action->ExecuteTarget(this);
    return true;
  }
  return false;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (Action->HandlesTarget(this)) {
    Action->UpdateTarget(this);
    return true;
  }
  return false;
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// ---- Action links -------------------------------------------------------------------------------

QV_CLASS_IMPL(TControlActionLink, TActionLink)
QV_CLASS_IMPL(TWinControlActionLink, TControlActionLink)

TControlActionLink::TControlActionLink(TObject* AClient)
    : TActionLink(AClient), FClient(static_cast<TControl*>(AClient)) {}

namespace {
TCustomAction* CustomActionOf(TBasicAction* a) { return dynamic_cast<TCustomAction*>(a); }
}  // namespace

// A property counts as linked as long as the control and the action hold equal values; no flag is
// kept. Once a button's caption is changed from "Save" to "Store", later caption changes of the
// action pass it by.
bool TControlActionLink::IsCaptionLinked() {
  auto* a = CustomActionOf(FAction);
  return a && FClient->Caption() == a->Caption();
}
bool TControlActionLink::IsEnabledLinked() {
  auto* a = CustomActionOf(FAction);
  return a && FClient->Enabled() == a->Enabled();
}
bool TControlActionLink::IsHintLinked() {
  auto* a = CustomActionOf(FAction);
  return a && FClient->Hint() == a->Hint();
}
bool TControlActionLink::IsVisibleLinked() {
  auto* a = CustomActionOf(FAction);
  return a && FClient->Visible() == a->Visible();
}
bool TControlActionLink::IsOnExecuteLinked() { return FAction && FClient->OnClick() == FAction->OnExecute(); }
// The comparison needs the action's old value, so the action has to call these setters before it
// stores the new one. Otherwise the values would already differ and the control would not follow.
void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}
void TControl::DblClick() { FOnDblClick(this); }

// Catches up on what was put off while properties were read. Values taken from the parent come
// first, then the anchor distances from the final position, and the layout last because it uses
// them.
void TControl::Loaded() {
  TComponent::Loaded();
  FControlState -= csReadingState;
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  UpdateAnchorRules();
  RequestAlign();
}

// Clears pointers to components that are being freed; they were registered with FreeNotification
// in SetPopupMenu and SetAction.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FPopupMenu && AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
}

void TControl::DoContextPopup(const TPoint& MousePos, bool& Handled) { FOnContextPopup(this, MousePos, Handled); }

// maDefault, the answer when no handler is set, makes WMMouseActivate leave the decision to the
// window's default handling.
TMouseActivate TControl::MouseActivate(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, Integer HitTest) {
  TMouseActivate result = maDefault;
  if (FOnMouseActivate) FOnMouseActivate(this, Button, Shift, X, Y, HitTest, result);
  return result;
}

Integer TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

// Mirrors the alignment for right-to-left text. Left alignment is the absence of flags, so 0
// becomes DT_RIGHT and DT_RIGHT is cleared to give left; centred text stays centred. The reading
// order is added separately, because it can apply without the mirroring.
Integer TControl::DrawTextBiDiModeFlags(Integer Flags) const {
  Integer result = Flags;
  if (UseRightToLeftAlignment()) {
    if ((Flags & DT_RIGHT) == DT_RIGHT)
      result &= ~DT_RIGHT;
    else if ((Flags & DT_CENTER) != DT_CENTER)
      result |= DT_RIGHT;
  }
  return result | DrawTextBiDiModeFlagsReadingOnly();
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FOnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) { FOnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FOnMouseUp(this, Button, Shift, X, Y);
}

// The general wheel event is asked first, and the one for the direction only if it did not handle
// the turn. The handler may free the control, so the token is checked before any further member
// call.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  bool handled = false;
  auto alive = FAlive;
  FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled || !*alive) return handled;
  if (WheelDelta < 0) return DoMouseWheelDown(Shift, MousePos);
  if (WheelDelta > 0) return DoMouseWheelUp(Shift, MousePos);
  return false;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) {
  bool handled = false;
  FOnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) {
  bool handled = false;
  FOnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

// The Shift argument adds what the message cannot say, such as ssDouble. Controls with
// csNoStdEvents get no mouse events from here.
void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseDown(Button, KeysToShiftState(Message.Keys()) + Shift, Message.XPos(), Message.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// The nearest form on the way up, which may be this control itself, passes the request on. Without
// a form above, nothing happens.
void TControl::SendCancelMode(TControl* Sender) {
  for (TControl* c = this; c; c = c->FParent)
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      f->SendCancelMode(Sender);
      return;
    }
}

// Capturing the mouse makes the release arrive here even if the pointer has left the control.
// csClicked is set before the event runs and is what WMLButtonUp looks for. Cancelling other modes
// comes first and may free this control, hence the check.
void TControl::WMLButtonDown(TMessage& Message) {
  auto alive = FAlive;
  SendCancelMode(this);
  if (!*alive) return;
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState += csClicked;
  DoMouseDown(Message, mbLeft, {});
}

// csClicked is not set here, so the release after a double click raises no second Click. The order
// of events is down, click, up, double click, down, up.
void TControl::WMLButtonDblClk(TMessage& Message) {
  auto alive = FAlive;
  SendCancelMode(this);
  if (!*alive) return;
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  if (!*alive) return;
  DoMouseDown(Message, mbLeft, {ssDouble});
}

// The capture is given up before Click, so that a handler that opens a window finds the mouse
// free. Click runs only when the release is inside the control, and before MouseUp. The flag is
// cleared first so that messages handled inside Click cannot raise it again.
void TControl::WMLButtonUp(TMessage& Message) {
  auto alive = FAlive;
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    FControlState -= csClicked;
    if (PtIn(ClientRect(), Message.Pos())) Click();
    if (!*alive) return;
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& Message) { DoMouseDown(Message, mbRight, {}); }
void TControl::WMRButtonDblClk(TMessage& Message) { DoMouseDown(Message, mbRight, {ssDouble}); }

void TControl::WMRButtonUp(TMessage& Message) {
  auto alive = FAlive;
  DoMouseUp(Message, mbRight);
  if (!*alive) return;
  // A graphic control has no window to ask for its context menu: it asks itself.
  if (Message.Result == 0 && !IsWinControl()) {
    TPoint p = ClientToScreen(Message.Pos());
    Perform(WM_CONTEXTMENU, 0, PointToLParam(p));
  } else if (Message.Result == 0) {
    // Default handling of the right button's release is what makes Windows send WM_CONTEXTMENU to
    // a windowed control.
    DefaultHandler(Message);
  }
}

void TControl::WMMButtonDown(TMessage& Message) { DoMouseDown(Message, mbMiddle, {}); }
void TControl::WMMButtonDblClk(TMessage& Message) { DoMouseDown(Message, mbMiddle, {ssDouble}); }
void TControl::WMMButtonUp(TMessage& Message) { DoMouseUp(Message, mbMiddle); }

void TControl::WMMouseMove(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// An unhandled turn goes to the default handler with the original message, which lets Windows
// offer it to the parent window.
void TControl::WMMouseWheel(TMessage& Message) {
  TMessage m{CM_MOUSEWHEEL, Message.WParam, Message.LParam, 0};
  CMMouseWheel(m);
  if (m.Result == 0)
    DefaultHandler(Message);
  else
    Message.Result = m.Result;
}

// The low word of WParam holds the keys and buttons, the high word the signed distance: positive
// is away from the user. The position is in screen coordinates, unlike that of other mouse
// messages.
void TControl::CMMouseWheel(TMessage& Message) {
  const TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
  const Integer delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  const TPoint pos{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  Message.Result = DoMouseWheel(shift, delta, pos) ? 1 : 0;
}

void TControl::WMCancelMode(TMessage& Message) {
  if (MouseCapture()) {
    SetMouseCapture(false);
    // Sends the release that will not come any more. The point (-1, -1) lies outside the client
    // area, so WMLButtonUp clears csClicked without raising Click, and MouseUp still runs to let
    // handlers clean up.
    if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, PointToLParam({-1, -1}));
  } else {
    FControlState -= csLButtonDown;
  }
  DefaultHandler(Message);
}

void TControl::WMContextMenu(TMessage& Message) {
  // A result other than 0 means that somebody has already dealt with the request.
  if (Message.Result != 0) return;
  TPoint pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TPoint temp = pt;
  if (!(pt.X == -1 && pt.Y == -1)) temp = ScreenToClient(pt);
  // (-1, -1) stands for the keyboard and is let through unconverted. A mouse position outside the
  // client area, on a scroll bar for instance, belongs to the default handling.
  if (!PtIn(ClientRect(), temp) && !(pt.X == -1 && pt.Y == -1)) {
    DefaultHandler(Message);
    return;
  }
  bool handled = false;
  auto alive = FAlive;
  DoContextPopup(temp, handled);
  if (!*alive) return;
  Message.Result = handled ? 1 : 0;
  if (handled) return;
  TPopupMenu* menu = GetPopupMenu();
  if (menu && menu->AutoPopup()) {
    // A request from the keyboard has no position, so the menu opens at the control's top left
    // corner.
    if (pt.X == -1 && pt.Y == -1) pt = ClientToScreen({0, 0});
    menu->SetPopupComponent(this);
    menu->Popup(pt.X, pt.Y);
    Message.Result = 1;
    return;
  }
  // With neither handler nor menu the request moves on; for a windowed control with a window,
  // DefaultHandler offers it to the parent.
  DefaultHandler(Message);
}

// Passes true for visibility because a control that has just been hidden must still have its old
// area repainted. In that case the parent's background has to be erased too, whatever csOpaque
// says.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage& Message) {
  if (FParentColor && FParent) {
    // A non-zero WParam means that the colour comes in LParam; otherwise it is read from the
    // parent.
    const TColor c = Message.WParam ? static_cast<TColor>(Message.LParam) : FParent->FColor;
    if (FColor != c) {
      FColor = c;
      Perform(CM_COLORCHANGED, 0, 0);
    }
    // Handlers of CM_COLORCHANGED may have set the colour and cleared the flag; the control goes
    // on following its parent.
    FParentColor = true;
  }
}

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont || !FParent) return;
  // Assign triggers FontChanged, which would end the link to the parent's font if this flag were
  // not set.
  FUpdatingFont = true;
  if (Message.WParam)
    FFont->Assign(reinterpret_cast<TFont*>(Message.LParam));
  else
    FFont->Assign(FParent->FFont.get());
  FUpdatingFont = false;
  // The control still follows its parent, whatever its handlers of the
  // font change decided while the font was being taken over.
  FParentFont = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (FParentShowHint && FParent) {
    FShowHint = FParent->FShowHint;
  }
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (FParentBiDiMode && FParent && FBiDiMode != FParent->FBiDiMode) {
    FBiDiMode = FParent->FBiDiMode;
    Perform(CM_BIDIMODECHANGED, 0, 0);
  }
}

void TControl::CMBiDiModeChanged(TMessage&) { Invalidate(); }

// The message climbs to the ancestors with LParam naming the control it began at. Only that
// control, which received 0, raises its own event; ancestors are informed without a DoMouseEnter
// of their own.
void TControl::CMMouseEnter(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0) DoMouseEnter();
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0) DoMouseLeave();
}

// Any answer but 0 lets ControlAtPos accept the point. A control that is not rectangular can
// answer 0 for its empty parts, and the mouse then finds what lies behind it.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }
void TControl::CMDesignHitTest(TMessage& Message) { Message.Result = 0; }
void TControl::CMCursorChanged(TMessage&) {}
void TControl::CMTextChanged(TMessage&) { Invalidate(); }
void TControl::CMHintShow(TMessage& Message) { Message.Result = 0; }
void TControl::CMDrag(TMessage& Message) { Message.Result = 0; }

// ---- Drag and drop ----------------------------------------------------------------------------

QV_CLASS_IMPL(TDragObject, TObject)
QV_CLASS_IMPL(TBaseDragControlObject, TDragObject)
QV_CLASS_IMPL(TDragControlObject, TBaseDragControlObject)
QV_CLASS_IMPL(TDragDockObject, TBaseDragControlObject)

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  if (!Accepted) return crNoDrop;
  return Control() ? Control()->DragCursor() : crDrag;
}

// The one drag that can run at a time. A hidden window holds the mouse
// capture, so that moves and the release reach the drag wherever they happen.
struct TDragSession {
  TControl* Source = nullptr;
  TDragObject* Object = nullptr;
  // True when BeginDrag made the object itself; one supplied by a start handler is not deleted by
  // Finish.
  bool OwnsObject = false;
  HWND CaptureWnd = nullptr;
  TPoint StartPos;
  Integer Threshold = 0;
  // Stays false until the mouse has moved beyond Threshold. A release before that counts as a
  // click, not a drop.
  bool Started = false;
  TControl* Target = nullptr;
  // The answer to the latest dsDragMove; it decides whether a release drops.
  bool Accepted = false;
  TDragImageList* Images = nullptr;
  // A dock drag moves the control's outline; no control is asked to accept it.
  bool Docking = false;
  // The control's rectangle on the screen when the drag began; MoveTo adds the mouse's travel to
  // it.
  TRect DockStart;

  // Null means that no drag is running. BeginDrag fills it and Finish empties it.
  static TDragSession*& Current() {
    static TDragSession* s = nullptr;
    return s;
  }

  // Handlers get the dragged control as their source when the object wraps one, and the drag
  // object itself otherwise.
  TObject* SourceObject() const {
    if (auto* c = dynamic_cast<TBaseDragControlObject*>(Object)) return c->Control();
    return Object;
  }

  // Enter, move or leave on a target; the target's answer decides acceptance.
  bool AskTarget(TControl* T, const TPoint& At, TDragState State) {
    if (!T) return false;
    TPoint p = T->ScreenToClient(At);
    bool accept = false;
    T->DragOver(SourceObject(), p.X, p.Y, State, accept);
    return accept;
  }

  void MoveTo(const TPoint& At) {
    if (Docking) {
      // The outline moves by as much as the mouse has since the start. With the mouse gone from
      // (100, 100) to (130, 90), a rectangle that began at (300, 200) is now at (330, 190).
      static_cast<TDragDockObject*>(Object)->SetDockRect(Bounds(DockStart.Left + At.X - StartPos.X,
                                                                DockStart.Top + At.Y - StartPos.Y, DockStart.Width(),
                                                                DockStart.Height()));
      Object->FDragPos = At;
      if (Screen) ::SetCursor(Screen->Cursors(Object->GetDragCursor(false, At.X, At.Y)));
      return;
    }
    TControl* t = FindDragTarget(At, false);
    Object->FDragPos = At;
    // On a change, the old target hears dsDragLeave before the new one hears dsDragEnter, and
    // Target is null while the old one is told.
    if (t != Target) {
      TControl* old = Target;
      Target = nullptr;
      if (old) AskTarget(old, At, dsDragLeave);
      Target = t;
      if (t) AskTarget(t, At, dsDragEnter);
    }
    // Asked on each move, also straight after the enter, so a target can accept one part of its
    // area and refuse another.
    Accepted = Target && AskTarget(Target, At, dsDragMove);
    Object->FDragTarget = Target;
    if (Target) Object->FDragTargetPos = Target->ScreenToClient(At);
    // The cursor is asked for in the target's own coordinates, or in screen coordinates when there
    // is no target.
    TPoint p = Target ? Target->ScreenToClient(At) : At;
    if (Screen) ::SetCursor(Screen->Cursors(Object->GetDragCursor(Accepted, p.X, p.Y)));
    MoveImage(At);
  }

  void StartImage();
  void MoveImage(const TPoint& At);
  void EndImage();

  // At: where the release was, on the screen; none: where the mouse is.
  static void Finish(bool Drop, const TPoint* At = nullptr);
  static LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
};

// The drag image is drawn straight onto the top-level window's pixels, over
// its children, and put back as it was when it moves on.
static HDC DragImageDC(HWND Wnd) { return GetDCEx(Wnd, nullptr, DCX_WINDOW | DCX_CACHE); }
static void ReleaseDragImageDC(HWND Wnd, HDC DC) { ReleaseDC(Wnd, DC); }

// Without an image list, or if it refuses to begin, Images stays null and the drag shows only its
// cursor. No window is named yet; MoveImage picks one for each position.
void TDragSession::StartImage() {
  Images = Source->GetDragImages();
  if (!Images) return;
  qvImage::SetDragTarget(qvImage::TDragTarget{&DragImageDC, &ReleaseDragImageDC});
  if (!Images->BeginDrag(nullptr, 0, 0)) Images = nullptr;
}

void TDragSession::MoveImage(const TPoint& At) {
  if (!Images) return;
  // Disabled controls are included: the image may pass over them although they cannot be targets.
  TControl* over = FindDragTarget(At, true);
  HWND window = nullptr;
  if (over && over->ControlStyle().Contains(csDisplayDragImage)) {
    TWinControl* owner = over->IsWinControl() ? static_cast<TWinControl*>(over) : over->Parent();
    if (owner && owner->HandleAllocated()) window = GetAncestor(owner->Handle(), GA_ROOT);
  }
  if (!window) {
    // Over a place that does not want the image, it is taken off the window but the list is kept,
    // so that it can appear again later.
    Images->DragUnlock();
    return;
  }
  RECT r{};
  GetWindowRect(window, &r);
  // The drawing context covers the whole window with its frame, so positions are counted from the
  // window's outer corner and not from its client area.
  const Integer x = At.X - r.Left, y = At.Y - r.Top;
  if (!Images->DragLock(window, x, y) || !Images->DragMove(x, y)) return;
}

void TDragSession::EndImage() {
  if (Images) Images->EndDrag();
  Images = nullptr;
}

// Ends the drag in every case: drop, cancel, or a release before it began. The image and the
// capture window go first, then the target and the source are told, then the object, and the
// cursor is reset last.
void TDragSession::Finish(bool Drop, const TPoint* At) {
  TDragSession* s = Current();
  if (!s) return;
  // Emptied before anything else, so that a second call made from inside, by a handler using
  // CancelDrag or by the loss of the capture below, finds no drag and returns.
  Current() = nullptr;
  std::unique_ptr<TDragSession> own(s);
  s->EndImage();
  if (s->CaptureWnd) {
    HWND w = s->CaptureWnd;
    s->CaptureWnd = nullptr;
    if (GetCapture() == w) ReleaseCapture();
    qvWm::DeallocateUtilityWindow(w);
  }
  TPoint pos;
  if (At)
    pos = *At;
  else
    GetCursorPos(&pos);
  TControl* source = s->Source;
  // The token is taken before the target's handlers run, since a drop may free the source.
  auto sourceAlive = source->AliveToken();
  TControl* target = s->Target;
  // A drop needs the release, a drag that has begun, a target, and the target's latest consent.
  // Anything else is reported as cancelled.
  const bool dropped = Drop && s->Started && target && s->Accepted;
  TPoint tp = target ? target->ScreenToClient(pos) : pos;
  s->Object->FCancelling = !dropped;
  s->Object->FDropped = dropped;
  // A target that was entered but gets no drop hears that the drag has left it.
  if (target && !dropped && s->Started) s->AskTarget(target, pos, dsDragLeave);
  if (dropped) target->DragDrop(s->SourceObject(), tp.X, tp.Y);
  if (*sourceAlive && s->Docking) {
    if (!s->Started && Drop && source->ControlStyle().Contains(csClickEvents)) source->Click();
    // a dock drag that started always hears its end
    if (*sourceAlive) source->DoEndDock(nullptr, pos.X, pos.Y);
  } else if (*sourceAlive) {
    if (!s->Started && Drop && source->ControlStyle().Contains(csClickEvents)) {
      // released before the drag began: an ordinary click
      source->Click();
    } else {
      source->DoEndDrag(dropped ? target : nullptr, tp.X, tp.Y);
    }
  }
  s->Object->Finished(dropped ? target : nullptr, tp.X, tp.Y, dropped);
  // Deleted after Finished has been called on it, as the object's last step.
  if (s->OwnsObject) delete s->Object;
  if (Screen) ::SetCursor(Screen->Cursors(crDefault));
}

LRESULT TDragSession::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TDragSession* s = Current();
  // Messages that arrive while the window is being made or torn down do not belong to the session.
  if (!s || s->CaptureWnd != Wnd) return DefWindowProc(Wnd, Msg, WParam, LParam);
  // A mouse message's own point: a quick hand may already be further on
  // when the program reads it.
  TPoint pos{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
  ClientToScreen(Wnd, &pos);
  switch (Msg) {
    case WM_MOUSEMOVE:
      // The drag begins once either axis exceeds the threshold: with 5, a move by 5 is not enough
      // and one by 6 is. The same message that starts the drag also performs its first move.
      if (!s->Started &&
          (std::abs(pos.X - s->StartPos.X) > s->Threshold || std::abs(pos.Y - s->StartPos.Y) > s->Threshold)) {
        s->Started = true;
        s->StartImage();
      }
      if (s->Started) s->MoveTo(pos);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: Finish(true, &pos); return 0;
    case WM_CAPTURECHANGED:
      // LParam names the window that takes the capture. Losing the mouse to another window cancels
      // the drag; the release in Finish does not come here, since the session is already gone by
      // then.
      if (reinterpret_cast<HWND>(LParam) != Wnd) Finish(false);
      return 0;
    case CN_KEYDOWN:
    case WM_KEYDOWN:
      if (WParam == VK_ESCAPE) Finish(false);
      // Keys count as handled while a drag runs; only Escape has an effect.
      return 1;
    case CN_KEYUP:
    case CN_CHAR:
    case WM_KEYUP:
    case WM_CHAR: return 1;
    default: return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
}

TControl* DragControl() { return TDragSession::Current() ? TDragSession::Current()->Source : nullptr; }
// A drag refused while it starts (CancelDrag from the start handler) never begins.
static bool* gDragStartCancelled = nullptr;

void CancelDrag() {
  // Before the session exists there is nothing to finish, so the start handler's refusal is noted
  // in BeginDrag's local flag.
  if (!TDragSession::Current() && gDragStartCancelled) *gDragStartCancelled = true;
  TDragSession::Finish(false);
}

// Asks the start handler first and creates the session only if it agrees. With Immediate the drag
// begins at once; otherwise the session waits for the mouse to pass the threshold.
void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (TDragSession::Current()) return;
  auto s = std::make_unique<TDragSession>();
  s->Source = this;
  s->Docking = FDragKind == dkDock;
  auto alive = FAlive;
  TDragObject* obj = nullptr;
  bool cancelled = false;
  // The previous pointer is kept so that a start nested in a handler does not lose the outer one.
  // The scope guard puts it back even if the handler throws.
  bool* outer = gDragStartCancelled;
  gDragStartCancelled = &cancelled;
  {
    auto restore = ScopeExit([outer] { gDragStartCancelled = outer; });
    if (s->Docking)
      DoStartDock(obj);
    else
      DoStartDrag(obj);
  }
  // The handler freed the control or called CancelDrag; the unpublished session is discarded by
  // its unique_ptr.
  if (!*alive || cancelled) return;
  if (!obj) {
    obj = s->Docking ? static_cast<TDragObject*>(new TDragDockObject(this)) : new TDragControlObject(this);
    s->OwnsObject = true;
  }
  if (s->Docking) {
    // Bounds are relative to the parent and must be converted for the outline. A control without a
    // parent already has screen coordinates.
    const TRect b = BoundsRect();
    const TPoint origin = FParent ? FParent->ClientToScreen(TPoint{b.Left, b.Top}) : TPoint{b.Left, b.Top};
    s->DockStart = Bounds(origin.X, origin.Y, b.Width(), b.Height());
    static_cast<TDragDockObject*>(obj)->SetDockRect(s->DockStart);
  }
  s->Object = obj;
  // A negative threshold asks for the system's setting, with 5 as the value when there is no Mouse
  // object; 0 starts on the first pixel of movement.
  s->Threshold = Threshold < 0 ? (Mouse ? Mouse->DragThreshold() : 5) : Threshold;
  GetCursorPos(&s->StartPos);
  s->Started = Immediate;
  // Published before the window is made, because the window's procedure finds the session through
  // Current().
  TDragSession::Current() = s.release();
  TDragSession* cur = TDragSession::Current();
  cur->CaptureWnd = qvWm::AllocateUtilityWindow(&TDragSession::WndProc);
  // The capture moves to the drag's window, so the graphic control that held it through its parent
  // no longer does.
  if (gCaptureControl) gCaptureControl = nullptr;
  ::SetCapture(cur->CaptureWnd);
  // Images and target are dealt with now, without waiting for the first mouse move.
  if (Immediate) {
    cur->StartImage();
    cur->MoveTo(cur->StartPos);
  }
}

// Does nothing unless this control is the source of the running drag.
void TControl::EndDrag(bool Drop) {
  if (DragControl() == this) TDragSession::Finish(Drop);
}

bool TControl::Dragging() const { return DragControl() == this; }

void TControl::DoStartDrag(TDragObject*& DragObject) { FOnStartDrag(this, DragObject); }
void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) { FOnEndDrag(this, Target, X, Y); }

void TControl::DoStartDock(TDragObject*& DragObject) {
  if (!FOnStartDock) return;
  // The handler is given a pointer of the dock type, so what it returns fits the casts to
  // TDragDockObject in BeginDrag and MoveTo.
  TDragDockObject* dock = nullptr;
  FOnStartDock(this, dock);
  if (dock) DragObject = dock;
}
void TControl::DoEndDock(TObject* Target, Integer X, Integer Y) { FOnEndDock(this, Target, X, Y); }

TCursor TDragDockObject::GetDragCursor(bool Accepted, Integer X, Integer Y) { return crDefault; }

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // The answer starts as true if there is a handler, so one that leaves Accept alone accepts.
  // Without a handler the control is no drop target.
  Accept = static_cast<bool>(FOnDragOver);
  FOnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) { FOnDragDrop(this, Source, X, Y); }

// ---- Window procedure and lookup --------------------------------------------------------------

LRESULT ControlWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Looks up the control that owns the window. The first message finds no property yet; it is
  // matched with the control that CreateWnd left in gCreationControl, and later ones use the
  // property.
  auto* c = static_cast<TWinControl*>(GetProp(Wnd, kControlProp));
  if (!c) {
    if (!gCreationControl) return DefWindowProc(Wnd, Msg, WParam, LParam);
    c = gCreationControl;
    // Cleared at once, so that another window created while this message is handled is not taken
    // for the same control.
    gCreationControl = nullptr;
    // Set before CreateWindowEx returns, since handlers of the creation messages already need the
    // handle.
    c->FHandle = Wnd;
    SetProp(Wnd, kControlProp, c);
  }
  TMessage m{Msg, WParam, LParam, 0};
  c->FWindowProc(m);
  return m.Result;
}

// Windows without the property, such as foreign ones or native children, give null. A handle that
// is no longer a window is refused before the lookup.
TWinControl* FindControl(HWND Handle) {
  if (!Handle || !IsWindow(Handle)) return nullptr;
  return static_cast<TWinControl*>(GetProp(Handle, kControlProp));
}

TControl* FindVCLWindow(const TPoint& Pos) {
  // Native windows inside a control have no property, so the search climbs to the nearest ancestor
  // that belongs to a control.
  for (HWND w = WindowFromPoint(Pos); w; w = GetParent(w))
    if (TWinControl* c = FindControl(w)) return c;
  return nullptr;
}

// Stops at the first window that has a control, then prefers a child found by ControlAtPos at that
// point. This is how graphic controls, which have no window to be found by, become drag targets.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TControl* result = nullptr;
  for (HWND w = WindowFromPoint(Pos); w; w = GetParent(w)) {
    if (TWinControl* c = FindControl(w)) {
      result = c;
      if (TControl* g = c->ControlAtPos(c->ScreenToClient(Pos), AllowDisabled)) result = g;
      break;
    }
  }
  return result;
}

// Without TopForm the nearest form wins, starting with the control itself. With TopForm the walk
// goes on to the outermost control, and the result is null if that is not a form.
TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  if (!Control) return nullptr;
  TControl* c = Control;
  while (c->Parent()) {
    if (!TopForm)
      if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
    c = c->Parent();
  }
  return dynamic_cast<TCustomForm*>(c);
}

TCustomForm* ValidParentForm(TControl* Control, bool TopForm) {
  TCustomForm* f = GetParentForm(Control, TopForm);
  if (!f) throw EInvalidOperation(Format(u"Control '%s' has no parent form", {Control ? Control->Name() : String()}));
  return f;
}

TControl* GetCaptureControl() {
  HWND cap = GetCapture();
  // The system's answer counts: when no window of this thread holds the mouse, a remembered
  // graphic control is out of date and is forgotten.
  if (!cap) {
    gCaptureControl = nullptr;
    return nullptr;
  }
  // The graphic control is the answer only while its parent's window has the capture; otherwise
  // the window's own control is.
  if (gCaptureControl && gCaptureControl->Parent() && gCaptureControl->Parent()->HandleAllocated() &&
      gCaptureControl->Parent()->Handle() == cap)
    return gCaptureControl;
  return FindControl(cap);
}

// The old capture is released before the new one is set. For a graphic control the parent's window
// takes the mouse, and IsControlMouseMsg passes the messages on; without a parent nothing is
// captured.
void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  gCaptureControl = nullptr;
  if (!Control) return;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    ::SetCapture(w->Handle());
    return;
  }
  if (Control->Parent()) {
    gCaptureControl = Control;
    ::SetCapture(Control->Parent()->Handle());
  }
}

// The callback keeps its own copy of the method, so the caller's object need not outlive this
// call. The window has to be given back with DeallocateHWnd.
HWND AllocateHWnd(const TWndMethod& Method) {
  TWndMethod m = Method;
  return qvWm::AllocateUtilityWindow([m](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    TMessage message{msg, wp, lp, 0};
    m(message);
    return message.Result;
  });
}

void DeallocateHWnd(HWND Wnd) { qvWm::DeallocateUtilityWindow(Wnd); }

namespace FlatSB {
// Callers go through these pointers, which lead to the ordinary scroll bar functions of the
// system.
TSetScrollPos SetScrollPos = &::SetScrollPos;
TSetScrollInfo SetScrollInfo = &::SetScrollInfo;
}  // namespace FlatSB

// ---- TWinControl ------------------------------------------------------------------------------

QV_CLASS_IMPL(TWinControl, TControl)

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Destroying comes first so that the csDestroying tests in RemoveControl and AlignControl hold
// during the teardown. The parent is left while the window still exists, then the window goes,
// then the children are let go.
TWinControl::~TWinControl() {
  Destroying();
  if (FParent) FParent->RemoveControl(this);
  if (FHandle) DestroyWindowHandle();
  // children not owned by this control leave it; owned ones go with the owner
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    RemoveControl(c);
  }
}

// The control has no owner, so the caller has to delete it.
TWinControl* TWinControl::CreateParented(HWND ParentWindow) {
  auto* c = new TWinControl(nullptr);
  c->SetParentWindow(ParentWindow);
  return c;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// A child window cannot be made without its parent's, so the chain is created from the outermost
// missing window inwards.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A foreign parent window has no meaning for a control that lies in another control.
  if (FParent || FParentWindow == Value) return;
  if (FHandleBorrowed) {
    FParentWindow = Value;
  } else if (FHandle && Value) {
    ::SetParent(FHandle, Value);
    FParentWindow = Value;
  } else {
    DestroyHandle();
    FParentWindow = Value;
  }
  UpdateControlState();
}

TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FControls[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl* AControl) {
  AControl->ValidateContainer(this);
  FControls.push_back(AControl);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The tab list holds the windowed children only. Its order is the tab order and is independent
    // of the z-order in FControls.
    FTabList.push_back(w);
    w->FParentWindow = nullptr;
  }
  // Set before the messages below, because their handlers read the values from FParent.
  AControl->FParent = this;
  // While the control is still being read, its values may yet change, so inheriting and layout are
  // left to Loaded.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
      // A window made under another parent is moved here; calling Handle() creates this control's
      // own window if it does not exist yet.
      if (w->FHandle && !w->FHandleBorrowed) ::SetParent(w->FHandle, Handle());
      w->UpdateControlState();
    } else if (FHandle) {
      AControl->Invalidate();
    }
    AlignControl(AControl);
  }
  // LParam is 1 for a control that was added and 0 for one that leaves. On removal the message is
  // sent while the control is still in the list.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The form drops the control as its focused one before the window disappears.
    if (TCustomForm* f = ::GetParentForm(this)) f->DefocusControl(w, true);
    // The window goes with the parent it leaves; it is made again, shown, when
    // the control gets a new parent. Never created here: a parent being freed
    // has no window left to hold it.
    if (w->FHandle && !w->ComponentState().Contains(csDestroying)) w->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else if (FHandle && AControl->FVisible) {
    TRect r = AControl->BoundsRect();
    ::InvalidateRect(FHandle, &r, TRUE);
  }
  // The departing graphic control would otherwise go on receiving this window's mouse messages.
  if (gCaptureControl == AControl) {
    gCaptureControl = nullptr;
    if (FHandle && GetCapture() == FHandle) ReleaseCapture();
  }
  // Searched for again, because the message and the focus change above may have altered the list
  // and made the first iterator invalid.
  FControls.erase(std::find(FControls.begin(), FControls.end(), AControl));
  AControl->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// Lets the native window act on a mouse message ahead of the control's own handling. It works on a
// copy, so the caller's message keeps its result. False means that the control was freed meanwhile
// and must not be touched; messages not listed are left alone and give true.
bool TWinControl::PassMouseToNative(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE: break;
    default: return true;
  }
  auto alive = AliveToken();
  TMessage native = Message;
  DefaultHandler(native);
  return *alive;
}

// True for the control itself as well.
bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

// Searches from the front to the back, so the topmost control at the point is found. Hidden
// controls are passed over, as are disabled ones unless they are allowed.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && c->IsWinControl()) continue;
    if (!c->FVisible || !(c->FEnabled || AllowDisabled)) continue;
    // The point is turned into the child's coordinates: (110, 45) for a child at (100, 40) is (10,
    // 5). The hit test and the deeper search both use it.
    const TPoint p{Pos.X - c->FLeft, Pos.Y - c->FTop};
    if (!PtIn(c->ClientRect(), p)) continue;
    if (c->Perform(CM_HITTEST, 0, PointToLParam(p)) == 0) continue;
    if (AllLevels)
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TControl* inner = w->ControlAtPos(p, AllowDisabled, true, true)) return inner;
    // Reached with AllLevels too, when no inner control lies at the point; the container itself is
    // then the hit.
    return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // Handlers may add, remove or free children, so the loop runs over a copy and checks that each
  // control is still listed before calling it. The first non-zero result ends the round.
  std::vector<TControl*> list = FControls;
  for (TControl* c : list) {
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    c->FWindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Children that belong to another owner are left out.
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  auto* c = dynamic_cast<TControl*>(Child);
  if (!c || c->FParent != this) return;
  auto it = std::find(FControls.begin(), FControls.end(), c);
  FControls.erase(it);
  // The control has already been taken out, so ControlCount() is the last valid place to insert.
  // Of three children two remain, and an order of 9 becomes 2, the front.
  Order = std::clamp<Integer>(Order, 0, ControlCount());
  FControls.insert(FControls.begin() + Order, c);
}

// ---- Layout -------------------------------------------------------------------------------------

void TWinControl::DisableAlign() { ++FAlignLevel; }

// Calls are counted, so nested pairs work and the layout runs once, at the outermost call, if
// someone asked for it in between.
void TWinControl::EnableAlign() {
  if (--FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  // While loading, the children's positions are incomplete; Loaded lays out once at the end.
  if (ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading)) return;
  if (FAlignLevel != 0) {
    FControlState += csAlignmentNeeded;
    return;
  }
  // Placing a child calls SetBounds, which asks for alignment again and comes back to this method.
  // The raised count turns those calls into a mere note.
  DisableAlign();
  TRect r = GetClientRect();
  AlignControls(AControl, r);
  // The notes left by the children just placed are wiped before the count drops. If they stayed,
  // EnableAlign would start the layout again without end.
  FControlState -= csAlignmentNeeded;
  EnableAlign();
}

// Shrinks the area that children are aligned in. A client area of 200 by 100 with a border width
// of 4 leaves (4, 4) to (196, 96).
void TWinControl::AdjustClientRect(TRect& Rect) {
  Rect.Left += FBorderWidth;
  Rect.Top += FBorderWidth;
  Rect.Right -= FBorderWidth;
  Rect.Bottom -= FBorderWidth;
}

// Places the children of one alignment along their side and cuts the used strip off Rect, so the
// next control and the next alignment work with what remains.
void TWinControl::DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect, std::vector<TControl*>& Done) {
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (c->FAlign == AAlign && (c->FVisible || ComponentState().Contains(csDesigning))) list.push_back(c);
  // The framework's order within one side: by position, the control being
  // moved winning a tie so that it lands where it was dropped.
  auto key = [AAlign](TControl* c) -> Integer {
    switch (AAlign) {
      case alTop: return c->FTop;
      // Negative so that the ascending sort puts the control nearest the bottom first: lower edges
      // at 300 and 280 give -300 and -280. The right side works the same way.
      case alBottom: return -(c->FTop + c->FHeight);
      case alLeft: return c->FLeft;
      case alRight: return -(c->FLeft + c->FWidth);
      default: return 0;
    }
  };
  std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
    const Integer ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    return a == AControl && b != AControl;
  });
  // In an area 300 high, two alTop controls of 30 and 20 land at 0 and 30. Rect.Top is then 50,
  // and an alClient control placed afterwards gets the remaining 250.
  for (TControl* c : list) {
    Integer l = Rect.Left, t = Rect.Top, w = c->FWidth, h = c->FHeight;
    switch (AAlign) {
      case alTop: w = Rect.Width(); break;
      case alBottom:
        w = Rect.Width();
        t = Rect.Bottom - h;
        break;
      case alLeft: h = Rect.Height(); break;
      case alRight:
        h = Rect.Height();
        l = Rect.Right - w;
        break;
      // Takes the whole remaining area and does not reduce it, so several alClient controls lie on
      // top of each other.
      case alClient:
        w = Rect.Width();
        h = Rect.Height();
        break;
      case alCustom:
        l = c->FLeft;
        t = c->FTop;
        CustomAlignPosition(c, l, t, w, h, Rect);
        break;
      default: break;
    }
    w = std::max(w, 0);
    h = std::max(h, 0);
    // Marks the move as the layout's own, so UpdateAnchorRules leaves the recorded distances as
    // they are.
    c->FAnchorMove = true;
    c->SetBounds(l, t, w, h);
    c->FAnchorMove = false;
    // Subtracts the size the control really has now, which its constraints may have made different
    // from the one asked for.
    switch (AAlign) {
      case alTop: Rect.Top += c->FHeight; break;
      case alBottom: Rect.Bottom -= c->FHeight; break;
      case alLeft: Rect.Left += c->FWidth; break;
      case alRight: Rect.Right -= c->FWidth; break;
      default: break;
    }
    Done.push_back(c);
  }
}

void TWinControl::DoPositionAnchored(TControl* c) {
  const TAnchors a = c->FAnchors;
  // Fixed to the left and top only, the control does not move when the parent changes size.
  if (a.Contains(akLeft) && a.Contains(akTop) && !a.Contains(akRight) && !a.Contains(akBottom)) return;
  const TRect client = GetClientRect();
  const Integer pw = client.Width(), ph = client.Height();
  // No parent size has been recorded yet, so there is nothing to measure against.
  if (c->FOriginalParentSize.X == 0 && c->FOriginalParentSize.Y == 0) return;
  Integer l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
  // Anchored on the right only, the control moves; on both sides, it stretches. With a gap of 50,
  // left 250 and width 100, a parent growing to 500 gives left 350 in the first case and width 200
  // in the second.
  if (a.Contains(akRight)) {
    if (a.Contains(akLeft))
      w = pw - l - c->FAnchorRules.X;
    else
      l = pw - c->FAnchorRules.X - w;
  } else if (!a.Contains(akLeft) && c->FOriginalParentSize.X > 0) {
    // With neither side the centre keeps its share of the width. A centre of 300 in 400 becomes
    // 300 * 500 / 400 = 375, so a control 100 wide goes to 325. The product is formed in 64 bits
    // to avoid overflow.
    l = static_cast<Integer>(static_cast<Int64>(c->FAnchorRules.X) * pw / c->FOriginalParentSize.X) - w / 2;
  }
  if (a.Contains(akBottom)) {
    if (a.Contains(akTop))
      h = ph - t - c->FAnchorRules.Y;
    else
      t = ph - c->FAnchorRules.Y - h;
  } else if (!a.Contains(akTop) && c->FOriginalParentSize.Y > 0) {
    t = static_cast<Integer>(static_cast<Int64>(c->FAnchorRules.Y) * ph / c->FOriginalParentSize.Y) - h / 2;
  }
  // Keeps the distances measured at the original size, so repeated resizing is computed from them
  // and not from rounded results.
  c->FAnchorMove = true;
  c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
  c->FAnchorMove = false;
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  std::vector<TControl*> done;
  // The order shapes the result: top and bottom take the full width, left and right share the
  // height between them, and the client control gets the rest.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) DoAlign(a, AControl, Rect, done);
  // anchored controls follow the parent's size; the control that asked for
  // the alignment has just been placed and keeps its new rules
  for (TControl* c : FControls)
    if (c->FAlign == alNone && c != AControl) DoPositionAnchored(c);
}

// With a window the system knows the position, frames included. Without one, the position is
// worked out from the parent, which throws if there is none.
TPoint TWinControl::GetClientOrigin() {
  if (!FHandle) return TControl::GetClientOrigin();
  POINT p{0, 0};
  ::ClientToScreen(FHandle, &p);
  return p;
}

TRect TWinControl::GetClientRect() {
  if (FHandle) {
    TRect r;
    ::GetClientRect(FHandle, &r);
    return r;
  }
  return TControl::GetClientRect();
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!CanResize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The fields are not set here. SetWindowPos makes Windows send size and move messages, and their
  // handlers read the result back through UpdateBounds, so the fields show what the window
  // accepted. A minimised window has no useful position to set.
  if (FHandle && !FHandleBorrowed && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // No WM_SIZE will come without a window being resized, so the children are laid out from here.
    if (sized) Realign();
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::SetBorderWidth(Integer Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

// Copies the window's real position into the fields. The system gives it in screen coordinates;
// for a child window, both corners are mapped into the parent's client area, which is what Left
// and Top count from.
void TWinControl::UpdateBounds() {
  if (!FHandle || FHandleBorrowed) return;
  TRect r;
  ::GetWindowRect(FHandle, &r);
  if (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) {
    if (HWND p = ::GetParent(FHandle)) {
      POINT pts[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
      MapWindowPoints(nullptr, p, pts, 2);
      r = {pts[0].X, pts[0].Y, pts[1].X, pts[1].Y};
    }
  }
  if (r.Left != FLeft || r.Top != FTop || r.Width() != FWidth || r.Height() != FHeight) {
    UpdateBoundsRect(r);
    UpdateAnchorRules();
  }
}

void TWinControl::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  if (M == D) return;
  // Alignment waits until the children and this control are all scaled. A layout in between would
  // mix old and new sizes.
  DisableAlign();
  for (TControl* c : std::vector<TControl*>(FControls)) c->ChangeScale(M, D, IsDpiChange);
  TControl::ChangeScale(M, D, IsDpiChange);
  EnableAlign();
}

// ---- Handles -----------------------------------------------------------------------------------

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  // Keeps a container from painting over the windows of its children.
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (FParent)
    Params.WndParent = FParent->Handle();
  else
    Params.WndParent = FParentWindow;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW;
  // Windows reports double clicks only to classes with this style; without it a second press
  // arrives as an ordinary one.
  if (FControlStyle.Contains(csDoubleClicks)) Params.WindowClass.style |= CS_DBLCLKS;
  // Not the procedure that is registered: CreateWnd keeps it as FDefWndProc and puts
  // ControlWindowProc in its place.
  Params.WindowClass.lpfnWndProc = &DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  Params.WindowClass.hInstance = HInstance;
  Params.WinClassName = ClassName();
}

// Builds on a native class: its procedure and settings are taken over, so it becomes the default
// handling, while the control keeps its own class name. The choice about double clicks stays the
// control's. If the class is unknown, Params is left unchanged.
void TWinControl::CreateSubClass(TCreateParams& Params, const char16_t* ControlClassName) {
  WNDCLASSW wc{};
  if (!GetClassInfo(HInstance, ControlClassName, &wc)) return;
  const UINT keep = Params.WindowClass.style & CS_DBLCLKS;
  Params.WindowClass = wc;
  Params.WindowClass.style = (wc.style & ~CS_DBLCLKS) | keep;
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  FHandle = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                           Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, HInstance, Params.Param);
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD)) {
    auto* owner = dynamic_cast<TWinControl*>(Owner());
    // While the owner is still being read, the control may not have its parent yet; the owner's
    // window stands in for it.
    if (owner && owner->ComponentState().Contains(csReading))
      params.WndParent = owner->Handle();
    else
      throw EInvalidOperation(Format(u"Control '%s' has no parent window", {Name()}));
  }
  // Saved before the class is registered with ControlWindowProc. DefaultHandler calls it for
  // whatever the control does not handle itself.
  FDefWndProc = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : &DefWindowProc;
  WNDCLASSW existing{};
  const bool registered = GetClassInfo(HInstance, params.WinClassName.c_str(), &existing);
  // A class of that name with a different procedure would not send its messages here, so it is
  // removed and registered anew.
  if (!registered || existing.lpfnWndProc != &ControlWindowProc) {
    if (registered) UnregisterClass(params.WinClassName.c_str(), HInstance);
    WNDCLASSW wc = params.WindowClass;
    wc.lpfnWndProc = &ControlWindowProc;
    wc.lpszClassName = params.WinClassName.c_str();
    wc.hInstance = HInstance;
    if (!RegisterClass(&wc)) throw EOutOfResources(u"Error creating window class");
  }
  // Creating one window can lead to creating another. The earlier value is put back on leaving,
  // also when creation throws.
  TWinControl* saved = gCreationControl;
  gCreationControl = this;
  {
    auto cleanUp = ScopeExit([&] { gCreationControl = saved; });
    CreateWindowHandle(params);
  }
  if (!FHandle) throw EOutOfResources(u"Error creating window");
  // Usually the first message has set the property already; this covers a window whose creation
  // sent none to ControlWindowProc.
  if (!GetProp(FHandle, kControlProp)) SetProp(FHandle, kControlProp, this);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // the window may have changed the size it was given (minimum sizes)
  UpdateBounds();
  // The client area is known exactly only now that the window exists, so the children's distances
  // are measured again.
  for (TControl* c : FControls) c->UpdateAnchorRules();
  // Children whose windows are older than this one are moved into it.
  for (TWinControl* w : FTabList)
    if (w->FHandle && !w->FHandleBorrowed) ::SetParent(w->FHandle, FHandle);
}

// Ties the control to a window that it does not own. The borrowed flag keeps the control from
// moving, resizing or destroying it. A window of its own is destroyed first; null ends the loan.
void TWinControl::SetBorrowedHandle(HWND AHandle) {
  if (FHandle && !FHandleBorrowed) DestroyHandle();
  FHandle = AHandle;
  FHandleBorrowed = AHandle != nullptr;
  if (!AHandle) FShowing = false;
}

// Hands the living window to the caller, who becomes responsible for it. With the property
// removed, its messages no longer reach this control. A borrowed window cannot be given away and
// yields null.
HWND TWinControl::DetachHandle() {
  if (!FHandle || FHandleBorrowed) return nullptr;
  HWND h = FHandle;
  if (GetCapture() == h) ReleaseCapture();
  RemoveProp(h, kControlProp);
  FHandle = nullptr;
  FShowing = false;
  return h;
}

// Counterpart of DetachHandle: takes ownership of a window and ties it to this control. The
// property helps only if the window's procedure is ControlWindowProc. Ignored when a window is
// already there.
void TWinControl::AdoptHandle(HWND AHandle) {
  if (FHandle || !AHandle || !IsWindow(AHandle)) return;
  FHandle = AHandle;
  FHandleBorrowed = false;
  SetProp(AHandle, kControlProp, this);
}

void TWinControl::DestroyWindowHandle() {
  if (FHandleBorrowed) {
    SetBorrowedHandle(nullptr);
    return;
  }
  FControlState += csDestroyingHandle;
  // Kept in a local because WMNCDestroy sets FHandle to null while DestroyWindow runs. The window
  // may also have gone already with its parent, hence the IsWindow test.
  HWND h = FHandle;
  if (h && IsWindow(h)) {
    if (GetCapture() == h) ReleaseCapture();
    ::DestroyWindow(h);
  }
  FHandle = nullptr;
  FControlState -= csDestroyingHandle;
}

void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  if (FHandleBorrowed) {
    DestroyWindowHandle();
    return;
  }
  // the window may have changed its text (a native edit)
  const int len = GetWindowTextLength(FHandle);
  String text(static_cast<size_t>(len), u'\0');
  if (len > 0) GetWindowText(FHandle, text.data(), len + 1);
  // CreateParams passes FText to the next window, so text typed into a native edit survives when
  // the window is made again.
  FText = text;
  DestroyWindowHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go first, so that each can save its text; Windows would otherwise destroy their
  // windows along with this one.
  for (TWinControl* w : FTabList)
    if (w->FHandle) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // The focus is lost with the old window, so it is noted here and given to the new one at the end
  // if the control can still take it.
  const bool wasFocused = Focused();
  FControlState += csRecreating;
  DestroyHandle();
  UpdateControlState();
  if (!FHandle && FShowing) HandleNeeded();
  FControlState -= csRecreating;
  if (wasFocused && FHandle && CanFocus()) ::SetFocus(FHandle);
}

// Whether this control's window should be on screen: it is visible and its
// parents are showing, up to a form or a foreign parent window.
void TWinControl::UpdateShowing() {
  const bool show =
      (FVisible || (ComponentState().Contains(csDesigning) && !FControlStyle.Contains(csNoDesignVisible))) &&
      !FControlState.Contains(csReadingState) && !ComponentState().Contains(csDestroying);
  if (show) {
    if (!FHandle) CreateHandle();
    // Children are brought up to date before this window is shown, so that they appear together
    // with it. The copy allows for changes of the tab list meanwhile.
    for (TWinControl* w : std::vector<TWinControl*>(FTabList)) w->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    // The message is sent only when the state really changes; CMShowingChanged then shows or hides
    // the window.
    FShowing = show;
    Perform(CM_SHOWINGCHANGED, 0, 0);
  }
}

// Nothing is done while an ancestor is not showing: when it appears, its UpdateShowing reaches
// this control. The outermost control has to be a form or lie in a foreign window, since otherwise
// there is nothing to appear in.
void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  while (c->FParent) {
    c = c->FParent;
    if (!c->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(c) || c->FParentWindow) UpdateShowing();
}

// Passes the request up the chain, so that a container on the way can bring the page with the
// control forward.
void TWinControl::ShowControl(TControl* AControl) {
  if (FParent) FParent->ShowControl(this);
}

// The child list and the system's stacking order are changed together; painting and hit tests use
// the first, overlapping windows the second.
void TWinControl::SetZOrder(bool TopMost) {
  TControl::SetZOrder(TopMost);
  if (FHandle && !FHandleBorrowed)
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Shows or hides without moving, restacking or activating the window, so the focus stays where it
// is.
void TWinControl::CMShowingChanged(TMessage&) {
  if (!FHandle || FHandleBorrowed) return;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  // A hidden control must not keep the focus, or the keyboard would go to something that cannot be
  // seen. CMEnabledChanged does the same for a disabled one.
  if (!FVisible && FParent)
    if (TCustomForm* f = ::GetParentForm(this)) f->DefocusControl(this, false);
  if (!ComponentState().Contains(csLoading)) UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  if (!FEnabled && FParent)
    if (TCustomForm* f = ::GetParentForm(this)) f->DefocusControl(this, false);
  // At design time the window stays enabled, so that a disabled control can still be selected with
  // the mouse.
  if (FHandle && !FHandleBorrowed && !ComponentState().Contains(csDesigning)) EnableWindow(FHandle, FEnabled);
}

void TWinControl::SetEnabled(bool Value) { TControl::SetEnabled(Value); }

// After its own repaint the control tells its children. Those that follow their parent's colour
// take it and tell theirs, so the change runs down the tree. Fonts and reading direction spread in
// the same way.
void TWinControl::CMColorChanged(TMessage& Message) {
  TControl::CMColorChanged(Message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
  TControl::CMBiDiModeChanged(Message);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMParentBiDiModeChanged(TMessage& Message) { TControl::CMParentBiDiModeChanged(Message); }

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentBackground(bool Value) {
  if (ParentBackground() == Value) return;
  if (Value)
    FControlStyle += csParentBackground;
  else
    FControlStyle -= csParentBackground;
  Invalidate();
}

void TWinControl::CMTextChanged(TMessage& Message) { TControl::CMTextChanged(Message); }

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

// WParam 0 is the request for this control. The parents receive 1, which is passed further up and
// repaints nothing; it only lets them know that something inside them changed.
void TWinControl::CMInvalidate(TMessage& Message) {
  if (FHandle) {
    if (FParent) FParent->Perform(CM_INVALIDATE, 1, 0);
    if (Message.WParam == 0) ::InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
  }
}

String TWinControl::GetText() const {
  // The window holds the current text, which the user may have edited; FText can be older.
  if (!FHandle) return FText;
  const int len = GetWindowTextLength(FHandle);
  String text(static_cast<size_t>(len), u'\0');
  if (len > 0) GetWindowText(FHandle, text.data(), len + 1);
  return text;
}

// The tab position is applied once the siblings are in the list. The window is created and shown
// as the last step, when its bounds and layout are settled.
void TWinControl::Loaded() {
  if (FTabOrderToApply >= 0) {
    UpdateTabOrder(FTabOrderToApply);
    FTabOrderToApply = -1;
  }
  TControl::Loaded();
  if (FHandle) UpdateBounds();
  Realign();
  UpdateControlState();
}

// ---- Messages of windowed controls ---------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (TCustomForm* f = ::GetParentForm(this)) {
        auto alive = AliveToken();
        // The form may refuse the focus, in which case the message goes no further. Its handlers
        // may also free this control.
        if (!f->SetFocusedControl(this)) return;
        if (!*alive) return;
      }
      break;
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(Message);
      // A control that is transparent to the mouse still has to receive it where one of its
      // graphic children lies, since those are reached only through this window.
      if (Message.Result == HTTRANSPARENT &&
          ControlAtPos(ScreenToClient({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}), false))
        Message.Result = HTCLIENT;
      return;
    case WM_CANCELMODE:
      // The graphic child that holds the mouse through this window is told first, as it gets no
      // messages from the system.
      if (FHandle && GetCapture() == FHandle && gCaptureControl && gCaptureControl->FParent == this)
        gCaptureControl->Perform(WM_CANCELMODE, 0, 0);
      break;
    default:
      // The wheel is left out because its position is in screen coordinates; the window handles it
      // itself.
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
          Message.Msg != WM_MOUSEHWHEEL) {
        if (IsControlMouseMsg(Message)) return;
      } else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
        if (Dragging()) return;
      }
      break;
  }
  TControl::WndProc(Message);
}

// Passes a mouse message to a graphic child. While this window has the capture, the child that
// captured gets it wherever the pointer is; if the window captured for itself, the result is false
// and it handles the message. Without a capture the position decides.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  TPoint p = Message.Pos();
  if (FHandle && GetCapture() == FHandle) {
    if (gCaptureControl && gCaptureControl->FParent == this) control = gCaptureControl;
  } else {
    control = ControlAtPos(p, false);
  }
  if (!control) return false;
  // The child expects its own coordinates: (110, 45) in this window is (10, 5) for a child at
  // (100, 40).
  p.X -= control->FLeft;
  p.Y -= control->FTop;
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

// Handles the messages that need a window and leaves the common ones, such as mouse buttons, to
// TControl::Dispatch.
void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); return;
    case WM_KEYUP: WMKeyUp(Message); return;
    case WM_SYSKEYUP: WMSysKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SYSCHAR: WMSysChar(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_MOUSEACTIVATE: WMMouseActivate(Message); return;
    case WM_COMMAND: WMCommand(Message); return;
    case WM_NOTIFY: WMNotify(Message); return;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX: WMCtlColor(Message); return;
    case WM_DRAWITEM: WMDrawItem(Message); return;
    case WM_MEASUREITEM: WMMeasureItem(Message); return;
    case WM_HSCROLL: WMHScroll(Message); return;
    case WM_VSCROLL: WMVScroll(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_RECREATEWND: CMRecreateWnd(Message); return;
    case CM_INVALIDATE: CMInvalidate(Message); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); return;
    case CM_WININICHANGE: CMWinIniChange(Message); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return;
    default: TControl::Dispatch(Message); return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Before the window exists, text messages work on FText.
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  switch (Message.Msg) {
    // The field is kept in step and the message still goes on to the window, which has to change
    // its own text.
    case WM_SETTEXT: FText = Message.LParam ? reinterpret_cast<const char16_t*>(Message.LParam) : u""; break;
    case WM_CONTEXTMENU:
      // A child that did not show a menu lets its framework parent try. The
      // parent's own default handling has then passed it further up, so the
      // system's does not send it up once more.
      if (FParent) {
        Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    default:
      // notifications of native children come back to them reflected
      if (Message.Msg == WM_CTLCOLOREDIT || Message.Msg == WM_CTLCOLORBTN || Message.Msg == WM_CTLCOLORSTATIC ||
          Message.Msg == WM_CTLCOLORLISTBOX || Message.Msg == WM_CTLCOLORSCROLLBAR) {
        // LParam is the child's window. It gets the message with CN_BASE added and its answer, a
        // brush, is returned to Windows.
        Message.Result =
            SendMessage(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
  }
  Message.Result =
      CallWindowProc(FDefWndProc ? FDefWndProc : &DefWindowProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// The last message a window gets, also when it is destroyed together with its parent. The default
// handling still needs the handle, so the fields are cleared after it.
void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) RemoveProp(FHandle, kControlProp);
  FHandle = nullptr;
  FShowing = false;
}

// The fields are updated first, then the native part adapts, and the children are laid out in the
// final client area before OnResize runs.
void TWinControl::WMSize(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  if (FHandle) UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMMouseActivate(TMessage& Message) {
  // The low word is the hit test code and the high word the mouse message that caused the
  // activation, from which the button is derived.
  const Integer hitTest = int16_t(LOWORD(Message.LParam));
  TMouseButton button = mbLeft;
  switch (HIWORD(Message.LParam)) {
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN: button = mbRight; break;
    case WM_MBUTTONDOWN:
    case WM_NCMBUTTONDOWN: button = mbMiddle; break;
    default: break;
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(cursor);
  const TMouseActivate answer = MouseActivate(button, KeyboardStateToShiftState(), p.X, p.Y, hitTest);
  if (answer == maDefault)
    DefaultHandler(Message);
  else
    Message.Result = LRESULT(answer);  // the MA_ values, in the same order
}

void TWinControl::WMSetCursor(TMessage& Message) {
  // Frame areas and child windows have cursors of their own, so this covers only the window's
  // client area.
  if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
    // A cursor set for the whole screen goes before the others. Then comes the graphic child under
    // the pointer, even if its cursor is crDefault, and the window's own cursor only if there is
    // no child. crDefault leaves the choice to the window class.
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cursor = c ? c->Cursor() : FCursor;
    }
    if (cursor != crDefault && Screen) {
      ::SetCursor(Screen->Cursors(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

namespace {
// A notification from a native child goes back to its control as CN_*;
// a child without a control answers as the default handler would.
bool Reflect(TMessage& Message, HWND Child) {
  if (TWinControl* c = FindControl(Child)) {
    Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return true;
  }
  return false;
}
}  // namespace

void TWinControl::WMCommand(TMessage& Message) {
  // LParam is null for a command from a menu or an accelerator; no control is found then and the
  // default handling takes it.
  if (!Reflect(Message, reinterpret_cast<HWND>(Message.LParam))) DefaultHandler(Message);
}

void TWinControl::WMNotify(TMessage& Message) {
  // Has the layout of the header with which each WM_NOTIFY structure begins; only the sender's
  // window is used here.
  struct NMHDR_ {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
  };
  auto* h = reinterpret_cast<NMHDR_*>(Message.LParam);
  if (!h || !Reflect(Message, h->hwndFrom)) DefaultHandler(Message);
}

void TWinControl::WMCtlColor(TMessage& Message) {
  if (!Reflect(Message, reinterpret_cast<HWND>(Message.LParam))) DefaultHandler(Message);
}

void TWinControl::WMDrawItem(TMessage& Message) {
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  // For a menu item hwndItem is not a window, so it cannot be reflected to a control.
  if (!d || d->CtlType == ODT_MENU || !Reflect(Message, d->hwndItem)) DefaultHandler(Message);
}

void TWinControl::WMMeasureItem(TMessage& Message) {
  auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  // This message names the child only by its identifier, so the window has to be looked up first.
  HWND child = m && m->CtlType != ODT_MENU && FHandle ? GetDlgItem(FHandle, int(m->CtlID)) : nullptr;
  if (!child || !Reflect(Message, child)) DefaultHandler(Message);
}

void TWinControl::WMHScroll(TMessage& Message) {
  // LParam is null for the window's own scroll bar; otherwise it is a scroll bar control, which
  // gets the message back.
  if (!Message.LParam || !Reflect(Message, reinterpret_cast<HWND>(Message.LParam))) DefaultHandler(Message);
}

void TWinControl::WMVScroll(TMessage& Message) {
  if (!Message.LParam || !Reflect(Message, reinterpret_cast<HWND>(Message.LParam))) DefaultHandler(Message);
}

// ---- Painting ------------------------------------------------------------------------------------

void TWinControl::WMPaint(TMessage& Message) {
  // A DC in WParam means that somebody else chose where to paint, perhaps a buffer already, so it
  // is used directly.
  if (Message.WParam != 0 || !FDoubleBuffered) {
    PaintHandler(Message);
    return;
  }
  // Off screen first, then one copy: no flicker between erase and paint.
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(FHandle, &ps);
  qvPaintBuffer::PaintOffScreen(this, dc, ps.rcPaint, [this](HDC mem) {
    TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(mem), 0, 0};
    PaintHandler(m);
  });
  EndPaint(FHandle, &ps);
}

void qvPaintBuffer::PaintOffScreen(TWinControl* AControl, HDC ADC, const TRect& ARect,
                                   const std::function<void(HDC)>& APaint) {
  // An empty update area needs no painting, and no bitmap of that size could be made.
  if (ARect.Width() <= 0 || ARect.Height() <= 0) return;
  HDC mem = CreateCompatibleDC(ADC);
  HBITMAP bmp = CreateCompatibleBitmap(ADC, ARect.Width(), ARect.Height());
  HGDIOBJ old = SelectObject(mem, bmp);
  // The bitmap is only as large as the update area. Moving the origin lets painting use window
  // coordinates: with the area starting at (50, 20), that point falls on pixel (0, 0).
  SetWindowOrgEx(mem, ARect.Left, ARect.Top, nullptr);
  AControl->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
  APaint(mem);
  // The origin goes back to zero before the copy, since BitBlt reads its source position in the
  // DC's own coordinates.
  SetWindowOrgEx(mem, 0, 0, nullptr);
  BitBlt(ADC, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), mem, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected, so the original one is put back first.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void TWinControl::PaintHandler(TMessage& Message) {
  PAINTSTRUCT ps{};
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  // BeginPaint and EndPaint are a pair that only the caller of BeginPaint may close; with a DC
  // passed in, neither is called.
  const bool own = dc == nullptr;
  if (own) dc = BeginPaint(FHandle, &ps);
  const int saved = SaveDC(dc);
  // graphic children paint after the window, so they are left out of its clip
  int clip = 1;
  for (TControl* c : FControls)
    if (!c->IsWinControl() && c->FVisible && c->FControlStyle.Contains(csOpaque)) {
      ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
      ++clip;
    }
  PaintWindow(dc);
  // Lifts the exclusions made above, which would otherwise keep the opaque children from painting
  // in PaintControls.
  RestoreDC(dc, saved);
  PaintControls(dc, nullptr);
  if (own) EndPaint(FHandle, &ps);
}

// The native procedure paints, taking the DC from WParam. TCustomControl replaces this with its
// own Paint.
void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

// Paints the graphic children from back to front; windowed ones have their own WM_PAINT. First
// gives the child to begin with, and if it is not in the list painting starts at the back.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = FControls.begin();
  if (First) {
    it = std::find(FControls.begin(), FControls.end(), First);
    if (it == FControls.end()) it = FControls.begin();
  }
  for (; it != FControls.end(); ++it) {
    auto* g = dynamic_cast<TGraphicControl*>(*it);
    if (!g || !(g->FVisible || g->ComponentState().Contains(csDesigning))) continue;
    RECT clip;
    if (GetClipBox(DC, &clip) == NULLREGION) continue;
    const TRect b = g->BoundsRect();
    // Children wholly outside the area being repainted are skipped.
    if (b.Right <= clip.Left || b.Left >= clip.Right || b.Bottom <= clip.Top || b.Top >= clip.Bottom) continue;
    const int saved = SaveDC(DC);
    POINT org;
    GetViewportOrgEx(DC, &org);
    // The child paints as if its corner were (0, 0). Its drawing is clipped to its size, and
    // RestoreDC undoes both for the next one.
    SetViewportOrgEx(DC, org.X + g->FLeft, org.Y + g->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, g->FWidth, g->FHeight);
    g->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (dc) {
    TRect r = GetClientRect();
    HBRUSH b = CreateSolidBrush(ColorToRGB(FColor));
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // Tells Windows that the background is done, so that it does not fill it again.
  Message.Result = 1;
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  if (!FHandle) return;
  ::InvalidateRect(FHandle, nullptr, TRUE);
  Update();
}

// Draws the control and, by recursion, its windowed children into a foreign DC. Graphic children
// come with WM_PAINT, through PaintHandler.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  if (!FHandle) return;
  const int saved = SaveDC(DC);
  SetViewportOrgEx(DC, X, Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  RestoreDC(DC, saved);
  // The DC has been restored, so each child sets its origin from the start: with X at 100, a child
  // whose left is 10 is drawn at 110.
  for (TWinControl* w : FTabList)
    if (w->FVisible && w->FHandle) w->PaintTo(DC, X + w->FLeft, Y + w->FTop);
}

// ---- Focus and tab order -----------------------------------------------------------------------------

bool TWinControl::CanFocus() {
  TCustomForm* f = ::GetParentForm(this);
  if (!f) return false;
  // The control and every parent below the form must be visible and enabled. The form itself is
  // not tested.
  for (TControl* c = this; c != f; c = c->FParent)
    if (!c || !(c->FVisible && c->FEnabled)) return false;
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // Going through the form keeps its record of the active control right. Without a form or a
  // foreign parent, the call to ValidParentForm below serves to throw the exception.
  if (TCustomForm* f = ::GetParentForm(this)) {
    f->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    ValidParentForm(this);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  // The window style is a copy of the field, so it is changed along with it; a window made later
  // gets it from CreateParams.
  if (FHandle) {
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~LONG(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

Integer TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    // applied after loading, when every sibling is in the list
    FTabOrderToApply = Value;
    return;
  }
  UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(Integer Value) {
  if (!FParent) return;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The control is already out of the list, so its size is the last possible position. Among three
  // siblings a value of 10 becomes 2, the end.
  Value = std::clamp<Integer>(Value, 0, static_cast<Integer>(list.size()));
  list.insert(list.begin() + Value, this);
}

// Each control is followed directly by its own children, so tabbing goes through a container
// before it moves on to the next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const Integer n = static_cast<Integer>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // Starting from an unknown or null control, the search begins one step before the wanted end.
  // With three controls, forward starts at 2 and first looks at 0; backward starts at 0 and first
  // looks at 2.
  Integer start = found == list.end() ? (GoForward ? n - 1 : 0) : static_cast<Integer>(found - list.begin());
  Integer i = start;
  do {
    if (GoForward)
      i = (i + 1) % n;
    else
      i = (i + n - 1) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    // Back at the control it started from: nothing else can take the focus.
    if (c == CurControl) break;
    if ((!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this) && c->CanFocus()) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectFirst() {
  TCustomForm* f = ::GetParentForm(this);
  if (!f) return;
  // Prefers a tab stop and takes any control that can have the focus if there is none.
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) f->SetActiveControl(c);
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When tab stops are not asked for, the search is limited to this control's direct children, as
  // fits arrow keys moving within a group.
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::DoEnter() { FOnEnter(this); }
void TWinControl::DoExit() { FOnExit(this); }

// ---- Keyboard ------------------------------------------------------------------------------------------

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) { FOnKeyDown(this, Key, Shift); }
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) { FOnKeyUp(this, Key, Shift); }
void TWinControl::KeyPress(Char& Key) { FOnKeyPress(this, Key); }

// True means that the key is used up or the control is gone; either way the caller must not go on.
// A form with KeyPreview sees the key before the control does.
bool TWinControl::DoKeyDown(TMessage& Message) {
  auto alive = AliveToken();
  TCustomForm* f = ::GetParentForm(this);
  if (f && f != this && f->KeyPreview() && f->DoKeyDown(Message)) return true;
  if (!*alive) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    WORD key = Message.CharCode();
    KeyDown(key, KeyDataToShiftState(Message.KeyData()));
    if (!*alive) return true;
    // The handler may replace the key. The new value is written back so that the default handling
    // works with it, and 0 drops the key.
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  auto alive = AliveToken();
  TCustomForm* f = ::GetParentForm(this);
  if (f && f != this && f->KeyPreview() && f->DoKeyUp(Message)) return true;
  if (!*alive) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    WORD key = Message.CharCode();
    KeyUp(key, KeyDataToShiftState(Message.KeyData()));
    if (!*alive) return true;
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

// Same path as DoKeyDown for characters: preview by the form, then the control's event, which may
// change the character or set it to 0.
bool TWinControl::DoKeyPress(TMessage& Message) {
  auto alive = AliveToken();
  TCustomForm* f = ::GetParentForm(this);
  if (f && f != this && f->KeyPreview() && f->DoKeyPress(Message)) return true;
  if (!*alive) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Char ch = static_cast<Char>(Message.CharCode());
    KeyPress(ch);
    if (!*alive) return true;
    Message.SetCharCode(ch);
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}
void TWinControl::WMSysKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}
void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}
void TWinControl::WMSysKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}
void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}
void TWinControl::WMSysChar(TMessage& Message) { DefaultHandler(Message); }

// Looks for a shortcut in the popup menus of the control and its parents, nearest first, and then
// lets the form try.
bool TWinControl::IsMenuKey(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return false;
  for (TControl* c = this; c; c = c->FParent)
    if (TPopupMenu* m = c->GetPopupMenu())
      if (m->IsShortCut(Message.CharCode(), Message.KeyData())) return true;
  if (TCustomForm* f = ::GetParentForm(this)) return f->IsShortCut(Message);
  return false;
}

void TWinControl::CNKeyDown(TMessage& Message) {
  // Stands at each early return and reports the key as used. Only a key nobody wanted reaches the
  // end, where it becomes 0.
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    auto alive = AliveToken();
    // Offers the key as CM_CHILDKEY with this control as the sender, before it is treated as a
    // dialog key.
    if (Perform(CM_CHILDKEY, Message.CharCode(), reinterpret_cast<LPARAM>(this)) != 0) return;
    if (!*alive) return;
    LRESULT mask = 0;
    switch (Message.CharCode()) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN:
      case VK_EXECUTE:
      case VK_ESCAPE:
      case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
      default: break;
    }
    // The control says through WM_GETDLGCODE which of these keys it wants itself. If Tab is
    // pressed and DLGC_WANTTAB is missing, the form gets it as CM_DIALOGKEY and can move the
    // focus; with the bit set, the key stays here.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode(), 0) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      if (!*alive) return;
      if (TCustomForm* f = ::GetParentForm(this))
        if (f->Perform(CM_DIALOGKEY, Message.CharCode(), Message.KeyData()) != 0) return;
    }
    if (!*alive) return;
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) { Message.Result = 0; }

void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  if (!ComponentState().Contains(csDesigning)) {
    // A control that takes characters as input keeps them. For others a plain letter may serve as
    // an accelerator, so the form is asked.
    if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0)
      if (TCustomForm* f = ::GetParentForm(this))
        if (f->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData()) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    if (Message.CharCode() == VK_TAB || Message.CharCode() == VK_LEFT || Message.CharCode() == VK_RIGHT ||
        Message.CharCode() == VK_UP || Message.CharCode() == VK_DOWN) {
      // Alt with a navigation key is the window's, not the dialog's
    }
  }
  Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  Message.Result = 0;
  // Alt+Space opens the window's system menu and is left to Windows.
  if (Message.CharCode() != VK_SPACE)
    if (TCustomForm* f = ::GetParentForm(this))
      Message.Result = f->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData());
}

// ---- TCustomControl and TGraphicControl ------------------------------------------------------------

QV_CLASS_IMPL(TCustomControl, TWinControl)

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  // Returns the DC while the window it came from still exists; the base destructor destroys the
  // window afterwards.
  if (FCanvas) FCanvas->FreeHandle();
}

namespace {
// Points a control's canvas at the paint DC for one Paint, then lets it go.
struct TPaintScope {
  TControlCanvas* Canvas;
  // Refers to the control's own FPaintDC. The earlier value is kept in Old, so that a paint nested
  // in another puts back the outer DC.
  HDC& Slot;
  HDC Old;
  std::shared_ptr<const bool> Alive;
  TPaintScope(TControlCanvas* canvas, HDC& slot, HDC dc, TControl* c, std::shared_ptr<const bool> alive)
      : Canvas(canvas), Slot(slot), Old(slot), Alive(std::move(alive)) {
    Slot = dc;
    Canvas->Lock();
    // Lets go of a DC the canvas may have fetched for drawing outside a paint, before it is given
    // this one.
    Canvas->FreeHandle();
    Canvas->SetHandle(dc);
    Canvas->SetFont(c->Font());
    Canvas->Brush()->SetColor(c->Color());
  }
  ~TPaintScope() {
    // Paint may have freed the control, and the canvas and the slot with it; nothing of them may
    // be touched then.
    if (!*Alive) return;
    Canvas->SetHandle(nullptr);
    Canvas->Unlock();
    Slot = Old;
  }
};
}  // namespace

void TCustomControl::PaintWindow(HDC DC) {
  auto alive = AliveToken();
  FControlState += csCustomPaint;
  {
    TPaintScope scope(FCanvas.get(), FPaintDC, DC, this, alive);
    Paint();
  }
  if (*alive) FControlState -= csCustomPaint;
}

void TCustomControl::Dispatch(TMessage& Message) {
  // Printing the client area (a parent's themed background, a buffered
  // paint, PrintWindow) paints into the DC given, with the graphic children.
  if (Message.Msg == WM_PRINTCLIENT && Message.WParam != 0 && (!(Message.LParam & PRF_CHECKVISIBLE) || FVisible)) {
    // Rewritten as a WM_PAINT with a DC, so PaintHandler does not call BeginPaint and draws where
    // the caller asked.
    TMessage m{WM_PAINT, Message.WParam, 0, 0};
    PaintHandler(m);
    Message.Result = 0;
    return;
  }
  TWinControl::Dispatch(Message);
}

QV_CLASS_IMPL(TGraphicControl, TControl)

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
  if (FCanvas) FCanvas->FreeHandle();
}

// Windows sends no WM_PAINT to a control without a window. The message comes from the parent's
// PaintControls, with the origin and clip already set for this control.
void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  TControl::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
  // Without a DC there is nothing to paint on.
  if (Message.WParam == 0) return;
  TPaintScope scope(FCanvas.get(), FPaintDC, reinterpret_cast<HDC>(Message.WParam), this, AliveToken());
  Paint();
}

// ---- TControlCanvas ------------------------------------------------------------------------------

QV_CLASS_IMPL(TControlCanvas, TCanvas)

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // The DC belongs to the former control's window and must be returned before the canvas changes
  // sides.
  FreeHandle();
  FControl = Value;
}

// Only a DC that CreateHandle fetched is released here; one lent by a paint scope is not in
// FDeviceContext. It has to be returned to the window it came from, which is why FWindowHandle is
// cleared last.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  HDC dc = FDeviceContext;
  FDeviceContext = nullptr;
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, dc);
  FWindowHandle = nullptr;
}

void TControlCanvas::UpdateTextFlags() {
  if (!FControl) return;
  // Changes only the reading order bit and keeps the other text flags.
  Integer flags = TextFlags() & ~Integer(ETO_RTLREADING);
  if (FControl->UseRightToLeftReading()) flags |= ETO_RTLREADING;
  SetTextFlags(flags);
}

// Fetches a DC for drawing outside a paint. A windowed control uses its own window; a graphic one
// borrows its parent's, shifted to its position and clipped to its size. Without a window to draw
// on, nothing is set.
void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  HWND wnd = nullptr;
  TPoint offset{};
  TRect clip{};
  if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
    wnd = w->Handle();
  } else if (FControl->Parent()) {
    wnd = FControl->Parent()->Handle();
    offset = {FControl->Left(), FControl->Top()};
    clip = {0, 0, FControl->Width(), FControl->Height()};
  }
  if (!wnd) return;
  FWindowHandle = wnd;
  FDeviceContext = GetDCEx(wnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  // A graphic control at (0, 0) has no offset but still needs its clip, which the test of
  // clip.Right catches. For a windowed control all three are 0 and the DC stays as it is.
  if (offset.X || offset.Y || clip.Right) {
    SetViewportOrgEx(FDeviceContext, offset.X, offset.Y, nullptr);
    IntersectClipRect(FDeviceContext, clip.Left, clip.Top, clip.Right, clip.Bottom);
  }
  SetHandle(FDeviceContext);
  UpdateTextFlags();
}

// ---- TMouse --------------------------------------------------------------------------------------------

QV_CLASS_IMPL(TMouse, TObject)

void TMouse::SetCapture(HWND Value) {
  // A null handle releases the capture.
  if (Value)
    ::SetCapture(Value);
  else
    ReleaseCapture();
}

TPoint TMouse::CursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.X, Value.Y); }

bool TMouse::WheelPresent() const { return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0; }

Integer TMouse::WheelScrollLines() const {
  // Stays at 3 if the system call fails.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // When the system is set to scroll a page at a time it reports the largest UINT, which becomes
  // -1 here.
  return static_cast<Integer>(lines);
}
