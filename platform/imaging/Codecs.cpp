// Decoding and encoding of image files into premultiplied ARGB pictures.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>

#include "platform/gdi/Bmp.h"
#include "platform/gdi/Surface.h"
#include "platform/imaging/ImagingObjects.h"

namespace qvImaging {

bool Allocate(TGpPicture& image, INT width, INT height) {
  if (width < 0 || height < 0 || width > MaxSide || height > MaxSide || int64_t(width) * height > MaxPixels)
    return false;
  image.Width = width;
  image.Height = height;
  image.Stride = width * 4;
  image.External = nullptr;
  image.Owned.assign(size_t(width) * size_t(height), 0);
  image.Format = PixelFormat32bppPARGB;
  return true;
}

namespace {

bool SizeAllowed(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= uint64_t(MaxSide) && h <= uint64_t(MaxSide) && w * h <= uint64_t(MaxPixels);
}

uint32_t ReadBE32(const BYTE* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

// ---- JPEG ----

struct TJpegError {
  jpeg_error_mgr Mgr;
  jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<TJpegError*>(info->err);
  longjmp(err->Jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}

// ---- GIF ----

struct TGifSource {
  const BYTE* Data;
  size_t Size, Pos;
};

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
  const BYTE* Data;
  std::vector<BYTE>* Out;  // when writing
  uint64_t Size, Pos;
};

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
  if (m->Pos + uint64_t(n) > m->Out->size()) m->Out->resize(size_t(m->Pos + uint64_t(n)));
  std::memcpy(m->Out->data() + m->Pos, buf, size_t(n));
  m->Pos += uint64_t(n);
  m->Size = m->Out->size();
  return n;
}
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<TTiffMemory*>(h);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->Pos) : int64_t(m->Size);
  const int64_t p = base + int64_t(off);
  if (p < 0) return toff_t(-1);
  m->Pos = uint64_t(p);
  return toff_t(p);
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TTiffMemory*>(h)->Size; }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}
void TiffQuietHandler(const char*, const char*, va_list) {}

bool HasAlpha(const TGpPicture& image) {
  for (INT y = 0; y < image.Height; ++y) {
    const uint32_t* r = image.Row(y);
    for (INT x = 0; x < image.Width; ++x)
      if ((r[x] >> 24) != 255) return true;
  }
  return false;
}

void PutLE16(std::vector<BYTE>& o, uint32_t v) {
  o.push_back(BYTE(v));
  o.push_back(BYTE(v >> 8));
}
void PutLE32(std::vector<BYTE>& o, uint32_t v) {
  PutLE16(o, v & 0xFFFF);
  PutLE16(o, v >> 16);
}

}  // namespace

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
  jpeg_decompress_struct info;
  TJpegError err;
  info.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = JpegErrorExit;
  err.Mgr.emit_message = JpegQuiet;
  // Kept behind a pointer so the state survives a long jump.
  struct TState {
    std::vector<BYTE> Row;
  } state;
  TState* const st = &state;
  TGpPicture* const result = &out;
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&info);
    result->Owned.clear();
    return InvalidParameter;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return InvalidParameter;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  if (!Allocate(*result, INT(info.output_width), INT(info.output_height))) {
    jpeg_destroy_decompress(&info);
    return OutOfMemory;
  }
  const int comps = info.output_components;
  st->Row.resize(size_t(info.output_width) * size_t(comps));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = st->Row.data();
    const INT y = INT(info.output_scanline);
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    uint32_t* d = result->Row(y);
    for (INT x = 0; x < result->Width; ++x) {
      const BYTE* p = st->Row.data() + size_t(x) * size_t(comps);
      uint32_t r, g, b;
      if (comps == 4) {
        // Adobe writes CMYK inverted: the values are already 255 - ink.
        r = uint32_t(p[0]) * p[3] / 255;
        g = uint32_t(p[1]) * p[3] / 255;
        b = uint32_t(p[2]) * p[3] / 255;
      } else if (comps == 3) {
        r = p[0], g = p[1], b = p[2];
      } else {
        r = g = b = p[0];
      }
      d[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  result->RawFormat = ImageFormatJPEG;
  return Ok;
}

GpStatus DecodeBmp(const BYTE* data, size_t size, TGpPicture& out) {
  if (size < 2 || data[0] != 'B' || data[1] != 'M') return UnknownImageFormat;
  qvGdi::TDibImage dib;
  std::string error;
  if (size >= 26) {
    const int64_t w = int32_t(data[18] | (data[19] << 8) | (data[20] << 16) | (uint32_t(data[21]) << 24));
    const int64_t h = int32_t(data[22] | (data[23] << 8) | (data[24] << 16) | (uint32_t(data[25]) << 24));
    if (!SizeAllowed(uint64_t(w < 0 ? -w : w), uint64_t(h < 0 ? -h : h))) return InvalidParameter;
  }
  if (!qvGdi::ReadBmp(data, size, dib, error)) return InvalidParameter;
  if (!Allocate(out, dib.Width(), dib.Height())) return OutOfMemory;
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
    for (INT x = 0; x < out.Width; ++x) d[x] = alpha ? Premultiply(s[x]) : (s[x] | 0xFF000000u);
  }
  out.RawFormat = ImageFormatBMP;
  return Ok;
}

