/*
 * Declares a C-style interface of opaque handles. A call that creates something writes the new
 * handle through a pointer argument and answers a GpStatus, so a result is worth reading only
 * after Ok. Brushes, pens, paths and images are made first, then passed to drawing calls on a
 * GpGraphics that stands for a device context or an image, and each kind has its own call to end
 * it. The drawing modes are kept on the graphics and apply to the calls that come after they are
 * set. Reading image pixels directly goes through a lock and unlock pair that shares one
 * BitmapData.
 */
#pragma once
// The imaging library: the flat calls of the GDI+ interface over cairo,
// libpng, libjpeg, giflib and libtiff. Bitmaps hold premultiplied ARGB
// (PixelFormat32bppPARGB) pixels; images decode from PNG, JPEG, BMP, GIF and
// TIFF and encode to PNG, JPEG, BMP, TIFF and GIF.
//
// Geometry: as in GDI+ without pixel offset, pixel (x, y) is centred on the
// point (x, y), so a figure filled over [0, 10) covers pixels 0..9 and a
// one-pixel line along y = 5 lights row 5. Images are placed by their edges:
// an image drawn into (0, 0, 16, 16) covers exactly pixels 0..15.
//
// The calls are also offered as the built-in module "gdiplus.dll", so callers
// that bind them by name (GetProcAddress) find them.

#include "platform/WinTypes.h"

// Only pointers to streams pass through this header, so the forward declaration is enough here;
// code that calls methods on one needs the full class.
class IStream;
struct BITMAPINFO;

using INT = int32_t;
using ULONG = uint32_t;
using REAL = float;
using ARGB = uint32_t;
using PixelFormat = int32_t;
using GraphicsState = uint32_t;

// Sixteen bytes without padding (4 + 2 + 2 + 8), the layout Windows uses, so identifiers can be
// exchanged as raw memory. CLSID is the same type: the compiler won't notice a format identifier
// passed where an encoder's is wanted.
struct GUID {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t Data4[8];
  bool operator==(const GUID& o) const;
  // Built on operator== so that the two can't disagree.
  bool operator!=(const GUID& o) const { return !(*this == o); }
};
using CLSID = GUID;

// The numbers are those of GDI+, and the fixed 32-bit type keeps them intact for callers that bind
// the functions by name. Ok is zero, so a nonzero status is a failure. The enum is unscoped, which
// puts short names such as Ok and Aborted into the global namespace. The Status alias below is
// skipped where a macro of that name exists, as Xlib's header defines one; GpStatus works in both
// cases.
enum GpStatus : int32_t {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20
};
#ifndef Status
using Status = GpStatus;
#endif

// Bits 8 to 15 of a format number hold its bits per pixel: (0x00021808 >> 8) & 0xFF is 0x18, or
// 24, and the three others give 0x20, or 32. The higher bits are flags, among them 0x40000 for
// alpha and 0x80000 for premultiplied alpha.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
// Has 32 bits per pixel but no alpha flag: the fourth byte carries no meaning and must not be read
// as opacity.
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Colour channels are already multiplied by alpha. Half transparent red is 0x80FF0000 in the
// straight format and 0x80800000 here, so mixing up the two formats changes colours wherever alpha
// is below 255.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

