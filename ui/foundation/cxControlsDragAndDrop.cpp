// Starting a drag within a control: the threshold loop that tells a drag from a click.
#include "platform/WinUser.h"
#include "ui/foundation/cxControls.h"

namespace cxControls {

Integer DetectDragStart(HWND AWnd, const TPoint& AScreenPoint) {
  const Integer threshold = Mouse->DragThreshold();
  const TRect square{AScreenPoint.X - threshold, AScreenPoint.Y - threshold, AScreenPoint.X + threshold,
                     AScreenPoint.Y + threshold};
  Integer result = cxDragStartCancelled;
  SetCapture(AWnd);
  try {
    MSG msg{};
    bool done = false;
    while (!done && GetCapture() == AWnd) {
      const BOOL got = GetMessageW(&msg, 0, 0, 0);
      if (got == -1) break;
      if (got == 0) {
        // the loop above ours must see the quit too
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (GetCapture() != AWnd) {
        // lost while the loop waited: what woke it belongs to whoever holds the mouse now
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        break;
      }
      switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
          if (msg.wParam == VK_ESCAPE) {
            result = cxDragStartCancelled;
            done = true;
          }
          break;
        case WM_MOUSEMOVE:
          if (msg.hwnd == AWnd) {
            TPoint p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ClientToScreen(AWnd, &p);
            if (p.X < square.Left || p.X >= square.Right || p.Y < square.Top || p.Y >= square.Bottom) {
              result = cxDragStartMoved;
              done = true;
            }
          }
          break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
          result = cxDragStartReleased;
          done = true;
          break;
        default:
          break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  } catch (...) {
    if (GetCapture() == AWnd) ReleaseCapture();
    throw;
  }
  if (GetCapture() == AWnd) ReleaseCapture();
  return result;
}

}  // namespace cxControls
