#pragma once
// Shell helpers: OLE for the main thread, the shell library's entry points
// bound at run time, item-ID list routines, and the table of the special
// folders built at start-up.

#include "core/Types.h"

struct ITEMIDLIST__;
struct STRRET;
class IShellFolder;
class IMalloc;
using PItemIDList = ITEMIDLIST__*;

struct TcxShellSpecialFolderInfoTableItem {
  Cardinal Attributes = 0;
  PItemIDList PIDL = nullptr;
  String PIDLDisplayName;
  String PIDLName;
  String PIDLUpperCaseDisplayName;
};

// Indexed by CSIDL 0 to 34.
constexpr Integer cxShellSpecialFolderCount = 35;
extern TcxShellSpecialFolderInfoTableItem SpecialFolderInfoTable[cxShellSpecialFolderCount];

void FillSpecialFolderInfoTable();
void ClearSpecialFolderInfoTable();

namespace cxShellCommon {

// Of the attributes asked for each special folder: SFGAO_FOLDER | SFGAO_HIDDEN.
constexpr Cardinal SpecialFolderAttributesMask = 0x20080000;

IShellFolder* GetDesktopFolder();
IMalloc* GetShellMalloc();
PItemIDList GetNextItemID(PItemIDList APidl);
PItemIDList GetLastItemID(PItemIDList APidl);
// -1 for more than 260 items.
Integer GetPidlItemsCount(PItemIDList APidl);
void DisposePidl(PItemIDList APidl);
void StrRetToString(STRRET& AStrRet, PItemIDList APidl, String& AName);
void GetPidlPath(PItemIDList APidl, String& APath);
void GetPidlDisplayName(PItemIDList APidl, bool AFullPath, String& AName);

void InitializeShellHelpers();
void FinalizeShellHelpers();
bool OleInitialized();
// Whether the shell library and the named entry point were bound.
bool ShellLibraryLoaded();
void* ShellEntryPoint(const char* AName);

// Tests put a folder of their own in place of the desktop; nil restores it.
void SetDesktopFolderForTests(IShellFolder* AFolder);

// Starts the helpers and then the special-folder table; shutdown in reverse.
void RegisterUnit();

}  // namespace cxShellCommon
