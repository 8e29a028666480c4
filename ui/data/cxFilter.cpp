/*
 * Holds a filter as a tree of conditions joined by and/or lists, tests rows against it, renders it
 * as filter text or caption, and streams it. A criteria owns a root list, lists own their entries,
 * and an item owns the operator that compares a row value with the item's prepared value. Edits
 * climb through the parents to the criteria's Changed, which, once no update lock is held, runs
 * PrepareItems and then the change handler. MatchData relies on that preparation, since the date
 * ranges are computed there and not per row. A separate value list keeps sorted values behind
 * special entries and maps a condition to its entry.
 */
#include "ui/data/cxFilter.h"

#include <algorithm>
#include <cstring>

#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataPropFields.h"
#include "ui/foundation/zqCore.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxFilterConsts.h"
#include "ui/data/cxLike.h"
#include "ui/data/cxVariants.h"

// The base named here matters for behaviour: NotEqual, NotLike, NotBetween and NotInList call
// their base's CompareValues and invert it, and the null operator inherits the "=" text of the
// equal operator.
QV_CLASS_IMPL(TcxFilterOperator, TObject)
QV_CLASS_IMPL(TcxFilterEqualOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
QV_CLASS_IMPL(TcxFilterLessOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterLessEqualOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterGreaterOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterGreaterEqualOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterLikeOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
QV_CLASS_IMPL(TcxFilterBetweenOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
QV_CLASS_IMPL(TcxFilterInListOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterNotInListOperator, TcxFilterInListOperator)
QV_CLASS_IMPL(TcxFilterNullOperator, TcxFilterEqualOperator)
QV_CLASS_IMPL(TcxFilterNotNullOperator, TcxFilterNullOperator)
QV_CLASS_IMPL(TcxFilterDateOperator, TcxFilterOperator)
QV_CLASS_IMPL(TcxFilterLastNDaysOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterNextNDaysOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterYesterdayOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterTodayOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterTomorrowOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterLast7DaysOperator, TcxFilterLastNDaysOperator)
QV_CLASS_IMPL(TcxFilterLastWeekOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterLast14DaysOperator, TcxFilterLastNDaysOperator)
QV_CLASS_IMPL(TcxFilterLastTwoWeeksOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterLast30DaysOperator, TcxFilterLastNDaysOperator)
QV_CLASS_IMPL(TcxFilterLastMonthOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterLastYearOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterInPastOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterThisWeekOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterThisMonthOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterThisYearOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterNext7DaysOperator, TcxFilterNextNDaysOperator)
QV_CLASS_IMPL(TcxFilterNextWeekOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterNext14DaysOperator, TcxFilterNextNDaysOperator)
QV_CLASS_IMPL(TcxFilterNextTwoWeeksOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterNext30DaysOperator, TcxFilterNextNDaysOperator)
QV_CLASS_IMPL(TcxFilterNextMonthOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterNextYearOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxFilterInFutureOperator, TcxFilterDateOperator)
QV_CLASS_IMPL(TcxCustomFilterCriteriaItem, TObject)
QV_CLASS_IMPL(TcxFilterCriteriaItemList, TcxCustomFilterCriteriaItem)
QV_CLASS_IMPL(TcxFilterCriteriaItem, TcxCustomFilterCriteriaItem)
QV_CLASS_IMPL(TcxFilterValueList, TObject)

namespace {

String Caption(const TResStringRec* AResString) { return cxFilterConsts::LoadFilterString(AResString); }

// Ordering that raises for values the run time cannot compare, so that the
// criteria can fail the row (soft compare) or report the error.
Integer OrderOf(const Variant& A, const Variant& B) {
  // Two values of one plain number type (a number column against its
  // criterion, for each row of a filter) need none of the tests below.
  const Word type = A.VType();
  // Both sides need the same type: a Double against an Integer is not plain and takes the tests
  // below before it can reach VarCompareValue.
  const bool plainNumbers = type == B.VType() && (type == varDouble || type == varInteger || type == varInt64);
  if (!plainNumbers &&
      (VarIsNull(A) || VarIsNull(B) || VarIsEmpty(A) || VarIsEmpty(B) || VarIsArray(A) || VarIsArray(B)))
    return cxVariants::CompareVariants(A, B);
  // Nulls, empty variants and arrays have gone to CompareVariants by now, so a pair of scalar
  // values arrives here.
  switch (VarCompareValue(A, B)) {
    case vrEqual: return 0;
    case vrLessThan: return -1;
    // Whatever is neither equal nor less counts as greater, a result without an order included.
    default: return 1;
  }
}

// AIndex counts from zero whatever the array's own low bound is: with bounds 1..3, index 0 reads
// element 1.
Variant ArrayItem(const Variant& AValue, Integer AIndex) {
  return VarArrayGet(AValue, {VarArrayLowBound(AValue, 1) + AIndex});
}

// A value that is not an array counts as zero elements, so loops over ArrayCount simply do nothing
// for it.
Integer ArrayCount(const Variant& AValue) {
  return VarIsArray(AValue) ? VarArrayHighBound(AValue, 1) - VarArrayLowBound(AValue, 1) + 1 : 0;
}

[[noreturn]] void FilterReadError() { throw EReadError(cxDataConsts::LoadDataString(&cxSDataReadError)); }

// Nested lists deeper than this are refused rather than risking the stack.
constexpr Integer MaxFilterNesting = 256;

}  // namespace

// ---- operators ----

TcxFilterCriteria* TcxFilterOperator::Criteria() const { return FCriteriaItem->Criteria(); }

String TcxFilterOperator::FieldName() { return FCriteriaItem->GetFieldName(); }

// BuildItemExpression calls this only when IsExpression is true, so the operators that return true
// there override it with a complete condition.
String TcxFilterOperator::BuildExpressionText(const Variant& AValue) { return ValueToFilterText(AValue); }

// Turns a value into a literal for the filter text. The type tests run from the special to the
// general, and VarToStr takes what is left.
String TcxFilterOperator::ValueToFilterText(const Variant& AValue) {
  String text;
  // Range and list operators accept arrays here and call this method again for the elements. The
  // early return skips FormatValueText for the array as a whole, but its elements have passed
  // through it.
  if (FormatArrayValue(AValue, text)) return text;
  if (VarIsStr(AValue)) {
    text = u"'";
    // A quote inside the text is doubled so that it does not end the literal: O'Brien becomes
    // 'O''Brien'.
    for (Char c : VarToStr(AValue)) {
      text += c;
      if (c == u'\'') text += c;
    }
    text += u"'";
  } else if (cxVariants::HasDateType(AValue)) {
    text = u"'" + Criteria()->DateTimeToFilterText(AValue) + u"'";
  } else if (VarType(AValue) == varBoolean) {
    text = Criteria()->BooleanToFilterText(AValue);
  } else if (VarIsNull(AValue)) {
    text = u"NULL";
  } else {
    text = VarToStr(AValue);
  }
  // The criteria gets the last word on the literal and may replace the text, which it receives by
  // reference.
  Criteria()->FormatValueText(FCriteriaItem, AValue, text);
  return text;
}

// These defaults describe a plain operator: nothing to adjust, no dates, no array form, and a
// caption equal to the filter text. CompareValues and FilterText have no usable default and end in
// AbstractError.
void TcxFilterOperator::AdjustDisplayValue(String&) {}
void TcxFilterOperator::PrepareDates() {}
Boolean TcxFilterOperator::FormatArrayValue(const Variant&, String&) { return false; }
Boolean TcxFilterOperator::CompareValues(const Variant&, const Variant&) { AbstractError(); }
String TcxFilterOperator::DisplayText() { return FilterText(); }
String TcxFilterOperator::FilterText() { AbstractError(); }
Boolean TcxFilterOperator::IsDescription() { return false; }
Boolean TcxFilterOperator::IsExpression() { return false; }
Boolean TcxFilterOperator::IsNullOperator() { return false; }

// An array value stands for several fields at once, and names and elements are paired by position:
// fields a and b with the values 1 and 2 give (a = 1) AND (b = 2).
String TcxFilterEqualOperator::BuildExpressionText(const Variant& AValue) {
  if (!VarIsArray(AValue)) return TcxFilterOperator::BuildExpressionText(AValue);
  std::vector<String> names = SplitFieldNames(FieldName());
  String text;
  for (Integer i = 0; i < ArrayCount(AValue); ++i) {
    if (i > 0) text += u" AND ";
    String name = i < static_cast<Integer>(names.size()) ? names[i] : String();
    text += u"(" + name + u" = " + ValueToFilterText(ArrayItem(AValue, i)) + u")";
  }
  return text;
}
Boolean TcxFilterEqualOperator::CompareValues(const Variant& V, const Variant& C) {
  return cxVariants::CompareVariants(V, C) == 0;
}
String TcxFilterEqualOperator::DisplayText() { return Caption(&cxSFilterOperatorEqual); }
String TcxFilterEqualOperator::FilterText() { return u"="; }
// Only an array needs the expanded form; a single value is written as field, operator and value by
// BuildItemExpression. The not-equal operator inherits this test.
Boolean TcxFilterEqualOperator::IsExpression() { return VarIsArray(CriteriaItem()->Value()); }

String TcxFilterNotEqualOperator::BuildExpressionText(const Variant& AValue) {
  return u"NOT (" + TcxFilterEqualOperator::BuildExpressionText(AValue) + u")";
}
Boolean TcxFilterNotEqualOperator::CompareValues(const Variant& V, const Variant& C) {
  return !TcxFilterEqualOperator::CompareValues(V, C);
}
String TcxFilterNotEqualOperator::DisplayText() { return Caption(&cxSFilterOperatorNotEqual); }
String TcxFilterNotEqualOperator::FilterText() { return u"<>"; }

// The four ordering operators read the sign of OrderOf with the row value as the left operand;
// swapping the arguments would reverse them.
Boolean TcxFilterLessOperator::CompareValues(const Variant& V, const Variant& C) { return OrderOf(V, C) < 0; }
String TcxFilterLessOperator::DisplayText() { return Caption(&cxSFilterOperatorLess); }
String TcxFilterLessOperator::FilterText() { return u"<"; }
Boolean TcxFilterLessEqualOperator::CompareValues(const Variant& V, const Variant& C) { return OrderOf(V, C) <= 0; }
String TcxFilterLessEqualOperator::DisplayText() { return Caption(&cxSFilterOperatorLessEqual); }
String TcxFilterLessEqualOperator::FilterText() { return u"<="; }
Boolean TcxFilterGreaterOperator::CompareValues(const Variant& V, const Variant& C) { return OrderOf(V, C) > 0; }
String TcxFilterGreaterOperator::DisplayText() { return Caption(&cxSFilterOperatorGreater); }
String TcxFilterGreaterOperator::FilterText() { return u">"; }
Boolean TcxFilterGreaterEqualOperator::CompareValues(const Variant& V, const Variant& C) { return OrderOf(V, C) >= 0; }
String TcxFilterGreaterEqualOperator::DisplayText() { return Caption(&cxSFilterOperatorGreaterEqual); }
String TcxFilterGreaterEqualOperator::FilterText() { return u">="; }

// Works on a local copy because AnalyzeLikePattern takes the pattern by reference. The form it
// returns selects the caption in DisplayText: 1 begins with, 2 ends with, 3 contains, anything
// else plain LIKE.
Integer TcxFilterLikeOperator::PatternForm() {
  String pattern = VarToStr(CriteriaItem()->Value());
  return cxLike::AnalyzeLikePattern(pattern, Criteria()->PercentWildcard());
}
// AnalyzeLikePattern is called for its effect on the text, its result being dropped. This happens
// only when the caption shows the operator in words, because then DisplayText already expresses
// the pattern's form.
void TcxFilterLikeOperator::AdjustDisplayValue(String& ADisplayValue) {
  if (Criteria()->Options().Contains(fcoShowOperatorDescription))
    cxLike::AnalyzeLikePattern(ADisplayValue, Criteria()->PercentWildcard());
}
// Both sides are compared as text, so a number or date is matched by its VarToStr form. The
// wildcards are those of the criteria and can be changed there.
Boolean TcxFilterLikeOperator::CompareValues(const Variant& V, const Variant& C) {
  return cxLike::MatchesLike(VarToStr(V), VarToStr(C), Criteria()->PercentWildcard(), Criteria()->UnderscoreWildcard());
}
String TcxFilterLikeOperator::DisplayText() {
  switch (PatternForm()) {
    case 1: return Caption(&cxSFilterOperatorBeginsWith);
    case 2: return Caption(&cxSFilterOperatorEndsWith);
    case 3: return Caption(&cxSFilterOperatorContains);
    default: return Caption(&cxSFilterOperatorLike);
  }
}
String TcxFilterLikeOperator::FilterText() { return u"LIKE"; }

// The form for TranslateLike, such as NOT (Name LIKE 'A%'). Without that setting the item is
// written with the NOT LIKE operator of FilterText.
String TcxFilterNotLikeOperator::BuildExpressionText(const Variant& AValue) {
  return u" NOT (" + FieldName() + u" LIKE " + ValueToFilterText(AValue) + u")";
}
Boolean TcxFilterNotLikeOperator::CompareValues(const Variant& V, const Variant& C) {
  return !TcxFilterLikeOperator::CompareValues(V, C);
}
String TcxFilterNotLikeOperator::DisplayText() {
  switch (PatternForm()) {
    case 1: return Caption(&cxSFilterOperatorDoesNotBeginWith);
    case 2: return Caption(&cxSFilterOperatorDoesNotEndWith);
    case 3: return Caption(&cxSFilterOperatorDoesNotContain);
    default: return Caption(&cxSFilterOperatorNotLike);
  }
}
String TcxFilterNotLikeOperator::FilterText() { return u"NOT LIKE"; }
Boolean TcxFilterNotLikeOperator::IsExpression() { return Criteria()->TranslateLike; }

// Spells the range out as two comparisons, for example (Price >= 1) AND (Price <= 5). AValue must
// be an array with at least two elements.
String TcxFilterBetweenOperator::BuildExpressionText(const Variant& AValue) {
  String field = FieldName();
  return u"(" + field + u" >= " + ValueToFilterText(ArrayItem(AValue, 0)) + u") AND (" + field + u" <= " +
         ValueToFilterText(ArrayItem(AValue, 1)) + u")";
}
// The display text holds both bounds separated by a semicolon: "1;5" becomes 1, the translated
// word for and, then 5.
void TcxFilterBetweenOperator::AdjustDisplayValue(String& ADisplayValue) {
  String low, high;
  cxFilter::ParseBetweenText(ADisplayValue, low, high);
  ADisplayValue = low + u" " + Caption(&cxSFilterAndCaption) + u" " + high;
}
// Refuses anything but an array of two or more elements, and ValueToFilterText then treats the
// value like any other.
Boolean TcxFilterBetweenOperator::FormatArrayValue(const Variant& AValue, String& AText) {
  if (!VarIsArray(AValue) || ArrayCount(AValue) < 2) return false;
  AText = ValueToFilterText(ArrayItem(AValue, 0)) + u" AND " + ValueToFilterText(ArrayItem(AValue, 1));
  return true;
}
// Both bounds belong to the range: with 1 and 5, the values 1 and 5 match as well. The bounds are
// not swapped, so a low bound above the high one matches nothing.
Boolean TcxFilterBetweenOperator::CompareValues(const Variant& V, const Variant& C) {
  return OrderOf(ArrayItem(C, 0), V) <= 0 && OrderOf(V, ArrayItem(C, 1)) <= 0;
}
String TcxFilterBetweenOperator::DisplayText() { return Caption(&cxSFilterOperatorBetween); }
String TcxFilterBetweenOperator::FilterText() { return u"BETWEEN"; }
Boolean TcxFilterBetweenOperator::IsDescription() { return true; }
Boolean TcxFilterBetweenOperator::IsExpression() { return Criteria()->TranslateBetween; }

// The outer parentheses are needed, because without them NOT would apply to the first of the two
// comparisons alone.
String TcxFilterNotBetweenOperator::BuildExpressionText(const Variant& AValue) {
  return u"NOT (" + TcxFilterBetweenOperator::BuildExpressionText(AValue) + u")";
}
Boolean TcxFilterNotBetweenOperator::CompareValues(const Variant& V, const Variant& C) {
  return !TcxFilterBetweenOperator::CompareValues(V, C);
}
String TcxFilterNotBetweenOperator::DisplayText() { return Caption(&cxSFilterOperatorNotBetween); }
String TcxFilterNotBetweenOperator::FilterText() { return u"NOT BETWEEN"; }

// Writes one comparison per element joined with OR, for example (Id = 1) OR (Id = 2), for use when
// TranslateIn is set.
String TcxFilterInListOperator::BuildExpressionText(const Variant& AValue) {
  String field = FieldName(), text;
  for (Integer i = 0; i < ArrayCount(AValue); ++i) {
    if (i > 0) text += u" OR ";
    text += u"(" + field + u" = " + ValueToFilterText(ArrayItem(AValue, i)) + u")";
  }
  return text;
}
// Rewrites the semicolon form of the display text as a list in parentheses: "a;b" becomes (a, b).
void TcxFilterInListOperator::AdjustDisplayValue(String& ADisplayValue) {
  std::vector<String> items = cxFilter::ParseListText(ADisplayValue);
  String text = u"(";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? u", " : u"") + items[i];
  ADisplayValue = text + u")";
}
Boolean TcxFilterInListOperator::FormatArrayValue(const Variant& AValue, String& AText) {
  if (!VarIsArray(AValue)) return false;
  AText = u"(";
  for (Integer i = 0; i < ArrayCount(AValue); ++i) AText += (i ? u", " : u"") + ValueToFilterText(ArrayItem(AValue, i));
  AText += u")";
  return true;
}
Boolean TcxFilterInListOperator::CompareValues(const Variant& V, const Variant& C) {
  // A criterion that is a single value behaves as a list of one.
  if (!VarIsArray(C)) return OrderOf(V, C) == 0;
  for (Integer i = 0; i < ArrayCount(C); ++i)
    if (V == ArrayItem(C, i)) return true;
  // An empty array gets here at once, so IN with no elements matches no row and NOT IN matches
  // every row it is asked about.
  return false;
}
String TcxFilterInListOperator::DisplayText() { return Caption(&cxSFilterOperatorInList); }
String TcxFilterInListOperator::FilterText() { return u"IN"; }
Boolean TcxFilterInListOperator::IsDescription() { return true; }
Boolean TcxFilterInListOperator::IsExpression() { return Criteria()->TranslateIn; }

String TcxFilterNotInListOperator::BuildExpressionText(const Variant& AValue) {
  return u"NOT (" + TcxFilterInListOperator::BuildExpressionText(AValue) + u")";
}
Boolean TcxFilterNotInListOperator::CompareValues(const Variant& V, const Variant& C) {
  return !TcxFilterInListOperator::CompareValues(V, C);
}
String TcxFilterNotInListOperator::DisplayText() { return Caption(&cxSFilterOperatorNotInList); }
String TcxFilterNotInListOperator::FilterText() { return u"NOT IN"; }

// With the operator shown in words the caption already says that the field is blank, so a value
// behind it would say so twice.
void TcxFilterNullOperator::AdjustDisplayValue(String& ADisplayValue) {
  if (Criteria()->Options().Contains(fcoShowOperatorDescription)) ADisplayValue.clear();
}
// The criterion is ignored; only the row value counts, and fcoSoftNull decides whether an empty
// string is null too. In the filter text a null value gives the inherited "=" followed by NULL.
Boolean TcxFilterNullOperator::CompareValues(const Variant& V, const Variant&) { return Criteria()->ValueIsNull(V); }
String TcxFilterNullOperator::DisplayText() { return Caption(&cxSFilterOperatorIsNull); }
Boolean TcxFilterNullOperator::IsExpression() { return false; }
// MatchItem asks this under fcoIgnoreNull: a null row value is then rejected early, except for the
// null operators, which exist to look at it.
Boolean TcxFilterNullOperator::IsNullOperator() { return true; }

Boolean TcxFilterNotNullOperator::CompareValues(const Variant& V, const Variant&) {
  return !Criteria()->ValueIsNull(V);
}
String TcxFilterNotNullOperator::DisplayText() { return Caption(&cxSFilterOperatorIsNotNull); }
String TcxFilterNotNullOperator::FilterText() { return u"<>"; }

// ---- date operators ----

namespace {
TDateTime FirstOfMonth(TDateTime ADate, Integer AMonthOffset) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  // Counting months from year zero carries over year ends by itself. January 2024 with offset -1
  // gives 2024 * 12 + 0 - 1 = 24287, which divides back into year 2023 and remainder 11, so
  // December.
  Integer months = Integer(y) * 12 + (m - 1) + AMonthOffset;
  return EncodeDate(static_cast<Word>(months / 12), static_cast<Word>(months % 12 + 1), 1);
}
// Month and day of ADate do not matter: with offset 1, any day of 2024 gives 1 January 2025.
TDateTime FirstOfYear(TDateTime ADate, Integer AYearOffset) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(static_cast<Word>(y + AYearOffset), 1, 1);
}
}  // namespace

