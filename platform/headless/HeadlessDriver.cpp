/*
 * Plays the part of a display inside the process: windows are presented into pixel vectors, and
 * scripted input is turned into events. Surfaces live in a map by id, and calls with an unknown id
 * do nothing. The input methods fill a TInputEvent and pass it through Send to the window manager,
 * so its effects arrive as they would for any driver. WaitForEvents and Wake share one flag under
 * a lock, which lets another thread end a wait.
 */
#include "platform/headless/HeadlessDriver.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/Clock.h"
#include "platform/WinUser.h"
#include "platform/gdi/Surface.h"

THeadlessDriver::THeadlessDriver() {
  FMonitors.push_back(TMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"DISPLAY1"});
}

TSurfaceId THeadlessDriver::CreateSurface(HWND wnd, const TRect& screenRect, DWORD, DWORD) {
  const TSurfaceId id = FNextId++;
  // The entry starts with an empty rectangle and no pixels; MoveSurface then sees the size change
  // and allocates them. It stays hidden until ShowSurface.
  TSurface& s = FSurfaces[id];
  s.Wnd = wnd;
  MoveSurface(id, screenRect);
  return id;
}

void THeadlessDriver::DestroySurface(TSurfaceId id) { FSurfaces.erase(id); }

void THeadlessDriver::ShowSurface(TSurfaceId id, bool visible) {
  if (auto it = FSurfaces.find(id); it != FSurfaces.end()) it->second.Visible = visible;
}

void THeadlessDriver::MoveSurface(TSurfaceId id, const TRect& screenRect) {
  auto it = FSurfaces.find(id);
  if (it == FSurfaces.end()) return;
  TSurface& s = it->second;
  // The clamped size is also what Rect stores, so Rect and Pixels agree: a width of -5 becomes 0,
  // and one of 20000 becomes 16384.
  const Integer w = std::clamp(screenRect.Width(), 0, 16384), h = std::clamp(screenRect.Height(), 0, 16384);
  // A plain move keeps the picture; a new size clears it to 0, and the window has to present
  // again.
  if (w != s.Rect.Width() || h != s.Rect.Height()) s.Pixels.assign(size_t(w) * size_t(h), 0);
  s.Rect = {screenRect.Left, screenRect.Top, screenRect.Left + w, screenRect.Top + h};
}

void THeadlessDriver::SetSurfaceTitle(TSurfaceId id, const String& title) {
  if (auto it = FSurfaces.find(id); it != FSurfaces.end()) it->second.Title = title;
}

void THeadlessDriver::Present(TSurfaceId id, const uint32_t* pixels, Integer width, Integer height, Integer strideBytes,
                              const TRect& dirty) {
  auto it = FSurfaces.find(id);
  if (it == FSurfaces.end() || !pixels || width <= 0 || height <= 0 || strideBytes < width * 4) return;
  TSurface& s = it->second;
  const Integer sw = s.Rect.Width(), sh = s.Rect.Height();
  const Integer l = std::max(0, dirty.Left), t = std::max(0, dirty.Top);
  // The copy is cut to the dirty area, the source and the surface, which may differ in size while
  // a resize is under way. Dirty columns 10 to 200 of a 150-wide source on a 120-wide surface copy
  // columns 10 to 119.
  const Integer r = std::min({dirty.Right, width, sw}), b = std::min({dirty.Bottom, height, sh});
  for (Integer y = t; y < b; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(strideBytes));
    // Source rows advance by strideBytes, surface rows by sw pixels. The test keeps a negative
    // length from turning into a huge size_t and an empty surface from being indexed.
    if (r > l) std::memcpy(&s.Pixels[size_t(y) * size_t(sw) + size_t(l)], row + l, size_t(r - l) * 4);
  }
}

std::vector<std::string> THeadlessDriver::ClipboardTypes() {
  std::vector<std::string> types;
  for (const auto& item : FClipboard) types.push_back(item.MimeType);
  return types;
}

bool THeadlessDriver::GetClipboard(const std::string& mimeType, std::vector<uint8_t>& bytes) {
  for (const auto& item : FClipboard)
    if (item.MimeType == mimeType) {
      bytes = item.Bytes;
      return true;
    }
  return false;
}

void THeadlessDriver::WaitForEvents(Integer timeoutMs) {
  if (FIdle) {
    // the test's script stands in for the user; while it has work, no waiting
    auto handler = FIdle;
    // The call goes through a copy, so the handler may replace itself with SetIdleHandler while it
    // runs.
    if (handler()) return;
  }
  // A negative timeout means no timer is due, so there is no time to skip to and the wait below
  // needs Wake. Otherwise a 16 ms wait advances the driven clock by 16000.
  if (FSkipTime && timeoutMs >= 0 && qvClock::Driven()) {
    qvClock::Advance(Int64(timeoutMs) * 1000);
    return;
  }
  std::unique_lock<std::mutex> g(FWaitLock);
  if (timeoutMs < 0)
    FWake.wait(g, [&] { return FWoken; });
  else
    FWake.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return FWoken; });
  // The flag is used up here. A Wake that came before the wait is still seen, because the
  // predicate is tested before sleeping.
  FWoken = false;
}

void THeadlessDriver::Wake() {
  {
    std::lock_guard<std::mutex> g(FWaitLock);
    FWoken = true;
  }
  FWake.notify_all();
}

uint64_t THeadlessDriver::NativeChild(HWND wnd) {
  if (!IsWindow(wnd)) return 0;
  auto [it, added] = FNativeIds.emplace(wnd, 0x200000 + FNativeIds.size());
  return it->second;
}

