// Styled hints: controllers, the global hint controller and the plain hint view info.
#include "ui/controlbase/zqCustomHint.h"

#include <algorithm>

#include "core/Units.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

// RegisterUnit fills this holder on start and empties it on shutdown. Returning a reference lets
// it replace the pointer, and HintController() reads null before and after that span.
std::unique_ptr<TcxHintController>& ControllerInstance() {
  static std::unique_ptr<TcxHintController> instance;
  return instance;
}

std::unique_ptr<TcxRegisteredClasses>& StyleClasses() {
  static std::unique_ptr<TcxRegisteredClasses> classes;
  return classes;
}

bool IsDesigning(TComponent* AComponent) { return AComponent->ComponentState().Contains(csDesigning); }

// The look-and-feel a control (or, for a managed object, its manager) offers.
IcxLookAndFeelContainer* LookAndFeelContainerOf(TControl* AControl) {
  // The control's own look-and-feel wins. The manager is asked only when the control offers none
  // itself, and null tells the caller to use another painter.
  if (!AControl) return nullptr;
  if (auto* container = dynamic_cast<IcxLookAndFeelContainer*>(AControl)) return container;
  if (auto* managed = dynamic_cast<IzqManagedObject*>(AControl))
    if (IzqManager* manager = managed->GetManager()) return dynamic_cast<IcxLookAndFeelContainer*>(manager);
  return nullptr;
}

}  // namespace

// ---- hint style ----

QV_CLASS_IMPL(TcxCustomHintStyle, TcxInterfacedPersistent)

TcxCustomHintStyle::TcxCustomHintStyle(TComponent* AComponent)
    : TcxInterfacedPersistent(AComponent), FComponent(AComponent) {}

void TcxCustomHintStyle::Assign(TPersistent* Source) {
  // A style given as source stops here instead of reaching the inherited Assign. A null source
  // fails the cast and does go on to it.
  if (dynamic_cast<TcxCustomHintStyle*>(Source)) return;
  TcxInterfacedPersistent::Assign(Source);
}

// ---- hint window ----

QV_CLASS_IMPL(TcxCustomHintWindow, TcxBaseHintWindow)

void TcxCustomHintWindow::SetStandardHint(bool AValue) {
  FStandardHint = AValue;
  // Double buffering is only switched off. Clearing the flag later does not switch it back on.
  if (AValue) SetDoubleBuffered(false);
}

// The painter comes from the controller active for the hinted control, which need not be the one
// that owns this window.
TcxCustomLookAndFeelPainter* TcxCustomHintWindow::GetLookAndFeelPainter() {
  TcxHintController* controller = zqCustomHint::HintController();
  return controller ? controller->GetHintPainter() : nullptr;
}

// ---- hint style controller ----

QV_CLASS_IMPL(TcxCustomHintStyleController, TComponent)

TcxCustomHintStyleController::TcxCustomHintStyleController(TComponent* AOwner)
    : TcxCustomHintStyleController(AOwner, nullptr) {}

// The style class must be in place before the body runs, because a virtual call in a constructor
// does not reach a descendant's GetHintStyleClass. Registration comes last, since
// RegisterController asks for the window class and that comes from the style.
TcxCustomHintStyleController::TcxCustomHintStyleController(TComponent* AOwner, TClass AHintStyleClass)
    : TComponent(AOwner), FHintStyleClass(AHintStyleClass), FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  CreateHintStyle();
  if (TcxHintController* controller = zqCustomHint::HintController()) controller->RegisterController(this);
}

TcxCustomHintStyleController::~TcxCustomHintStyleController() {
  // This sets csDestroying, which turns Changed and RemoveListener into no-ops, so a listener that
  // detaches itself while being told leaves the list alone.
  Destroying();
  for (TcxCustomHintStyle* listener : std::vector<TcxCustomHintStyle*>(FListeners))
    listener->HandleControllerRemoved(this);
  // Must run while the style still exists. UnregisterController compares the framework's window
  // class with the one this style gives; with the style gone, it would not recognise its own class
  // and would leave it set.
  if (TcxHintController* controller = zqCustomHint::HintController()) controller->UnregisterController(this);
  DestroyHintStyle();
  FLookAndFeel.reset();
  FListeners.clear();
}

