#pragma once
// A 32-bit pixel surface: rows of 0xAARRGGBB values (B, G, R, A in memory).
// Surfaces either own their pixels or view memory that belongs to someone
// else (a DIB section's bits); a negative stride views a bottom-up image.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

class TGdiSurface {
 public:
  // An owned surface, cleared to 0. Sizes below 0 count as 0.
  TGdiSurface(Integer width, Integer height);
  // A view of memory owned elsewhere; strideBytes may be negative. keep, when
  // given, holds that memory for as long as the view lives.
  TGdiSurface(Integer width, Integer height, void* firstRow, Integer strideBytes, std::shared_ptr<void> keep = nullptr);

  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  // Writable access marks the row written (see TakeWrittenRows).
  uint32_t* Row(Integer y) {
    if (y < FWrittenFirst) FWrittenFirst = y;
    if (y >= FWrittenEnd) FWrittenEnd = y + 1;
    return reinterpret_cast<uint32_t*>(FFirst + Int64(y) * FStride);
  }
  const uint32_t* Row(Integer y) const { return reinterpret_cast<const uint32_t*>(FFirst + Int64(y) * FStride); }
  uint32_t Pixel(Integer x, Integer y) const { return Row(y)[x]; }
  void SetPixel(Integer x, Integer y, uint32_t v) { Row(y)[x] = v; }
  bool InBounds(Integer x, Integer y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
  // Resizes an owned surface, clearing it; a view cannot be resized.
  void Resize(Integer width, Integer height);
  void Fill(uint32_t v);
  // The rows handed out for writing since the last call, as [first, end)
  // clipped to the surface (first >= end when none): a DIB section of
  // another depth re-encodes only these after a drawing call. Writers reach
  // pixels through Row, so a writer that spans rows from one row's pointer
  // still asks for its first and last row.
  void TakeWrittenRows(Integer& first, Integer& end);
  // Puts back a range taken earlier (joined with what was written since).
  void MarkWrittenRows(Integer first, Integer end);

 private:
  struct TFree {
    void operator()(uint32_t* p) const;
  };
  Integer FWidth = 0, FHeight = 0;
  // From calloc: large surfaces come as fresh zero pages from the system,
  // so the rows a window paints anyway are not written with zeros first.
  std::unique_ptr<uint32_t[], TFree> FOwned;
  unsigned char* FFirst = nullptr;
  Int64 FStride = 0;
  bool FView = false;
  std::shared_ptr<void> FKeep;
  Integer FWrittenFirst = 0x7FFFFFFF, FWrittenEnd = 0;
};

// Colour conversions between COLORREF (0x00BBGGRR) and pixels (0xAARRGGBB).
inline uint32_t ColorToPixel(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline uint32_t PixelToColor(uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }

// PNG files of a surface. Without alpha the image is written opaque (RGB),
// which is what a screenshot of GDI drawing wants, since GDI leaves alpha at 0.
// Both answer false when the file cannot be written.
bool SaveSurfaceToPng(const TGdiSurface& surface, const std::string& fileName, bool withAlpha = false);
bool EncodeSurfaceToPng(const TGdiSurface& surface, std::vector<unsigned char>& out, bool withAlpha = false);
// The same pixels (no alpha) in a PNG made for speed rather than size: for
// pictures handed over in memory, such as the clipboard's.
bool EncodeSurfaceToPngQuickly(const TGdiSurface& surface, std::vector<unsigned char>& out);
// The same from rows row(y) answers one at a time, top row first (each read
// before the next is asked for): pictures made row by row need no surface of
// their whole size. quickly as EncodeSurfaceToPngQuickly, else as
// EncodeSurfaceToPng.
bool EncodeRowsToPng(Integer width, Integer height, const std::function<const uint32_t*(Integer)>& row,
                     std::vector<unsigned char>& out, bool withAlpha, bool quickly);
// Rows of palette indexes (bitDepth 1, 4 or 8, the leftmost pixel in the
// high bits, as DIB rows hold them) as a palette PNG made for speed, top row
// first from row(y); colors are 0x00RRGGBB, and indexes past them are black.
// The picture reads back as the same pixels at a fraction of the bytes to
// compress that its 24-bit rows would take.
bool EncodeIndexRowsToPngQuickly(Integer width, Integer height, Integer bitDepth, const std::vector<uint32_t>& colors,
                                 const std::function<const unsigned char*(Integer)>& row,
                                 std::vector<unsigned char>& out);
// Reads a PNG into a new surface (straight alpha kept as read); null on bad data.
std::unique_ptr<TGdiSurface> DecodePngToSurface(const unsigned char* data, size_t size);
// Reads a PNG into the rows rows(width, height) answers (a surface of that
// size, or null to stop); false on bad data, whatever was written by then.
bool DecodePngInto(const unsigned char* data, size_t size, const std::function<TGdiSurface*(Integer, Integer)>& rows);
