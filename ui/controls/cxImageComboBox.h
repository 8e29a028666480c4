/*
 * Declares a combo box whose values come from a fixed collection of items, each tying a variant
 * value to a description and an image index. The properties object owns that collection and finds
 * the text and image for an edit value by an exact search over it. On the editor side the view
 * data hands the result to the view info, which holds the image rectangle and list for painting.
 * On the drop-down side the lookup data names the list box class and supplies the items. Both
 * sides read their settings from the properties, so a new display option has to start there.
 */
#pragma once
// The image combo box: a fixed-list combo box of (value, description, image
// index) items whose editor shows the item's image and, optionally, its
// description; the list shows every item with its image.

#include <memory>

#include "core/Classes.h"
#include "core/Types.h"
#include "ui/editors/cxDropDownEdit.h"

// Forward declarations are enough for the pointers below. The items collection and the list box
// both return a pointer to the properties class, which is itself defined after them because it
// holds the collection.
class TCustomImageList;
class TChangeLink;
class TcxCustomImageComboBoxProperties;

// Scoped: iaLeft and iaRight are also icon arrangements and bar item alignments.
enum class TcxImageAlign { iaLeft, iaRight };
extern const TEnumInfo cxImageAlignInfo;

class TcxImageComboBoxItem : public TCollectionItem {
  QV_CLASS(TcxImageComboBoxItem, TCollectionItem)
 public:
  explicit TcxImageComboBoxItem(TCollection* Collection = nullptr);
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  // A new item takes its own index as image when the images reach that far.
  void SetCollection(TCollection* Value) override;

  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  const Variant& Value() const { return FValue; }
  // Compared exactly: the integer 1 and the string "1" differ.
  void SetValue(const Variant& Value);

 private:
  String FDescription;
  // -1 is the starting index, the same starting value as the default image index in the properties
  // and the image index in the view info.
  Integer FImageIndex = -1;
  Integer FTag = 0;
  // Items whose value was not set share this Null, so a search by value cannot tell them apart;
  // give each item its own value if it has to be found.
  Variant FValue = Variant::Null();
  bool FPlaced = false;
};

class TcxImageComboBoxItems : public TOwnedCollection {
  QV_CLASS(TcxImageComboBoxItems, TOwnedCollection)
 public:
  explicit TcxImageComboBoxItems(TPersistent* AOwner);
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }
  // The downcast is unchecked. It relies on the collection holding nothing but image combo box
  // items, which the typed Add above keeps true for items made through it.
  TcxImageComboBoxItem* Items(Integer AIndex) const {
    return static_cast<TcxImageComboBoxItem*>(TCollection::Items(AIndex));
  }
  TcxCustomImageComboBoxProperties* Properties() const;

 protected:
  void Update(TCollectionItem* Item) override;
};

// The list of an image combo box: images in a band beside the descriptions,
// which may wrap over several lines.
class TcxImageComboBoxListBox : public TcxCustomComboBoxListBox {
  QV_CLASS(TcxImageComboBoxListBox, TcxCustomComboBoxListBox)
 public:
  using TcxCustomComboBoxListBox::TcxCustomComboBoxListBox;
  // The height is asked for per row because wrapped descriptions and images can make rows differ.
  // The default argument -1 is no row index, so an implementation has to accept a call that names
  // no particular row.
  Integer GetItemHeight(Integer AIndex = -1) override;
  Integer GetHeight(Integer ARowCount, Integer AMaxHeight) override;
  Integer GetItemWidth(Integer AIndex) override;
  void ApplyListSettings() override;
  // The widest description with the image band, and a scroll bar when not every row shows.
  Integer GetMaxItemWidth();
  // LargeImages, else Images.
  TCustomImageList* ListImages();
  TRect ImageBand(const TRect& R);
  Integer ClientWidthForText() const { return FClientWidth; }
  bool HasScrollbar() const { return FHasScrollbar; }
  // The image list box recreates its window so that row heights are measured again.
  void RecreateList() { RecreateWnd(); }

 protected:
  void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;

 private:
  TcxCustomImageComboBoxProperties* ImageProperties();
  // Layout results kept between calls and exposed through ClientWidthForText and HasScrollbar.
  // Readers get the values of the last computation, so the measuring has to run before they are of
  // use.
  Integer FClientWidth = 0;
  bool FHasScrollbar = false;
};

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  QV_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
 public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  TClass GetListBoxClass() override;
  String GetItem(Integer AIndex) override;
  Integer GetItemCount() override;
  void TextChanged() override;
};

class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxImageComboBoxViewInfo() = default;
  // The fields below are specific to this class, so a copy made through a base-class pointer has
  // to go through this override to carry them, just as Offset has to move ImageRect along with the
  // rest.
  void Assign(TObject* Source) override;
  void Offset(Integer DX, Integer DY) override;

  TRect ImageRect{};
  bool ShowDescriptions = true;
  TcxImageAlign ImageAlign = TcxImageAlign::iaLeft;
  Integer ImageIndex = -1;
  // A plain pointer that owns nothing. The view info only borrows the list for painting, so the
  // list must outlive its use here.
  TCustomImageList* Images = nullptr;

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
};

