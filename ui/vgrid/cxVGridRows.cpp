// The rows: the tree and its renumbering, the stream-only place of a row,
// the row properties and the editor cells with their values.

#include "ui/vgrid/cxVGridRows.h"

#include <algorithm>
#include <cstdint>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Format.h"
#include "core/Lists.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerController.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridConsts.h"
#include "ui/vgrid/cxVGridHitTest.h"

namespace {
// Implements the rows as a tree whose nodes own their options, styles and properties, and links
// them to the data. An editor row's properties own one TcxCellEdit, which reads and writes values
// through the data controller; a multi-editor row holds a collection of such properties, each with
// its cell. Setters report through NotifyPropertiesChanged or NotifyRowChanged to the grid's row
// list, whose update lock gathers them. Children join and leave through InsertChild and
// RemoveChildAt, which mark that list stale and leave the notification to their callers. A
// streamed row first keeps its loaded IDs apart, and RestoreLoadedParent later turns them into a
// place in the tree.
const char16_t* const kSeparatorKindNames[] = {u"skVertLine", u"skString"};
const char16_t* const kAlignmentVertNames[] = {u"vaTop", u"vaBottom", u"vaCenter"};
const TEnumInfo AlignmentVertInfo{u"TcxAlignmentVert", kAlignmentVertNames, 3};

bool CaptionStored(TObject* o) { return static_cast<TcxCaptionRowProperties*>(o)->IsCaptionStored(); }
// A row's value belongs to the running application, never to a form.
bool ValueStored(TObject*) { return false; }
Variant ValueOf(TObject* o) { return static_cast<TcxCustomEditorRowProperties*>(o)->GetValue(); }
void SetValueOf(TObject* o, const Variant& v) { static_cast<TcxCustomEditorRowProperties*>(o)->SetValue(v); }
// One entry serves both the single editor row and the items of a multi-editor row, because the
// accessors cast to their common base. Listing it for a class outside that base would make the
// static casts invalid.
constexpr TPropInfo ValueProp{
    .Name = u"Value", .Kind = tkVariant, .Stored = &ValueStored, .GetVar = &ValueOf, .SetVar = &SetValueOf};

// These defaults are the values TcxRowOptions::RestoreDefaults sets, so the two must be changed
// together.
constexpr TPropInfo RowOptionsProps[] = {
    QV_PROP_BOOL(TcxRowOptions, CanAutoHeight, true),
    QV_PROP_BOOL(TcxRowOptions, CanMovedToCustomizationForm, true),
    QV_PROP_BOOL(TcxRowOptions, CanResized, true),
    QV_PROP_BOOL(TcxRowOptions, Focusing, true),
    QV_PROP_BOOL(TcxRowOptions, Moving, true),
    QV_PROP_BOOL(TcxRowOptions, ShowExpandButton, true),
    QV_PROP_BOOL(TcxRowOptions, ShowInCustomizationForm, true),
    QV_PROP_BOOL(TcxRowOptions, TabStop, true),
};

constexpr TPropInfo CaptionProps[] = {
    QV_PROP_STR(TcxCaptionRowProperties, Caption).WithStored(&CaptionStored),
    QV_PROP_ENUM(TcxCaptionRowProperties, HeaderAlignmentHorz, &AlignmentInfo, taLeftJustify),
    QV_PROP_ENUM(TcxCaptionRowProperties, HeaderAlignmentVert, &AlignmentVertInfo, vaTop),
    QV_PROP_STR(TcxCaptionRowProperties, Hint),
    QV_PROP_INT(TcxCaptionRowProperties, ImageIndex, -1),
};
constexpr TPropInfo CustomEditorRowPropertiesProps[] = {
    QV_PROP_STR(TcxCustomEditorRowProperties, EditPropertiesClassName),
    QV_PROP_CLASS(TcxCustomEditorRowProperties, EditProperties, TcxCustomEditProperties),
    QV_PROP_CLASS(TcxCustomEditorRowProperties, RepositoryItem, TcxEditRepositoryItem),
};
constexpr TPropInfo EditorRowPropertiesProps[] = {
    QV_PROP_CLASS(TcxEditorRowProperties, DataBinding, TcxItemDataBinding),
    QV_PROP_CLASS(TcxEditorRowProperties, Options, TcxCustomEditContainerItemOptions),
    ValueProp,
    QV_PROP_EVENT(TcxEditorRowProperties, OnGetDisplayText),
    QV_PROP_EVENT(TcxEditorRowProperties, OnGetEditProperties),
    QV_PROP_EVENT(TcxEditorRowProperties, OnGetEditingProperties),
};
constexpr TPropInfo EditorRowItemPropertiesProps[] = {
    QV_PROP_CLASS(TcxEditorRowItemProperties, DataBinding, TcxItemDataBinding),
    QV_PROP_CLASS(TcxEditorRowItemProperties, Options, TcxCustomEditContainerItemOptions),
    ValueProp,
    QV_PROP_INT(TcxEditorRowItemProperties, Width, 50),
    QV_PROP_EVENT(TcxEditorRowItemProperties, EditPropertiesEvents),
    QV_PROP_EVENT(TcxEditorRowItemProperties, OnGetDisplayText),
    QV_PROP_EVENT(TcxEditorRowItemProperties, OnGetEditProperties),
    QV_PROP_EVENT(TcxEditorRowItemProperties, OnGetEditingProperties),
};
constexpr TPropInfo MultiEditorRowPropertiesProps[] = {
    QV_PROP_CLASS(TcxMultiEditorRowProperties, Editors, TcxEditorPropertiesCollection),
    QV_PROP_BOOL(TcxMultiEditorRowProperties, Fixed, false),
    QV_PROP_ENUM(TcxMultiEditorRowProperties, SeparatorAlignmentVert, &AlignmentVertInfo, vaTop),
    QV_PROP_ENUM(TcxMultiEditorRowProperties, SeparatorKind, &SeparatorKindInfo, skVertLine),
    QV_PROP_STR(TcxMultiEditorRowProperties, SeparatorString),
};
constexpr TPropInfo ItemOptionsProps[] = {
    QV_PROP_BOOL(TcxEditorRowPropertiesOptions, Editing, true),
    QV_PROP_BOOL(TcxEditorRowPropertiesOptions, Filtering, true),
    QV_PROP_BOOL(TcxEditorRowPropertiesOptions, IncSearch, true),
    QV_PROP_ENUM(TcxEditorRowPropertiesOptions, ShowEditButtons, &cxEditItemShowEditButtonsInfo, eisbDefault),
};
constexpr TPropInfo MultiItemOptionsProps[] = {
    QV_PROP_BOOL(TcxMultiEditorRowPropertiesOptions, Focusing, true),
    QV_PROP_BOOL(TcxMultiEditorRowPropertiesOptions, TabStop, true),
};

// The published list shared by the concrete row classes, which differ in the types of Properties
// and Styles. A Height of -1 stands for no height set; see GetEffectiveHeight.
#define QV_ROW_PROPS(Cls, PropsCls, StylesCls)                                                                 \
  QV_PROP_BOOL(Cls, Expanded, true), QV_PROP_INT(Cls, Height, -1), QV_PROP_CLASS(Cls, Options, TcxRowOptions), \
      QV_PROP_CLASS(Cls, Properties, PropsCls), QV_PROP_CLASS(Cls, Styles, StylesCls),                         \
      QV_PROP_BOOL(Cls, Visible, true)

constexpr TPropInfo CategoryRowProps[] = {QV_ROW_PROPS(TcxCategoryRow, TcxCaptionRowProperties, TcxCategoryRowStyles)};
constexpr TPropInfo EditorRowProps[] = {
    QV_ROW_PROPS(TcxEditorRow, TcxEditorRowProperties, TcxEditorRowStyles),
    QV_PROP_EVENT(TcxEditorRow, EditPropertiesEvents),
    QV_PROP_EVENT(TcxEditorRow, PropertiesEvents),
};
constexpr TPropInfo MultiEditorRowProps[] = {
    QV_ROW_PROPS(TcxMultiEditorRow, TcxMultiEditorRowProperties, TcxEditorRowStyles)};

// Null for a missing row and for a row outside a grid, so callers need one test before they touch
// data.
TcxCustomDataController* DataOf(TcxCustomRow* ARow) {
  return ARow && ARow->VerticalGrid() ? ARow->VerticalGrid()->DataController() : nullptr;
}

Integer TextHeightOf(TFont* AFont) { return AFont ? cxGraphics::GetFontTextHeight(AFont) : 0; }

// What the cell's editor needs in the font its content is shown with.
Integer ContentEditHeight(TcxCustomVerticalGrid* AGrid, TcxCustomEditorRowProperties* AProperties) {
  TcxCellEdit* cell = AProperties ? AProperties->EditContainer() : nullptr;
  // A zero lets the callers' maximum keep the base height: 0 + 2 can't exceed a default that
  // already holds the text height + 2.
  if (!cell) return 0;
  const TcxViewParams content = AGrid->Styles()->GetContentParams(AProperties, false, 0);
  return cell->CalculateDefaultEditHeight(content.Font ? content.Font : AGrid->Font());
}
}  // namespace