// Writes the range as a condition, with FDate1 included and FDate2 excluded. A date of 0 marks an
// open side and is left out, and AND appears only when both sides are present.
String TcxFilterDateOperator::BuildExpressionText(const Variant&) {
  String field = FieldName(), text;
  if (FDate1 != 0) text = u"(" + field + u" >= " + ValueToFilterText(Variant::FromDate(FDate1)) + u")";
  if (FDate1 != 0 && FDate2 != 0) text += u" AND ";
  if (FDate2 != 0) text += u"(" + field + u" < " + ValueToFilterText(Variant::FromDate(FDate2)) + u")";
  return text;
}
void TcxFilterDateOperator::AdjustDisplayValue(String& ADisplayValue) { ADisplayValue.clear(); }
// Fixes the range from the current day. It stays as it is until the next PrepareDates, so a filter
// kept past midnight goes on using the old day until a change or Refresh prepares it again.
void TcxFilterDateOperator::PrepareDates() {
  TDateTime today = cxDataUtils::DatePartOf(Date());
  GetRange(today, cxDataUtils::WeekStartOf(today), FDate1, FDate2);
}
// Two zeros mean no limit on either side; descendants supply the actual bounds.
void TcxFilterDateOperator::GetRange(TDateTime, TDateTime, TDateTime& ADate1, TDateTime& ADate2) {
  ADate1 = 0;
  ADate2 = 0;
}
// Tests the half-open range from FDate1 up to but not including FDate2, so a time late on the last
// day still matches while midnight of the following day does not. Null rows fail whatever the
// range is.
Boolean TcxFilterDateOperator::CompareValues(const Variant& V, const Variant&) {
  if (Criteria()->ValueIsNull(V)) return false;
  if (FDate1 != 0 && OrderOf(Variant::FromDate(FDate1), V) > 0) return false;
  if (FDate2 != 0) return OrderOf(V, Variant::FromDate(FDate2)) < 0;
  return true;
}
// Without it the filter text and the caption would ask each other forever.
String TcxFilterDateOperator::DisplayText() { AbstractError(); }
// A caption therefore names the range whether or not fcoShowOperatorDescription is set, since both
// ways of choosing the operator text end in DisplayText.
String TcxFilterDateOperator::FilterText() { return DisplayText(); }
Boolean TcxFilterDateOperator::IsExpression() { return true; }

