#pragma once
// The edit framework: edit buttons, editor properties (the shared description
// of an editor kind, with values set explicitly or supplied by a data
// binding), the editor repository whose named items any number of editors
// use instead of their own properties, the registry of editor kinds, and the
// unit's shared routines.

#include <vector>

#include "core/Classes.h"
#include "core/Variants.h"
#include "platform/Driver.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

struct TEnumInfo;
class TBitmap;
class TWinControl;
class TcxControl;
class THintWindow;
class TReader;
class TFiler;
enum TcxDataEditValueSource : Byte;

using TShortCut = Word;

QV_EXCEPTION(EcxEditError, EzqException)

// ---- edit buttons -----------------------------------------------------------------

enum TcxEditButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };
enum TcxEditButtonState { ebsDisabled, ebsNormal, ebsPressed, ebsSelected };
enum TcxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
enum TcxEditButtonsViewStyle { bvsNormal, bvsButtonsOnly, bvsButtonsAutoWidth };

extern const TEnumInfo cxEditButtonKindInfo;

class TcxEditButtons;

// A button inside an editor's border: a drop-down arrow, an ellipsis, a
// picture or a caption.
class TcxEditButton : public TCollectionItem {
  QV_CLASS(TcxEditButton, TCollectionItem)
 public:
  explicit TcxEditButton(TCollection* Collection = nullptr);
  ~TcxEditButton() override;
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TAlignment ContentAlignment() const { return FContentAlignment; }
  void SetContentAlignment(TAlignment Value);
  bool Default() const { return FDefault; }
  // True first clears Default on every button of the collection.
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Created empty on first read.
  TBitmap* Glyph();
  // Nil frees the picture, anything else is copied.
  void SetGlyph(TBitmap* Value);
  // Whether a picture object exists, without creating one.
  bool GlyphAllocated() const { return FGlyph != nullptr; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Stretchable() const { return FStretchable; }
  void SetStretchable(bool Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The caption without its accelerator marks.
  const String& VisibleCaption() const { return FVisibleCaption; }
  Integer Width() const { return FWidth; }
  // A negative width stays until the button is recreated.
  void SetWidth(Integer Value);

  TcxEditButtons* Buttons() const;

 protected:
  virtual void GlyphChangedHandler(TObject* Sender);

 private:
  String FCaption;
  TAlignment FContentAlignment = taCenter;
  bool FDefault = false;
  bool FEnabled = true;
  TBitmap* FGlyph = nullptr;
  String FHint;
  TcxEditButtonKind FKind = bkDown;
  bool FLeftAlignment = false;
  bool FStretchable = true;
  Integer FTag = 0;
  TColor FTextColor;
  bool FVisible = true;
  String FVisibleCaption;
  Integer FWidth = 0;
};

class TcxEditButtons : public TCollection {
  QV_CLASS(TcxEditButtons, TCollection)
 public:
  // Without AButtonClass the collection holds GetButtonClass's buttons.
  explicit TcxEditButtons(TPersistent* AOwner = nullptr, TClass AButtonClass = nullptr);
  static TClass GetButtonClass() { return TcxEditButton::StaticClass(); }

  TcxEditButton* Add();
  TcxEditButton* Items(Integer Index) const { return static_cast<TcxEditButton*>(TCollection::Items(Index)); }
  void SetItems(Integer Index, TcxEditButton* Value) { TCollection::SetItem(Index, Value); }
  Integer VisibleCount() const;

  TPersistent* GetOwner() override { return FOwner; }
  void SetOwner(TPersistent* AOwner) { FOwner = AOwner; }

  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TPersistent* FOwner;
};

struct TcxEditButtonViewInfoData {
  TColor BackgroundColor = 0;
  String Caption;
  TAlignment ContentAlignment = taCenter;
  bool Default = false;
  bool Gradient = false;
  String Hint;
  bool IsInplace = false;
  TcxEditButtonKind Kind = bkDown;
  bool LeftAlignment = false;
  bool Leftmost = false;
  bool NativeStyle = false;
  bool Rightmost = false;
  TcxEditButtonState State = ebsNormal;
  TcxEditButtonStyle Style = btsDefault;
  TColor TextColor = 0;
  bool Transparent = false;
  String VisibleCaption;
  bool BackgroundPartiallyTransparent = false;
  bool ComboBoxStyle = false;
  Integer NativePart = 0;
  Integer NativeState = 0;
  bool UseSkins = false;
};

// One button as laid out and painted in one editor.
class TcxEditButtonViewInfo : public TPersistent {
  QV_CLASS(TcxEditButtonViewInfo, TPersistent)
 public:
  TcxEditButtonViewInfo() = default;
  // Copies only what a repaint comparison needs.
  void Assign(TPersistent* Source) override;
  // A new region the caller frees: empty when nothing that shows changed,
  // else Bounds.
  TcxRegion* GetUpdateRegion(TcxEditButtonViewInfo* AViewInfo);
  // Invalidates Bounds (moved by AEditPosition) in AControl's window when
  // something that shows differs from AViewInfo.
  bool Repaint(TWinControl* AControl, TcxEditButtonViewInfo* AViewInfo, const TPoint& AEditPosition);

  TRect Bounds{};
  TcxEditButtonViewInfoData Data;
  TBitmap* Glyph = nullptr;
  bool HasBackground = false;
  Integer ButtonIndex = 0;
  bool Stretchable = false;
  TRect VisibleBounds{};
  Integer Width = 0;

 private:
  bool LooksDifferent(const TcxEditButtonViewInfo* AViewInfo) const;
};

// ---- edit styles ------------------------------------------------------------------

enum TcxEditButtonTransparency { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
using TcxEditGradientDirection = TcxDirection;
enum TcxEditBorderStyle { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };

extern const TEnumInfo cxEditButtonStyleInfo, cxEditButtonTransparencyInfo, cxEditGradientDirectionInfo,
    cxEditPopupBorderStyleInfo;

// The style values editors add to the container's.
constexpr TcxContainerStyleValue esvButtonStyle = 10, esvButtonTransparency = 11, esvPopupBorderStyle = 12,
                                 esvGradientButtons = 13, esvGradient = 14, esvGradientDirection = 15;

class TcxCustomEdit;

// A container style with the values only editors have: the button style
// (per state) and, on the base style, button transparency, popup border,
// gradients and the popup's close button.
class TcxCustomEditStyle : public TcxContainerStyle {
  QV_CLASS(TcxCustomEditStyle, TcxContainerStyle)
 public:
  TcxCustomEditStyle(TPersistent* AOwner = nullptr, bool ADirectAccessMode = false,
                     TcxContainerStyle* AParentStyle = nullptr, TcxContainerStateItem AState = csNormal);
  static TcxContainerStyle* New(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState) {
    return new TcxCustomEditStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
  }
  void Assign(TPersistent* Source) override;
  Integer GetStyleValueCount() override { return 16; }
  bool GetStyleValueName(TcxContainerStyleValue AStyleValue, String& AName) override;
  bool IsValueAssigned(TcxContainerStyleValue AValue) override;
  TcxStyleController* GetDefaultStyleController() override;
  TcxContainerStyleValues GetNotPublishedExtendedStyleValues() override { return 0xFA78; }
  // Color, Font and TextColor from view parameters, in one change.
  void Init(const TcxViewParams& AParams);

  TcxEditButtonStyle ButtonStyle() { return GetButtonStyle(); }
  void SetButtonStyle(TcxEditButtonStyle Value);
  TcxEditButtonTransparency ButtonTransparency() { return GetButtonTransparency(); }
  void SetButtonTransparency(TcxEditButtonTransparency Value);
  bool Gradient() { return GetGradient(); }
  void SetGradient(bool Value);
  bool GradientButtons() { return GetGradientButtons(); }
  void SetGradientButtons(bool Value);
  TcxEditGradientDirection GradientDirection() { return GetGradientDirection(); }
  void SetGradientDirection(TcxEditGradientDirection Value);
  TcxEditPopupBorderStyle PopupBorderStyle() { return GetPopupBorderStyle(); }
  void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
  bool PopupCloseButton() const;
  void SetPopupCloseButton(bool Value);
  // The owner when it is an editor.
  TcxCustomEdit* Edit() const;
  TcxCustomEditStyle* EditBaseStyle() const { return static_cast<TcxCustomEditStyle*>(BaseStyle()); }

  TcxEditButtonStyle GetButtonStyle();
  TcxEditButtonTransparency GetButtonTransparency();
  bool GetGradient();
  bool GetGradientButtons();
  TcxEditGradientDirection GetGradientDirection();
  TcxEditPopupBorderStyle GetPopupBorderStyle();

 protected:
  virtual TcxEditButtonStyle GetFallbackButtonStyle();
  virtual TcxEditButtonTransparency GetFallbackButtonTransparency();
  virtual bool GetFallbackGradient();
  virtual bool GetFallbackGradientButtons();
  virtual TcxEditGradientDirection GetFallbackGradientDirection();
  virtual TcxEditPopupBorderStyle GetFallbackPopupBorderStyle();

 private:
  template <class T>
  bool LookupValue(TcxContainerStyleValue AValue, T TcxCustomEditStyle::*AField, T& AResult);
  template <class T>
  T ReadValue(TcxContainerStyleValue AValue, T TcxCustomEditStyle::*AField, T (TcxCustomEditStyle::*AFallback)());
  template <class T>
  void WriteBaseValue(TcxContainerStyleValue AValue, T TcxCustomEditStyle::*AField, T Value);

  TcxEditButtonStyle FButtonStyle = btsDefault;
  TcxEditButtonTransparency FButtonTransparency = ebtNone;
  bool FGradient = false;
  bool FGradientButtons = false;
  TcxEditGradientDirection FGradientDirection = dirDown;
  TcxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
  bool FPopupCloseButton = true;
};

class TcxEditStyle : public TcxCustomEditStyle {
  QV_CLASS(TcxEditStyle, TcxCustomEditStyle)
 public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
  static TcxContainerStyle* New(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState) {
    return new TcxEditStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
  }
};

// Four edit styles that any number of editors follow.
class TcxEditStyleController : public TcxStyleController {
  QV_CLASS(TcxEditStyleController, TcxStyleController)
 public:
  explicit TcxEditStyleController(TComponent* AOwner = nullptr);
  TcxEditStyle* Style() const { return static_cast<TcxEditStyle*>(TcxStyleController::Style()); }
  TcxEditStyle* StyleDisabled() const { return static_cast<TcxEditStyle*>(TcxStyleController::StyleDisabled()); }
  TcxEditStyle* StyleFocused() const { return static_cast<TcxEditStyle*>(TcxStyleController::StyleFocused()); }
  TcxEditStyle* StyleHot() const { return static_cast<TcxEditStyle*>(TcxStyleController::StyleHot()); }
  void SetStyle(TcxEditStyle* Value) { SetInternalStyle(csNormal, Value); }
  void SetStyleDisabled(TcxEditStyle* Value) { SetInternalStyle(csDisabled, Value); }
  void SetStyleFocused(TcxEditStyle* Value) { SetInternalStyle(csActive, Value); }
  void SetStyleHot(TcxEditStyle* Value) { SetInternalStyle(csHotTrack, Value); }
};

// ---- editor properties ------------------------------------------------------------

class TcxCustomEditProperties;
class TcxCustomEdit;
// An edit control class and how to make one.
struct TcxEditClassRef {
  TClass Class;
  TcxCustomEdit* (*Create)(TComponent* AOwner, bool AIsInplace);
};
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
struct TcxEditSizeProperties;
using TcxEditViewDataClass = TcxCustomEditViewData* (*)(TcxCustomEditProperties* AProperties, bool AIsInplace,
                                                        TcxCustomEditStyle* AStyle);

enum TcxEditCloseUpReason { crUnknown, crTab, crClose, crCancel, crEnter };
enum TcxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };
enum TcxBlobKind { bkNone, bkBlob, bkGraphic, bkMemo, bkOle };
enum TcxEditSupportedOperation {
  esoAlwaysHotTrack,
  esoAutoHeight,
  esoEditing,
  esoFiltering,
  esoHorzAlignment,
  esoHotTrack,
  esoIncSearch,
  esoShowingCaption,
  esoSorting,
  esoSortingByDisplayText,
  esoTransparency,
  esoEditingAutoHeight
};
using TcxEditSupportedOperations = TSet<TcxEditSupportedOperation>;
enum TcxEditSpecialFeature { esfBlobEditValue, esfMinSize, esfNoContentPart };
using TcxEditSpecialFeatures = TSet<TcxEditSpecialFeature>;

extern const TEnumInfo cxEditVertAlignmentInfo;

// Display-format flags of an editor kind.
constexpr Integer cxEditDisplayFormatUsesProvider = 1;  // may show the binding's display format
constexpr Integer cxEditDisplayFormatNoCurrency = 2;    // ask the binding without currency formats

using TcxEditButtonClickEvent = TClosure<void(TObject* Sender, Integer AButtonIndex)>;
using TcxEditClosePopupEvent = TClosure<void(TcxControl* Sender, TcxEditCloseUpReason AReason)>;
using TcxEditValidateEvent = TClosure<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)>;

// Defaults that a data binding supplies for values not set explicitly. Two
// references name one provider when their GetInstance answers agree.
class IcxEditDefaultValuesProvider {
 public:
  virtual ~IcxEditDefaultValuesProvider() = default;
  virtual bool CanSetEditMode() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual TcxBlobKind DefaultBlobKind() = 0;
  virtual bool DefaultCanModify() = 0;
  virtual String DefaultDisplayFormat() = 0;
  virtual String DefaultEditFormat() = 0;
  virtual String DefaultEditMask() = 0;
  virtual bool DefaultIsFloatValue() = 0;
  virtual Integer DefaultMaxLength() = 0;
  virtual double DefaultMaxValue() = 0;
  virtual double DefaultMinValue() = 0;
  virtual Integer DefaultPrecision() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool DefaultRequired() = 0;
  virtual TObject* GetInstance() = 0;
  virtual bool IsBlob() = 0;
  virtual bool IsCurrency() = 0;
  virtual bool IsDataAvailable() = 0;
  virtual bool IsDataStorage() = 0;
  virtual bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) = 0;
  virtual bool IsOnGetTextAssigned() = 0;
  virtual bool IsOnSetTextAssigned() = 0;
  virtual bool IsValidChar(Char AChar) = 0;
};

