#pragma once
// The drawing surface of the UI library and its off-screen bitmaps.
//
// TcxCanvas wraps one framework canvas (which owns the DC, font, brush and
// pen) and adds the library's colour conventions (clNone draws nothing,
// clDefault keeps the current brush), frames by sides, bitmap tiling, text
// with the library's own flags and rotation, three independent save/restore
// stacks and clip arithmetic with TcxRegion. It draws no pixel of its own:
// everything goes through the framework canvas and the platform's DC calls.
// TcxBitmap, TcxBitmap32 and TcxAlphaBitmap carry off-screen drawing, with
// update locking, whole-bitmap pixel operations and a run-length stream form.
// Main thread only.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Sets.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/zqCore.h"

class TCustomImageList;
class TcxCanvas;

enum TcxBorder { bLeft, bTop, bRight, bBottom };
using TcxBorders = TSet<TcxBorder>;
inline const TcxBorders cxBordersAll{bLeft, bTop, bRight, bBottom};

enum TcxRegionOperation { roSet, roAdd, roSubtract, roIntersect };
// The frame of a popup: drawn by the popup window, chosen by the painters.
enum TcxPopupBorderStyle { pbsNone, pbsUltraFlat, pbsFlat, pbs3D };
enum TcxRotationAngle { ra0, raPlus90, raMinus90, ra180 };
enum TcxGridLines { glBoth, glNone, glVertical, glHorizontal };

using TPointArray = std::vector<TPoint>;
using TRectArray = std::vector<TRect>;

// The paint parameters of one view element; the font is not owned.
struct TcxViewParams {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

// Told when a font that views share changes.
class IcxFontListener {
 public:
  virtual ~IcxFontListener() = default;
  virtual void Changed(TObject* Sender, TFont* AFont) = 0;
};

namespace cxGraphics {

// The library's text layout flags (a 16-bit word); the framework's text
// formats use some of the same names, hence the namespace.
constexpr Word tfAlignLeft = 0x0001, tfAlignRight = 0x0002, tfAlignHCenter = 0x0004, tfAlignTop = 0x0008,
               tfAlignBottom = 0x0010, tfAlignVCenter = 0x0020, tfSingleLine = 0x0040, tfDontClip = 0x0080,
               tfExpandTabs = 0x0100, tfShowPrefix = 0x0200, tfWordBreak = 0x0400, tfShowEndEllipsis = 0x0800,
               tfCalcRectOnly = 0x1000, tfShowPathEllipsis = 0x2000, tfDontBreakChars = 0x4000,
               tfNoFullWidthCharBreak = 0x8000;
constexpr Word tfHorzMask = tfAlignLeft | tfAlignRight | tfAlignHCenter;
constexpr Word tfVertMask = tfAlignTop | tfAlignBottom | tfAlignVCenter;

// DT_NOPREFIX is always set unless tfShowPrefix asks for prefixes.
Cardinal TextFlagsToDrawTextFlags(Cardinal AFlags);

}  // namespace cxGraphics

// ---- regions -----------------------------------------------------------------

// Owns one region handle; whoever holds the object frees it, and operations
// told to destroy a region they are given take it over.
class TcxRegion : public TObject {
  QV_CLASS(TcxRegion, TObject)
 public:
  // An empty region, (0, 0, 0, 0).
  TcxRegion();
  explicit TcxRegion(HRGN AHandle);
  explicit TcxRegion(const TRect& ABounds);
  TcxRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
  ~TcxRegion() override;

  // The system round rectangle of (ALeft + 1, ATop + 1, ARight, ABottom).
  static TcxRegion* CreateRoundCorners(const TRect& ABounds, Integer AWidthEllepse, Integer AHeightEllepse);
  static TcxRegion* CreateRoundCorners(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom,
                                       Integer AWidthEllepse, Integer AHeightEllepse);

  HRGN Handle() const { return FHandle; }
  // Does not free the previous handle.
  void SetHandle(HRGN Value) { FHandle = Value; }
  bool IsEmpty() const;
  TRect BoundsRect() const;

