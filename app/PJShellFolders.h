#pragma once
// A configurable folder-browse component over the shell's folder browser:
// root among the special folders, headline, caption, old or new style, edit
// box, status text, a help button, and events for the selection and the
// browser's life.
#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/TypInfo.h"
#include "platform/WinTypes.h"

struct ITEMIDLIST__;

QV_EXCEPTION(EPJShellFolders, Exception)

enum TPJBrowseDlgOption {
  boShowHelp,
  boContextHelp,
  boStatusText,
  boDirsOnly,
  boNewDlgStyle,
  boHideMakeFolderBtn,
  boEditBox,
  boHint
};
using TPJBrowseDlgOptions = TSet<TPJBrowseDlgOption>;
extern const TEnumInfo PJBrowseDlgOptionInfo;

// Whether help is asked by keyword or by context number.
enum THelpType { htKeyword, htContext };
extern const TEnumInfo HelpTypeInfo;

// OKEnabled comes in as the browser would have it and may be changed.
using TPJBrowseSelChangeEvent = TClosure<void(TObject* Sender, const String& FolderName, const String& DisplayName,
                                              String& StatusText, bool& OKEnabled)>;
// The selected item itself; it lives for the call only.
using TPJBrowseSelChangeEventEx =
    TClosure<void(TObject* Sender, const ITEMIDLIST__* PIDL, String& StatusText, bool& OKEnabled)>;
// A typed name that is no folder; CanClose false keeps the browser open.
using TPJBrowseValidationFailedEvent = TClosure<void(TObject* Sender, const String& EditText, bool& CanClose)>;
using TPJBrowseHelpEvent = TClosure<void(TObject* Sender, bool& Handled)>;

namespace PJShellFolders {
extern const char16_t* const sInvalidSpecialFolder;
extern const char16_t* const sRootNotSupported;
// Ids of the special folders RootFolderID takes, without the create flag.
bool IsSpecialFolderID(Integer ID);
// The unit's start-up and end: OLE for the thread.
void RegisterUnit();
}  // namespace PJShellFolders

class TPJBrowseDialog : public TComponent {
  QV_CLASS(TPJBrowseDialog, TComponent)
 public:
  explicit TPJBrowseDialog(TComponent* AOwner = nullptr);
  ~TPJBrowseDialog() override;

  // Runs the browser; true with FolderName and DisplayName set when a folder
  // was chosen. A root the system cannot give raises EPJShellFolders.
  bool Execute();

  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  const String& FolderName() const { return FFolderName; }
  void SetFolderName(const String& Value) { FFolderName = Value; }
  Integer RootFolderID() const { return FRootFolderID; }
  // Raises EPJShellFolders for an id that is no special folder.
  void SetRootFolderID(Integer Value);
  const String& Headline() const { return FHeadline; }
  void SetHeadline(const String& Value) { FHeadline = Value; }
  TPJBrowseDlgOptions Options() const { return FOptions; }
  void SetOptions(TPJBrowseDlgOptions Value) { FOptions = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  const String& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const String& Value) { FHelpKeyword = Value; }
  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  const String& DisplayName() const { return FDisplayName; }
  // The browser while it is open.
  HWND Handle() const { return FHandle; }

  const TNotifyEvent& OnInitialise() const { return FOnInitialise; }
  void SetOnInitialise(const TNotifyEvent& Value) { FOnInitialise = Value; }
  const TPJBrowseSelChangeEvent& OnSelChange() const { return FOnSelChange; }
  void SetOnSelChange(const TPJBrowseSelChangeEvent& Value) { FOnSelChange = Value; }
  const TPJBrowseSelChangeEventEx& OnSelChangeEx() const { return FOnSelChangeEx; }
  void SetOnSelChangeEx(const TPJBrowseSelChangeEventEx& Value) { FOnSelChangeEx = Value; }
  const TNotifyEvent& OnClose() const { return FOnClose; }
  void SetOnClose(const TNotifyEvent& Value) { FOnClose = Value; }
  const TPJBrowseValidationFailedEvent& OnValidationFailed() const { return FOnValidationFailed; }
  void SetOnValidationFailed(const TPJBrowseValidationFailedEvent& Value) { FOnValidationFailed = Value; }
  const TPJBrowseHelpEvent& OnHelp() const { return FOnHelp; }
  void SetOnHelp(const TPJBrowseHelpEvent& Value) { FOnHelp = Value; }

  // The browser's notices and the messages of its window, subclassed.
  static int BrowseCallback(HWND Wnd, UINT Msg, LPARAM lParam, LPARAM Data);
  static LRESULT BrowserWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);

 protected:
  virtual void WndProc(UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT& Result);

 private:
  bool NewStyle() const;
  bool HelpAvailable() const;
  void ShowHelp();
  void Initialise(HWND Wnd);
  void AddHelpButton();
  void SelectionChanged(const ITEMIDLIST__* PIDL);
  int ValidationFailed(const String& EditText);
  void WMDestroy();
  bool WMHelp();
  bool WMCommand(WPARAM wParam);

  String FTitle, FFolderName, FHeadline, FHelpKeyword, FDisplayName;
  Integer FRootFolderID = 0;
  TPJBrowseDlgOptions FOptions{boContextHelp, boDirsOnly};
  Integer FHelpContext = 0;
  THelpType FHelpType = htContext;
  HWND FHandle = nullptr;
  WNDPROC FOldWndProc = nullptr;
  // The root item of the running browser.
  const ITEMIDLIST__* FRoot = nullptr;
  TNotifyEvent FOnInitialise, FOnClose;
  TPJBrowseSelChangeEvent FOnSelChange;
  TPJBrowseSelChangeEventEx FOnSelChangeEx;
  TPJBrowseValidationFailedEvent FOnValidationFailed;
  TPJBrowseHelpEvent FOnHelp;
};
