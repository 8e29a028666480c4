/*
 * Draws shapes, text-free figures and pictures through the flat imaging calls, and makes loaded
 * pictures available as ordinary graphics. A canvas wraps one graphics handle; the paint canvases
 * bind theirs between BeginPaint and EndPaint, and the shared one stacks its state so that paints
 * can nest. An image owns a library handle together with the memory that handle reads from, and
 * draws itself by borrowing the shared canvas. Library failures mostly surface as exceptions
 * through Verify, so temporary handles are freed by guards or before the status is checked.
 * Start-up registers the picture classes only when the library is usable, and shut-down reverses
 * that.
 */
#include "ui/foundation/zqGDIPlusClasses.h"

#include <algorithm>
#include <cstring>

#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "platform/WinGdi.h"

namespace gp = zqGDIPlusAPI;

QV_CLASS_IMPL(TzqGPCanvas, TzqGPBase)
QV_CLASS_IMPL(TzqGPGraphics, TzqGPCanvas)
QV_CLASS_IMPL(TzqGPCustomPaintCanvas, TzqGPGraphics)
QV_CLASS_IMPL(TzqGPPaintCanvas, TzqGPCustomPaintCanvas)
QV_CLASS_IMPL(TzqGPImageData, TObject)
QV_CLASS_IMPL(TzqGPImage, TGraphic)
QV_CLASS_IMPL(TzqPNGImage, TzqGPImage)
QV_CLASS_IMPL(TzqSmartImage, TzqGPImage)

namespace {

// Turns a failed status into an exception. Where a raw handle is still held, free it before
// calling this, because nothing after the call runs on failure.
void Verify(GpStatus AStatus) { gp::VerifyGdipStatus(AStatus); }

// psSolid has no case of its own and reaches the default. The drawing methods leave an outline out
// when the pen colour is clNone; they do not look at the style for that.
GpDashStyle DashStyleOf(TPenStyle AStyle) {
  switch (AStyle) {
    case psDash: return DashStyleDash;
    case psDot: return DashStyleDot;
    case psDashDot: return DashStyleDashDot;
    case psDashDotDot: return DashStyleDashDotDot;
    case psClear:
    case psInsideFrame: return DashStyleCustom;
    default: return DashStyleSolid;
  }
}

// Brushes and pens made for one figure and freed after it.
struct TSolidBrush {
  // Stays null when creation fails. The constructor then throws, and the destructor does not run
  // for an object whose constructor threw.
  GpSolidFill* Handle = nullptr;
  TSolidBrush(TColor AColor, Byte AAlpha) {
    Verify(gp::GdipCreateSolidFill(gp::MakeGdipColor(AColor, AAlpha), &Handle));
  }
  ~TSolidBrush() { gp::GdipDeleteBrush(Handle); }
};

// The width is in pixels whatever the page unit of the graphics, because the pen is made with
// UnitPixel. With AStyled false the dash style is left untouched, so the pen keeps the solid line
// it is created with.
struct TPenObject {
  GpPen* Handle = nullptr;
  TPenObject(TColor AColor, double AWidth, Byte AAlpha, TPenStyle AStyle, bool AStyled = true) {
    Verify(gp::GdipCreatePen1(gp::MakeGdipColor(AColor, AAlpha), REAL(AWidth), UnitPixel, &Handle));
    if (AStyled) Verify(gp::GdipSetPenDashStyle(Handle, DashStyleOf(AStyle)));
  }
  ~TPenObject() { gp::GdipDeletePen(Handle); }
};

// Copies point by point, since the two point types are separate and the flat calls need one
// contiguous GpPoint array. The result must outlive the call that is given its data pointer.
std::vector<GpPoint> ToGpPoints(const std::vector<TPoint>& APoints) {
  std::vector<GpPoint> r;
  r.reserve(APoints.size());
  for (const TPoint& p : APoints) r.push_back({p.X, p.Y});
  return r;
}

}  // namespace

// ---- TzqGPCanvas ---------------------------------------------------------------

TzqGPCanvas::TzqGPCanvas(GpGraphics* AHandle) : FHandle(AHandle) {}

// The graphics made here belongs to the canvas and is deleted by the destructor. The DC stays the
// caller's and must remain valid until then.
TzqGPCanvas::TzqGPCanvas(HDC DC) { Verify(gp::GdipCreateFromHDC(DC, &FHandle)); }

// Deletes whatever FHandle holds, including a graphics handed to the constructor. A derived class
// that only borrows its handle has to set FHandle to null before this runs.
TzqGPCanvas::~TzqGPCanvas() {
  if (FHandle) gp::GdipDeleteGraphics(FHandle);
}

// Modes are read from the graphics itself and not cached here. They last only as long as that
// graphics, so a mode set during one BeginPaint on a DC is gone at the next, which makes a new
// graphics.
Integer TzqGPCanvas::InterpolationMode() {
  GpInterpolationMode mode = InterpolationModeDefault;
  Verify(gp::GdipGetInterpolationMode(FHandle, &mode));
  return mode;
}

void TzqGPCanvas::SetInterpolationMode(Integer Value) {
  Verify(gp::GdipSetInterpolationMode(FHandle, GpInterpolationMode(Value)));
}

Integer TzqGPCanvas::SmoothingMode() {
  GpSmoothingMode mode = SmoothingModeDefault;
  Verify(gp::GdipGetSmoothingMode(FHandle, &mode));
  return mode;
}

void TzqGPCanvas::SetSmoothingMode(Integer Value) { Verify(gp::GdipSetSmoothingMode(FHandle, GpSmoothingMode(Value))); }

void TzqGPCanvas::Clear(TColor AColor) { Verify(gp::GdipGraphicsClear(FHandle, gp::MakeGdipColor(AColor, 255))); }

void TzqGPCanvas::Draw(TzqGPImage* AImage, const TRect& ADestRect, Byte AAlpha) {
  if (AImage) Draw(AImage, ADestRect, AImage->ClientRect(), AAlpha);
}

// A null image or one without a handle is ignored by the helper, as is an empty rectangle on
// either side.
void TzqGPCanvas::Draw(TzqGPImage* AImage, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha) {
  zqGDIPlusClasses::DrawImagePartWithAlpha(FHandle, ADestRect, ASourceRect, AImage, AAlpha);
}

