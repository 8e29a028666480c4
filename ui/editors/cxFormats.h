/*
 * Declares the parsed form of a date or time format, two listener interfaces, and the controller
 * that holds the derived strings. Callers get the controller from GetFormatController, read its
 * strings, and register a listener to hear when to read them again. A format or mask set through
 * its setter is marked as assigned and survives rebuilding until that flag is cleared. BeginUpdate
 * and EndUpdate bracket several changes into one notification.
 */
#pragma once
// The locale's date, time and currency settings turned into the formats and
// edit masks the editors ask for, kept current when the regional settings or
// the library's translation change.

#include <memory>
#include <vector>

#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/zqCore.h"

// The values index FDefinedItems, so they must start at 0 without gaps, and
// cxDateTimeFormatItemKindCount must grow with them.
enum TcxDateTimeFormatItemKind {
  dtikString,
  dtikYear,
  dtikMonth,
  dtikDay,
  dtikHour,
  dtikMin,
  dtikSec,
  dtikMSec,
  dtikTimeSuffix,
  dtikDateSeparator,
  dtikTimeSeparator
};
constexpr int cxDateTimeFormatItemKindCount = 11;
// In order: a single A or P, the letters AM or PM, and the locale's own two strings.
enum TcxTimeSuffixKind { tskAP, tskAMPM, tskAMPMString };
enum TcxFirstWeekOfYear { fwySystem, fwyJan1, fwyFirstFullWeek, fwyFirstFourDays };
enum TDay { dSunday, dMonday, dTuesday, dWednesday, dThursday, dFriday, dSaturday };
// A day of the week as a number, 0 = Sunday .. 6 = Saturday.
using TDayOfWeek = Integer;

struct TcxDateTimeFormatItem {
  TcxDateTimeFormatItemKind Kind;
  // Letter codes such as YYYY, or the text of a literal; empty for separators. After parsing, an
  // hour also carries its clock, as in "12HH" or "24HH".
  String Data;
};

// Items in the order of the format text, plus one flag for each kind. Neither AddItem nor
// RemoveItem touches the flags, so a caller that wants a kind to occur once has to keep them in
// step.
class TcxDateTimeFormatInfo : public TObject {
 public:
  Integer ItemCount() const { return Integer(FItems.size()); }
  // AIndex is not checked and must lie between 0 and ItemCount() - 1.
  const TcxDateTimeFormatItem& GetItems(Integer AIndex) const { return *FItems[AIndex]; }
  TcxDateTimeFormatItem& GetItems(Integer AIndex) { return *FItems[AIndex]; }
  bool GetDefinedItems(TcxDateTimeFormatItemKind AKind) const { return FDefinedItems[AKind]; }
  void SetDefinedItems(TcxDateTimeFormatItemKind AKind, bool AValue) { FDefinedItems[AKind] = AValue; }
  void AddItem(TcxDateTimeFormatItemKind AKind, const String& AData);
  void RemoveItem(Integer AIndex);
  void ClearFormatInfo();

 private:
  std::vector<std::unique_ptr<TcxDateTimeFormatItem>> FItems;
  bool FDefinedItems[cxDateTimeFormatItemKindCount] = {};
};

struct TcxDateTimeFormatItemInfo {
  TcxDateTimeFormatItemKind Kind = dtikString;
  Integer ItemZoneStart = 0;  // 1-based position in the mask text
  Integer ItemZoneLength = 0;
  // Filled in only when Kind is dtikTimeSuffix.
  TcxTimeSuffixKind TimeSuffixKind = tskAP;
};

class IcxFormatControllerListener {
 public:
  virtual ~IcxFormatControllerListener() = default;
  virtual void FormatChanged() = 0;
};

// Found by a cast on objects registered as IcxFormatControllerListener, so a class has to
// implement both interfaces to be told of clock changes.
class IcxFormatControllerTimeListener {
 public:
  virtual ~IcxFormatControllerTimeListener() = default;
  virtual void TimeChanged() = 0;
};

