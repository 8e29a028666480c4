/*
 * Ties the settings, view and control of a numeric editor together. The properties object holds
 * the value type, steps and bounds and owns a buttons object that reports its changes back, upon
 * which the button collection is brought to the right size. The editor keeps a number beside its
 * text, and a flag tells validation whether to take that number or parse what was typed.
 * Conversion, rounding and clipping belong to the properties, which the editor reaches through
 * typed accessors. Virtual steps on both classes let descendants change the arithmetic, while the
 * final classes mainly add what is published.
 */
#pragma once
// The spin editor: a numeric mask editor stepped by its spin buttons, the
// arrow and page keys and the mouse wheel, inside bounds that stop, clip or
// wrap the value; and the view classes that lay out and draw its buttons.

#include <memory>

#include "core/Types.h"
#include "core/Variants.h"
#include "ui/editors/cxMaskEdit.h"

// A forward declaration is enough, since the editor holds just a pointer to the timer.
class TcxTimer;

// The enumerators' order is tied to the name table behind cxSpinEditButtonsPositionInfo; change
// both together.
enum TcxSpinEditButtonsPosition { sbpHorzLeftRight, sbpHorzRight, sbpVert };
// A fixed underlying type: an index from outside (a collection, a stream) may hold any value.
enum TcxSpinEditButton : Integer { sebBackward, sebForward, sebFastBackward, sebFastForward };
enum TcxSpinEditPressedState { epsNone, epsDown, epsUp, epsFastDown, epsFastUp };
// vtInt values are held as Int64 and vtFloat values as Double. The choice governs parsing,
// rounding and the limits that apply when no bound is set.
enum TcxSpinEditValueType { vtInt, vtFloat };

extern const TEnumInfo cxSpinEditButtonsPositionInfo, cxSpinEditValueTypeInfo;

using TcxSpinEditGetValueEvent =
    TClosure<void(TObject* Sender, const String& AText, Variant& AValue, String& ErrorText, bool& Error)>;

// Where the spin buttons stand, whether the fast pair shows, whether any show.
class TcxSpinEditButtons : public TPersistent {
  QV_CLASS(TcxSpinEditButtons, TPersistent)
 public:
  // The owner is stored and not touched, so a properties object may pass itself while it is still
  // under construction.
  explicit TcxSpinEditButtons(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  // Gives access to the same pointer that Changed notifies.
  TPersistent* GetOwner() override { return FOwner; }

  TcxSpinEditButtonsPosition Position() const { return FPosition; }
  void SetPosition(TcxSpinEditButtonsPosition Value);
  bool ShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

 private:
  // Forwards to the owner when that is an edit properties object; the setters call it after the
  // field has its new value.
  void Changed();
  // Not owned. The properties object that holds this one is the owner and outlives it.
  TPersistent* FOwner;
  // The initial values are repeated as defaults in the published table and must stay equal to
  // those.
  TcxSpinEditButtonsPosition FPosition = sbpVert;
  bool FShowFastButtons = false;
  bool FVisible = true;
};

// Adds to the text editor's flags the one that tells whether the value type was set explicitly.
// The flag holds no type; that is FValueType of the properties.
class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
  QV_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
 public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  // Resetting the flag hands the choice of the type back to the default values provider.
  void RestoreDefaults() override;
  bool ValueType() const { return FValueType; }
  // Goes through SetFlag like the inherited flags, so a bare assignment to FValueType would bypass
  // the base class's handling.
  void SetValueType(bool Value) { SetFlag(FValueType, Value); }

 private:
  bool FValueType = false;
};

class TcxCustomSpinEdit;

