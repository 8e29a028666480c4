// Graphics over an image or a device context, drawn with cairo: shapes,
// brushes, pens, paths and images.

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/gdi/Draw.h"
#include "platform/imaging/ImagingObjects.h"

// Implements a flat GDI+ style drawing interface by turning each call into one short-lived cairo
// drawing over the target's pixels. A drawing entry point packs its arguments into a small struct
// and passes it with a builder function to Stroke or FillWith, which open a TCanvas, build the
// path, set the pen or brush and draw; image calls meet in DrawImage instead. Between calls only
// the modes and target held in GpGraphics persist, so a mode change takes effect at the next call.
// The builder and the struct behind its untyped argument must match, as nothing checks them.
// Brushes are set after the path is built, because the path uses a half-pixel shift that patterns
// must not inherit.
struct GpGraphics {
  TGpPicture* Image = nullptr;  // the target picture, or
  HDC DC = nullptr;             // the target device context
  // Holds a mode already resolved by GdipSetInterpolationMode, which swaps the default,
  // low-quality and high-quality names for concrete modes before storing.
  GpInterpolationMode Interpolation = InterpolationModeBilinear;
  GpSmoothingMode Smoothing = SmoothingModeNone;
  GpCompositingMode Compositing = CompositingModeSourceOver;
  GpCompositingQuality Quality = CompositingQualityDefault;
  // Non-null only while a GdipGetDC on an image is outstanding. The graphics owns it:
  // GdipReleaseDC or GdipDeleteGraphics deletes it.
  HDC ImageDC = nullptr;  // GdipGetDC on an image
};

using namespace qvImaging;

