#pragma once
// Fonts and text output with the Win32 names and constant values. Faces are
// found through the program's own font configuration, so that the names the
// program uses ("Tahoma", "Segoe UI", "Arial", "Courier New", ...) always map
// to the same installed fonts. Glyphs are drawn without antialiasing in the
// text colour, leaving the alpha byte at 0, through the DC's clip region.
// Text is UTF-16; counts are in UTF-16 units, -1 meaning up to the 0.

#include "platform/WinGdi.h"

constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_EXTRALIGHT = 200, FW_LIGHT = 300, FW_NORMAL = 400, FW_REGULAR = 400,
              FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_DEMIBOLD = 600, FW_BOLD = 700, FW_EXTRABOLD = 800, FW_HEAVY = 900,
              FW_BLACK = 900;
constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, SHIFTJIS_CHARSET = 128, HANGEUL_CHARSET = 129,
               GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136, OEM_CHARSET = 255, JOHAB_CHARSET = 130,
               HEBREW_CHARSET = 177, ARABIC_CHARSET = 178, GREEK_CHARSET = 161, TURKISH_CHARSET = 162,
               VIETNAMESE_CHARSET = 163, THAI_CHARSET = 222, EASTEUROPE_CHARSET = 238, RUSSIAN_CHARSET = 204,
               BALTIC_CHARSET = 186, MAC_CHARSET = 77;
constexpr BYTE OUT_DEFAULT_PRECIS = 0, OUT_STRING_PRECIS = 1, OUT_CHARACTER_PRECIS = 2, OUT_STROKE_PRECIS = 3,
               OUT_TT_PRECIS = 4, OUT_DEVICE_PRECIS = 5, OUT_RASTER_PRECIS = 6, OUT_TT_ONLY_PRECIS = 7,
               OUT_OUTLINE_PRECIS = 8;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0, CLIP_CHARACTER_PRECIS = 1, CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
               ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
               FF_DECORATIVE = 0x50;
// tmPitchAndFamily bits; TMPF_FIXED_PITCH is set for proportional fonts.
constexpr BYTE TMPF_FIXED_PITCH = 0x01, TMPF_VECTOR = 0x02, TMPF_DEVICE = 0x08, TMPF_TRUETYPE = 0x04;

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  char16_t tmFirstChar;
  char16_t tmLastChar;
  char16_t tmDefaultChar;
  char16_t tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICW;

// Font creation. Heights: negative is the character (em) height, positive the
// cell height (ascent + descent), 0 a default; in logical units, which are
// pixels. Escapement is in tenths of a degree, counter-clockwise.
HFONT CreateFontIndirectW(const LOGFONTW* font);
inline HFONT CreateFontIndirect(const LOGFONTW* font) { return CreateFontIndirectW(font); }
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char16_t* faceName);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                        DWORD quality, DWORD pitchAndFamily, const char16_t* faceName) {
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}

