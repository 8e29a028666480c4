#pragma once
// Dates for the date editors and calendars: Gregorian arithmetic, calendar
// tables that convert between TDateTime and the dates of the locale's
// calendars (Gregorian, era calendars, Hijri, Hebrew), the date texts in the
// thread locale, and the reading of typed dates and smart words
// ("today+3", "eom").

#include <array>
#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Types.h"
#include "ui/editors/cxFormats.h"
#include "ui/foundation/cxClasses.h"

enum TcxCalendarAlgorithmType { catUnknown, catSolarCalendar, catLunarCalendar, catLunarSolarCalendar };

// Era is an index into the table's eras; -1 is the default era.
struct TcxDate {
  Integer Era = -1;
  Cardinal Year = 0, Month = 0, Day = 0;
};

struct TcxDateTime {
  Integer Era = -1;
  Cardinal Year = 0, Month = 0, Day = 0;
  Byte Hours = 0, Minutes = 0, Seconds = 0;
  Word Milliseconds = 0;
};

class TcxEra : public TPersistent {
  QV_CLASS(TcxEra, TPersistent)
 public:
  TcxEra() = default;
  TcxEra(Integer AEra, Integer AMaxEraYear, Integer AMinEraYear, Integer AYearOffset, TDateTime AStartDate)
      : FEra(AEra),
        FMaxEraYear(AMaxEraYear),
        FMinEraYear(AMinEraYear),
        FYearOffset(AYearOffset),
        FStartDate(AStartDate) {}
  void Assign(TPersistent* Source) override;

  Integer Era() const { return FEra; }
  void SetEra(Integer AValue) { FEra = AValue; }
  Integer MaxEraYear() const { return FMaxEraYear; }
  void SetMaxEraYear(Integer AValue) { FMaxEraYear = AValue; }
  Integer MinEraYear() const { return FMinEraYear; }
  void SetMinEraYear(Integer AValue) { FMinEraYear = AValue; }
  // Gregorian year = era year + YearOffset.
  Integer YearOffset() const { return FYearOffset; }
  void SetYearOffset(Integer AValue) { FYearOffset = AValue; }
  TDateTime StartDate() const { return FStartDate; }
  void SetStartDate(TDateTime AValue) { FStartDate = AValue; }

 private:
  Integer FEra = 0, FMaxEraYear = 0, FMinEraYear = 0, FYearOffset = 0;
  TDateTime FStartDate = 0;
};

// Owns its eras.
class TcxEras : public TcxObjectList {
  QV_CLASS(TcxEras, TcxObjectList)
 public:
  TcxEras() : TcxObjectList(true) {}
  TcxEra* Items(Integer AIndex) const { return static_cast<TcxEra*>(TcxObjectList::Items(AIndex)); }
  // Copies the era's values into the stored one.
  void SetItems(Integer AIndex, TcxEra* AEra) { Items(AIndex)->Assign(AEra); }
  TcxEra* Add(std::unique_ptr<TcxEra> AEra);
};

// A calendar: conversions between TDateTime and its dates, and what a month
// calendar or a date parser asks of it. Invalid input never raises in the
// arithmetic: it gives MinSupportedDate, and results stay within the
// supported range. Tables made through the base constructor with ARegister
// join the registry of CalendarTables, which owns them.
class TcxCustomCalendarTable : public TObject {
  QV_CLASS(TcxCustomCalendarTable, TObject)
 public:
  TcxCustomCalendarTable() : TcxCustomCalendarTable(true) {}
  ~TcxCustomCalendarTable() override;

  TcxEras* Eras() const { return FEras.get(); }
  TcxCalendarAlgorithmType AlgorithmType() const { return GetAlgorithmType(); }
  Cardinal CalendarID() const { return GetCalendarID(); }
  TcxEra* DefaultEra() const { return GetDefaultEra(); }
  TDateTime MaxSupportedDate() const { return GetMaxSupportedDate(); }
  TDateTime MinSupportedDate() const { return GetMinSupportedDate(); }

  virtual void NormalizeEraYear(Integer& AYear, Integer& AEra) const;
  virtual void NormalizeEraYear(Integer& AYear, Integer& AEra, Cardinal ADay, Cardinal AMonth) const;
  virtual TcxCalendarAlgorithmType GetAlgorithmType() const = 0;
  virtual Cardinal GetCalendarID() const = 0;
  virtual TcxEra* GetDefaultEra() const = 0;
  virtual TDateTime GetMaxSupportedDate() const = 0;
  virtual TDateTime GetMinSupportedDate() const = 0;
  virtual void ClampToSupportedRange(TDateTime& ADate) const;
  virtual Integer GetMaxCalendarYear() const = 0;
  virtual Integer GetMinCalendarYear() const = 0;

