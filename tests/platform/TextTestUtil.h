#pragma once
// Fonts for text tests: a logical font made and selected for one scope, and
// the box of the pixels in one colour.

#include "platform/WinText.h"
#include "tests/platform/GdiTestUtil.h"

inline LOGFONTW MakeLogFont(const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = lf.lfOrientation = escapement;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

struct TSelectedFont {
  HDC DC;
  HFONT Font;
  HGDIOBJ Old;
  TSelectedFont(HDC dc, const LOGFONTW& lf) : DC(dc), Font(CreateFontIndirect(&lf)), Old(SelectObject(dc, Font)) {}
  TSelectedFont(HDC dc, const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0)
      : TSelectedFont(dc, MakeLogFont(face, height, weight, escapement)) {}
  ~TSelectedFont() {
    SelectObject(DC, Old);
    DeleteObject(Font);
  }
};

// The bounding box of the pixels of one colour; empty (all 0) when none.
inline RECT InkBox(const TTestCanvas& c, COLORREF color) {
  const TTestPixels px = c.Pixels();
  RECT r{c.W, c.H, 0, 0};
  bool any = false;
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      if (px.At(x, y) != color) continue;
      any = true;
      r.Left = std::min(r.Left, x);
      r.Top = std::min(r.Top, y);
      r.Right = std::max(r.Right, x + 1);
      r.Bottom = std::max(r.Bottom, y + 1);
    }
  return any ? r : RECT{};
}

inline int CountColor(const TTestCanvas& c, COLORREF color) {
  int n = 0;
  for (uint32_t p : c.Pixels().Px) n += RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)) == color;
  return n;
}

inline SIZE Extent(HDC dc, const char16_t* text) {
  SIZE s{};
  GetTextExtentPoint32(dc, text, -1, &s);
  return s;
}
