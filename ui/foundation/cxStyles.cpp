/*
 * Keeps shared drawing styles and tells their users when they change. A TcxStyle holds values plus
 * a set saying which of them are assigned; a TcxCustomStyles maps indexes to styles in sorted
 * slots, listens to the styles it holds and falls back to the slots of a linked style sheet. A
 * change runs from the style to its listeners, then through NotifyChanged() to the users of the
 * sheet that owns the slots, and on down the chain. GetViewParams() merges the values for drawing.
 * A TcxStyleRepository lists styles and sheets and deletes them when it goes.
 */
#include "ui/foundation/cxStyles.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"

namespace {
const char16_t* const kStyleValueNames[] = {u"svBitmap", u"svColor", u"svFont", u"svTextColor"};
}  // namespace

const TEnumInfo StyleValueInfo = {u"TcxStyleValue", kStyleValueNames, 4};

// ---- TcxCustomStyle -------------------------------------------------------------

QV_CLASS_IMPL(TcxCustomStyle, TComponent)

TcxCustomStyle::TcxCustomStyle(TComponent* AOwner) : TComponent(AOwner) {}

// Leaving the repository takes the style out of FItems, which is what ends the loop in
// TcxStyleRepository::Clear(). A derived destructor may have run BeforeDestruction() already; the
// listener list is then empty and nobody is told again.
TcxCustomStyle::~TcxCustomStyle() {
  BeforeDestruction();
  SetStyleRepository(nullptr);
}

void TcxCustomStyle::BeforeDestruction() {
  if (!ComponentState().Contains(csDestroying)) Destroying();
  while (!FListeners.empty()) {
    IcxStyleChangeListener* listener = FListeners.back();
    listener->StyleDestroying(this);
    // A listener that did not remove itself is not told twice.
    if (!FListeners.empty() && FListeners.back() == listener) FListeners.pop_back();
  }
}

Integer TcxCustomStyle::Index() const {
  return FStyleRepository ? FStyleRepository->StyleIndexOf(const_cast<TcxCustomStyle*>(this)) : -1;
}

// Membership is separate from component ownership: the style moves from one list to the other and
// its Owner() stays. The new list is searched first, so a style is entered once.
void TcxCustomStyle::SetStyleRepository(TcxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) {
    auto& items = FStyleRepository->FItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  FStyleRepository = Value;
  if (Value && std::find(Value->FItems.begin(), Value->FItems.end(), this) == Value->FItems.end())
    Value->FItems.push_back(this);
}

void TcxCustomStyle::NotifyStyleChanged() {
  // Newest listener first; one may leave while being told.
  for (size_t i = FListeners.size(); i > 0; --i)
    if (i <= FListeners.size()) FListeners[i - 1]->StyleValuesChanged(this);
}

// Entered once even when the listener holds the style in several slots, so one change gives one
// call and one RemoveListener() ends it.
void TcxCustomStyle::AddListener(IcxStyleChangeListener* AListener) {
  if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

void TcxCustomStyle::RemoveListener(IcxStyleChangeListener* AListener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

TComponent* TcxCustomStyle::GetParentComponent() { return FStyleRepository; }

void TcxCustomStyle::SetParentComponent(TComponent* Value) {
  // Ignored while loading, when ReadState() sets the repository from the reader's parent.
  if (!ComponentState().Contains(csLoading)) SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Value));
}

void TcxCustomStyle::ReadState(TReader* Reader) {
  SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Reader->Parent()));
  TComponent::ReadState(Reader);
}

// ---- TcxStyle ---------------------------------------------------------------------

