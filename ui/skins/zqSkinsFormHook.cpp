// The plumbing of form skinning: the unit's start and end, the window hook
// that gives new windows their controllers, the chooser of controller
// classes, the window controllers' base and their global list, the form that
// skins itself, and the scroll-bar entry points that keep the system from
// painting over skinned scroll bars.

#include <unistd.h>

#include <algorithm>

#include "core/Strings.h"
#include "core/Units.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "ui/foundation/zqHooks.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

// Gives windows their skin controllers and takes them away again. A window procedure hook sees
// creation and destruction; the helper filters the windows, the chooser picks a controller class
// by control type, and the controller enters a global list that owns it, after which it hooks the
// window's messages and repaints it. An MDI client borrows the painter of its frame's controller,
// its master, so the frame must be attached first. TzqSkinForm bypasses the hook and manages a
// controller of its own. All shared state hangs on one object that exists between Start and Stop,
// so the accessors return null outside that time.
QV_CLASS_IMPL(TzqSkinWinController, TcxIUnknownObject)
QV_CLASS_IMPL(TzqSkinFormControllers, TcxObjectList)
QV_CLASS_IMPL(TzqSkinWinControllerHelper, TObject)
QV_CLASS_IMPL(TzqSkinForm, TForm)

namespace zqSkinsForm {
// Start sets this and Stop clears it; while it is null, Attach gives no window a controller.
TzqSkinControllerClassChooser ControllerClassChooser = nullptr;
}  // namespace zqSkinsForm

namespace zqSkinsFormHook {

// Everything the unit keeps while it runs. Members are destroyed from last to first, so the
// controller list goes before the helper.
struct TUnitState {
  std::vector<TzqSkinController*> SkinControllers;
  std::unique_ptr<TzqSkinWinControllerHelper> Helper;
  std::unique_ptr<TzqSkinFormControllers> Controllers;
  FlatSB::TSetScrollPos PrevSetScrollPos = nullptr;
  FlatSB::TSetScrollInfo PrevSetScrollInfo = nullptr;
};

// Null before Start and after Stop. The hook and the accessors below test for that.
std::unique_ptr<TUnitState>& State() {
  static std::unique_ptr<TUnitState> state;
  return state;
}

// Returns an empty string when the name cannot be read, so comparisons with a class name simply
// fail.
String WindowClassName(HWND AHandle) {
  char16_t buf[256] = {};
  const int n = GetClassName(AHandle, buf, 256);
  return n > 0 ? String(buf, size_t(n)) : String();
}

// A skinned window never lets the system paint its scroll bars over the skinned ones.
BOOL RedrawFlag(HWND Wnd, BOOL Redraw) { return Redraw && !TzqSkinWinController::IsSkinActive(Wnd); }

// The position is still set; just the system's repaint is held back for a skinned window. Needs
// live unit state, which is why Stop puts the old entry points back before dropping it.
int SetScrollPosWrapper(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
  return State()->PrevSetScrollPos(Wnd, Bar, Pos, RedrawFlag(Wnd, Redraw));
}

int SetScrollInfoWrapper(HWND Wnd, int Bar, const SCROLLINFO* Info, BOOL Redraw) {
  return State()->PrevSetScrollInfo(Wnd, Bar, Info, RedrawFlag(Wnd, Redraw));
}

// Handles messages of windows all over the program, so it returns early while the helper does not
// exist.
void HookProc(int32_t, WPARAM, LPARAM lParam, LRESULT&) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  TzqSkinWinControllerHelper* helper = zqSkinsForm::ControllerHelper();
  if (!cwp || !helper) return;
  switch (cwp->message) {
    case WM_CREATE:
    case WM_MDICREATE: helper->InitializeEngine(cwp->hwnd); break;
    case WM_DESTROY:
    case WM_MDIDESTROY:
      // The window still exists at this point, so its controller can unhook from a valid handle.
      if (cwp->wParam == 0) helper->FinalizeEngine(cwp->hwnd);
      break;
    case WM_CHILDACTIVATE:
    // Another MDI child has become active, so the frame has to renew its caption.
    case WM_MDIACTIVATE: TzqSkinWinControllerHelper::ChildChanged(cwp->hwnd); break;
    default: break;
  }
}

