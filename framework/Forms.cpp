/*
 * Implements forms, frames, hints, and the global application and screen objects that a program
 * runs on. The application's loop takes each message through the OnMessage event and the hint and
 * key filters before dispatching it, and idles when the queue is empty. The screen lists the
 * forms, which add themselves when built and leave when destroyed, and tracks which form and
 * control are active. Event handlers may free the object that called them, so code that goes on
 * afterwards takes an AliveToken and tests it before touching members. ShowModal runs a nested
 * loop on the same HandleMessage.
 */
#include "framework/Forms.h"

#include <algorithm>

#include "core/Units.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/StartTrace.h"
#include "core/Strings.h"
#include "core/Threads.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinShell.h"
#include "platform/WinText.h"

namespace {

// Posted to the application's window by the wake hook, so that its WndProc runs the work that
// other threads have queued.
constexpr UINT WM_QV_SYNCHRONIZE = 0x8066;
constexpr UINT_PTR kHintTimer = 1;
// Values of FHintTimerKind, which tell what the one hint timer is waiting for; 0 there means that
// no timer runs.
constexpr Integer kHintShow = 1, kHintHide = 2;

// These tables are indexed by the enum's value, so each must keep the order of its enum, and its
// count is repeated in the TEnumInfo objects below.
const char16_t* const kFormStyleNames[] = {u"fsNormal", u"fsMDIChild", u"fsMDIForm", u"fsStayOnTop"};
const char16_t* const kBorderIconNames[] = {u"biSystemMenu", u"biMinimize", u"biMaximize", u"biHelp"};
const char16_t* const kPositionNames[] = {u"poDesigned",        u"poDefault",        u"poDefaultPosOnly",
                                          u"poDefaultSizeOnly", u"poScreenCenter",   u"poDesktopCenter",
                                          u"poMainFormCenter",  u"poOwnerFormCenter"};
const char16_t* const kDefaultMonitorNames[] = {u"dmDesktop", u"dmPrimary", u"dmMainForm", u"dmActiveForm"};
const char16_t* const kWindowStateNames[] = {u"wsNormal", u"wsMinimized", u"wsMaximized"};
const char16_t* const kPopupModeNames[] = {u"pmNone", u"pmAuto", u"pmExplicit"};

// The right and bottom edges are outside, so rectangles that touch do not both contain the same
// point.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// Focus messages can move the focus elsewhere; the count tells the sender.
Integer gFocusCount = 0;

// Returns false when SetFocusedControl ran again while the message was handled. The caller must
// then stop, because a newer focus change has taken over and its own steps would undo it.
bool SendFocusMessage(HWND Wnd, UINT Msg) {
  const Integer count = gFocusCount;
  SendMessage(Wnd, Msg, 0, 0);
  return gFocusCount == count;
}

// "Save|Saves the file" gives "Save", and a hint without a bar is returned whole. "|Saves the
// file" gives an empty string, which the hint code treats as nothing to show.
String GetShortHint(const String& Hint) {
  const size_t bar = Hint.find(u'|');
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

}  // namespace

const TEnumInfo FormStyleInfo{u"TFormStyle", kFormStyleNames, 4};
const TEnumInfo BorderIconInfo{u"TBorderIcon", kBorderIconNames, 4};
const TEnumInfo PositionInfo{u"TPosition", kPositionNames, 8};
const TEnumInfo DefaultMonitorInfo{u"TDefaultMonitor", kDefaultMonitorNames, 4};
const TEnumInfo WindowStateInfo{u"TWindowState", kWindowStateNames, 3};
const TEnumInfo PopupModeInfo{u"TPopupMode", kPopupModeNames, 3};

// ---- TCustomForm ----------------------------------------------------------------------------------

namespace {
// Not constexpr: colours are written by name through the graphics unit's map.
const TPropInfo CustomFormProps[] = {
    QV_PROP_STR(TCustomForm, Caption),
    QV_PROP_INT_ND(TCustomForm, ClientWidth),
    QV_PROP_INT_ND(TCustomForm, ClientHeight),
    QV_PROP_INT(TCustomForm, Color, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_CLASS(TCustomForm, Font, TFont),
    QV_PROP_BOOL(TCustomForm, ParentFont, false),
    QV_PROP_ENUM(TCustomForm, BorderStyle, &BorderStyleInfo, bsSizeable),
    QV_PROP_SET(TCustomForm, BorderIcons, &BorderIconInfo, qvTypInfo::SetMask({biSystemMenu, biMinimize, biMaximize})),
    QV_PROP_INT(TCustomForm, BorderWidth, 0),
    QV_PROP_ENUM(TCustomForm, FormStyle, &FormStyleInfo, fsNormal),
    QV_PROP_ENUM(TCustomForm, Position, &PositionInfo, poDefaultPosOnly),
    QV_PROP_ENUM(TCustomForm, DefaultMonitor, &DefaultMonitorInfo, dmActiveForm),
    QV_PROP_ENUM(TCustomForm, WindowState, &WindowStateInfo, wsNormal),
    QV_PROP_BOOL(TCustomForm, KeyPreview, false),
    QV_PROP_CLASS(TCustomForm, ActiveControl, TWinControl),
    QV_PROP_ENUM(TCustomForm, PopupMode, &PopupModeInfo, pmNone),
    QV_PROP_BOOL(TCustomForm, AlphaBlend, false),
    QV_PROP_INT(TCustomForm, AlphaBlendValue, 255),
    QV_PROP_BOOL(TCustomForm, TransparentColor, false),
    QV_PROP_INT(TCustomForm, TransparentColorValue, 0),
    QV_PROP_BOOL(TCustomForm, Visible, false),
    QV_PROP_BOOL(TCustomForm, Enabled, true),
    QV_PROP_BOOL(TCustomForm, ShowHint, false),
    QV_PROP_INT(TCustomForm, HelpContext, 0),
    QV_PROP_INT(TCustomForm, PixelsPerInch, 96),
    QV_PROP_BOOL(TCustomForm, Scaled, true),
    QV_PROP_BOOL(TCustomForm, OldCreateOrder, false),
    QV_PROP_EVENT(TCustomForm, OnCreate),
    QV_PROP_EVENT(TCustomForm, OnDestroy),
    QV_PROP_EVENT(TCustomForm, OnShow),
    QV_PROP_EVENT(TCustomForm, OnHide),
    QV_PROP_EVENT(TCustomForm, OnActivate),
    QV_PROP_EVENT(TCustomForm, OnDeactivate),
    QV_PROP_EVENT(TCustomForm, OnClose),
    QV_PROP_EVENT(TCustomForm, OnCloseQuery),
    QV_PROP_EVENT(TCustomForm, OnShortCut),
    QV_PROP_EVENT(TCustomForm, OnResize),
    QV_PROP_EVENT(TCustomForm, OnClick),
    QV_PROP_EVENT(TCustomForm, OnDblClick),
    QV_PROP_EVENT(TCustomForm, OnMouseDown),
    QV_PROP_EVENT(TCustomForm, OnMouseMove),
    QV_PROP_EVENT(TCustomForm, OnMouseUp),
    QV_PROP_EVENT(TCustomForm, OnMouseWheel),
    QV_PROP_EVENT(TCustomForm, OnMouseWheelDown),
    QV_PROP_EVENT(TCustomForm, OnMouseWheelUp),
    QV_PROP_EVENT(TCustomForm, OnKeyDown),
    QV_PROP_EVENT(TCustomForm, OnKeyPress),
    QV_PROP_EVENT(TCustomForm, OnKeyUp),
    QV_PROP_EVENT(TCustomForm, OnContextPopup),
    QV_PROP_EVENT(TCustomForm, OnDragDrop),
    QV_PROP_EVENT(TCustomForm, OnDragOver),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TCustomForm, TWinControl, CustomFormProps)
QV_CLASS_IMPL(TForm, TCustomForm)

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // These fields are written directly, so that no setter reacts on a form that is still being
  // built.
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  SetParentShowHint(false);
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  // Listed from construction on, whoever owns it: this is how FreeForms later finds forms that the
  // application does not own.
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  auto alive = AliveToken();
  // Does nothing after a delete, which has already run it; it is here for a form that ends in
  // another way, such as one that is a local variable.
  BeforeDestruction();
  Destroying();
  // The application must not keep naming a form that is going, since Run, Close and the
  // positioning code all ask for the main form.
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  // children go while the form is whole: they leave it through its own methods
  DestroyComponents();
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
  // the window goes before the screen forgets the form: focus and activation
  // messages of its end may still name it
  if (HandleAllocated()) DestroyHandle();
  if (Screen) Screen->RemoveForm(this);
}

void TCustomForm::BeforeDestruction() {
  if (FDestroyEventDone) return;
  FDestroyEventDone = true;
  DoDestroy();
}

// A destroying delete runs before any destructor, so OnDestroy still sees the whole derived form
// with all its members. An ordinary destructor of this class would run after the derived parts had
// gone.
void TCustomForm::operator delete(TCustomForm* Form, std::destroying_delete_t) {
  Form->BeforeDestruction();
  // Finds the start of the complete object, which is what has to be given back. It must be asked
  // before the destructor runs, while the dynamic type is still known.
  void* memory = dynamic_cast<void*>(Form);
  Form->~TCustomForm();
  ::operator delete(memory);
}

void* TCustomForm::operator new(std::size_t Size) { return ::operator new(Size); }
void TCustomForm::operator delete(void* Memory) { ::operator delete(Memory); }

// The second stage of building a form, run once the constructors are done, so that the class type
// is the final one. It reads the form's description, runs OnCreate and then shows the form if the
// description wanted it visible.
void TCustomForm::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  // A plain TForm or TCustomForm has no description of its own to read.
  if (ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass()) {
    // While this is set, CMVisibleChanged only notes a wish to be visible. It is cleared at the
    // end of this block even when reading fails, so it is no longer set when OnCreate runs.
    FFormState += fsCreating;
    auto cleanUp = ScopeExit([&] { FFormState -= fsCreating; });
    InitInheritedComponent(this, TForm::StaticClass());
  }
  DoCreate();
  if (FFormState.Contains(fsVisible)) SetVisible(true);
}

TCustomForm* NewForm(TClass FormClass, TComponent* AOwner) {
  // The static_cast further down relies on this test of the ancestry.
  if (!FormClass || !FormClass->InheritsFrom(TCustomForm::StaticClass()) || !FormClass->Create)
    throw EInvalidOperation(u"A form class is needed");
  // Held by the pointer until the end, so that a failure in AfterConstruction frees the half-made
  // form.
  std::unique_ptr<TObject> obj(FormClass->Create(AOwner));
  auto* form = static_cast<TCustomForm*>(obj.get());
  form->AfterConstruction();
  return static_cast<TCustomForm*>(obj.release());
}

void TCustomForm::Loaded() {
  // a description made at another density is scaled to the screen's
  if (FScaled && Screen && FPixelsPerInch != Screen->PixelsPerInch() && FPixelsPerInch > 0) {
    // A description made at 96 and shown on a screen at 144 scales by 144/96: a client width of
    // 400 becomes 600. FPixelsPerInch takes the new value first, so the form already reports the
    // screen's density while the inherited step runs.
    const Integer from = FPixelsPerInch;
    FPixelsPerInch = Screen->PixelsPerInch();
    TWinControl::Loaded();
    // The sizes recorded by SetClientWidth and SetClientHeight while the description was read; 0
    // means that it named none.
    const Integer cw = FClientWidth, ch = FClientHeight;
    // the form keeps its place; its client area and its controls scale
    DisableAlign();
    // Goes over a copy of the list, so that a change of order during scaling cannot upset the
    // loop. Alignment is off meanwhile, or it would place children by a mixture of old and new
    // sizes.
    for (TControl* c : std::vector<TControl*>(FControls)) c->ChangeScale(FPixelsPerInch, from);
    if (cw > 0) SetClientWidth(MulDiv(cw, FPixelsPerInch, from));
    if (ch > 0) SetClientHeight(MulDiv(ch, FPixelsPerInch, from));
    EnableAlign();
  } else {
    TWinControl::Loaded();
  }
  // SetActiveControl takes any control of the form while loading, because the control's own state
  // may not have been read yet. The test it skipped is made up for here.
  if (FActiveControl && !FActiveControl->CanFocus()) FActiveControl = nullptr;
}

void TCustomForm::DefineProperties(TFiler* Filer) {
  TWinControl::DefineProperties(Filer);
  // TextHeight has no entry in the property table, so it is read and written through this pair of
  // methods.
  Filer->DefineProperty(u"TextHeight", TReaderProc(this, &TCustomForm::ReadTextHeight),
                        TWriterProc(this, &TCustomForm::WriteTextHeight), true);
}

void TCustomForm::ReadTextHeight(TReader* Reader) { FTextHeight = Reader->ReadInteger(); }
void TCustomForm::WriteTextHeight(TWriter* Writer) { Writer->WriteInteger(FTextHeight); }

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // non-visual components of the form (timers, menus) come after its controls
  if (Root == this)
    for (Integer i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      // A component with a parent already comes up through the controls; passing it on here too
      // would list it twice.
      if (!c->HasParent()) Proc(c);
    }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupParent) {
    FPopupParent = nullptr;
    // The window was created with the popup parent's window as its owner, and that owner is fixed
    // at creation, so a new window is needed.
    if (HandleAllocated() && !ComponentState().Contains(csDestroying)) RecreateWnd();
  }
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // CreateParams reads the border style when the window is made; while loading there is no point
  // in making one for each property read.
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  const TFormStyle old = FFormStyle;
  FFormStyle = Value;
  if (!HandleAllocated()) return;
  // Staying on top is a matter of window order and can change on a living window. A change between
  // the other styles gets a new window.
  if (Value == fsStayOnTop || old == fsStayOnTop)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  else
    RecreateWnd();
}

