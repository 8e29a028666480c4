// Menus: menu handles and their items, the window menu, and popup menus with
// their own modal loop driven by the mouse and the keyboard.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/WinText.h"
#include "platform/wm/WmState.h"

using namespace qvWm;

namespace {

// One entry of a menu. Text is the entry's own copy, while the bitmaps are plain handles that
// nothing here deletes. Sub links to another menu by handle, and DestroyMenu follows that link, so
// a submenu lives no longer than the menu holding it unless RemoveMenu detaches it first.
struct TItem {
  UINT Type = MFT_STRING;
  UINT State = 0;
  UINT Id = 0;
  HMENU Sub = nullptr;
  String Text;
  HBITMAP Bitmap = nullptr, Checked = nullptr, Unchecked = nullptr;
  ULONG_PTR Data = 0;
  TRect Rect;  // in the menu window's client coordinates while it is shown
};

// Items are held by value, so inserting or erasing one can invalidate every TItem pointer or
// reference into the same menu. Fetch the item again after such a change.
struct TMenu {
  bool Popup = true;
  std::vector<TItem> Items;
  DWORD Style = 0;
  UINT MaxHeight = 0;
  HBRUSH Back = nullptr;
  DWORD HelpId = 0;
  ULONG_PTR MenuData = 0;
};

// Each menu sits behind a unique_ptr, so a TMenu pointer stays good while other menus are added or
// removed, until its own menu is destroyed.
std::map<uintptr_t, std::unique_ptr<TMenu>>& Menus() {
  static std::map<uintptr_t, std::unique_ptr<TMenu>> m;
  return m;
}
uintptr_t gNextMenu = 0x4000;  // handles are never reused
// Window menus that GetSystemMenu has built so far, by window. An entry can outlive its menu if
// the handle was destroyed directly, so the handle has to be looked up again before use.
std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> m;
  return m;
}

// Turns a handle into its menu. Null and destroyed handles simply are not in the map and give
// nullptr, so callers may pass what they were given without checking first.
TMenu* Find(HMENU h) {
  auto it = Menus().find(reinterpret_cast<uintptr_t>(h));
  return it == Menus().end() ? nullptr : it->second.get();
}

// The map owns the new menu. The handle is only its key, not an address.
HMENU NewMenu(bool popup) {
  const uintptr_t h = gNextMenu++;
  auto m = std::make_unique<TMenu>();
  m->Popup = popup;
  Menus()[h] = std::move(m);
  return reinterpret_cast<HMENU>(h);
}

// The item by command (searching submenus too) or by position.
TItem* Locate(HMENU h, UINT item, bool byPosition, HMENU* owner = nullptr, size_t* index = nullptr) {
  // The owner and index outputs are written only on success, so callers can preset them with a
  // fallback.
  TMenu* m = Find(h);
  if (!m) return nullptr;
  if (byPosition) {
    if (item >= m->Items.size()) return nullptr;
    if (owner) *owner = h;
    if (index) *index = item;
    return &m->Items[item];
  }
  // The search by command goes depth first and takes the first match, so an id in an earlier
  // submenu wins over the same id further down this menu.
  for (size_t i = 0; i < m->Items.size(); ++i) {
    TItem& it = m->Items[i];
    // An entry that opens a submenu is never matched by its own id, which FromFlags fills from the
    // submenu's handle and which could collide with a real command.
    if (it.Sub) {
      if (TItem* deeper = Locate(it.Sub, item, false, owner, index)) return deeper;
      continue;
    }
    if (it.Id == item && !(it.Type & MFT_SEPARATOR)) {
      if (owner) *owner = h;
      if (index) *index = i;
      return &it;
    }
  }
  return nullptr;
}

// MF_BYCOMMAND is zero, so a missing MF_BYPOSITION means a search by command.
TItem* LocateByFlags(HMENU h, UINT item, UINT flags, HMENU* owner = nullptr, size_t* index = nullptr) {
  return Locate(h, item, (flags & MF_BYPOSITION) != 0, owner, index);
}

// Rewrites an entry from the flags of the older menu calls. The text argument has three meanings:
// a bitmap handle with MF_BITMAP, the owner's data with MF_OWNERDRAW, otherwise a string. The
// check mark bitmaps are left alone, so ModifyMenu keeps them.
void FromFlags(TItem& it, UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
  it.Type = flags & (MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW | MFT_SEPARATOR | MFT_RIGHTJUSTIFY);
  it.State = flags & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
  if (flags & MF_POPUP) {
    it.Sub = reinterpret_cast<HMENU>(idOrSub);
    it.Id = UINT(idOrSub);
  } else {
    it.Sub = nullptr;
    it.Id = UINT(idOrSub);
  }
  it.Text.clear();
  it.Bitmap = nullptr;
  it.Data = 0;
  if (flags & MF_BITMAP)
    it.Bitmap = reinterpret_cast<HBITMAP>(const_cast<char16_t*>(text));
  else if (flags & MF_OWNERDRAW)
    it.Data = reinterpret_cast<ULONG_PTR>(text);
  else if (!(flags & MF_SEPARATOR) && text)
    it.Text = text;
}

// MF_POPUP is not kept in Type. It is derived from Sub here, so the two cannot disagree.
UINT StateFlags(const TItem& it) {
  UINT f = it.Type | it.State;
  if (it.Sub) f |= MF_POPUP;
  return f;
}

// Grayed entries still count as selectable: the highlight can rest on them, and only choosing them
// is refused through Enabled.
bool Selectable(const TItem& it) { return !(it.Type & MFT_SEPARATOR); }
bool Enabled(const TItem& it) { return !(it.State & MFS_GRAYED); }

