// The calendar base, the date navigator and its month list.

#include <algorithm>
#include <cmath>

#include "core/NumConv.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/Strings.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/barext/items/zqBarDateCombo.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

// Runs a one-month calendar and its pop-up month list. The base class holds the selection and the
// first shown date and turns mouse presses into dates; the navigator adds font-based metrics, the
// day grid, arrows, title and buttons, and keeps the selection to a single day. A press selects a
// day, starts an arrow's scroll timer, opens the month list or arms a button, and the matching
// release ends that one action. While the list is open the navigator passes it the mouse moves and
// reads its highlighted month on release. DateChanged reports a choice, so callers hear of it on
// release or Enter, not during a drag.
QV_CLASS_IMPL(TzqBarCustomCalendar, TCustomControl)
QV_CLASS_IMPL(TzqBarDateNavigator, TzqBarCustomCalendar)
QV_CLASS_IMPL(TAMonthListBox, TCustomControl)

namespace zqBarDateNavigatorImpl {

// Milliseconds between month steps while an arrow is held down.
constexpr UINT ArrowInterval = 170;

TDateTime FirstOfMonth(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(y, m, 1);
}

TDateTime LastOfMonth(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(y, m, Word(cxDateUtils::CountDaysInMonth(y, m)));
}

// The same day ADelta months away, clamped to that month.
TDateTime ShiftMonths(TDateTime ADate, Integer ADelta) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  Integer year = y, month = m;
  cxDateUtils::ShiftMonth(year, month, ADelta);
  // Only the year is clamped, before the cast to Word, so a shift past either end of the calendar
  // still reaches EncodeDate with a year it can encode.
  year = std::clamp(year, 1, 9999);
  return EncodeDate(Word(year), Word(month), Word(cxDateUtils::ClampDayToMonth(year, month, d)));
}

// The grid column of a date: 0 is the first day of the week.
Integer DateColumn(TDateTime ADate) {
  // The remainder of a negative number is negative in C++, hence the second step. With Monday (1)
  // as the start of the week, a Sunday gives 1 - 1 - 1 = -1, and (-1 + 7) % 7 puts it in column 6.
  const Integer d = DayOfWeek(ADate) - 1 - zqCore::GetStartOfWeek();
  return ((d % 7) + 7) % 7;
}

String MonthYearText(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return FormatSettings().LongMonthNames[m - 1] + u" " + IntToStr(Integer(y));
}

// Right and bottom edges are exclusive, so a point on the border of two adjoining rectangles
// belongs to just one of them.
bool PointIn(const TRect& R, Integer X, Integer Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

void FillSolid(HDC DC, const TRect& R, TColor AColor) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(DC, &r, brush);
  DeleteObject(brush);
}

// Changes the canvas font's colour and leaves the brush solid, which the fills that follow in the
// paint methods count on. Text larger than the rectangle isn't clipped; it spills over evenly on
// both sides.
void DrawCentered(TCanvas* ACanvas, const TRect& R, const String& AText, TColor AColor) {
  ACanvas->Font()->SetColor(AColor);
  ACanvas->Brush()->SetStyle(bsClear);
  const TSize size = ACanvas->TextExtent(AText);
  ACanvas->TextOut((R.Left + R.Right - size.cx) / 2, (R.Top + R.Bottom - size.cy) / 2, AText);
  ACanvas->Brush()->SetStyle(bsSolid);
}

}  // namespace zqBarDateNavigatorImpl

using namespace zqBarDateNavigatorImpl;

// ---- TzqBarCustomCalendar

TzqBarCustomCalendar::TzqBarCustomCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csDoubleClicks);
  FFirstDate = FSelStart = FSelFinish = ::Date();
  FStyle = csFlat;
}

void TzqBarCustomCalendar::SetStyle(TzqBarCalendarStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // The style is part of the window's creation parameters, so it needs a new window. CreateWnd
  // then also has the metrics computed again for the new style.
  if (HandleAllocated()) RecreateWnd();
}

TDateTime TzqBarCustomCalendar::GetSelStart() {
  // An empty finish doesn't take part in the comparison: while SetSelStart runs, the start alone
  // is the selection.
  if (FSelFinish == cxDateUtils::NullDate) return FSelStart;
  return std::min(FSelStart, FSelFinish);
}

TDateTime TzqBarCustomCalendar::GetSelFinish() { return std::max(FSelStart, FSelFinish); }

void TzqBarCustomCalendar::SetFirstDate(TDateTime Value) { FFirstDate = Value; }

// Emptying the finish first makes SetSelFinish see a change even when the same date is chosen
// again, so its early return doesn't skip the view check and the repaint. For the null date that
// early return is taken, with both ends already empty.
void TzqBarCustomCalendar::SetSelStart(TDateTime Value) {
  FSelStart = Value;
  FSelFinish = cxDateUtils::NullDate;
  SetSelFinish(Value);
}

