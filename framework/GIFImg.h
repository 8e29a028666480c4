#pragma once
// GIF pictures, for reading: the first frame as 32-bit pixels, transparent
// where the GIF says so. The bytes read are written back unchanged.

#include <memory>
#include <vector>

#include "framework/Graphics.h"

class TGIFImage : public TGraphic {
  QV_CLASS(TGIFImage, TGraphic)
 public:
  TGIFImage();
  ~TGIFImage() override;
  void Assign(TPersistent* Source) override;

  bool Empty() override { return !FBitmap || FBitmap->Empty(); }
  Integer Width() override { return FBitmap ? FBitmap->Width() : 0; }
  Integer Height() override { return FBitmap ? FBitmap->Height() : 0; }
  // A GIF's size is its picture's: these do nothing.
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  // The first frame (32 bits, straight alpha); nil when empty.
  TBitmap* Bitmap() const { return FBitmap.get(); }

  // Reads from the position to the end of the stream; bad data raises
  // EInvalidGraphic.
  void LoadFromStream(TStream* Stream) override;
  // Writes the bytes that were read; an empty image writes nothing.
  void SaveToStream(TStream* Stream) override;

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  std::vector<unsigned char> FData;
  std::unique_ptr<TBitmap> FBitmap;
};
