// Outside bytes through the decimal, locale and variant parsers: a BCD record
// read from 34 raw bytes, and the same input as text for every text parser.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Extended80.h"
#include "core/FMTBcd.h"
#include "core/Locale.h"
#include "core/SqlTimSt.h"
#include "core/Utf.h"
#include "core/Variants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= sizeof(TBcd)) {
    TBcd raw;
    std::memcpy(&raw, data, sizeof raw);
    try {
      BcdToStr(raw);
      BcdToDouble(raw);
      BcdCompare(raw, raw);
    } catch (const EBcdException&) {
    }
  }
  if (size >= 10) {
    TExtended80Rec rec;
    std::memcpy(rec.Bytes, data, 10);
    Extended80ToDouble(rec);
  }
  const String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  TBcd bcd;
  if (TryStrToBcd(text, bcd)) BcdToStr(bcd);
  TDateTime when;
  TryLocaleStrToDateTime(text, LANG_EN_US, when);
  TryLocaleStrToDateTime(text, LANG_DE_DE, when);
  const Word types[] = {varInteger, varInt64, varDouble,   varCurrency,
                        varBoolean, varDate,  VarFMTBcd(), VarSQLTimeStamp()};
  for (Word t : types) {
    try {
      VarAsType(Variant(text), t);
    } catch (const EVariantError&) {
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
