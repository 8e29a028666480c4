/*
 * Provides stateless helpers for UTF-16 strings: code page conversion, case mapping, comparison,
 * searching, quoting, Boolean parsing and field lists. Two families run side by side: the plain
 * functions fold only ASCII letters and compare code units, while the Ansi ones map Unicode case
 * through a fixed locale and compare by the collation of the process. Pos, PosEx and Copy count
 * positions from 1, with 0 for not found, whereas ExtractFieldName keeps an offset from 0. The one
 * thing kept between calls is the case mapping locale, created on first use.
 */
#include "core/Strings.h"

#include <locale.h>

#include <cwchar>
#include <cwctype>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Utf.h"

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1
// control of the same number, as the system's converter does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  // The place in the table plus 0x80 is the byte: U+2019 is entry 18 and gives 0x92. Characters
  // the page lacks become "?".
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// CP_ACP counts as UTF-8 here, in step with GetACP.
bool IsUtf8Page(Cardinal codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

[[noreturn]] void Unsupported(Cardinal codePage) { throw EConvertError(Format(SUnsupportedCodePage, {codePage})); }

// Case mapping must not depend on whatever LC_CTYPE the process runs with.
locale_t UnicodeCType() {
  // Created once and kept for the life of the process. Systems spell the name in two ways; if
  // neither exists the result is null and MapUnicode falls back to the current locale.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(0));
    return l;
  }();
  return loc;
}

String MapUnicode(const String& s, bool upper) {
  String r = s;
  const locale_t loc = UnicodeCType();
  for (char16_t& c : r) {
    if (c < 0x80) {
      if (upper && c >= u'a' && c <= u'z') c -= 32;
      if (!upper && c >= u'A' && c <= u'Z') c += 32;
      continue;
    }
    // Half of a surrogate pair has no case of its own, so characters above U+FFFF stay unchanged.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const wint_t m = loc ? (upper ? towupper_l(c, loc) : towlower_l(c, loc)) : (upper ? towupper(c) : towlower(c));
    // A mapping that does not fit one code unit is dropped. The result thus has the same length as
    // s, unit for unit, which StringReplace relies on.
    if (m <= 0xFFFF) c = static_cast<char16_t>(m);
  }
  return r;
}

// Gives one wchar_t per code point, which needs a 32-bit wchar_t, so that wcscoll sees whole
// characters instead of surrogates.
std::wstring Wide(const String& s) {
  const std::u32string u = StringToUTF32(s);
  return std::wstring(u.begin(), u.end());
}

Integer Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

}  // namespace

// ---- code pages ------------------------------------------------------------

Cardinal GetACP() { return CP_UTF8; }

AnsiString StringToAnsi(const String& s) { return StringToUTF8(s); }
String AnsiToString(const AnsiString& s) { return UTF8ToString(s); }

RawByteString StringToCodePage(const String& s, Cardinal codePage) {
  if (IsUtf8Page(codePage)) return StringToUTF8(s);
  if (codePage != 1252) Unsupported(codePage);
  RawByteString r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // A surrogate pair is one character the page lacks: one "?".
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ++i;
    r.push_back(EncodeCp1252(c));
  }
  return r;
}

String CodePageToString(std::string_view bytes, Cardinal codePage) {
  if (IsUtf8Page(codePage)) return UTF8ToString(bytes);
  if (codePage != 1252) Unsupported(codePage);
  String r;
  r.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Only 0x80 to 0x9F go through the table; every other byte equals its code point.
    r.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return r;
}

// ---- case ------------------------------------------------------------------------

String UpperCase(const String& s) {
  String r = s;
  for (char16_t& c : r) c = AsciiUpper(c);
  return r;
}

String LowerCase(const String& s) {
  String r = s;
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c += 32;
  return r;
}

String AnsiUpperCase(const String& s) { return MapUnicode(s, true); }
String AnsiLowerCase(const String& s) { return MapUnicode(s, false); }