  virtual TDateTime AddDays(const TcxDateTime& ADate, Integer ACount) const;
  virtual TDateTime AddMonths(TDateTime ADate, Integer ACount) const;
  virtual TDateTime AddMonths(const TcxDateTime& ADate, Integer ACount) const;
  virtual TDateTime AddYears(TDateTime ADate, Integer ACount) const;
  virtual TDateTime AddYears(const TcxDateTime& ADate, Integer ACount) const;
  virtual TDateTime AddWeeks(TDateTime ADate, Integer ACount) const;
  virtual TDateTime AddWeeks(const TcxDateTime& ADate, Integer ACount) const;
  virtual TcxDateTime FromDateTime(TDateTime ADate) const = 0;
  virtual TcxDateTime FromDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const;
  virtual TcxDateTime FromDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay, Byte AHours, Byte AMinutes,
                                   Byte ASeconds, Word AMilliseconds) const;
  virtual Integer GetDayOfYear(TDateTime ADate) const;
  virtual Integer GetDayOfYear(const TcxDateTime& ADate) const;
  virtual Cardinal GetDaysInMonth(Cardinal AYear, Cardinal AMonth) const;
  virtual Cardinal GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const = 0;
  virtual Cardinal GetDaysInYear(Cardinal AYear) const;
  virtual Cardinal GetDaysInYear(Integer AEra, Cardinal AYear) const = 0;
  virtual Integer GetEra(Integer AYear) const;
  virtual Integer GetEra(Integer AYear, Integer AMonth, Integer ADay) const;
  virtual TDateTime GetFirstDayOfWeek(TDateTime ADate) const;
  virtual TDateTime GetFirstDayOfWeek(TDateTime ADate, TDay AStartDay) const;
  virtual TcxDateTime GetFirstDayOfWeek(const TcxDateTime& ADate) const;
  virtual TcxDateTime GetFirstDayOfWeek(const TcxDateTime& ADate, TDay AStartDay) const;
  virtual TDay GetFirstWeekDay() const = 0;
  virtual Integer GetFullWeeksInYear(Cardinal AYear) const = 0;
  virtual Cardinal GetMonthsInYear(Cardinal AYear) const;
  virtual Cardinal GetMonthsInYear(Integer AEra, Cardinal AYear) const = 0;
  virtual Cardinal GetYear(TDateTime ADate) const;
  virtual Cardinal GetYear(const TcxDate& ADate) const;
  virtual Cardinal GetYear(const TcxDateTime& ADate) const;
  virtual TDay GetWeekDay(TDateTime ADate) const;
  virtual TDay GetWeekDay(const TcxDateTime& ADate) const;
  virtual Cardinal GetWeekNumber(TDateTime ADate, TDay AStartOfWeek, TcxFirstWeekOfYear AFirstWeekOfYear) const;
  virtual Cardinal GetWeekNumber(const TcxDateTime& ADate, TDay AStartOfWeek,
                                 TcxFirstWeekOfYear AFirstWeekOfYear) const = 0;
  virtual bool IsLeapDay(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const;
  virtual bool IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const = 0;
  virtual bool IsLeapMonth(Cardinal AYear, Cardinal AMonth) const;
  virtual bool IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const = 0;
  virtual bool IsLeapYear(Cardinal AYear) const;
  virtual bool IsLeapYear(Integer AEra, Cardinal AYear) const = 0;
  virtual bool IsValidYear(Cardinal AYear) const;
  virtual bool IsValidYear(Integer AEra, Cardinal AYear) const;
  virtual bool IsValidMonth(Cardinal AYear, Cardinal AMonth) const;
  virtual bool IsValidMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const;
  virtual bool IsValidDay(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const;
  virtual bool IsValidDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const;
  virtual bool IsValidDate(TDateTime ADate) const;
  virtual TDateTime ToDateTime(const TcxDate& ADate) const;
  virtual TDateTime ToDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const;
  virtual TDateTime ToDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay, Byte AHours, Byte AMinutes,
                               Byte ASeconds, Word AMilliseconds) const;
  virtual TDateTime ToDateTime(const TcxDateTime& ADateTime) const = 0;
  // Text fields of a date; a text that is not a number raises EConvertError.
  virtual Integer GetDayNumber(const String& AText) const;
  virtual Integer GetMonthNumber(Integer AYear, const String& AText) const;
  virtual Integer GetYearNumber(const String& AText) const;

 protected:
  explicit TcxCustomCalendarTable(bool ARegister);
  Integer AddEraYearOffset(Integer AYear, Integer AEra) const;
  // True (and MinSupportedDate in AResult) when the date is not a valid day.
  bool CheckInvalidDate(const TcxDateTime& ADate, TDateTime& AResult) const;
  // An era calendar's normalization found no era: the date lies before the first.
  bool IsBeforeEveryEra(Integer ANormalizedEra) const;
  TDateTime Clamped(TDateTime ADate) const {
    ClampToSupportedRange(ADate);
    return ADate;
  }

 private:
  std::unique_ptr<TcxEras> FEras;
  bool FRegistered = false;
};

