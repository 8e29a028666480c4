// The edit control driven as a user and its callers drive it: key strokes,
// the notifications to the parent, undo, the clipboard and the geometry
// messages that the text editors read.

#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// Drives edit controls with key strokes fed to the display driver and with direct messages, then
// checks text, selection, caret and what the parent was told. SetUp makes the parent and hooks its
// WM_COMMAND, so notification codes pile up in Codes in the order they arrive. MakeEdit creates a
// focused child and then wipes Codes and the log, so a test starts from silence. Typed input takes
// effect once the queue is pumped: Press pumps by itself, while a test that calls Drv->TypeText
// pumps before it reads the results.
class CtlEditTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    // The high word of wParam is the notification code. The window and the control id are dropped,
    // so with two edits alive Codes does not tell which one sent a code.
    R.On(nullptr, WM_COMMAND, [this](HWND, UINT, WPARAM w, LPARAM) {
      Codes.push_back(HIWORD(w));
      return LRESULT(0);
    });
  }

  HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, const char16_t* text = u"", int width = 200, int height = 24) {
    // For a child window the menu argument carries the control id, here 7.
    HWND e = CreateWindowEx(0, u"Edit", text, WS_CHILD | WS_VISIBLE | style, 5, 5, width, height, Parent,
                            reinterpret_cast<HMENU>(7), 0, nullptr);
    R.Names[e] = "edit";
    SetFocus(e);
    Pump();
    // Cleared after the pump, because creating and focusing the edit can itself send notifications
    // that a test would take for its own.
    Codes.clear();
    R.Log.clear();
    return e;
  }

  // Reads at most 511 characters, the last place being kept for the terminator; a longer text
  // would be compared cut short.
  static String Text(HWND e) {
    char16_t buf[512] = {};
    GetWindowText(e, buf, 512);
    return buf;
  }

  // Gives the ends in ascending order whichever way the selection was made, so it cannot tell
  // which end holds the caret; CaretIndex answers that.
  static std::pair<int, int> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {int(a), int(b)};
  }

  // The character index under the caret, the way the text editors find it.
  static int CaretIndex(HWND e) {
    POINT p{};
    GetCaretPos(&p);
    // The low word of the answer is the character index and the high word the line, so this holds
    // for indexes below 65536.
    return LOWORD(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(WORD(p.X), WORD(p.Y))));
  }

  // The defaults let a bare key be written {VK_LEFT}; {VK_LEFT, true} adds Shift and {VK_LEFT,
  // false, true} adds Ctrl.
  struct TStroke {
    BYTE Vk;
    bool Shift = false, Ctrl = false;
  };

  // Modifiers go down before the key and come up after it, so none stays held for the next stroke.
  // The pump at the end lets the caller read the result at once.
  void Press(const TStroke& s) {
    if (s.Shift) Drv->KeyDown(VK_SHIFT);
    if (s.Ctrl) Drv->KeyDown(VK_CONTROL);
    Drv->PressKey(s.Vk);
    if (s.Ctrl) Drv->KeyUp(VK_CONTROL);
    if (s.Shift) Drv->KeyUp(VK_SHIFT);
    Pump();
  }

  HWND Parent = nullptr;
  std::vector<WORD> Codes;
};

TEST_F(CtlEditTest, ClassNameIsTheSystemOne) {
  HWND e = MakeEdit();
  char16_t name[32] = {};
  GetClassName(e, name, 32);
  EXPECT_EQ(String(name), u"EDIT");
  // Compared whole: a single-line edit does not ask for DLGC_WANTALLKEYS, as the multi-line one
  // does further down.
  EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfo(0, u"edit", &wc));  // subclassers find its procedure
  EXPECT_NE(wc.lpfnWndProc, nullptr);
}

