// Painting: update regions, WM_PAINT when the queue is otherwise empty, the
// DCs of windows over their top-level's pixels, window regions, scrolling and
// WM_PRINT. Every DC of a window is made afresh over the top-level's backing
// pixels, limited to what of the window shows: its ancestors' client areas,
// window regions, and, when asked, siblings above it and its own children.

#include <algorithm>
#include <cstring>
#include <map>

#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/WmState.h"

using namespace qvWm;

namespace {

// Book-keeping for one DC handed out by MakeDC or GetDCEx. Wnd is null for the screen's DC and
// once ForgetPaintState has run for the window. Reach lets ReleaseDC present just the box that
// drawing could have touched.
struct TDCInfo {
  HWND Wnd = nullptr;
  bool Paint = false;
  TRect Reach;  // top-level coordinates: all that drawing on the DC can change
};

// Entries go in when a DC is made and leave only in ReleaseDC, so a DC that is not found here was
// not handed out by this code or is already released.
std::map<HDC, TDCInfo>& DCs() {
  static std::map<HDC, TDCInfo> m;
  return m;
}

// The window held by LockWindowUpdate, one at a time. While it is set, VisibleRegion gives nothing
// for that window and its descendants, so their drawing is clipped away unless the lock is ignored
// on request.
HWND gLocked = nullptr;

// A handle that names no region gives an empty region rather than an error, so callers that must
// tell the two apart check FindRgn first.
TGdiRegion RegionOf(HRGN h) {
  TGdiRgn* r = qvGdi::FindRgn(h);
  return r ? r->Region : TGdiRegion();
}

TGdiRegion And(const TGdiRegion& a, const TGdiRegion& b) { return TGdiRegion::Combine(a, b, TGdiRegion::opAnd); }
TGdiRegion Or(const TGdiRegion& a, const TGdiRegion& b) { return TGdiRegion::Combine(a, b, TGdiRegion::opOr); }
TGdiRegion Diff(const TGdiRegion& a, const TGdiRegion& b) { return TGdiRegion::Combine(a, b, TGdiRegion::opDiff); }

TRect Offset(TRect r, TPoint d) { return {r.Left + d.X, r.Top + d.Y, r.Right + d.X, r.Bottom + d.Y}; }

// The window's top-left in its top-level window's coordinates.
TPoint PosInTop(const TWindowRec* rec) {
  const TWindowRec* top = TopLevelOf(const_cast<TWindowRec*>(rec));
  const TRect a = ScreenRect(rec), b = ScreenRect(top);
  return {a.Left - b.Left, a.Top - b.Top};
}

TRect ClientRectOf(const TWindowRec* rec) { return {0, 0, rec->Client.Width(), rec->Client.Height()}; }

// The window's area (whole or client), in top-level coordinates, as far as it
// takes part in drawing: the window and its own region only.
TGdiRegion OwnShape(const TWindowRec* rec, bool client) {
  // rec->Client is relative to the window's own corner. With the window at (10,20) in its
  // top-level and Client {2,2,98,58}, the client shape is {12,22,108,78}.
  const TPoint p = PosInTop(rec);
  TGdiRegion shape(client ? Offset(rec->Client, p) : Bounds(p.X, p.Y, rec->Rect.Width(), rec->Rect.Height()));
  if (rec->WindowRegion) {
    // The window region is kept relative to the window's corner, not its client area, so it moves
    // by p in both cases.
    TGdiRegion wr = RegionOf(rec->WindowRegion);
    wr.Offset(p.X, p.Y);
    shape = And(shape, wr);
  }
  return shape;
}

bool IsSelfOrAncestor(HWND ancestor, const TWindowRec* rec) {
  // The walk ends below the desktop, so the desktop itself never counts as an ancestor.
  for (const TWindowRec* r = rec; r && r != S().Desktop.get(); r = r->Parent)
    if (r->Handle == ancestor) return true;
  return false;
}

// What of the window shows inside its top-level, in top-level coordinates.
TGdiRegion VisibleRegion(const TWindowRec* rec, bool client, bool clipChildren, bool clipSiblings,
                         bool ignoreLock = false) {
  // A hidden window or ancestor, or a lock, gives an empty region. A DC can still be made from it;
  // its drawing just changes nothing.
  if (!IsVisibleChain(rec)) return {};
  if (!ignoreLock && gLocked && IsSelfOrAncestor(gLocked, rec)) return {};
  TGdiRegion vis = OwnShape(rec, client);
  const TWindowRec* cur = rec;
  // Climbs from the window to its top-level and cuts the region at each level. A top-level window
  // skips the loop, so its siblings are not taken off here.
  while (!IsTopLevel(cur)) {
    const TWindowRec* parent = cur->Parent;
    // The caller's clipSiblings concerns the window itself; each ancestor on the way up is clipped
    // by its siblings only if its own style asks for it.
    if ((cur->Style & WS_CLIPSIBLINGS) || (cur == rec && clipSiblings)) {
      for (const TWindowRec* sib : parent->Children) {
        // Children are kept topmost first, so those before cur lie above it, and those after it
        // cannot cover it.
        if (sib == cur) break;
        if (sib->Style & WS_VISIBLE) vis = Diff(vis, OwnShape(sib, false));
      }
    }
    vis = And(vis, OwnShape(parent, true));
    cur = parent;
  }
  if (clipChildren)
    for (const TWindowRec* c : rec->Children)
      if (c->Style & WS_VISIBLE) vis = Diff(vis, OwnShape(c, false));
  return vis;
}

// A top-level window's pixels: the display's own memory where it shares it,
// so that presenting copies nothing and the pixels are written once.
std::shared_ptr<TGdiSurface> NewBacking(TWindowRec* top, Integer w, Integer h) {
  // Receives the owner of the shared memory and passes it to the surface, so that the pixels live
  // as long as the surface does. With no display surface, an empty size or a refusal by the
  // driver, the surface gets memory of its own.
  std::shared_ptr<void> keep;
  if (top->Surface && w > 0 && h > 0)
    if (uint32_t* shared = Driver().SharedPixels(top->Surface, w, h, keep))
      return std::make_shared<TGdiSurface>(w, h, shared, w * 4, std::move(keep));
  return std::make_shared<TGdiSurface>(w, h);
}

// Makes the backing on first use and replaces it when the window's size has changed, so
// top->Backing must be read after this call. Negative sizes become 0 and large ones stop at 16384.
TGdiSurface* Backing(TWindowRec* top) {
  const Integer w = std::clamp(top->Rect.Width(), 0, 16384), h = std::clamp(top->Rect.Height(), 0, 16384);
  if (!top->Backing) {
    top->Backing = NewBacking(top, w, h);
  } else if (top->Backing->Width() != w || top->Backing->Height() != h) {
    // keep what was drawn where the window still reaches
    auto next = NewBacking(top, w, h);
    // Only the overlap of both sizes is copied: going from 100x80 to 120x60 keeps 100 columns of
    // 60 rows.
    const Integer cw = std::min(w, top->Backing->Width()), ch = std::min(h, top->Backing->Height());
    for (Integer y = 0; y < ch; ++y) std::memcpy(next->Row(y), top->Backing->Row(y), size_t(cw) * 4);
    top->Backing = std::move(next);
  }
  return top->Backing.get();
}

// Hands the changed part (top-level coordinates) to the display; a surface
// that is new or has a new size gets everything.
void Present(TWindowRec* top, const TRect& changed) {
  if (!top || !top->Surface || !top->Backing) return;
  TGdiSurface& s = *top->Backing;
  if (s.Width() <= 0 || s.Height() <= 0) return;
  const TRect all{0, 0, s.Width(), s.Height()};
  // The changed box may reach outside the surface: {-5,-5,50,20} on a 100x80 surface becomes
  // {0,0,50,20}.
  TRect dirty{std::max(changed.Left, 0), std::max(changed.Top, 0), std::min(changed.Right, all.Right),
              std::min(changed.Bottom, all.Bottom)};
  // What was last presented is remembered per surface and size. This comes before the test for an
  // empty box, so a new surface is filled even when the change itself is empty.
  if (top->PresentedTo != top->Surface || top->PresentedSize != TPoint{all.Right, all.Bottom}) {
    top->PresentedTo = top->Surface;
    top->PresentedSize = {all.Right, all.Bottom};
    dirty = all;
  }
  if (dirty.Left >= dirty.Right || dirty.Top >= dirty.Bottom) return;
  Driver().Present(top->Surface, s.Row(0), s.Width(), s.Height(), s.Width() * 4, dirty);
}

// Makes a DC whose origin is the window's corner or its client corner and registers it for
// ReleaseDC. The visible region comes in top-level coordinates; the DC gets it relative to its
// origin, while Reach keeps the top-level form that Present expects.
HDC MakeDC(TWindowRec* rec, bool window, const TGdiRegion& visInTop, bool paint) {
  TWindowRec* top = TopLevelOf(rec);
  // Must come first: it ensures that top->Backing exists and fits the window's present size before
  // the DC is tied to it.
  Backing(top);
  const TPoint p = PosInTop(rec);
  const TPoint origin = window ? p : TPoint{p.X + rec->Client.Left, p.Y + rec->Client.Top};
  TGdiRegion vis = visInTop;
  vis.Offset(-origin.X, -origin.Y);
  HDC dc = qvGdi::CreateSurfaceDC(top->Backing, origin, &vis);
  if (dc) DCs()[dc] = TDCInfo{rec->Handle, paint, visInTop.Box()};
  return dc;
}

// Each of these alone is a reason for WM_PAINT: an area to draw, a request without an area, or a
// frame that is due.
bool NeedsPaint(const TWindowRec* r) { return !r->Update.IsEmpty() || r->InternalPaint || r->FrameNeeded; }

bool HasFrame(const TWindowRec* r) {
  return r->Client.Left != 0 || r->Client.Top != 0 || r->Client.Right != r->Rect.Width() ||
         r->Client.Bottom != r->Rect.Height();
}

// Marks RDW_FRAME as meaning the whole frame, not only where the area reaches it.
constexpr UINT kWholeFrame = 0x80000000u;

// Adds or takes away an area (client coordinates) from a window's update and
// carries it on to the children that the flags reach.
void Redraw(TWindowRec* rec, const TGdiRegion& area, UINT flags) {
  // Hidden windows collect nothing, and their children are not reached either. PosChanged asks for
  // the full drawing when the window is shown.
  if (!(rec->Style & WS_VISIBLE)) return;
  // Only the client part counts for this window's update; the frame and the children below work
  // from the uncut area.
  const TGdiRegion part = And(area, TGdiRegion(ClientRectOf(rec)));
  if (flags & RDW_INVALIDATE) {
    if (!part.IsEmpty()) {
      rec->Update = Or(rec->Update, part);
      if (flags & RDW_ERASE) rec->EraseNeeded = true;
    }
    if ((flags & RDW_FRAME) && HasFrame(rec)) {
      if (flags & kWholeFrame) {
        rec->FrameNeeded = rec->FrameWhole = true;
        rec->FramePart.Clear();
      } else {
        // Moves the area to window coordinates and takes off the client area, leaving the frame.
        // For a 100x60 window with Client {2,2,98,58}, the area {-2,-2,10,10} becomes {0,0,12,12},
        // and strips two pixels wide along the top and left remain.
        TGdiRegion fp = area;
        fp.Offset(rec->Client.Left, rec->Client.Top);
        fp = Diff(And(fp, TGdiRegion(Bounds(0, 0, rec->Rect.Width(), rec->Rect.Height()))), TGdiRegion(rec->Client));
        if (!fp.IsEmpty()) {
          rec->FrameNeeded = true;
          // Once the whole frame is due, a part adds nothing, and FramePart stays empty.
          if (!rec->FrameWhole) rec->FramePart = Or(rec->FramePart, fp);
        }
      }
    }
  }
  if (flags & RDW_INTERNALPAINT) rec->InternalPaint = true;
  if (flags & RDW_VALIDATE) {
    rec->Update = Diff(rec->Update, part);
    // With nothing left to paint there is nothing to erase. After a partial validation the erase
    // request stays for the rest.
    if (rec->Update.IsEmpty()) rec->EraseNeeded = false;
    if (flags & RDW_NOFRAME) {
      rec->FrameNeeded = rec->FrameWhole = false;
      rec->FramePart.Clear();
    }
    if (flags & RDW_NOERASE) rec->EraseNeeded = false;
  }
  if (flags & RDW_NOINTERNALPAINT) rec->InternalPaint = false;
  if (flags & RDW_NOCHILDREN) return;
  // Without an explicit flag, a parent that clips its children is taken to draw around them, so
  // they are left alone.
  if (!(flags & RDW_ALLCHILDREN) && (rec->Style & WS_CLIPCHILDREN)) return;
  for (TWindowRec* c : rec->Children) {
    if (!(c->Style & WS_VISIBLE)) continue;
    // A child's Rect is in the parent's client coordinates, the same as the area, so the two can
    // be intersected directly.
    TGdiRegion sub = And(area, TGdiRegion(c->Rect));
    if (sub.IsEmpty()) continue;
    sub.Offset(-c->Rect.Left, -c->Rect.Top);  // child window coordinates
    // An internal paint is meant for the named window alone, and whether the whole frame is due is
    // decided again for each child from how much of it the area covers.
    UINT childFlags = flags & ~(RDW_INTERNALPAINT | kWholeFrame);
    // the part over the child's frame asks for its frame
    if ((flags & RDW_INVALIDATE) && HasFrame(c) && !Diff(sub, TGdiRegion(c->Client)).IsEmpty()) childFlags |= RDW_FRAME;
    // Nothing of the child remains after taking off the area, so the child is covered entirely and
    // its whole frame is due.
    if (Diff(TGdiRegion(Bounds(0, 0, c->Rect.Width(), c->Rect.Height())), sub).IsEmpty()) childFlags |= kWholeFrame;
    sub.Offset(-c->Client.Left, -c->Client.Top);
    Redraw(c, sub, childFlags);
  }
}

void EraseNow(HWND wnd);
void UpdateNow(HWND wnd, bool children);

// Sends WM_NCPAINT if a frame is due. The handler may destroy the window, so callers must look the
// record up again afterwards.
void SendFramePaint(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  if (!r || !r->FrameNeeded) return;
  // the whole frame is 1; a part goes as a region in screen coordinates, deleted afterwards
  HRGN part = nullptr;
  if (!r->FrameWhole && !r->FramePart.IsEmpty()) {
    // FramePart is in window coordinates, so adding the window's screen corner is enough.
    TGdiRegion screen = r->FramePart;
    const TRect sr = ScreenRect(r);
    screen.Offset(sr.Left, sr.Top);
    part = qvGdi::NewRegion(screen);
  }
  // Cleared before sending, so that a frame request made by the handler survives and a nested call
  // does not send the same one twice.
  r->FrameNeeded = r->FrameWhole = false;
  r->FramePart.Clear();
  SendInternal(wnd, WM_NCPAINT, part ? reinterpret_cast<WPARAM>(part) : 1, 0);
  if (part) DeleteObject(part);
}

// Paints the frame, then erases the pending update area without taking it away, so WM_PAINT still
// follows for the same area.
void EraseNow(HWND wnd) {
  SendFramePaint(wnd);
  TWindowRec* r = Rec(wnd);
  if (!r || !r->EraseNeeded || r->Update.IsEmpty()) return;
  r->EraseNeeded = false;
  TGdiRegion vis = VisibleRegion(r, true, (r->Style & WS_CLIPCHILDREN) != 0, false);
  TGdiRegion upd = r->Update;
  const TPoint p = PosInTop(r);
  // Update is in client coordinates; VisibleRegion and MakeDC work in top-level ones.
  upd.Offset(p.X + r->Client.Left, p.Y + r->Client.Top);
  HDC dc = MakeDC(r, false, And(vis, upd), false);
  if (!SendInternal(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
    if (TWindowRec* again = Rec(wnd)) again->EraseNeeded = true;  // BeginPaint says so in fErase
  // Releasing the DC also presents what the erase has drawn.
  ReleaseDC(wnd, dc);
}

// Sends WM_PAINT at once, parent before children. A window that is hidden, or has a hidden
// ancestor, ends the descent.
void UpdateNow(HWND wnd, bool children) {
  TWindowRec* r = Rec(wnd);
  if (!r || !IsVisibleChain(r)) return;
  if (NeedsPaint(r)) SendInternal(wnd, WM_PAINT, 0, 0);
  if (!children || (r = Rec(wnd)) == nullptr) return;
  // Handles are collected instead of records because a paint handler can destroy or reorder
  // windows; the call looks each one up again.
  std::vector<HWND> list;
  for (auto* c : r->Children) list.push_back(c->Handle);
  for (HWND c : list) UpdateNow(c, true);
}

// Calls f for the window and then for its descendants. The child list is taken before f runs, and
// rec is not touched afterwards, since f may have destroyed it.
void ForEachDeep(TWindowRec* rec, void (*f)(HWND)) {
  std::vector<HWND> list;
  for (auto* c : rec->Children) list.push_back(c->Handle);
  f(rec->Handle);
  for (HWND c : list)
    if (TWindowRec* cr = Rec(c)) ForEachDeep(cr, f);
}

// Finds the first window that needs painting, a parent before its children and upper siblings
// first. A filter of null or -1 accepts all; otherwise the window must be the filter window or lie
// below it.
TWindowRec* FindPaint(TWindowRec* parent, HWND filter) {
  for (TWindowRec* c : parent->Children) {
    if (!(c->Style & WS_VISIBLE) || c->MessageOnly) continue;
    const bool match = !filter || filter == reinterpret_cast<HWND>(-1) || IsSelfOrAncestor(filter, c);
    if (match && NeedsPaint(c)) return c;
    // The descent goes on through windows that do not match, because the filter window may lie
    // deeper.
    if (TWindowRec* d = FindPaint(c, filter)) return d;
  }
  return nullptr;
}

// The update area given as a rectangle or region (client coordinates), or the
// whole client area.
TGdiRegion AreaOf(const TWindowRec* rec, const RECT* rect, HRGN rgn) {
  // A region takes precedence when both are given.
  if (rgn) return RegionOf(rgn);
  if (rect) return TGdiRegion(*rect);
  return TGdiRegion(ClientRectOf(rec));
}

// With the top-level at (100,50) on the screen, a screen point (110,60) becomes (10,10).
TGdiRegion ScreenToTop(HRGN rgn, const TWindowRec* top) {
  TGdiRegion r = RegionOf(rgn);
  const TRect s = ScreenRect(top);
  r.Offset(-s.Left, -s.Top);
  return r;
}
}  // namespace

namespace qvWm {

// Turns a finished change of position, size, order or visibility into update areas. The old
// rectangles come from the caller because rec already holds the new ones.
void PosChanged(TWindowRec* rec, const TRect& oldRect, const TRect& oldClient, UINT flags) {
  if (rec->MessageOnly || (flags & SWP_NOREDRAW)) return;
  const bool top = IsTopLevel(rec);
  // Brings the backing to the new size now, keeping the pixels that still fit, before anything is
  // drawn.
  if (top && (rec->Backing || (rec->Style & WS_VISIBLE))) Backing(rec);
  TWindowRec* parent = top ? nullptr : rec->Parent;
  const bool moved = !(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE);
  // what the window left or stopped covering in its parent
  if (parent && ((flags & SWP_HIDEWINDOW) || (moved && (rec->Style & WS_VISIBLE)) ||
                 (!(flags & SWP_NOZORDER) && (rec->Style & WS_VISIBLE)))) {
    TGdiRegion old(oldRect);
    if (rec->WindowRegion) {
      TGdiRegion wr = RegionOf(rec->WindowRegion);
      wr.Offset(oldRect.Left, oldRect.Top);
      old = And(old, wr);
    }
    // The window covers its new place itself, so the parent gets only what was left: moving from
    // {0,0,50,50} to {10,0,60,50} leaves {0,0,10,50}.
    if (!(flags & SWP_HIDEWINDOW)) old = Diff(old, TGdiRegion(rec->Rect));
    Redraw(parent, old, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  if (!(rec->Style & WS_VISIBLE)) return;
  if (flags & SWP_SHOWWINDOW) {
    Redraw(rec, TGdiRegion(ClientRectOf(rec)), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | kWholeFrame);
    return;
  }
  if (!top && (!(flags & SWP_NOMOVE) || !(flags & SWP_NOZORDER))) {
    // pixels are not carried along: the window is drawn anew where it is now
    Redraw(rec, TGdiRegion(ClientRectOf(rec)), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | kWholeFrame);
    return;
  }
  if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    const UINT cs = rec->Class->Style;
    const bool wider = rec->Client.Width() != oldClient.Width(), taller = rec->Client.Height() != oldClient.Height();
    // what the larger window shows for the first time, its children's parts too
    const TGdiRegion exposed =
        Diff(TGdiRegion(ClientRectOf(rec)), TGdiRegion(Bounds(0, 0, oldClient.Width(), oldClient.Height())));
    // The old pixels stay valid after a change of size unless the frame changed or the class asks
    // for a full redraw in the direction that changed.
    const bool whole = (flags & SWP_FRAMECHANGED) || ((cs & CS_HREDRAW) && wider) || ((cs & CS_VREDRAW) && taller);
    if (HasFrame(rec)) {
      rec->FrameNeeded = rec->FrameWhole = true;
      rec->FramePart.Clear();
    }
    // The full redraw stays with this window; children are reached only through the newly exposed
    // part below.
    if (whole) Redraw(rec, TGdiRegion(ClientRectOf(rec)), RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
    if (!exposed.IsEmpty()) Redraw(rec, exposed, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

// Builds a WM_PAINT message if the range admits it; lo and hi both 0 mean no range. The update
// state is left as it is, so the same window is found again until BeginPaint or a validation
// clears it.
bool TakePaint(MSG* out, HWND filter, UINT lo, UINT hi) {
  if ((lo || hi) && (WM_PAINT < lo || WM_PAINT > hi)) return false;
  TWindowRec* r = FindPaint(S().Desktop.get(), filter);
  if (!r) return false;
  *out = MSG{r->Handle, WM_PAINT, 0, 0, GetTickCount(), S().CursorPos};
  return true;
}

bool HasPaint() { return FindPaint(S().Desktop.get(), nullptr) != nullptr; }

// Passes a top-level's window region to the display; null takes the shape away. It must be called
// again whenever the region or the surface changes.
void SyncSurfaceShape(TWindowRec* rec) {
  if (!rec->Surface || !IsTopLevel(rec)) return;
  if (!rec->WindowRegion) {
    Driver().SetSurfaceShape(rec->Surface, nullptr);
    return;
  }
  const TGdiRegion shape = RegionOf(rec->WindowRegion);
  Driver().SetSurfaceShape(rec->Surface, &shape.Rects());
}

// Drops all that painting holds for a window: its region, which the window owns, its backing, and
// the lock if it was the locked window.
void ForgetPaintState(TWindowRec* rec) {
  if (rec->WindowRegion) DeleteObject(rec->WindowRegion);
  rec->WindowRegion = nullptr;
  rec->Backing.reset();
  if (gLocked == rec->Handle) gLocked = nullptr;
  for (auto& [dc, info] : DCs())
    if (info.Wnd == rec->Handle) info.Wnd = nullptr;  // the DC stays valid until released
}

}  // namespace qvWm

BOOL RedrawWindow(HWND wnd, const RECT* rect, HRGN rgn, UINT flags) {
  // A null handle means all top-level windows, each in full with its children; the rectangle and
  // region are ignored.
  if (!wnd) {
    std::vector<HWND> tops;
    for (auto* t : S().Desktop->Children) tops.push_back(t->Handle);
    for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  TWindowRec* r = Rec(wnd);
  if (!r) return FALSE;
  // The bit is internal, so a caller's value is removed; it is set again only when no area limits
  // the request.
  flags &= ~kWholeFrame;
  if (!rect && !rgn) flags |= kWholeFrame;
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT))
    Redraw(r, AreaOf(r, rect, rgn), flags);
  const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(r->Style & WS_CLIPCHILDREN));
  // Updating takes precedence over erasing, since BeginPaint sends the erase message itself.
  if (flags & RDW_UPDATENOW) {
    UpdateNow(wnd, children);
  } else if (flags & RDW_ERASENOW) {
    EraseNow(wnd);
    if (children && (r = Rec(wnd)) != nullptr)
      for (auto* c : std::vector<TWindowRec*>(r->Children)) ForEachDeep(c, [](HWND h) { EraseNow(h); });
  }
  return TRUE;
}

BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(wnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase) {
  return RedrawWindow(wnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Children keep their own updates; only this window's area is taken away.
BOOL ValidateRect(HWND wnd, const RECT* rect) {
  return RedrawWindow(wnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}
BOOL ValidateRgn(HWND wnd, HRGN rgn) { return RedrawWindow(wnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL UpdateWindow(HWND wnd) {
  // A handle without a record fails here, because RedrawWindow reads a null handle as a request
  // for all top-level windows.
  if (!Rec(wnd)) return FALSE;
  return RedrawWindow(wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL GetUpdateRect(HWND wnd, RECT* rect, BOOL erase) {
  TWindowRec* r = Rec(wnd);
  if (!r) return FALSE;
  // The box is taken before erasing, whose handlers may change the update or destroy the window;
  // the return value tells the state afterwards.
  if (rect) *rect = r->Update.Box();
  if (erase && !r->Update.IsEmpty()) EraseNow(wnd);
  return (r = Rec(wnd)) != nullptr && !r->Update.IsEmpty();
}

int GetUpdateRgn(HWND wnd, HRGN rgn, BOOL erase) {
  TWindowRec* r = Rec(wnd);
  TGdiRgn* dest = qvGdi::FindRgn(rgn);
  if (!r || !dest) return ERROR;
  dest->Region = r->Update;
  if (erase && !r->Update.IsEmpty()) EraseNow(wnd);
  return qvGdi::RegionKind(dest->Region);
}

// Starts painting: frame first, then the update is taken over as the DC's clip, and last the
// background is erased on that same DC. EndPaint must follow to present the pixels and to show the
// caret again.
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  TWindowRec* r = Rec(wnd);
  if (!r) return nullptr;
  HideCaret(wnd);
  SendFramePaint(wnd);
  if ((r = Rec(wnd)) == nullptr) return nullptr;
  // The update is copied and cleared before the erase message and the caller's drawing, so
  // anything invalidated meanwhile stays pending for the next WM_PAINT.
  const TGdiRegion update = r->Update;
  const bool erase = r->EraseNeeded;
  r->Update.Clear();
  r->EraseNeeded = false;
  r->InternalPaint = false;
  TGdiRegion upd = update;
  const TPoint p = PosInTop(r);
  upd.Offset(p.X + r->Client.Left, p.Y + r->Client.Top);
  const TGdiRegion vis = And(VisibleRegion(r, true, (r->Style & WS_CLIPCHILDREN) != 0, false), upd);
  HDC dc = MakeDC(r, false, vis, true);
  ps->hdc = dc;
  // In client coordinates, and not reduced to what is visible; the DC's clip does that.
  ps->rcPaint = update.Box();
  // A handler that returns 0 has not erased, and fErase then leaves the background to the caller.
  if (erase) ps->fErase = SendInternal(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Releasing presents the pixels before the caret is shown again.
  if (ps->hdc) ReleaseDC(wnd, ps->hdc);
  if (Rec(wnd)) ShowCaret(wnd);
  return TRUE;
}

HDC GetDCEx(HWND wnd, HRGN clip, DWORD flags) {
  // a region given to intersect or exclude becomes the system's, as callers expect
  auto takeOver = ScopeExit([&] {
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) DeleteObject(clip);
  });
  if (!wnd || wnd == GetDesktopWindow()) {
    // the screen: measuring and compatible bitmaps; nothing drawn shows
    static const TGdiRegion nothing;
    HDC dc = qvGdi::CreateSurfaceDC(std::make_shared<TGdiSurface>(1, 1), {0, 0}, &nothing);
    if (dc) DCs()[dc] = TDCInfo{nullptr, false, {}};
    return dc;
  }
  TWindowRec* r = Rec(wnd);
  if (!r) return nullptr;
  const bool window = flags & DCX_WINDOW;
  // DCX_CACHE makes the flags alone decide on children; without it the window's style can ask for
  // clipping too.
  const bool clipChildren = (flags & DCX_CLIPCHILDREN) || (!(flags & DCX_CACHE) && (r->Style & WS_CLIPCHILDREN));
  const bool clipSiblings = (flags & DCX_CLIPSIBLINGS) || (r->Style & WS_CLIPSIBLINGS);
  TGdiRegion vis = VisibleRegion(r, !window, clipChildren, clipSiblings, (flags & DCX_LOCKWINDOWUPDATE) != 0);
  TWindowRec* top = TopLevelOf(r);
  if (clip && (flags & DCX_INTERSECTRGN)) vis = And(vis, ScreenToTop(clip, top));
  if (clip && (flags & DCX_EXCLUDERGN)) vis = Diff(vis, ScreenToTop(clip, top));
  if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
    TGdiRegion upd = r->Update;
    const TPoint p = PosInTop(r);
    upd.Offset(p.X + r->Client.Left, p.Y + r->Client.Top);
    // Intersecting wins if both flags are given.
    vis = (flags & DCX_INTERSECTUPDATE) ? And(vis, upd) : Diff(vis, upd);
    // Validation has an effect only together with one of the two update flags.
    if (flags & DCX_VALIDATE) {
      r->Update.Clear();
      r->EraseNeeded = false;
    }
  }
  return MakeDC(r, window, vis, false);
}

HDC GetDC(HWND wnd) { return GetDCEx(wnd, nullptr, 0); }
HDC GetWindowDC(HWND wnd) { return GetDCEx(wnd, nullptr, DCX_WINDOW); }

// Ends a DC and shows its result: the whole Reach is presented whether or not anything was drawn.
// The window argument is not used, and an unknown DC gives 0.
int ReleaseDC(HWND, HDC dc) {
  auto it = DCs().find(dc);
  if (it == DCs().end()) return 0;
  // Copied out first, because erasing the entry ends the iterator's life.
  const HWND owner = it->second.Wnd;
  const TRect reach = it->second.Reach;
  DCs().erase(it);
  DeleteDC(dc);
  if (TWindowRec* r = Rec(owner)) Present(TopLevelOf(r), reach);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto it = DCs().find(dc);
  return it == DCs().end() ? nullptr : it->second.Wnd;
}

BOOL LockWindowUpdate(HWND wnd) {
  if (wnd) {
    // A second lock fails while one is held, even for the same window.
    if (gLocked || !Rec(wnd)) return FALSE;
    gLocked = wnd;
    return TRUE;
  }
  const HWND was = gLocked;
  gLocked = nullptr;
  // Drawing during the lock was clipped away, so the window and its children are drawn anew in
  // full.
  if (Rec(was)) RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw) {
  TWindowRec* r = Rec(wnd);
  if (!r || (rgn && !qvGdi::FindRgn(rgn))) return 0;
  const bool visible = IsVisibleChain(r);
  if (visible && redraw && !IsTopLevel(r)) {
    // The old shape must be taken before WindowRegion is replaced, since OwnShape reads it. It is
    // then moved from top-level to the parent's client coordinates for Redraw.
    TGdiRegion old = OwnShape(r, false);
    const TPoint p = PosInTop(r->Parent);
    old.Offset(-p.X - r->Parent->Client.Left, -p.Y - r->Parent->Client.Top);
    Redraw(r->Parent, old, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  // The window owns its region from here on. Setting the same handle again must not delete it.
  if (r->WindowRegion && r->WindowRegion != rgn) DeleteObject(r->WindowRegion);
  r->WindowRegion = rgn;
  SyncSurfaceShape(r);
  if (visible && redraw)
    Redraw(r, TGdiRegion(ClientRectOf(r)), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | kWholeFrame);
  return 1;
}

int GetWindowRgn(HWND wnd, HRGN rgn) {
  TWindowRec* r = Rec(wnd);
  TGdiRgn* dest = qvGdi::FindRgn(rgn);
  if (!r || !dest || !r->WindowRegion) return ERROR;
  dest->Region = RegionOf(r->WindowRegion);
  return qvGdi::RegionKind(dest->Region);
}

int ScrollWindowEx(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags) {
  TWindowRec* r = Rec(wnd);
  if (!r) return ERROR;
  const TRect client = ClientRectOf(r);
  // Both rectangles are cut to the client area: area is what may move, limit is where pixels may
  // change.
  const TGdiRegion area = And(TGdiRegion(scroll ? *scroll : client), TGdiRegion(client));
  const TGdiRegion limit = And(TGdiRegion(clip ? *clip : client), TGdiRegion(client));
  // in client coordinates: what shows, what moves, and where it lands
  const TPoint p = PosInTop(r);
  const TPoint co{p.X + r->Client.Left, p.Y + r->Client.Top};
  // Children are not clipped out, so their pixels move along with the parent's.
  TGdiRegion vis = VisibleRegion(r, true, false, false);
  vis.Offset(-co.X, -co.Y);
  TGdiRegion src = And(area, vis);
  TGdiRegion dest = src;
  dest.Offset(dx, dy);
  // In a visible 100x100 client with dy -10, rows 0 to 100 land on -10 to 90 and are cut to 0 to
  // 90; rows 90 to 100 become the exposed part.
  dest = And(And(dest, limit), vis);
  if (!dest.IsEmpty()) {
    TGdiSurface* s = Backing(TopLevelOf(r));
    const Integer sw = s->Width(), sh = s->Height();
    // Source and destination usually overlap, so all rows are read from a copy; otherwise a row
    // written earlier could be read as source later.
    std::vector<uint32_t> copy(size_t(sw) * size_t(sh));
    for (Integer y = 0; y < sh; ++y) std::memcpy(&copy[size_t(y) * size_t(sw)], s->Row(y), size_t(sw) * 4);
    for (const TRect& d : dest.Rects())
      for (Integer y = d.Top; y < d.Bottom; ++y) {
        const Integer sy = y - dy + co.Y, ty = y + co.Y;
        const Integer x0 = d.Left + co.X;
        if (sy < 0 || sy >= sh || ty < 0 || ty >= sh) continue;
        const Integer sx0 = d.Left - dx + co.X;
        // The span is cut so that both the target and source columns stay inside the surface. With
        // dx 5, co.X 0 and d.Left 5, x0 is 5 and sx0 is 0, so a is 5 and the copy reads from
        // column 0.
        const Integer a = std::max<Integer>({0, x0, x0 + (0 - sx0)});
        const Integer b = std::min<Integer>({sw, d.Right + co.X, x0 + (sw - sx0)});
        const size_t from = size_t(sy) * size_t(sw) + size_t(a - x0 + sx0);
        if (a < b) std::memcpy(s->Row(ty) + a, &copy[from], size_t(b - a) * 4);
      }
  }
  // a pending update inside the scrolled area moves with it
  const TGdiRegion moving = And(r->Update, area);
  if (!moving.IsEmpty()) {
    TGdiRegion moved = moving;
    moved.Offset(dx, dy);
    // With dy -10, a pending {0,20,100,30} becomes {0,10,100,20}; what leaves the limit is
    // dropped.
    r->Update = Or(Diff(r->Update, moving), And(moved, limit));
  }
  // All of the scrolled area that received no pixels, including places whose source was not
  // visible.
  const TGdiRegion exposed = Diff(And(area, limit), dest);
  if (TGdiRgn* u = qvGdi::FindRgn(update)) u->Region = exposed;
  if (updateRect) *updateRect = exposed.Box();
  if (flags & SW_SCROLLCHILDREN) {
    // Handles are collected because SetWindowPos runs window procedures that may change the list.
    // Without a scroll rectangle all children move, otherwise those that touch it.
    std::vector<HWND> kids;
    for (auto* c : r->Children)
      if (!scroll || TGdiRegion(*scroll).Intersects(c->Rect)) kids.push_back(c->Handle);
    for (HWND k : kids)
      if (TWindowRec* c = Rec(k))
        SetWindowPos(k, nullptr, c->Rect.Left + dx, c->Rect.Top + dy, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if ((flags & SW_INVALIDATE) && (r = Rec(wnd)) != nullptr && !exposed.IsEmpty())
    Redraw(r, exposed, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) | RDW_ALLCHILDREN);
  if (r) {
    // Copying the pixels used no DC, so no ReleaseDC would present them.
    Present(TopLevelOf(r), Offset(dest.Box(), co));
  }
  return qvGdi::RegionKind(exposed);
}

BOOL ScrollWindow(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children move only when the whole client area is scrolled; with a rectangle they stay in
  // place.
  return ScrollWindowEx(wnd, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

namespace qvWm {
// Draws a window into a foreign DC in the order frame, background, client, children. The DC's
// state is saved and restored, and the record is looked up again after messages that could destroy
// the window.
LRESULT PrintWindowTo(HWND wnd, HDC dc, LPARAM flags) {
  TWindowRec* r = Rec(wnd);
  if (!r || !dc) return 0;
  if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(wnd)) return 0;
  const int saved = SaveDC(dc);
  if ((flags & PRF_NONCLIENT) && HasFrame(r)) DrawClassicFrame(r, dc);
  // the client area's own drawing lands at its place in the window
  if (flags & PRF_NONCLIENT) OffsetViewportOrgEx(dc, r->Client.Left, r->Client.Top, nullptr);
  if (flags & PRF_ERASEBKGND) SendInternal(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if ((flags & PRF_CLIENT) && Rec(wnd)) SendInternal(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
  if ((flags & PRF_CHILDREN) && (r = Rec(wnd)) != nullptr) {
    std::vector<HWND> kids;
    // Goes from the bottom child to the top one, so that upper children are drawn over lower ones.
    for (auto it = r->Children.rbegin(); it != r->Children.rend(); ++it)
      if ((*it)->Style & WS_VISIBLE) kids.push_back((*it)->Handle);
    for (HWND k : kids) {
      TWindowRec* c = Rec(k);
      if (!c) continue;
      const int inner = SaveDC(dc);
      // The origin now lies at the child's window corner, and the clip keeps its drawing inside
      // its rectangle. Both are undone before the next sibling, whose offset starts from the
      // parent's origin again.
      OffsetViewportOrgEx(dc, c->Rect.Left, c->Rect.Top, nullptr);
      IntersectClipRect(dc, 0, 0, c->Rect.Width(), c->Rect.Height());
      // PRF_NONCLIENT is added because the origin is at the child's outer corner; without it the
      // child would skip its frame and draw its client area there.
      SendInternal(k, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
      RestoreDC(dc, inner);
    }
  }
  RestoreDC(dc, saved);
  return 0;
}
}  // namespace qvWm