// Converts the bitmap into a temporary image on each call, copying its pixels. For repeated
// drawing, keeping one TzqGPImage avoids that cost.
void TzqGPCanvas::DrawBitmap(TBitmap* ABitmap, const TRect& ADestRect, Byte AAlpha) {
  if (!ABitmap || ABitmap->Empty()) return;
  TzqGPImage image(ABitmap);
  Draw(&image, ADestRect, AAlpha);
}

namespace {

// Fills with a solid brush unless its colour is clNone, then outlines with a
// styled pen unless that colour is clNone.
template <class FFill, class FDraw>
void FillAndOutline(TColor APenColor, TColor ABrushColor, double APenWidth, TPenStyle APenStyle, Byte APenAlpha,
                    Byte ABrushAlpha, FFill AFill, FDraw ADraw) {
  // Each object lives only in its own block, so the brush is freed before the pen is made. If the
  // fill fails, the exception skips the outline as well.
  if (ABrushColor != clNone) {
    TSolidBrush brush(ABrushColor, ABrushAlpha);
    Verify(AFill(brush.Handle));
  }
  if (APenColor != clNone) {
    TPenObject pen(APenColor, APenWidth, APenAlpha, APenStyle);
    Verify(ADraw(pen.Handle));
  }
}

}  // namespace

// Fill and outline get the same numbers but cover different pixels: for a 10 by 10 rectangle at 0,
// the fill takes columns 0 to 9, while a one pixel pen also draws on column 10.
void TzqGPCanvas::Rectangle(const TRect& R, TColor APenColor, TColor ABrushColor, double APenWidth, TPenStyle APenStyle,
                            Byte APenAlpha, Byte ABrushAlpha) {
  FillAndOutline(
      APenColor, ABrushColor, APenWidth, APenStyle, APenAlpha, ABrushAlpha,
      [&](GpBrush* b) { return gp::GdipFillRectangleI(FHandle, b, R.Left, R.Top, R.Width(), R.Height()); },
      [&](GpPen* p) { return gp::GdipDrawRectangleI(FHandle, p, R.Left, R.Top, R.Width(), R.Height()); });
}

void TzqGPCanvas::Ellipse(const TRect& R, TColor APenColor, TColor ABrushColor, double APenWidth, TPenStyle APenStyle,
                          Byte APenAlpha, Byte ABrushAlpha) {
  FillAndOutline(
      APenColor, ABrushColor, APenWidth, APenStyle, APenAlpha, ABrushAlpha,
      [&](GpBrush* b) { return gp::GdipFillEllipseI(FHandle, b, R.Left, R.Top, R.Width(), R.Height()); },
      [&](GpPen* p) { return gp::GdipDrawEllipseI(FHandle, p, R.Left, R.Top, R.Width(), R.Height()); });
}

// Both angles are in degrees and counter-clockwise for the caller. Start 0 and sweep 90 become 0
// and -90, which gives the quarter from three o'clock up to twelve o'clock.
void TzqGPCanvas::Pie(const TRect& R, double AStartAngle, double ASweepAngle, TColor APenColor, TColor ABrushColor,
                      double APenWidth, TPenStyle APenStyle, Byte APenAlpha, Byte ABrushAlpha) {
  // The imaging library turns clockwise; the callers think as GDI does.
  const REAL start = REAL(-AStartAngle), sweep = REAL(-ASweepAngle);
  FillAndOutline(
      APenColor, ABrushColor, APenWidth, APenStyle, APenAlpha, ABrushAlpha,
      [&](GpBrush* b) { return gp::GdipFillPieI(FHandle, b, R.Left, R.Top, R.Width(), R.Height(), start, sweep); },
      [&](GpPen* p) { return gp::GdipDrawPieI(FHandle, p, R.Left, R.Top, R.Width(), R.Height(), start, sweep); });
}

// The winding rule also fills areas that the outline goes round more than once in the same
// direction, such as the middle of a five-pointed star drawn in one stroke. An empty list draws
// nothing.
void TzqGPCanvas::Polygon(const std::vector<TPoint>& APoints, TColor APenColor, TColor ABrushColor, double APenWidth,
                          TPenStyle APenStyle, Byte APenAlpha, Byte ABrushAlpha) {
  const std::vector<GpPoint> points = ToGpPoints(APoints);
  if (points.empty()) return;
  const INT n = INT(points.size());
  FillAndOutline(
      APenColor, ABrushColor, APenWidth, APenStyle, APenAlpha, ABrushAlpha,
      [&](GpBrush* b) { return gp::GdipFillPolygonI(FHandle, b, points.data(), n, FillModeWinding); },
      [&](GpPen* p) { return gp::GdipDrawPolygonI(FHandle, p, points.data(), n); });
}

void TzqGPCanvas::Line(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor APenColor, double APenWidth,
                       TPenStyle APenStyle, Byte APenAlpha) {
  if (APenColor == clNone) return;
  TPenObject pen(APenColor, APenWidth, APenAlpha, APenStyle);
  Verify(gp::GdipDrawLineI(FHandle, pen.Handle, X1, Y1, X2, Y2));
}

// Unlike Polygon, the last point is not joined to the first and nothing is filled.
void TzqGPCanvas::Polyline(const std::vector<TPoint>& APoints, TColor APenColor, double APenWidth, TPenStyle APenStyle,
                           Byte APenAlpha) {
  const std::vector<GpPoint> points = ToGpPoints(APoints);
  if (points.empty() || APenColor == clNone) return;
  TPenObject pen(APenColor, APenWidth, APenAlpha, APenStyle);
  Verify(gp::GdipDrawLinesI(FHandle, pen.Handle, points.data(), INT(points.size())));
}

// The outline is always solid: the pen is made with AStyled false and there is no style parameter.
// Fill and outline share one path, so their corners match.
void TzqGPCanvas::RoundRect(const TRect& R, TColor APenColor, TColor ABrushColor, Integer ARadiusX, Integer ARadiusY,
                            double APenWidth, Byte APenAlpha, Byte ABrushAlpha) {
  GpPath* path = zqGDIPlusClasses::CreateRoundRectPath(R, ARadiusX, ARadiusY);
  {
    // Frees the path on every way out of the block, also when a Verify below throws.
    auto deletePath = ScopeExit([&] { gp::GdipDeletePath(path); });
    if (ABrushColor != clNone) {
      TSolidBrush brush(ABrushColor, ABrushAlpha);
      Verify(gp::GdipFillPath(FHandle, brush.Handle, path));
    }
    if (APenColor != clNone) {
      TPenObject pen(APenColor, APenWidth, APenAlpha, psSolid, false);
      Verify(gp::GdipDrawPath(FHandle, pen.Handle, path));
    }
  }
}

