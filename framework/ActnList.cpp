/*
 * Implements commands that several clients can share: an action holds state and handlers, and
 * links carry its changes to the clients. A property change goes to the registered links and ends
 * in Change, which calls each of them again. Running goes the other way: a link calls the action,
 * which asks its list, then the application handlers, then its own event. Links and actions point
 * at each other, as do actions and lists, so both ends must change together through
 * RegisterChanges, UnRegisterChanges, AddAction and RemoveAction. Neither side owns the other;
 * destructors and free notifications clear the pointers.
 */
#include "framework/ActnList.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/ImgList.h"

namespace {
// One pair for the whole program. While null, TContainedAction skips the application step and goes
// straight to the action's own event.
ActnList::TActionHandler GAppExecute = nullptr;
ActnList::TActionHandler GAppUpdate = nullptr;
}  // namespace

void ActnList::SetApplicationHandlers(TActionHandler Execute, TActionHandler Update) {
  GAppExecute = Execute;
  GAppUpdate = Update;
}

// ---- links -------------------------------------------------------------------

QV_CLASS_IMPL(TBasicActionLink, TObject)

TBasicActionLink::TBasicActionLink(TObject* AClient) { AssignClient(AClient); }

// Leaves the action's client list, which would otherwise keep a pointer to a destroyed link and
// call it on the next change.
TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  // UnRegisterChanges also sets FAction to null, so it has to come before the new value is stored.
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  // The handler may destroy the client and this link with it, so from here on only the local
  // pointer is used, not FAction.
  TBasicAction* action = FAction;
  action->SetActionComponent(AComponent);
  bool result = false;
  {
    // Covers the way out by an exception; the normal way out clears the component after the block.
    auto undo = ScopeFail([&] {
      // The link may be gone with its client; the action outlives the call.
      action->SetActionComponent(nullptr);
    });
    result = action->Execute();
  }
  action->SetActionComponent(nullptr);
  return result;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() { OnChange(FAction); }

QV_CLASS_IMPL(TActionLink, TBasicActionLink)

#define QV_LINKED(Name) \
  bool TActionLink::Is##Name##Linked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
QV_LINKED(AutoCheck)
QV_LINKED(Caption)
QV_LINKED(Checked)
QV_LINKED(Enabled)
QV_LINKED(GroupIndex)
QV_LINKED(HelpContext)
QV_LINKED(Hint)
QV_LINKED(ImageIndex)
QV_LINKED(ShortCut)
QV_LINKED(Visible)

// ---- basic action ------------------------------------------------------------

QV_CLASS_IMPL(TBasicAction, TComponent)

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Clears each link's pointer directly and takes the link off first, so the loop shrinks FClients
// until it is empty. A link destroyed later then finds no action to leave.
TBasicAction::~TBasicAction() {
  // Clients lose their action; their links stay theirs.
  while (!FClients.empty()) {
    TBasicActionLink* link = FClients.back();
    FClients.pop_back();
    link->FAction = nullptr;
  }
  // Withdraws the free notification, so the component does not later notify an action that is
  // gone.
  SetActionComponent(nullptr);
}

bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  FOnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!FOnUpdate) return false;
  FOnUpdate(this);
  return true;
}

// The pointer is held together with a free notification: if the component dies while the action
// runs, Notification sets it back to null. The old request is withdrawn before the new one is
// made.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// A link already in the list is left alone, so it is told once per change. This does not take the
// link out of another action's list; SetAction does that first.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (!Value || std::find(FClients.begin(), FClients.end(), Value) != FClients.end()) return;
  Value->FAction = this;
  FClients.push_back(Value);
}

// A link that is not registered here keeps its FAction, since it may belong to another action.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  if (it == FClients.end()) return;
  FClients.erase(it);
  Value->FAction = nullptr;
}

void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
  if (Value == FOnExecute) return;
  // Links get the new handler while FOnExecute still holds the old one, so a link can compare its
  // client's handler with the action's previous one. The loop walks a copy because a link may join
  // or leave FClients during the call.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients)) link->SetOnExecute(Value);
  FOnExecute = Value;
  Change();
}

