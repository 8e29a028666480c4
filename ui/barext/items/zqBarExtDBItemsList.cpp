// The lookup list: the drop-down of the lookup combo and the list of its dialog.
#include <algorithm>

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "ui/barext/items/zqBarExtDBItems.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCommon.h"

namespace {
// Identifies the auto-scroll timer. WMTimerList passes a WM_TIMER with another id on to the base
// class.
constexpr UINT_PTR ScrollTimerId = 1;
// Upper limit for SetRowCount, which turns a request for 500 rows into 100 and a request for 0
// into 1.
constexpr Integer MaxRowCount = 100;
}  // namespace

QV_CLASS_IMPL(TzqBarPopupLookupLink, TDataLink)
QV_CLASS_IMPL(TzqBarPopupLookupControl, TCustomControl)

// ---- the list's data link ----

void TzqBarPopupLookupLink::ActiveChanged() {
  // Every notification of the link tests the back pointer first, so one that arrives while no list
  // is attached does nothing.
  if (FBarPopupLookup) FBarPopupLookup->UpdateListFields();
}

void TzqBarPopupLookupLink::LayoutChanged() {
  if (FBarPopupLookup) FBarPopupLookup->UpdateListFields();
}

void TzqBarPopupLookupLink::DataSetChanged() {
  if (FBarPopupLookup) FBarPopupLookup->ListLinkDataChanged();
}

// The scroll distance is ignored: the list reads its position again and repaints as a whole.
void TzqBarPopupLookupLink::DataSetScrolled(Integer) {
  if (FBarPopupLookup) FBarPopupLookup->ListLinkDataChanged();
}

// ---- the list ----

TzqBarPopupLookupControl::TzqBarPopupLookupControl(TComponent* AOwner)
    : TCustomControl(AOwner), FListLink(std::make_unique<TzqBarPopupLookupLink>(this)), FPanel(this, this) {
  // The mouse is captured while tracking, not on every press.
  TControlStyle style = ControlStyle();
  style -= csCaptureMouse;
  SetControlStyle(style);
  SetBounds(0, 0, 150, 100);
}

// The list is withdrawn from the link before anything else. A scroll timer that still runs is then
// killed while there is a handle to kill it by.
TzqBarPopupLookupControl::~TzqBarPopupLookupControl() {
  FListLink->ClearBarPopupLookup();
  if (HandleAllocated() && FTimerActive) KillTimer(Handle(), ScrollTimerId);
}

void TzqBarPopupLookupControl::SetListSource(TDataSource* Value) {
  if (ListSource() == Value) return;
  FListLink->SetDataSource(Value);
  // The framework's link tells nothing when it goes from one open dataset to another.
  UpdateListFields();
}

void TzqBarPopupLookupControl::SetListFieldName(const String& Value) {
  if (FListFieldName == Value) return;
  FListFieldName = Value;
  UpdateListFields();
}

// A negative index is ignored. An index past the last field is kept as it is, and UpdateListFields
// falls back to the first field until the field list is long enough.
void TzqBarPopupLookupControl::SetListFieldIndex(Integer Value) {
  if (Value < 0 || FListFieldIndex == Value) return;
  FListFieldIndex = Value;
  UpdateListFields();
}

// Rebuilds the field state from nothing, so a closed dataset leaves no old field pointers behind.
// With three fields named, index 1 picks the second and index 5 falls back to the first.
// FListActive becomes true only when a field was found; painting, keys and mouse all depend on it.
void TzqBarPopupLookupControl::UpdateListFields() {
  FListField = nullptr;
  FListFields.clear();
  FListActive = false;
  if (FListLink->Active() && FListLink->DataSet()) {
    FListLink->DataSet()->GetFieldList(FListFields, FListFieldName);
    if (!FListFields.empty())
      FListField =
          FListFieldIndex < Integer(FListFields.size()) ? FListFields[size_t(FListFieldIndex)] : FListFields.front();
    FListActive = FListField != nullptr;
  }
  ListLinkDataChanged();
}

