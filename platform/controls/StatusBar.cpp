// The status bar: parts with right edges, texts or owner-drawn contents,
// one simple text that covers them all, and a size grip that sizes the
// top-level window.

#include <algorithm>
#include <vector>

#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlStatusBar {

// Draws a bar of parts and keeps it docked to an edge of its parent. Each window owns a TStatus,
// created in WM_NCCREATE, holding the parts and a separate simple part shown instead of them while
// IsSimple is set. The SB_ messages change that state and invalidate the window, and Paint lays
// out every part again through PartRect, which also answers SB_GETRECT. Size changes pass through
// Dock, which moves the window and so can re-enter the window procedure.
constexpr int kMaxParts = 256;

struct TPart {
  // Right edge in client coordinates; a negative value stretches the part to the client's right
  // edge.
  int Right = -1;
  String Text;
  UINT Flags = 0;   // SBT_*
  LPARAM Data = 0;  // owner-drawn parts
};

struct TStatus {
  HWND Wnd = nullptr;
  // There is always at least one part, since OnSetParts refuses a count of zero. OnSetText and
  // window creation rely on this when they write to Parts[0].
  std::vector<TPart> Parts{TPart{}};
  TPart Simple;
  bool IsSimple = false;
  HFONT Font = nullptr;
  int MinHeight = 0;
  // Set while Dock moves the window, because the move sends WM_SIZE back here and would start Dock
  // again.
  bool Docking = false;
};