const TEnumInfo SeparatorKindInfo{u"TSeparatorKind", kSeparatorKindNames, 2};

QV_CLASS_IMPL(EcxVerticalGridError, EzqException)
QV_CLASS_IMPL_PUBLISHED(TcxRowOptions, TPersistent, RowOptionsProps)
QV_CLASS_IMPL(TcxCustomRowProperties, TcxInterfacedCollectionItem)
QV_CLASS_IMPL_PUBLISHED(TcxCaptionRowProperties, TcxCustomRowProperties, CaptionProps)
QV_CLASS_IMPL_PUBLISHED(TcxCustomEditorRowProperties, TcxCaptionRowProperties, CustomEditorRowPropertiesProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditorRowProperties, TcxCustomEditorRowProperties, EditorRowPropertiesProps)
QV_CLASS_IMPL(TcxCollectionItemEditorRowProperties, TcxCustomEditorRowProperties)
QV_CLASS_IMPL_PUBLISHED(TcxEditorRowItemProperties, TcxCollectionItemEditorRowProperties, EditorRowItemPropertiesProps)
QV_CLASS_IMPL(TcxEditorPropertiesCollection, TCollection)
QV_CLASS_IMPL_PUBLISHED(TcxMultiEditorRowProperties, TcxCustomRowProperties, MultiEditorRowPropertiesProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditorRowPropertiesOptions, TcxCustomEditContainerItemOptions, ItemOptionsProps)
QV_CLASS_IMPL_PUBLISHED(TcxMultiEditorRowPropertiesOptions, TcxEditorRowPropertiesOptions, MultiItemOptionsProps)
QV_CLASS_IMPL(TcxCellEdit, TcxCustomInplaceEditContainer)
QV_CLASS_IMPL(TcxCustomRow, TComponent)
QV_CLASS_IMPL_PUBLISHED(TcxCategoryRow, TcxCustomRow, CategoryRowProps)
QV_CLASS_IMPL(TcxCustomEditorRow, TcxCustomRow)
QV_CLASS_IMPL_PUBLISHED(TcxEditorRow, TcxCustomEditorRow, EditorRowProps)
QV_CLASS_IMPL(TcxCustomMultiEditorRow, TcxCustomRow)
QV_CLASS_IMPL_PUBLISHED(TcxMultiEditorRow, TcxCustomMultiEditorRow, MultiEditorRowProps)

// ---- TcxRowList ------------------------------------------------------------------------------

TcxCustomRow* TcxRowList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
  return FItems[size_t(Index)];
}

Integer TcxRowList::IndexOf(TcxCustomRow* ARow) const {
  auto it = std::find(FItems.begin(), FItems.end(), ARow);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

// The index is clamped to 0..Count: with three rows, 10 becomes 3 and appends, and -1 becomes 0
// and inserts in front.
void TcxRowList::Insert(Integer Index, TcxCustomRow* ARow) {
  FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), ARow);
  Renumber();
}

// Index isn't checked here; RemoveChildAt checks it before the call.
void TcxRowList::Delete(Integer Index) {
  FItems.erase(FItems.begin() + Index);
  Renumber();
}

// ANewIndex is the row's final position, since it applies after the removal. Moving 0 to 2 in A B
// C D leaves B C D, and the insert at 2 gives B C A D. Both indices must be valid, which SetIndex
// ensures.
void TcxRowList::Move(Integer ACurIndex, Integer ANewIndex) {
  TcxCustomRow* row = FItems[size_t(ACurIndex)];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, row);
  Renumber();
}

void TcxRowList::Renumber() {
  // When the owner row is being destroyed its children go too, and renumbering the rest after each
  // removal would cost about n * n / 2 steps for n children. In all other cases FIndex must match
  // the position, because tree walks and IsLast rely on it.
  if (FOwner->IsDestroyingRow()) return;
  for (Integer i = 0; i < Count(); ++i) FItems[size_t(i)]->FIndex = i;
}

// ---- TcxRowOptions ---------------------------------------------------------------------------

TPersistent* TcxRowOptions::GetOwner() { return FRow; }

void TcxRowOptions::SetChangingFlag(bool& AField, bool Value) {
  if (AField == Value) return;
  AField = Value;
  Changed();
}

void TcxRowOptions::Changed() {
  if (FRow) FRow->NotifyRowChanged(false);
}

void TcxRowOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxRowOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are copied directly, not through setters, so one notification covers all eight
  // flags.
  FCanAutoHeight = src->FCanAutoHeight;
  FCanMovedToCustomizationForm = src->FCanMovedToCustomizationForm;
  FCanResized = src->FCanResized;
  FFocusing = src->FFocusing;
  FMoving = src->FMoving;
  FShowExpandButton = src->FShowExpandButton;
  FShowInCustomizationForm = src->FShowInCustomizationForm;
  FTabStop = src->FTabStop;
  Changed();
}

void TcxRowOptions::RestoreDefaults() {
  FCanAutoHeight = FCanMovedToCustomizationForm = FCanResized = FFocusing = FMoving = FShowExpandButton =
      FShowInCustomizationForm = FTabStop = true;
  Changed();
}

// ---- row properties --------------------------------------------------------------------------

TPersistent* TcxCustomRowProperties::GetOwner() {
  // Properties inside a collection belong to that collection; those of a single-editor or category
  // row belong to the row itself. GetNamePath and NotifyPropertiesChanged make the same
  // distinction.
  if (Collection()) return TcxInterfacedCollectionItem::GetOwner();
  return FRow;
}

String TcxCustomRowProperties::GetNamePath() {
  if (Collection()) return TcxInterfacedCollectionItem::GetNamePath();
  return FRow ? FRow->GetNamePath() + u".Properties" : ClassName();
}

// A collection item reports to its collection, whose Update renumbers the cells and passes the
// change to the row. Properties held directly by a row report to the row, and a hidden row stays
// silent because nothing of it is laid out.
void TcxCustomRowProperties::NotifyPropertiesChanged() {
  if (Collection()) {
    Changed(false);
    return;
  }
  if (FRow && FRow->Visible()) FRow->NotifyRowChanged(false);
}

// An unassigned caption is worked out anew at each call, so it follows the default as that
// changes.
String TcxCaptionRowProperties::Caption() { return FIsCaptionAssigned ? FCaption : GetDefaultCaption(); }

// An assigned caption that equals the default isn't stored.
bool TcxCaptionRowProperties::IsCaptionStored() { return FIsCaptionAssigned && FCaption != GetDefaultCaption(); }

void TcxCaptionRowProperties::SetCaption(const String& Value) {
  // Equality alone isn't enough to return: assigning an empty text, or the text the default
  // already shows, must still set FIsCaptionAssigned so that the caption stops following the
  // default.
  if (FIsCaptionAssigned && FCaption == Value) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  NotifyPropertiesChanged();
}

void TcxCaptionRowProperties::RestoreDefaultCaption() {
  FIsCaptionAssigned = false;
  if (FRow) FRow->NotifyRowChanged(false);
}

void TcxCaptionRowProperties::SetHeaderAlignmentHorz(TAlignment Value) {
  if (FHeaderAlignmentHorz == Value) return;
  FHeaderAlignmentHorz = Value;
  NotifyPropertiesChanged();
}

void TcxCaptionRowProperties::SetHeaderAlignmentVert(TcxAlignmentVert Value) {
  if (FHeaderAlignmentVert == Value) return;
  FHeaderAlignmentVert = Value;
  NotifyPropertiesChanged();
}

void TcxCaptionRowProperties::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  NotifyPropertiesChanged();
}