// Copies position and count from the link, or zeros when the list is inactive. Without a window it
// stops there, and CreateWnd brings the scroll bar up to date later.
void TzqBarPopupLookupControl::ListLinkDataChanged() {
  if (FListActive) {
    FRecordIndex = FListLink->ActiveRecord();
    FRecordCount = FListLink->RecordCount();
  } else {
    FRecordIndex = 0;
    FRecordCount = 0;
  }
  if (!HandleAllocated()) return;
  UpdateScrollBar();
  Invalidate();
}

// At least 1, because WMSizeList, RowAt and the height snapping divide by it.
Integer TzqBarPopupLookupControl::RowHeight() { return std::max(cxGraphics::GetFontTextHeight(Font()), 1); }

Integer TzqBarPopupLookupControl::GripHeight() const {
  return IsPopup && AllowsResizing() ? zqCommon::GetDropDownGripPanelHeight() : 0;
}

bool TzqBarPopupLookupControl::AllowsResizing() const { return FCombo && FCombo->AllowResizing(); }

// Sets the height from the row count: 8 rows of 16 pixels without a grip give 8 * 16 + 2 = 130.
// WMWindowPosChangingList uses the same formula, so a height set here passes the snapping
// unchanged.
void TzqBarPopupLookupControl::SetRowCount(Integer Value) {
  const Integer rows = std::min(std::max(Value, 1), MaxRowCount);
  SetHeight(GripHeight() + rows * RowHeight() + 2);
}

// ---- the bottom panel's questions ----

TzqBarPainter* TzqBarPopupLookupControl::PanelPainter() { return FCombo ? FCombo->ListPainter(IsPopup) : nullptr; }

bool TzqBarPopupLookupControl::PanelAllowResizing() { return AllowsResizing(); }

void TzqBarPopupLookupControl::PanelCloseClick() {
  if (FCombo) FCombo->CloseBars();
}

// ---- the window ----

void TzqBarPopupLookupControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (IsPopup) {
    // The drop-down replaces the extended style instead of adding to it, so nothing the base class
    // put there remains. The dialog list below keeps the base style and adds a sunken edge.
    Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
  } else {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TzqBarPopupLookupControl::CreateWnd() {
  TCustomControl::CreateWnd();
  // The drop-down floats above everything while its parent keeps the focus.
  if (IsPopup) ::SetParent(Handle(), nullptr);
  UpdateScrollBar();
}

// Messages listed here return without reaching the base call at the end. A handler that needs the
// standard processing calls TCustomControl::WndProc itself, with the class named, so the call does
// not come back here.
void TzqBarPopupLookupControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: WMNCLButtonDown(Message); return;
    case WM_LBUTTONUP: WMLButtonUpPanel(Message); return;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); return;
    case WM_CANCELMODE: WMCancelModeList(Message); return;
    case CM_MOUSELEAVE: CMMouseLeaveList(Message); return;
    case WM_SIZE: WMSizeList(Message); return;
    case WM_WINDOWPOSCHANGING: WMWindowPosChangingList(Message); return;
    case WM_VSCROLL: WMVScrollList(Message); return;
    case WM_TIMER: WMTimerList(Message); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfoList(Message); return;
    // Asks for the arrow keys and characters, which a dialog would otherwise use for its own
    // navigation before KeyDown sees them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    // Erasing is reported as done. Paint must therefore cover the whole client area, including
    // empty rows and the strip below the last one.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_SETFOCUS: WMSetFocusList(Message); return;
    case WM_MOUSEACTIVATE: WMMouseActivateList(Message); return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TzqBarPopupLookupControl::WMSetFocusList(TMessage& Message) {
  // The drop-down looks focused while the bar keeps the focus.
  if (IsPopup) return DefaultHandler(Message);
  TCustomControl::WndProc(Message);
}

