/*
 * Turns a line of UTF-16 text from logical into visual order with FriBidi and reports which source
 * unit each output unit came from. Text is decoded to code points, given embedding levels,
 * mirrored, reordered, then encoded again. A false return means no reordering was done and leaves
 * both outputs untouched.
 */
#include <fribidi.h>

#include "platform/text/TextRun.h"

namespace {

// Works on single UTF-16 units, so right-to-left characters beyond the BMP are recognised by their
// high surrogate: 0xD802 and 0xD803 cover U+10800 to U+10FFF.
bool IsRtl(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0xD802 && c <= 0xD803);
}

}  // namespace

namespace qvText {

bool VisualOrder(const char16_t* text, int count, bool rtl, std::u16string& visual, std::vector<int>& source) {
  bool any = rtl;
  for (int i = 0; i < count && !any; ++i) any = IsRtl(text[i]);
  if (!any || count <= 0) return false;
  // Code points with the unit each starts at.
  std::vector<FriBidiChar> cps;
  std::vector<int> start;
  for (int i = 0; i < count; ++i) {
    char32_t c = text[i];
    start.push_back(i);
    // An unpaired surrogate fails this test and passes through as its own code point.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    cps.push_back(c);
  }
  const FriBidiStrIndex n = FriBidiStrIndex(cps.size());
  std::vector<FriBidiCharType> types(cps.size());
  std::vector<FriBidiBracketType> brackets(cps.size());
  std::vector<FriBidiLevel> levels(cps.size());
  std::vector<FriBidiStrIndex> map(cps.size());
  fribidi_get_bidi_types(cps.data(), n, types.data());
  fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
  FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) return false;
  // Brackets and the like face the way their run reads.
  fribidi_shape_mirroring(levels.data(), n, cps.data());
  // Starts as the identity; the reordering permutes it along with cps, so map[i] becomes the
  // logical index of visual position i.
  for (FriBidiStrIndex i = 0; i < n; ++i) map[size_t(i)] = i;
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), cps.data(), map.data()))
    return false;
  visual.clear();
  source.clear();
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    const int from = start[size_t(map[i])];
    if (c >= 0x10000) {
      visual += char16_t(0xD800 + ((c - 0x10000) >> 10));
      visual += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      // The high surrogate stays first even in right-to-left runs, keeping the pair valid.
      source.push_back(from);
      source.push_back(from + 1);
    } else {
      visual += char16_t(c);
      source.push_back(from);
    }
  }
  return true;
}

}  // namespace qvText
