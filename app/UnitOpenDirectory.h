#pragma once
// The output-folder chooser every job dialog offers: the shell's folder
// browser for file-system folders, centred on the screen, with the folder to
// start from selected.
#include "core/Types.h"
#include "platform/WinTypes.h"

namespace UnitOpenDirectory {

// Title is the text above the tree; Root, when given, is the folder the tree
// starts from. Folder names the folder to select (one that does not exist
// selects nothing) and receives the chosen folder with a trailing delimiter.
// False on cancel and for a choice without a path (a virtual folder); Folder
// then holds the folder the browser started with (empty when it was missing).
bool OpenDirectory(const String& Title, const String& Root, String& Folder);

// The browser's callback: when the browser is ready it selects the folder
// that Data names (when there is one) and centres the browser on the screen.
int OpenDirectoryCallback(HWND Wnd, UINT Msg, LPARAM lParam, LPARAM Data);

}  // namespace UnitOpenDirectory
