// Painting: the order of invalidate, erase and paint, clipping of children and
// siblings, window regions in painting and hit testing, scrolling, locking,
// printing and the pixels that reach the display.

#include <cstdio>
#include <filesystem>

#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

class Paint : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    R.Ignored.erase(WM_PAINT);
    R.Ignored.erase(WM_NCPAINT);
    R.Ignored.erase(WM_ERASEBKGND);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TRecorder::Proc;
    wc.lpszClassName = u"RecWhite";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    RegisterClass(&wc);
  }

  // A window that fills its client area with one colour when it paints.
  void PaintsIn(HWND wnd, COLORREF color) {
    R.On(wnd, WM_PAINT, [color](HWND w, UINT, WPARAM, LPARAM) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT rc;
      GetClientRect(w, &rc);
      HBRUSH b = CreateSolidBrush(color);
      FillRect(dc, &rc, b);
      DeleteObject(b);
      EndPaint(w, &ps);
      return LRESULT(0);
    });
  }

  // The colour the display shows at a point of a top-level window.
  COLORREF Shown(HWND top, int x, int y) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(top);
    if (!s || x < 0 || y < 0 || x >= s->Rect.Width() || y >= s->Rect.Height()) return 0xFFFFFFFF;
    const uint32_t p = s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] & 0xFFFFFF;
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
};

TEST_F(Paint, ShownWindowsArePaintedParentFirstWithEraseInsideBeginPaint) {
  HWND p = Make("P", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, 10, 10, 100, 80, nullptr, 0, u"RecWhite");
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, p, 0, u"RecWhite");
  R.Log.clear();
  ShowWindow(p, SW_SHOW);
  R.Log.clear();  // showing is covered by the window tests
  Pump();
  EXPECT_TRUE(
      R.Expect({{"P", WM_PAINT}, {"P", WM_NCPAINT}, {"P", WM_ERASEBKGND}, {"C", WM_PAINT}, {"C", WM_ERASEBKGND}}));
  Pump();
  EXPECT_TRUE(R.Expect({}));  // everything validated

  // a parent that clips its children leaves them alone
  InvalidateRect(p, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(R.Expect({{"P", WM_PAINT}, {"P", WM_ERASEBKGND}}));
  // an invalidation without erase paints without erasing; the frame is not touched
  RECT part{0, 0, 5, 5};
  InvalidateRect(p, &part, FALSE);
  Pump();
  EXPECT_TRUE(R.Expect({{"P", WM_PAINT}}));
  // asked for, the children come along and the frame too
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(
      R.Expect({{"P", WM_PAINT}, {"P", WM_NCPAINT}, {"P", WM_ERASEBKGND}, {"C", WM_PAINT}, {"C", WM_ERASEBKGND}}));
  // ERASENOW erases at once and leaves the painting to the queue
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_NOCHILDREN);
  EXPECT_TRUE(R.Expect({{"P", WM_ERASEBKGND}}));
  Pump();
  EXPECT_TRUE(R.Expect({{"P", WM_PAINT}}));
  (void)c;
}

TEST_F(Paint, TheFrameIsPaintedWholeOrAsTheRegionThatWasInvalidated) {
  // caption 22 below a 3-pixel frame: the client area starts at (3, 25) of the window
  HWND a = Make("A", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 150);
  Pump();
  std::vector<RECT> boxes;  // (0, 0, 0, 0) for the whole frame
  R.On(a, WM_NCPAINT, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
    RECT box{0, 0, 0, 0};
    if (wp != 1) GetRgnBox(reinterpret_cast<HRGN>(wp), &box);
    boxes.push_back(box);
    return DefWindowProc(w, m, wp, lp);
  });
  RedrawWindow(a, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  // a rectangle reaching from the client area up into the caption asks for that part only, on the screen
  RECT r{-3, -10, 40, 5};
  RedrawWindow(a, &r, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  // inside the client area the frame is not touched
  RECT inside{0, 0, 10, 10};
  RedrawWindow(a, &inside, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], Rect(0, 0, 0, 0));
  EXPECT_EQ(boxes[1], Rect(100, 115, 143, 130));  // caption rows and the left border beside the client
}