void TcxCustomHintStyleController::CreateHintStyle() {
  TClass cls = GetHintStyleClass();
  // A missing class, one that cannot be created, or one outside the hint styles leaves the
  // controller with neither style nor window.
  if (!cls || !cls->Create || !cls->InheritsFrom(TcxCustomHintStyle::StaticClass())) return;
  FHintStyle.reset(static_cast<TcxCustomHintStyle*>(cls->Create(this)));
  FHintStyle->FOnChanged = TNotifyEvent(this, &TcxCustomHintStyleController::Changed);
  // Asks the style made just above, so this cannot move before its creation.
  TClass windowClass = GetHintWindowClass();
  if (windowClass && windowClass->Create && windowClass->InheritsFrom(TcxCustomHintWindow::StaticClass()))
    FHintWindow = static_cast<TcxCustomHintWindow*>(windowClass->Create(this));
}

void TcxCustomHintStyleController::DestroyHintStyle() {
  // The window is also owned as a component, so it is deleted here by hand to let a new style
  // bring its own. Both pointers end null, which makes a second call harmless.
  delete FHintWindow;
  FHintWindow = nullptr;
  FHintStyle.reset();
}

THintWindowClass TcxCustomHintStyleController::GetHintWindowClass() {
  return FHintStyle ? FHintStyle->GetHintWindowClass() : nullptr;
}

void TcxCustomHintStyleController::EndUpdate() {
  // A surplus EndUpdate is ignored, so the count never goes below zero. With two nested
  // BeginUpdate calls the count goes 2, 1, 0 and the pauses are applied once, at the last step.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) ApplyPauses();
}

void TcxCustomHintStyleController::SetHintStyleClass(TClass Value) {
  if (FHintStyleClass == Value) return;
  // Read before the style is destroyed, as the window class is known only through it. The global
  // controller needs the old value to tell whether the framework still uses it.
  const THintWindowClass oldWindowClass = GetHintWindowClass();
  FHintStyleClass = Value;
  DestroyHintStyle();
  CreateHintStyle();
  if (TcxHintController* controller = zqCustomHint::HintController())
    controller->HandleWindowClassChanged(this, oldWindowClass);
}

String TcxCustomHintStyleController::HintStyleClassName() const {
  return FHintStyleClass ? FHintStyleClass->ClassName() : String();
}

void TcxCustomHintStyleController::SetHintStyleClassName(const String& Value) {
  if (TClass cls = zqCustomHint::GetHintStyleClasses()->FindByClassName(Value)) SetHintStyleClass(cls);
}

void TcxCustomHintStyleController::SetHintStyle(TcxCustomHintStyle* Value) {
  // Values are copied into the existing style and the passed object is not kept. Its class does
  // not change here; Assign switches the class first for that reason.
  if (FHintStyle && Value) FHintStyle->Assign(Value);
}

void TcxCustomHintStyleController::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

TcxCustomLookAndFeelPainter* TcxCustomHintStyleController::LookAndFeelPainter() const {
  return FLookAndFeel->Painter();
}

void TcxCustomHintStyleController::SetHintShortPause(Integer Value) {
  if (FHintShortPause == Value) return;
  FHintShortPause = Value;
  ApplyPauses();
}

void TcxCustomHintStyleController::SetHintPause(Integer Value) {
  if (FHintPause == Value) return;
  FHintPause = Value;
  ApplyPauses();
}

void TcxCustomHintStyleController::SetHintHidePause(Integer Value) {
  if (FHintHidePause == Value) return;
  FHintHidePause = Value;
  ApplyPauses();
}

