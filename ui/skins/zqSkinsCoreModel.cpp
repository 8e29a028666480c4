// The skin tree: objects, typed properties, sorted lists and the travel of
// changes up to the skin and its listeners.

#include <algorithm>

#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqSkinsCore.h"

namespace {

// The rectangle's and the size's parts are published by their index, so
// that a property editor or a form reads and sets them one by one.
template <class C, Integer I>
TPropInfo SkinsModelPartProp(const char16_t* AName) {
  // The index is a template argument, so the accessors need no captures and each part gets its own
  // pair of functions. The cast relies on the table being attached to class C only.
  TPropInfo result;
  result.Name = AName;
  result.Kind = tkInteger;
  result.HasDefault = true;
  result.GetOrd = [](TObject* o) -> Int64 { return static_cast<C*>(o)->GetValueByIndex(I); };
  result.SetOrd = [](TObject* o, Int64 v) { static_cast<C*>(o)->SetValueByIndex(I, Integer(v)); };
  return result;
}

// The indices have to match those TcxRect uses for its sides, because GetValueByIndex passes them
// straight on.
const TPropInfo SkinsModelRectProps[] = {
    SkinsModelPartProp<TzqSkinRectProperty, 0>(u"Left"), SkinsModelPartProp<TzqSkinRectProperty, 1>(u"Top"),
    SkinsModelPartProp<TzqSkinRectProperty, 2>(u"Right"), SkinsModelPartProp<TzqSkinRectProperty, 3>(u"Bottom")};

const TPropInfo SkinsModelSizeProps[] = {SkinsModelPartProp<TzqSkinSizeProperty, 0>(u"cx"),
                                         SkinsModelPartProp<TzqSkinSizeProperty, 1>(u"cy")};

// The sides are owned: read and changed in place, never replaced.
const TPropInfo SkinsModelBordersProps[] = {
    QV_PROP_CLASS_RO(TzqSkinBorders, Left, TzqSkinBorder), QV_PROP_CLASS_RO(TzqSkinBorders, Top, TzqSkinBorder),
    QV_PROP_CLASS_RO(TzqSkinBorders, Right, TzqSkinBorder), QV_PROP_CLASS_RO(TzqSkinBorders, Bottom, TzqSkinBorder)};

}  // namespace

// WriteEntry stores the class name in the stream, so renaming a property class changes what a
// saved skin contains. The three published variants attach the tables above.
QV_CLASS_IMPL(TzqSkinCustomPersistentObject, TPersistent)
QV_CLASS_IMPL(TzqSkinProperty, TzqSkinCustomPersistentObject)
QV_CLASS_IMPL(TzqSkinIntegerProperty, TzqSkinProperty)
QV_CLASS_IMPL(TzqSkinBooleanProperty, TzqSkinProperty)
QV_CLASS_IMPL(TzqSkinColor, TzqSkinProperty)
QV_CLASS_IMPL_PUBLISHED(TzqSkinRectProperty, TzqSkinProperty, SkinsModelRectProps)
QV_CLASS_IMPL_PUBLISHED(TzqSkinSizeProperty, TzqSkinProperty, SkinsModelSizeProps)
QV_CLASS_IMPL(TzqSkinStringProperty, TzqSkinProperty)
QV_CLASS_IMPL(TzqSkinWideStringProperty, TzqSkinStringProperty)
QV_CLASS_IMPL(TzqSkinBorder, TzqSkinProperty)
QV_CLASS_IMPL_PUBLISHED(TzqSkinBorders, TzqSkinProperty, SkinsModelBordersProps)
QV_CLASS_IMPL(TzqSkinCustomPersistentObjectList, TcxObjectList)
QV_CLASS_IMPL(TzqSkinProperties, TzqSkinCustomPersistentObjectList)
QV_CLASS_IMPL(TzqSkinColors, TzqSkinProperties)
QV_CLASS_IMPL(TzqSkinControlGroups, TzqSkinCustomPersistentObjectList)
QV_CLASS_IMPL(TzqSkinElements, TzqSkinCustomPersistentObjectList)
QV_CLASS_IMPL(TzqSkinPersistent, TzqSkinCustomPersistentObject)
QV_CLASS_IMPL(TzqSkinImage, TPersistent)
QV_CLASS_IMPL(TzqSkinElement, TzqSkinPersistent)
QV_CLASS_IMPL(TzqSkinEmptyElement, TzqSkinElement)
QV_CLASS_IMPL(TzqSkinControlGroup, TzqSkinPersistent)
QV_CLASS_IMPL(TzqSkinDetails, TPersistent)
QV_CLASS_IMPL(TzqSkin, TzqSkinPersistent)
QV_CLASS_IMPL(EzqSkin, EzqException)

namespace {

// Exists only between InitializeUnit and FinalizeUnit; outside that span EmptyElement returns
// null.
std::unique_ptr<TzqSkinEmptyElement> gSkinsModelEmptyElement;
// Property classes in order of registration, without duplicates.
std::vector<TClass> gSkinsModelPropertyClasses;

// A new object of AClass through the class's own factory, then placed.
TzqSkinCustomPersistentObject* SkinsModelCreateObject(TClass AClass, TPersistent* AOwner, const String& AName) {
  // A null class or one without a factory is refused, as is a class whose object turns out not to
  // belong to the skin tree. That object is deleted before the throw. The caller owns the result.
  if (!AClass || !AClass->Create) throw EInvalidCast(u"Invalid class typecast");
  TObject* object = AClass->Create(nullptr);
  auto* result = dynamic_cast<TzqSkinCustomPersistentObject*>(object);
  if (!result) {
    delete object;
    throw EInvalidCast(u"Invalid class typecast");
  }
  result->SetOwner(AOwner);
  result->SetName(AName);
  return result;
}

// The position does not advance after an erase, because the text that moved up may start with
// another match. APart must not be empty, since an empty match would erase nothing and never move
// on.
String SkinsModelRemoveIgnoringCase(const String& AText, const String& APart) {
  String result = AText;
  const String upperPart = UpperCase(APart);
  for (size_t i = 0; i + APart.size() <= result.size();) {
    if (UpperCase(result.substr(i, APart.size())) == upperPart)
      result.erase(i, APart.size());
    else
      ++i;
  }
  return result;
}

}  // namespace

// ---- TzqSkinCustomPersistentObject -------------------------------------------

TzqSkinCustomPersistentObject::TzqSkinCustomPersistentObject(TPersistent* AOwner, const String& AName)
    : FName(AName), FOwner(AOwner) {}

void TzqSkinCustomPersistentObject::CallOnChange() {
  if (FOnChange) FOnChange(this);
}

// The copy has the same run-time class and name but no owner and no change handler. It is held by
// a smart pointer until Assign succeeds, then passes to the caller.
TzqSkinCustomPersistentObject* TzqSkinCustomPersistentObject::Clone() {
  std::unique_ptr<TzqSkinCustomPersistentObject> result(SkinsModelCreateObject(ClassType(), nullptr, FName));
  result->Assign(this);
  return result.release();
}

// ---- TzqSkinProperty ---------------------------------------------------------

