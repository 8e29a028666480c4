/*
 * Lets several handlers share the window procedure of one control or bare window handle. The
 * controller keeps one list per window; its first link holds the window's own procedure and later
 * links are added at the end. A message enters at the last link, and a handler passes it on to its
 * predecessor through DefaultProc. Links removed while a message is being dispatched are kept
 * until the outermost dispatch ends, and a chain with no handlers left restores the window's
 * procedure and is then freed through the controller.
 */
#include <algorithm>

#include "ui/foundation/cxControls.h"

// ---- TcxDoublyLinkedObjectList ----

TcxDoublyLinkedObjectList::~TcxDoublyLinkedObjectList() { Clear(); }

TcxDoublyLinkedObject* TcxDoublyLinkedObjectList::CreateLinkedObject() { return new TcxDoublyLinkedObject; }

TcxDoublyLinkedObject* TcxDoublyLinkedObjectList::Add() {
  TcxDoublyLinkedObject* o = CreateLinkedObject();
  o->FPrev = FLast;
  if (FLast) FLast->FNext = o;
  FLast = o;
  return o;
}

// AObject keeps its own FPrev and FNext. DefaultProc relies on that: a link removed in
// mid-dispatch still finds its way back to the remaining chain.
void TcxDoublyLinkedObjectList::Unlink(TcxDoublyLinkedObject* AObject) {
  if (AObject->FNext)
    AObject->FNext->FPrev = AObject->FPrev;
  else
    FLast = AObject->FPrev;
  if (AObject->FPrev) AObject->FPrev->FNext = AObject->FNext;
}

void TcxDoublyLinkedObjectList::Remove(TcxDoublyLinkedObject*& AObject) {
  if (!AObject) return;
  Unlink(AObject);
  delete AObject;
  AObject = nullptr;
}

void TcxDoublyLinkedObjectList::Clear() {
  while (FLast) {
    TcxDoublyLinkedObject* o = FLast;
    // FLast steps back before the delete, since o->FPrev can't be read afterwards.
    FLast = o->FPrev;
    delete o;
  }
}

// ---- links ----

TcxWindowProcLinkedObject::TcxWindowProcLinkedObject(TControl* AControl) : FControl(AControl) {}
TcxWindowProcLinkedObject::TcxWindowProcLinkedObject(HWND AHandle) : FHandle(AHandle) {}

void TcxWindowProcLinkedObject::DefaultProc(TMessage& Message) {
  // A link removed during the dispatch still passes messages on: to the
  // nearest predecessor that is still in the chain.
  TcxDoublyLinkedObject* p = FPrev;
  while (p && static_cast<TcxWindowProcLinkedObject*>(p)->FRemoved) p = p->Prev();
  if (p) static_cast<TcxWindowProcLinkedObject*>(p)->FWindowProc(Message);
}

// ---- subclassing helpers ----

TcxRuskSubclassingHelper::TcxRuskSubclassingHelper(TControl* AControl)
    : FControl(AControl), FControlAlive(AControl->AliveToken()) {}

TcxWindowProcLinkedObject* TcxRuskSubclassingHelper::NewLinkedObject() {
  return new TcxWindowProcLinkedObject(FControl);
}

void TcxRuskSubclassingHelper::ReplaceWindowProc(const TWndMethod& AWndProc) {
  // The old procedure has to be read before it is replaced; Subclass then stores it in the first
  // link.
  FDefaultWindowProc = FControl->WindowProc();
  FControl->SetWindowProc(AWndProc);
}

void TcxRuskSubclassingHelper::RestoreWindowProc() {
  // The token tells whether the control still exists. Once it is gone, FControl dangles and must
  // not be touched.
  if (FControlAlive && *FControlAlive) FControl->SetWindowProc(FDefaultWindowProc);
}