void TzqBarPopupLookupControl::WMMouseActivateList(TMessage& Message) {
  // A click in the drop-down leaves the activation and the focus with the bar.
  if (IsPopup) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::WndProc(Message);
}

// The panel gets the message before the standard calculation. In painting and hit testing the
// order is reversed, and the panel works after the standard result.
void TzqBarPopupLookupControl::WMNCCalcSize(TMessage& Message) {
  if (IsPopup) FPanel.CalcSize(Message);
  TCustomControl::WndProc(Message);
}

void TzqBarPopupLookupControl::WMNCPaint(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (IsPopup) FPanel.Paint();
}

void TzqBarPopupLookupControl::WMNCHitTest(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (IsPopup) FPanel.HitTest(Message);
}

void TzqBarPopupLookupControl::WMNCLButtonDown(TMessage& Message) {
  TCustomControl::WndProc(Message);
  FPanel.NCLButtonDown(Message);
}

void TzqBarPopupLookupControl::WMLButtonUpPanel(TMessage& Message) {
  TCustomControl::WndProc(Message);
  FPanel.LButtonUp(Message);
}

// Losing the capture for whatever reason ends the drag and its timer. MouseUp has already stopped
// tracking when it releases the capture, so the second stop changes nothing.
void TzqBarPopupLookupControl::WMCaptureChanged(TMessage& Message) {
  TCustomControl::WndProc(Message);
  FPanel.CaptureChanged();
  StopTracking();
}

void TzqBarPopupLookupControl::WMCancelModeList(TMessage& Message) {
  StopTracking();
  TCustomControl::WndProc(Message);
}

void TzqBarPopupLookupControl::CMMouseLeaveList(TMessage& Message) {
  TCustomControl::WndProc(Message);
  FPanel.MouseLeave();
}

// The rows that fit decide how many records the link buffers. A client height of 100 with rows of
// 16 gives 6 rows, and Paint blanks the 4 pixels left over. A new buffer size can shift the active
// row, so everything is read again; otherwise only the scroll bar is checked.
void TzqBarPopupLookupControl::WMSizeList(TMessage& Message) {
  TCustomControl::WndProc(Message);
  const Integer rows = std::max(ClientHeight() / RowHeight(), 1);
  FRowCount = rows;
  if (rows != FListLink->BufferCount()) {
    FListLink->SetBufferCount(rows);
    ListLinkDataChanged();
  } else {
    UpdateScrollBar();
  }
}

void TzqBarPopupLookupControl::WMWindowPosChangingList(TMessage& Message) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (IsPopup && !(pos->flags & SWP_NOSIZE)) {
    const Integer g = AllowsResizing() ? zqCommon::GetDropDownGripPanelHeight() : 0;
    const Integer h = RowHeight();
    // Snaps the proposed height to whole rows. With a grip of 10, rows of 16 and a proposed height
    // of 137, (137 - 10 - 2) / 16 gives 7 rows, and the height becomes 10 + 112 + 2 = 124.
    const Integer rows = std::max((pos->cy - g - 2) / h, 1);
    const Integer height = g + rows * h + 2;
    if (pos->flags & SWP_NOMOVE) {
      // The snapping below may move the window: start from where it is.
      RECT r{};
      GetWindowRect(Handle(), &r);
      pos->x = r.Left;
      pos->y = r.Top;
    }
    // A window that reaches below FComboTop keeps its top edge, and the snapping moves the bottom
    // one.
    if (pos->y + pos->cy > FComboTop) {
      pos->cy = height;
    } else if (pos->cy != 0) {
      // Opened above the combo: the bottom edge stays where the user left it.
      if (height != pos->cy) pos->flags &= ~SWP_NOMOVE;
      // The top moves by what the snapping took away: y 300 with a height of 137 becomes 313 with
      // 124, and the bottom stays at 437. SWP_NOMOVE has to be cleared for this, or Windows would
      // ignore the new y.
      pos->y += pos->cy - height;
      pos->cy = height;
    }
  }
  TCustomControl::WndProc(Message);
}

