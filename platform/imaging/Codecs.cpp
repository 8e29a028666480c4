// Decoding and encoding of image files into premultiplied ARGB pictures.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <tiffio.h>

#include "core/LazyLib.h"
#include "platform/JpegCodec.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/PixelMemory.h"
#include "platform/gdi/Surface.h"
#include "platform/imaging/ImagingObjects.h"

namespace qvImaging {

// Turns the picture into a fully transparent one of the given size that owns its pixels, in rows
// without padding: 100 pixels wide gives a stride of 400 bytes. A refused size leaves the picture
// as it was. Zero sides are accepted, and the area is multiplied in 64 bits so it cannot overflow
// before the comparison.
bool Allocate(TGpPicture& image, INT width, INT height) {
  if (width < 0 || height < 0 || width > MaxSide || height > MaxSide || int64_t(width) * height > MaxPixels)
    return false;
  image.Width = width;
  image.Height = height;
  image.Stride = width * 4;
  image.External = nullptr;
  qvGdi::FreshFill(image.Owned, size_t(width) * size_t(height), 0);
  image.Format = PixelFormat32bppPARGB;
  return true;
}

namespace {

// libtiff (with the codecs it needs in turn) and libgif load with the first
// picture of theirs read or written.
// clang-format off
#define QV_TIFF_ENTRIES(X) \
  X(TIFFClientOpen) X(TIFFClose) X(TIFFGetField) X(TIFFRGBAImageOK) X(TIFFReadRGBAImageOriented) \
  X(TIFFSetErrorHandler) X(TIFFSetField) X(TIFFSetWarningHandler) X(TIFFWriteScanline)
// clang-format on
namespace tifflib {
// A libtiff function called as tifflib:: has to be in the list above. Loaded() is asked before the
// first such call, so a system without the library gets an error status.
QV_LAZY_LIBRARY(QV_TIFF_SONAME, QV_TIFF_ENTRIES)
}  // namespace tifflib
// clang-format off
#define QV_GIF_ENTRIES(X) \
  X(DGifCloseFile) X(DGifExtensionToGCB) X(DGifGetExtension) X(DGifGetExtensionNext) \
  X(DGifGetImageDesc) X(DGifGetLine) X(DGifGetRecordType) X(DGifOpen) X(EGifCloseFile) \
  X(EGifGCBToExtension) X(EGifOpen) X(EGifPutExtension) X(EGifPutImageDesc) X(EGifPutLine) \
  X(EGifPutScreenDesc) X(EGifSetGifVersion) X(GifFreeMapObject) X(GifMakeMapObject)
// clang-format on
namespace giflib {
QV_LAZY_LIBRARY(QV_GIF_SONAME, QV_GIF_ENTRIES)
}  // namespace giflib

// The limit check takes signed sizes, so values above INT64_MAX are refused first; converted, they
// would turn negative.
bool SizeAllowed(uint64_t w, uint64_t h) {
  return w <= uint64_t(INT64_MAX) && h <= uint64_t(INT64_MAX) && qvImage::ImageSizeAllowed(int64_t(w), int64_t(h));
}

// Joins four bytes, highest first: 00 00 01 00 gives 256. The casts come before the shifts because
// a byte promoted to int could be shifted into the sign bit.
uint32_t ReadBE32(const BYTE* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// ---- GIF ----

struct TGifSource {
  // The bytes are borrowed and must outlive the decoder. Pos never passes Size, which keeps the
  // subtraction in GifRead from wrapping.
  const BYTE* Data;
  size_t Size, Pos;
};

// Near the end of the data it returns fewer bytes than asked for, and then 0, which libgif takes
// as a failed read.
int GifRead(GifFileType* gif, GifByteType* buf, int count) {
  auto* s = static_cast<TGifSource*>(gif->UserData);
  const size_t n = count < 0 ? 0 : std::min(size_t(count), s->Size - s->Pos);
  std::memcpy(buf, s->Data + s->Pos, n);
  s->Pos += n;
  return int(n);
}

int GifWrite(GifFileType* gif, const GifByteType* buf, int count) {
  auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
  out->insert(out->end(), buf, buf + count);
  return count;
}

// ---- TIFF over memory ----

struct TTiffMemory {
  // Used for reading when Out is null and for writing otherwise. When writing, Size follows the
  // length of Out. Pos may lie past Size after a seek.
  const BYTE* Data;
  std::vector<BYTE>* Out;  // when writing
  uint64_t Size, Pos;
};

// A position at or past the end reads as 0 bytes. When writing, the data pointer is fetched from
// Out on every call, because a resize in TiffWrite may have moved the buffer.
tmsize_t TiffRead(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<TTiffMemory*>(h);
  if (n <= 0 || m->Pos >= m->Size) return 0;
  const uint64_t k = std::min<uint64_t>(uint64_t(n), m->Size - m->Pos);
  std::memcpy(buf, (m->Out ? m->Out->data() : m->Data) + m->Pos, size_t(k));
  m->Pos += k;
  return tmsize_t(k);
}
tmsize_t TiffWrite(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<TTiffMemory*>(h);
  if (!m->Out || n < 0) return 0;
  // Grows only when the write passes the end, so libtiff can go back and patch earlier offsets in
  // place. After a seek to 100 in an 8-byte file, writing 10 bytes resizes it to 110 and leaves
  // zeros in bytes 8 to 99.
  if (m->Pos + uint64_t(n) > m->Out->size()) m->Out->resize(size_t(m->Pos + uint64_t(n)));
  std::memcpy(m->Out->data() + m->Pos, buf, size_t(n));
  m->Pos += uint64_t(n);
  m->Size = m->Out->size();
  return n;
}
// The offset type is unsigned, so it is converted to signed to allow steps back: from the end of
// 100 bytes, -10 gives 90. A target before the start returns -1 and leaves the position alone.
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<TTiffMemory*>(h);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->Pos) : int64_t(m->Size);
  const int64_t p = base + int64_t(off);
  if (p < 0) return toff_t(-1);
  m->Pos = uint64_t(p);
  return toff_t(p);
}
// Nothing to release here, as the memory belongs to the function that opened the file.
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TTiffMemory*>(h)->Size; }
// Answering 0 says that mapping is not possible, so libtiff goes through TiffRead instead.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}
// Swallows messages that libtiff would otherwise print to stderr; failures still reach the callers
// through return values.
void TiffQuietHandler(const char*, const char*, va_list) {}