void THeadlessDriver::ReleaseNativeChild(HWND wnd) { FNativeIds.erase(wnd); }

void THeadlessDriver::SetMonitors(const std::vector<TMonitorDesc>& monitors) {
  if (monitors.empty()) return;
  // A different number of screens counts as both kinds of change. Otherwise the loop stops at the
  // first changed screen, since that already causes both notices; a changed work area alone sends
  // just the setting change.
  bool screens = monitors.size() != FMonitors.size(), work = screens;
  for (size_t i = 0; i < monitors.size() && !screens; ++i) {
    screens = monitors[i].Bounds != FMonitors[i].Bounds || monitors[i].Primary != FMonitors[i].Primary;
    work = work || monitors[i].WorkArea != FMonitors[i].WorkArea;
  }
  // Stored before the notices go out, so that a window asking for the monitors in its handler gets
  // the new list.
  FMonitors = monitors;
  // the top-level windows hear of it as they would of a real display's change
  if (&qvWm::Driver() != this) return;
  if (screens) qvWm::NotifyDisplayChange();
  if (screens || work) qvWm::NotifySettingChange(SPI_SETWORKAREA, u"");
}

void THeadlessDriver::Send(const TInputEvent& e) { qvWm::DeliverInput(e); }

void THeadlessDriver::MoveMouse(Integer x, Integer y) {
  TInputEvent e;
  e.Kind = ikMouseMove;
  e.Pos = {x, y};
  Send(e);
}

void THeadlessDriver::PressButton(TMouseButton button) {
  TInputEvent e;
  e.Kind = ikButtonDown;
  // Buttons act where the cursor is now, which is why Click moves the mouse first.
  GetCursorPos(&e.Pos);
  e.Button = button;
  Send(e);
}

void THeadlessDriver::ReleaseButton(TMouseButton button) {
  TInputEvent e;
  e.Kind = ikButtonUp;
  GetCursorPos(&e.Pos);
  e.Button = button;
  Send(e);
}

void THeadlessDriver::Click(Integer x, Integer y, TMouseButton button) {
  MoveMouse(x, y);
  PressButton(button);
  ReleaseButton(button);
}

void THeadlessDriver::Wheel(Integer delta) {
  TInputEvent e;
  e.Kind = ikWheel;
  e.Delta = delta;
  Send(e);
}

void THeadlessDriver::HorizontalWheel(Integer delta) {
  TInputEvent e;
  e.Kind = ikHWheel;
  e.Delta = delta;
  Send(e);
}

void THeadlessDriver::KeyDown(uint8_t vk) {
  TInputEvent e;
  e.Kind = ikKeyDown;
  e.VirtualKey = vk;
  Send(e);
}

void THeadlessDriver::KeyUp(uint8_t vk) {
  TInputEvent e;
  e.Kind = ikKeyUp;
  e.VirtualKey = vk;
  Send(e);
}

void THeadlessDriver::PressKey(uint8_t vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void THeadlessDriver::TypeText(const String& text) {
  for (char16_t ch : text) {
    const short scan = VkKeyScan(ch);
    // This must be tested before the bits are read, since -1 has the Shift and Ctrl bits set too.
    if (scan == -1) {
      TInputEvent e;
      e.Kind = ikChar;
      e.Char = ch;
      Send(e);
      continue;
    }
    // The low byte is the key and the high byte its modifiers: 0x141 for 'A' on a US layout is
    // Shift with key 0x41. Modifiers are released in the reverse order of pressing.
    const bool shift = scan & 0x100, ctrl = scan & 0x200;
    if (shift) KeyDown(VK_SHIFT);
    if (ctrl) KeyDown(VK_CONTROL);
    PressKey(uint8_t(scan & 0xFF));
    if (ctrl) KeyUp(VK_CONTROL);
    if (shift) KeyUp(VK_SHIFT);
  }
}

void THeadlessDriver::ActivateApp(bool active) {
  TInputEvent e;
  e.Kind = active ? ikAppActivate : ikAppDeactivate;
  Send(e);
}

void THeadlessDriver::RequestClose(HWND topLevel) {
  TInputEvent e;
  e.Kind = ikCloseRequest;
  e.Window = topLevel;
  Send(e);
}

const THeadlessDriver::TSurface* THeadlessDriver::SurfaceOf(HWND wnd) const {
  // With several surfaces for one window the lowest id wins. The pointer holds until that surface
  // is destroyed, as map entries do not move.
  for (auto& [id, s] : FSurfaces)
    if (s.Wnd == wnd) return &s;
  return nullptr;
}

namespace qvHeadless {
THeadlessDriver& Driver() {
  if (auto* d = dynamic_cast<THeadlessDriver*>(&qvWm::Driver())) return *d;
  auto d = std::make_unique<THeadlessDriver>();
  // Taken before the pointer is moved away; the object itself stays where it is, now owned by the
  // window manager.
  THeadlessDriver& ref = *d;
  qvWm::SetDriver(std::move(d));
  return ref;
}
}  // namespace qvHeadless

bool THeadlessDriver::SaveToPng(HWND topLevel, const std::string& fileName) const {
  const TSurface* s = SurfaceOf(topLevel);
  if (!s || s->Rect.Width() <= 0 || s->Rect.Height() <= 0) return false;
  // a view over the pixels; saving only reads them
  TGdiSurface view(s->Rect.Width(), s->Rect.Height(), const_cast<uint32_t*>(s->Pixels.data()), s->Rect.Width() * 4);
  // Saved without alpha, because presented pixels may carry 0 there and would come out
  // transparent.
  return SaveSurfaceToPng(view, fileName);
}
