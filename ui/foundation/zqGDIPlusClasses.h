#pragma once
// Drawing through the imaging library: a canvas over an imaging graphics
// with alpha-aware shapes, a paint canvas that draws onto a device context
// and nests, the image graphic TzqGPImage (made from a stream, a bitmap or
// raw 32-bit pixels, drawn stretched with a constant alpha) and the PNG
// picture classes. Used only after EnsureGdiPlus answered True. Main thread
// only.

#include <memory>
#include <vector>

#include "framework/Graphics.h"
#include "ui/foundation/zqGDIPlusAPI.h"

class TzqGPImage;
class TStreamAdapter;

enum TzqImageDataFormat { zqImageUnknown, zqImageBitmap, zqImageJpeg, zqImagePng, zqImageTiff, zqImageGif };

class TzqGPCanvas : public TzqGPBase {
  QV_CLASS(TzqGPCanvas, TzqGPBase)
 public:
  // Wraps a graphics it then owns.
  explicit TzqGPCanvas(GpGraphics* AHandle);
  explicit TzqGPCanvas(HDC DC);
  ~TzqGPCanvas() override;

  GpGraphics* Handle() const { return FHandle; }
  Integer InterpolationMode();
  void SetInterpolationMode(Integer Value);
  Integer SmoothingMode();
  void SetSmoothingMode(Integer Value);

  void Clear(TColor AColor);
  void Draw(TzqGPImage* AImage, const TRect& ADestRect, Byte AAlpha = 255);
  void Draw(TzqGPImage* AImage, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha = 255);
  void DrawBitmap(TBitmap* ABitmap, const TRect& ADestRect, Byte AAlpha = 255);

  // Each fills first (unless the brush colour is clNone), then outlines
  // (unless the pen colour is clNone).
  void Rectangle(const TRect& R, TColor APenColor, TColor ABrushColor, double APenWidth = 1,
                 TPenStyle APenStyle = psSolid, Byte APenAlpha = 255, Byte ABrushAlpha = 255);
  void Ellipse(const TRect& R, TColor APenColor, TColor ABrushColor, double APenWidth = 1,
               TPenStyle APenStyle = psSolid, Byte APenAlpha = 255, Byte ABrushAlpha = 255);
  // Degrees, counter-clockwise as in the system's own drawing.
  void Pie(const TRect& R, double AStartAngle, double ASweepAngle, TColor APenColor, TColor ABrushColor,
           double APenWidth = 1, TPenStyle APenStyle = psSolid, Byte APenAlpha = 255, Byte ABrushAlpha = 255);
  void Polygon(const std::vector<TPoint>& APoints, TColor APenColor, TColor ABrushColor, double APenWidth = 1,
               TPenStyle APenStyle = psSolid, Byte APenAlpha = 255, Byte ABrushAlpha = 255);
  void Line(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor APenColor, double APenWidth = 1,
            TPenStyle APenStyle = psSolid, Byte APenAlpha = 255);
  void Polyline(const std::vector<TPoint>& APoints, TColor APenColor, double APenWidth = 1,
                TPenStyle APenStyle = psSolid, Byte APenAlpha = 255);
  // Radii are kept to a third of the size; the pen is solid.
  void RoundRect(const TRect& R, TColor APenColor, TColor ABrushColor, Integer ARadiusX, Integer ARadiusY,
                 double APenWidth = 1, Byte APenAlpha = 255, Byte ABrushAlpha = 255);

  HDC GetHDC();
  void ReleaseHDC(HDC DC);

 protected:
  TzqGPCanvas() = default;
  GpGraphics* FHandle = nullptr;
};

class TzqGPGraphics : public TzqGPCanvas {
  QV_CLASS(TzqGPGraphics, TzqGPCanvas)
 public:
  using TzqGPCanvas::TzqGPCanvas;

 protected:
  TzqGPGraphics() = default;
};

// Paints onto a DC, through a 32-bit buffer where the device cannot take
// alpha output, or onto an existing graphics.
class TzqGPCustomPaintCanvas : public TzqGPGraphics {
  QV_CLASS(TzqGPCustomPaintCanvas, TzqGPGraphics)
 public:
  TzqGPCustomPaintCanvas() = default;
  ~TzqGPCustomPaintCanvas() override;

