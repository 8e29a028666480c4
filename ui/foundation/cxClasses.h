#pragma once
// Small base classes, lists and registries on which the rest of the UI
// library stands: objects with uncounted interfaces, an owning object list, a
// list of method handlers, class registries, the column auto-width
// distributor, weak object links and a few text and arithmetic helpers. All
// of it is used on the main thread only.

#include <vector>

#include "core/Classes.h"
#include "core/Lists.h"
#include "core/StringList.h"

enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };
enum TcxCollectionOperation { copAdd, copDelete, copChanged };
enum TcxDirection { dirNone, dirLeft, dirRight, dirUp, dirDown };

// Interfaces of the UI library carry no reference count: adding and
// releasing a reference answer -1 and never free anything; asking for an
// interface succeeds exactly when the object implements it.
constexpr Integer cxS_OK = 0;
constexpr Integer cxE_NOINTERFACE = static_cast<Integer>(0x80004002u);

// The answer of every uncounted QueryInterface: AObj is AObject as I, or nil.
template <class I, class T>
Integer cxQueryInterface(T* AObject, I*& AObj) {
  AObj = dynamic_cast<I*>(AObject);
  return AObj ? cxS_OK : cxE_NOINTERFACE;
}

class TcxIUnknownObject : public TObject {
  QV_CLASS(TcxIUnknownObject, TObject)
 public:
  Integer AddRef() { return -1; }
  Integer Release() { return -1; }
  template <class I>
  Integer QueryInterface(I*& AObj) {
    return cxQueryInterface(this, AObj);
  }
  static constexpr Integer cxS_OK = ::cxS_OK;
  static constexpr Integer cxE_NOINTERFACE = ::cxE_NOINTERFACE;
};

class IzqManager {
 public:
  virtual ~IzqManager() = default;
  // The component the manager belongs to.
  virtual TComponent* GetParentComponent() = 0;
};

class IzqManagedObject {
 public:
  virtual ~IzqManagedObject() = default;
  virtual IzqManager* GetManager() = 0;
};

// A list of objects that frees them on clearing when it owns them.
class TcxObjectList : public TList {
  QV_CLASS(TcxObjectList, TList)
 public:
  explicit TcxObjectList(bool AOwnObjects = true) : FOwnObjects(AOwnObjects) {}
  ~TcxObjectList() override;

  void Clear() override;
  void FreeAndDelete(Integer AIndex);
  // The object's former index, or -1 when it was not listed (then it is not freed).
  Integer FreeAndRemove(TObject* AObject);
  TObject* Items(Integer AIndex) const { return static_cast<TObject*>(TList::Items(AIndex)); }
  bool OwnObjects() const { return FOwnObjects; }

 private:
  bool FOwnObjects;
};

using TcxEventHandler = TClosure<void(TObject* Sender, const void* AEventArgs)>;

// Handlers are called in the order they were added; they must not be added
// or removed while CallEvents runs.
class TcxEventHandlerCollection : public TObject {
  QV_CLASS(TcxEventHandlerCollection, TObject)
 public:
  // Only handlers bound to a method can be told apart; others are always added.
  void Add(const TcxEventHandler& AEvent);
  void Remove(const TcxEventHandler& AEvent);
  void CallEvents(TObject* Sender, const void* AEventArgs);
  Integer Count() const { return static_cast<Integer>(FEvents.size()); }

 private:
  Integer IndexOf(const TcxEventHandler& AEvent) const;
  std::vector<TcxEventHandler> FEvents;
};

struct TcxRegisteredClassListItemData {
  TClass ItemClass;
  TClass RegisteredClass;
};

// Pairs of (item class, class registered for it). Entries of a class always
// follow those of its ancestors, so a search from the end finds the most
// derived registered ancestor.
class TcxRegisteredClassList : public TObject {
  QV_CLASS(TcxRegisteredClassList, TObject)
 public:
  ~TcxRegisteredClassList() override;

  void Clear();
  TClass FindClass(TClass AItemClass);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TcxRegisteredClassListItemData& Items(Integer AIndex) const;