namespace {
// These tests tell the writer whether to store a property. They ask the assigned set rather than
// the value, because a value stays in its field after its flag is cleared.
bool ColorStored(TObject* o) { return static_cast<TcxStyle*>(o)->AssignedValues().Contains(svColor); }
bool BitmapStored(TObject* o) { return static_cast<TcxStyle*>(o)->AssignedValues().Contains(svBitmap); }
bool FontStored(TObject* o) { return static_cast<TcxStyle*>(o)->AssignedValues().Contains(svFont); }
bool TextColorStored(TObject* o) { return static_cast<TcxStyle*>(o)->AssignedValues().Contains(svTextColor); }

const TPropInfo StyleProps[] = {
    QV_PROP_SET(TcxStyle, AssignedValues, &StyleValueInfo, 0),
    QV_PROP_INT(TcxStyle, Color, clDefault).WithIdents(ColorIdentMap()).NoDefault().WithStored(&ColorStored),
    QV_PROP_CLASS(TcxStyle, Bitmap, TBitmap).WithStored(&BitmapStored),
    QV_PROP_CLASS(TcxStyle, Font, TFont).WithStored(&FontStored),
    QV_PROP_INT(TcxStyle, TextColor, clDefault).WithIdents(ColorIdentMap()).NoDefault().WithStored(&TextColorStored),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxStyle, TcxCustomStyle, StyleProps)

TcxStyle::TcxStyle(TComponent* AOwner)
    : TcxCustomStyle(AOwner), FBitmap(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()) {
  FBitmap->OnChange = TNotifyEvent(this, &TcxStyle::BitmapChanged);
  FFont->OnChange = TNotifyEvent(this, &TcxStyle::FontChanged);
}

TcxStyle::~TcxStyle() {
  // Listeners hear of the end while the values still exist.
  BeforeDestruction();
  FBitmap->OnChange = nullptr;
  FFont->OnChange = nullptr;
}

// An emptied bitmap counts as unassigned again. A font has no empty state, so FontChanged() marks
// svFont at every change.
void TcxStyle::BitmapChanged(TObject*) {
  if (FBitmap->Empty()) {
    FAssignedValues.Exclude(svBitmap);
  } else {
    FAssignedValues.Include(svBitmap);
  }
  NotifyStyleChanged();
}

void TcxStyle::FontChanged(TObject*) {
  FAssignedValues.Include(svFont);
  NotifyStyleChanged();
}

// Changes the flags alone. A colour whose flag is dropped stays in its field and counts again once
// the flag returns.
void TcxStyle::SetAssignedValues(TcxStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  NotifyStyleChanged();
}

// clDefault stands for no colour: it clears the flag, and any other value sets it. An equal value
// returns before flag and listeners are touched.
void TcxStyle::SetColorValue(TColor& AField, TcxStyleValue AValue, TColor Value) {
  if (AField == Value) return;
  AField = Value;
  if (Value == clDefault) {
    FAssignedValues.Exclude(AValue);
  } else {
    FAssignedValues.Include(AValue);
  }
  NotifyStyleChanged();
}

void TcxStyle::SetColor(TColor Value) { SetColorValue(FColor, svColor, Value); }
void TcxStyle::SetTextColor(TColor Value) { SetColorValue(FTextColor, svTextColor, Value); }

void TcxStyle::SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }
void TcxStyle::SetFont(TFont* Value) { FFont->Assign(Value); }

void TcxStyle::ApplyScale(Integer M, Integer D) { FFont->SetHeight(MulDiv(FFont->Height(), M, D)); }

void TcxStyle::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxStyle*>(Source)) {
    SetBitmap(s->Bitmap());
    SetColor(s->Color());
    SetFont(s->Font());
    SetTextColor(s->TextColor());
    // Copied last because the setters above change the flags themselves: SetFont() can mark svFont
    // through FontChanged() even when the source has it unassigned.
    FAssignedValues = s->FAssignedValues;
    NotifyStyleChanged();
    return;
  }
  TcxCustomStyle::Assign(Source);
}

void TcxStyle::RestoreDefaults() {
  FAssignedValues = TcxStyleValues();
  // The handler is off while the bitmap is emptied, so listeners are told once, at the end. The
  // font object is left alone; without svFont, GetViewParams() passes it over.
  FBitmap->OnChange = nullptr;
  FBitmap->Assign(nullptr);
  FBitmap->OnChange = TNotifyEvent(this, &TcxStyle::BitmapChanged);
  FColor = FTextColor = clDefault;
  NotifyStyleChanged();
}

// ---- TcxCustomStylesItem, TcxCustomStyles ---------------------------------------------

QV_CLASS_IMPL(TcxCustomStylesItem, TObject)
QV_CLASS_IMPL(TcxCustomStyles, TcxInterfacedPersistent)

TcxCustomStyles::TcxCustomStyles(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  FOwnerStyleSheet = dynamic_cast<TcxCustomStyleSheet*>(AOwner);
}

TcxCustomStyles::~TcxCustomStyles() {
  // Set first, so that emptying the slots notifies nobody.
  FDestroying = true;
  while (!FItems.empty()) RemoveSlot(Integer(FItems.size()) - 1);
  if (FStyleSheet) FStyleSheet->RemoveStyles(this);
  FStyleSheet = nullptr;
}