// The keys the mask editors forward to the edit, and what they leave behind.
TEST_F(CtlEditTest, KeyStrokesEditTextAndMoveSelectionAndCaret) {
  // Anchor and Caret go to EM_SETSEL as they stand, so an Anchor above Caret makes a reversed
  // selection. SelA and SelB are the ordered ends afterwards, and CaretAt says which of them is
  // the moving one.
  struct TCase {
    const char* Name;
    int Anchor, Caret;
    std::vector<TStroke> Keys;
    const char16_t* Want;
    int SelA, SelB, CaretAt;
  };
  // Shift moves the caret while the anchor stays: in "shift right back over anchor" the caret goes
  // 3, 2, 3, 4 around anchor 3, leaving 3 to 4 selected. Left without Shift counts from the caret,
  // not from the start of the selection: 1 to 4 with the caret at 4 ends at 3.
  const std::vector<TCase> cases = {
      {"left", 3, 3, {{VK_LEFT}}, u"abc def", 2, 2, 2},
      {"left at start", 0, 0, {{VK_LEFT}}, u"abc def", 0, 0, 0},
      {"left leaves the caret end", 1, 4, {{VK_LEFT}}, u"abc def", 3, 3, 3},
      {"right", 3, 3, {{VK_RIGHT}}, u"abc def", 4, 4, 4},
      {"right at end", 7, 7, {{VK_RIGHT}}, u"abc def", 7, 7, 7},
      {"shift left", 3, 3, {{VK_LEFT, true}}, u"abc def", 2, 3, 2},
      {"shift left twice", 3, 3, {{VK_LEFT, true}, {VK_LEFT, true}}, u"abc def", 1, 3, 1},
      {"shift right back over anchor",
       3,
       3,
       {{VK_LEFT, true}, {VK_RIGHT, true}, {VK_RIGHT, true}},
       u"abc def",
       3,
       4,
       4},
      {"shift left from reversed selection", 5, 2, {{VK_LEFT, true}}, u"abc def", 1, 5, 1},
      {"home", 3, 3, {{VK_HOME}}, u"abc def", 0, 0, 0},
      {"end", 3, 3, {{VK_END}}, u"abc def", 7, 7, 7},
      {"shift home", 3, 3, {{VK_HOME, true}}, u"abc def", 0, 3, 0},
      {"shift end", 3, 3, {{VK_END, true}}, u"abc def", 3, 7, 7},
      {"ctrl left", 7, 7, {{VK_LEFT, false, true}}, u"abc def", 4, 4, 4},
      {"ctrl right", 0, 0, {{VK_RIGHT, false, true}}, u"abc def", 4, 4, 4},
      {"ctrl shift right", 0, 0, {{VK_RIGHT, true, true}}, u"abc def", 0, 4, 4},
      {"up and down are left and right", 3, 3, {{VK_UP}, {VK_UP}, {VK_DOWN}}, u"abc def", 2, 2, 2},
      {"backspace", 3, 3, {{VK_BACK}}, u"ab def", 2, 2, 2},
      {"backspace at start", 0, 0, {{VK_BACK}}, u"abc def", 0, 0, 0},
      {"backspace over selection", 1, 4, {{VK_BACK}}, u"adef", 1, 1, 1},
      {"delete", 3, 3, {{VK_DELETE}}, u"abcdef", 3, 3, 3},
      {"delete at end", 7, 7, {{VK_DELETE}}, u"abc def", 7, 7, 7},
      {"delete over selection", 5, 1, {{VK_DELETE}}, u"aef", 1, 1, 1},
      {"shift delete without selection deletes backwards", 3, 3, {{VK_DELETE, true}}, u"ab def", 2, 2, 2},
      {"ctrl delete to the end", 3, 3, {{VK_DELETE, false, true}}, u"abc", 3, 3, 3},
      {"typing inserts", 3, 3, {{'X'}}, u"abcx def", 4, 4, 4},
      {"typing replaces the selection", 0, 3, {{'X', true}}, u"X def", 1, 1, 1},
      {"ctrl a selects all", 2, 2, {{'A', false, true}}, u"abc def", 0, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new window for each case, so no text, selection or undo state carries over from the one
    // before.
    HWND e = MakeEdit(ES_AUTOHSCROLL, u"abc def");
    SendMessage(e, EM_SETSEL, WPARAM(c.Anchor), c.Caret);
    for (const auto& k : c.Keys) Press(k);
    EXPECT_EQ(Text(e), c.Want);
    EXPECT_EQ(Sel(e), std::make_pair(c.SelA, c.SelB));
    EXPECT_EQ(CaretIndex(e), c.CaretAt);
    DestroyWindow(e);
  }
}

TEST_F(CtlEditTest, ChangesNotifyUpdateThenChange) {
  HWND e = MakeEdit();
  Drv->TypeText(u"a");
  Pump();
  EXPECT_EQ(Text(e), u"a");
  EXPECT_EQ(Codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  Codes.clear();
  SetWindowText(e, u"hello");
  EXPECT_EQ(Codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  Codes.clear();
  // SetWindowText left the caret at 0, so the replacement of an empty selection lands in front:
  // "xhello".
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"x"));
  EXPECT_EQ(Codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(Text(e), u"xhello");
  Codes.clear();
  // moving the caret or a key that changes nothing is silent
  Press({VK_LEFT});
  // The caret stood at 1 after the "x" and Left took it to 0, so Backspace finds nothing to
  // remove; the Delete below then removes that "x".
  Press({VK_BACK});
  EXPECT_TRUE(Codes.empty());
  Press({VK_DELETE});
  EXPECT_EQ(Codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

// The same SetWindowText on a single-line edit sends EN_UPDATE and EN_CHANGE. Here it sends
// neither, and it also clears the undo buffer and the modified flag.
TEST_F(CtlEditTest, SetTextOfMultiLineEditIsSilentAndResetsState) {
  HWND e = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, u"", 200, 100);
  SetWindowText(e, u"one\r\ntwo");
  EXPECT_TRUE(Codes.empty());
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(CtlEditTest, UndoTakesBackTypingAsOneStepAndRedoesOnSecondUndo) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"ab");
  SendMessage(e, EM_SETSEL, 2, 2);
  Drv->TypeText(u"cde");
  Pump();
  EXPECT_EQ(Text(e), u"abcde");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), u"ab");
  // An undo can itself be undone: the second one puts "cde" back with the caret after it, which is
  // why the "!" that follows lands at the end.
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), u"abcde");
  // a replacement that is not undoable empties the buffer
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"!"));
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
  // Ctrl+Z after an undoable replacement
  SendMessage(e, EM_SETSEL, 0, -1);
  // Replaces the whole text, so one undo has to bring all of "abcde!" back.
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"new"));
  Press({'Z', false, true});
  EXPECT_EQ(Text(e), u"abcde!");
}

