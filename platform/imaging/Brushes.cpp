// Brushes and pens of the imaging library.

#include <cstring>

#include "platform/imaging/ImagingObjects.h"

using namespace qvImaging;

namespace {

// The brush as its own kind; null for a null brush or one of another kind.
template <class T>
T* As(GpBrush* b) {
  // The cast looks at the object's real type at run time, so a hatch passed where a solid fill is
  // expected comes back null, and the callers turn that into InvalidParameter.
  return dynamic_cast<T*>(b);
}

}  // namespace

// The kind makes the copy itself, so this works for a brush of any kind without a switch here. The
// caller owns the clone and releases it with GdipDeleteBrush.
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone) {
  const TGpBrushKind* k = Kind(brush);
  if (!k || !clone) return InvalidParameter;
  *clone = k->Clone();
  return Ok;
}
// Pens filled from this brush are unaffected, since GdipSetPenBrushFill gave them a clone of their
// own.
GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete brush;
  return Ok;
}
GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type) {
  const TGpBrushKind* k = Kind(brush);
  if (!k || !type) return InvalidParameter;
  *type = k->Type;
  return Ok;
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  auto* b = new TGpSolidFill;
  b->Color = color;
  *brush = b;
  return Ok;
}
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  auto* b = As<TGpSolidFill>(brush);
  if (!b) return InvalidParameter;
  b->Color = color;
  return Ok;
}
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  auto* b = As<TGpSolidFill>(brush);
  if (!b || !color) return InvalidParameter;
  *color = b->Color;
  return Ok;
}

// Null pointers and values outside the enums are refused first with InvalidParameter. Only then is
// the rectangle looked at, so a 0 x 10 rectangle with a valid mode and wrap answers OutOfMemory.
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                      GpWrapMode wrap, GpLineGradient** brush) {
  if (!rect || !brush || mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal ||
      wrap < WrapModeTile || wrap > WrapModeClamp)
    return InvalidParameter;
  // An empty rectangle gives no gradient direction.
  if (rect->Width <= 0 || rect->Height <= 0) return OutOfMemory;
  auto* b = new TGpLineGradient;
  b->Type = BrushTypeLinearGradient;
  b->Rect = *rect;
  b->Colors[0] = color1;
  b->Colors[1] = color2;
  b->Mode = mode;
  b->Wrap = wrap;
  *brush = b;
  return Ok;
}
GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect) {
  auto* b = As<TGpLineGradient>(brush);
  if (!b || !rect) return InvalidParameter;
  *rect = b->Rect;
  return Ok;
}
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2) {
  auto* b = As<TGpLineGradient>(brush);
  if (!b) return InvalidParameter;
  b->Colors[0] = color1;
  b->Colors[1] = color2;
  return Ok;
}
// The array needs room for two entries, which come back in the order GdipSetLineColors takes them.
GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors) {
  auto* b = As<TGpLineGradient>(brush);
  if (!b || !colors) return InvalidParameter;
  colors[0] = b->Colors[0];
  colors[1] = b->Colors[1];
  return Ok;
}
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrap) {
  auto* b = As<TGpLineGradient>(brush);
  if (!b || wrap < WrapModeTile || wrap > WrapModeClamp) return InvalidParameter;
  b->Wrap = wrap;
  return Ok;
}
GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrap) {
  auto* b = As<TGpLineGradient>(brush);
  if (!b || !wrap) return InvalidParameter;
  *wrap = b->Wrap;
  return Ok;
}

GpStatus GdipCreateHatchBrush(GpHatchStyle style, ARGB fore, ARGB back, GpHatch** brush) {
  if (!brush || style < HatchStyleHorizontal || style > HatchStyleMax) return InvalidParameter;
  auto* b = new TGpHatch;
  b->Type = BrushTypeHatchFill;
  b->Style = style;
  b->Fore = fore;
  b->Back = back;
  *brush = b;
  return Ok;
}
GpStatus GdipGetHatchStyle(GpHatch* brush, GpHatchStyle* style) {
  auto* b = As<TGpHatch>(brush);
  if (!b || !style) return InvalidParameter;
  *style = b->Style;
  return Ok;
}
GpStatus GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color) {
  auto* b = As<TGpHatch>(brush);
  if (!b || !color) return InvalidParameter;
  *color = b->Fore;
  return Ok;
}
GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color) {
  auto* b = As<TGpHatch>(brush);
  if (!b || !color) return InvalidParameter;
  *color = b->Back;
  return Ok;
}

// Copies the chosen part of the image into a picture of its own, so the texture doesn't depend on
// the image staying alive or unchanged.
GpStatus GdipCreateTexture2I(GpImage* image_, GpWrapMode wrap, INT x, INT y, INT width, INT height,
                             GpTexture** texture) {
  TGpPicture* image = Pic(image_);
  // The part must lie wholly inside the image: 10 pixels wide with x = 6 allows a width of 4 but
  // not 5. The sums are made in 64 bits because x = 2147483647 plus a width of 1 would overflow an
  // INT.
  if (!image || !texture || width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > image->Width ||
      int64_t(y) + height > image->Height || wrap < WrapModeTile || wrap > WrapModeClamp)
    return InvalidParameter;
  auto part = std::make_shared<TGpPicture>();
  if (!Allocate(*part, width, height)) return OutOfMemory;
  // Goes row by row because the source rows are longer than the part's whenever width is less than
  // the image's. A pixel takes 4 bytes.
  for (INT r = 0; r < height; ++r) std::memcpy(part->Row(r), image->Row(y + r) + x, size_t(width) * 4);
  auto* t = new TGpTexture;
  t->Type = BrushTypeTextureFill;
  t->Image = std::move(part);
  t->Wrap = wrap;
  *texture = t;
  return Ok;
}

// A width of 0 is accepted. The test is written as !(width >= 0) so that NaN is refused too, which
// width < 0 would let through. The unit is ignored.
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit, GpPen** pen) {
  if (!pen || !(width >= 0)) return InvalidParameter;
  auto* p = new GpPen;
  p->Color = color;
  p->Width = width;
  *pen = p;
  return Ok;
}
// Starts with a pen of colour 0 and then gives it the brush. A solid brush replaces that colour;
// another kind leaves it at 0, where GdipGetPenColor declines to report it.
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen) {
  if (!brush) return InvalidParameter;
  const GpStatus s = GdipCreatePen1(0, width, unit, pen);
  if (s != Ok) return s;
  return GdipSetPenBrushFill(*pen, brush);
  return Ok;
}
GpStatus GdipClonePen(GpPen* pen, GpPen** clone) {
  if (!pen || !clone) return InvalidParameter;
  auto* p = new GpPen;
  p->Color = pen->Color;
  p->Width = pen->Width;
  p->Dash = pen->Dash;
  p->Alignment = pen->Alignment;
  // The brush is cloned rather than shared, as each pen deletes its own.
  if (pen->Brush) p->Brush.reset(Kind(pen->Brush.get())->Clone());
  *clone = p;
  return Ok;
}
GpStatus GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}
GpStatus GdipGetPenFillType(GpPen* pen, GpPenType* type) {
  if (!pen || !type) return InvalidParameter;
  *type = pen->Brush ? GpPenType(Kind(pen->Brush.get())->Type) : PenTypeSolidColor;
  return Ok;
}
// The pen keeps a clone, so the caller still owns the brush passed in. For a solid fill the colour
// is also copied into Color, which keeps the two in step for GdipGetPenColor.
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush) {
  const TGpBrushKind* k = Kind(brush);
  if (!pen || !k) return InvalidParameter;
  pen->Brush.reset(k->Clone());
  if (auto* solid = As<TGpSolidFill>(brush)) pen->Color = solid->Color;
  return Ok;
}
// Hands out a new brush that the caller must delete; changing it doesn't change the pen. A pen
// without a brush gets a solid fill made up from its colour.
GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush) {
  if (!pen || !brush) return InvalidParameter;
  if (pen->Brush) {
    *brush = Kind(pen->Brush.get())->Clone();
  } else {
    auto* b = new TGpSolidFill;
    b->Color = pen->Color;
    *brush = b;
  }
  return Ok;
}
GpStatus GdipSetPenColor(GpPen* pen, ARGB color) {
  if (!pen) return InvalidParameter;
  pen->Color = color;
  // Without this the old brush would still decide the pen's fill type and the new colour would not
  // count.
  pen->Brush.reset();
  return Ok;
}
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color) {
  if (!pen || !color) return InvalidParameter;
  // Under a gradient, hatch or texture Color is only a leftover from before the brush was set, so
  // there is no single colour to report.
  if (pen->Brush && !As<TGpSolidFill>(pen->Brush.get())) return InvalidParameter;
  *color = pen->Color;
  return Ok;
}
GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment mode) {
  if (!pen) return InvalidParameter;
  pen->Alignment = mode;
  return Ok;
}
GpStatus GdipGetPenMode(GpPen* pen, GpPenAlignment* mode) {
  if (!pen || !mode) return InvalidParameter;
  *mode = pen->Alignment;
  return Ok;
}
GpStatus GdipSetPenWidth(GpPen* pen, REAL width) {
  if (!pen || !(width >= 0)) return InvalidParameter;
  pen->Width = width;
  return Ok;
}
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) {
  if (!pen || !width) return InvalidParameter;
  *width = pen->Width;
  return Ok;
}
GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style) {
  if (!pen || !style) return InvalidParameter;
  *style = pen->Dash;
  return Ok;
}
GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle style) {
  if (!pen || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  pen->Dash = style;
  return Ok;
}