namespace {

constexpr double Pi = 3.14159265358979323846;

// One drawing call's cairo context over the graphics' pixels. For a device
// context the DC's origins, clip and visible region apply.
class TCanvas {
 public:
  // Leaves FCr null when there is no device context or surface, or the size is below 1 x 1.
  // Callers test the canvas and return Ok in that case, so drawing onto nothing counts as success.
  explicit TCanvas(GpGraphics* g) : FDraw(g->DC) {
    if (g->Image) {
      TGpPicture& im = *g->Image;
      if (im.Width < 1 || im.Height < 1) return;
      // cairo draws straight into the picture's memory, with no copy back. The format means 32-bit
      // pixels with colour premultiplied by alpha.
      FSurface = cairo_image_surface_create_for_data(im.Bits(), CAIRO_FORMAT_ARGB32, im.Width, im.Height, im.Stride);
      FCr = cairo_create(FSurface);
    } else {
      if (!FDraw) return;
      TGdiSurface* s = FDraw->Surface();
      if (!s || s->Width() < 1 || s->Height() < 1) return;
      // The distance between two rows shows both the row size and the direction of storage. A
      // surface of one row has no second row to measure, so the width times 4 bytes is used.
      const ptrdiff_t stride =
          s->Height() > 1 ? reinterpret_cast<BYTE*>(s->Row(1)) - reinterpret_cast<BYTE*>(s->Row(0)) : s->Width() * 4;
      const bool flip = stride < 0;
      // cairo needs the lowest address and a positive stride. For a bottom-up surface that is the
      // last row, so cairo's row 0 is then the surface's row Height - 1.
      BYTE* first = reinterpret_cast<BYTE*>(s->Row(flip ? s->Height() - 1 : 0));
      FSurface = cairo_image_surface_create_for_data(first, CAIRO_FORMAT_ARGB32, s->Width(), s->Height(),
                                                     int(flip ? -stride : stride));
      FCr = cairo_create(FSurface);
      if (flip) {
        // Turns the picture upright again. With a height of 100, surface row 0 spans y 0 to 1,
        // which maps to 100 to 99, cairo's row 99, where that row is really stored.
        cairo_translate(FCr, 0, s->Height());
        cairo_scale(FCr, 1, -1);
      }
      // Clip in surface coordinates, then move to logical ones.
      for (const TRect& r : FDraw->DrawClip().Rects()) cairo_rectangle(FCr, r.Left, r.Top, r.Width(), r.Height());
      // The clip must be set before the translation below, since its rectangles are in surface
      // coordinates. With no rectangles the path is empty, and cairo then clips everything away.
      cairo_clip(FCr);
      const TGdiDC& dc = *FDraw;
      // Maps logical to surface coordinates: subtract the window origin, add the viewport origin
      // and the DC's own origin. With WindowOrg.X 10, ViewportOrg.X 0 and Origin.X 5, logical x 10
      // lands on surface x 5. GdipIsVisibleRect uses the same sum, so the two must change
      // together.
      cairo_translate(FCr, double(-dc.S.WindowOrg.X + dc.S.ViewportOrg.X + dc.Origin.X),
                      double(-dc.S.WindowOrg.Y + dc.S.ViewportOrg.Y + dc.Origin.Y));
    }
    // SourceCopy replaces the covered pixels, alpha included; every other value blends over them.
    cairo_set_operator(FCr, g->Compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    const bool smooth = g->Smoothing == SmoothingModeAntiAlias || g->Smoothing == SmoothingModeHighQuality ||
                        g->Smoothing == SmoothingModeAntiAlias8x8;
    cairo_set_antialias(FCr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  }
  // The context goes first, then the surface is flushed so that pending drawing reaches the
  // borrowed pixels. FDraw is a member, so it is destroyed only after this body has finished with
  // the memory.
  ~TCanvas() {
    if (FCr) cairo_destroy(FCr);
    if (FSurface) {
      cairo_surface_flush(FSurface);
      cairo_surface_destroy(FSurface);
    }
  }
  // A copy would destroy the same cairo objects twice.
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  explicit operator bool() const { return FCr != nullptr; }
  cairo_t* Cr() const { return FCr; }

 private:
  qvGdi::TDraw FDraw;
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
};

// Takes a colour with straight alpha, 0xAARRGGBB, which is what cairo_set_source_rgba expects.
// Colours written directly into surface memory need Premultiply instead.
void SetColor(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        (c >> 24) / 255.0);
}

// An image surface holding a copy of pixels; freed with cairo_surface_destroy.
cairo_surface_t* SurfaceOf(const TGpPicture& image, INT x, INT y, INT w, INT h) {
  // The caller must pass a rectangle that lies inside the image, as nothing is clamped here. Since
  // the result has its own pixels, it can be altered or drawn back onto the same image.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  BYTE* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Rows are copied one at a time because the two strides may differ.
  for (INT r = 0; r < h; ++r) std::memcpy(data + ptrdiff_t(r) * stride, image.Row(y + r) + x, size_t(w) * 4);
  // Tells cairo that the pixels were changed without its drawing calls, so that it does not use
  // stale cached contents.
  cairo_surface_mark_dirty(s);
  return s;
}

// The 8 x 8 hatch pictures, one byte per row, bit 7 the leftmost pixel.
void HatchRows(GpHatchStyle style, BYTE rows[8]) {
  static const BYTE table[][8] = {
      {0xFF, 0, 0, 0, 0, 0, 0, 0},                       // horizontal
      {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // vertical
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
      {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // cross
      {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
      {0x80, 0, 0, 0, 0x08, 0, 0, 0},                    // 5 %
      {0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0},              // 10 %
      {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0},              // 20 %
      {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},  // 25 %
      {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11},  // 30 %
      {0xAA, 0x55, 0xAA, 0x51, 0xAA, 0x55, 0xAA, 0x15},  // 40 %
      {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 50 %
  };
  // The style is the table index, so the table must keep the order of GpHatchStyle up to
  // HatchStyle50Percent. A value outside that range falls back to the 50 % picture instead of
  // reading past the table.
  const int i = style >= 0 && style <= HatchStyle50Percent ? int(style) : int(HatchStyle50Percent);
  std::memcpy(rows, table[i], 8);
}

// Builds a two-colour gradient whose axis depends on the mode; a mode not tested below gives the
// horizontal axis. The caller owns the pattern.
cairo_pattern_t* LinearPattern(const TGpLineGradient& b) {
  // SetBrush runs without the half-pixel shift that Figure applies to paths, so the shift is added
  // here to keep the gradient aligned with the figures.
  const double x = b.Rect.X + 0.5, y = b.Rect.Y + 0.5, w = b.Rect.Width, h = b.Rect.Height;
  double x1 = x, y1 = y, x2 = x + w, y2 = y;
  if (b.Mode == LinearGradientModeVertical) {
    x2 = x, y2 = y + h;
  } else if (b.Mode == LinearGradientModeForwardDiagonal || b.Mode == LinearGradientModeBackwardDiagonal) {
    // Colour lines run along the other diagonal; the first colour is at the
    // top-left (forward) or top-right (backward) corner.
    const double len = std::sqrt(w * w + h * h);
    // The axis is perpendicular to the other diagonal and long enough for the far corner to get
    // exactly the second colour. For w 4 and h 3, len is 5, span 4.8 and the direction (0.6, 0.8).
    // The far corner projects to 4 * 0.6 + 3 * 0.8 = 4.8, the full span, and the other two corners
    // to 2.4, the even mix. The len tests avoid dividing by zero for an empty rectangle.
    const double span = len > 0 ? 2 * w * h / len : 0;
    const double nx = len > 0 ? h / len : 0, ny = len > 0 ? w / len : 0;
    if (b.Mode == LinearGradientModeForwardDiagonal) {
      x1 = x, y1 = y, x2 = x + nx * span, y2 = y + ny * span;
    } else {
      x1 = x + w, y1 = y, x2 = x + w - nx * span, y2 = y + ny * span;
    }
  }
  cairo_pattern_t* p = cairo_pattern_create_linear(x1, y1, x2, y2);
  auto stop = [p](double at, ARGB c) {
    cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                      (c >> 24) / 255.0);
  };
  stop(0, b.Colors[0]);
  stop(1, b.Colors[1]);
  // Decides what lies outside the axis: Clamp continues the end colours, Tile restarts the
  // gradient, and the other wrap modes mirror it.
  cairo_pattern_set_extend(p, b.Wrap == WrapModeClamp  ? CAIRO_EXTEND_PAD
                              : b.Wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT
                                                       : CAIRO_EXTEND_REFLECT);
  return p;
}

// Makes the brush the source of cr, in pixel space.
void SetBrush(cairo_t* cr, const GpBrush& brush) {
  const TGpBrushKind* kind = Kind(&brush);
  // A brush for which Kind gives null is treated like a path gradient and reaches the default
  // case, a fully transparent source. Under SourceOver that draws nothing, while under SourceCopy
  // it clears the covered pixels.
  switch (kind ? kind->Type : BrushTypePathGradient) {
    case BrushTypeSolidColor: SetColor(cr, static_cast<const TGpSolidFill*>(kind)->Color); return;
    case BrushTypeHatchFill: {
      const auto& h = *static_cast<const TGpHatch*>(kind);
      BYTE rows[8];
      HatchRows(h.Style, rows);
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
      cairo_surface_flush(s);
      BYTE* data = cairo_image_surface_get_data(s);
      const int stride = cairo_image_surface_get_stride(s);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Surface memory holds premultiplied pixels, so a translucent hatch colour has to be
          // converted before it is stored.
          const uint32_t v = Premultiply((rows[y] >> (7 - x)) & 1 ? h.Fore : h.Back);
          std::memcpy(data + y * stride + x * 4, &v, 4);
        }
      cairo_surface_mark_dirty(s);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
      cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
      // Nearest sampling keeps the hatch pixels sharp instead of mixing neighbours.
      cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
      cairo_set_source(cr, p);
      // The context keeps a reference to the pattern, and the pattern one to the surface, so both
      // local references can be dropped here.
      cairo_pattern_destroy(p);
      cairo_surface_destroy(s);
      return;
    }
    case BrushTypeLinearGradient: {
      cairo_pattern_t* p = LinearPattern(*static_cast<const TGpLineGradient*>(kind));
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return;
    }
    case BrushTypeTextureFill: {
      const auto& t = *static_cast<const TGpTexture*>(kind);
      // A texture without pixels paints as transparent, which also keeps SurfaceOf from being
      // asked for an empty surface.
      if (!t.Image || t.Image->Width < 1 || t.Image->Height < 1) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        return;
      }
      cairo_surface_t* s = SurfaceOf(*t.Image, 0, 0, t.Image->Width, t.Image->Height);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
      // Clamp leaves everything outside the single picture transparent, unlike the gradient's
      // Clamp, which extends the edge colours.
      cairo_pattern_set_extend(p, t.Wrap == WrapModeClamp  ? CAIRO_EXTEND_NONE
                                  : t.Wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT
                                                           : CAIRO_EXTEND_REFLECT);
      cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      cairo_surface_destroy(s);
      return;
    }
    default: cairo_set_source_rgba(cr, 0, 0, 0, 0);
  }
}

// Sets source, width, caps, joins and dashes for the next cairo_stroke. A pen's brush takes
// precedence over its plain colour.
void SetPen(cairo_t* cr, const GpPen& pen) {
  if (pen.Brush)
    SetBrush(cr, *pen.Brush);
  else
    SetColor(cr, pen.Color);
  // A zero or negative width is drawn as 1 so that the line still shows.
  const double w = pen.Width > 0 ? pen.Width : 1;
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  static const double dash[] = {3, 1}, dot[] = {1, 1}, dashDot[] = {3, 1, 1, 1}, dashDotDot[] = {3, 1, 1, 1, 1, 1};
  const double* pattern = nullptr;
  int n = 0;
  switch (pen.Dash) {
    case DashStyleDash: pattern = dash, n = 2; break;
    case DashStyleDot: pattern = dot, n = 2; break;
    case DashStyleDashDot: pattern = dashDot, n = 4; break;
    case DashStyleDashDotDot: pattern = dashDotDot, n = 6; break;
    default: break;
  }
  double scaled[6];
  // The patterns are in units of the pen width, while cairo wants lengths: a Dash pen of width 2
  // gets 6 on and 2 off.
  for (int i = 0; i < n; ++i) scaled[i] = pattern[i] * w;
  // A count of zero turns dashing off, which is how solid and unlisted styles are drawn; the
  // scaled array is then not read.
  cairo_set_dash(cr, scaled, n, 0);
}

// Builds a figure in GDI+ coordinates (pixel centres on whole numbers).
template <class F>
void Figure(cairo_t* cr, F build) {
  cairo_save(cr);
  cairo_translate(cr, 0.5, 0.5);
  cairo_new_path(cr);
  build(cr);
  cairo_restore(cr);  // the path stays, in device space
}

// Draws a unit circle arc under a scaling that stretches it to the box. Angles are in degrees and
// grow clockwise on screen, as y points down. With connect, cairo joins the current point to the
// arc's start by a straight line.
void ArcPath(cairo_t* cr, double x, double y, double w, double h, double start, double sweep, bool connect) {
  // An empty box would give a scale of zero, which cairo cannot invert and which would put the
  // whole context into an error state.
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  const double a1 = start * Pi / 180, a2 = (start + sweep) * Pi / 180;
  if (!connect) cairo_new_sub_path(cr);
  // cairo_arc raises an end angle below the start by full turns, so a negative sweep needs the
  // variant that runs backwards.
  if (sweep >= 0)
    cairo_arc(cr, 0, 0, 1, a1, a2);
  else
    cairo_arc_negative(cr, 0, 0, 1, a1, a2);
  // Restoring before the stroke keeps the pen round; otherwise the box's scaling would stretch the
  // line width too.
  cairo_restore(cr);
}

// The centre is the current point, so the connected arc adds the first radius and closing the path
// adds the second.
void PiePath(cairo_t* cr, double x, double y, double w, double h, double start, double sweep) {
  cairo_move_to(cr, x + w / 2, y + h / 2);
  ArcPath(cr, x, y, w, h, start, sweep, true);
  cairo_close_path(cr);
}

// A cardinal spline through the points as Bézier segments.
void CurvePath(cairo_t* cr, const GpPoint* p, INT n, REAL tension, bool closed) {
  if (n < 2) return;
  const double t = tension / 3.0;
  auto at = [&](INT i) -> GpPoint {
    // The double remainder also wraps negative indexes: with n 4, index -1 gives 3. An open curve
    // repeats its end points instead.
    if (closed) return p[((i % n) + n) % n];
    return p[i < 0 ? 0 : i >= n ? n - 1 : i];
  };
  cairo_move_to(cr, p[0].X, p[0].Y);
  // A closed curve has one more segment, from the last point back to the first.
  const INT segments = closed ? n : n - 1;
  for (INT i = 0; i < segments; ++i) {
    const GpPoint p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    cairo_curve_to(cr, p1.X + t * (p2.X - p0.X), p1.Y + t * (p2.Y - p0.Y), p2.X - t * (p3.X - p1.X),
                   p2.Y - t * (p3.Y - p1.Y), p2.X, p2.Y);
  }
  if (closed) cairo_close_path(cr);
}

// Common route of the outline calls. The argument is only borrowed for the call, so callers can
// pass a local struct. The path is built before SetPen so that the pen's brush is set in unshifted
// coordinates.
GpStatus Stroke(GpGraphics* g, GpPen* pen, void (*build)(cairo_t*, const void*), const void* arg) {
  if (!g || !pen) return InvalidParameter;
  TCanvas c(g);
  if (!c) return Ok;
  Figure(c.Cr(), [&](cairo_t* cr) { build(cr, arg); });
  SetPen(c.Cr(), *pen);
  cairo_stroke(c.Cr());
  return Ok;
}

// The filling counterpart of Stroke, with the same order of steps. The rule matters only where a
// figure overlaps itself or holds another.
GpStatus FillWith(GpGraphics* g, GpBrush* brush, cairo_fill_rule_t rule, void (*build)(cairo_t*, const void*),
                  const void* arg) {
  if (!g || !brush) return InvalidParameter;
  TCanvas c(g);
  if (!c) return Ok;
  Figure(c.Cr(), [&](cairo_t* cr) { build(cr, arg); });
  SetBrush(c.Cr(), *brush);
  cairo_set_fill_rule(c.Cr(), rule);
  cairo_fill(c.Cr());
  return Ok;
}

// Argument of the rectangle, ellipse, arc and pie builders. Start and Sweep are in degrees, and
// the first two builders do not read them.
struct TBox {
  double X, Y, W, H, Start, Sweep;
};
// Argument of the line, polygon and curve builders. P refers to the caller's array, and Tension is
// read only by the curve builders.
struct TPoints {
  const GpPoint* P;
  INT N;
  REAL Tension;
};

void BuildRect(cairo_t* cr, const void* a) {
  auto* b = static_cast<const TBox*>(a);
  cairo_rectangle(cr, b->X, b->Y, b->W, b->H);
}
void BuildEllipse(cairo_t* cr, const void* a) {
  auto* b = static_cast<const TBox*>(a);
  ArcPath(cr, b->X, b->Y, b->W, b->H, 0, 360, false);
  cairo_close_path(cr);
}
void BuildArc(cairo_t* cr, const void* a) {
  auto* b = static_cast<const TBox*>(a);
  ArcPath(cr, b->X, b->Y, b->W, b->H, b->Start, b->Sweep, false);
}
void BuildPie(cairo_t* cr, const void* a) {
  auto* b = static_cast<const TBox*>(a);
  PiePath(cr, b->X, b->Y, b->W, b->H, b->Start, b->Sweep);
}
void BuildLines(cairo_t* cr, const void* a) {
  auto* p = static_cast<const TPoints*>(a);
  // Figure has just started a new path, so the first cairo_line_to has no current point and acts
  // as a move.
  for (INT i = 0; i < p->N; ++i) cairo_line_to(cr, p->P[i].X, p->P[i].Y);
}
void BuildPolygon(cairo_t* cr, const void* a) {
  BuildLines(cr, a);
  cairo_close_path(cr);
}
void BuildCurve(cairo_t* cr, const void* a) {
  auto* p = static_cast<const TPoints*>(a);
  CurvePath(cr, p->P, p->N, p->Tension, false);
}
void BuildClosedCurve(cairo_t* cr, const void* a) {
  auto* p = static_cast<const TPoints*>(a);
  CurvePath(cr, p->P, p->N, p->Tension, true);
}
// Replays the recorded items. Consecutive lines and arcs are joined by straight lines until a
// Start or Close item ends the figure; Start leaves it open, while Close adds the closing edge.
void BuildPath(cairo_t* cr, const void* a) {
  auto* path = static_cast<const GpPath*>(a);
  bool open = false;  // a figure is under way: the next item joins it
  for (const TGpPathItem& it : path->Items) {
    switch (it.Kind) {
      case TGpPathItem::Line:
        if (open)
          cairo_line_to(cr, it.A[0], it.A[1]);
        else
          cairo_move_to(cr, it.A[0], it.A[1]);
        cairo_line_to(cr, it.A[2], it.A[3]);
        open = true;
        break;
      case TGpPathItem::Arc:
        ArcPath(cr, it.A[0], it.A[1], it.A[2], it.A[3], it.A[4], it.A[5], open);
        open = true;
        break;
      case TGpPathItem::Start: open = false; break;
      case TGpPathItem::Close:
        if (open) cairo_close_path(cr);
        // After closing, cairo still has a current point, so without this the next item would be
        // joined to the closed figure.
        open = false;
        break;
    }
  }
}

bool ValidPoints(const GpPoint* p, INT n, INT least) { return p && n >= least; }

// The filter cairo samples with for an interpolation mode.
cairo_filter_t FilterFor(GpInterpolationMode m) {
  switch (m) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
    case InterpolationModeBicubic:
    case InterpolationModeHighQualityBilinear: return CAIRO_FILTER_GOOD;
    default: return CAIRO_FILTER_BILINEAR;
  }
}

// True when the matrix leaves colours alone and at most scales alpha. Entry [3][3] is skipped
// because it is the scale, which ApplyMatrix reads itself.
bool AlphaOnly(const ColorMatrix& m) {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      if (i == 3 && j == 3) continue;
      if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    }
  return true;
}

// Applies a colour matrix to premultiplied pixels of an image surface.
void ApplyMatrix(cairo_surface_t* s, const ColorMatrix& m) {
  cairo_surface_flush(s);
  BYTE* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s), w = cairo_image_surface_get_width(s),
            h = cairo_image_surface_get_height(s);
  const bool alphaOnly = AlphaOnly(m);
  // Clamped to 0 to 1, so scaled channels still fit in their 8 bits. Used only in the alpha-only
  // case.
  const double k = m.m[3][3] < 0 ? 0 : m.m[3][3] > 1 ? 1 : m.m[3][3];
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      if (alphaOnly) {
        uint32_t r = 0;
        // In premultiplied pixels, scaling alpha means scaling all four channels alike, so no
        // conversion is needed. With k 0.5, 0x80402010 becomes 0x40201008.
        for (int sh = 0; sh < 32; sh += 8) r |= uint32_t(std::lround(((p >> sh) & 0xFF) * k)) << sh;
        row[x] = r;
        continue;
      }
      const uint32_t u = Unpremultiply(p);
      // The general case works on straight colours as a row vector in the order red, green, blue,
      // alpha, 1. The constant last entry makes row 4 of the matrix an offset added to each
      // channel.
      const double v[5] = {((u >> 16) & 0xFF) / 255.0, ((u >> 8) & 0xFF) / 255.0, (u & 0xFF) / 255.0, (u >> 24) / 255.0,
                           1.0};
      uint32_t out[4];
      for (int j = 0; j < 4; ++j) {
        double c = 0;
        for (int i = 0; i < 5; ++i) c += v[i] * m.m[i][j];
        // Clamping before the shifts below keeps an overflowing channel from spilling into its
        // neighbour.
        c = c < 0 ? 0 : c > 1 ? 1 : c;
        out[j] = uint32_t(std::lround(c * 255));
      }
      row[x] = Premultiply((out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2]);
    }
  }
  cairo_surface_mark_dirty(s);
}

