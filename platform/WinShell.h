#pragma once
// The shell and the system services: message boxes, the common dialogs
// (open, save, folder browser, colour, font), special folders and item-ID
// lists, opening documents, help, sounds, drives and volumes, and in-process
// accessibility objects.
//
// Every dialog and message box first asks the dialog script, when a test has
// set one (qvShell::SetDialogScript); only without a script is a real modal
// window of the layer shown.

#include <vector>

#include "core/Streams.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"

using ULONG = uint32_t;
constexpr int MAX_PATH = 260;

// ---- Message boxes -----------------------------------------------------------------
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_CANCELTRYCONTINUE = 0x6, MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
               MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
               MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFBUTTON4 = 0x300,
               MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_MODEMASK = 0x3000,
               MB_HELP = 0x4000, MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000, MB_RIGHT = 0x80000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDCLOSE = 8,
              IDHELP = 9, IDTRYAGAIN = 10, IDCONTINUE = 11;

// The id of the button chosen; 0 when the box could not be shown. Enter
// chooses the default button, Esc (and closing the box) Cancel where the box
// has one, Tab and the arrows move between the buttons. A null caption is
// "Error".
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBoxW(HWND o, LPCWSTR t, LPCWSTR c, UINT f) { return MessageBox(o, t, c, f); }

// ---- Open and save dialogs ---------------------------------------------------------------
constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20, OFN_NOVALIDATE = 0x100, OFN_ALLOWMULTISELECT = 0x200,
                OFN_EXTENSIONDIFFERENT = 0x400, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
                OFN_CREATEPROMPT = 0x2000, OFN_SHAREAWARE = 0x4000, OFN_NOREADONLYRETURN = 0x8000,
                OFN_NOTESTFILECREATE = 0x10000, OFN_NONETWORKBUTTON = 0x20000, OFN_NOLONGNAMES = 0x40000,
                OFN_EXPLORER = 0x80000, OFN_NODEREFERENCELINKS = 0x100000, OFN_LONGNAMES = 0x200000,
                OFN_ENABLEINCLUDENOTIFY = 0x400000, OFN_ENABLESIZING = 0x800000, OFN_DONTADDTORECENT = 0x2000000,
                OFN_FORCESHOWHIDDEN = 0x10000000;
// CommDlgExtendedError
constexpr DWORD CDERR_STRUCTSIZE = 0x1, CDERR_INITIALIZATION = 0x2, FNERR_BUFFERTOOSMALL = 0x3003,
                FNERR_INVALIDFILENAME = 0x3002;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of description and patterns, each NUL-ended, then a NUL
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPWSTR lpstrFile;    // in: the initial name; out: the choice
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using OPENFILENAME = OPENFILENAMEW;

// One file comes back as its full name. Several (OFN_ALLOWMULTISELECT) come
// back as the folder, a NUL, each name in it followed by a NUL, and a final
// NUL. False on cancel or error (CommDlgExtendedError tells which).
BOOL GetOpenFileName(OPENFILENAMEW* ofn);
BOOL GetSaveFileName(OPENFILENAMEW* ofn);
DWORD CommDlgExtendedError();

// ---- Colour and font dialogs ----------------------------------------------------------
constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_SHOWHELP = 0x8, CC_ANYCOLOR = 0x100,
                CC_SOLIDCOLOR = 0x80;
struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 entries
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
};
using CHOOSECOLOR = CHOOSECOLORW;
BOOL ChooseColor(CHOOSECOLORW* cc);

constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_BOTH = 0x3, CF_SHOWHELP = 0x4,
                CF_INITTOLOGFONTSTRUCT = 0x40, CF_EFFECTS = 0x100, CF_APPLY = 0x200, CF_FORCEFONTEXIST = 0x10000,
                CF_LIMITSIZE = 0x2000, CF_TTONLY = 0x40000;
struct CHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTW* lpLogFont;
  int iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  int nSizeMin;
  int nSizeMax;
};
using CHOOSEFONT = CHOOSEFONTW;
BOOL ChooseFont(CHOOSEFONTW* cf);

