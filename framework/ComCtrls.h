/*
 * Keeps the state of the controls in C++ objects, so captions, rows and nodes can be set and read
 * with or without a native window. CreateWnd is where a new window gets that state, and DestroyWnd
 * where the list and tree views save what lived in the old one. User actions travel the other way:
 * messages enter at Dispatch, go to private handlers and virtual hooks such as CanChange and
 * Change, and reach the owner's closures. Columns, panels and work areas report edits through
 * Update. The page control and tool bar derive from TCustomControl and paint themselves.
 */
#pragma once
// The common controls of the framework, each over its native control: the
// list view with its columns and items, the status bar with its panels, the
// track bar, the up-down arrows, the tree view with its nodes, the page
// control with its tab sheets, and the tool bar with its buttons.

#include <memory>
#include <vector>

#include "framework/Controls.h"
#include "framework/StdCtrls.h"

// Pointers to these classes are enough here. A unique_ptr can destroy its object only where the
// class is complete, so the classes that hold a TStringList, TControlCanvas or TChangeLink that
// way declare their destructors instead of leaving them implicit. Keep those destructors out of
// the header.
class TCustomImageList;
class TStringList;
class TStrings;
class TChangeLink;
class TControlCanvas;

// ---- List view ---------------------------------------------------------------------------

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
// A set of these serves as the filter of GetNextItem and as the old and new state in
// OnDataStateChange. isNone is an enumerator of its own, so a set that holds it is not the empty
// set.
enum TItemState { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = TSet<TItemState>;
// The order follows the bits of the native CDIS_ flags, enumerator n standing at bit n:
// cdsSelected is 0 for 0x1, cdsFocused is 4 for 0x10 and cdsHot is 6 for 0x40. Inserting a value
// in the middle would break that match.
enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = TSet<TCustomDrawStateItem>;
// The values equal the native LVIR_ codes in this order: bounds 0, icon 1, label 2, select bounds
// 3.
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

// Shared by the list view and the tree view, which both hold an FSortType that starts as stNone.
enum TSortType { stNone, stData, stText, stBoth };
// The values do not line up with the native LVA_ codes, so they have to be mapped and not cast:
// arAlignTop is 3 where LVA_ALIGNTOP is 2, and arDefault is 4 where LVA_DEFAULT is 0.
enum TListArrangement { arAlignBottom, arAlignLeft, arAlignRight, arAlignTop, arDefault, arSnapToGrid };
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
// One vocabulary for GetHitTestInfoAt of both the list view and the tree view. The answer is a set
// because one point can meet several of these. Buttons, indents and the space to the right of a
// label are reported by native tree views and have no counterpart in a native list view hit test.
enum THitTest {
  htAbove,
  htBelow,
  htNowhere,
  htOnItem,
  htOnButton,
  htOnIcon,
  htOnIndent,
  htOnLabel,
  htOnRight,
  htOnStateIcon,
  htToLeft,
  htToRight
};
using THitTests = TSet<THitTest>;
enum TListHotTrackStyle { htHandPoint, htUnderlineCold, htUnderlineHot };
using TListHotTrackStyles = TSet<TListHotTrackStyle>;
// Passed to OnDataFind, whose handler gets a string, a position and a data pointer together in one
// call; this value tells which kind of search is meant.
enum TItemFind { ifData, ifPartialString, ifExactString, ifNearest };
// Each value is one less than its native CDDS_ stage, since those start at CDDS_PREPAINT = 1:
// cdPostErase is 3 here and 4 there.
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
extern const TEnumInfo ListSortTypeInfo, ListHotTrackStyleInfo;

class TCustomListView;
class TListItems;
class TListItem;
class TListColumn;
struct LVITEMW;
using TListItemClass = TClass;

// One report column. The caption, alignment and image index are read straight from fields, while
// the width can be changed by the user dragging the header and so has a getter that does more than
// return its field. The column reaches its list view through the collection it belongs to and
// keeps no pointer of its own.
class TListColumn : public TCollectionItem {
  QV_CLASS(TListColumn, TCollectionItem)
 public:
  explicit TListColumn(TCollection* Collection = nullptr);
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The width the user left it at when the list view has a window.
  Integer Width() const;
  void SetWidth(Integer Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  Integer Tag() const { return FTag; }
  // A number for the owner's use. It is stored and nothing else runs, so the list view is not told
  // of a new tag.
  void SetTag(Integer Value) { FTag = Value; }
  // The header image from the list view's small images; -1 for none.
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);

 protected:
  String GetDisplayName() override;

 private:
  friend class TCustomListView;
  TCustomListView* ListView() const;
  String FCaption;
  // Mutable so that the const getter can keep the width it finds in the native header. Without a
  // window this field is the width, 50 until one is set.
  mutable Integer FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  Integer FTag = 0;
  Integer FImageIndex = -1;
};

// The columns of one list view. FOwner is a plain back pointer: the view owns this collection
// through FColumns, not the other way round. It may be null, as the constructor's default shows,
// so code that goes through Owner() has to allow for that.
class TListColumns : public TCollection {
  QV_CLASS(TListColumns, TCollection)
 public:
  explicit TListColumns(TCustomListView* AOwner = nullptr);
  // The cast is unchecked. It holds as long as the collection creates TListColumn objects, so a
  // change of the item class has to be made together with this method and Items().
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(Integer Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
  TCustomListView* Owner() const { return FOwner; }
  TPersistent* GetOwner() override;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TCustomListView* FOwner;
};

class TListItem : public TPersistent {
  QV_CLASS(TListItem, TPersistent)
 public:
  explicit TListItem(TListItems* AOwner = nullptr);
  ~TListItem() override;
  void Assign(TPersistent* Source) override;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  // Position in the list; -1 once removed.
  Integer Index() const;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The strings can be edited through this pointer without passing a setter of the item.
  // SubItemsChanged is the way the item learns of such edits, so the list view can be brought up
  // to date.
  TStrings* SubItems() const;
  void SetSubItems(TStrings* Value);
  bool Checked() const;
  void SetChecked(bool Value);
  // An untyped pointer for the owner's use. Its type is unknown here, so the object behind it
  // cannot be destroyed properly by the item; OnDeletion gives the owner a chance to do that.
  void* Data() const { return FData; }
  void SetData(void* Value);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);

  void Delete();
  void MakeVisible(bool PartialOK);
  // A part of the item in the list view's client coordinates.
  TRect DisplayRect(TDisplayCode Code) const;

 private:
  friend class TListItems;
  friend class TCustomListView;
  // Value and Mask work as in the native item states: bits outside Mask are left alone. With
  // LVIS_FOCUSED = 1 and LVIS_SELECTED = 2, Value 2 with Mask 2 selects the row and keeps its
  // focus as it was, while Value 2 with Mask 3 selects it and takes the focus away.
  UINT State(UINT Mask) const;
  void SetState(UINT Value, UINT Mask);
  void SubItemsChanged(TObject* Sender);
  void PushSubItems();

