// Edges, focus rectangles, frame controls and the predefined check-box bitmap.

#include <algorithm>

#include "core/Resources.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Shapes.h"

using namespace qvGdi;

namespace {

// Takes surface coordinates, so callers convert logical rectangles first. DevicePixel turns the
// colour into the value this DC stores, and PATCOPY writes that value whatever the DC's own ROP2
// mode is.
void Fill(TGdiDC& dc, const TRect& surfaceRect, COLORREF color) {
  TInk ink;
  ink.Color = DevicePixel(dc, color);
  ink.UseRop3 = true;
  ink.Rop3 = PATCOPY;
  PaintRegion(dc, TGdiRegion(surfaceRect), ink);
}

// Does for a region what Fill does for a rectangle. The shape must already be in surface
// coordinates.
void FillShape(TGdiDC& dc, const TGdiRegion& shape, COLORREF color) {
  TInk ink;
  ink.Color = DevicePixel(dc, color);
  ink.UseRop3 = true;
  ink.Rop3 = PATCOPY;
  PaintRegion(dc, shape, ink);
}

// One line of an edge on the sides in flags: left and top first, so that
// the right and bottom lines own the top-right and bottom-left corners.
void EdgeLine(TGdiDC& dc, TRect& r, UINT flags, COLORREF lt, COLORREF rb) {
  // An empty or inverted rectangle draws nothing and stays as it is. That matters because r is
  // shrunk in place: a rectangle one pixel wide comes out of the first call inverted, and a second
  // call must then stop here.
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  if (flags & BF_LEFT) Fill(dc, {r.Left, r.Top, r.Left + 1, r.Bottom}, lt);
  if (flags & BF_TOP) Fill(dc, {r.Left, r.Top, r.Right, r.Top + 1}, lt);
  if (flags & BF_RIGHT) Fill(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, rb);
  if (flags & BF_BOTTOM) Fill(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, rb);
  // r loses one pixel on the sides just drawn, so the next call draws its line directly inside
  // this one. With all four flags, {0, 0, 10, 10} becomes {1, 1, 9, 9}; a side without its flag
  // keeps its place.
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

// Draws the edges into a surface rectangle and answers the inside.
TRect DrawEdgeSurface(TGdiDC& dc, TRect r, UINT edge, UINT flags) {
  // The edge code holds two independent lines, an outer and an inner one. Either may be missing,
  // and a missing line takes no room from r.
  const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  if (outer) {
    // BF_MONO is tested before BF_FLAT, and both before the raised and sunken looks, so with
    // several flags the earlier test decides the colours.
    COLORREF lt, rb;
    if (flags & BF_MONO)
      lt = rb = GetSysColor(COLOR_WINDOWFRAME);
    else if (flags & BF_FLAT)
      lt = rb = GetSysColor(COLOR_BTNSHADOW);
    else if (outer & BDR_RAISEDOUTER) {
      // Raised means lit from the upper left: the light colour on the left and top, the dark one
      // on the right and bottom. The sunken branch turns this round.
      lt = GetSysColor(COLOR_3DLIGHT);
      rb = GetSysColor(COLOR_3DDKSHADOW);
    } else {
      lt = GetSysColor(COLOR_BTNSHADOW);
      rb = GetSysColor(COLOR_BTNHIGHLIGHT);
    }
    EdgeLine(dc, r, flags, lt, rb);
  }
  // By now r has been shrunk by the outer line, so this ring lands inside it. Drawing the inner
  // line first would put it on the outside.
  if (inner) {
    COLORREF lt, rb;
    if (flags & BF_MONO)
      lt = rb = GetSysColor(COLOR_WINDOW);
    else if (flags & BF_FLAT)
      lt = rb = GetSysColor(COLOR_BTNFACE);
    else if (inner & BDR_RAISEDINNER) {
      lt = GetSysColor(COLOR_BTNHIGHLIGHT);
      rb = GetSysColor(COLOR_BTNSHADOW);
    } else {
      lt = GetSysColor(COLOR_3DDKSHADOW);
      rb = GetSysColor(COLOR_3DLIGHT);
    }
    EdgeLine(dc, r, flags, lt, rb);
  }
  // Thin rectangles can be used up by the lines and leave r inverted, hence the size test before
  // filling. Mono and flat edges get the window colour here; ButtonFrame paints over it with the
  // button face.
  if ((flags & BF_MIDDLE) && r.Left < r.Right && r.Top < r.Bottom)
    Fill(dc, r, GetSysColor((flags & (BF_MONO | BF_FLAT)) ? COLOR_WINDOW : COLOR_BTNFACE));
  // The answer may be empty or inverted for a small rectangle, so callers that fill it or measure
  // it have to allow for that.
  return r;
}

// dx and dy are where logical 0 falls on the surface, so subtracting them reverses the mapping. If
// logical 0 lies at surface 90, surface 95 becomes logical 5.
TRect SurfaceToLogical(const TGdiDC& dc, const TRect& s) {
  const Int64 dx = LogicalToSurfaceX(dc, 0), dy = LogicalToSurfaceY(dc, 0);
  return {ClampCoord(s.Left - dx), ClampCoord(s.Top - dy), ClampCoord(s.Right - dx), ClampCoord(s.Bottom - dy)};
}

// The largest square centred in r.
TRect CentredSquare(const TRect& r) {
  // The leftover of the longer side is halved, rounding down: {0, 0, 20, 13} has side 13 and 7
  // pixels over, and gives {3, 0, 16, 13}.
  const Integer side = std::min(r.Width(), r.Height());
  const Integer l = r.Left + (r.Width() - side) / 2, t = r.Top + (r.Height() - side) / 2;
  return {l, t, l + side, t + side};
}

// The classic 7 x 7 check mark, one row per string.
const char* const CheckMark[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};

// rows must hold at least n strings of at least w characters. An 'X' is plotted and any other
// character leaves the pixel beneath alone, so the background has to be painted beforehand. The
// sums are made in Int64 so that positions near the integer limits don't overflow.
void DrawGlyph(TGdiDC& dc, const char* const* rows, Integer n, Integer w, Integer x0, Integer y0, COLORREF color) {
  TRowSet set(ShapeWindow(dc, 0));
  for (Integer y = 0; y < n; ++y)
    for (Integer x = 0; x < w; ++x)
      if (rows[y][x] == 'X') set.Plot(Int64(x0) + x, Int64(y0) + y);
  FillShape(dc, set.ToRegion(), color);
}

// Works from the outside in: edge, then interior, then mark, with later steps painting over
// earlier ones. A 13-pixel cell at 0 leaves {2, 2, 11, 11} inside the two-line edge, and the
// 7-pixel mark starts at 2 + (9 - 7) / 2 = 3.
void DrawCheckBox(TGdiDC& dc, const TRect& area, UINT state) {
  const TRect box = CentredSquare(area);
  if (box.Width() <= 0) return;
  TRect inside;
  // Flat and mono boxes have a single line, so their inside is two pixels wider and higher than
  // that of the sunken box. Mono wins when both flags are set.
  if (state & (DFCS_FLAT | DFCS_MONO))
    inside = DrawEdgeSurface(dc, box, BDR_SUNKENOUTER, BF_RECT | ((state & DFCS_MONO) ? BF_MONO : BF_FLAT));
  else
    inside = DrawEdgeSurface(dc, box, EDGE_SUNKEN, BF_RECT);
  const bool dim = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
  // DrawEdgeSurface was called without BF_MIDDLE, so the interior is painted here, where its
  // colour can show the pushed or inactive state.
  if (inside.Left < inside.Right && inside.Top < inside.Bottom)
    Fill(dc, inside, GetSysColor(dim ? COLOR_BTNFACE : COLOR_WINDOW));
  if (state & DFCS_CHECKED) {
    // A checked three-state box shows its mark in grey even when it is enabled; this is how the
    // undetermined state differs from a plain check.
    const bool grey = (state & DFCS_INACTIVE) || (state & 0xF) == DFCS_BUTTON3STATE;
    const Integer gx = inside.Left + (inside.Width() - 7) / 2, gy = inside.Top + (inside.Height() - 7) / 2;
    DrawGlyph(dc, CheckMark, 7, 7, gx, gy, GetSysColor(grey ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
  }
}

// Builds the circle as nested regions and paints them one by one: two rings for the edge, the
// interior, then the dot. The corners of the cell outside the circle keep what was there, except
// for the mask kind.
void DrawRadio(TGdiDC& dc, const TRect& area, UINT state) {
  TRect sq = CentredSquare(area);
  if (sq.Width() <= 0) return;
  // The circle is one pixel smaller than its cell, as the system draws it.
  const Integer d = std::max(1, sq.Width() - 1);
  const TRect c{sq.Left, sq.Top, sq.Left + d, sq.Top + d};
  const TRect win = ShapeWindow(dc, 2);
  const TGdiRegion outer = EllipseShape(c.Left, c.Top, c.Right, c.Bottom, win);
  const UINT kind = state & 0xF;
  // The mask is a two-colour picture, white around a black disc. It uses fixed colours instead of
  // system ones and returns before any ring or dot is drawn.
  if (kind == DFCS_BUTTONRADIOMASK) {
    FillShape(dc, TGdiRegion::Combine(TGdiRegion(sq), outer, TGdiRegion::opDiff), 0xFFFFFF);
    FillShape(dc, outer, 0);
    return;
  }
  // The circle is peeled by region differences: ring1 is its outline, ring2 the outline of what
  // remains, and inside is the rest. These two rings stand for the outer and inner lines of a
  // square edge.
  const TGdiRegion ring1 = OutlineOf(outer, 1);
  const TGdiRegion rest1 = TGdiRegion::Combine(outer, ring1, TGdiRegion::opDiff);
  const TGdiRegion ring2 = OutlineOf(rest1, 1);
  const TGdiRegion inside = TGdiRegion::Combine(rest1, ring2, TGdiRegion::opDiff);
  // Upper-left halves of the rings take the shadow colours.
  const Int64 sum2 = Int64(c.Left) + c.Right - 1 + c.Top + c.Bottom - 1;
  // Splits a ring along the diagonal through the circle's centre. sum2 is twice the centre's x +
  // y, which avoids halves: for a circle from 0 to 12 it is 22, so pixel (5, 5) with 20 counts as
  // upper left, while (5, 6) with 22 is on the diagonal and goes to the lower right.
  auto half = [&](const TGdiRegion& ring, bool upperLeft) {
    TRowSet set(win);
    for (const TRect& r : ring.Rects())
      for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x)
          if ((2 * (Int64(x) + y) < sum2) == upperLeft) set.Plot(x, y);
    return set.ToRegion();
  };
  const bool flat = (state & (DFCS_FLAT | DFCS_MONO)) != 0;
  // Without the sunken look the rings need no splitting: ring1 is a plain line, and ring2 takes
  // the window colour so that it doesn't stand out as a second line.
  if (flat) {
    FillShape(dc, ring1, GetSysColor((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
    FillShape(dc, ring2, GetSysColor(COLOR_WINDOW));
  } else {
    // These are the colours DrawEdgeSurface gives a sunken edge, left and top against right and
    // bottom, so radio buttons match the check boxes beside them.
    FillShape(dc, half(ring1, true), GetSysColor(COLOR_BTNSHADOW));
    FillShape(dc, half(ring1, false), GetSysColor(COLOR_BTNHIGHLIGHT));
    FillShape(dc, half(ring2, true), GetSysColor(COLOR_3DDKSHADOW));
    FillShape(dc, half(ring2, false), GetSysColor(COLOR_3DLIGHT));
  }
  const bool dim = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
  FillShape(dc, inside, GetSysColor(dim ? COLOR_BTNFACE : COLOR_WINDOW));
  if (state & DFCS_CHECKED) {
    // The dot is half as wide as the interior and centred in it: an interior 8 pixels wide gets a
    // dot of 4 that starts 2 pixels in.
    const TRect box = inside.Box();
    const Integer dot = std::max(2, box.Width() / 2);
    const Integer l = box.Left + (box.Width() - dot) / 2, t = box.Top + (box.Height() - dot) / 2;
    // Small dots are squares with their corner pixels cut.
    const TGdiRegion square(TRect{l, t, l + dot, t + dot});
    const TGdiRegion corners = TGdiRegion::FromRects({{l, t, l + 1, t + 1},
                                                      {l + dot - 1, t, l + dot, t + 1},
                                                      {l, t + dot - 1, l + 1, t + dot},
                                                      {l + dot - 1, t + dot - 1, l + dot, t + dot}});
    // An ellipse this small would come out ragged, so up to 5 pixels the square with its corners
    // cut is used: a dot of 4 keeps 16 - 4 = 12 pixels. Larger dots are real ellipses.
    const TGdiRegion spot =
        dot <= 5 ? TGdiRegion::Combine(square, corners, TGdiRegion::opDiff) : EllipseShape(l, t, l + dot, t + dot, win);
    FillShape(dc, spot, GetSysColor((state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
  }
}

// A filled triangle pointing in one of four directions, centred in r.
// The arrow is sized by the whole button (side; by r when 0) and centred in r.
void DrawArrow(TGdiDC& dc, const TRect& r, UINT dir, COLORREF color, Integer side = 0) {
  // Menu arrows leave side out and are sized by r. Scroll buttons pass the size of the whole
  // button, since r is then just the part inside the frame.
  if (side <= 0) side = std::min(r.Width(), r.Height());
  const bool across = dir == DFCS_SCROLLUP || dir == DFCS_SCROLLDOWN || dir == DFCS_SCROLLCOMBOBOX;
  // as large as the button asks, as far as it fits inside the frame
  const Integer room = std::min(across ? (r.Width() + 1) / 2 : r.Height(), across ? r.Height() : (r.Width() + 1) / 2);
  // rows is the triangle's depth from tip to base, and at least 1. In a 17-pixel button with a 13
  // x 13 inside, side asks for (17 + 1) / 4 = 4 rows and room allows 7, so the arrow is 4 deep
  // with a base of 7.
  const Integer rows = std::max(1, std::min((side + 1) / 4, room));
  const Integer base = 2 * rows - 1;
  TRowSet set(ShapeWindow(dc, 0));
  const bool vertical = dir == DFCS_SCROLLUP || dir == DFCS_SCROLLDOWN || dir == DFCS_SCROLLCOMBOBOX;
  // The box being centred is base wide and rows high for vertical arrows, and the other way round
  // for horizontal ones. Using the wrong pair would push the arrow off centre.
  const Integer cx = r.Left + (r.Width() - (vertical ? base : rows)) / 2;
  const Integer cy = r.Top + (r.Height() - (vertical ? rows : base)) / 2;
  for (Integer i = 0; i < rows; ++i) {
    // i counts from the tip: the line at distance i is 2 * i + 1 pixels long and starts rows - 1 -
    // i in from the box's edge, which keeps the tip on the axis. For 4 rows the lengths are 1, 3,
    // 5 and 7.
    const Integer len = 2 * i + 1;
    switch (dir) {
      case DFCS_SCROLLUP: set.Span(cy + i, cx + rows - 1 - i, cx + rows - 1 - i + len); break;
      case DFCS_SCROLLDOWN:
      case DFCS_SCROLLCOMBOBOX: set.Span(cy + rows - 1 - i, cx + rows - 1 - i, cx + rows - 1 - i + len); break;
      // Spans run horizontally, so the columns of sideways arrows are plotted pixel by pixel.
      case DFCS_SCROLLLEFT:
        for (Integer k = 0; k < len; ++k) set.Plot(cx + i, cy + rows - 1 - i + k);
        break;
      case DFCS_SCROLLRIGHT:
        for (Integer k = 0; k < len; ++k) set.Plot(cx + rows - 1 - i, cy + rows - 1 - i + k);
        break;
    }
  }
  FillShape(dc, set.ToRegion(), color);
}

// Draws the face and frame shared by push, scroll and caption buttons and answers the area left
// for a glyph. The tests run flat, mono, pushed or checked, raised, and the first that holds
// decides. Flat and mono frames take one pixel a side, the other two take two.
TRect ButtonFrame(TGdiDC& dc, const TRect& r, UINT state) {
  TRect inside;
  if (state & DFCS_FLAT)
    inside = DrawEdgeSurface(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
  else if (state & DFCS_MONO)
    inside = DrawEdgeSurface(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_MIDDLE);
  else if (state & (DFCS_PUSHED | DFCS_CHECKED))
    inside = DrawEdgeSurface(dc, r, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT | BF_MIDDLE);
  else
    inside = DrawEdgeSurface(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  // With BF_FLAT or BF_MONO the middle was filled in the window colour; a button needs its face
  // colour there, so it is painted again.
  if (state & (DFCS_FLAT | DFCS_MONO)) Fill(dc, inside, GetSysColor(COLOR_BTNFACE));
  return inside;
}

// Five bits are kept for the kind, one more than DrawCaptionControl keeps, because
// DFCS_SCROLLSIZEGRIPRIGHT is 0x10 and would be lost under 0xF.
void DrawScrollControl(TGdiDC& dc, const TRect& r, UINT state) {
  const UINT kind = state & 0x1F;
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    Fill(dc, r, GetSysColor(COLOR_BTNFACE));
    // Three pairs of diagonal lines running to the bottom-right corner.
    const Integer side = std::min(r.Width(), r.Height());
    TRowSet light(ShapeWindow(dc, 0)), dark(ShapeWindow(dc, 0));
    for (Integer k = 0; k < 3; ++k) {
      // off sets how far from the corner a line starts, and falls by 4 from pair to pair: a side
      // of 16 gives 14, 10 and 6. The loop condition drops lines with off below 2, so a small grip
      // has fewer of them.
      const Integer off = side - 2 - 4 * k;
      for (Integer i = 0; i < side && off - 2 >= 0; ++i) {
        // Each step up moves one pixel to the right, from the bottom row until the line meets the
        // right edge. One light pixel precedes two dark ones, which leaves one face-coloured pixel
        // before the next line.
        const Integer x = r.Right - off + i - 1, y = r.Bottom - 1 - i;
        if (x >= r.Right) break;
        light.Plot(x - 1, y);
        dark.Plot(x, y);
        dark.Plot(x + 1, y);
      }
    }
    FillShape(dc, light.ToRegion(), GetSysColor(COLOR_BTNHIGHLIGHT));
    FillShape(dc, dark.ToRegion(), GetSysColor(COLOR_BTNSHADOW));
    return;
  }
  TRect inside = ButtonFrame(dc, r, state);
  // A pushed button moves its glyph one pixel right and down while the frame stays, which makes
  // the face seem pressed in.
  if (state & DFCS_PUSHED) {
    ++inside.Left;
    ++inside.Top;
    ++inside.Right;
    ++inside.Bottom;
  }
  // The glyph's size follows the button, not what its frame leaves: a small
  // button (an up-down's half) still shows an arrow, not a dot.
  const Integer side = std::min(r.Width(), r.Height());
  // Disabled glyphs look engraved: a highlight copy one pixel lower right, then the shadow copy
  // over it. In the reverse order the highlight would cover parts of the glyph itself.
  if (state & DFCS_INACTIVE) {
    DrawArrow(dc, {inside.Left + 1, inside.Top + 1, inside.Right + 1, inside.Bottom + 1}, kind,
              GetSysColor(COLOR_BTNHIGHLIGHT), side);
    DrawArrow(dc, inside, kind, GetSysColor(COLOR_BTNSHADOW), side);
  } else {
    DrawArrow(dc, inside, kind, GetSysColor(COLOR_BTNTEXT), side);
  }
}

void DrawCaptionGlyph(TGdiDC& dc, const TRect& r, UINT kind, COLORREF color) {
  // Leaves two pixels free on each side along the shorter dimension. Below 4 pixels side is held
  // at 0 so that the loops don't run.
  const Integer side = std::max(0, std::min(r.Width(), r.Height()) - 4);
  const Integer l = r.Left + (r.Width() - side) / 2, t = r.Top + (r.Height() - side) / 2;
  TRowSet set(ShapeWindow(dc, 0));
  switch (kind) {
    case DFCS_CAPTIONCLOSE:
      // Two crossing strokes, two pixels wide. With side 7 the top row fills columns 0-1 and 5-6,
      // and row 3 fills 2 to 4, where the strokes meet.
      for (Integer i = 0; i < side; ++i) {
        set.Span(t + i, l + i, l + i + 2);
        set.Span(t + i, l + side - i - 2, l + side - i);
      }
      break;
    case DFCS_CAPTIONMIN:
      set.Span(t + side - 2, l, l + side - 2);
      set.Span(t + side - 1, l, l + side - 2);
      break;
    case DFCS_CAPTIONMAX:
      set.Span(t, l, l + side);
      set.Span(t + 1, l, l + side);
      set.Span(t + side - 1, l, l + side);
      // Rows 0 and 1 form the thick title line and row side - 1 the bottom line, so the side
      // borders need just the rows between.
      for (Integer i = 2; i < side - 1; ++i) {
        set.Plot(l, t + i);
        set.Plot(l + side - 1, t + i);
      }
      break;
    case DFCS_CAPTIONRESTORE: {
      // Two overlapping windows of about two thirds of the glyph. With side 9, s2 is 6: the first
      // sits 3 columns in at the top, the second at the left and 3 rows down.
      const Integer s2 = std::max(2, side * 2 / 3);
      for (Integer pass = 0; pass < 2; ++pass) {
        const Integer bl = pass == 0 ? l + side - s2 : l, bt = pass == 0 ? t : t + side - s2;
        set.Span(bt, bl, bl + s2);
        set.Span(bt + 1, bl, bl + s2);
        set.Span(bt + s2 - 1, bl, bl + s2);
        for (Integer i = 2; i < s2 - 1; ++i) {
          set.Plot(bl, bt + i);
          set.Plot(bl + s2 - 1, bt + i);
        }
      }
      break;
    }
    case DFCS_CAPTIONHELP: {
      // The question mark has a fixed 5 x 7 shape that doesn't grow with the button. DrawGlyph
      // paints it directly, so the case returns; set is still empty.
      static const char* const q[7] = {".XXX.", "X...X", "....X", "...X.", "..X..", ".....", "..X.."};
      DrawGlyph(dc, q, 7, 5, r.Left + (r.Width() - 5) / 2, r.Top + (r.Height() - 7) / 2, color);
      return;
    }
  }
  FillShape(dc, set.ToRegion(), color);
}

// Follows the same steps as the scroll buttons: frame, shift when pushed, then the glyph once or,
// when inactive, twice for the engraved look.
void DrawCaptionControl(TGdiDC& dc, const TRect& r, UINT state) {
  TRect inside = ButtonFrame(dc, r, state);
  if (state & DFCS_PUSHED) {
    ++inside.Left;
    ++inside.Top;
    ++inside.Right;
    ++inside.Bottom;
  }
  const UINT kind = state & 0xF;
  if (state & DFCS_INACTIVE) {
    DrawCaptionGlyph(dc, {inside.Left + 1, inside.Top + 1, inside.Right + 1, inside.Bottom + 1}, kind,
                     GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawCaptionGlyph(dc, inside, kind, GetSysColor(COLOR_BTNSHADOW));
  } else {
    DrawCaptionGlyph(dc, inside, kind, GetSysColor(COLOR_BTNTEXT));
  }
}

void DrawMenuControl(TGdiDC& dc, const TRect& r, UINT state) {
  // Menu glyphs are masks: black on white.
  Fill(dc, r, 0xFFFFFF);
  switch (state & 0xF) {
    case DFCS_MENUCHECK:
      DrawGlyph(dc, CheckMark, 7, 7, r.Left + (r.Width() - 7) / 2, r.Top + (r.Height() - 7) / 2, 0);
      break;
    case DFCS_MENUBULLET: {
      // The bullet is a third of the shorter side but at least 2 pixels: a 13-pixel cell gives 4.
      const Integer s = std::max(2, std::min(r.Width(), r.Height()) / 3);
      const Integer l = r.Left + (r.Width() - s) / 2, t = r.Top + (r.Height() - s) / 2;
      FillShape(dc, EllipseShape(l, t, l + s, t + s, ShapeWindow(dc, 0)), 0);
      break;
    }
    // Menu arrows borrow the scroll arrow shapes. DFCS_MENUARROWRIGHT is the one for right-to-left
    // menus and points left despite its name.
    case DFCS_MENUARROW: DrawArrow(dc, r, DFCS_SCROLLRIGHT, 0); break;
    case DFCS_MENUARROWRIGHT: DrawArrow(dc, r, DFCS_SCROLLLEFT, 0); break;
  }
}

}  // namespace

// Drawing happens in surface coordinates, and the remaining inside is converted back when
// BF_ADJUST asks for it. Without that flag the caller's rectangle is left unchanged.
BOOL DrawEdge(HDC h, LPRECT rect, UINT edge, UINT flags) {
  TDraw d(h);
  if (!d || !rect) return FALSE_;
  const TRect s = LogicalRectToSurface(*d, rect->Left, rect->Top, rect->Right, rect->Bottom);
  const TRect inside = DrawEdgeSurface(*d, s, edge, flags);
  if (flags & BF_ADJUST) *rect = SurfaceToLogical(*d, inside);
  return TRUE_;
}

BOOL DrawFocusRect(HDC h, LPCRECT rect) {
  TDraw d(h);
  if (!d || !rect) return FALSE_;
  const TRect s = LogicalRectToSurface(*d, rect->Left, rect->Top, rect->Right, rect->Bottom);
  // An empty rectangle counts as drawn, so it answers success rather than failure.
  if (s.Left >= s.Right || s.Top >= s.Bottom) return TRUE_;
  // Every other pixel of the one-pixel frame is inverted, starting at the
  // top-left corner, so that drawing it again erases it.
  TRowSet set(ShapeWindow(*d, 0));
  // A pixel is plotted when its distance right plus its distance down from the top-left corner is
  // even, which carries the dots round the corners. In a 4 x 3 rectangle, columns 0 and 2 are set
  // in the top and bottom rows, and the right side has its dot in row 1.
  for (Int64 x = s.Left; x < s.Right; ++x) {
    if (((x - s.Left) & 1) == 0) set.Plot(x, s.Top);
    if (s.Bottom - 1 > s.Top && ((x - s.Left + s.Bottom - 1 - s.Top) & 1) == 0) set.Plot(x, s.Bottom - 1);
  }
  // The first and last rows are left out, as the loop above has dealt with the corners. The width
  // test keeps a one-pixel-wide rectangle to a single column.
  for (Int64 y = s.Top + 1; y < s.Bottom - 1; ++y) {
    if (((y - s.Top) & 1) == 0) set.Plot(s.Left, y);
    if (s.Right - 1 > s.Left && ((s.Right - 1 - s.Left + y - s.Top) & 1) == 0) set.Plot(s.Right - 1, y);
  }
  TInk ink;
  ink.UseRop3 = true;
  // DSTINVERT works on the destination alone, so the ink needs no colour.
  ink.Rop3 = DSTINVERT;
  PaintRegion(*d, set.ToRegion(), ink);
  return TRUE_;
}

// Converts the rectangle once and hands it to the painter for the type. An unknown type draws
// nothing and answers FALSE_.
BOOL DrawFrameControl(HDC h, LPRECT rect, UINT type, UINT state) {
  TDraw d(h);
  if (!d || !rect) return FALSE_;
  TGdiDC& dc = *d;
  const TRect r = LogicalRectToSurface(dc, rect->Left, rect->Top, rect->Right, rect->Bottom);
  switch (type) {
    case DFC_BUTTON: {
      // DFCS_BUTTONPUSH is 0x10, so the kind needs five bits here. It is tested first and wins
      // over the lower kind bits.
      const UINT kind = state & 0x1F;
      if (kind & DFCS_BUTTONPUSH) {
        const TRect inside = ButtonFrame(dc, r, state);
        if (state & DFCS_ADJUSTRECT) *rect = SurfaceToLogical(dc, inside);
      } else if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        // DrawRadio tells just the mask from the rest, so the image kind is passed on as an
        // ordinary radio button with its state flags kept.
        DrawRadio(dc, r, (state & ~0x1Fu) | (kind == DFCS_BUTTONRADIOMASK ? DFCS_BUTTONRADIOMASK : DFCS_BUTTONRADIO));
      } else {
        DrawCheckBox(dc, r, state);
      }
      return TRUE_;
    }
    case DFC_SCROLL: DrawScrollControl(dc, r, state); return TRUE_;
    case DFC_CAPTION: DrawCaptionControl(dc, r, state); return TRUE_;
    case DFC_MENU:
    case DFC_POPUPMENU: DrawMenuControl(dc, r, state); return TRUE_;
  }
  return FALSE_;
}

namespace {

// The predefined check-box bitmap: a 4 x 3 grid of 13-pixel cells. Row 0
// holds check boxes (unchecked, checked, pushed, pushed and checked), row 1
// the same for radio buttons, row 2 the three-state box (checked, pushed
// and checked), the radio mask and an empty cell.
constexpr Integer CheckCell = 13;

// Paints the sheet with the same code that draws live controls, so the two look alike. The sheet
// is 52 x 39 pixels, and the bitmap is a new one that belongs to the caller.
HBITMAP MakeCheckBoxes() {
  HBITMAP bmp = CreateBitmap(4 * CheckCell, 3 * CheckCell, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 4 * CheckCell, 3 * CheckCell};
  // The button face goes down first because radio cells leave their corners unpainted and the last
  // cell isn't drawn at all.
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  const UINT cells[3][4] = {
      {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTONCHECK | DFCS_PUSHED,
       DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_PUSHED},
      {DFCS_BUTTONRADIO, DFCS_BUTTONRADIO | DFCS_CHECKED, DFCS_BUTTONRADIO | DFCS_PUSHED,
       DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_PUSHED},
      {DFCS_BUTTON3STATE | DFCS_CHECKED, DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_PUSHED, DFCS_BUTTONRADIOMASK, 0xFFFF}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      if (cells[row][col] == 0xFFFF) continue;
      RECT r{col * CheckCell, row * CheckCell, (col + 1) * CheckCell, (row + 1) * CheckCell};
      DrawFrameControl(dc, &r, DFC_BUTTON, cells[row][col]);
    }
  // The sheet is taken out of the DC before it is handed over, so it no longer counts as selected
  // and the caller can select it into a memory DC.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

}  // namespace

// The predefined check boxes exist just for a null instance; other ids are looked up as bitmap
// resources. A missing resource answers null, and the text of a loading error is dropped.
HBITMAP LoadBitmapW(HINSTANCE instance, int id) {
  if (instance == 0 && id == OBM_CHECKBOXES) return MakeCheckBoxes();
  const TResourceEntry* e = FindResource(instance, Integer(id), RT_BITMAP);
  if (!e) return nullptr;
  std::string error;
  return LoadBmp(e->Data, size_t(e->Size()), error);
}

HBITMAP LoadBitmapW(HINSTANCE instance, const char16_t* name) {
  // A value below 0x10000 is an integer id carried in the pointer, as MAKEINTRESOURCE does, and
  // must not be read as a string. A null name therefore means id 0.
  const uintptr_t v = reinterpret_cast<uintptr_t>(name);
  if (v < 0x10000) return LoadBitmapW(instance, int(v));
  const TResourceEntry* e = FindResource(instance, String(name), RT_BITMAP);
  if (!e) return nullptr;
  std::string error;
  return LoadBmp(e->Data, size_t(e->Size()), error);
}
