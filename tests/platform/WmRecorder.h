/*
 * Turns window messages into a log that a test can compare with a table. Messages reach
 * TRecorder::Proc through the window classes the fixture registers, are appended to the log of the
 * recorder that Current points at, and then go to a matching handler or to DefWindowProc. A test
 * creates windows with Make, which ties a handle to a short name, and then calls Expect, which
 * checks the whole log and empties it, so the next call covers what came since. The current
 * recorder is one process-wide pointer: SetUp must set it before windows are made, and TearDown
 * clears it before the recorder goes away.
 */
#pragma once
// A window procedure that writes down what it is sent, per named window, so
// that tests can compare the messages against a table in the Windows order.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"

namespace wmtest {

// Marks a wParam that a table row leaves open. It lies far from ordinary parameters such as 0 or
// 1, so an expected 0 still means exactly 0 and not "don't care".
constexpr int64_t kAny = INT64_MIN;

// The window is stored by its name and not by its handle, so an entry stays readable after the
// window is destroyed.
struct TEntry {
  std::string Wnd;
  UINT Msg;
  WPARAM W;
  // Kept as a raw number that neither Expect nor Dump looks at. For messages such as
  // WM_WINDOWPOSCHANGED it is a pointer into the sender's data, so don't follow it once the
  // message has been handled.
  LPARAM L;
};

// One expected line: window name, message, and optionally the wParam.
struct TExp {
  const char* Wnd;
  UINT Msg;
  // A row without a third value, such as {"A", WM_MOVE}, checks just the window and the message.
  int64_t W = kAny;
};

// Serves the failure texts alone. Expect compares message numbers, so two messages missing from
// this map both print as "?" but still count as different.
inline const char* MsgName(UINT m) {
  // Built on the first call and shared from then on. The values are string literals, so a returned
  // pointer stays valid for the whole run.
  static const std::map<UINT, const char*> names = {{WM_CREATE, "WM_CREATE"},
                                                    {WM_DESTROY, "WM_DESTROY"},
                                                    {WM_MOVE, "WM_MOVE"},
                                                    {WM_SIZE, "WM_SIZE"},
                                                    {WM_ACTIVATE, "WM_ACTIVATE"},
                                                    {WM_SETFOCUS, "WM_SETFOCUS"},
                                                    {WM_KILLFOCUS, "WM_KILLFOCUS"},
                                                    {WM_ENABLE, "WM_ENABLE"},
                                                    {WM_SETTEXT, "WM_SETTEXT"},
                                                    {WM_CLOSE, "WM_CLOSE"},
                                                    {WM_QUIT, "WM_QUIT"},
                                                    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
                                                    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
                                                    {WM_CANCELMODE, "WM_CANCELMODE"},
                                                    {WM_SETCURSOR, "WM_SETCURSOR"},
                                                    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
                                                    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
                                                    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
                                                    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
                                                    {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
                                                    {WM_NCCREATE, "WM_NCCREATE"},
                                                    {WM_NCDESTROY, "WM_NCDESTROY"},
                                                    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
                                                    {WM_NCHITTEST, "WM_NCHITTEST"},
                                                    {WM_NCACTIVATE, "WM_NCACTIVATE"},
                                                    {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
                                                    {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
                                                    {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
                                                    {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
                                                    {WM_KEYDOWN, "WM_KEYDOWN"},
                                                    {WM_KEYUP, "WM_KEYUP"},
                                                    {WM_CHAR, "WM_CHAR"},
                                                    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
                                                    {WM_SYSKEYUP, "WM_SYSKEYUP"},
                                                    {WM_SYSCHAR, "WM_SYSCHAR"},
                                                    {WM_TIMER, "WM_TIMER"},
                                                    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
                                                    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
                                                    {WM_LBUTTONUP, "WM_LBUTTONUP"},
                                                    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
                                                    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
                                                    {WM_RBUTTONUP, "WM_RBUTTONUP"},
                                                    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
                                                    {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
                                                    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
                                                    {WM_STYLECHANGING, "WM_STYLECHANGING"},
                                                    {WM_STYLECHANGED, "WM_STYLECHANGED"},
                                                    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
                                                    {WM_USER, "WM_USER"},
                                                    {WM_USER + 1, "WM_USER+1"},
                                                    {WM_USER + 2, "WM_USER+2"},
                                                    {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
                                                    {WM_TIMECHANGE, "WM_TIMECHANGE"},
                                                    {WM_THEMECHANGED, "WM_THEMECHANGED"},
                                                    {WM_DEVICECHANGE, "WM_DEVICECHANGE"},
                                                    {WM_XBUTTONDOWN, "WM_XBUTTONDOWN"},
                                                    {WM_XBUTTONUP, "WM_XBUTTONUP"},
                                                    {WM_MOUSEHWHEEL, "WM_MOUSEHWHEEL"},
                                                    {WM_NULL, "WM_NULL"},
                                                    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
                                                    {WM_PAINT, "WM_PAINT"},
                                                    {WM_NCPAINT, "WM_NCPAINT"},
                                                    {WM_ERASEBKGND, "WM_ERASEBKGND"},
                                                    {WM_SIZING, "WM_SIZING"},
                                                    {WM_MOVING, "WM_MOVING"},
                                                    {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
                                                    {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
                                                    {WM_INITMENU, "WM_INITMENU"},
                                                    {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
                                                    {WM_MENUSELECT, "WM_MENUSELECT"},
                                                    {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
                                                    {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
                                                    {WM_COMMAND, "WM_COMMAND"},
                                                    {WM_DRAWITEM, "WM_DRAWITEM"},
                                                    {WM_MEASUREITEM, "WM_MEASUREITEM"},
                                                    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}};
  auto it = names.find(m);
  return it == names.end() ? "?" : it->second;
}

class TRecorder {
 public:
  using THandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

  // Returns a reference to the pointer, so the same call reads it and sets it. A window procedure
  // is a plain function with no room for a context argument, which is why the recorder has to be
  // found through a static.
  static TRecorder*& Current() {
    static TRecorder* r = nullptr;
    return r;
  }

  static LRESULT Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TRecorder* r = Current();
    // With no recorder set, a window of these classes still has to give a proper answer.
    if (!r) return DefWindowProc(wnd, msg, wParam, lParam);
    // The entry is written before anything handles the message, so messages sent from inside a
    // handler or DefWindowProc come after the one that caused them. Ignored suppresses just the
    // entry: a test can still answer WM_NCHITTEST through a handler.
    if (!r->Ignored.count(msg)) r->Log.push_back({r->NameOf(wnd), msg, wParam, lParam});
    auto it = r->Handlers.find({wnd, msg});
    // A handler for this exact window wins; the one stored under nullptr is a fallback, and the
    // two are not both run.
    if (it == r->Handlers.end()) it = r->Handlers.find({nullptr, msg});
    if (it != r->Handlers.end()) {
      THandler h = it->second;  // a handler may replace itself
      // The handler's answer is final. One that merely watches has to call DefWindowProc itself,
      // or the messages that the default handling sends will be missing from the log.
      return h(wnd, msg, wParam, lParam);
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
  }

  // The "?" for an unknown handle is also the mark that Make looks for when it fills in names
  // afterwards.
  std::string NameOf(HWND w) const {
    auto it = Names.find(w);
    return it == Names.end() ? "?" : it->second;
  }

  // A handler for one window's message, or every window's (wnd nullptr).
  void On(HWND wnd, UINT msg, THandler h) { Handlers[{wnd, msg}] = std::move(h); }

  // Uses the same layout as the expected list in Expect, so the two can be read against each other
  // line by line.
  std::string Dump() const {
    std::ostringstream s;
    for (auto& e : Log) s << "  " << e.Wnd << " " << MsgName(e.Msg) << " w=" << e.W << "\n";
    return s.str();
  }

  // Compares the log with the table and starts a new log.
  ::testing::AssertionResult Expect(const std::vector<TExp>& table) {
    // Comparing the sizes first makes a missing or extra message fail even if the rest agrees, and
    // it keeps Log[i] in range below.
    bool ok = Log.size() == table.size();
    for (size_t i = 0; ok && i < table.size(); ++i) {
      const TEntry& e = Log[i];
      // The names are compared as text. The wParam is compared as a signed number, so a table
      // value of -16 matches a 64-bit wParam with the same bits.
      ok = e.Wnd == table[i].Wnd && e.Msg == table[i].Msg && (table[i].W == kAny || int64_t(e.W) == table[i].W);
    }
    std::ostringstream want;
    for (auto& t : table) {
      want << "  " << t.Wnd << " " << MsgName(t.Msg);
      if (t.W != kAny) want << " w=" << t.W;
      want << "\n";
    }
    // The text must be taken before the log is cleared. Clearing happens on failure too, so one
    // wrong step does not spill into the next Expect.
    const std::string got = Dump();
    Log.clear();
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected:\n" << want.str() << "got:\n" << got;
  }

  std::vector<TEntry> Log;
  // Nothing here removes a name when its window is destroyed, so late messages such as
  // WM_NCDESTROY still resolve.
  std::map<HWND, std::string> Names;
  std::map<std::pair<HWND, UINT>, THandler> Handlers;
  // Messages left out of the log: hit tests and the like, noise in most tables.
  std::set<UINT> Ignored{WM_NCHITTEST,   WM_SETCURSOR, WM_GETTEXT, WM_GETTEXTLENGTH, WM_GETICON,
                         WM_NCMOUSEMOVE, WM_PAINT,     WM_NCPAINT, WM_ERASEBKGND};
};

// Each test starts from an empty manager with a headless display, a driven
// clock and two registered classes: "Rec" and "RecDbl" (double clicks).
class WmTest : public ::testing::Test {
 protected:
  // The reset comes before the classes are registered, because registering a name a second time is
  // refused.
  void SetUp() override {
    qvWm::ResetForTests();
    qvClock::Drive(true);
    Drv = &qvHeadless::Driver();
    Drv->SetIdleHandler(nullptr);
    Drv->SetSkipTimeWhenIdle(false);
    // The work area is 40 pixels shorter than the monitor (728 against 768), so a test can tell
    // which of the two a maximized window fills.
    Drv->SetMonitors({TMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"DISPLAY1"}});
    // Set before any window exists, so that even WM_NCCREATE is recorded.
    TRecorder::Current() = &R;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TRecorder::Proc;
    wc.lpszClassName = u"Rec";
    wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
    RegisterClass(&wc);
    // The structure is reused with the procedure and cursor unchanged. Windows send double-click
    // messages just to classes with CS_DBLCLKS.
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = u"RecDbl";
    RegisterClass(&wc);
  }

  // The manager is reset while the recorder is still current, so any message sent on the way finds
  // a live one. The pointer has to be cleared here because R dies with the fixture.
  void TearDown() override {
    qvWm::ResetForTests();
    TRecorder::Current() = nullptr;
    Drv->SetIdleHandler(nullptr);
    qvClock::Drive(false);
  }

  // Returns nullptr if creation fails, and then stores no name. All entries marked "?" get the new
  // name, so don't leave messages of another unnamed window in the log when calling this.
  HWND Make(const char* name, DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD exStyle = 0,
            const char16_t* cls = u"Rec") {
    HWND wnd = CreateWindowEx(exStyle, cls, u"", style, x, y, w, h, parent, nullptr, 0, nullptr);
    if (wnd) R.Names[wnd] = name;
    // messages of the creation came before the handle was known
    for (auto& e : R.Log)
      if (e.Wnd == "?") e.Wnd = name;
    return wnd;
  }

  // Runs every message that is waiting, as a message loop would.
  void Pump() {
    MSG m;
    // PeekMessage returns false on an empty queue, so the loop ends instead of waiting. WM_QUIT
    // does not stop it; it is taken out like the others.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // A key press may post a character message here, which a later turn of the same loop picks
      // up.
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  TRecorder R;
  // Points at the driver that SetUp obtains; the fixture does not own it.
  THeadlessDriver* Drv = nullptr;
};

}  // namespace wmtest