// ---- Printers: this system has none ---------------------------------------------------
constexpr DWORD PRINTER_ENUM_DEFAULT = 0x1, PRINTER_ENUM_LOCAL = 0x2, PRINTER_ENUM_CONNECTIONS = 0x4;
// Succeeds with no printers: *needed and *returned are 0.
BOOL EnumPrinters(DWORD flags, LPWSTR name, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned);
// False: there is no default printer.
BOOL GetDefaultPrinter(LPWSTR buffer, DWORD* size);

// ---- Item-ID lists, special folders, the folder browser ------------------------------------
// Item-ID lists: items of cb bytes each (cb counting itself), ended by an
// item of size 0, in one block of the task allocator. What an item holds is
// the layer's own: a part of a file-system path, or the computer (virtual,
// no path). The empty list is the root of the namespace, the file system's
// root "/"; absolute lists start there, relative ones at their folder.
struct SHITEMID {
  uint16_t cb;
  BYTE abID[1];
};
struct ITEMIDLIST__ {
  SHITEMID mkid;
};
using ITEMIDLIST = ITEMIDLIST__;
using LPITEMIDLIST = ITEMIDLIST__*;
using LPCITEMIDLIST = const ITEMIDLIST__*;
using PIDLIST_ABSOLUTE = ITEMIDLIST__*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST__*;
using PCUITEMID_CHILD = const ITEMIDLIST__*;

constexpr int CSIDL_DESKTOP = 0x0000, CSIDL_INTERNET = 0x0001, CSIDL_PROGRAMS = 0x0002, CSIDL_CONTROLS = 0x0003,
              CSIDL_PRINTERS = 0x0004, CSIDL_PERSONAL = 0x0005, CSIDL_FAVORITES = 0x0006, CSIDL_STARTUP = 0x0007,
              CSIDL_RECENT = 0x0008, CSIDL_SENDTO = 0x0009, CSIDL_BITBUCKET = 0x000A, CSIDL_STARTMENU = 0x000B,
              CSIDL_MYDOCUMENTS = 0x000C, CSIDL_MYMUSIC = 0x000D, CSIDL_MYVIDEO = 0x000E,
              CSIDL_DESKTOPDIRECTORY = 0x0010, CSIDL_DRIVES = 0x0011, CSIDL_NETWORK = 0x0012, CSIDL_NETHOOD = 0x0013,
              CSIDL_FONTS = 0x0014, CSIDL_TEMPLATES = 0x0015, CSIDL_COMMON_STARTMENU = 0x0016,
              CSIDL_COMMON_PROGRAMS = 0x0017, CSIDL_COMMON_STARTUP = 0x0018, CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019,
              CSIDL_APPDATA = 0x001A, CSIDL_PRINTHOOD = 0x001B, CSIDL_LOCAL_APPDATA = 0x001C, CSIDL_ALTSTARTUP = 0x001D,
              CSIDL_COMMON_ALTSTARTUP = 0x001E, CSIDL_COMMON_FAVORITES = 0x001F, CSIDL_INTERNET_CACHE = 0x0020,
              CSIDL_COOKIES = 0x0021, CSIDL_HISTORY = 0x0022, CSIDL_COMMON_APPDATA = 0x0023, CSIDL_WINDOWS = 0x0024,
              CSIDL_SYSTEM = 0x0025, CSIDL_PROGRAM_FILES = 0x0026, CSIDL_MYPICTURES = 0x0027, CSIDL_PROFILE = 0x0028,
              CSIDL_SYSTEMX86 = 0x0029, CSIDL_PROGRAM_FILESX86 = 0x002A, CSIDL_PROGRAM_FILES_COMMON = 0x002B,
              CSIDL_PROGRAM_FILES_COMMONX86 = 0x002C, CSIDL_COMMON_TEMPLATES = 0x002D, CSIDL_COMMON_DOCUMENTS = 0x002E,
              CSIDL_COMMON_ADMINTOOLS = 0x002F, CSIDL_ADMINTOOLS = 0x0030, CSIDL_CONNECTIONS = 0x0031,
              CSIDL_COMMON_MUSIC = 0x0035, CSIDL_COMMON_PICTURES = 0x0036, CSIDL_COMMON_VIDEO = 0x0037,
              CSIDL_RESOURCES = 0x0038, CSIDL_RESOURCES_LOCALIZED = 0x0039, CSIDL_COMMON_OEM_LINKS = 0x003A,
              CSIDL_CDBURN_AREA = 0x003B, CSIDL_COMPUTERSNEARME = 0x003D, CSIDL_PROFILES = 0x003E,
              CSIDL_FLAG_CREATE = 0x8000, CSIDL_FLAG_DONT_VERIFY = 0x4000, CSIDL_FLAG_MASK = 0xFF00;
