// The image combo box: its items, their lookup by value, the image and
// description laid out in the editor, and the list that draws images.

#include "ui/controls/cxImageComboBox.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/ImgList.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/controls/cxCheckBox.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/cxScrollBar.h"

namespace cxImageComboBoxUnit {

// cxImageAlignInfo publishes these names with a count of 2, so a further alignment needs a name
// here and a larger count there.
const char16_t* const ImageAlignNames[] = {u"iaLeft", u"iaRight"};

// The list's description flags: wrapped over lines or one centred line.
UINT ImageComboListTextFlags(bool AMultiLine) {
  // The wrapped set serves both measuring in GetItemHeight and painting in DrawItem; if the two
  // used different flags, a row could be too short for its text. DT_NOPREFIX keeps an ampersand in
  // a description as a plain character, and DT_VCENTER takes effect only together with
  // DT_SINGLELINE.
  return AMultiLine ? DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
}

// Covers a null list, the "no image" index -1 and an index past the end. With three images only 0,
// 1 and 2 pass. Both painters, the list's DrawItem and the editor's PaintContent, ask this before
// drawing.
bool ImageComboIndexValid(TCustomImageList* AImages, Integer AIndex) {
  return AImages && AIndex >= 0 && AIndex < AImages->Count();
}

}  // namespace cxImageComboBoxUnit

using namespace cxImageComboBoxUnit;

const TEnumInfo cxImageAlignInfo{u"TcxImageAlign", ImageAlignNames, 2};

namespace {

// The item's value is absent from this table because it is a Variant; DefineProperties streams it
// under the name "Value" instead. The defaults here decide what is left out of a form, so they
// have to agree with the initial field values.
constexpr TPropInfo ImageComboBoxItemProps[] = {
    QV_PROP_STR(TcxImageComboBoxItem, Description),
    QV_PROP_INT(TcxImageComboBoxItem, ImageIndex, -1),
    QV_PROP_INT(TcxImageComboBoxItem, Tag, 0),
};

// A property equal to its default is not written to a form and so comes back with whatever the
// constructor gives it. Changing a default here therefore also means changing the initial value,
// and it alters how existing forms load. The WithStored entries ask a function instead.
constexpr TPropInfo ImageComboBoxPropertiesProps[] = {
    QV_PROP_CLASS(TcxImageComboBoxProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxImageComboBoxProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_CLASS(TcxImageComboBoxProperties, ButtonGlyph, TBitmap).WithStored(&cxDropDownEdit::ButtonGlyphStored),
    QV_PROP_INT(TcxImageComboBoxProperties, ClearKey, 0),
    QV_PROP_STR(TcxImageComboBoxProperties, DefaultDescription),
    QV_PROP_INT(TcxImageComboBoxProperties, DefaultImageIndex, -1),
    QV_PROP_INT(TcxImageComboBoxProperties, DropDownRows, 8),
    QV_PROP_ENUM(TcxImageComboBoxProperties, ImageAlign, &cxImageAlignInfo, TcxImageAlign::iaLeft),
    QV_PROP_CLASS(TcxImageComboBoxProperties, Images, TCustomImageList),
    QV_PROP_ENUM(TcxImageComboBoxProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxImageComboBoxProperties, ImeName),
    QV_PROP_BOOL(TcxImageComboBoxProperties, ImmediateDropDownWhenActivated, false),
    QV_PROP_BOOL(TcxImageComboBoxProperties, ImmediateDropDownWhenKeyPressed, true),
    QV_PROP_BOOL(TcxImageComboBoxProperties, ImmediatePost, false),
    QV_PROP_BOOL(TcxImageComboBoxProperties, ImmediateUpdateText, false),
    QV_PROP_CLASS(TcxImageComboBoxProperties, Items, TcxImageComboBoxItems),
    QV_PROP_CLASS(TcxImageComboBoxProperties, LargeImages, TCustomImageList),
    QV_PROP_BOOL(TcxImageComboBoxProperties, MultiLineText, false),
    QV_PROP_ENUM(TcxImageComboBoxProperties, PopupAlignment, &AlignmentInfo, taLeftJustify),
    QV_PROP_BOOL(TcxImageComboBoxProperties, PostPopupValueOnTab, false),
    QV_PROP_BOOL(TcxImageComboBoxProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxImageComboBoxProperties, Revertable, false),
    QV_PROP_BOOL(TcxImageComboBoxProperties, ShowDescriptions, true),
    QV_PROP_BOOL(TcxImageComboBoxProperties, ValidateOnEnter, true),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnButtonClick),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnChange),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnCloseQuery),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnCloseUp),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnInitPopup),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnPopup),
    QV_PROP_EVENT(TcxImageComboBoxProperties, OnValidate),
};

const TPropInfo ImageComboBoxProps[] = {
    QV_PROP_CLASS_RO(TcxImageComboBox, Properties, TcxImageComboBoxProperties),
    QV_EDIT_TEXT_PROPS(TcxImageComboBox),
    QV_PROP_VARIANT(TcxImageComboBox, EditValue),
    TPropInfo{.Name = u"ItemIndex",
              .Kind = tkInteger,
              .HasDefault = true,
              .Default = -1,
              .GetOrd = [](TObject* o) -> Int64 { return static_cast<TcxImageComboBox*>(o)->ItemIndex(); },
              .SetOrd = [](TObject* o, Int64 v) { static_cast<TcxImageComboBox*>(o)->SetItemIndexValue(Integer(v)); }}
        // The form keeps the edit value; the index follows it.
        .WithStored([](TObject*) { return false; }),
    QV_EDIT_CONTROL_PROPS(TcxImageComboBox),
};

}  // namespace

