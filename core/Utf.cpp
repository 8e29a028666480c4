/*
 * Converts text between UTF-8, UTF-16 and UTF-32 one code point at a time. A decoder reads the
 * code point at the caller's index and moves the index on, and an encoder appends it to the
 * output; the public functions loop over these helpers and keep no state between calls. Ill-formed
 * input turns into the replacement character, except in the file name pair, which carries the bad
 * bytes through as lone low surrogates so that they can be turned back.
 */
#include "core/Utf.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Callers pass no surrogates and nothing above 0x10FFFF. U+1F600 less 0x10000 is 0xF600; its top
// ten bits (0x3D) give 0xD83D and its low ten (0x200) give 0xDE00.
void AppendUtf16(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// The lead byte holds the length mark and the top bits, each later byte six more bits: U+20AC
// becomes E2 82 AC.
void AppendUtf8(UTF8String& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point at s[i], advancing i. Ill-formed input yields U+FFFD
// for each maximal invalid subpart (the Unicode recommendation), so decoding
// always makes progress and never swallows a following valid character.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const unsigned char b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // valid range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    // These bounds on the second byte shut out overlong forms (after E0 and F0), surrogates (after
    // ED) and values above 0x10FFFF (after F4).
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kReplacement;
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The offending byte is not consumed, so E2 41 yields U+FFFD and then the letter A.
    if (k == 0 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

// Needs i < s.size(). The pair D83D DE00 gives 0x1F600; a lone half takes up one unit only.
char32_t DecodeUtf16(std::u16string_view s, size_t& i) {
  const char16_t c = s[i++];
  if (c < 0xD800 || c > 0xDFFF) return c;
  if (c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    const char32_t lo = s[i++];
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (lo - 0xDC00);
  }
  return kReplacement;
}

}  // namespace

String UTF8ToString(std::string_view utf8) {
  String out;
  // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendUtf16(out, DecodeUtf8(utf8, i));
  return out;
}

UTF8String StringToUTF8(std::u16string_view s) {
  UTF8String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) AppendUtf8(out, DecodeUtf16(s, i));
  return out;
}

std::u32string StringToUTF32(std::u16string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(DecodeUtf16(s, i));
  return out;
}

String UTF32ToString(std::u32string_view s) {
  String out;
  out.reserve(s.size());
  for (char32_t cp : s) AppendUtf16(out, (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ? kReplacement : cp);
  return out;
}

String FileNameToString(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const size_t start = i;
    const char32_t cp = DecodeUtf8(bytes, i);
    // A replacement character written as such is a character like any other.
    if (cp != kReplacement || bytes.substr(start, i - start) == "\xEF\xBF\xBD") {
      AppendUtf16(out, cp);
      continue;
    }
    // Bytes below 0x80 always decode, so those left here are 0x80 or more: 0xE9 becomes U+DCE9.
    for (size_t k = start; k < i; ++k)
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[k])));
  }
  return out;
}

std::string StringToFileName(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // A low surrogate met here is a lone one: a pair is taken whole below.
    const char16_t c = s[i];
    // Lone surrogates outside this range stand for no byte and become U+FFFD below.
    if (c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(static_cast<char>(c - 0xDC00));
      ++i;
      continue;
    }
    AppendUtf8(out, DecodeUtf16(s, i));
  }
  return out;
}
