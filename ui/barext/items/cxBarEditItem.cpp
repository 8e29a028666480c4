// The bar edit item: its effective properties and value, the drawing of idle
// links through the editor's own view info, and editing in place with the
// shared in-place editor borrowed into the bar.

#include "ui/barext/items/cxBarEditItem.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/barext/items/cxBarEditItemValueEditor.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxStyles.h"
#include "ui/foundation/zqCore.h"

namespace {

// These objects are shared by the bar edit items and made on first use by the accessors in
// cxBarEditItem. UnregisterBarEditItem deletes them and sets the pointers back to null.
TcxEditRepositoryTextItem* gTextRepositoryItem = nullptr;
TcxInplaceEditList* gInplaceEditList = nullptr;
TEditorParentForm* gEditorParentForm = nullptr;
TFakeWinControl* gFakeWinControl = nullptr;
TcxEditStyle* gEditStyle = nullptr;

// A weak reference to an object for the length of a scope.
class TWeak {
 public:
  // Methods below make one of these before they run code that may destroy the control, such as a
  // saved event handler, and test it before they touch a member again.
  explicit TWeak(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TWeak() { DestroyObjectLink(FLink); }
  // A copy would hold the same link and destroy it a second time, so copying is ruled out.
  TWeak(const TWeak&) = delete;
  TWeak& operator=(const TWeak&) = delete;
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// Every other top-level window of the process is disabled for the scope
// while the application is not in the foreground, so that the focus moves
// of hiding the editor cannot bring one of them forward.
class TDisabledOtherWindows {
 public:
  explicit TDisabledOtherWindows(HWND AKeep) {
    if (Application && Application->Active()) return;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
      if (w != AKeep && IsWindowEnabled(w) && IsWindowVisible(w)) {
        EnableWindow(w, false);
        // Only windows that were enabled on entry are recorded. The destructor therefore does not
        // enable one that was disabled already, such as the owner of a modal dialog.
        FDisabled.push_back(w);
      }
  }
  ~TDisabledOtherWindows() {
    // A recorded window may have been destroyed during the scope, so its handle is tested before
    // use.
    for (HWND w : FDisabled)
      if (IsWindow(w)) EnableWindow(w, true);
  }
  TDisabledOtherWindows(const TDisabledOtherWindows&) = delete;
  TDisabledOtherWindows& operator=(const TDisabledOtherWindows&) = delete;

 private:
  std::vector<HWND> FDisabled;
};

// Climbs the chain of parents to the top-level window; a null handle gives null.
HWND RootOf(HWND AWnd) { return AWnd ? GetAncestor(AWnd, GA_ROOT) : nullptr; }

// The item's value as the form description keeps it.
void WriteVariant(TWriter* Writer, const Variant& V) {
  // The integer types are all written through WriteInteger, so the exact type is lost: a Byte 5
  // comes back as an ordinary integer. Types without a case are written as their text and come
  // back as strings. ReadVariant has to accept each form written here.
  switch (VarType(V) & varTypeMask) {
    case varEmpty: Writer->WriteValue(vaNil); break;
    case varNull: Writer->WriteValue(vaNull); break;
    case varBoolean: Writer->WriteBoolean(V.AsBoolean()); break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: Writer->WriteInteger(V.AsInt64()); break;
    case varSingle:
    case varDouble: Writer->WriteDouble(V.AsDouble()); break;
    case varCurrency: Writer->WriteCurrency(V.AsCurrency()); break;
    case varDate: Writer->WriteDate(V.AsDateTime()); break;
    default: Writer->WriteString(V.AsString()); break;
  }
}

Variant ReadVariant(TReader* Reader) {
  // NextValue only looks ahead, so each accepted branch has to consume the value. That is why the
  // branches for vaNil and vaNull call ReadValue although the result is already known; without it
  // the reader would stand on the same marker again.
  switch (Reader->NextValue()) {
    case vaNil: Reader->ReadValue(); return Variant();
    case vaNull: Reader->ReadValue(); return Variant::Null();
    case vaFalse:
    case vaTrue: return Variant(Reader->ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(Reader->ReadInteger());
    case vaInt64: return Variant(Reader->ReadInt64());
    case vaSingle: return Variant(double(Reader->ReadSingle()));
    case vaDouble: return Variant(Reader->ReadDouble());
    case vaExtended: return Variant(double(Reader->ReadFloat()));
    case vaCurrency: return Variant::FromCurrency(Reader->ReadCurrency());
    case vaDate: return Variant::FromDate(Reader->ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(Reader->ReadString());
    // Sets, lists, binary data and other kinds that WriteVariant does not produce are refused.
    default: throw EReadError(u"Invalid property value");
  }
}

// PropertiesClassName stands before Properties: setting the class name creates the object that the
// nested properties are then read into.
constexpr TPropInfo BarEditItemProps[] = {
    QV_PROP_BOOL(TcxCustomBarEditItem, BarStyleDropDownButton, true),
    QV_PROP_STR(TcxCustomBarEditItem, PropertiesClassName),
    QV_PROP_CLASS(TcxCustomBarEditItem, Properties, TcxCustomEditProperties).WithStored([](TObject* o) {
      // The item's own properties are worth storing only when a class is chosen and no repository
      // item takes their place.
      auto* item = static_cast<TcxCustomBarEditItem*>(o);
      return item->PropertiesClass() != nullptr && item->RepositoryItem() == nullptr;
    }),
    QV_PROP_EVENT(TcxCustomBarEditItem, PropertiesEvents),
};

constexpr TPropInfo PublishedBarEditItemProps[] = {
    QV_PROP_BOOL(TzqBarItem, CanSelect, true),
    // Form descriptions keep the value as "InternalEditValue", whose form
    // follows the editor kind (bytes for blob kinds), never under this name.
    QV_PROP_VARIANT(TcxCustomBarEditItem, EditValue).WithStored([](TObject*) { return false; }),
    QV_PROP_INT(TcxCustomBarEditItem, Height, 0),
    QV_PROP_CLASS(TcxCustomBarEditItem, RepositoryItem, TcxEditRepositoryItem),
    QV_PROP_CLASS(TcxCustomBarEditItem, StyleEdit, TcxStyle),
};

}  // namespace

QV_CLASS_IMPL(TEditorParentForm, TCustomForm)
QV_CLASS_IMPL(TFakeWinControl, TWinControl)
QV_CLASS_IMPL_PUBLISHED(TcxCustomBarEditItem, TzqCustomBarEdit, BarEditItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxBarEditItem, TcxCustomBarEditItem, PublishedBarEditItemProps)
QV_CLASS_IMPL(TcxBarEditItemControl, TzqBarCustomEditControl)
QV_CLASS_IMPL(TcxBarEditItemVerticalButtonControl, TzqBarButtonControl)

// ---- TEditorParentForm ----

TEditorParentForm::TEditorParentForm(TComponent* AOwner) : TCustomForm(AOwner) {
  // This borderless form carries the shared editor inside a bar. With poDesigned it stays at the
  // bounds that UpdateWindowParams gives it instead of being placed by the framework.
  SetName(u"EditorParentForm");
  SetBorderStyle(bsNone);
  SetPosition(poDesigned);
}

// If the bar lives in a popup window, moving the focus into the editor could make that popup
// close. Its deactivation is locked for the length of the call.
bool TEditorParentForm::SetFocusedControl(TWinControl* Control) {
  auto* popup = dynamic_cast<TcxCustomPopupWindow*>(FindControl(RootOf(ParentWindow())));
  if (!popup) return TCustomForm::SetFocusedControl(Control);
  TWeak alive(popup);
  popup->LockDeactivate(true);
  // Runs on an exception too, so the popup does not stay locked. Setting the focus may destroy the
  // popup, hence the weak reference.
  auto unlock = ScopeExit([&] {
    if (alive) popup->LockDeactivate(false);
  });
  return TCustomForm::SetFocusedControl(Control);
}

// ---- TFakeWinControl ----

TFakeWinControl::TFakeWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetName(u"FakeWinControl");
  SetVisible(false);
}

TFakeWinControl::~TFakeWinControl() {
  // StartEditing makes the active form the parent of this control, and a form destroys its child
  // controls along with itself. Clearing the pointer lets FakeWinControl make a new one
  // afterwards.
  if (gFakeWinControl == this) gFakeWinControl = nullptr;
}

// ---- the shared objects ----

namespace cxBarEditItem {

// This accessor and those below create their object on the first call. Code that must not bring
// one into being, such as the control's destructor, tests the global pointer instead.
TcxEditRepositoryTextItem* TextRepositoryItem() {
  if (!gTextRepositoryItem) gTextRepositoryItem = new TcxEditRepositoryTextItem(nullptr);
  return gTextRepositoryItem;
}

TcxInplaceEditList* InplaceEditList() {
  if (!gInplaceEditList) gInplaceEditList = new TcxInplaceEditList(nullptr);
  return gInplaceEditList;
}

TEditorParentForm* EditorParentForm() {
  if (!gEditorParentForm) gEditorParentForm = new TEditorParentForm(nullptr);
  return gEditorParentForm;
}

TFakeWinControl* FakeWinControl() {
  if (!gFakeWinControl) gFakeWinControl = new TFakeWinControl(nullptr);
  return gFakeWinControl;
}

// One style object serves all items. PrepareEditStyle and DrawCommandsListImage fill it right
// before they create view data, so do not count on values left in it by an earlier use.
TcxEditStyle* EditStyle() {
  if (!gEditStyle) gEditStyle = new TcxEditStyle(nullptr, true);
  return gEditStyle;
}

}  // namespace cxBarEditItem

// ---- TcxCustomBarEditItem ----

TcxCustomBarEditItem::TcxCustomBarEditItem(TComponent* AOwner) : TzqCustomBarEdit(AOwner) {
  FEditValue = Variant::Null();
  // With neither a repository item nor a class chosen yet, this picks the shared text item, so a
  // new item has working properties from the start.
  UpdatePropertiesValue();
  FPrevIsBlobEditValue = IsBlobEditValue();
}

// The pointers are cleared directly rather than through the setters, which would choose new
// properties and update the bars in the middle of destruction. The change handler comes off before
// the properties are deleted, and the item leaves the listener list so that the repository item
// does not call it later.
TcxCustomBarEditItem::~TcxCustomBarEditItem() {
  FRepositoryItem = nullptr;
  FPropertiesClass = nullptr;
  if (FProperties) {
    FProperties->SetOnPropertiesChanged({});
    delete FProperties;
    FProperties = nullptr;
  }
  if (FRepositoryItemValue) FRepositoryItemValue->RemoveListener(this);
  FRepositoryItemValue = nullptr;
  FPropertiesValue = nullptr;
  FEditData.reset();
  // A shared editor that still posts its value here gets its own handler back.
  for (Integer i = 0; gInplaceEditList && i < gInplaceEditList->Count(); ++i)
    if (TcxCustomEdit* edit = gInplaceEditList->Edits(i);
        edit && edit->Properties() && edit->Properties()->OnEditValueChanged().Object() == this)
      edit->Properties()->SetOnEditValueChanged(FPrevOnEditValueChanged);
}

void TcxCustomBarEditItem::SetBarStyleDropDownButton(bool Value) {
  if (FBarStyleDropDownButton == Value) return;
  FBarStyleDropDownButton = Value;
  UpdateBars();
}

// Returns what the user has typed so far if the current link's control is an edit control, and the
// stored value otherwise. EditValue gives the stored value alone.
Variant TcxCustomBarEditItem::CurEditValue() {
  TzqBarItemLink* link = CurItemLink();
  if (auto* control = link ? dynamic_cast<TcxBarEditItemControl*>(link->Control()) : nullptr)
    return control->CurEditValue();
  return FEditValue;
}

// An equal value is dropped without notice, but only if the editor kind allows comparing and the
// variant types match. An Integer 1 replacing the string "1" therefore counts as a change and
// raises DoChange.
void TcxCustomBarEditItem::SetEditValue(const Variant& Value) {
  TcxCustomEditProperties* properties = GetProperties();
  if (properties && properties->CanCompareEditValue() && VarType(FEditValue) == VarType(Value) &&
      cxVariants::AreValuesStrictlyEqual(FEditValue, Value))
    return;
  FEditValue = Value;
  DoChange();
  // Idle links draw the value themselves and need repainting. The control selected in the active
  // bar is left out.
  for (Integer i = 0; i < LinkCount(); ++i) {
    TzqBarItemControl* control = GetLinks(i)->Control();
    if (control && !control->IsSelectedInActiveBar()) control->Repaint();
  }
}

void TcxCustomBarEditItem::SetHeight(Integer Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  UpdateBars();
}

// Not a plain getter: each call removes the default-values provider from the properties in effect,
// inside a pair of locks. Code that must leave them untouched reads FPropertiesValue, as
// IsBlobEditValue does.
TcxCustomEditProperties* TcxCustomBarEditItem::GetProperties() {
  if (FPropertiesValue) {
    FPropertiesValue->LockUpdate(true);
    FPropertiesValue->SetIDefaultValuesProvider(nullptr);
    FPropertiesValue->LockUpdate(false);
  }
  return FPropertiesValue;
}

// Copies the settings into the item's own object and does not keep Value. Without a properties
// class there is no such object and the call does nothing, so the class has to be set first.
void TcxCustomBarEditItem::SetProperties(TcxCustomEditProperties* Value) {
  if (Value && FProperties) FProperties->Assign(Value);
}

// Replaces the item's own properties object; choosing the same class again keeps its settings.
// From the delete until UpdatePropertiesValue runs at the end, FPropertiesValue may still point to
// the old object, so nothing in between may call GetProperties.
void TcxCustomBarEditItem::SetPropertiesClass(TClass Value) {
  if (FPropertiesClass == Value) return;
  if (FProperties) {
    FProperties->LockUpdate(true);
    FProperties->SetOnPropertiesChanged({});
    delete FProperties;
    FProperties = nullptr;
  }
  FPropertiesClass = Value;
  if (Value) {
    FProperties = static_cast<TcxCustomEditProperties*>(Value->Create(this));
    FProperties->LockUpdate(true);
    FProperties->LockUpdate(false);
  }
  UpdatePropertiesValue();
}

String TcxCustomBarEditItem::PropertiesClassName() const {
  return FPropertiesClass ? String(FPropertiesClass->Name) : String();
}

// If the registry has no class to give for the name, the item loses its own properties and
// UpdatePropertiesValue falls back to another source.
void TcxCustomBarEditItem::SetPropertiesClassName(const String& Value) {
  SetPropertiesClass(cxEdit::GetEditPropertiesRegistry()->FindByClassName(Value));
}

void TcxCustomBarEditItem::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  FRepositoryItem = Value;
  UpdatePropertiesValue();
}

TcxStyle* TcxCustomBarEditItem::StyleEdit() const { return StylesData()->GetStyle(1); }

void TcxCustomBarEditItem::SetStyleEdit(TcxStyle* Value) { StylesData()->SetStyle(1, Value); }

bool TcxCustomBarEditItem::IsEditable() {
  TcxCustomEditProperties* properties = GetProperties();
  return properties && properties->GetSupportedOperations().Contains(esoEditing);
}

// True for editor kinds that can show a caption but cannot be edited. For these the editor draws
// the item's caption in place of a value, and the bar control gives up its own caption area. A
// kind that supports both is not caption-only.
bool TcxCustomBarEditItem::IsCaptionOnly() {
  TcxCustomEditProperties* properties = GetProperties();
  return properties && !properties->GetSupportedOperations().Contains(esoEditing) &&
         properties->GetSupportedOperations().Contains(esoShowingCaption);
}

// Decides whether the bar's painter draws the drop-down arrow. Exactly one button may be visible,
// and it must be a down button on the right side. A hidden second button does no harm, while a
// visible ellipsis next to the arrow makes the answer false.
bool TcxCustomBarEditItem::HasBarStyleDropDownButton() {
  TcxCustomEditProperties* properties = GetProperties();
  if (!FBarStyleDropDownButton || !properties) return false;
  TcxEditButtons* buttons = properties->Buttons();
  TcxEditButton* first = nullptr;
  Integer visible = 0;
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Visible()) {
      if (!first) first = buttons->Items(i);
      ++visible;
    }
  return visible == 1 && first->Kind() == bkDown && !first->LeftAlignment();
}

// Chooses the properties in effect: the assigned repository item first, then the item's own
// properties, and the shared text item if there is neither. Whatever depended on the old choice is
// then thrown away or refreshed.
void TcxCustomBarEditItem::UpdatePropertiesValue() {
  TcxEditRepositoryItem* item = FRepositoryItem;
  if (!item && !FProperties) item = cxBarEditItem::TextRepositoryItem();
  // The listener moves only when the source really changes, so the item is registered with one
  // repository item at a time.
  if (item != FRepositoryItemValue) {
    if (FRepositoryItemValue) FRepositoryItemValue->RemoveListener(this);
    FRepositoryItemValue = item;
    if (item) item->AddListener(this);
  }
  FPropertiesValue = item ? item->Properties() : FProperties;
  // The own properties report changes only while they are in effect. Behind a repository item they
  // may change without touching the bars.
  if (FProperties)
    FProperties->SetOnPropertiesChanged(item ? TNotifyEvent()
                                             : TNotifyEvent(this, &TcxCustomBarEditItem::OwnPropertiesChanged));
  // During destruction the pointers above are still brought up to date, but bars and listeners are
  // not told.
  if (ComponentState().Contains(csDestroying)) return;
  // The edit data was made by an editor working with the former properties, so it is dropped
  // together with the reference handed to editors. The next activation makes it anew.
  FEditData.reset();
  FEditDataRef = nullptr;
  CheckIsBlobEditValue();
  UpdateBars({bkBarControl, bkBarQuickControl, bkSubMenu});
  NotifyListeners();
  if (BarManager()) BarManager()->MarkModified();
}

void TcxCustomBarEditItem::OwnPropertiesChanged(TObject*) { PropertiesChanged(); }

// Runs when the properties in effect change in place. The source stays the same, so listeners and
// handlers need no attention.
void TcxCustomBarEditItem::PropertiesChanged() {
  FEditData.reset();
  FEditDataRef = nullptr;
  CheckIsBlobEditValue();
  UpdateBars({bkBarControl, bkBarQuickControl, bkSubMenu});
}

// A blob kind keeps its value as bytes and other kinds as a plain variant. When the item crosses
// from one to the other, the old value is reset to Null; a change within the same group keeps it.
void TcxCustomBarEditItem::CheckIsBlobEditValue() {
  const bool blob = IsBlobEditValue();
  if (blob == FPrevIsBlobEditValue) return;
  FPrevIsBlobEditValue = blob;
  SetEditValue(Variant::Null());
}

bool TcxCustomBarEditItem::IsBlobEditValue() {
  return FPropertiesValue && FPropertiesValue->GetSpecialFeatures().Contains(esfBlobEditValue);
}

void TcxCustomBarEditItem::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItemValue) {
    // The item is going: it must not be told we leave it.
    Sender->RemoveListener(this);
    FRepositoryItemValue = nullptr;
    FPropertiesValue = FProperties;
  }
  // Clearing the assigned item runs UpdatePropertiesValue, which settles on the own properties or,
  // failing those, the shared text item.
  if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxCustomBarEditItem::PropertiesChanged(TcxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItemValue) PropertiesChanged();
}

