#pragma once
// The device context behind an HDC, and what the window manager needs to make
// one over part of a surface.
//
// Coordinates: logical -> device by the window and viewport origins; device ->
// surface by the context's origin (a window's place in its top-level surface).
// The clip region is kept in device coordinates; the visible region (what the
// window manager allows) too. Drawing is limited to their intersection and to
// the surface.

#include <memory>
#include <vector>

#include "platform/gdi/Objects.h"

struct TGdiPathPoint {
  Int64 X, Y;
  bool Start;  // begins a figure
  bool Close;  // closes the figure after this point
};

struct TGdiDCState {
  HGDIOBJ PenH = nullptr, BrushH = nullptr, FontH = nullptr, PaletteH = nullptr, BitmapH = nullptr;
  std::shared_ptr<TGdiPen> Pen;
  std::shared_ptr<TGdiBrush> Brush;
  std::shared_ptr<TGdiBitmap> Bitmap;
  TPoint WindowOrg, ViewportOrg, BrushOrg, CurPos;
  COLORREF BkColor = 0xFFFFFF, TextColor = 0, DCBrushColor = 0xFFFFFF, DCPenColor = 0;
  Integer BkMode = OPAQUE, Rop2 = R2_COPYPEN, StretchMode = BLACKONWHITE, PolyFillMode = ALTERNATE,
          ArcDirection = AD_COUNTERCLOCKWISE;
  bool HasClip = false;
  TGdiRegion Clip;  // device coordinates
  // Text output state.
  UINT TextAlign = 0;
  Integer CharExtra = 0, JustifyExtra = 0, JustifyBreaks = 0;
};

struct TGdiDC {
  bool Memory = true;
  TGdiDCState S;
  std::vector<TGdiDCState> Saved;
  // A DC over a surface that is not a selected bitmap (a window's DC).
  std::shared_ptr<TGdiSurface> Target;
  TPoint Origin;  // surface position of device (0, 0)
  bool HasVis = false;
  TGdiRegion Vis;  // device coordinates
  // Path under construction or finished.
  bool InPath = false, HasPath = false;
  std::vector<TGdiPathPoint> Path;  // device coordinates
  // After WidenPath the path is the area its stroke covered.
  bool PathWidened = false;
  TGdiRegion PathArea;  // device coordinates

  TGdiSurface* Surface() const;
  bool Mono() const { return Memory && S.Bitmap && S.Bitmap->BitsPixel == 1; }
  // The region drawing may touch, in surface coordinates.
  const TGdiRegion& DrawClip();
  void ClipChanged() { FClipValid = false; }

 private:
  bool FClipValid = false;
  TGdiRegion FDrawClip;
  const TGdiSurface* FClipFor = nullptr;
  TSize FClipSize;
};

namespace qvGdi {

TGdiDC* FindDC(HDC dc);
// A DC that draws into surface, with device (0, 0) at origin and drawing
// limited to visible (device coordinates; null: the whole surface). The
// surface is kept alive while the DC lives. Free it with DeleteDC.
HDC CreateSurfaceDC(std::shared_ptr<TGdiSurface> surface, TPoint origin, const TGdiRegion* visible);
// Changes the visible region and origin of such a DC (window moved, revealed).
void SetSurfaceDCVisible(HDC dc, TPoint origin, const TGdiRegion* visible);
// The surface a DC draws on (the selected bitmap's for memory DCs).
TGdiSurface* DCSurface(HDC dc);

// Logical to surface coordinates, clamped so that nothing overflows.
Int64 LogicalToSurfaceX(const TGdiDC& dc, Int64 x);
Int64 LogicalToSurfaceY(const TGdiDC& dc, Int64 y);
// The device pixel for a colour on this DC (black or white on monochrome).
uint32_t DevicePixel(const TGdiDC& dc, COLORREF color);

}  // namespace qvGdi