  TListItems* FOwner;
  String FCaption;
  std::unique_ptr<TStringList> FSubItems;
  // Kept apart from the count of FSubItems, because the strings can change between two pushes and
  // the two numbers may then differ.
  Integer FPushedSubItems = 0;
  void* FData = nullptr;
  Integer FImageIndex = -1;
  // Selection, focus and check state while the list view has no window.
  UINT FState = 0;
  // The row an owner-data item stands for.
  Integer FOwnerDataIndex = -1;
  // Tells the shared owner-data item from an ordinary row. The shared item has no place in
  // TListItems::FItems, so its position has to come from FOwnerDataIndex and not from a search of
  // that vector.
  bool IsOwnerDataItem() const;
};

// The rows of a list view, in one of two modes. Normally FItems holds one object per row in row
// order. With owner data FItems plays no part: there is a count in FOwnerDataCount and a single
// TListItem that is refilled for the row asked for. Code that loops over FItems directly therefore
// sees nothing of an owner-data list and should go through Count() and Item().
class TListItems : public TPersistent {
  QV_CLASS(TListItems, TPersistent)
 public:
  explicit TListItems(TCustomListView* AOwner = nullptr);
  ~TListItems() override;
  void Assign(TPersistent* Source) override;

  TListItem* Add();
  TListItem* Insert(Integer Index);
  // Raises EListError for an index outside the list.
  void Delete(Integer Index);
  void Clear();
  Integer Count() const;
  // With owner data the count is all the list holds; its rows are the owner's.
  void SetCount(Integer Value);
  // With owner data the row is one item object, filled by OnData for each call.
  TListItem* Item(Integer Index) const;
  // Shares the limits of Item(): with owner data the pointer is good until the next row is asked
  // for, so it must not be stored.
  TListItem* operator[](Integer Index) const { return Item(Index); }
  Integer IndexOf(const TListItem* Value) const;
  // Calls nest and have to be paired, as FUpdateCount holds the depth: after two BeginUpdate calls
  // and one EndUpdate the list is still in an update. Code that can throw in between must still
  // reach its EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }
  TCustomListView* Owner() const { return FOwner; }

 private:
  friend class TListItem;
  friend class TCustomListView;
  void Remove(TListItem* Item);
  bool IsOwnerData() const;
  TCustomListView* FOwner;
  // The order is the order of the rows, so a position in this vector is the row's index. A native
  // sort moves the rows in the control alone, and the vector has to follow before indices are used
  // again.
  std::vector<TListItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FOwnerDataCount = 0;
  // Mutable because the const Item() refills it. With owner data, Item(3) and Item(7) return this
  // same object, so after the second call the first pointer shows row 7 as well. Copy what is
  // needed from one row before asking for the next.
  mutable std::unique_ptr<TListItem> FOwnerDataItem;
};

// A rectangle of an icon view that its items are arranged in.
class TWorkArea : public TCollectionItem {
  QV_CLASS(TWorkArea, TCollectionItem)
 public:
  // The default null collection allows an area that stands alone and belongs to no list view.
  explicit TWorkArea(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  TRect Rect() const { return FRect; }
  void SetRect(const TRect& Value);
  const String& DisplayName() const { return FDisplayName; }
  void SetDisplayName(const String& Value) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

 protected:
  // DisplayName() returns the stored name even when it is empty; this one falls back to the base
  // class's name, so an unnamed area still has something to show in a list of items.
  String GetDisplayName() override { return FDisplayName.empty() ? TCollectionItem::GetDisplayName() : FDisplayName; }

 private:
  TRect FRect;
  String FDisplayName;
  TColor FColor = clWindowText;
};

// Takes its owner from TOwnedCollection, and so needs neither an FOwner field nor a GetOwner of
// its own as TListColumns does.
class TWorkAreas : public TOwnedCollection {
  QV_CLASS(TWorkAreas, TOwnedCollection)
 public:
  // The class handed over here is the one the collection creates its items from, and it is what
  // makes the unchecked casts in Add and Items right.
  explicit TWorkAreas(TPersistent* AOwner = nullptr) : TOwnedCollection(AOwner, TWorkArea::StaticClass()) {}
  TWorkArea* Add() { return static_cast<TWorkArea*>(TCollection::Add()); }
  TWorkArea* Items(Integer Index) const { return static_cast<TWorkArea*>(TCollection::Items(Index)); }

