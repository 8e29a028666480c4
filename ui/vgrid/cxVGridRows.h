/*
 * Declares the rows, the settings objects attached to them and the cells through which an editor
 * reaches the grid's data. A row owns its properties, styles, options and child list through
 * unique pointers, while links to the parent, the grid, child rows and cells are plain pointers.
 * Editor properties refer to a TcxCellEdit, which holds pointers back to both the row and the
 * properties, so value and text requests can pass between them. Descendants adapt a row by
 * overriding the virtual methods that name its classes, count its cells and create its layout
 * objects. Tree position lives in FParent and FIndex, which have to agree with the parent's
 * TcxRowList.
 */
#pragma once
// The rows of the vertical grid: a tree under a hidden root row that the grid
// owns. Category rows carry a caption, editor rows a caption and one editor
// cell, multi-editor rows several cells side by side. Every cell is an item
// container of the grid, whose single record holds the cell's value.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Variants.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxStyles.h"
#include "ui/foundation/zqCore.h"
#include "ui/vgrid/cxInplaceContainerData.h"
#include "ui/vgrid/cxInplaceContainerItems.h"
#include "ui/vgrid/cxInplaceContainerOptions.h"
#include "ui/vgrid/cxStorage.h"

class TFiler;
class TcxCustomVerticalGrid;
class TcxCustomRow;
class TcxCustomEditorRowProperties;
class TcxCustomMultiEditorRow;
class TcxCellEdit;
class TcxvgCustomRowStyles;
class TcxCustomRowHeaderInfo;
class TcxCustomRowViewInfo;
class TcxvgCustomViewInfo;

QV_EXCEPTION(EcxVerticalGridError, EzqException)

enum TSeparatorKind { skVertLine, skString };
extern const TEnumInfo SeparatorKindInfo;

using TcxVerticalGridGetDisplayTextEvent =
    TClosure<void(TcxCustomEditorRowProperties* Sender, Integer ARecord, String& AText)>;
using TcxVerticalGridGetEditPropertiesEvent =
    TClosure<void(TcxCustomEditorRowProperties* Sender, Integer ARecordIndex, TcxCustomEditProperties*& AProperties)>;

// The children of one row, each knowing its position.
class TcxRowList {
 public:
  explicit TcxRowList(TcxCustomRow* AOwner) : FOwner(AOwner) {}
  // The size is converted to a signed Integer, so Count() - 1 on an empty list is -1 and not a
  // huge unsigned number; a downward loop from there ends at once.
  Integer Count() const { return Integer(FItems.size()); }
  TcxCustomRow* Items(Integer Index) const;
  Integer IndexOf(TcxCustomRow* ARow) const;
  void Insert(Integer Index, TcxCustomRow* ARow);
  void Delete(Integer Index);
  void Move(Integer ACurIndex, Integer ANewIndex);
  TcxCustomRow* Owner() const { return FOwner; }

 private:
  // Every row's FIndex is its position, except while the owner is being destroyed.
  void Renumber();
  // The row whose children these are. It holds this list through FRows, so the pointer back does
  // not own anything.
  TcxCustomRow* FOwner;
  // Plain pointers, so destroying or clearing the vector does not destroy the rows. The order of
  // the entries is the order of the siblings.
  std::vector<TcxCustomRow*> FItems;
};

// What the user may do with one row.
class TcxRowOptions : public TPersistent {
  QV_CLASS(TcxRowOptions, TPersistent)
 public:
  // The row may be null, as the default argument allows. Code that reaches the grid through FRow
  // has to check for that first.
  explicit TcxRowOptions(TcxCustomRow* ARow = nullptr) : FRow(ARow) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  void RestoreDefaults();

  bool CanAutoHeight() const { return FCanAutoHeight; }
  // Flags set through SetChangingFlag share one helper, which takes the field by reference. A new
  // flag whose change must take that same path should use it too and not assign its field
  // directly.
  void SetCanAutoHeight(bool Value) { SetChangingFlag(FCanAutoHeight, Value); }
  bool CanMovedToCustomizationForm() const { return FCanMovedToCustomizationForm; }
  // A plain store: neither the row nor the grid hears of the change. The same holds for
  // CanResized, Moving and TabStop, so their new values count only when somebody next reads them.
  void SetCanMovedToCustomizationForm(bool Value) { FCanMovedToCustomizationForm = Value; }
  bool CanResized() const { return FCanResized; }
  void SetCanResized(bool Value) { FCanResized = Value; }
  bool Focusing() const { return FFocusing; }
  void SetFocusing(bool Value) { SetChangingFlag(FFocusing, Value); }
  bool Moving() const { return FMoving; }
  void SetMoving(bool Value) { FMoving = Value; }
  bool ShowExpandButton() const { return FShowExpandButton; }
  void SetShowExpandButton(bool Value) { SetChangingFlag(FShowExpandButton, Value); }
  bool ShowInCustomizationForm() const { return FShowInCustomizationForm; }
  void SetShowInCustomizationForm(bool Value) { SetChangingFlag(FShowInCustomizationForm, Value); }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  TcxCustomRow* Row() const { return FRow; }

