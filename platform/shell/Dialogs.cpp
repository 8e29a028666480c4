// The common dialogs: open and save (a window that browses folders), colour
// and font; each answered by the dialog script when one is set.

#include <algorithm>
#include <cstddef>

#include "core/Env.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "platform/WinText.h"
#include "platform/shell/DialogKit.h"

namespace {

// Runs the open, save, colour and font dialogs behind their Windows-style calls. Each call checks
// the caller's structure, turns it into a request and offers it to the script; a window opens only
// when the script does not answer. File choices from either source pass the same Accept rules
// before Store writes them into the caller's buffers. Two values outlive a call: this error code,
// cleared at the start of each dialog call so that a plain cancel leaves zero, and the folder of
// the last successful choice.
DWORD gDialogError = 0;

using TFilters = std::vector<std::pair<String, String>>;

// Pairs of NUL-ended texts, ended by an empty one.
TFilters ParseFilter(LPCWSTR filter) {
  TFilters pairs;
  if (!filter) return pairs;
  std::vector<String> parts;
  // The step uses the text just stored, plus one for its NUL. "Text\0*.txt\0\0" gives the parts
  // "Text" and "*.txt", then p rests on the empty text and the loop ends.
  for (const char16_t* p = filter; *p; p += parts.back().size() + 1) parts.emplace_back(p);
  // A last label without a pattern has no partner and is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

// Splits at semicolons and drops blank pieces, so "*.jpg; *.png;" gives two patterns. The final
// piece sets start to one past the size, which ends the loop.
std::vector<String> SplitPatterns(const String& patterns) {
  std::vector<String> list;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(u';', start);
    if (end == String::npos) end = patterns.size();
    const String one = Trim(patterns.substr(start, end - start));
    if (!one.empty()) list.push_back(one);
    start = end + 1;
  }
  return list;
}

// An absolute name ignores the folder, so a full path typed into the name field works as it
// stands.
String JoinPath(const String& folder, const String& name) {
  if (!name.empty() && name[0] == PathDelim) return ExpandFileName(name);
  return ExpandFileName(IncludeTrailingPathDelimiter(folder) + name);
}

// A name that already has an extension keeps it. The default may come with or without its dot:
// "txt" and ".txt" both turn "a" into "a.txt".
String WithDefaultExt(const String& name, const String& defExt) {
  if (defExt.empty() || !ExtractFileExt(name).empty()) return name;
  return name + u"." + (defExt[0] == u'.' ? defExt.substr(1) : defExt);
}

// The rules and the result format shared by the script path and the window. Ofn is the caller's
// structure, borrowed for the length of the call; Store writes through it.
struct TFileDialog {
  OPENFILENAMEW* Ofn;
  bool Save;
  String Title;

