#pragma once
// The time editor: a spin editor over a fixed time mask whose value is the
// seconds since midnight, stepped by the part of the text that holds the
// caret (hours, minutes, seconds or the AM/PM suffix).

#include "core/Types.h"
#include "ui/controls/cxSpinEdit.h"
#include "ui/editors/cxFormats.h"
#include "ui/editors/cxStandardMask.h"

using TTime = TDateTime;
using TDate = TDateTime;

enum TcxTimeEditTimeFormat { tfHourMinSec, tfHourMin, tfHour };
enum TcxTimeEditZoneKind { tzHour, tzMin, tzSec, tzTimeSuffix };

extern const TEnumInfo cxTimeEditTimeFormatInfo;

struct TcxTimeEditZoneInfo {
  TcxTimeEditZoneKind Kind = tzHour;
  Integer Start = 1;  // 1-based character position
  Integer Length = 2;
  TcxTimeSuffixKind TimeSuffixKind = tskAMPMString;
  bool Use24HourFormat = true;
};

// The standard mode whose cleared digits read "0" and whose suffix has no blank.
class TcxTimeEditMaskMode : public TcxMaskEditStandardMode {
  QV_CLASS(TcxTimeEditMaskMode, TcxMaskEditStandardMode)
 public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  static TcxMaskEditCustomMode* New(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties) {
    return new TcxTimeEditMaskMode(AEdit, AProperties);
  }
  TcxMaskEditCustomModeClass GetModeClass() override { return &New; }
  Char GetClearChar(Integer APosition) override;
};

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  QV_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
 public:
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;

  // The time zones of the text.
  virtual bool GetTimeZoneInfo(Integer APosition, TcxTimeEditZoneInfo& AInfo);
  virtual Integer GetTimeZoneLength(TcxTimeEditZoneKind AKind) { return 2; }
  virtual Integer GetTimeZoneStart(TcxTimeEditZoneKind AKind);
  virtual TcxTimeSuffixKind GetTimeSuffixKind() { return tskAMPMString; }
  TcxTimeEditZoneKind GetTimeZoneKind(Integer APosition);

  // The table's display format and edit mask for the current settings.
  String GetTimeFormat();
  String GetEditMaskForFormat();

  // The spin editor's steps.
  bool LimitsValueToBounds() override { return false; }
  bool ChecksDisplayValue() override { return false; }
  void PrepareSpinValue(const Variant& AValue, Variant& Result) override;
  bool KeepsSelectionOnIncrement() override { return true; }

  // The framework's answers.
  TcxEditClassRef GetContainerClass() override;
  bool HasNumericValue() override { return false; }
  TcxMaskEditCustomModeClass GetMaskModeClass(TcxEditMaskKind AMaskKind) override;
  void HandleFormatChange() override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  Variant GetEmptyDisplayValue() override;

  bool AutoCorrectHours() const { return FAutoCorrectHours; }
  void SetAutoCorrectHours(bool Value) { FAutoCorrectHours = Value; }
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value);
  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool UseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool Value);

 protected:
  Integer GetDisplayFormatFlags() override { return 3; }

 private:
  bool FAutoCorrectHours = true;
  bool FShowDate = false;
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FUseTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  QV_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
 public:
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  QV_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
 public:
  explicit TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomTimeEdit(AOwner, AIsInplace); }

  TcxCustomTimeEditProperties* Properties() const {
    return static_cast<TcxCustomTimeEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomTimeEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomTimeEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() override { return TcxCustomTimeEditProperties::StaticClass(); }

  TTime Time();
  void SetTime(TTime Value);
  TDate SavedDate() const { return FSavedDate; }
  // Midnight on the kept date, not an empty editor.
  void Clear() override;

  // The spin editor's steps.
  double GetIncrementValue(TcxSpinEditButton AButton) override;
  void GetValue(Variant& AValue) override;
  void ValueToDisplayText(const Variant& AValue, String& AText) override;
  void SetValue(const Variant& AValue) override;
  bool Increment(TcxSpinEditButton AButton) override;

  // The framework's steps.
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  bool IsCharValidAt(Char& AChar, Integer APosition) override;
  String GetCurrentText() override { return GetCurrentDisplayText(); }
  bool TrySetEditingText(const String& AText) override { return TrySetDisplayText(AText); }
  void HandlePropertiesChanged(TObject* Sender) override;

 protected:
  TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  void StoreEditValue(const Variant& Value) override;
  void ApplyDisplayValue(const Variant& ADisplayValue) override;
  bool IsValidInputChar(Char AChar) override { return true; }
  Variant ConvertDisplayTextToValue() override;

 private:
  // The zone of the caret's position.
  TcxTimeEditZoneKind CaretZone();
  // The text changed by a typed key the editor took over, with the caret at ACaret.
  void PutTypedText(const String& AText, Integer ACaret);
  TDateTime OnSavedDate(TDateTime ATime);

  TDate FSavedDate = 0;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  QV_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
 public:
  explicit TcxTimeEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxTimeEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxTimeEditProperties::StaticClass(); }
  TcxTimeEditProperties* Properties() const { return static_cast<TcxTimeEditProperties*>(TcxCustomEdit::Properties()); }
};

class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
  QV_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  void InitializeFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties) const override;
};

// Rebuilds the 12-hour masks when the locale's formats change.
class TcxTimeEditFormatListener : public TcxInterfacedPersistent, public IcxFormatControllerListener {
  QV_CLASS(TcxTimeEditFormatListener, TcxInterfacedPersistent)
 public:
  TcxTimeEditFormatListener();
  ~TcxTimeEditFormatListener() override;
  void FormatChanged() override;
};

namespace cxTimeEdit {

// The table entry: display format and edit mask.
String TimeDisplayFormat(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat);
String TimeEditMask(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat);
// What a character typed at APosition (1-based) inside a time part does to
// the editor's text AText. The mask then takes AChar as it is left (0 refuses
// it with the mask's beep) when Accept is true. With Rewrite the editor first
// shows Text, with the caret at Caret, or keeping its selection when Caret
// is -1. The time editor and the date-time mask's time part type alike.
struct TTypedTimeChar {
  bool Accept = false;
  bool Rewrite = false;
  String Text;
  Integer Caret = -1;
};
TTypedTimeChar TypeTimeChar(Char& AChar, const TcxTimeEditZoneInfo& AZone, Integer APosition, const String& AText);
// Seconds per step unit of a zone.
Integer ZoneStepUnit(TcxTimeEditZoneKind AKind);

void RegisterUnit();

}  // namespace cxTimeEdit
