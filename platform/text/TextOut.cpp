// Font creation, text metrics, measuring and text output.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Locale.h"
#include "core/Utf.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/text/TextRun.h"

using namespace qvGdi;
using namespace qvText;

namespace {

// A negative count means the text runs to its terminating zero. A null pointer gives 0 whatever
// count says, and a count of zero or more is returned without looking at the text.
int TextLength(const char16_t* text, int count) {
  if (!text) return 0;
  if (count >= 0) return count;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Decodes the character at i and reports in units how many UTF-16 units it takes, which callers
// must add to i. A high surrogate joins the next unit only when that unit lies inside count and is
// a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate
// comes back as its own value with units 1, so the loops still move on.
char32_t CodePointAt(const char16_t* text, int count, int i, int& units) {
  const char16_t c = text[i];
  units = 1;
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    units = 2;
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
  }
  return c;
}

// The ink is fixed to R2_COPYPEN, so text and its background do not take up the raster operation
// set in the DC.
TInk CopyInk(const TGdiDC& dc, COLORREF color) {
  TInk ink;
  ink.Color = DevicePixel(dc, color);
  ink.Rop2 = R2_COPYPEN;
  return ink;
}

// A rectangle along the turned baseline: pixels whose centres lie at [u0, u1)
// along dir and [v0, v1) along the downward normal from b.
void AddQuad(TRowSet& set, double bx, double by, double cs, double sn, double u0, double u1, double v0, double v1) {
  if (u1 <= u0 || v1 <= v0) return;
  // Surface y grows downward while the angle turns counter-clockwise, hence the minus on sn. At 90
  // degrees the direction is (0, -1), up the surface, and the downward normal becomes (1, 0), to
  // the right.
  const double dx = cs, dy = -sn, nx = sn, ny = cs;
  double xs[4], ys[4];
  const double us[2] = {u0, u1}, vs[2] = {v0, v1};
  // Bit 0 of i picks the end along the baseline and bit 1 the side across it, which gives the four
  // corners.
  for (int i = 0; i < 4; ++i) {
    xs[i] = bx + us[i & 1] * dx + vs[i >> 1] * nx;
    ys[i] = by + us[i & 1] * dy + vs[i >> 1] * ny;
  }
  const TRect& w = set.Window();
  // The corners' bounding box, widened by a pixel against rounding and cut to the window, limits
  // the scan. The exact test is made for each pixel below.
  const Int64 x0 = std::max<Int64>(w.Left, Int64(std::floor(*std::min_element(xs, xs + 4))) - 1);
  const Int64 x1 = std::min<Int64>(w.Right, Int64(std::ceil(*std::max_element(xs, xs + 4))) + 1);
  const Int64 y0 = std::max<Int64>(w.Top, Int64(std::floor(*std::min_element(ys, ys + 4))) - 1);
  const Int64 y1 = std::min<Int64>(w.Bottom, Int64(std::ceil(*std::max_element(ys, ys + 4))) + 1);
  // Both ends are shifted by the same small amount, so a pixel centre that rounding in the sine
  // and cosine puts just beside an edge is still judged as on it, and ranges that meet do not
  // share pixels. Unturned from (10, 20) with u 0..3 and v 1..2, this plots x 10 to 12 on row 21
  // alone.
  const double eps = 1e-9;
  for (Int64 y = y0; y < y1; ++y)
    for (Int64 x = x0; x < x1; ++x) {
      const double px = double(x) + 0.5 - bx, py = double(y) + 0.5 - by;
      const double u = px * dx + py * dy, v = px * nx + py * ny;
      if (u >= u0 - eps && u < u1 - eps && v >= v0 - eps && v < v1 - eps) set.Plot(x, y);
    }
}

// The smoothed glyphs of a run: their coverage is gathered and then blended
// with the text colour, glyphs that overlap covering as two layers would.
class TCoverage {
 public:
  // The image is copied, since RenderGlyphs uses one TGlyphImage again for the next glyph. No
  // surface pixel changes until Blend.
  void Add(const TGlyphImage& img, Int64 left, Int64 top) { FGlyphs.push_back({img, left, top}); }
  bool Empty() const { return FGlyphs.empty(); }
  void Blend(TGdiDC& dc, const TGdiRegion& area, COLORREF color) const;

