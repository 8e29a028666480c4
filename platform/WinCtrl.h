/*
 * Gives the numbers and record layouts by which a program talks to the native controls. A control
 * is driven by messages sent to its window and answers its parent in one of three ways: a WORD
 * code in WM_COMMAND, a scroll message, or a WM_NOTIFY record that starts with NMHDR. Records with
 * a mask field carry only the fields whose bits are set, both when setting and when asking.
 * Messages counted from WM_USER mean different things to different classes, so they must go to a
 * window of the right class. The clipboard calls work in order: open, empty, set the data, close.
 */
#pragma once
// The native controls: their messages, styles, notifications and records,
// scroll bars on any window, and the clipboard. The controls are system
// window classes, registered the first time a window of theirs is made or
// their class is asked for.

#include "platform/WinUser.h"

// ---- Class names ---------------------------------------------------------------------
inline constexpr const char16_t* WC_EDIT = u"EDIT";
inline constexpr const char16_t* WC_LISTBOX = u"LISTBOX";
inline constexpr const char16_t* WC_SCROLLBAR = u"SCROLLBAR";
inline constexpr const char16_t* WC_BUTTON = u"BUTTON";
inline constexpr const char16_t* WC_STATIC = u"STATIC";
inline constexpr const char16_t* WC_COMBOBOX = u"COMBOBOX";
inline constexpr const char16_t* TRACKBAR_CLASS = u"msctls_trackbar32";
inline constexpr const char16_t* UPDOWN_CLASS = u"msctls_updown32";
inline constexpr const char16_t* STATUSCLASSNAME = u"msctls_statusbar32";
inline constexpr const char16_t* WC_LISTVIEW = u"SysListView32";
inline constexpr const char16_t* WC_HEADER = u"SysHeader32";
inline constexpr const char16_t* WC_TREEVIEW = u"SysTreeView32";
// The list of a combo box's drop-down.
inline constexpr const char16_t* WC_COMBOLBOX = u"ComboLBox";

// ---- Common notifications --------------------------------------------------------------
struct NMHDR {
  // The NM records below begin with this one, NMLVCUSTOMDRAW through its nmcd field. A handler can
  // therefore read the code through an NMHDR pointer and only then cast to the full record.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
// Unsigned, so that the subtractions wrap in a defined way: NM_CLICK is 0xFFFFFFFE. Compare codes
// as UINT. Each control family counts down from a base of its own, such as 0u - 100 for list views
// and 0u - 400 for tree views, which keeps the codes apart.
constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1, NM_CLICK = NM_FIRST - 2, NM_DBLCLK = NM_FIRST - 3,
               NM_RETURN = NM_FIRST - 4, NM_RCLICK = NM_FIRST - 5, NM_RDBLCLK = NM_FIRST - 6,
               NM_SETFOCUS = NM_FIRST - 7, NM_KILLFOCUS = NM_FIRST - 8, NM_CUSTOMDRAW = NM_FIRST - 12,
               NM_HOVER = NM_FIRST - 13, NM_RELEASEDCAPTURE = NM_FIRST - 16;

// Custom draw
constexpr DWORD CDDS_PREPAINT = 0x1, CDDS_POSTPAINT = 0x2, CDDS_PREERASE = 0x3, CDDS_POSTERASE = 0x4,
                CDDS_ITEM = 0x10000, CDDS_ITEMPREPAINT = 0x10001, CDDS_ITEMPOSTPAINT = 0x10002, CDDS_SUBITEM = 0x20000;
// The handler's answer to a custom draw notification, as bits. NOTIFYITEMDRAW and
// NOTIFYSUBITEMDRAW are the same 0x20: given at the whole control's stage it asks for items, given
// at an item's stage it asks for subitems.
constexpr LRESULT CDRF_DODEFAULT = 0x0, CDRF_NEWFONT = 0x2, CDRF_SKIPDEFAULT = 0x4, CDRF_NOTIFYPOSTPAINT = 0x10,
                  CDRF_NOTIFYITEMDRAW = 0x20, CDRF_NOTIFYSUBITEMDRAW = 0x20, CDRF_NOTIFYPOSTERASE = 0x40;
constexpr UINT CDIS_SELECTED = 0x1, CDIS_GRAYED = 0x2, CDIS_DISABLED = 0x4, CDIS_CHECKED = 0x8, CDIS_FOCUS = 0x10,
               CDIS_DEFAULT = 0x20, CDIS_HOT = 0x40;
struct NMCUSTOMDRAW {
  NMHDR hdr;
  // A stage combines a phase with what is being drawn: CDDS_ITEMPREPAINT, 0x10001, is CDDS_ITEM |
  // CDDS_PREPAINT, and a subitem about to be drawn adds CDDS_SUBITEM to make 0x30001. Compare the
  // whole value, since a test for single bits matches several stages.
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  // Pointer-sized because its meaning depends on the control: an item index for a list view, an
  // item handle for a tree view.
  ULONG_PTR dwItemSpec;
  UINT uItemState;
  LPARAM lItemlParam;
};

// Owner draw control types
constexpr UINT ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5, ODT_HEADER = 100, ODT_LISTVIEW = 102;
// Set in an owner-drawn combo box's item state when the field that shows the selection is drawn,
// not a row of the list.
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// ---- Edit ----------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
                ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                ES_NOHIDESEL = 0x100, ES_OEMCONVERT = 0x400, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000,
                ES_NUMBER = 0x2000;
// EM_LIMITTEXT and EM_SETLIMITTEXT are the same number, 0xC5, so one switch can't have a case for
// both.
constexpr UINT EM_GETSEL = 0xB0, EM_SETSEL = 0xB1, EM_GETRECT = 0xB2, EM_SETRECT = 0xB3, EM_SETRECTNP = 0xB4,
               EM_SCROLL = 0xB5, EM_LINESCROLL = 0xB6, EM_SCROLLCARET = 0xB7, EM_GETMODIFY = 0xB8, EM_SETMODIFY = 0xB9,
               EM_GETLINECOUNT = 0xBA, EM_LINEINDEX = 0xBB, EM_GETHANDLE = 0xBD, EM_GETTHUMB = 0xBE,
               EM_LINELENGTH = 0xC1, EM_REPLACESEL = 0xC2, EM_GETLINE = 0xC4, EM_LIMITTEXT = 0xC5,
               EM_SETLIMITTEXT = 0xC5, EM_CANUNDO = 0xC6, EM_UNDO = 0xC7, EM_FMTLINES = 0xC8, EM_LINEFROMCHAR = 0xC9,
               EM_SETTABSTOPS = 0xCB, EM_SETPASSWORDCHAR = 0xCC, EM_EMPTYUNDOBUFFER = 0xCD,
               EM_GETFIRSTVISIBLELINE = 0xCE, EM_SETREADONLY = 0xCF, EM_GETPASSWORDCHAR = 0xD2, EM_SETMARGINS = 0xD3,
               EM_GETMARGINS = 0xD4, EM_GETLIMITTEXT = 0xD5, EM_POSFROMCHAR = 0xD6, EM_CHARFROMPOS = 0xD7;
// A range of its own, away from the EM_ numbers above, which fill 0xB0 to 0xD7.
constexpr UINT ECM_FIRST = 0x1500;
constexpr UINT EM_SETCUEBANNER = ECM_FIRST + 1, EM_GETCUEBANNER = ECM_FIRST + 2;
// The first two are bits that select which margins EM_SETMARGINS changes; the widths travel in
// lParam, left in the low word and right in the high word. With both bits set, 0x00040002 means 2
// on the left and 4 on the right.
constexpr WPARAM EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2, EC_USEFONTINFO = 0xFFFF;
// Notification codes are WORD because they arrive in the high word of WM_COMMAND's wParam.
// EN_UPDATE comes before the changed text is shown and EN_CHANGE after it.
constexpr WORD EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300, EN_UPDATE = 0x400, EN_ERRSPACE = 0x500,
               EN_MAXTEXT = 0x501, EN_HSCROLL = 0x601, EN_VSCROLL = 0x602;

// ---- Scroll bars ---------------------------------------------------------------------
constexpr DWORD SBS_HORZ = 0x0, SBS_VERT = 0x1, SBS_TOPALIGN = 0x2, SBS_LEFTALIGN = 0x2, SBS_BOTTOMALIGN = 0x4,
                SBS_RIGHTALIGN = 0x4, SBS_SIZEBOX = 0x8, SBS_SIZEGRIP = 0x10;
// SB_CTL means that the window passed is itself a scroll bar control; the others name the bars in
// a window's frame. SB_BOTH fits calls that show or enable bars, not those that read or set one
// position.
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Horizontal and vertical names share numbers, and the message, WM_HSCROLL or WM_VSCROLL, tells
// the direction. For the thumb codes that message has only 16 bits of position: 70000 arrives as
// 4464. Read nTrackPos through GetScrollInfo when ranges can be larger.
constexpr WORD SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
               SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
               SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
// SIF_ALL is 0x1 | 0x2 | 0x4 | 0x10. It leaves out SIF_DISABLENOSCROLL, which is not a field but a
// wish to grey the bar instead of hiding it when there is nothing to scroll.
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10,
               SIF_ALL = 0x17;
// The bits say what is disabled, so 0 enables both arrows and 0x3 is the sum of the two single
// ones.
constexpr UINT ESB_ENABLE_BOTH = 0x0, ESB_DISABLE_LTUP = 0x1, ESB_DISABLE_RTDN = 0x2, ESB_DISABLE_BOTH = 0x3;
constexpr UINT SBM_SETPOS = 0xE0, SBM_GETPOS = 0xE1, SBM_SETRANGE = 0xE2, SBM_GETRANGE = 0xE3, SBM_ENABLE_ARROWS = 0xE4,
               SBM_SETRANGEREDRAW = 0xE6, SBM_SETSCROLLINFO = 0xE9, SBM_GETSCROLLINFO = 0xEA,
               SBM_GETSCROLLBARINFO = 0xEB;
// These select the bar for GetScrollBarInfo and are not interchangeable with the SB_ numbers;
// OBJID_CLIENT is for a window that is a scroll bar itself.
constexpr LONG OBJID_HSCROLL = -6, OBJID_VSCROLL = -5, OBJID_CLIENT = -4;
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x1, STATE_SYSTEM_PRESSED = 0x8, STATE_SYSTEM_INVISIBLE = 0x8000,
                STATE_SYSTEM_OFFSCREEN = 0x10000;

struct SCROLLINFO {
  // The caller sets this to sizeof(SCROLLINFO), 28 bytes, before the call.
  UINT cbSize;
  // SIF_ bits for the fields that take part. When setting, a field without its bit keeps the bar's
  // value; when asking, don't read one that wasn't requested.
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  // The thumb's place while the user drags it, for reading only; nPos doesn't follow until the
  // program sets it.
  int nTrackPos;
};
// rgstate: 0 the bar, 1 the top arrow, 2 the page above the thumb, 3 the
// thumb, 4 the page below it, 5 the bottom arrow.
struct SCROLLBARINFO {
  // Set to sizeof(SCROLLBARINFO) by the caller before asking.
  DWORD cbSize;
  RECT rcScrollBar;  // screen coordinates
  int dxyLineButton;
  int xyThumbTop;  // relative to rcScrollBar
  int xyThumbBottom;
  int reserved;
  DWORD rgstate[6];
};

// As in Windows, answers the position after the change, which can differ from the one passed
// because it is kept inside the range.
int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND wnd, int bar, SCROLLINFO* info);
BOOL GetScrollBarInfo(HWND wnd, LONG object, SCROLLBARINFO* info);
BOOL ShowScrollBar(HWND wnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows);
// Answers the position before the change, unlike SetScrollInfo, which answers the one after it.
int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw);
// Zero is a valid position, so the result alone doesn't show a failure.
int GetScrollPos(HWND wnd, int bar);
BOOL SetScrollRange(HWND wnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND wnd, int bar, int* minPos, int* maxPos);

