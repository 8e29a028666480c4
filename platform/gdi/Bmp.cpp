// BMP files: reading (file or bare DIB) and writing.

#include "platform/gdi/Bmp.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ImageLimits.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/PixelMemory.h"
#include "platform/gdi/Surface.h"

namespace qvGdi {

namespace {

uint32_t U32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool Fail(std::string& error, const char* message) {
  error = message;
  return false;
}

// Run-length encoded pixels (RLE8, RLE4) through the palette (256 entries)
// straight into the picture's rows, top row first (when pixels is given),
// and their indexes into the rows of bits (bottom row first, stride bytes
// each); what the runs skip stays as it is. A run is filled a row's stretch at a time: runs of a few
// bytes may cover millions of pixels.
bool DecodeRle(const unsigned char* p, size_t size, Integer w, Integer h, bool rle4, const uint32_t* palette,
               uint32_t* pixels, unsigned char* bits, Int64 stride, std::string& error) {
  Int64 x = 0, y = 0;
  size_t i = 0;
  // The row being written; the first of the data is the bottom one.
  auto row = [&]() { return pixels ? pixels + size_t(h - 1 - y) * size_t(w) : nullptr; };
  auto put = [&](uint32_t* out, Int64 at, unsigned index) {
    if (out) out[at] = palette[index];
    unsigned char* b = bits + size_t(y * stride);
    if (!rle4)
      b[at] = (unsigned char)index;
    else if (at & 1)
      b[at / 2] = (unsigned char)((b[at / 2] & 0xF0) | index);
    else
      b[at / 2] = (unsigned char)((b[at / 2] & 0x0F) | (index << 4));
  };
  while (i + 1 < size) {
    const unsigned n = p[i], v = p[i + 1];
    i += 2;
    if (n > 0) {
      if (y < h && x < w) {
        uint32_t* out = row();
        const Int64 end = std::min<Int64>(x + n, w);
        for (Int64 k = x; k < end; ++k) put(out, k, rle4 ? (((k - x) & 1) ? v & 0xF : v >> 4) : v);
      }
      x += n;
      continue;
    }
    if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      return true;
    } else if (v == 2) {
      if (i + 1 >= size) return Fail(error, "BMP run-length data truncated");
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {
      const size_t bytes = rle4 ? (v + 1) / 2 : v;
      if (i + bytes > size) return Fail(error, "BMP run-length data truncated");
      if (y < h) {
        uint32_t* out = row();
        for (unsigned k = 0; k < v && x + k < w; ++k)
          put(out, x + k, rle4 ? ((k & 1) ? (p[i + k / 2] & 0xF) : (p[i + k / 2] >> 4)) : p[i + k]);
      }
      x += v;
      i += (bytes + 1) & ~size_t(1);
    }
    if (y >= h) break;
  }
  return true;  // a missing end marker ends the image where the data ends
}

// Where the parts of a BMP lie: the info header after the optional file
// header, the pixel offset the file header names, and the read position.
struct TBmpLayout {
  size_t Base = 0, BitsOffset = 0, Pos = 0;
  bool FileHeader = false;
  uint32_t HeaderSize = 0;
  bool Core = false;  // the old 12-byte header with 3-byte colours
};

// The file header ("BM", size, offset) when there is one, and the size of
// the info header that follows.
bool ReadFileHeader(const unsigned char* data, size_t size, TBmpLayout& at, std::string& error) {
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (size < 14) return Fail(error, "BMP file header truncated");
    at.FileHeader = true;
    at.Base = 14;
    at.BitsOffset = U32(data + 10);
  }
  if (size < at.Base + 4) return Fail(error, "BMP header truncated");
  const uint32_t hsize = U32(data + at.Base);
  if (hsize != 12 && hsize != 40 && hsize != 52 && hsize != 56 && hsize != 64 && hsize != 108 && hsize != 124)
    return Fail(error, "BMP header of unknown size");
  if (size < at.Base + hsize) return Fail(error, "BMP header truncated");
  at.HeaderSize = hsize;
  at.Core = hsize == 12;
  return true;
}

bool IsRle(const BITMAPINFOHEADER& h) { return h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4; }

// The planes, depth, size and compression the reader can take.
bool CheckFormat(const BITMAPINFOHEADER& h, std::string& error) {
  if (h.biPlanes != 1) return Fail(error, "BMP plane count is not 1");
  const Integer bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(error, "BMP bit depth not supported");
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return Fail(error, "BMP size is invalid");
  const Int64 ht = h.biHeight < 0 ? -Int64(h.biHeight) : Int64(h.biHeight);
  if (!qvImage::ImageSizeAllowed(h.biWidth, ht)) return Fail(error, "BMP image too large");
  const bool rle = IsRle(h);
  if (h.biCompression == BI_RLE8 && bpp != 8) return Fail(error, "BMP compression does not fit the bit depth");
  if (h.biCompression == BI_RLE4 && bpp != 4) return Fail(error, "BMP compression does not fit the bit depth");
  if (h.biCompression == BI_BITFIELDS && bpp != 16 && bpp != 32)
    return Fail(error, "BMP compression does not fit the bit depth");
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS && !rle)
    return Fail(error, "BMP compression not supported");
  if (rle && h.biHeight < 0) return Fail(error, "BMP run-length image cannot be top-down");
  return true;
}