constexpr DWORD SHGFP_TYPE_CURRENT = 0, SHGFP_TYPE_DEFAULT = 1;
// Results of the shell calls beyond those of the stream interface.
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// Special folders come from the XDG user directories ($XDG_CONFIG_HOME or
// ~/.config, file "user-dirs.dirs") and the XDG base folders; a folder the
// system does not name is reported as missing (E_FAIL), never guessed.
// CSIDL_DESKTOP and CSIDL_DRIVES are also items of their own: the desktop
// (its path is the desktop folder, when there is one) and the computer
// (virtual: no path).
HRESULT SHGetFolderLocation(HWND owner, int csidl, void* token, DWORD reserved, PIDLIST_ABSOLUTE* pidl);
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* pidl);
// path: MAX_PATH characters. CSIDL_FLAG_CREATE creates a missing folder.
HRESULT SHGetFolderPath(HWND owner, int csidl, void* token, DWORD flags, LPWSTR path);
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create);
// path: MAX_PATH characters; false (and an empty path) for a virtual item.
BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPWSTR path);
inline BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE p, LPWSTR s) { return SHGetPathFromIDList(p, s); }
// The path in UTF-8, the "ANSI" code page of this system; MAX_PATH bytes.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, char* path);
// An item for an existing folder or file; null otherwise.
PIDLIST_ABSOLUTE ILCreateFromPath(LPCWSTR path);
void ILFree(PIDLIST_ABSOLUTE pidl);
PIDLIST_ABSOLUTE ILClone(PCIDLIST_ABSOLUTE pidl);
// The size in bytes with the ending item; 0 for null.
UINT ILGetSize(PCIDLIST_ABSOLUTE pidl);

// The task allocator: item-ID lists and the memory of Alloc are freed by it.
void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* p);
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

// Interfaces of the shell are not reference counted: Release frees objects
// that a call created for the caller and does nothing for shared ones.
class IMalloc {
 public:
  virtual ~IMalloc() = default;
  virtual void* Alloc(size_t size) = 0;
  virtual void* Realloc(void* p, size_t size) = 0;
  virtual void Free(void* p) = 0;
  virtual ULONG Release() = 0;
};
HRESULT SHGetMalloc(IMalloc** malloc);

constexpr UINT STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2;
struct STRRET {
  UINT uType;
  char16_t* pOleStr;  // STRRET_WSTR, from the task allocator
  UINT uOffset;
  char cStr[MAX_PATH];
};
// Copies the text out and frees what the STRRET held; path: maxCount characters.
HRESULT StrRetToBuf(STRRET* str, PCIDLIST_ABSOLUTE pidl, LPWSTR buffer, UINT maxCount);

constexpr DWORD SHGDN_NORMAL = 0x0, SHGDN_INFOLDER = 0x1, SHGDN_FOREDITING = 0x1000, SHGDN_FORADDRESSBAR = 0x4000,
                SHGDN_FORPARSING = 0x8000;
constexpr ULONG SFGAO_CANCOPY = 0x1, SFGAO_CANMOVE = 0x2, SFGAO_CANLINK = 0x4, SFGAO_CANRENAME = 0x10,
                SFGAO_CANDELETE = 0x20, SFGAO_LINK = 0x10000, SFGAO_SHARE = 0x20000, SFGAO_READONLY = 0x40000,
                SFGAO_HIDDEN = 0x80000, SFGAO_STREAM = 0x400000, SFGAO_REMOVABLE = 0x2000000,
                SFGAO_FILESYSANCESTOR = 0x10000000, SFGAO_FOLDER = 0x20000000, SFGAO_FILESYSTEM = 0x40000000,
                SFGAO_HASSUBFOLDER = 0x80000000;