void TcxCustomStyles::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomStyles*>(Source)) {
    // Takes over the link to the sheet; the slots of the source are not copied.
    SetStyleSheet(s->StyleSheet());
    return;
  }
  TcxInterfacedPersistent::Assign(Source);
}

// Binary search over slots kept in ascending Index order. On a miss APosition is the place to
// insert at: with indexes 1, 4 and 9 and a search for 5, mid 1 gives lo = 2, mid 2 gives hi = 1,
// and the result is 2.
bool TcxCustomStyles::LocateSlot(Integer Index, Integer& APosition) const {
  Integer lo = 0, hi = Integer(FItems.size()) - 1;
  while (lo <= hi) {
    const Integer mid = (lo + hi) / 2;
    const Integer v = FItems[size_t(mid)]->Index;
    if (v == Index) {
      APosition = mid;
      return true;
    }
    if (v < Index) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  APosition = lo;
  return false;
}

// An own slot hides the sheet's style as a whole, even for values it leaves unassigned. Slots
// never hold null, so a null result means that no style was found.
TcxCustomStyle* TcxCustomStyles::GetValue(Integer Index) {
  Integer pos = 0;
  if (LocateSlot(Index, pos)) return FItems[size_t(pos)]->Item;
  // While the owner is written only own slots count, so inherited styles are never stored.
  auto* owner = dynamic_cast<TComponent*>(GetOwner());
  if (FStyleSheet && !(owner && owner->ComponentState().Contains(csWriting)))
    return FStyleSheet->Styles()->GetValue(Index);
  return nullptr;
}

void TcxCustomStyles::SetValue(Integer Index, TcxCustomStyle* Value) {
  if (Value && !Value->Name().empty()) {
    // A style of an ancestor form is swapped for the inherited form's copy.
    TPersistent* top = GetOwner();
    while (top && top->GetOwner()) top = top->GetOwner();
    auto* topComponent = dynamic_cast<TComponent*>(top);
    TComponent* styleOwner = Value->Owner();
    if (topComponent && styleOwner && topComponent != styleOwner &&
        topComponent->ClassType()->InheritsFrom(styleOwner->ClassType()))
      if (auto* same = dynamic_cast<TcxCustomStyle*>(topComponent->FindComponent(Value->Name()))) Value = same;
  }
  // Compared with the effective style, so a style the sheet already supplies is not stored again
  // as an own slot.
  if (Value == GetValue(Index)) return;
  Integer pos = 0;
  if (LocateSlot(Index, pos)) {
    TcxCustomStylesItem& slot = *FItems[size_t(pos)];
    TcxCustomStyle* old = slot.Item;
    if (Value) {
      slot.Item = Value;
      Value->AddListener(this);
    } else {
      FItems.erase(FItems.begin() + pos);
    }
    // Must follow the change of the slot: the check scans the slots and would otherwise still find
    // the old style there.
    StopListeningUnlessHeld(old);
  } else if (Value) {
    auto slot = std::make_unique<TcxCustomStylesItem>();
    slot->Index = Index;
    slot->Item = Value;
    FItems.insert(FItems.begin() + pos, std::move(slot));
    Value->AddListener(this);
  }
  NotifyChanged(Index);
}

void TcxCustomStyles::RemoveSlot(Integer APosition) {
  const Integer index = FItems[size_t(APosition)]->Index;
  TcxCustomStyle* style = FItems[size_t(APosition)]->Item;
  FItems.erase(FItems.begin() + APosition);
  StopListeningUnlessHeld(style);
  NotifyChanged(index);
}

void TcxCustomStyles::StopListeningUnlessHeld(TcxCustomStyle* AStyle) {
  for (const auto& slot : FItems)
    if (slot->Item == AStyle) return;
  AStyle->RemoveListener(this);
}

void TcxCustomStyles::ResetStyles() {
  // By the slots' own indexes: counting from 0 would miss slots past a gap.
  std::vector<Integer> indexes;
  for (const auto& slot : FItems) indexes.push_back(slot->Index);
  for (Integer index : indexes) SetValue(index, nullptr);
}

// Null passes and unlinks. Example of a refused loop: A uses B, B uses C, and C's styles are to
// use A; the walk goes from A to B to C, which is the owner, and returns false. GetValue() and
// NotifyChanged() recurse along these links and would not end on a loop.
bool TcxCustomStyles::IsValidStyleSheet(TcxCustomStyleSheet* AStyleSheet) {
  if (!AStyleSheet) return true;
  if (AStyleSheet == FOwnerStyleSheet) return false;
  if (AStyleSheet->GetStylesClass() != ClassType()) return false;
  // Following the sheets from there must not lead back to the one owning us.
  for (TcxCustomStyleSheet* s = AStyleSheet->Styles()->StyleSheet(); s; s = s->Styles()->StyleSheet())
    if (s == FOwnerStyleSheet || s == AStyleSheet) return false;
  return true;
}

namespace {
void CollectSheetIndexes(TcxCustomStyleSheet* ASheet, std::vector<Integer>& AIndexes) {
  for (Integer guard = 0; ASheet && guard < 64; ++guard, ASheet = ASheet->Styles()->StyleSheet())
    for (const auto& slot : ASheet->Styles()->Items())
      if (std::find(AIndexes.begin(), AIndexes.end(), slot->Index) == AIndexes.end()) AIndexes.push_back(slot->Index);
}
}  // namespace

// Tells about the indexes whose inherited style may differ: with 0 and 2 filled in the old sheet
// and 2 and 5 in the new one, 0, 2 and 5 are notified once each. A sheet that fails
// IsValidStyleSheet() is ignored and the old link stays.
void TcxCustomStyles::SetStyleSheet(TcxCustomStyleSheet* Value) {
  if (Value == FStyleSheet || !IsValidStyleSheet(Value)) return;
  std::vector<Integer> indexes;
  if (FStyleSheet) {
    FStyleSheet->RemoveStyles(this);
    if (!FDestroying) CollectSheetIndexes(FStyleSheet, indexes);
  }
  FStyleSheet = Value;
  if (Value) {
    Value->AddStyles(this);
    CollectSheetIndexes(Value, indexes);
  }
  // Runs after the link is swapped, so a receiver that calls GetValue() gets the new result.
  for (Integer index : indexes) NotifyChanged(index);
}

void TcxCustomStyles::StyleValuesChanged(TcxCustomStyle* Sender) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Item == Sender) NotifyChanged(FItems[i]->Index);
}

