// The lookup combo box: its properties own the drop-down grid and answer
// the list-source operations on it; registration of the editor kind.

#include "ui/controls/cxDBLookupComboBox.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/DB.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "ui/controls/cxLookupDBGrid.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/skins/cxLookAndFeels.h"

namespace cxDBLookupComboBoxImpl {
// The columns hold the field names, and ListColumns is published in its own right, so writing the
// names as well would store them twice.
bool ListFieldNamesStored(TObject*) { return false; }
// When a lookup field defines the list, the index is not the form's own setting and is left out.
// Otherwise any index but the default 0 is written.
bool ListFieldIndexStored(TObject* o) {
  auto* p = static_cast<TcxLookupComboBoxProperties*>(o);
  return !p->IsDefinedByLookup() && p->ListFieldIndex() != 0;
}
// As with the index, key fields that come from a lookup field are not written, and neither is an
// empty name.
bool KeyFieldNamesStored(TObject* o) {
  auto* p = static_cast<TcxLookupComboBoxProperties*>(o);
  return !p->IsDefinedByLookup() && !p->KeyFieldNames().empty();
}
// Needs no test for a lookup definition, because ListSource() already answers null in that case.
bool ListSourceStored(TObject* o) { return static_cast<TcxLookupComboBoxProperties*>(o)->ListSource() != nullptr; }

// ListColumns, ListOptions, ListSource and OnSortingChanged have no fields in the properties:
// their accessors go to the grid, so touching one of them creates it.
constexpr TPropInfo LookupComboBoxPropertiesProps[] = {
    QV_PROP_CLASS(TcxLookupComboBoxProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxLookupComboBoxProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, AutoSelect, true),
    QV_PROP_CLASS(TcxLookupComboBoxProperties, ButtonGlyph, TBitmap).WithStored(&cxDropDownEdit::ButtonGlyphStored),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, CaseSensitiveSearch, false),
    QV_PROP_ENUM(TcxLookupComboBoxProperties, CharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_INT(TcxLookupComboBoxProperties, ClearKey, 0),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, DropDownAutoSize, false),
    QV_PROP_INT(TcxLookupComboBoxProperties, DropDownHeight, 0),
    QV_PROP_ENUM(TcxLookupComboBoxProperties, DropDownListStyle, &cxEditDropDownListStyleInfo, lsEditFixedList),
    QV_PROP_INT(TcxLookupComboBoxProperties, DropDownRows, 8),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, DropDownSizeable, false),
    QV_PROP_INT(TcxLookupComboBoxProperties, DropDownWidth, 0),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, GridMode, false),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, HideSelection, true),
    QV_PROP_ENUM(TcxLookupComboBoxProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxLookupComboBoxProperties, ImeName),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, ImmediateDropDownWhenActivated, false),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, ImmediateDropDownWhenKeyPressed, true),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, ImmediatePost, false),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, IncrementalFiltering, true),
    QV_PROP_STR(TcxLookupComboBoxProperties, KeyFieldNames).WithStored(&KeyFieldNamesStored),
    QV_PROP_CLASS(TcxLookupComboBoxProperties, ListColumns, TcxLookupDBGridColumns),
    QV_PROP_STR(TcxLookupComboBoxProperties, ListFieldNames).WithStored(&ListFieldNamesStored),
    QV_PROP_INT(TcxLookupComboBoxProperties, ListFieldIndex, 0).WithStored(&ListFieldIndexStored),
    QV_PROP_CLASS(TcxLookupComboBoxProperties, ListOptions, TcxLookupDBGridOptions),
    QV_PROP_CLASS(TcxLookupComboBoxProperties, ListSource, TDataSource).WithStored(&ListSourceStored),
    QV_PROP_INT(TcxLookupComboBoxProperties, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, OEMConvert, false),
    QV_PROP_ENUM(TcxLookupComboBoxProperties, PopupAlignment, &AlignmentInfo, taLeftJustify),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, PostPopupValueOnTab, false),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, Revertable, false),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxLookupComboBoxProperties, ValidateOnEnter, true),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnChange),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnCloseUp),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnInitPopup),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnNewLookupDisplayText),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnPopup),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnSortingChanged),
    QV_PROP_EVENT(TcxLookupComboBoxProperties, OnValidate),
};

const TPropInfo LookupComboBoxProps[] = {
    QV_PROP_CLASS_RO(TcxLookupComboBox, Properties, TcxLookupComboBoxProperties),
    QV_PROP_VARIANT(TcxLookupComboBox, EditValue),
    QV_EDIT_TEXT_PROPS(TcxLookupComboBox),
    QV_EDIT_CONTROL_PROPS(TcxLookupComboBox),
};
}  // namespace cxDBLookupComboBoxImpl

QV_CLASS_IMPL_PUBLISHED(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties,
                        cxDBLookupComboBoxImpl::LookupComboBoxPropertiesProps)
