#pragma once
// Text editors: the settings every text-based editor kind shares (char case,
// password echo, lookup items, numeric display and edit formats, value
// bounds, editing styles), the pair that measures and draws a text value with
// or without an editor control (as grid cells do), and the unit's text
// helpers.

#include <bitset>

#include "core/Types.h"
#include "framework/Controls.h"
#include "framework/StdCtrls.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxFormats.h"
#include "ui/foundation/cxDrawTextUtils.h"

class TStringList;
class TStrings;

enum TcxEditEchoMode { eemNormal, eemPassword };
// How typing relates to the lookup items: free text, free text completed from
// the items, item texts only, no typing.
enum TcxEditEditingStyle { esEdit, esEditList, esFixedList, esNoEdit };
enum TcxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };

extern const TEnumInfo cxEditEchoModeInfo, cxTextEditViewStyleInfo;

// A set of 8-bit characters.
using TcxTextEditChars = std::bitset<256>;
using TcxNewLookupDisplayTextEvent = TClosure<void(TObject* Sender, const String& AText)>;

class TcxCustomTextEditProperties;

// The assigned flags of the text settings whose value otherwise comes from
// the data binding or the kind.
class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  QV_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
 public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;

  bool DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool Value) { SetFlag(FDisplayFormat, Value); }
  bool EditFormat() const { return FEditFormat; }
  void SetEditFormat(bool Value) { SetFlag(FEditFormat, Value); }
  bool MaxLength() const { return FMaxLength; }
  void SetMaxLength(bool Value) { SetFlag(FMaxLength, Value); }

  // Streaming: a flag goes out only when the owner's value cannot say it.
  bool IsDisplayFormatStored();
  bool IsEditFormatStored();

 private:
  friend class TcxCustomTextEditProperties;
  bool FDisplayFormat = false;
  bool FEditFormat = false;
  bool FMaxLength = false;
};

// The settings of every text-based editor kind.
class TcxCustomTextEditProperties : public TcxCustomEditProperties, public IcxFormatControllerListener {
  QV_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
 public:
  explicit TcxCustomTextEditProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomTextEditProperties() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // IcxFormatControllerListener
  void FormatChanged() override { HandleFormatChange(); }

  // Answers of the kind to the framework.
  bool CanCompareEditValue() override { return true; }
  bool CanValidate() override { return true; }
  bool TracksInnerEditChanges() override { return true; }
  bool IsResetEditClass() override { return GetEditingStyle() != esNoEdit; }
  TcxEditViewDataClass GetViewDataClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;

  // Text operations.
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  Variant FormatDisplayValue(const Variant& AEditValue, bool AEditFocused);
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  bool CanIncrementalSearch();
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  // The error text of a failed validation: kind 1 is a value out of bounds.
  String GetInvalidInputText(Integer AErrorKind);