// All three pauses go out together, whichever one changed. They are application-wide, so with
// several controllers the last one to apply sets them for all. At design time or within an update
// the values are only stored.
void TcxCustomHintStyleController::ApplyPauses() {
  if (IsDesigning(this) || FUpdateCount > 0 || !Application) return;
  Application->SetHintShortPause(FHintShortPause);
  Application->SetHintPause(FHintPause);
  Application->SetHintHidePause(FHintHidePause);
}

void TcxCustomHintStyleController::Loaded() {
  TComponent::Loaded();
  // A pause loaded with its default value returns early from its setter, so the pauses are pushed
  // here in any case.
  ApplyPauses();
  Changed();
}

void TcxCustomHintStyleController::Changed(TObject*) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FHintStyle) OnHintStyleChanged(this, FHintStyle.get());
  // Walks a copy, because a listener may add or remove itself while it handles the call, which
  // would invalidate iteration over the list itself.
  for (TcxCustomHintStyle* listener : std::vector<TcxCustomHintStyle*>(FListeners)) NotifyListener(listener);
}

void TcxCustomHintStyleController::NotifyListener(TcxCustomHintStyle* AListener) {
  // The listener reacts first, so the event handler gets the style after it has taken the change
  // in.
  AListener->HandleControllerChanged(this);
  OnHintStyleChanged(this, AListener);
}

void TcxCustomHintStyleController::AddListener(TcxCustomHintStyle* AListener) {
  // Null and duplicates are dropped, so each listener is told once per change, in the order it was
  // added.
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TcxCustomHintStyleController::RemoveListener(TcxCustomHintStyle* AListener) {
  if (ComponentState().Contains(csDestroying)) return;
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

void TcxCustomHintStyleController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The style may already be gone, for instance while this controller is being destroyed.
  if (Operation == opRemove && FHintStyle) FHintStyle->ComponentRemoved(AComponent);
}

void TcxCustomHintStyleController::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxCustomHintStyleController*>(ASource);
  if (!source) {
    TComponent::Assign(ASource);
    return;
  }
  // Holds back the three pause setters below, so that the application gets one update, from
  // EndUpdate.
  BeginUpdate();
  OnHintStyleChanged = source->OnHintStyleChanged;
  OnShowHint = source->OnShowHint;
  OnShowHintEx = source->OnShowHintEx;
  SetHintShortPause(source->HintShortPause());
  SetHintPause(source->HintPause());
  SetHintHidePause(source->HintHidePause());
  // The class goes before the values: a change of class makes a new style, which would discard
  // values copied earlier. The name is taken from the actual style object. A source without a
  // style leaves the present one as it is.
  if (source->HintStyle()) SetHintStyleClassName(source->HintStyle()->ClassType()->ClassName());
  SetHintStyle(source->HintStyle());
  SetLookAndFeel(source->LookAndFeel());
  EndUpdate();
}

void TcxCustomHintStyleController::ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint,
                                            Integer AMaxWidth) {
  // Set before the window shows, so that looking up the painter finds the control at this point.
  // If none is found there, HintedControl falls back to the mouse.
  if (TcxHintController* controller = zqCustomHint::HintController())
    controller->SetHintedControl(FindVCLWindow({X, Y}));
  if (FHintWindow) FHintWindow->ShowHint(X, Y, ACaption, AHint, AMaxWidth);
}

void TcxCustomHintStyleController::HideHint() {
  zqCustomHint::ResetHintedControl();
  // HandleAllocated is asked first, so a window that never got a handle is left alone.
  if (FHintWindow && FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()))
    ShowWindow(FHintWindow->Handle(), SW_HIDE);
}

// ---- the global hint controller ----

QV_CLASS_IMPL(TcxHintController, TComponent)

TcxHintController::TcxHintController(TComponent* AOwner) : TComponent(AOwner) {}

TcxHintController::~TcxHintController() {
  Destroying();
  SetHintedControl(nullptr);
  // With an empty list, UnregisterController has already put the saved handler back, so the hook
  // is undone here only if controllers remain.
  if (!FControllerList.empty() && Application) {
    HintWindowClass = FSavedHintWindowClass;
    Application->OnShowHint = FSavedShowHint;
  }
}

