// Measuring text in a font or on a DC, fitting and shortening it, wrapping
// it into lines, and the small helpers around image lists, rectangles and
// platform object data.

#include <algorithm>
#include <cstring>

#include "core/Locale.h"
#include "core/StringList.h"
#include "framework/ImgList.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGraphics.h"

namespace cxGraphics {

namespace {

// The shared screen canvas with a font selected, given back on scope exit.
class TScreenFont {
 public:
  // Sets the font on the shared canvas itself, so two of these must not be alive at once: the
  // second would replace the font of the first. A size of 0 keeps the size of AFont.
  explicit TScreenFont(TFont* AFont, Integer AFontSize = 0) : FCanvas(GetSharedScreenCanvas()) {
    FCanvas->Font()->Assign(AFont);
    if (AFontSize != 0) FCanvas->Font()->SetSize(AFontSize);
  }
  ~TScreenFont() { FCanvas->Dormant(); }
  // The DC with the font selected.
  HDC DC() const { return FCanvas->FontDC(); }

 private:
  TcxScreenCanvas* FCanvas;
};

// Measures without drawing. With DT_SINGLELINE the width passed in does not matter; with
// DT_WORDBREAK it is the wrapping width, which DrawText widens to the longest word if that is
// wider. DT_NOPREFIX is not passed by the callers, so a single ampersand counts as a hot-key mark
// and adds no width.
TRect CalcText(HDC ADC, const String& AText, Integer AWidth, UINT AFlags) {
  TRect r{0, 0, AWidth, 0};
  DrawTextW(ADC, AText.c_str(), Integer(AText.size()), &r, AFlags | DT_CALCRECT);
  return r;
}

bool IsWrapDelimiter(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

bool GetTextExtentOnDC(HDC ADC, const String& AText, TSize& ASize, Integer ACount) {
  const Integer count = ACount < 0 ? Integer(AText.size()) : std::min<Integer>(ACount, Integer(AText.size()));
  // Starts at zero, so a failed call reports an empty size along with false.
  SIZE s{0, 0};
  const bool ok = GetTextExtentPoint32W(ADC, AText.c_str(), count, &s);
  ASize = TSize{s.cx, s.cy};
  return ok;
}

TSize GetFontTextExtent(TFont* AFont, const String& AText, Integer AFontSize) {
  TScreenFont screen(AFont, AFontSize);
  return GetTextSizeOnDC(screen.DC(), AText);
}

Integer GetFontTextWidth(TFont* AFont, const String& AText, Integer AFontSize) {
  return GetFontTextExtent(AFont, AText, AFontSize).cx;
}

Integer GetFontTextHeight(TFont* AFont) {
  TScreenFont screen(AFont);
  return GetDCTextHeight(screen.DC());
}

// The height comes from the font's metrics, not from any text; it is 0 if the metrics can't be
// read.
Integer GetDCTextHeight(HDC ADC) {
  TEXTMETRICW tm{};
  GetTextMetricsW(ADC, &tm);
  return tm.tmHeight;
}

bool GetFontTextMetrics(TFont* AFont, TEXTMETRICW& AMetrics) {
  TScreenFont screen(AFont);
  return GetTextMetricsW(screen.DC(), &AMetrics);
}

TSize GetTextSizeOnDC(HDC ADC, const String& AText) {
  TRect r;
  FitTextRectToLines(ADC, AText, 1, r);
  return TSize{r.Width(), r.Height()};
}

// Finds the narrowest rectangle at (0, 0) in which the wrapped text takes at most ALineCount
// lines. A single line is measured directly, and AFixedHeight then has no effect.
void FitTextRectToLines(HDC ADC, const String& AText, Integer ALineCount, TRect& R, bool AFixedHeight) {
  R = TRect{0, 0, 0, 0};
  if (ALineCount == 1) {
    R = CalcText(ADC, AText, 0, DT_SINGLELINE);
    return;
  }
  const Integer lineHeight = CalcText(ADC, u"Wg", 0, DT_SINGLELINE).Height();
  // Without a positive line count the height limit is so large that the width of the longest word
  // normally does.
  const Integer H = ALineCount > 0 ? ALineCount * lineHeight : 32000;
  constexpr UINT wrap = DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK;
  // The search runs between the longest word, as wrapping can't go narrower, and the text on one
  // line.
  Integer lo = CalcText(ADC, AText, 1, wrap).Right;
  Integer hi = CalcText(ADC, AText, 0, DT_SINGLELINE).Right;
  // Halves the range: lo moves up to widths that come out too tall, hi down to widths that fit.
  // From 40 and 100 with 63 needed, it tries 70, 55, 62, 66, 64 and 63 and stops at lo = 62, hi =
  // 63.
  while (hi - lo > 1) {
    const Integer c = (lo + hi) / 2;
    if (CalcText(ADC, AText, c, wrap).Height() > H) {
      lo = c;
    } else {
      hi = c;
    }
  }
  // lo may still be the longest word's width, which the loop never tried, so it is tested first
  // and hi is used only if lo is too tall.
  R = CalcText(ADC, AText, lo, wrap);
  if (R.Height() > H) R = CalcText(ADC, AText, hi, wrap);
  if (AFixedHeight) R.Bottom = H;
}

// AResult is cleared before AText is read, so the two must be different strings. Empty text or a
// width of zero or less gives an empty result.
void ShortenTextWithEllipsis(HDC ADC, TFont* AFont, const String& AText, String& AResult, Integer AEllipsisKind,
                             Integer AWidth) {
  AResult.clear();
  if (AText.empty() || AWidth <= 0) return;
  // DT_MODIFYSTRING makes DrawTextW write the shortened text back into its input, so it works on a
  // copy; text beyond 4095 characters is dropped beforehand.
  char16_t buffer[4096] = {};
  const size_t n = std::min<size_t>(AText.size(), 4095);
  AText.copy(buffer, n);
  const bool screen = !ADC;
  HDC dc = screen ? GetDC(nullptr) : ADC;
  if (AFont) SelectObject(dc, AFont->Handle());
  TRect r{0, 0, AWidth, 32};
  // DT_CALCRECT keeps this from drawing; only the changed string is wanted. An ellipsis kind of 1
  // shortens the middle of a path, any other value the end.
  DrawTextW(dc, buffer, Integer(n), &r,
            DT_CALCRECT | DT_SINGLELINE | DT_MODIFYSTRING | (AEllipsisKind == 1 ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS));
  if (screen) ReleaseDC(nullptr, dc);
  buffer[4095] = 0;
  AResult = buffer;
}

Byte GetSystemDefaultCharset() { return GetUserDefaultCharSet(); }

bool IsFarEastLocale() {
  // The low ten bits of a locale identifier hold the primary language, so regional variants
  // compare equal: 0x0411 gives 0x11, Japanese, and 0x0804 gives 0x04, Chinese; 0x12 is Korean.
  const LCID language = GetUserDefaultLCID() & 0x3FF;
  return language == 0x04 || language == 0x11 || language == 0x12;
}

bool UseLastCharForAbbreviation(Byte ACharset, const String& AText) {
  // Text starting with an ASCII character is ruled out before the charset matters.
  if (AText.empty() || AText[0] < 128) return false;
  if (ACharset == DEFAULT_CHARSET) ACharset = GetSystemDefaultCharset();
  return ACharset == GB2312_CHARSET || ACharset == CHINESEBIG5_CHARSET || ACharset == ARABIC_CHARSET;
}

bool OutputTextAt(HDC ADC, const String& AText, const TPoint& APoint, Integer ACount, UINT AOptions,
                  const TRect* AClipRect) {
  const Integer count = ACount < 0 ? Integer(AText.size()) : std::min<Integer>(ACount, Integer(AText.size()));
  return ExtTextOutW(ADC, APoint.X, APoint.Y, AOptions, AClipRect, AText.c_str(), UINT(count), nullptr);
}

void SetCanvasViewParams(TcxCanvas* ACanvas, const TcxViewParams& AParams) {
  if (AParams.Font) ACanvas->SetFont(AParams.Font);
  // Set after the font, so that this colour wins over the one the font brings. The brush colour
  // below is passed on even when it is clDefault.
  if (AParams.TextColor != clDefault) ACanvas->Font()->SetColor(AParams.TextColor);
  ACanvas->SetBrushColor(AParams.Color);
}

void InvalidateWindowRect(HWND AHandle, const TRect& ARect, bool AEraseBackground) {
  InvalidateRect(AHandle, &ARect, AEraseBackground);
}

void InvalidateWindow(HWND AHandle, bool AEraseBackground) { InvalidateRect(AHandle, nullptr, AEraseBackground); }

// Fills lines greedily: a word is added while the line from lineStart still fits, otherwise the
// line ends at prevEnd. With room for "ab cd", the text "ab cd ef" gives "ab cd" and "ef", and the
// space between them belongs to neither. Text ending in a line break adds an empty last line.
void WrapTextToLines(const String& AText, TcxCanvas* ACanvas, const TRect& R, TStrings* ALines) {
  const size_t n = AText.size();
  if (n == 0) return;
  HDC dc = ACanvas->Handle();
  const Integer width = R.Width();
  // Words are runs between delimiters; one delimiter between two words only
  // separates them, each further one is a word of its own.
  auto nextWord = [&](size_t APos, size_t& AStart) {
    size_t i = APos;
    if (i < n && i > 0 && IsWrapDelimiter(AText[i]) && !IsWrapDelimiter(AText[i - 1])) ++i;
    AStart = i;
    if (i < n && IsWrapDelimiter(AText[i])) return i + 1;
    while (i < n && !IsWrapDelimiter(AText[i])) ++i;
    return i;
  };
  // Skips a whole run of breaks, so blank lines between paragraphs are not kept.
  auto skipBreaks = [&](size_t APos) {
    while (APos < n && (AText[APos] == u'\r' || AText[APos] == u'\n')) ++APos;
    return APos;
  };
  size_t lineStart = 0, prevEnd = 0, pos = 0;
  while (pos < n) {
    size_t wordStart = 0;
    const size_t wordEnd = nextWord(pos, wordStart);
    // A break inside the stretch ends the line before its width is looked at.
    size_t k = lineStart;
    while (k < wordEnd && AText[k] != u'\r' && AText[k] != u'\n') ++k;
    if (k < wordEnd) {
      ALines->Add(AText.substr(lineStart, k - lineStart));
      lineStart = prevEnd = pos = skipBreaks(k);
      continue;
    }
    // The first word of a line is accepted without measuring. A word wider than R thus gets a line
    // of its own, and the loop moves on.
    if (prevEnd > lineStart && GetTextSizeOnDC(dc, AText.substr(lineStart, wordEnd - lineStart)).cx > width) {
      ALines->Add(AText.substr(lineStart, prevEnd - lineStart));
      lineStart = skipBreaks(wordStart);
      prevEnd = lineStart;
      pos = lineStart;
      continue;
    }
    prevEnd = pos = wordEnd;
  }
  ALines->Add(AText.substr(std::min(lineStart, n)));
}

// Leaves the old list before joining the new one, so neither the link nor the component stays
// registered with a list no longer used. The link is told of a change to null too, but not when
// the same list is set again.
void AssignImageList(TCustomImageList* AValue, TCustomImageList*& AField, TChangeLink* AChangeLink,
                     TComponent* AComponent) {
  if (AValue == AField) return;
  if (AField) {
    if (AComponent) AField->RemoveFreeNotification(AComponent);
    if (AChangeLink) AField->UnRegisterChanges(AChangeLink);
  }
  AField = AValue;
  if (AField) {
    if (AChangeLink) AField->RegisterChanges(AChangeLink);
    if (AComponent) AField->FreeNotification(AComponent);
  }
  if (AChangeLink) AChangeLink->Change();
}

// The margins are widths per side, not coordinates. Nothing is clamped, so margins larger than the
// rectangle turn it inside out.
void ShrinkRectByMargins(TRect& R, const TRect& AMargins) {
  R.Left += AMargins.Left;
  R.Top += AMargins.Top;
  R.Right -= AMargins.Right;
  R.Bottom -= AMargins.Bottom;
}

bool IsGraphicPresent(TGraphic* AGraphic) { return AGraphic && !AGraphic->Empty(); }

bool IsImageIndexValid(TCustomImageList* AImages, Integer AIndex) {
  return AImages && AIndex >= 0 && AIndex < AImages->Count();
}

// GetObjectW returns the number of bytes stored, and 0 means failure; the same holds for the three
// functions below.
bool ReadBitmapInfo(HBITMAP AHandle, BITMAP& AData) { return GetObjectW(AHandle, sizeof AData, &AData) != 0; }
bool ReadBrushInfo(HBRUSH AHandle, LOGBRUSH& AData) { return GetObjectW(AHandle, sizeof AData, &AData) != 0; }
bool ReadFontInfo(HFONT AHandle, LOGFONTW& AData) { return GetObjectW(AHandle, sizeof AData, &AData) != 0; }
bool ReadPenInfo(HPEN AHandle, LOGPEN& AData) { return GetObjectW(AHandle, sizeof AData, &AData) != 0; }

void MeasureCursorExtent(TSize& AExtent) {
  // The system cursor size stands as the answer when the current cursor or its mask can't be read.
  AExtent = TSize{GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
  ICONINFO info{};
  if (!GetIconInfo(GetCursor(), &info)) return;
  BITMAP mask{};
  if (info.hbmMask && GetObjectW(info.hbmMask, sizeof mask, &mask) && mask.bmBitsPixel == 1 && mask.bmWidth > 0) {
    const Integer w = mask.bmWidth, h = mask.bmHeight;
    // 1-bit rows are padded to 16 bits.
    const Integer stride = ((w + 15) / 16) * 2;
    std::vector<Byte> bits(size_t(stride) * size_t(h));
    GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data());
    auto rowIs = [&](Integer y, bool ASet) {
      for (Integer x = 0; x < w; ++x) {
        // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1.
        const bool bit = (bits[size_t(y * stride + x / 8)] >> (7 - x % 8)) & 1;
        if (bit != ASet) return false;
      }
      return true;
    };
    // A cursor without a colour bitmap stores two masks in one, the AND mask above the XOR mask,
    // so only the upper half is scanned first. A row of all ones there leaves the screen as it is.
    const Integer andRows = info.hbmColor ? h : h / 2;
    Integer bottom = 0;
    for (Integer y = andRows - 1; y >= 0; --y)
      if (!rowIs(y, true)) {
        bottom = y + 1;
        break;
      }
    // A cursor that only inverts the screen, as a text beam may, has nothing but ones in its AND
    // mask; its shape is then looked for in the XOR half. In a 32 by 64 mask, a lowest set row of
    // 50 gives 50 - 32 + 1 = 19.
    if (bottom == 0 && h >= 2 * w) {
      for (Integer y = h - 1; y >= andRows; --y)
        if (!rowIs(y, false)) {
          bottom = y - andRows + 1;
          break;
        }
    }
    // The height is counted from the hot spot down to the lowest drawn row: 21 rows with the hot
    // spot at 5 give 16.
    AExtent = TSize{w, bottom - Integer(info.yHotspot)};
  }
  // GetIconInfo creates both bitmaps for the caller, who has to delete them.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

}  // namespace cxGraphics
