// The folder browser: a window of the layer that lists folders, talks to
// the caller's callback with the BFFM_ notices and messages, and answers
// from the dialog script when one is set (the window then stays hidden, but
// the callback still sees it).

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/Utf.h"
#include "platform/shell/DialogKit.h"

namespace {

enum { idFolderList = 200, idEdit = 300, idEditLabel = 301, idFolderText = 500, idStatus = 600, idHeadline = 700 };

class TBrowser {
 public:
  explicit TBrowser(BROWSEINFOW* bi) : FInfo(bi), FBox(u"Browse For Folder") {
    const UINT f = bi->ulFlags;
    const bool newStyle = f & BIF_NEWDIALOGSTYLE;
    FRoot = qvShell::ItemPath(bi->pidlRoot);
    if (FRoot.empty()) FRoot = u"/";
    FCurrent = FSelected = FRoot;
    FBox.SetClientSize(340, 370);
    FBox.Add(qvShell::ikText, idHeadline, Bounds(10, 8, 320, 30), qvShell::FromBuffer(bi->lpszTitle));
    FBox.SetNoPrefix(idHeadline);
    FBox.Add(qvShell::ikText, idStatus, Bounds(10, 40, 320, 16));
    FBox.SetVisible(idStatus, (f & BIF_STATUSTEXT) && !newStyle);
    FBox.Add(qvShell::ikText, idFolderText, Bounds(10, 58, 320, 16));
    FBox.SetNoPrefix(idFolderText);
    FBox.Add(qvShell::ikList, idFolderList, Bounds(10, 76, 320, 212));
    const bool edit = f & BIF_EDITBOX;
    FBox.Add(qvShell::ikText, idEditLabel, Bounds(10, 300, 50, 16), u"F&older:");
    FBox.SetVisible(idEditLabel, edit);
    FBox.Add(qvShell::ikEdit, idEdit, Bounds(60, 296, 270, 23));
    FBox.SetVisible(idEdit, edit);
    FEditBox = edit;
    FBox.Add(qvShell::ikButton, IDC_BROWSE_MAKEFOLDER, Bounds(10, 336, 120, 23), u"&Make New Folder");
    FBox.SetVisible(IDC_BROWSE_MAKEFOLDER, newStyle && !(f & BIF_NONEWFOLDERBUTTON));
    FBox.Add(qvShell::ikButton, IDOK, Bounds(170, 336, 75, 23), u"OK");
    FBox.Add(qvShell::ikButton, IDCANCEL, Bounds(255, 336, 75, 23), u"Cancel");
    FBox.SetDefault(IDOK);
    FBox.SetCancel(IDCANCEL);
    FBox.SetFocusItem(idFolderList);
    FBox.OnButton = [this](int id) { Button(id); };
    FBox.OnListChange = [this](int) { ListSelected(); };
    FBox.OnListActivate = [this](int, int index) { Enter(index); };
    FBox.OnMessage = [this](UINT msg, WPARAM w, LPARAM l, bool& handled) { return Message(msg, w, l, handled); };
    Fill();
  }