  void Combine(TcxRegion* ARegion, TcxRegionOperation AOperation, bool ADestroyRegion = true);
  bool IsEqual(const TcxRegion* ARegion) const;
  bool IsEqual(HRGN ARegionHandle) const;
  void Offset(const TPoint& P) { Offset(P.X, P.Y); }
  void Offset(Integer DX, Integer DY);
  bool PtInRegion(const TPoint& Pt) const { return PtInRegion(Pt.X, Pt.Y); }
  bool PtInRegion(Integer X, Integer Y) const;
  bool RectInRegion(const TRect& R) const;
  bool RectInRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) const {
    return RectInRegion(TRect{ALeft, ATop, ARight, ABottom});
  }

 private:
  HRGN FHandle = nullptr;
};

// ---- canvas ------------------------------------------------------------------

// A framework canvas on the screen, for measuring: the desktop's DC is taken
// on demand and given back by Dormant (and when the canvas goes).
class TScreenCanvas : public TCanvas {
  QV_CLASS(TScreenCanvas, TCanvas)
 public:
  TScreenCanvas() = default;
  ~TScreenCanvas() override;
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

class TcxCanvas : public TObject {
  QV_CLASS(TcxCanvas, TObject)
 public:
  // ACanvas is not owned.
  explicit TcxCanvas(TCanvas* ACanvas);
  ~TcxCanvas() override;

  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }
  TBrush* Brush() const { return FCanvas->Brush(); }
  void SetBrush(TBrush* Value) { FCanvas->Brush()->Assign(Value); }
  TFont* Font() const { return FCanvas->Font(); }
  void SetFont(TFont* Value) { FCanvas->Font()->Assign(Value); }
  TPen* Pen() const { return FCanvas->Pen(); }
  void SetPen(TPen* Value) { FCanvas->Pen()->Assign(Value); }
  TCopyMode CopyMode() const { return FCanvas->CopyMode(); }
  void SetCopyMode(TCopyMode Value) { FCanvas->SetCopyMode(Value); }
  HDC Handle() const { return FCanvas->Handle(); }
  TPoint WindowOrg() const;
  void SetWindowOrg(const TPoint& Value);
  TPoint ViewportOrg() const;
  void SetViewportOrg(const TPoint& Value);
  // Viewport origin minus window origin.
  TPoint DCOrigin() const;

  // Three independent stacks; popping an empty one does nothing.
  void SaveDC();
  void RestoreDC();
  void SaveState();
  void RestoreState();
  void SaveClipRegion();
  void RestoreClipRegion();

  // A new region the caller owns: the DC's clip region, or (0, 0, 30000,
  // 30000) when it has none; moved by minus DCOrigin when AConsiderOrigin.
  TcxRegion* GetClipRegion(bool AConsiderOrigin = true);
  void SetClipRegion(TcxRegion* ARegion, TcxRegionOperation AOperation, bool ADestroyRegion = true,
                     bool AConsiderOrigin = true);
  void ExcludeClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  bool RectVisible(const TRect& R);
  bool RectFullyVisible(const TRect& R);
  void ExcludeFrameRect(const TRect& R, Integer ALineWidth = 1, TcxBorders ABorders = cxBordersAll);

  void FillRect(const TRect& R, TColor AColor);
  void FillRect(const TRect& R, TBitmap* ABitmap = nullptr, bool AExcludeRect = false);
  void FillRect(TRect R, const TcxViewParams& AParams, TcxBorders ABorders = {}, TColor ABorderColor = clDefault,
                Integer ALineWidth = 1, bool AExcludeRect = false);
  void FrameRect(const TRect& R, TColor Color = clDefault, Integer ALineWidth = 1, TcxBorders ABorders = cxBordersAll,
                 bool AExcludeFrame = false);
  void DrawComplexFrame(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor,
                        TcxBorders ABorders = cxBordersAll, Integer ABorderWidth = 1);
  void DrawEdge(const TRect& R, bool ASunken, bool AOuter, TcxBorders ABorders = cxBordersAll);
  void FillRegion(TcxRegion* ARegion, TColor AColor = clDefault);
  void FillRegion(HRGN ARegion, TColor AColor = clDefault);
  void FrameRegion(TcxRegion* ARegion, TColor AColor = clDefault, Integer ABorderWidth = 1, Integer ABorderHeight = 1);
  void FrameRegion(HRGN ARegion, TColor AColor = clDefault, Integer ABorderWidth = 1, Integer ABorderHeight = 1);
  void DrawRegion(TcxRegion* ARegion, TColor AContentColor = clDefault, TColor ABorderColor = clNone,
                  Integer ABorderWidth = 1, Integer ABorderHeight = 1);
  void DrawRegion(HRGN ARegion, TColor AContentColor = clDefault, TColor ABorderColor = clNone,
                  Integer ABorderWidth = 1, Integer ABorderHeight = 1);
  void InvertRect(const TRect& R);
  void InvertFrame(const TRect& R, Integer ABorderSize);
  void DrawFocusRect(const TRect& R);
  void DrawFocusRectEx(const TRect& R, TcxBorders ABorders, bool AExclude = false);
  void DrawDesignSelection(const TRect& ARect, Integer AWidth = 2);

