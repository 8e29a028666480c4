#pragma once
// The library's own multi-line text output: word and character wrapping
// (with the far-eastern rule that some punctuation may not start a line),
// justified and distributed alignment in both directions, end ellipsis,
// prefix removal, tabs, line spacing, per-row clipping, a highlighted range
// and a pattern in place of unreadably small text. Main thread only.

#include <vector>

#include "core/Types.h"
#include "platform/WinTypes.h"

using TColor = Integer;
using RECT = TRect;
class TFont;
class TCanvas;

enum TcxTextAlignX { taLeft, taCenterX, taRight, taJustifyX, taDistributeX };
enum TcxTextAlignY { taTop, taCenterY, taBottom, taDistributeY };

namespace cxDrawTextUtils {

// Format flags.
constexpr Cardinal CXTO_LEFT = 0x0, CXTO_CENTER_HORIZONTALLY = 0x1, CXTO_RIGHT = 0x2, CXTO_JUSTIFY_HORIZONTALLY = 0x3,
                   CXTO_DISTRIBUTE_HORIZONTALLY = 0x4, CXTO_TOP = 0x00, CXTO_CENTER_VERTICALLY = 0x10,
                   CXTO_BOTTOM = 0x20, CXTO_DISTRIBUTE_VERTICALLY = 0x30, CXTO_WORDBREAK = 0x100,
                   CXTO_SINGLELINE = 0x200, CXTO_EXPANDTABS = 0x400, CXTO_END_ELLIPSIS = 0x800,
                   CXTO_PATTERNEDTEXT = 0x1000, CXTO_EXTERNALLEADING = 0x2000, CXTO_EDITCONTROL = 0x4000,
                   CXTO_NOCLIP = 0x8000, CXTO_AUTOINDENTS = 0x10000, CXTO_CHARBREAK = 0x20000,
                   CXTO_PREVENT_LEFT_EXCEED = 0x40000, CXTO_PREVENT_TOP_EXCEED = 0x80000, CXTO_CALCRECT = 0x100000,
                   CXTO_CALCROWCOUNT = 0x200000, CXTO_HIDEPREFIX = 0x1000000, CXTO_EXCELSTYLE = 0x2000000;

}  // namespace cxDrawTextUtils

struct TcxTextParams {
  Integer RowHeight;
  Integer tmExternalLeading;
  Integer FullRowHeight;
  Integer EndEllipsisWidth;
  bool Bold;
  char16_t BreakChar;
  Byte TextAlignX;
  Byte TextAlignY;
  bool WordBreak, SingleLine, ExpandTabs, EndEllipsis, ExternalLeading, EditControl, ExcelStyle, NoClip, AutoIndents,
      PatternedText, PreventLeftExceed, PreventTopExceed, CharBreak, CalcRowCount, CalcRect;
  Integer MaxCharWidth;
  Byte CharSet;
  Integer OnePixel;
  bool HidePrefix;
};

struct TcxTextRow {
  const char16_t* Text = nullptr;
  Integer TextLength = 0;
  TSize TextExtents{0, 0};
  Integer BreakCount = 0;
  Integer TextOriginX = 0;
  Integer TextOriginY = 0;
  Integer StartOffset = 0;
};

// The first 32 rows are held inline; further rows in a growing array.
struct TcxTextRows {
  static constexpr Integer StaticRowCount = 32;
  Integer Count = 0;
  const char16_t* Text = nullptr;
  TcxTextRow StaticRows[StaticRowCount];
  std::vector<TcxTextRow> DynamicRows;

  TcxTextRow& Row(Integer AIndex) {
    return AIndex < StaticRowCount ? StaticRows[AIndex] : DynamicRows[size_t(AIndex - StaticRowCount)];
  }
  const TcxTextRow& Row(Integer AIndex) const {
    return AIndex < StaticRowCount ? StaticRows[AIndex] : DynamicRows[size_t(AIndex - StaticRowCount)];
  }
  // Room for ACount rows; the last of them is cleared.
  void SetCapacity(Integer ACount);
};

// Measures a text of ALength characters on ADC.
using TcxMeasureTextProc = TSize (*)(HDC ADC, const char16_t* AText, Integer ALength, bool AExpandTabs,
                                     void* AUserData);

namespace cxDrawTextUtils {

Integer DrawFormattedText(HDC ADC, const String& AText, TRect& R, Cardinal AFlags, Integer ASelStart = 0,
                          Integer ASelLength = 0, TFont* AFont = nullptr, TColor ASelBkColor = 0x1FFFFFFF,
                          TColor ASelTextColor = 0x1FFFFFFF, Integer AMaxLineCount = 0, Integer ALeftIndent = 0,
                          Integer ARightIndent = 0, TColor ATextColor = 0x20000000, double ALineSpacing = 1.0);

void FillTextParamsForDC(HDC ADC, Cardinal AFlags, TcxTextParams& AParams, double ALineSpacing = 1.0);
void FillTextParamsForCanvas(TCanvas* ACanvas, Cardinal AFlags, TcxTextParams& AParams, double ALineSpacing = 1.0);

// True when the whole text fits. A null AMeasure measures with MeasureTextExtent.
bool BuildTextRows(HDC ADC, const char16_t* AText, Integer ALength, const TRect& R, const TcxTextParams& AParams,
                   TcxTextRows& ARows, Integer& ACount, Integer AMaxLineCount = 0, void* AUserData = nullptr,
                   TcxMeasureTextProc AMeasure = nullptr);
void PositionTextRows(HDC ADC, const TRect& R, TcxTextParams& AParams, TcxTextRows& ARows, Integer ARowCount);
void DrawTextRowsWithHighlight(HDC ADC, const TRect& R, const TcxTextParams& AParams, const TcxTextRows& ARows,
                               Integer ARowCount, Integer ASelStart, Integer ASelLength, TColor ASelBkColor,
                               TColor ASelTextColor, bool ARectIsSmall);
Integer MeasureWidestRow(const TcxTextRows& ARows, Integer ACount);

TRect ApplyTextIndents(const TRect& R, const TcxTextParams& AParams, Integer ALeftIndent, Integer ARightIndent);
TRect RemoveTextIndents(const TRect& R, const TcxTextParams& AParams, Integer ALeftIndent, Integer ARightIndent);

TSize MeasureTextExtent(HDC ADC, const char16_t* AText, Integer ALength, bool AExpandTabs);

// Characters from 128 up in the CJK ideograph, kana and hangul blocks.
bool IsWideCjkChar(char16_t C);
// Punctuation that may not start a line.
bool IsNoLineStartChar(char16_t C);
// Each "&" dropped, the character after it kept ("&&" gives "&").
String RemoveAccelChars(const String& AText);

// The two 8 x 8 pattern brushes of patterned text.
HBRUSH PatternBrush(bool ABold);

void RegisterUnit();

}  // namespace cxDrawTextUtils