void TzqBarCustomCalendar::SetSelFinish(TDateTime Value) {
  if (Value == FSelFinish) return;
  // No date: both ends empty, the view stays.
  if (Value == cxDateUtils::NullDate) {
    FSelFinish = cxDateUtils::NullDate;
    return;
  }
  CheckFirstDate();
  FSelFinish = Value;
  // GetSelStart depends on FSelFinish, so the view is checked again once the new value is stored;
  // the first check saw the old finish.
  CheckFirstDate();
  Invalidate();
}

void TzqBarCustomCalendar::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TzqBarCustomCalendar::CreateWnd() {
  TCustomControl::CreateWnd();
  // Metrics exist before the first paint.
  Perform(CM_FONTCHANGED, 0, 0);
}

void TzqBarCustomCalendar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // No background erase, which avoids flicker. In return a descendant's Paint has to cover the
    // whole client area, as the navigator does with its first fill.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_CANCELMODE:
      TCustomControl::WndProc(Message);
      CancelMode();
      return;
    case WM_CAPTURECHANGED:
      TCustomControl::WndProc(Message);
      // Another window took the capture; a plain release is no cancel.
      if (Message.LParam && reinterpret_cast<HWND>(Message.LParam) != Handle()) CancelMode();
      return;
    default: TCustomControl::WndProc(Message);
  }
}

// The point lies outside the client area, so a release handler can tell it from a click on a day.
// The navigator's MouseUp answers a day drag by going back to FDragDate.
void TzqBarCustomCalendar::CancelMode() {
  if (HandleAllocated()) Perform(WM_LBUTTONUP, 0, LPARAM(MAKELONG(Word(-1), Word(-1))));
}

void TzqBarCustomCalendar::DateChanged() { CallNotifyEvent(this, FOnDateTimeChanged); }

void TzqBarCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Shift.Contains(ssDouble)) return;
  const TDateTime date = PosToDateTime(TPoint{X, Y});
  if (Button == mbLeft) {
    // Has to be read before SetSelStart overwrites the selection: this is the date that comes back
    // when the drag ends outside the days.
    FDragDate = GetSelStart();
    if (date != cxDateUtils::NullDate) SetSelStart(date);
  }
}

void TzqBarCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Only a drag that this window has captured moves the selection; plain hovering changes nothing.
  if (!Shift.Contains(ssLeft) || GetCapture() != Handle()) return;
  const TDateTime date = PosToDateTime(TPoint{X, Y});
  if (date != cxDateUtils::NullDate)
    SetSelFinish(date);
  else if (!PointIn(ClientRect(), X, Y))
    SetSelFinish(FDragDate);
  // Paints at once, so the selection keeps up with a fast drag instead of waiting for the message
  // queue to empty.
  Update();
}

void TzqBarCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- TzqBarDateNavigator

TzqBarDateNavigator::TzqBarDateNavigator(TComponent* AOwner) : TzqBarCustomCalendar(AOwner) {
  FFirstDate = FirstOfMonth(FFirstDate);
}

TzqBarDateNavigator::~TzqBarDateNavigator() { FreeListBox(); }

TzqBarPainter* TzqBarDateNavigator::Painter() { return FCombo ? FCombo->NavigatorPainter(IsPopup) : nullptr; }

// Metrics and rectangles test FStyle while painting asks GetStyle. They agree because only csFlat
// is ever replaced, by csUltraFlat, and both count as not cs3D there.
TzqBarCalendarStyle TzqBarDateNavigator::GetStyle() {
  TzqBarPainter* painter = Painter();
  if (FStyle == csFlat && painter && painter->IsDateNavigatorFlat()) return csUltraFlat;
  return FStyle;
}

TDateTime TzqBarDateNavigator::GetRealFirstDate() {
  const TDateTime first = FirstOfMonth(FFirstDate);
  const Integer column = DateColumn(first);
  // A month that starts in column 0 gets a full week of the previous month above it, so earlier
  // days can be clicked in every month. At most 7 leading days plus 31 still fit the 42 cells.
  // PosToDateTime must apply the same shift.
  return first - (column == 0 ? 7 : column);
}

TDateTime TzqBarDateNavigator::GetLastDate() { return LastOfMonth(FFirstDate); }

void TzqBarDateNavigator::SetFirstDate(TDateTime Value) { FFirstDate = FirstOfMonth(Value); }

void TzqBarDateNavigator::SetSelFinish(TDateTime Value) {
  // Both ends move together, so a drag carries one day along rather than stretching a range. This
  // must precede the inherited call, which stores the new finish and reads the start to check the
  // view.
  if (Value != FSelFinish) FSelStart = Value;
  TzqBarCustomCalendar::SetSelFinish(Value);
}