 private:
  struct TPlaced {
    TGlyphImage Img;
    Int64 Left, Top;
  };
  std::vector<TPlaced> FGlyphs;
};

// Works in three steps: find the box round the glyphs and cut it by the shape and the DC's clip,
// merge the coverage of the glyphs into one buffer of that size, then mix the colour into the
// surface once per pixel. Mixing glyph by glyph would round the surface colour again at each
// overlap.
void TCoverage::Blend(TGdiDC& dc, const TGdiRegion& shape, COLORREF color) const {
  TGdiSurface* s = dc.Surface();
  if (!s || FGlyphs.empty()) return;
  TRect box{0, 0, 0, 0};
  bool any = false;
  for (const TPlaced& g : FGlyphs) {
    if (g.Img.Width <= 0 || g.Img.Height <= 0) continue;
    // Positions are 64-bit and may lie far outside the surface. Limiting them to 0x3FFFFFFF either
    // way lets them fit an Integer and keeps the difference of two edges within 32 bits.
    const TRect r{Integer(std::clamp<Int64>(g.Left, -0x3FFFFFFF, 0x3FFFFFFF)),
                  Integer(std::clamp<Int64>(g.Top, -0x3FFFFFFF, 0x3FFFFFFF)),
                  Integer(std::clamp<Int64>(g.Left + g.Img.Width, -0x3FFFFFFF, 0x3FFFFFFF)),
                  Integer(std::clamp<Int64>(g.Top + g.Img.Height, -0x3FFFFFFF, 0x3FFFFFFF))};
    box = any ? TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                      std::max(box.Bottom, r.Bottom)}
              : r;
    any = true;
  }
  if (!any) return;
  const TGdiRegion area = TGdiRegion::Combine(TGdiRegion::Combine(TGdiRegion(box), shape, TGdiRegion::opAnd),
                                              dc.DrawClip(), TGdiRegion::opAnd);
  if (area.IsEmpty()) return;
  const TRect lim = area.Box();
  const size_t w = size_t(lim.Right - lim.Left), h = size_t(lim.Bottom - lim.Top);
  // Three bytes a pixel, whatever the glyphs' own channels, so single-coverage and per-colour
  // images can meet in one buffer. It spans the box of the clipped area, not the whole run.
  std::vector<unsigned char> cov(w * h * 3, 0);
  for (const TPlaced& g : FGlyphs) {
    const Integer ch = g.Img.Channels;
    for (Integer gy = 0; gy < g.Img.Height; ++gy) {
      const Int64 y = g.Top + gy;
      if (y < lim.Top || y >= lim.Bottom) continue;
      for (Integer gx = 0; gx < g.Img.Width; ++gx) {
        const Int64 x = g.Left + gx;
        if (x < lim.Left || x >= lim.Right) continue;
        unsigned char* c = cov.data() + (size_t(y - lim.Top) * w + size_t(x - lim.Left)) * 3;
        const size_t at = size_t(gy) * size_t(g.Img.Width) + size_t(gx);
        for (int k = 0; k < 3; ++k) {
          // Single coverage is repeated for the three colours, and one-bit values 0 and 1 are
          // stretched to 0 and 255.
          unsigned v = ch == 3 ? g.Img.Bits[at * 3 + size_t(k)] : ch == 1 ? g.Img.Bits[at] : g.Img.Bits[at] * 255u;
          // Adds the new layer to what the earlier ones left uncovered, so the sum cannot pass
          // 255. Two coverages of 128 give 128 + 128 - (16384 + 127) / 255 = 192.
          c[k] = (unsigned char)(c[k] + v - (c[k] * v + 127) / 255);
        }
      }
    }
  }
  const uint32_t ink = ColorToPixel(color & 0xFFFFFF);
  // The buffer covers the whole box, but only the rectangles of the area are written, so holes in
  // a clip region stay untouched.
  for (const TRect& r : area.Rects())
    for (Integer y = r.Top; y < r.Bottom; ++y) {
      uint32_t* row = s->Row(y);
      const unsigned char* c = cov.data() + (size_t(y - lim.Top) * w + size_t(r.Left - lim.Left)) * 3;
      for (Integer x = r.Left; x < r.Right; ++x, c += 3) {
        // Uncovered pixels are left exactly as they are, including their top byte, which the
        // rebuilt value below would clear.
        if ((c[0] | c[1] | c[2]) == 0) continue;
        uint32_t out = 0;
        for (int k = 0; k < 3; ++k) {
          const int shift = 16 - 8 * k;  // red, green, blue
          const int d = int((row[x] >> shift) & 0xFF), t = int((ink >> shift) & 0xFF);
          // Integer division cuts toward zero, so the 127 takes the sign of the change to round to
          // nearest both ways. From 255 toward 0 at coverage 128 the change is (-32640 - 127) /
          // 255 = -128, leaving 127. Coverage 255 gives exactly the text colour.
          out |= uint32_t(d + ((t - d) * int(c[k]) + (t >= d ? 127 : -127)) / 255) << shift;
        }
        row[x] = out;
      }
    }
}

// Takes one-bit images only: a row is Width bytes long, and a nonzero byte is ink. Images with
// channels go through TCoverage instead.
void PlotGlyph(TRowSet& ink, const TGlyphImage& img, Int64 left, Int64 top) {
  const TRect& window = ink.Window();
  for (Integer gy = 0; gy < img.Height; ++gy) {
    const unsigned char* row = img.Bits.data() + size_t(gy) * size_t(img.Width);
    const Int64 sy = top + gy;
    if (sy < window.Top || sy >= window.Bottom) continue;
    for (Integer gx = 0; gx < img.Width; ++gx)
      if (row[gx]) ink.Plot(left + gx, sy);
  }
}

// Smoothed glyphs go only where colours between the ink and the background
// exist: not on monochrome or palette bitmaps.
bool SmoothsOn(const TGdiDC& dc) {
  if (!DesktopSmoothing() || dc.Mono()) return false;
  // A DC that is not a memory DC, or has no bitmap object, counts as able to show the mixed
  // colours. Otherwise the bitmap needs at least 16 bits a pixel.
  return !dc.Memory || !dc.S.Bitmap || dc.S.Bitmap->BitsPixel >= 16;
}

std::shared_ptr<TGdiFontObj> NewFont(const LOGFONTW& lf) {
  auto f = std::make_shared<TGdiFontObj>();
  f->Type = OBJ_FONT;
  f->Log = lf;
  // The caller's array need not hold a terminator, so the last unit is forced to zero and a name
  // of full length loses its final unit.
  f->Log.lfFaceName[LF_FACESIZE - 1] = 0;
  return f;
}

// A run as it is laid out: its units in the order they are shown, each one's
// advance and their sum. Visual and VisualDx hold reordered text and
// advances when the run is read from right to left.
struct TRunUnits {
  // Points either at the caller's text or into Visual below, so a run must stay where it was
  // built: a copy would still point into the first one's Visual.
  const char16_t* Text = nullptr;
  int Count = 0;
  std::vector<Integer> Adv;
  Integer Width = 0;
  std::u16string Visual;
  std::vector<int> Source, VisualDx;
};

// Text that does not show as it is goes into the shown order; each
// character keeps its own advance there.
void ToShownOrder(TRunUnits& run, const int*& dx, UINT& options, UINT align) {
  if ((options & ETO_GLYPH_INDEX) ||
      !VisualOrder(run.Text, run.Count, (options & ETO_RTLREADING) || (align & TA_RTLREADING), run.Visual, run.Source))
    return;
  run.Text = run.Visual.data();
  if (!dx) return;
  const int step = (options & ETO_PDY) ? 2 : 1;
  // Source gives, for each shown place, the index in the text as it was passed, so an advance
  // follows its character. With ETO_PDY the entries come in pairs and the first of each pair is
  // taken.
  for (int i = 0; i < run.Count; ++i) run.VisualDx.push_back(dx[size_t(run.Source[size_t(i)]) * step]);
  dx = run.VisualDx.data();
  // The new list holds one entry per unit. With the flag left set, MeasureRun would step through
  // it by two and read past its end.
  options &= ~UINT(ETO_PDY);
}

// The caller's advances when given (every other one with ETO_PDY), else the
// font's; and the run's width.
void MeasureRun(const TGdiDC& dc, TRealFont& font, const int* dx, UINT options, TRunUnits& run) {
  if (dx) {
    // Given advances are used as they are; the character extra and the justification come in only
    // through UnitAdvances in the other branch.
    run.Adv.resize(size_t(run.Count));
    const int step = (options & ETO_PDY) ? 2 : 1;
    for (int i = 0; i < run.Count; ++i) run.Adv[size_t(i)] = dx[size_t(i) * step];
  } else {
    run.Adv = UnitAdvances(dc, font, run.Text, run.Count);
  }
  for (Integer a : run.Adv) run.Width += a;
}

// The run's direction (the font's angle) and where its baseline starts
// from the reference point for the alignment: U0 along the baseline, V0
// down across it.
struct TRunPlace {
  double Cs, Sn, U0, V0;
  // The baseline's start in surface coordinates from the reference point's.
  void Start(double ox, double oy, double& bx, double& by) const {
    // Steps U0 along the direction (Cs, -Sn) and V0 along the normal (Sn, Cs), the same axes
    // AddQuad uses.
    bx = ox + U0 * Cs + V0 * Sn;
    by = oy - U0 * Sn + V0 * Cs;
  }
};

// With TA_UPDATECP the run starts at the current position, and moves it to
// the run's far end (a centred run leaves it).
TRunPlace PlaceRun(TGdiDC& dc, const TRealFont& font, UINT align, Integer width, int& x, int& y) {
  const bool updateCP = align & TA_UPDATECP;
  if (updateCP) {
    // Written back through the references, so the caller's later drawing uses the current position
    // in place of the coordinates it was passed.
    x = dc.S.CurPos.X;
    y = dc.S.CurPos.Y;
  }
  TRunPlace at;
  at.Cs = std::cos(font.Angle);
  at.Sn = std::sin(font.Angle);
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider masks
  // must be compared in full and first. A centred run 7 wide starts at -(7 / 2) = -3. With no
  // vertical flag the reference point is the top of the cell, and the baseline lies Ascent below
  // it.
  at.U0 = (align & TA_CENTER) == TA_CENTER ? -(width / 2) : (align & TA_RIGHT) ? -width : 0;
  at.V0 = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -font.Descent : font.Ascent;
  if (updateCP) {
    // The move follows the baseline, not the x axis: a left-aligned run 40 wide at 90 degrees
    // leaves X alone and takes 40 from Y. A right-aligned run moves back by its width, so the next
    // one ends where this one starts.
    const Integer move = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -width : width;
    dc.S.CurPos.X = x + Integer(std::lround(move * at.Cs));
    dc.S.CurPos.Y = y - Integer(std::lround(move * at.Sn));
  }
  return at;
}

// Text in a path: the glyph contours, and the cell in opaque mode.
void OutlineRun(TGdiDC& dc, TRealFont& font, const TRunUnits& run, const TRunPlace& at, int x, int y,
                bool noBackground) {
  const double ox = double(x - dc.S.WindowOrg.X + dc.S.ViewportOrg.X);
  const double oy = double(y - dc.S.WindowOrg.Y + dc.S.ViewportOrg.Y);
  double bx, by;
  at.Start(ox, oy, bx, by);
  const double cs = at.Cs, sn = at.Sn;
  // Points are rounded to whole pixels only here, after turning, so rounding does not build up
  // along the run.
  auto put = [&](double px, double py, bool start, bool close) {
    dc.Path.push_back({ClampCoord(std::llround(px)), ClampCoord(std::llround(py)), start, close});
  };
  if (dc.S.BkMode == OPAQUE && !noBackground) {
    const double us[4] = {0, double(run.Width), double(run.Width), 0};
    const double vs[4] = {double(-font.Ascent), double(-font.Ascent), double(font.Descent), double(font.Descent)};
    // The cell goes in as one closed contour of four points, ahead of the glyphs: the first point
    // starts it and the last closes it.
    for (int k = 0; k < 4; ++k) put(bx + us[k] * cs + vs[k] * sn, by - us[k] * sn + vs[k] * cs, k == 0, k == 3);
  }
  std::vector<TOutlinePoint> pts;
  double pen = 0;
  for (int i = 0; i < run.Count;) {
    int units;
    const char32_t c = CodePointAt(run.Text, run.Count, i, units);
    font.Outline(c, pts);
    for (size_t k = 0; k < pts.size(); ++k) {
      const double gx = pen + pts[k].X, gy = pts[k].Y;
      // A contour ends at the last point of the glyph or just before a point that starts another
      // one.
      const bool close = k + 1 == pts.size() || pts[k + 1].Start;
      put(bx + gx * cs + gy * sn, by - gx * sn + gy * cs, pts[k].Start, close);
    }
    // Both units of a surrogate pair count toward the pen. The font's advances put zero on the
    // second, but a caller's list may hold a value for each.
    for (int k = 0; k < units; ++k) pen += double(run.Adv[size_t(i + k)]);
    i += units;
  }
}

// A run's baseline on the surface: its start and direction.
struct TBaseline {
  double X, Y, Cs, Sn;
};

// The glyphs along the baseline: smoothed ones gathered for blending, the
// others plotted into the ink; then the underline and the strike-out.
void RenderGlyphs(TRealFont& font, const TRunUnits& run, const TBaseline& b, bool smooth, TRowSet& ink,
                  TCoverage& smoothInk) {
  TGlyphImage img;
  double pen = 0;
  for (int i = 0; i < run.Count;) {
    int units;
    const char32_t c = CodePointAt(run.Text, run.Count, i, units);
    const double px = b.X + pen * b.Cs, py = b.Y - pen * b.Sn;
    // The pen position is split into a whole pixel and a fraction, so fractions from a turned
    // baseline reach the glyph image. Floor keeps the fraction in 0..1 for negative positions too:
    // -0.25 becomes pixel -1 and fraction 0.75.
    const double fx = std::floor(px), fy = std::floor(py);
    font.Render(c, px - fx, py - fy, img, smooth);
    // The image decides, not the request: a font whose quality refuses smoothing still returns
    // one-bit glyphs when smooth is set.
    if (img.Channels != 0)
      smoothInk.Add(img, Int64(fx) + img.Left, Int64(fy) - img.Top);
    else
      PlotGlyph(ink, img, Int64(fx) + img.Left, Int64(fy) - img.Top);
    for (int k = 0; k < units; ++k) pen += double(run.Adv[size_t(i + k)]);
    i += units;
  }
  if (font.Log.lfUnderline)
    AddQuad(ink, b.X, b.Y, b.Cs, b.Sn, 0, run.Width, font.UnderlinePos, font.UnderlinePos + font.UnderlineSize);
  if (font.Log.lfStrikeOut)
    AddQuad(ink, b.X, b.Y, b.Cs, b.Sn, 0, run.Width, -font.StrikePos, -font.StrikePos + font.StrikeSize);
}

// The run on the surface: the ETO_OPAQUE rectangle, the cell in opaque
// mode, then the glyphs in the text colour, all inside the clip rectangle
// with ETO_CLIPPED.
bool PaintRun(HDC h, UINT options, LPCRECT rect, TRealFont& font, const TRunUnits& run, const TRunPlace& at, int x,
              int y, bool noBackground) {
  // Everything that touches the surface happens while d is alive; when it does not open, nothing
  // is painted and the run reports failure.
  TDraw d(h);
  if (!d) return false;
  TGdiDC& dc = *d;
  TBaseline b{0, 0, at.Cs, at.Sn};
  at.Start(double(LogicalToSurfaceX(dc, x)), double(LogicalToSurfaceY(dc, y)), b.X, b.Y);

  TGdiRegion clipRect;
  const bool clipped = rect && (options & ETO_CLIPPED);
  if (rect) clipRect = TGdiRegion(LogicalRectToSurface(dc, rect->Left, rect->Top, rect->Right, rect->Bottom));
  // The rectangle is filled with the background colour whatever the background mode, and even for
  // an empty run. TabbedTextOutW relies on this to fill with no text.
  if (rect && (options & ETO_OPAQUE)) PaintRegion(dc, clipRect, CopyInk(dc, dc.S.BkColor));

  const TRect window = ShapeWindow(dc, 2);
  if (dc.S.BkMode == OPAQUE && !noBackground && run.Count > 0) {
    // The cell is built as a turned shape, so the background follows the baseline, from Ascent
    // above it to Descent below it.
    TRowSet cell(window);
    AddQuad(cell, b.X, b.Y, b.Cs, b.Sn, 0, run.Width, -font.Ascent, font.Descent);
    TGdiRegion area = cell.ToRegion();
    if (clipped) area = TGdiRegion::Combine(area, clipRect, TGdiRegion::opAnd);
    PaintRegion(dc, area, CopyInk(dc, dc.S.BkColor));
  }

  TRowSet ink(window);
  TCoverage smoothInk;
  RenderGlyphs(font, run, b, SmoothsOn(dc), ink, smoothInk);
  TGdiRegion area = ink.ToRegion();
  if (clipped) area = TGdiRegion::Combine(area, clipRect, TGdiRegion::opAnd);
  // One-bit glyphs and the lines go down before the smoothed ones. Blending over them is harmless,
  // since mixing the text colour into itself changes nothing.
  PaintRegion(dc, area, CopyInk(dc, dc.S.TextColor));
  if (!smoothInk.Empty()) smoothInk.Blend(dc, clipped ? clipRect : TGdiRegion(window), dc.S.TextColor);
  return true;
}

}  // namespace

namespace qvText {

// Returns one entry per UTF-16 unit. A surrogate pair has its whole advance on the first unit and
// zero on the second, so the entries can be summed or indexed by unit. The character extra is
// added once per character, not per unit.
std::vector<Integer> UnitAdvances(const TGdiDC& dc, TRealFont& font, const char16_t* text, int count) {
  std::vector<Integer> adv(size_t(std::max(count, 0)), 0);
  Integer breaks = dc.S.JustifyBreaks, extra = dc.S.JustifyExtra, seen = 0;
  for (int i = 0; i < count;) {
    int units;
    const char32_t c = CodePointAt(text, count, i, units);
    Integer a = font.Advance(c) + dc.S.CharExtra;
    // The justification's extra pixels go to the break characters, the
    // remainder one each to the first ones.
    if (breaks > 0 && c == u' ') {
      // With 10 extra pixels over 3 breaks, each space gets 10 / 3 = 3 and the first 10 % 3 = 1 of
      // them gets one more: 4, 3, 3.
      a += extra / breaks + (seen < extra % breaks ? 1 : 0);
      ++seen;
    }
    adv[size_t(i)] = a;
    i += units;
  }
  return adv;
}

Integer RunWidth(const TGdiDC& dc, TRealFont& font, const char16_t* text, int count) {
  Integer w = 0;
  for (Integer a : UnitAdvances(dc, font, text, count)) w += a;
  return w;
}

// The result lies strictly beyond a position of zero or more, so a tab there always moves the pen.
// A single stop repeats as a spacing: with 50, position 120 goes to 150 and 50 goes to 100.
// Several stops are tried in the order given, and past them multiples of Default take over.
Integer TTabStops::Next(Integer x) const {
  if (Stops.size() == 1 && Stops[0] > 0) return (x / Stops[0] + 1) * Stops[0];
  for (Integer s : Stops)
    if (s > x) return s;
  // A font with a zero average width would otherwise cause a division by zero.
  const Integer d = Default > 0 ? Default : 1;
  return (x / d + 1) * d;
}

// Negative stops count by their size. A single stop of zero is dropped, so that the default
// spacing of eight average widths applies.
TTabStops MakeTabStops(TRealFont& font, int tabCount, const int* tabStops) {
  TTabStops t;
  t.Default = 8 * font.AveCharWidth;
  if (tabCount > 0 && tabStops)
    for (int i = 0; i < tabCount; ++i) t.Stops.push_back(std::abs(tabStops[i]));
  if (t.Stops.size() == 1 && t.Stops[0] <= 0) t.Stops.clear();
  return t;
}

// Stops are counted from the tab origin, so x0, the text's start relative to it, changes the
// result. With a stop of 50 and pieces 30 and 20 wide, starting at 0 goes 30, 50, 70 and returns
// 70; starting at 30 goes 60, 100, 120 and returns 90.
Integer TabbedWidth(const TGdiDC& dc, TRealFont& font, const char16_t* text, int count, const TTabStops& tabs,
                    Integer x0) {
  Integer x = x0;
  int start = 0;
  // The loop runs one past the text so that the piece after the last tab is counted too. The test
  // of i against count comes first and keeps text[count] from being read.
  for (int i = 0; i <= count; ++i)
    if (i == count || text[i] == u'\t') {
      x += RunWidth(dc, font, text + start, i - start);
      if (i < count) x = tabs.Next(x);
      start = i + 1;
    }
  return x - x0;
}

// The common way for the text output calls: put the units in shown order, measure them, place the
// baseline, then add to the path or paint. The order matters, since placing needs the width and
// measuring needs the reordered advances. A negative count is accepted only without dx.
bool OutputRun(HDC h, int x, int y, UINT options, LPCRECT rect, const char16_t* text, int count, const int* dx,
               bool noBackground, bool ignoreAlign) {
  TGdiDC* pdc = FindDC(h);
  if (count < 0 && !dx) count = TextLength(text, count);
  if (!pdc || count < 0 || (count > 0 && !text)) return false;
  auto font = DCFont(*pdc);
  // Zero means left, top, no use of the current position and no right-to-left reading from the DC.
  const UINT align = ignoreAlign ? 0 : pdc->S.TextAlign;
  TRunUnits run;
  run.Text = text;
  run.Count = count;
  ToShownOrder(run, dx, options, align);
  MeasureRun(*pdc, *font, dx, options, run);
  // Done before the path branch, so that TA_UPDATECP moves the current position for text in a path
  // as well.
  const TRunPlace at = PlaceRun(*pdc, *font, align, run.Width, x, y);
  if (pdc->InPath) {
    OutlineRun(*pdc, *font, run, at, x, y, noBackground);
    return true;
  }
  return PaintRun(h, options, rect, *font, run, at, x, y, noBackground);
}

// Here y is the top of the text cell, so the line sits Ascent + UnderlinePos below it. It is drawn
// straight, without the font's angle. The sums are 64-bit because x + width could overflow an int.
void UnderlinePrefix(HDC h, int x, int y, int width, LPCRECT clip) {
  TDraw d(h);
  if (!d || width <= 0) return;
  TGdiDC& dc = *d;
  auto font = DCFont(dc);
  const Integer top = y + font->Ascent + font->UnderlinePos;
  TGdiRegion area(LogicalRectToSurface(dc, x, top, Int64(x) + width, Int64(top) + font->UnderlineSize));
  if (clip)
    area = TGdiRegion::Combine(area,
                               TGdiRegion(LogicalRectToSurface(dc, clip->Left, clip->Top, clip->Right, clip->Bottom)),
                               TGdiRegion::opAnd);
  PaintRegion(dc, area, CopyInk(dc, dc.S.TextColor));
}

}  // namespace qvText

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  return static_cast<HFONT>(AddObject(NewFont(*font)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char16_t* faceName) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  for (int i = 0; faceName && faceName[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = faceName[i];
  return CreateFontIndirectW(&lf);
}

BYTE GetUserDefaultCharSet() {
  const LCID id = GetUserDefaultLCID();
  // The low ten bits are the primary language, the rest the country variant: 0x0804 gives 0x04
  // and, not being one of the three traditional variants, GB2312_CHARSET.
  switch (id & 0x3FF) {  // the primary language
    case 0x04:           // Chinese: traditional in Taiwan, Hong Kong and Macao
      return (id == 0x0404 || id == 0x0C04 || id == 0x1404) ? CHINESEBIG5_CHARSET : GB2312_CHARSET;
    case 0x11: return SHIFTJIS_CHARSET;
    case 0x12: return HANGEUL_CHARSET;
    case 0x01: return ARABIC_CHARSET;
    case 0x0D: return HEBREW_CHARSET;
    case 0x1E: return THAI_CHARSET;
    case 0x08: return GREEK_CHARSET;
    case 0x1F: return TURKISH_CHARSET;
    case 0x19: return RUSSIAN_CHARSET;
    case 0x05:
    case 0x0E:
    case 0x15: return EASTEUROPE_CHARSET;
    default: return ANSI_CHARSET;
  }
}

BOOL GetTextMetricsW(HDC h, TEXTMETRICW* tm) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !tm) return FALSE_;
  auto f = DCFont(*dc);
  *tm = TEXTMETRICW{};
  tm->tmHeight = f->Height();
  tm->tmAscent = f->Ascent;
  tm->tmDescent = f->Descent;
  tm->tmInternalLeading = f->InternalLeading;
  tm->tmExternalLeading = f->ExternalLeading;
  tm->tmAveCharWidth = f->AveCharWidth;
  tm->tmMaxCharWidth = f->MaxCharWidth;
  tm->tmWeight = f->Weight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x1E;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->Log.lfItalic ? 255 : 0;
  tm->tmUnderlined = f->Log.lfUnderline ? 255 : 0;
  tm->tmStruckOut = f->Log.lfStrikeOut ? 255 : 0;
  // TMPF_FIXED_PITCH has the reverse of its apparent meaning in GDI: the bit is set for fonts of
  // variable pitch.
  tm->tmPitchAndFamily = BYTE(f->FamilyBits | TMPF_TRUETYPE | TMPF_VECTOR | (f->FixedPitch ? 0 : TMPF_FIXED_PITCH));
  // The default set is realized as the one of the user's locale, as it is
  // on a system whose code page follows that locale.
  tm->tmCharSet = f->Log.lfCharSet == DEFAULT_CHARSET ? GetUserDefaultCharSet() : f->Log.lfCharSet;
  return TRUE_;
}

BOOL GetTextExtentPoint32W(HDC h, const char16_t* text, int count, SIZE* size) {
  TGdiDC* dc = FindDC(h);
  count = TextLength(text, count);
  if (!dc || !size || (count > 0 && !text)) return FALSE_;
  auto f = DCFont(*dc);
  // The width is the sum of the advances, with extra and justification included, not the extent of
  // the ink. The height is that of the font, even for empty text.
  size->cx = RunWidth(*dc, *f, text, count);
  size->cy = f->Height();
  return TRUE_;
}

// Fills dx with running totals, not single advances. With advances 7, 7, 7 and a limit of 15, dx
// holds 7, 14, 21 and fit is 2, while size still covers all three. A negative limit means none.
BOOL GetTextExtentExPointW(HDC h, const char16_t* text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  TGdiDC* dc = FindDC(h);
  count = TextLength(text, count);
  if (!dc || (count > 0 && !text)) return FALSE_;
  auto f = DCFont(*dc);
  const auto adv = UnitAdvances(*dc, *f, text, count);
  Integer x = 0;
  int n = 0;
  bool fitting = true;
  for (int i = 0; i < count; ++i) {
    x += adv[size_t(i)];
    if (dx) dx[i] = x;
    // Once a unit goes over the limit, fitting stays false, so later negative advances cannot
    // raise the count again. A surrogate pair fits whole or not at all, since its second unit adds
    // nothing.
    if (fitting && (maxExtent < 0 || x <= maxExtent))
      n = i + 1;
    else
      fitting = false;
  }
  if (fit) *fit = n;
  if (size) {
    size->cx = x;
    size->cy = f->Height();
  }
  return TRUE_;
}

// Reports the face name asked for in the logical font, not the installed family it maps to.
// Without a buffer the result counts the terminator; with one it does not. "Arial" into 4 units
// stores "Ari" and a zero and returns 3.
int GetTextFaceW(HDC h, int count, char16_t* name) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return 0;
  auto f = DCFont(*dc);
  int n = 0;
  while (n < LF_FACESIZE && f->Log.lfFaceName[n]) ++n;
  if (!name) return n + 1;
  if (count <= 0) return 0;
  const int k = std::min(n, count - 1);
  std::memcpy(name, f->Log.lfFaceName, size_t(k) * sizeof(char16_t));
  name[k] = 0;
  return k;
}

int SetTextCharacterExtra(HDC h, int extra) {
  TGdiDC* dc = FindDC(h);
  // Zero is an ordinary earlier value, so failure needs a result of its own.
  if (!dc) return int(0x80000000);
  const int old = dc->S.CharExtra;
  dc->S.CharExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC h) {
  TGdiDC* dc = FindDC(h);
  return dc ? dc->S.CharExtra : int(0x80000000);
}

BOOL SetTextJustification(HDC h, int extra, int breakCount) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  // A break count of zero or less switches justification off. Both values are cleared together,
  // and UnitAdvances divides only when the stored count is positive.
  dc->S.JustifyExtra = breakCount > 0 ? extra : 0;
  dc->S.JustifyBreaks = breakCount > 0 ? breakCount : 0;
  return TRUE_;
}

UINT SetTextAlign(HDC h, UINT align) {
  TGdiDC* dc = FindDC(h);
  // Zero is a valid alignment (left and top), so it cannot stand for failure.
  if (!dc) return GDI_ERROR;
  const UINT old = dc->S.TextAlign;
  dc->S.TextAlign = align & TA_MASK;
  return old;
}

UINT GetTextAlign(HDC h) {
  TGdiDC* dc = FindDC(h);
  return dc ? dc->S.TextAlign : GDI_ERROR;
}

BOOL TextOutW(HDC h, int x, int y, const char16_t* text, int count) {
  return OutputRun(h, x, y, 0, nullptr, text, count, nullptr) ? TRUE_ : FALSE_;
}

BOOL ExtTextOutW(HDC h, int x, int y, UINT options, LPCRECT rect, const char16_t* text, UINT count, const int* dx) {
  // A larger count would turn negative as an int, and OutputRun would take that for
  // zero-terminated text.
  if (count > 0x7FFFFFFF) return FALSE_;
  return OutputRun(h, x, y, options, rect, text, int(count), dx) ? TRUE_ : FALSE_;
}