 protected:
  void Update(TCollectionItem* Item) override;
};

// A windowed list of strings and objects that another can copy its selection into.
class TCustomListControl : public TWinControl {
  QV_CLASS(TCustomListControl, TWinControl)
 public:
  explicit TCustomListControl(TComponent* AOwner) : TWinControl(AOwner) {}
  // Public on the base so that CopySelection can fill a destination of another list class without
  // knowing which one it has.
  virtual void AddItem(const String& Item, TObject* AObject) = 0;
  virtual void CopySelection(TCustomListControl* Destination) = 0;
};

using TLVNotifyEvent = TClosure<void(TObject* Sender, TListItem* Item)>;
using TLVChangeEvent = TClosure<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent = TClosure<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVSelectItemEvent = TClosure<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = TClosure<void(TObject* Sender, TListColumn* Column)>;
using TLVCustomDrawItemEvent =
    TClosure<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = TClosure<void(TCustomListView* Sender, TListItem* Item, Integer SubItem,
                                                TCustomDrawState State, bool& DefaultDraw)>;
using TLVEditedEvent = TClosure<void(TObject* Sender, TListItem* Item, String& S)>;
using TLVEditingEvent = TClosure<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVCompareEvent =
    TClosure<void(TObject* Sender, TListItem* Item1, TListItem* Item2, Integer Data, Integer& Compare)>;
// Called with the items' native parameters (their TListItem pointers).
using TLVCompare = int (*)(LPARAM Item1, LPARAM Item2, LPARAM ParamSort);
using TLVCustomDrawEvent = TClosure<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawEvent =
    TClosure<void(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawItemEvent = TClosure<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                                     TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawSubItemEvent =
    TClosure<void(TCustomListView* Sender, TListItem* Item, Integer SubItem, TCustomDrawState State,
                  TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVColumnRClickEvent = TClosure<void(TObject* Sender, TListColumn* Column, TPoint Point)>;
using TLVCreateItemClassEvent = TClosure<void(TCustomListView* Sender, TListItemClass& ItemClass)>;
using TLVOwnerDataEvent = TClosure<void(TObject* Sender, TListItem* Item)>;
using TLVOwnerDataFindEvent =
    TClosure<void(TObject* Sender, TItemFind Find, const String& FindString, const TPoint& FindPosition, void* FindData,
                  Integer StartIndex, TSearchDirection Direction, bool Wrap, Integer& Index)>;
using TLVOwnerDataHintEvent = TClosure<void(TObject* Sender, Integer StartIndex, Integer EndIndex)>;
using TLVOwnerDataStateChangeEvent =
    TClosure<void(TObject* Sender, Integer StartIndex, Integer EndIndex, TItemStates OldState, TItemStates NewState)>;
using TLVDrawItemEvent =
    TClosure<void(TCustomListView* Sender, TListItem* Item, const TRect& Rect, TOwnerDrawState State)>;
using TLVSubItemImageEvent = TClosure<void(TObject* Sender, TListItem* Item, Integer SubItem, Integer& ImageIndex)>;

// The list view proper, built around two stores, FColumns and FItems. Native notices are turned
// into TListItem and TListColumn pointers before hooks and events see them. Some settings can be
// changed on a living window and others need a new one, so a new property has to choose between
// UpdateExStyle and RecreateIfAllocated. The nested classes of rows and columns are friends and
// call the protected and private members directly, so a change to those reaches into them too.
class TCustomListView : public TCustomListControl {
  QV_CLASS(TCustomListView, TCustomListControl)
 public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TListColumns* Value);
  TListItems* Items() const { return FItems.get(); }
  void SetItems(TListItems* Value);
  TCanvas* Canvas() const;

  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);

  Integer SelCount() const;
  // The first selected item, null without one; setting it makes that item
  // the only selected one (null clears the selection).
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* Value);
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  TListItem* GetItemAt(Integer X, Integer Y) const;
  // The next item after StartItem (null: from the top) with every state asked
  // for; with a direction, the nearest that way.
  TListItem* GetNextItem(TListItem* StartItem, TItemStates States) const;
  TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States) const;
  TListItem* GetNearestItem(const TPoint& Point, TSearchDirection Direction) const;
  THitTests GetHitTestInfoAt(Integer X, Integer Y) const;
  // Captions are compared without regard to case; Inclusive starts at
  // StartIndex itself, Wrap goes on from the top.
  TListItem* FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap) const;
  // Takes the same StartIndex, Inclusive and Wrap as FindCaption but looks for the item's data
  // pointer. Among 5 rows, StartIndex 2 with Wrap and without Inclusive looks at rows 3 and 4 and
  // then goes on from row 0.
  TListItem* FindData(Integer StartIndex, void* Value, bool Inclusive, bool Wrap) const;
  // What the user has typed so far to find a row by its start.
  String GetSearchString() const;
  void UpdateItems(Integer FirstIndex, Integer LastIndex);
  void Arrange(TListArrangement Code);
  // Sorts by OnCompare, else by caption.
  bool AlphaSort();
  // lParam reaches SortProc as its ParamSort. TLVCompare is a plain function pointer that carries
  // no object, so this is the way to hand it any context.
  bool CustomSort(TLVCompare SortProc, LPARAM lParam);
  void AddItem(const String& Item, TObject* AObject) override;
  void CopySelection(TCustomListControl* Destination) override;

  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TListItem* DropTarget() const;
  void SetDropTarget(TListItem* Value);
  bool FullDrag() const { return FFullDrag; }
  void SetFullDrag(bool Value);
  TListHotTrackStyles HotTrackStyles() const { return FHotTrackStyles; }
  void SetHotTrackStyles(TListHotTrackStyles Value);
  TWorkAreas* WorkAreas() const { return FWorkAreas.get(); }
  void SetWorkAreas(TWorkAreas* Value);
  bool ShowWorkAreas() const { return FShowWorkAreas; }
  void SetShowWorkAreas(bool Value);
  Integer AllocBy() const { return FAllocBy; }
  void SetAllocBy(Integer Value);
  // -1: the system's.
  Integer HoverTime() const;
  void SetHoverTime(Integer Value);
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool Value);
  // Report rows drawn by OnDrawItem.
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  void UpdateWorkAreas();
  void DeleteSelected();
  void Clear();
  void ClearSelection();
  void SelectAll();
  // Counts in the same FUpdateCount as Items()->BeginUpdate(), so a call on the view may be
  // matched by one on the items and the other way round.
  void BeginUpdate() { FItems->BeginUpdate(); }
  void EndUpdate() { FItems->EndUpdate(); }
  bool IsEditing() const;

  const TLVChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TLVChangeEvent& Value) { FOnChange = Value; }
  const TLVChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TLVChangingEvent& Value) { FOnChanging = Value; }
  const TLVSelectItemEvent& OnSelectItem() const { return FOnSelectItem; }
  void SetOnSelectItem(const TLVSelectItemEvent& Value) { FOnSelectItem = Value; }
  const TLVColumnClickEvent& OnColumnClick() const { return FOnColumnClick; }
  void SetOnColumnClick(const TLVColumnClickEvent& Value) { FOnColumnClick = Value; }
  const TLVCustomDrawItemEvent& OnCustomDrawItem() const { return FOnCustomDrawItem; }
  void SetOnCustomDrawItem(const TLVCustomDrawItemEvent& Value) { FOnCustomDrawItem = Value; }
  const TLVCustomDrawSubItemEvent& OnCustomDrawSubItem() const { return FOnCustomDrawSubItem; }
  void SetOnCustomDrawSubItem(const TLVCustomDrawSubItemEvent& Value) { FOnCustomDrawSubItem = Value; }
  const TLVEditedEvent& OnEdited() const { return FOnEdited; }
  void SetOnEdited(const TLVEditedEvent& Value) { FOnEdited = Value; }
  const TLVEditingEvent& OnEditing() const { return FOnEditing; }
  void SetOnEditing(const TLVEditingEvent& Value) { FOnEditing = Value; }
  const TLVNotifyEvent& OnDeletion() const { return FOnDeletion; }
  void SetOnDeletion(const TLVNotifyEvent& Value) { FOnDeletion = Value; }
  const TLVNotifyEvent& OnInsert() const { return FOnInsert; }
  void SetOnInsert(const TLVNotifyEvent& Value) { FOnInsert = Value; }

  const TLVCompareEvent& OnCompare() const { return FOnCompare; }
  void SetOnCompare(const TLVCompareEvent& Value) { FOnCompare = Value; }
  const TLVCustomDrawEvent& OnCustomDraw() const { return FOnCustomDraw; }
  void SetOnCustomDraw(const TLVCustomDrawEvent& Value) { FOnCustomDraw = Value; }
  const TLVAdvancedCustomDrawEvent& OnAdvancedCustomDraw() const { return FOnAdvancedCustomDraw; }
  void SetOnAdvancedCustomDraw(const TLVAdvancedCustomDrawEvent& Value) { FOnAdvancedCustomDraw = Value; }
  const TLVAdvancedCustomDrawItemEvent& OnAdvancedCustomDrawItem() const { return FOnAdvancedCustomDrawItem; }
  void SetOnAdvancedCustomDrawItem(const TLVAdvancedCustomDrawItemEvent& Value) { FOnAdvancedCustomDrawItem = Value; }
  const TLVAdvancedCustomDrawSubItemEvent& OnAdvancedCustomDrawSubItem() const { return FOnAdvancedCustomDrawSubItem; }
  void SetOnAdvancedCustomDrawSubItem(const TLVAdvancedCustomDrawSubItemEvent& Value) {
    FOnAdvancedCustomDrawSubItem = Value;
  }
  const TNotifyEvent& OnColumnDragged() const { return FOnColumnDragged; }
  void SetOnColumnDragged(const TNotifyEvent& Value) { FOnColumnDragged = Value; }
  const TLVColumnRClickEvent& OnColumnRightClick() const { return FOnColumnRightClick; }
  void SetOnColumnRightClick(const TLVColumnRClickEvent& Value) { FOnColumnRightClick = Value; }
  const TLVCreateItemClassEvent& OnCreateItemClass() const { return FOnCreateItemClass; }
  void SetOnCreateItemClass(const TLVCreateItemClassEvent& Value) { FOnCreateItemClass = Value; }
  const TLVOwnerDataEvent& OnData() const { return FOnData; }
  void SetOnData(const TLVOwnerDataEvent& Value) { FOnData = Value; }
  const TLVOwnerDataFindEvent& OnDataFind() const { return FOnDataFind; }
  void SetOnDataFind(const TLVOwnerDataFindEvent& Value) { FOnDataFind = Value; }
  const TLVOwnerDataHintEvent& OnDataHint() const { return FOnDataHint; }
  void SetOnDataHint(const TLVOwnerDataHintEvent& Value) { FOnDataHint = Value; }
  const TLVOwnerDataStateChangeEvent& OnDataStateChange() const { return FOnDataStateChange; }
  void SetOnDataStateChange(const TLVOwnerDataStateChangeEvent& Value) { FOnDataStateChange = Value; }
  const TLVDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TLVDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TLVNotifyEvent& OnGetImageIndex() const { return FOnGetImageIndex; }
  void SetOnGetImageIndex(const TLVNotifyEvent& Value) { FOnGetImageIndex = Value; }
  const TLVSubItemImageEvent& OnGetSubItemImage() const { return FOnGetSubItemImage; }
  void SetOnGetSubItemImage(const TLVSubItemImageEvent& Value) { FOnGetSubItemImage = Value; }

  // Where the view hears that another component is going away. The image lists are held by plain
  // pointers, so one that is freed has to be dropped here before it is used again.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  void CreateParams(TCreateParams& Params) override;
  // A new native window starts out empty, so columns, extended styles, images and rows have to be
  // put into it from the fields. This also runs when the window is made again after a change of
  // style, not just the first time.
  void CreateWnd() override;
  // Selection, focus and check marks have to be read into the items' FState while the native rows
  // still exist. Once the window is gone they cannot be asked for, and the next CreateWnd would
  // show the rows without them.
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void Change(TListItem* Item, TItemChange Change);
  // OnChanging answers through a bool passed by reference, so the value set before the call is the
  // answer when there is no handler or the handler leaves it alone.
  virtual bool CanChange(TListItem* Item, TItemChange Change);
  virtual void DoSelectItem(TListItem* Item, bool Selected);
  virtual void ColClick(TListColumn* Column);
  // The hook that goes with OnDeletion, as InsertItem goes with OnInsert. Callers who want a row
  // removed use Delete on the item or on the list of items.
  virtual void Delete(TListItem* Item);
  virtual void InsertItem(TListItem* Item);
  // Makes the objects that FItems holds, so a descendant or OnCreateItemClass can have rows of its
  // own class. TListItemClass is a mere alias of TClass and the compiler does not check the
  // choice: the class has to descend from TListItem, since the rest of the list view treats the
  // result as one.
  virtual TListItem* CreateListItem();
  // OnData gets the item and no row number, so the item's FOwnerDataIndex has to be set before
  // this runs; the handler learns the row from Item->Index().
  virtual void OwnerDataFetch(TListItem* Item);
  virtual void DrawItem(TListItem* Item, const TRect& Rect, TOwnerDrawState State);

 private:
  void CNNotify(TMessage& Message);
  void CNDrawItem(TMessage& Message);
  // The header is a child window of the native list view, so its notices go to the list view
  // itself and not to the view's parent. That is why they have a handler apart from CNNotify.
  void HeaderNotify(TMessage& Message);
  // The notice arrives as void*, here and in OwnerDataFind and CustomDraw, so that this header
  // does not need the native structures. The caller must have checked the notice code, as the cast
  // inside cannot.
  void GetDispInfo(void* Info);
  // The receiving LVITEMW names its buffer and the buffer's size, and that size counts the
  // terminating null: with room for 260, at most 259 characters of Text fit and the rest has to be
  // cut.
  static void CopyText(const String& Text, LVITEMW& Item);
  // With owner data the native control has no texts to search, so it asks for the row by notice,
  // for example when the user types. The result is a row index, or -1 for no match.
  LRESULT OwnerDataFind(void* Info);
  // The drawing events carry the Sender but no device context, so handlers draw on the Sender's
  // Canvas(). DC is the one the native control is painting with at that moment and is not ours to
  // keep after the call.
  bool CustomDrawWhole(TCustomDrawStage Stage, const TRect& ARect, HDC DC);
  void DrawWorkAreas(HDC DC);
  // Brings FItems into the order of the native rows after a sort. Without it Index() and Item()
  // would go on giving the old positions.
  void SyncItemOrder();
  // Static to fit TLVCompare. With no object of its own it depends on ParamSort to lead it back to
  // the list view and its OnCompare.
  static int DefaultSort(LPARAM Item1, LPARAM Item2, LPARAM ParamSort);
  // The result steers the native drawing: notices for single items and sub-items are sent only if
  // the answer to the stage before asked for them. An answer that leaves this out for the whole
  // control silences the item and sub-item events too.
  LRESULT CustomDraw(void* Info);
  void UpdateColumns();
  void UpdateColumn(Integer Index);
  // Check boxes, full row selection, grid lines, hot tracking and header dragging are extended
  // list view styles, which are set by a message. They can change on a living window, which keeps
  // its rows and its selection.
  void UpdateExStyle();
  void UpdateColors();
  void UpdateImages();
  void PushItem(TListItem* Item, Integer Index);
  void ImagesChanged(TObject* Sender);
  // For settings the native control takes when it is created, owner data among them. The window is
  // destroyed and made again, so what the user sees has to survive the DestroyWnd and CreateWnd
  // pair; without a window the field alone is enough.
  void RecreateIfAllocated();
  // Const so that getters which ask the native control, such as the one for the selected count,
  // can be const as well.
  LRESULT Send(UINT Msg, WPARAM WParam, LPARAM LParam) const;

  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  std::unique_ptr<TControlCanvas> FCanvas;
  // One link for the small, large and state images, so a change in any of the three lists ends in
  // the same ImagesChanged.
  std::unique_ptr<TChangeLink> FImageLink;
  TViewStyle FViewStyle = vsIcon;
  // FMultiSelect runs against the native default: a native list view allows several selected rows
  // unless it has LVS_SINGLESEL, so it is false, not true, that calls for a style bit.
  bool FCheckboxes = false, FRowSelect = false, FMultiSelect = false, FReadOnly = false;
  // The three true values here mean the absence of a native style: LVS_SHOWSELALWAYS,
  // LVS_NOCOLUMNHEADER and LVS_NOSORTHEADER. Keep the inversion in mind when styles are put
  // together in CreateParams.
  bool FHideSelection = true, FShowColumnHeaders = true, FColumnClick = true, FGridLines = false;
  bool FHotTrack = false;
  bool FFullDrag = false, FShowWorkAreas = false, FOwnerData = false, FOwnerDraw = false;
  TSortType FSortType = stNone;
  TListHotTrackStyles FHotTrackStyles;
  std::unique_ptr<TWorkAreas> FWorkAreas;
  Integer FAllocBy = 0;
  Integer FHoverTime = -1;
  TBorderStyle FBorderStyle = bsSingle;
  // Not owned, unlike the unique_ptr members above: the lists belong to whoever set them and may
  // be shared with other controls.
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  // Items being removed by this side: the native delete notice is theirs.
  bool FDeleting = false;

  TLVChangeEvent FOnChange;
  TLVChangingEvent FOnChanging;
  TLVSelectItemEvent FOnSelectItem;
  TLVColumnClickEvent FOnColumnClick;
  TLVCustomDrawItemEvent FOnCustomDrawItem;
  TLVCustomDrawSubItemEvent FOnCustomDrawSubItem;
  TLVEditedEvent FOnEdited;
  TLVEditingEvent FOnEditing;
  TLVNotifyEvent FOnDeletion, FOnInsert;
  TLVCompareEvent FOnCompare;
  TLVCustomDrawEvent FOnCustomDraw;
  TLVAdvancedCustomDrawEvent FOnAdvancedCustomDraw;
  TLVAdvancedCustomDrawItemEvent FOnAdvancedCustomDrawItem;
  TLVAdvancedCustomDrawSubItemEvent FOnAdvancedCustomDrawSubItem;
  TNotifyEvent FOnColumnDragged;
  TLVColumnRClickEvent FOnColumnRightClick;
  TLVCreateItemClassEvent FOnCreateItemClass;
  TLVOwnerDataEvent FOnData;
  TLVOwnerDataFindEvent FOnDataFind;
  TLVOwnerDataHintEvent FOnDataHint;
  TLVOwnerDataStateChangeEvent FOnDataStateChange;
  TLVDrawItemEvent FOnDrawItem;
  TLVNotifyEvent FOnGetImageIndex;
  TLVSubItemImageEvent FOnGetSubItemImage;
};