// The class comes first because SetProperties needs an object to copy into. The edit value is not
// part of what this method copies itself.
void TcxCustomBarEditItem::Assign(TPersistent* Source) {
  TzqCustomBarEdit::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomBarEditItem*>(Source)) {
    SetPropertiesClass(source->PropertiesClass());
    SetRepositoryItem(source->RepositoryItem());
    SetProperties(source->FProperties);
  }
}

// An assigned OnClick takes the place of the built-in value editor. Without one the editor opens,
// unless the properties are read-only.
void TcxCustomBarEditItem::DoClick() {
  TzqCustomBarEdit::DoClick();
  if (OnClick()) return;
  TcxCustomEditProperties* properties = GetProperties();
  if (properties && !properties->ReadOnly()) cxBarEditItemValueEditor::ShowValueEditor(this, ClickItemLink());
}

// A vertical bar has no room for an edit field, so the item appears there as a button.
TClass TcxCustomBarEditItem::GetControlClass(bool AVertical) {
  return AVertical ? TcxBarEditItemVerticalButtonControl::StaticClass() : TcxBarEditItemControl::StaticClass();
}

bool TcxCustomBarEditItem::AcceptsAccelerator(TzqBarItemLink* ALink) {
  return TzqCustomBarEdit::AcceptsAccelerator(ALink) && IsEditable();
}