// Every image call ends here. It copies the needed source pixels, recolours the copy if asked, and
// fills the destination rectangle with it as a scaled pattern.
GpStatus DrawImage(GpGraphics* g, TGpPicture* image, double dx, double dy, double dw, double dh, double sx, double sy,
                   double sw, double sh, const GpImageAttributes* attributes) {
  if (!g || !image) return InvalidParameter;
  if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dw) || !std::isfinite(dh) || !std::isfinite(sx) ||
      !std::isfinite(sy) || !std::isfinite(sw) || !std::isfinite(sh))
    return InvalidParameter;
  // A negative source size is an error, while an empty one draws nothing and succeeds. With sw 0
  // and sh -1 the result is InvalidParameter.
  if (sw <= 0 || sh <= 0) return sw < 0 || sh < 0 ? InvalidParameter : Ok;
  if (dw == 0 || dh == 0) return Ok;
  // The whole pixels the source part touches, within the image.
  const double ix0 = std::max(0.0, std::floor(sx)), iy0 = std::max(0.0, std::floor(sy));
  const double ix1 = std::min(double(image->Width), std::ceil(sx + sw)),
               iy1 = std::min(double(image->Height), std::ceil(sy + sh));
  if (ix1 <= ix0 || iy1 <= iy0) return Ok;
  TCanvas c(g);
  if (!c) return Ok;
  cairo_t* cr = c.Cr();
  cairo_surface_t* src = SurfaceOf(*image, INT(ix0), INT(iy0), INT(ix1 - ix0), INT(iy1 - iy0));
  if (attributes && attributes->HasMatrix) ApplyMatrix(src, attributes->Matrix);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(src);
  cairo_matrix_t m;
  // User (destination) space to the copied part's pixels.
  cairo_matrix_init_translate(&m, sx - ix0, sy - iy0);
  cairo_matrix_scale(&m, sw / dw, sh / dh);
  cairo_matrix_translate(&m, -dx, -dy);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_filter(p, FilterFor(g->Interpolation));
  // Filtering at the border reads beyond the copy. Repeating the edge pixels there keeps
  // transparent black from bleeding into the rim.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, p);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The rectangle is normalised for mirrored sizes, since the mirroring is already in the matrix.
  // With dx 10 and dw -4 it spans 6 to 10.
  cairo_rectangle(cr, dw > 0 ? dx : dx + dw, dh > 0 ? dy : dy + dh, std::fabs(dw), std::fabs(dh));
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(src);
  return Ok;
}

}  // namespace

