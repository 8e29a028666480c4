// The track bar: a thumb on a channel over a range, with ticks, a selection
// range, keys and the mouse; it reports with WM_HSCROLL or WM_VSCROLL to its
// parent and its own handle as lParam.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlTrackBar {

// Runs a slider window: TrackBarProc allocates one TTrack at WM_NCCREATE, and the handlers read
// and change that state on later messages. Geometry is not stored but worked out from the client
// size, the style bits and the thumb length, so painting, mouse tests and the rectangle queries
// agree. OffsetOf turns a position into pixels and PosAt turns pixels back. Key and mouse input
// calls SetPos before Report, so a parent that asks for the position while it is told already gets
// the new one. Positions set by message are not reported.
constexpr int kMargin = 8;

struct TTrack {
  HWND Wnd = nullptr;
  int Min = 0, Max = 100, Pos = 0;
  int Line = 1, Page = 20;
  // Set once a page size has been given by message; until then OnSetRange derives Page from the
  // range.
  bool PageSet = false;
  int Freq = 1;
  std::vector<int> Ticks;  // manual ticks, besides the first and last
  int SelStart = 0, SelEnd = 0;
  int ThumbLength = 21;
  bool Dragging = false;
  int Grab = 0;  // where in the thumb the mouse holds it
  bool KeyDown = false;
  bool Focused = false;
};

TTrack* Get(HWND wnd) { return static_cast<TTrack*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
bool Vert(const TTrack& t) { return StyleOf(t.Wnd) & TBS_VERT; }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// The thumb's size along the channel, half its length across it but at least 5: a length of 21
// gives 10.
int ThumbBreadth(const TTrack& t) { return std::max(5, t.ThumbLength / 2); }

// The channel in client coordinates; along its axis the thumb's centre travels it less a thumb.
TRect Channel(const TTrack& t) {
  const TRect c = Client(t.Wnd);
  // Distance from the client edge to the channel, which is 4 pixels thick; the 2 taken off centres
  // it for TBS_BOTH. A horizontal bar 200 wide gets a channel from 8 to 192.
  const int across = (StyleOf(t.Wnd) & TBS_BOTH)  ? (Vert(t) ? c.Width() : c.Height()) / 2 - 2
                     : (StyleOf(t.Wnd) & TBS_TOP) ? t.ThumbLength - 8
                                                  : 8;
  if (Vert(t)) return {c.Left + across, c.Top + kMargin, c.Left + across + 4, c.Bottom - kMargin};
  return {c.Left + kMargin, c.Top + across, c.Right - kMargin, c.Top + across + 4};
}

// The pixels the thumb's start can travel: a channel of 184 less a thumb of 10 leaves 174. The
// floor of 1 keeps PosAt from dividing by zero in a tiny window.
int Span(const TTrack& t) {
  const TRect ch = Channel(t);
  return std::max(1, (Vert(t) ? ch.Height() : ch.Width()) - ThumbBreadth(t));
}

// Offset of a position's thumb start from the channel's start.
int OffsetOf(const TTrack& t, int pos) {
  if (t.Max <= t.Min) return 0;
  // The product is widened to 64 bits because a large range times the span can exceed an int. With
  // range 0 to 100 and span 174, position 25 gives 43, or 131 when reversed.
  int64_t off = int64_t(pos - t.Min) * Span(t) / (t.Max - t.Min);
  if (StyleOf(t.Wnd) & TBS_REVERSED) off = Span(t) - off;
  return int(off);
}

// The inverse of OffsetOf, used while dragging. Offsets past the channel's ends are clamped, and
// half a span is added before dividing so that the result rounds to the nearest position: offset
// 43 of 174 in 0 to 100 gives 4387 / 174 = 25.
int PosAt(const TTrack& t, int offset) {
  if (t.Max <= t.Min) return t.Min;
  if (StyleOf(t.Wnd) & TBS_REVERSED) offset = Span(t) - offset;
  const int64_t pos = t.Min + (int64_t(std::clamp(offset, 0, Span(t))) * (t.Max - t.Min) + Span(t) / 2) / Span(t);
  return int(std::clamp<int64_t>(pos, t.Min, t.Max));
}

// The thumb's rectangle in client coordinates: OffsetOf places it along the channel, and across
// the channel it is centred on it.
TRect Thumb(const TTrack& t) {
  const TRect ch = Channel(t);
  const int off = OffsetOf(t, t.Pos);
  const int b = ThumbBreadth(t);
  if (Vert(t)) {
    const int left = ch.Left + ch.Width() / 2 - t.ThumbLength / 2;
    return {left, ch.Top + off, left + t.ThumbLength, ch.Top + off + b};
  }
  const int top = ch.Top + ch.Height() / 2 - t.ThumbLength / 2;
  return {ch.Left + off, top, ch.Left + off + b, top + t.ThumbLength};
}

// SendMessage returns after the parent has handled the notice, and that handler may destroy the
// control, so a caller with more to send tests Get again first. The position is cut to 16 bits;
// for wider ranges the parent can ask the handle in lParam with TBM_GETPOS.
void Report(TTrack& t, WORD code, int pos = 0) {
  HWND parent = GetParent(t.Wnd);
  if (!parent) return;
  const bool withPos = code == TB_THUMBPOSITION || code == TB_THUMBTRACK;
  SendMessage(parent, Vert(t) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, withPos ? WORD(int16_t(pos)) : 0),
              reinterpret_cast<LPARAM>(t.Wnd));
}