// ---- List box ------------------------------------------------------------------------
constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_NOREDRAW = 0x4, LBS_MULTIPLESEL = 0x8, LBS_OWNERDRAWFIXED = 0x10,
                LBS_OWNERDRAWVARIABLE = 0x20, LBS_HASSTRINGS = 0x40, LBS_USETABSTOPS = 0x80,
                LBS_NOINTEGRALHEIGHT = 0x100, LBS_MULTICOLUMN = 0x200, LBS_WANTKEYBOARDINPUT = 0x400,
                LBS_EXTENDEDSEL = 0x800, LBS_DISABLENOSCROLL = 0x1000, LBS_NODATA = 0x2000, LBS_NOSEL = 0x4000,
                LBS_STANDARD = 0xA00003;
// LB_GETTEXT is given a buffer but not its size. Ask LB_GETTEXTLEN first and allocate one
// character more for the terminator.
constexpr UINT LB_ADDSTRING = 0x180, LB_INSERTSTRING = 0x181, LB_DELETESTRING = 0x182, LB_SELITEMRANGEEX = 0x183,
               LB_RESETCONTENT = 0x184, LB_SETSEL = 0x185, LB_SETCURSEL = 0x186, LB_GETSEL = 0x187,
               LB_GETCURSEL = 0x188, LB_GETTEXT = 0x189, LB_GETTEXTLEN = 0x18A, LB_GETCOUNT = 0x18B,
               LB_SELECTSTRING = 0x18C, LB_DIR = 0x18D, LB_GETTOPINDEX = 0x18E, LB_FINDSTRING = 0x18F,
               LB_GETSELCOUNT = 0x190, LB_GETSELITEMS = 0x191, LB_SETTABSTOPS = 0x192, LB_GETHORIZONTALEXTENT = 0x193,
               LB_SETHORIZONTALEXTENT = 0x194, LB_SETCOLUMNWIDTH = 0x195, LB_SETTOPINDEX = 0x197,
               LB_GETITEMRECT = 0x198, LB_GETITEMDATA = 0x199, LB_SETITEMDATA = 0x19A, LB_SELITEMRANGE = 0x19B,
               LB_SETANCHORINDEX = 0x19C, LB_GETANCHORINDEX = 0x19D, LB_SETCARETINDEX = 0x19E, LB_GETCARETINDEX = 0x19F,
               LB_SETITEMHEIGHT = 0x1A0, LB_GETITEMHEIGHT = 0x1A1, LB_FINDSTRINGEXACT = 0x1A2, LB_SETCOUNT = 0x1A7,
               LB_ITEMFROMPOINT = 0x1A9;