// ---- streaming of the value ----

bool TcxCustomBarEditItem::IsEditValueStored(TFiler* Filer) {
  // With an ancestor, the value is stored if it differs from the inherited one in type or content.
  // If the ancestor holds 5 and this item Null, the Null is written, since otherwise the 5 would
  // come back on loading. Without an ancestor only a Null is left out.
  if (auto* ancestor = dynamic_cast<TcxCustomBarEditItem*>(Filer->Ancestor()))
    return !(VarType(ancestor->FEditValue) == VarType(FEditValue) &&
             cxVariants::AreValuesStrictlyEqual(ancestor->FEditValue, FEditValue));
  return !VarIsNull(FEditValue);
}

void TcxCustomBarEditItem::DefineProperties(TFiler* Filer) {
  TzqCustomBarEdit::DefineProperties(Filer);
  const bool stored = IsEditValueStored(Filer);
  // The kind is read before the value, so the reader knows which form to expect.
  if (IsBlobEditValue())
    Filer->DefineBinaryProperty(u"InternalEditValue", TStreamProc(this, &TcxCustomBarEditItem::ReadBinaryEditValue),
                                TStreamProc(this, &TcxCustomBarEditItem::WriteBinaryEditValue), stored);
  else
    Filer->DefineProperty(u"InternalEditValue", TReaderProc(this, &TcxCustomBarEditItem::ReadEditValue),
                          TWriterProc(this, &TcxCustomBarEditItem::WriteEditValue), stored);
}

// Goes through SetEditValue, so a loaded value raises the change notice and repaints links like
// one set in code.
void TcxCustomBarEditItem::ReadEditValue(TReader* Reader) { SetEditValue(ReadVariant(Reader)); }

void TcxCustomBarEditItem::WriteEditValue(TWriter* Writer) { WriteVariant(Writer, FEditValue); }

// The data is a four-byte length followed by that many bytes; a value of "abc" takes 7 bytes in
// all. WriteBinaryEditValue produces the same layout, so the two must change together.
void TcxCustomBarEditItem::ReadBinaryEditValue(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, sizeof(size));
  // A length beyond the bytes that follow is a damaged description.
  if (size < 0 || Int64(size) > Stream->Size() - Stream->Position()) throw EReadError(u"Stream read error");
  // Allocated only after the length has passed the test above, so a damaged length cannot ask for
  // a huge buffer.
  AnsiString bytes(size_t(size), '\0');
  Stream->ReadBuffer(bytes.data(), size);
  SetEditValue(Variant(bytes));
}

void TcxCustomBarEditItem::WriteBinaryEditValue(TStream* Stream) {
  const AnsiString bytes = zqCore::ConvertVariantToAnsi(FEditValue);
  const Integer size = Integer(bytes.size());
  Stream->WriteBuffer(&size, sizeof(size));
  Stream->WriteBuffer(bytes.data(), size);
}

// ---- TcxBarEditItemControl ----

TcxBarEditItemControl::~TcxBarEditItemControl() {
  if (!FEdit) return;
  // Gone while editing (its item or bar went): the shared editor and form
  // leave the bar without storing anything.
  RestoreEditEvents();
  // The view info belongs to the shared editor and outlives this control. Its handlers point here
  // and have to go first.
  if (FEdit->ViewInfo()) ClearViewInfoEvents(FEdit->ViewInfo());
  if (gFakeWinControl) gFakeWinControl->SetParent(nullptr);
  // The shared list owns the editor, so it is detached and forgotten here, not deleted.
  FEdit->SetParent(nullptr);
  FEdit->SetRepositoryItem(nullptr);
  FEdit = nullptr;
  if (gEditorParentForm) {
    gEditorParentForm->Hide();
    gEditorParentForm->SetParentWindow(nullptr);
  }
}

TcxCustomBarEditItem* TcxBarEditItemControl::Item() const { return dynamic_cast<TcxCustomBarEditItem*>(GetItem()); }

// During editing this is the editor's current value, which may not have been stored in the item
// yet.
Variant TcxBarEditItemControl::CurEditValue() {
  if (FEdit) return FEdit->EditingValue();
  TcxCustomBarEditItem* item = Item();
  return item ? item->EditValue() : Variant::Null();
}

TcxCustomEditProperties* TcxBarEditItemControl::GetEditProperties() {
  TcxCustomBarEditItem* item = Item();
  return item ? item->GetProperties() : nullptr;
}

