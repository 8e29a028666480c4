#pragma once
// The list view's state and the services its message handlers share with
// its layout, painting and editing.

#include <vector>

#include "platform/WinImage.h"
#include "platform/controls/CtlPrivate.h"

namespace qvListView {
using namespace qvCtl;

constexpr int kHeaderId = 0;
constexpr int kEditId = 1;
constexpr int kIconCellW = 75, kIconCellH = 70;

struct TColumn {
  int Fmt = LVCFMT_LEFT;
  int Width = 50;
  String Text;
  int SubItem = 0;
  int Image = -1;
};

struct TSubItem {
  String Text;
  bool Callback = false;
  int Image = -1;
};

struct TItem {
  std::vector<TSubItem> Subs{1};  // [0] is the item's label
  int Image = 0;
  bool ImageCallback = false;
  UINT State = 0;
  LPARAM Param = 0;
  int Indent = 0;
  POINT Pos{-1, -1};  // icon views: where the item stands
};

struct TView {
  HWND Wnd = nullptr;
  HWND Header = nullptr;
  HWND Edit = nullptr;
  int Editing = -1;
  std::vector<TColumn> Columns;
  std::vector<TItem> Items;
  DWORD ExStyle = 0;
  HIMAGELIST Normal = nullptr, Small = nullptr, StateList = nullptr;
  HIMAGELIST OwnChecks = nullptr;  // the check-box pictures the view made itself
  COLORREF Back = 0, Text = 0, TextBack = 0;
  bool BackSet = false, TextSet = false, TextBackSet = false;
  HFONT Font = nullptr;
  int Top = 0;         // report and list: the first item (list: first column * rows)
  int XOffset = 0;     // report: pixels scrolled left
  POINT Origin{0, 0};  // icon views: the scrolled origin
  int ListColumnWidth = 0;
  int Hot = -1;
  int Mark = -1;  // the selection mark: where Shift ranges start
  bool Focused = false;
  std::vector<RECT> WorkAreas;
  String Search;         // what the user typed in a row, found by its start
  DWORD SearchTime = 0;  // when its last letter came
  int HoverTime = -1;    // -1: the system's

  TView() = default;
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;
  ~TView() {
    if (OwnChecks) ImageList_Destroy(OwnChecks);
  }
};

inline TView* Get(HWND wnd) { return static_cast<TView*>(State(wnd)); }
inline DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
inline DWORD ViewOf(const TView& v) { return StyleOf(v.Wnd) & LVS_TYPEMASK; }
inline int Count(const TView& v) { return int(v.Items.size()); }
inline bool Valid(const TView& v, int i) { return i >= 0 && i < Count(v); }
// Owner data: the parent holds every row's text and picture.
inline bool OwnerData(const TView& v) { return (StyleOf(v.Wnd) & LVS_OWNERDATA) != 0; }

// Geometry: the client, rows, columns, cells and the parts of an item.
TRect Client(HWND wnd);
SIZE ImageSize(HIMAGELIST list);
int StateImageWidth(const TView& v);
int RowHeight(const TView& v);
bool HeaderShown(const TView& v);
int HeaderHeight(const TView& v);
int TotalWidth(const TView& v);
std::vector<int> ColumnOrder(const TView& v);
int ColumnLeft(const TView& v, int col);
int RowsPerColumn(const TView& v);
int ListColumnWidth(const TView& v);
int CellWidth(const TView& v);
int CellHeight(const TView& v);
int CellsPerRow(const TView& v);
void Arrange(TView& v);
// LVM_ARRANGE: in rows, in columns (LVA_ALIGNLEFT) or onto the grid (LVA_SNAPTOGRID).
void ArrangeBy(TView& v, UINT code);
TRect Bounds(const TView& v, int i);
TRect PartRect(const TView& v, int i, int part);
TRect SubItemRect(const TView& v, int i, int sub, int part);
int HitTest(TView& v, POINT p, UINT* flags, int* sub);

// Items: their text and pictures (asked of the parent for callbacks), their
// states with the change notices, and the colours they are drawn in.
String TextOf(TView& v, int i, int sub);
int ImageOf(TView& v, int i);
// A sub-item's picture (LVS_EX_SUBITEMIMAGES): stored, or asked of the parent.
int SubImageOf(TView& v, int i, int sub);
LRESULT CopyText(const String& s, LVITEMW& it);
bool ApplyItem(TView& v, const LVITEMW& it);
void DeleteAt(TView& v, int i);
bool ChangeState(TView& v, int i, UINT state, UINT mask);
void SetState(TView& v, int i, UINT state, UINT mask);
int FocusedItem(const TView& v);
COLORREF BackColor(const TView& v);
LRESULT Notify(TView& v, NMHDR* hdr, UINT code);

// Layout and scrolling.
void UpdateScroll(TView& v);
void LayoutHeader(TView& v);
void Relayout(TView& v);
int MaxTop(const TView& v);
void ScrollBy(TView& v, int dx, int dy);
void EnsureVisible(TView& v, int i);

// Columns and the header that shows them.
void SyncHeaderColumn(TView& v, int col, bool insert);
int AutoWidth(TView& v, int col, bool header);
void SetColumnWidth(TView& v, int col, int width);

// Painting.
void DrawSubItem(TView& v, HDC dc, int i, int sub, const TRect& r, COLORREF text, COLORREF back, bool selected);
void PaintItem(TView& v, HDC dc, int i, DWORD itemReply);
void Paint(TView& v, HDC dc);
// Owner data: tells the parent which rows the next paint draws.
void SendCacheHint(TView& v);

// The user: label editing, keys and clicks, selection and focus.
HWND BeginEdit(TView& v, int i);
void EndEdit(TView& v, bool cancel);
void SelectRange(TView& v, int a, int b);
// The nearest item from `from` in a direction (LVNI_ABOVE, ...) whose state has `want`.
int NextInDirection(TView& v, int from, UINT direction, UINT want);
void MoveFocus(TView& v, int to, bool shift, bool ctrl);
void ToggleCheck(TView& v, int i);
void KeyDown(TView& v, WPARAM vk);
void Click(TView& v, LPARAM lParam, WPARAM keys, UINT code);

}  // namespace qvListView
