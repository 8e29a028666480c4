#pragma once
// Line and figure tracing shared by the primitives and the frame controls.

#include "platform/gdi/Draw.h"

namespace qvGdi {

// Pixels of a stroke: the pen's dashes and, for styled pens, the gaps that an
// opaque background mode fills with the background colour.
struct TStroke {
  explicit TStroke(const TRect& window);
  TRowSet Fg, Bg;
  Int64 StylePos = 0;
};

bool PenDraws(const TGdiDC& dc);
Integer PenWidth(const TGdiDC& dc);
// Traces a line in surface coordinates with the DC's pen; the end point is
// left out unless includeLast.
void RasterLine(const TGdiDC& dc, TStroke& st, Int64 x0, Int64 y0, Int64 x1, Int64 y1, bool includeLast);
// Paints a stroke with the pen (and the background for gaps in opaque mode).
void PaintStroke(TGdiDC& dc, const TStroke& st, const TGdiRegion* exclude);
// Paints a figure: the brush over brushArea less penArea, then the pen.
void PaintFigure(TGdiDC& dc, const TGdiRegion& brushArea, const TGdiRegion& penArea);
TRect LogicalRectToSurface(const TGdiDC& dc, Int64 l, Int64 t, Int64 r, Int64 b);

}  // namespace qvGdi