// The settings of the spin editors of a column, row or repository item.
class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
  QV_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
 public:
  // Creates the buttons object and the first two entries of the button collection, which suits the
  // initial settings.
  explicit TcxCustomSpinEditProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomSpinEditProperties() override;
  void Assign(TPersistent* Source) override;
  // Adds the flags for zero steps, which are written apart from the increments themselves.
  void DefineProperties(TFiler* Filer) override;

  // The kind's steps, in the order descendants override them.
  virtual bool LimitsValueToBounds() { return true; }
  // 0 none, 1 limit, 2 wrap.
  virtual Integer GetBoundsMode();
  // Gives a value even when no bound is set, namely the largest of the value type. An override
  // should return the value type too, so that integers are compared as Int64.
  virtual void GetMaxValueVariant(Variant& Value);
  virtual void GetMinValueVariant(Variant& Value);
  // An override that returns False makes IsDisplayValueValid accept whatever the base class
  // accepted, without trying to parse it as a number.
  virtual bool ChecksDisplayValue() { return true; }
  // Turns null, unassigned and empty text into zero. An override may raise a conversion error to
  // have IsEditValueValid refuse the value.
  virtual void PrepareSpinValue(const Variant& AValue, Variant& Result);
  virtual bool KeepsSelectionOnIncrement() { return false; }

  // The step with its sign: with the initial settings sebBackward gives -1 and sebFastForward
  // gives 10. An index outside the enumerators raises an exception.
  double GetIncrement(TcxSpinEditButton AButton);
  // Static, and so independent of the assigned type: the caller passes the type it means. vtFloat
  // values come back unchanged.
  static double RoundToValueType(TcxSpinEditValueType AValueType, double AValue);
  // Expects trimmed text and leaves Value alone when it returns False. Bounds are not checked;
  // LimitValue does that.
  bool TryTextToValue(const String& AText, Variant& Value);
  // Clips whenever it is called, also for circular settings, so wrapping has to be worked out
  // before a value gets here.
  Variant LimitValue(const Variant& AValue);
  // A numeric value in the value type; anything else unchanged.
  Variant VarToValueType(const Variant& AValue);

  // The framework's answers.
  TcxEditClassRef GetContainerClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  bool HasNumericValue() override { return true; }
  // Answers with the text in a single case: not focused, no own display format, and a provider
  // that defines one.
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  Variant GetEmptyDisplayValue() override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  // May replace EditValue by its converted form, so the caller should go on with the changed
  // argument.
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  // Either corrects the text or sets the error, depending on ExceptionOnInvalidInput. Without an
  // editor there is no handler and no last value to fall back on.
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;

  // The cast rests on GetPropertiesValuesClass below. A descendant that returns another class
  // there must derive it from TcxSpinEditPropertiesValues.
  TcxSpinEditPropertiesValues* AssignedValues() {
    return static_cast<TcxSpinEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxSpinEditPropertiesValues* Value) { TcxCustomEditProperties::SetAssignedValues(Value); }
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value);
  bool Circular() const { return FCircular; }
  void SetCircular(bool Value);
  bool ExceptionOnInvalidInput() const { return FExceptionOnInvalidInput; }
  // Sends no change notice, unlike most setters here: the setting is read at validation and does
  // not alter the look of the editor.
  void SetExceptionOnInvalidInput(bool Value) { FExceptionOnInvalidInput = Value; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value);
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double Value);
  TcxSpinEditButtons* SpinButtons() const { return FSpinButtons.get(); }
  // Copies into the owned object, so the pointer handed out by SpinButtons() stays valid.
  void SetSpinButtons(TcxSpinEditButtons* Value) { FSpinButtons->Assign(Value); }
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { FUseCtrlIncrement = Value; }
  // The effective type, which may come from the provider. Use IsValueTypeStored to learn whether
  // it was assigned.
  TcxSpinEditValueType ValueType();
  // Marks the type as assigned even when the value is the one already in effect.
  void SetValueType(TcxSpinEditValueType Value);
  bool IsValueTypeStored() { return AssignedValues()->ValueType(); }
  const TcxSpinEditGetValueEvent& OnGetValue() const { return FOnGetValue; }
  void SetOnGetValue(const TcxSpinEditGetValueEvent& Value) { FOnGetValue = Value; }

 protected:
  // Decides the class behind AssignedValues(); the static cast above depends on it.
  TClass GetPropertiesValuesClass() override { return TcxSpinEditPropertiesValues::StaticClass(); }
  // Adjusts the number of buttons before passing the notice on.
  void FirePropertiesChanged() override;
  // The value of a text for validation, with the editor's last value as fallback.
  Variant ParseForValidation(const Variant& ADisplayValue, TcxCustomEdit* AEdit);

 private:
  void SyncButtons();
  void ReadZeroIncrement(TReader* Reader);
  void ReadZeroLargeIncrement(TReader* Reader);

  // Owned here and created before the constructor's body runs, because a change notice from the
  // button collection already reads it.
  std::unique_ptr<TcxSpinEditButtons> FSpinButtons;
  bool FCanEdit = true;
  bool FCircular = false;
  // This default and the next are compared literally by the stored tests of the published table,
  // so a change must be made in both places.
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  bool FExceptionOnInvalidInput = false;
  bool FUseCtrlIncrement = false;
  // Counts only while the assigned flag is set; otherwise ValueType() ignores it and asks the
  // provider.
  TcxSpinEditValueType FValueType = vtFloat;
  TcxSpinEditGetValueEvent FOnGetValue;
  // True while the button collection is being adjusted, to keep change notices raised by that from
  // starting it again.
  bool FSyncingButtons = false;
};