// With zero days both bounds coincide and nothing matches; descendants return their actual count.
Integer TcxFilterLastNDaysOperator::GetDayCount() { return 0; }
void TcxFilterLastNDaysOperator::GetRange(TDateTime T, TDateTime, TDateTime& D1, TDateTime& D2) {
  // The upper bound is exclusive, hence T + 1 to take today in. For 7 days and today as day 100
  // the range is 94 up to 101, that is days 94 to 100; without today it is 93 up to 100.
  D2 = cxFilter::IncludeTodayInDayRanges ? T + 1 : T;
  D1 = D2 - GetDayCount();
}
Integer TcxFilterNextNDaysOperator::GetDayCount() { return 0; }
void TcxFilterNextNDaysOperator::GetRange(TDateTime T, TDateTime, TDateTime& D1, TDateTime& D2) {
  // The lower bound is inclusive, so today is left out by starting at T + 1. For 7 days and today
  // as day 100 the range is 100 up to 107, or 101 up to 108 without today.
  D1 = cxFilter::IncludeTodayInDayRanges ? T : T + 1;
  D2 = D1 + GetDayCount();
}

// D1 and D2 are expressions over the parameters T, today, and W, the start of this week, so these
// names are part of the macro's contract. The casts to void keep a range that uses only one of
// them free of warnings.
#define QV_DATE_OPERATOR_IMPL(Name, CaptionRes, D1, D2)                                 \
  String Name::DisplayText() { return Caption(&CaptionRes); }                           \
  void Name::GetRange(TDateTime T, TDateTime W, TDateTime& ADate1, TDateTime& ADate2) { \
    (void)T;                                                                            \
    (void)W;                                                                            \
    ADate1 = (D1);                                                                      \
    ADate2 = (D2);                                                                      \
  }
// Only the day count varies here; GetRange comes from the LastNDays or NextNDays base and follows
// IncludeTodayInDayRanges.
#define QV_NDAYS_OPERATOR_IMPL(Name, CaptionRes, N)           \
  String Name::DisplayText() { return Caption(&CaptionRes); } \
  Integer Name::GetDayCount() { return N; }

// The second date is the first day outside the range. Yesterday is T - 1 up to T; the next two
// weeks run from W + 7 up to W + 21, starting after the current week. A 0 leaves a side open, as
// for the past and the future.
QV_DATE_OPERATOR_IMPL(TcxFilterYesterdayOperator, cxSFilterOperatorYesterday, T - 1, T)
QV_DATE_OPERATOR_IMPL(TcxFilterTodayOperator, cxSFilterOperatorToday, T, T + 1)
QV_DATE_OPERATOR_IMPL(TcxFilterTomorrowOperator, cxSFilterOperatorTomorrow, T + 1, T + 2)
QV_NDAYS_OPERATOR_IMPL(TcxFilterLast7DaysOperator, cxSFilterOperatorLast7Days, 7)
QV_DATE_OPERATOR_IMPL(TcxFilterLastWeekOperator, cxSFilterOperatorLastWeek, W - 7, W)
QV_NDAYS_OPERATOR_IMPL(TcxFilterLast14DaysOperator, cxSFilterOperatorLast14Days, 14)
QV_DATE_OPERATOR_IMPL(TcxFilterLastTwoWeeksOperator, cxSFilterOperatorLastTwoWeeks, W - 14, W)
QV_NDAYS_OPERATOR_IMPL(TcxFilterLast30DaysOperator, cxSFilterOperatorLast30Days, 30)
QV_DATE_OPERATOR_IMPL(TcxFilterLastMonthOperator, cxSFilterOperatorLastMonth, FirstOfMonth(T, -1), FirstOfMonth(T, 0))
QV_DATE_OPERATOR_IMPL(TcxFilterLastYearOperator, cxSFilterOperatorLastYear, FirstOfYear(T, -1), FirstOfYear(T, 0))
QV_DATE_OPERATOR_IMPL(TcxFilterInPastOperator, cxSFilterOperatorPast, 0, T)
QV_DATE_OPERATOR_IMPL(TcxFilterThisWeekOperator, cxSFilterOperatorThisWeek, W, W + 7)
QV_DATE_OPERATOR_IMPL(TcxFilterThisMonthOperator, cxSFilterOperatorThisMonth, FirstOfMonth(T, 0), FirstOfMonth(T, 1))
QV_DATE_OPERATOR_IMPL(TcxFilterThisYearOperator, cxSFilterOperatorThisYear, FirstOfYear(T, 0), FirstOfYear(T, 1))
QV_NDAYS_OPERATOR_IMPL(TcxFilterNext7DaysOperator, cxSFilterOperatorNext7Days, 7)
QV_DATE_OPERATOR_IMPL(TcxFilterNextWeekOperator, cxSFilterOperatorNextWeek, W + 7, W + 14)
QV_NDAYS_OPERATOR_IMPL(TcxFilterNext14DaysOperator, cxSFilterOperatorNext14Days, 14)
QV_DATE_OPERATOR_IMPL(TcxFilterNextTwoWeeksOperator, cxSFilterOperatorNextTwoWeeks, W + 7, W + 21)
QV_NDAYS_OPERATOR_IMPL(TcxFilterNext30DaysOperator, cxSFilterOperatorNext30Days, 30)
QV_DATE_OPERATOR_IMPL(TcxFilterNextMonthOperator, cxSFilterOperatorNextMonth, FirstOfMonth(T, 1), FirstOfMonth(T, 2))
QV_DATE_OPERATOR_IMPL(TcxFilterNextYearOperator, cxSFilterOperatorNextYear, FirstOfYear(T, 1), FirstOfYear(T, 2))
QV_DATE_OPERATOR_IMPL(TcxFilterInFutureOperator, cxSFilterOperatorFuture, T + 1, 0)
#undef QV_DATE_OPERATOR_IMPL
#undef QV_NDAYS_OPERATOR_IMPL

