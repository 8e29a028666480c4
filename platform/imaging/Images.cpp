// Images: creation from files, streams, pixels and bitmaps; pixel access;
// encoders; start-up.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Streams.h"
#include "core/Utf.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/Objects.h"
#include "platform/imaging/ImagingObjects.h"

// Implements the flat image calls over TGpPicture, a picture of 32-bit premultiplied pixels. Input
// from a file or stream is gathered into one byte vector, run through DecodeImage and handed to
// the caller as a bare pointer that GdipDisposeImage later deletes. Raw pixels, bitmap handles and
// DIBs are converted on the way in, or in one case borrowed in place. GdipBitmapLockBits and
// GdipBitmapUnlockBits form a pair tied together by lock state kept in the picture. The encoder
// queries share the Codecs table, while saving goes through EncodeImage.
bool GUID::operator==(const GUID& o) const {
  return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 && std::memcmp(Data4, o.Data4, 8) == 0;
}

// The last eight arguments become the Data4 array, so a GUID can be written as one flat list. The
// macro is undefined again after the last definition.
#define QV_GUID(name, d1, d2, d3, a, b, c, d, e, f, g, h) const GUID name = {d1, d2, d3, {a, b, c, d, e, f, g, h}};
QV_GUID(ImageFormatUndefined, 0xB96B3CA9, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatMemoryBMP, 0xB96B3CAA, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatBMP, 0xB96B3CAB, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatEMF, 0xB96B3CAC, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatWMF, 0xB96B3CAD, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatJPEG, 0xB96B3CAE, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatPNG, 0xB96B3CAF, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatGIF, 0xB96B3CB0, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatTIFF, 0xB96B3CB1, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatEXIF, 0xB96B3CB2, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(ImageFormatIcon, 0xB96B3CB5, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(EncoderClsidBMP, 0x557CF400, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(EncoderClsidJPEG, 0x557CF401, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(EncoderClsidGIF, 0x557CF402, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(EncoderClsidTIFF, 0x557CF405, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(EncoderClsidPNG, 0x557CF406, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E)
QV_GUID(EncoderQuality, 0x1D5BE4B5, 0xFA4A, 0x452D, 0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB)
#undef QV_GUID

using namespace qvImaging;

namespace {

// Holds pointers to the GUIDs and to string literals, all with static lifetime, so
// GdipGetImageEncoders can hand out the strings without copying them.
struct TCodec {
  const CLSID* Clsid;
  const GUID* Format;
  const char16_t *Name, *Description, *Extensions, *Mime;
};
// The row order is the order callers see when they list encoders, and the row count sets the sizes
// that both listing calls work with.
const TCodec Codecs[] = {
    {&EncoderClsidBMP, &ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {&EncoderClsidJPEG, &ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    {&EncoderClsidGIF, &ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif"},
    {&EncoderClsidTIFF, &ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff"},
    {&EncoderClsidPNG, &ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"},
};

// Collects the stream from its current position to its end, appending to out. A null stream is
// refused here, which is why the callers don't test for it.
GpStatus ReadAll(IStream* stream, std::vector<BYTE>& out) {
  if (!stream) return InvalidParameter;
  BYTE buf[65536];
  for (;;) {
    Cardinal got = 0;
    const HRESULT hr = stream->Read(buf, sizeof buf, &got);
    // S_FALSE is accepted because a stream may use it for a short read. The end is recognised by a
    // read of zero bytes, not by the result code.
    if (hr != S_OK && hr != S_FALSE) return hr == STG_E_READFAULT ? Win32Error : GenericError;
    out.insert(out.end(), buf, buf + got);
    if (got == 0) return Ok;
    // The limit is tested after appending, so out can pass 1 GiB by at most one 64 KiB chunk
    // before the read is given up.
    if (out.size() > (size_t(1) << 30)) return OutOfMemory;
  }
}

// Sets *result on success alone. On failure the unique_ptr deletes the half-filled picture and the
// caller's pointer keeps its old value.
GpStatus FromBytes(const std::vector<BYTE>& bytes, GpBitmap** result) {
  auto bitmap = std::make_unique<TGpPicture>();
  const GpStatus s = DecodeImage(bytes.data(), bytes.size(), *bitmap);
  if (s != Ok) return s;
  *result = bitmap.release();
  return Ok;
}

GpStatus FromFile(const char16_t* fileName, GpBitmap** result) {
  if (!fileName || !result) return InvalidParameter;
  std::ifstream in(StringToFileName(String(fileName)), std::ios::binary);
  // Whatever the reason a file can't be opened, the answer is FileNotFound.
  if (!in) return FileNotFound;
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromBytes(bytes, result);
}

// Makes an independent copy that owns its pixels, even when the source borrows the caller's
// memory. Format and the lock state are not carried over, so a caller that needs Format sets it
// itself.
std::unique_ptr<TGpPicture> CopyOf(const TGpPicture& src) {
  auto b = std::make_unique<TGpPicture>();
  Allocate(*b, src.Width, src.Height);
  // Rows are copied one at a time because a borrowed source can have a stride wider than Width *
  // 4.
  for (INT y = 0; y < src.Height; ++y) std::memcpy(b->Row(y), src.Row(y), size_t(src.Width) * 4);
  b->RawFormat = src.RawFormat;
  return b;
}

// The formats that can be converted to and from the stored pixels. Creating from a buffer and
// locking refuse other formats; GdipCloneBitmapAreaI falls back to the source's format instead.
bool KnownFormat(PixelFormat f) {
  return f == PixelFormat32bppPARGB || f == PixelFormat32bppARGB || f == PixelFormat32bppRGB ||
         f == PixelFormat24bppRGB;
}

// A premultiplied pixel as the caller's format sees it, and back.
uint32_t ToFormat(uint32_t p, PixelFormat f) {
  // Half-transparent red is stored as 0x80400000; dividing by alpha gives (64 * 255 + 64) / 128 =
  // 128, so the caller sees 0x80800000.
  if (f == PixelFormat32bppARGB) return Unpremultiply(p);
  if (f == PixelFormat32bppRGB) return p | 0xFF000000u;
  // Also reached for 24-bit, where the lock copies just the low three bytes and the alpha is
  // dropped.
  return p;
}
uint32_t FromFormat(uint32_t p, PixelFormat f) {
  // The reverse of the example in ToFormat: 0x80800000 gives (128 * 128 + 127) / 255 = 64, which
  // is 0x80400000 again.
  if (f == PixelFormat32bppARGB) return Premultiply(p);
  // Three-byte pixels arrive with a zero top byte, and the top byte of 32bppRGB carries no alpha,
  // so both are made opaque here.
  if (f == PixelFormat32bppRGB || f == PixelFormat24bppRGB) return p | 0xFF000000u;
  return p;
}

// Does no work beyond giving out the same token as GdiplusStartup; its null token is allowed,
// unlike there.
GpStatus NotifyHook(uintptr_t* token) {
  if (token) *token = 1;
  return Ok;
}
void NotifyUnhook(uintptr_t) {}

}  // namespace

// Keeps no state: the token is a constant 1 and GdiplusShutdown has nothing to undo. Version 1 is
// the one accepted.
GpStatus GdiplusStartup(uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = 1;
  if (output) {
    // The hooks are supplied just when the caller suppresses the background thread, as it is then
    // expected to call them itself. Otherwise both are null.
    output->NotificationHook = input->SuppressBackgroundThread ? NotifyHook : nullptr;
    output->NotificationUnhook = input->SuppressBackgroundThread ? NotifyUnhook : nullptr;
  }
  return Ok;
}
void GdiplusShutdown(uintptr_t) {}
// A zero size is raised to one byte because malloc(0) may return null, which a caller would take
// for lack of memory. Release the block with GdipFree.
void* GdipAlloc(size_t size) { return std::malloc(size ? size : 1); }
void GdipFree(void* ptr) { std::free(ptr); }

// If reading fails, *image is left as it was; if decoding fails, it is set to null, since
// FromBytes leaves b untouched.
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  if (!image) return InvalidParameter;
  std::vector<BYTE> bytes;
  const GpStatus s = ReadAll(stream, bytes);
  if (s != Ok) return s;
  GpBitmap* b = nullptr;
  const GpStatus d = FromBytes(bytes, &b);
  *image = b;
  return d;
}
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  GpImage* image = nullptr;
  // A null bitmap is passed on as a null image, so the parameter check stays in
  // GdipLoadImageFromStream. Because image starts as null, *bitmap becomes null on every failure.
  const GpStatus s = GdipLoadImageFromStream(stream, bitmap ? &image : nullptr);
  if (bitmap) *bitmap = static_cast<GpBitmap*>(image);
  return s;
}
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return GdipCreateBitmapFromStream(stream, bitmap);
}
GpStatus GdipCreateBitmapFromFile(const char16_t* fileName, GpBitmap** bitmap) { return FromFile(fileName, bitmap); }
GpStatus GdipLoadImageFromFile(const char16_t* fileName, GpImage** image) {
  GpBitmap* b = nullptr;
  // The null argument makes FromFile answer InvalidParameter. Unlike GdipCreateBitmapFromFile,
  // this call sets *image to null on failure.
  const GpStatus s = FromFile(fileName, image ? &b : nullptr);
  if (image) *image = b;
  return s;
}

// Without scan0 the result is a cleared picture. With it, the format decides whether the pixels
// are converted into owned memory or used where they are.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap) {
  if (!bitmap || width <= 0 || height <= 0 || !KnownFormat(format)) return InvalidParameter;
  auto b = std::make_unique<TGpPicture>();
  // Runs before the stride tests, so a refused size answers OutOfMemory, and the products width *
  // 4 and width * 3 are formed from accepted widths.
  if (!Allocate(*b, width, height)) return OutOfMemory;
  b->RawFormat = ImageFormatMemoryBMP;
  b->Format = format;
  if (scan0) {
    // Everything unfit for direct 32-bit access lands here, and the inner test lets only 24-bit
    // data through. A width of 4 with stride 18 is refused for 32-bit formats, as 18 is not a
    // multiple of 4, but a 24-bit width of 5 with stride 16 passes, as 16 covers 15 bytes.
    if (stride < width * 4 || stride % 4 || format == PixelFormat24bppRGB) {
      if (format != PixelFormat24bppRGB || stride < width * 3) return InvalidParameter;
      // Three-byte pixels are read in and owned.
      for (INT y = 0; y < height; ++y)
        for (INT x = 0; x < width; ++x) {
          const BYTE* p = scan0 + ptrdiff_t(y) * stride + ptrdiff_t(x) * 3;
          // The bytes lie in the order blue, green, red: 10 20 30 in hex becomes 0xFF302010.
          b->Row(y)[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    } else if (format == PixelFormat32bppPARGB) {
      // This format matches the stored one, so the picture works directly on the caller's buffer
      // and gives up the memory Allocate made. The caller must keep scan0 alive as long as the
      // picture, and drawing into either shows in the other.
      b->Owned.clear();
      b->Owned.shrink_to_fit();
      b->External = scan0;
      // Row multiplies by Stride, so it has to change together with External.
      b->Stride = stride;
    } else {
      // These formats differ from the stored one, so the pixels are converted into owned memory
      // and scan0 isn't needed after the call.
      for (INT y = 0; y < height; ++y)
        for (INT x = 0; x < width; ++x)
          b->Row(y)[x] = FromFormat(reinterpret_cast<const uint32_t*>(scan0 + ptrdiff_t(y) * stride)[x], format);
    }
  }
  *bitmap = b.release();
  return Ok;
}

// Copies the pixels, so the new picture doesn't depend on the handle afterwards. The palette
// argument is ignored.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  auto src = qvGdi::FindBitmap(hbm);
  if (!src) return InvalidParameter;
  src->LoadFromBits();
  const TGdiSurface& s = *src->Surface;
  auto b = std::make_unique<TGpPicture>();
  if (!Allocate(*b, s.Width(), s.Height())) return OutOfMemory;
  // As GDI+ reads a bitmap handle: the colours, opaque.
  for (INT y = 0; y < b->Height; ++y)
    for (INT x = 0; x < b->Width; ++x) b->Row(y)[x] = s.Pixel(x, y) | 0xFF000000u;
  b->RawFormat = ImageFormatMemoryBMP;
  b->Format = PixelFormat32bppRGB;
  *bitmap = b.release();
  return Ok;
}

// Decodes the DIB into an owned, opaque 32-bit picture; info and bits are needed only during the
// call.
GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap) {
  if (!info || !bits || !bitmap) return InvalidParameter;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Widened to 64 bits before negating, since the most negative biHeight has no positive 32-bit
  // counterpart. A negative height marks a top-down DIB.
  const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  if (h.biWidth <= 0 || height <= 0 || h.biWidth > MaxSide || height > MaxSide) return InvalidParameter;
  if (h.biBitCount != 32 && h.biBitCount != 24 && h.biBitCount != 16 && h.biBitCount != 8 && h.biBitCount != 4 &&
      h.biBitCount != 1)
    return InvalidParameter;
  auto b = std::make_unique<TGpPicture>();
  if (!Allocate(*b, h.biWidth, INT(height))) return OutOfMemory;
  // Wraps the picture's own rows, so the decoder writes straight into the result.
  TGdiSurface view(b->Width, b->Height, b->Row(0), b->Stride);
  // A biClrUsed of zero means a full table: 4 bits per pixel gives 1 << 4 = 16 colours. Above 8
  // bits the count is zero.
  const Integer colors = h.biBitCount <= 8 ? Integer(h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  // With BI_BITFIELDS the place of the colour table holds the channel masks instead.
  const DWORD* masks = h.biCompression == BI_BITFIELDS ? reinterpret_cast<const DWORD*>(info->bmiColors) : nullptr;
  qvGdi::DecodeDibRows(h, info->bmiColors, colors, masks, static_cast<const unsigned char*>(bits), view, 0, b->Height);
  // Alpha is forced on afterwards so that whatever the decoder left in the top byte can't make a
  // pixel transparent.
  for (INT y = 0; y < b->Height; ++y)
    for (INT x = 0; x < b->Width; ++x) b->Row(y)[x] |= 0xFF000000u;
  b->RawFormat = ImageFormatMemoryBMP;
  b->Format = PixelFormat32bppRGB;
  *bitmap = b.release();
  return Ok;
}

// Flattens the picture over background into a new 32-bit DIB section. The caller owns the returned
// handle.
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap_, HBITMAP* hbm, ARGB background) {
  TGpPicture* bitmap = Pic(bitmap_);
  if (!bitmap || !hbm) return InvalidParameter;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = bitmap->Width;
  // The negative height makes the section top-down, so row y of the picture is row y of bits. At
  // 32 bits per pixel the rows have no padding, which the index into out relies on.
  bi.bmiHeader.biHeight = -bitmap->Height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!h || !bits) return OutOfMemory;
  const uint32_t bg = Premultiply(background);
  auto* out = static_cast<uint32_t*>(bits);
  for (INT y = 0; y < bitmap->Height; ++y)
    for (INT x = 0; x < bitmap->Width; ++x) {
      // Source over the background, both premultiplied.
      const uint32_t s = bitmap->Row(y)[x], a = s >> 24;
      uint32_t r = 0;
      for (int sh = 0; sh < 32; sh += 8) {
        // Source 0x80800000 over opaque white: red is 128 + (255 * 127 + 127) / 255 = 255, green
        // and blue are 127, and alpha is 255. The 127 rounds to nearest.
        const uint32_t c = ((s >> sh) & 0xFF) + (((bg >> sh) & 0xFF) * (255 - a) + 127) / 255;
        // The sum passes 255 just when a channel exceeds its own alpha, which borrowed pixels may
        // do; without the clamp it would spill into the next channel.
        r |= (c > 255 ? 255 : c) << sh;
      }
      out[size_t(y) * size_t(bitmap->Width) + size_t(x)] = r;
    }
  *hbm = h;
  return Ok;
}

GpStatus GdipCloneImage(GpImage* image_, GpImage** clone) {
  TGpPicture* image = Pic(image_);
  if (!image || !clone) return InvalidParameter;
  auto b = CopyOf(*image);
  // CopyOf leaves the default format, so it is set here. The clone starts unlocked even if the
  // source is locked.
  b->Format = image->Format;
  *clone = b.release();
  return Ok;
}

// Copies a rectangle that must lie wholly inside the source. The sums are 64-bit so that a large x
// plus width can't wrap and pass the test.
GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* src_,
                              GpBitmap** dest) {
  TGpPicture* src = Pic(src_);
  if (!src || !dest || width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > src->Width ||
      int64_t(y) + height > src->Height)
    return InvalidParameter;
  auto b = std::make_unique<TGpPicture>();
  Allocate(*b, width, height);
  for (INT r = 0; r < height; ++r) {
    const uint32_t* s = src->Row(y + r) + x;
    uint32_t* d = b->Row(r);
    // RGB formats have no alpha, so pixels turn opaque while their premultiplied colours stay:
    // 0x80400000 becomes 0xFF400000, as if over black.
    for (INT c = 0; c < width; ++c)
      d[c] = format == PixelFormat32bppRGB || format == PixelFormat24bppRGB ? s[c] | 0xFF000000u : s[c];
  }
  b->RawFormat = src->RawFormat;
  b->Format = KnownFormat(format) ? format : src->Format;
  *dest = b.release();
  return Ok;
}

// Frees the picture and its owned pixels. Memory borrowed through GdipCreateBitmapFromScan0 stays
// with the caller.
GpStatus GdipDisposeImage(GpImage* image_) {
  TGpPicture* image = Pic(image_);
  if (!image) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus GdipGetImageDimension(GpImage* image_, REAL* width, REAL* height) {
  TGpPicture* image = Pic(image_);
  if (!image || !width || !height) return InvalidParameter;
  *width = REAL(image->Width);
  *height = REAL(image->Height);
  return Ok;
}
GpStatus GdipGetImageWidth(GpImage* image_, UINT* width) {
  TGpPicture* image = Pic(image_);
  if (!image || !width) return InvalidParameter;
  *width = UINT(image->Width);
  return Ok;
}
GpStatus GdipGetImageHeight(GpImage* image_, UINT* height) {
  TGpPicture* image = Pic(image_);
  if (!image || !height) return InvalidParameter;
  *height = UINT(image->Height);
  return Ok;
}
GpStatus GdipGetImageRawFormat(GpImage* image_, GUID* format) {
  TGpPicture* image = Pic(image_);
  if (!image || !format) return InvalidParameter;
  *format = image->RawFormat;
  return Ok;
}

// Hands out a converted copy of a rectangle, the whole picture if rect is null. One lock at a time
// is allowed, and changes reach the picture at GdipBitmapUnlockBits.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap_, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  TGpPicture* bitmap = Pic(bitmap_);
  if (!bitmap || !data || !KnownFormat(format)) return InvalidParameter;
  if (bitmap->Locked) return WrongState;
  const GpRect r = rect ? *rect : GpRect{0, 0, bitmap->Width, bitmap->Height};
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || int64_t(r.X) + r.Width > bitmap->Width ||
      int64_t(r.Y) + r.Height > bitmap->Height)
    return InvalidParameter;
  const int bpp = format == PixelFormat24bppRGB ? 3 : 4;
  // Rounds each row up to a multiple of four bytes: a 24-bit width of 5 takes 15 bytes and gets a
  // stride of 16.
  const INT stride = ((r.Width * bpp + 3) / 4) * 4;
  data->Width = UINT(r.Width);
  data->Height = UINT(r.Height);
  data->PixelFormat = format;
  if (flags & ImageLockModeUserInputBuf) {
    // With the caller's buffer, Scan0 and Stride are inputs and must already be set. A negative
    // stride fails this test.
    if (!data->Scan0 || data->Stride < r.Width * bpp) return InvalidParameter;
  } else {
    // Zeroed because a lock without the read flag skips the copy below. Unlock converts the whole
    // rectangle back, so pixels not written under such a lock end up as zero colour.
    bitmap->LockBuffer.assign(size_t(stride) * size_t(r.Height), 0);
    data->Scan0 = bitmap->LockBuffer.data();
    data->Stride = stride;
  }
  // The pixels are always handed out as a copy in the asked format.
  if (flags & ImageLockModeRead)
    for (INT y = 0; y < r.Height; ++y) {
      BYTE* d = static_cast<BYTE*>(data->Scan0) + ptrdiff_t(y) * data->Stride;
      const uint32_t* s = bitmap->Row(r.Y + y) + r.X;
      for (INT x = 0; x < r.Width; ++x) {
        const uint32_t p = ToFormat(s[x], format);
        if (bpp == 3) {
          d[x * 3] = BYTE(p), d[x * 3 + 1] = BYTE(p >> 8), d[x * 3 + 2] = BYTE(p >> 16);
        } else {
          std::memcpy(d + x * 4, &p, 4);
        }
      }
    }
  // Set after the last check, so a refused call leaves the picture unlocked.
  bitmap->Locked = true;
  bitmap->LockRect = r;
  bitmap->LockFlags = flags;
  bitmap->LockFormat = format;
  return Ok;
}

// Ends the lock, converting the pixels back if it was taken for writing. The rectangle and format
// come from the picture, but Scan0 and Stride come from data, so pass the structure that the lock
// filled.
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap_, BitmapData* data) {
  TGpPicture* bitmap = Pic(bitmap_);
  if (!bitmap || !data) return InvalidParameter;
  if (!bitmap->Locked) return WrongState;
  const GpRect r = bitmap->LockRect;
  if (bitmap->LockFlags & ImageLockModeWrite) {
    const int bpp = bitmap->LockFormat == PixelFormat24bppRGB ? 3 : 4;
    for (INT y = 0; y < r.Height; ++y) {
      const BYTE* s = static_cast<const BYTE*>(data->Scan0) + ptrdiff_t(y) * data->Stride;
      uint32_t* d = bitmap->Row(r.Y + y) + r.X;
      for (INT x = 0; x < r.Width; ++x) {
        uint32_t p;
        if (bpp == 3)
          p = uint32_t(s[x * 3]) | (uint32_t(s[x * 3 + 1]) << 8) | (uint32_t(s[x * 3 + 2]) << 16);
        else
          std::memcpy(&p, s + x * 4, 4);
        d[x] = FromFormat(p, bitmap->LockFormat);
      }
    }
  }
  bitmap->Locked = false;
  // Comes after the copy because data->Scan0 normally points into this buffer; the pointer is dead
  // from here on. shrink_to_fit asks for the memory back, which clear alone keeps.
  bitmap->LockBuffer.clear();
  bitmap->LockBuffer.shrink_to_fit();
  return Ok;
}

// First step of listing the encoders: the caller allocates size bytes and passes both numbers to
// GdipGetImageEncoders.
GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size) {
  if (!count || !size) return InvalidParameter;
  *count = UINT(std::size(Codecs));
  *size = UINT(sizeof(ImageCodecInfo) * std::size(Codecs));
  return Ok;
}

GpStatus GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
  if (!encoders) return InvalidParameter;
  // The count must match exactly, while a larger buffer is accepted.
  if (count != std::size(Codecs) || size < sizeof(ImageCodecInfo) * std::size(Codecs)) return GenericError;
  for (size_t i = 0; i < std::size(Codecs); ++i) {
    ImageCodecInfo& e = encoders[i];
    e = ImageCodecInfo{};
    e.Clsid = *Codecs[i].Clsid;
    e.FormatID = *Codecs[i].Format;
    e.CodecName = Codecs[i].Name;
    e.FormatDescription = Codecs[i].Description;
    e.FilenameExtension = Codecs[i].Extensions;
    e.MimeType = Codecs[i].Mime;
    e.Flags = 0x10007;  // encoder, decoder, supports bitmap, built in
    e.Version = 1;
  }
  return Ok;
}

GpStatus GdipGetEncoderParameterListSize(GpImage* image_, const CLSID* encoder, UINT* size) {
  TGpPicture* image = Pic(image_);
  if (!image || !encoder || !size) return InvalidParameter;
  if (*encoder != EncoderClsidJPEG) return NotImplemented;
  *size = UINT(sizeof(EncoderParameters) + sizeof(ULONG) * 2);
  return Ok;
}

GpStatus GdipGetEncoderParameterList(GpImage* image_, const CLSID* encoder, UINT size, EncoderParameters* buffer) {
  TGpPicture* image = Pic(image_);
  UINT need = 0;
  // Leaves the checks of image and encoder to the size call, so both answer alike, with
  // NotImplemented for encoders other than JPEG.
  const GpStatus s = GdipGetEncoderParameterListSize(image, encoder, &need);
  if (s != Ok) return s;
  if (!buffer || size < need) return InvalidParameter;
  // Quality, a range from 0 to 100, stored after the list.
  auto* range = reinterpret_cast<ULONG*>(reinterpret_cast<BYTE*>(buffer) + sizeof(EncoderParameters));
  range[0] = 0;
  range[1] = 100;
  buffer->Count = 1;
  buffer->Parameter[0].Guid = EncoderQuality;
  buffer->Parameter[0].NumberOfValues = 1;
  buffer->Parameter[0].Type = 6;  // a range of longs
  // Points into the caller's own buffer, so a byte copy of the list would still refer to the
  // original block.
  buffer->Parameter[0].Value = range;
  return Ok;
}

// Encodes into memory first, so a failed encoding writes nothing to the stream.
GpStatus GdipSaveImageToStream(GpImage* image_, IStream* stream, const CLSID* encoder,
                               const EncoderParameters* params) {
  TGpPicture* image = Pic(image_);
  if (!image || !stream || !encoder) return InvalidParameter;
  // Used when params holds no quality entry. If it holds several, the last one wins.
  int quality = 75;
  if (params)
    for (UINT i = 0; i < params->Count; ++i) {
      const EncoderParameter& p = params->Parameter[i];
      if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 && p.Value)
        quality = int(*static_cast<const ULONG*>(p.Value));
    }
  std::vector<BYTE> bytes;
  const GpStatus s = EncodeImage(*image, *encoder, quality, bytes);
  if (s != Ok) return s;
  Cardinal written = 0;
  // A short write counts as failure even when the stream answers S_OK.
  if (stream->Write(bytes.data(), Cardinal(bytes.size()), &written) != S_OK || written != bytes.size())
    return Win32Error;
  return Ok;
}

// Takes a full copy, so later changes to the bitmap don't show in the cached one. The graphics
// object is merely checked for null.
GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap_, GpGraphics* graphics, GpCachedBitmap** cached) {
  TGpPicture* bitmap = Pic(bitmap_);
  if (!bitmap || !graphics || !cached) return InvalidParameter;
  auto c = std::make_unique<GpCachedBitmap>();
  c->Bitmap = CopyOf(*bitmap);
  *cached = c.release();
  return Ok;
}
GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cached) {
  if (!cached) return InvalidParameter;
  delete cached;
  return Ok;
}