// Stored only: ApplyPosition uses it when the form is shown for the first time, so setting it
// later does not move the form.
void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // A form that is not showing just keeps the value; CMShowingChanged picks the matching show
  // command when it appears.
  if (HandleAllocated() && Showing()) {
    static const int kShow[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, kShow[Value]);
  }
}

void TCustomForm::SetPopupMode(TPopupMode Value) {
  if (FPopupMode == Value) return;
  FPopupMode = Value;
  // In this mode the owner is looked up when the window is made, so a parent named earlier no
  // longer counts.
  if (Value == pmAuto) FPopupParent = nullptr;
  if (HandleAllocated() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    RecreateWnd();
}

void TCustomForm::SetPopupParent(TCustomForm* Value) {
  if (FPopupParent == Value) return;
  // The notification has to follow the pointer: it is what clears FPopupParent when that form is
  // freed.
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = Value;
  if (Value) {
    Value->FreeNotification(this);
    // Naming a parent implies the explicit mode. Passing null clears the parent and leaves the
    // mode as it was.
    FPopupMode = pmExplicit;
  }
  // A dying form's window goes anyway; making it again would outlive the form.
  if (HandleAllocated() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    RecreateWnd();
}

namespace {
// Brings the window's layered style into line with the form's two settings. The style has to be
// there before the attributes are set, and it is taken off again when neither setting is on.
void ApplyLayered(TCustomForm* f, HWND h) {
  LONG ex = GetWindowLong(h, GWL_EXSTYLE);
  if (f->AlphaBlend() || f->TransparentColor()) {
    SetWindowLong(h, GWL_EXSTYLE, ex | LONG(WS_EX_LAYERED));
    DWORD flags = 0;
    if (f->AlphaBlend()) flags |= LWA_ALPHA;
    if (f->TransparentColor()) flags |= LWA_COLORKEY;
    // Both values are passed each time, and the flags decide which of them counts: with only the
    // transparent colour on, the blend value is ignored.
    SetLayeredWindowAttributes(h, ColorToRGB(f->TransparentColorValue()), f->AlphaBlendValue(), flags);
  } else if (ex & LONG(WS_EX_LAYERED)) {
    SetWindowLong(h, GWL_EXSTYLE, ex & ~LONG(WS_EX_LAYERED));
  }
}
}  // namespace

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  if (HandleAllocated()) ApplyLayered(this, FHandle);
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (HandleAllocated()) ApplyLayered(this, FHandle);
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  if (HandleAllocated()) ApplyLayered(this, FHandle);
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (FTransparentColorValue == Value) return;
  FTransparentColorValue = Value;
  if (HandleAllocated()) ApplyLayered(this, FHandle);
}

void TCustomForm::SetPixelsPerInch(Integer Value) {
  // Zero and negative values are ignored, because Loaded divides by this number.
  if (Value > 0) FPixelsPerInch = Value;
}

namespace {
// Measures the frame by asking for the window around a 100 by 100 client area. With borders of 8
// and a top of 31 the answer is 116 by 139, so dw is 16 and dh is 39.
void FrameSize(const TCreateParams& p, Integer& dw, Integer& dh) {
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(&r, p.Style, FALSE, p.ExStyle);
  dw = r.Width() - 100;
  dh = r.Height() - 100;
}
}  // namespace

TRect TCustomForm::GetClientRect() {
  if (HandleAllocated()) return TWinControl::GetClientRect();
  // Without a window the client area is worked out from the styles a window would get, so sizes
  // can be set and read before one exists.
  TCreateParams p;
  CreateParams(p);
  Integer dw, dh;
  FrameSize(p, dw, dh);
  // A form smaller than its own frame has an empty client area, not a negative one.
  return {0, 0, std::max(FWidth - dw, 0), std::max(FHeight - dh, 0)};
}

TPoint TCustomForm::GetClientOrigin() {
  POINT p{0, 0};
  if (HandleAllocated()) {
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  TCreateParams params;
  CreateParams(params);
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, params.Style, FALSE, params.ExStyle);
  // The frame around an empty rectangle reaches to negative coordinates, so subtracting moves
  // inwards: a left border of 8 gives r.Left -8 and a result of FLeft + 8.
  return {FLeft - r.Left, FTop - r.Top};
}

// Sets the outer width so that the client area comes out at Value, keeping the frame as it is.
// With FWidth 320, a client width of 304 and Value 400, the new width is 416.
void TCustomForm::SetClientWidth(Integer Value) {
  if (ComponentState().Contains(csReading)) {
    // Kept as well as applied, so that Loaded can scale the size the description gave and not one
    // that has been adjusted since.
    FClientWidth = Value;
  }
  const TRect c = GetClientRect();
  SetWidth(FWidth - c.Width() + Value);
}

void TCustomForm::SetClientHeight(Integer Value) {
  if (ComponentState().Contains(csReading)) {
    FClientHeight = Value;
  }
  const TRect c = GetClientRect();
  SetHeight(FHeight - c.Height() + Value);
}

// Chooses the window that this form stays above. Returning null makes it a top-level window
// without an owner.
HWND TCustomForm::PopupOwnerWindow() {
  if (FPopupMode == pmExplicit && FPopupParent && FPopupParent != this) return FPopupParent->Handle();
  // A modal form that names no mode is treated as automatic, so that it opens above the active
  // form and cannot slip behind it.
  if (FPopupMode == pmAuto || (FFormState.Contains(fsModal) && FPopupMode == pmNone)) {
    if (Screen && Screen->ActiveCustomForm() && Screen->ActiveCustomForm() != this &&
        Screen->ActiveCustomForm()->HandleAllocated())
      return Screen->ActiveCustomForm()->FHandle;
  }
  return nullptr;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The inherited parameters describe a child control; a form begins as a top-level window, and
  // WS_CHILD comes back below when it has a parent.
  Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP | WS_CLIPSIBLINGS);
  Params.Style |= WS_CLIPCHILDREN;
  // A form placed in a control or a foreign window is a child window there.
  Params.WndParent = Parent() ? Parent()->Handle() : FParentWindow;
  // Inside a parent the border style, icons, stay-on-top and taskbar settings are all passed over.
  if (Params.WndParent) {
    Params.Style |= WS_CHILD;
  } else {
    Params.WndParent = PopupOwnerWindow();
    switch (FBorderStyle) {
      case bsNone: Params.Style |= WS_POPUP; break;
      case bsSingle:
      case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
      case bsSizeable:
      case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
      case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (FBorderStyle != bsNone) {
      if (FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
      // Only these two borders get minimise and maximise boxes; dialogs and tool windows go
      // without them whatever the icons say.
      const bool plain = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
      if (plain && FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (plain && FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
      // Windows does not combine the help button with minimise or maximise boxes. A dialog has
      // neither, so there the icon set alone decides.
      if (FBorderIcons.Contains(biHelp) &&
          (FBorderStyle == bsDialog || !(FBorderIcons.Contains(biMinimize) || FBorderIcons.Contains(biMaximize))))
        Params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
    // Gives the main form a button on the taskbar even when it has an owner window.
    if (Application && Application->MainFormOnTaskBar() && Application->MainForm() == this)
      Params.ExStyle |= WS_EX_APPWINDOW;
  }
  // Replaces the inherited class style. Windows sends double clicks only to window classes with
  // this flag.
  Params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // Layering is not part of CreateParams, so it has to be applied again to each new window.
  if (FAlphaBlend || FTransparentColor) ApplyLayered(this, FHandle);
  // Made again while modal (a changed border): the new window holds the
  // program as the old one did. A window made after the old one was taken
  // away is not that: the loop ends for the lost one.
  if (FModalWnd && *FModalWnd != FHandle && ControlState().Contains(csRecreating)) {
    // FModalWnd points at the local handle in ShowModal, so storing the new handle there lets the
    // running loop and its clean-up go on with the new window.
    ReplaceModalWindow(*FModalWnd, FHandle);
    *FModalWnd = FHandle;
  }
}

// Moves the form by its Position setting. CMShowingChanged calls it at the first showing only, so
// a form hidden and shown again stays where the user left it.
void TCustomForm::ApplyPosition() {
  // A form inside a foreign window is placed by whoever put it there.
  if (FParentWindow) return;
  TRect area;
  TMonitor* mon = nullptr;
  if (Screen) {
    switch (FDefaultMonitor) {
      case dmPrimary: mon = Screen->PrimaryMonitor(); break;
      case dmMainForm:
        if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
          mon = Screen->MonitorFromWindow(Application->MainForm()->FHandle);
        break;
      case dmActiveForm:
        if (Screen->ActiveCustomForm() && Screen->ActiveCustomForm() != this &&
            Screen->ActiveCustomForm()->HandleAllocated())
          mon = Screen->MonitorFromWindow(Screen->ActiveCustomForm()->FHandle);
        break;
      default: break;
    }
    // dmMainForm and dmActiveForm fall back to the primary monitor when there is no such form with
    // a window. dmDesktop leaves mon null, which selects the whole desktop below.
    if (!mon && FDefaultMonitor != dmDesktop) mon = Screen->PrimaryMonitor();
  }
  // The rectangle is copied out now: the screen rebuilds its monitor list at each query, so mon
  // does not outlive the MonitorFromRect call in centerIn.
  area = mon ? mon->BoundsRect() : (Screen ? Screen->DesktopRect() : TRect{0, 0, 1024, 768});
  // Centred, but kept on the monitor's work area it lands on: a form
  // larger than it keeps its caption's top-left corner there, so that it
  // can still be moved and closed.
  auto centerIn = [this](const TRect& r) {
    // A form 800 wide on an area from 0 to 1920 starts at 560.
    Integer x = r.Left + (r.Width() - FWidth) / 2, y = r.Top + (r.Height() - FHeight) / 2;
    if (TMonitor* on = Screen ? Screen->MonitorFromRect(TRect{x, y, x + FWidth, y + FHeight}) : nullptr) {
      const TRect work = on->WorkareaRect();
      // The limit on the left is applied last and wins: a form 1200 wide on a work area from 0 to
      // 1000 first gets -200 and then 0.
      x = std::max(std::min(x, work.Right - FWidth), work.Left);
      y = std::max(std::min(y, work.Bottom - FHeight), work.Top);
    }
    SetBounds(x, y, FWidth, FHeight);
  };
  switch (FPosition) {
    case poScreenCenter: centerIn(area); break;
    case poDesktopCenter: centerIn(Screen ? Screen->DesktopRect() : area); break;
    case poMainFormCenter:
      if (Application && Application->MainForm() && Application->MainForm() != this)
        centerIn(Application->MainForm()->BoundsRect());
      else
        centerIn(area);
      break;
    case poOwnerFormCenter:
      if (auto* f = dynamic_cast<TCustomForm*>(Owner()))
        centerIn(f->BoundsRect());
      else
        centerIn(area);
      break;
    // The remaining positions leave the bounds as they are.
    default: break;
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::VisibleChanging() {
  // The flag is set while CMShowingChanged works, so a handler of OnShow or OnHide cannot turn the
  // form's visibility round in the middle of the change.
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation(u"Cannot change Visible in OnShow or OnHide");
}

void TCustomForm::CMVisibleChanged(TMessage& Message) {
  if (FFormState.Contains(fsCreating)) {
    // shown once the whole description is read and OnCreate has run
    if (FVisible)
      FFormState += fsVisible;
    else
      FFormState -= fsVisible;
    // Taken back so that no window appears yet; AfterConstruction finds the wish in fsVisible.
    FVisible = false;
    return;
  }
  TWinControl::CMVisibleChanged(Message);
}

// Runs OnShow or OnHide and then shows or hides the window, so handlers act before the change is
// seen. Either handler may free the form, hence the tests after each step.
void TCustomForm::CMShowingChanged(TMessage&) {
  if (!HandleAllocated()) return;
  auto alive = AliveToken();
  FFormState += fsShowing;
  auto cleanUp = ScopeExit([&] {
    // The scope's end also comes after a handler has freed the form, and then the flag must not be
    // touched.
    if (*alive) FFormState -= fsShowing;
  });
  if (Showing()) {
    DoShow();
    if (!*alive) return;
    // Set at the first showing, after OnShow, so that a size chosen in OnShow is taken into
    // account when the form is centred.
    if (!FFormState.Contains(fsActivated)) {
      FFormState += fsActivated;
      ApplyPosition();
    }
    // Indexed by TWindowState, so the order follows wsNormal, wsMinimized, wsMaximized.
    static const int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, kShow[FWindowState]);
    if (!*alive) return;
    if (FFormStyle == fsStayOnTop)
      SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    DoHide();
    if (!*alive) return;
    ShowWindow(FHandle, SW_HIDE);
  }
}

// Shows the form and runs a message loop of its own until FModalResult is set and CloseModal
// agrees. The form may be freed at nearly any point inside, so what the clean-up needs is kept in
// locals.
Integer TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  // A drag or an open menu holds the mouse; it is told to give up, or the modal form would not
  // receive the mouse.
  if (HWND cap = GetCapture()) {
    SendMessage(cap, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  auto alive = AliveToken();
  if (Application) Application->ModalStarted();
  FFormState += fsModal;
  HWND activeWindow = GetActiveWindow();
  if (Screen) {
    // Used as a stack, newest first: each nested modal form puts the focused form on the front,
    // and finish takes it off again.
    Screen->FSaveFocusedList.insert(Screen->FSaveFocusedList.begin(), Screen->FFocusedForm);
    Screen->FFocusedForm = this;
  }
  const TCursor saveCursor = Screen ? Screen->Cursor() : crDefault;
  // A wait cursor set by the caller would otherwise lie over the modal form; finish puts it back.
  if (Screen) Screen->SetCursor(crDefault);
  // the other windows of the program wait until the modal form is done; the
  // form is modal before it shows, so that it opens above all of them
  HandleNeeded();
  // A copy, because the window must still be ended when the form itself has been freed.
  HWND modal = FHandle;
  FModalWnd = &modal;
  BeginModalWindow(modal);
  Integer result = mrNone;
  // Undoes the set-up on each way out: a normal end, an exception, or the form freed while the
  // loop ran. Members are therefore touched only behind the test of alive.
  auto finish = [&]() {
    if (*alive) FModalWnd = nullptr;
    // The normal end has made this call already, before hiding the form; this one serves the paths
    // that skip it.
    EndModalWindow(modal);
    // The window that was active may have been hidden, disabled or freed
    // while the form was up (a wait window that the form's own start-up
    // takes away): made active again it would hold the keyboard unseen, so
    // the main form takes the activation instead, and the focused form
    // follows it.
    auto canTake = [](HWND w) { return w && IsWindow(w) && IsWindowVisible(w) && IsWindowEnabled(w); };
    const bool giveBack = canTake(activeWindow);
    HWND target = activeWindow;
    if (!giveBack) {
      TCustomForm* main = Application ? Application->MainForm() : nullptr;
      target = main && main != this && main->HandleAllocated() && canTake(main->FHandle) ? main->FHandle : nullptr;
    }
    if (Screen) {
      if (!Screen->FSaveFocusedList.empty()) {
        Screen->FFocusedForm = Screen->FSaveFocusedList.front();
        Screen->FSaveFocusedList.erase(Screen->FSaveFocusedList.begin());
      }
      // The form saved earlier no longer fits when the activation does not go back, so the focused
      // form is taken from whichever window is active now.
      if (!giveBack) Screen->FFocusedForm = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
      Screen->SetCursor(saveCursor);
    }
    if (target) SetActiveWindow(target);
    if (*alive) FFormState -= fsModal;
    if (Application) Application->ModalFinished();
  };
  // Declared before hide, and scopes end in reverse order: on a failure the form is hidden first
  // and the rest is undone after that.
  auto cleanUp = ScopeExit(finish);
  // a failing modal loop hides the form first; a failure of that is dropped
  auto hide = ScopeFail([&] {
    if (*alive && FVisible) Hide();
  });
  Show();
  if (!*alive) return mrCancel;
  SendMessage(FHandle, CM_ACTIVATE, 0, 0);
  // Reset after Show, so a result set in OnShow does not count.
  FModalResult = mrNone;
  do {
    // Catches and reports what handlers throw, so a failing handler does not end the modal form.
    Application->HandleMessage();
    if (!*alive) break;
    if (!IsWindow(modal)) {
      // The window went with the one that owned it (freed while this form
      // was up): the form cannot be closed any more, by the user or by
      // OnCloseQuery, and the other windows wait on it, so it ends as
      // cancelled.
      FModalResult = mrCancel;
      break;
    }
    // CloseModal may set the result back to mrNone when closing is refused, and the loop then goes
    // on. A program that is ending does not ask.
    if (Application->Terminated())
      FModalResult = mrCancel;
    else if (FModalResult != mrNone)
      CloseModal();
  } while (*alive && FModalResult == mrNone);
  if (*alive) {
    // Taken before the deactivation message, whose handlers might change the result or free the
    // form.
    result = FModalResult;
    if (HandleAllocated()) SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
    // The other windows are enabled before this one goes, so that the
    // activation and the keyboard pass straight to the one returned to: a
    // form hidden while they are disabled leaves the program with no active
    // window and the display's keys with nobody until it is activated again.
    EndModalWindow(modal);
    if (!*alive) return mrCancel;
    Hide();
  } else {
    result = mrCancel;
  }
  return result;
}

// Asks whether the form may close and reacts to the action chosen. A refusal leaves caNone, which
// clears the result and keeps the modal loop running; for the other actions the result stays and
// ends the loop.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  auto alive = AliveToken();
  if (CloseQuery()) {
    if (!*alive) return;
    action = caHide;
    DoClose(action);
    if (!*alive) return;
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    // Only posts a message, so ShowModal still has a living form to read the result from and hide.
    case caFree: Release(); break;
    default: break;
  }
}

bool TCustomForm::CloseQuery() {
  // Starts as true, so the form closes unless a handler objects.
  bool canClose = true;
  FOnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) { FOnClose(this, Action); }

void TCustomForm::Close() {
  // A modal form is not closed here: setting the result lets the loop in ShowModal call
  // CloseModal, which asks OnCloseQuery once.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  auto alive = AliveToken();
  if (!CloseQuery() || !*alive) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (!*alive || action == caNone) return;
  // Closing the main form ends the program, whichever action other than caNone was chosen.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

// Posted and not done at once, so that the handler which asked for it, often one of this form's
// own controls, has returned before the form is deleted.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

// Reached from Dispatch and WndProc, which return straight afterwards without touching a member;
// code added after those calls must keep to that.
void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  FOnShortCut(Message, handled);
  return handled;
}

// ---- Focus ------------------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  const bool loading = ComponentState().Contains(csLoading);
  // Null clears the active control. Otherwise it must lie on this form and be able to take the
  // focus, though the latter is not asked while loading; Loaded checks it at the end.
  if (!(Control == nullptr ||
        (Control != this && ::GetParentForm(Control) == this && (loading || Control->CanFocus()))))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  // An inactive form just remembers the control, and SetActive gives it the focus when the form is
  // activated.
  if (!loading && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  // With no active control the form's own window takes the keyboard, so that keys still arrive
  // somewhere in the form.
  TWinControl* target = FActiveControl ? FActiveControl : this;
  HWND h = target->Handle();
  if (h) ::SetFocus(h);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  SetActiveControl(Control);
  // An active form had its focus moved by SetActiveControl already; an inactive one has only
  // stored the control so far.
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (!FActive) {
    if (!(FVisible && FEnabled)) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
    SetWindowFocus();
  }
}

// Records Control as focused and sends the notices that follow: deactivate and activate between
// forms, then exit and enter between controls. It returns false when a handler moved the focus
// again or freed the control, and the caller must not go on with this change.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // Tells any outer call waiting in SendFocusMessage that its change is out of date.
  ++gFocusCount;
  FActiveControl = Control != this ? Control : nullptr;
  if (Screen) Screen->SetActive(this, Control);
  // The control is already being focused further up the stack, so the notices are not sent a
  // second time.
  if (Control->FControlState.Contains(csFocusing)) return false;
  auto alive = Control->AliveToken();
  Control->FControlState += csFocusing;
  // Takes the flag off on each of the returns below, unless the control has been freed meanwhile.
  struct TUnfocus {
    TWinControl* C;
    std::shared_ptr<const bool> A;
    ~TUnfocus() {
      if (*A) C->FControlState -= csFocusing;
    }
  } unfocus{Control, alive};
  if (Screen && Screen->FFocusedForm != this) {
    if (TCustomForm* old = Screen->FFocusedForm) {
      // Cleared before the message goes out, so that a handler that moves the focus does not
      // deactivate the old form twice.
      Screen->FFocusedForm = nullptr;
      if (old->HandleAllocated() && !SendFocusMessage(old->FHandle, CM_DEACTIVATE)) return false;
    }
    Screen->FFocusedForm = this;
    if (!SendFocusMessage(FHandle, CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Climbs from the old control to the nearest one that contains the new control, with an exit
    // notice for each level left. From an edit in panel A to an edit in panel B, the first edit
    // and then A are told.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = FFocusedControl->Parent();
      if (leaving->HandleAllocated() && !SendFocusMessage(leaving->FHandle, CM_EXIT)) return false;
    }
    // Goes down again from that common container, with an enter notice for each level: B first,
    // then its edit. The inner loop finds the next step by climbing from Control, and
    // FFocusedControl moves before each message so that a nested call starts from the right place.
    while (FFocusedControl != Control) {
      TWinControl* t = Control;
      while (t->Parent() != FFocusedControl) t = t->Parent();
      FFocusedControl = t;
      if (!SendFocusMessage(t->Handle(), CM_ENTER)) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return *alive;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // A control that is removed hands its place to its parent, so later exit notices start from
  // something that still exists.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) {
    // When the control is going or the form is inactive the pointer is just dropped. On an active
    // form SetActiveControl also moves the keyboard focus to the form itself.
    if (Removing || !FActive)
      FActiveControl = nullptr;
    else
      SetActiveControl(nullptr);
  }
  if (Screen && Control->ContainsControl(Screen->FActiveControl)) Screen->FActiveControl = nullptr;
}

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    // A form activated without an active control starts at the first control in tab order; in the
    // designer none is chosen.
    if (!FActiveControl && !ComponentState().Contains(csDesigning))
      FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
  }
}

// ---- Messages ---------------------------------------------------------------------------------------

void TCustomForm::WndProc(TMessage& Message) {
  // These messages go straight to the form's own handlers, past the inherited window procedure.
  switch (Message.Msg) {
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_SYSCOMMAND:
    case WM_GETMINMAXINFO:
    case WM_NEXTDLGCTL:
    case CM_ACTIVATE:
    case CM_DEACTIVATE:
    case CM_RELEASE: Dispatch(Message); return;
    default: break;
  }
  TWinControl::WndProc(Message);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_CLOSE: WMClose(Message); return;
    case WM_SYSCOMMAND: WMSysCommand(Message); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); return;
    case WM_NEXTDLGCTL: WMNextDlgCtl(Message); return;
    case CM_ACTIVATE: CMActivate(Message); return;
    case CM_DEACTIVATE: CMDeactivate(Message); return;
    case CM_RELEASE: CMRelease(Message); return;
    default: TWinControl::Dispatch(Message); return;
  }
}

void TCustomForm::WMActivate(TMessage& Message) {
  // The high word of WParam tells whether the window is minimised, so only the low word is
  // compared.
  if (FFormStyle != fsMDIForm) SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSysCommand(TMessage& Message) {
  // Windows uses the low four bits itself: a double click on the caption may arrive as 0xF032,
  // which the mask turns into SC_MAXIMIZE, 0xF030.
  switch (Message.WParam & 0xFFF0) {
    case SC_MINIMIZE: FWindowState = wsMinimized; break;
    case SC_MAXIMIZE: FWindowState = wsMaximized; break;
    case SC_RESTORE: FWindowState = wsNormal; break;
    default: break;
  }
  // The field is written directly above because this call changes the window; SetWindowState would
  // change it a second time.
  DefaultHandler(Message);
}

void TCustomForm::WMGetMinMaxInfo(TMessage& Message) {
  // The system fills in its own limits first, and then only constraints above zero replace them;
  // zero stands for no limit.
  DefaultHandler(Message);
  auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (!mmi) return;
  if (Constraints()->MinWidth() > 0) mmi->ptMinTrackSize.X = Constraints()->MinWidth();
  if (Constraints()->MinHeight() > 0) mmi->ptMinTrackSize.Y = Constraints()->MinHeight();
  if (Constraints()->MaxWidth() > 0) mmi->ptMaxTrackSize.X = Constraints()->MaxWidth();
  if (Constraints()->MaxHeight() > 0) mmi->ptMaxTrackSize.Y = Constraints()->MaxHeight();
}

void TCustomForm::WMNextDlgCtl(TMessage& Message) {
  // A non-zero low word means that WParam is the handle of the control to focus. Otherwise WParam
  // gives the direction: 0 for the next control, anything else for the previous one.
  if (LOWORD(Message.LParam) != 0) {
    TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.WParam));
    if (c && c->CanFocus()) c->SetFocus();
    return;
  }
  SelectNext(FActiveControl, Message.WParam == 0, true);
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  // GetKeyState is negative while a key is down, so this leaves combinations with Alt to the
  // inherited handling.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.CharCode()) {
      case VK_TAB:
        // Plain Tab goes forward and Shift+Tab back; with Ctrl held the key passes on to the
        // inherited handling.
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl) {
          // Arrow keys move among the controls of the same parent, and the last argument, false,
          // lets them reach controls that are no tab stops, such as the other buttons of a radio
          // group.
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                               Message.CharCode() == VK_RIGHT || Message.CharCode() == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
      default: break;
    }
  }
  TWinControl::CMDialogKey(Message);
}

