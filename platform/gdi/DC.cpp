/*
 * Keeps the device contexts behind HDC handles: their selected objects, colours, modes, origins
 * and clip regions. Functions find a context through a locked slot table and then change it
 * outside that lock. Window and viewport origins lead from logical to device coordinates, and the
 * context's Origin leads from there to the surface; clip and visible regions are held in device
 * coordinates. DrawClip caches their combination on the surface, so code that changes the origin,
 * visible region, clip or bitmap calls ClipChanged. A bitmap's SelectedIn counts the current and
 * saved states holding it, and selecting, saving, restoring and deleting must keep it balanced.
 */
#include "platform/gdi/DC.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/gdi/Draw.h"

namespace {

// A slot outlives the DC in it. Generation goes up when the DC is deleted, so a handle to the old
// DC no longer matches once the slot is reused.
struct TDCSlot {
  std::unique_ptr<TGdiDC> DC;
  uintptr_t Generation = 0;
};

// Free lists the indexes of emptied slots, and the latest one freed is used first. Slots isn't
// shrunk, so an index taken from a handle keeps its meaning.
struct TDCTable {
  std::mutex Lock;
  std::vector<TDCSlot> Slots;
  std::vector<size_t> Free;
};

// The table is created on first use and isn't destroyed, so DC calls made while static objects are
// being torn down still find it.
TDCTable& DCs() {
  static TDCTable* t = new TDCTable;
  return *t;
}

HDC AddDC(std::unique_ptr<TGdiDC> dc) {
  TDCTable& t = DCs();
  std::lock_guard<std::mutex> g(t.Lock);
  size_t index;
  if (!t.Free.empty()) {
    index = t.Free.back();
    t.Free.pop_back();
  } else {
    index = t.Slots.size();
    t.Slots.emplace_back();
  }
  t.Slots[index].DC = std::move(dc);
  // A handle is the slot number plus one from bit 12 up, the marker bit 0x800, and the low 11 bits
  // of the generation. Slot 0 starts as 0x1800 and comes back as 0x1801 after one deletion.
  return reinterpret_cast<HDC>((uintptr_t(index + 1) << 12) | 0x800 | (t.Slots[index].Generation & 0x7FF));
}

// Pens and brushes are kept both as handles, to answer when replaced, and as objects for drawing.
// Fonts and palettes are kept by handle alone.
void SetDefaults(TGdiDC& dc) {
  dc.S.PenH = GetStockObject(BLACK_PEN);
  dc.S.Pen = qvGdi::FindPen(dc.S.PenH);
  dc.S.BrushH = GetStockObject(WHITE_BRUSH);
  dc.S.Brush = qvGdi::FindBrush(dc.S.BrushH);
  dc.S.FontH = GetStockObject(SYSTEM_FONT);
  dc.S.PaletteH = GetStockObject(DEFAULT_PALETTE);
}

void SelectBitmap(TGdiDC& dc, HGDIOBJ h, std::shared_ptr<TGdiBitmap> bmp) {
  // The old bitmap's count has to drop before its pointer is overwritten. Either bitmap may be
  // null. The surface changes with the bitmap, so the cached clip is dropped as well.
  if (dc.S.Bitmap) --dc.S.Bitmap->SelectedIn;
  dc.S.BitmapH = h;
  dc.S.Bitmap = std::move(bmp);
  if (dc.S.Bitmap) ++dc.S.Bitmap->SelectedIn;
  dc.ClipChanged();
}

}  // namespace

// A memory DC draws on its selected bitmap, any other on the surface it was created with. Callers
// must expect null when there is none.
TGdiSurface* TGdiDC::Surface() const {
  if (Memory) return S.Bitmap ? S.Bitmap->Surface.get() : nullptr;
  return Target.get();
}