// Adds nothing to its base but a name and a constructor, as TStatusBar, TUpDown and TTreeView do
// to theirs. Behaviour belongs in the custom class, where descendants of that class get it too.
class TListView : public TCustomListView {
  QV_CLASS(TListView, TCustomListView)
 public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};

// ---- Status bar --------------------------------------------------------------------------

enum TStatusPanelStyle { psText, psOwnerDraw };
// The values need a mapping to the native drawing types: lowered is 0 for the native bar, no
// border is SBT_NOBORDERS and raised is SBT_POPOUT, while here pbNone is 0 and pbLowered is 1.
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TCustomStatusBar;

// One panel of the bar. It holds plain values and knows the bar only through its collection, so a
// change has to go by way of TStatusPanels::Update to become visible.
class TStatusPanel : public TCollectionItem {
  QV_CLASS(TStatusPanel, TCollectionItem)
 public:
  explicit TStatusPanel(TCollection* Collection = nullptr);
  void Assign(TPersistent* Source) override;

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

 protected:
  String GetDisplayName() override;

 private:
  String FText;
  Integer FWidth = 50;
  TStatusPanelStyle FStyle = psText;
  TStatusPanelBevel FBevel = pbLowered;
  TAlignment FAlignment = taLeftJustify;
};

// Works like TListColumns: the bar owns it, FOwner points back without owning and may be null, and
// the casts in Add and Items rely on the collection making TStatusPanel objects.
class TStatusPanels : public TCollection {
  QV_CLASS(TStatusPanels, TCollection)
 public:
  explicit TStatusPanels(TCustomStatusBar* AOwner = nullptr);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(Integer Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  TCustomStatusBar* Owner() const { return FOwner; }
  TPersistent* GetOwner() override;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TCustomStatusBar* FOwner;
};

using TDrawPanelEvent = TClosure<void(TCustomStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TCustomStatusBar : public TWinControl {
  QV_CLASS(TCustomStatusBar, TWinControl)
 public:
  explicit TCustomStatusBar(TComponent* AOwner);
  ~TCustomStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TStatusPanels* Value);
  // The canvas of an owner-drawn panel while OnDrawPanel runs.
  TCanvas* Canvas() const;
  // The simple text and the panels are separate fields, so switching between the two views loses
  // neither.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  // A panel's rectangle in client coordinates; empty outside the panels.
  TRect PanelRect(Integer Index) const;

  const TDrawPanelEvent& OnDrawPanel() const { return FOnDrawPanel; }
  void SetOnDrawPanel(const TDrawPanelEvent& Value) { FOnDrawPanel = Value; }

 protected:
  // Lets the panels' Update reach UpdatePanels, which is private because it rests on the bar's own
  // window.
  friend class TStatusPanels;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);

