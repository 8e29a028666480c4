#pragma once
// The dialog windows of the shell: a top-level window of class "#32770" that
// draws and drives its own few items (texts, push buttons, a one-line text
// field, lists) and runs modally.

#include <vector>

#include "platform/shell/ShellPrivate.h"

namespace qvShell {

enum TItemKind { ikText, ikButton, ikEdit, ikList, ikIcon };

struct TDialogItem {
  TItemKind Kind = ikText;
  int Id = 0;
  TRect Rect;
  String Text;
  bool Enabled = true;
  bool Visible = true;
  bool NoPrefix = false;  // texts: "&" stays as it is
  // lists
  std::vector<String> Lines;
  std::vector<bool> Marked;  // the selection of a multiple-selection list
  bool Multi = false;
  int Current = -1;
  int Top = 0;
  HICON Icon = nullptr;
};

class TDialogWindow {
 public:
  static constexpr int LineHeight = 16;

  explicit TDialogWindow(const String& caption);
  ~TDialogWindow();
  TDialogWindow(const TDialogWindow&) = delete;
  TDialogWindow& operator=(const TDialogWindow&) = delete;

  TDialogItem& Add(TItemKind kind, int id, const TRect& rect, const String& text = String());
  TDialogItem* Item(int id);
  void SetClientSize(int width, int height) { FClient = TSize{width, height}; }
  // Enter presses the default button unless a button or list has the focus;
  // Esc and closing press the cancel button (none: they do nothing).
  void SetDefault(int id) { FDefault = id; }
  void SetCancel(int id) { FCancel = id; }
  int Focused() const { return FFocus; }
  void SetFocusItem(int id);
  void SetListLines(int id, const std::vector<String>& lines);
  void Invalidate();

  // The window, created hidden and centred over the owner's window (the
  // screen's work area without one).
  HWND Create(HWND owner);
  HWND Handle() const { return FWnd; }
  // Shows the window and runs it modally until End; returns End's result.
  int ShowModal(HWND owner, bool disableAllWindows);
  void End(int result);

  // A pressed button; without a handler a button ends the dialog with its id.
  TClosure<void(int id)> OnButton;
  TClosure<void(int id)> OnListChange;
  // A list entry double-clicked or Enter on it.
  TClosure<void(int id, int index)> OnListActivate;
  TClosure<void(int id)> OnEditChange;
  // Messages the dialog does not handle itself; set handled to answer.
  TClosure<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)> OnMessage;

  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void Paint(HDC dc);
  void PaintItem(HDC dc, const TDialogItem& item);
  TDialogItem* ItemAt(const TPoint& p);
  void MoveFocus(bool back);
  void Press(int id);
  bool KeyDown(WPARAM key);
  bool Char(char16_t ch);
  void ListMove(TDialogItem& list, int index, bool toggle);
  bool Focusable(const TDialogItem& item) const;

  String FCaption;
  TSize FClient{300, 120};
  std::vector<TDialogItem> FItems;
  HWND FWnd = nullptr;
  int FFocus = 0;
  int FDefault = 0;
  int FCancel = 0;
  int FPressed = 0;  // the button held down by the mouse
  bool FDone = false;
  int FResult = 0;
};

}  // namespace qvShell