// Shows or hides an open popup without closing it. SW_SHOWNOACTIVATE keeps the activation where it
// is, and a popup without a window handle is left alone so that none gets created.
void TcxBarEditItemControl::ShowPopupWindows(bool AShow) {
  auto* dropDown = dynamic_cast<TcxCustomDropDownEdit*>(FEdit);
  if (!dropDown || !dropDown->HasPopupWindow() || !dropDown->PopupWindow()) return;
  TcxCustomEditPopupWindow* popup = dropDown->PopupWindow();
  if (popup->HandleAllocated()) ShowWindow(popup->Handle(), AShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

bool TcxBarEditItemControl::CanDeactivate() {
  if (!TzqBarCustomEditControl::CanDeactivate()) return false;
  // A drop-down editor that must stay (its popup is busy) keeps the bar open.
  auto* dropDown = dynamic_cast<TcxCustomDropDownEdit*>(FEdit);
  return !dropDown || dropDown->CanHide();
}

// An item that cannot be edited has nothing to select in normal use, but it can still be picked
// while the bars are being customized.
bool TcxBarEditItemControl::IsSelectable() {
  if (!TzqBarCustomEditControl::IsSelectable()) return false;
  TcxCustomBarEditItem* item = Item();
  if (item && item->IsEditable()) return true;
  TzqBarManager* manager = GetBarManager();
  return manager && manager->IsCustomizing();
}

// Follows the mouse over an idle editor: recalculates its look, repaints against the former one
// and renews the hint when another button comes under the cursor. With a live editor it stops
// early, since that window tracks the mouse itself.
void TcxBarEditItemControl::UpdateHotPart(const TPoint& P) {
  TzqBarCustomEditControl::UpdateHotPart(P);
  if (!FEditViewInfo || !FParent || FEdit) return;
  // A second view info of the same class takes a copy of the present state, so that Repaint has
  // the old look to compare with after the recalculation.
  std::unique_ptr<TcxCustomEditViewInfo> old(
      static_cast<TcxCustomEditViewInfo*>(GetEditProperties()->GetViewInfoClass()()));
  old->Assign(FEditViewInfo.get());
  CalculateEditViewInfo(HotTrackPoint());
  if (FParent->HandleAllocated()) FEditViewInfo->Repaint(FParent, old.get());
  // The value -2 records that the mouse was off the edit part. On its return the change of part
  // then does not renew the hint, because the test below leaves out a previous value of -2.
  if (FHotPartIndex != 0) {
    FLastEditPart = -2;
    return;
  }
  // The view info keeps its parts in its own coordinates.
  const Integer part = FEditViewInfo->GetPartAt(TPoint{P.X - FEditViewInfo->Left, P.Y - FEditViewInfo->Top});
  if (part == FLastEditPart) return;
  String oldHint, newHint, shortCut;
  // The hint text depends on FLastEditPart, so it is fetched once before and once after the
  // change. Moving between two buttons with the same hint does not restart the hint.
  GetHintTextAndShortCut(oldHint, shortCut);
  const Integer previous = FLastEditPart;
  FLastEditPart = part;
  GetHintTextAndShortCut(newHint, shortCut);
  if (previous != -2 && oldHint != newHint)
    if (TzqBarManager* manager = GetBarManager()) manager->ActivateHint(true, String(), this);
}

void TcxBarEditItemControl::Deactivate(bool AImmediately) {
  // Lives until the end of the method and so covers the base call, in which the editor may be
  // hidden and the focus move.
  TDisabledOtherWindows disabled(FParent && FParent->HandleAllocated() ? RootOf(FParent->Handle()) : nullptr);
  TzqBarCustomEditControl::Deactivate(AImmediately);
}

bool TcxBarEditItemControl::WantsKey(Word AKey) {
  if (TzqBarCustomEditControl::WantsKey(AKey)) return true;
  TcxCustomEditProperties* properties = GetEditProperties();
  return properties && properties->IsActivationKey(Char(AKey));
}

TzqBarItemViewLevels TcxBarEditItemControl::GetPossibleViewLevels() {
  TzqBarItemViewLevels levels = TzqBarCustomEditControl::GetPossibleViewLevels();
  TcxCustomBarEditItem* item = Item();
  if (item && item->IsCaptionOnly()) levels.Exclude(ivlSmallIconWithText);
  return levels;
}

// The bar-style arrow counts as one more part at the end. CalcPartRects relies on this when it
// stores the arrow's rectangle in the last element.
Integer TcxBarEditItemControl::PartCount() {
  TcxCustomBarEditItem* item = Item();
  return TzqBarCustomEditControl::PartCount() + (item && item->HasBarStyleDropDownButton() ? 1 : 0);
}

TObject* TcxBarEditItemControl::GetHostedControl() { return FEdit; }

void TcxBarEditItemControl::GetHintTextAndShortCut(String& AHintText, String& AShortCut) {
  AHintText.clear();
  AShortCut.clear();
  TcxCustomEditProperties* properties = GetEditProperties();
  if (properties && FLastEditPart >= 0 && FEditViewInfo && FLastEditPart < Integer(FEditViewInfo->ButtonsInfo.size())) {
    // FLastEditPart counts visible buttons, whereas Buttons() holds the hidden ones too. If the
    // first of two buttons is hidden, part 0 has the ButtonIndex 1, and the hint comes from the
    // second button.
    const Integer index = FEditViewInfo->ButtonsInfo[size_t(FLastEditPart)]->ButtonIndex;
    if (index >= 0 && index < properties->Buttons()->Count()) {
      AHintText = properties->Buttons()->Items(index)->Hint();
      // By the framework's convention a hint may hold a short and a long text divided by a bar.
      // "Open|Opens the list" is cut to "Open". If nothing is left, the item's own hint is used.
      const size_t bar = AHintText.find(u'|');
      if (bar != String::npos) AHintText.resize(bar);
    }
  }
  if (AHintText.empty()) TzqBarCustomEditControl::GetHintTextAndShortCut(AHintText, AShortCut);
}

void TcxBarEditItemControl::FillDrawParams(bool AFull) {
  TzqBarCustomEditControl::FillDrawParams(AFull);
  if (AFull) DrawParams()->DroppedDown = FFocused && IsDroppedDown();
}

void TcxBarEditItemControl::CalcPartRects() {
  TzqBarCustomEditControl::CalcPartRects();
  TcxCustomBarEditItem* item = Item();
  TzqBarPainter* painter = GetPainter();
  if (!item || !painter || !item->HasBarStyleDropDownButton()) return;
  std::vector<TRect> combo;
  painter->CalculateComboParts(DrawParams(), combo, GetItemBounds());
  // The size is set before the arrow is stored, so that back() is the arrow's own slot and not the
  // last part of the base class.
  FParts.resize(size_t(PartCount()));
  if (combo.size() > 1) FParts.back() = combo[1];
}

void TcxBarEditItemControl::PaintControl(const TRect& R, TzqBarPaintType APaintType) {
  // The live editor is a window of its own, which painting the bar does not refresh. It and its
  // children are marked for repainting as well.
  if (FEdit && FEdit->HandleAllocated())
    RedrawWindow(FEdit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  TzqBarCustomEditControl::PaintControl(R, APaintType);
}

// A caption-only item has its caption drawn by the editor, so its text area is 0. The exception is
// a menu whose painter draws a glyph band, where the width of that band may have to stay free.
Integer TcxBarEditItemControl::GetTextAreaWidth() {
  TcxCustomBarEditItem* item = Item();
  if (!item || !item->IsCaptionOnly()) return TzqBarCustomEditControl::GetTextAreaWidth();
  TzqBarPainter* painter = GetPainter();
  if (GetPaintType() != ptMenu || !painter || !painter->SubMenuControlHasBand() || !FParent) return 0;
  // Only the styles that keep a glyph column in menus leave the band free.
  // The default view level takes the link's style; another implies the style
  // of what it shows: the glyph alone is the standard style, text (with or
  // without the glyph) or nothing at all a caption style.
  TzqBarPaintStyle style = ItemLink() ? ItemLink()->PaintStyle() : item->PaintStyle();
  if (ViewLevel() != ivlDefault) {
    const TzqBarItemControlViewStructure shown = GetViewLevelPaintStyle();
    style = shown.Contains(cpIcon) && !shown.Contains(cpText) ? psStandard : psCaption;
  }
  return style == psStandard || style == psCaptionInMenu ? painter->SubMenuControlGetBandSize(FParent) : 0;
}

Integer TcxBarEditItemControl::GetEditorAreaWidth() {
  TcxCustomBarEditItem* item = Item();
  if (item && item->IsCaptionOnly()) return GetMinEditWidth();
  return TzqBarCustomEditControl::GetEditorAreaWidth();
}

// The tallest of three wins: the base height, the editor's need and the item's Height. With an
// editor of 21 and a Height of 30 the control is 30 high, while a Height of 10 changes nothing.
Integer TcxBarEditItemControl::HeightInParent() {
  TcxCustomBarEditItem* item = Item();
  return std::max({TzqBarCustomEditControl::HeightInParent(), GetEditSize().cy, item ? item->Height() : 0});
}

// The window that really has the focus is often a child inside the editor, so children of the
// editor count as the control's own.
bool TcxBarEditItemControl::OwnsWindow(HWND AWnd) {
  if (TzqBarCustomEditControl::OwnsWindow(AWnd)) return true;
  return FEdit && FEdit->HandleAllocated() && AWnd && IsChild(FEdit->Handle(), AWnd);
}

bool TcxBarEditItemControl::IsTransparent() {
  TcxCustomEditProperties* properties = GetEditProperties();
  return properties && properties->GetSupportedOperations().Contains(esoTransparency);
}

// An existing popup window counts as dropped down. EditKeyDown uses this to leave the keys to an
// open list.
bool TcxBarEditItemControl::IsDroppedDown() {
  auto* dropDown = dynamic_cast<TcxCustomDropDownEdit*>(FEdit);
  return dropDown && dropDown->HasPopupWindow();
}

HWND TcxBarEditItemControl::GetWindowHandle() { return FEdit && FEdit->HandleAllocated() ? FEdit->Handle() : nullptr; }

Integer TcxBarEditItemControl::GetMinEditWidth() { return GetEditSize().cx; }

bool TcxBarEditItemControl::ShowsCaption() {
  TcxCustomBarEditItem* item = Item();
  if (item && item->IsCaptionOnly()) return false;
  return TzqBarCustomEditControl::ShowsCaption();
}

// A font in the item's edit style changes the height of the text area. It is measured with a "0"
// on a scratch bitmap, so the bar's canvas keeps its font. Without such a font the base result
// stands.
void TcxBarEditItemControl::CalcStyleData() {
  TzqBarCustomEditControl::CalcStyleData();
  if (!FParent) return;
  TcxCustomBarEditItem* item = Item();
  TzqBarItemStyleValues values = item ? item->GetStyleValuesOf(item->StyleEdit()) : TzqBarItemStyleValues{};
  if (!values.Font) return;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(values.Font);
  TzqBarPainter* painter = GetPainter();
  const Integer zero = measure.Canvas()->TextExtent(u"0").cy;
  FEditTextSize = painter ? painter->EditTextSize(FParent, zero) : FParent->EditTextSize();
}

// While the control has the focus the base class handles the key. Otherwise the key opens the
// editor and is also passed on as the first input.
void TcxBarEditItemControl::DoKeyDown(Word& AKey, TShiftState AShift) {
  if (FFocused) {
    TzqBarCustomEditControl::DoKeyDown(AKey, AShift);
    return;
  }
  // A key on the selected control starts editing with it.
  BYTE state[256]{};
  GetKeyboardState(state);
  Char chars[4]{};
  // Translates the key with the present keyboard state, so Shift and the layout count. Only a
  // result of exactly one character is kept; a function key gives none, and StartEditing then
  // activates the editor without input.
  const Integer n = ToUnicode(AKey, MapVirtualKey(AKey, 0), state, chars, 4, 0);
  FActivatingKey = n == 1 ? chars[0] : Char(0);
  TWeak self(this);
  Activate(false);
  // Valid for this one activation only: a character left behind would be typed into the editor the
  // next time it opens. Activation may destroy the control, hence the test.
  if (self) FActivatingKey = 0;
  AKey = 0;
}

// ---- the editor's look while idle ----

TRect TcxBarEditItemControl::EditContentRect() {
  TRect r;
  GetEditRect(r);
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->EditControlGetContentRect(GetPaintType(), r) : r;
}

// Zero means that the bar has no say in the width, and callers then keep the editor's own value.
Integer TcxBarEditItemControl::DefaultButtonWidth() {
  TcxCustomBarEditItem* item = Item();
  if (!item || !item->HasBarStyleDropDownButton() || !FParent) return 0;
  Integer width = FParent->ComboBoxArrowWidth();
  if (TzqBarPainter* painter = GetPainter()) painter->EditButtonCorrectDefaultWidth(width);
  return width;
}

// Fills the style for both the idle and the live editor, so that they look alike. Later steps
// override earlier ones: the painter's colours come first, then the bar's background for a
// transparent kind, and the font of the item's edit style wins over that of the bar.
void TcxBarEditItemControl::PrepareEditStyle(TcxCustomEditStyle* AStyle, bool ASelected) {
  TcxCustomBarEditItem* item = Item();
  TzqBarPainter* painter = GetPainter();
  TColor text = clWindowText, back = clWindow;
  if (painter) painter->EditGetColors(this, text, back);
  if (IsTransparent() && FParent) {
    LOGBRUSH lb{};
    if (GetObject(FParent->CurrentBackgroundBrush(), sizeof(lb), &lb)) back = TColor(lb.lbColor);
  }
  TFont* font = FParent ? FParent->GetEditFont() : nullptr;
  if (item)
    if (TzqBarItemStyleValues v = item->GetStyleValuesOf(item->StyleEdit()); v.Font) font = v.Font;
  if (font) AStyle->SetFont(font);
  AStyle->SetColor(back);
  AStyle->SetTextColor(text);
  if (painter)
    painter->EditGetRealLookAndFeel(GetBarManager(), AStyle->LookAndFeel());
  else if (TzqBarManager* manager = GetBarManager())
    manager->FillEditorLookAndFeel(AStyle->LookAndFeel());
  TcxCustomEditProperties* properties = GetEditProperties();
  bool visibleButtons = false;
  for (Integer i = 0; properties && i < properties->Buttons()->Count(); ++i)
    visibleButtons = visibleButtons || properties->Buttons()->Items(i)->Visible();
  // An idle flat editor with visible buttons is drawn ultra-flat. A selected one keeps the flat
  // look, which is why the caller says which of the two it wants.
  if (AStyle->LookAndFeel()->Kind() == lfFlat && visibleButtons && !ASelected)
    AStyle->LookAndFeel()->SetKind(lfUltraFlat);
  if (auto* editStyle = dynamic_cast<TcxCustomEditStyle*>(AStyle)) {
    editStyle->SetGradientButtons(true);
    editStyle->SetButtonTransparency(ebtNone);
  }
}

void TcxBarEditItemControl::InitEditContentParams(TcxEditContentParams& AParams) {
  TcxCustomBarEditItem* item = Item();
  TzqBarPainter* painter = GetPainter();
  AParams = TcxEditContentParams{};
  if (item && item->IsCaptionOnly()) {
    if (painter) AParams.Offsets = painter->GetCaptionOffsets();
  } else if (painter) {
    TRect offsets;
    Integer correction = 0;
    painter->GetEditTextParams(offsets, correction);
    AParams.Offsets = offsets;
    AParams.SizeCorrection.cy = correction;
    // The bar draws the frame around the editor: in the editor's own
    // coordinates (its origin at the frame's content) the frame lies the
    // border offsets further out, past any caption before it. Drop-downs
    // line up with it, and buttons leave its sides to it.
    TRect edit;
    GetEditRect(edit);
    const TRect content = painter->EditControlGetContentRect(GetPaintType(), edit);
    // Moves the frame into the editor's coordinates. With a frame from (50,2) to (150,22) and its
    // content starting at (52,4), the result runs from (-2,-2) to (98,18), that is, 2 beyond the
    // editor's origin.
    AParams.ExternalBorderBounds = cxGeometry::OffsetRectBy(edit, -content.Left, -content.Top);
  }
  AParams.SizeCorrection.cx = 0;
  if (painter && painter->EditButtonAllowOffsetContent()) AParams.Options += ecoOffsetButtonContent;
}

// The caller owns the result and must have checked that there are properties. The width callback
// holds a pointer to this control, so the data must not outlive it.
TcxCustomEditViewData* TcxBarEditItemControl::CreateEditViewData() {
  TcxCustomEditProperties* properties = GetEditProperties();
  TcxEditStyle* style = cxBarEditItem::EditStyle();
  PrepareEditStyle(style, GetIsSelected());
  TcxCustomEditViewData* data = properties->CreateViewData(style, true);
  data->Enabled = GetEnabled();
  InitEditContentParams(data->EditContentParams);
  data->OnGetDefaultButtonWidth = [this](TcxCustomEditViewData*, Integer, Integer& AWidth) {
    if (Integer w = DefaultButtonWidth(); w > 0) AWidth = w;
  };
  return data;
}

// Returns the cursor in the bar's coordinates, or (-1,-1) if no part may light up: without a
// window, during customization, on an inactive control, or if the painter does not want it.
TPoint TcxBarEditItemControl::HotTrackPoint() {
  TzqBarManager* manager = GetBarManager();
  TzqBarPainter* painter = GetPainter();
  if (!FParent || !FParent->HandleAllocated() || (manager && manager->IsCustomizing()) || !IsInteractive() ||
      !painter || !painter->EditButtonAllowHotTrack(DrawParams()))
    return TPoint{-1, -1};
  POINT c{};
  GetCursorPos(&c);
  ScreenToClient(FParent->Handle(), &c);
  return TPoint{c.X, c.Y};
}

// Brings the idle editor's view info up to date with the style, value and mouse position. It is
// kept between calls so that UpdateHotPart has a former state to compare with.
void TcxBarEditItemControl::CalculateEditViewInfo(const TPoint& AMouse) {
  TcxCustomBarEditItem* item = Item();
  TcxCustomEditProperties* properties = GetEditProperties();
  if (!item || !properties || !FParent) return;
  // A new object is made only to learn which class the present properties call for. It replaces
  // the kept one if the classes differ, as after a change of properties, and is deleted otherwise.
  auto* probe = static_cast<TcxCustomEditViewInfo*>(properties->GetViewInfoClass()());
  if (!FEditViewInfo || FEditViewInfo->ClassType() != probe->ClassType())
    FEditViewInfo.reset(probe);
  else
    delete probe;
  AssignViewInfoEvents(FEditViewInfo.get());
  std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
  TcxCanvas* canvas = FParent->BarCanvas();
  // A caption-only kind shows the item's caption as if it were the value.
  const Variant value = item->IsCaptionOnly() ? Variant(item->Caption()) : item->EditValue();
  data->EditValueToDrawValue(canvas, value, FEditViewInfo.get());
  data->CalculateEx(canvas, EditContentRect(), false, FEditViewInfo.get(), {}, cxmbNone, AMouse);
}

void TcxBarEditItemControl::DrawEditContent() {
  TcxCustomBarEditItem* item = Item();
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!item || !painter || !canvas) return;
  // The live editor covers this area, so there is nothing to draw. The exception is a bar-style
  // arrow whose painter treats frame and button as one piece; then the idle look is still painted.
  if (FFocused && FEdit && !(item->HasBarStyleDropDownButton() && painter->EditButtonAllowCompositeFrame())) return;
  CalculateEditViewInfo(HotTrackPoint());
  FActiveCanvas = canvas;
  canvas->SaveState();
  // Puts the canvas back even if painting throws, since the bar goes on drawing other items with
  // it.
  auto restore = ScopeExit([&] { canvas->RestoreState(); });
  // The button handlers that PaintEx calls read the draw parameters, so these have to be current
  // first.
  FillDrawParams(true);
  FEditViewInfo->PaintEx(canvas);
}

// ---- view-info events ----

void TcxBarEditItemControl::AssignViewInfoEvents(TcxCustomEditViewInfo* AViewInfo) {
  AViewInfo->OnDrawBackground = TcxEditDrawBackgroundEvent(this, &TcxBarEditItemControl::DrawBackgroundHandler);
  AViewInfo->OnDrawButton = TcxEditDrawButtonEvent(this, &TcxBarEditItemControl::DrawButtonHandler);
  AViewInfo->OnGetButtonState = TcxEditGetButtonStateEvent(this, &TcxBarEditItemControl::GetButtonStateHandler);
  AViewInfo->OnDrawButtonBackground =
      TcxEditDrawButtonBackgroundEvent(this, &TcxBarEditItemControl::DrawButtonBackgroundHandler);
  AViewInfo->OnDrawButtonBorder = TcxEditDrawButtonBorderEvent(this, &TcxBarEditItemControl::DrawButtonBorderHandler);
  AViewInfo->OnPaint = TcxEditPaintEvent(this, &TcxBarEditItemControl::PaintHandler);
}

// Has to run before the shared editor is given back. Otherwise its view info would go on calling a
// control that may no longer exist.
void TcxBarEditItemControl::ClearViewInfoEvents(TcxCustomEditViewInfo* AViewInfo) {
  AViewInfo->OnDrawBackground = {};
  AViewInfo->OnDrawButton = {};
  AViewInfo->OnGetButtonState = {};
  AViewInfo->OnDrawButtonBackground = {};
  AViewInfo->OnDrawButtonBorder = {};
  AViewInfo->OnPaint = {};
}

void TcxBarEditItemControl::DrawBackgroundHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, bool& AHandled) {
  if (!IsTransparent() || !FParent) return;
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  AHandled = true;
  // A null canvas only asks whether the bar draws the background.
  if (!ACanvas) return;
  // Behind a transparent editor lies the bar's own background, drawn in the
  // bar's coordinates rather than the view info's.
  HDC dc = ACanvas->Handle();
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  // For the live editor the shift follows from the positions of the two windows. For an idle one
  // the view info's offset is added: with Left at 52, the bar's x of 52 falls where the view
  // info's 0 was.
  if (FEdit && Sender == FEdit->ViewInfo() && FEdit->HandleAllocated() && FParent->HandleAllocated()) {
    TRect r = GetItemBounds();
    zqBar::ShiftWindowOriginToParent(dc, FEdit->Handle(), FParent->Handle(), r);
  } else {
    SetWindowOrgEx(dc, origin.X + Sender->Left, origin.Y + Sender->Top, nullptr);
  }
  painter->DrawItemBackground(this, ACanvas, GetItemBounds(), FParent->CurrentBackgroundBrush());
  // Painting of the editor continues on the same device context, so its own origin has to come
  // back.
  SetWindowOrgEx(dc, origin.X, origin.Y, nullptr);
}

void TcxBarEditItemControl::DrawButtonHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas,
                                              Integer AButtonVisibleIndex, bool& AHandled) {
  TcxCustomBarEditItem* item = Item();
  TzqBarPainter* painter = GetPainter();
  if (!item || !painter || !item->HasBarStyleDropDownButton()) return;
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= Sender->ButtonCount()) return;
  // The view info paints in its own coordinates: the arrow goes where its button lies.
  TcxCanvas* saved = DrawParams()->Canvas;
  DrawParams()->Canvas = ACanvas;
  painter->ComboControlDrawArrowButton(DrawParams(), Sender->ButtonsInfo[size_t(AButtonVisibleIndex)]->Bounds,
                                       ACanvas == CurrentCanvas());
  DrawParams()->Canvas = saved;
  AHandled = true;
}

