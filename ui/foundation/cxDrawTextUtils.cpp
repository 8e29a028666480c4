/*
 * Lays out and draws text in rows on a GDI device context. DrawFormattedText runs the whole path:
 * FillTextParamsForDC turns flags and font metrics into parameters, BuildTextRows cuts the text
 * into rows, PositionTextRows sets their origins and DrawTextRowsWithHighlight paints them with
 * selection and ellipsis. The font must be selected before the first step, because every later
 * measure depends on it. Rows point into the text passed in, so that text must outlive them. Small
 * text is painted with pattern brushes that the callbacks in RegisterUnit create and free.
 */
#include "ui/foundation/cxDrawTextUtils.h"

// Text goes to the platform's wide calls only, whatever the reported system:
// there are no 8-bit text calls here, and the ANSI code page is UTF-8, so a
// conversion for an old system would gain nothing.

#include <algorithm>
#include <cmath>

#include "core/Units.h"
#include "framework/Graphics.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGraphics.h"

// Makes room for row ACount and clears that row, so nothing remains in it from an earlier layout.
// Growing may move the dynamic rows, so a row reference must be fetched after this call. If two
// dynamic rows are needed and none exist, six are allocated and the next four calls don't grow.
void TcxTextRows::SetCapacity(Integer ACount) {
  if (ACount <= 0) return;
  const Integer dynamic = ACount - StaticRowCount;
  // Grows with four spare rows at a time.
  if (dynamic > Integer(DynamicRows.size())) DynamicRows.resize(size_t(dynamic + 4));
  Row(ACount - 1) = TcxTextRow();
}