class TcxImageComboBoxViewData : public TcxCustomDropDownEditViewData {
  QV_CLASS(TcxImageComboBoxViewData, TcxCustomDropDownEditViewData)
 public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  // Matches the factory form that GetViewDataClass returns: the caller receives a newly allocated
  // object through the base type.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxImageComboBoxViewData(AProperties, AIsInplace, AStyle);
  }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  void DisplayValueToDrawValue(const Variant& ADisplayValue, TcxCustomTextEditViewInfo* AViewInfo) override;
  TSize GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo = nullptr) override;
  TSize GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                           const TcxEditSizeProperties& AEditSizeProperties) override;
  bool UsesComboPainting() override;
  TcxCustomImageComboBoxProperties* ImageProperties() const;

 protected:
  String GetValueDisplayText(const Variant& AEditValue) override;
};

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  QV_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
 public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner = nullptr);
  // Defined out of line because the change links are held by unique_ptr and this header only
  // forward-declares TChangeLink. Destroying them inline would need the complete type here.
  ~TcxCustomImageComboBoxProperties() override;
  void Assign(TPersistent* Source) override;

  // In slot order.
  virtual void GetItemDisplayData(TcxImageComboBoxItem* AItem, String& AText, bool AForceText, Integer& AImageIndex);

  // The first item whose value equals AValue exactly; nil when none.
  TcxImageComboBoxItem* FindItemByValue(const Variant& AValue);
  // Returns the text and the image index together through the two reference parameters, so a
  // caller gets both from one lookup instead of searching the items twice.
  void GetImageComboBoxDisplayValue(const Variant& AEditValue, String& AText, Integer& AImageIndex);

  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  bool IsLookupItem(const String& AText) override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  // Accepts whatever it is given, without looking at the items. A value that matches no item
  // therefore passes validation, and code that looks it up must expect nil from FindItemByValue.
  bool IsEditValueValid(Variant&, bool) override { return true; }
  bool TracksInnerEditChanges() override { return false; }
  TcxEditSupportedOperations GetSupportedOperations() override;
  TcxEditClassRef GetContainerClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TClass GetLookupDataClass() override;

  const String& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const String& Value);
  Integer DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(Integer Value);
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TcxImageComboBoxItems* Items() const { return FItems.get(); }
  // Copies the contents into the existing collection and leaves the caller's object with the
  // caller. The pointer returned by Items() stays the same across the call. Value is handed on
  // unchecked.
  void SetItems(TcxImageComboBoxItems* Value) { FItems->Assign(Value); }
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value);
  // A freed list leaves Images or LargeImages.
  void ImageListFreed(TComponent* AComponent);

 protected:
  void HandleFreeNotification(TComponent* Sender) override;

 private:
  void ImagesChanged(TObject* Sender);
  // The field comes in by reference so that one routine can serve both FImages and FLargeImages,
  // each with its own change link. Keep the pairs together: a list attached with the other field's
  // link would mix up the two subscriptions.
  void AttachImages(TCustomImageList*& AField, TCustomImageList* AValue, TChangeLink* ALink);

  String FDefaultDescription;
  Integer FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = TcxImageAlign::iaLeft;
  // The two image lists are borrowed, while the items and the change links are owned. That is why
  // the class handles free notifications: a list destroyed elsewhere has to be cleared from these
  // fields before it is used again.
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesChangeLink;
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  TCustomImageList* FLargeImages = nullptr;
  std::unique_ptr<TChangeLink> FLargeImagesChangeLink;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  QV_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
 public:
  using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
  QV_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
 public:
  explicit TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) {
    return new TcxCustomImageComboBox(AOwner, AIsInplace);
  }
  TClass GetPropertiesClass() override { return TcxCustomImageComboBoxProperties::StaticClass(); }
  // Hides the base accessor with a typed one. The static cast depends on GetPropertiesClass naming
  // this properties class or a descendant, so a subclass that overrides it must keep to that line.
  TcxCustomImageComboBoxProperties* Properties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomImageComboBoxProperties* ActiveProperties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }

  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  Variant GetLookupItemValue(const Variant& AKey) override;
  // Lets every character through regardless of AChar, so typed input is not filtered at this
  // point; turning text into a value is left to the conversion overrides.
  bool IsValidInputChar(Char AChar) override { return true; }
  // There is no per-item object to offer here; callers get null and should read the item from the
  // properties instead.
  TObject* GetItemObject() override { return nullptr; }
  void SynchronizeDisplayValue() override;
  void AdjustPopupWidth(TSize& ASize) override;
  Integer ItemIndex() { return GetItemIndex(); }
  void SetItemIndexValue(Integer Value) { SetItemIndex(Value); }

 protected:
  // For descendants: they pass their own class references, such as a different properties class,
  // up through construction. The public constructor does not take any.
  TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  static TEditClassRefs ImageComboClassRefs(TClass APropertiesClass);
  Variant ConvertDisplayTextToValue() override;
  void PrepareExitText() override;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  QV_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
 public:
  explicit TcxImageComboBox(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxImageComboBox(AOwner, AIsInplace); }
  // Names the published properties class, which is what makes the cast in the accessor below
  // correct.
  TClass GetPropertiesClass() override { return TcxImageComboBoxProperties::StaticClass(); }
  TcxImageComboBoxProperties* Properties() const {
    return static_cast<TcxImageComboBoxProperties*>(TcxCustomEdit::Properties());
  }
};

// Filters an image-combo column: equal, not equal, blanks and, extended, in a list.
class TcxFilterImageComboBoxHelper : public TcxFilterComboBoxHelper {
  QV_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet = false) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;

 protected:
  // Protected so that outside code does not create helpers directly; the static Class function is
  // the public way to the helper.
  TcxFilterImageComboBoxHelper() = default;
};

namespace cxImageComboBox {
void RegisterUnit();
}  // namespace cxImageComboBox