enum GpUnit : int32_t { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
// Decides what is inside where outlines overlap. For two nested squares drawn in the same
// direction the inner area is enclosed twice: Alternate counts an even number and leaves a hole,
// Winding sums to 2, which is not zero, and fills it.
enum GpFillMode : int32_t { FillModeAlternate = 0, FillModeWinding = 1 };
// The flip values work as bits: 1 mirrors every second tile in x, 2 in y, and 3 is both. Clamp (4)
// stands apart and doesn't repeat the picture at all.
enum GpWrapMode : int32_t { WrapModeTile = 0, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum GpLinearGradientMode : int32_t {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3
};
enum GpBrushType : int32_t {
  BrushTypeSolidColor = 0,
  BrushTypeHatchFill = 1,
  BrushTypeTextureFill = 2,
  BrushTypePathGradient = 3,
  BrushTypeLinearGradient = 4
};
// Runs in the same order as GpBrushType, so a pen made from a brush has the same type number as
// that brush, for example 4 for a linear gradient in both.
enum GpPenType : int32_t {
  PenTypeSolidColor = 0,
  PenTypeHatchFill,
  PenTypeTextureFill,
  PenTypePathGradient,
  PenTypeLinearGradient
};
// A centred pen of width 4 reaches 2 to each side of the outline; an inset one puts the whole 4
// inside the shape.
enum GpPenAlignment : int32_t { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
enum GpDashStyle : int32_t {
  DashStyleSolid = 0,
  DashStyleDash,
  DashStyleDot,
  DashStyleDashDot,
  DashStyleDashDotDot,
  DashStyleCustom
};
// The hatch patterns with their 8 x 8 pixel pictures; the others draw as
// HatchStyle50Percent.
enum GpHatchStyle : int32_t {
  HatchStyleHorizontal = 0,
  HatchStyleVertical = 1,
  HatchStyleForwardDiagonal = 2,
  HatchStyleBackwardDiagonal = 3,
  HatchStyleCross = 4,
  HatchStyleDiagonalCross = 5,
  HatchStyle05Percent = 6,
  HatchStyle10Percent = 7,
  HatchStyle20Percent = 8,
  HatchStyle25Percent = 9,
  HatchStyle30Percent = 10,
  HatchStyle40Percent = 11,
  HatchStyle50Percent = 12,
  // The highest style number, not a count: 0 to 52 are valid. A number from 13 to 51 can therefore
  // arrive without a name in this enum.
  HatchStyleMax = 52
};
// Default, LowQuality and HighQuality ask for a level of quality, the later values name a filter.
// Zero is Default, so a cleared variable holds a usable mode, while Invalid is not one to set.
enum GpInterpolationMode : int32_t {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7
};
// None is 3, not 0: a cleared variable means Default. In GDI+ Default, HighSpeed and None draw
// hard edges, while HighQuality and the AntiAlias values smooth them.
enum GpSmoothingMode : int32_t {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5
};
// SourceOver blends, SourceCopy replaces the pixel with its alpha. Half transparent red
// (0x80800000 premultiplied) on opaque white gives 0xFFFF7F7F with SourceOver, but stays
// 0x80800000 with SourceCopy, leaving a see-through pixel in the target.
enum GpCompositingMode : int32_t { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum GpCompositingQuality : int32_t {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed,
  CompositingQualityHighQuality,
  CompositingQualityGammaCorrected,
  CompositingQualityAssumeLinear
};
// Chooses how greys, colours with equal red, green and blue, are treated: adjusted like the rest,
// left alone, or sent through the separate grey matrix.
enum GpColorMatrixFlags : int32_t {
  ColorMatrixFlagsDefault = 0,
  ColorMatrixFlagsSkipGrays = 1,
  ColorMatrixFlagsAltGray = 2
};
// ColorAdjustTypeCount comes out as 5, the number of kinds before it, and is not a kind itself.
enum GpColorAdjustType : int32_t {
  ColorAdjustTypeDefault = 0,
  ColorAdjustTypeBitmap = 1,
  ColorAdjustTypeBrush,
  ColorAdjustTypePen,
  ColorAdjustTypeText,
  ColorAdjustTypeCount,
  ColorAdjustTypeAny
};
// These are bits to combine: Read | Write is 3. With UserInputBuf the caller fills in Scan0 and
// Stride of the BitmapData before the lock, because the pixels go to its own buffer.
enum GpImageLockMode : uint32_t { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };
// Says that EncoderParameter::Value points at 32-bit numbers, whatever the size of long on the
// platform.
enum GpEncoderParameterValueType : uint32_t { EncoderParameterValueTypeLong = 4 };

struct GpPoint {
  INT X, Y;
};
struct GpPointF {
  REAL X, Y;
};
// Holds a size, where a RECT holds the far edges. The RECT (10, 10, 30, 20) is the GpRect (10, 10,
// 20, 10).
struct GpRect {
  INT X, Y, Width, Height;
};
struct GpRectF {
  REAL X, Y, Width, Height;
};

// Colour = row vector (r, g, b, a, 1) times the matrix, channels from 0 to 1.
struct ColorMatrix {
  // m[i][j] is the share of input channel i in output channel j, and row 4 is added as a constant.
  // With m[3][3] = 0.5 an alpha of 0x80 becomes 0x40; m[4][0] = 0.1 adds a tenth of full red. The
  // diagonal must be 1 for channels that should stay as they are.
  REAL m[5][5];
};

// Filled in by GdipBitmapLockBits and handed back unchanged to GdipBitmapUnlockBits, which needs
// it to finish the same lock.
struct BitmapData {
  UINT Width;
  UINT Height;
  // Bytes from one row to the next, so row y starts at Scan0 + y * Stride. Don't compute it from
  // Width: ten 24-bit pixels take 30 bytes, but rows padded to four bytes are 32 apart. It is
  // signed, since rows stored bottom-up need a negative step.
  INT Stride;
  // Spelled int32_t because the member takes the name of the PixelFormat alias, and C++ doesn't
  // allow a class to use a name and then redeclare it with another meaning.
  int32_t PixelFormat;
  void* Scan0;
  uintptr_t Reserved;
};

struct ImageCodecInfo {
  // The identifier that GdipSaveImageToStream wants. FormatID below names the file format instead,
  // the kind of value GdipGetImageRawFormat answers.
  CLSID Clsid;
  GUID FormatID;
  const char16_t* CodecName;
  const char16_t* DllName;
  const char16_t* FormatDescription;
  const char16_t* FilenameExtension;
  const char16_t* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

struct EncoderParameter {
  GUID Guid;
  // Counts values of the kind given by Type, not bytes; Value points at the first of them and must
  // stay valid during the save.
  ULONG NumberOfValues;
  ULONG Type;
  void* Value;
};
// The array is declared with one element but runs on for Count of them, so the memory must be
// sized by hand. On a 64-bit platform a parameter takes 32 bytes and this record 40, which makes
// 40 + 2 * 32 = 104 bytes for three.
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};

using DebugEventProc = void (*)(int level, char* message);
using NotificationHookProc = GpStatus (*)(uintptr_t* token);
using NotificationUnhookProc = void (*)(uintptr_t token);
struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = 0;
  BOOL SuppressExternalCodecs = 0;
};
// In GDI+ these hooks matter to a caller that set SuppressBackgroundThread: it then has to run
// them itself around its message loop.
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook;
  NotificationUnhookProc NotificationUnhook;
};

// Well-known identifiers: raw image formats, encoders, encoder parameters.
extern const GUID ImageFormatUndefined, ImageFormatMemoryBMP, ImageFormatBMP, ImageFormatEMF, ImageFormatWMF,
    ImageFormatJPEG, ImageFormatPNG, ImageFormatGIF, ImageFormatTIFF, ImageFormatEXIF, ImageFormatIcon;
extern const CLSID EncoderClsidBMP, EncoderClsidJPEG, EncoderClsidGIF, EncoderClsidTIFF, EncoderClsidPNG;
// Goes into EncoderParameter::Guid, with Type EncoderParameterValueTypeLong and Value pointing at
// one number from 0 to 100.
extern const GUID EncoderQuality;

// Handles: images and brushes keep the class relations of their kinds, so a
// bitmap passes where an image is asked for and any brush where a brush is.
struct GpImage {
  // Virtual so that deleting through a GpImage pointer runs the destructor of the real object,
  // which is of a derived type.
  virtual ~GpImage() = default;
};
struct GpBitmap : GpImage {};
struct GpBrush {
  virtual ~GpBrush() = default;
};
// The derived kinds let the compiler refuse, say, a hatch brush where a solid one is needed. Going
// from GpBrush back to one of them takes a cast, so ask GdipGetBrushType first.
struct GpSolidFill : GpBrush {};
struct GpHatch : GpBrush {};
struct GpLineGradient : GpBrush {};
struct GpTexture : GpBrush {};
// Declared without a body because these handles have no base class to convert to; callers only
// pass the pointers around.
struct GpGraphics;
struct GpPen;
struct GpPath;
struct GpImageAttributes;
struct GpCachedBitmap;
using DrawImageAbort = BOOL (*)(void*);

// Start-up and memory.
GpStatus GdiplusStartup(uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Takes the token that GdiplusStartup wrote. As in GDI+, handles should be released before this
// call, not after it.
void GdiplusShutdown(uintptr_t token);
// Memory from here goes back through GdipFree, not through free or delete.
void* GdipAlloc(size_t size);
void GdipFree(void* ptr);

// Brushes.
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type);
// Colours are straight 0xAARRGGBB, not premultiplied: 0x80FF0000 is half transparent red and
// 0x00FF0000 is fully transparent.
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                      GpWrapMode wrap, GpLineGradient** brush);
GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect);
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
// Writes two colours, start and end, so colors must point at an array of at least two.
GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrap);
GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrap);
GpStatus GdipCreateHatchBrush(GpHatchStyle style, ARGB fore, ARGB back, GpHatch** brush);
GpStatus GdipGetHatchStyle(GpHatch* brush, GpHatchStyle* style);
GpStatus GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color);
GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color);
GpStatus GdipCreateTexture2I(GpImage* image, GpWrapMode wrap, INT x, INT y, INT width, INT height, GpTexture** texture);

