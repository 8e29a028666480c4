/*
 * Runs the shell's folder browser and hooks into its window while it is open. Execute resolves the
 * root, turns the options into flags and blocks in SHBrowseForFolder; meanwhile BrowseCallback
 * passes the browser's notices to the object whose pointer went in as lParam. BFFM_INITIALIZED
 * leads to Initialise, which stores the handle, puts the object into a window property and
 * replaces the window procedure, so that later messages reach WndProc. FRoot, FHandle and
 * FOldWndProc belong to one run and are cleared when it ends.
 */
#include "app/PJShellFolders.h"

#include <algorithm>
#include <iterator>

#include "core/Files.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinCtrl.h"
#include "platform/WinShell.h"

namespace PJShellFolders {

const char16_t* const sInvalidSpecialFolder = u"Invalid special folder ID";
const char16_t* const sRootNotSupported = u"Root folder not supported on this system";

namespace {

// The shell's special folders, as the platform lists them.
constexpr Integer SpecialFolderIDs[] = {CSIDL_DESKTOP,
                                        CSIDL_INTERNET,
                                        CSIDL_PROGRAMS,
                                        CSIDL_CONTROLS,
                                        CSIDL_PRINTERS,
                                        CSIDL_PERSONAL,
                                        CSIDL_FAVORITES,
                                        CSIDL_STARTUP,
                                        CSIDL_RECENT,
                                        CSIDL_SENDTO,
                                        CSIDL_BITBUCKET,
                                        CSIDL_STARTMENU,
                                        CSIDL_MYDOCUMENTS,
                                        CSIDL_MYMUSIC,
                                        CSIDL_MYVIDEO,
                                        CSIDL_DESKTOPDIRECTORY,
                                        CSIDL_DRIVES,
                                        CSIDL_NETWORK,
                                        CSIDL_NETHOOD,
                                        CSIDL_FONTS,
                                        CSIDL_TEMPLATES,
                                        CSIDL_COMMON_STARTMENU,
                                        CSIDL_COMMON_PROGRAMS,
                                        CSIDL_COMMON_STARTUP,
                                        CSIDL_COMMON_DESKTOPDIRECTORY,
                                        CSIDL_APPDATA,
                                        CSIDL_PRINTHOOD,
                                        CSIDL_LOCAL_APPDATA,
                                        CSIDL_ALTSTARTUP,
                                        CSIDL_COMMON_ALTSTARTUP,
                                        CSIDL_COMMON_FAVORITES,
                                        CSIDL_INTERNET_CACHE,
                                        CSIDL_COOKIES,
                                        CSIDL_HISTORY,
                                        CSIDL_COMMON_APPDATA,
                                        CSIDL_WINDOWS,
                                        CSIDL_SYSTEM,
                                        CSIDL_PROGRAM_FILES,
                                        CSIDL_MYPICTURES,
                                        CSIDL_PROFILE,
                                        CSIDL_SYSTEMX86,
                                        CSIDL_PROGRAM_FILESX86,
                                        CSIDL_PROGRAM_FILES_COMMON,
                                        CSIDL_PROGRAM_FILES_COMMONX86,
                                        CSIDL_COMMON_TEMPLATES,
                                        CSIDL_COMMON_DOCUMENTS,
                                        CSIDL_COMMON_ADMINTOOLS,
                                        CSIDL_ADMINTOOLS,
                                        CSIDL_CONNECTIONS,
                                        CSIDL_COMMON_MUSIC,
                                        CSIDL_COMMON_PICTURES,
                                        CSIDL_COMMON_VIDEO,
                                        CSIDL_RESOURCES,
                                        CSIDL_RESOURCES_LOCALIZED,
                                        CSIDL_COMMON_OEM_LINKS,
                                        CSIDL_CDBURN_AREA,
                                        CSIDL_COMPUTERSNEARME,
                                        CSIDL_PROFILES};

}  // namespace

// The create flag is cleared before the search, so CSIDL_PERSONAL passes with or without it.
// Another flag bit stays in the value and makes the search fail. 0 passes too, being
// CSIDL_DESKTOP.
bool IsSpecialFolderID(Integer ID) {
  const Integer id = ID & ~CSIDL_FLAG_CREATE;
  return std::find(std::begin(SpecialFolderIDs), std::end(SpecialFolderIDs), id) != std::end(SpecialFolderIDs);
}

// OLE has to be up on the thread before a browser with BIF_NEWDIALOGSTYLE is shown; the second
// call balances the first.
void RegisterUnit() {
  ::RegisterUnit(
      u"PJShellFolders", [] { OleInitialize(nullptr); }, [] { OleUninitialize(); });
}

}  // namespace PJShellFolders