const TGdiRegion& TGdiDC::DrawClip() {
  TGdiSurface* s = Surface();
  const TSize size = s ? TSize{s->Width(), s->Height()} : TSize{};
  // The cache also depends on the surface and its size, so a surface that was resized or exchanged
  // gives a new clip even if nobody called ClipChanged.
  if (FClipValid && FClipFor == s && FClipSize == size) return FDrawClip;
  // Starting from the surface's own bounds keeps drawing inside the pixels. Without a surface the
  // size is zero and so is the clip.
  FDrawClip = TGdiRegion(TRect{0, 0, size.cx, size.cy});
  if (HasVis) {
    // A copy is shifted, since Vis itself must stay in device coordinates. With Origin (100, 50),
    // {0, 0, 10, 10} becomes {100, 50, 110, 60} on the surface. The clip region below is treated
    // alike.
    TGdiRegion v = Vis;
    v.Offset(Origin.X, Origin.Y);
    FDrawClip = TGdiRegion::Combine(FDrawClip, v, TGdiRegion::opAnd);
  }
  if (S.HasClip) {
    TGdiRegion c = S.Clip;
    c.Offset(Origin.X, Origin.Y);
    FDrawClip = TGdiRegion::Combine(FDrawClip, c, TGdiRegion::opAnd);
  }
  FClipValid = true;
  FClipFor = s;
  FClipSize = size;
  return FDrawClip;
}

namespace qvGdi {

// Answers null for a handle that is malformed, deleted or from an earlier use of its slot. The
// table keeps ownership: the pointer is good until DeleteDC, and the lock is released on return,
// so it doesn't guard the DC's fields.
TGdiDC* FindDC(HDC h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  // Valid handles have a slot number of at least 1 above bit 12 and the marker bit set. The first
  // test also keeps the subtraction below from wrapping round.
  if (v < 0x1000 || !(v & 0x800)) return nullptr;
  const size_t index = (v >> 12) - 1;
  TDCTable& t = DCs();
  std::lock_guard<std::mutex> g(t.Lock);
  if (index >= t.Slots.size() || !t.Slots[index].DC || (t.Slots[index].Generation & 0x7FF) != (v & 0x7FF))
    return nullptr;
  return t.Slots[index].DC.get();
}

// The DC shares ownership of the surface, which therefore lives at least as long as the DC. The
// visible region is copied; null means no limit beyond the surface's bounds.
HDC CreateSurfaceDC(std::shared_ptr<TGdiSurface> surface, TPoint origin, const TGdiRegion* visible) {
  auto dc = std::make_unique<TGdiDC>();
  dc->Memory = false;
  dc->Target = std::move(surface);
  SetDefaults(*dc);
  dc->Origin = origin;
  if (visible) {
    dc->HasVis = true;
    dc->Vis = *visible;
  }
  return AddDC(std::move(dc));
}

// Moves the DC or changes what may be seen through it, leaving the selected clip region alone.
// Null lifts the limit.
void SetSurfaceDCVisible(HDC h, TPoint origin, const TGdiRegion* visible) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return;
  dc->Origin = origin;
  dc->HasVis = visible != nullptr;
  dc->Vis = visible ? *visible : TGdiRegion();
  dc->ClipChanged();
}

TGdiSurface* DCSurface(HDC h) {
  TGdiDC* dc = FindDC(h);
  return dc ? dc->Surface() : nullptr;
}

// With window origin 10, viewport origin 20 and Origin 100, logical 5 becomes 5 - 10 + 20 + 100 =
// 115. The sum is made in Int64 and clamped at the end, so large coordinates don't wrap.
Int64 LogicalToSurfaceX(const TGdiDC& dc, Int64 x) {
  return ClampCoord(x - dc.S.WindowOrg.X + dc.S.ViewportOrg.X + dc.Origin.X);
}
Int64 LogicalToSurfaceY(const TGdiDC& dc, Int64 y) {
  return ClampCoord(y - dc.S.WindowOrg.Y + dc.S.ViewportOrg.Y + dc.Origin.Y);
}

uint32_t DevicePixel(const TGdiDC& dc, COLORREF color) {
  return dc.Mono() ? MonoPixel(color) : ColorToPixel(color & 0xFFFFFF);
}

}  // namespace qvGdi

using namespace qvGdi;