void TzqBarDateNavigator::CheckFirstDate() {
  const TDateTime s = GetSelStart();
  if (s == cxDateUtils::NullDate) return;
  if (GetRealFirstDate() > s) SetFirstDate(ShiftMonths(s, -1));
  // Tests the view as the line above may have left it. With weeks from Monday, May 2021 shown and
  // 20 March selected, the first step goes to February, whose grid runs from 25 January to 7
  // March; the date is past that, so March is shown.
  if (GetRealLastDate() < s) SetFirstDate(s);
}

void TzqBarDateNavigator::SetSize() {
  SetWidth(GetWidth());
  SetHeight(GetHeight());
}

Integer TzqBarDateNavigator::GetWidth() {
  Integer nonClient = 0;
  // Without a window there is no frame to measure, and the result is the client width alone.
  if (HandleAllocated()) nonClient = Width() - ClientWidth();
  return nonClient + 2 * FSideWidth + 7 * FColWidth;
}

Integer TzqBarDateNavigator::GetHeight() {
  Integer nonClient = 0;
  if (HandleAllocated()) nonClient = Height() - ClientHeight();
  Integer h = nonClient + FHeaderHeight + FDaysOfWeekHeight + 6 * FRowHeight + 1;
  // The extra pixel is the gap that DaysRect leaves below the header in this style; the two must
  // change together.
  if (FStyle == cs3D) ++h;
  if (ButtonsShown()) h += FButtonsRegionHeight;
  return h;
}

TRect TzqBarDateNavigator::HeaderRect() { return TRect{0, 0, ClientWidth(), FHeaderHeight}; }

TRect TzqBarDateNavigator::DaysRect() {
  const Integer top = FHeaderHeight + (FStyle == cs3D ? 1 : 0);
  return TRect{0, top, ClientWidth(), top + FDaysOfWeekHeight + 6 * FRowHeight + 1};
}

TRect TzqBarDateNavigator::PrevArrowRect() { return TRect{1, 1, FColWidth - 1, FHeaderHeight - 1}; }

TRect TzqBarDateNavigator::NextArrowRect() {
  const Integer e = FStyle == cs3D ? 1 : 0;
  return TRect{ClientWidth() - FColWidth, 1, ClientWidth() - e - 1, FHeaderHeight - 1};
}

TRect TzqBarDateNavigator::TitleRect() {
  const Integer e = FStyle == cs3D ? 1 : 0;
  return TRect{FColWidth, 1, ClientWidth() - e - FColWidth, FHeaderHeight - 1};
}

TRect TzqBarDateNavigator::TodayButtonRect() {
  const Integer w = ClientWidth(), h = ClientHeight();
  const Integer top = h + FButtonsOffset - FButtonsRegionHeight;
  // With both buttons the free width is split into three equal gaps: left, between and right. A
  // lone button is centred. ClearButtonRect does the same sum from the right edge.
  const Integer left = ShowClearButton ? (w - FTodayButtonWidth - FClearButtonWidth) / 3 : (w - FTodayButtonWidth) / 2;
  return TRect{left, top, left + FTodayButtonWidth, top + FButtonsHeight};
}

TRect TzqBarDateNavigator::ClearButtonRect() {
  const Integer w = ClientWidth(), h = ClientHeight();
  const Integer top = h + FButtonsOffset - FButtonsRegionHeight;
  const Integer g = ShowTodayButton ? (w - FTodayButtonWidth - FClearButtonWidth) / 3 : (w - FClearButtonWidth) / 2;
  const Integer left = w - FClearButtonWidth - g;
  return TRect{left, top, left + FClearButtonWidth, top + FButtonsHeight};
}

// Maps a point to the date painted there, or to the null date off the grid. It has to match the
// cell layout of PaintDays. FColCount and FRowCount are both 1, so the pane is 0 and days of the
// neighbouring months can be hit too.
TDateTime TzqBarDateNavigator::PosToDateTime(const TPoint& P) {
  const Integer w = ClientWidth(), h = ClientHeight();
  if (P.X < 0 || P.Y < 0 || P.X >= w || P.Y >= h) return cxDateUtils::NullDate;
  const Integer paneCol = P.X / std::max(1, w / FColCount), paneRow = P.Y / std::max(1, h / FRowCount);
  const TRect days = DaysRect();
  const TRect cells{days.Left + FSideWidth, days.Top + FDaysOfWeekHeight, days.Right - FSideWidth,
                    days.Top + FDaysOfWeekHeight + 6 * FRowHeight};
  if (!PointIn(cells, P.X, P.Y) || FColWidth <= 0 || FRowHeight <= 0) return cxDateUtils::NullDate;
  const Integer column = (P.X - cells.Left) / FColWidth, row = (P.Y - cells.Top) / FRowHeight;
  // A client area wider than the seven columns leaves a strip on the right that belongs to no day.
  if (column > 6) return cxDateUtils::NullDate;
  const Integer pane = paneCol + paneRow * FColCount;
  const TDateTime d1 = ShiftMonths(FirstOfMonth(FFirstDate), pane);
  TDateTime date = d1 - DateColumn(d1) + 7 * row + column;
  // The extra leading week of GetRealFirstDate. In February 2021 with weeks from Monday, row 1,
  // column 0 gives 1 February + 7 - 7, so the month starts on the second row.
  if (pane == 0 && DateColumn(FirstOfMonth(FFirstDate)) == 0) date -= 7;
  const Integer panes = FColCount * FRowCount;
  if (date < d1 && pane != 0) return cxDateUtils::NullDate;
  if (date > LastOfMonth(d1) && pane != panes - 1) return cxDateUtils::NullDate;
  return date;
}