void TBasicAction::Change() {
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients)) link->Change();
}

// ---- contained action --------------------------------------------------------

QV_CLASS_IMPL(TContainedAction, TBasicAction)

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// Stops at the first step that reports the action as handled. If the list's handler sets Handled
// to true, neither the application nor the action's own OnExecute is called.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (GAppExecute && GAppExecute(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (GAppUpdate && GAppUpdate(this)) return true;
  return TBasicAction::Update();
}

// FActionList is written by RemoveAction and AddAction, not here. The early return matters because
// AddAction does not look for duplicates: joining the same list again would enter the action
// twice.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

// Gives -1 outside a list. Inside one the search finds the action, because FActionList and the
// entry in FActions are set and cleared together.
Integer TContainedAction::Index() const {
  if (!FActionList) return -1;
  auto& list = FActionList->FActions;
  return Integer(std::find(list.begin(), list.end(), this) - list.begin());
}

void TContainedAction::SetIndex(Integer Value) {
  if (!FActionList) return;
  auto& list = FActionList->FActions;
  const Integer cur = Index();
  // The list holds at least this action, so the upper bound is 0 or more. With 4 actions, a Value
  // of 9 becomes 3 and -5 becomes 0.
  Value = std::clamp(Value, 0, Integer(list.size()) - 1);
  if (Value == cur) return;
  // Value is the final position, counted after the removal. Moving A to 2 in A B C D leaves B C D,
  // then gives B C A D. The pointer is moved directly, without RemoveAction, so the action stays a
  // member and the list reports one change.
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
  FActionList->Change();
}

// The category concerns the list alone, so the list is told and the links are not.
void TContainedAction::SetCategory(const String& Value) {
  if (Value == FCategory) return;
  FCategory = Value;
  if (FActionList) FActionList->Change();
}

void TContainedAction::ReadState(TReader* Reader) {
  TBasicAction::ReadState(Reader);
  if (auto* list = dynamic_cast<TCustomActionList*>(Reader->Parent())) SetActionList(list);
}

TComponent* TContainedAction::GetParentComponent() { return FActionList; }

// A parent that is not an action list, null included, is ignored and the action stays in its
// present list.
void TContainedAction::SetParentComponent(TComponent* AParent) {
  if (auto* list = dynamic_cast<TCustomActionList*>(AParent)) SetActionList(list);
}

// ---- custom action -----------------------------------------------------------

QV_CLASS_IMPL(TCustomAction, TContainedAction)

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// The text is passed by reference, so the handler's edits reach the caller even when it declines
// the hint. Without a handler the hint is shown unchanged.
bool TCustomAction::DoHint(String& HintStr) {
  bool canShow = true;
  if (FOnHint) FOnHint(HintStr, canShow);
  return canShow;
}