 protected:
  virtual void Changed();

 private:
  void SetChangingFlag(bool& AField, bool Value);
  bool FCanAutoHeight = true;
  bool FCanMovedToCustomizationForm = true;
  bool FCanResized = true;
  bool FFocusing = true;
  bool FMoving = true;
  // Not owned, and without a default initializer like the flags around it, so every constructor
  // added here must set it.
  TcxCustomRow* FRow;
  bool FShowExpandButton = true;
  bool FShowInCustomizationForm = true;
  bool FTabStop = true;
};

// The settings object of a row; an item of a multi-editor row's editors
// belongs to its collection as well.
class TcxCustomRowProperties : public TcxInterfacedCollectionItem {
  QV_CLASS(TcxCustomRowProperties, TcxInterfacedCollectionItem)
 public:
  // A null row is normal for collection items, which are constructed before they know their row.
  // FRow is protected so that descendants can fill it in later.
  explicit TcxCustomRowProperties(TcxCustomRow* ARow = nullptr) : FRow(ARow) {}
  TPersistent* GetOwner() override;
  String GetNamePath() override;
  virtual void NotifyPropertiesChanged();
  TcxCustomRow* Row() const { return FRow; }
  bool Locked() const { return FLocked; }
  // A simple switch, not a counter. With two nested lock and unlock pairs, the inner
  // SetLocked(false) already unlocks the object for the outer one.
  void SetLocked(bool Value) { FLocked = Value; }

 protected:
  TCollection* FCollection = nullptr;
  bool FLocked = false;
  TcxCustomRow* FRow;
};

// FIsCaptionAssigned is kept apart from FCaption so that a caption deliberately set to an empty
// string can be told from one that was never set. Testing FCaption for emptiness would mix up the
// two cases.
class TcxCaptionRowProperties : public TcxCustomRowProperties {
  QV_CLASS(TcxCaptionRowProperties, TcxCustomRowProperties)
 public:
  explicit TcxCaptionRowProperties(TcxCustomRow* ARow = nullptr) : TcxCustomRowProperties(ARow) {}
  void Assign(TPersistent* Source) override;
  // The fallback is empty at this level; TcxCustomEditorRowProperties overrides it to supply one
  // for editors.
  virtual String GetDefaultCaption() { return String(); }
  virtual void RestoreDefaultCaption();
  // Text-drawing flags of the two alignments.
  Integer GetHeaderAlignmentFlags() const;

  String Caption();
  void SetCaption(const String& Value);
  bool IsCaptionStored();
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment Value);
  TcxAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(TcxAlignmentVert Value);
  const String& Hint() const { return FHint; }
  // Stored without any notification, so a changed hint does not by itself cause a new layout or a
  // repaint.
  void SetHint(const String& Value) { FHint = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);

 private:
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  TcxAlignmentVert FHeaderAlignmentVert = vaTop;
  bool FIsCaptionAssigned = false;
  String FCaption;
  // -1 stands for no image, because 0 is already the index of the first image in a list.
  Integer FImageIndex = -1;
  String FHint;
};

// A caption with one editor cell.
class TcxCustomEditorRowProperties : public TcxCaptionRowProperties {
  QV_CLASS(TcxCustomEditorRowProperties, TcxCaptionRowProperties)
 public:
  explicit TcxCustomEditorRowProperties(TcxCustomRow* ARow = nullptr);
  ~TcxCustomEditorRowProperties() override;
  void Assign(TPersistent* Source) override;
  // AText is passed by reference, so a handler of OnGetDisplayText can replace the text and the
  // caller sees the result. ARecord tells the handler which record the text belongs to.
  virtual void FireGetDisplayText(Integer ARecord, String& AText);
  // The class of the cell container.
  virtual TClass GetEditContainerClass();
  String GetDefaultCaption() override;

