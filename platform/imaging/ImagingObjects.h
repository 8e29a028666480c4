#pragma once
// The objects behind the imaging handles.

#include <memory>
#include <vector>

#include "platform/Imaging.h"
#include "platform/ImageLimits.h"

// A 32-bit premultiplied ARGB picture. Pixels are either owned or the
// caller's memory (GdipCreateBitmapFromScan0 with a buffer).
struct TGpPicture : GpBitmap {
  INT Width = 0, Height = 0;
  INT Stride = 0;  // bytes; positive
  std::vector<uint32_t> Owned;
  BYTE* External = nullptr;
  GUID RawFormat{};
  PixelFormat Format = PixelFormat32bppPARGB;
  bool Locked = false;
  // A write lock in another format converts back at unlock.
  std::vector<BYTE> LockBuffer;
  GpRect LockRect{};
  UINT LockFlags = 0;
  PixelFormat LockFormat = 0;

  uint32_t* Row(INT y) {
    return reinterpret_cast<uint32_t*>((External ? External : reinterpret_cast<BYTE*>(Owned.data())) +
                                       ptrdiff_t(y) * Stride);
  }
  const uint32_t* Row(INT y) const { return const_cast<TGpPicture*>(this)->Row(y); }
  BYTE* Bits() { return External ? External : reinterpret_cast<BYTE*>(Owned.data()); }
};

inline TGpPicture* Pic(GpImage* image) { return static_cast<TGpPicture*>(image); }

// What every brush kind has: its type and a copy.
struct TGpBrushKind {
  virtual ~TGpBrushKind() = default;
  GpBrushType Type = BrushTypeSolidColor;
  virtual GpBrush* Clone() const = 0;
};
inline TGpBrushKind* Kind(GpBrush* brush) { return dynamic_cast<TGpBrushKind*>(brush); }
inline const TGpBrushKind* Kind(const GpBrush* brush) { return dynamic_cast<const TGpBrushKind*>(brush); }

struct TGpSolidFill : GpSolidFill, TGpBrushKind {
  ARGB Color = 0;
  GpBrush* Clone() const override { return new TGpSolidFill(*this); }
};
struct TGpHatch : GpHatch, TGpBrushKind {
  GpHatchStyle Style = HatchStyleHorizontal;
  ARGB Fore = 0, Back = 0;
  GpBrush* Clone() const override { return new TGpHatch(*this); }
};
struct TGpLineGradient : GpLineGradient, TGpBrushKind {
  GpRect Rect{};
  ARGB Colors[2] = {0, 0};
  GpLinearGradientMode Mode = LinearGradientModeHorizontal;
  GpWrapMode Wrap = WrapModeTile;
  GpBrush* Clone() const override { return new TGpLineGradient(*this); }
};
struct TGpTexture : GpTexture, TGpBrushKind {
  std::shared_ptr<TGpPicture> Image;  // a copy of the source part
  GpWrapMode Wrap = WrapModeTile;
  GpBrush* Clone() const override { return new TGpTexture(*this); }
};

struct GpPen {
  ARGB Color = 0;
  REAL Width = 1;
  GpDashStyle Dash = DashStyleSolid;
  GpPenAlignment Alignment = PenAlignmentCenter;
  std::unique_ptr<GpBrush> Brush;  // a brush fill instead of the colour
};

struct TGpPathItem {
  enum TKind { Line, Arc, Start, Close } Kind;
  REAL A[6];
};
struct GpPath {
  GpFillMode FillMode = FillModeAlternate;
  std::vector<TGpPathItem> Items;
};

struct GpImageAttributes {
  bool HasMatrix = false;
  ColorMatrix Matrix{};
};

struct GpCachedBitmap {
  std::unique_ptr<TGpPicture> Bitmap;
};

namespace qvImaging {

// Decoded pictures and encoders (imaging/Codecs.cpp). Decoders answer Ok or
// UnknownImageFormat / OutOfMemory / InvalidParameter; they never read
// outside data.
GpStatus DecodeImage(const BYTE* data, size_t size, TGpPicture& out);
GpStatus DecodePng(const BYTE* data, size_t size, TGpPicture& out);
GpStatus DecodeJpeg(const BYTE* data, size_t size, TGpPicture& out);
GpStatus DecodeBmp(const BYTE* data, size_t size, TGpPicture& out);
GpStatus DecodeGif(const BYTE* data, size_t size, TGpPicture& out);
GpStatus DecodeTiff(const BYTE* data, size_t size, TGpPicture& out);
// quality 0..100 for JPEG; ignored by the others.
GpStatus EncodeImage(const TGpPicture& image, const CLSID& encoder, int quality, std::vector<BYTE>& out);

// Sets up an owned, cleared picture; false when the size is refused.
bool Allocate(TGpPicture& image, INT width, INT height);
// Largest side and area accepted for a picture: the limit of every image
// reader, so a small file that claims a huge picture costs little.
constexpr INT MaxSide = INT(qvImage::MaxImageSide);
constexpr int64_t MaxPixels = qvImage::MaxImagePixels;

inline uint32_t Premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (m((argb >> 16) & 0xFF) << 16) | (m((argb >> 8) & 0xFF) << 8) | m(argb & 0xFF);
}
inline uint32_t Unpremultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255 || a == 0) return a == 0 ? 0 : p;
  auto u = [a](uint32_t c) {
    const uint32_t v = (c * 255 + a / 2) / a;
    return v > 255 ? 255u : v;
  };
  return (a << 24) | (u((p >> 16) & 0xFF) << 16) | (u((p >> 8) & 0xFF) << 8) | u(p & 0xFF);
}

}  // namespace qvImaging
