/*
 * Walks Windows shell item ID lists, turns them into display names and file paths, and keeps a
 * table of special folders filled at start-up. The start routine loads the shell entry points
 * first and then fills the table, since the path lookups go through those pointers. The stop
 * routine runs the other way round, so the table's lists are freed while the allocator and OLE are
 * still up. Both phases share one state object, which also caches the shell allocator used to free
 * lists and returned strings.
 */
#include "ui/controls/cxShellCommon.h"

#include <cstring>
#include <memory>

#include "core/DynLib.h"
#include "core/Exceptions.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "platform/WinShell.h"
#include "ui/editors/cxEdit.h"

// Indexed by CSIDL, so entry 5 describes folder number 5. An entry whose PIDL is null stands for a
// folder the system could not locate; a non-null PIDL is owned by the table.
TcxShellSpecialFolderInfoTableItem SpecialFolderInfoTable[cxShellSpecialFolderCount];

namespace cxShellCommon {

namespace {

using TSHGetFolderLocation = HRESULT (*)(HWND, int, void*, DWORD, PIDLIST_ABSOLUTE*);
using TSHGetPathFromIDListA = BOOL (*)(PCIDLIST_ABSOLUTE, char*);
using TSHGetPathFromIDListW = BOOL (*)(PCIDLIST_ABSOLUTE, LPWSTR);

// Only the two GetPathFromIDList pointers are called here; the other entry points are just kept
// for ShellEntryPoint to hand out. A null pointer means the library or that export was not found.
struct TShellCommonState {
  HMODULE Shell32 = 0;
  TSHGetFolderLocation GetFolderLocation = nullptr;
  void* ChangeNotifyRegister = nullptr;
  void* ChangeNotifyDeregister = nullptr;
  void* ChangeNotificationLock = nullptr;
  void* ChangeNotificationUnlock = nullptr;
  TSHGetPathFromIDListA GetPathFromIDListA = nullptr;
  TSHGetPathFromIDListW GetPathFromIDListW = nullptr;
  bool OleInitialized = false;
  // Guards the change-notification watchers, which this system never starts.
  std::unique_ptr<TCriticalSection> Lock;
  IMalloc* Malloc = nullptr;
  // When set, it takes the place of the real desktop in GetDesktopFolder, and it outlives
  // FinalizeShellHelpers.
  IShellFolder* TestDesktop = nullptr;
};

// The state is built on first use, so a caller running before InitializeShellHelpers finds null
// pointers rather than an unconstructed object.
TShellCommonState& ShellCommonState() {
  static TShellCommonState state;
  return state;
}

// Reads the size field that heads each item; the size counts the field itself, and 0 marks the end
// of the list. The bytes are copied because items are packed: after an item of odd size the next
// one starts at an odd address.
Word ShellItemSize(PItemIDList APidl) {
  Word cb;
  std::memcpy(&cb, APidl, sizeof(cb));
  return cb;
}

// A single-item list holding a copy of AItem, terminated by the zero fill.
PItemIDList CopyShellItem(PItemIDList AItem) {
  // For an item of 20 bytes this gives 23: 20 are copied and the 3 left at zero hold the two-byte
  // terminator.
  const size_t size = ShellItemSize(AItem) + 3u;
  void* block = GetShellMalloc()->Alloc(size);
  if (!block) return nullptr;
  std::memset(block, 0, size);
  std::memcpy(block, AItem, ShellItemSize(AItem));
  return static_cast<PItemIDList>(block);
}

}  // namespace

IShellFolder* GetDesktopFolder() {
  if (IShellFolder* test = ShellCommonState().TestDesktop) return test;
  IShellFolder* folder = nullptr;
  if (FAILED(SHGetDesktopFolder(&folder)) || !folder) throw EOleError(u"The desktop folder is not available");
  return folder;
}

// The allocator is fetched once and stays cached until FinalizeShellHelpers releases it, so
// callers must not release it themselves.
IMalloc* GetShellMalloc() {
  TShellCommonState& state = ShellCommonState();
  if (!state.Malloc) SHGetMalloc(&state.Malloc);
  return state.Malloc;
}

// Stepping past the last item yields a pointer to the terminator, not null; null comes only from a
// null list or from the terminator itself. Loops therefore test the size as well.
PItemIDList GetNextItemID(PItemIDList APidl) {
  if (!APidl) return nullptr;
  const Word cb = ShellItemSize(APidl);
  if (cb == 0) return nullptr;
  return reinterpret_cast<PItemIDList>(reinterpret_cast<Byte*>(APidl) + cb);
}

// The result points into APidl and must not be freed on its own. An empty list gives back APidl.
PItemIDList GetLastItemID(PItemIDList APidl) {
  if (!APidl) return nullptr;
  PItemIDList last = APidl;
  for (PItemIDList p = APidl; p && ShellItemSize(p) != 0; p = GetNextItemID(p)) last = p;
  return last;
}

// Null and empty lists count 0. The cap stops a walk over a list with no terminator: with MAX_PATH
// at 260, the 261st item makes the result -1.
Integer GetPidlItemsCount(PItemIDList APidl) {
  Integer count = 0;
  for (PItemIDList p = APidl; p && ShellItemSize(p) != 0; p = GetNextItemID(p))
    if (++count > MAX_PATH) return -1;
  return count;
}

void DisposePidl(PItemIDList APidl) {
  if (APidl) GetShellMalloc()->Free(APidl);
}

// Takes over the string in the STRRET_WSTR case, freeing it and nulling the pointer so a second
// call cannot free it twice. For STRRET_OFFSET the name lies inside the item, so APidl must be the
// very item the name was asked for.
void StrRetToString(STRRET& AStrRet, PItemIDList APidl, String& AName) {
  switch (AStrRet.uType) {
    case STRRET_WSTR:
      AName = AStrRet.pOleStr ? String(AStrRet.pOleStr) : String();
      if (AStrRet.pOleStr) GetShellMalloc()->Free(AStrRet.pOleStr);
      AStrRet.pOleStr = nullptr;
      break;
    case STRRET_OFFSET:
      AName = APidl ? UTF8ToString(reinterpret_cast<const char*>(APidl) + AStrRet.uOffset) : String();
      break;
    case STRRET_CSTR:
      // Up to the ending zero, never past the buffer.
      AName = UTF8ToString(std::string_view(AStrRet.cStr, strnlen(AStrRet.cStr, sizeof(AStrRet.cStr))));
      break;
    default: AName.clear(); break;
  }
}

// The ANSI call is used only when the wide one is missing, not when it fails. APath ends up empty
// for folders with no file system path.
void GetPidlPath(PItemIDList APidl, String& APath) {
  APath.clear();
  if (!APidl) return;
  TShellCommonState& state = ShellCommonState();
  if (state.GetPathFromIDListW) {
    char16_t buffer[MAX_PATH + 1] = {};
    if (state.GetPathFromIDListW(APidl, buffer)) APath = buffer;
  } else if (state.GetPathFromIDListA) {
    char buffer[MAX_PATH + 1] = {};
    if (state.GetPathFromIDListA(APidl, buffer)) APath = UTF8ToString(buffer);
  }
}

// For a full path the shell's own answer wins; otherwise the names of all items are joined with
// backslashes. Without AFullPath the walk stops at the parent of the last item, which then
// supplies the name.
void GetPidlDisplayName(PItemIDList APidl, bool AFullPath, String& AName) {
  AName.clear();
  if (AFullPath) {
    GetPidlPath(APidl, AName);
    if (!AName.empty()) return;
  }
  IShellFolder* folder = GetDesktopFolder();
  PItemIDList item = APidl;
  // A list of three items takes 3 steps for a full path, naming each one, but 2 for a plain name,
  // leaving folder at the parent and item at the third. A count of -1 gives no steps at all.
  const Integer steps = GetPidlItemsCount(APidl) + (AFullPath ? 1 : 0) - 1;
  for (Integer i = 0; i < steps && folder && item; ++i) {
    // A folder understands only items relative to itself, so the current item is cut off from
    // those that follow it.
    PItemIDList copy = CopyShellItem(item);
    if (!copy) break;
    item = GetNextItemID(item);
    bool ended = false;
    if (AFullPath) {
      STRRET name{};
      if (SUCCEEDED(folder->GetDisplayNameOf(copy, SHGDN_INFOLDER, &name))) {
        String part;
        StrRetToString(name, copy, part);
        if (!AName.empty()) AName += u"\\";
        AName += part;
      } else {
        ended = true;
      }
    }
    IShellFolder* sub = nullptr;
    if (!ended && FAILED(folder->BindToObject(copy, nullptr, &sub))) sub = nullptr;
    folder->Release();
    // Exactly one folder reference is held at a time: the parent is released once the child is
    // bound. A failed name or bind leaves null here, which ends the loop and keeps the parts
    // joined so far.
    folder = ended ? nullptr : sub;
    // Freed last, since both the name conversion and the bind read from the copy.
    DisposePidl(copy);
  }
  if (!AFullPath && folder && item) {
    STRRET name{};
    if (SUCCEEDED(folder->GetDisplayNameOf(item, SHGDN_NORMAL, &name))) StrRetToString(name, item, AName);
  }
  if (folder) folder->Release();
}

void InitializeShellHelpers() {
  TShellCommonState& state = ShellCommonState();
  // Success is remembered because each successful OleInitialize needs one matching
  // OleUninitialize, and a failed one needs none.
  state.OleInitialized = SUCCEEDED(OleInitialize(nullptr));
  state.Lock = std::make_unique<TCriticalSection>();
  qvShell::RegisterModules();
  state.Shell32 = LoadLibrary(u"shell32.dll");
  if (state.Shell32) {
    state.GetFolderLocation =
        reinterpret_cast<TSHGetFolderLocation>(GetProcAddress(state.Shell32, "SHGetFolderLocation"));
    // These four are looked up by export number; ShellEntryPoint knows them as "#2", "#4", "#644"
    // and "#645".
    state.ChangeNotifyRegister = GetProcAddressByOrdinal(state.Shell32, 2);
    state.ChangeNotifyDeregister = GetProcAddressByOrdinal(state.Shell32, 4);
    state.ChangeNotificationLock = GetProcAddressByOrdinal(state.Shell32, 644);
    state.ChangeNotificationUnlock = GetProcAddressByOrdinal(state.Shell32, 645);
    state.GetPathFromIDListA =
        reinterpret_cast<TSHGetPathFromIDListA>(GetProcAddress(state.Shell32, "SHGetPathFromIDListA"));
    state.GetPathFromIDListW =
        reinterpret_cast<TSHGetPathFromIDListW>(GetProcAddress(state.Shell32, "SHGetPathFromIDListW"));
  }
}

void FinalizeShellHelpers() {
  TShellCommonState& state = ShellCommonState();
  if (state.Malloc) state.Malloc->Release();
  state.Malloc = nullptr;
  if (state.Shell32) FreeLibrary(state.Shell32);
  // Both values are saved before the reset below wipes them; OLE is shut down last, after the
  // allocator has been released.
  const bool ole = state.OleInitialized;
  IShellFolder* test = state.TestDesktop;
  state = TShellCommonState();
  state.TestDesktop = test;
  if (ole) OleUninitialize();
}

bool OleInitialized() { return ShellCommonState().OleInitialized; }
bool ShellLibraryLoaded() { return ShellCommonState().Shell32 != 0; }

// An unknown name and an entry point that was not found both give null.
void* ShellEntryPoint(const char* AName) {
  const TShellCommonState& state = ShellCommonState();
  const String name = UTF8ToString(AName);
  if (name == u"SHGetFolderLocation") return reinterpret_cast<void*>(state.GetFolderLocation);
  if (name == u"SHGetPathFromIDListA") return reinterpret_cast<void*>(state.GetPathFromIDListA);
  if (name == u"SHGetPathFromIDListW") return reinterpret_cast<void*>(state.GetPathFromIDListW);
  if (name == u"#2") return state.ChangeNotifyRegister;
  if (name == u"#4") return state.ChangeNotifyDeregister;
  if (name == u"#644") return state.ChangeNotificationLock;
  if (name == u"#645") return state.ChangeNotificationUnlock;
  return nullptr;
}

// Null brings back the real desktop.
void SetDesktopFolderForTests(IShellFolder* AFolder) { ShellCommonState().TestDesktop = AFolder; }

namespace {

// A failing attribute query of an existing folder leaves its attributes 0;
// start-up goes on.
void FillSpecialFolderAttributes(TcxShellSpecialFolderInfoTableItem& AItem) {
  try {
    // The call reads this as the set of attributes wanted and overwrites it with the answer, which
    // is masked again because a folder may report more than was asked.
    ULONG attributes = SpecialFolderAttributesMask;
    // The whole list: the desktop folder reads its items from the root, so
    // the last item alone would name another folder.
    PCIDLIST_ABSOLUTE absolute = AItem.PIDL;
    IShellFolder* desktop = GetDesktopFolder();
    const HRESULT hr = desktop->GetAttributesOf(1, &absolute, &attributes);
    desktop->Release();
    if (FAILED(hr)) throw EcxEditError(String());
    AItem.Attributes = attributes & SpecialFolderAttributesMask;
  } catch (const EcxEditError&) {
    AItem.Attributes = 0;
  }
}

void StartShellCommonUnit() {
  InitializeShellHelpers();
  FillSpecialFolderInfoTable();
}

void StopShellCommonUnit() {
  ClearSpecialFolderInfoTable();
  FinalizeShellHelpers();
}

}  // namespace

// The leading "::" is needed: inside this namespace the bare name would find this function, which
// takes no arguments.
void RegisterUnit() { ::RegisterUnit(u"cxShellCommon", &StartShellCommonUnit, &StopShellCommonUnit); }

}  // namespace cxShellCommon