 private:
  // The native bar is told the right edge of each panel and not its width. Widths of 50 and 100 in
  // front of a third panel put the edges at 50 and 150, so a new width for one panel moves the
  // ones after it, and the edges have to be sent together.
  void UpdatePanels();
  // The message lends a device context that is good until it is answered, which ties the canvas to
  // the run of OnDrawPanel. The canvas has to let go of it afterwards, also when a handler throws.
  void CNDrawItem(TMessage& Message);
  std::unique_ptr<TStatusPanels> FPanels;
  std::unique_ptr<TControlCanvas> FCanvas;
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
  TDrawPanelEvent FOnDrawPanel;
};

class TStatusBar : public TCustomStatusBar {
  QV_CLASS(TStatusBar, TCustomStatusBar)
 public:
  explicit TStatusBar(TComponent* AOwner) : TCustomStatusBar(AOwner) {}
};

// ---- Track bar ---------------------------------------------------------------------------

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
// tsAuto puts the ticks at multiples of Frequency, tsManual leaves them to SetTick.
enum TTickStyle { tsNone, tsAuto, tsManual };

// A slider over a whole-number range. Its getters return fields and do not ask the native control,
// so the fields have to be kept true at each move of the thumb. Range, position and selection
// depend on one another: a change of Min or Max can leave the other two outside the range.
class TTrackBar : public TWinControl {
  QV_CLASS(TTrackBar, TWinControl)
 public:
  explicit TTrackBar(TComponent* AOwner);

  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  // Setting the position (kept inside Min..Max) runs OnChange when it moves.
  Integer Position() const { return FPosition; }
  // With the default range 0..10, a Value of 15 gives 10 and -3 gives 0. A second call with 15
  // moves nothing and so does not run OnChange. A handler that sets the position again comes back
  // in here.
  void SetPosition(Integer Value);
  // The distance between automatic ticks in units of the range: 5 over 0..20 marks 5, 10 and 15
  // between the two ends. It has no effect on the steps the thumb takes.
  Integer Frequency() const { return FFrequency; }
  void SetFrequency(Integer Value);
  // The step of the arrow keys, where PageSize is the step of Page Up, Page Down and a click
  // beside the thumb.
  Integer LineSize() const { return FLineSize; }
  void SetLineSize(Integer Value);
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  Integer ThumbLength() const { return FThumbLength; }
  void SetThumbLength(Integer Value);
  Integer SelStart() const { return FSelStart; }
  void SetSelStart(Integer Value);
  Integer SelEnd() const { return FSelEnd; }
  void SetSelEnd(Integer Value);
  bool ShowSelRange() const { return FShowSelRange; }
  void SetShowSelRange(bool Value);
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool Value);
  // A manual tick mark (tsManual).
  void SetTick(Integer Value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

  // Stored properties come in one at a time, so a Position of 50 may arrive while Max is still 10.
  // When this runs they are all known and can be made to agree.
  void Loaded() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Changed() override;

 private:
  void UpdateRange();
  // Start and end go to the native control together, as a pair that only makes sense inside the
  // current range; after a change of range it has to be looked at again.
  void UpdateSelection();
  // A native track bar reports its moves to its parent as WM_HSCROLL or WM_VSCROLL, depending on
  // its orientation, hence a scroll handler and no CNNotify. FPosition has to be updated here,
  // before OnChange, because Position() returns that field without asking the window.
  void CNScroll(TMessage& Message);
  Integer FMin = 0, FMax = 10, FPosition = 0, FFrequency = 1, FLineSize = 1, FPageSize = 2;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
  Integer FThumbLength = 20;
  Integer FSelStart = 0, FSelEnd = 0;
  bool FShowSelRange = true, FSliderVisible = true;
  // Native ticks are lost with the window, so the manual ones are remembered here for CreateWnd to
  // set again.
  std::vector<Integer> FTicks;
  TNotifyEvent FOnChange;
};

// ---- Up-down -----------------------------------------------------------------------------

enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };
enum TUDBtnType { btNext, btPrev };
enum TUpDownDirection { updNone, updUp, updDown };