  // Whether the user's choice may stand: the must-exist rules and the
  // overwrite question, each told with a message box over owner.
  bool Accept(const std::vector<String>& files, HWND owner) const {
    // An empty choice is refused without a message. Store relies on this, since it reads files[0]
    // unchecked.
    if (files.empty()) return false;
    const DWORD f = Ofn->Flags;
    for (const String& file : files) {
      // Saving needs an existing folder whatever the flags say; opening needs one only when a
      // must-exist flag is set.
      if ((f & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST) || Save) && !DirectoryExists(ExtractFileDir(file))) {
        MessageBox(owner, Format(u"%s\nPath does not exist.\nCheck the path and try again.", {file}).c_str(),
                   Title.c_str(), MB_OK | MB_ICONWARNING);
        return false;
      }
      if (!Save && (f & OFN_FILEMUSTEXIST) && !FileExists(file)) {
        MessageBox(owner, Format(u"%s\nFile not found.\nCheck the file name and try again.", {file}).c_str(),
                   Title.c_str(), MB_OK | MB_ICONWARNING);
        return false;
      }
      // A folder cannot be overwritten by a file, so its name is refused silently, before the
      // replace question could come up.
      if (Save && DirectoryExists(file)) return false;
      if (Save && (f & OFN_OVERWRITEPROMPT) && FileExists(file) &&
          MessageBox(owner, Format(u"%s already exists.\nDo you want to replace it?", {file}).c_str(), Title.c_str(),
                     MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    }
    return true;
  }

  // Writes the choice into the caller's buffers; false when they are too small.
  bool Store(const std::vector<String>& files, Integer filterIndex) const {
    String folder = ExtractFileDir(files[0]);
    bool sameFolder = true;
    for (const String& f : files) sameFolder = sameFolder && ExtractFileDir(f) == folder;
    String out;
    WORD offset;
    // Only files of one folder fit the "folder, then names" layout. A mixed choice is reduced to
    // its first file, stored as a full path.
    if (files.size() == 1 || !sameFolder) {
      out = files[0];
      // ExtractFilePath keeps the trailing delimiter, so its length is the index of the name: 5
      // for "/tmp/a.txt".
      offset = WORD(ExtractFilePath(out).size());
      out.push_back(0);
    } else {
      out = folder;
      out.push_back(0);
      // The names start right after the folder's NUL. Files a and b in /tmp become
      // "/tmp\0a\0b\0\0" with offset 5.
      offset = WORD(out.size());
      for (const String& f : files) {
        out += ExtractFileName(f);
        out.push_back(0);
      }
    }
    out.push_back(0);  // the list's end (a second NUL after a single name does no harm)
    // The size counts both closing NULs, so a path of 10 characters needs a buffer of 12. When it
    // does not fit, only the needed size is written, into the first character and capped at
    // 0xFFFF.
    if (out.size() > Ofn->nMaxFile) {
      gDialogError = FNERR_BUFFERTOOSMALL;
      if (Ofn->nMaxFile >= 2) Ofn->lpstrFile[0] = char16_t(std::min<size_t>(out.size(), 0xFFFF));
      return false;
    }
    std::copy(out.begin(), out.end(), Ofn->lpstrFile);
    const String name = ExtractFileName(files[0]);
    Ofn->nFileOffset = offset;
    const size_t dot = name.rfind(u'.');
    // Index of the first character after the dot, counted from the start of the buffer: for
    // "/tmp/a.txt" it is 5 + 1 + 1 = 7. Zero stands for no extension or several files.
    Ofn->nFileExtension = files.size() == 1 && dot != String::npos ? WORD(offset + dot + 1) : 0;
    if (Ofn->lpstrFileTitle && Ofn->nMaxFileTitle) qvShell::CopyToBuffer(name, Ofn->lpstrFileTitle, Ofn->nMaxFileTitle);
    // Without filters the index is 0 and the caller's own value is left alone.
    if (filterIndex > 0) Ofn->nFilterIndex = DWORD(filterIndex);
    return true;
  }
};

// ---- The dialog window ----------------------------------------------------------------------
enum { idUp = 100, idList = 200, idName = 300, idType = 400, idFolder = 500 };

// The browsing window. The constructor lays out the controls and lists the first folder, Run shows
// the window, and the handlers lead to Navigate or Confirm. Only Confirm fills FChosen, and only
// after Accept has agreed, so a cancelled run returns no files.
class TFileWindow {
 public:
  TFileWindow(const TFileDialog& dialog, const qvShell::TDialogRequest& request)
      : FDialog(dialog),
        FFilters(request.Filters),
        FFolder(request.Folder),
        FFilter(request.FilterIndex),
        FBox(request.Caption) {
    const bool multi = dialog.Ofn->Flags & OFN_ALLOWMULTISELECT;
    FBox.SetClientSize(440, 300);
    FBox.Add(qvShell::ikText, 0, Bounds(10, 12, 60, 16), u"Look in:");
    FBox.Add(qvShell::ikText, idFolder, Bounds(70, 12, 260, 16));
    FBox.Add(qvShell::ikButton, idUp, Bounds(350, 8, 80, 23), u"&Up");
    FBox.Add(qvShell::ikList, idList, Bounds(10, 36, 420, 164));
    if (multi) FBox.SetMultiSelect(idList);
    FBox.Add(qvShell::ikText, 0, Bounds(10, 214, 90, 16), u"File &name:");
    // Only the name part is shown; its folder is already in FFolder.
    FBox.Add(qvShell::ikEdit, idName, Bounds(100, 209, 230, 23), ExtractFileName(request.FileName));
    FBox.Add(qvShell::ikText, 0, Bounds(10, 244, 90, 16), u"Files of &type:");
    FBox.Add(qvShell::ikDropList, idType, Bounds(100, 239, 230, 23));
    std::vector<String> types;
    for (const auto& f : FFilters) types.push_back(f.first);
    // A stand-alone line keeps the type list from being empty. TypeChosen ignores it, because no
    // filter lies behind it.
    if (types.empty()) types.push_back(u"All files");
    FBox.SetListLines(idType, types);
    FBox.Add(qvShell::ikButton, IDOK, Bounds(350, 209, 80, 23), dialog.Save ? u"&Save" : u"&Open");
    FBox.Add(qvShell::ikButton, IDCANCEL, Bounds(350, 239, 80, 23), u"Cancel");
    FBox.SetDefault(IDOK);
    FBox.SetCancel(IDCANCEL);
    FBox.SetFocusItem(idName);
    // The handlers capture this, so the object must stay at the address where it was built.
    FBox.OnButton = [this](int id) { Button(id); };
    FBox.OnListChange = [this](int id) {
      if (id == idType)
        TypeChosen();
      else
        Selected();
    };
    FBox.OnListActivate = [this](int, int index) { Activate(index); };
    // Filters count from one, as in OPENFILENAMEW, and 0 means there are none. An index out of
    // range becomes the first filter, so Fill can subtract one and index without a check.
    if (FFilter < 1 || FFilter > Integer(FFilters.size())) FFilter = FFilters.empty() ? 0 : 1;
    Fill();
  }