class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
  QV_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
 public:
  explicit TcxCustomEditDefaultValuesProvider(TPersistent* AOwner = nullptr) : TcxInterfacedPersistent(AOwner) {}
  // Every properties object that uses this provider forgets it first.
  ~TcxCustomEditDefaultValuesProvider() override;

  bool CanSetEditMode() override { return true; }
  TAlignment DefaultAlignment() override { return taLeftJustify; }
  TcxBlobKind DefaultBlobKind() override { return bkMemo; }
  bool DefaultCanModify() override { return true; }
  String DefaultDisplayFormat() override { return String(); }
  String DefaultEditFormat() override { return String(); }
  String DefaultEditMask() override { return String(); }
  bool DefaultIsFloatValue() override { return false; }
  Integer DefaultMaxLength() override { return 0; }
  double DefaultMaxValue() override { return 0; }
  double DefaultMinValue() override { return 0; }
  Integer DefaultPrecision() override { return 15; }
  bool DefaultReadOnly() override { return false; }
  bool DefaultRequired() override { return false; }
  TObject* GetInstance() override { return this; }
  bool IsBlob() override { return false; }
  bool IsCurrency() override { return false; }
  bool IsDataAvailable() override { return true; }
  bool IsDataStorage() override { return false; }
  bool IsDisplayFormatDefined(bool) override { return false; }
  bool IsOnGetTextAssigned() override { return false; }
  bool IsOnSetTextAssigned() override { return false; }
  bool IsValidChar(Char) override { return true; }

 protected:
  void ClearUsers();
};

class TcxCustomEditProperties;