void TzqBarPopupLookupControl::WMGetMinMaxInfoList(TMessage& Message) {
  TCustomControl::WndProc(Message);
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  // Set after the base class has answered, so that this minimum size wins.
  info->ptMinTrackSize = POINT{100, 100};
}

// Reads the present scroll state and writes only when a value differs, which spares the bar
// needless redraws.
void TzqBarPopupLookupControl::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  TDataSet* d = FListLink->Active() ? FListLink->DataSet() : nullptr;
  SCROLLINFO now{};
  now.cbSize = sizeof(SCROLLINFO);
  now.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_VERT, &now);
  SCROLLINFO want = now;
  want.fMask = SIF_ALL;
  if (d && d->IsSequenced()) {
    want.nMin = 1;
    want.nPage = UINT(FRowCount);
    // Windows lets the thumb go no further than nMax - nPage + 1. With 50 records and 8 rows nMax
    // is 57, so the last position is 57 - 8 + 1 = 50, the last record.
    want.nMax = d->RecordCount() + FRowCount - 1;
    const TDataSetState state = d->State();
    // In other states, such as inserting, the thumb keeps the position it had.
    if (state == dsInactive || state == dsBrowse || state == dsEdit) want.nPos = d->RecNo();
  } else {
    want.nMin = 0;
    want.nPage = 0;
    want.nMax = 4;
    // A dataset without record numbers gets a bar of five positions: 0 at the start, 4 at the end
    // and 2 anywhere between. WMVScrollList reads 1 and 3 as a page up and a page down.
    want.nPos = !d || d->Bof() ? 0 : d->Eof() ? 4 : 2;
  }
  if (want.nMin != now.nMin || want.nMax != now.nMax || want.nPage != now.nPage || want.nPos != now.nPos)
    SetScrollInfo(Handle(), SB_VERT, &want, TRUE);
}

void TzqBarPopupLookupControl::WMVScrollList(TMessage& Message) {
  TDataSet* d = FListLink->Active() ? FListLink->DataSet() : nullptr;
  if (!d) return;
  const Integer active = FListLink->ActiveRecord(), count = FListLink->RecordCount();
  const WORD code = LOWORD(Message.WParam);
  const Integer pos = static_cast<int16_t>(HIWORD(Message.WParam));
  switch (code) {
    // Moves count from the active row, so each first covers the way to the edge of the list. With
    // row 3 active of 8, a line up is -4 and a line down 5, one record beyond the edge. A page up
    // is -10 and a page down 11, which take the old top or bottom record as the far end of the new
    // page.
    case SB_LINEUP: d->MoveBy(-active - 1); break;
    case SB_LINEDOWN: d->MoveBy(count - active); break;
    case SB_PAGEUP: d->MoveBy(1 - active - count); break;
    case SB_PAGEDOWN: d->MoveBy(2 * count - active - 2); break;
    case SB_TOP: d->First(); break;
    case SB_BOTTOM: d->Last(); break;
    // The list follows the thumb only when it is released; SB_THUMBTRACK falls to the default
    // branch.
    case SB_THUMBPOSITION:
      if (d->IsSequenced()) {
        if (pos <= 1)
          d->First();
        else if (pos < d->RecordCount())
          d->SetRecNo(pos);
        else
          d->Last();
      } else {
        switch (pos) {
          case 0: d->First(); break;
          case 1: d->MoveBy(1 - active - count); break;
          case 3: d->MoveBy(2 * count - active - 2); break;
          case 4: d->Last(); break;
          default: break;
        }
      }
      break;
    default: break;
  }
}

// ---- keys and mouse ----

