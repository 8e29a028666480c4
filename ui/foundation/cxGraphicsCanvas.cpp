// TcxCanvas: state stacks, clipping, fills and frames, shapes; the screen and
// paint canvases and the unit's start-up.

#include <cmath>

#include "framework/ImgList.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxGraphicsPrivate.h"

// Wraps a framework TCanvas with nested saving of DC state, drawing objects and clip regions, and
// builds fills, frames, shapes and glyphs on top. Drawing calls pass through FCanvas or go
// straight to GDI through Handle(), so both sides must agree on what is selected;
// SynchronizeObjects and RestoreDC see to that. Clip regions are in device units and are shifted
// by DCOrigin to match logical coordinates. The paint canvas redirects the wrapper to another DC
// or canvas in nested BeginPaint and EndPaint pairs, and one shared screen canvas and paint canvas
// are made on demand until shutdown.
QV_CLASS_IMPL(TScreenCanvas, TCanvas)
QV_CLASS_IMPL(TcxCanvas, TObject)
QV_CLASS_IMPL(TcxScreenCanvas, TcxCanvas)
QV_CLASS_IMPL(TcxPaintCanvas, TcxCanvas)

struct TcxCanvas::TcxCanvasState {
  // Holds copies, so changes made to the canvas's own objects after SaveState do not reach the
  // saved ones.
  std::unique_ptr<TFont> Font;
  std::unique_ptr<TBrush> Brush;
  std::unique_ptr<TPen> Pen;
};

namespace {

// Walks the stock indexes 0 to 19. Index 9 is unassigned and yields null, so a null AObject would
// count as stock; SynchronizeObjects rules null out first.
bool IsStockObject(HGDIOBJ AObject) {
  for (int i = WHITE_BRUSH; i <= DC_PEN; ++i)
    if (GetStockObject(i) == AObject) return true;
  return false;
}

// Makes the framework objects mirror what is really selected into the DC.
// Unless AAlways, the canvas's own object is already in step (only the text
// colour or the mix mode may have been set on the DC behind its back), and
// a stock object where the canvas has selected nothing means nothing was
// chosen: a fresh DC leaves the canvas's own font, brush and pen alone.
void SynchronizeObjects(TCanvas* ACanvas, HDC ADC, bool AAlways) {
  const TCanvasState state = ACanvas->State();
  // AOwn is a function so that the canvas's own handle is asked for just when its state is valid;
  // asking earlier could create an object nobody needs.
  auto wanted = [&](TCanvasStates AValid, HGDIOBJ AObject, auto AOwn) {
    if (!AObject) return false;
    if (AAlways) return true;
    return state.Contains(AValid) ? AObject != AOwn() : !IsStockObject(AObject);
  };
  // Read everything first: changing a framework object deselects the
  // canvas's objects from the DC.
  HGDIOBJ font = GetCurrentObject(ADC, OBJ_FONT);
  HGDIOBJ brush = GetCurrentObject(ADC, OBJ_BRUSH);
  HGDIOBJ pen = GetCurrentObject(ADC, OBJ_PEN);
  const COLORREF textColor = GetTextColor(ADC);
  const int rop2 = GetROP2(ADC);
  LOGFONTW lf{};
  LOGBRUSH lb{};
  LOGPEN lp{};
  const bool syncFont = wanted(csFontValid, font, [&] { return HGDIOBJ(ACanvas->Font()->Handle()); }) &&
                        GetObjectW(font, sizeof lf, &lf) != 0;
  const bool syncBrush = wanted(csBrushValid, brush, [&] { return HGDIOBJ(ACanvas->Brush()->Handle()); }) &&
                         GetObjectW(brush, sizeof lb, &lb) != 0;
  const bool syncPen = wanted(csPenValid, pen, [&] { return HGDIOBJ(ACanvas->Pen()->Handle()); }) &&
                       GetObjectW(pen, sizeof lp, &lp) != 0;
  // The canvas object receives a new handle built from the description, so the one found in the DC
  // stays with whoever selected it.
  if (syncFont) ACanvas->Font()->SetHandle(CreateFontIndirectW(&lf));
  // Compared as resolved RGB, so a symbolic system colour is kept when it already gives the DC's
  // text colour.
  if (syncFont || (state.Contains(csFontValid) && textColor != ColorToRGB(ACanvas->Font()->Color())))
    ACanvas->Font()->SetColor(TColor(textColor & 0xFFFFFF));
  if (syncBrush) ACanvas->Brush()->SetHandle(CreateBrushIndirect(&lb));
  if (syncPen) ACanvas->Pen()->SetHandle(CreatePenIndirect(&lp));
  if (syncPen || (state.Contains(csPenValid) && rop2 != PenModeToRop2(ACanvas->Pen()->Mode())))
    ACanvas->Pen()->SetMode(Rop2ToPenMode(rop2));
}

// The strip of width W along one side of R, kept inside R.
TRect SideStrip(const TRect& R, TcxBorder ASide, Integer W) {
  // For R from 0 to 10 and W of 20, the left strip ends at min(20, 10) = 10 and the right one
  // starts at max(0, -10) = 0.
  switch (ASide) {
    case bLeft: return {R.Left, R.Top, std::min(R.Left + W, R.Right), R.Bottom};
    case bRight: return {std::max(R.Left, R.Right - W), R.Top, R.Right, R.Bottom};
    case bTop: return {R.Left, R.Top, R.Right, std::min(R.Top + W, R.Bottom)};
    default: return {R.Left, std::max(R.Top, R.Bottom - W), R.Right, R.Bottom};
  }
}

// Left and right come first and span the full height, so with exclusion on they own the corners
// and the top and bottom strips are clipped there.
constexpr TcxBorder kStripOrder[] = {bLeft, bRight, bTop, bBottom};

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 16 gives 0 with
// remainder -1, which is corrected to -1. Tiles left of or above the origin depend on this.
Integer FloorDiv(Integer A, Integer B) {
  Integer q = A / B;
  if ((A % B != 0) && ((A < 0) != (B < 0))) --q;
  return q;
}

}  // namespace