// Pens.
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipGetPenFillType(GpPen* pen, GpPenType* type);
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
// The mode here is the pen's alignment on the outline, not a drawing mode.
GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment mode);
GpStatus GdipGetPenMode(GpPen* pen, GpPenAlignment* mode);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style);
GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle style);

// Graphics.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// A device context over the graphics' pixels, valid until GdipReleaseDC.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* dc);
// Ends what GdipGetDC began and takes the same dc. In GDI+ the graphics answers ObjectBusy to
// other calls between the two, so keep the stretch short and release on every path.
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC dc);
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// The setting stays until it is changed again. Code that borrows a graphics should read the old
// mode, set its own, and put the old one back; the same goes for the three mode pairs below.
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, GpInterpolationMode mode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, GpInterpolationMode* mode);
GpStatus GdipSetCompositingMode(GpGraphics* graphics, GpCompositingMode mode);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, GpCompositingMode* mode);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, GpCompositingQuality quality);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, GpCompositingQuality* quality);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* mode);
// The answer is in result, not in the status: Ok with a zero result means the rectangle is not
// visible.
GpStatus GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result);
GpStatus GdipIsVisibleRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, BOOL* result);

// Shapes.
GpStatus GdipDrawLineI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipDrawLinesI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count);
// The rectangle bounds the full ellipse, and the angles are degrees, clockwise from the x axis;
// the second is a sweep, not an end angle. In the box (0, 0, 20, 10) a start of 0 and a sweep of
// 90 run from (20, 5) to (10, 10).
GpStatus GdipDrawArcI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
GpStatus GdipDrawBezierI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);
// The outline runs along x + width and y + height. By the geometry above, a one-pixel outline of
// (0, 0, 10, 10) lights columns 0 and 10, eleven pixels across, while a fill of the same numbers
// covers 0 to 9.
GpStatus GdipDrawRectangleI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawPieI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
GpStatus GdipDrawPolygonI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count);
// The curve passes through the points; a tension of 0 makes straight segments and larger values
// rounder ones.
GpStatus GdipDrawCurve2I(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count, REAL tension);
GpStatus GdipDrawClosedCurve2I(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count, REAL tension);
GpStatus GdipFillRectangleI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus GdipFillPolygonI(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count, GpFillMode mode);
GpStatus GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus GdipFillPieI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipFillClosedCurveI(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count);