// Lights the arrow up together with the whole control. Only a normal button is raised to selected,
// so pressed and disabled ones keep their look.
void TcxBarEditItemControl::GetButtonStateHandler(TcxCustomEditViewInfo*, Integer, TcxEditButtonState& AState) {
  TcxCustomBarEditItem* item = Item();
  if (item && item->HasBarStyleDropDownButton() && AState == ebsNormal && (FFocused || IsHighlighted()))
    AState = ebsSelected;
}

// Translates the view info's state into the number the painter takes. A normal button gives 3
// while the edit part is hot and 0 otherwise. The index is not tested here, so callers check it
// against ButtonCount first.
Integer TcxBarEditItemControl::PainterButtonState(TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex) {
  switch (AViewInfo->ButtonsInfo[size_t(AButtonVisibleIndex)]->Data.State) {
    case ebsDisabled: return 1;
    case ebsPressed: return 5;
    case ebsSelected: return 2;
    default: return FHotPartIndex == 0 ? 3 : 0;
  }
}

void TcxBarEditItemControl::DrawButtonBackgroundHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas,
                                                        const TRect& ARect, Integer AButtonVisibleIndex,
                                                        bool& AHandled) {
  TzqBarPainter* painter = GetPainter();
  if (!painter || AButtonVisibleIndex < 0 || AButtonVisibleIndex >= Sender->ButtonCount()) return;
  const Integer state = PainterButtonState(Sender, AButtonVisibleIndex);
  // If the painter declines, AHandled stays as it came and the view info paints the face itself.
  if (!painter->EditButtonIsCustomBackground(state)) return;
  AHandled = true;
  // A null canvas only asks whether the painter draws the face.
  if (!ACanvas) return;
  TcxCanvas* saved = DrawParams()->Canvas;
  DrawParams()->Canvas = ACanvas;
  painter->EditButtonDrawBackground(DrawParams(), state, ARect, GetBackgroundBrush());
  DrawParams()->Canvas = saved;
}

void TcxBarEditItemControl::DrawButtonBorderHandler(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas,
                                                    Integer AButtonVisibleIndex, TRect& ABackgroundRect,
                                                    TRect& AContentRect, bool& AHandled) {
  TzqBarPainter* painter = GetPainter();
  if (!painter || !painter->EditButtonIsCustomBorder()) return;
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= Sender->ButtonCount()) return;
  // As with the button face, the answer is set before the canvas is tested, because a query with a
  // null canvas still needs it.
  AHandled = true;
  if (!ACanvas) return;
  TcxCanvas* saved = DrawParams()->Canvas;
  DrawParams()->Canvas = ACanvas;
  painter->EditButtonDrawBorder(DrawParams(), PainterButtonState(Sender, AButtonVisibleIndex), ABackgroundRect,
                                AContentRect);
  DrawParams()->Canvas = saved;
}