namespace cxDrawTextUtils {

namespace {

// Index 0 is the regular pattern, index 1 the bold one; both are null while the unit is not
// initialized.
HBRUSH gPatternBrushes[2] = {nullptr, nullptr};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The options that decide where a row ends. They are the same for the whole text except
// LastRowWithEllipsis, which BuildTextRows sets anew for each row.
struct TRowFormat {
  Integer AlignX = taLeft;
  bool BreakByWords = false, BreakByChars = false, CalcRect = false, EditControl = false, EndEllipsis = false,
       ExpandTabs = false, ExcelStyle = false, SingleLine = false, LastRowWithEllipsis = false;
};

TRowFormat RowFormatOf(const TcxTextParams& P) {
  TRowFormat f;
  f.AlignX = P.TextAlignX;
  // Justified and distributed text wraps even without the word break flag, since it needs a width
  // to fill. A single line does not wrap.
  f.BreakByWords = !P.SingleLine && (P.WordBreak || P.TextAlignX == taJustifyX || P.TextAlignX == taDistributeX);
  // Cutting inside a word is a refinement of word wrapping and has no effect without it.
  f.BreakByChars = f.BreakByWords && (P.CharBreak || P.EditControl);
  f.CalcRect = P.CalcRect;
  f.EditControl = P.EditControl;
  f.EndEllipsis = P.EndEllipsis;
  f.ExpandTabs = P.ExpandTabs;
  f.ExcelStyle = P.ExcelStyle;
  f.SingleLine = P.SingleLine;
  return f;
}

TSize DefaultMeasure(HDC ADC, const char16_t* AText, Integer ALength, bool AExpandTabs, void*) {
  return MeasureTextExtent(ADC, AText, ALength, AExpandTabs);
}

// End of the word that starts at APos.
Integer FindWordEnd(const char16_t* T, Integer APos, Integer AEnd) {
  if (APos >= AEnd) return AEnd;
  // A space is a word of its own, so a row can end on either side of it.
  if (IsSpace(T[APos])) return APos + 1;
  if (IsWideCjkChar(T[APos])) {
    Integer e = APos + 1;
    // A character that may not start a line stays with the wide character before it: an ideograph
    // followed by U+3002 comes back as one word of two characters.
    if (e < AEnd && IsNoLineStartChar(T[e])) ++e;
    return e;
  }
  // A line break at APos gives an empty word, which lets TakeNextRow see the break at once.
  Integer i = APos;
  while (i < AEnd && !IsSpace(T[i]) && !IsLineBreak(T[i]) && !IsWideCjkChar(T[i])) ++i;
  return i;
}

Integer FindLineEnd(const char16_t* T, Integer APos, Integer AEnd) {
  while (APos < AEnd && !IsLineBreak(T[APos])) ++APos;
  return APos;
}

// Past a CR (LF) or LF (CR) pair at APos.
Integer SkipLineBreak(const char16_t* T, Integer APos, Integer AEnd) {
  if (APos >= AEnd) return APos;
  const char16_t first = T[APos++];
  // Two different break characters count as one break, two equal ones as two: CR LF is skipped
  // whole, while LF LF leaves the second for an empty row.
  if (APos < AEnd && IsLineBreak(T[APos]) && T[APos] != first) ++APos;
  return APos;
}

// The longest prefix of the word that fits in AWidth; at least one character.
Integer FitWordPrefix(HDC ADC, const char16_t* AWord, Integer ALength, Integer AWidth, bool AExpandTabs,
                      void* AUserData, TcxMeasureTextProc AMeasure) {
  Integer lo = 0, hi = ALength;
  while (lo < hi) {
    // Rounds up, so that lo = mid moves forward when hi is lo + 1; rounding down would loop there.
    // With five characters of which three fit, mid is 3 (fits), then 4 (too wide), and the result
    // is 3.
    const Integer mid = (lo + hi + 1) / 2;
    if (AMeasure(ADC, AWord, mid, AExpandTabs, AUserData).cx <= AWidth) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // One character is taken even when nothing fits, otherwise the layout would not advance in a
  // very narrow rectangle.
  return std::max<Integer>(lo, 1);
}

// Length counts the characters to draw, without the line break or trimmed spaces. Next is the
// offset in the whole text where the following row starts, so it can lie beyond the end of this
// row. BreakCount is set for justified rows and tells how many spaces share the spare width.
struct TTakenRow {
  Integer Length = 0;
  Integer Next = 0;
  Integer BreakCount = 0;
};

// Adds words to the row until one overflows AWidth or a line break is met, then trims the spaces
// around a wrap. For width 100 with "aaa" 40 wide, a space 10 and "bbb" 60, the total of 110
// overflows at "bbb": the row ends at offset 4 and the next one starts there.
TTakenRow TakeNextRow(HDC ADC, const char16_t* T, Integer AStart, Integer AEnd, Integer AWidth, const TRowFormat& F,
                      void* AUserData, TcxMeasureTextProc AMeasure) {
  Integer p = AStart, rowEnd = AEnd, next = AEnd, widthBefore = 0;
  bool wrapped = false;
  while (p < AEnd) {
    const Integer stop = (F.CalcRect || !F.BreakByWords) ? FindLineEnd(T, p, AEnd) : FindWordEnd(T, p, AEnd);
    // Measured from the start of the row, not of the word, so that tabs get the width they have in
    // the drawn row.
    const Integer width = AMeasure(ADC, T + AStart, stop - AStart, F.ExpandTabs, AUserData).cx;
    if (F.BreakByWords && width > AWidth) {
      // The overflowing word moves to the next row, unless it is the first one here. On a last row
      // with an ellipsis it stays, so that drawing can cut inside it.
      if (p > AStart && !F.LastRowWithEllipsis) {
        rowEnd = next = p;
        wrapped = true;
      } else if (F.BreakByChars) {
        // The prefix has to fit in what the earlier words left free; for the first word
        // widthBefore is 0 and the whole width is available.
        rowEnd = next =
            p + FitWordPrefix(ADC, T + p, stop - p, AWidth - widthBefore, F.ExpandTabs, AUserData, AMeasure);
        wrapped = true;
      } else {
        rowEnd = next = stop;
        wrapped = true;
        // The line break after the overflowing word ends this row; left for
        // the next one it would make an empty row the text does not have.
        if (stop < AEnd && IsLineBreak(T[stop])) {
          next = SkipLineBreak(T, stop, AEnd);
          wrapped = false;
        }
      }
      break;
    }
    if (stop < AEnd && IsLineBreak(T[stop])) {
      rowEnd = stop;
      next = SkipLineBreak(T, stop, AEnd);
      wrapped = false;
      break;
    }
    widthBefore = width;
    p = std::max(stop, p + 1);
  }
  TTakenRow row;
  // Spaces are trimmed at wraps only; those before a line break or the end of the text belong to
  // the row.
  if (wrapped && next < AEnd) {
    switch (F.AlignX) {
      case taLeft:
        // A space that itself caused the wrap would otherwise indent the next row.
        if (IsSpace(T[next])) ++next;
        break;
      case taCenterX:
        // A trailing space would count in the row's width and shift the centred text to the left.
        if (rowEnd > AStart && IsSpace(T[rowEnd - 1])) --rowEnd;
        if (next < AEnd && IsSpace(T[next])) ++next;
        break;
      case taRight:
        if (rowEnd > AStart && IsSpace(T[rowEnd - 1])) --rowEnd;
        break;
      default: break;
    }
    if (F.ExcelStyle)
      while (next < AEnd && T[next] == u' ') ++next;
  }
  // A justified row that ends at a line break or the end of the text keeps its natural width;
  // distributed rows are stretched there too. Trailing spaces go first so that only inner ones are
  // counted: "aa bb " gives a BreakCount of 1.
  if (F.AlignX == taDistributeX || (F.AlignX == taJustifyX && wrapped)) {
    while (rowEnd > AStart && IsSpace(T[rowEnd - 1])) --rowEnd;
    for (Integer i = AStart; i < rowEnd; ++i) row.BreakCount += IsSpace(T[i]);
  }
  row.Length = rowEnd - AStart;
  row.Next = next;
  return row;
}

// Logical size of a number of device pixels.
TSize LogicalSize(HDC ADC, Integer ADevicePixels) {
  // Two points are converted and subtracted so that the origin of the mapping cancels out; abs
  // covers axes that run the other way.
  POINT p[2] = {{0, 0}, {ADevicePixels, ADevicePixels}};
  DPtoLP(ADC, p, 2);
  return TSize{std::abs(p[1].X - p[0].X), std::abs(p[1].Y - p[0].Y)};
}

bool IsMetafileDC(HDC ADC) {
  const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(ADC));
  return type == OBJ_METADC || type == OBJ_METAFILE || type == OBJ_ENHMETADC || type == OBJ_ENHMETAFILE;
}

}  // namespace

// Characters that a double-byte ANSI code page encodes in two bytes count as
// wide too where such a page is in use; the ANSI page here is UTF-8, which
// takes two bytes or more for every character from 128 up, accented Latin
// letters included, so only the blocks decide.
bool IsWideCjkChar(char16_t C) {
  return C >= 128 && ((C >= 0x4E00 && C <= 0x9FFF) || (C >= 0x3040 && C <= 0x309F) || (C >= 0x30A0 && C <= 0x30FF) ||
                      (C >= 0xAC00 && C <= 0xD7A3));
}

bool IsNoLineStartChar(char16_t C) {
  static const char16_t ranges[][2] = {
      {0x0021, 0x0021}, {0x0025, 0x0025}, {0x0029, 0x0029}, {0x002C, 0x002C}, {0x002E, 0x002E}, {0x003A, 0x003B},
      {0x003E, 0x003F}, {0x005D, 0x005D}, {0x007D, 0x007D}, {0x00A8, 0x00A8}, {0x00B0, 0x00B0}, {0x00B7, 0x00B7},
      {0x02C7, 0x02C7}, {0x02C9, 0x02C9}, {0x2013, 0x2016}, {0x2018, 0x2019}, {0x201D, 0x201D}, {0x2022, 0x2022},
      {0x2025, 0x2027}, {0x2032, 0x2033}, {0x2103, 0x2103}, {0x2236, 0x2236}, {0x2574, 0x2574}, {0x3001, 0x3003},
      {0x3005, 0x3005}, {0x3009, 0x3009}, {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F}, {0x3011, 0x3011},
      {0x3015, 0x3015}, {0x3017, 0x3017}, {0x301E, 0x301E}, {0x309B, 0x309C}, {0xFE30, 0xFE31}, {0xFE33, 0xFE34},
      {0xFE36, 0xFE36}, {0xFE38, 0xFE38}, {0xFE3A, 0xFE3A}, {0xFE3C, 0xFE3C}, {0xFE3E, 0xFE3E}, {0xFE40, 0xFE40},
      {0xFE42, 0xFE42}, {0xFE44, 0xFE44}, {0xFE4F, 0xFE52}, {0xFE54, 0xFE57}, {0xFE5A, 0xFE5A}, {0xFE5C, 0xFE5C},
      {0xFE5E, 0xFE5E}, {0xFF01, 0xFF02}, {0xFF05, 0xFF05}, {0xFF07, 0xFF07}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0E},
      {0xFF1A, 0xFF1B}, {0xFF1E, 0xFF1F}, {0xFF3D, 0xFF3D}, {0xFF5C, 0xFF5E}, {0xFF61, 0xFF61}, {0xFF63, 0xFF64},
      {0xFF9E, 0xFF9F}, {0xFFE0, 0xFFFF}};
  for (const auto& r : ranges)
    if (C >= r[0] && C <= r[1]) return true;
  return false;
}