// Paths.
GpStatus GdipCreatePath(GpFillMode mode, GpPath** path);
GpStatus GdipDeletePath(GpPath* path);
// Joins the arc to the last point of the open figure with a straight line, so four corner arcs
// followed by GdipClosePathFigure make a rounded rectangle.
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
// Begins a new figure and leaves the previous one open, where GdipClosePathFigure draws the line
// back to its start first.
GpStatus GdipStartPathFigure(GpPath* path);
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path);
GpStatus GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path);

// Images.
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus GdipLoadImageFromFile(const char16_t* fileName, GpImage** image);
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromFile(const char16_t* fileName, GpBitmap** bitmap);
// stride 0 with no pixels: the bitmap owns cleared pixels; otherwise scan0 is
// the caller's memory, used in place for the bitmap's lifetime.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE palette, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* graphics, GpBitmap** bitmap);
// A 32-bit top-down DIB section with the image composed over background.
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbm, ARGB background);
GpStatus GdipCloneImage(GpImage* image, GpImage** clone);
GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* src, GpBitmap** dest);
// The one call that ends both images and bitmaps. Memory a caller passed as scan0 stays the
// caller's to free, and only after this.
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format);
// Scan0 points at the top-left pixel of rect, not of the bitmap. The format asked for decides how
// the bytes must be read and written, so writing straight colours under PixelFormat32bppPARGB
// gives wrong ones.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* data);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data);
// First of two steps: allocate size bytes, then pass the same count and size to
// GdipGetImageEncoders. Use the size it answers rather than count times the record size.
GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size);
GpStatus GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);
GpStatus GdipGetEncoderParameterListSize(GpImage* image, const CLSID* encoder, UINT* size);
GpStatus GdipGetEncoderParameterList(GpImage* image, const CLSID* encoder, UINT size, EncoderParameters* buffer);
GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder, const EncoderParameters* params);