void TcxCustomStyles::StyleDestroying(TcxCustomStyle* Sender) {
  // Backwards, since RemoveSlot() shifts the later positions down.
  for (Integer i = Integer(FItems.size()) - 1; i >= 0; --i)
    if (FItems[size_t(i)]->Item == Sender) RemoveSlot(i);
  Sender->RemoveListener(this);
}

// The object's own hook comes first, then the users of the sheet it belongs to; a user that itself
// belongs to a sheet passes the index on in turn.
void TcxCustomStyles::NotifyChanged(Integer Index) {
  if (FDestroying) return;
  StyleIndexChanged(Index);
  if (FOwnerStyleSheet) FOwnerStyleSheet->NotifyUsers(Index);
}

// ---- TcxStyles ----------------------------------------------------------------------

QV_CLASS_IMPL(TcxStyles, TcxCustomStyles)

TcxStyles::TcxStyles(TPersistent* AOwner) : TcxCustomStyles(AOwner) {}

// Also records the highest index asked for, which bounds the loop in Changed().
void TcxStyles::FillDefaultViewParams(Integer Index, void*, TcxViewParams& AParams) {
  AParams.Bitmap = nullptr;
  FMaxDefaultViewParamsIndex = std::max(FMaxDefaultViewParamsIndex, Index);
}

bool TcxStyles::UsesDefaultFont(Integer Index) {
  auto* style = dynamic_cast<TcxStyle*>(GetValue(Index));
  return !style || !style->AssignedValues().Contains(svFont);
}