// Renews the draw parameters before the view info paints, so that its handlers see the present
// focus and drop-down state when the live editor repaints on its own.
void TcxBarEditItemControl::PaintHandler(TcxCustomEditViewInfo*, TcxCanvas*) { FillDrawParams(true); }

// ---- editing in place ----

void TcxBarEditItemControl::RefreshDrawParams() {
  FillDrawParams(true);
  TcxCustomBarEditItem* item = Item();
  if (!item || !FParent) return;
  TcxCustomEditProperties* properties = item->GetProperties();
  const bool bound = item->FProperties &&
                     cxEdit::PrepareRepositoryItemProperties(item->FProperties, item->RepositoryItem(), properties);
  // The list hands out an editor by properties class. An editor already borrowed is kept, so a
  // repeated call only refreshes it.
  if (!FEdit) FEdit = cxBarEditItem::InplaceEditList()->GetEdit(properties->ClassType());
  // a spell checker treats an editor in a bar differently; it asks the editor
  if (auto* spellChecked = dynamic_cast<IzqSpellCheckerControl*>(FEdit)) spellChecked->SetIsBarControl(true);
  // The editor is shared and may still carry the settings of another item. Locking its change
  // events keeps the copying from looking like an edit by the user; the scope guard releases both
  // locks even if Assign throws.
  FEdit->LockChangeEvents(true);
  FEdit->Properties()->BeginUpdate();
  {
    auto endUpdate = ScopeExit([&] {
      FEdit->Properties()->EndUpdate(true);
      FEdit->LockChangeEvents(false);
    });
    FEdit->Properties()->Assign(properties);
    if (bound) FEdit->SetRepositoryItem(item->RepositoryItem());
  }
  const Integer defaultWidth = DefaultButtonWidth();
  TcxEditButtons* buttons = FEdit->Properties()->Buttons();
  // Only visible buttons without a width of their own receive the bar's arrow width. This changes
  // the editor's copy, so the item's properties keep their 0.
  for (Integer i = 0; defaultWidth > 0 && i < buttons->Count(); ++i)
    if (buttons->Items(i)->Visible() && buttons->Items(i)->Width() == 0) buttons->Items(i)->SetWidth(defaultWidth);
  PrepareEditStyle(FEdit->Style(), true);
  InitEditContentParams(FEdit->ContentParams);
  if (FEdit->ViewInfo()) AssignViewInfoEvents(FEdit->ViewInfo());
  // Comes after the properties were copied, so that the handlers it saves are those the editor
  // ends up with for this item.
  TakeOverEditEvents();
}

// Places the host form in the bar and the editor in the form. The form gets its parent window
// before its bounds, which are in the bar's client coordinates, and the editor fills it through
// its alignment.
void TcxBarEditItemControl::UpdateWindowParams() {
  TzqBarCustomEditControl::UpdateWindowParams();
  if (!FEdit || !FParent || !FParent->HandleAllocated()) return;
  TEditorParentForm* form = cxBarEditItem::EditorParentForm();
  form->SetParentWindow(FParent->Handle());
  const TRect r = EditContentRect();
  form->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FEdit->SetAlign(alClient);
  FEdit->SetParent(form);
  FEdit->SetVisible(true);
  form->SetVisible(true);
  ShowItemText();
}

// Loads the item's value into the editor. Change events are locked meanwhile, so loading is not
// mistaken for typing; DoEnter follows once they are released.
void TcxBarEditItemControl::ShowItemText() {
  TcxCustomBarEditItem* item = Item();
  if (!FEdit || !item) return;
  FEdit->LockChangeEvents(true);
  {
    auto unlock = ScopeExit([&] { FEdit->LockChangeEvents(false, false); });
    if (IsSelectable()) {
      FEdit->SetEditValue(item->EditValue());
      // Tells StoreWindowText that the editor holds a value of this item. HideEditWindow takes the
      // mark back when it clears the editor.
      FIsEditValueAssigned = true;
    }
    if (FEdit->ActiveProperties()->GetSupportedOperations().Contains(esoShowingCaption))
      FEdit->SetCaption(item->IsCaptionOnly() ? item->Caption() : String());
  }
  item->DoEnter();
}

// Gives the borrowed editor the focus and activates it in the way the user opened it.
// RefreshDrawParams must have run before, since without an editor nothing happens here.
void TcxBarEditItemControl::StartEditing(bool AByMouse) {
  TcxCustomBarEditItem* item = Item();
  if (!FEdit || !item) return;
  if (auto* form = dynamic_cast<TCustomForm*>(Screen ? Screen->ActiveCustomForm() : nullptr)) {
    if (FEdit->HandleAllocated()) {
      TFakeWinControl* fake = cxBarEditItem::FakeWinControl();
      fake->SetParent(form);
      fake->SetBorrowedHandle(FEdit->Handle());
      form->SetFocusedControl(fake);
    }
  }
  FEdit->SetOnGlass(FParent && FParent->IsOnGlass());
  // A reference to the item's pointer, not a copy: the editor may put newly made data into it
  // during activation, and the comparison below then notices.
  TcxCustomEditData*& data = item->EditDataRef();
  // A mouse click passes on its position, in the coordinates of the editor's parent, so that the
  // editor can react to the spot. A key passes on its character. Activation without either is the
  // last case.
  if (AByMouse && FEdit->Parent() && FEdit->HandleAllocated()) {
    POINT c{};
    GetCursorPos(&c);
    ScreenToClient(FEdit->Parent()->Handle(), &c);
    FEdit->ActivateByMouse(KeyboardStateToShiftState(), c.X, c.Y, data);
  } else if (FActivatingKey != 0) {
    FEdit->ActivateByKey(FActivatingKey, data);
  } else {
    FEdit->Activate(data);
  }
  // the editor makes the data on its first activation; the item keeps it
  if (data != item->FEditData.get()) item->FEditData.reset(data);
  // Activation may have ended editing again and cleared FEdit, so it is tested once more.
  if (FEdit) FEdit->InplaceParams.MultiRowParent = false;
}

// Takes the editor out of the bar, gives the shared objects back and stores the value if asked.
// The order matters: the value is saved before the editor is cleared, and the handlers are removed
// before the editor is released.
void TcxBarEditItemControl::HideEditWindow(bool AStoreText) {
  if (!FEdit) return;
  TzqBarManager* manager = GetBarManager();
  // While the manager goes down only the handlers are taken back. Windows, value and item events
  // are left alone.
  if (manager && manager->IsDestroying()) {
    RestoreEditEvents();
    if (FEdit->ViewInfo()) ClearViewInfoEvents(FEdit->ViewInfo());
    return;
  }
  TcxCustomBarEditItem* item = Item();
  TWeak self(this);
  // For a control that is disabled by now, the item itself listens for a value the editor may
  // still post. The former handler is kept, so that PostedValueHandler can call it and the item's
  // destructor can put it back.
  if (item && !GetEnabled()) {
    item->FPrevOnEditValueChanged = FEdit->Properties()->OnEditValueChanged();
    FEdit->Properties()->SetOnEditValueChanged(TNotifyEvent(item, &TcxCustomBarEditItem::PostedValueHandler));
  }
  // Clear wipes the editor, so the typed value is kept here first. If the user typed "12", this
  // holds "12", the mark below is reset, and StoreWindowText then stores the kept "12" instead of
  // the emptied content.
  FEditValueBeforeHiding = FEdit->EditingValue();
  FEdit->LockChangeEvents(true);
  FEdit->Clear();
  FEdit->LockChangeEvents(false, false);
  FIsEditValueAssigned = false;
  TEditorParentForm* form = cxBarEditItem::EditorParentForm();
  if (TFakeWinControl* fake = gFakeWinControl) fake->SetParent(nullptr);
  form->SetBounds(0, 0, 0, 0);
  {
    // The scope covers the steps that move the focus. The other windows are enabled again at its
    // end, before the item's events run.
    TDisabledOtherWindows disabled(FParent && FParent->HandleAllocated() ? RootOf(FParent->Handle()) : nullptr);
    form->SetActiveControl(nullptr);
    FEdit->SetParent(nullptr);
    if (auto* dropDown = dynamic_cast<TcxCustomDropDownEdit*>(FEdit); dropDown && dropDown->PopupWindow())
      dropDown->PopupWindow()->SetActiveControl(nullptr);
  }
  form->DefocusControl(FEdit, true);
  // Has to happen while FEdit is still set. It also keeps DoExit and the storing below from coming
  // back through this control's handlers.
  RestoreEditEvents();
  if (FEdit->ViewInfo()) ClearViewInfoEvents(FEdit->ViewInfo());
  form->Hide();
  form->SetParentWindow(nullptr);
  if (item) item->DoExit();
  // DoExit runs code outside this class, which may delete the bar or the item and this control
  // with it.
  if (!self) return;
  if (AStoreText) StoreWindowText();
  if (FEdit) {
    FEdit->SetRepositoryItem(nullptr);
    FEdit = nullptr;
  }
}

// Writes the result of editing to the item. HideEditWindow calls it before it lets go of the
// editor.
void TcxBarEditItemControl::StoreWindowText() {
  TcxCustomBarEditItem* item = Item();
  if (!FEdit || !item) return;
  FEdit->Deactivate();
  TcxCustomEditProperties* own = item->GetProperties();
  // The editor works on a copy of the properties. If that copy is a separate object, Update passes
  // on to the item's properties what it has to hand back, within one update block.
  if (own && own != FEdit->ActiveProperties()) {
    own->BeginUpdate();
    FEdit->ActiveProperties()->Update(own);
    own->EndUpdate(false);
  }
  // Takes the editor's value only if it was loaded again after hiding began; in the usual course
  // this is the value kept before the editor was cleared.
  item->SetEditValue(FIsEditValueAssigned ? FEdit->EditValue() : FEditValueBeforeHiding);
}

// The editor may post after its control is gone (the bar or link went), so
// the item, not the control, takes the value.
void TcxCustomBarEditItem::PostedValueHandler(TObject* Sender) {
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(Sender)) SetEditValue(edit->EditValue());
  // The handler that was installed before is called in turn, so the exchange stays unnoticed by
  // its owner.
  CallNotifyEvent(Sender, FPrevOnEditValueChanged);
}

// ---- the editor's events while it is ours ----