// Drawing images.
GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);
// The grey matrix counts only with ColorMatrixFlagsAltGray. A zero enable switches the adjustment
// for that type off.
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, GpColorAdjustType type, BOOL enable,
                                           const ColorMatrix* matrix, const ColorMatrix* grayMatrix,
                                           GpColorMatrixFlags flags);
GpStatus GdipDrawImageRectI(GpGraphics* g, GpImage* image, INT x, INT y, INT width, INT height);
// The target rectangle comes first, the source second. Where their sizes differ the picture is
// scaled with the graphics' interpolation mode. A callback that answers nonzero asks to stop, and
// callbackData is passed to it untouched.
GpStatus GdipDrawImageRectRectI(GpGraphics* g, GpImage* image, INT dx, INT dy, INT dw, INT dh, INT sx, INT sy, INT sw,
                                INT sh, GpUnit unit, const GpImageAttributes* attributes, DrawImageAbort callback,
                                void* callbackData);
GpStatus GdipDrawImageRectRect(GpGraphics* g, GpImage* image, REAL dx, REAL dy, REAL dw, REAL dh, REAL sx, REAL sy,
                               REAL sw, REAL sh, GpUnit unit, const GpImageAttributes* attributes,
                               DrawImageAbort callback, void* callbackData);
// Takes a target point but no target size, so the part is not stretched to fit anything.
GpStatus GdipDrawImagePointRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL sx, REAL sy, REAL sw, REAL sh,
                                GpUnit unit);
GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics, GpCachedBitmap** cached);
GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cached);
GpStatus GdipDrawCachedBitmap(GpGraphics* g, GpCachedBitmap* cached, INT x, INT y);

namespace qvImaging {
// Offers the calls above as the built-in module "gdiplus.dll". Called once at
// start-up; calling it again does nothing.
void RegisterModule();
}  // namespace qvImaging