LONG TabbedTextOutW(HDC h, int x, int y, const char16_t* text, int count, int tabCount, const int* tabStops,
                    int tabOrigin) {
  TGdiDC* dc = FindDC(h);
  count = TextLength(text, count);
  if (!dc) return 0;
  auto f = DCFont(*dc);
  const TTabStops tabs = MakeTabStops(*f, tabCount, tabStops);
  const Integer width = TabbedWidth(*dc, *f, text, count, tabs, x - tabOrigin);
  // The background is laid once under the whole width, because the pieces drawn below do not cover
  // the gaps the tabs leave. The pieces are then drawn without a background of their own.
  if (dc->S.BkMode == OPAQUE && count > 0 && !dc->InPath) {
    const RECT r{x, y, x + width, y + f->Height()};
    OutputRun(h, x, y, ETO_OPAQUE, &r, nullptr, 0, nullptr, true, true);
  }
  // Positions are kept relative to the tab origin, as Next expects, and turned back only for
  // drawing. This walk must advance as TabbedWidth does, or the filled background and the returned
  // width would not match the text.
  Integer cx = x - tabOrigin;
  int start = 0;
  for (int i = 0; i <= count; ++i)
    if (i == count || text[i] == u'\t') {
      OutputRun(h, tabOrigin + cx, y, 0, nullptr, text + start, i - start, nullptr, true, true);
      cx += RunWidth(*dc, *f, text + start, i - start);
      if (i < count) cx = tabs.Next(cx);
      start = i + 1;
    }
  // Width goes in the low word and height in the high one: 70 by 13 gives 0x000D0046. The width is
  // held to 0xFFFF, since cutting it to 16 bits would wrap a long line to a small number.
  return LONG(MAKELONG(WORD(std::clamp(width, 0, 0xFFFF)), WORD(f->Height())));
}

DWORD GetTabbedTextExtentW(HDC h, const char16_t* text, int count, int tabCount, const int* tabStops) {
  TGdiDC* dc = FindDC(h);
  count = TextLength(text, count);
  if (!dc) return 0;
  auto f = DCFont(*dc);
  // Measured as if the text began at the tab origin, so the result can differ from that of
  // TabbedTextOutW for text starting elsewhere.
  const Integer width = TabbedWidth(*dc, *f, text, count, MakeTabStops(*f, tabCount, tabStops));
  return MAKELONG(WORD(std::clamp(width, 0, 0xFFFF)), WORD(f->Height()));
}

// A named face leads to at most one call of proc and hands back its result, or 1 when the face is
// not known. Without a name, the installed families are reported in turn until proc returns 0.
int EnumFontFamiliesExW(HDC h, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD flags) {
  if (!proc) return 0;
  if (font && font->lfFaceName[0]) {
    // A named face is reported when it is installed or mapped to a font.
    int n = 0;
    while (n < LF_FACESIZE && font->lfFaceName[n]) ++n;
    auto f = RealizeFont(*font);
    if (FaceKnown(StringToUTF8(std::u16string_view(font->lfFaceName, size_t(n))))) {
      LOGFONTW lf = *font;
      // A negative height asks for that em size, a positive one for the cell height, so the
      // realized em size goes back in as a negative number.
      lf.lfHeight = -f->EmPixels;
      TEXTMETRICW tm{};
      tm.tmHeight = f->Height();
      tm.tmAscent = f->Ascent;
      tm.tmDescent = f->Descent;
      tm.tmAveCharWidth = f->AveCharWidth;
      tm.tmPitchAndFamily = BYTE(f->FamilyBits | TMPF_TRUETYPE | TMPF_VECTOR | (f->FixedPitch ? 0 : TMPF_FIXED_PITCH));
      return proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
    }
    return 1;
  }
  int res = 1;
  for (const std::string& fam : Families()) {
    LOGFONTW lf{};
    const String name = UTF8ToString(fam);
    // Longer names are cut to leave the last unit as the terminator, which the zeroed structure
    // already holds.
    for (size_t i = 0; i < name.size() && i < size_t(LF_FACESIZE - 1); ++i) lf.lfFaceName[i] = name[i];
    lf.lfHeight = -11;
    lf.lfCharSet = font ? font->lfCharSet : DEFAULT_CHARSET;
    auto f = RealizeFont(lf);
    TEXTMETRICW tm{};
    tm.tmHeight = f->Height();
    tm.tmAscent = f->Ascent;
    tm.tmDescent = f->Descent;
    tm.tmAveCharWidth = f->AveCharWidth;
    tm.tmPitchAndFamily = BYTE(f->FamilyBits | TMPF_TRUETYPE | TMPF_VECTOR | (f->FixedPitch ? 0 : TMPF_FIXED_PITCH));
    lf.lfPitchAndFamily = BYTE(f->FamilyBits | (f->FixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
    res = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
    if (!res) break;
  }
  return res;
}