class IShellFolder {
 public:
  virtual ~IShellFolder() = default;
  // name: a path, absolute or relative to this folder; the item comes back
  // relative to this folder. E_INVALIDARG (and a null item) when nothing of
  // that name exists. Items given to the other members are relative to this
  // folder too.
  virtual HRESULT ParseDisplayName(HWND owner, void* bindContext, LPCWSTR name, ULONG* eaten, PIDLIST_ABSOLUTE* pidl,
                                   ULONG* attributes) = 0;
  // A folder object for a folder item (a new object: Release frees it).
  virtual HRESULT BindToObject(PCIDLIST_ABSOLUTE pidl, void* bindContext, IShellFolder** folder) = 0;
  // *attributes: in, the bits asked for; out, those that all items have.
  virtual HRESULT GetAttributesOf(UINT count, PCIDLIST_ABSOLUTE* pidls, ULONG* attributes) = 0;
  virtual HRESULT GetDisplayNameOf(PCIDLIST_ABSOLUTE pidl, DWORD flags, STRRET* name) = 0;
  virtual ULONG Release() = 0;
};
// The folder of the namespace's root, shared: Release does nothing.
HRESULT SHGetDesktopFolder(IShellFolder** folder);

// The folder browser
constexpr UINT BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_STATUSTEXT = 0x4,
               BIF_RETURNFSANCESTORS = 0x8, BIF_EDITBOX = 0x10, BIF_VALIDATE = 0x20, BIF_NEWDIALOGSTYLE = 0x40,
               BIF_USENEWUI = 0x50, BIF_BROWSEINCLUDEURLS = 0x80, BIF_UAHINT = 0x100, BIF_NONEWFOLDERBUTTON = 0x200,
               BIF_NOTRANSLATETARGETS = 0x400, BIF_BROWSEFORCOMPUTER = 0x1000, BIF_BROWSEFORPRINTER = 0x2000,
               BIF_BROWSEINCLUDEFILES = 0x4000, BIF_SHAREABLE = 0x8000;
// Notices to the callback
constexpr UINT BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILEDA = 3, BFFM_VALIDATEFAILEDW = 4,
               BFFM_IUNKNOWN = 5;
// Messages to the browser window. BFFM_SETSELECTION: wParam TRUE with a
// path in lParam, FALSE with an item.
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100, BFFM_ENABLEOK = WM_USER + 101, BFFM_SETSELECTIONA = WM_USER + 102,
               BFFM_SETSELECTIONW = WM_USER + 103, BFFM_SETSTATUSTEXTW = WM_USER + 104, BFFM_SETOKTEXT = WM_USER + 105,
               BFFM_SETEXPANDED = WM_USER + 106;
constexpr UINT BFFM_SETSELECTION = BFFM_SETSELECTIONW, BFFM_SETSTATUSTEXT = BFFM_SETSTATUSTEXTW;
// Control ids inside the browser window.
constexpr int IDC_BROWSE_MAKEFOLDER = 14150;

using BFFCALLBACK = int (*)(HWND wnd, UINT msg, LPARAM lParam, LPARAM data);
struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // null: the desktop
  LPWSTR pszDisplayName;       // MAX_PATH characters: the chosen item's display name
  LPCWSTR lpszTitle;           // the headline above the tree
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using BROWSEINFO = BROWSEINFOW;
// The chosen item (the caller frees it), or null on cancel. The callback
// hears BFFM_INITIALIZED with the browser window, then BFFM_SELCHANGED for
// each selection, BFFM_VALIDATEFAILEDW for a typed name that is no folder
// (a non-zero answer keeps the browser open).
PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFOW* bi);
inline PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* bi) { return SHBrowseForFolder(bi); }

// ---- Opening documents ---------------------------------------------------------------------
// Values of 32 and below are errors.
constexpr intptr_t SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_OOM = 8, SE_ERR_NOASSOC = 31;
// "open" (or null), "explore" and "edit" run xdg-open with the document, the
// folder, the URL or the mail address as its only argument, never through a
// shell. A relative name is taken in directory (the current folder when
// null); a name that is neither a URL nor an existing file or folder answers
// SE_ERR_FNF without running anything. Other verbs answer SE_ERR_NOASSOC.
HINSTANCE ShellExecute(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int showCmd);
inline HINSTANCE ShellExecuteW(HWND o, LPCWSTR op, LPCWSTR f, LPCWSTR p, LPCWSTR d, int s) {
  return ShellExecute(o, op, f, p, d, s);
}