  // The display text of record Index with the properties in effect for it.
  String GetDisplayText(Integer Index);
  // Takes the record as an argument, whereas GetValue depends on which record has the focus. Code
  // that walks through records needs this one.
  Variant GetValueByIndex(Integer Index);
  IcxEditorPropertiesContainer* GetPropertiesContainer();

  String EditPropertiesClassName() const;
  void SetEditPropertiesClassName(const String& Value);
  TcxCustomEditProperties* GetEditProperties() const;
  TcxCustomEditProperties* EditProperties() const { return GetEditProperties(); }
  void SetEditProperties(TcxCustomEditProperties* Value);
  TcxCustomEditPropertiesClass EditPropertiesClass() const;
  void SetEditPropertiesClass(TcxCustomEditPropertiesClass Value);
  TcxEditRepositoryItem* RepositoryItem() const;
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  Integer ItemIndex() const;
  // ItemLink and EditContainer return the same pointer. Both give null until CreateEditContainer
  // has made the cell, which for a collection item can be some time after construction.
  TcxCellEdit* ItemLink() const { return FEditContainer; }
  TcxCellEdit* EditContainer() const { return FEditContainer; }

  // The value of the cell in the focused record; Null without records.
  Variant GetValue();
  // Nothing without a focused record; the edit value while it is edited.
  void SetValue(const Variant& Value);
  // Nothing is cached here: each call goes through GetValue again, so two calls can differ if the
  // focused record changes in between.
  Variant Value() { return GetValue(); }

  TcxItemDataBinding* DataBinding() const;
  void SetDataBinding(TcxItemDataBinding* Value);
  const TcxVerticalGridGetDisplayTextEvent& OnGetDisplayText() const { return FOnGetDisplayText; }
  void SetOnGetDisplayText(const TcxVerticalGridGetDisplayTextEvent& Value) { FOnGetDisplayText = Value; }
  // Unlike FOnGetDisplayText, this class has no field for the two edit properties events. Closures
  // of the same type are public members of TcxCellEdit, RowOnGetEditProperties and
  // RowOnGetEditingProperties.
  const TcxVerticalGridGetEditPropertiesEvent& OnGetEditProperties() const;
  void SetOnGetEditProperties(const TcxVerticalGridGetEditPropertiesEvent& Value);
  const TcxVerticalGridGetEditPropertiesEvent& OnGetEditingProperties() const;
  void SetOnGetEditingProperties(const TcxVerticalGridGetEditPropertiesEvent& Value);

 protected:
  // Makes the cell once the row is known.
  void CreateEditContainer();
  // Starts as null because the cell's constructor needs a row, and the row may not be known when
  // the properties are constructed.
  TcxCellEdit* FEditContainer = nullptr;

 private:
  TcxVerticalGridGetDisplayTextEvent FOnGetDisplayText;
};

class TcxEditorRowProperties : public TcxCustomEditorRowProperties {
  QV_CLASS(TcxEditorRowProperties, TcxCustomEditorRowProperties)
 public:
  explicit TcxEditorRowProperties(TcxCustomRow* ARow = nullptr) : TcxCustomEditorRowProperties(ARow) {}
  void Assign(TPersistent* Source) override;
  TcxCustomEditContainerItemOptions* Options() const;
  void SetOptions(TcxCustomEditContainerItemOptions* Value);
};

// An editor of a multi-editor row: an item of its Editors collection.
class TcxCollectionItemEditorRowProperties : public TcxCustomEditorRowProperties {
  QV_CLASS(TcxCollectionItemEditorRowProperties, TcxCustomEditorRowProperties)
 public:
  // Passes no row to the base class, so FRow starts as null and an editor cell cannot be built at
  // this point.
  TcxCollectionItemEditorRowProperties() = default;
  ~TcxCollectionItemEditorRowProperties() override;
  void Assign(TPersistent* Source) override;
  // The override lets an item react when it enters or leaves a collection. Entering one is its
  // first chance to find its row, since TcxEditorPropertiesCollection offers it through Row().
  void SetCollection(TCollection* Value) override;
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  const TNotifyEvent& EditPropertiesEvents() const { return FEditPropertiesEvents; }
  void SetEditPropertiesEvents(const TNotifyEvent& Value) { FEditPropertiesEvents = Value; }

 protected:
  // A collection editor lists items by their display name, so the editors of a row appear there
  // under their captions.
  String GetDisplayName() override { return Caption(); }

 private:
  TNotifyEvent FEditPropertiesEvents;
  // New editors start out with equal widths; SetWidth changes one of them at a time.
  Integer FWidth = 50;
};