TEST_F(CtlEditTest, ClipboardCutCopyPasteRoundTrip) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"hello world");
  SendMessage(e, EM_SETSEL, 0, 5);
  Press({'C', false, true});
  String clip;
  ASSERT_TRUE(qvCtl::ClipboardText(clip));
  EXPECT_EQ(clip, u"hello");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // Copying left the text whole, so 5 to 11 is " world" with its leading space. Cutting it leaves
  // "hello", and pasting those six characters at 0 puts the caret at 6.
  SendMessage(e, EM_SETSEL, 5, 11);
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(Text(e), u"hello");
  SendMessage(e, EM_SETSEL, 0, 0);
  Press({VK_INSERT, true});  // Shift+Insert pastes
  EXPECT_EQ(Text(e), u" worldhello");
  EXPECT_EQ(Sel(e), std::make_pair(6, 6));
  // a single line takes what comes before the first line break
  qvCtl::SetClipboardText(u"one\r\ntwo");
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), u"one");
}

TEST_F(CtlEditTest, PasswordEditShowsMaskAndNeverCopies) {
  HWND e = MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD, u"secret");
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), u'*');
  // Known contents are put first, so that a refused copy can be told from one that emptied or
  // replaced the clipboard. The refused cut must leave the text alone as well.
  qvCtl::SetClipboardText(u"before");
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_COPY, 0, 0);
  SendMessage(e, WM_CUT, 0, 0);
  String clip;
  ASSERT_TRUE(qvCtl::ClipboardText(clip));
  EXPECT_EQ(clip, u"before");
  EXPECT_EQ(Text(e), u"secret");
  // The mask character and the ES_PASSWORD style move together: 0 takes the style away, and
  // another character sets it again.
  SendMessage(e, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(GetWindowLong(e, GWL_STYLE) & ES_PASSWORD, 0);
  SendMessage(e, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_NE(GetWindowLong(e, GWL_STYLE) & ES_PASSWORD, 0);
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), u'#');
}