// The graphics keeps the DC handle without owning it; GdipDeleteGraphics leaves that DC alone.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (!graphics || !qvGdi::FindDC(dc)) return InvalidParameter;
  auto* g = new GpGraphics;
  g->DC = dc;
  *graphics = g;
  return Ok;
}

// Only the picture's pointer is kept, so the image must outlive the graphics.
GpStatus GdipGetImageGraphicsContext(GpImage* image_, GpGraphics** graphics) {
  TGpPicture* image = Pic(image_);
  if (!image || !graphics) return InvalidParameter;
  auto* g = new GpGraphics;
  g->Image = image;
  *graphics = g;
  return Ok;
}

// Also deletes a DC obtained through GdipGetDC on an image and not yet released, so that handle is
// no longer valid afterwards.
GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  if (graphics->ImageDC) DeleteDC(graphics->ImageDC);
  delete graphics;
  return Ok;
}

// For a DC graphics this hands back the original handle. For an image it makes a DC over the
// picture's own Bits and Stride, one at a time: a second request before the release gives
// ObjectBusy.
GpStatus GdipGetDC(GpGraphics* g, HDC* dc) {
  if (!g || !dc) return InvalidParameter;
  if (g->DC) {
    *dc = g->DC;
    return Ok;
  }
  if (g->ImageDC) return ObjectBusy;
  auto view = std::make_shared<TGdiSurface>(g->Image->Width, g->Image->Height, g->Image->Bits(), g->Image->Stride);
  g->ImageDC = qvGdi::CreateSurfaceDC(view, TPoint{0, 0}, nullptr);
  *dc = g->ImageDC;
  // On failure ImageDC stays null, so a later call may try again.
  return g->ImageDC ? Ok : OutOfMemory;
}