QV_CLASS_IMPL(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
QV_CLASS_IMPL_PUBLISHED(TcxLookupComboBox, TcxCustomLookupComboBox, cxDBLookupComboBoxImpl::LookupComboBoxProps)
QV_CLASS_IMPL(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)

// ---- properties ----

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner) {}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  // The listener has to go while the grid still exists, since the grid owns the data controller it
  // listens to. The test on FGrid also keeps a properties object that never needed a list from
  // creating one only to destroy it.
  if (FGrid) RemoveListDataChangedListener();
  FGrid.reset();
}

// The list operations below come through here, so the first one to run creates the grid. The
// pointer is still owned by FGrid and must not be deleted by the caller.
TcxCustomLookupDBGrid* TcxLookupComboBoxProperties::Grid() const {
  // Made on first use, not in the constructor: only then does
  // GetLookupGridClass answer for a descendant.
  if (!FGrid) const_cast<TcxLookupComboBoxProperties*>(this)->CreateGrid();
  return FGrid.get();
}

// Builds the grid from the class a descendant names and falls back to the plain grid when there is
// no class, no factory, or an object of another type.
void TcxLookupComboBoxProperties::CreateGrid() {
  TClass cls = GetLookupGridClass();
  // Held as a TObject until its type is proven, so an object of the wrong type is freed on return.
  // The grid gets no owner component because FGrid alone owns it.
  std::unique_ptr<TObject> made(cls && cls->Create ? cls->Create(nullptr) : nullptr);
  if (dynamic_cast<TcxCustomLookupDBGrid*>(made.get()))
    FGrid.reset(static_cast<TcxCustomLookupDBGrid*>(made.release()));
  else
    FGrid = std::make_unique<TcxCustomLookupDBGrid>(nullptr);
  FGrid->SetIsPopupControl(true);
  // The options live in the grid, so a change to them has to be passed on as a change of these
  // properties.
  FGrid->Options()->OnChanged = TNotifyEvent(this, &TcxLookupComboBoxProperties::ListOptionsChanged);
  // Comes last, when FGrid is set: code that reaches Grid() from here finds this grid and does not
  // start a second one.
  AddListDataChangedListener();
}

// Override to supply another grid; the class must derive from TcxCustomLookupDBGrid to be used.
TClass TcxLookupComboBoxProperties::GetLookupGridClass() { return TcxCustomLookupDBGrid::StaticClass(); }

void TcxLookupComboBoxProperties::ListOptionsChanged(TObject*) { Changed(); }

void TcxLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookupComboBoxProperties*>(Source);
  // Also covers a null Source, which the base class then has to deal with.
  if (!source) {
    TcxCustomDBLookupEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  SetGridMode(source->GridMode());
  SetListOptions(source->ListOptions());
  // SetListSource begins with CheckNotDefinedByLookup, so the source is copied only while no
  // lookup field defines the list.
  if (!IsDefinedByLookup()) {
    SetListSource(source->ListSource());
    SetListColumns(source->ListColumns());
  }
  SetOnSortingChanged(source->OnSortingChanged());
  TcxCustomDBLookupEditProperties::Assign(Source);
  // Asked again because the base Assign may have changed the answer. Copying the columns after
  // that call makes the source's columns the ones that remain, whatever the base class did to
  // them.
  if (IsDefinedByLookup()) SetListColumns(source->ListColumns());
}

TcxEditClassRef TcxLookupComboBoxProperties::GetContainerClass() {
  return {TcxLookupComboBox::StaticClass(), &TcxLookupComboBox::New};
}

// Counting creates the grid if need be, and so do the other list queries.
Integer TcxLookupComboBoxProperties::GetListColumnCount() { return Grid()->Columns()->Count(); }

TWinControl* TcxLookupComboBoxProperties::GetListGrid() { return Grid(); }

TcxCustomDataController* TcxLookupComboBoxProperties::GetListDataController() { return Grid()->DataController(); }

// The same controller that GetListDataController returns, seen as its database type.
TcxDBDataController* TcxLookupComboBoxProperties::GetDataController() { return Grid()->DataController(); }

// Sums the column widths alone, without borders or a scroll bar: columns of 80 and 120 give 200,
// and no columns give 0.
Integer TcxLookupComboBoxProperties::GetListPreferredWidth() {
  Integer width = 0;
  for (Integer i = 0; i < Grid()->Columns()->Count(); ++i) width += Grid()->Columns()->Items(i)->Width();
  return width;
}

Integer TcxLookupComboBoxProperties::GetListNearestHeight(Integer AHeight) {
  return Grid()->GetNearestPopupHeight(AHeight);
}

Integer TcxLookupComboBoxProperties::GetListHeightForRows(Integer ARowCount) {
  return Grid()->GetPopupHeight(ARowCount);
}