// BI_BITFIELDS masks: inside the larger headers, else the 12 bytes after it.
bool ReadMasks(const unsigned char* data, size_t size, TBmpLayout& at, TDibImage& out, std::string& error) {
  if (out.Header.biCompression != BI_BITFIELDS) return true;
  const unsigned char* hp = data + at.Base;
  if (at.HeaderSize >= 52) {
    out.Masks[0] = U32(hp + 40);
    out.Masks[1] = U32(hp + 44);
    out.Masks[2] = U32(hp + 48);
  } else {
    if (size < at.Pos + 12) return Fail(error, "BMP colour masks truncated");
    for (int i = 0; i < 3; ++i) out.Masks[i] = U32(data + at.Pos + 4 * i);
    at.Pos += 12;
  }
  if (!out.Masks[0] && !out.Masks[1] && !out.Masks[2]) return Fail(error, "BMP colour masks are empty");
  return true;
}

// The palette of depths up to 8; deeper images may carry an optional table,
// which is skipped.
bool ReadColorTable(const unsigned char* data, size_t size, TBmpLayout& at, TDibImage& out, std::string& error) {
  BITMAPINFOHEADER& h = out.Header;
  const Integer bpp = h.biBitCount;
  if (bpp <= 8) {
    const uint32_t full = 1u << bpp;
    const uint32_t n = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
    const size_t entry = at.Core ? 3 : 4;
    if (size < at.Pos || (size - at.Pos) / entry < n) return Fail(error, "BMP colour table truncated");
    for (uint32_t i = 0; i < n; ++i) {
      const unsigned char* q = data + at.Pos + i * entry;
      out.Colors.push_back({q[0], q[1], q[2], 0});
    }
    at.Pos += n * entry;
  } else if (h.biClrUsed > 0 && !at.Core) {
    const uint64_t skip = uint64_t(h.biClrUsed) * 4;
    if (skip > size - std::min(size, at.Pos)) return Fail(error, "BMP colour table truncated");
    at.Pos += size_t(skip);
  }
  h.biClrUsed = DWORD(out.Colors.size());
  return true;
}

// The pixels start where the file header says, when it says.
bool FindPixels(size_t size, TBmpLayout& at, std::string& error) {
  if (!at.FileHeader || at.BitsOffset == 0) return true;
  if (at.BitsOffset < at.Pos || at.BitsOffset > size) return Fail(error, "BMP pixel offset is invalid");
  at.Pos = at.BitsOffset;
  return true;
}

// Runs of a few bytes must not make us allocate and fill a picture of
// millions of pixels: refused when its runs could not reach its last row
// (no 2 bytes of them pass more than 255 rows; a row's end passes one, a
// jump of 4 bytes 255).
bool CheckRleReach(const BITMAPINFOHEADER& h, Int64 ht, size_t avail, std::string& error) {
  if (h.biSizeImage > avail) return Fail(error, "BMP pixel data truncated");
  const size_t runs = h.biSizeImage ? h.biSizeImage : avail;
  if (ht - 1 > Int64(runs / 2 + 1) * 255) return Fail(error, "BMP run-length data cannot fill the image");
  return true;
}