// Adds no behaviour of its own, just the published properties. It is also the class entered in the
// editor and filter registries.
class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
  QV_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
 public:
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
};

// ---- view --------------------------------------------------------------------------------

class TcxSpinEditViewData : public TcxCustomTextEditViewData {
  QV_CLASS(TcxSpinEditViewData, TcxCustomTextEditViewData)
 public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  // A factory that fits the class reference returned by GetViewDataClass. The result comes from a
  // plain new, so the receiver takes it over.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxSpinEditViewData(AProperties, AIsInplace, AStyle);
  }

  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex,
                             TRect& AButtonsRect) override;
  void CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex,
                               TRect& AButtonsRect) override;
  void CheckButtonsOnly(TcxCustomEditViewInfo* AViewInfo, Integer APrevButtonsWidth, Integer AButtonsWidth) override;
  bool IgnoreButtonWhileStretching(Integer AButtonVisibleIndex) override;

  // Hides the base accessor to give the spin type. The cast holds as long as view data is created
  // for spin editor properties.
  TcxCustomSpinEditProperties* Properties() const {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomEditViewData::Properties());
  }
  TcxSpinEditPressedState PressedState = epsNone;

 protected:
  // Left empty on purpose of effect: the base class's native state is not worked out for these
  // buttons.
  void CalculateNativeButtonState(TcxEditButtonViewInfo* AViewInfo) override {}
  bool CanHotTrackButton(Integer AButtonVisibleIndex) override;
  bool IsButtonDown(Integer AButtonVisibleIndex) override;

 private:
  TcxSpinEditPressedState EditorPressedState();
  bool UsesNativeSpinButtons();
  static bool GetVersion6OrLater();
};

class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxSpinEditViewInfo() = default;
  void Assign(TObject* Source) override;
  void Offset(Integer DX, Integer DY) override;
  Integer GetPartAt(const TPoint& P) override;
  TRect GetPartRect(Integer APart) override;
  void DrawButtonContent(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, bool AOffsetContent, TColor ABrushColor,
                         TColor APenColor, const TRect& AContentRect) override;

  Integer ArrowSize = 0;
  TcxSpinEditButtonsPosition ButtonsPosition = sbpVert;
  // Empty when both points are equal.
  TPoint DelimiterLine[2]{};

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
  void DrawHotFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R, TColor& ABrushColor,
                               TColor& APenColor) override;
  void DrawThemedButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                              TRect& AContentRect) override;
  void DrawUltraFlatButtonBorder(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R, TRect& AContentRect,
                                 TColor& ABrushColor) override;
  void DrawThemedButtonBackground(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R) override;

 private:
  bool HasExternalBorder();
};