bool TcxLookupComboBoxProperties::IsMouseOverListRows(const TPoint& P) { return Grid()->IsMouseOverList(P); }

// The handlers replace the earlier ones and are not chained, so one editor at a time receives the
// list's events. Passing empty events detaches it.
void TcxLookupComboBoxProperties::SetListEvents(const TcxLookupListCloseUpEvent& AOnCloseUp,
                                                const TNotifyEvent& AOnFocusedRowChanged,
                                                const TNotifyEvent& AOnClick) {
  Grid()->OnClick = AOnClick;
  Grid()->OnFocusedRowChanged = AOnFocusedRowChanged;
  Grid()->OnCloseUp = AOnCloseUp;
}

void TcxLookupComboBoxProperties::InitListAppearance(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
  // The grid follows the editor's look and feel as its master instead of copying the settings
  // once.
  Grid()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  Grid()->SetColor(AColor);
  // The font is copied into the grid's own, so the caller keeps AFont. A null font leaves the
  // grid's font as it was.
  if (AFont) Grid()->Font()->Assign(AFont);
}

void TcxLookupComboBoxProperties::ListShown() { Grid()->LockPopupMouseMove(); }

void TcxLookupComboBoxProperties::MakeListFocusedRowVisible() { Grid()->MakeFocusedRowVisible(); }

void TcxLookupComboBoxProperties::ReleaseListMouseCapture() {
  // Releases the mouse only if the grid holds it, so a capture held by another control is left
  // alone.
  if (Grid()->MouseCapture()) Grid()->SetMouseCapture(false);
}

// Each call needs a matching EndListColumnsUpdate.
void TcxLookupComboBoxProperties::BeginListColumnsUpdate() { Grid()->BeginUpdate(); }

void TcxLookupComboBoxProperties::EndListColumnsUpdate() { Grid()->EndUpdate(); }

void TcxLookupComboBoxProperties::AddListColumnForField(const String& AFieldName) {
  // An empty name or a field that already has a column changes nothing, so the call can be
  // repeated.
  if (AFieldName.empty() || Grid()->Columns()->ColumnByFieldName(AFieldName)) return;
  TcxLookupDBGridColumn* column = Grid()->Columns()->Add();
  // The new column goes to the front: adding Name to Id and City gives Name, Id, City. The others
  // move up by one, so an index taken before the call no longer fits.
  column->SetIndex(0);
  column->SetFieldName(AFieldName);
}

void TcxLookupComboBoxProperties::CreateListColumns(const String& AFieldNames) {
  Grid()->CreateColumnsByFieldNames(AFieldNames);
}

TField* TcxLookupComboBoxProperties::GetListColumnField(Integer AIndex) {
  // The range test comes before Items, so the -1 that FindListColumnIndex gives for an unknown
  // field can be passed in and yields null.
  return AIndex >= 0 && AIndex < GetListColumnCount() ? Grid()->Columns()->Items(AIndex)->Field() : nullptr;
}

String TcxLookupComboBoxProperties::GetListColumnFieldName(Integer AIndex) {
  // Same range rule as GetListColumnField, with an empty name for an index outside it.
  return AIndex >= 0 && AIndex < GetListColumnCount() ? Grid()->Columns()->Items(AIndex)->FieldName() : String();
}

// The index is that of the current order and holds until columns are added, moved or replaced.
Integer TcxLookupComboBoxProperties::FindListColumnIndex(const String& AFieldName) {
  TcxLookupDBGridColumn* column = Grid()->Columns()->ColumnByFieldName(AFieldName);
  return column ? column->Index() : -1;
}

TcxLookupDBGridColumns* TcxLookupComboBoxProperties::ListColumns() const { return Grid()->Columns(); }

// The new columns may lack the one the lookup result needs or be fewer than the display index
// assumes, so both checks follow the copy. The index is checked last, against the columns as they
// then stand.
void TcxLookupComboBoxProperties::SetListColumns(TcxLookupDBGridColumns* Value) {
  Grid()->Columns()->Assign(Value);
  CheckLookupResultColumn();
  CheckDisplayColumnIndex();
}

TcxLookupDBGridOptions* TcxLookupComboBoxProperties::ListOptions() const { return Grid()->Options(); }

// Copies the contents into the grid's own options object, so a pointer from ListOptions() stays
// valid.
void TcxLookupComboBoxProperties::SetListOptions(TcxLookupDBGridOptions* Value) { Grid()->Options()->Assign(Value); }

// Answers null for a list defined by a lookup field even if the grid has a data source, as that
// source was not set through this property.
TDataSource* TcxLookupComboBoxProperties::ListSource() { return IsDefinedByLookup() ? nullptr : Grid()->DataSource(); }

void TcxLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  // Both checks run before the grid is touched, so one that throws leaves the old source in place.
  // A null Value has no dataset to check and simply detaches the list.
  CheckNotDefinedByLookup();
  if (Value) CheckCircularLink(Value->DataSet());
  Grid()->SetDataSource(Value);
  Changed();
}

TNotifyEvent TcxLookupComboBoxProperties::OnSortingChanged() const {
  // The handler is kept by the grid's data controller, not here, so a grid that replaces this one
  // would need it set again.
  return Grid()->DataController()->OnSortingChanged;
}

void TcxLookupComboBoxProperties::SetOnSortingChanged(const TNotifyEvent& Value) {
  Grid()->DataController()->OnSortingChanged = Value;
}

// ---- editors ----

TcxCustomLookupComboBox::TcxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDBLookupEdit(AOwner, AIsInplace, ComboClassRefs(TcxLookupComboBoxProperties::StaticClass())) {}

// Names the published properties class for the base constructor.
TcxLookupComboBox::TcxLookupComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomLookupComboBox(AOwner, AIsInplace, ComboClassRefs(TcxLookupComboBoxProperties::StaticClass())) {}

// ---- the filter helper ----

TcxCustomFilterEditHelperClass TcxFilterLookupComboBoxHelper::Class() {
  // One instance for the whole run; registering and unregistering must pass the same address.
  static const TcxFilterLookupComboBoxHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterLookupComboBoxHelper::GetFilterEditClass() const {
  return {TcxLookupComboBox::StaticClass(), &TcxLookupComboBox::New};
}

// Filter rows can use this editor only when a lookup field defines its list. Properties of another
// kind, or null, give false.
bool TcxFilterLookupComboBoxHelper::IsFilterEditUsable(TcxCustomEditProperties* AEditProperties) const {
  auto* properties = dynamic_cast<TcxCustomDBLookupEditProperties*>(AEditProperties);
  return properties && properties->IsDefinedByLookup();
}

void TcxFilterLookupComboBoxHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AHasButtons) const {
  // Runs first so that the settings below override what the base class puts in.
  TcxFilterComboBoxHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxLookupComboBoxProperties*>(AProperties);
  // Properties of another kind keep just the base class's settings.
  if (!properties) return;
  properties->SetDropDownAutoSize(true);
  // A fixed list ties the entry to the rows of the list, which suits a filter that compares keys.
  properties->SetDropDownListStyle(lsFixedList);
  properties->SetDropDownSizeable(true);
  properties->SetIncrementalFiltering(true);
}

// Gives the filter the key to compare and the text to show for it: for a row with key 7 and the
// text Paris, V is 7 and S is Paris. An editor without lookup data leaves S empty.
void TcxFilterLookupComboBoxHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*, Variant& V,
                                                   String& S) const {
  V = AEdit->EditValue();
  auto* edit = dynamic_cast<TcxCustomLookupEdit*>(AEdit);
  TcxCustomLookupEditLookupData* lookup = edit ? edit->LookupEditData() : nullptr;
  S = lookup ? lookup->GetDisplayText(V) : String();
}

// The value compared is a key, and the order of keys says nothing about the texts shown for them,
// so only equality and blank tests are offered.
TcxFilterControlOperators TcxFilterLookupComboBoxHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                     TcxValueTypeClass, bool) const {
  return TcxFilterControlOperators{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
}

// ---- the unit ----

namespace cxDBLookupComboBoxImpl {

// Registers the properties as an editor kind, the helper for filter rows, and the control by name
// so that form data can create it.
void StartLookupComboBoxUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxLookupComboBoxProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryLookupComboBoxItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxLookupComboBoxProperties::StaticClass(),
                                                             TcxFilterLookupComboBoxHelper::Class());
  RegisterClasses({TcxLookupComboBox::StaticClass()});
}

// Takes back the three registrations with the same classes and helper. An entry added to the start
// function needs its counterpart here.
void StopLookupComboBoxUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxLookupComboBoxProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxLookupComboBoxProperties::StaticClass(),
                                                               TcxFilterLookupComboBoxHelper::Class());
  UnRegisterClass(TcxLookupComboBox::StaticClass());
}

}  // namespace cxDBLookupComboBoxImpl

namespace cxDBLookupComboBox {

void RegisterUnit() {
  // The units this one builds on are entered first: the database lookup editor it derives from,
  // the grid it drops down, and the filter controller that its start function registers with.
  cxDBLookupEdit::RegisterUnit();
  cxLookupDBGrid::RegisterUnit();
  cxFilterControlUtils::RegisterUnit();
  ::RegisterUnit(u"cxDBLookupComboBox", &cxDBLookupComboBoxImpl::StartLookupComboBoxUnit,
                 &cxDBLookupComboBoxImpl::StopLookupComboBoxUnit);
}

}  // namespace cxDBLookupComboBox