// Until ReleaseHDC is called with this DC, the graphics is locked and other imaging calls on it
// report that it is busy. Keep the two calls paired and draw only with GDI in between.
HDC TzqGPCanvas::GetHDC() {
  HDC dc = nullptr;
  Verify(gp::GdipGetDC(FHandle, &dc));
  return dc;
}

void TzqGPCanvas::ReleaseHDC(HDC DC) { Verify(gp::GdipReleaseDC(FHandle, DC)); }

// ---- paint canvases --------------------------------------------------------------

namespace {

// Direct drawing is kept for devices with more than 16 bits per pixel that are neither raster
// printers nor palette devices. A 16-bit screen is buffered; a 24-bit or 32-bit one is not, unless
// a later test applies.
bool NeedsOffscreenBuffer(HDC DC) {
  return GetDeviceCaps(DC, BITSPIXEL) < 17 || GetDeviceCaps(DC, TECHNOLOGY) == DT_RASPRINTER ||
         ((GetDeviceCaps(DC, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(DC, NUMCOLORS) > 1);
}

}  // namespace

// A null FDrawDC marks a borrowed graphics, so the handle is dropped here before the base
// destructor would delete it. With a DC set, the handle was made by BeginPaint and is left for the
// base to delete.
TzqGPCustomPaintCanvas::~TzqGPCustomPaintCanvas() {
  // A graphics given to BeginPaint(AHandle) belongs to the caller.
  if (!FDrawDC) FHandle = nullptr;
}

// Makes a graphics on DC, or on a 32-bit buffer that stands in for it. The previous state is
// pushed first because the fields are overwritten below; EndPaint must follow to copy the buffer
// back and restore that state.
void TzqGPCustomPaintCanvas::BeginPaint(HDC DC, const TRect& R) {
  PushPaintState();
  FDrawRect = R;
  FDrawDC = DC;
  FHandle = nullptr;
  HDC target = DC;
  if (NeedsOffscreenBuffer(DC)) {
    // The buffer is one pixel larger than R in each direction, so even an empty R gives a real
    // bitmap. Only the area of R is copied in here and out again in EndPaint.
    FBuffer = std::make_unique<TBitmap>();
    FBuffer->SetPixelFormat(pf32bit);
    FBuffer->SetSize(R.Width() + 1, R.Height() + 1);
    FBuffer->Canvas()->Lock();
    target = FBuffer->Canvas()->Handle();
    // The present background is copied in first, so that translucent and antialiased drawing
    // blends with what is already on the device.
    BitBlt(target, 0, 0, R.Width(), R.Height(), DC, R.Left, R.Top, SRCCOPY);
    // Lets callers go on using the coordinates of DC. With R.Left at 100, x = 100 lands on column
    // 0 of the buffer. It comes after the BitBlt, which addresses the buffer from 0, and before
    // the graphics is made on the DC.
    SetWindowOrgEx(target, R.Left, R.Top, nullptr);
  }
  Verify(gp::GdipCreateFromHDC(target, &FHandle));
}

// Borrows a graphics: with no DC there is no buffer and nothing to copy back, and EndPaint leaves
// the handle undeleted. The caller frees it after EndPaint.
void TzqGPCustomPaintCanvas::BeginPaint(GpGraphics* AHandle) {
  PushPaintState();
  FDrawRect = TRect{};
  FDrawDC = nullptr;
  FBuffer.reset();
  FHandle = AHandle;
}

void TzqGPCustomPaintCanvas::EndPaint() {
  // The graphics goes before the copy below, since deleting it completes drawing that is still
  // pending on the buffer. A borrowed handle, known by its null FDrawDC, is only forgotten.
  if (FDrawDC && FHandle) gp::GdipDeleteGraphics(FHandle);
  FHandle = nullptr;
  if (FBuffer) {
    HDC buffer = FBuffer->Canvas()->Handle();
    const int saved = SaveDC(FDrawDC);
    // Undoes the shifted origin, so that 0, 0 in the BitBlt below means the first pixel of the
    // buffer again.
    SetWindowOrgEx(buffer, 0, 0, nullptr);
    BitBlt(FDrawDC, FDrawRect.Left, FDrawRect.Top, FDrawRect.Width(), FDrawRect.Height(), buffer, 0, 0, SRCCOPY);
    RestoreDC(FDrawDC, saved);
    FBuffer->Canvas()->Unlock();
    FBuffer.reset();
  }
  FDrawDC = nullptr;
  PopPaintState();
}

// Unwinds paints left open, the innermost first. It has to happen in this destructor: once the
// base destructor runs, PopPaintState of this class can no longer be reached.
TzqGPPaintCanvas::~TzqGPPaintCanvas() {
  while (FCounter > 0) EndPaint();
}

// Saves the current paint in the slot numbered FCounter. Slots are kept for reuse and grow by
// four: the first paint makes 4, a fifth nested one makes 8.
void TzqGPPaintCanvas::PushPaintState() {
  const size_t needed = size_t(FCounter) + 1;
  if (needed > FSavedStates.size()) FSavedStates.resize(std::max(FSavedStates.size() + 4, needed));
  TzqGPPaintCanvasState& s = FSavedStates[size_t(FCounter)];
  s.Handle = FHandle;
  // Moving leaves FBuffer null, so an inner paint that needs no buffer does not find the outer one
  // and copy it out in its EndPaint.
  s.Buffer = std::move(FBuffer);
  s.DrawRect = FDrawRect;
  s.DC = FDrawDC;
  ++FCounter;
}

// An unmatched call does nothing. Otherwise the outer paint gets its handle, buffer, rectangle and
// DC back, and the slot is emptied so that it keeps no stale handle.
void TzqGPPaintCanvas::PopPaintState() {
  if (FCounter <= 0) return;
  --FCounter;
  TzqGPPaintCanvasState& s = FSavedStates[size_t(FCounter)];
  FHandle = s.Handle;
  FBuffer = std::move(s.Buffer);
  FDrawRect = s.DrawRect;
  FDrawDC = s.DC;
  s = TzqGPPaintCanvasState{};
}

// ---- images ----------------------------------------------------------------------

TzqGPImageData::TzqGPImageData() = default;
TzqGPImageData::~TzqGPImageData() = default;

// The stream is released before FData, on whose memory it was made.
void TzqGPImageData::Clear() {
  FStream.reset();
  FBits.clear();
  FData.clear();
}

// The other constructors delegate to this one. FImageData therefore exists before they load, and
// if loading throws, the object already counts as constructed and its destructor frees what was
// taken.
TzqGPImage::TzqGPImage() : FImageData(std::make_unique<TzqGPImageData>()) {}

TzqGPImage::TzqGPImage(TBitmap* ABitmap) : TzqGPImage() { SetBitmapQuiet(ABitmap); }

TzqGPImage::TzqGPImage(Integer AWidth, Integer AHeight, const TRGBColors& ABits, bool AHasAlpha) : TzqGPImage() {
  LoadBits(AWidth, AHeight, ABits, AHasAlpha);
}

// Made quietly, as from a bitmap or pixels: a new image is not modified.
TzqGPImage::TzqGPImage(TStream* AStream) : TzqGPImage() { LoadStream(AStream); }

TzqGPImage::~TzqGPImage() { FreeImage(); }

// The alpha answer goes with the picture it was read from: a picture set
// quietly (from a bitmap) sends no change that would clear it.
void TzqGPImage::FreeImage() {
  // The handle must go before the data is cleared: a bitmap made over pixels reads straight from
  // FBits, and a decoded image may still read from FStream.
  if (FHandle) gp::GdipDisposeImage(FHandle);
  FHandle = nullptr;
  FImageData->Clear();
  FImageDataFormat = zqImageUnknown;
  FIsAlphaUsedAssigned = false;
}

void TzqGPImage::ReadFormat() {
  GUID format{};
  if (FHandle && gp::GdipGetImageRawFormat(FHandle, &format) == Ok)
    FImageDataFormat = zqGDIPlusClasses::ImageFormatFromRawFormat(format);
  else
    FImageDataFormat = zqImageUnknown;
}

// Takes a private copy of the pixels and builds the bitmap over it, without sending a change. The
// old picture is freed first, so a failure leaves the image empty; for the same reason ABits must
// not be this image's own FBits.
void TzqGPImage::LoadBits(Integer AWidth, Integer AHeight, const TRGBColors& ABits, bool AHasAlpha) {
  FreeImage();
  const size_t count = size_t(std::max(AWidth, 0)) * size_t(std::max(AHeight, 0));
  // Extra pixels are ignored, but too few raise. A negative size counts as 0 and gives an image
  // without a handle.
  gp::VerifyGdipCondition(ABits.size() >= count);
  FImageData->FBits.assign(ABits.begin(), ABits.begin() + long(count));
  // Forces every pixel opaque, whatever its high byte held: 0x00102030 becomes 0xFF102030.
  if (!AHasAlpha)
    for (Cardinal& p : FImageData->FBits) p |= 0xFF000000u;
  if (AWidth > 0 && AHeight > 0) {
    GpBitmap* bitmap = nullptr;
    // The library does not copy the pixels it is given here. FBits must therefore be neither
    // resized nor freed while the handle lives. The stride is four bytes per pixel, so a width of
    // 10 gives 40.
    Verify(gp::GdipCreateBitmapFromScan0(AWidth, AHeight, AWidth * 4, PixelFormat32bppPARGB,
                                         reinterpret_cast<BYTE*>(FImageData->FBits.data()), &bitmap));
    FHandle = bitmap;
  }
  ReadFormat();
}

void TzqGPImage::LoadFromBits(Integer AWidth, Integer AHeight, const TRGBColors& ABits, bool AHasAlpha) {
  LoadBits(AWidth, AHeight, ABits, AHasAlpha);
  Changed(this);
}

// Returns false and keeps the present picture when the bitmap is null, empty or unreadable. The
// alpha bytes count for pf32bit and pfDevice; in other formats the pixels are made opaque.
bool TzqGPImage::SetBitmapQuiet(TBitmap* ABitmap) {
  if (!ABitmap || ABitmap->Empty()) return false;
  TRGBColors colors;
  if (!zqCore::ReadBitmapPixels(ABitmap->Handle(), colors, true)) return false;
  const bool alpha = ABitmap->PixelFormat() == pf32bit || ABitmap->PixelFormat() == pfDevice;
  LoadBits(ABitmap->Width(), ABitmap->Height(), colors, alpha);
  return true;
}

void TzqGPImage::SetBitmap(TBitmap* ABitmap) { SetBitmapQuiet(ABitmap); }

void TzqGPImage::LoadFromStream(TStream* Stream) {
  LoadStream(Stream);
  Changed(this);
}

// Reads from the present position to the end, not from the start. With nothing left to read, the
// image ends up empty and no error is raised.
void TzqGPImage::LoadStream(TStream* Stream) {
  FreeImage();
  const Int64 left = Stream->Size() - Stream->Position();
  if (left > 0) {
    FImageData->FData.resize(size_t(left));
    Stream->ReadBuffer(FImageData->FData.data(), Integer(left));
    // The library may decode on demand, so the stream and the bytes under it are kept in
    // FImageData for as long as the handle.
    FImageData->FStream = CreateStreamOnMemory(FImageData->FData.data(), left);
    gp::VerifyGdipCondition(FImageData->FStream != nullptr);
    GpImage* image = nullptr;
    const GpStatus status = gp::GdipLoadImageFromStream(FImageData->FStream.get(), &image);
    if (status != Ok) {
      // With no handle made, the stream and bytes serve nothing, so they are dropped before Verify
      // throws.
      FImageData->Clear();
      Verify(status);
    }
    FHandle = image;
  }
  ReadFormat();
}

void TzqGPImage::LoadFromResource(HMODULE AInstance, const String& AResName, const char16_t* AResType) {
  TResourceStream stream(AInstance, AResName, AResType);
  LoadFromStream(&stream);
}

// Writes in the format the picture was read in. One made from pixels reports the in-memory bitmap
// format, which ImageFormatFromRawFormat maps to zqImageBitmap, so it is saved as BMP.
void TzqGPImage::SaveToStream(TStream* Stream) { SaveToStreamByCodec(Stream, FImageDataFormat); }

// Encodes into memory first, so a failing encoder leaves Stream untouched. An image without a
// handle writes nothing, while a format without an encoder raises.
void TzqGPImage::SaveToStreamByCodec(TStream* Stream, TzqImageDataFormat AFormat) {
  if (!FHandle) return;
  const CLSID encoder = zqGDIPlusClasses::GetImageEncoderClsid(AFormat);
  TMemoryStream memory;
  TStreamAdapter adapter(&memory);
  Verify(gp::GdipSaveImageToStream(FHandle, &adapter, &encoder, nullptr));
  if (memory.Size() > 0) Stream->WriteBuffer(memory.Memory(), Integer(memory.Size()));
}

bool TzqGPImage::Empty() { return Width() < 1 || Height() < 1; }

// A missing handle or a failed query gives 0, which makes Empty true instead of raising.
Integer TzqGPImage::Width() {
  REAL w = 0, h = 0;
  if (!FHandle || gp::GdipGetImageDimension(FHandle, &w, &h) != Ok) return 0;
  return Integer(w);
}

Integer TzqGPImage::Height() {
  REAL w = 0, h = 0;
  if (!FHandle || gp::GdipGetImageDimension(FHandle, &w, &h) != Ok) return 0;
  return Integer(h);
}

// True when at least one pixel is not fully opaque: 0x80FFFFFF has alpha 128 and counts. The test
// converts the whole picture to a bitmap, so the answer is kept until FreeImage or Changed drops
// it.
bool TzqGPImage::IsAlphaUsed() {
  if (!FIsAlphaUsedAssigned) {
    FIsAlphaUsed = false;
    if (!Empty()) {
      TRGBColors colors;
      GetBitmapBits(colors);
      FIsAlphaUsed = std::any_of(colors.begin(), colors.end(), [](Cardinal p) { return (p >> 24) != 255; });
    }
    FIsAlphaUsedAssigned = true;
  }
  return FIsAlphaUsed;
}

void TzqGPImage::Changed(TObject* Sender) {
  FIsAlphaUsedAssigned = false;
  TGraphic::Changed(Sender);
}

// The caller owns the result, which is an empty 32-bit bitmap when there is no picture. The last
// argument, 0, is the background colour: fully transparent, so nothing is mixed in behind
// translucent pixels.
TBitmap* TzqGPImage::GetAsBitmap() {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  if (FHandle) {
    HBITMAP handle = nullptr;
    Verify(gp::GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(FHandle), &handle, 0));
    bitmap->SetHandle(handle);
  }
  return bitmap.release();
}

void TzqGPImage::GetBitmapBits(TRGBColors& AColors) {
  std::unique_ptr<TBitmap> bitmap(GetAsBitmap());
  AColors.clear();
  if (!bitmap->Empty()) zqCore::ReadBitmapPixels(bitmap->Handle(), AColors, true);
}

void TzqGPImage::Clear() {
  if (Empty()) return;
  FreeImage();
  Changed(this);
}

TzqGPImage* TzqGPImage::Clone() {
  auto* clone = new TzqGPImage;
  clone->AssignFromImage(this);
  return clone;
}

// Makes its own class, so that the copy also keeps saving as PNG.
TzqGPImage* TzqPNGImage::Clone() {
  auto* clone = new TzqPNGImage;
  clone->AssignFromImage(this);
  return clone;
}

TzqGPImage* TzqSmartImage::Clone() {
  auto* clone = new TzqSmartImage;
  clone->AssignFromImage(this);
  return clone;
}

// Compares size and pixels, not file format, so a BMP and a PNG of the same picture can be equal.
// Two empty images of the same size are equal; a null argument is not.
bool TzqGPImage::Compare(TzqGPImage* AImage) {
  if (!AImage || Width() != AImage->Width() || Height() != AImage->Height()) return false;
  if (Empty() || AImage->Empty()) return true;
  TRGBColors a, b;
  GetBitmapBits(a);
  AImage->GetBitmapBits(b);
  return a == b;
}

// Draws this image and then the overlay, stretched to the same size and faded by AAlpha, on a
// fully transparent bitmap. A null overlay adds nothing. The caller owns the result, and neither
// source is changed.
TzqGPImage* TzqGPImage::MakeComposition(TzqGPImage* AOverlay, Byte AAlpha) {
  const Integer w = Width(), h = Height();
  auto result = std::make_unique<TzqGPImage>(w, h, TRGBColors(size_t(w) * size_t(h), 0), true);
  if (!result->Empty()) {
    GpGraphics* graphics = nullptr;
    Verify(gp::GdipGetImageGraphicsContext(result->Handle(), &graphics));
    TzqGPPaintCanvas* canvas = zqGDIPlusClasses::GetSharedPaintCanvas();
    canvas->BeginPaint(graphics);
    {
      // EndPaint only lets go of the borrowed graphics, so it is deleted here. The inner block
      // ends this before the bitmap it draws on is returned or, after an exception, destroyed.
      auto endPaint = ScopeExit([&] {
        canvas->EndPaint();
        gp::GdipDeleteGraphics(graphics);
      });
      canvas->Draw(this, result->ClientRect(), 255);
      canvas->Draw(AOverlay, result->ClientRect(), AAlpha);
    }
  }
  return result.release();
}

void TzqGPImage::StretchDraw(HDC DC, const TRect& ADest, Byte AAlpha) { StretchDraw(DC, ADest, ClientRect(), AAlpha); }

// Paints through the shared canvas, which may already be in use further up the call chain; its
// saved states allow that. ADest also sets the area that is buffered when the device needs a
// buffer.
void TzqGPImage::StretchDraw(HDC DC, const TRect& ADest, const TRect& ASourceRect, Byte AAlpha) {
  if (!FHandle) return;
  TzqGPPaintCanvas* canvas = zqGDIPlusClasses::GetSharedPaintCanvas();
  canvas->BeginPaint(DC, ADest);
  auto endPaint = ScopeExit([&] { canvas->EndPaint(); });
  canvas->Draw(this, ADest, ASourceRect, AAlpha);
}

void TzqGPImage::Draw(TCanvas* ACanvas, const TRect& Rect) { StretchDraw(ACanvas->Handle(), Rect, 255); }

void TzqGPImage::SaveToClipboardFormat(Word& AFormat, uintptr_t& AData, HPALETTE& APalette) {
  TBitmap bitmap;
  bitmap.SetSize(Width(), Height());
  // The picture is drawn over white, so its transparent parts arrive white in programs that ignore
  // alpha.
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(ClientRect());
  bitmap.Canvas()->Draw(0, 0, this);
  bitmap.SaveToClipboardFormat(AFormat, AData, APalette);
}

void TzqGPImage::LoadFromClipboardFormat(Word AFormat, uintptr_t AData, HPALETTE APalette) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.LoadFromClipboardFormat(AFormat, AData, APalette);
  if (bitmap.Empty()) return;
  TRGBColors colors;
  if (!zqCore::ReadBitmapPixels(bitmap.Handle(), colors, true)) return;
  // A clipboard bitmap has no alpha of its own: copied into 32 bits its alpha
  // bytes are all 0, which would make the pasted picture invisible.
  const bool alpha = std::any_of(colors.begin(), colors.end(), [](auto c) { return (uint32_t(c) >> 24) != 0; });
  LoadBits(bitmap.Width(), bitmap.Height(), colors, alpha);
}

