#pragma once
// PNG pictures: 32-bit pixels with straight alpha, drawn blended when any
// pixel is not opaque.

#include <memory>

#include "framework/Graphics.h"

class TPngImage : public TGraphic {
  QV_CLASS(TPngImage, TGraphic)
 public:
  TPngImage();
  ~TPngImage() override;
  // From another PNG or a bitmap (a 32-bit bitmap with alpha keeps it).
  void Assign(TPersistent* Source) override;

  bool Empty() override;
  Integer Width() override;
  Integer Height() override;
  // Resizing keeps the pixels that fit; new ones are transparent.
  void SetWidth(Integer Value) override;
  void SetHeight(Integer Value) override;
  void SetSize(Integer AWidth, Integer AHeight) override;
  // Whether some pixel is not fully opaque.
  bool HasAlpha();

  // The pixels: 32 bits (B, G, R, A), straight alpha. Owned by the image;
  // drawing on its canvas counts as a change.
  TBitmap* Bitmap() const { return FBitmap.get(); }

  // Reads one PNG from the position: the signature and the chunks up to and
  // including IEND. Bad data raises EInvalidGraphic.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) override;

 private:
  void DrawBlended(TCanvas* ACanvas, const TRect& Rect, Byte Opacity);
  std::unique_ptr<TBitmap> FBitmap;
};

namespace PngImage {
// The length of the PNG at data: its signature and chunks through IEND.
// 0 when the bytes are not a whole PNG (bad signature, a chunk running past
// the end, no IEND).
size_t PngDataLength(const unsigned char* data, size_t size);
}  // namespace PngImage
