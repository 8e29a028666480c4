// The lookup editor base: keys shown by their list texts, typing located in
// the list with completion and incremental filtering.

#include "ui/controls/cxLookupEdit.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxClasses.h"

// Splits the work of a lookup editor between three classes. The properties hand out the list and
// its data controller, the lookup data holds the current key and keeps the list's focus, selection
// and filter in step with it, and the editor turns its text into a key through the lookup data.
// Typing and navigation keys move the list's focused record first, then the key, then the
// selection mark. Two locks surround these moves: a count in the properties that keeps list
// notices from changing the editor, and the list controller's own notice lock, which is held from
// DropDown until CloseUp.
QV_CLASS_IMPL(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
QV_CLASS_IMPL(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)
QV_CLASS_IMPL(TcxCustomLookupEdit, TcxCustomComboBox)

namespace cxLookupEditUnit {

// Changing disabled for the life of the bracket.
class TLookupChangingBracket {
 public:
  // A null pointer is accepted, so a caller may pass the result of a failed cast. The lock is a
  // count, so brackets can nest, and ListDataChanged stays quiet until the outermost one ends.
  explicit TLookupChangingBracket(TcxCustomLookupEditProperties* AProperties) : FProperties(AProperties) {
    if (FProperties) FProperties->DisableChanging();
  }
  ~TLookupChangingBracket() {
    if (FProperties) FProperties->EnableChanging();
  }
  // A copy would lower the lock count a second time for one raise.
  TLookupChangingBracket(const TLookupChangingBracket&) = delete;
  TLookupChangingBracket& operator=(const TLookupChangingBracket&) = delete;

 private:
  TcxCustomLookupEditProperties* FProperties;
};

// The base class keys records by their index, so a key that is null, unassigned or not numeric
// points to no record and must not be read as an integer.
bool IsRecordKey(const Variant& AKey) { return !VarIsNull(AKey) && !VarIsEmpty(AKey) && VarIsNumeric(AKey); }

// Whether two keys name the same item; a key of several fields is an array.
bool SameKey(const Variant& A, const Variant& B) {
  // Two plain values are compared here. A mixed pair, one array and one plain value, goes on to
  // the dimension test, which asks for exactly one dimension on both sides.
  if (!VarIsArray(A) && !VarIsArray(B)) return cxEdit::VarEqualsForEdit(A, B);
  if (VarArrayDimCount(A) != 1 || VarArrayDimCount(B) != 1) return false;
  // Bounds must agree at both ends: keys with bounds 0..1 and 0..2 differ even when their first
  // two fields are equal. Fields are compared by recursion, so a field may itself be an array.
  const Integer low = VarArrayLowBound(A, 1), high = VarArrayHighBound(A, 1);
  if (low != VarArrayLowBound(B, 1) || high != VarArrayHighBound(B, 1)) return false;
  for (Integer i = low; i <= high; ++i)
    if (!SameKey(VarArrayGet(A, {i}), VarArrayGet(B, {i}))) return false;
  return true;
}

}  // namespace cxLookupEditUnit

using namespace cxLookupEditUnit;

// ---- properties ----

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  SetPopupHeight(0);
  SetPopupWidth(0);
  // This style also decides what Locate does with text that no row begins with: under it the rows
  // of the previous filter text stay.
  SetDropDownListStyle(lsEditFixedList);
  SetPopupAutoSize(false);
  SetPopupSizeable(false);
}

void TcxCustomLookupEditProperties::Assign(TPersistent* Source) {
  BeginUpdate();
  // Ends the update on each way out, including the early return below for a source of another
  // class, which still gets the base class's assignment.
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomComboBoxProperties::Assign(Source);
  auto* source = dynamic_cast<TcxCustomLookupEditProperties*>(Source);
  if (!source) return;
  // The setter fits the source's index to this object's own list: index 4 becomes 2 when the list
  // here has three columns. An index defined by the lookup is left alone.
  if (!IsDefinedByLookup()) SetDisplayColumnIndex(source->GetDisplayColumnIndex());
  FIncrementalFiltering = source->FIncrementalFiltering;
}

