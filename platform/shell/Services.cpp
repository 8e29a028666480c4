// The printer list (this system has no printers) and the reset for tests.

#include "core/DynLib.h"
#include "platform/shell/ShellPrivate.h"

// Answers printer queries with an empty result and publishes the layer's shell functions under the
// module names that programs load at run time. Each module is a table of entries, found by name
// or, where the name is null, by number. The same code gathers the resets of the shell's separate
// parts into one call for tests.
BOOL EnumPrinters(DWORD, LPWSTR, DWORD, BYTE*, DWORD, DWORD* needed, DWORD* returned) {
  if (needed) *needed = 0;
  if (returned) *returned = 0;
  return TRUE;
}

BOOL GetDefaultPrinter(LPWSTR buffer, DWORD* size) {
  // The buffer is ended first because the next line overwrites the size that tells whether it has
  // room for the NUL.
  if (buffer && size && *size) buffer[0] = 0;
  if (size) *size = 0;
  return FALSE;
}

namespace {
// The change notifications: registering one gives no registration.
ULONG ChangeNotifyRegister(HWND, int, LONG, UINT, int, const void*) { return 0; }
// Registration hands out 0, so there is nothing to remove and the answer is FALSE whatever number
// comes in.
BOOL ChangeNotifyDeregister(ULONG) { return FALSE; }
void* ChangeNotificationLock(void*, DWORD, void*, LONG*) { return nullptr; }
BOOL ChangeNotificationUnlock(void*) { return FALSE; }
// Gives the table below a plain function with the exact signature of the exported name; the work
// is done by the layer's own call.
PIDLIST_ABSOLUTE BrowseForFolderW(BROWSEINFOW* bi) { return SHBrowseForFolder(bi); }
BOOL PathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path) { return SHGetPathFromIDList(pidl, path); }
}  // namespace

namespace qvShell {
void RegisterModules() {
  // Later calls return at once, so the modules are registered a single time however many callers
  // ask.
  static bool done = false;
  if (done) return;
  done = true;
// A named entry carries 0 as its number. The cast to void* drops the signature, so whoever looks
// an entry up must cast it back to the exact function type; the compiler cannot check that.
#define QV_ENTRY(name, f) {name, 0, reinterpret_cast<void*>(f)}
  qvDynLib::RegisterBuiltinModule(u"shell32.dll", {QV_ENTRY("SHGetFolderLocation", &SHGetFolderLocation),
                                                   QV_ENTRY("SHGetSpecialFolderLocation", &SHGetSpecialFolderLocation),
                                                   QV_ENTRY("SHGetFolderPathW", &SHGetFolderPath),
                                                   QV_ENTRY("SHGetPathFromIDListW", &PathFromIDListW),
                                                   QV_ENTRY("SHGetPathFromIDListA", &SHGetPathFromIDListA),
                                                   QV_ENTRY("SHBrowseForFolderW", &BrowseForFolderW),
                                                   QV_ENTRY("SHGetMalloc", &SHGetMalloc),
                                                   QV_ENTRY("SHGetDesktopFolder", &SHGetDesktopFolder),
                                                   QV_ENTRY("ShellExecuteW", &ShellExecute),
                                                   QV_ENTRY("ILFree", &ILFree),
                                                   QV_ENTRY("ILClone", &ILClone),
                                                   {nullptr, 2, reinterpret_cast<void*>(&ChangeNotifyRegister)},
                                                   {nullptr, 4, reinterpret_cast<void*>(&ChangeNotifyDeregister)},
                                                   {nullptr, 644, reinterpret_cast<void*>(&ChangeNotificationLock)},
                                                   {nullptr, 645, reinterpret_cast<void*>(&ChangeNotificationUnlock)}});
  qvDynLib::RegisterBuiltinModule(u"oleacc.dll", {QV_ENTRY("AccessibleObjectFromWindow", &AccessibleObjectFromWindow),
                                                  QV_ENTRY("LresultFromObject", &LresultFromObject)});
#undef QV_ENTRY
}

// Declared here rather than in a header, so these lines must keep matching the definitions in the
// sources that own the state.
void ResetHelpForTests();
void ResetDrivesForTests();
void ResetSoundsForTests();
void ResetAccessibleForTests();
void ResetDialogsForTests();

// The script goes first, and with it the recorded requests. The sound reset stops a sound still
// playing on its thread and waits for it, so this call can block for a moment.
void ResetForTests() {
  ClearDialogScript();
  ResetHelpForTests();
  ResetDrivesForTests();
  ResetSoundsForTests();
  ResetAccessibleForTests();
  ResetDialogsForTests();
}
}  // namespace qvShell