using TUDClickEvent = TClosure<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TClosure<void(TObject* Sender, bool& AllowChange)>;
using TUDChangingEventEx =
    TClosure<void(TObject* Sender, bool& AllowChange, int16_t NewValue, TUpDownDirection Direction)>;

// A pair of arrows that steps a number, usually for an edit control beside it. The associated
// control's text is then the true value, as the user can type into it, and FPosition is a copy of
// the last value known. A step can be refused by OnChanging or OnChangingEx before it happens;
// OnClick comes for the button pressed.
class TCustomUpDown : public TWinControl {
  QV_CLASS(TCustomUpDown, TWinControl)
 public:
  explicit TCustomUpDown(TComponent* AOwner);
  ~TCustomUpDown() override;
  // the control's own Click() stays callable beside the click of a button
  using TWinControl::Click;

  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  // With an associated control the position is read back from its text.
  Integer Position() const;
  void SetPosition(Integer Value);
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value);
  TWinControl* Associate() const { return FAssociate; }
  // The associated control is not owned. It can be freed first, so Notification has to clear the
  // pointer, or Position() would read from a dead control.
  void SetAssociate(TWinControl* Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value);
  // Puts separators into the associated text. As Position() reads that text back, the reading has
  // to accept them: "1,234" is the position 1234.
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);

  const TUDClickEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TUDClickEvent& Value) { FOnClick = Value; }
  const TUDChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TUDChangingEvent& Value) { FOnChanging = Value; }
  const TUDChangingEventEx& OnChangingEx() const { return FOnChangingEx; }
  void SetOnChangingEx(const TUDChangingEventEx& Value) { FOnChangingEx = Value; }

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The associated control may be stored after this one in the same form, so it is certain to be
  // there only once loading is done.
  void Loaded() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  // NewVal is the position after the step and Delta the step itself: from 4 with Delta 1, NewVal
  // is 5. OnChangingEx gets a direction in place of Delta, which follows from its sign. Both
  // values are 16 bits wide, so the events can carry positions from -32768 to 32767 although Min
  // and Max are Integer.
  virtual bool DoCanChange(int16_t NewVal, int16_t Delta);
  virtual void Click(TUDBtnType Button);

 private:
  void CNScroll(TMessage& Message);
  // The range has to be sent to a new window even when it is the default. A native up-down starts
  // with its limits reversed, and then the up arrow counts down.
  Integer FMin = 0, FMax = 100, FIncrement = 1;
  // Mutable because the const Position() stores what it reads from the associated text. Two calls
  // in a row can therefore differ when the user types in between.
  mutable Integer FPosition = 0;
  TWinControl* FAssociate = nullptr;
  TUDAlignButton FAlignButton = udRight;
  TUDOrientation FOrientation = udVertical;
  bool FArrowKeys = true, FThousands = true, FWrap = false;
  TUDClickEvent FOnClick;
  TUDChangingEvent FOnChanging;
  TUDChangingEventEx FOnChangingEx;
};

class TUpDown : public TCustomUpDown {
  QV_CLASS(TUpDown, TCustomUpDown)
 public:
  explicit TUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {}
};

// ---- Tree view ---------------------------------------------------------------------------

class TCustomTreeView;
class TTreeNodes;
struct TREEITEM__;

// One node of the tree. The structure is held on this side, in FParent and the ordered FChildren,
// so walking, counting and sorting need no window. FItemId links the node to its native item and
// is null while there is none. A node stores neither its level nor its position, so both are
// worked out from the links when asked for.
class TTreeNode : public TPersistent {
  QV_CLASS(TTreeNode, TPersistent)
 public:
  explicit TTreeNode(TTreeNodes* AOwner = nullptr);
  ~TTreeNode() override;
  // Copies the node's own values (text, images, data), not its children.
  void Assign(TPersistent* Source) override;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  TREEITEM__* ItemId() const { return FItemId; }
  TTreeNode* Parent() const { return FParent; }
  // Direct children, not the whole subtree; TTreeNodes::Count() is the one that counts through the
  // levels.
  Integer Count() const { return static_cast<Integer>(FChildren.size()); }
  TTreeNode* Item(Integer Index) const;
  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  // The position among the siblings has to be looked up first, in the parent's FChildren or in
  // FRoots for a top-level node. For a long run of siblings, a loop over the parent's Item(Index)
  // does less work.
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in the whole tree, parents before their children.
  TTreeNode* GetNext() const;
  // Position among its siblings.
  Integer Index() const;
  // Position in the whole tree, counted as GetNext walks it.
  Integer AbsoluteIndex() const;
  Integer Level() const;
  bool HasAsParent(const TTreeNode* Value) const;

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  Integer StateIndex() const { return FStateIndex; }
  void SetStateIndex(Integer Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  // FHasChildren lets a node show an expand button before it has children, so that they can be
  // added when it is first opened. Setting it to false does not hide real children: with a filled
  // FChildren the answer stays true.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);

  bool Expanded() const;
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);
  // The tree has a single selected node and the focus goes with it. SetFocused(false) is thus the
  // same as SetSelected(false) and takes the selection away.
  bool Focused() const { return Selected(); }
  void SetFocused(bool Value) { SetSelected(Value); }
  // Expands the parents and scrolls the node into view.
  void MakeVisible();
  bool IsVisible() const;
  TRect DisplayRect(bool TextOnly) const;

  // The object is gone when this returns, so neither the pointer nor one to a node below it may be
  // used afterwards. In a loop, fetch the next sibling before the call.
  void Delete();
  void DeleteChildren();
  // Leaves the deeper levels alone unless asked, while AlphaSort of the tree view goes through
  // them by default.
  bool AlphaSort(bool ARecurse = false);

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  void PushState(UINT Mask) const;
  void SortChildren(bool Recurse);

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  TREEITEM__* FItemId = nullptr;
  String FText;
  // The two image indices start at 0 and not at -1 as for list items, so a node that was given no
  // image has the first one of the list. FStateIndex starts at -1 for no state image.
  Integer FImageIndex = 0, FSelectedIndex = 0, FStateIndex = -1;
  void* FData = nullptr;
  bool FHasChildren = false;
  // Expansion while the tree view has no window.
  bool FExpanded = false;
};

// Makes the nodes and holds the top-level ones in FRoots; deeper ones hang in their parent's
// FChildren. Add and AddChild are the Object forms with a null data pointer, and new nodes come
// down to a parent, a position and a text in InsertNode.
class TTreeNodes : public TPersistent {
  QV_CLASS(TTreeNodes, TPersistent)
 public:
  explicit TTreeNodes(TCustomTreeView* AOwner = nullptr);
  ~TTreeNodes() override;
  // Copies the whole tree of Source.
  void Assign(TPersistent* Source) override;

