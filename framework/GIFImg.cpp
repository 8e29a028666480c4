/*
 * Keeps a GIF twice: the original bytes in FData and the decoded first frame in FBitmap. Loading
 * fills both, drawing and copying to a bitmap use the frame, and saving writes the bytes. Both are
 * replaced together, so they describe the same picture.
 */
#include "framework/GIFImg.h"

#include <cstring>

#include "core/Streams.h"
#include "platform/Imaging.h"
#include "platform/WinGdi.h"

namespace {
// Shared exit for each check that fails while loading.
[[noreturn]] void Invalid() { throw EInvalidGraphic(u"GIF image is not valid"); }
}  // namespace

QV_CLASS_IMPL(TGIFImage, TGraphic)

TGIFImage::TGIFImage() = default;
TGIFImage::~TGIFImage() = default;

void TGIFImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    FData.clear();
    FBitmap.reset();
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGIFImage*>(Source)) {
    FData = g->FData;
    FBitmap.reset();
    // The frame is copied through TBitmap::Assign, so the two images own separate bitmaps.
    if (g->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(g->FBitmap.get());
    }
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TGIFImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    if (FBitmap) {
      b->Assign(FBitmap.get());
      b->SetAlphaFormat(afDefined);
    } else {
      b->Assign(nullptr);
    }
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TGIFImage::LoadFromStream(TStream* Stream) {
  const Int64 left = Stream->Size() - Stream->Position();
  // Six bytes is the length of the signature compared below; the upper limit of 1 GB keeps the
  // length within an Integer.
  if (left < 6 || left > (Int64(1) << 30)) Invalid();
  std::vector<unsigned char> bytes(static_cast<size_t>(left));
  Stream->ReadBuffer(bytes.data(), Integer(left));
  if (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0) Invalid();
  // The imaging library's decoder gives the first frame.
  auto source = CreateStreamOnMemory(bytes.data(), Int64(bytes.size()));
  GpBitmap* image = nullptr;
  if (GdipCreateBitmapFromStream(source.get(), &image) != Ok || !image) Invalid();
  UINT w = 0, h = 0;
  GdipGetImageWidth(image, &w);
  GdipGetImageHeight(image, &h);
  BitmapData data{};
  const GpRect all{0, 0, INT(w), INT(h)};
  // A failed check still has to dispose of the decoder's image before the exception leaves.
  if (w == 0 || h == 0 || GdipBitmapLockBits(image, &all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) {
    GdipDisposeImage(image);
    Invalid();
  }
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(Integer(w), Integer(h));
  // Rows are copied one by one because Stride may differ from w * 4 and may be negative.
  for (UINT y = 0; y < h; ++y)
    std::memcpy(bmp->ScanLine(Integer(y)), static_cast<const unsigned char*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                size_t(w) * 4);
  GdipBitmapUnlockBits(image, &data);
  GdipDisposeImage(image);
  bmp->SetAlphaFormat(afDefined);
  // The members change only here, after decoding has succeeded, so bad data leaves the former
  // picture in place.
  FBitmap = std::move(bmp);
  FData = std::move(bytes);
  Changed(this);
}

void TGIFImage::SaveToStream(TStream* Stream) {
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Integer(FData.size()));
}

void TGIFImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  // Straight alpha of 0 or 255: premultiplying changes only the transparent pixels.
  const Integer w = Width(), h = Height();
  // AlphaBlend expects premultiplied colours. A transparent white pixel 0x00FFFFFF would otherwise
  // still add white to the target, so it becomes 0.
  TBitmap pre;
  pre.SetPixelFormat(pf32bit);
  pre.SetSize(w, h);
  for (Integer y = 0; y < h; ++y) {
    const auto* s = static_cast<const uint32_t*>(FBitmap->ScanLine(y));
    auto* d = static_cast<uint32_t*>(pre.ScanLine(y));
    for (Integer x = 0; x < w; ++x) d[x] = (s[x] >> 24) ? s[x] : 0;
  }
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(ACanvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), pre.Canvas()->Handle(), 0, 0, w, h,
             bf);
}