// GetFormats rebuilds the strings and NotifyListeners reports them. As a message window it
// receives the Windows settings and time messages itself.
class TcxFormatController : public TcxMessageWindow, public IzqLocalizerListener {
 public:
  TcxFormatController();
  ~TcxFormatController() override;

  void AddListener(IcxFormatControllerListener* AListener);
  void RemoveListener(IcxFormatControllerListener* AListener);
  // Calls nest, and each needs its own EndUpdate. While the count is above 0, setters store their
  // value without notifying.
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void GetFormats();
  void NotifyListeners();
  void TranslationChanged() override { UpdateAndNotify(); }

  // AMode is 0 for a date, 1 for a time and 2 for both.
  static String BuildStandardMask(const TcxDateTimeFormatInfo* AFormatInfo, Integer AMode);
  // Takes mode 0 or 1; mode 2 gives an empty string.
  static String BuildRegExprMask(const TcxDateTimeFormatInfo* AFormatInfo, Integer AMode);
  static String BuildMaskedEditFormat(const TcxDateTimeFormatInfo* AFormatInfo);
  static Integer GetDateTimeStandardMaskStringLength(const TcxDateTimeFormatInfo* AFormatInfo);
  static bool GetDateTimeFormatItemStandardMaskInfo(const TcxDateTimeFormatInfo* AFormatInfo, Integer APos,
                                                    TcxDateTimeFormatItemInfo& AInfo);
  String BuildCurrencyFormat() const;
  String BuildDateEditFormat() const;
  String GetDateTimeFormatText(Integer AKind) const;

  bool AssignedCurrencyFormat() const { return FAssignedCurrencyFormat; }
  // Clearing one of these flags lets GetFormats put the computed text back in place of the custom
  // one; setting it keeps the present text.
  void SetAssignedCurrencyFormat(bool AValue) { SetFlag(FAssignedCurrencyFormat, AValue); }
  bool AssignedRegExprDateEditMask() const { return FAssignedRegExprDateEditMask; }
  void SetAssignedRegExprDateEditMask(bool AValue) { SetFlag(FAssignedRegExprDateEditMask, AValue); }
  bool AssignedRegExprDateTimeEditMask() const { return FAssignedRegExprDateTimeEditMask; }
  void SetAssignedRegExprDateTimeEditMask(bool AValue) { SetFlag(FAssignedRegExprDateTimeEditMask, AValue); }
  bool AssignedStandardDateEditMask() const { return FAssignedStandardDateEditMask; }
  void SetAssignedStandardDateEditMask(bool AValue) { SetFlag(FAssignedStandardDateEditMask, AValue); }
  bool AssignedStandardDateTimeEditMask() const { return FAssignedStandardDateTimeEditMask; }
  void SetAssignedStandardDateTimeEditMask(bool AValue) { SetFlag(FAssignedStandardDateTimeEditMask, AValue); }

  const String& CurrencyFormat() const { return FCurrencyFormat; }
  // Like the other text setters, this sets the assigned flag even when the text itself is
  // unchanged.
  void SetCurrencyFormat(const String& AValue) { SetText(FAssignedCurrencyFormat, FCurrencyFormat, AValue); }
  const String& RegExprDateEditMask() const { return FRegExprDateEditMask; }
  void SetRegExprDateEditMask(const String& AValue) {
    SetText(FAssignedRegExprDateEditMask, FRegExprDateEditMask, AValue);
  }
  const String& RegExprDateTimeEditMask() const { return FRegExprDateTimeEditMask; }
  void SetRegExprDateTimeEditMask(const String& AValue) {
    SetText(FAssignedRegExprDateTimeEditMask, FRegExprDateTimeEditMask, AValue);
  }
  const String& StandardDateEditMask() const { return FStandardDateEditMask; }
  void SetStandardDateEditMask(const String& AValue) {
    SetText(FAssignedStandardDateEditMask, FStandardDateEditMask, AValue);
  }
  const String& StandardDateTimeEditMask() const { return FStandardDateTimeEditMask; }
  void SetStandardDateTimeEditMask(const String& AValue) {
    SetText(FAssignedStandardDateTimeEditMask, FStandardDateTimeEditMask, AValue);
  }