Integer TcxCaptionRowProperties::GetHeaderAlignmentFlags() const {
  return cxVGrid::GetAlignmentFlags(FHeaderAlignmentHorz, FHeaderAlignmentVert);
}

void TcxCaptionRowProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCaptionRowProperties*>(Source);
  if (!src) {
    TcxCustomRowProperties::Assign(Source);
    return;
  }
  TcxVerticalGridRows* rows = FRow && FRow->VerticalGrid() ? FRow->VerticalGrid()->Rows() : nullptr;
  // The fields below are set without their setters, so the EndUpdate on leaving is what rebuilds
  // the rows and tells the grid. If an outer lock is held, that waits for the outer lock's end.
  if (rows) rows->BeginUpdate();
  auto unlock = ScopeExit([rows] {
    if (rows) rows->EndUpdate();
  });
  FCaption = src->FCaption;
  FIsCaptionAssigned = src->FIsCaptionAssigned;
  FImageIndex = src->FImageIndex;
  FHeaderAlignmentHorz = src->FHeaderAlignmentHorz;
  FHeaderAlignmentVert = src->FHeaderAlignmentVert;
  FHint = src->FHint;
}

TcxCustomEditorRowProperties::TcxCustomEditorRowProperties(TcxCustomRow* ARow) : TcxCaptionRowProperties(ARow) {
  // The cell is constructed with the row as its owner, so it can be made here only when the row is
  // known. An item created by its collection has no row yet and gets its cell in SetCollection.
  if (ARow) CreateEditContainer();
}

// The row is the cell's component owner, but the cell is freed here. The row's destructor resets
// its properties in its own body, while the component base that keeps the list of owned components
// is still intact.
TcxCustomEditorRowProperties::~TcxCustomEditorRowProperties() { delete FEditContainer; }

void TcxCustomEditorRowProperties::CreateEditContainer() {
  if (!FEditContainer) FEditContainer = new TcxCellEdit(FRow, this);
}

String TcxCustomEditorRowProperties::GetDefaultCaption() {
  return FEditContainer ? FEditContainer->GetDefaultCaption() : String();
}

void TcxCustomEditorRowProperties::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxCustomEditorRowProperties*>(Source)) {
    // The container copies no options of its own: a copied row must still
    // refuse editing, focus or filtering as its source does.
    if (FEditContainer && src->FEditContainer) {
      FEditContainer->Assign(src->FEditContainer);
      FEditContainer->Options()->Assign(src->FEditContainer->Options());
    }
    FOnGetDisplayText = src->FOnGetDisplayText;
    if (FEditContainer && src->FEditContainer) {
      // The handlers go through the setters because the adapter captures a cell: each must be
      // built anew for this container, not shared with the source's.
      SetOnGetEditProperties(src->OnGetEditProperties());
      SetOnGetEditingProperties(src->OnGetEditingProperties());
    }
  }
  // Comes last, so that the update lock it closes announces the cell's new settings together with
  // the caption.
  TcxCaptionRowProperties::Assign(Source);
}

TClass TcxCustomEditorRowProperties::GetEditContainerClass() { return TcxCellEdit::StaticClass(); }

void TcxCustomEditorRowProperties::FireGetDisplayText(Integer ARecord, String& AText) {
  if (FOnGetDisplayText) FOnGetDisplayText(this, ARecord, AText);
}

// Index is a row position, which the cell turns into a record. The text comes from the edit
// properties if there are any, else from the plain value, and the OnGetDisplayText handler then
// has the last word and may replace it.
String TcxCustomEditorRowProperties::GetDisplayText(Integer Index) {
  if (!FEditContainer || !FEditContainer->EditingControl()) return String();
  TcxCustomEditProperties* properties = FEditContainer->GetEditPropertiesFor(Index);
  String text = properties ? properties->GetDisplayText(FEditContainer->GetDisplayValue(properties, Index))
                           : VarToStr(FEditContainer->GetValue(Index));
  FireGetDisplayText(Index, text);
  return text;
}

Variant TcxCustomEditorRowProperties::GetValueByIndex(Integer Index) {
  return FEditContainer && FEditContainer->EditingControl() ? FEditContainer->GetValue(Index) : Variant::Null();
}

IcxEditorPropertiesContainer* TcxCustomEditorRowProperties::GetPropertiesContainer() { return FEditContainer; }

// The editor settings live in the cell, not here. This accessor and those that follow forward to
// it; without a cell a read gives an empty, null or -1 result and a write is dropped.
String TcxCustomEditorRowProperties::EditPropertiesClassName() const {
  return FEditContainer ? FEditContainer->PropertiesClassName() : String();
}

void TcxCustomEditorRowProperties::SetEditPropertiesClassName(const String& Value) {
  if (FEditContainer) FEditContainer->SetPropertiesClassName(Value);
}

TcxCustomEditProperties* TcxCustomEditorRowProperties::GetEditProperties() const {
  return FEditContainer ? FEditContainer->Properties() : nullptr;
}

void TcxCustomEditorRowProperties::SetEditProperties(TcxCustomEditProperties* Value) {
  if (FEditContainer) FEditContainer->SetProperties(Value);
}

TcxCustomEditPropertiesClass TcxCustomEditorRowProperties::EditPropertiesClass() const {
  return FEditContainer ? FEditContainer->PropertiesClass() : nullptr;
}

void TcxCustomEditorRowProperties::SetEditPropertiesClass(TcxCustomEditPropertiesClass Value) {
  if (FEditContainer) FEditContainer->SetPropertiesClass(Value);
}

TcxEditRepositoryItem* TcxCustomEditorRowProperties::RepositoryItem() const {
  return FEditContainer ? FEditContainer->RepositoryItem() : nullptr;
}

void TcxCustomEditorRowProperties::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FEditContainer) FEditContainer->SetRepositoryItem(Value);
}

Integer TcxCustomEditorRowProperties::ItemIndex() const { return FEditContainer ? FEditContainer->ItemIndex() : -1; }

TcxItemDataBinding* TcxCustomEditorRowProperties::DataBinding() const {
  return FEditContainer ? static_cast<TcxItemDataBinding*>(FEditContainer->DataBinding()) : nullptr;
}

void TcxCustomEditorRowProperties::SetDataBinding(TcxItemDataBinding* Value) {
  if (FEditContainer) FEditContainer->SetDataBinding(Value);
}

const TcxVerticalGridGetEditPropertiesEvent& TcxCustomEditorRowProperties::OnGetEditProperties() const {
  // The function returns a reference, so the answer for a missing cell must outlive the call.
  static const TcxVerticalGridGetEditPropertiesEvent none;
  return FEditContainer ? FEditContainer->RowOnGetEditProperties : none;
}

const TcxVerticalGridGetEditPropertiesEvent& TcxCustomEditorRowProperties::OnGetEditingProperties() const {
  static const TcxVerticalGridGetEditPropertiesEvent none;
  return FEditContainer ? FEditContainer->RowOnGetEditingProperties : none;
}

namespace {
// The container asks with its record as data; the row's handler is told the row properties.
TcxGetEditPropertiesEvent AdaptEvent(TcxCellEdit* ACell, bool AEditing) {
  // The lambda looks up the handler in the cell at each call, and the setters below store the
  // adapter in that same cell, so the captured pointer and the adapter go together. The record
  // number travels inside the pointer-sized AData and isn't an address: a value of 3 arrives as
  // record 3.
  return TcxGetEditPropertiesEvent([ACell, AEditing](TObject*, void* AData, TcxCustomEditProperties*& AProperties) {
    const auto& event = AEditing ? ACell->RowOnGetEditingProperties : ACell->RowOnGetEditProperties;
    if (event) event(ACell->EditRowProperties(), Integer(reinterpret_cast<std::intptr_t>(AData)), AProperties);
  });
}
}  // namespace

void TcxCustomEditorRowProperties::SetOnGetEditProperties(const TcxVerticalGridGetEditPropertiesEvent& Value) {
  if (!FEditContainer) return;
  FEditContainer->RowOnGetEditProperties = Value;
  // An empty handler also clears the container's event. An adapter left in place would make the
  // container believe that a handler exists.
  FEditContainer->SetOnGetEditProperties(Value ? AdaptEvent(FEditContainer, false) : TcxGetEditPropertiesEvent());
}

void TcxCustomEditorRowProperties::SetOnGetEditingProperties(const TcxVerticalGridGetEditPropertiesEvent& Value) {
  if (!FEditContainer) return;
  FEditContainer->RowOnGetEditingProperties = Value;
  FEditContainer->SetOnGetEditingProperties(Value ? AdaptEvent(FEditContainer, true) : TcxGetEditPropertiesEvent());
}

