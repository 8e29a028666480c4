#pragma once
// The image editor's picture services: the graphic classes an image may
// hold, reading a picture from a BLOB value (with or without the 8-byte
// header some databases put in front) and writing it back, the settings of
// the image kind with its stream form, and where a picture is drawn in a
// client rectangle.

#include <memory>
#include <vector>

#include "core/Types.h"
#include "framework/Graphics.h"
#include "ui/controlbase/cxScrollBar.h"
#include "ui/editors/cxEdit.h"

class TPicture;
class TBitmap;
class TPopupMenu;
class TCustomImageList;
class TcxCustomImage;

enum TcxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
using TcxPopupMenuItems = TSet<TcxPopupMenuItem>;
enum TcxImageTransparency { gtDefault, gtOpaque, gtTransparent };

extern const TEnumInfo cxPopupMenuItemInfo, cxImageTransparencyInfo;

using TcxImageAssignPictureEvent = TClosure<void(TObject* Sender, TPicture* Picture)>;
using TcxImageGraphicClassEvent =
    TClosure<void(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;
using TcxImageEditGraphicClassEvent =
    TClosure<void(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;

// Which items the image editor's context menu shows, and its custom item.
class TcxPopupMenuLayout : public TPersistent {
  QV_CLASS(TcxPopupMenuLayout, TPersistent)
 public:
  explicit TcxPopupMenuLayout(TcxCustomImage* AImage = nullptr);
  ~TcxPopupMenuLayout() override;
  void Assign(TPersistent* Source) override;

  const String& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const String& Value) { FCustomMenuItemCaption = Value; }
  // Made on first read.
  TBitmap* CustomMenuItemGlyph();
  // Nil frees the glyph; a bitmap is copied.
  void SetCustomMenuItemGlyph(TBitmap* Value);
  bool HasCustomMenuItemGlyph() const { return FCustomMenuItemGlyph != nullptr; }
  TcxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value) { FMenuItems = Value; }

 private:
  String FCustomMenuItemCaption;
  std::unique_ptr<TBitmap> FCustomMenuItemGlyph;
  TcxCustomImage* FImage;
  TcxPopupMenuItems FMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
};

class TcxCustomImageProperties : public TcxCustomEditProperties {
  QV_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
 public:
  explicit TcxCustomImageProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomImageProperties() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // In slot order.
  virtual TGraphicClass GetDefaultGraphicClass();
  virtual TGraphicClass GetGraphicClass(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard = false);

  TcxEditSpecialFeatures GetSpecialFeatures() override;
  TcxEditClassRef GetContainerClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  bool CanValidate() override { return true; }
  // Tells OnAssignPicture about the editor's picture, then asks to edit.
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  bool IsResetEditClass() override { return true; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;

  TGraphicClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TGraphicClass Value);
  // The class's name; empty for none.
  String GraphicClassName() const;
  // Empty sets no class; a name that is not registered changes nothing.
  void SetGraphicClassName(const String& Value);
  bool IsGraphicClassNameStored() const { return FGraphicClass != FDefaultClass; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  const String& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const String& Value);
  Integer DefaultHeight() const { return FDefaultHeight; }
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency Value);
  bool NeedUpdateImage() const { return FNeedUpdateImage; }
  void SetNeedUpdateImage(bool Value) { FNeedUpdateImage = Value; }
  TcxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  const TcxImageAssignPictureEvent& OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(const TcxImageAssignPictureEvent& Value) { FOnAssignPicture = Value; }
  const TNotifyEvent& OnCustomClick() const { return FOnCustomClick; }
  void SetOnCustomClick(const TNotifyEvent& Value) { FOnCustomClick = Value; }
  const TcxImageGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TcxImageGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }

 private:
  void ReadIsGraphicClassNameEmpty(TReader* Reader);
  void WriteIsGraphicClassNameEmpty(TWriter* Writer);

  String FCaption;
  bool FCenter = true;
  String FCustomFilter;
  Integer FDefaultHeight = 15;
  TGraphicClass FGraphicClass = nullptr;
  TGraphicClass FDefaultClass = nullptr;
  TcxImageTransparency FGraphicTransparency = gtDefault;
  bool FNeedUpdateImage = false;
  std::unique_ptr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FProportional = true;
  bool FShowFocusRect = true;
  bool FStretch = false;
  TcxImageAssignPictureEvent FOnAssignPicture;
  TNotifyEvent FOnCustomClick;
  TcxImageGraphicClassEvent FOnGetGraphicClass;
};

class TcxImageProperties : public TcxCustomImageProperties {
  QV_CLASS(TcxImageProperties, TcxCustomImageProperties)
 public:
  using TcxCustomImageProperties::TcxCustomImageProperties;
};

class TcxImageViewInfo : public TcxCustomEditViewInfo {
  QV_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
 public:
  TcxImageViewInfo() = default;
  ~TcxImageViewInfo() override;
  void Assign(TObject* Source) override;
  // A picture of its own, for a value drawn without an editor.
  void SetOwnPicture(std::unique_ptr<TPicture> APicture);
  TRect PictureRect();
  // A background of its own also under a picture: a hot or focus change then
  // repaints the whole view, as the focus frame is drawn over the picture and
  // the image has no focus handler of its own to repaint it.
  bool HasBackground() override { return true; }

  bool ShowFocusRect = false;
  TPoint TopLeft{};
  String Caption;
  bool Center = true;
  TPicture* Picture = nullptr;
  bool Proportional = true;
  bool Stretch = false;

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;

 private:
  void DrawGraphic(TcxCanvas* ACanvas, const TRect& R);
  std::unique_ptr<TPicture> FOwnPicture;
  // An opaque view of a transparent graphic is composed here first.
  std::unique_ptr<TBitmap> FTempBitmap;
};