class TcxEditorRowItemProperties : public TcxCollectionItemEditorRowProperties {
  QV_CLASS(TcxEditorRowItemProperties, TcxCollectionItemEditorRowProperties)
 public:
  TcxEditorRowItemProperties() = default;
  void Assign(TPersistent* Source) override;
  TcxCustomEditContainerItemOptions* Options() const;
  void SetOptions(TcxCustomEditContainerItemOptions* Value);
};

class TcxEditorPropertiesCollection : public TCollection {
  QV_CLASS(TcxEditorPropertiesCollection, TCollection)
 public:
  explicit TcxEditorPropertiesCollection(TcxCustomMultiEditorRow* ARow = nullptr);
  // Hides TCollection::Add in order to return the concrete type. The cast is unchecked, so the
  // item class given to the collection must be TcxEditorRowItemProperties or a descendant of it;
  // GetItem relies on the same rule.
  TcxEditorRowItemProperties* Add() { return static_cast<TcxEditorRowItemProperties*>(TCollection::Add()); }
  TcxEditorRowItemProperties* GetItem(Integer Index) const {
    return static_cast<TcxEditorRowItemProperties*>(Items(Index));
  }
  TPersistent* GetOwner() override;
  String GetNamePath() override;
  TcxCustomMultiEditorRow* Row() const { return FRow; }

 protected:
  // Reports one item being added or taken out, at a moment when the set of cells in the row
  // changes as well.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  // By the VCL convention Item is null when the change concerns the collection as a whole, so an
  // implementation must not dereference it unchecked.
  void Update(TCollectionItem* Item) override;

 private:
  // The row indirectly owns this collection through its properties, so this is only a pointer
  // back, and null for a collection made without a row.
  TcxCustomMultiEditorRow* FRow;
};

class TcxMultiEditorRowProperties : public TcxCustomRowProperties {
  QV_CLASS(TcxMultiEditorRowProperties, TcxCustomRowProperties)
 public:
  explicit TcxMultiEditorRowProperties(TcxCustomRow* ARow = nullptr);
  ~TcxMultiEditorRowProperties() override;
  void Assign(TPersistent* Source) override;
  // The class of the Editors collection.
  virtual TClass GetEditorsClass();

  TcxEditorPropertiesCollection* Editors() const { return FEditors.get(); }
  // Copies the contents of Value and keeps the existing collection object, so pointers obtained
  // from Editors() stay valid and the caller still owns Value.
  void SetEditors(TcxEditorPropertiesCollection* Value) { FEditors->Assign(Value); }
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  TcxAlignmentVert SeparatorAlignmentVert() const { return FSeparatorAlignmentVert; }
  void SetSeparatorAlignmentVert(TcxAlignmentVert Value);
  TSeparatorKind SeparatorKind() const { return FSeparatorKind; }
  void SetSeparatorKind(TSeparatorKind Value);
  const String& SeparatorString() const { return FSeparatorString; }
  void SetSeparatorString(const String& Value);

 private:
  bool FFixed = false;
  std::unique_ptr<TcxEditorPropertiesCollection> FEditors;
  TcxAlignmentVert FSeparatorAlignmentVert = vaTop;
  TSeparatorKind FSeparatorKind = skVertLine;
  String FSeparatorString;
};

// The options of an editor row's cell and of a multi-editor row's editors.
class TcxEditorRowPropertiesOptions : public TcxCustomEditContainerItemOptions {
  QV_CLASS(TcxEditorRowPropertiesOptions, TcxCustomEditContainerItemOptions)
 public:
  using TcxCustomEditContainerItemOptions::TcxCustomEditContainerItemOptions;
};
// Adds no members. It exists as a class of its own so that a cell in a multi-editor row can be
// given a different options class from the cell of a single-editor row.
class TcxMultiEditorRowPropertiesOptions : public TcxEditorRowPropertiesOptions {
  QV_CLASS(TcxMultiEditorRowPropertiesOptions, TcxEditorRowPropertiesOptions)
 public:
  using TcxEditorRowPropertiesOptions::TcxEditorRowPropertiesOptions;
};

// The item container of one editor cell.
class TcxCellEdit : public TcxCustomInplaceEditContainer {
  // Answers the grid's questions about one cell from two sources: the row it stands in and the
  // editor properties it was made for. Both pointers come from the constructor, neither is owned,
  // and both must stay valid while the cell is in use.
  QV_CLASS(TcxCellEdit, TcxCustomInplaceEditContainer)
 public:
  TcxCellEdit(TcxCustomRow* ARow, TcxCustomEditorRowProperties* AEditRowProperties);
  ~TcxCellEdit() override;