// Picks each value on its own: from AStyle if assigned there, else from the slot or sheet style,
// else from the defaults. If AStyle assigns a colour and the slot style a colour and a font, the
// colour comes from AStyle, the font from the slot and the text colour from
// FillDefaultViewParams(). Bitmap and font are the styles' own objects, not copies.
void TcxStyles::GetViewParams(Integer Index, void* AData, TcxCustomStyle* AStyle, TcxViewParams& AParams) {
  auto* own = dynamic_cast<TcxStyle*>(AStyle);
  auto* slot = dynamic_cast<TcxStyle*>(GetValue(Index));
  auto has = [](TcxStyle* s, TcxStyleValue v) { return s && s->AssignedValues().Contains(v); };
  auto pick = [&](TcxStyleValue v) { return has(own, v) ? own : has(slot, v) ? slot : nullptr; };
  AParams = TcxViewParams();
  if (BitmapInViewParams)
    if (TcxStyle* s = pick(svBitmap)) AParams.Bitmap = s->Bitmap();
  if (TcxStyle* s = pick(svColor)) AParams.Color = s->Color();
  if (TcxStyle* s = pick(svFont)) AParams.Font = s->Font();
  if (TcxStyle* s = pick(svTextColor)) AParams.TextColor = s->TextColor();
  // An assigned clDefault counts as missing too. The defaults are asked for just when something is
  // left to fill.
  if ((BitmapInViewParams && !AParams.Bitmap) || AParams.Color == clDefault || !AParams.Font ||
      AParams.TextColor == clDefault) {
    TcxViewParams defaults;
    FillDefaultViewParams(Index, AData, defaults);
    if (BitmapInViewParams && !AParams.Bitmap) AParams.Bitmap = defaults.Bitmap;
    if (AParams.Color == clDefault) AParams.Color = defaults.Color;
    if (!AParams.Font) AParams.Font = defaults.Font;
    if (AParams.TextColor == clDefault) AParams.TextColor = defaults.TextColor;
  }
}

TBitmap* TcxStyles::GetBitmap(Integer Index) {
  auto* style = dynamic_cast<TcxStyle*>(GetValue(Index));
  // The flag alone is not enough: SetAssignedValues() can set svBitmap while the bitmap is empty.
  return style && style->AssignedValues().Contains(svBitmap) && !style->Bitmap()->Empty() ? style->Bitmap() : nullptr;
}

// Notifies the indexes that draw with AFont by default. An index whose style assigns a font is
// passed over, and fonts are compared by identity, not by their settings.
void TcxStyles::Changed(TObject*, TFont* AFont) {
  if (FMaxDefaultViewParamsIndex < 0) return;
  const Integer last = FMaxDefaultViewParamsIndex;
  for (Integer i = 0; i <= last; ++i) {
    if (!UsesDefaultFont(i)) continue;
    TcxViewParams defaults;
    FillDefaultViewParams(i, nullptr, defaults);
    if (defaults.Font == AFont) NotifyChanged(i);
  }
}

// ---- TcxCustomStyleSheet ----------------------------------------------------------------

namespace {
bool CaptionStored(TObject* o) { return static_cast<TcxCustomStyleSheet*>(o)->IsCaptionStored(); }
const TPropInfo StyleSheetProps[] = {QV_PROP_STR(TcxCustomStyleSheet, Caption).WithStored(&CaptionStored)};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxCustomStyleSheet, TcxComponent, StyleSheetProps)

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* AOwner) : TcxComponent(AOwner) {
  FBuiltIn = ComponentState().Contains(csDesigning);
}

// Users are unlinked first, while FStyles still exists, because SetStyleSheet(nullptr) reads this
// sheet's indexes to notify them. Each call removes its user from FStylesList, so the loop ends.
TcxCustomStyleSheet::~TcxCustomStyleSheet() {
  while (!FStylesList.empty()) FStylesList.back()->SetStyleSheet(nullptr);
  SetStyleRepository(nullptr);
  FStyles.reset();
}

TcxCustomStyles* TcxCustomStyleSheet::Styles() {
  if (!FStyles) FStyles.reset(CreateStyles());
  return FStyles.get();
}

String TcxCustomStyleSheet::Caption() const { return FCaption.empty() ? Name() : FCaption; }

// A caption equal to the name, ignoring case, is stored as empty and so follows later renames:
// with the name Sheet1, setting sheet1 and then renaming to Blue gives the caption Blue.
void TcxCustomStyleSheet::SetCaption(const String& Value) { FCaption = SameText(Value, Name()) ? String() : Value; }

Integer TcxCustomStyleSheet::Index() const {
  return FStyleRepository ? FStyleRepository->StyleSheetIndexOf(const_cast<TcxCustomStyleSheet*>(this)) : -1;
}

void TcxCustomStyleSheet::SetStyleRepository(TcxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) {
    auto& sheets = FStyleRepository->FStyleSheets;
    sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
  }
  FStyleRepository = Value;
  if (Value && std::find(Value->FStyleSheets.begin(), Value->FStyleSheets.end(), this) == Value->FStyleSheets.end())
    Value->FStyleSheets.push_back(this);
}