String RemoveAccelChars(const String& AText) {
  String result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // The mark is dropped and the character after it copied unchecked, so "&File" becomes "File"
    // and "A && B" becomes "A & B". A mark at the very end disappears.
    if (AText[i] == u'&') {
      if (++i >= AText.size()) break;
    }
    result += AText[i];
  }
  return result;
}

HBRUSH PatternBrush(bool ABold) { return gPatternBrushes[ABold ? 1 : 0]; }

// Plain text uses the simple extent call. Text with tabs uses the tabbed one up to 4095
// characters, and DrawText beyond that.
TSize MeasureTextExtent(HDC ADC, const char16_t* AText, Integer ALength, bool AExpandTabs) {
  TSize size{0, 0};
  if (ALength <= 0) return size;
  auto drawTextSize = [&](Integer ACount) {
    RECT r{0, 0, 0, 0};
    const Integer h = DrawTextW(ADC, AText, ACount, &r, 0x0C60);
    return TSize{r.Right - r.Left, h};
  };
  if (!AExpandTabs) {
    SIZE s{0, 0};
    GetTextExtentPoint32W(ADC, AText, ALength, &s);
    return TSize{s.cx, s.cy};
  }
  if (ALength > 4095) {
    size = drawTextSize(ALength);
    // When the whole text reports no width, the width of its first 4096 characters is used
    // instead.
    if (ALength >= 4097 && size.cx == 0) size = drawTextSize(4096);
    return size;
  }
  const DWORD e = GetTabbedTextExtentW(ADC, AText, ALength, 0, nullptr);
  // The width is in the low word and the height in the high word: 0x00140064 means 100 wide and 20
  // high.
  size = TSize{Integer(e & 0xFFFF), Integer(e >> 16)};
  // The tabbed extent is a 16-bit value, held at 0xFFFF here rather than
  // wrapped, and tabs make a text far wider than its characters: a text that
  // reaches the limit takes the whole width DrawText measures.
  if (size.cx >= 0xFFFF) size.cx = std::max(size.cx, drawTextSize(ALength).cx);
  return size;
}