// The argument is ignored. The new DC starts with the default bitmap selected, so there is a
// bitmap handle to answer when the first real one is selected.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<TGdiDC>();
  SetDefaults(*dc);
  const HGDIOBJ def = DefaultBitmapHandle();
  SelectBitmap(*dc, def, FindBitmap(def));
  return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  // This check takes the table's lock itself, so it has to come before the block below: std::mutex
  // can't be locked twice by one thread.
  if (!FindDC(h)) return FALSE_;
  // The DC is moved out under the lock but destroyed when the function returns, so the release of
  // its objects doesn't hold up other users of the table.
  std::unique_ptr<TGdiDC> dying;
  {
    TDCTable& t = DCs();
    std::lock_guard<std::mutex> g(t.Lock);
    const size_t index = (v >> 12) - 1;
    dying = std::move(t.Slots[index].DC);
    ++t.Slots[index].Generation;
    t.Free.push_back(index);
  }
  // The current state and the saved ones each counted their bitmap, so each gives its count back.
  // Otherwise SelectObject would go on refusing the bitmap.
  if (dying->S.Bitmap) --dying->S.Bitmap->SelectedIn;
  for (auto& s : dying->Saved)
    if (s.Bitmap) --s.Bitmap->SelectedIn;
  return TRUE_;
}

int SaveDC(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return 0;
  // The saved copy holds the bitmap too, so its count goes up by one. The answer is the new depth,
  // starting at 1, which leaves 0 to mean failure.
  dc->Saved.push_back(dc->S);
  if (dc->S.Bitmap) ++dc->S.Bitmap->SelectedIn;
  return int(dc->Saved.size());
}

BOOL RestoreDC(HDC h, int saved) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  const int n = int(dc->Saved.size());
  // Negative values count back from the latest save.
  const int level = saved < 0 ? n + 1 + saved : saved;
  if (level < 1 || level > n) return FALSE_;
  // The replaced state gives up its count. The restored one needs no increase, because the count
  // its saved copy held passes to the current state.
  if (dc->S.Bitmap) --dc->S.Bitmap->SelectedIn;
  dc->S = dc->Saved[size_t(level - 1)];
  // States saved after the chosen one are thrown away, so their bitmap counts are given back. The
  // resize then removes the chosen level as well: restoring level 1 of 3 leaves no saves.
  for (int i = level; i < n; ++i)
    if (dc->Saved[size_t(i)].Bitmap) --dc->Saved[size_t(i)].Bitmap->SelectedIn;
  dc->Saved.resize(size_t(level - 1));
  dc->ClipChanged();
  return TRUE_;
}

// The object's type decides which place it takes, and the handle it replaces is answered so that
// the caller can put it back. Null means nothing was changed.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  TGdiDC* dc = FindDC(h);
  auto o = FindObject(obj);
  if (!dc || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->Type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      old = dc->S.PenH;
      dc->S.PenH = obj;
      dc->S.Pen = std::static_pointer_cast<TGdiPen>(o);
      return old;
    case OBJ_BRUSH:
      old = dc->S.BrushH;
      dc->S.BrushH = obj;
      dc->S.Brush = std::static_pointer_cast<TGdiBrush>(o);
      return old;
    case OBJ_FONT:
      old = dc->S.FontH;
      dc->S.FontH = obj;
      return old;
    case OBJ_PAL:
      old = dc->S.PaletteH;
      dc->S.PaletteH = obj;
      return old;
    case OBJ_BITMAP: {
      // The pixels of any other DC belong to its target surface, so a bitmap can't be selected
      // there.
      if (!dc->Memory) return nullptr;
      auto bmp = std::static_pointer_cast<TGdiBitmap>(o);
      // A bitmap lives in one memory DC at a time (saved states of this one aside).
      if (bmp != dc->S.Bitmap && bmp->SelectedIn > 0 && !o->Stock) {
        // A count above zero may come from this DC's own saved states, which is allowed. If none
        // of them holds the bitmap, it is in use by another DC and is refused.
        bool mine = false;
        for (auto& s : dc->Saved) mine = mine || s.Bitmap == bmp;
        if (!mine) return nullptr;
      }
      old = dc->S.BitmapH;
      SelectBitmap(*dc, obj, bmp);
      return old;
    }
    case OBJ_REGION: {
      // Selecting a region sets the clip and answers the region kind cast to a handle, not a
      // previous object. There is nothing to select back.
      const int kind = SelectClipRgn(h, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(intptr_t(kind));
    }
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->S.PenH;
    case OBJ_BRUSH: return dc->S.BrushH;
    case OBJ_FONT: return dc->S.FontH;
    case OBJ_PAL: return dc->S.PaletteH;
    case OBJ_BITMAP: return dc->Memory ? dc->S.BitmapH : nullptr;
  }
  return nullptr;
}