// ---- Help ------------------------------------------------------------------------------------
constexpr UINT HELP_CONTEXT = 0x1, HELP_QUIT = 0x2, HELP_INDEX = 0x3, HELP_CONTENTS = 0x3, HELP_HELPONHELP = 0x4,
               HELP_SETINDEX = 0x5, HELP_CONTEXTPOPUP = 0x8, HELP_FORCEFILE = 0x9, HELP_KEY = 0x101,
               HELP_COMMAND = 0x102, HELP_PARTIALKEY = 0x105, HELP_FINDER = 0xB, HELP_SETPOPUP_POS = 0xD;
// What WM_HELP's lParam points to: a request about a window (the control's
// handle) or a menu item, with the cursor in screen coordinates.
constexpr int HELPINFO_WINDOW = 1, HELPINFO_MENUITEM = 2;
struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HWND hItemHandle;
  ULONG_PTR dwContextId;
  TPoint MousePos;
};
// Opening a help file (every command but HELP_QUIT and HELP_SETPOPUP_POS)
// asks the shell to open it; a popup position is only kept.
BOOL WinHelp(HWND owner, LPCWSTR helpFile, UINT command, ULONG_PTR data);
inline BOOL WinHelpW(HWND o, LPCWSTR f, UINT c, ULONG_PTR d) { return WinHelp(o, f, c, d); }

// ---- Sounds ----------------------------------------------------------------------------------
constexpr UINT SND_SYNC = 0x0, SND_ASYNC = 0x1, SND_NODEFAULT = 0x2, SND_MEMORY = 0x4, SND_LOOP = 0x8,
               SND_NOSTOP = 0x10, SND_NOWAIT = 0x2000, SND_ALIAS = 0x10000, SND_FILENAME = 0x20000,
               SND_RESOURCE = 0x40004, SND_PURGE = 0x40;
// A WAV file (PCM) plays on the audio device when there is one, on a thread
// of its own with SND_ASYNC; without a device it is silently "played". False
// for a file that is missing or not a PCM WAV. A null name stops the sound.
BOOL sndPlaySound(LPCWSTR soundName, UINT flags);
// System sounds (SND_ALIAS) are silent and succeed; files as sndPlaySound.
BOOL PlaySound(LPCWSTR sound, HMODULE module, UINT flags);
// Silent.
BOOL MessageBeep(UINT type);

// ---- Drives and volumes ---------------------------------------------------------------------
// Drive letters for this system: C: is the root file system; each optical
// drive (/sys/block) takes the next letter from D: on, in device order; each
// mounted disc that no optical drive holds (an ISO 9660 or UDF file system,
// such as a mounted image) takes the next free letter. A drive keeps its
// letter while it is there.
constexpr UINT DRIVE_UNKNOWN = 0, DRIVE_NO_ROOT_DIR = 1, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4,
               DRIVE_CDROM = 5, DRIVE_RAMDISK = 6;
constexpr DWORD FILE_CASE_SENSITIVE_SEARCH = 0x1, FILE_CASE_PRESERVED_NAMES = 0x2, FILE_UNICODE_ON_DISK = 0x4,
                FILE_READ_ONLY_VOLUME = 0x80000;
constexpr DWORD ERROR_NOT_READY_ = 21, ERROR_PATH_NOT_FOUND_ = 3;
// Bit 0 stands for A:.
DWORD GetLogicalDrives();
// root: "D:\" (or "D:", "D:/"), or any path of this system, which answers
// for the volume that holds it. DRIVE_NO_ROOT_DIR for an unknown letter or a
// path that does not exist.
UINT GetDriveType(LPCWSTR root);
// False (last error ERROR_NOT_READY_) for a drive without a disc. The label
// of a disc is its own volume identifier (UDF, else Joliet, else ISO 9660).
BOOL GetVolumeInformation(LPCWSTR root, LPWSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, LPWSTR fileSystemName,
                          DWORD fileSystemNameSize);