TEST_F(Paint, ParentsWithoutClipChildrenPassTheirInvalidationOnToTheChildrenItTouches) {
  HWND p = Make("P", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80);
  HWND a = Make("A", WS_CHILD | WS_VISIBLE, 0, 0, 30, 20, p);
  HWND b = Make("B", WS_CHILD | WS_VISIBLE, 50, 50, 30, 20, p);
  Pump();
  R.Log.clear();
  RECT over{20, 10, 40, 15};  // touches A only
  InvalidateRect(p, &over, TRUE);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(a, &upd, FALSE));
  EXPECT_EQ(upd, Rect(20, 10, 30, 15));  // in A's own coordinates, cut to its client area
  EXPECT_FALSE(GetUpdateRect(b, &upd, FALSE));
  Pump();
  EXPECT_TRUE(R.Expect({{"P", WM_PAINT}, {"P", WM_ERASEBKGND}, {"A", WM_PAINT}, {"A", WM_ERASEBKGND}}));
  // RDW_NOCHILDREN keeps it to the parent
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  Pump();
  EXPECT_TRUE(R.Expect({{"P", WM_PAINT}}));
}

TEST_F(Paint, UpdateRegionsGrowShrinkAndPaintComesAfterPostedMessagesAndBeforeTimers) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  R.Log.clear();
  RECT r1{10, 10, 20, 20}, r2{50, 60, 70, 80};
  InvalidateRect(a, &r1, FALSE);
  InvalidateRect(a, &r2, FALSE);
  RECT upd;
  ASSERT_TRUE(GetUpdateRect(a, &upd, FALSE));
  EXPECT_EQ(upd, Rect(10, 10, 70, 80));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(a, rgn, FALSE), COMPLEXREGION);
  ValidateRect(a, &r2);
  ASSERT_TRUE(GetUpdateRect(a, &upd, FALSE));
  EXPECT_EQ(upd, Rect(10, 10, 20, 20));
  EXPECT_EQ(GetUpdateRgn(a, rgn, FALSE), SIMPLEREGION);
  EXPECT_TRUE(GetQueueStatus(QS_PAINT) & QS_PAINT);
  SetTimer(a, 7, 10, nullptr);
  qvClock::Advance(20'000);
  PostMessage(a, WM_USER, 0, 0);
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_USER}, {"A", WM_PAINT}, {"A", WM_TIMER}}));
  ValidateRect(a, nullptr);
  EXPECT_FALSE(GetUpdateRect(a, &upd, FALSE));
  EXPECT_EQ(GetUpdateRgn(a, rgn, FALSE), NULLREGION);
  EXPECT_FALSE(GetQueueStatus(QS_PAINT) & QS_PAINT);
  // a filter that leaves WM_PAINT out does not see it
  InvalidateRect(a, nullptr, FALSE);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  // WM_PAINT stays until the window is validated
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  // hidden windows take no invalidation
  ValidateRect(a, nullptr);
  ShowWindow(a, SW_HIDE);
  InvalidateRect(a, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(a, &upd, FALSE));
  DeleteObject(rgn);
}

TEST_F(Paint, PixelsReachTheDisplayWithChildrenAndSiblingsClipped) {
  HWND p = Make("P", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, 0, u"RecWhite");
  HWND a = Make("A", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 40, 40, p);
  HWND b = Make("B", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 40, 40, p);
  BringWindowToTop(b);
  PaintsIn(a, kRed);
  PaintsIn(b, kGreen);
  Pump();
  EXPECT_EQ(Shown(p, 5, 5), GetSysColor(COLOR_WINDOW));  // the parent's erase
  EXPECT_EQ(Shown(p, 15, 15), kRed);
  EXPECT_EQ(Shown(p, 35, 35), kGreen);  // B lies above A and A's painting stays out of it
  EXPECT_EQ(Shown(p, 65, 65), kGreen);
  // drawing through A's own DC keeps out of B too
  HDC dc = GetDC(a);
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT all{0, 0, 40, 40};
  FillRect(dc, &all, blue);
  ReleaseDC(a, dc);
  EXPECT_EQ(Shown(p, 15, 15), kBlue);
  EXPECT_EQ(Shown(p, 35, 35), kGreen);
  // the window DC of a child reaches its frame; a DC of the parent keeps out of its children
  dc = GetDC(p);
  RECT whole{0, 0, 100, 100};
  FillRect(dc, &whole, blue);
  ReleaseDC(p, dc);
  EXPECT_EQ(Shown(p, 5, 5), kBlue);
  EXPECT_EQ(Shown(p, 65, 65), kGreen);
  // BeginPaint draws only where the update lies
  RECT part{0, 0, 20, 20};
  InvalidateRect(b, &part, FALSE);
  R.On(b, WM_PAINT, [&](HWND w, UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC pdc = BeginPaint(w, &ps);
    EXPECT_EQ(ps.rcPaint, Rect(0, 0, 20, 20));
    FillRect(pdc, &all, blue);
    EndPaint(w, &ps);
    return LRESULT(0);
  });
  Pump();
  EXPECT_EQ(Shown(p, 35, 35), kBlue);
  EXPECT_EQ(Shown(p, 55, 55), kGreen);
  DeleteObject(blue);
  EXPECT_EQ(WindowFromDC(nullptr), nullptr);
}