namespace {
LRESULT SharedSubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TcxWindowProcController* c = cxControls::GetWindowProcController();
  TcxWindowProcLinkedObjectList* list = c ? c->FindHandleList(wnd) : nullptr;
  // No active chain for this window, for instance because it was restored while something else
  // still calls this procedure: the message gets the system's default handling.
  if (!list) return DefWindowProcW(wnd, msg, wParam, lParam);
  TMessage m;
  m.Msg = msg;
  m.WParam = wParam;
  m.LParam = lParam;
  list->WndProc(m);
  return m.Result;
}
}  // namespace

TcxWindowProcLinkedObject* TcxWin32SubclassingHelper::NewLinkedObject() {
  return new TcxWindowProcLinkedObject(FHandle);
}

void TcxWin32SubclassingHelper::ReplaceWindowProc(const TWndMethod& AWndProc) {
  FAPIWndProc = AWndProc;
  // SetWindowLongPtr returns the procedure it replaces, which is what RestoreWindowProc puts back
  // and DefaultHandler calls.
  FAPIDefaultWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SharedSubclassProc)));
  FDefaultWindowProc = TWndMethod(this, &TcxWin32SubclassingHelper::DefaultHandler);
}

void TcxWin32SubclassingHelper::RestoreWindowProc() {
  if (IsWindow(FHandle)) SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FAPIDefaultWndProc));
  FAPIWndProc = nullptr;
}