// The second argument is the parent class and has to match the C++ base. The three PUBLISHED lines
// also attach the property tables above, which is what makes those properties reachable by name.
QV_CLASS_IMPL_PUBLISHED(TcxImageComboBoxItem, TCollectionItem, ImageComboBoxItemProps)
QV_CLASS_IMPL(TcxImageComboBoxItems, TOwnedCollection)
QV_CLASS_IMPL(TcxImageComboBoxListBox, TcxCustomComboBoxListBox)
QV_CLASS_IMPL(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
QV_CLASS_IMPL(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxImageComboBoxViewData, TcxCustomDropDownEditViewData)
QV_CLASS_IMPL(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
QV_CLASS_IMPL_PUBLISHED(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties, ImageComboBoxPropertiesProps)
QV_CLASS_IMPL(TcxCustomImageComboBox, TcxCustomComboBox)
QV_CLASS_IMPL_PUBLISHED(TcxImageComboBox, TcxCustomImageComboBox, ImageComboBoxProps)
QV_CLASS_IMPL(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)

// ---- items ----

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection) : TCollectionItem(nullptr) {
  // The base is built with a null collection and the item joins here instead. A virtual call made
  // inside the base constructor would not reach this class's SetCollection, and the automatic
  // image index would be skipped.
  if (Collection) SetCollection(Collection);
}

// Joins the collection and, on the first real placement only, gives the item an image index. Later
// moves between collections leave the index alone.
void TcxImageComboBoxItem::SetCollection(TCollection* Value) {
  TCollectionItem::SetCollection(Value);
  // Leaving a collection (a null Value) does not count as the placement, so FPlaced stays as it
  // was.
  if (FPlaced || !Value) return;
  FPlaced = true;
  auto* items = dynamic_cast<TcxImageComboBoxItems*>(Value);
  TcxCustomImageComboBoxProperties* properties = items ? items->Properties() : nullptr;
  // The count already includes this item. With three images, the first three items added get 0, 1
  // and 2; the fourth sees a count of 4 and keeps the index it had. The number follows the count,
  // not the item's position, and the field is set directly, without a further change notification.
  if (properties && properties->Images() && properties->Images()->Count() >= Value->Count())
    FImageIndex = Value->Count() - 1;
}

// A source of another class is left to the base class. The setters notify only for values that
// differ, while the tag goes straight into its field, so a change of tag alone does not notify the
// collection.
void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetDescription(source->FDescription);
  SetImageIndex(source->FImageIndex);
  FTag = source->FTag;
  SetValue(source->FValue);
}

// Reading goes through SetValue, so a loaded value notifies like an assigned one. The last
// argument says whether there is anything to write: a Null value is left out of the stream.
void TcxImageComboBoxItem::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(u"Value", TReaderProc([this](TReader* R) { SetValue(cxCheckBox::ReadStreamValue(R)); }),
                        TWriterProc([this](TWriter* W) { cxCheckBox::WriteStreamValue(W, FValue); }),
                        !VarIsNull(FValue));
}

// Changed(false) ends up in TcxImageComboBoxItems::Update, which passes the change on to the
// properties. Leaving early on an equal value keeps needless refreshes away; the other item
// setters work the same way.
void TcxImageComboBoxItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  // This is the comparison FindItemByValue uses too, so two values that count as equal here are
  // also the same value for lookup.
  if (cxEdit::AreSameTypeValuesStrictlyEqual(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

TcxImageComboBoxItems::TcxImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()) {}

// Finds the way back from the items to the properties that own them. The result is null when the
// owner is something else, so callers have to test it. The const_cast is there because GetOwner is
// not const.
TcxCustomImageComboBoxProperties* TcxImageComboBoxItems::Properties() const {
  return dynamic_cast<TcxCustomImageComboBoxProperties*>(const_cast<TcxImageComboBoxItems*>(this)->GetOwner());
}

// The item is ignored: a change to one item refreshes the properties as a whole, the same as a
// change to the entire collection.
void TcxImageComboBoxItems::Update(TCollectionItem*) {
  if (TcxCustomImageComboBoxProperties* properties = Properties()) properties->Changed();
}

// ---- properties ----

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FImagesChangeLink(std::make_unique<TChangeLink>()),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FLargeImagesChangeLink(std::make_unique<TChangeLink>()) {
  // Both links share one handler, as a change in either list calls for the same refresh. Two
  // separate links are still needed, so that one list can be detached without disturbing the
  // other.
  FImagesChangeLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged);
  FLargeImagesChangeLink->OnChange = TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged);
  SetDropDownListStyle(lsFixedList);
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // The lists outlive this object and hold pointers to the links, so the links must be
  // unregistered before the unique_ptrs free them. If both fields hold one list, the first call
  // clears FImages but keeps the free notification, and the second call removes it.
  AttachImages(FImages, nullptr, FImagesChangeLink.get());
  AttachImages(FLargeImages, nullptr, FLargeImagesChangeLink.get());
}