// Accepts only the handle GdipGetDC gave out. For a DC graphics nothing is freed, because the
// handle belongs to the caller.
GpStatus GdipReleaseDC(GpGraphics* g, HDC dc) {
  if (!g || !dc) return InvalidParameter;
  if (g->DC) return dc == g->DC ? Ok : InvalidParameter;
  if (dc != g->ImageDC) return InvalidParameter;
  DeleteDC(g->ImageDC);
  g->ImageDC = nullptr;
  return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* g, ARGB color) {
  if (!g) return InvalidParameter;
  TCanvas c(g);
  if (!c) return Ok;
  // Replaces the pixels whatever the compositing mode is. Blending would make clearing to a
  // transparent colour do nothing.
  cairo_set_operator(c.Cr(), CAIRO_OPERATOR_SOURCE);
  SetColor(c.Cr(), color);
  cairo_paint(c.Cr());
  return Ok;
}

#define QV_GRAPHICS_MODE(Name, Type, Field)            \
  GpStatus GdipSet##Name(GpGraphics* g, Type value) {  \
    if (!g) return InvalidParameter;                   \
    g->Field = value;                                  \
    return Ok;                                         \
  }                                                    \
  GpStatus GdipGet##Name(GpGraphics* g, Type* value) { \
    if (!g || !value) return InvalidParameter;         \
    *value = g->Field;                                 \
    return Ok;                                         \
  }
// These setters store the value without checking its range. TCanvas reads Compositing and
// Smoothing when the next drawing call starts.
QV_GRAPHICS_MODE(CompositingMode, GpCompositingMode, Compositing)
QV_GRAPHICS_MODE(CompositingQuality, GpCompositingQuality, Quality)
QV_GRAPHICS_MODE(SmoothingMode, GpSmoothingMode, Smoothing)
#undef QV_GRAPHICS_MODE

GpStatus GdipSetInterpolationMode(GpGraphics* g, GpInterpolationMode mode) {
  // The comparisons accept only the span from Default to HighQualityBicubic. Since names are
  // resolved before storing, the getter returns Bilinear after LowQuality was set.
  if (!g || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) return InvalidParameter;
  // The quality names stand for the modes they choose.
  g->Interpolation = mode == InterpolationModeDefault || mode == InterpolationModeLowQuality ? InterpolationModeBilinear
                     : mode == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic
                                                            : mode;
  return Ok;
}
GpStatus GdipGetInterpolationMode(GpGraphics* g, GpInterpolationMode* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->Interpolation;
  return Ok;
}

// Tests for overlap with the image or with any rectangle of the DC's clip. Edges are half-open: x
// -10 with width 10 ends at 0 and does not touch an image.
GpStatus GdipIsVisibleRect(GpGraphics* g, REAL x, REAL y, REAL width, REAL height, BOOL* result) {
  if (!g || !result) return InvalidParameter;
  *result = 0;
  // Written as a negated comparison so that NaN sizes also count as not visible.
  if (!(width > 0) || !(height > 0)) return Ok;
  double l = x, t = y, r = double(x) + width, b = double(y) + height;
  if (g->Image) {
    *result = r > 0 && b > 0 && l < g->Image->Width && t < g->Image->Height;
    return Ok;
  }
  TGdiDC* dc = qvGdi::FindDC(g->DC);
  if (!dc || !dc->Surface()) return Ok;
  const double ox = -dc->S.WindowOrg.X + dc->S.ViewportOrg.X + dc->Origin.X,
               oy = -dc->S.WindowOrg.Y + dc->S.ViewportOrg.Y + dc->Origin.Y;
  // Clip rectangles are in surface coordinates, so the logical rectangle is moved by the same
  // origins as in TCanvas.
  l += ox, r += ox, t += oy, b += oy;
  for (const TRect& c : dc->DrawClip().Rects())
    if (r > c.Left && l < c.Right && b > c.Top && t < c.Bottom) {
      *result = 1;
      break;
    }
  return Ok;
}
GpStatus GdipIsVisibleRectI(GpGraphics* g, INT x, INT y, INT width, INT height, BOOL* result) {
  return GdipIsVisibleRect(g, REAL(x), REAL(y), REAL(width), REAL(height), result);
}

// The graphics is only checked for null; size and format do not come from it. The null pixel
// pointer and zero stride are passed on for GdipCreateBitmapFromScan0 to handle.
GpStatus GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* graphics, GpBitmap** bitmap) {
  if (!graphics) return InvalidParameter;
  return GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
}

// Shapes.

GpStatus GdipDrawLineI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  const GpPoint pts[2] = {{x1, y1}, {x2, y2}};
  return GdipDrawLinesI(g, pen, pts, 2);
}
GpStatus GdipDrawLinesI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count) {
  if (!ValidPoints(points, count, 2)) return InvalidParameter;
  const TPoints p{points, count, 0};
  return Stroke(g, pen, BuildLines, &p);
}
// An arc in a box with no width or height yields an empty path, so the call draws nothing and
// returns Ok.
GpStatus GdipDrawArcI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  const TBox b{double(x), double(y), double(width), double(height), start, sweep};
  return Stroke(g, pen, BuildArc, &b);
}
GpStatus GdipDrawBezierI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
  const GpPoint pts[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return Stroke(
      g, pen,
      [](cairo_t* cr, const void* a) {
        auto* p = static_cast<const GpPoint*>(a);
        cairo_move_to(cr, p[0].X, p[0].Y);
        cairo_curve_to(cr, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y);
      },
      pts);
}
// The outline runs through pixel centres, so with a pen of width 1, x 3 and width 4 touch columns
// 3 to 7, one more than the matching fill.
GpStatus GdipDrawRectangleI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height) {
  if (width < 0 || height < 0) return InvalidParameter;
  const TBox b{double(x), double(y), double(width), double(height), 0, 0};
  return Stroke(g, pen, BuildRect, &b);
}
GpStatus GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height) {
  const TBox b{double(x), double(y), double(width), double(height), 0, 0};
  return Stroke(g, pen, BuildEllipse, &b);
}
GpStatus GdipDrawPieI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  const TBox b{double(x), double(y), double(width), double(height), start, sweep};
  return Stroke(g, pen, BuildPie, &b);
}
GpStatus GdipDrawPolygonI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count) {
  if (!ValidPoints(points, count, 2)) return InvalidParameter;
  const TPoints p{points, count, 0};
  return Stroke(g, pen, BuildPolygon, &p);
}
GpStatus GdipDrawCurve2I(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count, REAL tension) {
  if (!ValidPoints(points, count, 2)) return InvalidParameter;
  const TPoints p{points, count, tension};
  return Stroke(g, pen, BuildCurve, &p);
}
// Needs three points, where the open curve is content with two.
GpStatus GdipDrawClosedCurve2I(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count, REAL tension) {
  if (!ValidPoints(points, count, 3)) return InvalidParameter;
  const TPoints p{points, count, tension};
  return Stroke(g, pen, BuildClosedCurve, &p);
}
GpStatus GdipFillRectangleI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height) {
  if (width < 0 || height < 0) return InvalidParameter;
  // Fills cover [x, x + width): no half-pixel shift.
  const TBox b{x - 0.5, y - 0.5, double(width), double(height), 0, 0};
  return FillWith(g, brush, CAIRO_FILL_RULE_WINDING, BuildRect, &b);
}
GpStatus GdipFillPolygonI(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count, GpFillMode mode) {
  if (!ValidPoints(points, count, 3)) return InvalidParameter;
  const TPoints p{points, count, 0};
  // With the even-odd rule, areas crossed twice by the outline stay empty, as in the middle of a
  // five-pointed star drawn in one stroke.
  return FillWith(g, brush, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD, BuildPolygon,
                  &p);
}
GpStatus GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height) {
  const TBox b{x - 0.5, y - 0.5, double(width), double(height), 0, 0};
  return FillWith(g, brush, CAIRO_FILL_RULE_WINDING, BuildEllipse, &b);
}
GpStatus GdipFillPieI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  const TBox b{x - 0.5, y - 0.5, double(width), double(height), start, sweep};
  return FillWith(g, brush, CAIRO_FILL_RULE_WINDING, BuildPie, &b);
}
GpStatus GdipFillClosedCurveI(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count) {
  if (!ValidPoints(points, count, 3)) return InvalidParameter;
  // This call takes no tension, so 0.5 is used, and overlaps follow the even-odd rule.
  const TPoints p{points, count, 0.5f};
  return FillWith(g, brush, CAIRO_FILL_RULE_EVEN_ODD, BuildClosedCurve, &p);
}

// Paths.

GpStatus GdipCreatePath(GpFillMode mode, GpPath** path) {
  if (!path) return InvalidParameter;
  auto* p = new GpPath;
  p->FillMode = mode;
  *path = p;
  return Ok;
}
GpStatus GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}
// Only records the arc; geometry is built when BuildPath replays the items. An empty box is
// therefore accepted here and adds no arc later.
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep) {
  if (!path) return InvalidParameter;
  path->Items.push_back({TGpPathItem::Arc, {x, y, width, height, start, sweep}});
  return Ok;
}
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!path) return InvalidParameter;
  path->Items.push_back({TGpPathItem::Line, {x1, y1, x2, y2, 0, 0}});
  return Ok;
}
// The next line or arc begins a separate figure, and the previous one stays open when stroked.
GpStatus GdipStartPathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->Items.push_back({TGpPathItem::Start, {}});
  return Ok;
}
GpStatus GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->Items.push_back({TGpPathItem::Close, {}});
  return Ok;
}
GpStatus GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path) {
  if (!path) return InvalidParameter;
  return Stroke(g, pen, BuildPath, path);
}
// Figures left open are filled as if closed, because cairo_fill closes each subpath itself.
GpStatus GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path) {
  if (!path) return InvalidParameter;
  return FillWith(g, brush, path->FillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD,
                  BuildPath, path);
}

// Images.

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (!attributes) return InvalidParameter;
  *attributes = new GpImageAttributes;
  return Ok;
}
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  if (!attributes) return InvalidParameter;
  delete attributes;
  return Ok;
}
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, GpColorAdjustType, BOOL enable,
                                           const ColorMatrix* matrix, const ColorMatrix*, GpColorMatrixFlags) {
  // Enabling without a matrix is refused, as the matrix is read below.
  if (!attributes || (enable && !matrix)) return InvalidParameter;
  attributes->HasMatrix = enable != 0;
  // The matrix is copied, so the caller's may go away. Disabling only clears the flag, and
  // DrawImage then ignores the stored values.
  if (enable) attributes->Matrix = *matrix;
  return Ok;
}
GpStatus GdipDrawImageRectI(GpGraphics* g, GpImage* image_, INT x, INT y, INT width, INT height) {
  TGpPicture* image = Pic(image_);
  // Checked here because the image's size is read to form the source rectangle; the calls below
  // leave the check to DrawImage.
  if (!image) return InvalidParameter;
  return DrawImage(g, image, x, y, width, height, 0, 0, image->Width, image->Height, nullptr);
}
GpStatus GdipDrawImageRectRectI(GpGraphics* g, GpImage* image_, INT dx, INT dy, INT dw, INT dh, INT sx, INT sy, INT sw,
                                INT sh, GpUnit, const GpImageAttributes* attributes, DrawImageAbort, void*) {
  TGpPicture* image = Pic(image_);
  return DrawImage(g, image, dx, dy, dw, dh, sx, sy, sw, sh, attributes);
}
GpStatus GdipDrawImageRectRect(GpGraphics* g, GpImage* image_, REAL dx, REAL dy, REAL dw, REAL dh, REAL sx, REAL sy,
                               REAL sw, REAL sh, GpUnit, const GpImageAttributes* attributes, DrawImageAbort, void*) {
  TGpPicture* image = Pic(image_);
  return DrawImage(g, image, dx, dy, dw, dh, sx, sy, sw, sh, attributes);
}
GpStatus GdipDrawImagePointRect(GpGraphics* g, GpImage* image_, REAL x, REAL y, REAL sx, REAL sy, REAL sw, REAL sh,
                                GpUnit) {
  TGpPicture* image = Pic(image_);
  // The source size doubles as the destination size, so the part is drawn unscaled at (x, y).
  return DrawImage(g, image, x, y, sw, sh, sx, sy, sw, sh, nullptr);
}
GpStatus GdipDrawCachedBitmap(GpGraphics* g, GpCachedBitmap* cached, INT x, INT y) {
  if (!cached || !cached->Bitmap) return InvalidParameter;
  TGpPicture* b = cached->Bitmap.get();
  const GpInterpolationMode mode = g ? g->Interpolation : InterpolationModeBilinear;
  // The bitmap is drawn at its own size, so nearest sampling copies pixels without filtering.
  // DrawImage reads the mode from the graphics, so it is swapped for this call and put back
  // whatever the status. A null graphics is left for DrawImage to reject.
  if (g) g->Interpolation = InterpolationModeNearestNeighbor;
  const GpStatus s = DrawImage(g, b, x, y, b->Width, b->Height, 0, 0, b->Width, b->Height, nullptr);
  if (g) g->Interpolation = mode;
  return s;
}