void FillTextParamsForDC(HDC ADC, Cardinal AFlags, TcxTextParams& P, double ALineSpacing) {
  // Starts from defaults, so nothing set in P before the call survives.
  P = TcxTextParams{};
  TEXTMETRICW tm{};
  GetTextMetricsW(ADC, &tm);
  P.Bold = tm.tmWeight >= FW_BOLD;
  P.BreakChar = tm.tmBreakChar;
  P.MaxCharWidth = tm.tmMaxCharWidth;
  P.RowHeight = tm.tmHeight;
  P.CharSet = tm.tmCharSet;
  // The low three bits hold the horizontal alignment, with values past taDistributeX held to it.
  // Bits 4 and 5 hold the vertical one: flags of 0x21 give 1 across and 2 down.
  P.TextAlignX = Byte(std::min<Cardinal>(AFlags & 7, taDistributeX));
  P.TextAlignY = Byte((AFlags >> 4) & 3);
  P.WordBreak = AFlags & CXTO_WORDBREAK;
  P.SingleLine = AFlags & CXTO_SINGLELINE;
  P.ExpandTabs = AFlags & CXTO_EXPANDTABS;
  P.EndEllipsis = AFlags & CXTO_END_ELLIPSIS;
  P.PatternedText = AFlags & CXTO_PATTERNEDTEXT;
  P.ExternalLeading = AFlags & CXTO_EXTERNALLEADING;
  P.EditControl = AFlags & CXTO_EDITCONTROL;
  P.NoClip = AFlags & CXTO_NOCLIP;
  P.AutoIndents = AFlags & CXTO_AUTOINDENTS;
  // Far-eastern text has few spaces: its long runs are cut between characters.
  P.CharBreak = (AFlags & CXTO_CHARBREAK) || cxGraphics::IsFarEastLocale();
  P.PreventLeftExceed = AFlags & CXTO_PREVENT_LEFT_EXCEED;
  P.PreventTopExceed = AFlags & CXTO_PREVENT_TOP_EXCEED;
  P.CalcRect = AFlags & CXTO_CALCRECT;
  P.CalcRowCount = AFlags & CXTO_CALCROWCOUNT;
  P.HidePrefix = AFlags & CXTO_HIDEPREFIX;
  P.ExcelStyle = AFlags & CXTO_EXCELSTYLE;
  P.tmExternalLeading = P.ExternalLeading ? tm.tmExternalLeading : 0;
  // A scaled mapping can round one device pixel down to 0, and the indents built on this value
  // would then vanish.
  P.OnePixel = std::max<Integer>(1, LogicalSize(ADC, 1).cx);
  // The step from one row to the next. In the default rounding mode a half goes to the even
  // number: height 15 without leading at spacing 1.5 is 22.5 and becomes 22.
  P.FullRowHeight = Integer(std::nearbyint((P.RowHeight + P.tmExternalLeading) * ALineSpacing));
  // The pattern replaces the glyphs only where a row is lower than six device pixels.
  P.PatternedText = P.PatternedText && P.RowHeight < LogicalSize(ADC, 6).cy;
  if (P.EndEllipsis) {
    SIZE s{0, 0};
    GetTextExtentPoint32W(ADC, u"...", 3, &s);
    P.EndEllipsisWidth = s.cx;
  }
}

void FillTextParamsForCanvas(TCanvas* ACanvas, Cardinal AFlags, TcxTextParams& AParams, double ALineSpacing) {
  // Measuring and filling nothing select the canvas's font and brush.
  ACanvas->TextExtent(String());
  ACanvas->FillRect(TRect{0, 0, 0, 0});
  FillTextParamsForDC(ACanvas->Handle(), AFlags, AParams, ALineSpacing);
}

