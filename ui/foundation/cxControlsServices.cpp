/*
 * Owns the module's shared service objects and ties their lifetime to its start and end.
 * Initialize registers cursors and window messages and creates the system controller; the other
 * services are created by their getters on first use. Finalize closes those getters first and then
 * frees the services in a fixed order. The services themselves run hidden windows that pass on
 * thread wake-ups and changes in system metrics, and guard the notice that a form was modified in
 * the designer.
 */
#include "core/Threads.h"
#include "core/Units.h"
#include "platform/WinImage.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxControls.h"

namespace cxControls {
// Called by Finalize, which is prepared for it to throw.
void CheckMouseTrackingAtEnd();
}

namespace {

// Call it from inside a catch block, where there is a current exception to hand over. Without an
// Application the failure is dropped.
void ReportException() {
  if (Application) Application->HandleException(std::current_exception());
}

struct TModuleState {
  bool Finalizing = false;
  std::unique_ptr<TcxSystemController> SystemController;
  std::unique_ptr<TcxSettingsController> SettingsController;
  std::unique_ptr<TcxMessageWindow> MessageWindow;
  std::unique_ptr<TcxWindowProcController> WindowProcController;
  std::unique_ptr<TcxDesignController> DesignController;
};

// Built on first use, so it is ready whatever order static objects are initialized in.
TModuleState& State() {
  static TModuleState state;
  return state;
}

// Creates the object on the first call and returns the same one afterwards. During and after
// Finalize it gives null instead, so callers must check the result.
template <class T>
T* OnDemand(std::unique_ptr<T>& slot) {
  if (State().Finalizing) return nullptr;
  if (!slot) slot = std::make_unique<T>();
  return slot.get();
}

struct TCursorRes {
  TCursor Id;
  const char16_t* Name;  // null: the system hand cursor
};

const TCursorRes LibraryCursors[] = {{crcxDragCopy, u"CX_DRAGCOPYCURSOR"},
                                     {crcxFullScroll, u"CX_FULLSCROLLCURSOR"},
                                     {crcxHorScroll, u"CX_HORSCROLLCURSOR"},
                                     {crcxVerScroll, u"CX_VERSCROLLCURSOR"},
                                     {crcxUpScroll, u"CX_UPSCROLLCURSOR"},
                                     {crcxRightScroll, u"CX_RIGHTSCROLLCURSOR"},
                                     {crcxDownScroll, u"CX_DOWNSCROLLCURSOR"},
                                     {crcxLeftScroll, u"CX_LEFTSCROLLCURSOR"},
                                     {crcxRemove, u"CX_REMOVECURSOR"},
                                     {crcxVertSize, u"CX_VERTSIZECURSOR"},
                                     {crcxHorzSize, u"CX_HORZSIZECURSOR"},
                                     {crcxMultiDrag, u"CX_MULTIDRAGCURSOR"},
                                     {crcxNoDrop, u"CX_NODROPCURSOR"},
                                     {crcxDrag, u"CX_DRAGCURSOR"},
                                     {crcxHandPoint, nullptr},
                                     {crcxColorPicker, u"CX_COLORPICKERCURSOR"},
                                     {crcxMultiDragCopy, u"CX_MULTIDRAGCOPYCURSOR"}};

void RegisterCursors() {
  if (!Screen) return;
  for (const TCursorRes& c : LibraryCursors) {
    HCURSOR h = c.Name ? static_cast<HCURSOR>(LoadImageW(HInstance, c.Name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE))
                       : LoadCursor(0, MAKEINTRESOURCEW(IDC_HAND));
    Screen->SetCursors(c.Id, h);
  }
}

void Initialize() {
  TModuleState& s = State();
  // Finalize leaves the flag set; clearing it lets the getters work again if the module is started
  // once more.
  s.Finalizing = false;
  RegisterCursors();
  // Windows gives the same number to everyone who registers the same string, so separately built
  // modules agree on these messages.
  cxControls::FormSkinQueryMessage = RegisterWindowMessageW(u"{B2CE3777-44D8-4998-9701-47BBBC10B656}");
  cxControls::FormSkinRefreshMessage = RegisterWindowMessageW(u"{B2CE3777-44D8-1321-4656-12C54AA613BB}");
  s.SystemController = std::make_unique<TcxSystemController>();
}

void Finalize() {
  TModuleState& s = State();
  // Set before anything is freed, so that a destructor calling one of the getters can't bring a
  // service back to life.
  s.Finalizing = true;
  s.SystemController.reset();
  s.DesignController.reset();
  // Holds a failure from the tracking check until the end. Letting it out at once would skip the
  // resets below and leave the spell checker pointers set.
  std::exception_ptr leftTimers;
  try {
    cxControls::CheckMouseTrackingAtEnd();
  } catch (...) {
    leftTimers = std::current_exception();  // reported once the rest is freed
  }
  s.SettingsController.reset();
  s.MessageWindow.reset();
  s.WindowProcController.reset();
  cxControls::SpellChecker = nullptr;
  cxControls::SpellCheckerAutoCorrect = nullptr;
  if (leftTimers) std::rethrow_exception(leftTimers);
}

}  // namespace