void TzqBarDateNavigator::CreateParams(TCreateParams& Params) {
  TzqBarCustomCalendar::CreateParams(Params);
  // IsPopup and the combo must be set before the window is created, since they decide the styles
  // here. The assignments replace the inherited styles instead of adding to them.
  if (IsPopup) {
    Params.Style = WS_CHILD | (GetStyle() == csUltraFlat ? 0 : WS_DLGFRAME);
    Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
  }
  if (FStyle == cs3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TzqBarDateNavigator::CreateWnd() {
  TzqBarCustomCalendar::CreateWnd();
  // Shown from a link, the navigator looks like the link's edit; else a plain window.
  if (FCombo && FCombo->CurItemLink()) {
    FCombo->StyleDropDownControl(this);
  } else {
    SetColor(clWindow);
    Font()->SetColor(clWindowText);
  }
  // The link's styling may have changed the font, so the canvas takes it over again.
  Canvas()->SetFont(Font());
  if (IsPopup) {
    // A top-level window that paints as focused without taking the focus.
    ::SetParent(Handle(), nullptr);
    DefWindowProc(Handle(), WM_SETFOCUS, 0, 0);
  }
}

// Derives the metrics from the width and height of a digit and the font size. For a 6 by 13 digit
// at size 8 outside cs3D: columns 18, sides 12, rows 15, header 18, day names 16; the client area
// is 2 * 12 + 7 * 18 = 150 wide. The buttons are 20 high with an offset of 4, in a region of 6 +
// 20 + 4 = 30.
void TzqBarDateNavigator::FontChanged() {
  Canvas()->SetFont(Font());
  const TSize zero = Canvas()->TextExtent(u"0");
  FColWidth = 3 * zero.cx;
  FSideWidth = 2 * zero.cx;
  FRowHeight = zero.cy + 2;
  FHeaderHeight = zero.cy + 4 + (FStyle != cs3D ? 1 : 0);
  FDaysOfWeekHeight = FRowHeight + 1;
  FTodayButtonWidth = Canvas()->TextWidth(ResolveResourceString(&zqSBAR_DATETODAY)) + FColWidth;
  FClearButtonWidth = Canvas()->TextWidth(ResolveResourceString(&zqSBAR_DATECLEAR)) + FColWidth;
  const Integer size = Font()->Size();
  FButtonsOffset = size / 2;
  FButtonsHeight = MulDiv(size, 5, 2);
  FButtonsRegionHeight = size * 3 / 4 + FButtonsHeight + FButtonsOffset;
  // Goes through the WM_SIZE handler, which fits the window to the new metrics.
  if (HandleAllocated()) Perform(WM_SIZE, 0, 0);
}

void TzqBarDateNavigator::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      TzqBarCustomCalendar::WndProc(Message);
      FontChanged();
      return;
    case WM_SIZE:
      TzqBarCustomCalendar::WndProc(Message);
      // The size follows from the metrics alone, so a size set from outside is replaced by the
      // calendar's own.
      SetSize();
      return;
    case WM_NCCALCSIZE:
      TzqBarCustomCalendar::WndProc(Message);
      if (FStyle != cs3D) {
        // LParam points to a NCCALCSIZE_PARAMS when WParam is set and to a plain RECT otherwise.
        // One pixel is taken off each side for the border that WM_NCPAINT draws; cs3D has the
        // system's client edge instead.
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        if (Message.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
        r->Left += 1, r->Top += 1, r->Right -= 1, r->Bottom -= 1;
      }
      return;
    case WM_NCPAINT: {
      TzqBarCustomCalendar::WndProc(Message);
      if (FStyle == cs3D) return;
      HDC dc = GetWindowDC(Handle());
      RECT w{};
      GetWindowRect(Handle(), &w);
      RECT r{0, 0, w.Right - w.Left, w.Bottom - w.Top};
      if (GetStyle() == csFlat) {
        RECT c{};
        ::GetClientRect(Handle(), &c);
        POINT origin{0, 0};
        ::ClientToScreen(Handle(), &origin);
        // A window DC starts at the window's corner, so the client origin is converted from screen
        // coordinates. The sunken edge then falls on the pixel reserved around the client area,
        // inside any dialog frame.
        const Integer left = origin.X - w.Left, top = origin.Y - w.Top;
        RECT edge{left - 1, top - 1, left + c.Right + 1, top + c.Bottom + 1};
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
      } else {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      }
      ReleaseDC(Handle(), dc);
      return;
    }
    case WM_TIMER: TimerTick(UINT_PTR(Message.WParam)); return;
    case WM_DESTROY:
      StopTimer();
      TzqBarCustomCalendar::WndProc(Message);
      return;
    default: TzqBarCustomCalendar::WndProc(Message);
  }
}

void TzqBarDateNavigator::StopTimer() {
  if (FTimer && HandleAllocated()) KillTimer(Handle(), FTimer);
  FTimer = 0;
}

void TzqBarDateNavigator::FreeListBox() {
  // The field is cleared before the delete, so a message that arrives while the list is being
  // destroyed doesn't find a half-destroyed object.
  TAMonthListBox* list = FListBox;
  FListBox = nullptr;
  delete list;
}

void TzqBarDateNavigator::StopTracking() {
  StopTimer();
  FreeListBox();
  FTodayButtonActive = FTodayButtonPressed = false;
  FClearButtonActive = FClearButtonPressed = false;
}

void TzqBarDateNavigator::CancelMode() {
  // The release goes first, while the timer, list or button that it ends is still there. After
  // StopTracking, MouseUp would take it for the end of a day drag and restore FDragDate.
  TzqBarCustomCalendar::CancelMode();
  StopTracking();
}

void TzqBarDateNavigator::ScrollMonth(Integer ADelta) {
  SetFirstDate(ShiftMonths(FirstOfMonth(FFirstDate), ADelta));
  Invalidate();
}

// Reads the cursor itself, since MouseMove does nothing during a scroll. Off the arrow the timer
// keeps running without effect, and scrolling goes on when the pointer returns.
void TzqBarDateNavigator::TimerTick(UINT_PTR AId) {
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  if (AId == 1 && PointIn(PrevArrowRect(), p.X, p.Y)) ScrollMonth(-1);
  if (AId == 2 && PointIn(NextArrowRect(), p.X, p.Y)) ScrollMonth(1);
}

void TzqBarDateNavigator::ShowMonthList() {
  FreeListBox();
  FListBoxDelta = 0;
  auto* list = new TAMonthListBox(this);
  list->SetNavigator(this);
  list->SetVisible(false);
  // Three months back puts the shown month on the middle one of the seven rows, which then lies
  // over the title.
  list->SetTopDate(ShiftMonths(FirstOfMonth(FFirstDate), -3));
  list->SetParentWindow(Handle());
  list->Font()->Assign(Font());
  list->HandleNeeded();
  // The list gets its size from this message, so it must come before Width and Height are read for
  // the position.
  list->Perform(CM_FONTCHANGED, 0, 0);
  const TRect t = TitleRect();
  POINT p{(t.Left + t.Right - list->Width()) / 2, (t.Top + t.Bottom) / 2 - list->Height() / 2};
  ::ClientToScreen(Handle(), &p);
  // Shown without activation, so the navigator keeps receiving the mouse and can pass the moves on
  // to the list.
  SetWindowPos(list->Handle(), HWND_TOPMOST, p.X, p.Y, list->Width(), list->Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FListBox = list;
}

void TzqBarDateNavigator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && ButtonsShown()) {
    if (ShowTodayButton && PointIn(TodayButtonRect(), X, Y)) {
      FTodayButtonActive = FTodayButtonPressed = true;
      Invalidate();
      return;
    }
    if (ShowClearButton && PointIn(ClearButtonRect(), X, Y)) {
      FClearButtonActive = FClearButtonPressed = true;
      Invalidate();
      return;
    }
    // A press between or beside the buttons ends here and doesn't reach the day selection.
    if (Y >= ClientHeight() - FButtonsRegionHeight) return;
  }
  TzqBarCustomCalendar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The dialog's navigator: a double click on a day closes the dialog with OK. Only the day selection
  // ignores the second press of a double click: a quick one on an arrow or the title is a click of its own.
  if (Shift.Contains(ssDouble) && !IsPopup && PosToDateTime(TPoint{X, Y}) != cxDateUtils::NullDate) {
    if (auto* form = dynamic_cast<TForm*>(Parent())) form->SetModalResult(mrOk);
    return;
  }
  if (PointIn(TitleRect(), X, Y)) {
    ShowMonthList();
  } else if (PointIn(PrevArrowRect(), X, Y) || PointIn(NextArrowRect(), X, Y)) {
    const bool back = PointIn(PrevArrowRect(), X, Y);
    // The first step comes at once with the press; the timer only repeats it.
    ScrollMonth(back ? -1 : 1);
    if (!FTimer) FTimer = SetTimer(Handle(), back ? 1 : 2, ArrowInterval, nullptr);
  }
}