  void MoveTo(Integer X, Integer Y) { FCanvas->MoveTo(X, Y); }
  void LineTo(Integer X, Integer Y) { FCanvas->LineTo(X, Y); }
  void Polyline(const TPointArray& Points) { FCanvas->Polyline(Points); }
  void Polygon(const TPointArray& Points) { FCanvas->Polygon(Points); }
  void Rectangle(const TRect& R) { FCanvas->Rectangle(R); }
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) { FCanvas->Rectangle(X1, Y1, X2, Y2); }
  void SetPixel(Integer X, Integer Y, TColor Value) { FCanvas->SetPixels(X, Y, Value); }
  void Draw(Integer X, Integer Y, TGraphic* Graphic) { FCanvas->Draw(X, Y, Graphic); }
  void CopyRect(const TRect& Dest, TCanvas* ACanvas, const TRect& Source) { FCanvas->CopyRect(Dest, ACanvas, Source); }
  void BeginPath();
  void EndPath();
  void WidenPath();
  // A new region from the DC's current path.
  TcxRegion* PathToRegion(bool AConsiderOrigin = true);

  void Pie(const TRect& R, const TPoint& ARadial1, const TPoint& ARadial2);
  // Angles in degrees, counter-clockwise from the positive x axis.
  void Pie(const TRect& R, Integer AStartAngle, Integer ASweepAngle);

  void SetBrushColor(TColor Value);
  Integer FontHeight(TFont* AFont);
  // Degrees; the font is re-created with that escapement.
  void SetFontAngle(Integer Value);
  void GetParams(TcxViewParams& AParams) const;
  void SetParams(const TcxViewParams& AParams);

  void DrawTexT(const String& Text, TRect R, Cardinal Flags, bool Enabled = true);
  void DrawTexT(const String& Text, TRect R, Cardinal Flags, bool Enabled, TcxRotationAngle ARotationAngle);
  void DrawTexT(const String& Text, const TRect& R, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                bool AMultiLine, bool AShowEndEllipsis);
  TSize TextExtent(const String& Text);
  void TextExtent(const String& Text, TRect& R, Cardinal Flags);
  Integer TextWidth(const String& Text) { return TextExtent(Text).cx; }
  Integer TextHeight(const String& Text) { return TextExtent(Text).cy; }
  void AlignMultiLineTextRectVertically(TRect& R, const String& AText, TcxAlignmentVert AAlignmentVert, bool AWordBreak,
                                        bool AShowPrefix, bool AEnabled = true, bool ADontBreakChars = false,
                                        bool AEndEllipsis = false);
  void GetTextStringsBounds(String Text, TRect R, Cardinal Flags, bool Enabled, TRectArray& ABounds);

  void DrawGlyph(Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled = true, TColor ABackgroundColor = clNone);
  void DrawImage(TCustomImageList* Images, Integer X, Integer Y, Integer Index, bool Enabled = true);
  // ABitmap over the background (ABackground, else what the canvas shows
  // at X, Y) at constant alpha.
  void TransparentDraw(Integer X, Integer Y, TBitmap* ABitmap, Byte AAlpha, TBitmap* ABackground = nullptr);
  void RotateBitmap(TBitmap* ABitmap, TcxRotationAngle ARotationAngle, bool AFlipVertically = false);
  void FlipHorizontally(TBitmap* ABitmap);

  // The DC with the font selected into it and its colour set, for direct
  // text calls.
  HDC FontDC();

 private:
  struct TcxDCState {
    HDC Handle;
    Integer State;
  };
  struct TcxCanvasState;

  TCanvas* FCanvas;
  std::vector<TcxDCState> FSavedDCs;
  TList FSavedRegions;
  std::vector<TcxCanvasState> FSavedStates;
};