namespace {
// Atomic because they are shared by all DCs and read without the table's lock. The setters turn
// zero and negative values into the defaults, 96 and 32.
std::atomic<int> gScreenPixelsPerInch{96};
std::atomic<int> gScreenBitsPerPixel{32};
}  // namespace

namespace qvGdi {
void SetScreenPixelsPerInch(int value) { gScreenPixelsPerInch = value > 0 ? value : 96; }
int ScreenPixelsPerInch() { return gScreenPixelsPerInch; }
void SetScreenBitsPerPixel(int value) { gScreenBitsPerPixel = value > 0 ? value : 32; }
}  // namespace qvGdi

int GetDeviceCaps(HDC h, int index) {
  TGdiDC* dc = FindDC(h);
  // An invalid handle isn't an error here: the fixed answers are still given, and those that
  // depend on the surface come out as 0.
  const TGdiSurface* s = dc ? dc->Surface() : nullptr;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case BITSPIXEL: return dc && dc->Mono() ? 1 : int(gScreenBitsPerPixel);
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return qvGdi::ScreenPixelsPerInch();
    case HORZRES:
    case DESKTOPHORZRES: return s ? s->Width() : 0;
    case VERTRES:
    case DESKTOPVERTRES: return s ? s->Height() : 0;
    // Millimetres, reckoned at 96 pixels to the inch: 254 / 960 is 25.4 / 96, so 1920 pixels make
    // 508.
    case HORZSIZE: return s ? s->Width() * 254 / 960 : 0;
    case VERTSIZE: return s ? s->Height() * 254 / 960 : 0;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
  }
  return 0;
}

int SetBkMode(HDC h, int mode) {
  TGdiDC* dc = FindDC(h);
  // Anything but the two known modes is refused with 0 and leaves the old mode in place.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->S.BkMode;
  dc->S.BkMode = mode;
  return old;
}
int GetBkMode(HDC h) {
  TGdiDC* dc = FindDC(h);
  return dc ? dc->S.BkMode : 0;
}

COLORREF SetBkColor(HDC h, COLORREF c) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->S.BkColor;
  // The high byte is dropped, so a stored colour can't be mistaken for CLR_INVALID, which has it
  // set. The other colour setters do the same.
  dc->S.BkColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC h) {
  TGdiDC* dc = FindDC(h);
  return dc ? dc->S.BkColor : CLR_INVALID;
}
COLORREF SetTextColor(HDC h, COLORREF c) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->S.TextColor;
  dc->S.TextColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC h) {
  TGdiDC* dc = FindDC(h);
  return dc ? dc->S.TextColor : CLR_INVALID;
}
COLORREF SetDCBrushColor(HDC h, COLORREF c) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->S.DCBrushColor;
  dc->S.DCBrushColor = c & 0xFFFFFF;
  return old;
}
COLORREF SetDCPenColor(HDC h, COLORREF c) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->S.DCPenColor;
  dc->S.DCPenColor = c & 0xFFFFFF;
  return old;
}

namespace {
// Shared by the mode setters below, which name their field by member pointer. Both limits are
// allowed values. The ranges passed in start at 1, so 0 can't be stored and can serve as the
// refusal.
int SetRanged(HDC h, Integer TGdiDCState::*field, int v, int lo, int hi) {
  TGdiDC* dc = FindDC(h);
  if (!dc || v < lo || v > hi) return 0;
  const int old = dc->S.*field;
  dc->S.*field = v;
  return old;
}
int GetField(HDC h, Integer TGdiDCState::*field) {
  TGdiDC* dc = FindDC(h);
  return dc ? dc->S.*field : 0;
}
}  // namespace