// ---- Frames -----------------------------------------------------------------------------------------

QV_CLASS_IMPL(TCustomFrame, TWinControl)
QV_CLASS_IMPL(TFrame, TCustomFrame)

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
}

// As for forms, reads the description once, when the class is a descendant with one of its own. A
// frame has no OnCreate step and no postponed showing.
void TCustomFrame::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  if (ClassType() != TFrame::StaticClass() && ClassType() != TCustomFrame::StaticClass())
    InitInheritedComponent(this, TFrame::StaticClass());
}

void TCustomFrame::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  if (Root == this)
    for (Integer i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      // Components without a parent would be missed by the inherited walk over the controls.
      if (!c->HasParent()) Proc(c);
    }
}

// ---- Hint window -------------------------------------------------------------------------------------

QV_CLASS_IMPL(THintWindow, TCustomControl)

THintWindowClass HintWindowClass = THintWindow::StaticClass();

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clInfoBk;
  FVisible = false;
  // A copy of the font, so a hint window that already exists does not follow a later ResetFonts of
  // the screen.
  if (Screen) Font()->Assign(Screen->HintFont());
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the inherited styles altogether. CalcHintRect adds room for this border, so the two
  // must agree.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WndParent = nullptr;
  // Asks Windows to keep what lies under the hint, so the windows below need not repaint when it
  // goes.
  Params.WindowClass.style |= CS_SAVEBITS;
}