  // True with the index of the last entry whose item class is AItemClass or
  // an ancestor; else False with the index of the first entry of a
  // descendant, or -1 when there is none.
  virtual bool LocateItemClass(TClass AItemClass, Integer& AIndex);
  virtual void Register(TClass AItemClass, TClass ARegisteredClass);
  virtual void Unregister(TClass AItemClass, TClass ARegisteredClass);

 private:
  std::vector<TcxRegisteredClassListItemData> FItems;
};

// Classes with a text of a description, a "|" and a hint.
class TcxRegisteredClasses : public TObject {
  QV_CLASS(TcxRegisteredClasses, TObject)
 public:
  // With ARegisterClasses every class also joins the registry of classes
  // created by name.
  explicit TcxRegisteredClasses(bool ARegisterClasses = false) : FRegisterClasses(ARegisterClasses) {}

  void Clear() { FEntries.clear(); }
  Integer GetIndexByClass(TClass AClass) const;
  TClass FindByClassName(const String& AClassName) const;
  TClass FindByDescription(const String& ADescription) const;
  String GetDescriptionByClass(TClass AClass) const;
  String GetHintByClass(TClass AClass) const;
  void Register(TClass AClass, const String& ADescription);
  void Unregister(TClass AClass);

  Integer Count() const { return static_cast<Integer>(FEntries.size()); }
  TClass Items(Integer AIndex) const;
  String Descriptions(Integer AIndex) const;
  String Hints(Integer AIndex) const;
  bool RegisterClasses() const { return FRegisterClasses; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);

 protected:
  virtual Integer CompareEntries(Integer AIndex1, Integer AIndex2);
  virtual void SortEntries();

 private:
  struct TEntry {
    String Text;
    TClass Class;
  };
  const TEntry& Entry(Integer AIndex) const;

  std::vector<TEntry> FEntries;
  bool FRegisterClasses;
  bool FSorted = false;
};

class TcxStringList;
using TcxStringListCompareEvent = TClosure<Integer(TcxStringList* AList, Integer AIndex1, Integer AIndex2)>;

// A string list whose Sort uses OnCompare when it is assigned.
class TcxStringList : public TStringList {
  QV_CLASS(TcxStringList, TStringList)
 public:
  void Sort() override;
  TcxStringListCompareEvent OnCompare;
};

class TcxAutoWidthItem : public TObject {
  QV_CLASS(TcxAutoWidthItem, TObject)
 public:
  Integer MinWidth = 0;
  Integer Width = 0;
  bool Fixed = false;
  Integer AutoWidth = -1;
};

// Spreads AvailableWidth over the items in proportion to their Width,
// honouring MinWidth and Fixed.
class TcxAutoWidthObject : public TObject {
  QV_CLASS(TcxAutoWidthObject, TObject)
 public:
  explicit TcxAutoWidthObject(Integer ACount = 0);
  ~TcxAutoWidthObject() override;

  TcxAutoWidthItem* AddItem();
  void Calculate();
  void Clear();
  Integer Count() const { return FItems.Count(); }
  TcxAutoWidthItem* Items(Integer AIndex) const { return static_cast<TcxAutoWidthItem*>(FItems.Items(AIndex)); }
  // The sum of the items' Width.
  Integer Width() const;

  Integer AvailableWidth = 0;

 private:
  TcxObjectList FItems;
};

class TcxLookAndFeel;

// Components that expose their look-and-feel (not owned by the caller).
class IcxLookAndFeelContainer {
 public:
  virtual ~IcxLookAndFeelContainer() = default;
  virtual TcxLookAndFeel* GetLookAndFeel() = 0;
};

// A weak link: Ref becomes nil when the linked object's destructor calls
// ResetLinksToObject.
class TcxObjectLink : public TObject {
  QV_CLASS(TcxObjectLink, TObject)
 public:
  TObject* Ref = nullptr;
};

TcxObjectLink* CreateObjectLink(TObject* AObject);
void DestroyObjectLink(TcxObjectLink* ALink);
void ResetLinksToObject(TObject* AObject);