  qvShell::TDialogAnswer Run(HWND owner) {
    qvShell::TDialogAnswer answer;
    FBox.Create(owner);
    FBox.SetListCurrent(idType, std::max(0, FFilter - 1));
    // Every way of ending other than OK is reported as a cancel.
    answer.Button = FBox.ShowModal(owner) == IDOK ? IDOK : IDCANCEL;
    answer.Files = FChosen;
    answer.FilterIndex = FFilter;
    return answer;
  }

 private:
  // One line of the file list. Its position in FEntries is its line number, which Selected,
  // Activate and Confirm use to get back from a line to its entry.
  struct TEntry {
    String Name;
    bool Folder;
  };

  void Fill() {
    FEntries.clear();
    // The root has no parent to go up to.
    if (FFolder != u"/") FEntries.push_back({u"..", true});
    std::vector<TEntry> folders, files;
    const std::vector<String> patterns =
        FFilter > 0 ? SplitPatterns(FFilters[size_t(FFilter - 1)].second) : std::vector<String>{u"*"};
    // Folders must be asked for so that the user can browse; hidden entries come only with
    // OFN_FORCESHOWHIDDEN.
    const Integer attrs = faDirectory | ((FDialog.Ofn->Flags & OFN_FORCESHOWHIDDEN) ? faHidden : 0);
    TSearchRec rec;
    // The search takes every name and the patterns are applied below to files alone. Searching by
    // "*.txt" would hide the folders.
    if (FindFirst(IncludeTrailingPathDelimiter(FFolder) + u"*", attrs, rec) == 0) {
      do {
        // The parent entry was added by hand above, so the one from the search would be a
        // duplicate.
        if (rec.Name == u"." || rec.Name == u"..") continue;
        if (rec.Attr & faDirectory) {
          folders.push_back({rec.Name, true});
        } else {
          for (const String& p : patterns)
            if (MatchesMask(rec.Name, p)) {
              files.push_back({rec.Name, false});
              // One match is enough; without the break a file that fits two patterns would be
              // listed twice.
              break;
            }
        }
      } while (FindNext(rec) == 0);
      FindClose(rec);
    }
    FEntries.insert(FEntries.end(), folders.begin(), folders.end());
    FEntries.insert(FEntries.end(), files.begin(), files.end());
    std::vector<String> lines;
    // The slash marks folders on screen only; the entry keeps the bare name for building paths.
    for (const auto& e : FEntries) lines.push_back(e.Folder ? e.Name + u"/" : e.Name);
    FBox.SetListLines(idList, lines);
    FBox.SetText(idFolder, FFolder);
    FBox.SetEnabled(idUp, FFolder != u"/");
    // The picks belong to the previous listing. Once they are cleared, NamesOf reads the name
    // field afresh.
    FPicked.clear();
  }

  void Navigate(const String& folder) {
    // Folders are kept without a trailing delimiter, except the root itself, which would otherwise
    // become empty. The tests against "/" in Fill depend on this form.
    FFolder = folder.size() > 1 ? ExcludeTrailingPathDelimiter(folder) : folder;
    Fill();
  }