void THintWindow::WndProc(TMessage& Message) {
  // a hint never takes the activation or the mouse
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  if (Message.Msg == WM_NCHITTEST) {
    // Sends the mouse on to the window beneath, so a hint under the pointer does not count as the
    // pointer leaving the control.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::WndProc(Message);
}

namespace {
// Where the text lies in a hint's client area: 2 px from the left, 1 px
// from the top, and a row of the hint's colour kept below its last line.
constexpr Integer kHintTextLeft = 2, kHintTextTop = 1, kHintTextBottom = 1;
}  // namespace

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
  // Lines of the font's full height (ascent, descent and leading), as Paint
  // draws them: a line measured shorter loses its descenders and underscores
  // at the window's bottom.
  TRect r{0, 0, MaxWidth, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  // The flags must match the format in Paint, or the text would wrap or space differently from
  // what was measured. Prefixes are off, so an ampersand in a hint is shown as it is.
  DrawText(dc, AHint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXTERNALLEADING);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // the frame WS_BORDER draws on each side
  const Integer frameX = 2 * GetSystemMetrics(SM_CXBORDER), frameY = 2 * GetSystemMetrics(SM_CYBORDER);
  // With text of 80 by 15 and borders of 1, the window becomes 86 wide (80 + 2 + 4) and 19 high
  // (15 + 2 + 2).
  r.Right += frameX + 2 * kHintTextLeft;
  r.Bottom += frameY + kHintTextTop + kHintTextBottom;
  return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const String& AHint) {
  SetCaption(AHint);
  TRect r = Rect;
  // kept on the screen
  if (Screen) {
    const TRect d = Screen->DesktopRect();
    // Shifted, not cut: a hint from 1900 to 2000 on a desktop that ends at 1920 moves to 1820.
    // Left and top are corrected last, so a hint larger than the desktop keeps its beginning in
    // view.
    if (r.Right > d.Right) {
      r.Left -= r.Right - d.Right;
      r.Right = d.Right;
    }
    if (r.Bottom > d.Bottom) {
      r.Top -= r.Bottom - d.Bottom;
      r.Bottom = d.Bottom;
    }
    if (r.Left < d.Left) {
      r.Right += d.Left - r.Left;
      r.Left = d.Left;
    }
    if (r.Top < d.Top) {
      r.Bottom += d.Top - r.Top;
      r.Top = d.Top;
    }
  }
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // Shown directly through Windows and without activation; the control's own FVisible stays false
  // throughout.
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ReleaseHandle() { DestroyHandle(); }

void THintWindow::Paint() {
  TRect r = ClientRect();
  r.Left += kHintTextLeft;
  r.Top += kHintTextTop;
  Canvas()->Font()->SetColor(clInfoText);
  Canvas()->Brush()->SetStyle(bsClear);
  String text = Caption();
  Canvas()->TextRect(r, text, TTextFormat{tfLeft, tfWordBreak, tfNoPrefix, tfExternalLeading});
}

// ---- The application ----------------------------------------------------------------------------------

QV_CLASS_IMPL(TApplication, TComponent)

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Exceptions that window procedures, timers and hooks raise while the window
// manager calls them end up with the application.
void ReportToApplication(const std::exception_ptr& e) {
  if (Application) Application->HandleException(e);
}

// The wake routine found when the application hooked in; it still serves while the application has
// no window.
TNotifyEvent gPreviousWake;

// Built as a static object, so both globals exist before the program's main code runs. The screen
// comes first, so the application can count on it.
struct TGlobals {
  TGlobals() {
    Screen = new TScreen(nullptr);
    Application = new TApplication(nullptr);
  }
} gGlobals;

}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  FTitle = u"Quenvar Video Converter";
  // from the first window on, not only once the application's own window exists
  qvWm::SetExceptionHandler(&ReportToApplication);
}