void TzqSkinProperty::ReadEntry(TStream* AStream) {
  // The class name that WriteEntry puts first is not read here. The reader must consume it
  // beforehand, as it is needed to create the right object.
  SetName(zqSkinsCore::ReadString(AStream));
  ReadValue(AStream);
}

// An entry is class name, property name, value. Subclasses normally replace just the value part.
void TzqSkinProperty::WriteEntry(TStream* AStream) {
  zqSkinsCore::WriteString(AStream, ClassName());
  zqSkinsCore::WriteString(AStream, Name());
  WriteValue(AStream);
}

// Requires the exact same class, not merely a related one. The overrides rely on this check when
// they cast AProperty statically to read its value.
bool TzqSkinProperty::Compare(TzqSkinProperty* AProperty) {
  return AProperty && AProperty->ClassType() == ClassType() && AProperty->Name() == Name();
}

// Turns a class name into a readable kind: TzqSkinRectProperty loses both the prefix and the
// suffix and becomes Rect.
String TzqSkinProperty::Description(TClass AClass) {
  return SkinsModelRemoveIgnoringCase(SkinsModelRemoveIgnoringCase(AClass->Name, u"TzqSkin"), u"Property");
}

// Registering a class twice leaves one entry in the list, so it is offered once.
void TzqSkinProperty::Register(TClass AClass) {
  if (std::find(gSkinsModelPropertyClasses.begin(), gSkinsModelPropertyClasses.end(), AClass) ==
      gSkinsModelPropertyClasses.end())
    gSkinsModelPropertyClasses.push_back(AClass);
  RegisterClass(AClass);
}

void TzqSkinProperty::Unregister(TClass AClass) {
  auto it = std::find(gSkinsModelPropertyClasses.begin(), gSkinsModelPropertyClasses.end(), AClass);
  if (it != gSkinsModelPropertyClasses.end()) gSkinsModelPropertyClasses.erase(it);
  UnRegisterClass(AClass);
}

// ---- the typed properties ----------------------------------------------------

void TzqSkinIntegerProperty::Assign(TPersistent* Source) {
  // Assign in the typed properties takes over the value alone; name and owner stay. A source of
  // another type goes to the base class.
  if (auto* p = dynamic_cast<TzqSkinIntegerProperty*>(Source))
    SetValue(p->Value());
  else
    TzqSkinProperty::Assign(Source);
}
bool TzqSkinIntegerProperty::Compare(TzqSkinProperty* AProperty) {
  return TzqSkinProperty::Compare(AProperty) && static_cast<TzqSkinIntegerProperty*>(AProperty)->FValue == FValue;
}
// Reading uses the setter, so a loaded value that differs is reported like an edit.
void TzqSkinIntegerProperty::ReadValue(TStream* AStream) { SetValue(zqSkinsCore::ReadInteger(AStream)); }
void TzqSkinIntegerProperty::WriteValue(TStream* AStream) { zqSkinsCore::WriteInteger(AStream, FValue); }
// Equal values return early, here and in the other setters, so that assigning an identical skin
// does not send change events up the tree.
void TzqSkinIntegerProperty::SetValue(Integer Value) {
  if (Value == FValue) return;
  FValue = Value;
  CallOnChange();
}

void TzqSkinBooleanProperty::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinBooleanProperty*>(Source))
    SetValue(p->Value());
  else
    TzqSkinProperty::Assign(Source);
}
bool TzqSkinBooleanProperty::Compare(TzqSkinProperty* AProperty) {
  return TzqSkinProperty::Compare(AProperty) && static_cast<TzqSkinBooleanProperty*>(AProperty)->FValue == FValue;
}
// A non-zero byte reads as true, while WriteValue writes exactly 0 or 1.
void TzqSkinBooleanProperty::ReadValue(TStream* AStream) { SetValue(zqSkinsCore::ReadByte(AStream) != 0); }
void TzqSkinBooleanProperty::WriteValue(TStream* AStream) {
  const Byte b = FValue ? 1 : 0;
  AStream->WriteBuffer(&b, 1);
}
void TzqSkinBooleanProperty::SetValue(bool Value) {
  if (Value == FValue) return;
  FValue = Value;
  CallOnChange();
}

void TzqSkinColor::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinColor*>(Source))
    SetValue(p->Value());
  else
    TzqSkinProperty::Assign(Source);
}
bool TzqSkinColor::Compare(TzqSkinProperty* AProperty) {
  return TzqSkinProperty::Compare(AProperty) && static_cast<TzqSkinColor*>(AProperty)->FValue == FValue;
}
void TzqSkinColor::ReadValue(TStream* AStream) { SetValue(zqSkinsCore::ReadInteger(AStream)); }
void TzqSkinColor::WriteValue(TStream* AStream) { zqSkinsCore::WriteInteger(AStream, FValue); }
void TzqSkinColor::SetValue(TColor Value) {
  if (Value == FValue) return;
  FValue = Value;
  CallOnChange();
}

// The rectangle is an object of its own that reports its changes, so the setters below write into
// it and leave notification to InternalChanged.
TzqSkinRectProperty::TzqSkinRectProperty(TPersistent* AOwner, const String& AName)
    : TzqSkinProperty(AOwner, AName), FValue(std::make_unique<TcxRect>(this)) {
  FValue->SetOnChange(TNotifyEvent(this, &TzqSkinRectProperty::InternalChanged));
}
TzqSkinRectProperty::~TzqSkinRectProperty() = default;
void TzqSkinRectProperty::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinRectProperty*>(Source))
    SetValue(p->Value());
  else
    TzqSkinProperty::Assign(Source);
}
bool TzqSkinRectProperty::Compare(TzqSkinProperty* AProperty) {
  return TzqSkinProperty::Compare(AProperty) && static_cast<TzqSkinRectProperty*>(AProperty)->Rect() == Rect();
}
// Reads straight into the owned rectangle, whose own change event does the reporting.
void TzqSkinRectProperty::ReadValue(TStream* AStream) { zqSkinsCore::ReadRect(AStream, FValue.get()); }
void TzqSkinRectProperty::WriteValue(TStream* AStream) { zqSkinsCore::WriteRect(AStream, FValue.get()); }
// Copies the sides; the caller keeps Value.
void TzqSkinRectProperty::SetValue(TcxRect* Value) { FValue->Assign(Value); }
TRect TzqSkinRectProperty::Rect() const { return FValue->Rect(); }
Integer TzqSkinRectProperty::GetValueByIndex(Integer AIndex) const { return FValue->GetValue(AIndex); }
void TzqSkinRectProperty::SetValueByIndex(Integer AIndex, Integer AValue) { FValue->SetValue(AIndex, AValue); }
void TzqSkinRectProperty::InternalChanged(TObject*) { CallOnChange(); }