// LB_ERR also stands for no selection in answer to LB_GETCURSEL. LB_SETCURSEL with -1 clears the
// selection and answers LB_ERR too, though nothing failed.
constexpr LRESULT LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2;
// The cast turns -2 into 0xFFFE, the form in which it arrives in the high word of wParam. A list
// box sends these codes only when it has LBS_NOTIFY.
constexpr WORD LBN_ERRSPACE = WORD(-2), LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4,
               LBN_KILLFOCUS = 5;

// ---- Button --------------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7, BS_USERBUTTON = 0x8,
                BS_AUTORADIOBUTTON = 0x9, BS_PUSHBOX = 0xA, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_LEFTTEXT = 0x20,
                BS_TEXT = 0x0, BS_ICON = 0x40, BS_BITMAP = 0x80, BS_LEFT = 0x100, BS_RIGHT = 0x200, BS_CENTER = 0x300,
                BS_TOP = 0x400, BS_BOTTOM = 0x800, BS_VCENTER = 0xC00, BS_PUSHLIKE = 0x1000, BS_MULTILINE = 0x2000,
                BS_NOTIFY = 0x4000, BS_FLAT = 0x8000;
// BM_SETSTYLE takes BS_ values, whose low four bits under BS_TYPEMASK are one number and not
// flags: BS_AUTOCHECKBOX is 3, which a bit test would take for BS_DEFPUSHBUTTON and BS_CHECKBOX
// together. BM_CLICK acts like the user's click and notifies the parent, while BM_SETCHECK only
// changes the mark.
constexpr UINT BM_GETCHECK = 0xF0, BM_SETCHECK = 0xF1, BM_GETSTATE = 0xF2, BM_SETSTATE = 0xF3, BM_SETSTYLE = 0xF4,
               BM_CLICK = 0xF5, BM_GETIMAGE = 0xF6, BM_SETIMAGE = 0xF7;
// The low two bits are the check state, a number from 0 to 2; PUSHED and FOCUS are flags that
// BM_GETSTATE adds. A checked button with the focus gives 0x9, so mask with 0x3 before comparing.
constexpr WPARAM BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_INDETERMINATE = 0x2, BST_PUSHED = 0x4, BST_FOCUS = 0x8;
// BN_CLICKED is 0, the same high word a menu choice has in WM_COMMAND. A control's message carries
// its window in lParam, a menu's has zero there.
constexpr WORD BN_CLICKED = 0, BN_PAINT = 1, BN_HILITE = 2, BN_UNHILITE = 3, BN_DISABLE = 4, BN_DOUBLECLICKED = 5,
               BN_SETFOCUS = 6, BN_KILLFOCUS = 7;

// ---- Static --------------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKRECT = 0x4, SS_GRAYRECT = 0x5,
                SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7, SS_GRAYFRAME = 0x8, SS_WHITEFRAME = 0x9, SS_SIMPLE = 0xB,
                SS_LEFTNOWORDWRAP = 0xC, SS_OWNERDRAW = 0xD, SS_BITMAP = 0xE, SS_ETCHEDHORZ = 0x10,
                SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100,
                SS_CENTERIMAGE = 0x200, SS_SUNKEN = 0x1000, SS_ENDELLIPSIS = 0x4000, SS_PATHELLIPSIS = 0x8000,
                SS_WORDELLIPSIS = 0xC000;
// Setting a picture answers the previous one, which the caller has to keep track of if it is to be
// deleted.
constexpr UINT STM_SETICON = 0x170, STM_GETICON = 0x171, STM_SETIMAGE = 0x172, STM_GETIMAGE = 0x173;
// Sent only by a static control with SS_NOTIFY.
constexpr WORD STN_CLICKED = 0, STN_DBLCLK = 1;

// ---- Combo box -----------------------------------------------------------------------
constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                CBS_OWNERDRAWVARIABLE = 0x20, CBS_AUTOHSCROLL = 0x40, CBS_OEMCONVERT = 0x80, CBS_SORT = 0x100,
                CBS_HASSTRINGS = 0x200, CBS_NOINTEGRALHEIGHT = 0x400, CBS_DISABLENOSCROLL = 0x800,
                CBS_UPPERCASE = 0x2000, CBS_LOWERCASE = 0x4000;
// The numbers differ from the LB_ messages for the same work, so a combo box and its list can't be
// driven by the same constants. CB_SETCURSEL sent by the program doesn't raise CBN_SELCHANGE,
// which reports the user's choices. CB_GETLBTEXT, like LB_GETTEXT, needs a buffer sized from the
// length message.
constexpr UINT CB_GETEDITSEL = 0x140, CB_LIMITTEXT = 0x141, CB_SETEDITSEL = 0x142, CB_ADDSTRING = 0x143,
               CB_DELETESTRING = 0x144, CB_GETCOUNT = 0x146, CB_GETCURSEL = 0x147, CB_GETLBTEXT = 0x148,
               CB_GETLBTEXTLEN = 0x149, CB_INSERTSTRING = 0x14A, CB_RESETCONTENT = 0x14B, CB_FINDSTRING = 0x14C,
               CB_SELECTSTRING = 0x14D, CB_SETCURSEL = 0x14E, CB_SHOWDROPDOWN = 0x14F, CB_GETITEMDATA = 0x150,
               CB_SETITEMDATA = 0x151, CB_GETDROPPEDCONTROLRECT = 0x152, CB_SETITEMHEIGHT = 0x153,
               CB_GETITEMHEIGHT = 0x154, CB_GETDROPPEDSTATE = 0x157, CB_FINDSTRINGEXACT = 0x158, CB_GETTOPINDEX = 0x15B,
               CB_SETTOPINDEX = 0x15C, CB_GETDROPPEDWIDTH = 0x15F, CB_SETDROPPEDWIDTH = 0x160,
               CB_GETCOMBOBOXINFO = 0x164, CB_SETMINVISIBLE = 0x1701, CB_GETMINVISIBLE = 0x1702;
// From CB_GETCURSEL, CB_ERR means that no row is selected, which is normal while the user types a
// text of their own.
constexpr LRESULT CB_OKAY = 0, CB_ERR = -1, CB_ERRSPACE = -2;
// CBN_ERRSPACE is 0xFFFF where LBN_ERRSPACE is 0xFFFE, and the other codes differ as well: 3 is
// CBN_SETFOCUS here but LBN_SELCANCEL for a list box. Check which control sent the code before
// reading it.
constexpr WORD CBN_ERRSPACE = WORD(-1), CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4,
               CBN_EDITCHANGE = 5, CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9,
               CBN_SELENDCANCEL = 10;
