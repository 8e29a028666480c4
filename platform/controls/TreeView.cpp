// The tree view: a tree of items that expand and collapse, one selected
// item, hit tests on the parts of a row, label editing, sorting, and the
// TVN_* notifications to the parent.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "core/Strings.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlTreeView {

// Keeps a tree of labelled items in one window and turns keys, the mouse and messages into
// selection, expansion, scrolling and label edits. TreeProc makes one TTree at WM_NCCREATE; its
// map owns the nodes, while parent and child links are plain pointers and callers hold numeric ids
// as handles. The rows on screen are not stored: VisibleRows walks the expanded nodes afresh, and
// row numbers, hit tests and painting build on that list. Code that alters rows, heights or the
// scroll position ends in Changed, which sets the scroll bar and repaints. Notices to the parent
// run its code in the middle of an operation, so the window's state is looked up again after many
// of them.
struct TNode {
  uintptr_t Id = 0;
  TNode* Parent = nullptr;
  std::vector<TNode*> Children;
  String Text;
  bool TextCallback = false;
  int Image = 0, SelectedImage = 0;
  UINT State = 0;
  LPARAM Param = 0;
  int ChildrenFlag = 0;  // cChildren as given: 1 shows a button without children yet
};

struct TTree {
  HWND Wnd = nullptr;
  HWND Edit = nullptr;
  // Goes with Edit: both are set by BeginEdit and cleared together.
  TNode* Editing = nullptr;
  // An unseen parent of the top-level items. It is not in Nodes and has no handle, so walks up the
  // tree stop at the node whose Parent is null.
  TNode Root;
  std::map<uintptr_t, std::unique_ptr<TNode>> Nodes;
  // Ids are handed out upward and not taken back on deletion, so the handle of a deleted item
  // finds no node instead of a newer one. Starting above zero keeps them apart from the null
  // handle.
  uintptr_t NextId = 0x100;
  TNode* Selected = nullptr;
  TNode* DropHilite = nullptr;
  int Top = 0;  // the first visible row
  int Indent = 19;
  // Zero means automatic; RowHeight then works the height out from the font and the images.
  int ItemHeight = 0;
  HIMAGELIST Images = nullptr, States = nullptr;
  HFONT Font = nullptr;
  // The parent the tree was made in: a tree moved to the top level (a
  // drop-down) still tells it what happens.
  HWND NotifyWnd = nullptr;
  bool Focused = false;
  String Search;  // letters typed in a row pick the row whose label starts with them
  DWORD SearchTime = 0;
};

TTree* Get(HWND wnd) { return static_cast<TTree*>(State(wnd)); }

