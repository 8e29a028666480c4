#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "platform/ImageLimits.h"
#include "platform/gdi/Surface.h"

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// Rows of pixels (RGB or RGBA from surface pixels) or of palette indexes
// (palette given, bitDepth 1, 4 or 8).
bool Write(Integer width, Integer height, bool withAlpha, int bitDepth, const std::vector<png_color>* palette,
           const std::function<const void*(Integer)>& row, FILE* file, std::vector<unsigned char>* out, bool quick) {
  if (width <= 0 || height <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (file)
    png_init_io(png, file);
  else
    png_set_write_fn(png, out, WriteToVector, FlushNothing);
  const int type = palette ? PNG_COLOR_TYPE_PALETTE : withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, width, height, palette ? bitDepth : 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette->data(), int(palette->size()));
  if (quick) {
    // One filter for every row and zlib's fastest level: libpng otherwise
    // tries each filter on every row, five passes over each pixel.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
  }
  png_write_info(png, info);
  // The surface's rows as they are: blue, green, red and alpha bytes, the
  // alpha left out without it.
  static_assert(std::endian::native == std::endian::little, "surface pixels are 0xAARRGGBB in little-endian bytes");
  if (!palette) {
    png_set_bgr(png);
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
  for (Integer y = 0; y < height; ++y) png_write_row(png, static_cast<png_const_bytep>(row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Encode(Integer width, Integer height, const std::function<const uint32_t*(Integer)>& row, bool withAlpha,
            FILE* file, std::vector<unsigned char>* out, bool quick = false) {
  return Write(
      width, height, withAlpha, 8, nullptr, [&](Integer y) -> const void* { return row(y); }, file, out, quick);
}

bool Encode(const TGdiSurface& s, bool withAlpha, FILE* file, std::vector<unsigned char>* out, bool quick = false) {
  return Write(
      s.Width(), s.Height(), withAlpha, 8, nullptr, [&](Integer y) -> const void* { return s.Row(y); }, file, out,
      quick);
}

// Bad input is answered by the caller's null result, not by text on stderr.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// libpng allocates (and clears) what a chunk's length claims before reading
// it: a few bytes that claim a huge text chunk must not cost gigabytes. No
// buffer of a picture within the size limit comes near this.
png_voidp CappedMalloc(png_structp, png_alloc_size_t size) {
  return size > qvImage::MaxPngChunkBytes ? nullptr : std::malloc(size);
}
void PlainFree(png_structp, png_voidp p) { std::free(p); }

struct TReadSource {
  const unsigned char* Data;
  size_t Size, Pos;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* src = static_cast<TReadSource*>(png_get_io_ptr(png));
  if (length > src->Size - src->Pos) png_error(png, "truncated");
  std::memcpy(data, src->Data + src->Pos, length);
  src->Pos += length;
}

// The rows of a palette picture through a table of its pixels, as libpng's
// expansion gives them: alpha from the transparency chunk (opaque past it
// or without it), black for indexes past the palette.
// Its buffers are the caller's: a long jump from libpng skips destructors.
void ReadIndexRows(png_structp png, png_infop info, TGdiSurface& surface, std::vector<png_byte>& line,
                   std::vector<png_byte>& previous) {
  uint32_t pixels[256];
  std::fill(std::begin(pixels), std::end(pixels), 0xFF000000u);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != PNG_INFO_PLTE) count = 0;
  png_bytep alpha = nullptr;
  int alphas = 0;
  if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != PNG_INFO_tRNS) alphas = 0;
  for (int i = 0; i < count && i < 256; ++i)
    pixels[i] = (uint32_t(i < alphas ? alpha[i] : 0xFF) << 24) | (uint32_t(colours[i].red) << 16) |
                (uint32_t(colours[i].green) << 8) | colours[i].blue;
  const int depth = png_get_bit_depth(png, info);
  const unsigned mask = (1u << depth) - 1;
  const Integer width = surface.Width();
  for (Integer y = 0; y < surface.Height(); ++y) {
    png_read_row(png, line.data(), nullptr);
    uint32_t* d = surface.Row(y);
    // A row like the one above it (large pictures of few colours repeat
    // their rows) is that row's pixels.
    if (y > 0 && line == previous) {
      std::memcpy(d, surface.Row(y - 1), size_t(width) * 4);
      continue;
    }
    previous = line;
    if (depth == 8) {
      for (Integer x = 0; x < width; ++x) d[x] = pixels[line[size_t(x)]];
      continue;
    }
    // The leftmost pixel in the high bits.
    for (Integer x = 0; x < width; ++x) {
      const Int64 bit = Int64(x) * depth;
      d[x] = pixels[(line[size_t(bit / 8)] >> (8 - depth - bit % 8)) & mask];
    }
  }
}

}  // namespace

bool SaveSurfaceToPng(const TGdiSurface& surface, const std::string& fileName, bool withAlpha) {
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  const bool ok = Encode(surface, withAlpha, f, nullptr);
  return std::fclose(f) == 0 && ok;
}

bool EncodeSurfaceToPng(const TGdiSurface& surface, std::vector<unsigned char>& out, bool withAlpha) {
  out.clear();
  return Encode(surface, withAlpha, nullptr, &out);
}

bool EncodeSurfaceToPngQuickly(const TGdiSurface& surface, std::vector<unsigned char>& out) {
  out.clear();
  return Encode(surface, false, nullptr, &out, true);
}

bool EncodeRowsToPng(Integer width, Integer height, const std::function<const uint32_t*(Integer)>& row,
                     std::vector<unsigned char>& out, bool withAlpha, bool quickly) {
  out.clear();
  return Encode(width, height, row, withAlpha, nullptr, &out, quickly);
}

bool EncodeIndexRowsToPngQuickly(Integer width, Integer height, Integer bitDepth, const std::vector<uint32_t>& colors,
                                 const std::function<const unsigned char*(Integer)>& row,
                                 std::vector<unsigned char>& out) {
  out.clear();
  if (bitDepth != 1 && bitDepth != 4 && bitDepth != 8) return false;
  // Every index the rows can hold has its colour: black past the table's end.
  std::vector<png_color> palette(size_t(1) << bitDepth, png_color{0, 0, 0});
  for (size_t i = 0; i < colors.size() && i < palette.size(); ++i)
    palette[i] = {png_byte(colors[i] >> 16), png_byte(colors[i] >> 8), png_byte(colors[i])};
  return Write(
      width, height, false, bitDepth, &palette, [&](Integer y) -> const void* { return row(y); }, nullptr, &out, true);
}

std::unique_ptr<TGdiSurface> DecodePngToSurface(const unsigned char* data, size_t size) {
  std::unique_ptr<TGdiSurface> result;
  const bool ok = DecodePngInto(data, size, [&](Integer w, Integer h) {
    result = std::make_unique<TGdiSurface>(w, h);
    return result.get();
  });
  return ok ? std::move(result) : nullptr;
}

bool DecodePngInto(const unsigned char* data, size_t size, const std::function<TGdiSurface*(Integer, Integer)>& rows) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning, nullptr,
                                             CappedMalloc, PlainFree);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  TReadSource src{data, size, 0};
  // Kept in memory behind a pointer so that a long jump from libpng sees them.
  struct TState {
    TGdiSurface* Result = nullptr;
    std::vector<png_byte> Line, Previous;
  } state;
  TState* const st = &state;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, ReadFromMemory);
  // libpng only warns about a chunk longer than this; the allocator refuses it.
  png_set_user_limits(png, png_uint_32(qvImage::MaxImageSide), png_uint_32(qvImage::MaxImageSide));
  png_set_chunk_malloc_max(png, qvImage::MaxPngChunkBytes);
  png_set_chunk_cache_max(png, qvImage::MaxPngCachedChunks);
  png_read_info(png, info);
  if (!qvImage::ImageSizeAllowed(png_get_image_width(png, info), png_get_image_height(png, info)))
    png_error(png, "too large");
  // Plain rows of palette indexes are read as they are and looked up in a
  // table of their pixels: libpng's expansion takes several passes over
  // each pixel.
  const bool indexes = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                       png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (!indexes) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Blue, green, red, alpha: a surface pixel's bytes, so that rows are
    // read straight into the surface. Interlaced passes refine the rows
    // read before, which are there already.
    static_assert(std::endian::native == std::endian::little, "surface pixels are 0xAARRGGBB in little-endian bytes");
    png_set_bgr(png);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  st->Result = rows(Integer(w), Integer(h));
  if (!st->Result || st->Result->Width() != Integer(w) || st->Result->Height() != Integer(h)) png_error(png, "no rows");
  if (indexes) {
    st->Line.resize(png_get_rowbytes(png, info));
    ReadIndexRows(png, info, *st->Result, st->Line, st->Previous);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y)
      png_read_row(png, reinterpret_cast<png_bytep>(st->Result->Row(Integer(y))), nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