// Pulls the base's overloads into a calendar that overrides some of them.
#define CX_CALENDAR_TABLE_OVERLOADS              \
  using TcxCustomCalendarTable::FromDateTime;    \
  using TcxCustomCalendarTable::GetDaysInMonth;  \
  using TcxCustomCalendarTable::GetDaysInYear;   \
  using TcxCustomCalendarTable::GetMonthsInYear; \
  using TcxCustomCalendarTable::GetWeekNumber;   \
  using TcxCustomCalendarTable::IsLeapDay;       \
  using TcxCustomCalendarTable::IsLeapMonth;     \
  using TcxCustomCalendarTable::IsLeapYear;      \
  using TcxCustomCalendarTable::ToDateTime

class TcxGregorianCalendarTable : public TcxCustomCalendarTable {
  QV_CLASS(TcxGregorianCalendarTable, TcxCustomCalendarTable)
 public:
  CX_CALENDAR_TABLE_OVERLOADS;
  TcxGregorianCalendarTable() : TcxGregorianCalendarTable(true) {}
  ~TcxGregorianCalendarTable() override;
  TcxCalendarAlgorithmType GetAlgorithmType() const override { return catSolarCalendar; }
  Cardinal GetCalendarID() const override { return 1; }
  TcxEra* GetDefaultEra() const override { return FDefaultEra.get(); }
  TDateTime GetMaxSupportedDate() const override;
  TDateTime GetMinSupportedDate() const override;
  Integer GetMaxCalendarYear() const override;
  Integer GetMinCalendarYear() const override;
  TcxDateTime FromDateTime(TDateTime ADate) const override;
  Cardinal GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const override;
  Cardinal GetDaysInYear(Integer AEra, Cardinal AYear) const override;
  TDay GetFirstWeekDay() const override { return dSunday; }
  Integer GetFullWeeksInYear(Cardinal AYear) const override;
  Cardinal GetMonthsInYear(Integer, Cardinal) const override { return 12; }
  Cardinal GetWeekNumber(const TcxDateTime& ADate, TDay AStartOfWeek,
                         TcxFirstWeekOfYear AFirstWeekOfYear) const override;
  bool IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const override;
  bool IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const override;
  bool IsLeapYear(Integer AEra, Cardinal AYear) const override;
  TDateTime ToDateTime(const TcxDateTime& ADateTime) const override;

 protected:
  explicit TcxGregorianCalendarTable(bool ARegister);
  std::unique_ptr<TcxEra> FDefaultEra;
};

#define CX_GREGORIAN_VARIANT(Name, Id, FirstDay)               \
  class Name : public TcxGregorianCalendarTable {              \
    QV_CLASS(Name, TcxGregorianCalendarTable)                  \
   public:                                                     \
    Cardinal GetCalendarID() const override { return Id; }     \
    TDay GetFirstWeekDay() const override { return FirstDay; } \
  }
CX_GREGORIAN_VARIANT(TcxGregorianUSEnglishCalendarTable, 2, dSunday);
CX_GREGORIAN_VARIANT(TcxGregorianMiddleEastFrenchCalendarTable, 9, dMonday);
CX_GREGORIAN_VARIANT(TcxGregorianArabicCalendarTable, 10, dSaturday);
CX_GREGORIAN_VARIANT(TcxGregorianTransliteratedEnglishCalendarTable, 11, dMonday);
CX_GREGORIAN_VARIANT(TcxGregorianTransliteratedFrenchCalendarTable, 12, dMonday);
#undef CX_GREGORIAN_VARIANT