// Stops at the first pixel that is not fully opaque. An empty picture counts as opaque.
bool HasAlpha(const TGpPicture& image) {
  for (INT y = 0; y < image.Height; ++y) {
    const uint32_t* r = image.Row(y);
    for (INT x = 0; x < image.Width; ++x)
      if ((r[x] >> 24) != 255) return true;
  }
  return false;
}

}  // namespace

// Needs 24 bytes because the signature takes 8, the first chunk's length and type another 8, and
// the width and height follow at offsets 16 and 20. Anything shorter is reported as not a PNG. The
// decoded surface has straight alpha, which is premultiplied row by row.
GpStatus DecodePng(const BYTE* data, size_t size, TGpPicture& out) {
  // The header's size is checked before libpng allocates anything for it.
  if (size < 24 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) return UnknownImageFormat;
  if (!SizeAllowed(ReadBE32(data + 16), ReadBE32(data + 20))) return InvalidParameter;
  auto surface = DecodePngToSurface(data, size);
  if (!surface) return InvalidParameter;
  if (!Allocate(out, surface->Width(), surface->Height())) return OutOfMemory;
  for (INT y = 0; y < out.Height; ++y) {
    const uint32_t* s = surface->Row(y);
    uint32_t* d = out.Row(y);
    for (INT x = 0; x < out.Width; ++x) d[x] = Premultiply(s[x]);
  }
  out.RawFormat = ImageFormatPNG;
  return Ok;
}

GpStatus DecodeJpeg(const BYTE* data, size_t size, TGpPicture& out) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return UnknownImageFormat;
  qvJpeg::TPicture picture;
  if (qvJpeg::Decode(data, size, qvJpeg::TDecodeOptions(), picture) != 0) return InvalidParameter;
  if (!Allocate(out, picture.Width, picture.Height)) return OutOfMemory;
  for (INT y = 0; y < out.Height; ++y) {
    const BYTE* s = picture.Pixels.data() + size_t(y) * size_t(out.Width) * 3;
    uint32_t* d = out.Row(y);
    // Pixels arrive as blue, green, red, so bytes 10 20 30 in hex become 0xFF302010. JPEG has no
    // alpha, hence the fixed opaque top byte.
    for (INT x = 0; x < out.Width; ++x, s += 3)
      d[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
  }
  out.RawFormat = ImageFormatJPEG;
  return Ok;
}