void TcxHintController::RegisterController(TcxCustomHintStyleController* AController) {
  if (!AController || IsDesigning(AController) || !Application) return;
  // The handler and class are saved only for the first controller. Saving again for a second would
  // store ShowHintHandler as the saved handler, and it would then call itself without end.
  if (FControllerList.empty()) {
    FSavedShowHint = Application->OnShowHint;
    Application->OnShowHint = TShowHintEvent(this, &TcxHintController::ShowHintHandler);
    FSavedHintWindowClass = HintWindowClass;
  }
  FControllerList.push_back(AController);
  // A controller without a style shows the framework's own hints; its
  // removal then finds the class it noted.
  HintWindowClass = ClassOfLast();
}

THintWindowClass TcxHintController::ClassOfLast() const {
  if (FControllerList.empty()) return FSavedHintWindowClass;
  THintWindowClass cls = FControllerList.back()->GetHintWindowClass();
  return cls ? cls : FSavedHintWindowClass;
}

void TcxHintController::UnregisterController(TcxCustomHintStyleController* AController) {
  // Noted before the erase, while the leaving controller still counts. With A and B registered in
  // that order, removing B moves the framework from B's class to A's; removing A leaves B's class
  // in place.
  const THintWindowClass noted = ClassOfLast();
  auto it = std::find(FControllerList.begin(), FControllerList.end(), AController);
  // Controllers that were never registered, such as those at design time, end here.
  if (it == FControllerList.end()) return;
  FControllerList.erase(it);
  // a class set by someone else since then stays
  if (HintWindowClass == noted) HintWindowClass = ClassOfLast();
  if (FControllerList.empty() && Application) Application->OnShowHint = FSavedShowHint;
}

void TcxHintController::HandleWindowClassChanged(TcxCustomHintStyleController* AController,
                                                 THintWindowClass AOldClass) {
  // Only the last registered controller decides the framework's class, so a change in an earlier
  // one has no effect on it.
  if (FControllerList.empty() || FControllerList.back() != AController) return;
  // Left behind, the old class would outlive its controller in the framework.
  const THintWindowClass noted = AOldClass ? AOldClass : FSavedHintWindowClass;
  if (HintWindowClass == noted) HintWindowClass = ClassOfLast();
}

TControl* TcxHintController::HintedControl() {
  // A control set explicitly wins. Otherwise the window holding the mouse capture is used, and
  // only without capture the one under the cursor.
  if (FHintedControl) return FHintedControl;
  HWND wnd = GetCapture();
  if (!wnd) {
    POINT p{};
    GetCursorPos(&p);
    wnd = WindowFromPoint(p);
  }
  return cxControls::FindFrameworkControl(wnd);
}

void TcxHintController::SetHintedControl(TControl* Value) {
  if (FHintedControl == Value) return;
  // The free notification moves with the pointer, so that Notification can clear it when the
  // control is destroyed before the hint ends.
  if (FHintedControl) FHintedControl->RemoveFreeNotification(this);
  FHintedControl = Value;
  if (FHintedControl) FHintedControl->FreeNotification(this);
}

void TcxHintController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHintedControl) FHintedControl = nullptr;
}

TcxCustomHintStyleController* TcxHintController::GetActiveController() {
  TControl* control = HintedControl();
  if (control) {
    // The nearest parent with a controller wins, whether or not that controller is global. The
    // walk starts at the parent, so the control itself is not searched.
    for (TWinControl* parent = control->Parent(); parent; parent = parent->Parent())
      if (auto* c = static_cast<TcxCustomHintStyleController*>(
              cxControls::FindComponentOfClass(parent, TcxCustomHintStyleController::StaticClass())))
        return c;
    // An object run by a manager may have no useful parent chain, so the manager's parent
    // component is searched next.
    if (auto* managed = dynamic_cast<IzqManagedObject*>(control))
      if (IzqManager* manager = managed->GetManager())
        if (auto* c = static_cast<TcxCustomHintStyleController*>(cxControls::FindComponentOfClass(
                manager->GetParentComponent(), TcxCustomHintStyleController::StaticClass())))
          return c;
  }
  // Last resort: the global controllers, the most recently registered first. Null means no
  // controller governs the control.
  for (auto it = FControllerList.rbegin(); it != FControllerList.rend(); ++it)
    if ((*it)->Global()) return *it;
  return nullptr;
}