// Clamps, stores and repaints, and tells whether the position changed, which OnMouseMove uses to
// skip needless reports. The inner max keeps the clamp's bounds in order while Max is below Min;
// the position is then Min.
bool SetPos(TTrack& t, int pos) {
  pos = std::clamp(pos, t.Min, std::max(t.Min, t.Max));
  if (pos == t.Pos) return false;
  t.Pos = pos;
  InvalidateRect(t.Wnd, nullptr, TRUE);
  return true;
}

// The ticks between the ends, in order. Automatic ticks are arithmetic, so a
// range of microseconds with a small frequency never lists them all.
int64_t InnerTickCount(const TTrack& t) {
  if (StyleOf(t.Wnd) & TBS_NOTICKS) return 0;
  if (StyleOf(t.Wnd) & TBS_AUTOTICKS) {
    if (t.Freq <= 0 || t.Max <= t.Min) return 0;
    // The 1 taken off keeps a tick that falls on Max out, since the end has its own: 0 to 100 with
    // frequency 10 gives 99 / 10 = 9 ticks, 10 to 90.
    return (int64_t(t.Max) - t.Min - 1) / t.Freq;
  }
  int64_t n = 0;
  // Manual ticks are filtered here and not when the range changes, so a tick outside the present
  // range counts again once the range takes it in.
  for (int p : t.Ticks) n += p > t.Min && p < t.Max;
  return n;
}

// The inner tick with zero-based index i. For manual ticks i counts down over those strictly
// inside the range, so the result is in order because OnSetTic keeps the list sorted.
int InnerTick(const TTrack& t, int64_t i) {
  if (StyleOf(t.Wnd) & TBS_AUTOTICKS) return int(t.Min + (i + 1) * t.Freq);
  for (int p : t.Ticks)
    if (p > t.Min && p < t.Max && i-- == 0) return p;
  return -1;
}

// Adds the end ticks to the inner ones: 0 to 100 with frequency 10 gives 1 + 9 + 1 = 11. An empty
// range has the one tick at Min.
int64_t TickCount(const TTrack& t) {
  if (StyleOf(t.Wnd) & TBS_NOTICKS) return 0;
  return 1 + InnerTickCount(t) + (t.Max > t.Min ? 1 : 0);
}

