#pragma once
// What the window manager tells a display driver about its windows beyond
// the driver interface, and what a display that shows alpha adds to it.

#include <cstdint>

#include "platform/Driver.h"

namespace qvWm {
// Whether a top-level window is a popup (a drop-down or editor popup, a menu,
// a hint or tip, a key tip, a drag image): shown over what its owner is under
// at the place it is put, never handed to a display's window manager to frame
// or place. The one rule every driver follows.
bool IsPopupSurface(HWND wnd);
}  // namespace qvWm

// A display that can show layered windows' alpha over what lies beneath them
// (one without this interface shows them as it shows other windows).
class ILayeredDisplay {
 public:
  virtual ~ILayeredDisplay() = default;
  // Whether it can now; where it cannot, the manager answers that layered
  // windows are unavailable and their users draw opaque instead.
  virtual bool LayeredSurfaces() = 0;
  // The pixels of a layered window with their alpha, premultiplied
  // 0xAARRGGBB rows of width words: shown over what lies beneath the window
  // instead of the colours Present gives.
  virtual void PresentLayer(TSurfaceId id, const uint32_t* argb, Integer width, Integer height) = 0;
};