TcxEditClassRef TcxCustomLookupEditProperties::GetContainerClass() {
  return {TcxCustomLookupEdit::StaticClass(), &TcxCustomLookupEdit::New};
}

TClass TcxCustomLookupEditProperties::GetLookupDataClass() { return TcxCustomLookupEditLookupData::StaticClass(); }

// The answer depends on the kind of value alone, so the focus argument is ignored.
// GetSupportedOperations relies on this when it passes a fixed false.
TcxDataEditValueSource TcxCustomLookupEditProperties::GetEditValueSource(bool) {
  return IsEditValueText() ? evsText : evsValue;
}

TcxEditSupportedOperations TcxCustomLookupEditProperties::GetSupportedOperations() {
  TcxEditSupportedOperations result = TcxCustomComboBoxProperties::GetSupportedOperations();
  // Keys sort by the texts they show.
  if (GetEditValueSource(false) == evsValue) result += esoSortingByDisplayText;
  return result;
}

void TcxCustomLookupEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                        bool AEditFocused) {
  // The base class formats values that are text already, and those of a lookup field while the
  // editor is not focused. In the remaining cases the value is a key and has to be translated
  // through the list.
  if (IsEditValueText() || (IsLookupField() && !AEditFocused))
    TcxCustomComboBoxProperties::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
  else
    DisplayValue = Variant(GetLookupDisplayText(AEditValue));
}

bool TcxCustomLookupEditProperties::IsLookupItem(const String& AText) {
  const Integer column = GetValidDisplayColumnIndex();
  // A whole-text match is required, so "Ann" is not an item when the list has just "Anna". A list
  // without columns gives column -1 and contains no item.
  return column >= 0 && GetListDataController() && LocateListRecord(column, AText, false) != -1;
}

bool TcxCustomLookupEditProperties::IsLookupNavigationKey(WORD AKey, TShiftState AShift) {
  switch (AKey) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    // With Alt held these four keys are not list navigation.
    case VK_DOWN: return !AShift.Contains(ssAlt);
    case VK_HOME:
    // Without Ctrl, Home and End are not taken for the list and remain available to the text.
    case VK_END: return AShift.Contains(ssCtrl);
    default: return false;
  }
}