int SetROP2(HDC h, int mode) { return SetRanged(h, &TGdiDCState::Rop2, mode, R2_BLACK, R2_WHITE); }
int GetROP2(HDC h) { return GetField(h, &TGdiDCState::Rop2); }
int SetStretchBltMode(HDC h, int mode) { return SetRanged(h, &TGdiDCState::StretchMode, mode, BLACKONWHITE, HALFTONE); }
int GetStretchBltMode(HDC h) { return GetField(h, &TGdiDCState::StretchMode); }
int SetPolyFillMode(HDC h, int mode) { return SetRanged(h, &TGdiDCState::PolyFillMode, mode, ALTERNATE, WINDING); }
int GetPolyFillMode(HDC h) { return GetField(h, &TGdiDCState::PolyFillMode); }
int SetArcDirection(HDC h, int d) {
  return SetRanged(h, &TGdiDCState::ArcDirection, d, AD_COUNTERCLOCKWISE, AD_CLOCKWISE);
}
int GetArcDirection(HDC h) { return GetField(h, &TGdiDCState::ArcDirection); }
// Only the text mapping mode exists: one logical unit is one pixel.
int SetMapMode(HDC h, int mode) { return FindDC(h) && mode == MM_TEXT ? MM_TEXT : 0; }
int GetMapMode(HDC h) { return FindDC(h) ? MM_TEXT : 0; }

namespace {
// The old value is written before the new one goes in. Callers pass false for clip because clip
// regions are in device coordinates, which the window, viewport and brush origins don't affect.
BOOL SetPointField(HDC h, TPoint TGdiDCState::*field, Int64 x, Int64 y, LPPOINT old, bool clip) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  if (old) *old = dc->S.*field;
  dc->S.*field = {ClampCoord(x), ClampCoord(y)};
  if (clip) dc->ClipChanged();
  return TRUE_;
}
BOOL GetPointField(HDC h, TPoint TGdiDCState::*field, LPPOINT out) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !out) return FALSE_;
  *out = dc->S.*field;
  return TRUE_;
}
}  // namespace

BOOL SetBrushOrgEx(HDC h, int x, int y, LPPOINT old) {
  return SetPointField(h, &TGdiDCState::BrushOrg, x, y, old, false);
}
BOOL GetBrushOrgEx(HDC h, LPPOINT org) { return GetPointField(h, &TGdiDCState::BrushOrg, org); }
BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT old) {
  return SetPointField(h, &TGdiDCState::WindowOrg, x, y, old, false);
}
BOOL GetWindowOrgEx(HDC h, LPPOINT org) { return GetPointField(h, &TGdiDCState::WindowOrg, org); }
BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
  return SetPointField(h, &TGdiDCState::ViewportOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC h, LPPOINT org) { return GetPointField(h, &TGdiDCState::ViewportOrg, org); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, LPPOINT old) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  // Copied before the change, as both the answer and the sum need the old origin. The addition is
  // made in Int64 and clamped by SetPointField, so a large offset stops at the limit.
  const TPoint cur = dc->S.WindowOrg;
  if (old) *old = cur;
  return SetPointField(h, &TGdiDCState::WindowOrg, Int64(cur.X) + dx, Int64(cur.Y) + dy, nullptr, false);
}
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, LPPOINT old) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  const TPoint cur = dc->S.ViewportOrg;
  if (old) *old = cur;
  return SetPointField(h, &TGdiDCState::ViewportOrg, Int64(cur.X) + dx, Int64(cur.Y) + dy, nullptr, false);
}

BOOL DPtoLP(HDC h, LPPOINT pts, int count) {
  TGdiDC* dc = FindDC(h);
  if (!dc || count < 0 || (count > 0 && !pts)) return FALSE_;
  for (int i = 0; i < count; ++i) {
    // Origin is left out, since device coordinates count from the DC's own corner. With viewport
    // origin 20 and window origin 5, device 30 becomes logical 15. The points are changed in
    // place.
    pts[i].X = ClampCoord(Int64(pts[i].X) - dc->S.ViewportOrg.X + dc->S.WindowOrg.X);
    pts[i].Y = ClampCoord(Int64(pts[i].Y) - dc->S.ViewportOrg.Y + dc->S.WindowOrg.Y);
  }
  return TRUE_;
}