// ---- unit routines ----

namespace cxFilter {

// Shared by all criteria and read when a range is computed, so a new setting reaches existing
// filters only at their next PrepareDates.
Boolean IncludeTodayInDayRanges = true;

// Folds the entries of a list one at a time. The negated kinds use the rule that NOT (a AND b)
// equals NOT a OR NOT b, and NOT (a OR b) equals NOT a AND NOT b, so no final negation is needed.
Boolean CombineResult(Boolean AResult, Boolean AItemResult, TcxFilterBoolOperatorKind AKind, Boolean AFirst) {
  // The first entry replaces AResult, since there is nothing to combine it with yet. For fboNotAnd
  // over true and false, it gives false, and the next step false OR NOT false gives true.
  if (AFirst) return (AKind == fboAnd || AKind == fboOr) ? AItemResult : !AItemResult;
  switch (AKind) {
    case fboAnd: return AResult && AItemResult;
    case fboOr: return AResult || AItemResult;
    case fboNotAnd: return AResult || !AItemResult;
    default: return AResult && !AItemResult;
  }
}

// The kind is the index into the table, so the entries must follow the order of the operator
// kinds. WriteTo stores the same number, and reordering would change the meaning of saved filters.
// The null operators are missing because GetOperatorClass picks them by value.
TcxFilterOperatorClass GetFilterOperatorClass(TcxFilterOperatorKind AKind) {
  static const TcxFilterOperatorClass classes[cxFilterOperatorKindCount] = {
      &TcxFilterEqualOperator::Create,        &TcxFilterNotEqualOperator::Create,
      &TcxFilterLessOperator::Create,         &TcxFilterLessEqualOperator::Create,
      &TcxFilterGreaterOperator::Create,      &TcxFilterGreaterEqualOperator::Create,
      &TcxFilterLikeOperator::Create,         &TcxFilterNotLikeOperator::Create,
      &TcxFilterBetweenOperator::Create,      &TcxFilterNotBetweenOperator::Create,
      &TcxFilterInListOperator::Create,       &TcxFilterNotInListOperator::Create,
      &TcxFilterYesterdayOperator::Create,    &TcxFilterTodayOperator::Create,
      &TcxFilterTomorrowOperator::Create,     &TcxFilterLast7DaysOperator::Create,
      &TcxFilterLastWeekOperator::Create,     &TcxFilterLast14DaysOperator::Create,
      &TcxFilterLastTwoWeeksOperator::Create, &TcxFilterLast30DaysOperator::Create,
      &TcxFilterLastMonthOperator::Create,    &TcxFilterLastYearOperator::Create,
      &TcxFilterInPastOperator::Create,       &TcxFilterThisWeekOperator::Create,
      &TcxFilterThisMonthOperator::Create,    &TcxFilterThisYearOperator::Create,
      &TcxFilterNext7DaysOperator::Create,    &TcxFilterNextWeekOperator::Create,
      &TcxFilterNext14DaysOperator::Create,   &TcxFilterNextTwoWeeksOperator::Create,
      &TcxFilterNext30DaysOperator::Create,   &TcxFilterNextMonthOperator::Create,
      &TcxFilterNextYearOperator::Create,     &TcxFilterInFutureOperator::Create,
  };
  // A kind beyond the table falls back to the equal operator instead of reading past the end.
  return AKind < cxFilterOperatorKindCount ? classes[AKind] : &TcxFilterEqualOperator::Create;
}

String FilterValueToText(const Variant& AValue) {
  return VarIsNull(AValue) ? Caption(&cxSFilterBlankCaption) : VarToStr(AValue);
}

// Returns the trimmed text up to the next semicolon and moves APos behind it. For " a ; b" the
// first call gives a and leaves APos at 4, the second gives b and leaves it at the end; from there
// on the result is empty.
String NextListToken(const String& AText, Integer& APos) {
  Integer n = static_cast<Integer>(AText.size());
  if (APos >= n) {
    APos = n;
    return String();
  }
  size_t end = AText.find(u';', APos);
  Integer stop = end == String::npos ? n : static_cast<Integer>(end);
  String token = Trim(AText.substr(APos, stop - APos));
  APos = stop < n ? stop + 1 : n;
  return token;
}

// Missing parts come back empty: "5" gives the low bound 5 and an empty high bound. Anything after
// a second semicolon is ignored.
void ParseBetweenText(const String& AText, String& ALow, String& AHigh) {
  Integer pos = 0;
  ALow = NextListToken(AText, pos);
  AHigh = NextListToken(AText, pos);
}

// Empty parts in the middle are kept, but a final semicolon adds none: "a;;b" gives three items
// and "a;" gives one.
std::vector<String> ParseListText(const String& AText) {
  std::vector<String> items;
  Integer pos = 0, n = static_cast<Integer>(AText.size());
  while (pos < n) items.push_back(NextListToken(AText, pos));
  return items;
}

// Produces the semicolon form that ParseBetweenText takes apart. Nulls appear as the blank
// caption.
String BetweenArrayToText(const Variant& AValue) {
  if (!VarIsArray(AValue) || ArrayCount(AValue) < 2) return FilterValueToText(AValue);
  return FilterValueToText(ArrayItem(AValue, 0)) + u";" + FilterValueToText(ArrayItem(AValue, 1));
}

String ListArrayToText(const Variant& AValue) {
  if (!VarIsArray(AValue)) return FilterValueToText(AValue);
  String text;
  for (Integer i = 0; i < ArrayCount(AValue); ++i) text += (i ? u";" : u"") + FilterValueToText(ArrayItem(AValue, i));
  return text;
}

// Compares whole contents, so both streams are rewound first and their positions are not restored.
// Streams of different size are told apart without being read.
Boolean StreamsEqual(TStream* AStream1, TStream* AStream2) {
  Int64 size = AStream1->Size();
  if (size != AStream2->Size()) return false;
  AStream1->SetPosition(0);
  AStream2->SetPosition(0);
  Byte a[4096], b[4096];
  while (size > 0) {
    // Reads at most one buffer at a time: 10000 bytes take rounds of 4096, 4096 and 1808.
    Integer n = static_cast<Integer>(std::min<Int64>(size, sizeof a));
    AStream1->ReadBuffer(a, n);
    AStream2->ReadBuffer(b, n);
    if (std::memcmp(a, b, n) != 0) return false;
    size -= n;
  }
  return true;
}

}  // namespace cxFilter

// ---- the tree ----

TcxCustomFilterCriteriaItem::~TcxCustomFilterCriteriaItem() {
  // No parent means a root list, or a list that has already taken itself out of the tree, so there
  // is nobody to inform.
  if (!FParent) return;
  // A destructor cannot pass a change handler's failure on: the entry is
  // gone all the same, and the handler has the next change to act on.
  try {
    FParent->RemoveChild(this);
  } catch (const Exception&) {
  }
}

// Found by climbing the parents up to the root list; null for an entry that is not in a tree,
// whose changes then go unannounced.
TcxFilterCriteria* TcxCustomFilterCriteriaItem::Criteria() const { return FParent ? FParent->Criteria() : nullptr; }

void TcxCustomFilterCriteriaItem::NotifyChanged() {
  if (TcxFilterCriteria* criteria = Criteria()) criteria->Changed();
}

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AOwner,
                                                     TcxFilterBoolOperatorKind ABoolOperatorKind)
    : TcxCustomFilterCriteriaItem(AOwner), FBoolOperatorKind(ABoolOperatorKind) {}

TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  // The entries and the list itself leave the tree as one change.
  TcxFilterCriteria* criteria = Criteria();
  // Deleting an entry makes its destructor erase it from FItems, which is what ends the loop
  // below. The lock collects these removals.
  if (criteria) criteria->BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  if (!criteria) return;
  if (FParent) FParent->RemoveChild(this);  // under the lock: no handler runs yet
  // Keeps the base destructor from removing this list from its parent a second time.
  FParent = nullptr;
  try {
    criteria->EndUpdate();
  } catch (const Exception&) {
    // As for a single entry above.
  }
}

// Only the root list has FCriteria set; other lists ask their parent.
TcxFilterCriteria* TcxFilterCriteriaItemList::Criteria() const {
  return FCriteria ? FCriteria : TcxCustomFilterCriteriaItem::Criteria();
}

// Takes the entry out of the list without freeing it. An entry that is not found changes nothing
// and raises no notification.
void TcxFilterCriteriaItemList::RemoveChild(TcxCustomFilterCriteriaItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it == FItems.end()) return;
  FItems.erase(it);
  // An entry freed by its owner's code leaves a different filter behind.
  NotifyChanged();
}