class TcxScreenCanvas : public TcxCanvas {
  QV_CLASS(TcxScreenCanvas, TcxCanvas)
 public:
  TcxScreenCanvas();
  ~TcxScreenCanvas() override;
  // Gives the screen DC back; it is taken again on next use.
  void Dormant();

 private:
  std::unique_ptr<TScreenCanvas> FScreenCanvas;
};

// One canvas object re-targeted, in nested fashion, to whatever DC or
// framework canvas is being painted.
class TcxPaintCanvas : public TcxCanvas {
  QV_CLASS(TcxPaintCanvas, TcxCanvas)
 public:
  TcxPaintCanvas();
  ~TcxPaintCanvas() override;

  void BeginPaint(HDC ADC);
  void BeginPaint(TCanvas* ACanvas);
  // Nothing when no level is open.
  void EndPaint();
  Integer Counter() const { return FCounter; }

 private:
  struct TcxPaintCanvasState {
    TCanvas* PrevCanvas = nullptr;
    Integer FSaveDC = 0;
    HDC DC = nullptr;
    std::unique_ptr<TCanvas> TempCanvas;
  };
  void EnsureLevel();

  Integer FCounter = 0;
  std::vector<TcxPaintCanvasState> FSavedStates;
};

// ---- bitmaps -----------------------------------------------------------------

enum TcxBitmapTransformationMode {
  btmDingy,
  btmDirty,
  btmGrayScale,
  btmSetOpaque,
  btmMakeMask,
  btmFade,
  btmDisable,
  btmCorrectBlend,
  btmHatch,
  btmClear,
  btmResetAlpha
};

// A framework bitmap with its own TcxCanvas and update locking: changes
// inside BeginUpdate/EndUpdate are reported once, at the end.
class TcxBitmap : public TBitmap {
  QV_CLASS(TcxBitmap, TBitmap)
 public:
  // 24 bits per pixel.
  TcxBitmap() : TcxBitmap(0, 0) {}
  TcxBitmap(Integer AWidth, Integer AHeight);
  explicit TcxBitmap(const TRect& ARect);
  TcxBitmap(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat);
  TcxBitmap(const TRect& ARect, TPixelFormat APixelFormat);
  ~TcxBitmap() override;

  void BeginUpdate() { ++FLockCount; }
  // Leaves a level without any notification.
  void CancelUpdate() { --FLockCount; }
  void EndUpdate(bool AForceUpdate = true);
  Integer LockCount() const { return FLockCount; }

  void CopyBitmap(TBitmap* ASrcBitmap, DWORD ACopyMode = cxSrcCopy);
  void CopyBitmap(TBitmap* ASrcBitmap, const TRect& ADestRect, const TPoint& ASrcTopLeft, DWORD ACopyMode = cxSrcCopy);
  void Rotate(TcxRotationAngle ARotationAngle, bool AFlipVertically = false);
  // Negative sizes become 0; an equal size changes nothing.
  void SetSize(Integer AWidth, Integer AHeight) override;
  void SetSize(const TRect& ARect) { SetSize(ARect.Width(), ARect.Height()); }

  TRect ClientRect() { return {0, 0, Width(), Height()}; }
  TcxCanvas* cxCanvas() const { return FcxCanvas.get(); }
  bool CompressData() const { return FCompressData; }
  void SetCompressData(bool Value) { FCompressData = Value; }

  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

  // The plain copy raster operation.
  static constexpr DWORD cxSrcCopy = 0x00CC0020;

 protected:
  struct TNoSetup {};
  explicit TcxBitmap(TNoSetup) {}
  void SetupBitmap(TPixelFormat APixelFormat, Integer AWidth, Integer AHeight);
  void Changed(TObject* Sender) override;
  virtual void CheckAfterChange() {}

 private:
  bool FCompressData = false;
  std::unique_ptr<TcxCanvas> FcxCanvas;
  Integer FLockCount = 0;
  bool FModified = false;
};