GpStatus DecodeBmp(const BYTE* data, size_t size, TGpPicture& out) {
  if (size < 2 || data[0] != 'B' || data[1] != 'M') return UnknownImageFormat;
  qvGdi::TDibImage dib;
  std::string error;
  if (size >= 26) {
    const int64_t w = int32_t(data[18] | (data[19] << 8) | (data[20] << 16) | (uint32_t(data[21]) << 24));
    const int64_t h = int32_t(data[22] | (data[23] << 8) | (data[24] << 16) | (uint32_t(data[25]) << 24));
    // The sizes are signed, and a negative height marks rows stored top down. The sign is dropped
    // in 64 bits because -2147483648 has no positive 32-bit counterpart.
    if (!SizeAllowed(uint64_t(w < 0 ? -w : w), uint64_t(h < 0 ? -h : h))) return InvalidParameter;
  }
  // Pictures of palette indexes are decoded from them straight into the
  // picture's rows.
  if (!qvGdi::ReadBmp(data, size, dib, error, false)) return InvalidParameter;
  if (!Allocate(out, dib.Width(), dib.Height())) return OutOfMemory;
  // No pixels here means the reader kept the palette indexes, so each row is looked up now and
  // made opaque.
  if (dib.Pixels.empty()) {
    for (INT y = 0; y < out.Height; ++y) {
      uint32_t* d = out.Row(y);
      qvGdi::DecodeBitsRow(dib, y, d);
      for (INT x = 0; x < out.Width; ++x) d[x] |= 0xFF000000u;
    }
    out.RawFormat = ImageFormatBMP;
    return Ok;
  }
  // 32-bit files carry alpha only when some pixel has it; else they are opaque.
  bool alpha = false;
  if (dib.Header.biBitCount == 32)
    for (uint32_t p : dib.Pixels)
      if (p >> 24) {
        alpha = true;
        break;
      }
  for (INT y = 0; y < out.Height; ++y) {
    uint32_t* d = out.Row(y);
    const uint32_t* s = dib.Pixels.data() + size_t(y) * size_t(out.Width);
    // In a file whose alpha bytes are all 0, 0x00FF0000 must become opaque red, 0xFFFF0000;
    // premultiplying it would make it vanish.
    for (INT x = 0; x < out.Width; ++x) d[x] = alpha ? Premultiply(s[x]) : (s[x] | 0xFF000000u);
  }
  out.RawFormat = ImageFormatBMP;
  return Ok;
}