// Calls the handler when it is assigned.
void CallNotifyEvent(TObject* ASender, const TNotifyEvent& AEvent);
bool IsSameMethod(const TNotifyEvent& A, const TNotifyEvent& B);
TSize MakeSize(Integer cx, Integer cy);
// floor((A + B) / 2), also for negative sums.
Integer MidpointOf(Integer A, Integer B);
Integer SignOfDouble(double X);
// UTF-16 units from the character at 1-based AIndex to the next character
// (a surrogate pair or a base character with its combining marks counts once).
Integer GetCharLength(const String& S, Integer AIndex);

// Persistent objects that know their owner; GetOwner answers it, so name
// paths go through it.
class TcxInterfacedPersistent : public TInterfacedPersistent {
  QV_CLASS(TcxInterfacedPersistent, TInterfacedPersistent)
 public:
  explicit TcxInterfacedPersistent(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
  TPersistent* Owner() const { return FOwner; }
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};

class TcxOwnedPersistent : public TPersistent {
  QV_CLASS(TcxOwnedPersistent, TPersistent)
 public:
  explicit TcxOwnedPersistent(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
  TPersistent* Owner() const { return FOwner; }
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};

class TcxOwnedInterfacedPersistent : public TcxOwnedPersistent {
  QV_CLASS(TcxOwnedInterfacedPersistent, TcxOwnedPersistent)
 public:
  using TcxOwnedPersistent::TcxOwnedPersistent;
  Integer AddRef() { return -1; }
  Integer Release() { return -1; }
  template <class I>
  Integer QueryInterface(I*& AObj) {
    return cxQueryInterface(this, AObj);
  }
};

// A component with three design-time link properties that descendants fill
// from CollectFakeComponentLinks, so that the designer keeps the components
// they depend on together. Its links die with it.
class TcxComponent : public TComponent {
  QV_CLASS(TcxComponent, TComponent)
 public:
  explicit TcxComponent(TComponent* AOwner);
  ~TcxComponent() override;

  void Loaded() override;
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  TComponent* FakeComponentLink1() const { return FFakeComponentLink1; }
  TComponent* FakeComponentLink2() const { return FFakeComponentLink2; }
  TComponent* FakeComponentLink3() const { return FFakeComponentLink3; }
  void SetFakeComponentLink1(TComponent* Value) { FFakeComponentLink1 = Value; }
  void SetFakeComponentLink2(TComponent* Value) { FFakeComponentLink2 = Value; }
  void SetFakeComponentLink3(TComponent* Value) { FFakeComponentLink3 = Value; }

 protected:
  virtual void CollectFakeComponentLinks(TList* AList) {}
  // Only while designing, with an owner.
  void UpdateFakeLinks();

 private:
  TComponent* FFakeComponentLink1 = nullptr;
  TComponent* FFakeComponentLink2 = nullptr;
  TComponent* FFakeComponentLink3 = nullptr;
};

// Remembers the screen resolution it was made for ("PixelsPerInch" in form
// resources) and rescales after loading on a screen of another resolution.
class TcxScalableComponent : public TcxComponent {
  QV_CLASS(TcxScalableComponent, TcxComponent)
 public:
  explicit TcxScalableComponent(TComponent* AOwner);

  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  bool Scalable() const { return FScalable; }
  void SetScalable(bool Value) { FScalable = Value; }

 protected:
  virtual void ChangeScale(Integer M, Integer D) {}

 private:
  Integer FPixelsPerInch;
  bool FScalable = true;
};

// A timer on the library's shared hidden window; it runs only while Enabled
// with a handler assigned.
class TcxTimer : public TComponent {
  QV_CLASS(TcxTimer, TComponent)
 public:
  explicit TcxTimer(TComponent* AOwner);
  ~TcxTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  // 0 is ignored.
  void SetInterval(Cardinal Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);
  // Whether the system timer is set.
  bool Running() const { return FRunning; }

 protected:
  virtual void FireTimer();

 private:
  friend struct TcxTimerWindow;
  void Restart();
  void Start();
  void Stop();
  void SetRunning(bool Value);