  // A new last sibling of Sibling (null: a last top-level node).
  TTreeNode* Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }
  // Ptr becomes the node's Data. It is untyped, so whoever passes it also has to free what it
  // points to, for which OnDeletion is the place.
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  // A new node just before Sibling (null: a last top-level node).
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);
  void Clear();
  // Every node, counted through the whole tree.
  Integer Count() const;
  // A node by its absolute index; raises EListError outside the tree.
  TTreeNode* Item(Integer Index) const;
  // There is no flat list of the nodes, so the index is found by walking the tree. With A holding
  // A1 and A2 and followed by B, the indices are A 0, A1 1, A2 2 and B 3, though B's own Index()
  // is 1. To visit the whole tree, start at GetFirstNode() and follow GetNext().
  TTreeNode* operator[](Integer Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
  void BeginUpdate();
  void EndUpdate();
  TCustomTreeView* Owner() const { return FOwner; }

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  // Position is an index into SiblingsOf(Parent): 0 puts the node first, the size of the vector
  // puts it last, and for A, B, C a node inserted before B gets 1. The vector and the native items
  // have to end up in the same order.
  TTreeNode* InsertNode(TTreeNode* Parent, Integer Position, const String& S, void* Ptr);
  // A null Parent stands for the top level, which lets roots and children share one code path. The
  // result is a reference to the real vector and must not outlive the parent node.
  std::vector<TTreeNode*>& SiblingsOf(TTreeNode* Parent) { return Parent ? Parent->FChildren : FRoots; }
  // The vectors hold plain pointers, so a node that goes has to take its subtree with it and leave
  // its parent's FChildren or FRoots; a pointer left behind would be used by the next walk.
  void FreeNode(TTreeNode* Node);
  TCustomTreeView* FOwner;
  std::vector<TTreeNode*> FRoots;
  Integer FUpdateCount = 0;
};

using TTVChangedEvent = TClosure<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TClosure<void(TObject* Sender, TTreeNode* Node)>;
using TTVCompareEvent =
    TClosure<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, Integer Data, Integer& Compare)>;
using TTVEditingEvent = TClosure<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = TClosure<void(TObject* Sender, TTreeNode* Node, String& S)>;

// Shows a TTreeNodes in a native tree view. The C++ tree decides the structure and the order,
// while the native control runs selection, scrolling and editing and sends notices of them. ItemId
// and NodeOf translate between the two sides. Changes made by code can set off the same notices as
// the user's, and FManualNotify and FDeleting exist to tell them apart.
class TCustomTreeView : public TWinControl {
  QV_CLASS(TCustomTreeView, TWinControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FNodes.get(); }
  void SetItems(TTreeNodes* Value);
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  // Goes through a function and not straight to FIndent, since the native control raises an indent
  // below its minimum and may so use another value than the one set.
  Integer Indent() const;
  void SetIndent(Integer Value);
  TSortType SortType() const { return FSortType; }
  // Sorting by text sorts the tree at once and keeps it sorted.
  void SetSortType(TSortType Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);

  THitTests GetHitTestInfoAt(Integer X, Integer Y) const;
  // The node whose row has the point on its button, images or label.
  TTreeNode* GetNodeAt(Integer X, Integer Y) const;
  // Recursive by default, in contrast to TTreeNode::AlphaSort.
  bool AlphaSort(bool ARecurse = true);
  void FullExpand();
  void FullCollapse();
  bool IsEditing() const;

  const TTVChangedEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TTVChangedEvent& Value) { FOnChange = Value; }
  const TTVChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TTVChangingEvent& Value) { FOnChanging = Value; }
  const TTVExpandingEvent& OnExpanding() const { return FOnExpanding; }
  void SetOnExpanding(const TTVExpandingEvent& Value) { FOnExpanding = Value; }
  const TTVExpandedEvent& OnExpanded() const { return FOnExpanded; }
  void SetOnExpanded(const TTVExpandedEvent& Value) { FOnExpanded = Value; }
  const TTVCollapsingEvent& OnCollapsing() const { return FOnCollapsing; }
  void SetOnCollapsing(const TTVCollapsingEvent& Value) { FOnCollapsing = Value; }
  // Uses the type of OnExpanded, as do the deletion and image events: it is simply the form that
  // takes a sender and a node and has no answer to give.
  const TTVExpandedEvent& OnCollapsed() const { return FOnCollapsed; }
  void SetOnCollapsed(const TTVExpandedEvent& Value) { FOnCollapsed = Value; }
  const TTVCompareEvent& OnCompare() const { return FOnCompare; }
  void SetOnCompare(const TTVCompareEvent& Value) { FOnCompare = Value; }
  const TTVExpandedEvent& OnDeletion() const { return FOnDeletion; }
  void SetOnDeletion(const TTVExpandedEvent& Value) { FOnDeletion = Value; }
  const TTVEditingEvent& OnEditing() const { return FOnEditing; }
  void SetOnEditing(const TTVEditingEvent& Value) { FOnEditing = Value; }
  const TTVEditedEvent& OnEdited() const { return FOnEdited; }
  void SetOnEdited(const TTVEditedEvent& Value) { FOnEdited = Value; }
  // Asked for a node's image and selected image each time it is drawn; a
  // handler may set the node's ImageIndex or SelectedIndex.
  const TTVExpandedEvent& OnGetImageIndex() const { return FOnGetImageIndex; }
  void SetOnGetImageIndex(const TTVExpandedEvent& Value) { FOnGetImageIndex = Value; }
  const TTVExpandedEvent& OnGetSelectedIndex() const { return FOnGetSelectedIndex; }
  void SetOnGetSelectedIndex(const TTVExpandedEvent& Value) { FOnGetSelectedIndex = Value; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  void CreateParams(TCreateParams& Params) override;
  // Nodes go in with parents before their children, because a child's native item needs the
  // parent's handle. Expansion has to wait until the children are there, as the native control
  // does not expand an item without any.
  void CreateWnd() override;
  // Expansion and selection have to be saved while the native items can still be asked. Afterwards
  // the handles in the nodes' FItemId are void and must not be sent to the next window.
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  // Asked before the node opens, so this or OnExpanding is the place to add the children of a node
  // that so far has nothing but its FHasChildren flag.
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual void Delete(TTreeNode* Node);
  // A node's text changed while the tree has no window to be told of it by
  // its item message.
  virtual void NodeTextChanged(TTreeNode* Node);
  // Negative, zero or positive as Node1 sorts before, with or after Node2.
  virtual Integer CompareNodes(TTreeNode* Node1, TTreeNode* Node2);
  // This and GetSelectedIndex return nothing: the answer is left in the node's ImageIndex or
  // SelectedIndex, and AnswerImages has to read those after the call.
  virtual void GetImageIndex(TTreeNode* Node);
  virtual void GetSelectedIndex(TTreeNode* Node);

 private:
  void CNNotify(TMessage& Message);
  void AnswerImages(TMessage& Message);
  void PushNode(TTreeNode* Node, TREEITEM__* After);
  // A sort reorders FChildren or FRoots, and this brings the native items into that order. If it
  // were skipped, the rows on the screen and getNextSibling() would disagree.
  void PushChildrenOrder(TTreeNode* Parent);
  void UpdateImages();
  void ImagesChanged(TObject* Sender);
  void RecreateIfAllocated();
  LRESULT Send(UINT Msg, WPARAM WParam, LPARAM LParam) const;
  // The way back from a native handle to its node, needed because notices and hit tests name the
  // item and not the object.
  TTreeNode* NodeOf(TREEITEM__* Item) const;

  std::unique_ptr<TTreeNodes> FNodes;
  std::unique_ptr<TChangeLink> FImageLink;
  bool FReadOnly = false, FShowButtons = true, FShowLines = true, FShowRoot = true;
  bool FHideSelection = true, FRowSelect = false;
  Integer FIndent = 19;
  TSortType FSortType = stNone;
  TBorderStyle FBorderStyle = bsSingle;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  // Notices the tree view causes itself and answers without the native ones.
  bool FManualNotify = false;
  bool FDeleting = false;
  // The selected node while there is no window to ask. It is a plain pointer, so it has to be
  // cleared when that node is freed in the meantime.
  TTreeNode* FSavedSelected = nullptr;

  TTVChangedEvent FOnChange;
  TTVChangingEvent FOnChanging;
  TTVExpandingEvent FOnExpanding;
  TTVExpandedEvent FOnExpanded;
  TTVCollapsingEvent FOnCollapsing;
  TTVExpandedEvent FOnCollapsed;
  TTVCompareEvent FOnCompare;
  TTVExpandedEvent FOnDeletion;
  TTVEditingEvent FOnEditing;
  TTVEditedEvent FOnEdited;
  TTVExpandedEvent FOnGetImageIndex, FOnGetSelectedIndex;
};