  void Selected() {
    std::vector<String> names;
    // Folders in the selection are skipped, since only files can be chosen by name here.
    for (int i : FBox.ListSelection(idList))
      if (size_t(i) < FEntries.size() && !FEntries[size_t(i)].Folder) names.push_back(FEntries[size_t(i)].Name);
    // With nothing but folders selected, the text in the name field stays as it was.
    if (names.empty()) return;
    String text;
    if (names.size() == 1) {
      text = names[0];
    } else {
      for (const String& n : names) text += (text.empty() ? u"\"" : u" \"") + n + u"\"";
    }
    FBox.SetText(idName, text);
    // the names stand as picked while the field shows them, whatever they hold
    FPicked = names;
    FPickedText = text;
  }

  void TypeChosen() {
    const int index = FBox.ListCurrent(idType);
    if (index < 0 || FFilters.empty()) return;
    FFilter = index + 1;
    Fill();
  }

  void Activate(int index) {
    if (index < 0 || size_t(index) >= FEntries.size()) return;
    const TEntry& e = FEntries[size_t(index)];
    if (e.Folder) {
      // The new path is built as a separate string before Navigate runs. Fill then clears
      // FEntries, so e must not be used after this call.
      Navigate(e.Name == u".." ? ExtractFileDir(FFolder) : JoinPath(FFolder, e.Name));
    } else {
      // Confirm reads the name back from the field, so activating a file takes the same path as
      // typing its name and pressing the button.
      FBox.SetText(idName, e.Name);
      Confirm();
    }
  }

  // "a.mp4" or, with several names, "\"a.mp4\" \"b.mp4\"". A name may hold
  // quotes itself: the text that names an existing file is that one name.
  std::vector<String> NamesOf(const String& text) const {
    std::vector<String> names;
    // Text unchanged since the selection stands for the picked names themselves, which avoids
    // parsing names that contain quotes.
    if (!FPicked.empty() && text == FPickedText) return FPicked;
    if (text.find(u'"') != String::npos) {
      // The text is tried as typed before it is trimmed, because a name may begin or end with
      // spaces.
      for (const String& one : {text, Trim(text)})
        if (!one.empty() && (FileExists(JoinPath(FFolder, one)) || DirectoryExists(JoinPath(FFolder, one))))
          return {one};
    }
    if (text.find(u'"') == String::npos) {
      const String one = Trim(text);
      if (!one.empty()) names.push_back(one);
      return names;
    }
    size_t i = 0;
    // Takes the text between each pair of quotes. For "a" "b" the pairs are at 0 and 2, then at 4
    // and 6. An empty pair is skipped and a quote without a partner ends the search.
    while ((i = text.find(u'"', i)) != String::npos) {
      const size_t end = text.find(u'"', i + 1);
      if (end == String::npos) break;
      if (end > i + 1) names.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    }
    return names;
  }

  void Confirm() {
    const std::vector<String> names = NamesOf(FBox.Text(idName));
    // With no name given, OK opens the highlighted folder. The Folder test also keeps Confirm and
    // Activate from calling each other without end, as a file would lead back here.
    if (names.empty()) {
      const int current = FBox.ListCurrent(idList);
      if (current >= 0 && size_t(current) < FEntries.size() && FEntries[size_t(current)].Folder) Activate(current);
      return;
    }
    // The name of a folder is a request to go there, not a choice; the field is then cleared for
    // the file name.
    if (names.size() == 1 && DirectoryExists(JoinPath(FFolder, names[0]))) {
      Navigate(JoinPath(FFolder, names[0]));
      FBox.SetText(idName, String());
      return;
    }
    if (names.size() > 1 && !(FDialog.Ofn->Flags & OFN_ALLOWMULTISELECT)) return;
    std::vector<String> files;
    const String defExt = qvShell::FromBuffer(FDialog.Ofn->lpstrDefExt);
    // The extension is added before Accept, so the existence and overwrite checks look at the very
    // name that will be returned.
    for (const String& n : names) files.push_back(WithDefaultExt(JoinPath(FFolder, n), defExt));
    // A refusal leaves the window open for another try.
    if (!FDialog.Accept(files, FBox.Handle())) return;
    FChosen = files;
    FBox.End(IDOK);
  }

