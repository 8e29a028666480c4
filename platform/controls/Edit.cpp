// The edit control, single- and multi-line: text, selection with an anchor
// and a caret end, the keyboard's editing keys, one level of undo, the
// clipboard, margins, password display, scrolling and the notifications to
// the parent.

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "core/Strings.h"
#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlEdit {

// Runs an edit control as a window procedure over one heap-allocated state per window, with
// positions kept as indexes into a flat string. EditProc fetches the state and hands each message
// to a handler. Typing, deleting and pasting meet in Replace, which trims the new text, keeps the
// undo snapshot, changes the string and calls Changed. Changed rebuilds the line table, scrolls
// the caret into view, repaints and then notifies the parent. Drawing and hit testing read that
// line table, so Layout has to follow a change of text before either is used. A notification runs
// the parent's code, which may destroy the control, so the state is looked up again before further
// use.
constexpr int kDefaultLimit = 30000;
// Stands for "unlimited" while still fitting an int, so Replace can subtract the text length from
// it. EM_LIMITTEXT with zero stores it, and a multi-line edit starts with it.
constexpr int kNoLimit = 0x7FFFFFFE;

// One displayed line as a range in the text. A hard break lies between two ranges: "ab\r\ncd"
// gives {0,2} and {4,2}. A wrapped line instead ends exactly where the next one starts.
struct TLine {
  int Start = 0;
  int Length = 0;  // without its break
};

// Everything one window keeps between messages, allocated at WM_NCCREATE. Style bits are not
// cached here but read from the window each time, so a style change takes effect at the next
// query.
struct TEdit {
  HWND Wnd = nullptr;
  String Text;
  // Both are indexes from 0 to the text length. The caret end may lie before the anchor, so code
  // that needs an ordered range goes through SelMin and SelMax.
  int Anchor = 0, Caret = 0;
  // Applies to what Replace inserts. Text set by WM_SETTEXT or at creation isn't cut to it.
  int Limit = kDefaultLimit;
  char16_t PasswordChar = 0;
  // The handle is stored without taking ownership; whoever sent WM_SETFONT still has to keep it
  // alive and delete it.
  HFONT Font = nullptr;
  int LeftMargin = 0, RightMargin = 0;
  String Cue;
  bool CueWhenFocused = false;
  bool Modified = false;
  // one level of undo: the text and selection before the last change
  bool CanUndo = false;
  String UndoText;
  int UndoAnchor = 0, UndoCaret = 0;
  bool Typing = false;  // the last change was typing that the next character continues
  int FirstChar = 0;    // single-line: the first visible character
  int XOffset = 0;      // multi-line: pixels scrolled to the left
  int TopLine = 0;      // multi-line: the first visible line
  bool HasRect = false;
  TRect Rect;  // the formatting rectangle set by EM_SETRECT
  // Derived from Text, font, style and formatting rectangle by Layout, which leaves at least one
  // entry even for empty text. Code that indexes it relies on that.
  std::vector<TLine> Lines;
  bool Focused = false;
  bool Selecting = false;  // the left button is down and moves the caret end
  int WantX = -1;          // multi-line: the x that Up and Down keep to
};

DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
// Needs Wnd to be set already, since the answer comes from the window's style.
bool Multi(const TEdit& e) { return StyleOf(e.Wnd) & ES_MULTILINE; }
int Len(const TEdit& e) { return int(e.Text.size()); }
int SelMin(const TEdit& e) { return std::min(e.Anchor, e.Caret); }
int SelMax(const TEdit& e) { return std::max(e.Anchor, e.Caret); }

// A null result means the window has no state. Code that has just notified the parent uses this to
// find out whether the control survived.
TEdit* Get(HWND wnd) { return static_cast<TEdit*>(State(wnd)); }