void Paint(TTrack& t, HDC dc) {
  HBRUSH brush = ControlColor(t.Wnd, dc, WM_CTLCOLORSTATIC);
  if (!Get(t.Wnd)) return;
  const TRect c = Client(t.Wnd);
  FillRect(dc, &c, brush);
  TRect ch = Channel(t);
  DrawEdge(dc, &ch, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
  const DWORD st = StyleOf(t.Wnd);
  if ((st & TBS_ENABLESELRANGE) && t.SelEnd > t.SelStart) {
    // OffsetOf gives the thumb's start, so half a thumb is added to mark where its centre would
    // stand. A reversed bar makes a larger than b, hence the min and max below.
    const int a = OffsetOf(t, t.SelStart) + ThumbBreadth(t) / 2, b = OffsetOf(t, t.SelEnd) + ThumbBreadth(t) / 2;
    TRect sel = Vert(t) ? TRect{ch.Left + 1, ch.Top + std::min(a, b), ch.Right - 1, ch.Top + std::max(a, b)}
                        : TRect{ch.Left + std::min(a, b), ch.Top + 1, ch.Left + std::max(a, b), ch.Bottom - 1};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  HBRUSH tick = GetSysColorBrush(COLOR_BTNTEXT);
  const TRect th = Thumb(t);
  // Ticks closer than a few pixels would run together into a solid bar:
  // crowded ones are left out so that the marks keep gaps between them.
  constexpr int kTickGap = 4;
  const int half = ThumbBreadth(t) / 2;
  const int maxAt = OffsetOf(t, t.Max) + half;
  int lastAt = 0;
  bool any = false;
  // The two end ticks are drawn regardless of crowding. An inner one is dropped when it is within
  // kTickGap of the last tick drawn or of the tick at Max, which is drawn after it.
  auto drawTick = [&](int p, bool always) {
    const int at = OffsetOf(t, p) + half;
    if (!always && ((any && std::abs(at - lastAt) < kTickGap) || (t.Max > t.Min && std::abs(maxAt - at) < kTickGap)))
      return;
    // Of the thumb's rectangle just the far edge across the channel is used, so the ticks stay put
    // when the thumb moves.
    TRect r = Vert(t) ? TRect{th.Right + 2, ch.Top + at, th.Right + 5, ch.Top + at + 1}
                      : TRect{ch.Left + at, th.Bottom + 2, ch.Left + at + 1, th.Bottom + 5};
    FillRect(dc, &r, tick);
    lastAt = at;
    any = true;
  };
  if (!(st & TBS_NOTICKS)) {
    drawTick(t.Min, true);
    const int64_t inner = InnerTickCount(t);
    const int64_t pixels = std::max<int64_t>(1, Vert(t) ? ch.Bottom - ch.Top : ch.Right - ch.Left);
    // no more ticks looked at than there is room for
    const int64_t stride = std::max<int64_t>(1, (inner * kTickGap + pixels - 1) / pixels);
    for (int64_t i = 0; i < inner; i += stride) drawTick(InnerTick(t, i), false);
    if (t.Max > t.Min) drawTick(t.Max, true);
  }
  if (!(st & TBS_NOTHUMB)) {
    TRect th = Thumb(t);
    DrawEdge(dc, &th, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  if (t.Focused) DrawFocusRect(dc, &c);
}

// The mouse coordinate along the channel. The macros keep the sign, which matters while the mouse
// is captured and left of or above the window.
int Along(const TTrack& t, LPARAM lParam) { return Vert(t) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

LRESULT OnFocusChange(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  t.Focused = msg == WM_SETFOCUS;
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnKeyDown(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WORD code = 0xFFFF;
  int to = t.Pos;
  const bool rev = StyleOf(wnd) & TBS_REVERSED;
  switch (wParam) {
    case VK_LEFT:
    case VK_UP:
      code = TB_LINEUP;
      // A reversed bar mirrors the offsets, so the step is turned round to keep the thumb moving
      // the way the arrow points: from 50 with a line of 1, Left goes to 49, or to 51 when
      // reversed. The code sent stays TB_LINEUP.
      to -= rev ? -t.Line : t.Line;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      code = TB_LINEDOWN;
      to += rev ? -t.Line : t.Line;
      break;
    case VK_PRIOR:
      code = TB_PAGEUP;
      to -= t.Page;
      break;
    case VK_NEXT:
      code = TB_PAGEDOWN;
      to += t.Page;
      break;
    case VK_HOME:
      code = TB_TOP;
      to = t.Min;
      break;
    case VK_END:
      code = TB_BOTTOM;
      to = t.Max;
      break;
    default: return 0;
  }
  SetPos(t, to);
  // Set before Report, as the state may be gone afterwards. The report is sent even when the
  // position was already at its limit.
  t.KeyDown = true;
  Report(t, code);
  return 0;
}

// Ends the track begun by OnKeyDown; the release of a key that moved nothing finds the flag clear
// and sends no notice.
LRESULT OnKeyUp(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (t.KeyDown) {
    t.KeyDown = false;
    Report(t, TB_ENDTRACK);
  }
  return 0;
}

LRESULT OnButtonDown(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (GetFocus() != wnd) SetFocus(wnd);
  // SetFocus sends messages whose handlers may destroy the window, so the state is looked up again
  // before t is used.
  if (!Get(wnd)) return 0;
  const TRect th = Thumb(t);
  const int at = Along(t, lParam);
  const int start = Vert(t) ? th.Top : th.Left, end = Vert(t) ? th.Bottom : th.Right;
  if (!(StyleOf(wnd) & TBS_NOTHUMB) && at >= start && at < end) {
    t.Dragging = true;
    // Remembering the point of grip keeps the thumb from jumping so that its start meets the mouse
    // on the first move.
    t.Grab = at - start;
    SetCapture(wnd);
    return 0;
  }
  // a press beside the thumb pages toward it
  const bool before = at < start;
  const bool rev = StyleOf(wnd) & TBS_REVERSED;
  // The side pressed and the direction of the scale decide the sign: left of the thumb at 50 with
  // a page of 20 goes to 30, or to 70 when reversed. The code sent below follows the side alone.
  SetPos(t, t.Pos + ((before != rev) ? -t.Page : t.Page));
  Report(t, before ? TB_PAGEUP : TB_PAGEDOWN);
  if (Get(wnd)) Report(t, TB_ENDTRACK);
  return 0;
}

LRESULT OnMouseMove(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (t.Dragging && GetCapture() == wnd) {
    const TRect ch = Channel(t);
    // Turns the mouse point into an offset of the thumb's start, as PosAt expects. With the
    // channel at 8 and a grip of 3, a mouse at 115 gives 104, which is position 60 for span 174
    // and range 0 to 100.
    const int off = Along(t, lParam) - t.Grab - (Vert(t) ? ch.Top : ch.Left);
    if (SetPos(t, PosAt(t, off))) Report(t, TB_THUMBTRACK, t.Pos);
  }
  return 0;
}

LRESULT OnLButtonUp(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (t.Dragging) {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window. A capture
    // lost in another way clears the flag there, and no closing reports follow.
    t.Dragging = false;
    if (GetCapture() == wnd) ReleaseCapture();
    if (!Get(wnd)) return 0;
    Report(t, TB_THUMBPOSITION, t.Pos);
    if (Get(wnd)) Report(t, TB_ENDTRACK);
  }
  return 0;
}

LRESULT OnSetRange(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == TBM_SETRANGE) {
    // TBM_SETRANGE packs two signed 16-bit values into lParam; the separate messages for minimum
    // and maximum carry a full int.
    t.Min = int16_t(LOWORD(lParam));
    t.Max = int16_t(HIWORD(lParam));
  } else if (msg == TBM_SETRANGEMIN) {
    t.Min = int(lParam);
  } else {
    t.Max = int(lParam);
  }
  // A fifth of the range, at least 1: 0 to 100 gives 20, 0 to 3 gives 1.
  if (!t.PageSet) t.Page = std::max(1, (t.Max - t.Min) / 5);
  t.Pos = std::clamp(t.Pos, t.Min, std::max(t.Min, t.Max));
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

// Refuses a tick outside the range. One on Min or Max is stored but not counted as an inner tick,
// as the ends have their own.
LRESULT OnSetTic(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int p = int(lParam);
  if (p < t.Min || p > t.Max) return FALSE;
  t.Ticks.push_back(p);
  std::sort(t.Ticks.begin(), t.Ticks.end());
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

// Index 0 is the first tick after Min: with 0 to 100 and frequency 10, index 8 gives 90 and index
// 9 gives -1.
LRESULT OnGetTic(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int64_t i = int64_t(wParam);
  return i >= 0 && i < InnerTickCount(t) ? InnerTick(t, i) : -1;
}

LRESULT OnGetTicPos(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int64_t i = int64_t(wParam);
  if (i < 0 || i >= InnerTickCount(t)) return -1;
  const TRect ch = Channel(t);
  // The same sum Paint uses for its marks: channel 8, offset 17 for position 10 and half a thumb
  // of 5 give 30.
  return (Vert(t) ? ch.Top : ch.Left) + OffsetOf(t, InnerTick(t, i)) + ThumbBreadth(t) / 2;
}

LRESULT OnSetSel(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  t.SelStart = int16_t(LOWORD(lParam));
  t.SelEnd = int16_t(HIWORD(lParam));
  if (wParam) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetPageSize(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int old = t.Page;
  t.Page = int(lParam);
  t.PageSet = true;
  return old;
}

LRESULT OnSetLineSize(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int old = t.Line;
  t.Line = int(lParam);
  return old;
}

LRESULT OnSetThumbLength(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The length changes just for bars with TBS_FIXEDLENGTH; the thumb's breadth follows it through
  // ThumbBreadth.
  if (StyleOf(wnd) & TBS_FIXEDLENGTH) t.ThumbLength = std::max(4, int(wParam));
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnGetThumbRect(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (lParam) *reinterpret_cast<RECT*>(lParam) = Thumb(t);
  return 0;
}

LRESULT OnGetChannelRect(TTrack& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (lParam) *reinterpret_cast<RECT*>(lParam) = Channel(t);
  return 0;
}

LRESULT TrackBarProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TTrack* t = Get(wnd);
  if (msg == WM_NCCREATE) {
    t = new TTrack;
    t->Wnd = wnd;
    SetState(wnd, t);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  // Messages that come before WM_NCCREATE find no state and take the default path.
  if (!t) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: return FreeState(t, wnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    // Paint fills the whole client area itself, so a separate erase would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*t, wnd, msg, wParam, Paint);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(*t, wnd, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(*t, wnd, msg, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(*t, wnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: return OnButtonDown(*t, wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*t, wnd, msg, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(*t, wnd, msg, wParam, lParam);
    case WM_CAPTURECHANGED: t->Dragging = false; return 0;
    case TBM_GETPOS: return t->Pos;
    case TBM_SETPOS: SetPos(*t, int(lParam)); return 0;
    case TBM_GETRANGEMIN: return t->Min;
    case TBM_GETRANGEMAX: return t->Max;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX: return OnSetRange(*t, wnd, msg, wParam, lParam);
    case TBM_SETTICFREQ:
      // The floor of 1 matters because InnerTickCount divides by the frequency.
      t->Freq = std::max(1, int(wParam));
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case TBM_SETTIC: return OnSetTic(*t, wnd, msg, wParam, lParam);
    case TBM_CLEARTICS:
      t->Ticks.clear();
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case TBM_GETNUMTICS: return LRESULT(TickCount(*t));
    case TBM_GETTIC: return OnGetTic(*t, wnd, msg, wParam, lParam);
    case TBM_GETTICPOS: return OnGetTicPos(*t, wnd, msg, wParam, lParam);
    case TBM_SETSEL: return OnSetSel(*t, wnd, msg, wParam, lParam);
    case TBM_SETSELSTART:
      t->SelStart = int(lParam);
      if (wParam) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case TBM_SETSELEND:
      t->SelEnd = int(lParam);
      if (wParam) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case TBM_GETSELSTART: return t->SelStart;
    case TBM_GETSELEND: return t->SelEnd;
    case TBM_CLEARSEL:
      t->SelStart = t->SelEnd = 0;
      if (wParam) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: return OnSetPageSize(*t, wnd, msg, wParam, lParam);
    case TBM_GETPAGESIZE: return t->Page;
    case TBM_SETLINESIZE: return OnSetLineSize(*t, wnd, msg, wParam, lParam);
    case TBM_GETLINESIZE: return t->Line;
    case TBM_SETTHUMBLENGTH: return OnSetThumbLength(*t, wnd, msg, wParam, lParam);
    case TBM_GETTHUMBLENGTH: return t->ThumbLength;
    case TBM_GETTHUMBRECT: return OnGetThumbRect(*t, wnd, msg, wParam, lParam);
    case TBM_GETCHANNELRECT: return OnGetChannelRect(*t, wnd, msg, wParam, lParam);
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlTrackBar

namespace qvCtl {
// CS_GLOBALCLASS lets other modules of the process create the control by its class name. This has
// to run before the first such window is made.
void RegisterTrackBar() {
  using namespace qvCtlTrackBar;
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = &TrackBarProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = TRACKBAR_CLASS;
  RegisterClass(&wc);
}
}  // namespace qvCtl
