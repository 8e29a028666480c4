#pragma once
// A small canvas for drawing tests: a memory DC over a 32-bit bitmap and a
// way to read its pixels back as a character map.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"

struct TTestCanvas {
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  int W, H;
  TTestCanvas(int w, int h, COLORREF fill = 0xFFFFFF) : W(w), H(h) {
    DC = CreateCompatibleDC(nullptr);
    Bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    Old = SelectObject(DC, Bitmap);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(DC, &r, b);
    DeleteObject(b);
  }
  ~TTestCanvas() {
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
  // The raw 32-bit pixel, alpha included.
  uint32_t Raw(int x, int y) const {
    std::vector<uint32_t> px(size_t(W) * size_t(H));
    GetBitmapBits(Bitmap, LONG(px.size() * 4), px.data());
    return px[size_t(y) * size_t(W) + size_t(x)];
  }
  // One character per pixel by the legend ('?' for other colours), rows
  // separated by newlines.
  std::string Map(const std::map<COLORREF, char>& legend) const {
    std::vector<uint32_t> px(size_t(W) * size_t(H));
    GetBitmapBits(Bitmap, LONG(px.size() * 4), px.data());
    std::string out;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const uint32_t p = px[size_t(y) * size_t(W) + size_t(x)];
        const COLORREF c = RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
        auto it = legend.find(c);
        out += it == legend.end() ? '?' : it->second;
      }
      out += '\n';
    }
    return out;
  }
  // Writes the canvas as an opaque PNG, for a person to look at.
  bool SavePng(const std::string& fileName) const {
    std::vector<uint32_t> px(size_t(W) * size_t(H));
    GetBitmapBits(Bitmap, LONG(px.size() * 4), px.data());
    std::vector<unsigned char> png;
    if (!qvGdi::EncodePngPixels(W, H, px.data(), png, false)) return false;
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
  }
  bool AlphaAllZero() const {
    std::vector<uint32_t> px(size_t(W) * size_t(H));
    GetBitmapBits(Bitmap, LONG(px.size() * 4), px.data());
    for (uint32_t p : px)
      if (p >> 24) return false;
    return true;
  }
};

// Joins rows into the form Map answers.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}

// Black on white.
inline const std::map<COLORREF, char>& BW() {
  static const std::map<COLORREF, char> m{{0xFFFFFF, '.'}, {0, '#'}};
  return m;
}