TcxCustomLookAndFeelPainter* TcxHintController::GetHintPainter() {
  TcxCustomHintStyleController* controller = GetActiveController();
  if (!controller) return nullptr;
  // If the hinted control or its look-and-feel cannot be had, the controller's own painter serves.
  if (controller->UseHintControlLookAndFeel())
    if (IcxLookAndFeelContainer* container = LookAndFeelContainerOf(HintedControl()))
      if (TcxLookAndFeel* lookAndFeel = container->GetLookAndFeel()) return lookAndFeel->Painter();
  return controller->LookAndFeelPainter();
}

void TcxHintController::ShowHintHandler(String& HintStr, bool& CanShow, THintInfo& HintInfo) {
  // Must come first, since GetActiveController searches from this control.
  SetHintedControl(HintInfo.HintControl);
  if (TcxCustomHintStyleController* controller = GetActiveController()) {
    HintInfo.HintWindowClass = controller->GetHintWindowClass();
    // The style prepares the hint before the events, so handlers see its result and can override
    // it.
    if (TcxCustomHintStyle* style = controller->HintStyle()) style->PrepareShowHint(HintStr, CanShow, HintInfo);
    controller->OnShowHint(controller, HintStr, CanShow, HintInfo);
    // Starts empty for every hint, so a title set for an earlier one does not stay on the window.
    String caption;
    controller->OnShowHintEx(controller, caption, HintStr, CanShow, HintInfo);
    if (TcxCustomHintWindow* window = controller->HintWindow()) window->SetCaption(caption);
  }
  // The handler that was in place before the hook runs last, with or without an active controller,
  // and can still change the text or refuse the hint.
  FSavedShowHint(HintStr, CanShow, HintInfo);
  // With no hint to show, the control is released and HintedControl goes back to following the
  // mouse.
  if (!CanShow || HintStr.empty()) SetHintedControl(nullptr);
}

// ---- view info ----

TzqCustomHintViewInfo::~TzqCustomHintViewInfo() { DestroyHelper(); }

void TzqCustomHintViewInfo::Initialize() {
  // A repeated call keeps the existing helper.
  if (!FHelper) FHelper = CreateHelper();
}

void TzqCustomHintViewInfo::DestroyHelper() {
  delete FHelper;
  FHelper = nullptr;
}

void TzqCustomHintViewInfo::Calculate(TcxCanvas* ACanvas) {
  if (FHelper) FHelper->Calculate(ACanvas);
}

void TzqCustomHintViewInfo::Paint(TcxCanvas* ACanvas) {
  if (FHelper) FHelper->Paint(ACanvas);
}

// The shortcut is appended as given, so any separator must be part of it: "Open" and " (Ctrl+O)"
// give "Open (Ctrl+O)". An empty hint stays empty even with a shortcut, and Calculate then gives
// empty bounds.
TzqHintViewInfoHelper::TzqHintViewInfoHelper(const String& AHint, const String& AShortCut, const TPoint& ACursorPos)
    : FText(AHint.empty() ? String() : AHint + AShortCut), FPos(ACursorPos) {}

