/*
 * Joins a one-line drop-down editor to an inner editor that lives in its popup. The properties
 * resolve which kind of value is edited and supply its text, the view data turns a value into
 * text, an icon index and rectangles, and the view info keeps these for painting. The edit holds
 * the inner memo or image as FStorage, and without a storage the popup cannot open. Both inner
 * editors point back to the edit, so that their keys, and a value applied to the memo, can reach
 * it. Properties and edit each come as a custom class with the behaviour and a thin final class.
 */
#pragma once
// The BLOB editor: a binary or long value (memo text, picture, OLE object,
// raw bytes) shown in one line as a state icon, a fixed word or the first
// line of its text, edited in a popup memo or popup image editor with OK
// and Cancel buttons.

#include <memory>

#include "core/Types.h"
#include "ui/controls/cxImage.h"
#include "ui/controls/cxMemo.h"
#include "ui/editors/cxDropDownEdit.h"

// Declared ahead because the buttons appear below as pointers, which need no full type.
class TcxButton;
// TcxPopupMemo and TcxPopupImage take a pointer to the edit before the edit itself is defined.
class TcxCustomBlobEdit;

// bekAuto is a request, not a result: code that depends on the kind has to ask ResolvedKind, as
// CanValidate does, since BlobEditKind may still return bekAuto.
enum TcxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
// Scoped: bpsDefault is also a push-button paint style.
enum class TcxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };

extern const TEnumInfo cxBlobEditKindInfo, cxBlobPaintStyleInfo;

// Carries the outcome of one calculation to PaintContent: the inherited text parts plus the icon
// and the focus flag. A field added here has to be considered in Assign, and in Offset too if it
// is a position.
class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxBlobEditViewInfo() = default;
  void Assign(TObject* Source) override;
  // IconRect is a position of its own, so it has to travel with the inherited rectangles when a
  // host shifts the calculated view.
  void Offset(Integer DX, Integer DY) override;
  // No hint, whichever way a host asks (a grid passes the part that shows).
  using TcxCustomTextEditViewInfo::NeedShowHint;
  bool NeedShowHint(TcxCanvas*, const TPoint&, const TRect&, TRect&, bool&, String&) override { return false; }

  TRect IconRect{};
  // The eight state icons have the indexes 0 to 7, so the initial -1 stands for no icon.
  Integer ImageIndex = -1;
  // A focused stand-alone editor without an open popup.
  bool DrawFocusRect = false;

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
  QV_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
 public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  // Factory with a plain function signature, so that view data can be created through a function
  // pointer without naming the class. It returns a new heap object, which the caller has to take
  // over.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxBlobEditViewData(AProperties, AIsInplace, AStyle);
  }
  // The defaults describe a calculation without a mouse: no button, no shift keys and the point
  // -1, -1, which lies outside a view that starts at 0, 0.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  void PrepareDrawTextParams(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) override;
  TSize GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo = nullptr) override;

 protected:
  String GetValueDisplayText(const Variant& AEditValue) override;
};

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  QV_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
 public:
  explicit TcxCustomBlobEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  // Streams an item beyond the published properties, using the private reader and writer pair for
  // an empty picture class name.
  void DefineProperties(TFiler* Filer) override;

  // In slot order.
  virtual TGraphicClass GetDefaultGraphicClass();

  // The kind, with an automatic one resolved from the data binding first.
  TcxBlobEditKind ResolvedKind();
  // The text of the value: fixed words, the first line, or the whole memo with AFullText.
  String BlobText(const Variant& AEditValue, bool AFullText);
  // In place: PictureGraphicClass, else a bitmap when pasting; OnGetGraphicClass may change it.
  TGraphicClass GetGraphicClass(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard);

  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  TcxEditSpecialFeatures GetSpecialFeatures() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  // Goes through ResolvedKind, so a bekAuto editor whose binding resolves to a memo validates like
  // one set to bekMemo. Pictures, OLE objects and raw bytes have no typed text to validate.
  bool CanValidate() override { return ResolvedKind() == bekMemo; }
  // Accepts whatever value it is given and leaves both arguments untouched, so a refusal has to
  // come from elsewhere.
  bool IsEditValueValid(Variant&, bool) override { return true; }
  bool TracksInnerEditChanges() override { return false; }
  // The single line is a display of the value, not a place to type: editing takes place in the
  // popup's storage.
  bool IsListOnly() override { return true; }
  TcxEditClassRef GetContainerClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TcxCustomEditPopupWindowNew GetPopupWindowClass() override;

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  // Like the other inline setters here, this assigns the field and tells no editor. A new value
  // takes effect when the field is next read; a setting that has to change the look at once needs
  // a setter with a body of its own.
  void SetAlwaysSaveData(bool Value) { FAlwaysSaveData = Value; }
  bool ApplyStyleToButtons() const { return FApplyStyleToButtons; }
  void SetApplyStyleToButtons(bool Value) { FApplyStyleToButtons = Value; }
  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  // The drop-down button follows: an arrow for memo and picture, else an ellipsis.
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle Value);
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { FMemoAutoReplace = Value; }
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { FMemoCharCase = Value; }
  Integer MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(Integer Value) { FMemoMaxLength = Value; }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { FMemoOEMConvert = Value; }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { FMemoWantReturns = Value; }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { FMemoWantTabs = Value; }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { FMemoWordWrap = Value; }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { FPictureAutoSize = Value; }
  const String& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const String& Value) { FPictureFilter = Value; }
  TGraphicClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass Value);
  String PictureGraphicClassName() const;
  // Empty sets none; a name that is not registered changes nothing.
  void SetPictureGraphicClassName(const String& Value);
  // Compares with the default class rather than with null. Choosing no class while a default
  // exists therefore counts as a change and is stored, while choosing the default class again is
  // not.
  bool IsPictureGraphicClassNameStored() const { return FPictureGraphicClass != FDefaultGraphicClass; }
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency Value) { FPictureTransparency = Value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { FShowExPopupItems = Value; }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { FShowPicturePopup = Value; }
  const TcxImageAssignPictureEvent& OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(const TcxImageAssignPictureEvent& Value) { FOnAssignPicture = Value; }
  const TcxImageGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TcxImageGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }

 private:
  // Pair behind DefineProperties. No picture class at all is a valid choice that differs from the
  // default class, and an empty name has to survive saving and loading as that choice.
  void ReadIsPictureGraphicClassNameEmpty(TReader* Reader);
  void WriteIsPictureGraphicClassNameEmpty(TWriter* Writer);

  bool FAlwaysSaveData = true;
  bool FApplyStyleToButtons = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = TcxBlobPaintStyle::bpsIcon;
  bool FMemoAutoReplace = false;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoOEMConvert = false;
  bool FMemoWordWrap = true;
  Integer FMemoMaxLength = 0;
  TEditCharCase FMemoCharCase = ecNormal;
  TScrollStyle FMemoScrollBars = TScrollStyle::ssNone;
  bool FPictureAutoSize = true;
  String FPictureFilter;
  // Null means that no class is chosen. FDefaultGraphicClass is the value that
  // IsPictureGraphicClassNameStored measures this one against.
  TGraphicClass FPictureGraphicClass = nullptr;
  TGraphicClass FDefaultGraphicClass = nullptr;
  TcxImageTransparency FPictureTransparency = gtDefault;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
  TcxImageAssignPictureEvent FOnAssignPicture;
  TcxImageGraphicClassEvent FOnGetGraphicClass;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  QV_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
 public:
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