class TTreeView : public TCustomTreeView {
  QV_CLASS(TTreeView, TCustomTreeView)
 public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

// ---- Page control ------------------------------------------------------------------------

class TPageControl;

// A page of a page control: shown while it is the active page.
class TTabSheet : public TCustomControl {
  QV_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  // The sheet's FPageControl and the control's FPages describe one relation and have to change
  // together, which is what InsertPage and RemovePage are for. Moving a sheet means leaving the
  // old control before joining the new one.
  void SetPageControl(TPageControl* Value);
  // Position among the pages; -1 without a page control.
  Integer PageIndex() const;
  void SetPageIndex(Integer Value);
  // Position among the shown tabs; -1 when its tab is hidden.
  Integer TabIndex() const;
  // PageIndex counts hidden pages and TabIndex does not. With pages A, B and C and B's tab hidden,
  // C has PageIndex 2 and TabIndex 1, and B has PageIndex 1 and TabIndex -1.
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  void SetParent(TWinControl* AParent) override;

 protected:
  // The caption is drawn by the page control in its row of tabs and not by the sheet, so a new
  // text has to repaint the page control. It can also change the width of the tab and so move the
  // ones after it.
  void CMTextChanged(TMessage& Message) override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  Integer FImageIndex = -1;
};

using TTabChangingEvent = TClosure<void(TObject* Sender, bool& AllowChange)>;

// Tabs along the top, the active page below them; a click on a tab, the
// arrow keys on the focused tabs and Ctrl+Tab inside a page change pages.
class TPageControl : public TCustomControl {
  QV_CLASS(TPageControl, TCustomControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TTabSheet* Pages(Integer Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows the page without asking or telling the events.
  void SetActivePage(TTabSheet* Value);
  Integer ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(Integer Value);
  // Can be -1 while a page is active, namely when that page's tab is hidden, so -1 does not mean
  // that ActivePage() is null.
  Integer TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }
  void SetTabIndex(Integer Value);
  Integer TabHeight() const;
  void SetTabHeight(Integer Value);
  // The tab under the mouse is drawn hot (its caption in the hot-light colour).
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  // The shown tab drawn hot, -1 for none.
  Integer HotTabIndex() const { return FHotTab; }
  // The tab rectangle of a shown tab, in client coordinates.
  TRect TabRect(Integer TabIndex);
  // The shown tab at a client point, -1 for none.
  Integer IndexOfTabAt(Integer X, Integer Y);
  // Looks for the page and changes nothing; SelectNextPage is the one that moves. CheckTabVisible
  // restricts the search to pages whose tab is shown.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Moves to the next page as the user does: OnChanging may refuse, OnChange tells.
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TTabChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TTabChangingEvent& Value) { FOnChanging = Value; }

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Loaded() override;

 protected:
  friend class TTabSheet;
  // Takes the row of tabs off the client area, so that the active sheet is laid out below them and
  // does not cover them.
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  // Once the mouse has left, no further MouseMove arrives to correct the hot tab, so it has to be
  // reset to -1 here.
  void CMMouseLeave(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // Ctrl+Tab pressed inside a page goes to the focused control there and does not reach KeyDown of
  // the page control, which is why it is caught as a dialog key. KeyDown serves the arrow keys
  // while the tabs themselves have the focus.
  void CMDialogKey(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  virtual bool CanChange();
  virtual void Change();

 private:
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void ShowActive();
  // The way a user's change takes: CanChange may refuse, and Change follows when the page has
  // switched. SetActivePage goes past both. The result tells whether the page changed.
  bool ChangeActivePage(TTabSheet* Page);
  std::vector<TTabSheet*> FPages;
  // Null or one of FPages. When the active page is removed, another has to be chosen or this set
  // to null, since ActivePageIndex() and TabIndex() call into it.
  TTabSheet* FActivePage = nullptr;
  Integer FTabHeight = 0;
  bool FHotTrack = false;
  Integer FHotTab = -1;
  void SetHotTab(Integer Value);
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;
};

// ---- Tool bar ----------------------------------------------------------------------------

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsSeparator };
extern const TEnumInfo ToolButtonStyleInfo;

// A button of a tool bar: an image of the bar's image list, or a gap with an
// etched line between groups of buttons. Bound to an action it shows the
// action's image, enabled state and hint and runs it when clicked.
class TToolButton : public TGraphicControl {
  QV_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* AOwner);

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // The button keeps no pointer to its bar, so the answer depends on where it is placed at the
  // moment and code has to allow for a button that is on no bar.
  TToolBar* ToolBar() const;
  // Hot while the mouse is over the enabled button, pressed while the left
  // button went down on it and the mouse is still over it.
  bool Hot() const { return FMouseInside && Enabled(); }
  bool Pressed() const { return FPressing && FMouseInside; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;
  void Dispatch(TMessage& Message) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;

 private:
  // Takes both flags at once because the look of the button depends on the pair, so one call can
  // decide whether a repaint is needed.
  void SetHotState(bool AInside, bool APressing);
  void DrawEmbossed(TCustomImageList* AImages, Integer X, Integer Y);
  TToolButtonStyle FStyle = tbsButton;
  Integer FImageIndex = -1;
  // Two independent flags. FPressing stays set while the mouse is dragged off the button, so
  // Pressed() turns false there and true again on the way back. FMouseInside stays set on a
  // disabled button, so Hot() becomes true as soon as the button is enabled under the mouse.
  bool FMouseInside = false, FPressing = false;
};

// A row of tool buttons, left to right in the order they were put on the
// bar, each ButtonWidth x ButtonHeight (a separator keeps its own width).
// A flat bar draws a button's frame only while the mouse is over it.
class TToolBar : public TCustomControl {
  QV_CLASS(TToolBar, TCustomControl)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  // The bar has no list of buttons of its own; count and index are worked out from the controls
  // placed on it, so index and order follow those.
  Integer ButtonCount() const;
  TToolButton* Buttons(Integer Index) const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  Integer ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(Integer Value);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // The bar sets the places of its buttons itself and leaves nothing of that to their own
  // alignment. A button that is just leaving may still be among the controls, which is why
  // ArrangeButtons can be told to pass over it.
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  // Every shown button but ALeaving, from the left.
  void ArrangeButtons(TControl* ALeaving = nullptr);
  void ImagesChanged(TObject* Sender);
  // Not owned, so Notification has to clear it when the list is freed. FImageChangeLink reports
  // changes inside a list that stays.
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  bool FFlat = false;
  // The size for ordinary buttons. Two of them and a separator 8 wide put the next button 23 + 23
  // + 8 = 54 to the right of the first, so a new width moves the buttons after the first one.
  Integer FButtonWidth = 23, FButtonHeight = 22;
};