// Asks for the controller at the time of the call, so it has to run while GetListDataController
// still returns the controller the listener was added to.
void TcxCustomLookupEditProperties::RemoveListDataChangedListener() {
  if (TcxCustomDataController* list = GetListDataController())
    list->RemoveDataChangedListener(this, TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

void TcxCustomLookupEditProperties::AddListDataChangedListener() {
  if (TcxCustomDataController* list = GetListDataController())
    list->AddDataChangedListener(this, TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

Integer TcxCustomLookupEditProperties::LocateListRecord(Integer AColumn, const String& AText, bool APartial) {
  TcxCustomDataController* list = GetListDataController();
  return list ? list->FindRecordIndexByText(0, AColumn, AText, APartial, false, true) : -1;
}

Integer TcxCustomLookupEditProperties::GetValidDisplayColumnIndex() {
  const Integer index = GetDisplayColumnIndex();
  // With two columns an index of 3 gives 1. With no columns even index 0 gives -1, which callers
  // test before they search.
  return index < GetListColumnCount() ? index : GetListColumnCount() - 1;
}

Variant TcxCustomLookupEditProperties::GetNullKey() { return Variant::Null(); }

void TcxCustomLookupEditProperties::ListDataChanged(TObject*) {
  // Three cases are dropped: a notice raised from inside Changed below, one that arrives while the
  // lookup data holds the changing lock, and one sent while the controller's notices are locked.
  if (FInGridDataChanged || IsChangingLocked() || IsListDataControllerBusy()) return;
  // UpdateListFromText reads this flag too and returns while it is set, so refreshing the editors
  // does not move the list's focus in response to its own data change.
  FInGridDataChanged = true;
  auto done = ScopeExit([&] { FInGridDataChanged = false; });
  Changed();
}

bool TcxCustomLookupEditProperties::IsListDataControllerBusy() {
  TcxCustomDataController* list = GetListDataController();
  return list && list->DataChangedNotifyLocked();
}

void TcxCustomLookupEditProperties::LockListDataChanged() {
  if (TcxCustomDataController* list = GetListDataController()) list->LockDataChangedNotify();
}

void TcxCustomLookupEditProperties::UnlockListDataChanged() {
  if (TcxCustomDataController* list = GetListDataController()) list->UnlockDataChangedNotify();
}

void TcxCustomLookupEditProperties::SetDisplayColumnIndex(Integer Value) {
  // The upper limit is applied before the lower one, so an empty list, whose upper limit is -1,
  // still stores 0. With three columns, 5 becomes 2 and -1 becomes 0.
  Value = std::max(0, std::min(Value, GetListColumnCount() - 1));
  if (Value == FDisplayColumnIndex) return;
  FDisplayColumnIndex = Value;
  Changed();
}

void TcxCustomLookupEditProperties::DetachListControl() {
  // Taking the parent away removes the list from the popup but does not destroy it, so it can be
  // given another parent later.
  if (TWinControl* grid = GetListGrid()) grid->SetParent(nullptr);
}

void TcxCustomLookupEditProperties::CheckDisplayColumnIndex() {
  // Reads the stored index, not the virtual getter. If the list shrinks to three columns, a stored
  // 4 moves to 2 and the change is announced; an index still in range announces nothing.
  if (FDisplayColumnIndex >= GetListColumnCount()) SetDisplayColumnIndex(GetListColumnCount() - 1);
}

// ---- lookup data ----

TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::Properties() const {
  // The cast gives null when there are no properties or they are of another kind, so the methods
  // here test the result before use.
  return dynamic_cast<TcxCustomLookupEditProperties*>(GetEditProperties());
}

TcxCustomLookupEdit* TcxCustomLookupEditLookupData::Edit() const {
  return dynamic_cast<TcxCustomLookupEdit*>(GetOwnerEdit());
}

TcxCustomDataController* TcxCustomLookupEditLookupData::ListController() const {
  TcxCustomLookupEditProperties* properties = Properties();
  return properties ? properties->GetListDataController() : nullptr;
}

void TcxCustomLookupEditLookupData::SelectFocusedRow(bool ASelect) {
  TcxCustomDataController* list = ListController();
  if (!list) return;
  // Without a focused row there is nothing to mark, and the request is handled like a call with
  // false.
  const bool select = ASelect && list->FocusedRowIndex() >= 0;
  list->ClearSelection();
  if (select) list->ChangeRowSelection(list->FocusedRowIndex(), true);
  // The list selects by its focused row, where the two calls above change
  // nothing: its focused row's mark is what Enter and a click take.
  list->SyncSelected(select);
}

bool TcxCustomLookupEditLookupData::CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight, Integer) {
  // The limit is applied before the height is fitted to the rows, and a limit of 0 means none. The
  // width is left as it came.
  if (AMaxHeight > 0 && NewSize.cy > AMaxHeight) NewSize.cy = AMaxHeight;
  TcxCustomLookupEditProperties* properties = Properties();
  if (properties && properties->AdjustsListHeightToRows()) NewSize.cy = properties->GetListNearestHeight(NewSize.cy);
  return true;
}

void TcxCustomLookupEditLookupData::DropDown() {
  TcxCustomLookupEditProperties* properties = Properties();
  TcxCustomLookupEdit* edit = Edit();
  if (!properties || !edit) return;
  {
    TLookupChangingBracket changing(properties);
    // This lock outlasts the method: CloseUp releases it. The two calls must stay paired, or the
    // list's notices remain locked after the popup has gone.
    properties->LockListDataChanged();
    properties->ListDroppingDown();
    properties->SetListEvents(TcxLookupListCloseUpEvent(this, &TcxCustomLookupEditLookupData::ListCloseUp),
                              TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListFocusedRowChanged),
                              TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListClick));
    properties->InitListAppearance(edit->PopupControlsLookAndFeel(), edit->ActiveStyle()->Color(),
                                   edit->ActiveStyle()->GetVisibleFont());
    properties->ListShown();
  }
  // Has to be set before the text is applied, because UpdateListFromText filters only a visible
  // list.
  FVisible = true;
  // The key goes first and the text second. If records 2 and 6 both show "Smith" and the key is 6,
  // the focus is already on 6 when the text is compared, so the text does not pull it back to 2.
  SyncListSelection();
  UpdateListFromText();
}

void TcxCustomLookupEditLookupData::CloseUp() {
  TcxCustomLookupEditProperties* properties = Properties();
  if (!properties) return;
  // Lives until after the unlock at the end, so a notice delivered during that unlock finds the
  // editor locked and does not call Changed.
  TLookupChangingBracket changing(properties);
  CancelIncrementalFiltering();
  FVisible = false;
  // Empty handlers cut the list's link to this object; the list belongs to the properties and can
  // outlive this popup.
  properties->SetListEvents(TcxLookupListCloseUpEvent(), TNotifyEvent(), TNotifyEvent());
  properties->ReleaseListMouseCapture();
  properties->ListClosed();
  // The notices held back while the list showed.
  properties->UnlockListDataChanged();
}

void TcxCustomLookupEditLookupData::Initialize(TWinControl* AVisualControlsParent) {
  if (TcxCustomLookupEditProperties* properties = Properties())
    if (TWinControl* list = properties->GetListControl()) list->SetParent(AVisualControlsParent);
}

void TcxCustomLookupEditLookupData::Deinitialize() {
  if (TcxCustomLookupEditProperties* properties = Properties()) properties->DetachListControl();
}

TWinControl* TcxCustomLookupEditLookupData::GetActiveControl() {
  TcxCustomLookupEditProperties* properties = Properties();
  return properties ? properties->GetListControl() : nullptr;
}

void TcxCustomLookupEditLookupData::PositionVisualArea(const TRect& AClientRect) {
  TcxCustomLookupEditProperties* properties = Properties();
  TWinControl* list = properties ? properties->GetListControl() : nullptr;
  if (!list) return;
  list->SetBounds(AClientRect.Left, AClientRect.Top, AClientRect.Right - AClientRect.Left,
                  AClientRect.Bottom - AClientRect.Top);
  // The window handle is created once the bounds are set and before the focused row is scrolled
  // into view.
  list->HandleNeeded();
  properties->MakeListFocusedRowVisible();
}

TSize TcxCustomLookupEditLookupData::GetVisualAreaPreferredSize(Integer, Integer) {
  TcxCustomLookupEditProperties* properties = Properties();
  if (!properties) return TSize{0, 0};
  TcxCustomDataController* list = ListController();
  // The height follows the rows present, up to the drop-down limit and never below one row: with a
  // limit of 8, three rows give 3, twenty give 8 and none gives 1.
  Integer rows = properties->DropDownRows();
  if (list) rows = std::min(rows, list->RowCount());
  rows = std::max(rows, 1);
  return TSize{properties->GetListPreferredWidth(), properties->GetListHeightForRows(rows)};
}

bool TcxCustomLookupEditLookupData::IsMouseOverList(const TPoint& P) {
  TcxCustomLookupEditProperties* properties = Properties();
  TWinControl* list = properties ? properties->GetListControl() : nullptr;
  // The point comes in screen coordinates, while the row test works in those of the list.
  return list && properties->IsMouseOverListRows(list->ScreenToClient(P));
}

void TcxCustomLookupEditLookupData::SetCurrentKey(const Variant& AKey) {
  // An unassigned edit value names no item either.
  TcxCustomLookupEditProperties* properties = Properties();
  const Variant old = FLookupKey;
  FLookupKey = VarIsEmpty(AKey) ? (properties ? properties->GetNullKey() : Variant::Null()) : AKey;
  // The list is moved even when the key is unchanged, since its focus may have wandered, and
  // before the notice, so a handler finds the list already following the new key.
  SyncListSelection();
  if (!SameKey(old, FLookupKey)) DoCurrentKeyChanged();
}

String TcxCustomLookupEditLookupData::GetDisplayText(const Variant& AKey) {
  TcxCustomLookupEditProperties* properties = Properties();
  return properties ? properties->GetLookupDisplayText(AKey) : String();
}

bool TcxCustomLookupEditLookupData::Find(const String& AText) {
  TcxCustomLookupEditProperties* properties = Properties();
  return properties && properties->IsLookupItem(AText);
}

void TcxCustomLookupEditLookupData::DroppedDown(const String&) {
  TcxCustomLookupEdit* edit = Edit();
  if (TcxCustomLookupEditProperties* properties = Properties())
    properties->ListDroppedDown(edit && edit->FindSelection());
}

bool TcxCustomLookupEditLookupData::IsEmpty() {
  TcxCustomLookupEditProperties* properties = Properties();
  TcxCustomDataController* list = ListController();
  // A list with records but no usable display column counts as empty, because none of its records
  // could be shown or found by text.
  return !(properties && properties->GetValidDisplayColumnIndex() >= 0 && list && list->GetRecordCount() > 0);
}

void TcxCustomLookupEditLookupData::Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) {
  TcxCustomLookupEditProperties* properties = Properties();
  TcxCustomDataController* list = ListController();
  if (!properties || !list || list->GetRecordCount() == 0) return;
  {
    TLookupChangingBracket changing(properties);
    properties->LockListDataChanged();
    // Runs before the bracket above ends, so a notice delivered by the unlock still finds the
    // editor locked.
    auto unlock = ScopeExit([&] { properties->UnlockListDataChanged(); });
    // Navigation runs over the unfiltered list, so the filter goes before the rows are counted.
    CancelIncrementalFiltering();
    UpdateDropDownHeight();
    const Integer rows = list->RowCount();
    const Integer page = properties->DropDownRows();
    if (ADirection == egdBegin) {
      list->SetFocusedRowIndex(0);
    } else if (ADirection == egdEnd) {
      list->SetFocusedRowIndex(rows - 1);
    } else {
      // Steps start from the row of the current key, not from wherever the list's focus was left.
      SyncListSelection();
      const Integer row = list->FocusedRowIndex();
      // With five rows, row 4 is the end: the next step goes to 0 when circular and stays
      // otherwise. Without a focused row the index is -1, so a step forward gives row 0.
      const bool atEnd = row >= rows - 1, atBegin = row <= 0;
      Integer target = row;
      switch (ADirection) {
        case egdNext: target = atEnd ? (ACircular ? 0 : row) : row + 1; break;
        // A page stops at the last row before it wraps: with five rows and a page of 3, row 3 goes
        // to 4, and only the following circular page goes to 0.
        case egdPageDown: target = atEnd && ACircular ? 0 : std::min(row + page, rows - 1); break;
        case egdPrev: target = atBegin ? (ACircular ? rows - 1 : std::max(row, 0)) : row - 1; break;
        case egdPageUp: target = atBegin && ACircular ? rows - 1 : std::max(row - page, 0); break;
        default: break;
      }
      list->SetFocusedRowIndex(target);
    }
    const Integer record = list->FocusedRecordIndex();
    if (record >= 0) {
      MakeRecordCurrent(record);
      SelectFocusedRow(true);
    }
  }
  // Reported after both locks have ended, and also when the focus stayed on the same row.
  DoSelectItem();
}