// The old scroll bar functions are saved before the wrappers replace them, as the wrappers call on
// to them. The state is published before the helper is made, and a window created before the list
// exists is passed over, because InitializeEngine returns without a list.
void Start() {
  auto state = std::make_unique<TUnitState>();
  zqSkinsForm::ControllerClassChooser = &zqSkinsForm::ChooseControllerClass;
  state->PrevSetScrollPos = FlatSB::SetScrollPos;
  state->PrevSetScrollInfo = FlatSB::SetScrollInfo;
  FlatSB::SetScrollPos = &SetScrollPosWrapper;
  FlatSB::SetScrollInfo = &SetScrollInfoWrapper;
  State() = std::move(state);
  State()->Helper = std::make_unique<TzqSkinWinControllerHelper>();
  zqHooks::SetHookProc(htWndProc, &HookProc);
  State()->Controllers = std::make_unique<TzqSkinFormControllers>();
}

// Undoes Start, and does nothing if called without it. The entry points and the hook go first, so
// that no call or new window reaches state that is being taken down.
void Stop() {
  TUnitState* state = State().get();
  if (!state) return;
  FlatSB::SetScrollPos = state->PrevSetScrollPos;
  FlatSB::SetScrollInfo = state->PrevSetScrollInfo;
  zqHooks::ReleaseHookProc(&HookProc);
  // Freeing the controllers unhooks their windows; the list stays reachable
  // meanwhile, so that a controller being freed finds nothing stale in it.
  state->Controllers->Clear();
  State().reset();
  zqSkinsForm::ControllerClassChooser = nullptr;
}

}  // namespace zqSkinsFormHook

using zqSkinsFormHook::WindowClassName;

// ---- the unit ----------------------------------------------------------------------------

namespace zqSkinsForm {

std::vector<TzqSkinController*>* SkinControllers() {
  auto& state = zqSkinsFormHook::State();
  return state ? &state->SkinControllers : nullptr;
}

TzqSkinFormControllers* FormControllers() {
  auto& state = zqSkinsFormHook::State();
  return state ? state->Controllers.get() : nullptr;
}

TzqSkinWinControllerHelper* ControllerHelper() {
  auto& state = zqSkinsFormHook::State();
  return state ? state->Helper.get() : nullptr;
}

// Returns null for a window that is to stay unskinned. The MDI client is recognised by window
// class ahead of the control lookup, so it does not depend on having a framework control. A
// control that can answer for itself may refuse a skin before its type is looked at.
TzqSkinWinControllerClass ChooseControllerClass(HWND AHandle) {
  if (TzqSkinWinController::IsMDIClientWindow(AHandle))
    return &TzqSkinWinController::NewInstance<TzqSkinFormController>;
  TWinControl* control = FindControl(AHandle);
  if (!control) return nullptr;
  if (auto* support = dynamic_cast<IzqSkinSupport2*>(control); support && !support->IsSkinSupported()) return nullptr;
  if (dynamic_cast<TCustomFrame*>(control)) return &TzqSkinWinController::NewInstance<TzqSkinFrameController>;
  if (dynamic_cast<TCustomForm*>(control)) return &TzqSkinWinController::NewInstance<TzqSkinFormController>;
  // Only the exact classes: a descendant may draw itself and keeps its own look.
  if (dynamic_cast<TButton*>(control) && SameText(control->ClassName(), u"TButton"))
    return &TzqSkinWinController::NewInstance<TzqSkinButtonController>;
  if (dynamic_cast<TPanel*>(control) && SameText(control->ClassName(), u"TPanel"))
    return &TzqSkinWinController::NewInstance<TzqSkinPanelController>;
  return nullptr;
}

void RegisterUnit() {
  cxLookAndFeels::RegisterUnit();
  zqHooks::RegisterUnit();
  cxControls::RegisterUnit();
  ::RegisterUnit(
      u"zqSkinsForm",
      [] {
        RegisterClass(TzqSkinController::StaticClass());
        zqSkinsFormHook::Start();
      },
      [] {
        zqSkinsFormHook::Stop();
        UnRegisterClass(TzqSkinController::StaticClass());
      });
}

}  // namespace zqSkinsForm