// Which bounded values were set explicitly.
class TcxCustomEditPropertiesValues : public TPersistent {
  QV_CLASS(TcxCustomEditPropertiesValues, TPersistent)
 public:
  explicit TcxCustomEditPropertiesValues(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  // Forgets MaxValue, MinValue and ReadOnly in one update of the owner.
  virtual void RestoreDefaults();

  TPersistent* GetOwner() override;
  TcxCustomEditProperties* Properties() const { return FOwner; }

  bool MaxValue() const { return FMaxValue; }
  void SetMaxValue(bool Value) { SetFlag(FMaxValue, Value); }
  bool MinValue() const { return FMinValue; }
  void SetMinValue(bool Value) { SetFlag(FMinValue, Value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { SetFlag(FReadOnly, Value); }

 protected:
  void SetFlag(bool& AFlag, bool Value);
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TcxCustomEditProperties;
  bool IsFlagStreamedAlone(bool AFlag, const char16_t* AName, double AValue);
  TcxCustomEditProperties* FOwner = nullptr;
  bool FMaxValue = false;
  bool FMinValue = false;
  bool FReadOnly = false;
};

class TcxEditAlignment : public TPersistent {
  QV_CLASS(TcxEditAlignment, TPersistent)
 public:
  explicit TcxEditAlignment(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }
  // Forgets the explicit horizontal value.
  void Reset();

  TAlignment Horz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  bool IsHorzAssigned() const { return FIsHorzAssigned; }
  TcxEditVertAlignment Vert() const { return FVert; }
  void SetVert(TcxEditVertAlignment Value);

  TNotifyEvent OnChanged;

 private:
  friend class TcxCustomEditProperties;
  void DoChanged();
  TAlignment FHorz = taLeftJustify;
  bool FIsHorzAssigned = false;
  TPersistent* FOwner;
  TcxEditVertAlignment FVert = taTopJustify;
};

class TcxCustomEditProperties;
using TcxCustomEditPropertiesClass = TClass;

// The description of an editor kind that editors, grid items and repository
// items share. Changes reach the single OnPropertiesChanged listener, batched
// by BeginUpdate/EndUpdate.
class TcxCustomEditProperties : public TcxInterfacedPersistent {
  QV_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
 public:
  explicit TcxCustomEditProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomEditProperties() override;
  void Assign(TPersistent* Source) override;

  // Change batching.
  void BeginUpdate();
  void EndUpdate(bool AInvokeChanged = true);
  void Changed();
  bool ChangedLocked() const { return FChangedLocked || FUpdateCount > 0; }
  void LockUpdate(bool ALock) { FChangedLocked = ALock; }
  bool IsChanging() const { return FIsChangingCount > 0; }

  // Whether editing is allowed by the properties alone.
  bool CanModify();
  bool IsValueEditorWithValueFormatting();
  void DefaultValuesProviderChanged() { Changed(); }
  // The kind follows its inner edit's changes, takes the Tab key, needs the focus itself.
  virtual bool TracksInnerEditChanges() { return false; }
  virtual bool AcceptsTabKey() { return false; }
  virtual bool RequiresOwnFocus() { return true; }

  virtual bool CanCompareEditValue() { return false; }
  virtual TClass GetButtonsClass() { return TcxEditButtons::StaticClass(); }
  // The edit control class of the kind.
  virtual TcxEditClassRef GetContainerClass();
  // Whether the kind validates what is typed; only then ValidateDisplayValue works.
  virtual bool CanValidate() { return false; }
  virtual void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit);
  virtual TcxContainerStyle::TStyleFactory GetStyleClass() { return &TcxEditStyle::New; }
  virtual TcxEditViewDataClass GetViewDataClass();
  virtual TcxContainer::TViewInfoFactory GetViewInfoClass();
  // A view data of the kind for these properties; the caller frees it.
  virtual TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool APreviewMode = false);
  TSize GetEditConstantPartSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                const TcxEditSizeProperties& AEditSizeProperties, TSize& MinContentSize);
  TSize GetEditContentSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace, const Variant& AEditValue,
                           const TcxEditSizeProperties& AEditSizeProperties);
  TSize GetEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace, const Variant& AEditValue,
                    const TcxEditSizeProperties& AEditSizeProperties);
  virtual void Update(TcxCustomEditProperties* AProperties) {}
  virtual bool AllowRepositorySharing() { return true; }
  virtual void RefreshNonShareable() {}
  // Both values shown as an unfocused editor would show them.
  virtual bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2);
  // A new object of the same class without owner; the caller frees it.
  virtual TcxCustomEditProperties* CreatePreviewProperties();
  virtual void DataChanged() {}
  virtual String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true);
  virtual TcxEditSpecialFeatures GetSpecialFeatures() { return {}; }
  virtual TcxEditSupportedOperations GetSupportedOperations();
  virtual bool IsActivationKey(Char AKey) { return false; }
  virtual bool IsEditValueValid(Variant& EditValue, bool AEditFocused) { return true; }
  // True makes Escape restore the value the editor had when it got the focus.
  virtual bool IsResetEditClass() { return false; }
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused);
  // Forgets the explicit horizontal alignment and every assigned value.
  virtual void RestoreDefaults();
  virtual TcxDataEditValueSource GetEditValueSource(bool AEditFocused);

  // Accessors. Every setter that changes a value calls Changed.
  TcxEditAlignment* Alignment() { return GetAlignment(); }
  void SetAlignment(TcxEditAlignment* Value) { DoSetAlignment(Value); }
  // Whether the stored alignment differs from its defaults (streaming).
  bool IsAlignmentStored() const;
  TcxCustomEditPropertiesValues* AssignedValues();
  void SetAssignedValues(TcxCustomEditPropertiesValues* Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TcxEditButtons* Buttons();
  void SetButtons(TcxEditButtons* Value);
  TcxEditButtonsViewStyle ButtonsViewStyle() const { return FButtonsViewStyle; }
  void SetButtonsViewStyle(TcxEditButtonsViewStyle Value);
  TShortCut ClearKey() const { return FClearKey; }
  void SetClearKey(TShortCut Value) { FClearKey = Value; }
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut Value) { FClickKey = Value; }
  IcxEditDefaultValuesProvider* IDefaultValuesProvider() const { return FIDefaultValuesProvider; }
  void SetIDefaultValuesProvider(IcxEditDefaultValuesProvider* Value);
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool Value) { FImmediatePost = Value; }
  double MaxValue() { return GetMaxValue(); }
  void SetMaxValue(double Value);
  double MinValue() { return GetMinValue(); }
  void SetMinValue(double Value);
  void SetMinMaxValues(double AMaxValue, double AMinValue);
  bool ReadOnly() { return GetReadOnly(); }
  void SetReadOnly(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { ChangeTransparency(Value); }
  bool UseLeftAlignmentOnEditing();
  void SetUseLeftAlignmentOnEditing(bool Value);
  bool IsUseLeftAlignmentOnEditingStored();
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool Value) { FUseMouseWheel = Value; }
  bool ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(bool Value) { FValidateOnEnter = Value; }
  TPersistent* Owner() const { return FOwner; }
  TcxFreeNotificator* FreeNotificator() const { return FFreeNotificator; }

  const TcxEditButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TcxEditButtonClickEvent& Value) { FOnButtonClick = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TcxEditClosePopupEvent& OnClosePopup() const { return FOnClosePopup; }
  void SetOnClosePopup(const TcxEditClosePopupEvent& Value) { FOnClosePopup = Value; }
  const TNotifyEvent& OnEditValueChanged() const { return FOnEditValueChanged; }
  void SetOnEditValueChanged(const TNotifyEvent& Value) { FOnEditValueChanged = Value; }
  const TcxEditValidateEvent& OnValidate() const { return FOnValidate; }
  void SetOnValidate(const TcxEditValidateEvent& Value) { FOnValidate = Value; }
  const TNotifyEvent& OnPropertiesChanged() const { return FOnPropertiesChanged; }
  void SetOnPropertiesChanged(const TNotifyEvent& Value) { FOnPropertiesChanged = Value; }

  // Value bounds and read-only as they apply: the explicit value, else the
  // provider's default, else 0 / False.
  virtual double GetMaxValue();
  virtual double GetMinValue();
  bool GetReadOnly();

 protected:
  virtual void AlignmentChangedHandler(TObject* Sender);
  virtual void DoSetAlignment(TcxEditAlignment* Value);
  virtual void ButtonsChangedHandler(TObject* Sender);
  virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
  virtual void ClearDefaultValuesProvider();
  virtual void FirePropertiesChanged();
  virtual void HandleFreeNotification(TComponent* Sender) {}
  virtual TClass GetPropertiesValuesClass() { return TcxCustomEditPropertiesValues::StaticClass(); }
  virtual TAlignment GetDefaultHorzAlignment();
  virtual Integer GetDisplayFormatFlags() { return 0; }
  virtual String GetInvalidInputText();
  virtual bool UsesProviderDisplayFormat(bool AEditFocused);
  virtual void ChangeTransparency(bool Value);
  virtual TcxEditAlignment* GetAlignment();

 private:
  friend class TcxCustomEditPropertiesValues;
  friend class TcxCustomEditDefaultValuesProvider;
  void FreeNotificationHandler(TComponent* Sender) { HandleFreeNotification(Sender); }
  bool OwnerIsDestroying();

  bool FAutoSelect = true;
  bool FBeepOnError = false;
  TcxEditButtons* FButtons = nullptr;
  TcxEditButtonsViewStyle FButtonsViewStyle = bvsNormal;
  bool FChangedOccurred = false;
  TShortCut FClearKey = 0;
  TShortCut FClickKey = 16397;
  TcxFreeNotificator* FFreeNotificator = nullptr;
  bool FImmediatePost = false;
  TcxEditAlignment* FInnerAlignment = nullptr;
  Integer FIsChangingCount = 0;
  double FMaxValue = 0;
  double FMinValue = 0;
  bool FReadOnly = false;
  bool FTransparent = false;
  Integer FUpdateCount = 0;
  // Unset until read or written: the kind's default is read once, after
  // construction, when the descendant's answer is known.
  signed char FUseLeftAlignmentOnEditing = -1;
  bool FUseMouseWheel = true;
  bool FValidateOnEnter = false;
  TcxEditButtonClickEvent FOnButtonClick;
  TNotifyEvent FOnChange;
  TcxEditClosePopupEvent FOnClosePopup;
  TNotifyEvent FOnEditValueChanged;
  TcxEditValidateEvent FOnValidate;
  TNotifyEvent FOnPropertiesChanged;
  TcxEditAlignment* FAlignment = nullptr;
  TcxCustomEditPropertiesValues* FAssignedValues = nullptr;
  bool FChangedLocked = false;
  IcxEditDefaultValuesProvider* FIDefaultValuesProvider = nullptr;
  TPersistent* FOwner;
};

// ---- view data and view info ------------------------------------------------------

class TcxCustomEdit;
class TcxCustomEditViewInfo;
class TcxCustomEditViewData;
class IcxCustomInnerEdit;
class TcxControlScrollBar;

enum TcxEditPaintOption {
  epoAllowZeroHeight,
  epoAutoHeight,
  epoHasExternalBorder,
  epoShowEndEllipsis,
  epoShowFocusRectWhenInplace
};
using TcxEditPaintOptions = TSet<TcxEditPaintOption>;
enum TcxEditContentOption { ecoShowFocusRectWhenInplace, ecoOffsetButtonContent };
using TcxEditContentOptions = TSet<TcxEditContentOption>;

struct TcxEditContentParams {
  TRect ExternalBorderBounds{};
  TRect Offsets{};
  TcxEditContentOptions Options;
  TSize SizeCorrection{};
};