// Era calendars are never registered: each request makes a new table that
// belongs to the one who asked.
class TcxJapaneseCalendarTable : public TcxGregorianCalendarTable {
  QV_CLASS(TcxJapaneseCalendarTable, TcxGregorianCalendarTable)
 public:
  CX_CALENDAR_TABLE_OVERLOADS;
  TcxJapaneseCalendarTable();
  Cardinal GetCalendarID() const override { return 3; }
  TcxEra* GetDefaultEra() const override { return FDefault; }
  TDateTime GetMaxSupportedDate() const override;
  TDateTime GetMinSupportedDate() const override;
  Integer GetMaxCalendarYear() const override;
  Integer GetMinCalendarYear() const override;
  TcxDateTime FromDateTime(TDateTime ADate) const override;
  TDateTime ToDateTime(const TcxDateTime& ADateTime) const override;

 protected:
  struct TEraRow {
    Integer Era, MaxEraYear, MinEraYear, YearOffset, StartYear, StartMonth, StartDay;
  };
  TcxJapaneseCalendarTable(std::initializer_list<TEraRow> AEras, Integer ADefault);
  TcxEra* FDefault = nullptr;
};

#define CX_ERA_CALENDAR(Name, Id)                          \
  class Name : public TcxJapaneseCalendarTable {           \
    QV_CLASS(Name, TcxJapaneseCalendarTable)               \
   public:                                                 \
    Name();                                                \
    Cardinal GetCalendarID() const override { return Id; } \
    TDateTime GetMinSupportedDate() const override;        \
    Integer GetMaxCalendarYear() const override;           \
    Integer GetMinCalendarYear() const override;           \
  }
CX_ERA_CALENDAR(TcxTaiwanCalendarTable, 4);
CX_ERA_CALENDAR(TcxKoreanCalendarTable, 5);
CX_ERA_CALENDAR(TcxThaiCalendarTable, 7);
#undef CX_ERA_CALENDAR

// The tabular Islamic calendar, 30-year leap cycle.
class TcxHijriCalendarTable : public TcxCustomCalendarTable {
  QV_CLASS(TcxHijriCalendarTable, TcxCustomCalendarTable)
 public:
  CX_CALENDAR_TABLE_OVERLOADS;
  TcxHijriCalendarTable();
  ~TcxHijriCalendarTable() override;
  TcxCalendarAlgorithmType GetAlgorithmType() const override { return catLunarCalendar; }
  Cardinal GetCalendarID() const override { return 6; }
  TcxEra* GetDefaultEra() const override { return FDefaultEra.get(); }
  TDateTime GetMaxSupportedDate() const override;
  TDateTime GetMinSupportedDate() const override;
  Integer GetMaxCalendarYear() const override { return 9666; }
  Integer GetMinCalendarYear() const override { return 1; }
  TcxDateTime FromDateTime(TDateTime ADate) const override;
  Cardinal GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const override;
  Cardinal GetDaysInYear(Integer AEra, Cardinal AYear) const override;
  TDay GetFirstWeekDay() const override { return dSaturday; }
  Integer GetFullWeeksInYear(Cardinal) const override { return 50; }
  Cardinal GetMonthsInYear(Integer, Cardinal) const override { return 12; }
  Cardinal GetWeekNumber(const TcxDateTime& ADate, TDay AStartOfWeek,
                         TcxFirstWeekOfYear AFirstWeekOfYear) const override;
  bool IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const override;
  bool IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const override;
  bool IsLeapYear(Integer AEra, Cardinal AYear) const override;
  TDateTime ToDateTime(const TcxDateTime& ADateTime) const override;
  Integer GetMonthNumber(Integer AYear, const String& AText) const override;

 private:
  std::unique_ptr<TcxEra> FDefaultEra;
};