// 32 bits per pixel (blue, green, red, alpha), guaranteed after every
// unlocked change.
class TcxBitmap32 : public TcxBitmap {
  QV_CLASS(TcxBitmap32, TcxBitmap)
 public:
  TcxBitmap32() : TcxBitmap32(0, 0) {}
  // Not cleared.
  TcxBitmap32(Integer AWidth, Integer AHeight);
  TcxBitmap32(Integer AWidth, Integer AHeight, bool AClear);
  explicit TcxBitmap32(const TRect& ARect, bool AClear = false);

  void LoadFromStream(TStream* Stream) override;
  // Every byte 0.
  virtual void Clear();
  bool IsAlphaUsed();

  // Bottom row first.
  void GetBitmapColors(TRGBColors& AColors);
  void SetBitmapColors(const TRGBColors& AColors);

  void AlphaBlend(TcxBitmap32* ADestBitmap, const TRect& ARect, bool ASmoothImage, Byte AConstantAlpha = 255);
  void Darken(Byte APercent);
  void Lighten(Byte APercent);
  // Clears the pixels where the mask is white.
  void Filter(TBitmap* AMaskBitmap);
  void Invert();
  void MakeOpaque() { SetAlphaChannel(255); }
  void SetAlphaChannel(Byte Alpha);
  void RecoverTransparency(TColor ATransparentColor);

 protected:
  explicit TcxBitmap32(TNoSetup) : TcxBitmap(TNoSetup{}) {}
  void CheckAfterChange() override;
};

// The colours that count as transparent: RGB values, blue in the low byte.
class TcxColorList : public TList {
  QV_CLASS(TcxColorList, TList)
 public:
  void Add(TColor AColor);
  bool Contains(Cardinal ARGB) const;
  Cardinal Color(Integer AIndex) const;
};

#pragma pack(push, 1)
struct TcxHatchData {
  Cardinal Color1;  // a 32-bit pixel value, blue in the low byte
  Byte Alpha1;
  Cardinal Color2;
  Byte Alpha2;
  Byte Step;
};
#pragma pack(pop)

// A 32-bit bitmap with a transparent background value and a list of colours
// that count as transparent, and the per-pixel transformations of glyphs.
class TcxAlphaBitmap : public TcxBitmap32 {
  QV_CLASS(TcxAlphaBitmap, TcxBitmap32)
 public:
  TcxAlphaBitmap() : TcxAlphaBitmap(0, 0) {}
  TcxAlphaBitmap(Integer AWidth, Integer AHeight);
  explicit TcxAlphaBitmap(const TRect& ARect);
  // ATransparentBkColor is the 32-bit pixel value (blue in the low byte).
  TcxAlphaBitmap(Integer AWidth, Integer AHeight, Cardinal ATransparentBkColor);
  ~TcxAlphaBitmap() override;

  void Clear() override;
  void TransformBitmap(TcxBitmapTransformationMode AMode);
  void DrawHatch(const TcxHatchData& AHatchData);
  void DrawHatch(TColor AColor1, TColor AColor2, Byte AStep, Byte AAlpha1, Byte AAlpha2);
  void DrawShadow(TBitmap* AMaskBitmap, Integer AShadowSize, TColor AShadowColor = clBtnShadow,
                  bool AInflateSize = false);
  void Shade(TBitmap* AMaskBitmap);
  void RecoverAlphaChannel(TColor ATransparentColor);
  void RefreshImage(Integer AWidth, Integer AHeight);
  void RefreshImage(const TRect& ARect) { RefreshImage(ARect.Width(), ARect.Height()); }

  Cardinal TransparentBkColor() const { return FTransparentBkColor; }
  void SetTransparentBkColor(Cardinal Value) { FTransparentBkColor = Value; }
  TcxColorList* TransparentPixels() const { return FTransparentPixels.get(); }
  TPoint CurrentColorIndex() const { return FCurrentColorIndex; }
  bool IsColorTransparent(Cardinal APixel) const;

 private:
  void TransformPixel(TcxBitmapTransformationMode AMode, Cardinal& APixel);

  Cardinal FTransparentBkColor = 0;
  std::unique_ptr<TcxColorList> FTransparentPixels;
  TPoint FCurrentColorIndex;
  TcxHatchData FHatchData{};
};

// ---- brush cache ----------------------------------------------------------------

QV_EXCEPTION(EBrushCache, EzqException)