void TcxCustomImageComboBoxProperties::AttachImages(TCustomImageList*& AField, TCustomImageList* AValue,
                                                    TChangeLink* ALink) {
  // AField is a reference to FImages or FLargeImages, and it must still hold the old list while
  // the test for sharing runs; that is why the new value is stored only afterwards. A null AValue
  // makes the call a plain detach.
  if (AField) {
    AField->UnRegisterChanges(ALink);
    // The other list field may still watch the same list.
    if (FreeNotificator() && !(FImages == AField && FLargeImages == AField)) FreeNotificator()->RemoveSender(AField);
  }
  AField = AValue;
  if (AField) {
    AField->RegisterChanges(ALink);
    if (FreeNotificator()) FreeNotificator()->AddSender(AField);
  }
}

void TcxCustomImageComboBoxProperties::ImagesChanged(TObject*) { Changed(); }

void TcxCustomImageComboBoxProperties::HandleFreeNotification(TComponent* Sender) {
  TcxCustomComboBoxProperties::HandleFreeNotification(Sender);
  ImageListFreed(Sender);
}

// A list on its way out has dropped its change links already: only forget it.
void TcxCustomImageComboBoxProperties::ImageListFreed(TComponent* AComponent) {
  // The null test comes first because an unset field would otherwise match a null component. The
  // two fields are then tested separately, since one list may serve as both small and large images
  // and both pointers must go.
  if (!AComponent || (AComponent != FImages && AComponent != FLargeImages)) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  Changed();
}

// The image lists are not set through the macro below, because swapping one also has to move the
// change link and the free notification. Changed runs after the swap, so listeners already see the
// new list.
void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  AttachImages(FImages, Value, FImagesChangeLink.get());
  Changed();
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  if (FLargeImages == Value) return;
  AttachImages(FLargeImages, Value, FLargeImagesChangeLink.get());
  Changed();
}

// Generates setters that compare, store and notify. The type is a parameter so that the
// description can be taken by const reference while the rest are passed by value.
#define CX_IMAGE_COMBO_SETTER(Name, Type, Field)                 \
  void TcxCustomImageComboBoxProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                                  \
    Field = Value;                                               \
    Changed();                                                   \
  }
CX_IMAGE_COMBO_SETTER(DefaultDescription, const String&, FDefaultDescription)
CX_IMAGE_COMBO_SETTER(DefaultImageIndex, Integer, FDefaultImageIndex)
CX_IMAGE_COMBO_SETTER(ImageAlign, TcxImageAlign, FImageAlign)
CX_IMAGE_COMBO_SETTER(MultiLineText, bool, FMultiLineText)
CX_IMAGE_COMBO_SETTER(ShowDescriptions, bool, FShowDescriptions)
#undef CX_IMAGE_COMBO_SETTER

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  // The setters below each announce their own change; the update lock gathers these until
  // EndUpdate. The scope guard releases the lock on the early return for a foreign source and on
  // an exception as well.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomComboBoxProperties::Assign(Source);
  if (!source) return;
  SetDefaultDescription(source->FDefaultDescription);
  SetDefaultImageIndex(source->FDefaultImageIndex);
  SetImageAlign(source->FImageAlign);
  // The image lists are shared with the source, not copied; only the items are duplicated. An item
  // created by the copy may first take an automatic index in SetCollection, but its own Assign
  // then overwrites that with the source's index.
  SetImages(source->FImages);
  FItems->Assign(source->FItems.get());
  SetLargeImages(source->FLargeImages);
  SetMultiLineText(source->FMultiLineText);
  SetShowDescriptions(source->FShowDescriptions);
}

// Searches from the front, so when two items share a value the first one wins. The null result for
// an unknown value is expected: GetItemDisplayData turns it into the default description and
// image.
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (cxEdit::AreSameTypeValuesStrictlyEqual(FItems->Items(i)->Value(), AValue)) return FItems->Items(i);
  return nullptr;
}

// A null item yields the defaults. Hidden descriptions empty the text unless AForceText is set,
// but the image index is filled in either way. For an item "Open" with image 2 and descriptions
// hidden, the result is "" and 2, or "Open" and 2 when forced.
void TcxCustomImageComboBoxProperties::GetItemDisplayData(TcxImageComboBoxItem* AItem, String& AText, bool AForceText,
                                                          Integer& AImageIndex) {
  if (AForceText || FShowDescriptions)
    AText = AItem ? AItem->Description() : FDefaultDescription;
  else
    AText.clear();
  AImageIndex = AItem ? AItem->ImageIndex() : FDefaultImageIndex;
}

// Gives what is painted: the text is not forced, so it is empty while descriptions are hidden.
// PrepareDisplayValue is the forced counterpart.
void TcxCustomImageComboBoxProperties::GetImageComboBoxDisplayValue(const Variant& AEditValue, String& AText,
                                                                    Integer& AImageIndex) {
  GetItemDisplayData(FindItemByValue(AEditValue), AText, false, AImageIndex);
}

// Forces the text, so the display value and GetDisplayText give the description even when the
// editor shows images alone. The image index is fetched only because the shared helper returns
// both.
void TcxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  String text;
  Integer image = -1;
  GetItemDisplayData(FindItemByValue(AEditValue), text, true, image);
  DisplayValue = Variant(text);
}

String TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  return VarToStr(display);
}