// Where an in-place editor or drawing stands: the host's item (a column or
// row) and the record.
struct TcxInplaceEditPosition {
  TObject* Item = nullptr;
  Integer RecordIndex = 0;
};
struct TcxInplaceEditParams {
  bool MultiRowParent = false;
  TcxInplaceEditPosition Position;
};

struct TcxEditSizeProperties {
  Integer Height = -1;
  Integer MaxLineCount = 0;
  Integer Width = -1;
};

enum TcxEditBackgroundPaintingStyle { bpsSolid, bpsComboEdit, bpsComboListEdit };
// What lies behind an editor's content: the host's own drawing, nothing,
// the background colour, the parent (plain or themed) or the usual edit
// background with its border and buttons.
enum TcxEditBackgroundKind { ebkCustom, ebkNone, ebkSolid, ebkParent, ebkParentThemed, ebkUsual };
enum TcxEditViewInfoState { evsPaintButtons };
using TcxEditViewInfoStates = TSet<TcxEditViewInfoState>;

using TcxEditGetDefaultButtonWidthEvent =
    TClosure<void(TcxCustomEditViewData* Sender, Integer AIndex, Integer& ADefaultWidth)>;
using TcxEditViewDataGetDisplayTextEvent = TClosure<void(TcxCustomEditViewData* Sender, String& AText)>;
using TcxEditDrawBackgroundEvent = TClosure<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, bool& AHandled)>;
using TcxEditDrawButtonEvent =
    TClosure<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, Integer AButtonVisibleIndex, bool& AHandled)>;
using TcxEditDrawButtonBackgroundEvent =
    TClosure<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, const TRect& ARect, Integer AButtonVisibleIndex,
                  bool& AHandled)>;
using TcxEditDrawButtonBorderEvent =
    TClosure<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, Integer AButtonVisibleIndex,
                  TRect& ABackgroundRect, TRect& AContentRect, bool& AHandled)>;
using TcxEditGetButtonStateEvent =
    TClosure<void(TcxCustomEditViewInfo* Sender, Integer AButtonVisibleIndex, TcxEditButtonState& AState)>;
using TcxEditPaintEvent = TClosure<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas)>;

// Turns properties, a style and a state into a laid-out view info, and
// answers how large an editor must be for a value.
class TcxCustomEditViewData : public TPersistent {
  QV_CLASS(TcxCustomEditViewData, TPersistent)
 public:
  TcxCustomEditViewData(TcxCustomEditProperties* AProperties = nullptr, bool AIsInplace = false,
                        TcxCustomEditStyle* AStyle = nullptr);
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomEditViewData(AProperties, AIsInplace, AStyle);
  }

  // Bounds and point in the editor's own coordinates.
  virtual void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                         TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1});
  // Bounds and point in the host's coordinates; the view info keeps the origin.
  void CalculateEx(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                   TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1});
  virtual void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex,
                                     TRect& AButtonsRect);
  virtual void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                        TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                        const TPoint& P);
  virtual void CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                       Integer AButtonVisibleIndex, TRect& AButtonsRect);
  virtual void CheckButtonsOnly(TcxCustomEditViewInfo* AViewInfo, Integer APrevButtonsWidth, Integer AButtonsWidth);
  virtual void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {}
  virtual TColor GetBorderColor();
  virtual TRect GetBorderExtent();
  virtual TRect GetBorderExtentByEdges(Integer ABorderWidth);
  virtual TRect GetBorderExtentByPainter();
  virtual TcxEditBorderStyle GetBorderStyle();
  virtual TRect GetButtonsExtent(TcxCanvas* ACanvas);
  virtual TRect GetClientExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo);
  virtual TSize GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                        TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo = nullptr);
  virtual TSize GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const TcxEditSizeProperties& AEditSizeProperties);
  virtual TSize GetEditingContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                      const TcxEditSizeProperties& AEditSizeProperties) {
    return GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  }
  virtual TSize GetEditContentSizeCorrection();
  virtual bool HasShadow();
  virtual bool IgnoreButtonWhileStretching(Integer AButtonVisibleIndex) { return false; }
  static bool IsNativeStyle(TcxLookAndFeel* ALookAndFeel);

  TSize GetEditSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& AEditSizeProperties,
                    TcxCustomEditViewInfo* AViewInfo = nullptr);
  TSize GetEditingSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& AEditSizeProperties,
                       TcxCustomEditViewInfo* AViewInfo = nullptr);
  String GetDisplayTextForValue(const Variant& AEditValue);

  TObject* Data() const { return FData; }
  void SetData(TObject* Value) { FData = Value; }
  TcxCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomEdit* Value) { FEdit = Value; }
  bool IsInplace() const { return FIsInplace; }
  TcxCustomEditProperties* Properties() const { return FProperties; }
  TcxCustomEditStyle* Style() const { return FStyle; }
  void SetStyle(TcxCustomEditStyle* Value) { FStyle = Value; }
  // A view data shared by many cells takes its properties' settings again.
  void ReloadPropertiesData() { LoadPropertiesData(); }
  TcxEditGetDefaultButtonWidthEvent OnGetDefaultButtonWidth;
  TcxEditViewDataGetDisplayTextEvent OnGetDisplayText;

  TRect Bounds{};
  bool ButtonsOnlyStyle = false;
  Integer ButtonVisibleCount = 0;
  TcxContainerState ContainerState;
  TRect ContentOffset{};
  TcxEditContentParams EditContentParams;
  bool Enabled = true;
  bool Focused = false;
  TAlignment HorzAlignment = taLeftJustify;
  TcxControlScrollBar* HScrollBar = nullptr;
  IcxCustomInnerEdit* InnerEdit = nullptr;
  TcxInplaceEditParams InplaceParams;
  bool IsDesigning = false;
  bool IsSelected = false;
  bool IsValueSource = true;
  Integer MaxLineCount = 0;
  bool NativeStyle = false;
  TcxEditPaintOptions PaintOptions;
  bool PreviewMode = false;
  bool Selected = false;
  Integer SelStart = 0;
  Integer SelLength = 0;
  TColor SelTextColor = clDefault;
  TColor SelBackgroundColor = clDefault;
  TcxEditVertAlignment VertAlignment = taTopJustify;
  TcxControlScrollBar* VScrollBar = nullptr;
  HWND WindowHandle = nullptr;

 protected:
  virtual void CalculateNativeButtonState(TcxEditButtonViewInfo* AViewInfo);
  virtual TcxEditPaintOptions GetEffectivePaintOptions();
  virtual bool CanHotTrackButton(Integer AButtonVisibleIndex) { return true; }
  virtual TcxContainerState CalculateButtonState(const TPoint& P, TcxMouseButton AButton, TShiftState AShift);
  virtual TRect GetEditContentDefaultOffsets();
  virtual Integer GetNativeState();
  virtual void LoadPropertiesData();
  virtual void CalculateContentOffsets();
  virtual void ResetState();
  virtual String GetValueDisplayText(const Variant& AEditValue) { return String(); }
  virtual void CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& AResult,
                                    TSize& MinContentSize);
  virtual TSize MeasureContent(TcxCanvas* ACanvas, const Variant& AEditValue,
                               const TcxEditSizeProperties& AEditSizeProperties) {
    return TSize{0, 0};
  }
  virtual bool IsButtonDown(Integer AButtonVisibleIndex) { return false; }

  TcxEditButtonStyle GetEffectiveButtonStyle();
  TcxEditButtonStyle ResolveDefaultButtonStyle();
  void CalculateBorderAndColors(TcxCustomEditViewInfo* AViewInfo);
  void CalculateColors(TcxCustomEditViewInfo* AViewInfo);
  void CalculatePopupBorderStyle(TcxCustomEditViewInfo* AViewInfo);
  TSize GetEditSizeEx(TcxCanvas* ACanvas, const Variant& AEditValue, bool AIsEditing, TcxCustomEditViewInfo* AViewInfo,
                      TcxEditSizeProperties AEditSizeProperties);
  // Keeps a size within the editor's non-zero size constraints.
  void ApplyConstraints(TSize& ASize);
  static TcxEditBorderStyle NormalizeBorderStyle(TcxEditBorderStyle AStyle);

 private:
  void CalculateViewInfoState(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                              TcxCustomEditViewInfo* AViewInfo);
  void CalculateButtonStates(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                             TcxCustomEditViewInfo* AViewInfo, Integer APrevPressedButton);
  void CalculateButtonEdgeFlags(TcxCustomEditViewInfo* AViewInfo);

  TObject* FData = nullptr;
  bool FIsInplace;
  Integer FLeftSideLeftmostButtonIndex = -1;
  Integer FLeftSideRightmostButtonIndex = -1;
  Integer FRightSideLeftmostButtonIndex = -1;
  Integer FRightSideRightmostButtonIndex = -1;
  TcxCustomEdit* FEdit = nullptr;
  TcxCustomEditProperties* FProperties;
  TcxCustomEditStyle* FStyle;
};

// The laid-out picture of one editor or grid cell: painted, hit-tested and
// compared with its previous state to repaint only what changed.
class TcxCustomEditViewInfo : public TcxContainerViewInfo {
  QV_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
 public:
  TcxCustomEditViewInfo();
  ~TcxCustomEditViewInfo() override;
  void Assign(TObject* Source) override;
  TcxRegion* GetUpdateRegion(TcxContainerViewInfo* AViewInfo) override;
  void Offset(Integer DX, Integer DY) override;
  void Paint(TcxCanvas* ACanvas) override;