// ---- comparison ------------------------------------------------------------------

Integer CompareStr(const String& a, const String& b) { return Sign(a.compare(b)); }

Integer CompareText(const String& a, const String& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Folding to upper case puts "_" (0x5F) after all letters, as "a" counts as 0x41.
    const int d = int(AsciiUpper(a[i])) - int(AsciiUpper(b[i]));
    if (d) return Sign(d);
  }
  // With an equal common part the shorter text comes first: "a" against "AB" gives -1.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

Integer AnsiCompareStr(const String& a, const String& b) {
  const int r = std::wcscoll(Wide(a).c_str(), Wide(b).c_str());
  // Collation may call distinct texts equal; keep a total order.
  return r ? Sign(r) : CompareStr(a, b);
}

Integer AnsiCompareText(const String& a, const String& b) {
  // Lowercasing both sides makes "ABC" and "abc" equal. There is no tie-break as in
  // AnsiCompareStr, so distinct texts that the collation ranks the same also give 0.
  return Sign(std::wcscoll(Wide(AnsiLowerCase(a)).c_str(), Wide(AnsiLowerCase(b)).c_str()));
}

bool SameStr(const String& a, const String& b) { return a == b; }
// ASCII folding never changes a length, so texts of different length cannot match and are ruled
// out first.
bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }
bool AnsiSameStr(const String& a, const String& b) { return AnsiCompareStr(a, b) == 0; }
bool AnsiSameText(const String& a, const String& b) { return AnsiCompareText(a, b) == 0; }

// ---- trimming, searching ---------------------------------------------------------

String Trim(const String& s) {
  // Control characters are trimmed like spaces. In a text of nothing else i reaches n, the second
  // loop stops there and the result is empty.
  size_t i = 0, n = s.size();
  while (i < n && s[i] <= u' ') ++i;
  while (n > i && s[n - 1] <= u' ') --n;
  return s.substr(i, n - i);
}

String TrimLeft(const String& s) {
  size_t i = 0;
  while (i < s.size() && s[i] <= u' ') ++i;
  return s.substr(i);
}

String TrimRight(const String& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] <= u' ') --n;
  return s.substr(0, n);
}

Integer Pos(const String& sub, const String& s) { return PosEx(sub, s, 1); }

Integer PosEx(const String& sub, const String& s, Integer offset) {
  if (sub.empty() || offset < 1 || size_t(offset) > s.size()) return 0;
  // Converts to the zero-based find and back: "b" in "abcb" from offset 3 is searched from 2,
  // found at 3 and returned as 4.
  const size_t at = s.find(sub, size_t(offset) - 1);
  return at == String::npos ? 0 : Integer(at) + 1;
}

String Copy(const String& s, Integer index, Integer count) {
  // A low index is raised without shortening count, so Copy("abc", 0, 2) gives "ab". A count past
  // the end is cut off by substr.
  if (index < 1) index = 1;
  if (count <= 0 || size_t(index) > s.size()) return String();
  return s.substr(size_t(index) - 1, size_t(count));
}

String StringOfChar(Char c, Integer count) { return count > 0 ? String(size_t(count), c) : String(); }

String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags) {
  // An empty pattern would match at the same place forever, as from would not advance.
  if (oldPattern.empty()) return s;
  const bool ignoreCase = flags.Contains(rfIgnoreCase);
  // Ignoring case, the search runs on upper-case copies while the output is taken from s, which
  // works because AnsiUpperCase keeps every offset. Replacing all "x" by "-" in "aXbx" finds 1 and
  // 3 and gives "a-b-".
  const String haystack = ignoreCase ? AnsiUpperCase(s) : String();
  const String needle = ignoreCase ? AnsiUpperCase(oldPattern) : String();
  const String& text = ignoreCase ? haystack : s;
  const String& pattern = ignoreCase ? needle : oldPattern;
  String r;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(pattern, from);
    if (at == String::npos) break;
    r.append(s, from, at - from);
    r += newPattern;
    // Continues behind the match in the source text, so inserted text is never searched again and
    // replacing "a" by "aa" ends.
    from = at + pattern.size();
    if (!flags.Contains(rfReplaceAll)) break;
  }
  r.append(s, from, String::npos);
  return r;
}