bool TcxCustomLookupEditLookupData::Locate(String& AText, String& ATail, bool) {
  TcxCustomLookupEditProperties* properties = Properties();
  TcxCustomDataController* list = ListController();
  if (!properties || !list) return false;
  const Integer column = properties->GetValidDisplayColumnIndex();
  if (column < 0) return false;
  TLookupChangingBracket changing(properties);
  Integer record = -1;
  if (FVisible && properties->UsesIncrementalFiltering()) {
    if (!AText.empty()) {
      // Kept so that the rows can be brought back if the new text filters them all away.
      const String previous = list->IsIncrementalFilter() ? list->GetIncrementalFilterText() : String();
      list->SetIncrementalFilter(column, AText);
      if (list->RowCount() == 0) {
        // A text no row begins with: the fixed-list styles keep showing the
        // rows of the previous text; a free list shows none.
        if (properties->DropDownListStyle() != lsEditList) {
          // With "An" typed before and "Anx" now, the filter returns to "An". The record stays -1,
          // so the search still fails although rows are showing.
          if (previous.empty())
            list->ResetIncrementalFilter();
          else
            list->SetIncrementalFilter(column, previous);
        }
      } else {
        record = properties->LocateListRecord(column, AText, true);
      }
    } else {
      list->ResetIncrementalFilter();
      record = properties->LocateListRecord(column, AText, true);
    }
    UpdateDropDownHeight();
  } else {
    record = properties->LocateListRecord(column, AText, true);
  }
  // On failure just the selection mark goes. The current key and both text arguments keep their
  // values.
  if (record < 0) {
    SelectFocusedRow(false);
    return false;
  }
  // The focus must move before the selection is marked, because SelectFocusedRow marks whichever
  // row has the focus.
  list->ChangeFocusedRecordIndex(record);
  MakeRecordCurrent(record);
  // The typed prefix in the record's own letter case, the rest as the tail.
  const String text = list->GetDisplayText(record, column);
  // The smaller length keeps the cut inside the record's text. Typing "an" against "Anna" gives
  // "An" as the text and "na" as the tail.
  const size_t typed = std::min(AText.size(), text.size());
  AText = text.substr(0, typed);
  ATail = text.substr(typed);
  SelectFocusedRow(true);
  return true;
}