  // The visible index of the button at P, -1 elsewhere inside the border, -2 outside.
  virtual Integer GetPartAt(const TPoint& P);
  virtual TRect GetPartRect(Integer APart);
  virtual void GetColorSettings(TColor& ABackgroundColor, TColor& ATextColor);
  virtual bool HasBackground() { return true; }
  virtual void SavePressedState();
  virtual void DrawButton(TcxCanvas* ACanvas, Integer AButtonVisibleIndex);
  virtual void DrawNativeStyleEditBackground(TcxCanvas* ACanvas, bool ADrawBackground, HBRUSH ABackgroundBrush,
                                             TcxEditBackgroundPaintingStyle AStyle = bpsSolid);
  virtual void DrawButtonBorder(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, TColor& ABrushColor, TColor& APenColor,
                                TRect& AContentRect, TRect& ABackgroundRect);
  virtual void DrawButtonContent(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, bool AOffsetContent,
                                 TColor ABrushColor, TColor APenColor, const TRect& AContentRect);
  virtual void DrawButtonBackground(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, TColor ABrushColor,
                                    const TRect& R);
  // Whether the picture changes under the mouse (here: over a button); a
  // grid passes a press on such a part to the editor it opens.
  virtual bool IsHotTrack();
  virtual bool IsHotTrack(const TPoint& P);
  virtual bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, TRect& ATextRect, bool& AIsMultiLine, String& AText);
  // AVisibleBounds, when not empty, is the part of the view info that shows
  // (a cell cut off by its grid's edge); kinds whose hint depends on what
  // shows answer here, the others as without it.
  virtual bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds, TRect& ATextRect,
                            bool& AIsMultiLine, String& AText) {
    return NeedShowHint(ACanvas, P, ATextRect, AIsMultiLine, AText);
  }
  virtual void PrepareCanvasFont(TcxCanvas* ACanvas) {}
  bool Repaint(TWinControl* AControl, TcxContainerViewInfo* AOldViewInfo = nullptr);
  virtual bool Repaint(TWinControl* AControl, const TRect& AInnerEditRect, TcxContainerViewInfo* AOldViewInfo);

  void DrawButtons(TcxCanvas* ACanvas);
  // Paints at (Left, Top) of the host's canvas.
  void PaintEx(TcxCanvas* ACanvas);
  bool DrawBackground(TcxCanvas* ACanvas);
  bool DrawBackground(TcxCanvas* ACanvas, const TPoint& APos);
  bool IsCustomBackground();
  bool IsCustomButton(Integer AButtonVisibleIndex);
  bool IsCustomButtonBackground(Integer AButtonVisibleIndex);
  bool IsCustomButtonBorder(Integer AButtonVisibleIndex);
  bool IsCustomDrawButton(Integer AButtonVisibleIndex);
  TcxEditBackgroundKind GetBackgroundKind();
  // False only for the usual edit background and a solid fill.
  bool IsBackgroundTransparent();
  // The background of its kind over R; AInner stays untouched unless AWhole.
  void DrawEditBackground(TcxCanvas* ACanvas, const TRect& R, bool AWhole, const TRect& AInner);
  void SetButtonCount(Integer ACount);
  // The kind of button view info SetButtonCount makes.
  virtual TcxEditButtonViewInfo* CreateButtonViewInfo() { return new TcxEditButtonViewInfo; }
  Integer ButtonCount() const { return static_cast<Integer>(ButtonsInfo.size()); }

  TcxCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomEdit* Value) { FEdit = Value; }
  TcxEditDrawBackgroundEvent OnDrawBackground;
  TcxEditDrawButtonEvent OnDrawButton;
  TcxEditDrawButtonBackgroundEvent OnDrawButtonBackground;
  TcxEditDrawButtonBorderEvent OnDrawButtonBorder;
  TcxEditGetButtonStateEvent OnGetButtonState;
  TcxEditPaintEvent OnPaint;

  TRect BorderExtent{};
  TcxEditBorderStyle EditBorderStyle = ebsNone;
  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> ButtonsInfo;
  bool Calculated = false;
  Integer Data = 0;
  TcxCustomEditProperties* EditProperties = nullptr;
  bool Enabled = true;
  bool Focused = false;
  TFont* Font = nullptr;
  bool HasBackgroundErase = false;
  bool HasContentOffsets = false;
  bool HasInnerEdit = false;
  bool HasTextButtons = false;
  Integer HitTestInfo = 0;
  TRect InnerEditRect{};
  bool IsButtonReallyPressed = false;
  bool IsContainerInnerControl = false;
  bool IsDBEditPaintCopyDrawing = false;
  bool IsDesigning = false;
  bool IsInplace = false;
  bool IsSelected = false;
  Integer LastPressedButton = -1;
  Integer LastSelectedButton = -1;
  Integer Left = 0;
  Integer Top = 0;
  TcxEditPaintOptions PaintOptions;
  TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
  Integer PressedButton = -1;
  Integer SelectedButton = -1;
  TRect ShadowRect{};
  TColor TextColor = clBtnText;
  bool Transparent = false;
  HWND WindowHandle = nullptr;

 protected:
  TcxContainerBorderStyle GetPaintBorderStyle() override { return TcxContainerBorderStyle(EditBorderStyle); }
  void PaintContent(TcxCanvas* ACanvas) override;
  virtual void DrawButtonBuffered(TcxCanvas* ACanvas, Integer AButtonVisibleIndex);
  virtual void Draw3DButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R, TColor& ABrushColor);
  virtual void DrawFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R, TColor& ABrushColor);
  virtual void DrawHotFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                       TColor& ABrushColor, TColor& APenColor);
  virtual void DrawSimpleButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                      TColor& ABrushColor);
  virtual void DrawUltraFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                         TRect& AContentRect, TColor& ABrushColor);
  virtual void DrawThemedButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                      TRect& AContentRect);
  virtual void DrawThemedButtonBackground(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R);
  virtual void FillButtonBackground(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R,
                                    TColor ABrushColor);

 private:
  TcxCustomEdit* FEdit = nullptr;
  TcxEditViewInfoStates FState;
};

namespace cxEdit {
// The look-and-feel kind the editor's popups use: by the first button's style.
TcxLookAndFeelKind GetPopupControlsKind(TcxCustomEditViewInfo* AViewInfo, TcxCustomEditStyle* AStyle, bool AIsInplace);
}  // namespace cxEdit

// ---- editor repository ------------------------------------------------------------

class TcxEditRepositoryItem;
class TcxEditRepository;

class IcxEditRepositoryItemListener {
 public:
  virtual ~IcxEditRepositoryItemListener() = default;
  virtual void ItemRemoved(TcxEditRepositoryItem* Sender) = 0;
  virtual void PropertiesChanged(TcxEditRepositoryItem* Sender) = 0;
};

// A named properties object that editors and grid items use instead of their own.
class TcxEditRepositoryItem : public TComponent {
  QV_CLASS(TcxEditRepositoryItem, TComponent)
 public:
  explicit TcxEditRepositoryItem(TComponent* AOwner);
  // Tells the listeners, leaves the repository, then frees the properties.
  ~TcxEditRepositoryItem() override;

  virtual void AddListener(IcxEditRepositoryItemListener* AListener);
  virtual void RemoveListener(IcxEditRepositoryItemListener* AListener);
  Integer ListenerCount() const { return static_cast<Integer>(FListenerList.size()); }
  // The properties class of the item kind.
  virtual TClass GetEditPropertiesClass() { return TcxCustomEditProperties::StaticClass(); }
  // Whether editors whose properties are of AClass may use this item.
  bool IsPropertiesClassCompatible(TClass AClass);
  virtual String GetBaseName();

  TcxCustomEditProperties* Properties();
  void SetProperties(TcxCustomEditProperties* Value);
  TcxEditRepository* Repository() const { return FRepository; }
  void SetRepository(TcxEditRepository* Value);
  const TNotifyEvent& PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(const TNotifyEvent& Value) { FPropertiesEvents = Value; }

  TComponent* GetParentComponent() override;
  bool HasParent() override { return FRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

 protected:
  virtual void PropertiesChangedHandler(TObject* Sender);
  void NotifyItemRemoved();

 private:
  std::vector<IcxEditRepositoryItemListener*> FListenerList;
  TcxCustomEditProperties* FProperties = nullptr;
  TNotifyEvent FPropertiesEvents;
  TcxEditRepository* FRepository = nullptr;
};

class TcxEditRepository : public TComponent {
  QV_CLASS(TcxEditRepository, TComponent)
 public:
  explicit TcxEditRepository(TComponent* AOwner);
  ~TcxEditRepository() override;

