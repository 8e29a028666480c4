#pragma once
// Actions: commands with a caption, state and handler that menu items and
// controls share through action links, kept in action lists that can handle
// and update them centrally.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "framework/Menus.h"

class TCustomImageList;
class TBasicAction;
class TCustomActionList;

// ---- basic actions -----------------------------------------------------------

// A client's link to an action: the action tells its links of every change.
// A descendant that keeps its client stores it in its own constructor (the
// base's AssignClient runs before the descendant exists).
class TBasicActionLink : public TObject {
  QV_CLASS(TBasicActionLink, TObject)
 public:
  explicit TBasicActionLink(TObject* AClient);
  ~TBasicActionLink() override;

  TBasicAction* Action() const { return FAction; }
  // Leaves the old action's clients and joins the new one's.
  virtual void SetAction(TBasicAction* Value);
  // Runs the action with AComponent as its ActionComponent meanwhile.
  virtual bool Execute(TComponent* AComponent = nullptr);
  virtual bool Update();
  virtual bool IsOnExecuteLinked() { return true; }
  virtual void SetOnExecute(const TNotifyEvent&) {}
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  virtual void AssignClient(TObject*) {}
  // Called by the action after a change.
  virtual void Change();
  TBasicAction* FAction = nullptr;
};

class TBasicAction : public TComponent {
  QV_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // OnExecute, when assigned; the answer says whether something ran.
  virtual bool Execute();
  // OnUpdate, when assigned.
  virtual bool Update();
  // Standard actions act on a target control; plain ones on none.
  virtual bool HandlesTarget(TObject*) { return false; }
  virtual void ExecuteTarget(TObject*) {}
  virtual void UpdateTarget(TObject*) {}

  // The component that runs the action now (nil outside Execute).
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);
  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  Integer ClientCount() const { return Integer(FClients.size()); }
  TBasicActionLink* Clients(Integer Index) const { return FClients[size_t(Index)]; }

  const TNotifyEvent& OnExecute() const { return FOnExecute; }
  virtual void SetOnExecute(const TNotifyEvent& Value);
  const TNotifyEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(const TNotifyEvent& Value) { FOnUpdate = Value; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // Tells every link.
  virtual void Change();
  std::vector<TBasicActionLink*> FClients;

 private:
  TComponent* FActionComponent = nullptr;
  TNotifyEvent FOnExecute;
  TNotifyEvent FOnUpdate;
};

// ---- actions in lists ------------------------------------------------------------

class TContainedAction : public TBasicAction {
  QV_CLASS(TContainedAction, TBasicAction)
 public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;

  // The list asked first, then the application, then OnExecute.
  bool Execute() override;
  bool Update() override;

  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  Integer Index() const;
  void SetIndex(Integer Value);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value);

  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;
  bool HasParent() override { return FActionList != nullptr; }
  // Read inside a list's block of a form resource, the action joins that list.
  void ReadState(TReader* Reader) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  String FCategory;
};

// A link that carries the action's properties to its client; the
// framework's controls and menu items override the setters.
class TActionLink : public TBasicActionLink {
  QV_CLASS(TActionLink, TBasicActionLink)
 public:
  explicit TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}
  // Whether the client takes the property from the action: while the
  // action is a TCustomAction.
  virtual bool IsAutoCheckLinked();
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked();
  virtual bool IsEnabledLinked();
  virtual bool IsGroupIndexLinked();
  virtual bool IsHelpContextLinked();
  virtual bool IsHintLinked();
  virtual bool IsImageIndexLinked();
  virtual bool IsShortCutLinked();
  virtual bool IsVisibleLinked();
  virtual void SetAutoCheck(bool) {}
  virtual void SetCaption(const String&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetGroupIndex(Integer) {}
  virtual void SetHelpContext(Integer) {}
  virtual void SetHint(const String&) {}
  virtual void SetImageIndex(Integer) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetVisible(bool) {}
};

using THintEvent = TClosure<void(String& HintStr, bool& CanShow)>;

class TCustomAction : public TContainedAction {
  QV_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* AOwner);

  // The hint step: OnHint may change the text or decline the hint (false).
  virtual bool DoHint(String& HintStr);
  // Nothing while the list is suspended. Updates first; a disabled action
  // does not run; AutoCheck toggles Checked before the handler.
  bool Execute() override;
  void Assign(TPersistent* Source) override;

  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of
  // that group in its list.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The images of the action's list.
  TCustomImageList* Images() const;
  const THintEvent& OnHint() const { return FOnHint; }
  void SetOnHint(const THintEvent& Value) { FOnHint = Value; }

 private:
  THintEvent FOnHint;
  bool FAutoCheck = false;
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  Integer FGroupIndex = 0;
  Integer FHelpContext = 0;
  String FHint;
  Integer FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FVisible = true;
};

class TAction : public TCustomAction {
  QV_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// The action through which the application shows the current hint.
class THintAction : public TCustomAction {
  QV_CLASS(THintAction, TCustomAction)
 public:
  explicit THintAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// ---- action lists ------------------------------------------------------------

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };
using TActionEvent = TClosure<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
  QV_CLASS(TCustomActionList, TComponent)
 public:
  explicit TCustomActionList(TComponent* AOwner);
  // Frees no action: they belong to their owner; they only leave the list.
  ~TCustomActionList() override;

  Integer ActionCount() const { return Integer(FActions.size()); }
  // Raises EListError ("List index out of bounds (%d)") outside the list.
  TContainedAction* Actions(Integer Index) const;
  // OnExecute / OnUpdate; true when the handler says it handled the action.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // Runs the enabled action with the shortcut (updating it first); false
  // when there is none.
  bool IsShortCut(TShortCut AShortCut);
  bool IsShortCut(Word CharCode, LPARAM KeyData);

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TActionListState State() const { return FState; }
  // asSuspendedEnabled also enables every action.
  void SetState(TActionListState Value);

  const TActionEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(const TActionEvent& Value) { FOnExecute = Value; }
  const TActionEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(const TActionEvent& Value) { FOnUpdate = Value; }
  TNotifyEvent OnChange;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  virtual void Change();

 private:
  friend class TContainedAction;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  TActionListState FState = asNormal;
  TActionEvent FOnExecute;
  TActionEvent FOnUpdate;
};

class TActionList : public TCustomActionList {
  QV_CLASS(TActionList, TCustomActionList)
 public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

namespace ActnList {
// What runs an action that its list leaves unhandled: the application
// object's ExecuteAction and UpdateAction, once it exists. Either may be null.
using TActionHandler = bool (*)(TBasicAction* Action);
void SetApplicationHandlers(TActionHandler Execute, TActionHandler Update);
}  // namespace ActnList
