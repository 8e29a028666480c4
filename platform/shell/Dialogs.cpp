// Scripted answers of the common dialogs; the windows come later.
#include "platform/shell/ShellPrivate.h"

namespace {
DWORD gDialogError = 0;
}

DWORD CommDlgExtendedError() { return gDialogError; }

namespace qvShell {
void ResetDialogsForTests() { gDialogError = 0; }
}  // namespace qvShell