Variant TcxCustomEditorRowProperties::GetValue() {
  TcxCustomDataController* data = DataOf(FRow);
  // With no records there is nothing to read, so the answer is Null, as it is for a row outside a
  // grid.
  if (!data || !FEditContainer || data->RowCount() == 0) return Variant::Null();
  return FEditContainer->GetFocusedRecordValue();
}

void TcxCustomEditorRowProperties::SetValue(const Variant& Value) {
  TcxCustomDataController* data = DataOf(FRow);
  // Without a focused record the value is dropped silently, so a value set before the grid has
  // records isn't kept for later.
  if (!data || !FEditContainer || data->RowCount() == 0 || data->FocusedRowIndex() < 0) return;
  // While the data controller is in its edit state the value goes into the pending edit as an
  // evsValue; otherwise it is written to the focused record through the cell.
  if (data->EditState().Contains(dceEdit))
    data->SetEditValue(FEditContainer->ItemIndex(), Value, evsValue);
  else
    FEditContainer->SetFocusedRecordValue(Value);
}

TcxCustomEditContainerItemOptions* TcxEditorRowProperties::Options() const {
  return FEditContainer ? FEditContainer->Options() : nullptr;
}

void TcxEditorRowProperties::SetOptions(TcxCustomEditContainerItemOptions* Value) {
  // The options are copied into the cell's own object; the caller keeps Value.
  if (FEditContainer) FEditContainer->Options()->Assign(Value);
}

void TcxEditorRowProperties::Assign(TPersistent* Source) {
  TcxCustomEditorRowProperties::Assign(Source);
  // The value comes after the base Assign, which has set up the cell it is written through.
  if (auto* src = dynamic_cast<TcxCustomEditorRowProperties*>(Source)) SetValue(src->GetValue());
}

TcxCollectionItemEditorRowProperties::~TcxCollectionItemEditorRowProperties() {
  // Out of the row's editors before its cell goes: the relayout the cell's
  // removal brings must not reach this half-destroyed editor.
  SetCollection(nullptr);
}

// Finishes an item that its collection created without a row: it takes the row from the
// collection, then makes the cell and ties it to the grid. With null, as the destructor passes it,
// or with a cell already present, nothing happens beyond the base call, so the setup runs once.
void TcxCollectionItemEditorRowProperties::SetCollection(TCollection* Value) {
  TcxCustomEditorRowProperties::SetCollection(Value);
  auto* editors = dynamic_cast<TcxEditorPropertiesCollection*>(Value);
  if (!editors || FEditContainer) return;
  // An item made by its collection learns its row only now.
  FRow = editors->Row();
  FCollection = Value;
  TcxCustomRowProperties* rowProperties = FRow ? FRow->PropertiesObject() : nullptr;
  // While the row's properties are locked EditorsChanged returns at once, so no relayout meets an
  // item whose cell is half made. The former state is put back instead of a plain false, because a
  // caller may hold the lock already.
  const bool wasLocked = rowProperties && rowProperties->Locked();
  if (rowProperties) rowProperties->SetLocked(true);
  auto unlock = ScopeExit([rowProperties, wasLocked] {
    if (rowProperties) rowProperties->SetLocked(wasLocked);
  });
  CreateEditContainer();
  // The same number as the published default of Width; the two must stay equal. Set directly, so
  // it sends no notification.
  FWidth = 50;
  if (FRow && FRow->VerticalGrid()) FEditContainer->SetEditingControl(FRow->VerticalGrid());
}

void TcxCollectionItemEditorRowProperties::SetWidth(Integer Value) {
  // Clamped before the comparison: a request for 5 becomes 20, and on an item already 20 wide it
  // changes nothing.
  Value = std::max(Value, 20);
  if (FWidth == Value) return;
  FWidth = Value;
  NotifyPropertiesChanged();
}

void TcxCollectionItemEditorRowProperties::Assign(TPersistent* Source) {
  TcxCustomEditorRowProperties::Assign(Source);
  if (auto* src = dynamic_cast<TcxCollectionItemEditorRowProperties*>(Source)) SetWidth(src->Width());
}

TcxCustomEditContainerItemOptions* TcxEditorRowItemProperties::Options() const {
  return FEditContainer ? FEditContainer->Options() : nullptr;
}

void TcxEditorRowItemProperties::SetOptions(TcxCustomEditContainerItemOptions* Value) {
  if (FEditContainer) FEditContainer->Options()->Assign(Value);
}

void TcxEditorRowItemProperties::Assign(TPersistent* Source) {
  TcxCollectionItemEditorRowProperties::Assign(Source);
  if (auto* src = dynamic_cast<TcxEditorRowItemProperties*>(Source)) {
    SetOptions(src->Options());
    // A source without a cell has no binding; this item then keeps its own.
    if (src->DataBinding()) SetDataBinding(src->DataBinding());
    // The value comes last, when the options and the binding it is written through are in place.
    SetValue(src->GetValue());
  }
}

// ---- the multi-editor row's editors -----------------------------------------------------------

TcxEditorPropertiesCollection::TcxEditorPropertiesCollection(TcxCustomMultiEditorRow* ARow)
    : TCollection(TcxEditorRowItemProperties::StaticClass()), FRow(ARow) {}

TPersistent* TcxEditorPropertiesCollection::GetOwner() { return FRow ? FRow->PropertiesObject() : nullptr; }

String TcxEditorPropertiesCollection::GetNamePath() {
  if (!FRow) return ClassName();
  // An unnamed row falls back on the component's own path; the call is qualified to go past any
  // override in the row classes.
  const String rowPath = FRow->Name().empty() ? FRow->TComponent::GetNamePath() : FRow->Name();
  const String prop = PropName();
  return prop.empty() ? rowPath : rowPath + u"." + prop;
}

void TcxEditorPropertiesCollection::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // While the row itself is being destroyed its editors are left alone, since the grid handling
  // here is meant for a row that lives on.
  if (Action != cnDeleting || !FRow || FRow->ComponentState().Contains(csDestroying)) return;
  auto* item = static_cast<TcxEditorRowItemProperties*>(Item);
  TcxCustomVerticalGrid* grid = FRow->VerticalGrid();
  // The item still has its cell at this point, so the focus can be taken off it before the cell is
  // freed.
  if (grid && item->EditContainer() && grid->TcxEditingControl::Controller()->FocusedItem() == item->EditContainer())
    grid->TcxEditingControl::Controller()->SetFocusedItem(nullptr);
}

// Runs after a change to the collection and sets each cell index to the item's position. After the
// first of A, B, C is deleted, B gets 0 and C gets 1. Items without a cell yet are passed over.
// The row is told last, so that its new layout reads the corrected indices.
void TcxEditorPropertiesCollection::Update(TCollectionItem*) {
  for (Integer i = 0; i < Count(); ++i)
    if (TcxCellEdit* cell = GetItem(i)->EditContainer()) cell->SetCellIndex(i);
  if (FRow) FRow->EditorsChanged();
}

TcxMultiEditorRowProperties::TcxMultiEditorRowProperties(TcxCustomRow* ARow) : TcxCustomRowProperties(ARow) {
  // For a row that isn't a multi-editor row the cast gives null, and the collection then works
  // without a row.
  FEditors = std::make_unique<TcxEditorPropertiesCollection>(dynamic_cast<TcxCustomMultiEditorRow*>(ARow));
}

TcxMultiEditorRowProperties::~TcxMultiEditorRowProperties() {
  // Freeing the items changes the collection once per item. The lock keeps EditorsChanged from
  // starting a relayout each time, so it must be set before the editors go.
  FLocked = true;
  FEditors.reset();
}

TClass TcxMultiEditorRowProperties::GetEditorsClass() { return TcxEditorPropertiesCollection::StaticClass(); }

void TcxMultiEditorRowProperties::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  NotifyPropertiesChanged();
}

void TcxMultiEditorRowProperties::SetSeparatorAlignmentVert(TcxAlignmentVert Value) {
  if (FSeparatorAlignmentVert == Value) return;
  FSeparatorAlignmentVert = Value;
  NotifyPropertiesChanged();
}

void TcxMultiEditorRowProperties::SetSeparatorKind(TSeparatorKind Value) {
  if (FSeparatorKind == Value) return;
  FSeparatorKind = Value;
  NotifyPropertiesChanged();
}