// Run-length pixels through the palette into the image's bits and, when it
// has them, its pixels; stored from here on as plain rows.
bool DecodeRlePixels(const unsigned char* bits, size_t avail, TDibImage& out, std::string& error) {
  BITMAPINFOHEADER& h = out.Header;
  uint32_t palette[256] = {};
  for (size_t i = 0; i < out.Colors.size() && i < 256; ++i)
    palette[i] =
        (uint32_t(out.Colors[i].rgbRed) << 16) | (uint32_t(out.Colors[i].rgbGreen) << 8) | out.Colors[i].rgbBlue;
  // What the runs skip is black, in the bits the palette's nearest colour.
  unsigned black = 0;
  Int64 best = INT64_MAX;
  for (size_t i = 0; i < out.Colors.size(); ++i) {
    const RGBQUAD& c = out.Colors[i];
    const Int64 d = Int64(c.rgbRed) * c.rgbRed + Int64(c.rgbGreen) * c.rgbGreen + Int64(c.rgbBlue) * c.rgbBlue;
    if (d < best) {
      best = d;
      black = unsigned(i);
    }
  }
  const bool rle4 = h.biCompression == BI_RLE4;
  const Int64 stride = DibStride(out.Width(), h.biBitCount);
  // Room for the padding a DIB section keeps after its rows: taken over
  // without a copy.
  FreshFill(out.Bits, size_t(stride * out.Height()), (unsigned char)(rle4 ? black | (black << 4) : black), 4);
  if (!DecodeRle(bits, h.biSizeImage ? h.biSizeImage : avail, out.Width(), out.Height(), rle4, palette,
                 out.Pixels.empty() ? nullptr : out.Pixels.data(), out.Bits.data(), stride, error))
    return false;
  h.biCompression = BI_RGB;
  return true;
}

// Plain or bit-field rows into the surface.
bool DecodePlainPixels(const unsigned char* bits, size_t avail, TDibImage& out, TGdiSurface& surf, std::string& error) {
  const BITMAPINFOHEADER& h = out.Header;
  const Int64 ht = surf.Height();
  const Int64 stride = DibStride(surf.Width(), h.biBitCount);
  if (Int64(avail) / stride < ht) return Fail(error, "BMP pixel data truncated");
  DecodeDibRows(h, out.Colors.data(), Integer(out.Colors.size()), h.biCompression == BI_BITFIELDS ? out.Masks : nullptr,
                bits, surf, 0, Integer(ht));
  return true;
}

// Whether a reader of a palette picture wants its pixels as well as its
// bits: always, where the bits cannot say them, or never (a bitmap made of
// the bits decodes them itself).
enum class TPixelsWanted { Always, WhereBitsDiffer, Never };

bool Read(const unsigned char* data, size_t size, TDibImage& out, std::string& error, TPixelsWanted pixels);

}  // namespace

void ReadInfoHeader(const unsigned char* hp, bool core, BITMAPINFOHEADER& h) {
  h.biSize = sizeof(BITMAPINFOHEADER);
  if (core) {
    h.biWidth = U16(hp + 4);
    h.biHeight = U16(hp + 6);
    h.biPlanes = U16(hp + 8);
    h.biBitCount = U16(hp + 10);
    h.biCompression = BI_RGB;
    return;
  }
  h.biWidth = LONG(U32(hp + 4));
  h.biHeight = LONG(U32(hp + 8));
  h.biPlanes = U16(hp + 12);
  h.biBitCount = U16(hp + 14);
  h.biCompression = U32(hp + 16);
  h.biSizeImage = U32(hp + 20);
  h.biClrUsed = U32(hp + 32);
}

bool ReadBmp(const unsigned char* data, size_t size, TDibImage& out, std::string& error, bool pixels) {
  return Read(data, size, out, error, pixels ? TPixelsWanted::Always : TPixelsWanted::WhereBitsDiffer);
}