TApplication::~TApplication() {
  // Everything it owns learns first that the application is going, so that
  // nothing still alive reacts to the changes of the ones freed before it.
  Destroying();
  // The hint window is one of the owned components freed next, so the pointer goes before it
  // dangles.
  FHintWindow = nullptr;
  DestroyComponents();
  if (FHandle && IsWindow(FHandle)) DeallocateHWnd(FHandle);
  FHandle = nullptr;
  if (Application == this) {
    Application = nullptr;
    // without an application the window manager reports what it catches itself
    if (const auto previous = qvWm::SetExceptionHandler(nullptr); previous != &ReportToApplication)
      qvWm::SetExceptionHandler(previous);
  }
}

bool TApplication::UpdateFormatSettings() const { return ::UpdateFormatSettings(); }
void TApplication::SetUpdateFormatSettings(bool Value) { ::SetUpdateFormatSettings(Value); }

// Makes the application's hidden window at the first call, and again if it has been destroyed.
// Hint timers, system setting changes and calls from worker threads all arrive there.
HWND TApplication::Handle() {
  if (!FHandle || !IsWindow(FHandle)) {
    FHandle = AllocateHWnd(TWndMethod(this, &TApplication::WndProc));
    // The program's icon, when its resources carry one, on the application's
    // window: whoever draws the program's icon asks that window for it.
    if (HICON icon = LoadIconW(HInstance, u"MAINICON")) {
      SendMessage(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      SendMessage(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    qvWm::SetExceptionHandler(&ReportToApplication);
    // A worker handing work over posts a message, so that a loop waiting for
    // messages (a modal form's) turns round and runs it.
    static bool hooked = false;
    // Hooked once, even when the window is made again. A second time would store our own routine
    // as the previous one, and it would then call itself without end when there is no window.
    if (!hooked) {
      hooked = true;
      gPreviousWake = WakeMainThread();
      // Looks the application and its window up at each call, so it follows a window that was made
      // again.
      SetWakeMainThread([](TObject* sender) {
        TApplication* app = Application;
        HWND h = app ? app->FHandle : nullptr;
        if (h)
          PostMessage(h, WM_QV_SYNCHRONIZE, 0, 0);
        else
          gPreviousWake(sender);
      });
    }
  }
  return FHandle;
}

void TApplication::Initialize() {
  if (InitProc) InitProc();
  Handle();
  ReadFormatSettings();
  // Units end last first: registered after the others, this one ends before
  // them, however the run ended (the main form closed, the window manager
  // or a signal asking the program to quit).
  RegisterUnit(u"Forms", nullptr, [] { qvForms::FreeForms(); });
}

namespace qvForms {

void FreeForms() {
  // The forms it owns go first, through their owner; the loop below then takes those that are
  // left.
  if (Application) Application->DestroyComponents();
  // Each form removes itself from the list in its destructor, so the count falls by at least one
  // each round.
  if (Screen)
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
}

}  // namespace qvForms

void TApplication::ResetForTests() {
  FTerminated = false;
  MSG msg;
  // A WM_QUIT left over from an earlier Terminate would end the next loop at once.
  while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void TApplication::CreateForm(TClass FormClass, void* Reference) {
  if (!FormClass || !FormClass->Create) throw EInvalidOperation(u"A class that can be created is needed");
  // The application becomes the owner and will free the form; until release below, a failure frees
  // it here.
  std::unique_ptr<TObject> obj(FormClass->Create(this));
  auto* comp = static_cast<TComponent*>(obj.get());
  // the reference is valid while the description is read and OnCreate runs
  if (Reference) *static_cast<TComponent**>(Reference) = comp;
  {
    // On a failure the caller's variable is set back to null before the object is freed, so it is
    // not left pointing at freed memory.
    auto undo = ScopeFail([&] {
      if (Reference) *static_cast<TComponent**>(Reference) = nullptr;
    });
    if (auto* f = dynamic_cast<TCustomForm*>(comp))
      f->AfterConstruction();
    else if (auto* fr = dynamic_cast<TCustomFrame*>(comp))
      fr->AfterConstruction();
  }
  obj.release();
  // The first form created successfully becomes the main form. Frames and later forms do not
  // change it.
  if (!FMainForm)
    if (auto* f = dynamic_cast<TCustomForm*>(comp)) FMainForm = f;
  qvStartTrace::Mark("form");
}

void TApplication::Run() {
  FRunning = true;
  Handle();
  // The flag falls also when something throws while the main form is being shown.
  auto cleanUp = ScopeExit([&] { FRunning = false; });
  // Without a main form there is nothing that could end the loop, so Run returns at once.
  if (FMainForm) {
    if (FShowMainForm) {
      if (FMainForm->WindowState() == wsMinimized) FMainForm->SetWindowState(wsMinimized);
      FMainForm->SetVisible(true);
    }
    qvStartTrace::Mark("shown");
    do {
      try {
        HandleMessage();
      } catch (...) {
        // The loop's top: a failure is shown and the program goes on.
        HandleException(std::current_exception(), this);
      }
    } while (!FTerminated);
  }
}

// Takes one message from the queue and returns false only when there was none. WM_QUIT counts as a
// message and sets the flag that the loops look at.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool handled = false;
  OnMessage(Msg, handled);
  // The order matters: OnMessage may claim the message, the hint filter only watches it, and a key
  // that a control claims is not translated, so no character message follows it.
  if (!handled && !IsHintMsg(Msg) && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  // Done after dispatch, so that a handler which moved or freed controls is taken into account
  // when looking for the one under the mouse.
  if (Msg.message >= WM_MOUSEFIRST && Msg.message <= WM_MOUSELAST) DoMouseIdle();
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (true) {
    bool more;
    try {
      more = ProcessMessage(msg);
    } catch (...) {
      // The loop's top: a failure is shown and the program goes on.
      HandleException(std::current_exception(), this);
      // The message that failed has been taken from the queue, so the loop goes on with the next
      // one.
      more = true;
    }
    if (!more) break;
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  bool processed;
  try {
    processed = ProcessMessage(msg);
  } catch (...) {
    // The loop's top: a failure is shown and the program goes on.
    HandleException(std::current_exception(), this);
    return;
  }
  // An empty queue is the moment for idle work, which ends by waiting for the next message.
  if (!processed) Idle(msg);
}

namespace {
// Linked actions update the controls of the active form when the program idles.
void InitiateActions(TControl* c) {
  // Updating an action can free the control, and its children may then not be visited.
  auto alive = c->AliveToken();
  c->InitiateAction();
  if (!*alive) return;
  if (auto* w = dynamic_cast<TWinControl*>(c))
    for (Integer i = 0; i < w->ControlCount(); ++i) InitiateActions(w->Controls(i));
}
}  // namespace

void TApplication::Idle(const MSG&) {
  DoMouseIdle();
  if (Screen && Screen->ActiveCustomForm() && Screen->ActiveCustomForm()->Visible()) {
    try {
      InitiateActions(Screen->ActiveCustomForm());
    } catch (...) {
      // An action's update failing is shown; the idle pass goes on.
      HandleException(std::current_exception(), this);
    }
  }
  // A handler that sets this to false asks to be called again without waiting, for work done in
  // slices.
  bool done = true;
  try {
    OnIdle(this, done);
  } catch (...) {
    // An idle handler failing is shown; the idle pass goes on.
    HandleException(std::current_exception(), this);
  }
  // Work from other threads has just run and may have changed things, so the loop takes another
  // round before it sleeps.
  if (CheckSynchronize(0)) done = false;
  // Sleeps until a message arrives. A worker thread is not overlooked, because its wake routine
  // posts one to the application's window.
  if (done) WaitMessage();
}

// Compares the control under the mouse with the one noted last and sends leave and enter messages
// when they differ. Controls without a window get none from Windows, so this is worked out here.
void TApplication::DoMouseIdle() {
  POINT p;
  GetCursorPos(&p);
  TControl* capture = GetCaptureControl();
  TControl* c = capture ? capture : FindDragTarget(p, true);
  if (c != FMouseControl) {
    TControl* old = FMouseControl;
    // Stored before the leave message, so a nested call made by its handler already sees the new
    // control.
    FMouseControl = c;
    if (old) {
      // The leave handler may free the control that is about to be entered.
      auto alive = c ? c->AliveToken() : nullptr;
      old->Perform(CM_MOUSELEAVE, 0, 0);
      if (alive && !*alive) {
        FMouseControl = nullptr;
        return;
      }
    }
    // Enter is sent only if the leave handler did not change the current control.
    if (c && FMouseControl == c) c->Perform(CM_MOUSEENTER, 0, 0);
  }
}

// Drops the application's pointers to a control that is going. The hint control is cleared first
// and then its timer and window are put away, so no hint appears for it later.
void TApplication::ControlDestroying(TControl* Control) {
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    FHintControl = nullptr;
    CancelHint();
  }
  if (FMainForm == Control) FMainForm = nullptr;
  if (FHintWindow == Control) FHintWindow = nullptr;
}

// Offers a key to the control before it is translated, as CN_BASE plus the message number. A
// non-zero answer means that the key has been used, and ProcessMessage then drops it.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture();
  // A window that belongs to no control but holds the mouse gets the key itself, without a search
  // for a parent.
  if (wnd && !FindControl(wnd)) return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
  if (!wnd) wnd = Msg.hwnd;
  while (wnd && !FindControl(wnd)) wnd = GetParent(wnd);
  // Windows that controls build from parts, such as the edit in a combo box, are not controls
  // here; the search above climbs to the nearest parent that is one.
  if (!wnd) return false;
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsHintMsg(MSG& Msg) {
  // a click or a key also stops a hint that is still waiting to show
  if ((FHintActive || FHintTimerKind != 0) &&
      ((Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) || Msg.message == WM_LBUTTONDOWN ||
       Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN || Msg.message == WM_NCLBUTTONDOWN ||
       Msg.message == WM_ACTIVATE || Msg.message == WM_ACTIVATEAPP))
    CancelHint();
  // The filter only reacts to the message, which still goes on to its window.
  return false;
}

void TApplication::Terminate() {
  // The flag ends the loops after the current message, and the posted quit message wakes one that
  // is waiting.
  FTerminated = true;
  PostQuitMessage(0);
}

void TApplication::HandleException(TObject* Sender) { HandleException(std::current_exception(), Sender); }

// Throws the stored exception again to sort it by type. EAbort stands before Exception, because
// the first handler that fits is taken. The others end in OnException when it is assigned, and in
// a message box otherwise.
void TApplication::HandleException(const std::exception_ptr& E, TObject* Sender) {
  if (!E) return;
  try {
    std::rethrow_exception(E);
  } catch (const EAbort&) {
    // an action ended on purpose: nothing to tell
  } catch (const Exception& e) {
    if (OnException)
      OnException(Sender ? Sender : this, e);
    else
      ShowException(e);
  } catch (const std::exception& e) {
    // Wrapped, so that OnException handlers deal with one type only.
    Exception wrapped(UTF8ToString(e.what()));
    if (OnException)
      OnException(Sender ? Sender : this, wrapped);
    else
      ShowException(wrapped);
  } catch (...) {
    // Neither ours nor the standard library's: still shown, not lost.
    Exception wrapped(u"Unknown exception");
    if (OnException)
      OnException(Sender ? Sender : this, wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  String msg = E.Message();
  // Letters and digits have codes above the full stop, so "Disk full" becomes "Disk full."; a text
  // ending in a full stop or an exclamation mark stays as it is.
  if (!msg.empty() && msg.back() > u'.') msg += u'.';
  MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, Integer Flags) {
  // Owned by the active window, so the box stays above it and blocks it while open.
  HWND owner = GetActiveWindow();
  return ::MessageBox(owner, Text.c_str(), (Caption.empty() ? FTitle : Caption).c_str(), UINT(Flags));
}

void TApplication::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_QV_SYNCHRONIZE: CheckSynchronize(0); return;
    case WM_TIMER:
      if (Message.WParam == kHintTimer) {
        HintTimerExpired();
        return;
      }
      break;
    case WM_SETTINGCHANGE:
      // The fonts are cached, so they are dropped here and read afresh at the next request.
      if (Message.WParam == SPI_SETNONCLIENTMETRICS && Screen) Screen->ResetFonts();
      if (::UpdateFormatSettings() && (Message.WParam == 0 || Message.LParam != 0)) {
        const auto* area = reinterpret_cast<const char16_t*>(Message.LParam);
        // The message names the area that changed; only a general change or the regional settings
        // make it worth reading the formats again.
        if (!area || SameText(area, u"intl")) ReadFormatSettings();
      }
      if (Screen) {
        for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
          Screen->CustomForms(i)->Perform(CM_WININICHANGE, Message.WParam, Message.LParam);
      }
      break;
    case WM_SYSCOLORCHANGE:
      if (Screen)
        for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
          Screen->CustomForms(i)->Perform(CM_SYSCOLORCHANGE, 0, 0);
      break;
    case WM_ACTIVATEAPP:
      FActive = Message.WParam != 0;
      if (FActive)
        OnActivate(this);
      else {
        // The pointer is over another program now, and a topmost hint would stay above that
        // program's windows.
        CancelHint();
        OnDeactivate(this);
      }
      break;
    default: break;
  }
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---- Hints -----------------------------------------------------------------------------------------

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  OnHint(this);
}

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::StartHintTimer(Integer Value, Integer Kind) {
  // Has to come first, because it sets the kind back to 0. One timer serves both purposes, so
  // starting a wait to hide ends a wait to show.
  StopHintTimer();
  FHintTimerKind = Kind;
  // The pause is raised to at least 1 ms, so that zero or a negative setting does not become a
  // huge unsigned one.
  SetTimer(Handle(), kHintTimer, UINT(std::max(Value, 1)), nullptr);
}

void TApplication::StopHintTimer() {
  if (FHintTimerKind != 0 && FHandle) KillTimer(FHandle, kHintTimer);
  FHintTimerKind = 0;
}

namespace {
// Climbs to the nearest control with a hint of its own, so a label without one shows that of its
// panel. With none on the way the topmost control is returned, hint or not.
TControl* HintControlOf(TControl* c) {
  while (c && c->Hint().empty() && c->Parent()) c = c->Parent();
  return c;
}
}  // namespace

// Follows the mouse over the controls: arms the timer for a new target, and cancels when there is
// nothing to show. It compares with the rectangle stored by ActivateHint, so moves within it leave
// a hint alone.
void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!FShowHint) return;
  const TPoint screen =
      Control->IsWinControl() || Control->Parent() ? Control->ClientToScreen(Message.Pos()) : Message.Pos();
  TControl* target = HintControlOf(FindDragTarget(screen, true));
  if (!target || !target->ShowHint() || GetShortHint(target->Hint()).empty()) {
    CancelHint();
    return;
  }
  if (target != FHintControl || !PtIn(FHintCursorRect, screen)) {
    // Read before HideHint clears it: when a hint was already up, the next one comes after the
    // short pause.
    const bool wasActive = FHintActive;
    if (FHintActive) HideHint();
    FHintControl = target;
    StartHintTimer(wasActive ? FHintShortPause : FHintPause, kHintShow);
  }
}

void TApplication::HintTimerExpired() {
  const Integer kind = FHintTimerKind;
  // Windows timers repeat, so stopping here makes each run fire once. The kind is read before,
  // because stopping clears it.
  StopHintTimer();
  POINT p;
  GetCursorPos(&p);
  if (kind == kHintShow)
    ActivateHint(p);
  else
    CancelHint();
}

void TApplication::ActivateHint(const TPoint& CursorPos) {
  TControl* control = FHintControl;
  if (!control || !FShowHint) return;
  // A dialog closed by the click that armed the hint takes its hint with it.
  if (!control->Showing()) return CancelHint();
  THintInfo info;
  info.HintControl = control;
  info.HintWindowClass = HintWindowClass;
  // Below the pointer: with a cursor 32 pixels high the hint starts 16 + 4 = 20 pixels under the
  // mouse position.
  info.HintPos = {CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = FHintColor;
  const TPoint origin = control->ClientToScreen({0, 0});
  // In screen coordinates, since HintMouseMessage compares it with the screen position. The
  // control or OnShowHint may narrow it, so one control can give different hints for its parts.
  info.CursorRect = {origin.X, origin.Y, origin.X + control->Width(), origin.Y + control->Height()};
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(control->Hint());
  // The control gets the description to change as it likes; an answer other than zero refuses the
  // hint.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow) OnShowHint(info.HintStr, canShow, info);
  // Kept even when the hint is refused, so that moving on within the same area does not arm the
  // timer and ask again.
  FHintCursorRect = info.CursorRect;
  if (!canShow || info.HintStr.empty()) {
    HideHint();
    return;
  }
  TClass cls = info.HintWindowClass ? info.HintWindowClass : HintWindowClass;
  // The window is kept from one hint to the next, and replaced only when this hint asks for
  // another class.
  if (FHintWindow && FHintWindow->ClassType() != cls) {
    delete FHintWindow;
    FHintWindow = nullptr;
  }
  if (!FHintWindow) {
    // A class that cannot be created or is no hint window is replaced by the standard one, which
    // the cast below relies on.
    if (!cls || !cls->Create || !cls->InheritsFrom(THintWindow::StaticClass())) cls = THintWindow::StaticClass();
    FHintWindow = static_cast<THintWindow*>(cls->Create(this));
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  // Only the size of the measured rectangle is used; its place comes from HintPos.
  r = {info.HintPos.X, info.HintPos.Y, info.HintPos.X + r.Width(), info.HintPos.Y + r.Height()};
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintActive = true;
  // A timeout of zero leaves the hint up until the mouse, a key or a change of program takes it
  // away.
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, kHintHide);
}

// Hides the window without freeing it, and leaves the hint's control and area noted. CancelHint
// forgets those too, so the same control can then arm a hint afresh.
void TApplication::HideHint() {
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
  FHintActive = false;
}

void TApplication::CancelHint() {
  StopHintTimer();
  HideHint();
  FHintControl = nullptr;
  FHintCursorRect = {};
}

// ---- The screen ---------------------------------------------------------------------------------------

QV_CLASS_IMPL(TMonitor, TObject)
QV_CLASS_IMPL(TScreen, TComponent)

bool TMonitor::Primary() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  return GetMonitorInfo(FHandle, &mi) && (mi.dwFlags & MONITORINFOF_PRIMARY);
}

TRect TMonitor::BoundsRect() const {
  // Starts zeroed, so a monitor that has gone gives an empty rectangle. Windows needs cbSize to
  // tell which version of the structure it is given.
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(FHandle, &mi);
  return mi.rcMonitor;
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(FHandle, &mi);
  return mi.rcWork;
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

namespace {
// Member picks which of the system's fonts to use. When the settings cannot be read, the font
// keeps what it was constructed with.
void FontFromMetrics(TFont* Font, LOGFONTW NONCLIENTMETRICSW::*Member) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) return;
  if (HFONT f = CreateFontIndirect(&(m.*Member))) Font->SetHandle(f);
}
}  // namespace

// Made at the first request and kept until ResetFonts. The status bar font is the one Windows uses
// for tooltips.
TFont* TScreen::HintFont() {
  if (!FHintFont) {
    FHintFont = std::make_unique<TFont>();
    FontFromMetrics(FHintFont.get(), &NONCLIENTMETRICSW::lfStatusFont);
  }
  return FHintFont.get();
}

TFont* TScreen::MenuFont() {
  if (!FMenuFont) {
    FMenuFont = std::make_unique<TFont>();
    FontFromMetrics(FMenuFont.get(), &NONCLIENTMETRICSW::lfMenuFont);
  }
  return FMenuFont.get();
}

TFont* TScreen::IconFont() {
  if (!FIconFont) {
    FIconFont = std::make_unique<TFont>();
    LOGFONTW lf{};
    if (SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0))
      if (HFONT f = CreateFontIndirect(&lf)) FIconFont->SetHandle(f);
  }
  return FIconFont.get();
}