// Gives the letter after the first single ampersand, in upper case for a to z: "Mi&nimize" gives
// N. A doubled ampersand stands for a literal one and is skipped as a pair, and one at the very
// end is ignored. The result is 0 when there is no mnemonic.
char16_t Mnemonic(const String& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'&') {
      if (text[i + 1] == u'&') {
        ++i;
        continue;
      }
      char16_t c = text[i + 1];
      return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
  return 0;
}

// ---- Tracking ---------------------------------------------------------------
struct TLevel {
  // One open menu window. Sel is an index into the menu's items, or -1 when nothing is
  // highlighted.
  HMENU Menu = nullptr;
  HWND Wnd = nullptr;
  int Sel = -1;
};

// State of one modal run. Levels[0] is the menu that was asked for and the last level is the
// deepest open submenu, which is the one the keyboard acts on. Result stays 0 unless an item is
// chosen.
struct TTracker {
  HWND Owner = nullptr;
  UINT Flags = 0;
  bool System = false;
  std::vector<TLevel> Levels;
  bool Done = false;
  UINT Result = 0;
};

// Points at the TTracker on the stack of the running Track call and is null otherwise. It also
// serves as the lock that refuses a second menu while one is open.
TTracker* gTracker = nullptr;
constexpr int kBorder = 3;

// Sends to the owner unless TPM_NONOTIFY is set or the owner is gone. The owner's handler runs
// inside this call and may change menus or end windows, so callers must look up levels and items
// again afterwards.
void Notify(UINT msg, WPARAM w, LPARAM l) {
  if (gTracker && !(gTracker->Flags & TPM_NONOTIFY) && Rec(gTracker->Owner)) SendInternal(gTracker->Owner, msg, w, l);
}

// Creates a new font on each call, and the caller has to delete it.
HFONT MenuFont() {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  return CreateFontIndirect(&m.lfMenuFont);
}

// The label and the shortcut after its tab, each as wide as the menu font makes it.
int TextWidth(const String& text) {
  HDC dc = GetDC(nullptr);
  HFONT font = MenuFont();
  HGDIOBJ old = SelectObject(dc, font);
  int width = 0;
  // Without a tab, find gives npos: the first part is then the whole text and the second is empty.
  const size_t tab = text.find(u'\t');
  for (const String& part : {text.substr(0, tab), tab == String::npos ? String() : text.substr(tab + 1)}) {
    if (part.empty()) continue;
    RECT rc{0, 0, 0, 0};
    // DT_NOPREFIX is not given, so the ampersand marking a mnemonic adds no width, just as it is
    // not drawn in the label.
    DrawText(dc, part.c_str(), int(part.size()), &rc, DT_SINGLELINE | DT_CALCRECT);
    width += rc.Right - rc.Left;
  }
  if (tab != String::npos) width += 24;  // room between the label and the shortcut
  // The old font goes back first, because a font still selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return width;
}

