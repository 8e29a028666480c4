#pragma once
// Captions of the filter operators, joiners and value-list entries.

#include "core/Types.h"

extern const char16_t* const cxSFilterOperatorEqual;
extern const char16_t* const cxSFilterOperatorNotEqual;
extern const char16_t* const cxSFilterOperatorLess;
extern const char16_t* const cxSFilterOperatorLessEqual;
extern const char16_t* const cxSFilterOperatorGreater;
extern const char16_t* const cxSFilterOperatorGreaterEqual;
extern const char16_t* const cxSFilterOperatorLike;
extern const char16_t* const cxSFilterOperatorNotLike;
extern const char16_t* const cxSFilterOperatorBeginsWith;
extern const char16_t* const cxSFilterOperatorDoesNotBeginWith;
extern const char16_t* const cxSFilterOperatorEndsWith;
extern const char16_t* const cxSFilterOperatorDoesNotEndWith;
extern const char16_t* const cxSFilterOperatorContains;
extern const char16_t* const cxSFilterOperatorDoesNotContain;
extern const char16_t* const cxSFilterOperatorBetween;
extern const char16_t* const cxSFilterOperatorNotBetween;
extern const char16_t* const cxSFilterOperatorInList;
extern const char16_t* const cxSFilterOperatorNotInList;
extern const char16_t* const cxSFilterOperatorIsNull;
extern const char16_t* const cxSFilterOperatorIsNotNull;
extern const char16_t* const cxSFilterOperatorYesterday;
extern const char16_t* const cxSFilterOperatorToday;
extern const char16_t* const cxSFilterOperatorTomorrow;
extern const char16_t* const cxSFilterOperatorLast7Days;
extern const char16_t* const cxSFilterOperatorLastWeek;
extern const char16_t* const cxSFilterOperatorLast14Days;
extern const char16_t* const cxSFilterOperatorLastTwoWeeks;
extern const char16_t* const cxSFilterOperatorLast30Days;
extern const char16_t* const cxSFilterOperatorLastMonth;
extern const char16_t* const cxSFilterOperatorLastYear;
extern const char16_t* const cxSFilterOperatorPast;
extern const char16_t* const cxSFilterOperatorThisWeek;
extern const char16_t* const cxSFilterOperatorThisMonth;
extern const char16_t* const cxSFilterOperatorThisYear;
extern const char16_t* const cxSFilterOperatorNext7Days;
extern const char16_t* const cxSFilterOperatorNextWeek;
extern const char16_t* const cxSFilterOperatorNext14Days;
extern const char16_t* const cxSFilterOperatorNextTwoWeeks;
extern const char16_t* const cxSFilterOperatorNext30Days;
extern const char16_t* const cxSFilterOperatorNextMonth;
extern const char16_t* const cxSFilterOperatorNextYear;
extern const char16_t* const cxSFilterOperatorFuture;
extern const char16_t* const cxSFilterAndCaption;
extern const char16_t* const cxSFilterOrCaption;
extern const char16_t* const cxSFilterNotCaption;
extern const char16_t* const cxSFilterBlankCaption;
extern const char16_t* const cxSFilterBoxAllCaption;
extern const char16_t* const cxSFilterBoxCustomCaption;
extern const char16_t* const cxSFilterBoxBlanksCaption;
extern const char16_t* const cxSFilterBoxNonBlanksCaption;

namespace cxFilterConsts {
// The caption in the current translation.
String LoadFilterString(const char16_t* AResString);
}  // namespace cxFilterConsts