// ---- TScreenCanvas -----------------------------------------------------------

TScreenCanvas::~TScreenCanvas() { FreeHandle(); }

void TScreenCanvas::CreateHandle() {
  if (!FDeviceContext) {
    FWindowHandle = GetDesktopWindow();
    // DCX_LOCKWINDOWUPDATE allows drawing while LockWindowUpdate holds the window, as happens
    // during drags. The DC is kept until FreeHandle.
    FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  }
  SetHandle(FDeviceContext);
}

void TScreenCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // The canvas lets go of the DC before it is released, so it is not left with a dead handle.
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
}

// ---- TcxCanvas ---------------------------------------------------------------

TcxCanvas::TcxCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}

// Regions still on the clip stack belong to whoever pushed them.
TcxCanvas::~TcxCanvas() = default;

TPoint TcxCanvas::WindowOrg() const {
  TPoint p;
  GetWindowOrgEx(Handle(), &p);
  return p;
}

void TcxCanvas::SetWindowOrg(const TPoint& Value) { SetWindowOrgEx(Handle(), Value.X, Value.Y, nullptr); }

TPoint TcxCanvas::ViewportOrg() const {
  TPoint p;
  GetViewportOrgEx(Handle(), &p);
  return p;
}

void TcxCanvas::SetViewportOrg(const TPoint& Value) { SetViewportOrgEx(Handle(), Value.X, Value.Y, nullptr); }

// The offset from logical to device coordinates when the mapping does not scale: viewport origin
// 10 and window origin 3 put logical 0 at device 7.
TPoint TcxCanvas::DCOrigin() const {
  const TPoint v = ViewportOrg(), w = WindowOrg();
  return {v.X - w.X, v.Y - w.Y};
}

// Measuring even an empty string makes the canvas select its current font, so raw GDI calls on the
// returned DC measure with that font.
HDC TcxCanvas::FontDC() {
  FCanvas->TextExtent(String());
  return FCanvas->Handle();
}

// The canvas stays locked until the matching RestoreDC, so an unpaired call leaves it locked.
void TcxCanvas::SaveDC() {
  FCanvas->Lock();
  HDC dc = Handle();
  FSavedDCs.push_back({dc, ::SaveDC(dc)});
}

