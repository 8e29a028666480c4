/*
 * Builds the filter caption texts, their lookup table and the start-up code that makes them
 * translatable. A single macro list is expanded twice, once into the string records that the
 * header declares and once into the table, so the two can't drift apart. At start-up the table's
 * fill function is handed to the string repository under the product name, and shut-down withdraws
 * it by the same name. Callers pass the address of a record to the load function and get the text
 * resolved at that moment.
 */
#include "ui/data/cxFilterConsts.h"

#include <iterator>

#include "core/Units.h"
#include "ui/foundation/zqResStringTable.h"

// Each text once, under the name a translation replaces it by.
#define CX_FILTER_CONSTS_STRINGS(S)                                \
  S(cxSFilterOperatorEqual, u"equals")                             \
  S(cxSFilterOperatorNotEqual, u"does not equal")                  \
  S(cxSFilterOperatorLess, u"is less than")                        \
  S(cxSFilterOperatorLessEqual, u"is less than or equal to")       \
  S(cxSFilterOperatorGreater, u"is greater than")                  \
  S(cxSFilterOperatorGreaterEqual, u"is greater than or equal to") \
  S(cxSFilterOperatorLike, u"like")                                \
  S(cxSFilterOperatorNotLike, u"not like")                         \
  S(cxSFilterOperatorBeginsWith, u"begins with")                   \
  S(cxSFilterOperatorDoesNotBeginWith, u"does not begin with")     \
  S(cxSFilterOperatorEndsWith, u"ends with")                       \
  S(cxSFilterOperatorDoesNotEndWith, u"does not end with")         \
  S(cxSFilterOperatorContains, u"contains")                        \
  S(cxSFilterOperatorDoesNotContain, u"does not contain")          \
  S(cxSFilterOperatorBetween, u"between")                          \
  S(cxSFilterOperatorNotBetween, u"not between")                   \
  S(cxSFilterOperatorInList, u"in")                                \
  S(cxSFilterOperatorNotInList, u"not in")                         \
  S(cxSFilterOperatorIsNull, u"is blank")                          \
  S(cxSFilterOperatorIsNotNull, u"is not blank")                   \
  S(cxSFilterOperatorYesterday, u"is yesterday")                   \
  S(cxSFilterOperatorToday, u"is today")                           \
  S(cxSFilterOperatorTomorrow, u"is tomorrow")                     \
  S(cxSFilterOperatorLast7Days, u"is last 7 days")                 \
  S(cxSFilterOperatorLastWeek, u"is last week")                    \
  S(cxSFilterOperatorLast14Days, u"is last 14 days")               \
  S(cxSFilterOperatorLastTwoWeeks, u"is last two weeks")           \
  S(cxSFilterOperatorLast30Days, u"is last 30 days")               \
  S(cxSFilterOperatorLastMonth, u"is last month")                  \
  S(cxSFilterOperatorLastYear, u"is last year")                    \
  S(cxSFilterOperatorPast, u"is past")                             \
  S(cxSFilterOperatorThisWeek, u"is this week")                    \
  S(cxSFilterOperatorThisMonth, u"is this month")                  \
  S(cxSFilterOperatorThisYear, u"is this year")                    \
  S(cxSFilterOperatorNext7Days, u"is next 7 days")                 \
  S(cxSFilterOperatorNextWeek, u"is next week")                    \
  S(cxSFilterOperatorNext14Days, u"is next 14 days")               \
  S(cxSFilterOperatorNextTwoWeeks, u"is next two weeks")           \
  S(cxSFilterOperatorNext30Days, u"is next 30 days")               \
  S(cxSFilterOperatorNextMonth, u"is next month")                  \
  S(cxSFilterOperatorNextYear, u"is next year")                    \
  S(cxSFilterOperatorFuture, u"is future")                         \
  S(cxSFilterAndCaption, u"and")                                   \
  S(cxSFilterOrCaption, u"or")                                     \
  S(cxSFilterNotCaption, u"not")                                   \
  S(cxSFilterBlankCaption, u"blank")                               \
  S(cxSFilterBoxAllCaption, u"(All)")                              \
  S(cxSFilterBoxCustomCaption, u"(Custom...)")                     \
  S(cxSFilterBoxBlanksCaption, u"(Blanks)")                        \
  S(cxSFilterBoxNonBlanksCaption, u"(NonBlanks)")

// First expansion: each list entry becomes one record. A new caption needs a line in the list and
// an extern declaration in the header; the table below picks it up by itself.
CX_FILTER_CONSTS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace cxFilterConsts {

// Second expansion, in list order. The list puts no commas between its entries, so the entry macro
// has to supply them.
const TzqResourceStringEntry UnitStrings[] = {CX_FILTER_CONSTS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

// Serves as the key for both registering and unregistering, so the two calls must go on sharing
// this constant.
const char16_t* const ProductName = u"Data filter";

// Nothing is cached here: a caller that keeps the result keeps the text as it stood at the time of
// the call.
String LoadFilterString(const TResStringRec* AResString) { return ResolveResourceString(AResString); }

namespace {
// Callback given to the repository, which supplies the product to fill.
void AddFilterStrings(TzqProductResourceStrings* AProduct) {
  // The count is taken from the array itself, so it follows the list when captions are added or
  // removed.
  zqResStringTable::AddResourceStrings(AProduct, UnitStrings, static_cast<Integer>(std::size(UnitStrings)));
}

// The function's address is passed here, not the strings.
void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddFilterStrings); }
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }
}  // namespace

// Entering the unit doesn't register the captions yet; that happens when the start-up function
// runs.
void RegisterUnit() {
  // zqCore goes first because both unit functions call its repository. The next call needs the
  // leading :: since a plain RegisterUnit would find this namespace's own function.
  zqCore::RegisterUnit();
  ::RegisterUnit(u"cxFilterConsts", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxFilterConsts
