#pragma once
// The framework's graphics classes: colours, the font, pen and brush with
// change notification over shared drawing objects, the canvas over a device
// context, and the graphic classes (bitmaps, icons, pictures with their
// registry of file formats).

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "platform/WinTypes.h"

class TStream;
class TFiler;
struct TIdentMap;
struct LOGFONTW;

QV_EXCEPTION(EInvalidGraphic, Exception)
QV_EXCEPTION(EInvalidGraphicOperation, Exception)

// ---- colours -----------------------------------------------------------------

// 0x00BBGGRR; 0xFF0000nn names system colour nn; clNone and clDefault are
// markers the callers test for.
using TColor = Integer;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
                 clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                 clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clLtGray = 0xC0C0C0, clDkGray = 0x808080, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1, clActiveCaption = clSystemColor | 2,
                 clInactiveCaption = clSystemColor | 3, clMenu = clSystemColor | 4, clWindow = clSystemColor | 5,
                 clWindowFrame = clSystemColor | 6, clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                 clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
                 clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12,
                 clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
                 clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
                 clInactiveCaptionText = clSystemColor | 19, clBtnHighlight = clSystemColor | 20,
                 cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22, clInfoText = clSystemColor | 23,
                 clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26,
                 clGradientActiveCaption = clSystemColor | 27, clGradientInactiveCaption = clSystemColor | 28,
                 clMenuHighlight = clSystemColor | 29, clMenuBar = clSystemColor | 30;

// System colours resolve to the system's current value; others pass through.
COLORREF ColorToRGB(TColor Color);
// "clRed" and friends; other values as "$00BBGGRR".
String ColorToString(TColor Color);
// A colour name or a number ("$FF", "255"); raises EConvertError otherwise.
TColor StringToColor(const String& S);
bool ColorToIdent(Integer Color, String& Ident);
bool IdentToColor(const String& Ident, Integer& Color);
// The names of colours, for properties of type TColor.
const TIdentMap* ColorIdentMap();

// ---- font, pen, brush --------------------------------------------------------

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
using TFontCharset = Byte;
// The names of character sets ("DEFAULT_CHARSET"), for properties of type TFontCharset.
const TIdentMap* FontCharsetIdentMap();
using TFontName = String;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// The binary raster operation (R2_*) of a pen mode, and back (pmCopy when
// none matches).
Integer PenModeToRop2(TPenMode Mode);
TPenMode Rop2ToPenMode(Integer Rop2);

class TBitmap;
class TCanvas;
struct TGraphicsResource;

// Base of font, pen and brush: their data lives in a shared resource, one per
// distinct value, so that equal objects share one drawing object handle.
// Every change is reported once through OnChange.
class TGraphicsObject : public TPersistent {
  QV_CLASS(TGraphicsObject, TPersistent)
 public:
  ~TGraphicsObject() override;
  TNotifyEvent OnChange;
  // Called before a change takes effect (the canvas deselects the handle).
  TNotifyEvent OnChanging;
  // Whether another object shares this one's drawing object.
  bool HandleAllocated() const;

 protected:
  TGraphicsObject() = default;
  virtual void Changed();
  void Changing();
  TGraphicsResource* FResource = nullptr;
};

class TFont : public TGraphicsObject {
  QV_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  // The font object; created on first use from the font's description.
  HFONT Handle();
  // Takes over the font object: the description is read back from it.
  void SetHandle(HFONT Value);
  // The description as the system's logical font.
  void GetLogFont(LOGFONTW& LogFont) const;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Height() const;
  void SetHeight(Integer Value);
  // Points: -Height * 72 / PixelsPerInch, rounded.
  Integer Size() const;
  void SetSize(Integer Value);
  String Name() const;
  void SetName(const String& Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);
  TFontPitch Pitch() const;
  void SetPitch(TFontPitch Value);
  TFontCharset Charset() const;
  void SetCharset(TFontCharset Value);
  Integer Orientation() const;
  void SetOrientation(Integer Value);
  TFontQuality Quality() const;
  void SetQuality(TFontQuality Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }

 private:
  TColor FColor;
  Integer FPixelsPerInch;
};

class TPen : public TGraphicsObject {
  QV_CLASS(TPen, TGraphicsObject)
 public:
  TPen();
  ~TPen() override;
  void Assign(TPersistent* Source) override;

  HPEN Handle();
  // Takes over the pen object; colour, style and width are read back from it.
  void SetHandle(HPEN Value);
  TColor Color() const;
  void SetColor(TColor Value);
  TPenStyle Style() const;
  void SetStyle(TPenStyle Value);
  Integer Width() const;
  void SetWidth(Integer Value);
  // Not part of the pen object: the canvas applies it as the DC's ROP2.
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);

 private:
  TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
  QV_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush();
  ~TBrush() override;
  void Assign(TPersistent* Source) override;

  HBRUSH Handle();
  // Takes over the brush object; colour and style are read back from it.
  void SetHandle(HBRUSH Value);
  TColor Color() const;
  // A colour on a clear brush makes it solid.
  void SetColor(TColor Value);
  TBrushStyle Style() const;
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap, not owned: the brush keeps a copy of its pixels, made
  // when it is set; nil goes back to colour and style.
  TBitmap* Bitmap() const;
  void SetBitmap(TBitmap* Value);
};

// ---- canvas ------------------------------------------------------------------

enum TCanvasStates { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = TSet<TCanvasStates>;

enum TTextFormats {
  tfBottom,
  tfCalcRect,
  tfCenter,
  tfEditControl,
  tfEndEllipsis,
  tfPathEllipsis,
  tfExpandTabs,
  tfExternalLeading,
  tfLeft,
  tfModifyString,
  tfNoClip,
  tfNoPrefix,
  tfRight,
  tfRtlReading,
  tfSingleLine,
  tfTop,
  tfVerticalCenter,
  tfWordBreak,
};
using TTextFormat = TSet<TTextFormats>;

using TCopyMode = Integer;

class TGraphic;

class TCanvas : public TPersistent {
  QV_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  // The DC, with the canvas's font, pen and brush selected; made by
  // CreateHandle on first use (raises EInvalidOperation "Canvas does not
  // allow drawing" when none can be made).
  HDC Handle();
  // Adopts a DC (0 lets go of the current one); the canvas never frees it.
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  // The DC as it stands (0 without one), nothing selected into it: for code
  // that reads what others selected there.
  HDC CurrentHandle() const { return FHandle; }
  // Selects the stock objects back into the DC and forgets which are chosen,
  // so that the next drawing selects the font, pen and brush again.
  void Refresh();

  // Serialises drawing from several threads; nests per thread.
  void Lock();
  bool TryLock();
  void Unlock();
  Integer LockCount() const { return FLockCount; }

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TPoint PenPos();
  void SetPenPos(const TPoint& Value) { MoveTo(Value.X, Value.Y); }
  // The clip box in logical coordinates.
  TRect ClipRect();
  TColor Pixels(Integer X, Integer Y);
  void SetPixels(Integer X, Integer Y, TColor Value);
  Integer TextFlags() const { return FTextFlags; }
  void SetTextFlags(Integer Value) { FTextFlags = Value; }
  TCanvasState State() const { return FState; }

  void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void DrawFocusRect(const TRect& Rect);

  // Copies Source of Canvas into Dest with the copy mode, stretching.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Source of Bitmap into Dest, its pixels of Color replaced by the brush.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  // With Opacity below 255 the graphic is blended over what is there.
  void Draw(Integer X, Integer Y, TGraphic* Graphic, Byte Opacity);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);

  void TextOut(Integer X, Integer Y, const String& Text);
  // Text clipped to Rect (ETO_CLIPPED, plus ETO_OPAQUE unless the brush is clear).
  void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
  // Formatted text (DrawText flags from TextFormat); with tfCalcRect only
  // measures, setting Rect.
  void TextRect(TRect& Rect, String& Text, TTextFormat TextFormat);
  TSize TextExtent(const String& Text);
  Integer TextWidth(const String& Text) { return TextExtent(Text).cx; }
  Integer TextHeight(const String& Text) { return TextExtent(Text).cy; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  // Makes the DC: the base has none.
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();
  // Makes sure the DC exists and the listed objects are selected into it.
  void RequiredState(TCanvasState ReqState);
  void DeselectHandles();

 private:
  void CreateFont();
  void CreatePen();
  void CreateBrush();
  void FontChanged(TObject* Sender);
  void PenChanged(TObject* Sender);
  void BrushChanged(TObject* Sender);
  void ObjectChanging(TObject* Sender);

  HDC FHandle = nullptr;
  TCanvasState FState;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode;
  Integer FTextFlags = 0;
  Integer FLockCount = 0;
  struct TLock;
  std::unique_ptr<TLock> FLock;
};

// ---- graphics ----------------------------------------------------------------

class TGraphic : public TInterfacedPersistent {
  QV_CLASS(TGraphic, TInterfacedPersistent)
 public:
  TGraphic() = default;

  virtual bool Empty() = 0;
  virtual Integer Width() = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual Integer Height() = 0;
  virtual void SetHeight(Integer Value) = 0;
  virtual void SetSize(Integer AWidth, Integer AHeight);
  virtual bool Transparent() { return FTransparent; }
  virtual void SetTransparent(bool Value);
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE) {}
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  // Reads the graphic from the stream's position to its end (a format may
  // stop at its own end marker); bad data raises EInvalidGraphic.
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName);
  // A resource of type RCDATA (BITMAP for bitmaps) of the module.
  virtual void LoadFromResourceName(HMODULE Instance, const String& ResName);
  virtual void LoadFromClipboardFormat(Word, uintptr_t, HPALETTE) {}
  // The graphic as the clipboard takes it: a format and a handle of that
  // format that the clipboard then owns. Here: drawn onto a bitmap of its
  // size.
  virtual void SaveToClipboardFormat(Word& AFormat, uintptr_t& AData, HPALETTE& APalette);

  void DefineProperties(TFiler* Filer) override;
  // The form-resource form of the graphic: its stream data.
  virtual void ReadData(TStream* Stream);
  virtual void WriteData(TStream* Stream);

  TNotifyEvent OnChange;

 protected:
  friend class TCanvas;
  friend class TPicture;
  virtual void Changed(TObject* Sender);
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual void DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity);
  virtual bool Equals(TGraphic* Graphic);
  bool FTransparent = false;

 private:
  bool FModified = false;
};

using TGraphicClass = TClass;

// ---- bitmap ------------------------------------------------------------------

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType { bmDIB, bmDDB };
enum TTransparentMode { tmAuto, tmFixed };
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmapCanvas;

class TBitmap : public TGraphic {
  QV_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(Integer AWidth, Integer AHeight);
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  bool Empty() override;
  Integer Width() override { return FWidth; }
  void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
  Integer Height() override { return FHeight; }
  void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
  // Keeps the pixels that still fit; new pixels are 0 (black).
  void SetSize(Integer AWidth, Integer AHeight) override;

  // The bitmap's own canvas (created on first use).
  TCanvas* Canvas();
  // Keeps the picture, converting the pixels.
  TPixelFormat PixelFormat();
  void SetPixelFormat(TPixelFormat Value);
  bool Monochrome() { return PixelFormat() == pf1bit; }
  void SetMonochrome(bool Value);
  TBitmapHandleType HandleType() const { return FHandleType; }
  void SetHandleType(TBitmapHandleType Value);
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat Value) { FAlphaFormat = Value; }
  // The first byte of a pixel row (0 = top) in the pixel format; a device
  // bitmap becomes a DIB first. Raises EInvalidGraphicOperation
  // ("Scan line index out of range") outside the rows.
  void* ScanLine(Integer Row);

  HBITMAP Handle();
  // Takes over a bitmap handle (0 empties the bitmap).
  void SetHandle(HBITMAP Value);
  // Lets go of the handle without freeing it; the bitmap is then empty.
  HBITMAP ReleaseHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  // A monochrome mask (white where the transparent colour is), made anew
  // each time and owned by the bitmap.
  HBITMAP MaskHandle();
  HPALETTE Palette() override { return nullptr; }
  // Frees the drawing objects, keeping the picture; the next use makes
  // them again.
  void Dormant();
  void FreeImage();

  // tmAuto: the colour of the bottom-left pixel.
  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // BMP files: the file header, the info header, the colours and the rows.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromResourceName(HMODULE Instance, const String& ResName) override;
  void LoadFromResourceID(HMODULE Instance, Integer ResID);
  // CF_BITMAP: a copy of the bitmap.
  void SaveToClipboardFormat(Word& AFormat, uintptr_t& AData, HPALETTE& APalette) override;
  // CF_BITMAP: the pixels of the clipboard's bitmap; other formats leave it as it is.
  void LoadFromClipboardFormat(Word AFormat, uintptr_t AData, HPALETTE APalette) override;
  // The BMP data of a given byte size (a form resource or a picture stream).
  void LoadFromStreamSize(TStream* Stream, Int64 Size);
  // The form-resource form: the byte size (32-bit), then the BMP data.
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 protected:
  void Changed(TObject* Sender) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) override;
  bool Equals(TGraphic* Graphic) override;

 private:
  friend class TBitmapCanvas;
  void NewImage(Integer AWidth, Integer AHeight, TPixelFormat Format, HBITMAP Copy);
  void HandleNeeded();
  void FreeContext();
  void LoadBmpBytes(const unsigned char* Data, size_t Size);

  HBITMAP FHandle = nullptr;
  HBITMAP FMaskHandle = nullptr;
  Integer FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  TBitmapHandleType FHandleType = bmDDB;
  TAlphaFormat FAlphaFormat = afIgnored;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  // The picture while dormant: BMP bytes.
  std::vector<unsigned char> FDormantData;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

// The canvas over a bitmap: a memory DC with the bitmap selected.
class TBitmapCanvas : public TCanvas {
  QV_CLASS(TBitmapCanvas, TCanvas)
 public:
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
  ~TBitmapCanvas() override;
  // Deselects the bitmap and frees the DC.
  void FreeContext();

 protected:
  void CreateHandle() override;

 private:
  TBitmap* FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
};

// ---- icon, metafile ---------------------------------------------------------

class TIcon : public TGraphic {
  QV_CLASS(TIcon, TGraphic)
 public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* Source) override;

  bool Empty() override { return !FHandle && FData.empty(); }
  Integer Width() override;
  void SetWidth(Integer Value) override;
  Integer Height() override;
  void SetHeight(Integer Value) override;
  bool Transparent() override { return true; }

  HICON Handle();
  // Takes over the icon handle.
  void SetHandle(HICON Value);
  HICON ReleaseHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }

  // .ico files; the bytes read are written back unchanged.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromResourceName(HMODULE Instance, const String& ResName) override;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  void NewImage(HICON Handle, std::vector<unsigned char> Data);
  HICON FHandle = nullptr;
  std::vector<unsigned char> FData;
  Integer FRequestedWidth = 0, FRequestedHeight = 0;
};

// Metafiles are not drawn here; the class exists for callers that name it.
class TMetafile : public TGraphic {
  QV_CLASS(TMetafile, TGraphic)
 public:
  bool Empty() override { return true; }
  Integer Width() override { return FWidth; }
  void SetWidth(Integer Value) override { FWidth = Value; }
  Integer Height() override { return FHeight; }
  void SetHeight(Integer Value) override { FHeight = Value; }
  // Raises EInvalidGraphic: no metafile format is read.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream*) override {}

 protected:
  void Draw(TCanvas*, const TRect&) override {}

 private:
  Integer FWidth = 0, FHeight = 0;
};

// ---- picture -----------------------------------------------------------------

// Holds one graphic of any registered class.
class TPicture : public TInterfacedPersistent {
  QV_CLASS(TPicture, TInterfacedPersistent)
 public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Keeps a copy of Value (nil empties the picture).
  void SetGraphic(TGraphic* Value);
  // Keeps Value itself: for a graphic made only to be handed over, whose
  // pixels are not worth a second copy.
  void TakeGraphic(std::unique_ptr<TGraphic> Value);
  // The graphic as a bitmap, an icon: made (empty) when it is another kind.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  TIcon* Icon();
  void SetIcon(TIcon* Value) { SetGraphic(Value); }
  Integer Width() const;
  Integer Height() const;

  // The graphic class comes from the file's extension; an unknown one
  // raises EInvalidGraphic ("Unknown picture file extension (.%s)").
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  // The class is chosen from the first bytes (BMP, PNG, JPEG, GIF, ICO).
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);

  // Form-resource data: the graphic's class name (a length byte and its
  // characters), then the graphic's own data.
  void DefineProperties(TFiler* Filer) override;
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

  static void RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass);
  static void UnregisterGraphicClass(TGraphicClass AClass);
  // The class registered for an extension (without the dot, any case); nil when none.
  static TGraphicClass FileFormatClass(const String& AExtension);
  // "All (*.bmp;...)|...|Bitmaps (*.bmp)|*.bmp|..." of the classes that
  // descend from GraphicClass.
  static String GraphicFilter(TGraphicClass GraphicClass);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed(TObject* Sender);

 private:
  void ForceType(TGraphicClass GraphicType);
  std::unique_ptr<TGraphic> FGraphic;
};

// Creates a graphic of a class registered with RegisterFileFormat.
TGraphic* CreateGraphic(TGraphicClass AClass);
// The first extension registered for the class, without the dot; empty when none.
String GraphicExtension(TGraphicClass GraphicClass);

// A process-wide DC for measuring text with the screen's resolution.
HDC ScreenDC();
// Logical pixels per inch of the screen.
Integer ScreenPixelsPerInch();
