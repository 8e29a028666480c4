#pragma once
// Persistent objects, components with their owner tree, names and free
// notifications, collections of items, and change links.

#include <vector>

#include "core/Events.h"
#include "core/Lists.h"
#include "core/Object.h"
#include "core/Sets.h"

class TFiler;
class TReader;
class TWriter;
class TComponent;

class TPersistent : public TObject {
  QV_CLASS(TPersistent, TObject)
 public:
  TPersistent() = default;
  // Copies Source's state into this object; without a way to do so, asks
  // Source to do it (AssignTo), and raises EConvertError
  // ("Cannot assign a %s to a %s") when neither knows how.
  virtual void Assign(TPersistent* Source);
  virtual TPersistent* GetOwner() { return nullptr; }
  // The owner's name path, a dot and the class name.
  virtual String GetNamePath();

 protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);

 public:
  // Adds stream-only data with TFiler::DefineProperty and DefineBinaryProperty.
  virtual void DefineProperties(TFiler* Filer) {}
};

// Interfaces are plain abstract classes here; the class exists so that
// descendants keep their ancestry.
class TInterfacedPersistent : public TPersistent {
  QV_CLASS(TInterfacedPersistent, TPersistent)
};

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem>;

using TGetChildProc = TClosure<void(TComponent*)>;

class TComponent : public TPersistent {
  QV_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* AOwner);
  // Tells those that asked for a free notification, frees the owned
  // components (last first) and leaves the owner. A descendant whose own
  // fields must outlive its children calls DestroyComponents first.
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  // Raises EListError ("List index out of bounds (%d)") outside the range.
  TComponent* Components(Integer Index) const;
  Integer ComponentIndex() const;
  void SetComponentIndex(Integer Value);
  // Ignoring case; null for an empty name or none.
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();
  // Sets csDestroying here and in every owned component.
  void Destroying();

  const String& Name() const { return FName; }
  // An empty name or an identifier, unique (ignoring case) among the
  // owner's components: "Component name \"%s\" is not valid", "A component
  // named %s already exists" (EComponentError).
  virtual void SetName(const String& NewName);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  void SetSubComponent(bool IsSubComponent);

  // AComponent tells this component when it is freed (Notification with
  // opRemove); both learn of each other's end.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  void SetDesigning(bool Value, bool SetChildren = true);
  void SetAncestor(bool Value);
  void SetInline(bool Value);
  virtual void Updating();
  virtual void Updated();

  // Streaming: the components written as this one's children, their owner
  // and parent when read back, their order, and the parent link.
  virtual void GetChildren(TGetChildProc Proc, TComponent* Root) {}
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual void SetChildOrder(TComponent* Child, Integer Order) {}
  virtual TComponent* GetParentComponent() { return nullptr; }
  virtual void SetParentComponent(TComponent* Value) {}
  virtual bool HasParent() { return false; }
  virtual void ReadState(TReader* Reader);
  virtual void WriteState(TWriter* Writer);
  // After a form resource is read and its references are fixed up.
  virtual void Loaded();

  TPersistent* GetOwner() override { return FOwner; }
  String GetNamePath() override { return FName; }

  virtual void Notification(TComponent* AComponent, TOperation Operation);

 protected:
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  virtual void ValidateContainer(TComponent* AComponent) {}
  virtual void ValidateInsert(TComponent* AComponent) {}
  void ChangeName(const String& NewName) { FName = NewName; }
  void SetComponentState(TComponentStateItem Item, bool On);

 private:
  friend class TReader;
  friend class TWriter;
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void AddFreeNotify(TComponent* AComponent);
  void RemoveFreeNotify(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  String FName;
  Integer FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
};

class TCollection;

class TCollectionItem : public TPersistent {
  QV_CLASS(TCollectionItem, TPersistent)
 public:
  // Item classes are default-constructible so that a collection can create
  // them through their class reference.
  explicit TCollectionItem(TCollection* Collection = nullptr);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  virtual void SetCollection(TCollection* Value);
  Integer ID() const { return FID; }
  // Position in the collection; -1 without one.
  Integer Index() const;
  virtual void SetIndex(Integer Value);
  String DisplayName() { return GetDisplayName(); }
  virtual void SetDisplayName(const String& Value) { Changed(false); }