void TcxCustomLookupEditLookupData::TextChanged() {
  TcxCustomLookupEdit* edit = Edit();
  // Text set while the editor is switching its edit mode is not typing and must not move the list.
  if (!edit || edit->IsEditModeSetting()) return;
  TLookupChangingBracket changing(Properties());
  UpdateListFromText();
}

void TcxCustomLookupEditLookupData::SelectItem() {
  TcxCustomDataController* list = ListController();
  // Accepts a choice only when the focused row is the single selected one. After a failed search
  // no row is marked, so there is nothing to take.
  if (!list || list->GetSelectedCount() != 1 || !IsFocusedRowSelected()) return;
  MakeRecordCurrent(list->FocusedRecordIndex());
  DoSelectItem();
}

void TcxCustomLookupEditLookupData::ListClick(TObject*) { SelectItem(); }

void TcxCustomLookupEditLookupData::ListCloseUp(TObject*, bool AAccept) {
  // The popup is closed through the editor, which learns from the reason whether the choice was
  // accepted.
  if (TcxCustomLookupEdit* edit = Edit()) edit->CloseUp(AAccept ? crEnter : crCancel);
}

bool TcxCustomLookupEditLookupData::IsFocusedRowSelected() {
  TcxCustomDataController* list = ListController();
  return list && list->FocusedRowIndex() >= 0 && list->IsRowSelected(list->FocusedRowIndex());
}