// The new item belongs to this list, and the returned pointer stays valid only until the item is
// deleted or the list is cleared.
TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(TObject* AItemLink, TcxFilterOperatorKind AOperatorKind,
                                                          const Variant& AValue, const String& ADisplayValue) {
  TcxFilterCriteriaItem* item = Criteria()->CriteriaItemClass()(this);
  FItems.push_back(item);
  // Needs the item's parent link, because Initialize reaches the criteria through it. Initialize
  // itself announces nothing for a new item, so the call after it reports the finished entry once.
  item->Initialize(AItemLink, AOperatorKind, AValue, ADisplayValue);
  NotifyChanged();
  return item;
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddItemList(TcxFilterBoolOperatorKind ABoolOperatorKind) {
  TcxFilterCriteriaItemList* list = Criteria()->CriteriaItemListClass()(this, ABoolOperatorKind);
  FItems.push_back(list);
  NotifyChanged();
  return list;
}

// Empties the list under a lock, so removing many entries leads to one notification at most. The
// list must belong to a criteria.
void TcxFilterCriteriaItemList::Clear() {
  TcxFilterCriteria* criteria = Criteria();
  criteria->BeginUpdate();
  auto endUpdate = ScopeExit([&] { criteria->EndUpdate(); });
  while (!FItems.empty()) delete FItems.back();
}

void TcxFilterCriteriaItemList::SetBoolOperatorKind(TcxFilterBoolOperatorKind AValue) {
  if (FBoolOperatorKind == AValue) return;
  FBoolOperatorKind = AValue;
  NotifyChanged();
}

// An index out of range gives null instead of an error.
TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::GetItem(Integer Index) const {
  return Index >= 0 && Index < Count() ? FItems[Index] : nullptr;
}

// Writes the kind, the number of entries, and before each entry a flag that tells lists from
// items; ReadFrom and ReadEntry depend on exactly this order.
void TcxFilterCriteriaItemList::WriteTo(TStream* AStream) {
  cxVariants::WriteByte(AStream, FBoolOperatorKind);
  cxVariants::WriteInteger(AStream, Count());
  for (TcxCustomFilterCriteriaItem* item : FItems) {
    cxVariants::WriteBoolean(AStream, item->IsItemList());
    item->WriteTo(AStream);
  }
}

// Creates the entry first and lets it read itself. ReadData also calls this directly for the
// oldest format, which has entries but no list header.
void TcxFilterCriteriaItemList::ReadEntry(TStream* AStream) {
  TcxCustomFilterCriteriaItem* entry;
  if (cxVariants::ReadByte(AStream) != 0) {
    entry = AddItemList(fboAnd);
  } else {
    TcxFilterCriteriaItem* item = Criteria()->CriteriaItemClass()(this);
    FItems.push_back(item);
    // Gives the item an operator and harmless values first, because the setters used by ReadFrom
    // work on a complete item.
    item->Initialize(nullptr, foEqual, Variant(), String());
    entry = item;
  }
  // Runs when reading throws as well. An entry that reports itself empty is deleted, and its
  // destructor takes it out of FItems.
  auto dropEmpty = ScopeExit([&] {
    if (entry->IsEmpty()) delete entry;
  });
  entry->ReadFrom(AStream);
}

// Reads what WriteTo wrote and appends the entries to those already here; ReadData clears the tree
// beforehand.
void TcxFilterCriteriaItemList::ReadFrom(TStream* AStream) {
  TcxFilterCriteria* criteria = Criteria();
  // The depth is kept in the criteria because nested lists share it. The root sees 0, so 256
  // levels are read and the next one is refused.
  if (criteria->FReadDepth >= MaxFilterNesting) FilterReadError();
  ++criteria->FReadDepth;
  // Lowers the depth on every way out, errors included; otherwise a failed load would leave less
  // nesting for the next one.
  struct TDepthGuard {
    TcxFilterCriteria* c;
    ~TDepthGuard() { --c->FReadDepth; }
  } guard{criteria};
  Byte kind = cxVariants::ReadByte(AStream);
  // Checked before the cast, so that a damaged stream cannot put an unknown kind into the tree.
  if (kind > fboNotOr) FilterReadError();
  SetBoolOperatorKind(static_cast<TcxFilterBoolOperatorKind>(kind));
  Integer count = cxVariants::ReadInteger(AStream);
  // Every entry takes at least its flag byte.
  if (count < 0 || count > AStream->Size() - AStream->Position()) FilterReadError();
  for (Integer i = 0; i < count; ++i) ReadEntry(AStream);
}

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AOwner) : TcxCustomFilterCriteriaItem(AOwner) {}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() = default;

// The fields are set directly, without the notifying setters. The operator kind must be in place
// before AssignValue, which chooses the operator class from it, and the blank caption needs that
// operator.
void TcxFilterCriteriaItem::Initialize(TObject* AItemLink, TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                       const String& ADisplayValue) {
  SetItemLink(AItemLink);
  FDisplayValue = ADisplayValue;
  FOperatorKind = AOperatorKind;
  AssignValue(AValue);
  ApplyBlankCaption();
}

// Value and prepared value are replaced before the operator, because its class depends on the
// value, and the notification from RebuildOperator may run a handler that expects all three to
// agree.
void TcxFilterCriteriaItem::AssignValue(const Variant& AValue) {
  FValue = AValue;
  Criteria()->PrepareValue(FValue, FPreparedValue);
  RebuildOperator();
}

// Gives a null condition something to show, but only when no display text was supplied.
void TcxFilterCriteriaItem::ApplyBlankCaption() {
  if (FOperator && FOperator->IsNullOperator() && FDisplayValue.empty())
    FDisplayValue = Caption(&cxSFilterBlankCaption);
}

Variant TcxFilterCriteriaItem::GetRowValue(void*) { AbstractError(); }
String TcxFilterCriteriaItem::GetFieldCaption() { AbstractError(); }
String TcxFilterCriteriaItem::GetFieldName() { AbstractError(); }

// The operator reworks a copy, so the stored display text keeps its semicolon form.
String TcxFilterCriteriaItem::GetDisplayValueText() {
  String text = FDisplayValue;
  FOperator->AdjustDisplayValue(text);
  return text;
}

String TcxFilterCriteriaItem::GetValueText(Boolean AIsCaption) {
  return AIsCaption ? GetDisplayValueText() : FOperator->ValueToFilterText(FValue);
}

// Equal and LIKE against null become the is-null test, their negations the is-not-null test. Other
// kinds keep their own operator even with a null value.
TcxFilterOperatorClass TcxFilterCriteriaItem::GetOperatorClass() {
  if (ValueIsNull(FValue)) {
    if (FOperatorKind == foEqual || FOperatorKind == foLike) return &TcxFilterNullOperator::Create;
    if (FOperatorKind == foNotEqual || FOperatorKind == foNotLike) return &TcxFilterNotNullOperator::Create;
  }
  return cxFilter::GetFilterOperatorClass(FOperatorKind);
}

// Silent when the item had no operator yet, which is the case during Initialize; AddItem reports
// the new entry itself. Later rebuilds announce a change, which also prepares the dates of the new
// operator.
void TcxFilterCriteriaItem::RebuildOperator() {
  Boolean hadOperator = FOperator != nullptr;
  FOperator.reset();
  FOperator.reset(GetOperatorClass()(this));
  if (hadOperator) NotifyChanged();
}

Boolean TcxFilterCriteriaItem::ValueIsNull(const Variant& AValue) { return Criteria()->ValueIsNull(AValue); }

void TcxFilterCriteriaItem::SetOperatorKind(TcxFilterOperatorKind AValue) {
  if (FOperatorKind == AValue) return;
  FOperatorKind = AValue;
  RebuildOperator();
}

// The comparison keeps a repeated assignment of an equal value from rebuilding the operator and
// announcing a change.
void TcxFilterCriteriaItem::SetValue(const Variant& AValue) {
  if (cxVariants::CompareVariants(FValue, AValue) == 0) return;
  AssignValue(AValue);
}

void TcxFilterCriteriaItem::SetDisplayValue(const String& AValue) {
  if (FDisplayValue == AValue) return;
  FDisplayValue = AValue;
  NotifyChanged();
}

// The sequence is the stream format: marker, operator kind, display text, link ID, from version 3
// on the link name, then the value. ReadFrom must read it in the same order.
void TcxFilterCriteriaItem::WriteTo(TStream* AStream) {
  TcxFilterCriteria* criteria = Criteria();
  zqCore::WriteUnicodeStreamMarker(AStream);
  cxVariants::WriteByte(AStream, FOperatorKind);
  cxVariants::WriteCountedWideString(AStream, FDisplayValue);
  cxVariants::WriteInteger(AStream, criteria->GetItemLinkID(ItemLink()));
  if (criteria->FSavedVersion >= 3) cxVariants::WriteCountedWideString(AStream, criteria->GetItemLinkName(ItemLink()));
  cxVariants::WriteTypedValue(AStream, FValue);
}

void TcxFilterCriteriaItem::ReadFrom(TStream* AStream) {
  TcxFilterCriteria* criteria = Criteria();
  // Streams without the marker hold ANSI text, which is why the strings of this item are read
  // through readText.
  Boolean unicode = zqCore::ReadUnicodeStreamMarker(AStream);
  auto readText = [&]() {
    return unicode ? cxVariants::ReadCountedWideString(AStream)
                   : AnsiToString(cxVariants::ReadCountedAnsiString(AStream));
  };
  Byte kind = cxVariants::ReadByte(AStream);
  // Rejects kinds unknown here before the cast; GetFilterOperatorClass would otherwise quietly
  // treat them as equal.
  if (kind >= cxFilterOperatorKindCount) FilterReadError();
  SetOperatorKind(static_cast<TcxFilterOperatorKind>(kind));
  SetDisplayValue(readText());
  Integer id = cxVariants::ReadInteger(AStream);
  String name = criteria->FLoadedVersion >= 3 ? readText() : String();
  SetValue(cxVariants::ReadTypedValue(AStream));
  TObject* link = nullptr;
  // A stored name takes precedence over the ID. If the name is unknown, the link with that ID is
  // accepted only when it has no name itself, since a differently named link would be another
  // field.
  if (!name.empty()) {
    link = criteria->FindItemLinkByName(name);
    if (!link) {
      link = criteria->FindItemLinkByID(id);
      if (link && !criteria->GetItemLinkName(link).empty()) link = nullptr;
    }
  } else {
    link = criteria->FindItemLinkByID(id);
  }
  // The blank caption comes last because it depends on the operator that SetOperatorKind and
  // SetValue have settled.
  SetItemLink(link);
  ApplyBlankCaption();
}