// Fills the slots with fresh copies of the other sheet's own styles, so later changes there do not
// reach this sheet. Styles the other sheet inherits are not copied, slots it lacks stay as they
// are, and replaced styles are not deleted.
void TcxCustomStyleSheet::CopyFrom(TcxCustomStyleSheet* AStyleSheet) {
  if (!AStyleSheet || AStyleSheet->GetStylesClass() != GetStylesClass()) return;
  // Slots may change while copying; take the other sheet's list first.
  std::vector<std::pair<Integer, TcxCustomStyle*>> slots;
  for (const auto& slot : AStyleSheet->Styles()->Items()) slots.emplace_back(slot->Index, slot->Item);
  for (const auto& [index, source] : slots) {
    TcxCustomStyle* style = nullptr;
    if (FStyleRepository) {
      style = FStyleRepository->CreateItemEx(source->ClassType(), FStyleRepository->Owner());
    } else {
      style = static_cast<TcxCustomStyle*>(source->ClassType()->Create(Owner()));
    }
    style->Assign(source);
    Styles()->SetValue(index, style);
  }
}

void TcxCustomStyleSheet::AddStyles(TcxCustomStyles* AStyles) {
  if (std::find(FStylesList.begin(), FStylesList.end(), AStyles) == FStylesList.end()) FStylesList.push_back(AStyles);
}

void TcxCustomStyleSheet::RemoveStyles(TcxCustomStyles* AStyles) {
  FStylesList.erase(std::remove(FStylesList.begin(), FStylesList.end(), AStyles), FStylesList.end());
}

void TcxCustomStyleSheet::NotifyUsers(Integer Index) {
  // A copy, because a user may link or unlink while it is told.
  const std::vector<TcxCustomStyles*> users = FStylesList;
  for (TcxCustomStyles* user : users) user->NotifyChanged(Index);
  // The sheet may now depend on the owner of another style.
  UpdateFakeLinks();
}

void TcxCustomStyleSheet::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomStyleSheet*>(Source)) {
    SetCaption(s->Caption());
    // Takes over the sheet that the source is linked to, not its slots; CopyFrom() copies those.
    Styles()->Assign(s->Styles());
    return;
  }
  TcxComponent::Assign(Source);
}

void TcxCustomStyleSheet::DefineProperties(TFiler* Filer) {
  TcxComponent::DefineProperties(Filer);
  // The final true writes the value every time, so a stored false can replace the one set in the
  // constructor.
  Filer->DefineProperty(
      u"BuiltIn", [this](TReader* Reader) { FBuiltIn = Reader->ReadBoolean(); },
      [this](TWriter* Writer) { Writer->WriteBoolean(FBuiltIn); }, true);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* Value) {
  if (!ComponentState().Contains(csLoading)) SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Value));
}

void TcxCustomStyleSheet::ReadState(TReader* Reader) {
  SetStyleRepository(dynamic_cast<TcxStyleRepository*>(Reader->Parent()));
  TcxComponent::ReadState(Reader);
}

void TcxCustomStyleSheet::CollectFakeComponentLinks(TList* AList) {
  for (const auto& slot : Styles()->Items()) {
    TComponent* owner = slot->Item->Owner();
    if (owner && owner != Owner() && AList->IndexOf(owner) < 0) AList->Add(owner);
  }
}

// ---- TcxStyleRepository -----------------------------------------------------------------

namespace {
// The default of false has to agree with SetScalable(false) in the constructor, since a value
// equal to the default is not stored.
const TPropInfo RepositoryProps[] = {QV_PROP_BOOL(TcxStyleRepository, Scalable, false)};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxStyleRepository, TcxScalableComponent, RepositoryProps)

TcxStyleRepository::TcxStyleRepository(TComponent* AOwner) : TcxScalableComponent(AOwner) { SetScalable(false); }

TcxStyleRepository::~TcxStyleRepository() {
  // Styles and sheets are deleted whoever owns them. Both lists must still exist, as each
  // destructor takes its object out of them.
  Clear();
  ClearStyleSheets();
}

// at() throws for an index out of range; a negative one turns into a huge size_t and throws as
// well.
TcxCustomStyle* TcxStyleRepository::GetItem(Integer Index) const { return FItems.at(size_t(Index)); }
TcxCustomStyleSheet* TcxStyleRepository::GetStyleSheet(Integer Index) const { return FStyleSheets.at(size_t(Index)); }