BOOL LPtoDP(HDC h, LPPOINT pts, int count) {
  TGdiDC* dc = FindDC(h);
  if (!dc || count < 0 || (count > 0 && !pts)) return FALSE_;
  for (int i = 0; i < count; ++i) {
    // The reverse of DPtoLP, except for points that were clamped: those don't come back to where
    // they started.
    pts[i].X = ClampCoord(Int64(pts[i].X) - dc->S.WindowOrg.X + dc->S.ViewportOrg.X);
    pts[i].Y = ClampCoord(Int64(pts[i].Y) - dc->S.WindowOrg.Y + dc->S.ViewportOrg.Y);
  }
  return TRUE_;
}

BOOL GetDCOrgEx(HDC h, LPPOINT org) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !org) return FALSE_;
  *org = dc->Origin;
  return TRUE_;
}

COLORREF GetNearestColor(HDC h, COLORREF c) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return CLR_INVALID;
  return dc->Mono() ? MonoPixel(c) : (c & 0xFFFFFF);
}

BOOL GetCurrentPositionEx(HDC h, LPPOINT pos) { return GetPointField(h, &TGdiDCState::CurPos, pos); }
BOOL GdiFlush() { return TRUE_; }

HPALETTE SelectPalette(HDC h, HPALETTE pal, BOOL) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !FindObject(pal)) return nullptr;
  HPALETTE old = static_cast<HPALETTE>(dc->S.PaletteH);
  dc->S.PaletteH = pal;
  return old;
}
// Colours don't go through a palette here, so a valid DC has 0 entries to report as changed.
UINT RealizePalette(HDC h) { return FindDC(h) ? 0 : UINT(GDI_ERROR); }

// Clipping.

namespace {
// A DC without a clip region counts as clipped to one rectangle, its whole area.
int ClipResult(TGdiDC& dc) {
  if (!dc.S.HasClip) return SIMPLEREGION;
  return RegionKind(dc.S.Clip);
}
// The area a missing clip region stands for: the whole device.
TGdiRegion DeviceArea(TGdiDC& dc) {
  // The surface's bounds are moved back by Origin into device coordinates: 200 x 100 pixels with
  // Origin (30, 10) give {-30, -10, 170, 90}. Without a surface the area is empty.
  const TGdiSurface* s = dc.Surface();
  TGdiRegion r(TRect{0, 0, s ? s->Width() : 0, s ? s->Height() : 0});
  r.Offset(-dc.Origin.X, -dc.Origin.Y);
  if (dc.HasVis) r = TGdiRegion::Combine(r, dc.Vis, TGdiRegion::opAnd);
  return r;
}
// Leaves Origin out, unlike LogicalToSurfaceX, because clip regions are stored in device
// coordinates and DrawClip adds it later.
TRect LogicalRectToDevice(TGdiDC& dc, int l, int t, int r, int b) {
  const Int64 dx = Int64(dc.S.ViewportOrg.X) - dc.S.WindowOrg.X, dy = Int64(dc.S.ViewportOrg.Y) - dc.S.WindowOrg.Y;
  return {ClampCoord(l + dx), ClampCoord(t + dy), ClampCoord(r + dx), ClampCoord(b + dy)};
}
}  // namespace

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  TGdiDC* dc = FindDC(h);
  // The range test also guards the table lookup below, where mode serves as an index.
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  TGdiRgn* r = FindRgn(rgn);
  if (!r) {
    // No region: only RGN_COPY, which removes the clip region.
    if (mode != RGN_COPY || rgn) return ERROR;
    // A null handle with RGN_COPY takes the clip away, so the whole device can be drawn on again.
    // A handle that is not null but unknown was refused above.
    dc->S.HasClip = false;
    dc->S.Clip.Clear();
    dc->ClipChanged();
    return SIMPLEREGION;
  }
  if (mode == RGN_COPY) {
    // The region's contents are copied, so the caller may change or delete its own region
    // afterwards.
    dc->S.Clip = r->Region;
  } else {
    // With no clip yet, combining starts from the whole device area. RGN_DIFF thus cuts a hole in
    // it, where an empty start would leave nothing to draw on.
    const TGdiRegion cur = dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc);
    // The order must follow the values RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, from 1 to 4. RGN_COPY
    // has been dealt with and doesn't reach the table.
    static const TGdiRegion::TOp ops[] = {TGdiRegion::opAnd, TGdiRegion::opOr, TGdiRegion::opXor, TGdiRegion::opDiff};
    dc->S.Clip = TGdiRegion::Combine(cur, r->Region, ops[mode - RGN_AND]);
  }
  dc->S.HasClip = true;
  dc->ClipChanged();
  return ClipResult(*dc);
}

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

