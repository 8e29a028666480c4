/*
 * Holds a JPEG picture in two forms, encoded bytes in FData and a decoded bitmap in FBitmap, and
 * makes one from the other on demand. DIBNeeded decodes and JPEGNeeded encodes. While bytes exist
 * they are the source and the bitmap is a cache that decoding settings may drop; without bytes the
 * bitmap is the sole copy and must be kept.
 */
#include "framework/Jpeg.h"

#include <cstring>

#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "platform/JpegCodec.h"

namespace {

[[noreturn]] void RaiseJpeg(int code) { throw EJPEG(Format(u"JPEG error #%d", {code})); }

}  // namespace

QV_CLASS_IMPL(EJPEG, EInvalidGraphic)
QV_CLASS_IMPL(TJPEGImage, TGraphic)

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::FreeBitmap() { FBitmap.reset(); }

bool TJPEGImage::Empty() { return FData.empty() && (!FBitmap || FBitmap->Empty()); }

// A decoded bitmap answers for itself; otherwise the size is worked out without decoding. Division
// rounds up: a 101 pixel wide picture at jsQuarter has d = 4 and gives (101 + 3) / 4 = 26.
Integer TJPEGImage::Width() {
  if (FBitmap) return FBitmap->Width();
  if (FData.empty()) return 0;
  const Integer d = 1 << Integer(FScale);
  return (FImageWidth + d - 1) / d;
}

Integer TJPEGImage::Height() {
  if (FBitmap) return FBitmap->Height();
  if (FData.empty()) return 0;
  const Integer d = 1 << Integer(FScale);
  return (FImageHeight + d - 1) / d;
}

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value) {
  // Out-of-range values are clamped: 0 becomes 1 and 250 becomes 100. Existing bytes stay as they
  // are until Compress runs.
  FQuality = Value < 1 ? 1 : Value > 100 ? 100 : Value;
}

// Settings of decoding drop a decoded picture that came from the bytes, so
// that the next use decodes with them.
void TJPEGImage::SetPerformance(TJPEGPerformance Value) {
  if (Value == FPerformance) return;
  FPerformance = Value;
  if (!FData.empty()) FreeBitmap();
}

// Also reports a change, since Width and Height answer differently at another scale. With no bytes
// the bitmap stays and the value waits for later decoding.
void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  if (!FData.empty()) {
    FreeBitmap();
    Changed(this);
  }
}

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  if (!FData.empty()) {
    FreeBitmap();
    Changed(this);
  }
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  if (!FData.empty()) FreeBitmap();
}

void TJPEGImage::SetSmoothing(bool Value) {
  if (Value == FSmoothing) return;
  FSmoothing = Value;
  if (!FData.empty()) FreeBitmap();
}

// Reads the unscaled size without decoding pixels. An error is raised before the fields are
// written, so they keep their old values.
void TJPEGImage::ReadHeader() {
  qvJpeg::TDecodeOptions opt;
  opt.HeaderOnly = true;
  qvJpeg::TPicture out;
  const int rc = qvJpeg::Decode(FData.data(), FData.size(), opt, out);
  if (rc) RaiseJpeg(rc);
  FImageWidth = out.Width;
  FImageHeight = out.Height;
}

void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  qvJpeg::TDecodeOptions opt;
  // The scales jsFullSize to jsEighth are 0 to 3, giving denominators 1, 2, 4 and 8.
  opt.Denominator = 1 << Integer(FScale);
  opt.Fast = FPerformance == jpBestSpeed;
  opt.Gray = FGrayscale || FPixelFormat == jf8Bit;
  opt.Smooth = FSmoothing;
  qvJpeg::TPicture out;
  const int rc = qvJpeg::Decode(FData.data(), FData.size(), opt, out);
  if (rc) RaiseJpeg(rc);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(out.Width, out.Height);
  const size_t rowBytes = size_t(out.Width) * 3;
  // The decoder's rows are packed while bitmap rows are padded to 4 bytes, so they are copied one
  // at a time: at width 5 a row has 15 bytes of pixels in 16 of storage.
  for (Integer y = 0; y < out.Height; ++y)
    std::memcpy(bmp->ScanLine(y), out.Pixels.data() + rowBytes * size_t(y), rowBytes);
  // Stored last, so a failed decode leaves no half-filled bitmap behind.
  FBitmap = std::move(bmp);
}