void TcxMultiEditorRowProperties::SetSeparatorString(const String& Value) {
  if (FSeparatorString == Value) return;
  FSeparatorString = Value;
  NotifyPropertiesChanged();
}

void TcxMultiEditorRowProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxMultiEditorRowProperties*>(Source);
  if (!src) {
    TcxCustomRowProperties::Assign(Source);
    return;
  }
  FSeparatorAlignmentVert = src->FSeparatorAlignmentVert;
  FSeparatorKind = src->FSeparatorKind;
  FSeparatorString = src->FSeparatorString;
  FFixed = src->FFixed;
  // The four fields above are set without notification. The editors come last, so the collection's
  // Update announces everything together.
  FEditors->Assign(src->FEditors.get());
}

// ---- TcxCellEdit ------------------------------------------------------------------------------

TcxCustomInplaceEditContainer::TClassRefs TcxCellEdit::CellEditClasses() {
  TClassRefs refs;
  refs.OptionsClass = [](TcxCustomInplaceEditContainer* AOwner) -> TcxCustomEditContainerItemOptions* {
    // A cell's owner is its row. In a multi-editor row each cell publishes its own Focusing and
    // TabStop; in a single editor row these stay with the row's options.
    if (dynamic_cast<TcxCustomMultiEditorRow*>(AOwner->Owner())) return new TcxMultiEditorRowPropertiesOptions(AOwner);
    return new TcxEditorRowPropertiesOptions(AOwner);
  };
  return refs;
}

TcxCellEdit::TcxCellEdit(TcxCustomRow* ARow, TcxCustomEditorRowProperties* AEditRowProperties)
    : TcxCustomInplaceEditContainer(ARow, CellEditClasses()), FEditRowProperties(AEditRowProperties), FRow(ARow) {}

TcxCellEdit::~TcxCellEdit() {
  TcxEditingControl* grid = EditingControl();
  // A living grid may still show or focus this cell: marking its view info dirty forces a new
  // layout, and clearing the focused item removes a pointer that would dangle. A grid being
  // destroyed is left alone.
  if (grid && !grid->IsDestroying()) {
    if (grid->ViewInfo()) grid->ViewInfo()->SetState(cvis_IsDirty, true);
    if (grid->Controller()->FocusedItem() == this) grid->Controller()->SetFocusedItem(nullptr);
  }
}

// Both the row and the cell must allow it; a cell without a row answers for itself. IsTabStop
// works the same way.
bool TcxCellEdit::IsFocusable() { return (!FRow || FRow->Options()->Focusing()) && Options()->Focusing(); }

bool TcxCellEdit::IsTabStop() { return (!FRow || FRow->Options()->TabStop()) && Options()->TabStop(); }

// Editing needs the grid's option, the cell's option and the data controller's permission
// together, on a cell that can take the focus.
bool TcxCellEdit::IsEditable() {
  TcxEditingControl* grid = EditingControl();
  if (!grid || !IsFocusable()) return false;
  return grid->GetOptionsInterface()->GetOptionsData()->Editing() && Options()->Editing() &&
         GetDataController()->EditOperations().Contains(dceoShowEdit);
}

bool TcxCellEdit::CanInitEditing() {
  // A row dragged over the value cells must not open their editors.
  TcxEditingControl* grid = EditingControl();
  if (grid && grid->DragMode() == dmAutomatic && grid->Dragging()) {
    TcxCustomHitTestController* hit = grid->Controller() ? grid->Controller()->HitTestController() : nullptr;
    if (auto* vgHit = dynamic_cast<TcxvgHitTest*>(hit); vgHit && vgHit->HitAtValue()) return false;
  }
  return TcxCustomInplaceEditContainer::CanInitEditing();
}

void TcxCellEdit::FireGetDisplayText(Integer ARecordIndex, String& AText) {
  if (FEditRowProperties) FEditRowProperties->FireGetDisplayText(ARecordIndex, AText);
}

bool TcxCellEdit::HasDisplayTextEvent() {
  return FEditRowProperties && static_cast<bool>(FEditRowProperties->OnGetDisplayText());
}

Integer TcxCellEdit::GetValueCount() {
  TcxCustomDataController* data = GetDataController();
  return data ? data->RowCount() : 0;
}

TcxCustomRowViewInfo* TcxCellEdit::ViewInfo() const { return FRow->ViewInfo(); }

// Turns a row position into a record index. It gives -1 without a controller, without records or
// for a negative position, and the callers test for that. A focused index of -1 therefore reads as
// Null in GetFocusedRecordValue and writes nothing in SetFocusedRecordValue.
Integer TcxCellEdit::RecordOfRow(Integer ARowIndex) {
  TcxCustomDataController* data = GetDataController();
  if (!data || data->RowCount() == 0 || ARowIndex < 0) return -1;
  return data->GetFilteredRecordIndex(ARowIndex);
}

Variant TcxCellEdit::GetValue(Integer ARecordIndex) {
  // Despite its name ARecordIndex is a row position, like the argument of SetValue and
  // GetDisplayValue; passing an index that is already translated would translate it twice.
  const Integer record = RecordOfRow(ARecordIndex);
  if (record < 0) return Variant::Null();
  return GetDataController()->GetValue(record, ItemIndex());
}

void TcxCellEdit::SetValue(Integer ARecordIndex, const Variant& Value) {
  const Integer record = RecordOfRow(ARecordIndex);
  if (record >= 0) GetDataController()->SetValue(record, ItemIndex(), Value);
}

Variant TcxCellEdit::GetFocusedRecordValue() {
  TcxCustomDataController* data = GetDataController();
  if (!data) return Variant::Null();
  return GetValue(data->FocusedRowIndex());
}

void TcxCellEdit::SetFocusedRecordValue(const Variant& Value) {
  TcxCustomDataController* data = GetDataController();
  if (data) SetValue(data->FocusedRowIndex(), Value);
}

Variant TcxCellEdit::GetDisplayValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex) {
  const Integer record = RecordOfRow(ARecordIndex);
  // A missing record shows as empty text here, not as the Null that GetValue gives.
  if (record < 0) return Variant(String());
  // An editor that doesn't work on the plain value gets the controller's display text; one that
  // does gets the value itself.
  if (AProperties && AProperties->GetEditValueSource(false) != evsValue)
    return Variant(GetDataController()->GetDisplayText(record, ItemIndex()));
  return GetDataController()->GetValue(record, ItemIndex());
}

Variant TcxCellEdit::GetEditValue() {
  // A cell without the focus has no edit value, and the empty Variant tells this apart from the
  // Null of a grid without records.
  if (!GetFocused()) return Variant();
  TcxCustomDataController* data = GetDataController();
  if (data->RowCount() == 0) return Variant::Null();
  return data->GetEditValue(ItemIndex(), EditValueSource());
}

void TcxCellEdit::CalculateValueInfo(TcxEditCellViewInfo* AValueInfo) {
  // The flag marks the whole calculation and is cleared by the guard, so an exception can't leave
  // it set.
  FCalculating = true;
  auto done = ScopeExit([this] { FCalculating = false; });
  // Must come before the calculation, which reads CellValue from the prepared info.
  InitEditViewInfo(AValueInfo);
  CalculateEditViewInfo(AValueInfo->CellValue, AValueInfo, TPoint{0, 0});
}

// ---- TcxCustomRow -----------------------------------------------------------------------------

TcxCustomRow::TcxCustomRow(TComponent* AOwner) : TComponent(AOwner) {
  // Only the options are made here. Styles and properties stay null until the derived constructor
  // makes them, because a virtual call from this constructor wouldn't reach the derived class;
  // code in this class must therefore allow for their absence.
  FOptions = std::make_unique<TcxRowOptions>(this);
}

TcxCustomRow::~TcxCustomRow() {
  // Marks the row as being destroyed first, so that whatever the following steps call back into
  // can tell.
  Destroying();
  // A row in a grid hands its removal to the grid; one without a grid leaves its parent and frees
  // its children itself.
  if (FVerticalGrid)
    FVerticalGrid->RowDestroying(this);
  else
    DetachAndFreeChildren();
  FStyles.reset();
  FProperties.reset();
  // The options go last: the cells freed with the properties read the row's Options in IsFocusable
  // and IsTabStop, so these must still exist then.
  FOptions.reset();
}

void TcxCustomRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomRow*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  // Only height, flags, properties and styles are copied. Name, ID, options, children and the
  // place in the tree stay as they are, which is why CopyRowTree creates the children and sets the
  // ID itself.
  FHeight = src->FHeight;
  FVisible = src->FVisible;
  FExpanded = src->FExpanded;
  if (FProperties && src->FProperties) FProperties->Assign(src->FProperties.get());
  if (FStyles && src->FStyles) FStyles->Assign(src->FStyles.get());
}

void TcxCustomRow::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The place in the tree is streamed as numbers. Loaded values go into fields of their own and
  // don't touch the live FID or FIndex, because a parent may not have been read yet;
  // RestoreLoadedParent resolves them afterwards.
  Filer->DefineProperty(u"ID", TReaderProc([this](TReader* R) { FLoadedID = R->ReadInteger(); }),
                        TWriterProc([this](TWriter* W) { W->WriteInteger(FID); }), true);
  // A row at root level writes -1, since Parent() hides the root. Reading takes -1 as the root
  // again.
  Filer->DefineProperty(u"ParentID", TReaderProc([this](TReader* R) { FLoadedParentID = R->ReadInteger(); }),
                        TWriterProc([this](TWriter* W) { W->WriteInteger(Parent() ? Parent()->FID : -1); }), true);
  Filer->DefineProperty(u"Index", TReaderProc([this](TReader* R) { FLoadedIndex = R->ReadInteger(); }),
                        TWriterProc([this](TWriter* W) { W->WriteInteger(FIndex); }), true);
  // Written as 1 and read into FVersion, where GetParentComponent uses a value above zero to know
  // that the stream carries ParentID.
  Filer->DefineProperty(u"Version", TReaderProc([this](TReader* R) { FVersion = R->ReadInteger(); }),
                        TWriterProc([](TWriter* W) { W->WriteInteger(1); }), true);
}

TComponent* TcxCustomRow::GetParentComponent() {
  // While such a stream is being read the grid stands in as parent, because the real one is
  // restored later from ParentID.
  if (!Parent() || (ComponentState().Contains(csReading) && FVersion > 0)) return FVerticalGrid;
  return Parent();
}

void TcxCustomRow::SetParentComponent(TComponent* Value) {
  // The row must leave its old parent's list first, or two lists would hold it. The grid is set
  // before the append, and a Value that is neither grid nor row leaves the row without a parent.
  if (FParent) FParent->RemoveChild(this);
  if (auto* grid = dynamic_cast<TcxCustomVerticalGrid*>(Value)) {
    SetVerticalGrid(grid);
    grid->RootRow()->AppendChild(this);
  } else if (auto* row = dynamic_cast<TcxCustomRow*>(Value)) {
    SetVerticalGrid(row->VerticalGrid());
    row->AppendChild(this);
  }
}

void TcxCustomRow::SetName(const String& NewName) {
  TComponent::SetName(NewName);
  // A name can serve as part of what the row shows, so a change is announced, but not while the
  // row is still loading.
  if (!ComponentState().Contains(csLoading)) NotifyRowChanged(false);
}

bool TcxCustomRow::IsFocusable() { return FOptions->Focusing(); }
bool TcxCustomRow::IsTabStop() { return FOptions->TabStop(); }

void TcxCustomRow::UpdateViewInfo() {
  if (!Visible() || IsDestroyingRow()) return;
  if (TcxCustomRowViewInfo* info = ViewInfo()) info->Update();
}

void TcxCustomRow::NotifyRowChanged(bool AStructureChanged) {
  // The root isn't a row the user sees, so its changes aren't announced. The list is tested as
  // well as the grid, since either may be absent.
  if (FVerticalGrid && FVerticalGrid->Rows() && this != FVerticalGrid->RootRow())
    FVerticalGrid->Rows()->Changed(AStructureChanged);
}

// This base class has nothing of its own to draw with; a concrete row class must override both
// this and CreateViewInfo.
TcxCustomRowHeaderInfo* TcxCustomRow::CreateHeaderInfo() { AbstractError(); }

TcxCustomRowViewInfo* TcxCustomRow::CreateViewInfo(TcxvgCustomViewInfo*) { AbstractError(); }

TClass TcxCustomRow::GetPropertiesClass() { return TcxCaptionRowProperties::StaticClass(); }
TClass TcxCustomRow::GetOptionsClass() { return TcxRowOptions::StaticClass(); }
TClass TcxCustomRow::GetStylesClass() { return TcxvgCustomRowStyles::StaticClass(); }

TcxCustomRowViewInfo* TcxCustomRow::ViewInfo() {
  auto* viewInfo = FVerticalGrid ? dynamic_cast<TcxvgCustomViewInfo*>(FVerticalGrid->ViewInfo()) : nullptr;
  return viewInfo ? viewInfo->RowViewInfoOf(this) : nullptr;
}

Integer TcxCustomRow::GetDefaultHeight() {
  if (!FVerticalGrid) return 0;
  const TcxViewParams header = FVerticalGrid->Styles()->GetHeaderParams(this);
  // The text gets two pixels of room: with a RowHeight of 18 a text height of 13 needs 15 and the
  // row stays at 18, while a text height of 20 makes it 22.
  return std::max(FVerticalGrid->OptionsView()->RowHeight(), TextHeightOf(header.Font) + 2);
}

// The default is a lower limit. With a default of 18, both an unset height of -1 and a set height
// of 10 give 18, while 30 stays 30.
Integer TcxCustomRow::GetEffectiveHeight() { return std::max(FHeight, GetDefaultHeight()); }

void TcxCustomRow::SetVerticalGrid(TcxCustomVerticalGrid* Value) {
  if (FVerticalGrid == Value) return;
  FVerticalGrid = Value;
  // A new ID is drawn only when the grid really changes, so a row moved within its grid keeps its
  // ID. Leaving a grid keeps the old number.
  if (Value) FID = Value->Rows()->GetNextID();
}

void TcxCustomRow::Collapse(bool ARecurse) {
  // With no children to hide or no grid to tell, setting the flag is enough, and ARecurse has
  // nothing to do or is ignored.
  if (!HasChildren() || !FVerticalGrid) {
    FExpanded = false;
    return;
  }
  TcxVerticalGridRows* rows = FVerticalGrid->Rows();
  // The flag is set directly, and the lock's end brings one rebuild and one notification for the
  // whole subtree. Locks taken by the recursive calls only nest in this one.
  rows->BeginUpdate();
  auto unlock = ScopeExit([rows] { rows->EndUpdate(); });
  FExpanded = false;
  if (ARecurse)
    for (Integer i = 0; i < Count(); ++i) GetRow(i)->Collapse(true);
}

void TcxCustomRow::Expand(bool ARecurse) {
  if (!HasChildren() || !FVerticalGrid) {
    FExpanded = true;
    return;
  }
  // Works as in Collapse: one rebuild at the end of the outermost lock, however many rows are
  // expanded below.
  TcxVerticalGridRows* rows = FVerticalGrid->Rows();
  rows->BeginUpdate();
  auto unlock = ScopeExit([rows] { rows->EndUpdate(); });
  FExpanded = true;
  if (ARecurse)
    for (Integer i = 0; i < Count(); ++i) GetRow(i)->Expand(true);
}

TcxCustomRow* TcxCustomRow::GetFirstVisibleChild() {
  for (Integer i = 0; i < Count(); ++i)
    if (GetRow(i)->Visible()) return GetRow(i);
  return nullptr;
}

// Goes down to the deepest last row on show, not just the last child. If the last visible child A
// is expanded and shows B, the answer is B; if A is collapsed or has no visible child, it is A.
TcxCustomRow* TcxCustomRow::GetLastVisibleChild() {
  for (Integer i = Count() - 1; i >= 0; --i) {
    TcxCustomRow* child = GetRow(i);
    if (!child->Visible()) continue;
    if (child->Expanded())
      if (TcxCustomRow* last = child->GetLastVisibleChild()) return last;
    return child;
  }
  return nullptr;
}

bool TcxCustomRow::HasVisibleChildren() { return GetFirstVisibleChild() != nullptr; }

Integer TcxCustomRow::IndexOf(TcxCustomRow* ARow) const { return FRows ? FRows->IndexOf(ARow) : -1; }

bool TcxCustomRow::IsLast() const { return FParent && FIndex + 1 == FParent->Count(); }

bool TcxCustomRow::IsFirstVisible() { return FParent && FParent->GetFirstVisibleChild() == this; }

