// The MRU editor: the list of recent texts and the ellipsis button.

#include "ui/controls/cxMRUEdit.h"

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxFilterControlUtils.h"

namespace cxMRUEditUnit {

// Keeps a combo box's lookup list in most-recent-first order and drives the extra ellipsis button
// beside the drop-down one. Confirmed text travels from the editor's key, lookup and display-value
// handlers into AddItem, then into InternalAddItem on the active properties, which reorders or
// extends the list and trims it through CutList. The button's visibility, the glyph index and the
// button's kind all follow ShowEllipsis and must stay in step. The unit's start and stop
// procedures enter and remove the classes in the registries.
constexpr TPropInfo MRUEditPropertiesProps[] = {
    QV_COMBO_PROPERTIES_PROPS(TcxMRUEditProperties, QV_PROP_CLASS(TcxMRUEditProperties, LookupItems, TStrings)),
    QV_PROP_INT(TcxMRUEditProperties, MaxItemCount, 0),
    QV_PROP_BOOL(TcxMRUEditProperties, ShowEllipsis, true),
    QV_PROP_EVENT(TcxMRUEditProperties, OnButtonClick),
    QV_PROP_EVENT(TcxMRUEditProperties, OnDeleteLookupItem),
};

const TPropInfo MRUEditProps[] = {
    QV_PROP_CLASS_RO(TcxMRUEdit, Properties, TcxMRUEditProperties),
    QV_PROP_CLASS(TcxMRUEdit, Style, TcxEditStyle),
    QV_PROP_CLASS(TcxMRUEdit, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxMRUEdit, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxMRUEdit, StyleHot, TcxEditStyle),
    QV_PROP_STR(TcxMRUEdit, Text),
    QV_PROP_EVENT(TcxMRUEdit, OnEditing),
    QV_EDIT_CONTROL_PROPS(TcxMRUEdit),
};

}  // namespace cxMRUEditUnit

using namespace cxMRUEditUnit;

QV_CLASS_IMPL(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
QV_CLASS_IMPL_PUBLISHED(TcxMRUEditProperties, TcxCustomMRUEditProperties, MRUEditPropertiesProps)
QV_CLASS_IMPL(TcxCustomMRUEdit, TcxCustomComboBox)
QV_CLASS_IMPL_PUBLISHED(TcxMRUEdit, TcxCustomMRUEdit, MRUEditProps)

// ---- properties ----

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner) {
  // The added button takes index 1, the index that SetShowEllipsis, FireButtonClick and
  // HandlePropertiesChanged rely on. Adding another button before it would break all three.
  TcxEditButton* ellipsis = Buttons()->Add();
  ellipsis->SetKind(bkEllipsis);
  ellipsis->SetDefault(true);
  SetGlyphButtonIndex(1);
  SetDropDownListStyle(lsEditList);
  SetMRUMode(true);
}

TcxEditClassRef TcxCustomMRUEditProperties::GetContainerClass() {
  return {TcxMRUEdit::StaticClass(), &TcxMRUEdit::New};
}

// A source of another class goes to the base alone. Otherwise the setters run inside one update
// block, and ScopeExit closes it even if a step throws.
void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  if (!src) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomComboBoxProperties::Assign(Source);
  // This may trim the list at once. The delete handler is copied further down, so items dropped
  // here are reported to the handler this object had before.
  SetMaxItemCount(src->FMaxItemCount);
  SetShowEllipsis(src->FShowEllipsis);
  FOnButtonClick = src->FOnButtonClick;
  FOnDeleteLookupItem = src->FOnDeleteLookupItem;
}

// The list is copied outwards, from this object into AProperties; the test against this avoids
// assigning a list to itself.
void TcxCustomMRUEditProperties::Update(TcxCustomEditProperties* AProperties) {
  TcxCustomComboBoxProperties::Update(AProperties);
  if (auto* other = dynamic_cast<TcxCustomMRUEditProperties*>(AProperties))
    if (other != this) other->LookupItems()->Assign(LookupItems());
}

void TcxCustomMRUEditProperties::FireNewLookupDisplayText(const String& AText) {
  if (OnNewLookupDisplayText()) OnNewLookupDisplayText()(this, AText);
}

// Drops the oldest texts from the end; 0 means no limit. With a maximum of 3 and five items, index
// 4 goes first, then index 3.
void TcxCustomMRUEditProperties::CutList() {
  if (FMaxItemCount <= 0) return;
  TStrings* items = LookupItems();
  while (items->Count() > FMaxItemCount) {
    const Integer last = items->Count() - 1;
    // The event comes before the deletion, so the handler can still read the item at that index.
    if (FOnDeleteLookupItem) FOnDeleteLookupItem(this, last);
    items->Delete(last);
  }
}