bool TCustomAction::Execute() {
  if (ActionList() && ActionList()->State() != asNormal) return false;
  // OnUpdate may change FEnabled, so it runs before the test below; the other way round, a stale
  // state would decide.
  Update();
  if (!FEnabled) return false;
  // A checked action in a group stays checked, as a radio button does. Checked with GroupIndex 0
  // it turns off; checked with GroupIndex 2 it stays on; unchecked it turns on in both cases. The
  // handler runs afterwards and sees the new state.
  if (FAutoCheck && !(FChecked && FGroupIndex > 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// Goes through the setters, so this action's links hear of each value that differs. List
// membership, Category and OnHint are not copied. SetGroupIndex comes after SetChecked and, if the
// action is checked by then, unchecks the others of the new group.
void TCustomAction::Assign(TPersistent* Source) {
  if (auto* a = dynamic_cast<TCustomAction*>(Source)) {
    SetAutoCheck(a->FAutoCheck);
    SetCaption(a->FCaption);
    SetChecked(a->FChecked);
    SetEnabled(a->FEnabled);
    SetGroupIndex(a->FGroupIndex);
    SetHelpContext(a->FHelpContext);
    SetHint(a->FHint);
    SetImageIndex(a->FImageIndex);
    SetShortCut(a->FShortCut);
    SetVisible(a->FVisible);
    SetOnExecute(a->OnExecute());
    SetOnUpdate(a->OnUpdate());
    return;
  }
  TContainedAction::Assign(Source);
}

// Each change goes to the clients' links first, then the action tells them.
#define QV_ACTION_SETTER(Field, Name, Value)                                 \
  do {                                                                       \
    if (Field == Value) return;                                              \
    for (TBasicActionLink * link : std::vector<TBasicActionLink*>(FClients)) \
      if (auto* al = dynamic_cast<TActionLink*>(link)) al->Set##Name(Value); \
    Field = Value;                                                           \
    Change();                                                                \
  } while (0)

// In the setters built on the macro an equal value returns at once, without telling anyone, which
// also ends loops where a client writes the value back. Links receive the new value while the
// field still holds the old one, so the field must not be stored earlier. Links that are not a
// TActionLink only get Change.
void TCustomAction::SetAutoCheck(bool Value) { QV_ACTION_SETTER(FAutoCheck, AutoCheck, Value); }
void TCustomAction::SetCaption(const String& Value) { QV_ACTION_SETTER(FCaption, Caption, Value); }
void TCustomAction::SetEnabled(bool Value) { QV_ACTION_SETTER(FEnabled, Enabled, Value); }
void TCustomAction::SetHelpContext(Integer Value) { QV_ACTION_SETTER(FHelpContext, HelpContext, Value); }
void TCustomAction::SetHint(const String& Value) { QV_ACTION_SETTER(FHint, Hint, Value); }
void TCustomAction::SetImageIndex(Integer Value) { QV_ACTION_SETTER(FImageIndex, ImageIndex, Value); }
void TCustomAction::SetShortCut(TShortCut Value) { QV_ACTION_SETTER(FShortCut, ShortCut, Value); }
void TCustomAction::SetVisible(bool Value) { QV_ACTION_SETTER(FVisible, Visible, Value); }

// The others of the group are unchecked before this action is marked, so their links do not see
// two checked at once. With A checked in group 1, checking B first runs A's SetChecked(false),
// then stores B. The inner call passes false and skips the group loop, so the recursion is one
// level deep.
void TCustomAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  if (Value && FGroupIndex > 0 && ActionList())
    for (Integer i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  QV_ACTION_SETTER(FChecked, Checked, Value);
}

void TCustomAction::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  // Stored before the others are unchecked, unlike in the macro setters, so code called from that
  // loop already sees the new group. The links get the value after it.
  FGroupIndex = Value;
  // A checked action joining a group unchecks the group's others.
  if (FChecked && Value > 0 && ActionList())
    for (Integer i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == Value) other->SetChecked(false);
    }
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(link)) al->SetGroupIndex(Value);
  Change();
}

TCustomImageList* TCustomAction::Images() const { return ActionList() ? ActionList()->Images() : nullptr; }

QV_CLASS_IMPL(THintAction, TCustomAction)

// ---- action lists ------------------------------------------------------------

QV_CLASS_IMPL(TCustomActionList, TComponent)

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {
  FImagesLink = std::make_unique<TChangeLink>();
  // The list owns the change link, so the captured pointer does not outlive the list. A change in
  // the images is passed on as a change of the list.
  FImagesLink->OnChange = TNotifyEvent([this](TObject*) { Change(); });
}

TCustomActionList::~TCustomActionList() {
  // Takes the change link out of the image list while the link still exists; the member is
  // destroyed only after this body.
  SetImages(nullptr);
  while (!FActions.empty()) RemoveAction(FActions.back());
}

TContainedAction* TCustomActionList::Actions(Integer Index) const {
  if (Index < 0 || Index >= ActionCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FActions[size_t(Index)];
}

// Sets both directions of the membership and asks to be told when the action goes. Callers must
// first take the action out of its old list, as SetActionList does.
void TCustomActionList::AddAction(TContainedAction* Action) {
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
  Change();
}

// Does nothing for an action that is not in the list, so a second removal has no effect. The
// pointers are cleared before Change, so OnChange sees the action already gone.
void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  Action->RemoveFreeNotification(this);
  Change();
}