void TcxCanvas::RestoreDC() {
  // Nothing was locked for a surplus call, so it must leave before Unlock.
  if (FSavedDCs.empty()) return;
  const TcxDCState saved = FSavedDCs.back();
  // The canvas may have been given another DC since the save; the state belongs to the recorded
  // one.
  FCanvas->SetHandle(saved.Handle);
  // The DC gets back the objects of the saved state; the canvas then
  // selects its own again when it next draws.
  FCanvas->Refresh();
  ::RestoreDC(saved.Handle, saved.State);
  FSavedDCs.pop_back();
  FCanvas->Unlock();
}

void TcxCanvas::SaveState() {
  // What others selected into the DC is read before the canvas puts its own objects there.
  SynchronizeObjects(FCanvas, FCanvas->HandleAllocated() ? FCanvas->CurrentHandle() : Handle(), false);
  SaveDC();
  TcxCanvasState state;
  state.Font = std::make_unique<TFont>();
  state.Font->Assign(Font());
  state.Brush = std::make_unique<TBrush>();
  state.Brush->Assign(Brush());
  state.Pen = std::make_unique<TPen>();
  state.Pen->Assign(Pen());
  FSavedStates.push_back(std::move(state));
}

// Undoes SaveState, popping one entry from the object stack and one from the DC stack. SaveDC
// calls made in between must be restored first, or the wrong DC entry is taken.
void TcxCanvas::RestoreState() {
  if (FSavedStates.empty()) return;
  TcxCanvasState& state = FSavedStates.back();
  Font()->Assign(state.Font.get());
  Brush()->Assign(state.Brush.get());
  Pen()->Assign(state.Pen.get());
  FSavedStates.pop_back();
  RestoreDC();
}

// Stored in logical coordinates, so the clip is put back relative to the origin in force at
// restore time.
void TcxCanvas::SaveClipRegion() { FSavedRegions.Add(GetClipRegion(true)); }

void TcxCanvas::RestoreClipRegion() {
  if (FSavedRegions.Count() == 0) return;
  auto* region = static_cast<TcxRegion*>(FSavedRegions.Last());
  // SetClipRegion destroys the region, so the entry leaves the stack first.
  FSavedRegions.Delete(FSavedRegions.Count() - 1);
  SetClipRegion(region, roSet, true, true);
}

// The caller owns the result. With AConsiderOrigin it is in logical coordinates, otherwise in
// device units.
TcxRegion* TcxCanvas::GetClipRegion(bool AConsiderOrigin) {
  auto* region = new TcxRegion();
  // GetClipRgn returns 1 just when the DC has a clip region. Without one, a rectangle of 30000 by
  // 30000 device units is used, so that there is something to combine with.
  if (GetClipRgn(Handle(), region->Handle()) != 1) SetRectRgn(region->Handle(), 0, 0, 30000, 30000);
  if (AConsiderOrigin) region->Offset(cxGeometry::NegatePoint(DCOrigin()));
  return region;
}

// roSet selects the region directly; the other operations combine it with the current clip and
// come back here once with roSet. A null region changes nothing, and with ADestroyRegion the
// caller must not use the region afterwards.
void TcxCanvas::SetClipRegion(TcxRegion* ARegion, TcxRegionOperation AOperation, bool ADestroyRegion,
                              bool AConsiderOrigin) {
  if (!ARegion) return;
  if (AOperation == roSet) {
    const TPoint origin = DCOrigin();
    if (AConsiderOrigin) ARegion->Offset(origin);
    SelectClipRgn(Handle(), ARegion->Handle());
    if (ADestroyRegion) {
      delete ARegion;
    } else if (AConsiderOrigin) {
      // A region the caller keeps is shifted back, so it looks untouched from outside.
      ARegion->Offset(cxGeometry::NegatePoint(origin));
    }
    return;
  }
  // Fetched with the same AConsiderOrigin, so both regions are in the same coordinates when
  // combined.
  TcxRegion* clip = GetClipRegion(AConsiderOrigin);
  clip->Combine(ARegion, AOperation, ADestroyRegion);
  SetClipRegion(clip, roSet, true, AConsiderOrigin);
}

void TcxCanvas::ExcludeClipRect(const TRect& R) { ::ExcludeClipRect(Handle(), R.Left, R.Top, R.Right, R.Bottom); }

void TcxCanvas::IntersectClipRect(const TRect& R) { ::IntersectClipRect(Handle(), R.Left, R.Top, R.Right, R.Bottom); }