  void Clear();
  // Owned and listed by the repository.
  virtual TcxEditRepositoryItem* CreateItem(TClass ARepositoryItemClass);
  // Listed by the repository, owned (and streamed) by AOwner.
  virtual TcxEditRepositoryItem* CreateItemEx(TClass ARepositoryItemClass, TComponent* AOwner);
  // Ignoring case; nil when none.
  TcxEditRepositoryItem* ItemByName(const String& ARepositoryItemName) const;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxEditRepositoryItem* Items(Integer AIndex) const;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 private:
  friend class TcxEditRepositoryItem;
  void AddItem(TcxEditRepositoryItem* AItem);
  void RemoveItem(TcxEditRepositoryItem* AItem);
  std::vector<TcxEditRepositoryItem*> FItems;
};

// ---- the edit control ---------------------------------------------------------------

class TcxCustomEdit;
class TcxEditDataBinding;
class TcxCustomEditData;

QV_EXCEPTION(EcxEditValidationError, EcxEditError)

// The inner windowed control of an editor (the text editors' edit box).
class IcxCustomInnerEdit : public IcxContainerInnerControl {
 public:
  virtual bool CanProcessClipboardMessages() = 0;
  virtual void SafelySetFocus() = 0;
  virtual void SetReadOnly(bool Value) = 0;
  virtual void SetParent(TWinControl* Value) = 0;
  virtual void SetOnChange(const TNotifyEvent& Value) = 0;
  virtual Variant GetEditValue() = 0;
  virtual void SetEditValue(const Variant& Value) = 0;
  virtual void SelectAll() = 0;
};

// Hands out the helper through which an inner control is driven, for an
// inner control that is not itself an IcxCustomInnerEdit.
class IcxInnerEditHelper {
 public:
  virtual ~IcxInnerEditHelper() = default;
  virtual IcxCustomInnerEdit* GetHelper() = 0;
};

using TcxEditEditingEvent = TClosure<void(TObject* Sender, bool& CanEdit)>;

struct TcxEditModifiedState {
  bool Modified;
  bool ModifiedAfterEnter;
};

// Defers OnChange and OnEditValueChanged while several changes are made as one.
class TcxEditChangeEventsCatcher : public TObject {
  QV_CLASS(TcxEditChangeEventsCatcher, TObject)
 public:
  explicit TcxEditChangeEventsCatcher(TcxCustomEdit* AEdit) : FEdit(AEdit) {}
  bool IsLocked() const { return FLockCount > 0; }
  void Lock(bool ALock, bool AInvokeChangedOnUnlock = true);
  bool OnChangeEvent = false;
  bool OnEditValueChangedEvent = false;

 private:
  TcxCustomEdit* FEdit;
  Integer FLockCount = 0;
};

// State of one cell that survives between activations of an in-place editor.
class TcxCustomEditData : public TObject {
  QV_CLASS(TcxCustomEditData, TObject)
 public:
  explicit TcxCustomEditData(TcxCustomEdit* AEdit = nullptr);
  ~TcxCustomEditData() override;
  // The editor reinitialises the data at its next activation.
  void Clear();
  bool Cleared() const { return FCleared; }
  void SetCleared(bool Value) { FCleared = Value; }
  TcxCustomEdit* Edit() const { return FEdit; }

 private:
  void EditFreed(TComponent* Sender);
  bool FCleared = false;
  TcxCustomEdit* FEdit;
  TcxFreeNotificator* FFreeNotificator;
};

// The link between an editor's value and a data source; the base binding
// keeps the value in the editor itself.
class TcxEditDataBinding : public TPersistent {
  QV_CLASS(TcxEditDataBinding, TPersistent)
 public:
  using TDefaultValuesProviderClass = TcxCustomEditDefaultValuesProvider* (*)();
  // A descendant passes the class of its own provider: the constructor makes
  // it, which a virtual question could not do from here.
  explicit TcxEditDataBinding(TcxCustomEdit* AEdit = nullptr,
                              TDefaultValuesProviderClass AProviderClass = &NewDefaultValuesProvider);
  ~TcxEditDataBinding() override;
  static TcxEditDataBinding* New(TcxCustomEdit* AEdit) { return new TcxEditDataBinding(AEdit); }
  static TcxCustomEditDefaultValuesProvider* NewDefaultValuesProvider() {
    return new TcxCustomEditDefaultValuesProvider(nullptr);
  }

  virtual void DefaultValuesChanged();
  virtual Variant GetDisplayValue();
  virtual bool GetEditing();
  virtual bool GetIsDataAvailable();
  virtual bool GetModified();
  virtual Variant GetStoredValue();
  virtual bool IsReadOnly() { return !GetIsDataAvailable(); }
  virtual bool IsInnerControlHaveToBeReadOnly() { return false; }
  virtual void Reset();
  virtual void SetDisplayValue(const Variant& Value);
  virtual bool EnterEditMode();
  virtual void SetStoredValue(const Variant& Value) {}
  virtual bool CanCheckEditorValue();
  virtual bool CanModify() { return GetIsDataAvailable(); }
  virtual bool CanPostEditorValue() { return GetModified(); }
  virtual bool ExecuteAction(TBasicAction* Action) { return false; }
  virtual bool UpdateAction(TBasicAction* Action) { return false; }
  virtual void SetModified();
  virtual void UpdateDisplayValue();
  virtual void UpdateNotConnectedDBEditDisplayValue() {}

  TcxCustomEditDefaultValuesProvider* IDefaultValuesProvider() const { return FIDefaultValuesProvider.get(); }
  TcxCustomEdit* Edit() const { return FEdit; }

 private:
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FIDefaultValuesProvider;
  TcxCustomEdit* FEdit;
};

// One hidden editor per properties object, reused by other properties of the
// same kind once disconnected.
class TcxInplaceEditList : public TObject {
  QV_CLASS(TcxInplaceEditList, TObject)
 public:
  explicit TcxInplaceEditList(TComponent* AEditorOwner = nullptr);
  ~TcxInplaceEditList() override;

  TcxCustomEdit* GetEdit(TcxCustomEditProperties* AProperties);
  TcxCustomEdit* GetEdit(TClass APropertiesClass);
  TcxCustomEdit* FindEdit(TcxCustomEditProperties* AProperties);
  TcxCustomEdit* FindEdit(TClass APropertiesClass);
  void RemoveItem(TcxCustomEditProperties* AProperties);
  void RemoveItem(TClass APropertiesClass);
  void DisconnectProperties(TcxCustomEditProperties* AProperties);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomEdit* Edits(Integer AIndex) const { return FItems.at(AIndex).Edit; }
  TcxCustomEditProperties* Properties(Integer AIndex) const { return FItems.at(AIndex).Properties; }

 private:
  struct TcxEditListItem {
    TcxCustomEdit* Edit;
    TcxCustomEditProperties* Properties;
  };
  TcxCustomEdit* CreateEdit(TClass APropertiesClass);
  Integer IndexOfFreeEdit(TClass APropertiesClass);
  Integer IndexOf(TcxCustomEditProperties* AProperties);
  void RemoveByIndex(Integer AIndex);
  void AssignEditProperties(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties);

  std::vector<TcxEditListItem> FItems;
  TComponent* FEditorOwner;
};

// The framework keeps no touch gesture manager, so no change of one is
// passed on to the inner control.
class TcxCustomEditContainer : public TcxContainer, public IcxTransparentControl {
  QV_CLASS(TcxCustomEditContainer, TcxContainer)
 public:
  using TcxContainer::TcxContainer;
  // IcxTransparentControl
  bool IsTransparentBackground() override { return false; }
};

// The base of every editor control, standalone on a form or in place in a cell.
class TcxCustomEdit : public TcxCustomEditContainer,
                      public IcxEditRepositoryItemListener,
                      public IzqSpellCheckerControl,
                      public IzqSkinSupport {
  QV_CLASS(TcxCustomEdit, TcxCustomEditContainer)
 public:
  // The classes an editor kind is built with: its properties, style and view
  // info. A kind passes its own to the protected constructor, since the
  // construction cannot ask its virtual class questions yet.
  struct TEditClassRefs {
    TClass PropertiesClass = TcxCustomEditProperties::StaticClass();
    TcxContainerStyle::TStyleFactory StyleClass = &TcxEditStyle::New;
    TViewInfoFactory ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomEditViewInfo; };
    // The inner control, made with the editor as owner; none by default.
    TWinControl* (*InnerEditClass)(TComponent* AOwner) = nullptr;
    TcxEditDataBinding* (*DataBindingClass)(TcxCustomEdit* AEdit) = &TcxEditDataBinding::New;
  };