  bool FEnabled = true;
  Cardinal FInterval = 1000;
  TNotifyEvent FOnTimer;
  bool FRunning = false;
};

using TcxFreeNotificationEvent = TClosure<void(TComponent* Sender)>;

// Reports the end of the components it watches.
class TcxFreeNotificator : public TComponent {
  QV_CLASS(TcxFreeNotificator, TComponent)
 public:
  explicit TcxFreeNotificator(TComponent* AOwner) : TComponent(AOwner) {}
  void AddSender(TComponent* ASender);
  void RemoveSender(TComponent* ASender);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TcxFreeNotificationEvent OnFreeNotification;
};

// Interfaces whose counting would go to the owner; the owners here count
// nothing either, so the answer is always -1.
class TcxInterfacedCollectionItem : public TCollectionItem {
  QV_CLASS(TcxInterfacedCollectionItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  Integer AddRef() { return -1; }
  Integer Release() { return -1; }
  template <class I>
  Integer QueryInterface(I*& AObj) {
    return cxQueryInterface(this, AObj);
  }
};

enum TcxCollectionInternalState { cisDestroying, cisUpdating, cisSorting };
using TcxCollectionInternalStates = TSet<TcxCollectionInternalState>;
using TcxCollectionNotifyEvent = TClosure<void(TObject* Sender, TCollectionItem* AItem)>;
using TcxCollectionCompareEvent = TClosure<Integer(TObject* ASender, TCollectionItem* AItem1, TCollectionItem* AItem2)>;

// An owned collection that reports each change through OnChange and, when
// Sorted, puts its items in order whenever all of them changed.
class TcxOwnedInterfacedCollection : public TOwnedCollection {
  QV_CLASS(TcxOwnedInterfacedCollection, TOwnedCollection)
 public:
  TcxOwnedInterfacedCollection(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  ~TcxOwnedInterfacedCollection() override;

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TcxCollectionInternalStates InternalState() const { return FInternalState; }
  Integer AddRef() { return -1; }
  Integer Release() { return -1; }
  template <class I>
  Integer QueryInterface(I*& AObj) {
    return cxQueryInterface(this, AObj);
  }

  TcxCollectionNotifyEvent OnChange;
  TcxCollectionCompareEvent OnCompare;

 protected:
  void Update(TCollectionItem* AItem) override;
  // The present order: the sign of the difference of the two indices.
  virtual Integer CompareItemOrder(TCollectionItem* AItem1, TCollectionItem* AItem2);
  void SortItems();

 private:
  TcxCollectionInternalStates FInternalState;
  bool FSorted = false;
};

class TcxComponentCollection;

enum TcxComponentCollectionNotification { ccnAdded, ccnChanged, ccnExtracting, ccnExtracted, ccnDeleting };

// A component that lives in a TcxComponentCollection of its parent component.
class TcxComponentCollectionItem : public TComponent {
  QV_CLASS(TcxComponentCollectionItem, TComponent)
 public:
  explicit TcxComponentCollectionItem(TComponent* AOwner) : TComponent(AOwner) {}
  ~TcxComponentCollectionItem() override;

  TcxComponentCollection* Collection() const { return FCollection; }
  virtual void SetCollection(TcxComponentCollection* Value);
  Integer ID() const { return FID; }
  // -1 without a collection.
  Integer Index() const;
  virtual void SetIndex(Integer Value);
  String DisplayName() { return GetDisplayName(); }

  TComponent* GetParentComponent() override;
  bool HasParent() override;
  void SetParentComponent(TComponent* Value) override;

 protected:
  // The collection of AParent that items of this class belong to.
  virtual TcxComponentCollection* GetCollectionFromParent(TComponent* AParent) = 0;
  virtual String GetDisplayName() { return Name(); }
  // Reports a change of this item, or of all items.
  void NotifyChanged(bool AAllItems = false);

 private:
  friend class TcxComponentCollection;
  TcxComponentCollection* FCollection = nullptr;
  Integer FID = 0;
};

using TcxComponentCollectionChangeEvent =
    TClosure<void(TObject* Sender, TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction)>;

class TcxComponentCollection : public TPersistent {
  QV_CLASS(TcxComponentCollection, TPersistent)
 public:
  // AItemClass must descend from TcxComponentCollectionItem and be creatable.
  TcxComponentCollection(TComponent* AParentComponent, TClass AItemClass);
  ~TcxComponentCollection() override;

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FParentComponent; }