// ---- the helper and its hidden window ----------------------------------------------------

TzqSkinWinControllerHelper::TzqSkinWinControllerHelper() {
  // The hidden window exists to receive posted messages, which lets work wait until the current
  // message is done.
  FHandle = AllocateHWnd(TWndMethod(this, &TzqSkinWinControllerHelper::WndProc));
}

TzqSkinWinControllerHelper::~TzqSkinWinControllerHelper() {
  if (FHandle) DeallocateHWnd(FHandle);
}

void TzqSkinWinControllerHelper::InitializeEngine(HWND AHandle) {
  // A form that skins itself answers non-zero and makes its own controller; attaching another here
  // would handle its messages twice.
  if (SendMessageW(AHandle, WM_ZQSKIN_SKINSITSELF, 0, 0) != 0) return;
  // An MDI client waits one loop turn: its frame must have its controller first.
  if (TzqSkinWinController::IsMDIClientWindow(AHandle))
    PostMessageW(FHandle, WM_ZQSKIN_ATTACHMDICLIENT, 0, reinterpret_cast<LPARAM>(AHandle));
  else
    Attach(AHandle);
}

void TzqSkinWinControllerHelper::Attach(HWND AHandle) {
  // The request may have waited in the message queue, and the window may be gone by now.
  if (!IsWindow(AHandle)) return;
  DWORD process = 0;
  GetWindowThreadProcessId(AHandle, &process);
  // Controllers hook window procedures, which works within the own process, so windows of other
  // processes are passed over.
  if (process != DWORD(getpid())) return;
  auto chooser = zqSkinsForm::ControllerClassChooser;
  TzqSkinWinControllerClass cls = chooser ? chooser(AHandle) : nullptr;
  if (!cls) return;
  TzqSkinWinController::InitializeEngine(cls, AHandle);
  // Posted rather than sent, so that the size type is applied after the window has finished its
  // creation.
  PostMessageW(AHandle, WM_ZQSKIN_APPLYSIZETYPE, 0, 0);
}

void TzqSkinWinControllerHelper::FinalizeEngine(HWND AHandle) {
  TzqSkinWinController::FinalizeEngine(AHandle);
  ChildChanged(AHandle);
}

// Climbs from a child to the MDI client and on to the frame, and tells the frame that its caption
// may be out of date. For windows that are not MDI children it does nothing, so callers need not
// check.
void TzqSkinWinControllerHelper::ChildChanged(HWND AHandle) {
  HWND parent = GetParent(AHandle);
  if (!parent || !TzqSkinWinController::IsMDIClientWindow(parent)) return;
  if (HWND frame = GetParent(parent)) PostMessageW(frame, WM_ZQSKIN_CAPTIONCHANGED, 0, 0);
}

void TzqSkinWinControllerHelper::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ZQSKIN_ATTACHMDICLIENT)
    Attach(reinterpret_cast<HWND>(Message.LParam));
  else
    Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---- window controllers ------------------------------------------------------------------

TzqSkinWinController::~TzqSkinWinController() {
  // Other controllers may name this one as their master; they are cut loose first, so that they do
  // not ask a freed object for its painter.
  NotifyControllerDestroyed();
  cxControls::EndMouseTracking(this);
  ReleaseHandle();
}

void TzqSkinWinController::Create(HWND AHandle) { SetHandle(AHandle); }

// Lets go of the window without the repaint that SetHandle would cause, which suits a window about
// to vanish.
void TzqSkinWinController::ReleaseHandle() {
  if (IsHooked()) cxControls::GetWindowProcController()->Remove(FWindowProcObject);
  FWindowProcObject = nullptr;
  FHandle = nullptr;
  FWinControl = nullptr;
}

void TzqSkinWinController::SetHandle(HWND Value) {
  // The old window must be unhooked before the handle changes. Update then hooks the new one and
  // repaints it.
  Unhook();
  FHandle = Value;
  FWinControl = Value ? FindControl(Value) : nullptr;
  Update();
}