  explicit TcxCustomEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomEdit(AOwner, AIsInplace); }

  // Value.
  const Variant& EditValue() { return GetEditValue(); }
  void SetEditValue(const Variant& Value) { DoSetEditValue(Value); }
  void SetInternalEditValue(const Variant& Value);
  Variant EditingValue() { return GetEditingValue(); }
  virtual void Clear();
  bool EditModified() const { return FModified; }
  void SetEditModified(bool Value);
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  void SetModifiedAfterEnter(bool Value);
  bool IsEditValidated() const { return FIsEditValidated; }
  void SetIsEditValidated(bool Value) { FIsEditValidated = Value; }
  bool IsEditValidating() const { return FIsEditValidating; }
  bool IsHiding() const { return FIsHiding; }
  bool IsPosting() const { return FIsPosting; }
  bool IsInplace() override { return FIsInplace; }
  // Whether Tab reaches the editor's key handling instead of moving the focus.
  virtual bool HandlesTabKey() { return IsInplace(); }
  // A plain editor publishes none of the button and popup style values.
  TcxContainerStyleValues GetUnusedStyleValues() override;
  bool KeyboardAction() const { return FKeyboardAction; }
  void SetKeyboardAction(bool Value) { FKeyboardAction = Value; }

  bool ValidateEdit(bool ARaiseExceptionOnError);
  void PostEditValue();
  void Reset();
  bool DoEditing();
  bool CanPostEditValue();
  bool InternalFocused();
  // Focused, or the one its form gives the focus back to when it is active.
  virtual bool HasFocusInForm();
  void LockChangeEvents(bool ALock, bool AInvokeChangedOnUnlock = true);
  void LockClick(bool ALock);
  void LockEditValueChanging(bool ALock);
  bool IsClickLocked() const { return FClickLockCount > 0; }
  bool IsEditValueChangingLocked() const { return FEditValueChangingLockCount > 0; }

  // Properties, repository item, styles.
  TcxCustomEditProperties* ActiveProperties() const;
  TcxCustomEditProperties* InternalProperties() const { return FProperties; }
  TcxCustomEditProperties* Properties() const { return FProperties; }
  virtual TClass GetPropertiesClass() { return FEditClassRefs.PropertiesClass; }
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  virtual bool IsRepositoryItemAcceptable(TcxEditRepositoryItem* ARepositoryItem);
  // The editor's own transparency flag, in place too.
  bool Transparent() const { return FTransparent; }
  // A standalone kind that shows its parent's themed background.
  virtual bool UsesNativeBackground() { return false; }
  // Whether the editor holds a value, which is then worth streaming.
  virtual bool HasNonNullEditValue() { return !VarIsNull(EditValue()); }
  // Whether ADC is the canvas of one of the editor's own button controls,
  // onto which the view info does not draw its buttons.
  virtual bool ContainsButtonControl(HDC ADC) { return false; }
  // Whether AWnd is the editor's window or one of its child windows.
  virtual bool IsChildWindow(HWND AWnd);
  TcxEditStyle* Style() const { return static_cast<TcxEditStyle*>(TcxContainer::Style()); }
  TcxEditStyle* StyleDisabled() const { return static_cast<TcxEditStyle*>(TcxContainer::StyleDisabled()); }
  TcxEditStyle* StyleFocused() const { return static_cast<TcxEditStyle*>(TcxContainer::StyleFocused()); }
  TcxEditStyle* StyleHot() const { return static_cast<TcxEditStyle*>(TcxContainer::StyleHot()); }
  TcxCustomEditViewInfo* ViewInfo() const { return static_cast<TcxCustomEditViewInfo*>(TcxContainer::ViewInfo()); }
  TcxEditDataBinding* DataBinding() const { return FDataBinding.get(); }
  IcxCustomInnerEdit* InnerEdit() const { return FInnerEdit; }
  TcxCustomEditData* EditData() const { return FEditData; }
  // The data of the activation goes (its cell or its properties went): the
  // editor forgets it.
  void EditDataFreed(TcxCustomEditData* AData) {
    if (FEditData == AData) FEditData = nullptr;
  }
  TcxEditChangeEventsCatcher* ChangeEventsCatcher() const { return FChangeEventsCatcher.get(); }
  bool HandlesEraseBackgroundQuery() { return HandlesEraseBackground(); }
  // The value comes from a data store rather than from the editor itself.
  bool IsBindingDataStorage();
  // A replicated copy of a store-bound editor shows the stored value while
  // that differs from the unmodified edit value.
  virtual bool IsPaintCopyDrawing();
  // The button pressed while the editor holds the mouse capture, -1 none.
  Integer CaptureButtonVisibleIndex() const { return FCaptureButtonVisibleIndex; }

  // In place.
  virtual void Activate(TcxCustomEditData*& AEditData);
  virtual void ActivateByKey(Char AKey, TcxCustomEditData*& AEditData);
  virtual void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData);
  virtual bool Deactivate();
  bool IsEditorKey(WORD Key, TShiftState Shift);
  bool CanUseMouseWheel(TShiftState Shift);
  virtual void ClickDefaultButton();
  void MarkModifiedAndClick();
  void UpdateHotTrackAtCursor();
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}
  virtual void SelectAll() {}
  virtual bool IsEditClass() { return false; }
  // The edit value a display value stands for; text kinds convert their own.
  virtual void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) {
    EditValue = ADisplayValue;
  }

  // Auto-size and anchors.
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);
  Integer AnchorX() const { return FAnchorX; }
  Integer AnchorY() const { return FAnchorY; }
  // The height after the window exists, so that an auto-sized height is current.
  Integer EditHeight();
  void SetEditHeight(Integer Value) { SetHeight(Value); }
  // Streaming: no Height while auto-sized, no Width while the buttons give it.
  bool IsHeightStored() { return !IsAutoSizeActive(); }
  bool IsWidthStored() { return !(IsAutoSizeActive() && IsWidthFromButtons() && !IsAutoSizeWrapped()); }

  const TKeyEvent& OnAfterKeyDown() const { return FOnAfterKeyDown; }
  void SetOnAfterKeyDown(const TKeyEvent& Value) { FOnAfterKeyDown = Value; }
  const TcxEditEditingEvent& OnEditing() const { return FOnEditing; }
  void SetOnEditing(const TcxEditEditingEvent& Value) { FOnEditing = Value; }
  const TNotifyEvent& OnPostEditValue() const { return FOnPostEditValue; }
  void SetOnPostEditValue(const TNotifyEvent& Value) { FOnPostEditValue = Value; }
  const TNotifyEvent& PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(const TNotifyEvent& Value) { FPropertiesEvents = Value; }

  // IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override;

  // Container questions.
  TcxContainerStyle::TStyleFactory GetStyleClass() override;
  TViewInfoFactory GetViewInfoClass() override;
  bool IsNativeStyle() override;
  TRect GetBorderExtent() override;
  void FocusInnerControl() override;
  bool IsTabKeyMovingFocus() override { return false; }
  // The own properties' read-only state shows in the colours of an enabled editor.
  TcxEditStateColorKind GetEditStateColorKind() override;
  // Whether the parent shows through, asked to refresh the editor when it
  // moves or its parent repaints: a themed background shows it as much as a
  // transparent one does.
  bool IsTransparentBackground() override { return UsesNativeBackground() || IsOwnBackgroundTransparent(); }
  // The editor paints no background of its own: standalone and transparent.
  virtual bool IsOwnBackgroundTransparent() { return !FIsInplace && FTransparent; }
  bool RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void ProcessPendingEvents() override;
  void AlignInnerControl() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The own properties go unheard while read; Loaded takes them in at once.
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  bool InnerControlMenuHandler(TMessage& Message) override;
  void SetParent(TWinControl* AParent) override;
  void SetName(const String& NewName) override;
  // Also called by inner controls when they gain or lose the focus.
  void FocusChanged() override;

  TcxEditContentParams ContentParams;
  TcxInplaceEditParams InplaceParams;

  // Firing and processing of change events.
  virtual void FireOnChange();
  virtual void FireOnEditValueChanged();
  virtual void ProcessChange();
  virtual void ProcessEditValueChange();
  bool HasOnChangeHandlers();
  bool HasOnEditValueChangedHandlers();
  bool HasOnValidateHandlers();
  // The own properties' OnValidate, then the repository item's.
  virtual void FireOnValidate(Variant& ADisplayValue, String& AErrorText, bool& AError);
  virtual void HandlePropertiesChanged(TObject* Sender);
  // Around a change of the repository item, while the old active
  // properties are still in use and once the new ones are.
  virtual void BeforeRepositoryItemChange() {}
  virtual void AfterRepositoryItemChange() {}
  // The spell checker's way in.
  bool IsSpellCheckable() override { return false; }
  void SetIsBarControl(bool AValue) override { FIsBarControl = AValue; }
  bool IsBarControl() const { return FIsBarControl; }
  void ApplySpellCheckerText(const String&, bool) override {}
  void ApplyValue(const Variant& AValue) override { StoreEditValue(AValue); }
  virtual void RevertValue();
  virtual void SynchronizeDisplayValue() {}
  virtual void SetInnerEditValue(const Variant& Value) {}
  virtual String GetCurrentDisplayText() { return String(); }
  virtual TcxCustomEditData* GetEditDataClassInstance() { return nullptr; }
  virtual void PrepareEditData();
  virtual void InitializeEditData() {}
  virtual void PrepareExitText() {}
  virtual Variant GetEmptyEditValue();
  virtual TcxCustomEditViewData* CreateEditViewData();
  // Hands a new view data the editor's state: enabled, focused, the visible
  // scroll bars, the inner editor and whether it is being designed.
  virtual void PrepareViewData(TcxCustomEditViewData* AViewData);
  virtual void FireButtonClick(Integer AButtonIndex);
  void FireClosePopup(TcxEditCloseUpReason AReason);
  virtual void HandleButtonDown(Integer AButtonVisibleIndex) {}
  virtual void HandleButtonUp(Integer AButtonVisibleIndex) {}
  void CalculateAnchor();

 protected:
  TcxCustomEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  static TClassRefs ContainerRefs(const TEditClassRefs& ARefs);
  // Virtual steps of value, editing and validation.
  virtual bool CanModifyValue();
  virtual bool IsTextEditable() { return true; }
  virtual void StoreEditValue(const Variant& Value);
  virtual const Variant& GetEditValue() { return FEditValue; }
  virtual Variant GetEditingValue();
  virtual Variant ConvertDisplayTextToValue() { return FEditValue; }
  virtual void ApplyDisplayValue(const Variant& ADisplayValue) {}
  virtual void UpdateDisplayValue(const Variant& ADisplayValue);
  virtual void CheckDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError);
  virtual void HandleValidationError(const String& AErrorText, bool ACanAbortExecution);
  virtual void HandleFocusEnter();
  virtual void HandleFocusExit();
  virtual bool SynchronizesOnEnter() { return true; }
  virtual bool IsEffectiveReadOnly();
  virtual void InnerEditChangedHandler(TObject* Sender);
  virtual bool TracksChanges();
  virtual void BeginPosting() { FIsPosting = true; }
  virtual void EndPosting() { FIsPosting = false; }
  // Keyboard.
  virtual void EditKeyDown(WORD& Key, TShiftState Shift);
  virtual void EditKeyPress(Char& Key) { FilterKeyPress(Key); }
  virtual void EditKeyUp(WORD& Key, TShiftState Shift) {}
  virtual bool CheckEditingKey(WORD Key);
  virtual void FilterKeyPress(Char& Key);
  virtual bool IsValidInputChar(Char AChar);
  virtual bool IsClickKeyShortCut(WORD Key, TShiftState Shift);
  virtual bool KeepsNavigationKeys() { return false; }
  virtual bool WantsNavigationKey(WORD Key) { return false; }
  virtual bool IsValueChangingKey(Char Key) { return false; }
  virtual void BeforeTabExit(TShiftState Shift) {}
  virtual bool IsPostKey(Char Key) { return true; }
  virtual bool WantsAfterKeyDown(WORD Key, TShiftState Shift) { return false; }
  virtual bool AllowsClickWhileLoading() { return false; }
  // Bracket activation by a typed key: the inner control's window runs
  // through InnerEditWindowProc meanwhile, so a kind can hold back its repainting.
  virtual void InnerEditWindowProc(TMessage& Message);
  virtual void HookInnerEditWindowProc();
  virtual void UnhookInnerEditWindowProc();
  virtual void PaintCopy(TcxCanvas* ACanvas);
  virtual String GetButtonHint(Integer AButtonVisibleIndex);
  bool IsClickKey(WORD Key, TShiftState Shift);
  void FireAfterKeyDown(WORD& Key, TShiftState Shift);
  bool ClickButtonByAccelerator(Char AChar);
  // Auto-size.
  virtual bool IsAutoSizeActive() { return !FIsInplace && FAutoSize; }
  virtual bool IsAutoSizeWrapped() { return false; }
  virtual bool IsWidthFromButtons();
  virtual bool IsAnchoredHorizontally() { return false; }
  virtual bool IsAnchoredVertically() { return false; }
  virtual void AutoSizeChanged() {}
  virtual TcxEditSizeProperties GetEditSizeProperties();
  virtual void AdjustInnerEditPosition();
  bool HasAutoSizeAnchor() { return IsAnchoredHorizontally() || IsAnchoredVertically(); }
  bool IsAutoWidth();
  bool IsWrappedAutoSize() { return IsAutoSizeActive() && IsAutoSizeWrapped(); }
  void AdjustAutoSize(Integer& AWidth, Integer& AHeight);
  void EnsureHandle();

  // Framework steps.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Paint() override;
  void DblClick() override;
  void Click() override;
  void DoEnter() override;
  void DoExit() override;
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;
  void WndProc(TMessage& Message) override;
  bool ProcessInnerControlMessage(TMessage& Message) override;
  void CMHintShow(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;

  void SaveModifiedState();
  void RestoreModifiedState();
  void ProcessExit(bool AFireExit);
  void PostValueToBinding(bool AValidate);
  void ForcePostEditValue();
  void DoSetEditValue(const Variant& Value);
  void InitContentParams();
  void InitializeInnerEdit();
  void MakeReplicatable();
  void SyncInnerEditReadOnly();
  void SetTransparent(bool Value);
  void CalculateViewInfoAt(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent);
  void DblClickTimerHandler(TObject* Sender);

  Integer FAnchorX = MaxInt;
  Integer FAnchorY = MaxInt;
  TScalingFlags FAnchorScalingFlags;
  bool FAutoSize = true;
  Integer FCaptureButtonVisibleIndex = -1;
  std::unique_ptr<TcxEditChangeEventsCatcher> FChangeEventsCatcher;
  Integer FClickLockCount = 0;
  TcxTimer* FDblClickTimer = nullptr;
  TcxCustomEditData* FEditData = nullptr;
  bool FEditModeSetting = false;
  Integer FEditValueChangingLockCount = 0;
  bool FFocused = false;
  bool FHandleAllocating = false;
  IcxCustomInnerEdit* FInnerEdit = nullptr;
  bool FIsEditValidated = false;
  bool FIsEditValidating = false;
  bool FIsKeyPressHandled = false;
  bool FIsEscapeDown = false;
  bool FIsBarControl = false;
  bool FIsFirstSetSize = false;
  bool FIsHiding = false;
  bool FIsInplace;
  bool FIsJustCreated = true;
  bool FIsPosting = false;
  bool FKeyboardAction = false;
  Integer FLockValidate = 0;
  bool FModified = false;
  bool FModifiedAfterEnter = false;
  TKeyEvent FOnAfterKeyDown;
  TcxEditEditingEvent FOnEditing;
  TNotifyEvent FOnPostEditValue;
  Variant FPrevEditValue;
  std::vector<TcxEditModifiedState> FPrevModifiedList;
  TNotifyEvent FPropertiesEvents;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  bool FTransparent = false;
  bool FValidateErrorProcessing = false;
  TcxWindowProcLinkedObject* FWindowProcObject = nullptr;
  std::unique_ptr<TcxEditDataBinding> FDataBinding;
  Variant FEditValue;
  TcxCustomEditProperties* FProperties = nullptr;
  TEditClassRefs FEditClassRefs;
};