// There are no critical-error boxes to switch off; the mode is only kept.
constexpr UINT SEM_FAILCRITICALERRORS = 0x1, SEM_NOGPFAULTERRORBOX = 0x2, SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode);

// WM_DEVICECHANGE lParam of a volume's arrival or removal.
constexpr DWORD DBT_DEVTYP_VOLUME = 2;
constexpr WORD DBTF_MEDIA = 1;
struct DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};
struct DEV_BROADCAST_VOLUME {
  DWORD dbcv_size;
  DWORD dbcv_devicetype;
  DWORD dbcv_reserved;
  DWORD dbcv_unitmask;
  WORD dbcv_flags;
};

// ---- Accessibility (in-process only) --------------------------------------------------------
// OBJID_CLIENT, OBJID_VSCROLL, OBJID_HSCROLL and the unavailable, pressed,
// invisible and off-screen states come with the scroll bars (WinCtrl.h).
constexpr LONG OBJID_WINDOW = 0, OBJID_SYSMENU = -1, OBJID_TITLEBAR = -2, OBJID_MENU = -3, OBJID_SIZEGRIP = -7,
               OBJID_CARET = -8, OBJID_CURSOR = -9, OBJID_ALERT = -10, OBJID_SOUND = -11, OBJID_QUERYCLASSNAMEIDX = -12,
               OBJID_NATIVEOM = -16;
constexpr LONG CHILDID_SELF = 0;
constexpr DWORD STATE_SYSTEM_NORMAL = 0x0, STATE_SYSTEM_SELECTED = 0x2, STATE_SYSTEM_FOCUSED = 0x4,
                STATE_SYSTEM_CHECKED = 0x10, STATE_SYSTEM_MIXED = 0x20, STATE_SYSTEM_READONLY = 0x40,
                STATE_SYSTEM_HOTTRACKED = 0x80, STATE_SYSTEM_DEFAULT = 0x100, STATE_SYSTEM_EXPANDED = 0x200,
                STATE_SYSTEM_COLLAPSED = 0x400, STATE_SYSTEM_BUSY = 0x800, STATE_SYSTEM_SIZEABLE = 0x20000,
                STATE_SYSTEM_MOVEABLE = 0x40000, STATE_SYSTEM_FOCUSABLE = 0x100000, STATE_SYSTEM_SELECTABLE = 0x200000,
                STATE_SYSTEM_LINKED = 0x400000;
constexpr DWORD ROLE_SYSTEM_TITLEBAR = 0x1, ROLE_SYSTEM_MENUBAR = 0x2, ROLE_SYSTEM_SCROLLBAR = 0x3,
                ROLE_SYSTEM_WINDOW = 0x9, ROLE_SYSTEM_CLIENT = 0xA, ROLE_SYSTEM_MENUPOPUP = 0xB,
                ROLE_SYSTEM_MENUITEM = 0xC, ROLE_SYSTEM_TOOLTIP = 0xD, ROLE_SYSTEM_DIALOG = 0x12,
                ROLE_SYSTEM_GROUPING = 0x14, ROLE_SYSTEM_TOOLBAR = 0x16, ROLE_SYSTEM_STATUSBAR = 0x17,
                ROLE_SYSTEM_TABLE = 0x18, ROLE_SYSTEM_LIST = 0x21, ROLE_SYSTEM_LISTITEM = 0x22,
                ROLE_SYSTEM_OUTLINE = 0x23, ROLE_SYSTEM_OUTLINEITEM = 0x24, ROLE_SYSTEM_PAGETAB = 0x25,
                ROLE_SYSTEM_STATICTEXT = 0x29, ROLE_SYSTEM_TEXT = 0x2A, ROLE_SYSTEM_PUSHBUTTON = 0x2B,
                ROLE_SYSTEM_CHECKBUTTON = 0x2C, ROLE_SYSTEM_RADIOBUTTON = 0x2D, ROLE_SYSTEM_COMBOBOX = 0x2E,
                ROLE_SYSTEM_PROGRESSBAR = 0x30, ROLE_SYSTEM_SLIDER = 0x33, ROLE_SYSTEM_SPINBUTTON = 0x34,
                ROLE_SYSTEM_PAGETABLIST = 0x3C, ROLE_SYSTEM_SPLITBUTTON = 0x3E;