// Looks for child controls without a window of their own, which are painted as part of this one.
bool TzqSkinWinController::HasVirtualChilds() const {
  if (!FWinControl) return false;
  for (Integer i = 0; i < FWinControl->ControlCount(); ++i)
    if (!dynamic_cast<TWinControl*>(FWinControl->Controls(i))) return true;
  return false;
}

// A master's painter takes precedence, so an MDI client always shows the same skin as its frame.
TzqSkinLookAndFeelPainter* TzqSkinWinController::LookAndFeelPainter() const {
  return FMaster ? FMaster->LookAndFeelPainter() : FLookAndFeelPainter;
}

bool TzqSkinWinController::GetSkinName(String& ASkinName) const {
  if (!FLookAndFeelPainter) return false;
  ASkinName = FLookAndFeelPainter->LookAndFeelName();
  return true;
}

bool TzqSkinWinController::GetIsSkinUsed() { return LookAndFeelPainter() != nullptr; }

// Finds a master for MDI clients alone, and only if the frame's controller is already in the list.
// That is why the helper postpones attaching a client.
TzqSkinWinController* TzqSkinWinController::FindMaster(HWND AHandle) {
  TzqSkinFormControllers* list = zqSkinsForm::FormControllers();
  if (!list || !AHandle || !IsMDIClientWindow(AHandle)) return nullptr;
  return list->GetControllerByHandle(GetParent(AHandle));
}

// The global switch decides when there are no skin controllers. Otherwise they are asked from the
// newest back, and the first to agree settles it; if two are present and both refuse, the control
// stays unskinned even with the switch on. Controllers being destroyed are not asked.
bool TzqSkinWinController::IsControlSkinAllowed() {
  if (!FWinControl) return false;
  bool result = cxLookAndFeels::UseSkins;
  if (auto* list = zqSkinsForm::SkinControllers()) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      if ((*it)->ComponentState().Contains(csDestroying)) continue;
      result = (*it)->CanSkinControl(FWinControl);
      if (result) break;
    }
  }
  return result;
}

bool TzqSkinWinController::CanHook() { return IsSkinUsed(); }

void TzqSkinWinController::CallDefaultProc(TMessage& Message) {
  if (FWindowProcObject) FWindowProcObject->DefaultProc(Message);
}

// Unhooks first, so that repeated calls never leave the window hooked twice. A controller without
// a painter stays unhooked, and its window behaves as usual.
void TzqSkinWinController::Hook() {
  Unhook();
  if (!FHandle || !CanHook()) return;
  TcxWindowProcController* procs = cxControls::GetWindowProcController();
  if (!procs) return;
  const TWndMethod proc(this, &TzqSkinWinController::HandleWindowMessage);
  FWindowProcObject = FWinControl ? procs->Add(FWinControl, proc) : procs->Add(FHandle, proc);
}

void TzqSkinWinController::Unhook() {
  if (!IsHooked()) return;
  if (TcxWindowProcController* procs = cxControls::GetWindowProcController()) procs->Remove(FWindowProcObject);
  FWindowProcObject = nullptr;
}

void TzqSkinWinController::UpdateLookAndFeelPainter() {}

void TzqSkinWinController::NotifyControllerDestroyed() {
  if (TzqSkinFormControllers* list = zqSkinsForm::FormControllers()) list->MasterDestroyed(this);
}

void TzqSkinWinController::HandleWindowMessage(TMessage& Message) { CallDefaultProc(Message); }

void TzqSkinWinController::RedrawNow() {}