void DrawItemText(HDC dc, const TItem& it, const RECT& r, bool selected) {
  HFONT font = MenuFont();
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const bool grayed = !Enabled(it);
  // Gray wins over the highlight colour, so a disabled entry still looks disabled while it is
  // selected.
  SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  const size_t tab = it.Text.find(u'\t');
  const String label = it.Text.substr(0, tab);
  // The 20 pixels on the left leave room for the 16 pixel check mark and the 16 on the right for
  // the submenu arrow. LayoutMenu adds 40 to the text width, which covers both with 4 to spare.
  RECT tr{r.Left + 20, r.Top, r.Right - 16, r.Bottom};
  DrawText(dc, label.c_str(), int(label.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (tab != String::npos) {
    const String keys = it.Text.substr(tab + 1);
    // Label and shortcut share one rectangle, aligned to opposite sides. DT_NOPREFIX keeps an
    // ampersand in the shortcut as a plain character.
    DrawText(dc, keys.c_str(), int(keys.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

// Sizes the items of a menu (asking the owner for owner-drawn ones) and gives the window size.
TSize LayoutMenu(HMENU h) {
  TMenu* m = Find(h);
  TSize size{0, 0};
  if (!m) return size;
  const int itemH = GetSystemMetrics(SM_CYMENU);
  // Items stack downwards from the top border. With an item height of 20, an item, a separator and
  // an item take 3 to 23, 23 to 32 and 32 to 52, and the window becomes 55 high.
  int y = kBorder, width = 0;
  for (TItem& it : m->Items) {
    int w = 0, hgt = itemH;
    if (it.Type & MFT_SEPARATOR) {
      hgt = itemH / 2 - 1;
    } else if (it.Type & MFT_OWNERDRAW) {
      // The struct starts with the standard height and no width, so these values stand if the
      // owner does not answer.
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.Id, 0, UINT(itemH), it.Data};
      if (gTracker && Rec(gTracker->Owner))
        SendInternal(gTracker->Owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      w = int(mis.itemWidth);
      hgt = int(mis.itemHeight);
    } else {
      w = TextWidth(it.Text) + 2 * 16 + 8;
    }
    width = std::max(width, w);
    // The right edge is not known until the widest item has been measured, so the second loop
    // fills it in.
    it.Rect = {kBorder, y, 0, y + hgt};
    y += hgt;
  }
  width = std::max(width, 40);
  for (TItem& it : m->Items) it.Rect.Right = kBorder + width;
  size = {width + 2 * kBorder, y + kBorder};
  return size;
}

// Finds its menu by looking for the window among the open levels. A window that is not there gets
// only the background and the edge.
void DrawMenuWindow(HWND wnd, HDC dc) {
  HMENU h = nullptr;
  int sel = -1;
  if (gTracker)
    for (auto& l : gTracker->Levels)
      if (l.Wnd == wnd) h = l.Menu, sel = l.Sel;
  TMenu* m = Find(h);
  RECT all;
  GetClientRect(wnd, &all);
  FillRect(dc, &all, m && m->Back ? m->Back : GetSysColorBrush(COLOR_MENU));
  RECT edge = all;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  if (!m) return;
  for (size_t i = 0; i < m->Items.size(); ++i) {
    TItem& it = m->Items[i];
    RECT r = it.Rect;
    const bool selected = int(i) == sel;
    if (it.Type & MFT_SEPARATOR) {
      RECT line{r.Left + 1, r.Top + r.Height() / 2 - 1, r.Right - 1, r.Top + r.Height() / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    // The owner paints the whole entry, including its highlight and check mark. As in Win32, the
    // window field of the struct carries the menu handle.
    if (it.Type & MFT_OWNERDRAW) {
      UINT state = 0;
      if (selected) state |= ODS_SELECTED;
      if (it.State & MFS_GRAYED) state |= ODS_GRAYED | ODS_DISABLED;
      if (it.State & MFS_CHECKED) state |= ODS_CHECKED;
      if (it.State & MFS_DEFAULT) state |= ODS_DEFAULT;
      DRAWITEMSTRUCT dis{ODT_MENU, 0, it.Id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(h), dc, r, it.Data};
      if (gTracker && Rec(gTracker->Owner))
        SendInternal(gTracker->Owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    DrawItemText(dc, it, r, selected);
    if (it.State & MFS_CHECKED) {
      // The mark is drawn into a monochrome bitmap and then copied. Copying one bit pixels to a
      // colour DC turns black into the text colour and white into the background colour, so
      // setting those two colours makes the glyph match the highlighted or normal row.
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP mark = CreateBitmap(16, 16, 1, 1, nullptr);
      HGDIOBJ old = SelectObject(mem, mark);
      RECT mr{0, 0, 16, 16};
      DrawFrameControl(mem, &mr, DFC_MENU, (it.Type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK);
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
      BitBlt(dc, r.Left, r.Top + (r.Height() - 16) / 2, 16, 16, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(mark);
      DeleteDC(mem);
    }
    if (it.Sub) {
      // The arrow takes the last 16 pixels of the row, centred vertically: a row 20 high leaves 2
      // pixels above and below.
      RECT ar{r.Right - 16, r.Top + (r.Height() - 16) / 2, r.Right, r.Top + (r.Height() - 16) / 2 + 16};
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP mark = CreateBitmap(16, 16, 1, 1, nullptr);
      HGDIOBJ old = SelectObject(mem, mark);
      RECT mr{0, 0, 16, 16};
      DrawFrameControl(mem, &mr, DFC_MENU, DFCS_MENUARROW);
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
      BitBlt(dc, ar.Left, ar.Top, 16, 16, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(mark);
      DeleteDC(mem);
    }
  }
}

LRESULT MenuWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      DrawMenuWindow(wnd, dc);
      EndPaint(wnd, &ps);
      return 0;
    }
    // WM_PAINT fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return TRUE;
    // A click in the menu must not take the activation away from the owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

// Registers the window class the first time a menu is shown and finds it registered afterwards.
const char16_t* MenuClass() {
  WNDCLASSW known{};
  if (!GetClassInfo(0, u"#32768", &known)) {
    WNDCLASSW wc{};
    wc.style = CS_SAVEBITS | CS_DROPSHADOW;
    wc.lpfnWndProc = &MenuWindowProc;
    wc.lpszClassName = u"#32768";
    wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
    RegisterClass(&wc);
  }
  return u"#32768";
}

// UpdateWindow paints at once instead of waiting for the modal loop to fetch a paint message, so
// the highlight keeps up with the input.
void Repaint(const TLevel& l) {
  if (Rec(l.Wnd)) {
    InvalidateRect(l.Wnd, nullptr, FALSE);
    UpdateWindow(l.Wnd);
  }
}

// Opens a menu level at a screen point, kept inside the work area.
void OpenLevel(HMENU menu, int x, int y, UINT flags, int index) {
  if (!gTracker || !Find(menu)) return;
  // The low word is the position of the parent entry and the high word tells whether this is the
  // window menu. Sending this before the layout lets the owner fill or alter the menu and still
  // have it measured correctly.
  Notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(WORD(index), gTracker->System ? 1 : 0));
  // The owner's handler may have destroyed the menu, so it is looked up again.
  if (!gTracker || !Find(menu)) return;
  const TSize size = LayoutMenu(menu);
  if (flags & TPM_RIGHTALIGN)
    x -= size.cx;
  else if (flags & TPM_CENTERALIGN)
    x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN)
    y -= size.cy;
  else if (flags & TPM_VCENTERALIGN)
    y -= size.cy / 2;
  MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
  GetMonitorInfo(MonitorFromPoint({x, y}, MONITOR_DEFAULTTONEAREST), &mi);
  // A menu too far right slides back to the edge, while one too low flips above its anchor. With
  // the work area ending at 1000, a menu 120 high opened at 950 would reach 1070, so it starts at
  // 830.
  if (x + size.cx > mi.rcWork.Right) x = mi.rcWork.Right - size.cx;
  if (y + size.cy > mi.rcWork.Bottom) y = std::max<int>(mi.rcWork.Top, y - size.cy);
  // The left and top limits come last, so a menu larger than the work area keeps its upper left
  // corner visible.
  x = std::max<int>(x, mi.rcWork.Left);
  y = std::max<int>(y, mi.rcWork.Top);
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MenuClass(), u"", WS_POPUP, x, y,
                            size.cx, size.cy, gTracker->Owner, nullptr, 0, nullptr);
  // The level must be listed before the window is shown, since DrawMenuWindow finds the menu to
  // paint through this list.
  gTracker->Levels.push_back({menu, wnd, -1});
  SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(wnd);
}

// Closes from the deepest level until keep levels remain, with 0 closing them all. Each level
// leaves the list before its window is destroyed, so messages sent during the destruction no
// longer find it.
void CloseLevelsAbove(size_t keep) {
  while (gTracker && gTracker->Levels.size() > keep) {
    HWND w = gTracker->Levels.back().Wnd;
    gTracker->Levels.pop_back();
    if (Rec(w)) DestroyWindow(w);
  }
}

// Moves the highlight of one level, with -1 clearing it. Deeper levels belong to the previous
// highlight and are closed first, which makes this level the deepest.
void Select(size_t level, int index) {
  if (!gTracker || level >= gTracker->Levels.size()) return;
  CloseLevelsAbove(level + 1);
  TLevel& l = gTracker->Levels[level];
  if (l.Sel == index) return;
  l.Sel = index;
  TMenu* m = Find(l.Menu);
  if (m && index >= 0 && size_t(index) < m->Items.size()) {
    const TItem& it = m->Items[size_t(index)];
    UINT f = (StateFlags(it) | MF_HILITE) & 0xFFFF;
    if (gTracker->System) f |= MF_SYSMENU;
    // WM_MENUSELECT names a submenu entry by its position and any other entry by its command id.
    Notify(WM_MENUSELECT, MAKEWPARAM(WORD(it.Sub ? UINT(index) : it.Id), WORD(f)), reinterpret_cast<LPARAM>(l.Menu));
  }
  // The owner's handler may have closed levels, so the level is checked and fetched again rather
  // than used through the old reference.
  if (gTracker && level < gTracker->Levels.size()) Repaint(gTracker->Levels[level]);
}

void OpenSub(size_t level) {
  if (!gTracker || level >= gTracker->Levels.size()) return;
  // A copy, because OpenLevel appends to Levels and could move the elements under a reference.
  TLevel l = gTracker->Levels[level];
  TMenu* m = Find(l.Menu);
  if (!m || l.Sel < 0 || size_t(l.Sel) >= m->Items.size()) return;
  const TItem& it = m->Items[size_t(l.Sel)];
  // Does nothing if a deeper level is already open, so there is at most one submenu per level.
  if (!it.Sub || !Enabled(it) || gTracker->Levels.size() > level + 1) return;
  // Raising the submenu by its own border lines its first item up with the parent entry: an entry
  // at 23 puts the window at 20 and the first item at 23 again.
  POINT p{it.Rect.Right, it.Rect.Top - kBorder};
  ClientToScreen(l.Wnd, &p);
  OpenLevel(it.Sub, p.X, p.Y, 0, l.Sel);
  if (gTracker && gTracker->Levels.size() > level + 1) Select(level + 1, -1);
}

// Only records the choice. The loop in Track sees Done, closes the windows and returns the id. An
// id of 0 cannot be told from a cancelled menu.
void Choose(const TItem& it) {
  gTracker->Done = true;
  gTracker->Result = it.Id;
}

// Moves the selection of the deepest level by one selectable item.
void Step(int dir) {
  TLevel& l = gTracker->Levels.back();
  TMenu* m = Find(l.Menu);
  if (!m || m->Items.empty()) return;
  const int n = int(m->Items.size());
  int i = l.Sel;
  // At most n tries, so a menu made only of separators cannot loop forever.
  for (int k = 0; k < n; ++k) {
    // With no selection, down starts at the first item and up at the last. Otherwise it wraps:
    // with 4 items, down from 3 gives (3 + 1 + 4) % 4 = 0 and up from 0 gives (0 - 1 + 4) % 4 = 3.
    i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
    if (Selectable(m->Items[size_t(i)])) break;
  }
  Select(gTracker->Levels.size() - 1, i);
}

void Key(WPARAM vk) {
  TLevel& l = gTracker->Levels.back();
  TMenu* m = Find(l.Menu);
  switch (vk) {
    case VK_DOWN: Step(1); break;
    case VK_UP: Step(-1); break;
    case VK_RIGHT: OpenSub(gTracker->Levels.size() - 1); break;
    case VK_LEFT:
    case VK_ESCAPE:
      // Left and Escape both close the deepest submenu. On the first level only Escape ends the
      // menu, and Left does nothing.
      if (gTracker->Levels.size() > 1)
        CloseLevelsAbove(gTracker->Levels.size() - 1);
      else if (vk == VK_ESCAPE)
        gTracker->Done = true;
      break;
    case VK_RETURN:
      // Enter opens a submenu or chooses an enabled item. On a disabled item it ends the menu with
      // no result, and without a selection it does nothing.
      if (m && l.Sel >= 0 && size_t(l.Sel) < m->Items.size()) {
        const TItem& it = m->Items[size_t(l.Sel)];
        if (it.Sub)
          OpenSub(gTracker->Levels.size() - 1);
        else if (Enabled(it))
          Choose(it);
        else
          gTracker->Done = true;
      }
      break;
    default: break;
  }
}

void Char(char16_t ch) {
  TLevel& l = gTracker->Levels.back();
  TMenu* m = Find(l.Menu);
  if (!m) return;
  // Mnemonic gives upper case letters, so the typed one is folded the same way.
  if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - 32);
  for (size_t i = 0; i < m->Items.size(); ++i) {
    const TItem& it = m->Items[i];
    if (!Selectable(it) || Mnemonic(it.Text) != ch) continue;
    // Only the first item with this letter counts. A grayed one is highlighted, but the menu stays
    // open.
    Select(gTracker->Levels.size() - 1, int(i));
    if (it.Sub)
      OpenSub(gTracker->Levels.size() - 1);
    else if (Enabled(it))
      Choose(it);
    return;
  }
}

// The level and item under a screen point; false outside every menu window.
bool ItemAt(TPoint pt, size_t& level, int& index) {
  // The deepest level is tried first, because a submenu may lie over its parent.
  for (size_t k = gTracker->Levels.size(); k-- > 0;) {
    const TLevel& l = gTracker->Levels[k];
    RECT wr;
    if (!GetWindowRect(l.Wnd, &wr) || pt.X < wr.Left || pt.X >= wr.Right || pt.Y < wr.Top || pt.Y >= wr.Bottom)
      continue;
    level = k;
    // Inside the window but on no item, as over the border, the index stays -1 and the function
    // still returns true.
    index = -1;
    if (TMenu* m = Find(l.Menu)) {
      // Menu windows are plain popups without a frame, so window and client coordinates agree and
      // the item rectangles can be compared directly.
      const TPoint local{pt.X - wr.Left, pt.Y - wr.Top};
      for (size_t i = 0; i < m->Items.size(); ++i) {
        const TRect& r = m->Items[i].Rect;
        if (local.X >= r.Left && local.X < r.Right && local.Y >= r.Top && local.Y < r.Bottom) index = int(i);
      }
    }
    return true;
  }
  return false;
}

// Runs a menu until an item is chosen or the menu is dismissed, and returns the command or 0. It
// refuses a dead menu, a dead owner or a second menu while one is open. Messages are fetched here
// and turned into calls to Select, OpenSub and Choose instead of reaching the menu windows.
UINT Track(HMENU menu, UINT flags, int x, int y, HWND owner, bool system) {
  if (!Find(menu) || !Rec(owner) || gTracker) return 0;
  TTracker tracker;
  tracker.Owner = owner;
  tracker.Flags = flags;
  tracker.System = system;
  // From here until it is cleared at the end, the helpers work on this local object, so the
  // function must not return in between.
  gTracker = &tracker;
  Notify(WM_ENTERMENULOOP, TRUE, 0);
  Notify(WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  OpenLevel(menu, x, y, flags, 0);
  HWND captureWnd = tracker.Levels.empty() ? nullptr : tracker.Levels[0].Wnd;
  // Capture brings mouse input to the first menu window even outside it, so a press elsewhere can
  // be noticed.
  if (captureWnd) SetCapture(captureWnd);
  const bool rightButton = flags & TPM_RIGHTBUTTON;
  while (!tracker.Done && !tracker.Levels.empty()) {
    // Losing the capture means something else has taken over the mouse, which dismisses the menu,
    // as does the owner's destruction.
    if (GetCapture() != captureWnd || !Rec(owner)) break;
    MSG m;
    const BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT was meant for the outer message loop, so it is posted again with its exit code.
      if (got == 0) PostQuitMessage(int(m.wParam));
      break;
    }
    size_t level = 0;
    int index = -1;
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (m.wParam == VK_MENU || m.wParam == VK_F10) {
          tracker.Done = true;
          break;
        }
        Key(m.wParam);
        // Produces the WM_CHAR that Char matches against the mnemonics.
        TranslateMessage(&m);
        break;
      case WM_CHAR:
      case WM_SYSCHAR: Char(char16_t(m.wParam)); break;
      case WM_KEYUP:
      case WM_SYSKEYUP: break;
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        if (ItemAt(m.pt, level, index)) {
          // A separator counts as no item, so moving over it clears the highlight.
          if (index >= 0 && !Selectable(Find(tracker.Levels[level].Menu)->Items[size_t(index)])) index = -1;
          Select(level, index);
          if (index >= 0) OpenSub(level);
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
        if (!ItemAt(m.pt, level, index)) tracker.Done = true;  // a press outside ends the menu
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        // The right button chooses only when the caller asked for it with TPM_RIGHTBUTTON.
        if ((m.message == WM_RBUTTONUP && !rightButton)) break;
        if (ItemAt(m.pt, level, index) && index >= 0) {
          const TItem& it = Find(tracker.Levels[level].Menu)->Items[size_t(index)];
          // Releasing over a submenu entry or a grayed item leaves the menu open.
          if (Selectable(it) && !it.Sub && Enabled(it)) Choose(it);
        }
        break;
      default:
        // Other mouse messages are dropped so that windows below do not react. Everything else is
        // dispatched, which keeps painting and timers going while the menu is open.
        if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
            (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK))
          break;
        TranslateMessage(&m);
        DispatchMessage(&m);
        break;
    }
  }
  // The windows go first, so the owner hears of the end with the menu already off the screen.
  CloseLevelsAbove(0);
  if (GetCapture() == captureWnd) ReleaseCapture();
  // Flags of 0xFFFF with a null menu are the Win32 sign that the menu has closed.
  Notify(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  Notify(WM_EXITMENULOOP, TRUE, 0);
  gTracker = nullptr;
  return tracker.Result;
}

void WindowStateCommands(HMENU m) {
  AppendMenu(m, MF_STRING, SC_RESTORE, u"&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, u"&Move");
  AppendMenu(m, MF_STRING, SC_SIZE, u"&Size");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, u"Mi&nimize");
  AppendMenu(m, MF_STRING, SC_MAXIMIZE, u"Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
}

void StandardSystemMenu(HMENU m) {
  WindowStateCommands(m);
  AppendMenu(m, MF_STRING, SC_CLOSE, u"&Close\tAlt+F4");
  SetMenuDefaultItem(m, SC_CLOSE, FALSE);
}

// The window menu's items follow the window's state.
void UpdateSystemMenu(HWND wnd, HMENU m) {
  TWindowRec* r = Rec(wnd);
  if (!r) return;
  // For a maximized window, Restore is enabled while Move, Size and Maximize are grayed. Minimize
  // still depends on the window having its box.
  const DWORD st = r->Style;
  const bool iconic = st & WS_MINIMIZE, zoomed = st & WS_MAXIMIZE;
  auto enable = [&](UINT id, bool on) { EnableMenuItem(m, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(SC_RESTORE, iconic || zoomed);
  enable(SC_MOVE, !zoomed);
  enable(SC_SIZE, !iconic && !zoomed && (st & WS_THICKFRAME));
  enable(SC_MINIMIZE, !iconic && (st & WS_MINIMIZEBOX));
  enable(SC_MAXIMIZE, !zoomed && (st & WS_MAXIMIZEBOX));
  enable(SC_CLOSE, !(r->Class->Style & CS_NOCLOSE));
}

UINT TrackSystemMenu(HWND wnd, TPoint at) {
  HMENU m = GetSystemMenu(wnd, FALSE);
  if (!m) return 0;
  // The state is refreshed just before each showing, so nothing has to update the menu when the
  // window changes.
  UpdateSystemMenu(wnd, m);
  return Track(m, TPM_RETURNCMD, at.X, at.Y, wnd, true);
}
}  // namespace

namespace qvWm {
// Drops the window menu built for this window, if any. A menu attached with SetMenu is not
// touched.
void ForgetWindowMenus(HWND wnd) {
  auto it = SystemMenus().find(wnd);
  if (it == SystemMenus().end()) return;
  DestroyMenu(it->second);
  SystemMenus().erase(it);
}

// The window menu by the keyboard (Alt+Space) or by a click on its icon.
void ShowSystemMenu(HWND wnd, bool byMouse, TPoint at) {
  TWindowRec* r = Rec(wnd);
  if (!r || !(r->Style & WS_SYSMENU)) return;
  if (!byMouse) {
    const TRect wr = ScreenRect(r);
    TRect ins;
    // Scroll bars are masked out of the style, so they cannot shift the corner where the menu
    // opens.
    NcInsets(r->Style & ~(WS_HSCROLL | WS_VSCROLL), r->ExStyle, ins);
    at = {wr.Left + ins.Left, wr.Top + ins.Top};
  }
  const UINT cmd = TrackSystemMenu(wnd, at);
  // The window may have been destroyed while the menu was open, so it is checked again. The
  // command is posted with the click point, or with 0 when the keyboard opened the menu.
  if (cmd && Rec(wnd)) PostMessage(wnd, WM_SYSCOMMAND, cmd, byMouse ? PointToLParam(at) : 0);
}
}  // namespace qvWm

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  auto it = Menus().find(reinterpret_cast<uintptr_t>(menu));
  if (it == Menus().end()) return FALSE;
  // The menu leaves the map before its submenus are destroyed. The local pointer keeps the items
  // alive for the loop, and a menu reached again through its own submenus is no longer found, so
  // it is not destroyed twice.
  std::unique_ptr<TMenu> m = std::move(it->second);
  Menus().erase(it);
  for (TItem& item : m->Items)
    if (item.Sub) DestroyMenu(item.Sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr; }

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
  TMenu* m = Find(menu);
  if (!m) return FALSE;
  // A submenu must exist already. From now on it is destroyed together with this menu.
  if ((flags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(idOrSub))) return FALSE;
  TItem it;
  FromFlags(it, flags, idOrSub, text);
  // A position of -1 appends, whatever the flags say.
  if (position == UINT(-1)) {
    m->Items.push_back(it);
    return TRUE;
  }
  HMENU owner = menu;
  size_t index = m->Items.size();
  if (flags & MF_BYPOSITION) {
    // A position past the end also appends.
    index = std::min<size_t>(position, m->Items.size());
  } else if (!Locate(menu, position, false, &owner, &index)) {
    // With an unknown command, the entry goes to the end of the menu that was named.
    owner = menu;
    index = m->Items.size();
  }
  // The command may have been found in a submenu, and the new entry then goes there, in front of
  // it.
  auto& items = Find(owner)->Items;
  items.insert(items.begin() + long(index), it);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
  return InsertMenu(menu, UINT(-1), flags & ~MF_BYPOSITION, idOrSub, text);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
  TItem* it = LocateByFlags(menu, position, flags);
  if (!it) return FALSE;
  const HMENU oldSub = it->Sub;
  FromFlags(*it, flags, idOrSub, text);
  // A replaced submenu is destroyed, but not when the same handle was passed again.
  if (oldSub && oldSub != it->Sub) DestroyMenu(oldSub);
  return TRUE;
}

// Takes the entry out but leaves its submenu alive, so the caller has to keep or destroy that
// handle. DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner = nullptr;
  size_t index = 0;
  if (!LocateByFlags(menu, position, flags, &owner, &index)) return FALSE;
  auto& items = Find(owner)->Items;
  items.erase(items.begin() + long(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner = nullptr;
  size_t index = 0;
  TItem* it = LocateByFlags(menu, position, flags, &owner, &index);
  if (!it) return FALSE;
  // Copied first, because erasing the entry invalidates the pointer to it.
  const HMENU sub = it->Sub;
  auto& items = Find(owner)->Items;
  items.erase(items.begin() + long(index));
  if (sub) DestroyMenu(sub);
  return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  TMenu* m = Find(menu);
  // The size may lack the last field, hbmpItem, which the older form of the structure does not
  // have.
  if (!m || !info || info->cbSize < sizeof(MENUITEMINFOW) - sizeof(HBITMAP)) return FALSE;
  HMENU owner = menu;
  size_t index = m->Items.size();
  if (byPosition)
    index = std::min<size_t>(item, m->Items.size());
  else if (!Locate(menu, item, false, &owner, &index))
    owner = menu, index = m->Items.size();
  auto& items = Find(owner)->Items;
  items.insert(items.begin() + long(index), TItem());
  // The blank entry is filled in by position, since it has no id yet to be found by.
  return SetMenuItemInfo(owner, UINT(index), TRUE, info);
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  TItem* it = Locate(menu, item, byPosition);
  if (!it || !info) return FALSE;
  const UINT mask = info->fMask;
  // MIIM_TYPE is the older combined form, where dwTypeData holds a bitmap handle or a string
  // depending on the type. The separate masks below set each part alone and leave the others
  // unchanged.
  if (mask & MIIM_TYPE) {
    it->Type = info->fType;
    it->Text.clear();
    it->Bitmap = nullptr;
    if (info->fType & MFT_BITMAP)
      it->Bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
    else if (!(info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && info->dwTypeData)
      it->Text = info->dwTypeData;
  }
  if (mask & MIIM_FTYPE) it->Type = info->fType;
  if (mask & MIIM_STRING) it->Text = info->dwTypeData ? String(info->dwTypeData) : String();
  if (mask & MIIM_BITMAP) it->Bitmap = info->hbmpItem;
  if (mask & MIIM_STATE) it->State = info->fState;
  if (mask & MIIM_ID) it->Id = info->wID;
  if (mask & MIIM_SUBMENU) it->Sub = info->hSubMenu;
  if (mask & MIIM_CHECKMARKS) {
    it->Checked = info->hbmpChecked;
    it->Unchecked = info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) it->Data = info->dwItemData;
  return TRUE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  TItem* it = Locate(menu, item, byPosition);
  if (!it || !info) return FALSE;
  const UINT mask = info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->Type;
  if (mask & (MIIM_TYPE | MIIM_STRING)) {
    if (mask & MIIM_TYPE) {
      if (it->Type & MFT_BITMAP) info->dwTypeData = reinterpret_cast<LPWSTR>(it->Bitmap);
    }
    if (!(it->Type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)) || (mask & MIIM_STRING)) {
      // the text is copied when there is room; cch always ends as its length
      if (info->dwTypeData && info->cch > 0) {
        // On entry cch is the room including the terminator: with 5, "Restore" is cut to 4
        // characters and a null, and cch comes back as 7. A null buffer just asks for the length.
        const size_t n = std::min<size_t>(it->Text.size(), info->cch - 1);
        std::memcpy(info->dwTypeData, it->Text.data(), n * sizeof(char16_t));
        info->dwTypeData[n] = 0;
      }
      info->cch = UINT(it->Text.size());
    }
  }
  if (mask & MIIM_BITMAP) info->hbmpItem = it->Bitmap;
  if (mask & MIIM_STATE) info->fState = it->State;
  if (mask & MIIM_ID) info->wID = it->Id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = it->Sub;
  if (mask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it->Checked;
    info->hbmpUnchecked = it->Unchecked;
  }
  if (mask & MIIM_DATA) info->dwItemData = it->Data;
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  TMenu* m = Find(menu);
  return m ? int(m->Items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  TMenu* m = Find(menu);
  if (!m || position < 0 || size_t(position) >= m->Items.size()) return UINT(-1);
  const TItem& it = m->Items[size_t(position)];
  // An entry with a submenu has no command of its own, so it answers like a bad position.
  return it.Sub ? UINT(-1) : it.Id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  TMenu* m = Find(menu);
  if (!m || position < 0 || size_t(position) >= m->Items.size()) return nullptr;
  return m->Items[size_t(position)].Sub;
}

int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
  TItem* it = LocateByFlags(menu, item, flags);
  if (!it) return 0;
  // Without a buffer the full length is returned; with one, the number of characters copied,
  // without the terminator. A maxCount of 8 copies at most 7.
  if (!buffer || maxCount <= 0) return int(it->Text.size());
  const size_t n = std::min<size_t>(it->Text.size(), size_t(maxCount - 1));
  std::memcpy(buffer, it->Text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return int(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  TItem* it = LocateByFlags(menu, item, flags);
  if (!it) return UINT(-1);
  if (it->Sub) {
    TMenu* sub = Find(it->Sub);
    // For a submenu the low byte holds the flags and the next one the number of its items: a
    // grayed entry with 5 items gives 0x0511.
    return ((sub ? UINT(sub->Items.size()) : 0) << 8) | ((StateFlags(*it)) & 0xFF);
  }
  return StateFlags(*it);
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
  TMenu* m = Find(menu);
  if (!m) return UINT(-1);
  for (size_t i = 0; i < m->Items.size(); ++i) {
    const TItem& it = m->Items[i];
    if (!(it.State & MFS_DEFAULT)) continue;
    // A disabled default counts as none unless the caller accepts it.
    if (!Enabled(it) && !(flags & GMDI_USEDISABLED)) return UINT(-1);
    if (it.Sub && (flags & GMDI_GOINTOPOPUPS)) {
      // If the submenu has no default of its own, the entry that opens it is the answer.
      const UINT deeper = GetMenuDefaultItem(it.Sub, byPosition, flags);
      if (deeper != UINT(-1)) return deeper;
    }
    return byPosition ? UINT(i) : it.Id;
  }
  return UINT(-1);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  TMenu* m = Find(menu);
  if (!m) return FALSE;
  // A menu has at most one default, so the old one is cleared first. It stays cleared even when
  // the new item is not found, and -1 asks for just that.
  for (TItem& it : m->Items) it.State &= ~MFS_DEFAULT;
  if (item == UINT(-1)) return TRUE;
  for (size_t i = 0; i < m->Items.size(); ++i) {
    TItem& it = m->Items[i];
    if (byPosition ? i == item : (it.Id == item && !it.Sub)) {
      it.State |= MFS_DEFAULT;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  TItem* it = LocateByFlags(menu, item, flags);
  if (!it) return -1;
  const UINT old = it->State & MFS_GRAYED;
  // MF_ENABLED is zero, so passing it just clears the gray and disabled bits. The return value is
  // their former state, or -1 for a missing item.
  it->State = (it->State & ~MFS_GRAYED) | (flags & (MF_GRAYED | MF_DISABLED));
  return BOOL(old);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  TItem* it = LocateByFlags(menu, item, flags);
  if (!it) return DWORD(-1);
  const DWORD old = it->State & MFS_CHECKED;
  it->State = (it->State & ~MFS_CHECKED) | (flags & MF_CHECKED);
  return old;
}

// Checks one item of an inclusive range and clears the rest, in this menu only. Entries with
// submenus are skipped. If the item to check is not in the range, the others are cleared all the
// same and the result is FALSE.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  TMenu* m = Find(menu);
  if (!m) return FALSE;
  bool found = false;
  for (size_t i = 0; i < m->Items.size(); ++i) {
    TItem& it = m->Items[i];
    const UINT key = (flags & MF_BYPOSITION) ? UINT(i) : it.Id;
    if (key < first || key > last || it.Sub) continue;
    if (key == check) {
      it.State |= MFS_CHECKED;
      it.Type |= MFT_RADIOCHECK;
      found = true;
    } else {
      it.State &= ~MFS_CHECKED;
    }
  }
  return found;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info) {
  TMenu* m = Find(menu);
  if (!m || !info || info->cbSize != sizeof(MENUINFO)) return FALSE;
  if (info->fMask & MIM_STYLE) info->dwStyle = m->Style;
  if (info->fMask & MIM_MAXHEIGHT) info->cyMax = m->MaxHeight;
  if (info->fMask & MIM_BACKGROUND) info->hbrBack = m->Back;
  if (info->fMask & MIM_HELPID) info->dwContextHelpID = m->HelpId;
  if (info->fMask & MIM_MENUDATA) info->dwMenuData = m->MenuData;
  return TRUE;
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info) {
  TMenu* m = Find(menu);
  if (!m || !info || info->cbSize != sizeof(MENUINFO)) return FALSE;
  if (info->fMask & MIM_STYLE) m->Style = info->dwStyle;
  if (info->fMask & MIM_MAXHEIGHT) m->MaxHeight = info->cyMax;
  if (info->fMask & MIM_BACKGROUND) m->Back = info->hbrBack;
  if (info->fMask & MIM_HELPID) m->HelpId = info->dwContextHelpID;
  if (info->fMask & MIM_MENUDATA) m->MenuData = info->dwMenuData;
  // The same info is passed down with its mask, so the change reaches submenus at every depth.
  if (info->fMask & MIM_APPLYTOSUBMENUS)
    for (TItem& it : m->Items)
      if (it.Sub) SetMenuInfo(it.Sub, info);
  return TRUE;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT item, RECT* rect) {
  TMenu* m = Find(menu);
  if (!m || !rect || item >= m->Items.size() || !gTracker) return FALSE;
  // Item rectangles mean something only while the menu is on screen, so the menu has to be among
  // the open levels.
  for (auto& l : gTracker->Levels)
    if (l.Menu == menu) {
      *rect = m->Items[item].Rect;
      // Treats the rectangle as two points and moves both to screen coordinates.
      MapWindowPoints(l.Wnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
      return TRUE;
    }
  return FALSE;
}

BOOL SetMenu(HWND wnd, HMENU menu) {
  TWindowRec* r = Rec(wnd);
  if (!r || (r->Style & WS_CHILD) || (menu && !Find(menu))) return FALSE;
  // The former menu is not destroyed and stays with the caller. A null menu detaches it.
  r->Menu = menu;
  return TRUE;
}

HMENU GetMenu(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  return r && !(r->Style & WS_CHILD) ? r->Menu : nullptr;
}

BOOL DrawMenuBar(HWND wnd) { return Rec(wnd) != nullptr; }

HMENU LoadMenu(HINSTANCE, LPCWSTR name) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  // The name is taken as a number, and only these three are known.
  if (id != 16 && id != 32 && id != 48) return nullptr;
  // Resource menus are a menu bar whose one popup holds the items.
  HMENU bar = CreateMenu();
  HMENU m = CreatePopupMenu();
  // The bar now owns the popup, so destroying the bar frees both.
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m), u"");
  if (id == 16) {
    StandardSystemMenu(m);
  } else if (id == 32) {
    WindowStateCommands(m);
    AppendMenu(m, MF_STRING, SC_CLOSE, u"&Close\tCtrl+F4");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_NEXTWINDOW, u"Nex&t\tCtrl+F6");
    SetMenuDefaultItem(m, SC_CLOSE, FALSE);
  } else {
    AppendMenu(m, MF_STRING, SC_MOVE, u"&Move");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, u"&Close\tAlt+F4");
    SetMenuDefaultItem(m, SC_CLOSE, FALSE);
  }
  return bar;
}

HMENU GetSystemMenu(HWND wnd, BOOL revert) {
  TWindowRec* r = Rec(wnd);
  if (!r) return nullptr;
  auto& map = SystemMenus();
  auto it = map.find(wnd);
  if (revert) {
    // Reverting only discards the menu. The next call without revert builds a fresh standard one.
    if (it != map.end()) {
      DestroyMenu(it->second);
      map.erase(it);
    }
    return nullptr;
  }
  // The remembered menu may have been destroyed through its handle, in which case a new one
  // replaces it.
  if (it != map.end() && Find(it->second)) return it->second;
  HMENU m = CreatePopupMenu();
  StandardSystemMenu(m);
  map[wnd] = m;
  return m;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS*) {
  // Track makes the same checks, but its 0 could also mean a cancelled menu, so a refusal is
  // reported here.
  if (!Find(menu) || !Rec(owner) || gTracker) return FALSE;
  const UINT cmd = Track(menu, flags, x, y, owner, false);
  if (flags & TPM_RETURNCMD) return BOOL(cmd);
  // The owner may have gone while the menu was open. The command is posted, so it is handled after
  // this call rather than inside it.
  if (cmd && Rec(owner)) PostMessage(owner, WM_COMMAND, cmd, 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!gTracker) return FALSE;
  // Only marks the run as done. Track closes the windows itself when its loop next looks.
  gTracker->Done = true;
  // wakes the loop should it be waiting
  if (!gTracker->Levels.empty()) PostMessage(gTracker->Levels[0].Wnd, WM_NULL, 0, 0);
  return TRUE;
}
