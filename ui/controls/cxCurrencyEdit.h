/*
 * Splits an amount editor into properties, which hold the rules and turn values into display text,
 * and controls, which turn typed text back into values. PrepareDisplayValue covers the first
 * direction and PrepareEditValue the second; both rely on cxCurrencyEdit::TextToCurrencyValue, so
 * they agree on what counts as a number. Typed keys are tried against IsTextAcceptable before they
 * enter the text. A separate object of assigned flags tells a chosen setting from one that follows
 * the locale. A filter helper offers the same editor in filter rows, and RegisterUnit makes all of
 * it known to the framework.
 */
#pragma once
// The currency editor: a text editor for a monetary amount, shown in the
// locale's currency format while unfocused and typed as a plain number whose
// decimals are limited to DecimalPlaces.

#include "ui/editors/cxTextEdit.h"

// Adds the DecimalPlaces flag to those of the text editor. It records that a number was set, not
// the number.
class TcxCurrencyEditPropertiesValues : public TcxTextEditPropertiesValues {
  QV_CLASS(TcxCurrencyEditPropertiesValues, TcxTextEditPropertiesValues)
 public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;

  bool DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(bool Value) { SetFlag(FDecimalPlaces, Value); }

 private:
  bool FDecimalPlaces = false;
};

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
  QV_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
 public:
  explicit TcxCustomCurrencyEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;

  TcxEditClassRef GetContainerClass() override;
  bool HasNumericValue() override { return true; }
  String GetDefaultDisplayFormat() override;
  // Grouping is for display only. A separator typed while editing may still be accepted, and the
  // parser drops it.
  bool UsesThousandSeparator(bool AEditing) override { return !AEditing && FUseThousandSeparator; }
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;

  TcxCurrencyEditPropertiesValues* AssignedValues() {
    // The cast holds because GetPropertiesValuesClass names this class. A descendant that
    // overrides that method must return a class derived from it.
    return static_cast<TcxCurrencyEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxCurrencyEditPropertiesValues* Value) { TcxCustomEditProperties::SetAssignedValues(Value); }
  // The assigned value, else the locale's currency decimals.
  Integer DecimalPlaces();
  void SetDecimalPlaces(Integer Value);
  bool IsDecimalPlacesStored() { return AssignedValues()->DecimalPlaces(); }
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value);
  const String& Nullstring() const { return FNullstring; }
  void SetNullstring(const String& Value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

  // Whether a typed text may stand: no more decimals than allowed, and a number.
  bool IsTextAcceptable(const String& AText);
  // Whether an effective edit format or an OnGetText handler takes the text over.
  bool UsesEditFormatting(TcxCustomEdit* AEdit = nullptr);

 protected:
  TClass GetPropertiesValuesClass() override { return TcxCurrencyEditPropertiesValues::StaticClass(); }
  Integer GetDisplayFormatFlags() override { return 3; }

 private:
  // Means something only while the DecimalPlaces flag is set; read it through DecimalPlaces().
  Integer FDecimalPlaces = 0;
  // Decides whether text without an amount becomes Null or a currency 0.
  bool FNullable = true;
  // Shown for Null by an unfocused nullable editor, and read back as no amount.
  String FNullstring;
  bool FUseThousandSeparator = false;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  QV_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
 public:
  using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
};

class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
  QV_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
 public:
  explicit TcxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace = false);
  // A plain function with the signature that TcxEditClassRef carries, since a constructor has no
  // address. Each class needs its own, or the inherited one would create the parent type.
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) {
    return new TcxCustomCurrencyEdit(AOwner, AIsInplace);
  }
  TClass GetPropertiesClass() override { return TcxCustomCurrencyEditProperties::StaticClass(); }
  TcxCustomCurrencyEditProperties* Properties() const {
    return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomEdit::Properties());
  }
  // The methods of this class read their rules from here, not from Properties().
  TcxCustomCurrencyEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomEdit::ActiveProperties());
  }

  // Null and unreadable values give 0, and pending typed text counts before it is validated.
  double Value();
  // Moves the amount to the nearest set bound before storing it.
  void SetValue(double AValue);

  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  void PasteFromClipboard() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  void EnforceValueBounds() override;

 protected:
  // For descendants that bring their own properties class.
  TcxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  bool IsValidInputChar(Char AChar) override;
  void EditKeyPress(Char& Key) override;
  Variant ConvertDisplayTextToValue() override;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  QV_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
 public:
  explicit TcxCurrencyEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCurrencyEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCurrencyEditProperties::StaticClass(); }
  // Hides the inherited getter to give the published type; GetPropertiesClass keeps the cast
  // valid.
  TcxCurrencyEditProperties* Properties() const {
    return static_cast<TcxCurrencyEditProperties*>(TcxCustomEdit::Properties());
  }
};

// Holds no state, which lets one shared instance serve all filter rows.
class TcxFilterCurrencyEditHelper : public TcxFilterTextEditHelper {
  QV_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet = false) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

namespace cxCurrencyEdit {

// The text as an amount: thousand separators dropped, empty is 0; false
// (and 0) when it is no number or outside what a Double holds.
bool TextToCurrencyValue(const String& AText, double& AValue);
void RegisterUnit();

}  // namespace cxCurrencyEdit