// Metrics and measuring, in the font selected into the DC.
// The character set of the user's locale, the one its ANSI code page would
// encode: a font asked for in DEFAULT_CHARSET is realized in it.
BYTE GetUserDefaultCharSet();
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* metrics) { return GetTextMetricsW(dc, metrics); }
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);
inline BOOL GetTextExtentPoint32(HDC dc, const char16_t* text, int count, SIZE* size) {
  return GetTextExtentPoint32W(dc, text, count, size);
}
// How many characters fit in maxExtent (when fit is given) and the extent of
// each prefix (when dx is given: count entries).
BOOL GetTextExtentExPointW(HDC dc, const char16_t* text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
inline BOOL GetTextExtentExPoint(HDC dc, const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                                 SIZE* size) {
  return GetTextExtentExPointW(dc, text, count, maxExtent, fit, dx, size);
}
// The face name of the selected font as the program asked for it.
int GetTextFaceW(HDC dc, int count, char16_t* name);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
// Spreads extra pixels over breakCount break characters in the text output
// and measuring that follows; (0, 0) ends it.
BOOL SetTextJustification(HDC dc, int extra, int breakCount);

// Text alignment of TextOut and ExtTextOut.
constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8,
               TA_BASELINE = 24, TA_RTLREADING = 256, TA_MASK = 24 + 6 + 1 + 256;
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// Output. In a path (BeginPath) the glyph outlines are added to the path.
constexpr UINT ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10, ETO_RTLREADING = 0x80,
               ETO_IGNORELANGUAGE = 0x1000, ETO_PDY = 0x2000;
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count);
inline BOOL TextOut(HDC dc, int x, int y, const char16_t* text, int count) { return TextOutW(dc, x, y, text, count); }
// dx: the advance of each character (count entries) in place of the font's.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, LPCRECT rect, const char16_t* text, UINT count, const int* dx);
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, const char16_t* text, UINT count,
                       const int* dx) {
  return ExtTextOutW(dc, x, y, options, rect, text, count, dx);
}
// Tabs go to the given stops (relative to tabOrigin); with no stops, every
// eight average character widths; with one, every that many pixels. The
// result is the extent: width in the low word, height in the high word.
LONG TabbedTextOutW(HDC dc, int x, int y, const char16_t* text, int count, int tabCount, const int* tabStops,
                    int tabOrigin);
inline LONG TabbedTextOut(HDC dc, int x, int y, const char16_t* text, int count, int tabCount, const int* tabStops,
                          int tabOrigin) {
  return TabbedTextOutW(dc, x, y, text, count, tabCount, tabStops, tabOrigin);
}
DWORD GetTabbedTextExtentW(HDC dc, const char16_t* text, int count, int tabCount, const int* tabStops);
inline DWORD GetTabbedTextExtent(HDC dc, const char16_t* text, int count, int tabCount, const int* tabStops) {
  return GetTabbedTextExtentW(dc, text, count, tabCount, tabStops);
}

// Formatted text.
constexpr UINT DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
               DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80, DT_NOCLIP = 0x100,
               DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000,
               DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
               DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000,
               DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000;

struct DRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;  // in average character widths
  int iLeftMargin;
  int iRightMargin;
  UINT uiLengthDrawn;  // out: characters handled
};

// Draws text formatted in rect and returns its height (with DT_VCENTER or
// DT_BOTTOM: the offset from rect's top to the bottom of the text); 0 on
// failure. DT_CALCRECT only measures: rect's right and bottom are set to
// bound exactly the lines that drawing with the same flags would produce.
// DT_MODIFYSTRING writes the shortened text back, only through the writable
// overload and never past count characters (a 0 follows when it is shorter).
int DrawTextW(HDC dc, const char16_t* text, int count, LPRECT rect, UINT format);
int DrawTextW(HDC dc, char16_t* text, int count, LPRECT rect, UINT format);
int DrawTextExW(HDC dc, char16_t* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
inline int DrawText(HDC dc, const char16_t* text, int count, LPRECT rect, UINT format) {
  return DrawTextW(dc, text, count, rect, format);
}
inline int DrawText(HDC dc, char16_t* text, int count, LPRECT rect, UINT format) {
  return DrawTextW(dc, text, count, rect, format);
}
inline int DrawTextEx(HDC dc, char16_t* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  return DrawTextExW(dc, text, count, rect, format, params);
}

// Font families of the program's configuration.
constexpr DWORD RASTER_FONTTYPE = 0x1, DEVICE_FONTTYPE = 0x2, TRUETYPE_FONTTYPE = 0x4;
struct ENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  char16_t elfFullName[64];
  char16_t elfStyle[LF_FACESIZE];
  char16_t elfScript[LF_FACESIZE];
};
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);
// Calls proc once per family (lfFaceName empty) or for the named face, until
// proc answers 0; returns the last answer.
int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD flags);