// Solid brushes shared by colour between the cells of a grid-like control:
// one counted brush per colour, the system brushes for system colours.
class TcxBrushCache : public TObject {
  QV_CLASS(TcxBrushCache, TObject)
 public:
  TcxBrushCache() = default;
  ~TcxBrushCache() override;

  // Releases ABrush, then makes it the brush of AColor.
  void SetBrushColor(TBrush*& ABrush, TColor AColor);
  // Gives a brush back and clears the variable. A brush the cache does not
  // hold (nil, a system brush, one already freed) is ignored; giving back
  // more than was taken raises EBrushCache "Release unused brush".
  void ReleaseBrush(TBrush*& ABrush);
  // Inside an update, brushes whose last user went stay for reuse.
  void BeginUpdate() { ++FLockRef; }
  void EndUpdate();
  Integer Count() const { return Integer(FCount); }
  Cardinal Capacity() const { return FCapacity; }

 private:
  struct TcxBrushData {
    TBrush* Brush;
    TColor Color;
    Integer RefCount;
  };
  TBrush* Add(TColor AColor);
  // The sorted place of AColor and whether an entry is there.
  Integer Find(TColor AColor, bool& AFound) const;
  void Delete(Integer AIndex);
  void Pack();

  std::vector<TcxBrushData> FData;
  Cardinal FCount = 0, FCapacity = 0;
  Integer FLockRef = 0, FDeletedCount = 0;
};

enum TcxImageDrawMode { idmNormal, idmDisabled, idmFaded, idmGrayScale, idmDingy, idmShadowed };

// Draws a glyph itself when it can; True skips the library's drawing.
using TcxDrawGlyphHook = bool (*)(TcxCanvas* ACanvas, TCustomImageList* AImages, Integer AImageIndex,
                                  TcxImageDrawMode ADrawMode, const TRect& AGlyphRect, TBitmap* AGlyph);