void TzqSkinSizeProperty::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinSizeProperty*>(Source))
    SetValue(p->Value());
  else
    TzqSkinProperty::Assign(Source);
}
bool TzqSkinSizeProperty::Compare(TzqSkinProperty* AProperty) {
  return TzqSkinProperty::Compare(AProperty) && static_cast<TzqSkinSizeProperty*>(AProperty)->FValue == FValue;
}
// Both numbers are read before the setter is called, so a new size causes one notification and
// nobody sees a half-read one. The order cx, cy must match WriteValue.
void TzqSkinSizeProperty::ReadValue(TStream* AStream) {
  TSize s;
  s.cx = zqSkinsCore::ReadInteger(AStream);
  s.cy = zqSkinsCore::ReadInteger(AStream);
  SetValue(s);
}
void TzqSkinSizeProperty::WriteValue(TStream* AStream) {
  zqSkinsCore::WriteInteger(AStream, FValue.cx);
  zqSkinsCore::WriteInteger(AStream, FValue.cy);
}
void TzqSkinSizeProperty::SetValue(const TSize& Value) {
  if (Value == FValue) return;
  FValue = Value;
  CallOnChange();
}
// Index 0 is the width and any other index the height. The change is made on a copy so that
// SetValue can still compare it with the old size.
void TzqSkinSizeProperty::SetValueByIndex(Integer AIndex, Integer AValue) {
  TSize s = FValue;
  (AIndex == 0 ? s.cx : s.cy) = AValue;
  SetValue(s);
}

void TzqSkinStringProperty::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinStringProperty*>(Source))
    SetValue(p->Value());
  else
    TzqSkinProperty::Assign(Source);
}
bool TzqSkinStringProperty::Compare(TzqSkinProperty* AProperty) {
  return TzqSkinProperty::Compare(AProperty) &&
         AnsiCompareStr(static_cast<TzqSkinStringProperty*>(AProperty)->FValue, FValue) == 0;
}
void TzqSkinStringProperty::ReadValue(TStream* AStream) { SetValue(zqSkinsCore::ReadString(AStream)); }
void TzqSkinStringProperty::WriteValue(TStream* AStream) { zqSkinsCore::WriteString(AStream, FValue); }
void TzqSkinStringProperty::SetValue(const String& Value) {
  if (Value == FValue) return;
  FValue = Value;
  CallOnChange();
}

// Differs from its parent only in how the text is stored in the stream; assignment and comparison
// are inherited.
void TzqSkinWideStringProperty::ReadValue(TStream* AStream) { SetValue(zqSkinsCore::ReadWideString(AStream)); }
void TzqSkinWideStringProperty::WriteValue(TStream* AStream) { zqSkinsCore::WriteWideString(AStream, Value()); }

void TzqSkinBorder::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinBorder*>(Source)) {
    // Each setter reports for itself, so a border that differs in colour and thickness raises two
    // events.
    SetColor(p->Color());
    SetKind(p->Kind());
    SetThin(p->Thin());
  } else {
    TzqSkinProperty::Assign(Source);
  }
}
// Goes by side, colour and thickness and leaves out the name, unlike the base comparison.
bool TzqSkinBorder::Compare(TzqSkinProperty* AProperty) {
  auto* b = dynamic_cast<TzqSkinBorder*>(AProperty);
  return b && b->ClassType() == ClassType() && b->FColor == FColor && b->FThin == FThin && b->FKind == FKind;
}
// Replaces the whole entry, not just the value. The side is not in the stream: it was fixed when
// TzqSkinBorders created the border. As with other entries, the class name has already been
// consumed.
void TzqSkinBorder::ReadEntry(TStream* AStream) {
  SetName(zqSkinsCore::ReadString(AStream));
  SetColor(zqSkinsCore::ReadInteger(AStream));
  SetThin(zqSkinsCore::ReadInteger(AStream));
}
void TzqSkinBorder::WriteEntry(TStream* AStream) {
  zqSkinsCore::WriteString(AStream, ClassName());
  zqSkinsCore::WriteString(AStream, Name());
  zqSkinsCore::WriteInteger(AStream, FColor);
  zqSkinsCore::WriteInteger(AStream, FThin);
}
void TzqSkinBorder::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  CallOnChange();
}
void TzqSkinBorder::SetThin(Integer Value) {
  if (Value == FThin) return;
  FThin = Value;
  CallOnChange();
}

TzqSkinBorders::TzqSkinBorders(TPersistent* AOwner, const String& AName) : TzqSkinProperty(AOwner, AName) {
  // Indexed by TcxBorder, so the names must stay in the order left, top, right, bottom.
  static const char16_t* const names[4] = {u"Left", u"Top", u"Right", u"Bottom"};
  for (int side = bLeft; side <= bBottom; ++side) {
    FBorders[side] = std::make_unique<TzqSkinBorder>(this, names[side]);
    // The side is set before the handler is attached, so building the four borders reports
    // nothing.
    FBorders[side]->SetKind(TcxBorder(side));
    FBorders[side]->SetOnChange(TNotifyEvent(this, &TzqSkinBorders::BorderChanged));
  }
}
TzqSkinBorders::~TzqSkinBorders() = default;
void TzqSkinBorders::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinBorders*>(Source)) {
    // Copies side by side into the existing borders, so pointers to them stay valid.
    for (int side = bLeft; side <= bBottom; ++side) FBorders[side]->Assign(p->FBorders[side].get());
  } else {
    TzqSkinProperty::Assign(Source);
  }
}
// Compares class and sides but not the property's own name.
bool TzqSkinBorders::Compare(TzqSkinProperty* AProperty) {
  auto* b = dynamic_cast<TzqSkinBorders*>(AProperty);
  if (!b || b->ClassType() != ClassType()) return false;
  for (int side = bLeft; side <= bBottom; ++side)
    if (!FBorders[side]->Compare(b->FBorders[side].get())) return false;
  return true;
}
void TzqSkinBorders::ReadValue(TStream* AStream) {
  for (int side = bLeft; side <= bBottom; ++side) {
    // Nothing is created from this name, because the four borders already exist, but it must be
    // read to reach the entry behind it.
    zqSkinsCore::ReadAnsiString(AStream);  // the class name of the side
    FBorders[side]->ReadEntry(AStream);
  }
}
void TzqSkinBorders::WriteValue(TStream* AStream) {
  // The four entries carry no count or side marker, so the order bLeft to bBottom is part of the
  // format.
  for (int side = bLeft; side <= bBottom; ++side) FBorders[side]->WriteEntry(AStream);
}
void TzqSkinBorders::BorderChanged(TObject*) { CallOnChange(); }

// ---- lists -------------------------------------------------------------------

TzqSkinCustomPersistentObjectList::TzqSkinCustomPersistentObjectList(TPersistent* AOwner)
    : TcxObjectList(true), FOwner(AOwner) {}

TzqSkinCustomPersistentObjectList::~TzqSkinCustomPersistentObjectList() {
  // Nobody hears the items go while the owner is being torn down.
  FOnChanged = nullptr;
  // Clear still calls Changed for the items it removes; the raised count is a second bar to
  // reporting them.
  ++FUpdateCount;
  Clear();
}

// Closing the outermost update reports once, whether or not something changed in between.
void TzqSkinCustomPersistentObjectList::EndUpdate() {
  if (--FUpdateCount == 0) Changed();
}

// The sorted flag falls even inside an update, because a lookup may come before the update ends.
// Only the notification is held back.
void TzqSkinCustomPersistentObjectList::Changed() {
  FSorted = false;
  if (FUpdateCount == 0 && FOnChanged) FOnChanged(this);
}