void TcxCustomLookupEditLookupData::DoCurrentKeyChanged() { CallNotifyEvent(this, GetOnCurrentKeyChanged()); }

void TcxCustomLookupEditLookupData::DoSelectItem() { CallNotifyEvent(this, GetOnSelectItem()); }

void TcxCustomLookupEditLookupData::SetCurrentKeyByRecordIndex(Integer ARecordIndex) {
  FLookupKey = Variant(ARecordIndex);
}

void TcxCustomLookupEditLookupData::MakeRecordCurrent(Integer ARecordIndex) {
  // Copied first because the call below overwrites the field. That call is virtual, so the new key
  // may be something other than a record index, and SameKey compares either kind.
  const Variant old = FLookupKey;
  SetCurrentKeyByRecordIndex(ARecordIndex);
  if (!SameKey(old, FLookupKey)) DoCurrentKeyChanged();
}

void TcxCustomLookupEditLookupData::SyncListWithCurrentKey() {
  TcxCustomDataController* list = ListController();
  if (!list || !IsRecordKey(FLookupKey)) return;
  const Integer record = FLookupKey.AsInteger();
  // A key can outlive its record: index 7 in a list of five records leaves the focus where it is.
  if (record >= 0 && record < list->GetRecordCount()) list->ChangeFocusedRecordIndex(record);
}

