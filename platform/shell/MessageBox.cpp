// Message boxes: answered by the dialog script, else shown as a modal
// window of the layer.

#include "core/Exceptions.h"
#include "core/Format.h"
#include "platform/WinCtrl.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/shell/DialogKit.h"

namespace {

// Turns the style bits of a message box into a button id that answers it. The bits become an
// ordered list of button ids, and that list drives the rest: which scripted answers are accepted,
// which button is the default, what Esc answers and how wide the window is. The dialog script is
// asked before anything is measured or built, so a window appears only without a script. A stale
// owner or an unknown button set gives 0 before the script is asked.
bool ButtonsOf(UINT type, std::vector<int>& ids) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: ids = {IDOK}; break;
    case MB_OKCANCEL: ids = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: ids = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: ids = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: ids = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: ids = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: ids = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: return false;
  }
  if (type & MB_HELP) ids.push_back(IDHELP);
  return true;
}

// The result is a resource number, with 0 for no icon; the layout below tests it as a flag before
// it is passed to LoadIcon.
uintptr_t IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return IDI_ERROR;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONWARNING: return IDI_WARNING;
    case MB_ICONINFORMATION: return IDI_INFORMATION;
    default: return 0;
  }
}

bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

namespace qvShell {
// An ampersand marks the letter that picks the button from the keyboard. An id outside the list
// gives an empty caption.
String ButtonCaption(int id) {
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"&Abort";
    case IDRETRY: return u"&Retry";
    case IDIGNORE: return u"&Ignore";
    case IDYES: return u"&Yes";
    case IDNO: return u"&No";
    case IDHELP: return u"Help";
    case IDTRYAGAIN: return u"&Try Again";
    case IDCONTINUE: return u"&Continue";
    default: return String();
  }
}
}  // namespace qvShell

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  if (owner && !IsWindow(owner)) return 0;
  std::vector<int> ids;
  if (!ButtonsOf(type, ids)) return 0;
  const String body = qvShell::FromBuffer(text);
  const String title = caption ? String(caption) : String(u"Error");
  // Esc and the close box answer Cancel; a lone OK answers OK; Yes/No boxes
  // cannot be closed without a choice.
  const int escape = Has(ids, IDCANCEL)                                           ? IDCANCEL
                     : (ids.size() == 1 || (ids.size() == 2 && ids[1] == IDHELP)) ? IDOK
                                                                                  : 0;
  // The default button is held as an index in bits 8 to 11: MB_DEFBUTTON2 is 0x100, which gives 1,
  // the second button. An index past the end, such as 2 for a Yes/No box, falls back to the first
  // button.
  size_t def = (type & MB_DEFMASK) >> 8;
  if (def >= ids.size()) def = 0;

  qvShell::TDialogRequest request;
  request.Kind = qvShell::dkMessageBox;
  request.Owner = owner;
  request.Caption = title;
  request.Text = body;
  request.Flags = type;
  qvShell::TDialogAnswer answer;
  if (qvShell::AskScript(request, answer)) {
    // Help is refused although it may be in the list, because in the real window it does not close
    // the box and so can never be its result.
    if (answer.Button == IDHELP || !Has(ids, answer.Button))
      throw EInvalidOperation(
          Format(u"The scripted answer %d is no button of the message box \"%s\"", {answer.Button, title}));
    return answer.Button;
  }

  // Layout: the icon left of the text, the buttons centred below.
  constexpr int margin = 12, buttonW = 75, buttonH = 23, gap = 6, iconSize = 32;
  // The text wraps at five eighths of the screen width, 1200 pixels of 1920, but never below 200.
  // DT_CALCRECT draws nothing and stores the measured size back in extent.
  RECT extent{0, 0, std::max(200, GetSystemMetrics(SM_CXSCREEN) * 5 / 8), 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawText(dc, body.c_str(), int(body.size()), &extent, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const uintptr_t icon = IconOf(type);
  const int textLeft = margin + (icon ? iconSize + margin : 0);
  const int bodyHeight = std::max(extent.Height(), icon ? iconSize : 0);
  // ids holds at least one button here, so size() - 1 cannot wrap around. Three buttons take 3 *
  // 75 + 2 * 6 = 237 pixels.
  const int buttonsWidth = int(ids.size()) * buttonW + int(ids.size() - 1) * gap;
  // The wider of the text row and the button row decides. A text 100 wide without an icon needs 12
  // + 100 + 12 = 124, more than the 99 of a single button with its margins.
  const int width = std::max(textLeft + extent.Width() + margin, buttonsWidth + 2 * margin);
  const int buttonsTop = margin + bodyHeight + margin + 4;
  const int height = buttonsTop + buttonH + margin;

  qvShell::TDialogWindow box(title);
  box.SetClientSize(width, height);
  constexpr int iconId = 0xFFF0, textId = 0xFFFF;  // the ids the system's boxes give them
  if (icon) {
    box.Add(qvShell::ikIcon, iconId, Bounds(margin, margin, iconSize, iconSize));
    box.SetIcon(iconId, LoadIcon(0, MAKEINTRESOURCEW(icon)));
  }
  // Centres a short text beside the icon: 13 pixels of text next to 32 of icon start at 12 + 19 /
  // 2 = 21. A text taller than the icon starts at the margin.
  const int textTop = margin + (bodyHeight - extent.Height()) / 2;
  box.Add(qvShell::ikText, textId, Bounds(textLeft, textTop, extent.Width() + 1, extent.Height()), body);
  // The text was measured with DT_NOPREFIX, so an ampersand in it has to show as itself here too.
  box.SetNoPrefix(textId);
  int x = (width - buttonsWidth) / 2;
  for (int id : ids) {
    box.Add(qvShell::ikButton, id, Bounds(x, buttonsTop, buttonW, buttonH), qvShell::ButtonCaption(id));
    x += buttonW + gap;
  }
  // Help leaves the box open; each other button ends it with its own id. Capturing box by
  // reference relies on box outliving the modal loop, which it does as a local of this function.
  box.OnButton = [&box](int id) {
    if (id != IDHELP) box.End(id);
  };
  box.SetDefault(ids[def]);
  box.SetFocusItem(ids[def]);
  box.SetCancel(escape);
  // application- and task-modal boxes alike hold every window of the program
  return box.ShowModal(owner);
}