// ---- quoting ---------------------------------------------------------------------

String QuotedStr(const String& s) { return AnsiQuotedStr(s, u'\''); }

String AnsiQuotedStr(const String& s, Char quote) {
  String r(1, quote);
  for (const char16_t c : s) {
    r.push_back(c);
    // Doubles a quote inside the text, so it's becomes 'it''s'.
    if (c == quote) r.push_back(c);
  }
  r.push_back(quote);
  return r;
}

String AnsiDequotedStr(const String& s, Char quote) {
  if (s.empty() || s[0] != quote) return s;
  String r;
  size_t i = 1;
  bool closed = false;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r.push_back(quote);
        i += 2;
        continue;
      }
      closed = true;
      ++i;
      break;
    }
    r.push_back(s[i++]);
  }
  const bool atEnd = i >= s.size();
  // Decides between the unquoted text and s unchanged. With '"' as the quote, "ab"cd gives ab and
  // drops the rest, while "ab without its closing quote and ""x come back as they were.
  if ((!closed || r.empty() || atEnd) && s.back() != quote) return s;
  return r;
}

bool IsValidIdent(const String& ident, bool allowDots) {
  auto isAlpha = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
  auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  if (ident.empty()) return false;
  // True where a part must begin, at the start and after each allowed dot; a digit or a second dot
  // there fails.
  bool partStart = true;
  for (const char16_t c : ident) {
    if (partStart) {
      if (!isAlpha(c)) return false;
      partStart = false;
    } else if (c == u'.' && allowDots) {
      partStart = true;
    } else if (!isAlpha(c) && !isDigit(c)) {
      return false;
    }
  }
  // Still true after a trailing dot, so "a." is refused.
  return !partStart;
}

// ---- Booleans --------------------------------------------------------------------

String BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? u"True" : u"False";
  return value ? u"-1" : u"0";
}

bool TryStrToBool(const String& s, bool& value) {
  Double d;
  // Numbers are tried first and any but zero is true, so the "-1" and "0" of BoolToStr read back.
  // When nothing matches, value is left untouched.
  if (TryStrToFloat(s, d)) {
    value = d != 0;
    return true;
  }
  if (AnsiSameText(s, u"True")) {
    value = true;
    return true;
  }
  if (AnsiSameText(s, u"False")) {
    value = false;
    return true;
  }
  return false;
}

bool StrToBool(const String& s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError(Format(SInvalidBoolean, {s}));
  return v;
}

bool StrToBoolDef(const String& s, bool def) {
  bool v;
  return TryStrToBool(s, v) ? v : def;
}

// ---- field lists -----------------------------------------------------------------

String ExtractFieldName(const String& fields, Integer& pos) {
  if (pos < 0) pos = 0;
  size_t i = size_t(pos);
  if (i >= fields.size()) {
    pos = Integer(fields.size());
    return String();
  }
  size_t end = fields.find(u';', i);
  if (end == String::npos) end = fields.size();
  const String name = Trim(fields.substr(i, end - i));
  // Steps over the semicolon, or to the end when there is none. With "ID; Name" the first call
  // returns ID and sets pos to 3, the second returns Name and sets it to 8.
  pos = Integer(end < fields.size() ? end + 1 : end);
  return name;
}

std::vector<String> SplitFieldNames(const String& fields) {
  std::vector<String> names;
  // Each call moves pos forward by at least one, so the loop ends. "A;;B" yields an empty name in
  // the middle, but "A;" yields only A.
  Integer pos = 0;
  while (size_t(pos) < fields.size()) names.push_back(ExtractFieldName(fields, pos));
  return names;
}
