// The dialog script that tests set, so that no dialog ever waits for a user.

#include <memory>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "platform/shell/ShellPrivate.h"

namespace qvShell {

namespace {
// Stands in for the user while tests run: a dialog hands over its request and gets back the answer
// a real window would have given. The script is one callable; a fixed list of answers is served by
// a callable that walks through a queue. Requests are recorded as they are asked, so a test can
// check them afterwards. Setting or clearing the script empties both the record and the queue, so
// requests must be read before that.
TDialogScript gScript;
std::vector<TDialogRequest> gRequests;
std::vector<TDialogAnswer> gAnswers;
size_t gNextAnswer = 0;

const char16_t* KindName(TDialogKind kind) {
  switch (kind) {
    case dkMessageBox: return u"message box";
    case dkOpenFile: return u"open dialog";
    case dkSaveFile: return u"save dialog";
    case dkBrowseFolder: return u"folder browser";
    case dkChooseColor: return u"colour dialog";
    case dkChooseFont: return u"font dialog";
  }
  return u"dialog";
}
}  // namespace

TDialogAnswer AnswerFiles(const std::vector<String>& files) {
  TDialogAnswer a;
  a.Button = IDOK;
  a.Files = files;
  return a;
}

TDialogAnswer AnswerFolder(const String& folder) {
  TDialogAnswer a;
  a.Button = IDOK;
  a.Folder = folder;
  return a;
}

void SetDialogScript(const TDialogScript& script) {
  gScript = script;
  gRequests.clear();
  gAnswers.clear();
  gNextAnswer = 0;
}

bool HasDialogScript() { return static_cast<bool>(gScript); }

void SetDialogAnswers(const std::vector<TDialogAnswer>& answers) {
  SetDialogScript([](const TDialogRequest& request) -> TDialogAnswer {
    // Running out of answers throws instead of falling back to a real window, which would wait for
    // a user.
    if (gNextAnswer >= gAnswers.size())
      throw EInvalidOperation(
          Format(u"No scripted answer is left for the %s \"%s\"", {String(KindName(request.Kind)), request.Caption}));
    return gAnswers[gNextAnswer++];
  });
  // Has to follow SetDialogScript, which empties gAnswers; filled earlier, the queue would be
  // lost.
  gAnswers = answers;
}

// The reference is to the live list: it grows with the next dialog and is emptied when a script is
// set or cleared.
const std::vector<TDialogRequest>& Requests() { return gRequests; }

void ClearDialogScript() { SetDialogScript(nullptr); }

bool AskScript(const TDialogRequest& request, TDialogAnswer& answer) {
  if (!gScript) return false;
  // Recorded before the script runs, so a request whose script throws is still listed.
  gRequests.push_back(request);
  answer = gScript(request);
  return true;
}

bool CopyToBuffer(const String& text, char16_t* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  // One place is kept for the NUL: five characters into a buffer of 4 copy three, end at index 3
  // and return false.
  const size_t n = std::min(text.size(), size - 1);
  std::copy(text.begin(), text.begin() + n, buffer);
  buffer[n] = 0;
  return n == text.size();
}

String FromBuffer(const char16_t* text) { return text ? String(text) : String(); }

}  // namespace qvShell