  PIDLIST_ABSOLUTE Run() {
    HWND wnd = FBox.Create(FInfo->hwndOwner);
    if (!wnd) return nullptr;
    // The caption offers context help, as the system's browser does.
    SetWindowLongPtr(wnd, GWL_EXSTYLE, GetWindowLongPtr(wnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    Callback(BFFM_INITIALIZED, 0);
    if (!FNotified) SelectionChanged();
    PIDLIST_ABSOLUTE chosen = qvShell::HasDialogScript() ? RunScript() : RunWindow();
    if (chosen && FInfo->pszDisplayName) {
      const String path = qvShell::ItemPath(chosen);
      qvShell::CopyToBuffer(path.empty() ? String(u"Computer") : qvShell::DisplayNameOfPath(path),
                            FInfo->pszDisplayName, MAX_PATH);
    }
    return chosen;
  }

 private:
  int Callback(UINT msg, LPARAM lParam) {
    return FInfo->lpfn ? FInfo->lpfn(FBox.Handle(), msg, lParam, FInfo->lParam) : 0;
  }

  // BFFM_SELCHANGED with the selected item, which lives for the call only.
  void SelectionChanged() {
    FNotified = true;
    if (!FInfo->lpfn) return;
    PIDLIST_ABSOLUTE item = FSelected.empty() ? qvShell::MakeComputerItem() : qvShell::MakePathItem(FSelected);
    Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
    ILFree(item);
  }

  void Select(const String& path) {
    FSelected = path;
    SelectionChanged();
  }

  void Fill() {
    FEntries.clear();
    if (FCurrent != FRoot && FCurrent != u"/") FEntries.push_back(u"..");
    std::vector<String> names;
    TSearchRec rec;
    const Integer attrs = faDirectory;
    if (FindFirst(IncludeTrailingPathDelimiter(FCurrent) + u"*", attrs, rec) == 0) {
      do {
        if (rec.Name == u"." || rec.Name == u"..") continue;
        if ((rec.Attr & faDirectory) || (FInfo->ulFlags & BIF_BROWSEINCLUDEFILES)) names.push_back(rec.Name);
      } while (FindNext(rec) == 0);
      FindClose(rec);
    }
    FEntries.insert(FEntries.end(), names.begin(), names.end());
    FBox.SetListLines(idFolderList, FEntries);
    FBox.SetText(idFolderText, FCurrent);
  }

  String PathOf(int index) const {
    const String& name = FEntries[size_t(index)];
    if (name == u"..") return ExtractFileDir(FCurrent);
    return IncludeTrailingPathDelimiter(FCurrent) + name;
  }

  void Show(const String& folder) {
    FCurrent = folder.size() > 1 ? ExcludeTrailingPathDelimiter(folder) : folder;
    Fill();
  }

  void ListSelected() {
    const int index = FBox.ListCurrent(idFolderList);
    if (index >= 0) Select(PathOf(index));
  }

  void Enter(int index) {
    if (index < 0 || size_t(index) >= FEntries.size()) return;
    const String path = PathOf(index);
    if (!DirectoryExists(path)) return;
    Show(path);
    Select(path);
  }

  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (msg) {
      case BFFM_SETSELECTIONW:
      case BFFM_SETSELECTIONA:
      case BFFM_SETEXPANDED: {
        handled = true;
        String path;
        if (!wParam)
          path = qvShell::ItemPath(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
        else if (msg == BFFM_SETSELECTIONA)
          path = lParam ? UTF8ToString(reinterpret_cast<const char*>(lParam)) : String();
        else
          path = qvShell::FromBuffer(reinterpret_cast<LPCWSTR>(lParam));
        if (path.empty() || !DirectoryExists(path)) return 0;
        path = ExpandFileName(path);
        if (path.size() > 1) path = ExcludeTrailingPathDelimiter(path);
        Show(path);
        if (msg != BFFM_SETEXPANDED) Select(path);
        return 0;
      }
      case BFFM_ENABLEOK:
        handled = true;
        FBox.SetEnabled(IDOK, lParam != 0);
        return 0;
      case BFFM_SETSTATUSTEXTW:
        handled = true;
        FBox.SetText(idStatus, qvShell::FromBuffer(reinterpret_cast<LPCWSTR>(lParam)));
        return 0;
      case BFFM_SETOKTEXT:
        handled = true;
        FBox.SetText(IDOK, qvShell::FromBuffer(reinterpret_cast<LPCWSTR>(lParam)));
        return 0;
      default:
        return 0;
    }
  }

  // A typed name: a folder (relative to the one shown) or a failed validation,
  // which the callback may answer by keeping the browser open (non-zero).
  enum TTyped { tyFolder, tyKeepOpen, tyClose };
  TTyped Typed(const String& text, String& folder) {
    folder = text.empty() || text[0] == PathDelim ? text : IncludeTrailingPathDelimiter(FCurrent) + text;
    if (!text.empty() && DirectoryExists(folder)) {
      folder = ExpandFileName(folder);
      if (folder.size() > 1) folder = ExcludeTrailingPathDelimiter(folder);
      return tyFolder;
    }
    return Callback(BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(text.c_str())) ? tyKeepOpen : tyClose;
  }

  void Button(int id) {
    switch (id) {
      case IDCANCEL:
        FBox.End(IDCANCEL);
        break;
      case IDOK: {
        const String typed = FEditBox ? FBox.Text(idEdit) : String();
        if (!typed.empty() && typed != qvShell::DisplayNameOfPath(FSelected)) {
          String folder;
          switch (Typed(typed, folder)) {
            case tyFolder: Select(folder); break;
            case tyKeepOpen: return;
            case tyClose: FBox.End(IDCANCEL); return;
          }
        }
        if (!FBox.Enabled(IDOK)) return;
        FChosen = FSelected;
        FBox.End(IDOK);
        break;
      }
      case IDC_BROWSE_MAKEFOLDER: {
        String name = u"New Folder";
        for (int n = 2; DirectoryExists(IncludeTrailingPathDelimiter(FCurrent) + name); ++n)
          name = Format(u"New Folder (%d)", {n});
        const String path = IncludeTrailingPathDelimiter(FCurrent) + name;
        if (CreateDir(path)) {
          Fill();
          Select(path);
        }
        break;
      }
      default:
        break;
    }
  }

  PIDLIST_ABSOLUTE RunWindow() {
    if (FBox.ShowModal(FInfo->hwndOwner, !FInfo->hwndOwner) != IDOK) return nullptr;
    return FChosen.empty() ? qvShell::MakeComputerItem() : qvShell::MakePathItem(FChosen);
  }

  PIDLIST_ABSOLUTE RunScript() {
    for (;;) {
      qvShell::TDialogRequest request;
      request.Kind = qvShell::dkBrowseFolder;
      request.Owner = FInfo->hwndOwner;
      char16_t caption[256] = {};
      GetWindowText(FBox.Handle(), caption, 256);
      request.Caption = caption;
      request.Text = qvShell::FromBuffer(FInfo->lpszTitle);
      request.Flags = FInfo->ulFlags;
      request.Folder = FSelected;
      request.Window = FBox.Handle();
      qvShell::TDialogAnswer answer;
      qvShell::AskScript(request, answer);
      if (answer.Button != IDOK) return nullptr;
      if (answer.Folder.empty()) {
        Select(String());
      } else {
        String folder;
        switch (Typed(answer.Folder, folder)) {
          case tyFolder:
            Show(folder);
            Select(folder);
            break;
          case tyKeepOpen: continue;
          case tyClose: return nullptr;
        }
      }
      if (!FBox.Enabled(IDOK)) continue;  // the callback refused this folder
      return FSelected.empty() ? qvShell::MakeComputerItem() : qvShell::MakePathItem(FSelected);
    }
  }

  BROWSEINFOW* FInfo;
  qvShell::TDialogWindow FBox;
  String FRoot, FCurrent, FSelected, FChosen;
  std::vector<String> FEntries;
  bool FNotified = false;
  bool FEditBox = false;
};

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFOW* bi) {
  if (!bi) return nullptr;
  TBrowser browser(bi);
  return browser.Run();
}