  bool IsEditable() override;
  bool IsFocusable() override;
  bool IsTabStop() override;
  bool CanInitEditing() override;
  void FireGetDisplayText(Integer ARecordIndex, String& AText) override;
  // Lets a caller find out whether a text handler is present before it goes to the trouble of
  // firing the event.
  bool HasDisplayTextEvent() override;
  Integer GetValueCount() override;
  Variant GetValue(Integer ARecordIndex) override;
  void SetValue(Integer ARecordIndex, const Variant& Value) override;
  Variant GetFocusedRecordValue() override;
  void SetFocusedRecordValue(const Variant& Value) override;
  // The properties are an argument because they can differ from record to record: the edit
  // properties event receives a record index and may put another object in place.
  Variant GetDisplayValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex) override;
  Variant GetEditValue() override;
  // The value cell's editor view info and view data for its record.
  void CalculateValueInfo(TcxEditCellViewInfo* AValueInfo);
  // Read-only from outside; the flag is private, so its setting and clearing stay inside this
  // class.
  bool Calculating() const { return FCalculating; }

  TcxCustomRow* Row() const { return FRow; }
  // The row's view info; nil while the row is outside a grid.
  TcxCustomRowViewInfo* ViewInfo() const;
  TcxCustomEditorRowProperties* EditRowProperties() const { return FEditRowProperties; }
  Integer CellIndex() const { return FCellIndex; }
  // Only stores the number. A multi-editor row assigns the numbers when it creates its view info,
  // while the cell of a single-editor row can stay at the initial 0.
  void SetCellIndex(Integer Value) { FCellIndex = Value; }
  // The sender in this signature is the row's properties object, not the cell, so handlers written
  // for a row never have to deal with the container.
  TcxVerticalGridGetEditPropertiesEvent RowOnGetEditProperties;
  TcxVerticalGridGetEditPropertiesEvent RowOnGetEditingProperties;

 protected:
  Integer FCellIndex = 0;

 private:
  // Options of a multi-editor row's kind for its editors.
  static TClassRefs CellEditClasses();
  // The data controller's record of a row index, through the filter; -1 without rows.
  Integer RecordOfRow(Integer ARowIndex);
  // Marks a calculation in progress for code that can be reached again from within it.
  bool FCalculating = false;
  TcxCustomEditorRowProperties* FEditRowProperties;
  TcxCustomRow* FRow;
};

// A row of the grid; see the header comment.
class TcxCustomRow : public TComponent, public IcxStoredObject {
  QV_CLASS(TcxCustomRow, TComponent)
 public:
  explicit TcxCustomRow(TComponent* AOwner);
  // Defined out of line because a unique pointer needs the complete type to delete its object, and
  // this header only forward-declares TcxvgCustomRowStyles.
  ~TcxCustomRow() override;
  void Assign(TPersistent* Source) override;
  // The standard streaming hook for data that is not a published property. What was read of the
  // row's id, parent and index waits in the FLoaded fields until the tree can be rebuilt.
  void DefineProperties(TFiler* Filer) override;
  TComponent* GetParentComponent() override;
  // True even for a row that is not yet in a grid. Streaming then treats the row as a child of its
  // parent component and uses GetParentComponent and SetParentComponent to connect it.
  bool HasParent() override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void SetName(const String& NewName) override;

