// The folder browser: a window of the layer with the tree of folders, talks to
// the caller's callback with the BFFM_ notices and messages, and answers
// from the dialog script when one is set (the window then stays hidden, but
// the callback still sees it).

#include <algorithm>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/WinCtrl.h"
#include "platform/shell/DialogKit.h"

namespace {

// Lets a user or a dialog script pick a folder from a tree and returns the choice as an item-ID
// list that the caller has to free. The browser first builds its window, opens and selects the
// root, and sends BFFM_INITIALIZED; after that either the modal loop or the script drives it.
// Clicks, typed names and the caller's BFFM_ messages all end in one current selection, and a
// change of it goes back to the callback, which may disable OK or select something else while it
// is being told. Tree items carry only an index into parallel lists of paths and fill states, and
// folders are read from disk when first opened.
enum { idTree = 200, idEdit = 300, idEditLabel = 301, idFolderText = 500, idStatus = 600, idHeadline = 700 };

// The names in a folder, sorted as a user reads them: its folders, and its
// files when they are asked for.
std::vector<String> NamesIn(const String& folder, bool files) {
  std::vector<String> names;
  TSearchRec rec;
  if (FindFirst(IncludeTrailingPathDelimiter(folder) + u"*", faDirectory, rec) == 0) {
    do {
      if (rec.Name == u"." || rec.Name == u"..") continue;
      if ((rec.Attr & faDirectory) || files) names.push_back(rec.Name);
    } while (FindNext(rec) == 0);
    FindClose(rec);
  }
  // The search order is whatever the disk gives, so the tree's order comes from this sort; AddItem
  // then appends each name last.
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
  return names;
}

bool HasSubfolder(const String& folder) {
  TSearchRec rec;
  bool found = false;
  if (FindFirst(IncludeTrailingPathDelimiter(folder) + u"*", faDirectory, rec) == 0) {
    // The order of the loop test matters: once a folder is found, FindNext is not called again, so
    // a large folder costs no full listing just to decide on an expand button.
    do found = (rec.Attr & faDirectory) && rec.Name != u"." && rec.Name != u"..";
    while (!found && FindNext(rec) == 0);
    FindClose(rec);
  }
  return found;
}

// Paths are compared as plain text in ItemOf and SelectPath, so "/home/me/" must become "/home/me"
// first. The root "/" is one character long and keeps its delimiter.
String Normalised(const String& path) {
  const String full = ExpandFileName(path);
  return full.size() > 1 ? ExcludeTrailingPathDelimiter(full) : full;
}

// One browse, from layout to result. The window's handlers capture this, so the object must stay
// where it is while the window lives, and the caller's BROWSEINFOW must stay valid just as long.
// An empty FSelected stands for the computer, not for "nothing selected".
class TBrowser {
 public:
  explicit TBrowser(BROWSEINFOW* bi) : FInfo(bi), FBox(u"Browse For Folder") {
    const UINT f = bi->ulFlags;
    const bool newStyle = f & BIF_NEWDIALOGSTYLE;
    // ItemPath gives an empty string for a null list as well as for the computer item, and both
    // mean browsing from "/".
    FRoot = qvShell::ItemPath(bi->pidlRoot);
    FRoot = FRoot.empty() ? String(u"/") : Normalised(FRoot);
    FSelected = FRoot;
    FBox.SetClientSize(340, 370);
    FBox.Add(qvShell::ikText, idHeadline, Bounds(10, 8, 320, 30), qvShell::FromBuffer(bi->lpszTitle));
    FBox.SetNoPrefix(idHeadline);
    FBox.Add(qvShell::ikText, idStatus, Bounds(10, 40, 320, 16));
    // With BIF_NEWDIALOGSTYLE the status line stays hidden even if BIF_STATUSTEXT is set too;
    // BFFM_SETSTATUSTEXTW still sets its text.
    FBox.SetVisible(idStatus, (f & BIF_STATUSTEXT) && !newStyle);
    FBox.Add(qvShell::ikText, idFolderText, Bounds(10, 58, 320, 16));
    FBox.SetNoPrefix(idFolderText);
    FBox.Add(qvShell::ikTree, idTree, Bounds(10, 76, 320, 212));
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
    FBox.SetFocusItem(idTree);
    FBox.OnButton = [this](int id) { Button(id); };
    FBox.OnMessage = [this](UINT msg, WPARAM w, LPARAM l, bool& handled) { return Message(msg, w, l, handled); };
  }

