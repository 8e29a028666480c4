// Opening documents, folders, URLs and mail addresses with xdg-open, and the
// help calls that open a help file the same way.

#include <cerrno>

#include "core/Env.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/Strings.h"
#include "platform/shell/ShellPrivate.h"

namespace {

// "scheme:" with a scheme of two or more letters, digits, "+", "-" or "."
// starting with a letter (one letter is a drive, not a scheme).
bool IsUrl(const String& name) {
  const size_t colon = name.find(u':');
  if (colon == String::npos || colon < 2) return false;
  if (!((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'A' && name[0] <= u'Z'))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char16_t c = name[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                    c == u'-' || c == u'.';
    if (!ok) return false;
  }
  return true;
}

HINSTANCE Result(intptr_t code) { return static_cast<HINSTANCE>(code); }

TPoint gHelpPopup;

}  // namespace

HINSTANCE ShellExecute(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR, LPCWSTR directory, int) {
  const String verb = operation ? LowerCase(String(operation)) : String(u"open");
  if (verb != u"open" && verb != u"explore" && verb != u"edit" && !verb.empty()) return Result(SE_ERR_NOASSOC);
  String target = qvShell::FromBuffer(file);
  if (target.empty()) return Result(SE_ERR_FNF);
  const String folder = qvShell::FromBuffer(directory);
  if (!IsUrl(target)) {
    // A relative name is the directory's; made absolute it can never pass
    // for an option of the opener either.
    if (target[0] != PathDelim)
      target = IncludeTrailingPathDelimiter(folder.empty() ? GetCurrentDir() : ExpandFileName(folder)) + target;
    target = ExpandFileName(target);
    if (!FileExists(target) && !DirectoryExists(target)) return Result(SE_ERR_FNF);
  }
  TProcess opener;
  opener.SetProgram(u"xdg-open");
  opener.Arguments().push_back(target);
  if (!folder.empty() && DirectoryExists(folder)) opener.SetCurrentDirectory(folder);
  if (!opener.Start()) return Result(opener.ErrorCode() == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_NOASSOC);
  // The opener runs on by itself; whatever it starts is not ours to wait for.
  return Result(42);
}

BOOL WinHelp(HWND owner, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  switch (command) {
    case HELP_QUIT: return TRUE;
    case HELP_SETPOPUP_POS: gHelpPopup = TPoint{GET_X_LPARAM(LPARAM(data)), GET_Y_LPARAM(LPARAM(data))}; return TRUE;
    default: break;
  }
  if (!helpFile || !*helpFile) return FALSE;
  return static_cast<intptr_t>(ShellExecute(owner, u"open", helpFile, nullptr, nullptr, SW_SHOWNORMAL)) > 32 ? TRUE
                                                                                                             : FALSE;
}

namespace qvShell {
TPoint HelpPopupPosition() { return gHelpPopup; }
void ResetHelpForTests() { gHelpPopup = TPoint{}; }
}  // namespace qvShell