  // Virtual operations, in the order descendants know them. The first four
  // make the row a stored object of the grid's layout.
  virtual String GetStoredObjectName();
  // Lists the names of the stored properties. A descendant that adds a name must also handle it in
  // GetStoredPropertyValue and SetStoredPropertyValue, or the value will not survive saving and
  // restoring.
  virtual bool GetStoredProperties(TStrings* AProperties);
  virtual void GetStoredPropertyValue(const String& AName, Variant& AValue);
  virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue);
  virtual bool IsFocusable();
  virtual bool IsTabStop();
  // A default argument is taken from the static type at the call, so an override should repeat the
  // same false; otherwise the call would mean different things through different pointer types.
  virtual void NotifyRowChanged(bool AStructureChanged = false);
  // A visible row lays its view info out again in place.
  void UpdateViewInfo();
  // The row's layout objects, of the classes of its kind; the caller owns them.
  virtual TcxCustomRowHeaderInfo* CreateHeaderInfo();
  virtual TcxCustomRowViewInfo* CreateViewInfo(TcxvgCustomViewInfo* AViewInfo);
  virtual Integer GetDefaultHeight();
  // A row without cells returns null here and 0 from GetEditContainerCount. The two belong
  // together: override both, and keep every index below the count valid.
  virtual TcxCellEdit* GetEditContainer(Integer AIndex) { return nullptr; }
  virtual Integer GetEditContainerCount() { return 0; }
  // The classes the row's parts are made of.
  virtual TClass GetPropertiesClass();
  virtual Integer GetEffectiveHeight();
  virtual TClass GetOptionsClass();
  virtual TClass GetStylesClass();
  // Virtual because rows with cells have more to connect than their own pointer; both the editor
  // and the multi-editor row override it.
  virtual void SetVerticalGrid(TcxCustomVerticalGrid* Value);

  void Collapse(bool ARecurse);
  void Expand(bool ARecurse);
  TcxCustomRow* GetFirstVisibleChild();
  TcxCustomRow* GetLastVisibleChild();
  // Counts hidden children too. With three children that are all invisible this is true, so use
  // HasVisibleChildren where only the shown tree matters.
  bool HasChildren() const { return Count() > 0; }
  bool HasVisibleChildren();
  Integer IndexOf(TcxCustomRow* ARow) const;
  // Refers to the place among all siblings, visible or not; IsFirstVisible is the test for the
  // shown ones. A row that was never inserted has index -1 and is not first.
  bool IsFirst() const { return FIndex == 0; }
  bool IsLast() const;
  bool IsFirstVisible();
  bool IsLastVisible();
  bool IsRootLevel() const;
  // This row is an ancestor of ARow.
  bool IsParent(TcxCustomRow* ARow) const;
  // ARow is an ancestor of this row.
  bool IsChild(TcxCustomRow* ARow) const;
  // A height of 0 counts as assigned; only a negative value, initially -1, means that the row has
  // none of its own.
  bool IsHeightAssigned() const { return FHeight >= 0; }
  void MakeVisible();
  void RestoreDefaults();
  // A child; "Index error" without children.
  TcxCustomRow* GetRow(Integer Index) const;

  // The tree, as the grid and the row list change it.
  void InsertChild(Integer AIndex, TcxCustomRow* ARow);
  // Count() is one past the last position. With three children at 0 to 2 the new row goes in at 3,
  // and with no list yet it goes in at 0.
  void AppendChild(TcxCustomRow* ARow) { InsertChild(Count(), ARow); }
  void RemoveChildAt(Integer AIndex);
  void RemoveChild(TcxCustomRow* ARow);
  // The child list does not own its rows, so dropping the list alone would leave them alive;
  // freeing them takes an explicit step like this one.
  void FreeChildren();
  void DetachAndFreeChildren();
  // The parent and place read from a form resource.
  void RestoreLoadedParent();
  // Call this after RestoreLoadedParent, because an index only has a meaning among the children of
  // the final parent. FLoadedIndex is -1 as long as no place has been read.
  void RestoreLoadedIndex() { SetIndex(FLoadedIndex); }

  Integer AbsoluteIndex();
  // FRows can be null for a row without children, so the size must be asked through Count() and
  // not through the list directly.
  Integer Count() const { return FRows ? FRows->Count() : 0; }
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  bool Focused();
  void SetFocused(bool Value);
  // The raw setting, which is -1 while no height is assigned. Use GetEffectiveHeight for layout,
  // or check IsHeightAssigned first.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer ID() const { return FID; }
  Integer Index() const { return FIndex; }
  void SetIndex(Integer Value);
  Integer Level() const;
  TcxRowOptions* Options() const { return FOptions.get(); }
  // Copies the flags into the row's own options object, which stays in place; Value is not
  // adopted.
  void SetOptions(TcxRowOptions* Value) { FOptions->Assign(Value); }
  // Nil for a top-level row.
  TcxCustomRow* Parent() const;
  void SetParent(TcxCustomRow* Value);
  TcxCustomVerticalGrid* VerticalGrid() const { return FVerticalGrid; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The row's layout in the grid's view info, made on first use; nil outside a grid.
  TcxCustomRowViewInfo* ViewInfo();
  Integer VisibleIndex() const { return FVisibleIndex; }
  // A plain store for whoever numbers the visible rows. The row does not update it by itself when
  // it is moved or hidden.
  void SetVisibleIndex(Integer Value) { FVisibleIndex = Value; }
  TcxCustomRowProperties* PropertiesObject() const { return FProperties.get(); }
  TcxvgCustomRowStyles* StylesObject() const { return FStyles.get(); }
  Integer LoadedID() const { return FLoadedID; }
  Integer LoadedParentID() const { return FLoadedParentID; }
  Integer LoadedIndex() const { return FLoadedIndex; }
  // What a layout restored in new-load mode said of the row's place.
  Integer LoadingIndex() const { return FLoadingIndex; }
  const String& LoadingParent() const { return FLoadingParent; }
  Integer Version() const { return FVersion; }

  // IcxStoredObject.
  String GetObjectName() override { return GetStoredObjectName(); }
  // The interface methods just forward to the GetStored and SetStored virtuals, so descendants
  // override those and the interface follows.
  bool GetProperties(TStrings* AProperties) override { return GetStoredProperties(AProperties); }
  void GetPropertyValue(const String& AName, Variant& AValue) override { GetStoredPropertyValue(AName, AValue); }
  void SetPropertyValue(const String& AName, const Variant& AValue) override { SetStoredPropertyValue(AName, AValue); }
  // Returns FParent as it is. For a top-level row that is the hidden root, where Parent() gives
  // null, so code that climbs the whole tree wants this one.
  TcxCustomRow* ParentRow() const { return FParent; }

 protected:
  // Set by TComponent once destruction has begun. In that state the children's FIndex values are
  // no longer kept up to date and must not be relied on.
  bool IsDestroyingRow() const { return ComponentState().Contains(csDestroying); }
  // Held by its base type; each descendant's typed accessor casts it down. Members are destroyed
  // in reverse order of declaration, so of the four owned objects this one goes last, after the
  // styles, options and child list.
  std::unique_ptr<TcxCustomRowProperties> FProperties;
  std::unique_ptr<TcxvgCustomRowStyles> FStyles;

 private:
  friend class TcxCustomVerticalGrid;
  friend class TcxVerticalGridRows;
  // The list needs direct access to FIndex when it renumbers. Going through SetIndex would ask for
  // a move in the middle of changing the list.
  friend class TcxRowList;
  void InvalidateList();
  bool FExpanded = true;
  Integer FHeight = -1;
  Integer FID = -1;
  Integer FIndex = -1;
  Integer FLoadedID = -1;
  Integer FLoadedIndex = -1;
  Integer FLoadedParentID = -1;
  // Starts at 0, unlike FLoadedIndex with its -1, so the value alone does not tell whether a
  // layout has supplied it. The matching parent is kept as a string, whereas the form resource
  // refers to it by a numeric id.
  Integer FLoadingIndex = 0;
  String FLoadingParent;
  std::unique_ptr<TcxRowOptions> FOptions;
  // Null for the root and for a row that is not in a tree.
  TcxCustomRow* FParent = nullptr;
  std::unique_ptr<TcxRowList> FRows;
  Integer FVersion = 1;
  TcxCustomVerticalGrid* FVerticalGrid = nullptr;
  bool FVisible = true;
  Integer FVisibleIndex = -1;
};

