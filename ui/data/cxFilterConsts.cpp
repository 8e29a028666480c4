#include "ui/data/cxFilterConsts.h"

const char16_t* const cxSFilterOperatorEqual = u"equals";
const char16_t* const cxSFilterOperatorNotEqual = u"does not equal";
const char16_t* const cxSFilterOperatorLess = u"is less than";
const char16_t* const cxSFilterOperatorLessEqual = u"is less than or equal to";
const char16_t* const cxSFilterOperatorGreater = u"is greater than";
const char16_t* const cxSFilterOperatorGreaterEqual = u"is greater than or equal to";
const char16_t* const cxSFilterOperatorLike = u"like";
const char16_t* const cxSFilterOperatorNotLike = u"not like";
const char16_t* const cxSFilterOperatorBeginsWith = u"begins with";
const char16_t* const cxSFilterOperatorDoesNotBeginWith = u"does not begin with";
const char16_t* const cxSFilterOperatorEndsWith = u"ends with";
const char16_t* const cxSFilterOperatorDoesNotEndWith = u"does not end with";
const char16_t* const cxSFilterOperatorContains = u"contains";
const char16_t* const cxSFilterOperatorDoesNotContain = u"does not contain";
const char16_t* const cxSFilterOperatorBetween = u"between";
const char16_t* const cxSFilterOperatorNotBetween = u"not between";
const char16_t* const cxSFilterOperatorInList = u"in";
const char16_t* const cxSFilterOperatorNotInList = u"not in";
const char16_t* const cxSFilterOperatorIsNull = u"is blank";
const char16_t* const cxSFilterOperatorIsNotNull = u"is not blank";
const char16_t* const cxSFilterOperatorYesterday = u"is yesterday";
const char16_t* const cxSFilterOperatorToday = u"is today";
const char16_t* const cxSFilterOperatorTomorrow = u"is tomorrow";
const char16_t* const cxSFilterOperatorLast7Days = u"is last 7 days";
const char16_t* const cxSFilterOperatorLastWeek = u"is last week";
const char16_t* const cxSFilterOperatorLast14Days = u"is last 14 days";
const char16_t* const cxSFilterOperatorLastTwoWeeks = u"is last two weeks";
const char16_t* const cxSFilterOperatorLast30Days = u"is last 30 days";
const char16_t* const cxSFilterOperatorLastMonth = u"is last month";
const char16_t* const cxSFilterOperatorLastYear = u"is last year";
const char16_t* const cxSFilterOperatorPast = u"is past";
const char16_t* const cxSFilterOperatorThisWeek = u"is this week";
const char16_t* const cxSFilterOperatorThisMonth = u"is this month";
const char16_t* const cxSFilterOperatorThisYear = u"is this year";
const char16_t* const cxSFilterOperatorNext7Days = u"is next 7 days";
const char16_t* const cxSFilterOperatorNextWeek = u"is next week";
const char16_t* const cxSFilterOperatorNext14Days = u"is next 14 days";
const char16_t* const cxSFilterOperatorNextTwoWeeks = u"is next two weeks";
const char16_t* const cxSFilterOperatorNext30Days = u"is next 30 days";
const char16_t* const cxSFilterOperatorNextMonth = u"is next month";
const char16_t* const cxSFilterOperatorNextYear = u"is next year";
const char16_t* const cxSFilterOperatorFuture = u"is future";
const char16_t* const cxSFilterAndCaption = u"and";
const char16_t* const cxSFilterOrCaption = u"or";
const char16_t* const cxSFilterNotCaption = u"not";
const char16_t* const cxSFilterBlankCaption = u"blank";
const char16_t* const cxSFilterBoxAllCaption = u"(All)";
const char16_t* const cxSFilterBoxCustomCaption = u"(Custom...)";
const char16_t* const cxSFilterBoxBlanksCaption = u"(Blanks)";
const char16_t* const cxSFilterBoxNonBlanksCaption = u"(NonBlanks)";

namespace cxFilterConsts {

String LoadFilterString(const char16_t* AResString) { return String(AResString); }

}  // namespace cxFilterConsts