// The objects are freed, so a pointer from HintFont, MenuFont or IconFont must not be kept across
// a change of system settings.
void TScreen::ResetFonts() {
  FHintFont.reset();
  FMenuFont.reset();
  FIconFont.reset();
}

TScreen::~TScreen() {
  if (Screen == this) Screen = nullptr;
}

HCURSOR TScreen::Cursors(TCursor Index) {
  // Registered cursors come first, so a program can also replace the standard ones.
  for (auto& [id, h] : FCursorMap)
    if (id == Index) return h;
  uintptr_t sys = 0;
  switch (Index) {
    // A null cursor hides the pointer; an unknown number falls to the arrow below instead.
    case crNone: return nullptr;
    case crArrow:
    case crDefault: sys = IDC_ARROW; break;
    case crCross: sys = IDC_CROSS; break;
    case crIBeam: sys = IDC_IBEAM; break;
    case crSizeNESW: sys = IDC_SIZENESW; break;
    case crSizeNS:
    case crVSplit: sys = IDC_SIZENS; break;
    case crSizeNWSE: sys = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: sys = IDC_SIZEWE; break;
    case crUpArrow: sys = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: sys = IDC_WAIT; break;
    case crNo:
    case crNoDrop: sys = IDC_NO; break;
    case crAppStart: sys = IDC_APPSTARTING; break;
    case crHelp: sys = IDC_HELP; break;
    case crHandPoint: sys = IDC_HAND; break;
    case crSizeAll: sys = IDC_SIZEALL; break;
    default: sys = IDC_ARROW; break;
  }
  return LoadCursor(0, MAKEINTRESOURCEW(sys));
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  for (auto& entry : FCursorMap)
    if (entry.first == Index) {
      entry.second = Handle;
      return;
    }
  FCursorMap.emplace_back(Index, Handle);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (Value != crDefault) {
    ::SetCursor(Cursors(Value));
    return;
  }
  // back to each control's own cursor: ask the window under the mouse
  POINT p;
  GetCursorPos(&p);
  // Sends what a mouse move over the client area would, so the window sets its own cursor at once
  // and not only at the next move.
  if (HWND w = WindowFromPoint(p))
    SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(WORD(HTCLIENT), WORD(WM_MOUSEMOVE)));
}

Integer TScreen::FormCount() const {
  Integer n = 0;
  for (TCustomForm* f : FCustomForms)
    if (dynamic_cast<TForm*>(f)) ++n;
  return n;
}

// Counts only TForm descendants, so Index runs to FormCount() - 1 and can differ from the position
// in CustomForms. A negative Index matches nothing and ends in the exception.
TForm* TScreen::Forms(Integer Index) const {
  Integer n = 0;
  for (TCustomForm* f : FCustomForms)
    if (auto* form = dynamic_cast<TForm*>(f))
      if (n++ == Index) return form;
  throw EListError(Format(u"List index out of bounds (%d)", {Index}));
}

TCustomForm* TScreen::CustomForms(Integer Index) const {
  if (Index < 0 || Index >= CustomFormCount()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FCustomForms[static_cast<size_t>(Index)];
}

void TScreen::AddForm(TCustomForm* AForm) { FCustomForms.push_back(AForm); }

void TScreen::RemoveForm(TCustomForm* AForm) {
  FCustomForms.erase(std::remove(FCustomForms.begin(), FCustomForms.end(), AForm), FCustomForms.end());
  // The saved entries go too, so that a modal form that ends later does not bring back a form that
  // has been freed.
  FSaveFocusedList.erase(std::remove(FSaveFocusedList.begin(), FSaveFocusedList.end(), AForm), FSaveFocusedList.end());
  if (FActiveCustomForm == AForm) FActiveCustomForm = nullptr;
  if (FActiveForm == AForm) FActiveForm = nullptr;
  if (FFocusedForm == AForm) FFocusedForm = nullptr;
  if (FActiveControl && ::GetParentForm(FActiveControl) == AForm) FActiveControl = nullptr;
}

void TScreen::SetActive(TCustomForm* Form, TWinControl* Control) {
  // A form that is not, or no longer, in the list must not become active again through late focus
  // messages of its window.
  if (std::find(FCustomForms.begin(), FCustomForms.end(), Form) == FCustomForms.end()) return;
  const bool formChanged = FActiveCustomForm != Form;
  const bool controlChanged = FActiveControl != Control;
  FActiveCustomForm = Form;
  FActiveForm = dynamic_cast<TForm*>(Form);
  FActiveControl = Control;
  // The form moves to the front, so the list runs from the most recently active form to the
  // oldest.
  auto it = std::find(FCustomForms.begin(), FCustomForms.end(), Form);
  if (it != FCustomForms.end()) {
    FCustomForms.erase(it);
    FCustomForms.insert(FCustomForms.begin(), Form);
  }
  // The events come last, when fields and list agree; the comparisons were made above, before the
  // old values were overwritten.
  if (controlChanged) OnActiveControlChange(this);
  if (formChanged) OnActiveFormChange(this);
}

Integer TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

// Covers all monitors. Its origin can be negative: a monitor 1920 wide to the left of the primary
// one makes x -1920.
TRect TScreen::DesktopRect() const {
  const Integer x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

TRect TScreen::WorkAreaRect() const {
  RECT r{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

namespace {
BOOL CollectMonitor(HMONITOR m, HDC, RECT*, LPARAM data) {
  reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(m);
  // Tells Windows to go on to the next monitor.
  return TRUE;
}
}  // namespace

// Reads the list anew at each query, so that monitors plugged in or removed are noticed. The old
// objects are freed here: a TMonitor pointer is good only until the next query that calls this.
void TScreen::UpdateMonitors() {
  std::vector<HMONITOR> handles;
  EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&handles));
  FMonitors.clear();
  for (size_t i = 0; i < handles.size(); ++i) {
    auto m = std::make_unique<TMonitor>();
    m->FHandle = handles[i];
    m->FMonitorNum = static_cast<Integer>(i);
    FMonitors.push_back(std::move(m));
  }
}

Integer TScreen::MonitorCount() {
  UpdateMonitors();
  return static_cast<Integer>(FMonitors.size());
}

TMonitor* TScreen::Monitors(Integer Index) {
  UpdateMonitors();
  if (Index < 0 || Index >= static_cast<Integer>(FMonitors.size()))
    throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FMonitors[static_cast<size_t>(Index)].get();
}

TMonitor* TScreen::PrimaryMonitor() {
  UpdateMonitors();
  for (auto& m : FMonitors)
    if (m->Primary()) return m.get();
  // Falls back to the first monitor if none reports itself as primary, and to null if there are
  // none.
  return FMonitors.empty() ? nullptr : FMonitors.front().get();
}

namespace {
TMonitor* FindMonitor(std::vector<std::unique_ptr<TMonitor>>& list, HMONITOR h) {
  for (auto& m : list)
    if (m->Handle() == h) return m.get();
  return nullptr;
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(const TPoint& Point) {
  UpdateMonitors();
  // The nearest monitor is asked for, so a point in a gap or off the desktop still finds one. Null
  // remains possible when the handle is not in the list just read.
  return FindMonitor(FMonitors, ::MonitorFromPoint(Point, MONITOR_DEFAULTTONEAREST));
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle) {
  UpdateMonitors();
  return FindMonitor(FMonitors, ::MonitorFromWindow(Handle, MONITOR_DEFAULTTONEAREST));
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect) {
  UpdateMonitors();
  return FindMonitor(FMonitors, ::MonitorFromRect(&Rect, MONITOR_DEFAULTTONEAREST));
}