void TzqBarDateNavigator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Timer, list and pressed button exclude each other and the day drag, so each case returns
  // before the next one. MouseUp asks in the same order.
  if (FTimer) return;
  if (FListBox) {
    POINT p{X, Y};
    ::ClientToScreen(Handle(), &p);
    ::ScreenToClient(FListBox->Handle(), &p);
    FListBox->MouseMove(Shift, p.X, p.Y);
    return;
  }
  if (FTodayButtonActive || FClearButtonActive) {
    // The button pops up when the pointer leaves it and goes down again on return; only a release
    // while it is down counts as a click.
    bool& pressed = FTodayButtonActive ? FTodayButtonPressed : FClearButtonPressed;
    const bool over = PointIn(FTodayButtonActive ? TodayButtonRect() : ClearButtonRect(), X, Y);
    if (over != pressed) {
      pressed = over;
      Invalidate();
    }
    return;
  }
  TzqBarCustomCalendar::MouseMove(Shift, X, Y);
}

void TzqBarDateNavigator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FTimer) {
    StopTimer();
    return;
  }
  if (FListBox) {
    // The month has to be read before the list is deleted. With no row highlighted it is the null
    // date, and the view stays as it was.
    const TDateTime date = FListBox->Date();
    FreeListBox();
    if (date != cxDateUtils::NullDate) {
      SetFirstDate(ShiftMonths(date, -FListBoxDelta));
      Invalidate();
    }
    return;
  }
  bool onButton = false;
  if (FTodayButtonActive) {
    const bool pressed = FTodayButtonPressed;
    FTodayButtonActive = FTodayButtonPressed = false;
    Invalidate();
    if (!pressed) return;
    SetSelStart(::Date());
    // The release point is over a button and not a day, so the flag is what lets DateChanged run
    // below.
    onButton = true;
  } else if (FClearButtonActive) {
    const bool pressed = FClearButtonPressed;
    FClearButtonActive = FClearButtonPressed = false;
    Invalidate();
    if (!pressed) return;
    SetSelStart(cxDateUtils::NullDate);
    onButton = true;
  }
  TzqBarCustomCalendar::MouseUp(Button, Shift, X, Y);
  // The release after a double click reports nothing; the first click has already reported its
  // date.
  if (Shift.Contains(ssDouble)) return;
  if (onButton || (PointIn(ClientRect(), X, Y) && PosToDateTime(TPoint{X, Y}) != cxDateUtils::NullDate))
    DateChanged();
  else
    SetSelFinish(FDragDate);
}