namespace cxGraphics {

// ---- blending, resampling and glyphs ---------------------------------------------

// Whether the platform's AlphaBlend was found in "msimg32.dll".
bool IsAlphaBlendAvailable();
// Source-over with a constant alpha: the platform's road and the software
// one, which the complex road of the blends falls back on.
void SystemAlphaBlend(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, const TRect& ASrcRect,
                      Byte AConstantAlpha = 255);
void SoftwareAlphaBlend(TcxBitmap32* ADest, TcxBitmap32* ASource, Byte AConstantAlpha = 255);

// ASrcRect (all of the source when empty) blended onto ADestRect.
void BlendBitmapOntoDC(HDC ADestDC, TBitmap* ASrcBitmap, const TRect& ADestRect, Byte AConstantAlpha = 255,
                       bool ASmoothImage = false, const TRect& ASrcRect = TRect{});
void AlphaBlendBitmaps(TBitmap* ADestBitmap, TBitmap* ASrcBitmap, const TRect& ADestRect, Byte AConstantAlpha = 255,
                       bool ASmoothImage = false, const TRect& ASrcRect = TRect{});
void AlphaBlendDCs(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, Byte AConstantAlpha, bool ASmoothImage,
                   const TRect& ASrcRect);
void BlitRect(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, DWORD ARop, const TPoint& ASrcTopLeft = TPoint{});
void DrawBitmapToDC(HDC ADestDC, TBitmap* ASrcBitmap, const TRect& ADestRect, DWORD ARop,
                    const TPoint& ASrcPoint = TPoint{});
// A new 32-bit bitmap the caller frees.
TcxBitmap32* CopyDCRectToBitmap(HDC ASrcDC, const TRect& ASrcRect);
// Resamples into ADestination's size: Lanczos-3, or the platform's
// half-tone stretch unless forced.
void SmoothResizeBitmap(TBitmap* ASource, TBitmap* ADestination, bool AForceLanczos = false);
// Nil for no source.
TcxAlphaBitmap* CreateAlphaBitmapCopy(TBitmap* ASourceBitmap);
TBitmap* NewBitmap(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat = pf32bit);
TBitmap* NewBitmapOfSize(const TSize& ASize, TPixelFormat APixelFormat = pf32bit);
bool IsRectSizeEqual(const TRect& R1, const TRect& R2);

void DrawGlyphImage(HDC ADC, const TRect& AGlyphRect, const TRect& ADrawRect, bool AUseGlyphTransparency,
                    TColor ATransparentColor, TBrush* ABackgroundBrush, bool ASmoothResize, TcxImageDrawMode ADrawMode,
                    Integer AImageIndex, TCustomImageList* AImages, TBitmap* AGlyph);
// The hook is process-wide; toolbars clear it while they draw cached glyphs.
extern TcxDrawGlyphHook CustomDrawGlyphHook;

void MakeMaskFromAlpha(TBitmap* ASource32, TBitmap* AMask);
void MakeAlphaFromTransparentColor(TBitmap* ASource, TcxBitmap32* ADest);
inline void ConvertToGlyph32(TBitmap* ASource, TcxBitmap32* ADest) { MakeAlphaFromTransparentColor(ASource, ADest); }
void TintBitmap(TcxBitmap32* ABitmap32, TColor AColor);
TColor GetMediumHighlightColor();
TColor GetLightHighlightColor();
TColor GetNearestScreenColor(TColor AColor);
void DrawHatchOnDC(HDC ADC, const TRect& R, TColor AColor1, TColor AColor2, Byte AStep = 4, Byte AAlpha1 = 255,
                   Byte AAlpha2 = 255);

// A hatched marker in R, kind 0 light green, 1 light red, with a drop
// shadow; R and its shadow are then cut out of the clip region.
void DrawHatchedMarker(TcxCanvas* ACanvas, const TRect& R, Integer AKind);
// The look-and-feel unit's colour mix, which it sets at its start-up; until
// then each channel is scaled by the percentage here.
extern TColor (*MixColorWithBlackProc)(TColor AColor, Integer APercent);

TSize GetScreenPixelsPerInch();
Integer GetScreenDPI();
Integer ScaleByScreenDPI(Integer AValue);

// The shared work bitmaps, prepared (resized and cleared) to the size asked.
void PrepareWorkBitmap(TcxAlphaBitmap*& ABitmap, Integer AWidth, Integer AHeight);
TcxAlphaBitmap* GetDrawBitmap(Integer AWidth, Integer AHeight);
TcxAlphaBitmap* GetImageBitmap(Integer AWidth, Integer AHeight);
TcxAlphaBitmap* GetMaskBitmap(Integer AWidth, Integer AHeight);

// The brushes of the system colours 0 to 30.
TBrush* GetSystemBrush(Integer AIndex);

// The shared canvases, made on first use; nil once the unit is finalising.
TcxScreenCanvas* GetSharedScreenCanvas();
TcxPaintCanvas* GetSharedPaintCanvas();

// DrawText of ACount characters (-1 = all) with the DC's background mode
// and (unless clDefault) text colour set for the call; the text height.
Integer DrawTextColored(HDC ADC, const String& AText, TRect& R, Integer ABkMode, TColor AColor, Integer ACount,
                        Cardinal AFormat);
// Text turned by AAngle through a bitmap; ra0 draws directly.
Integer DrawTextRotated(TcxCanvas* ACanvas, const String& AText, const TRect& R, TcxRotationAngle AAngle, TColor AColor,
                        Cardinal AFormat);

// Premultiplied source-over with a constant alpha, on one 32-bit pixel.
void BlendPixel(Cardinal& ADest, Cardinal ASource, Byte AConstantAlpha);

// The stream form of bitmap data: a 10-byte header (payload size, "QZBM",
// version), then for version 2 the block size, the head length and the head,
// then runs of blocks. Exposed for the tests of the format.
std::vector<Byte> EncodeBitmapData(const Byte* AData, size_t ASize, Byte ABlockSize);
// Decodes a payload of the given version; false when it is malformed.
bool DecodeBitmapData(const Byte* APayload, size_t ASize, Word AVersion, std::vector<Byte>& AData);

// Enters the unit's start-up and shut-down; a second call does nothing.
void RegisterUnit();

}  // namespace cxGraphics

// ---- text measuring, wrapping and backgrounds under controls -----------------

// Controls that paint their own border on request; the background painter
// asks whether it may draw the window's 3-D border.
class IcxPaintControlsHelper {
 public:
  virtual ~IcxPaintControlsHelper() = default;
  virtual bool AllowDrawBorder() = 0;
};