// Sorting moves items, so an index taken before a lookup by name may point to another item
// afterwards.
void TzqSkinCustomPersistentObjectList::Sort() {
  if (FSorted) return;
  TList::Sort(&zqSkinsCore::CompareByName);
  FSorted = true;
  ++FSortCount;
}

// A binary search, so it sorts first and must compare exactly as CompareByName does. For Panel
// among Button, Edit, Panel it tries index 1, goes right and finds index 2. An empty list starts
// with high = -1 and gives null. Among items of equal name, whichever the search meets first is
// returned.
TzqSkinCustomPersistentObject* TzqSkinCustomPersistentObjectList::FindItemByName(const String& AName) {
  Sort();
  Integer low = 0, high = Count() - 1;
  while (low <= high) {
    const Integer mid = low + (high - low) / 2;
    TzqSkinCustomPersistentObject* item = GetItem(mid);
    const Integer c = AnsiCompareStr(item->Name(), AName);
    if (c == 0) return item;
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return nullptr;
}

// The item's owner is the list's owner, such as the element or the skin, while the list holds and
// frees it. Name and handler are in place before the insertion, which reports the change through
// Notify. Equal names are not refused.
TzqSkinCustomPersistentObject* TzqSkinCustomPersistentObjectList::AddObject(const String& AName, TClass AClass) {
  TzqSkinCustomPersistentObject* item = SkinsModelCreateObject(AClass, FOwner, AName);
  item->SetOnChange(TNotifyEvent(this, &TzqSkinCustomPersistentObjectList::ItemChanged));
  TList::Add(item);
  return item;
}

void TzqSkinCustomPersistentObjectList::Exchange(Integer AIndex1, Integer AIndex2) {
  TcxObjectList::Exchange(AIndex1, AIndex2);
  // The owner reports the change itself; only the next lookup must sort.
  FSorted = false;
}

// Replaces the content with copies of the same classes and names, and reports once at the end.
// ASource must be another list, since Clear would empty it before the copying starts.
void TzqSkinCustomPersistentObjectList::Assign(TzqSkinCustomPersistentObjectList* ASource) {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  Clear();
  for (Integer i = 0; i < ASource->Count(); ++i) {
    TzqSkinCustomPersistentObject* source = ASource->GetItem(i);
    AddObject(source->Name(), source->ClassType())->Assign(source);
  }
}

// Insertions and removals both arrive here, so neither needs its own call to Changed.
void TzqSkinCustomPersistentObjectList::Notify(void* ptr, TListNotification action) {
  TcxObjectList::Notify(ptr, action);
  Changed();
}

void TzqSkinCustomPersistentObjectList::ItemChanged(TObject*) { Changed(); }

// The class check is what makes the static cast on the result valid. Lookups in this list rely on
// it too.
TzqSkinProperty* TzqSkinProperties::Add(const String& AName, TClass APropertyClass) {
  if (!APropertyClass || !APropertyClass->InheritsFrom(TzqSkinProperty::StaticClass()))
    throw EInvalidCast(u"Invalid class typecast");
  return static_cast<TzqSkinProperty*>(AddObject(AName, APropertyClass));
}

// The insertion reports first; a value that differs from the initial one then reports again.
TzqSkinColor* TzqSkinColors::Add(const String& AName, TColor AValue) {
  auto* color = static_cast<TzqSkinColor*>(AddObject(AName, TzqSkinColor::StaticClass()));
  color->SetValue(AValue);
  return color;
}

TzqSkinControlGroup* TzqSkinControlGroups::Add(const String& AName) {
  return static_cast<TzqSkinControlGroup*>(AddObject(AName, TzqSkinControlGroup::StaticClass()));
}
TzqSkinControlGroup* TzqSkinControlGroups::Items(Integer AIndex) const {
  return static_cast<TzqSkinControlGroup*>(GetItem(AIndex));
}

// Accepts descendants of TzqSkinElement and throws for a null or unrelated class.
TzqSkinElement* TzqSkinElements::Add(const String& AName, TClass AElementClass) {
  if (!AElementClass || !AElementClass->InheritsFrom(TzqSkinElement::StaticClass()))
    throw EInvalidCast(u"Invalid class typecast");
  return static_cast<TzqSkinElement*>(AddObject(AName, AElementClass));
}
TzqSkinElement* TzqSkinElements::Items(Integer AIndex) const { return static_cast<TzqSkinElement*>(GetItem(AIndex)); }

// ---- TzqSkinPersistent -------------------------------------------------------

TzqSkinPersistent::TzqSkinPersistent(TPersistent* AOwner, const String& AName)
    : TzqSkinCustomPersistentObject(AOwner, AName), FProperties(std::make_unique<TzqSkinProperties>(this)) {
  // Changes of the list and of single properties both come in through this handler.
  FProperties->SetOnChanged(TNotifyEvent(this, &TzqSkinPersistent::SubItemChanged));
}

TzqSkinPersistent::~TzqSkinPersistent() = default;

// Copies the properties only. Descendants copy their own parts first and then call this, and their
// updates nest around the one opened here.
void TzqSkinPersistent::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TzqSkinPersistent*>(Source)) {
    BeginUpdate();
    auto done = ScopeExit([this] { EndUpdate(); });
    FProperties->Assign(p->FProperties.get());
  } else {
    TzqSkinCustomPersistentObject::Assign(Source);
  }
}

// One link in the climb of a change. A property's SetValue calls its list's ItemChanged, the list
// calls SubItemChanged here, and CallOnChange passes it to the list holding this object, then to
// the group and finally to the skin, which tells its listeners. A lock at one level stops the
// climb there, but the modified flag is still set.
void TzqSkinPersistent::MarkChanged() {
  FModified = true;
  if (FLockCount == 0) CallOnChange();
}

void TzqSkinPersistent::SubItemChanged(TObject*) { MarkChanged(); }
void TzqSkinPersistent::Clear() { FProperties->Clear(); }
void TzqSkinPersistent::Sort() { FProperties->Sort(); }

// The outermost call marks the object changed even if nothing was altered. NotifyListeners
// therefore leaves its lock by CancelUpdate instead.
void TzqSkinPersistent::EndUpdate() {
  if (--FLockCount == 0) MarkChanged();
}

// Frees the property as well, so AProperty must not be used afterwards.
void TzqSkinPersistent::DeleteProperty(TzqSkinProperty* AProperty) { FProperties->FreeAndRemove(AProperty); }

// A name that is not found changes nothing.
void TzqSkinPersistent::DeleteProperty(const String& AName) {
  if (TzqSkinProperty* p = GetPropertyByName(AName)) DeleteProperty(p);
}

TzqSkinProperty* TzqSkinPersistent::AddProperty(const String& AName, TClass APropertyClass) {
  return FProperties->Add(AName, APropertyClass);
}

void TzqSkinPersistent::ExchangeProperty(Integer AIndex1, Integer AIndex2) {
  FProperties->Exchange(AIndex1, AIndex2);
  // Exchange in the list reports nothing, so it is done here.
  MarkChanged();
}

