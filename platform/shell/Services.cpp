// The printer list (this system has no printers) and the reset for tests.

#include "platform/shell/ShellPrivate.h"

BOOL EnumPrinters(DWORD, LPWSTR, DWORD, BYTE*, DWORD, DWORD* needed, DWORD* returned) {
  if (needed) *needed = 0;
  if (returned) *returned = 0;
  return TRUE;
}

BOOL GetDefaultPrinter(LPWSTR buffer, DWORD* size) {
  if (buffer && size && *size) buffer[0] = 0;
  if (size) *size = 0;
  return FALSE;
}

namespace qvShell {
void ResetHelpForTests();
void ResetDrivesForTests();
void ResetSoundsForTests();
void ResetAccessibleForTests();
void ResetDialogsForTests();

void ResetForTests() {
  ClearDialogScript();
  ResetHelpForTests();
  ResetDrivesForTests();
  ResetSoundsForTests();
  ResetAccessibleForTests();
  ResetDialogsForTests();
}
}  // namespace qvShell
