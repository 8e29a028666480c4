#pragma once
// The edit framework: edit buttons, editor properties (the shared description
// of an editor kind, with values set explicitly or supplied by a data
// binding), the editor repository whose named items any number of editors
// use instead of their own properties, the registry of editor kinds, and the
// unit's shared routines.

#include <vector>

#include "core/Classes.h"
#include "platform/Driver.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

struct TEnumInfo;
class TBitmap;
class TWinControl;
class TcxControl;
class TReader;
class TFiler;
class Variant;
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
  TcxContainerStyle::TStyleFactory GetStyleClass() override { return &TcxEditStyle::New; }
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

enum TcxEditCloseUpReason { crUnknown, crTab, crClose, crCancel, crEnter };
enum TcxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };
enum TcxBlobKind { bkNone, bkBlob, bkGraphic, bkMemo, bkOle };
enum TcxEditSupportedOperation {
  esoAlwaysHotTrack, esoAutoHeight, esoEditing, esoFiltering, esoHorzAlignment, esoHotTrack, esoIncSearch,
  esoShowingCaption, esoSorting, esoSortingByDisplayText, esoTransparency, esoEditingAutoHeight
};
using TcxEditSupportedOperations = TSet<TcxEditSupportedOperation>;
enum TcxEditSpecialFeature { esfBlobEditValue, esfMinSize, esfNoContentPart };
using TcxEditSpecialFeatures = TSet<TcxEditSpecialFeature>;

extern const TEnumInfo cxEditVertAlignmentInfo;

// Display-format flags of an editor kind.
constexpr Integer cxEditDisplayFormatUsesProvider = 1;   // may show the binding's display format
constexpr Integer cxEditDisplayFormatNoCurrency = 2;     // ask the binding without currency formats

using TcxEditButtonClickEvent = TClosure<void(TObject* Sender, Integer AButtonIndex)>;
using TcxEditClosePopupEvent = TClosure<void(TcxControl* Sender, TcxEditCloseUpReason AReason)>;
using TcxEditValidateEvent =
    TClosure<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)>;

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

  virtual bool CanCompareEditValue() { return false; }
  virtual TClass GetButtonsClass() { return TcxEditButtons::StaticClass(); }
  virtual TcxContainerStyle::TStyleFactory GetStyleClass() { return &TcxEditStyle::New; }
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
  virtual bool CanValidate() { return false; }
  virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
  virtual void ClearDefaultValuesProvider();
  virtual void FirePropertiesChanged();
  virtual void HandleFreeNotification(TComponent* Sender) {}
  virtual TClass GetPropertiesValuesClass() { return TcxCustomEditPropertiesValues::StaticClass(); }
  virtual TAlignment GetDefaultHorzAlignment();
  virtual Integer GetDisplayFormatFlags() { return 0; }
  virtual String GetInvalidInputText();
  virtual bool UsesProviderDisplayFormat(bool AEditFocused);
  virtual bool TracksInnerEditChanges() { return false; }
  virtual bool AcceptsTabKey() { return false; }
  virtual bool RequiresOwnFocus() { return true; }
  virtual void ChangeTransparency(bool Value);
  virtual TcxEditAlignment* GetAlignment();
  void DefaultValuesProviderChanged() { Changed(); }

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

// ---- the unit ---------------------------------------------------------------------

namespace cxEdit {

// Screen cursor of the mouse-wheel scrolling mark.
constexpr Integer crcxEditMouseWheel = 4101;

// Registry of editor kinds: each properties class with "Name|Description".
TcxRegisteredClasses* GetEditPropertiesRegistry();
// The controller every standalone editor without its own follows; also the
// foundation's shared container style controller.
TcxEditStyleController* SharedEditStyleController();
// The repository without owner where hosts keep the items they make.
TcxEditRepository* GetGlobalEditRepository();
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