class TcxCategoryRowStyles;
class TcxEditorRowStyles;

class TcxCategoryRow : public TcxCustomRow {
  QV_CLASS(TcxCategoryRow, TcxCustomRow)
 public:
  explicit TcxCategoryRow(TComponent* AOwner = nullptr);
  TcxCustomRowHeaderInfo* CreateHeaderInfo() override;
  TcxCustomRowViewInfo* CreateViewInfo(TcxvgCustomViewInfo* AViewInfo) override;
  Integer GetDefaultHeight() override;
  TClass GetStylesClass() override;
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // The cast is unchecked and this class does not override GetPropertiesClass, so the object
  // stored in FProperties must be a TcxCaptionRowProperties or a descendant of it.
  TcxCaptionRowProperties* Properties() const { return static_cast<TcxCaptionRowProperties*>(FProperties.get()); }
  void SetProperties(TcxCaptionRowProperties* Value) { FProperties->Assign(Value); }
  // Defined out of line because TcxCategoryRowStyles is only forward-declared here, and a cast
  // down from the base styles needs the complete class.
  TcxCategoryRowStyles* Styles() const;
  void SetStyles(TcxCategoryRowStyles* Value);
};

class TcxCustomEditorRow : public TcxCustomRow {
  QV_CLASS(TcxCustomEditorRow, TcxCustomRow)
 public:
  explicit TcxCustomEditorRow(TComponent* AOwner = nullptr);
  bool IsFocusable() override;
  TcxCustomRowHeaderInfo* CreateHeaderInfo() override;
  TcxCustomRowViewInfo* CreateViewInfo(TcxvgCustomViewInfo* AViewInfo) override;
  Integer GetDefaultHeight() override;
  TClass GetPropertiesClass() override;
  TClass GetStylesClass() override;
  TcxCellEdit* GetEditContainer(Integer AIndex) override;
  // One cell, so 0 is the only valid index for GetEditContainer.
  Integer GetEditContainerCount() override { return 1; }
  void SetVerticalGrid(TcxCustomVerticalGrid* Value) override;
  void SetParentComponent(TComponent* Value) override;
  TcxCustomEditorRowProperties* CustomProperties() const {
    return static_cast<TcxCustomEditorRowProperties*>(FProperties.get());
  }
  TcxEditorRowStyles* Styles() const;
  void SetStyles(TcxEditorRowStyles* Value);
  const TNotifyEvent& EditPropertiesEvents() const { return FEditPropertiesEvents; }
  void SetEditPropertiesEvents(const TNotifyEvent& Value) { FEditPropertiesEvents = Value; }
  const TNotifyEvent& PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(const TNotifyEvent& Value) { FPropertiesEvents = Value; }