bool TcxCustomLookupEditLookupData::LocateText(const String& AText) {
  TcxCustomLookupEditProperties* properties = Properties();
  TcxCustomDataController* list = ListController();
  if (!properties || !list) return false;
  const Integer column = properties->GetValidDisplayColumnIndex();
  const Integer record = column >= 0 ? properties->LocateListRecord(column, AText, false) : -1;
  if (record < 0) {
    // The current key is kept on failure; PrepareEditValue chooses the null key itself when it
    // gets false.
    SelectFocusedRow(false);
    return false;
  }
  list->ChangeFocusedRecordIndex(record);
  MakeRecordCurrent(record);
  SelectFocusedRow(true);
  return true;
}

void TcxCustomLookupEditLookupData::CancelIncrementalFiltering() {
  if (TcxCustomDataController* list = ListController()) list->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::SyncListSelection() {
  SyncListWithCurrentKey();
  if (TcxCustomLookupEditProperties* properties = Properties()) properties->MakeListFocusedRowVisible();
}

void TcxCustomLookupEditLookupData::UpdateListFromText() {
  TcxCustomLookupEditProperties* properties = Properties();
  TcxCustomLookupEdit* edit = Edit();
  if (!properties || !edit || properties->InGridDataChanged()) return;
  TcxCustomDataController* list = ListController();
  const String text = edit->Text();
  // The popup's height is reconsidered only when the call reports that the filter text changed.
  if (FVisible && properties->UsesIncrementalFiltering() && list && list->ChangeIncrementalFilterText(text))
    UpdateDropDownHeight();
  bool match = false;
  const Integer column = properties->GetValidDisplayColumnIndex();
  if (column >= 0 && list) {
    const Integer focused = list->FocusedRecordIndex();
    // The comparison ignores letter case, so typing "smith" keeps a focused "Smith".
    match = focused >= 0 && SameText(list->GetDisplayText(focused, column), text);
    // A visible list keeps a matching focused record, which preserves the user's choice among
    // equal texts. A hidden one is searched from the first record again: with "Smith" at 2 and 6
    // and the focus on 6, it goes to 2.
    if (!match || !FVisible) {
      const Integer record = properties->LocateListRecord(column, text, false);
      if (record >= 0) {
        list->ChangeFocusedRecordIndex(record);
        MakeRecordCurrent(record);
        match = true;
      }
    }
  }
  // Without a match the mark is removed, but the focus and the current key stay as they were.
  SelectFocusedRow(match);
}

void TcxCustomLookupEditLookupData::UpdateDropDownHeight() {
  TcxCustomLookupEditProperties* properties = Properties();
  TcxCustomLookupEdit* edit = Edit();
  TcxCustomDataController* list = ListController();
  TWinControl* control = properties ? properties->GetListControl() : nullptr;
  if (!FVisible || !edit || !edit->DroppedDown() || !list || !control) return;
  const Integer rows = std::max(1, std::min(list->RowCount(), properties->DropDownRows()));
  // Stops here when the height already fits, so typing that leaves the number of visible rows
  // unchanged does not place the popup again.
  if (properties->GetListHeightForRows(rows) == control->ClientHeight()) return;
  edit->RepositionPopup();
}

// ---- the editor ----

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomLookupEdit(AOwner, AIsInplace, ComboClassRefs(TcxCustomLookupEditProperties::StaticClass())) {}

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomComboBox(AOwner, AIsInplace, AClassRefs) {
  SetWidth(145);
}

void TcxCustomLookupEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  TcxCustomLookupEditProperties* properties = ActiveProperties();
  if (properties->IsEditValueText()) {
    EditValue = ADisplayValue;
    return;
  }
  TcxCustomLookupEditLookupData* lookup = LookupEditData();
  const String text = VarIsNull(ADisplayValue) || VarIsEmpty(ADisplayValue) ? String() : ADisplayValue.AsString();
  // The current key is tried before any search, so a record picked among several with the same
  // text is not replaced by the first of them.
  const Variant key = lookup ? lookup->GetCurrentKey() : properties->GetNullKey();
  const String keyText = properties->GetLookupDisplayText(key);
  // When the editor forces a letter case, its text can differ from the list's in case alone:
  // "SMITH" must still match the key that shows "Smith".
  const bool same = properties->CharCase() == ecNormal ? keyText == text : SameText(keyText, text);
  if (same)
    EditValue = key;
  else if (lookup && lookup->LocateText(text))
    EditValue = lookup->GetCurrentKey();
  else
    EditValue = properties->GetNullKey();
}