TcxCustomStyle* TcxStyleRepository::CreateItem(TcxStyleClass AStyleClass) { return CreateItemEx(AStyleClass, this); }

TcxCustomStyle* TcxStyleRepository::CreateItemEx(TcxStyleClass AStyleClass, TComponent* AOwner) {
  auto* style = dynamic_cast<TcxCustomStyle*>(AStyleClass->Create(AOwner));
  if (style) style->SetStyleRepository(this);
  return style;
}

TcxCustomStyleSheet* TcxStyleRepository::CreateStyleSheet(TClass AStyleSheetClass) {
  return CreateStyleSheetEx(AStyleSheetClass, this);
}

TcxCustomStyleSheet* TcxStyleRepository::CreateStyleSheetEx(TClass AStyleSheetClass, TComponent* AOwner) {
  auto* sheet = dynamic_cast<TcxCustomStyleSheet*>(AStyleSheetClass->Create(AOwner));
  if (sheet) sheet->SetStyleRepository(this);
  return sheet;
}

Integer TcxStyleRepository::StyleIndexOf(TcxCustomStyle* AStyle) const {
  auto it = std::find(FItems.begin(), FItems.end(), AStyle);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

Integer TcxStyleRepository::StyleSheetIndexOf(TcxCustomStyleSheet* AStyleSheet) const {
  auto it = std::find(FStyleSheets.begin(), FStyleSheets.end(), AStyleSheet);
  return it == FStyleSheets.end() ? -1 : Integer(it - FStyleSheets.begin());
}

void TcxStyleRepository::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

void TcxStyleRepository::ClearStyleSheets() {
  while (!FStyleSheets.empty()) delete FStyleSheets.back();
}

// Passes on just the children owned by Root; a style created for another owner stays out although
// it is listed here.
void TcxStyleRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxCustomStyle* s : FItems)
    if (s->Owner() == Root) Proc(s);
  for (TcxCustomStyleSheet* s : FStyleSheets)
    if (s->Owner() == Root) Proc(s);
}

void TcxStyleRepository::ChangeScale(Integer M, Integer D) {
  TcxScalableComponent::ChangeScale(M, D);
  for (TcxCustomStyle* s : FItems) s->ApplyScale(M, D);
}

// ---- unit -----------------------------------------------------------------------------

namespace cxStyles {

// A value already in ADoneMask is kept, so calls go from the strongest style to the weakest, each
// result being the next mask. If the first style gives a colour, the mask is {svColor}; a second
// one with colour and font then adds just the font and returns {svColor, svFont}. A full mask, a
// style being destroyed or one that is no TcxStyle returns the mask unchanged.
TcxStyleValues ApplyStyleToViewParams(TcxCustomStyle* AStyle, TcxStyleValues ADoneMask, TcxViewParams& AParams) {
  const TcxStyleValues all{svBitmap, svColor, svFont, svTextColor};
  auto* style = dynamic_cast<TcxStyle*>(AStyle);
  if (!style || ADoneMask == all || style->ComponentState().Contains(csDestroying)) return ADoneMask;
  const TcxStyleValues assigned = style->AssignedValues();
  auto take = [&](TcxStyleValue v) {
    if (ADoneMask.Contains(v) || !assigned.Contains(v)) return false;
    ADoneMask.Include(v);
    return true;
  };
  if (take(svColor)) AParams.Color = style->Color();
  // The font is tested before take(), which would otherwise mark svFont as done without a font.
  if (style->Font() && take(svFont)) AParams.Font = style->Font();
  if (take(svTextColor)) AParams.TextColor = style->TextColor();
  if (take(svBitmap)) AParams.Bitmap = style->Bitmap();
  return ADoneMask;
}

void RegisterUnit() {
  cxGraphics::RegisterUnit();
  ::RegisterUnit(
      u"cxStyles",
      [] {
        RegisterClasses({TcxCustomStyle::StaticClass(), TcxStyle::StaticClass(), TcxCustomStyleSheet::StaticClass(),
                         TcxStyleRepository::StaticClass()});
      },
      [] {
        for (TClass c : {TcxCustomStyle::StaticClass(), TcxStyle::StaticClass(), TcxCustomStyleSheet::StaticClass(),
                         TcxStyleRepository::StaticClass()})
          UnRegisterClass(c);
      });
}

}  // namespace cxStyles