TStatus* Get(HWND wnd) { return static_cast<TStatus*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

int GripSize() { return GetSystemMetrics(SM_CXVSCROLL); }

// Asked afresh each time, since the top-level window may be maximized or change style at any
// moment. A maximized or fixed-size window gets no grip.
bool HasGrip(HWND wnd) {
  if (!(StyleOf(wnd) & SBARS_SIZEGRIP)) return false;
  HWND top = GetAncestor(wnd, GA_ROOT);
  return top && (GetWindowLongPtr(top, GWL_STYLE) & WS_THICKFRAME) && !IsZoomed(top);
}

// Parts lie side by side with a gap of 2. With edges 100, 200 and -1 in a client 300 wide they
// span 0-100, 102-200 and 202-300. If the client shrinks to 150, the second ends at 150 and the
// third becomes empty at 202 instead of getting a negative width. Outside simple mode the caller
// must pass a valid index.
TRect PartRect(const TStatus& s, int i) {
  const TRect c = Client(s.Wnd);
  if (s.IsSimple) return {c.Left, c.Top + 2, c.Right, c.Bottom};
  const int left = i == 0 ? 0 : s.Parts[size_t(i) - 1].Right + 2;
  int right = s.Parts[size_t(i)].Right;
  if (right < 0 || right > c.Right) right = c.Right;
  return {left, c.Top + 2, std::max(left, right), c.Bottom};
}

// A font height of 16 gives 24, unless MinHeight asks for more.
int Height(const TStatus& s) { return std::max(s.MinHeight, FontHeight(s.Font) + 8); }

// Along the parent's bottom edge unless told to stay put.
void Dock(TStatus& s) {
  const DWORD st = StyleOf(s.Wnd);
  // Either style leaves position and size entirely to the owner, so a new minimum height has no
  // visible effect then.
  if (st & (CCS_NORESIZE | CCS_NOPARENTALIGN)) return;
  HWND parent = GetParent(s.Wnd);
  if (!parent) return;
  RECT pc{};
  GetClientRect(parent, &pc);
  const int h = Height(s);
  // CCS_BOTTOM covers both bits of CCS_TOP and CCS_NOMOVEY, so only an exact CCS_TOP docks at the
  // top. Otherwise, in a parent 300 high, a bar of 24 lands at y 276.
  const bool top = (st & CCS_BOTTOM) == CCS_TOP;
  if (s.Docking) return;
  s.Docking = true;
  const HWND wnd = s.Wnd;
  SetWindowPos(wnd, nullptr, 0, top ? 0 : pc.Bottom - h, pc.Right, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos sends messages before it returns, and a handler may destroy the bar. The state is
  // fetched again by handle so that the flag is not written to freed memory.
  if (TStatus* again = Get(wnd)) again->Docking = false;
}

void Paint(TStatus& s, HDC dc) {
  const TRect c = Client(s.Wnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_3DFACE));
  HGDIOBJ old = SelectObject(dc, ControlFont(s.Font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const int n = s.IsSimple ? 1 : int(s.Parts.size());
  for (int i = 0; i < n && Get(s.Wnd); ++i) {
    const TPart& p = s.IsSimple ? s.Simple : s.Parts[size_t(i)];
    TRect r = PartRect(s, i);
    // Keeps the part clear of the grip: with a grip of 17, an edge at 300 is drawn at 283.
    // SB_GETRECT still reports the untrimmed rectangle.
    if (HasGrip(s.Wnd) && r.Right > c.Right - GripSize()) r.Right = std::max(r.Left, c.Right - GripSize());
    if (!(p.Flags & SBT_NOBORDERS)) {
      TRect e = r;
      DrawEdge(dc, &e, (p.Flags & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    // The one-pixel inset applies even with SBT_NOBORDERS, so contents do not shift when the
    // border is switched off.
    TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (p.Flags & SBT_OWNERDRAW) {
      DRAWITEMSTRUCT di{
          0,     UINT(GetDlgCtrlID(s.Wnd)), UINT(s.IsSimple ? SB_SIMPLEID : WPARAM(i)), ODA_DRAWENTIRE, 0, s.Wnd, dc,
          inner, ULONG_PTR(p.Data)};
      if (HWND parent = GetParent(s.Wnd)) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      continue;
    }
    // tabs split a text into left, centred and right pieces
    String pieces[3];
    // Only the first two tabs split; later ones stay in the right piece. Text without tabs is all
    // left-aligned, and two leading tabs push it to the right.
    size_t at = 0;
    for (char16_t ch : p.Text) {
      if (ch == u'\t' && at < 2)
        ++at;
      else
        pieces[at] += ch;
    }
    const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // The three pieces share this one rectangle, so long ones can overlap.
    TRect tr{inner.Left + 2, inner.Top, inner.Right - 2, inner.Bottom};
    for (int k = 0; k < 3; ++k)
      if (!pieces[k].empty())
        DrawText(dc, pieces[k].c_str(), int(pieces[k].size()), &tr,
                 align[k] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (Get(s.Wnd) && HasGrip(s.Wnd)) {
    TRect g{c.Right - GripSize(), c.Bottom - GripSize(), c.Right, c.Bottom};
    DrawFrameControl(dc, &g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
  SelectObject(dc, old);
}

// The low byte of wParam is the index and the next byte holds the flags: 0x0201 means part 1 with
// SBT_POPOUT. The value SB_SIMPLEID picks the simple text, and an index past the end gives null.
// The pointer holds only until Parts is resized.
TPart* PartOf(TStatus& s, WPARAM which) {
  const int i = int(which & 0xFF);
  if (i == int(SB_SIMPLEID)) return &s.Simple;
  return i < int(s.Parts.size()) ? &s.Parts[size_t(i)] : nullptr;
}

LRESULT OnSize(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // the owner passes its own WM_SIZE on so that the bar follows its bottom edge
  Dock(s);
  // Dock may have led to the window's destruction. The whole bar is redrawn because a stretched
  // last part and the grip move with the width.
  if (Get(wnd)) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetText(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  s.Parts[0].Text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  InvalidateRect(wnd, nullptr, TRUE);
  // The default procedure stores the text too, so GetWindowText agrees with part 0.
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnNcHitTest(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT hit = DefWindowProc(wnd, msg, wParam, lParam);
  if (hit == HTCLIENT && HasGrip(wnd)) {
    // The macros sign-extend the screen coordinates, which are negative on a monitor left of or
    // above the primary one.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(wnd, &p);
    const TRect c = Client(wnd);
    // Windows passes this hit code on as wParam of WM_NCLBUTTONDOWN, where OnNcLButtonDown
    // recognises the grip.
    if (p.X >= c.Right - GripSize() && p.Y >= c.Bottom - GripSize()) return HTBOTTOMRIGHT;
  }
  return hit;
}

LRESULT OnNcLButtonDown(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == HTBOTTOMRIGHT) {
    // the grip sizes the top-level window
    if (HWND top = GetAncestor(wnd, GA_ROOT)) SendMessage(top, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, lParam);
    return 0;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnClick(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  NMHDR hdr{};
  SendNotify(wnd, &hdr, msg == WM_LBUTTONUP ? NM_CLICK : msg == WM_RBUTTONUP ? NM_RCLICK : NM_DBLCLK);
  // The right button goes on to the default procedure, which turns it into WM_CONTEXTMENU.
  return msg == WM_RBUTTONUP ? DefWindowProc(wnd, msg, wParam, lParam) : 0;
}

LRESULT OnSetParts(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* rights = reinterpret_cast<const int*>(lParam);
  const int n = int(wParam);
  if (!rights || n <= 0 || n > kMaxParts) return FALSE;
  // Parts that remain keep their text and flags, added ones start empty, and those cut off are
  // lost.
  s.Parts.resize(size_t(n));
  for (int i = 0; i < n; ++i) s.Parts[size_t(i)].Right = rights[i];
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetParts(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* rights = reinterpret_cast<int*>(lParam);
  const int n = std::min<int>(int(wParam), int(s.Parts.size()));
  for (int i = 0; rights && i < n; ++i) rights[i] = s.Parts[size_t(i)].Right;
  // Returns the full count even when fewer edges were copied, so a null pointer can be used to ask
  // for the number alone.
  return LRESULT(s.Parts.size());
}

LRESULT OnSetPartText(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TPart* p = PartOf(s, wParam);
  if (!p) return FALSE;
  // Flags are replaced, not merged, so each call must name every flag it wants to keep.
  p->Flags = UINT(wParam) & 0xFF00;
  if (p->Flags & SBT_OWNERDRAW) {
    p->Data = lParam;
    p->Text.clear();
  } else {
    p->Text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  }
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetText(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TPart* p = PartOf(s, wParam);
  if (!p) return 0;
  // An owner-drawn part has no text: SB_GETTEXTW returns the caller's own value and leaves the
  // buffer alone, and the length query reports 0 with the flags.
  if (p->Flags & SBT_OWNERDRAW) return msg == SB_GETTEXTW ? p->Data : LRESULT(MAKELONG(0, WORD(p->Flags)));
  if (msg == SB_GETTEXTW && lParam) {
    auto* buf = reinterpret_cast<char16_t*>(lParam);
    // The message carries no buffer size. The caller must provide room for the text plus its
    // terminator, using SB_GETTEXTLENGTHW to find the length.
    std::copy(p->Text.begin(), p->Text.end(), buf);
    buf[p->Text.size()] = 0;
  }
  // Length in the low word, flags in the high one: "Ready" with SBT_POPOUT gives 0x02000005.
  return LRESULT(MAKELONG(WORD(p->Text.size()), WORD(p->Flags)));
}

LRESULT OnGetRect(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  const int i = int(wParam);
  // In simple mode the index is ignored, as one rectangle covers the bar.
  if (!r || (!s.IsSimple && (i < 0 || i >= int(s.Parts.size())))) return FALSE;
  *r = PartRect(s, s.IsSimple ? 0 : i);
  return TRUE;
}

LRESULT OnSimple(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only the view switches. Parts and simple text are both kept, so either can be set while hidden
  // and appears when its mode returns.
  s.IsSimple = wParam != 0;
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetMinHeight(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  s.MinHeight = int(wParam);
  Dock(s);
  return 0;
}

LRESULT OnGetBorders(TStatus& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* b = reinterpret_cast<int*>(lParam);
  if (!b) return FALSE;
  b[0] = 0;
  // These two values mirror the top offset and the gap between parts in PartRect, and must change
  // with them.
  b[1] = 2;
  b[2] = 2;
  return TRUE;
}

LRESULT StatusProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TStatus* s = Get(wnd);
  if (msg == WM_NCCREATE) {
    s = new TStatus;
    s->Wnd = wnd;
    SetState(wnd, s);
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The window name may be a resource number packed into the pointer, which must not be read as
    // a string.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s->Parts[0].Text = cs->lpszName;
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!s) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: Dock(*s); return 0;
    case WM_NCDESTROY: return FreeState(s, wnd, msg, wParam, lParam);
    case WM_SIZE: return OnSize(*s, wnd, msg, wParam, lParam);
    case WM_SETFONT:
    case WM_GETFONT: return FontTextMessage(wnd, msg, wParam, lParam, s->Font);
    case WM_SETTEXT: return OnSetText(*s, wnd, msg, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(*s, wnd, msg, wParam, lParam);
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(*s, wnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*s, wnd, msg, wParam, Paint);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK: return OnClick(*s, wnd, msg, wParam, lParam);
    case SB_SETPARTS: return OnSetParts(*s, wnd, msg, wParam, lParam);
    case SB_GETPARTS: return OnGetParts(*s, wnd, msg, wParam, lParam);
    case SB_SETTEXTW: return OnSetPartText(*s, wnd, msg, wParam, lParam);
    case SB_GETTEXTW:
    case SB_GETTEXTLENGTHW: return OnGetText(*s, wnd, msg, wParam, lParam);
    case SB_GETRECT: return OnGetRect(*s, wnd, msg, wParam, lParam);
    case SB_SIMPLE: return OnSimple(*s, wnd, msg, wParam, lParam);
    case SB_ISSIMPLE: return s->IsSimple;
    case SB_SETMINHEIGHT: return OnSetMinHeight(*s, wnd, msg, wParam, lParam);
    case SB_GETBORDERS: return OnGetBorders(*s, wnd, msg, wParam, lParam);
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlStatusBar

namespace qvCtl {
void RegisterStatusBar() {
  using namespace qvCtlStatusBar;
  WNDCLASSW wc{};
  // CS_VREDRAW repaints everything when the height changes; OnSize invalidates for width changes
  // too.
  wc.style = CS_DBLCLKS | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = &StatusProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = STATUSCLASSNAME;
  RegisterClass(&wc);
}
}  // namespace qvCtl