// Returns whether the text fits: false when text is left over after the last row or when a single
// line is wider than R. DrawFormattedText passes this on as the reason for an ellipsis. Measuring
// runs return true whatever the size, and empty or null text returns true with no rows.
bool BuildTextRows(HDC ADC, const char16_t* AText, Integer ALength, const TRect& R, const TcxTextParams& P,
                   TcxTextRows& ARows, Integer& ACount, Integer AMaxLineCount, void* AUserData,
                   TcxMeasureTextProc AMeasure) {
  if (!AMeasure) AMeasure = &DefaultMeasure;
  ARows.Count = ACount = 0;
  ARows.Text = AText;
  if (ALength <= 0 || !AText) return true;
  TRowFormat format = RowFormatOf(P);
  // Measuring a single line needs no wrapping: the whole text becomes one row, line breaks
  // included.
  if (P.CalcRect && P.SingleLine) {
    ARows.SetCapacity(1);
    TcxTextRow& row = ARows.Row(0);
    row.Text = AText;
    row.TextLength = ALength;
    row.TextExtents = AMeasure(ADC, AText, ALength, P.ExpandTabs, AUserData);
    ARows.Count = ACount = 1;
    return true;
  }
  const Integer W = R.Width(), H = R.Height();
  const bool measuring = P.CalcRect || P.CalcRowCount;
  // Stretched rows are left out, as are unclipped text and measuring runs, so these wrap their
  // last row like the others.
  const bool ellipsisCandidate =
      P.EndEllipsis && !P.NoClip && !measuring && P.TextAlignX != taJustifyX && P.TextAlignX != taDistributeX;
  Integer pos = 0, total = 0;
  bool last = false;
  while (pos < ALength && !last) {
    ++ACount;
    ARows.SetCapacity(ACount);
    total += P.FullRowHeight;
    // Top-aligned text stops at the row that crosses the bottom edge: with H 50 and rows of 20 the
    // third row is the last and shows in part. A clipped edit control stops one earlier, at two
    // whole rows, since 50 < 40 + 20. Other vertical alignments need the full row count to find
    // their top, so their layout goes on.
    last = P.SingleLine ||
           (P.TextAlignY == taTop && !measuring &&
            (H < total || (P.EditControl && !P.NoClip && H < total + P.FullRowHeight))) ||
           (AMaxLineCount >= 1 && ACount == AMaxLineCount);
    format.LastRowWithEllipsis = last && ellipsisCandidate;
    const TTakenRow taken = TakeNextRow(ADC, AText, pos, ALength, W, format, AUserData, AMeasure);
    TcxTextRow& row = ARows.Row(ACount - 1);
    row.Text = AText + pos;
    row.TextLength = taken.Length;
    row.BreakCount = taken.BreakCount;
    row.StartOffset = pos;
    // Measured again because trimming may have made the row shorter than what TakeNextRow
    // measured.
    row.TextExtents = AMeasure(ADC, row.Text, row.TextLength, P.ExpandTabs, AUserData);
    pos = taken.Next;
    // A line break that ends the text therefore adds no empty row after it.
    if (pos >= ALength) last = true;
  }
  ARows.Count = ACount;
  if (measuring) return true;
  if (P.SingleLine) return ACount == 0 || ARows.Row(ACount - 1).TextExtents.cx <= W;
  return pos >= ALength;
}

// Changes P.FullRowHeight for vertically distributed text, and drawing must use the same P, since
// it takes the height of the row rectangles from it.
void PositionTextRows(HDC, const TRect& R, TcxTextParams& P, TcxTextRows& ARows, Integer ARowCount) {
  Integer extra = 0;
  const Integer height = R.Height();
  if (ARowCount > 1 && P.TextAlignY == taDistributeY) {
    // The distance from the top of the first row to the top of the last. With height 103,
    // RowHeight 13 and five rows it is 90: a step of 22 with 2 left over, so the tops are 0, 23,
    // 46, 68 and 90 and the last row ends at 103.
    const Integer d = height - P.RowHeight;
    // Rows are spread only when the step is larger than a row; otherwise they would overlap and
    // the normal step is kept.
    if (P.RowHeight < double(d) / (ARowCount - 1)) {
      P.FullRowHeight = d / (ARowCount - 1);
      extra = d % (ARowCount - 1);
    }
  }
  Integer top;
  switch (P.TextAlignY) {
    case taCenterY: top = R.Top + (height - ARowCount * P.FullRowHeight) / 2; break;
    // The leading below the last row is added back so that its text touches the bottom. With
    // bottom 100, two rows of 16 and leading 2, top is 100 + 2 - 36 = 66, and the second row runs
    // from 84 to 100.
    case taBottom: top = R.Bottom + P.tmExternalLeading - ARowCount * P.FullRowHeight; break;
    default: top = R.Top;
  }
  // Text taller than the rectangle gets a top above it when centred or bottom-aligned; this makes
  // it overflow at the bottom instead.
  if (P.PreventTopExceed) top = std::max(top, R.Top);
  for (Integer i = 0; i < ARowCount; ++i) {
    TcxTextRow& row = ARows.Row(i);
    switch (P.TextAlignX) {
      case taCenterX: row.TextOriginX = R.Left + (R.Width() - row.TextExtents.cx) / 2; break;
      case taRight: row.TextOriginX = R.Right - row.TextExtents.cx; break;
      // Justified and distributed rows start at the left edge as well; their spaces are widened
      // when drawn.
      default: row.TextOriginX = R.Left;
    }
    // A centred or right-aligned row that is too wide then loses its end rather than its start.
    if (P.PreventLeftExceed) row.TextOriginX = std::max(row.TextOriginX, R.Left);
    row.TextOriginY = top;
    top += P.FullRowHeight;
    if (extra > 0) {
      ++top;
      --extra;
    }
  }
}

Integer MeasureWidestRow(const TcxTextRows& ARows, Integer ACount) {
  Integer widest = 0;
  for (Integer i = 0; i < ACount; ++i) widest = std::max(widest, ARows.Row(i).TextExtents.cx);
  return widest;
}