class TcxImageViewData : public TcxCustomEditViewData {
  QV_CLASS(TcxImageViewData, TcxCustomEditViewData)
 public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxImageViewData(AProperties, AIsInplace, AStyle);
  }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  // Stand-alone the picture's size; in place the editor's inner size, or the
  // value's picture (or caption) fitted into the size asked for.
  TSize GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                           const TcxEditSizeProperties& AEditSizeProperties) override;
  TcxCustomImageProperties* Properties() const {
    return static_cast<TcxCustomImageProperties*>(TcxCustomEditViewData::Properties());
  }
};

// The image editor: shows its picture fitted, stretched, centred or
// scrolled, and keeps it as a BLOB edit value.
class TcxCustomImage : public TcxCustomEdit {
  QV_CLASS(TcxCustomImage, TcxCustomEdit)
 public:
  explicit TcxCustomImage(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomImage() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomImage(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCustomImageProperties::StaticClass(); }
  TcxCustomImageProperties* Properties() const {
    return static_cast<TcxCustomImageProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomImageProperties* ActiveProperties() const {
    return static_cast<TcxCustomImageProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxImageViewInfo* ImageViewInfo() const { return static_cast<TcxImageViewInfo*>(TcxCustomEdit::ViewInfo()); }

  // In slot order.
  virtual bool CanPasteFromClipboard();
  virtual void CustomClick();
  virtual void FileLoaded(const String& AFileName) {}
  virtual TGraphicClass GetGraphicClass(bool APastingFromClipboard = false);

  TPicture* Picture() const { return FPicture.get(); }
  // Copies the picture.
  void SetPicture(TPicture* Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Empties the picture as a user's action would.
  void ClearPicture();
  // The validation's step: OnAssignPicture, then the editing question.
  void AssignPictureEvents();
  // The scroll origin of a picture larger than the client.
  const TPoint& ScrollOrigin() const { return ImageViewInfo()->TopLeft; }
  void ScrollPicture(TScrollBarKind AKind, TScrollCode ACode);
  // The bars offered for a picture larger than the client.
  bool PictureHScrollBarVisible() { return IsHScrollBarVisible(); }
  bool PictureVScrollBarVisible() { return IsVScrollBarVisible(); }
  TcxControlScrollBar* PictureHScrollBar() const { return HScrollBar(); }
  TcxControlScrollBar* PictureVScrollBar() const { return VScrollBar(); }
  const TcxImageEditGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TcxImageEditGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }

  void HandlePropertiesChanged(TObject* Sender) override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  // Through the picture dialogs; loading only when the value may change.
  void LoadFromFile();
  void SaveToFile();
  bool Focused() override;
  // The context menu as it would show now (made on first use).
  TPopupMenu* PrepareEditPopup();
  Word ClipboardFormat() const { return FClipboardFormat; }
  void SetClipboardFormat(Word Value) { FClipboardFormat = Value; }

 protected:
  TcxCustomImage(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  static TEditClassRefs ImageClassRefs(TClass APropertiesClass);
  void StoreEditValue(const Variant& Value) override;
  void Resize() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
  bool HasScrollBars() override { return !IsInplace(); }
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  bool IsAutoSizeActive() override;
  bool IsWidthFromButtons() override { return false; }
  bool WantsAfterKeyDown(WORD Key, TShiftState Shift) override;

 private:
  void HandleMenuClick(TObject* Sender);
  void PictureChanged(TObject* Sender);
  // Runs a command as the user's, so that the change marks the editor modified.
  template <class F>
  void AsUserAction(F AAction);
  Word FClipboardFormat = 0;
  bool FIsDialogShowed = false;
  std::unique_ptr<TPopupMenu> FEditPopupMenu;
  void UpdateScrollOrigin();
  void UpdatePictureScrollBars();

  std::unique_ptr<TPicture> FPicture;
  bool FTransparent = false;
  bool FLoadingValue = false;
  TcxImageEditGraphicClassEvent FOnGetGraphicClass;
};

class TcxImage : public TcxCustomImage {
  QV_CLASS(TcxImage, TcxCustomImage)
 public:
  explicit TcxImage(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxImage(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxImageProperties::StaticClass(); }
  TcxImageProperties* Properties() const { return static_cast<TcxImageProperties*>(TcxCustomEdit::Properties()); }
};

namespace cxImage {

// TBitmap, TIcon, TMetafile, the PNG and smart images while registered by
// name, TJPEGImage; made on first use.
const std::vector<TGraphicClass>& GetRegisteredGraphicClasses();
// Case-insensitive; nil when none.
TGraphicClass GetGraphicClassByName(const String& AName);
// A BLOB value (an 8-bit string) into the picture; anything unreadable
// empties it without an error.
void LoadPicture(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue);
// A transparency other than gtDefault set on the picture's graphic.
void ApplyGraphicTransparency(TPicture* APicture, TcxImageTransparency ATransparency);
// The picture's own stream form; empty for an empty picture.
AnsiString SavePicture(TPicture* APicture);
bool IsPictureFitNeeded(bool AStretch, bool AProportional, const TSize& APicture, const TRect& AClient);
// Where the picture is drawn in the client rectangle, before any scrolling.
TRect CalculatePictureRect(const TRect& AClient, const TSize& APicture, bool AStretch, bool AProportional, bool ACenter,
                           const TPoint& ATopLeft = TPoint{0, 0});

// The context menu's images: cut, copy, paste, delete, load, save.
TCustomImageList* MenuImages();
void RegisterUnit();

}  // namespace cxImage