void TzqBarDateNavigator::DateChanged() { TzqBarCustomCalendar::DateChanged(); }

void TzqBarDateNavigator::KeyDown(WORD& Key, TShiftState Shift) {
  TzqBarCustomCalendar::KeyDown(Key, Shift);
  // Keys work in the drop-down only. Arrows and paging move the selection without reporting it;
  // Enter reports it, unless the month list is open. With nothing selected, moves count from
  // today.
  if (!IsPopup) return;
  const TDateTime s = GetSelStart() == cxDateUtils::NullDate ? ::Date() : GetSelStart();
  const bool ctrlOnly = Shift == TShiftState{ssCtrl};
  switch (Key) {
    case VK_RETURN:
      if (!FListBox) DateChanged();
      return;
    case VK_PRIOR: SetSelStart(ShiftMonths(s, -1)); return;
    case VK_NEXT: SetSelStart(ShiftMonths(s, 1)); return;
    // End goes to the last day of the week, or of the month with Ctrl. With weeks from Monday, a
    // Wednesday is in column 2, so s - 2 + 6 is the Sunday.
    case VK_END: SetSelStart(ctrlOnly ? LastOfMonth(s) : s - DateColumn(s) + 6); return;
    case VK_HOME: SetSelStart(ctrlOnly ? FirstOfMonth(s) : s - DateColumn(s)); return;
    case VK_LEFT: SetSelStart(s - 1); return;
    case VK_RIGHT: SetSelStart(s + 1); return;
    case VK_UP: SetSelStart(s - 7); return;
    case VK_DOWN: SetSelStart(s + 7); return;
    default: return;
  }
}

void TzqBarDateNavigator::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  PaintHeader(HeaderRect());
  PaintDays();
  PaintButtons();
}