  const String& DateEditFormat() const { return FDateEditFormat; }
  // The computed mask, even while StandardDateEditMask holds an assigned one.
  const String& DateEditMask() const { return FDateEditMask; }
  const String& MaskedDateEditFormat() const { return FMaskedDateEditFormat; }
  const String& MaskedDateTimeEditFormat() const { return FMaskedDateTimeEditFormat; }
  TcxFirstWeekOfYear FirstWeekOfYear() const { return FFirstWeekOfYear; }
  void SetFirstWeekOfYear(TcxFirstWeekOfYear AValue);
  bool UseTarsilDateTimeFormats() const { return FUseTarsilDateTimeFormats; }
  // Picks the source of the long time format: FormatSettings when true, the thread's locale when
  // false.
  void SetUseTarsilDateTimeFormats(bool AValue) { SetFlag(FUseTarsilDateTimeFormats, AValue); }
  TDayOfWeek StartOfWeek() const;
  void SetStartOfWeek(TDayOfWeek AValue);
  bool AssignedStartOfWeek() const;
  void SetAssignedStartOfWeek(bool AValue);

  // The controller owns these three objects and keeps them for its lifetime, but GetFormats
  // replaces their items, so references to single items must not be kept.
  TcxDateTimeFormatInfo* DateFormatInfo() const { return FDateFormatInfo.get(); }
  TcxDateTimeFormatInfo* TimeFormatInfo() const { return FTimeFormatInfo.get(); }
  TcxDateTimeFormatInfo* DateTimeFormatInfo() const { return FDateTimeFormatInfo.get(); }

 protected:
  void HandleMessage(TMessage& Message) override;

 private:
  void SetFlag(bool& AField, bool AValue);
  void SetText(bool& AAssigned, String& AField, const String& AValue);
  void UpdateAndNotify();
  void UpdateDateTimeMasks(bool AUseSmartInput);
  void NotifyTimeChanged();

  bool FAssignedCurrencyFormat = false;
  bool FAssignedRegExprDateEditMask = false;
  bool FAssignedRegExprDateTimeEditMask = false;
  bool FAssignedStandardDateEditMask = false;
  bool FAssignedStandardDateTimeEditMask = false;
  String FCurrencyFormat, FDateEditFormat, FDateEditMask, FMaskedDateEditFormat, FMaskedDateTimeEditFormat;
  String FRegExprDateEditMask, FRegExprDateTimeEditMask, FStandardDateEditMask, FStandardDateTimeEditMask;
  TcxFirstWeekOfYear FFirstWeekOfYear = fwySystem;
  // Not owned: a listener has to remove itself before it is destroyed.
  std::vector<IcxFormatControllerListener*> FListeners;
  Integer FLockCount = 0;
  bool FUseTarsilDateTimeFormats = false;
  std::unique_ptr<TcxDateTimeFormatInfo> FDateFormatInfo, FDateTimeFormatInfo, FTimeFormatInfo;
};

namespace cxFormats {
// The process-wide controller; the first call creates it.
TcxFormatController* GetFormatController();
// Whether the controller exists, without making one.
bool FormatControllerExists();
// Replaces whatever AFormatInfo held, which must not be null; a format with an era code leaves it
// empty.
void ParseDateTimeFormat(const String& AFormat, TcxDateTimeFormatInfo* AFormatInfo);
String GetLongTimeFormatText();
String ConvertLocaleTimeFormat(const String& AFormat);
void RegisterUnit();
}  // namespace cxFormats