// Looks at siblings only, from the end: a row counts as last when all those after it are hidden.
bool TcxCustomRow::IsLastVisible() {
  if (!FParent) return false;
  for (Integer i = FParent->Count() - 1; i >= 0; --i)
    if (FParent->GetRow(i)->Visible()) return FParent->GetRow(i) == this;
  return false;
}

// The root is the one row of a tree without a parent, so a root-level row is one whose parent has
// none.
bool TcxCustomRow::IsRootLevel() const { return FParent && !FParent->FParent; }

// Climbs from ARow, so it finds ancestors at any depth. A row isn't its own parent, and null gives
// false.
bool TcxCustomRow::IsParent(TcxCustomRow* ARow) const {
  for (TcxCustomRow* row = ARow ? ARow->FParent : nullptr; row; row = row->FParent)
    if (row == this) return true;
  return false;
}

bool TcxCustomRow::IsChild(TcxCustomRow* ARow) const { return ARow && ARow->IsParent(const_cast<TcxCustomRow*>(this)); }

void TcxCustomRow::MakeVisible() {
  if (FVerticalGrid) FVerticalGrid->Controller()->MakeRowVisible(this);
}

void TcxCustomRow::RestoreDefaults() {
  // Set without a notification of its own; the options' RestoreDefaults below brings one for both,
  // so it must come second.
  FHeight = -1;
  FOptions->RestoreDefaults();
}

TcxCustomRow* TcxCustomRow::GetRow(Integer Index) const {
  // The list is made with the first child. Without it an access raises the same index error that a
  // bad position gives, instead of reading through null.
  if (!FRows) cxVGrid::RaiseVerticalGridError(cxVGridConsts::ResolveString(cxSvgIndexError));
  return FRows->Items(Index);
}

void TcxCustomRow::InvalidateList() {
  if (FVerticalGrid && FVerticalGrid->Rows()) FVerticalGrid->Rows()->Invalidate();
}

// The row must already be out of its former parent's list, which SetParent and SetParentComponent
// see to. The row lists are only marked stale here; telling the grid is left to the caller.
void TcxCustomRow::InsertChild(Integer AIndex, TcxCustomRow* ARow) {
  if (!FRows) FRows = std::make_unique<TcxRowList>(this);
  ARow->FParent = this;
  ARow->SetVerticalGrid(FVerticalGrid);
  FRows->Insert(AIndex, ARow);
  InvalidateList();
}

void TcxCustomRow::RemoveChildAt(Integer AIndex) {
  // IndexOf gives -1 for a row that isn't a child, so RemoveChild ends in this error too.
  if (AIndex < 0 || !FRows || AIndex >= FRows->Count())
    cxVGrid::RaiseVerticalGridError(cxVGridConsts::ResolveString(cxSvgIndexError));
  TcxCustomRow* child = FRows->Items(AIndex);
  FRows->Delete(AIndex);
  // The grid pointer is kept, so a row appended elsewhere in the same grid doesn't draw a new ID.
  child->FParent = nullptr;
  InvalidateList();
}

void TcxCustomRow::RemoveChild(TcxCustomRow* ARow) { RemoveChildAt(IndexOf(ARow)); }

// The loop ends because a child's destructor takes it out of this list; a destruction path that
// left it there would free the same row again.
void TcxCustomRow::FreeChildren() {
  while (FRows && FRows->Count() > 0) delete FRows->Items(0);
  FRows.reset();
}

void TcxCustomRow::DetachAndFreeChildren() {
  // The test comes first because RemoveChildAt raises for a row that isn't listed, and this runs
  // inside the destructor.
  if (FParent && FParent->IndexOf(this) >= 0) FParent->RemoveChild(this);
  FreeChildren();
}

void TcxCustomRow::RestoreLoadedParent() {
  if (!FVerticalGrid) return;
  // The search goes by loaded IDs because the live ones were drawn anew when the rows joined the
  // grid. A stored -1 and an ID no row has both give null or the root, and SetParent puts the row
  // at root level for either.
  TcxCustomRow* parent = FLoadedParentID == -1 ? nullptr : FVerticalGrid->Rows()->FindByLoadedID(FLoadedParentID);
  SetParent(parent);
}

Integer TcxCustomRow::AbsoluteIndex() { return FVerticalGrid ? FVerticalGrid->Rows()->IndexOf(this) : -1; }

void TcxCustomRow::SetExpanded(bool Value) {
  if (FExpanded == Value) return;
  FExpanded = Value;
  // Without children the set of visible rows stays the same, so nobody is told.
  if (HasChildren()) NotifyRowChanged(true);
}

bool TcxCustomRow::Focused() { return FVerticalGrid && FVerticalGrid->FocusedRow() == this; }

void TcxCustomRow::SetFocused(bool Value) {
  if (!FVerticalGrid) return;
  if (Value)
    FVerticalGrid->SetFocusedRow(this);
  else if (Focused())
    FVerticalGrid->SetFocusedRow(nullptr);
}

void TcxCustomRow::SetHeight(Integer Value) {
  // Anything below -1 counts as unset: -5 is stored as -1.
  Value = std::max(Value, -1);
  if (FHeight == Value) return;
  FHeight = Value;
  NotifyRowChanged(false);
}

void TcxCustomRow::SetIndex(Integer Value) {
  // A position outside the siblings is ignored, not raised, and so is a row without a parent. Move
  // may then rely on valid indices.
  if (!FParent || Value < 0 || Value >= FParent->Count() || Value == FIndex) return;
  FParent->FRows->Move(FIndex, Value);
  InvalidateList();
  NotifyRowChanged(true);
}

// Counts the ancestors below the root. For root > A > B > C the walk from C passes B and A and
// stops at the root, which gives 2; A gets 0.
Integer TcxCustomRow::Level() const {
  Integer level = 0;
  for (TcxCustomRow* row = FParent; row && row->FParent; row = row->FParent) ++level;
  return level;
}

TcxCustomRow* TcxCustomRow::Parent() const {
  // The root is hidden from callers: a root-level row has no Parent, though its FParent is set.
  if (!FParent || !FParent->FParent) return nullptr;
  return FParent;
}

void TcxCustomRow::SetParent(TcxCustomRow* Value) {
  // Null means root level. A row without a grid has no root to go to, so there the call changes
  // nothing.
  if (!Value && FVerticalGrid) Value = FVerticalGrid->RootRow();
  // A descendant as parent would close a cycle that every tree walk follows forever.
  if (!Value || Value == this || Value == FParent || IsParent(Value)) return;
  // Taken out before the append, because a row may stand in one child list at a time and
  // RemoveChild looks it up there.
  if (FParent) FParent->RemoveChild(this);
  Value->AppendChild(this);
  NotifyRowChanged(true);
}

void TcxCustomRow::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Passed as a structural change because Changed rebuilds the visible rows for nothing less.
  NotifyRowChanged(true);
}

// ---- the row classes ------------------------------------------------------------------------------

TcxCategoryRow::TcxCategoryRow(TComponent* AOwner) : TcxCustomRow(AOwner) {
  FStyles = std::make_unique<TcxCategoryRowStyles>(this);
  FProperties = std::make_unique<TcxCaptionRowProperties>(this);
}

TcxCustomRowHeaderInfo* TcxCategoryRow::CreateHeaderInfo() { return new TcxCategoryRowHeaderInfo(this); }

TcxCustomRowViewInfo* TcxCategoryRow::CreateViewInfo(TcxvgCustomViewInfo* AViewInfo) {
  return new TcxCategoryRowViewInfo(this, AViewInfo);
}

TClass TcxCategoryRow::GetStylesClass() { return TcxCategoryRowStyles::StaticClass(); }

// The cast relies on the constructor having made styles of exactly this kind. The same holds for
// Styles() of the editor rows.
TcxCategoryRowStyles* TcxCategoryRow::Styles() const { return static_cast<TcxCategoryRowStyles*>(StylesObject()); }

void TcxCategoryRow::SetStyles(TcxCategoryRowStyles* Value) {
  StylesObject()->Assign(Value);
  NotifyRowChanged(false);
}