// The Hebrew calendar of the Gregorian years 1583 .. 2239 (Hebrew years
// 5343 .. 5999); month 1 is Tishri, month 7 of a leap year the added Adar.
class TcxHebrewCalendarTable : public TcxCustomCalendarTable {
  QV_CLASS(TcxHebrewCalendarTable, TcxCustomCalendarTable)
 public:
  CX_CALENDAR_TABLE_OVERLOADS;
  TcxHebrewCalendarTable();
  ~TcxHebrewCalendarTable() override;
  TcxCalendarAlgorithmType GetAlgorithmType() const override { return catLunarSolarCalendar; }
  Cardinal GetCalendarID() const override { return 8; }
  TcxEra* GetDefaultEra() const override { return FDefaultEra.get(); }
  TDateTime GetMaxSupportedDate() const override;
  TDateTime GetMinSupportedDate() const override;
  Integer GetMaxCalendarYear() const override { return 5999; }
  Integer GetMinCalendarYear() const override { return 5343; }
  TcxDateTime FromDateTime(TDateTime ADate) const override;
  Cardinal GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const override;
  Cardinal GetDaysInYear(Integer AEra, Cardinal AYear) const override;
  TDay GetFirstWeekDay() const override { return dSunday; }
  Integer GetFullWeeksInYear(Cardinal AYear) const override;
  Cardinal GetMonthsInYear(Integer AEra, Cardinal AYear) const override;
  Cardinal GetWeekNumber(const TcxDateTime& ADate, TDay AStartOfWeek,
                         TcxFirstWeekOfYear AFirstWeekOfYear) const override;
  bool IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const override;
  bool IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const override;
  bool IsLeapYear(Integer AEra, Cardinal AYear) const override;
  TDateTime ToDateTime(const TcxDateTime& ADateTime) const override;
  Integer GetDayNumber(const String& AText) const override;
  Integer GetMonthNumber(Integer AYear, const String& AText) const override;
  Integer GetYearNumber(const String& AText) const override;

  // The sum of the letters' values; 0 when the text holds no Hebrew letter.
  static Integer ReadHebrewNumeral(const String& AText);
  // 1..3 common years of 353..355 days, 4..6 leap years; 0 outside the table.
  static Integer GetYearType(Cardinal AYear);
  // Month and day of the code of a January 1.
  static void GetLunarMonthDay(Integer ACode, Cardinal& AMonth, Cardinal& ADay);

 private:
  std::unique_ptr<TcxEra> FDefaultEra;
};

#undef CX_CALENDAR_TABLE_OVERLOADS

// A table handed out by GetCalendarTable: owns the era-calendar tables it
// made, borrows the registered ones.
using TcxCalendarTableRef = std::shared_ptr<TcxCustomCalendarTable>;