struct COMBOBOXINFO {
  // Set to sizeof(COMBOBOXINFO) by the caller before CB_GETCOMBOBOXINFO is sent.
  DWORD cbSize;
  RECT rcItem;
  RECT rcButton;
  // Uses the STATE_SYSTEM_ values: 0 for a button that is up, PRESSED for one held down, INVISIBLE
  // where there is no button.
  DWORD stateButton;
  HWND hwndCombo;
  HWND hwndItem;
  // The drop-down's own window, of class WC_COMBOLBOX; list box messages for the rows can be sent
  // to it.
  HWND hwndList;
};

// ---- Track bar -----------------------------------------------------------------------
constexpr DWORD TBS_AUTOTICKS = 0x1, TBS_VERT = 0x2, TBS_HORZ = 0x0, TBS_TOP = 0x4, TBS_BOTTOM = 0x0, TBS_LEFT = 0x4,
                TBS_RIGHT = 0x0, TBS_BOTH = 0x8, TBS_NOTICKS = 0x10, TBS_ENABLESELRANGE = 0x20, TBS_FIXEDLENGTH = 0x40,
                TBS_NOTHUMB = 0x80, TBS_TOOLTIPS = 0x100, TBS_REVERSED = 0x200;
// Counted from WM_USER and so valid for track bars only: TBM_SETTIC, WM_USER + 4, is SB_SETPARTS
// to a status bar. TBM_SETRANGE packs both ends into 16-bit words, so larger ranges need
// TBM_SETRANGEMIN and TBM_SETRANGEMAX.
constexpr UINT TBM_GETPOS = WM_USER, TBM_GETRANGEMIN = WM_USER + 1, TBM_GETRANGEMAX = WM_USER + 2,
               TBM_GETTIC = WM_USER + 3, TBM_SETTIC = WM_USER + 4, TBM_SETPOS = WM_USER + 5, TBM_SETRANGE = WM_USER + 6,
               TBM_SETRANGEMIN = WM_USER + 7, TBM_SETRANGEMAX = WM_USER + 8, TBM_CLEARTICS = WM_USER + 9,
               TBM_SETSEL = WM_USER + 10, TBM_SETSELSTART = WM_USER + 11, TBM_SETSELEND = WM_USER + 12,
               TBM_GETPTICS = WM_USER + 14, TBM_GETTICPOS = WM_USER + 15, TBM_GETNUMTICS = WM_USER + 16,
               TBM_GETSELSTART = WM_USER + 17, TBM_GETSELEND = WM_USER + 18, TBM_CLEARSEL = WM_USER + 19,
               TBM_SETTICFREQ = WM_USER + 20, TBM_SETPAGESIZE = WM_USER + 21, TBM_GETPAGESIZE = WM_USER + 22,
               TBM_SETLINESIZE = WM_USER + 23, TBM_GETLINESIZE = WM_USER + 24, TBM_GETTHUMBRECT = WM_USER + 25,
               TBM_GETCHANNELRECT = WM_USER + 26, TBM_SETTHUMBLENGTH = WM_USER + 27, TBM_GETTHUMBLENGTH = WM_USER + 28;
// The same numbers as the SB_ scroll codes from 0 to 8, because a track bar reports through
// WM_HSCROLL and WM_VSCROLL as well. Its window handle in lParam tells it from a scroll bar of the
// parent's frame.
constexpr WORD TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4, TB_THUMBTRACK = 5,
               TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;

// ---- Up-down -------------------------------------------------------------------------
constexpr DWORD UDS_WRAP = 0x1, UDS_SETBUDDYINT = 0x2, UDS_ALIGNRIGHT = 0x4, UDS_ALIGNLEFT = 0x8, UDS_AUTOBUDDY = 0x10,
                UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40, UDS_NOTHOUSANDS = 0x80, UDS_HOTTRACK = 0x100;
// UDM_SETRANGE packs the upper end into the low word and the lower end into the high word: 0 to
// 100 is 0x00000064. The forms ending in 32 pass full integers, and they are needed beyond 16
// bits.
constexpr UINT UDM_SETRANGE = WM_USER + 101, UDM_GETRANGE = WM_USER + 102, UDM_SETPOS = WM_USER + 103,
               UDM_GETPOS = WM_USER + 104, UDM_SETBUDDY = WM_USER + 105, UDM_GETBUDDY = WM_USER + 106,
               UDM_SETACCEL = WM_USER + 107, UDM_GETACCEL = WM_USER + 108, UDM_SETBASE = WM_USER + 109,
               UDM_GETBASE = WM_USER + 110, UDM_SETRANGE32 = WM_USER + 111, UDM_GETRANGE32 = WM_USER + 112,
               UDM_SETPOS32 = WM_USER + 113, UDM_GETPOS32 = WM_USER + 114;
constexpr UINT UDN_FIRST = 0u - 721;
// Sent before the position changes, so a nonzero answer can refuse the step.
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
struct UDACCEL {
  // Seconds the arrow must be held before nInc becomes the step. With entries {0, 1}, {2, 5} and
  // {5, 20} a held arrow steps by 1, by 5 after two seconds and by 20 after five.
  UINT nSec;
  UINT nInc;
};
struct NMUPDOWN {
  NMHDR hdr;
  // The position before the step. The new one would be iPos + iDelta, and the handler may change
  // iDelta to step by another amount.
  int iPos;
  int iDelta;
};

// ---- Status bar ----------------------------------------------------------------------
constexpr DWORD SBARS_SIZEGRIP = 0x100, SBARS_TOOLTIPS = 0x800, CCS_TOP = 0x1, CCS_BOTTOM = 0x3, CCS_NORESIZE = 0x4,
                CCS_NOPARENTALIGN = 0x8, CCS_NODIVIDER = 0x40;
// These share the SB_ prefix with the scroll codes but are messages for a status bar. SB_SETPARTS
// takes an array of right edges, not widths, and -1 as the last edge runs to the end of the bar:
// {100, 250, -1} makes parts 100 and 150 wide and a third with the rest.
constexpr UINT SB_SETTEXTW = WM_USER + 11, SB_GETTEXTW = WM_USER + 13, SB_GETTEXTLENGTHW = WM_USER + 12,
               SB_SETTEXT = SB_SETTEXTW, SB_GETTEXT = SB_GETTEXTW, SB_GETTEXTLENGTH = SB_GETTEXTLENGTHW,
               SB_SETPARTS = WM_USER + 4, SB_GETPARTS = WM_USER + 6, SB_GETBORDERS = WM_USER + 7,
               SB_SETMINHEIGHT = WM_USER + 8, SB_SIMPLE = WM_USER + 9, SB_GETRECT = WM_USER + 10,
               SB_ISSIMPLE = WM_USER + 14;
// The part number that addresses the text of simple mode, separate from the texts of the ordinary
// parts.
constexpr WPARAM SB_SIMPLEID = 0xFF;
// Added to the part number in SB_SETTEXT's wParam, which is why they start above the low byte:
// part 2 with SBT_POPOUT is 0x202.
constexpr UINT SBT_OWNERDRAW = 0x1000, SBT_NOBORDERS = 0x100, SBT_POPOUT = 0x200, SBT_RTLREADING = 0x400;

// ---- Header --------------------------------------------------------------------------
constexpr DWORD HDS_HORZ = 0x0, HDS_BUTTONS = 0x2, HDS_HOTTRACK = 0x4, HDS_HIDDEN = 0x8, HDS_DRAGDROP = 0x40,
                HDS_FULLDRAG = 0x80;
// HDI_WIDTH and HDI_HEIGHT are one bit, since the record has a single cxy field for either.
constexpr UINT HDI_WIDTH = 0x1, HDI_HEIGHT = 0x1, HDI_TEXT = 0x2, HDI_FORMAT = 0x4, HDI_LPARAM = 0x8, HDI_BITMAP = 0x10,
               HDI_IMAGE = 0x20, HDI_ORDER = 0x80;
// Alignment is the number under HDF_JUSTIFYMASK, the rest are flags. HDF_LEFT is 0, so test (fmt &
// HDF_JUSTIFYMASK) == HDF_LEFT and clear the mask before setting another alignment.
constexpr int HDF_LEFT = 0x0, HDF_RIGHT = 0x1, HDF_CENTER = 0x2, HDF_JUSTIFYMASK = 0x3, HDF_OWNERDRAW = 0x8000,
              HDF_STRING = 0x4000, HDF_BITMAP = 0x2000, HDF_IMAGE = 0x800, HDF_SORTUP = 0x400, HDF_SORTDOWN = 0x200;
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0, HDM_INSERTITEMW = HDM_FIRST + 10, HDM_DELETEITEM = HDM_FIRST + 2,
               HDM_GETITEMW = HDM_FIRST + 11, HDM_SETITEMW = HDM_FIRST + 12, HDM_LAYOUT = HDM_FIRST + 5,
               HDM_HITTEST = HDM_FIRST + 6, HDM_GETITEMRECT = HDM_FIRST + 7, HDM_ORDERTOINDEX = HDM_FIRST + 15,
               HDM_GETORDERARRAY = HDM_FIRST + 17, HDM_SETORDERARRAY = HDM_FIRST + 18, HDM_INSERTITEM = HDM_INSERTITEMW,
               HDM_GETITEM = HDM_GETITEMW, HDM_SETITEM = HDM_SETITEMW;
// HHT_ONDIVOPEN is the divider of an item with no width; dragging there opens the hidden item,
// where HHT_ONDIVIDER resizes the one beside it.
constexpr UINT HHT_NOWHERE = 0x1, HHT_ONHEADER = 0x2, HHT_ONDIVIDER = 0x4, HHT_ONDIVOPEN = 0x8, HHT_ABOVE = 0x100,
               HHT_BELOW = 0x200, HHT_TORIGHT = 0x400, HHT_TOLEFT = 0x800;
constexpr UINT HDN_FIRST = 0u - 300;
// The W code lies 20 below its A partner: HDN_ITEMCLICKA is 0u - 302 and HDN_ITEMCLICKW is 0u -
// 322. They are different values, so a handler for one doesn't see the other. The two drag codes
// have a single form.
constexpr UINT HDN_ITEMCHANGINGA = HDN_FIRST - 0, HDN_ITEMCHANGEDA = HDN_FIRST - 1, HDN_ITEMCLICKA = HDN_FIRST - 2,
               HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5, HDN_BEGINTRACKA = HDN_FIRST - 6, HDN_ENDTRACKA = HDN_FIRST - 7,
               HDN_TRACKA = HDN_FIRST - 8, HDN_ITEMCHANGINGW = HDN_FIRST - 20, HDN_ITEMCHANGEDW = HDN_FIRST - 21,
               HDN_ITEMCLICKW = HDN_FIRST - 22, HDN_DIVIDERDBLCLICKW = HDN_FIRST - 25, HDN_BEGINTRACKW = HDN_FIRST - 26,
               HDN_ENDTRACKW = HDN_FIRST - 27, HDN_TRACKW = HDN_FIRST - 28, HDN_BEGINDRAG = HDN_FIRST - 10,
               HDN_ENDDRAG = HDN_FIRST - 11;
struct HDITEMW {
  // HDI_ bits for the fields below that are valid; a field without its bit is ignored, whatever it
  // holds.
  UINT mask;
  int cxy;
  LPWSTR pszText;
  HBITMAP hbm;
  // Size of the pszText buffer in characters when a text is asked for; the length plays no part
  // when one is set.
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  // Place on the screen from the left, while the index stays what it was. If item 2 of three is
  // dragged to the front, the order array is {2, 0, 1}, item 2 has iOrder 0, and HDM_ORDERTOINDEX
  // of 0 answers 2.
  int iOrder;
};
using HDITEM = HDITEMW;
struct HDLAYOUT {
  // Goes in as the area the header may use and comes back without the strip the header takes;
  // pwpos receives where to put the header. The caller does the moving.
  RECT* prc;
  WINDOWPOS* pwpos;
};
struct HDHITTESTINFO {
  // The caller fills in the point, in client coordinates; flags and iItem are the answer.
  POINT pt;
  UINT flags;
  int iItem;
};
struct NMHEADERW {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMW* pitem;
};
using NMHEADER = NMHEADERW;

// ---- List view -----------------------------------------------------------------------
constexpr DWORD LVS_ICON = 0x0, LVS_REPORT = 0x1, LVS_SMALLICON = 0x2, LVS_LIST = 0x3, LVS_TYPEMASK = 0x3,
                LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8, LVS_SORTASCENDING = 0x10, LVS_SORTDESCENDING = 0x20,
                LVS_SHAREIMAGELISTS = 0x40, LVS_NOLABELWRAP = 0x80, LVS_AUTOARRANGE = 0x100, LVS_EDITLABELS = 0x200,
                LVS_OWNERDATA = 0x1000, LVS_NOSCROLL = 0x2000, LVS_ALIGNTOP = 0x0, LVS_ALIGNLEFT = 0x800,
                LVS_OWNERDRAWFIXED = 0x400, LVS_NOCOLUMNHEADER = 0x4000, LVS_NOSORTHEADER = 0x8000;
// Not window styles: they are set with LVM_SETEXTENDEDLISTVIEWSTYLE after the control exists, and
// some share numbers with the WS_EX_ values. That message's wParam is a mask of the bits to
// change, with 0 meaning all of them.
constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_SUBITEMIMAGES = 0x2, LVS_EX_CHECKBOXES = 0x4, LVS_EX_TRACKSELECT = 0x8,
                LVS_EX_HEADERDRAGDROP = 0x10, LVS_EX_FULLROWSELECT = 0x20, LVS_EX_ONECLICKACTIVATE = 0x40,
                LVS_EX_TWOCLICKACTIVATE = 0x80, LVS_EX_FLATSB = 0x100, LVS_EX_INFOTIP = 0x400,
                LVS_EX_UNDERLINEHOT = 0x800, LVS_EX_UNDERLINECOLD = 0x1000, LVS_EX_DOUBLEBUFFER = 0x10000;