Integer TcxCategoryRow::GetDefaultHeight() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (!grid) return 0;
  const TcxViewParams category = grid->Styles()->GetCategoryParams(this);
  // A category leaves four pixels, not two: with a RowHeight of 18 a text height of 16 gives 20.
  Integer height = std::max(grid->OptionsView()->RowHeight(), TextHeightOf(category.Font) + 4);
  // An explorer-bar category holds its button; a skin draws its own.
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
  if (viewInfo && viewInfo->UseCategoryExplorerStyle() && !grid->LookAndFeel()->SkinPainter())
    height = std::max(height, viewInfo->ExplorerButtonSize().cy + 2);
  return height;
}

TcxCustomEditorRow::TcxCustomEditorRow(TComponent* AOwner) : TcxCustomRow(AOwner) {
  FStyles = std::make_unique<TcxEditorRowStyles>(this);
  FProperties = std::make_unique<TcxCustomEditorRowProperties>(this);
}

// Leaves FProperties null for the derived class, so that just one properties object, with one
// cell, is made per row. A class using this constructor must fill FProperties itself, since
// IsFocusable and GetEditContainer read it unchecked.
TcxCustomEditorRow::TcxCustomEditorRow(TComponent* AOwner, TOwnProperties) : TcxCustomRow(AOwner) {
  FStyles = std::make_unique<TcxEditorRowStyles>(this);
}

TcxEditorRow::TcxEditorRow(TComponent* AOwner) : TcxCustomEditorRow(AOwner, TOwnProperties{}) {
  FProperties = std::make_unique<TcxEditorRowProperties>(this);
}

TcxCustomRowHeaderInfo* TcxCustomEditorRow::CreateHeaderInfo() { return new TcxEditorRowHeaderInfo(this); }

TcxCustomRowViewInfo* TcxCustomEditorRow::CreateViewInfo(TcxvgCustomViewInfo* AViewInfo) {
  return new TcxEditorRowViewInfo(this, AViewInfo);
}

TClass TcxCustomEditorRow::GetPropertiesClass() { return TcxCustomEditorRowProperties::StaticClass(); }
TClass TcxCustomEditorRow::GetStylesClass() { return TcxEditorRowStyles::StaticClass(); }
TClass TcxEditorRow::GetPropertiesClass() { return TcxEditorRowProperties::StaticClass(); }

bool TcxCustomEditorRow::IsFocusable() {
  // The cell's option counts too, so a row with Focusing on is still passed over when its editor
  // refuses the focus.
  return TcxCustomRow::IsFocusable() && CustomProperties()->EditContainer()->Options()->Focusing();
}

Integer TcxCustomEditorRow::GetDefaultHeight() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (!grid) return 0;
  // The row fits both its header and its editor: with a header height of 18, an editor that needs
  // 21 makes it 23.
  return std::max(TcxCustomRow::GetDefaultHeight(), ContentEditHeight(grid, CustomProperties()) + 2);
}

// The index is ignored, because such a row has a single cell.
TcxCellEdit* TcxCustomEditorRow::GetEditContainer(Integer) { return CustomProperties()->EditContainer(); }

void TcxCustomEditorRow::SetVerticalGrid(TcxCustomVerticalGrid* Value) {
  TcxCustomRow::SetVerticalGrid(Value);
  // The cell must follow its row to the new grid, or it would go on using the old grid's data
  // controller. A null Value unties it.
  if (CustomProperties()) CustomProperties()->EditContainer()->SetEditingControl(Value);
}

void TcxCustomEditorRow::SetParentComponent(TComponent* Value) {
  TcxCustomRow::SetParentComponent(Value);
  TcxCustomVerticalGrid* grid = dynamic_cast<TcxCustomVerticalGrid*>(Value);
  // Value may be the grid itself or a parent row; for a row the grid is taken from it. The base
  // call comes first, and the cell is then tied to the grid found.
  if (!grid)
    if (auto* row = dynamic_cast<TcxCustomRow*>(Value)) grid = row->VerticalGrid();
  CustomProperties()->EditContainer()->SetEditingControl(grid);
}

TcxEditorRowStyles* TcxCustomEditorRow::Styles() const { return static_cast<TcxEditorRowStyles*>(StylesObject()); }

void TcxCustomEditorRow::SetStyles(TcxEditorRowStyles* Value) {
  StylesObject()->Assign(Value);
  NotifyRowChanged(false);
}

TcxCustomMultiEditorRow::TcxCustomMultiEditorRow(TComponent* AOwner) : TcxCustomRow(AOwner) {
  FStyles = std::make_unique<TcxEditorRowStyles>(this);
  FProperties = std::make_unique<TcxMultiEditorRowProperties>(this);
}

TcxCustomRowHeaderInfo* TcxCustomMultiEditorRow::CreateHeaderInfo() { return new TcxMultiEditorRowHeaderInfo(this); }

TcxCustomRowViewInfo* TcxCustomMultiEditorRow::CreateViewInfo(TcxvgCustomViewInfo* AViewInfo) {
  // Cell indices are set before the view info exists, because it may number its values by them.
  for (Integer i = 0; i < GetEditContainerCount(); ++i)
    if (TcxCellEdit* cell = GetEditContainer(i)) cell->SetCellIndex(i);
  return new TcxMultiEditorRowViewInfo(this, AViewInfo);
}

TClass TcxCustomMultiEditorRow::GetPropertiesClass() { return TcxMultiEditorRowProperties::StaticClass(); }
TClass TcxCustomMultiEditorRow::GetStylesClass() { return TcxEditorRowStyles::StaticClass(); }

// One focusable editor is enough, so a row without editors can't take the focus. IsTabStop follows
// the same rule with its own option.
bool TcxCustomMultiEditorRow::IsFocusable() {
  if (!TcxCustomRow::IsFocusable()) return false;
  for (Integer i = 0; i < GetEditContainerCount(); ++i)
    if (GetEditContainer(i)->Options()->Focusing()) return true;
  return false;
}

bool TcxCustomMultiEditorRow::IsTabStop() {
  if (!TcxCustomRow::IsTabStop()) return false;
  for (Integer i = 0; i < GetEditContainerCount(); ++i)
    if (GetEditContainer(i)->Options()->TabStop()) return true;
  return false;
}

// The tallest editor decides: with a base of 18 and editors that need 15 and 24, the row gets 24 +
// 2 = 26.
Integer TcxCustomMultiEditorRow::GetDefaultHeight() {
  Integer height = TcxCustomRow::GetDefaultHeight();
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (!grid) return height;
  // An editor being added has no container yet.
  for (Integer i = 0; i < GetEditContainerCount(); ++i)
    if (GetEditContainer(i))
      height = std::max(height, ContentEditHeight(grid, Properties()->Editors()->GetItem(i)) + 2);
  return height;
}

TcxCellEdit* TcxCustomMultiEditorRow::GetEditContainer(Integer AIndex) {
  // An index out of range gives null instead of an error, and so may an item whose cell isn't made
  // yet; callers must test the result.
  if (AIndex < 0 || AIndex >= GetEditContainerCount()) return nullptr;
  return Properties()->Editors()->GetItem(AIndex)->EditContainer();
}

Integer TcxCustomMultiEditorRow::GetEditContainerCount() {
  // Gives 0 while the properties aren't made yet or are already gone, so loops over the editors
  // simply don't run then.
  return Properties() && Properties()->Editors() ? Properties()->Editors()->Count() : 0;
}

void TcxCustomMultiEditorRow::SetVerticalGrid(TcxCustomVerticalGrid* Value) {
  TcxCustomRow::SetVerticalGrid(Value);
  // Each editor has its own cell, and all of them must move to the new grid with the row.
  for (Integer i = 0; i < GetEditContainerCount(); ++i) GetEditContainer(i)->SetEditingControl(Value);
}

void TcxCustomMultiEditorRow::EditorsChanged() {
  // Locked means that an editor is being set up or that all of them are being freed. The
  // properties are null while the row is being built or torn down, and then there is nothing to
  // lay out.
  if (!Properties() || Properties()->Locked()) return;
  if (VerticalGrid() && VerticalGrid()->IsLoading()) return;
  // Also while the grid is locked, no value info may stay on an editor that went.
  if (TcxCustomRowViewInfo* viewInfo = ViewInfo()) viewInfo->ResetValuesInfo();
  NotifyRowChanged(false);
}

TcxEditorRowStyles* TcxCustomMultiEditorRow::Styles() const { return static_cast<TcxEditorRowStyles*>(StylesObject()); }

void TcxCustomMultiEditorRow::SetStyles(TcxEditorRowStyles* Value) {
  StylesObject()->Assign(Value);
  NotifyRowChanged(false);
}