  // Kind questions, in the order descendants override them.
  virtual void HandleFormatChange();
  virtual void CheckValueBounds(const Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit);
  virtual Variant GetEmptyDisplayValue() { return Variant(String()); }
  // Case-insensitive.
  virtual bool IsLookupItem(const String& AText);
  virtual String GetDefaultDisplayFormat() { return String(); }
  virtual Integer GetDefaultMaxLength();
  virtual Integer GetDropDownRowCount() { return 8; }
  virtual TcxEditEditingStyle GetEditingStyle() { return FHideCursor ? esNoEdit : esEdit; }
  // The class of the item source; none until the lookup data exist.
  virtual TClass GetLookupDataClass() { return nullptr; }
  virtual bool UsesThousandSeparator(bool AEditing) { return false; }
  virtual void GetEffectiveEditFormat(bool& AIsCurrency, bool& AIsOnGetTextAssigned, String& AFormat,
                                      TcxCustomEdit* AEdit = nullptr);
  virtual bool HasNumericValue() { return false; }
  virtual bool HasPopupLookupList() { return false; }
  virtual bool IsMultiLine() { return false; }
  virtual bool IsLookupNavigationKey(WORD AKey, TShiftState AShift) { return false; }
  // 0 the minimum, 1 the maximum.
  virtual bool IsValueBoundSet(Integer ABoundKind);
  virtual bool HasValueBounds() { return IsValueBoundSet(0) || IsValueBoundSet(1); }
  virtual void NotifyChanged() { Changed(); }
  virtual void HandleMaxLengthChange() { Changed(); }
  virtual void SetCharCase(TEditCharCase Value);
  // Every text kind searches its lookup items while typing.
  virtual bool SupportsIncrementalLookup() { return true; }
  // Password masking, else the char case.
  virtual void DisplayValueToDisplayText(String& AText);
  // Lookup-only styles accept item texts alone; a valid text gets the char case.
  virtual bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused);

  // Settings.
  TcxTextEditPropertiesValues* AssignedValues() {
    return static_cast<TcxTextEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxTextEditPropertiesValues* Value) { TcxCustomEditProperties::SetAssignedValues(Value); }
  TEditCharCase CharCase() const { return FCharCase; }
  String DisplayFormat() { return GetDisplayFormat(); }
  void SetDisplayFormat(const String& Value);
  bool IsDisplayFormatStored() { return AssignedValues()->DisplayFormat(); }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  String EditFormat() { return GetEditFormat(); }
  void SetEditFormat(const String& Value);
  bool IsEditFormatStored() { return AssignedValues()->EditFormat(); }
  bool FixedListSelection() const { return FFixedListSelection; }
  void SetFixedListSelection(bool Value) { StoreFixedListSelection(Value); }
  bool FormatChanging() const { return FFormatChanging; }
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  TImeName ImeName() const { return FImeName; }
  void SetImeName(const TImeName& Value);
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool Value);
  TStrings* LookupItems() const;
  void SetLookupItems(TStrings* Value);
  bool LookupItemsSorted() const;
  void SetLookupItemsSorted(bool Value);
  Integer MaxLength() { return GetMaxLength(); }
  void SetMaxLength(Integer Value);
  bool IsMaxLengthStored() { return AssignedValues()->MaxLength(); }
  bool MRUMode() const { return FMRUMode; }
  void SetMRUMode(bool Value) { StoreMRUMode(Value); }
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  bool UseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value);
  const TcxTextEditChars& ValidChars() const { return FValidChars; }
  void SetValidChars(const TcxTextEditChars& Value) { FValidChars = Value; }
  TcxTextEditViewStyle ViewStyle() const;
  void SetViewStyle(TcxTextEditViewStyle Value);
  const TcxNewLookupDisplayTextEvent& OnNewLookupDisplayText() const { return FOnNewLookupDisplayText; }
  void SetOnNewLookupDisplayText(const TcxNewLookupDisplayTextEvent& Value) { FOnNewLookupDisplayText = Value; }

  String GetDisplayFormat();
  String GetEditFormat();
  Integer GetMaxLength();

 protected:
  using TcxCustomEditProperties::GetInvalidInputText;
  TClass GetPropertiesValuesClass() override { return TcxTextEditPropertiesValues::StaticClass(); }
  Integer GetDisplayFormatFlags() override { return cxEditDisplayFormatUsesProvider; }
  void AlignmentChangedHandler(TObject* Sender) override;
  void DoSetAlignment(TcxEditAlignment* Value) override;
  void StoreFixedListSelection(bool Value);
  void StoreMRUMode(bool Value);
  // The text of a numeric value, focused in its edit format, else in its display format.
  virtual String FormatNumericDisplayValue(const Variant& AEditValue, bool AEditFocused);

 private:
  friend class TcxTextEditPropertiesValues;
  void HandleLookupItemsChange(TObject* Sender) { Changed(); }
  void ReadIsDisplayFormatAssigned(TReader* Reader);

  TEditCharCase FCharCase = ecNormal;
  String FDisplayFormat;
  TcxEditEchoMode FEchoMode = eemNormal;
  String FEditFormat;
  bool FFixedListSelection = true;
  bool FFormatChanging = false;
  bool FHideCursor = false;
  bool FHideSelection = true;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
  bool FImmediateUpdateText = false;
  bool FIncrementalSearch = true;
  std::unique_ptr<TStringList> FLookupItems;
  Integer FMaxLength = 0;
  bool FMRUMode = false;
  bool FOEMConvert = false;
  Char FPasswordChar = 0;
  bool FUseDisplayFormatWhenEditing = false;
  TcxTextEditChars FValidChars;
  TcxNewLookupDisplayTextEvent FOnNewLookupDisplayText;
};

