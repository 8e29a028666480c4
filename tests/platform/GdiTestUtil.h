#pragma once
// A small canvas for drawing tests: a memory DC over a 32-bit bitmap and a
// way to read its pixels back as a character map.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"

// The pixels of a bitmap as they were when read: the bits are copied once,
// then read as often as a test likes. Drawing afterwards does not show here;
// read the canvas again for that.
struct TTestPixels {
  int W = 0, H = 0;
  std::vector<uint32_t> Px;
  explicit TTestPixels(HBITMAP bitmap, int w, int h) : W(w), H(h), Px(size_t(w) * size_t(h)) {
    GetBitmapBits(bitmap, LONG(Px.size() * 4), Px.data());
  }
  // The raw 32-bit pixel, alpha included.
  uint32_t Raw(int x, int y) const { return Px[size_t(y) * size_t(W) + size_t(x)]; }
  COLORREF At(int x, int y) const {
    const uint32_t p = Raw(x, y);
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
  // One character per pixel by the legend ('?' for other colours), rows
  // separated by newlines.
  std::string Map(const std::map<COLORREF, char>& legend) const {
    std::string out;
    out.reserve(size_t(W + 1) * size_t(H));
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        auto it = legend.find(At(x, y));
        out += it == legend.end() ? '?' : it->second;
      }
      out += '\n';
    }
    return out;
  }
};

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
  TTestCanvas(const TTestCanvas&) = delete;
  TTestCanvas& operator=(const TTestCanvas&) = delete;
  // Every pixel as drawn so far, read once: for a test that reads many.
  TTestPixels Pixels() const { return TTestPixels(Bitmap, W, H); }
  // The raw 32-bit pixel as drawn now, alpha included. Reads its row alone,
  // so that a test reading a few pixels between drawings does not copy the
  // whole picture for each.
  uint32_t Raw(int x, int y) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = -H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> row(static_cast<size_t>(W));
    GetDIBits(DC, Bitmap, UINT(y), 1, row.data(), &info, DIB_RGB_COLORS);
    return row[size_t(x)];
  }
  std::string Map(const std::map<COLORREF, char>& legend) const { return Pixels().Map(legend); }
  // Writes the canvas as an opaque PNG, for a person to look at.
  bool SavePng(const std::string& fileName) const {
    const TTestPixels px = Pixels();
    std::vector<unsigned char> png;
    if (!qvGdi::EncodePngPixels(W, H, px.Px.data(), png, false)) return false;
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
  }
  bool AlphaAllZero() const {
    for (uint32_t p : Pixels().Px)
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
