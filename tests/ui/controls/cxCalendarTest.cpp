/*
 * Drives the calendar control and the date editor through a simulated mouse and keyboard and
 * compares dates, layout, pixels and display text with expected values. The fixture fixes the
 * locale, the format settings and the current time, so words such as "today" and texts such as
 * "5/1/2024" have one meaning throughout. A typical test creates a control on the shared form,
 * sends input through the driver, pumps the message queue and then reads the control's state.
 * Timers and double clicks depend on the driven clock, so time has to be advanced explicitly. The
 * format controller, the painters' manager and the locale outlive a test, so what is changed there
 * is put back at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxCalendar.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

// Language id of US English. The expected texts, with the month first and AM/PM, depend on it.
constexpr LCID kCalendarTestEnUS = 0x0409;

// Holds the process-wide state that the tests change and offers the helpers that create controls,
// aim the mouse and pass time. The helpers that cause window activity pump the queue before they
// return, so a test can read the result on the next line.
class cxCalendarTest : public EditorFormFixture {
 protected:
  // The old settings are stored before the US ones overwrite them, and the locale and clock are
  // set before the form starts, so controls see the fixed environment from their creation on.
  void SetUp() override {
    SavedSettings = FormatSettings();
    SavedLocale = GetThreadLocale();
    SetThreadLocale(kCalendarTestEnUS);
    GetLocaleFormatSettings(kCalendarTestEnUS, FormatSettings());
    // From here on time stands where the test puts it. The wall clock takes microseconds since the
    // Unix epoch: noon of 15 May 2024 is 19858.5 days, times 86400 seconds, times 1e6, which gives
    // 1715774400000000. The first 0.5 in the sum is half a day; the last one rounds to the nearest
    // microsecond before the cast cuts the fraction.
    qvClock::Drive(true);
    // Today is Wednesday 2024-05-15, noon.
    qvClock::SetLocalWallClock(Int64((EncodeDate(2024, 5, 15) + 0.5 - UnixDateDelta) * 86400.0 * 1e6 + 0.5));
    StartForm(&cxCalendar::RegisterUnit, 420, 380);
    cxFormats::GetFormatController()->GetFormats();
  }
  // The base teardown goes first, while the clock is still driven and the US locale still holds.
  // The rest then undoes SetUp.
  void TearDown() override {
    EditorFormFixture::TearDown();
    // Several tests force a first day of the week on the shared format controller. Dropping that
    // assignment here keeps a forced Monday, for example, out of the next test.
    cxFormats::GetFormatController()->SetAssignedStartOfWeek(false);
    qvClock::Drive(false);
    SetThreadLocale(SavedLocale);
    FormatSettings() = SavedSettings;
  }
  // The form becomes both owner and parent, so a test need not delete the calendar. Two calendars
  // made this way land on the same spot at (10, 10), which is why tests that need both visible
  // move one and a looping test deletes its own.
  TcxCustomCalendar* NewCalendar(TcxCalendarKind AKind = ckDate) {
    auto* calendar = new TcxCustomCalendar(Form);
    calendar->SetParent(Form);
    calendar->SetKind(AKind);
    calendar->SetLeft(10);
    calendar->SetTop(10);
    Application->ProcessMessages();
    return calendar;
  }
  // Gives an editor of fixed size, owned by the form. Tests that loop over cases delete it at the
  // end of a pass, because the next one is created at the same default position.
  TcxDateEdit* NewDateEdit(Integer X = 10, Integer Y = 10) {
    auto* edit = new TcxDateEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, 160, 21);
    Application->ProcessMessages();
    return edit;
  }
  // The window that takes the keyboard is the inner text control, not the editor around it, so the
  // focus goes there directly.
  void Focus(TcxCustomTextEdit* AEdit) {
    AEdit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
  }
  // Reads what the inner control shows at the moment, which can differ from the editor's value,
  // for example when the time is hidden during editing.
  static String Text(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl()->Text(); }
  TPoint ScreenOf(TWinControl* AControl, const TPoint& P) { return AControl->ClientToScreen(P); }
  static TPoint Centre(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // P is in client coordinates of AControl, while the driver works in screen coordinates, so the
  // point is converted first. The queue is pumped afterwards, so the handlers have run when this
  // returns.
  void ClickAt(TWinControl* AControl, const TPoint& P) {
    const TPoint S = ScreenOf(AControl, P);
    Drv->Click(S.X, S.Y);
    Application->ProcessMessages();
  }
  // The clock counts microseconds, so 200 ms becomes 200000. Moving the clock alone runs nothing;
  // pumping the queue lets the timers that fell due do their work.
  void Tick(Int64 AMilliseconds) {
    qvClock::Advance(AMilliseconds * 1000);
    Application->ProcessMessages();
  }
  // Opens the editor's calendar with the keyboard.
  TcxPopupCalendar* DropDown(TcxDateEdit* AEdit) {
    // Alt+Down goes to the focused window, so the editor must have the focus first. The calendar
    // is returned whether or not it opened, hence the callers' checks of DroppedDown.
    Focus(AEdit);
    KeyWith(VK_MENU, VK_DOWN);
    Application->ProcessMessages();
    return AEdit->Calendar();
  }

  // Values found at SetUp, written back by TearDown.
  TFormatSettings SavedSettings;
  LCID SavedLocale = 0;
};

// Days from the 1st of each month of 2024 to the first date shown, by start
// of week (0 = Sunday): Python's calendar.Calendar(firstweekday)
// .monthdatescalendar, a whole week earlier where the month starts the week.
const Integer kFirstShownOffsets[7][12] = {
    {-1, -4, -5, -1, -3, -6, -1, -4, -7, -2, -5, -7}, {-7, -3, -4, -7, -2, -5, -7, -3, -6, -1, -4, -6},
    {-6, -2, -3, -6, -1, -4, -6, -2, -5, -7, -3, -5}, {-5, -1, -2, -5, -7, -3, -5, -1, -4, -6, -2, -4},
    {-4, -7, -1, -4, -6, -2, -4, -7, -3, -5, -1, -3}, {-3, -6, -7, -3, -5, -1, -3, -6, -2, -4, -7, -2},
    {-2, -5, -6, -2, -4, -7, -2, -5, -1, -3, -6, -1},
};

// Runs the seven possible week starts against the twelve months of 2024 and compares the first
// cell with the table. With Sunday as start and May, the offset is -3, so the grid begins on 28
// April. September 2024 begins on a Sunday, so its offset is -7: a full week of August comes
// first.
TEST_F(cxCalendarTest, TheGridShowsSixWeeksFromTheStartOfWeekBeforeTheFirst) {
  TcxCustomCalendar* calendar = NewCalendar();
  for (Integer start = 0; start < 7; ++start) {
    cxFormats::GetFormatController()->SetStartOfWeek(start);
    for (Integer month = 1; month <= 12; ++month) {
      SCOPED_TRACE(testing::Message() << "start " << start << " month " << month);
      const TDateTime first = EncodeDate(2024, Word(month), 1);
      calendar->SetFirstDate(first + 9);  // any day of the month shows the month
      EXPECT_EQ(first, calendar->FirstDate());
      EXPECT_EQ(first + kFirstShownOffsets[start][month - 1], calendar->GetFirstVisibleDate());
      // Six rows of seven days are 42 cells, so the last one lies 41 days after the first.
      EXPECT_EQ(41, calendar->GetLastVisibleDate() - calendar->GetFirstVisibleDate());
    }
  }
  // Cells map to dates and back.
  cxFormats::GetFormatController()->SetStartOfWeek(0);
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  // GetDateCellRect takes the column first, then the row. Cell (0, 0) is 28 April; cell (6, 5) is
  // number 5 * 7 + 6 = 41, which is 8 June.
  EXPECT_EQ(EncodeDate(2024, 4, 28), calendar->GetDateAtPoint(Centre(calendar->GetDateCellRect(0, 0))));
  EXPECT_EQ(EncodeDate(2024, 6, 8), calendar->GetDateAtPoint(Centre(calendar->GetDateCellRect(6, 5))));
  // A point outside the day cells gives the null date, so a caller can tell a miss from a day.
  EXPECT_EQ(cxDateUtils::NullDate, calendar->GetDateAtPoint(Centre(calendar->ViewInfo().HeaderRegion)));
}

// Cells past the last date the locale's calendar holds are blank: a click
// there picks nothing.
TEST_F(cxCalendarTest, ABlankCellPastTheLastDateHoldsNoDateToPick) {
  // The limit is taken from the locale's calendar table at run time, so the test holds no fixed
  // last date.
  TcxCustomCalendar* calendar = NewCalendar();
  cxFormats::GetFormatController()->SetStartOfWeek(0);
  TcxCalendarTableRef table = cxDateUtils::GetLocaleCalendarTable();
  // Dates are day numbers with the time as fraction. Cutting the fraction makes the limit
  // comparable with a whole day.
  const TDateTime last = std::trunc(table->MaxSupportedDate());
  calendar->SetSelectDate(last);
  ASSERT_EQ(last, calendar->SelectDate());
  Integer changes = 0;
  calendar->SetOnDateTimeChanged([&](TObject*) { ++changes; });
  const TRect blank = calendar->GetDateCellRect(6, 5);
  // Precondition of the case: the bottom right cell must lie beyond the last date. If the grid
  // ended earlier, the click below would hit an ordinary day and prove nothing.
  ASSERT_GT(calendar->GetFirstVisibleDate() + 41, last);
  EXPECT_EQ(cxDateUtils::NullDate, calendar->GetDateAtPoint(Centre(blank)));
  ClickAt(calendar, Centre(blank));
  EXPECT_EQ(last, calendar->SelectDate());
  EXPECT_EQ(0, changes);
  // The last date itself is still picked.
  const TDateTime first = calendar->GetFirstVisibleDate();
  // The distance in days from the first cell gives the cell number, which splits into column
  // (remainder) and row (quotient) by seven. Number 10, for instance, is column 3 of row 1.
  const Integer index = Integer(last - first);
  ClickAt(calendar, Centre(calendar->GetDateCellRect(index % 7, index / 7)));
  // The day clicked was already selected, yet the click is reported: the event stands for a choice
  // made, not for a value that differs.
  EXPECT_EQ(1, changes);
  EXPECT_EQ(last, calendar->SelectDate());
}

// OK takes the selected day (today when none is) with the clock's time; Now
// takes the moment; each sets the clock and the time editor to the result's
// time and reports the choice.
TEST_F(cxCalendarTest, TheDateTimeButtonsTakeTheDayWithTheClocksTime) {
  // The handler below counts reports, and the count rises by one per button press. Selecting a day
  // or setting the time in code leaves it unchanged, as the first check of 1 after both calls
  // shows.
  TcxCustomCalendar* calendar = NewCalendar(ckDateTime);
  calendar->SetCalendarButtons(TDateButtons{btnClear, btnNow, btnToday});
  Application->ProcessMessages();
  Integer changes = 0;
  calendar->SetOnDateTimeChanged([&](TObject*) { ++changes; });
  calendar->SetSelectDate(EncodeDate(2024, 5, 3));
  // Times are fractions of a day, so 10.5 / 24 is 10:30. Setting the time editor must reach the
  // clock at once, since OK builds its result from day and time.
  calendar->TimeEdit()->SetTime(10.5 / 24);
  EXPECT_NEAR(10.5 / 24, calendar->Clock()->Time(), 1e-9);
  ClickAt(calendar->OKButton(), TPoint{5, 5});
  EXPECT_EQ(1, changes);
  EXPECT_NEAR(EncodeDate(2024, 5, 3) + 10.5 / 24, calendar->SelectDate(), 1e-9);

  // Clear both empties the selection and puts the clock back to midnight, so a later OK starts
  // from 0:00 unless a new time is set.
  ClickAt(calendar->ClearButton(), TPoint{5, 5});
  EXPECT_EQ(2, changes);
  EXPECT_EQ(cxDateUtils::NullDate, calendar->SelectDate());
  EXPECT_EQ(0.0, calendar->Clock()->Time());
  // With no day selected, 6:00 is entered and OK falls back to the current day. The result is 15
  // May at 6:00, not a bare time.
  calendar->TimeEdit()->SetTime(6.0 / 24);
  ClickAt(calendar->OKButton(), TPoint{5, 5});
  EXPECT_EQ(3, changes);
  EXPECT_NEAR(EncodeDate(2024, 5, 15) + 6.0 / 24, calendar->SelectDate(), 1e-9) << "no day selected: today";

  ClickAt(calendar->NowButton(), TPoint{5, 5});
  EXPECT_EQ(4, changes);
  // One second of tolerance is allowed for the current moment, whereas the clock and the time
  // editor must agree with each other to 1e-9 of a day, below a tenth of a millisecond.
  EXPECT_NEAR(Now(), calendar->SelectDate(), 1.0 / 86400);
  EXPECT_NEAR(cxCalendar::TimeOf(Now()), calendar->Clock()->Time(), 1.0 / 86400);
  EXPECT_NEAR(calendar->Clock()->Time(), calendar->TimeEdit()->Time(), 1e-9);
}

// Derives the expected size from the text measures of the font, so the test holds for whatever
// font the system supplies.
TEST_F(cxCalendarTest, ItsSizeFollowsTheFontAndTheKindAndNothingElse) {
  TcxCustomCalendar* calendar = NewCalendar();
  TcxCanvas* canvas = calendar->Canvas();
  // The canvas must carry the calendar's own font before it is measured; otherwise the width of
  // "0" could come from another font and the formulas below would not fit.
  canvas->Font()->Assign(calendar->Font());
  const Integer zero = canvas->TextWidth(u"0"), height = canvas->TextHeight(u"0");
  // With a "0" six pixels wide, a day column is 18 and a side margin 12. Seven columns and two
  // margins then make 24 + 126 = 150 pixels.
  EXPECT_EQ(3 * zero, calendar->ColWidth());
  EXPECT_EQ(2 * zero, calendar->SideWidth());
  EXPECT_EQ(height + 2, calendar->RowHeight());
  EXPECT_EQ(height + 5, calendar->HeaderHeight());
  EXPECT_EQ(calendar->RowHeight() + 1, calendar->DaysOfWeekHeight());
  // The height stacks the day names, six week rows, the header with one pixel more, and the button
  // region with one pixel more. The row count is fixed at six, so the height does not change from
  // month to month.
  EXPECT_EQ(calendar->DaysOfWeekHeight() + 6 * calendar->RowHeight() + calendar->HeaderHeight() + 1 +
                calendar->ButtonsRegionHeight() + 1,
            calendar->Height());
  // The wider of two needs wins: the day grid, or three column widths plus two buttons.
  EXPECT_EQ(std::max(calendar->DateRegionWidth(),
                     calendar->ColWidth() + 2 * (calendar->ButtonWidth() + calendar->ColWidth())),
            calendar->Width());
  const TSize before{calendar->Width(), calendar->Height()};
  // A request for 40 by 400 must leave the size as it was, because the calendar computes its own
  // extent and accepts no other.
  calendar->SetBounds(10, 10, 40, 400);
  EXPECT_EQ(before.cx, calendar->Width());
  EXPECT_EQ(before.cy, calendar->Height());
  // Week numbers add their column; a larger font makes everything larger.
  calendar->SetWeekNumbers(true);
  // Week numbers cost their own width plus five pixels; margins and day columns keep their share.
  EXPECT_EQ(calendar->WeekNumberWidth() + 5 + 2 * calendar->SideWidth() + 7 * calendar->ColWidth(),
            calendar->DateRegionWidth());
  calendar->Font()->SetSize(calendar->Font()->Size() + 4);
  EXPECT_GT(calendar->Width(), before.cx);
  EXPECT_GT(calendar->Height(), before.cy);
  // The date-time kind adds the caption, the clock and the time editor.
  TcxCustomCalendar* dateTime = NewCalendar(ckDateTime);
  EXPECT_GT(dateTime->Width(), dateTime->DateRegionWidth() + dateTime->ClockSize());
  EXPECT_TRUE(dateTime->Clock()->Visible());
  EXPECT_TRUE(dateTime->TimeEdit()->Visible());
  EXPECT_TRUE(dateTime->OKButton()->Visible());
  // The date kind takes a click on a day as the choice itself, so it has no OK button to show.
  EXPECT_FALSE(calendar->OKButton()->Visible());
  EXPECT_EQ(dateTime->ClockSize(), dateTime->Clock()->Width());
}

// Follows the focus through the date-time kind, then switches the same calendar to the date kind,
// where Tab must neither leave nor change the selection.
TEST_F(cxCalendarTest, TabMovesThroughTheDateTimeKindsControlsAndStaysInTheDateKind) {
  TcxCustomCalendar* calendar = NewCalendar(ckDateTime);
  calendar->SetCalendarButtons(TDateButtons{btnClear, btnNow, btnToday});
  calendar->SetFocus();
  Application->ProcessMessages();
  Key(VK_TAB);
  EXPECT_FALSE(calendar->Focused());
  // The time editor first, then Today, Now, Clear and OK.
  EXPECT_TRUE(calendar->TimeEdit()->ContainsControl(Screen->ActiveControl()));
  // The order of this list is the expected tab order, so it must change together with the
  // calendar's own.
  for (TcxButton* button :
       {calendar->TodayButton(), calendar->NowButton(), calendar->ClearButton(), calendar->OKButton()}) {
    Key(VK_TAB);
    EXPECT_TRUE(button->Focused()) << button->Tag();
  }

  calendar->SetKind(ckDate);
  // With the tab stops off, these buttons cannot draw the focus away from the calendar, although
  // they still work with the mouse in this kind.
  for (TcxButton* button : {calendar->TodayButton(), calendar->ClearButton()}) EXPECT_FALSE(button->TabStop());
  calendar->SetFocus();
  Application->ProcessMessages();
  const TDateTime selected = calendar->SelectDate();
  Key(VK_TAB);
  EXPECT_TRUE(calendar->Focused());
  EXPECT_EQ(selected, calendar->SelectDate());
}

// One key press and the day it leads to from Wednesday 15 May 2024. A Modifier of 0 means that the
// key is pressed alone.
struct TCalendarKeyCase {
  const char* Name;
  uint8_t Modifier;
  uint8_t Key;
  TDateTime Selected;
};

// Feeds single key presses to a focused calendar. The start day is reset for each row of the
// table, so the rows are independent and can be reordered.
TEST_F(cxCalendarTest, KeysMoveTheSelection) {
  const TCalendarKeyCase cases[] = {
      {"page up", 0, VK_PRIOR, EncodeDate(2024, 4, 15)},
      {"page down", 0, VK_NEXT, EncodeDate(2024, 6, 15)},
      {"home: the week's first day", 0, VK_HOME, EncodeDate(2024, 5, 12)},
      {"end: the week's last day", 0, VK_END, EncodeDate(2024, 5, 18)},
      {"ctrl+home: the month's first day", VK_CONTROL, VK_HOME, EncodeDate(2024, 5, 1)},
      {"ctrl+end: the month's last day", VK_CONTROL, VK_END, EncodeDate(2024, 5, 31)},
      {"left", 0, VK_LEFT, EncodeDate(2024, 5, 14)},
      {"right", 0, VK_RIGHT, EncodeDate(2024, 5, 16)},
      {"up: a week back", 0, VK_UP, EncodeDate(2024, 5, 8)},
      {"down: a week on", 0, VK_DOWN, EncodeDate(2024, 5, 22)},
      {"alt+down does not move", VK_MENU, VK_DOWN, EncodeDate(2024, 5, 15)},
  };
  // Home and End go to the edges of the week, so the expected 12 and 18 May hold only with Sunday
  // as the first day.
  cxFormats::GetFormatController()->SetStartOfWeek(0);
  TcxCustomCalendar* calendar = NewCalendar();
  for (const TCalendarKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    calendar->SetSelectDate(EncodeDate(2024, 5, 15));
    calendar->SetFocus();
    Application->ProcessMessages();
    // KeyWith holds the modifier down around the key; Key presses it alone.
    if (c.Modifier)
      KeyWith(c.Modifier, c.Key);
    else
      Key(c.Key);
    EXPECT_EQ(c.Selected, calendar->SelectDate());
    Word year = 0, month = 0, day = 0;
    DecodeDate(c.Selected, year, month, day);
    // The view must follow the selection: after Page Down to 15 June, the month shown starts on 1
    // June. The expected first day is built from the decoded year and month.
    EXPECT_EQ(EncodeDate(year, month, 1), calendar->FirstDate()) << "the selection's month is shown";
  }
}

// The first step comes with the press, the following ones from a timer whose period is 200 ms. The
// test goes to 199 ms and then one further, so a shorter or longer period would fail.
TEST_F(cxCalendarTest, AHeldArrowStepsAtOnceAndEvery200Milliseconds) {
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  // The pointer is placed once and the button stays down, because the timer acts on what lies
  // under the pointer when it ticks.
  const TPoint arrow = ScreenOf(calendar, Centre(calendar->ViewInfo().ArrowRects[caNextMonth]));
  Drv->MoveMouse(arrow.X, arrow.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(EncodeDate(2024, 6, 1), calendar->FirstDate());
  Tick(199);
  EXPECT_EQ(EncodeDate(2024, 6, 1), calendar->FirstDate());
  Tick(1);
  EXPECT_EQ(EncodeDate(2024, 7, 1), calendar->FirstDate());
  // Off the arrow the ticks step nothing.
  const TPoint away = ScreenOf(calendar, Centre(calendar->ViewInfo().MonthRegion));
  Drv->MoveMouse(away.X, away.Y);
  // Two periods pass with the pointer on the month text. The month must stand still although the
  // button is still held.
  Tick(400);
  EXPECT_EQ(EncodeDate(2024, 7, 1), calendar->FirstDate());
  // Still held, the ticks step the arrow now under the pointer.
  const TPoint nextYear = ScreenOf(calendar, Centre(calendar->ViewInfo().ArrowRects[caNextYear]));
  Drv->MoveMouse(nextYear.X, nextYear.Y);
  // The same press now repeats a different arrow: one period over the next-year arrow turns July
  // 2024 into July 2025.
  Tick(200);
  EXPECT_EQ(EncodeDate(2025, 7, 1), calendar->FirstDate());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // If the timer ran on after the release, the calendar would go on stepping without a button
  // held.
  EXPECT_FALSE(calendar->ArrowTimer()->Enabled());
  // The year arrows step a year.
  ClickAt(calendar, Centre(calendar->ViewInfo().ArrowRects[caPrevYear]));
  EXPECT_EQ(EncodeDate(2024, 7, 1), calendar->FirstDate());
}

// The header arrows are the painters' own arrow triangles: each cell holds
// the triangle the arrow geometry gives for it, the two backward ones
// pointing left and the two forward ones right.
TEST_F(cxCalendarTest, TheHeaderArrowsAreThePaintersTrianglesInTheirCells) {
  // Compares the triangle from the painter's geometry with the pixels really drawn, using a
  // bounding box for both.
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  // The native style is switched off, so the header comes from the painter whose text colour is
  // searched for below.
  calendar->LookAndFeel()->SetNativeStyle(false);
  calendar->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(calendar->Handle(), GA_ROOT), "calendar-header-arrows.png"));
  // The arrows are found by this colour, the header text colour, so the scan counts matching
  // pixels inside an arrow cell as part of the triangle.
  const COLORREF ink = ColorToRGB(calendar->LookAndFeel()->Painter()->DefaultDateNavigatorHeaderTextColor(false));
  HDC dc = GetDC(calendar->Handle());
  // The device context must go back to the window on each way out of the test, hence the scope
  // guard.
  auto release = ScopeExit([&] { ReleaseDC(calendar->Handle(), dc); });
  // Steps through the arrow kinds by number, so it relies on caPrevMonth being the first and
  // caNextYear the last of them.
  for (Integer a = caPrevMonth; a <= caNextYear; ++a) {
    const TRect R = calendar->ViewInfo().ArrowRects[a];
    const bool left = a == caPrevMonth || a == caPrevYear;
    TcxArrowPoints P;
    TcxCustomLookAndFeelPainter::CalculateArrowPoints(R, P, left ? adLeft : adRight, true, 0);
    // Right and Bottom are exclusive, so a single point (4, 3) covers {4, 3, 5, 4}. The loop then
    // widens the box to hold the remaining points.
    TRect want{P[0].X, P[0].Y, P[0].X + 1, P[0].Y + 1};
    for (const TPoint& p : P)
      want = TRect{std::min(want.Left, p.X), std::min(want.Top, p.Y), std::max(want.Right, p.X + 1),
                   std::max(want.Bottom, p.Y + 1)};
    // Starts inside out, with Left at the right edge and so on, so the first matching pixel sets
    // all four sides. If no pixel matches, the box stays inverted and cannot equal the wanted one.
    TRect drawn{R.Right, R.Bottom, R.Left, R.Top};
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) == ink)
          drawn = TRect{std::min(drawn.Left, x), std::min(drawn.Top, y), std::max(drawn.Right, x + 1),
                        std::max(drawn.Bottom, y + 1)};
    EXPECT_EQ(want, drawn) << "arrow " << a;
    // The tip: a single pixel in the column it points to.
    const Integer tipX = left ? drawn.Left : drawn.Right - 1;
    // Counts ink in the outermost column on the side the arrow points to. For a right arrow that
    // is Right - 1, since Right is exclusive. A count above one would mean a blunt tip or the
    // wrong direction, even with the correct box.
    Integer tip = 0;
    for (Integer y = drawn.Top; y < drawn.Bottom; ++y) tip += (GetPixel(dc, tipX, y) & 0xFFFFFF) == ink ? 1 : 0;
    EXPECT_EQ(1, tip) << "arrow " << a;
  }
}

// The week-number column stands off the days by the same pair of lines as
// the day names do: the first separator colour, then the second.
TEST_F(cxCalendarTest, WeekNumbersStandOffTheDaysByThePairOfSeparatorLines) {
  // Reads single pixels beside and above the day grid, so the layout and the colours must be
  // settled by a repaint before the first read.
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  calendar->LookAndFeel()->SetNativeStyle(false);
  // Gives the calendar a background that differs from the second separator colour; the two
  // assertions below make sure of it. Without that difference, a missing line would look like a
  // drawn one.
  calendar->SetColor(clBtnFace);
  calendar->SetWeekNumbers(true);
  calendar->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(calendar->Handle(), GA_ROOT), "calendar-week-numbers.png"));
  TcxCustomLookAndFeelPainter* painter = calendar->LookAndFeel()->Painter();
  const COLORREF first = ColorToRGB(painter->DefaultDateNavigatorSeparator1Color());
  const COLORREF second = ColorToRGB(painter->DefaultDateNavigatorSeparator2Color());
  ASSERT_NE(first, second);
  ASSERT_NE(ColorToRGB(clBtnFace), second);
  // The first column borders on the week numbers. The sample is taken at half the height of the
  // cell, on the two pixels directly left of it.
  const TRect cell = calendar->GetDateCellRect(0, 2);
  HDC dc = GetDC(calendar->Handle());
  auto release = ScopeExit([&] { ReleaseDC(calendar->Handle(), dc); });
  const Integer y = (cell.Top + cell.Bottom) / 2;
  EXPECT_EQ(first, GetPixel(dc, cell.Left - 2, y) & 0xFFFFFF);
  EXPECT_EQ(second, GetPixel(dc, cell.Left - 1, y) & 0xFFFFFF);
  // Under the day names, the same two colours lie one above the other.
  const Integer lineTop = calendar->ViewInfo().CalendarRect.Top + calendar->DaysOfWeekHeight() - 2;
  // The last two pixel rows of the day-name band carry the lines, the first colour above the
  // second. The sample column lies two pixels inside the first day column.
  EXPECT_EQ(first, GetPixel(dc, cell.Left + 2, lineTop) & 0xFFFFFF);
  EXPECT_EQ(second, GetPixel(dc, cell.Left + 2, lineTop + 1) & 0xFFFFFF);
}

// Today keeps its frame whatever is selected; with no date selected it also
// looks selected. Days of the neighbouring months are written in the
// inactive colour, today in its own and the selected day in the selection's.
TEST_F(cxCalendarTest, TheDayCellsShowTodayTheSelectionAndTheOtherMonths) {
  // Samples the corner pixels for frame and fill, and searches the inside of a cell for text
  // colours, since the exact place of a glyph depends on the font.
  TcxCustomCalendar* calendar = NewCalendar();
  cxFormats::GetFormatController()->SetStartOfWeek(0);
  calendar->LookAndFeel()->SetNativeStyle(false);
  TcxCustomLookAndFeelPainter* painter = calendar->LookAndFeel()->Painter();
  const COLORREF background = ColorToRGB(calendar->Color());
  const COLORREF selection = ColorToRGB(painter->DefaultDateNavigatorSelectionColor());
  const COLORREF frame = ColorToRGB(painter->DefaultDateNavigatorTodayFrameColor());
  // If the selection had the background's colour, the fill checks would pass whether or not a day
  // looked selected.
  ASSERT_NE(selection, background);
  // Whether a colour is drawn inside a cell, frame excluded.
  auto holds = [&](const TRect& R, TColor AColor) {
    const COLORREF want = ColorToRGB(AColor);
    HDC dc = GetDC(calendar->Handle());
    auto release = ScopeExit([&] { ReleaseDC(calendar->Handle(), dc); });
    // The scan stays one pixel inside the cell on each side, so today's frame cannot be taken for
    // text of the same colour.
    for (Integer y = R.Top + 1; y < R.Bottom - 1; ++y)
      for (Integer x = R.Left + 1; x < R.Right - 1; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) == want) return true;
    return false;
  };
  // Fetches and releases the device context per call, so a read after a repaint does not depend on
  // a context held since before it.
  auto pixel = [&](Integer X, Integer Y) {
    HDC dc = GetDC(calendar->Handle());
    auto release = ScopeExit([&] { ReleaseDC(calendar->Handle(), dc); });
    return GetPixel(dc, X, Y) & 0xFFFFFF;
  };
  // Cell positions follow from the first day shown, 28 April: cell (3, 2) is number 17 and gives
  // 15 May, cell (1, 3) is number 22 and gives 20 May.
  const TRect today = calendar->GetDateCellRect(3, 2);   // Wednesday 15 May
  const TRect picked = calendar->GetDateCellRect(1, 3);  // Monday 20 May
  const TRect april = calendar->GetDateCellRect(0, 0);   // Sunday 28 April
  // Expected fill, just inside the corner, of today's cell and of the cell of 20 May.
  struct TCase {
    const char* Name;
    TDateTime Selected;
    COLORREF TodayFill, PickedFill;
  };
  for (const TCase& c : {TCase{"nothing selected", cxDateUtils::NullDate, selection, background},
                         TCase{"another day selected", EncodeDate(2024, 5, 20), background, selection}}) {
    SCOPED_TRACE(c.Name);
    calendar->SetSelectDate(c.Selected);
    // Set after the selection, so May is on view in both cases, the one without a selected date
    // included.
    calendar->SetFirstDate(EncodeDate(2024, 5, 1));
    calendar->Repaint();
    Application->ProcessMessages();
    // The outer corner belongs to the frame and the pixel one step in to the fill, which is why
    // the two can be told apart.
    EXPECT_EQ(frame, pixel(today.Left, today.Top));
    EXPECT_EQ(c.TodayFill, pixel(today.Left + 1, today.Top + 1));
    EXPECT_EQ(c.PickedFill, pixel(picked.Left + 1, picked.Top + 1));
    EXPECT_TRUE(holds(april, painter->DefaultDateNavigatorInactiveTextColor()));
    // With nothing selected, today takes over the selection's text colour as well as its fill.
    // Otherwise it keeps its own text colour and the picked day shows the selection's.
    if (c.Selected == cxDateUtils::NullDate) {
      EXPECT_TRUE(holds(today, painter->DefaultDateNavigatorSelectionTextColor()));
    } else {
      EXPECT_TRUE(holds(today, painter->DefaultDateNavigatorTodayTextColor()));
      EXPECT_TRUE(holds(picked, painter->DefaultDateNavigatorSelectionTextColor()));
    }
  }
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(calendar->Handle(), GA_ROOT), "calendar-day-cells.png"));
}
// Covers both forms of the list: seven months around the shown one, handled in one press, move and
// release, and the twelve months of the year, handled with separate clicks.
TEST_F(cxCalendarTest, TheMonthListJumpsToAMonthAndScrollsFasterFartherAway) {
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  TcxMonthListBox* list = calendar->MonthListBox();
  const TPoint month = ScreenOf(calendar, Centre(calendar->ViewInfo().MonthRegion));
  Drv->MoveMouse(month.X, month.Y);
  // The button stays down until the month is chosen. In this form the release over an item makes
  // the choice and closes the list.
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(list->IsVisible());
  EXPECT_EQ(7, list->ItemCount());
  EXPECT_EQ(calendar->HeaderHeight() - 2, list->ItemHeight());
  // The extra two pixels in width and height are outside the items, one on each side. That is why
  // item positions below start at Top + 1.
  EXPECT_EQ(6 * calendar->ColWidth() + 2, list->Width());
  EXPECT_EQ(7 * list->ItemHeight() + 2, list->Height());
  // Above the list: the farther, the shorter the tick.
  const Integer top = list->Top();
  // Pairs of distance above the list, in item heights, and the expected timer period in
  // milliseconds. From three item heights on the period stays at 50.
  const struct {
    Integer Items;
    Cardinal Interval;
  } ticks[] = {{0, 500}, {1, 250}, {2, 100}, {3, 50}, {6, 50}};
  for (const auto& t : ticks) {
    // One pixel above the top edge counts as distance 0; whole item heights are added to that. The
    // list's own position is used as it is, without conversion, because it is already in screen
    // coordinates.
    Drv->MoveMouse(list->Left() + 5, top - 1 - t.Items * list->ItemHeight());
    Application->ProcessMessages();
    EXPECT_TRUE(list->Timer()->Enabled());
    EXPECT_EQ(t.Interval, list->Timer()->Interval()) << t.Items << " item heights away";
  }
  // Back over the first item (three months back) and released there.
  Drv->MoveMouse(list->Left() + 5, top + 1 + list->ItemHeight() / 2);
  Application->ProcessMessages();
  // Inside the list the scrolling must stop, otherwise the item under the pointer would change
  // before the release.
  EXPECT_FALSE(list->Timer()->Enabled());
  EXPECT_EQ(0, list->ItemIndex());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(list->IsVisible());
  // The first of seven items stands for three months before the shown one: May less three is
  // February.
  EXPECT_EQ(EncodeDate(2024, 2, 1), calendar->FirstDate());

  // Months only: the year's twelve, a click picks one.
  calendar->SetYearsInMonthList(false);
  // A press and release on the month text leaves this form of the list open, so a second click is
  // needed to pick.
  ClickAt(calendar, Centre(calendar->ViewInfo().MonthRegion));
  ASSERT_TRUE(list->IsVisible());
  EXPECT_EQ(12, list->ItemCount());
  // Item 9, counted from 0, is October. The point lies past the border pixel and nine full items,
  // two pixels into the tenth.
  const TPoint tenth{list->Left() + 5, list->Top() + 1 + 9 * list->ItemHeight() + 2};
  Drv->Click(tenth.X, tenth.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(list->IsVisible());
  EXPECT_EQ(EncodeDate(2024, 10, 1), calendar->FirstDate());
}

// Buttons wider than the day grid widen the calendar: the grid and its
// header arrows stay together in the middle, the header band spans it all.
TEST_F(cxCalendarTest, WideButtonsCentreTheGridAndItsArrows) {
  // Makes the button row the widest part by giving Today a long caption, so the day grid has room
  // left on both sides.
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->TodayButton()->SetCaption(u"Today and every day after");
  calendar->CalculateLayout();
  // SpaceWidth is the gap left of the grid. Were it 0, the centred and the left-aligned layout
  // would be the same and the checks could not tell them apart.
  ASSERT_GT(calendar->SpaceWidth(), 0);
  // Held by reference, so later reads see the current layout and not a copy.
  const TcxCalendarViewInfo& vi = calendar->ViewInfo();
  const Integer left = calendar->SpaceWidth(), right = left + calendar->DateRegionWidth();
  // The header band covers the full client width, while the grid and the outer arrows are bound to
  // the two edges computed here.
  EXPECT_EQ((TRect{0, 0, calendar->ClientWidth(), calendar->HeaderHeight()}), vi.HeaderRegion);
  EXPECT_EQ(left, vi.CalendarRect.Left);
  EXPECT_EQ(left, vi.ArrowRects[caPrevMonth].Left);
  EXPECT_EQ(right, vi.ArrowRects[caNextYear].Right);
  EXPECT_LE(right, calendar->ClientWidth());
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(calendar->Handle(), GA_ROOT), "calendar-wide-buttons.png"));
  // The arrow at the right steps as the one at the left.
  ASSERT_EQ(EncodeDate(2024, 5, 1), calendar->FirstDate());
  // Drawing an arrow in the middle is not enough; the click must be tested against the moved cell
  // too. A hit stepping one year shows that both use the same rectangle.
  ClickAt(calendar, Centre(vi.ArrowRects[caNextYear]));
  EXPECT_EQ(EncodeDate(2025, 5, 1), calendar->FirstDate());
}

// Without year arrows the header holds one text between the month arrows,
// and the month list shows the months around the shown one with their years
// whatever YearsInMonthList says.
TEST_F(cxCalendarTest, WithoutYearArrowsOneTextAndAListOfSevenMonths) {
  // Switches the year arrows off and also asks for months without years, to show that the first
  // setting overrules the second.
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  calendar->SetArrowsForYear(false);
  calendar->SetYearsInMonthList(false);
  const TcxCalendarViewInfo& vi = calendar->ViewInfo();
  EXPECT_EQ(caNextMonth, vi.LastVisibleArrow);
  // The text region must fill the space between the two arrows exactly, with no gap that would
  // react to nothing.
  EXPECT_EQ(vi.ArrowRects[caPrevMonth].Right, vi.MonthRegion.Left);
  EXPECT_EQ(vi.ArrowRects[caNextMonth].Left, vi.MonthRegion.Right);
  EXPECT_EQ(vi.HeaderRegion.Right, vi.ArrowRects[caNextMonth].Right) << "the flat date kind has no ring";
  TcxMonthListBox* list = calendar->MonthListBox();
  const TPoint month = ScreenOf(calendar, Centre(vi.MonthRegion));
  Drv->MoveMouse(month.X, month.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(list->IsVisible());
  EXPECT_EQ(7, list->ItemCount());
  // The top item is counted relative to the shown month, so -3 in a list of seven puts the shown
  // month in the middle.
  EXPECT_EQ(-3, list->TopMonthDelta());
  // Released over the first item: three months back.
  Drv->MoveMouse(list->Left() + 5, list->Top() + 1 + list->ItemHeight() / 2);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(list->IsVisible());
  EXPECT_EQ(EncodeDate(2024, 2, 1), calendar->FirstDate());
}

// Turns the wheel over the different regions. A negative delta turns towards the user and moves
// forward in time; one notch is 120.
TEST_F(cxCalendarTest, TheWheelStepsTheMonthOrTheYearUnderThePointer) {
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  // The pointer decides which part is stepped and the focus decides which window gets the message,
  // so both are set before the wheel turns.
  const auto wheelAt = [&](const TRect& ARegion, Integer ADelta) {
    const TPoint P = ScreenOf(calendar, Centre(ARegion));
    Drv->MoveMouse(P.X, P.Y);
    calendar->SetFocus();  // the wheel goes to the focused window
    Drv->Wheel(ADelta);
    Application->ProcessMessages();
  };
  wheelAt(calendar->ViewInfo().MonthRegion, -120);
  EXPECT_EQ(EncodeDate(2024, 6, 1), calendar->FirstDate()) << "down: the next month";
  // Two notches up from June pass May and end in April, so the step is checked in both directions
  // and across the starting month.
  wheelAt(calendar->ViewInfo().MonthRegion, 120);
  wheelAt(calendar->ViewInfo().MonthRegion, 120);
  EXPECT_EQ(EncodeDate(2024, 4, 1), calendar->FirstDate()) << "up: the previous month";
  wheelAt(calendar->ViewInfo().YearRegion, -120);
  EXPECT_EQ(EncodeDate(2025, 4, 1), calendar->FirstDate()) << "down over the year: the next year";
  wheelAt(calendar->ViewInfo().YearRegion, 120);
  EXPECT_EQ(EncodeDate(2024, 4, 1), calendar->FirstDate());
  // Over the days the wheel steps nothing.
  wheelAt(calendar->GetDateCellRect(3, 3), -120);
  EXPECT_EQ(EncodeDate(2024, 4, 1), calendar->FirstDate());
  // Nor while the month list is up.
  calendar->SetYearsInMonthList(false);
  ClickAt(calendar, Centre(calendar->ViewInfo().MonthRegion));
  ASSERT_TRUE(calendar->MonthListBox()->IsVisible());
  // Sent directly and not through wheelAt, which would move the pointer and the focus while the
  // list is open.
  Drv->Wheel(-120);
  Application->ProcessMessages();
  EXPECT_EQ(EncodeDate(2024, 4, 1), calendar->FirstDate());
}

// Compares the same two quick clicks in both kinds. In the date-time kind they count as one choice
// with the time; in the date kind they are two separate choices of a plain day.
TEST_F(cxCalendarTest, ADoubleClickPicksADayWithTheTimeOnlyInTheDateTimeKind) {
  cxFormats::GetFormatController()->SetStartOfWeek(0);
  for (TcxCalendarKind kind : {ckDateTime, ckDate}) {
    SCOPED_TRACE(kind == ckDate ? "ckDate" : "ckDateTime");
    TcxCustomCalendar* calendar = NewCalendar(kind);
    calendar->SetSelectDate(EncodeDate(2024, 5, 15));
    // Set in both kinds on purpose: the date kind must leave 9:30 out of the chosen value, which
    // the exact comparison with 23 May checks.
    calendar->TimeEdit()->SetTime(9.5 / 24);
    Integer changes = 0;
    TDateTime chosen = 0;
    // Keeps the selection as it is at the moment of the report, as well as the number of reports.
    calendar->SetOnDateTimeChanged([&](TObject*) {
      ++changes;
      chosen = calendar->SelectDate();
    });
    // Row 3, column 4: Thursday the 23rd of May.
    const TPoint day = ScreenOf(calendar, Centre(calendar->GetDateCellRect(4, 3)));
    // One second passes so that the next click cannot pair up with an earlier one as a double
    // click. The two clicks below have no time between them and therefore do pair up.
    qvClock::Advance(1'000'000);
    Drv->Click(day.X, day.Y);
    Drv->Click(day.X, day.Y);
    Application->ProcessMessages();
    if (kind == ckDateTime) {
      EXPECT_EQ(1, changes) << "the first click selects, the double click chooses";
      EXPECT_NEAR(EncodeDate(2024, 5, 23) + 9.5 / 24, chosen, 1e-9);
      // A double click off the days chooses nothing.
      const TPoint header = ScreenOf(calendar, Centre(calendar->ViewInfo().CurrentDateRegion));
      qvClock::Advance(1'000'000);
      Drv->Click(header.X, header.Y);
      Drv->Click(header.X, header.Y);
      Application->ProcessMessages();
      EXPECT_EQ(1, changes);
    } else {
      // Without this style the second press arrives as an ordinary one, so two quick clicks give
      // two releases and two reports.
      EXPECT_FALSE(calendar->ControlStyle().Contains(csDoubleClicks));
      EXPECT_EQ(2, changes) << "each release on a day chooses it";
      EXPECT_EQ(EncodeDate(2024, 5, 23), chosen);
    }
    // The next calendar is created at the same position, so this one has to go before the next
    // pass clicks there.
    delete calendar;
  }
}

TEST_F(cxCalendarTest, TheHeaderTextUnderThePointerIsHotUntilThePointerLeaves) {
  // Follows the hot region from the month to the year and the days, then out of the control, and
  // at last during a press.
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  const auto moveTo = [&](TWinControl* AControl, const TPoint& P) {
    const TPoint S = ScreenOf(AControl, P);
    Drv->MoveMouse(S.X, S.Y);
    Application->ProcessMessages();
  };
  moveTo(calendar, Centre(calendar->ViewInfo().MonthRegion));
  EXPECT_EQ(chrMonth, calendar->HotTrackRegion());
  // Tracking runs while a text is hot, because leaving the window has to be noticed even when no
  // further mouse message reaches the calendar.
  EXPECT_TRUE(cxControls::IsMouseTracking(calendar));
  moveTo(calendar, Centre(calendar->ViewInfo().YearRegion));
  EXPECT_EQ(chrYear, calendar->HotTrackRegion());
  moveTo(calendar, Centre(calendar->GetDateCellRect(2, 2)));
  EXPECT_EQ(chrNone, calendar->HotTrackRegion());
  // Straight from the month text to outside the calendar: the tracking
  // clears the hot text and ends.
  moveTo(calendar, Centre(calendar->ViewInfo().MonthRegion));
  ASSERT_EQ(chrMonth, calendar->HotTrackRegion());
  moveTo(Form, TPoint{Form->ClientWidth() - 5, Form->ClientHeight() - 5});
  // Lets 50 ms pass, so the tracking gets the chance to notice that the pointer has gone. After
  // that both the hot region and the tracking must be off.
  Tick(50);
  EXPECT_EQ(chrNone, calendar->HotTrackRegion());
  EXPECT_FALSE(cxControls::IsMouseTracking(calendar));
  // While a pressed button holds the mouse, no header text turns hot.
  moveTo(calendar, Centre(calendar->GetDateCellRect(2, 2)));
  Drv->PressButton();
  Application->ProcessMessages();
  // Makes sure that the press on a day has captured the mouse; the check after it is about exactly
  // this state.
  ASSERT_EQ(calendar->Handle(), GetCapture());
  moveTo(calendar, Centre(calendar->ViewInfo().MonthRegion));
  EXPECT_EQ(chrNone, calendar->HotTrackRegion());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  moveTo(calendar, Centre(calendar->ViewInfo().YearRegion));
  EXPECT_EQ(chrYear, calendar->HotTrackRegion());
}

// Records the calendar's header drawing through the recording theme.
std::vector<TUxThemeFake::TCall> CalendarHeaderThemeCalls(TUxThemeFake& AFake) {
  // Picks, in call order, the background draws of class HEADER out of what the fake recorded. The
  // result holds copies, so clearing the fake's list later does not affect it.
  std::vector<TUxThemeFake::TCall> calls;
  for (const TUxThemeFake::TCall& c : AFake.Calls)
    if (c.Op == "bg" && c.Class == "HEADER") calls.push_back(c);
  return calls;
}

TEST_F(cxCalendarTest, UnderANativeLookAndFeelTheHeaderIsTheVisualStylesHeaderItem) {
  // The fake is created before the calendar, so it already stands in for the system theme when the
  // calendar first draws.
  TUxThemeFake fake;
  TcxCustomCalendar* calendar = NewCalendar();
  calendar->SetFirstDate(EncodeDate(2024, 5, 1));
  calendar->LookAndFeel()->SetNativeStyle(false);
  // Earlier draws are dropped before each repaint, so the following check sees the calls of that
  // repaint.
  fake.Calls.clear();
  calendar->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(CalendarHeaderThemeCalls(fake).empty()) << "not native: the header colour fills it";

  calendar->LookAndFeel()->SetNativeStyle(true);
  fake.Calls.clear();
  calendar->Repaint();
  Application->ProcessMessages();
  const std::vector<TUxThemeFake::TCall> calls = CalendarHeaderThemeCalls(fake);
  // Stops the test here unless there is exactly one call, because the next lines index the first
  // element.
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(1, calls[0].Part) << "the header item";
  EXPECT_EQ(1, calls[0].State) << "normal";
  EXPECT_EQ(calendar->ViewInfo().HeaderRegion, calls[0].Rect);
  // The arrow cells keep the theme's picture: no header-colour fill over it.
  const TRect arrow = calendar->ViewInfo().ArrowRects[caPrevMonth];
  HDC dc = GetDC(calendar->Handle());
  // The sampled pixel is near the corner of the arrow cell, off the triangle. It must show the
  // colour the fake gives to part 1 in state 1, since a fill for the arrow would have covered it.
  EXPECT_EQ(TUxThemeFake::PartColor(1, 1), GetPixel(dc, arrow.Left + 1, arrow.Top + 1));
  ReleaseDC(calendar->Handle(), dc);
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(calendar->Handle(), GA_ROOT), "calendar-native-header.png"));

  // Without visual styles the native look-and-feel draws the plain header.
  fake.Active = false;
  // The fake was just switched off; binding the theme modules again comes before the repaint, so
  // the repaint runs with the theme off.
  zqThemeManager::RebindThemeModules();
  fake.Calls.clear();
  calendar->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(CalendarHeaderThemeCalls(fake).empty());
}

// The look-and-feel's style, not its kind, shapes the header: an Office11
// kind drawn under a visual style keeps the plain header, and a change of
// style lays the calendar out again at once.
TEST_F(cxCalendarTest, TheHeaderFollowsTheLookAndFeelsStyle) {
  TUxThemeFake fake;
  // No messages are pumped between a change of style and the checks, so the new layout must be in
  // place when the setter returns.
  TcxCustomCalendar* calendar = NewCalendar();
  TcxCanvas* canvas = calendar->Canvas();
  canvas->Font()->Assign(calendar->Font());
  const Integer textHeight = canvas->TextHeight(u"0");
  ASSERT_EQ(textHeight + 5, calendar->HeaderHeight());
  const Integer plainHeight = calendar->Height();
  calendar->LookAndFeel()->SetKind(lfOffice11);
  calendar->LookAndFeel()->SetNativeStyle(false);
  // With a text 13 pixels high, the plain header takes 18 pixels. This style takes 17 and starts
  // two pixels lower, 19 in total, so the calendar grows by one.
  EXPECT_EQ(textHeight + 4, calendar->HeaderHeight());
  EXPECT_EQ(plainHeight + 1, calendar->Height()) << "one less in the header, two more above it";
  EXPECT_EQ(2, calendar->ViewInfo().HeaderRegion.Top);
  calendar->LookAndFeel()->SetNativeStyle(true);
  // The kind is still lfOffice11 here; the native style alone brings back the plain measures.
  EXPECT_EQ(textHeight + 5, calendar->HeaderHeight());
  EXPECT_EQ(plainHeight, calendar->Height());
  EXPECT_EQ(0, calendar->ViewInfo().HeaderRegion.Top);
}

// A skin named on the calendar's own look-and-feel draws its header element.
class TCalendarHeaderSkin : public TcxStandardLookAndFeelPainter {
 public:
  // The name under which the manager registers this painter and which the calendars give as
  // SkinName. The unregistering call in the test must use the same text.
  String LookAndFeelName() override { return u"CalendarHeaderSkin"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
  // Records the bounds and the borders and paints nothing, so a test sees what the calendar asked
  // for and not how a skin would draw it.
  void DrawHeader(TcxCanvas*, const TRect& ABounds, const TRect&, TcxNeighbors, TcxBorders ABorders, TcxButtonState,
                  TAlignment, TcxAlignmentVert, bool, bool, const String&, TFont*, TColor, TColor,
                  const TcxDrawBackgroundEvent&, bool, bool) override {
    Headers->push_back({ABounds, ABorders});
  }
  // Points to a vector that belongs to the test. It has to be set before the first draw, because
  // DrawHeader uses it without a check, and the vector must live as long as drawing can happen.
  std::vector<std::pair<TRect, TcxBorders>>* Headers = nullptr;
};

TEST_F(cxCalendarTest, ASkinnedLookAndFeelDrawsTheHeaderAsTheSkinsHeader) {
  // Declared before the guard below, so it is still alive when the guard unregisters the skin at
  // the end of the scope.
  std::vector<std::pair<TRect, TcxBorders>> headers;
  auto* skin = new TCalendarHeaderSkin;
  skin->Headers = &headers;
  // The painters' manager owns the skin from here on.
  cxLookAndFeelPainters::PaintersManager()->Register(skin);
  // The manager outlives the test, so the skin is taken out on the way out, also after a failed
  // assertion.
  auto unregister = ScopeExit([] { cxLookAndFeelPainters::PaintersManager()->Unregister(u"CalendarHeaderSkin"); });
  TcxCustomCalendar* dateCalendar = NewCalendar();
  TcxCustomCalendar* dateTimeCalendar = NewCalendar(ckDateTime);
  // Moved beside the first calendar. On the same spot one would cover the other and might not be
  // painted.
  dateTimeCalendar->SetLeft(dateCalendar->Left() + dateCalendar->Width() + 4);
  for (TcxCustomCalendar* calendar : {dateCalendar, dateTimeCalendar}) {
    calendar->LookAndFeel()->SetNativeStyle(false);
    calendar->LookAndFeel()->SetSkinName(u"CalendarHeaderSkin");
  }
  Application->ProcessMessages();
  // Both calendars record into one vector, so a call is matched by its rectangle to the header
  // region of the calendar in question. The first match counts; without one the test fails and an
  // empty border set is returned.
  const auto drawn = [&](TcxCustomCalendar* ACalendar) {
    for (const auto& h : headers)
      if (h.first == ACalendar->ViewInfo().HeaderRegion) return h.second;
    ADD_FAILURE() << "no skin header at the header region";
    return TcxBorders{};
  };
  // In the date kind the header has a border only at the bottom, where the days begin. In the
  // date-time kind it is a closed box.
  EXPECT_EQ(TcxBorders{bBottom}, drawn(dateCalendar));
  EXPECT_EQ(cxBordersAll, drawn(dateTimeCalendar));
  // The calendars drop the skin's name while the skin is still registered, since the guard runs
  // after this and the form is taken down later still.
  for (TcxCustomCalendar* calendar : {dateCalendar, dateTimeCalendar}) calendar->LookAndFeel()->SetSkinName(u"");
  Application->ProcessMessages();
}

// One typing case in the time part: the hour set beforehand, the zone to type in, the caret's
// place counted from the start of that zone, the keys, and the time text expected afterwards.
struct TDateTimeTypedCase {
  const char* Name;
  double Hours;
  TcxTimeEditZoneKind Zone;
  Integer Offset;  // in the zone
  const char16_t* Typed;
  const char16_t* Time;  // the time part shown afterwards
};

// Checks that digits land where the time editor would put them. In the case "75" on the minutes of
// 10:00:00, the 7 cannot be a tens digit, so it becomes 07, and the 5 then goes to the tens of the
// seconds: 10:07:50.
TEST_F(cxCalendarTest, TheDateTimeMasksTimePartTypesAsTheTimeEditor) {
  const TDateTimeTypedCase cases[] = {
      {"an hour digit that must stand second", 10, tzHour, 0, u"7", u"07:00:00 AM"},
      {"a 1 before a 0 stays", 10, tzHour, 0, u"1", u"10:00:00 AM"},
      {"a 0 pushes the digit right", 7, tzHour, 0, u"0", u"07:00:00 AM"},
      {"minutes above 59 shift into the second place", 10, tzMin, 0, u"75", u"10:07:50 AM"},
      {"a second digit past the maximum clears the first", 10, tzSec, 0, u"58", u"10:00:58 AM"},
      {"a 0 hour in 12-hour time is refused", 10, tzHour, 1, u"0", u"10:00:00 AM"},
      {"p where AM and PM differ writes PM", 10, tzTimeSuffix, 0, u"p", u"10:00:00 PM"},
      {"a letter of neither is refused", 10, tzTimeSuffix, 0, u"x", u"10:00:00 AM"},
  };
  for (const TDateTimeTypedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxDateEdit* edit = NewDateEdit();
    edit->Properties()->SetKind(ckDateTime);
    edit->Properties()->SetInputKind(ikMask);
    edit->SetDate(EncodeDate(2024, 5, 1) + c.Hours / 24);
    Focus(edit);
    // Zones are found by asking for each text position from 1 on until one of the wanted kind
    // turns up. So the test does not depend on how wide the date in front is.
    Integer start = 0;
    TcxTimeEditZoneInfo zone;
    for (Integer p = 1; p <= Integer(Text(edit).size()) && start == 0; ++p)
      if (edit->ActiveProperties()->GetTimeZoneInfo(p, zone) && zone.Kind == c.Zone) start = zone.Start;
    // Were the zone missing, start would still be 0 and the caret position below would be
    // meaningless.
    ASSERT_GT(start, 0);
    Integer hour = 0;
    for (Integer p = 1; p <= Integer(Text(edit).size()) && hour == 0; ++p)
      if (edit->ActiveProperties()->GetTimeZoneInfo(p, zone) && zone.Kind == tzHour) hour = zone.Start;
    // Zone starts count from 1 and the selection from 0, hence the 1 taken off.
    edit->SetSelection(start - 1 + c.Offset, 0);
    Type(c.Typed);
    // The date part is cut away before comparing. If the hour starts at position 12, the
    // comparison begins at index 11.
    EXPECT_EQ(String(c.Time), Text(edit).substr(size_t(hour - 1)));
    delete edit;
  }
}

// ---- the date editor ----

struct TDisplayCase {
  const char* Name;
  TcxCalendarKind Kind;
  // Whether the editor has the focus when its text is read. The shown text may differ between the
  // two states although the value is the same.
  bool Focused;
  bool ShowTime;
  TcxInputKind InputKind;
  // Expected text for the same value, 1 May 2024 at 10:00.
  const char16_t* Shown;
};

// Gives editors one and the same value and varies just the settings, so a difference in the text
// comes from these and not from the date.
TEST_F(cxCalendarTest, TheDisplayTextFollowsKindFocusShowTimeAndInputKind) {
  const TDisplayCase cases[] = {
      {"date unfocused keeps the time", ckDate, false, true, ikRegExpr, u"5/1/2024 10:00:00 AM"},
      {"date unfocused without ShowTime", ckDate, false, false, ikRegExpr, u"5/1/2024"},
      {"date focused masked by expression", ckDate, true, true, ikRegExpr, u"5/1/2024"},
      {"date focused as free text", ckDate, true, true, ikStandard, u"5/1/2024 10:00:00 AM"},
      {"date-time unfocused", ckDateTime, false, false, ikMask, u"5/1/2024 10:00:00 AM"},
  };
  for (const TDisplayCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxDateEdit* edit = NewDateEdit();
    edit->Properties()->SetKind(c.Kind);
    edit->Properties()->SetShowTime(c.ShowTime);
    edit->Properties()->SetInputKind(c.InputKind);
    edit->SetDate(EncodeDate(2024, 5, 1) + 10.0 / 24);
    // Focused after the value is set, so the change from display text to editing text is part of
    // the case.
    if (c.Focused) Focus(edit);
    EXPECT_EQ(String(c.Shown), Text(edit));
    delete edit;
    // Deleting an editor that has the focus can leave messages behind; they are handled before the
    // next one is created.
    Application->ProcessMessages();
  }
}

// Uses properties without an editor, which shows that these values depend on the kind and the
// locale alone and not on a window.
TEST_F(cxCalendarTest, KindAndLocaleChooseTheInputKindMaskAndButtons) {
  TcxDateEditProperties p;
  EXPECT_EQ(ikRegExpr, p.InputKind());
  EXPECT_EQ(emkRegExprEx, p.MaskKind());
  EXPECT_EQ((TDateButtons{btnClear, btnToday}), p.DateButtons());
  p.SetKind(ckDateTime);
  EXPECT_EQ(ikMask, p.InputKind());
  EXPECT_EQ(emkStandard, p.MaskKind());
  EXPECT_EQ(cxFormats::GetFormatController()->StandardDateTimeEditMask(), p.EditMask());
  EXPECT_EQ((TDateButtons{btnClear, btnNow}), p.DateButtons());
  // The input kind read so far came from the kind. As it was not set explicitly, there is nothing
  // to write to a stored form.
  EXPECT_FALSE(p.IsInputKindStored());
  // A Hijri locale calendar makes every editor free text.
  p.SetInputKind(ikMask);
  SetLocaleInfo(GetThreadLocale(), LOCALE_ICALENDARTYPE, u"6");
  // The locale setting reaches beyond this test, so a guard puts it back on each way out.
  auto restore = ScopeExit([] { SetLocaleInfo(GetThreadLocale(), LOCALE_ICALENDARTYPE, String()); });
  // The locale's calendar overrules even the mask set explicitly above, because that setting is
  // only applied when the calendar allows it.
  EXPECT_EQ(ikStandard, p.InputKind());
  // Bounds: both set, in force only with the maximum after the minimum.
  p.SetMinDate(EncodeDate(2020, 1, 1));
  p.SetMaxDate(EncodeDate(2019, 1, 1));
  // Index 0 is the lower bound and 1 the upper. A maximum of 2019 before a minimum of 2020 puts
  // both out of force, so no date is measured against an impossible range.
  EXPECT_FALSE(p.IsValueBoundSet(0));
  EXPECT_FALSE(p.IsValueBoundSet(1));
  // A maximum of 0 means that there is none, so the minimum alone comes back into force.
  p.SetMaxDate(0);
  EXPECT_TRUE(p.IsValueBoundSet(0));
  EXPECT_FALSE(p.IsValueBoundSet(1));
}

// A text to be read and the outcome expected: either the error flag, or a value, where the null
// date stands for Null.
struct TValidateCase {
  const char* Name;
  TDateOnError OnError;
  bool Handler;
  const char16_t* Typed;
  bool Error;
  TDateTime Value;  // the null date for Null
};

// Calls the validation directly, without typing. The value goes in as text and comes back as a
// date or Null, or unchanged in kind together with the error flag.
TEST_F(cxCalendarTest, AnUnreadableTextFollowsDateOnErrorOrTheHandler) {
  const TDateTime today = EncodeDate(2024, 5, 15);
  const TValidateCase cases[] = {
      {"no change keeps the error", deNoChange, false, u"32/45/x", true, cxDateUtils::NullDate},
      {"today", deToday, false, u"32/45/x", false, today},
      {"null", deNull, false, u"32/45/x", false, cxDateUtils::NullDate},
      {"a handler decides instead", deToday, true, u"32/45/x", false, EncodeDate(2000, 1, 2)},
      {"a readable text", deNoChange, false, u"6/7/2024", false, EncodeDate(2024, 6, 7)},
  };
  for (const TValidateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxDateEditProperties p;
    // Free text is needed, since a mask or expression would be a second filter on the text under
    // test.
    p.SetInputKind(ikStandard);
    p.SetDateOnError(c.OnError);
    TcxDateEdit* edit = NewDateEdit();
    // The settings are copied into the editor's own properties; p itself ends with this pass of
    // the loop.
    edit->Properties()->Assign(&p);
    // The handler replaces the text with another readable one and clears the error. It therefore
    // wins over deToday: the result is 2 January 2000 and not the current day.
    if (c.Handler)
      edit->Properties()->SetOnValidate(TcxEditValidateEvent([](TObject*, Variant& AValue, String&, bool& AError) {
        AValue = Variant(String(u"1/2/2000"));
        AError = false;
      }));
    Variant value(String(c.Typed));
    String errorText;
    bool error = false;
    edit->ActiveProperties()->ValidateDisplayValue(value, errorText, error, edit);
    EXPECT_EQ(c.Error, error);
    if (c.Error) {
      EXPECT_EQ(String(u"Invalid Date"), errorText);
    } else if (c.Value == cxDateUtils::NullDate) {
      EXPECT_TRUE(VarIsNull(value));
    } else {
      // Only the day is compared, because the result may carry a time of day.
      EXPECT_EQ(c.Value, std::trunc(value.AsDateTime()));
    }
    delete edit;
  }
}

// Emptying the text of a date editor and confirming it reports the cleared
// value once, outside any change lock.
TEST_F(cxCalendarTest, ConfirmingAnEmptiedTextReportsTheChangeOnce) {
  // Counts the reports of a single confirmation after the text has been emptied by the keyboard.
  TcxDateEdit* edit = NewDateEdit();
  edit->Properties()->SetInputKind(ikStandard);
  // With SaveTime on, an emptied text can turn into the kept time instead of Null, which would be
  // another case.
  edit->Properties()->SetSaveTime(false);
  edit->SetDate(EncodeDate(2024, 5, 1));
  Integer changed = 0;
  edit->Properties()->SetOnEditValueChanged([&](TObject*) { ++changed; });
  Focus(edit);
  edit->SelectAll();
  Key(VK_DELETE);
  ASSERT_EQ(String(), Text(edit));
  // Set back after the deletion, so that reports caused by typing do not count and the 1 below
  // belongs to the confirmation.
  changed = 0;
  EXPECT_TRUE(edit->ValidateEdit(true));
  EXPECT_EQ(1, changed);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
}

TEST_F(cxCalendarTest, SaveTimeKeepsTheTimeOfDayAcrossDates) {
  // Goes from keeping the time to using it with a new day, to an emptied text, and at last to the
  // bounds.
  TcxDateEdit* edit = NewDateEdit();
  edit->SetDate(EncodeDate(2024, 5, 1) + 10.0 / 24);
  // The kept time is the fraction of the value: 10:00 is 10 / 24, about 0.4167.
  EXPECT_NEAR(10.0 / 24, edit->SavedTime(), 1e-9);
  // A new day alone takes the kept time.
  edit->SetDate(EncodeDate(2024, 5, 2));
  EXPECT_NEAR(EncodeDate(2024, 5, 2) + 10.0 / 24, edit->Date(), 1e-9);
  // An emptied text leaves the kept time alone on the base date.
  Variant value{String()};
  String errorText;
  bool error = false;
  // The emptied text becomes day number 0 plus the kept fraction, so the result is 10 / 24 and not
  // Null.
  edit->ActiveProperties()->ValidateDisplayValue(value, errorText, error, edit);
  EXPECT_FALSE(error);
  EXPECT_NEAR(10.0 / 24, value.AsDateTime(), 1e-9);
  // Without a kept time the editor becomes Null.
  edit->SetSavedTime(0);
  // The call above has written its result into value, so the empty text must be put in again.
  value = Variant(String());
  edit->ActiveProperties()->ValidateDisplayValue(value, errorText, error, edit);
  EXPECT_TRUE(VarIsNull(value));
  // Leaving the editor clips the date to the bounds.
  edit->Properties()->SetMinDate(EncodeDate(2024, 1, 1));
  edit->Properties()->SetMaxDate(EncodeDate(2024, 12, 31));
  edit->SetDate(EncodeDate(2025, 3, 3));
  // Clipping is called here directly; in use it comes when the editor is left. 3 March 2025 lies
  // past the maximum and becomes 31 December 2024. The fraction is cut before comparing, as a time
  // may be kept.
  edit->EnforceValueBounds();
  EXPECT_EQ(EncodeDate(2024, 12, 31), std::trunc(edit->Date()));
}

// Opens the same editor's calendar several times and ends it in different ways. After each one,
// both the closing and the editor's date are checked.
TEST_F(cxCalendarTest, TheDropDownTakesAClickedDayTodayAndClear) {
  TcxDateEdit* edit = NewDateEdit();
  edit->SetDate(EncodeDate(2024, 5, 1) + 10.0 / 24);
  TcxPopupCalendar* calendar = DropDown(edit);
  ASSERT_NE(nullptr, calendar);
  ASSERT_TRUE(edit->DroppedDown());
  // The calendar gets the day without its time; the editor adds the kept 10:00 again when a day is
  // taken.
  EXPECT_EQ(EncodeDate(2024, 5, 1), calendar->SelectDate());
  EXPECT_TRUE(calendar->TodayButton()->Visible());
  EXPECT_TRUE(calendar->ClearButton()->Visible());
  // The 3rd of May: Friday in the first row (the week starts on Sunday).
  cxFormats::GetFormatController()->SetStartOfWeek(0);
  Integer col = -1, row = -1;
  // Looks the day up through the calendar's own mapping. The inner loop has no early exit but can
  // match one cell only, since the 42 dates shown differ; the outer loop ends once a column is
  // set. With Sunday first this gives column 5, row 0.
  for (Integer r = 0; r < 6 && col < 0; ++r)
    for (Integer c = 0; c < 7; ++c)
      if (calendar->GetDateAtPoint(Centre(calendar->GetDateCellRect(c, r))) == EncodeDate(2024, 5, 3)) {
        col = c;
        row = r;
      }
  ASSERT_GE(col, 0);
  ClickAt(calendar, Centre(calendar->GetDateCellRect(col, row)));
  EXPECT_FALSE(edit->DroppedDown());
  // The click changed the day and left the time at 10:00.
  EXPECT_NEAR(EncodeDate(2024, 5, 3) + 10.0 / 24, edit->Date(), 1e-9);

  calendar = DropDown(edit);
  ASSERT_TRUE(edit->DroppedDown());
  ClickAt(calendar->TodayButton(), TPoint{5, 5});
  EXPECT_FALSE(edit->DroppedDown());
  // The current day replaces the date; the fraction is cut off, so a kept time does not disturb
  // the check.
  EXPECT_EQ(EncodeDate(2024, 5, 15), std::trunc(edit->Date()));

  calendar = DropDown(edit);
  ClickAt(calendar->ClearButton(), TPoint{5, 5});
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(cxDateUtils::NullDate, edit->Date());

  // Alt+Down in the open calendar closes it.
  calendar = DropDown(edit);
  ASSERT_TRUE(edit->DroppedDown());
  KeyWith(VK_MENU, VK_DOWN);
  EXPECT_FALSE(edit->DroppedDown());
}

// Enter takes the selected day, F4 and Escape leave the editor's; Escape
// first closes a month list of months only; Tab takes the day when the
// editor posts on Tab.
TEST_F(cxCalendarTest, TheDropDownsKeysTakeOrLeaveTheSelectedDay) {
  // The steps build on each other: the date left by one drop-down is the starting point of the
  // next, so their order matters.
  TcxDateEdit* edit = NewDateEdit();
  const TDateTime time = 10.0 / 24;
  edit->SetDate(EncodeDate(2024, 5, 1) + time);
  DropDown(edit);
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_NEAR(EncodeDate(2024, 5, 2) + time, edit->Date(), 1e-9);

  DropDown(edit);
  // Moves the calendar's selection to 3 May. F4 closes without taking it, so the editor must still
  // hold 2 May.
  Key(VK_RIGHT);
  Key(VK_F4);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_NEAR(EncodeDate(2024, 5, 2) + time, edit->Date(), 1e-9);

  // In this form the list stays open after a click, which is needed to test keys while it shows.
  edit->Properties()->SetYearsInMonthList(false);
  TcxPopupCalendar* calendar = DropDown(edit);
  ClickAt(calendar, Centre(calendar->ViewInfo().MonthRegion));
  ASSERT_TRUE(calendar->MonthListBox()->IsVisible());
  Key(VK_RETURN);
  EXPECT_TRUE(edit->DroppedDown()) << "Enter picks nothing while the month list shows";
  // Escape goes one level at a time: the month list first, the calendar with the next one. If the
  // first Escape closed both, the user would lose the calendar when dismissing the list.
  Key(VK_ESCAPE);
  EXPECT_FALSE(calendar->MonthListBox()->IsVisible());
  EXPECT_TRUE(edit->DroppedDown());
  // Again 3 May is selected and dropped by Escape, so the kept date stays 2 May.
  Key(VK_RIGHT);
  Key(VK_ESCAPE);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_NEAR(EncodeDate(2024, 5, 2) + time, edit->Date(), 1e-9);

  // Tab takes the selected day because of this setting. From 2 May, Right and Tab lead to 3 May.
  edit->Properties()->SetPostPopupValueOnTab(true);
  DropDown(edit);
  Key(VK_RIGHT);
  Key(VK_TAB);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_NEAR(EncodeDate(2024, 5, 3) + time, edit->Date(), 1e-9);
}

TEST_F(cxCalendarTest, DraggingOutOfTheDropDownReturnsToTheEditorsDate) {
  // A press on a day selects it; a drag out of the calendar gives the
  // selection back: the editor's day, or today when it holds no date.
  for (const TDateTime held : {cxDateUtils::NullDate, EncodeDate(2024, 5, 20) + 0.25}) {
    // The two passes cover an editor without a date and one with 20 May at 6:00, since 0.25 is a
    // quarter of a day.
    TcxDateEdit* edit = NewDateEdit();
    if (held != cxDateUtils::NullDate) edit->SetDate(held);
    TcxPopupCalendar* calendar = DropDown(edit);
    ASSERT_TRUE(edit->DroppedDown());
    const TDateTime before = calendar->SelectDate();
    // Without a date the calendar starts on the current day; otherwise on the editor's day without
    // its time.
    EXPECT_EQ(held == cxDateUtils::NullDate ? EncodeDate(2024, 5, 15) : cxCalendar::DateOf(held), before);
    // Cell (2, 2) is number 16 of the grid, 14 May when the week starts on Sunday. That is neither
    // 15 nor 20 May, so the press changes the selection in both passes.
    const TPoint day = ScreenOf(calendar, Centre(calendar->GetDateCellRect(2, 2)));
    Drv->MoveMouse(day.X, day.Y);
    Drv->PressButton();
    Application->ProcessMessages();
    EXPECT_NE(before, calendar->SelectDate());
    // Thirty pixels to the right of the calendar, at half its height. The button stays down, so
    // this is a drag and not a new press elsewhere.
    const TPoint out = ScreenOf(calendar, TPoint{calendar->Width() + 30, calendar->Height() / 2});
    Drv->MoveMouse(out.X, out.Y);
    Application->ProcessMessages();
    // Checked before the release: leaving the calendar already gives the selection back, so a
    // release outside has nothing to take.
    EXPECT_EQ(before, calendar->SelectDate());
    Drv->ReleaseButton();
    Application->ProcessMessages();
    Key(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    delete edit;
  }
}

// Shows that Escape is handled by the time editor while it holds typed text that is not yet
// confirmed, and by the drop-down after that.
TEST_F(cxCalendarTest, EscapeWithAnUnconfirmedTimeGoesToTheTimeEditor) {
  TcxDateEdit* edit = NewDateEdit();
  edit->Properties()->SetKind(ckDateTime);
  edit->SetDate(EncodeDate(2024, 5, 1) + 10.0 / 24);
  TcxPopupCalendar* calendar = DropDown(edit);
  ASSERT_TRUE(edit->DroppedDown());
  // The date-time kind offers Now instead of Today, as its default set of buttons does.
  EXPECT_TRUE(calendar->NowButton()->Visible());
  EXPECT_FALSE(calendar->TodayButton()->Visible());
  TcxTimeEdit* time = calendar->TimeEdit();
  time->InnerTextEdit()->GetControl()->SetFocus();
  Application->ProcessMessages();
  // The caret goes to the start without a selection, so the digits are typed into the hour.
  time->SetSelection(0, 0);
  Type(u"11");
  // Precondition for the first Escape: there must be typed text to give up, or the key would go
  // straight to the drop-down.
  ASSERT_TRUE(time->ModifiedAfterEnter());
  Key(VK_ESCAPE);
  EXPECT_TRUE(edit->DroppedDown()) << "the time editor takes the first Escape";
  EXPECT_FALSE(time->ModifiedAfterEnter());
  Key(VK_ESCAPE);
  EXPECT_FALSE(edit->DroppedDown());
}

// The dropped-down calendar's header text under the pointer is hot; once the
// drop-down closes it is not, wherever the pointer stays.
TEST_F(cxCalendarTest, TheDropDownsHotHeaderTextCoolsWhenItCloses) {
  // Escape is used for closing so that the pointer stays where it is; no mouse movement can then
  // be what clears the hot text.
  TcxDateEdit* edit = NewDateEdit();
  edit->SetDate(EncodeDate(2024, 5, 1));
  TcxPopupCalendar* calendar = DropDown(edit);
  ASSERT_TRUE(edit->DroppedDown());
  const TPoint month = ScreenOf(calendar, Centre(calendar->ViewInfo().MonthRegion));
  Drv->MoveMouse(month.X, month.Y);
  Application->ProcessMessages();
  ASSERT_EQ(chrMonth, calendar->HotTrackRegion());
  Key(VK_ESCAPE);
  ASSERT_FALSE(edit->DroppedDown());
  EXPECT_EQ(chrNone, calendar->HotTrackRegion());
}

// A clock in a form keeps its colours and its time of day.
TEST_F(cxCalendarTest, AClockInAFormKeepsItsColoursAndTime) {
  // Reading a form back creates its components from their class names, so the class must be
  // registered first.
  RegisterClasses({TcxClock::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Clocks");
  auto* clock = new TcxClock(written.get());
  clock->SetParent(written.get());
  clock->SetName(u"Wall");
  clock->SetColor(clBtnFace);
  clock->SetMinuteDotColor(clRed);
  // A full date with 18:00 is given and only the fraction 0.75 is kept, which is the value written
  // and read later.
  clock->SetTime(EncodeDate(2024, 5, 1) + 0.75);
  EXPECT_DOUBLE_EQ(0.75, clock->Time()) << "the time of day alone";
  // The form is handed over here, so written is empty and clock must not be used from this line
  // on.
  auto read = cxPublished::ReadBack(std::move(written));
  // Found by its component name in the form that was read. The cast gives null when the component
  // is missing or of another class, and the next assertion covers both.
  auto* loaded = dynamic_cast<TcxClock*>(read->FindComponent(u"Wall"));
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(TColor(clBtnFace), loaded->Color());
  EXPECT_EQ(TColor(clRed), loaded->MinuteDotColor());
  EXPECT_DOUBLE_EQ(0.75, loaded->Time());
}

// A descendant's calendar class: the drop-down shows an instance of it.
class TMarkedCalendar : public TcxPopupCalendar {
  // Gives the class the run-time class object that StaticClass returns and GetCalendarClass hands
  // to the editor. It needs the matching implementation macro below.
  QV_CLASS(TMarkedCalendar, TcxPopupCalendar)
 public:
  using TcxPopupCalendar::TcxPopupCalendar;
};
QV_CLASS_IMPL(TMarkedCalendar, TcxPopupCalendar)

class TMarkedDateEdit : public TcxDateEdit {
 public:
  using TcxDateEdit::TcxDateEdit;
  // The editor asks this method which class to create for its drop-down, so overriding it is
  // enough to replace the calendar.
  TClass GetCalendarClass() override { return TMarkedCalendar::StaticClass(); }
};

TEST_F(cxCalendarTest, TheDropDownIsACalendarOfTheEditorsCalendarClass) {
  // Created by hand, because NewDateEdit makes a plain TcxDateEdit. Owner, parent and size are the
  // same as there.
  auto* edit = new TMarkedDateEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 160, 21);
  edit->SetDate(EncodeDate(2024, 5, 20));
  Application->ProcessMessages();
  TcxPopupCalendar* calendar = DropDown(edit);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_NE(nullptr, dynamic_cast<TMarkedCalendar*>(calendar));
  // The instance must also be tied to this editor, since that is where it reads its first date and
  // writes the chosen one.
  EXPECT_EQ(edit, calendar->Edit());
  EXPECT_EQ(EncodeDate(2024, 5, 20), calendar->SelectDate());
  // It works as the editor's calendar: Right and Enter take the next day.
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(EncodeDate(2024, 5, 21), std::trunc(edit->Date()));
}

// Leaves pictures of the drop-down in both kinds for viewing. The test itself checks that the
// calendars open and the files are written, not what they show.
TEST_F(cxCalendarTest, SavesThePicturesOfBothKinds) {
  // Enlarged so that two editors fit side by side and there is room below them.
  Form->SetBounds(40, 40, 600, 420);
  TcxDateEdit* dateEdit = NewDateEdit(10, 10);
  dateEdit->SetDate(EncodeDate(2024, 5, 20));
  TcxPopupCalendar* calendar = DropDown(dateEdit);
  ASSERT_TRUE(dateEdit->DroppedDown());
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(calendar->Handle(), GA_ROOT), "date-editor-calendar-date.png"));
  // The first calendar is closed before the second editor opens its own, so the second picture
  // shows one calendar alone.
  Key(VK_ESCAPE);

  TcxDateEdit* dateTimeEdit = NewDateEdit(200, 10);
  dateTimeEdit->Properties()->SetKind(ckDateTime);
  dateTimeEdit->Properties()->SetWeekNumbers(true);
  dateTimeEdit->SetDate(EncodeDate(2024, 5, 20) + 14.5 / 24);
  // From here calendar refers to the second editor's drop-down, which shows 14:30 on its clock and
  // the week numbers.
  calendar = DropDown(dateTimeEdit);
  ASSERT_TRUE(dateTimeEdit->DroppedDown());
  EXPECT_TRUE(Drv->SaveToPng(GetAncestor(calendar->Handle(), GA_ROOT), "date-editor-calendar.png"));
}

}  // namespace