// Two values match when they would look the same on screen. Two items "Open" with images 0 and 1
// differ while Images is set and match without it, even though their values are different.
bool TcxCustomImageComboBoxProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  String text1, text2;
  Integer image1 = -1, image2 = -1;
  GetImageComboBoxDisplayValue(AEditValue1, text1, image1);
  GetImageComboBoxDisplayValue(AEditValue2, text2, image2);
  return text1 == text2 && (!FImages || image1 == image2);
}

// The comparison ignores case, so "open" finds "Open". While descriptions are hidden no text
// counts as an item.
bool TcxCustomImageComboBoxProperties::IsLookupItem(const String& AText) {
  if (!FShowDescriptions) return false;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (AnsiCompareText(FItems->Items(i)->Description(), AText) == 0) return true;
  return false;
}

TcxDataEditValueSource TcxCustomImageComboBoxProperties::GetEditValueSource(bool) { return evsValue; }

TcxEditSupportedOperations TcxCustomImageComboBoxProperties::GetSupportedOperations() {
  TcxEditSupportedOperations result{esoEditing, esoFiltering, esoHorzAlignment, esoSorting, esoSortingByDisplayText};
  // Hot tracking is offered only when there are buttons, and incremental search only when
  // descriptions are shown, since the search works on visible text.
  if (Buttons()->Count() > 0) result = result + TcxEditSupportedOperations{esoHotTrack};
  if (FShowDescriptions) result = result + TcxEditSupportedOperations{esoIncSearch};
  return result;
}

TcxEditClassRef TcxCustomImageComboBoxProperties::GetContainerClass() {
  return {TcxImageComboBox::StaticClass(), &TcxImageComboBox::New};
}

TcxEditViewDataClass TcxCustomImageComboBoxProperties::GetViewDataClass() { return &TcxImageComboBoxViewData::New; }

// The view data casts its view info to TcxImageComboBoxViewInfo without a check, so this factory
// and the one in ImageComboClassRefs must keep creating that class or a descendant.
TcxContainer::TViewInfoFactory TcxCustomImageComboBoxProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxImageComboBoxViewInfo; };
}

TClass TcxCustomImageComboBoxProperties::GetLookupDataClass() { return TcxImageComboBoxLookupData::StaticClass(); }

// ---- lookup data ----

TClass TcxImageComboBoxLookupData::GetListBoxClass() { return TcxImageComboBoxListBox::StaticClass(); }

// An index outside the items, such as -1 for no selection, gives an empty string. The cast is
// checked because the edit's properties may be null or of another class.
String TcxImageComboBoxLookupData::GetItem(Integer AIndex) {
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(GetEditProperties());
  if (!properties || AIndex < 0 || AIndex >= properties->Items()->Count()) return String();
  return properties->Items()->Items(AIndex)->Description();
}

Integer TcxImageComboBoxLookupData::GetItemCount() {
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(GetEditProperties());
  return properties ? properties->Items()->Count() : 0;
}

// Chooses the current item from the edit value, not from the text, so equal descriptions cannot
// confuse it. The key is the item's index, and -1 stands for a value that no item has.
// SynchronizeDisplayValue calls this to bring the selection in line with the value.
void TcxImageComboBoxLookupData::TextChanged() {
  TcxCustomTextEdit* edit = GetOwnerEdit();
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(GetEditProperties());
  if (!edit || !properties || edit->IsEditModeSetting()) return;
  TcxImageComboBoxItem* item = properties->FindItemByValue(edit->EditValue());
  InternalSetCurrentKey(item ? item->Index() : -1);
}

// ---- the list ----

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::ImageProperties() {
  TcxCustomComboBox* combo = ComboBox();
  return combo ? dynamic_cast<TcxCustomImageComboBoxProperties*>(combo->ActiveProperties()) : nullptr;
}

// The drop-down prefers the large images and falls back to the small ones. The editor itself uses
// Images only, so the sizes in the two places can differ.
TCustomImageList* TcxImageComboBoxListBox::ListImages() {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return nullptr;
  return properties->LargeImages() ? properties->LargeImages() : properties->Images();
}

// Gives the strip of a row reserved for the image, with four pixels added to the image width. For
// a row from 0 to 100 and 16-pixel images it is 0 to 20, or 80 to 100 when aligned right. Without
// images it is empty.
TRect TcxImageComboBoxListBox::ImageBand(const TRect& R) {
  TCustomImageList* images = ListImages();
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!images || !properties) return TRect{R.Left, R.Top, R.Left, R.Bottom};
  const Integer width = images->Width() + 4;
  if (properties->ImageAlign() == TcxImageAlign::iaRight) return TRect{R.Right - width, R.Top, R.Right, R.Bottom};
  return TRect{R.Left, R.Top, R.Left + width, R.Bottom};
}