// List view, tree view and header messages start at 0x1000, 0x1100 and 0x1200, so unlike those
// counted from WM_USER they don't overlap one another.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0, LVM_SETBKCOLOR = LVM_FIRST + 1, LVM_GETIMAGELIST = LVM_FIRST + 2,
               LVM_SETIMAGELIST = LVM_FIRST + 3, LVM_GETITEMCOUNT = LVM_FIRST + 4, LVM_DELETEITEM = LVM_FIRST + 8,
               LVM_DELETEALLITEMS = LVM_FIRST + 9, LVM_GETNEXTITEM = LVM_FIRST + 12,
               LVM_SETITEMPOSITION = LVM_FIRST + 15, LVM_GETITEMPOSITION = LVM_FIRST + 16, LVM_HITTEST = LVM_FIRST + 18,
               LVM_ENSUREVISIBLE = LVM_FIRST + 19, LVM_SCROLL = LVM_FIRST + 20, LVM_REDRAWITEMS = LVM_FIRST + 21,
               LVM_ARRANGE = LVM_FIRST + 22, LVM_GETEDITCONTROL = LVM_FIRST + 24, LVM_DELETECOLUMN = LVM_FIRST + 28,
               LVM_GETCOLUMNWIDTH = LVM_FIRST + 29, LVM_SETCOLUMNWIDTH = LVM_FIRST + 30, LVM_GETHEADER = LVM_FIRST + 31,
               LVM_GETVIEWRECT = LVM_FIRST + 34, LVM_GETTEXTCOLOR = LVM_FIRST + 35, LVM_SETTEXTCOLOR = LVM_FIRST + 36,
               LVM_SETWORKAREAS = LVM_FIRST + 65, LVM_GETWORKAREAS = LVM_FIRST + 70, LVM_SETHOVERTIME = LVM_FIRST + 71,
               LVM_GETHOVERTIME = LVM_FIRST + 72, LVM_GETNUMBEROFWORKAREAS = LVM_FIRST + 73,
               LVM_GETISEARCHSTRINGW = LVM_FIRST + 117, LVM_GETTEXTBKCOLOR = LVM_FIRST + 37,
               LVM_SETTEXTBKCOLOR = LVM_FIRST + 38, LVM_GETTOPINDEX = LVM_FIRST + 39,
               LVM_GETCOUNTPERPAGE = LVM_FIRST + 40, LVM_GETORIGIN = LVM_FIRST + 41, LVM_UPDATE = LVM_FIRST + 42,
               LVM_SETITEMSTATE = LVM_FIRST + 43, LVM_GETITEMSTATE = LVM_FIRST + 44, LVM_SETITEMCOUNT = LVM_FIRST + 47,
               LVM_SORTITEMS = LVM_FIRST + 48, LVM_GETSELECTEDCOUNT = LVM_FIRST + 50,
               LVM_GETITEMSPACING = LVM_FIRST + 51, LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
               LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55, LVM_GETSUBITEMRECT = LVM_FIRST + 56,
               LVM_SUBITEMHITTEST = LVM_FIRST + 57, LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58,
               LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59, LVM_SETHOTITEM = LVM_FIRST + 60,
               LVM_GETHOTITEM = LVM_FIRST + 61, LVM_GETSELECTIONMARK = LVM_FIRST + 66,
               LVM_SETSELECTIONMARK = LVM_FIRST + 67, LVM_GETITEMW = LVM_FIRST + 75, LVM_SETITEMW = LVM_FIRST + 76,
               LVM_INSERTITEMW = LVM_FIRST + 77, LVM_FINDITEMW = LVM_FIRST + 83, LVM_GETSTRINGWIDTHW = LVM_FIRST + 87,
               LVM_GETCOLUMNW = LVM_FIRST + 95, LVM_SETCOLUMNW = LVM_FIRST + 96, LVM_INSERTCOLUMNW = LVM_FIRST + 97,
               LVM_GETITEMTEXTW = LVM_FIRST + 115, LVM_SETITEMTEXTW = LVM_FIRST + 116, LVM_EDITLABELW = LVM_FIRST + 118,
               LVM_GETITEMRECT = LVM_FIRST + 14, LVM_GETSTRINGWIDTH = LVM_GETSTRINGWIDTHW, LVM_GETITEM = LVM_GETITEMW,
               LVM_SETITEM = LVM_SETITEMW, LVM_INSERTITEM = LVM_INSERTITEMW, LVM_GETCOLUMN = LVM_GETCOLUMNW,
               LVM_SETCOLUMN = LVM_SETCOLUMNW, LVM_INSERTCOLUMN = LVM_INSERTCOLUMNW, LVM_GETITEMTEXT = LVM_GETITEMTEXTW,
               LVM_SETITEMTEXT = LVM_SETITEMTEXTW, LVM_EDITLABEL = LVM_EDITLABELW;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8, LVIF_INDENT = 0x10;
// The low bits are flags. Bits 8 to 11 hold an overlay image number and bits 12 to 15 a state
// image number, to be read as numbers after masking.
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2, LVIS_CUT = 0x4, LVIS_DROPHILITED = 0x8,
               LVIS_OVERLAYMASK = 0xF00, LVIS_STATEIMAGEMASK = 0xF000;
// Moves a state image number into the bits of LVIS_STATEIMAGEMASK: 2 becomes 0x2000. Numbers count
// from 1, as 0 means no state image, and only up to 15 fit the mask. With LVS_EX_CHECKBOXES 1 is
// the empty box and 2 the checked one.
inline UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2, LVNI_CUT = 0x4, LVNI_DROPHILITED = 0x8,
               LVNI_ABOVE = 0x100, LVNI_BELOW = 0x200, LVNI_TOLEFT = 0x400, LVNI_TORIGHT = 0x800;
// For LVM_GETITEMRECT the caller stores one of these in the left field of the RECT it passes,
// which the answer then overwrites. It has to be stored again before each call.
constexpr int LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2, LVIR_SELECTBOUNDS = 3;
// LVHT_ONITEM is the sum 0x2 | 0x4 | 0x8, and LVHT_ABOVE is also 0x8, the same as
// LVHT_ONITEMSTATEICON. The flags alone can't tell these apart; look at iItem, which is -1 when no
// item was hit.
constexpr UINT LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4, LVHT_ONITEMSTATEICON = 0x8,
               LVHT_ONITEM = 0xE, LVHT_ABOVE = 0x8, LVHT_BELOW = 0x10, LVHT_TORIGHT = 0x20, LVHT_TOLEFT = 0x40;
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8, LVCF_IMAGE = 0x10,
               LVCF_ORDER = 0x20;
