/*
 * Keeps a picture as a 32-bit bitmap with straight alpha and moves it between PNG bytes, other
 * graphics and a canvas. Loading measures the PNG inside the stream, decodes it to 0xAARRGGBB
 * pixels and copies them into the bitmap row by row; saving goes the other way. Drawing scans the
 * pixels first: if one is not opaque they are premultiplied and blended, otherwise they are
 * stretched as they are. The pixel loops count on the bitmap staying pf32bit, four bytes a pixel.
 */
#include "framework/PngImage.h"

#include <cstring>
#include <vector>

#include "core/Streams.h"
#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"

namespace {

// PNG stores numbers with the highest byte first. Each byte is widened before its shift, so a
// first byte of 0x80 or more does not run into the sign bit of an int.
uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void Invalid() { throw EInvalidGraphic(u"PNG image is not valid"); }

// The pixels of a 32-bit bitmap as 0xAARRGGBB, top row first.
std::vector<uint32_t> ReadPixels(TBitmap* b) {
  const Integer w = b->Width(), h = b->Height();
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  // ScanLine finds each row, so the result is top row first however the bitmap keeps its rows in
  // memory.
  for (Integer y = 0; y < h; ++y) std::memcpy(px.data() + size_t(y) * size_t(w), b->ScanLine(y), size_t(w) * 4);
  return px;
}

}  // namespace

size_t PngImage::PngDataLength(const unsigned char* data, size_t size) {
  if (size < 8 || std::memcmp(data, Signature, 8) != 0) return 0;
  // A chunk is length, type, data and checksum: 12 bytes besides the data. With IHDR (13 bytes of
  // data), an IDAT of 10 and IEND, the position goes 8, 33, 55, 67, and 67 is returned. Checksums
  // are not looked at here.
  size_t at = 8;
  while (size - at >= 12) {
    const uint32_t len = BigEndian32(data + at);
    // Chunk lengths are limited to 2^31 - 1 by the format.
    if (len > 0x7FFFFFFFu || uint64_t(len) + 12 > size - at) return 0;
    const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
    at += size_t(len) + 12;
    if (end) return at;
  }
  return 0;
}

QV_CLASS_IMPL(TPngImage, TGraphic)

TPngImage::TPngImage() : FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->SetPixelFormat(pf32bit);
  // Set after the pixel format, so that preparing the bitmap is not reported as a change of the
  // image.
  FBitmap->OnChange = TNotifyEvent([this](TObject*) { Changed(this); });
}

TPngImage::~TPngImage() = default;

bool TPngImage::Empty() { return FBitmap->Empty(); }
Integer TPngImage::Width() { return FBitmap->Width(); }
Integer TPngImage::Height() { return FBitmap->Height(); }
void TPngImage::SetWidth(Integer Value) { SetSize(Value, Height()); }
void TPngImage::SetHeight(Integer Value) { SetSize(Width(), Value); }
void TPngImage::SetSize(Integer AWidth, Integer AHeight) { FBitmap->SetSize(AWidth, AHeight); }

bool TPngImage::HasAlpha() {
  if (Empty()) return false;
  for (uint32_t p : ReadPixels(FBitmap.get()))
    if ((p >> 24) != 0xFF) return true;
  return false;
}

void TPngImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    FBitmap->SetSize(0, 0);
    return;
  }
  if (auto* p = dynamic_cast<TPngImage*>(Source)) {
    FBitmap->Assign(p->FBitmap.get());
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    TBitmap copy;
    copy.Assign(b);
    // Asked of the source, since the copy is about to be turned into 32 bits whatever it was
    // before.
    const bool keepAlpha = b->PixelFormat() == pf32bit && b->AlphaFormat() != afIgnored;
    copy.SetPixelFormat(pf32bit);
    if (!keepAlpha)
      for (Integer y = 0; y < copy.Height(); ++y) {
        auto* row = static_cast<uint32_t*>(copy.ScanLine(y));
        // Without usable alpha the top byte is set to opaque: 0x00123456 becomes 0xFF123456. Left
        // at 0, the pixel would be drawn as fully transparent.
        for (Integer x = 0; x < copy.Width(); ++x) row[x] |= 0xFF000000u;
      }
    FBitmap->Assign(&copy);
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    b->Assign(FBitmap.get());
    b->SetAlphaFormat(HasAlpha() ? afDefined : afIgnored);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TPngImage::LoadFromStream(TStream* Stream) {
  const Int64 start = Stream->Position();
  const Int64 left = Stream->Size() - start;
  // The signature alone takes 8 bytes. The upper limit of 1 GiB keeps the cast to Integer below in
  // range.
  if (left < 8 || left > (Int64(1) << 30)) Invalid();
  std::vector<unsigned char> bytes(static_cast<size_t>(left));
  Stream->ReadBuffer(bytes.data(), Integer(left));
  const size_t length = PngImage::PngDataLength(bytes.data(), bytes.size());
  if (!length) {
    Stream->SetPosition(start);
    Invalid();
  }
  Integer w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (!qvGdi::DecodePngPixels(bytes.data(), length, w, h, pixels)) {
    Stream->SetPosition(start);
    Invalid();
  }
  // Only this PNG's bytes count as read.
  Stream->SetPosition(start + Int64(length));
  // The picture is built apart and assigned last, so a failure before that leaves the old one in
  // place.
  TBitmap fresh;
  fresh.SetPixelFormat(pf32bit);
  fresh.SetSize(w, h);
  for (Integer y = 0; y < h; ++y) std::memcpy(fresh.ScanLine(y), pixels.data() + size_t(y) * size_t(w), size_t(w) * 4);
  fresh.SetAlphaFormat(afDefined);
  FBitmap->Assign(&fresh);
}

void TPngImage::SaveToStream(TStream* Stream) {
  if (Empty()) return;
  const Integer w = Width(), h = Height();
  std::vector<uint32_t> px = ReadPixels(FBitmap.get());
  std::vector<unsigned char> out;
  if (!qvGdi::EncodePngPixels(w, h, px.data(), out, HasAlpha()))
    throw EInvalidGraphicOperation(u"Cannot write the PNG image");
  Stream->WriteBuffer(out.data(), Integer(out.size()));
}

// Callers rule out an empty image first. The premultiplied pixels go to a temporary bitmap, and
// the image keeps its straight alpha.
void TPngImage::DrawBlended(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) {
  // AlphaBlend wants premultiplied pixels.
  const Integer w = Width(), h = Height();
  TBitmap pre;
  pre.SetPixelFormat(pf32bit);
  pre.SetSize(w, h);
  std::vector<uint32_t> px = ReadPixels(FBitmap.get());
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<uint32_t*>(pre.ScanLine(y));
    for (Integer x = 0; x < w; ++x) {
      const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
      const uint32_t a = p >> 24;
      // Scales a colour by alpha, rounded to the nearest: 200 at alpha 128 gives (25600 + 127) /
      // 255 = 100. Alpha 255 returns the colour unchanged.
      auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
    }
  }
  // Opacity is applied on top of each pixel's own alpha; 255 leaves that alpha as it is.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, Opacity, AC_SRC_ALPHA};
  AlphaBlend(ACanvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), pre.Canvas()->Handle(), 0, 0, w, h,
             bf);
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  if (HasAlpha()) {
    DrawBlended(ACanvas, Rect, 255);
    return;
  }
  // The stretch mode belongs to the device context, so the caller's mode is put back afterwards.
  const int oldMode = SetStretchBltMode(ACanvas->Handle(), COLORONCOLOR);
  StretchBlt(ACanvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FBitmap->Canvas()->Handle(), 0, 0,
             Width(), Height(), DWORD(ACanvas->CopyMode()));
  SetStretchBltMode(ACanvas->Handle(), oldMode);
}

void TPngImage::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) {
  // Blends even an opaque picture, because Opacity may be below 255.
  if (!Empty()) DrawBlended(ACanvas, Rect, Opacity);
}