// The popup of a BLOB editor: with MemoAutoReplace the key that opened it
// replaces the memo's text.
class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  QV_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
 public:
  using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
  // Static factory for GetPopupWindowClass: it fixes the window type while callers see the base
  // type. The result is a new object tied to AEdit.
  static TcxCustomEditPopupWindow* New(TcxCustomDropDownEdit* AEdit) { return new TcxBlobEditPopupWindow(AEdit); }
  void ForwardCharToFocusedControl(Char ACharCode) override;
};

// The memo inside a BLOB editor's popup.
class TcxPopupMemo : public TcxMemo {
  QV_CLASS(TcxPopupMemo, TcxMemo)
 public:
  explicit TcxPopupMemo(TComponent* AOwner, TcxCustomBlobEdit* ABlobEdit);
  TcxCustomBlobEdit* BlobEdit() const { return FBlobEdit; }
  // A value the spell checker applies belongs to the BLOB editor.
  void ApplyValue(const Variant& AValue) override;

 protected:
  // While the popup is open the keyboard focus is in the storage, so the BLOB editor does not get
  // these keys itself. HandlePopupKey is its entry point for them, with AClosesOnEnter stating
  // whether Enter closes this kind of storage.
  void EditKeyDown(WORD& Key, TShiftState Shift) override;

 private:
  // Plain back pointer without ownership. No setter is declared, so the memo stays with the editor
  // it was constructed for and must not be used after that editor is gone.
  TcxCustomBlobEdit* FBlobEdit;
};

// The image editor inside a BLOB editor's popup.
class TcxPopupImage : public TcxImage {
  QV_CLASS(TcxPopupImage, TcxImage)
 public:
  explicit TcxPopupImage(TComponent* AOwner, TcxCustomBlobEdit* ABlobEdit);
  TcxCustomBlobEdit* BlobEdit() const { return FBlobEdit; }