void TzqBarDateNavigator::PaintHeader(const TRect& R) {
  TCanvas* c = Canvas();
  TzqBarPainter* painter = Painter();
  c->Brush()->SetColor(painter ? painter->DateNavigatorHeaderColor() : clBtnFace);
  c->FillRect(R);
  c->Brush()->SetColor(clBtnShadow);
  c->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom});
  // Arrows: triangles of an odd height, centred.
  Integer b = R.Height() / 2;
  if (b % 2 == 0) ++b;
  const Integer top = R.Top + (R.Height() - b) / 2, mid = top + b / 2;
  c->Brush()->SetColor(clBtnText);
  c->Pen()->SetColor(clBtnText);
  const Integer lx = R.Left + FSideWidth - 2, rx = R.Right - FSideWidth + 1;
  c->Polygon({TPoint{lx, top}, TPoint{lx, top + b - 1}, TPoint{lx - b / 2, mid}});
  c->Polygon({TPoint{rx, top}, TPoint{rx, top + b - 1}, TPoint{rx + b / 2, mid}});
  DrawCentered(c, TRect{R.Left, R.Top, R.Right, R.Bottom - 1}, MonthYearText(FFirstDate), clBtnText);
}

void TzqBarDateNavigator::PaintDays() {
  TCanvas* c = Canvas();
  const TRect days = DaysRect();
  const TRect names{days.Left + FSideWidth, days.Top, days.Right - FSideWidth, days.Top + FDaysOfWeekHeight - 2};
  c->Brush()->SetColor(clBtnShadow);
  c->FillRect(TRect{names.Left, names.Bottom - 1, names.Right, names.Bottom});
  const TFormatSettings& fs = FormatSettings();
  // One setting for all seven columns: the helper decides from the font's charset and the first
  // day name whether the last character of a name stands for the day, or the first.
  const bool last = cxGraphics::UseLastCharForAbbreviation(Byte(Font()->Charset()), fs.ShortDayNames[0]);
  for (Integer i = 0; i < 7; ++i) {
    const String& name = fs.ShortDayNames[(zqCore::GetStartOfWeek() + i) % 7];
    const String letter = name.empty() ? String() : last ? name.substr(name.size() - 1) : name.substr(0, 1);
    const Integer x = names.Left + i * FColWidth;
    DrawCentered(c, TRect{x, names.Top, x + FColWidth, names.Bottom - 1}, letter, clBtnText);
  }
  const TzqBarCalendarStyle style = GetStyle();
  const TDateTime first = GetRealFirstDate(), today = ::Date();
  const TDateTime selStart = GetSelStart(), selFinish = GetSelFinish();
  const TDateTime monthFirst = FirstOfMonth(FFirstDate), monthLast = GetLastDate();
  TzqBarManager* manager = FCombo ? FCombo->BarManager() : nullptr;
  for (Integer col = 0; col < 7; ++col)
    for (Integer row = 0; row < 6; ++row) {
      const TDateTime date = first + 7 * row + col;
      TRect cell{days.Left + FSideWidth + col * FColWidth, days.Top + FDaysOfWeekHeight + row * FRowHeight, 0, 0};
      cell.Right = cell.Left + FColWidth, cell.Bottom = cell.Top + FRowHeight;
      if (date == today) {
        c->Brush()->SetColor(TColor(0x000080));
        c->FrameRect(cell);
        // The cell shrinks by the frame's width, so the background fill below doesn't paint over
        // the frame around today.
        cell = TRect{cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
      }
      // The null date is ruled out first, so an empty selection highlights nothing.
      const bool selected = selStart != cxDateUtils::NullDate && selStart <= date && date <= selFinish;
      TColor back = Color(), text = clGrayText;
      if (selected) back = style == csUltraFlat ? clHighlight : (style == cs3D ? clHighlight : clBtnFace);
      if (selected && style != csUltraFlat)
        text = clHighlightText;
      else if (selected || (monthFirst <= date && date <= monthLast))
        text = clWindowText;
      if (selected && style == csUltraFlat && manager) back = manager->FlatToolbarsSelColor();
      c->Brush()->SetColor(back);
      c->FillRect(cell);
      Word y, m, d;
      DecodeDate(date, y, m, d);
      DrawCentered(c, cell, IntToStr(Integer(d)), text);
    }
}

void TzqBarDateNavigator::PaintButtons() {
  if (!ButtonsShown()) return;
  TCanvas* c = Canvas();
  // The line falls on the lowest pixel row of the grid, so the buttons have to be painted after
  // the days.
  const Integer y = ClientHeight() - FButtonsRegionHeight - 2;
  c->Brush()->SetColor(clBtnShadow);
  c->FillRect(TRect{FSideWidth, y, ClientWidth() - FSideWidth, y + 1});
  TzqBarPainter* painter = Painter();
  // The line needs no painter but the buttons do. A painter exists only with a combo, so FCombo
  // isn't null in the calls below.
  if (!painter) return;
  if (ShowTodayButton)
    painter->DateNavigatorDrawButton(FCombo, c->Handle(), TodayButtonRect(), ResolveResourceString(&zqSBAR_DATETODAY),
                                     FTodayButtonActive && FTodayButtonPressed);
  if (ShowClearButton)
    painter->DateNavigatorDrawButton(FCombo, c->Handle(), ClearButtonRect(), ResolveResourceString(&zqSBAR_DATECLEAR),
                                     FClearButtonActive && FClearButtonPressed);
}

// ---- TAMonthListBox

TAMonthListBox::TAMonthListBox(TComponent* AOwner) : TCustomControl(AOwner), FTopDate(cxDateUtils::NullDate) {}

TAMonthListBox::~TAMonthListBox() { StopTimer(); }

TDateTime TAMonthListBox::Date() {
  // The index is -1 while the pointer is outside the list, so a release there picks no month.
  if (FItemIndex < 0) return cxDateUtils::NullDate;
  return ShiftMonths(FTopDate, FItemIndex);
}

void TAMonthListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TAMonthListBox::FontChanged() {
  Canvas()->SetFont(Font());
  // The height of the navigator's title, so that the middle row covers it exactly. With a header
  // of 18, columns of 18 and a border of 1 the list is 110 by 114; centred on the title its top is
  // at -48, and row 3 starts at -48 + 1 + 48 = 1, the title's top.
  FItemHeight = FNavigator ? FNavigator->HeaderHeight() - 2 : Canvas()->TextHeight(u"0") + 3;
  SetWidth(2 * GetSystemMetrics(SM_CXBORDER) + 6 * (FNavigator ? FNavigator->ColWidth() : 0));
  SetHeight(2 * GetSystemMetrics(SM_CYBORDER) + 7 * FItemHeight);
}

void TAMonthListBox::StopTimer() {
  if (FTimerId && HandleAllocated()) KillTimer(Handle(), FTimerId);
  FTimerId = 0;
}

void TAMonthListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_FONTCHANGED:
      TCustomControl::WndProc(Message);
      FontChanged();
      return;
    case WM_TIMER: {
      const TDateTime before = FTopDate;
      // The timer's id holds the direction: below 6 goes to earlier months, the rest to later
      // ones.
      FTopDate = ShiftMonths(FTopDate, Message.WParam < 6 ? -1 : 1);
      if (FTopDate != before) Invalidate();
      return;
    }
    case WM_DESTROY:
      StopTimer();
      TCustomControl::WndProc(Message);
      return;
    default: TCustomControl::WndProc(Message);
  }
}

