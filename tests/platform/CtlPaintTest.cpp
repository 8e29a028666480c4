// Every control paints in each of its kinds and views, with contents, onto
// the display; a selected item shows in the highlight colour.

#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// Drives real controls through window messages and paints them on a headless display, then looks
// at the pixels that land on the top window's surface. One test walks a table of class and style
// pairs, giving each control sample contents before a forced repaint; it asks that the window
// outlives painting, not that it looks a certain way. The other two read single pixels and compare
// them with system colours. Their top windows are frameless popups at 0,0, so screen, client and
// surface coordinates agree, and the pixel checks depend on that.
class CtlPaintTest : public WmTest {
 protected:
  // Reads one surface pixel, stored row by row, so the index is y times the width plus x; nothing
  // checks the bounds. Pixels hold red in the high byte while a COLORREF holds it in the low one,
  // so the outer bytes trade places: 0x123456 comes back as 0x563412. The mask drops the top byte
  // first, since it would spoil a comparison with GetSysColor.
  COLORREF Shown(HWND top, int x, int y) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(top);
    const uint32_t p = s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] & 0xFFFFFF;
    return COLORREF(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
  }
};

// Matches the class name exactly, case included, so callers pass the spelling used here even when
// the window was created as "ListBox". A class without a branch, such as BUTTON or STATIC, keeps
// just its caption.
void Fill(HWND c, const char16_t* cls) {
  const String name = cls;
  if (name == u"LISTBOX") {
    for (auto* s : {u"one", u"two", u"three"}) SendMessage(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Index 1 is the second row; SelectedItemsShowInTheHighlightColour counts on row 1 being
    // selected and row 0 not.
    SendMessage(c, LB_SETCURSEL, 1, 0);
  } else if (name == u"COMBOBOX") {
    for (auto* s : {u"one", u"two"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(c, CB_SETCURSEL, 0, 0);
  } else if (name == u"EDIT") {
    SetWindowText(c, u"some text\r\nand more");
    // Characters 2 up to but not including 6 are selected, "me t" out of "some text", so plain and
    // selected text share a line.
    SendMessage(c, EM_SETSEL, 2, 6);
  } else if (name == u"SysListView32") {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 60;
    col.pszText = const_cast<char16_t*>(u"Name");
    SendMessage(c, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    // The same header goes in again as column 1. Items get text for column 0 alone, so the second
    // column has empty cells to paint.
    SendMessage(c, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
    SendMessage(c, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 12; ++i) {
      LVITEMW it{};
      it.mask = LVIF_TEXT | LVIF_STATE;
      it.iItem = i;
      // Row 1 alone is selected and focused; stateMask names both bits so that the other rows have
      // them set to off.
      it.state = i == 1 ? LVIS_SELECTED | LVIS_FOCUSED : 0u;
      it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      it.pszText = const_cast<char16_t*>(u"file.mp4");
      SendMessage(c, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
  } else if (name == u"SysTreeView32") {
    TVINSERTSTRUCTW ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char16_t*>(u"root");
    auto root = reinterpret_cast<HTREEITEM>(SendMessage(c, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    // The struct is reused: the text mask and TVI_LAST still hold, and just the parent and the
    // text change.
    ins.hParent = root;
    ins.item.pszText = const_cast<char16_t*>(u"child");
    auto kid = reinterpret_cast<HTREEITEM>(SendMessage(c, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    SendMessage(c, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(kid));
  } else if (name == u"msctls_statusbar32") {
    // These are right edges, not widths: the first part ends at 50 and -1 runs the second to the
    // end of the bar.
    int rights[2] = {50, -1};
    SendMessage(c, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
    // Tabs split the text into left, centred and right-aligned pieces, so one part exercises all
    // three.
    SendMessage(c, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(u"left\tmid\tright"));
  } else if (name == u"msctls_trackbar32") {
    SendMessage(c, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    // Start 2 is in the low word and end 5 in the high one; position 3 below puts the thumb inside
    // the selection.
    SendMessage(c, TBM_SETSEL, FALSE, MAKELPARAM(2, 5));
    SendMessage(c, TBM_SETPOS, TRUE, 3);
  } else if (name == u"SCROLLBAR") {
    SendMessage(c, SBM_SETRANGE, 0, 10);
  }
}

TEST_F(CtlPaintTest, EveryKindPaintsWithItsContents) {
  struct TCase {
    const char16_t* Class;
    DWORD Style;
  };
  // A class appears several times because its style bits choose what is drawn.
  const TCase cases[] = {
      {u"EDIT", ES_AUTOHSCROLL},
      {u"EDIT", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL},
      {u"EDIT", ES_PASSWORD | ES_RIGHT},
      {u"LISTBOX", WS_VSCROLL | LBS_NOTIFY},
      {u"LISTBOX", LBS_EXTENDEDSEL | LBS_USETABSTOPS},
      {u"BUTTON", BS_PUSHBUTTON},
      {u"BUTTON", BS_DEFPUSHBUTTON | BS_MULTILINE},
      {u"BUTTON", BS_AUTOCHECKBOX | BS_LEFTTEXT},
      {u"BUTTON", BS_AUTO3STATE},
      {u"BUTTON", BS_AUTORADIOBUTTON},
      {u"BUTTON", BS_GROUPBOX},
      {u"BUTTON", BS_PUSHLIKE | BS_AUTOCHECKBOX},
      {u"STATIC", SS_CENTER},
      {u"STATIC", SS_ETCHEDFRAME},
      {u"STATIC", SS_BLACKRECT},
      {u"STATIC", SS_ICON},
      {u"COMBOBOX", CBS_DROPDOWNLIST},
      {u"COMBOBOX", CBS_DROPDOWN},
      {u"SCROLLBAR", SBS_VERT},
      {u"SCROLLBAR", SBS_SIZEGRIP},
      {u"msctls_trackbar32", TBS_AUTOTICKS | TBS_ENABLESELRANGE},
      {u"msctls_trackbar32", TBS_VERT | TBS_BOTH | TBS_REVERSED},
      {u"msctls_trackbar32", TBS_NOTHUMB | TBS_NOTICKS},
      {u"msctls_updown32", 0},
      {u"msctls_updown32", UDS_HORZ},
      {u"msctls_statusbar32", SBARS_SIZEGRIP},
      {u"SysListView32", LVS_REPORT},
      {u"SysListView32", LVS_LIST},
      {u"SysListView32", LVS_ICON | LVS_AUTOARRANGE},
      {u"SysListView32", LVS_SMALLICON},
      {u"SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT},
      {u"SysHeader32", HDS_BUTTONS},
  };
  HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 260);
  // The controls share one place in the same parent, so each is destroyed before the next is made
  // and can't cover it.
  for (const auto& c : cases) {
    HWND w = CreateWindowEx(WS_EX_CLIENTEDGE, c.Class, u"Caption", WS_CHILD | WS_VISIBLE | c.Style, 10, 10, 200, 150,
                            top, nullptr, 0, nullptr);
    ASSERT_NE(w, nullptr) << String(c.Class).size() << " style " << c.Style;
    Fill(w, c.Class);
    SetFocus(w);
    // RDW_UPDATENOW paints before the call returns, RDW_ALLCHILDREN reaches the control and
    // RDW_FRAME includes its sunken edge.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    EXPECT_TRUE(IsWindow(w));
    DestroyWindow(w);
  }
}

TEST_F(CtlPaintTest, ADropDownComboDrawsOnePushButtonWithTheArrowEvenWithScrollStyles) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 220, 60);
  HWND combo = CreateWindowEx(WS_EX_CLIENTEDGE, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                              10, 10, 200, 150, top, nullptr, 0, nullptr);
  ASSERT_NE(combo, nullptr);
  Fill(combo, u"COMBOBOX");
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  EXPECT_TRUE(Drv->SaveToPng(top, "combo-drop-down-list.png"));
  // the client area fills the frame: no scroll bar takes room beside the button
  RECT window{}, client{};
  // Window sizes include the client edge on both sides: with an edge of 2, the 200 pixel combo
  // must have a client width of 196.
  GetWindowRect(combo, &window);
  GetClientRect(combo, &client);
  const int edge = GetSystemMetrics(SM_CXEDGE);
  EXPECT_EQ(client.Right, window.Right - window.Left - 2 * edge);
  EXPECT_EQ(GetWindowLongPtr(combo, GWL_STYLE) & WS_VSCROLL, 0);
  // one raised button at the right of the field, its dark outer edge on the
  // client's last column, the arrow in its middle
  POINT o{0, 0};
  ClientToScreen(combo, &o);
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  // Half the client height is the middle of the closed field. The 150 asked for at creation covers
  // the dropped list too.
  const int midY = o.Y + client.Bottom / 2;
  // With a button width of 16 and a client width of 196, the columns checked are 195 for the dark
  // edge, 180 for the light one and 178 for the field beside it.
  EXPECT_EQ(Shown(top, o.X + client.Right - 1, midY), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(Shown(top, o.X + client.Right - button, midY), GetSysColor(COLOR_3DLIGHT));
  int arrow = 0;
  for (int x = o.X + client.Right - button; x < o.X + client.Right; ++x)
    if (Shown(top, x, midY) == GetSysColor(COLOR_BTNTEXT)) ++arrow;
  EXPECT_GT(arrow, 0);
  // A scroll bar or a second button left of the first would cover this column, which must still be
  // field background.
  EXPECT_EQ(Shown(top, o.X + client.Right - button - 2, midY), GetSysColor(COLOR_WINDOW));
}

TEST_F(CtlPaintTest, SelectedItemsShowInTheHighlightColour) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND l = CreateWindowEx(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, top, nullptr, 0, nullptr);
  Fill(l, u"LISTBOX");
  const int h = int(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  UpdateWindow(top);
  Pump();
  // With a row height of 16 this samples y 24, the middle of row 1, and the next check y 8, the
  // middle of row 0. Column 150 is meant to be clear of the short item texts.
  EXPECT_EQ(Shown(top, 150, h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Shown(top, 150, h / 2), GetSysColor(COLOR_WINDOW));
  DestroyWindow(l);
  HWND e =
      CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 30, top, nullptr, 0, nullptr);
  SetWindowText(e, u"WWWWWWWW");
  // An edit without ES_NOHIDESEL hides its selection while it lacks the focus, so the focus must
  // come first.
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, -1);
  UpdateWindow(top);
  Pump();
  // The low word is the x of character 1, signed because a scrolled edit can put it left of the
  // client area. It falls between two selected letters, where the background shows.
  const int x = int16_t(LOWORD(SendMessage(e, EM_POSFROMCHAR, 1, 0)));
  int highlighted = 0;
  for (int y = 0; y < 12; ++y) highlighted += Shown(top, x, y) == GetSysColor(COLOR_HIGHLIGHT);
  // Counts rows instead of naming one, so a few pixels of letter or margin in that column don't
  // matter.
  EXPECT_GT(highlighted, 3);
}

}  // namespace