using namespace PJShellFolders;

namespace {

// The id comes back in the low word of WM_COMMAND's wParam, so it must fit 16 bits and differ from
// IDOK and IDCANCEL.
constexpr int HelpButtonID = 4096;
const char16_t* const InstanceProp = u"PJBrowseDialog";

// The names stand in the order of TPJBrowseDlgOption: boDirsOnly has the value 3 and is the fourth
// name. A new option needs its name at the matching place and a higher count in
// PJBrowseDlgOptionInfo.
const char16_t* const kOptionNames[] = {u"boShowHelp",    u"boContextHelp",       u"boStatusText", u"boDirsOnly",
                                        u"boNewDlgStyle", u"boHideMakeFolderBtn", u"boEditBox",    u"boHint"};
const char16_t* const kHelpTypeNames[] = {u"htKeyword", u"htContext"};

// The shell's name of an item: the path when the shell gives none, the
// path's last part when it gives the path itself.
String ShellDisplayName(PCIDLIST_ABSOLUTE Item, const String& Path) {
  String name;
  IShellFolder* desktop = nullptr;
  // An absolute item list starts at the desktop, the root of the shell's namespace, so the desktop
  // folder can name it. A failure at either step leaves name empty.
  if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
    STRRET text{};
    char16_t buffer[MAX_PATH] = {};
    // StrRetToBuf copies the name from whichever form the STRRET has and frees a string the shell
    // allocated for it, so text must not be used afterwards.
    if (SUCCEEDED(desktop->GetDisplayNameOf(Item, SHGDN_NORMAL, &text)) &&
        SUCCEEDED(StrRetToBuf(&text, Item, buffer, MAX_PATH)))
      name = buffer;
    desktop->Release();
  }
  if (name.empty()) return Path;
  // An item named by its full path, say C:\Work\Photos, is cut to Photos. The trailing delimiter
  // goes first, as otherwise the last part would be empty.
  if (name == Path && Path.size() > 1) return ExtractFileName(ExcludeTrailingPathDelimiter(Path));
  return name;
}