// ---- criteria ----

TcxFilterCriteria::TcxFilterCriteria() : FRoot(std::make_unique<TcxFilterCriteriaItemList>(nullptr, fboAnd)) {
  // The root has no parent, so this pointer is where the climb for the criteria ends.
  FRoot->FCriteria = this;
}

TcxFilterCriteria::~TcxFilterCriteria() {
  ++FLockCount;  // no notifications while the tree goes
  // Freed here and not with the other members, because the destructor of the list still calls
  // BeginUpdate and EndUpdate on this object.
  FRoot.reset();
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions AValue) {
  if (FOptions == AValue) return;
  FOptions = AValue;
  Changed();
}

void TcxFilterCriteria::SetPercentWildcard(Char AValue) {
  if (FPercentWildcard == AValue) return;
  FPercentWildcard = AValue;
  Changed();
}

void TcxFilterCriteria::SetUnderscoreWildcard(Char AValue) {
  if (FUnderscoreWildcard == AValue) return;
  FUnderscoreWildcard = AValue;
  Changed();
}

void TcxFilterCriteria::SetDateTimeFormat(const String& AValue) {
  if (FDateTimeFormat == AValue) return;
  FDateTimeFormat = AValue;
  Changed();
}

// Announces whatever was collected once the outermost lock is gone. An extra call does not push
// the count below zero, but it can still trigger a pending notification.
void TcxFilterCriteria::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  CheckChanged();
}

// Lowers the lock without announcing anything. A change already recorded is not forgotten and goes
// out with the next Changed or EndUpdate.
void TcxFilterCriteria::CancelUpdate() {
  if (FLockCount > 0) --FLockCount;
}

void TcxFilterCriteria::Changed() {
  FChanged = true;
  CheckChanged();
}

void TcxFilterCriteria::CheckChanged() {
  if (!FChanged || FLockCount != 0) return;
  // Cleared before the handler runs, so a change made by the handler is recorded anew instead of
  // being wiped out afterwards.
  FChanged = false;
  // Must come before the handler, which may filter rows at once and needs current prepared values
  // and dates.
  PrepareItems();
  DoChanged();
}

void TcxFilterCriteria::DoChanged() {
  if (OnChanged) OnChanged(this);
}

// A null AParent means the root list.
TcxFilterCriteriaItem* TcxFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                  TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                  const String& ADisplayValue) {
  return (AParent ? AParent : FRoot.get())->AddItem(AItemLink, AOperatorKind, AValue, ADisplayValue);
}

void TcxFilterCriteria::Clear() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  FRoot->Clear();
  // Clearing a list leaves its kind alone, so the root is set back to fboAnd here to make the
  // filter equal to a new one.
  FRoot->SetBoolOperatorKind(fboAnd);
}

namespace {
// Searches depth first in list order and returns the first match, or null.
TcxFilterCriteriaItem* FindInList(TcxFilterCriteriaItemList* AList, TObject* AItemLink) {
  for (Integer i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* entry = AList->GetItem(i);
    if (entry->IsItemList()) {
      if (auto* found = FindInList(static_cast<TcxFilterCriteriaItemList*>(entry), AItemLink)) return found;
    } else if (static_cast<TcxFilterCriteriaItem*>(entry)->StoredItemLink() == AItemLink) {
      return static_cast<TcxFilterCriteriaItem*>(entry);
    }
  }
  return nullptr;
}

void ForEachItem(TcxFilterCriteriaItemList* AList, const TClosure<void(TcxFilterCriteriaItem*)>& AProc) {
  for (Integer i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* entry = AList->GetItem(i);
    if (entry->IsItemList())
      ForEachItem(static_cast<TcxFilterCriteriaItemList*>(entry), AProc);
    else
      AProc(static_cast<TcxFilterCriteriaItem*>(entry));
  }
}
}  // namespace

TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  return FindInList(FRoot.get(), AItemLink);
}

// Removes every item bound to AItemLink and tidies the lists around them, announcing at most one
// change.
void TcxFilterCriteria::RemoveItemByItemLink(TObject* AItemLink) {
  BeginUpdate();
  Boolean removed = false;
  {
    // Covers the error path only; the normal path chooses between EndUpdate and CancelUpdate at
    // the end.
    auto undo = ScopeFail([&] { EndUpdate(); });
    // Searches from the root again after each removal, because the tidying below may have freed or
    // moved lists.
    while (TcxFilterCriteriaItem* item = FindItemByItemLink(AItemLink)) {
      TcxFilterCriteriaItemList* parent = item->Parent();
      delete item;
      removed = true;
      if (parent == FRoot.get()) continue;
      if (parent->IsEmpty()) {
        // Removing an empty list can leave its parent empty too, so this goes on upwards and stops
        // at the root, which always stays.
        while (parent != FRoot.get() && parent->IsEmpty()) {
          TcxFilterCriteriaItemList* up = parent->Parent();
          delete parent;
          parent = up;
        }
      } else if (parent->Count() == 1) {
        // A list left with one entry is dissolved and the entry moves to the end of the list
        // above: removing B from [A, (B, C)] gives [A, C].
        TcxCustomFilterCriteriaItem* last = parent->FItems.front();
        TcxFilterCriteriaItemList* grand = parent->Parent();
        // Emptied before the delete, because the destructor would free the surviving entry along
        // with the list.
        parent->FItems.clear();
        grand->RemoveChild(parent);
        grand->FItems.push_back(last);
        last->FParent = grand;
        // Without a parent the destructor finds no criteria and does not try to leave the tree
        // again.
        parent->FParent = nullptr;
        delete parent;
      }
    }
  }
  if (removed)
    EndUpdate();
  else
    CancelUpdate();
}

Boolean TcxFilterCriteria::IsEmpty() { return FRoot->IsEmpty(); }

// Rebuilds the operators, whose class depends on the null test and so on fcoSoftNull. The single
// change at the end also computes the date ranges from the current day.
void TcxFilterCriteria::Refresh() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  ForEachItem(FRoot.get(), [](TcxFilterCriteriaItem* item) { item->RebuildOperator(); });
}

// The tree, the date format, the version and the value list limit are left as they are. The plain
// fields raise no notification, so a change is announced only if a setter found a difference.
void TcxFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  SetOptions({});
  SetPercentWildcard(u'%');
  SupportedLike = true;
  TranslateBetween = false;
  TranslateIn = false;
  TranslateLike = false;
  SetUnderscoreWildcard(u'_');
  EndUpdate();
}

// Copies the settings first, then the tree, then the events. The lock is released last, so a
// resulting change goes to the handler taken over from the source.
void TcxFilterCriteria::Assign(TPersistent* Source, Boolean AIgnoreItemNames) {
  auto* source = dynamic_cast<TcxFilterCriteria*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  SetDateTimeFormat(source->FDateTimeFormat);
  FMaxValueListCount = source->FMaxValueListCount;
  SetOptions(source->FOptions);
  SetPercentWildcard(source->FPercentWildcard);
  TranslateBetween = source->TranslateBetween;
  TranslateIn = source->TranslateIn;
  TranslateLike = source->TranslateLike;
  SupportedLike = source->SupportedLike;
  SetUnderscoreWildcard(source->FUnderscoreWildcard);
  AssignItems(source, AIgnoreItemNames);
  AssignEvents(source);
}

void TcxFilterCriteria::AssignEvents(TcxFilterCriteria* ASource) { OnChanged = ASource->OnChanged; }

// Compares two trees by their streamed form, so operators, values, display texts, links and order
// must agree. Both sides are written in one common version, because the format itself differs;
// version 2 contains no link names and serves to ignore them.
Boolean TcxFilterCriteria::EqualItems(TcxFilterCriteria* AFilterCriteria, Boolean AIgnoreItemNames) {
  Integer version = std::min({FVersion, AFilterCriteria->FVersion, AIgnoreItemNames ? 2 : 3});
  TMemoryStream a, b;
  WriteData(&a, version);
  AFilterCriteria->WriteData(&b, version);
  return cxFilter::StreamsEqual(&a, &b);
}

void TcxFilterCriteria::AssignItems(TcxFilterCriteria* ASource, Boolean AIgnoreItemNames) {
  // Equal trees are left untouched, which avoids a needless notification. Assigning a criteria to
  // itself ends here too, before Clear could empty the source.
  if (EqualItems(ASource, AIgnoreItemNames)) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  Clear();
  Integer request = FVersion;
  if (AIgnoreItemNames) request = std::min(request, 2);
  TMemoryStream stream;
  // The copy goes through a stream, so links are looked up again in this criteria by name or ID
  // and the source's pointers are not shared.
  ASource->WriteData(&stream, request);
  stream.SetPosition(0);
  ReadData(&stream);
}

Boolean TcxFilterCriteria::ValueIsNull(const Variant& AValue) {
  return FOptions.Contains(fcoSoftNull) ? cxVariants::IsNullOrEmptyString(AValue) : VarIsNull(AValue);
}

