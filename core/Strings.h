#pragma once
// Text routines with the framework's rules: 8-bit code pages, case mapping
// (ASCII-only and full Unicode), plain and locale-aware comparison, trimming,
// searching (1-based positions, 0 for not found), replacing, quoting.

#include <string_view>
#include <vector>

#include "core/Sets.h"
#include "core/Types.h"

inline constexpr const char16_t* SInvalidBoolean = u"'%s' is not a valid boolean value";
inline constexpr const char16_t* SUnsupportedCodePage = u"Code page %d is not supported";

// Code pages: the "ANSI" page of this system is UTF-8.
inline constexpr Cardinal CP_ACP = 0;
inline constexpr Cardinal CP_UTF8 = 65001;
Cardinal GetACP();
AnsiString StringToAnsi(const String& s);
String AnsiToString(const AnsiString& s);
// Pages 0 (ANSI), 65001 and 1252; characters a page lacks become "?". Other
// pages raise EConvertError.
RawByteString StringToCodePage(const String& s, Cardinal codePage);
String CodePageToString(std::string_view bytes, Cardinal codePage);

// ASCII letters only.
String UpperCase(const String& s);
String LowerCase(const String& s);
// Every letter of the Basic Multilingual Plane.
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);

// Results are < 0, 0 or > 0. CompareStr is ordinal; CompareText ignores the
// case of ASCII letters; the Ansi ones follow the process locale's collation.
Integer CompareStr(const String& a, const String& b);
Integer CompareText(const String& a, const String& b);
Integer AnsiCompareStr(const String& a, const String& b);
Integer AnsiCompareText(const String& a, const String& b);
bool SameStr(const String& a, const String& b);
bool SameText(const String& a, const String& b);
bool AnsiSameStr(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);

// Remove characters up to and including " " (controls and blanks).
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);

// 1-based position of `sub` in `s`, 0 when absent or `sub` is empty.
Integer Pos(const String& sub, const String& s);
// Same, searching from the 1-based `offset`; 0 when offset is out of range.
Integer PosEx(const String& sub, const String& s, Integer offset = 1);
// `count` characters from the 1-based `index`, clamped to the text.
String Copy(const String& s, Integer index, Integer count);
String StringOfChar(Char c, Integer count);

enum TReplaceFlag : Byte { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;
String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags);

String QuotedStr(const String& s);
String AnsiQuotedStr(const String& s, Char quote);
// Removes the quotes and undoubles inner ones; text not properly quoted
// comes back unchanged.
String AnsiDequotedStr(const String& s, Char quote);

// Letters, digits and "_", not starting with a digit; with allowDots, a
// dotted chain of such names.
bool IsValidIdent(const String& ident, bool allowDots = false);

// "True"/"False" with useBoolStrs, else "-1"/"0". Parsing accepts those words
// in any case and any number (non-zero is True).
String BoolToStr(bool value, bool useBoolStrs = false);
bool TryStrToBool(const String& s, bool& value);
bool StrToBool(const String& s);
bool StrToBoolDef(const String& s, bool def);

// Next name of a ";"-separated field list, trimmed; `pos` is the 0-based
// position to read from and moves past the separator.
String ExtractFieldName(const String& fields, Integer& pos);
std::vector<String> SplitFieldNames(const String& fields);