// True as soon as some part of R lies inside the clip; RectFullyVisible is the strict test.
bool TcxCanvas::RectVisible(const TRect& R) { return ::RectVisible(Handle(), &R); }

// R is fully visible when cutting it with the clip leaves it whole: clip 0 to 10 and R 5 to 15
// leave 5 to 10, so the answer is false. An empty R gives true, as two empty regions compare
// equal.
bool TcxCanvas::RectFullyVisible(const TRect& R) {
  std::unique_ptr<TcxRegion> clip(GetClipRegion(true));
  TcxRegion rect(R);
  clip->Combine(new TcxRegion(R), roIntersect, true);
  return clip->IsEqual(&rect);
}

void TcxCanvas::ExcludeFrameRect(const TRect& R, Integer ALineWidth, TcxBorders ABorders) {
  for (TcxBorder side : kStripOrder)
    if (ABorders.Contains(side)) ExcludeClipRect(SideStrip(R, side, ALineWidth));
}

// clNone paints nothing and clDefault paints with the brush as it is. Another colour stays in the
// brush after the call.
void TcxCanvas::FillRect(const TRect& R, TColor AColor) {
  if (AColor == clNone) return;
  if (AColor != clDefault) Brush()->SetColor(AColor);
  FCanvas->FillRect(R);
}

void TcxCanvas::FillRect(const TRect& R, TBitmap* ABitmap, bool AExcludeRect) {
  if (cxGeometry::IsRectEmpty(R)) return;
  if (ABitmap && !ABitmap->Empty()) {
    // Tiles are anchored at the canvas origin, so the pattern stays put
    // whatever part of it R shows.
    const Integer w = ABitmap->Width(), h = ABitmap->Height();
    // R's right and bottom edges are exclusive, hence the -1. For a tile height of 16, R from -5
    // to 20 covers rows -1 to 1, while R from 0 to 16 needs row 0 alone.
    for (Integer j = FloorDiv(R.Top, h); j <= FloorDiv(R.Bottom - 1, h); ++j)
      for (Integer i = FloorDiv(R.Left, w); i <= FloorDiv(R.Right - 1, w); ++i) {
        TRect part;
        if (!cxGeometry::IntersectRects(part, R, Bounds(i * w, j * h, w, h))) continue;
        FCanvas->CopyRect(part, ABitmap->Canvas(), cxGeometry::OffsetRectBy(part, i * w, j * h, false));
      }
  } else {
    FCanvas->FillRect(R);
  }
  // Excluded after painting, since the clip would otherwise block the fill itself.
  if (AExcludeRect) ExcludeClipRect(R);
}

// Draws the frame, shrinks the local copy of R by the sides present, then fills what remains. With
// left and bottom borders of 1, R (0, 0, 100, 20) leaves (1, 0, 100, 19).
void TcxCanvas::FillRect(TRect R, const TcxViewParams& AParams, TcxBorders ABorders, TColor ABorderColor,
                         Integer ALineWidth, bool AExcludeRect) {
  FrameRect(R, ABorderColor, ALineWidth, ABorders, AExcludeRect);
  if (ABorders.Contains(bLeft)) R.Left += ALineWidth;
  if (ABorders.Contains(bTop)) R.Top += ALineWidth;
  if (ABorders.Contains(bRight)) R.Right -= ALineWidth;
  if (ABorders.Contains(bBottom)) R.Bottom -= ALineWidth;
  // The frame may have left the border colour in the brush, so the content colour is set after it.
  SetBrushColor(AParams.Color);
  FillRect(R, AParams.Bitmap, AExcludeRect);
}

// The colour is set once and the strips are painted with a null bitmap, which makes FillRect use
// the brush. AExcludeFrame removes the strips painted from the clip, so later drawing leaves them
// alone.
void TcxCanvas::FrameRect(const TRect& R, TColor Color, Integer ALineWidth, TcxBorders ABorders, bool AExcludeFrame) {
  if (cxGeometry::IsRectEmpty(R)) return;
  if (Color != clDefault) Brush()->SetColor(Color);
  for (TcxBorder side : kStripOrder)
    if (ABorders.Contains(side)) FillRect(SideStrip(R, side, ALineWidth), nullptr, AExcludeFrame);
}