// An image with no picture gets an empty bitmap, so the result is not null. The pointer dies when
// a setting, load or assignment drops the bitmap. Edits made through it reach existing bytes only
// by way of Compress.
TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TJPEGImage::Compress() {
  if (!FBitmap || FBitmap->Empty()) return;
  // A 24-bit copy gives the rows in one layout whatever the bitmap's format.
  TBitmap rgb;
  rgb.Assign(FBitmap.get());
  rgb.SetPixelFormat(pf24bit);
  const Integer w = rgb.Width(), h = rgb.Height();
  std::vector<unsigned char> pixels(size_t(w) * 3 * size_t(h));
  for (Integer y = 0; y < h; ++y)
    std::memcpy(pixels.data() + size_t(w) * 3 * size_t(y), rgb.ScanLine(y), size_t(w) * 3);
  qvJpeg::TEncodeInput in;
  in.Width = w;
  in.Height = h;
  in.Pixels = pixels.data();
  in.Quality = FQuality;
  in.Gray = FGrayscale;
  in.Progressive = FProgressive;
  std::vector<unsigned char> data;
  const int rc = qvJpeg::Encode(in, data);
  if (rc) RaiseJpeg(rc);
  // Replaced only after encoding succeeded; an error leaves the old bytes and size.
  FData = std::move(data);
  FImageWidth = w;
  FImageHeight = h;
  // The encoded picture is now the source: a scaled view decodes from it.
  if (FScale != jsFullSize) FreeBitmap();
}

void TJPEGImage::JPEGNeeded() {
  if (FData.empty()) Compress();
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    FData.clear();
    FreeBitmap();
    FImageWidth = FImageHeight = 0;
    Changed(this);
    return;
  }
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    FData = j->FData;
    FImageWidth = j->FImageWidth;
    FImageHeight = j->FImageHeight;
    FQuality = j->FQuality;
    FPerformance = j->FPerformance;
    FScale = j->FScale;
    FGrayscale = j->FGrayscale;
    FPixelFormat = j->FPixelFormat;
    FSmoothing = j->FSmoothing;
    FProgressive = j->FProgressive;
    // The source's bitmap is copied only when it has no bytes; otherwise this image decodes its
    // own when needed.
    FreeBitmap();
    if (FData.empty() && j->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(j->FBitmap.get());
    }
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Old bytes must go, or JPEGNeeded would find them and SaveToStream would write the previous
    // picture.
    FData.clear();
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->Assign(b);
    FImageWidth = b->Width();
    FImageHeight = b->Height();
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    DIBNeeded();
    b->Assign(FBitmap.get());
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  const Int64 left = Stream->Size() - Stream->Position();
  // The upper limit, 1073741824 bytes, keeps the length within the Integer cast below.
  if (left <= 0 || left > (Int64(1) << 30)) throw EJPEG(u"JPEG image is not valid");
  std::vector<unsigned char> bytes(static_cast<size_t>(left));
  Stream->ReadBuffer(bytes.data(), Integer(left));
  std::swap(FData, bytes);
  {
    // If the header is refused, the swap puts the old bytes back. The old bitmap is dropped only
    // after this block, so a failed load leaves the previous picture whole.
    auto undo = ScopeFail([&] { std::swap(FData, bytes); });
    ReadHeader();
  }
  FreeBitmap();
  Changed(this);
}

// Loaded bytes are written back unchanged, so saving costs no quality; encoding happens only when
// there are none.
void TJPEGImage::SaveToStream(TStream* Stream) {
  JPEGNeeded();
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Integer(FData.size()));
}

// The bitmap is stretched to Rect, so a smaller scale lowers the detail, not the drawn size.
void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DIBNeeded();
  if (FBitmap) ACanvas->StretchDraw(Rect, FBitmap.get());
}