// GetWindowRect gives screen coordinates, but child windows are placed in their parent's client
// area. The RECT is mapped as two POINTs, hence the count of 2.
RECT ClientRectOf(HWND Control, HWND Parent) {
  RECT r{};
  GetWindowRect(Control, &r);
  MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

const TEnumInfo PJBrowseDlgOptionInfo{u"TPJBrowseDlgOption", kOptionNames, 8};
const TEnumInfo HelpTypeInfo{u"THelpType", kHelpTypeNames, 2};

namespace {
// The defaults repeat the field initialisers of the class: RootFolderID 0, Options with
// boContextHelp and boDirsOnly, HelpContext 0, HelpType htContext. Change both places together.
const TPropInfo BrowseDialogProps[] = {
    QV_PROP_STR(TPJBrowseDialog, Title),
    QV_PROP_STR(TPJBrowseDialog, FolderName),
    QV_PROP_INT(TPJBrowseDialog, RootFolderID, 0),
    QV_PROP_STR(TPJBrowseDialog, Headline),
    QV_PROP_SET(TPJBrowseDialog, Options, &PJBrowseDlgOptionInfo, qvTypInfo::SetMask({boContextHelp, boDirsOnly})),
    QV_PROP_INT(TPJBrowseDialog, HelpContext, 0),
    QV_PROP_STR(TPJBrowseDialog, HelpKeyword),
    QV_PROP_ENUM(TPJBrowseDialog, HelpType, &HelpTypeInfo, htContext),
    QV_PROP_EVENT(TPJBrowseDialog, OnInitialise),
    QV_PROP_EVENT(TPJBrowseDialog, OnSelChange),
    QV_PROP_EVENT(TPJBrowseDialog, OnSelChangeEx),
    QV_PROP_EVENT(TPJBrowseDialog, OnClose),
    QV_PROP_EVENT(TPJBrowseDialog, OnValidationFailed),
    QV_PROP_EVENT(TPJBrowseDialog, OnHelp),
};
// Initialising this constant registers the class. Objects of one source file are initialised in
// order of definition, so BrowseDialogProps above is ready by then.
const bool BrowseDialogRegistered = (RegisterClass(TPJBrowseDialog::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL(EPJShellFolders, Exception)
QV_CLASS_IMPL_PUBLISHED(TPJBrowseDialog, TComponent, BrowseDialogProps)

TPJBrowseDialog::TPJBrowseDialog(TComponent* AOwner) : TComponent(AOwner) {}

TPJBrowseDialog::~TPJBrowseDialog() {
  // A browser still open keeps its own procedure, not one of a freed object.
  if (FHandle && IsWindow(FHandle)) {
    // Without the property BrowserWndProc finds no object, so a message that still gets there
    // cannot reach this one.
    RemoveProp(FHandle, InstanceProp);
    if (FOldWndProc) SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldWndProc));
  }
}

// The check comes before the store, so a refused id leaves the old root in place. A create flag is
// stored with the id and passed on to the shell.
void TPJBrowseDialog::SetRootFolderID(Integer Value) {
  if (Value == FRootFolderID) return;
  if (!IsSpecialFolderID(Value)) throw EPJShellFolders(sInvalidSpecialFolder);
  FRootFolderID = Value;
}

bool TPJBrowseDialog::NewStyle() const { return FOptions.Contains(boNewDlgStyle); }

// Only the field chosen by FHelpType counts: under htKeyword a context number of 50 is ignored and
// an empty keyword means no help.
bool TPJBrowseDialog::HelpAvailable() const {
  return FHelpType == htKeyword ? !FHelpKeyword.empty() : FHelpContext != 0;
}

bool TPJBrowseDialog::Execute() {
  HWND owner = nullptr;
  // With no owner, or one that is not a windowed control, the cast gives null and the browser
  // opens without an owner window.
  if (auto* control = dynamic_cast<TWinControl*>(Owner())) owner = control->Handle();
  PIDLIST_ABSOLUTE root = nullptr;
  // Id 0, the desktop, needs no lookup, since a null pidlRoot already roots the browser there. The
  // throw comes before FRoot is set, so there is nothing to undo.
  if (FRootFolderID != 0 && (FAILED(SHGetSpecialFolderLocation(owner, FRootFolderID, &root)) || !root))
    throw EPJShellFolders(sRootNotSupported);
  FRoot = root;
  // Runs on every way out from here, cancelling and exceptions included. Execute owns the item
  // list and FRoot only borrows it, so both must end together. A null FHandle tells the destructor
  // that no window needs restoring.
  auto done = ScopeExit([&] {
    ILFree(root);
    FRoot = nullptr;
    FHandle = nullptr;
    FOldWndProc = nullptr;
  });

  UINT flags = 0;
  if (FOptions.Contains(boDirsOnly)) flags |= BIF_RETURNONLYFSDIRS;
  if (NewStyle()) flags |= BIF_NEWDIALOGSTYLE;
  // BIF_VALIDATE works only together with the edit box; it makes the shell report a typed name it
  // cannot accept, which ends up in ValidationFailed.
  if (FOptions.Contains(boEditBox)) flags |= BIF_EDITBOX | BIF_VALIDATE;
  // The shell puts the usage hint where the edit box would be, and only in the new style, so the
  // edit box wins when both are asked for.
  if (NewStyle() && FOptions.Contains(boHint) && !FOptions.Contains(boEditBox)) flags |= BIF_UAHINT;
  if (!NewStyle() && FOptions.Contains(boStatusText)) flags |= BIF_STATUSTEXT;

  char16_t displayName[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = root;
  info.pszDisplayName = displayName;
  info.lpszTitle = FHeadline.c_str();
  info.ulFlags = flags;
  info.lpfn = &TPJBrowseDialog::BrowseCallback;
  // The shell hands this pointer back as Data with each notice, which is how the static callback
  // finds its object.
  info.lParam = reinterpret_cast<LPARAM>(this);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolder(&info);
  // Cancelling gives null, and FFolderName and FDisplayName then keep their earlier values.
  if (!chosen) return false;
  char16_t path[MAX_PATH] = {};
  // An item with no place in the file system leaves path empty; Execute still returns true then,
  // with an empty folder name. The chosen list is the caller's to free.
  SHGetPathFromIDList(chosen, path);
  ILFree(chosen);
  FFolderName = path;
  FDisplayName = displayName;
  return true;
}

// The result matters for a failed validation, where non-zero keeps the browser open; the other
// notices answer 0.
int TPJBrowseDialog::BrowseCallback(HWND Wnd, UINT Msg, LPARAM lParam, LPARAM Data) {
  auto* dialog = reinterpret_cast<TPJBrowseDialog*>(Data);
  if (!dialog) return 0;
  switch (Msg) {
    case BFFM_INITIALIZED: dialog->Initialise(Wnd); return 0;
    case BFFM_SELCHANGED: dialog->SelectionChanged(reinterpret_cast<const ITEMIDLIST__*>(lParam)); return 0;
    case BFFM_VALIDATEFAILEDW: return dialog->ValidationFailed(reinterpret_cast<const char16_t*>(lParam));
    default: return 0;
  }
}

// The handle and the property are set before the procedure is replaced, because BrowserWndProc
// needs both. The handle must also precede the selection message, as a selection change runs
// SelectionChanged, which uses FHandle.
void TPJBrowseDialog::Initialise(HWND Wnd) {
  FHandle = Wnd;
  SetProp(Wnd, InstanceProp, this);
  FOldWndProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BrowserWndProc)));
  // TRUE says that lParam is a path string; FALSE would mean an item list.
  if (!FFolderName.empty()) SendMessage(Wnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(FFolderName.c_str()));
  if (!FTitle.empty()) SetWindowText(Wnd, FTitle.c_str());
  if (FOptions.Contains(boShowHelp) && !NewStyle()) AddHelpButton();
  if (FOptions.Contains(boHideMakeFolderBtn) && NewStyle())
    if (HWND makeFolder = GetDlgItem(Wnd, IDC_BROWSE_MAKEFOLDER)) ShowWindow(makeFolder, SW_HIDE);
  if (!FOptions.Contains(boContextHelp)) {
    SetWindowLongPtr(Wnd, GWL_EXSTYLE, GetWindowLongPtr(Wnd, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
    // The system caches the frame, so the caption follows the changed style only after
    // SWP_FRAMECHANGED; the other flags leave place, size, order and activation alone.
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (FOnInitialise) FOnInitialise(this);
  if (FRoot) SelectionChanged(FRoot);
}

// OK and Cancel move left by the distance between them; the help button
// takes Cancel's old place with OK's size and font.
void TPJBrowseDialog::AddHelpButton() {
  HWND ok = GetDlgItem(FHandle, IDOK);
  HWND cancel = GetDlgItem(FHandle, IDCANCEL);
  if (!ok || !cancel) return;
  const RECT okRect = ClientRectOf(ok, FHandle);
  const RECT cancelRect = ClientRectOf(cancel, FHandle);
  // With OK at 100 and Cancel at 180 the shift is 80: OK goes to 20, Cancel to 100, and the help
  // button takes 180.
  const int shift = cancelRect.Left - okRect.Left;
  SetWindowPos(ok, nullptr, okRect.Left - shift, okRect.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(cancel, nullptr, cancelRect.Left - shift, cancelRect.Top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND help = CreateWindowEx(0, WC_BUTTON, u"&Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                             cancelRect.Left, cancelRect.Top, okRect.Width(), okRect.Height(), FHandle,
                             reinterpret_cast<HMENU>(intptr_t(HelpButtonID)), 0, nullptr);
  if (!help) return;
  SendMessage(help, WM_SETFONT, SendMessage(ok, WM_GETFONT, 0, 0), TRUE);
  // The state is taken once, before OnInitialise runs; help set by a handler later does not change
  // the button.
  EnableWindow(help, HelpAvailable());
}

void TPJBrowseDialog::SelectionChanged(const ITEMIDLIST__* PIDL) {
  char16_t buffer[MAX_PATH] = {};
  SHGetPathFromIDList(PIDL, buffer);
  const String folder = buffer;
  const String displayName = ShellDisplayName(PIDL, folder);
  // The browser accepts any item it offers; the directories-only option
  // refuses those without a path. Each selection is judged afresh, so that
  // a folder refused by a handler does not keep OK off for the next one.
  bool okEnabled = !FOptions.Contains(boDirsOnly) || !folder.empty();
  String statusText;
  if (FOnSelChange) FOnSelChange(this, folder, displayName, statusText, okEnabled);
  // Both handlers share statusText and okEnabled, so this one sees what OnSelChange left and has
  // the last word.
  if (FOnSelChangeEx) FOnSelChangeEx(this, PIDL, statusText, okEnabled);
  HWND ok = GetDlgItem(FHandle, IDOK);
  // The message is sent only when the button's state differs from the wanted one.
  if (ok && bool(IsWindowEnabled(ok)) != okEnabled) SendMessage(FHandle, BFFM_ENABLEOK, 0, okEnabled);
  if (FOptions.Contains(boStatusText) && !NewStyle())
    SendMessage(FHandle, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(statusText.c_str()));
}

int TPJBrowseDialog::ValidationFailed(const String& EditText) {
  // Without a handler the answer is 0, which lets the browser close.
  bool canClose = true;
  if (FOnValidationFailed) FOnValidationFailed(this, EditText, canClose);
  return canClose ? 0 : 1;
}

LRESULT TPJBrowseDialog::BrowserWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto* dialog = static_cast<TPJBrowseDialog*>(GetProp(Wnd, InstanceProp));
  // A window without the property, or one that is not the object's current browser, gets default
  // handling, as no former procedure is known for it.
  if (!dialog || dialog->FHandle != Wnd) return DefWindowProc(Wnd, Msg, wParam, lParam);
  LRESULT result = 0;
  dialog->WndProc(Msg, wParam, lParam, result);
  return result;
}

// WMHelp and WMCommand return true when they dealt with the message, and Result then stays 0.
// Everything else, WM_DESTROY included, goes on to the browser's former procedure.
void TPJBrowseDialog::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  switch (Msg) {
    case WM_DESTROY: WMDestroy(); break;
    case WM_HELP:
      if (WMHelp()) return;
      break;
    case WM_COMMAND:
      if (WMCommand(wParam)) return;
      break;
    default: break;
  }
  Result = CallWindowProc(FOldWndProc, FHandle, Msg, wParam, lParam);
}

void TPJBrowseDialog::WMDestroy() {
  if (FOnClose) FOnClose(this);
  // The window goes on with its own procedure to its end.
  RemoveProp(FHandle, InstanceProp);
  // FOldWndProc keeps its value here, because WndProc still passes this same WM_DESTROY to it
  // afterwards.
  SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldWndProc));
}

// With context help the caption's help button asks about the control under
// it; the dialog's own help is for F1 otherwise.
bool TPJBrowseDialog::WMHelp() {
  if (FOptions.Contains(boContextHelp)) return false;
  ShowHelp();
  return true;
}

bool TPJBrowseDialog::WMCommand(WPARAM wParam) {
  if (LOWORD(wParam) != HelpButtonID || HIWORD(wParam) != BN_CLICKED) return false;
  // The same condition under which Initialise adds the button; a command with this id is otherwise
  // left to the browser.
  if (!FOptions.Contains(boShowHelp) || NewStyle()) return false;
  ShowHelp();
  return true;
}

void TPJBrowseDialog::ShowHelp() {
  // F1 gets here even without a help button, so availability is checked again. OnHelp is asked
  // first, and WinHelp runs only if the handler leaves handled false.
  if (!HelpAvailable()) return;
  try {
    bool handled = false;
    if (FOnHelp) FOnHelp(this, handled);
    if (handled) return;
    HWND owner = Application ? Application->Handle() : nullptr;
    const String file = Application ? Application->HelpFile() : String();
    if (FHelpType == htKeyword)
      WinHelp(owner, file.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>(FHelpKeyword.c_str()));
    else
      WinHelp(owner, file.c_str(), HELP_CONTEXT, ULONG_PTR(FHelpContext));
  } catch (...) {
    // Asking for help must not fail the dialog: the failure is shown.
    if (Application) Application->HandleException(std::current_exception(), this);
  }
}