// Nothing is moved or resized; SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, so the
// frame's margins are worked out anew.
void TzqSkinWinController::InvalidateNC() {
  if (!FHandle) return;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TzqSkinWinController::Refresh() { InvalidateNC(); }

// Drops the painter and looks for the master again; the base class leaves finding a new painter to
// its descendants.
void TzqSkinWinController::RefreshController() {
  FLookAndFeelPainter = nullptr;
  FMaster = FindMaster(FHandle);
}

// Hooking comes before the refresh, so the controller already receives the WM_NCCALCSIZE that the
// refresh triggers. A controller whose skin was switched off is unhooked by the same call, and the
// system's frame returns.
void TzqSkinWinController::Update() {
  Hook();
  Refresh();
  if (!FHandle) return;
  UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  // Graphic children are painted at once.
  if (HasVirtualChilds()) flags |= RDW_UPDATENOW;
  RedrawWindow(FHandle, nullptr, nullptr, flags);
}

bool TzqSkinWinController::IsMDIChildWindow(HWND AHandle) {
  auto* form = dynamic_cast<TCustomForm*>(FindControl(AHandle));
  return form && form->FormStyle() == fsMDIChild;
}

bool TzqSkinWinController::IsMDIClientWindow(HWND AHandle) {
  return AHandle && SameText(WindowClassName(AHandle), u"MDICLIENT");
}

bool TzqSkinWinController::IsMessageDlgWindow(HWND AHandle) {
  const String name = WindowClassName(AHandle);
  return SameText(name, u"TMessageForm") || SameText(name, u"TForm");
}

bool TzqSkinWinController::IsSkinActive(HWND AHandle) {
  TzqSkinFormControllers* list = zqSkinsForm::FormControllers();
  TzqSkinWinController* controller = list ? list->GetControllerByHandle(AHandle) : nullptr;
  return controller && controller->IsSkinUsed();
}

// Does nothing for a window that already has a controller, so repeated creation messages do no
// harm. The master is set before the painter is updated, since the painter may come from it, and
// the list holds the controller before Update, so lookups by handle find it during the repaint.
void TzqSkinWinController::InitializeEngine(TzqSkinWinControllerClass AClass, HWND AHandle) {
  TzqSkinFormControllers* list = zqSkinsForm::FormControllers();
  if (!list || !AClass || list->GetControllerByHandle(AHandle)) return;
  TzqSkinWinController* controller = list->GetControllerByControl(FindControl(AHandle));
  if (controller) {
    // The control's window was made again: its controller moves to the new one.
    controller->SetHandle(AHandle);
  } else {
    controller = AClass(AHandle);
    controller->FMaster = controller->FindMaster(AHandle);
    list->Add(controller);
  }
  controller->UpdateLookAndFeelPainter();
  controller->Update();
}

void TzqSkinWinController::FinalizeEngine(HWND AHandle) {
  TzqSkinFormControllers* list = zqSkinsForm::FormControllers();
  if (TzqSkinWinController* controller = list ? list->GetControllerByHandle(AHandle) : nullptr)
    list->FreeAndRemove(controller);
}

// ---- the list ------------------------------------------------------------------------

TzqSkinWinController* TzqSkinFormControllers::GetControllerByHandle(HWND AHandle) const {
  // Controllers that have released their window hold a null handle, and a null argument must not
  // match them.
  if (!AHandle) return nullptr;
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->Handle() == AHandle) return GetItem(i);
  return nullptr;
}

TzqSkinWinController* TzqSkinFormControllers::GetControllerByControl(TWinControl* AControl) const {
  // Controllers of MDI clients may have no framework control; without this test a null control
  // would find one of them.
  if (!AControl) return nullptr;
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->WinControl() == AControl) return GetItem(i);
  return nullptr;
}

// Called while a controller is being destroyed, so its former dependants fall back to their own
// painter.
void TzqSkinFormControllers::MasterDestroyed(TzqSkinWinController* AMaster) {
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->FMaster == AMaster) GetItem(i)->FMaster = nullptr;
}

void TzqSkinFormControllers::Refresh(TWinControl* AControl) {
  // Two passes, so that MDI clients see their frames' new painters.
  std::vector<TzqSkinWinController*> targets;
  for (Integer i = 0; i < Count(); ++i)
    if (!AControl || GetItem(i)->WinControl() == AControl) targets.push_back(GetItem(i));
  // Refreshing may free controllers, so the copied pointers are looked up in the list before they
  // are used. A null control at the call means all of them.
  for (TzqSkinWinController* c : targets)
    if (IndexOf(c) >= 0) c->RefreshController();
  for (TzqSkinWinController* c : targets)
    if (IndexOf(c) >= 0) c->Update();
}

// ---- the form that skins itself ----------------------------------------------------------

TzqSkinForm::~TzqSkinForm() { FreeController(); }