// Relies on the FClientWidth that GetHeight set before. With a client width of 120 and 16 by 16
// images, the text may use 120 - 2 - 20 = 98 pixels and the row is at least 18 high. In
// single-line mode the client width is 0 and the computed width goes unused.
Integer TcxImageComboBoxListBox::GetItemHeight(Integer AIndex) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  TCustomImageList* images = ListImages();
  Integer width = FClientWidth - 2;
  Integer minimum = 0;
  if (images) {
    minimum = images->Height() + 2;
    width -= images->Width() + 4;
  }
  // The font must be selected before either measurement below, as both read it from the canvas.
  Canvas()->SetFont(Font());
  Integer height;
  // Wrapping needs a positive width and a real item; otherwise the row falls back to the height of
  // one text line.
  if (properties && properties->MultiLineText() && width > 0 && AIndex >= 0 && AIndex < properties->Items()->Count()) {
    RECT r{0, 0, width, 0};
    const String text = properties->Items()->Items(AIndex)->Description();
    DrawTextW(Canvas()->Handle(), text.c_str(), Integer(text.size()), &r, DT_CALCRECT | ImageComboListTextFlags(true));
    height = (r.Bottom - r.Top) + 2;
  } else {
    height = Canvas()->TextHeight(u"Wg") + 2;
  }
  height = std::max(height, minimum);
  TcxCustomComboBox* combo = ComboBox();
  // The handler runs last, on a height that already includes the image minimum, so nothing raises
  // the result again afterwards. It is skipped for a negative index, which names no item.
  if (combo && AIndex >= 0 && combo->HasMeasureItemHandler()) combo->DoMeasureItem(AIndex, Canvas(), height);
  return height;
}

// Works out the list height and, for wrapped text, the client width the rows are measured with.
// That width stays in FClientWidth for later GetItemHeight calls. The result is the full sum of
// the rows and may exceed AMaxHeight; that limit is used only to decide on a scroll bar.
Integer TcxImageComboBoxListBox::GetHeight(Integer ARowCount, Integer AMaxHeight) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  auto* combo = dynamic_cast<TcxCustomDropDownEdit*>(ComboBox());
  const bool multiLine = properties && properties->MultiLineText();
  FHasScrollbar = false;
  if (multiLine && combo) {
    Integer visibleWidth = combo->Width() + (combo->ViewInfo()->Shadow ? 3 : 0);
    // The popup's borders take room away from the text. Before a popup window exists the extent
    // counts as zero.
    const TRect extent = combo->PopupWindow() ? combo->PopupWindow()->ViewInfo()->GetClientExtent() : TRect{};
    FClientWidth = visibleWidth - extent.Left - extent.Right;
  } else {
    FClientWidth = 0;
  }
  // The sum depends on FClientWidth through GetItemHeight, so calling it again after the width
  // changes can give a different height.
  auto sum = [&] {
    Integer height = 0;
    for (Integer i = 0; i < ARowCount; ++i) height += GetItemHeight(i);
    return height;
  };
  Integer height = sum();
  if (multiLine) {
    const Integer count = properties->Items()->Count();
    // A scroll bar is expected when the rows are too tall or when there are more items than rows:
    // ten items in eight rows need one even if the height fits. An AMaxHeight of 0 or less sets no
    // limit.
    FHasScrollbar = (AMaxHeight > 0 && height > AMaxHeight) || count > ARowCount;
    if (FHasScrollbar) {
      // The scroll bar narrows the text, so descriptions may wrap onto more lines. The rows are
      // measured a second time for that reason; the first sum would be too small.
      FClientWidth -= GetSystemMetrics(SM_CXVSCROLL);
      height = sum();
    }
  }
  return height;
}

// Wrapped text adapts to the list's width, so it asks for none of its own.
Integer TcxImageComboBoxListBox::GetItemWidth(Integer AIndex) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (properties && properties->MultiLineText()) return 0;
  return TcxCustomComboBoxListBox::GetItemWidth(AIndex);
}

Integer TcxImageComboBoxListBox::GetMaxItemWidth() {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return 0;
  TCustomImageList* images = ListImages();
  Integer widest = 0;
  Canvas()->SetFont(Font());
  for (Integer i = 0; i < properties->Items()->Count(); ++i)
    widest = std::max(widest, Canvas()->TextWidth(properties->Items()->Items(i)->Description()));
  // With 16-pixel images and a widest description of 80, the result is 16 + 8 + 80 = 104. The
  // scroll bar's width is added when there are more items than DropDownRows, so that it does not
  // cover the text.
  Integer result = (images ? images->Width() + 8 : 4) + widest;
  if (properties->DropDownRows() < properties->Items()->Count()) result += GetSystemMetrics(SM_CXVSCROLL);
  return result;
}

// Variable owner drawing is what lets rows have different heights through GetItemHeight and be
// painted by DrawItem.
void TcxImageComboBoxListBox::ApplyListSettings() {
  if (Style() != lbOwnerDrawVariable) SetStyle(lbOwnerDrawVariable);
}

void TcxImageComboBoxListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  // When DoDrawItem reports the row as drawn, the standard painting is left out completely,
  // background included.
  if (DoDrawItem(Index, Rect, State)) return;
  TcxCanvas* canvas = Canvas();
  // The background is filled before the index is checked, so a row without a matching item still
  // comes out cleared.
  canvas->FillRect(Rect);
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties || Index < 0 || Index >= properties->Items()->Count()) return;
  TcxImageComboBoxItem* item = properties->Items()->Items(Index);
  const bool rightToLeft = UseRightToLeftAlignment();
  TRect text = Rect;
  if (rightToLeft)
    text.Right -= 2;
  else
    text.Left += 2;
  TCustomImageList* images = ListImages();
  if (images) {
    // Row 0 to 200 with 16-pixel images: on the left the band is 0 to 20, the image starts at 1
    // and the text at 20; on the right the band is 180 to 200 and the text ends at 180. The text
    // gives way to the band even when the item has no valid image, which keeps the descriptions
    // aligned.
    const TRect band = ImageBand(Rect);
    if (ImageComboIndexValid(images, item->ImageIndex()))
      images->Draw(canvas->Canvas(), band.Left + 1, (band.Top + band.Bottom - images->Height()) / 2, item->ImageIndex(),
                   Enabled());
    if (properties->ImageAlign() == TcxImageAlign::iaRight)
      text.Right = std::min(text.Right, band.Left);
    else
      text.Left = std::max(text.Left, band.Right);
  }
  if (text.Right <= text.Left || text.Bottom <= text.Top) return;
  // The row is already filled, so the text is drawn with a clear brush to keep that background.
  // The old style is put back afterwards, because the canvas is shared by later drawing.
  const TBrushStyle brushStyle = canvas->Brush()->Style();
  canvas->Brush()->SetStyle(bsClear);
  RECT r{text.Left, text.Top, text.Right, text.Bottom};
  UINT flags = ImageComboListTextFlags(properties->MultiLineText());
  if (rightToLeft) flags |= DT_RTLREADING | DT_RIGHT;
  const String description = item->Description();
  DrawTextW(canvas->Handle(), description.c_str(), Integer(description.size()), &r, flags);
  canvas->Brush()->SetStyle(brushStyle);
}

