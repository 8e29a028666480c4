// String lists reading outside text: loading bytes of any encoding, and
// delimited text under any delimiter, quote and strictness. Whatever a list
// holds must come back unchanged from its own delimited text.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/StringList.h"
#include "core/Streams.h"
#include "core/Utf.h"

namespace {

bool SameLines(const TStrings& a, const TStrings& b) {
  if (a.Count() != b.Count()) return false;
  for (Integer i = 0; i < a.Count(); ++i)
    if (a.Strings(i) != b.Strings(i)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    TBytesStream stream(data, static_cast<Int64>(size));
    TStringList list;
    list.LoadFromStream(&stream);
    TStringList again;
    again.SetText(list.Text());
    if (!SameLines(list, again)) std::abort();
  }
  if (size < 3) return 0;
  const Char delimiter = data[0] & 0x7F;
  const Char quote = data[1] & 0x7F;
  const bool strict = data[2] & 1;
  const String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));

  TStringList list;
  list.SetDelimiter(delimiter);
  list.SetQuoteChar(quote);
  list.SetStrictDelimiter(strict);
  list.SetDelimitedText(text);
  // Blank delimiters and quotes are skipped as blanks when not strict.
  if (delimiter == quote || (!strict && (delimiter <= u' ' || quote <= u' '))) return 0;
  TStringList back;
  back.SetDelimiter(delimiter);
  back.SetQuoteChar(quote);
  back.SetStrictDelimiter(strict);
  back.SetDelimitedText(list.DelimitedText());
  if (!SameLines(list, back)) std::abort();
  return 0;
}