namespace {

// How selected text is painted. A null Brush means no background fill; DrawTextRowsWithHighlight
// creates the brush and deletes it at its end.
struct THighlight {
  HBRUSH Brush = nullptr;
  COLORREF TextColor = 0;
  bool UseTextColor = false;
};

Integer PrefixWidth(HDC ADC, const char16_t* AText, Integer ALength, bool AExpandTabs) {
  return ALength > 0 ? MeasureTextExtent(ADC, AText, ALength, AExpandTabs).cx : 0;
}

// Rows of more than 4096 characters are drawn whole: the tabbed output here
// has no such limit.
void OutRow(HDC ADC, const TcxTextParams& P, const TcxTextRow& AR, Integer ALength) {
  if (ALength <= 0) return;
  if (P.ExpandTabs) {
    // The last argument makes tab stops count from the start of the row, as they do when the row
    // is measured.
    TabbedTextOutW(ADC, AR.TextOriginX, AR.TextOriginY, AR.Text, ALength, 0, nullptr, AR.TextOriginX);
  } else {
    TextOutW(ADC, AR.TextOriginX, AR.TextOriginY, AR.Text, ALength);
  }
}

void OutEllipsis(HDC ADC, const TcxTextParams& P, const TRect& ARowRect, Integer AX, Integer AY, bool AClip) {
  if (AX >= ARowRect.Right) return;
  // Clipping is requested only when the dots cross the right edge.
  const UINT options = AClip && AX + P.EndEllipsisWidth > ARowRect.Right ? ETO_CLIPPED : 0;
  ExtTextOutW(ADC, AX, AY, options, &ARowRect, u"...", 3, nullptr);
}

void DrawPatternRow(HDC ADC, const TcxTextParams& P, const TcxTextRow& AR, const TRect& ARowRect) {
  TRect r{AR.TextOriginX, ARowRect.Top + P.OnePixel, std::min(ARowRect.Right, AR.TextOriginX + AR.TextExtents.cx),
          ARowRect.Bottom - P.OnePixel};
  // Taking a pixel off both sides can leave nothing of a very low row, so one pixel of height is
  // kept.
  if (r.Bottom - r.Top < P.OnePixel) r.Bottom = r.Top + P.OnePixel;
  // The one-bit pattern brush takes its colours from the DC: set bits show the background colour,
  // hence the window colour for the time of the fill.
  const COLORREF oldBk = SetBkColor(ADC, GetSysColor(COLOR_WINDOW));
  FillRect(ADC, &r, PatternBrush(P.Bold));
  SetBkColor(ADC, oldBk);
}

}  // namespace