// Empty text and text already at the top change nothing. A known text moves up without an event or
// a trim, as the count stays the same: adding "a" to "b", "a" gives "a", "b".
void TcxCustomMRUEditProperties::InternalAddItem(const String& AText, bool AFireEvent) {
  if (AText.empty()) return;
  TStrings* items = LookupItems();
  const Integer index = items->IndexOf(AText);
  if (index == 0) return;
  if (index < 0) {
    // Fired before the insertion, so the handler sees the list without the new text.
    if (AFireEvent) FireNewLookupDisplayText(AText);
    items->Insert(0, AText);
    CutList();
  } else {
    items->Move(index, 0);
  }
}

void TcxCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMaxItemCount == Value) return;
  FMaxItemCount = Value;
  CutList();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (FShowEllipsis == Value) return;
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  FShowEllipsis = Value;
  // The count is checked because the buttons collection may hold fewer than two entries.
  if (Buttons()->Count() > 1) Buttons()->Items(1)->SetVisible(Value);
  SetGlyphButtonIndex(Value ? 1 : 0);
}

// ---- the editor ----

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMRUEdit(AOwner, AIsInplace, ComboClassRefs(TcxCustomMRUEditProperties::StaticClass())) {}

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomComboBox(AOwner, AIsInplace, AClassRefs) {}

void TcxCustomMRUEdit::AddItem(const String& AText) {
  if (AText.empty()) return;
  // The editor announces a new text itself, then passes false below so that the properties do not
  // announce it a second time.
  if (ActiveProperties()->LookupItems()->IndexOf(AText) < 0) DoNewLookupDisplayText(AText);
  ActiveProperties()->InternalAddItem(AText, false);
}

// Only index 1, the ellipsis, counts. The editor's own properties are notified first, then those
// of the repository item, so both handlers can run for one click.
void TcxCustomMRUEdit::FireButtonClick(Integer AButtonIndex) {
  if (AButtonIndex != 1) return;
  if (Properties()->OnButtonClick()) Properties()->OnButtonClick()(this);
  if (RepositoryItem())
    if (auto* properties = dynamic_cast<TcxCustomMRUEditProperties*>(RepositoryItem()->Properties()))
      if (properties->OnButtonClick()) properties->OnButtonClick()(this);
}

void TcxCustomMRUEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  // Enter stores the text before the base handles the key. With Alt held, or an item selected in
  // the open popup, nothing is stored here.
  if (Key == VK_RETURN && !Shift.Contains(ssAlt) && !(HasPopupWindow() && SelectedItem() >= 0)) AddItem(Text());
  TcxCustomComboBox::EditKeyDown(Key, Shift);
}

void TcxCustomMRUEdit::ApplyCurrentLookupKey(TObject* Sender) {
  // The base goes first so that Text() already holds the chosen item when it is stored.
  TcxCustomComboBox::ApplyCurrentLookupKey(Sender);
  if (!FLookupItemsScrolling && DoEditing()) AddItem(Text());
}

void TcxCustomMRUEdit::UpdateDisplayValue(const Variant& ADisplayValue) {
  // Stores the text shown so far, before the base puts the new display value in its place.
  AddItem(Text());
  TcxCustomComboBox::UpdateDisplayValue(ADisplayValue);
}

void TcxCustomMRUEdit::HandlePropertiesChanged(TObject* Sender) {
  TcxCustomMRUEditProperties* properties = ActiveProperties();
  const Integer index = properties->ShowEllipsis() ? 1 : 0;
  if (index < properties->Buttons()->Count()) {
    TcxEditButton* button = properties->Buttons()->Items(index);
    TBitmap* glyph = properties->ButtonGlyph();
    // A non-empty glyph wins; without one the kind is the ellipsis, or the down arrow when the
    // ellipsis is hidden and index 0 is the target.
    const TcxEditButtonKind kind = glyph && !glyph->Empty()     ? bkGlyph
                                   : properties->ShowEllipsis() ? bkEllipsis
                                                                : bkDown;
    if (button->Kind() != kind) {
      // The lock keeps this change of kind from being announced as another properties change while
      // one is being handled.
      properties->LockUpdate(true);
      button->SetKind(kind);
      properties->LockUpdate(false);
    }
  }
  TcxCustomComboBox::HandlePropertiesChanged(Sender);
}

TcxMRUEdit::TcxMRUEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMRUEdit(AOwner, AIsInplace, ComboClassRefs(TcxMRUEditProperties::StaticClass())) {}

namespace cxMRUEdit {

namespace {

void StartMRUEditUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxMRUEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryMRUItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxMRUEditProperties::StaticClass(),
                                                             TcxFilterTextEditHelper::Class());
  RegisterClass(TcxMRUEdit::StaticClass());
}

void StopMRUEditUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxMRUEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxMRUEditProperties::StaticClass(),
                                                               TcxFilterTextEditHelper::Class());
  UnRegisterClass(TcxMRUEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The drop-down unit is entered first because this editor is built on its classes.
  cxDropDownEdit::RegisterUnit();
  ::RegisterUnit(u"cxMRUEdit", &StartMRUEditUnit, &StopMRUEditUnit);
}

}  // namespace cxMRUEdit
