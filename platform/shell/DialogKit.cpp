// The shell's dialog windows and the modal loop they run in.

#include "platform/shell/DialogKit.h"

#include "platform/WinImage.h"
#include "platform/WinText.h"

namespace qvShell {

namespace {

const char16_t* const kDialogClass = u"#32770";

// Messages of the creation, before CreateWindowEx has returned the handle,
// get the default handling.
LRESULT DialogProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtr(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* dlg = reinterpret_cast<TDialogWindow*>(GetWindowLongPtr(wnd, GWLP_USERDATA));
  if (!dlg || dlg->Handle() != wnd) return DefWindowProc(wnd, msg, wParam, lParam);
  return dlg->WndProc(msg, wParam, lParam);
}

void RegisterDialogClass() {
  WNDCLASSW probe{};
  if (GetClassInfo(0, kDialogClass, &probe)) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = &DialogProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);
}

bool Inside(const TRect& r, const TPoint& p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// The accelerator of "&Yes": 'Y'.
char16_t Accelerator(const String& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'&' && text[i + 1] != u'&') {
      const char16_t c = text[i + 1];
      return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
  return 0;
}

}  // namespace

// ---- The modal loop ---------------------------------------------------------------------------
namespace {
bool CollectTopLevel(HWND wnd, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(data);
  list->push_back(wnd);
  return true;
}
}  // namespace

void RunModal(HWND dialog, HWND owner, const bool* done) {
  // the owner's window, or with none every window of the program, is disabled
  std::vector<HWND> disabled;
  std::vector<HWND> candidates;
  if (owner && IsWindow(owner)) {
    candidates.push_back(GetAncestor(owner, GA_ROOT));
  } else {
    EnumWindows([](HWND w, LPARAM d) -> BOOL { return CollectTopLevel(w, d) ? TRUE : FALSE; },
                reinterpret_cast<LPARAM>(&candidates));
  }
  for (HWND w : candidates)
    if (w && w != dialog && IsWindowEnabled(w) && (IsWindowVisible(w) || w == owner)) {
      EnableWindow(w, FALSE);
      disabled.push_back(w);
    }
  while (!*done && IsWindow(dialog)) {
    MSG m;
    const BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(m.wParam));  // the loop outside ends too
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  for (HWND w : disabled)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

// ---- The dialog window -------------------------------------------------------------------------
TDialogWindow::TDialogWindow(const String& caption) : FCaption(caption) {}

TDialogWindow::~TDialogWindow() {
  if (FWnd && IsWindow(FWnd)) {
    SetWindowLongPtr(FWnd, GWLP_USERDATA, 0);
    DestroyWindow(FWnd);
  }
}

TDialogItem& TDialogWindow::Add(TItemKind kind, int id, const TRect& rect, const String& text) {
  TDialogItem item;
  item.Kind = kind;
  item.Id = id;
  item.Rect = rect;
  item.Text = text;
  FItems.push_back(item);
  if (!FFocus && Focusable(FItems.back())) FFocus = id;
  return FItems.back();
}

TDialogItem* TDialogWindow::Item(int id) {
  for (auto& i : FItems)
    if (i.Id == id) return &i;
  return nullptr;
}

bool TDialogWindow::Focusable(const TDialogItem& item) const {
  return item.Visible && item.Enabled && item.Id != 0 &&
         (item.Kind == ikButton || item.Kind == ikEdit || item.Kind == ikList);
}

void TDialogWindow::SetFocusItem(int id) {
  if (TDialogItem* i = Item(id); i && Focusable(*i)) FFocus = id;
  Invalidate();
}

void TDialogWindow::SetListLines(int id, const std::vector<String>& lines) {
  TDialogItem* list = Item(id);
  if (!list) return;
  list->Lines = lines;
  list->Marked.assign(lines.size(), false);
  list->Current = -1;
  list->Top = 0;
  Invalidate();
}

void TDialogWindow::Invalidate() {
  if (FWnd) InvalidateRect(FWnd, nullptr, TRUE);
}

HWND TDialogWindow::Create(HWND owner) {
  if (FWnd) return FWnd;
  RegisterDialogClass();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPSIBLINGS;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
  RECT r{0, 0, FClient.cx, FClient.cy};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  RECT area{};
  HWND root = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (root && IsWindowVisible(root)) {
    GetWindowRect(root, &area);
  } else {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  }
  const int x = area.Left + (area.Width() - r.Width()) / 2;
  const int y = area.Top + (area.Height() - r.Height()) / 2;
  FWnd = CreateWindowEx(exStyle, kDialogClass, FCaption.c_str(), style, x, y, r.Width(), r.Height(), root, nullptr,
                        0, this);
  return FWnd;
}

int TDialogWindow::ShowModal(HWND owner, bool disableAllWindows) {
  HWND oldFocus = GetFocus();
  HWND oldActive = GetActiveWindow();
  if (!Create(owner)) return 0;
  FDone = false;
  ShowWindow(FWnd, SW_SHOW);
  SetActiveWindow(FWnd);
  SetFocus(FWnd);
  UpdateWindow(FWnd);
  RunModal(FWnd, disableAllWindows ? nullptr : owner, &FDone);
  // the windows are enabled again before this one goes, so that activation
  // can return to them
  if (FWnd && IsWindow(FWnd)) {
    ShowWindow(FWnd, SW_HIDE);
    SetWindowLongPtr(FWnd, GWLP_USERDATA, 0);
    DestroyWindow(FWnd);
  }
  FWnd = nullptr;
  if (oldActive && IsWindow(oldActive)) SetActiveWindow(oldActive);
  if (oldFocus && IsWindow(oldFocus)) SetFocus(oldFocus);
  return FDone ? FResult : 0;
}

void TDialogWindow::End(int result) {
  FResult = result;
  FDone = true;
}

TDialogItem* TDialogWindow::ItemAt(const TPoint& p) {
  for (auto& i : FItems)
    if (i.Visible && Inside(i.Rect, p)) return &i;
  return nullptr;
}

void TDialogWindow::MoveFocus(bool back) {
  std::vector<int> ids;
  for (auto& i : FItems)
    if (Focusable(i)) ids.push_back(i.Id);
  if (ids.empty()) return;
  size_t at = 0;
  for (size_t k = 0; k < ids.size(); ++k)
    if (ids[k] == FFocus) at = k;
  at = back ? (at + ids.size() - 1) % ids.size() : (at + 1) % ids.size();
  FFocus = ids[at];
  Invalidate();
}

void TDialogWindow::Press(int id) {
  TDialogItem* b = Item(id);
  if (!b || !b->Enabled || !b->Visible) return;
  if (OnButton)
    OnButton(id);
  else
    End(id);
}

void TDialogWindow::ListMove(TDialogItem& list, int index, bool toggle) {
  if (list.Lines.empty()) return;
  index = std::max(0, std::min(index, int(list.Lines.size()) - 1));
  const bool changed = index != list.Current || toggle;
  list.Current = index;
  if (list.Multi) {
    if (toggle) {
      list.Marked[size_t(index)] = !list.Marked[size_t(index)];
    } else {
      list.Marked.assign(list.Lines.size(), false);
      list.Marked[size_t(index)] = true;
    }
  }
  const int rows = std::max(1, list.Rect.Height() / LineHeight);
  if (list.Current < list.Top) list.Top = list.Current;
  if (list.Current >= list.Top + rows) list.Top = list.Current - rows + 1;
  Invalidate();
  if (changed && OnListChange) OnListChange(list.Id);
}

bool TDialogWindow::KeyDown(WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  TDialogItem* focus = Item(FFocus);
  switch (key) {
    case VK_TAB:
      MoveFocus(shift);
      return true;
    case VK_RETURN:
      if (focus && focus->Kind == ikButton) {
        Press(focus->Id);
      } else if (focus && focus->Kind == ikList && focus->Current >= 0 && OnListActivate) {
        OnListActivate(focus->Id, focus->Current);
      } else if (FDefault) {
        Press(FDefault);
      }
      return true;
    case VK_ESCAPE:
      if (FCancel) Press(FCancel);
      return true;
    case VK_SPACE:
      if (focus && focus->Kind == ikButton) {
        Press(focus->Id);
        return true;
      }
      if (focus && focus->Kind == ikList && focus->Multi && focus->Current >= 0) {
        ListMove(*focus, focus->Current, true);
        return true;
      }
      return false;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (focus && focus->Kind == ikList) {
        if (key == VK_UP || key == VK_DOWN) {
          const int to = focus->Current + (key == VK_UP ? -1 : 1);
          // Ctrl moves the caret of a multiple-selection list and leaves its marks
          if (focus->Multi && GetKeyState(VK_CONTROL) < 0) {
            if (to >= 0 && to < int(focus->Lines.size())) focus->Current = to;
            Invalidate();
          } else {
            ListMove(*focus, to, false);
          }
        }
        return true;
      }
      if (focus && focus->Kind == ikButton) {
        MoveFocus(key == VK_LEFT || key == VK_UP);
        return true;
      }
      return false;
    case VK_HOME:
    case VK_END:
      if (focus && focus->Kind == ikList) {
        ListMove(*focus, key == VK_HOME ? 0 : int(focus->Lines.size()) - 1, false);
        return true;
      }
      return false;
    case VK_BACK:
      if (focus && focus->Kind == ikEdit && !focus->Text.empty()) {
        focus->Text.pop_back();
        Invalidate();
        if (OnEditChange) OnEditChange(focus->Id);
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TDialogWindow::Char(char16_t ch) {
  TDialogItem* focus = Item(FFocus);
  if (focus && focus->Kind == ikEdit) {
    if (ch < 0x20) return false;
    focus->Text += ch;
    Invalidate();
    if (OnEditChange) OnEditChange(focus->Id);
    return true;
  }
  if (ch < 0x20) return false;
  const char16_t up = ch >= u'a' && ch <= u'z' ? char16_t(ch - 32) : ch;
  for (auto& i : FItems)
    if (i.Kind == ikButton && i.Visible && i.Enabled && Accelerator(i.Text) == up) {
      Press(i.Id);
      return true;
    }
  return false;
}

LRESULT TDialogWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (OnMessage) {
    bool handled = false;
    const LRESULT r = OnMessage(msg, wParam, lParam, handled);
    if (handled) return r;
  }
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(FWnd, &ps);
      Paint(dc);
      EndPaint(FWnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (KeyDown(wParam)) return 0;
      break;
    case WM_CHAR:
      if (Char(char16_t(wParam))) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      TDialogItem* item = ItemAt(p);
      if (!item || !item->Enabled) return 0;
      if (Focusable(*item)) FFocus = item->Id;
      if (item->Kind == ikButton) {
        FPressed = item->Id;
        SetCapture(FWnd);
      } else if (item->Kind == ikList) {
        const int index = item->Top + (p.Y - item->Rect.Top - 2) / LineHeight;
        if (index >= 0 && index < int(item->Lines.size())) {
          ListMove(*item, index, item->Multi && (wParam & MK_CONTROL));
          if (msg == WM_LBUTTONDBLCLK && OnListActivate) OnListActivate(item->Id, index);
        }
      }
      Invalidate();
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!FPressed) return 0;
      const int id = FPressed;
      FPressed = 0;
      ReleaseCapture();
      Invalidate();
      TDialogItem* item = ItemAt(TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (item && item->Id == id) Press(id);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (FPressed) {
        FPressed = 0;
        Invalidate();
      }
      return 0;
    case WM_MOUSEWHEEL: {
      TDialogItem* focus = Item(FFocus);
      if (focus && focus->Kind == ikList) {
        const int rows = std::max(1, focus->Rect.Height() / LineHeight);
        const int maxTop = std::max(0, int(focus->Lines.size()) - rows);
        focus->Top = std::max(0, std::min(maxTop, focus->Top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3));
        Invalidate();
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_CLOSE:
      if (FCancel) Press(FCancel);
      return 0;
    default:
      break;
  }
  return DefWindowProc(FWnd, msg, wParam, lParam);
}

void TDialogWindow::Paint(HDC dc) {
  RECT client{};
  GetClientRect(FWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (const auto& item : FItems)
    if (item.Visible) PaintItem(dc, item);
  SelectObject(dc, oldFont);
}

void TDialogWindow::PaintItem(HDC dc, const TDialogItem& item) {
  RECT r = item.Rect;
  const bool focused = item.Id != 0 && item.Id == FFocus && GetFocus() == FWnd;
  switch (item.Kind) {
    case ikText: {
      SetTextColor(dc, GetSysColor(item.Enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      DrawText(dc, item.Text.c_str(), int(item.Text.size()), &r,
               DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | (item.NoPrefix ? DT_NOPREFIX : 0));
      break;
    }
    case ikIcon:
      if (item.Icon) DrawIcon(dc, r.Left, r.Top, item.Icon);
      break;
    case ikButton: {
      const bool isDefault = item.Id == FDefault || focused;
      if (isDefault) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        r = RECT{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      }
      UINT state = DFCS_BUTTONPUSH;
      if (FPressed == item.Id) state |= DFCS_PUSHED;
      if (!item.Enabled) state |= DFCS_INACTIVE;
      DrawFrameControl(dc, &r, DFC_BUTTON, state);
      SetTextColor(dc, GetSysColor(item.Enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      RECT t = r;
      DrawText(dc, item.Text.c_str(), int(item.Text.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (focused) {
        RECT f{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3};
        DrawFocusRect(dc, &f);
      }
      break;
    }
    case ikEdit: {
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      RECT in{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
      FillRect(dc, &in, GetSysColorBrush(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      RECT t{in.Left + 2, in.Top, in.Right - 2, in.Bottom};
      DrawText(dc, item.Text.c_str(), int(item.Text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      if (focused) {
        RECT m = t;
        DrawText(dc, item.Text.c_str(), int(item.Text.size()), &m,
                 DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        RECT caret{std::min(m.Right, t.Right - 1), in.Top + 2, std::min(m.Right, t.Right - 1) + 1, in.Bottom - 2};
        FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      break;
    }
    case ikList: {
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      RECT in{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
      FillRect(dc, &in, GetSysColorBrush(COLOR_WINDOW));
      const int rows = std::max(1, in.Height() / LineHeight);
      for (int k = 0; k < rows; ++k) {
        const int index = item.Top + k;
        if (index >= int(item.Lines.size())) break;
        RECT line{in.Left, in.Top + k * LineHeight, in.Right, in.Top + (k + 1) * LineHeight};
        const bool selected = item.Multi ? bool(item.Marked[size_t(index)]) : index == item.Current;
        if (selected) FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT t{line.Left + 3, line.Top, line.Right - 2, line.Bottom};
        const String& s = item.Lines[size_t(index)];
        DrawText(dc, s.c_str(), int(s.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (focused && index == item.Current) DrawFocusRect(dc, &line);
      }
      break;
    }
  }
}

}  // namespace qvShell