void TzqSkinForm::FreeController() {
  if (!FController) return;
  TzqSkinFormController* controller = FController;
  // The field is cleared before the deletion, so messages that arrive meanwhile go to the form
  // itself and not to a dying controller.
  FController = nullptr;
  // The list owns the controller once it is added. If the list is gone or never held it, the form
  // deletes the controller itself.
  if (TzqSkinFormControllers* list = zqSkinsForm::FormControllers(); list && list->IndexOf(controller) >= 0)
    list->FreeAndRemove(controller);
  else
    delete controller;
}

// Runs whenever the form's window is made, also when it is made again, so a controller of an
// earlier window is freed first. The steps match those of InitializeEngine, which this form avoids
// by answering that it skins itself.
void TzqSkinForm::CreateWindowHandle(const TCreateParams& Params) {
  TForm::CreateWindowHandle(Params);
  FreeController();
  auto* controller = new TzqSkinFormController();
  controller->CreateEx(this);
  FController = controller;
  if (TzqSkinFormControllers* list = zqSkinsForm::FormControllers()) list->Add(controller);
  controller->UpdateLookAndFeelPainter();
  controller->Update();
  PostMessageW(Handle(), WM_ZQSKIN_APPLYSIZETYPE, 0, 0);
}

void TzqSkinForm::DestroyWindowHandle() {
  // Goes first, while the window still exists, so the controller can let go of a valid handle.
  FreeController();
  TForm::DestroyWindowHandle();
}

// The query is answered before anything else, because the hook asks it while the window is being
// created and FController is not set yet. Afterwards messages go through the controller while it
// has a window, and to the form otherwise.
void TzqSkinForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ZQSKIN_SKINSITSELF)
    Message.Result = 1;
  else if (FController && FController->Handle())
    FController->HandleWindowMessage(Message);
  else
    TForm::WndProc(Message);
}

// ---- form helpers ------------------------------------------------------------------------

bool TzqSkinFormHelper::CanUseSkin(TCustomForm* AForm) {
  // A form without its window is not asked: asking would make the window
  // from here, before the form itself wants one.
  return AForm && AForm->HandleAllocated() &&
         SendMessageW(AForm->Handle(), cxControls::FormSkinQueryMessage, 0, 0) == 0;
}

TCustomForm* TzqSkinFormHelper::GetForm(HWND AHandle) { return dynamic_cast<TCustomForm*>(FindControl(AHandle)); }

// Answers for MDI frames alone; for other windows, or with no child active, the result is null.
TCustomForm* TzqSkinFormHelper::GetActiveMDIChild(HWND AHandle) {
  TCustomForm* form = GetForm(AHandle);
  if (!form || form->FormStyle() != fsMDIForm) return nullptr;
  // The framework keeps no MDI children: the client window is asked.
  for (HWND child = GetWindow(AHandle, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (TzqSkinWinController::IsMDIClientWindow(child))
      return GetForm(reinterpret_cast<HWND>(SendMessageW(child, WM_MDIGETACTIVE, 0, 0)));
  return nullptr;
}

TCustomForm* TzqSkinFormHelper::GetZoomedMDIChild(HWND AHandle) {
  TCustomForm* child = GetActiveMDIChild(AHandle);
  // The handle is tested first, since asking a form for one may create the window.
  return child && child->HandleAllocated() && IsZoomed(child->Handle()) ? child : nullptr;
}

Integer TzqSkinFormHelper::GetClientOffset(HWND AHandle) {
  TCustomForm* form = GetForm(AHandle);
  return form ? form->BorderWidth() : 0;
}

bool TzqSkinFormHelper::HasClientEdge(HWND AHandle) {
  return (GetWindowLong(AHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

// An MDI child counts as blended when its frame is layered, since the frame is then composed
// together with its children. The frame is two steps up, with the MDI client in between.
bool TzqSkinFormHelper::IsAlphaBlendUsed(HWND AHandle) {
  if (GetWindowLong(AHandle, GWL_EXSTYLE) & WS_EX_LAYERED) return true;
  HWND parent = GetParent(AHandle);
  if (parent && TzqSkinWinController::IsMDIClientWindow(parent)) {
    HWND frame = GetParent(parent);
    return frame && (GetWindowLong(frame, GWL_EXSTYLE) & WS_EX_LAYERED);
  }
  return false;
}