// Where strips overlap the later one wins, so with four sides the top right and bottom left
// corners take ARightBottomColor. Widths are not limited to R here, unlike in SideStrip.
void TcxCanvas::DrawComplexFrame(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor, TcxBorders ABorders,
                                 Integer ABorderWidth) {
  const Integer w = ABorderWidth;
  if (ABorders.Contains(bLeft)) FillRect(TRect{R.Left, R.Top, R.Left + w, R.Bottom}, ALeftTopColor);
  if (ABorders.Contains(bTop)) FillRect(TRect{R.Left, R.Top, R.Right, R.Top + w}, ALeftTopColor);
  if (ABorders.Contains(bRight)) FillRect(TRect{R.Right - w, R.Top, R.Right, R.Bottom}, ARightBottomColor);
  if (ABorders.Contains(bBottom)) FillRect(TRect{R.Left, R.Bottom - w, R.Right, R.Bottom}, ARightBottomColor);
}

// Draws one line of a 3D edge; a two-line edge takes an outer call and an inner call with R
// reduced by one.
void TcxCanvas::DrawEdge(const TRect& R, bool ASunken, bool AOuter, TcxBorders ABorders) {
  TColor lt, rb;
  if (AOuter) {
    lt = ASunken ? clBtnShadow : cl3DLight;
    rb = ASunken ? clBtnHighlight : cl3DDkShadow;
  } else {
    lt = ASunken ? cl3DDkShadow : clBtnHighlight;
    rb = ASunken ? cl3DLight : clBtnShadow;
  }
  DrawComplexFrame(R, lt, rb, ABorders, 1);
}

void TcxCanvas::FillRegion(TcxRegion* ARegion, TColor AColor) {
  if (ARegion) FillRegion(ARegion->Handle(), AColor);
}

void TcxCanvas::FillRegion(HRGN ARegion, TColor AColor) {
  if (AColor == clNone) return;
  SetBrushColor(AColor);
  ::FillRgn(Handle(), ARegion, Brush()->Handle());
}

void TcxCanvas::FrameRegion(TcxRegion* ARegion, TColor AColor, Integer ABorderWidth, Integer ABorderHeight) {
  if (ARegion) FrameRegion(ARegion->Handle(), AColor, ABorderWidth, ABorderHeight);
}

void TcxCanvas::FrameRegion(HRGN ARegion, TColor AColor, Integer ABorderWidth, Integer ABorderHeight) {
  if (AColor == clNone) return;
  SetBrushColor(AColor);
  ::FrameRgn(Handle(), ARegion, Brush()->Handle(), ABorderWidth, ABorderHeight);
}

void TcxCanvas::DrawRegion(TcxRegion* ARegion, TColor AContentColor, TColor ABorderColor, Integer ABorderWidth,
                           Integer ABorderHeight) {
  if (ARegion) DrawRegion(ARegion->Handle(), AContentColor, ABorderColor, ABorderWidth, ABorderHeight);
}

// The frame comes second because FrameRgn paints inside the region and would be covered by the
// fill.
void TcxCanvas::DrawRegion(HRGN ARegion, TColor AContentColor, TColor ABorderColor, Integer ABorderWidth,
                           Integer ABorderHeight) {
  FillRegion(ARegion, AContentColor);
  FrameRegion(ARegion, ABorderColor, ABorderWidth, ABorderHeight);
}

// DSTINVERT ignores the source, so the canvas can serve as its own. Inverting twice restores the
// picture. The copy mode ends as SRCCOPY, whatever it was before.
void TcxCanvas::InvertRect(const TRect& R) {
  SetCopyMode(DSTINVERT);
  FCanvas->CopyRect(R, FCanvas, R);
  SetCopyMode(SRCCOPY);
}

// The strips must not overlap, as a pixel inverted twice looks untouched. For R 0 to 10 and a size
// of 2, the sides cover 0 to 2 and 8 to 10, and the top and bottom run from 2 to 8 between them.
void TcxCanvas::InvertFrame(const TRect& R, Integer ABorderSize) {
  InvertRect({R.Left, R.Top, R.Left + ABorderSize, R.Bottom});
  InvertRect({R.Right - ABorderSize, R.Top, R.Right, R.Bottom});
  InvertRect({R.Left + ABorderSize, R.Top, R.Right - ABorderSize, R.Top + ABorderSize});
  InvertRect({R.Left + ABorderSize, R.Bottom - ABorderSize, R.Right - ABorderSize, R.Bottom});
}

