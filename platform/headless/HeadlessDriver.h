#pragma once
// The display that lives in memory only: surfaces are pixel buffers, screens
// are configured by the test, and input is injected through the same path as
// a real display's input.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/Driver.h"

class THeadlessDriver : public IDisplayDriver {
 public:
  struct TSurface {
    HWND Wnd = nullptr;
    TRect Rect;
    bool Visible = false;
    String Title;
    std::vector<uint32_t> Pixels;  // Rect.Width() x Rect.Height(), 0x00RRGGBB
  };

  THeadlessDriver();

  const char16_t* Name() const override { return u"headless"; }
  TSurfaceId CreateSurface(HWND wnd, const TRect& screenRect, DWORD style, DWORD exStyle) override;
  void DestroySurface(TSurfaceId id) override;
  void ShowSurface(TSurfaceId id, bool visible) override;
  void MoveSurface(TSurfaceId id, const TRect& screenRect) override;
  void SetSurfaceTitle(TSurfaceId id, const String& title) override;
  void Present(TSurfaceId id, const uint32_t* pixels, Integer width, Integer height, Integer strideBytes,
               const TRect& dirty) override;
  void SetCursor(HCURSOR cursor) override { FCursor = cursor; }
  std::vector<std::string> ClipboardTypes() override;
  bool GetClipboard(const std::string& mimeType, std::vector<uint8_t>& bytes) override;
  void SetClipboard(const std::vector<TClipboardItem>& items) override { FClipboard = items; }
  std::vector<TMonitorDesc> Monitors() override { return FMonitors; }
  void WaitForEvents(Integer timeoutMs) override;
  void Wake() override;
  // Stands in for a display window: a fixed made-up id per window.
  uint64_t NativeChild(HWND wnd) override;
  void ReleaseNativeChild(HWND wnd) override;

  // Screens: one 1024 x 768 screen with a 40-pixel task bar at the bottom
  // until the test says otherwise.
  void SetMonitors(const std::vector<TMonitorDesc>& monitors);

  // Input, as a user gives it.
  void MoveMouse(Integer x, Integer y);
  void PressButton(TMouseButton button = mbLeft);
  void ReleaseButton(TMouseButton button = mbLeft);
  void Click(Integer x, Integer y, TMouseButton button = mbLeft);
  void Wheel(Integer delta);
  void HorizontalWheel(Integer delta);
  void KeyDown(uint8_t vk);
  void KeyUp(uint8_t vk);
  void PressKey(uint8_t vk);
  // Each character as the keys that type it (with Shift or Ctrl as needed);
  // characters no key gives arrive as they are.
  void TypeText(const String& text);
  void ActivateApp(bool active);
  void RequestClose(HWND topLevel);

  // Called when the message loop would wait; it may inject input or post
  // messages. Returns false when it has nothing more to do.
  void SetIdleHandler(std::function<bool()> handler) { FIdle = std::move(handler); }
  // With the clock driven, a wait for the next timer moves the clock there
  // at once instead of sleeping, so that loops run on virtual time.
  void SetSkipTimeWhenIdle(bool on) { FSkipTime = on; }

  HCURSOR Cursor() const { return FCursor; }
  const TSurface* SurfaceOf(HWND wnd) const;
  size_t SurfaceCount() const { return FSurfaces.size(); }
  // Writes what the display shows of a top-level window as an opaque PNG;
  // false without a surface for it or when the file cannot be written.
  bool SaveToPng(HWND topLevel, const std::string& fileName) const;

 private:
  void Send(const TInputEvent& e);
  std::map<TSurfaceId, TSurface> FSurfaces;
  TSurfaceId FNextId = 1;
  std::vector<TMonitorDesc> FMonitors;
  HCURSOR FCursor = nullptr;
  std::vector<TClipboardItem> FClipboard;
  std::function<bool()> FIdle;
  bool FSkipTime = false;
  std::mutex FWaitLock;
  std::condition_variable FWake;
  bool FWoken = false;
  std::map<HWND, uint64_t> FNativeIds;
};

namespace qvHeadless {
// The headless driver in use; installs a new one when another kind is in use.
THeadlessDriver& Driver();
}  // namespace qvHeadless