TEST_F(CtlEditTest, TypingRespectsReadOnlyNumberCaseAndLimit) {
  HWND ro = MakeEdit(ES_AUTOHSCROLL | ES_READONLY, u"fixed");
  // Backspace arrives here as a typed character and Delete below as a key, so read-only is tried
  // on both ways in.
  Drv->TypeText(u"x\b");
  Press({VK_DELETE});
  Pump();
  EXPECT_EQ(Text(ro), u"fixed");
  SendMessage(ro, EM_SETREADONLY, FALSE, 0);
  EXPECT_EQ(GetWindowLong(ro, GWL_STYLE) & ES_READONLY, 0);
  DestroyWindow(ro);

  HWND num = MakeEdit(ES_AUTOHSCROLL | ES_NUMBER);
  Drv->TypeText(u"1a2");
  Pump();
  EXPECT_EQ(Text(num), u"12");
  DestroyWindow(num);

  HWND up = MakeEdit(ES_AUTOHSCROLL | ES_UPPERCASE);
  Drv->TypeText(u"ab");
  Pump();
  EXPECT_EQ(Text(up), u"AB");
  DestroyWindow(up);

  HWND lim = MakeEdit(ES_AUTOHSCROLL);
  SendMessage(lim, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessage(lim, EM_GETLIMITTEXT, 0, 0), 3);
  // The fourth character finds the text at its limit of 3: it is dropped, and EN_MAXTEXT is the
  // last code sent.
  Drv->TypeText(u"abcd");
  Pump();
  EXPECT_EQ(Text(lim), u"abc");
  EXPECT_EQ(Codes.back(), EN_MAXTEXT);
  SendMessage(lim, EM_SETSEL, 1, 1);
  // The limit binds replacements too: with 3 of 3 characters used there is no room, so nothing of
  // "zz" goes in.
  SendMessage(lim, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"zz"));
  EXPECT_EQ(Text(lim), u"abc");
}

TEST_F(CtlEditTest, PositionsFollowMarginsAndScrolling) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"abcdef");
  const LRESULT p0 = SendMessage(e, EM_POSFROMCHAR, 0, 0);
  const LRESULT p3 = SendMessage(e, EM_POSFROMCHAR, 3, 0);
  // The x position is read as a signed 16-bit value, since a character scrolled off to the left
  // lies at a negative one.
  EXPECT_EQ(int16_t(LOWORD(p0)), 0);
  EXPECT_GT(int16_t(LOWORD(p3)), int16_t(LOWORD(p0)));
  EXPECT_EQ(SendMessage(e, EM_POSFROMCHAR, 6, 0), -1);  // past the last character
  SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(4, 1));
  EXPECT_EQ(SendMessage(e, EM_GETMARGINS, 0, 0), LRESULT(MAKELONG(4, 1)));
  EXPECT_EQ(int16_t(LOWORD(SendMessage(e, EM_POSFROMCHAR, 0, 0))), 4);
  // A point inside the left margin still resolves to the first character.
  EXPECT_EQ(LOWORD(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(0, 0))), 0);
  // the caret end of the selection is where the caret is drawn
  SendMessage(e, EM_SETSEL, 1, 3);
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.X, int16_t(LOWORD(SendMessage(e, EM_POSFROMCHAR, 3, 0))));

  // a text longer than the window scrolls to keep the caret in view
  HWND narrow = MakeEdit(ES_AUTOHSCROLL, u"", 40);
  Drv->TypeText(u"abcdefghijklmnopqrstuvwxyz");
  Pump();
  const int first = LOWORD(SendMessage(narrow, EM_CHARFROMPOS, 0, MAKELPARAM(0, 0)));
  EXPECT_GT(first, 0);
  // For a single-line edit this message answers the index of the first visible character, not a
  // line number.
  EXPECT_EQ(SendMessage(narrow, EM_GETFIRSTVISIBLELINE, 0, 0), first);
  GetCaretPos(&caret);
  EXPECT_LE(caret.X, 40);
  Press({VK_HOME});
  EXPECT_EQ(LOWORD(SendMessage(narrow, EM_CHARFROMPOS, 0, MAKELPARAM(0, 0))), 0);
}

TEST_F(CtlEditTest, SetSelHandlesMinusOneAndOutOfRange) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"abcdef");
  SendMessage(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(e), std::make_pair(0, 6));
  SendMessage(e, EM_SETSEL, WPARAM(-1), 0);  // takes the selection away, caret stays
  EXPECT_EQ(Sel(e), std::make_pair(6, 6));
  // An end past the text is clamped to its length, 100 becoming 6.
  SendMessage(e, EM_SETSEL, 2, 100);
  EXPECT_EQ(Sel(e), std::make_pair(2, 6));
  // Without pointers the ends come back packed in the result, start in the low word and end in the
  // high one.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), LRESULT(MAKELONG(2, 6)));
}