// Looking up a name can sort the list, which changes what Properties(i) returns for a given index.
TzqSkinProperty* TzqSkinPersistent::GetPropertyByName(const String& AName) {
  return static_cast<TzqSkinProperty*>(FProperties->FindItemByName(AName));
}

bool TzqSkinPersistent::GetPropertyByName(const String& AName, TzqSkinProperty*& AProperty) {
  AProperty = GetPropertyByName(AName);
  return AProperty != nullptr;
}

// ---- TzqSkinImage ------------------------------------------------------------

TzqSkinImage::TzqSkinImage(TzqSkinElement* AOwner)
    : FOwner(AOwner), FTexture(std::make_unique<TzqPNGImage>()), FMargins(std::make_unique<TcxRect>(this)) {
  // Texture and margins both decide the frame geometry, so a change of either marks it dirty.
  FTexture->OnChange = TNotifyEvent(this, &TzqSkinImage::PartChanged);
  FMargins->SetOnChange(TNotifyEvent(this, &TzqSkinImage::PartChanged));
}

TzqSkinImage::~TzqSkinImage() = default;

TPersistent* TzqSkinImage::GetOwner() { return FOwner; }

void TzqSkinImage::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqSkinImage*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // An empty source clears the picture here but still hands over gradient, layout, margins,
  // stretch mode and states below.
  if (source->Empty()) {
    Clear();
  } else {
    FTexture->Assign(source->FTexture.get());
    FSourceName = source->FSourceName;
  }
  SetGradientBeginColor(source->FGradientBeginColor);
  SetGradientEndColor(source->FGradientEndColor);
  SetGradient(source->FGradient);
  SetImageLayout(source->FImageLayout);
  SetMargins(source->FMargins.get());
  SetStretch(source->FStretch);
  SetStates(source->FStates);
  // The setters skip equal values, so the flag is raised once more in any case. Frame sizes also
  // depend on this image's own owner, which is not copied.
  FIsDirty = true;
}

// The flag goes up before the event, so a handler that asks for a size gets a fresh calculation.
void TzqSkinImage::MarkDirtyAndNotify() {
  FIsDirty = true;
  if (FOnChange) FOnChange(this);
}

bool TzqSkinImage::Compare(TzqSkinImage* AImage) {
  if (!AImage) return false;
  // The pixel comparison comes last, so a difference in a plain field avoids it. Size recalculates
  // dirty geometry on both sides. The source name plays no part.
  return FImageLayout == AImage->FImageLayout && Empty() == AImage->Empty() && FStates == AImage->FStates &&
         FGradient == AImage->FGradient && FGradientBeginColor == AImage->FGradientBeginColor &&
         FGradientEndColor == AImage->FGradientEndColor && FStretch == AImage->FStretch &&
         FMargins->Rect() == AImage->FMargins->Rect() && Size() == AImage->Size() &&
         FTexture->Compare(AImage->FTexture.get());
}

// Drops the picture and its file name; gradient, margins, states and layout stay. The name goes
// first, because clearing the texture can raise an event whose handler asks Empty.
void TzqSkinImage::Clear() {
  FSourceName.clear();
  FTexture->Clear();
  MarkDirtyAndNotify();
}

// A source name alone is enough to make the image count as present.
bool TzqSkinImage::Empty() const { return FSourceName.empty() && FTexture->Empty(); }

// An image without an owner counts as a single image, which also keeps the division in
// RecalculateParts from meeting zero.
Integer TzqSkinImage::ImageCount() const { return FOwner ? FOwner->ImageCount() : 1; }

String TzqSkinImage::Name() const {
  if (Empty() || !FOwner) return String();
  // The owner only compares the pointer to tell image from glyph, so casting away const changes
  // nothing.
  return FOwner->GetImageFileName(const_cast<TzqSkinImage*>(this));
}

// Setting the name loads that file; it does not rename the picture.
void TzqSkinImage::SetName(const String& Value) { LoadFromFile(Value); }

// A stored name wins. Otherwise the name is built from the tree: element Close in group Buttons
// gives Buttons\Close_Image.png. Path throws when the element is not inside a group.
String TzqSkinImage::SourceName() const {
  if (FSourceName.empty() && !Empty() && FOwner) return FOwner->Path() + Name();
  return FSourceName;
}

void TzqSkinImage::LoadFromFile(const String& AFileName) {
  // Stored before loading, so a handler called by the texture's change already sees the new name.
  FSourceName = AFileName;
  FTexture->LoadFromFile(AFileName);
  MarkDirtyAndNotify();
}

void TzqSkinImage::SaveToFile(const String& AFileName) {
  if (Empty()) return;
  String name = AFileName;
  // A dot counts as the start of an extension only after the last slash: a/img.bmp becomes
  // a/img.png, while v1.2/img keeps its folder and becomes v1.2/img.png.
  const size_t dot = name.find_last_of(u'.');
  const size_t slash = name.find_last_of(u'/');
  if (dot != String::npos && (slash == String::npos || dot > slash)) name.erase(dot);
  FTexture->SaveToFile(name + u".png");
  MarkDirtyAndNotify();
}

void TzqSkinImage::SetGradient(TzqSkinGradientMode Value) {
  if (Value == FGradient) return;
  FGradient = Value;
  MarkDirtyAndNotify();
}
void TzqSkinImage::SetGradientBeginColor(TColor Value) {
  if (Value == FGradientBeginColor) return;
  FGradientBeginColor = Value;
  MarkDirtyAndNotify();
}
void TzqSkinImage::SetGradientEndColor(TColor Value) {
  if (Value == FGradientEndColor) return;
  FGradientEndColor = Value;
  MarkDirtyAndNotify();
}
void TzqSkinImage::SetImageLayout(TzqSkinImageLayout Value) {
  if (Value == FImageLayout) return;
  FImageLayout = Value;
  MarkDirtyAndNotify();
}
// Copies into the owned margins; PartChanged then marks and reports.
void TzqSkinImage::SetMargins(TcxRect* Value) { FMargins->Assign(Value); }
// The number of bits set is the number of frames per image, so a new set changes the frame size as
// well.
void TzqSkinImage::SetStates(TzqSkinElementStates Value) {
  if (Value == FStates) return;
  FStates = Value;
  MarkDirtyAndNotify();
}
void TzqSkinImage::SetStretch(TzqSkinStretchMode Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  MarkDirtyAndNotify();
}
void TzqSkinImage::PartChanged(TObject*) { MarkDirtyAndNotify(); }

// ---- TzqSkinElement ----------------------------------------------------------

TzqSkinElement::TzqSkinElement(TPersistent* AOwner, const String& AName)
    : TzqSkinPersistent(AOwner, AName),
      FImage(std::make_unique<TzqSkinImage>(this)),
      FGlyph(std::make_unique<TzqSkinImage>(this)),
      FBorders(std::make_unique<TzqSkinBorders>(this, u"Borders")),
      FContentOffset(std::make_unique<TcxRect>(this)),
      FMinSize(std::make_unique<TcxSize>(this)) {
  // All five parts report to the same handler, so a change in any of them marks the element
  // modified and, when it is not locked, gives it a new revision.
  const TNotifyEvent changed(static_cast<TzqSkinPersistent*>(this), &TzqSkinPersistent::SubItemChanged);
  FImage->SetOnChange(changed);
  FGlyph->SetOnChange(changed);
  FBorders->SetOnChange(changed);
  FContentOffset->SetOnChange(changed);
  FMinSize->SetOnChange(changed);
}

