#pragma once
// The framework's timer component.

#include "core/Classes.h"
#include "platform/WinTypes.h"

// Fires OnTimer every Interval milliseconds while Enabled, with a handler
// and a non-zero interval, through WM_TIMER of a hidden window of its own.
class TTimer : public TComponent {
  QV_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  // 0 stops the timer.
  void SetInterval(Cardinal Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);
  // Whether the system timer runs.
  bool Running() const { return FRunning; }
  void Loaded() override;

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  HWND FWindowHandle = nullptr;
  bool FEnabled = true;
  Cardinal FInterval = 1000;
  bool FRunning = false;
  TNotifyEvent FOnTimer;
};