 protected:
  // A descendant makes properties of its own class.
  struct TOwnProperties {};
  // The tag only selects this overload. While a base constructor runs, virtual calls do not reach
  // the descendant, so GetPropertiesClass could not yet name its class. The descendant therefore
  // has to fill FProperties itself, and CustomProperties() must not be used before that.
  TcxCustomEditorRow(TComponent* AOwner, TOwnProperties);

 private:
  TNotifyEvent FEditPropertiesEvents;
  TNotifyEvent FPropertiesEvents;
};

class TcxEditorRow : public TcxCustomEditorRow {
  QV_CLASS(TcxEditorRow, TcxCustomEditorRow)
 public:
  explicit TcxEditorRow(TComponent* AOwner = nullptr);
  TClass GetPropertiesClass() override;
  using TcxCustomRow::GetProperties;
  // The using declaration above is needed because this overload would otherwise hide
  // GetProperties(TStrings*) from the stored object interface.
  TcxEditorRowProperties* GetProperties() const { return static_cast<TcxEditorRowProperties*>(FProperties.get()); }
  TcxEditorRowProperties* Properties() const { return GetProperties(); }
  void SetProperties(TcxEditorRowProperties* Value) { FProperties->Assign(Value); }
};

class TcxCustomMultiEditorRow : public TcxCustomRow {
  QV_CLASS(TcxCustomMultiEditorRow, TcxCustomRow)
 public:
  explicit TcxCustomMultiEditorRow(TComponent* AOwner = nullptr);
  bool IsFocusable() override;
  bool IsTabStop() override;
  TcxCustomRowHeaderInfo* CreateHeaderInfo() override;
  // Numbers the editors' cells as well.
  TcxCustomRowViewInfo* CreateViewInfo(TcxvgCustomViewInfo* AViewInfo) override;
  Integer GetDefaultHeight() override;
  TcxCellEdit* GetEditContainer(Integer AIndex) override;
  // The number follows the editors and can change while the row exists, so callers should not keep
  // it across a change of the collection.
  Integer GetEditContainerCount() override;
  TClass GetPropertiesClass() override;
  TClass GetStylesClass() override;
  void SetVerticalGrid(TcxCustomVerticalGrid* Value) override;
  // The row's value infos are made again for the new editors.
  virtual void EditorsChanged();
  TcxMultiEditorRowProperties* Properties() const {
    return static_cast<TcxMultiEditorRowProperties*>(FProperties.get());
  }
  // Goes through Assign, so the row keeps its own properties object and the cells can go on
  // pointing into it.
  void SetProperties(TcxMultiEditorRowProperties* Value) { FProperties->Assign(Value); }
  TcxEditorRowStyles* Styles() const;
  void SetStyles(TcxEditorRowStyles* Value);
};

class TcxMultiEditorRow : public TcxCustomMultiEditorRow {
  // Adds nothing but a concrete class name and the inherited constructor; the behaviour is that of
  // TcxCustomMultiEditorRow.
  QV_CLASS(TcxMultiEditorRow, TcxCustomMultiEditorRow)
 public:
  using TcxCustomMultiEditorRow::TcxCustomMultiEditorRow;
};

using TcxCustomRowClass = TClass;