// ---- the editor ----------------------------------------------------------------------------

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
  QV_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
 public:
  explicit TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomSpinEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomSpinEdit(AOwner, AIsInplace); }

  // Relies on GetPropertiesClass naming a spin properties class, so an override there must stay
  // within that branch.
  TcxCustomSpinEditProperties* Properties() const {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomEdit::Properties());
  }
  // The settings in force, as the base class determines them, with the spin type. They need not be
  // the editor's own Properties().
  TcxCustomSpinEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() override { return TcxCustomSpinEditProperties::StaticClass(); }

  // The spin steps, in the order descendants override them.
  virtual double GetIncrementValue(TcxSpinEditButton AButton);
  virtual void GetValue(Variant& AValue);
  // Validation uses this to rewrite the text after correcting a value, so an override also shapes
  // the corrected text.
  virtual void ValueToDisplayText(const Variant& AValue, String& AText);
  virtual void SetValue(const Variant& AValue);
  virtual bool Increment(TcxSpinEditButton AButton);

  // A shorthand over the virtual GetValue; descendants override that one and this follows.
  Variant Value() {
    Variant v;
    GetValue(v);
    return v;
  }
  bool IsValueStored();
  TcxSpinEditPressedState PressedState() const { return FPressedState; }
  // The number kept beside the text. While typed text is pending it can differ from what the
  // editor shows.
  const Variant& InternalValue() const { return FInternalValue; }
  // Whether the repeat timer runs.
  bool IsSpinning() const { return FTimer != nullptr; }

  // The framework's steps.
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ClearSelection() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  void SynchronizeDisplayValue() override;
  void UpdateEditValueFromText() override;
  void HandleButtonDown(Integer AButtonVisibleIndex) override;
  void HandleButtonUp(Integer AButtonVisibleIndex) override;
  bool RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void FocusChanged() override;
  void EnforceValueBounds() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  TcxCustomEditViewData* CreateEditViewData() override;
  TcxContainerStyleValues GetUnusedStyleValues() override;

  // The new value a step with the button gives; False when there is none.
  bool GetNewValue(TcxSpinEditButton AButton, Variant& ANewValue);
  // A text the value type cannot parse, through OnGetValue of the editor's
  // and the repository item's properties; False with an error.
  bool ParseWithHandler(const String& AText, Variant& AValue, String& AErrorText, bool ARaise = false);

 protected:
  // For descendants that bring class references of their own; the public constructor has no
  // parameter for them.
  TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);

  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void EditKeyPress(Char& Key) override;
  void EditKeyUp(WORD& Key, TShiftState Shift) override;
  bool IsValidInputChar(Char AChar) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void InnerEditChangedHandler(TObject* Sender) override;
  Variant ConvertDisplayTextToValue() override;

  // Parsing of a text as the validation and the value ask for it.
  void DoPrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool ARaiseException);
  void StopSpinning();
  bool IsSpinKey(WORD Key, TShiftState Shift, TcxSpinEditButton& AButton);

  // Taken by validation as it stands when no text was typed, and used as the fallback when typed
  // text cannot be parsed. Keep it in the value type.
  Variant FInternalValue;
  // True makes validation parse the text, False makes it take FInternalValue. Text changed without
  // this flag would therefore be ignored at validation.
  bool FIsCustomText = false;
  bool FIsCustomTextAction = false;
  TcxSpinEditPressedState FPressedState = epsNone;
  TcxTimer* FTimer = nullptr;

 private:
  // ValidateDisplayValue of the properties reads FInternalValue and FIsCustomText directly.
  friend class TcxCustomSpinEditProperties;
  void TimerHandler(TObject* Sender);
  Integer PressedSpinButton();
  void RepaintButtons();
  bool FInTimer = false;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
  QV_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
 public:
  explicit TcxSpinEdit(TComponent* AOwner, bool AIsInplace = false);
  // Hides the base factory so that the published class is created. GetContainerClass and the
  // filter helper pass it together with the StaticClass of the same type.
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxSpinEdit(AOwner, AIsInplace); }
  // Must agree with the cast in Properties() below.
  TClass GetPropertiesClass() override { return TcxSpinEditProperties::StaticClass(); }
  TcxSpinEditProperties* Properties() const { return static_cast<TcxSpinEditProperties*>(TcxCustomEdit::Properties()); }
  // The published value (a Double in the stream).
  double StreamValue();
  // Wraps the number as a Double and uses the virtual SetValue, so reading from a stream takes the
  // same path as an assignment in code.
  void SetStreamValue(double AValue) { SetValue(Variant(AValue)); }
};

// Filter rows of spin columns.
class TcxFilterSpinEditHelper : public TcxFilterMaskEditHelper {
  QV_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
 public:
  // Returns the one shared helper, which the caller must not free.
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  // Offers the comparison operators whatever the properties and the value type are; just the
  // extended set makes a difference.
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet) const override;
  // Turns typing on after the inherited setup, so a column that is closed to typing can still be
  // filtered.
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

namespace cxSpinEdit {

// The value type's range as Variants of that type.
Variant TypeMaxValue(TcxSpinEditValueType AType);
// For vtInt an Int64 and for vtFloat the negative of the largest finite double, so that it can be
// compared with a value without conversion.
Variant TypeMinValue(TcxSpinEditValueType AType);

// Enters the unit in the runtime's unit order: its start-up registers the
// spin editor properties and their filter editor.
void RegisterUnit();

}  // namespace cxSpinEdit