void DrawTextRowsWithHighlight(HDC ADC, const TRect& R, const TcxTextParams& P, const TcxTextRows& ARows,
                               Integer ARowCount, Integer ASelStart, Integer ASelLength, TColor ASelBkColor,
                               TColor ASelTextColor, bool ARectIsSmall) {
  THighlight hl;
  // On a metafile there is no highlight, and rows are not skipped by visibility, because what is
  // visible depends on where it is played back.
  const bool meta = IsMetafileDC(ADC);
  hl.UseTextColor = ASelTextColor != clNone && ASelTextColor != clDefault;
  if (hl.UseTextColor) hl.TextColor = ColorToRGB(ASelTextColor);
  if (!meta && ASelLength > 0 && ASelBkColor != clNone && ASelBkColor != clDefault)
    hl.Brush = CreateSolidBrush(ColorToRGB(ASelBkColor));
  const int oldMode = SetBkMode(ADC, TRANSPARENT);
  for (Integer i = 0; i < ARowCount; ++i) {
    const TcxTextRow& row = ARows.Row(i);
    const bool lastRow = i == ARowCount - 1;
    TRect rowRect{R.Left, row.TextOriginY, R.Right, row.TextOriginY + P.FullRowHeight};
    if (row.TextLength == 0) {
      // An empty last row still has to show that text follows, so it gets the dots alone.
      if (lastRow && ARectIsSmall && P.EndEllipsis)
        OutEllipsis(ADC, P, rowRect, row.TextOriginX, row.TextOriginY, !P.NoClip);
      continue;
    }
    if (!meta && !RectVisible(ADC, &rowRect)) continue;
    if (P.PatternedText) {
      DrawPatternRow(ADC, P, row, rowRect);
      continue;
    }
    const int saved = SaveDC(ADC);
    bool needEllipsis = lastRow && P.EndEllipsis && (ARectIsSmall || row.TextExtents.cx > R.Width());
    if ((P.TextAlignX == taJustifyX || P.TextAlignX == taDistributeX) && !needEllipsis) {
      const Integer extra = R.Width() - row.TextExtents.cx;
      // Spreads the spare width over the row's spaces: 30 units over 3 breaks widen each by 10.
      if (extra > 0 && row.BreakCount > 0) SetTextJustification(ADC, extra, row.BreakCount);
    }
    const bool fits = row.TextExtents.cx <= R.Width() && rowRect.Top >= R.Top && rowRect.Bottom <= R.Bottom;
    const bool clip = !P.NoClip && !fits;
    if (clip)
      IntersectClipRect(ADC, rowRect.Left, std::max(rowRect.Top, R.Top), rowRect.Right,
                        std::min(rowRect.Bottom, R.Bottom));
    Integer length = row.TextLength, width = row.TextExtents.cx;
    if (needEllipsis) {
      // The dots' width is reserved first, and the characters are fitted in the rest.
      const Integer avail = std::max<Integer>(0, R.Width() - P.EndEllipsisWidth);
      int fit = 0;
      SIZE s{0, 0};
      GetTextExtentExPointW(ADC, row.Text, row.TextLength, avail, &fit, nullptr, &s);
      // Left-aligned text keeps its first character even when only the dots would fit.
      if (fit == 0 && P.TextAlignX == taLeft) fit = 1;
      length = std::min<Integer>(fit, row.TextLength);
      width = PrefixWidth(ADC, row.Text, length, P.ExpandTabs);
    }
    // Only the characters left before the ellipsis can show the selection; a
    // selection that covers them to the end takes the ellipsis with it.
    const Integer selEnd = ASelStart + ASelLength;
    // The part of the selection inside this row, as offsets in the whole text. For a row at offset
    // 10 showing 8 characters and a selection from 5 to 14, a is 10 and b is 14: its first four
    // characters are highlighted. If a is not below b, the selection misses the row.
    const Integer a = std::max(ASelStart, row.StartOffset), b = std::min(selEnd, row.StartOffset + length);
    if (!meta && ASelLength > 0 && a < b) {
      const Integer wa = PrefixWidth(ADC, row.Text, a - row.StartOffset, P.ExpandTabs);
      const Integer wb = PrefixWidth(ADC, row.Text, b - row.StartOffset, P.ExpandTabs);
      const bool fromRight =
          cxGraphics::UseLastCharForAbbreviation(P.CharSet, String(row.Text, size_t(row.TextLength)));
      TRect hr{row.TextOriginX + wa, rowRect.Top, row.TextOriginX + wb, rowRect.Bottom};
      // Mirrors the span within the drawn width: with width 100 and prefixes of 20 and 50, the
      // highlight covers 50 to 80 instead of 20 to 50.
      if (fromRight)
        hr = TRect{row.TextOriginX + width - wb, rowRect.Top, row.TextOriginX + width - wa, rowRect.Bottom};
      const int inner = SaveDC(ADC);
      IntersectClipRect(ADC, hr.Left, hr.Top, hr.Right, hr.Bottom);
      if (hl.Brush) FillRect(ADC, &hr, hl.Brush);
      const COLORREF oldColor = hl.UseTextColor ? SetTextColor(ADC, hl.TextColor) : 0;
      // The whole row is drawn but clipped to the highlight, so selected characters stand exactly
      // where they do in an unselected row.
      OutRow(ADC, P, row, length);
      if (needEllipsis && b >= row.StartOffset + length) {
        // The highlight's clip has to go first, or it would cut off the dots that follow it.
        RestoreDC(ADC, inner);
        const int e = SaveDC(ADC);
        if (hl.UseTextColor) SetTextColor(ADC, hl.TextColor);
        OutEllipsis(ADC, P, rowRect, row.TextOriginX + width, row.TextOriginY, clip);
        RestoreDC(ADC, e);
        // Keeps the dots from being drawn a second time in the normal colour.
        needEllipsis = false;
      } else {
        if (hl.UseTextColor) SetTextColor(ADC, oldColor);
        RestoreDC(ADC, inner);
      }
      // Done after the inner restore, which would undo it. The normal pass below can then draw the
      // full row without touching the highlight.
      ExcludeClipRect(ADC, hr.Left, hr.Top, hr.Right, hr.Bottom);
    }
    OutRow(ADC, P, row, length);
    if (needEllipsis) OutEllipsis(ADC, P, rowRect, row.TextOriginX + width, row.TextOriginY, clip);
    // The row's clip, exclusion and justification end with the row.
    RestoreDC(ADC, saved);
  }
  SetBkMode(ADC, oldMode);
  if (hl.Brush) DeleteObject(hl.Brush);
}

// Indents are counted in device pixels and scaled by OnePixel; automatic indents take two more
// from each side.
TRect ApplyTextIndents(const TRect& R, const TcxTextParams& P, Integer ALeftIndent, Integer ARightIndent) {
  TRect r = R;
  if (P.AutoIndents) {
    r.Left += 2 * P.OnePixel;
    r.Top += 2 * P.OnePixel;
    r.Right -= 2 * P.OnePixel;
    r.Bottom -= 2 * P.OnePixel;
  }
  r.Left += ALeftIndent * P.OnePixel;
  r.Right -= ARightIndent * P.OnePixel;
  return r;
}

// The exact reverse of ApplyTextIndents. DrawFormattedText uses it to turn a measured inner
// rectangle into the outer one its caller expects.
TRect RemoveTextIndents(const TRect& R, const TcxTextParams& P, Integer ALeftIndent, Integer ARightIndent) {
  TRect r = R;
  r.Left -= ALeftIndent * P.OnePixel;
  r.Right += ARightIndent * P.OnePixel;
  if (P.AutoIndents) {
    r.Left -= 2 * P.OnePixel;
    r.Top -= 2 * P.OnePixel;
    r.Right += 2 * P.OnePixel;
    r.Bottom += 2 * P.OnePixel;
  }
  return r;
}