void TzqBarPopupLookupControl::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  TDataSet* d = FListActive ? FListLink->DataSet() : nullptr;
  if (!d) return;
  switch (Key) {
    // A page is one record less than the visible rows, so 8 rows move by 7.
    case VK_PRIOR: d->MoveBy(1 - FRowCount); break;
    case VK_NEXT: d->MoveBy(FRowCount - 1); break;
    case VK_END: d->Last(); break;
    case VK_HOME: d->First(); break;
    case VK_LEFT:
    case VK_UP: d->MoveBy(-1); break;
    case VK_RIGHT:
    case VK_DOWN: d->MoveBy(1); break;
    // Other keys leave before SelectCurrent, so the combo hears only of keys that navigate.
    default: return;
  }
  SelectCurrent();
}

void TzqBarPopupLookupControl::SelectCurrent() {
  if (FCombo && FListField) FCombo->ListRecordSelected(FListField->DisplayText());
}

// A pointer outside the list counts as being on its nearest edge. With a client height of 128 and
// rows of 16, Y = -20 gives row 0 and Y = 400 gives 127 / 16 = 7. The inner maximum keeps the
// clamp's bounds in order when the client height is zero.
Integer TzqBarPopupLookupControl::RowAt(Integer Y) {
  const Integer y = std::clamp(Y, 0, std::max(ClientHeight() - 1, 0));
  return y / RowHeight();
}

// Moves the dataset by the difference in rows: from active row 2, a click on row 5 moves by 3.
void TzqBarPopupLookupControl::SelectRowAt(Integer Y) {
  TDataSet* d = FListLink->DataSet();
  if (!FListActive || !d) return;
  const Integer delta = RowAt(Y) - FListLink->ActiveRecord();
  if (delta != 0) d->MoveBy(delta);
}

void TzqBarPopupLookupControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !FListActive || !FListLink->DataSet()) return;
  // A double click counts only on the active row. It returns before tracking starts, so the button
  // release that follows is ignored by MouseUp.
  if (Shift.Contains(ssDouble)) {
    if (RowAt(Y) == FListLink->ActiveRecord()) ListDblClick();
    return;
  }
  FTracking = true;
  SetCapture(Handle());
  FMousePos = Y;
  SelectRowAt(Y);
}

void TzqBarPopupLookupControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FTracking) return;
  FMousePos = Y;
  SelectRowAt(Y);
  AutoScroll();
}

// Called from mouse moves and from the timer. Each pass outside the list moves one record and sets
// the timer again; a pointer back inside stops it.
void TzqBarPopupLookupControl::AutoScroll() {
  TDataSet* d = FListLink->DataSet();
  if (!FTracking || !d) return StopTimer();
  Integer distance = 0;
  if (FMousePos < 0) {
    distance = -FMousePos;
    // MoveBy answers 0 at the start of the data, and then there is no row to select again.
    if (d->MoveBy(-1) != 0) SelectRowAt(FMousePos);
  } else if (FMousePos >= ClientHeight()) {
    distance = FMousePos - ClientHeight() + 1;
    if (d->MoveBy(1) != 0) SelectRowAt(FMousePos);
  } else {
    return StopTimer();
  }
  // The further the pointer is from the list, the faster it scrolls.
  const Integer interval = std::max(200 - 15 * distance, 0);
  // One pixel outside gives 185 ms, ten give 50, and from 14 on the interval is 0, which Windows
  // raises to its own minimum. Setting the same id replaces the running timer, so the speed
  // follows the pointer.
  SetTimer(Handle(), ScrollTimerId, UINT(interval), nullptr);
  FTimerActive = true;
}

void TzqBarPopupLookupControl::WMTimerList(TMessage& Message) {
  if (Message.WParam == ScrollTimerId) return AutoScroll();
  TCustomControl::WndProc(Message);
}

void TzqBarPopupLookupControl::StopTimer() {
  if (!FTimerActive) return;
  FTimerActive = false;
  if (HandleAllocated()) KillTimer(Handle(), ScrollTimerId);
}

