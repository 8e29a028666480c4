#pragma once
// Item links: one placement of an item in a link list (a toolbar's, a
// sub-menu's, a popup menu's) with its own placement settings and usage
// count, and the link lists with their available, can-be-visible and visible
// views and their recency order.

#include <memory>

#include "core/Classes.h"
#include "core/Sets.h"
#include "core/TypInfo.h"
#include "framework/Menus.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/cxClasses.h"

class TBitmap;
class TcxCanvas;
class TCustomIniFile;
class TzqBar;
class TzqBarItem;
class TzqBarManager;
class TzqBarItemLinks;
class TzqBarContainerLinkData;

enum TzqBarUserDefine { udCaption, udGlyph, udPaintStyle, udWidth };
using TzqBarUserDefines = TSet<TzqBarUserDefine>;
enum TzqBarButtonGroupPosition { bgpNone, bgpStart, bgpMember };
enum TzqBarItemPosition { ipBeginsNewRow, ipBeginsNewColumn, ipContinuesRow };
enum TzqBarItemOptionValue { ioShowDescriptions, ioShowShortCuts, ioSize };
using TzqBarItemOptionValues = TSet<TzqBarItemOptionValue>;
enum TzqBarMenuItemSize { misNormal, misLarge };
extern const TEnumInfo BarUserDefineInfo;
extern const TEnumInfo BarButtonGroupPositionInfo;
extern const TEnumInfo BarItemPositionInfo;
extern const TEnumInfo BarItemViewLevelInfo;
extern const TEnumInfo BarMenuItemSizeInfo;

// The visual control of a shown link (see zqBarItemControls.h).
class TzqBarItemControl;

class TzqBarItemLink : public TcxInterfacedCollectionItem, public IzqBarSelectableItem {
  QV_CLASS(TzqBarItemLink, TcxInterfacedCollectionItem)
 public:
  explicit TzqBarItemLink(TCollection* Collection = nullptr);
  ~TzqBarItemLink() override;