// Returns the height from the top of the indented rectangle to the bottom of the last row, or the
// row count when that is asked for or the height is 0. R changes only in a measuring run that has
// text and a usable width. The DC gets its old font and text colour back.
Integer DrawFormattedText(HDC ADC, const String& AText, TRect& R, Cardinal AFlags, Integer ASelStart,
                          Integer ASelLength, TFont* AFont, TColor ASelBkColor, TColor ASelTextColor,
                          Integer AMaxLineCount, Integer ALeftIndent, Integer ARightIndent, TColor ATextColor,
                          double ALineSpacing) {
  if (AText.empty()) return 0;
  HGDIOBJ oldFont = nullptr;
  COLORREF oldColor = 0;
  bool colorSet = false;
  if (AFont) {
    oldFont = SelectObject(ADC, AFont->Handle());
    oldColor = SetTextColor(ADC, ColorToRGB(AFont->Color()));
    colorSet = true;
  }
  if (ATextColor != clDefault) {
    const COLORREF was = SetTextColor(ADC, ColorToRGB(ATextColor));
    // When the font has set a colour already, oldColor holds the DC's original one and must not be
    // overwritten by the font's.
    if (!colorSet) oldColor = was;
    colorSet = true;
  }
  Integer result = 0;
  TcxTextParams P;
  FillTextParamsForDC(ADC, AFlags, P, ALineSpacing);
  TRect r = ApplyTextIndents(R, P, ALeftIndent, ARightIndent);
  // A measuring run needs only a width, because the height is what it works out.
  const bool usable = P.CalcRect ? r.Width() > 0 : r.Width() >= 1 && r.Height() >= 1;
  const String text = P.HidePrefix ? RemoveAccelChars(AText) : AText;
  if (usable && !text.empty()) {
    TcxTextRows rows;
    Integer count = 0;
    const bool fits = BuildTextRows(ADC, text.c_str(), Integer(text.size()), r, P, rows, count, AMaxLineCount);
    if (P.CalcRect) {
      if (AMaxLineCount > 0) count = std::min(count, AMaxLineCount);
      // Narrowed to the widest row, so that centred and right-aligned rows are placed in the
      // rectangle that is reported.
      r.Right = r.Left + MeasureWidestRow(rows, count);
      if (!P.SingleLine) {
        // Repeated so that the rows and their count belong to the narrowed width.
        BuildTextRows(ADC, text.c_str(), Integer(text.size()), r, P, rows, count, AMaxLineCount);
        if (AMaxLineCount > 0) count = std::min(count, AMaxLineCount);
      }
      PositionTextRows(ADC, r, P, rows, count);
      // Adds the plain row height, so spacing after the last row isn't counted: three top-aligned
      // rows with a step of 18 and a height of 16 end at 36 + 16 = 52.
      if (count > 0) r.Bottom = rows.Row(count - 1).TextOriginY + P.RowHeight;
      R = RemoveTextIndents(r, P, ALeftIndent, ARightIndent);
    } else {
      PositionTextRows(ADC, r, P, rows, count);
      Integer selStart = ASelStart, selLength = ASelLength;
      // Offsets refer to the text after the prefix marks are removed. A start outside it means no
      // selection, and a length past the end is cut: start 7 and length 5 in ten characters leave
      // 3.
      if (selStart < 0 || selStart >= Integer(text.size())) {
        selStart = 0;
        selLength = 0;
      } else if (selStart + selLength > Integer(text.size())) {
        selLength = Integer(text.size()) - selStart;
      }
      // A row count request does the layout and paints nothing.
      if (!P.CalcRowCount)
        DrawTextRowsWithHighlight(ADC, r, P, rows, count, selStart, selLength, ASelBkColor, ASelTextColor, !fits);
    }
    const Integer height = count > 0 ? rows.Row(count - 1).TextOriginY + P.RowHeight - r.Top : 0;
    result = (P.CalcRowCount || height == 0) ? count : height;
  }
  if (colorSet) SetTextColor(ADC, oldColor);
  if (AFont) SelectObject(ADC, oldFont);
  return result;
}

void RegisterUnit() {
  ::RegisterUnit(
      u"cxDrawTextUtils",
      [] {
        // Bit 0 is the text colour: all zeros is solid, 0x55/0xAA a checkerboard.
        const WORD bold[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const WORD regular[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        for (int i = 0; i < 2; ++i) {
          // One-bit bitmaps have scan lines padded to 16 bits, which is why the patterns use one
          // WORD per line.
          HBITMAP b = CreateBitmap(8, 8, 1, 1, i ? bold : regular);
          gPatternBrushes[i] = CreatePatternBrush(b);
          // The brush keeps its own copy of the pattern, so the bitmap can go at once.
          DeleteObject(b);
        }
      },
      [] {
        for (HBRUSH& b : gPatternBrushes) {
          if (b) DeleteObject(b);
          // Cleared so that PatternBrush returns null after shutdown instead of a deleted handle.
          b = nullptr;
        }
      });
}

}  // namespace cxDrawTextUtils