constexpr int LVCFMT_LEFT = 0x0, LVCFMT_RIGHT = 0x1, LVCFMT_CENTER = 0x2, LVCFMT_JUSTIFYMASK = 0x3;
// Given in place of a column width: the first fits the widest text, the second takes the header's
// text into account too.
constexpr int LVSCW_AUTOSIZE = -1, LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
constexpr UINT LVN_FIRST = 0u - 100;
// LVN_ITEMCHANGING comes before a change and a nonzero answer refuses it; LVN_ITEMCHANGED comes
// after and only reports. Code that changes items inside these handlers causes further
// notifications.
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0, LVN_ITEMCHANGED = LVN_FIRST - 1, LVN_INSERTITEM = LVN_FIRST - 2,
               LVN_DELETEITEM = LVN_FIRST - 3, LVN_DELETEALLITEMS = LVN_FIRST - 4, LVN_COLUMNCLICK = LVN_FIRST - 8,
               LVN_BEGINDRAG = LVN_FIRST - 9, LVN_BEGINRDRAG = LVN_FIRST - 11, LVN_HOTTRACK = LVN_FIRST - 21,
               LVN_KEYDOWN = LVN_FIRST - 55, LVN_BEGINLABELEDITW = LVN_FIRST - 75, LVN_ENDLABELEDITW = LVN_FIRST - 76,
               LVN_GETDISPINFOW = LVN_FIRST - 77, LVN_ODCACHEHINT = LVN_FIRST - 13, LVN_ODSTATECHANGED = LVN_FIRST - 15,
               LVN_ODFINDITEMW = LVN_FIRST - 79, LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITW,
               LVN_ENDLABELEDIT = LVN_ENDLABELEDITW;
constexpr UINT LVKF_ALT = 0x1, LVKF_CONTROL = 0x2, LVKF_SHIFT = 0x4;
// Stored as an item's image number, it makes the control ask the parent with LVN_GETDISPINFOW
// whenever it needs the picture.
constexpr int I_IMAGECALLBACK = -1;
// A marker, not a text: compare pszText with it before reading, because the address can't be
// dereferenced. It is inline const and not constexpr since reinterpret_cast is not allowed in a
// constant expression.
inline LPWSTR const LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(-1);

