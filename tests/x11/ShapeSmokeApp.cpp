// A top-level window with a round window region on the display of DISPLAY,
// for the shape check: it logs "ready" once shown and runs until closed.
//
//   x11_shape_smoke_app LOG

#include <cstdio>
#include <string>

#include "platform/Driver.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"

namespace {
LRESULT ShapeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      RECT r;
      GetClientRect(wnd, &r);
      HBRUSH b = CreateSolidBrush(RGB(0xC0, 0x20, 0x20));
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  qvWm::SetDriver(qvWm::CreateDefaultDriver());
  WNDCLASSW wc{};
  wc.lpfnWndProc = ShapeProc;
  wc.lpszClassName = u"QvShapeSmoke";
  wc.hCursor = LoadCursor(0, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  RegisterClass(&wc);
  HWND wnd =
      CreateWindowEx(0, u"QvShapeSmoke", u"QV Shape", WS_POPUP, 100, 100, 200, 120, nullptr, nullptr, 0, nullptr);
  // set while hidden: the display gets it when the window shows
  SetWindowRgn(wnd, CreateRoundRectRgn(0, 0, 201, 121, 41, 41), FALSE);
  ShowWindow(wnd, SW_SHOW);
  UpdateWindow(wnd);
  FILE* log = std::fopen(argv[1], "w");
  if (!log) return 2;
  std::fprintf(log, "ready\n");
  std::fclose(log);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return 0;
}