  // IzqBarSelectableItem: a link is selected with its item.
  bool AllowsDeletion(bool) override { return true; }
  void DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) override;
  // Copies one setting of the design controller's customizing link.
  void ApplyCustomizationAction(TzqBarCustomizationAction AAction) override;
  TzqBarManager* GetBarManager() override { return BarManager(); }
  TObject* SelfObject() override { return this; }
  // Its item and the selectable owner of its list: deleting either takes the link along.
  void CollectMasterObjects(TList* AList) override;
  void NextSelectable(IzqBarSelectableItem*& AItem) override;
  // The selectable owner of its list (a toolbar, a sub item), nil without one.
  TPersistent* SelectionParent() override;
  TzqBarSelectionStatus SelectionState() override;
  // What the item accepts.
  TzqBarCustomizationActions AvailableActions() override;
  void RepaintSelection() override {}
  bool HasComplexSelection() override { return false; }
  bool IsSelectedNow() override { return SelectionState() != ssUnselected; }
  void ChangeSelection(TzqBarSelectionOperation AOperation) override;
  // Leaves the bar's selection and selects its owner alone.
  bool SelectOwnerInstead() override;
  void SelectionChanged() override {}
  // The designer has the link or its item selected.
  bool IsDesignSelected();

  // ---- published ----
  bool BeginGroup();
  void SetBeginGroup(bool Value);
  TzqBarButtonGroupPosition ButtonGroup() const { return FButtonGroup; }
  void SetButtonGroup(TzqBarButtonGroupPosition Value);
  bool Distributed() const { return FDistributed; }
  // The user's change: the next group layout takes this link's value for its column.
  void SetDistributed(bool Value);
  // The layout's own change: stored without becoming the user's choice.
  void StoreDistributed(bool Value);
  bool MostRecentlyUsed() const { return FMostRecentlyUsed; }
  void SetMostRecentlyUsed(bool Value);
  TzqBarItemPosition Position() const { return FPosition; }
  void SetPosition(TzqBarItemPosition Value);
  const String& UserCaption() const { return FUserCaption; }
  void SetUserCaption(const String& Value);
  TzqBarUserDefines UserDefine() const { return FUserDefine; }
  void SetUserDefine(TzqBarUserDefines Value);
  TBitmap* UserGlyph() const { return FUserGlyph.get(); }
  void SetUserGlyph(TBitmap* Value);
  TzqBarPaintStyle UserPaintStyle() const { return FUserPaintStyle; }
  void SetUserPaintStyle(TzqBarPaintStyle Value);
  Integer UserWidth() const { return FUserWidth; }
  void SetUserWidth(Integer Value);
  TzqBarItemViewLevels ViewLevels() const { return FViewLevels; }
  void SetViewLevels(TzqBarItemViewLevels Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // ---- public ----
  TzqBarItem* Item() const;
  void SetItem(TzqBarItem* Value);
  TzqBarItemLinks* Owner() const;
  TzqBarManager* BarManager() const;
  TObject* BarControl() const;
  TzqBarItemControl* Control() const { return FControl; }
  // True from the start of the link's destruction: nothing may keep it then.
  bool IsDestroying() const { return FDestroying; }
  String Caption() const;
  TBitmap* Glyph() const;
  TzqBarPaintStyle PaintStyle() const;
  Integer Width() const;
  Integer AvailableIndex() const;
  Integer CanVisibleIndex() const;
  Integer VisibleIndex() const;
  Integer Data() const { return FData; }
  void SetData(Integer Value) { FData = Value; }
  TzqBarItemLink* OriginalItemLink() const { return FOriginalItemLink; }
  void SetOriginalItemLink(TzqBarItemLink* Value) { FOriginalItemLink = Value; }
  TzqBarItemLink* RealItemLink() { return FOriginalItemLink ? FOriginalItemLink : this; }
  Integer UseCount() const { return FUseCount; }
  void SetUseCount(Integer Value) { FUseCount = Value; }
  TzqBar* CreatedFromMergingWith() const { return FCreatedFromMergingWith; }
  bool IsOnToolbar() const;
  // In the bar control's client coordinates; empty while not laid out.
  TRect ItemRect() const { return FItemRect; }
  // A screen point relative to the top-left of ItemRect (the point as given without a bar window).
  TPoint ScreenToItem(const TPoint& AScreenPoint) const;
  // The control's parts follow a new place.
  void SetItemRect(const TRect& Value);
  // The cross size of the row or column the link stands in.
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value) { FRowHeight = Value; }

  void CreateControl();
  void DestroyControl();
  void RecreateControl();
  // While the manager's updates are locked: the bar showing this link catches up at the last unlock.
  void MarkBarChanged();
  // Called by the item when its visibility changed.
  void ItemVisibleChanged();
  void BringToTopInRecentList(bool AIncCount);
  void SendToBottomInRecentList();
  // The key opens the link: never with Ctrl; a digit by its own code and no
  // shift; any other character by the keyboard layout's key for it.
  bool IsAccelerator(Word AKey, TShiftState AShift) const;
  void ApplyMostRecentlyUsed();
  void ResolveLoadedName();
  // Before the link is dragged away: the group boundary it starts passes to the next link.
  void HandOverBeginGroup();

  // ---- layout store ----
  // AOfToolbar: the link stands on a toolbar, which keeps more of its settings.
  void WriteLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind, bool AOfToolbar);
  // Everything but "ItemName", which the list reads to find the item.
  void ReadLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind, bool AOfToolbar);
  // "MostRecentlyUsed" alone (default True).
  void ReadUsageFlag(TCustomIniFile* AIniFile, const String& ASection);

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  void SetCollection(TCollection* Value) override;
  virtual void ItemChanged();

 private:
  friend class TzqBarItemLinks;
  friend class TzqBarDragInfo;
  void ReadItemName(TReader* Reader);
  void WriteItemName(TWriter* Writer);
  bool ItemNameStored(TFiler* Filer);
  void Changed(bool AAll = false);
  // Leaves the item without freeing the link (a copy of a link without item).
  void DetachItem();

  bool FBeginGroup = false;
  TzqBarButtonGroupPosition FButtonGroup = bgpNone;
  bool FDistributed = true;
  TzqBarItem* FItem = nullptr;
  bool FMostRecentlyUsed = true;
  TzqBarItemPosition FPosition = ipBeginsNewRow;
  String FUserCaption;
  TzqBarUserDefines FUserDefine;
  std::unique_ptr<TBitmap> FUserGlyph;
  TzqBarPaintStyle FUserPaintStyle = psStandard;
  Integer FUserWidth = 0;
  TzqBarItemViewLevels FViewLevels{ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly};
  bool FVisible = true;
  TzqBarItemControl* FControl = nullptr;
  TRect FItemRect{};
  Integer FRowHeight = 0;
  Integer FData = 0;
  TzqBarItemLink* FOriginalItemLink = nullptr;
  TzqBar* FCreatedFromMergingWith = nullptr;
  bool FIsMarkedForDeletion = false;
  bool FDestroying = false;
  // The expansion of a container that made this link; it forgets the link
  // when the link goes first (its item freed with a menu still open).
  TzqBarContainerLinkData* FContainerLinkData = nullptr;
  friend class TCustomzqBarContainerItem;
  friend class TzqBarContainerLinkData;
  String FLoadedItemName;
  Integer FLoadedRecentIndex = -1;
  Integer FLoadedUseCount = 0;
  bool FLoadedVisible = true;
  Integer FPrevRecentIndex = -1;
  Integer FUseCount = 0;
  String FPrevItemName;
};

