#pragma once
// The small classes the bar manager groups its objects with: the base
// component of items and groups with its change listeners and design
// selection, the object lists of the bars, item groups, the categories of
// items, the persistent objects that know their manager (background bitmaps,
// image options).

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Lists.h"
#include "core/StringList.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxClasses.h"

class TCustomImageList;
class TcxFreeNotificator;
class TzqBarManager;
class TzqBarComponent;

enum TzqBarItemVisible { ivNever, ivInCustomizing, ivAlways };
extern const TEnumInfo BarItemVisibleInfo;

enum TzqBarCustomizationAction {
  caReset,
  caDelete,
  caDeleteItem,
  caDeleteLink,
  caChangeCaption,
  caChangeButtonPaintStyle,
  caChangePosition,
  caChangeViewLevels,
  caChangeButtonGroup,
  caChangeDistributed,
  caChangeBeginGroup,
  caChangeVisible,
  caChangeRecentList
};
using TzqBarCustomizationActions = TSet<TzqBarCustomizationAction>;
enum TzqBarSelectionOperation { soAdd, soExclude, soExclusive };
enum TzqBarSelectionStatus { ssUnselected, ssActiveSelected, ssInactiveSelected };

// The form designer's view of the selection while a manager is designed;
// no designer exists at run time. The manager hands it out (Designer).
class IzqBarDesigner {
 public:
  virtual ~IzqBarDesigner() = default;
  virtual bool CanDeleteComponent(TComponent* AComponent) = 0;
  // Appends the selected objects.
  virtual void GetSelection(TList* AList) = 0;
  virtual TzqBarSelectionStatus GetSelectionStatus(TPersistent* AObject) = 0;
  virtual bool IsComponentSelected(TPersistent* AObject) = 0;
  virtual void SelectComponent(TPersistent* AObject, TzqBarSelectionOperation AOperation) = 0;
  virtual void SetSelection(TList* AList) = 0;
  virtual void ShowDefaultEventHandler(TComponent* AItem) = 0;
  // A name no component of the form has yet, from a base name.
  virtual String UniqueName(const String& ABaseName) = 0;
};

// What the design controller and the customization selection handle.
class IzqBarSelectableItem {
 public:
  virtual ~IzqBarSelectableItem() = default;
  virtual bool AllowsDeletion(bool ADestruction) = 0;
  // Clears AReference before the object goes.
  virtual void DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) = 0;
  virtual void ApplyCustomizationAction(TzqBarCustomizationAction AAction) = 0;
  virtual TzqBarManager* GetBarManager() = 0;
  virtual TObject* SelfObject() = 0;
  virtual void CollectMasterObjects(TList* AList) = 0;
  virtual void NextSelectable(IzqBarSelectableItem*& AItem) = 0;
  // The object to select as the parent: selectable or not (a form, a dock), nil when none.
  virtual TPersistent* SelectionParent() = 0;
  virtual TzqBarSelectionStatus SelectionState() = 0;
  virtual TzqBarCustomizationActions AvailableActions() = 0;
  virtual void RepaintSelection() = 0;
  virtual bool HasComplexSelection() = 0;
  virtual bool IsSelectedNow() = 0;
  virtual void ChangeSelection(TzqBarSelectionOperation AOperation) = 0;
  virtual bool SelectOwnerInstead() = 0;
  virtual void SelectionChanged() = 0;
};

class IzqBarComponentListener {
 public:
  virtual ~IzqBarComponentListener() = default;
  // AComponent nil means that everything changed.
  virtual void ComponentChanged(TzqBarComponent* AComponent) = 0;
};

// Base of items, groups and popup components.
class TzqBarComponent : public TComponent, public IzqBarSelectableItem {
  QV_CLASS(TzqBarComponent, TComponent)
 public:
  explicit TzqBarComponent(TComponent* AOwner);

  TzqBarManager* BarManager() const { return FBarManager; }
  void AddChangeListener(IzqBarComponentListener* AListener);
  void RemoveChangeListener(IzqBarComponentListener* AListener);
  Integer ChangeListenerCount() const { return Integer(FChangeNotifies.size()); }

  virtual void NotifyChangeListeners(bool AAll = false);
  virtual bool GetEnabled() = 0;
  virtual TzqBarItemVisible GetVisible() { return FVisible; }
  virtual void SetBarManager(TzqBarManager* Value) { FBarManager = Value; }
  virtual void SetEnabled(bool Value) = 0;
  virtual void SetVisible(TzqBarItemVisible Value) = 0;

  // IzqBarSelectableItem
  bool AllowsDeletion(bool ADestruction) override;
  void DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) override;
  void ApplyCustomizationAction(TzqBarCustomizationAction AAction) override {}
  TzqBarManager* GetBarManager() override { return FBarManager; }
  TObject* SelfObject() override { return this; }
  void CollectMasterObjects(TList* AList) override;
  void NextSelectable(IzqBarSelectableItem*& AItem) override { AItem = nullptr; }
  TPersistent* SelectionParent() override;
  TzqBarSelectionStatus SelectionState() override;
  TzqBarCustomizationActions AvailableActions() override { return {caDelete}; }
  void RepaintSelection() override {}
  bool HasComplexSelection() override { return false; }
  bool IsSelectedNow() override { return SelectionState() == ssActiveSelected; }
  void ChangeSelection(TzqBarSelectionOperation AOperation) override;
  bool SelectOwnerInstead() override { return false; }
  void SelectionChanged() override {}

 protected:
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  TzqBarManager* FBarManager = nullptr;
  std::vector<IzqBarComponentListener*> FChangeNotifies;
  bool FEnabled = true;
  TzqBarItemVisible FVisible = ivAlways;
};