struct LVITEMW {
  UINT mask;
  int iItem;
  // 0 is the item itself and 1 upwards its further columns.
  int iSubItem;
  UINT state;
  // Only the bits set here change. A state of LVIS_SELECTED (0x2) with a mask of LVIS_SELECTED |
  // LVIS_FOCUSED (0x3) selects the item and takes the focus mark away; with a mask of 0x2 the
  // focus would stay as it was.
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  // A value of the program's own. LVM_SORTITEMS hands these to the compare function instead of
  // indexes, so items that are to be sorted need one that identifies their data.
  LPARAM lParam;
  int iIndent;
};
using LVITEM = LVITEMW;
struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
using LVCOLUMN = LVCOLUMNW;
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
// LVFI_PARTIAL matches texts that begin with psz, and LVFI_WRAP carries on from the top when the
// end is reached.
constexpr UINT LVFI_PARAM = 0x1, LVFI_STRING = 0x2, LVFI_PARTIAL = 0x8, LVFI_WRAP = 0x20, LVFI_NEARESTXY = 0x40;
constexpr UINT LVA_DEFAULT = 0x0, LVA_ALIGNLEFT = 0x1, LVA_ALIGNTOP = 0x2, LVA_SNAPTOGRID = 0x5;
// The most work areas a list view keeps.
constexpr int LV_MAX_WORKAREAS = 16;
struct LVFINDINFOW {
  // Decides which of the fields below count: psz for the string searches, lParam for LVFI_PARAM,
  // pt and vkDirection for LVFI_NEARESTXY.
  UINT flags;
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
struct NMLISTVIEW {
  NMHDR hdr;
  // -1 when the change applies to all items at once, so check it before using it as an index.
  int iItem;
  int iSubItem;
  // Both states are given so that the handler can find what changed: uNewState & ~uOldState holds
  // the bits gained. From 0x0 to 0x3 that includes LVIS_SELECTED; from 0x2 to 0x3 it is only the
  // focus.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
// Has the fields of NMLISTVIEW in the same order and adds the LVKF_ bits of the keys held.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
struct NMLVDISPINFOW {
  NMHDR hdr;
  // The mask says what the control wants to know; the parent fills in just those fields. For text,
  // write at most cchTextMax characters into pszText or point it at a string that outlives the
  // call.
  LVITEMW item;
};
// Owner data: the rows about to be drawn, a search the parent answers, and a
// state change of a whole range.
struct NMLVCACHEHINT {
  NMHDR hdr;
  // First and last row, both included, so iTo - iFrom + 1 rows are wanted.
  int iFrom;
  int iTo;
};
struct NMLVFINDITEMW {
  NMHDR hdr;
  // The row where the search begins. The handler answers the index it found, or -1 for none.
  int iStart;
  LVFINDINFOW lvfi;
};
struct NMLVODSTATECHANGE {
  NMHDR hdr;
  int iFrom;
  int iTo;
  UINT uNewState;
  UINT uOldState;
};
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  // The handler writes this and clrTextBk during a prepaint stage to change the colours of what is
  // drawn next.
  COLORREF clrText;
  COLORREF clrTextBk;
  // Meaningful only at stages that include CDDS_SUBITEM.
  int iSubItem;
};
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// ---- Tree view -----------------------------------------------------------------------
struct TREEITEM__ {};
using HTREEITEM = TREEITEM__*;
// This and the three below are markers with values no real item has, and must not be dereferenced.
// The negative number widens to the full pointer size, 0xFFFFFFFFFFFF0000 on a 64-bit platform.
// TVI_ROOT is given as a parent, the others as the place to insert.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(uintptr_t(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(uintptr_t(-0xFFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(uintptr_t(-0xFFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(uintptr_t(-0xFFFD));
constexpr DWORD TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4, TVS_EDITLABELS = 0x8,
                TVS_DISABLEDRAGDROP = 0x10, TVS_SHOWSELALWAYS = 0x20, TVS_RTLREADING = 0x40, TVS_NOTOOLTIPS = 0x80,
                TVS_CHECKBOXES = 0x100, TVS_TRACKSELECT = 0x200, TVS_SINGLEEXPAND = 0x400, TVS_INFOTIP = 0x800,
                TVS_FULLROWSELECT = 0x1000, TVS_NOSCROLL = 0x2000, TVS_NONEVENHEIGHT = 0x4000;
constexpr UINT TV_FIRST = 0x1100;
// TVM_GETITEMRECT takes the item's handle written at the start of the RECT that receives the
// answer. On a 64-bit platform the handle covers both left and top, so write it as an HTREEITEM
// and not as a LONG.
constexpr UINT TVM_INSERTITEMW = TV_FIRST + 50, TVM_DELETEITEM = TV_FIRST + 1, TVM_EXPAND = TV_FIRST + 2,
               TVM_GETITEMRECT = TV_FIRST + 4, TVM_GETCOUNT = TV_FIRST + 5, TVM_GETINDENT = TV_FIRST + 6,
               TVM_SETINDENT = TV_FIRST + 7, TVM_GETIMAGELIST = TV_FIRST + 8, TVM_SETIMAGELIST = TV_FIRST + 9,
               TVM_GETNEXTITEM = TV_FIRST + 10, TVM_SELECTITEM = TV_FIRST + 11, TVM_GETITEMW = TV_FIRST + 62,
               TVM_SETITEMW = TV_FIRST + 63, TVM_EDITLABELW = TV_FIRST + 65, TVM_GETEDITCONTROL = TV_FIRST + 15,
               TVM_GETVISIBLECOUNT = TV_FIRST + 16, TVM_HITTEST = TV_FIRST + 17, TVM_ENSUREVISIBLE = TV_FIRST + 20,
               TVM_SORTCHILDREN = TV_FIRST + 19, TVM_ENDEDITLABELNOW = TV_FIRST + 22,
               TVM_SORTCHILDRENCB = TV_FIRST + 21, TVM_SETITEMHEIGHT = TV_FIRST + 27, TVM_GETITEMHEIGHT = TV_FIRST + 28,
               TVM_GETITEMSTATE = TV_FIRST + 39, TVM_INSERTITEM = TVM_INSERTITEMW, TVM_GETITEM = TVM_GETITEMW,
               TVM_SETITEM = TVM_SETITEMW, TVM_EDITLABEL = TVM_EDITLABELW;
constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
               TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
// Laid out like the list view's states: flags below, the overlay number in bits 8 to 11 and the
// state image number in bits 12 to 15.
constexpr UINT TVIS_SELECTED = 0x2, TVIS_CUT = 0x4, TVIS_DROPHILITED = 0x8, TVIS_BOLD = 0x10, TVIS_EXPANDED = 0x20,
               TVIS_EXPANDEDONCE = 0x40, TVIS_OVERLAYMASK = 0xF00, TVIS_STATEIMAGEMASK = 0xF000;
// TVE_TOGGLE is 3, both single actions together, so compare for equality instead of testing bits.
// TVE_COLLAPSERESET is added to TVE_COLLAPSE and removes the children as well.
constexpr UINT TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3, TVE_COLLAPSERESET = 0x8000;
// Numbers, not flags. TVM_GETNEXTITEM uses them for the item in that relation, and TVM_SELECTITEM
// uses TVGN_CARET, TVGN_DROPHILITE and TVGN_FIRSTVISIBLE for what to make of the item.
constexpr UINT TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
               TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6, TVGN_PREVIOUSVISIBLE = 0x7, TVGN_DROPHILITE = 0x8,
               TVGN_CARET = 0x9, TVGN_LASTVISIBLE = 0xA;
// TVHT_ONITEM is 0x40 | 0x4 | 0x2: state picture, picture and label. The indent, the button and
// the space to the right of the label belong to an item's row but not to this mask.
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEMINDENT = 0x8,
               TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20, TVHT_ONITEMSTATEICON = 0x40, TVHT_ONITEM = 0x46,
               TVHT_ABOVE = 0x100, TVHT_BELOW = 0x200, TVHT_TORIGHT = 0x400, TVHT_TOLEFT = 0x800;
constexpr int TVSIL_NORMAL = 0, TVSIL_STATE = 2;
// Found in the action field of the selection notifications; TVC_UNKNOWN covers changes made by
// neither mouse nor keyboard, such as the program's own.
constexpr UINT TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2;
constexpr UINT TVN_FIRST = 0u - 400;
// The pairs ending in ING and ED come before and after the change. A nonzero answer to
// TVN_SELCHANGINGW or TVN_ITEMEXPANDINGW refuses it.
constexpr UINT TVN_SELCHANGINGW = TVN_FIRST - 50, TVN_SELCHANGEDW = TVN_FIRST - 51, TVN_GETDISPINFOW = TVN_FIRST - 52,
               TVN_ITEMEXPANDINGW = TVN_FIRST - 54, TVN_ITEMEXPANDEDW = TVN_FIRST - 55,
               TVN_DELETEITEMW = TVN_FIRST - 58, TVN_BEGINLABELEDITW = TVN_FIRST - 59,
               TVN_ENDLABELEDITW = TVN_FIRST - 60, TVN_KEYDOWN = TVN_FIRST - 12;
struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  // Shown instead of iImage while the item is selected. Set both, with both mask bits, if the
  // picture should stay the same.
  int iSelectedImage;
  // 1 shows the expand button even before children exist, which lets a program add them when
  // TVN_ITEMEXPANDINGW arrives.
  int cChildren;
  LPARAM lParam;
};
using TVITEM = TVITEMW;
struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  // An existing item under the same parent, or one of TVI_FIRST, TVI_LAST and TVI_SORT.
  HTREEITEM hInsertAfter;
  TVITEMW item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTW;
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
struct NMTREEVIEWW {
  NMHDR hdr;
  // A TVC_ value in selection notifications, a TVE_ value in expand ones; the numbers overlap, so
  // go by the notification code.
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWW;
struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
struct NMTVDISPINFOW {
  NMHDR hdr;
  TVITEMW item;
};
struct TVSORTCB {
  HTREEITEM hParent;
  // Gets the lParam values of two items and then the lParam below, and answers negative, zero or
  // positive. Only the direct children of hParent are sorted, not the levels under them.
  PFNLVCOMPARE lpfnCompare;
  LPARAM lParam;
};

// ---- Clipboard -----------------------------------------------------------------------
// The formats travel as the display's MIME items: CF_UNICODETEXT and CF_TEXT
// as UTF-8 text, CF_BITMAP and CF_DIB as a PNG picture, registered formats
// under a program-private type named after them. A text handed over as
// CF_TEXT is bytes in the ANSI code page (UTF-8 here, as the runtime's).
constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_OEMTEXT = 7, CF_DIB = 8, CF_UNICODETEXT = 13, CF_HDROP = 15,
               CF_LOCALE = 16, CF_DIBV5 = 17;

// Clipboard data are memory blocks made by GlobalAlloc; SetClipboardData takes
// the block over (CF_BITMAP takes an HBITMAP). GetClipboardData answers a
// block that the clipboard keeps until it is emptied or closed again.
using HGLOBAL = void*;
// GHND is GMEM_MOVEABLE | GMEM_ZEROINIT and GPTR is GMEM_FIXED | GMEM_ZEROINIT, which equals
// GMEM_ZEROINIT alone because GMEM_FIXED is 0.
constexpr UINT GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40, GHND = 0x42, GPTR = 0x40;
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Turns a block's handle into the address of its bytes. Both are void* here, so the compiler won't
// notice a handle used as an address. Pair each lock with a GlobalUnlock.
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
// Can be more than was asked for, so take the end of a text from its terminator and use this only
// as the upper limit.
size_t GlobalSize(HGLOBAL mem);
// As in Windows, null means success and the handle itself comes back on failure.
HGLOBAL GlobalFree(HGLOBAL mem);

// Can fail while another window has the clipboard open, so check the answer, and reach
// CloseClipboard on every path after a success.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needed before setting data: it drops the old formats and makes the window that opened the
// clipboard its owner.
BOOL EmptyClipboard();
void* SetClipboardData(UINT format, void* data);
void* GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The same name gives the same number, which is how separate users agree on a format; 0 means
// failure.
UINT RegisterClipboardFormat(LPCWSTR name);
int CountClipboardFormats();
// The window that last emptied the clipboard, which remains after closing; GetOpenClipboardWindow
// names the one that has it open at the moment.
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

namespace qvCtl {
// The text on the clipboard (CF_UNICODETEXT), or false without one.
bool ClipboardText(String& text);
// Puts a text on the clipboard, replacing what was there.
void SetClipboardText(const String& text);
}  // namespace qvCtl