 protected:
  // Counterpart of the memo's EditKeyDown: keys pressed in the image can close the popup by way of
  // HandlePopupKey.
  void KeyDown(WORD& Key, TShiftState Shift) override;

 private:
  TcxCustomBlobEdit* FBlobEdit;
};

// Owns the course of an edit: PreparePopupControls and DestroyPopupControls frame the life of the
// popup's controls, and the storage between them holds the value being edited. Descendants change
// the popup by overriding this pair.
class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  QV_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
 public:
  explicit TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomBlobEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomBlobEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCustomBlobEditProperties::StaticClass(); }
  // The cast is unchecked and relies on GetPropertiesClass. A descendant that returns a class not
  // derived from TcxCustomBlobEditProperties breaks it, here and in ActiveProperties.
  TcxCustomBlobEditProperties* Properties() const {
    return static_cast<TcxCustomBlobEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomBlobEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomBlobEditProperties*>(TcxCustomEdit::ActiveProperties());
  }

  // In slot order.
  virtual void PreparePopupControls();
  virtual void DestroyPopupControls();
  virtual void HandleStorageEditing(TObject* Sender, bool& CanEdit);

  bool IsEditClass() override { return false; }
  // FStorage starts as null, so a request to open the popup is refused until a storage has been
  // made.
  bool CanOpenPopup() override { return FStorage != nullptr; }
  void AdjustPopupWidth(TSize& ASize) override;
  void HandlePropertiesChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;
  void SetEditingText(const String& Value) override;
  String GetCurrentDisplayText() override;
  String GetCurrentText() override;
  bool TrySetEditingText(const String& AText) override;
  void UpdateEditValueFromText() override;

  // The graphic class of the picture read or pasted in the popup image.
  TGraphicClass GetGraphicClass(bool APastingFromClipboard);
  // Closes the popup from a key of its storage; false when the key does not close it.
  bool HandlePopupKey(WORD& Key, TShiftState Shift, bool AClosesOnEnter);
  TcxCustomEdit* Storage() const { return FStorage; }
  TcxButton* OkButton() const { return FOkButton; }
  TcxButton* CancelButton() const { return FCancelButton; }
  Integer ButtonWidth() const { return FButtonWidth; }
  TGraphicClass LastGraphicClass() const { return FGraphicClass; }
  const TcxImageEditGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TcxImageEditGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }

 protected:
  // For descendants, which hand over their class references as an argument. A virtual call made in
  // a base constructor would not reach the descendant's GetPropertiesClass.
  TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  static TEditClassRefs BlobClassRefs(TClass APropertiesClass);

  void InitializePopup() override;
  TWinControl* GetPopupFocusedControl() override;
  void PositionPopupWindow() override;
  void HandlePopupClosed(TObject* Sender) override;
  Variant GetEditingValue() override;
  void UpdateDisplayValue(const Variant& ADisplayValue) override;
  void ContainerStyleChanged(TObject* Sender) override;

 private:
  // Lets the popup image call the private members of its editor.
  friend class TcxPopupImage;
  void MakeButtons();
  void TakeValueBack();
  void HandleMemoChange(TObject* Sender);
  void HandleImageClosePopup(TcxControl* Sender, TcxEditCloseUpReason AReason);
  // AGraphicClass is passed by reference: it arrives with a proposal and leaves with the answer.
  // The next handler serves the same question when it is asked through the properties, with an
  // item and a record index.
  void HandleImageGraphicClass(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass);
  void HandleImagePropertiesGraphicClass(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard,
                                         TGraphicClass& AGraphicClass);
  bool IsMemoStorageShown() const;

  Integer FButtonWidth = 0;
  TcxButton* FCancelButton = nullptr;
  TcxButton* FOkButton = nullptr;
  // Returned by LastGraphicClass; null until a class has been determined.
  TGraphicClass FGraphicClass = nullptr;
  // Typed as the common base because the storage may be a memo or an image. Null also serves as
  // the sign that there is nothing to open.
  TcxCustomEdit* FStorage = nullptr;
  TcxImageEditGraphicClassEvent FOnGetGraphicClass;
};

// Narrows the types and adds no behaviour of its own.
class TcxBlobEdit : public TcxCustomBlobEdit {
  QV_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
 public:
  explicit TcxBlobEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxBlobEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxBlobEditProperties::StaticClass(); }
  // Hides the inherited accessor instead of overriding it: through a TcxCustomBlobEdit pointer the
  // same object comes back under its base type.
  TcxBlobEditProperties* Properties() const { return static_cast<TcxBlobEditProperties*>(TcxCustomEdit::Properties()); }
};

namespace cxBlobEdit {
// The eight state icons (16 x 13): BLOB, memo, picture, OLE, each empty then filled.
TCustomImageList* StateIcons();
void RegisterUnit();
}  // namespace cxBlobEdit