TEST_F(Paint, WindowRegionsShapeHitTestingAndPainting) {
  HWND back = Make("Back", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND front = Make("Front", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr, 0, u"RecWhite");
  PaintsIn(front, kRed);
  // a region of the window's left half, in window coordinates
  EXPECT_NE(SetWindowRgn(front, CreateRectRgn(0, 0, 50, 100), TRUE), 0);
  EXPECT_EQ(WindowFromPoint({60, 60}), front);
  EXPECT_EQ(WindowFromPoint({120, 60}), back);  // outside the region the mouse finds what lies beneath
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(front, copy), SIMPLEREGION);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box, Rect(0, 0, 50, 100));
  Pump();
  EXPECT_EQ(Shown(front, 10, 10), kRed);
  EXPECT_NE(Shown(front, 80, 10), kRed);  // outside the region nothing is drawn
  // an empty region hides the window from the mouse and from drawing
  SetWindowRgn(front, CreateRectRgn(0, 0, 0, 0), TRUE);
  EXPECT_EQ(WindowFromPoint({60, 60}), back);
  PaintsIn(front, kGreen);
  InvalidateRect(front, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Shown(front, 10, 10), kRed);
  // no region: the whole window again
  SetWindowRgn(front, nullptr, TRUE);
  EXPECT_EQ(GetWindowRgn(front, copy), ERROR);
  EXPECT_EQ(WindowFromPoint({120, 60}), front);
  // a child's region counts in its parent's hit testing too
  HWND child = Make("Child", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, back);
  SetWindowRgn(child, CreateEllipticRgn(0, 0, 40, 40), FALSE);
  EXPECT_EQ(WindowFromPoint({20, 20}), child);
  EXPECT_EQ(WindowFromPoint({1, 1}), back);
  DeleteObject(copy);
}

TEST_F(Paint, ScrollWindowExMovesPixelsAndReportsWhatItUncovered) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, u"RecWhite");
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 60, 60, 10, 10, a);
  PaintsIn(a, kRed);
  Pump();
  HDC dc = GetDC(a);
  SetPixel(dc, 10, 10, kBlue);
  ReleaseDC(a, dc);
  ValidateRect(a, nullptr);
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  RECT ur;
  // the band above and the strip on the left that the scroll left behind
  EXPECT_EQ(ScrollWindowEx(a, 5, 20, nullptr, nullptr, upd, &ur, 0), COMPLEXREGION);
  EXPECT_EQ(ur, Rect(0, 0, 100, 100));
  EXPECT_TRUE(PtInRegion(upd, 2, 50));
  EXPECT_TRUE(PtInRegion(upd, 50, 10));
  EXPECT_FALSE(PtInRegion(upd, 50, 50));
  EXPECT_EQ(Shown(a, 15, 30), kBlue);
  RECT cr;
  GetWindowRect(c, &cr);
  EXPECT_EQ(cr.Left, 60);  // children stay without SW_SCROLLCHILDREN
  EXPECT_FALSE(GetUpdateRect(a, &ur, FALSE));
  // with SW_INVALIDATE the uncovered part waits for painting; children move with SW_SCROLLCHILDREN
  EXPECT_EQ(ScrollWindowEx(a, -10, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_SCROLLCHILDREN),
            SIMPLEREGION);
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(a, now, FALSE);
  EXPECT_TRUE(PtInRegion(now, 95, 50));
  EXPECT_FALSE(PtInRegion(now, 50, 50));
  GetWindowRect(c, &cr);
  EXPECT_EQ(cr.Left, 50);
  DeleteObject(upd);
  DeleteObject(now);
}

