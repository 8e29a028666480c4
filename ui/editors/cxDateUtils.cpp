#include "ui/editors/cxDateUtils.h"

#include "ui/foundation/cxLibraryStrs.h"
#include "ui/foundation/zqCore.h"

namespace cxDateUtils {

namespace {
const TResStringRec* const SmartWords[SmartInputWordCount] = {
    &cxSDateToday,    &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday, &cxSDateMonday,
    &cxSDateTuesday,  &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday, &cxSDateSaturday,
    &cxSDateFirst,    &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth, &cxSDateFifth,
    &cxSDateSixth,    &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,    &cxSDateNow};
constexpr Integer NowWord = 19;
}  // namespace

String SmartInputWord(Integer AIndex) {
  if (AIndex < 0 || AIndex >= SmartInputWordCount) return String();
  return ResolveResourceString(SmartWords[AIndex]);
}

void AppendQuotedWord(String& AMask, const String& AWord) {
  bool open = false;
  for (char16_t c : AWord) {
    if (c == u'\'') {
      if (open) AMask += u'\'';
      open = false;
      AMask += u"\\'";
    } else {
      if (!open) AMask += u'\'';
      open = true;
      AMask += c;
    }
  }
  if (open) AMask += u'\'';
}

void AddSmartInputAlternatives(String& AMask, bool ACanEnterTime) {
  String m = u"(" + AMask + u")|(";
  for (Integer i = 0; i < SmartInputWordCount; ++i) {
    if (i == NowWord && !ACanEnterTime) continue;
    if (i > 0) m += u'|';
    AppendQuotedWord(m, SmartInputWord(i));
  }
  m += u")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
  AMask = m;
}

}  // namespace cxDateUtils