namespace {

bool Read(const unsigned char* data, size_t size, TDibImage& out, std::string& error, TPixelsWanted pixels) {
  out = TDibImage();
  if (!data) return Fail(error, "BMP data missing");
  TBmpLayout at;
  if (!ReadFileHeader(data, size, at, error)) return false;
  BITMAPINFOHEADER& h = out.Header;
  ReadInfoHeader(data + at.Base, at.Core, h);
  if (!CheckFormat(h, error)) return false;
  const Int64 w = h.biWidth, ht = h.biHeight < 0 ? -Int64(h.biHeight) : Int64(h.biHeight);
  at.Pos = at.Base + at.HeaderSize;
  if (!ReadMasks(data, size, at, out, error) || !ReadColorTable(data, size, at, out, error) ||
      !FindPixels(size, at, error))
    return false;
  const unsigned char* bits = data + at.Pos;
  const size_t avail = size - at.Pos;
  const bool rle = IsRle(h);
  if (rle && !CheckRleReach(h, ht, avail, error)) return false;
  // What the runs skip is black in the pixels and the palette's nearest
  // colour in the bits: the two differ when the palette has no black.
  const bool black = std::any_of(out.Colors.begin(), out.Colors.end(),
                                 [](const RGBQUAD& c) { return !c.rgbRed && !c.rgbGreen && !c.rgbBlue; });
  const bool differ = rle && !black;
  // Decoded in place: the picture is made once, not copied from stage to
  // stage.
  if (h.biBitCount > 8 || pixels == TPixelsWanted::Always || (pixels == TPixelsWanted::WhereBitsDiffer && differ))
    FreshFill(out.Pixels, size_t(w * ht), 0);
  if (rle) {
    if (!DecodeRlePixels(bits, avail, out, error)) return false;
  } else if (out.Pixels.empty()) {
    const Int64 stride = DibStride(w, h.biBitCount);
    if (Int64(avail) / stride < ht) return Fail(error, "BMP pixel data truncated");
    FreshCopy(out.Bits, bits, size_t(stride * ht), 4);
  } else {
    TGdiSurface rows{Integer(w), Integer(ht), out.Pixels.data(), Integer(w * 4)};
    if (!DecodePlainPixels(bits, avail, out, rows, error)) return false;
    if (h.biBitCount <= 8) {
      FreshCopy(out.Bits, bits, size_t(DibStride(w, h.biBitCount) * ht), 4);
    }
  }
  h.biSizeImage = DWORD(DibStride(w, h.biBitCount) * ht);
  return true;
}

}  // namespace

void DecodeBitsRow(const TDibImage& image, Integer y, uint32_t* row) {
  // Every row of the view is the one row given.
  TGdiSurface view(image.Width(), image.Height(), row, 0);
  DecodeDibRows(image.Header, image.Colors.data(), Integer(image.Colors.size()), nullptr, image.Bits.data(), view, y,
                1);
}

namespace {

// The header and colours of a DIB section of the image.
std::vector<unsigned char> SectionInfo(const TDibImage& image) {
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = image.Header;
  bi->bmiHeader.biClrUsed = DWORD(image.Colors.size());
  if (image.Header.biCompression == BI_BITFIELDS)
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), image.Masks, sizeof image.Masks);
  else if (!image.Colors.empty())
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), image.Colors.data(),
                std::min<size_t>(image.Colors.size(), 256) * sizeof(RGBQUAD));
  return info;
}

bool Whole(const TDibImage& image) {
  const Integer w = image.Width(), ht = image.Height();
  if (w <= 0 || ht <= 0) return false;
  if (image.Pixels.size() == size_t(w) * size_t(ht)) return true;
  return image.Header.biBitCount <= 8 && image.Bits.size() >= size_t(DibStride(w, image.Header.biBitCount) * ht);
}

}  // namespace

HBITMAP CreateBitmapFromDib(const TDibImage& image) {
  if (!Whole(image)) return nullptr;
  if (!image.Bits.empty() && image.Header.biBitCount <= 8) {
    const std::vector<unsigned char> info = SectionInfo(image);
    std::vector<unsigned char> bits;
    FreshCopy(bits, image.Bits.data(), image.Bits.size(), 4);
    return CreateDIBSectionOf(reinterpret_cast<const BITMAPINFO*>(info.data()), std::move(bits));
  }
  const Integer w = image.Width(), ht = image.Height();
  std::vector<unsigned char> info = SectionInfo(image);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader.biCompression = BI_RGB;
  if (!image.Colors.empty())
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), image.Colors.data(), image.Colors.size() * sizeof(RGBQUAD));
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto b = FindBitmap(bmp);
  if (!b) return nullptr;
  for (Integer y = 0; y < ht; ++y) std::memcpy(b->Surface->Row(y), &image.Pixels[size_t(y) * size_t(w)], size_t(w) * 4);
  b->StoreToBits();
  return bmp;
}

HBITMAP CreateBitmapFromDib(TDibImage&& image) {
  if (!Whole(image)) return nullptr;
  if (image.Bits.empty() || image.Header.biBitCount > 8) return CreateBitmapFromDib(std::as_const(image));
  // The bits the reader kept are the section's: decoded once into its
  // pixels, never searched back through the palette.
  const std::vector<unsigned char> info = SectionInfo(image);
  return CreateDIBSectionOf(reinterpret_cast<const BITMAPINFO*>(info.data()), std::move(image.Bits),
                            image.Pixels.empty() ? nullptr : &image.Pixels);
}

HBITMAP LoadBmp(const unsigned char* data, size_t size, std::string& error) {
  TDibImage image;
  if (!Read(data, size, image, error, TPixelsWanted::Never)) return nullptr;
  HBITMAP bmp = CreateBitmapFromDib(std::move(image));
  if (!bmp) error = "BMP image could not be made into a bitmap";
  return bmp;
}