// ---- view data and view info ----

TcxCustomImageComboBoxProperties* TcxImageComboBoxViewData::ImageProperties() const {
  // The unchecked cast depends on GetViewDataClass: this view data is handed out by the image
  // combo's own properties.
  return static_cast<TcxCustomImageComboBoxProperties*>(Properties());
}

// The base class lays out ClientRect and TextRect first, then this divides the space between image
// and text. Standalone, with a client area of 100 by 20 and a 16 by 16 image on the left, the
// image takes 2 to 18 across and down, and the text area starts at 18 + 2 = 20.
void TcxImageComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                         TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                         const TPoint& P) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  vi->ImageAlign = properties->ImageAlign();
  vi->Images = properties->Images();
  vi->ShowDescriptions = properties->ShowDescriptions();
  TRect text = IsInplace() ? vi->TextRect : vi->ClientRect;
  if (TCustomImageList* images = vi->Images) {
    const Integer w = images->Width(), h = images->Height();
    TRect& image = vi->ImageRect;
    image = TRect{vi->ClientRect.Left + 2, vi->ClientRect.Top, vi->ClientRect.Right - 2, vi->ClientRect.Bottom};
    const Integer gap = IsInplace() ? 4 : 2;
    // With no width to spare beyond the image, the text gets zero width. An image that is wider
    // still keeps this rectangle and is clipped to it in PaintContent.
    if (image.Width() <= w) {
      text.Left = text.Right;
    } else if (!vi->ShowDescriptions) {
      // An image shown alone is centred: 96 available pixels and a 16-pixel image shift it by 40.
      image.Left += (image.Width() - w) / 2;
      image.Right = image.Left + w;
    } else if (vi->ImageAlign == TcxImageAlign::iaLeft) {
      image.Right = image.Left + w;
      text.Left = image.Right + gap;
    } else {
      image.Left = image.Right - w;
      text.Right = image.Left - gap;
    }
    // Only spare height is shared out above and below. A taller image keeps the full client height
    // as its rectangle and is cut off there.
    if (image.Height() > h) {
      image.Top += (image.Height() - h) / 2;
      image.Bottom = image.Top + h;
    }
  } else {
    vi->ImageRect = TRect{};
  }
  if (!IsInplace()) {
    // For a standalone editor the client area shrinks to the text part, so the image lies outside
    // it from here on. ImageRect must therefore be computed before this line. An in-place editor
    // keeps its ClientRect and changes only TextRect.
    vi->ClientRect = text;
    text = cxGeometry::InflateRectBy(text, -2, -1, -2, -1);
    vi->DrawSelectionBar = false;
  }
  vi->TextRect = text;
  if (!vi->ShowDescriptions) vi->Text.clear();
  // The text rectangle has just changed, so text layout prepared earlier no longer fits and is
  // marked as not initialised.
  vi->TextOutData.Initialized = false;
}

// Draws from the value passed in, as opposed to DisplayValueToDrawValue below, which takes the
// item from the live editor. Text and image come from one lookup, so they belong to the same item.
void TcxImageComboBoxViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  PrepareSelection(vi);
  String text;
  Integer image = -1;
  ImageProperties()->GetImageComboBoxDisplayValue(AEditValue, text, image);
  vi->ImageIndex = image;
  vi->Text = text;
  vi->TextOutData.Initialized = false;
}

void TcxImageComboBoxViewData::DisplayValueToDrawValue(const Variant&, TcxCustomTextEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  TcxImageComboBoxItem* item = nullptr;
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit());
  if (edit) {
    // The selected key is preferred to a lookup by value: when two items share a value, the lookup
    // would return the first, even if the second is selected. The lookup steps in when there is no
    // lookup data or the key is out of range. Without an editor the item stays null and the
    // defaults are drawn.
    const Integer key = edit->LookupData() ? edit->GetItemIndex() : -1;
    if (key >= 0 && key < properties->Items()->Count())
      item = properties->Items()->Items(key);
    else
      item = properties->FindItemByValue(edit->EditValue());
  }
  String text;
  Integer image = -1;
  properties->GetItemDisplayData(item, text, false, image);
  vi->Text = text;
  vi->ImageIndex = image;
  vi->TextOutData.Initialized = false;
}