// Lets the cache go while the element's parts still exist.
TzqSkinElement::~TzqSkinElement() { SetUseCache(false); }

void TzqSkinElement::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqSkinElement*>(Source);
  if (!source) {
    TzqSkinPersistent::Assign(Source);
    return;
  }
  // The lock holds back only what arrives through MarkChanged. SetColor, SetAlpha, SetImageCount
  // and SetTextColor call CallOnChange directly and report at once.
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  FImage->Assign(source->FImage.get());
  FGlyph->Assign(source->FGlyph.get());
  SetColor(source->FColor);
  SetAlpha(source->FAlpha);
  FContentOffset->Assign(source->FContentOffset.get());
  // Comes after the images; it marks both dirty again, because their frame size depends on the
  // count.
  SetImageCount(source->FImageCount);
  FBorders->Assign(source->FBorders.get());
  FMinSize->Assign(source->FMinSize.get());
  SetTextColor(source->FTextColor);
  SetUseCache(source->UseCache());
  // The base class adds the properties. The element's name is not copied.
  TzqSkinPersistent::Assign(source);
}

// Properties are paired by index, so the same ones in a different order count as different.
bool TzqSkinElement::ComparePropertiesWith(TzqSkinPersistent* AObject) {
  if (!AObject || AObject->PropertyCount() != PropertyCount()) return false;
  for (Integer i = 0; i < PropertyCount(); ++i)
    if (!Properties(i)->Compare(AObject->Properties(i))) return false;
  return true;
}

String TzqSkinElement::GetImageFileName(TzqSkinImage* AImage) {
  // An image other than FImage is taken for the glyph.
  return Name() + (AImage == FImage.get() ? u"_Image.png" : u"_Glyph.png");
}

// Plain fields come first and the two pictures last, since comparing textures costs most. Use of a
// cache is not part of the comparison.
bool TzqSkinElement::Compare(TzqSkinElement* AElement) {
  return AElement && AElement->Name() == Name() && AElement->FColor == FColor && AElement->FImageCount == FImageCount &&
         AElement->FAlpha == FAlpha && AElement->FTextColor == FTextColor &&
         AElement->FMinSize->IsEqual(FMinSize->Size()) && AElement->FContentOffset->IsEqual(FContentOffset.get()) &&
         FBorders->Compare(AElement->FBorders.get()) && ComparePropertiesWith(AElement) &&
         FImage->Compare(AElement->FImage.get()) && FGlyph->Compare(AElement->FGlyph.get());
}

// A state's colour is an optional property with a fixed name. If it is missing, is not a colour or
// holds clDefault, the general text colour applies: without TextColorHot, cxbsHot gives
// FTextColor. A state not listed goes there directly.
TColor TzqSkinElement::GetTextColor(TcxButtonState AState) {
  const char16_t* name = nullptr;
  switch (AState) {
    case cxbsNormal: name = u"TextColor"; break;
    case cxbsHot: name = u"TextColorHot"; break;
    case cxbsPressed: name = u"TextColorPressed"; break;
    case cxbsDisabled: name = u"TextColorDisabled"; break;
    default: break;
  }
  if (name) {
    if (auto* color = dynamic_cast<TzqSkinColor*>(GetPropertyByName(name)))
      if (color->Value() != clDefault) return color->Value();
  }
  return FTextColor;
}

void TzqSkinElement::SetAlpha(Byte Value) {
  if (Value == FAlpha) return;
  FAlpha = Value;
  // What shows the fill colour must see its new opacity.
  CallOnChange();
}

void TzqSkinElement::SetBorders(TzqSkinBorders* Value) { FBorders->Assign(Value); }

void TzqSkinElement::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // Both special colours mean no fill, so DrawOnCanvas skips the fill and IsAlphaUsed treats the
  // background as see-through.
  FIsColorAssigned = Value != clDefault && Value != clNone;
  CallOnChange();
}

void TzqSkinElement::SetContentOffset(TcxRect* Value) { FContentOffset->Assign(Value); }
void TzqSkinElement::SetGlyph(TzqSkinImage* Value) { FGlyph->Assign(Value); }
void TzqSkinElement::SetImage(TzqSkinImage* Value) { FImage->Assign(Value); }
void TzqSkinElement::SetMinSize(TcxSize* Value) { FMinSize->Assign(Value); }

void TzqSkinElement::SetImageCount(Integer Value) {
  // At least one image, because RecalculateParts divides by this number.
  Value = std::max(Value, 1);
  if (Value == FImageCount) return;
  FImageCount = Value;
  // The images read the count from this element and cannot notice the change themselves.
  FImage->SetIsDirty(true);
  FGlyph->SetIsDirty(true);
  CallOnChange();
}

void TzqSkinElement::SetTextColor(TColor Value) {
  if (Value == FTextColor) return;
  FTextColor = Value;
  CallOnChange();
}

// Turning the cache off frees its rendering. The look stays the same, so no change is reported.
void TzqSkinElement::SetUseCache(bool Value) {
  if (Value == UseCache()) return;
  if (Value)
    FCache = std::make_unique<TzqSkinElementCache>();
  else
    FCache.reset();
}

// Throws unless the owner is a control group, so it cannot be used on an element that stands
// alone, such as a fresh clone.
TzqSkinControlGroup* TzqSkinElement::Group() const {
  auto* group = dynamic_cast<TzqSkinControlGroup*>(Owner());
  if (!group) throw EInvalidCast(u"Invalid class typecast");
  return group;
}

String TzqSkinElement::Path() const { return Group()->Name() + u"\\"; }

// ---- TzqSkinControlGroup -----------------------------------------------------

TzqSkinControlGroup::TzqSkinControlGroup(TPersistent* AOwner, const String& AName)
    : TzqSkinPersistent(AOwner, AName), FElements(std::make_unique<TzqSkinElements>(this)) {
  // Adding, removing or changing an element therefore marks the group, which passes it on to the
  // skin.
  FElements->SetOnChanged(TNotifyEvent(static_cast<TzqSkinPersistent*>(this), &TzqSkinPersistent::SubItemChanged));
}

TzqSkinControlGroup::~TzqSkinControlGroup() = default;

void TzqSkinControlGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqSkinControlGroup*>(Source);
  if (!source) {
    TzqSkinPersistent::Assign(Source);
    return;
  }
  // Elements and properties are replaced under one lock, so the group reports the pair once.
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  FElements->Assign(source->FElements.get());
  TzqSkinPersistent::Assign(source);
}

void TzqSkinControlGroup::Clear() {
  TzqSkinPersistent::Clear();
  FElements->Clear();
}

// Sorts the group's own two lists; the properties inside each element keep their order.
void TzqSkinControlGroup::Sort() {
  TzqSkinPersistent::Sort();
  FElements->Sort();
}