class TzqBarItemOptions : public TPersistent {
  QV_CLASS(TzqBarItemOptions, TPersistent)
 public:
  explicit TzqBarItemOptions(TzqBarItemLinks* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  TzqBarItemOptionValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TzqBarItemOptionValues Value) { FAssignedValues = Value; }
  bool ShowDescriptions() const;
  void SetShowDescriptions(bool Value);
  bool ShowShortCuts() const;
  void SetShowShortCuts(bool Value);
  TzqBarMenuItemSize Size() const;
  void SetSize(TzqBarMenuItemSize Value);

 private:
  TzqBarItemLinks* FOwner;
  TzqBarItemOptionValues FAssignedValues;
  bool FShowDescriptions = false;
  bool FShowShortCuts = true;
  TzqBarMenuItemSize FSize = misNormal;
};

class TzqBarItemLinks : public TCollection {
  QV_CLASS(TzqBarItemLinks, TCollection)
 public:
  TzqBarItemLinks(TzqBarManager* ABarManager = nullptr, IzqBarLinksOwner* ALinksOwner = nullptr);
  ~TzqBarItemLinks() override;

  TzqBarItemLink* Items(Integer AIndex) const { return static_cast<TzqBarItemLink*>(TCollection::Items(AIndex)); }
  TzqBarItemLink* Add() { return static_cast<TzqBarItemLink*>(TCollection::Add()); }
  TzqBarItemLink* Add(TzqBarItem* AItem);
  // A link to a new item of the class, owned by AOwner (nil: the manager);
  // the item goes again when it cannot be linked.
  TzqBarItemLink* AddNewItemOfClass(TClass AItemClass, TComponent* AOwner = nullptr);
  // A link to a new item of the manager (nil without a manager or for a class that is no item).
  TzqBarItemLink* AddItem(TClass AItemClass);
  TzqBarItemLink* AddButton();
  TzqBarItemLink* AddSubItem();
  TzqBarItemLink* Insert(Integer AIndex) { return static_cast<TzqBarItemLink*>(TCollection::Insert(AIndex)); }
  void Move(Integer ACurIndex, Integer ANewIndex);
  Integer IndexOf(TzqBarItemLink* ALink) const;
  // The item options a list answers for options its ItemOptions do not store.
  virtual bool DefaultShowDescriptions() const { return false; }
  virtual bool DefaultShowShortCuts() const { return true; }
  virtual TzqBarMenuItemSize DefaultItemSize() const { return misNormal; }

  Integer AvailableItemCount() const { return FAvailableItems.Count(); }
  TzqBarItemLink* AvailableItems(Integer AIndex) const;
  Integer CanVisibleItemCount() const { return FCanVisibleItems.Count(); }
  TzqBarItemLink* CanVisibleItems(Integer AIndex) const;
  Integer VisibleItemCount() const { return FVisibleItems.Count(); }
  // The visible count; on a bar that clips, the visible links before the
  // first one not wholly inside the bar's client rectangle (or not laid out).
  Integer RealVisibleItemCount();
  // Empties every link's rectangle before the bar lays the links out again.
  void ClearItemRects();
  TzqBarItemLink* VisibleItems(Integer AIndex) const;
  Integer AvailableIndexOf(TzqBarItemLink* ALink) const { return FAvailableItems.IndexOf(ALink); }
  Integer CanVisibleIndexOf(TzqBarItemLink* ALink) const { return FCanVisibleItems.IndexOf(ALink); }
  Integer VisibleIndexOf(TzqBarItemLink* ALink) const { return FVisibleItems.IndexOf(ALink); }
  Integer RecentIndexOf(TzqBarItemLink* ALink) const { return FRecentItems.IndexOf(ALink); }
  // ALink's Distributed was set since the last group layout.
  bool IsPrimaryForDistribution(TzqBarItemLink* ALink) const {
    return FPrimaryForDistributionItems.IndexOf(ALink) != -1;
  }
  TzqBarItemLink* RecentItems(Integer AIndex) const;
  bool HasItem(TzqBarItem* AItem) const;
  bool IsReferencedBy(IzqBarLinksOwner* AOwner) const;
  // One of the links shows AControl.
  bool IsControlExists(TzqBarItemControl* AControl) const;
  TzqBarItemLink* FindByItemName(const String& AName) const;

  TzqBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TzqBarManager* Value) { FBarManager = Value; }
  IzqBarLinksOwner* LinksOwner() const { return FLinksOwner; }
  TComponent* Owner() const { return FLinksOwner ? FLinksOwner->GetInstance() : nullptr; }
  TObject* BarControl() const { return FBarControl; }
  void SetBarControl(TObject* Value) { FBarControl = Value; }
  // The links owner makes the window that shows this list (nil when it makes none).
  TObject* CreateBarControl();
  // Frees the window showing this list, if any.
  void DestroyBarControl();
  TzqBarItemOptions* ItemOptions() const { return FItemOptions.get(); }
  bool Internal() const { return FInternal; }
  void SetInternal(bool Value) { FInternal = Value; }
  bool UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool Value);
  bool UsesRecentItems() const;

  // -1 (show all) when the list keeps no recency.
  Integer GetRecentItemCount() const;
  Integer RecentItemCount() const { return FRecentItemCount; }
  void SetRecentItemCount(Integer Value);
  void RebuildViews();
  // The toolbar (or open menu) showing these links is laid out again at the manager's last unlock.
  void MarkBarChanged();
  // Unless the list is internal: a popup menu tells its form designer, other owners mark the manager modified.
  void MarkOwnerModified();
  void MoveInRecentList(TzqBarItemLink* ALink, Integer APosition);
  void ResolveLoadedNames();

  // ---- layout store ----
  // Links with a named item that merging did not create, numbered from 0, then "ItemLinkCount".
  void WriteLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind);
  // Replaces the links by the stored ones, keeping links to the reading's new
  // items after the links of their former predecessors.
  void ReadLayout(TCustomIniFile* AIniFile, const String& ASection, TzqBarStoringKind AKind);
  // The "MostRecentlyUsed" flags of the first stored links, then the recency compacted.
  void ReadUsageData(TCustomIniFile* AIniFile, const String& ASection);
  // Moves the can-be-visible links of the recency order before the others, keeping their order.
  void CompactRecentList();

  // Keyboard order over the visible links; see the list's documentation.
  TzqBarItemLink* First() const;
  TzqBarItemLink* Last() const;
  TzqBarItemLink* Next(TzqBarItemLink* ACurrent, bool AAnyone = false) const;
  TzqBarItemLink* Prev(TzqBarItemLink* ACurrent, bool AAnyone = false) const;
  virtual TzqBarItemLink* FindByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* ACurrent) = 0;
  // The same search for a key typed with Alt held (Alt+1 opens "&1").
  TzqBarItemLink* FindByAcceleratorIgnoringAlt(Word AKey, TShiftState AShift, TzqBarItemLink* ACurrent) {
    AShift.Exclude(ssAlt);
    return FindByAccelerator(AKey, AShift, ACurrent);
  }
  virtual bool IgnoresClipping() { return true; }
  bool HandleShortCut(TShortCut AShortCut);
  virtual bool CanContainItem(TzqBarItem* AItem, String& AErrorText);

  // Merges the links of ASource (see the merge rules); the new links record AMergingBar.
  void Merge(TzqBarItemLinks* ASource, TzqBar* AMergingBar);
  // Removes, through sub-menus too, the links created by merging ABar (all such links for nil).
  void Unmerge(TzqBar* ABar);
  // Drops the links to items of AManager; nil: of any manager other than the list's.
  void FreeForeignItems(TzqBarManager* AManager);

  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  TzqBarItemLink* SearchByAccelerator(const TList& AView, Word AKey, TShiftState AShift, TzqBarItemLink* ACurrent,
                                      bool AStartAtFirst);

 protected:
  TList FAvailableItems, FCanVisibleItems, FVisibleItems, FRecentItems;
  TList FPrimaryForDistributionItems;

 private:
  friend class TzqBarItemLink;
  static TzqBarItemLink* MergeLinkCreating(TzqBarItemLinks* ADest, Integer AIndex, TzqBarItemLink* ASource,
                                           TzqBar* AMergingBar);

  TzqBarManager* FBarManager;
  IzqBarLinksOwner* FLinksOwner;
  TObject* FBarControl = nullptr;
  std::unique_ptr<TzqBarItemOptions> FItemOptions;
  Integer FRecentItemCount = -1;
  Integer FPrevRecentItemCount = -1;
  bool FUseRecentItems = true;
  bool FAssigning = false;
  bool FInternal = false;
};

// Lists of toolbars: accelerators among the visible links while the bar shows.
class TzqBarControlItemLinks : public TzqBarItemLinks {
  QV_CLASS(TzqBarControlItemLinks, TzqBarItemLinks)
 public:
  using TzqBarItemLinks::TzqBarItemLinks;
  TzqBarItemLink* FindByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* ACurrent) override;
  bool IgnoresClipping() override { return false; }
};

// Lists of sub items and menus: accelerators among the can-be-visible links.
class TzqBarSubMenuControlItemLinks : public TzqBarItemLinks {
  QV_CLASS(TzqBarSubMenuControlItemLinks, TzqBarItemLinks)
 public:
  using TzqBarItemLinks::TzqBarItemLinks;
  TzqBarItemLink* FindByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* ACurrent) override;
};