// A tree with a parent takes the usual SendNotify path. One without a parent fills in the header
// itself and sends WM_NOTIFY to the window remembered at creation, provided that still exists.
LRESULT SendTreeNotify(HWND wnd, NMHDR* hdr, UINT code) {
  TTree* t = Get(wnd);
  if (GetParent(wnd) || !t || !IsWindow(t->NotifyWnd)) return SendNotify(wnd, hdr, code);
  hdr->hwndFrom = wnd;
  hdr->idFrom = UINT_PTR(GetDlgCtrlID(wnd));
  hdr->code = code;
  return SendMessage(t->NotifyWnd, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }

HTREEITEM Handle(const TNode* n) { return n ? reinterpret_cast<HTREEITEM>(n->Id) : nullptr; }

// Looks the handle up instead of casting it to a pointer, so a stale or foreign handle gives null.
// TVI_ROOT is not in the map either; callers that accept it test for it first.
TNode* NodeOf(TTree& t, HTREEITEM h) {
  auto it = t.Nodes.find(reinterpret_cast<uintptr_t>(h));
  return it == t.Nodes.end() ? nullptr : it->second.get();
}

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// A height set by message wins; otherwise the larger of the font's height plus 3 and the image's
// plus 1. A font of 16 with 16-pixel images gives 19, with 32-pixel images 33. The result is at
// least 1, and callers divide by it.
int RowHeight(const TTree& t) {
  if (t.ItemHeight > 0) return t.ItemHeight;
  int cy = 0, cx = 0;
  if (t.Images) ImageList_GetIconSize(t.Images, &cx, &cy);
  return std::max(FontHeight(t.Font) + 3, cy + 1);
}

bool Expanded(const TNode* n) { return n->State & TVIS_EXPANDED; }
// The flag lets an item show a button before it has children, so the parent can add them when it
// is told of the expansion.
bool HasButton(const TNode* n) { return !n->Children.empty() || n->ChildrenFlag != 0; }

// Depth first, a node before its children, which is the order on screen. Children of a collapsed
// node are passed over, and n itself is not added, so the root gets no row.
void Visible(const TNode* n, std::vector<TNode*>& out) {
  for (TNode* c : n->Children) {
    out.push_back(c);
    if (Expanded(c)) Visible(c, out);
  }
}

// Built anew on each call, so there is no cached list to keep in step with the tree. The pointers
// in it hold until a node is deleted.
std::vector<TNode*> VisibleRows(TTree& t) {
  std::vector<TNode*> v;
  Visible(&t.Root, v);
  return v;
}

// The index counts from the top of the tree, not of the window; -1 means the item lies under a
// collapsed ancestor.
int RowOf(TTree& t, const TNode* n) {
  const std::vector<TNode*> rows = VisibleRows(t);
  auto it = std::find(rows.begin(), rows.end(), n);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

// Top-level items have depth 0, since the unseen root is not counted.
int Depth(const TNode* n) {
  int d = 0;
  for (const TNode* p = n->Parent; p && p->Parent; p = p->Parent) ++d;
  return d;
}

// Where the row's content starts. TVS_LINESATROOT adds a level for the button cell: depth 1 with
// an indent of 19 gives 38. Without it a top-level item starts at 0, its button cell lies at -19,
// and the tests for Button.Left >= 0 leave it out.
int LevelIndent(const TTree& t, const TNode* n) {
  const DWORD st = StyleOf(t.Wnd);
  const bool atRoot = (st & TVS_LINESATROOT) && (st & (TVS_HASLINES | TVS_HASBUTTONS));
  return (Depth(n) + (atRoot ? 1 : 0)) * t.Indent;
}

SIZE ImageSizeOf(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return {cx, cy};
}

// A callback label is asked of the parent on every call and not kept. The parent may fill buf or
// point pszText at its own text; either is copied into a String before buf goes away. A null or
// still unanswered pointer gives an empty label.
String TextOf(TTree& t, TNode* n) {
  if (!n->TextCallback) return n->Text;
  char16_t buf[264] = {};
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = Handle(n);
  di.item.pszText = buf;
  di.item.cchTextMax = 260;
  di.item.lParam = n->Param;
  SendTreeNotify(t.Wnd, &di.hdr, TVN_GETDISPINFOW);
  return di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACKW ? String(di.item.pszText) : String();
}

// The image of a node, asked of the parent when the node's is I_IMAGECALLBACK.
int ImageOf(TTree& t, TNode* n, bool selected) {
  const int own = selected ? n->SelectedImage : n->Image;
  if (own != I_IMAGECALLBACK) return own;
  NMTVDISPINFOW di{};
  di.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  di.item.hItem = Handle(n);
  di.item.lParam = n->Param;
  // Preset so that a parent that does not answer leaves I_IMAGECALLBACK, which is negative, and
  // Paint then draws no image.
  di.item.iImage = di.item.iSelectedImage = I_IMAGECALLBACK;
  SendTreeNotify(t.Wnd, &di.hdr, TVN_GETDISPINFOW);
  return selected ? di.item.iSelectedImage : di.item.iImage;
}

// The parts of a row: the button cell, the state image, the image, the label.
struct TRowParts {
  TRect Row, Button, StateIcon, Icon, Label;
};

// Lays the parts out from left to right, with x as the running edge. A missing part gets zero
// width, which lets HitTest compare right edges in turn without special cases. With an indent of
// 19, root lines, 16-pixel images and a text 40 wide, a top-level row has its button at 0 to 19,
// its icon at 19 to 35 and its label at 36 to 80.
TRowParts PartsOf(TTree& t, TNode* n, int row) {
  TRowParts p;
  const TRect c = Client(t.Wnd);
  const int h = RowHeight(t);
  // Rows above the first visible one get a negative y, so their rectangles lie outside the client
  // area.
  const int y = (row - t.Top) * h;
  p.Row = {c.Left, y, c.Right, y + h};
  int x = LevelIndent(t, n);
  p.Button = {x - t.Indent, y, x, y + h};
  if (t.States && (n->State & TVIS_STATEIMAGEMASK)) {
    p.StateIcon = {x, y, x + ImageSizeOf(t.States).cx, y + h};
    x = p.StateIcon.Right;
  } else {
    p.StateIcon = {x, y, x, y + h};
  }
  if (t.Images) {
    p.Icon = {x, y, x + ImageSizeOf(t.Images).cx, y + h};
    x = p.Icon.Right + 1;
  } else {
    p.Icon = {x, y, x, y + h};
  }
  p.Label = {x, y, x + TextWidth(t.Font, TextOf(t, n)) + 4, y + h};
  return p;
}

void UpdateScroll(TTree& t) {
  if (StyleOf(t.Wnd) & TVS_NOSCROLL) return;
  const int rows = int(VisibleRows(t).size());
  const int page = std::max(1, Client(t.Wnd).Height() / RowHeight(t));
  // Callers may move Top past either end and leave the correction to this clamp. With 50 rows and
  // a page of 10 the last allowed Top is 40; when everything fits it is 0.
  t.Top = std::clamp(t.Top, 0, std::max(0, rows - page));
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, std::max(0, rows - 1), UINT(page), t.Top, 0};
  SetScrollInfo(t.Wnd, SB_VERT, &si, TRUE);
}

// Calling this once after a batch of changes is enough, as in OnDeleteItem, because the row count
// is taken from the tree at this point.
void Changed(TTree& t) {
  UpdateScroll(t);
  InvalidateRect(t.Wnd, nullptr, TRUE);
}

void FillItem(TTree& t, TNode* n, TVITEMW& it, UINT mask) {
  it.mask = mask;
  it.hItem = Handle(n);
  // For a null node the handle is null and the other fields keep the zeros NotifyTree put there,
  // which is how a notice says that there is no old or new item.
  if (!n) return;
  it.state = n->State;
  it.stateMask = 0xFFFF;
  it.lParam = n->Param;
  it.iImage = n->Image;
  it.iSelectedImage = n->SelectedImage;
  it.cChildren = HasButton(n) ? 1 : 0;
  (void)t;
}

// Returns the parent's answer; for the notices sent before a change, Expand and Select take
// nonzero as a refusal.
LRESULT NotifyTree(TTree& t, UINT code, UINT action, TNode* oldNode, TNode* newNode, POINT pt = {0, 0}) {
  NMTREEVIEWW nm{};
  nm.action = action;
  FillItem(t, oldNode, nm.itemOld, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
  FillItem(t, newNode, nm.itemNew, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
  nm.ptDrag = pt;
  return SendTreeNotify(t.Wnd, &nm.hdr, code);
}

bool Alive(HWND wnd, TNode* n) {
  TTree* t = Get(wnd);
  return t && n && t->Nodes.count(n->Id);
}

void EnsureVisible(TTree& t, TNode* n);

// Expands, collapses or toggles; the parent is asked when told to or when
// the item never was expanded before.
bool Expand(TTree& t, TNode* n, UINT code, bool byUser) {
  const HWND wnd = t.Wnd;
  // The low two bits hold the action; TVE_COLLAPSERESET is a separate flag beside them and is
  // tested on code itself.
  UINT action = code & 3;
  if (action == TVE_TOGGLE) action = Expanded(n) ? TVE_COLLAPSE : TVE_EXPAND;
  const bool expand = action == TVE_EXPAND;
  // An item already in the wanted state is left alone and nothing is sent, except that a collapse
  // with reset goes on.
  if (expand == Expanded(n) && !(code & TVE_COLLAPSERESET)) return false;
  if (expand && !HasButton(n)) return false;
  // An expansion asked for by the program is told to the parent just the first time, while
  // TVIS_EXPANDEDONCE is clear; those made by the user are told each time. OnExpand clears the
  // flag on a reset, so the parent is asked to fill the item again.
  const bool notify = byUser || !(n->State & TVIS_EXPANDEDONCE);
  if (notify && NotifyTree(t, TVN_ITEMEXPANDINGW, action, nullptr, n)) return false;
  if (!Alive(wnd, n)) return false;
  if (expand)
    n->State |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else
    n->State &= ~UINT(TVIS_EXPANDED);
  // a collapsed item hides its selected descendant: the selection moves up
  if (!expand && t.Selected && t.Selected != n) {
    // Climbs from the selected item; meeting n on the way proves that the collapse hides it. The
    // flag and the pointer change together, as the selected item is the one meant to carry
    // TVIS_SELECTED.
    for (TNode* p = t.Selected->Parent; p; p = p->Parent)
      if (p == n) {
        t.Selected->State &= ~UINT(TVIS_SELECTED);
        t.Selected = n;
        n->State |= TVIS_SELECTED;
        break;
      }
  }
  Changed(t);
  if (notify) NotifyTree(t, TVN_ITEMEXPANDEDW, action, nullptr, n);
  return true;
}

void EnsureVisible(TTree& t, TNode* n) {
  // Opens the collapsed ancestors, the nearest first. If the parent refuses one, the item still
  // has no row and the function returns without scrolling.
  for (TNode* p = n->Parent; p && p->Parent; p = p->Parent)
    if (!Expanded(p)) Expand(t, p, TVE_EXPAND, false);
  const int row = RowOf(t, n);
  if (row < 0) return;
  const int page = std::max(1, Client(t.Wnd).Height() / RowHeight(t));
  // Scrolls no further than needed: with a page of 10 and Top at 0, row 12 sets Top to 3, so it
  // becomes the last full row; a row above the window becomes the first.
  if (row < t.Top)
    t.Top = row;
  else if (row >= t.Top + page)
    t.Top = row - page + 1;
  Changed(t);
}

// Selects n, or nothing when n is null. The parent can refuse through TVN_SELCHANGING, and
// TVN_SELCHANGED follows after the flags, the scroll position and t.Selected are up to date.
// Choosing the present item again succeeds without notices.
bool Select(TTree& t, TNode* n, UINT action) {
  if (n == t.Selected) return true;
  const HWND wnd = t.Wnd;
  TNode* old = t.Selected;
  if (NotifyTree(t, TVN_SELCHANGINGW, action, old, n)) return false;
  if (!Get(wnd) || (n && !Alive(wnd, n))) return false;
  // Uses t.Selected and not old, because the parent may have selected another item while it
  // handled the first notice.
  if (t.Selected && Alive(wnd, t.Selected)) t.Selected->State &= ~UINT(TVIS_SELECTED);
  t.Selected = n;
  if (n) {
    n->State |= TVIS_SELECTED;
    EnsureVisible(t, n);
  }
  InvalidateRect(wnd, nullptr, TRUE);
  NotifyTree(t, TVN_SELCHANGEDW, action, old && Alive(wnd, old) ? old : nullptr, n);
  return true;
}

// Children go first, from the last backwards, so the parent is told of a node after its
// descendants. It does not call Changed; the caller does that once when it has finished.
void DeleteNode(TTree& t, TNode* n) {
  const HWND wnd = t.Wnd;
  while (!n->Children.empty() && Alive(wnd, n)) DeleteNode(t, n->Children.back());
  if (!Alive(wnd, n)) return;
  NotifyTree(t, TVN_DELETEITEMW, 0, n, nullptr);
  // the parent may have deleted it, or the whole tree, while it was told
  if (!Alive(wnd, n)) return;
  if (t.Editing == n && t.Edit) {
    // The fields are cleared before the editor is destroyed, so an end-of-edit message it sends on
    // the way out no longer matches t.Edit and is dropped by TreeProc.
    HWND e = t.Edit;
    t.Edit = nullptr;
    t.Editing = nullptr;
    DestroyWindow(e);
  }
  // The remaining pointers to the node must go before Nodes.erase frees it.
  if (t.Selected == n) t.Selected = nullptr;
  if (t.DropHilite == n) t.DropHilite = nullptr;
  auto& sib = n->Parent->Children;
  sib.erase(std::find(sib.begin(), sib.end(), n));
  t.Nodes.erase(n->Id);
}

TNode* Insert(TTree& t, const TVINSERTSTRUCTW& ins) {
  // A null parent handle and TVI_ROOT both mean top level; an unknown handle makes the insertion
  // fail with null.
  TNode* parent = (!ins.hParent || ins.hParent == TVI_ROOT) ? &t.Root : NodeOf(t, ins.hParent);
  if (!parent) return nullptr;
  auto node = std::make_unique<TNode>();
  TNode* n = node.get();
  n->Id = t.NextId;
  t.NextId += 0x10;
  n->Parent = parent;
  const TVITEMW& it = ins.item;
  if (it.mask & TVIF_TEXT) {
    n->TextCallback = it.pszText == LPSTR_TEXTCALLBACKW;
    if (!n->TextCallback && it.pszText) n->Text = it.pszText;
  }
  if (it.mask & TVIF_IMAGE) n->Image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n->SelectedImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) n->Param = it.lParam;
  // A new item can start out expanded but not selected: selection has to go through Select, which
  // keeps t.Selected and the flag in step.
  if (it.mask & TVIF_STATE) n->State = it.state & it.stateMask & ~UINT(TVIS_SELECTED);
  if (it.mask & TVIF_CHILDREN) n->ChildrenFlag = it.cChildren;
  auto& sib = parent->Children;
  // The end is the default place, and it also serves TVI_LAST, a null handle and a sibling that is
  // not found under this parent.
  auto at = sib.end();
  if (ins.hInsertAfter == TVI_FIRST) {
    at = sib.begin();
  } else if (ins.hInsertAfter == TVI_SORT) {
    // Goes before the first sibling with a greater label, so an equal one stays ahead: a second
    // "b" among a, b, c lands between b and c. The siblings are taken to be in order already, and
    // the stored Text is compared.
    at = std::find_if(sib.begin(), sib.end(), [&](TNode* s) { return AnsiCompareText(s->Text, n->Text) > 0; });
  } else if (ins.hInsertAfter && ins.hInsertAfter != TVI_LAST) {
    TNode* after = NodeOf(t, ins.hInsertAfter);
    auto pos = std::find(sib.begin(), sib.end(), after);
    if (pos != sib.end()) at = pos + 1;
  }
  sib.insert(at, n);
  // Moving the pointer into the map does not move the node, so n, already listed among its
  // siblings, stays valid.
  t.Nodes.emplace(n->Id, std::move(node));
  Changed(t);
  return n;
}

// Returns 1 when the point is on a row, with the item in hit and the part in flags. Points outside
// the client area are sorted out first, above and below before left and right, and give no item.
int HitTest(TTree& t, POINT p, UINT* flags, TNode** hit) {
  *hit = nullptr;
  const TRect c = Client(t.Wnd);
  if (p.Y < 0) {
    *flags = TVHT_ABOVE;
    return 0;
  }
  if (p.Y >= c.Bottom) {
    *flags = TVHT_BELOW;
    return 0;
  }
  if (p.X < 0) {
    *flags = TVHT_TOLEFT;
    return 0;
  }
  if (p.X >= c.Right) {
    *flags = TVHT_TORIGHT;
    return 0;
  }
  const std::vector<TNode*> rows = VisibleRows(t);
  // With rows of 19 and Top at 3, y = 40 is the third row in the window, so row 5.
  const int row = t.Top + p.Y / RowHeight(t);
  if (row >= int(rows.size())) {
    *flags = TVHT_NOWHERE;
    return 0;
  }
  TNode* n = rows[size_t(row)];
  *hit = n;
  const TRowParts parts = PartsOf(t, n, row);
  // The button cell lies within the indent, so it must be tested first. After that the parts
  // follow from left to right and comparing right edges is enough. Without a button to show, the
  // same spot counts as indent.
  if (p.X >= parts.Button.Left && p.X < parts.Button.Right && HasButton(n) && (StyleOf(t.Wnd) & TVS_HASBUTTONS) &&
      parts.Button.Left >= 0)
    *flags = TVHT_ONITEMBUTTON;
  else if (p.X < parts.StateIcon.Left)
    *flags = TVHT_ONITEMINDENT;
  else if (p.X < parts.StateIcon.Right)
    *flags = TVHT_ONITEMSTATEICON;
  else if (p.X < parts.Icon.Right)
    *flags = TVHT_ONITEMICON;
  else if (p.X < parts.Label.Right)
    *flags = TVHT_ONITEMLABEL;
  else
    *flags = TVHT_ONITEMRIGHT;
  return 1;
}

void Paint(TTree& t, HDC dc) {
  const HWND wnd = t.Wnd;
  const TRect c = Client(wnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(dc, ControlFont(t.Font));
  SetBkMode(dc, TRANSPARENT);
  const std::vector<TNode*> rows = VisibleRows(t);
  const int h = RowHeight(t);
  const DWORD st = StyleOf(wnd);
  const COLORREF line = GetSysColor(COLOR_3DSHADOW);
  // Dots start on an even coordinate, so the pattern runs on from row to row when the height is
  // odd: a row beginning at 19 puts its first dot at 20.
  auto dotsV = [&](int x, int y0, int y1) {
    for (int y = y0 + (y0 & 1); y < y1; y += 2) SetPixel(dc, x, y, line);
  };
  auto dotsH = [&](int x0, int x1, int y) {
    for (int x = x0 + (x0 & 1); x < x1; x += 2) SetPixel(dc, x, y, line);
  };
  // A later sibling means that the trunk line goes on below this row.
  auto hasNext = [](const TNode* n) { return n->Parent && n->Parent->Children.back() != n; };
  for (int r = t.Top; r < int(rows.size()) && (r - t.Top) * h < c.Bottom && Get(wnd); ++r) {
    TNode* n = rows[size_t(r)];
    const TRowParts p = PartsOf(t, n, r);
    if ((st & TVS_HASLINES) && p.Button.Left >= 0) {
      // this item's branch, and the trunks of its ancestors that go on below
      const int mx = (p.Button.Left + p.Button.Right) / 2, my = (p.Button.Top + p.Button.Bottom) / 2;
      const bool first = n->Parent == &t.Root && n->Parent->Children.front() == n;
      // The trunk begins at the row's top, except for the very first item, which has nothing above
      // it, and stops at the branch for a last sibling.
      dotsV(mx, first ? my : p.Row.Top, hasNext(n) ? p.Row.Bottom : my + 1);
      dotsH(mx, p.Button.Right, my);
      int x = mx;
      // Steps one indent to the left per ancestor and draws its trunk through the whole row if it
      // has a later sibling further down.
      for (const TNode* a = n->Parent; a && a->Parent; a = a->Parent) {
        x -= t.Indent;
        if (hasNext(a) && x >= 0) dotsV(x, p.Row.Top, p.Row.Bottom);
      }
    }
    if ((st & TVS_HASBUTTONS) && HasButton(n) && p.Button.Left >= 0) {
      const int bx = (p.Button.Left + p.Button.Right) / 2, by = (p.Button.Top + p.Button.Bottom) / 2;
      // A box of 9 by 9 pixels around the centre, filled first so that it covers the dotted lines.
      // The minus is 5 pixels wide, and a collapsed item gets a vertical bar of 5 to make a plus.
      TRect box{bx - 4, by - 4, bx + 5, by + 5};
      FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(dc, &box, GetSysColorBrush(COLOR_3DSHADOW));
      TRect minus{bx - 2, by, bx + 3, by + 1};
      FillRect(dc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!Expanded(n)) {
        TRect plus{bx, by - 2, bx + 1, by + 3};
        FillRect(dc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    // The state image's index sits in bits 12 to 15 of State: 0x2000 draws image 2, and 0 means
    // that there is none.
    if (t.States && (n->State & TVIS_STATEIMAGEMASK))
      ImageList_Draw(t.States, int((n->State & TVIS_STATEIMAGEMASK) >> 12), dc, p.StateIcon.Left, p.StateIcon.Top,
                     ILD_NORMAL);
    // Without the focus the selection is shown just when the style asks for it, and then in the
    // face colour instead of the highlight. This also decides which of the item's two images is
    // drawn.
    const bool sel = n == t.Selected && (t.Focused || (st & TVS_SHOWSELALWAYS));
    if (t.Images) {
      const int image = ImageOf(t, n, sel);
      if (!Get(wnd)) break;
      if (image >= 0) ImageList_Draw(t.Images, image, dc, p.Icon.Left, p.Icon.Top, ILD_NORMAL);
    }
    const bool hilite = sel || n == t.DropHilite;
    TRect label = p.Label;
    if (hilite) FillRect(dc, &label, GetSysColorBrush(t.Focused || n == t.DropHilite ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    SetTextColor(dc, GetSysColor(hilite && (t.Focused || n == t.DropHilite) ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const String text = TextOf(t, n);
    TRect tr{label.Left + 2, label.Top, label.Right, label.Bottom};
    DrawText(dc, text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (sel && t.Focused) DrawFocusRect(dc, &label);
  }
  SelectObject(dc, old);
}

void EndEdit(TTree& t, bool cancel);

HWND BeginEdit(TTree& t, TNode* n) {
  const HWND wnd = t.Wnd;
  // An edit still open is finished as accepted, not cancelled, before a new one starts.
  if (t.Edit) EndEdit(t, false);
  if (!Alive(wnd, n)) return nullptr;
  EnsureVisible(t, n);
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
  di.item.hItem = Handle(n);
  di.item.lParam = n->Param;
  // A nonzero answer from the parent refuses the edit.
  if (SendTreeNotify(wnd, &di.hdr, TVN_BEGINLABELEDITW) || !Alive(wnd, n)) return nullptr;
  // Measured after EnsureVisible, which may have scrolled, so the editor lands on the label's
  // present place. It is 20 wider than the label but at least 60: a label of 30 gets 60.
  const TRect label = PartsOf(t, n, RowOf(t, n)).Label;
  const String text = TextOf(t, n);
  HWND edit =
      CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.Left,
                     label.Top, std::max<int>(label.Width() + 20, 60), label.Height(), wnd, nullptr, 0, nullptr);
  if (!edit || !Alive(wnd, n)) return nullptr;
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(t.Font), 0);
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditorProc));
  // Both fields are set before SetFocus, whose messages may already lead back into this control.
  t.Edit = edit;
  t.Editing = n;
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  return edit;
}

// Closes the editor and offers its text to the parent; a cancelled edit sends a null pszText. The
// new label is kept if the parent answers nonzero and the item's text is its own, not a callback.
void EndEdit(TTree& t, bool cancel) {
  HWND edit = t.Edit;
  TNode* n = t.Editing;
  if (!edit) return;
  // Cleared first: whatever the notice or DestroyWindow sets off finds no open edit and returns
  // early, so one edit is reported once.
  t.Edit = nullptr;
  t.Editing = nullptr;
  const HWND wnd = t.Wnd;
  const int len = GetWindowTextLength(edit);
  // One character more for the terminator that GetWindowText writes; it is cut off again below.
  String text(size_t(len) + 1, u'\0');
  GetWindowText(edit, text.data(), len + 1);
  text.resize(size_t(len));
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
  di.item.hItem = Handle(n);
  di.item.lParam = n ? n->Param : 0;
  di.item.pszText = cancel ? nullptr : text.data();
  di.item.cchTextMax = len + 1;
  const LRESULT accept = SendTreeNotify(wnd, &di.hdr, TVN_ENDLABELEDITW);
  if (!cancel && accept && Alive(wnd, n) && !n->TextCallback) {
    n->Text = text;
    InvalidateRect(wnd, nullptr, TRUE);
  }
  // Asked before the editor is destroyed. The focus returns to the tree if the editor had it, and
  // is left alone if the user has moved elsewhere.
  const bool hadFocus = GetFocus() == edit;
  DestroyWindow(edit);
  if (hadFocus && IsWindow(wnd)) SetFocus(wnd);
}

// The parent hears of the key first, and its answer is not used. Keys that move set to, and the
// one Select at the end acts on it; keys that expand or collapse leave it null.
void KeyDown(TTree& t, WPARAM vk) {
  const HWND wnd = t.Wnd;
  NMTVKEYDOWN kd{};
  kd.wVKey = WORD(vk);
  SendTreeNotify(wnd, &kd.hdr, TVN_KEYDOWN);
  if (!Get(wnd)) return;
  const std::vector<TNode*> rows = VisibleRows(t);
  if (rows.empty()) return;
  TNode* cur = t.Selected ? t.Selected : rows.front();
  const int row = std::max(0, RowOf(t, cur));
  const int page = std::max(1, Client(wnd).Height() / RowHeight(t));
  TNode* to = nullptr;
  switch (vk) {
    case VK_UP: to = rows[size_t(std::max(0, row - 1))]; break;
    case VK_DOWN: to = rows[size_t(std::min<int>(int(rows.size()) - 1, row + 1))]; break;
    // A page step keeps one row in common: with a page of 10, row 12 goes up to 3 or down to 21,
    // within the ends of the list.
    case VK_PRIOR: to = rows[size_t(std::max(0, row - page + 1))]; break;
    case VK_NEXT: to = rows[size_t(std::min<int>(int(rows.size()) - 1, row + page - 1))]; break;
    case VK_HOME: to = rows.front(); break;
    case VK_END: to = rows.back(); break;
    // Left first collapses an open item and moves to its parent on the next press; a top-level
    // item stays, as the unseen root cannot be selected. Right mirrors this with the first child.
    case VK_LEFT:
      if (Expanded(cur))
        Expand(t, cur, TVE_COLLAPSE, true);
      else if (cur->Parent && cur->Parent->Parent)
        to = cur->Parent;
      break;
    case VK_RIGHT:
      if (HasButton(cur) && !Expanded(cur))
        Expand(t, cur, TVE_EXPAND, true);
      else if (!cur->Children.empty())
        to = cur->Children.front();
      break;
    case VK_ADD: Expand(t, cur, TVE_EXPAND, true); break;
    case VK_SUBTRACT: Expand(t, cur, TVE_COLLAPSE, true); break;
    case VK_F2:
      if (StyleOf(wnd) & TVS_EDITLABELS) BeginEdit(t, cur);
      break;
    default: break;
  }
  if (to && Get(wnd)) Select(t, to, TVC_BYKEYBOARD);
}

// A typed letter selects the next visible row whose label starts with the
// letters typed so far (a pause starts over), as a list box does.
void Char(TTree& t, char16_t c) {
  if (c < 0x20) return;
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps to zero.
  if (now - t.SearchTime > 1000) t.Search.clear();
  t.SearchTime = now;
  t.Search += c;
  const std::vector<TNode*> rows = VisibleRows(t);
  if (rows.empty()) return;
  // -1 without a selection, so that the first letter starts at row 0.
  const int cur = t.Selected ? std::max(0, RowOf(t, t.Selected)) : -1;
  // a first letter looks past the present row, more letters may keep it
  const int start = t.Search.size() == 1 ? cur + 1 : std::max(cur, 0);
  const String want = AnsiUpperCase(t.Search);
  for (size_t k = 0; k < rows.size(); ++k) {
    // Wraps past the last row. With Alpha, Beta, Bravo and Alpha selected, "b" finds Beta, and "r"
    // typed soon after searches "br" from Beta on and finds Bravo.
    TNode* n = rows[(size_t(start) + k) % rows.size()];
    const String label = TextOf(t, n);
    if (label.size() >= want.size() && AnsiUpperCase(label.substr(0, want.size())) == want) {
      Select(t, n, TVC_BYKEYBOARD);
      return;
    }
  }
}

// Copies what fits and ends it with a zero: "Hello" into a buffer of 4 gives "Hel" and returns 3.
LRESULT CopyText(const String& s, TVITEMW& it) {
  if (!it.pszText || it.cchTextMax <= 0) return 0;
  const size_t n = std::min<size_t>(s.size(), size_t(it.cchTextMax) - 1);
  std::copy_n(s.data(), n, it.pszText);
  it.pszText[n] = 0;
  return LRESULT(n);
}

// The first switch answers the codes that need no starting item, the second those that do, for
// which a null n gives null.
TNode* NextOf(TTree& t, TNode* n, UINT code) {
  switch (code) {
    case TVGN_ROOT: return t.Root.Children.empty() ? nullptr : t.Root.Children.front();
    case TVGN_CARET: return t.Selected;
    case TVGN_DROPHILITE: return t.DropHilite;
    case TVGN_FIRSTVISIBLE: {
      const std::vector<TNode*> rows = VisibleRows(t);
      return t.Top < int(rows.size()) ? rows[size_t(t.Top)] : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const std::vector<TNode*> rows = VisibleRows(t);
      return rows.empty() ? nullptr : rows.back();
    }
    default: break;
  }
  if (!n) return nullptr;
  switch (code) {
    // A top-level item reports no parent, because the root has no handle to give out.
    case TVGN_PARENT: return n->Parent && n->Parent->Parent ? n->Parent : nullptr;
    case TVGN_CHILD: return n->Children.empty() ? nullptr : n->Children.front();
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      auto& sib = n->Parent->Children;
      auto it = std::find(sib.begin(), sib.end(), n);
      if (code == TVGN_NEXT) return it + 1 == sib.end() ? nullptr : *(it + 1);
      return it == sib.begin() ? nullptr : *(it - 1);
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const std::vector<TNode*> rows = VisibleRows(t);
      // Here visible means not under a collapsed ancestor: the next row may well lie below the
      // window's edge. A hidden item has no neighbours.
      auto it = std::find(rows.begin(), rows.end(), n);
      if (it == rows.end()) return nullptr;
      if (code == TVGN_NEXTVISIBLE) return it + 1 == rows.end() ? nullptr : *(it + 1);
      return it == rows.begin() ? nullptr : *(it - 1);
    }
    default: return nullptr;
  }
}

// A stable sort, so equal items keep their order. The callback gets the items' Param values, not
// their handles; without one the labels are compared.
void SortChildren(TTree& t, TNode* n, bool recurse, const TVSORTCB* cb) {
  auto& sib = n->Children;
  if (cb)
    std::stable_sort(sib.begin(), sib.end(),
                     [&](TNode* a, TNode* b) { return cb->lpfnCompare(a->Param, b->Param, cb->lParam) < 0; });
  else
    std::stable_sort(sib.begin(), sib.end(),
                     [&](TNode* a, TNode* b) { return AnsiCompareText(TextOf(t, a), TextOf(t, b)) < 0; });
  if (recurse)
    for (TNode* c : sib) SortChildren(t, c, true, cb);
}

// Done at WM_DESTROY because the window and its state still exist then for the notices; the state
// itself is freed later, at WM_NCDESTROY.
LRESULT OnDestroy(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // items are gone with the window: each is still told to the parent
  while (!t.Root.Children.empty() && Get(wnd)) DeleteNode(t, t.Root.Children.back());
  return 0;
}

LRESULT OnSetFont(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  t.Font = reinterpret_cast<HFONT>(wParam);
  Changed(t);
  return 0;
}

LRESULT OnFocusChange(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  t.Focused = msg == WM_SETFOCUS;
  FocusNotice(wnd, msg);
  return 0;
}

LRESULT OnButtonDown(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (t.Edit) EndEdit(t, false);
  if (GetFocus() != wnd) SetFocus(wnd);
  if (!Get(wnd)) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  TNode* n = nullptr;
  HitTest(t, p, &flags, &n);
  // A press on the button toggles the item and nothing more: no selection and no NM_CLICK.
  if (msg == WM_LBUTTONDOWN && n && flags == TVHT_ONITEMBUTTON) {
    Expand(t, n, TVE_TOGGLE, true);
    return 0;
  }
  // The right button reports its click but does not select. With TVS_FULLROWSELECT the indent and
  // the space after the label select as well.
  if (msg == WM_LBUTTONDOWN && n && (flags & TVHT_ONITEM || (StyleOf(wnd) & TVS_FULLROWSELECT)))
    Select(t, n, TVC_BYMOUSE);
  if (!Get(wnd)) return 0;
  NMHDR hdr{};
  SendTreeNotify(wnd, &hdr, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
  return 0;
}

LRESULT OnButtonDblClk(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  TNode* n = nullptr;
  HitTest(t, p, &flags, &n);
  NMHDR hdr{};
  // the parent may handle the double click; else it toggles the item
  if (!SendTreeNotify(wnd, &hdr, NM_DBLCLK) && Alive(wnd, n) && (flags & TVHT_ONITEM))
    Expand(*Get(wnd), n, TVE_TOGGLE, true);
  return 0;
}

LRESULT OnMouseWheel(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Three rows a notch: a delta of 120 moves Top up by 3, one of -240 down by 6.
  t.Top -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
  Changed(t);
  return 0;
}

LRESULT OnScroll(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int page = std::max(1, Client(wnd).Height() / RowHeight(t));
  switch (LOWORD(wParam)) {
    case SB_LINEUP: --t.Top; break;
    case SB_LINEDOWN: ++t.Top; break;
    case SB_PAGEUP: t.Top -= page; break;
    case SB_PAGEDOWN: t.Top += page; break;
    case SB_TOP: t.Top = 0; break;
    // Far past the end on purpose; the clamp in UpdateScroll brings it back to the last page.
    case SB_BOTTOM: t.Top = 1 << 24; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: t.Top = int16_t(HIWORD(wParam)); break;
    default: return 0;
  }
  Changed(t);
  return 0;
}

LRESULT OnInsertItem(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
  return ins ? reinterpret_cast<LRESULT>(Handle(Insert(t, *ins))) : 0;
}

LRESULT OnDeleteItem(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto h = reinterpret_cast<HTREEITEM>(lParam);
  // TVI_ROOT or a null handle empties the whole tree.
  if (h == TVI_ROOT || !h) {
    while (!t.Root.Children.empty() && Get(wnd)) DeleteNode(t, t.Root.Children.back());
  } else {
    TNode* n = NodeOf(t, h);
    if (!n) return FALSE;
    DeleteNode(t, n);
  }
  if (Get(wnd)) Changed(t);
  return TRUE;
}

LRESULT OnExpand(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TNode* n = NodeOf(t, reinterpret_cast<HTREEITEM>(lParam));
  if (!n) return FALSE;
  const bool reset = wParam & TVE_COLLAPSERESET;
  const bool done = Expand(t, n, UINT(wParam), false);
  // A reset forgets that the item was ever expanded and deletes its children, so the next
  // expansion asks the parent to supply them again.
  if (reset && Alive(wnd, n)) {
    n->State &= ~UINT(TVIS_EXPANDEDONCE | TVIS_EXPANDED);
    while (!n->Children.empty() && Get(wnd)) DeleteNode(t, n->Children.back());
    if (Get(wnd)) Changed(t);
  }
  return done || reset;
}

LRESULT OnSelectItem(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto h = reinterpret_cast<HTREEITEM>(lParam);
  TNode* n = h ? NodeOf(t, h) : nullptr;
  // A null handle is allowed and clears the selection or the drop mark; a handle that finds no
  // item is an error.
  if (h && !n) return FALSE;
  switch (wParam & 0xFF) {
    case TVGN_CARET: return Select(t, n, TVC_UNKNOWN);
    case TVGN_DROPHILITE:
      t.DropHilite = n;
      InvalidateRect(wnd, nullptr, TRUE);
      return TRUE;
    case TVGN_FIRSTVISIBLE:
      if (!n) return FALSE;
      // Opens the ancestors first, since a hidden item has no row to put at the top. Near the end
      // the clamp may leave it lower: of 50 rows with a page of 10, row 45 gives Top 40.
      EnsureVisible(t, n);
      t.Top = std::max(0, RowOf(t, n));
      Changed(t);
      return TRUE;
    default: return FALSE;
  }
}

LRESULT OnGetItem(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<TVITEMW*>(lParam);
  TNode* n = it ? NodeOf(t, it->hItem) : nullptr;
  if (!n) return FALSE;
  if (it->mask & TVIF_TEXT) CopyText(TextOf(t, n), *it);
  if (!Alive(wnd, n)) return FALSE;
  // The stored numbers are returned as they are, so an image left to the parent reads back as
  // I_IMAGECALLBACK.
  if (it->mask & TVIF_IMAGE) it->iImage = n->Image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->SelectedImage;
  if (it->mask & TVIF_STATE) it->state = n->State & it->stateMask;
  if (it->mask & TVIF_PARAM) it->lParam = n->Param;
  // Real children count before the flag given by the caller.
  if (it->mask & TVIF_CHILDREN) it->cChildren = n->Children.empty() ? n->ChildrenFlag : 1;
  return TRUE;
}

LRESULT OnSetItem(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const TVITEMW*>(lParam);
  TNode* n = it ? NodeOf(t, it->hItem) : nullptr;
  if (!n) return FALSE;
  if (it->mask & TVIF_TEXT) {
    n->TextCallback = it->pszText == LPSTR_TEXTCALLBACKW;
    n->Text = n->TextCallback || !it->pszText ? String() : String(it->pszText);
  }
  if (it->mask & TVIF_IMAGE) n->Image = it->iImage;
  if (it->mask & TVIF_SELECTEDIMAGE) n->SelectedImage = it->iSelectedImage;
  if (it->mask & TVIF_PARAM) n->Param = it->lParam;
  if (it->mask & TVIF_CHILDREN) n->ChildrenFlag = it->cChildren;
  if (it->mask & TVIF_STATE) {
    // selection and expansion go through their own paths
    const UINT mask = it->stateMask & ~UINT(TVIS_SELECTED | TVIS_EXPANDED);
    // Bits outside the mask keep their value: with mask 0xF000 and state 0x2000 just the state
    // image changes.
    n->State = (n->State & ~mask) | (it->state & mask);
    if (it->stateMask & TVIS_EXPANDED) Expand(t, n, (it->state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE, false);
    if ((it->stateMask & TVIS_SELECTED) && Get(wnd) && Alive(wnd, n))
      Select(t, (it->state & TVIS_SELECTED) ? n : nullptr, TVC_UNKNOWN);
  }
  if (Get(wnd)) Changed(t);
  return TRUE;
}

LRESULT OnGetItemState(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TNode* n = NodeOf(t, reinterpret_cast<HTREEITEM>(wParam));
  return n ? LRESULT(n->State & UINT(lParam)) : 0;
}

LRESULT OnGetItemRect(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return FALSE;
  HTREEITEM h;
  // The caller passes the item's handle in the first bytes of the rectangle that will take the
  // result, so it is read out before r is written.
  std::memcpy(&h, r, sizeof h);
  TNode* n = NodeOf(t, h);
  const int row = n ? RowOf(t, n) : -1;
  // An item under a collapsed ancestor has no rectangle. One scrolled out of view does, outside
  // the client area.
  if (row < 0) return FALSE;
  const TRowParts p = PartsOf(t, n, row);
  *r = wParam ? p.Label : p.Row;
  return TRUE;
}

LRESULT OnHitTest(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
  if (!info) return 0;
  TNode* n = nullptr;
  HitTest(t, info->pt, &info->flags, &n);
  info->hItem = Handle(n);
  return reinterpret_cast<LRESULT>(info->hItem);
}

LRESULT OnEnsureVisible(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TNode* n = NodeOf(t, reinterpret_cast<HTREEITEM>(lParam));
  if (!n) return FALSE;
  EnsureVisible(t, n);
  return TRUE;
}

LRESULT OnSetItemHeight(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Taken before the change, so the caller gets the height in use even if it was worked out
  // automatically. Zero or less, such as -1, returns to the automatic height.
  const int old = RowHeight(t);
  t.ItemHeight = int(static_cast<intptr_t>(wParam)) <= 0 ? 0 : int(wParam);
  Changed(t);
  return old;
}

LRESULT OnSetImageList(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HIMAGELIST* slot = wParam == WPARAM(TVSIL_NORMAL) ? &t.Images : wParam == WPARAM(TVSIL_STATE) ? &t.States : nullptr;
  if (!slot) return 0;
  // The previous list goes back to the caller and is not destroyed here.
  HIMAGELIST old = std::exchange(*slot, reinterpret_cast<HIMAGELIST>(lParam));
  Changed(t);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnGetImageList(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<LRESULT>(wParam == WPARAM(TVSIL_NORMAL)  ? t.Images
                                   : wParam == WPARAM(TVSIL_STATE) ? t.States
                                                                   : nullptr);
}

LRESULT OnSortChildren(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // What lParam holds depends on the message: a TVSORTCB for the callback sort, else the parent's
  // handle. Sorting the levels below is offered for the plain sort alone.
  const TVSORTCB* cb = msg == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
  HTREEITEM h = cb ? cb->hParent : reinterpret_cast<HTREEITEM>(lParam);
  TNode* n = (!h || h == TVI_ROOT) ? &t.Root : NodeOf(t, h);
  if (!n || (msg == TVM_SORTCHILDRENCB && (!cb || !cb->lpfnCompare))) return FALSE;
  SortChildren(t, n, msg == TVM_SORTCHILDREN && wParam, cb);
  Changed(t);
  return TRUE;
}

LRESULT OnEditLabel(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TNode* n = NodeOf(t, reinterpret_cast<HTREEITEM>(lParam));
  return n ? reinterpret_cast<LRESULT>(BeginEdit(t, n)) : 0;
}

LRESULT OnEndEditLabelNow(TTree& t, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!t.Edit) return FALSE;
  EndEdit(t, wParam != 0);
  return TRUE;
}

LRESULT TreeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TTree* t = Get(wnd);
  if (msg == WM_NCCREATE) {
    t = new TTree;
    t->Wnd = wnd;
    // Remembered now, because SendTreeNotify still needs it if the tree later loses its parent.
    t->NotifyWnd = GetParent(wnd);
    t->Root.State = TVIS_EXPANDED;
    SetState(wnd, t);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!t) return DefWindowProc(wnd, msg, wParam, lParam);
  // The message number comes from a function call, so it cannot be a case label. Comparing the
  // editor's handle drops a late message from an edit that is already over.
  if (msg == EndLabelEditMessage()) {
    if (t->Edit && t->Edit == reinterpret_cast<HWND>(lParam)) EndEdit(*t, wParam != 0);
    return 0;
  }
  switch (msg) {
    case WM_DESTROY: return OnDestroy(*t, wnd, msg, wParam, lParam);
    case WM_NCDESTROY: return FreeState(t, wnd, msg, wParam, lParam);
    // Asks the dialog for characters as well as arrows, since typed letters search the labels.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: return OnSetFont(*t, wnd, msg, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->Font);
    // A new size changes how many rows make a page, so the scroll range and Top are set again.
    case WM_SIZE: Changed(*t); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(*t, wnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*t, wnd, msg, wParam, Paint);
    case WM_KEYDOWN: KeyDown(*t, wParam); return 0;
    case WM_CHAR: Char(*t, char16_t(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return OnButtonDown(*t, wnd, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnButtonDblClk(*t, wnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(*t, wnd, msg, wParam, lParam);
    case WM_VSCROLL: return OnScroll(*t, wnd, msg, wParam, lParam);
    case TVM_INSERTITEMW: return OnInsertItem(*t, wnd, msg, wParam, lParam);
    case TVM_DELETEITEM: return OnDeleteItem(*t, wnd, msg, wParam, lParam);
    case TVM_EXPAND: return OnExpand(*t, wnd, msg, wParam, lParam);
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(
          Handle(NextOf(*t, NodeOf(*t, reinterpret_cast<HTREEITEM>(lParam)), UINT(wParam))));
    case TVM_SELECTITEM: return OnSelectItem(*t, wnd, msg, wParam, lParam);
    case TVM_GETITEMW: return OnGetItem(*t, wnd, msg, wParam, lParam);
    case TVM_SETITEMW: return OnSetItem(*t, wnd, msg, wParam, lParam);
    case TVM_GETITEMSTATE: return OnGetItemState(*t, wnd, msg, wParam, lParam);
    case TVM_GETITEMRECT: return OnGetItemRect(*t, wnd, msg, wParam, lParam);
    case TVM_HITTEST: return OnHitTest(*t, wnd, msg, wParam, lParam);
    case TVM_ENSUREVISIBLE: return OnEnsureVisible(*t, wnd, msg, wParam, lParam);
    case TVM_GETCOUNT: return LRESULT(t->Nodes.size());
    case TVM_GETVISIBLECOUNT: return Client(wnd).Height() / RowHeight(*t);
    case TVM_GETINDENT: return t->Indent;
    case TVM_SETINDENT:
      t->Indent = std::max(5, int(wParam));
      Changed(*t);
      return 0;
    case TVM_SETITEMHEIGHT: return OnSetItemHeight(*t, wnd, msg, wParam, lParam);
    case TVM_GETITEMHEIGHT: return RowHeight(*t);
    case TVM_SETIMAGELIST: return OnSetImageList(*t, wnd, msg, wParam, lParam);
    case TVM_GETIMAGELIST: return OnGetImageList(*t, wnd, msg, wParam, lParam);
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: return OnSortChildren(*t, wnd, msg, wParam, lParam);
    case TVM_EDITLABELW: return OnEditLabel(*t, wnd, msg, wParam, lParam);
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(t->Edit);
    case TVM_ENDEDITLABELNOW: return OnEndEditLabelNow(*t, wnd, msg, wParam, lParam);
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlTreeView

namespace qvCtl {
void RegisterTreeView() {
  using namespace qvCtlTreeView;
  WNDCLASSW wc{};
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; without it OnButtonDblClk would
  // not be called.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &TreeProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_TREEVIEW;
  RegisterClass(&wc);
}
}  // namespace qvCtl