String TcxImageComboBoxViewData::GetValueDisplayText(const Variant& AEditValue) {
  String text;
  Integer image = -1;
  ImageProperties()->GetImageComboBoxDisplayValue(AEditValue, text, image);
  return text;
}

TSize TcxImageComboBoxViewData::GetEditConstantPartSize(TcxCanvas* ACanvas,
                                                        const TcxEditSizeProperties& AEditSizeProperties,
                                                        TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo) {
  TSize result =
      TcxCustomDropDownEditViewData::GetEditConstantPartSize(ACanvas, AEditSizeProperties, MinContentSize, AViewInfo);
  TCustomImageList* images = ImageProperties()->Images();
  // Reserves width for the image beside the text: 16-pixel images add 21, and an editor without
  // images adds 1.
  result.cx += images ? images->Width() + 5 : 1;
  return result;
}

TSize TcxImageComboBoxViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   const TcxEditSizeProperties& AEditSizeProperties) {
  TSize result = TcxCustomDropDownEditViewData::GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  // The editor must be at least as high as its images, whatever the font needs.
  if (TCustomImageList* images = ImageProperties()->Images()) result.cy = std::max(result.cy, images->Height());
  return result;
}

bool TcxImageComboBoxViewData::UsesComboPainting() { return zqCore::IsWinVistaOrLater; }

// The list pointer is copied, not the list, so both view infos refer to the same images.
void TcxImageComboBoxViewInfo::Assign(TObject* Source) {
  TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* source = dynamic_cast<TcxImageComboBoxViewInfo*>(Source)) {
    ImageRect = source->ImageRect;
    ShowDescriptions = source->ShowDescriptions;
    ImageAlign = source->ImageAlign;
    ImageIndex = source->ImageIndex;
    Images = source->Images;
  }
}

void TcxImageComboBoxViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Offset(DX, DY);
  // The base class does not know ImageRect; without this step the image would stay behind when the
  // editor's layout moves.
  ImageRect = cxGeometry::OffsetRectBy(ImageRect, DX, DY);
}

void TcxImageComboBoxViewInfo::PaintContent(TcxCanvas* ACanvas) {
  if (!ACanvas->RectVisible(Bounds)) return;
  // The base content is painted first because the image goes on top of it; in the reverse order a
  // filled background could cover the image.
  TcxCustomTextEditViewInfo::PaintContent(ACanvas);
  if (!ImageComboIndexValid(Images, ImageIndex)) return;
  TRect clip;
  // The image is confined to the part of its rectangle inside the border, so a large image does
  // not spill over the frame. The clip region saved next must be restored, so no early return may
  // be added between the two calls.
  if (!cxGeometry::IntersectRects(clip, ImageRect, BorderRect)) return;
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(clip);
  // On a transparent or natively themed editor only the image is drawn, so what lies behind stays
  // visible. Otherwise the image is drawn together with the editor's background colour.
  if (Transparent || (zqCore::IsWinVistaOrLater && NativeStyle))
    Images->Draw(ACanvas->Canvas(), ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
  else
    cxEditUtils::DrawImageOnBackground(ACanvas, Images, ImageIndex, nullptr, Enabled, BackgroundColor(), ImageRect);
  ACanvas->RestoreClipRegion();
}

// ---- the editor ----

TcxCustomEdit::TEditClassRefs TcxCustomImageComboBox::ImageComboClassRefs(TClass APropertiesClass) {
  TEditClassRefs refs = ComboClassRefs(APropertiesClass);
  // Only the view info factory differs from the plain combo box. It is passed on at construction,
  // so both constructors that start from a properties class go through here.
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxImageComboBoxViewInfo; };
  return refs;
}

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImageComboBox(AOwner, AIsInplace, ImageComboClassRefs(TcxCustomImageComboBoxProperties::StaticClass())) {
}

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomComboBox(AOwner, AIsInplace, AClassRefs) {}

// The display value passed in is ignored: the value comes from the selected item, because
// descriptions need not be unique. No selection, or a key past the last item, gives Null.
void TcxCustomImageComboBox::PrepareEditValue(const Variant&, Variant& EditValue, bool) {
  const Integer key = LookupData() ? GetItemIndex() : -1;
  TcxImageComboBoxItems* items = ActiveProperties()->Items();
  EditValue = key < 0 || key >= items->Count() ? Variant::Null() : items->Items(key)->Value();
}

Variant TcxCustomImageComboBox::GetLookupItemValue(const Variant& AKey) {
  // A Null or empty key is mapped to -1 before any conversion to an integer, and so returns Null
  // like an index out of range.
  const Integer key = VarIsNull(AKey) || VarIsEmpty(AKey) ? -1 : AKey.AsInteger();
  TcxImageComboBoxItems* items = ActiveProperties()->Items();
  return key < 0 || key >= items->Count() ? Variant::Null() : items->Items(key)->Value();
}

Variant TcxCustomImageComboBox::ConvertDisplayTextToValue() {
  Variant value;
  // Null can stand in for the display text, as PrepareEditValue does not read it.
  PrepareEditValue(Variant::Null(), value, true);
  return value;
}

