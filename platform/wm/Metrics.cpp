// System metrics, parameters and monitors. The metrics are one fixed table at
// 96 DPI (the sizes of a classic Windows 7 desktop) that tests may change;
// screens come from the driver.

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/wm/WmState.h"

namespace {
// Answers queries about sizes, settings and screens for the window code. A metric is looked up in
// the overrides first, then worked out from the driver's monitors if it depends on screens, then
// read from the fixed table. NcInsets adds up frame widths from those metrics, and
// AdjustWindowRectEx grows a rectangle by the result. The monitor functions fetch the list from
// the driver anew, and their handles are positions in it, so a handle keeps its meaning only while
// the list keeps its order.
struct TMetric {
  int Index;
  int Value;
};
// Screen sizes are not in the table: they come from the monitors.
const TMetric kMetrics[] = {
    {SM_CXVSCROLL, 17},     {SM_CYHSCROLL, 17},   {SM_CYCAPTION, 22},
    {SM_CXBORDER, 1},       {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},     {SM_CYVTHUMB, 17},    {SM_CXHTHUMB, 17},
    {SM_CXICON, 32},        {SM_CYICON, 32},      {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},      {SM_CYMENU, 20},      {SM_CYVSCROLL, 17},
    {SM_CXHSCROLL, 17},     {SM_SWAPBUTTON, 0},   {SM_CXMIN, 112},
    {SM_CYMIN, 27},         {SM_CXSIZE, 36},      {SM_CYSIZE, 22},
    {SM_CXFRAME, 4},        {SM_CYFRAME, 4},      {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},    {SM_CXDOUBLECLK, 4},  {SM_CYDOUBLECLK, 4},
    {SM_CXEDGE, 2},         {SM_CYEDGE, 2},       {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},      {SM_CYSMCAPTION, 18}, {SM_CXSMSIZE, 12},
    {SM_CYSMSIZE, 15},      {SM_CXMENUSIZE, 19},  {SM_CYMENUSIZE, 19},
    {SM_CXDRAG, 4},         {SM_CYDRAG, 4},       {SM_MOUSEWHEELPRESENT, 1},
    {SM_CXPADDEDBORDER, 0},
};

// Built on first use, so a metric can be read or set while other files' statics are still being
// constructed.
std::map<int, int>& Overrides() {
  static std::map<int, int> m;
  return m;
}

int gWheelLines = 3;
bool gTooltipAnimation = false, gTooltipFade = false;

// The result is never empty, which lets PrimaryOf and VirtualScreen call front() without a check.
// With no screen from the driver, a 1024x768 one stands in, its work area 40 pixels shorter.
std::vector<TMonitorDesc> Monitors() {
  auto list = qvWm::Driver().Monitors();
  if (list.empty()) list.push_back(TMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"DISPLAY1"});
  return list;
}

// The result refers into the caller's list, which must outlive it. With no monitor marked primary,
// the first one serves.
const TMonitorDesc& PrimaryOf(const std::vector<TMonitorDesc>& list) {
  for (auto& m : list)
    if (m.Primary) return m;
  return list.front();
}

// The smallest rectangle around all monitors. Its origin can be negative: screens spanning 0 to
// 1024 and -800 to 0 give Left -800 and a width of 1824.
TRect VirtualScreen(const std::vector<TMonitorDesc>& list) {
  TRect r = list.front().Bounds;
  for (auto& m : list) {
    r.Left = std::min(r.Left, m.Bounds.Left);
    r.Top = std::min(r.Top, m.Bounds.Top);
    r.Right = std::max(r.Right, m.Bounds.Right);
    r.Bottom = std::max(r.Bottom, m.Bounds.Bottom);
  }
  return r;
}

// Counting from 1 keeps the null handle free to mean no monitor; GetMonitorInfo subtracts the 1
// again.
HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

// Zero means the point is inside. Right and Bottom are exclusive, hence the + 1: with Right at
// 1024, X 1023 gives 0 and X 1024 gives 1.
int64_t DistanceSq(const TRect& r, TPoint p) {
  const int64_t dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
  const int64_t dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}
}  // namespace

