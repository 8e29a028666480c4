/*
 * Runs the shell's folder browser as a modal step and hands the choice back through Folder.
 * OpenDirectory prepares the start folder and root, disables the program's windows, then lets the
 * callback select and centre once the browser is initialised. Scope guards undo each step in
 * reverse order, so early returns release what was acquired.
 */
#include "app/UnitOpenDirectory.h"

#include <vector>

#include "core/Files.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinShell.h"

namespace UnitOpenDirectory {

namespace {

// BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_EDITBOX | BIF_NEWDIALOGSTYLE
constexpr UINT BrowseFlags = 0x53;

BOOL DisableOne(HWND Wnd, LPARAM Data) {
  // Only windows disabled here are recorded, so EnableTaskWindows leaves alone those that were
  // already disabled.
  if (IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
    reinterpret_cast<std::vector<HWND>*>(Data)->push_back(Wnd);
    EnableWindow(Wnd, FALSE);
  }
  return TRUE;
}

// The program's windows wait while the browser is open, as they do for a
// modal form; the browser itself only disables its owner.
std::vector<HWND> DisableTaskWindows() {
  std::vector<HWND> disabled;
  EnumThreadWindows(0, &DisableOne, reinterpret_cast<LPARAM>(&disabled));
  return disabled;
}

void EnableTaskWindows(const std::vector<HWND>& Disabled) {
  for (HWND w : Disabled)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

// Null on failure, and the tree then keeps its default root. Otherwise the caller owns the item
// list and frees it with the shell's allocator.
PIDLIST_ABSOLUTE ParseRoot(HWND Owner, const String& Root) {
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return nullptr;
  auto release = ScopeExit([&] { desktop->Release(); });
  PIDLIST_ABSOLUTE item = nullptr;
  ULONG eaten = 0;
  if (FAILED(desktop->ParseDisplayName(Owner, nullptr, Root.c_str(), &eaten, &item, nullptr))) return nullptr;
  return item;
}

}  // namespace

int OpenDirectoryCallback(HWND Wnd, UINT Msg, LPARAM, LPARAM Data) {
  if (Msg != BFFM_INITIALIZED) return 0;
  // TRUE marks Data as a path string, not an item list.
  if (Data) SendMessage(Wnd, BFFM_SETSELECTION, TRUE, Data);
  RECT r{};
  GetWindowRect(Wnd, &r);
  // On a 1920-pixel-wide screen a 400-pixel browser gets its left edge at (1920 - 400) / 2 = 760.
  SetWindowPos(Wnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - r.Width()) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - r.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

bool OpenDirectory(const String& Title, const String& Root, String& Folder) {
  if (!DirectoryExists(Folder)) Folder.clear();
  if (!Folder.empty()) Folder = ExpandFileName(Folder);
  IMalloc* shellMalloc = nullptr;
  if (FAILED(SHGetMalloc(&shellMalloc)) || !shellMalloc) return false;
  auto releaseMalloc = ScopeExit([&] { shellMalloc->Release(); });
  auto* displayName = static_cast<char16_t*>(shellMalloc->Alloc(MAX_PATH * sizeof(char16_t)));
  if (!displayName) return false;
  auto freeName = ScopeExit([&] { shellMalloc->Free(displayName); });
  displayName[0] = 0;

  HWND owner = Application ? Application->Handle() : nullptr;
  PIDLIST_ABSOLUTE root = Root.empty() ? nullptr : ParseRoot(owner, Root);
  // Declared after releaseMalloc, so it runs while the allocator is still held.
  auto freeRoot = ScopeExit([&] {
    if (root) shellMalloc->Free(root);
  });

  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = root;
  info.pszDisplayName = displayName;
  info.lpszTitle = Title.c_str();
  info.ulFlags = BrowseFlags;
  info.lpfn = &OpenDirectoryCallback;
  // This points into Folder's own buffer, so Folder must not change until the browser has
  // returned.
  info.lParam = Folder.empty() ? 0 : reinterpret_cast<LPARAM>(Folder.c_str());

  PIDLIST_ABSOLUTE chosen = nullptr;
  {
    // The browser ends while every other window still waits, so none can
    // take the activation from it: the one that had it gets it back here.
    const HWND active = GetActiveWindow();
    const std::vector<HWND> disabled = DisableTaskWindows();
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    // Runs at the end of the block, so cancel and success both restore the windows before the
    // result is examined.
    auto restore = ScopeExit([&] {
      SetErrorMode(oldMode);
      EnableTaskWindows(disabled);
      if (active && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
    });
    chosen = SHBrowseForFolder(&info);
  }
  if (!chosen) return false;
  // Reuses the display name's buffer for the full path.
  SHGetPathFromIDList(chosen, displayName);
  shellMalloc->Free(chosen);
  const String path = displayName;
  if (path.empty()) return false;
  Folder = IncludeTrailingPathDelimiter(path);
  return true;
}

}  // namespace UnitOpenDirectory