class TChangeLink;
class TComponent;
class TGraphic;
class TStrings;
class TWinControl;
struct LOGBRUSH;
struct LOGFONTW;
struct LOGPEN;
struct BITMAP;
struct TEXTMETRICW;

namespace cxGraphics {

// Measuring; the routines with a font measure on the shared screen canvas
// and give its DC back afterwards.
bool GetTextExtentOnDC(HDC ADC, const String& AText, TSize& ASize, Integer ACount = -1);
TSize GetFontTextExtent(TFont* AFont, const String& AText, Integer AFontSize = 0);
Integer GetFontTextWidth(TFont* AFont, const String& AText, Integer AFontSize = 0);
Integer GetFontTextHeight(TFont* AFont);
Integer GetDCTextHeight(HDC ADC);
bool GetFontTextMetrics(TFont* AFont, TEXTMETRICW& AMetrics);
// The single-line text rectangle's width and height.
TSize GetTextSizeOnDC(HDC ADC, const String& AText);
inline TSize TextSizeOnDC(HDC ADC, const String& AText) { return GetTextSizeOnDC(ADC, AText); }
// The narrowest rectangle in which AText wraps into ALineCount lines (0: any
// number); R starts at the origin.
void FitTextRectToLines(HDC ADC, const String& AText, Integer ALineCount, TRect& R, bool AFixedHeight = false);
// AText cut to AWidth with "..." at its end (kind 0) or in its path (kind 1);
// a null ADC measures on the screen.
void ShortenTextWithEllipsis(HDC ADC, TFont* AFont, const String& AText, String& AResult, Integer AEllipsisKind,
                             Integer AWidth);
// Whether day names are abbreviated by their last character.
bool UseLastCharForAbbreviation(Byte ACharset, const String& AText);
// The character set that DEFAULT_CHARSET stands for in the user's locale.
Byte GetSystemDefaultCharset();
// Whether the user's locale is Chinese, Japanese or Korean.
bool IsFarEastLocale();

bool OutputTextAt(HDC ADC, const String& AText, const TPoint& APoint, Integer ACount = -1, UINT AOptions = 0,
                  const TRect* AClipRect = nullptr);
void SetCanvasViewParams(TcxCanvas* ACanvas, const TcxViewParams& AParams);
void InvalidateWindowRect(HWND AHandle, const TRect& ARect, bool AEraseBackground = true);
void InvalidateWindow(HWND AHandle, bool AEraseBackground = true);

// Appends the lines of AText wrapped to R's width; runs of spaces are kept.
void WrapTextToLines(const String& AText, TcxCanvas* ACanvas, const TRect& R, TStrings* ALines);

// Paints what the parent shows under R of the control (themed when the
// visual styles allow); true when the canvas kept its DC.
bool DrawParentBackgroundThemed(TWinControl* AControl, TcxCanvas* ACanvas, const TRect& R);
// Paints the parent, and with APaintSiblings its windowed children below the
// control, into the canvas under R (the control's client coordinates).
void PaintParentUnderControl(TWinControl* AControl, TcxCanvas* ACanvas, const TRect& R, bool APaintSiblings);
void PaintParentUnderControlAt(TWinControl* AControl, TcxCanvas* ACanvas, const TRect& R, bool APaintSiblings,
                               const TPoint& AOffset);

// Stores AValue in AField, moving the free notification of AComponent and
// the change link over, and fires the link's change.
void AssignImageList(TCustomImageList* AValue, TCustomImageList*& AField, TChangeLink* AChangeLink,
                     TComponent* AComponent);
void ShrinkRectByMargins(TRect& R, const TRect& AMargins);
bool IsGraphicPresent(TGraphic* AGraphic);
bool IsImageIndexValid(TCustomImageList* AImages, Integer AIndex);
bool ReadBitmapInfo(HBITMAP AHandle, BITMAP& AData);
bool ReadBrushInfo(HBRUSH AHandle, LOGBRUSH& AData);
bool ReadFontInfo(HFONT AHandle, LOGFONTW& AData);
bool ReadPenInfo(HPEN AHandle, LOGPEN& AData);
// The height of the current cursor below its hot spot, and its width.
void MeasureCursorExtent(TSize& AExtent);

}  // namespace cxGraphics