  void BeginPaint(HDC DC, const TRect& R);
  // The graphics is not owned.
  void BeginPaint(GpGraphics* AHandle);
  void EndPaint();

 protected:
  virtual void PushPaintState() {}
  virtual void PopPaintState() {}

  std::unique_ptr<TBitmap> FBuffer;
  TRect FDrawRect;
  HDC FDrawDC = nullptr;
};

// Nestable: each BeginPaint keeps the state of the level it interrupts.
class TzqGPPaintCanvas : public TzqGPCustomPaintCanvas {
  QV_CLASS(TzqGPPaintCanvas, TzqGPCustomPaintCanvas)
 public:
  TzqGPPaintCanvas() = default;
  ~TzqGPPaintCanvas() override;
  Integer Counter() const { return FCounter; }

 protected:
  void PushPaintState() override;
  void PopPaintState() override;

 private:
  struct TzqGPPaintCanvasState {
    GpGraphics* Handle = nullptr;
    std::unique_ptr<TBitmap> Buffer;
    TRect DrawRect;
    HDC DC = nullptr;
  };
  std::vector<TzqGPPaintCanvasState> FSavedStates;
  Integer FCounter = 0;
};

// The pixels or encoded bytes an image is made from; they live as long as
// its imaging bitmap.
class TzqGPImageData : public TObject {
  QV_CLASS(TzqGPImageData, TObject)
 public:
  TzqGPImageData();
  ~TzqGPImageData() override;
  bool Empty() const { return FBits.empty() && FData.empty(); }
  void Clear();

  TRGBColors FBits;
  std::vector<Byte> FData;
  std::unique_ptr<TStreamAdapter> FStream;
};

class TzqGPImage : public TGraphic {
  QV_CLASS(TzqGPImage, TGraphic)
 public:
  TzqGPImage();
  explicit TzqGPImage(TBitmap* ABitmap);
  TzqGPImage(Integer AWidth, Integer AHeight, const TRGBColors& ABits, bool AHasAlpha);
  explicit TzqGPImage(TStream* AStream);
  ~TzqGPImage() override;
  static TzqGPImage* CreateFromBitmap(TBitmap* ABitmap) { return new TzqGPImage(ABitmap); }
  static TzqGPImage* CreateFromBits(Integer AWidth, Integer AHeight, const TRGBColors& ABits, bool AHasAlpha) {
    return new TzqGPImage(AWidth, AHeight, ABits, AHasAlpha);
  }
  static TzqGPImage* CreateFromStream(TStream* AStream) { return new TzqGPImage(AStream); }

  void Assign(TPersistent* Source) override;
  virtual void AssignFromImage(TzqGPImage* AImage);
  bool Empty() override;
  Integer Width() override;
  Integer Height() override;
  // The size comes from the picture; these change nothing.
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  bool Transparent() override { return IsAlphaUsed(); }

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void SaveToStreamByCodec(TStream* Stream, TzqImageDataFormat AFormat);
  // Drawn onto white first: what takes the bitmap from the clipboard sees
  // the picture as it shows on a plain background, not its transparent
  // parts as black.
  void SaveToClipboardFormat(Word& AFormat, uintptr_t& AData, HPALETTE& APalette) override;
  // A clipboard bitmap read as 32-bit pixels; no change notice, as SetBitmap.
  void LoadFromClipboardFormat(Word AFormat, uintptr_t AData, HPALETTE APalette) override;
  void LoadFromBits(Integer AWidth, Integer AHeight, const TRGBColors& ABits, bool AHasAlpha);
  void LoadFromResource(HMODULE AInstance, const String& AResName, const char16_t* AResType);
  virtual void SetBitmap(TBitmap* ABitmap);

  virtual TzqGPImage* Clone();
  virtual bool Compare(TzqGPImage* AImage);
  virtual void Clear();
  // A new 32-bit bitmap the caller frees.
  virtual TBitmap* GetAsBitmap();
  // Top row first.
  void GetBitmapBits(TRGBColors& AColors);
  // A new image: this one with AOverlay drawn over it at AAlpha.
  TzqGPImage* MakeComposition(TzqGPImage* AOverlay, Byte AAlpha);

  void StretchDraw(HDC DC, const TRect& ADest, Byte AAlpha = 255);
  void StretchDraw(HDC DC, const TRect& ADest, const TRect& ASourceRect, Byte AAlpha = 255);