// Reads record by record up to the first frame: its descriptor is checked
// against the size limit before any pixel memory is taken for it (the file's
// screen size says nothing about its frames').
GpStatus DecodeGif(const BYTE* data, size_t size, TGpPicture& out) {
  if (size < 6 || std::memcmp(data, "GIF", 3) != 0) return UnknownImageFormat;
  if (!giflib::Loaded()) return GenericError;
  TGifSource src{data, size, 0};
  int error = 0;
  GifFileType* gif = giflib::DGifOpen(&src, GifRead, &error);
  if (!gif) return InvalidParameter;
  // Closes the file on every return below. The colour maps belong to gif, so they stay usable
  // until the function ends.
  struct TCloser {
    GifFileType* Gif;
    ~TCloser() {
      int e = 0;
      giflib::DGifCloseFile(Gif, &e);
    }
  } closer{gif};
  if (!SizeAllowed(uint64_t(gif->SWidth), uint64_t(gif->SHeight))) return InvalidParameter;
  // -1 matches no pixel index, so without a graphics control block nothing is treated as
  // transparent.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (giflib::DGifGetRecordType(gif, &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) return InvalidParameter;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (giflib::DGifGetExtension(gif, &code, &block) != GIF_OK) return InvalidParameter;
      GraphicsControlBlock gcb;
      // The first byte of the block is its length and the contents follow, hence block[0] and
      // block + 1.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && giflib::DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
        transparent = gcb.TransparentColor;
      // An extension is a chain of sub-blocks. All of them must be read, until the block comes
      // back null, before the next record can be asked for.
      while (block)
        if (giflib::DGifGetExtensionNext(gif, &block) != GIF_OK) return InvalidParameter;
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (giflib::DGifGetImageDesc(gif) != GIF_OK) return InvalidParameter;
  const GifImageDesc d = gif->Image;
  if (!SizeAllowed(uint64_t(d.Width), uint64_t(d.Height))) return InvalidParameter;
  // A frame's own colours take precedence over those shared by the whole file.
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map) return InvalidParameter;
  std::vector<GifPixelType> raster(size_t(d.Width) * size_t(d.Height));
  // Interlaced frames store every 8th row from 0, every 8th from 4, every
  // 4th from 2, then every 2nd from 1.
  static const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  // Lines come in file order and are put straight into their final rows. For 10 interlaced rows
  // the passes fill 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  for (int pass = 0; pass < passes; ++pass)
    for (int y = d.Interlace ? starts[pass] : 0; y < d.Height; y += d.Interlace ? steps[pass] : 1)
      if (giflib::DGifGetLine(gif, raster.data() + size_t(y) * size_t(d.Width), d.Width) != GIF_OK)
        return InvalidParameter;
  if (!Allocate(out, gif->SWidth, gif->SHeight)) return OutOfMemory;
  // The first frame over a transparent screen.
  for (int y = 0; y < d.Height; ++y) {
    const int ty = d.Top + y;
    // A frame may stick out of the screen and is clipped: on a screen 10 wide, a frame 4 wide at
    // Left 8 keeps columns 8 and 9.
    if (ty < 0 || ty >= out.Height) continue;
    uint32_t* row = out.Row(ty);
    for (int x = 0; x < d.Width; ++x) {
      const int tx = d.Left + x;
      if (tx < 0 || tx >= out.Width) continue;
      const int index = raster[size_t(y) * size_t(d.Width) + size_t(x)];
      // Skipped pixels keep the transparent 0 that Allocate filled in. The ColorCount test also
      // stops an index beyond a short palette from reading past its end.
      if (index == transparent || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      row[tx] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
  }
  out.RawFormat = ImageFormatGIF;
  return Ok;
}

GpStatus DecodeTiff(const BYTE* data, size_t size, TGpPicture& out) {
  if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
    return UnknownImageFormat;
  if (!tifflib::Loaded()) return GenericError;
  tifflib::TIFFSetErrorHandler(TiffQuietHandler);
  tifflib::TIFFSetWarningHandler(TiffQuietHandler);
  TTiffMemory mem{data, nullptr, size, 0};
  TIFF* tif = tifflib::TIFFClientOpen("memory", "rm", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                      TiffUnmap);
  if (!tif) return InvalidParameter;
  uint32_t w = 0, h = 0;
  tifflib::TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  tifflib::TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  char message[1024];
  // The order matters: the size limit comes first, so nothing is allocated for an oversized
  // picture. A missing size tag leaves 0.
  if (!SizeAllowed(w, h) || !tifflib::TIFFRGBAImageOK(tif, message) || !Allocate(out, INT(w), INT(h))) {
    tifflib::TIFFClose(tif);
    return InvalidParameter;
  }
  // The RGBA reader hands out premultiplied pixels, R in the low byte.
  std::vector<uint32_t> raster(size_t(w) * size_t(h));
  // Top-left orientation puts the top row first, as in the picture's own rows. The last 0 lets
  // libtiff carry on past read errors in the data.
  const int ok = tifflib::TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
  tifflib::TIFFClose(tif);
  if (!ok) return InvalidParameter;
  for (INT y = 0; y < out.Height; ++y) {
    uint32_t* d = out.Row(y);
    const uint32_t* s = raster.data() + size_t(y) * w;
    for (INT x = 0; x < out.Width; ++x) {
      const uint32_t p = s[x];
      // Swaps red and blue and leaves alpha and green in place: 0x80332211 becomes 0x80112233.
      d[x] = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
    }
  }
  out.RawFormat = ImageFormatTIFF;
  return Ok;
}

// Tries the formats in turn. UnknownImageFormat means only that the signature didn't match, and
// any other status ends the search, so a damaged PNG is reported as such and not offered to the
// rest. The signatures differ in their first byte, so the order doesn't affect the result. On
// failure out may already have been resized.
GpStatus DecodeImage(const BYTE* data, size_t size, TGpPicture& out) {
  if (!data || size == 0) return InvalidParameter;
  GpStatus (*const decoders[])(const BYTE*, size_t, TGpPicture&) = {DecodePng, DecodeJpeg, DecodeBmp, DecodeGif,
                                                                    DecodeTiff};
  for (auto decode : decoders) {
    const GpStatus s = decode(data, size, out);
    if (s != UnknownImageFormat) return s;
  }
  return UnknownImageFormat;
}

namespace {

GpStatus EncodePng(const TGpPicture& image, std::vector<BYTE>& out) {
  // Straight alpha a row at a time, into one row's memory.
  std::vector<uint32_t> line(size_t(std::max<INT>(image.Width, 0)));
  // Each call overwrites the same line, so a returned row is valid only until the next one is
  // asked for.
  const auto row = [&](Integer y) {
    const uint32_t* s = image.Row(y);
    for (INT x = 0; x < image.Width; ++x) line[size_t(x)] = Unpremultiply(s[x]);
    return line.data();
  };
  return EncodeRowsToPng(image.Width, image.Height, row, out, true, false) ? Ok : GenericError;
}

GpStatus EncodeBmp(const TGpPicture& image, std::vector<BYTE>& out) {
  // 32 bits only when some pixel is not opaque.
  const bool alpha = HasAlpha(image);
  // The pixels pass through a 32-bit bitmap in either case; only the written file drops to 24 bits
  // for an opaque picture.
  qvGdi::TDibImage dib;
  dib.Header.biSize = sizeof(BITMAPINFOHEADER);
  dib.Header.biWidth = image.Width;
  dib.Header.biHeight = image.Height;
  dib.Header.biPlanes = 1;
  dib.Header.biBitCount = 32;
  dib.Pixels.resize(size_t(image.Width) * size_t(image.Height));
  for (INT y = 0; y < image.Height; ++y)
    for (INT x = 0; x < image.Width; ++x)
      dib.Pixels[size_t(y) * size_t(image.Width) + size_t(x)] = Unpremultiply(image.Row(y)[x]);
  HBITMAP bitmap = qvGdi::CreateBitmapFromDib(dib);
  if (!bitmap) return GenericError;
  const bool ok = qvGdi::WriteBmp(bitmap, out, alpha ? 32 : 24);
  DeleteObject(bitmap);
  return ok ? Ok : GenericError;
}

GpStatus EncodeJpeg(const TGpPicture& image, int quality, std::vector<BYTE>& out) {
  if (image.Width < 1 || image.Height < 1) return InvalidParameter;
  // Transparent parts come out black, as over an empty background.
  std::vector<BYTE> rows(size_t(image.Width) * size_t(image.Height) * 3);
  BYTE* d = rows.data();
  for (INT y = 0; y < image.Height; ++y)
    for (INT x = 0; x < image.Width; ++x, d += 3) {
      const uint32_t p = image.Row(y)[x];
      // Premultiplied colour is already the colour over black, so dropping the alpha byte is
      // enough. The order is blue, green, red, as DecodeJpeg reads it.
      d[0] = BYTE(p), d[1] = BYTE(p >> 8), d[2] = BYTE(p >> 16);
    }
  qvJpeg::TEncodeInput in;
  in.Width = image.Width;
  in.Height = image.Height;
  in.Pixels = rows.data();
  in.Quality = quality;
  return qvJpeg::Encode(in, out) == 0 ? Ok : GenericError;
}

GpStatus EncodeTiff(const TGpPicture& image, std::vector<BYTE>& out) {
  if (image.Width < 1 || image.Height < 1) return InvalidParameter;
  if (!tifflib::Loaded()) return GenericError;
  tifflib::TIFFSetErrorHandler(TiffQuietHandler);
  tifflib::TIFFSetWarningHandler(TiffQuietHandler);
  out.clear();
  TTiffMemory mem{nullptr, &out, 0, 0};
  TIFF* tif = tifflib::TIFFClientOpen("memory", "w", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                      TiffUnmap);
  if (!tif) return GenericError;
  tifflib::TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.Width));
  tifflib::TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.Height));
  tifflib::TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
  tifflib::TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  tifflib::TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  tifflib::TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  tifflib::TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // The whole picture forms one strip.
  tifflib::TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(image.Height));
  // Marks the fourth sample as alpha already multiplied into the colours, so the pixels are stored
  // without conversion.
  const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
  tifflib::TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  std::vector<BYTE> row(size_t(image.Width) * 4);
  bool ok = true;
  for (INT y = 0; y < image.Height && ok; ++y) {
    for (INT x = 0; x < image.Width; ++x) {
      const uint32_t p = image.Row(y)[x];
      BYTE* d = row.data() + size_t(x) * 4;
      // Samples go out as red, green, blue, alpha: 0x80112233 is written as 11 22 33 80.
      d[0] = BYTE(p >> 16), d[1] = BYTE(p >> 8), d[2] = BYTE(p), d[3] = BYTE(p >> 24);
    }
    ok = tifflib::TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
  }
  // Closing also writes the remaining data and the directory through TiffWrite, so mem and out
  // must still exist here, and out is complete only afterwards.
  tifflib::TIFFClose(tif);
  return ok ? Ok : GenericError;
}

