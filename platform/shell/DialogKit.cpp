// The shell's dialog windows and the modal loop they run in.

#include "platform/shell/DialogKit.h"

#include "core/ScopeGuard.h"
#include "platform/WinCtrl.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"

namespace qvShell {

namespace {

// Builds a dialog from a list of items and runs it modally with its own keyboard handling. Items
// can be described before a window exists; Create makes the window and then a control for each
// item, and the setters update both the stored item and a live control. ShowModal pumps messages
// through RunModal, which offers each one to DialogKey before it is dispatched; what the controls
// report comes back through DialogProc to WndProc. Buttons pressed by mouse or key meet in Press,
// and End sets the flag that stops the loop. The controls are gone when ShowModal returns, so
// their contents must be read before that.
const char16_t* const kDialogClass = u"#32770";

// Messages of the creation, before CreateWindowEx has returned the handle,
// get the default handling.
LRESULT DialogProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // CreateWindowEx passes the TDialogWindow as its creation parameter; storing it here lets
    // later messages find their object.
    SetWindowLongPtr(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* dlg = reinterpret_cast<TDialogWindow*>(GetWindowLongPtr(wnd, GWLP_USERDATA));
  if (!dlg || dlg->Handle() != wnd) return DefWindowProc(wnd, msg, wParam, lParam);
  return dlg->WndProc(msg, wParam, lParam);
}

void RegisterDialogClass() {
  WNDCLASSW probe{};
  // The class is registered once, and later dialogs find it here.
  if (GetClassInfo(0, kDialogClass, &probe)) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = &DialogProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);
}

// The accelerator of "&Yes": 'Y'.
char16_t Accelerator(const String& text) {
  // Stopping one short of the end means a trailing "&" has no letter and is passed over; empty
  // text gives 0 at once.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'&' && text[i + 1] != u'&') {
      const char16_t c = text[i + 1];
      return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
  return 0;
}

String ClassOf(HWND wnd) {
  char16_t name[64] = {};
  GetClassName(wnd, name, 64);
  return name;
}

// Tests the window class alone, so any control of class WC_BUTTON counts.
bool IsPushButton(HWND wnd) { return wnd && ClassOf(wnd) == WC_BUTTON; }

}  // namespace