  void Button(int id) {
    switch (id) {
      case IDOK: Confirm(); break;
      case IDCANCEL: FBox.End(IDCANCEL); break;
      case idUp: Navigate(ExtractFileDir(FFolder)); break;
      default: break;
    }
  }

  // Held by reference: the TFileDialog must outlive the window.
  const TFileDialog& FDialog;
  TFilters FFilters;
  String FFolder;
  Integer FFilter;
  std::vector<TEntry> FEntries;
  std::vector<String> FChosen;
  std::vector<String> FPicked;  // the files picked in the list, and the text that shows them
  String FPickedText;
  // Declared last and so destroyed first, while the members its handlers use still exist.
  qvShell::TDialogWindow FBox;
};

// The folder the last dialog chose a file in: the next one opens there.
String gLastFolder;

BOOL RunFileDialog(OPENFILENAMEW* ofn, bool save) {
  gDialogError = 0;
  // A structure that ends before pvReserved is accepted, so callers built with the shorter layout
  // work; fields from there on must not be read.
  if (!ofn || ofn->lStructSize < offsetof(OPENFILENAMEW, pvReserved)) {
    gDialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile < 2) {
    gDialogError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  TFileDialog dialog{ofn, save, ofn->lpstrTitle ? String(ofn->lpstrTitle) : String(save ? u"Save As" : u"Open")};

  qvShell::TDialogRequest request;
  request.Kind = save ? qvShell::dkSaveFile : qvShell::dkOpenFile;
  request.Owner = ofn->hwndOwner;
  request.Caption = dialog.Title;
  request.Flags = ofn->Flags;
  request.Filters = ParseFilter(ofn->lpstrFilter);
  request.FilterIndex = Integer(ofn->nFilterIndex);
  // The same range rule as in the window, applied here because the script receives the request
  // too.
  if (request.FilterIndex < 1 || request.FilterIndex > Integer(request.Filters.size()))
    request.FilterIndex = request.Filters.empty() ? 0 : 1;
  request.DefaultExt = qvShell::FromBuffer(ofn->lpstrDefExt);
  // The folder: that of the initial name when it names one, else the
  // initial folder, else the current one.
  const String initial(ofn->lpstrFile, std::find(ofn->lpstrFile, ofn->lpstrFile + ofn->nMaxFile, u'\0'));
  request.FileName = initial;
  const String initialDir = qvShell::FromBuffer(ofn->lpstrInitialDir);
  // An initial name that is itself a folder is opened, and no file name is suggested.
  if (!initial.empty() && DirectoryExists(ExpandFileName(initial))) {
    request.Folder = ExpandFileName(initial);
    request.FileName.clear();
  } else if (initial.find(PathDelim) != String::npos && DirectoryExists(ExtractFileDir(ExpandFileName(initial)))) {
    request.Folder = ExtractFileDir(ExpandFileName(initial));
  }
  // else the folder used last, else home: never the folder the program
  // happened to start in
  if (request.Folder.empty() && !initialDir.empty() && DirectoryExists(initialDir))
    request.Folder = ExpandFileName(initialDir);
  // The remembered folder may have been removed since, so it is tested again.
  if (request.Folder.empty() && !gLastFolder.empty() && DirectoryExists(gLastFolder)) request.Folder = gLastFolder;
  if (request.Folder.empty()) {
    const String home = GetEnvironmentVariable(u"HOME");
    // The root is the last resort when HOME is unset or names no folder.
    request.Folder = !home.empty() && DirectoryExists(home) ? ExpandFileName(home) : String(u"/");
  }
  if (request.Folder.size() > 1) request.Folder = ExcludeTrailingPathDelimiter(request.Folder);

  // Only a script answer that Accept refuses comes round again, with the same request. The window
  // applies Accept itself before it closes, so its answer goes straight to Store.
  for (;;) {
    qvShell::TDialogAnswer answer;
    std::vector<String> files;
    if (qvShell::AskScript(request, answer)) {
      if (answer.Button != IDOK) return FALSE;
      // Relative names in the script's answer are taken from the request's folder, and they get
      // the default extension just as typed names do.
      for (const String& f : answer.Files)
        files.push_back(WithDefaultExt(JoinPath(request.Folder, f), request.DefaultExt));
      // a choice the dialog would not let stand is made again
      if (files.size() > 1 && !(ofn->Flags & OFN_ALLOWMULTISELECT)) files.resize(1);
      if (!dialog.Accept(files, ofn->hwndOwner)) continue;
    } else {
      TFileWindow window(dialog, request);
      answer = window.Run(ofn->hwndOwner);
      if (answer.Button != IDOK) return FALSE;
      files = answer.Files;
    }
    // When the buffer is too small the call fails with the error set by Store, and the remembered
    // folder stays unchanged.
    if (!dialog.Store(files, answer.FilterIndex)) return FALSE;
    gLastFolder = ExtractFileDir(files[0]);
    return TRUE;
  }
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return gDialogError; }

// ---- Colour and font dialogs ------------------------------------------------------------------
namespace {

struct TNamedColor {
  const char16_t* Name;
  COLORREF Color;
};
const TNamedColor kBasicColors[] = {
    {u"Black", RGB(0, 0, 0)},       {u"Maroon", RGB(128, 0, 0)},    {u"Green", RGB(0, 128, 0)},
    {u"Olive", RGB(128, 128, 0)},   {u"Navy", RGB(0, 0, 128)},      {u"Purple", RGB(128, 0, 128)},
    {u"Teal", RGB(0, 128, 128)},    {u"Gray", RGB(128, 128, 128)},  {u"Silver", RGB(192, 192, 192)},
    {u"Red", RGB(255, 0, 0)},       {u"Lime", RGB(0, 255, 0)},      {u"Yellow", RGB(255, 255, 0)},
    {u"Blue", RGB(0, 0, 255)},      {u"Fuchsia", RGB(255, 0, 255)}, {u"Aqua", RGB(0, 255, 255)},
    {u"White", RGB(255, 255, 255)},
};

// A number typed into a field, kept within 0 .. limit; false for text that is no number.
bool FieldNumber(const String& text, int limit, int& value) {
  const String t = Trim(text);
  // Six digits at most, so the sum below stays under a million and cannot overflow an int. On any
  // failure value is left untouched.
  if (t.empty() || t.size() > 6) return false;
  int v = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  // With limit 255, "300" becomes 255 rather than an error.
  value = std::min(v, limit);
  return true;
}

// The red, green and blue ids must stay consecutive, because the code reaches them as idRed + i.
enum { idColors = 200, idRed = 301, idGreen = 302, idBlue = 303, idFaces = 400, idStyles = 401, idSizes = 402 };

// A list of the basic and custom colours, and the three channels as numbers.
bool RunColorWindow(CHOOSECOLORW* cc) {
  qvShell::TDialogWindow box(u"Color");
  // colors and lines grow together, so a line number of the list is also an index into colors.
  std::vector<COLORREF> colors;
  std::vector<String> lines;
  for (const auto& c : kBasicColors) {
    colors.push_back(c.Color);
    lines.push_back(c.Name);
  }
  if (cc->lpCustColors)
    for (int i = 0; i < 16; ++i) {
      // A COLORREF holds its channels in the low 24 bits; the high byte is cleared. The caller's
      // array must have 16 entries and is only read.
      const COLORREF c = cc->lpCustColors[i] & 0xFFFFFF;
      colors.push_back(c);
      lines.push_back(Format(u"Custom %d (%d, %d, %d)", {i + 1, GetRValue(c), GetGValue(c), GetBValue(c)}));
    }
  box.SetClientSize(300, 250);
  box.Add(qvShell::ikText, 0, Bounds(10, 10, 150, 16), u"&Colors:");
  box.Add(qvShell::ikList, idColors, Bounds(10, 28, 150, 212));
  const char16_t* labels[] = {u"&Red:", u"&Green:", u"&Blue:"};
  for (int i = 0; i < 3; ++i) {
    box.Add(qvShell::ikText, 0, Bounds(175, 32 + 30 * i, 50, 16), labels[i]);
    box.Add(qvShell::ikEdit, idRed + i, Bounds(225, 28 + 30 * i, 65, 23));
  }
  box.Add(qvShell::ikButton, IDOK, Bounds(215, 184, 75, 23), u"OK");
  box.Add(qvShell::ikButton, IDCANCEL, Bounds(215, 217, 75, 23), u"Cancel");
  box.SetDefault(IDOK);
  box.SetCancel(IDCANCEL);
  box.SetListLines(idColors, lines);
  auto show = [&box](COLORREF c) {
    box.SetText(idRed, IntToStr(GetRValue(c)));
    box.SetText(idGreen, IntToStr(GetGValue(c)));
    box.SetText(idBlue, IntToStr(GetBValue(c)));
  };
  show((cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0);
  box.OnListChange = [&](int) {
    const int i = box.ListCurrent(idColors);
    if (i >= 0) show(colors[size_t(i)]);
  };
  COLORREF chosen = 0;
  box.OnButton = [&](int id) {
    // The result comes from the three fields, not from the list, so a picked colour can be
    // adjusted. The first field without a valid number gets the focus and the window stays open;
    // Cancel skips the check.
    if (id == IDOK) {
      int rgb[3];
      for (int i = 0; i < 3; ++i)
        if (!FieldNumber(box.Text(idRed + i), 255, rgb[i])) {
          box.SetFocusItem(idRed + i);
          return;
        }
      chosen = RGB(BYTE(rgb[0]), BYTE(rgb[1]), BYTE(rgb[2]));
    }
    box.End(id);
  };
  box.SetFocusItem(idColors);
  if (box.ShowModal(cc->hwndOwner) != IDOK) return false;
  cc->rgbResult = chosen;
  return true;
}

int CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* faces = reinterpret_cast<std::vector<String>*>(data);
  const String face = font->lfFaceName;
  // Faces starting with "@" are the rotated variants for vertical text. A family can be reported
  // once per character set, hence the search for duplicates.
  if (!face.empty() && face[0] != u'@' && std::find(faces->begin(), faces->end(), face) == faces->end())
    faces->push_back(face);
  // A nonzero result keeps the enumeration going.
  return 1;
}

// Lists of the installed families, the four styles and the usual sizes.
bool RunFontWindow(CHOOSEFONTW* cf) {
  std::vector<String> faces;
  HDC dc = GetDC(nullptr);
  LOGFONTW all{};
  // DEFAULT_CHARSET with the empty face name asks for the families of all character sets.
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &all, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  std::sort(faces.begin(), faces.end());
  // The line number doubles as a bit set: 1 is italic, 2 is bold, 3 is both. Reordering these
  // lines would break the reading and writing of styles below.
  const std::vector<String> styles = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};
  const std::vector<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  std::vector<String> sizeLines;
  for (int s : sizes) sizeLines.push_back(IntToStr(s));

  qvShell::TDialogWindow box(u"Font");
  box.SetClientSize(420, 260);
  box.Add(qvShell::ikText, 0, Bounds(10, 10, 180, 16), u"&Font:");
  box.Add(qvShell::ikList, idFaces, Bounds(10, 28, 180, 220));
  box.Add(qvShell::ikText, 0, Bounds(200, 10, 110, 16), u"Font st&yle:");
  box.Add(qvShell::ikList, idStyles, Bounds(200, 28, 110, 90));
  box.Add(qvShell::ikText, 0, Bounds(200, 126, 110, 16), u"&Size:");
  box.Add(qvShell::ikList, idSizes, Bounds(200, 144, 110, 104));
  box.Add(qvShell::ikButton, IDOK, Bounds(330, 28, 80, 23), u"OK");
  box.Add(qvShell::ikButton, IDCANCEL, Bounds(330, 58, 80, 23), u"Cancel");
  box.SetDefault(IDOK);
  box.SetCancel(IDCANCEL);
  box.SetListLines(idFaces, faces);
  box.SetListLines(idStyles, styles);
  box.SetListLines(idSizes, sizeLines);
  // The initial selections are messages to the list controls, so the window has to exist before
  // them.
  box.Create(cf->hwndOwner);
  // the font asked with comes selected
  const LOGFONTW& start = *cf->lpLogFont;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    const auto face = std::find(faces.begin(), faces.end(), String(start.lfFaceName));
    if (face != faces.end()) SendMessage(box.Control(idFaces), LB_SETCURSEL, WPARAM(face - faces.begin()), 0);
    SendMessage(box.Control(idStyles), LB_SETCURSEL, (start.lfItalic ? 1 : 0) + (start.lfWeight >= FW_BOLD ? 2 : 0), 0);
    // Turns pixels back into points: a height of -16 at 96 dpi gives 16 * 72 / 96 = 12. A size
    // missing from the list selects nothing here.
    const int points = start.lfHeight ? MulDiv(std::abs(int(start.lfHeight)), 72, dpi) : 0;
    const auto size = std::find(sizes.begin(), sizes.end(), points);
    if (size != sizes.end()) SendMessage(box.Control(idSizes), LB_SETCURSEL, WPARAM(size - sizes.begin()), 0);
  }
  if (box.ListCurrent(idStyles) < 0) SendMessage(box.Control(idStyles), LB_SETCURSEL, 0, 0);
  if (box.ListCurrent(idSizes) < 0) SendMessage(box.Control(idSizes), LB_SETCURSEL, 2, 0);
  box.SetFocusItem(idFaces);
  int face = -1, style = 0, size = 2;
  box.OnButton = [&](int id) {
    if (id == IDOK) {
      // a font needs a family
      face = box.ListCurrent(idFaces);
      if (face < 0) {
        box.SetFocusItem(idFaces);
        return;
      }
      style = std::max(0, box.ListCurrent(idStyles));
      size = std::max(0, box.ListCurrent(idSizes));
    }
    box.End(id);
  };
  if (box.ShowModal(cf->hwndOwner) != IDOK) return false;
  // Starts from a copy of the caller's font, so fields this window does not offer, such as
  // underline and character set, survive.
  LOGFONTW out = start;
  const String& name = faces[size_t(face)];
  std::fill(std::begin(out.lfFaceName), std::end(out.lfFaceName), u'\0');
  // At most LF_FACESIZE - 1 characters are copied, so the last place keeps the NUL from the fill
  // above.
  std::copy(name.begin(), name.begin() + long(std::min<size_t>(name.size(), LF_FACESIZE - 1)), out.lfFaceName);
  out.lfItalic = (style & 1) ? 1 : 0;
  out.lfWeight = (style & 2) ? FW_BOLD : FW_NORMAL;
  const int points = sizes[size_t(size)];
  // A negative height asks for the character height without internal leading: 12 points at 96 dpi
  // give -16.
  out.lfHeight = -MulDiv(points, dpi, 72);
  out.lfWidth = 0;
  *cf->lpLogFont = out;
  // The point size is reported in tenths, so 12 points become 120.
  cf->iPointSize = points * 10;
  return true;
}

}  // namespace

// Answered by the script; without one, a window of the layer.
BOOL ChooseColor(CHOOSECOLORW* cc) {
  gDialogError = 0;
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORW)) {
    gDialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  qvShell::TDialogRequest request;
  request.Kind = qvShell::dkChooseColor;
  request.Owner = cc->hwndOwner;
  request.Caption = u"Color";
  request.Flags = cc->Flags;
  request.Color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
  qvShell::TDialogAnswer answer;
  if (!qvShell::AskScript(request, answer)) return RunColorWindow(cc) ? TRUE : FALSE;
  if (answer.Button != IDOK) return FALSE;
  cc->rgbResult = answer.Color & 0xFFFFFF;
  return TRUE;
}