// Brings selection and shown text in line with the edit value, in that order. The modified state
// is saved and restored around both steps, so synchronising alone does not leave the editor marked
// as changed.
void TcxCustomImageComboBox::SynchronizeDisplayValue() {
  SaveModifiedState();
  {
    auto restore = ScopeExit([&] { RestoreModifiedState(); });
    const Integer key = GetItemIndex();
    {
      // Choosing the key may raise clicks of its own, so they are held back during the lookup. The
      // lock ends with this block, and the comparison below then reports a real change of item
      // once.
      LockClick(true);
      auto unlock = ScopeExit([&] { LockClick(false); });
      if (ILookupData()) ILookupData()->TextChanged();
    }
    if (GetItemIndex() != key) MarkModifiedAndClick();
  }
  ResetFindSelection();
  // The shown text: the item's description.
  Variant display;
  ActiveProperties()->PrepareDisplayValue(EditValue(), display, InternalFocused());
  {
    SaveModifiedState();
    auto restore = ScopeExit([&] { RestoreModifiedState(); });
    // Setting the inner text would otherwise trigger another lookup. The earlier lock state is
    // remembered, so a lock already held by a caller is still in place afterwards. The guards run
    // in reverse order: first the unlock, then the modified state.
    const bool locked = LookupDataTextChangedLocked();
    LockLookupDataTextChanged();
    auto unlock = ScopeExit([&] {
      if (!locked) UnlockLookupDataTextChanged();
    });
    SetInnerEditValue(display);
  }
  PrepareExitText();
  ShortRefreshContainer(false);
}

// The inner editor finally gets the painted text, not the forced description: with hidden
// descriptions the view info's text is empty, and the inner editor should not show the description
// written by SynchronizeDisplayValue.
void TcxCustomImageComboBox::PrepareExitText() {
  TcxCustomComboBox::PrepareExitText();
  if (InnerTextEdit())
    InnerTextEdit()->SetEditValue(Variant(static_cast<TcxCustomTextEditViewInfo*>(ViewInfo())->Text));
}

void TcxCustomImageComboBox::AdjustPopupWidth(TSize& ASize) {
  TcxCustomComboBox::AdjustPopupWidth(ASize);
  auto* lookup = dynamic_cast<TcxImageComboBoxLookupData*>(LookupData());
  auto* list = lookup ? dynamic_cast<TcxImageComboBoxListBox*>(lookup->ActiveControl()) : nullptr;
  if (!list) return;
  // Wrapped text follows the popup's width, so the list asks for none. An existing list window is
  // recreated so that its row heights are measured anew for the current width.
  if (ActiveProperties()->MultiLineText()) {
    ASize.cx = 0;
    if (list->HandleAllocated()) list->RecreateList();
    return;
  }
  // For single lines the popup is widened to the longest description, but not made narrower than
  // the base class asked for.
  ASize.cx = std::max(ASize.cx, list->GetMaxItemWidth());
}

TcxImageComboBox::TcxImageComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomImageComboBox(AOwner, AIsInplace, ImageComboClassRefs(TcxImageComboBoxProperties::StaticClass())) {
  SetAutoSize(true);
}

// ---- the filter helper ----

TcxCustomFilterEditHelperClass TcxFilterImageComboBoxHelper::Class() {
  // One shared instance is created on first use. Register and Unregister therefore receive the
  // same pointer.
  static const TcxFilterImageComboBoxHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterImageComboBoxHelper::GetFilterEditClass() const {
  return {TcxImageComboBox::StaticClass(), &TcxImageComboBox::New};
}

TcxFilterControlOperators TcxFilterImageComboBoxHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                    TcxValueTypeClass,
                                                                                    bool AExtendedSet) const {
  // Filtering is limited to equality and blank tests; the extended set adds the two list
  // operators. Ordering and pattern operators are not offered.
  TcxFilterControlOperators result{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
  if (AExtendedSet) result = result + TcxFilterControlOperators{fcoInList, fcoNotInList};
  return result;
}

void TcxFilterImageComboBoxHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                        TcxCustomEditProperties* AEditProperties,
                                                        bool AHasButtons) const {
  // The base class runs first so that the settings below have the last word. Descriptions are
  // switched on even if the source properties hide them, which lets a filter value be read as
  // text.
  TcxFilterComboBoxHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(AProperties);
  if (!properties) return;
  properties->SetDropDownListStyle(lsFixedList);
  properties->SetImmediateDropDownWhenKeyPressed(true);
  properties->SetShowDescriptions(true);
}

// ---- the unit ----

namespace cxImageComboBox {

namespace {

// Makes the editor known to the properties registry, the filter controls and the class streaming.
// StopImageComboBoxUnit undoes all three, so an addition here needs its counterpart there.
void StartImageComboBoxUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxImageComboBoxProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryImageComboBoxItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxImageComboBoxProperties::StaticClass(),
                                                             TcxFilterImageComboBoxHelper::Class());
  RegisterClasses({TcxImageComboBox::StaticClass(), TcxImageComboBoxItem::StaticClass()});
}

void StopImageComboBoxUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxImageComboBoxProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxImageComboBoxProperties::StaticClass(),
                                                               TcxFilterImageComboBoxHelper::Class());
  UnRegisterClass(TcxImageComboBox::StaticClass());
  UnRegisterClass(TcxImageComboBoxItem::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The drop-down unit that this one builds on is registered first. The call after it needs the
  // leading ::, because the plain name would refer to this function itself.
  cxDropDownEdit::RegisterUnit();
  ::RegisterUnit(u"cxImageComboBox", &StartImageComboBoxUnit, &StopImageComboBoxUnit);
}

}  // namespace cxImageComboBox
