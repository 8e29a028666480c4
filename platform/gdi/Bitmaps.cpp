// Bitmaps: device bitmaps, DIB sections, DIB row conversion, resources.

#include <algorithm>
#include <cstring>

#include "core/Resources.h"
#include "platform/image/Icons.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelMemory.h"

using namespace qvGdi;

namespace qvGdi {

// Converts between the packed bytes of device-independent bitmaps and the 32-bit pixels that
// drawing works on, and builds the bitmap creation, transfer and copy calls on top. A section for
// which Converted() holds keeps its picture twice, as DIBBits and as a Surface, with DIBSynced
// remembering the bits the two last agreed on. LoadFromBits brings the surface up to date before
// it is used, and StoreToBits or StoreWrittenRows carries drawing back afterwards. Both directions
// run through DecodeDibRows and EncodeDibRows, which share the row order and the padding to four
// bytes: ten 24-bit pixels take 32 bytes, not 30.
Int64 DibStride(Int64 width, Integer bpp) { return ((width * bpp + 31) / 32) * 4; }

namespace {

// Counts the zero bits below the mask's lowest set bit, so 0x03E0 gives 5. An empty mask must
// leave early, since the loop would never meet a set bit.
int MaskShift(DWORD m) {
  int s = 0;
  if (!m) return 0;
  while (!(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}

// Scales a masked field to 8 bits.
uint32_t MaskedValue(DWORD v, DWORD mask) {
  // A missing field reads as 0; going on would divide by a zero field maximum.
  if (!mask) return 0;
  const int shift = MaskShift(mask);
  const DWORD m = mask >> shift;
  const DWORD f = (v & mask) >> shift;
  if (m == 0xFF) return f;
  // Adding half the maximum rounds to nearest: 16 in a five-bit field becomes (16 * 255 + 15) / 31
  // = 132, and 31 becomes 255. The product is 64-bit because a mask may be wide enough to overflow
  // 32 bits.
  return uint32_t((uint64_t(f) * 255 + m / 2) / m);
}

uint32_t Quad(const RGBQUAD& q) { return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue; }

}  // namespace

// Writes rows first to first + count - 1 of the image into the same rows of dest. Rows count from
// the top of the picture whatever the storage order, and bits points at the start of the whole
// image, not at row first. Rows outside the image or the surface are skipped, and columns right of
// the image keep what they held.
void DecodeDibRows(const BITMAPINFOHEADER& h, const RGBQUAD* colors, Integer numColors, const DWORD* masks,
                   const unsigned char* bits, TGdiSurface& dest, Integer first, Integer count) {
  const Integer w = std::min(h.biWidth, dest.Width());
  const Integer height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  const Int64 stride = DibStride(h.biWidth, h.biBitCount);
  // The 16-bit layout used when no masks are given: five bits a channel, with the top bit ignored.
  DWORD m[3] = {0x7C00, 0x03E0, 0x001F};
  if (h.biBitCount == 32) {
    m[0] = 0xFF0000;
    m[1] = 0xFF00;
    m[2] = 0xFF;
  }
  // Both the header's flag and a mask pointer are needed; with either missing the default layout
  // applies.
  const bool fields = h.biCompression == BI_BITFIELDS && masks;
  if (fields) std::memcpy(m, masks, sizeof m);
  // Entries past numColors stay 0, so an index beyond a short table decodes to black instead of
  // reading past the table's end.
  uint32_t lut[256] = {};
  if (h.biBitCount <= 8)
    for (Integer i = 0; i < numColors && i < 256; ++i) lut[i] = Quad(colors[i]);
  for (Integer r = first; r < first + count && r < height && r < dest.Height(); ++r) {
    if (r < 0) continue;
    // Bottom-up images store the last row first: with height 10, row 0 lies nine strides into the
    // bits. The stride comes from the image's own width, even where the surface is narrower.
    const unsigned char* src = bits + (bottomUp ? Int64(height - 1 - r) : Int64(r)) * stride;
    uint32_t* d = dest.Row(r);
    if (h.biBitCount == 24) {
      // the depth of the bitmaps painting buffers use: a loop of its own
      for (Integer x = 0; x < w; ++x)
        d[x] = (uint32_t(src[3 * x + 2]) << 16) | (uint32_t(src[3 * x + 1]) << 8) | src[3 * x];
      continue;
    }
    if (h.biBitCount <= 8) {
      // Palette rows through a table of every index: a lookup a pixel, so
      // that a picture of millions of pixels costs what writing them costs.
      const Integer bpp = h.biBitCount, perByte = 8 / bpp;
      const unsigned mask = (1u << bpp) - 1;
      Integer x = 0;
      for (Int64 i = 0; x < w; ++i) {
        const unsigned byte = src[i];
        // The leftmost pixel sits in the highest bits: at 4 bits a pixel, byte 0x2F gives index 2
        // and then 15. The test on x stops within the last byte when the width does not fill it.
        for (Integer k = 0; k < perByte && x < w; ++k, ++x) d[x] = lut[(byte >> (8 - bpp * (k + 1))) & mask];
      }
      continue;
    }
    for (Integer x = 0; x < w; ++x) {
      uint32_t v = 0;
      switch (h.biBitCount) {
        case 16: {
          const DWORD p = DWORD(src[2 * x]) | (DWORD(src[2 * x + 1]) << 8);
          v = (MaskedValue(p, m[0]) << 16) | (MaskedValue(p, m[1]) << 8) | MaskedValue(p, m[2]);
          break;
        }
        case 24: v = (uint32_t(src[3 * x + 2]) << 16) | (uint32_t(src[3 * x + 1]) << 8) | src[3 * x]; break;
        case 32: {
          const DWORD p = DWORD(src[4 * x]) | (DWORD(src[4 * x + 1]) << 8) | (DWORD(src[4 * x + 2]) << 16) |
                          (DWORD(src[4 * x + 3]) << 24);
          // With masks only the three colour fields are taken, so the alpha byte of the result is
          // 0.
          if (fields)
            v = (MaskedValue(p, m[0]) << 16) | (MaskedValue(p, m[1]) << 8) | MaskedValue(p, m[2]);
          else
            v = p;  // B, G, R and the alpha byte as stored
          break;
        }
      }
      d[x] = v;
    }
  }
}

namespace {

// An 8-bit channel scaled into a mask's field.
DWORD PackField(uint32_t v8, DWORD mask) {
  if (!mask) return 0;
  const int shift = MaskShift(mask);
  const DWORD m = mask >> shift;
  // The inverse of MaskedValue, rounded to nearest: 132 into five bits gives (132 * 31 + 127) /
  // 255 = 16, the value it was decoded from.
  return DWORD((uint64_t(v8) * m + 127) / 255) << shift;
}

// The masks come in the order red, green, blue. Bits that no mask covers, such as alpha, are
// stored as 0.
DWORD PackMasked(uint32_t v, const DWORD* masks) {
  return PackField((v >> 16) & 0xFF, masks[0]) | PackField((v >> 8) & 0xFF, masks[1]) | PackField(v & 0xFF, masks[2]);
}

// Picks the entry with the smallest squared distance over red, green and blue. The strict
// comparison keeps the lowest index among equal distances or duplicate entries, and an empty table
// gives 0.
unsigned NearestIndex(const RGBQUAD* colors, Integer n, uint32_t v) {
  unsigned best = 0;
  Int64 bestD = INT64_MAX;
  const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  for (Integer i = 0; i < n; ++i) {
    const int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    const Int64 d = Int64(dr) * dr + Int64(dg) * dg + Int64(db) * db;
    if (d < bestD) {
      bestD = d;
      best = unsigned(i);
      if (d == 0) break;
    }
  }
  return best;
}

// Answers the nearest colour of a pixel from the colours already looked up:
// pictures repeat few colours, and a search over 256 entries per pixel costs
// seconds on a large picture.
class TNearestCache {
 public:
  TNearestCache(const RGBQUAD* colors, Integer n) : FColors(colors), FCount(n) {}
  // Each colour has a single slot; a different colour landing there replaces the old one, so a
  // collision costs another search but never gives a wrong index. The argument must have a zero
  // top byte, or it could equal the mark of an empty slot. The tables are allocated at the first
  // lookup, so depths without a palette do not pay for them.
  unsigned Index(uint32_t rgb) {
    if (FKeys.empty()) {
      FKeys.assign(Size, 0xFFFFFFFFu);
      FValues.assign(Size, 0);
    }
    // The product wraps at 32 bits and its top ten bits become the slot, 0 to 1023.
    const size_t slot = (rgb * 2654435761u) >> (32 - Bits);
    if (FKeys[slot] != rgb) {
      FKeys[slot] = rgb;
      // A byte is enough for the index, as palettes hold at most 256 entries.
      FValues[slot] = static_cast<unsigned char>(NearestIndex(FColors, FCount, rgb));
    }
    return FValues[slot];
  }

 private:
  static constexpr int Bits = 10;
  static constexpr size_t Size = size_t(1) << Bits;
  // Borrowed, not copied: the table has to outlive the cache and stay unchanged, since cached
  // answers are not checked against it again.
  const RGBQUAD* FColors;
  Integer FCount;
  std::vector<uint32_t> FKeys;  // 0xFFFFFFFF: empty (no 24-bit colour has it)
  std::vector<unsigned char> FValues;
};

}  // namespace

// The counterpart of DecodeDibRows, with the same meaning of first, count and bits. Only palette
// depths clear a row before writing; at the other depths the padding and the columns right of the
// surface keep their old bytes.
void EncodeDibRows(const BITMAPINFOHEADER& h, const RGBQUAD* colors, Integer numColors, const DWORD* masks,
                   const TGdiSurface& src, unsigned char* bits, Integer first, Integer count) {
  const bool fields = masks && h.biCompression == BI_BITFIELDS;
  const Integer w = std::min(h.biWidth, src.Width());
  const Integer height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  const Int64 stride = DibStride(h.biWidth, h.biBitCount);
  TNearestCache nearest(colors, numColors);
  for (Integer r = first; r < first + count && r < height && r < src.Height(); ++r) {
    if (r < 0) continue;
    unsigned char* d = bits + (bottomUp ? Int64(height - 1 - r) : Int64(r)) * stride;
    const uint32_t* s = src.Row(r);
    // Indices are OR-ed into the bytes below, so old ones have to go first or the two would mix.
    if (h.biBitCount <= 8) std::memset(d, 0, size_t(stride));
    if (h.biBitCount == 24) {
      for (Integer x = 0; x < w; ++x) {
        const uint32_t v = s[x];
        d[3 * x] = (unsigned char)v;
        d[3 * x + 1] = (unsigned char)(v >> 8);
        d[3 * x + 2] = (unsigned char)(v >> 16);
      }
      continue;
    }
    for (Integer x = 0; x < w; ++x) {
      const uint32_t v = s[x];
      switch (h.biBitCount) {
        case 1:
        case 4:
        case 8: {
          const Integer bpp = h.biBitCount;
          // The alpha byte is cut off to keep the cache's rule for its keys. Without a table every
          // pixel becomes index 0.
          const unsigned idx = numColors > 0 ? nearest.Index(v & 0xFFFFFF) : 0;
          const Int64 bit = Int64(x) * bpp;
          // Places the index counting from the high end of the byte: at 1 bit, pixel 10 goes to
          // byte 1 shifted left by 5.
          d[bit / 8] |= (unsigned char)(idx << (8 - bpp - (bit % 8)));
          break;
        }
        case 16: {
          // Masked fields are rounded, while the default layout just keeps the top five bits of
          // each channel, so 255 becomes 31 and 7 becomes 0.
          const DWORD p = fields ? PackMasked(v, masks)
                                 : (((v >> 19) & 0x1F) << 10) | (((v >> 11) & 0x1F) << 5) | ((v >> 3) & 0x1F);
          d[2 * x] = (unsigned char)p;
          d[2 * x + 1] = (unsigned char)(p >> 8);
          break;
        }
        case 24:
          d[3 * x] = (unsigned char)v;
          d[3 * x + 1] = (unsigned char)(v >> 8);
          d[3 * x + 2] = (unsigned char)(v >> 16);
          break;
        case 32: {
          // Without masks the pixel is stored whole, alpha byte included; DecodeDibRows reads it
          // back the same way.
          const DWORD p = fields ? PackMasked(v, masks) : v;
          std::memcpy(d + 4 * x, &p, 4);
          break;
        }
      }
    }
  }
}

// Gives an empty table for depths without a palette. At 8 bits the index itself holds the
// channels, red in the top three bits and blue in the lowest two, so index 0xE0 is pure red and
// 0x03 pure blue.
std::vector<RGBQUAD> DefaultColorTable(Integer bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) {
    t = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (bpp == 4) {
    // The sixteen colours of the standard VGA palette.
    static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                     0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // RGBQUAD lists blue first, hence the low byte of the 0xRRGGBB value goes in first.
    for (uint32_t c : vga) t.push_back({BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
  } else if (bpp == 8) {
    // Three bits of red and green, two of blue.
    for (int i = 0; i < 256; ++i)
      t.push_back({BYTE((i & 3) * 255 / 3), BYTE(((i >> 2) & 7) * 255 / 7), BYTE(((i >> 5) & 7) * 255 / 7), 0});
  }
  return t;
}

}  // namespace qvGdi

// Brings the surface up to the bits. CreateDIBSection hands out a pointer into DIBBits and writes
// through it are not announced, so they are found by comparing with DIBSynced; only rows whose
// bytes differ are decoded again. Drawing not yet stored survives in rows whose bits did not
// change, but is overwritten in rows whose bits did.
void TGdiBitmap::LoadFromBits() {
  // A section that is not converted draws straight on its bits, so there is nothing to bring over.
  if (!Converted()) return;
  TGdiSurface& s = *Surface;
  const Integer height = DIBHeader.biHeight < 0 ? -DIBHeader.biHeight : DIBHeader.biHeight;
  const Integer rows = std::min(height, s.Height());
  const Int64 stride = DibStride(DIBHeader.biWidth, DIBHeader.biBitCount);
  // Decoding writes rows of the surface that already match the bits: what
  // was written before stays marked, nothing more.
  Integer keptFirst = 0, keptEnd = 0;
  // Taking the range also clears it, which lets the marks made by decoding be told apart from
  // those of earlier drawing.
  s.TakeWrittenRows(keptFirst, keptEnd);
  // Differing sizes mean that nothing has been synced yet, as after creation: every row is decoded
  // and the copy made.
  if (DIBSynced.size() != DIBBits.size()) {
    DecodeDibRows(DIBHeader, DIBColors.data(), Integer(DIBColors.size()), Masks(), DIBBits.data(), s, 0, rows);
    FreshCopy(DIBSynced, DIBBits.data(), DIBBits.size());
  } else if (std::memcmp(DIBSynced.data(), DIBBits.data(), DIBBits.size()) != 0) {
    const bool bottomUp = DIBHeader.biHeight > 0;
    for (Integer r = 0; r < rows; ++r) {
      const size_t at = size_t((bottomUp ? Int64(height - 1 - r) : Int64(r)) * stride);
      if (std::memcmp(DIBSynced.data() + at, DIBBits.data() + at, size_t(stride)) == 0) continue;
      DecodeDibRows(DIBHeader, DIBColors.data(), Integer(DIBColors.size()), Masks(), DIBBits.data(), s, r, 1);
      std::memcpy(DIBSynced.data() + at, DIBBits.data() + at, size_t(stride));
    }
  }
  Integer first = 0, end = 0;
  // Drops the marks that decoding made. The kept range goes back only after this, or it would be
  // dropped too.
  s.TakeWrittenRows(first, end);
  s.MarkWrittenRows(keptFirst, keptEnd);
}

// Encodes surface rows first up to but not including end, and records them as synced. The bitmap
// must be a converted one. An empty range encodes nothing but still clears the written marks.
void TGdiBitmap::StoreRows(Integer first, Integer end) {
  TGdiSurface& s = *Surface;
  if (first < end) {
    EncodeDibRows(DIBHeader, DIBColors.data(), Integer(DIBColors.size()), Masks(), s, DIBBits.data(), first,
                  end - first);
    // The surface takes back what the bits can hold (the palette's colour,
    // no alpha), as the next drawing call would read it from them.
    DecodeDibRows(DIBHeader, DIBColors.data(), Integer(DIBColors.size()), Masks(), DIBBits.data(), s, first,
                  end - first);
  }
  // Decoding back onto the surface marked those rows again; left in place, the marks would have
  // them stored a second time.
  Integer f = 0, e = 0;
  s.TakeWrittenRows(f, e);
  // The first store comes through StoreToBits with every row, so the bits can be copied as a
  // whole.
  if (DIBSynced.size() != DIBBits.size()) {
    FreshCopy(DIBSynced, DIBBits.data(), DIBBits.size());
    return;
  }
  const Integer height = DIBHeader.biHeight < 0 ? -DIBHeader.biHeight : DIBHeader.biHeight;
  const Int64 stride = DibStride(DIBHeader.biWidth, DIBHeader.biBitCount);
  const bool bottomUp = DIBHeader.biHeight > 0;
  // Only the rows just stored count as agreed. Others may have been changed through the bits
  // pointer, and copying them here would hide that change from the next LoadFromBits.
  for (Integer r = std::max<Integer>(first, 0); r < end && r < height; ++r) {
    const size_t at = size_t((bottomUp ? Int64(height - 1 - r) : Int64(r)) * stride);
    std::memcpy(DIBSynced.data() + at, DIBBits.data() + at, size_t(stride));
  }
}

void TGdiBitmap::StoreToBits() {
  if (!Converted()) return;
  // every row: StoreRows forgets the written marks itself
  StoreRows(0, Surface->Height());
}

// The cheaper end to drawing: encodes just the range of rows marked as written, which matters most
// for palettes, where each pixel needs a colour lookup.
void TGdiBitmap::StoreWrittenRows() {
  if (!Converted()) return;
  // With nothing synced there is no agreed state for the other rows, so all of them are stored.
  if (DIBSynced.size() != DIBBits.size()) return StoreToBits();
  Integer first = 0, end = 0;
  Surface->TakeWrittenRows(first, end);
  StoreRows(first, end);
}

namespace {

// Limits on bitmaps this layer makes: 2^28 pixels, 1 GiB of 32-bit pixels.
bool SizeOk(Int64 w, Int64 h) { return w >= 0 && h >= 0 && w <= 65536 && h <= 65536 && w * h <= (Int64(1) << 28); }

// Zero or a number too large for the depth means a full table: 300 at 8 bits gives 256, and 0 at 4
// bits gives 16. Depths above 8 bits have no table here, whatever biClrUsed says.
Integer ColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  const Integer full = 1 << h.biBitCount;
  return h.biClrUsed == 0 || h.biClrUsed > DWORD(full) ? full : Integer(h.biClrUsed);
}

bool DepthOk(Integer bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (!SizeOk(width, height) || planes != 1 || !DepthOk(Integer(bpp))) return nullptr;
  // Device bitmaps are monochrome or 32-bit; initial bits come in one of those.
  if (bits && bpp != 1 && bpp != 32) return nullptr;
  // Every depth but 1 is kept as 32-bit, which is why initial bits in another depth had to be
  // refused above.
  auto b = NewBitmapObject(width, height, bpp == 1 ? 1 : 32);
  HBITMAP h = AddBitmap(b);
  // Rows of these bits are padded to two bytes, not four as in a DIB: ten monochrome pixels take 2
  // bytes.
  if (bits) SetBitmapBits(h, DWORD(((Int64(width) * bpp + 15) / 16) * 2 * height), bits);
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !SizeOk(width, height)) return nullptr;
  // Compatible with a memory DC means the depth of its bitmap.
  return AddBitmap(NewBitmapObject(width, height, dc->Mono() ? 1 : 32));
}

namespace {

// A DIB section of the header and colours over ABits (at least the rows the
// header describes; zeros when empty).
HBITMAP NewDIBSection(const BITMAPINFO* info, std::vector<unsigned char>&& ABits,
                      std::vector<uint32_t>* APixels = nullptr) {
  if (!info) return nullptr;
  const BITMAPINFOHEADER& hdr = info->bmiHeader;
  if (hdr.biSize < sizeof(BITMAPINFOHEADER) || !DepthOk(hdr.biBitCount) || hdr.biPlanes != 1) return nullptr;
  // Compressed forms are refused, and masks are accepted only for depths without a palette.
  if (hdr.biCompression != BI_RGB && !(hdr.biCompression == BI_BITFIELDS && hdr.biBitCount >= 16)) return nullptr;
  // The height is widened before its sign is changed, so even the most negative value does not
  // overflow and is left to SizeOk to refuse.
  const Int64 w = hdr.biWidth, hgt = hdr.biHeight < 0 ? -Int64(hdr.biHeight) : Int64(hdr.biHeight);
  if (w <= 0 || hgt <= 0 || !SizeOk(w, hgt)) return nullptr;
  const Int64 stride = DibStride(w, hdr.biBitCount);
  if (!ABits.empty() && ABits.size() < size_t(stride * hgt)) return nullptr;
  auto b = std::make_shared<TGdiBitmap>();
  b->Type = OBJ_BITMAP;
  b->IsDIB = true;
  b->DIBHeader = hdr;
  // Only the basic header is kept, so its size must say so even if the caller passed a longer one.
  b->DIBHeader.biSize = sizeof(BITMAPINFOHEADER);
  b->DIBHeader.biCompression = hdr.biCompression;
  // With BI_BITFIELDS the three masks stand where a colour table would begin.
  if (hdr.biCompression == BI_BITFIELDS) std::memcpy(b->DIBMasks, info->bmiColors, sizeof b->DIBMasks);
  b->TopDown = hdr.biHeight < 0;
  // The depth drawing works in, 1 or 32; the section's own depth remains in DIBHeader.
  b->BitsPixel = hdr.biBitCount == 1 ? 1 : 32;
  b->DIBHeader.biSizeImage = DWORD(stride * hgt);
  if (ABits.empty())
    FreshFill(b->DIBBits, size_t(stride * hgt) + 4, 0);
  else {
    b->DIBBits = std::move(ABits);
    // Gives a buffer passed in the same length as a fresh one: the rows plus four zero bytes, with
    // anything longer cut off.
    b->DIBBits.resize(size_t(stride * hgt) + 4, 0);
  }
  const Integer n = ColorCount(hdr);
  const RGBQUAD* table = info->bmiColors;
  // Reads as many entries after the header as ColorCount says, so an 8-bit header with biClrUsed 0
  // must be followed by 256 of them.
  b->DIBColors.assign(table, table + n);
  if (!b->Converted()) {
    // The surface lies over the bits themselves. Bottom-up sections start at the last stored row
    // and step backwards: with 10 rows of 40 bytes, row 0 is at byte 360 and row 1 at 320. DIBBits
    // must not be reallocated while such a surface exists.
    unsigned char* firstRow = b->TopDown ? b->DIBBits.data() : b->DIBBits.data() + (hgt - 1) * stride;
    b->Surface =
        std::make_shared<TGdiSurface>(Integer(w), Integer(hgt), firstRow, Integer(b->TopDown ? stride : -stride));
  } else if (APixels && APixels->size() == size_t(w) * size_t(hgt)) {
    // The working copy in pixels the caller had already: overwritten from
    // the bits, not fetched fresh.
    auto keep = std::make_shared<std::vector<uint32_t>>(std::move(*APixels));
    // The pixels now belong to keep, which is handed over with their address because this
    // function's own reference ends on return.
    b->Surface = std::make_shared<TGdiSurface>(Integer(w), Integer(hgt), keep->data(), Integer(w * 4), keep);
  } else {
    b->Surface = std::make_shared<TGdiSurface>(Integer(w), Integer(hgt));
  }
  // The working copy is decoded from the bits when it is first drawn on or
  // read (nothing synced yet): a section written to a file at its own depth
  // never needs it.
  return AddBitmap(b);
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD) {
  // Cleared before any check, so that a failed call leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) return nullptr;
  HBITMAP h = NewDIBSection(info, {});
  // The caller gets the address of the live bits, which stays valid only as long as DIBBits is
  // neither resized nor freed.
  if (h && bits) *bits = FindBitmap(h)->DIBBits.data();
  return h;
}

namespace qvGdi {
HBITMAP CreateDIBSectionOf(const BITMAPINFO* info, std::vector<unsigned char>&& bits, std::vector<uint32_t>* pixels) {
  // NewDIBSection takes an empty buffer as a request for zeroed bits, so it has to be turned away
  // here.
  if (bits.empty()) return nullptr;
  return NewDIBSection(info, std::move(bits), pixels);
}
}  // namespace qvGdi

namespace {

// Whether rows asked in AHeader's format are the section's own bits (a
// section whose pixels are kept in another depth): the same depth and
// colours, and nothing drawn on its pixels that its bits do not hold yet.
bool SameRows(TGdiBitmap& ABitmap, const BITMAPINFOHEADER& AHeader, const std::vector<RGBQUAD>& ATable) {
  if (!ABitmap.Converted() || AHeader.biBitCount != ABitmap.DIBHeader.biBitCount || AHeader.biCompression != BI_RGB ||
      ABitmap.DIBHeader.biCompression != BI_RGB || ATable.size() != ABitmap.DIBColors.size() ||
      (!ATable.empty() && std::memcmp(ATable.data(), ABitmap.DIBColors.data(), ATable.size() * sizeof(RGBQUAD)) != 0))
    return false;
  Integer first = 0, end = 0;
  // Reading the range clears it, so it is put back at once; otherwise drawing still waiting to be
  // stored would be forgotten.
  ABitmap.Surface->TakeWrittenRows(first, end);
  ABitmap.Surface->MarkWrittenRows(first, end);
  return first >= end;
}

}  // namespace

// Works in three ways: a biBitCount of 0 fills in the header alone, null bits fill in the table or
// masks and the image size, and otherwise the rows are written too. Returns the number of rows
// written, or 1 when only information was asked for.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  auto b = FindBitmap(bitmap);
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // Only the size is read before the rows are: the pixels are brought up
  // to the bits where they are encoded from.
  const TGdiSurface& s = *b->Surface;
  if (h.biBitCount == 0) {
    // Describe the bitmap only.
    h.biWidth = s.Width();
    h.biHeight = b->TopDown ? -s.Height() : s.Height();
    h.biPlanes = 1;
    h.biBitCount = WORD(b->IsDIB ? b->DIBHeader.biBitCount : b->BitsPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(DibStride(s.Width(), h.biBitCount) * s.Height());
    return 1;
  }
  if (!DepthOk(h.biBitCount) || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) return 0;
  if (h.biWidth != s.Width() || (h.biHeight != s.Height() && h.biHeight != -s.Height())) {
    // Callers may ask in another size only for the description.
    if (bits) return 0;
  }
  const Integer bpp = h.biBitCount;
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    if (b->IsDIB && b->DIBHeader.biBitCount == bpp && !b->DIBColors.empty())
      table = b->DIBColors;
    else
      table = DefaultColorTable(bpp);
    // The caller gets the table that the indices refer to, and needs room after the header for all
    // of it: 256 entries at 8 bits.
    if (usage == DIB_RGB_COLORS) std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    h.biClrUsed = 0;
  }
  h.biSizeImage = DWORD(DibStride(s.Width(), bpp) * s.Height());
  if (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)) {
    // The masks are an output here: whatever the caller put in is replaced by the fixed layout
    // that the rows are then encoded in.
    DWORD masks[3] = {bpp == 16 ? 0x7C00u : 0xFF0000u, bpp == 16 ? 0x3E0u : 0xFF00u, bpp == 16 ? 0x1Fu : 0xFFu};
    std::memcpy(info->bmiColors, masks, sizeof masks);
  }
  if (!bits) return 1;
  const Integer height = s.Height();
  if (Int64(start) >= height) return 0;
  // Cuts the request to the lines that exist: start 8 and 5 lines of a 10-row bitmap give 2. The
  // sum is done in 64 bits because both numbers are unsigned and may be huge.
  const Integer count = Integer(std::min<Int64>(lines, height - Int64(start)));
  // Scan lines count from the bottom of a bottom-up DIB, from the top otherwise.
  const bool bottomUp = h.biHeight > 0;
  // Turns scan lines into rows from the top: with height 10, start 2 and 3 lines, a bottom-up
  // request covers rows 5 to 7.
  const Integer firstRow = bottomUp ? height - Integer(start) - count : Integer(start);
  if (SameRows(*b, h, table)) {
    // The section's own depth and colours: its rows as they are, not
    // searched back through the palette pixel by pixel.
    const Int64 stride = DibStride(s.Width(), bpp);
    auto* out = static_cast<unsigned char*>(bits);
    for (Integer r = 0; r < count; ++r) {
      const Integer y = firstRow + r;
      // The section's storage order and the order asked for may differ, so the source row here and
      // the target row below are flipped independently.
      const Int64 from = b->TopDown ? y : height - 1 - y;
      std::memcpy(out + (bottomUp ? count - 1 - r : r) * stride, b->DIBBits.data() + from * stride, size_t(stride));
    }
    return count;
  }
  // Encoding reads the surface, so changes made through the bits pointer must reach it first.
  b->LoadFromBits();
  BITMAPINFOHEADER hh = h;
  hh.biWidth = s.Width();
  // With the height cut to count, the encoder puts the first line asked for at the start of the
  // caller's buffer.
  hh.biHeight = bottomUp ? count : -count;
  const DWORD* outMasks = h.biCompression == BI_BITFIELDS ? reinterpret_cast<const DWORD*>(info->bmiColors) : nullptr;
  // Rows are written as if the lines were a whole image of count rows: a
  // view of those rows, not a copy of them.
  const auto* first = reinterpret_cast<const char*>(s.Row(firstRow));
  // The distance between rows is measured because it may be negative, as in a bottom-up surface
  // lying over its bits. A single row has no next row to measure to and needs none.
  const Integer stride = count > 1 ? Integer(reinterpret_cast<const char*>(s.Row(firstRow + 1)) - first) : 0;
  const TGdiSurface part(s.Width(), count, const_cast<char*>(first), stride);
  EncodeDibRows(hh, table.data(), Integer(table.size()), outMasks, part, static_cast<unsigned char*>(bits), 0, count);
  return count;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto b = FindBitmap(bitmap);
  if (!b || !bits || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (!DepthOk(h.biBitCount) || h.biWidth <= 0 || h.biHeight == 0) return 0;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
  // StoreToBits below writes every row, so changes the caller made directly to other rows would be
  // lost if they were not loaded first.
  b->LoadFromBits();
  TGdiSurface& s = *b->Surface;
  // This is the height of the image described by the header; the bitmap's own may differ, and rows
  // beyond it are skipped in the loop.
  const Integer height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (Int64(start) >= height) return 0;
  const Integer count = Integer(std::min<Int64>(lines, height - Int64(start)));
  const bool bottomUp = h.biHeight > 0;
  BITMAPINFOHEADER hh = h;
  // bits begins with line start, not with the whole image, so the decoder is shown an image of
  // just count rows.
  hh.biHeight = bottomUp ? count : -count;
  TGdiSurface part(h.biWidth, count);
  const DWORD* masks = h.biCompression == BI_BITFIELDS ? reinterpret_cast<const DWORD*>(info->bmiColors) : nullptr;
  DecodeDibRows(hh, info->bmiColors, ColorCount(h), masks, static_cast<const unsigned char*>(bits), part, 0, count);
  const Integer firstRow = bottomUp ? height - Integer(start) - count : Integer(start);
  for (Integer r = 0; r < count; ++r) {
    const Integer y = firstRow + r;
    if (y < 0 || y >= s.Height()) continue;
    const Integer w = std::min(s.Width(), part.Width());
    uint32_t* d = s.Row(y);
    const uint32_t* p = part.Row(r);
    // A monochrome bitmap takes each colour reduced to one of its two pixel values; others take
    // the pixel as decoded.
    for (Integer x = 0; x < w; ++x) d[x] = b->BitsPixel == 1 ? MonoPixel(PixelToColor(p[x])) : p[x];
  }
  b->StoreToBits();
  return count;
}

// Copies rows from the top, padded to two bytes, in the depth the bitmap is drawn in rather than a
// section's own. Returns the bytes written.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  auto b = FindBitmap(bitmap);
  if (!b || !bits || size <= 0) return 0;
  b->LoadFromBits();
  const TGdiSurface& s = *b->Surface;
  const Integer bpp = b->BitsPixel == 1 ? 1 : 32;
  const Int64 stride = ((Int64(s.Width()) * bpp + 15) / 16) * 2;
  // Only whole rows are copied: 10 bytes at a stride of 4 give 2 rows. The lower limit of 1 avoids
  // dividing by zero for a bitmap of no width.
  const Integer rows = Integer(std::min<Int64>(s.Height(), size / std::max<Int64>(stride, 1)));
  auto* out = static_cast<unsigned char*>(bits);
  for (Integer y = 0; y < rows; ++y) {
    unsigned char* d = out + y * stride;
    if (bpp == 32)
      std::memcpy(d, s.Row(y), size_t(s.Width()) * 4);
    else {
      // Only set bits are OR-ed in, so the row starts at zero, padding included. The leftmost
      // pixel is the highest bit, and any colour but black counts as set.
      std::memset(d, 0, size_t(stride));
      for (Integer x = 0; x < s.Width(); ++x)
        if (s.Pixel(x, y) & 0xFFFFFF) d[x / 8] |= (unsigned char)(0x80 >> (x % 8));
    }
  }
  return LONG(rows * stride);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  auto b = FindBitmap(bitmap);
  if (!b || !bits) return 0;
  // The rows not given are stored back as they are.
  b->LoadFromBits();
  TGdiSurface& s = *b->Surface;
  const Integer bpp = b->BitsPixel == 1 ? 1 : 32;
  const Int64 stride = ((Int64(s.Width()) * bpp + 15) / 16) * 2;
  const Integer rows = Integer(std::min<Int64>(s.Height(), Int64(size) / std::max<Int64>(stride, 1)));
  const auto* in = static_cast<const unsigned char*>(bits);
  for (Integer y = 0; y < rows; ++y) {
    const unsigned char* p = in + y * stride;
    if (bpp == 32)
      std::memcpy(s.Row(y), p, size_t(s.Width()) * 4);
    else
      for (Integer x = 0; x < s.Width(); ++x) s.SetPixel(x, y, (p[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0);
  }
  b->StoreToBits();
  return LONG(rows * stride);
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
  if (!FindBitmap(bitmap) || !size) return FALSE_;
  *size = {0, 0};
  return TRUE_;
}

// Converts the whole image into a temporary 32-bit bitmap and lets StretchBlt do the scaling,
// clipping and raster operation. Success returns the number of lines converted, not of rows drawn.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, int wSrc, int hSrc, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!info || !bits || !FindDC(dc)) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const Integer rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (!SizeOk(h.biWidth, rows)) return 0;
  HBITMAP tmp = CreateBitmap(h.biWidth, rows, 1, 32, nullptr);
  if (!tmp) return 0;
  const int lines = SetDIBits(dc, tmp, 0, UINT(rows), bits, info, usage);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, tmp);
  // Source coordinates of a bottom-up DIB count from its bottom row.
  const int sy = h.biHeight > 0 ? rows - ySrc - hSrc : ySrc;
  const BOOL ok = StretchBlt(dc, x, y, width, height, mem, xSrc, sy, wSrc, hSrc, rop);
  // The temporary bitmap has to leave the device context before it is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(tmp);
  return ok ? lines : 0;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!info || startScan != 0) return 0;
  const Integer h = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  if (Int64(lines) < h) return 0;
  return StretchDIBits(dc, x, y, int(width), int(height), xSrc, ySrc, int(width), int(height), bits, info, usage,
                       SRCCOPY);
}

// Makes a scaled copy that the caller owns; a width or height of 0 means the source's own.
// LR_MONOCHROME wins over the other kinds of copy, and a section is copied as a section of the
// same depth and row order.
void* CopyImage(void* image, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) return qvImage::CopyIconImage(image, type, cx, cy, flags);
  HBITMAP src = static_cast<HBITMAP>(static_cast<HGDIOBJ>(image));
  auto b = FindBitmap(src);
  if (type != IMAGE_BITMAP || !b || cx < 0 || cy < 0) return nullptr;
  b->LoadFromBits();
  const Integer w = cx ? cx : b->Surface->Width(), ht = cy ? cy : b->Surface->Height();
  // Returns the same handle when nothing would change. This comes before LR_COPYDELETEORG is
  // looked at, so the bitmap returned is not deleted.
  if ((flags & LR_COPYRETURNORG) && w == b->Surface->Width() && ht == b->Surface->Height() && !(flags & LR_MONOCHROME))
    return image;
  HBITMAP copy;
  if (flags & LR_MONOCHROME) {
    copy = CreateBitmap(w, ht, 1, 1, nullptr);
  } else if ((flags & LR_CREATEDIBSECTION) || b->IsDIB) {
    // Room for the header and the largest colour table. The zero fill also leaves biCompression at
    // BI_RGB, so a source with masks gets a copy without them.
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = b->TopDown ? -ht : ht;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = WORD(b->IsDIB ? b->DIBHeader.biBitCount : 32);
    const std::vector<RGBQUAD> table =
        b->IsDIB && !b->DIBColors.empty() ? b->DIBColors : DefaultColorTable(bi->bmiHeader.biBitCount);
    if (!table.empty())
      std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), table.data(), table.size() * sizeof(RGBQUAD));
    bi->bmiHeader.biClrUsed = DWORD(table.size());
    copy = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
  } else {
    copy = CreateBitmap(w, ht, 1, b->BitsPixel == 1 ? 1 : 32, nullptr);
  }
  if (!copy) return nullptr;
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ o1 = SelectObject(from, src), o2 = SelectObject(to, copy);
  // A bitmap can be selected into one device context at a time, so a null result here means
  // another one holds the source.
  if (o1) {
    // Makes shrinking drop pixels rather than average them.
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, w, ht, from, 0, 0, b->Surface->Width(), b->Surface->Height(), SRCCOPY);
  } else {
    // The source is selected elsewhere: copy its pixels directly.
    TGdiSurface& d = *FindBitmap(copy)->Surface;
    for (Integer y = 0; y < ht; ++y)
      for (Integer x = 0; x < w; ++x) {
        // Picks the source pixel in proportion: shrinking 100 columns to 50, column 10 reads
        // column 20. The 64-bit product keeps large sizes from overflowing.
        const Integer sx = Integer(Int64(x) * b->Surface->Width() / w),
                      sy = Integer(Int64(y) * b->Surface->Height() / ht);
        d.SetPixel(x, y, b->Surface->Pixel(sx, sy));
      }
    // These pixels were set on the surface without a drawing call, so the copy's bits have to be
    // brought up to date by hand.
    FindBitmap(copy)->StoreToBits();
  }
  if (o1) SelectObject(from, o1);
  SelectObject(to, o2);
  DeleteDC(from);
  DeleteDC(to);
  // Comes last: the source is out of the device context by now, and a copy that could not be
  // created has returned earlier with the original intact.
  if (flags & LR_COPYDELETEORG) DeleteObject(src);
  return copy;
}
