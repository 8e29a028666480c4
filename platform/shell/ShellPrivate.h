#pragma once
// What the shell's own sources share: the dialog script, the modal loop of
// the layer's dialog windows, and text helpers.

#include "platform/WinShell.h"

class TStrings;

namespace qvShell {

// True when a script answered (into answer); false when the real window is
// to be shown.
bool AskScript(const TDialogRequest& request, TDialogAnswer& answer);

// Runs a modal loop for a dialog window of the layer, which BeginModalWindow
// made modal: timers and synchronised calls keep running. The loop ends when
// *done becomes true, the dialog is destroyed, or WM_QUIT arrives (which is
// posted again for the loop outside). keys sees each message first and
// keeps it from the window by answering true.
void RunModal(HWND dialog, const bool* done, const TClosure<bool(const MSG&)>& keys = nullptr);

// Copies text into a buffer of size characters, always NUL-ended; false when
// it did not fit (the buffer then holds what did).
bool CopyToBuffer(const String& text, char16_t* buffer, size_t size);
String FromBuffer(const char16_t* text);

// The message box's text for a button id ("OK", "Cancel", "&Yes", ...).
String ButtonCaption(int id);

}  // namespace qvShell

namespace qvShell {
// Item-ID lists: an absolute list for an existing path (null otherwise), or
// the computer.
PIDLIST_ABSOLUTE MakePathItem(const String& path);
PIDLIST_ABSOLUTE MakeComputerItem();
// An absolute list's path ("/" for the empty list); empty for null, for the
// computer and for a list that is not well formed.
String ItemPath(PCIDLIST_ABSOLUTE pidl);
// The last part of a path, as lists show it ("/" stays "/").
String DisplayNameOfPath(const String& path);
// The folder of a special-folder id, empty when the system names none.
String SpecialFolderPath(int csidl);
// The folder that the lines of a user-dirs.dirs name for key
// ("XDG_VIDEOS_DIR"); empty when none, or when it is switched off.
String UserDirOfLines(const TStrings& lines, const String& key, const String& home);
}  // namespace qvShell