TzqSkinElement* TzqSkinControlGroup::AddElement(const String& AName) {
  return AddElementEx(AName, TzqSkinElement::StaticClass());
}

TzqSkinElement* TzqSkinControlGroup::AddElementEx(const String& AName, TClass AElementClass) {
  return FElements->Add(AName, AElementClass);
}

// Frees the element too, so pointers to it become invalid.
void TzqSkinControlGroup::Delete(Integer AIndex) { FElements->FreeAndDelete(AIndex); }
void TzqSkinControlGroup::RemoveElement(TzqSkinElement* AElement) { FElements->FreeAndRemove(AElement); }

void TzqSkinControlGroup::ExchangeElements(Integer AIndex1, Integer AIndex2) {
  FElements->Exchange(AIndex1, AIndex2);
  // The list stays silent on an exchange, so the group reports it.
  MarkChanged();
}

// Sorts the elements if needed, so do not carry an element index across this call.
TzqSkinElement* TzqSkinControlGroup::GetElementByName(const String& AName) {
  return static_cast<TzqSkinElement*>(FElements->FindItemByName(AName));
}

bool TzqSkinControlGroup::GetElementByName(const String& AName, TzqSkinElement*& AElement) {
  AElement = GetElementByName(AName);
  return AElement != nullptr;
}

// True when the group itself or one of its elements is flagged as unassigned. An empty group
// depends on its own flag alone.
bool TzqSkinControlGroup::HasMissingElements() {
  if (State().Contains(sosUnassigned)) return true;
  for (Integer i = 0; i < Count(); ++i)
    if (Elements(i)->State().Contains(sosUnassigned)) return true;
  return false;
}

// Covers the group and its elements, one level down.
void TzqSkinControlGroup::ClearModified() {
  SetModified(false);
  for (Integer i = 0; i < Count(); ++i) Elements(i)->SetModified(false);
}

// Copies the look into the element already at that index; AElement stays with the caller and
// pointers to the old element remain valid.
void TzqSkinControlGroup::SetElements(Integer AIndex, TzqSkinElement* AElement) { Elements(AIndex)->Assign(AElement); }

// Throws for a group that is not owned by a skin.
TzqSkin* TzqSkinControlGroup::Skin() const {
  auto* skin = dynamic_cast<TzqSkin*>(Owner());
  if (!skin) throw EInvalidCast(u"Invalid class typecast");
  return skin;
}

// ---- TzqSkinDetails ----------------------------------------------------------

TzqSkinDetails::TzqSkinDetails() {
  for (auto& icon : FIcons) {
    icon = std::make_unique<TzqPNGImage>();
    // An icon changed directly, not through a setter here, is reported as well.
    icon->OnChange = TNotifyEvent(this, &TzqSkinDetails::IconChanged);
  }
}

TzqSkinDetails::~TzqSkinDetails() = default;

void TzqSkinDetails::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqSkinDetails*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Several fields may change, but the skin hears of it once, when the lock is released.
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  SetName(source->FName);
  SetNotes(source->FNotes);
  SetGroupName(source->FGroupName);
  SetDisplayName(source->FDisplayName);
  for (int i = 0; i < 2; ++i) FIcons[i]->Assign(source->FIcons[i].get());
}

void TzqSkinDetails::Changed() {
  if (FUpdateCount == 0 && FOnChanged) FOnChanged(this);
}

// Changed checks the count itself, so inner calls of nested updates stay silent.
void TzqSkinDetails::EndUpdate() {
  --FUpdateCount;
  Changed();
}

// Also empties the name, which is the skin's own name, since TzqSkin keeps it here.
void TzqSkinDetails::Clear() {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  SetName(String());
  SetDisplayName(String());
  SetGroupName(String());
  SetNotes(String());
  for (auto& icon : FIcons) icon->Clear();
}

// Any size other than sis16 gets the large icon. The loaded picture reports through IconChanged.
void TzqSkinDetails::ResetIcon(TzqSkinIconSize ASize) {
  FIcons[ASize]->LoadFromResource(HInstance, ASize == sis16 ? u"DEFAULTSKINICONSMALL" : u"DEFAULTSKINICONLARGE",
                                  zqSkinsCore::SkinResourceType);
}

void TzqSkinDetails::SetName(const String& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}
void TzqSkinDetails::SetDisplayName(const String& Value) {
  if (Value == FDisplayName) return;
  FDisplayName = Value;
  Changed();
}
void TzqSkinDetails::SetGroupName(const String& Value) {
  if (Value == FGroupName) return;
  FGroupName = Value;
  Changed();
}
void TzqSkinDetails::SetNotes(const String& Value) {
  if (Value == FNotes) return;
  FNotes = Value;
  Changed();
}
void TzqSkinDetails::IconChanged(TObject*) { Changed(); }

// ---- TzqSkin -----------------------------------------------------------------

TzqSkin::TzqSkin(const String& AName, HMODULE AModule, bool ALoadOnCreate)
    : FDetails(std::make_unique<TzqSkinDetails>()),
      FColors(std::make_unique<TzqSkinColors>(this)),
      FGroups(std::make_unique<TzqSkinControlGroups>(this)) {
  // The name is set before the handlers are attached, so it does not mark a new skin as modified.
  // It must also precede loading, because the resource is found by this name.
  FDetails->SetName(AName);
  const TNotifyEvent changed(static_cast<TzqSkinPersistent*>(this), &TzqSkinPersistent::SubItemChanged);
  FDetails->SetOnChanged(changed);
  FColors->SetOnChanged(changed);
  FGroups->SetOnChanged(changed);
  if (ALoadOnCreate) LoadFromSkinResource(AModule);
}

TzqSkin::~TzqSkin() {
  // Freeing the lists would otherwise send changes into a skin that is half gone. The flag
  // silences NotifyListeners and the handlers are cut before anything is released.
  FDestroying = true;
  FDetails->SetOnChanged(nullptr);
  FColors->SetOnChanged(nullptr);
  FGroups->SetOnChanged(nullptr);
  // The property list belongs to the base class and is freed after this destructor, so its handler
  // has to be cut here.
  FProperties->SetOnChanged(nullptr);
  FDetails.reset();
  FListeners.clear();
  FColors.reset();
  FGroups.reset();
}

// The details include the name, so the target takes the source's name too. Listeners and change
// handler remain its own.
void TzqSkin::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqSkin*>(Source);
  if (!source) {
    TzqSkinPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  FDetails->Assign(source->FDetails.get());
  FColors->Assign(source->FColors.get());
  FGroups->Assign(source->FGroups.get());
  TzqSkinPersistent::Assign(source);
}

// Listeners hear of a change before the skin's own handler does.
void TzqSkin::CallOnChange() {
  NotifyListeners();
  if (FOnChange) FOnChange(this);
}

void TzqSkin::NotifyListeners() {
  if (FDestroying) return;
  // While listeners run, a change they make to the skin only sets the modified flag, because
  // MarkChanged sees the lock. Without it, a listener that edits the skin would start the round
  // again.
  BeginUpdate();
  // The lock is lowered without a new notification.
  auto done = ScopeExit([this] { CancelUpdate(); });
  // A copy: a listener may remove itself (or another) while it is told.
  const std::vector<IzqSkinChangeListener*> listeners = FListeners;
  // Checked against the live list each time, so a listener removed during the round, and perhaps
  // already destroyed, is not called. One added during the round waits for the next change.
  for (IzqSkinChangeListener* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end()) listener->SkinChanged(this);
}