constexpr LONG NAVDIR_UP = 1, NAVDIR_DOWN = 2, NAVDIR_LEFT = 3, NAVDIR_RIGHT = 4, NAVDIR_NEXT = 5, NAVDIR_PREVIOUS = 6,
               NAVDIR_FIRSTCHILD = 7, NAVDIR_LASTCHILD = 8;

using VARTYPE = uint16_t;
constexpr VARTYPE VT_EMPTY = 0, VT_I4 = 3, VT_DISPATCH = 9;
class IDispatch;
// The variant of the accessibility calls: a child id (VT_I4), an object
// (VT_DISPATCH) or nothing (VT_EMPTY).
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  LONG lVal = 0;
  IDispatch* pdispVal = nullptr;
};
inline VARIANT VariantChild(LONG id) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

class IDispatch {
 public:
  virtual ~IDispatch() = default;
  // Frees an object that a call created for its caller; shared objects stay.
  virtual ULONG Release() { return 1; }
};
class IOleWindow {
 public:
  virtual ~IOleWindow() = default;
  virtual HRESULT GetWindow(HWND* wnd) = 0;
};

// Texts come back in Strings; every member answers DISP_E_MEMBERNOTFOUND
// until a class gives it a meaning.
class IAccessible : public IDispatch {
 public:
  virtual HRESULT get_accParent(IDispatch** parent);
  virtual HRESULT get_accChildCount(LONG* count);
  virtual HRESULT get_accChild(VARIANT child, IDispatch** object);
  virtual HRESULT get_accName(VARIANT child, String* name);
  virtual HRESULT get_accValue(VARIANT child, String* value);
  virtual HRESULT get_accDescription(VARIANT child, String* description);
  virtual HRESULT get_accRole(VARIANT child, VARIANT* role);
  virtual HRESULT get_accState(VARIANT child, VARIANT* state);
  virtual HRESULT get_accHelp(VARIANT child, String* help);
  virtual HRESULT get_accKeyboardShortcut(VARIANT child, String* shortcut);
  virtual HRESULT get_accFocus(VARIANT* child);
  virtual HRESULT get_accSelection(VARIANT* children);
  virtual HRESULT get_accDefaultAction(VARIANT child, String* action);
  virtual HRESULT accSelect(LONG flags, VARIANT child);
  virtual HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child);
  virtual HRESULT accNavigate(LONG direction, VARIANT start, VARIANT* end);
  virtual HRESULT accHitTest(LONG x, LONG y, VARIANT* child);
  virtual HRESULT accDoDefaultAction(VARIANT child);
  virtual HRESULT put_accName(VARIANT child, const String& name);
  virtual HRESULT put_accValue(VARIANT child, const String& value);
};

// The object a window answers to WM_GETOBJECT with objectId; a window that
// answers 0 gets the standard object (name = window text, role window or
// client, state from visibility and enabling, location = its rectangle,
// children = its child windows), which the caller frees with Release.
HRESULT AccessibleObjectFromWindow(HWND wnd, DWORD objectId, IAccessible** object);
HRESULT CreateStdAccessibleObject(HWND wnd, LONG objectId, IAccessible** object);
// The answer to WM_GETOBJECT for an object the window keeps (it stays the
// window's); ObjectFromLresult turns it back. Unknown values give null.
LRESULT LresultFromObject(IAccessible* object);
HRESULT ObjectFromLresult(LRESULT result, IAccessible** object);
// The window of the standard object, or null for other objects.
HRESULT WindowFromAccessibleObject(IAccessible* object, HWND* wnd);

// ---- The layer's own services ---------------------------------------------------------------
#include "core/Events.h"