// A list that holds each object once and never nil; it owns nothing.
class TzqObjectList : public TObjectList {
  QV_CLASS(TzqObjectList, TObjectList)
 public:
  TzqObjectList() : TObjectList(false) {}
  // Ignores nil and objects already present; the object's index.
  Integer Add(TObject* AObject);
  void AddList(const TList* AObjects);
  void CopyFrom(const TList* ASource);
  void CopyTo(TList* ADestination) const;
  // The objects of A not in B, then those of B not in A.
  void XorList(const TList* ASourceA, const TList* ASourceB);
  TObject* First() const { return Count() ? TObjectList::First() : nullptr; }
  TObject* Last() const { return Count() ? TObjectList::Last() : nullptr; }
  // Nil out of range.
  TObject* Items(Integer AIndex) const;
};

// The manager's items or groups: it listens to each component it holds and
// reports their changes through OnComponentListChanged (ccnChanged).
class TzqBarComponentList : public TcxComponentList, public IzqBarComponentListener {
  QV_CLASS(TzqBarComponentList, TcxComponentList)
 public:
  TzqBarComponentList() = default;
  ~TzqBarComponentList() override;
  TzqBarComponent* Items(Integer AIndex) const {
    return static_cast<TzqBarComponent*>(TcxComponentList::Items(AIndex));
  }
  void ComponentChanged(TzqBarComponent* AComponent) override;
  bool Updating() const { return FUpdating > 0; }
  void BeginUpdate() {
    ++FUpdating;
    TcxComponentList::BeginUpdate();
  }
  void EndUpdate() {
    --FUpdating;
    TcxComponentList::EndUpdate();
  }
  // Ends an update without telling of the changes made in it.
  void CancelUpdate() {
    --FUpdating;
    TcxComponentList::CancelUpdate();
  }

 protected:
  void Notify(void* Ptr, TListNotification Action) override;
  TClass AcceptedItemClass() override;

 private:
  Integer FUpdating = 0;
};

// A set of items (and nested groups) switched on and off together.
class TzqBarGroup : public TzqBarComponent {
  QV_CLASS(TzqBarGroup, TzqBarComponent)
 public:
  explicit TzqBarGroup(TComponent* AOwner);
  ~TzqBarGroup() override;

  // Ignores nil and members already present; raises EzqException "You
  // cannot create recursive groups" for this group or one containing it.
  void Add(TComponent* AItem);
  void Delete(Integer AIndex);
  Integer IndexOf(TComponent* AItem) const { return FItems.IndexOf(AItem); }
  void Move(Integer AFromIndex, Integer AToIndex) { FItems.Move(AFromIndex, AToIndex); }
  void Remove(TComponent* AItem);
  TComponent* GetItem(Integer AIndex) const { return FItems.Items(AIndex); }
  Integer Count() const;
  Integer Index() const;
  void SetIndex(Integer Value);
  bool Contains(TzqBarGroup* AGroup) const;

  bool Enabled() { return GetEnabled(); }
  TzqBarItemVisible Visible() { return GetVisible(); }
  bool GetEnabled() override { return FEnabled; }
  void SetEnabled(bool Value) override;
  void SetVisible(TzqBarItemVisible Value) override;

  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void SetName(const String& NewName) override;
  bool HasParent() override { return FBarManager != nullptr; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ReadItems(TReader* Reader);
  void WriteItems(TWriter* Writer);
  bool ItemsDifferFromAncestor(TFiler* Filer);
  String MemberName(Integer AIndex) const;
  template <class F>
  void ForMembers(F AProc, bool AInUpdate = true);

  TComponentList FItems{false};
  std::vector<String> FItemsNames;
};

// The manager's categories; items refer to them by index, so every change
// of the list moves the items' indexes along.
// What a category string carries, made when first needed.
struct TzqBarCategoryData : TObject {
  TzqBarItemVisible ItemsVisible = ivAlways;
  // Read from the form resource, applied after loading.
  TzqBarItemVisible LoadedItemsVisible = ivAlways;
  bool Visible = true;
};

class TzqBarManagerCategories : public TStringList {
  QV_CLASS(TzqBarManagerCategories, TStringList)
 public:
  explicit TzqBarManagerCategories(TzqBarManager* AOwner) : FOwner(AOwner) {}
  ~TzqBarManagerCategories() override;

  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  void CustomSort(TStringListSortCompare Compare) override;