void TcxBarEditItemControl::TakeOverEditEvents() {
  // The flag guards against a second takeover. Without it this control's own handlers would be
  // saved as the former ones, and each of them would then call itself without end.
  if (!FEdit || FEventsTaken) return;
  TcxCustomEditProperties* properties = FEdit->Properties();
  FSavedEditEvents.OnAfterKeyDown = FEdit->OnAfterKeyDown();
  FSavedEditEvents.OnChange = properties->OnChange();
  FSavedEditEvents.OnClosePopup = properties->OnClosePopup();
  FSavedEditEvents.OnFocusChanged = FEdit->OnFocusChanged();
  FSavedEditEvents.OnKeyDown = FEdit->OnKeyDown();
  FSavedEditEvents.OnKeyPress = FEdit->OnKeyPress();
  FSavedEditEvents.OnKeyUp = FEdit->OnKeyUp();
  FSavedEditEvents.OnMouseMove = FEdit->OnMouseMove();
  FSavedEditEvents.OnPostEditValue = FEdit->OnPostEditValue();
  FSavedEditEvents.OnValidate = properties->OnValidate();
  FEdit->SetOnAfterKeyDown(TKeyEvent(this, &TcxBarEditItemControl::EditAfterKeyDown));
  properties->SetOnChange(TNotifyEvent(this, &TcxBarEditItemControl::EditChange));
  properties->SetOnClosePopup(TcxEditClosePopupEvent(this, &TcxBarEditItemControl::EditClosePopup));
  FEdit->SetOnFocusChanged(TNotifyEvent(this, &TcxBarEditItemControl::EditFocusChanged));
  FEdit->SetOnKeyDown(TKeyEvent(this, &TcxBarEditItemControl::EditKeyDown));
  FEdit->SetOnKeyPress(TKeyPressEvent(this, &TcxBarEditItemControl::EditKeyPress));
  FEdit->SetOnKeyUp(TKeyEvent(this, &TcxBarEditItemControl::EditKeyUp));
  FEdit->SetOnMouseMove(TMouseMoveEvent(this, &TcxBarEditItemControl::EditMouseMove));
  FEdit->SetOnPostEditValue(TNotifyEvent(this, &TcxBarEditItemControl::EditPostEditValue));
  properties->SetOnValidate(TcxEditValidateEvent(this, &TcxBarEditItemControl::EditValidate));
  // Only drop-down kinds have this event. For others the saved one stays empty, and
  // RestoreEditEvents skips it by the same cast.
  if (auto* dropDown = dynamic_cast<TcxCustomDropDownEditProperties*>(properties)) {
    FSavedEditEvents.OnInitPopup = dropDown->OnInitPopup();
    dropDown->SetOnInitPopup(TNotifyEvent(this, &TcxBarEditItemControl::EditInitPopup));
  }
  FEventsTaken = true;
}

// Puts back what TakeOverEditEvents saved. It does nothing without a takeover, so the different
// ways out of editing can all call it without wiping handlers that were never replaced.
void TcxBarEditItemControl::RestoreEditEvents() {
  if (!FEdit || !FEventsTaken) return;
  FEventsTaken = false;
  TcxCustomEditProperties* properties = FEdit->Properties();
  FEdit->SetOnAfterKeyDown(FSavedEditEvents.OnAfterKeyDown);
  properties->SetOnChange(FSavedEditEvents.OnChange);
  properties->SetOnClosePopup(FSavedEditEvents.OnClosePopup);
  FEdit->SetOnFocusChanged(FSavedEditEvents.OnFocusChanged);
  FEdit->SetOnKeyDown(FSavedEditEvents.OnKeyDown);
  FEdit->SetOnKeyPress(FSavedEditEvents.OnKeyPress);
  FEdit->SetOnKeyUp(FSavedEditEvents.OnKeyUp);
  FEdit->SetOnMouseMove(FSavedEditEvents.OnMouseMove);
  FEdit->SetOnPostEditValue(FSavedEditEvents.OnPostEditValue);
  properties->SetOnValidate(FSavedEditEvents.OnValidate);
  if (auto* dropDown = dynamic_cast<TcxCustomDropDownEditProperties*>(properties))
    dropDown->SetOnInitPopup(FSavedEditEvents.OnInitPopup);
  // EditInitPopup hooks the popup's border separately, outside the saved set. The popup lives on
  // with the shared editor, so this handler is removed as well.
  if (auto* dropDown = dynamic_cast<TcxCustomDropDownEdit*>(FEdit); dropDown && dropDown->PopupWindow())
    dropDown->PopupWindow()->ViewInfo()->OnCustomDrawBorder = TcxCustomDrawBorderEvent();
  FSavedEditEvents = TSavedEditEvents{};
}

void TcxBarEditItemControl::EditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  TWeak self(this);
  if (FSavedEditEvents.OnAfterKeyDown) FSavedEditEvents.OnAfterKeyDown(Sender, Key, Shift);
  // EditKeyDown holds keys back while a list is open, so for drop-down editors Tab is passed to
  // the bar from here. A saved handler that set the key to 0 has used it up, and nothing is passed
  // on.
  if (self && Key == VK_TAB && dynamic_cast<TcxCustomDropDownEdit*>(FEdit)) KeyDownHook(Key, Shift);
}

void TcxBarEditItemControl::EditChange(TObject* Sender) {
  TWeak self(this);
  CallNotifyEvent(Sender, FSavedEditEvents.OnChange);
  // The former handler runs first and the item hears of the change after it. This reports typing
  // in progress; the value itself is stored by EditPostEditValue or on hiding.
  if (self)
    if (TcxCustomBarEditItem* item = Item()) item->DoCurChange();
}

void TcxBarEditItemControl::EditClosePopup(TcxControl* Sender, TcxEditCloseUpReason AReason) {
  TWeak self(this);
  if (FSavedEditEvents.OnClosePopup) FSavedEditEvents.OnClosePopup(Sender, AReason);
  if (!self) return;
  Word key = 0;
  // Turns the way the list was closed into the key that closed it, so that the bar reacts as it
  // would in a plain editor: Tab moves on, Escape cancels, Enter accepts. Other reasons, such as a
  // mouse choice, leave the bar as it is.
  switch (AReason) {
    case crTab: key = VK_TAB; break;
    case crCancel: key = VK_ESCAPE; break;
    case crEnter: key = VK_RETURN; break;
    default: return;
  }
  KeyDownHook(key, {});
}

void TcxBarEditItemControl::EditFocusChanged(TObject* Sender) {
  TWeak self(this);
  CallNotifyEvent(Sender, FSavedEditEvents.OnFocusChanged);
  if (!self || !FFocused || !FEdit) return;
  HWND focus = GetFocus();
  // The focus may move within the editor, to its inner edit window for instance. Only if it rests
  // neither on the editor nor on a child of it has the user gone elsewhere, and the open bars are
  // closed as cancelled.
  const bool ours = FEdit->HandleAllocated() && focus && (focus == FEdit->Handle() || IsChild(FEdit->Handle(), focus));
  if (!ours && zqBar::IsLiveBarControl(FParent)) FParent->HideAll(bcrCancel);
}

void TcxBarEditItemControl::EditInitPopup(TObject* Sender) {
  TWeak self(this);
  CallNotifyEvent(Sender, FSavedEditEvents.OnInitPopup);
  if (!self || !FEdit || !FParent) return;
  if (auto* dropDown = dynamic_cast<TcxCustomDropDownEdit*>(FEdit); dropDown && dropDown->PopupWindow())
    dropDown->PopupWindow()->ViewInfo()->OnCustomDrawBorder =
        TcxCustomDrawBorderEvent(this, &TcxBarEditItemControl::DrawPopupBorder);
  // In a horizontal bar the list opens as usual. In a menu or a vertical bar it opens sideways,
  // where it does not cover the entries below.
  if (GetPaintType() != ptMenu && !FParent->IsVertical()) return;
  if (auto* properties = dynamic_cast<TcxCustomDropDownEditProperties*>(FEdit->ActiveProperties())) {
    properties->SetPopupDirection(pdHorizontal);
    properties->SetPopupVertAlignment(pavTop);
    properties->SetPopupHorzAlignment(pahRight);
  }
}

// The popup of a drop-down editor wears the bars' drop-down border.
void TcxBarEditItemControl::DrawPopupBorder(TcxCustomEditPopupWindowViewInfo* AViewInfo, TcxCanvas* ACanvas,
                                            const TRect& R, bool& AHandled, Integer& ABorderWidth) {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  AHandled = true;
  // The width is reported even without a canvas, since a call with a null canvas wants only the
  // measures.
  ABorderWidth = painter->GetPopupWindowBorderWidth();
  if (ACanvas) painter->DropDownListBoxDrawBorder(ACanvas->Handle(), AViewInfo->BackgroundColor(), R);
}

void TcxBarEditItemControl::EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  TWeak self(this);
  if (FSavedEditEvents.OnKeyDown) FSavedEditEvents.OnKeyDown(Sender, Key, Shift);
  // An open list keeps its own keys: it closes with a reason of its own.
  if (self && Key != 0 && !IsDroppedDown()) KeyDownHook(Key, Shift);
}

void TcxBarEditItemControl::EditKeyPress(TObject* Sender, Char& Key) {
  TWeak self(this);
  if (FSavedEditEvents.OnKeyPress) FSavedEditEvents.OnKeyPress(Sender, Key);
  // A former handler may eat the character by setting it to 0; the item then does not see it.
  if (self && Key != 0)
    if (TcxCustomBarEditItem* item = Item()) item->DoKeyPress(Key);
}

void TcxBarEditItemControl::EditKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  TWeak self(this);
  if (FSavedEditEvents.OnKeyUp) FSavedEditEvents.OnKeyUp(Sender, Key, Shift);
  if (self && Key != 0) KeyUpHook(Key, Shift);
}

void TcxBarEditItemControl::EditMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  TWeak self(this);
  if (FSavedEditEvents.OnMouseMove) FSavedEditEvents.OnMouseMove(Sender, Shift, X, Y);
  if (!self || !FEdit || !FParent || !FEdit->HandleAllocated() || !FParent->HandleAllocated()) return;
  // The editor reports positions in its own coordinates and the bar needs them in those of its
  // window. With the editor at (52,4) in the bar, a move at (10,5) arrives as (62,9).
  POINT p{X, Y};
  ClientToScreen(FEdit->Handle(), &p);
  ScreenToClient(FParent->Handle(), &p);
  DoMouseMove(TPoint{p.X, p.Y});
}