namespace qvShell {

// What a dialog or message box asks its script.
enum TDialogKind { dkMessageBox, dkOpenFile, dkSaveFile, dkBrowseFolder, dkChooseColor, dkChooseFont };

struct TDialogRequest {
  TDialogKind Kind = dkMessageBox;
  HWND Owner = nullptr;
  String Caption;  // the box's caption, the dialog's title
  String Text;     // the box's text, the folder browser's headline
  UINT Flags = 0;  // MB_, OFN_, BIF_, CC_ or CF_ flags as given
  // Open and save: filter pairs (description, patterns), the 1-based filter
  // index, the folder the dialog starts in, the initial name and the default
  // extension. Folder browser: Folder is the folder the callback selected.
  std::vector<std::pair<String, String>> Filters;
  Integer FilterIndex = 0;
  String Folder;
  String FileName;
  String DefaultExt;
  COLORREF Color = 0;
  LOGFONTW Font{};
  // The browser window, while the script answers (the callback saw it).
  HWND Window = nullptr;
};

struct TDialogAnswer {
  // Message boxes: the button (IDOK, IDYES, ...). Dialogs: IDOK or IDCANCEL.
  int Button = IDCANCEL;
  // Open and save: full file names; the first one for a save dialog.
  std::vector<String> Files;
  Integer FilterIndex = 0;  // 0 keeps the one asked with
  // Folder browser: the folder chosen; empty chooses the computer (no path).
  String Folder;
  COLORREF Color = 0;
  LOGFONTW Font{};
  Integer PointSize = 0;  // tenths of a point
};

inline TDialogAnswer Answer(int button) {
  TDialogAnswer a;
  a.Button = button;
  return a;
}
TDialogAnswer AnswerFiles(const std::vector<String>& files);
TDialogAnswer AnswerFolder(const String& folder);

// Answers every dialog and message box while set; no window is shown. An
// exception it raises leaves the dialog's call.
using TDialogScript = TClosure<TDialogAnswer(const TDialogRequest&)>;
void SetDialogScript(const TDialogScript& script);
bool HasDialogScript();
// A script of answers given in turn; a dialog asked after the last answer
// raises EInvalidOperation instead of blocking. Requests() lists what was asked.
void SetDialogAnswers(const std::vector<TDialogAnswer>& answers);
const std::vector<TDialogRequest>& Requests();
void ClearDialogScript();

// Where the drive table comes from; tests point them at files of their own.
// Empty names restore "/proc/mounts" and "/sys/block".
void SetDriveSources(const String& mountTable, const String& blockDevices);
// The folder a drive's disc is mounted on ("D:\" -> "/media/user/DISC"),
// empty without a disc or for an unknown drive.
String DriveMountPoint(LPCWSTR root);
// What holds a drive's disc: its device ("/dev/sr0") or, for a mounted
// image, the image file; empty for an unknown drive.
String DriveDevice(LPCWSTR root);
// Reads the drive table now and sends WM_DEVICECHANGE (DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE, with a DEV_BROADCAST_VOLUME naming the drive) to
// every top-level window for each disc that came or went since the last
// look. The first look after a reset only learns the state.
void PollDrives();
// Looks again whenever the kernel's mount table changes while on (a table
// in a plain file is polled every intervalMs on a window timer instead); the
// program turns it on at start-up.
void WatchDrives(bool on, UINT intervalMs = 2000);

// Where sounds go: the default plays PCM on the audio device when there is
// one. A test may take the samples instead (format, then the data bytes).
struct TWaveFormat {
  Integer Channels = 0;
  Integer SamplesPerSec = 0;
  Integer BitsPerSample = 0;
};
using TSoundSink = TClosure<void(const TWaveFormat&, const std::string&)>;
void SetSoundSink(const TSoundSink& sink);
// Waits for an asynchronous sound to finish (for tests and shutdown).
void WaitForSound();
// The beeps asked for so far: they are silent, so tests count them.
Integer MessageBeepCount();

// Offers "shell32.dll" to callers that bind its entries at run time: the
// calls above by name, and the change notifications by ordinal (2 register,
// 4 deregister, 644 lock, 645 unlock), which this system never sends; and
// "oleacc.dll" with AccessibleObjectFromWindow and LresultFromObject.
void RegisterModules();

// The popup position kept from HELP_SETPOPUP_POS.
TPoint HelpPopupPosition();

// Forgets the script, the drive state, the kept help position and the error mode.
void ResetForTests();

}  // namespace qvShell