TEST_F(CtlEditTest, MultiLineLinesAndKeys) {
  // A line break counts as two characters: "first" is 0 to 4, its break 5 and 6, "second" starts
  // at 7, its break is 13 and 14, "third" starts at 15 and the text ends at 20. The indexes below
  // follow from this.
  HWND e = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, u"first\r\nsecond\r\nthird", 200, 100);
  EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 2, 0), 15);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 3, 0), -1);
  // Takes a character index, not a line number: 8 lies within "second", which is 6 long.
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 8, 0), 6);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 16, 0), 2);
  char16_t buf[16] = {};
  // EM_GETLINE reads the buffer's capacity from its first word, so it must be set before the call.
  // The message adds no terminator, hence the explicit length when the string is built.
  buf[0] = 15;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 6);
  EXPECT_EQ(String(buf, 6), u"second");

  // Left at a line start passes the whole line break; End stops at the line's end
  SendMessage(e, EM_SETSEL, 7, 7);
  Press({VK_LEFT});
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));
  Press({VK_HOME});
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  // In a multi-line edit Down goes to the next line, from 0 to 7; in a single-line one it would
  // act as Right and go to 1.
  Press({VK_DOWN});
  EXPECT_EQ(Sel(e), std::make_pair(7, 7));
  Press({VK_END});
  EXPECT_EQ(Sel(e), std::make_pair(13, 13));
  Press({VK_END, false, true});
  EXPECT_EQ(Sel(e), std::make_pair(20, 20));
  Press({VK_RETURN});
  EXPECT_EQ(Text(e), u"first\r\nsecond\r\nthird\r\n");
  // A text that ends in a line break has an empty last line, and it is counted.
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
  Press({VK_BACK});  // one Backspace takes the whole line break
  EXPECT_EQ(Text(e), u"first\r\nsecond\r\nthird");
}

TEST_F(CtlEditTest, MultiLineWrapsWordsWithoutHorizontalScrolling) {
  // Leaving out ES_AUTOHSCROLL is what makes the edit wrap at its 60 pixels.
  HWND e = MakeEdit(ES_MULTILINE, u"", 60, 200);
  SetWindowText(e, u"aaa bbb ccc ddd eee fff");
  const LRESULT lines = SendMessage(e, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  // lines break after the spaces, so each line starts a word
  for (int i = 1; i < lines; ++i) {
    const LRESULT start = SendMessage(e, EM_LINEINDEX, i, 0);
    // Each word is three letters and a space, so words start at 0, 4, 8 and so on; a line start
    // off a multiple of 4 would mean a break inside a word.
    EXPECT_EQ(start % 4, 0) << "line " << i;
  }
}

TEST_F(CtlEditTest, ScrollMessagesMoveTheFirstLineAndNotify) {
  HWND e = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, u"", 200, 40);
  SetWindowText(e, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, 2));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 2);
  SendMessage(e, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  // Exactly one code: setting the text and EM_LINESCROLL sent none, and the one WM_VSCROLL sent
  // this.
  EXPECT_EQ(Codes, (std::vector<WORD>{EN_VSCROLL}));
  // The thumb position travels in the high word and counts lines.
  SendMessage(e, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  // the caret line is brought into view
  SendMessage(e, EM_SETSEL, 0, 0);
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(CtlEditTest, PaintAsksParentForColoursAndCueBannerRoundTrips) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"x");
  std::vector<UINT> asked;
  R.On(nullptr, WM_CTLCOLOREDIT, [&](HWND, UINT m, WPARAM, LPARAM) {
    asked.push_back(m);
    return LRESULT(0);
  });
  R.On(nullptr, WM_CTLCOLORSTATIC, [&](HWND, UINT m, WPARAM, LPARAM) {
    asked.push_back(m);
    return LRESULT(0);
  });
  // UpdateWindow paints the invalid window at once, so the colour question has been asked by the
  // time it returns.
  InvalidateRect(e, nullptr, TRUE);
  UpdateWindow(e);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), WM_CTLCOLOREDIT);
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  // Cleared after the switch to read-only, so a repaint caused by the switch itself is not
  // counted.
  asked.clear();
  InvalidateRect(e, nullptr, TRUE);
  UpdateWindow(e);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), WM_CTLCOLORSTATIC);

  EXPECT_TRUE(SendMessage(e, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(u"Search")));
  char16_t cue[8] = {};
  // The size is in characters: 8 holds "Search" and its terminator.
  EXPECT_TRUE(SendMessage(e, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 8));
  EXPECT_EQ(String(cue), u"Search");
}

TEST_F(CtlEditTest, CaretLivesWithTheFocus) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"abc");
  HWND w = nullptr;
  TRect r;
  bool shown = false;
  ASSERT_TRUE(qvWm::CaretState(w, r, shown));
  EXPECT_EQ(w, e);
  EXPECT_TRUE(shown);
  // Losing the focus takes the caret away altogether, so CaretState itself answers false, rather
  // than true with a hidden caret.
  SetFocus(Parent);
  EXPECT_FALSE(qvWm::CaretState(w, r, shown));
}

}  // namespace