// GIF: colours on a 6 x 7 x 6 cube, index 252 for transparent pixels.
GpStatus EncodeGif(const TGpPicture& image, std::vector<BYTE>& out) {
  // GIF stores its sizes in 16 bits, hence 65535 as the largest side.
  if (image.Width < 1 || image.Height < 1 || image.Width > 65535 || image.Height > 65535) return InvalidParameter;
  if (!giflib::Loaded()) return GenericError;
  out.clear();
  int error = 0;
  GifFileType* gif = giflib::EGifOpen(&out, GifWrite, &error);
  if (!gif) return GenericError;
  GifColorType colors[256] = {};
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b) {
        // Blue runs fastest, then green, then red. The last colour is (5 * 7 + 6) * 6 + 5 = 251,
        // which leaves 252 free for transparency.
        GifColorType& c = colors[(r * 7 + g) * 6 + b];
        c.Red = GifByteType(r * 51), c.Green = GifByteType(g * 255 / 6), c.Blue = GifByteType(b * 51);
      }
  const int transparent = 252;
  ColorMapObject* map = giflib::GifMakeMapObject(256, colors);
  giflib::EGifSetGifVersion(gif, true);
  bool ok = giflib::EGifPutScreenDesc(gif, image.Width, image.Height, 8, 0, map) == GIF_OK;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.TransparentColor = transparent;
  GifByteType ext[4];
  const size_t extLen = giflib::EGifGCBToExtension(&gcb, ext);
  // The graphics control extension applies to the image that follows, so it has to be written
  // before the image descriptor.
  ok = ok && giflib::EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) == GIF_OK;
  ok = ok && giflib::EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(size_t(image.Width));
  for (INT y = 0; y < image.Height && ok; ++y) {
    for (INT x = 0; x < image.Width; ++x) {
      const uint32_t p = Unpremultiply(image.Row(y)[x]);
      // A palette index has no partial alpha, so pixels below half become transparent and the
      // others fully opaque.
      if ((p >> 24) < 128) {
        line[size_t(x)] = transparent;
        continue;
      }
      // Rounds each channel to its nearest step. Red 200, green 100, blue 30 gives r = 4, g = 2, b
      // = 1, thus index (4 * 7 + 2) * 6 + 1 = 181, whose colour is 204, 85, 51.
      const int r = (int((p >> 16) & 0xFF) + 25) / 51, g = (int((p >> 8) & 0xFF) * 6 + 127) / 255,
                b = (int(p & 0xFF) + 25) / 51;
      line[size_t(x)] = GifPixelType((r * 7 + g) * 6 + b);
    }
    ok = giflib::EGifPutLine(gif, line.data(), image.Width) == GIF_OK;
  }
  // The close stands before && ok so that it runs after a failed write as well; it frees gif and
  // writes the trailer.
  ok = giflib::EGifCloseFile(gif, &error) == GIF_OK && ok;
  giflib::GifFreeMapObject(map);
  return ok ? Ok : GenericError;
}

}  // namespace

// Picks the encoder by its class id and answers FileNotFound for an unknown one. Only JPEG uses
// quality, held to 0 to 100, so 150 counts as 100.
GpStatus EncodeImage(const TGpPicture& image, const CLSID& encoder, int quality, std::vector<BYTE>& out) {
  if (encoder == EncoderClsidPNG) return EncodePng(image, out);
  if (encoder == EncoderClsidBMP) return EncodeBmp(image, out);
  if (encoder == EncoderClsidJPEG) return EncodeJpeg(image, quality < 0 ? 0 : quality > 100 ? 100 : quality, out);
  if (encoder == EncoderClsidTIFF) return EncodeTiff(image, out);
  if (encoder == EncoderClsidGIF) return EncodeGif(image, out);
  return FileNotFound;
}

}  // namespace qvImaging