void TAMonthListBox::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  for (Integer i = 0; i < 7; ++i) {
    const TRect row{0, i * FItemHeight, ClientWidth(), (i + 1) * FItemHeight};
    const bool hot = i == FItemIndex;
    c->Brush()->SetColor(hot ? clWindowText : Color());
    c->FillRect(row);
    DrawCentered(c, row, MonthYearText(ShiftMonths(FTopDate, i)), hot ? Color() : clWindowText);
  }
}

// Gets client coordinates of the list from the navigator, also for points outside it. Inside, the
// row under the pointer is highlighted and scrolling stops; outside, no row is.
void TAMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const Integer w = ClientWidth(), h = ClientHeight();
  if (PointIn(TRect{0, 0, w, h}, X, Y)) {
    StopTimer();
    const Integer index = Y / std::max(1, FItemHeight);
    if (index != FItemIndex) {
      FItemIndex = index;
      Invalidate();
    }
    return;
  }
  if (FItemIndex != -1) {
    FItemIndex = -1;
    Invalidate();
  }
  if (Y >= 0 && Y < h) return;  // beside the list
  const Integer d = Y < 0 ? Y : Y + 1 - h;
  const Integer sign = d < 0 ? -1 : 1;
  // The speed grows by one step per 12 pixels, up to 4. At 29 pixels below, s = 1 + 2 = 3, which
  // is id 8 and 100 ms; at 5 above, s = -1, which is id 4 and 500 ms. The sign keeps s from being
  // 0, so id 5 doesn't occur.
  Integer s = sign + d / 12;
  if (std::abs(s) > 4) s = sign * 4;
  const UINT_PTR id = UINT_PTR(s + 5);
  // Setting the timer anew on every move would restart its interval, and a pointer in constant
  // motion would hold up the scrolling.
  if (id == FTimerId) return;
  static const UINT intervals[5] = {0, 500, 250, 100, 50};
  StopTimer();
  FTimerId = SetTimer(Handle(), id, intervals[std::abs(s)], nullptr);
}