// The system draws the dotted line by XOR using the DC's text and background colours, so black on
// white gives the full contrast and a second call erases the first. Both colours stay set on the
// canvas.
void TcxCanvas::DrawFocusRect(const TRect& R) {
  Brush()->SetColor(clWhite);
  Font()->SetColor(clBlack);
  FCanvas->DrawFocusRect(R);
}

void TcxCanvas::DrawFocusRectEx(const TRect& R, TcxBorders ABorders, bool AExclude) {
  if (ABorders.Empty()) return;
  SaveClipRegion();
  // The unwanted sides are clipped away for the moment, so the full rectangle can be drawn and
  // just ABorders shows.
  ExcludeFrameRect(R, 1, cxBordersAll - ABorders);
  DrawFocusRect(R);
  RestoreClipRegion();
  if (AExclude) ExcludeFrameRect(R, 1, ABorders);
}

// Nests AWidth focus rectangles, each one pixel further in than the last, for a thicker selection
// mark.
void TcxCanvas::DrawDesignSelection(const TRect& ARect, Integer AWidth) {
  TRect r = ARect;
  for (Integer i = 0; i < AWidth; ++i) {
    DrawFocusRect(r);
    r = cxGeometry::InflateRectBy(r, -1, -1, -1, -1);
  }
}

void TcxCanvas::BeginPath() { ::BeginPath(Handle()); }
void TcxCanvas::EndPath() { ::EndPath(Handle()); }
void TcxCanvas::WidenPath() { ::WidenPath(Handle()); }

// The path must have been closed by EndPath, and the conversion discards it from the DC. The
// caller owns the result, which is an empty region and not null when there is no path.
TcxRegion* TcxCanvas::PathToRegion(bool AConsiderOrigin) {
  HRGN rgn = ::PathToRegion(Handle());
  auto* region = rgn ? new TcxRegion(rgn) : new TcxRegion();
  if (AConsiderOrigin) region->Offset(cxGeometry::NegatePoint(DCOrigin()));
  return region;
}

void TcxCanvas::Pie(const TRect& R, const TPoint& ARadial1, const TPoint& ARadial2) {
  FCanvas->Pie(R.Left, R.Top, R.Right, R.Bottom, ARadial1.X, ARadial1.Y, ARadial2.X, ARadial2.Y);
}

// Angles are in degrees, counted anticlockwise from the positive x axis. They are turned into the
// two points on the ellipse that the other overload expects.
void TcxCanvas::Pie(const TRect& R, Integer AStartAngle, Integer ASweepAngle) {
  if (cxGeometry::IsRectEmpty(R) || ASweepAngle == 0) return;
  const Integer a = (R.Right - R.Left) / 2, b = (R.Bottom - R.Top) / 2;
  const TPoint c{R.Left + a, R.Top + b};
  // The point where the ray at angle meets the ellipse.
  auto radial = [&](double AAngle) {
    const double t = AAngle * M_PI / 180, s = std::sin(t), co = std::cos(t);
    // Distance from the centre to the ellipse along the ray: a = 40, b = 20 at 0 degrees gives 800
    // / 20 = 40. A flat ellipse would divide by zero, so it gets 0.
    const double d =
        (a == 0 || b == 0) ? 0 : double(a) * b / std::sqrt(double(a) * a * s * s + double(b) * b * co * co);
    // Screen y grows downwards, hence the minus sign.
    return TPoint{c.X + Integer(std::nearbyint(d * co)), c.Y + Integer(std::nearbyint(-d * s))};
  };
  const TPoint p1 = radial(AStartAngle);
  const TPoint p2 = ASweepAngle == 360 ? p1 : radial(double(AStartAngle) + ASweepAngle);
  // GDI draws the whole ellipse when both points coincide. That suits a nearly full sweep, but a
  // small sweep rounded to one pixel would fill everything, so it is dropped.
  if (p1 == p2 && ASweepAngle <= 180) return;
  Pie(R, p1, p2);
}