TEST_F(Paint, LockedWindowsDrawNothingUntilUnlockedAndRedrawSwitchesPaintingOff) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, u"RecWhite");
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
  Pump();
  R.Log.clear();
  EXPECT_TRUE(LockWindowUpdate(a));
  EXPECT_FALSE(LockWindowUpdate(c));  // one at a time
  HDC dc = GetDC(c);
  SetPixel(dc, 1, 1, kRed);
  ReleaseDC(c, dc);
  EXPECT_NE(Shown(a, 1, 1), kRed);
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_PAINT}, {"A", WM_ERASEBKGND}, {"C", WM_PAINT}, {"C", WM_ERASEBKGND}}));
  // WM_SETREDRAW off: invalidation is not taken and nothing paints until it is on again
  SendMessage(a, WM_SETREDRAW, FALSE, 0);
  R.Log.clear();
  InvalidateRect(a, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(R.Expect({}));
  SendMessage(a, WM_SETREDRAW, TRUE, 0);
  R.Log.clear();
  RedrawWindow(a, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  EXPECT_TRUE(R.Expect({{"A", WM_PAINT}}));
}

TEST_F(Paint, PrintDrawsFrameBackgroundClientAndChildrenIntoAnyDC) {
  HWND a = Make("A", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 40, 40, nullptr, 0, u"RecWhite");
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, a);
  for (HWND w : {a, c}) {
    const COLORREF color = w == a ? kRed : kGreen;
    R.On(w, WM_PRINTCLIENT, [color](HWND, UINT, WPARAM wp, LPARAM) {
      HDC dc = reinterpret_cast<HDC>(wp);
      HBRUSH b = CreateSolidBrush(color);
      RECT rc{0, 0, 5, 5};
      FillRect(dc, &rc, b);
      DeleteObject(b);
      return LRESULT(0);
    });
  }
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  SelectObject(mem, bmp);
  PatBlt(mem, 0, 0, 40, 40, WHITENESS);
  R.Log.clear();
  SendMessage(a, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
  EXPECT_EQ(GetPixel(mem, 0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the border
  EXPECT_EQ(GetPixel(mem, 1, 1), kRed);                            // the client starts inside it
  EXPECT_EQ(GetPixel(mem, 12, 12), kGreen);                        // the child at its place
  EXPECT_EQ(GetPixel(mem, 30, 30), COLORREF(0xFFFFFF));
  // PRF_CHECKVISIBLE skips hidden windows
  ShowWindow(a, SW_HIDE);
  PatBlt(mem, 0, 0, 40, 40, WHITENESS);
  SendMessage(a, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_CHECKVISIBLE | PRF_CLIENT);
  EXPECT_EQ(GetPixel(mem, 1, 1), COLORREF(0xFFFFFF));
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST_F(Paint, ACaptionedWindowSavesAsPng) {
  HWND a = Make("A", WS_OVERLAPPEDWINDOW, 20, 20, 240, 160, nullptr, 0, u"RecWhite");
  SetWindowText(a, u"Converter");
  ShowWindow(a, SW_SHOW);
  Pump();
  // the caption's text shows in the caption text colour between the icon's place and the buttons
  int textPixels = 0;
  for (int y = 5; y < 24; ++y)
    for (int x = 24; x < 120; ++x) textPixels += Shown(a, x, y) == GetSysColor(COLOR_CAPTIONTEXT);
  EXPECT_GT(textPixels, 20);
  const std::string file = (std::filesystem::temp_directory_path() / "qv-paint-caption.png").string();
  ASSERT_TRUE(Drv->SaveToPng(a, file));
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  std::remove(file.c_str());
  if (const char* dir = std::getenv("QV_SCREENSHOT_DIR")) Drv->SaveToPng(a, std::string(dir) + "/caption.png");
  EXPECT_FALSE(Drv->SaveToPng(nullptr, file));
  // a popup menu is a top-level window too
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING | MF_CHECKED, 1, u"&Open\tCtrl+O");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING | MF_GRAYED, 2, u"&Print");
  Drv->SetIdleHandler([&] {
    HWND menuWnd = FindWindow(u"#32768", nullptr);
    if (!menuWnd) return false;
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR")) Drv->SaveToPng(menuWnd, std::string(dir) + "/menu.png");
    EXPECT_TRUE(Drv->SaveToPng(menuWnd, file));
    std::remove(file.c_str());
    EndMenu();
    return true;
  });
  TrackPopupMenu(m, TPM_RETURNCMD, 40, 40, 0, a, nullptr);
  Drv->SetIdleHandler(nullptr);
  DestroyMenu(m);
}

}  // namespace
}  // namespace wmtest