BOOL ChooseFont(CHOOSEFONTW* cf) {
  gDialogError = 0;
  if (!cf || cf->lStructSize < sizeof(CHOOSEFONTW) || !cf->lpLogFont) {
    // The missing font has its own code. lpLogFont is looked at only once the size is known to
    // cover it.
    gDialogError = !cf || cf->lStructSize < sizeof(CHOOSEFONTW) ? CDERR_STRUCTSIZE : CDERR_INITIALIZATION;
    return FALSE;
  }
  qvShell::TDialogRequest request;
  request.Kind = qvShell::dkChooseFont;
  request.Owner = cf->hwndOwner;
  request.Caption = u"Font";
  request.Flags = cf->Flags;
  request.Color = cf->rgbColors;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) request.Font = *cf->lpLogFont;
  qvShell::TDialogAnswer answer;
  if (!qvShell::AskScript(request, answer)) return RunFontWindow(cf) ? TRUE : FALSE;
  if (answer.Button != IDOK) return FALSE;
  *cf->lpLogFont = answer.Font;
  cf->iPointSize = answer.PointSize;
  // The colour is written back only when the caller asked for effects.
  if (cf->Flags & CF_EFFECTS) cf->rgbColors = answer.Color & 0xFFFFFF;
  return TRUE;
}

namespace qvShell {
// Clears both values that outlive a call, so that one test cannot affect the next.
void ResetDialogsForTests() {
  gDialogError = 0;
  gLastFolder.clear();
}
}  // namespace qvShell