// The two kinds of source differ when empty: an empty TBitmap leaves the present picture in place,
// while an empty TzqGPImage clears it.
void TzqGPImage::Assign(TPersistent* Source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source))
    SetBitmap(bitmap);
  else if (auto* image = dynamic_cast<TzqGPImage*>(Source))
    AssignFromImage(image);
  else
    TGraphic::Assign(Source);
}

void TzqGPImage::AssignFromImage(TzqGPImage* AImage) {
  // Besides saving work, the self test protects the data: loading begins with FreeImage, which
  // would clear the very pixels about to be copied.
  if (!AImage || AImage == this) return;
  if (AImage->Empty()) {
    Clear();
    return;
  }
  // Pixels are copied directly, without going through an encoder. True is right even for an opaque
  // source, because its alpha bytes were already set to 255 when it was loaded.
  if (AImage->HoldsBits()) {
    LoadFromBits(AImage->Width(), AImage->Height(), AImage->FImageData->FBits, true);
    return;
  }
  TMemoryStream stream;
  AImage->SaveToStream(&stream);
  // Saving leaves the position at the end, and loading reads from the position onwards, so without
  // this the copy would come out empty.
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

void TzqGPImage::AssignTo(TPersistent* Dest) {
  if (auto* image = dynamic_cast<TzqGPImage*>(Dest)) {
    image->AssignFromImage(this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    std::unique_ptr<TBitmap> copy(GetAsBitmap());
    bitmap->Assign(copy.get());
  } else {
    TGraphic::AssignTo(Dest);
  }
}

// Uses PNG whatever format the picture was loaded from, so a JPEG held by this class is converted
// on saving.
void TzqPNGImage::SaveToStream(TStream* Stream) { SaveToStreamByCodec(Stream, zqImagePng); }

// ---- helpers and the unit ---------------------------------------------------------

namespace zqGDIPlusClasses {

namespace {

struct TUnitState {
  std::unique_ptr<TzqGPPaintCanvas> PaintCanvas;
  TGraphicClass PreviousPng = nullptr;
  bool Registered = false;
};

// Made at the first call, so it does not depend on the order in which global objects are set up.
TUnitState& State() {
  static TUnitState state;
  return state;
}

}  // namespace

// One canvas serves all short paints. Each user must end its own paint before returning, or an
// outer user would go on with the wrong handle.
TzqGPPaintCanvas* GetSharedPaintCanvas() {
  TUnitState& s = State();
  if (!s.PaintCanvas) s.PaintCanvas.reset(new TzqGPPaintCanvas);
  return s.PaintCanvas.get();
}

// The caller must hand the canvas to EndGdipPaint, which copies a buffer back, deletes the canvas
// and nulls the caller's pointer, so that a second call does nothing.
TzqGPCustomPaintCanvas* BeginGdipPaint(HDC DC, const TRect& R) {
  auto* canvas = new TzqGPCustomPaintCanvas;
  canvas->BeginPaint(DC, R);
  return canvas;
}

TzqGPCustomPaintCanvas* BeginGdipPaintOnHandle(GpGraphics* AHandle) {
  auto* canvas = new TzqGPCustomPaintCanvas;
  canvas->BeginPaint(AHandle);
  return canvas;
}

void EndGdipPaint(TzqGPCustomPaintCanvas*& ACanvas) {
  if (!ACanvas) return;
  ACanvas->EndPaint();
  delete ACanvas;
  ACanvas = nullptr;
}

// ASourceRect is taken by value because it is trimmed below; the caller's rectangle stays as it
// was.
void DrawImagePartWithAlpha(GpGraphics* AGraphics, const TRect& ADestRect, TRect ASourceRect, TzqGPImage* AImage,
                            Byte AAlpha) {
  if (!AImage || !AImage->Handle()) return;
  if (ASourceRect.Width() < 1 || ASourceRect.Height() < 1 || ADestRect.Width() < 1 || ADestRect.Height() < 1) return;
  // When enlarging, the last source column is left out: 10 columns stretched to 100 use only 9. A
  // source one pixel wide is kept whole, since trimming would leave nothing. The height is handled
  // in the same way.
  if (ASourceRect.Width() < ADestRect.Width() && ASourceRect.Width() > 1) --ASourceRect.Right;
  if (ASourceRect.Height() < ADestRect.Height() && ASourceRect.Height() > 1) --ASourceRect.Bottom;
  BOOL visible = FALSE_;
  Verify(gp::GdipIsVisibleRectI(AGraphics, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(),
                                &visible));
  // A destination wholly outside the clip area is skipped before attributes are made or pixels
  // scaled.
  if (!visible) return;
  GpImageAttributes* attributes = nullptr;
  if (AAlpha != 255) {
    Verify(gp::GdipCreateImageAttributes(&attributes));
    ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
    // The matrix is the identity except for the factor on alpha, so colours stay and only opacity
    // drops: an AAlpha of 128 multiplies each pixel's alpha by about 0.502.
    matrix.m[3][3] = REAL(AAlpha / 255.0);
    const GpStatus status = gp::GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE_, &matrix,
                                                                  nullptr, ColorMatrixFlagsDefault);
    if (status != Ok) {
      gp::GdipDisposeImageAttributes(attributes);
      Verify(status);
    }
  }
  const GpStatus status =
      gp::GdipDrawImageRectRectI(AGraphics, AImage->Handle(), ADestRect.Left, ADestRect.Top, ADestRect.Width(),
                                 ADestRect.Height(), ASourceRect.Left, ASourceRect.Top, ASourceRect.Width(),
                                 ASourceRect.Height(), UnitPixel, attributes, nullptr, nullptr);
  // Freed before the status is checked, because Verify may throw.
  if (attributes) gp::GdipDisposeImageAttributes(attributes);
  Verify(status);
}

namespace {

// Fills the destination through a texture brush; false when that fails.
bool DrawThroughTexture(GpGraphics* AGraphics, const TRect& ADestRect, const TRect& ASourceRect, TzqGPImage* AImage) {
  GpTexture* texture = nullptr;
  if (gp::GdipCreateTexture2I(AImage->Handle(), WrapModeTile, ASourceRect.Left, ASourceRect.Top, ASourceRect.Width(),
                              ASourceRect.Height(), &texture) != Ok)
    return false;
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  // The tiles are laid on a bitmap of the destination's size, so the pattern starts at the
  // destination's corner and not at the origin of AGraphics. The chain stops at the first failure,
  // and only its last step touches AGraphics, so the caller can still fall back to single tiles.
  bool ok = gp::GdipCreateBitmapFromScan0(ADestRect.Width(), ADestRect.Height(), 0, PixelFormat32bppPARGB, nullptr,
                                          &bitmap) == Ok &&
            gp::GdipGetImageGraphicsContext(bitmap, &graphics) == Ok &&
            gp::GdipFillRectangleI(graphics, texture, 0, 0, ADestRect.Width(), ADestRect.Height()) == Ok &&
            gp::GdipDrawImageRectI(AGraphics, bitmap, ADestRect.Left, ADestRect.Top, ADestRect.Width(),
                                   ADestRect.Height()) == Ok;
  // The graphics is deleted before the bitmap it draws on.
  if (graphics) gp::GdipDeleteGraphics(graphics);
  if (bitmap) gp::GdipDisposeImage(bitmap);
  gp::GdipDeleteBrush(texture);
  return ok;
}

}  // namespace

// Repeats the source part from the top left corner of the destination. The texture is tried only
// for opaque tiling, as it has no way to apply AAlpha; otherwise, or if it fails, each tile is
// drawn by itself.
void DrawImageTiled(GpGraphics* AGraphics, const TRect& ADestRect, const TRect& ASourceRect, TzqGPImage* AImage,
                    Byte AAlpha) {
  if (!AImage || !AImage->Handle() || ASourceRect.Width() < 1 || ASourceRect.Height() < 1) return;
  if (ADestRect.Width() < 1 || ADestRect.Height() < 1) return;
  BOOL visible = FALSE_;
  Verify(gp::GdipIsVisibleRectI(AGraphics, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(),
                                &visible));
  if (!visible) return;
  const Integer sw = ASourceRect.Width(), sh = ASourceRect.Height();
  const bool sourceCovers = sw >= ADestRect.Width() && sh >= ADestRect.Height();
  if (!sourceCovers && AAlpha == 255 && DrawThroughTexture(AGraphics, ADestRect, ASourceRect, AImage)) return;
  // Rounds up so that a partial tile still counts: a destination 100 wide with a source 30 wide
  // gives (100 + 29) / 30 = 4 columns.
  const Integer columns = (ADestRect.Width() + sw - 1) / sw, rows = (ADestRect.Height() + sh - 1) / sh;
  for (Integer r = 0; r < rows; ++r)
    for (Integer c = 0; c < columns; ++c) {
      TRect dest = Bounds(ADestRect.Left + c * sw, ADestRect.Top + r * sh, sw, sh);
      TRect source = ASourceRect;
      // Cuts source and destination by the same amount, so the edge tile is cropped and not
      // squeezed. In the example the fourth tile spans 90 to 120; both lose 20 and stay 10 wide.
      if (dest.Right > ADestRect.Right) {
        source.Right -= dest.Right - ADestRect.Right;
        dest.Right = ADestRect.Right;
      }
      if (dest.Bottom > ADestRect.Bottom) {
        source.Bottom -= dest.Bottom - ADestRect.Bottom;
        dest.Bottom = ADestRect.Bottom;
      }
      DrawImagePartWithAlpha(AGraphics, dest, source, AImage, AAlpha);
    }
}

void FillRectSolidGdip(GpGraphics* AGraphics, const TRect& R, TColor AColor, Byte AAlpha) {
  if (R.Width() < 1 || R.Height() < 1 || AColor == clNone) return;
  TSolidBrush brush(AColor, AAlpha);
  Verify(gp::GdipFillRectangleI(AGraphics, brush.Handle, R.Left, R.Top, R.Width(), R.Height()));
}

void FillRectLinearGradientGdip(GpGraphics* AGraphics, const TRect& R, TColor AColor1, Byte AAlpha1, TColor AColor2,
                                Byte AAlpha2, GpLinearGradientMode AMode) {
  if (R.Width() < 1 || R.Height() < 1) return;
  // The gradient area reaches one pixel beyond R on each side. The brush repeats at its borders,
  // so an edge of R lying exactly there could show the opposite colour. For a width of 100 the
  // gradient runs over 102.
  const GpRect area{R.Left - 1, R.Top - 1, R.Width() + 2, R.Height() + 2};
  GpLineGradient* brush = nullptr;
  Verify(gp::GdipCreateLineBrushFromRectI(&area, gp::MakeGdipColor(AColor1, AAlpha1),
                                          gp::MakeGdipColor(AColor2, AAlpha2), AMode, WrapModeTile, &brush));
  const GpStatus status = gp::GdipFillRectangleI(AGraphics, brush, R.Left, R.Top, R.Width(), R.Height());
  gp::GdipDeleteBrush(brush);
  Verify(status);
}

namespace {

// Runs ADraw between BeginPaint and EndPaint on the shared canvas. The guard ends the paint also
// when drawing throws, so the shared canvas returns to its previous state.
template <class F>
void OnSharedCanvas(HDC DC, const TRect& R, F ADraw) {
  TzqGPPaintCanvas* canvas = GetSharedPaintCanvas();
  canvas->BeginPaint(DC, R);
  auto endPaint = ScopeExit([&] { canvas->EndPaint(); });
  ADraw(canvas->Handle());
}

}  // namespace

void FillRectWithAlpha(HDC DC, const TRect& R, TColor AColor, Byte AAlpha) {
  // Tested before the paint begins, so an empty rectangle costs neither a graphics nor a buffer.
  if (R.Width() < 1 || R.Height() < 1) return;
  OnSharedCanvas(DC, R, [&](GpGraphics* g) { FillRectSolidGdip(g, R, AColor, AAlpha); });
}

void FillRectWithGradient(HDC DC, const TRect& R, TColor AColor1, Byte AAlpha1, TColor AColor2, Byte AAlpha2,
                          GpLinearGradientMode AMode) {
  if (R.Width() < 1 || R.Height() < 1) return;
  OnSharedCanvas(DC, R,
                 [&](GpGraphics* g) { FillRectLinearGradientGdip(g, R, AColor1, AAlpha1, AColor2, AAlpha2, AMode); });
}

// Each radius is capped at a third of its side: a width of 30 with a radius of 20 gives 10. The
// caller owns the path and must delete it.
GpPath* CreateRoundRectPath(const TRect& R, Integer ARadiusX, Integer ARadiusY) {
  const REAL rx = REAL(std::min(ARadiusX, R.Width() / 3)), ry = REAL(std::min(ARadiusY, R.Height() / 3));
  const REAL l = REAL(R.Left), t = REAL(R.Top), r = REAL(R.Right), b = REAL(R.Bottom);
  GpPath* path = nullptr;
  Verify(gp::GdipCreatePath(FillModeAlternate, &path));
  gp::GdipStartPathFigure(path);
  // The straight pieces may stop short of the arcs, because the library joins consecutive pieces
  // with a line. With R from 0 to 90 and a radius of 10, this one ends at 70 and the arc begins at
  // 80.
  gp::GdipAddPathLine(path, l + rx, t, r - 2 * rx, t);
  // Angles run clockwise from three o'clock, so 270 is the top of the corner's ellipse and the 90
  // degree sweep leads to its right side. The other corners follow clockwise.
  gp::GdipAddPathArc(path, r - 2 * rx, t, 2 * rx, 2 * ry, 270, 90);
  gp::GdipAddPathLine(path, r, t + ry, r, b - 2 * ry);
  gp::GdipAddPathArc(path, r - 2 * rx, b - 2 * ry, 2 * rx, 2 * ry, 0, 90);
  gp::GdipAddPathLine(path, r - 2 * rx, b, l + rx, b);
  gp::GdipAddPathArc(path, l, b - 2 * ry, 2 * rx, 2 * ry, 90, 90);
  gp::GdipAddPathLine(path, l, b - 2 * ry, l, t + ry);
  gp::GdipAddPathArc(path, l, t, 2 * rx, 2 * ry, 180, 90);
  gp::GdipClosePathFigure(path);
  return path;
}

// Metafiles and icons count as bitmaps too, so saving such a picture in its own format writes a
// BMP.
TzqImageDataFormat ImageFormatFromRawFormat(const GUID& AGuid) {
  if (AGuid == ImageFormatBMP || AGuid == ImageFormatMemoryBMP || AGuid == ImageFormatEMF || AGuid == ImageFormatWMF ||
      AGuid == ImageFormatIcon)
    return zqImageBitmap;
  if (AGuid == ImageFormatJPEG) return zqImageJpeg;
  if (AGuid == ImageFormatPNG) return zqImagePng;
  if (AGuid == ImageFormatTIFF) return zqImageTiff;
  if (AGuid == ImageFormatGIF) return zqImageGif;
  return zqImageUnknown;
}

// The encoders are looked up first, since the identifiers returned below are filled in by that
// call. zqImageUnknown has no encoder and raises.
CLSID GetImageEncoderClsid(TzqImageDataFormat AFormat) {
  gp::InitImageEncoders();
  switch (AFormat) {
    case zqImageBitmap: return gp::EncoderClsidBmp;
    case zqImageJpeg: return gp::EncoderClsidJpeg;
    case zqImagePng: return gp::EncoderClsidPng;
    case zqImageTiff: return gp::EncoderClsidTiff;
    case zqImageGif: return gp::EncoderClsidGif;
    default: throw EzqException(u"zqGetImageEncoder fails");
  }
}

namespace {

void InitializeUnit() {
  TUnitState& s = State();
  // Without the library nothing is registered and Registered stays false, so the framework's own
  // PNG handling remains in force and FinalizeUnit has nothing to take back.
  if (!gp::EnsureGdiPlus(false)) return;
  gp::InitImageEncoders();
  RegisterClasses({TzqPNGImage::StaticClass(), TzqSmartImage::StaticClass()});
  // Must be read before the registration below, after which the lookup would find TzqPNGImage
  // itself.
  s.PreviousPng = TPicture::FileFormatClass(u"png");
  TPicture::RegisterFileFormat(u"PNG", u"PNG graphics", TzqPNGImage::StaticClass());
  TPicture::RegisterFileFormat(u"TIF;*.GIF;*.PNG", u"All graphics", TzqSmartImage::StaticClass());
  s.Registered = true;
}

void FinalizeUnit() {
  TUnitState& s = State();
  // The canvas goes first, even when nothing was registered, because its destructor may still call
  // the library.
  s.PaintCanvas.reset();
  if (!s.Registered) return;
  TPicture::UnregisterGraphicClass(TzqSmartImage::StaticClass());
  TPicture::UnregisterGraphicClass(TzqPNGImage::StaticClass());
  // The framework's own PNG class takes the extension back.
  if (s.PreviousPng) TPicture::RegisterFileFormat(u"PNG", u"Portable Network Graphics", s.PreviousPng);
  UnRegisterClass(TzqSmartImage::StaticClass());
  UnRegisterClass(TzqPNGImage::StaticClass());
  s.Registered = false;
}

}  // namespace

void RegisterUnit() {
  // The unit that binds the library is entered before this one, whose start-up and shut-down both
  // call into it.
  gp::RegisterUnit();
  ::RegisterUnit(
      u"zqGDIPlusClasses", [] { zqCore::GetUnitsLoader()->AddUnit(&InitializeUnit, &FinalizeUnit); },
      [] { zqCore::GetUnitsLoader()->RemoveUnit(&FinalizeUnit); });
}

}  // namespace zqGDIPlusClasses