// ---- TcxMessageWindow ----

TcxMessageWindow::TcxMessageWindow() { FHandle = AllocateHWnd(TWndMethod(this, &TcxMessageWindow::MainWndProc)); }

TcxMessageWindow::~TcxMessageWindow() {
  if (FHandle) DeallocateHWnd(FHandle);
}

// Entry point of the window. TcxSystemController handles its own message and sends the rest back
// to the default handling below.
void TcxMessageWindow::MainWndProc(TMessage& Message) { HandleMessage(Message); }

void TcxMessageWindow::HandleMessage(TMessage& Message) {
  Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---- TcxSystemController ----

TcxSystemController::TcxSystemController() {
  // An executable's own loop wakes up for the workers; a library's host does not.
  if (!IsLibrary) return;
  // The previous handler is kept so that the destructor can put it back.
  FPrevWakeMainThread = ::WakeMainThread();
  SetWakeMainThread(TNotifyEvent(this, &TcxSystemController::WakeMainThread));
  FHooked = true;
}

TcxSystemController::~TcxSystemController() {
  if (FHooked) SetWakeMainThread(FPrevWakeMainThread);
}

// Posts instead of sending, so the caller does not wait. The queued calls run later in
// HandleMessage, on the thread that owns the window.
void TcxSystemController::WakeMainThread(TObject*) { PostMessageW(Handle(), DXM_SYNCHRONIZE, 0, 0); }

void TcxSystemController::HandleMessage(TMessage& Message) {
  if (Message.Msg == DXM_SYNCHRONIZE)
    CheckSynchronize(0);
  else
    TcxMessageWindow::HandleMessage(Message);
}

// ---- TcxSettingsController ----

TcxSettingsController::~TcxSettingsController() {
  if (FWindow) DeallocateHWnd(FWindow);
}

// Null and controls already listed are ignored, so one RemoveListener undoes any number of adds.
void TcxSettingsController::AddListener(TWinControl* AControl) {
  if (!AControl || std::find(FList.begin(), FList.end(), AControl) != FList.end()) return;
  // The window lives only while there are listeners: the first one creates it and the last one to
  // leave frees it. It is created before the list grows, so a failure here leaves the list empty.
  if (FList.empty()) FWindow = AllocateHWnd(TWndMethod(this, &TcxSettingsController::MainWndProc));
  FList.push_back(AControl);
}

void TcxSettingsController::RemoveListener(TWinControl* AControl) {
  auto it = std::find(FList.begin(), FList.end(), AControl);
  if (it == FList.end()) return;
  FList.erase(it);
  if (FList.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

void TcxSettingsController::MainWndProc(TMessage& Message) {
  try {
    HandleMessage(Message);
  } catch (...) {
    // A window procedure: a failure is reported, it must not leave the message loop.
    ReportException();
  }
}

void TcxSettingsController::HandleMessage(TMessage& Message) {
  // Other setting changes go to the default handling.
  if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
    // A copy: a listener may leave the list while hearing of the change.
    const std::vector<TWinControl*> listeners = FList;
    // Listeners without a window are skipped rather than given one. Windows of this thread are
    // called directly, so a listener can run code before the loop moves on.
    for (TWinControl* c : listeners)
      if (c->HandleAllocated()) SendNotifyMessageW(c->Handle(), DXM_RECALCSCROLLBARSIZES, 0, 0);
    Message.Result = 0;
  } else {
    Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
  }
}

// ---- TcxDesignController ----

QV_CLASS_IMPL(TcxDesignController, TObject)

void TcxDesignController::DesignerModified(TCustomForm* AForm) {
  // Dropped, not queued, while the lock count is above zero or a notice is already under way. The
  // second test stops a notice that leads back here from repeating without end.
  if (FLockDesignerModifiedCount > 0 || FState.Contains(dsDesignerModifying)) return;
  FState.Include(dsDesignerModifying);
  // Clears the flag in its destructor, so it also goes when the call below throws; otherwise later
  // notices would all be dropped.
  struct TDone {
    TcxDesignStates& S;
    ~TDone() { S.Exclude(dsDesignerModifying); }
  } done{FState};
  cxControls::SetDesignerModified(AForm);
}

// ---- the module ----

namespace cxControls {

// Both numbers are 0 until Initialize registers the messages.
UINT FormSkinQueryMessage = 0;
UINT FormSkinRefreshMessage = 0;
// Not owned here: Finalize only clears the two pointers and does not delete what they point to.
IzqSpellCheckerHook* SpellChecker = nullptr;
IzqSpellCheckerHook* SpellCheckerAutoCorrect = nullptr;
TcxDesignerModifiedProc DesignerModifiedProc = nullptr;

bool IsFinalizing() { return State().Finalizing; }
TcxWindowProcController* GetWindowProcController() { return OnDemand(State().WindowProcController); }
TcxSettingsController* GetSettingsController() { return OnDemand(State().SettingsController); }
TcxMessageWindow* GetMessageWindow() { return OnDemand(State().MessageWindow); }
// Unlike the getters around it, this one never creates its object. It gives null before Initialize
// and once Finalize has freed the controller.
TcxSystemController* GetSystemController() { return State().SystemController.get(); }
TcxDesignController* GetDesignController() { return OnDemand(State().DesignController); }

// Climbs the parents and reports the topmost one, so a button on a panel on a form reports the
// form. A component that is not a control reports itself. Outside the designer nothing is
// reported.
void SetDesignerModified(TComponent* AControl) {
  if (!AControl || !AControl->ComponentState().Contains(csDesigning)) return;
  TComponent* root = AControl;
  for (TComponent* c = AControl; c;) {
    // One component in the chain that is loading, reading or being destroyed cancels the notice,
    // since such changes are not edits by the user.
    if (c->ComponentState().Contains(csLoading) || c->ComponentState().Contains(csReading) ||
        c->ComponentState().Contains(csDestroying))
      return;
    root = c;
    auto* control = dynamic_cast<TControl*>(c);
    c = control ? static_cast<TComponent*>(control->Parent()) : nullptr;
  }
  if (DesignerModifiedProc) DesignerModifiedProc(root);
}

// Hands over Initialize and Finalize as pointers; nothing in this module calls them directly.
void RegisterUnit() {
  cxClasses::RegisterUnit();  // the tracking timers
  ::RegisterUnit(u"cxControls", &Initialize, &Finalize);
}

}  // namespace cxControls