// A value posted during editing goes to the item at once, without waiting for the editor to be
// hidden.
void TcxBarEditItemControl::EditPostEditValue(TObject* Sender) {
  TWeak self(this);
  CallNotifyEvent(Sender, FSavedEditEvents.OnPostEditValue);
  if (self && FEdit)
    if (TcxCustomBarEditItem* item = Item()) item->SetEditValue(FEdit->EditValue());
}

void TcxBarEditItemControl::EditValidate(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error) {
  // The standard message is set before the former handler runs, so that the handler can replace
  // it.
  ErrorText = cxEditConsts::ResolveString(scxMaskEditInvalidEditValue);
  if (FSavedEditEvents.OnValidate) FSavedEditEvents.OnValidate(Sender, DisplayValue, ErrorText, Error);
}

// ---- sizes ----

TSize TcxBarEditItemControl::GetEditSize() {
  TcxCustomBarEditItem* item = Item();
  TcxCustomEditProperties* properties = GetEditProperties();
  if (!item || !properties || !FParent) return TSize{0, 0};
  std::unique_ptr<TcxCustomEditViewData> data(CreateEditViewData());
  TcxCanvas* canvas = FParent->BarCanvas();
  TSize minContent{0, 0};
  TcxEditSizeProperties sizeProperties;
  TSize constant = data->GetEditConstantPartSize(canvas, sizeProperties, minContent);
  if (TzqBarPainter* painter = GetPainter()) {
    // The frame belongs to the bar and is unknown to the view data, so its thickness is added on
    // all four sides.
    const TRect o = painter->EditControlBorderOffsets(GetPaintType());
    constant.cx += o.Left + o.Right;
    constant.cy += o.Top + o.Bottom;
  }
  TSize content{0, 0};
  // Only a caption-only kind is measured by what it shows. For the others the current value plays
  // no part, so the control does not change its size as values come and go.
  if (item->IsCaptionOnly()) content = data->GetEditContentSize(canvas, Variant(item->Caption()), sizeProperties);
  content.cx = std::max(content.cx, minContent.cx);
  content.cy = std::max(content.cy, minContent.cy);
  // Kinds with a content part get at least 9 for it. With content 5 wide and a fixed part of 20
  // the result is 9 + 20 = 29.
  if (!properties->GetSpecialFeatures().Contains(esfNoContentPart)) content.cx = std::max(content.cx, 9);
  return TSize{content.cx + constant.cx, content.cy + constant.cy};
}

// ---- TcxBarEditItemVerticalButtonControl ----

TcxCustomBarEditItem* TcxBarEditItemVerticalButtonControl::Item() const {
  return dynamic_cast<TcxCustomBarEditItem*>(GetItem());
}

// On a vertical bar a click has something to open only if the item can be edited; other kinds act
// as a plain label.
bool TcxBarEditItemVerticalButtonControl::ExecutesItemOnClick() {
  TcxCustomBarEditItem* item = Item();
  return item && item->IsEditable() && TzqBarButtonControl::ExecutesItemOnClick();
}

bool TcxBarEditItemVerticalButtonControl::IsSelectable() {
  TcxCustomBarEditItem* item = Item();
  return item && item->IsEditable() && TzqBarButtonControl::IsSelectable();
}

// Items that cannot be edited ignore their paint style here and show the caption, together with
// the glyph if there is one.
TzqBarPaintStyle TcxBarEditItemVerticalButtonControl::GetButtonPaintStyle() {
  TcxCustomBarEditItem* item = Item();
  if (item && item->IsEditable()) return TzqBarButtonControl::GetButtonPaintStyle();
  return item && item->HasGlyph() ? psCaptionGlyph : psCaption;
}

// ---- TcxItemsEditorEx ----

QV_CLASS_IMPL(TcxItemsEditorEx, TzqItemsEditorEx)

TClass TcxItemsEditorEx::ItemClassForCaption(const String&) { return TcxBarEditItem::StaticClass(); }

// The built-in text: a translation does not change it.
String TcxItemsEditorEx::EntryCaption() { return zqSBAR_CP_ADDCXITEM.Text; }

void TcxItemsEditorEx::ItemAdded(TzqBarItemLink* ANewLink, const String& AEntryCaption) {
  auto* item = ANewLink ? dynamic_cast<TcxCustomBarEditItem*>(ANewLink->Item()) : nullptr;
  // The entry's caption is the description under which the editor kind is registered, so it serves
  // as the key for finding the class. FillClassEntries must therefore add the descriptions
  // unchanged.
  if (item) item->SetPropertiesClass(cxEdit::GetEditPropertiesRegistry()->FindByDescription(AEntryCaption));
}

void TcxItemsEditorEx::FillClassEntries(TzqBarItemLinks* ALinks) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  if (!controller || !registry) return;
  for (Integer i = 0; i < registry->Count(); ++i)
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(), registry->Descriptions(i),
                                EntryClickHandler(ClassType()));
}

// ---- the unit ----

// ---- the customization dialog's entry ----

void TcxCustomBarEditItem::DrawCommandsListItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected) {
  // The painter comes from a hook that may be unset or return null; the base class then draws the
  // entry.
  const IzqBarCommandsListPainter* painter = zqBar::CommandsListPainter ? zqBar::CommandsListPainter() : nullptr;
  if (!painter) {
    TzqCustomBarEdit::DrawCommandsListItem(ACanvas, ARect, ASelected);
    return;
  }
  if (IsCaptionOnly())
    painter->DrawButtonOrSubItem(ACanvas, ARect, ASelected, zqBar::RemoveAcceleratorMarks(Caption()), this);
  else
    painter->DrawEdit(ACanvas, ARect, HasBarStyleDropDownButton(), ASelected, this);
}

void TcxCustomBarEditItem::DrawCommandsListImage(TCanvas* ACanvas, const TRect& ARect, bool ASelected) {
  TcxCustomEditProperties* properties = GetProperties();
  const IzqBarCommandsListPainter* painter = zqBar::CommandsListPainter ? zqBar::CommandsListPainter() : nullptr;
  if (!properties || !painter || ARect.Width() <= 0 || ARect.Height() <= 0) {
    TzqCustomBarEdit::DrawCommandsListImage(ACanvas, ARect, ASelected);
    return;
  }
  // A picture of an empty editor of this kind, drawn with fresh properties.
  std::unique_ptr<TcxCustomEditProperties> preview(properties->CreatePreviewProperties());
  const bool dropDown = HasBarStyleDropDownButton();
  TcxEditStyle* style = cxBarEditItem::EditStyle();
  style->SetFont(ACanvas->Font());
  style->SetTextColor(ACanvas->Font()->Color());
  style->SetColor(clWindow);
  if (TzqBarManager* manager = BarManager()) manager->FillEditorLookAndFeel(style->LookAndFeel());
  style->SetButtonTransparency(dropDown ? ebtHideInactive : ebtNone);
  std::unique_ptr<TcxCustomEditViewData> data(preview->CreateViewData(style, true, true));
  if (dropDown) {
    const Integer width = painter->GetComboBoxButtonWidth();
    // The width is captured by value, because the callback runs later, during the calculation.
    data->OnGetDefaultButtonWidth = [width](TcxCustomEditViewData*, Integer, Integer& AWidth) { AWidth = width; };
  }
  std::unique_ptr<TcxCustomEditViewInfo> info(static_cast<TcxCustomEditViewInfo*>(preview->GetViewInfoClass()()));
  info->OnDrawButtonBackground = [painter, this](TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas2, const TRect& R,
                                                 Integer AIndex, bool& AHandled) {
    // A button drawn in the system's native style keeps its own face. The others are filled with
    // the painter's button colour, and a null canvas gets only the answer that the face is taken
    // care of.
    if (AIndex < 0 || AIndex >= Sender->ButtonCount() || Sender->ButtonsInfo[size_t(AIndex)]->Data.NativeStyle) return;
    AHandled = true;
    if (ACanvas2) ACanvas2->FillRect(R, painter->GetButtonColor(this, false));
  };
  TcxCanvas canvas(ACanvas);
  // The empty value gives a blank field, and the mouse position of (-1,-1) below keeps the buttons
  // from lighting up.
  data->EditValueToDrawValue(&canvas, Variant(), info.get());
  data->CalculateEx(&canvas, ARect, false, info.get(), {}, cxmbNone, TPoint{-1, -1});
  canvas.SaveState();
  info->PaintEx(&canvas);
  canvas.RestoreState();
}

namespace cxBarEditItem {

namespace {

void RegisterBarEditItem() {
  RegisterClasses({TcxCustomBarEditItem::StaticClass(), TcxBarEditItem::StaticClass()});
  zqBar::RegisterBarItemClass(TcxBarEditItem::StaticClass(), TcxBarEditItemControl::StaticClass(), true);
  // There may be no design controller, in which case the item works without an entry in the
  // customization dialog.
  if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
    controller->RegisterBarControlEditor(TcxItemsEditorEx::StaticClass());
}

void UnregisterBarEditItem() {
  delete gFakeWinControl;
  gFakeWinControl = nullptr;
  zqBar::UnregisterBarItemClass(TcxBarEditItem::StaticClass());
  if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
    controller->UnregisterBarControlEditor(TcxItemsEditorEx::StaticClass());
  for (TClass c : {TcxCustomBarEditItem::StaticClass(), TcxBarEditItem::StaticClass()}) UnRegisterClass(c);
  delete gTextRepositoryItem;
  gTextRepositoryItem = nullptr;
  // The editors go before the form that hosts them. A form destroys the child controls it still
  // has, and an editor left inside would then be deleted twice.
  delete gInplaceEditList;
  gInplaceEditList = nullptr;
  delete gEditorParentForm;
  gEditorParentForm = nullptr;
  delete gEditStyle;
  gEditStyle = nullptr;
}

}  // namespace

void RegisterUnit() {
  // The units this one builds on are registered first.
  zqBarExtItems::RegisterUnit();
  zqBarDesignController::RegisterUnit();
  cxEditRepositoryItems::RegisterUnit();
  ::RegisterUnit(u"cxBarEditItem", &RegisterBarEditItem, &UnregisterBarEditItem);
}

}  // namespace cxBarEditItem