GpStatus DecodeGif(const BYTE* data, size_t size, TGpPicture& out) {
  if (size < 6 || std::memcmp(data, "GIF", 3) != 0) return UnknownImageFormat;
  TGifSource src{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, GifRead, &error);
  if (!gif) return InvalidParameter;
  if (!SizeAllowed(uint64_t(gif->SWidth), uint64_t(gif->SHeight)) || DGifSlurp(gif) != GIF_OK ||
      gif->ImageCount < 1) {
    DGifCloseFile(gif, &error);
    return InvalidParameter;
  }
  const SavedImage& frame = gif->SavedImages[0];
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  int transparent = -1;
  GraphicsControlBlock gcb;
  if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
  if (!map || !Allocate(out, gif->SWidth, gif->SHeight)) {
    DGifCloseFile(gif, &error);
    return map ? OutOfMemory : InvalidParameter;
  }
  // The first frame over a transparent screen.
  const GifImageDesc& d = frame.ImageDesc;
  for (int y = 0; y < d.Height; ++y) {
    const int ty = d.Top + y;
    if (ty < 0 || ty >= out.Height) continue;
    uint32_t* row = out.Row(ty);
    for (int x = 0; x < d.Width; ++x) {
      const int tx = d.Left + x;
      if (tx < 0 || tx >= out.Width) continue;
      const int index = frame.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
      if (index == transparent || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      row[tx] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
  }
  DGifCloseFile(gif, &error);
  out.RawFormat = ImageFormatGIF;
  return Ok;
}

GpStatus DecodeTiff(const BYTE* data, size_t size, TGpPicture& out) {
  if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'))) return UnknownImageFormat;
  TIFFSetErrorHandler(TiffQuietHandler);
  TIFFSetWarningHandler(TiffQuietHandler);
  TTiffMemory mem{data, nullptr, size, 0};
  TIFF* tif = TIFFClientOpen("memory", "rm", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
  if (!tif) return InvalidParameter;
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  char message[1024];
  if (!SizeAllowed(w, h) || !TIFFRGBAImageOK(tif, message) || !Allocate(out, INT(w), INT(h))) {
    TIFFClose(tif);
    return InvalidParameter;
  }
  // The RGBA reader hands out premultiplied pixels, R in the low byte.
  std::vector<uint32_t> raster(size_t(w) * size_t(h));
  const int ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
  TIFFClose(tif);
  if (!ok) return InvalidParameter;
  for (INT y = 0; y < out.Height; ++y) {
    uint32_t* d = out.Row(y);
    const uint32_t* s = raster.data() + size_t(y) * w;
    for (INT x = 0; x < out.Width; ++x) {
      const uint32_t p = s[x];
      d[x] = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
    }
  }
  out.RawFormat = ImageFormatTIFF;
  return Ok;
}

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
  TGdiSurface s(image.Width, image.Height);
  for (INT y = 0; y < image.Height; ++y)
    for (INT x = 0; x < image.Width; ++x) s.SetPixel(x, y, Unpremultiply(image.Row(y)[x]));
  return EncodeSurfaceToPng(s, out, true) ? Ok : GenericError;
}

GpStatus EncodeBmp(const TGpPicture& image, std::vector<BYTE>& out) {
  const bool alpha = HasAlpha(image);
  const uint32_t bpp = alpha ? 32 : 24;
  const uint32_t stride = ((uint32_t(image.Width) * bpp + 31) / 32) * 4;
  const uint32_t bits = stride * uint32_t(image.Height);
  out.clear();
  out.push_back('B');
  out.push_back('M');
  PutLE32(out, 54 + bits);
  PutLE32(out, 0);
  PutLE32(out, 54);
  PutLE32(out, 40);
  PutLE32(out, uint32_t(image.Width));
  PutLE32(out, uint32_t(image.Height));
  PutLE16(out, 1);
  PutLE16(out, bpp);
  PutLE32(out, 0);  // BI_RGB
  PutLE32(out, bits);
  PutLE32(out, 2835);
  PutLE32(out, 2835);
  PutLE32(out, 0);
  PutLE32(out, 0);
  for (INT y = image.Height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (INT x = 0; x < image.Width; ++x) {
      const uint32_t p = alpha ? Unpremultiply(image.Row(y)[x]) : image.Row(y)[x];
      out.push_back(BYTE(p));
      out.push_back(BYTE(p >> 8));
      out.push_back(BYTE(p >> 16));
      if (alpha) out.push_back(BYTE(p >> 24));
    }
    out.resize(start + stride, 0);
  }
  return Ok;
}

GpStatus EncodeJpeg(const TGpPicture& image, int quality, std::vector<BYTE>& out) {
  if (image.Width < 1 || image.Height < 1) return InvalidParameter;
  jpeg_compress_struct info;
  TJpegError err;
  info.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = JpegErrorExit;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  std::vector<BYTE> row(size_t(image.Width) * 3);
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return GenericError;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = JDIMENSION(image.Width);
  info.image_height = JDIMENSION(image.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (INT y = 0; y < image.Height; ++y) {
    // Transparent parts come out black, as over an empty background.
    for (INT x = 0; x < image.Width; ++x) {
      const uint32_t p = image.Row(y)[x];
      row[size_t(x) * 3] = BYTE(p >> 16);
      row[size_t(x) * 3 + 1] = BYTE(p >> 8);
      row[size_t(x) * 3 + 2] = BYTE(p);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  out.assign(buffer, buffer + length);
  free(buffer);
  return Ok;
}

GpStatus EncodeTiff(const TGpPicture& image, std::vector<BYTE>& out) {
  if (image.Width < 1 || image.Height < 1) return InvalidParameter;
  TIFFSetErrorHandler(TiffQuietHandler);
  TIFFSetWarningHandler(TiffQuietHandler);
  out.clear();
  TTiffMemory mem{nullptr, &out, 0, 0};
  TIFF* tif = TIFFClientOpen("memory", "w", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
  if (!tif) return GenericError;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.Width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.Height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(image.Height));
  const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  std::vector<BYTE> row(size_t(image.Width) * 4);
  bool ok = true;
  for (INT y = 0; y < image.Height && ok; ++y) {
    for (INT x = 0; x < image.Width; ++x) {
      const uint32_t p = image.Row(y)[x];
      BYTE* d = row.data() + size_t(x) * 4;
      d[0] = BYTE(p >> 16), d[1] = BYTE(p >> 8), d[2] = BYTE(p), d[3] = BYTE(p >> 24);
    }
    ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
  }
  TIFFClose(tif);
  return ok ? Ok : GenericError;
}

// GIF: colours on a 6 x 7 x 6 cube, index 252 for transparent pixels.
GpStatus EncodeGif(const TGpPicture& image, std::vector<BYTE>& out) {
  if (image.Width < 1 || image.Height < 1 || image.Width > 65535 || image.Height > 65535) return InvalidParameter;
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (!gif) return GenericError;
  GifColorType colors[256] = {};
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b) {
        GifColorType& c = colors[(r * 7 + g) * 6 + b];
        c.Red = GifByteType(r * 51), c.Green = GifByteType(g * 255 / 6), c.Blue = GifByteType(b * 51);
      }
  const int transparent = 252;
  ColorMapObject* map = GifMakeMapObject(256, colors);
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, image.Width, image.Height, 8, 0, map) == GIF_OK;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.TransparentColor = transparent;
  GifByteType ext[4];
  const size_t extLen = EGifGCBToExtension(&gcb, ext);
  ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) == GIF_OK;
  ok = ok && EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(size_t(image.Width));
  for (INT y = 0; y < image.Height && ok; ++y) {
    for (INT x = 0; x < image.Width; ++x) {
      const uint32_t p = Unpremultiply(image.Row(y)[x]);
      if ((p >> 24) < 128) {
        line[size_t(x)] = transparent;
        continue;
      }
      const int r = (int((p >> 16) & 0xFF) + 25) / 51, g = (int((p >> 8) & 0xFF) * 6 + 127) / 255,
                b = (int(p & 0xFF) + 25) / 51;
      line[size_t(x)] = GifPixelType((r * 7 + g) * 6 + b);
    }
    ok = EGifPutLine(gif, line.data(), image.Width) == GIF_OK;
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  return ok ? Ok : GenericError;
}

}  // namespace

GpStatus EncodeImage(const TGpPicture& image, const CLSID& encoder, int quality, std::vector<BYTE>& out) {
  if (encoder == EncoderClsidPNG) return EncodePng(image, out);
  if (encoder == EncoderClsidBMP) return EncodeBmp(image, out);
  if (encoder == EncoderClsidJPEG) return EncodeJpeg(image, quality < 0 ? 0 : quality > 100 ? 100 : quality, out);
  if (encoder == EncoderClsidTIFF) return EncodeTiff(image, out);
  if (encoder == EncoderClsidGIF) return EncodeGif(image, out);
  return FileNotFound;
}

}  // namespace qvImaging