// The published text editor properties.
class TcxTextEditProperties : public TcxCustomTextEditProperties {
  QV_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
 public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// Sets up a text editor for typing a filter value.
class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
  QV_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
  void SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;

 protected:
  TcxFilterTextEditHelper() = default;
};

// ---- the text view -------------------------------------------------------------------

class TcxCustomTextEditViewInfo;

// A text laid out once per calculation: its rows, parameters and the
// selection clamped to the text.
struct TcxTextOutData {
  bool ForceEndEllipsis = false;
  bool Initialized = false;
  Integer RowCount = 0;
  Integer SelStart = 0;
  Integer SelLength = 0;
  TColor SelBackgroundColor = clDefault;
  TColor SelTextColor = clDefault;
  TcxTextParams TextParams{};
  TRect TextRect{};
  TcxTextRows TextRows;
};

using TcxTextEditCustomDrawHandler = TClosure<void(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo)>;

// Turns a text value, the properties and the editor's state into a text view
// info. The value goes in (EditValueToDrawValue) before Calculate, which lays
// out the text for it.
class TcxCustomTextEditViewData : public TcxCustomEditViewData {
  QV_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
 public:
  TcxCustomTextEditViewData(TcxCustomEditProperties* AProperties = nullptr, bool AIsInplace = false,
                            TcxCustomEditStyle* AStyle = nullptr);
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace,
                                    TcxCustomEditStyle* AStyle) {
    return new TcxCustomTextEditViewData(AProperties, AIsInplace, AStyle);
  }

  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone,
                 const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TRect GetClientExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) override;

  virtual bool IsEditClass();
  virtual Integer GetMaxLineCount() { return MaxLineCount; }
  virtual bool UsesComboPainting() { return false; }
  virtual void PrepareDrawTextParams(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
  virtual void DisplayValueToDrawValue(const Variant& ADisplayValue, TcxCustomTextEditViewInfo* AViewInfo);
  virtual Cardinal GetDrawTextFlags();
  virtual TRect GetDrawTextOffset();

  void PrepareSelection(TcxCustomTextEditViewInfo* AViewInfo);
  // The RGB inverse of a colour.
  static TColor GetInverseColor(TColor AColor);
  TcxCustomTextEditProperties* Properties() const {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEditViewData::Properties());
  }
  bool IsValueEditorWithValueFormatting() const { return FIsValueEditorWithValueFormatting; }
  // The style's font with its text colour, as text is drawn.
  TFont* VisibleFont();

 protected:
  void CalculateNativeButtonState(TcxEditButtonViewInfo* AViewInfo) override;
  void LoadPropertiesData() override;
  String GetValueDisplayText(const Variant& AEditValue) override;
  TSize MeasureContent(TcxCanvas* ACanvas, const Variant& AEditValue,
                       const TcxEditSizeProperties& AEditSizeProperties) override;

 private:
  bool FIsValueEditorWithValueFormatting = false;
};

// The calculated picture of a text editor or cell: background, frame, the
// text with its highlighted range, the focus rectangle and the hint of a
// clipped text.
class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
  QV_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
 public:
  TcxCustomTextEditViewInfo() = default;
  void Offset(Integer DX, Integer DY) override;
  bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, TRect& ATextRect, bool& AIsMultiLine,
                    String& AText) override;
  // AVisibleBounds, when not empty, is the part of the view info that shows.
  bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds, TRect& ATextRect,
                    bool& AIsMultiLine, String& AText);
  virtual void DrawText(TcxCanvas* ACanvas);
  // The base line of the first text row, by the vertical alignment.
  virtual Integer GetTextBaseLine();

  bool ComboBoxStyle = false;
  TcxTextEditCustomDrawHandler CustomDrawHandler;
  bool DrawSelectionBar = false;
  Cardinal DrawTextFlags = 0;
  TcxEditEditingStyle EditingStyle = esEdit;
  bool HasPopupWindow = false;
  bool IsEditClass = false;
  bool IsOwnerDrawing = false;
  Integer MaxLineCount = 0;
  Integer SelStart = 0;
  Integer SelLength = 0;
  TColor SelTextColor = clDefault;
  TColor SelBackgroundColor = clDefault;
  String Text;
  TcxTextOutData TextOutData;
  TRect TextRect{};

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
};