  GpImage* Handle() const { return FHandle; }
  TzqImageDataFormat ImageDataFormat() const { return FImageDataFormat; }
  bool IsAlphaUsed();
  TRect ClientRect() { return {0, 0, Width(), Height()}; }
  bool HoldsBits() const { return !FImageData->FBits.empty(); }

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed(TObject* Sender) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  void FreeImage();
  void ReadFormat();
  void LoadBits(Integer AWidth, Integer AHeight, const TRGBColors& ABits, bool AHasAlpha);
  bool SetBitmapQuiet(TBitmap* ABitmap);
  void LoadStream(TStream* AStream);

  GpImage* FHandle = nullptr;
  std::unique_ptr<TzqGPImageData> FImageData;
  TzqImageDataFormat FImageDataFormat = zqImageUnknown;
  bool FIsAlphaUsed = false;
  bool FIsAlphaUsedAssigned = false;
};

// Always saved as PNG.
class TzqPNGImage : public TzqGPImage {
  QV_CLASS(TzqPNGImage, TzqGPImage)
 public:
  using TzqGPImage::TzqGPImage;
  TzqPNGImage() = default;
  void SaveToStream(TStream* Stream) override;
  TzqGPImage* Clone() override;
};

class TzqSmartImage : public TzqGPImage {
  QV_CLASS(TzqSmartImage, TzqGPImage)
 public:
  using TzqGPImage::TzqGPImage;
  TzqSmartImage() = default;
  TzqGPImage* Clone() override;
};

namespace zqGDIPlusClasses {

TzqGPPaintCanvas* GetSharedPaintCanvas();

// A canvas painting onto DC (or a graphics) that EndGdipPaint ends and frees.
TzqGPCustomPaintCanvas* BeginGdipPaint(HDC DC, const TRect& R);
TzqGPCustomPaintCanvas* BeginGdipPaintOnHandle(GpGraphics* AHandle);
inline TzqGPCustomPaintCanvas* BeginGdipPaintOnGraphics(GpGraphics* AHandle) { return BeginGdipPaintOnHandle(AHandle); }
void EndGdipPaint(TzqGPCustomPaintCanvas*& ACanvas);

// ASourceRect of AImage stretched into ADestRect; an enlarged source loses
// its last column and row so that interpolation stays inside it.
void DrawImagePartWithAlpha(GpGraphics* AGraphics, const TRect& ADestRect, TRect ASourceRect, TzqGPImage* AImage,
                            Byte AAlpha);
// ASourceRect repeated from ADestRect's top-left, cut at its far edges.
void DrawImageTiled(GpGraphics* AGraphics, const TRect& ADestRect, const TRect& ASourceRect, TzqGPImage* AImage,
                    Byte AAlpha);

void FillRectSolidGdip(GpGraphics* AGraphics, const TRect& R, TColor AColor, Byte AAlpha);
void FillRectLinearGradientGdip(GpGraphics* AGraphics, const TRect& R, TColor AColor1, Byte AAlpha1, TColor AColor2,
                                Byte AAlpha2, GpLinearGradientMode AMode);
// The DC forms, on the shared paint canvas.
void FillRectWithAlpha(HDC DC, const TRect& R, TColor AColor, Byte AAlpha);
void FillRectWithGradient(HDC DC, const TRect& R, TColor AColor1, Byte AAlpha1, TColor AColor2, Byte AAlpha2,
                          GpLinearGradientMode AMode);
inline void FillRectGradientWithAlpha(HDC DC, const TRect& R, TColor AColor1, Byte AAlpha1, TColor AColor2,
                                      Byte AAlpha2, GpLinearGradientMode AMode) {
  FillRectWithGradient(DC, R, AColor1, AAlpha1, AColor2, AAlpha2, AMode);
}

// A rounded-rectangle path the caller deletes.
GpPath* CreateRoundRectPath(const TRect& R, Integer ARadiusX, Integer ARadiusY);
TzqImageDataFormat ImageFormatFromRawFormat(const GUID& AGuid);
// Raises EzqException "zqGetImageEncoder fails" for an unknown format.
CLSID GetImageEncoderClsid(TzqImageDataFormat AFormat);

// Enters the unit: with the imaging library usable, its start registers the
// PNG picture classes. A second call does nothing.
void RegisterUnit();

}  // namespace zqGDIPlusClasses