// Brings a value into the form used for comparing. Criterion and row value both pass through here,
// so with fcoCaseInsensitive "Abc" and "aBC" meet as "ABC".
void TcxFilterCriteria::PrepareValue(const Variant& AValue, Variant& APrepared) {
  if (VarIsArray(AValue)) {
    Integer low = VarArrayLowBound(AValue, 1), high = VarArrayHighBound(AValue, 1);
    // The bounds of the source array are kept. The elements are prepared one by one, and arrays
    // within arrays are handled by the recursion.
    Variant result = VarArrayCreate({low, high}, varVariant);
    for (Integer i = low; i <= high; ++i) {
      Variant element;
      PrepareValue(VarArrayGet(AValue, {i}), element);
      VarArrayPut(result, element, {i});
    }
    APrepared = std::move(result);
  } else if (VarType(AValue) == varCurrency) {
    // As a Double, a currency value can take the short path for equal number types in OrderOf.
    APrepared = Variant(AValue.AsDouble());
  } else if (VarIsStr(AValue) && FOptions.Contains(fcoCaseInsensitive)) {
    // The string keeps its type: an ANSI string is converted back after the upper-casing.
    APrepared = VarType(AValue) == varString ? Variant(StringToAnsi(AnsiUpperCase(VarToStr(AValue))))
                                             : Variant(AnsiUpperCase(VarToStr(AValue)));
  } else {
    APrepared = AValue;
  }
}

// Runs before each notification, since a change of options can alter the prepared values even when
// no item was touched.
void TcxFilterCriteria::PrepareItems() {
  ForEachItem(FRoot.get(), [this](TcxFilterCriteriaItem* item) {
    PrepareValue(item->FValue, item->FPreparedValue);
    item->Operator()->PrepareDates();
  });
}

namespace {
Boolean MatchList(TcxFilterCriteria* ACriteria, TcxFilterCriteriaItemList* AList, void* AData);

// Tests one condition. The row value is prepared with the same rules as the criterion, because the
// operators compare what they are given without looking at case options.
Boolean MatchItem(TcxFilterCriteria* ACriteria, TcxFilterCriteriaItem* AItem, void* AData) {
  try {
    Variant v;
    ACriteria->PrepareValue(AItem->GetRowValue(AData), v);
    TcxFilterOperator* op = AItem->Operator();
    // Rejects null rows before the operator sees them; otherwise a negated operator such as NOT
    // LIKE could accept them.
    if (ACriteria->Options().Contains(fcoIgnoreNull) && !op->IsNullOperator() && ACriteria->ValueIsNull(v))
      return false;
    return op->CompareValues(v, AItem->PreparedValue());
  } catch (const EVariantError&) {
    // With fcoSoftCompare a value that cannot be compared counts as a failed condition; without it
    // the error reaches the caller of MatchData.
    if (ACriteria->Options().Contains(fcoSoftCompare)) return false;
    throw;
  } catch (const EConvertError&) {
    if (ACriteria->Options().Contains(fcoSoftCompare)) return false;
    throw;
  }
}

Boolean MatchList(TcxFilterCriteria* ACriteria, TcxFilterCriteriaItemList* AList, void* AData) {
  // This start value survives only for an empty list, so a filter without conditions accepts every
  // row.
  Boolean result = true;
  for (Integer i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* entry = AList->GetItem(i);
    // There is no early exit: each entry is evaluated even when the result is already settled, so
    // a later one can still raise.
    Boolean r = entry->IsItemList() ? MatchList(ACriteria, static_cast<TcxFilterCriteriaItemList*>(entry), AData)
                                    : MatchItem(ACriteria, static_cast<TcxFilterCriteriaItem*>(entry), AData);
    result = cxFilter::CombineResult(result, r, AList->BoolOperatorKind(), i == 0);
  }
  return result;
}
}  // namespace

Boolean TcxFilterCriteria::MatchData(void* AData) { return MatchList(this, FRoot.get(), AData); }

Boolean TcxFilterCriteria::HasDataToStore() {
  // An empty root joined by fboAnd is what a new criteria has and needs no storing. An explicit
  // save overrides this, so that loading it can clear a filter.
  return FSavingToStream || !(FRoot->IsEmpty() && FRoot->BoolOperatorKind() == fboAnd);
}

// AVersion can only lower the format version; 0 asks for the criteria's own.
void TcxFilterCriteria::WriteData(TStream* AStream, Integer AVersion) {
  Integer version = FVersion;
  if (AVersion != 0 && AVersion < version) version = AVersion;
  // Items look at this while writing to decide whether to include the link name, so it must be set
  // before the tree is written.
  FSavedVersion = version;
  // The negative marks cannot be confused with the oldest format, whose first number is an entry
  // count: -1 announces version 2 and -2 version 3.
  cxVariants::WriteInteger(AStream, version >= 3 ? -2 : -1);
  FRoot->WriteTo(AStream);
}

// Replaces the tree with the stream's content. The lock spans clearing and loading, so a handler
// does not see the states in between; it is released after a read error too, with what was read up
// to then left in the tree.
void TcxFilterCriteria::ReadData(TStream* AStream) {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  Clear();
  Integer id = cxVariants::ReadInteger(AStream);
  if (id == -1 || id == -2) {
    FLoadedVersion = id == -1 ? 2 : 3;
    FRoot->ReadFrom(AStream);
  } else if (id >= 0) {
    FLoadedVersion = 1;
    // Each entry takes at least one byte, so a larger count can only come from a damaged stream.
    if (id > AStream->Size() - AStream->Position()) FilterReadError();
    // The oldest format has no list kind of its own; its entries are joined by the fboAnd that
    // Clear has set.
    for (Integer i = 0; i < id; ++i) FRoot->ReadEntry(AStream);
  } else {
    FilterReadError();
  }
}

void TcxFilterCriteria::SaveToStream(TStream* AStream) {
  FSavingToStream = true;
  auto reset = ScopeExit([&] { FSavingToStream = false; });
  // The component streaming needs a component as its root, and the temporary wrapper provides one
  // with this criteria as its Filter property.
  TFilterWrapper wrapper(nullptr);
  wrapper.SetFilter(this);
  WriteComponentToStream(AStream, &wrapper);
}

// The lock turns the many property and item changes of a load into one notification.
void TcxFilterCriteria::LoadFromStream(TStream* AStream) {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TFilterWrapper wrapper(nullptr);
  wrapper.SetFilter(this);
  ReadComponentFromStream(AStream, &wrapper);
}

// A descendant has to map links to IDs and names and back. IDs are needed for streaming in any
// version, while names come into play from version 3 on.
Integer TcxFilterCriteria::GetItemLinkID(TObject*) { AbstractError(); }
String TcxFilterCriteria::GetItemLinkName(TObject*) { AbstractError(); }
TObject* TcxFilterCriteria::FindItemLinkByID(Integer) { AbstractError(); }
TObject* TcxFilterCriteria::FindItemLinkByName(const String&) { AbstractError(); }

// AddItem and ReadEntry both create items through this factory, so added and loaded items have the
// same class.
TcxFilterCriteriaItemClass TcxFilterCriteria::CriteriaItemClass() {
  return [](TcxFilterCriteriaItemList* AOwner) { return new TcxFilterCriteriaItem(AOwner); };
}

TcxFilterCriteriaItemListClass TcxFilterCriteria::CriteriaItemListClass() {
  return [](TcxFilterCriteriaItemList* AOwner, TcxFilterBoolOperatorKind AKind) {
    return new TcxFilterCriteriaItemList(AOwner, AKind);
  };
}

TcxFilterValueListClass TcxFilterCriteria::ValueListClass() {
  return [](TcxFilterCriteria* ACriteria) { return new TcxFilterValueList(ACriteria); };
}

String TcxFilterCriteria::BooleanToFilterText(const Variant& AValue) { return VarToStr(AValue); }

// Without a format of its own the criteria falls back on the default text of VarToStr.
String TcxFilterCriteria::DateTimeToFilterText(const Variant& AValue) {
  if (!FDateTimeFormat.empty()) return FormatDateTime(FDateTimeFormat, VarToDateTime(AValue));
  return VarToStr(AValue);
}

void TcxFilterCriteria::FormatValueText(TcxFilterCriteriaItem*, const Variant&, String&) {}

String TcxFilterCriteria::GetFilterCaption() { return BuildFilterText(true); }
String TcxFilterCriteria::GetFilterText() { return BuildFilterText(false); }
String TcxFilterCriteria::BuildFilterText(Boolean AIsCaption) { return BuildListText(FRoot.get(), AIsCaption); }

// Puts parentheses around each entry, so the joiners cannot bind wrongly. Two conditions under
// fboNotAnd read NOT ((a = 1) AND (b = 2)); a caption uses the translated words instead.
String TcxFilterCriteria::BuildListText(TcxFilterCriteriaItemList* AList, Boolean AIsCaption) {
  TcxFilterBoolOperatorKind kind = AList->BoolOperatorKind();
  String joiner = (kind == fboAnd || kind == fboNotAnd) ? (AIsCaption ? Caption(&cxSFilterAndCaption) : u"AND")
                                                        : (AIsCaption ? Caption(&cxSFilterOrCaption) : u"OR");
  String text;
  for (Integer i = 0; i < AList->Count(); ++i) {
    if (i > 0) text += u" " + joiner + u" ";
    TcxCustomFilterCriteriaItem* entry = AList->GetItem(i);
    if (entry->IsItemList())
      text += u"(" + BuildListText(static_cast<TcxFilterCriteriaItemList*>(entry), AIsCaption) + u")";
    else
      text += u"(" + BuildItemExpression(static_cast<TcxFilterCriteriaItem*>(entry), AIsCaption) + u")";
  }
  if (kind == fboNotAnd || kind == fboNotOr)
    text = (AIsCaption ? Caption(&cxSFilterNotCaption) : String(u"NOT")) + u" (" + text + u")";
  return text;
}