// ---- the unit ---------------------------------------------------------------------

namespace cxEdit {

// Screen cursor of the mouse-wheel scrolling mark.
constexpr Integer crcxEditMouseWheel = 4101;

// Registry of editor kinds: each properties class with "Name|Description".
TcxRegisteredClasses* GetEditPropertiesRegistry();
// The controller every standalone editor without its own follows; also the
// foundation's shared container style controller.
TcxEditStyleController* SharedEditStyleController();
// The window that measures button hints, made on first use and again when
// the application's hint-window class changes.
THintWindow* HintMeasuringWindow();
// The repository without owner where hosts keep the items they make.
TcxEditRepository* GetGlobalEditRepository();
// Every in-place edit list forgets the properties (they are going).
void DisconnectPropertiesFromInplaceEditLists(TcxCustomEditProperties* AProperties);
// Whether the process-wide list of in-place edit lists exists.
bool InplaceEditListsExist();
// Every live properties object, oldest first.
const std::vector<TcxCustomEditProperties*>& EditPropertiesList();

// Both of one variant type and equal.
bool AreSameTypeValuesStrictlyEqual(const Variant& V1, const Variant& V2);
// Equal when both are numbers, or both texts, or of one type, and equal as such.
bool VarEqualsForEdit(const Variant& V1, const Variant& V2);
// With all three given and the item's properties of AContainerProperties'
// class or below, AProperties becomes the item's properties: True.
bool PrepareRepositoryItemProperties(TcxCustomEditProperties* AContainerProperties,
                                     TcxEditRepositoryItem* ARepositoryItem, TcxCustomEditProperties*& AProperties);
// The first component up the owner chain, the object itself included.
TComponent* FindOwningComponent(TPersistent* APersistent);
bool IsBlankChar(Char C);

TShiftState MouseButtonToShift(TMouseButton AButton);
// cxmbNone gives no button.
TShiftState CxMouseButtonToShift(TcxMouseButton AButton);
// Painting never takes the plain path here; the flag stays False.
extern bool PlainDrawingMode;
// Synchronous messages to a control's window.
void SendMouseMessage(TWinControl* AControl, Cardinal AMessage, TShiftState AShift, const TPoint& APoint);
void SendKeyMessage(TWinControl* AControl, Cardinal AMessage, WPARAM AKey, LPARAM AKeyData);
void SendKeyDown(TWinControl* AControl, WPARAM AKey, LPARAM AKeyData = 0);
void SendKeyPress(TWinControl* AControl, Char AKey);

// The larger of each dimension.
void EnlargeSize(TSize& ASize, const TSize& AMinSize);
bool IsRegionEmpty(TcxRegion* ARegion);
// Adds ARegion to ADestRegion and frees ARegion.
void AddRegion(TcxRegion* ADestRegion, TcxRegion* ARegion);
// Draw the frame on ABorders' sides, then take those sides off R.
void DrawComplexFrameAndShrink(TcxCanvas* ACanvas, TRect& R, TColor ALeftTopColor, TColor ARightBottomColor,
                               TcxBorders ABorders = cxBordersAll);
void FrameRectAndShrink(TcxCanvas* ACanvas, TRect& R, TColor AColor, TcxBorders ABorders = cxBordersAll);

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxEdit
