// The date combo, its navigator and month list, driven as a user drives
// them on the headless display with the clock held still.

#include <functional>
#include <sstream>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/Process.h"
#include "core/ScopeGuard.h"
#include "framework/StdCtrls.h"
#include "ui/barext/items/zqBarDateCombo.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/zqCore.h"

namespace {

constexpr TDateTime NoDate = cxDateUtils::NullDate;
TDateTime D(int y, int m, int d) { return EncodeDate(Word(y), Word(m), Word(d)); }

// Puts one date combo on a top bar with clock, locale and first weekday fixed, so that expected
// dates and texts can be written as constants. The helpers turn places in the item, the navigator
// and the month list into screen points and drive the mouse there.
class DateCombo : public TBarExtTest {
 protected:
  void SetUp() override {
    TBarExtTest::SetUp();
    // The format settings are global to the program; this copy lets TearDown undo what a test
    // loads, such as the German settings.
    FSavedSettings = FormatSettings();
    // Set before the combo is created, because a new combo starts with today's date.
    SetClock(D(2024, 6, 12) + EncodeTime(9, 0, 0, 0));  // a Wednesday
    SetThreadLocale(LANG_EN_US);
    GetLocaleFormatSettings(LANG_EN_US, FormatSettings());
    zqCore::SetStartOfWeek(0);
    ShowForm();
    Combo = static_cast<TzqBarDateCombo*>(Manager->AddItem(TzqBarDateCombo::StaticClass()));
    Combo->SetWidth(180);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Dates");
    Bar->SetDockingStyle(dsTop);
    Bar->ItemLinks()->Add(Combo);
    Bar->SetVisible(true);
    Application->ProcessMessages();
    // Safety: a click that misses the item must not start a bar drag.
    ASSERT_GT(Link()->ItemRect().Width(), 0);
  }
  void TearDown() override {
    zqCore::ResetStartOfWeek();
    FormatSettings() = FSavedSettings;
    SetThreadLocale(LANG_EN_US);
    TBarExtTest::TearDown();
  }
  static void SetClock(TDateTime AWhen) {
    qvClock::Drive(true);
    // Turns days into microseconds since 1970; the 0.5 rounds before the cast cuts off the
    // fraction. 12 June 2024, 9:00, is 19886.375 days after the Unix epoch, thus 1718182800
    // seconds times a million.
    qvClock::SetLocalWallClock(Int64((AWhen - UnixDateDelta) * 86400.0 * 1e6 + 0.5));
  }
  TzqBarItemLink* Link() { return Combo->GetLinks(0); }
  // AFromRight counts pixels leftwards from the item's right edge: 5 hits the drop-down arrow, 60
  // the text part.
  TPoint ItemPoint(Integer AFromRight) {
    const TRect r = Link()->ItemRect();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(Link()->BarControl());
    return bar->ClientToScreen(TPoint{r.Right - AFromRight, (r.Top + r.Bottom) / 2});
  }
  void ClickScreen(const TPoint& P) {
    qvClock::Advance(1'000'000);  // no double click with the click before
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  TzqBarDateNavigator* Popup() { return Combo->DatePopup(); }
  // HandleAllocated is asked first, so that a popup without a window counts as not shown and its
  // handle is not requested.
  bool PopupShown() { return Popup()->HandleAllocated() && IsWindowVisible(Popup()->Handle()); }
  // Drops the navigator down by its arrow.
  void DropDown() {
    ClickScreen(ItemPoint(5));
    ASSERT_TRUE(PopupShown());
  }
  // The popup and the month list are top-level windows: their screen places
  // come from the window manager.
  static TPoint Screen(HWND AWnd, const TPoint& AClient) {
    POINT p{AClient.X, AClient.Y};
    ::ClientToScreen(AWnd, &p);
    return TPoint{p.X, p.Y};
  }
  TPoint NavPoint(const TPoint& AClient) { return Screen(Popup()->Handle(), AClient); }
  bool SaveWindow(HWND AWnd, const std::string& AFile) {
    // The window is captured with its frame, since GetWindowRect covers more than the client area.
    RECT r{};
    GetWindowRect(AWnd, &r);
    return qvTest::SaveScreenToPng(*Drv, TRect{r.Left, r.Top, r.Right, r.Bottom}, {AWnd}, AFile);
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  void MoveTo(const TPoint& AScreen) {
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Application->ProcessMessages();
  }
  // Gives months a running number, so that a step of one month is a difference of 1 even over New
  // Year: December 2024 is 24300 and January 2025 is 24301.
  Integer ShownMonth() {
    Word y, m, d;
    DecodeDate(Popup()->FirstDate(), y, m, d);
    return y * 12 + m;
  }
  std::string Output(const std::string& AName) const { return AName; }

  TFormatSettings FSavedSettings;
  TzqBar* Bar = nullptr;
  TzqBarDateCombo* Combo = nullptr;
};

// Python's calendar gives the first week of each month; a month that starts
// on the first weekday shows the whole week before it.
TEST_F(DateCombo, TheGridStartsAsPythonsCalendarSays) {
  TProcess python;
  python.SetProgram(u"/usr/bin/python3");
  // Prints the first weekday, the month and the day number of the calendar's first cell, for weeks
  // from Sunday (6) and from Monday (0): 2 * 12 = 24 lines.
  python.Arguments() = {u"-c",
                        u"import calendar\n"
                        u"for first in (6, 0):\n"
                        u"  for m in range(1, 13):\n"
                        u"    print(first, m, calendar.Calendar(first).monthdatescalendar(2024, m)[0][0].toordinal())"};
  ASSERT_TRUE(python.Start());
  ASSERT_TRUE(python.WaitFor(30000));
  ASSERT_EQ(0, python.ExitCode()) << python.ErrorOutput();
  std::istringstream lines(python.Output());
  TzqBarDateNavigator navigator(nullptr);
  int rows = 0;
  // Ends at the first line that does not parse, so empty or broken output would skip the checks;
  // the row count after the loop catches that.
  for (int first, month; lines >> first >> month;) {
    long ordinal;
    lines >> ordinal;
    // Python counts weekdays from Monday as 0, the navigator's setting from Sunday as 0, so 6
    // becomes 0 and 0 becomes 1.
    zqCore::SetStartOfWeek(first == 6 ? 0 : 1);
    // A day in the middle of the month shows that the grid depends on the month and not on the day
    // given.
    navigator.SetFirstDateValue(D(2024, month, 17));
    // Python's ordinals count from year 1; taking off DateDelta gives the framework's day number.
    // 12 June 2024 is 739049 there and 45455 here.
    TDateTime want = TDateTime(ordinal - DateDelta);
    // September 2024 starts on a Sunday, so with Sunday first the grid must begin on 25 August.
    if (want == D(2024, month, 1)) want -= 7;
    EXPECT_EQ(want, navigator.GetRealFirstDate()) << "month " << month << " first weekday " << first;
    // The grid has six full weeks, 42 days, so its last day is 41 after the first.
    EXPECT_EQ(navigator.GetRealFirstDate() + 41, navigator.GetRealLastDate());
    ++rows;
  }
  EXPECT_EQ(24, rows);
}

TEST_F(DateCombo, PositionsOutsideTheDayCellsHaveNoDate) {
  DropDown();
  TzqBarDateNavigator* n = Popup();
  const TRect days = n->DaysRect();
  // The day-name row belongs to DaysRect, so the first row of dates starts below it. The last case
  // lies in column 3 of row 2, counted from 0: 26 May plus 2 * 7 + 3 days is 12 June.
  const Integer cellsTop = days.Top + n->DaysOfWeekHeight();
  const struct {
    TPoint P;
    TDateTime Want;
  } cases[] = {
      {TPoint{1, cellsTop + 2}, NoDate},                           // left margin
      {TPoint{n->ClientWidth() - 2, cellsTop + 2}, NoDate},        // right margin
      {Centre(n->TitleRect()), NoDate},                            // title
      {TPoint{n->SideWidth() + 2, days.Top + 2}, NoDate},          // day-name row
      {TPoint{-1, cellsTop + 2}, NoDate},                          // outside
      {TPoint{n->SideWidth() + 1, cellsTop + 1}, D(2024, 5, 26)},  // first cell: a Sunday
      {TPoint{n->SideWidth() + 3 * n->ColWidth() + 1, cellsTop + 2 * n->RowHeight() + 1}, D(2024, 6, 12)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Want, n->PosToDateTime(c.P)) << c.P.X << "," << c.P.Y;
}

TEST_F(DateCombo, BoundsAndTheNullDate) {
  // A minimum at or above the maximum becomes the maximum.
  Combo->SetMinDate(5000);
  // No maximum is set yet, which reads as 0, so 5000 is above it and is cut down to 0.
  EXPECT_EQ(0, Combo->MinDate());
  // The maximum has to be set first; with it still at 0 the minimum on the next line would be cut
  // down to 0 as well.
  Combo->SetMaxDate(D(2024, 12, 31));
  Combo->SetMinDate(D(2024, 1, 1));
  Combo->SetDate(D(2025, 3, 1));
  EXPECT_EQ(D(2024, 12, 31), Combo->Date());
  Combo->SetDate(D(2023, 3, 1));
  EXPECT_EQ(D(2024, 1, 1), Combo->Date());
  Combo->SetMinDate(D(2024, 2, 1));  // the shown date follows a tighter bound
  EXPECT_EQ(D(2024, 2, 1), Combo->Date());
  // With a bound set, no date stays no date.
  Combo->SetMinDate(0);
  // The maximum of 31 December is still in force here, and the null date must pass the check
  // unchanged.
  EXPECT_EQ(NoDate, Combo->CheckDate(NoDate));
  Combo->SetDate(NoDate);
  EXPECT_EQ(u"", Combo->Text());
  EXPECT_EQ(NoDate, Combo->Date());
  // Text that holds no date empties the combo instead of keeping the former text.
  Combo->SetText(u"no date at all");
  EXPECT_EQ(u"", Combo->Text());
  Combo->SetDateOnStart(bdsNullDate);
  EXPECT_EQ(u"", Combo->Text());
}

TEST_F(DateCombo, TextCarriesTheShortDayName) {
  // The item's own 16 x 16 glyph and its defaults.
  ASSERT_FALSE(Combo->Glyph()->Empty());
  EXPECT_EQ(16, Combo->Glyph()->Width());
  EXPECT_EQ(16, Combo->Glyph()->Height());
  EXPECT_TRUE(Combo->ShowTodayButton() && Combo->ShowClearButton() && Combo->ShowDayText());
  EXPECT_EQ(bdsToday, Combo->DateOnStart());
  // No date has been set so far: this is the day of the held clock.
  EXPECT_EQ(D(2024, 6, 12), Combo->Date());
  Combo->SetDate(D(2024, 6, 12));
  EXPECT_EQ(u"Wed 6/12/2024", Combo->Text());
  EXPECT_EQ(D(2024, 6, 12), Combo->ParseText(u"Fri 6/12/2024"));  // the name is skipped, not checked
  Combo->SetShowDayText(false);
  EXPECT_EQ(u"6/12/2024", Combo->Text());
  // Text from code makes the text the starting one.
  EXPECT_EQ(bdsCustom, Combo->DateOnStart());
  // Set back to today first, so that the change to bdsCustom below can come from SetText alone.
  Combo->SetDateOnStart(bdsToday);
  EXPECT_EQ(bdsToday, Combo->DateOnStart());
  Combo->SetText(u"7/1/2024");
  EXPECT_EQ(bdsCustom, Combo->DateOnStart());
  EXPECT_EQ(D(2024, 7, 1), Combo->Date());
}

// German day names from glibc's locale data lead the text and are skipped.
TEST_F(DateCombo, GermanDayNamesMatchGlibc) {
  TProcess locale;
  locale.SetProgram(u"locale");
  // Prints the short day names in one line, joined by semicolons. The machine needs the
  // de_DE.UTF-8 locale for German names.
  locale.Arguments() = {u"abday"};
  locale.Environment() = {u"LC_ALL=de_DE.UTF-8"};
  ASSERT_TRUE(locale.Start());
  ASSERT_TRUE(locale.WaitFor(10000));
  std::string abday = locale.Output();
  while (!abday.empty() && (abday.back() == '\n')) abday.pop_back();
  // The combo takes day names and date order from these settings, so they are loaded before
  // SetDate builds the text.
  SetThreadLocale(LANG_DE_DE);
  GetLocaleFormatSettings(LANG_DE_DE, FormatSettings());
  std::string names;
  // Joined in the same form as the output of locale, so that one comparison covers both the names
  // and their order.
  for (const String& n : FormatSettings().ShortDayNames) names += (names.empty() ? "" : ";") + StringToUTF8(n);
  EXPECT_EQ(abday, names);
  Combo->SetDate(D(2024, 6, 12));
  EXPECT_EQ("Mi 12.06.2024", StringToUTF8(Combo->Text()));
  EXPECT_EQ(D(2024, 6, 13), Combo->ParseText(u"Do 13.06.2024"));
}

TEST_F(DateCombo, LoadingWithTodayShowsTodayWhateverTextWasStored) {
  String text = BarExtFormText();
  const String item = u"    object StatusStatic: TzqBarStatic\n";
  // Both combos store 1 January. The first leaves out DateOnStart and so loads with the default,
  // today; the second asks for its stored text.
  text.insert(text.find(item),
              u"    object When: TzqBarDateCombo\n"
              u"      Category = 0\n"
              u"      Visible = ivAlways\n"
              u"      Text = 'Mon 1/1/2024'\n"
              u"    end\n"
              u"    object Fixed: TzqBarDateCombo\n"
              u"      Category = 0\n"
              u"      Visible = ivAlways\n"
              u"      DateOnStart = bdsCustom\n"
              u"      Text = 'Mon 1/1/2024'\n"
              u"    end\n");
  // The old form goes before the new one is loaded. Combo still points to the old form's item, so
  // the new ones are looked up by name.
  delete Form;
  ShowForm(text);
  EXPECT_EQ(D(2024, 6, 12), Find<TzqBarDateCombo>(u"When")->Date());
  EXPECT_EQ(bdsToday, Find<TzqBarDateCombo>(u"When")->DateOnStart());
  EXPECT_EQ(D(2024, 1, 1), Find<TzqBarDateCombo>(u"Fixed")->Date());
}

TEST_F(DateCombo, PlusAndMinusStepADayPastTheBounds) {
  Combo->SetMaxDate(D(2024, 6, 13));
  Combo->SetDate(D(2024, 6, 12));
  // A click into the text part puts the focus in the edit, which then receives the typed signs.
  ClickScreen(ItemPoint(60));
  auto* control = dynamic_cast<TzqBarDateComboControl*>(Link()->Control());
  ASSERT_NE(nullptr, control);
  Drv->TypeText(u"++");
  Application->ProcessMessages();
  // The edit's own text is read here, as the typed steps have not been assigned to the item. From
  // 12 June two steps reach the 14th, one past the maximum.
  EXPECT_EQ(D(2024, 6, 14), Combo->ParseText(control->GetText()));
  Drv->TypeText(u"-");
  Application->ProcessMessages();
  EXPECT_EQ(D(2024, 6, 13), Combo->ParseText(control->GetText()));
  Drv->TypeText(u"+");
  Application->ProcessMessages();
  // Assigned to the item, the date is checked.
  Combo->SetText(control->GetText());
  // The edit stood at the 14th again; SetText brings it back to the maximum, the 13th.
  EXPECT_EQ(D(2024, 6, 13), Combo->Date());
}

TEST_F(DateCombo, TheNavigatorDropsDownAndIsDrawnFlatAndUltraFlat) {
  Combo->SetDate(D(2024, 6, 12));
  // Flat: the standard painter; ultra-flat: the flat painter asks for it.
  for (TzqBarManagerStyle style : {bmsStandard, bmsFlat}) {
    Manager->SetStyle(style);
    Application->ProcessMessages();
    DropDown();
    TzqBarDateNavigator* n = Popup();
    EXPECT_EQ(style == bmsFlat ? csUltraFlat : csFlat, n->Style());
    EXPECT_EQ(D(2024, 6, 1), n->FirstDate());
    EXPECT_EQ(D(2024, 6, 12), n->SelStart());
    // (a dialog frame brings the window edge with it, as on the system)
    const DWORD exStyle = DWORD(GetWindowLongPtr(n->Handle(), GWL_EXSTYLE));
    // The window edge bit is masked out because a frame may bring it along; other extended styles
    // would fail the check.
    EXPECT_EQ(DWORD(WS_EX_TOPMOST | WS_EX_TOOLWINDOW), exStyle & ~DWORD(WS_EX_WINDOWEDGE));
    EXPECT_EQ(style == bmsFlat ? 0u : DWORD(WS_DLGFRAME),
              DWORD(GetWindowLongPtr(n->Handle(), GWL_STYLE)) & WS_DLGFRAME);
    // The real window size must agree with what the navigator computes for itself, and the client
    // area with the sum of its parts: two side margins and seven columns across, six rows of days
    // down.
    EXPECT_EQ(n->Width(), n->GetWidth());
    EXPECT_EQ(n->Height(), n->GetHeight());
    EXPECT_EQ(n->ClientWidth(), 2 * n->SideWidth() + 7 * n->ColWidth());
    EXPECT_EQ(n->ClientHeight(),
              n->HeaderHeight() + n->DaysOfWeekHeight() + 6 * n->RowHeight() + 1 + n->ButtonsRegionHeight());
    EXPECT_TRUE(n->ButtonsShown());
    // Forces frame and client area to be painted now, so that the picture shows the current style.
    RedrawWindow(n->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Application->ProcessMessages();
    ASSERT_TRUE(SaveWindow(n->Handle(),
                           style == bmsFlat ? "barext-date-navigator-ultraflat.png" : "barext-date-navigator.png"));
    // Closed so that the next round opens the navigator afresh under the other style.
    Combo->SetDroppedDown(false);
    Application->ProcessMessages();
  }
}

TEST_F(DateCombo, KeysMoveTheSelection) {
  // The steps build on one another. Page Down from 31 January stops at 29 February, the month's
  // last day, and Page Up then gives 29 January, as the 31st is not remembered. Up and Down move
  // by a week; Home and End go to the Sunday and Saturday of the week, from Tuesday 6 February to
  // the 4th and the 10th.
  Combo->SetDate(D(2024, 1, 31));
  DropDown();
  struct Step {
    uint8_t Key;
    TDateTime Want;
  } steps[] = {{VK_NEXT, D(2024, 2, 29)}, {VK_PRIOR, D(2024, 1, 29)}, {VK_RIGHT, D(2024, 1, 30)},
               {VK_DOWN, D(2024, 2, 6)},  {VK_HOME, D(2024, 2, 4)},   {VK_END, D(2024, 2, 10)},
               {VK_UP, D(2024, 2, 3)},    {VK_LEFT, D(2024, 2, 2)}};
  // The keys reach the open navigator through the combo's edit.
  for (const Step& s : steps) {
    Drv->PressKey(s.Key);
    Application->ProcessMessages();
    EXPECT_EQ(s.Want, Popup()->SelStart()) << int(s.Key);
  }
  // Return closes the navigator and stores the selected day in the combo.
  Drv->PressKey(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(D(2024, 2, 2), Combo->Date());
}

TEST_F(DateCombo, AHeldArrowScrollsEvery170Milliseconds) {
  Combo->SetDate(D(2024, 6, 12));
  DropDown();
  const Integer start = ShownMonth();
  MoveTo(NavPoint(Centre(Popup()->NextArrowRect())));
  Drv->PressButton();
  Application->ProcessMessages();
  // The press itself scrolls one month, before the timer has fired.
  EXPECT_EQ(start + 1, ShownMonth());
  EXPECT_EQ(2u, Popup()->TimerId());
  // The timer fires at 170 and 340 ms within this wait, which adds two months to the first one.
  Wait(350);
  EXPECT_EQ(start + 3, ShownMonth());
  // Off the arrow the timer runs on without scrolling; back on it scrolls again.
  MoveTo(NavPoint(Centre(Popup()->TitleRect())));
  Wait(350);
  EXPECT_EQ(start + 3, ShownMonth());
  MoveTo(NavPoint(Centre(Popup()->NextArrowRect())));
  // The timer has kept its beat: 700 ms have passed since the press, and this wait up to 870 ms
  // takes in the tick at 850, so one month is added.
  Wait(170);
  EXPECT_EQ(start + 4, ShownMonth());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // The release stops the timer, and the wait that follows must not move the month.
  EXPECT_EQ(0u, Popup()->TimerId());
  Wait(400);
  EXPECT_EQ(start + 4, ShownMonth());
  EXPECT_TRUE(PopupShown());
}

// The second press of a double click is a press of its own on the arrows and the title.
TEST_F(DateCombo, QuickClicksOnAnArrowOrTheTitleCountEach) {
  Combo->SetDate(D(2024, 6, 12));
  DropDown();
  const Integer start = ShownMonth();
  // Separates the first press from the click that dropped the navigator down. The clock then
  // stands still between the four clicks, so they follow one another as quickly as double clicks
  // do.
  qvClock::Advance(1'000'000);
  MoveTo(NavPoint(Centre(Popup()->NextArrowRect())));
  for (int i = 0; i < 4; ++i) {
    Drv->PressButton();
    Application->ProcessMessages();
    EXPECT_EQ(2u, Popup()->TimerId()) << i;
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  EXPECT_EQ(start + 4, ShownMonth());
  EXPECT_EQ(0u, Popup()->TimerId());
  qvClock::Advance(1'000'000);
  MoveTo(NavPoint(Centre(Popup()->TitleRect())));
  for (int i = 0; i < 2; ++i) {
    Drv->PressButton();
    Application->ProcessMessages();
    // The list opens at the press and is gone after the release, so the second quick press has to
    // open it anew.
    EXPECT_NE(nullptr, Popup()->ListBox()) << i;
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  EXPECT_EQ(nullptr, Popup()->ListBox());
  EXPECT_TRUE(PopupShown());
}

TEST_F(DateCombo, TheMonthListScrollsByThePointersDistance) {
  Combo->SetDate(D(2024, 6, 12));
  DropDown();
  MoveTo(NavPoint(Centre(Popup()->TitleRect())));
  Drv->PressButton();
  Application->ProcessMessages();
  TAMonthListBox* list = Popup()->ListBox();
  ASSERT_NE(nullptr, list);
  // The list starts three months before the shown one, which puts June in the fourth of its seven
  // rows.
  EXPECT_EQ(D(2024, 3, 1), list->TopDate());
  EXPECT_EQ(7 * list->ItemHeight(), list->ClientHeight());
  // Over the fourth row: June is highlighted.
  const TPoint row3 = Screen(list->Handle(), TPoint{list->ClientWidth() / 2, 3 * list->ItemHeight() + 2});
  // The button is still down from the press on the title; the list follows the pointer while it is
  // held.
  MoveTo(row3);
  EXPECT_EQ(3, list->ItemIndex());
  EXPECT_EQ(D(2024, 6, 1), list->Date());
  EXPECT_TRUE(SaveWindow(list->Handle(), "barext-month-list.png"));
  // 30 pixels below the list: timer 8, one month forward every 100 ms.
  const TPoint below = Screen(list->Handle(), TPoint{list->ClientWidth() / 2, list->ClientHeight() - 1 + 30});
  MoveTo(below);
  EXPECT_EQ(-1, list->ItemIndex());
  EXPECT_EQ(8u, list->TimerId());
  // Three ticks of 100 ms move the top row from March to June.
  Wait(300);
  EXPECT_EQ(D(2024, 6, 1), list->TopDate());
  // Back over a row: the list stops and the release picks that month.
  MoveTo(row3);
  EXPECT_EQ(0u, list->TimerId());
  // The same row now shows a later month: with June on top, row 3 is September.
  EXPECT_EQ(D(2024, 9, 1), list->Date());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Popup()->ListBox());
  EXPECT_EQ(D(2024, 9, 1), Popup()->FirstDate());
}

TEST_F(DateCombo, TodayAndClearButtons) {
  Combo->SetMaxDate(D(2024, 12, 31));  // a bound does not turn "Clear" into a date
  Combo->SetDate(D(2024, 3, 5));
  DropDown();
  // Released off the pressed button: nothing chosen, the popup stays.
  MoveTo(NavPoint(Centre(Popup()->TodayButtonRect())));
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_TRUE(Popup()->TodayButtonPressed());
  // The pointer leaves the button while the mouse button is still held, so the press must be taken
  // back.
  MoveTo(NavPoint(TPoint{2, 2}));
  EXPECT_FALSE(Popup()->TodayButtonPressed());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(D(2024, 3, 5), Combo->Date());
  // Clear empties the text.
  ClickScreen(NavPoint(Centre(Popup()->ClearButtonRect())));
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(u"", Combo->Text());
  // Today picks today.
  DropDown();
  // The combo was just emptied, so 12 June can come from the Today button alone.
  ClickScreen(NavPoint(Centre(Popup()->TodayButtonRect())));
  EXPECT_EQ(D(2024, 6, 12), Combo->Date());
  // A day cell picks its day.
  DropDown();
  const TRect days = Popup()->DaysRect();
  // Column 5 of row 2, counted from 0, a little inside the cell: 26 May plus 2 * 7 + 5 days is 14
  // June.
  const TPoint cell{Popup()->SideWidth() + 5 * Popup()->ColWidth() + 2,
                    days.Top + Popup()->DaysOfWeekHeight() + 2 * Popup()->RowHeight() + 2};
  EXPECT_EQ(D(2024, 6, 14), Popup()->PosToDateTime(cell));
  MoveTo(NavPoint(cell));
  Drv->PressButton();
  Application->ProcessMessages();
  // The press selects the day in the navigator; the combo is checked after the release.
  EXPECT_EQ(D(2024, 6, 14), Popup()->SelStart());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(D(2024, 6, 14), Combo->Date());
}

TEST_F(DateCombo, TheDialogStoresTheDateOnOkOnly) {
  Combo->SetDate(D(2024, 6, 12));
  // Cancel comes first: it leaves 12 June in place, which the second round expects to find in the
  // dialog's edit.
  for (bool ok : {false, true}) {
    bool done = false;
    Drv->SetIdleHandler([&] {
      // The handler acts once, as soon as the dialog is visible. DoClick blocks until the dialog
      // closes, so the checks inside the dialog have to run from here.
      if (done || !Combo->Form() || !Combo->Form()->Visible()) return false;
      done = true;
      EXPECT_EQ(u"Select the date", Combo->Form()->Caption());
      EXPECT_EQ(u"Wed 6/12/2024", Combo->DateEdit()->Text());
      if (ok) Drv->SaveToPng(Combo->Form()->Handle(), "barext-date-dialog.png");
      Combo->DateEdit()->SetText(u"6/20/2024");
      // Text set in the edit moves the navigator's selection at once, before OK is chosen.
      EXPECT_EQ(D(2024, 6, 20), Combo->DateNavigator()->SelStart());
      Combo->Form()->SetModalResult(ok ? mrOk : mrCancel);
      return true;
    });
    Combo->DoClick();
    // Removed within the round, because the handler refers to the local variable done, which ends
    // with it.
    Drv->SetIdleHandler(nullptr);
    EXPECT_TRUE(done);
    EXPECT_EQ(ok ? D(2024, 6, 20) : D(2024, 6, 12), Combo->Date());
    EXPECT_EQ(nullptr, Combo->Form());
  }
  // A double click on a day of the dialog's navigator chooses it.
  bool done = false;
  Drv->SetIdleHandler([&] {
    if (done || !Combo->Form() || !Combo->Form()->Visible()) return false;
    done = true;
    TzqBarDateNavigator* n = Combo->DateNavigator();
    EXPECT_EQ(cs3D, n->Style());
    const TRect days = n->DaysRect();
    // Column 2 of row 3, counted from 0: 26 May plus 3 * 7 + 2 days is 18 June. The combo still
    // holds 20 June from the OK round, so June is the month on show.
    const TPoint cell = Screen(n->Handle(), TPoint{n->SideWidth() + 2 * n->ColWidth() + 2,
                                                   days.Top + n->DaysOfWeekHeight() + 3 * n->RowHeight() + 2});
    // The clock moves on before the two clicks and not between them, so they pair with each other
    // as a double click and not with something earlier.
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(cell.X, cell.Y);
    Drv->Click(cell.X, cell.Y);
    Drv->Click(cell.X, cell.Y);
    return true;
  });
  Combo->DoClick();
  Drv->SetIdleHandler(nullptr);
  EXPECT_TRUE(done);
  EXPECT_EQ(D(2024, 6, 18), Combo->Date());
}

// The pixel the headless display shows at a point of a navigator's client area.
COLORREF NavigatorPixel(THeadlessDriver* ADriver, TzqBarDateNavigator* ANavigator, const TPoint& AClient) {
  const THeadlessDriver::TSurface* s = ADriver->SurfaceOf(ANavigator->Handle());
  POINT p{AClient.X, AClient.Y};
  ::ClientToScreen(ANavigator->Handle(), &p);
  // The surface covers a part of the screen that starts at its Rect, so the screen point is made
  // relative to that corner before it is used as an index.
  const Integer x = p.X - s->Rect.Left, y = p.Y - s->Rect.Top;
  const uint32_t rgb = s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)];
  // The surface holds red in the high byte, COLORREF in the low one: 0x112233 becomes 0x332211.
  // Without the swap, comparisons with ColorToRGB would fail for colours whose red and blue
  // differ.
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

TEST_F(DateCombo, FromALinkTheNavigatorLooksLikeTheEditAndEveryStyleDrawsItsButtons) {
  // A day other than the clock's today, 12 June, so that the colour checked further down belongs
  // to the selection and not to a mark for today.
  Combo->SetDate(D(2024, 6, 20));
  for (TzqBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsXP, bmsOffice11, bmsFlat}) {
    SCOPED_TRACE(int(style));
    Manager->SetStyle(style);
    Application->ProcessMessages();
    DropDown();
    TzqBarDateNavigator* n = Popup();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(Link()->BarControl());
    // The edit's font and colours, as a list of a combo takes them.
    EXPECT_EQ(bar->GetEditFont()->Height(), n->Font()->Height());
    TColor text = clNone, back = clNone;
    // The expected colours are asked from the painter of the current style, so the check holds for
    // each style in the loop without fixed values.
    Link()->Control()->GetPainter()->EditGetColors(Link()->Control(), text, back);
    EXPECT_EQ(back, n->Color());
    EXPECT_EQ(text, n->Font()->Color());
    RedrawWindow(n->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Application->ProcessMessages();
    // The painter draws the Today and Clear faces: something besides the background inside each.
    for (const TRect& button : {n->TodayButtonRect(), n->ClearButtonRect()}) {
      int painted = 0;
      for (Integer y = button.Top; y < button.Bottom; ++y)
        for (Integer x = button.Left; x < button.Right; ++x)
          painted += NavigatorPixel(Drv, n, TPoint{x, y}) != ColorToRGB(n->Color());
      // More changed pixels than one row of the button holds, so a single line across it would not
      // pass.
      EXPECT_GT(painted, button.Width()) << "button at " << button.Left;
    }
    if (style == bmsFlat) {
      // An ultra-flat selected day takes the manager's flat selection colour.
      ASSERT_EQ(csUltraFlat, n->Style());
      // Scans from the top left for the first pixel that maps to 20 June, which is the corner of
      // its cell. Both loops stop once X is no longer -1, and the assertion below fails if the day
      // was not found.
      TPoint corner{-1, -1};
      for (Integer y = 0; y < n->ClientHeight() && corner.X < 0; ++y)
        for (Integer x = 0; x < n->ClientWidth() && corner.X < 0; ++x)
          if (n->PosToDateTime(TPoint{x, y}) == D(2024, 6, 20)) corner = TPoint{x, y};
      ASSERT_GE(corner.X, 0);
      EXPECT_EQ(ColorToRGB(Manager->FlatToolbarsSelColor()), NavigatorPixel(Drv, n, corner));
    }
    if (style == bmsStandard) {
      ASSERT_TRUE(SaveWindow(n->Handle(), "barext-date-navigator-standard.png"));
    }
    Combo->SetDroppedDown(false);
    Application->ProcessMessages();
  }
}

}  // namespace