namespace cxDateUtils {

// The null date: an empty date throughout the editors.
constexpr TDateTime NullDate = -700000.0;
constexpr Integer MinYear = 100;
constexpr Integer MaxYear = 9999;
constexpr TDateTime MaxDate = 2958465.99999;

// ---- Gregorian arithmetic
void StepMonthBack(Word& AYear, Word& AMonth);
void StepMonthForward(Word& AYear, Word& AMonth);
// Moves the month by ADelta; answers the whole years moved (ADelta div 12).
Integer ShiftMonth(Integer& AYear, Integer& AMonth, Integer ADelta);
// APart 0 = year, 1 = month, 2 = day; by the table when one is given.
Integer GetDatePart(Integer APart, const TcxCustomCalendarTable* ATable, TDateTime ADate);
bool IsGregorianLeapYear(Integer AYear);
Integer CountDaysInMonth(Integer AYear, Integer AMonth);
Integer ClampDayToMonth(Integer AYear, Integer AMonth, Integer ADay);
TDateTime ExtractTimeOfDay(TDateTime ADate);
TDateTime ExtractDateOnly(TDateTime ADate);
// 0..6 from the format controller's start of week.
Integer GetWeekDayIndex(TDateTime ADate);
TDateTime GetMinDate();
bool IsDateInSupportedRange(TDateTime ADate);
TDateTime GetFirstWeekStart(Integer AYear, TDay AStartOfWeek, TcxFirstWeekOfYear AFirstWeekOfYear);
TDateTime GetWeekStartDate(TDateTime ADate, TDay AStartOfWeek);
Integer GetGregorianWeekNumber(TDay AStartOfWeek, TcxFirstWeekOfYear AFirstWeekOfYear, TDateTime ADate);

// ---- Calendar tables
// The registered tables, in registry order.
const std::vector<TcxCustomCalendarTable*>& CalendarTables();
TcxCustomCalendarTable* FindCalendarTable(Cardinal ACalendarID);
TClass GetCalendarTableClass(Cardinal ACalendarID);
TcxCalendarTableRef GetCalendarTable(Cardinal ACalendarID);
Integer GetLocaleCalendarType();
TcxCalendarTableRef GetLocaleCalendarTable();
// Ids 1, 2, 9, 10, 11 and 12; a null table asks about the locale's calendar.
bool IsGregorianCalendar(const TcxCustomCalendarTable* ATable = nullptr);

// ---- Hebrew tables
constexpr Integer HebrewYearTableFirstYear = 1583;
constexpr Integer HebrewYearTableYears = 657;
// Per Gregorian year 1583 .. 2239: the code of the Hebrew date of January 1
// and the type of the Hebrew year holding it.
const std::array<Integer, 2 * HebrewYearTableYears>& HebrewYearTable();
// Month lengths by year type (row) and month 1..13.
extern const Integer HebrewMonthLengths[7][14];

// ---- Locale values of the thread locale
String GetLocaleShortDateFormat();
String GetLocaleLongDateFormat();
String GetLocaleLongTimeFormat();
String GetLocaleAMString();
String GetLocalePMString();
Char GetLocaleDateSeparator();
Char GetLocaleTimeSeparator();
TcxFirstWeekOfYear GetLocaleFirstWeekOfYear();
// The platform's calendar information, looked up in kernel32 at each call;
// 0 when the entry point or the module is missing.
Integer CallGetCalendarInfo(Cardinal ALocale, Cardinal ACalendar, Cardinal ACalType, Cardinal* AValue,
                            Integer ABufferLength, Char* ABuffer);

// ---- Date texts (a null table is the locale's)
bool FormatCalendarDate(String& AText, Cardinal AFlags, const String& AFormat, TDateTime ADate);
void FormatDateSimple(const String& AFormat, Char ASeparator, String& AText, TDateTime ADate);
void GetCalendarMonthName(const TcxCustomCalendarTable* ATable, String& AText, TDateTime ADate);
void GetCalendarMonthNameOf(Cardinal AYear, Cardinal AMonth, const TcxCustomCalendarTable* ATable, String& AText);
void GetCalendarMonthYearText(const TcxCustomCalendarTable* ATable, String& AText, TDateTime ADate);
void GetCalendarYearText(const TcxCustomCalendarTable* ATable, String& AText, TDateTime ADate);
void GetCalendarDayText(String& AText, TDateTime ADate);
// ADay 1..7 with 1 = Monday.
void GetDayHeaderText(Integer ADay, Byte ACharset, String& AText);
// Whether day headers are cut to one character (on by default).
extern bool AbbreviateDayHeaders;
String GetEditDateFormat(bool AFourDigitYear, bool AUseRunTimeFormats, TDateTime ADate);
void FormatDateForEdit(bool AMasked, bool AWithTime, bool AFourDigitYear, String& AText, TDateTime ADate);
void DateToDisplayText(bool AFourDigitYear, String& AText, TDateTime ADate);
void DateToEditText(bool AFourDigitYear, bool AUseRunTimeFormats, String& AText, TDateTime ADate);
void DateToLocaleText(String& AText, TDateTime ADate);
// The locale's date text of a date, and the date of a text (the null date
// for none), as the bars' date combo shows and reads them.
String DateToText(TDateTime ADate);
TDateTime TextToDate(const String& AText);

// ---- Smart input and parsing
constexpr Integer SmartInputWordCount = 20;
// The words in the current translation, reloaded at each call.
String SmartInputWord(Integer AIndex);
std::array<String, SmartInputWordCount> SmartInputWords();
// Asked about a text that is not a smart phrase; unset by default.
using TcxSmartTextToDateHook = bool (*)(const String& AText, TDateTime& ADate);
extern TcxSmartTextToDateHook SmartTextToDateHook;
// "(" mask ")|(" words ")" and an optional signed count of days; "now" only
// when a time may be entered.
void AddSmartInputAlternatives(String& AMask, bool ACanEnterTime);
// A word as runs in apostrophes, its own apostrophes written \'.
void AppendQuotedWord(String& AMask, const String& AWord);
bool TrySmartWordToDate(const String& AText, TDateTime& ADate);
// Blanks out the literal parts of the date and time formats.
String NormalizeDateText(const String& AText, bool ALocaleMode);
TDateTime ParseDateTextValue(const String& AText, bool AUseRunTimeFormats);
bool TryParseDateText(const String& AText, TDateTime& ADate);
bool TryTextToDateTime(const String& AText, bool AUseLocaleConversion, TDateTime& ADate);
// A text in the locale's non-Gregorian calendar; raises on a bad text.
TDateTime CalendarTextToDate(const String& AText);

}  // namespace cxDateUtils
