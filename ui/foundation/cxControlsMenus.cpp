/*
 * Loads, adjusts, copies and measures menus through the Windows menu calls. A system menu is read
 * from the resources of user32 and has its style and item bitmaps set through its whole tree.
 * Fitting such a menu to a window's state and style bits is a separate step, done by
 * AdjustSystemMenu. CopyMenuItems refills one menu from another, and GetPopupMenuHeight works out
 * a popup's height without showing it. No menu handle is kept between calls.
 */
#include <algorithm>

#include "core/DynLib.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/zqCore.h"

namespace cxControls {

namespace {

// The old record ends before the item bitmap, which the oldest systems lack.
UINT MenuItemInfoSize() { return zqCore::IsWin95 ? sizeof(MENUITEMINFOW) - sizeof(HBITMAP) : sizeof(MENUITEMINFOW); }

// The style is set one menu handle at a time, so the function calls itself for each submenu. The
// present style is read first so that the flag is added to it instead of replacing it.
void SetCheckOrBmpStyle(HMENU AMenu) {
  MENUINFO mi{};
  mi.cbSize = sizeof(mi);
  mi.fMask = MIM_STYLE;
  GetMenuInfo(AMenu, &mi);
  mi.dwStyle |= MNS_CHECKORBMP;
  mi.fMask = MIM_STYLE;
  SetMenuInfo(AMenu, &mi);
  for (int i = 0, n = GetMenuItemCount(AMenu); i < n; ++i)
    if (HMENU sub = GetSubMenu(AMenu, i)) SetCheckOrBmpStyle(sub);
}

// Looks for the command by identifier in this menu and then in each submenu, so the caller need
// not know how deep the item sits. A menu without the command is left as it is, because the failed
// call is ignored.
void SetItemBitmap(HMENU AMenu, UINT ACommand, HBITMAP ABitmap) {
  MENUITEMINFOW ii{};
  ii.cbSize = MenuItemInfoSize();
  ii.fMask = MIIM_BITMAP;
  ii.hbmpItem = ABitmap;
  SetMenuItemInfo(AMenu, ACommand, FALSE, &ii);
  for (int i = 0, n = GetMenuItemCount(AMenu); i < n; ++i)
    if (HMENU sub = GetSubMenu(AMenu, i)) SetItemBitmap(sub, ACommand, ABitmap);
}

}  // namespace

// Valid indexes are 0 to 2; index 1, for example, loads resource 32. Another index or a failed
// load gives null. The menu is not destroyed here, so the caller takes it over.
HMENU LoadSystemMenuTemplate(Integer AIndex) {
  static const uintptr_t ids[] = {16, 32, 48};
  if (AIndex < 0 || AIndex > 2) return nullptr;
  // A static initializer runs once, so the modules are registered on the first call with a valid
  // index and not again.
  static const bool offered = (qvWm::RegisterModules(), true);
  (void)offered;
  const HMODULE user32 = ::LoadLibrary(u"user32.dll");
  using TLoadMenu = HMENU (*)(HINSTANCE, LPCWSTR);
  auto load = user32 ? reinterpret_cast<TLoadMenu>(::GetProcAddress(user32, "LoadMenuW")) : nullptr;
  HMENU m = load ? load(user32, MAKEINTRESOURCEW(ids[AIndex])) : nullptr;
  // Comes before the null check so that a failed load gives its library reference back too.
  if (user32) ::FreeLibrary(user32);
  if (!m) return nullptr;
  SetCheckOrBmpStyle(m);
  SetItemBitmap(m, SC_CLOSE, HBMMENU_POPUP_CLOSE);
  if (AIndex != 2) {
    SetItemBitmap(m, SC_RESTORE, HBMMENU_POPUP_RESTORE);
    SetItemBitmap(m, SC_MAXIMIZE, HBMMENU_POPUP_MAXIMIZE);
    SetItemBitmap(m, SC_MINIMIZE, HBMMENU_POPUP_MINIMIZE);
  }
  return m;
}

void AdjustSystemMenu(HMENU ASysMenu, HWND AWnd, bool AIsDialog, bool ALockUpdate, TWindowState AWindowState,
                      TBorderIcons ABorderIcons) {
  if (!ABorderIcons.Contains(biSystemMenu)) return;
  // The early return stands before this lock, so each lock taken reaches the unlock at the end.
  if (ALockUpdate) LockWindowUpdate(AWnd);
  if (AIsDialog) {
    DeleteMenu(ASysMenu, SC_TASKLIST, MF_BYCOMMAND);
    // Positions are deleted from high to low: taking 5 out first would move the item at 7 down to
    // 6.
    DeleteMenu(ASysMenu, 7, MF_BYPOSITION);
    DeleteMenu(ASysMenu, 5, MF_BYPOSITION);
    for (UINT cmd : {UINT(SC_MAXIMIZE), UINT(SC_MINIMIZE), UINT(SC_SIZE), UINT(SC_RESTORE)})
      DeleteMenu(ASysMenu, cmd, MF_BYCOMMAND);
  }
  const LONG style = GetWindowLong(AWnd, GWL_STYLE);
  const bool iconic = AWindowState == wsMinimized, zoomed = AWindowState == wsMaximized;
  auto enable = [ASysMenu](WPARAM cmd, bool on) {
    EnableMenuItem(ASysMenu, UINT(cmd), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  SetMenuDefaultItem(ASysMenu, UINT(iconic ? SC_RESTORE : SC_CLOSE), FALSE);
  // A normal window has nothing to restore; the states below open what applies.
  enable(SC_RESTORE, iconic || zoomed);
  if (iconic) {
    enable(SC_SIZE, false);
    enable(SC_MINIMIZE, false);
  } else {
    enable(SC_MINIMIZE, style & WS_MINIMIZEBOX);
    enable(SC_SIZE, true);
  }
  if (style & WS_MAXIMIZEBOX) {
    if (zoomed) {
      enable(SC_MAXIMIZE, false);
      enable(SC_SIZE, false);
      RECT wr{};
      GetWindowRect(AWnd, &wr);
      // The centre picks the monitor because a maximized window can overhang its edges. With a
      // left edge of -8 and a width of 1936 the centre is at 960, while the corner already lies
      // outside.
      const TRect work = GetWorkAreaAtPoint({wr.Left + wr.Width() / 2, wr.Top + wr.Height() / 2});
      enable(SC_MOVE, (style & WS_CHILD) || wr.Width() < work.Width() || wr.Height() < work.Height());
    } else {
      enable(SC_MOVE, true);
      enable(SC_MAXIMIZE, true);
    }
  } else {
    enable(SC_MOVE, true);
    enable(SC_MAXIMIZE, false);
  }
  // Has to come last, as it overrides the branches above: without a sizing frame Size is gray in
  // every state.
  if (!(style & WS_THICKFRAME)) enable(SC_SIZE, false);
  if (ALockUpdate) LockWindowUpdate(nullptr);
}

// Empties ADest and refills it in the order of ASource. Equal handles are turned away first, since
// the source would otherwise be emptied before it is read.
void CopyMenuItems(HMENU ASource, HMENU ADest) {
  if (ASource == ADest || !IsMenu(ASource) || !IsMenu(ADest)) return;
  while (GetMenuItemCount(ADest) > 0) DeleteMenu(ADest, 0, MF_BYPOSITION);
  for (int i = 0, n = GetMenuItemCount(ASource); i < n; ++i) {
    char16_t text[256] = {};
    // The record is set up anew for each item because GetMenuItemInfo overwrites cch with the
    // caption's length, which would limit the next caption.
    MENUITEMINFOW ii{};
    ii.cbSize = MenuItemInfoSize();
    ii.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA;
    ii.dwTypeData = text;
    ii.cch = 255;
    if (!GetMenuItemInfo(ASource, i, TRUE, &ii)) continue;
    InsertMenuItem(ADest, i, TRUE, &ii);
    if (!zqCore::IsWin95) {
      MENUITEMINFOW bi{};
      bi.cbSize = MenuItemInfoSize();
      bi.fMask = MIIM_BITMAP;
      if (GetMenuItemInfo(ASource, i, TRUE, &bi)) SetMenuItemInfo(ADest, i, TRUE, &bi);
    }
  }
  // Graying and enabling Close again makes the system redraw the menu; its own
  // state is kept.
  const UINT state = GetMenuState(ADest, SC_CLOSE, MF_BYCOMMAND);
  if (state != UINT(-1)) {
    EnableMenuItem(ADest, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(ADest, SC_CLOSE, MF_BYCOMMAND | (state & (MF_GRAYED | MF_DISABLED)));
  }
}

// Adds up the visible items column by column and returns the tallest column plus 4. With items of
// 20 each and a break on the third of three, the columns are 40 and 20 high and the result is 44.
// A null menu gives 0.
Integer GetPopupMenuHeight(TPopupMenu* AMenu) {
  if (!AMenu) return 0;
  TCanvas canvas;
  HDC dc = GetDC(nullptr);
  canvas.SetHandle(dc);
  if (Screen) canvas.SetFont(Screen->MenuFont());
  const Integer plain = canvas.TextHeight(u"Qg") + 4;
  Integer tallest = 0, column = 0;
  TMenuItem* items = AMenu->Items();
  for (Integer i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    // The break is handled before the item's height is added, so the breaking item counts in the
    // new column.
    if (item->Break() != mbNone) {
      tallest = std::max(tallest, column);
      column = 0;
    }
    Integer w = 0, h = plain;
    if (item->IsOwnerDraw() || item->GetImageList()) item->MeasureItem(&canvas, w, h);
    column += h;
  }
  // The canvas lets go of the screen DC before it is released, so it is not left holding a dead
  // handle.
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  return std::max(tallest, column) + 4;
}

}  // namespace cxControls