  PIDLIST_ABSOLUTE Run() {
    HWND wnd = FBox.Create(FInfo->hwndOwner);
    if (!wnd) return nullptr;
    // The caption offers context help, as the system's browser does.
    SetWindowLongPtr(wnd, GWL_EXSTYLE, GetWindowLongPtr(wnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    // the root, open, and selected before the caller is told of the window
    FQuiet = true;
    HTREEITEM root = AddItem(TVI_ROOT, FRoot, FRoot == u"/" ? String(u"/") : qvShell::DisplayNameOfPath(FRoot));
    // Expanding raises TVN_ITEMEXPANDINGW, where Fill adds the first level of folders.
    SendMessage(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessage(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    // Until here Notify only recorded the selection. Without the quiet phase the callback would
    // get BFFM_SELCHANGED before BFFM_INITIALIZED.
    FQuiet = false;
    Callback(BFFM_INITIALIZED, 0);
    // A callback that selected another folder during BFFM_INITIALIZED has already caused a notice.
    // If it did nothing, or chose the root that was selected anyway, the first notice is sent
    // here.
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
  HWND Tree() const { return FBox.Control(idTree); }

  // With no callback the answer is 0, which Typed takes as leave to close on a name that does not
  // exist.
  int Callback(UINT msg, LPARAM lParam) {
    return FInfo->lpfn ? FInfo->lpfn(FBox.Handle(), msg, lParam, FInfo->lParam) : 0;
  }

  // BFFM_SELCHANGED with the selected item, which lives for the call only.
  void SelectionChanged() {
    FNotified = true;
    FBox.SetText(idFolderText, FSelected);
    // The edit box gets the bare name, not the path; Button relies on this to tell an untouched
    // box from a typed name.
    if (FEditBox) FBox.SetText(idEdit, FSelected.empty() ? String() : qvShell::DisplayNameOfPath(FSelected));
    if (!FInfo->lpfn) return;
    PIDLIST_ABSOLUTE item = FSelected.empty() ? qvShell::MakeComputerItem() : qvShell::MakePathItem(FSelected);
    Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
    ILFree(item);
  }

  // ---- the tree: one item per folder, its folders added when it first opens ----
  HTREEITEM AddItem(HTREEITEM parent, const String& path, const String& name) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<LPWSTR>(name.c_str());
    // The child count is only a hint that shows the expand button; the children themselves wait
    // for Fill.
    ins.item.cChildren = DirectoryExists(path) && HasSubfolder(path) ? 1 : 0;
    // The index is taken before the push, so it is the slot about to be filled: with two paths
    // stored, the new item gets 2 and its path lands in FPaths[2]. Both lists must grow together
    // and never shrink, or the indices in the tree go stale.
    ins.item.lParam = LPARAM(FPaths.size());
    FPaths.push_back(path);
    FFilled.push_back(false);
    return reinterpret_cast<HTREEITEM>(SendMessage(Tree(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }

  LPARAM ParamOf(HTREEITEM item) const {
    TVITEMW it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    // The preset -1 survives when the tree does not know the item, and Fill, ChildNamed and Notify
    // reject a negative index.
    it.lParam = -1;
    SendMessage(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it.lParam;
  }

  void Fill(HTREEITEM item, LPARAM index) {
    if (index < 0 || size_t(index) >= FPaths.size() || FFilled[size_t(index)]) return;
    // Marked before the children are added, so neither a later expand notice nor a direct call
    // from ItemOf adds them twice.
    FFilled[size_t(index)] = true;
    // A copy, because AddItem appends to FPaths and may move its storage while the loop still
    // needs the folder.
    const String folder = FPaths[size_t(index)];
    for (const String& name : NamesIn(folder, FInfo->ulFlags & BIF_BROWSEINCLUDEFILES))
      AddItem(item, IncludeTrailingPathDelimiter(folder) + name, name);
  }

  HTREEITEM ChildNamed(HTREEITEM parent, const String& name) {
    for (HTREEITEM c = reinterpret_cast<HTREEITEM>(
             SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
         c; c = reinterpret_cast<HTREEITEM>(
                SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(c)))) {
      const LPARAM i = ParamOf(c);
      // Matches the last part of the stored path exactly, case included. It sees only children
      // already added, so Fill must run on the parent first.
      if (i >= 0 && size_t(i) < FPaths.size() && ExtractFileName(FPaths[size_t(i)]) == name) return c;
    }
    return nullptr;
  }

  // The item of a folder under the root, its parents opened on the way; null
  // for a folder outside the root.
  HTREEITEM ItemOf(const String& path) {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(Tree(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
    if (!item) return nullptr;
    if (path == FRoot) return item;
    // The delimiter at the end keeps "/home2" from counting as inside "/home".
    const String prefix = IncludeTrailingPathDelimiter(FRoot);
    if (path.compare(0, prefix.size(), prefix) != 0) return nullptr;
    size_t at = prefix.size();
    // Walks one name at a time. With root "/home" and path "/home/me/docs", at starts at 6, "me"
    // ends at 8, at becomes 9, "docs" ends at 13, and at 14 the loop stops. A name missing from
    // the tree makes item null and ends it early.
    while (item && at < path.size()) {
      size_t end = path.find(PathDelim, at);
      if (end == String::npos) end = path.size();
      Fill(item, ParamOf(item));
      SendMessage(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
      item = ChildNamed(item, path.substr(at, end - at));
      at = end + 1;
    }
    return item;
  }

  void SelectPath(const String& path) {
    HTREEITEM item = ItemOf(path);
    if (item) {
      // When this changes the selection, Notify sets FSelected and tells the callback, so the
      // comparison below finds them equal and no second notice goes out.
      SendMessage(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
      SendMessage(Tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    }
    // a folder the tree does not hold (outside the root) is still the choice
    if (FSelected != path) {
      FSelected = path;
      SelectionChanged();
    }
  }

  LRESULT Notify(const NMHDR* hdr) {
    if (!hdr || hdr->idFrom != idTree) return 0;
    const auto* tv = reinterpret_cast<const NMTREEVIEWW*>(hdr);
    if (hdr->code == TVN_ITEMEXPANDINGW && (tv->action & TVE_EXPAND)) {
      Fill(tv->itemNew.hItem, ParamOf(tv->itemNew.hItem));
    } else if (hdr->code == TVN_SELCHANGEDW && tv->itemNew.hItem) {
      const LPARAM i = ParamOf(tv->itemNew.hItem);
      if (i >= 0 && size_t(i) < FPaths.size()) {
        FSelected = FPaths[size_t(i)];
        if (!FQuiet) SelectionChanged();
      }
    }
    return 0;
  }

  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (msg) {
      case WM_NOTIFY: handled = true; return Notify(reinterpret_cast<const NMHDR*>(lParam));
      case BFFM_SETSELECTIONW:
      case BFFM_SETSELECTIONA:
      case BFFM_SETEXPANDED: {
        handled = true;
        String path;
        // A zero wParam means lParam is an item list for each of these three messages; otherwise
        // it is a string, read as UTF-8 for the A form.
        if (!wParam)
          path = qvShell::ItemPath(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
        else if (msg == BFFM_SETSELECTIONA)
          path = lParam ? UTF8ToString(reinterpret_cast<const char*>(lParam)) : String();
        else
          path = qvShell::FromBuffer(reinterpret_cast<LPCWSTR>(lParam));
        // A folder that does not exist leaves the selection as it was, without any notice.
        if (path.empty() || !DirectoryExists(path)) return 0;
        path = Normalised(path);
        if (msg == BFFM_SETEXPANDED) {
          if (HTREEITEM item = ItemOf(path))
            SendMessage(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        } else {
          SelectPath(path);
        }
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
      default: return 0;
    }
  }

  // A typed name: a folder (relative to the one shown) or a failed validation,
  // which the callback may answer by keeping the browser open (non-zero).
  enum TTyped { tyFolder, tyKeepOpen, tyClose };
  TTyped Typed(const String& text, String& folder) {
    const String base = FSelected.empty() ? FRoot : FSelected;
    // With "/home/me" selected, "docs" becomes "/home/me/docs", while "/srv" is taken as it
    // stands.
    folder = text.empty() || text[0] == PathDelim ? text : IncludeTrailingPathDelimiter(base) + text;
    if (!text.empty() && DirectoryExists(folder)) {
      folder = Normalised(folder);
      return tyFolder;
    }
    // The callback sees the text as typed, not the joined path.
    return Callback(BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(text.c_str())) ? tyKeepOpen : tyClose;
  }

  void Button(int id) {
    switch (id) {
      case IDCANCEL: FBox.End(IDCANCEL); break;
      case IDOK: {
        const String typed = FEditBox ? FBox.Text(idEdit) : String();
        // After a selection of "/home/me/docs" the box reads "docs"; an unchanged box means that
        // folder, not a "docs" inside it.
        if (!typed.empty() && typed != qvShell::DisplayNameOfPath(FSelected)) {
          String folder;
          switch (Typed(typed, folder)) {
            case tyFolder: SelectPath(folder); break;
            case tyKeepOpen: return;
            case tyClose: FBox.End(IDCANCEL); return;
          }
        }
        // Tested after SelectPath, because the callback may have disabled OK while hearing of the
        // new folder. The browser then stays open.
        if (!FBox.Enabled(IDOK)) return;
        FChosen = FSelected;
        FBox.End(IDOK);
        break;
      }
      case IDC_BROWSE_MAKEFOLDER: {
        // a new folder inside the selected one, selected in the tree
        const String parent = FSelected.empty() ? FRoot : FSelected;
        String name = u"New Folder";
        // Tries "New Folder", then "New Folder (2)", "New Folder (3)" and so on. Only folders
        // count as taken; if a file has the name, CreateDir fails and nothing changes.
        for (int n = 2; DirectoryExists(IncludeTrailingPathDelimiter(parent) + name); ++n)
          name = Format(u"New Folder (%d)", {n});
        const String path = IncludeTrailingPathDelimiter(parent) + name;
        if (!CreateDir(path)) break;
        // Added by hand only if the parent was already listed. Otherwise SelectPath lists it from
        // disk, new folder included, and an item added here would show twice.
        if (HTREEITEM item = ItemOf(parent); item && FFilled[size_t(ParamOf(item))]) {
          AddItem(item, path, name);
          SendMessage(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        }
        SelectPath(path);
        break;
      }
      default: break;
    }
  }

  PIDLIST_ABSOLUTE RunWindow() {
    if (FBox.ShowModal(FInfo->hwndOwner) != IDOK) return nullptr;
    return FChosen.empty() ? qvShell::MakeComputerItem() : qvShell::MakePathItem(FChosen);
  }

  PIDLIST_ABSOLUTE RunScript() {
    // Each turn puts the current selection to the script again, so a kept-open validation or a
    // disabled OK leads to another question, not to a result.
    for (;;) {
      qvShell::TDialogRequest request;
      request.Kind = qvShell::dkBrowseFolder;
      request.Owner = FInfo->hwndOwner;
      char16_t caption[256] = {};
      // Read back from the window, so the script sees a caption the callback has changed.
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
        FSelected.clear();
        SelectionChanged();
      } else {
        String folder;
        switch (Typed(answer.Folder, folder)) {
          case tyFolder: SelectPath(folder); break;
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
  String FRoot, FSelected, FChosen;
  std::vector<String> FPaths;  // the folder of each tree item, by its item data
  std::vector<bool> FFilled;   // whether its folders were added
  bool FNotified = false;
  bool FEditBox = false;
  bool FQuiet = false;
};

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFOW* bi) {
  if (!bi) return nullptr;
  TBrowser browser(bi);
  return browser.Run();
}