  bool IsIndexValid(Integer AIndex) const { return AIndex >= 0 && AIndex < Count(); }
  TzqBarItemVisible ItemsVisible(Integer AIndex) const;
  void SetItemsVisible(Integer AIndex, TzqBarItemVisible Value);
  bool Visible(Integer AIndex) const;
  void SetVisible(Integer AIndex, bool Value);
  TzqBarManager* Owner() const { return FOwner; }
  // "ItemsVisibles" and "Visibles", each when it differs from the ancestor's
  // (without an ancestor: from the values of new categories).
  void DefineProperties(TFiler* Filer) override;

 protected:
  void Changed() override;

 private:
  friend class TzqBarManager;
  using TCategoryData = TzqBarCategoryData;
  TCategoryData* Data(Integer AIndex) const;
  TCategoryData* EnsureData(Integer AIndex);
  void FreeData(Integer AIndex);
  // The items of one category, in the manager's order.
  std::vector<class TzqBarItem*> ItemsOf(Integer ACategory) const;

  TzqBarManager* FOwner;
  bool FMoving = false;
};

// A persistent object created with its manager.
class TzqBarPersistent : public TPersistent {
  QV_CLASS(TzqBarPersistent, TPersistent)
 public:
  explicit TzqBarPersistent(TzqBarManager* ABarManager) : FBarManager(ABarManager) {}
  TzqBarManager* BarManager() const { return FBarManager; }
  TPersistent* GetOwner() override;

 private:
  TzqBarManager* FBarManager;
};

// Background bitmaps of toolbars and sub-menus.
class TzqBarBackgrounds : public TzqBarPersistent {
  QV_CLASS(TzqBarBackgrounds, TzqBarPersistent)
 public:
  explicit TzqBarBackgrounds(TzqBarManager* ABarManager);
  ~TzqBarBackgrounds() override;
  void Assign(TPersistent* Source) override;

  TBitmap* Bar() const { return FBar.get(); }
  void SetBar(TBitmap* Value);
  TBitmap* SubMenu() const { return FSubMenu.get(); }
  void SetSubMenu(TBitmap* Value);

 private:
  void BarChanged(TObject* Sender);
  std::unique_ptr<TBitmap> FBar;
  std::unique_ptr<TBitmap> FSubMenu;
};

// The manager's image lists and the options for drawing glyphs.
class TzqBarImageOptions : public TzqBarPersistent {
  QV_CLASS(TzqBarImageOptions, TzqBarPersistent)
 public:
  explicit TzqBarImageOptions(TzqBarManager* ABarManager);
  ~TzqBarImageOptions() override;
  void Assign(TPersistent* Source) override;

  bool CacheGlyphs() const { return FCacheGlyphs; }
  void SetCacheGlyphs(bool Value) { FCacheGlyphs = Value; }
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* DisabledLargeImages() const { return FDisabledLargeImages; }
  void SetDisabledLargeImages(TCustomImageList* Value);
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* Value);
  TColor ImageListBkColor() const { return FImageListBkColor; }
  void SetImageListBkColor(TColor Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool LargeIcons() const { return FLargeIcons; }
  void SetLargeIcons(bool Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MakeDisabledImagesFaded() const { return FMakeDisabledImagesFaded; }
  void SetMakeDisabledImagesFaded(bool Value);
  bool SmoothGlyphs() const { return FSmoothGlyphs; }
  void SetSmoothGlyphs(bool Value) { FSmoothGlyphs = Value; }
  bool StretchGlyphs() const { return FStretchGlyphs; }
  void SetStretchGlyphs(bool Value) { FStretchGlyphs = Value; }
  bool UseLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons; }
  void SetUseLargeImagesForLargeIcons(bool Value);
  bool UseLeftBottomPixelAsTransparent() const { return FUseLeftBottomPixelAsTransparent; }
  void SetUseLeftBottomPixelAsTransparent(bool Value);

  Integer GlyphSize() const { return FGlyphSize; }
  void UpdateGlyphSize();
  bool AnyImageListLoading() const;

  // Wired by the manager: the change link of each list, then the two option events.
  TChangeLink FImagesChangeLink, FLargeImagesChangeLink, FHotImagesChangeLink, FDisabledImagesChangeLink,
      FDisabledLargeImagesChangeLink;
  TNotifyEvent FOnImageOptionsChange;
  TNotifyEvent FOnLargeIconsChange;

 private:
  void SetImageList(TCustomImageList*& AField, TCustomImageList* Value, TChangeLink& ALink);
  void FreeNotification(TComponent* AComponent);
  void ImageOptionsChanged();

  bool FCacheGlyphs = true;
  TCustomImageList* FDisabledImages = nullptr;
  TCustomImageList* FDisabledLargeImages = nullptr;
  TCustomImageList* FHotImages = nullptr;
  TColor FImageListBkColor;
  TCustomImageList* FImages = nullptr;
  bool FLargeIcons = false;
  TCustomImageList* FLargeImages = nullptr;
  bool FMakeDisabledImagesFaded = false;
  bool FSmoothGlyphs = false;
  bool FStretchGlyphs = true;
  bool FUseLargeImagesForLargeIcons = false;
  bool FUseLeftBottomPixelAsTransparent = true;
  Integer FGlyphSize = 16;
  std::unique_ptr<TcxFreeNotificator> FNotifyComponent;
};
