// fuzz-links: ui_controls
// The editors' text parsers: the first byte picks date, time, currency or a
// positional mask, the rest is the text (for a mask: the mask, a line feed,
// the text). A text that makes no value is refused or raises; nothing may
// read outside the text or loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Exceptions.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "ui/controls/cxCalendar.h"
#include "ui/controls/cxCurrencyEdit.h"
#include "ui/controls/cxTimeEdit.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/editors/cxFormats.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxStandardMask.h"
#include "ui/editors/cxTextEdit.h"

namespace {

// Asks the properties what a user's text means, and what it shows again.
void ThroughProperties(TcxCustomTextEditProperties* AProperties, const String& AText) {
  for (bool focused : {false, true}) {
    try {
      Variant value(AText);
      if (AProperties->IsDisplayValueValid(value, focused)) {
        Variant shown;
        AProperties->PrepareDisplayValue(value, shown, focused);
      }
    } catch (const Exception&) {
    }
  }
}

void Date(const String& AText) {
  TDateTime date = 0;
  cxDateUtils::TryTextToDateTime(AText, false, date);
  cxDateUtils::TryTextToDateTime(AText, true, date);
  cxDateUtils::TrySmartWordToDate(AText, date);
  cxDateUtils::TryParseDateText(AText, date);
  cxDateUtils::NormalizeDateText(AText, false);
  cxDateUtils::NormalizeDateText(AText, true);
  try {
    cxDateUtils::CalendarTextToDate(AText);
  } catch (const Exception&) {
  }
  TcxDateEditProperties properties;
  ThroughProperties(&properties, AText);
}

void Time(const String& AText) {
  TcxTimeEditProperties properties;
  ThroughProperties(&properties, AText);
  // The text as a format, and the masks built from it.
  TcxDateTimeFormatInfo info;
  cxFormats::ParseDateTimeFormat(AText, &info);
  TcxFormatController::BuildStandardMask(&info, 0);
  TcxFormatController::BuildRegExprMask(&info, 0);
  TcxFormatController::BuildMaskedEditFormat(&info);
  cxFormats::ConvertLocaleTimeFormat(AText);
  // Typed a character at a time into the zones of a 12-hour time, each at a
  // place inside its zone as the editor types.
  const TcxTimeEditZoneInfo zones[] = {{tzHour, 1, 2, tskAMPMString, false},
                                       {tzMin, 4, 2, tskAMPMString, false},
                                       {tzSec, 7, 2, tskAMPMString, false},
                                       {tzTimeSuffix, 10, 2, tskAMPMString, false}};
  String shown = u"12:00:00 AM";
  Integer step = 0;
  for (Char c : AText) {
    const TcxTimeEditZoneInfo& zone = zones[size_t(step) % 4];
    Char typed = c;
    const cxTimeEdit::TTypedTimeChar t = cxTimeEdit::TypeTimeChar(typed, zone, zone.Start + step / 4 % 2, shown);
    if (t.Rewrite) shown = t.Text;
    ++step;
  }
}

void Currency(const String& AText) {
  double value = 0;
  cxCurrencyEdit::TextToCurrencyValue(AText, value);
  TcxCurrencyEditProperties properties;
  ThroughProperties(&properties, AText);
}

void Mask(const String& AText) {
  const size_t split = AText.find(u'\n');
  TcxStandardMask mask;
  mask.Compile(AText.substr(0, split));
  String text = split == String::npos ? String() : AText.substr(split + 1);
  String copy = text;
  mask.IsValid(copy);
  copy = text;
  mask.IsFullValid(copy);
  copy = text;
  mask.Format(copy, true, true);
  mask.Format2(copy);
  copy = text;
  mask.Format(copy, false, false);
  mask.EmptyString();
  mask.FullEmptyString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  cxCalendar::RegisterUnit();
  cxTimeEdit::RegisterUnit();
  cxCurrencyEdit::RegisterUnit();
  cxMaskEdit::RegisterUnit();
  InitializeUnits();
  std::atexit([] { FinalizeUnits(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const String text = UTF8ToString(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  switch (data[0] & 3) {
    case 0: Date(text); break;
    case 1: Time(text); break;
    case 2: Currency(text); break;
    default: Mask(text); break;
  }
  return 0;
}