// ---- The modal loop ---------------------------------------------------------------------------
void RunModal(HWND dialog, const bool* done, const TClosure<bool(const MSG&)>& keys) {
  // The flag is looked at between messages, so End lets the current handler finish before the loop
  // stops. The IsWindow test ends the loop if the dialog is destroyed some other way.
  while (!*done && IsWindow(dialog)) {
    MSG m;
    const BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessage gives 0 for WM_QUIT and has then taken it from the queue, so it is posted again
      // with the same exit code. A negative result is an error and just ends this loop.
      if (got == 0) PostQuitMessage(int(m.wParam));  // the loop outside ends too
      break;
    }
    // A message used as a dialog key is neither translated nor dispatched, so the focused control
    // does not see it.
    if (keys && keys(m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// ---- The dialog window -------------------------------------------------------------------------
TDialogWindow::TDialogWindow(const String& caption) : FCaption(caption) {}

TDialogWindow::~TDialogWindow() {
  if (FWnd && IsWindow(FWnd)) {
    // With the pointer cleared, DialogProc gives the messages sent during destruction to
    // DefWindowProc instead of calling into an object that is being torn down.
    SetWindowLongPtr(FWnd, GWLP_USERDATA, 0);
    DestroyWindow(FWnd);
  }
}

// Id 0 is never found, since many texts may share it; of duplicate ids the first one wins. The
// pointer leads into FItems, so an Add can invalidate it.
TDialogWindow::TItem* TDialogWindow::Item(int id) {
  for (auto& i : FItems)
    if (i.Id == id && id != 0) return &i;
  return nullptr;
}

const TDialogWindow::TItem* TDialogWindow::Item(int id) const {
  for (auto& i : FItems)
    if (i.Id == id && id != 0) return &i;
  return nullptr;
}

HWND TDialogWindow::Control(int id) const {
  const TItem* i = Item(id);
  return i ? i->Wnd : nullptr;
}

void TDialogWindow::Add(TItemKind kind, int id, const TRect& rect, const String& text) {
  TItem item;
  item.Kind = kind;
  item.Id = id;
  item.Rect = rect;
  item.Text = text;
  FItems.push_back(item);
  // The first item with an id that is not a text or an icon gets the initial focus, unless
  // SetFocusItem has chosen one already.
  if (!FFocus && id && kind != ikText && kind != ikIcon) FFocus = id;
  if (FWnd) MakeControl(FItems.back());
}

// Sets a flag that MakeControl turns into a window style, so it has to be called after Add and
// before Create. SetNoPrefix follows the same order.
void TDialogWindow::SetMultiSelect(int id) {
  if (TItem* i = Item(id)) i->Multi = true;
}

void TDialogWindow::SetNoPrefix(int id) {
  if (TItem* i = Item(id)) i->NoPrefix = true;
}

// The handle is kept for MakeControl, or sent on if the control exists. Nothing here destroys the
// icon, so it stays the caller's and must outlive its use.
void TDialogWindow::SetIcon(int id, HICON icon) {
  if (TItem* i = Item(id)) {
    i->Icon = icon;
    if (i->Wnd) SendMessage(i->Wnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
}

void TDialogWindow::SetFocusItem(int id) {
  FFocus = id;
  // Before the window is visible the id is just remembered, and ShowModal sets the focus from it.
  if (const TItem* i = Item(id); i && i->Wnd && FWnd && IsWindowVisible(FWnd)) FocusControl(i->Wnd);
}

String TDialogWindow::Text(int id) const {
  const TItem* i = Item(id);
  if (!i) return String();
  // Without a control the stored text is returned: what Add or SetText gave, not what the user
  // typed. An edit therefore has to be read while the dialog is open, for example in OnButton.
  if (!i->Wnd) return i->Text;
  const int n = GetWindowTextLength(i->Wnd);
  String s(size_t(n) + 1, u'\0');
  GetWindowText(i->Wnd, s.data(), n + 1);
  s.resize(size_t(n));
  return s;
}

void TDialogWindow::SetText(int id, const String& text) {
  TItem* i = Item(id);
  if (!i) return;
  i->Text = text;
  if (i->Wnd) {
    SetWindowText(i->Wnd, text.c_str());
    // the caret goes to the end, as after typing the text
    if (i->Kind == ikEdit) SendMessage(i->Wnd, EM_SETSEL, WPARAM(text.size()), LPARAM(text.size()));
  }
}

bool TDialogWindow::Enabled(int id) const {
  const TItem* i = Item(id);
  // An unknown id counts as disabled. With a control the window's state decides; before that, the
  // stored flag does.
  return i && (i->Wnd ? IsWindowEnabled(i->Wnd) != FALSE : i->Enabled);
}

void TDialogWindow::SetEnabled(int id, bool enabled) {
  TItem* i = Item(id);
  if (!i) return;
  i->Enabled = enabled;
  if (i->Wnd) EnableWindow(i->Wnd, enabled ? TRUE : FALSE);
}

void TDialogWindow::SetVisible(int id, bool visible) {
  TItem* i = Item(id);
  if (!i) return;
  i->Visible = visible;
  if (i->Wnd) ShowWindow(i->Wnd, visible ? SW_SHOWNA : SW_HIDE);
}

// The lines are stored as well, so that lines set before Create, or for an earlier showing, are
// filled in when MakeControl builds the control.
void TDialogWindow::SetListLines(int id, const std::vector<String>& lines) {
  TItem* i = Item(id);
  if (!i) return;
  i->Lines = lines;
  if (!i->Wnd) return;
  if (i->Kind == ikDropList) {
    SendMessage(i->Wnd, CB_RESETCONTENT, 0, 0);
    for (const String& line : lines) SendMessage(i->Wnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    return;
  }
  // Redrawing is off while the lines go in, so that a long list is not painted once per line; the
  // whole control is then invalidated to show the result.
  SendMessage(i->Wnd, WM_SETREDRAW, FALSE, 0);
  SendMessage(i->Wnd, LB_RESETCONTENT, 0, 0);
  for (const String& line : lines) SendMessage(i->Wnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessage(i->Wnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(i->Wnd, nullptr, TRUE);
}

int TDialogWindow::ListCurrent(int id) const {
  const TItem* i = Item(id);
  if (!i || !i->Wnd) return -1;
  if (i->Kind == ikDropList) {
    const LRESULT r = SendMessage(i->Wnd, CB_GETCURSEL, 0, 0);
    return r < 0 ? -1 : int(r);
  }
  // A multiple-selection list has no single selected entry, so the entry with the caret is taken.
  const LRESULT r = SendMessage(i->Wnd, i->Multi ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0);
  // The count test covers an empty list: a caret index of 0 is not below a count of 0 and gives
  // -1.
  return r < 0 || r >= SendMessage(i->Wnd, LB_GETCOUNT, 0, 0) ? -1 : int(r);
}

void TDialogWindow::SetListCurrent(int id, int index) {
  const TItem* i = Item(id);
  if (!i || !i->Wnd) return;
  SendMessage(i->Wnd, i->Kind == ikDropList ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(index), 0);
}

std::vector<int> TDialogWindow::ListSelection(int id) const {
  std::vector<int> selected;
  const TItem* i = Item(id);
  if (!i || !i->Wnd) return selected;
  // Single-selection lists and drop-down lists give one entry or none.
  if (!i->Multi) {
    const int cur = ListCurrent(id);
    if (cur >= 0) selected.push_back(cur);
    return selected;
  }
  const LRESULT n = SendMessage(i->Wnd, LB_GETSELCOUNT, 0, 0);
  if (n <= 0) return selected;
  std::vector<int> items(static_cast<size_t>(n), 0);
  const LRESULT got = SendMessage(i->Wnd, LB_GETSELITEMS, WPARAM(n), reinterpret_cast<LPARAM>(items.data()));
  // Cut to the number actually copied; an error result is negative and becomes 0, giving an empty
  // vector.
  items.resize(size_t(std::max<LRESULT>(got, 0)));
  return items;
}

// Turns a stored item into a child window, so FWnd must exist. Visibility, enabling and the flags
// go in as creation styles; font, icon and lines follow as messages once the control exists.
void TDialogWindow::MakeControl(TItem& item) {
  const TRect& r = item.Rect;
  DWORD style = WS_CHILD | (item.Visible ? WS_VISIBLE : 0) | (item.Enabled ? 0 : WS_DISABLED);
  DWORD exStyle = 0;
  const char16_t* cls = WC_STATIC;
  switch (item.Kind) {
    case ikText: style |= SS_LEFT | (item.NoPrefix ? SS_NOPREFIX : 0); break;
    case ikIcon: style |= SS_ICON; break;
    case ikButton:
      cls = WC_BUTTON;
      // This is just the first look; UpdateDefaultLook changes the style as the focus moves.
      style |= WS_TABSTOP | (item.Id == FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case ikEdit:
      cls = WC_EDIT;
      style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ikList:
      cls = WC_LISTBOX;
      style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (item.Multi ? LBS_EXTENDEDSEL : 0);
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ikTree:
      cls = WC_TREEVIEW;
      style |= WS_TABSTOP | WS_VSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ikDropList:
      cls = WC_COMBOBOX;
      style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
      break;
  }
  // a drop-down list's height is that of the field and its list together
  const int height = item.Kind == ikDropList ? r.Height() + 200 : r.Height();
  item.Wnd = CreateWindowEx(exStyle, cls, item.Text.c_str(), style, r.Left, r.Top, r.Width(), height, FWnd,
                            reinterpret_cast<HMENU>(intptr_t(item.Id)), 0, nullptr);
  if (!item.Wnd) return;
  SendMessage(item.Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  if (item.Kind == ikIcon && item.Icon) SendMessage(item.Wnd, STM_SETICON, reinterpret_cast<WPARAM>(item.Icon), 0);
  // SetListLines finds the item by its id, so a list needs an id other than 0 to be filled here.
  // It also assigns Lines, hence the copy as its source.
  if ((item.Kind == ikList || item.Kind == ikDropList) && !item.Lines.empty()) {
    const std::vector<String> lines = item.Lines;
    SetListLines(item.Id, lines);
  }
}

HWND TDialogWindow::Create(HWND owner) {
  if (FWnd) return FWnd;
  RegisterDialogClass();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
  RECT r{0, 0, FClient.cx, FClient.cy};
  // FClient is the size inside the frame; this grows the rectangle to the outer size, of which
  // just the width and height are used below.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  RECT area{};
  // The owner may be a control, so its top-level window is taken, both as the owner and as the
  // area to centre on.
  HWND root = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (root && IsWindowVisible(root))
    GetWindowRect(root, &area);
  else
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  // An owner at 100 and 800 wide with a dialog 300 wide gives 100 + (800 - 300) / 2 = 350.
  const int x = area.Left + (area.Width() - r.Width()) / 2;
  const int y = area.Top + (area.Height() - r.Height()) / 2;
  FWnd = CreateWindowEx(exStyle, kDialogClass, FCaption.c_str(), style, x, y, r.Width(), r.Height(), root, nullptr, 0,
                        this);
  if (!FWnd) return nullptr;
  // Done after FWnd is set, since the controls need it as their parent.
  for (auto& item : FItems) MakeControl(item);
  return FWnd;
}

int TDialogWindow::ShowModal(HWND owner) {
  // Both are read before the dialog appears, because showing it changes them; they are restored at
  // the end if those windows still exist.
  HWND oldFocus = GetFocus();
  HWND oldActive = GetActiveWindow();
  if (!Create(owner)) return 0;
  FDone = false;
  // modal before it shows, so that it opens above every window of the program
  BeginModalWindow(FWnd);
  {
    const HWND wnd = FWnd;
    // Runs when the block is left, before the window is hidden below. The handle is captured by
    // value, so it does not depend on FWnd.
    auto modalEnd = ScopeExit([wnd] { EndModalWindow(wnd); });
    ShowWindow(FWnd, SW_SHOW);
    SetActiveWindow(FWnd);
    if (const TItem* i = Item(FFocus); i && i->Wnd)
      FocusControl(i->Wnd);
    else
      SetFocus(FWnd);
    UpdateWindow(FWnd);
    RunModal(FWnd, &FDone, [this](const MSG& m) { return DialogKey(m); });
  }
  // the windows are enabled again before this one goes, so that activation
  // can return to them
  if (FWnd && IsWindow(FWnd)) {
    ShowWindow(FWnd, SW_HIDE);
    SetWindowLongPtr(FWnd, GWLP_USERDATA, 0);
    DestroyWindow(FWnd);
  }
  FWnd = nullptr;
  // The items keep their description but lose their handles, so a second ShowModal creates window
  // and controls afresh.
  for (auto& i : FItems) i.Wnd = nullptr;
  if (oldActive && IsWindow(oldActive)) SetActiveWindow(oldActive);
  if (oldFocus && IsWindow(oldFocus)) SetFocus(oldFocus);
  // A loop ended by WM_QUIT or by the window's destruction leaves FDone false, and a result from
  // an earlier showing is not returned.
  return FDone ? FResult : 0;
}

// Closes nothing itself: RunModal sees FDone after the current message, and ShowModal then takes
// the window down.
void TDialogWindow::End(int result) {
  FResult = result;
  FDone = true;
}

// The common path for clicks, Enter, Esc, mnemonics and WM_CLOSE. A disabled or hidden button does
// nothing, even as the default or cancel button. With an OnButton handler the dialog stays open
// until that handler calls End.
void TDialogWindow::Press(int id) {
  const TItem* b = Item(id);
  if (!b || !b->Wnd || !IsWindowEnabled(b->Wnd) || !IsWindowVisible(b->Wnd)) return;
  if (OnButton)
    OnButton(id);
  else
    End(id);
}

void TDialogWindow::FocusControl(HWND control) {
  // Remembered so that WM_SETFOCUS can put the focus back here when the dialog window itself
  // receives it.
  FFocus = GetDlgCtrlID(control);
  SetFocus(control);
  // Selects the whole text, so that typing replaces it.
  if (ClassOf(control) == WC_EDIT) SendMessage(control, EM_SETSEL, 0, -1);
  UpdateDefaultLook();
}

// A focused push button looks like the default one; otherwise the default does.
void TDialogWindow::UpdateDefaultLook() {
  HWND focus = GetFocus();
  const bool buttonFocused = IsPushButton(focus) && GetParent(focus) == FWnd;
  for (const auto& i : FItems) {
    if (i.Kind != ikButton || !i.Wnd) continue;
    const bool def = buttonFocused ? i.Wnd == focus : i.Id == FDefault;
    SendMessage(i.Wnd, BM_SETSTYLE, def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// Moves in the order the items were added, over visible, enabled controls that are tab stops.
// buttonsOnly limits it to push buttons, for the arrow keys.
void TDialogWindow::MoveFocus(bool back, bool buttonsOnly) {
  std::vector<HWND> stops;
  for (const auto& i : FItems)
    if (i.Wnd && IsWindowVisible(i.Wnd) && IsWindowEnabled(i.Wnd) && (GetWindowLong(i.Wnd, GWL_STYLE) & WS_TABSTOP) &&
        (!buttonsOnly || i.Kind == ikButton))
      stops.push_back(i.Wnd);
  if (stops.empty()) return;
  HWND focus = GetFocus();
  size_t at = stops.size();
  for (size_t k = 0; k < stops.size(); ++k)
    if (stops[k] == focus) at = k;
  // The size as index means the focus is on none of the stops: start at the last one going back,
  // else at the first. Otherwise the step wraps: with three stops, back from 0 gives (0 + 3 - 1) %
  // 3 = 2.
  if (at == stops.size())
    at = back ? stops.size() - 1 : 0;
  else
    at = back ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
  FocusControl(stops[at]);
}

// The item of a mnemonic: a button is pressed; a text gives the focus to
// the control after it (its field).
bool TDialogWindow::Mnemonic(char16_t c) {
  const char16_t up = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  for (size_t k = 0; k < FItems.size(); ++k) {
    const TItem& i = FItems[k];
    // Text gives an empty string for id 0, so such labels fall back to their stored text; without
    // that, a label added without an id would have no mnemonic.
    if ((i.Kind != ikButton && i.Kind != ikText) || i.NoPrefix || !i.Wnd || !IsWindowVisible(i.Wnd) ||
        Accelerator(Text(i.Id).empty() ? i.Text : Text(i.Id)) != up)
      continue;
    if (i.Kind == ikButton) {
      // A disabled button does not use up the letter; a later item with the same one can still
      // answer.
      if (!IsWindowEnabled(i.Wnd)) continue;
      Press(i.Id);
      return true;
    }
    // Looks for the next usable tab stop, which skips further texts and icons. For a label "&Name"
    // followed by an edit, N focuses the edit. If nothing follows, the outer search goes on.
    for (size_t n = k + 1; n < FItems.size(); ++n) {
      const TItem& field = FItems[n];
      if (field.Wnd && IsWindowVisible(field.Wnd) && IsWindowEnabled(field.Wnd) &&
          (GetWindowLong(field.Wnd, GWL_STYLE) & WS_TABSTOP)) {
        FocusControl(field.Wnd);
        return true;
      }
    }
  }
  return false;
}

bool TDialogWindow::DialogKey(const MSG& m) {
  // The loop fetches messages for other windows of the thread too; those are left alone.
  if (!FWnd || (m.hwnd != FWnd && !IsChild(FWnd, m.hwnd))) return false;
  HWND focus = GetFocus();
  // The id counts just for a direct child of the dialog; otherwise it is 0, which Item does not
  // find, and focused is null.
  const int focusId = focus && GetParent(focus) == FWnd ? GetDlgCtrlID(focus) : 0;
  const TItem* focused = Item(focusId);
  // an open drop-down list takes its own Enter and Esc
  if (focused && focused->Kind == ikDropList && SendMessage(focus, CB_GETDROPPEDSTATE, 0, 0) &&
      (m.message == WM_KEYDOWN || m.message == WM_CHAR))
    return false;
  if (m.message == WM_KEYDOWN) {
    switch (m.wParam) {
      case VK_TAB: MoveFocus(GetKeyState(VK_SHIFT) < 0, false); return true;
      case VK_RETURN:
        // A focused button goes before the default one. A list with a current entry activates it
        // if there is a handler; in the remaining cases the default button is pressed.
        if (focused && focused->Kind == ikButton) {
          Press(focusId);
        } else if (focused && focused->Kind == ikList && OnListActivate && ListCurrent(focusId) >= 0) {
          OnListActivate(focusId, ListCurrent(focusId));
        } else if (FDefault) {
          Press(FDefault);
        }
        return true;
      case VK_ESCAPE:
        if (FCancel) Press(FCancel);
        return true;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (focused && focused->Kind == ikButton) {
          MoveFocus(m.wParam == VK_LEFT || m.wParam == VK_UP, true);
          return true;
        }
        // Elsewhere the arrows belong to the control, which moves its caret or selection with
        // them.
        return false;
      default: return false;
    }
  }
  if (m.message == WM_CHAR) {
    // Enter, Esc and Tab were used as keys; their characters are not typed
    if (m.wParam == u'\r' || m.wParam == 0x1B || m.wParam == u'\t') return true;
    // a list, a tree or an edit takes the letters typed into it
    const LRESULT code = focus ? SendMessage(focus, WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&m)) : 0;
    // A control that wants characters or holds a text selection keeps the letter, so typing into
    // an edit cannot press a button.
    if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_HASSETSEL)) return false;
    return Mnemonic(char16_t(m.wParam));
  }
  // With Alt held the focused control is not asked, so mnemonics work from inside an edit too. An
  // unmatched letter returns false and is dispatched as usual.
  if (m.message == WM_SYSCHAR) return Mnemonic(char16_t(m.wParam));
  return false;
}

LRESULT TDialogWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The handler sees each message before the dialog does; setting handled skips everything below,
  // including the button and close handling.
  if (OnMessage) {
    bool handled = false;
    const LRESULT r = OnMessage(msg, wParam, lParam, handled);
    if (handled) return r;
  }
  switch (msg) {
    case WM_COMMAND: {
      // A control's notification carries its id in the low word of wParam and the notification
      // code in the high word.
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      const TItem* item = Item(id);
      if (!item) return 0;
      if (item->Kind == ikButton && code == BN_CLICKED) {
        Press(id);
      } else if ((item->Kind == ikList && code == LBN_SELCHANGE) ||
                 (item->Kind == ikDropList && code == CBN_SELCHANGE)) {
        if (OnListChange) OnListChange(id);
      } else if (item->Kind == ikList && code == LBN_DBLCLK) {
        if (OnListActivate && ListCurrent(id) >= 0) OnListActivate(id, ListCurrent(id));
      }
      return 0;
    }
    case WM_SETFOCUS:
      // the focus goes on to the control that had it
      if (const TItem* i = Item(FFocus); i && i->Wnd && IsWindowVisible(i->Wnd)) SetFocus(i->Wnd);
      return 0;
    case WM_CLOSE:
      // Closing goes through the cancel button and returns 0. DefWindowProc would destroy the
      // window itself, without a result for ShowModal.
      if (FCancel) Press(FCancel);
      return 0;
    default: break;
  }
  return DefWindowProc(FWnd, msg, wParam, lParam);
}

}  // namespace qvShell
