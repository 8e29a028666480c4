// The system classes of the controls and the services they share.

#include <vector>

#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

namespace qvCtl {

namespace {
constexpr const char16_t* kStateProp = u"qvCtl.State";

// Folds only a to z, so the match doesn't depend on the locale: "Edit" equals "EDIT". The loop
// stops at the shorter string's end, and the final comparison then rejects a mere prefix, as with
// "Edit" against "EditX".
bool SameName(LPCWSTR a, const char16_t* b) {
  for (; *a && *b; ++a, ++b) {
    char16_t x = *a, y = *b;
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return *a == *b;
}

struct TSystemClass {
  const char16_t* Name;
  void (*Register)();
};

const std::vector<TSystemClass>& SystemClasses() {
  static const std::vector<TSystemClass> classes = {
      {WC_EDIT, &RegisterEdit},        {WC_LISTBOX, &RegisterListBox},        {WC_SCROLLBAR, &RegisterScrollBar},
      {WC_BUTTON, &RegisterButton},    {WC_STATIC, &RegisterStatic},          {WC_COMBOBOX, &RegisterComboBox},
      {WC_HEADER, &RegisterHeader},    {WC_LISTVIEW, &RegisterListView},      {TRACKBAR_CLASS, &RegisterTrackBar},
      {UPDOWN_CLASS, &RegisterUpDown}, {STATUSCLASSNAME, &RegisterStatusBar}, {WC_TREEVIEW, &RegisterTreeView},
  };
  return classes;
}
}  // namespace

bool EnsureSystemClass(LPCWSTR name) {
  // A class may be given as an atom, a small integer in the pointer's place, which must not be
  // read as a string.
  if (!name || IS_INTRESOURCE(name)) return false;
  for (const auto& c : SystemClasses())
    if (SameName(name, c.Name)) {
      // Runs on each match, since nothing here remembers earlier registrations.
      c.Register();
      return true;
    }
  return false;
}

void* State(HWND wnd) { return GetProp(wnd, kStateProp); }
void SetState(HWND wnd, void* state) {
  if (state)
    SetProp(wnd, kStateProp, state);
  else
    RemoveProp(wnd, kStateProp);
}

void NotifyParent(HWND wnd, WORD code) {
  // For a popup GetParent returns the owner, which would otherwise get a WM_COMMAND. SendNotify
  // has no such check.
  if (!(GetWindowLongPtr(wnd, GWL_STYLE) & WS_CHILD)) return;
  HWND parent = GetParent(wnd);
  if (!parent) return;
  // The id goes in the low word and the code in the high word: id 5 with code 0x0300 gives
  // 0x03000005. Ids are cut to 16 bits here.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(wnd)), code), reinterpret_cast<LPARAM>(wnd));
}

LRESULT SendNotify(HWND wnd, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = wnd;
  hdr->idFrom = UINT_PTR(GetDlgCtrlID(wnd));
  hdr->code = code;
  HWND parent = GetParent(wnd);
  if (!parent) return 0;
  return SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

// The font handle is only stored, never deleted, so it stays the property of whoever sent it.
LRESULT FontTextMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT& font) {
  switch (msg) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font);
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(wnd, msg, wParam, lParam);
      InvalidateRect(wnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(wnd, nullptr, TRUE); return 0;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

void FocusNotice(HWND wnd, UINT msg) {
  InvalidateRect(wnd, nullptr, TRUE);
  NMHDR hdr{};
  SendNotify(wnd, &hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
}

HFONT ControlFont(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HBRUSH ControlColor(HWND wnd, HDC dc, UINT msg) {
  HWND parent = GetParent(wnd);
  HBRUSH brush = nullptr;
  const bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  // The defaults are set before the parent is asked, so colours it sets on the DC while answering
  // stay in force, even if it returns no brush.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
  if (parent)
    brush =
        reinterpret_cast<HBRUSH>(SendMessage(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd)));
  return brush ? brush : GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE);
}

namespace {
// One memory DC, created on first use and kept, serves all measuring. Users must select the old
// font back, or a caller's font would stay selected in it.
HDC MeasureDC() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}
}  // namespace

int FontHeight(HFONT font) {
  HDC dc = MeasureDC();
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  TEXTMETRICW tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  // A failed query leaves the zeroed metrics, so callers still get a positive height.
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

int TextWidth(HFONT font, const String& text) {
  if (text.empty()) return 0;
  HDC dc = MeasureDC();
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  SIZE sz{};
  GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &sz);
  SelectObject(dc, old);
  return sz.cx;
}

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

UINT EndLabelEditMessage() {
  static const UINT message = RegisterWindowMessage(u"QvEndLabelEdit");
  return message;
}

LRESULT LabelEditorProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDCLASSW wc{};
  GetClassInfo(0, WC_EDIT, &wc);
  auto end = [wnd](bool cancel) {
    // The owner may destroy the editor during this call, so wnd is not used after it. If that
    // takes the focus away, WM_KILLFOCUS sends a second, non-cancelling message from inside the
    // first; the owner must have let go of the editor by then.
    if (HWND owner = GetParent(wnd)) SendMessage(owner, EndLabelEditMessage(), cancel, reinterpret_cast<LPARAM>(wnd));
  };
  switch (msg) {
    // Keeps a dialog from taking Enter and Escape for its default and cancel buttons.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        end(wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      // The key's translated character still arrives after WM_KEYDOWN was handled; the edit must
      // not see it.
      if (wParam == u'\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      // The edit handles the loss of focus first, because the window may be gone once end returns.
      const LRESULT r = CallWindowProc(wc.lpfnWndProc, wnd, msg, wParam, lParam);
      end(false);
      return r;
    }
    default: break;
  }
  return CallWindowProc(wc.lpfnWndProc, wnd, msg, wParam, lParam);
}

LRESULT OnSetRedraw(HWND wnd, WPARAM wParam, LPARAM lParam) {
  // Default handling must switch drawing back on first; a redraw requested before that would have
  // no effect.
  const LRESULT r = DefWindowProc(wnd, WM_SETREDRAW, wParam, lParam);
  if (wParam) RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return r;
}

}  // namespace qvCtl