  TcxComponentCollectionItem* Add();
  TcxComponentCollectionItem* Insert(Integer AIndex);
  void Delete(Integer AIndex);
  void Remove(TcxComponentCollectionItem* AItem);
  void Clear();
  TcxComponentCollectionItem* FindItemByID(Integer ID) const;
  Integer IndexOf(TcxComponentCollectionItem* AItem) const { return FItems.IndexOf(AItem); }
  // A streamed list of items, each a list of its properties; entries fill
  // the present items in order and add new ones past them.
  void ReadItems(TReader* AReader);
  virtual void BeginUpdate();
  virtual void EndUpdate(bool AForceUpdate = true);

  Integer Count() const { return FItems.Count(); }
  TcxComponentCollectionItem* Items(Integer AIndex) const;
  void SetItems(Integer AIndex, TcxComponentCollectionItem* Value) { Items(AIndex)->Assign(Value); }
  TComponent* ParentComponent() const { return FParentComponent; }
  TClass ItemClass() const { return FItemClass; }

  TcxComponentCollectionChangeEvent OnChange;

 protected:
  virtual void NotifyItem(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {}
  virtual void SetItemName(TcxComponentCollectionItem* AItem) {}
  virtual void HandleChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction);
  void ReportChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction);

 private:
  friend class TcxComponentCollectionItem;
  void AttachItem(TcxComponentCollectionItem* AItem);
  void DetachItem(TcxComponentCollectionItem* AItem);
  void MoveItem(TcxComponentCollectionItem* AItem, Integer AIndex);

  TClass FItemClass;
  TList FItems;
  Integer FNextID = 0;
  TComponent* FParentComponent;
  Integer FUpdateCount = 0;
};

using TcxComponentListChangeEvent =
    TClosure<void(TObject* Sender, TComponent* AComponent, TcxComponentCollectionNotification AAction)>;
using TcxComponentListNotifyEvent = TClosure<void(TObject* Sender, TComponent* AComponent, TListNotification AAction)>;

// A list of components it does not own; components not of AcceptedItemClass
// are refused (taken out again as soon as they are added).
class TcxComponentList : public TComponentList {
  QV_CLASS(TcxComponentList, TComponentList)
 public:
  TcxComponentList() : TComponentList(false) {}
  ~TcxComponentList() override;

  void Clear() override;
  void BeginUpdate() { ++FUpdateCount; }
  void CancelUpdate() { --FUpdateCount; }
  void EndUpdate();

  TcxComponentListChangeEvent OnComponentListChanged;
  TcxComponentListNotifyEvent OnNotify;

 protected:
  void Notify(void* Ptr, TListNotification Action) override;
  virtual void ReportNotification(TComponent* AItem, TListNotification AAction);
  virtual TClass AcceptedItemClass() { return TComponent::StaticClass(); }

 private:
  Integer FUpdateCount = 0;
};

TPersistent* GetPersistentOwner(TPersistent* APersistent);

// A name unique (ignoring case) in AOwner's whole ownership tree, made of
// APrefixComponent's name, ABaseName kept to identifier characters (or the
// class name of AComponent without AClassPrefix or its leading T) and a
// counter where needed.
String CreateUniqueComponentName(TComponent* AOwner, TComponent* APrefixComponent, TComponent* AComponent,
                                 const String& AClassPrefix, const String& ABaseName);

using TcxGetComponent = TClosure<TComponent*(TComponent* ACaller, Integer AIndex)>;
// Renames the first ACount components that AGetComponent gives for AContainer
// whose owner is AOwner and whose name starts with AOldPrefix (ignoring case),
// putting ANewPrefix in its place; a clashing name is skipped.
void RenameComponentsByPrefix(TComponent* AContainer, TComponent* AOwner, const String& ANewPrefix,
                              const String& AOldPrefix, Integer ACount, const TcxGetComponent& AGetComponent);

namespace cxClasses {
// Whether the weak-link controller exists (it lives while any link does).
bool ObjectLinkControllerExists();
// Enters the unit in the runtime's unit order; its shut-down frees the timer
// window, after which timers no longer start.
void RegisterUnit();
}  // namespace cxClasses
