// Formatted text: line breaking, alignment, ellipses, prefix characters and
// tabs, measured and drawn in the DC's font.

#include <algorithm>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/text/TextRun.h"

using namespace qvText;

namespace {

const char16_t Ellipsis[] = u"...";

struct TLine {
  std::u16string Text;
  std::vector<int> Source;  // source index of each character of Text; -1 for an inserted ellipsis
  Integer Width = 0;
  bool Shortened = false;
};

bool IsWide(char16_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

class TLayout {
 public:
  TLayout(const TGdiDC& dc, TRealFont& font, UINT flags, Integer tabWidth)
      : FDC(dc), FFont(font), FFlags(flags), FTabs{tabWidth > 0 ? tabWidth : 1, {}} {}

  // Width of s[a, b) drawn from the start of a line.
  Integer Width(const std::u16string& s, size_t a, size_t b) const {
    Integer x = 0;
    size_t run = a;
    for (size_t i = a; i <= b; ++i) {
      const bool tab = i < b && s[i] == u'\t' && (FFlags & DT_EXPANDTABS);
      const bool eol = i < b && (s[i] == u'\r' || s[i] == u'\n');
      if (i == b || tab || eol) {
        x += RunWidth(FDC, FFont, s.data() + run, int(i - run));
        if (tab) x = FTabs.Next(x);
        run = i + 1;
      }
    }
    return x;
  }

  // The longest prefix of s no wider than limit.
  size_t PrefixFitting(const std::u16string& s, Integer limit) const {
    const auto adv = UnitAdvances(FDC, FFont, s.data(), int(s.size()));
    Integer x = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      x = Step(s[i], x, adv[i]);
      if (x > limit) return i;
    }
    return s.size();
  }

  Integer Step(char16_t c, Integer x, Integer advance) const {
    if (c == u'\t' && (FFlags & DT_EXPANDTABS)) return FTabs.Next(x);
    if (c == u'\r' || c == u'\n') return x;
    return x + advance;
  }

  // The pieces of s[a, b) that are drawn as one run each, and where.
  struct TPiece {
    size_t Start, End;
    Integer X;
  };
  std::vector<TPiece> Pieces(const std::u16string& s, size_t a, size_t b) const {
    std::vector<TPiece> out;
    Integer x = 0;
    size_t run = a;
    for (size_t i = a; i <= b; ++i) {
      const bool tab = i < b && s[i] == u'\t' && (FFlags & DT_EXPANDTABS);
      const bool eol = i < b && (s[i] == u'\r' || s[i] == u'\n');
      if (i == b || tab || eol) {
        if (i > run) out.push_back({run, i, x});
        x += RunWidth(FDC, FFont, s.data() + run, int(i - run));
        if (tab) x = FTabs.Next(x);
        run = i + 1;
      }
    }
    return out;
  }

  // Breaks s[a, b) (no line ends inside) into lines no wider than avail.
  void Wrap(const std::u16string& s, const std::vector<Integer>& adv, size_t a, size_t b, Integer avail,
            std::vector<std::pair<size_t, size_t>>& out) {
    const bool charBreak = FFlags & DT_EDITCONTROL;
    const bool wideBreak = !(FFlags & DT_NOFULLWIDTHCHARBREAK);
    size_t pos = a;
    do {
      if (pos >= b) {
        out.push_back({pos, pos});
        return;
      }
      // The longest start that fits, ending at a break opportunity.
      size_t brk = size_t(-1), next = size_t(-1);
      size_t k = pos;
      bool done = false;
      Integer x = 0;
      for (; k < b; ++k) {
        const char16_t c = s[k];
        const bool space = c == u' ' || c == u'\t';
        x = Step(c, x, adv[k]);
        if (space) {
          if (k > pos) brk = k, next = k;
          continue;
        }
        if (x > avail) {
          if (brk != size_t(-1)) break;
          // No break so far: a word wider than the line.
          if (k > pos && wideBreak && IsWide(c)) {
            brk = next = k;
            break;
          }
          if (charBreak) {
            brk = next = std::max(k, pos + 1);
          } else {
            size_t e = k;
            while (e < b && s[e] != u' ' && s[e] != u'\t' && !(wideBreak && e > k && IsWide(s[e]))) ++e;
            brk = next = e;
          }
          break;
        }
        if (wideBreak && IsWide(c) && k + 1 < b && k + 1 > pos) brk = next = k + 1;
      }
      if (k >= b) {
        out.push_back({pos, b});
        done = true;
      } else {
        // Trailing spaces of a wrapped line are dropped, and so are the
        // spaces that would start the next one.
        size_t e = brk;
        while (e > pos && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
        out.push_back({pos, e});
        pos = next;
        while (pos < b && (s[pos] == u' ' || s[pos] == u'\t')) ++pos;
        if (pos >= b) done = true;
      }
      if (done) return;
    } while (true);
  }

  // Cuts the line from its end until it fits with "..." after it.
  void EndEllipsis(TLine& line, Integer avail, bool wordsOnly) const {
    const Integer ew = Width(Ellipsis, 0, 3);
    size_t n = std::min(line.Text.size(), PrefixFitting(line.Text, avail - ew));
    // Word ellipses cut only between words.
    if (wordsOnly && n < line.Text.size() && line.Text[n] != u' ') {
      size_t w = n;
      while (w > 0 && line.Text[w - 1] != u' ') --w;
      if (w > 0) n = w;
    }
    while (n > 0 && line.Text[n - 1] == u' ') --n;
    line.Text.resize(n);
    line.Source.resize(n);
    line.Text += Ellipsis;
    line.Source.insert(line.Source.end(), 3, -1);
    line.Shortened = true;
  }

  // Keeps the last path element and cuts the part before it from its end.
  void PathEllipsis(TLine& line, Integer avail) const {
    const size_t sep = line.Text.find_last_of(u"\\/");
    if (sep == std::u16string::npos) {
      EndEllipsis(line, avail, false);
      return;
    }
    std::u16string tail = line.Text.substr(sep);
    std::vector<int> tailSrc(line.Source.begin() + long(sep), line.Source.end());
    const std::u16string rest = Ellipsis + tail;
    const size_t n = PrefixFitting(line.Text.substr(0, sep), avail - Width(rest, 0, rest.size()));
    auto build = [&](size_t k) { return line.Text.substr(0, k) + rest; };
    std::vector<int> src(line.Source.begin(), line.Source.begin() + long(n));
    src.insert(src.end(), 3, -1);
    src.insert(src.end(), tailSrc.begin(), tailSrc.end());
    line.Text = build(n);
    line.Source = src;
    line.Shortened = true;
    if (Width(line.Text, 0, line.Text.size()) > avail && (FFlags & DT_END_ELLIPSIS)) EndEllipsis(line, avail, false);
  }

 private:
  const TGdiDC& FDC;
  TRealFont& FFont;
  UINT FFlags;
  TTabStops FTabs;
};

// The text as drawn: prefix marks taken out ("&x" underlines x, "&&" is one
// "&"), with each character's index in the caller's text.
struct TShownText {
  std::u16string Text;
  std::vector<int> Source;
  int PrefixAt = -1;  // the underlined character of Text, or -1
};

TShownText StripPrefixes(const char16_t* text, int count, UINT flags) {
  TShownText shown;
  for (int i = 0; i < count; ++i) {
    if (text[i] == u'&' && !(flags & DT_NOPREFIX)) {
      if (i + 1 < count && text[i + 1] == u'&') {
        ++i;
      } else {
        if (i + 1 < count) shown.PrefixAt = int(shown.Text.size());
        continue;
      }
    }
    shown.Text += text[i];
    shown.Source.push_back(i);
  }
  if (flags & DT_HIDEPREFIX) shown.PrefixAt = -1;
  return shown;
}

// The lines of the text: one, or one per line break, each wrapped at word
// breaks to the width available when asked to.
std::vector<TLine> BreakLines(const TShownText& shown, TLayout& layout, const std::vector<Integer>& advances,
                              UINT flags, Integer avail) {
  std::vector<TLine> lines;
  auto addLine = [&](size_t a, size_t b) {
    TLine l;
    l.Text = shown.Text.substr(a, b - a);
    l.Source.assign(shown.Source.begin() + long(a), shown.Source.begin() + long(b));
    l.Width = layout.Width(l.Text, 0, l.Text.size());
    lines.push_back(std::move(l));
  };
  const std::u16string& text = shown.Text;
  if (flags & DT_SINGLELINE) {
    addLine(0, text.size());
    return lines;
  }
  size_t a = 0;
  while (true) {
    size_t b = a;
    while (b < text.size() && text[b] != u'\r' && text[b] != u'\n') ++b;
    if (flags & DT_WORDBREAK) {
      std::vector<std::pair<size_t, size_t>> parts;
      layout.Wrap(text, advances, a, b, avail, parts);
      for (auto& p : parts) addLine(p.first, p.second);
    } else {
      addLine(a, b);
    }
    if (b >= text.size()) break;
    // CR LF, LF CR, CR or LF end a line.
    a = b + 1;
    if (a < text.size() && (text[a] == u'\r' || text[a] == u'\n') && text[a] != text[b]) ++a;
    if (a >= text.size()) break;
  }
  return lines;
}

// An edit control shows no partly visible last line: the lines beyond the
// rows are dropped, the last one shown ending in an ellipsis when asked to.
void KeepWholeRows(std::vector<TLine>& lines, const TLayout& layout, UINT flags, Integer rows, Integer avail) {
  if (Integer(lines.size()) <= rows) return;
  lines.resize(size_t(rows));
  if (!(flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) return;
  TLine& last = lines.back();
  if (layout.Width(last.Text + Ellipsis, 0, last.Text.size() + 3) > avail) {
    layout.EndEllipsis(last, avail, flags & DT_WORD_ELLIPSIS);
  } else {
    last.Text += Ellipsis;
    last.Source.insert(last.Source.end(), 3, -1);
    last.Shortened = true;
  }
  last.Width = layout.Width(last.Text, 0, last.Text.size());
}

// Lines wider than the room get the ellipsis the flags ask for.
void ShortenLines(std::vector<TLine>& lines, const TLayout& layout, UINT flags, Integer avail) {
  for (TLine& l : lines) {
    if (l.Width <= avail) continue;
    if (flags & DT_PATH_ELLIPSIS)
      layout.PathEllipsis(l, avail);
    else if (flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
      layout.EndEllipsis(l, avail, flags & DT_WORD_ELLIPSIS);
    l.Width = layout.Width(l.Text, 0, l.Text.size());
  }
}

// DT_MODIFYSTRING: the first shortened line as shown, in source characters
// (prefix marks kept up to each cut), written over the caller's text.
void WriteShortenedText(const std::vector<TLine>& lines, const char16_t* text, int count, char16_t* writable) {
  for (const TLine& l : lines) {
    if (!l.Shortened) continue;
    const int first = l.Source.empty() || l.Source[0] < 0 ? 0 : l.Source[0];
    std::u16string whole(text, size_t(first));
    int prev = -1;
    for (size_t i = 0; i < l.Text.size(); ++i) {
      const int s = l.Source[i];
      if (s < 0) {
        whole += l.Text[i];
        prev = -1;
        continue;
      }
      for (int k = prev + 1; prev >= 0 && k < s; ++k) whole += text[k];
      whole += text[s];
      prev = s;
    }
    const size_t n = std::min(whole.size(), size_t(count));
    std::memcpy(writable, whole.data(), n * sizeof(char16_t));
    if (n < size_t(count)) writable[n] = 0;
    return;
  }
}

// Where the lines go: the text's left and right edges inside the margins,
// the first line's top, and the clip rectangle.
struct TLinePlace {
  Integer Left, Right, Top, LineHeight;
  RECT Clip;
  bool Clipped;
};

// The background of one line in an opaque DC, inside the clip.
void FillLineBackground(HDC h, Integer x, Integer y, Integer width, Integer height, const TLinePlace& at) {
  RECT fill{x, y, x + width, y + height};
  if (at.Clipped) {
    fill.Left = std::max(fill.Left, at.Clip.Left);
    fill.Top = std::max(fill.Top, at.Clip.Top);
    fill.Right = std::min(fill.Right, at.Clip.Right);
    fill.Bottom = std::min(fill.Bottom, at.Clip.Bottom);
  }
  if (fill.Left < fill.Right && fill.Top < fill.Bottom)
    OutputRun(h, x, y, ETO_OPAQUE, &fill, nullptr, 0, nullptr, true, true);
}

void PaintLines(HDC h, const TGdiDC& dc, const TRealFont& font, const TLayout& layout, const std::vector<TLine>& lines,
                const TShownText& shown, UINT flags, const TLinePlace& at) {
  const Integer avail = at.Right - at.Left;
  const UINT runFlags = (at.Clipped ? ETO_CLIPPED : 0) | ((flags & DT_RTLREADING) ? ETO_RTLREADING : 0);
  Integer lineY = at.Top;
  for (const TLine& l : lines) {
    Integer x = at.Left;
    if (flags & DT_CENTER)
      x = at.Left + (avail - l.Width) / 2;
    else if (flags & DT_RIGHT)
      x = at.Right - l.Width;
    if (!(flags & DT_PREFIXONLY)) {
      if (dc.S.BkMode == OPAQUE && l.Width > 0) FillLineBackground(h, x, lineY, l.Width, font.Height(), at);
      for (const auto& p : layout.Pieces(l.Text, 0, l.Text.size()))
        OutputRun(h, x + p.X, lineY, runFlags, &at.Clip, l.Text.data() + p.Start, int(p.End - p.Start), nullptr, true,
                  true);
    }
    if (shown.PrefixAt >= 0)
      for (size_t i = 0; i < l.Text.size(); ++i)
        if (l.Source[i] >= 0 && l.Source[i] == shown.Source[size_t(shown.PrefixAt)]) {
          const Integer px = layout.Width(l.Text, 0, i), pw = layout.Width(l.Text, i, i + 1);
          UnderlinePrefix(h, x + px, lineY, pw, at.Clipped ? &at.Clip : nullptr);
        }
    lineY += at.LineHeight;
  }
}

int DoDrawText(HDC h, const char16_t* text, int count, LPRECT rect, UINT flags, DRAWTEXTPARAMS* params,
               char16_t* writable) {
  TGdiDC* dc = qvGdi::FindDC(h);
  if (!dc || !rect || (!text && count != 0)) return 0;
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
  }
  Integer tabChars = 8;
  if (flags & DT_TABSTOP) {
    tabChars = Integer((flags >> 8) & 0xFF);
    flags &= ~UINT(0xFF00);
  }
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  auto font = DCFont(*dc);
  const Integer lineHeight = font->Height() + ((flags & DT_EXTERNALLEADING) ? font->ExternalLeading : 0);
  const Integer leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  const Integer left = rect->Left + leftMargin, right = rect->Right - rightMargin;
  const Integer avail = right - left;
  const bool single = flags & DT_SINGLELINE;
  if (params) params->uiLengthDrawn = UINT(count);

  const TShownText shown = StripPrefixes(text, count, flags);
  if (shown.Text.empty() && count == 0) {
    if (flags & DT_CALCRECT) {
      rect->Right = rect->Left;
      rect->Bottom = rect->Top;
    }
    return 0;
  }
  TLayout layout(*dc, *font, flags, tabChars * font->AveCharWidth);
  const std::vector<Integer> advances = UnitAdvances(*dc, *font, shown.Text.data(), int(shown.Text.size()));
  std::vector<TLine> lines = BreakLines(shown, layout, advances, flags, avail);
  if ((flags & DT_EDITCONTROL) && !(flags & DT_CALCRECT) && !single && lines.size() > 1)
    KeepWholeRows(lines, layout, flags,
                  std::max<Integer>(1, (rect->Bottom - rect->Top) / std::max<Integer>(1, lineHeight)), avail);
  ShortenLines(lines, layout, flags, avail);
  if (writable && (flags & DT_MODIFYSTRING) && (flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)))
    WriteShortenedText(lines, text, count, writable);

  Integer maxWidth = 0;
  for (const TLine& l : lines) maxWidth = std::max(maxWidth, l.Width);
  const Integer height = Integer(lines.size()) * lineHeight;

  Integer y = rect->Top;
  if (single && (flags & DT_VCENTER))
    y = rect->Top + (rect->Bottom - rect->Top - lineHeight) / 2;
  else if (single && (flags & DT_BOTTOM))
    y = rect->Bottom - lineHeight;

  if (flags & DT_CALCRECT) {
    rect->Right = left + maxWidth + rightMargin;
    rect->Bottom = rect->Top + height;
    return height;
  }

  PaintLines(h, *dc, *font, layout, lines, shown, flags,
             TLinePlace{left, right, y, lineHeight, *rect, !(flags & DT_NOCLIP)});
  if (single && (flags & (DT_VCENTER | DT_BOTTOM))) return y - rect->Top + lineHeight;
  return height;
}

}  // namespace

int DrawTextW(HDC dc, const char16_t* text, int count, LPRECT rect, UINT format) {
  return DoDrawText(dc, text, count, rect, format, nullptr, nullptr);
}

int DrawTextW(HDC dc, char16_t* text, int count, LPRECT rect, UINT format) {
  return DoDrawText(dc, text, count, rect, format, nullptr, text);
}

int DrawTextExW(HDC dc, char16_t* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  return DoDrawText(dc, text, count, rect, format, params, text);
}