int GetClipRgn(HDC h, HRGN rgn) {
  TGdiDC* dc = FindDC(h);
  TGdiRgn* r = FindRgn(rgn);
  // The answer has three cases: -1 for a bad handle, 0 when no clip is set and the caller's region
  // is left as it was, and 1 when the clip was copied into it.
  if (!dc || !r) return -1;
  if (!dc->S.HasClip) return 0;
  r->Region = dc->S.Clip;
  return 1;
}

int GetClipBox(HDC h, LPRECT rect) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !rect) return ERROR;
  // Joins the device area, which includes the visible region, with the clip. It stays in device
  // coordinates, unlike DrawClip, so just the origins remain to be undone.
  TGdiRegion area = DeviceArea(*dc);
  if (dc->S.HasClip) area = TGdiRegion::Combine(area, dc->S.Clip, TGdiRegion::opAnd);
  TRect box = area.Box();
  // An empty area keeps its box unshifted, as moving it would report a position for something that
  // has none.
  if (!area.IsEmpty()) {
    const Int64 dx = Int64(dc->S.WindowOrg.X) - dc->S.ViewportOrg.X,
                dy = Int64(dc->S.WindowOrg.Y) - dc->S.ViewportOrg.Y;
    box = {ClampCoord(box.Left + dx), ClampCoord(box.Top + dy), ClampCoord(box.Right + dx),
           ClampCoord(box.Bottom + dy)};
  }
  *rect = box;
  return RegionKind(area);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return ERROR;
  const TGdiRegion rr(LogicalRectToDevice(*dc, l, t, r, b));
  // With no clip set, the rectangle alone becomes the clip and may reach past the device; DrawClip
  // cuts it to the surface later.
  dc->S.Clip = dc->S.HasClip ? TGdiRegion::Combine(dc->S.Clip, rr, TGdiRegion::opAnd) : rr;
  dc->S.HasClip = true;
  dc->ClipChanged();
  return ClipResult(*dc);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return ERROR;
  const TGdiRegion rr(LogicalRectToDevice(*dc, l, t, r, b));
  // Excluding needs something to cut from, so the device area stands in for a missing clip. The
  // clip then keeps the device's bounds as they were at this moment.
  dc->S.Clip = TGdiRegion::Combine(dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc), rr, TGdiRegion::opDiff);
  dc->S.HasClip = true;
  dc->ClipChanged();
  return ClipResult(*dc);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return ERROR;
  // The offsets are device pixels, so they are added without conversion. With no clip there is
  // nothing to move, and SIMPLEREGION is answered.
  if (dc->S.HasClip) dc->S.Clip.Offset(dx, dy);
  dc->ClipChanged();
  return ClipResult(*dc);
}

BOOL RectVisible(HDC h, LPCRECT rect) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !rect) return FALSE_;
  TRect d = LogicalRectToDevice(*dc, rect->Left, rect->Top, rect->Right, rect->Bottom);
  // DrawClip is in surface coordinates, so Origin is added to the device rectangle before the
  // test. Touching the clip in part is enough to count as visible.
  d = {ClampCoord(Int64(d.Left) + dc->Origin.X), ClampCoord(Int64(d.Top) + dc->Origin.Y),
       ClampCoord(Int64(d.Right) + dc->Origin.X), ClampCoord(Int64(d.Bottom) + dc->Origin.Y)};
  return dc->DrawClip().Intersects(d) ? TRUE_ : FALSE_;
}

BOOL PtVisible(HDC h, int x, int y) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  // The point goes straight to surface coordinates, which is what DrawClip needs. A DC without a
  // surface has an empty clip, so no point in it is visible.
  return dc->DrawClip().Contains(Integer(LogicalToSurfaceX(*dc, x)), Integer(LogicalToSurfaceY(*dc, y))) ? TRUE_
                                                                                                         : FALSE_;
}