std::vector<unsigned char> BmpHeaders(Integer width, Integer height, int bpp, const RGBQUAD* colors) {
  const uint32_t count = bpp <= 8 ? (1u << bpp) : 0;
  const size_t bitsSize = size_t(DibStride(width, bpp) * height);
  const uint32_t offBits = 14 + 40 + count * 4;
  std::vector<unsigned char> head(offBits, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 2; ++i) head[at + i] = (unsigned char)(v >> (8 * i));
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) head[at + i] = (unsigned char)(v >> (8 * i));
  };
  head[0] = 'B';
  head[1] = 'M';
  put32(2, offBits + uint32_t(bitsSize));
  put32(10, offBits);
  // BITMAPINFOHEADER: no resolution, every colour of the table used.
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  put16(26, 1);
  put16(28, uint32_t(bpp));
  put32(30, BI_RGB);
  put32(34, uint32_t(bitsSize));
  if (count && colors) std::memcpy(head.data() + 54, colors, count * 4);
  return head;
}

namespace {

// The file header, the info header and the colours of a BMP of the bitmap
// in bpp bits (0: its own depth) into AHead, and the rows' stride and count;
// false when the bitmap cannot be written so.
bool BmpHead(HBITMAP bitmap, int bpp, std::vector<unsigned char>& AHead, Int64& AStride, Integer& ARows) {
  auto b = FindBitmap(bitmap);
  if (!b) return false;
  if (bpp == 0) bpp = b->IsDIB ? b->DIBHeader.biBitCount : b->BitsPixel;
  if (bpp == 16) bpp = 24;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  const Integer w = b->Surface->Width(), ht = b->Surface->Height();
  if (w <= 0 || ht <= 0) return false;
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = w;
  bi->bmiHeader.biHeight = ht;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = WORD(bpp);
  bi->bmiHeader.biCompression = BI_RGB;
  // The colours the rows will be written with.
  if (GetDIBits(nullptr, bitmap, 0, UINT(ht), nullptr, bi, DIB_RGB_COLORS) != 1) return false;
  AStride = DibStride(w, bpp);
  ARows = ht;
  AHead = BmpHeaders(w, ht, bpp, bpp <= 8 ? bi->bmiColors : nullptr);
  return true;
}

// The rows [first, first + count) counted from the bottom, in the file's
// format, into AOut.
bool BmpRows(HBITMAP bitmap, const std::vector<unsigned char>& AHead, Integer AFirst, Integer ACount,
             unsigned char* AOut) {
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  std::memcpy(&bi->bmiHeader, AHead.data() + 14, 40);
  return GetDIBits(nullptr, bitmap, UINT(AFirst), UINT(ACount), AOut, bi, DIB_RGB_COLORS) == ACount;
}

}  // namespace

bool WriteBmp(HBITMAP bitmap, std::vector<unsigned char>& out, int bpp) {
  out.clear();
  std::vector<unsigned char> head;
  Int64 stride = 0;
  Integer rows = 0;
  if (!BmpHead(bitmap, bpp, head, stride, rows)) return false;
  // The rows go straight into the file's bytes.
  const size_t offBits = head.size();
  FreshCopy(out, head.data(), offBits, size_t(stride * rows));
  out.resize(offBits + size_t(stride * rows));
  if (!BmpRows(bitmap, out, 0, rows, out.data() + offBits)) {
    out.clear();
    return false;
  }
  return true;
}

bool WriteBmp(HBITMAP bitmap, const std::function<bool(const void*, size_t)>& write, int bpp) {
  std::vector<unsigned char> head;
  Int64 stride = 0;
  Integer rows = 0;
  if (!BmpHead(bitmap, bpp, head, stride, rows) || !write(head.data(), head.size())) return false;
  // Rows a few at a time through one small buffer, bottom row first as the
  // file holds them: a picture written frame after frame takes no fresh
  // memory of its size each time.
  const Integer step = Integer(std::max<Int64>(1, (Int64(64) * 1024) / stride));
  std::vector<unsigned char> chunk(size_t(stride * std::min(step, rows)));
  for (Integer first = 0; first < rows; first += step) {
    const Integer count = std::min(step, rows - first);
    if (!BmpRows(bitmap, head, first, count, chunk.data()) || !write(chunk.data(), size_t(stride * count)))
      return false;
  }
  return true;
}

}  // namespace qvGdi