void TzqBarPopupLookupControl::StopTracking() {
  StopTimer();
  FTracking = false;
}

void TzqBarPopupLookupControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FTracking) return;
  StopTracking();
  if (GetCapture() == Handle()) ReleaseCapture();
  SelectRowAt(Y);
  // Releasing below the last record chooses nothing: with 3 records in 8 rows, row 5 is past the
  // count. The dialog list does not choose on a single click either.
  if (!IsPopup || !FCombo || RowAt(Y) >= FListLink->RecordCount()) return;
  FCombo->ListRowChosen();
}

// Only the dialog list answers a double click, by ending its form with mrOk. The drop-down has
// already made its choice in MouseUp.
void TzqBarPopupLookupControl::ListDblClick() {
  if (IsPopup) return;
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(mrOk);
}

// ---- painting ----

void TzqBarPopupLookupControl::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (!FListActive) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    return;
  }
  canvas->SetFont(Font());
  const Integer w0 = canvas->TextWidth(u"0");
  const Integer h = std::max(canvas->TextHeight(u"0"), 1);
  // The column lines take the shadow colour when the list itself has the face colour, as they
  // would vanish otherwise.
  canvas->Pen()->SetColor(Color() == clBtnFace ? clBtnShadow : clBtnFace);
  const Integer selected = FListLink->ActiveRecord();
  const Integer count = FListLink->RecordCount();
  for (Integer r = 0; r < FRowCount; ++r) {
    const Integer y = r * h;
    if (r < count) {
      // Points the link at a buffered row so that the fields return that row's values while it is
      // painted.
      FListLink->SetActiveRecord(r);
      PaintRow(canvas, y, h, w0, r == selected);
    } else {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(TRect{0, y, client.Right, y + h});
    }
  }
  const Integer bottom = FRowCount * h;
  if (bottom < client.Bottom) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(TRect{0, bottom, client.Right, client.Bottom});
  }
  // Puts the link back on the real row. Without this the fields would go on reading the last row
  // painted.
  FListLink->SetActiveRecord(selected);
}

void TzqBarPopupLookupControl::PaintRow(TCanvas* ACanvas, Integer ATop, Integer AHeight, Integer ACharWidth,
                                        bool ASelected) {
  const Integer width = ClientWidth();
  ACanvas->Font()->SetColor(ASelected ? clHighlightText : Font()->Color());
  ACanvas->Brush()->SetColor(ASelected ? clHighlight : Color());
  Integer x = 0;
  // Paint gets here only with FListActive set, which means at least one field, so the subtraction
  // cannot wrap round.
  const size_t last = FListFields.size() - 1;
  for (size_t i = 0; i < FListFields.size() && x < width; ++i) {
    TField* field = FListFields[i];
    // The last column takes the width that is left. The others take their display width in
    // characters plus 4 pixels: 10 characters of 7 pixels give 74.
    const Integer w = i == last ? width - x : field->DisplayWidth() * ACharWidth + 4;
    // The rectangle is cut at the window's edge, but the alignment below uses the full width, so
    // the text of a partly visible column keeps its place.
    const TRect column{x, ATop, std::min(x + w, width), ATop + AHeight};
    const String text = field->DisplayText();
    Integer tx = x + 2;
    if (field->Alignment() == taRightJustify)
      tx = x + w - 3 - ACanvas->TextWidth(text);
    else if (field->Alignment() == taCenter)
      tx = x + (w - ACanvas->TextWidth(text)) / 2;
    ACanvas->TextRect(column, tx, ATop, text);
    x += w;
    if (i != last && x < width) {
      ACanvas->MoveTo(x, ATop);
      ACanvas->LineTo(x, ATop + AHeight);
      // Steps over the separator line, so the next column does not paint on it.
      ++x;
    }
  }
  if (ASelected) ACanvas->DrawFocusRect(TRect{0, ATop, width, ATop + AHeight});
}
