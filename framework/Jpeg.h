#pragma once
// JPEG pictures over libjpeg: the encoded bytes are kept as read and decoded
// into a bitmap on demand, at the asked scale and speed; a picture made from
// a bitmap is encoded on demand at the asked quality.

#include <memory>
#include <vector>

#include "framework/Graphics.h"

QV_EXCEPTION(EJPEG, EInvalidGraphic)

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
using TJPEGQualityRange = Integer;

class TJPEGImage : public TGraphic {
  QV_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  // From another JPEG (the bytes are shared as they are) or a bitmap (encoded
  // when the bytes are next needed).
  void Assign(TPersistent* Source) override;

  bool Empty() override;
  // The size of the decoded picture at the current scale.
  Integer Width() override;
  Integer Height() override;
  // A JPEG's size is its picture's: these do nothing.
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}

  // 1 to 100; used by the next encoding.
  TJPEGQualityRange CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(TJPEGQualityRange Value);
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance Value);
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale Value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  bool ProgressiveEncoding() const { return FProgressive; }
  void SetProgressiveEncoding(bool Value) { FProgressive = Value; }
  TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TJPEGPixelFormat Value);
  bool Smoothing() const { return FSmoothing; }
  void SetSmoothing(bool Value);

  // Encodes the current bitmap with the current quality.
  void Compress();
  // Makes the decoded bitmap, the encoded bytes.
  void DIBNeeded();
  void JPEGNeeded();
  // The decoded picture (24 bits per pixel; made on demand). Owned by the image.
  TBitmap* Bitmap();

  // Reads from the position to the end of the stream; bad data raises EJPEG.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  void FreeBitmap();
  void ReadHeader();
  std::vector<unsigned char> FData;
  std::unique_ptr<TBitmap> FBitmap;
  Integer FImageWidth = 0, FImageHeight = 0;
  TJPEGQualityRange FQuality = 90;
  TJPEGPerformance FPerformance = jpBestQuality;
  TJPEGScale FScale = jsFullSize;
  TJPEGPixelFormat FPixelFormat = jf24Bit;
  bool FGrayscale = false;
  bool FProgressive = false;
  bool FSmoothing = true;
};