String TcxFilterCriteria::BuildItemExpression(TcxFilterCriteriaItem* AItem, Boolean AIsCaption) {
  // Expressions belong to the filter text only; captions keep the shorter form of field, operator
  // and value.
  if (!AIsCaption && AItem->Operator()->IsExpression()) return AItem->Operator()->BuildExpressionText(AItem->Value());
  String text = BuildItemFieldText(AItem, AIsCaption) + u" " + BuildItemOperatorText(AItem, AIsCaption);
  String value = BuildItemValueText(AItem, AIsCaption);
  // An operator whose caption has no value, such as a date range, ends without a trailing space.
  if (!value.empty()) text += u" " + value;
  return text;
}

String TcxFilterCriteria::BuildItemFieldText(TcxFilterCriteriaItem* AItem, Boolean AIsCaption) {
  return AIsCaption ? AItem->GetFieldCaption() : AItem->GetFieldName();
}

String TcxFilterCriteria::BuildItemOperatorText(TcxFilterCriteriaItem* AItem, Boolean AIsCaption) {
  TcxFilterOperator* op = AItem->Operator();
  if (AIsCaption && (op->IsDescription() || FOptions.Contains(fcoShowOperatorDescription))) return op->DisplayText();
  return op->FilterText();
}

String TcxFilterCriteria::BuildItemValueText(TcxFilterCriteriaItem* AItem, Boolean AIsCaption) {
  return AItem->GetValueText(AIsCaption);
}

// ---- the wrapper ----

namespace {
constexpr const char16_t* FilterCriteriaOptionNames[] = {u"fcoCaseInsensitive", u"fcoShowOperatorDescription",
                                                         u"fcoSoftNull", u"fcoSoftCompare", u"fcoIgnoreNull"};
// The count must match the number of names above.
constexpr TEnumInfo FilterCriteriaOptionInfo{u"TcxFilterCriteriaOption", FilterCriteriaOptionNames, 5};

// The wildcard defaults given here are the same characters that RestoreDefaults sets; the two
// places should change together.
constexpr TPropInfo FilterCriteriaProps[] = {
    QV_PROP_SET(TcxFilterCriteria, Options, &FilterCriteriaOptionInfo, 0),
    QV_PROP_INT(TcxFilterCriteria, PercentWildcard, u'%'),
    QV_PROP_INT(TcxFilterCriteria, UnderscoreWildcard, u'_'),
    QV_PROP_INT(TcxFilterCriteria, MaxValueListCount, 0),
    CX_PROP_EVENT_FIELD(TcxFilterCriteria, OnChanged),
};
constexpr TPropInfo FilterWrapperProps[] = {
    QV_PROP_CLASS(TFilterWrapper, Filter, TcxFilterCriteria),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxFilterCriteria, TPersistent, FilterCriteriaProps)
QV_CLASS_IMPL_PUBLISHED(TFilterWrapper, TComponent, FilterWrapperProps)

void TFilterWrapper::SetFilter(TcxFilterCriteria* AValue) { FFilter = AValue; }

// ---- value lists ----

TcxFilterValueList::~TcxFilterValueList() = default;

PcxFilterValueItem TcxFilterValueList::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(SListIndexError, Index);
  return FItems[Index].get();
}

// Zero means no limit, as Add tests it.
Integer TcxFilterValueList::MaxCount() const { return FCriteria->MaxValueListCount(); }

Integer TcxFilterValueList::SeparatorIndex() const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i]->Kind == fviMRUSeparator) return i;
  return -1;
}

// Returns the end of the list when there are no values, so the result always serves as an
// insertion position.
Integer TcxFilterValueList::FirstValueIndex() const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i]->Kind == fviValue) return i;
  return Count();
}

// Negative when the entry sorts before the given value. With SortByDisplayText the text decides
// first and the value breaks ties, so different values with the same caption stay separate
// entries.
Integer TcxFilterValueList::CompareItem(Integer AIndex, const Variant& AValue, const String& ADisplayText) {
  TcxFilterValueItem* item = FItems[AIndex].get();
  if (SortByDisplayText) {
    String a = item->DisplayText, b = ADisplayText;
    if (FCriteria->Options().Contains(fcoCaseInsensitive)) {
      a = AnsiUpperCase(a);
      b = AnsiUpperCase(b);
    }
    Integer c = AnsiCompareStr(a, b);
    if (c != 0) return c;
  }
  Variant v1, v2;
  // Both values are prepared like those of a filter, so case is ignored here under the same
  // option.
  FCriteria->PrepareValue(item->Value, v1);
  FCriteria->PrepareValue(AValue, v2);
  return cxVariants::CompareVariants(v1, v2);
}

// Keeps the MRU entries and their separator in front, then the special entries, then the values.
// Adding an fviAll entry, the MRU entry x and the values b and a gives x, separator, fviAll, a, b.
void TcxFilterValueList::Add(TcxFilterValueItemKind AKind, const Variant& AValue, const String& ADisplayText,
                             Boolean ANoSorting) {
  auto item = std::make_unique<TcxFilterValueItem>();
  item->Kind = AKind;
  item->Value = AValue;
  item->DisplayText = ADisplayText;
  Integer index;
  if (AKind == fviMRU) {
    // Inserting at the separator's position puts the entry just before it, so MRU entries stay in
    // the order they were added. The first one creates the separator at the front.
    index = SeparatorIndex();
    if (index < 0) {
      auto separator = std::make_unique<TcxFilterValueItem>();
      separator->Kind = fviMRUSeparator;
      separator->Value = Variant::Null();
      FItems.insert(FItems.begin(), std::move(separator));
      index = 0;
    }
  } else if (AKind != fviValue) {
    // Special entries go before the first value; Find relies on nothing but values following from
    // there.
    index = FirstValueIndex();
  } else if (ANoSorting) {
    // Appending breaks the sort order, so the flag tells Find not to trust the binary search
    // alone.
    index = Count();
    FUnsortedValues = true;
  } else {
    // The limit counts all entries, the special ones included, and applies to sorted values only.
    // Values beyond it are dropped silently.
    if (MaxCount() != 0 && Count() >= MaxCount()) return;
    // A value that is already present, also among the MRU entries, is not added again; otherwise
    // index is its sorted position.
    if (Find(AValue, ADisplayText, index)) return;
  }
  FItems.insert(FItems.begin() + index, std::move(item));
}

void TcxFilterValueList::Clear() {
  FItems.clear();
  FUnsortedValues = false;
}

void TcxFilterValueList::Delete(Integer AIndex) {
  // Called for its range check, which raises before erase could be given a bad position.
  GetItem(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

// Returns true with the index of a match, or false with the position where the value would keep
// the list sorted. MRU entries are searched first and win over an equal value further down.
Boolean TcxFilterValueList::Find(const Variant& AValue, const String& ADisplayText, Integer& AIndex) {
  Integer separator = SeparatorIndex();
  // Without a separator the index is -1 and the loop does not run.
  for (Integer i = 0; i < separator; ++i) {
    if (FItems[i]->Kind == fviMRU && CompareItem(i, AValue, ADisplayText) == 0) {
      AIndex = i;
      return true;
    }
  }
  Integer first = FirstValueIndex();
  Integer low = first, high = Count() - 1;
  while (low <= high) {
    Integer mid = (low + high) / 2;
    Integer c = CompareItem(mid, AValue, ADisplayText);
    if (c == 0) {
      AIndex = mid;
      return true;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // When the search fails, low is the first entry that sorts after the value, or the end of the
  // list.
  AIndex = low;
  // The binary search can miss an entry in an unsorted list, so a miss is confirmed by looking at
  // every value.
  if (FUnsortedValues) {
    for (Integer i = first; i < Count(); ++i) {
      if (FItems[i]->Kind == fviValue && CompareItem(i, AValue, ADisplayText) == 0) {
        AIndex = i;
        return true;
      }
    }
  }
  return false;
}

Integer TcxFilterValueList::FindItemByKind(TcxFilterValueItemKind AKind) {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i]->Kind == AKind) return i;
  return -1;
}

Integer TcxFilterValueList::FindItemByKind(TcxFilterValueItemKind AKind, const Variant& AValue) {
  // A null AValue means that only the kind matters.
  if (VarIsNull(AValue)) return FindItemByKind(AKind);
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i]->Kind == AKind && cxVariants::AreValuesEqual(FItems[i]->Value, AValue)) return i;
  return -1;
}

// Uses the value's own text as display text, so with SortByDisplayText an entry is found only if
// its caption equals that text.
Integer TcxFilterValueList::FindItemByValue(const Variant& AValue) {
  Integer index;
  return Find(AValue, VarToStr(AValue), index) ? index : -1;
}

// Chooses the entry that represents a condition: fviAll for none, blanks or non-blanks for null
// tests, the value itself for an equality, and fviCustom for the rest. The result is -1 when the
// list lacks the entry.
Integer TcxFilterValueList::GetIndexByCriteriaItem(TcxFilterCriteriaItem* ACriteriaItem) {
  if (!ACriteriaItem) return FindItemByKind(fviAll);
  // Comes before the value search, so that a null condition leads to the blanks entry and not to a
  // value entry.
  if (FCriteria->ValueIsNull(ACriteriaItem->Value())) {
    if (ACriteriaItem->OperatorKind() == foEqual) return FindItemByKind(fviBlanks);
    if (ACriteriaItem->OperatorKind() == foNotEqual) return FindItemByKind(fviNonBlanks);
  }
  Integer index;
  if (ACriteriaItem->OperatorKind() == foEqual && Find(ACriteriaItem->Value(), ACriteriaItem->DisplayValue(), index))
    return index;
  return FindItemByKind(fviCustom);
}