  TPersistent* GetOwner() override;
  String GetNamePath() override;

 protected:
  virtual String GetDisplayName() { return ClassName(); }
  // Tells the collection that this item (or, with AllItems, every item) changed.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  Integer FID = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
  QV_CLASS(TCollection, TPersistent)
 public:
  // ItemClass must descend from TCollectionItem.
  explicit TCollection(TClass ItemClass);
  ~TCollection() override;

  TClass ItemClass() const { return FItemClass; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Raises EListError ("List index out of bounds (%d)") outside the range.
  TCollectionItem* Items(Integer Index) const;
  void SetItem(Integer Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }
  TCollectionItem* Add();
  TCollectionItem* Insert(Integer Index);
  void Delete(Integer Index);
  void Clear();
  TCollectionItem* FindItemID(Integer ID) const;
  virtual void BeginUpdate();
  virtual void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  void Assign(TPersistent* Source) override;
  String GetNamePath() override;
  // The name of the owner's property that holds this collection, for name
  // paths; found through the owner's published properties.
  String PropName();

 protected:
  // Called with the changed item, or nil when all changed, outside updates.
  virtual void Update(TCollectionItem* Item) {}
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {}
  virtual void SetItemName(TCollectionItem* Item) {}
  void Changed();
  // For collections whose item class is known only after construction.
  void SetItemClass(TClass Value) { FItemClass = Value; }

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FNextID = 0;
};

class TOwnedCollection : public TCollection {
  QV_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(ItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// A list of components that drops a component when it is freed; with
// OwnsObjects (the default) it frees the components it holds when their
// entries go.
class TComponentList : public TObjectList {
  QV_CLASS(TComponentList, TObjectList)
 public:
  explicit TComponentList(bool AOwnsObjects = true);
  ~TComponentList() override;

  Integer Add(TComponent* AComponent) { return TObjectList::Add(AComponent); }
  void Insert(Integer Index, TComponent* AComponent) { TObjectList::Insert(Index, AComponent); }
  Integer Remove(TComponent* AComponent) { return TObjectList::Remove(AComponent); }
  TComponent* Extract(TComponent* AComponent) { return static_cast<TComponent*>(TObjectList::Extract(AComponent)); }
  Integer IndexOf(TComponent* AComponent) const { return TObjectList::IndexOf(AComponent); }
  TComponent* First() const { return static_cast<TComponent*>(TObjectList::First()); }
  TComponent* Last() const { return static_cast<TComponent*>(TObjectList::Last()); }
  TComponent* Items(Integer Index) const { return static_cast<TComponent*>(TObjectList::Items(Index)); }
  void SetItems(Integer Index, TComponent* AComponent) { TObjectList::SetItems(Index, AComponent); }

 protected:
  void Notify(void* Ptr, TListNotification Action) override;

 private:
  class TNexus;
  friend class TNexus;
  TComponent* FNexus = nullptr;
};

// A link through which a source (an image list) tells its users of changes.
// The source keeps its links in a TChangeLinks; a freed link leaves it.
class TChangeLinks;

class TChangeLink : public TObject {
  QV_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TObject* Sender() const { return FSender; }
  TNotifyEvent OnChange;
  virtual void Change();

 private:
  friend class TChangeLinks;
  TObject* FSender = nullptr;
  TChangeLinks* FLinks = nullptr;
};

class TChangeLinks {
 public:
  explicit TChangeLinks(TObject* Sender) : FSender(Sender) {}
  ~TChangeLinks();
  TChangeLinks(const TChangeLinks&) = delete;
  TChangeLinks& operator=(const TChangeLinks&) = delete;
  void RegisterChanges(TChangeLink* Link);
  void UnRegisterChanges(TChangeLink* Link);
  // Calls Change of every registered link, in registration order.
  void Change();
  Integer Count() const { return static_cast<Integer>(FLinks.size()); }

 private:
  TObject* FSender;
  std::vector<TChangeLink*> FLinks;
};

// ---- shift state (framework: menus, actions, controls) ----
// Keys and mouse buttons held during an input event.
enum TShiftStateItem {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssTouch,
  ssPen,
  ssCommand,
  ssHorizontal
};
using TShiftState = TSet<TShiftStateItem>;

// ---- text alignment (framework: list columns, status panels, labels) ----
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