// clDefault keeps the brush as it is: given to the brush, it would paint black.
void TcxCanvas::SetBrushColor(TColor Value) {
  if (Value != clDefault) Brush()->SetColor(Value);
}

// AFont stays the canvas font afterwards. The result is ascent plus descent, without the external
// leading.
Integer TcxCanvas::FontHeight(TFont* AFont) {
  SetFont(AFont);
  TEXTMETRICW tm{};
  GetTextMetricsW(FontDC(), &tm);
  return tm.tmHeight;
}

// Value is in degrees while lfEscapement counts tenths, so 45 becomes 450. Raster fonts cannot be
// turned, so a TrueType font is demanded for angles other than 0.
void TcxCanvas::SetFontAngle(Integer Value) {
  LOGFONTW lf{};
  if (!GetObjectW(Font()->Handle(), sizeof lf, &lf)) return;
  lf.lfEscapement = Value * 10;
  if (Value != 0) lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  Font()->SetHandle(CreateFontIndirectW(&lf));
}

// The font is handed out as the canvas's own object, so later changes to it show through AParams;
// the two colours are copied values.
void TcxCanvas::GetParams(TcxViewParams& AParams) const {
  AParams.Color = Brush()->Color();
  AParams.Font = Font();
  AParams.TextColor = Font()->Color();
}

void TcxCanvas::SetParams(const TcxViewParams& AParams) {
  SetBrushColor(AParams.Color);
  if (AParams.Font) SetFont(AParams.Font);
  // Set after the font, because taking over a font brings its own colour along.
  if (AParams.TextColor != clDefault) Font()->SetColor(AParams.TextColor);
}

void TcxCanvas::DrawGlyph(Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor) {
  if (!AGlyph || AGlyph->Empty()) return;
  const Integer w = AGlyph->Width(), h = AGlyph->Height();
  // clDefault is the brush as it is; given to a brush it would paint black.
  if (ABackgroundColor == clDefault) ABackgroundColor = Brush()->Color();
  if (AEnabled) {
    // Painting the glyph may alter the brush style, so it is put back below; the colour is not.
    const TBrushStyle style = Brush()->Style();
    if (ABackgroundColor == clNone) {
      // A brush copy with a clear brush would leave the transparent colour
      // itself on the canvas: those pixels are skipped instead.
      ::TransparentBlt(Handle(), X, Y, w, h, AGlyph->Canvas()->Handle(), 0, 0, w, h,
                       ColorToRGB(AGlyph->TransparentColor()));
    } else {
      Brush()->SetColor(ABackgroundColor);
      FCanvas->BrushCopy(Bounds(X, Y, w, h), AGlyph, Rect(0, 0, w, h), AGlyph->TransparentColor());
    }
    Brush()->SetStyle(style);
    return;
  }
  // A disabled glyph goes through a temporary image list of one picture, whose Draw with false
  // gives the greyed look.
  TImageList images(w, h);
  images.AddMasked(AGlyph, AGlyph->TransparentMode() == tmFixed ? AGlyph->TransparentColor() : clDefault);
  if (ABackgroundColor == clNone) {
    images.Draw(FCanvas, X, Y, 0, false);
    return;
  }
  // The background and the greyed glyph are composed off screen and copied in one step, so the
  // bare background does not flash up.
  TBitmap background(w, h);
  background.Canvas()->Brush()->SetColor(ABackgroundColor);
  background.Canvas()->FillRect(Rect(0, 0, w, h));
  images.Draw(background.Canvas(), 0, 0, 0, false);
  FCanvas->Draw(X, Y, &background);
}

// The surrounding SaveDC and RestoreDC keep the image list's changes to the DC from reaching later
// drawing. An index out of range draws nothing.
void TcxCanvas::DrawImage(TCustomImageList* Images, Integer X, Integer Y, Integer Index, bool Enabled) {
  if (!Images || Index < 0 || Index >= Images->Count()) return;
  SaveDC();
  Images->Draw(FCanvas, X, Y, Index, Enabled);
  RestoreDC();
}

// ---- TcxScreenCanvas ---------------------------------------------------------

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(nullptr), FScreenCanvas(std::make_unique<TScreenCanvas>()) {
  // Set here because the base class is constructed before the member it has to point to.
  SetCanvas(FScreenCanvas.get());
}

TcxScreenCanvas::~TcxScreenCanvas() = default;