TRect ClientRect(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// Where text is laid out: the client area inside the margins, or EM_SETRECT's.
TRect FormatRect(const TEdit& e) {
  // A rectangle set by message replaces the margins altogether; they aren't applied on top of it.
  if (e.HasRect) return e.Rect;
  TRect r = ClientRect(e.Wnd);
  r.Left += e.LeftMargin;
  // Keeps the width from going negative. With a client width of 50 and margins of 30 each, left is
  // 30 and right becomes 30 instead of 20, giving width 0, which Layout takes as "do not wrap".
  r.Right = std::max(r.Left, r.Right - e.RightMargin);
  return r;
}

int LineHeight(const TEdit& e) { return FontHeight(e.Font); }

// The text as it appears on screen. Measuring and painting both go through here, so caret
// positions match the mask characters and not the hidden text. The mask needs both the character
// and the ES_PASSWORD style.
String Shown(const TEdit& e, int start, int count) {
  if (e.PasswordChar && (StyleOf(e.Wnd) & ES_PASSWORD)) return String(size_t(count), e.PasswordChar);
  return e.Text.substr(size_t(start), size_t(count));
}

// Pixel offsets of every character boundary of a stretch of text.
std::vector<int> Bounds(const TEdit& e, int start, int count) {
  std::vector<int> b(size_t(count) + 1, 0);
  if (count <= 0) return b;
  const String s = Shown(e, start, count);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(e.Font));
  std::vector<int> dx(size_t(count), 0);
  int fit = 0;
  SIZE sz{};
  // INT_MAX as the allowed extent makes the call measure the whole string; dx receives running
  // totals, not single widths.
  GetTextExtentExPoint(dc, s.c_str(), count, INT_MAX, &fit, dx.data(), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  for (int i = 0; i < count; ++i) b[size_t(i) + 1] = dx[size_t(i)];
  return b;
}

int Width(const TEdit& e, int start, int count) { return Bounds(e, start, count).back(); }

// A horizontal scroll bar or ES_AUTOHSCROLL turns wrapping off, because lines may then run past
// the right edge and be scrolled to.
bool WordWraps(const TEdit& e) {
  const DWORD st = StyleOf(e.Wnd);
  return (st & ES_MULTILINE) && !(st & ES_AUTOHSCROLL) && !(st & WS_HSCROLL);
}

// Splits the text into lines at CR LF pairs and, when words wrap, where the
// next word would pass the right edge.
void Layout(TEdit& e) {
  e.Lines.clear();
  // A single-line edit gets one range over the whole text, whatever break characters it holds.
  if (!Multi(e)) {
    e.Lines.push_back({0, Len(e)});
    return;
  }
  const int n = Len(e);
  const bool wrap = WordWraps(e);
  const int width = FormatRect(e).Width();
  int start = 0;
  for (;;) {
    int end = start;
    while (end < n && !(e.Text[size_t(end)] == u'\r' && end + 1 < n && e.Text[size_t(end) + 1] == u'\n')) ++end;
    // [start, end) is one hard line; wrap it
    int s = start;
    // Wrapping stops at one remaining character, so a control narrower than a character still gets
    // one per line and the loop ends.
    while (wrap && width > 0 && end - s > 1) {
      // Measured again from the start of each new line, since the offsets count from there.
      const std::vector<int> b = Bounds(e, s, end - s);
      int fit = 0;
      while (fit < end - s && b[size_t(fit) + 1] <= width) ++fit;
      if (fit >= end - s) break;
      // Steps back from the first character that doesn't fit to the edge of a word. In "aa bbb"
      // with room for four characters, fit is 4 and brk falls to 3, just after the space, so the
      // upper line is "aa " and "bbb" moves down.
      int brk = fit;
      while (brk > 0 && e.Text[size_t(s + brk)] != u' ' && e.Text[size_t(s + brk - 1)] != u' ') --brk;
      // No space was found, so the word is cut where it stops fitting. The minimum of 1 guarantees
      // progress when not even one character fits.
      if (brk == 0) brk = std::max(1, fit);
      // spaces at the break stay at the end of the upper line
      while (s + brk < end && e.Text[size_t(s + brk)] == u' ') ++brk;
      // Only spaces were left after the break; they stay on this line and no empty line is made
      // for them.
      if (s + brk >= end) break;
      e.Lines.push_back({s, brk});
      s += brk;
    }
    e.Lines.push_back({s, end - s});
    // Tested after the line is stored, so empty text yields one empty line, and "ab\r\n" yields
    // {0,2} and then {4,0}, where the caret can stand after the final break.
    if (end >= n) break;
    start = end + 2;
  }
}

// Picks the last line that starts at or before the index. At a wrap, the index shared by two lines
// therefore belongs to the lower one; an index on a CR LF belongs to the line it ends. An index
// past the text gives the last line.
int LineOf(const TEdit& e, int index) {
  int line = 0;
  for (size_t i = 0; i < e.Lines.size(); ++i)
    if (e.Lines[i].Start <= index) line = int(i);
  return line;
}

// Counts whole lines: a height of 50 with lines of 16 gives 3. The minimum of 1 keeps paging and
// caret scrolling moving in a control lower than one line.
int VisibleLines(const TEdit& e) { return std::max(1, FormatRect(e).Height() / std::max(1, LineHeight(e))); }

// The left edge of the text of a line, in client coordinates.
int LineX(const TEdit& e, int line) {
  const TRect fr = FormatRect(e);
  const DWORD st = StyleOf(e.Wnd);
  const TLine& l = e.Lines[size_t(line)];
  if (!Multi(e)) {
    const int total = Width(e, 0, Len(e));
    // Alignment holds while the text fits. In a width of 100, text of 60 starts 40 from the left
    // when right-aligned and 20 when centred. Longer text falls through to the scrolled,
    // left-based position.
    if ((st & (ES_RIGHT | ES_CENTER)) && total <= fr.Width()) {
      if (st & ES_RIGHT) return fr.Right - total;
      return fr.Left + (fr.Width() - total) / 2;
    }
    // Shifts the text left by the width of the characters before the first visible one, which puts
    // that character on the left edge.
    return fr.Left - Width(e, 0, e.FirstChar);
  }
  int x = fr.Left - e.XOffset;
  if (st & (ES_RIGHT | ES_CENTER)) {
    const int w = Width(e, l.Start, l.Length);
    if (st & ES_RIGHT)
      x = fr.Right - w - e.XOffset;
    else
      x = fr.Left + (fr.Width() - w) / 2 - e.XOffset;
  }
  return x;
}

TPoint PosOf(const TEdit& e, int index) {
  const int line = LineOf(e, index);
  const TLine& l = e.Lines[size_t(line)];
  // The index is held to the end of the line, so a position inside a CR LF is shown right after
  // the last visible character.
  const int x = LineX(e, line) + Width(e, l.Start, std::min(index, l.Start + l.Length) - l.Start);
  const int y = FormatRect(e).Top + (Multi(e) ? (line - e.TopLine) * LineHeight(e) : 0);
  return {x, y};
}

// Finds the character boundary nearest to x by comparing with the middle of each character. For
// one reaching from 0 to 7 the middle is 4: x 3 gives the position before it, x 4 the one after.
// Points outside the line give its start or end.
int IndexInLine(const TEdit& e, int line, int x) {
  const TLine& l = e.Lines[size_t(line)];
  const std::vector<int> b = Bounds(e, l.Start, l.Length);
  const int rel = x - LineX(e, line);
  for (int k = 0; k < l.Length; ++k)
    if (rel < (b[size_t(k)] + b[size_t(k) + 1] + 1) / 2) return l.Start + k;
  return l.Start + l.Length;
}

int IndexAt(const TEdit& e, TPoint p) {
  int line = 0;
  if (Multi(e)) {
    const int h = std::max(1, LineHeight(e));
    const int dy = p.Y - FormatRect(e).Top;
    // Rounds towards minus infinity, where plain division would round towards zero. With a line
    // height of 16, dy of -1 to -16 is one line above the top and -17 two lines above, so dragging
    // above the control reaches lines scrolled out of view.
    line = e.TopLine + (dy < 0 ? -1 - (-dy - 1) / h : dy / h);
    line = std::clamp(line, 0, int(e.Lines.size()) - 1);
  }
  return IndexInLine(e, line, p.X);
}

void UpdateScrollBars(TEdit& e) {
  if (!Multi(e)) return;
  const DWORD st = StyleOf(e.Wnd);
  if (st & WS_VSCROLL) {
    SCROLLINFO si{
        sizeof(si), SIF_ALL | SIF_DISABLENOSCROLL, 0, int(e.Lines.size()) - 1, UINT(VisibleLines(e)), e.TopLine, 0};
    SetScrollInfo(e.Wnd, SB_VERT, &si, TRUE);
  }
  if (st & WS_HSCROLL) {
    int widest = 0;
    // Measures each line, so with a horizontal scroll bar the cost of every refresh grows with the
    // text.
    for (const auto& l : e.Lines) widest = std::max(widest, Width(e, l.Start, l.Length));
    SCROLLINFO si{
        sizeof(si), SIF_ALL | SIF_DISABLENOSCROLL, 0, widest, UINT(std::max(1, FormatRect(e).Width())), e.XOffset, 0};
    SetScrollInfo(e.Wnd, SB_HORZ, &si, TRUE);
  }
}

void PlaceCaret(TEdit& e) {
  // The system caret belongs to the focused window, so without focus there is nothing to move;
  // gaining focus places it.
  if (!e.Focused) return;
  const TPoint p = PosOf(e, e.Caret);
  SetCaretPos(p.X, p.Y);
}

// Scrolls so that the caret end is in view.
void ScrollCaret(TEdit& e) {
  const TRect fr = FormatRect(e);
  if (!Multi(e)) {
    const DWORD st = StyleOf(e.Wnd);
    if (!(st & ES_AUTOHSCROLL) && !(st & (ES_RIGHT | ES_CENTER))) e.FirstChar = 0;
    e.FirstChar = std::min(e.FirstChar, Len(e));
    // The two loops below need FirstChar inside the text and not beyond the caret: the first moves
    // it right until the caret fits, the second moves it back left while the rest of the text
    // would still fit.
    if (e.Caret < e.FirstChar) e.FirstChar = e.Caret;
    const std::vector<int> b = Bounds(e, 0, Len(e));
    while (e.FirstChar < e.Caret && b[size_t(e.Caret)] - b[size_t(e.FirstChar)] > fr.Width()) ++e.FirstChar;
    // text that got shorter comes back into view from the left
    while (e.FirstChar > 0 && b.back() - b[size_t(e.FirstChar) - 1] <= fr.Width()) --e.FirstChar;
  } else {
    const int line = LineOf(e, e.Caret);
    const int vis = VisibleLines(e);
    if (line < e.TopLine) e.TopLine = line;
    if (line >= e.TopLine + vis) e.TopLine = line - vis + 1;
    if (!WordWraps(e)) {
      const TLine& l = e.Lines[size_t(line)];
      const int x = Width(e, l.Start, e.Caret - l.Start);
      // Leaves a quarter of the width before the caret, so that moving on doesn't scroll at every
      // character. With a width of 200, going back to x 100 sets the offset to 50.
      if (x < e.XOffset) e.XOffset = std::max(0, x - fr.Width() / 4);
      // The same margin on the other side: with a width of 200 and offset 0, x 250 sets the offset
      // to 100 and the caret appears at 150.
      if (x > e.XOffset + fr.Width() - 1) e.XOffset = x - fr.Width() + fr.Width() / 4;
    }
  }
  UpdateScrollBars(e);
}

// The common end of each text change. Layout comes first because scrolling and caret placement
// look up lines in the new table. Notifications come last, since the control may be gone
// afterwards; callers must not touch the state after this returns without looking it up again.
void Changed(TEdit& e, bool notify = true) {
  Layout(e);
  ScrollCaret(e);
  InvalidateRect(e.Wnd, nullptr, TRUE);
  PlaceCaret(e);
  if (notify) {
    // Copied out because the state, and the handle in it, may be freed while the parent handles
    // EN_UPDATE.
    const HWND wnd = e.Wnd;
    NotifyParent(wnd, EN_UPDATE);
    if (Get(wnd)) NotifyParent(wnd, EN_CHANGE);
  }
}

// Sets both ends after clamping them to the text, so callers may pass values out of range. Order
// isn't corrected: the second value is where the caret goes.
void SetSel(TEdit& e, int anchor, int caret, bool scroll = true) {
  const int n = Len(e);
  anchor = std::clamp(anchor, 0, n);
  caret = std::clamp(caret, 0, n);
  // An unchanged selection still goes on when scrolling is asked for, since the caret may have
  // been scrolled out of view.
  if (anchor == e.Anchor && caret == e.Caret && !scroll) return;
  e.Anchor = anchor;
  e.Caret = caret;
  // Ends the run of typing, so the next character takes a new undo snapshot.
  e.Typing = false;
  if (scroll) ScrollCaret(e);
  InvalidateRect(e.Wnd, nullptr, FALSE);
  PlaceCaret(e);
}

String CaseOf(const TEdit& e, String s) {
  const DWORD st = StyleOf(e.Wnd);
  if (st & ES_UPPERCASE)
    s = AnsiUpperCase(s);
  else if (st & ES_LOWERCASE)
    s = AnsiLowerCase(s);
  return s;
}

void SaveUndo(TEdit& e) {
  e.CanUndo = true;
  e.UndoText = e.Text;
  e.UndoAnchor = e.Anchor;
  e.UndoCaret = e.Caret;
}

// Replaces the selection; false when nothing could change (the limit is reached).
bool Replace(TEdit& e, String text, bool undoable, bool typing = false) {
  if (!Multi(e)) {
    // a single line takes text up to the first line break
    const size_t brk = text.find_first_of(u"\r\n");
    if (brk != String::npos) text.resize(brk);
  }
  text = CaseOf(e, std::move(text));
  const int a = SelMin(e), b = SelMax(e);
  // The selected text is about to go, so its length counts as room. With limit 10, 9 characters
  // and 3 of them selected, room is 10 - (9 - 3) = 4. Text already over the limit gives 0, not a
  // negative count.
  const int room = std::max(0, e.Limit - (Len(e) - (b - a)));
  bool full = false;
  if (int(text.size()) > room) {
    text.resize(size_t(room));
    full = true;
  }
  // With a selection the call goes on even when nothing can be inserted, because the selection
  // itself is still removed.
  if (full && text.empty() && a == b) {
    NotifyParent(e.Wnd, EN_MAXTEXT);
    return false;
  }
  // Characters typed in a row share the snapshot taken before the first. Typing "abc" into an
  // empty edit saves the empty text at "a" only, so one undo removes all three. A selection breaks
  // the run, as replacing it deletes text.
  const bool continues = typing && e.Typing && a == b && e.CanUndo;
  if (undoable && !continues) SaveUndo(e);
  // The older snapshot doesn't include this change, so undoing to it would silently drop the
  // change as well.
  if (!undoable) e.CanUndo = false;
  e.Text.replace(size_t(a), size_t(b - a), text);
  e.Anchor = e.Caret = a + int(text.size());
  e.Modified = true;
  // Changed may end with the state freed, so the handle is kept in a local and the lines after it
  // go through Get.
  const HWND wnd = e.Wnd;
  Changed(e);
  if (TEdit* again = Get(wnd)) again->Typing = typing;
  if (full) NotifyParent(wnd, EN_MAXTEXT);
  return true;
}

bool ReadOnly(const TEdit& e) { return StyleOf(e.Wnd) & ES_READONLY; }

// Checks the bounds itself, so Prev can pass i - 2 near the start of the text without a test of
// its own.
bool IsBreakAt(const TEdit& e, int i) {
  return i >= 0 && i + 1 < Len(e) && e.Text[size_t(i)] == u'\r' && e.Text[size_t(i) + 1] == u'\n';
}

// Treats CR LF as one step in a multi-line edit, so neither the caret nor Backspace splits a pair.
// In "ab\r\ncd", Prev from 4 gives 2, and Next from 2 gives 4.
int Prev(const TEdit& e, int i) {
  if (i <= 0) return 0;
  if (Multi(e) && IsBreakAt(e, i - 2)) return i - 2;
  return i - 1;
}

int Next(const TEdit& e, int i) {
  if (i >= Len(e)) return Len(e);
  if (Multi(e) && IsBreakAt(e, i)) return i + 2;
  return i + 1;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Word moves: to the start of the word before, or of the next word.
int WordLeft(const TEdit& e, int i) {
  while (i > 0 && IsSpace(e.Text[size_t(i) - 1])) --i;
  while (i > 0 && !IsSpace(e.Text[size_t(i) - 1])) --i;
  return i;
}

int WordRight(const TEdit& e, int i) {
  const int n = Len(e);
  while (i < n && !IsSpace(e.Text[size_t(i)])) ++i;
  while (i < n && IsSpace(e.Text[size_t(i)])) ++i;
  return i;
}

void Copy(TEdit& e) {
  // Masked text isn't copied, as the clipboard would reveal it. An empty selection leaves the
  // clipboard's contents alone.
  if (SelMin(e) == SelMax(e) || (e.PasswordChar && (StyleOf(e.Wnd) & ES_PASSWORD))) return;
  SetClipboardText(e.Text.substr(size_t(SelMin(e)), size_t(SelMax(e) - SelMin(e))));
}

void Clear(TEdit& e) {
  if (ReadOnly(e) || SelMin(e) == SelMax(e)) return;
  Replace(e, u"", true);
}

void Paste(TEdit& e) {
  if (ReadOnly(e)) return;
  String text;
  if (!ClipboardText(text)) return;
  Replace(e, text, true);
}

// Exchanges the present text and selection with the snapshot instead of restoring it, and leaves
// CanUndo set, so a second undo brings the undone change back.
bool Undo(TEdit& e) {
  if (!e.CanUndo) return false;
  std::swap(e.Text, e.UndoText);
  std::swap(e.Anchor, e.UndoAnchor);
  std::swap(e.Caret, e.UndoCaret);
  e.Anchor = std::clamp(e.Anchor, 0, Len(e));
  e.Caret = std::clamp(e.Caret, 0, Len(e));
  // The next character must take a snapshot of its own instead of joining typing done before the
  // undo.
  e.Typing = false;
  e.Modified = true;
  Changed(e);
  return true;
}

// Without extending, both ends go to the new place and the selection collapses; with it the anchor
// stays and the caret end moves.
void Move(TEdit& e, int to, bool extend) { SetSel(e, extend ? e.Anchor : to, to); }

void LineMove(TEdit& e, int lines, bool extend) {
  const int line = LineOf(e, e.Caret);
  // Clamped, so a page move near either end stops at the first or last line.
  const int target = std::clamp(line + lines, 0, int(e.Lines.size()) - 1);
  // The first vertical move records the caret's x and later ones reuse it, so passing through a
  // short line doesn't lose the column.
  if (e.WantX < 0) e.WantX = PosOf(e, e.Caret).X;
  const int want = e.WantX;
  if (target < e.TopLine) e.TopLine = target;
  const int vis = VisibleLines(e);
  if (target >= e.TopLine + vis) e.TopLine = target - vis + 1;
  Move(e, IndexInLine(e, target, want), extend);
  e.WantX = want;
}

void KeyDown(TEdit& e, WPARAM vk) {
  const bool shift = ShiftDown(), ctrl = CtrlDown();
  const bool multi = Multi(e);
  const int n = Len(e);
  const int keepX = e.WantX;
  // Each key forgets the kept column unless it is a vertical move, which puts keepX back before
  // calling LineMove. After Left or Right, the next Up starts from the new position.
  e.WantX = -1;
  switch (vk) {
    case VK_LEFT: Move(e, ctrl ? WordLeft(e, e.Caret) : Prev(e, e.Caret), shift); break;
    case VK_RIGHT: Move(e, ctrl ? WordRight(e, e.Caret) : Next(e, e.Caret), shift); break;
    case VK_UP:
    case VK_DOWN:
      if (!multi) {
        Move(e, vk == VK_UP ? Prev(e, e.Caret) : Next(e, e.Caret), shift);
      } else {
        e.WantX = keepX;
        LineMove(e, vk == VK_UP ? -1 : 1, shift);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (multi) {
        e.WantX = keepX;
        LineMove(e, vk == VK_PRIOR ? -VisibleLines(e) : VisibleLines(e), shift);
      }
      break;
    case VK_HOME: {
      int to = 0;
      // Plain Home goes to the start of the displayed line, which may be a wrapped one; Ctrl goes
      // to the start of the text.
      if (multi && !ctrl) to = e.Lines[size_t(LineOf(e, e.Caret))].Start;
      Move(e, to, shift);
      break;
    }
    case VK_END: {
      int to = n;
      if (multi && !ctrl) {
        const TLine& l = e.Lines[size_t(LineOf(e, e.Caret))];
        to = l.Start + l.Length;
      }
      Move(e, to, shift);
      break;
    }
    case VK_DELETE:
      if (ReadOnly(e) || (shift && ctrl)) break;
      if (SelMin(e) != SelMax(e)) {
        // Cutting goes through the message, so it passes the read-only and password checks in
        // OnCut.
        if (shift)
          SendMessage(e.Wnd, WM_CUT, 0, 0);
        else
          Clear(e);
      } else {
        // Shift deletes backwards, Ctrl to the end of the line
        int to;
        if (shift)
          to = Prev(e, e.Caret);
        else if (ctrl) {
          const TLine& l = e.Lines[size_t(LineOf(e, e.Caret))];
          to = multi ? l.Start + l.Length : n;
        } else {
          to = Next(e, e.Caret);
        }
        // Nothing to delete at this end. Going on would overwrite the undo snapshot and tell the
        // parent of a change that didn't happen.
        if (to == e.Caret) break;
        // Selects the stretch to delete, because Replace works on the selection. The ends are set
        // directly, without the scrolling and repainting of SetSel.
        e.Anchor = e.Caret;
        e.Caret = to;
        Replace(e, u"", true);
      }
      break;
    case VK_INSERT:
      if (shift && !ctrl)
        SendMessage(e.Wnd, WM_PASTE, 0, 0);
      else if (ctrl && !shift)
        SendMessage(e.Wnd, WM_COPY, 0, 0);
      break;
    default: break;
  }
}

// Handles translated characters, so Ctrl combinations arrive as control codes. Clipboard and undo
// are sent as messages and take the same path as a request from outside.
void Char(TEdit& e, char16_t c) {
  const bool multi = Multi(e);
  switch (c) {
    case 0x01: SetSel(e, 0, Len(e)); return;  // Ctrl+A
    case 0x03: SendMessage(e.Wnd, WM_COPY, 0, 0); return;
    case 0x16: SendMessage(e.Wnd, WM_PASTE, 0, 0); return;
    case 0x18: SendMessage(e.Wnd, WM_CUT, 0, 0); return;
    case 0x1A: SendMessage(e.Wnd, WM_UNDO, 0, 0); return;
    case 0x08:
      if (ReadOnly(e)) return;
      if (SelMin(e) == SelMax(e)) {
        if (e.Caret == 0) return;
        // Selects the character before the caret, or a whole CR LF in a multi-line edit, and lets
        // Replace remove it.
        e.Anchor = e.Caret;
        e.Caret = Prev(e, e.Caret);
      }
      Replace(e, u"", true);
      return;
    case u'\r':
    case u'\n':
      // Inserted as a pair, since Layout breaks hard lines at CR LF. It isn't marked as typing, so
      // Enter is an undo step of its own and the next character starts another.
      if (multi && !ReadOnly(e)) Replace(e, u"\r\n", true);
      return;
    case u'\t':
      if (multi && !ReadOnly(e)) Replace(e, u"\t", true, true);
      return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F || ReadOnly(e)) return;
  if ((StyleOf(e.Wnd) & ES_NUMBER) && !(c >= u'0' && c <= u'9')) return;
  // The last argument marks the change as typing, which lets a following character join the same
  // undo step.
  Replace(e, String(1, c), true, true);
}

void Paint(TEdit& e, HDC dc) {
  const DWORD st = StyleOf(e.Wnd);
  const bool gray = (st & ES_READONLY) || !IsWindowEnabled(e.Wnd);
  // The parent chooses the brush and may set text and background colours in the DC, so those
  // colours are read back after this call.
  HBRUSH brush = ControlColor(e.Wnd, dc, gray ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  TEdit* again = Get(e.Wnd);
  if (!again) return;
  const TRect cr = ClientRect(e.Wnd);
  FillRect(dc, &cr, brush);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(e.Font));
  const COLORREF text = IsWindowEnabled(e.Wnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const COLORREF back = GetBkColor(dc);
  const TRect fr = FormatRect(e);
  const int h = LineHeight(e);
  // The cue stands in for empty text and is drawn without the selection and line work below. It
  // normally disappears on focus, unless CueWhenFocused is set.
  if (e.Text.empty() && !e.Cue.empty() && (!e.Focused || e.CueWhenFocused)) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    TRect r = fr;
    DrawText(dc, e.Cue.c_str(), int(e.Cue.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, oldFont);
    return;
  }
  const bool showSel = e.Focused || (st & ES_NOHIDESEL);
  const int a = SelMin(e), b = SelMax(e);
  // Saves the clipping and colours that the loop changes; RestoreDC must balance it before the old
  // font goes back.
  SaveDC(dc);
  IntersectClipRect(dc, fr.Left, fr.Top, fr.Right, fr.Bottom);
  SetBkMode(dc, OPAQUE);
  const int first = Multi(e) ? e.TopLine : 0;
  // One line more than fits whole, so that a partly visible line at the bottom is drawn too; the
  // clip rectangle cuts it off.
  const int last = Multi(e) ? std::min<int>(int(e.Lines.size()), first + VisibleLines(e) + 1) : 1;
  for (int i = first; i < last; ++i) {
    const TLine& l = e.Lines[size_t(i)];
    const int y = fr.Top + (i - first) * h;
    const int x0 = LineX(e, i);
    const std::vector<int> bd = Bounds(e, l.Start, l.Length);
    // three runs: before, inside and after the selection
    const int cut[4] = {l.Start, std::clamp(a, l.Start, l.Start + l.Length), std::clamp(b, l.Start, l.Start + l.Length),
                        l.Start + l.Length};
    for (int run = 0; run < 3; ++run) {
      const int s = cut[run], t = cut[run + 1];
      if (t <= s) continue;
      const bool sel = run == 1 && showSel;
      SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
      SetBkColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHT) : back);
      const String shown = Shown(e, s, t - s);
      // Each run starts at the offset measured over the whole line, the same measure the caret and
      // the mouse use.
      TextOut(dc, x0 + bd[size_t(s - l.Start)], y, shown.c_str(), int(shown.size()));
    }
  }
  RestoreDC(dc, -1);
  SelectObject(dc, oldFont);
}

// Moves the view and leaves caret and selection alone, so the caret may end up out of sight.
void Scroll(TEdit& e, bool vertical, WORD code, int pos) {
  if (!Multi(e)) return;
  NotifyParent(e.Wnd, vertical ? EN_VSCROLL : EN_HSCROLL);
  if (!Get(e.Wnd)) return;
  if (vertical) {
    // The highest top line that still fills the view: 10 lines with 4 visible give 6. It is 0 when
    // all lines fit.
    const int vis = VisibleLines(e), maxTop = std::max(0, int(e.Lines.size()) - vis);
    int top = e.TopLine;
    switch (code) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= vis; break;
      case SB_PAGEDOWN: top += vis; break;
      case SB_TOP: top = 0; break;
      case SB_BOTTOM: top = maxTop; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: top = pos; break;
      default: return;
    }
    e.TopLine = std::clamp(top, 0, maxTop);
  } else {
    const int w = FormatRect(e).Width();
    const int step = std::max(1, FontHeight(e.Font) / 2);
    int x = e.XOffset;
    switch (code) {
      case SB_LINELEFT: x -= step; break;
      case SB_LINERIGHT: x += step; break;
      case SB_PAGELEFT: x -= w; break;
      case SB_PAGERIGHT: x += w; break;
      case SB_LEFT: x = 0; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: x = pos; break;
      default: return;
    }
    e.XOffset = std::max(0, x);
  }
  UpdateScrollBars(e);
  InvalidateRect(e.Wnd, nullptr, TRUE);
  PlaceCaret(e);
}

LRESULT OnGetDlgCode(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Asks the dialog manager to pass on keys such as Enter, which would otherwise press the default
  // button instead of adding a line.
  if (Multi(e)) code |= DLGC_WANTALLKEYS;
  return code;
}

// The text laid out again after a change of size, style or margins, the
// caret kept in view, and the whole control repainted.
void Reflow(TEdit& e) {
  Layout(e);
  ScrollCaret(e);
  PlaceCaret(e);
  InvalidateRect(e.Wnd, nullptr, TRUE);
}

LRESULT OnSetText(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  String text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  // Replaces the text without going through Replace, so neither the limit nor the cut at a line
  // break applies, and the undo state is reset below.
  e.Text = CaseOf(e, text);
  e.Anchor = e.Caret = 0;
  e.FirstChar = e.XOffset = e.TopLine = 0;
  e.CanUndo = e.Typing = e.Modified = false;
  // Hands the window's own copy the text after the case change. It has to come before Changed,
  // whose notification may free the string.
  DefWindowProc(wnd, msg, wParam, reinterpret_cast<LPARAM>(e.Text.c_str()));
  // a multi-line edit leaves the change to whoever set the text
  Changed(e, !Multi(e));
  return TRUE;
}

LRESULT OnGetText(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* buf = reinterpret_cast<LPWSTR>(lParam);
  if (!buf || wParam == 0) return 0;
  // The size in wParam includes the terminator: 5 allows four characters. The zero test above
  // keeps this subtraction from wrapping round to a huge count.
  const size_t n = std::min<size_t>(e.Text.size(), wParam - 1);
  std::copy_n(e.Text.data(), n, buf);
  buf[n] = 0;
  return LRESULT(n);
}

LRESULT OnSetFont(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  e.Font = reinterpret_cast<HFONT>(wParam);
  Layout(e);
  ScrollCaret(e);
  // The caret's height is fixed when it is created, so a new font needs a new caret, which starts
  // hidden. Without focus this waits for OnSetFocus.
  if (e.Focused) {
    CreateCaret(wnd, nullptr, 1, LineHeight(e));
    PlaceCaret(e);
    ShowCaret(wnd);
  }
  if (lParam) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSize(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Reflow(e);
  return 0;
}

LRESULT OnStyleChanged(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == WPARAM(GWL_STYLE)) {
    auto* ss = reinterpret_cast<const STYLESTRUCT*>(lParam);
    // A style change alone brings no mask character, and Shown masks only when both are there, so
    // the asterisk fills in.
    if ((ss->styleNew & ES_PASSWORD) && !e.PasswordChar) e.PasswordChar = u'*';
    Layout(e);
    InvalidateRect(wnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT OnSetFocus(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  e.Focused = true;
  CreateCaret(wnd, nullptr, 1, LineHeight(e));
  PlaceCaret(e);
  ShowCaret(wnd);
  InvalidateRect(wnd, nullptr, FALSE);
  NotifyParent(wnd, EN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  e.Focused = false;
  // Ends a drag as well, so later mouse moves don't go on selecting.
  e.Selecting = false;
  DestroyCaret();
  InvalidateRect(wnd, nullptr, FALSE);
  NotifyParent(wnd, EN_KILLFOCUS);
  return 0;
}

LRESULT OnEraseBkgnd(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  // Same choice as in Paint, so erasing and painting ask the parent for the same kind of colour.
  const bool gray = ReadOnly(e) || !IsWindowEnabled(wnd);
  HBRUSH brush = ControlColor(wnd, dc, gray ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const TRect cr = ClientRect(wnd);
  FillRect(dc, &cr, brush);
  return 1;
}

LRESULT OnButtonDown(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (GetFocus() != wnd) SetFocus(wnd);
  // Taking the focus notifies the parent, which may have destroyed the control.
  if (!Get(wnd)) return 0;
  const int at = IndexAt(e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (msg == WM_LBUTTONDBLCLK) {
    // Grows in both directions to the nearest space: in "foo bar" a double click at 5 selects 4 to
    // 7, without the spaces around the word.
    int s = at, t = at;
    while (s > 0 && !IsSpace(e.Text[size_t(s) - 1])) --s;
    while (t < Len(e) && !IsSpace(e.Text[size_t(t)])) ++t;
    SetSel(e, s, t);
    return 0;
  }
  Move(e, at, (wParam & MK_SHIFT) != 0);
  e.Selecting = true;
  // Capture keeps the moves coming when the pointer leaves the control, so the selection can be
  // dragged past its edges.
  SetCapture(wnd);
  return 0;
}

LRESULT OnMouseMove(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (e.Selecting && GetCapture() == wnd) Move(e, IndexAt(e, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
  return 0;
}

LRESULT OnLButtonUp(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (e.Selecting) {
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
    e.Selecting = false;
    if (GetCapture() == wnd) ReleaseCapture();
  }
  return 0;
}

LRESULT OnSetCursor(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == wnd) {
    SetCursor(LoadCursor(0, MAKEINTRESOURCEW(IDC_IBEAM)));
    return TRUE;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnMouseWheel(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Multi(e) && (StyleOf(wnd) & WS_VSCROLL)) {
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    // Three lines per notch: a delta of 240 is 2 notches and 6 steps. Each step notifies the
    // parent, hence the check for the state on every round.
    for (int i = 0; i < std::abs(notches) * 3 && Get(wnd); ++i)
      Scroll(e, true, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return 0;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnCut(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // a password is never cut: it would leave the control without reaching the clipboard
  if (ReadOnly(e) || (e.PasswordChar && (StyleOf(wnd) & ES_PASSWORD))) return 0;
  Copy(e);
  Clear(e);
  return 0;
}

LRESULT OnGetSel(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int a = SelMin(e), b = SelMax(e);
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(a);
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(b);
  // The packed result has 16 bits for each end. Larger positions are reported through the
  // pointers, which are filled in before this test.
  if (a > 0xFFFF || b > 0xFFFF) return -1;
  return LRESULT(MAKELONG(WORD(a), WORD(b)));
}

LRESULT OnSetSel(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int a = int(static_cast<intptr_t>(wParam)), b = int(lParam);
  if (a == -1) {
    a = b = e.Caret;  // takes the selection away, the caret stays
  } else {
    if (a < 0) a = 0;
    // A negative end means the end of the text, so 0 and -1 select everything. A start beyond the
    // end is kept as it is and puts the caret at the front.
    if (b < 0 || b > Len(e)) b = Len(e);
  }
  e.WantX = -1;
  // A multi-line edit doesn't scroll here; the sender can follow with EM_SCROLLCARET.
  SetSel(e, a, b, !Multi(e));
  return 0;
}

LRESULT OnReplaceSel(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  String text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  Replace(e, text, wParam != 0);
  return 0;
}

LRESULT OnSetPasswordChar(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  e.PasswordChar = char16_t(wParam);
  // Keeps the style in step with the character, since masking and the copy and cut checks require
  // both. Zero turns masking off.
  SetStyleBits(wnd, ES_PASSWORD, e.PasswordChar ? ES_PASSWORD : 0);
  // The mask has other widths than the text, so wrapping and scrolling are worked out again.
  Layout(e);
  ScrollCaret(e);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetReadOnly(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SetStyleBits(wnd, ES_READONLY, wParam ? ES_READONLY : 0);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnLimitText(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Zero asks for no limit, and larger values are capped to fit an int. Existing text isn't
  // shortened; Replace simply finds no room.
  e.Limit = wParam == 0 ? kNoLimit : int(std::min<WPARAM>(wParam, kNoLimit));
  return 0;
}

LRESULT OnSetMargins(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int font = FontHeight(e.Font) / 3;
  // Each side changes only when its flag is set. EC_USEFONTINFO gives a third of the font height,
  // so a height of 16 gives a margin of 5.
  if (wParam & EC_LEFTMARGIN) e.LeftMargin = LOWORD(lParam) == EC_USEFONTINFO ? font : LOWORD(lParam);
  if (wParam & EC_RIGHTMARGIN) e.RightMargin = HIWORD(lParam) == EC_USEFONTINFO ? font : HIWORD(lParam);
  Reflow(e);
  return 0;
}

LRESULT OnGetRect(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(e);
  return 0;
}

LRESULT OnSetRect(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Multi(e)) return 0;
  if (lParam) {
    e.Rect = *reinterpret_cast<const RECT*>(lParam);
    e.HasRect = true;
  } else {
    e.HasRect = false;
  }
  Layout(e);
  // EM_SETRECTNP takes the same path but leaves the repainting to the sender.
  if (msg == EM_SETRECT) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnPosFromChar(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  // The position after the last character isn't accepted here, although the caret can stand there.
  if (i < 0 || i >= Len(e)) return -1;
  const TPoint p = PosOf(e, i);
  // Through int16_t, because text scrolled out to the left or top has negative coordinates that
  // the receiver reads back as signed words.
  return LRESULT(MAKELONG(WORD(int16_t(p.X)), WORD(int16_t(p.Y))));
}

LRESULT OnCharFromPos(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const int i = IndexAt(e, p);
  return LRESULT(MAKELONG(WORD(i), WORD(LineOf(e, i))));
}

LRESULT OnLineIndex(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int line = int(static_cast<intptr_t>(wParam));
  // A negative number asks for the line that holds the caret.
  if (line < 0) line = LineOf(e, e.Caret);
  if (line >= int(e.Lines.size())) return -1;
  return e.Lines[size_t(line)].Start;
}

LRESULT OnLineLength(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int i = int(static_cast<intptr_t>(wParam));
  if (i < 0) {
    // the characters of the selected lines that are not selected
    if (SelMin(e) == SelMax(e)) return 0;
    const TLine& a = e.Lines[size_t(LineOf(e, SelMin(e)))];
    const TLine& b = e.Lines[size_t(LineOf(e, SelMax(e)))];
    // Adds what lies before the selection on its first line to what follows it on its last. In
    // "abcdef" with 2 to 4 selected, that is 2 + 2 = 4.
    return (SelMin(e) - a.Start) + (b.Start + b.Length - SelMax(e));
  }
  if (i > Len(e)) return 0;
  return e.Lines[size_t(LineOf(e, i))].Length;
}

LRESULT OnLineFromChar(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(static_cast<intptr_t>(wParam));
  return LineOf(e, i < 0 ? SelMin(e) : i);
}

LRESULT OnGetLine(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int line = int(wParam);
  auto* buf = reinterpret_cast<char16_t*>(lParam);
  if (!buf || line < 0 || line >= int(e.Lines.size())) return 0;
  // The sender puts the buffer's capacity in its first word. It must be read before the copy
  // overwrites it. No terminator is added, so the returned count is the sole measure of the line.
  const WORD max = *reinterpret_cast<WORD*>(buf);
  const TLine& l = e.Lines[size_t(line)];
  const int n = std::min<int>(max, l.Length);
  std::copy_n(e.Text.data() + l.Start, n, buf);
  return n;
}

LRESULT OnLineScroll(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Multi(e)) return FALSE;
  // Allows the last line to become the top one, further than Scroll goes, which stops at a full
  // view.
  e.TopLine = std::clamp(e.TopLine + int(lParam), 0, std::max(0, int(e.Lines.size()) - 1));
  if (!WordWraps(e))
    e.XOffset = std::max(0, e.XOffset + int(static_cast<intptr_t>(wParam)) * std::max(1, FontHeight(e.Font) / 2));
  UpdateScrollBars(e);
  InvalidateRect(wnd, nullptr, TRUE);
  PlaceCaret(e);
  return TRUE;
}

LRESULT OnScroll(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Multi(e)) return FALSE;
  const int before = e.TopLine;
  const WORD code = WORD(wParam);
  // Accepts the line and page codes alone; thumb codes need a position, which this message doesn't
  // carry.
  if (code > SB_PAGEDOWN) return FALSE;
  Scroll(e, true, code, 0);
  if (!Get(wnd)) return 0;
  // Reports the lines really moved, negative for up. A page down that reaches the end after 2
  // lines returns 2, and one already at the end returns 0.
  return LRESULT(MAKELONG(WORD(int16_t(e.TopLine - before)), TRUE));
}

LRESULT OnScrollCaret(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollCaret(e);
  InvalidateRect(wnd, nullptr, TRUE);
  PlaceCaret(e);
  return TRUE;
}

LRESULT OnSetCueBanner(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Multi(e)) return FALSE;
  e.Cue = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  e.CueWhenFocused = wParam != 0;
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetCueBanner(TEdit& e, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* buf = reinterpret_cast<LPWSTR>(wParam);
  // Rejects an empty buffer, so the size less one below can't go negative and there is room for
  // the terminator.
  if (!buf || lParam <= 0) return FALSE;
  const size_t n = std::min<size_t>(e.Cue.size(), size_t(lParam) - 1);
  std::copy_n(e.Cue.data(), n, buf);
  buf[n] = 0;
  return TRUE;
}

LRESULT EditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TEdit* e = Get(wnd);
  if (msg == WM_NCCREATE) {
    auto* st = new TEdit;
    // Set before CaseOf and Layout run, since both read the style through this handle.
    st->Wnd = wnd;
    SetState(wnd, st);
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The name may be a resource ordinal instead of a pointer, and reading that as a string would
    // fail.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) st->Text = CaseOf(*st, cs->lpszName);
    if (StyleOf(wnd) & ES_PASSWORD) st->PasswordChar = u'*';
    if (StyleOf(wnd) & ES_MULTILINE) st->Limit = kNoLimit;
    Layout(*st);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  // Messages can arrive before WM_NCCREATE has stored the state; they get the default handling.
  if (!e) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: return FreeState(e, wnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(*e, wnd, msg, wParam, lParam);
    case WM_SETTEXT: return OnSetText(*e, wnd, msg, wParam, lParam);
    case WM_GETTEXT: return OnGetText(*e, wnd, msg, wParam, lParam);
    case WM_GETTEXTLENGTH: return Len(*e);
    case WM_SETFONT: return OnSetFont(*e, wnd, msg, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->Font);
    case WM_SIZE: return OnSize(*e, wnd, msg, wParam, lParam);
    case WM_STYLECHANGED: return OnStyleChanged(*e, wnd, msg, wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(*e, wnd, msg, wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(*e, wnd, msg, wParam, lParam);
    case WM_ENABLE: InvalidateRect(wnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(*e, wnd, msg, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*e, wnd, msg, wParam, Paint);
    case WM_KEYDOWN: KeyDown(*e, wParam); return 0;
    case WM_CHAR:
    case WM_IME_CHAR: Char(*e, char16_t(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(*e, wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*e, wnd, msg, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(*e, wnd, msg, wParam, lParam);
    // Another window took the mouse, so the button-up may not arrive here; the drag ends now.
    case WM_CAPTURECHANGED: e->Selecting = false; return 0;
    case WM_SETCURSOR: return OnSetCursor(*e, wnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(*e, wnd, msg, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL: Scroll(*e, msg == WM_VSCROLL, LOWORD(wParam), int16_t(HIWORD(wParam))); return 0;
    case WM_CUT: return OnCut(*e, wnd, msg, wParam, lParam);
    case WM_COPY: Copy(*e); return 0;
    case WM_PASTE: Paste(*e); return 0;
    case WM_CLEAR: Clear(*e); return 0;
    case WM_UNDO:
    case EM_UNDO: return Undo(*e) ? TRUE : FALSE;
    case EM_CANUNDO: return e->CanUndo;
    // Also ends the run of typing, so the next character takes a fresh snapshot.
    case EM_EMPTYUNDOBUFFER: e->CanUndo = e->Typing = false; return 0;
    case EM_GETSEL: return OnGetSel(*e, wnd, msg, wParam, lParam);
    case EM_SETSEL: return OnSetSel(*e, wnd, msg, wParam, lParam);
    case EM_REPLACESEL: return OnReplaceSel(*e, wnd, msg, wParam, lParam);
    case EM_SETPASSWORDCHAR: return OnSetPasswordChar(*e, wnd, msg, wParam, lParam);
    case EM_GETPASSWORDCHAR: return (StyleOf(wnd) & ES_PASSWORD) ? e->PasswordChar : 0;
    case EM_SETREADONLY: return OnSetReadOnly(*e, wnd, msg, wParam, lParam);
    case EM_LIMITTEXT: return OnLimitText(*e, wnd, msg, wParam, lParam);
    case EM_GETLIMITTEXT: return e->Limit;
    case EM_GETMODIFY: return e->Modified;
    case EM_SETMODIFY: e->Modified = wParam != 0; return 0;
    case EM_SETMARGINS: return OnSetMargins(*e, wnd, msg, wParam, lParam);
    case EM_GETMARGINS: return LRESULT(MAKELONG(WORD(e->LeftMargin), WORD(e->RightMargin)));
    case EM_GETRECT: return OnGetRect(*e, wnd, msg, wParam, lParam);
    case EM_SETRECT:
    case EM_SETRECTNP: return OnSetRect(*e, wnd, msg, wParam, lParam);
    case EM_POSFROMCHAR: return OnPosFromChar(*e, wnd, msg, wParam, lParam);
    case EM_CHARFROMPOS: return OnCharFromPos(*e, wnd, msg, wParam, lParam);
    case EM_GETLINECOUNT: return LRESULT(e->Lines.size());
    case EM_LINEINDEX: return OnLineIndex(*e, wnd, msg, wParam, lParam);
    case EM_LINELENGTH: return OnLineLength(*e, wnd, msg, wParam, lParam);
    case EM_LINEFROMCHAR: return OnLineFromChar(*e, wnd, msg, wParam, lParam);
    case EM_GETLINE: return OnGetLine(*e, wnd, msg, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return Multi(*e) ? e->TopLine : e->FirstChar;
    case EM_LINESCROLL: return OnLineScroll(*e, wnd, msg, wParam, lParam);
    case EM_SCROLL: return OnScroll(*e, wnd, msg, wParam, lParam);
    case EM_SCROLLCARET: return OnScrollCaret(*e, wnd, msg, wParam, lParam);
    case EM_SETCUEBANNER: return OnSetCueBanner(*e, wnd, msg, wParam, lParam);
    case EM_GETCUEBANNER: return OnGetCueBanner(*e, wnd, msg, wParam, lParam);
    case EM_SETTABSTOPS:
    case EM_FMTLINES: return TRUE;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlEdit

namespace qvCtl {
void RegisterEdit() {
  using namespace qvCtlEdit;
  WNDCLASSW wc{};
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, on which selecting a word depends. CS_GLOBALCLASS
  // makes the class usable from other modules in the process.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &EditProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_IBEAM));
  wc.lpszClassName = WC_EDIT;
  RegisterClass(&wc);
}
}  // namespace qvCtl