void TcxWin32SubclassingHelper::DefaultHandler(TMessage& Message) {
  // The saved value may be a special handle instead of a plain function address, so it has to go
  // through CallWindowProcW.
  Message.Result = CallWindowProcW(FAPIDefaultWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---- one window's chain ----

TcxWindowProcLinkedObjectList::TcxWindowProcLinkedObjectList(TcxWindowProcController* AController, TControl* AControl,
                                                             HWND AHandle)
    : FController(AController), FControl(AControl), FHandle(AHandle) {
  if (AControl)
    FHelper = std::make_unique<TcxRuskSubclassingHelper>(AControl);
  else
    FHelper = std::make_unique<TcxWin32SubclassingHelper>(AHandle);
}

TcxWindowProcLinkedObjectList::~TcxWindowProcLinkedObjectList() {
  // Skipped when RemoveLink has already restored the procedure; a second restore could overwrite
  // one that was installed since.
  if (!FRestored) FHelper->RestoreWindowProc();
  Clear();
  for (TcxWindowProcLinkedObject* o : FPendingFree) delete o;
}

TcxDoublyLinkedObject* TcxWindowProcLinkedObjectList::CreateLinkedObject() { return FHelper->NewLinkedObject(); }

void TcxWindowProcLinkedObjectList::Subclass() {
  FHelper->ReplaceWindowProc(TWndMethod(this, &TcxWindowProcLinkedObjectList::WndProc));
  // The bottom link of the chain. It needs ReplaceWindowProc to have run, as that call fills in
  // the default procedure. With handlers A and then B added, a message runs through B, A and this
  // link, as long as both pass it on.
  static_cast<TcxWindowProcLinkedObject*>(Add())->FWindowProc = FHelper->DefaultWindowProc();
}

void TcxWindowProcLinkedObjectList::WndProc(TMessage& Message) {
  // Counts nested dispatches, since a handler can send another message to the same window. TLeave
  // lowers the count even when a handler throws.
  ++FDispatchDepth;
  struct TLeave {
    TcxWindowProcLinkedObjectList* L;
    ~TLeave() { --L->FDispatchDepth; }
  };
  {
    TLeave leave{this};
    if (FLast) static_cast<TcxWindowProcLinkedObject*>(FLast)->FWindowProc(Message);
  }
  // Stands outside the inner block so that the depth is already lowered. Release may delete this
  // list, so nothing may follow it.
  if (FDispatchDepth == 0 && (!FPendingFree.empty() || FRestored)) Release();
}

void TcxWindowProcLinkedObjectList::RemoveLink(TcxWindowProcLinkedObject* ALink) {
  Unlink(ALink);
  ALink->FRemoved = true;
  // The handler of this link may be the one running now, so the link stays allocated until the
  // depth is back to zero.
  if (FDispatchDepth > 0)
    FPendingFree.push_back(ALink);
  else
    delete ALink;
  if (OnlyOwnProcLeft() && !FRestored) {
    // The window gets its own procedure back at once; the chain itself goes
    // when no message of it is being dispatched any more.
    FHelper->RestoreWindowProc();
    FRestored = true;
  }
  if (FDispatchDepth == 0) Release();
}

// Frees what removals left behind; the whole chain once only the window's own
// procedure is left. May free this list.
void TcxWindowProcLinkedObjectList::Release() {
  for (TcxWindowProcLinkedObject* o : FPendingFree) delete o;
  FPendingFree.clear();
  // Destroys this list; callers must not touch its members after Release.
  if (FRestored) FController->FreeList(this);
}

// ---- the controller ----

TcxWindowProcController::~TcxWindowProcController() = default;

TcxWindowProcLinkedObjectList* TcxWindowProcController::FindList(TControl* AControl, HWND AHandle) const {
  for (const auto& l : FWindowProcObjects) {
    // A restored chain may still be finishing a dispatch. Skipping it makes a new handler for the
    // same window start a fresh chain.
    if (l->Restored()) continue;
    if (AControl ? l->Control() == AControl : (!l->Control() && l->Handle() == AHandle)) return l.get();
  }
  return nullptr;
}

TcxWindowProcLinkedObjectList* TcxWindowProcController::FindHandleList(HWND AHandle) const {
  for (const auto& l : FWindowProcObjects)
    if (!l->Restored() && !l->Control() && l->Handle() == AHandle) return l.get();
  return nullptr;
}

TcxWindowProcLinkedObject* TcxWindowProcController::AddLink(TControl* AControl, HWND AHandle,
                                                            const TWndMethod& AWndProc) {
  TcxWindowProcLinkedObjectList* list = FindList(AControl, AHandle);
  if (!list) {
    FWindowProcObjects.push_back(std::make_unique<TcxWindowProcLinkedObjectList>(this, AControl, AHandle));
    list = FWindowProcObjects.back().get();
    // The list is registered before subclassing because SharedSubclassProc finds it through the
    // controller as soon as the window's procedure has changed.
    list->Subclass();
  }
  auto* link = static_cast<TcxWindowProcLinkedObject*>(list->Add());
  link->FWindowProc = AWndProc;
  return link;
}

TcxWindowProcLinkedObject* TcxWindowProcController::Add(TControl* AControl, const TWndMethod& AWndProc) {
  return AControl ? AddLink(AControl, nullptr, AWndProc) : nullptr;
}

TcxWindowProcLinkedObject* TcxWindowProcController::Add(HWND AHandle, const TWndMethod& AWndProc) {
  return AHandle ? AddLink(nullptr, AHandle, AWndProc) : nullptr;
}

void TcxWindowProcController::Remove(TcxWindowProcLinkedObject*& AWndProcObject) {
  if (!AWndProcObject) return;
  TcxWindowProcLinkedObject* link = AWndProcObject;
  // The caller's variable is cleared before the removal, which may free the link and its list.
  AWndProcObject = nullptr;
  if (link->FRemoved) return;
  // The link's own list: one of this window's chains that holds it.
  for (const auto& l : FWindowProcObjects) {
    if (link->Control() ? l->Control() != link->Control() : (l->Control() || l->Handle() != link->Handle())) continue;
    // Matching the window isn't enough: a restored chain and its successor can exist side by side,
    // so the link itself is looked up.
    for (TcxDoublyLinkedObject* o = l->Last(); o; o = o->Prev())
      if (o == link) {
        l->RemoveLink(link);
        return;
      }
  }
}

void TcxWindowProcController::FreeList(TcxWindowProcLinkedObjectList* AList) {
  auto it = std::find_if(FWindowProcObjects.begin(), FWindowProcObjects.end(),
                         [AList](const auto& p) { return p.get() == AList; });
  if (it == FWindowProcObjects.end()) return;
  // Keeps the list alive until the vector no longer contains it; its destructor runs when this
  // function returns.
  std::unique_ptr<TcxWindowProcLinkedObjectList> doomed = std::move(*it);
  FWindowProcObjects.erase(it);
}
