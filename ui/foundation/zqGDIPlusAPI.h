#pragma once
// Late-bound access to the imaging library ("gdiplus.dll"): loaded on first
// demand, its flat calls bound by name, started without its background
// thread and shut down at the end. Callers ask EnsureGdiPlus first and take
// a plain drawing path when it answers False. Main thread only.

#include "core/Classes.h"
#include "platform/Imaging.h"
#include "ui/foundation/zqCore.h"

// Raised for any imaging status other than Ok.
class EzqGdipException : public EzqException {
  QV_CLASS(EzqGdipException, EzqException)
 public:
  explicit EzqGdipException(GpStatus AStatus);
  EzqGdipException(const EzqGdipException&) = default;
  GpStatus Status() const { return FStatus; }

 private:
  GpStatus FStatus;
};

// Base of the objects that live in the imaging library's memory when it is
// usable at the time they are made.
class TzqGPBase : public TObject {
  QV_CLASS(TzqGPBase, TObject)
 public:
  static void* operator new(size_t ASize);
  static void operator delete(void* APointer);
};

// The flat calls, in binding order.
// clang-format off
#define ZQ_GDIP_FUNCTIONS(X)                                                                                        \
  X(GdipAlloc) X(GdipFree) X(GdiplusStartup) X(GdiplusShutdown) X(GdipCloneBrush) X(GdipDeleteBrush)                 \
  X(GdipGetBrushType) X(GdipCreateSolidFill) X(GdipSetSolidFillColor) X(GdipGetSolidFillColor)                       \
  X(GdipCreateLineBrushFromRectI) X(GdipGetLineRectI) X(GdipSetLineColors) X(GdipGetLineColors)                      \
  X(GdipSetLineWrapMode) X(GdipGetLineWrapMode) X(GdipCreateHatchBrush) X(GdipGetHatchStyle)                         \
  X(GdipGetHatchForegroundColor) X(GdipGetHatchBackgroundColor) X(GdipCreatePen1) X(GdipCreatePen2)                 \
  X(GdipClonePen) X(GdipDeletePen) X(GdipGetPenFillType) X(GdipSetPenBrushFill) X(GdipGetPenBrushFill)              \
  X(GdipSetPenColor) X(GdipGetPenColor) X(GdipSetPenMode) X(GdipGetPenMode) X(GdipSetPenWidth) X(GdipGetPenWidth)   \
  X(GdipGetPenDashStyle) X(GdipSetPenDashStyle) X(GdipCreateFromHDC) X(GdipDeleteGraphics) X(GdipGetDC)             \
  X(GdipReleaseDC) X(GdipGraphicsClear) X(GdipDrawLineI) X(GdipDrawLinesI) X(GdipFillRectangleI) X(GdipDrawArcI)    \
  X(GdipDrawBezierI) X(GdipDrawRectangleI) X(GdipDrawEllipseI) X(GdipDrawPieI) X(GdipDrawPolygonI)                  \
  X(GdipDrawCurve2I) X(GdipDrawClosedCurve2I) X(GdipFillPolygonI) X(GdipFillEllipseI) X(GdipFillPieI)               \
  X(GdipFillClosedCurveI) X(GdipLoadImageFromStream) X(GdipCreateBitmapFromFile) X(GdipCreateBitmapFromStream)      \
  X(GdipCreateBitmapFromStreamICM) X(GdipCreateHBITMAPFromBitmap) X(GdipLoadImageFromFile)                          \
  X(GdipGetImageDimension) X(GdipDrawImageRectI) X(GdipDisposeImage) X(GdipGetImageEncodersSize)                    \
  X(GdipGetImageEncoders) X(GdipSaveImageToStream) X(GdipCreateBitmapFromHBITMAP) X(GdipIsVisibleRect)              \
  X(GdipIsVisibleRectI) X(GdipGetEncoderParameterListSize) X(GdipGetEncoderParameterList)                           \
  X(GdipCreateBitmapFromGdiDib) X(GdipCreateBitmapFromScan0) X(GdipBitmapLockBits) X(GdipBitmapUnlockBits)          \
  X(GdipDrawImageRectRectI) X(GdipDrawImageRectRect) X(GdipDrawImagePointRect) X(GdipCloneImage)                    \
  X(GdipCreateTexture2I) X(GdipCreateImageAttributes) X(GdipDisposeImageAttributes)                                 \
  X(GdipSetImageAttributesColorMatrix) X(GdipAddPathArc) X(GdipAddPathLine) X(GdipClosePathFigure)                  \
  X(GdipCreatePath) X(GdipDeletePath) X(GdipDrawPath) X(GdipFillPath) X(GdipStartPathFigure)                        \
  X(GdipSetInterpolationMode) X(GdipGetInterpolationMode) X(GdipCreateCachedBitmap) X(GdipDeleteCachedBitmap)       \
  X(GdipDrawCachedBitmap) X(GdipCreateBitmapFromGraphics) X(GdipGetImageGraphicsContext) X(GdipGetImageWidth)       \
  X(GdipGetImageHeight) X(GdipSetCompositingMode) X(GdipGetCompositingMode) X(GdipSetCompositingQuality)            \
  X(GdipGetCompositingQuality) X(GdipSetSmoothingMode) X(GdipGetSmoothingMode) X(GdipCloneBitmapAreaI)              \
  X(GdipGetImageRawFormat)
// clang-format on

namespace zqGDIPlusAPI {

#define ZQ_GDIP_DECLARE(AName) extern decltype(&::AName) AName;
ZQ_GDIP_FUNCTIONS(ZQ_GDIP_DECLARE)
#undef ZQ_GDIP_DECLARE

// The number of flat calls bound.
constexpr Integer FunctionCount = 109;

// True once the library is loaded, every call bound and the library started.
extern bool GdipIsAvailable;

// Loads the library when it is not usable yet (so each call retries). When
// it stays unusable and AShowError is set, tells the user and ends the
// program.
bool EnsureGdiPlus(bool AShowError = false);
void UnloadGdiPlus();

void VerifyGdipStatus(GpStatus AStatus);
// Raises InvalidParameter when the condition does not hold.
void VerifyGdipCondition(bool ACondition);

// A premultiplied 32-bit bitmap the caller owns.
GpBitmap* CreateGdipBitmap(Integer AWidth, Integer AHeight);
GpBitmap* CreateGdipBitmapForSize(const TSize& ASize);
GpBitmap* CreateGdipBitmapForRect(const TRect& ARect);

// 0 for clNone; else alpha, red, green, blue from the high byte down.
ARGB MakeGdipColor(Integer AColor, Byte AAlpha = 255);
GpRect MakeGdipRect(Integer X, Integer Y, Integer AWidth, Integer AHeight);
GpRect MakeGdipRect(const TRect& R);

// The encoders of "image/bmp", "image/png", "image/jpeg", "image/tiff" and
// "image/gif", found on first need.
extern CLSID EncoderClsidBmp, EncoderClsidPng, EncoderClsidJpeg, EncoderClsidTiff, EncoderClsidGif;
void InitImageEncoders();
inline void PrepareImageEncoders() { InitImageEncoders(); }
GpStatus FindEncoderClsid(const String& AMimeType, CLSID& AClsid);

// Enters the unit's start-up and shut-down (the library is unloaded at the
// end); a second call does nothing.
void RegisterUnit();

}  // namespace zqGDIPlusAPI