void TzqSkin::Clear() {
  // Four separate clearings are reported as one change.
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  TzqSkinPersistent::Clear();
  FDetails->Clear();
  FGroups->Clear();
  FColors->Clear();
}

// Colours are properties as well but live in their own list, so the list that holds the object has
// to be found first.
void TzqSkin::DeleteProperty(TzqSkinProperty* AProperty) {
  if (FProperties->IndexOf(AProperty) >= 0)
    FProperties->FreeAndRemove(AProperty);
  else
    FColors->FreeAndRemove(AProperty);
}

// Orders groups, colours and properties by name, but not the elements inside the groups.
void TzqSkin::Sort() {
  TzqSkinPersistent::Sort();
  FGroups->Sort();
  FColors->Sort();
}

TzqSkinCustomPersistentObject* TzqSkin::Clone() {
  TObject* object = ClassType()->Create(nullptr);
  // When the cast fails, the smart pointer is empty and the object still has to be deleted by
  // hand.
  std::unique_ptr<TzqSkin> result(dynamic_cast<TzqSkin*>(object));
  if (!result) {
    delete object;
    throw EInvalidCast(u"Invalid class typecast");
  }
  // Goes through the skin's own SetName, which stores the name in the details.
  result->SetName(Name());
  result->Assign(this);
  return result.release();
}

void TzqSkin::LoadFromSkinResource(HMODULE AModule) {
  TResourceStream stream(AModule, Name(), zqSkinsCore::SkinResourceType);
  LoadFromStream(&stream);
}

// The name is held by the details, so it is assigned and cleared together with them.
String TzqSkin::Name() const { return FDetails->Name(); }
void TzqSkin::SetName(const String& Value) { FDetails->SetName(Value); }

// Falls back to the internal name, so there is a caption even when none was given.
String TzqSkin::DisplayName() const {
  return FDetails->DisplayName().empty() ? FDetails->Name() : FDetails->DisplayName();
}

// Null when there is no such colour. Like other lookups by name, it can reorder the list.
TzqSkinColor* TzqSkin::GetColorByName(const String& AName) {
  return static_cast<TzqSkinColor*>(FColors->FindItemByName(AName));
}

TzqSkinControlGroup* TzqSkin::GetGroupByName(const String& AName) {
  return static_cast<TzqSkinControlGroup*>(FGroups->FindItemByName(AName));
}

TzqSkinColor* TzqSkin::AddColor(const String& AName, TColor AColor) { return FColors->Add(AName, AColor); }
TzqSkinControlGroup* TzqSkin::AddGroup(const String& AName) { return FGroups->Add(AName); }

void TzqSkin::ExchangeColors(Integer AIndex1, Integer AIndex2) {
  FColors->Exchange(AIndex1, AIndex2);
  MarkChanged();
}

void TzqSkin::ExchangeGroups(Integer AIndex1, Integer AIndex2) {
  FGroups->Exchange(AIndex1, AIndex2);
  MarkChanged();
}

// Goes down the whole tree: the skin, then each group, which clears its elements.
void TzqSkin::ClearModified() {
  SetModified(false);
  for (Integer i = 0; i < GroupCount(); ++i) Groups(i)->ClearModified();
}

bool TzqSkin::HasMissingElements() {
  for (Integer i = 0; i < GroupCount(); ++i)
    if (Groups(i)->HasMissingElements()) return true;
  return false;
}

// Null and repeated listeners are ignored, so one is told once per change however often it was
// added. The skin does not own them, and a listener has to remove itself before it is destroyed.
void TzqSkin::AddListener(IzqSkinChangeListener* AListener) {
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

// Removing an unknown listener does nothing.
void TzqSkin::RemoveListener(IzqSkinChangeListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

// ---- module routines ---------------------------------------------------------

namespace zqSkinsCore {

// The list stores untyped pointers, and AddObject puts them in as TzqSkinCustomPersistentObject,
// so they must be cast back to exactly that type. Changing the comparison means changing
// FindItemByName with it.
Integer CompareByName(void* AItem1, void* AItem2) {
  return AnsiCompareStr(static_cast<TzqSkinCustomPersistentObject*>(AItem1)->Name(),
                        static_cast<TzqSkinCustomPersistentObject*>(AItem2)->Name());
}

TzqSkinElement* EmptyElement() { return gSkinsModelEmptyElement.get(); }

// Gives painters something to draw in place of a missing element: the white box with the red
// frame.
TzqSkinElement* GetElementOrEmpty(TzqSkinElement* AElement) { return AElement ? AElement : EmptyElement(); }

// Refers to the live list, so registering or removing a class while walking it invalidates the
// walk.
const std::vector<TClass>& RegisteredPropertyClasses() { return gSkinsModelPropertyClasses; }

bool IsGdiPlusAvailable() { return zqGDIPlusAPI::EnsureGdiPlus(false); }

void InitializeUnit() {
  gSkinsModelEmptyElement = std::make_unique<TzqSkinEmptyElement>();
  // Starting from an empty list gives the same order of classes each time the unit is initialised.
  gSkinsModelPropertyClasses.clear();
  RegisterClasses({TzqSkinControlGroup::StaticClass(), TzqSkinElement::StaticClass(), TzqSkinImage::StaticClass()});
  for (TClass c :
       {TzqSkinIntegerProperty::StaticClass(), TzqSkinColor::StaticClass(), TzqSkinRectProperty::StaticClass(),
        TzqSkinSizeProperty::StaticClass(), TzqSkinBooleanProperty::StaticClass(), TzqSkinStringProperty::StaticClass(),
        TzqSkinWideStringProperty::StaticClass()})
    TzqSkinProperty::Register(c);
  // Encoders belong to GDI+, so they are prepared only when it could be started.
  if (IsGdiPlusAvailable()) zqGDIPlusAPI::PrepareImageEncoders();
}

void FinalizeUnit() {
  // A copy, because Unregister erases from the original list during the loop.
  const std::vector<TClass> properties = gSkinsModelPropertyClasses;
  for (TClass c : properties) TzqSkinProperty::Unregister(c);
  gSkinsModelPropertyClasses.clear();
  for (TClass c : {TzqSkinControlGroup::StaticClass(), TzqSkinElement::StaticClass(), TzqSkinImage::StaticClass()})
    UnRegisterClass(c);
  gSkinsModelEmptyElement.reset();
}

void RegisterUnit() {
  // The GDI+ classes are registered first, since initialising this unit already calls on GDI+.
  zqGDIPlusClasses::RegisterUnit();
  ::RegisterUnit(
      u"zqSkinsCore", [] { zqCore::GetUnitsLoader()->AddUnit(&InitializeUnit, &FinalizeUnit); },
      [] { zqCore::GetUnitsLoader()->RemoveUnit(&FinalizeUnit); });
}

}  // namespace zqSkinsCore