namespace cxTextEdit {

// Removes the exponent, from the first "E" or "e" to the end, and answers it.
String ExtractExponent(String& S);
// Removes every run-time thousands separator.
void RemoveThousandSeparators(String& S);
// Inserts run-time thousands separators into the integer part of a number,
// keeping a sign in front, the exponent as it is and blanks around the text.
void InsertThousandSeparators(String& S);
// Whether the text without thousands separators converts to a float.
bool IsNumericText(const String& S);
// Locale-aware upper or lower case; ecNormal leaves the text.
String ApplyCharCase(const String& S, TEditCharCase ACharCase);

// Text offsets inside an editor's client area: (1, 1, 1, 3) stand-alone,
// (1, 1, 1, 1) in place, as left, top, right, bottom.
TRect GetDefaultTextOffsets(bool AIsInplace);
// The content offsets, one pixel lower and nearer the text side for a
// stand-alone editor whose text is drawn rather than typed.
TRect GetTextDrawOffsets(TcxCustomTextEditViewData* AViewData);
void CalculateTextRect(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData,
                       TcxCustomTextEditViewInfo* AViewInfo);
void CalculateAutoHeightTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData,
                                  TcxCustomTextEditViewInfo* AViewInfo);

// The size of a text drawn by the view data: on one line when the size
// properties' width is negative, else wrapped to that width. ALineCount > 0
// asks for that many lines.
void MeasureEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText, TSize& ASize,
                     bool AWithCorrection, Integer ALineCount, const TcxEditSizeProperties& AEditSizeProperties,
                     Cardinal AFlags);
void MeasureSingleLineText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText,
                           TSize& ASize, bool AWithCorrection, Integer ALineCount,
                           const TcxEditSizeProperties& AEditSizeProperties, Cardinal AFlags);
void MeasureWrappedText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText,
                        TSize& ASize, bool AWithCorrection, Integer ALineCount,
                        const TcxEditSizeProperties& AEditSizeProperties, Cardinal AFlags);

TcxEditBackgroundPaintingStyle GetBackgroundPaintingStyle(TcxCustomTextEditViewInfo* AViewInfo);
void PaintTextEditViewInfo(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
void DrawTextFocusRect(TcxCanvas* ACanvas, const TRect& R, TcxCustomTextEditViewInfo* AViewInfo);
void DrawEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// Lays the text out on first use after a calculation, then draws its rows.
void DrawTextOutData(HDC ADC, TcxCustomTextEditViewInfo* AViewInfo);
void PrepareTextOutData(HDC ADC, TcxCustomTextEditViewInfo* AViewInfo);
void LayoutTextOutData(HDC ADC, const String& AText, Integer AMaxLineCount, TColor ASelBackgroundColor,
                       TColor ASelTextColor, Integer ASelStart, Integer ASelLength, Cardinal AFlags, const TRect& R,
                       TcxTextOutData& AData);

// The part of the text rectangle inside AVisibleBounds (all of it when they are empty).
TRect GetVisibleTextRect(const TRect& ATextRect, const TRect& AVisibleBounds);
// Whether the text laid out with AFlags needs more room than R.
bool IsTextClipped(TcxCanvas* ACanvas, const String& AText, const TRect& R, Cardinal AFlags);

// Enters the unit in the runtime's unit order: its start-up registers the
// text editor properties and their filter editor.
void RegisterUnit();

}  // namespace cxTextEdit