// Each entry is reset without freeing its old PIDL, so ClearSpecialFolderInfoTable must run before
// a refill. Folders that cannot be located keep the blank entry.
void FillSpecialFolderInfoTable() {
  for (Integer csidl = 0; csidl < cxShellSpecialFolderCount; ++csidl) {
    TcxShellSpecialFolderInfoTableItem& item = SpecialFolderInfoTable[csidl];
    item = TcxShellSpecialFolderInfoTableItem();
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(0, csidl, &pidl)) || !pidl) continue;
    item.PIDL = pidl;
    cxShellCommon::GetPidlDisplayName(item.PIDL, false, item.PIDLDisplayName);
    item.PIDLUpperCaseDisplayName = AnsiUpperCase(item.PIDLDisplayName);
    String path;
    cxShellCommon::GetPidlPath(item.PIDL, path);
    item.PIDLName = AnsiUpperCase(path);
    cxShellCommon::FillSpecialFolderAttributes(item);
  }
}

// Entries without a PIDL pass through DisposePidl untouched, so clearing an already cleared table
// does nothing.
void ClearSpecialFolderInfoTable() {
  for (TcxShellSpecialFolderInfoTableItem& item : SpecialFolderInfoTable) {
    cxShellCommon::DisposePidl(item.PIDL);
    item.PIDL = nullptr;
  }
  for (TcxShellSpecialFolderInfoTableItem& item : SpecialFolderInfoTable) item = TcxShellSpecialFolderInfoTableItem();
}