namespace qvWm {
// Metrics derived from this one follow it, since they are computed through GetSystemMetrics: a new
// SM_CYCAPTION also changes SM_CYFULLSCREEN and the insets.
void SetSystemMetric(int index, int value) { Overrides()[index] = value; }
// The values here must match the initial ones of the variables above.
void ResetSystemMetrics() {
  Overrides().clear();
  gWheelLines = 3;
  gTooltipAnimation = gTooltipFade = false;
}

// The frame kinds exclude each other, and the first match wins; Layout in NonClient.cpp tests them
// in the same order, so the two must change together. Caption, edges and scroll bars then add to
// it. With the table's values, a sizing frame with a caption gives 4 on the left, right and bottom
// and 4 + 22 = 26 on top.
void NcInsets(DWORD style, DWORD exStyle, TRect& ins) {
  ins = {};
  auto grow = [&](int x, int y) {
    ins.Left += x;
    ins.Right += x;
    ins.Top += y;
    ins.Bottom += y;
  };
  if (style & WS_THICKFRAME)
    grow(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  else if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME)))
    grow(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
  else if ((style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP)))
    grow(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain border would otherwise count as a caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    ins.Top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (exStyle & WS_EX_CLIENTEDGE) grow(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
  if (exStyle & WS_EX_STATICEDGE) grow(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  if (style & WS_VSCROLL) ins.Right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) ins.Bottom += GetSystemMetrics(SM_CYHSCROLL);
}
}  // namespace qvWm

int GetSystemMetrics(int index) {
  auto& o = Overrides();
  // Checked before the screen cases, so an override also replaces values that come from the
  // monitors.
  if (auto it = o.find(index); it != o.end()) return it->second;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED:
    case SM_CXMAXTRACK:
    case SM_CYMAXTRACK: {
      // Held in a local because p refers into it.
      const auto list = Monitors();
      const TMonitorDesc& p = PrimaryOf(list);
      const TRect v = VirtualScreen(list);
      switch (index) {
        case SM_CXSCREEN: return p.Bounds.Width();
        case SM_CYSCREEN: return p.Bounds.Height();
        case SM_CXFULLSCREEN: return p.WorkArea.Width();
        case SM_CYFULLSCREEN: return p.WorkArea.Height() - GetSystemMetrics(SM_CYCAPTION);
        case SM_CXMAXIMIZED: return p.WorkArea.Width() + 2 * GetSystemMetrics(SM_CXFRAME);
        case SM_CYMAXIMIZED: return p.WorkArea.Height() + 2 * GetSystemMetrics(SM_CYFRAME);
        case SM_CXMAXTRACK: return v.Width() + 2 * GetSystemMetrics(SM_CXFRAME) + 2;
        // Only SM_CYMAXTRACK can arrive here, as the outer case labels admit nothing else.
        default: return v.Height() + 2 * GetSystemMetrics(SM_CYFRAME) + 2;
      }
    }
    case SM_XVIRTUALSCREEN: return VirtualScreen(Monitors()).Left;
    case SM_YVIRTUALSCREEN: return VirtualScreen(Monitors()).Top;
    case SM_CXVIRTUALSCREEN: return VirtualScreen(Monitors()).Width();
    case SM_CYVIRTUALSCREEN: return VirtualScreen(Monitors()).Height();
    case SM_CMONITORS: return int(Monitors().size());
    default: break;
  }
  for (auto& m : kMetrics)
    if (m.Index == index) return m.Value;
  // An unknown index looks the same as a metric whose value is 0.
  return 0;
}

BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pvParam) return FALSE;
      *static_cast<RECT*>(pvParam) = PrimaryOf(Monitors()).WorkArea;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
    // Lines and characters share one setting, so SPI_SETWHEELSCROLLLINES changes both answers.
    case SPI_GETWHEELSCROLLCHARS:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = UINT(gWheelLines);
      return TRUE;
    case SPI_SETWHEELSCROLLLINES: gWheelLines = int(uiParam); return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = 400;
      return TRUE;
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
      if (!pvParam) return FALSE;
      *static_cast<BOOL*>(pvParam) = action == SPI_GETTOOLTIPANIMATION ? gTooltipAnimation : gTooltipFade;
      return TRUE;
    // The pointer itself is the flag and is not read through: null turns the setting off, any
    // other value turns it on.
    case SPI_SETTOOLTIPANIMATION: gTooltipAnimation = pvParam != nullptr; return TRUE;
    case SPI_SETTOOLTIPFADE: gTooltipFade = pvParam != nullptr; return TRUE;
    case SPI_GETMENUANIMATION:
    case SPI_GETDRAGFULLWINDOWS:
      if (!pvParam) return FALSE;
      *static_cast<BOOL*>(pvParam) = FALSE;
      return TRUE;
    default: return qvWm::MoreSystemParameters(action, uiParam, pvParam, winIni);
  }
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  TRect ins;
  // Scroll bars are left out of the insets, so a caller that wants them must add their size
  // itself.
  qvWm::NcInsets(style & ~(WS_HSCROLL | WS_VSCROLL), exStyle, ins);
  rect->Left -= ins.Left;
  rect->Top -= ins.Top;
  rect->Right += ins.Right;
  rect->Bottom += ins.Bottom;
  return TRUE;
}

// A monitor containing the point wins whatever the flags; these only decide the answer for a point
// outside every screen.
HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const auto list = Monitors();
  size_t best = 0;
  int64_t bestD = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const int64_t d = DistanceSq(list[i].Bounds, point);
    if (d == 0) return MonitorHandle(i);
    // A bestD of -1 means nothing measured yet. The strict comparison leaves a tie with the
    // earlier monitor.
    if (bestD < 0 || d < bestD) bestD = d, best = i;
  }
  if (flags == MONITOR_DEFAULTTONEAREST) return MonitorHandle(best);
  if (flags == MONITOR_DEFAULTTOPRIMARY)
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].Primary) return MonitorHandle(i);
  return flags == MONITOR_DEFAULTTOPRIMARY ? MonitorHandle(0) : nullptr;
}

// The largest overlap wins: a window from X 900 to 1200 across screens that meet at 1024 overlaps
// them by 124 and 176, so the second is chosen. Without any overlap, the centre point and the
// flags decide.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  const auto list = Monitors();
  size_t best = 0;
  int64_t bestArea = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const TRect& b = list[i].Bounds;
    // 64-bit sides keep the product w * h from overflowing.
    const int64_t w = std::min(b.Right, rect->Right) - std::max(b.Left, rect->Left);
    const int64_t h = std::min(b.Bottom, rect->Bottom) - std::max(b.Top, rect->Top);
    if (w > 0 && h > 0 && w * h > bestArea) bestArea = w * h, best = i;
  }
  if (bestArea > 0) return MonitorHandle(best);
  return MonitorFromPoint({(rect->Left + rect->Right) / 2, (rect->Top + rect->Bottom) / 2}, flags);
}

HMONITOR MonitorFromWindow(HWND wnd, DWORD flags) {
  RECT r;
  // The null case is settled here because the point (0, 0) usually lies on a screen and would
  // yield a handle.
  if (!GetWindowRect(wnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromPoint({0, 0}, flags);
  if (IsIconic(wnd)) return MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  const auto list = Monitors();
  const size_t i = reinterpret_cast<size_t>(monitor);
  if (!info || i == 0 || i > list.size()) return FALSE;
  // The caller must set cbSize beforehand; it tells which of the two structures info points to,
  // and so whether there is room for the name.
  if (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW)) return FALSE;
  const TMonitorDesc& m = list[i - 1];
  info->rcMonitor = m.Bounds;
  info->rcWork = m.WorkArea;
  info->dwFlags = m.Primary ? MONITORINFOF_PRIMARY : 0;
  if (info->cbSize == sizeof(MONITORINFOEXW)) {
    auto* ex = static_cast<MONITORINFOEXW*>(info);
    // At most 31 units are copied, which leaves the last of the 32 in szDevice for the terminator.
    const size_t n = std::min<size_t>(m.Name.size(), 31);
    std::memcpy(ex->szDevice, m.Name.data(), n * sizeof(char16_t));
    ex->szDevice[n] = 0;
  }
  return TRUE;
}

// The callback gets the clipped rectangle and a null device context. When it returns false, the
// walk stops and the result is FALSE.
BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  const auto list = Monitors();
  for (size_t i = 0; i < list.size(); ++i) {
    RECT r = list[i].Bounds;
    if (clip) {
      r = {std::max(r.Left, clip->Left), std::max(r.Top, clip->Top), std::min(r.Right, clip->Right),
           std::min(r.Bottom, clip->Bottom)};
      // A monitor that the clip misses or merely touches at an edge is passed over.
      if (r.Left >= r.Right || r.Top >= r.Bottom) continue;
    }
    if (!proc(MonitorHandle(i), nullptr, &r, data)) return FALSE;
  }
  return TRUE;
}