void TCustomActionList::Change() { OnChange(this); }

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (FOnExecute) FOnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  // While suspended the list's OnUpdate is not asked and the answer is false, so
  // TContainedAction::Update goes on to its next step.
  if (FState != asNormal) return false;
  if (FOnUpdate) FOnUpdate(Action, handled);
  return handled;
}

// The first TCustomAction with the shortcut decides. If it is disabled after its update, the
// answer is false and a later action with the same shortcut is not tried. True also needs Execute
// to report that something handled the action.
bool TCustomActionList::IsShortCut(TShortCut AShortCut) {
  if (AShortCut == scNone || FState != asNormal) return false;
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) {
    auto* action = dynamic_cast<TCustomAction*>(a);
    if (!action || action->ShortCut() != AShortCut) continue;
    action->Update();
    return action->Enabled() && action->Execute();
  }
  return false;
}

bool TCustomActionList::IsShortCut(Word CharCode, LPARAM KeyData) {
  return IsShortCut(ShortCut(CharCode, KeyDataToShiftState(KeyData)));
}

// Keeps three things in step: the pointer, the change link and the free notification. The old
// image list is released before FImages is replaced, since afterwards it could no longer be
// reached.
void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImagesLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    Value->RegisterChanges(FImagesLink.get());
    Value->FreeNotification(this);
  }
  Change();
}

void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  FState = Value;
  // The earlier Enabled values are not kept, so going back to asNormal leaves the actions enabled
  // until an update or a setter changes them.
  if (Value == asSuspendedEnabled)
    for (TContainedAction* a : FActions)
      if (auto* action = dynamic_cast<TCustomAction*>(a)) action->SetEnabled(true);
}

// Reports only the actions that Root owns; an action in the list with another owner is passed
// over.
void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TContainedAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* a = dynamic_cast<TContainedAction*>(Child); a && a->FActionList == this) a->SetIndex(Order);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The image list's own end cuts its change links.
  if (AComponent == FImages) FImages = nullptr;
  // A destroyed action has already left through its own destructor, and RemoveAction ignores an
  // action it does not find, so a repeated notice changes nothing.
  if (auto* a = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(a);
}

// ---- published properties ----------------------------------------------------

namespace {
// The names stand in the order of TActionListState, and the count below must match; a new state
// needs both.
const char16_t* const StateNames[] = {u"asNormal", u"asSuspended", u"asSuspendedEnabled"};
const TEnumInfo StateInfo{u"TActionListState", StateNames, 3};

// The defaults repeat the initial field values in TCustomAction, such as true for Enabled and -1
// for ImageIndex, so change the two together.
const TPropInfo ActionProps[] = {
    QV_PROP_BOOL(TAction, AutoCheck, false), QV_PROP_STR(TAction, Caption),        QV_PROP_STR(TAction, Category),
    QV_PROP_BOOL(TAction, Checked, false),   QV_PROP_BOOL(TAction, Enabled, true), QV_PROP_INT(TAction, GroupIndex, 0),
    QV_PROP_INT(TAction, HelpContext, 0),    QV_PROP_STR(TAction, Hint),           QV_PROP_INT(TAction, ImageIndex, -1),
    QV_PROP_INT(TAction, ShortCut, 0),       QV_PROP_BOOL(TAction, Visible, true), QV_PROP_EVENT(TAction, OnExecute),
    QV_PROP_EVENT(TAction, OnUpdate),
};

const TPropInfo ActionListProps[] = {
    QV_PROP_CLASS(TActionList, Images, TCustomImageList),
    QV_PROP_ENUM(TActionList, State, &StateInfo, asNormal),
    QV_PROP_EVENT(TActionList, OnExecute),
    QV_PROP_EVENT(TActionList, OnUpdate),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TAction, TCustomAction, ActionProps)
QV_CLASS_IMPL_PUBLISHED(TActionList, TCustomActionList, ActionListProps)

namespace {
// Form resources create actions and lists by class name.
const bool ActionClassesRegistered = (RegisterClasses({TAction::StaticClass(), TActionList::StaticClass()}), true);
}  // namespace