// Gives the screen DC back early; CreateHandle fetches a new one when the canvas next needs it.
void TcxScreenCanvas::Dormant() { FScreenCanvas->FreeHandle(); }

// ---- TcxPaintCanvas ----------------------------------------------------------

TcxPaintCanvas::TcxPaintCanvas() : TcxCanvas(nullptr) {}

// Closes levels still open, so their DCs get their state back.
TcxPaintCanvas::~TcxPaintCanvas() {
  while (FCounter > 0) EndPaint();
}

// FCounter is both the number of open levels and the index of the next. Growing the vector may
// move its elements, so BeginPaint takes its reference to the level after this call.
void TcxPaintCanvas::EnsureLevel() {
  const size_t needed = size_t(FCounter) + 1;
  if (needed > FSavedStates.size()) FSavedStates.resize(std::max(FSavedStates.size() + 4, needed));
}

void TcxPaintCanvas::BeginPaint(HDC ADC) {
  EnsureLevel();
  TcxPaintCanvasState& level = FSavedStates[size_t(FCounter)];
  level.PrevCanvas = Canvas();
  level.DC = ADC;
  // Saved before the temporary canvas touches the DC, so EndPaint can hand it back as it came.
  level.FSaveDC = ::SaveDC(ADC);
  level.TempCanvas = std::make_unique<TCanvas>();
  level.TempCanvas->SetHandle(ADC);
  // The new canvas has no choices of its own yet, so it takes over the font, brush and pen found
  // in the DC.
  SynchronizeObjects(level.TempCanvas.get(), ADC, true);
  SetCanvas(level.TempCanvas.get());
  SaveState();
  ++FCounter;
}

void TcxPaintCanvas::BeginPaint(TCanvas* ACanvas) {
  EnsureLevel();
  TcxPaintCanvasState& level = FSavedStates[size_t(FCounter)];
  level.PrevCanvas = Canvas();
  level.DC = nullptr;
  // Zero marks a level with no DC of its own, which EndPaint must not restore.
  level.FSaveDC = 0;
  SetCanvas(ACanvas);
  SaveState();
  ++FCounter;
}

// Unwinds BeginPaint in reverse: the state is restored while the level's canvas is still current,
// then the DC is detached and restored, and last the previous canvas returns. A surplus call does
// nothing.
void TcxPaintCanvas::EndPaint() {
  if (FCounter <= 0) return;
  --FCounter;
  RestoreState();
  TcxPaintCanvasState& level = FSavedStates[size_t(FCounter)];
  if (level.FSaveDC != 0) {
    level.TempCanvas->SetHandle(nullptr);
    level.TempCanvas.reset();
    ::RestoreDC(level.DC, level.FSaveDC);
  }
  SetCanvas(level.PrevCanvas);
  level = TcxPaintCanvasState{};
}

// ---- shared canvases and the unit --------------------------------------------

namespace {

struct TSharedCanvases {
  bool Finalizing = false;
  std::unique_ptr<TcxScreenCanvas> Screen;
  std::unique_ptr<TcxPaintCanvas> Paint;
};

TSharedCanvases& Shared() {
  static TSharedCanvases shared;
  return shared;
}

}  // namespace

namespace cxGraphics {

// Returns null once shutdown has begun, so callers must check the result.
TcxScreenCanvas* GetSharedScreenCanvas() {
  TSharedCanvases& s = Shared();
  if (s.Finalizing) return nullptr;
  if (!s.Screen) s.Screen = std::make_unique<TcxScreenCanvas>();
  return s.Screen.get();
}

// The one object serves nested users through its levels, so each BeginPaint needs its EndPaint
// before the outer user draws on.
TcxPaintCanvas* GetSharedPaintCanvas() {
  TSharedCanvases& s = Shared();
  if (s.Finalizing) return nullptr;
  if (!s.Paint) s.Paint = std::make_unique<TcxPaintCanvas>();
  return s.Paint.get();
}

void StartSharedCanvases() { Shared().Finalizing = false; }

void StopSharedCanvases() {
  TSharedCanvases& s = Shared();
  // Raised before the canvases go, so code run by their destruction cannot create them again.
  s.Finalizing = true;
  s.Screen.reset();
  s.Paint.reset();
}

}  // namespace cxGraphics
