#pragma once
// The image files the layers above read and write through the platform:
// BMP files of bitmaps, PNG files of 32-bit pixels, and .ico files.

#include <cstdint>
#include <string>
#include <functional>
#include <vector>

#include "platform/WinImage.h"

namespace qvGdi {
// Reads a BMP file, or a bare DIB (header, colours, bits) as bitmap
// resources hold them, into a bitmap of its depth; null with a message in
// error on bad data. It never reads outside data.
HBITMAP LoadBmp(const unsigned char* data, size_t size, std::string& error);
// Writes a bitmap as a BMP file (bottom-up, BI_RGB) of bitsPerPixel 1, 4, 8,
// 24 or 32; 0 keeps the bitmap's own depth.
bool WriteBmp(HBITMAP bitmap, std::vector<unsigned char>& out, int bitsPerPixel = 0);
// The same BMP handed to write in pieces (the headers, then rows a few at
// a time) instead of one buffer of the whole; false when write is.
bool WriteBmp(HBITMAP bitmap, const std::function<bool(const void*, size_t)>& write, int bitsPerPixel = 0);
// The headers of a BMP file (bottom-up, BI_RGB) of width x height pixels
// in bitsPerPixel 1, 4, 8, 24 or 32, as WriteBmp writes them: the file
// header, the info header and for a palette depth its 1 << bitsPerPixel
// colours. The rows follow them, bottom row first, each padded with zeros
// to a multiple of four bytes.
std::vector<unsigned char> BmpHeaders(Integer width, Integer height, int bitsPerPixel, const RGBQUAD* colors = nullptr);
// The colour table GetDIBits reports for a palette depth.
std::vector<RGBQUAD> DefaultColorTable(Integer bitsPerPixel);

// PNG files of straight-alpha 0xAARRGGBB pixels, top row first. Without
// alpha the image is written opaque. Both answer false on bad data or when
// the file cannot be written.
bool DecodePngPixels(const unsigned char* data, size_t size, Integer& width, Integer& height,
                     std::vector<uint32_t>& pixels);
bool EncodePngPixels(Integer width, Integer height, const uint32_t* pixels, std::vector<unsigned char>& out,
                     bool withAlpha);
}  // namespace qvGdi

namespace qvImage {
// An icon's pictures: straight ARGB colour pixels (black and white ones for
// a monochrome icon), and the AND mask, 1 = transparent, row by row.
struct TIconPixels {
  int Width = 0, Height = 0;
  bool Alpha = false;  // the colour's alpha decides, not the mask
  std::vector<uint32_t> Color;
  std::vector<uint8_t> Mask;
};
bool GetIconPixels(HICON icon, TIconPixels& out);
// An icon or cursor from the bytes of a whole .ico or .cur file: the image
// nearest in size to cx x cy (0: any). Null on bad data.
HICON IconFromFileBytes(const BYTE* data, size_t size, bool cursor, int cx, int cy);
}  // namespace qvImage