void TzqHintViewInfoHelper::Calculate(TcxCanvas* ACanvas) {
  // The font must be selected before measuring, or the bounds would fit another font.
  PrepareFont(ACanvas);
  PrepareFontColor(ACanvas);
  if (FText.empty()) {
    FBoundsRect = {};
    return;
  }
  const TRect work = cxControls::GetWorkAreaAtPoint(cxControls::ReadCursorPosition());
  // The work area's width is the wrapping limit. DT_CALCRECT draws nothing; it shrinks the width
  // to the text and sets the height. Text of 100 by 13 pixels gives bounds of 106 by 19 once the
  // margins are added.
  TRect r{0, 0, work.Width(), 0};
  DrawText(ACanvas->Handle(), FText.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TSize size{r.Width(), r.Height()};
  AddTextMargins(size);
  FBoundsRect = {0, 0, size.cx, size.cy};
}

void TzqHintViewInfoHelper::Paint(TcxCanvas* ACanvas) {
  PrepareFont(ACanvas);
  // The bounds come from an earlier Calculate. DrawEdge takes a writable rectangle, so it gets a
  // copy.
  TRect r = FBoundsRect;
  DrawEdge(ACanvas->Handle(), &r, BDR_RAISEDOUTER, BF_RECT);
  DrawHintText(ACanvas);
}

void TzqHintViewInfoHelper::AddTextMargins(TSize& ASize) {
  ASize.cx += 6;
  ASize.cy += 6;
}

// Must stay in step with AddTextMargins. For bounds of 106 by 19 the text area runs from 3,3 to
// 105,18, or 102 by 15, which leaves two pixels to spare each way for text of 100 by 13. A smaller
// area could wrap the text differently from how it was measured.
TRect TzqHintViewInfoHelper::GetTextRect() {
  TRect r = FBoundsRect;
  r.Left += 3;
  r.Top += 3;
  r.Right -= 1;
  r.Bottom -= 1;
  return r;
}

void TzqHintViewInfoHelper::DrawHintText(TcxCanvas* ACanvas) {
  TRect r = GetTextRect();
  // Word breaking and DT_NOPREFIX match the measuring call, so lines break alike and an ampersand
  // shows as itself.
  cxGraphics::DrawTextColored(ACanvas->Handle(), FText, r, TRANSPARENT, clDefault, -1,
                              DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
}

void TzqHintViewInfoHelper::PrepareFont(TcxCanvas* ACanvas) {
  NONCLIENTMETRICSW metrics{};
  // Windows requires the structure's size to be filled in before the call. If the call fails, only
  // the font size is set.
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    ACanvas->Font()->SetHandle(CreateFontIndirect(&metrics.lfStatusFont));
  else
    ACanvas->Font()->SetSize(8);
}

void TzqHintViewInfoHelper::PrepareFontColor(TcxCanvas* ACanvas) {
  ACanvas->Font()->SetColor(Screen->HintFont()->Color());
}

// ---- the unit ----

namespace zqCustomHint {

TcxHintController* HintController() { return ControllerInstance().get(); }

TcxCustomHintStyleController* GetCurrentHintStyleController() {
  return HintController() ? HintController()->GetActiveController() : nullptr;
}

TcxCustomHintStyle* GetCurrentHintStyle() {
  TcxCustomHintStyleController* controller = GetCurrentHintStyleController();
  return controller ? controller->HintStyle() : nullptr;
}

TControl* GetHintedControl() { return HintController() ? HintController()->HintedControl() : nullptr; }

TcxRegisteredClasses* GetHintStyleClasses() {
  // Independent of the global controller, so a module can register its styles before that
  // controller exists.
  if (!StyleClasses()) StyleClasses() = std::make_unique<TcxRegisteredClasses>();
  return StyleClasses().get();
}

void ResetHintedControl() {
  if (HintController()) HintController()->SetHintedControl(nullptr);
}

void RegisterUnit() {
  ::RegisterUnit(
      u"zqCustomHint", [] { ControllerInstance() = std::make_unique<TcxHintController>(); },
      [] {
        // The holder is already null while the controller is being destroyed, so style controllers
        // that outlive it find no global controller and skip unregistering.
        ControllerInstance().reset();
        StyleClasses().reset();
      });
}

}  // namespace zqCustomHint
