#pragma once
// The dialog windows of the shell: a top-level window of class "#32770"
// holding native controls (static texts and icons, push buttons, a one-line
// edit, list boxes, a tree, a drop-down list), with the keyboard of a dialog
// (Tab, Enter, Esc, arrows between buttons, mnemonics), run modally.

#include <vector>

#include "platform/shell/ShellPrivate.h"

namespace qvShell {

enum TItemKind { ikText, ikButton, ikEdit, ikList, ikIcon, ikTree, ikDropList };

class TDialogWindow {
 public:
  explicit TDialogWindow(const String& caption);
  ~TDialogWindow();
  TDialogWindow(const TDialogWindow&) = delete;
  TDialogWindow& operator=(const TDialogWindow&) = delete;

  // Items are laid out in client coordinates; those made before Create
  // become controls then. Ids identify them (0 for texts nobody asks about).
  void Add(TItemKind kind, int id, const TRect& rect, const String& text = String());
  // A list that keeps several entries selected (Ctrl and Shift with clicks
  // and arrows, Space).
  void SetMultiSelect(int id);
  // A text whose "&" stays as it is.
  void SetNoPrefix(int id);
  void SetIcon(int id, HICON icon);
  void SetClientSize(int width, int height) { FClient = TSize{width, height}; }
  // Enter presses the default button unless a button or list has the focus;
  // Esc and closing press the cancel button (none: they do nothing).
  void SetDefault(int id) { FDefault = id; }
  void SetCancel(int id) { FCancel = id; }
  void SetFocusItem(int id);

  String Text(int id) const;
  void SetText(int id, const String& text);
  bool Enabled(int id) const;
  void SetEnabled(int id, bool enabled);
  void SetVisible(int id, bool visible);
  // The entries of a list or a drop-down list.
  void SetListLines(int id, const std::vector<String>& lines);
  // The entry with the focus of a list (the chosen one of a drop-down
  // list), -1 without one.
  int ListCurrent(int id) const;
  void SetListCurrent(int id, int index);
  // The selected entries, in list order.
  std::vector<int> ListSelection(int id) const;

  // The window, created hidden and centred over the owner's window (the
  // screen's work area without one).
  HWND Create(HWND owner);
  HWND Handle() const { return FWnd; }
  HWND Control(int id) const;
  // Shows the window above every window of the program and runs it modally
  // (BeginModalWindow) until End; returns End's result (0 when the loop
  // ended otherwise).
  int ShowModal(HWND owner);
  void End(int result);

  // A pressed button; without a handler a button ends the dialog with its id.
  TClosure<void(int id)> OnButton;
  // Another entry of a list or a drop-down list chosen by the user.
  TClosure<void(int id)> OnListChange;
  // A list entry double-clicked or Enter on it.
  TClosure<void(int id, int index)> OnListActivate;
  // Messages the dialog does not handle itself; set handled to answer.
  TClosure<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)> OnMessage;

  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The dialog's keys, seen before the focused control gets them; true when
  // used. Letters go to a control that wants characters; a mnemonic works
  // with Alt, or alone where the focused control does not want them.
  bool DialogKey(const MSG& msg);

 private:
  struct TItem {
    TItemKind Kind = ikText;
    int Id = 0;
    TRect Rect;
    String Text;
    bool Enabled = true;
    bool Visible = true;
    bool Multi = false;
    bool NoPrefix = false;
    HICON Icon = nullptr;
    std::vector<String> Lines;
    HWND Wnd = nullptr;
  };
  TItem* Item(int id);
  const TItem* Item(int id) const;
  void MakeControl(TItem& item);
  void Press(int id);
  void FocusControl(HWND control);
  void MoveFocus(bool back, bool buttonsOnly);
  void UpdateDefaultLook();
  bool Mnemonic(char16_t c);

  String FCaption;
  TSize FClient{300, 120};
  std::vector<TItem> FItems;
  HWND FWnd = nullptr;
  int FFocus = 0;
  int FDefault = 0;
  int FCancel = 0;
  bool FDone = false;
  int FResult = 0;
};

}  // namespace qvShell