Variant TcxCustomLookupEdit::ConvertDisplayTextToValue() {
  Variant value;
  PrepareEditValue(Variant(Text()), value, Focused());
  return value;
}

void TcxCustomLookupEdit::BeginPosting() {
  // The lock is taken before the base class begins and released in EndPosting after it ends, so it
  // covers the whole posting. Both calls must reach the same properties object for the count to
  // balance.
  ActiveProperties()->DisableChanging();
  TcxCustomComboBox::BeginPosting();
}

void TcxCustomLookupEdit::EndPosting() {
  TcxCustomComboBox::EndPosting();
  ActiveProperties()->EnableChanging();
}

void TcxCustomLookupEdit::HandleFocusEnter() {
  TcxCustomComboBox::HandleFocusEnter();
  // Brings the list into line with the text the editor already holds, before anything is typed.
  if (TcxCustomLookupEditLookupData* lookup = LookupEditData()) lookup->TextChanged();
}

void TcxCustomLookupEdit::OpenPopup() {
  TcxCustomComboBox::OpenPopup();
  // Set after the base class has opened the popup, so the edit value decides the current key
  // rather than a search by text.
  if (TcxCustomLookupEditLookupData* lookup = LookupEditData()) lookup->SetCurrentKey(EditValue());
}

void TcxCustomLookupEdit::SynchronizeDisplayValue() {
  TcxCustomComboBox::SynchronizeDisplayValue();
  // The key follows the edit value only once a popup window exists and while the edit mode is not
  // being set.
  if (PopupWindow() && !IsEditModeSetting())
    if (TcxCustomLookupEditLookupData* lookup = LookupEditData()) lookup->SetCurrentKey(EditValue());
}

void TcxCustomLookupEdit::BeforeRepositoryItemChange() {
  // The list belongs to the properties, which may go on serving other
  // editors: it leaves this editor's popup before they stop being its own.
  if (auto* properties = dynamic_cast<TcxCustomLookupEditProperties*>(ActiveProperties()))
    properties->DetachListControl();
}

void TcxCustomLookupEdit::RepositionPopup() {
  if (!DroppedDown()) return;
  PositionPopupWindow();
}

namespace cxLookupEdit {

// The lookup classes add no registration of their own and rely on that of the drop-down editors.
void RegisterUnit() { cxDropDownEdit::RegisterUnit(); }

}  // namespace cxLookupEdit
